// Dot-command handlers: what each statement leaves in the run, the .TR and .RELTOL schedules, the
// .PARAM reader, and the messages of malformed statements with their file and line.
#include "netlist/dot_commands.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/define_table.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "netlist/statement_services.h"
#include "support/owned_string.h"
#include "support/token_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// No test here opens this path. It is only turned into an index by SourceFileIndex and expected
// back in the "File:" line of messages.
constexpr const char* kCircuitFile = "/work/circuits/dots.cir";
// Expected in every origin and "Line:" text of the direct handler tests. The include stack holds
// one less, so a stored 6 must come out as 7.
constexpr int kStatementLine = 7;

// The handlers are called directly here, without ReadSpiceLine or ProcessSpiceLine in front of
// them. SetUp therefore fills the include-stack entry from which origins and messages take their
// file and line. GoogleTest builds a new fixture for each test, so no run state passes from one
// test to the next.
class DotCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Boxes are recorded only while this is zero. With 1 a failing statement returns the same
        // status but leaves no box, as the quiet checks further down show.
        run.messagesSuppressed = 0;
        // The definition tests look their symbols up in table 0, so it has to exist before the
        // first statement is read.
        run.defineTables.resize(1);
        // The statements come from line 7 of the circuit's text.
        run.includeStack.top = 0;
        // The entry is filled by hand and no file is pushed, so only its position data can be
        // relied on.
        run.includeStack.entries[0].sourceIndex = SourceFileIndex(kCircuitFile);
        run.includeStack.entries[0].statementLine = kStatementLine - 1;
    }
    // Entry 0 was not made by PushIncludeFile, so the stack is put back to empty by its index
    // alone. A file that a test really pushed has to be popped by that test.
    void TearDown() override
    {
        run.messagesSuppressed = 0;
        run.includeStack.top = -1;
    }

    // Holds copies of the two strings, so the expectations stay valid after the presenter's list
    // is cleared.
    struct Box {
        std::string text;
        std::string info;
    };
    // Reads and empties in one step. Each call sees only the boxes shown since the previous one,
    // which lets a loop check one statement at a time and keeps an expected failure from spoiling
    // a later "no boxes" check.
    std::vector<Box> TakeBoxes()
    {
        std::vector<Box> boxes;
        for (const auto& box : env.presenter.boxes)
            boxes.push_back({box.text, box.infoText});
        env.presenter.boxes.clear();
        return boxes;
    }
    // The information lines of a message about a statement of line 7 of the circuit's text.
    static std::string Where(const std::string& statement)
    {
        // Compared as a whole, so tabs, CR LF pairs and the statement exactly as written all
        // count. The last line has no line end.
        return "Text:\t" + statement + "\r\nFile:\t" + kCircuitFile + "\r\nLine:\t7";
    }

    // Gives nullptr when the name is not defined at that level; tests assert on that before using
    // the entry. Level 1 is the circuit itself, higher levels are subcircuits.
    const CDefineEntry* Symbol(const char* name, int level = 1)
    {
        return run.defineTables[0].FindEntry(name, level);
    }

    // Declared before the run, hence constructed first and destroyed last. The recording presenter
    // is in place for the whole life of the run, its destructor included.
    MessageEnvironment env;
    CThread run;
};

// ---- Statements that only leave a mark or a list ----

TEST_F(DotCommandsTest, RunRequestsAndListsTakeTheirStatements)
{
    EXPECT_EQ(run.DotOp(".OP"), kStatusOk);
    EXPECT_EQ(run.opMark, 1);
    EXPECT_EQ(run.DotLoadOp(".LOADOP"), kStatusOk);
    EXPECT_EQ(run.loadOpRequest, 1);

    ASSERT_EQ(run.DotInitial(".IC V(1)=2 v(Out)=0"), kStatusOk);
    // .IC and .NODESET share one handler and one list; the keyword kept in the text is what tells
    // them apart afterwards.
    ASSERT_EQ(run.DotInitial(".NODESET V(2)=1"), kStatusOk);
    ASSERT_EQ(run.initialStatements.size(), 2u);
    // The statement is stored in upper case: "v(Out)" was given and "V(OUT)" is kept.
    EXPECT_EQ(run.initialStatements[0].text, ".IC V(1)=2 V(OUT)=0");
    EXPECT_EQ(run.initialStatements[0].origin.kind, 2);
    EXPECT_EQ(run.initialStatements[0].origin.line, kStatementLine);
    EXPECT_EQ(run.initialStatements[0].origin.file, SourceFileIndex(kCircuitFile));
    EXPECT_EQ(run.initialStatements[1].text, ".NODESET V(2)=1");

    EXPECT_EQ(run.DotSens(".SENS V(1)  V(2)"), kStatusOk);
    // Each single blank ends an item, so the two blanks between V(1) and V(2) leave an empty
    // string between them. The list is not compacted.
    EXPECT_EQ(run.sensitivityList, (std::vector<std::string>{"V(1)", "", "V(2)"}));

    // Rows without effect, and .SPICE which is refused with a message for the caller to show.
    for (const char* statement : {".PROBE", ".DISTO", ".FOUR 1K V(1)", ".WIDTH OUT=80", ".SKIP_L_LOOP", ".END"})
        EXPECT_EQ(run.DotAccepted(statement), kStatusOk) << statement;
    // Unlike the errors reported in a box, this refusal comes back only as a status; the check for
    // no boxes below covers it too.
    EXPECT_EQ(run.DotSpice(".SPICE"), kMsgSpiceInSubckt);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DotCommandsTest, TransferFunctionTakesInputAndPutsOutputFirst)
{
    struct Case {
        const char* statement;
        const char* input;
        std::vector<std::string> outputs;
    };
    // The rows depend on each other, because they run in order on the same run. Row one leaves
    // {V(OUT)}, row two puts VIN in front of it, and row three puts v(out) in front and drops the
    // old V(OUT), leaving {v(out), VIN}. Reordering or inserting rows changes the expected lists
    // after them.
    const Case cases[] = {
        {".TF V(OUT) VIN", "VIN", {"V(OUT)"}},
        {".TF VIN", "VIN", {"VIN", "V(OUT)"}},            // one word: the input stays
        {".TF  v(out)  V2 ", "V2", {"v(out)", "VIN"}},      // an older spelling of the same output goes
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run.DotTf(c.statement), kStatusOk) << c.statement;
        EXPECT_EQ(run.tfInput, c.input) << c.statement;
        // The newest output stands first, in the letter case of its statement, while the search
        // for an earlier spelling ignores case.
        EXPECT_EQ(run.tfOutputs, c.outputs) << c.statement;
    }
}

