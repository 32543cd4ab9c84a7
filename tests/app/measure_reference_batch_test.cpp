// .MEASURE results read by name in .PRINT rows, run by the built program. Such a row is computed
// once its case's measures are (as the rows of performance functions are), so every line of its
// column holds one value per case; the values are checked against closed forms and against the
// same measure in the case's "Measurement Values" section:
//  - an RC step's half-swing time in a transient row (t50*2 = 2·RC·ln 2), each stepped case its own;
//  - an AC low-pass's -3 dB frequency, each stepped case its own; a DC divider's crossing;
//  - measure-block calls in rows (defaults, given values) against RC·ln 9 and RC·ln 4, also first in
//    their row and followed by an operator ("risetime(V(OUT))*1k", "V(OUT)*2");
//  - the measures of a subcircuit, one per instance (X1.TB, X2.TB), in transient and AC rows; a
//    block of a subcircuit in each instance's scope beside a circuit block of its name;
//  - the failures: a wrong argument count, a block name without its call or its ')', a name that is no
//    measure, a row that mixes a measure with a value at each point, a measure that finds nothing,
//    a call whose instance a stepped value would change during the run; each with its message, its
//    line where it has one, and exit code 2.
#include "ac_run_fixture.h"
#include "measure_sections.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ValueTable;

using measuresections::MeasureNumbers;

class MeasureReferenceBatch : public testdoubles::AcRunFixture {
protected:
    // The one value of a column in every table of the output (one table per case); every line of
    // a column holds the same value.
    std::vector<double> CaseValues(const std::string& extension, const std::string& header)
    {
        const std::string output = Text(circuit + "." + extension);
        EXPECT_EQ(output.find("$$WaveformFinalExpr$$"), std::string::npos) << output;
        std::vector<double> values;
        for (const ValueTable& table : valuetable::ParseTables(output)) {
            const std::vector<double> column = table.Values(header);
            EXPECT_FALSE(column.empty()) << header << "\n" << output;
            if (column.empty())
                continue;
            for (const double value : column)
                EXPECT_EQ(value, column.front()) << header;
            values.push_back(column.front());
        }
        return values;
    }
};

// An RC step (the edge takes 1 ps) with the time constant RC; 1 us steps at most.
std::string RcStep(const std::string& rest)
{
    return "RC step\nV1 IN 0 PULSE(0 1 0 1P 1P 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 10U 5M 0 1U\n" + rest +
           ".END\n";
}

TEST_F(MeasureReferenceBatch, TransientRowReadsTheHalfSwingTime)
{
    ASSERT_EQ(RunWith(RcStep(".MEASURE TRAN t50 WHEN V(OUT)=0.5\n.PRINT TRAN V(OUT) t50*2 -t50\n"), "/T"), kExitOk)
        << Report();
    const std::vector<double> values = CaseValues("TNO", "T50*2");
    const std::vector<double> negated = CaseValues("TNO", "-T50");
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(negated.size(), 1u);
    EXPECT_NEAR(negated[0], -values[0] / 2.0, 1e-6 * values[0]);
    // 1 - exp(-t/RC) = 0.5 at RC·ln 2.
    const double rc = 1e-3;
    EXPECT_NEAR(values[0], 2.0 * rc * std::log(2.0), 1e-6 * 2.0 * rc * std::log(2.0));
    // The row reads the measure the section lists (six printed digits).
    const auto sections = MeasureNumbers(Text(circuit + ".TNO"));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NEAR(values[0], 2.0 * sections[0].at("T50"), 1e-6 * values[0]);
}

