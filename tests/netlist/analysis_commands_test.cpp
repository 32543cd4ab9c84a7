// Analysis commands of a SPICE text: read into the analysis limits, and written back from them into
// the text without touching the user's other lines.
#include "netlist/analysis_commands.h"

#include "../support/recording_presenter.h"
#include "netlist/line_dispatch.h"
#include "netlist/script_run.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "plots/g2d_doc.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/token_table.h"
#include "run/value_eval.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class AnalysisCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.messagesSuppressed = 0;
        run.defineTables.resize(1);
        run.spiceDialect = kDialectPSpice;
        for (int kind = 0; kind < 3; ++kind)
            docs[kind].analysisKind = kind;
        current = this;
        run.limitsTargetFinder = [](CThread*, int kind) -> CAnalysisStatementTarget* {
            return kind >= 0 && kind < 3 ? &current->docs[kind].statementTarget : nullptr;
        };
        SetKind(kAnalysisTransient);
    }
    void TearDown() override
    {
        run.analysisDocument = nullptr;
        current = nullptr;
    }

    // The run joins the analysis document of the kind, whose run context holds the kind.
    void SetKind(int kind)
    {
        run.analysisDocument = &docs[kind];
        run.Context().SetAnalysisKind(kind);
    }

    // Reads the analysis commands of a text as the set-up of the current analysis does: the limits
    // are cleared, every statement outside .SUBCKT blocks is dispatched, then the plot statements
    // are applied.
    int ReadText(const std::string& text)
    {
        CG2DDoc& document = docs[run.AnalysisKindNow()];
        ResetForSpiceText(document);
        document.doPssOption = false;
        run.ResetPlotStatements();
        CTextFile source;
        source.memText = text.c_str();
        source.memLength = static_cast<int>(text.size());
        source.mode = kStreamRead;
        char* line = nullptr;
        int depth = 0;
        int result = kStatusOk;
        bool title = true;
        while (ReadSpiceLine(&source, &line, 0, nullptr) == kStatusOk) {
            if (title) {
                title = false;
                continue;
            }
            if (IsSubcktLine(line))
                ++depth;
            else if (IsEndsLine(line))
                --depth;
            else if (depth == 0 && line[0] == '.') {
                const int status = run.ProcessSpiceLine(line);
                if (result == kStatusOk)
                    result = status;
            }
        }
        str_free(&line);
        source.memText = nullptr;
        const int plots = run.ApplyPlotStatements();
        return result != kStatusOk ? result : plots;
    }

    // The message lines of the boxes shown (the statement lines that follow are left out).
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& box : env.presenter.boxes)
            texts.push_back(box.text.substr(0, box.text.find('\n')));
        env.presenter.boxes.clear();
        return texts;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    static int CountStarting(const std::string& text, const std::string& prefix)
    {
        int count = 0;
        for (const std::string& line : Lines(text))
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    MessageEnvironment env;
    CG2DDoc docs[3];
    CThread run;
    static AnalysisCommandsTest* current;
};

AnalysisCommandsTest* AnalysisCommandsTest::current = nullptr;

// What a round trip must keep of an analysis document's limits.
struct LimitsSnapshot {
    explicit LimitsSnapshot(const CG2DDoc& document)
        : limits(document.limits), rows(document.plotRows),
          steps(document.stepEntries.begin(), document.stepEntries.end()),
          acSweepMethod(document.acSweepMethod), dcSweepMethod1(document.dcSweepMethod[0]),
          dcSweepMethod2(document.dcSweepMethod[1])
    {
    }
    CLimitsRecord limits;
    std::vector<CLimitRow> rows;
    std::vector<CStepParam> steps;
    int acSweepMethod;
    int dcSweepMethod1;
    int dcSweepMethod2;
};

// ---- reading ----

TEST_F(AnalysisCommandsTest, TranFillsTimeRangePointsAndMaxStep)
{
    struct Case {
        const char* statement;
        const char* range;
        const char* maxStep;
        const char* points;
        int uic;
    };
    const Case cases[] = {
        {".TRAN 1N 1U", "1U", "", "1001", 0},
        {".TRAN 1N 1U 0 UIC", "1U,0", "", "1001", 1},
        {".TRAN 1N 1U 0 2N", "1U,0", "2N", "1001", 0},
        {".TRAN 1N 1U 0 2N UIC", "1U,0", "2N", "1001", 1},
        {".TRAN 1U", "1U", "", "7", 0},   // one value: only the time range; the points stay
        {".TRAN 0 1U", "1U", "", "7", 0},  // no print step: the points stay
    };
    for (const Case& c : cases) {
        CG2DDoc& tran = docs[kAnalysisTransient];
        ResetForSpiceText(tran);
        tran.operPointOnlyOption = true;
        tran.limits.SetText(kTranPoints, "7");
        run.uicFlag = 0;
        run.tranMark = 0;
        ASSERT_EQ(run.DotTran(c.statement), kStatusOk) << c.statement;
        EXPECT_EQ(run.tranMark, 1) << c.statement;
        EXPECT_EQ(tran.limits.Text(kTranTimeRange), c.range) << c.statement;
        EXPECT_EQ(tran.limits.Text(kTranMaxStep), c.maxStep) << c.statement;
        EXPECT_EQ(tran.limits.Text(kTranPoints), c.points) << c.statement;
        EXPECT_EQ(run.uicFlag, c.uic) << c.statement;
        // UIC starts from the initial conditions: no operating point first.
        EXPECT_EQ(tran.operPointOption, !c.uic) << c.statement;
        EXPECT_EQ(tran.operPointOnlyOption, !c.uic) << c.statement;
    }
}

