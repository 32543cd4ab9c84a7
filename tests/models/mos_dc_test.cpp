// MOSFET levels 1, 2 and 3 against ngspice over bias grids: one transistor per grid point (gate, drain
// and bulk each driven by a source), N- and P-channel, with and without substrate bias, in normal
// and reversed mode (negative drain voltage), at 27 and 100 degrees. The netlists and the reference
// drain currents are written by tests/models/data/mos_dc_grid.py (ngspice -b, operating point).
#include "engine/matrix_setup.h"
#include "mos_circuit.h"

#include <cstdio>
#include <sstream>

namespace {

using mostest::MosCircuit;
using mostest::ReadFixture;

struct GridCase {
    const char* name;       // fixture base name
    double celsius;
    double relative;        // allowed relative difference of the drain current
};

class MosBiasGrid : public MosCircuit, public ::testing::WithParamInterface<GridCase> {};

TEST_P(MosBiasGrid, DrainCurrentsAgreeWithTheReferenceSimulator)
{
    const GridCase& c = GetParam();
    SetText(ReadFixture(std::string(c.name) + ".cir"));
    ASSERT_EQ(GenerateAndSolve(c.celsius), kStatusOk) << Messages();
    const auto devices = Mosfets();
    std::istringstream reference(ReadFixture(std::string(c.name) + ".ref"));
    std::string source;
    double expected = 0;
    int compared = 0;
    while (reference >> source >> expected) {
        const std::string part = "M" + source.substr(2);
        const auto found = devices.find(part);
        ASSERT_NE(found, devices.end()) << part;
        CMosfetDevice& device = *found->second;
        const double id = device.TerminalCurrent("ID")->present.re;
        SCOPED_TRACE(part);
        // ngspice prints seven digits; the smallest currents are the GMIN leakage of cut-off devices.
        EXPECT_NEAR(id, expected, c.relative * std::fabs(expected) + 2e-12);
        // The four terminal currents obey Kirchhoff's current law.
        double sum = 0;
        for (const char* name : {"IG", "ID", "IS", "IB"})
            sum += device.TerminalCurrent(name)->present.re;
        EXPECT_NEAR(sum, 0.0, 1e-12);
        ++compared;
    }
    EXPECT_EQ(compared, 120);
}

INSTANTIATE_TEST_SUITE_P(Levels, MosBiasGrid,
                         ::testing::Values(GridCase{"mos_dc_l1_27", 27, 1e-3}, GridCase{"mos_dc_l1_100", 100, 1e-3},
                                           GridCase{"mos_dc_l2_27", 27, 5e-3}, GridCase{"mos_dc_l2_100", 100, 5e-3},
                                           GridCase{"mos_dc_l3_27", 27, 5e-3}, GridCase{"mos_dc_l3_100", 100, 5e-3}),
                         [](const auto& info) { return std::string(info.param.name).substr(7); });

} // namespace

namespace {

// One level 1 transistor in saturation with hand values: β = KP·W/L = 250 µA/V², vgs − VTO = 1.2 V,
// Id = β/2·1.2² = 180 µA, gm = β·1.2 = 300 µA/V.
constexpr const char* kSaturatedNmos =
    "saturated nmos\nVG G 0 DC 2\nVD D 0 DC %s\nM1 D G 0 0 NCH L=2U W=10U\n"
    ".MODEL NCH NMOS (LEVEL=1 VTO=0.8 KP=50U TOX=20N)\n.OP\n.END\n";

std::string SaturatedNmos(const char* drainVolts)
{
    char text[512];
    std::snprintf(text, sizeof text, kSaturatedNmos, drainVolts);
    return text;
}

TEST_F(MosCircuit, ExpressionSeamsNameTerminalsValuesAndCharges)
{
    SetText(SaturatedNmos("3"));
    ASSERT_EQ(GenerateAndSolve(27), kStatusOk) << Messages();
    CMosfetDevice& m1 = *Mosfets().at("M1");
    const int gate = run->nodes.entries[static_cast<size_t>(run->nodes.FindName("G"))].number;
    const int drain = run->nodes.entries[static_cast<size_t>(run->nodes.FindName("D"))].number;
    EXPECT_EQ(m1.TerminalNode('G'), gate);
    EXPECT_EQ(m1.TerminalNode('d'), drain);
    EXPECT_EQ(m1.TerminalNode('S'), 0);
    EXPECT_EQ(m1.TerminalNode('X'), -1);
    EXPECT_NEAR(m1.TerminalCurrent("ID")->present.re, 180e-6, 1e-9);
    EXPECT_NEAR(m1.TerminalCurrent("IS")->present.re, -180e-6, 1e-9);
    EXPECT_EQ(m1.TerminalCurrent("IC"), nullptr);
    EXPECT_NEAR(*m1.OutputValue("GM"), 300e-6, 1e-10);
    EXPECT_NEAR(*m1.OutputValue("VDSAT"), 1.2, 1e-9);
    EXPECT_EQ(*m1.OutputValue("MODE"), 1.0);
    EXPECT_EQ(m1.OutputValue("BETA"), nullptr);
    ASSERT_NE(m1.OwnPowers(), nullptr);   // its own power record, filled by a load at the solution
    ASSERT_EQ(Devices(*run), kStatusOk);
    EXPECT_NEAR(m1.power->dissipated, 3 * 180e-6, 1e-9);
    EXPECT_EQ(m1.ChargeStateIndex("QGS"), m1.stateIndex);
    EXPECT_EQ(m1.ChargeStateIndex("QSG"), m1.stateIndex);
    EXPECT_EQ(m1.ChargeStateIndex("QBS"), m1.stateIndex + 4 * kStateLevels);
    EXPECT_EQ(m1.ChargeStateIndex("QXY"), -1);
}

// A negative drain voltage exchanges drain and source: the same device conducts backwards with
// the source as its drain (bulk tied to the drain; vgs' = 2 + 3 V, linear region, β·((5 − 0.8)·3 − 3²/2) = 2.025 mA).
TEST_F(MosCircuit, ReversedDrainVoltageExchangesDrainAndSource)
{
    SetText("reversed nmos\nVG G 0 DC 2\nVD D 0 DC -3\nM1 D G 0 D NCH L=2U W=10U\n"
            ".MODEL NCH NMOS (LEVEL=1 VTO=0.8 KP=50U TOX=20N)\n.OP\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27), kStatusOk) << Messages();
    CMosfetDevice& m1 = *Mosfets().at("M1");
    EXPECT_EQ(*m1.OutputValue("MODE"), -1.0);
    EXPECT_NEAR(m1.TerminalCurrent("ID")->present.re, -250e-6 * (4.2 * 3 - 4.5), 1e-8);
}

TEST_F(MosCircuit, UnknownDeviceItemIsReported)
{
    SetText("bad item\nVG G 0 DC 2\nM1 G G 0 0 NCH L=2U FOO=3\n.MODEL NCH NMOS (LEVEL=1)\n.OP\n.END\n");
    EXPECT_NE(GenerateAndSolve(27), kStatusOk);
    EXPECT_NE(Messages().find("FOO=3"), std::string::npos) << Messages();
}

} // namespace
