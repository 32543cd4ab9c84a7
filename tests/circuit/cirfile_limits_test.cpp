// The analysis limits, plot rows and stepped quantities of a schematic circuit file: a hand-written
// file (data/cirfile/limits.cir) with the window sections and a "Limits" section of every analysis
// kind (and of the two dynamic modes), plot rows with most of their keys, a pane and three stepped
// quantities is written back byte for byte; what opening it gives the analysis documents (range
// fields by key, sweep methods, plot rows, stepped quantities); the rules of the "Index" key; a
// schematic that steps a quantity is not run; an older file saved and read again gives every
// analysis document what the file opened gave it.
#include "circuit/analysis_sections.h"
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using testdoubles::MessageEnvironment;

namespace {

class CircuitLimits : public ::testing::Test {
protected:
    // Reads the file into doc and gives its analysis documents what its sections hold, as opening
    // the file does.
    void Open(CCTDoc& doc, const std::string& path)
    {
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
};

TEST_F(CircuitLimits, EveryKindsLimitsRowsAndSteppingComeBackByteForByte)
{
    const std::string original = ReadBytes(CirfileFixture("limits.cir"));
    ASSERT_FALSE(original.empty());
    const std::string copy = dir / "limits.cir";
    WriteBytes(copy, original);
    CCTDoc doc(kDocSchematic);
    Open(doc, copy);
    const std::string written = dir / "out.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(written), original);
    // Once more from the written file.
    CCTDoc again(kDocSchematic);
    Open(again, written);
    const std::string second = dir / "again.cir";
    ASSERT_EQ(WriteCircuitFile(again, second), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(second), original);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(CircuitLimits, TheRangeFieldsOfEveryKindAreReadByTheirKeys)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, CirfileFixture("limits.cir"));
    struct FieldCase {
        int kind;
        const char* key;
        const char* text;
    };
    const FieldCase cases[] = {
        {0, "TRange", "10m,1m"},   {0, "TStep", "2u"},          {0, "NPts", "101"},
        {0, "Temp", "-40,27,85"},  {0, "RetraceRuns", "1"},     {1, "FRange", "10Meg,10"},
        {1, "NPts", "401"},        {1, "MaxChng", "2"},         {1, "NInput", "V1"},
        {1, "NOutput", "OUT"},     {2, "I2Range", "5,1,1"},     {2, "I2", "V2"},
        {2, "I1Range", "10,0,.5"}, {2, "I1", "V1"},             {2, "NPts", "51"},
        {3, "F0", "2K"},           {3, "SourceRes", "50"},      {3, "ResLoad", "1K"},
        {3, "Harmonics", "5"},     {3, "NFPts", "51"},          {4, "F1", "13Khz"},
        {4, "F2Level", "100m,1m,2"}, {4, "ResLoad", "10K"},     {4, "Cycles", "4"},
        {5, "FRange", "1E8,1K"},   {5, "ProbeName", "P1"},      {5, "Method", "Tian"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.key);
        const CG2DDoc* analysis = doc.AnalysisDoc(c.kind);
        ASSERT_NE(analysis, nullptr);
        int field = -1;
        for (int i = 0; i < GetLimitFieldCount(c.kind); ++i)
            if (std::string(GetLimitFieldKey(c.kind, i)) == c.key)
                field = i;
        ASSERT_GE(field, 0);
        EXPECT_EQ(analysis->limits.Text(field), c.text);
    }
    // Sweep methods by their names; the operating-point options of the window sections.
    EXPECT_EQ(doc.AnalysisDoc(1)->acSweepMethod, kSweepLinear);
    EXPECT_EQ(doc.AnalysisDoc(2)->dcSweepMethod[0], kSweepLog);
    EXPECT_EQ(doc.AnalysisDoc(2)->dcSweepMethod[1], kSweepList);
    EXPECT_EQ(doc.AnalysisDoc(5)->acSweepMethod, kSweepLog);
    // The run-option keys: the transient's temperatures are a list, the AC plots accumulate.
    EXPECT_EQ(doc.AnalysisDoc(0)->temperatureMethod, 1);
    EXPECT_EQ(doc.AnalysisDoc(1)->temperatureMethod, 0);
    EXPECT_EQ(doc.AnalysisDoc(0)->accumulatePlots, 0);
    EXPECT_EQ(doc.AnalysisDoc(1)->accumulatePlots, 1);
    EXPECT_EQ(doc.AnalysisDoc(0)->runOption, 0);
    // The run option and its save mode by their names.
    const struct {
        const char* keys;
        int runOption;
        int saveContent;
    } runCases[] = {
        {"RunOption=Save\n", 1, kSnapshotLevelAll},
        {"RunOption=Save\nSaveMode=SaveVandI\n", 1, kSnapshotLevelVI},
        {"RunOption=Save V and I\n", 1, kSnapshotLevelVI},
        {"RunOption=Retrieve\n", 2, kSnapshotLevelAll},
        {"RunOption=Normal\nSaveMode=SaveAll\n", 0, kSnapshotLevelAll},
        {"RunOption=Sometimes\n", 0, kSnapshotLevelAll},
    };
    for (const auto& c : runCases) {
        SCOPED_TRACE(c.keys);
        const std::string path = dir / "run.cir";
        WriteBytes(path, Crlf(std::string("[Main]\nFileType=CIR\nVersion=11.01\n\n[Limits]\n"
                                          "Analysis=Transient\n") + c.keys));
        CCTDoc options(kDocSchematic);
        Open(options, path);
        EXPECT_EQ(options.AnalysisDoc(0)->runOption, c.runOption);
        EXPECT_EQ(options.AnalysisDoc(0)->saveContent, c.saveContent);
    }
    EXPECT_TRUE(doc.AnalysisDoc(0)->operPointOption);
    EXPECT_FALSE(doc.AnalysisDoc(0)->operPointOnlyOption);
    EXPECT_TRUE(doc.AnalysisDoc(1)->operPointOption);
}

// How a run waits at its points is kept with the Limits of the transient, AC and DC analyses: the
// mode by its name (or, in files before version 10, its number; any other text is "None"), the
// delay in milliseconds and the wait-after text. A setting changed is written back and read again
// as it was; at its defaults nothing is written.
TEST_F(CircuitLimits, TheAnimationSettingsAreKeptWithTheLimits)
{
    const struct {
        const char* analysis;
        int kind;
        const char* keys;
        int mode;
        uint32_t delay;
        const char* waitAfter;
    } cases[] = {
        {"Transient", 0, "AnimateWait=Key\nAnimatePressAfter=1m\n", kAnimateKey, 0, "1m"},
        {"AC", 1, "AnimateWait=time\nAnimateWaitTime=500\n", kAnimateTime, 500, ""},
        {"DC", 2, "AnimateWait=1\n", kAnimateKey, 0, ""},
        {"Transient", 0, "AnimateWait=2\nAnimateWaitTime=20\n", kAnimateTime, 20, ""},
        {"Transient", 0, "AnimateWait=Sometimes\n", kAnimateNone, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string path = dir / "animate.cir";
        WriteBytes(path, Crlf(std::string("[Main]\nFileType=CIR\nVersion=11.01\n\n[Limits]\nAnalysis=") + c.analysis +
                              "\n" + c.keys));
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        const CAnimateSettings& animate = doc.AnalysisDoc(c.kind)->animate;
        EXPECT_EQ(animate.waitMode, c.mode);
        EXPECT_EQ(animate.delay, c.delay);
        EXPECT_EQ(animate.waitAfter, c.waitAfter);
    }
    // A changed setting is written and read back.
    const std::string path = dir / "plain.cir";
    WriteBytes(path, Crlf("[Main]\nFileType=CIR\nVersion=11.01\n\n[Limits]\nAnalysis=Transient\n"));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    const std::string untouched = dir / "untouched.cir";
    ASSERT_EQ(WriteCircuitFile(doc, untouched), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(untouched).find("Animate"), std::string::npos);
    CAnimateSettings& animate = doc.AnalysisDoc(0)->animate;
    animate.waitMode = kAnimateTime;
    animate.delay = 250;
    animate.waitAfter = "2m";
    // The program brings the analysis settings to the file's sections before it saves.
    ASSERT_TRUE(StoreAnalysisSettings(doc));
    const std::string written = dir / "written.cir";
    ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk) << Messages();
    const std::string text = ReadBytes(written);
    for (const char* line : {"AnimateWait=Time\r\n", "AnimateWaitTime=250\r\n", "AnimatePressAfter=2m\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    CCTDoc again(kDocSchematic);
    Open(again, written);
    const CAnimateSettings& read = again.AnalysisDoc(0)->animate;
    EXPECT_EQ(read.waitMode, kAnimateTime);
    EXPECT_EQ(read.delay, 250u);
    EXPECT_EQ(read.waitAfter, "2m");
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(CircuitLimits, PlotRowsTakeTheirKeys)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, CirfileFixture("limits.cir"));
    const CG2DDoc& transient = *doc.AnalysisDoc(0);
    ASSERT_EQ(transient.plotRows.size(), 2u);
    const CLimitRow& first = transient.plotRows[0];
    EXPECT_EQ(first.plotGroup, "1");
    EXPECT_EQ(first.page, "Outputs");
    EXPECT_EQ(first.alias, "vout");
    EXPECT_EQ(first.numOutOrder, 2);
    EXPECT_EQ(first.aliasId, 7);
    EXPECT_EQ(first.xExpression, "T");
    EXPECT_EQ(first.yExpression, "V(OUT);the output");
    EXPECT_EQ(first.xRange, "TMAX,TSTART");
    EXPECT_EQ(first.yRange, "Auto");
    EXPECT_EQ(first.flags, kRowPrintOnly | kRowDisplayA);
    EXPECT_EQ(first.savePoints, 25);
    EXPECT_EQ(first.saveOrder, 3);
    const CLimitRow& second = transient.plotRows[1];
    EXPECT_EQ(second.plotGroup, "2");
    EXPECT_EQ(second.yExpression, "I(R1)");
    EXPECT_EQ(second.yRange, "1m,-1m");
    EXPECT_EQ(second.flags, 0);
    // Counts below 0 are none (the file keeps them as they are: see the byte-for-byte test).
    EXPECT_EQ(second.savePoints, 0);
    EXPECT_EQ(second.saveOrder, 0);
    EXPECT_EQ(first.rowState, kRowStatePlotted);
    EXPECT_EQ(second.rowState, kRowStateSaveOnly);   // "Enable=Hide"

    ASSERT_EQ(doc.AnalysisDoc(1)->plotRows.size(), 1u);
    EXPECT_EQ(doc.AnalysisDoc(1)->plotRows[0].chartType, 1);   // Polar
    ASSERT_EQ(doc.AnalysisDoc(2)->plotRows.size(), 1u);
    EXPECT_EQ(doc.AnalysisDoc(2)->plotRows[0].xExpression, "DCINPUT1");
    // Kinds whose Limits section has no WaveForm sections have no rows.
    for (int kind : {3, 4, 5})
        EXPECT_TRUE(doc.AnalysisDoc(kind)->plotRows.empty()) << kind;
}

TEST_F(CircuitLimits, SteppedQuantitiesTakeTheirKeys)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, CirfileFixture("limits.cir"));
    const CStepParam& resistor = doc.AnalysisDoc(0)->stepEntries[0];
    EXPECT_EQ(resistor.flags, kStepLog | kStepComponent | kStepInUse);
    EXPECT_EQ(resistor.name, "R1");
    EXPECT_EQ(resistor.parameter, "Resistance");
    EXPECT_EQ(resistor.from, "1K");
    EXPECT_EQ(resistor.to, "100K");
    EXPECT_EQ(resistor.step, "10");
    // Switched off: no "Status=On"; no method: linear is the absence of the log and list flags.
    const CStepParam& model = doc.AnalysisDoc(0)->stepEntries[1];
    EXPECT_EQ(model.flags, kStepModelParam);
    EXPECT_FALSE(model.InUse());
    EXPECT_EQ(model.name, "D D1");
    EXPECT_EQ(model.parameter, "IS");
    const CStepParam& symbol = doc.AnalysisDoc(2)->stepEntries[2];
    EXPECT_EQ(symbol.flags, kStepList | kStepSymbolic | kStepInUse);
    EXPECT_EQ(symbol.name, "GAIN");
    EXPECT_EQ(symbol.ListValues(), (std::vector<std::string>{"1", "2", "5"}));
    // The other quantities stay empty.
    EXPECT_FALSE(doc.AnalysisDoc(0)->stepEntries[2].InUse());
    EXPECT_FALSE(doc.AnalysisDoc(2)->stepEntries[0].InUse());
    EXPECT_TRUE(doc.AnalysisDoc(1)->stepEntries[0].name.empty());
}

