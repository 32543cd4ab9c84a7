// STIM programs: compiled into entries and walked into the changes of each pin, against times and
// values worked out by hand from the program text; every compile error with its message id; loops
// that would never reach the end of the run.
#include "digital/stimulus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace digital;

struct CRun {
    int compile = -1;
    int walk = -1;
    std::string argument;
    std::vector<CStimChange> changes;
};

CRun Walk(const std::string& text, const std::string& format, int pins, double tmax = 100e-9, double timestep = 0.0)
{
    CRun run;
    CStimProgram program;
    run.compile = CompileStimulus(text, format, timestep, pins, program, run.argument);
    if (run.compile == 0)
        run.walk = GenerateStimulus(program, tmax, 1, run.changes);
    return run;
}

// The changes as "time(ns):pin=state" words.
std::string ChangesText(const std::vector<CStimChange>& changes)
{
    std::string text;
    for (const CStimChange& c : changes) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(static_cast<long long>(std::llround(c.time * 1e9))) + ":" + std::to_string(c.pin) + "=" +
                c.state;
    }
    return text;
}

TEST(Stimulus, ValuesExpandByTheFormatFirstPinMostSignificant)
{
    const CRun hex = Walk("0NS A 10NS 5 20NS Z", "4", 4);
    ASSERT_EQ(hex.compile, 0);
    EXPECT_EQ(ChangesText(hex.changes), "0:0=1 0:1=0 0:2=1 0:3=0 10:0=0 10:1=1 10:2=0 10:3=1 20:0=Z 20:1=Z 20:2=Z 20:3=Z");
    const CRun mixed = Walk("0 01X 5N 111", "113", 5);   // two binary pins, then an octal digit
    ASSERT_EQ(mixed.compile, 0);
    EXPECT_EQ(ChangesText(mixed.changes), "0:0=0 0:1=1 0:2=X 0:3=X 0:4=X 5:0=1 5:2=0 5:3=0 5:4=1");
    // Times take every scale suffix of a number text: 0.01U is 10 ns, 0.002MIL 50.8 ns, 1E-8 10 ns.
    EXPECT_EQ(ChangesText(Walk("0 0 0.01U 1 0.002MIL 0 +1E-8 1", "1", 1).changes), "0:0=0 10:0=1 51:0=0 61:0=1");
}

TEST(Stimulus, RelativeTimesClockCyclesRepeatsAndJumps)
{
    // "+" times add to the previous entry; "2C" is two cycles of TIMESTEP 10 ns.
    EXPECT_EQ(ChangesText(Walk("0 0 +5NS 1 +2C 0", "1", 1, 100e-9, 10e-9).changes), "0:0=0 5:0=1 25:0=0");
    // REPEAT 3 TIMES of a relative body: 0 at 0, then 1/0 every 10 ns three times.
    EXPECT_EQ(ChangesText(Walk("0 0 REPEAT 3 TIMES +10NS 1 +10NS 0 ENDREPEAT", "1", 1).changes),
              "0:0=0 10:0=1 20:0=0 30:0=1 40:0=0 50:0=1 60:0=0");
    // REPEAT FOREVER stops at the end of the run: the last change at 100 ns (an entry exactly at
    // Tmax still counts, the next one lies beyond it).
    const CRun forever = Walk("0 0 REPEAT FOREVER +25NS 1 +25NS 0 ENDREPEAT", "1", 1);
    ASSERT_EQ(forever.walk, 0);
    EXPECT_EQ(ChangesText(forever.changes), "0:0=0 25:0=1 50:0=0 75:0=1 100:0=0");
    // Absolute times inside a repeated body start again from each pass.
    EXPECT_EQ(ChangesText(Walk("REPEAT 2 TIMES 0 1 5NS 0 20NS 0 ENDREPEAT", "1", 1).changes), "0:0=1 5:0=0 20:0=1 25:0=0");
    // GOTO ... 2 TIMES runs the labelled stretch twice more; the entry a jump lands on keeps the
    // time of the jump (its own time is not added again).
    EXPECT_EQ(ChangesText(Walk("0 0 LABEL=TOP +10NS 1 +10NS 0 +10NS GOTO TOP 2 TIMES", "1", 1).changes),
              "0:0=0 10:0=1 20:0=0 30:0=1 40:0=0 50:0=1 60:0=0");
    // INCR BY counts; GOTO ... UNTIL GE stops at 3 (the GOTO emits the count at its own time).
    EXPECT_EQ(ChangesText(Walk("0 00 LABEL LOOP +10NS INCR BY 01 +10NS GOTO LOOP UNTIL GE 11", "11", 2).changes),
              "0:0=0 0:1=0 10:1=1 20:0=1 20:1=0 30:1=1");
}

