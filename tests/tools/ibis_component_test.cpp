// The IBIS checker's component records on small files written here and on the fixture files of
// data/ibis (written for these tests after the published IBIS format):
//  - [Pin]: the column header (its count, its names, R_pin/L_pin/C_pin in any order), the rows
//    (columns, long names, NA, duplicates), the pins' models (also a model selector of IBIS 3);
//  - [Pin Mapping]: rows, NA entries, the POWER/GND/NC pins' references and the bus names of the
//    signal pins against the POWER and GND pins' buses;
//  - [Diff Pin]: rows, NA replacements, the pins against [Pin] and against each other;
//  - [Package]: its sub-parameters and their columns; a component without [Manufacturer] or
//    [Package]; Si_location and Timing_location of IBIS 3;
//  - package models in the file and in the folder's package files: their keywords, [Pin Numbers],
//    the banded, sparse and full matrices with their rows, and the sectioned form with forks;
//  - [Model Selector]: names, entries, the cross-checks; models that nothing refers to;
//  - [Series Pin Mapping]: its header, its rows, their pins and models; [Series Switch Groups]:
//    state words, group names over several lines, the unterminated group, the names no mapping
//    defines.
#include "../common/temp_dir.h"

#include "tools/ibis_check_run.h"
#include "tools/ibis_component.h"
#include "tools/ibis_log.h"
#include "tools/ibis_matrix.h"
#include "tools/ibis_package.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the path of a fixture file under ibis/ in the test data folder. ONDRIX_TEST_DATA has to
// be defined by the build as something a std::string can be made from; wrapping it first lets the
// + join strings instead of pointers.
std::string ComponentFixture(const std::string& name)
{
    // The slashes come from this line, so the macro's value needs no slash at its end and the name
    // none at its start.
    return std::string(ONDRIX_TEST_DATA) + "/ibis/" + name;
}

// The start of a component file: its header and a component C with its manufacturer and package;
// the body follows from line 10.
std::string ComponentStart(const char* version = "3.2")
{
    return std::string("[IBIS Ver] ") + version +
           "\n[File Name] part.ibs\n[File Rev] 1\n[Component] C\n[Manufacturer] M\n[Package]\n"
           "R_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n";
}

// A pin table of the models M1 and M2 and the power pins, for bodies about other keywords.
constexpr const char* kPins = "[Pin] signal_name model_name\n1 OUT M1\n2 VDD POWER\n3 VSS GND\n4 NC1 NC\n";
// Models complete enough for bodies about other keywords.
constexpr const char* kModels = "[Model] M1\nModel_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";
// Model selectors need two models to choose from, since a selector with one model draws a warning.
// A file using this text must refer to both M1 and M2, or its report ends with the warning about
// unreferenced models.
constexpr const char* kTwoModels = "[Model] M1\nModel_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n"
                                   "[Model] M2\nModel_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";

// A body of a file and the findings of its check.
struct FindingCase {
    std::string body;
    // The whole expected text, in the order the checker writes it: faults tied to a line come
    // while the file is read, and the cross-checks without a line number come after them. An empty
    // string means that nothing may be reported.
    std::string findings;
};

// Drives the checker through its real entry point: a test writes a file, runs the check, compares
// the report text and may then look at the parsed data, because the root outlives the run. That
// root belongs to the library and not to the fixture. A reference taken from Component() or
// PackageModel() therefore ends with the next Findings() or FindingsOf() call, which frees it.
class IbisComponentCheck : public ::testing::Test {
protected:
    // Frees the root that the last check of the test left current, so that nothing parsed here
    // reaches the next test.
    void TearDown() override { IBIS_FreeCurrent(); }

    // The report of the file between the banner and the counts (the root stays current).
    std::string Findings(const std::string& text, const std::string& name = "part.ibs")
    {
        // A second call with the same name overwrites the file of the first, which is how the case
        // loops reuse part.ibs. Files under other names stay in the folder until the test ends,
        // which matters for package files, since the checker looks for them there.
        WriteBytes(dir / name, text);
        return FindingsOf(dir / name);
    }

    // Runs the check on a file that already exists and cuts the findings out of its report.
    // Findings() uses it for files it has just written, and the fixture test calls it directly
    // with paths outside the temporary folder; the report goes into the temporary folder in both
    // cases.
    std::string FindingsOf(const std::string& path)
    {
        // The previous root has to go before the next run, or the accessors could meet data of an
        // earlier file. From here on references into the old root are dangling.
        IBIS_FreeCurrent();
        // The switch is set through a free function and not passed to the run, so it is put back
        // before each check. Many expected reports contain WARNING lines and depend on it being 0.
        LOG_SetWarningsOff(0);
        IBIS_RunCheck(path, dir / "report.txt");
        const std::string report = ReadBytes(dir / "report.txt");
        // Skips the banner and the one character that follows it. A report shorter than that makes
        // substr throw std::out_of_range, which GoogleTest turns into a failure of the test.
        const std::string findings = report.substr(std::string(kIbisCheckBanner).size() + 1);
        // Searching from the end finds the closing counts even if a finding were to contain the
        // same words.
        const size_t counts = findings.rfind("Errors  : ");
        // The cut is one character before the counts, which drops the separating newline but keeps
        // the one that ends the last finding. Position 0 needs its own branch: 0 - 1 would wrap
        // around to the largest size_t and return the counts as if they were findings. A report
        // without a counts line gives an empty string as well.
        return counts == std::string::npos || counts == 0 ? findings.substr(0, 0) : findings.substr(0, counts - 1);
    }

    // Each body between the same start and end gives its findings.
    void ExpectFindings(const std::vector<FindingCase>& cases, const std::string& before, const std::string& after)
    {
        // Each case is a complete file of its own, checked from scratch. A failed comparison
        // prints the body, which tells the cases apart, and the loop goes on to the next one.
        for (const FindingCase& c : cases) {
            EXPECT_EQ(Findings(before + c.body + after), c.findings) << c.body;
        }
    }

    // Gives the component at the head of the current root's list; the tests that use it write
    // files with one component. It dereferences the root and the list without a check, so a file
    // that was read and holds a component must come first. Call it again after each new check.
    const CMPNT& Component() const
    {
        IBIS* root = nullptr;
        IBIS_GetCurrent(&root);
        return *root->components;
    }

    // The same for package models. This list has the newest definition first, so with several
    // models the one read last is returned.
    const PKGMDL& PackageModel() const
    {
        IBIS* root = nullptr;
        IBIS_GetCurrent(&root);
        return *root->packageModels;
    }

    // GoogleTest builds a new fixture object for every test, so each test has its own TempDir, and
    // a .pkg file written by one test is not meant to be found by another.
    TempDir dir;
};

// ---- [Pin] ----

TEST_F(IbisComponentCheck, PinHeadersAndRows)
{
    const std::vector<FindingCase> cases = {
        {"[Pin] signal_name model_name\n1 OUT M1\n", ""},
        {"[Pin] signal_name model_name\nA1 DQ0 M1 0.2 2n 1p\n",
         "ERROR (line   11) -\n    When using 6 columns, the headers R_pin, L_pin, and C_pin must be listed.\n"},
        {"[Pin] signal_name model_name\nABCDEF DQ1 M1\n",
         "ERROR (line   11) -\n    Pin string 'ABCDEF' is too long, truncating to 5 characters.\n"},
        {"[Pin] signal_name model_name R_pin L_pin C_pin\nA3 DQ2 M1 0.2\n",
         "ERROR (line   11) - Each line of Pin data must contain either 3 or 6 columns.\n"},
        {"[Pin] signal_name model_name\n1 A M1\n1 B M1\n", "ERROR (line   12) - Duplicate Pin '1'.\n"},
        {"[Pin] signal_name model_name\n1\n2 B M1\n",
         "ERROR (line   11) - Signal name not found.\nERROR (line   11) - Model name not found.\n"
         "ERROR (line   11) - Each line of Pin data must contain either 3 or 6 columns.\n"
         "ERROR - Component 'C': Model '' for Pin '1' not defined.\n"},
        {"[Pin] signal_name model_name R_pin L_pin C_pin\n1 A M1 x NA 1p\n",
         "ERROR (line   11) - Invalid R_pin Value (\"x\")\n"},
        {"[Pin] signal_name\n1 A M1\n",
         "ERROR (line   10) - Pin keyword column count must be 3 or 6, found 2 columns.\n"
         "ERROR (line   10) - 'model_name' column header not found or out of order.\n"},
        {"[Pin]\n1 A M1\n",
         "ERROR (line   10) - Unable to find column headers after Pin keyword.\n"
         "ERROR (line   10) - Pin keyword column count must be 3 or 6, found 1 columns.\n"
         "ERROR (line   10) - 'signal_name' column header not found or out of order.\n"
         "ERROR (line   10) - 'model_name' column header not found or out of order.\n"},
        {"[Pin] signal model_name\n1 A M1\n",
         "ERROR (line   10) - 'signal_name' column header not found or out of order.\n"},
        {"[Pin] signal_name model_name R_pin R_pin C_pin\n1 A M1 1 2n 3p\n",
         "ERROR (line   10) - Duplicate column header 'R_pin' .\n"},
        {"[Pin] signal_name model_name R_pin X_pin C_pin\n1 A M1 1 2n 3p\n",
         "ERROR (line   10) - Unknown column header 'X_pin' or out of order.\n"},
        {"[Pin] signal_name model_name\n1 A M1\n[Pin] signal_name model_name\n2 B M1\n",
         "ERROR (line   12) - Duplicate Pin keyword found.\n"},
        {"[Pin] signal_name model_name\n1 A M3\n2 B gnd\n3 C Nc\n4 D M1\n",
         "ERROR - Component 'C': Model 'M3' for Pin '1' not defined.\n"},
    };
    // kModels is a plain pointer, so one side of the + has to be made a std::string. The [End]
    // line closes every file.
    ExpectFindings(cases, ComponentStart(), kModels + std::string("[End]\n"));
}

