/*
 * Runs netlist lines through ProcessSpiceLine and checks the status it returns, the handler that
 * got the line and the messages shown. A test registers RecordLine for a keyword or an element
 * letter, feeds lines one at a time or as a file through Dispatch, then looks at the shared list
 * of handled lines. The presenter in env keeps message boxes apart from error window texts, which
 * tells a rejected line from one ignored with a note. Handlers and state such as currentLevel have
 * to be set before the lines are dispatched.
 */
#include "netlist/line_dispatch.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testdoubles::MessageEnvironment;

// The lines the test handler was called with.
std::vector<std::string> handled;

// Copies the line into a string, so the record stays valid when the caller reuses or frees its
// buffer. The 0 it returns is the status the tests expect back from the dispatch.
int RecordLine(CThread&, char* line)
{
    handled.push_back(line);
    return 0;
}

class LineDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        handled.clear();
    }
    // Handlers are registered through free functions and not on run, so a registration could
    // outlast its test; the tables are set up again after each one.
    void TearDown() override { InitNetlistHandlers(); }

    // Dispatches each line of the text as the generation driver does; the statuses in line order.
    std::vector<int> Dispatch(const std::string& text)
    {
        const std::string path = dir / "dispatch.cir";
        WriteBytes(path, text);
        EXPECT_EQ(run.PushIncludeFile(path.c_str()), 0);
        std::vector<int> statuses;
        char* line = nullptr;
        // Any nonzero status ends the loop, a read error as well as the end of the file. The
        // length of the returned list is therefore what shows that every line was read; the title
        // line counts as one of them.
        while (ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr) == 0)
            statuses.push_back(run.ProcessSpiceLine(line));
        // The reader gets the address of the same pointer on each call, so the buffer is released
        // once, after the last read.
        str_free(&line);
        // Leaves no file open on the stack, so a test can call Dispatch again on the same run, as
        // the unknown keyword test does in its loop.
        run.includeStack.CloseAll();
        return statuses;
    }

    // Members are built in this order and destroyed in reverse, so the message environment exists
    // before run and outlives it.
    MessageEnvironment env;
    TempDir dir;
    CThread run;
};

TEST(DotCommandTable, HoldsTheRowsInTheirFixedOrder)
{
    const CDotCommandRow* rows = DotCommandTable();
    struct Row {
        int index;
        const char* keyword;
        int helpId;
        int flags;
    };
    constexpr int S = kDotForSchematic, T = kDotForText, I = kDotInSubcircuits, K = kDotSkipAtCircuit,
                  A = kDotAnalysis;
    // A sample of rows pinned by index. FindDotCommand returns that index, so inserting a row in
    // the middle of the table shifts the later ones and fails here.
    const Row expected[] = {
        {0, "MODEL", 7000, S | T | I | K}, {1, "DC", 7001, T | A},        {7, "PROBE", 0, T},
        {10, "LIB", 7015, S | T | K},       {16, "PSS", 7041, S | T | A},   {31, "SKIP_L_LOOP", 7046, S | K},
        {36, "MACRO", 7017, S},             {38, "PARAMETERS", 7021, S},    {43, "RELTOL", 7047, S},
        {46, "STEP", 7030, T},              {50, "ARRAY", 7034, S | K},     {55, "SPICE", 7039, S | T | I},
        {56, "ENDSPICE", 7040, S},
    };
    for (const Row& row : expected) {
        EXPECT_STREQ(rows[row.index].keyword, row.keyword);
        EXPECT_EQ(rows[row.index].helpId, row.helpId) << row.keyword;
        EXPECT_EQ(rows[row.index].flags, row.flags) << row.keyword;
    }
    // Bit 1 is missing exactly on the analysis and output commands.
    const std::vector<std::string> notSchematic = {"DC",   "OP",    "TF",   "SENS",  "WCASE", "PROBE", "AC",
                                                   "NOISE", "DISTO", "TRAN", "MC",    "FOUR",  "PRINT", "WIDTH",
                                                   "PLOT", "TEMP",  "END",  "STEP",  "WATCH"};
    // Checks the bit in both directions: a listed keyword must lack it and any other must have it.
    // A new command without the bit has to be added to the list.
    for (int i = 0; i < kDotCommandCount; ++i) {
        const bool expectedBit = std::find(notSchematic.begin(), notSchematic.end(), rows[i].keyword) == notSchematic.end();
        EXPECT_EQ((rows[i].flags & kDotForSchematic) != 0, expectedBit) << rows[i].keyword;
    }
    EXPECT_EQ(FindDotCommand("OPTIONS", kDotForText), 26);
    // RELTOL is in the table at row 43, but its flags hold only the schematic bit, so a search for
    // text commands passes it over.
    EXPECT_EQ(FindDotCommand("RELTOL", kDotForText), -1);
    EXPECT_EQ(FindDotCommand("options", 0), -1);
}

