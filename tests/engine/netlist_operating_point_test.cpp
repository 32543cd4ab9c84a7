// The whole road of an operating point: a SPICE text is read and generated into device instances,
// the models are checked and updated, the matrix is set up and the Newton iteration solves it. The
// reference numbers were printed by ngspice for the same netlist (tests/engine/data/op_mix.cir).
#include "../common/spice_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using spicerun::ReadFixture;
using NetlistOperatingPoint = spicerun::SpiceRun;

// R, V, I, E, F, G, H, L, C and a diode with series resistance in one circuit.
TEST_F(NetlistOperatingPoint, MixedCircuitAgreesWithTheReferenceSimulator)
{
    SetText(ReadFixture("op_mix.cir"));
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    // ngspice prints seven digits (the fixture tightens both simulators' tolerances so that the
    // numbers compare the equations, not where each iteration happened to stop).
    const struct {
        const char* node;
        double volts;
    } reference[] = {
        {"1", 10.0}, {"2", 3.304147}, {"3", 2.521890}, {"4", 3.0},      {"5", 6.608295},
        {"6", 2.4},  {"7", 0.0},      {"8", 9.912442}, {"9", 1.652074}, {"10", 2.4},
    };
    for (const auto& r : reference) {
        SCOPED_TRACE(r.node);
        EXPECT_NEAR(V(r.node), r.volts, 2e-6 * std::fabs(r.volts) + 1e-9);
    }
}

// A divider read and solved from text gives the hand value; a second generation of the same run
// gives it again.
TEST_F(NetlistOperatingPoint, DividerSolvesAgainAfterASecondGeneration)
{
    SetText("divider\nV1 IN 0 DC 9\nR1 IN OUT 1K\nR2 OUT 0 2K\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 6.0, 1e-12);
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 6.0, 1e-12);
}

// Nodes inside a subcircuit instance solve through the scoped node names.
TEST_F(NetlistOperatingPoint, SubcircuitInstancesAreSolved)
{
    SetText("sub\n.SUBCKT HALF A B\nR1 A B 1K\nR2 B 0 1K\n.ENDS\nV1 1 0 DC 8\nX1 1 2 HALF\nX2 2 3 HALF\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    // X2 loads node 2 with 2k to ground: 1k || 2k = 2/3 k against 1k.
    const double v2 = 8.0 * (2.0 / 3.0) / (1.0 + 2.0 / 3.0);
    EXPECT_NEAR(V("2"), v2, 1e-9);
    EXPECT_NEAR(V("3"), v2 / 2.0, 1e-9);
}

} // namespace