// The analysis commands fill the limits of analysis documents (tests/netlist/analysis_commands_test.cpp);
// without a document only .PLOT and .PRINT are kept, in order, for the plot rows built after reading.
TEST_F(DotCommandsTest, PlotAndPrintStatementsAreKeptInOrderForTheirReader)
{
    const char* statements[] = {".TRAN 1N 1U", ".AC DEC 10 1 1MEG", ".DC V1 0 5 1", ".NOISE V(OUT) VIN", ".PSS N=1",
                                ".MC 10",      ".WCASE",           ".PRINT TRAN V(1)", ".PLOT AC VDB(2)", ".TEMP 27",
                                ".STEP R1 1K 2K 1K", ".WATCH TRAN V(1)"};
    using Handler = int (CThread::*)(const char*);
    // Pairs with the statements above by position, twelve of each. .PRINT and .PLOT both go to
    // DotPlot, which is why it stands twice in a row.
    const Handler handlers[] = {&CThread::DotTran, &CThread::DotAc,   &CThread::DotDc,   &CThread::DotNoise,
                                &CThread::DotPss,  &CThread::DotMc,   &CThread::DotWcase, &CThread::DotPlot,
                                &CThread::DotPlot, &CThread::DotTemp, &CThread::DotStep, &CThread::DotWatch};
    // The bound is the length of the statement array only, so a statement added without its
    // handler would make this loop read past the end of the handler array.
    for (size_t i = 0; i < std::size(statements); ++i)
        ASSERT_EQ((run.*handlers[i])(statements[i]), kStatusOk) << statements[i];
    // All twelve statements return kStatusOk, yet only the two handled by DotPlot leave an entry.
    ASSERT_EQ(run.analysisStatements.size(), 2u);
    // The keyword is stored without its dot, while the text field keeps the statement whole.
    EXPECT_EQ(run.analysisStatements[0].keyword, "PRINT");
    EXPECT_EQ(run.analysisStatements[1].keyword, "PLOT");
    EXPECT_EQ(run.analysisStatements[1].text, ".PLOT AC VDB(2)");
    EXPECT_EQ(run.analysisStatements[1].origin.line, kStatementLine);
    // .TRAN leaves this mark even though there is no analysis document to take its limits.
    EXPECT_EQ(run.tranMark, 1);
}

TEST_F(DotCommandsTest, MeasureStatementsGoToTheOpenBlockOrTheList)
{
    run.spiceDialect = kDialectOndxSpice;   // kept as written
    // No block is open yet, so this statement goes to the plain list, and so does the third one
    // after the block is closed.
    ASSERT_EQ(run.DotMeasure(".MEAS TRAN A MAX V(1)"), kStatusOk);
    ASSERT_EQ(run.DotBeginMeasure(".BEGIN_MEASURE B"), kStatusOk);
    // Index of the open block in measureBlocks; -1 means that none is open. DotMeasure's choice of
    // destination follows this state, so the order of begin, measure and end matters.
    EXPECT_EQ(run.measureBlockIndex, 0);
    ASSERT_EQ(run.DotMeasure(".MEAS TRAN C MIN V(2)"), kStatusOk);
    ASSERT_EQ(run.DotEndMeasure(".END_MEASURE"), kStatusOk);
    EXPECT_EQ(run.measureBlockIndex, -1);
    ASSERT_EQ(run.DotMeasure(".MEASURE TRAN D PP V(3)"), kStatusOk);

    ASSERT_EQ(run.measureStatements.size(), 2u);
    EXPECT_EQ(run.measureStatements[0].text, ".MEAS TRAN A MAX V(1)");
    EXPECT_EQ(run.measureStatements[1].text, ".MEASURE TRAN D PP V(3)");
    ASSERT_EQ(run.measureBlocks.size(), 1u);
    // The .BEGIN_MEASURE statement itself is element 0 and the measurement is element 1. The
    // .END_MEASURE statement is not stored.
    ASSERT_EQ(run.measureBlocks[0].size(), 2u);
    EXPECT_EQ(run.measureBlocks[0][1].text, ".MEAS TRAN C MIN V(2)");
}

// Kept as written until the netlist is built (the parts' kinds decide whether VDB(M1) is a
// device variable); then every statement, in blocks too, in this program's notation, once.
TEST_F(DotCommandsTest, MeasureTextOfAnotherDialectIsRewritten)
{
    // In this dialect VDB(2) can be the decibel value of node 2, which becomes DB(V(2)) once the
    // statements are normalized.
    run.spiceDialect = kDialectAmbiguous;
    ASSERT_EQ(run.DotMeasure(".MEAS AC M MAX VDB(2)"), kStatusOk);
    ASSERT_EQ(run.DotBeginMeasure(".BEGIN_MEASURE B(X)"), kStatusOk);
    ASSERT_EQ(run.DotMeasure(".MEAS AC B MIN VP(X)"), kStatusOk);
    ASSERT_EQ(run.DotEndMeasure(".END_MEASURE"), kStatusOk);
    ASSERT_EQ(run.measureStatements.size(), 1u);
    ASSERT_EQ(run.measureBlocks.size(), 1u);
    ASSERT_EQ(run.measureBlocks[0].size(), 2u);
    // Still the text as given: reading a measurement does not convert it, only the call below
    // does.
    EXPECT_EQ(run.measureStatements[0].text, ".MEAS AC M MAX VDB(2)");
    ASSERT_EQ(run.NormalizeMeasureStatements(), kStatusOk);
    EXPECT_NE(run.measureStatements[0].text.find("DB(V(2))"), std::string::npos)
        << run.measureStatements[0].text;
    EXPECT_NE(run.measureBlocks[0][1].text.find("PH(V(X))"), std::string::npos) << run.measureBlocks[0][1].text;
    // The heading of a block is left alone, although its name B(X) has the shape of an output with
    // an argument.
    EXPECT_EQ(run.measureBlocks[0][0].text, ".BEGIN_MEASURE B(X)");
    // Copied before the second pass, so that the comparison is with the earlier result and not
    // with the same string. A second pass has to change nothing.
    const std::string once = run.measureStatements[0].text;
    ASSERT_EQ(run.NormalizeMeasureStatements(), kStatusOk);
    EXPECT_EQ(run.measureStatements[0].text, once);
}

