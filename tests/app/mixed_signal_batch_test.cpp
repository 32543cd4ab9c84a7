// Mixed analog and digital circuits run by the built program: the netlist puts a D/A interface
// (subcircuit DTOA with an N line) where a digital output drives an analog node and an A/D
// interface (ATOD, an O line) where an analog node feeds a digital input.
//  - a digital clock through the D/A interface into an RC: the interface is a 10 ohm source of
//    5 V or 0 V (RHI and RLO of the state), so V(OUT) follows the closed form of an RC of
//    (1K + 10) · 10p charged towards the state's Thevenin voltage, within 0.5 % of the 5 V swing;
//  - a sine through the A/D interface into a two-stage counter of D flip-flops, against the same
//    counter clocked by a STIM at the closed-form times where the sine crosses the 1.5 V threshold:
//    every output change within one maximum step (0.1 ns) plus one print step (0.1 ns);
//  - a DC sweep through an A/D interface, an inverter and a D/A interface into 1K: the inverter's
//    state settles at every operating point, and V(Y) is the divider of the state's source.
#include "digital_columns.h"
#include "logic_interfaces.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using digitalcolumns::Letter;

class MixedSignalBatch : public testdoubles::AcRunFixture {};

const std::string kInterfaces = std::string(logicinterfaces::kInterfaces) +
    ".MODEL D0 UGATE\n.MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS)\n";

// The times of the changes of a printed digital column, with the letter taken.
std::vector<std::pair<double, char>> ChangePairs(const valuetable::ValueTable& table, const std::string& column)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> values = table.Texts(column);
    std::vector<std::pair<double, char>> changes;
    for (size_t i = 0; i < values.size(); ++i) {
        const char letter = Letter(values[i]);
        if (changes.empty() || changes.back().second != letter)
            changes.emplace_back(times[i], letter);
    }
    return changes;
}

TEST_F(MixedSignalBatch, DigitalClockThroughTheDtoAInterfaceChargesAnRc)
{
    const std::string text = std::string("clock into RC\n") +
                             "U1 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +50NS 1 +50NS 0 ENDREPEAT\n"
                             "U2 BUF $G_DPWR $G_DGND CLK D D0 IO_STD\nR1 D OUT 1K\nC1 OUT 0 10P\n" +
                             kInterfaces + ".TRAN 1NS 300NS 0 0.2NS\n.PRINT TRAN V(OUT) D(CLK)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 301u);
    // The interface's Thevenin source in each state: 5 V · RLO / (RLO + RHI) through RLO || RHI.
    const double rOn = 10.0, rOff = 100e6;
    const double vHigh = 5.0 * rOff / (rOff + rOn), vLow = 5.0 * rOn / (rOn + rOff);
    const double tau = (1e3 + rOn * rOff / (rOn + rOff)) * 10e-12;
    const std::vector<double> times = table.Values("T");
    const std::vector<double> out = table.Values("V(OUT)");
    const std::vector<std::string> clock = table.Texts("D(CLK)");
    double v0 = vLow, t0 = 0.0, target = vLow;
    double worst = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        const long phase = static_cast<long>(std::floor(t / 50e-9 + 1e-6));
        const double phaseTarget = phase % 2 == 1 ? vHigh : vLow;
        const bool atEdge = std::abs(t - static_cast<double>(phase) * 50e-9) < 1e-12;
        if (phaseTarget != target) {   // a clock edge at a multiple of 50 ns
            const double edge = std::round(t / 50e-9) * 50e-9;
            v0 = target + (v0 - target) * std::exp(-(edge - t0) / tau);
            t0 = edge;
            target = phaseTarget;
        }
        const double expected = target + (v0 - target) * std::exp(-(t - t0) / tau);
        worst = std::max(worst, std::abs(out[i] - expected));
        if (!atEdge) {   // at the instant of an edge either state may be printed
            EXPECT_EQ(Letter(clock[i]), target == vHigh ? '1' : '0') << t;
        }
    }
    EXPECT_LT(worst, 0.005 * 5.0);
}

TEST_F(MixedSignalBatch, SineThroughTheAtoDInterfaceClocksACounterAsAnIdealClockDoes)
{
    const std::string counter = "U1 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI IN Q0B Q0 Q0B D_FF IO_STD\n"
                                "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI Q0B Q1B Q1 Q1B D_FF IO_STD\n";
    const std::string analysis = ".TRAN 0.1NS 400NS 0 0.1NS\n.PRINT TRAN D(Q0) D(Q1)\n.END\n";
    ASSERT_EQ(RunWith("sine\nV1 IN 0 SIN(0 2 10MEG)\nR1 IN 0 1K\n" + counter + kInterfaces + analysis, "/T"), kExitOk)
        << Report();
    const valuetable::ValueTable mixed = TableOf("TNO");
    // 2 sin(2π 10MHz t) crosses 1.5 V rising at asin(0.75) / (2π 10 MHz) = 13.497 ns, then every
    // 100 ns; it falls below at 50 ns - 13.497 ns (+ 100 ns k).
    const double rise = std::asin(0.75) / (2.0 * M_PI * 10e6);
    std::string program = "0NS 0";
    for (int k = 0; k < 4; ++k) {
        char item[80];
        std::snprintf(item, sizeof item, " %.4fNS 1 %.4fNS 0", (rise + k * 100e-9) * 1e9, (50e-9 - rise + k * 100e-9) * 1e9);
        program += item;
    }
    ASSERT_EQ(RunWith("ideal\nU0 STIM(1,1) $G_DPWR $G_DGND IN IO_STD " + program + "\n" + counter + kInterfaces + analysis,
                      "/T"),
              kExitOk)
        << Report();
    const valuetable::ValueTable ideal = TableOf("TNO");
    for (const char* column : {"D(Q0)", "D(Q1)"}) {
        SCOPED_TRACE(column);
        const auto a = ChangePairs(mixed, column);
        const auto b = ChangePairs(ideal, column);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GE(a.size(), 3u);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].second, b[i].second);
            EXPECT_NEAR(a[i].first, b[i].first, 0.2e-9) << i;
        }
    }
    // Q0 first rises one clock-to-Q delay after the first crossing.
    const auto q0 = ChangePairs(ideal, "D(Q0)");
    EXPECT_NEAR(q0[1].first, rise + 1e-9, 0.1e-9);
}

TEST_F(MixedSignalBatch, DcSweepSettlesTheDigitalSideAtEveryPoint)
{
    const std::string text = std::string("dc\nV1 IN 0 0\nR1 IN 0 1K\nU1 INV $G_DPWR $G_DGND IN Y D0 IO_STD\nR2 Y 0 1K\n") +
                             kInterfaces + ".DC V1 0 3 0.5\n.PRINT DC V(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 7u);
    // "1": 5 V · 100M / (100M + 10) through 10 ohm into 1K; "0": 5 V · 10 / (100M + 10) the same way.
    const double high = 5.0 * 100e6 / (100e6 + 10.0) * 1e3 / (1e3 + 10.0);
    const double low = 5.0 * 10.0 / (100e6 + 10.0) * 1e3 / (1e3 + 10.0);
    for (const std::vector<double>& row : table.rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_NEAR(row[1], row[0] < 1.5 ? high : low, 1e-6 * 5.0);
    }
}

} // namespace
