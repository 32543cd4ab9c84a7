// What .INC finds: a name that stands for something other than a file (a folder, a pipe, a device,
// a loop of symbolic links) is named as such instead of "No such file or directory", and nothing
// is read from it; an installed copy of the program searches the installed and the user's library
// folders, never the source tree it was built from.
#include "ac_run_fixture.h"
#include "shell_command.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class IncludeFilesBatch : public testdoubles::AcRunFixture {
protected:
    std::string Including(const std::string& name)
    {
        return "inc\nV1 1 0 1\nR1 1 0 1k\n.INC " + name + "\n.TRAN 1m 2m\n.PRINT TRAN V(1)\n.END\n";
    }
};

TEST_F(IncludeFilesBatch, ANameThatIsNoFileSaysWhatItIs)
{
    fs::create_directory(dir / "folder.lib");
    ASSERT_EQ(::mkfifo((dir / "pipe.lib").c_str(), 0600), 0);
    std::error_code error;
    fs::create_symlink(dir / "loop1.lib", dir / "loop2.lib", error);
    fs::create_symlink(dir / "loop2.lib", dir / "loop1.lib", error);
    const struct {
        std::string name;
        std::string cause;
    } cases[] = {
        {"folder.lib", "'" + (dir / "folder.lib") + "' is a folder, not a file."},
        {"pipe.lib", "'" + (dir / "pipe.lib") + "' is not a regular file (a device, a pipe or a socket)."},
        {"/dev/zero", "'/dev/zero' is not a regular file (a device, a pipe or a socket)."},
        {"loop1.lib", "'" + (dir / "loop1.lib") + "' is a loop of symbolic links."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pipe with no writer would block a reader: the run must end without opening it.
        EXPECT_EQ(RunWith(Including(c.name), "/T"), kExitErrors) << Report();
        const std::string report = Report();
        std::string quoted = c.name;   // the statement's name as the reader keeps it
        for (char& ch : quoted)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(report.find("Error Can't include '" + quoted + "': " + c.cause), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t4"), std::string::npos) << report;
        EXPECT_EQ(report.find("No such file or directory"), std::string::npos) << report;
    }
}

// The shipped NOM.LIB lies in the source tree's library folder: the build tree's program finds it
// there, a copy elsewhere (as installed) does not look there.
TEST_F(IncludeFilesBatch, AnInstalledCopySearchesNoSourceTree)
{
    if (fs::exists(std::string(ONDRIX_INSTALL_LIBRARY_DIR) + "/NOM.LIB"))
        GTEST_SKIP() << "this machine has an installed " << ONDRIX_INSTALL_LIBRARY_DIR << "/NOM.LIB";
    WriteBytes(dir / "circuit.cir", Including("NOM.LIB"));
    WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
    EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
    const std::string copy = dir / "bin";
    fs::create_directory(copy);
    fs::copy_file(ONDRIX_EXECUTABLE, copy + "/ondrix");
    EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "", copy + "/ondrix"), kExitErrors) << Report();
    EXPECT_NE(Report().find("No such file or directory 'NOM.LIB'"), std::string::npos) << Report();
}

} // namespace
