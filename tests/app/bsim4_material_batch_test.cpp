// BSIM4 cards of the material form (MTRLMOD=1) through the built program against ngspice-39's BSIM4.
// A card that does not give the fringing capacitance CF takes the oxide formula
// 2·EPSROX·ε0/π·ln(1 + 4e-7/TOXE) whatever its MTRLMOD. ngspice-39 takes CF = 0 instead on a
// MTRLMOD=1 card of VERSION=4.8 (and the formula on one of VERSION=4.6.1), so the references of
// data/bsim4 state the formula's CF on ngspice's copies of such cards (data/bsim4/make_refs.py,
// fringe_stated).
//  - mtrl_cv: the capacitances at 1 MHz (imaginary gate and drain currents, gate driven) of the
//    folder's own cards (data/bsim4/mtrl.lib: EOT beside TOXE and EPSROX, EPSRSUB, EPSRGATE with
//    NGATE, PHIG with EASUB and NSUB, NI0SUB, BG0SUB, TOXP from EOT), NMOS CAPMOD 2 and PMOS
//    CAPMOD 1 from accumulation to saturation, within 1e-4 relative; and CF's part of them by hand.
//  - mtrl_stage: NMOS and PMOS common-source stages to 100 GHz, within 0.005 dB and 0.01 degree.
//  - mtrl_noise: the output and input noise of the NMOS stage to 100 GHz, within 1e-4 relative.
//  - mtrl_dc: drain, gate and body currents, which CF does not enter, within 1e-6 relative.
// The public benchmark cards of the material form (no CF) are checked in tests/app/bsim4_batch_test.cpp
// (Bsim4PublicCards), over the shared test data folder.
#include "program_batch.h"
#include "reference_data.h"
#include "../common/value_table.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class Bsim4MaterialBatch : public ProgramBatchTest {
protected:
    Bsim4MaterialBatch() : ProgramBatchTest("bsim4") {}

    // Runs a fixture of data/bsim4 beside the material cards; the tables of its numeric output.
    std::vector<ValueTable> Run(const std::string& name, const std::string& analysis, const std::string& extension)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim4/mtrl.lib", dir / "mtrl.lib",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(RunFixture(name + ".cir", analysis), 0) << Report() << Text("stderr.txt");
        return ParseTables(Text(name + "." + extension));
    }
};

// Every row of the tables (one after another) against the reference's rows: the first column
// within 1e-6 relative, every other value within relative (and floor).
void ExpectRowsFollow(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference,
                      double relative, double floor)
{
    std::vector<std::vector<double>> rows;
    for (const ValueTable& table : tables)
        rows.insert(rows.end(), table.rows.begin(), table.rows.end());
    ASSERT_FALSE(tables.empty());
    ASSERT_EQ(rows.size(), reference.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), reference[i].size()) << "row " << i;
        EXPECT_NEAR(rows[i][0], reference[i][0], 1e-6 * std::fabs(reference[i][0]) + 1e-12) << "row " << i;
        for (size_t c = 1; c < rows[i].size(); ++c)
            EXPECT_NEAR(rows[i][c], reference[i][c], relative * std::fabs(reference[i][c]) + floor)
                << tables[0].headers[c] << " row " << i;
    }
}

// The gains (dB) and phases of a table whose columns are F, the gains, then the phases in degrees,
// against reference rows of F, the gains and the phases in radians.
void ExpectGainAndPhaseFollow(const ValueTable& ours, const std::vector<std::vector<double>>& reference,
                              double decibels, double degrees)
{
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        const std::vector<double>& row = ours.rows[i];
        ASSERT_EQ(row.size(), reference[i].size());
        ASSERT_NEAR(row[0], reference[i][0], 1e-6 * reference[i][0]);
        const size_t gains = (row.size() - 1) / 2;
        for (size_t c = 1; c <= gains; ++c) {
            EXPECT_NEAR(row[c], reference[i][c], decibels) << ours.headers[c] << " at " << row[0];
            const double phase = std::remainder(row[c + gains] - reference[i][c + gains] * 180.0 / kPi, 360.0);
            EXPECT_NEAR(phase, 0.0, degrees) << ours.headers[c + gains] << " at " << row[0];
        }
    }
}