// "Index" selects quantity n - 1 for n from 1 to 50 and the first quantity for any other number; keys
// before the first "Analysis" or "Index" key and an "Analysis" naming no kind are ignored.
TEST_F(CircuitLimits, TheIndexKeySelectsTheQuantity)
{
    struct IndexCase {
        const char* index;
        size_t entry;
    };
    const IndexCase cases[] = {{"1", 0}, {"7", 6}, {"50", 49}, {"0", 0}, {"51", 0}, {"-3", 0}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string path = dir / "index.cir";
        WriteBytes(path, Crlf(std::string("[Main]\nFileType=CIR\nVersion=11.01\n\n[Stepping]\nName=EARLY\n"
                                          "Analysis=Transient\nName=BEFORE\nIndex=") +
                              c.index + "\nStatus=On\nName=R9\nFrom=1\nTo=2\nValue=1\n\n[Stepping]\nAnalysis=Nowhere\n"
                                        "Index=2\nStatus=On\nName=LOST\n"));
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        for (int kind = 0; kind < kLimitKindCount; ++kind)
            for (size_t i = 0; i < kStepEntryCount; ++i) {
                const CStepParam& entry = doc.AnalysisDoc(kind)->stepEntries[i];
                if (kind == 0 && i == c.entry) {
                    EXPECT_EQ(entry.flags, kStepInUse);
                    EXPECT_EQ(entry.name, "R9");
                    EXPECT_EQ(entry.step, "1");
                } else {
                    EXPECT_EQ(entry.flags, 0u) << kind << " " << i;
                    EXPECT_TRUE(entry.name.empty()) << kind << " " << i << " " << entry.name;
                }
            }
    }
}

} // namespace