// The header decides which field a column fills. The two files use different orders, so a parser
// that assumed the order R, L, C would put the values into the wrong fields here.
TEST_F(IbisComponentCheck, PinExtraColumnsFollowTheirHeader)
{
    // This call is made for the root it leaves behind; its text result is dropped. With the header
    // C_pin L_pin R_pin the row '1p 2n 0.3' must give C = 1e-12, L = 2e-9 and R = 0.3.
    Findings(ComponentStart() + "[Pin] signal_name model_name C_pin L_pin R_pin\n1 A M1 1p 2n 0.3\n2 B M1 NA NA NA\n" +
             kModels + "[End]\n");
    // Points into the current root, so all its checks stand before the second Findings() call
    // below, which frees that root.
    const PIN& first = *Component().pins;
    EXPECT_EQ(first.columns, 6);
    // EXPECT_EQ compares doubles bit for bit, so scaling '1p' has to give the very value that the
    // compiler makes of 1e-12.
    EXPECT_EQ(first.cPin.value, 1e-12);
    EXPECT_EQ(first.lPin.value, 2e-9);
    EXPECT_EQ(first.rPin.value, 0.3);
    // The second row writes NA in all three places. It still has six columns and no fault, and NA
    // is kept as a state of its own instead of a number.
    EXPECT_EQ(first.next->rPin.state, kIbisValueNA);
    EXPECT_EQ(Component().pinColumns, 6);

    // A third order, L R C, in which no column stands where the first file had it except the
    // middle one, which now carries R instead of L.
    Findings(ComponentStart() + "[Pin] signal_name model_name L_pin R_pin C_pin\n1 A M1 1n 0.5 2p\n" + kModels +
             "[End]\n");
    EXPECT_EQ(Component().pins->lPin.value, 1e-9);
    EXPECT_EQ(Component().pins->rPin.value, 0.5);
    EXPECT_EQ(Component().pins->cPin.value, 2e-12);
}

TEST_F(IbisComponentCheck, PinsMayNameModelSelectorsFromIbisThreeOn)
{
    // The pin names SEL, which is no model, and SEL leads to M1 and M2. Under version 3.2 that one
    // chain makes the pin's model known and both models referenced, so the report is empty.
    const std::string body = "[Pin] signal_name model_name\n1 A SEL\n[Model Selector] SEL\nM1 one\nM2 two\n";
    // The same body is run under both versions, so the version line alone makes the difference
    // between this empty report and the next one.
    EXPECT_EQ(Findings(ComponentStart("3.2") + body + kTwoModels + "[End]\n"), "");
    // An IBIS 2 file has no selectors: the keyword is unknown and the pin's model undefined.
    EXPECT_EQ(Findings(ComponentStart("2.1") + body + kTwoModels + "[End]\n"),
              "ERROR (line   12) - Invalid Keyword: Model_Selector\n"
              "ERROR (line   13) - Data for unknown keyword.\nM1 one\n"
              "ERROR (line   14) - Data for unknown keyword.\nM2 two\n"
              "ERROR - Component 'C': Model 'SEL' for Pin '1' not defined.\n"
              "WARNING - Model M2 not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series "
              "Pin Mapping] sections.\n No more warnings will be generated for un-referenced models\n");
}

// ---- [Pin Mapping] ----

TEST_F(IbisComponentCheck, PinMappingRowsAndBuses)
{
    const std::string pins = "[Pin] signal_name model_name\n1 OUT M1\n2 VDD POWER\n3 VSS GND\n";
    // The signal pin's buses must occur on a supply pin. In the first case pin 1 pulls down to
    // GNDBUS, which the GND pin 3 names, and up to VCCBUS, which the POWER pin 2 names. Under a
    // five-column header rows of three columns are still allowed. The pullup and power clamp names
    // are looked up among pullup references: a power clamp on GNDBUS fails although pin 3 has that
    // bus as its pulldown.
    const std::vector<FindingCase> cases = {
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n", ""},
        {"[Pin Mapping] pulldown_ref pullup_ref gnd_clamp_ref power_clamp_ref\n"
         "1 GNDBUS VCCBUS GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         ""},
        {"[Pin Mapping] pulldown_ref pullup_ref gnd_clamp_ref power_clamp_ref\n"
         "1 GNDBUS VCCBUS NA VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         "ERROR (line   15) - NA is an invalid Pin_Mapping column entry.\n"
         "ERROR - Component 'C': Pin Mapping gnd_clamp_ref entry 'NA' is not connected to at least one pin whose "
         "model_name is POWER or GND.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         "ERROR (line   15) - When 5 columns are specified, the headings gnd_clamp_ref and power_clamp_ref "
         "must be used.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         "ERROR (line   15) - No pullup_ref data.\n"
         "ERROR (line   15) - Pin Mapping data lines must contain either 3 or 5 columns.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n1 GNDBUS VCCBUS\n",
         "ERROR (line   18) - Duplicate Pin Mapping Pin.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n",
         "ERROR - Component 'C': Pin '3' not referenced in Pin Mappings.\n"
         "ERROR - Component 'C': Pin Mapping pulldown_ref entry 'GNDBUS' is not connected to at least one pin "
         "whose model_name is POWER or GND.\n"},
        // The signal pin's pulldown bus is a POWER pin's bus: the GND warning.
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 GNDBUS VCCBUS\n3 OTHER NC\n",
         "WARNING - Pin 2 is a POWER pin. Usually only has Pullup_ref in Pin Mapping\n"
         "WARNING - Component 'C': Pin Mapping 'GNDBUS': pulldown_ref entry is usually connected to GND.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS VCCBUS\n",
         "WARNING - Pin 3 is a GND pin. Usually only has Pulldown_ref in Pin Mapping\n"},
        // A bus that is both a pulldown and a pullup reference of the supply pins.
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC GNDBUS\n3 GNDBUS NC\n",
         "WARNING - Pulldown Reference GNDBUS is also used as a Pullup Reference\n"
         "ERROR - Component 'C': Pin Mapping pullup_ref entry 'VCCBUS' is not connected to at least one pin "
         "whose model_name is POWER or GND.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n9 GNDBUS NC\n",
         "ERROR -\n    Component 'C': Pin Mapping Pin '9' not previously declared in Pin section.\n"},
        {"[Pin Mapping] pulldown_ref pullup_ref gnd_clamp_ref power_clamp_ref\n"
         "1 GNDBUS VCCBUS GNDBUS GNDBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         "ERROR - Component 'C': Pin Mapping power_clamp_ref entry 'GNDBUS' is not connected to at least one pin "
         "whose model_name is POWER or GND.\n"},
        {"[Pin Mapping] pulldown_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n",
         "ERROR (line   14) -\n    Pin_Mappings keyword column count must be 3 or 5, found 2 columns.\n"
         "ERROR (line   14) - 'pullup_ref' column header not found or out of order.\n"},
    };
    // The pin table is part of the fixed start, so the cases differ in nothing but their mapping.
    ExpectFindings(cases, ComponentStart() + pins, kModels + std::string("[End]\n"));
}

TEST_F(IbisComponentCheck, NcPinsKeepNoReferences)
{
    // This is the test that needs the NC pin of kPins. Its row '4 GNDBUS NC' names a bus, which
    // draws a warning and no error, while the rows of the other three pins are faultless, so that
    // nothing else is reported.
    EXPECT_EQ(Findings(ComponentStart() + kPins +
                       "[Pin Mapping] pulldown_ref pullup_ref\n1 GNDBUS VCCBUS\n2 NC VCCBUS\n3 GNDBUS NC\n"
                       "4 GNDBUS NC\n" +
                       kModels + "[End]\n"),
              "WARNING - Pin 4 is NC. Should not have any references in Pin Mapping\n");
}

// ---- [Diff Pin] ----

TEST_F(IbisComponentCheck, DiffPinRows)
{
    const std::string pins = "[Pin] signal_name model_name\n1 P M1\n2 N M1\n3 Q M1\n";
    // In the case with three rows, pin 1 is the first pin of two pairs and pin 2 the inverting pin
    // of two, which are warnings. Pin 3 is inverting in the second row and first in the third,
    // which is an error. The delay check needs min <= typ <= max: 3ns with the limits 0 and 2ns is
    // outside. A vdiff of 'x' is an error, while '1n1' still gives a number and is only called
    // suspicious.
    const std::vector<FindingCase> cases = {
        {"[Diff Pin] inv_pin vdiff tdelay_typ tdelay_min tdelay_max\n1 2 0.1 1ns 0 2ns\n", ""},
        {"[Diff Pin] inv_pin vdiff tdelay_typ tdelay_min tdelay_max\n1 2 0.1 3ns 0 2ns\n",
         "WARNING (line   15) - Typ value is not in between Min and Max \n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 2 0.1 1ns 0 2ns\n",
         "ERROR (line   15) -\n    When using 6 columns, the tdelay_min and tdelay_max headers must be used.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 1 x 1ns\n",
         "ERROR (line   15) - Diff_Pin column pin same as inv_pin column pin.\n"
         "ERROR (line   15) - Bad value for vdiff column.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1\n",
         "ERROR (line   15) - No inv_pin column entry.\nERROR (line   15) - No vdiff column entry.\n"
         "ERROR (line   15) - No tdelay_typ column entry.\n"
         "ERROR (line   15) - Diff_Pin data line column count must be 4 or 6.\n"
         "ERROR - Component 'C': inv_pin '' not previously declared in Pin section.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 9 0.1 1n\n",
         "ERROR - Component 'C': inv_pin '9' not previously declared in Pin section.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 2 0.1 1n\n1 3 0.1 1n\n3 2 0.1 1n\n",
         "WARNING - Component 'C': Diff_Pin '1' is not unique.\n"
         "WARNING - Component 'C': inv_pin '2' is not unique.\n"
         "ERROR - Component 'C': Diff_pin '3' already in use as an inv_pin.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 2 0.1 1n\n3 1 0.1 1n\n",
         "ERROR - Component 'C': Inv_pin '1' already in use as a Diff_pin.\n"},
        {"[Diff Pin] inv_pin vdiff tdelay_typ\n1 2 0.1 1n1\n",
         "WARNING (line   15) - Suspicious value for tdelay_typ column.\n"},
        {"[Diff Pin] vdiff inv_pin tdelay_typ\n1 2 0.1 1n\n",
         "ERROR (line   14) - 'inv_pin' column header not found or out of order.\n"
         "ERROR (line   14) - 'vdiff' column header not found or out of order.\n"},
    };
    // All three pins use M1, so that model counts as referenced and the reports hold findings
    // about [Diff Pin] alone.
    ExpectFindings(cases, ComponentStart() + pins, kModels + std::string("[End]\n"));
}

