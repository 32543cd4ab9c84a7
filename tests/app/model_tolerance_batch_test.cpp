// Tolerances on the parameters of .MODEL statements through the built program ("R=1 LOT=1%", as the
// component tolerance dialog writes them): the Monte Carlo cases vary the R of a resistor model,
// one LOT deviation per case shared by every part of the model and a DEV deviation of each part.
//  - a divider of R1 and R2 of the model RM from a 1 V source over 2000 cases: with LOT/UNIFORM=1%
//    the two move together (V(OUT) = 0.5 V in every case) while the source current
//    I = 1 V / (2 k m) moves with the multiplier m, uniform over 1 +- 1 %: its standard deviation
//    to first order 0.5 mA x 0.01 / sqrt(3), within 3 %; with DEV/UNIFORM=1% each part moves alone:
//    sigma(V(OUT)) = sqrt(2) x (10 / sqrt(3)) / 4000, as for the parts' own DEV tolerances;
//  - a single run takes the nominal values of a model with tolerances;
//  - the parameters of other models over 2000 cases: a diode at a fixed 0.6 V, whose current is
//    proportional to its IS, and a bipolar transistor fed a fixed 10 uA base current, whose
//    collector current is BF x 10 uA; the mean and the standard deviation of each current against
//    the nominal current I0 and the closed form of its tolerance (Gauss: I0 t / SD; uniform:
//    I0 t / sqrt(3); LOT and DEV together: I0 sqrt(tl^2 + td^2) / sqrt(3)) within 3 %; two
//    parameters of one numbered lot move by the same fraction of their bands in every case; the
//    same seed gives the same cases;
//  - a model with a DEV tolerance that three diodes use, each at a fixed 0.6 V: every part draws a
//    device deviation of its own on the model's one lot deviation, so that each current moves with
//    sqrt(tl^2 + td^2) / sqrt(3) and the difference of two with sqrt(2) td / sqrt(3) (the lot
//    cancels), within 3 %; a numbered DEV gives every part the same draw;
//  - bad input: a tolerance "10%%" in the statement, a tolerance on a parameter given by an
//    expression and a tolerance on a model parameter the cases do not vary yet (a resistor model's
//    TC1, a diode's LEVEL): each stops the run with its message and exit code 2.
#include "case_batch.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

