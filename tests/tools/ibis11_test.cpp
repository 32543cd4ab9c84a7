// The IBIS 1.1 compatibility check, run through the check run on small files written here and on
// the fixtures v11good.ibs and v11bad.ibs of data/ibis (written for these tests after the published
// IBIS 1.1 format):
//  - the report's frame: the banner, the "Checking ..." line, the counts and "File Passed: path";
//  - the reader: 80 columns checked once although the file is read twice, keywords in column 1,
//    the 1.1 keyword table (later keywords are invalid), the comment character, nothing after
//    [End], a file without [End];
//  - the header: [IBIS Ver] first and 1.0 or 1.1, [File Name]'s form, the required keywords;
//  - the value syntax: scale letters kept as marks, units, NA, invalid and suspicious texts;
//  - models: sub-parameters (prefix match of Vinl and Vinh, exact spelling of the choices), curves
//    and their limits, ramps, the end checks; components: pins naming models defined later, the
//    pin table's headings and rows, packages, the end checks;
//  - warnings are neither written nor counted when they are off; the wrapped lengths of a message.
#include "../common/temp_dir.h"

#include "tools/ibis11.h"
#include "tools/ibis_check_run.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The path is also part of the report (the "Checking" and "File Passed" lines), so a test has to
// build its expected text from this same string.
std::string Ibis11Fixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/ibis/" + name;
}

// Check runs the check on a path and returns the whole report; Findings writes a text to a file
// first, calls Check and cuts the frame away, so that a case can state just the messages it
// expects. GoogleTest builds a new fixture object for each test, while the log settings live
// outside it.
class Ibis11Check : public ::testing::Test {
protected:
    // The warnings switch outlives the fixture object. Left on, it would make the cases that
    // expect a WARNING line in later tests of the same process fail.
    void TearDown() override { LOG_SetWarningsOff(0); }

    // The report of the check of the file.
    std::string Check(const std::string& path)
    {
        // 0 is expected for damaged files as well as good ones: it says that the check ran, not
        // that the file passed. The verdict has to be read from the report.
        EXPECT_EQ(IBIS_RunCheck(path, dir / "report.txt"), 0);
        // A version 1 file leaves no root.
        IBIS* root = nullptr;
        EXPECT_EQ(IBIS_GetCurrent(&root), 0);
        return ReadBytes(dir / "report.txt");
    }

    // The findings of the check of the text written as old.ibs: the report between the
    // "Checking" line and the counts.
    std::string Findings(const std::string& text, const std::string& name = "old.ibs")
    {
        // The check compares [File Name] with the name of the file on disk. A text that starts
        // with kHeader therefore needs the default name; a case with another name must bring its
        // own header.
        WriteBytes(dir / name, text);
        const std::string report = Check(dir / name);
        // The frame is rebuilt from the same banner constant and path that the run uses, so that
        // it can be cut off by its length.
        const std::string head = std::string(kIbisCheckBanner) + "\n\nChecking " + (dir / name) +
                                 " for IBIS 1.1 Compatibility...\n\n";
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // prefix test. EXPECT does not stop the function, so the lines below must also cope with a
        // report that begins differently.
        EXPECT_EQ(report.rfind(head, 0), 0u) << report;
        // substr throws std::out_of_range when the start lies behind the end; std::min keeps a
        // report shorter than the frame from ending the test that way.
        std::string findings = report.substr(std::min(head.size(), report.size()));
        // The search runs from the back because the counts follow the findings: the last match is
        // the summary, even if a message held the same words.
        const size_t counts = findings.rfind("Errors  : ");
        findings = findings.substr(0, counts == std::string::npos ? 0 : counts);
        // A blank line parts the findings from the counts. Removing the trailing newlines lets
        // expected texts end without one and makes a file without findings give "". Newlines
        // between messages and inside a wrapped message stay.
        while (!findings.empty() && findings.back() == '\n')
            findings.pop_back();
        return findings;
    }

    // Findings calls within one test write the same old.ibs and report.txt again, so what a test
    // wants from report.txt must be read before its next call.
    TempDir dir;
};

constexpr const char* kHeader = "[IBIS Ver] 1.1\n[File Name] old.ibs\n[File Rev] 1.0\n";
// A complete component of pin 1 with the model M (POWER when none is named); 8 lines.
std::string OldComponent(const std::string& model = "POWER")
{
    return "[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
           "[Pin] signal_name model_name\n1 S " + model + "\n";
}
// An input model M1 without findings; lines 4 to 7 after the header.
constexpr const char* kInput = "[Model] M1\nModel_type Input\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n";