// NA in a [Diff Pin] row is legal, and code that reads the row later finds numbers in its place.
TEST_F(IbisComponentCheck, DiffPinNaValuesAreReplaced)
{
    // The row is checked for an empty report first, which proves that the replacement happens
    // silently.
    EXPECT_EQ(Findings(ComponentStart() + "[Pin] signal_name model_name\n1 P M1\n2 N M1\n"
                                          "[Diff Pin] inv_pin vdiff tdelay_typ tdelay_min tdelay_max\n1 2 NA 1ns NA NA\n" +
                       kModels + "[End]\n"),
              "");
    // The row read was '1 2 NA 1ns NA NA'. The missing vdiff and the missing minimum become 0, and
    // the missing maximum becomes 1e-9, the same as the typical value, so min <= typ <= max holds
    // afterwards.
    const DIFPIN& row = *Component().diffPins;
    EXPECT_EQ(row.vdiff.value, 0.0);
    EXPECT_EQ(row.tdelayTyp.value, 1e-9);
    EXPECT_EQ(row.tdelayMin.value, 0.0);
    EXPECT_EQ(row.tdelayMax.value, 1e-9);
    // The state has to change along with the value. If it stayed NA, code that looks at the state
    // first would pass over the replaced number.
    EXPECT_EQ(row.tdelayMax.state, kIbisValueNumber);
    // The count tells how many columns the row had, NA entries included, and the replacement
    // leaves it alone.
    EXPECT_EQ(row.columns, 6);
}

// ---- [Package], completeness, locations ----

TEST_F(IbisComponentCheck, PackageSubParameters)
{
    const std::string start = "[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n[Component] C\n[Manufacturer] M\n";
    const std::string pins = "[Pin] signal_name model_name\n1 A M1\n";
    // Two kinds of fault behave differently. A typical value of NA is reported, yet the
    // sub-parameter counts as present. A wrong column count or an unreadable number makes the
    // whole line void, so the second message 'Required sub-parameter R_pkg not found' follows. The
    // name is matched without regard to case: r_pkg after R_pkg is a duplicate.
    const std::vector<FindingCase> cases = {
        {"[Package]\nR_pkg 0.2 NA NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n", ""},
        {"[Package]\nR_pkg NA 0.1 0.3\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n",
         "ERROR (line    7) - The typical column must be specified.\n"},
        {"[Package]\nR_pkg 0.2 0.1\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n",
         "ERROR (line    7) -\n    Expected 4 columns in Package sub-parameter line, found 3 columns.\n"
         "ERROR - Required sub-parameter R_pkg not found.\n"},
        {"[Package]\nR_pkg 0.2 NA NA\nr_pkg 0.2 NA NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n",
         "ERROR (line    8) - Duplicate R_pkg sub-parameter.\n"},
        {"[Package]\nQ_pkg 0.2 NA NA\nR_pkg 0.2 NA NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n",
         "ERROR (line    7) - Unknown Package subparameter.\n"},
        {"[Package]\nR_pkg 0.2 x NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n",
         "ERROR (line    7) - Invalid Minimum Value (\"x\")\n"
         "ERROR (line    7) - Unable to parse data for Package subparameter 'R_pkg'.\n"
         "ERROR - Required sub-parameter R_pkg not found.\n"},
        {"[Package] extra\nR_pkg 0.2 NA NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n[Package]\n",
         "ERROR (line    6) - Unknown data after Package keyword.\nERROR (line   10) - Duplicate Package keyword.\n"},
        {"[Package]\nR_pkg 0.2 NA NA\n",
         "ERROR - Required sub-parameter L_pkg not found.\nERROR - Required sub-parameter C_pkg not found.\n"},
        {"", "ERROR - Keyword 'Package' not defined for Component 'C'.\n"},
    };
    // The pin table and the models come after the package here, so they do not move the line
    // numbers of the cases.
    ExpectFindings(cases, start, pins + kModels + "[End]\n");

    // Without both keywords the component gives two findings, neither of which has a line number,
    // since an absent keyword has no line to point at.
    EXPECT_EQ(Findings("[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n[Component] C\n" + pins + kModels +
                       "[End]\n"),
              "ERROR - Required keyword 'Manufacturer' not defined for Component 'C'.\n"
              "ERROR - Keyword 'Package' not defined for Component 'C'.\n");
    // A faultless package is read again to look at its values, because the root left by the check
    // above has none.
    Findings(start + "[Package]\nR_pkg 0.2 NA NA\nL_pkg 1n 0.5n 2n\nC_pkg 1p NA NA\n" + pins + kModels + "[End]\n");
    // The minimum of L_pkg is the third item of its line, 0.5n, and the NA of R_pkg's maximum is
    // kept as a state.
    const PKG& package = *Component().package;
    EXPECT_EQ(package.lPkg->min.value, 0.5e-9);
    EXPECT_EQ(package.rPkg->max.state, kIbisValueNA);
}

TEST_F(IbisComponentCheck, ComponentDataLinesAndLocations)
{
    // Pin 1 uses M1, so the model at the end of the file is referenced.
    const std::string pins = "[Pin] signal_name model_name\n1 A M1\n";
    // The sub-parameters follow [Component] itself (line 5 on), before its other keywords.
    const std::vector<FindingCase> cases = {
        {"Si_location Pin\nTiming_location Die\n", ""},
        {"si_location Pin\n", "ERROR (line    5) - Unknown Line after Component Description\n"},
        {"Si_location pin\n", "ERROR (line    5) - Invalid Si_location (\"pin\") (try \"Pin\")\n"},
        {"Si_location Board\n", "ERROR (line    5) - Invalid Si_location (\"Board\")\n"},
        {"Si_location\n", "ERROR (line    5) - 'Si_location' Subparameter Missing Setting\n"},
        {"Si_location Pin Die\n",
         "ERROR (line    5) -\n    Incorrect Number of Line Items (3) For Si_location: Expecting 2\n"},
        {"Si_location Pin\nSi_location Die\n", "ERROR (line    6) - Si_location Already Defined For Component 'C'\n"},
    };
    const std::string start = "[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n[Component] C\n";
    // Everything a complete component still needs, placed after the sub-parameters. Without it
    // each case would also report the missing keywords.
    const std::string rest = "[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n" + pins;
    ExpectFindings(cases, start, rest + kModels + "[End]\n");
    // The faultless case is run once more so that the stored locations can be read; the file of
    // the last case had a duplicate.
    Findings(start + "Si_location Pin\nTiming_location Die\n" + rest + kModels + "[End]\n");
    EXPECT_EQ(Component().siLocation, kLocationPin);
    EXPECT_EQ(Component().timingLocation, kLocationDie);
    // [Manufacturer] and [Package Model] take their value on their own line, so a line of data
    // after them is a fault that names the keyword it follows. The file stops there, and so the
    // component also lacks its package, the package model P and its pins, each reported once after
    // reading.
    EXPECT_EQ(Findings(start + "[Manufacturer] M\nmore\n[Package Model] P\nmore\n[End]\n"),
              "ERROR (line    6) - Data on this line appears to be for the Manufacturer keyword, which does not "
              "allow data on subsequent lines.\n"
              "ERROR (line    8) - Data on this line appears to be for the Package Model keyword, which does "
              "not allow data on subsequent lines.\n"
              "ERROR - Keyword 'Package' not defined for Component 'C'.\n"
              "ERROR - Unable to find Package Model 'P' for Component 'C'\n"
              "ERROR - Unable to find Pin keyword data for Component 'C'.\n");
}

TEST_F(IbisComponentCheck, DuplicatedComponentsAndOrphans)
{
    // The pin uses POWER, so the file needs no [Model] at all and the duplicates are the single
    // subject of the report.
    const std::string component = "[Component] C\n[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\n"
                                  "C_pkg 1p NA NA\n[Pin] signal_name model_name\n1 A POWER\n";
    // Three components of one name give three findings, not two as they would if the repeats alone
    // were counted.
    EXPECT_EQ(Findings("[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n" + component + component + component +
                       "[End]\n"),
              "ERROR - Component 'C' is duplicated within the .ibs file.\n"
              "ERROR - Component 'C' is duplicated within the .ibs file.\n"
              "ERROR - Component 'C' is duplicated within the .ibs file.\n");
    EXPECT_EQ(Findings("[IBIS Ver] 3.2\n[File Name] part.ibs\n[File Rev] 1\n[Pin] signal_name model_name\n"
                       "1 A POWER\n" + component + "[End]\n"),
              "ERROR (line    4) - Orphan Component keyword.\nERROR (line    5) - Orphan data line keyword.\n");
}

