// Window-free texts of the shell: the status bar's clock and caret position, and the .OPTIONS
// statement the Global Settings write into a text circuit.
#include "app/options_statement_writer.h"
#include "app/status_texts.h"
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(StatusTexts, TheClockCountsTwelveHoursAndTheCaretGroupsItsDigits)
{
    struct Case {
        int hour;
        int minute;
        const char* text;
    } cases[] = {{0, 0, " 12:00 AM "}, {0, 30, " 12:30 AM "}, {11, 59, " 11:59 AM "},
                 {12, 0, " 12:00 PM "}, {13, 5, " 1:05 PM "},  {23, 9, " 11:09 PM "}};
    for (const Case& c : cases)
        EXPECT_EQ(StatusClockText(c.hour, c.minute), c.text) << c.hour << ":" << c.minute;
    EXPECT_EQ(GroupDigits(0), "0");
    EXPECT_EQ(GroupDigits(999), "999");
    EXPECT_EQ(GroupDigits(1000), "1,000");
    EXPECT_EQ(GroupDigits(1234567), "1,234,567");
    EXPECT_EQ(GroupDigits(-1234), "-1,234");
    EXPECT_EQ(LineColumnText(0, 0), "Ln 1 Col 1");
    EXPECT_EQ(LineColumnText(12344, 6), "Ln 12,345 Col 7");
}

