// What reading a circuit file of an earlier version changes, as a batch save shows it ("ondrix
// @file /SAVE" on lines that name only the circuit; the RC filter of cirfile_batch_test.cpp in
// the versions of data/cirfile/older/ with a few sections added):
//  - below 11.00 a title block shown without its border in the Circuit section's "View" word is
//    shown with it (0x480 saves as 0x4C0, decimal 1152 as 1216); a word without the title block,
//    or with its border, and the word of a current file stay as read;
//  - below 8.00 the window placements go (the "Window Placement" section and every key of that
//    name); an 8.01 file keeps them;
//  - below 9.00 a graphic object of border colour "None" gets the dark blue border #000080 when
//    it takes no fill (a line) or has no fill colour either (a rectangle without "CFill", an
//    ellipse with "CFill=None"); a filled rectangle and a text object keep "None", as does a line
//    of a 9.00 file;
//  - below 9.00 the COLOR of an animated relay gets "1n" and "1m" as the fourth and fifth of its
//    five items ("Red,1,2,3,4": "Red,1,2,1n,1m"; "Red": "Red,,,1n,1m"); a 9.00 file keeps it;
//  - an empty grid text reads as "<Blank Text>" in every version; below 11.00 the texts stand on
//    the grid ("GridSnap=False" saves as True), in a current file they stay off it.
#include "batch_tables.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdoubles::BatchReport;
using testdoubles::RunBatchFile;

std::string FixupsFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/" + name;
}

struct CFixUpCase {
    const char* what;
    const char* fixture;                 // under data/cirfile/
    std::string sections;                // inserted before the first Grid Text section
    std::vector<std::string> saved;      // what the saved file holds
    std::vector<std::string> notSaved;   // and what it does not
};

const std::string kPlacements =
    "[Circuit]\nWindow Placement=0,1, -1,-1, -1,-1, 10,10,810,610\nView=0x4C0\n\n"
    "[Window Placement]\nCircuit=0,1, -1,-1, -1,-1, 10,10,810,610\n\n"
    "[Transient]\nWindowID=1\nWindow Placement in Analysis=0,1, -1,-1, -1,-1, 20,20,820,620\n\n";

std::string Line(const char* border, const char* more = "")
{
    return std::string("[Object]\nObject=Line\nCBorder=") + border + "\n" + more +
           "Grids=5,5,10,5\n\n";
}

std::string Relay(const char* color)
{
    return std::string("[Comp]\nName=Animated Relay\nGrid=40,40\n\n[Attr]\nON=16,-12,PART\nV=K1\n"
                       "Style=8192\n\n[Attr]\nON=16,10,COLOR\nV=") +
           color + "\n\n";
}