TEST_F(AnalysisCommandsTest, AcFillsSweepMethodRangeAndPoints)
{
    struct Case {
        const char* statement;
        int method;
        const char* range;
        const char* points;
    };
    const Case cases[] = {
        {".AC DEC 10 1 1MEG", kSweepLog, "1MEG,1", "61"},
        {".AC LIN 100 1K 10K", kSweepLinear, "10K,1K", "100"},   // LIN: the number of points
        {".AC 10 1 1MEG", kSweepLog, "1MEG,1", "11"},
        {".AC OCT 10 1K 8K", kSweepLog, "8K,1K", "31"},
        {".AC DEC 10 0 1MEG", kSweepLog, "1MEG,0", "unchanged"},   // no ratio: points left alone
    };
    for (const Case& c : cases) {
        CG2DDoc& ac = docs[kAnalysisAc];
        ac.limits.SetText(kAcPoints, "unchanged");
        ac.acSweepMethod = 0;
        ASSERT_EQ(run.DotAc(c.statement), kStatusOk) << c.statement;
        EXPECT_EQ(ac.acSweepMethod, c.method) << c.statement;
        EXPECT_EQ(ac.limits.Text(kAcFrequencyRange), c.range) << c.statement;
        EXPECT_EQ(ac.limits.Text(kAcPoints), c.points) << c.statement;
    }
}

TEST_F(AnalysisCommandsTest, NoiseTakesOutputNodesAndInputSource)
{
    CG2DDoc& ac = docs[kAnalysisAc];
    ASSERT_EQ(run.DotNoise(".NOISE V(OUT,REF) VIN 10"), kStatusOk);
    EXPECT_EQ(ac.limits.Text(kAcNoiseOutput), "OUT,REF");
    EXPECT_EQ(ac.limits.Text(kAcNoiseInput), "VIN");
    ASSERT_EQ(run.DotNoise(".NOISE V([5]) I(VIN2) 10"), kStatusOk);
    EXPECT_EQ(ac.limits.Text(kAcNoiseOutput), "5");
    EXPECT_EQ(ac.limits.Text(kAcNoiseInput), "VIN2");
    // Only a voltage output is understood.
    ASSERT_EQ(run.DotNoise(".NOISE I(R1) VIN"), kStatusOk);
    EXPECT_EQ(ac.limits.Text(kAcNoiseOutput), "5");
}

TEST_F(AnalysisCommandsTest, DcReadsOneOrTwoSweeps)
{
    struct Case {
        const char* statement;
        const char* name1;
        const char* range1;
        int method1;
        const char* points;
        const char* name2;
        const char* range2;
        int method2;
    };
    const Case cases[] = {
        {".DC V1 0 5 0.1", "V1", "5,0,0.1", kSweepLinear, "50", "", "", kSweepNone},
        {".DC LIN V1 0 5 1 V2 0 1 0.5", "V1", "5,0,1", kSweepLinear, "5", "V2", "1,0,0.5", kSweepLinear},
        {".DC DEC V1 1 100 10", "V1", "100,1,1.258925411794167", kSweepLog, "9.9", "", "", kSweepNone},
        {".DC V1 LIST 1 2 5", "V1", "1,2,5", kSweepList, "", "", "", kSweepNone},
        {".DC V1 0 5 1 V2 LIST 1 , 3", "V1", "5,0,1", kSweepLinear, "5", "V2", "1,3", kSweepList},
        {".DC NPN Q1(BF) 50 150 50", "NPN Q1(BF)", "150,50,50", kSweepLinear, "2", "", "", kSweepNone},
        {".DC PARAM X 0 1 0.25", "PARAM X", "1,0,0.25", kSweepLinear, "4", "", "", kSweepNone},
    };
    for (const Case& c : cases) {
        CG2DDoc& dc = docs[kAnalysisDc];
        ResetForSpiceText(dc);
        ASSERT_EQ(run.DotDc(c.statement), kStatusOk) << c.statement;
        EXPECT_EQ(dc.limits.Text(kDcName1), c.name1) << c.statement;
        EXPECT_EQ(dc.limits.Text(kDcRange1), c.range1) << c.statement;
        EXPECT_EQ(dc.dcSweepMethod[0], c.method1) << c.statement;
        EXPECT_EQ(dc.limits.Text(kDcPoints), c.points) << c.statement;
        EXPECT_EQ(dc.limits.Text(kDcName2), c.name2) << c.statement;
        EXPECT_EQ(dc.limits.Text(kDcRange2), c.range2) << c.statement;
        EXPECT_EQ(dc.dcSweepMethod[1], c.method2) << c.statement;
    }
    EXPECT_EQ(docs[kAnalysisDc].dcVariableKind[0], 0);
    ASSERT_EQ(run.DotDc(".DC NPN Q1(BF) 50 150 50"), kStatusOk);
    EXPECT_EQ(docs[kAnalysisDc].dcVariableKind[0], kDcVariableModelParam);
}

TEST_F(AnalysisCommandsTest, TempListGoesToEveryAnalysisEvenWhileCommandsAreIgnored)
{
    run.analysisCommandsIgnored = 1;
    ASSERT_EQ(run.DotTemp(".TEMP 27 50 , 75"), kStatusOk);
    EXPECT_EQ(docs[kAnalysisTransient].limits.Text(kTranTemperature), "27,50,75");
    EXPECT_EQ(docs[kAnalysisAc].limits.Text(kAcTemperature), "27,50,75");
    EXPECT_EQ(docs[kAnalysisDc].limits.Text(kDcTemperature), "27,50,75");
    for (const CG2DDoc& document : docs) {
        EXPECT_EQ(document.temperatureFromTemp, 1);
        EXPECT_EQ(document.temperatureMethod, 1);   // three values: a list the analyses step over
    }
}