// ---- Maximum-step and relative-tolerance schedules ----

struct ScheduleCase {
    const char* statement;
    int status;
    // The order is the reverse of the statement's, which gives the value first and its time
    // second: ".TR 1N 0" is expected as {0, 1e-9}.
    std::vector<CScheduleRecord> records;   // {time, value}
    std::string message;                    // the box's first line; "" none
};

TEST_F(DotCommandsTest, TrScheduleReadsValueTimePairs)
{
    // Pairs are checked and stored one by one, so those before a bad pair stay in the schedule. In
    // ".TR 1N 5U 2N 1U" the pair 1N at 5U is stored, then 1U is less than 5U and the statement
    // fails with one record left. A time equal to the one before is accepted, and commas separate
    // as blanks do.
    const ScheduleCase cases[] = {
        {".TR 1N 0 5N 10U", 0, {{0, 1e-9}, {10e-6, 5e-9}}, ""},
        {".TR 1N,0,5N,10U", 0, {{0, 1e-9}, {10e-6, 5e-9}}, ""},
        {".TR 1N 0 2N 0", 0, {{0, 1e-9}, {0, 2e-9}}, ""},   // equal times pass
        {".TR 1N 5U 2N 1U", kStatusAlreadyReported, {{5e-6, 1e-9}}, "Time values must be in increasing order."},
        {".TR 0 1U", kStatusAlreadyReported, {}, "Maximum time step values must be > 0."},
        {".TR 1N -1U", kStatusAlreadyReported, {}, "Time values must be >= 0."},
        {".TR", kStatusAlreadyReported, {}, "Missing values."},
        {".TR 1N", kStatusAlreadyReported, {}, "Missing values."},
        {".TR 1N 0 2N", kStatusAlreadyReported, {{0, 1e-9}}, "Missing values."},
    };
    for (const ScheduleCase& c : cases) {
        // Every case needs its own run, because a schedule that already holds a record makes the
        // next .TR fail with a different message.
        CThread fresh;
        fresh.includeStack.top = 0;
        fresh.includeStack.entries[0].sourceIndex = SourceFileIndex(kCircuitFile);
        fresh.includeStack.entries[0].statementLine = kStatementLine - 1;
        EXPECT_EQ(fresh.DotTr(c.statement), c.status) << c.statement;
        // Checked with ASSERT so that the loop below cannot index past the end of a schedule that
        // came out too short.
        ASSERT_EQ(fresh.maxStepSchedule.size(), c.records.size()) << c.statement;
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_DOUBLE_EQ(fresh.maxStepSchedule[i].time, c.records[i].time) << c.statement;
            EXPECT_DOUBLE_EQ(fresh.maxStepSchedule[i].value, c.records[i].value) << c.statement;
        }
        // Messages of the local run reach the fixture's presenter too, so the boxes are taken once
        // in every round, failing or not.
        const std::vector<Box> boxes = TakeBoxes();
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.statement;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.statement;
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].info, Where(c.statement)) << c.statement;
        }
        // Same reset as in TearDown, which knows only the fixture's own run.
        fresh.includeStack.top = -1;
    }
}

TEST_F(DotCommandsTest, SecondScheduleOfAKindIsRefusedButTheOtherKindIsNot)
{
    EXPECT_EQ(run.DotTr(".TR 1N 5U 2N 1U"), kStatusAlreadyReported);   // fails after one record
    TakeBoxes();
    EXPECT_EQ(run.DotTr(".TR 1N 0"), kStatusAlreadyReported);
    std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't have more than one .TR statement.");
    // The single record is the one left by the first, failed statement. It is enough to have the
    // second .TR refused, and the refused statement adds nothing.
    EXPECT_EQ(run.maxStepSchedule.size(), 1u);

    // Each kind has its own list, so the existing .TR record does not stand in the way of the
    // first .RELTOL.
    EXPECT_EQ(run.DotRelTol(".RELTOL 1M 0 2M 1U"), kStatusOk);
    EXPECT_EQ(run.relTolSchedule.size(), 2u);
    EXPECT_EQ(run.DotRelTol(".RELTOL 1M 0"), kStatusAlreadyReported);
    boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't have more than one .RELTOL statement.");
}

TEST_F(DotCommandsTest, ClearingTheDefinitionsStartsANewGeneration)
{
    ASSERT_EQ(run.DotTr(".TR 1N 0"), kStatusOk);
    ASSERT_EQ(run.DotRelTol(".RELTOL 1M 0"), kStatusOk);
    ASSERT_EQ(run.DotPlot(".PLOT TRAN V(1)"), kStatusOk);
    // The counters are given nonzero values by hand, so that the zeros expected after clearing
    // prove a reset.
    run.plotRowCounters[0] = 3;
    run.plotStatementCounter = 1;
    run.ClearDefinitions(-1);
    EXPECT_TRUE(run.maxStepSchedule.empty());
    EXPECT_TRUE(run.relTolSchedule.empty());
    EXPECT_TRUE(run.analysisStatements.empty());
    EXPECT_EQ(run.plotRowCounters[0], 0);
    EXPECT_EQ(run.plotStatementCounter, 0);
    // Passes only because the schedules were emptied; otherwise this would be refused as a second
    // .TR statement. The value 2e-9 checked at the end shows that the record comes from this
    // statement and not from the one before clearing.
    EXPECT_EQ(run.DotTr(".TR 2N 0"), kStatusOk);
    EXPECT_EQ(run.DotRelTol(".RELTOL 2M 0"), kStatusOk);
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_EQ(run.maxStepSchedule.size(), 1u);
    EXPECT_DOUBLE_EQ(run.maxStepSchedule[0].value, 2e-9);
}

TEST_F(DotCommandsTest, GridScheduleUsesTheCallersOrigin)
{
    CSourceOrigin origin;
    // The position is handed in with the call here, so the message names page.cir and not the file
    // that SetUp put on the include stack.
    origin.Set(1, 1, 0, 0, SourceFileIndex("/work/circuits/page.cir"));
    // Lower-case suffixes are read like upper-case ones, and the same value may stand at two
    // times: 1n at 0 and 1n at 1u make two records.
    EXPECT_EQ(run.ReadGridTr(".TR 1n 0 1n 1u", origin), kStatusOk);
    EXPECT_EQ(run.maxStepSchedule.size(), 2u);
    EXPECT_EQ(run.ReadGridRelTol(".RELTOL 0 1u", origin), kStatusAlreadyReported);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // With this origin the statement and file follow in the box's main text, separated by plain
    // line feeds, and no line number is given.
    EXPECT_EQ(boxes[0].text, "Maximum time step values must be > 0.\nText:\t.RELTOL 0 1u\nFile:\t/work/circuits/page.cir");
}

