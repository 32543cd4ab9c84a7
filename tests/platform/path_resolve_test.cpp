#include "platform/path_resolve.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ResolvePath, SeparatorsAndCaseOfExistingFoldersAndFiles)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "Models/BJT");
    WriteBytes(dir / "Models/BJT/Q2N2222.lib", "x");
    WriteBytes(dir / "Models/exact.lib", "x");
    struct Case {
        std::string asWritten;
        std::string resolved;
    };
    const Case cases[] = {
        {dir / "Models/BJT/Q2N2222.lib", dir / "Models/BJT/Q2N2222.lib"},
        {dir.Path() + "\\models\\bjt\\q2n2222.LIB", dir / "Models/BJT/Q2N2222.lib"},
        {dir / "MODELS/exact.lib", dir / "Models/exact.lib"},
        {dir / "models/new.lib", dir / "Models/new.lib"},            // a file to create: existing folder kept
        {dir / "missing/Q2N2222.lib", dir / "missing/Q2N2222.lib"},  // nothing below a missing folder is guessed
        {dir / "Models/./BJT/../exact.LIB", dir / "Models/./BJT/../exact.lib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.asWritten.c_str()), c.resolved) << c.asWritten;
    EXPECT_EQ(NativePath("a\\b/c"), "a/b/c");
    EXPECT_EQ(ResolvePath(""), "");
}

TEST(ResolvePath, RelativePathsResolveAgainstTheWorkingFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "Sub");
    WriteBytes(dir / "Sub/File.txt", "x");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string resolved = ResolvePath("sub\\file.TXT");
    std::filesystem::current_path(old);
    EXPECT_EQ(resolved, "Sub/File.txt");
}