TEST_F(AnalysisCommandsTest, StepFormsFillAFreeEntry)
{
    struct Case {
        const char* statement;
        const char* name;
        const char* parameter;
        const char* from;
        const char* to;
        const char* step;
        uint32_t flags;
    };
    const Case cases[] = {
        {".STEP R1 1K 10K 1K", "R1", "Value", "1K", "10K", "1K", 0x1A},
        {".STEP R1 1K 10K 1K ;$OXE RESISTANCE", "R1", "RESISTANCE", "1K", "10K", "1K", 0x1A},
        {".STEP PARAM X LIST 1 2  3", "X", "", "1,2, 3", "", "", 0x70},
        {".STEP DEC PARAM X 1 100 10", "X", "", "1", "100", "1.258925411794167", 0x31},
        {".STEP OCT PARAM X 1 8 1", "X", "", "1", "8", "2", 0x31},
        {".STEP LIN NPN Q1(BF) 50 150 50", "NPN Q1", "BF", "50", "150", "50", 0x16},
        {".STEP TEMP 0 100 25", "TEMP", "", "0", "100", "25", 0x12},
        // A part's attribute in parentheses; a model named without its parameter; a point count
        // that is not positive stays for the run to refuse.
        {".STEP C1(IC) LIST 1 2", "C1", "IC", "1,2", "", "", 0x58},
        {".STEP RES RMOD LIST 1 2", "RES RMOD", "", "1,2", "", "", 0x54},
        {".STEP DEC R1 1 100 -2", "R1", "Value", "1", "100", "-2", 0x19},
    };
    for (const Case& c : cases) {
        CG2DDoc& document = docs[kAnalysisTransient];
        ResetForSpiceText(document);
        ASSERT_EQ(run.DotStep(c.statement), kStatusOk) << c.statement;
        const CStepParam& entry = document.stepEntries[0];
        EXPECT_EQ(entry.name, c.name) << c.statement;
        EXPECT_EQ(entry.parameter, c.parameter) << c.statement;
        EXPECT_EQ(entry.from, c.from) << c.statement;
        EXPECT_EQ(entry.to, c.to) << c.statement;
        EXPECT_EQ(entry.step, c.step) << c.statement;
        EXPECT_EQ(entry.flags, c.flags) << c.statement;
        EXPECT_FALSE(document.stepEntries[1].InUse()) << c.statement;
    }
}

TEST_F(AnalysisCommandsTest, AFiftyFirstStepIsDroppedSilently)
{
    for (int index = 0; index < kStepEntryCount; ++index)
        ASSERT_EQ(run.DotStep(".STEP R1 1 2 1"), kStatusOk);
    EXPECT_EQ(run.DotStep(".STEP R2 1 2 1"), kStatusOk);
    for (const CStepParam& entry : docs[kAnalysisTransient].stepEntries)
        EXPECT_EQ(entry.name, "R1");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisCommandsTest, PssReadsItsThreeTextsAndReportsBadItems)
{
    CG2DDoc& tran = docs[kAnalysisTransient];
    ASSERT_EQ(run.DotPss(".PSS N=4 I=100 E=1M"), kStatusOk);
    EXPECT_TRUE(tran.doPssOption);
    EXPECT_EQ(tran.pssTexts[0], "4");
    EXPECT_EQ(tran.pssTexts[1], "100");
    EXPECT_EQ(tran.pssTexts[2], "1M");
    EXPECT_TRUE(Messages().empty());

    EXPECT_EQ(run.DotPss(".PSS X=1"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Extra text 'X' found.\nText:\t.PSS X=1");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Extra text 'X' found."});
    EXPECT_EQ(run.DotPss(".PSS N 4"), kStatusAlreadyReported);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Expecting '=' to follow 'N'."});
}

TEST_F(AnalysisCommandsTest, WatchSkipsPairsAndReportsBadStatements)
{
    ASSERT_EQ(run.DotWatch(".WATCH TRAN V(1) V(2),V(3) (V(4)) (V(5),1)"), kStatusOk);
    EXPECT_EQ(docs[kAnalysisTransient].watchList, (std::vector<std::string>{"V(1)", "(V(4))"}));
    // Another kind than the current one: nothing.
    ASSERT_EQ(run.DotWatch(".WATCH DC V(9)"), kStatusOk);
    EXPECT_TRUE(docs[kAnalysisDc].watchList.empty());
    EXPECT_TRUE(Messages().empty());

    EXPECT_EQ(run.DotWatch(".WATCH XYZ V(1)"), kStatusAlreadyReported);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Illegal analysis type XYZ."});
}