TEST_F(LineDispatch, CommentsAndDoNothingCommandsAreAccepted)
{
    EXPECT_EQ(Dispatch("* title\n.PROBE\n.FOUR 1K V(1)\n.WIDTH OUT=80\n.DISTO\n.MACRO X\n.END\n"),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(LineDispatch, StatementsWithTheirOwnReadersAreNeverUnknownCommands)
{
    // RELTOL's row lacks kDotForText, yet its line must still reach the handler. The other
    // statements are accepted without being recorded, hence the single entry expected in the
    // handled list.
    ASSERT_TRUE(RegisterDotCommandHandler("RELTOL", RecordLine));
    const std::vector<int> statuses =
        Dispatch("* title\n.ARRAY A 3 1 2 3\n.VAR V 1\n.RELTOL 1M 2M\n.WARNING CHECK\n.PARAMETERS P=1\n"
                 ".SKIP_L_LOOP\n");
    EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(handled, std::vector<std::string>{".RELTOL 1M 2M"});
}

TEST_F(LineDispatch, OtherKeywordsNotForTextDocumentsAreUnknown)
{
    for (const char* line : {".TIE A B", ".HELP", ".ENDSPICE", ".FOO"}) {
        env.presenter.boxes.clear();
        EXPECT_EQ(Dispatch(std::string("* title\n") + line + "\n"), (std::vector<int>{0, kStatusAlreadyReported})) << line;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << line;
        EXPECT_EQ(env.presenter.boxes[0].text, "Unknown command.") << line;
        // Cuts the line at its first blank: ".TIE A B" gives ".TIE". Without a blank, find returns
        // npos and substr keeps the whole line, as with ".HELP".
        const std::string word = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_NE(env.presenter.boxes[0].infoText.find("Line:\t2\r\nText:\t" + word), std::string::npos)
            << env.presenter.boxes[0].infoText;
    }
}

TEST_F(LineDispatch, LinesThatBeginWithNoElementLetterAreUnknown)
{
    // Element letters count only in upper case, so "r1" is unknown, and a line starting with "+"
    // is not joined to an earlier one at this level.
    for (const char* line : {"P1 1 2", "Y1 1 2", "r1 1 2 1k", "9 1 2", "+R1"}) {
        env.presenter.boxes.clear();
        // ProcessSpiceLine takes a writable line, and dispatch can change its text, as the quote
        // test shows, so a literal is copied first.
        char buffer[32];
        std::strcpy(buffer, line);
        EXPECT_EQ(run.ProcessSpiceLine(buffer), kStatusAlreadyReported) << line;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << line;
        EXPECT_EQ(env.presenter.boxes[0].text, "Unknown command.") << line;
    }
}

TEST_F(LineDispatch, UnknownCommandsFailSilentlyWhileMessagesAreSuppressed)
{
    // Re-reading a section's definitions runs its lines with messages suppressed.
    run.messagesSuppressed = 1;
    for (const char* line : {".FOO 1", "P1 1 2"}) {
        char buffer[32];
        std::strcpy(buffer, line);
        EXPECT_EQ(run.ProcessSpiceLine(buffer), kStatusAlreadyReported) << line;
    }
    // Suppression removes only the box; the status is the same as with messages on, so the caller
    // still learns of the failure.
    EXPECT_EQ(Dispatch("* title\n.HELP\n"), (std::vector<int>{0, kStatusAlreadyReported}));
    run.messagesSuppressed = 0;
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(LineDispatch, SkippedCommandsRunOnlyInsideSubcircuits)
{
    ASSERT_TRUE(RegisterDotCommandHandler("MODEL", RecordLine));
    ASSERT_TRUE(RegisterDotCommandHandler("TRAN", RecordLine));
    char model[] = ".MODEL DMOD D";
    char tran[] = ".TRAN 1N 1U";
    // MODEL carries kDotSkipAtCircuit, so at the starting level it returns 0 without its handler
    // being called, while TRAN is run.
    EXPECT_EQ(run.ProcessSpiceLine(model), 0);
    EXPECT_EQ(run.ProcessSpiceLine(tran), 0);
    EXPECT_EQ(handled, std::vector<std::string>{".TRAN 1N 1U"});

    handled.clear();
    // At level 2 the roles swap: MODEL reaches its handler, and TRAN is passed over with a note in
    // the error window. Its status is still 0, because an ignored line is no failure.
    run.currentLevel = 2;
    EXPECT_EQ(run.ProcessSpiceLine(model), 0);
    EXPECT_EQ(run.ProcessSpiceLine(tran), 0);
    EXPECT_EQ(handled, std::vector<std::string>{".MODEL DMOD D"});
    ASSERT_EQ(env.presenter.errors.size(), 1u);
    EXPECT_EQ(env.presenter.errors[0].text, "Ignored: .TRAN 1N 1U");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(LineDispatch, OnlyMeasureStatementsPassInsideAMeasureBlock)
{
    ASSERT_TRUE(RegisterDotCommandHandler("MEAS", RecordLine));
    ASSERT_TRUE(RegisterDotCommandHandler("END_MEASURE", RecordLine));
    ASSERT_TRUE(RegisterDotCommandHandler("TRAN", RecordLine));
    run.measureBlockIndex = 0;
    run.currentLevel = 2;
    // The rejected .TRAN gives a failure status here, unlike in a plain subcircuit, but the lines
    // after it are still dispatched, so .END_MEASURE reaches its handler.
    EXPECT_EQ(Dispatch("* title\n.MEAS TRAN X MAX V(1)\n.TRAN 1N 1U\n.END_MEASURE\n"),
              (std::vector<int>{0, 0, kStatusAlreadyReported, 0}));
    EXPECT_EQ(handled, (std::vector<std::string>{".MEAS TRAN X MAX V(1)", ".END_MEASURE"}));
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text,
              "Only .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block.");
    // The error window holds the message and the note.
    ASSERT_EQ(env.presenter.errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(env.presenter.errors[0].text.rfind("Error: Only .Measure", 0), 0u) << env.presenter.errors[0].text;
    EXPECT_EQ(env.presenter.errors[1].text, "Ignored: .TRAN 1N 1U");
}

TEST_F(LineDispatch, ElementLinesGoToTheirLetterWithQuotesTurnedIntoBraces)
{
    RegisterElementHandler('R', RecordLine);
    RegisterElementHandler('U', RecordLine);
    EXPECT_EQ(Dispatch("* title\nR1 1 2 '2*X'\nU1 AND(2) 'A'\nR2 1 2 {DIFD('A',2)} 'B'\n"),
              (std::vector<int>{0, 0, 0, 0}));
    // Quotes become braces on R lines but stay on U lines. Quotes already inside braces are kept
    // too: in R2 the 'A' within DIFD is untouched while the separate 'B' turns into {B}.
    EXPECT_EQ(handled, (std::vector<std::string>{"R1 1 2 {2*X}", "U1 AND(2) 'A'", "R2 1 2 {DIFD('A',2)} {B}"}));
}

} // namespace
