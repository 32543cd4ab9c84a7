// Stimulus files of FSTIM generators: the header (names, OCT and HEX groups, TIMESCALE), the data
// lines (absolute and relative times, values by column), the pins bound to the columns by name, and
// the file repeated; the changes each pin gets are worked out by hand from the file text. Every fault
// of a file gives its message id and the line it lies on.
#include "digital/file_stimulus.h"

#include "run/value_eval.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace digital;

// Times through the program's value reader (scale suffixes, units, braced expressions).
bool ReadTime(const std::string& text, double& value, std::string& message)
{
    char* failure = nullptr;
    value = EvalValueErr(text.c_str(), &failure, nullptr, false);
    if (failure) {
        message = failure;
        str_free(&failure);
        return false;
    }
    return !text.empty();
}

struct CRead {
    int status = -2;
    CStimFile file;
    CStimFileError error;
    std::vector<CStimChange> changes;
};

// Reads the text, binds the pins to the signals and walks the data up to tmax.
CRead Read(const std::string& text, const std::vector<std::string>& pins, int64_t repeat = 1, double tmax = 100e-9)
{
    CRead read;
    read.status = ParseStimulusFile(text, repeat, ReadTime, read.file, read.error);
    if (read.status == 0)
        read.status = MapStimulusPins(pins, read.file, read.error);
    if (read.status == 0)
        read.status = GenerateStimulus(read.file.program, tmax, 1, read.changes);
    return read;
}

// The changes as "time(ns):pin=state" words.
std::string Text(const std::vector<CStimChange>& changes)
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

TEST(FileStimulus, HeaderColumnsTimesAndValues)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> pins;
        const char* format;
        const char* changes;
    } cases[] = {
        {"plain names, absolute times with units", "a b\n\n0 01\n10ns 10\n25NS 1Z\n", {"A", "B"}, "11",
         "0:0=0 0:1=1 10:0=1 10:1=0 25:1=Z"},
        {"commas, blanks between values, relative times", "A,B\n\n0 0,1\n+5NS 1 1\n+ 5NS X,0\n", {"A", "B"}, "11",
         "0:0=0 0:1=1 5:0=1 10:0=X 10:1=0"},
        {"TIMESCALE multiplies every time", "A\nTIMESCALE = 1NS\n\n0 0\n20 1\n+5 0\n", {"A"}, "1", "0:0=0 20:0=1 25:0=0"},
        {"TIMESCALE written without blanks", "TIMESCALE=2NS\nA\n\n0 1\n+3 0\n", {"A"}, "1", "0:0=1 6:0=0"},
        {"a HEX bus, first name most significant", "HEX(D3 D2 D1 D0)\n\n0 A\n10NS 5\n20NS F\n", {"D3", "D2", "D1", "D0"},
         "4", "0:0=1 0:1=0 0:2=1 0:3=0 10:0=0 10:1=1 10:2=0 10:3=1 20:0=1 20:2=1"},
        {"an OCT bus beside a binary column", "OCT(C2, C1, C0) E\n\n0 60\n10NS 3R\n", {"C0", "C2", "E"}, "31",
         "0:0=0 0:1=1 0:2=0 10:0=1 10:1=0 10:2=R"},
        {"X and Z for a whole group", "HEX(A B C D)\n\n0 Z\n10NS X\n", {"A", "D"}, "4", "0:0=Z 0:1=Z 10:0=X 10:1=X"},
        {"pins bound in another order, one column read twice", "A B\n\n0 01\n10NS 10\n", {"B", "A", "B"}, "11",
         "0:0=1 0:1=0 0:2=1 10:0=0 10:1=1 10:2=0"},
        {"comments cut lines, comment lines in the data are skipped", "A\n\n0 0 ; start\n* a comment\n\n10NS 1\n",
         {"A"}, "1", "0:0=0 10:0=1"},
        {"equal times are allowed, a data line beyond the end is not emitted", "A\n\n0 0\n0 1\n150NS 0\n", {"A"}, "1",
         "0:0=0 0:0=1"},
        // ("*" starts a comment, so a braced time cannot multiply)
        {"a braced expression as a time", "A\n\n0 0\n{5N + 5N} 1\n", {"A"}, "1", "0:0=0 10:0=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CRead read = Read(c.text, c.pins);
        ASSERT_EQ(read.status, 0) << read.error.message << " line " << read.error.line << " " << read.error.evaluator;
        EXPECT_EQ(read.file.program.format, c.format);
        EXPECT_EQ(Text(read.changes), c.changes);
    }
}

TEST(FileStimulus, RepeatedDataShiftsByThePassLength)
{
    const char* text = "CLK\n\n0 0\n+5NS 1\n+5NS 0\n";
    // Twice: the absolute 0 of the second pass lies where the first pass ended (10 ns).
    EXPECT_EQ(Text(Read(text, {"CLK"}, 2).changes), "0:0=0 5:0=1 10:0=0 15:0=1 20:0=0");
    // For ever: up to the end of the run, then the walk stops.
    const CRead forever = Read(text, {"CLK"}, -1, 30e-9);
    ASSERT_EQ(forever.status, 0);
    EXPECT_EQ(Text(forever.changes), "0:0=0 5:0=1 10:0=0 15:0=1 20:0=0 25:0=1 30:0=0");
    // A header and its empty line without data: an error once, nothing to do when repeated.
    EXPECT_EQ(Read("A\n\n", {"A"}).status, kMsgStimFileNoData);
    const CRead empty = Read("A\n\n", {"A"}, -1);
    EXPECT_EQ(empty.status, 0);
    EXPECT_TRUE(empty.changes.empty());
    // Data that does not advance in a pass never reaches the end: the walk stops with its message.
    EXPECT_EQ(Read("A\n\n0 0\n0 1\n", {"A"}, -1).status, kMsgStimNoProgress);
}

