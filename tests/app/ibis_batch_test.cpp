// IBIS lines of batch runs of the built program ("ondrix @file"), on the files of
// tests/tools/data/ibis (written for the tests after the published IBIS format):
//  - the line's checks (a corner, exactly one of /GOLDEN and /STANDARD, a pin) each with its report
//    line, and then nothing is checked or run;
//  - the check run writes its report "$IBIS$.TMP" into the data folder: a good file's report
//    counts no errors and passes; a damaged file's report names the rule and the line (a line
//    over 80 characters, a missing keyword, header faults, a V-I table whose voltages go back, a
//    current that turns back, a number with a bad unit, faults of the pin tables and of the model's
//    sub-parameters); pin mappings, package models (also from the folder's package files) and
//    model selectors pass; series pin mappings and switch groups pass, and their faults are named;
//    a driver schedule's faults are named;
//  - the plausibility checks name implausible numbers, and an error of a waveform the V-I tables
//    cannot reach fails the file;
//  - a file of IBIS version 1 gets the IBIS 1.1 compatibility check, which names what an older
//    reader rejects and leaves nothing to translate;
//  - a component or a pin the file does not hold is named in the batch report;
//  - the checker's findings do not stop the translation: a file that the checker read is
//    translated into its library beside it and the library's test circuit runs (the translation's
//    numbers are checked in ibis_translate_batch_test.cpp);
//  - a report that cannot be written stops the line with its path.
#include "exit_codes.h"
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

using testdoubles::BatchReport;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

std::string IbisFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/../../tools/data/ibis/" + name;
}

class IbisBatch : public ::testing::Test {
protected:
    // The runs get a library folder of their own: the translation writes its fixture circuit there.
    void SetUp() override
    {
        testdoubles::UseOwnLibraryFolder(dir);
        std::filesystem::create_directories(dir / "root/data");
    }

    // Copies the fixtures into the folder and runs the batch text; the exit code.
    int Run(const std::string& batch, std::initializer_list<const char*> fixtures)
    {
        for (const char* name : fixtures)
            WriteBytes(dir / name, ReadBytes(IbisFixture(name)));
        WriteBytes(dir / "runs.bat", batch);
        std::error_code ignored;
        std::filesystem::remove(CheckReportPath(), ignored);
        const int code = RunBatchFile(dir, "runs.bat");
        report = BatchReport(dir, "runs");
        checkReport = ReadText(dir, "root/data/$IBIS$.TMP");
        return code;
    }

    std::string CheckReportPath() const { return dir / "root/data/$IBIS$.TMP"; }

    bool ReportHas(const std::string& text) const { return report.find(text) != std::string::npos; }

    // The library the line translated, next to the IBIS file, with its test circuit.
    bool Translated(const std::string& ibis) const
    {
        const std::string library = ReadText(dir, std::filesystem::path(ibis).replace_extension("lib").string());
        return library.find("*** TEST CIRCUIT FOR DRIVING THE BUFFER.\n") != std::string::npos;
    }

    TempDir dir;
    std::string report;
    std::string checkReport;
};

