// What circuit files of each version say about their runs, in batch runs of the built program
// ("ondrix @file"), on the RC filter and the amplifier of cirfile_batch_test.cpp (data/cirfile/):
//  - files below 10.01 keep a text's line breaks on one line as the byte 254: a 7.00 grid text
//    "first<254>second" and an attribute value given with "ONV" are two lines each, which /SAVE
//    writes as two "Text" and two "V" lines, and the RC filter still prints the table of the
//    current file (within 1e-9); in an 11.01 file the byte is a character of the text;
//  - the run options of a Limits section: "Temperature Type=List" runs the temperatures as listed
//    (100, 0, 50; Linear runs 0, 50, 100), "Accumulate Plots" and "IgnoreExprErrors" are the
//    run's, and a plot row with "Enable=DontRun" is left out of the run and its numeric output;
//    /SAVE writes the analysis sections back as they were and the saved file runs the same cases
//    (the run option and its save mode are read too, tests/circuit/cirfile_limits_test.cpp; in a
//    batch run the line's /S, /SVI and /R decide it);
//  - a 5.20 file sweeps its DC variable 1 by the Auto method and its variable 2 linearly when
//    "I2" names one (the amplifier with RC from 1K to 2K: the tables of the current file that
//    says so), else not at all;
//  - a 5.20 file steps its AC analysis by the transient's stepping (R1 at 1K and 2K);
//  - what older files keep once for all analyses, and what their old run-option word says, is
//    saved with the file: a 7.00 file (the transient's temperature list, state variables and
//    operating point; an AC sweep type in the word) and a 5.20 file (the transient's stepping, the
//    DC sweep methods) opened, saved with /SAVE and run again print the limits, cases and tables
//    of the file opened;
//  - an 8.00 file names the animated SPDT switch "Animated DPST Switch": it runs as the current
//    file does;
//  - a macro file of release IV is refused with its message, exit code 2, and the next line of
//    the batch still runs.
#include "batch_tables.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;

std::string VersionsFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + name;
}

// The text with its first occurrence of what replaced; empty when it has none
// (the test fails).
std::string VersionsReplaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at == std::string::npos)
        return {};
    return text.replace(at, what.size(), by);
}

// The numeric output's limits line of the label, its blanks after the label
// squeezed to one.
std::string LimitsLine(const std::string& output, const std::string& label)
{
    const size_t at = output.find("\n" + label + " ");
    if (at == std::string::npos)
        return {};
    const size_t end = output.find('\n', at + 1);
    std::string line = output.substr(at + 1, end - at - 1);
    const size_t value = line.find_first_not_of(' ', label.size());
    return label + " " + line.substr(value);
}

// The case titles of a numeric output ("Temperature=0", "R1=1000" ...) that
// hold the word, in order.
std::vector<std::string> CaseTitles(const std::string& output, const std::string& word)
{
    std::vector<std::string> titles;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t found = line.find(word + "=");
        if (line.rfind("***", 0) != 0 || found == std::string::npos)
            continue;
        titles.push_back(line.substr(found, line.find(' ', found) - found));
    }
    return titles;
}

const std::string kGridTextIn = "[Grid Text]\r\nText=IN\r\n";

