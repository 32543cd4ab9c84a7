// Folder lists run by the built program: include files found only through a named list (a .PATH
// name, a user path of the settings file, its sub-folders), the global include file ONDX.INC of
// the data folder and MEASURE.LIB of the library folders (its measure blocks global, a circuit's own
// block of a name before them), and the failures: a named list whose
// folder is missing, a name that names nothing, a prefix without its '>'.
//
// Every circuit is the divider V1 = 10 V, R1 = 1k over R2 = {RLOW}: V(OUT) = 10 RLOW / (1k + RLOW),
// so the value of RLOW that the circuit saw reads back from V(OUT) (1k gives 5 V, 2k 6.667 V, 3k
// 7.5 V).
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The numeric output prints seven significant digits.
constexpr double kGroupsPrinted = 1e-6;

double GroupDividerVolts(double rlow)
{
    return 10.0 * rlow / (1000.0 + rlow);
}

class PathGroupsBatch : public testdoubles::AcRunFixture {
protected:
    // Writes text into the file at the path below the scratch folder, making its folders.
    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path.parent_path());
        WriteBytes(path.string(), text);
    }
    // The settings file of the run (the fixture runs with the folder "root" as the root folder).
    void Settings(const std::string& sections) { Write("root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\n" + sections); }
    // The divider with these statements before it, run as a DC sweep of one point; V(OUT).
    double RunDivider(const std::string& statements, int expectedExit = kExitOk)
    {
        const std::string text = "Divider\n" + statements +
                                 "V1 IN 0 DC 10\nR1 IN OUT 1K\nR2 OUT 0 {RLOW}\n.DC V1 10 10 1\n.PRINT DC V(OUT)\n.END\n";
        EXPECT_EQ(RunWith(text, "/D"), expectedExit) << Report();
        if (expectedExit != kExitOk)
            return 0.0;
        const valuetable::ValueTable table = TableOf("DNO");
        EXPECT_EQ(table.rows.size(), 1u) << Text("circuit.DNO") << Report();
        return table.rows.empty() || table.rows[0].size() < 2 ? 0.0 : table.rows[0][1];
    }
    std::string Folder(const std::string& relative) const { return dir / relative; }
};

