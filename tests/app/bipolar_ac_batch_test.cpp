// The small-signal stamp of the bipolar transistor through the built program ("/A" lines):
// common-emitter stages with a base resistance that falls with the base current (IRB, RBM), with
// excess phase (PTF), with every parasitic at once (NPN and PNP), in quasi-saturation and of a
// lateral PNP.
//  - against ngspice-39 (data/bipolar_ac; each .ref names the ngspice command that printed it):
//    within 0.002 dB and 0.01 degree at every printed frequency (the printed digits agree within
//    1e-4 dB and 3e-4 degree);
//  - against the stamp's formulas worked by hand from the operating point the run reports (gm,
//    rpi, rx, ro, Cpi, Cmu): the base resistance enters as its conductance gx = 1/rx alone, and
//    the excess phase turns gm + go by -omega TD, TD = PTF/180 pi TF;
//  - the noise of the excess-phase stage, whose transfer to the output is the same stamp, against
//    ngspice-39 within 1e-4 (ngspice's spectra agree to 1e-5);
//  - the powers by element from the printed voltages: PD of the base resistance at area/min(RB, RBM),
//    gpi, gmu and go, PS of Cpi and Cmu, PG of the turned gm alone; the terminal currents.
#include "reference_data.h"
#include "ac_run_fixture.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ValueTable;

double GainDecibels(Complex z)
{
    return 20.0 * std::log10(std::abs(z));
}

double Degrees(Complex z)
{
    return std::arg(z) * 180.0 / kPi;
}

class BipolarAcBatch : public testdoubles::AcRunFixture {
protected:
    // The value of a row of the transistor's operating-point block ("GM", "RPI", ...).
    double OperatingValue(const std::string& label) const
    {
        const std::string output = Output();
        const size_t block = output.find("Operating Point for Devices of Type Bipolar");
        EXPECT_NE(block, std::string::npos) << output;
        std::istringstream lines(output.substr(block == std::string::npos ? 0 : block));
        for (std::string line; std::getline(lines, line);) {
            const std::vector<std::string> words = valuetable::Words(line);
            if (words.size() == 2 && words[0] == label)
                return std::stod(words[1]);
        }
        ADD_FAILURE() << "no " << label << " in " << output;
        return 0.0;
    }
};

// Every printed (RE, IM) pair against ngspice's at the same frequency.
TEST_F(BipolarAcBatch, StagesAgreeWithNgspice)
{
    const struct {
        const char* name;
        int pairs;
    } fixtures[] = {{"ce_irb", 1}, {"ce_ptf", 1}, {"ce_parasitics", 2}, {"ce_quasi_saturation", 1}};
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(RunText(referencedata::DataText("bipolar_ac", std::string(f.name) + ".cir"), f.name), kExitOk)
            << Report();
        const ValueTable table = Table();
        const std::vector<std::vector<double>> reference =
            referencedata::Reference("bipolar_ac", std::string(f.name) + ".ref");
        ASSERT_EQ(table.rows.size(), reference.size()) << Output();
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& ours = table.rows[i];
            const std::vector<double>& theirs = reference[i];
            ASSERT_EQ(ours.size(), static_cast<size_t>(1 + 2 * f.pairs));
            ASSERT_NEAR(ours[0], theirs[0], 1e-6 * theirs[0]);
            for (size_t p = 0; p < static_cast<size_t>(f.pairs); ++p) {
                const Complex a(ours[1 + 2 * p], ours[2 + 2 * p]);
                const Complex b(theirs[1 + 2 * p], theirs[2 + 2 * p]);
                EXPECT_NEAR(GainDecibels(a), GainDecibels(b), 0.002) << table.headers[1 + 2 * p] << " at " << theirs[0];
                EXPECT_NEAR(Degrees(a / b), 0.0, 0.01) << table.headers[1 + 2 * p] << " at " << theirs[0];
            }
        }
    }
}

