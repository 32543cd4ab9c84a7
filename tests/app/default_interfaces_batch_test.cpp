// Digital parts on analog nodes with nothing but the default library: the I/O model's default
// interface subcircuits (AtoDDefault, DtoADefault) and supply (DIGIFPWR), and the I/O model IO_STD,
// come from the shipped NOM.LIB, so a circuit needs no library of its own:
//  - a DC sweep through an inverter into 1k, with `.MODEL IO_STD UIO`, with DRVH and DRVL given,
//    with no IO_STD model in the circuit at all, and at I/O levels 1 and 4: the A/D reads 0 below
//    0.8 V, X from 0.8 V, 1 from 2 V, and the D/A is DRVL (0), DRVH (1) or 1k to each side (X)
//    against the 5 V supply, 100 MEG on the other side, so V(Y) takes the Thevenin divider of each
//    state;
//  - INLD and OUTLD load the interfaces: the input charges as 10k · INLD, and after the output has
//    gone to X it settles with the time constant (1k || 1k || 1k) · OUTLD.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class DefaultInterfacesBatch : public testdoubles::AcRunFixture {};

// The D/A interface's source into a load: a source of 5 V · rLow / (rLow + rHigh) behind rLow || rHigh.
double Loaded(double rLow, double rHigh, double load)
{
    const double thevenin = 5.0 * rLow / (rLow + rHigh);
    const double r = rLow * rHigh / (rLow + rHigh);
    return thevenin * load / (load + r);
}

TEST_F(DefaultInterfacesBatch, AnInverterOnAnalogNodesRunsOnTheShippedInterfaces)
{
    // Every I/O level names the same default interfaces: the level of the option and of the part.
    const struct {
        const char* model;   // the circuit's I/O model line and options, if any
        const char* level;   // the part's IO_LEVEL, if any
        double drvh, drvl;
    } cases[] = {
        {".MODEL IO_STD UIO\n", "", 50.0, 50.0},
        {".MODEL IO_STD UIO (DRVH=100 DRVL=20)\n", "", 100.0, 20.0},
        {"", "", 50.0, 50.0},
        {".MODEL IO_STD UIO\n.OPTIONS DIGIOLVL=1\n", "", 50.0, 50.0},
        {".MODEL IO_STD UIO\n", " IO_LEVEL=4", 50.0, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + c.level);
        const std::string text = std::string("inverter\nV1 IN 0 0\nU1 INV $G_DPWR $G_DGND IN Y D0 IO_STD") + c.level +
                                 "\nR2 Y 0 1K\n.MODEL D0 UGATE\n" + c.model + ".DC V1 0 3 0.25\n.PRINT DC V(Y)\n.END\n";
        ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 0\n"), std::string::npos) << Report();
        const valuetable::ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 13u) << Text("circuit.DNO");
        for (const std::vector<double>& row : table.rows) {
            SCOPED_TRACE(row[0]);
            const double vin = row[0];
            // The inverter's output: 1 for an input 0, X for X, 0 for 1.
            const double expected = vin < 0.8   ? Loaded(100e6, c.drvh, 1e3)
                                    : vin < 2.0 ? Loaded(1e3, 1e3, 1e3)
                                                : Loaded(c.drvl, 100e6, 1e3);
            EXPECT_NEAR(row[1], expected, 1e-6 * 5.0);
        }
    }
}

TEST_F(DefaultInterfacesBatch, TheLoadsOfTheIoModelAreTheInterfacesCapacitances)
{
    const std::string text = "loads\nV1 S 0 PWL(0 0 1N 3)\nR1 S IN 10K\nU1 INV $G_DPWR $G_DGND IN Y D0 IO_STD\n"
                             "R2 Y 0 1K\n.MODEL D0 UGATE\n.MODEL IO_STD UIO (INLD=1N OUTLD=1N)\n"
                             ".TRAN 10N 8U 0 10N\n.PRINT TRAN V(IN) V(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> t = table.Values("T"), vin = table.Values("V(IN)"), vy = table.Values("V(Y)");
    ASSERT_EQ(t.size(), 801u) << Text("circuit.TNO");
    // V(IN) = 3 V · (1 - exp(-(t - 0.5 ns) / 10 us)) after the 1 ns ramp of the source.
    for (size_t i = 10; i < t.size(); i += 10)
        EXPECT_NEAR(vin[i], 3.0 * (1.0 - std::exp(-(t[i] - 0.5e-9) / 10e-6)), 2e-3) << t[i];
    // The input reaches 0.8 V at 10 us · ln(3 / 2.2) = 3.10 us; from one step and the switching time
    // later V(Y) falls towards the X level: V - V(X) shrinks by exp(-300 ns / tau) over 300 ns.
    const double crossing = 10e-6 * std::log(3.0 / 2.2);
    const double tau = (1e3 / 3.0) * 1e-9;
    const double settled = Loaded(1e3, 1e3, 1e3);
    const auto at = [&](double time) { return static_cast<size_t>(std::lround(time / 10e-9)); };
    EXPECT_NEAR(vy[at(crossing - 50e-9)], Loaded(100e6, 50.0, 1e3), 1e-4);
    const double first = vy[at(crossing + 100e-9)] - settled;
    const double later = vy[at(crossing + 400e-9)] - settled;
    ASSERT_GT(first, 0.1) << Text("circuit.TNO");
    EXPECT_NEAR(later / first, std::exp(-300e-9 / tau), 0.01 * std::exp(-300e-9 / tau));
    EXPECT_NEAR(vy.back(), settled, 1e-4);
}

} // namespace