TEST_F(MeasureReferenceBatch, EverySteppedCaseReadsItsOwnResult)
{
    ASSERT_EQ(RunWith(RcStep(".STEP R1 LIST 1K 2K 4K\n.MEASURE TRAN t50 WHEN V(OUT)=0.5\n"
                             ".MEASURE TRAN vend MAX V(OUT)\n.PRINT TRAN V(OUT) t50*2 vend\n"),
                      "/T"),
              kExitOk)
        << Report();
    const std::vector<double> twice = CaseValues("TNO", "T50*2");
    const std::vector<double> end = CaseValues("TNO", "VEND");
    ASSERT_EQ(twice.size(), 3u);
    ASSERT_EQ(end.size(), 3u);
    const double resistances[] = {1e3, 2e3, 4e3};
    for (size_t c = 0; c < 3; ++c) {
        const double rc = resistances[c] * 1e-6;
        EXPECT_NEAR(twice[c], 2.0 * rc * std::log(2.0), 1e-6 * 2.0 * rc * std::log(2.0)) << "case " << c + 1;
        EXPECT_NEAR(end[c], 1.0 - std::exp(-5e-3 / rc), 1e-5) << "case " << c + 1;
    }
}

// An RC low-pass: fc = 1 / (2 pi RC), where the gain is -10 log10(2) dB.
std::string LowPass(const std::string& rest)
{
    return "Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC DEC 100 1 100K\n"
           ".MEASURE AC f3db WHEN VDB(OUT)=-3.0103\n" +
           rest + ".END\n";
}

TEST_F(MeasureReferenceBatch, AcRowReadsTheCornerFrequency)
{
    ASSERT_EQ(RunWith(LowPass(".PRINT AC VDB(OUT) f3db f3db/1k\n"), "/A"), kExitOk) << Report();
    const std::vector<double> corner = CaseValues("ANO", "F3DB");
    const std::vector<double> scaled = CaseValues("ANO", "F3DB/1K");
    ASSERT_EQ(corner.size(), 1u);
    ASSERT_EQ(scaled.size(), 1u);
    // -3.0103 dB is 1e-6 dB from the exact half power; 100 points a decade, crossings interpolated
    // on the log axis: within 1e-4 of 1/(2 pi RC).
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    EXPECT_NEAR(corner[0], fc, 1e-4 * fc);
    EXPECT_NEAR(scaled[0], corner[0] / 1e3, 1e-6 * scaled[0]);
}

TEST_F(MeasureReferenceBatch, SteppedAcCasesReadTheirOwnCorner)
{
    ASSERT_EQ(RunWith(LowPass(".STEP R1 LIST 1K 2K\n.PRINT AC VDB(OUT) f3db\n"), "/A"), kExitOk) << Report();
    const std::vector<double> corner = CaseValues("ANO", "F3DB");
    ASSERT_EQ(corner.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        const double fc = 1.0 / (2.0 * M_PI * (c + 1) * 1e-3);
        EXPECT_NEAR(corner[c], fc, 1e-4 * fc) << "case " << c + 1;
    }
}

TEST_F(MeasureReferenceBatch, DcRowReadsACrossing)
{
    // The divider halves V(IN): V(OUT) = 1.25 V where V(IN) = 2.5 V; V(IN) = 4 V where V(OUT) = 2 V.
    const std::string text = "Divider\nV1 IN 0 0\nR1 IN OUT 1K\nR2 OUT 0 1K\n.DC V1 0 5 0.1\n"
                             ".MEASURE DC vhalf FIND V(OUT) WHEN V(IN)=2.5\n"
                             ".MEASURE DC vin2 WHEN V(OUT)=2\n"
                             ".PRINT DC V(OUT) vhalf*4 vin2-vhalf\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const std::vector<double> product = CaseValues("DNO", "VHALF*4");
    const std::vector<double> difference = CaseValues("DNO", "VIN2-VHALF");
    ASSERT_EQ(product.size(), 1u);
    ASSERT_EQ(difference.size(), 1u);
    EXPECT_NEAR(product[0], 5.0, 1e-9);
    EXPECT_NEAR(difference[0], 2.75, 1e-9);
}

const char* const kRiseBlock = ".BEGIN_MEASURE risetime(sig, lo=0.1, hi=0.9)\n"
                               ".MEASURE TRAN risetime TRIG sig VAL=lo RISE=1 TARG sig VAL=hi RISE=1\n"
                               ".END_MEASURE\n";