TEST_F(IbisBatch, LineChecksStopTheLineBeforeTheCheck)
{
    EXPECT_EQ(Run("pushpull.ibs /GOLDEN /STANDARD\n", {"pushpull.ibs"}), kExitErrors);
    const std::string path = dir / "pushpull.ibs";
    EXPECT_TRUE(ReportHas("Error for " + path + " at least one of these /min /typ /max must be Specified.\n")) << report;
    EXPECT_TRUE(ReportHas("Error for " + path + " there must be exactly one of these /Golden /Standard.\n")) << report;
    EXPECT_TRUE(ReportHas("Error for " + path + " missing /Pin=<name>.\n")) << report;
    EXPECT_FALSE(std::filesystem::exists(CheckReportPath()));
    EXPECT_FALSE(Translated("pushpull.ibs"));
    EXPECT_FALSE(ReportHas(" /T ")) << report;

    EXPECT_EQ(Run("pushpull.ibs /TYP /PIN=1\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("Error for " + path + " there must be exactly one of these /Golden /Standard.\n")) << report;
    EXPECT_FALSE(std::filesystem::exists(CheckReportPath()));
}

TEST_F(IbisBatch, GoodFilesPassTheirCheckAndAreTranslated)
{
    const std::pair<const char*, const char*> files[] = {{"pushpull.ibs", "1"}, {"opendrain.ibs", "1"}, {"tristate.ibs", "A1"}};
    for (const auto& [name, pin] : files) {
        EXPECT_EQ(Run(std::string(name) + " /TYP /MIN /MAX /STANDARD /PIN=" + pin + "\n", {name}), kExitOk) << name;
        EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nErrors  : 0\n\nFile Passed\n") << name;
        EXPECT_TRUE(Translated(name)) << name;
        EXPECT_TRUE(ReportHas(std::string(name) + "   /T ")) << report;
        EXPECT_FALSE(ReportHas("does not read")) << report;
    }
}

TEST_F(IbisBatch, DriverScheduleFaultsAreNamed)
{
    std::string text = ReadBytes(IbisFixture("pushpull.ibs"));
    text.replace(text.find("[Pulldown]"), 0, "[Driver Schedule]\nPP_GONE NA 1n NA 1n\n");
    WriteBytes(dir / "sched.ibs", text);
    EXPECT_EQ(Run("sched.ibs /TYP /STANDARD /PIN=1\n", {}), kExitOk);
    EXPECT_NE(checkReport.find("WARNING - Model 'PP_OUT': The [Driver_Schedule] has only one model defined\n"),
              std::string::npos)
        << checkReport;
    EXPECT_NE(checkReport.find("ERROR -\n    Model PP_GONE used in the Driver Schedule of Model PP_OUT is not defined\n"),
              std::string::npos)
        << checkReport;
    EXPECT_NE(checkReport.find("\nFile Failed\n"), std::string::npos) << checkReport;
    EXPECT_FALSE(ReportHas("does not read")) << report;
}

TEST_F(IbisBatch, DamagedFilesNameRuleAndLine)
{
    struct Case {
        const char* file;
        const char* finding;
        const char* verdict;  // warnings never fail a file
    };
    const Case cases[] = {
        {"long_line.ibs", "ERROR (line    4) - Exceeds 80 chararacters.\n", "Failed"},
        {"missing_keyword.ibs",
         "ERROR - Required keyword 'File_Rev' not found in file 'missing_keyword.ibs'.\n"
         "ERROR - Required keyword 'End' not found.\n",
         "Failed"},
        {"header_faults.ibs", "ERROR (line    8) - Invalid Keyword: Componnet\n", "Failed"},
        {"table_order.ibs", "WARNING (line   12) - TO_OUT Pulldown Voltage data is non-monotonic\n", "Passed"},
        {"nonmonotonic.ibs", "WARNING (line   13) - NM_OUT Pullup Typical data is non-monotonic\n", "Passed"},
        {"unit_error.ibs", "ERROR (line   11) - Invalid Typical Value (\"40/mA\")\n", "Failed"},
        {"pin_faults.ibs",
         "ERROR (line   19) - Each line of Pin data must contain either 3 or 6 columns.\n"
         "ERROR (line   21) - Duplicate Pin 'D2'.\n"
         "ERROR (line   25) - NA is an invalid Pin_Mapping column entry.\n",
         "Failed"},
        {"model_faults.ibs",
         "ERROR (line   17) - Invalid Model_type (\"output\") (try \"Output\")\n"
         "WARNING (line   18) - Vinh should not be specified for model type No Type\n",
         "Failed"},
        {"model_faults.ibs", "ERROR (line   21) - TTgnd Typical value should be > 0\n", "Failed"},
        {"model_faults.ibs",
         "ERROR - Model 'MF_OUT': GND Clamp Reference Required when No Voltage Range is Specified\n", "Failed"},
        {"series_faults.ibs",
         "ERROR (line   21) - Extra data columns on this line.\n"
         "ERROR (line   21) - [Series Pin Mapping] When 4 columns are specified, the heading "
         "'function_table_group' must be used.\n",
         "Failed"},
        {"series_faults.ibs",
         "ERROR (line   25) -\n    Previous keyword not terminated properly. Possibly missing a \"/\"\n", "Failed"},
        {"series_faults.ibs",
         "ERROR - Component 'SF2': [Series Pin Mapping] Pin2 '9' not previously declared in Pin section.\n",
         "Failed"},
        {"series_faults.ibs", "WARNING - Component: SF2 Series Switch Function 'OE3' is used but not defined\n",
         "Failed"},
    };
    for (const Case& c : cases) {
        // The findings do not stop the translation; pin_faults.ibs has no pin 1 to translate.
        const int exit = std::string(c.file) == "pin_faults.ibs" ? kExitErrors : kExitOk;
        EXPECT_EQ(Run(std::string(c.file) + " /TYP /GOLDEN /PIN=1\n", {c.file}), exit) << c.file;
        EXPECT_NE(checkReport.find(c.finding), std::string::npos) << c.file << checkReport;
        EXPECT_NE(checkReport.find(std::string("\nFile ") + c.verdict + "\n"), std::string::npos) << c.file << checkReport;
    }
}

TEST_F(IbisBatch, SeriesPinMappingsAndSwitchGroupsPassTheirCheck)
{
    EXPECT_EQ(Run("series.ibs /TYP /STANDARD /PIN=1\n", {"series.ibs"}), kExitOk);
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nErrors  : 0\n\nFile Passed\n");
    EXPECT_TRUE(Translated("series.ibs"));
}

TEST_F(IbisBatch, PinTablesPackageModelsAndSelectorsPassTheirCheck)
{
    // Pin mappings, a differential pair, a package model with banded, sparse and full matrices, a
    // model selector, and a package model read from a package file of the folder.
    EXPECT_EQ(Run("pinmap.ibs /TYP /STANDARD /PIN=1 /COMPONENT=PM8\n", {"pinmap.ibs"}), kExitOk);
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nErrors  : 0\n\nFile Passed\n");
    EXPECT_TRUE(Translated("pinmap.ibs"));

    EXPECT_EQ(Run("pkgfile.ibs /TYP /STANDARD /PIN=A1\n", {"pkgfile.ibs", "sot3.pkg"}), kExitOk);
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nErrors  : 0\n\nFile Passed\n");
    // Without the package file the component's package model is missing.
    std::filesystem::remove(dir / "sot3.pkg");
    EXPECT_EQ(Run("pkgfile.ibs /TYP /STANDARD /PIN=A1\n", {"pkgfile.ibs"}), kExitOk);
    EXPECT_NE(checkReport.find("ERROR - Unable to find Package Model 'SOT-3' for Component 'SOT3'\n"), std::string::npos)
        << checkReport;
    EXPECT_NE(checkReport.find("\nFile Failed\n"), std::string::npos) << checkReport;
}

TEST_F(IbisBatch, UnknownComponentIsNamed)
{
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1 /COMPONENT=PP34\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("Error for " + (dir / "pushpull.ibs") + " could not find Component 'PP34'.\n")) << report;
    EXPECT_FALSE(Translated("pushpull.ibs"));
    // The name must match exactly.
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1 /COMPONENT=pp33\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("could not find Component 'pp33'.\n")) << report;
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1 /COMPONENT=PP33\n", {"pushpull.ibs"}), kExitOk);
    EXPECT_FALSE(ReportHas("could not find Component")) << report;
    EXPECT_TRUE(Translated("pushpull.ibs"));
    // A name in double quotes is the name without them, blanks included.
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1 /COMPONENT=\"PP33\"\n", {"pushpull.ibs"}), kExitOk);
    EXPECT_FALSE(ReportHas("could not find Component")) << report;
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1 /COMPONENT=\"PP 33\"\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("could not find Component 'PP 33'.\n")) << report;
}