TEST_F(DotCommandsTest, ScheduleValueThatCannotBeComputedShowsTheEvaluatorsText)
{
    EXPECT_EQ(run.DotTr(".TR 1N NOSUCHNAME"), kStatusAlreadyReported);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The test looks only for the name that could not be resolved; the rest of the wording belongs
    // to the evaluator.
    EXPECT_NE(boxes[0].text.find("NOSUCHNAME"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].info, Where(".TR 1N NOSUCHNAME"));
    // The value 1N is readable, but a pair is stored only when both of its halves are, so nothing
    // remains.
    EXPECT_TRUE(run.maxStepSchedule.empty());
}

// The values of .TR and .RELTOL may name the symbols defined before them, bare or in braces, and a
// braced value is one expression; a message shows the statement as written.
TEST_F(DotCommandsTest, ScheduleValuesNameTheSymbolsDefinedBefore)
{
    // TSTEP is 2n, so TEND becomes 2n*1000 = 2u. Together with TSWITCH = 1u these are the numbers
    // behind every expected record below.
    ASSERT_EQ(run.DotParam(".PARAM TSTEP=2N TEND={TSTEP*1000}"), kStatusOk);
    ASSERT_EQ(run.DotDefine(".DEFINE TSWITCH 1U"), kStatusOk);
    // Worked through: {TSTEP*5} is 10n, {TSTEP / 2} is 1n in spite of its inner blanks, and
    // {TEND*2} is 4u. {TSTEP-TSTEP} is zero, so the range check is made on the computed value and
    // not on the text.
    const ScheduleCase cases[] = {
        {".TR TSTEP 0 {TSTEP*5} TSWITCH", 0, {{0, 2e-9}, {1e-6, 1e-8}}, ""},
        {".TR {TSTEP / 2}, TEND", 0, {{2e-6, 1e-9}}, ""},
        {".TR TSWITCH {TEND*2}", 0, {{4e-6, 1e-6}}, ""},
        {".TR {TSTEP-TSTEP} 0", kStatusAlreadyReported, {}, "Maximum time step values must be > 0."},
        {".TR {TSTEP*NOSUCH} 0", kStatusAlreadyReported, {}, "Unknown identifier 'NOSUCH'"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.statement);
        // The run is kept for its symbols, so the schedule has to be emptied by hand; otherwise
        // every case after the first would be refused as a second .TR.
        run.maxStepSchedule.clear();
        EXPECT_EQ(run.DotTr(c.statement), c.status);
        ASSERT_EQ(run.maxStepSchedule.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_DOUBLE_EQ(run.maxStepSchedule[i].time, c.records[i].time);
            EXPECT_DOUBLE_EQ(run.maxStepSchedule[i].value, c.records[i].value);
        }
        const std::vector<Box> boxes = TakeBoxes();
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            // Only the beginning is compared, because the evaluator's message may go on after the
            // name.
            EXPECT_EQ(boxes[0].text.substr(0, c.message.size()), c.message);
            EXPECT_EQ(boxes[0].info, Where(c.statement));
        }
    }
    // 2n * 500000 gives the tolerance 1e-3, placed at time TSWITCH = 1e-6.
    ASSERT_EQ(run.DotRelTol(".RELTOL {TSTEP*500000} TSWITCH"), kStatusOk);
    ASSERT_EQ(run.relTolSchedule.size(), 1u);
    EXPECT_DOUBLE_EQ(run.relTolSchedule[0].value, 1e-3);
    EXPECT_DOUBLE_EQ(run.relTolSchedule[0].time, 1e-6);
}

// ---- Definitions ----

TEST_F(DotCommandsTest, ParamStatementEntersEveryItem)
{
    // One statement mixes the separators on purpose: a comma, blanks around the equals sign and a
    // plain blank between items. B uses A, which is defined earlier in the same statement.
    ASSERT_EQ(run.DotParam(".PARAM A=1, B = {A*2} C=3"), kStatusOk);
    for (const auto& [name, value] : {std::pair{"A", "1"}, {"B", "{A*2}"}, {"C", "3"}}) {
        const CDefineEntry* entry = Symbol(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->kind, kDefineKindParam) << name;
        // The written form is preferred, and the value field is compared only when that form is
        // empty. B must therefore still read "{A*2}" and not a computed 2.
        EXPECT_EQ(entry->valueAsWritten.empty() ? entry->value : entry->valueAsWritten, value) << name;
        EXPECT_EQ(entry->origin.line, kStatementLine) << name;
    }
    // An argument list makes a symbol with arguments; quotes become braces.
    ASSERT_EQ(run.DotParam(".PARAM F(X,Y)='X+Y'"), kStatusOk);
    // Found by its bare name; the argument list is not part of the key but is kept in paramNames,
    // in the order written.
    const CDefineEntry* function = Symbol("F");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->paramCount, 2);
    EXPECT_EQ(function->paramNames, (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DotCommandsTest, FuncStatementGivenToTheParamReaderBecomesAFunction)
{
    // The keyword in the text decides the kind, not the handler called: the same reader enters
    // .PARAM items as kDefineKindParam.
    ASSERT_EQ(run.DotParam(".FUNC G(X) {X*X}"), kStatusOk);
    const CDefineEntry* entry = Symbol("G");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kDefineKindFunc);
    ASSERT_EQ(run.DotFunc(".FUNC H(X) {X+1}"), kStatusOk);
    ASSERT_NE(Symbol("H"), nullptr);
    EXPECT_EQ(Symbol("H")->kind, kDefineKindFunc);
    // The count is one after both calls, so only one of the two functions left a grid text.
    EXPECT_EQ(run.Circuit().gridTextList.count, 1);   // .FUNC keeps its statement in a grid text
}