// ---- Package models ----

// A package model of four pins A1..A4 with the given matrix lines, in a file whose component
// uses it.
std::string PackageModelFile(const std::string& matrices, const std::string& pinNumbers = "A1\nA2\nA3\nA4\n")
{
    return ComponentStart() + "[Package Model] QFP4\n[Pin] signal_name model_name\nA1 A M1\nA2 B M1\nA3 VDD POWER\n"
                              "A4 VSS GND\n" +
           "[Define Package Model] QFP4\n[Manufacturer] M\n[OEM] O\n[Description] four pins\n"
           "[Number Of Pins] 4\n[Pin Numbers]\n" + pinNumbers + "[Model Data]\n" + matrices +
           "[End Model Data]\n[End Package Model]\n" + kModels + "[End]\n";
}

// Full inductance and capacitance matrices of the four pins (the lines 27 on of the file).
constexpr const char* kFullMatrices = "[Inductance Matrix] Full_matrix\n[Row] A1\n1n 0.1n 0 0\n[Row] A2\n1n 0.1n 0\n"
                                      "[Row] A3\n1n 0.1n\n[Row] A4\n1n\n"
                                      "[Capacitance Matrix] Full_matrix\n[Row] A1\n1p 0 0 0\n[Row] A2\n1p 0 0\n"
                                      "[Row] A3\n1p 0\n[Row] A4\n1p\n";

