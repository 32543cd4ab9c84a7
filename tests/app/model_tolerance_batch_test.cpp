// Tolerances on the parameters of .MODEL statements through the built program ("R=1 LOT=1%", as the
// component tolerance dialog writes them): the Monte Carlo cases vary the R of a resistor model,
// one LOT deviation per case shared by every part of the model and a DEV deviation of each part.
//  - a divider of R1 and R2 of the model RM from a 1 V source over 2000 cases: with LOT/UNIFORM=1%
//    the two move together (V(OUT) = 0.5 V in every case) while the source current
//    I = 1 V / (2 k m) moves with the multiplier m, uniform over 1 +- 1 %: its standard deviation
//    to first order 0.5 mA x 0.01 / sqrt(3), within 3 %; with DEV/UNIFORM=1% each part moves alone:
//    sigma(V(OUT)) = sqrt(2) x (10 / sqrt(3)) / 4000, as for the parts' own DEV tolerances;
//  - a single run takes the nominal values of a model with tolerances;
//  - bad input: a tolerance "10%%" in the statement, a tolerance on a parameter given by an
//    expression, and a tolerance on a model parameter the cases do not vary yet (a diode's IS):
//    each stops the run with its message and exit code 2.
#include "measure_sections.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace model_tolerance_batch_test {

using measuresections::MeasureSections;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

class ModelToleranceBatch : public ::testing::Test {
protected:
    int Run(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The measure of every case file circuit.TNO1 .. TNO<cases>.
    std::vector<double> CaseMeasures(int cases, const std::string& name) const
    {
        std::vector<double> values;
        for (int index = 1; index <= cases; ++index) {
            const auto sections = MeasureSections(Text("circuit.TNO" + std::to_string(index)));
            if (sections.size() != 1 || sections.front().find(name) == sections.front().end()) {
                ADD_FAILURE() << "case " << index;
                return values;
            }
            values.push_back(std::stod(sections.front().find(name)->second));
        }
        return values;
    }
    static double Deviation(const std::vector<double>& values, double* mean)
    {
        *mean = 0.0;
        for (const double value : values)
            *mean += value;
        *mean /= static_cast<double>(values.size());
        double sum = 0.0;
        for (const double value : values)
            sum += (value - *mean) * (value - *mean);
        return std::sqrt(sum / static_cast<double>(values.size() - 1));
    }

    TempDir dir;
};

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
    const std::vector<double> outputs = CaseMeasures(kCases, "VOUT");
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
    for (const double value : outputs)
        ASSERT_NEAR(value, 0.5, 1e-12);
    const std::vector<double> currents = CaseMeasures(kCases, "IV");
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
    const std::vector<double> outputs = CaseMeasures(kCases, "VOUT");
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
        {Divider("R=1", "D1 0 OUT DM\n.MODEL DM D (IS=1e-14 LOT=10%)\n.MC 5 TRAN V(OUT) YMAX"),
         "the tolerance of the model parameter DM(IS) cannot be run yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.circuit), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace model_tolerance_batch_test