TEST_F(DotCommandsTest, MalformedParamItemsAreReportedWithFileAndLine)
{
    struct Case {
        const char* statement;
        std::string message;
    };
    // For a bad item after a good one the message quotes everything from that item on: ".PARAM
    // A=1, =2" reports '=2'. The information lines still show the whole statement.
    const Case cases[] = {
        {".PARAM A={1+2", "Expecting '}'."},
        {".PARAM A=", "Expecting '<value>'."},
        {".PARAM A=1, =2", "Extra text '=2' found."},
        {".PARAM Q=1, (X)=2", "Extra text '(X)=2' found."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run.DotParam(c.statement), kStatusAlreadyReported) << c.statement;
        const std::vector<Box> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.statement;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].info, Where(c.statement)) << c.statement;
    }
    // Quiet: the same failure without a box.
    run.messagesSuppressed = 1;
    EXPECT_EQ(run.DotParam(".PARAM A={1+2"), kStatusAlreadyReported);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DotCommandsTest, DefineParametersArrayAndVarEnterTheirTables)
{
    ASSERT_EQ(run.DotDefine(".DEFINE GAIN 10"), kStatusOk);
    ASSERT_NE(Symbol("GAIN"), nullptr);
    EXPECT_EQ(Symbol("GAIN")->kind, kDefineKindDefine);

    // This statement takes its list in parentheses, and a name without a value, as L here, is
    // entered too.
    ASSERT_EQ(run.DotParameters(".PARAMETERS(W=2, L)"), kStatusOk);
    ASSERT_NE(Symbol("W"), nullptr);
    EXPECT_EQ(Symbol("W")->kind, kDefineKindPassed);
    ASSERT_NE(Symbol("L"), nullptr);

    ASSERT_EQ(run.DotArray(".ARRAY VALUES 1,2,3"), kStatusOk);
    // .VAR is read by the array handler, and a single value such as X=4 is then found through the
    // same lookup as an array. A result of zero or more means found.
    ASSERT_EQ(run.DotArray(".VAR X=4"), kStatusOk);
    EXPECT_GE(run.FindArrayItem(0, "VALUES", 1), 0);
    EXPECT_GE(run.FindArrayItem(0, "X", 1), 0);

    ASSERT_EQ(run.DotWarning(".WARNING \"too hot\" TEMP>100"), kStatusOk);
    // One grid text after all the statements above: the .WARNING is kept there, while .DEFINE,
    // .PARAMETERS, .ARRAY and .VAR leave none.
    EXPECT_EQ(run.Circuit().gridTextList.count, 1);
    EXPECT_TRUE(TakeBoxes().empty());
}

// ---- Models, include files, options ----

TEST_F(DotCommandsTest, ModelIsEnteredOnlyAboveTheCircuitLevel)
{
    // Level 1's models are read with the circuit's definitions, not here.
    ASSERT_EQ(run.DotModel(".MODEL DX D(IS=1E-14)"), kStatusOk);
    EXPECT_TRUE(run.ModelLists(0).models.empty());

    // The same statement is given again one level down, so the level alone accounts for the
    // different result.
    run.currentLevel = 2;
    ASSERT_EQ(run.DotModel(".MODEL DX D(IS=1E-14)"), kStatusOk);
    ASSERT_EQ(run.ModelLists(0).models.size(), 1u);
    const CModel& model = *run.ModelLists(0).models[0];
    EXPECT_EQ(model.name, "DX");
    EXPECT_EQ(model.origin.level, 2);
    EXPECT_EQ(model.origin.line, kStatementLine);

    // A statement that does not read has been reported by the model code: 15055.
    EXPECT_EQ(run.DotModel(".MODEL DY NOSUCHTYPE"), kStatusAlreadyReported);
    const std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the line number is looked for, as the other information lines are not fixed by this
    // test.
    EXPECT_NE(boxes[0].info.find("Line:\t7"), std::string::npos) << boxes[0].info;
    run.currentLevel = 1;
}

TEST_F(DotCommandsTest, IncludeOpensTheFileAboveTheCurrentText)
{
    TempDir dir;
    const std::string path = dir / "parts.inc";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before DotInclude opens it.
    std::ofstream(path) << "R1 1 0 1K\n";
    ASSERT_EQ(run.DotInclude((".INC \"" + path + "\"").c_str()), kStatusOk);
    // SetUp's entry is at 0 and the included file goes on top of it at 1, so reading would go on
    // in the new file first. The quotes are not part of the path that is stored.
    EXPECT_EQ(run.includeStack.top, 1);
    EXPECT_EQ(std::string(SourceFileName(run.includeStack.Current()->sourceIndex)), path);
    // TearDown only resets the index, so the opened file is popped here, while the temporary
    // directory still exists.
    run.includeStack.Pop();
}

TEST_F(DotCommandsTest, FileArgumentWithOneQuoteIsRefused)
{
    // Covers a missing closing quote, a missing opening quote, and the library statement with its
    // own handler.
    for (const char* statement : {".INC \"parts.inc", ".INCLUDE parts.inc\"", ".LIB \"my.lib"}) {
        // Character 0 is the dot, so character 1 tells .LIB from .INC and .INCLUDE.
        EXPECT_EQ(statement[1] == 'L' ? run.DotLib(statement) : run.DotInclude(statement), kStatusAlreadyReported);
        const std::vector<Box> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << statement;
        // 18 is the length of the fixed beginning, trailing blank included; the text after it is
        // not compared.
        EXPECT_EQ(boxes[0].text.substr(0, 18), "Missing Quotes in ") << boxes[0].text;
        EXPECT_EQ(boxes[0].info, Where(statement)) << statement;
    }
    run.messagesSuppressed = 1;
    EXPECT_EQ(run.DotInclude(".INC \"parts.inc"), kStatusAlreadyReported);
    EXPECT_TRUE(TakeBoxes().empty());
    // None of the refused statements pushed anything: the stack still has just the entry made by
    // SetUp.
    EXPECT_EQ(run.includeStack.top, 0);
}

TEST_F(DotCommandsTest, OptionsStatementIsKeptInAGridText)
{
    ASSERT_EQ(run.DotOptions(".OPTIONS RELTOL=1M"), kStatusOk);
    ASSERT_EQ(run.Circuit().gridTextList.count, 1);
    EXPECT_EQ(run.options.reltol, 0.0);   // read later by the option passes

    // The format option takes effect for the lines that follow: its statement is read at once.
    for (const char* statement : {".OPTIONS SPICE_FORMAT=PSPICE RELTOL=2M", ".OPT RELTOL=3M SPICE_FORMAT=PSPICE"}) {
        // The format option stands first in one statement and last in the other. RELTOL must be
        // taken either way, so the whole statement is read and not only the part after the format
        // option.
        EXPECT_EQ(run.DotOptions(statement), kStatusOk) << statement;
        // Every box is reported with its text, which says more on a failure than a check for an
        // empty list.
        for (const auto& box : TakeBoxes())
            ADD_FAILURE() << box.text;
    }
    // One from the plain statement and two from the loop: a statement that is read at once is
    // still kept as a text.
    EXPECT_EQ(run.Circuit().gridTextList.count, 3);
    // The value of the last statement, 3M, replaces the 2M of the one before.
    EXPECT_DOUBLE_EQ(run.options.reltol, 3e-3);
}