TEST_F(IbisBatch, UnknownPinIsNamed)
{
    // Among the pins of the named component, else of the first component by name; exact names.
    const std::string path = dir / "pushpull.ibs";
    for (const char* line : {"pushpull.ibs /TYP /STANDARD /PIN=9\n", "pushpull.ibs /TYP /STANDARD /PIN=9 /COMPONENT=PP33\n"}) {
        EXPECT_EQ(Run(line, {"pushpull.ibs"}), kExitErrors) << line;
        EXPECT_TRUE(ReportHas("Error for " + path + " could not find Pin '9'.\n")) << report;
        EXPECT_FALSE(ReportHas("could not find Component")) << report;
        EXPECT_FALSE(Translated("pushpull.ibs")) << line;
    }
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=9 /COMPONENT=PP34\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("Error for " + path + " could not find Component 'PP34'.\n")) << report;
    EXPECT_TRUE(ReportHas("Error for " + path + " could not find Pin '9'.\n")) << report;
    EXPECT_EQ(Run("tristate.ibs /TYP /STANDARD /PIN=a1\n", {"tristate.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("could not find Pin 'a1'.\n")) << report;
}

TEST_F(IbisBatch, APinWithoutABufferModelGetsNoSubcircuit)
{
    WriteBytes(dir / "bare.ibs", "[IBIS Ver] 3.2\n[File Name] bare.ibs\n[File Rev] 1\n[Component] B\n[Manufacturer] M\n"
                                 "[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
                                 "[Pin] signal_name model_name\n1 VDD POWER\n[End]\n");
    EXPECT_EQ(Run("bare.ibs /TYP /STANDARD /PIN=1\n", {}), kExitOk);
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nErrors  : 0\n\nFile Passed\n");
    const std::string library = ReadText(dir, "bare.lib");
    EXPECT_NE(library.find("* Total: 0 Pin Models Created\n"), std::string::npos) << library;
    EXPECT_NE(library.find("*** Did not find a Model for=POWER\n"), std::string::npos) << library;
    EXPECT_EQ(library.find(".SUBCKT"), std::string::npos) << library;
}

TEST_F(IbisBatch, VersionOneFilesGetTheCompatibilityCheck)
{
    // The check names what a reader of IBIS 1.1 rejects; the file leaves nothing to translate, so
    // its pin is not found.
    EXPECT_EQ(Run("v11good.ibs /TYP /STANDARD /PIN=1\n", {"v11good.ibs"}), kExitErrors);
    const std::string good = dir / "v11good.ibs";
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\n\nChecking " + good + " for IBIS 1.1 Compatibility...\n\n"
                           "Errors  : 0\n\nFile Passed: " + good + "\n");
    EXPECT_TRUE(ReportHas("Error for " + good + " could not find Pin '1'.\n")) << report;
    EXPECT_FALSE(Translated("v11good.ibs"));

    EXPECT_EQ(Run("v11bad.ibs /MAX /GOLDEN /PIN=1 /COMPONENT=BAD1\n", {"v11bad.ibs"}), kExitErrors);
    const std::string bad = dir / "v11bad.ibs";
    for (const char* finding : {"ERROR (line    2) - Invalid Character (\"B\") In File name\n",
                                "ERROR (line    5) - Invalid Keyword\n", "ERROR (line   21) - Invalid Keyword\n",
                                "ERROR (line   27) - Invalid Pulldown Typical Value (\"66.0/mA\")\n",
                                "ERROR - 'Ramp' Keyword Not Defined For Model 'BAD_OUT'\n",
                                "ERROR (line   14) - Model Name 'NOSUCH' Undefined For Pin '2'\n",
                                "ERROR (line   31) - Non-Comment Line Exists After 'End' Keyword\n"})
        EXPECT_NE(checkReport.find(finding), std::string::npos) << finding << checkReport;
    EXPECT_NE(checkReport.find("\nErrors  : 14\n\nFile Failed: " + bad + "\n"), std::string::npos) << checkReport;
    EXPECT_TRUE(ReportHas("Error for " + bad + " could not find Component 'BAD1'.\n")) << report;
}

TEST_F(IbisBatch, ImplausibleNumbersAreNamed)
{
    EXPECT_EQ(Run("implaus.ibs /TYP /STANDARD /PIN=1\n", {"implaus.ibs"}), kExitErrors);
    for (const char* finding :
         {"WARNING - CMPT 'IMP1': Rpkg TYP value 60 Ohms not within expected range (0 Ohms, 50 Ohms)\n",
          "WARNING - CMPT 'IMP1': Rpkg Max value < Min value\n",
          "WARNING - CMPT 'IMP1', Pin '1': Pin Inductance 2000nH greater than 1000nH\n",
          "WARNING - Model 'IMP_OUT': C_comp TYP value 2000pF out of expected range (0pF, 1000pF)  \n",
          "WARNING - Model 'IMP_OUT': TYP Rising Ramptime 2.000e+06nsec unusually large ( > 1.000e+06nsec )\n",
          "Model 'IMP_OUT': Extreme currents present in TYP GND_Clamp VI Curve (-22.7273A @ -1.5V)\n",
          "ERROR - Model IMP_OUT: The [Rising Waveform] \n      with [R_fixture]=50 Ohms and [V_fixture]=0V\n"
          "      has TYP column DC endpoints of  0.00V and  1.40v, but\n"
          "      an equivalent load applied to the model's I-V tables yields\n"
          "      different voltages (-0.00V and  1.65V),\n      a difference of  0.00% and 15.15%, respectively.\n"})
        EXPECT_NE(checkReport.find(finding), std::string::npos) << finding << checkReport;
    // The waveform error fails the file; what the checker read is translated all the same.
    EXPECT_NE(checkReport.find("\nFile Failed\n"), std::string::npos) << checkReport;
    EXPECT_TRUE(Translated("implaus.ibs"));
}

TEST_F(IbisBatch, FilesThatCannotBeChecked)
{
    WriteBytes(dir / "nover.ibs", "| a comment\n[Component] B\n[End]\n");
    EXPECT_EQ(Run("nover.ibs /TYP /STANDARD /PIN=1\n", {}), kExitErrors);
    EXPECT_EQ(checkReport, "IBISCHK3 V3.2.8\nERROR (line    2) - IBIS Version Cannot Be Determined.  Exiting.\n");

    std::filesystem::remove_all(dir / "root/data");
    WriteBytes(dir / "root/data", "a file where the data folder should be");
    EXPECT_EQ(Run("pushpull.ibs /TYP /STANDARD /PIN=1\n", {"pushpull.ibs"}), kExitErrors);
    EXPECT_TRUE(ReportHas("Unable to open file ")) << report;
    EXPECT_TRUE(ReportHas("$IBIS$.TMP.")) << report;
}

}  // namespace