// A symmetric matrix is written as its upper triangle, so row 1 of four pins has 4 values, row 2
// has 3, and so on down to 1. The test follows this through the parsed rows and then breaks the
// list of pin names.
TEST_F(IbisComponentCheck, PackageModelInTheFile)
{
    // An empty report here vouches for the base text that the other package tests alter.
    EXPECT_EQ(Findings(PackageModelFile(kFullMatrices)), "");
    const PKGMDL& model = PackageModel();
    EXPECT_EQ(model.name, "QFP4");
    EXPECT_EQ(model.pinNames, (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
    // Slot 1 holds the inductances. Slot 0 is checked to be null further down, since the file has
    // no matrix for it, and its absence is not reported.
    const MTX& inductance = *model.matrices[1];
    EXPECT_EQ(inductance.eMatrixType, kMatrixFull);
    // Stops the test before the row pointers below are followed through a null list.
    ASSERT_NE(inductance.rows, nullptr);
    EXPECT_EQ(inductance.rows->uiColumnCount, 4u);
    // The second value of row A1 is 0.1n. The comparison allows a few units in the last place,
    // because scaling 0.1 by 1e-9 need not give the same bits as the literal 0.1e-9.
    EXPECT_DOUBLE_EQ(*inductance.rows->entries[1], 0.1e-9);
    // Three steps on from A1 is row A4, the last of the triangle, which has its diagonal value
    // alone.
    EXPECT_EQ(inductance.rows->next->next->next->uiColumnCount, 1u);
    EXPECT_EQ(model.matrices[0], nullptr);

    // The package model's pins must be the component's.
    EXPECT_EQ(Findings(PackageModelFile(kFullMatrices, "A1\nA2\nA3\nB9\n")),
              "ERROR (line   34) - Unable to find Pin <A4> in Package Model Pin_Number list.\n"
              "ERROR (line   43) - Unable to find Pin <A4> in Package Model Pin_Number list.\n"
              "ERROR - Pin 'B9' found in Package_Model 'QFP4' Pin_Numbers list not found in Component 'C' Pin list.\n");
}

TEST_F(IbisComponentCheck, PackageModelKeywords)
{
    const std::string start = ComponentStart() + "[Pin] signal_name model_name\n1 A POWER\n";
    const std::vector<FindingCase> cases = {
        {"[Define Package Model] P\n[Number Of Pins] 4x\n[Pin Numbers]\n1\n2\n3\n4\n5\n",
         "WARNING (line   13) - Suspicious Number_of_Pins value.\n"
         "ERROR (line   19) - More Pin Numbers names than Number of pins.\n"
         "ERROR - Keyword 'Manufacturer' not found or blank for Package Model 'P'.\n"
         "ERROR - OEM keyword not found for Package Model 'P'.\n"
         "ERROR - Description keyword not found for Package Model 'P'.\n"
         "ERROR - Required Model_Data keyword not found for package P.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"
         "ERROR - Required End_Model_Data keyword not found for package P.\n"
         "ERROR - Required End_Package_Model keyword not found.\n"},
        {"[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins]\n"
         "[Pin Numbers] x\n[Model Data]\n[End Model Data]\n[End Package Model]\n",
         "ERROR (line   16) - Blank Number_of_Pins value.\n"
         "ERROR (line   17) - Extraneous data on 'Pin_Numbers' line.\n"
         "ERROR - Number_of_Pins keyword not found or value bad for Package Model 'P'.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"},
        {"[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins] 2\n"
         "[Pin Numbers]\nPIN123\nPIN12\n[Model Data]\n[Model Data]\n[End Model Data]\n[End Package Model]\n",
         "ERROR (line   18) - Pin Numbers name string too long. will be truncated.\n"
         "ERROR (line   19) - Duplicate Pin <PIN12>.\n"
         "ERROR (line   21) - Duplicate 'Model_Data' keyword found.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"},
        {"[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins] 3\n"
         "[Pin Numbers]\n1\n2\n[Model Data]\n[End Model Data]\n[End Package Model]\n",
         "ERROR -\n    Number of Pins <3> not the same as count of Pin Numbers names found <2>.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"},
        {"[Define Package Model] P\n[Pin Numbers]\n1\n",
         "ERROR (line   14) - Number of Pins is zero, unable to add Pin Number.\n"
         "ERROR - Keyword 'Manufacturer' not found or blank for Package Model 'P'.\n"
         "ERROR - OEM keyword not found for Package Model 'P'.\n"
         "ERROR - Description keyword not found for Package Model 'P'.\n"
         "ERROR - Number_of_Pins keyword not found or value bad for Package Model 'P'.\n"
         "ERROR - Required Model_Data keyword not found for package P.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"
         "ERROR - Required End_Model_Data keyword not found for package P.\n"
         "ERROR - Required End_Package_Model keyword not found.\n"},
        {"[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins] 1\n"
         "[Pin Numbers]\n1\n[Model Data]\n[Row] 1\n[Bandwidth] 1\n[End Model Data]\n[End Package Model]\n"
         "[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins] 1\n"
         "[Pin Numbers]\n1\n[Model Data]\n[End Model Data]\n[End Package Model]\n",
         "ERROR (line   20) - Row keyword in wrong location.\n"
         "ERROR (line   21) - Bandwidth keyword in wrong location.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"
         "ERROR - Inductance matrix not found for Package Model 'P'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'P'.\n"
         "ERROR - Define_Package_Model 'P' is duplicated within the .ibs file.\n"},
        {"[Define Package Model] NA\n",
         "ERROR (line   12) - Illegal use of Reserved Word 'NA'.\n"
         "ERROR - Keyword 'Manufacturer' not found or blank for Package Model 'NA'.\n"
         "ERROR - OEM keyword not found for Package Model 'NA'.\n"
         "ERROR - Description keyword not found for Package Model 'NA'.\n"
         "ERROR - Number_of_Pins keyword not found or value bad for Package Model 'NA'.\n"
         "ERROR - Required keyword Pin_Numbers not found.\n"
         "ERROR - Required Model_Data keyword not found for package NA.\n"
         "ERROR - Inductance matrix not found for Package Model 'NA'.\n"
         "ERROR - Capacitance matrix not found for Package Model 'NA'.\n"
         "ERROR - Required End_Model_Data keyword not found for package NA.\n"
         "ERROR - Required End_Package_Model keyword not found.\n"},
    };
    // No [Model] is needed, since the component's pin is a POWER pin.
    ExpectFindings(cases, start, "[End]\n");
}

TEST_F(IbisComponentCheck, MatrixRows)
{
    // The matrix keyword stands at line 27 of the file.
    const std::string capacitance = "[Capacitance Matrix] Full_matrix\n[Row] A1\n1p 0 0 0\n[Row] A2\n1p 0 0\n"
                                    "[Row] A3\n1p 0\n[Row] A4\n1p\n";
    // Short rows and missing rows can be judged only when the matrix ends, so they are reported at
    // the line of the next keyword, 'ending previous to this line'. What a row may hold follows
    // from its position and not from its name: with A2 written first, its four values fit and only
    // the order is reported. A sparse row lists index and value pairs on or above the diagonal and
    // needs its own diagonal entry.
    const std::vector<FindingCase> cases = {
        // Banded, bandwidth 1: rows 1 to 3 take two values, row 4 one; two values on row 4 turn the
        // matrix circle-back, which (4 - 1) / 2 = 1 allows.
        {"[Inductance Matrix] Banded_matrix\n[Bandwidth] 1\n[Row] A1\n1n 1n\n[Row] A2\n1n 1n\n[Row] A3\n1n 1n\n"
         "[Row] A4\n1n 1n\n",
         ""},
        {"[Inductance Matrix] Banded_matrix\n[Bandwidth] 2\n[Row] A1\n1n 1n 1n\n[Row] A2\n1n 1n 1n\n[Row] A3\n1n 1n\n"
         "[Row] A4\n1n 1n\n",
         "ERROR (line   36) -\n    Bandwidth for this Banded, circle-back matrix exceeds the limit of 1.\n"},
        {"[Inductance Matrix] banded_MATRIX\n[Bandwidth] 1\n[Row] A1\n1n 1n 1n\n[Row] A2\n1n 1n\n[Row] A3\n1n 1n\n"
         "[Row] A4\n1n\n",
         "ERROR (line   30) - Only 2 columns of data allowed for this Row .\n"},
        {"[Inductance Matrix] Banded_matrix\n[Row] A1\n1n\n[Row] A2\n1n\n[Row] A3\n1n\n[Row] A4\n1n\n",
         "ERROR - The Inductance Matrix is Banded and requires the 'Bandwidth' keyword.\n"},
        {"[Inductance Matrix] Banded_matrix\n[Bandwidth] 4\n[Row] A1\n1n\n[Row] A2\n1n\n[Row] A3\n1n\n[Row] A4\n1n\n",
         "ERROR (line   28) - Bandwidth <4> must be less than Number_of_Pins <4>.\n"
         "ERROR (line   37) - Expected 4 columns of Row data for [Row] A1 in Matrix ending previous to this line, "
         "found 1 column.\n"
         "ERROR (line   37) - Expected 3 columns of Row data for [Row] A2 in Matrix ending previous to this line, "
         "found 1 column.\n"
         "ERROR (line   37) - Expected 2 columns of Row data for [Row] A3 in Matrix ending previous to this line, "
         "found 1 column.\n"},
        {"[Inductance Matrix] Full_matrix\n[Bandwidth] 1\n[Row] A1\n1n 0 0 0\n[Row] A2\n1n 0 0\n[Row] A3\n1n 0\n"
         "[Row] A4\n1n 2n\n[Row] A5\n1n\n",
         "ERROR (line   28) - Bandwidth only allowed for Banded Matrices\n"
         "ERROR (line   36) - More row data than allowed for this row.\n"},
        {"[Inductance Matrix] Full_matrix\n[Row] A1\n1n 0 0 0\n[Row] A2\n1n 0 0\n[Row] A3\n1n 0\n",
         "ERROR (line   34) -\n    Expected 4 Rows, found 3 for Matrix ending previous to this line.\n"},
        {"[Inductance Matrix] Full_matrix\n[Row] A1\n1n 0 0\n[Row] A2\n1n 0 0\n[Row] A3\n1n 0\n[Row] A4\n1n\n",
         "ERROR (line   36) - Expected 4 columns of Row data for [Row] A1 in Matrix ending previous to this "
         "line, found 3 columns.\n"},
        {"[Inductance Matrix] Full_matrix\n[Row] A2\n1n 0 0 0\n[Row] A1\n1n 0 0\n[Row] A3\n1n 0\n[Row] A3\n1n\n",
         "ERROR (line   28) -\n    Expected Pin <A2> at matrix row index 2, found at matrix row index 1.\n"
         "ERROR (line   30) -\n    Expected Pin <A1> at matrix row index 1, found at matrix row index 2.\n"
         "ERROR (line   34) - Repeated ROW <A3>.\n"
         "ERROR (line   34) -\n    Expected Pin <A3> at matrix row index 3, found at matrix row index 4.\n"},
        {"[Inductance Matrix] Sparse_matrix\n[Row] A1\nA1 1n\nA2 0.1n\n[Row] A2\nA1 1p\nA2 1n 2n\n[Row] A3\nA3 1n\n"
         "A3 1n\n[Row] A4\nB7 1n\n",
         "ERROR (line   32) -\n    This Row Column Index defines an entry in the lower matrix triangle.\n"
         "ERROR (line   33) - Excessive data <2n>, only Index and Value should be specified for a "
         "Sparse_matrix.\n"
         "ERROR (line   36) - Duplicate Row column index 3.\n"
         "ERROR (line   38) - Unable to find Pin <B7> in Package Model Pin_Number list.\n"
         "ERROR (line   39) - Expected at least one column of Row data for [Row] A4 in Matrix ending "
         "previous to this line.\n"},
        {"[Inductance Matrix] Sparse_matrix\n[Row] A1\nA2 0.1n\n[Row] A2\nA2 1n\n[Row] A3\nA3 1n\n[Row] A4\nA4 x\n"
         "A4\n",
         "ERROR (line   35) - Unable to convert row data.\nERROR (line   36) - No row data.\n"
         "ERROR (line   37) - [Row] A1 must contain a self-coupled index and entry.\n"
         "ERROR (line   37) - Expected at least one column of Row data for [Row] A4 in Matrix ending "
         "previous to this line.\n"},
        {"[Inductance Matrix]\n[Resistance Matrix] Round_matrix\n[Row] A1\n1\n",
         "ERROR (line   27) - Matrix type not specified.\n"
         "ERROR (line   28) -\n    Expected 4 Rows, found 0 for Matrix ending previous to this line.\n"
         "ERROR (line   28) - Unknown matrix type 'Round_matrix'.\n"
         "ERROR (line   31) -\n    Expected 4 Rows, found 0 for Matrix ending previous to this line.\n"
         "ERROR - Capacitance matrix not found for Package Model 'QFP4'.\n"},
        {"[Inductance Matrix] Full_matrix\n[Row] A1\n1n 0 0 0\n[Row] A2\n1n 0 0\n[Row] A3\n1n 0\n[Row] A4\n1n\n"
         "[Inductance Matrix] Full_matrix\n[Row] A1\n1n 0 0 0\n",
         "ERROR (line   36) - Duplicate Inductance Matrix.\n"},
    };
    // ExpectFindings() does not fit here, because the text after the body depends on the case.
    for (const FindingCase& c : cases) {
        // Most cases concern the inductance matrix and get a faultless capacitance matrix after
        // it, which also ends the matrix under test at a known line. The case with 'Round_matrix'
        // goes without, since its expected report includes the missing capacitance matrix.
        const bool withCapacitance = c.body.find("Capacitance") == std::string::npos &&
                                     c.body.find("Round") == std::string::npos;
        EXPECT_EQ(Findings(PackageModelFile(c.body + (withCapacitance ? capacitance : ""))), c.findings) << c.body;
    }
    // The loop left the root of its last case current, so the first case is read again before its
    // matrix is examined.
    Findings(PackageModelFile(std::string(cases[0].body) + capacitance));
    const MTX& banded = *PackageModel().matrices[1];
    // The file said Banded_matrix. The two values of row A4 changed the type while reading,
    // because a plain banded matrix has no room to the right of the last diagonal element.
    EXPECT_EQ(banded.eMatrixType, kMatrixBandedCircleBack);
    // Row A4 keeps both values: its diagonal and the coupling that wraps around to the first pin.
    const ROW* last = banded.rows->next->next->next;
    EXPECT_EQ(last->uiColumnCount, 2u);
    EXPECT_TRUE(last->entries[1].has_value());
}

// A pin count a file declares beyond what it holds is reported and takes no room: four thousand
// million pins would have made that many name slots (over a hundred gigabytes).
TEST_F(IbisComponentCheck, APinCountBeyondTheFileTakesNoRoom)
{
    // Starts from the file known to be faultless, so the changed count is its one difference.
    std::string many = PackageModelFile(kFullMatrices);
    const size_t at = many.find("[Number Of Pins] 4\n");
    // Without this check a changed template would make replace() throw on npos instead of naming
    // the cause.
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of the searched line with its newline: 16 for the keyword in brackets, then
    // a space, the digit and the newline. The new count, 4000000000, is above the largest signed
    // 32-bit number, 2147483647, but below the unsigned limit, 4294967295, so it must come through
    // unchanged into the message.
    many.replace(at, 19, "[Number Of Pins] 4000000000\n");
    // The message is searched for and not compared with the whole report, because matrices of four
    // rows may give further findings when so many pins are declared.
    const std::string report = Findings(many);
    EXPECT_NE(report.find("Number of Pins <4000000000> not the same as count of Pin Numbers names found <4>."),
              std::string::npos)
        << report;
    // Every pin name takes at least one character of the file, so the file's size is an upper
    // bound for a list that grows with the names read and not with the declared count.
    EXPECT_LE(PackageModel().pinNames.size(), many.size());
}

// A sectioned package model of the two pins A1 and A2 (its [Pin Numbers] lines from line 21 on).
std::string SectionedFile(const std::string& pinNumbers, unsigned sections = 3)
{
    return ComponentStart() + "[Package Model] SEC2\n[Pin] signal_name model_name\nA1 A POWER\nA2 B POWER\n" +
           "[Define Package Model] SEC2\n[Manufacturer] M\n[OEM] O\n[Description] D\n[Number Of Pins] 2\n"
           "[Number Of Sections] " + std::to_string(sections) + "\n[Pin Numbers]\n" + pinNumbers +
           "[End Package Model]\n[End]\n";
}

TEST_F(IbisComponentCheck, SectionedPackageModels)
{
    // A pin's sections may run on over several lines, but the first has to stand on the line of
    // the pin's name; a lone 'A2' followed by 'Len=0 L=1n /' gives an orphan. A nested Fork is
    // reported and still opened, so the next Endfork closes it as empty and the one after that
    // closes the outer Fork. Sections inside a fork count too: 1 before it and 3 within make 4,
    // above the declared 3.
    const std::vector<FindingCase> cases = {
        {"A1 Len=0 L=1n / Len=0.5 R=0.1 L=2n C=0.5p /\nLen=0 C=1p /\nA2 Len=0 L=1n /\n", ""},
        {"A1 Len=0 L=1n /\nA2\nLen=0 L=1n /\n", "ERROR (line   23) - Detected the start of an orphan R/L/C section\n"},
        {"Fork\nA1 Len=0 L=1n /\nA2 Len=0 L=1n /\n", "ERROR (line   21) - Detected the start of an orphan 'Fork'\n"},
        {"A1 Len=0 L=1n /\nFork\nLen=0 C=1p /\nFork\nEndfork\nEndfork\nA2 Len=0 L=1n /\n",
         "ERROR (line   24) - Cannot Nest Forks\nERROR (line   25) - Empty Fork/Endfork found\n"},
        {"A1 Len=0 L=1n /\nFork\nLen=0 C=1p /\nA2 Len=0 L=1n /\n",
         "ERROR (line   24) - A new Pin A2 has been defined before terminating a previous Fork with the "
         "corresponding Endfork\n"},
        {"A1 Len=0 L=1n /\nEndfork\nA2 Len=0 L=1n /\n", "ERROR (line   22) - Endfork found without enclosing Fork\n"},
        {"A1 Len=0 L=1n / Len=0 L=1n / Len=0 L=1n / Len=0 L=1n /\nA2 Len=0 L=1n /\n",
         "ERROR - Pin 'A1' has 4 sections. This is greater than the Number of Sections 3 specified\n"},
        {"A1 Len=0 L=1n /\nFork\nLen=0 L=1n / Len=0 L=1n / Len=0 L=1n /\nEndfork\nA2 Len=0 L=1n /\n",
         "ERROR - Pin 'A1' has 4 sections. This is greater than the Number of Sections 3 specified\n"},
        {"A1 Len=0 L=1n /\nFork\nLen=0 C=1p /\nA2 Len=0 L=1n /\nFork\n",
         "ERROR (line   24) - A new Pin A2 has been defined before terminating a previous Fork with the "
         "corresponding Endfork\n"
         "ERROR - Some Fork sub parameters were not terminated with Endfork\n"},
        {"A1 Len=1 R=0.1 /\nA2 R=1 /\n",
         "ERROR (line   21) -  L and C must be specified when Len != 0\n"
         "ERROR (line   22) - Len should be specified before R\n"},
        {"A1 /\nA2 Len=0 L=1n C=1p\n",
         "ERROR (line   21) - Empty R/L/C section found\n"
         "ERROR (line   22) - Premature end of R/L/C section. Trailing '/' missing\n"},
        {"A1 Len=0 Len=1 L=1n C=-1p /\nA2 Len=0 Q=1 L=x /\n",
         "ERROR (line   21) - Duplicate Len sub param in R/L/C section\n"
         "ERROR (line   21) - C should not be less than zero\n"
         "ERROR (line   22) - Unexpected token 'Q' found in R/L/C section\n"
         "ERROR (line   22) - Unexpected '=' found\n"
         "ERROR (line   22) - Unexpected token '1' found in R/L/C section\n"
         "ERROR (line   22) - Illegal number found 'x'\n"},
        {"A=1 Len=0 L=1n /\nL Len=0 L=1n /\n",
         "WARNING (line   21) -\n    Found a Pin Name 'A=1' containing '='. Possible syntax error\n"
         "WARNING (line   22) - Found a Pin Name 'L'. Possible syntax error\n"
         "ERROR - Pin 'A=1' found in Package_Model 'SEC2' Pin_Numbers list not found in Component 'C' Pin list.\n"
         "ERROR - Pin 'L' found in Package_Model 'SEC2' Pin_Numbers list not found in Component 'C' Pin list.\n"},
    };
    // SectionedFile() places each body between its keywords, so the loop needs no further text.
    for (const FindingCase& c : cases) {
        EXPECT_EQ(Findings(SectionedFile(c.body)), c.findings) << c.body;
    }
    // Reads the faultless case again, since the root now current is that of the last faulty one.
    Findings(SectionedFile(cases[0].body));
    const PKGMDL& model = PackageModel();
    // There is one entry for each declared pin, and the size is asserted before entry 0 is used.
    ASSERT_EQ(model.pinSections.size(), 2u);
    // Two sections on the line of A1 and one on the line after it add up to 3, exactly the allowed
    // number.
    EXPECT_EQ(PKGMDL_CountSections(model.pinSections[0]), 3u);
    // The second section in file order, 'Len=0.5 R=0.1 L=2n C=0.5p'. Its values are held so that
    // they can be absent, and dereferencing them here relies on the section giving them.
    const SECT& second = *model.pinSections[0]->next->section;
    EXPECT_EQ(*second.len, 0.5);
    EXPECT_EQ(*second.r, 0.1);
    EXPECT_EQ(*second.c, 0.5e-12);
}

TEST_F(IbisComponentCheck, SectionsAfterPinNamesEndThePinNumbers)
{
    const std::string text = ComponentStart() + "[Package Model] P\n[Pin] signal_name model_name\nA1 A POWER\n"
                             "[Define Package Model] P\n[Manufacturer] M\n[OEM] O\n[Description] D\n"
                             "[Number Of Pins] 2\n[Pin Numbers]\nA1\n[Number Of Sections] 2\nA2 Len=0 L=1n /\n"
                             "Fork\nLen=0 L=1n /\nEndfork\n[End Package Model]\n[End]\n";
    // The lines after [Number Of Sections] are no [Pin Numbers] lines any more.
    EXPECT_EQ(Findings(text), "ERROR (line   20) - Number of Sections should be specified before Pin Numbers\n"
                              "ERROR (line   21) - Orphan Data line.\nERROR (line   22) - Orphan Data line.\n"
                              "ERROR (line   23) - Orphan Data line.\nERROR (line   24) - Orphan Data line.\n"
                              "ERROR -\n    Number of Pins <2> not the same as count of Pin Numbers names found <1>.\n");
}

TEST_F(IbisComponentCheck, PackageFilesOfTheFolder)
{
    // A complete model with one pin. The % marks the place of the name, and it must stay the first
    // % of the whole file text, because the helper below replaces the first one it finds.
    const std::string model = "[Define Package Model] %\n[Manufacturer] M\n[OEM] O\n[Description] D\n"
                              "[Number Of Pins] 1\n[Pin Numbers]\n1\n[Model Data]\n"
                              "[Inductance Matrix] Full_matrix\n[Row] 1\n1n\n[Capacitance Matrix] Full_matrix\n"
                              "[Row] 1\n1p\n[End Model Data]\n[End Package Model]\n[End]\n";
    // Puts a package file's header before the model and fills in the name. The [File Name] stays
    // x.pkg although the files are stored as a.PKG and b.pkg, and that gives no finding. The text
    // has 20 lines and ends with [End].
    const auto defining = [&](const std::string& name) {
        std::string text = "[IBIS Ver] 3.2\n[File Name] x.pkg\n[File Rev] 1\n" + model;
        text.replace(text.find('%'), 1, name);
        return text;
    };
    // The component asks for PKG1 without defining it, so the checker has to look through the
    // folder of the .ibs file.
    const std::string ibs = ComponentStart() + "[Package Model] PKG1\n[Pin] signal_name model_name\n1 A POWER\n[End]\n";
    // Three files probe the search: b.pkg has the wanted name, a.PKG has an extension in capitals
    // and a name that merely starts with PKG1, and c.txt has the wanted name under an extension
    // that is not searched.
    WriteBytes(dir / "b.pkg", defining("PKG1"));
    WriteBytes(dir / "a.PKG", defining("PKG10"));
    WriteBytes(dir / "c.txt", defining("PKG1"));
    EXPECT_EQ(Findings(ibs), "");
    IBIS* root = nullptr;
    // The return value 1 says that a root is current; the pointers below are followed on the
    // strength of it.
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    // Both files whose definitions begin with the name are read, a.PKG first; the newest first.
    ASSERT_NE(root->packageModels, nullptr);
    EXPECT_EQ(root->packageModels->name, "PKG1");
    ASSERT_NE(root->packageModels->next, nullptr);
    EXPECT_EQ(root->packageModels->next->name, "PKG10");

    // With b.pkg gone, a.PKG and c.txt remain. PKG10 is no match for PKG1 although its file is
    // read, and c.txt does not help although it defines PKG1, so the model is not found.
    std::filesystem::remove(dir / "b.pkg");
    EXPECT_EQ(Findings(ibs), "ERROR - Unable to find Package Model 'PKG1' for Component 'C'\n");
    // A package file's own faults are reported at its lines.
    WriteBytes(dir / "b.pkg", defining("PKG1") + "[Component] X\n");
    // The added line comes after the 20 lines of the package file, so the 21 in the message counts
    // lines of b.pkg and not of part.ibs. PKG1 itself is found again, and no second finding
    // appears.
    EXPECT_EQ(Findings(ibs), "ERROR (line   21) - Non-comment line exists after 'End' keyword.\n");
}

// ---- Model selectors and unreferenced models ----

TEST_F(IbisComponentCheck, ModelSelectors)
{
    const std::string start = ComponentStart() + "[Pin] signal_name model_name\n1 A SEL\n";
    // An entry is kept even if its model is unknown, and the lookup after reading reports it by
    // the shortened name. In the case with 61 letters the line has 22 + 1 + 61 = 84 characters, so
    // the line, the name and the description are each too long. The entries M1 and M2 stay in most
    // cases so that both models are referenced and the warning about them does not appear.
    const std::vector<FindingCase> cases = {
        {"[Model Selector] SEL\nM1 the first\nM2 the second\n", ""},
        {"[Model Selector] SEL\nM1 the only one\n",
         "WARNING - Model Selector: 'SEL' has only one model defined\n"
         "WARNING - Model M2 not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series Pin "
         "Mapping] sections.\n No more warnings will be generated for un-referenced models\n"},
        {"[Model Selector] SEL\n[Model Selector] M2\nM1 one\nM2 two\n",
         "ERROR - Model Selector: 'SEL' has no models defined\n"
         "ERROR - 'M2' is the name of a Model and a Model Selector\n"},
        {"[Model Selector] SEL\nM1 one\nM3 three\nM1 again\nNA\nM2 two\n",
         "ERROR (line   15) - Model 'M1'. already used in this Model Selector\n"
         "ERROR (line   16) -\n    Incorrect Number of Line Items (1) For Keyword Model Selector: Expecting 2\n"
         "ERROR (line   16) - Invalid Model Name (\"NA\")\n"
         "ERROR - Model 'M3' in Model Selector 'SEL' is not defined in the file\n"},
        {"[Model Selector]\n[Model Selector] SEL extra\nM1 one\nM2 two\n",
         "ERROR (line   12) - 'Model Selector' Keyword Missing name\n"
         "ERROR - Model Selector: '' has no models defined\n"
         "ERROR (line   13) -\n    Incorrect Number of Line Items (2) For Keyword Model Selector: Expecting 1\n"},
        {"[Model Selector] SEL\nM1 one\nM2 two\n[Model Selector] SEL\nM1 one\nM2 two\n",
         "ERROR (line   15) - Model Selector Name Previously Defined (\"SEL\")\n"},
        // 22 + 1 + 56 characters: the name is cut to 20, which leaves 60 for the description.
        {"[Model Selector] SEL\nabcdefghijklmnopqrstuv " + std::string(56, 'd') + "\nM1 one\nM2 two\n",
         "ERROR (line   13) - Model Name Over 20 Characters Long\n"
         "ERROR - Model 'abcdefghijklmnopqrst' in Model Selector 'SEL' is not defined in the file\n"},
        {"[Model Selector] SEL\nabcdefghijklmnopqrstuv " + std::string(61, 'd') + "\nM1 one\nM2 two\n",
         "ERROR (line   13) - Exceeds 80 chararacters.\n"
         "ERROR (line   13) - Model Name Over 20 Characters Long\n"
         "ERROR (line   13) - Model Descriptor string '" + std::string(61, 'd') +
             "' is too long, truncating to 60 characters.\n"
             "ERROR - Model 'abcdefghijklmnopqrst' in Model Selector 'SEL' is not defined in the file\n"},
    };
    // Both models follow every body, as most selectors name M1 and M2.
    for (const FindingCase& c : cases) {
        EXPECT_EQ(Findings(start + c.body + kTwoModels + "[End]\n"), c.findings) << c.body;
    }
    Findings(start + cases[0].body + kTwoModels + "[End]\n");
    IBIS* root = nullptr;
    // The first case is current again at this point, and its root is needed for the entries.
    ASSERT_EQ(IBIS_GetCurrent(&root), 1);
    // Entries keep their order in the file, M1 before M2. The description is the whole rest of the
    // line with its inner space, not just the next word.
    const MSELENTRY& entry = *root->selectors->entries;
    EXPECT_EQ(entry.modelName, "M1");
    EXPECT_EQ(entry.description, "the first");
    EXPECT_EQ(entry.next->description, "the second");
}

TEST_F(IbisComponentCheck, OneWarningForModelsNothingRefersTo)
{
    // Two unreferenced models: one warning, naming the one defined last (the list's first).
    const std::string model = "Model_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";
    // Pin 1 uses M2, the middle model, which leaves M1 and M3 without a reference. One warning
    // appears and it names M3.
    EXPECT_EQ(Findings(ComponentStart() + "[Pin] signal_name model_name\n1 A M2\n[Model] M1\n" + model + "[Model] M2\n" +
                       model + "[Model] M3\n" + model + "[End]\n"),
              "WARNING - Model M3 not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series "
              "Pin Mapping] sections.\n No more warnings will be generated for un-referenced models\n");
}

// ---- [Series Pin Mapping] and [Series Switch Groups] ----

// Pins 1 to 4 of the buffer models B1 and B2, a Series model SER and a Series_switch model SW.
constexpr const char* kSeriesPins = "[Pin] signal_name model_name\n1 A B1\n2 B B1\n3 C B2\n4 VDD POWER\n";
// B1 and B2 are referenced by the pins, while SER and SW depend on a mapping that names them. A
// Series model has its [R Series] directly, and the Series_switch model has one under [On] and one
// under [Off]. The text always follows the case, so its length does not affect the expected line
// numbers.
constexpr const char* kSeriesModels =
    "[Model] B1\nModel_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n"
    "[Model] B2\nModel_type Terminator\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n"
    "[Model] SER\nModel_type Series\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n[R Series] 10 NA NA\n"
    "[Model] SW\nModel_type Series_switch\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n"
    "[On]\n[R Series] 10 NA NA\n[Off]\n[R Series] 1M NA NA\n";

// The findings without the closing warning of a model that no case's mapping names.
std::string WithoutUnreferencedWarning(std::string findings)
{
    // The model that stays unreferenced differs from case to case, and removing the warning keeps
    // it out of every expected text. The checker writes it at most once for a file, so one removal
    // is enough.
    const size_t at = findings.find("WARNING - Model ");
    // A warning about a model selector starts with the same words, so the second search makes sure
    // that the right message follows. The 21 is the length of 'un-referenced models' with its
    // newline, so the cut runs from the start of the warning through the end of its second line.
    if (at != std::string::npos && findings.find("not referenced in any", at) != std::string::npos)
        findings.erase(at, findings.find("un-referenced models\n", at) + 21 - at);
    // The parameter was taken by value, so the caller's text is untouched, and a report without
    // the warning comes back as it was.
    return findings;
}

TEST_F(IbisComponentCheck, SeriesPinMappingHeaders)
{
    // The header is line 15; its rows follow.
    const std::string before = ComponentStart() + kSeriesPins + "[Series Pin Mapping]";
    // The models come after the mapping, so they are known only when the whole file has been read;
    // the mapping's models are looked up then and not at their rows.
    const std::string after = std::string(kSeriesModels) + "[End]\n";
    // The fixed start ends right after the keyword without a newline, so a body begins with a
    // space and the column names, or with a newline for a keyword without any. Column names are
    // accepted in any letter case. A misspelled name is reported, and the rows under it are still
    // read without further findings.
    const std::vector<FindingCase> cases = {
            {" pin_2 model_name\n1 2 SER\n", ""},
            {" PIN_2 Model_Name Function_Table_Group\n1 2 SW G1\n", ""},
            {"\n1 2 SER\n",
             "ERROR (line   15) -\n    Unable to find column headers after Series_Pin_Mapping keyword.\n"
             "ERROR (line   15) -\n    Series_Pin_Mappings keyword column count must be 3 or 4, found 1 columns.\n"
             "ERROR (line   15) - 'pin_2' column header not found or out of order.\n"
             "ERROR (line   15) - 'model_name' column header not found or out of order.\n"},
            {" pin_2 model_name function_table_group extra\n1 2 SW G1\n",
             "ERROR (line   15) - Unknown column header after 'function_table_group'\n"},
            {" pin_2 model function_group\n1 2 SW G1\n",
             "ERROR (line   15) - 'model_name' column header not found or out of order.\n"
             "ERROR (line   15) -\n    'function_table_group' column header not found or out of order.\n"},
            // A second header drops the rows read so far: the row of the unknown model goes.
            {" pin_2 model_name\n1 2 NOSUCH\n[Series Pin Mapping] pin_2 model_name\n1 2 SER\n",
             "ERROR (line   17) - Duplicate Series_Pin_Mapping keyword found.\n"},
    };
    // The filter is applied because these mappings name SER or SW but not both, which leaves the
    // other one unreferenced.
    for (const FindingCase& c : cases) {
        EXPECT_EQ(WithoutUnreferencedWarning(Findings(before + c.body + after)), c.findings) << c.body;
    }
}

TEST_F(IbisComponentCheck, SeriesPinMappingRows)
{
    // The rows start at line 16.
    const std::string before =
        ComponentStart() + kSeriesPins + "[Series Pin Mapping] pin_2 model_name function_table_group\n";
    // Both series models are present in every case, whichever of them the rows use.
    const std::string after = std::string(kSeriesModels) + "[End]\n";
    // The column count of a row sets the type its model should have: three columns ask for a
    // Series model, four for a Series_switch model. That is why B1 and B2, which are neither, get
    // different messages. A group on a Series model is merely ignored with a warning, while a
    // switch model without a group is an error. A pin name cut to five characters is then looked
    // up in its short form, so '123456' fails as '12345'.
    const std::vector<FindingCase> cases = {
            {"1 2 SW G1\n2 3 SER\n", ""},
            {"1 2 SW G1 X\n",
             "ERROR (line   16) - Extra data columns on this line.\n"},
            {"1 2\n",
             "ERROR (line   16) - No Model specified.\n"
             "ERROR (line   16) -\n     [Series Pin Mapping] Data lines must contain either 3 or 4 columns.\n"
             "ERROR - Component 'C': [Series Pin Mapping] Model '' is not defined.\n"},
            {"123456 2 SER\n",
             "ERROR (line   16) -\n    Pin1 string '123456' is too long, truncating to 5 characters.\n"
             "ERROR - Component 'C': [Series Pin Mapping] Pin1 '12345' not previously declared in Pin section.\n"},
            {"1 2 GND\n",
             "ERROR (line   16) - Illegal use of Reserved Word 'GND'.\n"
             "ERROR - Component 'C': [Series Pin Mapping] Model 'GND' is not defined.\n"},
            {"1 9 SER\n",
             "ERROR - Component 'C': [Series Pin Mapping] Pin2 '9' not previously declared in Pin section.\n"},
            {"1 2 B1\n2 3 B2 G1\n",
             "ERROR - Component 'C': [Series Pin Mapping] Model 'B1' is not of type Series.\n"
             "ERROR - Component 'C': [Series Pin Mapping] Model 'B2' is not of type Series_Switch.\n"},
            {"1 2 SER G1\n2 3 SW\n",
             "WARNING - Component 'C': [Series Pin Mapping] Model 'SER' is of type Series so function_table_group "
             "'G1' is ignored.\n"
             "ERROR - Component 'C': [Series Pin Mapping] Model 'SW' is of type Series_Switch so "
             "function_table_group is required.\n"},
    };
    for (const FindingCase& c : cases) {
        EXPECT_EQ(WithoutUnreferencedWarning(Findings(before + c.body + after)), c.findings) << c.body;
    }
}

TEST_F(IbisComponentCheck, SeriesPinMappingHeaderOfThreeColumns)
{
    EXPECT_EQ(WithoutUnreferencedWarning(Findings(ComponentStart() + kSeriesPins +
                                                  "[Series Pin Mapping] pin_2 model_name\n1 2 SW G1\n" +
                                                  kSeriesModels + "[End]\n")),
              "ERROR (line   16) - [Series Pin Mapping] When 4 columns are specified, the heading "
              "'function_table_group' must be used.\n");
}

// Checks what the mapped pins themselves use: a pin joined by a series element must have an
// ordinary model of its own, not a Series or Series_switch one.
TEST_F(IbisComponentCheck, SeriesPinMappingPinsAndTheirModels)
{
    // Pin 5 names a Series model, pin 6 one without a valid type, pin 7 a model the file lacks.
    const std::string pins = "[Pin] signal_name model_name\n1 A B1\n2 B B1\n5 D SER\n6 E BAD\n7 F GONE\n";
    // The type Bogus is a fault in itself and gives findings elsewhere in the report, which is why
    // this test searches for its part of the text instead of comparing all of it.
    const std::string bad = "[Model] BAD\nModel_type Bogus\nC_comp 1p NA NA\n[Voltage Range] 3.3 3 3.6\n";
    const std::string report =
        Findings(ComponentStart() + pins + "[Series Pin Mapping] pin_2 model_name\n5 6 SER\n7 1 BAD\n" +
                 kSeriesModels + bad + "[End]\n");
    // The three findings must follow each other directly: pin 5 with its Series model, pin 6 with
    // the model of unknown type, and then BAD as the model of the second mapping.
    EXPECT_NE(report.find("ERROR - Component 'C': [Series Pin Mapping] Pin1 '5': model type cannot be Series or "
                          "Series_switch.\n"
                          "ERROR - Component 'C': [Series Pin Mapping] Pin2 '6' has Model 'BAD' with unknown type.\n"
                          "ERROR - Component 'C': [Series Pin Mapping] Model 'BAD' is of unknown type.\n"),
              std::string::npos)
        << report;
    // Pin 7 exists but its model GONE does not, and the series check adds no finding of its own
    // about that pin.
    EXPECT_EQ(report.find("[Series Pin Mapping] Pin1 '7'"), std::string::npos) << report;
    // Without [Pin] the mappings are not looked at further.
    const std::string noPins =
        Findings(ComponentStart() + "[Series Pin Mapping] pin_2 model_name\n1 2 SER\n" + kSeriesModels + "[End]\n");
    // A missing pin table gives one finding for the whole mapping instead of one for each pin that
    // cannot be found.
    EXPECT_NE(noPins.find("ERROR - Component 'C': [Series Pin Mapping] defined but [Pins] not defined.\n"),
              std::string::npos)
        << noPins;
    // SER is a valid Series model here, so a message about it would mean that the check went on
    // after finding no pins.
    EXPECT_EQ(noPins.find("Model 'SER'"), std::string::npos) << noPins;
}

TEST_F(IbisComponentCheck, SeriesSwitchGroups)
{
    // The keyword is line 18; the group lines follow.
    const std::string before = ComponentStart() + kSeriesPins +
                               "[Series Pin Mapping] pin_2 model_name function_table_group\n1 2 SW G1\n2 3 SW G2\n"
                               "[Series Switch Groups]";
    const std::string after = std::string(kSeriesModels) + "[End]\n";
    // State words are matched exactly, so 'on' is unknown, and at least one group name has to
    // stand on the same line as the state. The closing slash may touch the last name, as in 'G1/'.
    // A faulty name such as 'On' or NA is still kept, which is why the warning about an undefined
    // function follows. A name is warned about at each use: G3 in both groups gives two warnings.
    const std::vector<FindingCase> cases = {
            {"\nOn G1 G2 /\nOff G1/\n", ""},
            {" extra\nOn G1 /\n", "ERROR (line   18) -\n    Incorrect Number of Line Items (2) For "
                                  "Series_Switch_Groups: Expecting 1\n"},
            {"\non G1 /\n", "ERROR (line   19) - Unknown sub parameter 'on'\n"},
            {"\nOn\nG1 /\n", "ERROR (line   19) - No Group names specified on this line\n"},
            {"\nOff On /\n", "ERROR (line   19) - Series switch Group name cannot be 'On' or 'Off'\n"
                             "WARNING - Component: C Series Switch Function 'On' is used but not defined\n"},
            {"\nOn G1 G1 /\n", "ERROR (line   19) - Duplicate Series switch Group name 'G1'\n"},
            {"\nOn G1 NA /\n", "ERROR (line   19) - Illegal use of Reserved Word 'NA'.\n"
                               "WARNING - Component: C Series Switch Function 'NA' is used but not defined\n"},
            {"\nOn G1 G3 /\nOff G3 G1 /\n",
             "WARNING - Component: C Series Switch Function 'G3' is used but not defined\n"
             "WARNING - Component: C Series Switch Function 'G3' is used but not defined\n"},
            {"\nOn A_name_of_21_chars_xy /\n",
             "ERROR (line   19) -\n    Series switch Group name 'A_name_of_21_chars_xy' over 20 characters long\n"
             "WARNING - Component: C Series Switch Function 'A_name_of_21_chars_x' is used but not defined\n"},
            // A group left open at the next keyword.
            {"\nOn G1 G2\n", "ERROR (line   20) -\n    Previous keyword not terminated properly. Possibly missing a \"/\"\n"
                             "\n"},
            {"\nOn G1\n[Series Switch Groups]\nOn G2 /\n",
             "ERROR (line   20) -\n    Previous keyword not terminated properly. Possibly missing a \"/\"\n\n"
             "ERROR (line   20) - Duplicate [Series_Switch_Groups] keyword found.\n"},
    };
    // SER is not mapped in these files, so its warning is filtered out.
    for (const FindingCase& c : cases) {
        EXPECT_EQ(WithoutUnreferencedWarning(Findings(before + c.body + after)), c.findings) << c.body;
    }
}

TEST_F(IbisComponentCheck, SeriesSwitchGroupsRunOverLines)
{
    // The On group is spread over two lines and closed by the slash on the second; the Off group
    // starts after that. All of A, B and C are defined by mappings, so no name is reported.
    const std::string text = ComponentStart() + kSeriesPins +
                             "[Series Pin Mapping] pin_2 model_name function_table_group\n1 2 SW A\n2 3 SW B\n"
                             "1 3 SW C\n[Series Switch Groups]\nOn A B\nC /\nOff A /\n" +
                             kSeriesModels + "[End]\n";
    EXPECT_EQ(WithoutUnreferencedWarning(Findings(text)), "");
    // Taken from the root left by the check above, which stays valid because no other check runs
    // in this test.
    const SSWCH* groups = Component().switchGroups;
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->state, "On");
    // The names of both lines end up in one list in the order they were written, without the
    // slash.
    EXPECT_EQ(groups->names, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_NE(groups->next, nullptr);
    EXPECT_EQ(groups->next->state, "Off");
    EXPECT_EQ(groups->next->names, (std::vector<std::string>{"A"}));
    // Two groups were written, and the list must end there: a third would mean that the line 'C /'
    // had started a group.
    EXPECT_EQ(groups->next->next, nullptr);
    // The mappings are in file order, so the head is the row '1 2 SW A'.
    const SPINMPG* mappings = Component().seriesPinMappings;
    ASSERT_NE(mappings, nullptr);
    EXPECT_EQ(mappings->pin1, "1");
    EXPECT_EQ(mappings->pin2, "2");
    EXPECT_EQ(mappings->model, "SW");
    EXPECT_EQ(mappings->functionGroup, "A");
    // The count belongs to the row and is 4 because the function group was given.
    EXPECT_EQ(mappings->columns, 4);
}

TEST_F(IbisComponentCheck, SeriesPinMappingMarksItsModelsReferenced)
{
    // SER and SW are named only by the mappings: no warning of models nothing refers to.
    EXPECT_EQ(Findings(ComponentStart() + kSeriesPins +
                       "[Series Pin Mapping] pin_2 model_name function_table_group\n1 2 SER\n2 3 SW G1\n" +
                       kSeriesModels + "[End]\n"),
              "");
}

// ---- Fixtures ----

TEST_F(IbisComponentCheck, PinFixtures)
{
    // The fixture files are read where they lie and not copied, so the checker sees their own
    // folder when it looks for package files.
    EXPECT_EQ(FindingsOf(ComponentFixture("pinmap.ibs")), "");
    EXPECT_EQ(FindingsOf(ComponentFixture("pin_faults.ibs")),
              "ERROR (line   19) - Each line of Pin data must contain either 3 or 6 columns.\n"
              "ERROR (line   21) - Duplicate Pin 'D2'.\n"
              "ERROR (line   25) - NA is an invalid Pin_Mapping column entry.\n"
              "ERROR (line   25) - Duplicate Pin Mapping Pin.\n"
              "ERROR - Unable to find Package Model 'QFP-X' for Component 'PF1'\n"
              "ERROR - Component 'PF1': Model 'PF_MISSING' for Pin 'D3' not defined.\n"
              "ERROR - Component 'PF1': Pin 'D3' not referenced in Pin Mappings.\n"
              "ERROR - Component 'PF1': Pin Mapping gnd_clamp_ref entry 'NA' is not connected to at least one pin "
              "whose model_name is POWER or GND.\n");
}

}  // namespace
