// The analysis settings of a schematic circuit written back into its file's analysis sections: a
// file opened and not edited gives no change (every kind, every key of a rich fixture); each kind of
// edit changes its own key line alone, keeping the key as written; rows added and deleted get and
// lose WaveForm sections; a kind without a Limits section gets one only once edited; the window
// sections keep their analysis options and window titles.
#include "circuit/analysis_sections.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "engine/sim_state.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace analysis_sections_test {

// A small circuit of our own: a transient with two plot rows (key spellings as a hand would
// write them), an AC analysis with one, no DC section.
constexpr const char* kCircuit =
    "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n\r\n"
    "[Comp]\r\nName=Resistor\r\nPx=200,80\r\n\r\n"
    "[Attr]\r\nON=16,-12,PART\r\nV=R1\r\nStyle=8192\r\n\r\n"
    "[Section]\r\nIndex=0\r\nName=\"Main\"\r\nType=Main\r\nEnable=True\r\n\r\n"
    "[Page]\r\nIndex=0\r\nSection=0\r\nPrint=True\r\nEnable=True\r\nName=Main\r\n\r\n"
    "[Limits]\r\nAnalysis=Transient\r\nTRANGE=5m\r\nTStep=10u\r\nNPts=51\r\n\r\n"
    "[WaveForm]\r\nAnalysis=Transient\r\nPlt=1\r\nXExp=T\r\nYExp=V(OUT)\r\nOptions=OUTPUT\r\n\r\n"
    "[WaveForm]\r\nAnalysis=Transient\r\nPlt=1\r\nXExp=T\r\nYExp=V(IN)\r\nOptions=OUTPUT\r\n\r\n"
    "[Limits]\r\nAnalysis=AC\r\nFRange=1Meg,10\r\nNPts=61\r\nSweep type=Log\r\n\r\n"
    "[WaveForm]\r\nAnalysis=AC\r\nXExp=F\r\nYExp=dB(V(OUT))\r\nOptions=OUTPUT\r\n";

class AnalysisSections : public ::testing::Test {
protected:
    void Open(CCTDoc& doc, const std::string& path)
    {
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    }
    // The sections (name and lines) of a document, in order.
    static std::vector<std::pair<std::string, std::vector<std::string>>> Sections(
        const std::vector<CKeptSection>& kept)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const CKeptSection& section : kept)
            out.emplace_back(section.name, section.lines);
        return out;
    }

    MessageEnvironment env;
    TempDir dir;
};

TEST_F(AnalysisSections, AFileOpenedAndNotEditedIsUnchanged)
{
    const std::string own = dir / "own.cir";
    WriteBytes(own, kCircuit);
    for (const std::string& path : {own, CirfileFixture("limits.cir"), CirfileFixture("all_sections.cir")}) {
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        EXPECT_FALSE(AnalysisSettingsChanged(doc)) << path;
        const auto before = Sections(doc.circuitFile.keptSections);
        EXPECT_FALSE(StoreAnalysisSettings(doc)) << path;
        EXPECT_EQ(Sections(doc.circuitFile.keptSections), before) << path;
    }
}

// One edit of the analysis documents, and the lines of the one section it changes: the section's
// index among the Limits and WaveForm sections after the store, and its lines then.
struct CEditCase {
    const char* name;
    std::function<void(CCTDoc&)> edit;
    size_t section;   // among the Limits and WaveForm sections, in file order
    std::vector<std::string> lines;
    size_t analysisSections;   // how many Limits and WaveForm sections there are then
};