// What .WATCH is written with reads back as the same expressions: a value token as it is, any other
// expression (operators, a leading bracket, quoted text the scanner would cut, braces of its own) in
// braces, which the reader takes off; a long expression is not cut.
TEST_F(AnalysisCommandsTest, WatchExpressionsAreWrittenSoThatTheyReadBack)
{
    const std::string longSum = [] {
        std::string sum = "V(N0)";
        for (int i = 1; i < 30; ++i)
            sum += "+V(N" + std::to_string(i) + ")";
        return sum;
    }();
    const struct {
        std::vector<std::string> expressions;
        const char* written;
    } cases[] = {
        {{"V(OUT)", "I(R1)"}, ".WATCH TRAN V(OUT) I(R1)"},
        {{"V(B)*2"}, ".WATCH TRAN {V(B)*2}"},
        {{"V(A) - V(B)", "V(C)"}, ".WATCH TRAN {V(A) - V(B)} V(C)"},
        {{"-V(A)", "V(B)"}, ".WATCH TRAN -V(A) V(B)"},
        {{"SQRT(ABS(V(A)))", "MAX(V(A),V(B))"}, ".WATCH TRAN SQRT(ABS(V(A))) MAX(V(A),V(B))"},
        {{"(V(A)+1)/2", "(V(5),1)"}, ".WATCH TRAN {(V(A)+1)/2} {(V(5),1)}"},
        {{"V(A)>0.5 AND V(B)<1"}, ".WATCH TRAN {V(A)>0.5 AND V(B)<1}"},
        {{"V(\"A)\")*2", "V(\"N 1\")"}, ".WATCH TRAN {V(\"A)\")*2} V(\"N 1\")"},
        {{"{V(A)}"}, ".WATCH TRAN {{V(A)}}"},
        {{longSum}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expressions.front());
        const std::string statement = WatchStatement(&run, kAnalysisTransient, c.expressions);
        if (c.written) {
            EXPECT_EQ(statement, c.written);
        }
        docs[kAnalysisTransient].watchList.clear();
        ASSERT_EQ(run.DotWatch(statement.c_str()), kStatusOk) << statement;
        EXPECT_EQ(docs[kAnalysisTransient].watchList, c.expressions) << statement;
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(WatchStatement(&run, kAnalysisTransient, {}), "");
    // A quoted expression of a text reads as the expression.
    docs[kAnalysisTransient].watchList.clear();
    ASSERT_EQ(run.DotWatch(".WATCH TRAN 'V(B)*2' V(C)"), kStatusOk);
    EXPECT_EQ(docs[kAnalysisTransient].watchList, (std::vector<std::string>{"V(B)*2", "V(C)"}));
    // An operator between items that are not braced is still refused, with its character.
    EXPECT_EQ(run.DotWatch(".WATCH TRAN V(B) *2"), kStatusAlreadyReported);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Illegal character in .Watch *."});
}

TEST_F(AnalysisCommandsTest, WcaseListsOutputsUpToTheFunctionWord)
{
    run.analysisCommandsIgnored = 1;   // read all the same
    ASSERT_EQ(run.DotWcase(".WCASE TRAN V(1) V(2) YMAX V(3)"), kStatusOk);
    EXPECT_EQ(docs[kAnalysisTransient].worstCaseOutputs, (std::vector<std::string>{"V(1)", "V(2)"}));
    ASSERT_EQ(run.DotWcase(".WCASE AC V(1)"), kStatusOk);
    EXPECT_TRUE(docs[kAnalysisAc].worstCaseOutputs.empty());
}

TEST_F(AnalysisCommandsTest, McChoosesItsAnalysisAndReadsTheSeed)
{
    ASSERT_EQ(run.DotMc(".MC 10 AC V(1) YMAX SEED = 42"), kStatusOk);
    const CG2DDoc& ac = docs[kAnalysisAc];
    EXPECT_EQ(ac.monteCarloRuns, "10");
    EXPECT_EQ(ac.monteCarloSeed, "42");
    EXPECT_EQ(ac.monteCarloAnalysis, kAnalysisAc);
    EXPECT_TRUE(ac.optionBits & kOptionMonteCarlo);
    ASSERT_EQ(run.DotMc(".MC 5 XYZ V(1)"), kStatusOk);
    for (const CG2DDoc& document : docs)
        EXPECT_EQ(document.monteCarloRuns, document.analysisKind == kAnalysisAc ? "10" : "");
}

TEST_F(AnalysisCommandsTest, IgnoredFlagLeavesTheLimitsAlone)
{
    run.analysisCommandsIgnored = 1;
    const char* statements[] = {".TRAN 1N 1U", ".AC DEC 10 1 1MEG", ".DC V1 0 5 1", ".NOISE V(OUT) VIN 10",
                                ".PSS N=1",    ".MC 10 TRAN",       ".STEP R1 1 2 1", ".WATCH TRAN V(1)",
                                ".PLOT TRAN V(1)", ".PRINT XYZ V(1)", ".WATCH XYZ V(1)"};
    for (const char* statement : statements) {
        std::string line = statement;
        EXPECT_EQ(run.ProcessSpiceLine(line.data()), kStatusOk) << statement;
    }
    EXPECT_EQ(run.ApplyPlotStatements(), kStatusOk);
    EXPECT_EQ(run.tranMark, 0);
    EXPECT_TRUE(run.analysisStatements.empty());
    for (const CG2DDoc& document : docs) {
        for (const std::string& field : document.limits)
            EXPECT_EQ(field, "");
        EXPECT_TRUE(document.plotRows.empty());
        EXPECT_TRUE(document.watchList.empty());
        EXPECT_FALSE(document.stepEntries[0].InUse());
        EXPECT_EQ(document.optionBits & kOptionMonteCarlo, 0u);
        EXPECT_EQ(document.optionBits & 3, 1u);   // the default distribution, Gauss
        EXPECT_FALSE(document.doPssOption);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisCommandsTest, PlotAndPrintRowsAreGroupedRangedAndMerged)
{
    ASSERT_EQ(ReadText("* rows\n"
                       ".PLOT TRAN V(1) V(2) 0 5\n"
                       ".PLOT TRAN V(3)\n"
                       ".PRINT TRAN V(1)\n"
                       ".PLOT AC VDB(1)\n"),
              kStatusOk);
    const std::vector<CLimitRow>& rows = docs[kAnalysisTransient].plotRows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].yExpression, "V(1)");
    EXPECT_EQ(rows[0].plotGroup, "1");
    EXPECT_EQ(rows[0].yRange, "5,0");
    EXPECT_EQ(rows[0].flags, kRowDisplayA | kRowDisplayB | kRowPrintOnly);   // the .PRINT row merged in
    EXPECT_EQ(rows[1].yExpression, "V(2)");
    EXPECT_EQ(rows[1].plotGroup, "1");
    EXPECT_EQ(rows[1].yRange, "5,0");
    EXPECT_EQ(rows[2].yExpression, "V(3)");
    EXPECT_EQ(rows[2].plotGroup, "2");
    EXPECT_EQ(rows[2].yRange, "");
    EXPECT_TRUE(docs[kAnalysisAc].plotRows.empty());
}

// A difference written without blanks is one row of a .PLOT as of a .PRINT; the range after it
// still ranges it.
TEST_F(AnalysisCommandsTest, JoinedDifferencesAreOnePlotRow)
{
    ASSERT_EQ(ReadText("* rows\n.PLOT TRAN V(1)-V(1)@2 V(2) -1 1\n.PRINT TRAN V(3)+V(4)@@1\n"),
              kStatusOk);
    const std::vector<CLimitRow>& rows = docs[kAnalysisTransient].plotRows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].yExpression, "V(1)-V(1)@2");
    EXPECT_EQ(rows[0].yRange, "1,-1");
    EXPECT_EQ(rows[1].yExpression, "V(2)");
    EXPECT_EQ(rows[1].yRange, "1,-1");
    EXPECT_EQ(rows[2].yExpression, "V(3)+V(4)@@1");
    EXPECT_EQ(rows[2].flags & kRowPrintOnly, kRowPrintOnly);
}

// The suffix functions of a SPICE text (VM, VP, VDB, IR ...) are rewritten into the program's
// functions in the statement's tokens, which makes the statement longer: every item after them is
// still read.
TEST_F(AnalysisCommandsTest, PrintItemsAfterSuffixFunctionsAreAllRead)
{
    SetKind(kAnalysisAc);
    ASSERT_EQ(ReadText("* rows\n.AC DEC 10 1 1MEG\n.PRINT AC VM(1) VP(1) VDB(1) IR(R1) V(2)\n"), kStatusOk);
    std::vector<std::string> printed;
    for (const CLimitRow& row : docs[kAnalysisAc].plotRows)
        if (row.flags & kRowPrintOnly)
            printed.push_back(row.yExpression);
    EXPECT_EQ(printed, (std::vector<std::string>{"MAG(V(1))", "PH(V(1))", "DB(V(1))", "RE(I(R1))", "V(2)"}));
}

