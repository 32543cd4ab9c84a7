// The IBIS checker's reader, message log and check run on small files written here and on the
// fixture files of data/ibis (written for these tests after the published IBIS format):
//  - the log's six writers: their prefixes, the line number right-aligned in four columns, the
//    wrapped form exactly for the lengths of each writer's window, the counters, the summary;
//  - the line rules of the reader: 80 characters (a comment counts), one tab warning per file,
//    keywords in column 1 (a bracket in free text is text), the comment character and its
//    definition, nothing after [End], [End] supplied when missing;
//  - keyword recognition: any case, blanks as underscores, unknown keywords and their data, the
//    IBIS 2 table lacking the later keywords;
//  - the file header: the version number, [File Name]'s length and characters, duplicates, the
//    free texts, the required keywords when the header closes;
//  - numbers: scale letters (case matters), units, suspicious and invalid texts, NA;
//  - V-I tables of models: the order of each column, repeated voltages, NA at the ends and as a
//    voltage, the point counts, clamps that never reach zero; model names;
//  - [Driver Schedule]: its rows and delays, the schedule's row count, the scheduled models;
//  - series states: [On] and [Off], the series elements, [Series Current], [Series MOSFET] and
//    their Vds lines, the end checks of each state;
//  - the check run: the banner, the version found from the first keyword line, the failures that
//    stop it (no report file, no version, no file).
#include "../common/temp_dir.h"

#include "support/status_codes.h"
#include "tools/ibis_check_run.h"
#include "tools/ibis_common.h"
#include "tools/ibis_component.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_submodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// ONDRIX_TEST_DATA must expand to a string literal that names the folder above "ibis". The
// wrapping std::string is what lets the two parts be joined with +.
std::string IbisFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/ibis/" + name;
}

// Checks the file and returns its report; the root stays current for the caller to look at.
class IbisCheck : public ::testing::Test {
protected:
    // The root outlives Check on purpose, so it has to be released here once the test body is done
    // with it. Pointers taken through IBIS_GetCurrent are therefore good only until the next Check
    // or the end of the test.
    void TearDown() override { IBIS_FreeCurrent(); }

    // One complete check run: drop the old root, run the checker on the file and read back the
    // report as bytes. Because the whole text is returned, tests can compare it exactly and so
    // catch surplus findings as well as missing ones. The status is stored only when the caller
    // passes a pointer. A test that checks several files overwrites the same report.txt each time.
    std::string Check(const std::string& path, int* status = nullptr)
    {
        // Freed before the run, not just at the end of the test: a run that stops early must not
        // leave the previous file's root to be found by IBIS_GetCurrent.
        IBIS_FreeCurrent();
        // The switch is shared state of the log. With warnings left off, they would be neither
        // written nor counted, and the reports compared here would differ.
        LOG_SetWarningsOff(0);
        const int result = IBIS_RunCheck(path, dir / "report.txt");
        if (status)
            *status = result;
        return ReadBytes(dir / "report.txt");
    }

public:
    // A public way in for ExpectModelFindings, which is a free function and so cannot call the
    // protected CheckText. It keeps the default file name.
    std::string CheckTextOf(const std::string& text) { return CheckText(text); }

protected:
    // Writes the text as name and checks it.
    std::string CheckText(const std::string& text, const std::string& name = "part.ibs")
    {
        // The default name part.ibs agrees with the [File Name] line that WithHeader writes. It
        // also shows up in expected messages: when [File Name] is missing, the required-keyword
        // errors quote the name of the file on disk.
        WriteBytes(dir / name, text);
        return Check(dir / name);
    }

    // GoogleTest builds a new fixture object for each test, so each test works in a folder object
    // of its own. Within one test the files written under the same name replace each other.
    TempDir dir;
};

// A good header for the body lines that follow it (line 4 is the first of them).
std::string WithHeader(const std::string& body, const char* version = "3.2")
{
    // Exactly three lines go before the body. The expected line numbers across these tests are
    // counted from that, so another header line here would shift all of those that use this
    // helper.
    return std::string("[IBIS Ver] ") + version + "\n[File Name] part.ibs\n[File Rev] 1\n" + body;
}

// The component "[Component] C" of the small files made complete (a manufacturer, a package and
// one pin of the model, POWER when none is named), for the tests whose findings lie elsewhere.
std::string ComponentC(const std::string& model = "POWER")
{
    return "[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
           "[Pin] signal_name model_name\n1 S " + model + "\n";
}

// The findings without those of the plausibility checks after reading (checked in
// tests/tools/ibis_plausibility_test.cpp): most small models here have no V-I tables, so they lack
// a pull-up and a pull-down and cannot reach their waveforms' endpoints or Vmeas. A message runs
// from a line that starts with ERROR or WARNING to the next such line.
std::string WithoutPlausibilityFindings(const std::string& findings)
{
    // Fragments that identify the messages to drop. They are matched byte for byte, including the
    // line break and six blanks in the second one, so a change in how the checker words or folds
    // those messages must be repeated here, or they reappear in the findings.
    const char* const markers[] = {"has no description of the buffer's", " Waveform] \n      with [R_fixture]=",
                                   "VI curves cannot drive through Vmeas"};
    // Collects the messages that stay, in their original order. The summary at the end of the
    // report is copied unchanged, so its counts still include dropped warnings; callers cut it off
    // before they compare.
    std::string kept;
    size_t start = 0;
    while (start < findings.size()) {
        size_t end = start;
        // Steps line by line until the next line starts a new message. A do loop is used so that
        // end moves past at least one line and the outer loop always advances. An empty line also
        // ends a message, which keeps the blank line before the summary from being thrown away
        // with a dropped last message. "Errors  :" does not match "ERROR", as the comparison heeds
        // case.
        do {
            end = findings.find('\n', end);
            end = end == std::string::npos ? findings.size() : end + 1;
        } while (end < findings.size() && findings.compare(end, 5, "ERROR") != 0 &&
                 findings.compare(end, 7, "WARNING") != 0 && findings[end] != '\n');
        const std::string message = findings.substr(start, end - start);
        // The whole message is searched, continuation lines included, because a marker may stand
        // on a later line than the prefix. For example "WARNING - [Model] X has no description of
        // the buffer's high state" is dropped together with its indented lines.
        if (std::none_of(std::begin(markers), std::end(markers),
                         [&](const char* marker) { return message.find(marker) != std::string::npos; }))
            kept += message;
        start = end;
    }
    return kept;
}

// The leading line break matches either the end of the banner line or the blank line before the
// summary. Since a "Warnings:" line would stand between the error count and the verdict, finding
// this text also proves that there were no warnings.
constexpr const char* kPassed = "\nErrors  : 0\n\nFile Passed\n";

// A plain substring search. It proves that a message is present, not that it is the sole finding;
// tests that need the latter compare the complete report.
bool Has(const std::string& report, const std::string& text)
{
    return report.find(text) != std::string::npos;
}

// ---- The message log ----

class IbisLog : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // Detaches the log from the temporary file, so that later tests do not write to a closed
    // stream.
    void TearDown() override { Close(); }
    // A new empty report with the counters reset.
    void Fresh()
    {
        // Fresh is also called in the middle of tests, so the previous file is closed first. The
        // counters and the warning switch are reset along with it, because they live in the log
        // and not in this fixture.
        Close();
        file_ = std::tmpfile();
        LOG_SetFile(file_);
        LOG_ResetCounts();
        LOG_SetWarningsOff(0);
    }
    void Close()
    {
        // The log must let go of the stream before it is closed, otherwise it would keep a pointer
        // to a closed FILE. With file_ set to null afterwards, a second Close does nothing more
        // than detach the log again.
        LOG_SetFile(nullptr);
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }
    std::string Text()
    {
        // The stream is open for both writing and reading, and C requires a flush or a
        // repositioning between the two. The rewind then makes the reading start at the first
        // message.
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        // The character is held in an int so that EOF stays distinct from the byte 255.
        for (int c = std::getc(file_); c != EOF; c = std::getc(file_))
            text += static_cast<char>(c);
        return text;
    }
    FILE* file_ = nullptr;
};

// The cases sit on the edges of the windows. A message is folded when prefix and text together
// would reach 80 characters: "ERROR - " takes 8, so 72 is the first folded length, and the prefix
// with a line number takes 20, so there it is 60. The warning prefixes are two longer, which gives
// 70 and 58. The upper edge is the indented line: 4 blanks and 75 characters still fold, while 76
// characters stay on one line.
TEST_F(IbisLog, EachWriterWrapsExactlyTheLengthsOfItsWindow)
{
    struct Case {
        void (*write)(const char*, ...);
        size_t length;
        bool wrapped;
    };
    const std::vector<Case> cases = {
        {LOG_Error, 71, false},         {LOG_Error, 72, true},         {LOG_Error, 75, true},
        {LOG_Error, 76, false},         {LOG_Warning, 69, false},      {LOG_Warning, 70, true},
        {LOG_ErrorAtLine, 59, false},   {LOG_ErrorAtLine, 60, true},   {LOG_ErrorAtLine, 76, false},
        {LOG_WarningAtLine, 57, false}, {LOG_WarningAtLine, 58, true}, {LOG_WarningAtLine, 75, true},
    };
    for (const Case& c : cases) {
        Fresh();
        const std::string message(c.length, 'x');
        // The format is just two characters long, so the case passes only if the writer measures
        // the formatted text and not its format string.
        c.write("%s", message.c_str());
        const std::string text = Text();
        // The two expectations are opposites: a message must appear in one of the forms and must
        // not appear in the other. A writer that printed both, or neither, would fail.
        EXPECT_EQ(text.find(" -\n    " + message + "\n") != std::string::npos, c.wrapped) << text;
        EXPECT_EQ(text.find(" - " + message + "\n") != std::string::npos, !c.wrapped) << text;
    }
}

// Each pair of writers, with and without a line number, feeds one counter, hence the three counts
// of 2. The 80-character bug message lies beyond the folding lengths and is expected on one line.
TEST_F(IbisLog, PrefixesCarryTheLineNumberInFourColumns)
{
    // No file has been read in this process's log state since the reset: line 0.
    LOG_Error("a");
    LOG_ErrorAtLine("b");
    LOG_Warning("c");
    LOG_WarningAtLine("d");
    LOG_Bug("e");
    LOG_BugAtLine("%s", std::string(80, 'f').c_str());
    const std::string unit(80, 'f');
    // The number is asked for instead of being written as 0, so the expected text follows whatever
    // the parser's counter holds when the test runs.
    const unsigned long line = PARSE_GetLineNumber();
    char at[32];
    // Must use the same width as the log: a number such as 7 gives "(line    7)", and one with
    // more than four digits would widen the prefix.
    std::snprintf(at, sizeof at, "(line %4lu)", line);
    EXPECT_EQ(Text(), std::string("ERROR - a\nERROR ") + at + " - b\nWARNING - c\nWARNING " + at +
                          " - d\nPROGRAM BUG - e\nPROGRAM BUG " + at + " - " + unit + "\n");
    EXPECT_EQ(LOG_ErrorCount(), 2);
    EXPECT_EQ(LOG_WarningCount(), 2);
    EXPECT_EQ(LOG_BugCount(), 2);
}

// The summary starts with a blank line only when something was written before it. The error count
// is always printed, the counts of warnings and bugs only when they are not zero. Warnings alone
// leave the verdict at passed; a single bug fails the file even with no errors.
TEST_F(IbisLog, SummaryCountsAndVerdict)
{
    LOG_Summary();
    EXPECT_EQ(Text(), "Errors  : 0\n\nFile Passed\n");

    Fresh();
    LOG_Warning("w");
    LOG_Summary();
    EXPECT_EQ(Text(), "WARNING - w\n\nErrors  : 0\nWarnings: 1\n\nFile Passed\n");

    Fresh();
    // A suppressed warning leaves no trace at all: no text, no count and no blank line before the
    // summary.
    LOG_SetWarningsOff(1);
    LOG_Warning("w");
    LOG_WarningAtLine("w");
    LOG_Summary();
    EXPECT_EQ(Text(), "Errors  : 0\n\nFile Passed\n");
    EXPECT_EQ(LOG_WarningCount(), 0);

    Fresh();
    LOG_Bug("b");
    LOG_Summary();
    EXPECT_EQ(Text(), "PROGRAM BUG - b\n\nBugs    : 1\nErrors  : 0\n\nFile Failed\n");

    Fresh();
    // The message brings its own line break and the writer adds another, so the text ends with an
    // empty line even before the summary puts in its separator. That accounts for the three line
    // breaks in the expected text.
    LOG_Error("Memory allocation failed.  This request %u.\n", 12u);
    LOG_Summary();
    EXPECT_EQ(Text(), "ERROR - Memory allocation failed.  This request 12.\n\n\nErrors  : 1\n\nFile Failed\n");
}