TEST_F(MeasureReferenceBatch, RowsCallMeasureBlocks)
{
    ASSERT_EQ(RunWith(RcStep(std::string(kRiseBlock) +
                             ".MEASURE TRAN r1 PARAM risetime(V(OUT))\n"
                             ".PRINT TRAN V(OUT) risetime(V(OUT)) 1k*risetime(V(OUT),0.2,0.8) r1*1k\n"),
                      "/T"),
              kExitOk)
        << Report();
    // 10 % to 90 % of the step: RC·ln 9; 20 % to 80 %: RC·ln 4.
    const double rc = 1e-3;
    const std::vector<double> whole = CaseValues("TNO", "RISETIME(V(OUT))");
    const std::vector<double> middle = CaseValues("TNO", "1K*RISETIME(V(OUT),0.2,0.8)");
    const std::vector<double> statement = CaseValues("TNO", "R1*1K");
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(middle.size(), 1u);
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_NEAR(whole[0], rc * std::log(9.0), 1e-6 * rc * std::log(9.0));
    EXPECT_NEAR(middle[0], 1e3 * rc * std::log(4.0), 1e-6 * 1e3 * rc * std::log(4.0));
    // The row and the statement share the instance of the call with the defaults.
    EXPECT_NEAR(statement[0], 1e3 * whole[0], 1e-6 * statement[0]);
    const auto sections = MeasureNumbers(Text(circuit + ".TNO"));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].count("RISETIME(V(OUT),0.1,0.9)"), 1u) << Text(circuit + ".TNO");
    EXPECT_EQ(sections[0].count("RISETIME(V(OUT),0.2,0.8)"), 1u) << Text(circuit + ".TNO");
    EXPECT_EQ(sections[0].size(), 3u) << Text(circuit + ".TNO");
}

// A call or a node value followed by a multiplying operator is one item, also as the row's first.
TEST_F(MeasureReferenceBatch, AnItemGoesOnAcrossAProductOperator)
{
    ASSERT_EQ(RunWith(RcStep(std::string(kRiseBlock) + ".PRINT TRAN risetime(V(OUT))*1k V(OUT)*2 V(OUT) /2\n"), "/T"),
              kExitOk)
        << Report();
    const std::vector<double> scaled = CaseValues("TNO", "RISETIME(V(OUT))*1K");
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_NEAR(scaled[0], 1e3 * 1e-3 * std::log(9.0), 1e-6);
    const std::vector<ValueTable> tables = valuetable::ParseTables(Text(circuit + ".TNO"));
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<double> time = tables[0].Values("T");
    const std::vector<double> twice = tables[0].Values("V(OUT)*2");
    const std::vector<double> half = tables[0].Values("V(OUT)/2");
    ASSERT_FALSE(time.empty());
    ASSERT_EQ(twice.size(), time.size());
    ASSERT_EQ(half.size(), time.size());
    for (size_t i = 0; i < time.size(); ++i) {
        const double v = 1.0 - std::exp(-time[i] / 1e-3);   // the RC step's closed form
        EXPECT_NEAR(twice[i], 2 * v, 2e-3) << time[i];
        EXPECT_NEAR(half[i], v / 2, 5e-4) << time[i];
    }
}