TEST_F(AnalysisCommandsTest, PrintRowsAloneAreNotPlottedBesidePlotRows)
{
    ASSERT_EQ(ReadText("* rows\n.PRINT TRAN V(7)\n.PLOT TRAN V(1) 0,2\n"), kStatusOk);
    const std::vector<CLimitRow>& rows = docs[kAnalysisTransient].plotRows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].plotGroup, "");
    EXPECT_EQ(rows[0].flags & kRowPrintOnly, kRowPrintOnly);
    EXPECT_EQ(rows[1].plotGroup, "1");
    EXPECT_EQ(rows[1].yRange, "2,0");
}

TEST_F(AnalysisCommandsTest, AnAcTextWithoutPlotsGetsThreeDefaultRows)
{
    SetKind(kAnalysisAc);
    ASSERT_EQ(ReadText("* no rows\n.AC DEC 10 1 1MEG\n"), kStatusOk);
    const std::vector<CLimitRow>& rows = docs[kAnalysisAc].plotRows;
    ASSERT_EQ(rows.size(), 3u);
    for (const CLimitRow& row : rows) {
        EXPECT_EQ(row.plotGroup, "1");
        EXPECT_EQ(row.flags, kRowDisplayB);
        EXPECT_EQ(row.yExpression, "");
    }
}

TEST_F(AnalysisCommandsTest, BadPlotStatementsAreReportedAndTheOthersStillApplied)
{
    EXPECT_EQ(ReadText("* bad\n.PLOT XYZ V(1)\n.PRINT DISTO V(2)\n.PLOT TRAN V(3)\n"), kStatusAlreadyReported);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Illegal analysis type XYZ.",
                                                    "Can't use DISTO in print/plot statement."}));
    ASSERT_EQ(docs[kAnalysisTransient].plotRows.size(), 1u);
    EXPECT_EQ(docs[kAnalysisTransient].plotRows[0].yExpression, "V(3)");
}

// ---- writers ----