// ---- Lines ----

TEST_F(IbisCheck, GoodFilesPass)
{
    for (const char* name : {"pushpull.ibs", "opendrain.ibs", "tristate.ibs"}) {
        // Compared as a whole: the banner is followed directly by the summary, so any finding at
        // all in these fixtures fails the test.
        const std::string report = Check(IbisFixture(name));
        EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" + "Errors  : 0\n\nFile Passed\n") << name;
    }
}

TEST_F(IbisCheck, LinesOverEightyCharactersAreErrorsAlsoInComments)
{
    const std::string eighty = "| " + std::string(78, 'c') + "\n";
    const std::string report = CheckText(WithHeader(eighty + "|" + std::string(80, 'c') + "\n" + ComponentC() +
                                                    "[End] |" + std::string(90, 'x') + "\n"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR (line    5) - Exceeds 80 chararacters.\n"
                          "ERROR (line   14) - Exceeds 80 chararacters.\n"
                          "\nErrors  : 2\n\nFile Failed\n");
}

TEST_F(IbisCheck, LongLineFixtureNamesItsLine)
{
    const std::string report = Check(IbisFixture("long_line.ibs"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\nERROR (line    4) - Exceeds 80 chararacters.\n" +
                          "\nErrors  : 1\n\nFile Failed\n");
}

TEST_F(IbisCheck, OneTabWarningPerFile)
{
    const std::string text = WithHeader("[Component]\tC\n[Manufacturer]\tM\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\n"
                                        "C_pkg 1p NA NA\n[Pin] signal_name model_name\n1 S POWER\n[End]\n");
    for (int run = 0; run < 2; ++run) {
        const std::string report = CheckText(text);
        EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                              "WARNING (line    4) - IBIS files should not contain tab characters.\n" +
                              "\nErrors  : 0\nWarnings: 1\n\nFile Passed\n");
    }
}

TEST_F(IbisCheck, KeywordsOutsideColumnOne)
{
    // Taken as the keyword all the same; in free text a bracket is text.
    const std::string report =
        CheckText(WithHeader("[Notes] n\n  [Component] is text here\n[Date] d\n  " + ComponentC() + "[End]\n"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\nERROR (line    7) - Keywords Must Begin In Column 1.\n" +
                          "\nErrors  : 1\n\nFile Failed\n");
    HDR* header = nullptr;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    header = root->headers;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->notes, "n\n[Component] is text here");
}

TEST_F(IbisCheck, CommentCharacterDefinitions)
{
    struct Case {
        const char* line;
        const char* data;      // a line after it in the [Notes] block
        const char* message;   // the error of the definition, "" for none
        const char* notes;     // what the notes hold
    };
    const std::vector<Case> cases = {
        {"[Comment Char] #_char", "x | y # z", "", "n\nx | y"},
        {"[comment_char] #_char", "x # y", "", "n\nx"},
        {"[Comment Char] a_char", "x | y", "Invalid Comment Character 'a'.", "n\nx"},
        {"[Comment Char] #_CHAR", "x | y", "Invalid Comment Character Definition.", "n\nx"},
        {"[Comment Char] #_char extra", "x # y", "Too Many Line Items For Keyword COMMENT_CHAR.", "n\nx"},
        {"[Comment Char] #_char  # fine", "x # y", "", "n\nx"},
    };
    for (const Case& c : cases) {
        const std::string report =
            CheckText(WithHeader(std::string("[Notes] n\n") + c.line + "\n" + c.data + "\n" + ComponentC() + "[End]\n"));
        // A definition with an error is looked for by its exact line and text; one without must
        // let the whole file pass, so no unexpected finding slips through.
        if (*c.message) {
            EXPECT_TRUE(Has(report, std::string("ERROR (line    5) - ") + c.message + "\n")) << c.line << report;
        } else {
            EXPECT_TRUE(Has(report, kPassed)) << c.line << report;
        }
        IBIS* root = nullptr;
        ASSERT_EQ(IBIS_GetCurrent(&root), 1);
        EXPECT_EQ(root->headers->notes, c.notes) << c.line;
    }
}

TEST_F(IbisCheck, NothingButCommentsAfterEnd)
{
    const std::string report = CheckText(WithHeader(ComponentC() + "[End]\n\n| note\n  \n[End]\nx\n"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR (line   16) - Non-comment line exists after 'End' keyword.\n"
                          "ERROR (line   17) - Non-comment line exists after 'End' keyword.\n"
                          "\nErrors  : 2\n\nFile Failed\n");
    EXPECT_TRUE(Has(CheckText(WithHeader(ComponentC() + "[End] more\n")),
                    "ERROR (line   12) - Extraneous data on End keyword line.\n"));
}

TEST_F(IbisCheck, IllegalCharactersBecomeBlanksAtTheirOwnLine)
{
    // The octal escape takes at most three digits, so the b after it stays a separate letter; a
    // hexadecimal escape would swallow it. The carriage return before the last line break is part
    // of the line end and is not reported.
    std::string text = WithHeader("[Notes] a\001b\n" + ComponentC() + "[End]\r\n");
    text += '\x1a';  // a Ctrl-Z that ends the file is dropped
    std::string report = CheckText(text);
    // The message is 63 characters long, which is inside the folding window from 60 to 75, hence
    // the break after the dash. The NUL message tested below has 59 and stays on one line.
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR (line    4) -\n    Found illegal control character (code 1).  Converting to space.\n" +
                          "\nErrors  : 1\n\nFile Failed\n");
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    EXPECT_EQ(root->headers->notes, "a b");

    // Past the kept part of a long line the character is still reported, not converted.
    report = CheckText(WithHeader("| " + std::string(1100, 'x') + '\x80' + "\n" + ComponentC() + "[End]\n"));
    // The code is printed in hexadecimal, without the "Converting to space" sentence. The same
    // line is reported for its length too, so neither finding hides the other.
    EXPECT_TRUE(Has(report, "ERROR (line    4) - Found illegal non-7-bit ASCII character (code 80).\n")) << report;
    EXPECT_TRUE(Has(report, "ERROR (line    4) - Exceeds 80 chararacters.\n")) << report;
    // The NUL is appended as a single character. Inside a string literal it would end the text
    // there and the reader would never see it.
    report = CheckText(WithHeader(std::string("[Notes] a") + '\0' + "b\n" + ComponentC() + "[End]\n"));
    EXPECT_TRUE(Has(report, "ERROR (line    4) - Found illegal NUL character (code 0).  Converting to space.\n"))
        << report;
    // A carriage return alone inside a line is a control character.
    report = CheckText(WithHeader("[Notes] a\rb\r\n[Component] C\r\n[End]\r\n"));
    EXPECT_TRUE(Has(report, "ERROR (line    4) -\n    Found illegal control character (code d).  Converting to space.\n"))
        << report;
}

// ---- Keywords ----

TEST_F(IbisCheck, KeywordRecognition)
{
    struct Case {
        const char* line;
        const char* message;  // "" for none
    };
    // The duplicate message shows the table's spelling, File_Rev, however the keyword was typed,
    // while an unknown keyword is quoted as written with its blanks as underscores. Each blank
    // gives its own underscore, so two blanks lead to File__Rev, which is no keyword.
    const std::vector<Case> cases = {
        {"[file rev] 2", "Duplicate File_Rev keyword."},  // any case: it is [File Rev]
        {"[File_Rev] 2", "Duplicate File_Rev keyword."},
        {"[File  Rev] 2", "Invalid Keyword: File__Rev"},
        {"[] x", "Invalid Keyword."},
        {"[Notes", "Keyword Missing Ending Bracket (']')."},
        {"[Bogus Word] x", "Invalid Keyword: Bogus_Word"},
    };
    for (const Case& c : cases) {
        const std::string report = CheckText(WithHeader(std::string(c.line) + "\n" + ComponentC() + "[End]\n"));
        EXPECT_TRUE(Has(report, std::string("ERROR (line    4) - ") + c.message + "\n")) << c.line << report;
    }
    // With its brackets the keyword is exactly 80 characters, so the line limit is not what is
    // being tested. A keyword this long is refused without being quoted in the message.
    const std::string long78 = "[" + std::string(78, 'K') + "]\n";
    EXPECT_TRUE(Has(CheckText(WithHeader(long78 + ComponentC() + "[End]\n")), "ERROR (line    4) - Invalid Keyword.\n"));
}

TEST_F(IbisCheck, DataOfAnUnknownKeywordAndTheBlockItLeavesOpen)
{
    // The header stays open across the unknown keyword: its required keywords are checked only
    // when a recognised keyword of another block follows a recognised header keyword.
    const std::string report =
        CheckText("[IBIS Ver] 3.2\n[Oops]\nsome data\n[File Name] part.ibs\n" + ComponentC() + "[End]\n");
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR (line    2) - Invalid Keyword: Oops\n"
                          "ERROR (line    3) - Data for unknown keyword.\nsome data\n"
                          "ERROR - Required keyword 'File_Rev' not found in file 'part.ibs'.\n"
                          "\nErrors  : 3\n\nFile Failed\n");
}