// A block defined in a subcircuit belongs to each instance's scope, beside a circuit block of the
// same name: the subcircuit's statements call its own (the half-swing time), the circuit's statement
// the circuit's (the quarter-swing time).
TEST_F(MeasureReferenceBatch, BlocksAreScopedBySubcircuitInstance)
{
    const std::string text = "Two instances\nV1 IN 0 PULSE(0 1 0 1P 1P 10M 20M)\n"
                             "X1 IN OUT1 RC R=1K\nX2 IN OUT2 RC R=2K\n"
                             ".SUBCKT RC A B PARAMS: R=1K\nR1 A B {R}\nC1 B 0 1U\n"
                             ".BEGIN_MEASURE cross(sig)\n.MEASURE TRAN cross WHEN sig=0.5\n.END_MEASURE\n"
                             ".MEASURE TRAN twice PARAM cross(V(B))*2\n.ENDS\n"
                             ".BEGIN_MEASURE cross(sig)\n.MEASURE TRAN cross WHEN sig=0.25\n.END_MEASURE\n"
                             ".MEASURE TRAN top PARAM cross(V(OUT1))\n"
                             ".TRAN 10U 5M 0 1U\n.PRINT TRAN V(OUT1) cross(V(OUT2))\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto sections = MeasureNumbers(Text(circuit + ".TNO"));
    ASSERT_EQ(sections.size(), 1u);
    const std::map<std::string, double>& section = sections[0];
    const struct {
        const char* name;
        double expected;   // RC·ln(1/(1 - level)) for the block's level, times the statement's factor
    } cases[] = {{"X1.TWICE", 2 * 1e-3 * std::log(2.0)},
                 {"X2.TWICE", 2 * 2e-3 * std::log(2.0)},
                 {"TOP", 1e-3 * std::log(4.0 / 3.0)},
                 {"CROSS(V(OUT2))", 2e-3 * std::log(4.0 / 3.0)}};
    for (const auto& c : cases) {
        ASSERT_EQ(section.count(c.name), 1u) << c.name << "\n" << Text(circuit + ".TNO");
        EXPECT_NEAR(section.at(c.name), c.expected, 1e-5 * c.expected) << c.name;
    }
    const std::vector<double> row = CaseValues("TNO", "CROSS(V(OUT2))");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_NEAR(row[0], 2e-3 * std::log(4.0 / 3.0), 1e-5 * 2e-3 * std::log(4.0 / 3.0));
}

TEST_F(MeasureReferenceBatch, SubcircuitMeasuresAreScopedByInstance)
{
    // The statement of the subcircuit measures each instance on its own nodes: RC = 1 ms and 2 ms.
    const std::string text = "Two instances\nV1 IN 0 PULSE(0 1 0 1P 1P 10M 20M)\n"
                             "X1 IN OUT1 RC R=1K\nX2 IN OUT2 RC R=2K\n"
                             ".SUBCKT RC A B PARAMS: R=1K\nR1 A B {R}\nC1 B 0 1U\n"
                             ".MEASURE TRAN tb WHEN V(B)=0.5\n.MEASURE TRAN twice PARAM tb*2\n.ENDS\n"
                             ".TRAN 10U 5M 0 1U\n.PRINT TRAN V(OUT1) 2*X2.tb 1*X1.twice\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto sections = MeasureNumbers(Text(circuit + ".TNO"));
    ASSERT_EQ(sections.size(), 1u);
    const std::map<std::string, double>& section = sections[0];
    const double ln2 = std::log(2.0);
    ASSERT_EQ(section.count("X1.TB"), 1u) << Text(circuit + ".TNO");
    ASSERT_EQ(section.count("X2.TB"), 1u) << Text(circuit + ".TNO");
    EXPECT_NEAR(section.at("X1.TB"), 1e-3 * ln2, 1e-6 * 1e-3 * ln2);
    EXPECT_NEAR(section.at("X2.TB"), 2e-3 * ln2, 1e-6 * 2e-3 * ln2);
    // A PARAM of the subcircuit reads its own instance's measure.
    EXPECT_NEAR(section.at("X2.TWICE"), 4e-3 * ln2, 1e-6 * 4e-3 * ln2);
    const std::vector<double> x2 = CaseValues("TNO", "2*X2.TB");
    const std::vector<double> x1 = CaseValues("TNO", "1*X1.TWICE");
    ASSERT_EQ(x2.size(), 1u);
    ASSERT_EQ(x1.size(), 1u);
    EXPECT_NEAR(x2[0], 4e-3 * ln2, 1e-6 * 4e-3 * ln2);
    EXPECT_NEAR(x1[0], 2e-3 * ln2, 1e-6 * 2e-3 * ln2);
}

