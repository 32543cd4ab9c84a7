// Tolerances of independent sources' values through the built program ("DC 1 LOT/GAUSS=1%"): the
// Monte Carlo cases vary a source's DC value, its AC magnitude and the parameters of its transient
// function, each value's LOT deviation first and its DEV deviation on top.
//  - a divider of two fixed 1 k resistors fed by a toleranced 1 V source over 2000 cases: V(OUT) is
//    half the source's value, so its standard deviation is 0.5 V x t / SD (Gauss) or
//    0.5 V x t / sqrt(3) (uniform), LOT and DEV together 0.5 V x sqrt(tl^2 + td^2) / sqrt(3);
//    the same for a current source into a resistor, a PULSE's second value and an AC magnitude
//    (VM(OUT) of an AC run); every mean within four standard errors of its nominal value;
//  - two sources of one numbered lot move together, a WCASE tolerance puts every value on one end
//    of its band, the same seed gives the same cases, and a run without .MC takes the nominal value;
//  - bad input: a tolerance "10%%", a tolerance before any value, a tolerance item with text after
//    its keyword part, a tolerance without its value, a lot number above 99 and a tolerance value
//    that is no number: each stops the run with its message and exit code 2.
#include "case_batch.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace source_tolerance_batch_test {

using measuresections::MeasureSections;

class SourceToleranceBatch : public CaseBatchTest {};

constexpr int kCases = 2000;
constexpr double kSd = 2.58;   // the SD option's default: standard deviations in the band

// A 1 k / 1 k divider fed by the source line, V(OUT) measured at 5 us.
std::string Divider(const std::string& source, const std::string& more)
{
    return "divider\n" + source + "\nR1 IN OUT 1K\nR2 OUT 0 1K\n.TRAN 1U 10U\n.MEASURE TRAN vout FIND V(OUT) AT=5U\n" +
           more + "\n.END\n";
}

TEST_F(SourceToleranceBatch, SourceValuesFollowTheirClosedForms)
{
    struct Row {
        const char* what;
        std::string circuit;
        const char* option;
        const char* extension;
        const char* measure;
        double nominal, sigma;
    };
    const double uniform = std::sqrt(3.0);
    const std::string mc = ".MC 2000 TRAN V(OUT) YMAX SEED=21";
    const Row rows[] = {
        {"Gauss LOT of a DC value", Divider("V1 IN 0 DC 1 LOT/GAUSS=1%", mc), "/T", "TNO", "VOUT", 0.5, 0.5 * 0.01 / kSd},
        {"uniform LOT of a bare DC value", Divider("V1 IN 0 1 LOT/UNIFORM=1%", mc), "/T", "TNO", "VOUT", 0.5,
         0.5 * 0.01 / uniform},
        {"uniform DEV of a DC value", Divider("V1 IN 0 DC 1 DEV/UNIFORM=2%", mc), "/T", "TNO", "VOUT", 0.5,
         0.5 * 0.02 / uniform},
        {"LOT and DEV of a DC value", Divider("V1 IN 0 DC 1 LOT/UNIFORM=1% DEV/UNIFORM=1%", mc), "/T", "TNO", "VOUT",
         0.5, 0.5 * std::sqrt(2.0) * 0.01 / uniform},
        {"a current source", "isource\nI1 0 OUT DC 1M LOT/UNIFORM=1%\nR1 OUT 0 1K\n.TRAN 1U 10U\n"
                             ".MEASURE TRAN vout FIND V(OUT) AT=5U\n" + mc + "\n.END\n",
         "/T", "TNO", "VOUT", 1.0, 0.01 / uniform},
        {"the second value of a PULSE", Divider("V1 IN 0 PULSE(0 1 LOT/UNIFORM=1% 0 1N 1N 1 2)", mc), "/T", "TNO",
         "VOUT", 0.5, 0.5 * 0.01 / uniform},
        {"an AC magnitude",
         "divider\nV1 IN 0 AC 1 LOT/UNIFORM=5%\nR1 IN OUT 1K\nR2 OUT 0 1K\n.AC DEC 10 100 10K\n"
         ".MEASURE AC vm FIND VM(OUT) AT=1K\n.MC 2000 AC V(OUT) YMAX SEED=21\n.END\n",
         "/A", "ANO", "VM", 0.5, 0.5 * 0.05 / uniform},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Run(row.circuit, row.option), kExitOk) << Report();
        const std::vector<double> values = CaseMeasures(row.extension, kCases, row.measure);
        ASSERT_EQ(values.size(), static_cast<size_t>(kCases));
        double mean = 0.0;
        const double deviation = Deviation(values, &mean);
        EXPECT_NEAR(deviation, row.sigma, 0.03 * row.sigma);
        EXPECT_NEAR(mean, row.nominal, 4.0 * row.sigma / std::sqrt(double(kCases)));
    }
}