TEST_F(AnalysisCommandsTest, TempWriterGivesTheValuesOfTheRangeAndAlwaysEnds)
{
    struct Case {
        int fromTemp;
        const char* text;
        int dialect;
        const char* written;
    };
    const Case cases[] = {
        {1, "27,50,75", kDialectPSpice, ".TEMP 27 50 75"},
        {0, "27", kDialectPSpice, ".TEMP 27"},
        {0, "27.0", kDialectSpice2G, ".TEMP 27"},
        {0, "27,50", kDialectPSpice, ".TEMP 50 27"},
        {0, "100,0,30", kDialectPSpice, ".TEMP 0 30 60 90 100"},
        {0, "90,0,30", kDialectPSpice, ".TEMP 0 30 60 90"},
        {0, "0,100,10", kDialectPSpice, ".TEMP 0 10 20 30 40 50 60 70 80 90 100"},
        {0, "50,0,0", kDialectPSpice, ".TEMP 0"},      // a step of 0: the one value, and done
        {0, "100,0,-50", kDialectPSpice, ".TEMP 0 50 100"},
        {0, "BAD(", kDialectPSpice, ".TEMP 27"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run.WriteTempCommand(c.fromTemp, c.text, c.dialect), c.written) << c.text;
}

TEST_F(AnalysisCommandsTest, AnalysisStatementWritersFollowTheLimits)
{
    CG2DDoc& tran = docs[kAnalysisTransient];
    tran.limits.SetText(kTranTimeRange, "1U");
    tran.limits.SetText(kTranPoints, "1001");
    tran.limits.SetText(kTranMaxStep, "2N");
    tran.operPointOption = false;
    EXPECT_EQ(WriteTranCommand(tran, &run), ".TRAN 1e-09 1U 0 2N UIC");
    tran.limits.SetText(kTranPoints, "5");
    tran.operPointOption = true;
    EXPECT_EQ(WriteTranCommand(tran, &run), ".TRAN 1e-07 1U 0 2N");

    CG2DDoc& ac = docs[kAnalysisAc];
    ac.limits.SetText(kAcFrequencyRange, "1MEG,1");
    ac.limits.SetText(kAcPoints, "61");
    ac.acSweepMethod = kSweepLog;
    EXPECT_EQ(WriteAcCommand(ac), ".AC DEC 10 1 1MEG");
    ac.acSweepMethod = kSweepLinear;
    EXPECT_EQ(WriteAcCommand(ac), ".AC LIN 61 1 1MEG");
    ac.limits.SetText(kAcFrequencyRange, "1MEG");
    EXPECT_EQ(WriteAcCommand(ac), ".AC LIN 11 0 1MEG");

    CG2DDoc& dc = docs[kAnalysisDc];
    dc.limits.SetText(kDcName1, "V1");
    dc.limits.SetText(kDcRange1, "1,2,5");
    dc.dcSweepMethod[0] = kSweepList;
    EXPECT_EQ(WriteDcCommand(dc, &run, kDialectPSpice), ".DC V1 LIST 1 2 5");
    EXPECT_EQ(WriteDcCommand(dc, &run, kDialectSpice3), ".DC V1 1 5 0.08");
    dc.limits.SetText(kDcRange1, "100,1,1.258925411794167");
    dc.dcSweepMethod[0] = kSweepLog;
    EXPECT_EQ(WriteDcCommand(dc, &run, kDialectPSpice), ".DC DEC V1 1 100 10");
    dc.limits.SetText(kDcRange1, "5,0");
    dc.dcSweepMethod[0] = kSweepLinear;
    dc.limits.SetText(kDcName2, "V2");
    dc.limits.SetText(kDcRange2, "1,0,0.5");
    dc.dcSweepMethod[1] = kSweepLinear;
    EXPECT_EQ(WriteDcCommand(dc, &run, kDialectPSpice), ".DC LIN V1 0 5 0.1 LIN V2 0 1 0.5");
    EXPECT_EQ(WriteDcCommand(dc, &run, kDialectSpice3), ".DC V1 0 5 0.1 V2 0 1 0.5");
}

TEST_F(AnalysisCommandsTest, PlotWriterRangesAndContinuationLines)
{
    CG2DDoc& tran = docs[kAnalysisTransient];
    tran.SetRowCount(3);
    const char* names[] = {"V(1)", "V(2)+V(3)", "V(4)"};
    const char* ranges[] = {"", "Auto", "5"};
    for (int index = 0; index < 3; ++index) {
        CLimitRow& row = tran.plotRows[static_cast<size_t>(index)];
        row.yExpression = names[index];
        row.SetPlotGroup(1);
        row.yRange = ranges[index];
    }
    int continuations = 0;
    EXPECT_EQ(run.WritePlotCommand(0, kDialectPSpice, 0, &continuations, 1), ".PLOT TRAN V(1) (V(2)+V(3)) V(4) 0,5");
    EXPECT_EQ(run.WritePlotCommand(0, kDialectPSpice, 0, &continuations, 2), std::nullopt);
    EXPECT_EQ(run.WritePlotCommand(0, kDialectPSpice, 1, &continuations, 1), std::nullopt);
    tran.plotRows[2].yRange = "Auto";
    run.statementLineWidth = 20;
    EXPECT_EQ(run.WritePlotCommand(0, kDialectPSpice, 0, &continuations, 1),
              ".PLOT TRAN V(1)\n+ (V(2)+V(3)) V(4)");
    EXPECT_EQ(continuations, 1);
}

TEST_F(AnalysisCommandsTest, StepWriterNamesTheKindOfItsAnalysis)
{
    CG2DDoc& tran = docs[kAnalysisTransient];
    ASSERT_EQ(run.DotStep(".STEP R1 1K 10K 1K"), kStatusOk);
    ASSERT_EQ(run.DotStep(".STEP DEC PARAM X 1 100 10"), kStatusOk);
    ASSERT_EQ(run.DotStep(".STEP NPN Q1(BF) LIST 50 (2 * 50)"), kStatusOk);
    EXPECT_EQ(run.WriteStepCommand(0, 0), ".STEP LIN R1 1K 10K 1000 ;$OXE Value;Transient Analysis");
    EXPECT_EQ(run.WriteStepCommand(1, 0), ".STEP DEC PARAM X 1 100 10;Transient Analysis");
    // A value with blanks is parenthesised once, so that reading and writing it again keeps it.
    EXPECT_EQ(run.WriteStepCommand(2, 0), ".STEP NPN Q1(BF) LIST 50 (2 * 50);Transient Analysis");
    EXPECT_EQ(run.WriteStepCommand(3, 0), "");
    EXPECT_EQ(tran.stepEntries[2].from, "50,(2 * 50)");
}

// ---- round trips ----

constexpr char kTransientText[] =
    "* amplifier\r\n"
    "R1 1 2 1K\r\n"
    ".AC DEC 10 1 1MEG\r\n"
    ".TRAN 1E-09 1U 0\r\n"
    "* the outputs\r\n"
    ".PLOT TRAN V(1) V(2)\r\n"
    "+ 0 5\r\n"
    ".PRINT TRAN V(1)\r\n"
    ".SUBCKT AMP 1 2\r\n"
    ".TRAN 1N 5U\r\n"
    ".ENDS\r\n"
    ".PLOT TRAN V(3)\r\n"
    ".TEMP 27 50\r\n"
    ".STEP R1 1K 10K 1K ;$OXE VALUE\r\n"
    ".END\r\n";

TEST_F(AnalysisCommandsTest, TransientLimitsWrittenBackReadTheSameAndLeaveOtherLinesAlone)
{
    ASSERT_EQ(ReadText(kTransientText), kStatusOk);
    const LimitsSnapshot before(docs[kAnalysisTransient]);
    ASSERT_EQ(before.rows.size(), 3u);

    std::string text = kTransientText;
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{
                               "* amplifier",
                               "R1 1 2 1K",
                               ".AC DEC 10 1 1MEG",
                               ".TRAN 1e-09 1U 0",
                               ".TEMP 27 50",
                               ".STEP LIN R1 1K 10K 1000 ;$OXE VALUE;Transient Analysis",
                               ".PLOT TRAN V(1) V(2) 0,5",
                               ".PLOT TRAN V(3)",
                               ".PRINT TRAN V(1)",
                               "* the outputs",
                               ".SUBCKT AMP 1 2",
                               ".TRAN 1N 5U",
                               ".ENDS",
                               ".END",
                           }));

    ASSERT_EQ(ReadText(text), kStatusOk);
    const CG2DDoc& after = docs[kAnalysisTransient];
    for (int field = 0; field < kLimitFieldMax; ++field)
        EXPECT_EQ(after.limits.Text(field), before.limits.Text(field)) << field;
    ASSERT_EQ(after.plotRows.size(), before.rows.size());
    for (size_t index = 0; index < after.plotRows.size(); ++index) {
        EXPECT_EQ(after.plotRows[index].yExpression, before.rows[index].yExpression) << index;
        EXPECT_EQ(after.plotRows[index].plotGroup, before.rows[index].plotGroup) << index;
        EXPECT_EQ(after.plotRows[index].yRange, before.rows[index].yRange) << index;
        EXPECT_EQ(after.plotRows[index].flags, before.rows[index].flags) << index;
    }
    const CStepParam& step = after.stepEntries[0];
    EXPECT_EQ(step.name, "R1");
    EXPECT_EQ(step.parameter, "VALUE");
    EXPECT_EQ(EvalValue(step.step.c_str(), &run), 1000.0);
    EXPECT_EQ(step.flags, before.steps[0].flags);
    EXPECT_FALSE(after.stepEntries[1].InUse());
    EXPECT_EQ(after.temperatureFromTemp, 1);

    // Written again from the same limits, the text does not change.
    std::string again = text;
    ASSERT_EQ(run.RewriteAnalysisCommands(again), kStatusOk);
    EXPECT_EQ(again, text);
}