namespace {

// "Analysis" values and keys are compared without case; "Distortion" is the older name of the
// harmonic distortion kind; keys before the first "Analysis" key and keys of another kind's list are
// ignored; the last value of a key wins.
TEST_F(CircuitLimits, AnalysisNamesAndKeysAreMatchedWithoutCase)
{
    const std::string path = dir / "names.cir";
    WriteBytes(path, Crlf("[Main]\nFileType=CIR\nVersion=11.01\n\n"
                          "[Limits]\nTRange=9\nAnalysis=transient\ntrange=3m\nFRange=1K,1\nnpts=11\nNPTS=12\n\n"
                          "[Limits]\nAnalysis=Distortion\nf0=5K\nHARMONICS=3\n\n"
                          "[Limits]\nAnalysis=dc\ni1=V7\nSWEEP1 TYPE=list\nsweep2 type=LOG\n\n"
                          "[Limits]\nAnalysis=Elsewhere\nTRange=1\n\n"
                          "[WaveForm]\nYExp=EARLY\nAnalysis=AC\nyexp=V(2)\nOPTIONS=output,linearY,bogus\nplt=1234\n"));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    EXPECT_EQ(doc.AnalysisDoc(0)->limits.Text(kTranTimeRange), "3m");
    EXPECT_EQ(doc.AnalysisDoc(0)->limits.Text(kTranPoints), "12");
    EXPECT_EQ(doc.AnalysisDoc(1)->limits.Text(kAcFrequencyRange), "");
    EXPECT_EQ(doc.AnalysisDoc(3)->limits.Text(0), "5K");
    EXPECT_EQ(doc.AnalysisDoc(3)->limits.Text(10), "3");
    EXPECT_EQ(doc.AnalysisDoc(2)->limits.Text(kDcName1), "V7");
    EXPECT_EQ(doc.AnalysisDoc(2)->dcSweepMethod[0], kSweepList);
    EXPECT_EQ(doc.AnalysisDoc(2)->dcSweepMethod[1], kSweepLog);
    ASSERT_EQ(doc.AnalysisDoc(1)->plotRows.size(), 1u);
    const CLimitRow& row = doc.AnalysisDoc(1)->plotRows[0];
    EXPECT_EQ(row.yExpression, "V(2)");
    EXPECT_EQ(row.flags, kRowPrintOnly | kRowDisplayB);
    EXPECT_EQ(row.plotGroup, "123");   // at most three characters kept
    EXPECT_TRUE(doc.AnalysisDoc(0)->plotRows.empty());
}

// The readers of the carried sections split a line as every key line is split: blanks and tabs
// around its key and its value are not part of them. The lines are written back as read.
TEST_F(CircuitLimits, BlanksAndTabsAroundKeysAndValuesAreNotPartOfThem)
{
    const std::string path = dir / "tabs.cir";
    const std::string sections = "[Transient]\n\tTitle \t= \tA title\t\n\n"
                                 "[Limits]\nAnalysis\t=\tTransient\n\tTRange\t=\t3m\t\n\n"
                                 "[WaveForm]\nAnalysis=Transient\n YExp\t=\tV(2) \n\n"
                                 "[Stepping]\nAnalysis=Transient\nIndex\t=\t2\nName\t=\tR1\t\nStatus\t= On\n\n"
                                 "[Monte Carlo Options]\nAnalysis\t=\tTransient\nStatus\t=\tOn\nNumber of Runs\t=\t12\t\n";
    WriteBytes(path, Crlf("[Main]\nFileType=CIR\nVersion=11.01\n\n" + sections));
    std::string saved[2];
    for (std::string& text : saved) {
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        const CG2DDoc& transient = *doc.AnalysisDoc(0);
        EXPECT_EQ(transient.titleText, "A title");
        EXPECT_EQ(transient.limits.Text(kTranTimeRange), "3m");
        ASSERT_EQ(transient.plotRows.size(), 1u);
        EXPECT_EQ(transient.plotRows[0].yExpression, "V(2)");
        EXPECT_EQ(transient.stepEntries[1].name, "R1");
        EXPECT_NE(transient.stepEntries[1].flags & kStepInUse, 0u);
        EXPECT_NE(transient.optionBits & kOptionMonteCarlo, 0u);
        EXPECT_EQ(transient.monteCarloRuns, "12");
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
        text = ReadBytes(path);
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_NE(saved[0].find("\r\n\tTitle \t= \tA title\t\r\n"), std::string::npos) << saved[0];
    EXPECT_NE(saved[0].find("\r\nNumber of Runs\t=\t12\t\r\n"), std::string::npos) << saved[0];
}

} // namespace

namespace {

// Files below version 9 keep the run options in one word ("OPT"): bit 6 the operating point, bit 7
// the operating point only, bit 15 the automatic range scaling; below 8 also bits 8 and 9 the run
// option (Save, Retrieve), bits 10 and 11 the state variables (Read, Leave) and bits 12 and 13 the
// AC sweep type (1 Linear, 2 Log, 3 List; 0 leaves it), which 8.00 files no longer read (the
// state variables of such files are the transient's, here the same word). A method name never
// sets a parameter type, nor the other way round.
TEST_F(CircuitLimits, TheOldOptionWordAndTheSteppingNames)
{
    struct OptionCase {
        const char* version;
        const char* word;
        bool operPoint;
        bool operPointOnly;
        bool autoScale;
        int acSweep;
        int runOption;
        int stateVariables;
    };
    const OptionCase cases[] = {
        {"8.00", "0", false, false, false, kSweepLog, 0, 0},
        {"8.00", "64", true, false, false, kSweepLog, 0, 0},
        {"8.00", "192", true, true, false, kSweepLog, 0, 0},
        {"8.00", "32768", false, false, true, kSweepLog, 0, 0},
        {"8.00", "4160", true, false, false, kSweepLog, 0, 0},   // 4096 + 64: no sweep bits at 8
        {"8.00", "3840", false, false, false, kSweepLog, 0, 0},  // 0xF00: no run bits at 8
        {"7.00", "4160", true, false, false, kSweepLinear, 0, 0},
        {"7.00", "12288", false, false, false, kSweepList, 0, 0},  // 3 in bits 12 and 13
        {"7.00", "256", false, false, false, kSweepLog, 1, 0},     // Save
        {"7.00", "512", false, false, false, kSweepLog, 2, 0},     // Retrieve
        {"7.00", "1024", false, false, false, kSweepLog, 0, 1},    // Read
        {"7.00", "2048", false, false, false, kSweepLog, 0, 2},    // Leave
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.word);
        const std::string path = dir / "opt.cir";
        WriteBytes(path, Crlf(std::string("[Main]\nFileType=CIR\nVersion=") + c.version +
                              "\n\n[Limits]\nAnalysis=Transient\nOPT=" + c.word +
                              "\n\n[Limits]\nAnalysis=AC\nOPT=" + c.word +
                              "\n\n[Stepping]\nAnalysis=AC\nIndex=1\nMethod=Model\nParameter Type=Log\n"
                              "\n[Stepping]\nAnalysis=AC\nIndex=2\nMethod=list\nParameter Type=variable\n"));
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        const CG2DDoc& ac = *doc.AnalysisDoc(1);
        EXPECT_EQ(ac.operPointOption, c.operPoint);
        EXPECT_EQ(ac.operPointOnlyOption, c.operPointOnly);
        EXPECT_EQ(ac.autoScaleRanges, c.autoScale);
        EXPECT_EQ(ac.acSweepMethod, c.acSweep);
        EXPECT_EQ(ac.runOption, c.runOption);
        EXPECT_EQ(ac.stateVariablesMode, c.stateVariables);
        EXPECT_EQ(ac.stepEntries[0].flags, 0u);
        EXPECT_EQ(ac.stepEntries[1].flags, kStepList | kStepVariable);
    }
}

// What an analysis document runs by that older files may say otherwise than current ones.
void ExpectSameRunSettings(const CG2DDoc& again, const CG2DDoc& opened)
{
    for (int field = 0; field < kLimitFieldMax; ++field)
        EXPECT_EQ(again.limits.Text(field), opened.limits.Text(field)) << "field " << field;
    EXPECT_EQ(again.temperatureMethod, opened.temperatureMethod);
    EXPECT_EQ(again.stateVariablesOption, opened.stateVariablesOption);
    EXPECT_EQ(again.stateVariablesMode, opened.stateVariablesMode);
    EXPECT_EQ(again.operPointOption, opened.operPointOption);
    EXPECT_EQ(again.operPointOnlyOption, opened.operPointOnlyOption);
    EXPECT_EQ(again.autoScaleRanges, opened.autoScaleRanges);
    EXPECT_EQ(again.runOption, opened.runOption);
    EXPECT_EQ(again.acSweepMethod, opened.acSweepMethod);
    EXPECT_EQ(again.dcSweepMethod[0], opened.dcSweepMethod[0]);
    EXPECT_EQ(again.dcSweepMethod[1], opened.dcSweepMethod[1]);
    EXPECT_EQ(again.steppingSimultaneous, opened.steppingSimultaneous);
    for (size_t i = 0; i < opened.stepEntries.size(); ++i) {
        const CStepParam& a = again.stepEntries[i];
        const CStepParam& b = opened.stepEntries[i];
        EXPECT_EQ(a.flags, b.flags) << "quantity " << i;
        EXPECT_EQ(a.name + "|" + a.parameter + "|" + a.from + "|" + a.to + "|" + a.step,
                  b.name + "|" + b.parameter + "|" + b.from + "|" + b.to + "|" + b.step)
            << "quantity " << i;
    }
}

TEST_F(CircuitLimits, AnOlderFileSavedRunsItsAnalysesAsOpened)
{
    const char* const cases[] = {
        // 7.00: the transient's temperatures, state variables and operating point go to every
        // kind; each old word's run option and state variables (and the AC sweep) are its own.
        ("Version=7.00\n\n[Transient]\nOperPoint=False\n\n[AC]\nOperPoint=True\n\n"
         "[Limits]\nAnalysis=Transient\nTemp=0,50\nTemperature Type=List\nOPT=2368\n"
         "Analysis=AC\nTemp=27\nOPT=13056\n\n"
         "[Limits]\nAnalysis=DC\nI1Range=1,0,1\nOPT=1280\nStateVar=Retrace\n\n"
         "[Stepping]\nAnalysis=AC\nIndex=3\nStatus=On\nName=R1\nFrom=1\nTo=2\nValue=1\n"),
        // 5.20: the transient's stepping (its sections name no analysis) goes to every kind, over
        // what a section gave the AC analysis; the DC sweep methods of the last Limits section.
        ("Version=5.20\n\n[Limits]\nAnalysis=Transient\nTemp=10\nOPT=64\n\n"
         "[Limits]\nAnalysis=DC\nI2=RC\nI2Range=2,1,1\nSweep1 type=List\n\n"
         "[Stepping]\nIndex=2\nSimultaneous=Yes\nStatus=On\nMethod=Log\nParameter Type=Model\n"
         "Name=NPN Q1\nParam=BF\nFrom=50\nTo=200\nValue=2\n\n"
         "[Stepping]\nAnalysis=AC\nIndex=5\nStatus=On\nName=C1\nValue=1\n"),
        // 6.00: the temperatures of a transient that has no Limits section of its own.
        ("Version=6.00\n\n[Limits]\nAnalysis=AC\nTemp=33\nOPT=768\n"),
        // 8.01: each kind keeps its own settings.
        ("Version=8.01\n\n[Limits]\nAnalysis=Transient\nTemp=0,50\nOPT=2368\n\n"
         "[Limits]\nAnalysis=AC\nTemp=27\nStateVar=Read\n"),
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        const std::string path = dir / "older.cir";
        WriteBytes(path, Crlf(std::string("[Main]\nFileType=CIR\n") + body));
        CCTDoc opened(kDocSchematic);
        Open(opened, path);
        const std::string saved = dir / "saved.cir";
        ASSERT_EQ(WriteCircuitFile(opened, saved), kStatusOk) << Messages();
        EXPECT_NE(ReadBytes(saved).find("Version=11.01\r\n"), std::string::npos);
        CCTDoc again(kDocSchematic);
        Open(again, saved);
        for (int kind = 0; kind < kLimitKindCount; ++kind) {
            SCOPED_TRACE(kind);
            ExpectSameRunSettings(*again.AnalysisDoc(kind), *opened.AnalysisDoc(kind));
        }
    }
    // The 7.00 file's DC analysis runs at the transient's temperatures with its own word's state
    // variables given over by the transient's (2368: Leave, operating point, Save).
    CCTDoc opened(kDocSchematic);
    WriteBytes(dir / "older.cir", Crlf(std::string("[Main]\nFileType=CIR\n") + cases[0]));
    Open(opened, dir / "older.cir");
    const CG2DDoc& dc = *opened.AnalysisDoc(kAnalysisDc);
    EXPECT_EQ(dc.limits.Text(GetTemperatureFieldIndex(kAnalysisDc)), "0,50");
    EXPECT_EQ(dc.temperatureMethod, 1);
    EXPECT_EQ(dc.stateVariablesMode, 2);
    EXPECT_EQ(dc.runOption, 1);
    EXPECT_TRUE(opened.AnalysisDoc(kAnalysisAc)->operPointOption);
    EXPECT_EQ(opened.AnalysisDoc(kAnalysisAc)->acSweepMethod, 3);
}

} // namespace