TEST(FileStimulus, FaultsGiveTheirMessageAndLine)
{
    std::string many;
    for (int k = 0; k <= kStimFileMaxNames; ++k)
        many += "S" + std::to_string(k) + " ";
    const struct {
        const char* what;
        std::string text;
        int message;
        int line;
        const char* argument;
        const char* argument2;
    } cases[] = {
        {"TIMESCALE without '='", "A\nTIMESCALE 1NS\n\n0 0\n", kMsgStimFileTimescaleEquals, 2, "", ""},
        {"TIMESCALE after a name", "A TIMESCALE=1NS\n\n0 0\n", kMsgStimFileTimescaleLine, 1, "", ""},
        {"a name after TIMESCALE", "TIMESCALE=1NS A\n\n0 0\n", kMsgStimFileTimescaleLine, 1, "", ""},
        {"HEX without '('", "A\nHEX A B C D\n\n0 0\n", kMsgExpectingToFollow, 2, "(", "HEX"},
        {"OCT with two names", "OCT(A B)\n\n0 0\n", kMsgStimFileGroupName, 1, "OCT", ""},
        {"HEX with five names", "HEX(A B C D E)\n\n0 0\n", kMsgExpectingToFollow, 1, ")", "D"},
        {"a character no name may hold", "A B=C\n\n0 00\n", kMsgStimFileIllegalName, 1, "=", ""},
        {"more than 256 names", many + "\n\n", kMsgStimFileTooManyNames, 1, "256", ""},
        {"fewer values than columns", "A B\n\n0 00\n10NS 1\n", kMsgStimFileValueCount, 4, "1", ""},
        {"more values than columns", "A B\n\n0 001\n", kMsgStimFileValueCount, 3, "001", ""},
        {"a value its column does not allow", "A HEX(B C D E)\n\n0 2F\n", kMsgStimInvalidValue, 3, "2F", ""},
        {"R in a hexadecimal column", "HEX(B C D E)\n\n0 R\n", kMsgStimInvalidValue, 3, "R", ""},
        {"a time that goes backwards", "A\n\n0 0\n10NS 1\n5NS 0\n", kMsgStimTimeOrder, 5, "", ""},
        {"a negative relative time", "A\n\n10NS 0\n+-5NS 1\n", kMsgStimTimeOrder, 4, "", ""},
        {"'+' without a time", "A\n\n0 0\n+\n", kMsgStimMissingTime, 4, "", ""},
        {"a time the evaluator refuses", "A\n\n0 0\n1X@ 1\n", kStimFileEvaluatorFailed, 4, "1X@", ""},
        {"no empty line after the header", "A", kMsgStimFileNoData, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStimFile file;
        CStimFileError error;
        EXPECT_EQ(ParseStimulusFile(c.text, 1, ReadTime, file, error), c.message);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.argument, c.argument);
        EXPECT_EQ(error.argument2, c.argument2);
        if (c.message == kStimFileEvaluatorFailed) {
            EXPECT_FALSE(error.evaluator.empty());
        }
    }
}

TEST(FileStimulus, EverySignalMustBeAHeaderName)
{
    CStimFile file;
    CStimFileError error;
    ASSERT_EQ(ParseStimulusFile("A HEX(B3 B2 B1 B0)\n\n0 0F\n", 1, ReadTime, file, error), 0);
    EXPECT_EQ(file.names, (std::vector<std::string>{"A", "B3", "B2", "B1", "B0"}));
    EXPECT_EQ(MapStimulusPins({"b0", "A"}, file, error), 0);   // names compare in upper case
    EXPECT_EQ(file.program.pinMap, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(MapStimulusPins({"A", "C"}, file, error), kMsgStimFileNodeNotFound);
    EXPECT_EQ(error.argument, "C");
    EXPECT_TRUE(file.program.pinMap.empty());
}

} // namespace

namespace {

TEST(StimulusTimes, BracedTimesOfAProgramGoThroughTheEvaluator)
{
    CStimProgram program;
    std::string argument;
    ASSERT_EQ(CompileStimulus("0 0 {5N+5N} 1 +{2.5N*2} 0", "1", 0.0, 1, program, argument, ReadTime), 0);
    std::vector<CStimChange> changes;
    ASSERT_EQ(GenerateStimulus(program, 100e-9, 1, changes), 0);
    EXPECT_EQ(Text(changes), "0:0=0 10:0=1 15:0=0");
    // A braced time the evaluator refuses: its message comes back as the argument.
    EXPECT_EQ(CompileStimulus("0 0 {NOSUCH} 1", "1", 0.0, 1, program, argument, ReadTime), kStimEvaluatorFailed);
    EXPECT_NE(argument.find("NOSUCH"), std::string::npos) << argument;
    // Without an evaluator a braced time must be a plain number.
    EXPECT_EQ(CompileStimulus("0 0 {10N} 1", "1", 0.0, 1, program, argument), 0);
    EXPECT_EQ(CompileStimulus("0 0 {5N+5N} 1", "1", 0.0, 1, program, argument), kMsgStimUnknownCommand);
}

TEST(StimulusTimes, APinMapPicksEachPinsCharacter)
{
    CStimProgram program;
    std::string argument;
    ASSERT_EQ(CompileStimulus("0 01 10NS 10", "11", 0.0, 2, program, argument), 0);
    program.pinMap = {1, 1, 0};   // three pins: two read the second character, one the first
    std::vector<CStimChange> changes;
    ASSERT_EQ(GenerateStimulus(program, 100e-9, 1, changes), 0);
    EXPECT_EQ(Text(changes), "0:0=1 0:1=1 0:2=0 10:0=0 10:1=0 10:2=1");
}

} // namespace
