// The shape libraries load when the program starts: the root folder's own standard library stands
// before the shipped one; a damaged section of it is named with its file and line and the rest
// loads; a file that is no shape library is named and the shipped library is loaded in its place.
// In each case the batch goes on and runs its circuit.
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ShapeLibraryStart : public ::testing::Test {
protected:
    ShapeLibraryStart()
    {
        std::filesystem::create_directories(dir / "root");
        WriteBytes(dir / "div.ckt", "divider\nV1 1 0 10\nR1 1 2 1k\nR2 2 0 1k\n.tran 1u 10u\n.print tran v(2)\n.end\n");
        WriteBytes(dir / "runs.bat", "div.ckt /T\n");
    }
    // The batch's exit code; the divider printed its 5 V.
    int Run()
    {
        const int code = testdoubles::RunBatchFile(dir, "runs.bat");
        EXPECT_NE(testdoubles::ReadText(dir, "div.TNO").find("0.000000E00  5.000000E00"), std::string::npos);
        return code;
    }
    TempDir dir;
};

TEST_F(ShapeLibraryStart, TheShippedLibrariesLoadWithoutAWord)
{
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(testdoubles::ReadText(dir, "stderr.txt"), "");
}

TEST_F(ShapeLibraryStart, ADamagedSectionIsNamedWithItsFileAndLine)
{
    WriteBytes(dir / "root/standard.shp", "[Main]\r\nFileType=shp\r\nVersion=11.00\r\nCount=2\r\n\r\n"
                                          "[shapedef]\r\nName=Good\r\nLine=0,0,8,0\r\n\r\n"
                                          "[shapedef]\r\nName=Bad\r\nBlock=0,0,40,24,0,two\r\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(testdoubles::ReadText(dir, "stderr.txt"),
              "OX11 Error: Bad format in loading file '" + (dir / "root/standard.shp") +
                  "'.\nSection [shapedef], line 12: in the shape 'Bad', a block needs its pin count.\n\n");
}

TEST_F(ShapeLibraryStart, AFileThatIsNoShapeLibraryGivesWayToTheShippedOne)
{
    WriteBytes(dir / "root/standard.shp", "[Main]\r\nFileType=cmp\r\nVersion=11.00\r\n");
    WriteBytes(dir / "root/standard.tbk", "[Main]\r\nFileType=tbk\r\nVersion=12.00\r\n");
    EXPECT_EQ(Run(), 0);
    const std::string messages = testdoubles::ReadText(dir, "stderr.txt");
    EXPECT_NE(messages.find("This File is not a recognizable format."), std::string::npos) << messages;
    EXPECT_NE(messages.find(dir / "root/standard.shp"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Can't read the version of " + (dir / "root/standard.tbk") + "."), std::string::npos)
        << messages;
    // Each is named once: the shipped library stands in without a word.
    EXPECT_EQ(messages.find("recognizable", messages.find("recognizable") + 1), std::string::npos) << messages;
}

} // namespace
