// How a transient starts, run by the program in batch (data/initial): the IC= values of capacitors
// and inductors, .IC V() and .IC I() with and without UIC, and an operating point asked of a
// state-variables file (.LOADOP) that does not exist (state_variables_batch_test.cpp runs the
// file's own roads).
//
// The references are ngspice-39's numbers (each .ref file holds its netlist and command). ngspice
// uses IC= only with UIC and has no .IC I(); here an IC= is an .IC record that holds the operating
// point, and a held inductor is a short while the operating point is solved and then carries its
// own current into the transient. So the tank whose inductor is held at 1 mA (no UIC) starts as
// ngspice's tank started with UIC from 1 mA and 0 V. Positive inductor current flows from the
// first node through the inductor to the second on every road, as ngspice counts it.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseWaveformValues;
using valuetable::ValueTable;

// The rows of a reference: time, the first printed value, I(L1).
std::vector<std::array<double, 3>> InitialReference(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/initial/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::vector<std::array<double, 3>> rows;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream row(line);
        int index = 0;
        std::array<double, 3> values{};
        row >> index >> values[0] >> values[1] >> values[2];
        rows.push_back(values);
    }
    return rows;
}

double Swing(const std::vector<std::array<double, 3>>& rows, size_t column)
{
    double low = rows.front()[column];
    double high = low;
    for (const auto& row : rows) {
        low = std::min(low, row[column]);
        high = std::max(high, row[column]);
    }
    return high - low;
}

class InitialStateBatch : public ::testing::Test {
protected:
    // Runs the text as name.cir (a transient, /T, unless told) and returns the program's exit code.
    int Run(const std::string& name, const std::string& text, const std::string& analysis = "/T")
    {
        circuit = name;
        WriteBytes(dir / (name + ".cir"), text);
        WriteBytes(dir / (name + ".bat"), name + ".cir " + analysis + "\n");
        return testdoubles::RunBatchFile(dir, name + ".bat");
    }
    std::string Report() const
    {
        return testdoubles::ReadText(dir, circuit + ".DOC") + testdoubles::ReadText(dir, "stderr.txt");
    }
    std::string Output(const char* extension = ".TNO") const { return testdoubles::ReadText(dir, circuit + extension); }

    // Every reference row against the printed row of the same time, within a fraction of the
    // reference's swing of each column.
    void ExpectFollows(const ValueTable& ours, const std::string& reference, double fraction)
    {
        const std::vector<std::array<double, 3>> rows = InitialReference(reference);
        ASSERT_FALSE(rows.empty());
        ASSERT_EQ(ours.headers.size(), 3u) << Output();
        for (const size_t column : {1u, 2u}) {
            const double swing = Swing(rows, column);
            ASSERT_GT(swing, 0.0);
            size_t at = 0;
            for (const auto& row : rows) {
                while (at < ours.rows.size() && ours.rows[at][0] < row[0] - 1e-12)
                    ++at;
                ASSERT_LT(at, ours.rows.size()) << "no printed row at " << row[0] << "\n" << Output();
                ASSERT_NEAR(ours.rows[at][0], row[0], 1e-12);
                EXPECT_NEAR(ours.rows[at][column], row[column], fraction * swing)
                    << ours.headers[column] << " at " << row[0];
            }
        }
    }

    TempDir dir;
    std::string circuit;
};

// A parallel tank on node A: ω0 = 1/√(LC) = 31.6 krad/s, a period of 199 µs, damped by 1/(2RC) = 500/s.
constexpr const char* kTank = "Tank\n"
                              "R1 A 0 1K\n"
                              ".PRINT TRAN V(A) I(L1)\n";
// A series RLC from a source at 0 V: ω0 = 10 krad/s, damped by R/(2L) = 5000/s.
constexpr const char* kSeries = "Series\n"
                                "V1 IN 0 DC 0\n"
                                "R1 IN A 100\n"
                                "L1 A B 10M\n"
                                ".PRINT TRAN V(B) I(L1)\n";
constexpr const char* kTankRun = ".TRAN 2U 200U 0 0.1U";
constexpr const char* kSeriesRun = ".TRAN 5U 1M 0 0.5U";