TEST_F(Bsim4MaterialBatch, CapacitancesFollowTheReferenceSimulator)
{
    ExpectRowsFollow(Run("mtrl_cv", "/A", "ANO"), referencedata::Reference("bsim4", "mtrl_cv.ref"), 1e-4, 0.0);
}

// CF's part of the capacitances by hand: the cards with CF=0 added lose CF·WeffCV on each overlap,
// so at 1 MHz the drain current's imaginary part moves by ω·CF·WeffCV and the gate's by twice that,
// at every bias. CF = 2·EPSROX·ε0/π·ln(1 + 4e-7/TOXE) of the card's EPSROX and TOXE (not the 3.9 and
// EOT of the material form); WeffCV = W − 2·DWC with DWC = WINT = 5 nm.
TEST_F(Bsim4MaterialBatch, FringingCapacitanceOfAMaterialCardIsTheOxideFormula)
{
    const std::vector<ValueTable> with = Run("mtrl_cv", "/A", "ANO");
    std::string cards = Text("mtrl.lib");
    for (const char* model : {"NMT NMOS LEVEL=14", "PMT PMOS LEVEL=14"}) {
        ASSERT_NE(cards.find(model), std::string::npos) << model;
        cards.insert(cards.find(model) + std::string(model).size(), " CF=0");
    }
    WriteBytes(dir / "mtrl.lib", cards);
    ASSERT_EQ(RunFixture("mtrl_cv.cir", "/A"), 0) << Report();
    const std::vector<ValueTable> without = ParseTables(Text("mtrl_cv.ANO"));
    ASSERT_EQ(with.size(), 1u);
    ASSERT_EQ(without.size(), 1u);
    ASSERT_EQ(with[0].rows.size(), 1u);
    ASSERT_EQ(without[0].rows.size(), 1u);

    const double eps0 = 8.854214871e-12, omega = 2 * kPi * 1e6, weffCV = 10e-6 - 2 * 5e-9;
    const double cfN = 2 * 7.8 * eps0 / kPi * std::log(1 + 4e-7 / 2.6e-9);   // 2.2170e-10 F/m
    const double cfP = 2 * 8.5 * eps0 / kPi * std::log(1 + 4e-7 / 3.0e-9);   // 2.3479e-10 F/m
    ASSERT_EQ(with[0].headers, without[0].headers);
    ASSERT_EQ(with[0].headers.size(), 19u);
    for (size_t device = 1; device <= 9; ++device) {
        const double overlap = omega * (device <= 5 ? cfN : cfP) * weffCV;
        const std::string gate = "IM(I(VG" + std::to_string(device) + "))";
        const std::string drain = "IM(I(VD" + std::to_string(device) + "))";
        ASSERT_EQ(with[0].Values(gate).size(), 1u) << gate;
        ASSERT_EQ(with[0].Values(drain).size(), 1u) << drain;
        EXPECT_NEAR(with[0].Values(gate)[0] - without[0].Values(gate)[0], -2 * overlap, 1e-5 * overlap) << gate;
        EXPECT_NEAR(with[0].Values(drain)[0] - without[0].Values(drain)[0], overlap, 1e-5 * overlap) << drain;
    }
}

TEST_F(Bsim4MaterialBatch, CommonSourceStagesFollowTheReferenceSimulator)
{
    const std::vector<ValueTable> tables = Run("mtrl_stage", "/A", "ANO");
    ASSERT_EQ(tables.size(), 1u);
    ExpectGainAndPhaseFollow(tables[0], referencedata::Reference("bsim4", "mtrl_stage.ref"), 0.005, 0.01);
}

TEST_F(Bsim4MaterialBatch, NoiseFollowsTheReferenceSimulator)
{
    ExpectRowsFollow(Run("mtrl_noise", "/A", "ANO"), referencedata::Reference("bsim4", "mtrl_noise.ref"), 1e-4, 0.0);
}

TEST_F(Bsim4MaterialBatch, DcCurrentsFollowTheReferenceSimulator)
{
    ExpectRowsFollow(Run("mtrl_dc", "/D", "DNO"), referencedata::Reference("bsim4", "mtrl_dc.ref"), 1e-6, 1e-15);
}

} // namespace