// Two sources A and B against ground with the same value text; V(A) and V(A,B) at 5 us.
std::string Pair(const std::string& value, const std::string& more)
{
    return "pair\nVA A 0 " + value + "\nVB B 0 " + value + "\nRA A 0 1K\nRB B 0 1K\n.TRAN 1U 10U\n" +
           ".MEASURE TRAN a FIND V(A) AT=5U\n.MEASURE TRAN d FIND V(A,B) AT=5U\n" + more + "\n.END\n";
}

TEST_F(SourceToleranceBatch, LotsTrackWorstCaseLandsOnTheBandAndSeedsRepeat)
{
    constexpr int kFew = 40;
    // One lot: the difference stays 0 while the values move.
    ASSERT_EQ(Run(Pair("DC 1 LOT/2/UNIFORM=1%", ".MC 40 TRAN V(A) YMAX SEED=3")), kExitOk) << Report();
    const std::vector<double> values = CaseMeasures("TNO", kFew, "A");
    ASSERT_EQ(values.size(), static_cast<size_t>(kFew));
    for (const double difference : CaseMeasures("TNO", kFew, "D"))
        EXPECT_NEAR(difference, 0.0, 1e-12);
    double mean = 0.0;
    EXPECT_GT(Deviation(values, &mean), 1e-3);
    for (const double value : values)
        EXPECT_LE(std::fabs(value - 1.0), 0.01 + 1e-12);
    // Without a number the two are drawn apart.
    ASSERT_EQ(Run(Pair("DC 1 LOT/UNIFORM=1%", ".MC 40 TRAN V(A) YMAX SEED=3")), kExitOk) << Report();
    EXPECT_GT(Deviation(CaseMeasures("TNO", kFew, "D"), &mean), 1e-3);
    // Worst case: 0.99 or 1.01 in every case, both ends reached.
    ASSERT_EQ(Run(Pair("DC 1 LOT/WCASE=1%", ".MC 40 TRAN V(A) YMAX SEED=3")), kExitOk) << Report();
    int low = 0, high = 0;
    for (const double value : CaseMeasures("TNO", kFew, "A")) {
        const bool atLow = std::fabs(value - 0.99) < 1e-12;
        const bool atHigh = std::fabs(value - 1.01) < 1e-12;
        EXPECT_TRUE(atLow || atHigh) << value;
        low += atLow;
        high += atHigh;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
    // The same seed gives the same cases, another seed others.
    const auto seeded = [&](const char* seed) {
        EXPECT_EQ(Run(Pair("DC 1 LOT=1%", std::string(".MC 40 TRAN V(A) YMAX SEED=") + seed)), kExitOk) << Report();
        return CaseMeasures("TNO", kFew, "A");
    };
    const std::vector<double> first = seeded("77");
    ASSERT_EQ(first.size(), static_cast<size_t>(kFew));
    EXPECT_EQ(seeded("77"), first);
    EXPECT_NE(seeded("78"), first);
    // A run without .MC: the nominal value.
    ASSERT_EQ(Run(Pair("DC 1 LOT/GAUSS=5% DEV=1%", "")), kExitOk) << Report();
    const auto sections = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(sections.size(), 1u) << Text("circuit.TNO");
    EXPECT_NEAR(std::stod(sections.front().at("A")), 1.0, 1e-12);
}

TEST_F(SourceToleranceBatch, BadSourceTolerancesStopTheRun)
{
    struct Case {
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"DC 1 LOT=10%%", "The tolerance '10%%' cannot be read: A percentage takes one '%' after its value."},
        {"LOT=1% DC 1", "Illegal use of 'LOT'."},
        {"DC 1 LOT/X=1%", "Extra text '/X=1%' found."},
        {"DC 1 DEV", "Expecting '<value>' to follow 'DEV'."},
        {"DC 1 LOT/100=1%", "<LOT #> must be in range of 0 to 99."},
        {"DC 1 DEV=QQ", "The tolerance 'QQ' cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Run(Divider(std::string("V1 IN 0 ") + c.value, ".MC 5 TRAN V(OUT) YMAX")), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace source_tolerance_batch_test