TEST_F(InitialStateBatch, InitialValuesStartTheTransientAsTheReferenceDoes)
{
    const struct {
        const char* name;
        std::string elements;
        const char* reference;
        double first;      // the first printed value at T=0, by hand (within 1 µV)
        double current;    // I(L1) at T=0 (within 10 nA)
    } cases[] = {
        // IC= on both, UIC: the devices start at their own values.
        {"tank_uic", std::string(kTank) + "L1 A 0 1M IC=1M\nC1 A 0 1U IC=0.5\n" + kTankRun + " UIC\n", "tank_uic.ref",
         0.5, 1e-3},
        // The inductor held at 1 mA: by .IC I(L1) or its IC=, with or without UIC.
        {"tank_ic_current", std::string(kTank) + "L1 A 0 1M\nC1 A 0 1U\n.IC I(L1)=1M\n" + kTankRun + "\n",
         "tank_il.ref", 0.0, 1e-3},
        {"tank_ic_current_uic", std::string(kTank) + "L1 A 0 1M\nC1 A 0 1U\n.IC I(L1)=1M\n" + kTankRun + " UIC\n",
         "tank_il.ref", 0.0, 1e-3},
        {"tank_inductor_ic", std::string(kTank) + "L1 A 0 1M IC=1M\nC1 A 0 1U\n" + kTankRun + "\n", "tank_il.ref",
         0.0, 1e-3},
        // The element's own IC= wins over an .IC of the same inductor, on both roads.
        {"tank_ic_given_twice", std::string(kTank) + "L1 A 0 1M IC=1M\nC1 A 0 1U\n.IC I(L1)=5M\n" + kTankRun + "\n",
         "tank_il.ref", 0.0, 1e-3},
        {"tank_ic_given_twice_uic",
         std::string(kTank) + "L1 A 0 1M IC=1M\nC1 A 0 1U\n.IC I(L1)=5M\n" + kTankRun + " UIC\n", "tank_il.ref", 0.0,
         1e-3},
        // The capacitor node held at 0.5 V by its IC= or by .IC V(B): 5 mA flow back from B to A.
        {"series_cap_ic", std::string(kSeries) + "C1 B 0 1U IC=0.5\n" + kSeriesRun + "\n", "series_ic.ref", 0.5,
         -5e-3},
        {"series_node_ic", std::string(kSeries) + "C1 B 0 1U\n.IC V(B)=0.5\n" + kSeriesRun + "\n", "series_ic.ref",
         0.5, -5e-3},
        // With UIC no operating point is solved: B starts at 0.5 V, the inductor at 0 A.
        {"series_cap_ic_uic", std::string(kSeries) + "C1 B 0 1U IC=0.5\n" + kSeriesRun + " UIC\n",
         "series_ic_uic.ref", 0.5, 0.0},
        {"series_node_ic_uic", std::string(kSeries) + "C1 B 0 1U\n.IC V(B)=0.5\n" + kSeriesRun + " UIC\n",
         "series_ic_uic.ref", 0.5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(c.name, c.elements + ".END\n"), 0) << Report();
        const ValueTable ours = ParseWaveformValues(Output());
        ASSERT_FALSE(ours.rows.empty()) << Output();
        EXPECT_EQ(ours.rows[0][0], 0.0);
        EXPECT_NEAR(ours.rows[0][1], c.first, 1e-6);
        EXPECT_NEAR(ours.rows[0][2], c.current, 1e-8);
        ExpectFollows(ours, c.reference, 0.005);
    }
}