TEST(Stimulus, LoopsThatNeverAdvanceEndWithAMessage)
{
    // A pass of a REPEAT FOREVER (or GOTO ... -1 TIMES) that leaves the time where it was would
    // spin for ever at one instant.
    EXPECT_EQ(Walk("REPEAT FOREVER 0 1 ENDREPEAT", "1", 1).walk, kMsgStimNoProgress);
    EXPECT_EQ(Walk("0 0 REPEAT FOREVER +0NS 1 +0NS 0 ENDREPEAT", "1", 1).walk, kMsgStimNoProgress);
    EXPECT_EQ(Walk("0 0 LABEL=L +0NS 1 +0NS GOTO L -1 TIMES", "1", 1).walk, kMsgStimNoProgress);
    // An UNTIL that the count never reaches without time moving on (INCR by 0).
    EXPECT_EQ(Walk("0 00 LABEL L +0NS INCR BY 00 +0NS GOTO L UNTIL GE 11", "11", 2).walk, kMsgStimNoProgress);
    // A finite loop without progress ends by its count.
    EXPECT_EQ(Walk("0 0 REPEAT 5 TIMES +0NS 1 ENDREPEAT", "1", 1).walk, 0);
}

TEST(Stimulus, EveryCompileErrorHasItsMessage)
{
    const struct {
        const char* text;
        const char* format;
        int pins;
        int message;
    } cases[] = {
        {"0 1", "", 1, kMsgStimMissingFormat},
        {"0 1", "2", 1, kMsgStimIllegalDigit},
        {"0 1", "44444444 4", 33, kMsgStimIllegalDigit},
        {"0 1", "444444444", 36, kMsgStimWidthTooLarge},
        {"0 1", "1", 2, kMsgStimPinCount},
        {"HELLO", "1", 1, kMsgStimUnknownCommand},
        {"0 GO", "1", 1, kMsgStimUnknownCommand},
        {"0 2", "1", 1, kMsgStimInvalidValue},
        {"0 01", "1", 1, kMsgStimInvalidValue},
        {"0 INCR 1", "1", 1, kMsgStimMissingBy},
        {"0", "1", 1, kMsgStimExpectingAfterTime},
        {"+", "1", 1, kMsgStimMissingTime},
        {"0 GOTO NOWHERE 2 TIMES", "1", 1, kMsgStimNoLabel},
        {"LABEL=L 0 GOTO L 2 TIMES", "1", 1, kMsgStimEmptyLoop},
        {"LABEL=L 0 1 0 GOTO L UNTIL EQ 1", "1", 1, kMsgStimUntil},
        {"LABEL=L 0 1 0 GOTO L 2", "1", 1, kMsgStimMissingTimes},
        {"LABEL=L 0 1 0 GOTO L SOMETIME", "1", 1, kMsgStimIllegalGoto},
        {"REPEAT", "1", 1, kMsgStimRepeatExpecting},
        {"REPEAT ALWAYS 0 1 ENDREPEAT", "1", 1, kMsgStimIllegalRepeat},
        {"ENDREPEAT", "1", 1, kMsgStimEndRepeatAlone},
        {"REPEAT 2 TIMES 0 1", "1", 1, kMsgStimRepeatOpen},
        {"REPEAT 2 TIMES LABEL=L 0 1 ENDREPEAT", "1", 1, kMsgStimLabelInRepeat},
        {"LABEL", "1", 1, kMsgStimMissingLabel},
        {"0 1 +2C 0", "1", 1, kMsgStimTimestep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStimProgram program;
        std::string argument;
        EXPECT_EQ(CompileStimulus(c.text, c.format, 0.0, c.pins, program, argument), c.message);
    }
    // 51 labels and 21 nested REPEATs are one too many.
    std::string labels;
    for (int i = 0; i < 51; ++i)
        labels += "LABEL=L" + std::to_string(i) + " " + std::to_string(i) + "NS 1 ";
    CStimProgram program;
    std::string argument;
    EXPECT_EQ(CompileStimulus(labels, "1", 0.0, 1, program, argument), kMsgStimTooManyLabels);
    std::string nested;
    for (int i = 0; i < 21; ++i)
        nested += "REPEAT 2 TIMES ";
    nested += "+1NS 1";
    for (int i = 0; i < 21; ++i)
        nested += " ENDREPEAT";
    EXPECT_EQ(CompileStimulus(nested, "1", 0.0, 1, program, argument), kMsgStimRepeatDepth);
    // Times must not go back.
    EXPECT_EQ(Walk("10NS 1 5NS 0", "1", 1).walk, kMsgStimTimeOrder);
    EXPECT_EQ(FormatWidth("143"), 8);
    EXPECT_EQ(FormatWidth("15"), -1);
}

} // namespace