// The output and input noise of the excess-phase stage. (The IRB stage is not compared: its base
// resistance's thermal noise is taken at area/RB here and at the base resistance of the bias in
// ngspice.)
TEST_F(BipolarAcBatch, NoiseOfTheExcessPhaseStageAgreesWithNgspice)
{
    ASSERT_EQ(RunText(referencedata::DataText("bipolar_ac", "ce_ptf_noise.cir"), "ce_ptf_noise"), kExitOk) << Report();
    const ValueTable table = Table();
    const std::vector<std::vector<double>> reference = referencedata::Reference("bipolar_ac", "ce_ptf_noise.ref");
    ASSERT_EQ(table.rows.size(), reference.size()) << Output();
    ASSERT_EQ(table.headers.size(), 3u);
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(table.rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
        for (size_t c = 1; c < 3; ++c)
            EXPECT_NEAR(table.rows[i][c], reference[i][c], 1e-4 * reference[i][c])
                << table.headers[c] << " at " << reference[i][0];
    }
}

// The stage: the source (1 V) through RS and the base resistance into B', Cpi and gpi to the
// grounded emitter, Cmu and gmu to the collector, the collector loaded by RC and ro. With the
// external base node folded into RS + rx, the stamp's rows of B' and C' are
//   [gin + gpi + gmu + j(xcmu + xcpi + xcmcb)]·vb' − [gmu + j(xcmu + xcmcb)]·vc = gin
//   [gm' − gmu + j(xgm − xcmu)]·vb' + [go + gmu + 1/RC + j·xcmu]·vc = 0
// with gm' = (gm + go)·cos(ωTD) − go and xgm = −(gm + go)·sin(ωTD) (gm' = gm, xgm = 0 without TD),
// xcmcb = ω·geqcb. Without IKF, VAR and XTF the charge TF·Ibf/qb falls with vbc by geqcb = −TF·go;
// gmu of the reverse-biased junction is GMIN, 1e-12. The lateral PNP's substrate junction (its
// capacitance CJS, the substrate held by a source) adds j·ω·CJS to the row of B'.
TEST_F(BipolarAcBatch, StagesFollowTheStampByHand)
{
    const struct {
        const char* name;
        double tf, ptf;   // of the deck's model
        bool substrateAtBase;
    } decks[] = {{"ce_irb", 0.1e-9, 0.0, false}, {"ce_ptf", 0.5e-9, 90.0, false}, {"lpnp", 0.4e-9, 60.0, true}};
    const double rs = 500.0, rc = 4e3, gmu = 1e-12;
    for (const auto& d : decks) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(RunText(referencedata::DataText("bipolar_ac", std::string(d.name) + ".cir"), d.name), kExitOk)
            << Report();
        const double gm = OperatingValue("GM"), gpi = 1.0 / OperatingValue("RPI");
        const double go = 1.0 / OperatingValue("RO"), rx = OperatingValue("RX");
        const double cpi = OperatingValue("CPI"), cmu = OperatingValue("CMU");
        const double csub = d.substrateAtBase ? OperatingValue("CJS") : 0.0;
        const double geqcb = -d.tf * go, td = d.ptf / 180.0 * kPi * d.tf;
        const double gin = 1.0 / (rs + rx);
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 17u) << Output();
        for (const std::vector<double>& row : table.rows) {
            const double omega = 2.0 * kPi * row[0];
            const Complex turn = std::polar(1.0, -omega * td);
            const Complex transconductance = (gm + go) * turn - go;   // gm' + j·xgm
            const Complex j(0.0, 1.0);
            const Complex y11 = gin + gpi + gmu + j * omega * (cmu + cpi + geqcb + csub);
            const Complex y12 = -(gmu + j * omega * (cmu + geqcb));
            const Complex y21 = transconductance - gmu - j * omega * cmu;
            const Complex y22 = go + gmu + 1.0 / rc + j * omega * cmu;
            const Complex hand = -y21 * gin / (y11 * y22 - y12 * y21);
            const Complex ours(row[1], row[2]);
            EXPECT_NEAR(std::abs(ours - hand), 0.0, 1e-5 * std::abs(hand))
                << ours << " by hand " << hand << " at " << row[0];
        }
    }
}