// A held inductor carries its own current into the transient, whatever its DC current: in series
// with the supply's DC path (it carried its DC current and the held value on top, 11 mA for
// 1 mA, and V(2) rose above the 10 V supply) and in series with a capacitor, where no DC current
// flows. The T = 0 row is the operating point, where the inductor is a short (V(2) = 10 V).
//  - RL: the current rises from 1 mA to 10 mA with L/R = 1 us: V(2) = 10 - 9 exp(-t/1us);
//  - RLC from a 0 V source (R 100, L 10m, C 1u): i = I0 exp(-at) (cos wt - a/w sin wt) with
//    a = R/2L = 5000/s and w = sqrt(1/LC - a^2) = 8660.25 rad/s, by hand;
// within the trapezoidal rule's error at their maximum steps.
TEST_F(InitialStateBatch, AHeldInductorCarriesItsCurrentIntoTheTransient)
{
    for (const char* hold : {"L1 1 2 1M IC=1M\n", "L1 1 2 1M\n.IC I(L1)=1M\n"}) {
        SCOPED_TRACE(hold);
        const std::string text = std::string("RL step\nV1 1 0 10\n") + hold +
                                 "R1 2 0 1K\n.TRAN 0.1U 2U 0 0.02U\n.PRINT TRAN V(2) I(L1)\n.END\n";
        ASSERT_EQ(Run("series_rl_ic", text), 0) << Report();
        const ValueTable ours = ParseWaveformValues(Output());
        ASSERT_GT(ours.rows.size(), 2u) << Output();
        EXPECT_NEAR(ours.rows[0][1], 10.0, 1e-6);
        EXPECT_NEAR(ours.rows[0][2], 1e-3, 1e-12);
        for (size_t i = 1; i < ours.rows.size(); ++i) {
            const std::vector<double>& row = ours.rows[i];
            EXPECT_NEAR(row[1], 10.0 - 9.0 * std::exp(-row[0] / 1e-6), 2e-3) << "at " << row[0];
            EXPECT_LE(row[1], 10.0 + 1e-9) << "at " << row[0];
        }
    }
    const std::string rlc = "Series RLC\nV1 IN 0 DC 0\nR1 IN A 100\nL1 A B 10M IC=1M\nC1 B 0 1U\n"
                            ".TRAN 5U 1M 0 0.5U\n.PRINT TRAN V(B) I(L1)\n.END\n";
    ASSERT_EQ(Run("series_rlc_ic", rlc), 0) << Report();
    const ValueTable ours = ParseWaveformValues(Output());
    ASSERT_GT(ours.rows.size(), 100u) << Output();
    EXPECT_NEAR(ours.rows[0][1], 0.0, 1e-9);
    EXPECT_NEAR(ours.rows[0][2], 1e-3, 1e-12);
    const double a = 5000.0, w = std::sqrt(1e8 - a * a);
    for (const auto& row : ours.rows) {
        const double t = row[0];
        const double current = 1e-3 * std::exp(-a * t) * (std::cos(w * t) - a / w * std::sin(w * t));
        EXPECT_NEAR(row[2], current, 1e-5) << "at " << t;
    }
}

// The points of a DC sweep are its own solutions: IC= values and .IC items, which hold a transient's
// bias point, leave them alone (a held capacitor pinned every point at its 3 V). V1 into R1 and
// R2 || (L1 + R3): V(2) = V1 / 3 and I(L1) = V(2) / 1K by hand.
TEST_F(InitialStateBatch, ADcSweepIsNotHeldByInitialConditions)
{
    const std::string text = "Divider\nV1 1 0 0\nR1 1 2 1K\nR2 2 0 1K\nC1 2 0 1N IC=3\nL1 2 3 1M IC=1M\n"
                             "R3 3 0 1K\n.IC V(3)=2\n.DC V1 0 10 5\n.PRINT DC V(2) I(L1)\n.END\n";
    ASSERT_EQ(Run("dc_sweep_ic", text, "/D"), 0) << Report();
    const ValueTable ours = ParseWaveformValues(Output(".DNO"));
    ASSERT_EQ(ours.rows.size(), 3u) << Output(".DNO");
    // Within the printed seven digits.
    for (const auto& row : ours.rows) {
        EXPECT_NEAR(row[1], row[0] / 3.0, 1e-6) << "at V1 = " << row[0];
        EXPECT_NEAR(row[2], row[0] / 3.0 / 1e3, 1e-9) << "at V1 = " << row[0];
    }
}

// .LOADOP starts the operating point from the circuit's state-variables file: without one the run
// stops and names the file, rather than solving a point of its own.
TEST_F(InitialStateBatch, LoadOpWithoutAFileStopsTheRunNamingTheFile)
{
    EXPECT_EQ(Run("loadop", std::string(kTank) + "L1 A 0 1M\nC1 A 0 1U\n.LOADOP\n" + kTankRun + "\n.END\n"), 2);
    const std::string report = Report();
    EXPECT_NE(report.find("No such file or directory"), std::string::npos) << report;
    EXPECT_NE(report.find("loadop.TOP"), std::string::npos) << report;
    EXPECT_EQ(ParseWaveformValues(Output()).rows.size(), 0u) << Output();
}

} // namespace