TEST_F(AnalysisCommandsTest, EveryOldCommandIsReplacedHoweverManyLinesTheyTake)
{
    std::string text = "* many outputs\r\n.TRAN 1N 1U 0\r\nR1 1 0 1\r\n.TRAN 2N 2U 0\r\n";
    for (int node = 1; node <= 250; ++node)
        text += ".PRINT TRAN V(" + std::to_string(node) + ")\r\n";
    text += ".STEP R1 1 2 1\r\n.STEP R1 1 2 1\r\n.TEMP 30\r\n.TEMP 40\r\n";
    ASSERT_EQ(ReadText(text), kStatusOk);
    ASSERT_EQ(docs[kAnalysisTransient].plotRows.size(), 250u);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(CountStarting(text, ".TRAN"), 1);
    EXPECT_EQ(CountStarting(text, ".PRINT"), 1);
    EXPECT_EQ(CountStarting(text, ".STEP"), 2);   // two entries, each once
    EXPECT_EQ(CountStarting(text, ".TEMP"), 1);
    EXPECT_EQ(CountStarting(text, "R1 1 0 1"), 1);
    // The new statements stand where the last .TRAN stood, after the element line.
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "R1 1 0 1");
    EXPECT_EQ(lines[2], ".TRAN 2e-09 2U 0");
    // The rows come back from the continued .PRINT.
    ASSERT_EQ(ReadText(text), kStatusOk);
    EXPECT_EQ(docs[kAnalysisTransient].plotRows.size(), 250u);
}

TEST_F(AnalysisCommandsTest, AcAndDcLimitsRoundTrip)
{
    struct Case {
        int kind;
        const char* text;
        const char* statements;
    };
    const Case cases[] = {
        {kAnalysisAc,
         "* ac\r\n.TEMP 27\r\n.AC DEC 10 1 1MEG\r\n.NOISE V(OUT,REF) VIN 10\r\n.PLOT AC VDB(OUT)\r\n.END\r\n",
         ".AC DEC 10 1 1MEG|.NOISE V(OUT,REF) VIN 10|.TEMP 27|.PLOT AC DB(V(OUT))|.END"},
        {kAnalysisDc, "* dc\r\n.DC LIN V1 0 5 1 V2 LIST 1 2\r\n.TEMP 27\r\n.PRINT DC V(1)\r\n.END\r\n",
         // Without a .PLOT every row is plotted, so the row is written as plotted too.
         ".DC LIN V1 0 5 1 V2 LIST 1 2|.TEMP 27|.PLOT DC V(1)|.PRINT DC V(1)|.END"},
    };
    for (const Case& c : cases) {
        SetKind(c.kind);
        ASSERT_EQ(ReadText(c.text), kStatusOk) << c.text;
        const LimitsSnapshot before(docs[c.kind]);
        std::string text = c.text;
        ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
        std::string joined;
        for (const std::string& line : Lines(text))
            if (line[0] == '.')
                joined += (joined.empty() ? "" : "|") + line;
        EXPECT_EQ(joined, c.statements) << text;
        ASSERT_EQ(ReadText(text), kStatusOk) << text;
        for (int field = 0; field < kLimitFieldMax; ++field)
            EXPECT_EQ(docs[c.kind].limits.Text(field), before.limits.Text(field)) << field << " " << text;
        EXPECT_EQ(docs[c.kind].dcSweepMethod[0], before.dcSweepMethod1);
        EXPECT_EQ(docs[c.kind].dcSweepMethod[1], before.dcSweepMethod2);
        EXPECT_EQ(docs[c.kind].acSweepMethod, before.acSweepMethod);
    }
}

TEST_F(AnalysisCommandsTest, OwnDialectStepsStandInAnAnalysisBlock)
{
    run.spiceDialect = kDialectOndxSpice;
    std::string text = "* own\r\n.TRAN 1E-09 1U 0\r\n.STEP PARAM X 1 3 1\r\n.END\r\n";
    ASSERT_EQ(ReadText(text), kStatusOk);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"* own", ".TRAN 1e-09 1U 0", ".TEMP 27",
                                                     ".if analysis=_TRANSIENT",
                                                     ".STEP LIN PARAM X 1 3 1;Transient Analysis", ".endif",
                                                     ".END"}));
}

} // namespace

namespace {

// A text page that records what was written into it.
class RecordingPage : public CAnalysisTextPage {
public:
    explicit RecordingPage(std::string initial) : text(std::move(initial)) {}
    std::string GetText() const override { return text; }
    void ReplaceText(const std::string& replacement, const char* undoLabel) override
    {
        text = replacement;
        undoLabels.push_back(undoLabel);
    }
    std::string text;
    std::vector<std::string> undoLabels;
};

TEST_F(AnalysisCommandsTest, StepsFromAConditionalBlockAreWrittenBackThere)
{
    std::string text = "* blocks\r\n.TRAN 1E-09 1U 0\r\n.IF 1\r\n.STEP PARAM X 1 3 1\r\n.ENDIF\r\n.END\r\n";
    CStepParam& entry = docs[kAnalysisTransient].stepEntries[0];
    entry.name = "X";
    entry.from = "1";
    entry.to = "5";
    entry.step = "2";
    entry.flags = kStepInUse | kStepLinear | kStepSymbolic;
    docs[kAnalysisTransient].limits.SetText(kTranTimeRange, "1U,0");
    docs[kAnalysisTransient].limits.SetText(kTranTemperature, "27");
    docs[kAnalysisTransient].operPointOption = true;
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"* blocks", ".TRAN 2e-08 1U 0", ".TEMP 27", ".IF 1",
                                                     ".STEP LIN PARAM X 1 5 2;Transient Analysis", ".ENDIF",
                                                     ".END"}));
}

TEST_F(AnalysisCommandsTest, WritingThePageIsOneUndoableChangeAndNoneDuringABatchRun)
{
    RecordingPage page("* page\r\n.TRAN 1N 1U 0\r\n.END\r\n");
    ASSERT_EQ(ReadText(page.text), kStatusOk);
    EXPECT_EQ(run.WriteAnalysisCommands(), kStatusOk);   // no page installed: nothing to write
    run.analysisTextPage = &page;

    CScriptRunContext script;
    run.Context().script = &script;
    EXPECT_EQ(run.WriteAnalysisCommands(), kStatusOk);
    run.Context().script = nullptr;
    EXPECT_TRUE(page.undoLabels.empty());

    EXPECT_EQ(run.WriteAnalysisCommands(), kStatusOk);
    EXPECT_EQ(page.undoLabels, std::vector<std::string>{"Analysis limits change"});
    EXPECT_EQ(page.text, "* page\r\n.TRAN 1e-09 1U 0\r\n.TEMP 27\r\n.END\r\n");
    run.analysisTextPage = nullptr;
}

} // namespace