TEST_F(PathGroupsBatch, AnIncludeIsFoundThroughANamedList)
{
    Write("libs/divider.inc", ".PARAM RLOW=3K\n");
    Write("deep/a/b/divider.inc", ".PARAM RLOW=2K\n");
    Write("userlibs/divider.inc", ".PARAM RLOW=1K\n");
    struct Case {
        const char* name;
        std::string settings;     // sections of ondx.dat after [Main]; empty: no file
        std::string statements;
        double rlow;
    } cases[] = {
        // A .PATH name list; the file lies only there (not beside the circuit, not in a library folder).
        {"dot path", "", ".PATH MYLIBS \"" + Folder("libs") + "\"\n.INC \"<MYLIBS>divider.inc\"\n", 3000.0},
        // The default settings look in the sub-folders, level by level.
        {"sub-folder", "", ".PATH MYLIBS \"" + Folder("deep") + "\"\n.INC \"<MYLIBS>divider.inc\"\n", 2000.0},
        // A user path of the settings file.
        {"user path", "[Path Groups]\r\nUser=MyLibs,\"" + Folder("nowhere") + ";" + Folder("userlibs") + "\"\r\n",
         ".INC \"<MYLIBS>divider.inc\"\n", 1000.0},
        // The circuit's .PATH list of the same name comes first.
        {"dot path first", "[Path Groups]\r\nUser=MyLibs,\"" + Folder("userlibs") + "\"\r\n",
         ".PATH MYLIBS \"" + Folder("libs") + "\"\n.INC \"<MYLIBS>divider.inc\"\n", 3000.0},
        // Two .PATH statements of one name add their folders in order.
        {"two statements", "",
         ".PATH MYLIBS \"" + Folder("nowhere") + "\"\n.PATH MYLIBS \"" + Folder("userlibs") +
             "\"\n.INC \"<MYLIBS>divider.inc\"\n",
         1000.0},
        // A kind keyword as the prefix searches the kind's own list.
        {"kind prefix", "", ".PATH LIB \"" + Folder("libs") + "\"\n.INC \"<LIB>divider.inc\"\n", 3000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(fs::path(dir.Path()) / "root/ondx.dat");
        if (!c.settings.empty())
            Settings(c.settings);
        EXPECT_NEAR(RunDivider(c.statements), GroupDividerVolts(c.rlow), kGroupsPrinted);
    }
}

TEST_F(PathGroupsBatch, WithoutLookInSubfoldersOnlyTheListedFoldersAreSearched)
{
    Write("deep/a/divider.inc", ".PARAM RLOW=2K\n");
    Settings("LookInSubfolders=False\r\n");
    RunDivider(".PATH MYLIBS \"" + Folder("deep") + "\"\n.INC \"<MYLIBS>divider.inc\"\n", kExitErrors);
    EXPECT_NE(Report().find("<MYLIBS>DIVIDER.INC"), std::string::npos) << Report();
}

TEST_F(PathGroupsBatch, TheGlobalIncludeFileOfTheDataFolderDefinesForEveryCircuit)
{
    // The data folder of the settings file; without one, the root folder's "data".
    Write("mydata/ONDX.INC", ".PARAM RLOW=1K\n");
    Write("root/data/ondx.inc", ".PARAM RLOW=3K\n");
    Settings("ONDXDATA=" + Folder("missing") + ";" + Folder("mydata") + "\r\n");
    EXPECT_NEAR(RunDivider(""), GroupDividerVolts(1000.0), kGroupsPrinted);
    fs::remove(fs::path(dir.Path()) / "root/ondx.dat");
    EXPECT_NEAR(RunDivider(""), GroupDividerVolts(3000.0), kGroupsPrinted);
    // The circuit's own definition comes after the global one and wins.
    EXPECT_NEAR(RunDivider(".PARAM RLOW=2K\n"), GroupDividerVolts(2000.0), kGroupsPrinted);
    // Lines inside a subcircuit block are not parts of the circuit; a part of its own is refused,
    // naming the file and the line's text.
    Write("root/data/ondx.inc", ".PARAM RLOW=3K\n.SUBCKT LOAD A\nR9 A 0 1K\n.ENDS\n");
    EXPECT_NEAR(RunDivider(""), GroupDividerVolts(3000.0), kGroupsPrinted);
    Write("root/data/ondx.inc", ".PARAM RLOW=3K\nR9 OUT 0 1K\n");
    RunDivider("", kExitErrors);
    EXPECT_NE(Report().find("The element lines of the global include file '" + Folder("root/data/ondx.inc") +
                            "' cannot be run yet: 'R9 OUT 0 1K'."),
              std::string::npos)
        << Report();
}

TEST_F(PathGroupsBatch, TheMeasurementLibraryOfTheLibraryFoldersIsReadForAnAnalysis)
{
    Write("libs/mine/MEASURE.LIB", ".PARAM RLOW=2K\n");
    Settings("ModelLibPath=" + Folder("libs/mine") + "\r\n");
    EXPECT_NEAR(RunDivider(""), GroupDividerVolts(2000.0), kGroupsPrinted);
}

// A measure block of the measurement library is global: a circuit calls it by its bare name, and a
// block of the same name in the circuit itself is the one its calls find. The block measures when
// the RC step's output crosses a level: RC·ln 2 for the library's 0.5, RC·ln(4/3) for the
// circuit's 0.25 (RC = 1 ms).
TEST_F(PathGroupsBatch, AMeasureBlockOfTheMeasurementLibraryIsGlobal)
{
    Write("libs/mine/MEASURE.LIB",
          ".BEGIN_MEASURE cross(sig)\n.MEASURE TRAN cross WHEN sig=0.5\n.END_MEASURE\n");
    Settings("ModelLibPath=" + Folder("libs/mine") + "\r\n");
    const std::string rc = "RC step\nV1 IN 0 PULSE(0 1 0 1P 1P 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                           ".TRAN 10U 5M 0 1U\n.MEASURE TRAN t PARAM cross(V(OUT))\n.PRINT TRAN V(OUT)\n";
    const struct {
        const char* name;
        const char* own;   // the circuit's own block, if any
        double expected;
    } cases[] = {{"the library's block", "", 1e-3 * std::log(2.0)},
                 {"the circuit's block first", ".BEGIN_MEASURE cross(sig)\n.MEASURE TRAN cross WHEN sig=0.25\n.END_MEASURE\n",
                  1e-3 * std::log(4.0 / 3.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunWith(rc + c.own + ".END\n", "/T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO");
        const size_t at = output.find("\nT ");
        ASSERT_NE(at, std::string::npos) << output;
        EXPECT_NEAR(std::atof(output.c_str() + at + 3), c.expected, 1e-5 * c.expected) << output;
    }
}

// A data file (a user waveform, CORNERS: 0 V to 0.52 ms, then a ramp to 2 V at 1.13 ms) found in the
// data folder list of the settings file (in a sub-folder of it) and through a user path. At 1 ms
// the source is on the ramp:
// 2 V x (1 - 0.52) / (1.13 - 0.52) = 1.5737705 V.
TEST_F(PathGroupsBatch, ADataFileIsFoundInTheDataFoldersOfTheSettings)
{
    Write("waves/deep/corners.usr", referencedata::DataText("usrwav", "corners.usr"));
    const double ramp = 2.0 * (1.0 - 0.52) / (1.13 - 0.52);
    const std::string body = "V1 A 0 USER FILE=\"%s\"\nR1 A 0 1K\n.TRAN 0.5M 2M\n.PRINT TRAN V(A)\n.END\n";
    struct Case {
        const char* name;
        std::string settings;
        const char* file;
    } cases[] = {
        {"data list", "ONDXDATA=" + Folder("waves") + "\r\n", "corners.usr"},
        {"user path", "[Path Groups]\r\nUser=Waves,\"" + Folder("waves/deep") + "\"\r\n", "<WAVES>corners.usr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.settings);
        char text[300];
        std::snprintf(text, sizeof text, body.c_str(), c.file);
        ASSERT_EQ(RunWith(std::string("Data file\n") + text, "/T"), kExitOk) << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 5u) << Text("circuit.TNO");
        EXPECT_NEAR(table.rows[2][0], 1e-3, 1e-12);
        EXPECT_NEAR(table.rows[2][1], ramp, kGroupsPrinted * ramp);
    }
}

TEST_F(PathGroupsBatch, ANamedListThatFindsNothingStopsTheRunWithTheFoldersSearched)
{
    struct Case {
        const char* name;
        std::string statements;
        const char* message;   // a part of the report
    } cases[] = {
        {"missing folder", ".PATH MYLIBS \"" + Folder("gone") + "\"\n.INC \"<MYLIBS>divider.inc\"\n", "/GONE"},
        {"unknown name", ".INC \"<NOSUCH>divider.inc\"\n", "Name:\t<NOSUCH>DIVIDER.INC"},
        {"no closing bracket", ".PATH MYLIBS \"" + Folder("gone") + "\"\n.INC \"<MYLIBS divider.inc\"\n",
         "The user path name '<MYLIBS DIVIDER.INC' does not exist."},
        {"folder without a kind", ".PATH \"" + Folder("gone") + "\"\n", "Incorrect .Path format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunDivider(c.statements, kExitErrors);
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