// ---- Schematic text pages ----

// Analyses and outputs come from a schematic's analysis limits, stepping from its stepping settings:
// the analysis rows and the rows not marked for schematics are noted; the statements that belong to
// schematics pass without a word.
TEST_F(DotCommandsTest, AnalysisCommandsOnASchematicPageAreIgnoredWithANotice)
{
    EXPECT_TRUE(run.CheckSchematicDotCommand(".TRAN 1N 1U"));
    EXPECT_TRUE(run.CheckSchematicDotCommand(".STEP R1 1K 2K 1K"));
    EXPECT_TRUE(run.CheckSchematicDotCommand(".PSS 1MEG 1U"));
    // None of these may add a notice. .TR and .TRANSIENT show that .TRAN is matched as a whole
    // word, neither by a shorter keyword nor by a longer one that begins with it.
    for (const char* statement : {".MODEL DX D", ".PARAM A=1", ".TR 1N 0", ".TRANSIENT", ".SPICE", "R1 A B 1K"})
        EXPECT_FALSE(run.CheckSchematicDotCommand(statement)) << statement;
    // Notices go to the presenter's error list and not to its boxes. Three entries match the three
    // statements that returned true.
    ASSERT_EQ(env.presenter.errors.size(), 3u);
    EXPECT_EQ(env.presenter.errors[0].text, "Ignored for schematic files: .TRAN 1N 1U");
    EXPECT_EQ(env.presenter.errors[1].text, "Ignored for schematic files: .STEP R1 1K 2K 1K");
}

// ---- Text services ----