// The same keyword is tried under two versions. Under 2.1 it is unknown and no selector is stored.
// Under 3.2 the pin names the selector S in place of a model, and M1 and M2 count as referenced
// because the selector lists them, so the file passes without warnings.
TEST_F(IbisCheck, ModelSelectorIsNoKeywordOfIbisTwo)
{
    EXPECT_TRUE(Has(CheckText(WithHeader("[Component] C\n[Model Selector] S\n[End]\n", "2.1")),
                    "ERROR (line    5) - Invalid Keyword: Model_Selector\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    EXPECT_EQ(root->selectors, nullptr);
    const std::string selector = "[Model Selector] S\nM1 the first\nM2 the second\n"
                                 "[Model] M1\nModel_type Input\nVinl = 0.8\nVinh = 2\nC_comp 1p NA NA\n[Voltage Range] 1 1 1\n"
                                 "[Model] M2\nModel_type Input\nVinl = 0.8\nVinh = 2\nC_comp 1p NA NA\n[Voltage Range] 1 1 1\n";
    EXPECT_TRUE(Has(CheckText(WithHeader(ComponentC("S") + selector + "[End]\n", "3.2")), kPassed));
    // The root has to be fetched again, since the check just made freed the one that the pointer
    // referred to.
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    ASSERT_NE(root->selectors, nullptr);
    EXPECT_EQ(root->selectors->name, "S");
}

TEST_F(IbisCheck, BoardDescriptionsAndPackageKeywordsWhereTheyDoNotBelong)
{
    // The keyword is recognised but belongs to another kind of file, so the message speaks of the
    // file type and not of an invalid keyword.
    EXPECT_TRUE(Has(CheckText(WithHeader("[Component] C\n[Begin Board Description] B\n[End]\n")),
                    "ERROR (line    5) - Illegal keyword for a '.ibs' file.\n"));
}

// ---- The file header ----

TEST_F(IbisCheck, FileNameLengthFollowsTheVersion)
{
    // The header is written out because WithHeader fixes the file name. The name has 21
    // characters, which passes under 3.2. Under 2.1 it is reported and the first 12 are kept,
    // giving "twenty_chara".
    const std::string body = "[File Name] twenty_characters.ibs\n[File Rev] 1\n" + ComponentC() + "[End]\n";
    EXPECT_TRUE(Has(CheckText("[IBIS Ver] 3.2\n" + body), kPassed));
    const std::string report = CheckText("[IBIS Ver] 2.1\n" + body);
    // Too long for the wrapped form: one line.
    EXPECT_TRUE(Has(report, "ERROR (line    2) - File_name string 'twenty_characters.ibs' is too long, "
                            "truncating to 12 characters.\n")) << report;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    EXPECT_EQ(root->headers->fileName, "twenty_chara");
}

TEST_F(IbisCheck, FileNameCharacters)
{
    struct Case {
        const char* name;
        int upper, dos, periods, noPeriod;
    };
    // The counts are numbers of messages. Upper case is reported per character: P, A, I, B and S
    // make five. Periods are reported for each one beyond the first, so the three in "a.b.c.ibs"
    // give two messages. The last row holds unusual characters that are allowed.
    const std::vector<Case> cases = {
        {"part_a.ibs", 0, 0, 0, 0}, {"Part_A.IBS", 5, 0, 0, 0}, {"a.b.ibs", 0, 0, 1, 0},
        {"a.b.c.ibs", 0, 0, 2, 0},  {"a+b.ibs", 0, 1, 0, 0},    {"noperiod", 0, 0, 0, 1},
        {"x{1}~$.ibs", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string report =
            CheckText(std::string("[IBIS Ver] 3.2\n[File Name] ") + c.name + "\n[File Rev] 1\n" + ComponentC() + "[End]\n");
        // Counts how often a text occurs by searching again from one place past each hit, until
        // find reports nothing more.
        const auto count = [&](const std::string& what) {
            int n = 0;
            for (size_t at = report.find(what); at != std::string::npos; at = report.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("contains an upper case character"), c.upper) << c.name << report;
        EXPECT_EQ(count("that is illegal for DOS."), c.dos) << c.name << report;
        EXPECT_EQ(count("contains more than one period."), c.periods) << c.name << report;
        EXPECT_EQ(count("must contain one period."), c.noPeriod) << c.name << report;
    }
}

// The expected line numbers are those of the fixture, so adding or removing a line there moves
// them. The exact comparison also fixes the order: findings of one line come in the order in which
// they are found, here both capitals before the period. The stored notes show that a bracket on a
// continuation line is kept as text.
TEST_F(IbisCheck, HeaderFaultsFixture)
{
    const std::string report = Check(IbisFixture("header_faults.ibs"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR (line    3) -\n    File_name 'Bad.Name.ibs' contains an upper case character 'B'.\n"
                          "ERROR (line    3) -\n    File_name 'Bad.Name.ibs' contains an upper case character 'N'.\n"
                          "ERROR (line    3) - File_name 'Bad.Name.ibs' contains more than one period.\n"
                          "ERROR (line    5) - Keywords Must Begin In Column 1.\n"
                          "ERROR (line    8) - Invalid Keyword: Componnet\n"
                          "ERROR (line    9) - Data for unknown keyword.\ndata for the misspelt keyword\n"
                          "ERROR (line   20) - Non-comment line exists after 'End' keyword.\n"
                          "\nErrors  : 7\n\nFile Failed\n");
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    EXPECT_EQ(root->headers->date, "today");
    EXPECT_EQ(root->headers->notes, "The notes\n[may hold brackets] on their continuation lines.");
}

// Findings about something absent have no line to point to and come without a number. The header
// is checked when the component begins, so its error precedes the one for the missing [End]. In
// the second text [File Name] itself is lacking, and the messages name the file on disk.
TEST_F(IbisCheck, RequiredHeaderKeywordsAndEnd)
{
    const std::string report = Check(IbisFixture("missing_keyword.ibs"));
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n" +
                          "ERROR - Required keyword 'File_Rev' not found in file 'missing_keyword.ibs'.\n"
                          "ERROR - Required keyword 'End' not found.\n"
                          "\nErrors  : 2\n\nFile Failed\n");
    EXPECT_TRUE(Has(CheckText("[IBIS Ver] 3.2\n" + ComponentC() + "[End]\n"),
                    "ERROR - Required keyword 'File_name' not found in file 'part.ibs'.\n"
                    "ERROR - Required keyword 'File_Rev' not found in file 'part.ibs'.\n"));
}

TEST_F(IbisCheck, DuplicatesAndFreeTexts)
{
    const std::string report = CheckText(WithHeader("[Source] one\ntwo\n[Source] again\nthree\n[Disclaimer] d1\n"
                                                    "[Disclaimer] d2\n[Copyright] c\n[Copyright] c2\n[Date] x\n"
                                                    "[Date] y\n" + ComponentC() + "[End]\n"));
    EXPECT_TRUE(Has(report, "ERROR (line    6) - Duplicate Source keyword.\n")) << report;
    EXPECT_TRUE(Has(report, "ERROR (line   11) - Duplicate Copyright keyword.\n")) << report;
    EXPECT_TRUE(Has(report, "ERROR (line   13) - Duplicate Date keyword.\n")) << report;
    EXPECT_TRUE(Has(report, "\nErrors  : 3\n")) << report;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    const HDR& header = *root->headers;
    EXPECT_EQ(header.source, "one\ntwo\nthree");
    EXPECT_EQ(header.disclaimer, "d1\nd2");
    EXPECT_EQ(header.copyright, "c");
    EXPECT_EQ(header.date, "x");
}

// The repeated keyword is reported twice, by messages that differ in the final period. The new
// header becomes the first of the list and has no file name of its own, which is why File_name is
// then missing. The complete first header is reached through next.
TEST_F(IbisCheck, SecondIbisVerStartsANewHeader)
{
    const std::string report = CheckText(WithHeader("[IBIS Ver] 3.2\n" + ComponentC() + "[End]\n"));
    EXPECT_TRUE(Has(report, "ERROR (line    4) - Duplicate IBIS_Ver keyword\n"
                            "ERROR (line    4) - Duplicate IBIS_Ver keyword.\n")) << report;
    EXPECT_TRUE(Has(report, "Required keyword 'File_name' not found")) << report;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    ASSERT_NE(root->headers->next, nullptr);
    EXPECT_EQ(root->headers->next->fileName, "part.ibs");
}

// Four small files, each with its fault at a known line: a reserved word as a revision, a reserved
// word as a component name, a header keyword after the component has begun, and a data line that
// belongs to no keyword that takes one.
TEST_F(IbisCheck, ReservedWordsAndOrphans)
{
    EXPECT_TRUE(Has(CheckText("[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] na\n" + ComponentC() + "[End]\n"),
                    "ERROR (line    3) - Illegal use of Reserved Word 'na'.\n"));
    EXPECT_TRUE(Has(CheckText(WithHeader("[Component] GND\n[End]\n")),
                    "ERROR (line    4) - Illegal use of Reserved Word 'GND'.\n"));
    EXPECT_TRUE(Has(CheckText(WithHeader("[Component] C\n[Date] late\n[End]\n")),
                    "ERROR (line    5) - Orphan File Header keyword.\n"));
    EXPECT_TRUE(Has(CheckText(WithHeader("stray\n" + ComponentC() + "[End]\n")), "ERROR (line    4) - Orphan Data Line.\n"));
}

// ---- Components ----

TEST_F(IbisCheck, ComponentNames)
{
    // The 45-character name is cut to 40 and must be found under its shortened form. A blank in a
    // name earns a warning but the component is kept. The search by name heeds case, so "c" does
    // not find "C".
    const std::string report = CheckText(WithHeader("[Component] " + std::string(45, 'n') + "\n[Component] two words\n" +
                                                    ComponentC() + "[End]\n"));
    EXPECT_TRUE(Has(report, "truncating to 40 characters.\n")) << report;
    EXPECT_TRUE(Has(report, "WARNING (line    5) - Component 'two words' contains a blank character.\n")) << report;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    CMPNT* components = nullptr;
    ASSERT_EQ(IBIS_GetComponents(root, &components), 1);
    EXPECT_EQ(components->name, "C");  // the newest first
    EXPECT_NE(CMPNT_Find(components, std::string(40, 'n')), nullptr);
    EXPECT_EQ(CMPNT_Find(components, "c"), nullptr);

    EXPECT_TRUE(Has(CheckText(WithHeader("[End]\n")), "ERROR - Required keyword 'Component' not found.\n"));
    EXPECT_TRUE(Has(CheckText(WithHeader("[Component] C\nmore\n[End]\n", "2.1")),
                    "ERROR (line    5) - Data on this line appears to be for the Component keyword, which does not "
                    "allow data on subsequent lines.\n"));
}

// ---- Numbers ----

TEST(IbisNumbers, ScaleLettersUnitsAndFaults)
{
    struct Case {
        const char* text;
        int result;
        double value;
    };
    // The result is 0 for an invalid text, 1 for a number and 2 for one with a digit after its
    // letters. In "1p5" the p already ends the number, so the value is 1e-12 and the 5 is lost,
    // which is why callers call it suspicious. "1meg" is milli with a unit behind it, while "1Meg"
    // is a million. An e without digits is taken as a unit. "1e300T" would be 1e312, more than a
    // double can hold, and is refused.
    const std::vector<Case> cases = {
        {"1.5", 1, 1.5},     {"1.5X", 1, 1.5},     {"2.5nH", 1, 2.5e-9}, {"10mA", 1, 0.01},  {"1Meg", 1, 1e6},
        {"1meg", 1, 1e-3},   {"1.5MEG", 1, 1.5e6}, {"3.3V2", 2, 3.3},    {"1p5", 2, 1e-12},  {"-.5e1k", 1, -5e3},
        {"+2T", 1, 2e12},    {"4f", 1, 4e-15},     {"7u", 1, 7e-6},      {"1e", 1, 1.0},     {"1e+", 1, 1.0},
        {"2G", 1, 2e9},      {"1.5-", 0, 0},       {"5 V", 0, 0},        {"abc", 0, 0},      {"5/2", 0, 0},
        {"%5", 0, 0},        {".", 0, 0},          {"", 0, 0},           {"1e999", 0, 0},    {"1e300T", 0, 0},
    };
    for (const Case& c : cases) {
        double value = -1.0;
        EXPECT_EQ(CMN_ParseNumber(c.text, &value), c.result) << c.text;
        if (c.result != 0) {
            // The tolerance is relative, a few units in the last place of a double, to allow for
            // the rounding of the scaling step. A fixed tolerance would be useless for values as
            // small as 4e-15. For refused texts the value is not looked at.
            EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-15) << c.text;
        }
    }
}

// The delimiter is returned as a token of its own, even with no blanks around it. found counts all
// the tokens of the line while stored stops at the limit, so callers can tell a line with too many
// items. The list always has as many entries as the limit, filled up with empty strings, so an
// entry below it can be read without a check.
TEST(IbisNumbers, TokensWithADelimiter)
{
    TOKENLIST list;
    CMN_SplitTokens("Model_type=Input", 3, '=', list);
    EXPECT_EQ(list.found, 3);
    EXPECT_EQ(list.tokens, (std::vector<std::string>{"Model_type", "=", "Input"}));
    CMN_SplitTokens("  a\tb c d ", 2, 0, list);
    EXPECT_EQ(list.found, 4);
    EXPECT_EQ(list.stored, 2);
    EXPECT_EQ(list.tokens, (std::vector<std::string>{"a", "b"}));
    CMN_SplitTokens("x", 3, 0, list);
    EXPECT_EQ(list.tokens, (std::vector<std::string>{"x", "", ""}));
}

// ---- V-I tables ----

// A model with one table of the rows given.
std::string ModelTable(const std::string& keyword, const std::string& rows, const std::string& name = "M1")
{
    return WithHeader("[Model] " + name + "\nModel_type Terminator\nC_comp 1p NA NA\n" + keyword + "\n" + rows +
                      "[Voltage Range] 3.3 3 3.6\n" + ComponentC(name) + "[End]\n");
}

TEST_F(IbisCheck, DamagedTableFixtures)
{
    struct Case {
        const char* file;
        std::string findings;  // the report between the banner and the summary
        const char* summary;
    };
    // The plausibility checks name an output model's missing tables.
    const auto noPullup = [](const std::string& model) {
        // The text contains the folding of the message, nine blanks at the start of each further
        // line, and must match it exactly.
        return "WARNING - [Model] " + model + " has no description of the buffer's high state\n         DC drive "
               "characteristics (no [Pullup] table).  This warning\n         can be silenced by using an open drain "
               "Model_type or by\n         adding a [Pullup] table.\n";
    };
    const auto noPulldown = [](const std::string& model) {
        return "WARNING - [Model] " + model + " has no description of the buffer's low state DC\n         drive "
               "characteristics (no [Pulldown] table).  This warning\n         can be silenced by using an open "
               "source Model_type or by\n         adding a [Pulldown] table.\n";
    };
    // The reader's findings come first, in the order of the lines, and the plausibility findings
    // after them. In the first file all four columns change direction on the same row: four
    // warnings, and the missing pull-up makes five. In the last one the value with a slash is an
    // error, and the one with a digit in its unit just a warning.
    const std::vector<Case> cases = {
        {"table_order.ibs",
         "WARNING (line   12) - TO_OUT Pulldown Voltage data is non-monotonic\n"
         "WARNING (line   12) - TO_OUT Pulldown Typical data is non-monotonic\n"
         "WARNING (line   12) - TO_OUT Pulldown Minimum data is non-monotonic\n"
         "WARNING (line   12) - TO_OUT Pulldown Maximum data is non-monotonic\n" + noPullup("TO_OUT"),
         "\nErrors  : 0\nWarnings: 5\n\nFile Passed\n"},
        {"nonmonotonic.ibs", "WARNING (line   13) - NM_OUT Pullup Typical data is non-monotonic\n" + noPulldown("NM_OUT"),
         "\nErrors  : 0\nWarnings: 2\n\nFile Passed\n"},
        {"unit_error.ibs",
         "ERROR (line   11) - Invalid Typical Value (\"40/mA\")\n"
         "WARNING (line   12) -\n    Suspicious Typical GND Clamp Value (\"-10mA2\"); Numeric in Scale\n" +
             noPullup("UE_OUT") + noPulldown("UE_OUT"),
         "\nErrors  : 1\nWarnings: 3\n\nFile Failed\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(IbisFixture(c.file)), std::string(kIbisCheckBanner) + "\n" + c.findings + c.summary) << c.file;
    }
}

TEST_F(IbisCheck, TableRowsAndTheirChecks)
{
    struct Case {
        const char* keyword;
        const char* rows;
        const char* finding;  // "" for a table without findings
    };
    const std::vector<Case> cases = {
        {"[Pulldown]", "-5 -0.1 NA NA\n0 0 NA NA\n5 0.1 NA NA\n", ""},
        {"[Pulldown]", "0 0 0 0\n1 1m 1m 1m\n0.5 2m 2m 2m\n0.2 3m 3m 3m\n",
         "WARNING (line   10) - M1 Pulldown Voltage data is non-monotonic\n"},
        {"[Pulldown]", "1 1m 1m 1m\n", "ERROR - Require at least 2 Voltage Points for Pulldown Beginning at Line 7\n"},
        {"[Pullup]", "0 NA 1m 2m\n1 1m 2m 3m\n",
         "ERROR - First Typical Value Cannot Be 'NA' for Pullup Beginning at Line 7\n"},
        {"[Pullup]", "0 1m NA 2m\n1 2m 3m 3m\n",
         "ERROR - First Minimum Value Cannot Be 'NA' for Pullup Beginning at Line 7\n"},
        {"[Pullup]", "0 1m NA 2m\n1 2m NA NA\n",
         "ERROR - Last Maximum Value Cannot Be 'NA' for Pullup Beginning at Line 7\n"},
        {"[Pullup]", "NA 1m 1m 1m\n1 2m 2m 2m\n2 3m 3m 3m\n", "ERROR (line    8) - Voltage Value Cannot Be 'NA'\n"},
        {"[Pullup]", "0 1m 1m 1m\n0 2m 2m 2m\n", "WARNING (line    9) - Value 0.000000e+00 repeated in the First Column\n"},
        {"[Pullup]", "0 1m\n1 2m 2m 2m\n",
         "ERROR (line    8) - No minimum Value Was Provided for Pullup\n"
         "ERROR (line    8) - No maximum Value Was Provided for Pullup\n"},
        {"[Pullup]", "0 1m 1m 1m 9\n1 2m 2m 2m\n",
         "ERROR (line    8) - Incorrect Number of Line Items (5) For Pullup: Expecting 4\n"},
        {"[POWER Clamp] x", "0 1m 1m 1m\n1 0 0 0\n",
         "ERROR (line    7) -\n    Incorrect Number of Line Items (2) For POWER Clamp: Expecting 1\n"},
        {"[GND Clamp]", "-5 -0.5 -0.5 -0.5\n0 -1e-3 -1e-3 -1e-3\n",
         "WARNING - Model M1: GND Clamp : Typical value never becomes zero\n"
         "WARNING - Model M1: GND Clamp : Minimum value never becomes zero\n"
         "WARNING - Model M1: GND Clamp : Maximum value never becomes zero\n"},
        {"[GND Clamp]", "-5 -0.5 NA NA\n-1 -1e-3 NA NA\n0 -5e-7 NA NA\n", ""},
    };
    for (const Case& c : cases) {
        const std::string report = CheckText(ModelTable(c.keyword, c.rows));
        // Leaves out the banner and the line break after it, so the findings, or the summary when
        // there are none, start at position 0.
        const std::string findings = report.substr(std::string(kIbisCheckBanner).size() + 1);
        // The summary is searched from the end. At position 0 there were no findings and the
        // expected text is empty. Otherwise one more character is cut off, the blank line that
        // separates findings and summary.
        const size_t summary = findings.rfind("Errors  : ");
        EXPECT_EQ(findings.substr(0, summary == 0 ? 0 : summary - 1), c.finding) << c.keyword << "\n" << c.rows;
    }
}

TEST_F(IbisCheck, PointCountsAndSecondTables)
{
    std::string rows;
    for (int i = 0; i < 150; ++i)
        rows += std::to_string(i) + " " + std::to_string(i) + "m NA NA\n";
    std::string report = CheckText(ModelTable("[Pulldown]", rows));
    EXPECT_TRUE(Has(report, "ERROR (line  108) - More Than 100 Voltage Points Provided For Pulldown\n")) << report;
    EXPECT_TRUE(Has(report, "\nErrors  : 1\n")) << report;

    // Both tables hold the same rows, so the value read back cannot tell them apart. The flag can:
    // had the second table's rows been appended to the first, each column would have fallen back
    // to 0 and been marked as non-monotonic.
    report = CheckText(ModelTable("[Pulldown]", "0 0 0 0\n1 1m 1m 1m\n[Pulldown]\n0 0 0 0\n1 1m 1m 1m\n"));
    EXPECT_TRUE(Has(report, "ERROR (line   10) - Pulldown Already Defined\n")) << report;
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    ASSERT_NE(root->models, nullptr);
    ASSERT_NE(root->models->tables[0], nullptr);
    EXPECT_EQ(root->models->tables[0]->rows->next->typ.value, 1e-3);
    EXPECT_EQ(root->models->tables[0]->nonMonotonic[0], 0);
}

TEST_F(IbisCheck, ModelNames)
{
    struct Case {
        const char* lines;
        const char* finding;
    };
    const std::vector<Case> cases = {
        {"[Model]\n", "ERROR (line    5) - 'Model' Keyword Missing name\n"},
        {"[Model] a b\n", "ERROR (line    5) -\n    Incorrect Number of Line Items (2) For Keyword Model: Expecting 1\n"},
        {"[Model] POWER\n", "ERROR (line    5) - Invalid Model Name (\"POWER\"); Reserved Word.\n"},
        {"[Model] m1\n[Model] m1\n", "ERROR (line    6) - Model Name Previously Defined (\"m1\")\n"},
        {"[Model] abcdefghijklmnopqrstu\n", "ERROR (line    5) - Model Name Over 20 Characters Long\n"},
        {"[Pulldown]\n", "ERROR (line    5) - Orphan Model keyword.\n"},
    };
    for (const Case& c : cases) {
        const std::string report = CheckText(WithHeader("|\n" + std::string(c.lines) + ComponentC("M1") + "[End]\n"));
        EXPECT_TRUE(Has(report, c.finding)) << c.lines << report;
    }
    IBIS* root = nullptr;
    // The pin names the model by its first 20 letters, the form in which the model is stored. The
    // report is not needed here, only the root it leaves.
    CheckText(WithHeader("|\n[Model] abcdefghijklmnopqrstu\n" + ComponentC("abcdefghijklmnopqrst") + "[End]\n"));
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    EXPECT_EQ(root->models->name, "abcdefghijklmnopqrst");
}

TEST_F(IbisCheck, ModelRangesAndReferences)
{
    struct Case {
        const char* lines;
        const char* finding;  // "" for none
    };
    const std::vector<Case> cases = {
        {"[Voltage Range] 3.3 3.0 3.6\n", ""},
        {"[Voltage Range] 3.3 3.6 3.0\n", ""},  // the order of minimum and maximum does not matter
        {"[Voltage Range] 3.7 3.0 3.6\n", "WARNING (line    7) - Typ value is not in between Min and Max \n"},
        {"[Pullup Reference] 3.3\n",
         "ERROR (line    7) - No minimum Value Was Provided for Pullup Reference\n"
         "ERROR (line    7) - No maximum Value Was Provided for Pullup Reference\n"},
        {"[Rgnd] 1k 2k\n", "ERROR (line    7) - No maximum Value Was Provided for Rgnd\n"},
        {"[Cac] 2p 1p 3p 4p\n",
         "ERROR (line    7) - Incorrect Number of Line Items (4) For Cac: Expecting 3\n"
         "ERROR - Model 'M1': Rac must be defined when Cac is\n"},
        {"[Temperature Range] NA 0 100\n", "ERROR (line    7) - 'NA' Not Allowed For Typical Value\n"},
        {"[GND Clamp Reference] 0 x NA\n", "ERROR (line    7) - Invalid Minimum Value (\"x\")\n"},
        {"[Rac] 1 1 1\n[Rac] 2 2 2\n",
         "ERROR (line    8) - Rac Already Defined For Model 'M1'\nERROR - Model 'M1': Cac must be defined when Rac is\n"},
        {"[Rpower] 1 1 1\n5 5 5\n", "ERROR (line    8) - Expecting Keyword.  Invalid Line\n"},
        {"[POWER Clamp Reference] 5p5 1p 9p\n",
         "WARNING (line    7) -\n    Suspicious Typical POWER Clamp Reference Value (\"5p5\"); Numeric in Scale\n"},
    };
    for (const Case& c : cases) {
        // A terminator, which may have the terminating elements; the model's voltage range follows.
        const std::string range = Has(c.lines, "[Voltage Range]") ? "" : "[Voltage Range] 3.3 3 3.6\n";
        // The standard range is added only when the case has none of its own, since a second
        // [Voltage Range] would be reported as already defined, and a model without one needs all
        // its references.
        const std::string report = CheckText(WithHeader("[Model] M1\nModel_type Terminator\nC_comp 1p NA NA\n" +
                                                        std::string(c.lines) + range + ComponentC("M1") + "[End]\n"));
        // Plausibility warnings are removed first, then the summary is cut off. The order matters
        // little to the text, but the counts in the summary are not corrected and must not be
        // compared.
        const std::string findings = WithoutPlausibilityFindings(report.substr(std::string(kIbisCheckBanner).size() + 1));
        const size_t summary = findings.rfind("Errors  : ");
        EXPECT_EQ(findings.substr(0, summary == 0 ? 0 : summary - 1), c.finding) << c.lines;
    }
    CheckText(WithHeader("[Model] M1\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3V 3.0 NA\n" +
                         ComponentC("M1") + "[End]\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    // Index 1 is the place of the voltage range in the model. The unit in "3.3V" does not disturb
    // the value, and an NA is stored as a state of its own rather than as a number.
    const RNG* range = root->models->ranges[1].get();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->typ.value, 3.3);
    EXPECT_EQ(range->min.state, kIbisValueNumber);
    EXPECT_EQ(range->max.state, kIbisValueNA);
}

// The keywords that complete a driver after its sub-parameters.
constexpr const char* kVoltageRangeAndRamp = "[Voltage Range] 3.3 3 3.6\n[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n";

TEST_F(IbisCheck, ModelSubParametersAndEndChecks)
{
    struct Case {
        const char* lines;    // after [Model] M1 (line 4), from line 5
        const char* finding;  // "" for none
    };
    // Rows of an output model are followed by the range and ramp that complete it. The first row
    // must remain the complete and valid one, as it is used again below to look at the stored
    // values. A known line that cannot be read is reported once, without a second error that the
    // value is missing: see the row with "Vinl 0.8". A line that is not recognised does not count,
    // so "Bogus 1" leads to the missing C_comp as well.
    const std::vector<Case> cases = {
        {"Model_type Output\nPolarity Inverting\nEnable Active-Low\nC_comp 2p 1p 3p\nVmeas = 1.5\nCref = 50p\n"
         "Rref = 1k\nVref = 0\n",
         ""},
        {"Model_type output\nC_comp 1p NA NA\n", "ERROR (line    5) - Invalid Model_type (\"output\") (try \"Output\")\n"},
        {"Model_type Outside\nC_comp 1p NA NA\n", "ERROR (line    5) - Invalid Model_type (\"Outside\")\n"},
        {"Model_type = Output\nC_comp 1p NA NA\n", "ERROR (line    5) - Invalid Model_type Line\n"},
        {"Model_type Output x\nC_comp 1p NA NA\n",
         "ERROR (line    5) -\n    Incorrect Number of Line Items (3) For Model_type: Expecting 2\n"},
        {"Model_type\nC_comp 1p NA NA\n", "ERROR (line    5) - 'Model_type' Subparameter Missing Setting\n"},
        {"Model_type Output\nModel_type Input\nC_comp 1p NA NA\n",
         "ERROR (line    6) - Model_type Already Defined For Model 'M1'\n"},
        {"Model_type Output\nPolarity inverting\nEnable High\nC_comp 1p NA NA\n",
         "ERROR (line    6) - Invalid Polarity (\"inverting\") (try \"Inverting\")\n"
         "ERROR (line    7) - Invalid Enable (\"High\")\n"},
        // A threshold before the type is lost; an input type then lacks it.
        {"Vinl = 0.8\nModel_type Input\nVinh = 2\nC_comp 1p NA NA\n",
         "WARNING (line    5) - Vinl should not be specified for model type No Type\n"
         "WARNING - Model 'M1': Model_type 'Input' must have Vinl set\n"},
        {"Model_type Input\nVinl 0.8\nVinh = x\nC_comp 1p NA NA\n",
         "ERROR (line    6) - Invalid Vinl Line\nERROR (line    7) - Invalid Vinh Value (\"x\")\n"},
        {"Model_type Output\nVinh = 2\nC_comp 1p NA NA\n",
         "WARNING (line    6) - Vinh should not be specified for model type Output\n"},
        {"Model_type Terminator\nVmeas = 1\nC_comp NA 1p 2p\n",
         "WARNING (line    6) - Vmeas should not be specified for model type Terminator\n"
         "ERROR (line    7) - 'NA' Not Allowed For Typical Value\n"},
        {"Model_type Output\nC_comp 2p 3p 1p\n",
         "WARNING (line    6) -\n    Model M1: C_comp min value is not the smallest value listed\n"
         "WARNING (line    6) -\n    Model M1: C_comp max value is not the largest value listed\n"},
        {"Model_type Output\nC_comp 1p NA NA\nC_comp 1p NA NA\n",
         "ERROR (line    7) - C_comp Already Defined For Model 'M1'\n"},
        {"Model_type Output\nBogus 1\n",
         "ERROR (line    6) - Unknown Line Among Model Data\nERROR - Model 'M1': C_comp Not Defined\n"},
        {"", "ERROR - Model 'M1': Model_type Not Defined\nERROR - Model 'M1': C_comp Not Defined\n"},
        {"Model_type Output\nC_comp 1p NA NA\n[TTgnd] -1n -2n 1n\n[TTpower] 1n -2n NA\n",
         "ERROR (line    7) - TTgnd Typical value should be > 0\nERROR (line    7) - TTgnd Min value should be > 0\n"
         "ERROR (line    8) - TTpower Min value should be > 0\n"},
        {"Model_type Output\nC_comp 1p NA NA\n[Rgnd] 50 NA NA\n[Rac] 30 NA NA\n",
         "ERROR - Model 'M1': Rgnd is set when Model_type is not Terminator\n"
         "ERROR - Model 'M1': Rac is set when Model_type is not Terminator\n"
         "ERROR - Model 'M1': Cac must be defined when Rac is\n"},
    };
    for (const Case& c : cases) {
        const std::string report = CheckText(
            WithHeader("[Model] M1\n" + std::string(c.lines) + kVoltageRangeAndRamp + ComponentC("M1") + "[End]\n"));
        const std::string findings = WithoutPlausibilityFindings(report.substr(std::string(kIbisCheckBanner).size() + 1));
        const size_t summary = findings.rfind("Errors  : ");
        EXPECT_EQ(findings.substr(0, summary == 0 ? 0 : summary - 1), c.finding) << c.lines;
    }
    // Checks the first row again, because the loop has left the root of the last one.
    CheckText(WithHeader(std::string("[Model] M1\n") + cases[0].lines + kVoltageRangeAndRamp + ComponentC("M1") +
                         "[End]\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    const MODEL& model = *root->models;
    EXPECT_EQ(model.modelType, kTypeOutput);
    EXPECT_STREQ(MDL2_ModelTypeName(model.modelType), "Output");
    EXPECT_EQ(model.polarity, kPolarityInverting);
    EXPECT_EQ(model.enable, kEnableActiveLow);
    // The scale letters have already been applied: 50p is stored as 50e-12 and 1k as 1000. These
    // are compared exactly, so scaling must give the same double as the literal.
    EXPECT_EQ(model.numbers[kCref].value, 50e-12);
    EXPECT_EQ(model.numbers[kRref].value, 1e3);
    EXPECT_EQ(model.cComp->max.value, 3e-12);

    // The IBIS 2 names stop at Terminator.
    EXPECT_TRUE(Has(CheckText(WithHeader("[Model] M1\nModel_type Series\nC_comp 1p NA NA\n[Voltage Range] 1 1 1\n" +
                                         ComponentC("M1") + "[End]\n", "2.1")),
                    "ERROR (line    5) - Invalid Model_type (\"Series\")\n"));
    // Without a voltage range every reference is required.
    const std::string report = CheckText(WithHeader("[Model] M1\nModel_type Terminator\nC_comp 1p NA NA\n"
                                                    "[Pullup Reference] 3.3 3 3.6\n" + ComponentC("M1") + "[End]\n"));
    // The three messages differ in form only through their length. The one for Pulldown Reference
    // has 74 characters and the one for GND Clamp Reference 75, so both are folded. With POWER
    // Clamp it is 77, past the window, and stays on one line.
    EXPECT_TRUE(Has(report, "ERROR -\n    Model 'M1': Pulldown Reference Required when No Voltage Range is Specified\n"
                            "ERROR - Model 'M1': POWER Clamp Reference Required when No Voltage Range is Specified\n"
                            "ERROR -\n    Model 'M1': GND Clamp Reference Required when No Voltage Range is Specified\n"))
        << report;
}

// The findings of each body after the start, before a component that uses the model M1.
void ExpectModelFindings(IbisCheck& test, const std::string& start,
                         const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [body, finding] : cases) {
        const std::string report = test.CheckTextOf(WithHeader(start + body + ComponentC("M1") + "[End]\n"));
        const std::string findings = WithoutPlausibilityFindings(report.substr(std::string(kIbisCheckBanner).size() + 1));
        const size_t summary = findings.rfind("Errors  : ");
        EXPECT_EQ(findings.substr(0, summary == 0 ? 0 : summary - 1), finding) << body;
    }
}

// An output model's lines 4 to 7; a ramp follows from line 8.
constexpr const char* kOutputStart = "[Model] M1\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";

TEST_F(IbisCheck, RampSubParameters)
{
    // A valid falling edge for the cases that are about the rising one. Without it each of them
    // would also get the error that dV/dt_f is not defined.
    const std::string rate = "dV/dt_f 1/1n NA NA\n";
    // The [Ramp] line is number 8. A missing corner costs three errors, one for the value and one
    // each for dV and dT, whereas an explicit NA costs none. Blanks around the slash split "1.0 /
    // 0.5n" into three items, which are then read as typical, minimum and maximum and all fail.
    // "R_load=50" is accepted without blanks. A second [Ramp] closes the first, whose missing edge
    // is reported before the duplicate.
    ExpectModelFindings(
        *this, kOutputStart,
        {
            {"[Ramp]\ndV/dt_r 1.0/0.5n 0.9/0.6n 1.1/0.4n\ndV/dt_f 1.0/0.5n NA NA\nR_load = 50\n", ""},
            {"[Ramp]\ndV/dt_r NA 1/1n 1/1n\n" + rate, "ERROR (line    9) - 'NA' not allowed for dV/dt_r Typical value\n"},
            {"[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n\n",
             "ERROR (line   10) - No minimum Value Was Provided for dV/dt_f\n"
             "ERROR (line   10) - No maximum Value Was Provided for dV/dt_f\n"
             "ERROR (line   10) - dV must be greater than 0 in a Ramp specification\n"
             "ERROR (line   10) - dT must be greater than 0 in a Ramp specification\n"
             "ERROR (line   10) - dV must be greater than 0 in a Ramp specification\n"
             "ERROR (line   10) - dT must be greater than 0 in a Ramp specification\n"},
            {"[Ramp]\ndV/dt_r -1/1n 1/0 NA\n" + rate,
             "ERROR (line    9) - dV must be greater than 0 in a Ramp specification\n"
             "ERROR (line    9) - dT must be greater than 0 in a Ramp specification\n"},
            {"[Ramp]\ndV/dt_r 1.0 / 0.5n\n" + rate,
             "ERROR (line    9) - Invalid dV/dt_r Typical Value (\"1.0\")\n"
             "ERROR (line    9) - Invalid dV/dt_r Minimum Value (\"/\")\n"
             "ERROR (line    9) - dV must be greater than 0 in a Ramp specification\n"
             "ERROR (line    9) - dT must be greater than 0 in a Ramp specification\n"
             "ERROR (line    9) - Invalid dV/dt_r Maximum Value (\"0.5n\")\n"
             "ERROR (line    9) - dV must be greater than 0 in a Ramp specification\n"
             "ERROR (line    9) - dT must be greater than 0 in a Ramp specification\n"},
            {"[Ramp]\ndV/dt_r 1p5/1n NA NA\n" + rate,
             "WARNING (line    9) -\n    Suspicious Typical dV/dt_r Value (\"1p5\"); Numeric in Scale\n"},
            {"[Ramp] x\ndV/dt_r 1/1n NA NA\n" + rate,
             "ERROR (line    8) - Incorrect Number of Line Items (2) For Ramp: Expecting 1\n"},
            {"[Ramp]\ndV/dt_r 1/1n NA NA\n",
             "ERROR - dV/dt_f Not Defined For Ramp Beginning on Line 8\n"},
            {"[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_r 1/1n NA NA\n" + rate,
             "ERROR (line   10) - dV/dt_r Already Defined For Model 'M1'\n"},
            {"[Ramp]\ndV/dt_r 1/1n NA NA\n" + rate + "R_load 50\nR_load=50\nTau = 1\n",
             "ERROR (line   11) - Invalid Ramp R_load Line\n"
             "ERROR (line   13) - Unknown Line Among Ramp Data\n"},
            {"[Ramp]\ndV/dt_r 1/1n NA NA\n[Ramp]\ndV/dt_r 1/1n NA NA\n" + rate,
             "ERROR - dV/dt_f Not Defined For Ramp Beginning on Line 8\nERROR (line   10) - Ramp Already Defined\n"},
            {"", "ERROR - Model 'M1': Ramp Not Defined\n"},
        });
    CheckText(WithHeader(kOutputStart + std::string("[Ramp]\ndV/dt_r 1.0/0.5n 0.9/0.6n NA\ndV/dt_f 2/1n NA NA\n"
                                                    "R_load = 50\n") + ComponentC("M1") + "[End]\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    const RAMP& ramp = *root->models->ramp;
    // The arrays are indexed typical, minimum, maximum. The NA given as maximum is kept in the
    // state, so dV and dT at index 2 carry no information.
    EXPECT_EQ(ramp.rising->dV[0], 1.0);
    EXPECT_EQ(ramp.rising->dT[1], 0.6e-9);
    EXPECT_EQ(ramp.rising->state[2], kIbisValueNA);
    EXPECT_EQ(ramp.falling->dV[0], 2.0);
    EXPECT_TRUE(ramp.rLoadGiven);
    EXPECT_EQ(ramp.rLoad, 50.0);
}

TEST_F(IbisCheck, WaveformTables)
{
    // The waveform keyword stands at line 11.
    const std::string start = kOutputStart + std::string("[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n");
    const std::string fixture = "R_fixture = 50\nV_fixture = 0\n";
    std::string longTable = "[Rising Waveform]\n" + fixture;
    for (int i = 0; i < 150; ++i)
        longTable += std::to_string(i) + "p " + std::to_string(i) + "m NA NA\n";
    // Times must increase, so a repeated time is both a warning about the first column and an
    // error. Fixture lines have to come before the data; a C_fixture after the first row is
    // refused. "R_fixture 50" without its equals sign is invalid but still marks the value as
    // given, which is why the correct line after it is called a duplicate. An unreadable "5%"
    // likewise brings no error for a missing R_fixture.
    ExpectModelFindings(
        *this, start,
        {
            {"[Rising Waveform]\n" + fixture + "V_fixture_min = 0\nC_fixture = 5p\n0 0 NA NA\n1n 3.3 NA NA\n"
             "[Falling Waveform]\n" + fixture + "0 3.3 3 3.6\n1n 0 0 0\n",
             ""},
            {"[Rising Waveform]\n" + fixture + "0 0 NA NA\n1n 1.5 NA NA\n1n 3 NA NA\n",
             "WARNING (line   16) - Value 1.000000e-09 repeated in the First Column\n"
             "ERROR (line   16) - Time value did not increase\n"},
            {"[Rising Waveform]\n0 0 NA NA\n1n 1 NA NA\nC_fixture = 5p\n",
             "ERROR (line   14) - C_fixture specified after beginning of timing data\n"
             "ERROR - R_fixture Not Defined For Rising Waveform Beginning on Line 11\n"
             "ERROR - V_fixture Not Defined For Rising Waveform Beginning on Line 11\n"},
            {"[Falling Waveform]\n" + fixture + "NA 3.3 NA NA\n1n 0 NA NA\n",
             "ERROR (line   14) - 'NA' not allowed for Time value\n"},
            {"[Falling Waveform]\n" + fixture + "0 3.3 3 NA\n1n NA NA NA\n",
             "ERROR -\n    Last Typical Value Cannot Be 'NA' for Falling Waveform Beginning at Line 11\n"
             "ERROR -\n    Last Minimum Value Cannot Be 'NA' for Falling Waveform Beginning at Line 11\n"},
            {"[Rising Waveform]\n" + fixture + "0 0 NA NA\n",
             "ERROR - Require at least 2 Data Points for Rising Waveform Beginning at Line 11\n"},
            {"[Rising Waveform] x\nR_fixture 50\nR_fixture = 60\nV_fixture = 0\nV_fixture = 1\nbogus 1\n0 0 NA NA\n"
             "1n 1 NA NA\n",
             "ERROR (line   11) -\n    Incorrect Number of Line Items (2) For Rising Waveform: Expecting 1\n"
             "ERROR (line   12) - Invalid Rising Waveform line\n"
             "ERROR (line   13) - Duplicate definition for Rising Waveform R_fixture\n"
             "ERROR (line   15) - Duplicate definition for Rising Waveform V_fixture\n"
             "ERROR (line   16) - Unknown Line Among Rising Waveform Data\n"},
            {"[Rising Waveform]\nR_fixture = 5%\nV_fixture = 1k5\n0 0 NA NA\n1n 1 NA NA\n",
             "ERROR (line   12) - Invalid Rising Waveform Value (\"5%\")\n"
             "WARNING (line   13) -\n    Suspicious Rising Waveform V_fixture Value (\"1k5\"); Numeric in Scale\n"},
            {longTable, "ERROR (line  114) -\n    More than 100 data points provided for Rising Waveform table\n"},
        });
    // Two waveforms of the same kind are allowed in one model, unlike two V-I tables. They are
    // linked in the order of the file, so the one with C_dut is first and next leads to the
    // second.
    CheckText(WithHeader(start + "[Rising Waveform]\n" + fixture + "C_dut = 2p\n0 0 NA NA\n1n 3.3 NA NA\n" +
                         "[Rising Waveform]\n" + fixture + "0 0 0 0\n2n 3.3 3.0 3.6\n" + ComponentC("M1") + "[End]\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    const WVFRM& first = *root->models->risingWaveforms;
    EXPECT_EQ(first.fixtures[kRFixture].value, 50.0);
    EXPECT_EQ(first.fixtures[kCDut].value, 2e-12);
    EXPECT_FALSE(first.fixtures[kLDut].given);
    ASSERT_NE(first.next, nullptr);
    EXPECT_EQ(first.next->rows->next->max.value, 3.6);
}

TEST_F(IbisCheck, ModelSpecifications)
{
    // An I/O model's lines 4 to 8, its [Model Spec] at line 9 and the specification's lines after it.
    const std::string start = "[Model] M1\nModel_type I/O\nVinl = 0.8\nVinh = 2.0\nC_comp 1p NA NA\n[Model Spec]\n";
    const std::string end = kVoltageRangeAndRamp;
    // Adds the ending these messages share. Its 33 characters decide about the folding:
    // "S_overshoot_high (Typ) is less than zero" grows from 40 to 73 and is folded, while the Vinl
    // comparison of Pulse_high reaches 78 and is not.
    const auto on9 = [](const std::string& text) { return text + " for Model Spec defined on line 9\n"; };
    // A single typical S_overshoot_high of -1 gives three warnings, since the sign check also
    // covers the corners given as NA. For Vinh+ against Vinh-, 1.7 is below 1.8 and 1.6 below 1.7,
    // but the maximum 1.9 is above 1.8 and passes. Dynamic overshoot and pulse values need their
    // time, and a time without them is called an orphan. Pulse_high 0.5 is compared with the
    // model's own Vinl of 0.8.
    ExpectModelFindings(
        *this, start,
        {
            {"Vinh 2.0 1.9 2.1\nVinl 0.8 0.7 0.9\nVmeas 1.4 1.3 1.5\n" + end, ""},
            {"Vinh+ 2 2 2\nVinh- 1.8 1.8 1.8\n" + end, "WARNING - " + on9("All  Hystereis Thresholds should be specified")},
            {"Vinh+ 1.7 1.6 1.9\nVinh- 1.8 1.7 1.8\nVinl+ 1.0 1.0 1.0\nVinl- 0.9 0.9 0.9\n" + end,
             "WARNING - " + on9("Vinh+(Typ) is not greater than or equal to Vinh-(Typ)") + "WARNING - " +
                 on9("Vinh+(Min) is not greater than or equal to Vinh-(Min)")},
            {"S_overshoot_high -1 NA NA\n" + end,
             "WARNING -\n    " + on9("S_overshoot_high (Typ) is less than zero") + "WARNING -\n    " +
                 on9("S_overshoot_high (Max) is less than zero") + "WARNING -\n    " +
                 on9("S_overshoot_high (Min) is less than zero")},
            {"S_overshoot_low -1 -2 1\n" + end, "WARNING -\n    " + on9("S_overshoot_low (Max) is greater than zero")},
            {"D_overshoot_time 1n NA NA\n" + end, "WARNING - " + on9("orphan D_overshoot_time found")},
            {"D_overshoot_high 4 NA NA\n" + end,
             "ERROR - " + on9("D_overshoot_high requires S_overshoot_high to be specified") + "ERROR - " +
                 on9("D_overshoot_high requires D_overshoot_time to be specified")},
            {"S_overshoot_high 4 NA NA\nD_overshoot_high 3.5 NA NA\nD_overshoot_time 1n NA NA\n" + end,
             "WARNING - " + on9("D_overshoot_high(Typ) is not greater than S_overshoot_high(Typ)")},
            {"S_overshoot_low -1 NA NA\nD_overshoot_low -0.5 NA NA\nD_overshoot_time 1n NA NA\n" + end,
             "WARNING - " + on9("D_overshoot_low(Typ) is not less than S_overshoot_low(Typ)")},
            // Against the model's Vinl when the specification gives no thresholds.
            {"Pulse_high 0.5 NA NA\nPulse_time 1n NA NA\n" + end,
             "WARNING - " + on9("Pulse_high(Typ) is not greater than Vinl(Typ)")},
            {"Vinh 1.9 1.9 1.9\nPulse_low 2.0 1.0 3.0\n" + end,
             "ERROR - " + on9("Pulse_low requires Pulse_time to be specified") + "WARNING -\n    " +
                 on9("Pulse_low(Typ) is not less than Vinh(Typ)") + "WARNING -\n    " +
                 on9("Pulse_low(Max) is not less than Vinh(Max)")},
            {"Pulse_time 1n NA NA\n" + end, "WARNING - " + on9("orphan Pulse_time found")},
            {"Pulse_high 3 NA NA\nPulse_high 3 NA NA\nPulse_time 1n NA NA\n" + end,
             "ERROR (line   11) - PulseHigh Already Defined For Model 'M1'\n"},
            {"Bogus 1\nVinh NA 1 2\n" + end,
             "ERROR (line   10) - Unknown Line Among Model Spec Data\n"
             "ERROR (line   11) - 'NA' not allowed for Typical value\n"},
        });
    ExpectModelFindings(*this, "[Model] M1\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n",
                        {{"[Model Spec] x\nVinh 2 2 2\n[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n",
                          "ERROR (line    8) - [Model Spec] should be specified immediately after all the "
                          "subparameters of a model and before the other keywords of a model\n"
                          "ERROR (line    8) -\n    Incorrect Number of Line Items (2) For Model Spec: Expecting 1\n"
                          "WARNING (line    9) - Vinh should not be specified for model type Output\n"}});
}

TEST_F(IbisCheck, AddSubmodelLines)
{
    // An output model (lines 4 to 10) whose [Add Submodel] stands at line 11; a bus-hold submodel
    // S1 follows.
    const std::string start = kOutputStart + std::string(kVoltageRangeAndRamp).substr(26) + "[Add Submodel]\n";
    // A submodel that is complete in itself, so that the findings come from the [Add Submodel] row
    // alone. It has a type, both trigger voltages, a table and a ramp, which is what Bus_hold
    // requires.
    const std::string submodel = "[Submodel] S1\nSubmodel_type Bus_hold\n[Submodel Spec]\nV_trigger_r 1.5 NA NA\n"
                                 "V_trigger_f 1.0 NA NA\n[Pullup]\n0 0 NA NA\n3.3 -1m NA NA\n"
                                 "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n";
    // Mode names heed case, and the message suggests the right spelling when case is the only
    // difference. A row refused for its mode still counts as a reference to S1: no warning says
    // that the submodel is unused. Naming S2 instead gives both findings, the unused S1 and the
    // undefined S2.
    ExpectModelFindings(
        *this, start,
        {
            {"S1 All\n" + submodel, ""},
            {"S1 Non-Driving\n" + submodel, "ERROR (line   12) - Non-Driving mode is not valid for output model types\n"},
            {"S1 all\n" + submodel, "ERROR (line   12) - Invalid Add Submodel Mode (\"all\") (try \"All\")\n"},
            {"S1\n" + submodel, "ERROR (line   12) - Add Submodel Mode not found\n"},
            {"S1 All extra\n" + submodel, "ERROR (line   12) - Invalid Add Submodel Line. Expecting two items only\n"},
            {"S2 Driving\n" + submodel,
             "WARNING - Submodel S1 is not referenced by any model [Add Submodel] keyword\n"
             "ERROR - Could not find definition for Submodel S2 of Model M1\n"},
            {"GND All\n", "ERROR (line   12) - Invalid Submodel Name (\"GND\"); Reserved Word.\n"
                          "ERROR - Could not find definition for Submodel GND of Model M1\n"},
        });
}

TEST_F(IbisCheck, Submodels)
{
    // A model that adds S1 (lines 4 to 12); the submodel's [Submodel] stands at line 13.
    const std::string start = kOutputStart + std::string(kVoltageRangeAndRamp).substr(26) +
                              "[Add Submodel]\nS1 All\n[Submodel] S1\n";
    const std::string busHold = "Submodel_type Bus_hold\n";
    const std::string spec = "[Submodel Spec]\nV_trigger_r 1.5 NA NA\nV_trigger_f 1.0 NA NA\n";
    const std::string pullup = "[Pullup]\n0 0 NA NA\n3.3 -1m NA NA\n";
    const std::string ramp = "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n";
    const std::string rising = "[Rising Waveform]\nR_fixture = 50\nV_fixture = 0\n0 0 NA NA\n1n 3.3 NA NA\n";
    // The requirements depend on the type: Bus_hold needs both triggers, a ramp and a pull-up or
    // pull-down, Dynamic_clamp at least one clamp or pulse table. A pulse table must end at its
    // starting value, so 0 to 0.1 is an error. Power pulses above zero and ground pulses below
    // zero bring a warning. A power pulse calls for V_trigger_r and a ground pulse for
    // V_trigger_f.
    ExpectModelFindings(
        *this, start,
        {
            {busHold + spec + pullup + ramp + rising, ""},
            {busHold + "[Submodel Spec]\nV_trigger_r 1.5 NA NA\n" + pullup + ramp,
             "ERROR - Submodel S1: [Submodel Spec] V_trigger_f is required when Submodel_type is Bus_hold\n"},
            {busHold,
             "ERROR - Submodel S1: [Submodel Spec] is required when Submodel_type is Bus_hold\n"
             "ERROR - Submodel S1: [Ramp] is required when Submodel_type is Bus_hold\n"
             "ERROR - Submodel S1: Either [Pullup] or [Pulldown] is required when Submodel_type is Bus_hold\n"},
            {"Submodel_type bus_hold\n", "ERROR (line   14) - Invalid Submodel_type (\"bus_hold\") (try \"Bus_hold\")\n"},
            {"Submodel_type = Bus_hold\n", "ERROR (line   14) - Invalid Submodel_type Line\n"},
            {"Submodel_type Dynamic_clamp\nSubmodel_type Bus_hold\n[GND Clamp]\n-1 -1m NA NA\n0 0 NA NA\n",
             "ERROR (line   15) - Submodel_type Already Defined For Submodel 'S1'\n"},
            {"Submodel_type Dynamic_clamp\nModel_type Output\n[POWER Pulse Table]\n0 0 NA NA\n1n 0.2 NA NA\n"
             "2n 0.1 NA NA\n[Submodel Spec]\nOff_delay 1n NA NA\n",
             "ERROR (line   15) - Unknown Line Among Sub Model Data\n"
             "ERROR - First Typical Value should be the same as the Last for POWER Pulse Table Waveform Beginning "
             "at Line 16\n"
             "WARNING - Found some POWER Pulse Table (Typical) offsets greater than 0 for Table Beginning at Line 16\n"
             "ERROR (line   20) -\n    [Submodel Spec] should be specified before other keywords for a model\n"
             "ERROR - Submodel S1: [Submodel Spec] V_trigger_r is required when POWER_Pulse is specified\n"
             "ERROR - Submodel S1: [Submodel Spec] Off_delay  cannot be specified with Dynamic_clamp "
             "submodels\n"},
            {"Submodel_type Dynamic_clamp\n[GND Pulse Table]\n0 0 NA NA\n1n -0.2 NA NA\n2n 0 NA NA\n"
             "[GND Pulse Table]\n0 0 NA NA\n1n 0 NA NA\n[Submodel Spec]\n",
             "WARNING - Found some GND Pulse Table (Typical) offsets less than 0 for Table Beginning at Line 15\n"
             "ERROR (line   19) - [GND Pulse Table] Already Defined\n"
             "ERROR (line   22) -\n    [Submodel Spec] should be specified before other keywords for a model\n"
             "ERROR - Submodel S1: Empty Submodel Spec\n"
             "ERROR - Submodel S1: [Submodel Spec] V_trigger_f is required when GND_Pulse is specified\n"},
            {"Submodel_type Dynamic_clamp\n",
             "ERROR - Submodel S1: GND Pulse Table or POWER Pulse Table or GND Clamp or POWER Clamp is required "
             "when Submodel_type is Dynamic_clamp\n"},
        });
    // The trigger voltages against the waveforms' ends.
    ExpectModelFindings(
        *this, start,
        {{busHold + spec + pullup + ramp + "[Rising Waveform]\nR_fixture = 50\nV_fixture = 0\n0 1.8 NA NA\n"
                                           "1n 3.3 NA NA\n",
          "WARNING -\n    Submodel S1: V_trigger_r (Typ) is less than the start of Rising Waveform\n"},
         {busHold + spec + pullup + ramp + "[Falling Waveform]\nR_fixture = 50\nV_fixture = 3.3\n0 3.3 NA NA\n"
                                           "1n 1.2 NA NA\n",
          "WARNING -\n    Submodel S1: V_trigger_f (Typ) is less than the end of Falling Waveform\n"},
         {busHold + "[Submodel Spec]\nV_trigger_r 1.5 NA NA\nV_trigger_f 1.0 NA NA\nOff_delay 1n NA NA\n" +
              "[Pulldown]\n0 0 NA NA\n1 1m NA NA\n" + pullup + ramp,
          "ERROR - SubModel S1: Both Pullup and Pulldown cannot be specified when Off_delay is specified.\n"}});
    // A valid file once more, to look at what was stored and where.
    CheckText(WithHeader(start + busHold + spec + pullup + ramp + ComponentC("M1") + "[End]\n"));
    IBIS* root = nullptr;
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    ASSERT_NE(root->submodels, nullptr);
    EXPECT_EQ(root->submodels->name, "S1");
    EXPECT_EQ(root->submodels->submodelType, kSubmodelBusHold);
    EXPECT_EQ(root->submodels->spec->values[kVTriggerR]->typ.value, 1.5);
    // Index 1 is the pull-up and index 0 the pull-down, in submodels as in models. The last check
    // of this test uses the same index to show that the table went to the submodel and not to M1.
    EXPECT_NE(root->submodels->tables[1], nullptr);
    ASSERT_EQ(root->models->addSubmodels.size(), 1u);
    // The mode is stored as a number, here that of "All".
    EXPECT_EQ(root->models->addSubmodels[0].mode, 2);
    // After the submodel, [Pullup] is the next model's again.
    EXPECT_TRUE(root->models->tables[1] == nullptr);
}

// ---- The check run ----

TEST_F(IbisCheck, VersionFromTheFirstKeywordLine)
{
    struct Case {
        const char* text;
        int version;  // of the file read, 0 for a run that stops
    };
    // The version kept is a whole number: 2.1 gives 2, and 4.0 is treated as 3, the highest used
    // here. Comments may precede the version line, but another keyword may not, not even a comment
    // character definition. A version that is not a number stops the run as well.
    const std::vector<Case> cases = {
        {"| c\n[IBIS Ver] 2.1\n", 2},   {"[ibis_ver]    4.0\n", 3}, {"[IBIS Ver] 3.2\n", 3},
        {"[Comment Char] #_char\n", 0}, {"[IBIS Ver] x\n", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value the run does not return here, so a status that was never stored fails
        // the comparison.
        int status = -1;
        WriteBytes(dir / "v.ibs", std::string(c.text) + "[File Name] v.ibs\n[File Rev] 1\n" + ComponentC() + "[End]\n");
        Check(dir / "v.ibs", &status);
        EXPECT_EQ(status, c.version ? 0 : kStatusAlreadyReported) << c.text;
        if (c.version) {
            EXPECT_EQ(IBIS_VersionInForce(), c.version) << c.text;
        }
    }
}

TEST_F(IbisCheck, NoVersionStopsTheRunWithTheLineCount)
{
    int status = 0;
    WriteBytes(dir / "nover.ibs", "| one\n|\n\n| four\n\n|\n" + ComponentC() + "[End]\n");
    const std::string report = Check(dir / "nover.ibs", &status);
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\nERROR (line    7) - IBIS Version Cannot Be Determined.  Exiting.\n");
    IBIS* root = nullptr;
    EXPECT_EQ(IBIS_GetCurrent(&root), 0);
}

// An absent file and one with a foreign extension both leave a report of just the banner; the
// caller learns of the failure from the status. The second file exists and has a valid version
// line, so it is the extension that stops it.
TEST_F(IbisCheck, MissingFileAndMissingReportFolder)
{
    int status = 0;
    EXPECT_EQ(Check(dir / "absent.ibs", &status), std::string(kIbisCheckBanner) + "\n");
    EXPECT_EQ(status, kStatusAlreadyReported);
    WriteBytes(dir / "part.txt", "[IBIS Ver] 3.2\n");
    EXPECT_EQ(Check(dir / "part.txt", &status), std::string(kIbisCheckBanner) + "\n");
    EXPECT_EQ(status, kStatusAlreadyReported);

    WriteBytes(dir / "ok.ibs", WithHeader(ComponentC() + "[End]\n"));
    // Calls the run directly, because Check would go on to read a report that this run was not
    // asked to write. The input file is good, so the failure comes from the report path alone.
    EXPECT_EQ(IBIS_RunCheck(dir / "ok.ibs", dir / "no/such/folder/report.txt"), kStatusAlreadyReported);
}

TEST_F(IbisCheck, VersionOneFilesGoToTheCompatibilityCheck)
{
    // The run's result says that a checker ran; the file is only checked and leaves no root
    // (tests/tools/ibis11_test.cpp checks the findings).
    int status = -1;
    WriteBytes(dir / "old.ibs", "[IBIS Ver] 1.1\n[File Name] old.ibs\n[End]\n");
    // This checker writes a report of its own form: a line that names the file before the
    // findings, and a verdict that repeats its path. The status of 0 comes with two errors, so it
    // must not be taken as the verdict on the file.
    EXPECT_EQ(Check(dir / "old.ibs", &status),
              std::string(kIbisCheckBanner) + "\n\nChecking " + (dir / "old.ibs") +
                  " for IBIS 1.1 Compatibility...\n\nERROR - Missing Keyword: FILE REV\n"
                  "ERROR - Missing Keyword: COMPONENT\n\nErrors  : 2\n\nFile Failed: " + (dir / "old.ibs") + "\n");
    EXPECT_EQ(status, 0);
    IBIS* root = nullptr;
    EXPECT_EQ(IBIS_GetCurrent(&root), 0);
}

TEST_F(IbisCheck, FilesWithoutExtensionGetIbs)
{
    WriteBytes(dir / "noext.ibs", WithHeader(ComponentC() + "[End]\n"));
    // Only noext.ibs exists on disk, so the run can pass only if the extension was added to the
    // name given.
    EXPECT_TRUE(Has(Check(dir / "noext"), kPassed));
}

}  // namespace

namespace {

// ---- [Driver Schedule] ----

// Output models with their ramps; the scheduled models follow the schedule.
std::string OutputModel(const std::string& name)
{
    return "[Model] " + name +
           "\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n[Ramp]\ndV/dt_r 1/1n NA NA\n"
           "dV/dt_f 1/1n NA NA\n";
}

// Completes the text "WARNING - Model" with a name. As the last sentence says, it is given once
// per run: in the case where neither S1 nor S2 is scheduled, only S2 is named.
constexpr const char* kUnreferenced =
    " not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series Pin Mapping] sections.\n No "
    "more warnings will be generated for un-referenced models\n";

TEST_F(IbisCheck, DriverScheduleRowsAndTheirModels)
{
    // M1's schedule keyword is line 11, its rows follow; S1 and S2 come after them.
    const std::string scheduled = OutputModel("S1") + OutputModel("S2");
    // Most cases add this valid row. A schedule with a single model is warned about, and S2 would
    // otherwise be unreferenced, so the row keeps both findings out of cases that are about
    // something else.
    const std::string good = "S2 1n NA 1n NA\n";
    // The start has no line break after the keyword, so each case can put extra data on that line
    // or begin a new one. The delays are in the order rise on, rise off, fall on, fall off. At
    // least two are needed, and the valid pairs here are both "on" or both "off". The item count
    // leaves out the model name, hence 0 for a bare S1. Rows with a bad name are kept and checked
    // again at the end, which explains the second error for GND.
    ExpectModelFindings(
        *this, OutputModel("M1") + "[Driver Schedule]",
        {
            {"\nS1 NA 1n NA 2n\n" + good + scheduled, ""},
            {"\nS1 1n NA NA 2n\n" + good + scheduled,
             "ERROR (line   12) - Rise_on_dly and Fall_off_delay cannot be specified together\n"},
            {"\nS1 NA 1n 1n NA\n" + good + scheduled,
             "ERROR (line   12) - Rise_off_dly and Fall_on_delay cannot be specified together\n"},
            {"\nS1\n" + good + scheduled,
             "ERROR (line   12) - Incorrect Number of Line Items (0) For S1: Expecting 4\n"
             "ERROR (line   12) - At least two delays must be specified\n"},
            {"\nS1 1n\n" + good + scheduled,
             "ERROR (line   12) - No Rise_off_dly Value Was Provided for S1\n"
             "ERROR (line   12) - At least two delays must be specified\n"},
            {"\nS1 1n NA\n" + good + scheduled, "ERROR (line   12) - No Fall_on_dly Value Was Provided for S1\n"
                                                "ERROR (line   12) - At least two delays must be specified\n"},
            {"\nS1 1n NA 1n\n" + good + scheduled, "ERROR (line   12) - No Fall_off_dly Value Was Provided for S1\n"},
            {"\nS1 1n NA 1n NA 1n\n" + good + scheduled,
             "ERROR (line   12) - Incorrect Number of Line Items (5) For S1: Expecting 4\n"},
            {"\nS1 -1n NA 1n NA\n" + good + scheduled, "ERROR (line   12) - Rise_on_dly is less than zero\n"},
            {"\nS1 abc NA 1n NA\n" + good + scheduled,
             "ERROR (line   12) - Invalid Rise_on_dly Value (\"abc\")\n"},
            {"\nS1 1n NA 1n NA\nS1 NA 1n NA 1n\n" + good + scheduled,
             "ERROR (line   13) - Model Name (\"S1\") previously used in this Driver Schedule\n"},
            {" extra\nS1 1n NA 1n NA\n" + good + scheduled,
             "ERROR (line   11) -\n    Incorrect Number of Line Items (2) For Driver Schedule: Expecting 1\n"},
            {"\nS1 1n NA 1n NA\n" + scheduled,
             "WARNING - Model 'M1': The [Driver_Schedule] has only one model defined\nWARNING - Model S2" +
                 std::string(kUnreferenced)},
            {"\n" + scheduled,
             "ERROR - Model 'M1': The [Driver_Schedule] has no models defined\nWARNING - Model S2" +
                 std::string(kUnreferenced)},
            {"\nS1_is_a_long_model_name 1n NA 1n NA\n" + good + scheduled,
             "ERROR (line   12) - Model Name Over 20 Characters Long\n"
             "ERROR - Model S1_is_a_long_model_n used in the Driver Schedule of Model M1 is not defined\n"
             "WARNING - Model S1" + std::string(kUnreferenced)},
            {"\nGND 1n NA 1n NA\n" + good + scheduled,
             "ERROR (line   12) -\n    Invalid Model Name in Driver Schedule (\"GND\"); Reserved Word.\n"
             "ERROR - Model GND used in the Driver Schedule of Model M1 is not defined\n"
             "WARNING - Model S1" + std::string(kUnreferenced)},
            // Rows are checked newest first.
            {"\nS1 1n NA 1n NA\nM1 1n NA 1n NA\nX9 1n NA 1n NA\n" + scheduled,
             "ERROR (line   13) -\n    Model Name in Driver Schedule is the same as enclosing Model (\"M1\")\n"
             "ERROR - Model X9 used in the Driver Schedule of Model M1 is not defined\n"
             "ERROR - Model M1 used in the Driver Schedule of Model M1 cannot itself have a Driver Schedule\n"
             "WARNING - Model S2" + std::string(kUnreferenced)},
            {"\nS1 1n NA 1n NA\nIN1 1n NA 1n NA\n" + OutputModel("S1") +
                 "[Model] IN1\nModel_type Input\nVinl = 0.8\nVinh = 2\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n",
             "ERROR -\n    Model IN1 used in the Driver Schedule of Model M1 should be an output model\n"},
        });
}

// The whole file is in the start, so the one case has an empty body. The schedule itself is valid
// and both its models exist; the error comes only from the type of the enclosing model.
TEST_F(IbisCheck, DriverScheduleIsNoPlaceForSeriesModels)
{
    ExpectModelFindings(*this,
                        "[Model] M1\nModel_type Series\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n"
                        "[Driver Schedule]\nS1 1n NA 1n NA\nS2 1n NA 1n NA\n" + OutputModel("S1") + OutputModel("S2"),
                        {{"", "ERROR - Model 'M1': Driver Schedule is not allowed when Model_type is Series\n"}});
}

}  // namespace

namespace {

// ---- Series states of Series and Series_switch models ----

// The start of a model of the type, lines 4 to 7; its series keywords follow from line 8.
std::string SeriesStart(const char* type)
{
    return std::string("[Model] M1\nModel_type ") + type + "\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";
}

// A [Series MOSFET] table with the Vds line given.
std::string Mosfet(const std::string& vds)
{
    // Four lines, with the smallest number of rows a table may have. A row lost for any reason
    // therefore brings the error about two voltage points.
    return "[Series MOSFET]\n" + vds + "\n0 0 NA NA\n1 10m NA NA\n";
}

// Resistances and inductances that belong to another element need that element: [Rl Series] asks
// for L_series, [Rc Series] and [Lc Series] for C_series. On its own [Rl Series] does not count as
// series data, so it causes two errors, while an [R Series] beside it removes the first. An [On]
// in a plain Series model is refused, but the resistor after it is still taken.
TEST_F(IbisCheck, SeriesModelStates)
{
    ExpectModelFindings(
        *this, SeriesStart("Series"),
        {
            {"[R Series] 10 9 11\n[Series Current]\n-1 -1m NA NA\n1 1m NA NA\n", ""},
            {"[Rl Series] 1 NA NA\n",
             "ERROR - Model M1 : No series data found\n"
             "ERROR - Model M1 : Rl_series cannot be specified if L_series is not specified\n"},
            {"[R Series] 10 NA NA\n[Rl Series] 1 NA NA\n[Rc Series] 1 NA NA\n[Lc Series] 1n NA NA\n",
             "ERROR - Model M1 : Rl_series cannot be specified if L_series is not specified\n"
             "ERROR - Model M1 : Rc_series cannot be specified if C_series is not specified\n"
             "ERROR - Model M1 : Lc_series cannot be specified if C_series is not specified\n"},
            {"[R Series] 10 NA NA\n[R Series] 20 NA NA\n",
             "ERROR (line    9) - R_series Already Defined For Model 'M1'\n"},
            {"[R Series] NA 1 1\n", "ERROR (line    8) - 'NA' Not Allowed For Typical Value\n"},
            {"[On]\n[R Series] 10 NA NA\n", "ERROR (line    8) - Keyword is valid only for Series_switch models\n"},
            {"[R Series] 10 NA NA\n[Model Spec]\n",
             "ERROR (line    9) - [Model Spec] should be specified immediately after all the subparameters of a"
             " model and before the other keywords of a model\n"},
        });
}

TEST_F(IbisCheck, SeriesSwitchModelStates)
{
    ExpectModelFindings(
        *this, SeriesStart("Series_switch"),
        {
            {"[On]\n[R Series] 10 NA NA\n[Off]\n[R Series] 10M NA NA\n", ""},
            {"[On]\n1 2 3\n[R Series] 10 NA NA\n5 5 5\n[Off]\n[R Series] 10M NA NA\n",
             "ERROR (line    9) - Expecting Keyword.  Invalid Line\n"
             "ERROR (line   11) - Expecting Keyword.  Invalid Line\n"},
            {"[R Series] 10 NA NA\n[Off]\n[R Series] 10M NA NA\n",
             "ERROR (line    8) - No preceding [On] or [Off] keyword found. Assuming [On]\n"},
            {"[On]\n[R Series] 10 NA NA\n",
             "ERROR - Model M1 is of type Series_switch. [Off] keyword is required\n"},
            {"[Off]\n[R Series] 10M NA NA\n",
             "ERROR - Model M1 is of type Series_switch. [On] keyword is required\n"},
            {"[On] x\n[R Series] 10 NA NA\n[Off]\n[R Series] 10M NA NA\n",
             "ERROR (line    8) - Incorrect Number of Line Items (2) For [On]: Expecting 1\n"},
            {"[On]\n[R Series] 10 NA NA\n[On]\n[R Series] 10 NA NA\n[Off]\n[R Series] 10M NA NA\n",
             "ERROR (line   10) - [On] Series Info: Already Defined for this model\n"},
            {"[On]\n[R Series] 10 NA NA\n[Off]\n[R Series] 10M NA NA\n[Voltage Range] 3.3 3 3.6\n",
             "ERROR (line   12) - Voltage Range Already Defined For Model 'M1'\n"},
            {"[On]\n[R Series] 10 NA NA\n[Off]\n[Temperature Range] 27 0 70\n[R Series] 10M NA NA\n",
             "ERROR (line   11) - Model 'M1' is of type Series_switch. Temperature Range should be defined "
             "before the [On] and [Off] sections\n"},
            // A MOSFET table is series data, but not in the [Off] state.
            {"[On]\n[R Series] 10 NA NA\n[Off]\n" + Mosfet("Vds = 1.0"),
             "ERROR - Model M1: [Series_MOSFET] is not allowed in conjunction with the [Off] keyword\n"},
        });
}

TEST_F(IbisCheck, SeriesKeywordsOfOtherModels)
{
    ExpectModelFindings(*this, kOutputStart,
                        {
                            {"[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n[R Series] 10 NA NA\n",
                             "ERROR (line   11) - Keyword is valid only for Series and Series_switch models\n"},
                        });
}

TEST_F(IbisCheck, SeriesMosfetTables)
{
    // Closes the cases with a valid [Off] state, as a switch model without one has an error of its
    // own.
    const std::string off = "[Off]\n[R Series] 10M NA NA\n";
    ExpectModelFindings(
        *this, SeriesStart("Series_switch") + "[On]\n",
        {
            {Mosfet("Vds = 1.0") + Mosfet("Vds=2.0") + off, ""},
            {Mosfet("Vds = 1.0") + Mosfet("Vds = 1.0000000005") + off,
             "ERROR - Model M1 [On]: Found two Series_MOSFETs with identical Vds value 1.000000e+00\n"},
            {Mosfet("Vds = 1.0") + Mosfet("Vds = 1.00001") + off, ""},
            // The first row taken for the Vds line is lost; the table has one row left.
            {"[Series MOSFET]\n0 0 NA NA\n1 10m NA NA\n" + off,
             "ERROR (line   10) - Unknown data line in Series_MOSFET\n"
             "ERROR - Model M1: Vds not specified for [Series MOSFET] defined on line 9\n"
             "ERROR - Require at least 2 Voltage Points for Series_MOSFET Beginning at Line 9\n"},
            {Mosfet("Vds = -1") + off,
             "ERROR - Model M1: Vds should be >= 0 for [Series MOSFET] defined on line 9\n"},
            {Mosfet("Vds 1.0") + off, "ERROR (line   10) - Invalid Vds Line\n"
                                      "ERROR - Model M1: Vds not specified for [Series MOSFET] defined on line 9\n"},
            {Mosfet("Vds = abc") + off,
             "ERROR (line   10) - Invalid Vds Value (\"abc\")\n"
             "ERROR - Model M1: Vds not specified for [Series MOSFET] defined on line 9\n"},
            {Mosfet("Vds = 1 2") + off, "ERROR (line   10) - Incorrect Number of Line Items (4) For Vds: Expecting 3\n"},
        });
}

}  // namespace