TEST(CircuitFileVersionsBatch, OlderFilesKeepTheirLineBreaksOnOneLine)
{
    TempDir dir;
    const std::string note = "[Grid Text]\r\nText=first\xfesecond\r\nPx=200,200\r\n\r\n";
    std::string older = ReadBytes(VersionsFixture("cirfile/older/rc_filter_700.cir"));
    older = VersionsReplaced(older, "TXCnt=2", "TXCnt=3");
    older = VersionsReplaced(older, kGridTextIn, note + kGridTextIn);
    older = VersionsReplaced(older, "ON=16,10,VALUE\r\nV=1K\r\nStyle=8192\r\n",
                     "ON=16,10,VALUE\r\nV=1K\r\nStyle=8192\r\n\r\n[Attr]\r\n"
                     "ONV=0,30,NOTE,first\xfesecond\r\n");
    WriteBytes(dir / "older.cir", older);
    WriteBytes(dir / "rc_filter.cir", ReadBytes(VersionsFixture("cirfile/rc_filter.cir")));
    // The same byte in a current file is a character of its text.
    std::string current = ReadBytes(VersionsFixture("cirfile/rc_filter.cir"));
    current = VersionsReplaced(current, "TXCnt=2", "TXCnt=3");
    current = VersionsReplaced(current, "[Grid Text]\r\nText=\"IN\"",
                       "[Grid Text]\r\nText=\"first\xfesecond\"\r\nPx=200,200\r\n\r\n"
                       "[Grid Text]\r\nText=\"IN\"");
    WriteBytes(dir / "current.cir", current);
    WriteBytes(dir / "runs.bat", "older.cir /T\nrc_filter.cir /T\ncurrent.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    ExpectSameTables(OnlyTable(dir, "older.TNO"), OnlyTable(dir, "rc_filter.TNO"));
    ExpectSameTables(OnlyTable(dir, "current.TNO"), OnlyTable(dir, "rc_filter.TNO"));
    const std::string saved = ReadBytes(dir / "older.cir");
    EXPECT_NE(saved.find("[Grid Text]\r\nText=\"first\"\r\nText=\"second\"\r\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("ON=0,30,NOTE\r\nV=first\r\nV=second\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\xfe'), std::string::npos);
    EXPECT_NE(ReadBytes(dir / "current.cir").find("Text=\"first\xfesecond\"\r\n"),
              std::string::npos);
}

// The RC filter with its Limits section's lines after "Temp=27" (the current
// file's), and its second plot row's "Options" line.
std::string RcFilterWith(const std::string& limitsLines,
                         const std::string& secondRow = "Options=OUTPUT")
{
    std::string text = ReadBytes(VersionsFixture("cirfile/rc_filter.cir"));
    text = VersionsReplaced(text, "NPts=51\r\nTemp=27\r\n", "NPts=51\r\n" + limitsLines);
    return VersionsReplaced(text, "YExp=V(IN)\r\nOptions=OUTPUT", "YExp=V(IN)\r\n" + secondRow);
}

TEST(CircuitFileVersionsBatch, TheRunOptionsOfTheLimitsAreTheRunsOwn)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"tlist.cir", RcFilterWith("Temp=100,0,50\r\nTemperature Type=List\r\n")},
        {"tlin.cir", RcFilterWith("Temp=100,0,50\r\nTemperature Type=Linear\r\n")},
        {"options.cir",
         RcFilterWith("Temp=27\r\nAccumulate Plots=True\r\nIgnoreExprErrors=True\r\n")},
        {"dontrun.cir", RcFilterWith("Temp=27\r\n", "Options=OUTPUT\r\nEnable=DontRun")},
    };
    std::string batch;
    for (const auto& file : files) {
        WriteBytes(dir / file.name, file.text);
        batch += std::string(file.name) + " /T\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable single = OnlyTable(dir, "dontrun.TNO");
    ASSERT_EQ(single.rows.size(), 51u);

    const std::string list = ReadText(dir, "tlist.TNO");
    EXPECT_EQ(LimitsLine(list, "Temperature"), "Temperature List 100,0,50");
    EXPECT_EQ(CaseTitles(list, "Temperature"),
              (std::vector<std::string>{"Temperature=100", "Temperature=0", "Temperature=50"}));
    const std::string linear = ReadText(dir, "tlin.TNO");
    EXPECT_EQ(LimitsLine(linear, "Temperature"), "Temperature Linear 100,0,50");
    EXPECT_EQ(CaseTitles(linear, "Temperature"),
              (std::vector<std::string>{"Temperature=0", "Temperature=50", "Temperature=100"}));
    // The resistor and the capacitor have no temperature coefficients: every case
    // is the same.
    for (const ValueTable& table : ParseTables(list))
        EXPECT_EQ(table.Values("V(OUT)"), single.Values("V(OUT)"));

    const std::string options = ReadText(dir, "options.TNO");
    EXPECT_EQ(LimitsLine(options, "Accumulate Plots"), "Accumulate Plots On");
    EXPECT_EQ(LimitsLine(options, "Ignore Expression Errors"), "Ignore Expression Errors On");
    EXPECT_EQ(LimitsLine(list, "Accumulate Plots"), "Accumulate Plots Off");

    // The row left out of the run prints no column.
    EXPECT_EQ(single.headers, (std::vector<std::string>{"T", "V(OUT)"}));

    // Saved, the analysis sections are as they were (the definitions the parts use come before).
    for (const auto& file : files) {
        const std::string saved = ReadBytes(dir / file.name);
        const std::string from = "\r\n[Transient]\r\n";
        ASSERT_NE(saved.find(from), std::string::npos) << file.name;
        EXPECT_EQ(saved.substr(saved.find(from)), file.text.substr(file.text.find(from)))
            << file.name;
    }
    WriteBytes(dir / "again.bat", "tlist.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "again.bat"), kExitOk) << BatchReport(dir, "again");
    EXPECT_EQ(CaseTitles(ReadText(dir, "tlist.TNO"), "Temperature"),
              (std::vector<std::string>{"Temperature=100", "Temperature=0", "Temperature=50"}));
}

// The amplifier's DC Limits section with the lines after "MaxChng=5" (its sweep
// types).
std::string AmplifierDcWith(const std::string& text, const std::string& lines)
{
    return VersionsReplaced(text,
                    "I1=VCC\r\nNPts=51\r\nTemp=27\r\nMaxChng=5\r\nSweep1 "
                    "type=Linear\r\nSweep2 type=None\r\n",
                    lines);
}

TEST(CircuitFileVersionsBatch, A520FileSweepsItsFirstDcVariableByTheAutoMethod)
{
    TempDir dir;
    const std::string amplifier = ReadBytes(VersionsFixture("cirfile/amplifier.cir"));
    const std::string older = ReadBytes(VersionsFixture("cirfile/older/amplifier_700.cir"));
    const std::string older520 = VersionsReplaced(older, "Version=7.00", "Version=5.20");
    const std::string sweep = "I1=VCC\r\nI2Range=2K,1K,1K\r\nI2=RC\r\nNPts="
                              "51\r\nTemp=27\r\nMaxChng=5\r\n";
    WriteBytes(dir / "amp520.cir", AmplifierDcWith(older520, sweep));
    WriteBytes(
        dir / "amp520none.cir",
        AmplifierDcWith(older520, "I1=VCC\r\nI2=None\r\nNPts=51\r\nTemp=27\r\nMaxChng=5\r\n"));
    WriteBytes(dir / "amp.cir",
               AmplifierDcWith(amplifier, sweep + "Sweep1 type=Auto\r\nSweep2 type=Linear\r\n"));
    WriteBytes(dir / "runs.bat", "amp520.cir /D\namp520none.cir /D\namp.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const std::string output = ReadText(dir, "amp520.DNO");
    EXPECT_EQ(LimitsLine(output, "Variable 1 Method"), "Variable 1 Method Auto");
    EXPECT_EQ(LimitsLine(output, "Variable 2 Method"), "Variable 2 Method Linear");
    const std::vector<ValueTable> tables = ParseTables(output);
    const std::vector<ValueTable> current = ParseTables(ReadText(dir, "amp.DNO"));
    ASSERT_EQ(tables.size(), 2u) << output;
    ASSERT_EQ(current.size(), 2u);
    for (size_t i = 0; i < tables.size(); ++i)
        ExpectSameTables(tables[i], current[i]);
    EXPECT_EQ(CaseTitles(output, "RC"), (std::vector<std::string>{"RC=1000", "RC=2000"}));
    const std::string none = ReadText(dir, "amp520none.DNO");
    EXPECT_EQ(LimitsLine(none, "Variable 1 Method"), "Variable 1 Method Auto");
    EXPECT_EQ(LimitsLine(none, "Variable 2 Method"), "Variable 2 Method None");
    EXPECT_EQ(ParseTables(none).size(), 1u);
}

TEST(CircuitFileVersionsBatch, A520FileStepsEveryAnalysisByTheTransientStepping)
{
    TempDir dir;
    std::string text = ReadBytes(VersionsFixture("cirfile/older/rc_filter_520.cir"));
    text = VersionsReplaced(text, "Options=LINEARY", "Options=OUTPUT,LINEARY");
    text += "\r\n[Stepping]\r\nIndex=1\r\nStatus=On\r\nParameter "
            "Type=Component\r\nName=R1\r\nParam=Resistance\r\n"
            "From=1K\r\nTo=2K\r\nValue=1K\r\n";
    WriteBytes(dir / "stepped.cir", text);
    WriteBytes(dir / "runs.bat", "stepped.cir /A\nstepped.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    for (const char* output : {"stepped.ANO", "stepped.TNO"}) {
        SCOPED_TRACE(output);
        const std::string printed = ReadText(dir, output);
        EXPECT_EQ(ParseTables(printed).size(), 2u) << printed;
        EXPECT_EQ(CaseTitles(printed, "R1"), (std::vector<std::string>{"R1=1K", "R1=2K"}));
    }
}

// The "Limits" block of each analysis of a numeric output, in order.
std::vector<std::string> LimitsBlocks(const std::string& output)
{
    std::vector<std::string> blocks;
    for (size_t at = output.find("Limits\n======\n"); at != std::string::npos;
         at = output.find("Limits\n======\n", at + 1))
        blocks.push_back(output.substr(at, output.find("\n\n", at) - at));
    return blocks;
}

TEST(CircuitFileVersionsBatch, ASavedOlderFileRunsAsTheOpenedOne)
{
    TempDir dir;
    // The RC filter of 7.00 with the AC analysis of the 5.20 file: the transient's temperatures
    // as a list, its state variables Leave and its operating point in the old option word; the AC
    // analysis's word says a linear sweep and no operating point.
    const std::string rc520 = ReadBytes(VersionsFixture("cirfile/older/rc_filter_520.cir"));
    std::string rc700 = VersionsReplaced(ReadBytes(VersionsFixture("cirfile/older/rc_filter_700.cir")),
                                 "NPts=51\r\nTemp=27\r\n",
                                 "NPts=51\r\nTemp=100,0,50\r\nTemperature Type=List\r\n"
                                 "OPT=2112\r\n");
    std::string ac = rc520.substr(rc520.find("[Limits]\r\nAnalysis=AC"));
    ac = VersionsReplaced(VersionsReplaced(ac, "Temp=27\r\n", "Temp=27\r\nOPT=4096\r\n"), "Options=LINEARY",
                  "Options=OUTPUT,LINEARY");
    rc700 = rc700.substr(0, rc700.find_last_not_of("\r\n") + 1) + "\r\n\r\n" + ac;
    // The amplifier of 7.00 sweeps its DC supply at the transient's temperatures.
    const std::string amp700 = ReadBytes(VersionsFixture("cirfile/older/amplifier_700.cir"));
    const std::string ampTemperatures =
        VersionsReplaced(amp700, "NPts=41\r\nTemp=27\r\n",
                 "NPts=41\r\nTemp=50,0,25\r\nTemperature Type=List\r\n");
    // The 5.20 RC filter steps R1 (its AC analysis too); the 5.20 amplifier sweeps RC as its
    // second DC variable.
    std::string stepped = VersionsReplaced(rc520, "Options=LINEARY", "Options=OUTPUT,LINEARY");
    stepped += "\r\n[Stepping]\r\nIndex=1\r\nStatus=On\r\nParameter "
               "Type=Component\r\nName=R1\r\nParam=Resistance\r\nFrom=1K\r\nTo=2K\r\nValue=1K\r\n";
    const std::string amp520 =
        AmplifierDcWith(VersionsReplaced(amp700, "Version=7.00", "Version=5.20"),
                        "I1=VCC\r\nI2Range=2K,1K,1K\r\nI2=RC\r\nNPts=51\r\nTemp=27\r\n"
                        "MaxChng=5\r\n");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> runs;   // the analysis switches and their outputs
        size_t cases;                    // the tables of each output
    } files[] = {
        {"rc700.cir", rc700, {"/A", "/T"}, 3},
        {"amp700.cir", ampTemperatures, {"/D"}, 3},
        {"rc520.cir", stepped, {"/A", "/T"}, 2},
        {"amp520.cir", amp520, {"/D"}, 2},
    };
    auto outputName = [](const std::string& file, const std::string& run) {
        return file.substr(0, file.find('.')) + "." + run.substr(1) + "NO";
    };
    std::string batch, save;
    for (const auto& file : files) {
        WriteBytes(dir / file.name, file.text);
        for (const std::string& run : file.runs)
            batch += std::string(file.name) + " " + run + "\n";
        save += std::string(file.name) + " " + file.runs.front() + "\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    WriteBytes(dir / "save.bat", save);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    std::vector<std::string> opened;
    for (const auto& file : files)
        for (const std::string& run : file.runs)
            opened.push_back(ReadText(dir, outputName(file.name, run)));
    ASSERT_EQ(RunBatchFile(dir, "save.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "save");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    size_t output = 0;
    for (const auto& file : files) {
        EXPECT_NE(ReadBytes(dir / file.name).find("Version=11.01\r\n"), std::string::npos);
        for (const std::string& run : file.runs) {
            SCOPED_TRACE(outputName(file.name, run));
            const std::string& before = opened[output++];
            const std::string again = ReadText(dir, outputName(file.name, run));
            EXPECT_EQ(LimitsBlocks(again), LimitsBlocks(before));
            EXPECT_EQ(CaseTitles(again, "Temperature"), CaseTitles(before, "Temperature"));
            EXPECT_EQ(CaseTitles(again, "R1"), CaseTitles(before, "R1"));
            EXPECT_EQ(CaseTitles(again, "RC"), CaseTitles(before, "RC"));
            const std::vector<ValueTable> tables = ParseTables(before);
            const std::vector<ValueTable> saved = ParseTables(again);
            ASSERT_EQ(tables.size(), file.cases) << before;
            ASSERT_EQ(saved.size(), tables.size()) << again;
            for (size_t i = 0; i < tables.size(); ++i)
                ExpectSameTables(saved[i], tables[i]);
        }
    }
    // What the files opened said, as the runs print it.
    const std::string rcAc = opened[0];
    EXPECT_EQ(LimitsLine(rcAc, "Temperature"), "Temperature List 100,0,50");
    EXPECT_EQ(LimitsLine(rcAc, "Frequency Range"), "Frequency Range Linear 100K,100");
    EXPECT_EQ(LimitsLine(rcAc, "State Variables"), "State Variables Leave");
    EXPECT_EQ(LimitsLine(rcAc, "Operating Point"), "Operating Point On");
    EXPECT_EQ(CaseTitles(opened[2], "Temperature"),
              (std::vector<std::string>{"Temperature=50", "Temperature=0", "Temperature=25"}));
    // The transistor's currents differ with the temperature.
    const std::vector<ValueTable> dc = ParseTables(opened[2]);
    EXPECT_NE(dc[0].Values("IC(Q1)"), dc[1].Values("IC(Q1)"));
    EXPECT_EQ(CaseTitles(opened[3], "R1"), (std::vector<std::string>{"R1=1K", "R1=2K"}));
    EXPECT_EQ(LimitsLine(opened[5], "Variable 1 Method"), "Variable 1 Method Auto");
    EXPECT_EQ(LimitsLine(opened[5], "Variable 2 Method"), "Variable 2 Method Linear");
}

TEST(CircuitFileVersionsBatch, An800FileNamesTheAnimatedSwitchesByTheirOlderNames)
{
    TempDir dir;
    const std::string current = ReadBytes(VersionsFixture("complib/animated.cir"));
    std::string older = VersionsReplaced(current, "Version=11.01", "Version=8.00");
    older = VersionsReplaced(older, "Name=ANIMATED SPDT SWITCH\r\n", "Name=Animated DPST Switch\r\n");
    WriteBytes(dir / "animated.cir", current);
    WriteBytes(dir / "older.cir", older);
    WriteBytes(dir / "runs.bat", "animated.cir /T\nolder.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    ExpectSameTables(OnlyTable(dir, "older.TNO"), OnlyTable(dir, "animated.TNO"));
}

TEST(CircuitFileVersionsBatch, ARelease4MacroFileIsRefused)
{
    TempDir dir;
    WriteBytes(dir / "amp_file_top.cir", ReadBytes(VersionsFixture("cirfile/macro/amp_file_top.cir")));
    WriteBytes(dir / "AMP.MAC", ReadBytes(VersionsFixture("cirfile/older/rc_filter_400.cir")));
    WriteBytes(dir / "rc_filter.cir", ReadBytes(VersionsFixture("cirfile/rc_filter.cir")));
    WriteBytes(dir / "runs.bat", "amp_file_top.cir /T\nrc_filter.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = BatchReport(dir, "runs");
    EXPECT_NE(report.find("Attempted to load an OX4 macro circuit which has not "
                          "yet been saved in Ondrix format. "
                          "Load the macro circuit with Ondrix and save it."),
              std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "amp_file_top.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_filter.TNO").rows.size(), 51u);
}

} // namespace
