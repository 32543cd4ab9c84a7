/*
 * Exercises the run options of the simulator from the table that describes them to the text that
 * sets them. The table supplies type, limits, default texts and the slot in the run's options;
 * ParseOptions reads one statement into those slots, ProcessOptionsText picks the statements of a
 * circuit and passes them on, and WriteOptions carries a slot's value back into the circuit's
 * text. The fixtures share one CThread, a recording presenter that collects message boxes, and a
 * fake circuit held in strings. Defaults have to be applied before a statement is parsed, because
 * a refused or unnamed option is expected to keep them.
 */
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/options_statement.h"
#include "support/allocation.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// ---- The option table ----

struct ExpectedRow {
    const char* keyword;
    OptionType type;
    // Both defaults are compared as the text the table holds, suffix and unit included, so "1pA"
    // and "1p" count as different here even though they give the same number.
    const char* standardDefault;
    const char* powerDefault;
    double minimum;
    double maximum;
};

constexpr OptionType I = OptionType::kInteger;
constexpr OptionType R = OptionType::kReal;
constexpr OptionType F = OptionType::kFlag;
constexpr OptionType S = OptionType::kSwitch;
// The largest 32-bit integer is exactly representable as a double, so integer limits can share the
// double fields and still be compared with EXPECT_EQ.
constexpr double kIntMax = 2147483647.0;

// Rows are matched by position, not by keyword, so an option inserted into the table needs its row
// at the same place here. CSHUNT, RSHUNT and RP_FOR_ISOURCE default to 0 although their minimum is
// 1e-25; the zeroAllowed column checked below makes that legal.
const ExpectedRow kExpectedRows[] = {
    {"ABSTOL", R, "1pA", "1uA", 1e-18, 1},
    {"CHGTOL", R, ".01pC", "1nC", 1e-30, 1},
    {"DEFAD", R, "0", "0", 0, 1e30},
    {"DEFAS", R, "0", "0", 0, 1e30},
    {"DEFL", R, "100u", "100u", 1e-15, 1e30},
    {"DEFW", R, "100u", "100u", 1e-15, 1e30},
    {"DEFNRD", R, "0", "0", 0, 1e30},
    {"DEFNRS", R, "0", "0", 0, 1e30},
    {"DEFPD", R, "0", "0", 0, 1e30},
    {"DEFPS", R, "0", "0", 0, 1e30},
    {"DIGDRVF", R, "2", "2", 1, 1e30},
    {"DIGDRVZ", R, "20K", "20K", 1, 1e30},
    {"DIGERRDEFAULT", I, "20", "20", 1, kIntMax},
    {"DIGERRLIMIT", I, "0", "0", 0, kIntMax},
    {"DIGFREQ", R, "10GHz", "10GHz", 1, 1e30},
    {"DIGINITSTATE", I, "0", "0", 0, kIntMax},
    {"DIGIOLVL", I, "2", "2", 1, 5},
    {"DIGMNTYMX", I, "2", "2", 0, 5},
    {"DIGMNTYSCALE", R, "0.4", "0.4", 1e-30, 1},
    {"DIGOVRDRV", R, "3", "3", 1, 1e30},
    {"DIGPULSEREJECT", I, "1", "1", 0, 1},
    {"DIGTYMXSCALE", R, "1.6", "1.6", 1, 1e30},
    {"DIODE_MAX_IS", R, "1e-6", "1e-6", 1e-25, 1e50},
    {"GMIN", R, "1p", "1n", 1e-20, 1e30},
    {"INTERPOLATION_ORDER", I, "2", "3", 1, 5},
    {"ITL1", I, "100", "200", 1, kIntMax},
    {"ITL2", I, "50", "50", 1, kIntMax},
    {"ITL4", I, "10", "50", 1, kIntMax},
    {"NOOUTMSG", F, "0", "0", 0, 1},
    {"PIVREL", R, "1m", "1m", 1e-50, 1},
    {"PIVTOL", R, ".1p", ".1p", 1e-50, 1},
    {"RELTOL", R, "1m", "10m", 1e-50, 1},
    {"SANDH_PRECISION", R, "1e-4", "1e-4", 1e-7, 0.001},
    {"SD", R, "2.58", "2.58", 1, 10},
    {"SEED", I, "0", "0", -1, kIntMax},
    {"TEMP", R, "27", "27", 0, 500},
    {"TNOM", R, "27", "27", 0, 50},
    {"TRTOL", R, "7", "7", 1, 100},
    {"TRYTOCOMPACT", F, "0", "0", 0, 1},
    {"VNTOL", R, "1u", "1m", 1e-30, 1e30},
    {"WIDTH", I, "80", "80", 10, 1000},
    {"PRIVATEDIGITAL", S, "0", "0", 0, 1},
    {"PRIVATEANALOG", S, "1", "1", 0, 1},
    {"PERFORM_M", I, "2", "2", 0, 10},
    {"RMIN", R, "1u", "1u", 1e-30, 1e30},
    {"R_NODE_GND", R, "1e12", "1e6", 1e-30, 1e30},
    {"PATH_TO_GROUND", S, "1", "1", 0, 1},
    {"VOLTAGE_LOOP_CHECK", S, "1", "1", 0, 1},
    {"FLOATING_NODES_CHECK", S, "0", "0", 0, 1},
    {"NUMERIC_DERIVATIVE", S, "0", "0", 0, 1},
    {"LTHRESH", R, "1.5", "1.5", -1e30, 1e30},
    {"LONE", R, "3.5", "3.5", -1e30, 1e30},
    {"LZERO", R, ".3", ".3", -1e30, 1e30},
    {"CSHUNT", R, "0", "0", 1e-25, 1e10},
    {"RSHUNT", R, "0", "0", 1e-25, 1e50},
    {"RP_FOR_ISOURCE", R, "0", "0", 1e-25, 1e50},
};