TEST(StatementTextTest, QuotesBecomeBraces)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Single quotes turn into braces except inside a double-quoted string and inside the
    // parentheses of a DIFD call. In row three 'A' and 'B' stay, while 'C' after the closing
    // parenthesis is changed. DIFDX in row four merely begins with the same letters and protects
    // nothing.
    const Case cases[] = {
        {"R1 1 2 'A+1'", "R1 1 2 {A+1}"},
        {"E1 1 0 VALUE='V(1)*2' \"it's\"", "E1 1 0 VALUE={V(1)*2} \"it's\""},
        {"B1 1 0 V=DIFD(V('A'),'B') 'C'", "B1 1 0 V=DIFD(V('A'),'B') {C}"},
        {"X1 'P' DIFDX 'Q'", "X1 {P} DIFDX {Q}"},
        {"R1 1 2 {A+1} DIFD(V(1),2) \"x\"", "R1 1 2 {A+1} DIFD(V(1),2) \"x\""},   // no single quote: as it is
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        QuotesToBracesInText(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(StatementTextTest, ParamValueTextBecomesOneLine)
{
    struct Case {
        const char* value;
        int kind;
        const char* expected;
    };
    // Removed characters are replaced by blanks one for one. In "1+\n+ 2" the line feed and the
    // continuation plus become blanks beside the existing one, which makes three. A comment goes
    // up to its line end, but one that starts with ";$OXE" is kept. Blanks at both ends are cut
    // off.
    const Case cases[] = {
        {"1+\n+ 2", 2, "1+   2"},
        {"A ; note\nB", 2, "A        B"},
        {"A ;$OXE keep", 2, "A ;$OXE keep"},
        {"\tX\t", 2, "X"},
        {"1\r\n2", 1, "1  2"},
    };
    for (const Case& c : cases) {
        std::string value = c.value;
        NormalizeParamValue(value, c.kind);
        EXPECT_EQ(value, c.expected) << c.value;
    }
}

TEST(StatementTextTest, NumberTokens)
{
    for (const char* text : {"1", "1K", "-2", ".5", "1E-3"})
        EXPECT_EQ(IsNumberToken(text), 1) << text;
    // Each of these lacks a digit or starts with a letter. A sign, a point or an exponent letter
    // alone is not a number, and neither is the empty string.
    for (const char* text : {"", "K1", "-", "E", "+."})
        EXPECT_EQ(IsNumberToken(text), 0) << text;
}

TEST(StatementTextTest, PlotItemsAreReadOneByOne)
{
    CThread run;
    run.spiceDialect = kDialectAmbiguous;
    CTokenTable tokens;
    // Token 0 is the analysis word, so the items start at index 1. That is the first index passed
    // to ReadPlotItem, which returns the index of the item after the one it read.
    ASSERT_EQ(tokens.Tokenize("AC VDB(2) V([OUT]) ONOISE(V) IMPORT(VDB(3))", kTokenWords), 0);
    std::string converted;
    std::string raw;
    int next = ReadPlotItem(&run, tokens, converted, &raw, 1);
    EXPECT_EQ(converted, "DB(V(2))");
    next = ReadPlotItem(&run, tokens, converted, &raw, next);
    EXPECT_EQ(converted, "V(OUT)");
    EXPECT_EQ(raw, "V([OUT])");
    next = ReadPlotItem(&run, tokens, converted, &raw, next);
    // The noise name and its argument change places: ONOISE(V) becomes V(ONOISE). The raw text
    // keeps the original order.
    EXPECT_EQ(converted, "V(ONOISE)");
    EXPECT_EQ(raw, "ONOISE(V)");
    // The raw text is optional, and nullptr is accepted when only the converted item is wanted.
    next = ReadPlotItem(&run, tokens, converted, nullptr, next);
    // The argument of IMPORT stays as written, although a plain VDB(2) was converted above.
    EXPECT_EQ(converted, "IMPORT(VDB(3))");
    // After the last item the returned index lies past the tokens, where Token gives an empty
    // string. The reading loops in the tests below stop on exactly this.
    EXPECT_STREQ(tokens.Token(static_cast<uint32_t>(next)), "");
}

// A bracketed name loses its brackets; an expansion list (a comma list, a number range, a name
// pattern) keeps them for the plot rows to expand.
TEST(StatementTextTest, PlotItemsKeepTheBracketsOfExpansionLists)
{
    CThread run;
    run.spiceDialect = kDialectOndxSpice;
    // What is inside the brackets decides. [1:3] is a number range and stays, while [U1:A] is a
    // name with a colon and loses its brackets. In V([A][1,2]) both happen: the name gives V(A and
    // the comma list stays, making V(A[1,2]).
    const struct {
        const char* item;
        const char* converted;
    } cases[] = {
        {"V([OUT])", "V(OUT)"},          {"V([X1.N2])", "V(X1.N2)"},
        {"V([OUT@@])", "V([OUT@@])"},    {"V([@@])", "V([@@])"},
        {"I([R@])", "I([R@])"},          {"I([R1,R2])", "I([R1,R2])"},
        {"V([1:3])", "V([1:3])"},        {"V([A][1,2])", "V(A[1,2])"},
        {"V(X[[A,B]1])", "V(X[[A,B]1])"}, {"V([U1:A])", "V(U1:A)"},
    };
    for (const auto& c : cases) {
        CTokenTable tokens;
        ASSERT_EQ(tokens.Tokenize((std::string("TRAN ") + c.item).c_str(), kTokenWords), 0);
        std::string converted;
        std::string raw;
        ReadPlotItem(&run, tokens, converted, &raw, 1);
        EXPECT_EQ(converted, c.converted) << c.item;
        // The raw form still has every bracket, so the text as typed can be shown even when the
        // converted one differs.
        EXPECT_EQ(raw, c.item);
    }
}

TEST(StatementTextTest, PlotItemsGoOnAcrossProductOperators)
{
    CThread run;
    run.spiceDialect = kDialectOndxSpice;
    CTokenTable tokens;
    // Blanks around * and / do not end an item and are dropped from the result: "V(OUT) *3" is
    // read as V(OUT)*3 and "RISE(V(A)) / 2" as RISE(V(A))/2.
    ASSERT_EQ(tokens.Tokenize("TRAN V(OUT)*2 V(OUT) *3 RISE(V(A)) / 2 V(A)^2*V(B) V(OUT) -V(IN) V(A)-V(B)", kTokenWords),
              0);
    std::vector<std::string> items;
    // The index is moved only by the returned value, so each call has to consume at least one
    // token for the loop to end.
    for (int next = 1; *tokens.Token(static_cast<uint32_t>(next));) {
        std::string converted;
        next = ReadPlotItem(&run, tokens, converted, nullptr, next);
        items.push_back(converted);
    }
    // A sign after a blank starts the next item; one written against the parenthesis goes on.
    EXPECT_EQ(items, (std::vector<std::string>{"V(OUT)*2", "V(OUT)*3", "RISE(V(A))/2", "V(A)^2*V(B)", "V(OUT)",
                                               "-V(IN)", "V(A)-V(B)"}));
}

// A sum or a difference written without blanks is one item, branch selectors included; a sign
// after a blank starts the next item.
TEST(StatementTextTest, PlotItemsGoOnAcrossJoinedSigns)
{
    CThread run;
    run.spiceDialect = kDialectOndxSpice;
    // Selectors such as @2 and @@1 stay with the output before them, even in the middle of a sum.
    // A blank before an opening parenthesis also ends an item: "ONOISE@2 (V(A))" gives two.
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"TRAN V(OUT)-V(OUT)@2", {"V(OUT)-V(OUT)@2"}},
        {"TRAN V(OUT)@2-V(OUT) V(IN)", {"V(OUT)@2-V(OUT)", "V(IN)"}},
        {"DC V(A)+V(B)@@1 -V(C)", {"V(A)+V(B)@@1", "-V(C)"}},
        {"AC VM(OUT)-VM(OUT)@2 VP(OUT)", {"VM(OUT)-VM(OUT)@2", "VP(OUT)"}},
        {"TRAN V(A)-(V(B)+1) V(C) -1", {"V(A)-(V(B)+1)", "V(C)", "-1"}},
        {"TRAN ONOISE@2 (V(A))", {"ONOISE@2", "(V(A))"}},
    };
    for (const auto& c : cases) {
        CTokenTable tokens;
        ASSERT_EQ(tokens.Tokenize(c.text, kTokenWords), 0);
        std::vector<std::string> items;
        for (int next = 1; *tokens.Token(static_cast<uint32_t>(next));) {
            std::string converted;
            std::string raw;
            next = ReadPlotItem(&run, tokens, converted, &raw, next);
            // These items have no inner blanks and are already in this program's notation, so both
            // forms must be equal.
            EXPECT_EQ(raw, converted) << c.text;
            items.push_back(converted);
        }
        EXPECT_EQ(items, c.items) << c.text;
    }
}

} // namespace

namespace {

// Dot commands read from a text and dispatched as the generation reads them.
class DotCommandDispatchTest : public ::testing::Test {
protected:
    // The include stack is left alone here, because DispatchFile pushes a real file and the
    // positions come from reading it.
    void SetUp() override
    {
        run.messagesSuppressed = 0;
        run.defineTables.resize(1);
        run.spiceDialect = kDialectOndxSpice;
    }

    // Dispatches each logical line of the file; the statuses in line order.
    std::vector<int> DispatchFile(const std::string& path)
    {
        EXPECT_EQ(run.PushIncludeFile(path.c_str()), 0);
        std::vector<int> statuses;
        // ReadSpiceLine is given the address of this pointer and fills in the buffer, which serves
        // for all lines and is freed once after the loop. A nonzero result ends the reading.
        char* line = nullptr;
        while (ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr) == 0)
            statuses.push_back(run.ProcessSpiceLine(line));
        str_free(&line);
        run.includeStack.CloseAll();
        return statuses;
    }

    // Ahead of the run for the same reason as in the other fixture: the presenter has to outlive
    // it.
    MessageEnvironment env;
    CThread run;
};