namespace model_tolerance_batch_test {

using measuresections::MeasureSections;

class ModelToleranceBatch : public CaseBatchTest {};

// The divider with the model's R statement items and the lines after it.
std::string Divider(const std::string& model, const std::string& more)
{
    return "divider\n.MODEL RM RES (" + model + ")\nV1 IN 0 DC 1\nR1 IN OUT RM 1K\nR2 OUT 0 RM 1K\n" +
           ".TRAN 1U 10U\n.MEASURE TRAN vout FIND V(OUT) AT=5U\n.MEASURE TRAN iv FIND I(V1) AT=5U\n" + more +
           "\n.END\n";
}

constexpr int kCases = 2000;

TEST_F(ModelToleranceBatch, TheLotOfAModelMovesItsPartsTogether)
{
    ASSERT_EQ(Run(Divider("R=1 LOT/UNIFORM=1%", ".MC 2000 TRAN V(OUT) YMAX SEED=11")), kExitOk) << Report();
    const std::vector<double> outputs = CaseMeasures("TNO", kCases, "VOUT");
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
    for (const double value : outputs)
        ASSERT_NEAR(value, 0.5, 1e-12);
    const std::vector<double> currents = CaseMeasures("TNO", kCases, "IV");
    ASSERT_EQ(currents.size(), static_cast<size_t>(kCases));
    double mean = 0.0;
    const double deviation = Deviation(currents, &mean);
    const double sigma = 0.5e-3 * 0.01 / std::sqrt(3.0);
    EXPECT_NEAR(deviation, sigma, 0.03 * sigma);
    EXPECT_NEAR(std::fabs(mean), 0.5e-3, 4.0 * sigma / std::sqrt(double(kCases)));
}

TEST_F(ModelToleranceBatch, TheDeviceToleranceOfAModelMovesEachPart)
{
    ASSERT_EQ(Run(Divider("R=1 DEV/UNIFORM=1%", ".MC 2000 TRAN V(OUT) YMAX SEED=11")), kExitOk) << Report();
    const std::vector<double> outputs = CaseMeasures("TNO", kCases, "VOUT");
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
    double mean = 0.0;
    const double deviation = Deviation(outputs, &mean);
    const double sigma = std::sqrt(2.0) * (10.0 / std::sqrt(3.0)) / 4000.0;
    EXPECT_NEAR(deviation, sigma, 0.03 * sigma);
    EXPECT_NEAR(mean, 0.5, 4.0 * sigma / std::sqrt(double(kCases)));
}

TEST_F(ModelToleranceBatch, ASingleRunTakesTheNominalValues)
{
    ASSERT_EQ(Run(Divider("R=2 LOT/1/GAUSS=5% DEV=1%", "D1 0 OUT DM\n.MODEL DM D (IS=1e-14 LOT=10%)")), kExitOk)
        << Report();
    const auto sections = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(sections.size(), 1u) << Text("circuit.TNO");
    EXPECT_NEAR(std::stod(sections.front().at("VOUT")), 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(std::stod(sections.front().at("IV"))), 1.0 / 4000.0, 1e-9);
}

TEST_F(ModelToleranceBatch, BadModelTolerancesStopTheRun)
{
    struct Case {
        std::string circuit;
        const char* message;
    };
    const Case cases[] = {
        {Divider("R=1 LOT=10%%", ""), "A percentage takes one '%' after its value."},
        {Divider("R={2*1} DEV=1%", ".PARAM X=1"), "a tolerance needs a value that is a number."},
        {Divider("R=1 TC1=1m LOT=10%", ".MC 5 TRAN V(OUT) YMAX"),
         "the tolerance of the model parameter RM(TC1) cannot be run yet."},
        {Divider("R=1", "D1 0 OUT DM\n.MODEL DM D (IS=1e-14 LEVEL=1 LOT=1)\n.MC 5 TRAN V(OUT) YMAX"),
         "the tolerance of the model parameter DM(LEVEL) cannot be run yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.circuit), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

// A diode at 0.6 V and a transistor fed 10 uA into its base, collector at 5 V, with the items of
// the two models and the lines after them.
std::string Parts(const std::string& diode, const std::string& transistor, const std::string& more)
{
    return "parts\nV1 A 0 DC 0.6\nD1 A 0 DM\nIB 0 B DC 10U\nVC C 0 DC 5\nQ1 C B 0 QM\n.MODEL DM D (IS=1e-14 " + diode +
           ")\n.MODEL QM NPN (BF=100 " + transistor + ")\n.TRAN 1U 10U\n.MEASURE TRAN id FIND I(V1) AT=5U\n" +
           ".MEASURE TRAN ic FIND I(VC) AT=5U\n" + more + "\n.END\n";
}

TEST_F(ModelToleranceBatch, OtherModelParametersFollowTheirClosedForms)
{
    // The nominal currents, from a single run.
    ASSERT_EQ(Run(Parts("", "", "")), kExitOk) << Report();
    const auto nominal = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(nominal.size(), 1u) << Text("circuit.TNO");
    const double diode0 = std::fabs(std::stod(nominal.front().at("ID")));
    const double collector0 = std::fabs(std::stod(nominal.front().at("IC")));
    EXPECT_NEAR(collector0, 1e-3, 1e-6);   // BF x IB
    struct Row {
        const char* what;
        std::string diode, transistor;
        double diodeSigma, collectorSigma;   // relative to the nominal current
    };
    const double sd = 2.58;   // the SD option's default: standard deviations in the band
    const Row rows[] = {
        {"Gauss LOT of IS, uniform LOT of BF", "LOT/GAUSS=10%", "LOT/UNIFORM=10%", 0.1 / sd, 0.1 / std::sqrt(3.0)},
        {"uniform DEV of IS on a LOT, Gauss DEV of BF", "LOT/UNIFORM=10% DEV/UNIFORM=5%", "DEV/GAUSS=20%",
         std::sqrt(0.01 + 0.0025) / std::sqrt(3.0), 0.2 / sd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Run(Parts(row.diode, row.transistor, ".MC 2000 TRAN V(A) YMAX SEED=11")), kExitOk) << Report();
        const std::vector<double> diode = CaseMeasures("TNO", kCases, "ID");
        const std::vector<double> collector = CaseMeasures("TNO", kCases, "IC");
        ASSERT_EQ(diode.size(), static_cast<size_t>(kCases));
        ASSERT_EQ(collector.size(), static_cast<size_t>(kCases));
        for (const auto& [values, nominalValue, relative] :
             {std::tuple{diode, diode0, row.diodeSigma}, std::tuple{collector, collector0, row.collectorSigma}}) {
            double mean = 0.0;
            const double deviation = Deviation(values, &mean);
            const double sigma = nominalValue * relative;
            EXPECT_NEAR(deviation, sigma, 0.03 * sigma) << nominalValue;
            EXPECT_NEAR(std::fabs(mean), nominalValue, 4.0 * sigma / std::sqrt(double(kCases))) << nominalValue;
        }
    }
}

TEST_F(ModelToleranceBatch, ParametersOfOneLotTrackAndTheSameSeedGivesTheSameCases)
{
    constexpr int kFew = 40;
    const auto currents = [&](const char* seed) {
        EXPECT_EQ(Run(Parts("LOT/1/UNIFORM=10%", "LOT/1/UNIFORM=10%", std::string(".MC 40 TRAN V(A) YMAX SEED=") + seed)),
                  kExitOk)
            << Report();
        std::vector<double> both = CaseMeasures("TNO", kFew, "ID");
        for (const double value : CaseMeasures("TNO", kFew, "IC"))
            both.push_back(value);
        return both;
    };
    ASSERT_EQ(Run(Parts("", "", "")), kExitOk) << Report();
    const auto nominal = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(nominal.size(), 1u);
    const double diode0 = std::fabs(std::stod(nominal.front().at("ID")));
    const double collector0 = std::fabs(std::stod(nominal.front().at("IC")));
    const std::vector<double> first = currents("5");
    ASSERT_EQ(first.size(), 2u * kFew);
    double spread = 0.0;
    for (int i = 0; i < kFew; ++i) {
        const double diodeShare = std::fabs(first[static_cast<size_t>(i)]) / diode0 - 1.0;
        const double collectorShare = std::fabs(first[static_cast<size_t>(kFew + i)]) / collector0 - 1.0;
        EXPECT_NEAR(diodeShare, collectorShare, 1e-6) << i;
        EXPECT_LE(std::fabs(diodeShare), 0.1 + 1e-6) << i;
        spread = std::max(spread, std::fabs(diodeShare));
    }
    EXPECT_GT(spread, 0.05);   // the cases do vary
    EXPECT_EQ(currents("5"), first);
    EXPECT_NE(currents("6"), first);
}

// Three diodes of the model DM, each at 0.6 V from a source of its own.
std::string SharedDiodes(const std::string& tolerance, const std::string& more)
{
    return "diodes\nV1 A 0 DC 0.6\nD1 A 0 DM\nV2 B 0 DC 0.6\nD2 B 0 DM\nV3 C 0 DC 0.6\nD3 C 0 DM\n"
           ".MODEL DM D (IS=1e-14 " + tolerance + ")\n.TRAN 1U 10U\n.MEASURE TRAN i1 FIND I(V1) AT=5U\n"
           ".MEASURE TRAN i2 FIND I(V2) AT=5U\n.MEASURE TRAN i3 FIND I(V3) AT=5U\n" + more + "\n.END\n";
}

TEST_F(ModelToleranceBatch, EachPartOfASharedModelDrawsItsOwnDeviceDeviation)
{
    ASSERT_EQ(Run(SharedDiodes("", "")), kExitOk) << Report();
    const auto nominal = MeasureSections(Text("circuit.TNO"));
    ASSERT_EQ(nominal.size(), 1u) << Text("circuit.TNO");
    const double current0 = std::fabs(std::stod(nominal.front().at("I1")));
    struct Row {
        const char* tolerance;
        double lot, dev;   // the relative half-widths of the uniform bands
    };
    const Row rows[] = {
        {"DEV/UNIFORM=10%", 0.0, 0.1},
        {"LOT/UNIFORM=10% DEV/UNIFORM=5%", 0.1, 0.05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tolerance);
        ASSERT_EQ(Run(SharedDiodes(row.tolerance, ".MC 2000 TRAN V(A) YMAX SEED=13")), kExitOk) << Report();
        std::vector<std::vector<double>> currents;
        for (const char* name : {"I1", "I2", "I3"}) {
            currents.push_back(CaseMeasures("TNO", kCases, name));
            ASSERT_EQ(currents.back().size(), static_cast<size_t>(kCases)) << name;
        }
        const double each = current0 * std::sqrt(row.lot * row.lot + row.dev * row.dev) / std::sqrt(3.0);
        for (const std::vector<double>& values : currents) {
            double mean = 0.0;
            EXPECT_NEAR(Deviation(values, &mean), each, 0.03 * each);
            EXPECT_NEAR(std::fabs(mean), current0, 4.0 * each / std::sqrt(double(kCases)));
        }
        const double apart = std::sqrt(2.0) * current0 * row.dev / std::sqrt(3.0);
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
            std::vector<double> difference;
            for (int i = 0; i < kCases; ++i)
                difference.push_back(currents[static_cast<size_t>(a)][static_cast<size_t>(i)] -
                                     currents[static_cast<size_t>(b)][static_cast<size_t>(i)]);
            double mean = 0.0;
            EXPECT_NEAR(Deviation(difference, &mean), apart, 0.03 * apart) << a << " " << b;
        }
    }
    // One numbered device draw for all three: they move together.
    ASSERT_EQ(Run(SharedDiodes("DEV/4/UNIFORM=10%", ".MC 40 TRAN V(A) YMAX SEED=13")), kExitOk) << Report();
    const std::vector<double> first = CaseMeasures("TNO", 40, "I1");
    const std::vector<double> third = CaseMeasures("TNO", 40, "I3");
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(third.size(), 40u);
    double spread = 0.0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(first[i], third[i], 1e-9 * current0) << i;
        spread = std::max(spread, std::fabs(std::fabs(first[i]) / current0 - 1.0));
    }
    EXPECT_GT(spread, 0.05);
}

} // namespace model_tolerance_batch_test