TEST(OptionTable, HoldsEveryOptionInOrderWithTypeDefaultsAndLimits)
{
    const auto table = OptionTable();
    // This has to be a fatal assertion: the loop indexes both arrays with one counter and would
    // run past the shorter one if the sizes differed.
    ASSERT_EQ(table.size(), std::size(kExpectedRows));
    ASSERT_EQ(table.size(), 56u);
    for (size_t i = 0; i < table.size(); ++i) {
        const OptionRow& row = table[i];
        const ExpectedRow& expected = kExpectedRows[i];
        SCOPED_TRACE(expected.keyword);
        EXPECT_STREQ(row.keyword, expected.keyword);
        EXPECT_EQ(row.type, expected.type);
        EXPECT_STREQ(row.standardDefault, expected.standardDefault);
        EXPECT_STREQ(row.powerDefault, expected.powerDefault);
        EXPECT_EQ(row.minimum, expected.minimum);
        EXPECT_EQ(row.maximum, expected.maximum);
        // Three options accept 0 as "off" in addition to their range. The others must take their
        // value from minimum to maximum, which may itself include 0, as for DEFAD.
        const bool zeroAllowed = std::strcmp(row.keyword, "CSHUNT") == 0 || std::strcmp(row.keyword, "RSHUNT") == 0 ||
                                 std::strcmp(row.keyword, "RP_FOR_ISOURCE") == 0;
        EXPECT_EQ(row.zeroAllowed, zeroAllowed);
        // TEMP is the one row expected to have no control in the dialog.
        EXPECT_EQ(row.hasDialogControl, std::strcmp(row.keyword, "TEMP") != 0);
        // A real option fills a double slot, every other type a 32-bit one.
        EXPECT_EQ(row.realSlot != nullptr, row.type == OptionType::kReal);
        // Together with the check above, this proves that a row has exactly one slot pointer set.
        // Other code relies on it when it tests realSlot and otherwise dereferences intSlot.
        EXPECT_EQ(row.intSlot != nullptr, row.type != OptionType::kReal);
        // Addresses are compared, not contents, so OptionTable() has to give a view of the one
        // table that FindOptionRow searches; rows of a copy would lie elsewhere.
        EXPECT_EQ(FindOptionRow(row.keyword), &row);
    }
    EXPECT_EQ(FindOptionRow("reltol"), nullptr);   // the reader upper-cases first
    // MAXTIMESTEP is a valid keyword of a statement but has no row; the parser handles it outside
    // the table.
    EXPECT_EQ(FindOptionRow("MAXTIMESTEP"), nullptr);
}

TEST(OptionTable, EveryRowHasASlotOfItsOwn)
{
    CRunOptions options;
    std::vector<const void*> seen;
    for (const OptionRow& row : OptionTable()) {
        // The slots are pointers to members, so they become comparable addresses only when applied
        // to an object. The reverse lookup gets the same object, as an address from another
        // CRunOptions would match nothing in it.
        const void* slot = row.realSlot ? static_cast<const void*>(&(options.*row.realSlot))
                                        : static_cast<const void*>(&(options.*row.intSlot));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), slot), 0) << row.keyword;
        seen.push_back(slot);
        EXPECT_EQ(FindOptionRowBySlot(options, slot), &row);
    }
    // A field without a row gives null, which is how WriteOptions can tell that there is no
    // keyword to write.
    EXPECT_EQ(FindOptionRowBySlot(options, &options.maxTimeStep), nullptr);
}

TEST(OptionTable, DefaultsLieWithinTheLimitsOrSwitchTheOptionOff)
{
    for (bool power : {false, true}) {
        for (const OptionRow& row : OptionTable()) {
            // The default text is converted first, then checked like a value from a statement.
            // CSHUNT's "0" lies below its minimum of 1e-25 and passes only through zeroAllowed.
            const double value = OptionDefaultValue(power ? row.powerDefault : row.standardDefault);
            EXPECT_TRUE(OptionValueInRange(row, value)) << row.keyword << (power ? " power" : " standard");
        }
    }
}

TEST(OptionTable, FillsTheSlotsFromEitherDefaultSet)
{
    CThread run;
    // The expected numbers are the table's texts after scaling: ".01pC" is 0.01 times 1e-12, hence
    // 1e-14, and "20K" is 20e3. EXPECT_DOUBLE_EQ tolerates the last-digit rounding that scaling
    // can cause.
    run.ApplyOptionDefaults(false);
    EXPECT_DOUBLE_EQ(run.options.abstol, 1e-12);
    EXPECT_DOUBLE_EQ(run.options.chgtol, 1e-14);
    EXPECT_DOUBLE_EQ(run.options.defl, 100e-6);
    EXPECT_DOUBLE_EQ(run.options.digdrvz, 20e3);
    EXPECT_DOUBLE_EQ(run.options.digfreq, 10e9);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-12);
    EXPECT_DOUBLE_EQ(run.options.pivtol, 1e-13);
    EXPECT_DOUBLE_EQ(run.options.reltol, 1e-3);
    EXPECT_DOUBLE_EQ(run.options.sandhPrecision, 1e-4);
    EXPECT_DOUBLE_EQ(run.options.rNodeGnd, 1e12);
    EXPECT_DOUBLE_EQ(run.options.lzero, 0.3);
    EXPECT_EQ(run.options.itl1, 100);
    EXPECT_EQ(run.options.digerrdefault, 20);
    EXPECT_EQ(run.options.width, 80);
    EXPECT_EQ(run.options.privateAnalog, 1);
    EXPECT_EQ(run.options.pathToGround, 1);
    EXPECT_EQ(run.options.nooutmsg, 0);
    EXPECT_EQ(run.options.cshunt, 0.0);

    // The second call works on slots that are already filled, so it also shows that applying a
    // default set overwrites the earlier one: ITL1 goes from 100 to 200.
    run.ApplyOptionDefaults(true);
    EXPECT_DOUBLE_EQ(run.options.abstol, 1e-6);
    EXPECT_DOUBLE_EQ(run.options.chgtol, 1e-9);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-9);
    EXPECT_DOUBLE_EQ(run.options.reltol, 1e-2);
    EXPECT_DOUBLE_EQ(run.options.vntol, 1e-3);
    EXPECT_DOUBLE_EQ(run.options.rNodeGnd, 1e6);
    EXPECT_EQ(run.options.itl1, 200);
    EXPECT_EQ(run.options.itl4, 50);
    EXPECT_EQ(run.options.interpolationOrder, 3);
}