TEST_F(AnalysisSections, EachEditChangesItsOwnKeyAlone)
{
    const std::string path = dir / "edits.cir";
    WriteBytes(path, kCircuit);
    auto tran = [](CCTDoc& doc) -> CG2DDoc& { return *doc.AnalysisDoc(0); };
    auto ac = [](CCTDoc& doc) -> CG2DDoc& { return *doc.AnalysisDoc(1); };
    const std::vector<std::string> tranLimits = {"Analysis=Transient", "TRANGE=5m", "TStep=10u", "NPts=51"};
    const std::vector<std::string> firstRow = {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(OUT)", "Options=OUTPUT"};
    const CEditCase cases[] = {
        {"a value: the key keeps its spelling", [&](CCTDoc& d) { tran(d).limits.SetText(kTranTimeRange, "4m"); }, 0,
         {"Analysis=Transient", "TRANGE=4m", "TStep=10u", "NPts=51"}, 5},
        {"an emptied field loses its line", [&](CCTDoc& d) { tran(d).limits.SetText(kTranMaxStep, ""); }, 0,
         {"Analysis=Transient", "TRANGE=5m", "NPts=51"}, 5},
        {"an absent field given another value than its default",
         [&](CCTDoc& d) { tran(d).limits.SetText(kTranTemperature, "50"); }, 0,
         {"Analysis=Transient", "TRANGE=5m", "TStep=10u", "NPts=51", "Temp=50"}, 5},
        {"an absent field at its default stays absent",
         [&](CCTDoc& d) { tran(d).limits.SetText(kTranTemperature, "27"); }, 0, tranLimits, 5},
        {"the run options",
         [&](CCTDoc& d) {
             tran(d).stateVariablesOption = 1;
             tran(d).runOption = 1;
             tran(d).saveContent = kSnapshotLevelVI;
             tran(d).temperatureMethod = 1;
             tran(d).accumulatePlots = 1;
         },
         0,
         {"Analysis=Transient", "TRANGE=5m", "TStep=10u", "NPts=51", "StateVar=Read", "RunOption=Save",
          "SaveMode=SaveVandI", "Temperature Type=List", "Accumulate Plots=True"},
         5},
        {"a saved run of every value", [&](CCTDoc& d) { tran(d).runOption = 1; }, 0,
         {"Analysis=Transient", "TRANGE=5m", "TStep=10u", "NPts=51", "RunOption=Save"}, 5},
        {"the sweep type", [&](CCTDoc& d) { ac(d).acSweepMethod = kSweepLinear; }, 3,
         {"Analysis=AC", "FRange=1Meg,10", "NPts=61", "Sweep type=Linear"}, 5},
        {"a Y expression", [&](CCTDoc& d) { tran(d).plotRows[0].yExpression = "V(OUT)*2"; }, 1,
         {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(OUT)*2", "Options=OUTPUT"}, 5},
        {"a range added", [&](CCTDoc& d) { tran(d).plotRows[0].yRange = "1.2,0"; }, 1,
         {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(OUT)", "Options=OUTPUT", "YRng=1.2,0"}, 5},
        {"a linear axis", [&](CCTDoc& d) { tran(d).plotRows[0].flags |= kRowDisplayA; }, 1,
         {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(OUT)", "Options=OUTPUT,LINEARX"}, 5},
        {"a row hidden", [&](CCTDoc& d) { tran(d).plotRows[0].rowState = 1; }, 1,
         {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(OUT)", "Options=OUTPUT", "Enable=Hide"}, 5},
        {"the plot group taken off", [&](CCTDoc& d) { tran(d).plotRows[0].plotGroup.clear(); }, 1,
         {"Analysis=Transient", "XExp=T", "YExp=V(OUT)", "Options=OUTPUT"}, 5},
        {"a row added after the kind's last",
         [&](CCTDoc& d) {
             CLimitRow row("T", "V(IN)-V(OUT)");
             row.plotGroup = "2";
             row.page = "Second";
             tran(d).plotRows.push_back(row);
         },
         3, {"Analysis=Transient", "Plt=2", "Page=Second", "XExp=T", "YExp=V(IN)-V(OUT)"}, 6},
        {"a row derived by a run is not written",
         [&](CCTDoc& d) {
             CLimitRow row("T", "V(OUT)");
             row.parentRow = 0;
             tran(d).plotRows.push_back(row);
         },
         1, firstRow, 5},
        {"a row deleted loses its section", [&](CCTDoc& d) { tran(d).plotRows.erase(tran(d).plotRows.begin()); },
         1, {"Analysis=Transient", "Plt=1", "XExp=T", "YExp=V(IN)", "Options=OUTPUT"}, 4},
        {"a kind without a Limits section gets one once edited, after the kinds before it",
         [&](CCTDoc& d) { d.AnalysisDoc(2)->limits.SetText(kDcPoints, "11"); }, 5, {"Analysis=DC", "NPts=11"}, 6},
    };
    for (const CEditCase& test : cases) {
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        const auto before = Sections(doc.circuitFile.keptSections);
        test.edit(doc);
        ASSERT_EQ(before.size(), 5u);
        const bool changes = test.analysisSections != 5 || test.lines != before[test.section].second;
        EXPECT_EQ(AnalysisSettingsChanged(doc), changes) << test.name;
        EXPECT_EQ(StoreAnalysisSettings(doc), changes) << test.name;
        const auto after = Sections(doc.circuitFile.keptSections);
        std::vector<std::pair<std::string, std::vector<std::string>>> analysis;
        for (const auto& section : after)
            if (section.first == "Limits" || section.first == "WaveForm")
                analysis.push_back(section);
        ASSERT_EQ(analysis.size(), test.analysisSections) << test.name;
        EXPECT_EQ(analysis[test.section].second, test.lines) << test.name;
        // The other analysis sections as read.
        for (size_t i = 0, j = 0; i < analysis.size(); ++i) {
            if (i == test.section)
                continue;
            while (j < before.size() && analysis[i] != before[j])
                ++j;
            EXPECT_LT(j, before.size()) << test.name << ": section " << i;
        }
        // Written and read again, the document holds the edit: nothing is left to store.
        const std::string written = dir / "written.cir";
        ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk) << test.name;
        CCTDoc again(kDocSchematic);
        Open(again, written);
        EXPECT_EQ(Sections(SectionsWithAnalysisSettings(again)), Sections(again.circuitFile.keptSections))
            << test.name;
        size_t userRows = 0;
        for (const CLimitRow& row : doc.AnalysisDoc(0)->plotRows)
            userRows += row.parentRow < 0;
        EXPECT_EQ(again.AnalysisDoc(0)->plotRows.size(), userRows) << test.name;
    }
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// The plot pages and the pane grid: read from "APage" and "Pane" into the documents, unchanged
// until edited; a pane's page, a splitter's size and a graph's height each change their key; a page
// no section names gets one once it has heights; a pane showing the first page needs no key.
TEST_F(AnalysisSections, ThePagesAndPanesAreReadAndStoredByKey)
{
    const std::string path = dir / "pages.cir";
    WriteBytes(path, std::string(kCircuit) +
                         "\r\n[Transient]\r\nOperPoint=True\r\n\r\n"
                         "[APage]\r\nAnalysis=Transient\r\nName=\"Main\"\r\nHeight_0=60\r\nHeight_1=40\r\n\r\n"
                         "[Pane]\r\nAnalysis=Transient\r\nSplitterCol 0=300\r\nSplitterCol 1=200\r\nFirstTab 0=1\r\n"
                         "CurrentPage 1=\"Outputs\"\r\n");
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    CG2DDoc& tran = *doc.AnalysisDoc(0);
    ASSERT_EQ(tran.plotPages.size(), 1u);
    EXPECT_EQ(tran.plotPages[0].name, "Main");
    EXPECT_DOUBLE_EQ(tran.plotPages[0].requestedPercent[0], 60.0);
    EXPECT_DOUBLE_EQ(tran.plotPages[0].requestedPercent[1], 40.0);
    EXPECT_EQ(tran.panes.columnSizes[0], 300);
    EXPECT_EQ(tran.panes.columnSizes[1], 200);
    EXPECT_EQ(tran.panes.pageName[1], "Outputs");
    EXPECT_FALSE(AnalysisSettingsChanged(doc));
    // The window names the first page for a pane that showed none: no change.
    tran.panes.pageName[0] = "Main";
    doc.AnalysisDoc(1)->panes.pageName[0] = "Main";
    EXPECT_FALSE(AnalysisSettingsChanged(doc));

    tran.panes.pageName[1] = "Second";
    tran.panes.columnSizes[1] = 250;
    tran.panes.rowSizes[0] = 120;
    tran.panes.rowSizes[1] = 90;
    tran.plotPages[0].requestedPercent[1] = 0.0;
    tran.plotPages[0].requestedPercent[0] = 100.0;
    CPlotPage second{"Second"};
    tran.plotPages.push_back(second);
    CPlotPage third{"Third"};
    third.requestedPercent[2] = 33.5;
    tran.plotPages.push_back(third);
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    const auto sections = Sections(doc.circuitFile.keptSections);
    auto find = [&sections](const std::string& name, const std::string& line) {
        for (const auto& section : sections)
            if (section.first == name && std::find(section.second.begin(), section.second.end(), line) != section.second.end())
                return section.second;
        return std::vector<std::string>{};
    };
    EXPECT_EQ(find("Pane", "Analysis=Transient"),
              (std::vector<std::string>{"Analysis=Transient", "SplitterCol 0=300", "SplitterCol 1=250", "FirstTab 0=1",
                                        "CurrentPage 1=\"Second\"", "SplitterRow 0=120", "SplitterRow 1=90"}));
    EXPECT_EQ(find("APage", "Name=\"Main\""),
              (std::vector<std::string>{"Analysis=Transient", "Name=\"Main\"", "Height_0=100"}));
    EXPECT_EQ(find("APage", "Name=\"Third\""),
              (std::vector<std::string>{"Analysis=Transient", "Name=\"Third\"", "Height_2=33.5"}));
    EXPECT_TRUE(find("APage", "Name=\"Second\"").empty()) << "a page without heights needs no section";
    EXPECT_TRUE(find("Pane", "Analysis=AC").empty()) << "the AC panes show their first page";

    // Written and read again: the same pages and panes.
    const std::string written = dir / "written.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk);
    CCTDoc again(kDocSchematic);
    Open(again, written);
    const CG2DDoc& read = *again.AnalysisDoc(0);
    ASSERT_EQ(read.plotPages.size(), 2u);
    EXPECT_EQ(read.plotPages[1].name, "Third");
    EXPECT_DOUBLE_EQ(read.plotPages[1].requestedPercent[2], 33.5);
    EXPECT_DOUBLE_EQ(read.plotPages[0].requestedPercent[0], 100.0);
    EXPECT_EQ(read.panes.rowSizes, tran.panes.rowSizes);
    EXPECT_EQ(read.panes.columnSizes, tran.panes.columnSizes);
    EXPECT_EQ(read.panes.pageName[1], "Second");
    EXPECT_FALSE(AnalysisSettingsChanged(again));
}

// The analysis options of the window sections: a changed switch changes its line, a kind without a
// window section gets one once a switch is on, and the document reads them back.
TEST_F(AnalysisSections, TheWindowSectionsKeepTheAnalysisOptions)
{
    const std::string path = dir / "options.cir";
    WriteBytes(path, std::string(kCircuit) + "\r\n[AC]\r\nOperPoint=True\r\n");
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    ASSERT_TRUE(doc.AnalysisDoc(1)->operPointOption);
    EXPECT_FALSE(AnalysisSettingsChanged(doc));
    doc.AnalysisDoc(1)->operPointOption = false;
    doc.AnalysisDoc(1)->autoScaleRanges = true;
    doc.AnalysisDoc(0)->operPointOnlyOption = true;
    doc.AnalysisDoc(0)->fixedTimeStepOption = 1;
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    const auto sections = Sections(doc.circuitFile.keptSections);
    auto lines = [&sections](const std::string& name) {
        for (const auto& section : sections)
            if (section.first == name)
                return section.second;
        return std::vector<std::string>{};
    };
    EXPECT_EQ(lines("AC"), (std::vector<std::string>{"OperPoint=False", "AutoScaleRanges=True"}));
    EXPECT_EQ(lines("Transient"), (std::vector<std::string>{"OperPointOnly=True", "FixedTimeStep=True"}));
    EXPECT_TRUE(lines("DC").empty()) << "the DC options are as a file without them reads";

    const std::string written = dir / "written.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk);
    CCTDoc again(kDocSchematic);
    Open(again, written);
    EXPECT_FALSE(again.AnalysisDoc(1)->operPointOption);
    EXPECT_TRUE(again.AnalysisDoc(1)->autoScaleRanges);
    EXPECT_TRUE(again.AnalysisDoc(0)->operPointOnlyOption);
    EXPECT_EQ(again.AnalysisDoc(0)->fixedTimeStepOption, 1);
    EXPECT_FALSE(AnalysisSettingsChanged(again));
}

// The window title keys: "Title" is the user's text and "AutoTitle" whether the title is made from
// the runs ("Yes"; any other value is off, no key is on). As read they are written back as they
// were, spelling kept; an edit changes its own line, or adds the key when the file had none.
TEST_F(AnalysisSections, TheWindowTitleIsReadAndStoredByKey)
{
    const std::string path = dir / "titles.cir";
    WriteBytes(path, std::string(kCircuit) + "\r\n[Transient]\r\nTitle=Step of $NAMEEXT\r\nAutoTitle=no\r\n"
                                             "\r\n[AC]\r\nAutoTitle=Yes\r\n");
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    const CG2DDoc& transient = *doc.AnalysisDoc(0);
    const CG2DDoc& ac = *doc.AnalysisDoc(1);
    const CG2DDoc& dc = *doc.AnalysisDoc(2);
    EXPECT_EQ(transient.titleText, "Step of $NAMEEXT");
    EXPECT_EQ(transient.autoTitle, 0);
    EXPECT_EQ(ac.autoTitle, 1);
    EXPECT_TRUE(ac.titleText.empty());
    EXPECT_EQ(dc.autoTitle, 1);
    EXPECT_FALSE(AnalysisSettingsChanged(doc));

    const auto lines = [&doc](const std::string& name) {
        for (const CKeptSection& section : doc.circuitFile.keptSections)
            if (section.name == name)
                return section.lines;
        return std::vector<std::string>{};
    };
    doc.AnalysisDoc(0)->titleText = "Filter";
    doc.AnalysisDoc(1)->autoTitle = 0;
    doc.AnalysisDoc(1)->titleText = "Bode plot";
    doc.AnalysisDoc(2)->autoTitle = 0;
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    EXPECT_EQ(lines("Transient"), (std::vector<std::string>{"Title=Filter", "AutoTitle=no"}));
    EXPECT_EQ(lines("AC"), (std::vector<std::string>{"AutoTitle=No", "Title=Bode plot"}));
    EXPECT_EQ(lines("DC"), (std::vector<std::string>{"AutoTitle=No"}));
    // Back on: the text stays, the switch reads as automatic again.
    doc.AnalysisDoc(0)->autoTitle = 1;
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    EXPECT_EQ(lines("Transient"), (std::vector<std::string>{"Title=Filter", "AutoTitle=Yes"}));

    const std::string written = dir / "titles_written.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk);
    CCTDoc again(kDocSchematic);
    Open(again, written);
    EXPECT_EQ(again.AnalysisDoc(0)->titleText, "Filter");
    EXPECT_EQ(again.AnalysisDoc(0)->autoTitle, 1);
    EXPECT_EQ(again.AnalysisDoc(1)->titleText, "Bode plot");
    EXPECT_EQ(again.AnalysisDoc(1)->autoTitle, 0);
    EXPECT_EQ(again.AnalysisDoc(2)->autoTitle, 0);
    EXPECT_FALSE(AnalysisSettingsChanged(again));
}

// The stepping of a kind written back: an AC section the file holds stays as written while the
// transient's rows (a model parameter by decades, a symbol's list, simultaneous) get sections of
// their own; the file opened again holds the same rows and stores nothing more; rows cleared take
// the transient's sections away again.
TEST_F(AnalysisSections, ChangedSteppingGetsItsSectionsAndOtherKindsKeepTheirs)
{
    const std::string own = dir / "stepping.cir";
    const std::string acStepping = "[Stepping]\r\nAnalysis=AC\r\nIndex=2\r\nStatus=On\r\nMethod=List\r\n"
                                   "Parameter Type=Component\r\nName=R1\r\nParam=value\r\nFrom= 1k, 2k\r\n";
    WriteBytes(own, std::string(kCircuit) + "\r\n" + acStepping);
    CCTDoc doc(kDocSchematic);
    Open(doc, own);
    ASSERT_EQ(doc.AnalysisDoc(1)->stepEntries[1].name, "R1");
    EXPECT_FALSE(AnalysisSettingsChanged(doc));

    CG2DDoc& transient = *doc.AnalysisDoc(0);
    CStepParam& model = transient.stepEntries[0];
    model.name = "NPN QN";
    model.parameter = "BF";
    model.from = "10";
    model.to = "1000";
    model.step = "2";
    model.flags = kStepLog | kStepModelParam | kStepInUse;
    CStepParam& symbol = transient.stepEntries[3];
    symbol.name = "RLOAD";
    symbol.from = "1k,2k,4k";
    symbol.flags = kStepList | kStepSymbolic | kStepInUse;
    transient.steppingSimultaneous = 1;
    EXPECT_TRUE(AnalysisSettingsChanged(doc));
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    const std::string written = dir / "stepping_written.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk);
    const std::string bytes = ReadBytes(written);
    EXPECT_NE(bytes.find(acStepping), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nSimultaneous=Yes\r\nStatus=On\r\n"
                         "Method=Log\r\nParameter Type=Model\r\nName=NPN QN\r\nParam=BF\r\nFrom=10\r\nTo=1000\r\n"
                         "Value=2\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("[Stepping]\r\nAnalysis=Transient\r\nIndex=4\r\nStatus=On\r\nMethod=List\r\n"
                         "Parameter Type=Symbolic\r\nName=RLOAD\r\nFrom=1k,2k,4k\r\n"),
              std::string::npos)
        << bytes;

    CCTDoc again(kDocSchematic);
    Open(again, written);
    const CG2DDoc& read = *again.AnalysisDoc(0);
    EXPECT_EQ(read.steppingSimultaneous, 1);
    for (const size_t row : {size_t{0}, size_t{3}}) {
        const CStepParam& a = read.stepEntries[row];
        const CStepParam& b = transient.stepEntries[row];
        EXPECT_EQ(a.name, b.name) << row;
        EXPECT_EQ(a.parameter, b.parameter) << row;
        EXPECT_EQ(a.from, b.from) << row;
        EXPECT_EQ(a.to, b.to) << row;
        EXPECT_EQ(a.step, b.step) << row;
        EXPECT_EQ(a.flags, b.flags) << row;
    }
    EXPECT_EQ(again.AnalysisDoc(1)->stepEntries[1].from, "1k, 2k");
    EXPECT_FALSE(AnalysisSettingsChanged(again));

    // Cleared: the transient's sections go, the AC one stays; the file is the one first written.
    transient.stepEntries = {};
    transient.steppingSimultaneous = 0;
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    const std::string cleared = dir / "stepping_cleared.cir";
    ASSERT_EQ(WriteCircuitFile(doc, cleared), kStatusOk);
    CCTDoc first(kDocSchematic);
    Open(first, own);
    const std::string firstWritten = dir / "stepping_first.cir";
    ASSERT_EQ(WriteCircuitFile(first, firstWritten), kStatusOk);
    EXPECT_EQ(ReadBytes(cleared), ReadBytes(firstWritten));
}

} // namespace analysis_sections_test