std::string OldFile(const std::string& models, const std::string& component = OldComponent("M1"))
{
    return kHeader + models + component + "[End]\n";
}

// Compares the whole report where most tests compare findings, because the frame itself is under
// test: a file without warnings gets no "Warnings:" line.
TEST_F(Ibis11Check, GoodFilePasses)
{
    const std::string path = Ibis11Fixture("v11good.ibs");
    EXPECT_EQ(Check(path), std::string(kIbisCheckBanner) + "\n\nChecking " + path +
                               " for IBIS 1.1 Compatibility...\n\nErrors  : 0\n\nFile Passed: " + path + "\n");
    // The text that the other tests vary has no finding of its own. What they report therefore
    // comes from the change each case makes.
    EXPECT_EQ(Findings(OldFile(kInput)), "");
}

// The order of the messages is part of the expectation. Faults of header and models come first,
// and the end checks of a model, which have no line number, follow its last line.
TEST_F(Ibis11Check, DamagedFileNamesEachFaultWithItsLine)
{
    const std::string path = Ibis11Fixture("v11bad.ibs");
    const std::string report = Check(path);
    EXPECT_EQ(report, std::string(kIbisCheckBanner) + "\n\nChecking " + path +
                          " for IBIS 1.1 Compatibility...\n\n"
                          "ERROR (line    2) - Invalid Character (\"B\") In File name\n"
                          "ERROR (line    4) - Exceeds 80 characters\n"
                          "ERROR (line    5) - Invalid Keyword\n"
                          "ERROR (line   17) -\n      Invalid Model_type (\"output\") for Model 'BAD_OUT' (try "
                          "'Output')\n"
                          "ERROR (line   18) - Invalid Vinl Line For Model 'BAD_OUT'\n"
                          "ERROR (line   19) - Invalid C_comp Typical Value (\"NA\")\n"
                          "ERROR (line   21) - Invalid Keyword\n"
                          "ERROR (line   27) - Invalid Pulldown Typical Value (\"66.0/mA\")\n"
                          "ERROR - 'Model_type' Subparameter Not Defined for Model 'BAD_OUT'\n"
                          "ERROR - 'Ramp' Keyword Not Defined For Model 'BAD_OUT'\n"
                          "ERROR - Model 'BAD_OUT': 'Power_clamp' Curve Requires More Than 1 Entry\n"
                          "ERROR (line   14) - Model Name 'NOSUCH' Undefined For Pin '2'\n"
                          "ERROR - Package 'C_pkg' Subparameter Not Defined For Component 'BAD1'\n"
                          "ERROR (line   31) - Non-Comment Line Exists After 'End' Keyword\n"
                          "\nErrors  : 14\n\nFile Failed: " + path + "\n");
}