// ---- .OPTIONS statements ----

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts each test from the standard defaults with no option marked as set by a statement;
        // many expectations below name those defaults directly, such as 100 for ITL1.
        run.ApplyOptionDefaults(false);
        ResetGlobalSettingsFlags(run);
    }
    void TearDown() override
    {
        ResetGlobalSettingsFlags(run);
    }

    // Passes the parser the text after the keyword, as it expects, while the statement object
    // keeps the full line. That object is what messages and warnings quote, so both must be filled
    // from the same text.
    int Parse(const char* text, bool topLevel = true)
    {
        statement.text = std::string(".OPTIONS ") + text;
        return ParseOptions(&run, text, topLevel, &statement);
    }
    // The message itself; the lines after it name the statement.
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    // Gives the first line of each box in the order shown, so a test can compare the whole
    // sequence of messages at once and notice an extra one.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : env.presenter.boxes)
            texts.push_back(FirstLine(box.text));
        return texts;
    }

    // Declared ahead of the run, so the recording presenter is built first and destroyed last.
    MessageEnvironment env;
    CThread run;
    CCirText statement;
};

TEST_F(OptionsTest, SetsSeveralOptionsOfOneStatement)
{
    // The two calls in this test share the run without a reset, since statements add up: an option
    // keeps its value until a later statement names it.
    EXPECT_EQ(Parse("RELTOL=.01 ABSTOL=1n"), 0);
    EXPECT_DOUBLE_EQ(run.options.reltol, 0.01);
    EXPECT_DOUBLE_EQ(run.options.abstol, 1e-9);
    // Lower case, blanks around '=' and repeated '=' between items are all accepted.
    EXPECT_EQ(Parse("  vntol = 2u  itl2=  70 == chgtol=3p"), 0);
    EXPECT_DOUBLE_EQ(run.options.vntol, 2e-6);
    EXPECT_EQ(run.options.itl2, 70);
    EXPECT_DOUBLE_EQ(run.options.chgtol, 3e-12);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, ReadsValuesWithScaleSuffixesUnitsAndExpressions)
{
    // Covers the number forms in one statement. In 4K7 the suffix stands where the decimal point
    // would be, giving 4.7e3; MEG is 1e6 while a plain m is 1e-3, so 10mOhm gives 1e-2 with the
    // unit ignored; 2*50u and (20+7) go through the expression evaluator.
    EXPECT_EQ(Parse("ABSTOL=1pA DIGDRVZ=4K7 DIGFREQ=1MEG RMIN=10mOhm DEFL=2*50u TNOM=(20+7)"), 0);
    EXPECT_DOUBLE_EQ(run.options.abstol, 1e-12);
    EXPECT_DOUBLE_EQ(run.options.digdrvz, 4.7e3);
    EXPECT_DOUBLE_EQ(run.options.digfreq, 1e6);
    EXPECT_DOUBLE_EQ(run.options.rmin, 1e-2);
    EXPECT_DOUBLE_EQ(run.options.defl, 100e-6);
    EXPECT_DOUBLE_EQ(run.options.tnom, 27.0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, FlagsAndSwitches)
{
    // Makes sure the switch is on beforehand, so that the 0 found afterwards can only come from
    // PATH_TO_GROUND=0.
    run.options.pathToGround = 1;
    // A flag or switch named without '=' becomes 1. FLOATING_NODES_CHECK=7 is above the row's
    // maximum of 1 but is reduced to 1 instead of being refused. REFACTOR and BYPASS_OP_CHECK have
    // no table row and are accepted as bare keywords too.
    EXPECT_EQ(Parse("NOOUTMSG TRYTOCOMPACT PATH_TO_GROUND=0 PRIVATEDIGITAL FLOATING_NODES_CHECK=7 REFACTOR "
                    "BYPASS_OP_CHECK"),
              0);
    EXPECT_EQ(run.options.nooutmsg, 1);
    EXPECT_EQ(run.options.trytocompact, 1);
    EXPECT_EQ(run.options.pathToGround, 0);
    EXPECT_EQ(run.options.privateDigital, 1);
    EXPECT_EQ(run.options.floatingNodesCheck, 1);   // any non-zero value
    EXPECT_EQ(run.options.refactor, 1);
    EXPECT_EQ(run.options.bypassOpCheck, 1);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, IntegersAreTruncated)
{
    // The fraction is dropped, not rounded: 1.9 gives 1 and 132.99 gives 132. SEED=-1 sits exactly
    // on its minimum and shows that the limits are inclusive.
    EXPECT_EQ(Parse("ITL1=1.9 DIGERRLIMIT=0.5 SEED=-1 WIDTH=132.99"), 0);
    EXPECT_EQ(run.options.itl1, 1);
    EXPECT_EQ(run.options.digerrlimit, 0);
    EXPECT_EQ(run.options.seed, -1);
    EXPECT_EQ(run.options.width, 132);
}

TEST_F(OptionsTest, TheSmallestPositiveMaximumTimeStepWins)
{
    EXPECT_EQ(Parse("MAXTIMESTEP=1u"), 0);
    EXPECT_DOUBLE_EQ(run.options.maxTimeStep, 1e-6);
    EXPECT_EQ(Parse("MAXTIMESTEP=10n"), 0);
    EXPECT_DOUBLE_EQ(run.options.maxTimeStep, 10e-9);
    // The slot holds a running minimum over all statements. With 10n stored, 1u is larger and
    // loses, and 0 and -5n are passed over without an error because only positive steps count.
    EXPECT_EQ(Parse("MAXTIMESTEP=1u MAXTIMESTEP=0 MAXTIMESTEP=-5n"), 0);
    EXPECT_DOUBLE_EQ(run.options.maxTimeStep, 10e-9);
}

TEST_F(OptionsTest, MethodNamesTheIntegration)
{
    // The method is stored as a number: 0 for EULER, 1 for GEAR and 2 for TRAP. The name is read
    // in either case, and methodGiven records that a statement chose one.
    EXPECT_EQ(Parse("METHOD=GEAR"), 0);
    EXPECT_EQ(run.options.integrationMethod, 1);
    EXPECT_EQ(run.methodGiven, 1);
    EXPECT_EQ(Parse("method=trap"), 0);
    EXPECT_EQ(run.options.integrationMethod, 2);
    EXPECT_EQ(Parse("METHOD=EULER"), 0);
    EXPECT_EQ(run.options.integrationMethod, 0);

    // An unknown name fails the statement after its message has been shown and leaves the stored
    // method as it was, here 0 from EULER.
    EXPECT_EQ(Parse("METHOD=FOO"), kStatusAlreadyReported);
    EXPECT_EQ(run.options.integrationMethod, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Method must be followed by either GEAR or TRAP."});
}

TEST_F(OptionsTest, VarOptionsAreStoredWithTheRun)
{
    // These two values live in the run itself, not in its options. Conversion goes toward zero, so
    // -3.7 becomes -3 and not -4.
    EXPECT_EQ(Parse("VAR1=5 VAR2=-3.7"), 0);
    EXPECT_EQ(run.optionVar1, 5);
    EXPECT_EQ(run.optionVar2, -3);
}

TEST_F(OptionsTest, NumdgtBelongsToTextDocuments)
{
    CANDoc analysis;
    run.analysisDocument = &analysis;
    run.optionsTextDocument = true;
    EXPECT_EQ(Parse("NUMDGT=8"), 0);
    EXPECT_EQ(run.options.numdgt, 8);

    // Outside a text document the keyword is no error: the parse still returns 0, the stored 8
    // stays, and the analysis document receives a warning naming NUMDGT.
    run.optionsTextDocument = false;
    EXPECT_EQ(Parse("NUMDGT=4"), 0);
    EXPECT_EQ(run.options.numdgt, 8);
    ASSERT_EQ(analysis.warnings.size(), 1u);
    EXPECT_EQ(analysis.warnings[0].name, "NUMDGT");
}

TEST_F(OptionsTest, ValueErrorsStopTheStatementAndKeepEarlierItems)
{
    struct Case {
        const char* text;
        std::string message;
        std::string info;   // the box's information lines, when they matter
    };
    // Each text begins with ABSTOL=1n, which differs from the default of 1p and so reveals whether
    // items ahead of the failure were applied. Unlike a flag, a numeric option, MAXTIMESTEP and
    // METHOD cannot stand without '='. Blanks after '=' count as a missing value.
    const Case cases[] = {
        {"ABSTOL=1n RELTOL .01", "Expecting '=' to follow 'RELTOL'.", ""},
        {"ABSTOL=1n ITL1", "Expecting '=' to follow 'ITL1'.", ""},
        {"ABSTOL=1n MAXTIMESTEP", "Expecting '=' to follow 'MAXTIMESTEP'.", ""},
        {"ABSTOL=1n METHOD GEAR", "Expecting '=' to follow 'METHOD'.", ""},
        {"ABSTOL=1n RELTOL=", "Missing value for 'RELTOL'.", ""},
        {"ABSTOL=1n RELTOL=   ", "Missing value for 'RELTOL'.", ""},
        {"ABSTOL=1n GMIN=1+", "Bad value following GMIN.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        env.presenter.boxes.clear();
        // Restores the defaults for each case; otherwise the 1n left by the previous case would
        // satisfy the ABSTOL check even if nothing had been parsed.
        run.ApplyOptionDefaults(false);
        const double reltol = run.options.reltol;
        EXPECT_EQ(Parse(c.text), kStatusAlreadyReported);
        EXPECT_DOUBLE_EQ(run.options.abstol, 1e-9);   // the item before the failure stays
        EXPECT_EQ(run.options.reltol, reltol);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_EQ(FirstLine(env.presenter.boxes[0].text), c.message);
    }
}

TEST_F(OptionsTest, ABadValueShowsTheEvaluatorsReasonAndTheStatement)
{
    EXPECT_EQ(Parse("GMIN=1+"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const auto& box = env.presenter.boxes[0];
    EXPECT_EQ(box.text, "Bad value following GMIN.");
    // The evaluator's own message follows without its severity mark, then the statement.
    EXPECT_EQ(box.infoText.rfind("Operand expected in '1+'.\r\n", 0), 0u);
    EXPECT_NE(box.infoText.find(".OPTIONS GMIN=1+"), std::string::npos);
}

TEST_F(OptionsTest, ValuesOutsideTheLimitsAreRefusedAndTheDefaultStays)
{
    struct Case {
        const char* text;
        std::string message;
    };
    // The messages print the limits in short form, 1e30 as 1e+30, but with enough digits for an
    // integer limit: 2147483647 must not shrink to 2.14748e+09. Options that allow zero get the
    // wording "must be 0 or lie between", since 0 is not part of their printed range.
    const Case cases[] = {
        {"GMIN=0", "The value of GMIN must lie between 1e-20 and 1e+30."},
        {"RELTOL=-1m", "The value of RELTOL must lie between 1e-50 and 1."},
        {"RELTOL=2", "The value of RELTOL must lie between 1e-50 and 1."},
        {"ITL1=0.5", "The value of ITL1 must lie between 1 and 2147483647."},
        {"DIGIOLVL=6", "The value of DIGIOLVL must lie between 1 and 5."},
        {"TEMP=-10", "The value of TEMP must lie between 0 and 500."},
        {"CSHUNT=1e-30", "The value of CSHUNT must be 0 or lie between 1e-25 and 1e+10."},
        {"RSHUNT=-1", "The value of RSHUNT must be 0 or lie between 1e-25 and 1e+50."},
        // The delay scale factors divide delays given without a typical value: never 0.
        {"DIGMNTYSCALE=0", "The value of DIGMNTYSCALE must lie between 1e-30 and 1."},
        {"DIGMNTYSCALE=-0.4", "The value of DIGMNTYSCALE must lie between 1e-30 and 1."},
        {"DIGTYMXSCALE=0", "The value of DIGTYMXSCALE must lie between 1 and 1e+30."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        env.presenter.boxes.clear();
        run.ApplyOptionDefaults(false);
        const std::string text = c.text;
        // The keyword is the part ahead of '='. Looking up its row lets one loop check integer and
        // real options alike.
        const OptionRow* row = FindOptionRow(text.substr(0, text.find('=')).c_str());
        ASSERT_NE(row, nullptr);
        // The two branches have different types and meet in double, which holds every 32-bit
        // integer exactly, so the later equality check is sound for both.
        const double before = row->realSlot ? run.options.*row->realSlot : run.options.*row->intSlot;
        EXPECT_EQ(Parse(c.text), kStatusAlreadyReported);
        EXPECT_EQ(row->realSlot ? run.options.*row->realSlot : run.options.*row->intSlot, before);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_EQ(FirstLine(env.presenter.boxes[0].text), c.message);
    }
    // A refused value also leaves the option unmarked, so it does not pass for one that the
    // circuit has set.
    EXPECT_FALSE(IsOptionSetByStatement(run, OptionRowIndex(FindOptionRow("GMIN"))));
}

TEST_F(OptionsTest, ZeroSwitchesOffTheOptionsThatAllowIt)
{
    // The default of CSHUNT is already 0, so a non-zero value is stored first to show that the
    // statement really writes the zero.
    run.options.cshunt = 1e-12;
    EXPECT_EQ(Parse("CSHUNT=0 RSHUNT=0 RP_FOR_ISOURCE=1MEG"), 0);
    EXPECT_EQ(run.options.cshunt, 0.0);
    EXPECT_EQ(run.options.rshunt, 0.0);
    EXPECT_DOUBLE_EQ(run.options.rpForIsource, 1e6);
    EXPECT_EQ(Parse("LTHRESH=-2 DEFAD=0"), 0);   // limits that include 0 and negative values
    EXPECT_DOUBLE_EQ(run.options.lthresh, -2.0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, UnknownKeywordsOfTheCircuitAreListedAsWarnings)
{
    CANDoc analysis;
    run.analysisDocument = &analysis;
    // The source index and the text of the statement travel into the warning, which can then point
    // to where the unknown keyword stands.
    statement.sourceIndex = 3;
    // Only FOO and BAR are reported. ITL5, ACCT, LIST, OPTS, CPTIME, LIMPTS and POST are accepted
    // silently and have no effect checked here. An unknown keyword is skipped with its value if it
    // has one, and reading goes on, which RELTOL at the end proves.
    EXPECT_EQ(Parse("FOO=3 ITL5=10 ACCT LIST OPTS=1 CPTIME=5 LIMPTS=9 POST BAR RELTOL=2m"), 0);
    EXPECT_DOUBLE_EQ(run.options.reltol, 2e-3);
    ASSERT_EQ(analysis.warnings.size(), 2u);
    EXPECT_EQ(analysis.warnings[0].name, "FOO");
    EXPECT_EQ(analysis.warnings[0].kind, kWarningUnknownOption);
    EXPECT_EQ(analysis.warnings[0].originSource, 3);
    EXPECT_EQ(analysis.warnings[0].originText, statement.text);
    EXPECT_EQ(analysis.warnings[1].name, "BAR");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, OtherRunSlotsAndRunsWithoutAnalysisIgnoreUnknownKeywords)
{
    CANDoc analysis;
    run.analysisDocument = &analysis;
    // The analysis document is still attached here, so the missing warning is due to the slot
    // index alone. The second half goes back to slot 0 and removes the document instead. Known
    // options are applied in both cases.
    run.slotIndex = 2;
    EXPECT_EQ(Parse("FOO=3 RELTOL=2m"), 0);
    EXPECT_DOUBLE_EQ(run.options.reltol, 2e-3);
    EXPECT_TRUE(analysis.warnings.empty());

    run.slotIndex = 0;
    run.analysisDocument = nullptr;
    EXPECT_EQ(Parse("FOO=3 ABSTOL=2n"), 0);
    EXPECT_DOUBLE_EQ(run.options.abstol, 2e-9);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(OptionsTest, MacroLevelsSetNoTableOptionAndWarnAtMostTenTimes)
{
    const double reltol = run.options.reltol;
    // The false argument stands for a statement inside a macro. RELTOL and METHOD are ignored
    // there and the parse still returns 0, so a macro carrying options does not stop the run.
    EXPECT_EQ(Parse("RELTOL=.01 MAXTIMESTEP=1u METHOD=GEAR", false), 0);
    EXPECT_EQ(run.options.reltol, reltol);
    EXPECT_DOUBLE_EQ(run.options.maxTimeStep, 1e-6);   // applied on any level
    EXPECT_EQ(run.options.integrationMethod, 0);
    EXPECT_FALSE(IsOptionSetByStatement(run, OptionRowIndex(FindOptionRow("RELTOL"))));
    // The first warning only: the error window is not up for the second.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ignoring .options that are in Macro/Subckt."});

    env.presenter.errorBarVisible = true;
    // The box of the first statement is still in the list, so it and nine of these twenty attempts
    // make up the ten. Further ones are ignored silently, and the counter stops at 10 as well.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Parse("ITL1=5", false), 0);
    EXPECT_EQ(env.presenter.boxes.size(), 10u);
    EXPECT_EQ(run.optionsMacroWarnings, 10);
    EXPECT_EQ(run.options.itl1, 100);
}

TEST_F(OptionsTest, TopLevelOptionsAreMarkedAsSetByTheCircuit)
{
    EXPECT_EQ(Parse("RELTOL=2m NOOUTMSG PATH_TO_GROUND"), 0);
    for (const char* keyword : {"RELTOL", "NOOUTMSG", "PATH_TO_GROUND"})
        EXPECT_TRUE(IsOptionSetByStatement(run, OptionRowIndex(FindOptionRow(keyword)))) << keyword;
    EXPECT_FALSE(IsOptionSetByStatement(run, OptionRowIndex(FindOptionRow("ABSTOL"))));
    // The marks are the run's: another run's statements set none of them.
    CThread other;
    EXPECT_FALSE(IsOptionSetByStatement(other, OptionRowIndex(FindOptionRow("RELTOL"))));
    // The marks survive from statement to statement until they are reset explicitly, so a run that
    // is read anew has to clear them first.
    ResetGlobalSettingsFlags(run);
    EXPECT_FALSE(IsOptionSetByStatement(run, OptionRowIndex(FindOptionRow("RELTOL"))));
}

// ---- The circuit's statements ----

// A circuit of grid texts and text pages held in strings.
class FakeOptionsCircuit : public COptionsCircuit {
public:
    int RunSection() override { return runSection; }
    bool IsSchematic() override { return schematic; }
    // Hands out plain pointers to texts that the fake owns, so edits made through them change the
    // circuit itself.
    std::vector<COptionsGridText> GridTexts() override
    {
        std::vector<COptionsGridText> result;
        for (auto& grid : grids)
            result.push_back({grid.text.get(), grid.place});
        return result;
    }
    int TextPageCount() override { return static_cast<int>(pages.size()); }
    // Returns a copy, so a changed page reaches the circuit only through ReplaceTextPage. An index
    // out of range throws in both.
    std::string TextPage(int index) override { return pages.at(static_cast<size_t>(index)); }
    void ReplaceTextPage(int index, const std::string& text) override
    {
        pages.at(static_cast<size_t>(index)) = text;
        ++replaced;
    }
    // New statements are only recorded and not inserted into a page, which lets a test tell an
    // added statement from a rewritten one.
    bool AddStatement(const std::string& text) override
    {
        added.push_back(text);
        return true;
    }
    void BeginWrite() override { events.push_back("begin"); }
    void EndWrite() override { events.push_back("end"); }

    // Adds a text and keeps its level the same in the text and in its place. The returned pointer
    // stays valid while more texts are added, because each text has its own heap allocation; it
    // ends when grids is cleared. A text added without a place is read in the top-level pass.
    CCirText* AddText(const std::string& text, COptionTextPlace place = {})
    {
        grids.push_back({std::make_unique<CCirText>(), place});
        grids.back().text->text = text;
        grids.back().text->level = place.level;
        return grids.back().text.get();
    }

    struct Grid {
        std::unique_ptr<CCirText> text;
        COptionTextPlace place;
    };
    std::vector<Grid> grids;
    std::vector<std::string> pages;
    std::vector<std::string> added;
    std::vector<std::string> events;
    int runSection = 0;
    bool schematic = false;
    int replaced = 0;
};

// Builds a place on an existing, enabled page, so a test has to change only the property it is
// about. The section and the page kind matter only when the text is bound to a page.
COptionTextPlace Place(int level, bool bound = false, int section = 0, bool schematicPage = true)
{
    COptionTextPlace place;
    place.level = level;
    place.boundToPage = bound;
    place.pageSection = section;
    place.pageExists = true;
    place.pageEnabled = true;
    place.pageIsSchematic = schematicPage;
    return place;
}

TEST(OptionTextScopeTest, SortsGridTextsByLevelAndPage)
{
    struct Case {
        const char* what;
        COptionTextPlace place;
        int runSection;
        OptionTextScope scope;
    };
    // Each of these places would be accepted as top level if it were not for the one field changed
    // after it is built.
    COptionTextPlace disabled = Place(1);
    disabled.disabled = true;
    COptionTextPlace hidden = Place(0);
    hidden.hidden = true;
    COptionTextPlace pageDisabled = Place(1, true);
    pageDisabled.pageEnabled = false;
    COptionTextPlace pageMissing = Place(1, true);
    pageMissing.pageExists = false;
    // Level 0 counts as top level whatever its page is. Level 1 bound to a page needs that page to
    // exist, be enabled, be a schematic page and belong to the run's section, where -1 matches any
    // section. Level 2 is macro level without regard to the page. Disabled and hidden texts are
    // skipped.
    const Case cases[] = {
        {"level 0", Place(0, true, 5, false), 0, OptionTextScope::kTopLevel},
        {"level 1 on no page", Place(1), 0, OptionTextScope::kTopLevel},
        {"level 1 on a schematic page of the run section", Place(1, true, 2), 2, OptionTextScope::kTopLevel},
        {"level 1 on a page of another section", Place(1, true, 1), 2, OptionTextScope::kSkipped},
        {"level 1, run of every section", Place(1, true, 1), -1, OptionTextScope::kTopLevel},
        {"level 1 on a text page", Place(1, true, 0, false), 0, OptionTextScope::kSkipped},
        {"level 1 on a disabled page", pageDisabled, 0, OptionTextScope::kSkipped},
        {"level 1 on a missing page", pageMissing, 0, OptionTextScope::kSkipped},
        {"disabled text", disabled, 0, OptionTextScope::kSkipped},
        {"hidden text", hidden, 0, OptionTextScope::kSkipped},
        {"macro level", Place(2, true, 7, false), 0, OptionTextScope::kMacroLevel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyOptionText(c.place, c.runSection), c.scope) << c.what;
}

class CircuitOptionsTest : public OptionsTest {
protected:
    void SetUp() override
    {
        // The base part has to run as well, as it fills the defaults that the expectations here
        // build on.
        OptionsTest::SetUp();
        run.optionsCircuit = &circuit;
    }
    FakeOptionsCircuit circuit;
};

TEST_F(CircuitOptionsTest, EverySpellingOfTheKeywordIsRead)
{
    struct Case {
        const char* statement;
        bool read;
    };
    // The keyword may be indented, in any case, and OPT, OPTI, OPTION or OPTIONS, but must end at
    // a blank or tab. Each case has its own number, so a value left over from another case cannot
    // pass as the right one.
    const Case cases[] = {
        {".OPTIONS ITL1=11", true}, {".OPTION ITL1=12", true},   {".OPTI ITL1=13", true},
        {".OPT ITL1=14", true},     {".opt ITL1=15", true},      {"  .Options ITL1=16", true},
        {".OPTIONS\tITL1=17", true}, {".OP ITL1=18", false},     {".OPTIONSX ITL1=19", false},
        {".OPTS ITL1=20", false},   {"* .OPTIONS ITL1=21", false}, {".PARAM ITL1=22", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Without this the statements of earlier cases would be read again along with the new one.
        circuit.grids.clear();
        circuit.AddText(c.statement, Place(1));
        run.options.itl1 = 100;
        EXPECT_EQ(run.ProcessOptionsText(true), 0);
        // Takes the expected number from the statement itself; a line that must not be read leaves
        // the 100 stored just above.
        const int expected = c.read ? std::atoi(std::strchr(c.statement, '=') + 1) : 100;
        EXPECT_EQ(run.options.itl1, expected);
    }
}

TEST_F(CircuitOptionsTest, EachPassReadsItsOwnLevels)
{
    circuit.AddText(".OPTIONS RELTOL=2m", Place(0));
    circuit.AddText(".OPTIONS ABSTOL=3n", Place(1, true, 0));
    circuit.AddText(".OPTIONS VNTOL=4u", Place(1, true, 1));   // a page of another section
    circuit.AddText(".OPTIONS ITL1=5", Place(2));
    // An arbitrary value that shows the top-level pass setting numdgt back to -1 before it reads.
    run.options.numdgt = 6;

    // The top-level pass reads levels 0 and 1. VNTOL keeps its default of 1u because its page
    // belongs to section 1 while the run uses 0, and the macro text is not touched, so no warning
    // appears yet.
    EXPECT_EQ(run.ProcessOptionsText(true), 0);
    EXPECT_EQ(run.options.numdgt, -1);
    EXPECT_DOUBLE_EQ(run.options.reltol, 2e-3);
    EXPECT_DOUBLE_EQ(run.options.abstol, 3e-9);
    EXPECT_DOUBLE_EQ(run.options.vntol, 1e-6);
    EXPECT_EQ(run.options.itl1, 100);
    EXPECT_TRUE(env.presenter.boxes.empty());

    // This pass visits the macro text only to warn about it; ITL1 stays at 100.
    EXPECT_EQ(run.ProcessOptionsText(false), 0);
    EXPECT_EQ(run.options.itl1, 100);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ignoring .options that are in Macro/Subckt."});
}

TEST_F(CircuitOptionsTest, TheFirstFailingStatementEndsTheReading)
{
    circuit.AddText(".OPTIONS ITL1=7");
    circuit.AddText(".OPTIONS GMIN=0");
    circuit.AddText(".OPTIONS ITL2=9");
    // Texts are read in the order of the list. What was set ahead of the failure stays, the
    // failing option keeps its default, and ITL2 is never reached.
    EXPECT_EQ(run.ProcessOptionsText(true), kStatusAlreadyReported);
    EXPECT_EQ(run.options.itl1, 7);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-12);
    EXPECT_EQ(run.options.itl2, 50);
}

TEST_F(CircuitOptionsTest, SymbolsAreSubstitutedBeforeTheValuesAreRead)
{
    // The table for index 0 has to exist before GetDefineTable(0) can be used to add a symbol to
    // it.
    run.defineTables.resize(1);
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    ASSERT_EQ(run.GetDefineTable(0)->AddStatement(".PARAM TOL 5m", origin, kDefineKindParam), 0);
    // {TOL} is replaced by 5m ahead of parsing, so the parser sees RELTOL=5m and stores 5e-3.
    circuit.AddText(".OPTIONS RELTOL={TOL}");
    EXPECT_EQ(run.ProcessOptionsText(true), 0);
    EXPECT_DOUBLE_EQ(run.options.reltol, 5e-3);

    // Out of memory while the text is substituted: the reading stops with that status.
    AllocationFailureInjector = [](size_t) { return true; };
    const int status = run.ProcessOptionsText(true);
    // The injector is global and makes allocations fail while it is set. It is removed before the
    // result is checked, so that neither the check nor later tests run under it.
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(status, kStatusOutOfMemory);
}

TEST_F(CircuitOptionsTest, DistortionAnalysesIntegrateWithGear)
{
    circuit.AddText(".OPTIONS METHOD=TRAP");
    // Analysis kind 3 overrides the method: the circuit asks for TRAP, stored as 2, yet 1 for GEAR
    // results. Reading the same text again with kind 0 gives 2, so the override depends on the
    // current kind and leaves nothing behind.
    run.analysisKind = 3;
    EXPECT_EQ(run.ProcessOptionsText(true), 0);
    EXPECT_EQ(run.options.integrationMethod, 1);
    run.analysisKind = 0;
    EXPECT_EQ(run.ProcessOptionsText(true), 0);
    EXPECT_EQ(run.options.integrationMethod, 2);
}

// ---- Writing an option back ----

TEST_F(CircuitOptionsTest, WritesTheValueIntoTheFirstStatementThatNamesIt)
{
    circuit.pages = {
        "* title\r\n.OPTIONS ITL1=100\r\n.options itl1=100 RELTOL=1m  NOOUTMSG\r\n.OPTIONS RELTOL=1m\r\n",
        ".OPT\tRELTOL = 3m",
        "R1 1 0 1k\n",
    };
    run.options.reltol = 0.005;
    // The slot's address identifies the option. In the first page the statement without RELTOL is
    // passed over, the next one is changed and the last keeps its 1m, so one statement per page is
    // rewritten. Spacing, case and line ends around the value survive.
    run.WriteOptions(&run.options.reltol);
    EXPECT_EQ(circuit.pages[0],
              "* title\r\n.OPTIONS ITL1=100\r\n.options itl1=100 RELTOL=0.005  NOOUTMSG\r\n.OPTIONS RELTOL=1m\r\n");
    EXPECT_EQ(circuit.pages[1], ".OPT\tRELTOL = 0.005");
    EXPECT_EQ(circuit.pages[2], "R1 1 0 1k\n");
    // The third page does not name the option and is not stored again, and the single begin and
    // end pair encloses the changes to both other pages.
    EXPECT_EQ(circuit.replaced, 2);
    EXPECT_TRUE(circuit.added.empty());
    EXPECT_EQ(circuit.events, (std::vector<std::string>{"begin", "end"}));
}

TEST(OptionValueWriting, FindsTheKeywordOnContinuationLinesAndLeavesCommentsAlone)
{
    // The comment after ';' holds the keyword followed by a value, a form that would count as a
    // match if comments were searched. The real item stands two continuation lines further down,
    // right after the '+'.
    std::string page = ".OPTIONS ITL1=100 ; RELTOL 1m is too tight\n+ ABSTOL=1p\n+RELTOL=1m\n";
    EXPECT_TRUE(WriteOptionIntoPage(page, "RELTOL", "0.01"));
    EXPECT_EQ(page, ".OPTIONS ITL1=100 ; RELTOL 1m is too tight\n+ ABSTOL=1p\n+RELTOL=0.01\n");

    // A '+' line after some other statement is not part of an .OPTIONS statement.
    page = ".OPTIONS ITL1=100\nR1 1 0 1k\n+ RELTOL=1m\n";
    EXPECT_FALSE(WriteOptionIntoPage(page, "RELTOL", "0.01"));

    // The ';' starts a comment here too, so only the first GMIN is replaced although a statement's
    // repeated items are otherwise all rewritten.
    std::string statement = ".OPTIONS GMIN=1p;GMIN=2p";
    EXPECT_TRUE(ReplaceOptionValue(statement, "GMIN", "1n"));
    EXPECT_EQ(statement, ".OPTIONS GMIN=1n;GMIN=2p");
}

TEST(OptionValueWriting, ANewStatementGoesWhereThePageTakesNewText)
{
    struct Case {
        const char* page;
        bool textCircuit;
        const char* after;
    };
    // The inserted line takes over the page's own line end, \r\n or \n, and a last line without
    // one is completed first. The end line is recognised with blanks around it and in lower case,
    // and what follows it stays behind it.
    const Case cases[] = {
        // Before the last .END line of a text circuit; .ENDS, .ENDIF and .ENDC are no end line.
        {"t\nR1 1 0 1k\n.END\n", true, "t\nR1 1 0 1k\n.OPTIONS X=1\n.END\n"},
        {"t\n.SUBCKT S A\n.ENDS\n.IF (1)\n.ENDIF\n  .end  \n* after\n", true,
         "t\n.SUBCKT S A\n.ENDS\n.IF (1)\n.ENDIF\n.OPTIONS X=1\n  .end  \n* after\n"},
        {"t\r\nR1 1 0 1k\r\n.END", true, "t\r\nR1 1 0 1k\r\n.OPTIONS X=1\r\n.END"},
        {"t\n.ENDS\n.ENDIF", true, "t\n.ENDS\n.ENDIF\n.OPTIONS X=1\n"},
        // A page of a schematic, or a text without .END: after the last line, on a line of its own.
        {"R1 1 0 1k\n.END\n", false, "R1 1 0 1k\n.END\n.OPTIONS X=1\n"},
        {"R1 1 0 1k", false, "R1 1 0 1k\n.OPTIONS X=1\n"},
        {"", false, ".OPTIONS X=1\n"},
    };
    for (const Case& c : cases) {
        std::string page = c.page;
        InsertAtTextInsertLine(page, ".OPTIONS X=1", c.textCircuit);
        EXPECT_EQ(page, c.after) << c.page;
    }
}

TEST_F(CircuitOptionsTest, AddsAStatementWhenNoneNamesTheOption)
{
    // The only mention of RELTOL is in a line commented out with '*', which does not count, so a
    // new statement has to be added for it.
    circuit.pages = {"R1 1 0 1k\n.OPTIONS ITL1=100\n* .OPTIONS RELTOL=1m\n"};
    run.options.itl1 = 250;
    run.options.reltol = 2.5e-4;
    run.WriteOptions(&run.options.reltol);
    EXPECT_EQ(circuit.pages[0], "R1 1 0 1k\n.OPTIONS ITL1=100\n* .OPTIONS RELTOL=1m\n");
    EXPECT_EQ(circuit.added, std::vector<std::string>{".OPTIONS RELTOL=0.00025"});

    // ITL1 does have a statement, so it is rewritten in place and the list of added statements
    // does not grow.
    run.WriteOptions(&run.options.itl1);
    EXPECT_EQ(circuit.pages[0], "R1 1 0 1k\n.OPTIONS ITL1=250\n* .OPTIONS RELTOL=1m\n");
    EXPECT_EQ(circuit.added.size(), 1u);
}

TEST_F(CircuitOptionsTest, WritesIntoTheSchematicsOptionsTexts)
{
    // In a schematic the grid texts are edited instead of text pages, and every fitting text is
    // changed, not just the first. A text must be an options statement on a page of the run's
    // section; the one bound to no page keeps its value. The form without '=' is matched and
    // preserved.
    circuit.schematic = true;
    circuit.runSection = 1;
    CCirText* onPage = circuit.AddText(".OPTIONS RELTOL=1m ABSTOL=1p", Place(1, true, 1));
    CCirText* secondOnPage = circuit.AddText(".OPT reltol 1m", Place(1, true, 1));
    CCirText* otherSection = circuit.AddText(".OPTIONS RELTOL=1m", Place(1, true, 0));
    CCirText* unbound = circuit.AddText(".OPTIONS RELTOL=1m", Place(1));
    CCirText* notOptions = circuit.AddText(".PARAM RELTOL=1m", Place(1, true, 1));
    run.options.reltol = 0.01;
    run.WriteOptions(&run.options.reltol);
    EXPECT_EQ(onPage->text, ".OPTIONS RELTOL=0.01 ABSTOL=1p");
    EXPECT_EQ(secondOnPage->text, ".OPT reltol 0.01");
    EXPECT_EQ(otherSection->text, ".OPTIONS RELTOL=1m");
    EXPECT_EQ(unbound->text, ".OPTIONS RELTOL=1m");
    EXPECT_EQ(notOptions->text, ".PARAM RELTOL=1m");
    EXPECT_TRUE(circuit.added.empty());
}

TEST_F(CircuitOptionsTest, ASlotOfNoTableOptionWritesNothing)
{
    // Since no table row owns this slot, the call ends before it opens a write, so even the begin
    // event is absent.
    run.WriteOptions(&run.options.maxTimeStep);
    EXPECT_TRUE(circuit.added.empty());
    EXPECT_TRUE(circuit.events.empty());
}

TEST(OptionValueWriting, ReplacesOnlyTheKeywordStandingOnItsOwn)
{
    // XSD and SDX contain the keyword but are longer words, so a plain text search would damage
    // them.
    std::string statement = ".OPTIONS XSD=3 SD=2 SDX=4";
    EXPECT_TRUE(ReplaceOptionValue(statement, "SD", "3.5"));
    EXPECT_EQ(statement, ".OPTIONS XSD=3 SD=3.5 SDX=4");

    statement = ".OPTIONS GMIN=1p RELTOL=1m GMIN=2p";
    // Inside one statement each occurrence is replaced; if the second GMIN kept 2p, the statement
    // would contradict itself when read again.
    EXPECT_TRUE(ReplaceOptionValue(statement, "GMIN", "1e-09"));
    EXPECT_EQ(statement, ".OPTIONS GMIN=1e-09 RELTOL=1m GMIN=1e-09");

    statement = ".PARAM GMIN=1p";
    EXPECT_FALSE(ReplaceOptionValue(statement, "GMIN", "1"));
    statement = ".OPTIONS GMIN";   // no value to replace: the keyword ends the text
    EXPECT_FALSE(ReplaceOptionValue(statement, "GMIN", "1"));
    // The written text is kept short yet must read back as the same value: 1e-12 stays in exponent
    // form, and an integer has neither point nor exponent.
    EXPECT_EQ(OptionValueText(1e-12, true), "1e-12");
    EXPECT_EQ(OptionValueText(250, false), "250");
}

} // namespace