namespace {

TEST_F(AnalysisCommandsTest, OwnDialectTextWrittenTwiceKeepsOneAnalysisBlock)
{
    run.spiceDialect = kDialectOndxSpice;
    std::string text = "* own\r\n.TRAN 1E-09 1U 0\r\n.STEP PARAM X 1 3 1\r\n"
                       ".if analysis=_AC\r\n.STEP PARAM Y 1 2 1\r\n.endif\r\n.END\r\n";
    ASSERT_EQ(ReadText(text), kStatusOk);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    const std::string once = text;
    // The block of another analysis stays as the user wrote it.
    EXPECT_NE(once.find(".if analysis=_AC\r\n.STEP PARAM Y 1 2 1\r\n.endif\r\n"), std::string::npos);
    EXPECT_EQ(CountStarting(once, ".if analysis=_TRANSIENT"), 1);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(text, once);
    EXPECT_TRUE(Messages().empty());
}

} // namespace

namespace {

TEST_F(AnalysisCommandsTest, NoiseWriterNamesTheNodesOfTheRun)
{
    run.nameTables.nodeTable = {{"OUT", 0, 1}, {"5", 0, 1}};
    run.nameTables.analogNodes = {0, 1};
    CG2DDoc& ac = docs[kAnalysisAc];
    ac.limits.SetText(kAcNoiseInput, "VIN");
    struct Case {
        const char* output;
        int dialect;
        const char* written;
    };
    const Case cases[] = {
        {"out,5", kDialectPSpice, ".NOISE V([OUT],5) VIN 10"},   // a name in brackets, a number not
        {"OUT", kDialectSpice3, ".NOISE V(OUT) VIN 10"},
        {"OUT,0", kDialectOndxSpice, ".NOISE V([OUT],0) VIN 10"},
        {"GONE,5", kDialectPSpice, ".NOISE V(GONE,5) VIN 10"},   // not a node of the run: as written
    };
    for (const Case& c : cases) {
        ac.limits.SetText(kAcNoiseOutput, c.output);
        EXPECT_EQ(run.WriteNoiseCommand(c.dialect), c.written) << c.output;
    }
}

// The "Report When" condition of a text's Monte Carlo follows the .MC statement's ";$OXE" marker:
// read into the analysis, written back after it, and a statement without it leaves none.
TEST_F(AnalysisCommandsTest, McCarriesItsConditionAfterTheKeptCommentMarker)
{
    const std::string original = "* mc\r\n.MC 10 TRAN V(1) YMAX SEED=5 ;$OXE ABS(V(OUT)-0.5)>3M\r\n"
                                 ".TRAN 1E-09 1U 0\r\n.END\r\n";
    ASSERT_EQ(ReadText(original), kStatusOk);
    CG2DDoc& tran = docs[kAnalysisTransient];
    EXPECT_EQ(tran.monteCarloReportWhen, "ABS(V(OUT)-0.5)>3M");
    EXPECT_EQ(tran.monteCarloSeed, "5");
    EXPECT_EQ(tran.monteCarloRuns, "10");
    std::string text = original;
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"* mc", ".TRAN 1e-09 1U 0",
                                                     ".MC 10 TRAN V(1) YMAX SEED=5 ;$OXE ABS(V(OUT)-0.5)>3M", ".TEMP 27",
                                                     ".END"}));
    tran.monteCarloReportWhen.clear();
    ASSERT_EQ(ReadText(text), kStatusOk);
    EXPECT_EQ(tran.monteCarloReportWhen, "ABS(V(OUT)-0.5)>3M");
    // Read again without the marker, the text gives no condition.
    ASSERT_EQ(ReadText("* mc\r\n.MC 10 TRAN V(1) YMAX\r\n.TRAN 1E-09 1U 0\r\n.END\r\n"), kStatusOk);
    EXPECT_EQ(tran.monteCarloReportWhen, "");
}

TEST_F(AnalysisCommandsTest, MonteCarloAndPeriodicSteadyStateRoundTrip)
{
    const std::string original = "* mc\r\n.TEMP 27\r\n.PSS N=4 I=100 E=1M\r\n.MC 10 TRAN V(1) YMAX SEED=5\r\n"
                                 ".TRAN 1E-09 1U 0\r\n.END\r\n";
    ASSERT_EQ(ReadText(original), kStatusOk);
    std::string text = original;
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"* mc", ".TRAN 1e-09 1U 0", ".MC 10 TRAN V(1) YMAX SEED=5",
                                                     ".PSS N=4 I=100 E=1M", ".TEMP 27", ".END"}));
    CG2DDoc& tran = docs[kAnalysisTransient];
    tran.monteCarloRuns.clear();
    tran.pssTexts[0].clear();
    ASSERT_EQ(ReadText(text), kStatusOk);
    EXPECT_EQ(tran.monteCarloRuns, "10");
    EXPECT_EQ(tran.monteCarloSeed, "5");
    EXPECT_TRUE(tran.doPssOption);
    EXPECT_EQ(tran.pssTexts[0], "4");

    // SPICE 2G knows no .MC: an old one stays, none is written.
    run.spiceDialect = kDialectSpice2G;
    text = original;
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(CountStarting(text, ".MC"), 1);
}

TEST_F(AnalysisCommandsTest, Spice3TextsTakeTheTemperatureAsAnOption)
{
    run.spiceDialect = kDialectSpice3;
    std::string text = "* three\r\n.TEMP 50\r\n.TRAN 1E-09 1U 0\r\n.END\r\n";
    ASSERT_EQ(ReadText(text), kStatusOk);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_EQ(CountStarting(text, ".TEMP"), 0);
    EXPECT_DOUBLE_EQ(run.options.temp, 50.0);
    // The option goes into the text that is written back: a new statement before .END, or the
    // value of the .OPTIONS statement that names it.
    EXPECT_NE(text.find(".OPTIONS TEMP=50\r\n.END\r\n"), std::string::npos) << text;
    text = "* three\r\n.OPTIONS RELTOL=1m TEMP=27\r\n.TEMP 50\r\n.TRAN 1E-09 1U 0\r\n.END\r\n";
    ASSERT_EQ(ReadText(text), kStatusOk);
    ASSERT_EQ(run.RewriteAnalysisCommands(text), kStatusOk);
    EXPECT_NE(text.find(".OPTIONS RELTOL=1m TEMP=50\r\n"), std::string::npos) << text;
    EXPECT_EQ(CountStarting(text, ".OPTIONS"), 1) << text;
}

} // namespace