// Each case changes one thing in an otherwise clean file, so the expected text also shows that the
// fault causes no further messages and is not repeated by the second pass.
TEST_F(Ibis11Check, LinesKeywordsAndTheEnd)
{
    struct Case {
        std::string text;
        std::string findings;
    };
    // 2 + 79 = 81 characters without the newline, one more than allowed. The leading bar makes it
    // a comment: the length limit covers comments too, and nothing else in the line can be
    // reported.
    const std::string longLine = "| " + std::string(79, 'x') + "\n";
    // Some faults leave the keyword in force. The [Model] behind a blank still opens its model, or
    // its data and the pin naming M1 would add messages, and "[End] now" still ends the file, or a
    // missing END would be reported. Where kHeader meets kInput or a literal, one side is made a
    // std::string, since two C strings cannot be added.
    const Case cases[] = {
        // Checked in the first pass only, although the file is read twice.
        {kHeader + longLine + std::string(kInput) + OldComponent("M1") + "[End]\n",
         "ERROR (line    4) - Exceeds 80 characters"},
        {kHeader + std::string(" [Model] M1\nModel_type Input\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n") +
             OldComponent("M1") + "[End]\n",
         "ERROR (line    4) - Keywords Must Begin In Column 1"},
        // Keywords of later versions are not in the 1.1 table; their data lines are dropped.
        {OldFile(std::string(kInput) + "[GND Clamp]\n-1 -1m NA NA\n0 0 NA NA\n"),
         "ERROR (line    8) - Invalid Keyword"},
        {OldFile(std::string(kInput) + "[Pullup\n"), "ERROR (line    8) - Keyword Missing Ending Bracket (']')"},
        {OldFile(std::string(kInput) + "3.3 1m\n"), "ERROR (line    8) - Expecting Keyword.  Invalid Line"},
        // A data line before the first keyword is reported once, although the file is read twice.
        {"stray text\n" + OldFile(kInput), "ERROR (line    1) - Expecting Keyword.  Invalid Line"},
        {OldFile(std::string(kInput)) + "| a comment\nmore\n[Model] X\n",
         "ERROR (line   18) - Non-Comment Line Exists After 'End' Keyword\n"
         "ERROR (line   19) - Non-Comment Line Exists After 'End' Keyword"},
        {kHeader + std::string(kInput) + OldComponent("M1") + "[End] now\n",
         "ERROR (line   16) -\n      Incorrect Number of Line Items (2) For Keyword 'End': Expecting 1"},
        // Without [End] the file is read once: its components are not checked.
        {kHeader + std::string(kInput) + OldComponent("NOSUCH"), "ERROR - Missing Keyword: END"},
        {kHeader + std::string(kInput) + "[End]\n", "ERROR - Missing Keyword: COMPONENT"},
        {OldFile(std::string(kInput) + "[Manufacturer] M\n"),
         "ERROR (line    8) - Orphaned Keyword 'MANUFACTURER'.  Needs a 'Component'"},
        {kHeader + std::string("[Ramp]\ndV/dt_r 1/1n NA NA\n") + kInput + OldComponent("M1") + "[End]\n",
         "ERROR (line    4) - Orphaned Keyword 'RAMP'.  Needs a 'Model'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Findings(c.text), c.findings) << c.text;
}

// Covers the report of a late [IBIS Ver], a valid change of the comment character, and three
// refused definitions. In the refused cases the bar stays in force and the rest of the file is
// read without findings.
TEST_F(Ibis11Check, CommentCharacter)
{
    const std::string rest = "[IBIS Ver] 1.1\n[File Name] old.ibs\n[File Rev] 1.0\n" + std::string(kInput) +
                             OldComponent("M1") + "[End]\n";
    // The check run finds the version on the first keyword line; the check itself names an
    // [IBIS Ver] after another keyword.
    WriteBytes(dir / "old.ibs", "[Comment Char] #_char\n" + rest);
    // Calling IBIS11_Run directly bypasses the check run, so the test opens the report itself and
    // hands the stream to the log before the call.
    FILE* report = std::fopen((dir / "report.txt").c_str(), "w");
    LOG_SetFile(report);
    // The result is 1 for a file with errors, unlike the check run, which returns 0 for it.
    EXPECT_EQ(IBIS11_Run(dir / "old.ibs"), 1);
    // The log has to let go of the stream before fclose, or a later message would be written to a
    // closed file. The fclose in turn must come before ReadBytes, as it flushes what is still
    // buffered.
    LOG_SetFile(nullptr);
    std::fclose(report);
    // The newline in front ties the message to the start of a line; the blank line behind it shows
    // that no other finding follows.
    EXPECT_NE(ReadBytes(dir / "report.txt").find("\nERROR (line    2) - 'IBIS Ver' Keyword Not First In File\n\n"),
              std::string::npos);
    // The comment character changes for the first pass and is a bar again for the second.
    EXPECT_EQ(Findings(kHeader + std::string("[Comment Char] #_char\n# a comment\n") + kInput + OldComponent("M1") +
                       "[End]\n"),
              "");
    // The form is right here and the character is wrong: a letter cannot start comments.
    EXPECT_EQ(Findings(kHeader + std::string("[Comment Char] a_char\n") + kInput + OldComponent("M1") + "[End]\n"),
              "ERROR (line    4) - Invalid Comment Character 'a'");
    // Here the character would do, but the underscore before "char" is absent, which gives a
    // different message from the one for a bad character.
    EXPECT_EQ(Findings(kHeader + std::string("[Comment Char] #char\n") + kInput + OldComponent("M1") + "[End]\n"),
              "ERROR (line    4) - Invalid Comment Character Definition");
    EXPECT_EQ(Findings(kHeader + std::string("[Comment Char] #_char extra\n") + kInput + OldComponent("M1") + "[End]\n"),
              "ERROR (line    4) - Too Many Line Items For 'COMMENT CHAR'");
}

// Looks at the keywords ahead of the first model. Missing ones are known when the pass ends, so
// their messages carry no line number and follow the numbered ones.
TEST_F(Ibis11Check, HeaderKeywords)
{
    // Valid models, component and [End]: findings in these cases can come from the header lines
    // alone.
    const std::string body = std::string(kInput) + OldComponent("M1") + "[End]\n";
    struct Case {
        std::string text;
        std::string findings;
    };
    // A keyword without its value, such as a bare [File Name], gets its own message and is not
    // reported as missing again. "old.txt" gives two findings, since the comparison with the real
    // name and the extension are checked separately. The date of 41 characters is one over the
    // limit, and the line after the second [Source] is accepted as more of its text.
    const Case cases[] = {
        // A rejected version ends the pass: only the summary follows.
        {"[IBIS Ver] 1.2\n[File Name] old.ibs\n" + body,
         "ERROR (line    1) - Invalid IBIS Version (\"1.2\").  ABORTING!!!"},
        {"[IBIS Ver] 1.0 x\n[File Name] old.ibs\n[File Rev] 1\n" + body,
         "ERROR (line    1) -\n      Incorrect Number of Line Items (3) For Keyword 'IBIS Ver': Expecting 2"},
        {"[IBIS Ver] 1.1\n[IBIS Ver] 1.1\n[File Name] old.ibs\n[File Rev] 1\n" + body,
         "ERROR (line    2) - 'IBIS Ver' Keyword Already Defined"},
        {"[IBIS Ver] 1.1\n[File Name] other.ibs\n[File Rev] 1\n" + body,
         "ERROR (line    2) -\n      File name (\"old.ibs\") Does Not Match Internal Name (\"other.ibs\")"},
        {"[IBIS Ver] 1.1\n[File Name] old.txt\n[File Rev] 1\n" + body,
         "ERROR (line    2) -\n      File name (\"old.ibs\") Does Not Match Internal Name (\"old.txt\")\n"
         "ERROR (line    2) - File name Requires 'ibs' Extension"},
        {"[IBIS Ver] 1.1\n[File Name]\n[File Rev]\n[Date] " + std::string(41, 'd') + "\n" + body,
         "ERROR (line    2) - 'File Name' Keyword Missing filename\n"
         "ERROR (line    3) - 'File Rev' Keyword Missing revision\n"
         "ERROR (line    4) - Date Over 40 Characters Long"},
        {"[IBIS Ver] 1.1\n[Source] a\n[Source] b\nmore text\n[Notes] n\n[Disclaimer] d\nmore\n" + body,
         "ERROR (line    3) - 'Source' Keyword Already Defined\n"
         "ERROR - Missing Keyword: FILE NAME\n"
         "ERROR - Missing Keyword: FILE REV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Findings(c.text), c.findings) << c.text;
    // The file is written under the long name as well, so the names agree and the length is the
    // one thing left to report. "longname9" has nine characters before the extension.
    EXPECT_EQ(Findings("[IBIS Ver] 1.1\n[File Name] longname9.ibs\n[File Rev] 1\n" + body, "longname9.ibs"),
              "ERROR (line    2) - File name Too Long");
    // The same arrangement for a bad character: the file exists and opens under this name, and the
    // '+' is refused by the name rule.
    EXPECT_EQ(Findings("[IBIS Ver] 1.1\n[File Name] o+d.ibs\n[File Rev] 1\n" + body, "o+d.ibs"),
              "ERROR (line    2) - Invalid Character (\"+\") In File name");
}

// Three runs write into one report, each returning 1. The first two stop before the "Checking"
// line; the third opens the file and fails on its content.
TEST_F(Ibis11Check, FilesThatCannotBeChecked)
{
    // The extension is checked before the file is opened.
    WriteBytes(dir / "old.txt", kHeader);
    // With the version line alone the third run gets past opening and version, and its missing
    // keywords show that the file was really read.
    WriteBytes(dir / "old.ibs", "[IBIS Ver] 1.1\n");
    LOG_SetFile(nullptr);
    FILE* report = std::fopen((dir / "report.txt").c_str(), "w");
    LOG_SetFile(report);
    // This file exists, so the failure comes from its name and not from opening it.
    EXPECT_EQ(IBIS11_Run(dir / "old.txt"), 1);
    EXPECT_EQ(IBIS11_Run(dir / "none.ibs"), 1);
    // A path without an extension gets ".ibs".
    EXPECT_EQ(IBIS11_Run(dir / "old"), 1);
    LOG_SetFile(nullptr);
    std::fclose(report);
    // The counts 1, 1 and 3 show that each run starts counting from zero. The banner is absent
    // because the check run writes it, not IBIS11_Run. No missing COMPONENT is listed for the last
    // file: without [End] there is no second pass.
    EXPECT_EQ(ReadBytes(dir / "report.txt"),
              "ERROR - Filename Requires 'ibs' Extension.  ABORTING!!!\n\nErrors  : 1\n\nFile Failed: " +
                  (dir / "old.txt") + "\n" +
                  "ERROR - Unable To Open File '" + (dir / "none.ibs") + "'\n\nErrors  : 1\n\nFile Failed: " +
                  (dir / "none.ibs") + "\n" +
                  "\nChecking " + (dir / "old.ibs") + " for IBIS 1.1 Compatibility...\n\n"
                  "ERROR - Missing Keyword: FILE NAME\nERROR - Missing Keyword: FILE REV\n"
                  "ERROR - Missing Keyword: END\n\nErrors  : 3\n\nFile Failed: " + (dir / "old.ibs") + "\n");
}

// Calls the value reader directly. It returns 1 for an accepted text and 0 for a refused one, and
// hands back the number and the mark separately, without applying the scale.
TEST(Ibis11Values, ScaleLettersUnitsAndFaults)
{
    // The mark is the first scale letter in its own case, a blank when there is none, or 'N' for
    // NA in either case.
    struct Case {
        const char* text;
        bool naAllowed;
        int result;
        double value;
        char mark;
    };
    // "1.5meg" stays 1.5 with mark 'm'; it is not multiplied. "5e-3V" gives 0.005 and a blank, as
    // V is a unit and not a scale. "0x10" is not read as hexadecimal: the number ends after the 0.
    // In "1e" the exponent has no digits, so the number ends before the e. "5n3" is accepted with
    // value 5.
    const Case cases[] = {
        {"1.5meg", false, 1, 1.5, 'm'}, {"5e-3V", false, 1, 0.005, ' '}, {".5n", false, 1, 0.5, 'n'},
        {"-.5", false, 1, -0.5, ' '},   {"+2", false, 1, 2.0, ' '},      {"5n3", false, 1, 5.0, 'n'},
        {"na", true, 1, 0.0, 'N'},      {"NA", false, 0, 0.0, 'N'},      {"n5", false, 0, 0.0, ' '},
        {"/5", false, 0, 0.0, ' '},     {"5/", false, 0, 0.0, ' '},      {"3M", false, 1, 3.0, 'M'},
        {"0x10", false, 1, 0.0, ' '},   {"1e", false, 1, 1.0, ' '},
    };
    // Refused texts are part of the table and the test looks at results, not messages, so the log
    // gets no file.
    LOG_SetFile(nullptr);
    for (const Case& c : cases) {
        // No case expects '?', and none expects -1, so a call that accepts a text without filling
        // in the value is noticed.
        Ibis11Value value{-1.0, '?'};
        EXPECT_EQ(IBIS11_Value(c.naAllowed, c.text, "Test", &value), c.result) << c.text;
        // For a refused text the value is not compared, with one exception: NA where it is not
        // allowed returns 0 but still has to deliver 0.0 and the mark 'N'.
        if (c.result == 1 || c.mark == 'N') {
            EXPECT_DOUBLE_EQ(value.value, c.value) << c.text;
            EXPECT_EQ(value.mark, c.mark) << c.text;
        }
    }
}

TEST_F(Ibis11Check, ModelSubParameters)
{
    // The model's type at line 5, the sub-parameter under test at line 6.
    const auto model = [](const std::string& line, const std::string& type = "Model_type Input\n") {
        return OldFile("[Model] M1\n" + type + line + "C_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n");
    };
    struct Case {
        std::string text;
        std::string findings;
    };
    // The "try" hint appears when a choice differs in case alone: "output" gets it, "Outpt" does
    // not. A refused type counts as not defined, and a ramp is then required, which is why the
    // Outpt case brings one. With 'M1' the hinted message has 59 characters and stays on the ERROR
    // line; the Polarity one has 71 and is wrapped. NA is refused as a typical value, but all
    // three columns must be filled.
    const Case cases[] = {
        {model("Vinl = 0.8V\n"), ""},
        {model("Vinl=0.8V\nVinh= 2.0\n"), ""},
        {model("Vinl 0.8V\n"), "ERROR (line    6) - Invalid Vinl Line For Model 'M1'"},
        {model("Vinl = 0.8V extra\n"), "ERROR (line    6) - Too Many Line Items For 'Vinl'"},
        {model("Vinl = 0.8V\nVinl = 0.9V\n"), "ERROR (line    7) - Vinl Already Defined For Model 'M1'"},
        {OldFile("[Model] M1\nModel_type Outpt\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n"
                 "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n"),
         "ERROR (line    5) - Invalid Model_type (\"Outpt\") for Model 'M1'\n"
         "ERROR - 'Model_type' Subparameter Not Defined for Model 'M1'"},
        {model("", "Model_type output\n"),
         "ERROR (line    5) - Invalid Model_type (\"output\") for Model 'M1' (try 'Output')\n"
         "ERROR - 'Model_type' Subparameter Not Defined for Model 'M1'\n"
         "ERROR - 'Ramp' Keyword Not Defined For Model 'M1'"},
        {model("Polarity non-inverting\n"),
         "ERROR (line    6) -\n      Invalid Polarity (\"non-inverting\") for Model 'M1' (try 'Non-Inverting')"},
        {model("Enable Active-Low\nPolarity Inverting\n"), ""},
        {model("Enable\n"), "ERROR (line    6) - 'Enable' Subparameter Missing type"},
        {model("Enable Active-High x\n"),
         "ERROR (line    6) -\n      Incorrect Number of Line Items (3) For Enable Data: Expecting 2"},
        {model("Cref 5p\n"), "ERROR (line    6) - Unknown Line Among Model Data"},
        {OldFile("[Model] M1\nModel_type Input\nC_comp NA 4p 6p\n[Voltage Range] 3.3 NA NA\n"),
         "ERROR (line    6) - Invalid C_comp Typical Value (\"NA\")"},
        {OldFile("[Model] M1\nModel_type Input\nC_comp 5p NA NA\n[Voltage Range] 3.3 NA NA\n"), ""},
        {OldFile("[Model] M1\nModel_type Input\nC_comp 5p 4p\n[Voltage Range] 3.3 NA NA\n"),
         "ERROR (line    6) - 'C_comp' Definition Missing 'Maximum' Data"},
        {OldFile("[Model] M1\nModel_type Input\nC_comp 5n3 NA NA\n[Voltage Range] 3.3 NA NA\n"),
         "WARNING - Suspicious C_comp Typical Value (\"5n3\"); Numeric In Scale."},
        {OldFile("[Model] M1\nModel_type Input\n[Voltage Range] 3.3\n"),
         "ERROR (line    6) - 'Voltage range' Keyword Missing Minimum Value\n"
         "ERROR (line    6) - 'Voltage range' Keyword Missing Maximum Value\n"
         "ERROR - 'C_comp' Subparameter Not Defined for Model 'M1'"},
        {OldFile("[Model] M1\nModel_type Output\nC_comp 1p NA NA\n"),
         "ERROR - 'Voltage Range' Keyword Not Defined For Model 'M1'\n"
         "ERROR - 'Ramp' Keyword Not Defined For Model 'M1'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Findings(c.text), c.findings) << c.text;
}

// Besides the single faults, this fixes the limits: 100 points for a curve and 20 characters for a
// model name, each tried with one more than allowed.
TEST_F(Ibis11Check, ModelNamesCurvesAndRamps)
{
    const std::string output = "[Model] M1\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n";
    const std::string ramp = "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n";
    std::string rows101 = "[Pulldown]\n";
    for (int i = 0; i < 101; ++i)
        rows101 += std::to_string(i) + "m 0 NA NA\n";
    // Five rows over the limit, to see whether the message comes once for the curve or once for
    // each extra row.
    std::string rows105 = rows101;
    for (int i = 101; i < 105; ++i)
        rows105 += std::to_string(i) + "m 0 NA NA\n";
    struct Case {
        std::string text;
        std::string findings;
    };
    // A curve with no rows and one with a single row give different messages. In the GND_clamp
    // case NA is named for the first and the last row, while short rows are reported by line, once
    // for each absent column. Ramp values must be ratios such as 1/1n, so a bare 1 is refused. The
    // model GND lacks C_comp and a voltage range, yet no message says so: a model refused for its
    // name gets no end checks.
    const Case cases[] = {
        {OldFile(output + ramp + "[Pulldown]\n0 0 NA NA\n1 1m NA NA\n[POWER_clamp]\n0 0 NA NA\n"),
         "ERROR - Model 'M1': 'Power_clamp' Curve Requires More Than 1 Entry"},
        {OldFile(output + ramp + "[Pullup]\n"), "ERROR - 'Pullup' Keyword Missing Data For Model 'M1'"},
        {OldFile(output + ramp + "[GND_clamp] x\n-1 NA NA NA\n0 0\n1 NA\n"),
         "ERROR (line   11) -\n      Incorrect Number of Line Items (2) For Keyword 'GND_clamp': Expecting 1\n"
         "ERROR - Model 'M1' GND_clamp Curve Starts With A Typical Value of 'NA'\n"
         "ERROR (line   13) - 'GND_clamp' Definition Missing 'I(Min)' Data\n"
         "ERROR (line   13) - 'GND_clamp' Definition Missing 'I(Max)' Data\n"
         "ERROR (line   14) - 'GND_clamp' Definition Missing 'I(Min)' Data\n"
         "ERROR (line   14) - 'GND_clamp' Definition Missing 'I(Max)' Data\n"
         "ERROR - Model 'M1' GND_clamp Curve Ends With A Typical Value of 'NA'"},
        {OldFile(output + ramp + rows101), "ERROR (line  112) - Exceeding 100 Points For Pulldown"},
        {OldFile(output + ramp + "[Pulldown]\n0 0 NA NA\n1 1m NA NA\n[Pulldown]\n0 0 NA NA\n"),
         "ERROR (line   14) - Pulldown Already Defined For Model 'M1'"},
        {OldFile(output + "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_r 1/1n NA NA\nR_load = 50\n"),
         "ERROR (line   10) - Ramp Subparameter 'dV/dt_r' Already Defined For Model 'M1'\n"
         "ERROR (line   11) - Unknown Line Among Ramp Data\n"
         "ERROR - Ramp 'dV/dt_f' Subparameter Not Defined for Model 'M1'"},
        {OldFile(output + "[Ramp]\ndV/dt_r NA 1/1n 1/1n\ndV/dt_f 1 NA NA\n"),
         "ERROR (line    9) - Invalid dV/dt_r Typical Value (\"NA\")\n"
         "ERROR (line   10) - Invalid dV/dt_f Typical Value (\"1\")"},
        {OldFile("[Model] GND\nModel_type Input\n" + output + ramp),
         "ERROR (line    4) - Invalid Model Name (\"GND\"); Reserved Word."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Findings(c.text), c.findings) << c.text;
    // Checked by counting instead of comparing, as the five messages differ in their line numbers
    // alone.
    const std::string many = Findings(OldFile(output + ramp + rows105));
    size_t count = 0;
    // Each search starts one character behind the last match; starting at the match itself would
    // find it again and never end.
    for (size_t at = many.find("Exceeding 100 Points"); at != std::string::npos;
         at = many.find("Exceeding 100 Points", at + 1))
        ++count;
    EXPECT_EQ(count, 5u) << many;
    // The second M1 is as incomplete as a model can be after its type, but the duplicate name is
    // the single finding; the first definition stays the one the pin uses.
    EXPECT_EQ(Findings(OldFile(output + ramp + "[Model] M1\nModel_type Input\n")),
              "ERROR (line   11) - Model Name Previously Defined (\"M1\")");
    EXPECT_EQ(Findings(OldFile("[Model] " + std::string(21, 'm') + "\n" + output + ramp)),
              "ERROR (line    4) - Model Name Over 20 Characters Long");
}

// Component faults are found in the second pass, so the model M1 is known wherever it stands in
// the file.
TEST_F(Ibis11Check, ComponentsPinsAndPackages)
{
    // The component starts at line 8, after the input model M1.
    const std::string pin = "[Pin] signal_name model_name\n1 S M1\n";
    struct Case {
        // An empty component does not mean a file without one: it selects the layout in which the
        // standard component comes before the model.
        std::string component;
        std::string findings;
    };
    const Case cases[] = {
        // A pin may name a model defined further down.
        {"", ""},
        {"[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nX 1\n" + pin,
         "ERROR (line   12) -\n      Package Subparameter 'R_pkg' Already Defined For Component 'C'\n"
         "ERROR (line   14) - Unknown Line Among Package Data\n"
         "ERROR - Package 'C_pkg' Subparameter Not Defined For Component 'C'"},
        {"[Component]\n[Manufacturer] M\n[Manufacturer] N\n" + pin,
         "ERROR (line    8) - 'Component' Keyword Missing Name\n"
         "ERROR (line   10) - 'Manufacturer' Keyword Already Defined For Component ''\n"
         "ERROR - 'Package' Keyword Not Defined For Component ''\n"
         // A component without a name is not counted.
         "ERROR - Missing Keyword: COMPONENT"},
        {"[Component] C\n[Pin] signal_name model_name\n", "ERROR - 'Manufacturer' Keyword Not Defined For Component 'C'\n"
                                                          "ERROR - 'Package' Keyword Not Defined For Component 'C'\n"
                                                          "ERROR - 'Pin' Keyword Missing Data For Component 'C'"},
        {"[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
         "[Pin] signal model_name\n1 S M1\n2 S2 M1 1 2 3\n3\n123456 S M1\nGND S M1\n1 S M1\n4 NA NA\n5 S X\n",
         "ERROR (line   14) - Second Pin Subparameter Must Be 'signal_name'\n"
         "ERROR (line   16) - 6 Line Items Not Allowed For These Pin Definitions\n"
         "ERROR (line   17) -\n      Incorrect Number of Line Items (1) For Pin Data: Expecting 3 or 6\n"
         "ERROR (line   18) - Pin Name Over 5 Characters Long\n"
         "ERROR (line   19) - Invalid Pin Name (\"GND\"); Reserved Word.\n"
         "ERROR (line   20) - Pin '1' Already Defined\n"
         "ERROR (line   21) - Invalid Signal Name (\"NA\"); Reserved Word.\n"
         "ERROR (line   21) - Invalid Model Name (\"NA\"); Reserved Word.\n"
         "ERROR (line   22) - Model Name 'X' Undefined For Pin '5'"},
        {"[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
         "[Pin] signal_name model_name C_pin R_pin L_pin\n1 S M1 1p 0.1 1234567890\n",
         "ERROR (line   15) - L_pin Over 9 Characters Long"},
        {"[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
         "[Pin] signal_name model_name R_pin R_pin L_pin\n1 S M1\n",
         "ERROR (line   14) - Pin Subparameter 'R_pin' Defined Multiple Times\n"
         "ERROR (line   14) - Pin Subparameter 'C_pin' Is Missing\n"
         "ERROR - 'Pin' Keyword Missing Data For Component 'C'"},
        {"[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
         "[Pin] signal_name model_name R_pin\n1 S M1\n",
         "ERROR (line   14) -\n      Incorrect Number of Line Items (4) For Keyword 'Pin': Expecting 3 or 6\n"
         "ERROR - 'Pin' Keyword Missing Data For Component 'C'"},
    };
    for (const Case& c : cases) {
        // Both layouts hold the same kinds of parts; just their order differs. The component in
        // front of kInput names a model that the first pass has not met when it reads the pin.
        const std::string text = c.component.empty()
                                     ? kHeader + OldComponent("M1") + kInput + "[End]\n"
                                     : kHeader + std::string(kInput) + c.component + "[End]\n";
        EXPECT_EQ(Findings(text), c.findings) << c.component;
    }
}

// The same text is checked with warnings on and off, and the report is read again after each
// Findings call because Findings cuts the counts away.
TEST_F(Ibis11Check, WarningsCanBeOffAndLongTextsWrap)
{
    const std::string text = OldFile("[Model] M1\nModel_type Input\nC_comp 5n3 NA NA\n[Voltage Range] 3.3 NA NA\n");
    EXPECT_EQ(Findings(text), "WARNING - Suspicious C_comp Typical Value (\"5n3\"); Numeric In Scale.");
    // A warning does not fail the file: the error count stays 0 and the verdict is still "File
    // Passed".
    EXPECT_NE(ReadBytes(dir / "report.txt").find("\nErrors  : 0\nWarnings: 1\n\nFile Passed: "), std::string::npos);
    LOG_SetWarningsOff(1);
    EXPECT_EQ(Findings(text), "");
    // With warnings off the "Warnings:" line itself disappears; it is not written with a 0.
    EXPECT_NE(ReadBytes(dir / "report.txt").find("\n\nErrors  : 0\n\nFile Passed: "), std::string::npos);
    // Switched back here for the rest of this test; TearDown does the same for the tests that
    // follow.
    LOG_SetWarningsOff(0);
    // An error text of 60 to 72 characters stands on its own line: 72 and 73 characters.
    const std::string body = std::string(kInput) + OldComponent("M1") + "[End]\n";
    // Apart from the internal name the message has 55 characters. This name has 17, and 55 + 17 =
    // 72 is the longest text that is moved to its own line.
    EXPECT_EQ(Findings("[IBIS Ver] 1.1\n[File Name] abcdefghijklm.ibs\n[File Rev] 1\n" + body),
              "ERROR (line    2) -\n      File name (\"old.ibs\") Does Not Match Internal Name (\"abcdefghijklm.ibs\")\n"
              "ERROR (line    2) - File name Too Long");
    // One letter more makes 55 + 18 = 73 characters, and the text stays behind the line number
    // again. The name is also too long in both cases, which adds the second message.
    EXPECT_EQ(Findings("[IBIS Ver] 1.1\n[File Name] abcdefghijklmn.ibs\n[File Rev] 1\n" + body),
              "ERROR (line    2) - File name (\"old.ibs\") Does Not Match Internal Name (\"abcdefghijklmn.ibs\")\n"
              "ERROR (line    2) - File name Too Long");
}

}  // namespace