TEST_F(MeasureReferenceBatch, AcRowsReadTheMeasuresOfEachInstance)
{
    const std::string text = "Two low-passes\nV1 IN 0 AC 1\nX1 IN OUT1 RC R=1K\nX2 IN OUT2 RC R=2K\n"
                             ".SUBCKT RC A B PARAMS: R=1K\nR1 A B {R}\nC1 B 0 1U\n"
                             ".MEASURE AC f3db WHEN VDB(B)=-3.0103\n.ENDS\n"
                             ".AC DEC 100 1 100K\n.PRINT AC VDB(OUT1) X1.f3db X2.f3db\n.END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const std::vector<double> first = CaseValues("ANO", "X1.F3DB");
    const std::vector<double> second = CaseValues("ANO", "X2.F3DB");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // 1/(2 pi RC) with RC = 1 ms and 2 ms, interpolated on 100 points a decade.
    EXPECT_NEAR(first[0], 1.0 / (2.0 * M_PI * 1e-3), 1e-4 / (2.0 * M_PI * 1e-3));
    EXPECT_NEAR(second[0], 1.0 / (2.0 * M_PI * 2e-3), 1e-4 / (2.0 * M_PI * 2e-3));
}

TEST_F(MeasureReferenceBatch, ACallThatAStepWouldChangeStopsTheRun)
{
    // The call's argument takes the stepped value: the second case would need a measure the first
    // did not have.
    const std::string text = RcStep(".PARAM lo=0.1\n.STEP PARAM lo LIST 0.1 0.2\n" + std::string(kRiseBlock) +
                                    ".PRINT TRAN V(OUT) 1*risetime(V(OUT),{lo})\n");
    EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("The variables referenced in a .Measure statement can not be changed during a run."),
              std::string::npos)
        << report;
    // Named with the block's statement.
    EXPECT_NE(report.find("Line:\t9"), std::string::npos) << report;
}

struct FailureCase {
    const char* what;
    const char* lines;     // from line 6 on
    const char* message;
    int line;              // the line the report names; 0: none checked
};

TEST_F(MeasureReferenceBatch, FailuresAreReportedAndEndTheRun)
{
    const FailureCase cases[] = {
        {"a block call without its argument", ".BEGIN_MEASURE bl(sig)\n.MEASURE TRAN bl MAX sig\n.END_MEASURE\n"
                                              ".PRINT TRAN V(OUT) bl()",
         "The wrong number of parameters are specified in the measurement call.", 9},
        {"a block call with too many arguments",
         ".BEGIN_MEASURE bl(sig, lo=1)\n.MEASURE TRAN bl MAX sig\n.END_MEASURE\n.PRINT TRAN V(OUT) bl(V(OUT),1,2)",
         "The wrong number of parameters are specified in the measurement call.", 9},
        {"a block name without its call", ".BEGIN_MEASURE bl(sig)\n.MEASURE TRAN bl MAX sig\n.END_MEASURE\n"
                                          ".PRINT TRAN V(OUT) bl*2",
         "Expecting '(' to follow 'BL' in 'BL*2'.", 9},
        {"a block call without its ')'", ".BEGIN_MEASURE bl(sig)\n.MEASURE TRAN bl MAX sig\n.END_MEASURE\n"
                                         ".PRINT TRAN V(OUT) 2*bl(V(OUT)",
         "Missing ').' in '2*BL(V(OUT)'.", 9},
        {"a name that is no measure", ".MEASURE TRAN t50 WHEN V(OUT)=0.5\n.PRINT TRAN V(OUT) t5*2",
         "Unknown identifier 'T5'", 7},
        {"a measure beside a value at each point", ".MEASURE TRAN t50 WHEN V(OUT)=0.5\n.PRINT TRAN V(OUT) t50+V(OUT)",
         "A .PRINT row that reads a .MEASURE result combines it only with numbers, the time, performance "
         "functions and arithmetic: 'V(OUT)' is a value at each point.",
         0},
        {"a measure that finds nothing", ".MEASURE TRAN never WHEN V(OUT)=2\n.PRINT TRAN V(OUT) never*2",
         "Could not find a value.", 6},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Failures\nV1 IN 0 PULSE(0 1 0 1N 1N 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                                 ".TRAN 10U 2M\n" +
                                 std::string(c.lines) + "\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        if (c.line > 0) {
            EXPECT_NE(report.find("Line:\t" + std::to_string(c.line)), std::string::npos) << report;
        }
    }
}

} // namespace