TEST(CircuitFixUpBatch, AnOlderFileSavesWhatItNowReads)
{
    const std::vector<CFixUpCase> cases = {
        {"view 7.00 hex", "older/rc_filter_700.cir", "[Circuit]\nView=0x480\n\n",
         {"[Circuit]\r\nView=0x4C0\r\n"}, {"View=0x480"}},
        {"view 10.01 decimal", "older/rc_filter_1001.cir", "[Circuit]\nView=1152\n\n",
         {"[Circuit]\r\nView=1216\r\n"}, {}},
        {"view without title block", "older/rc_filter_1001.cir", "[Circuit]\nView=0x400\n\n",
         {"[Circuit]\r\nView=0x400\r\n"}, {}},
        {"view with border", "older/rc_filter_1001.cir", "[Circuit]\nView=0x4C0\n\n",
         {"[Circuit]\r\nView=0x4C0\r\n"}, {}},
        {"view 11.01", "rc_filter.cir", "[Circuit]\nView=0x480\n\n",
         {"[Circuit]\r\nView=0x480\r\n"}, {}},
        {"placements 7.00", "older/rc_filter_700.cir", kPlacements,
         {"[Circuit]\r\nView=0x4C0\r\n", "[Transient]\r\nWindowID=1\r\n"},
         {"Window Placement"}},
        {"placements 8.01", "older/rc_filter_801.cir", kPlacements,
         {"[Circuit]\r\nWindow Placement=0,1, -1,-1, -1,-1, 10,10,810,610\r\nView=0x4C0\r\n",
          "[Window Placement]\r\nCircuit=0,1, -1,-1, -1,-1, 10,10,810,610\r\n",
          "WindowID=1\r\nWindow Placement in Analysis=0,1, -1,-1, -1,-1, 20,20,820,620\r\n"},
         {}},
        {"line 8.01", "older/rc_filter_801.cir", Line("None"),
         {"Object=Line\r\nCBorder=#000080\r\n"}, {"CBorder=None"}},
        {"line with fill 8.01", "older/rc_filter_801.cir", Line("None", "CFill=#FFFF00\n"),
         {"Object=Line\r\nCBorder=#000080\r\nCFill=#FFFF00\r\n"}, {}},
        {"rectangle 8.01", "older/rc_filter_801.cir",
         "[Object]\nObject=Rectangle\nCBorder=None\nGrids=5,5,9,9\n\n",
         {"Object=Rectangle\r\nCBorder=#000080\r\n"}, {"CBorder=None"}},
        {"ellipse 8.01", "older/rc_filter_801.cir",
         "[Object]\nObject=Ellipse\nCFill=None\nCBorder=None\nGrids=5,5,9,9\n\n",
         {"Object=Ellipse\r\nCFill=None\r\nCBorder=#000080\r\n"}, {}},
        {"filled rectangle 8.01", "older/rc_filter_801.cir",
         "[Object]\nObject=Rectangle\nCFill=#FFFF00\nCBorder=None\nGrids=5,5,9,9\n\n",
         {"Object=Rectangle\r\nCFill=#FFFF00\r\nCBorder=None\r\n"}, {"CBorder=#000080"}},
        {"text object 8.01", "older/rc_filter_801.cir",
         "[Object]\nObject=Text\nCBorder=None\nGrids=5,5,9,9\n\n",
         {"Object=Text\r\nCBorder=None\r\n"}, {"CBorder=#000080"}},
        {"line 9.00", "older/rc_filter_900.cir", Line("None"),
         {"Object=Line\r\nCBorder=None\r\n"}, {"CBorder=#000080"}},
        {"relay 8.01", "older/rc_filter_801.cir", Relay("Red,1,2,3,4"),
         {"ON=16,10,COLOR\r\nV=Red,1,2,1n,1m\r\n"}, {"V=Red,1,2,3,4"}},
        {"relay of one item 8.01", "older/rc_filter_801.cir", Relay("Red"),
         {"ON=16,10,COLOR\r\nV=Red,,,1n,1m\r\n"}, {}},
        {"relay 9.00", "older/rc_filter_900.cir", Relay("Red,1,2,3,4"),
         {"ON=16,10,COLOR\r\nV=Red,1,2,3,4\r\n"}, {"1n,1m"}},
        {"empty text 8.01", "older/rc_filter_801.cir", "[Grid Text]\nText=\"\"\nGrid=30,30\n\n",
         {"Text=\"<Blank Text>\"\r\nPx=240,240\r\nGridSnap=True\r\n"}, {"Text=\"\""}},
        {"empty text 11.01", "rc_filter.cir",
         "[Grid Text]\nText=\"\"\nPx=240,240\nGridSnap=True\n\n",
         {"Text=\"<Blank Text>\"\r\nPx=240,240\r\nGridSnap=True\r\n"}, {"Text=\"\""}},
        {"off the grid 10.01", "older/rc_filter_1001.cir",
         "[Grid Text]\nText=\"X\"\nPx=243,245\nGridSnap=False\n\n",
         {"Text=\"X\"\r\nPx=243,245\r\nGridSnap=True\r\n"}, {"GridSnap=False"}},
        {"off the grid 11.01", "rc_filter.cir",
         "[Grid Text]\nText=\"X\"\nPx=243,245\nGridSnap=False\n\n",
         {"Text=\"X\"\r\nPx=243,245\r\nGridSnap=False\r\n"}, {}},
    };
    TempDir dir;
    std::string batch;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string text = ReadBytes(FixupsFixture(cases[i].fixture));
        const size_t at = text.find("[Grid Text]");
        ASSERT_NE(at, std::string::npos) << cases[i].fixture;
        text.insert(at, cases[i].sections);
        const std::string name = "c" + std::to_string(i) + ".cir";
        WriteBytes(dir / name, text);
        batch += name + "\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string saved = ReadBytes(dir / ("c" + std::to_string(i) + ".cir"));
        ASSERT_NE(saved.find("Version=11.01\r\n"), std::string::npos) << saved;
        for (const std::string& part : cases[i].saved)
            EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
        for (const std::string& part : cases[i].notSaved)
            EXPECT_EQ(saved.find(part), std::string::npos) << part << "\n" << saved;
    }
}

} // namespace
