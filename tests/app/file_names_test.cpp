/*
 * Checks how a path splits into folder and base name when slash and backslash both separate, and
 * how separators become native.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

TEST(FileNames, NameAndFolderWithEitherSeparator)
{
    struct Case {
        const char* path;
        const char* baseName;
        const char* folder;
    };
    // Only the last dot cuts the base name, so x.tar.gz gives x.tar, but .config, whose sole dot
    // comes first, stays whole. The folder keeps its closing separator as typed.
    const Case cases[] = {
        {"/home/ann/amp.cir", "amp", "/home/ann/"},
        {"lib\\models\\opamp.lib", "opamp", "lib\\models\\"},
        {"mixed/dir\\x.tar.gz", "x.tar", "mixed/dir\\"},
        {"plain.cir", "plain", ""},
        {"noext", "noext", ""},
        {"/home/ann/.config", ".config", "/home/ann/"},
        {"dir/", "", "dir/"},
        {"dir\\", "", "dir\\"},
        {"", "", ""},
        {"<MyLibs>sub/x.lib", "x", "<MyLibs>sub/"},
        {" <MyLibs>x.lib", "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileBaseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(GetFileFolder(c.path), c.folder) << c.path;
    }
    EXPECT_EQ(NativePath("lib\\models/x.lib"), "lib/models/x.lib");
}
