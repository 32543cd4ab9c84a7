// MOSFET levels 1, 2 and 3 against ngspice over bias grids: one transistor per grid point (gate, drain
// and bulk each driven by a source), N- and P-channel, with and without substrate bias, in normal
// and reversed mode (negative drain voltage), at 27 and 100 degrees. The netlists and the reference
// drain currents are written by tests/models/data/mos_dc_grid.py (ngspice -b, operating point).
#include "mos_circuit.h"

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