// The same stages with their voltages and powers printed. E is grounded and there is no RC or RE:
//   PD = 0.5·[gbase·|vb − vb'|² + gpi·|vb'|² + gmu·|vb' − vc|² + go·|vc|²], gbase = 1/min(RB, RBM)
//   PS = −0.5·j·[ω·Cpi·|vb'|² + ω·Cmu·|vb' − vc|²]
//   PG = −0.5·Re(vc·conj(gm'·vb')), the part of PGT that the source VB does not generate (VCC has
//   no AC value).
// The terminal currents are what RC and RS carry into the collector and the base: −vc/RC and
// (1 − vb)/RS (the turned transconductance's imaginary part included).
TEST_F(BipolarAcBatch, PowersAndTerminalCurrents)
{
    const struct {
        const char* name;
        double tf, ptf, rb, rbm;
    } decks[] = {{"ce_irb", 0.1e-9, 0.0, 2e3, 50.0}, {"ce_ptf", 0.5e-9, 90.0, 100.0, 100.0}};
    const double rs = 500.0, rc = 4e3, gmu = 1e-12;
    for (const auto& d : decks) {
        SCOPED_TRACE(d.name);
        std::string text = referencedata::DataText("bipolar_ac", std::string(d.name) + ".cir");
        const size_t print = text.find(".PRINT AC");
        ASSERT_NE(print, std::string::npos);
        text.replace(print, text.find('\n', print) - print,
                     ".PRINT AC VR(B) VI(B) VR(Q1_BASE) VI(Q1_BASE) VR(C) VI(C) RE(PD(Q1)) RE(PS(Q1)) IM(PS(Q1))"
                     " RE(PGT) RE(PG(VB)) RE(IC(Q1)) IM(IC(Q1)) RE(IB(Q1)) IM(IB(Q1))");
        ASSERT_EQ(RunText(text, d.name), kExitOk) << Report();
        const double gm = OperatingValue("GM"), gpi = 1.0 / OperatingValue("RPI");
        const double go = 1.0 / OperatingValue("RO");
        const double cpi = OperatingValue("CPI"), cmu = OperatingValue("CMU");
        const double td = d.ptf / 180.0 * kPi * d.tf, gbase = 1.0 / std::min(d.rb, d.rbm);
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 17u) << Output();
        for (const std::vector<double>& row : table.rows) {
            SCOPED_TRACE(row[0]);
            const double omega = 2.0 * kPi * row[0];
            const Complex vb(row[1], row[2]), vbp(row[3], row[4]), vc(row[5], row[6]);
            const double pd = 0.5 * (gbase * std::norm(vb - vbp) + gpi * std::norm(vbp) + gmu * std::norm(vbp - vc) +
                                     go * std::norm(vc));
            const double ps = -0.5 * omega * (cpi * std::norm(vbp) + cmu * std::norm(vbp - vc));
            const double gmTurned = (gm + go) * std::cos(omega * td) - go;
            const double pg = -0.5 * (vc * std::conj(gmTurned * vbp)).real();
            EXPECT_NEAR(row[7], pd, 1e-5 * pd);
            EXPECT_NEAR(row[8], 0.0, 1e-12 * std::fabs(ps));
            EXPECT_NEAR(row[9], ps, 1e-5 * std::fabs(ps));
            EXPECT_NEAR(row[10] - row[11], pg, 1e-5 * std::fabs(row[10]));
            const Complex ic(row[12], row[13]), ib(row[14], row[15]);
            EXPECT_NEAR(std::abs(ic + vc / rc), 0.0, 1e-5 * std::abs(ic));
            EXPECT_NEAR(std::abs(ib - (1.0 - vb) / rs), 0.0, 1e-5 * std::abs(ib));
        }
    }
}

} // namespace