// At the circuit level the definitions, models, options and initial conditions were read before the
// text is dispatched (their rows are skipped there); the run requests, analysis commands and
// schedules take effect here.
TEST_F(DotCommandDispatchTest, CircuitLevelStatementsOfATextTakeTheirEffect)
{
    const std::vector<int> statuses = DispatchFile(std::string(ONDRIX_TEST_DATA) + "/dot_commands.cir");
    // One status for each logical line, 24 in all; a statement with its continuation line counts
    // once. Rows that are skipped at this level return kStatusOk as well.
    EXPECT_EQ(statuses, std::vector<int>(24, kStatusOk));
    EXPECT_TRUE(env.presenter.boxes.empty());

    const CDefineEntry* passed = run.defineTables[0].FindEntry("W", 1);
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->kind, kDefineKindPassed);
    EXPECT_EQ(run.opMark, 1);
    EXPECT_EQ(run.tfInput, "VIN");
    EXPECT_EQ(run.tfOutputs, std::vector<std::string>{"V(OUT)"});
    EXPECT_EQ(run.sensitivityList, (std::vector<std::string>{"V(1)", "V(2)"}));
    EXPECT_EQ(run.tranMark, 1);
    ASSERT_EQ(run.analysisStatements.size(), 1u);   // .TRAN and .AC went to the limits
    EXPECT_EQ(run.analysisStatements[0].keyword, "PRINT");
    EXPECT_EQ(run.analysisStatements[0].origin.line, 15);
    EXPECT_EQ(run.analysisStatements[0].text, ".PRINT TRAN V(1)");
    ASSERT_EQ(run.maxStepSchedule.size(), 2u);   // the continuation line belongs to the statement
    EXPECT_DOUBLE_EQ(run.maxStepSchedule[1].time, 10e-6);
    ASSERT_EQ(run.relTolSchedule.size(), 1u);
    EXPECT_DOUBLE_EQ(run.relTolSchedule[0].value, 1e-3);
    EXPECT_EQ(run.Circuit().gridTextList.count, 1);   // the .WARNING statement
}

// Inside a subcircuit the same text enters its definitions, initial conditions, options and
// measurements at that level; analysis commands are not carried out there.
TEST_F(DotCommandDispatchTest, SubcircuitLevelStatementsOfATextTakeTheirEffect)
{
    // The level is the only difference from the test above; both dispatch the same file.
    run.currentLevel = 2;
    const std::vector<int> statuses = DispatchFile(std::string(ONDRIX_TEST_DATA) + "/dot_commands.cir");
    EXPECT_EQ(statuses, std::vector<int>(24, kStatusOk));
    for (const auto& box : env.presenter.boxes)
        ADD_FAILURE() << box.text;

    struct Symbol {
        const char* name;
        int kind;
    };
    // All four symbols are looked up at level 2, so a definition entered at the circuit level
    // would not be found.
    for (const Symbol& symbol : {Symbol{"A", kDefineKindParam}, Symbol{"B", kDefineKindParam},
                                 Symbol{"GAIN", kDefineKindDefine}, Symbol{"SQ", kDefineKindFunc}}) {
        const CDefineEntry* entry = run.defineTables[0].FindEntry(symbol.name, 2);
        ASSERT_NE(entry, nullptr) << symbol.name;
        EXPECT_EQ(entry->kind, symbol.kind) << symbol.name;
        EXPECT_EQ(entry->Level(), 2) << symbol.name;
    }
    ASSERT_EQ(run.initialStatements.size(), 2u);
    EXPECT_EQ(run.initialStatements[1].text, ".NODESET V(2)=1");
    EXPECT_EQ(run.initialStatements[1].origin.line, 8);
    EXPECT_EQ(run.initialStatements[1].origin.level, 2);
    ASSERT_EQ(run.measureStatements.size(), 1u);
    // The statuses above were all kStatusOk, so the .PRINT and .OP of the file are passed over
    // here without an error.
    EXPECT_TRUE(run.analysisStatements.empty());
    EXPECT_EQ(run.opMark, 0);
    // .FUNC and .OPTIONS keep their statements in grid texts.
    EXPECT_EQ(run.Circuit().gridTextList.count, 2);
}

// .ARRAY, .VAR, .RELTOL, .WARNING, .PARAMETERS and .SKIP_L_LOOP are read by their own readers: never
// "Unknown command", at the circuit level or inside a subcircuit.
TEST_F(DotCommandDispatchTest, StatementsWithTheirOwnReadersAreNotUnknown)
{
    TempDir dir;
    const std::string path = dir / "own.cir";
    WriteBytes(path, ".ARRAY A 1,2\n.VAR V=1\n.RELTOL 1M 0\n.WARNING \"X\" 1>0\n.PARAMETERS(P=1)\n.SKIP_L_LOOP\n");
    for (int level : {1, 2}) {
        // A new run for each level, since the .RELTOL of the first round would make the one of the
        // second a refused duplicate.
        CThread fresh;
        fresh.defineTables.resize(1);
        fresh.currentLevel = level;
        std::swap(fresh.includeStack.top, run.includeStack.top);
        EXPECT_EQ(fresh.PushIncludeFile(path.c_str()), 0);
        char* line = nullptr;
        while (ReadSpiceLine(fresh.includeStack.Current(), &line, 0, nullptr) == 0)
            EXPECT_EQ(fresh.ProcessSpiceLine(line), kStatusOk) << line << " at level " << level;
        str_free(&line);
        fresh.includeStack.CloseAll();
        // Looks only for the unknown-command text; a statement that fails for another reason is
        // caught by the status check in the loop above.
        for (const auto& box : env.presenter.boxes)
            EXPECT_EQ(box.text.find("Unknown command"), std::string::npos) << box.text;
        env.presenter.boxes.clear();
        // The schedule and the passed parameter P are checked for the circuit level only; for
        // level 2 the test asks just for good statuses and no unknown command.
        if (level == 1) {
            EXPECT_EQ(fresh.relTolSchedule.size(), 1u);
            EXPECT_NE(fresh.defineTables[0].FindEntry("P", 1), nullptr);
        }
    }
}

} // namespace

namespace {

TEST_F(DotCommandsTest, GridTextIsTranslatedWithTheSymbolsSubstituted)
{
    ASSERT_EQ(run.DotDefine(".DEFINE RVAL 5K"), kStatusOk);
    // Level and source are taken from the state of the run: the current level 1 and the
    // include-stack entry filled by SetUp.
    CCirText* text = run.NewStatementText("R1 IN OUT RVAL");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->level, 1);
    EXPECT_EQ(text->sourceIndex, SourceFileIndex(kCircuitFile));
    // The result is a buffer of its own that the caller releases with str_free, as is done at the
    // end of the test.
    char* translated = run.TranslateGridText(text);
    ASSERT_NE(translated, nullptr);
    // Both checks are needed: the value 5K has to appear and the name RVAL has to be gone, so text
    // merely added beside the name would fail.
    EXPECT_NE(std::string(translated).find("5K"), std::string::npos) << translated;
    EXPECT_EQ(std::string(translated).find("RVAL"), std::string::npos) << translated;
    str_free(&translated);
}

} // namespace