TEST(OptionsStatementWriter, TheStatementGoesWhereTheFirstWasOrBeforeTheEnd)
{
    const std::string statement = ".OPTIONS ACCT LIST OPTS METHOD=GEAR";
    struct Case {
        const char* name;
        const char* text;
        const char* result;
        bool found;
    } cases[] = {
        {"before .END", "T\nR1 1 0 1K\n.END\n", "T\nR1 1 0 1K\n.OPTIONS ACCT LIST OPTS METHOD=GEAR\n.END\n", false},
        {"at the end without .END", "T\nR1 1 0 1K\n", "T\nR1 1 0 1K\n.OPTIONS ACCT LIST OPTS METHOD=GEAR\n", false},
        {"replaces every top-level one", "T\n.options gmin=1n\n+ reltol=1m\nR1 1 0 1K\n  .OPTIONS ITL1=5\n.END\n",
         "T\n.OPTIONS ACCT LIST OPTS METHOD=GEAR\nR1 1 0 1K\n.END\n", true},
        {"keeps a subcircuit's", "T\n.SUBCKT X A\n.OPTIONS GMIN=1n\n.ENDS\n.END\n",
         "T\n.SUBCKT X A\n.OPTIONS GMIN=1n\n.ENDS\n.OPTIONS ACCT LIST OPTS METHOD=GEAR\n.END\n", false},
        {"a word that only begins alike", "T\n.OPTIONSX A\n.END\n",
         "T\n.OPTIONSX A\n.OPTIONS ACCT LIST OPTS METHOD=GEAR\n.END\n", false},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(ReplaceOptionsStatements(c.text, statement, &found), c.result) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST(OptionsStatementWriter, ValuesThatDifferFromTheirTextsAreWrittenAsNumbers)
{
    ResetGlobalSettings(true);
    CThread run;
    ApplyGlobalSettings(run, true);
    run.options.gmin = 2.5e-12;       // not the text's 1p
    run.options.defad = 1e-12;        // written once it is not 0
    run.options.nooutmsg = 1;         // a flag: its bare keyword
    run.options.pathToGround = 0;     // a switch that is off
    const std::string statement = BuildOptionsStatement(run.options, 0, 0);
    EXPECT_EQ(statement.rfind(".OPTIONS ACCT LIST OPTS ABSTOL=1pA CHGTOL=.01pC DEFAD=1e-12 DEFL=100u", 0), 0u)
        << statement;
    EXPECT_NE(statement.find(" GMIN=2.5e-12 "), std::string::npos) << statement;
    EXPECT_NE(statement.find(" NOOUTMSG "), std::string::npos) << statement;
    EXPECT_NE(statement.find(" PATH_TO_GROUND=0 "), std::string::npos) << statement;
    EXPECT_EQ(statement.find("DEFAS"), std::string::npos) << statement;
    EXPECT_EQ(statement.find("TRYTOCOMPACT"), std::string::npos) << statement;
    EXPECT_EQ(statement.substr(statement.size() - 13), " METHOD=EULER");
    EXPECT_EQ(statement.find('\n'), std::string::npos);   // width 0: one line

    const std::string wrapped = BuildOptionsStatement(run.options, 2, 40);
    size_t start = 0;
    int lines = 0;
    while (start < wrapped.size()) {
        const size_t end = std::min(wrapped.find('\n', start), wrapped.size());
        EXPECT_LE(end - start, 40u) << wrapped.substr(start, end - start);
        if (lines > 0) {
            EXPECT_EQ(wrapped.compare(start, 2, "+ "), 0) << wrapped.substr(start, end - start);
        }
        ++lines;
        start = end + 1;
    }
    EXPECT_GT(lines, 10);
}

// The dialects of a translation: SPICE 2G takes the sixteen options every SPICE knows and no
// METHOD; PSpice adds the MOSFET defaults, the digital options and WIDTH; SPICE3 and HSPICE also the
// logic thresholds and TRYTOCOMPACT (type 3: only when on), HSPICE SEED, SPICE3 alone TEMP; the
// program's own dialect takes PSpice's and its own (RMIN, the topology checks ...), not the logic
// thresholds; all but SPICE 2G and PSpice end with METHOD; HSPICE opens with .OPTION.
TEST(OptionsStatementWriter, EachDialectWritesItsOwnOptions)
{
    ResetGlobalSettings(true);
    CThread run;
    ApplyGlobalSettings(run, true);
    run.options.trytocompact = 1;
    struct DialectCase {
        const char* name;
        uint32_t dialects;
        const char* opening;
        std::vector<const char*> present, absent;
    };
    const DialectCase cases[] = {
        {"SPICE 2G", kOptionDialectSpice2G, ".OPTIONS ACCT LIST OPTS ABSTOL=1pA ",
         {" VNTOL=1u", " TRTOL=7"},
         {"DEFNRD", "WIDTH", "DIGFREQ", "LTHRESH", "SEED", "TEMP", "RMIN", "METHOD", "TRYTOCOMPACT"}},
        {"PSpice", kOptionDialectPSpice, ".OPTIONS ACCT LIST OPTS ABSTOL=1pA ",
         {" DEFNRD=0", " DIGFREQ=10GHz", " WIDTH=80"},
         {"LTHRESH", "SEED", "TEMP", "RMIN", "METHOD", "TRYTOCOMPACT", "DIGPULSEREJECT"}},
        {"SPICE3", kOptionDialectSpice3, ".OPTIONS ACCT LIST OPTS ABSTOL=1pA ",
         {" DIGFREQ=10GHz", " LTHRESH=1.5", " TRYTOCOMPACT", " TEMP=27", " METHOD=TRAP"},
         {"SEED", "RMIN", "PATH_TO_GROUND"}},
        {"HSPICE", kOptionDialectHSpice, ".OPTION ACCT LIST OPTS ABSTOL=1pA ",
         {" LZERO=.3", " SEED=0", " TRYTOCOMPACT", " METHOD=TRAP"},
         {"TEMP", "RMIN", "PATH_TO_GROUND", ".OPTIONS"}},
        {"ours", kOptionDialectOwnText, ".OPTIONS ACCT LIST OPTS ABSTOL=1pA ",
         {" WIDTH=80", " SEED=0", " RMIN=1u", " PATH_TO_GROUND", " METHOD=TRAP"},
         {"LTHRESH", "TRYTOCOMPACT", "TEMP", "DIGPULSEREJECT"}},
    };
    for (const DialectCase& c : cases) {
        const std::string statement = BuildOptionsStatement(run.options, 2, 0, c.dialects);
        EXPECT_EQ(statement.rfind(c.opening, 0), 0u) << c.name << ": " << statement;
        for (const char* word : c.present)
            EXPECT_NE(statement.find(word), std::string::npos) << c.name << " lacks" << word << ": " << statement;
        for (const char* word : c.absent)
            EXPECT_EQ(statement.find(word), std::string::npos) << c.name << " has " << word << ": " << statement;
    }
    // SPICE 2G: ACCT LIST OPTS and the sixteen options of every dialect, DEFAD and DEFAS left out at 0.
    const std::string spice2g = BuildOptionsStatement(run.options, 2, 0, kOptionDialectSpice2G);
    EXPECT_EQ(std::count(spice2g.begin(), spice2g.end(), '='), 14) << spice2g;
}

} // namespace
