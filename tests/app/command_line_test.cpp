/*
 * Checks how a command line is taken apart, first by single helpers and then by
 * InitFromCommandLine as a whole. The helpers edit the string they are given, so the table tests
 * compare both the result and what is left of the line, with a new copy for each row. The
 * StartupLine tests join an argument list with JoinCommandLine, parse it, and read the outcome
 * from the program-wide BatchMode and Startup(). Because that state outlives a test, the fixture
 * puts it back afterwards.
 */
#include "app/command_line.h"
#include "platform/folders.h"
#include "app/startup_switches.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(SwitchSearch, TakesTheSwitchOutOnlyWhenItsWordEnds)
{
    struct Case {
        const char* line;
        const char* name;
        // Offset in the line as trimmed after the removal, not in the line as given: "  /T  x.cir
        // " gives 0, and "x.cir /PrObE" gives 5, the length of the "x.cir" that remains, although
        // the slash stood at 6. It is -1 when the switch is not found.
        int position;
        const char* after;
    };
    const Case cases[] = {
        {"/probe x.cir", "/PROBE", 0, "x.cir"},
        // a switch at the end stood at the end of the trimmed line
        {"x.cir /PrObE", "/PROBE", 5, "x.cir"},
        // the one-letter switch does not match inside longer ones
        {"x.cir /PROBE /PC /PA", "/P", -1, "x.cir /PROBE /PC /PA"},
        {"x.cir /PROBE /P", "/P", 12, "x.cir /PROBE"},
        {"x.cir /P /PROBE", "/P", 6, "x.cir  /PROBE"},
        // a switch ends at '/', '=' or a quote too
        {"x.cir /T/A", "/T", 6, "x.cir /A"},
        {"x.cir /POINTS=5", "/POINTS", 6, "x.cir =5"},
        // inside quotes it is part of a file name
        {"\"a /T b.cir\" /A", "/T", -1, "\"a /T b.cir\" /A"},
        {"  /T  x.cir  ", "/T", 0, "x.cir"},
        {"x.cir", "/T", -1, "x.cir"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(FindCommandLineSwitch(line, c.name), c.position) << c.line;
        EXPECT_EQ(line, c.after) << c.line;
    }
}

TEST(SwitchSearch, QuotedValueIsTakenOnlyAfterBlanks)
{
    struct Case {
        const char* line;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        // the quoted part goes out with the blanks before it; the blank before the switch stays
        {"x.cir /NOF \"out.txt\" /T", "out.txt", "x.cir  /T"},
        {"x.cir /NOF\"a b\"", "a b", "x.cir"},
        // after '=' or unquoted the value stays in the line
        {"x.cir /NOF=\"out.txt\"", "", "x.cir =\"out.txt\""},
        {"x.cir /NOF out.txt", "", "x.cir  out.txt"},
        // a missing closing quote takes nothing
        {"x.cir /NOF \"out.txt", "", "x.cir  \"out.txt"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // Starts with a text no row expects, so the rows with an empty value show that the search
        // clears the output when it takes no quoted value.
        std::string value = "stale";
        // The switch counts as found in each row, even where no value is taken, so an empty value
        // does not mean a missing switch.
        EXPECT_GE(FindCommandLineSwitch(line, "/NOF", &value), 0) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(line, c.after) << c.line;
    }
}

TEST(SwitchText, WordAfterBlankOrEqualsAndDefault)
{
    const char* lines[] = {"x.cir /POINTS=250 /T", "x.cir /POINTS 250 /T", "x.cir /points = 250 /T"};
    for (const char* text : lines) {
        std::string line = text;
        EXPECT_EQ(GetSwitchText(line, "/POINTS", "400"), "250") << text;
        // The value has to leave the line together with its switch; left behind, "250" would look
        // like a file name to SplitCommandLine.
        EXPECT_EQ(line.find("250"), std::string::npos) << text;
        EXPECT_NE(line.find("/T"), std::string::npos) << text;
    }
    std::string line = "x.cir /T";
    // The default answers only for a missing switch, and the line is then left alone. A switch
    // that is there without a word gives an empty text instead, as the next case shows, so the two
    // can be told apart.
    EXPECT_EQ(GetSwitchText(line, "/POINTS", "400"), "400");
    EXPECT_EQ(line, "x.cir /T");
    // A switch at the end of the line has an empty word.
    line = "x.cir /POINTS";
    EXPECT_EQ(GetSwitchText(line, "/POINTS", "400"), "");
    EXPECT_EQ(line, "x.cir");
}

TEST(SwitchText, NamesInQuotesLoseTheirQuotesAndKeepTheirBlanks)
{
    struct Case {
        const char* line;
        const char* name;
        const char* after;
    };
    const Case cases[] = {
        {"x.ibs /COMPONENT=\"PP33\" /TYP", "PP33", "x.ibs /TYP"},
        {"x.ibs /COMPONENT = \"two words\" /TYP", "two words", "x.ibs /TYP"},
        {"x.ibs /COMPONENT=PP33 /TYP", "PP33", "x.ibs /TYP"},
        {"x.ibs /COMPONENT=\"open /TYP", "\"open", "x.ibs /TYP"},  // no closing quote: a plain word
        {"x.ibs /TYP", "", "x.ibs /TYP"},
    };
    // What is left of the line, its runs of blanks as one.
    const auto words = [](const std::string& line) {
        // Leading blanks are dropped and each later run shrinks to one blank, so the rows do not
        // depend on how many blanks a removal leaves: "x.ibs  /TYP" compares as "x.ibs /TYP". A
        // trailing blank would stay and fail the comparison.
        std::string joined;
        for (const char c : line)
            if (c != ' ' || (!joined.empty() && joined.back() != ' '))
                joined += c;
        return joined;
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // There is no default here: a missing switch gives an empty name, as in the last row.
        EXPECT_EQ(GetSwitchName(line, "/COMPONENT"), c.name) << c.line;
        EXPECT_EQ(words(line), c.after) << c.line;
    }
}

TEST(SplitLine, TakesOneFileNameAtATime)
{
    struct Case {
        const char* line;
        const char* name;
        const char* rest;
    };
    const Case cases[] = {
        {"a.cir b.cir", "a.cir", "b.cir"},
        {"/T a.cir /A", "a.cir", "/T  /A"},
        {"\"my circuit.cir\" /T", "my circuit.cir", "/T"},
        // a variable in angle brackets belongs to the name, blanks and slashes too
        {"<DIR NAME>/x.cir /T", "<DIR NAME>/x.cir", "/T"},
        {"sub/x.cir /T", "sub/x.cir", "/T"},
        {"/T /A", "", "/T /A"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // Words that begin with '/' are passed over, so the name may stand behind a switch; a
        // slash inside a word, as in "sub/x.cir", does not end it. A line of switches alone gives
        // an empty name and stays as it was.
        EXPECT_EQ(SplitCommandLine(line), c.name) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

TEST(AnalysisSwitch, PriorityAndRemoval)
{
    struct Case {
        const char* line;
        int analysis;
    };
    const Case cases[] = {
        {"x.cir /T /A", kAnalysisAC},
        {"x.cir /T", kAnalysisTransient},
        {"x.cir /d /hd", kAnalysisHarmonicDistortion},
        {"x.cir /DYNAMIC_AC /STABILITY", kAnalysisStability},
        {"x.cir /DYNAMIC_DC /D", kAnalysisDynamicDC},
        {"x.cir", -1},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // The choice goes by a fixed priority and not by position: "/T /A" gives AC although /T
        // comes first. Without an analysis switch the result is -1.
        EXPECT_EQ(AnalysisFromSwitch(line), c.analysis) << c.line;
        // The switches that lose go out too; one left in the line could be taken for an argument
        // later.
        EXPECT_EQ(line, "x.cir") << c.line;
    }
}

TEST(BlankWhiteSpaceTest, EveryWhiteSpaceBecomesABlank)
{
    std::string line = "a\tb\nc\rd\fe\vf g";
    BlankWhiteSpace(line);
    // The replacement is one for one, so the length stays at 13 characters and runs are not
    // merged.
    EXPECT_EQ(line, "a b c d e f g");
}

class StartupLine : public ::testing::Test {
protected:
    // The switches a test reads into the program's state go with it.
    void TearDown() override
    {
        // BatchMode is a variable of its own beside Startup(), so resetting one does not reset the
        // other. A mode left here would reach later tests, such as those that expect
        // kBatchModeNone.
        BatchMode = kBatchModeNone;
        Startup() = CStartupState{};
    }
};

TEST_F(StartupLine, BatchSwitchesAndStateModes)
{
    struct Case {
        std::vector<std::string> arguments;
        int batchMode;
    };
    const Case cases[] = {
        {{"@run.bat"}, kBatchModePlain},
        {{"@run.bat", "/S"}, kBatchModeSave},
        {{"@run.bat", "/svi"}, kBatchModeSaveVI},
        {{"@run.bat", "/R"}, kBatchModeRetrieve},
    };
    for (const Case& c : cases) {
        std::string error;
        // TearDown runs only after the whole loop, so each call has to replace the mode that the
        // case before it left.
        ASSERT_EQ(InitFromCommandLine(JoinCommandLine(c.arguments), &error), 0) << c.arguments.back();
        EXPECT_EQ(BatchMode, c.batchMode) << c.arguments.back();
        EXPECT_EQ(std::filesystem::path(Startup().batchPath).filename(), "run.bat");
        EXPECT_TRUE(std::filesystem::path(Startup().batchPath).is_absolute());
        // The argument with '@' goes to batchPath, without the '@' and made absolute, and must not
        // show up among the circuit files as well.
        EXPECT_TRUE(Startup().files.empty());
        EXPECT_EQ(Startup().startupAnalysis, -1);
    }
}

TEST_F(StartupLine, FlagsOfABatchRun)
{
    std::string error;
    ASSERT_EQ(InitFromCommandLine(JoinCommandLine({"@run.bat", "/QUIET", "/probe", "/P", "/SAVE"}), &error), 0);
    const CStartupState& state = Startup();
    EXPECT_TRUE(state.quiet);
    EXPECT_TRUE(state.probe);
    EXPECT_TRUE(state.save);
    EXPECT_TRUE(state.printCircuit);
    EXPECT_TRUE(state.printAnalysis);
    // No argument names these two files, so their paths come from the root folder.
    EXPECT_EQ(state.settingsPath, MakeRootPath("ondx.dat"));
    EXPECT_EQ(state.toolBarPath, MakeRootPath("tool.dat"));
}

TEST_F(StartupLine, TwoStateSwitchesOrARepeatedSwitchAreRefused)
{
    const std::vector<std::vector<std::string>> lines = {
        {"@run.bat", "/S", "/SVI"},
        {"@run.bat", "/SVI", "/R"},
        {"x.cir", "/T", "/T"},
    };
    for (const auto& arguments : lines) {
        std::string error;
        EXPECT_EQ(InitFromCommandLine(JoinCommandLine(arguments), &error), kMsgCommandLineError)
            << arguments.back();
        EXPECT_NE(error.find('/'), std::string::npos) << arguments.back();
        // A refused line leaves no batch mode behind, although "@run.bat" and its first state
        // switch would each be valid alone.
        EXPECT_EQ(BatchMode, kBatchModeNone);
    }
    std::string error;
    EXPECT_EQ(InitFromCommandLine(JoinCommandLine({"@run.bat", "/S", "/SVI"}), &error), kMsgCommandLineError);
    // The error text is the bare switch, here the second of the two that exclude each other.
    EXPECT_EQ(error, "/SVI");
}

TEST_F(StartupLine, FilesAndTheStartupAnalysis)
{
    std::string error;
    // The first path holds a blank and must come back as one name, so the join has to keep the
    // borders between arguments. /DEBUG has to be recognised as a switch, or it would be listed as
    // a third file.
    ASSERT_EQ(InitFromCommandLine(JoinCommandLine({"/home/u/a b.cir", "/T", "/A", "/tmp/c.cir", "/DEBUG"}), &error), 0);
    EXPECT_EQ(BatchMode, kBatchModeNone);
    EXPECT_EQ(Startup().startupAnalysis, kAnalysisAC);
    // Arguments that are no switches are file names, even when they begin with '/'.
    EXPECT_EQ(Startup().files, (std::vector<std::string>{"/home/u/a b.cir", "/tmp/c.cir"}));
    EXPECT_TRUE(Startup().batchPath.empty());
}

TEST_F(StartupLine, NoLogoTurnsTheSplashWindowOff)
{
    std::string error;
    ASSERT_EQ(InitFromCommandLine(JoinCommandLine({"x.cir", "/nologo"}), &error), 0) << error;
    EXPECT_TRUE(Startup().noLogo);
    EXPECT_EQ(Startup().files, std::vector<std::string>{"x.cir"});
    // The state is not reset between the two calls: a line without the switch must itself bring
    // noLogo back to false.
    ASSERT_EQ(InitFromCommandLine(JoinCommandLine({"x.cir"}), &error), 0);
    EXPECT_FALSE(Startup().noLogo);
}

TEST_F(StartupLine, RootSwitchIsNoFileName)
{
    std::string error;
    // This argument begins with '/' and contains a path, much like "/tmp/c.cir" above, which is a
    // file name; the /ROOT: prefix has to be recognised before the files are collected.
    ASSERT_EQ(InitFromCommandLine(JoinCommandLine({"/ROOT:/tmp/somewhere", "x.cir"}), &error), 0);
    EXPECT_EQ(Startup().files, std::vector<std::string>{"x.cir"});
}

} // namespace
