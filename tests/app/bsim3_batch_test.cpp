// BSIM3 MOSFETs through the built program against ngspice-39's BSIM3 (version 3.3) on one process
// card of our own (data/bsim3/cmos035.lib; each .ref names the ngspice command that printed it):
//  - dc_grid_27.cir, dc_grid_100.cir: output characteristics of short and long NMOS, body bias, a
//    device in reverse mode and short and long PMOS, at 27 and 100 degrees; dc_transfer.cir: transfer
//    characteristics with body bias; every current within 1e-6 relative (and 1e-15 A);
//  - device_values.cir: M1.VON, M1.VDSAT, M1.GM, M1.GDS, M1.GMBS along a transfer characteristic,
//    within the same bounds;
//  - cv_ac.cir: the capacitances at a table of biases (accumulation, depletion, inversion, linear
//    and saturated, NMOS and PMOS) as the imaginary parts of the gate and drain currents at 1 MHz,
//    within 1e-4 relative;
//  - inverter_chain.cir: five inverters; every printed node within 0.5 % of its swing;
//  - ring51.cir: a 51-stage ring oscillator over 100 ns; its period within 1 % and its swing within
//    0.5 %;
//  - cs_stage.cir: a common-source stage from 1 kHz to 100 GHz within 0.1 dB and 0.5 degrees;
//  - nqs_step.cir, acnqs_stage.cir: long devices with NQSMOD=1 and ACNQSMOD=1 beside quasi-static
//    ones, in a transient step and in AC;
//  - noise_noimod1.cir to noise_noimod4.cir: a common-source stage's output and input noise by
//    each of the four noise models, within 1e-4 relative at every printed frequency.
// And what a BSIM3 model or element refuses, with its message.
#include "program_batch.h"
#include "reference_data.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kRadiansToDegrees = 57.29577951308232;

std::vector<std::vector<double>> Bsim3Reference(const std::string& name)
{
    return referencedata::Reference("bsim3", name);
}

class Bsim3Batch : public ProgramBatchTest {
protected:
    Bsim3Batch() : ProgramBatchTest("bsim3") {}

    // Runs a fixture beside the process card; the tables of its numeric output.
    std::vector<ValueTable> Run(const std::string& name, const std::string& analysis, const std::string& extension)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim3/cmos035.lib", dir / "cmos035.lib",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(RunFixture(name + ".cir", analysis), 0) << Report() << Text("stderr.txt");
        return ParseTables(Text(name + "." + extension));
    }

    // The one table of a transient run, with the time and the named columns.
    ValueTable Transient(const std::string& name, const std::vector<std::string>& columns)
    {
        const std::vector<ValueTable> tables = Run(name, "/T", "TNO");
        EXPECT_EQ(tables.size(), 1u);
        if (tables.empty())
            return {};
        std::vector<std::string> headers{"T"};
        headers.insert(headers.end(), columns.begin(), columns.end());
        EXPECT_EQ(tables[0].headers, headers);
        return tables[0];
    }
};

// Every printed node within fraction of its swing of the reference at every time.
void ExpectFollows(const ValueTable& ours, const std::vector<std::vector<double>>& reference, double fraction)
{
    referencedata::ExpectFollows(ours, reference, fraction, 1e-18);
}

TEST_F(Bsim3Batch, DcCurrentsFollowTheReferenceSimulator)
{
    // The grid at both temperatures in one run is both grids' references in turn: a device keeps no
    // value of the first temperature (its body terms at an unchanged body bias) into the second.
    const struct {
        const char* fixture;
        size_t pointsPerTable;
        std::vector<const char*> references;
    } grids[] = {{"dc_grid_27", 11, {"dc_grid_27"}},
                 {"dc_grid_100", 11, {"dc_grid_100"}},
                 {"dc_grid_two_temperatures", 11, {"dc_grid_27", "dc_grid_100"}},
                 {"dc_transfer", 23, {"dc_transfer"}},
                 {"device_values", 11, {"device_values"}}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.fixture);
        const std::vector<ValueTable> tables = Run(grid.fixture, "/D", "DNO");
        std::vector<std::vector<double>> reference;
        for (const char* name : grid.references) {
            const std::vector<std::vector<double>> rows = Bsim3Reference(std::string(name) + ".ref");
            reference.insert(reference.end(), rows.begin(), rows.end());
        }
        ASSERT_EQ(tables.size() * grid.pointsPerTable, reference.size());
        for (size_t t = 0; t < tables.size(); ++t) {
            ASSERT_EQ(tables[t].rows.size(), grid.pointsPerTable);
            for (size_t i = 0; i < grid.pointsPerTable; ++i) {
                const std::vector<double>& row = reference[t * grid.pointsPerTable + i];
                ASSERT_EQ(tables[t].rows[i].size(), row.size());
                EXPECT_NEAR(tables[t].rows[i][0], row[0], 1e-12);
                for (size_t c = 1; c < row.size(); ++c)
                    EXPECT_NEAR(tables[t].rows[i][c], row[c], 1e-6 * std::fabs(row[c]) + 1e-15)
                        << tables[t].headers[c] << " table " << t << " point " << i;
            }
        }
    }
}

TEST_F(Bsim3Batch, CapacitancesAtEveryBiasFollowTheReferenceSimulator)
{
    const std::vector<ValueTable> tables = Run("cv_ac", "/A", "ANO");
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<std::vector<double>> reference = Bsim3Reference("cv_ac.ref");
    ASSERT_EQ(reference.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), 1u);
    const std::vector<double>& ours = tables[0].rows[0];
    ASSERT_EQ(ours.size(), reference[0].size());
    for (size_t c = 1; c < ours.size(); ++c)
        EXPECT_NEAR(ours[c], reference[0][c], 1e-4 * std::fabs(reference[0][c])) << tables[0].headers[c];
}

TEST_F(Bsim3Batch, InverterChainFollowsTheReferenceSimulator)
{
    ExpectFollows(Transient("inverter_chain", {"V(N1)", "V(N3)", "V(OUT)"}), Bsim3Reference("inverter_chain.ref"), 5e-3);
}

// The period (from the rising crossings of half the supply, the first one left out) and the swing
// of the second half of the run.
struct Oscillation {
    double period = 0;
    double swing = 0;
};
Oscillation OscillationOf(const std::vector<double>& t, const std::vector<double>& v)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < 1.65 && v[i] >= 1.65)
            crossings.push_back(t[i - 1] + (1.65 - v[i - 1]) / (v[i] - v[i - 1]) * (t[i] - t[i - 1]));
    Oscillation o;
    if (crossings.size() >= 3)
        o.period = (crossings.back() - crossings[1]) / static_cast<double>(crossings.size() - 2);
    const auto half = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    o.swing = *std::max_element(half, v.end()) - *std::min_element(half, v.end());
    return o;
}

TEST_F(Bsim3Batch, RingOscillatorKeepsThePeriodAndSwingOfTheReferenceSimulator)
{
    const ValueTable ours = Transient("ring51", {"V(N0)", "V(N25)"});
    const std::vector<std::vector<double>> reference = Bsim3Reference("ring51.ref");
    std::vector<double> t, v;
    for (const std::vector<double>& row : reference) {
        t.push_back(row[0]);
        v.push_back(row[1]);
    }
    const Oscillation expected = OscillationOf(t, v);
    const Oscillation got = OscillationOf(ours.Values("T"), ours.Values("V(N0)"));
    ASSERT_GT(expected.period, 7e-9);   // a dozen periods in the run
    EXPECT_NEAR(got.period, expected.period, 0.01 * expected.period);
    EXPECT_NEAR(got.swing, expected.swing, 5e-3 * expected.swing);
}

// Gains in dB within 0.1 dB and phases within 0.5 degree of the reference at every frequency (the
// reference prints its phases in radians).
void ExpectAcFollows(const ValueTable& ours, const std::vector<std::vector<double>>& reference, size_t gains)
{
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
        for (size_t c = 1; c <= gains; ++c) {
            EXPECT_NEAR(ours.rows[i][c], reference[i][c], 0.1) << ours.headers[c] << " at " << reference[i][0];
            double phase = ours.rows[i][c + gains] - reference[i][c + gains] * kRadiansToDegrees;
            phase = std::remainder(phase, 360.0);
            EXPECT_NEAR(phase, 0.0, 0.5) << ours.headers[c + gains] << " at " << reference[i][0];
        }
    }
}

TEST_F(Bsim3Batch, CommonSourceStageFollowsTheReferenceSimulator)
{
    const std::vector<ValueTable> tables = Run("cs_stage", "/A", "ANO");
    ASSERT_EQ(tables.size(), 1u);
    ExpectAcFollows(tables[0], Bsim3Reference("cs_stage.ref"), 1);
}

TEST_F(Bsim3Batch, NonQuasiStaticChannelsFollowTheReferenceSimulator)
{
    ExpectFollows(Transient("nqs_step", {"V(OUT)", "V(OUT2)"}), Bsim3Reference("nqs_step.ref"), 5e-3);
    const std::vector<ValueTable> tables = Run("acnqs_stage", "/A", "ANO");
    ASSERT_EQ(tables.size(), 1u);
    ExpectAcFollows(tables[0], Bsim3Reference("acnqs_stage.ref"), 3);
}

TEST_F(Bsim3Batch, NoiseOfEveryNoiseModelFollowsTheReferenceSimulator)
{
    for (const char* name : {"noise_noimod1", "noise_noimod2", "noise_noimod3", "noise_noimod4"}) {
        SCOPED_TRACE(name);
        const std::vector<ValueTable> tables = Run(name, "/A", "ANO");
        ASSERT_EQ(tables.size(), 1u);
        const std::vector<std::vector<double>> reference = Bsim3Reference(std::string(name) + ".ref");
        ASSERT_EQ(tables[0].rows.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(tables[0].rows[i].size(), 3u);
            EXPECT_NEAR(tables[0].rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
            for (size_t c = 1; c < 3; ++c)
                EXPECT_NEAR(tables[0].rows[i][c], reference[i][c], 1e-4 * reference[i][c])
                    << tables[0].headers[c] << " at " << reference[i][0];
        }
    }
}

// The size values expressions read (M1.LEFF ...) by hand from the card: Leff = L − 2·LINT,
// Weff = W − 2·WINT, VTH0 binned as VTH0 + LVTH0/Leff + WVTH0/Weff + PVTH0/(Leff·Weff) in µm.
TEST_F(Bsim3Batch, SizeValuesReadByExpressionsAreTheBinnedOnes)
{
    std::string text = referencedata::DataText("bsim3", "device_values.cir");
    const std::string printed = ".PRINT DC M1.VON M1.VDSAT M1.GM M1.GDS M1.GMBS";
    ASSERT_NE(text.find(printed), std::string::npos);
    text.replace(text.find(printed), printed.size(), ".PRINT DC M1.LEFF M1.WEFF M1.VTH0");
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim3/cmos035.lib", dir / "cmos035.lib",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(RunText("sizes.cir", text, "/D"), 0) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("sizes.DNO"));
    ASSERT_EQ(tables.size(), 1u);
    const double leff = 0.35e-6 - 2 * 3e-8, weff = 10e-6 - 2 * 7e-8;
    const double vth0 = 0.52 - 0.012 / (leff * 1e6) + 0.008 / (weff * 1e6) + 1e-3 / (leff * 1e6 * weff * 1e6);
    for (const double value : tables[0].Values("M1.LEFF"))
        EXPECT_NEAR(value, leff, 1e-9 * leff);
    for (const double value : tables[0].Values("M1.WEFF"))
        EXPECT_NEAR(value, weff, 1e-9 * weff);
    for (const double value : tables[0].Values("M1.VTH0"))
        EXPECT_NEAR(value, vth0, 1e-9);
}

// The load forms a device's terminal currents and power only for what reads them: an expression
// that prints them gets them at every point (the drain current is the current of the drain
// resistor, the only other branch at the drain, within the Newton tolerance; the power at the end
// of a long flat gate is V(D)·ID), and a run that reads none of them solves the same circuit to the
// same printed digits.
TEST_F(Bsim3Batch, TerminalCurrentsAndPowerAreFormedForTheirReaders)
{
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim3/cmos035.lib", dir / "cmos035.lib",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string circuit = "BSIM3 currents read by expressions\n.INCLUDE cmos035.lib\nVDD DD 0 DC 3.3\n"
                                "RD DD D 10K\nM1 D G 0 0 N35 W=2U L=0.35U AD=2P AS=2P PD=6U PS=6U\n"
                                "VG G 0 PULSE(0 3.3 1N 1N 1N 30N 60N)\n.TRAN 0.1N 20N\n";
    ASSERT_EQ(RunText("read.cir", circuit + ".PRINT TRAN ID(M1) I(RD) PD(M1) V(D)\n.END\n"), 0) << Report();
    const std::vector<ValueTable> read = ParseTables(Text("read.TNO"));
    ASSERT_EQ(read.size(), 1u);
    const std::vector<double> id = read[0].Values("ID(M1)"), resistor = read[0].Values("I(RD)");
    const std::vector<double> power = read[0].Values("PD(M1)"), drain = read[0].Values("V(D)");
    ASSERT_EQ(id.size(), 201u);
    ASSERT_EQ(resistor.size(), id.size());
    const double largest = *std::max_element(resistor.begin(), resistor.end());
    ASSERT_GT(largest, 1e-4);   // the device conducts
    for (size_t i = 0; i < id.size(); ++i) {
        EXPECT_NEAR(id[i], resistor[i], 1e-3 * largest) << "row " << i;
    }
    EXPECT_NEAR(power.back(), drain.back() * id.back(), 1e-4 * power.back());
    EXPECT_NEAR(power.front(), 3.3 * id.front(), 1e-3 * power.front());   // off: the leakage alone

    ASSERT_EQ(RunText("unread.cir", circuit + ".PRINT TRAN V(D)\n.END\n"), 0) << Report();
    const std::vector<ValueTable> unread = ParseTables(Text("unread.TNO"));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].Values("V(D)"), drain);
}

// A model that gives NLEV takes the MOSFETs' flicker noise forms instead of its NOIMOD: with a
// flicker noise far above the thermal one at 1 Hz, NLEV 0 (KF·Id^AF/(Cox·Leff²·f)) stands to NLEV 1
// (KF·Id^AF/(Cox·Weff·Leff·f)) as √(Weff/Leff) in amplitude (W = 20 µm − 2·WINT, L = 1 µm − 2·LINT),
// and NLEV 2 (KF·gm²/(Cox·Weff·Leff·f^AF), AF = 1.3) falls from 1 to 10 Hz faster than NLEV 1 by
// 10^(0.3/2).
TEST_F(Bsim3Batch, NoiseOfAModelWithNlevFollowsTheMosfetForms)
{
    const std::string fixture = referencedata::DataText("bsim3", "noise_noimod1.cir");
    const std::string given = ".MODEL N35N AKO:N35 NMOS NOIMOD=1 KF=2E-27 AF=1.1 EF=1.05";
    ASSERT_NE(fixture.find(given), std::string::npos);
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim3/cmos035.lib", dir / "cmos035.lib",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<double> noise[3];
    for (int nlev = 0; nlev < 3; ++nlev) {
        std::string text = fixture;
        text.replace(text.find(given), given.size(),
                     ".MODEL N35N AKO:N35 NMOS NLEV=" + std::to_string(nlev) + " KF=1E-24 AF=1.3");
        const std::string name = "nlev" + std::to_string(nlev);
        ASSERT_EQ(RunText(name + ".cir", text, "/A"), 0) << Report();
        const std::vector<ValueTable> tables = ParseTables(Text(name + ".ANO"));
        ASSERT_EQ(tables.size(), 1u);
        noise[nlev] = tables[0].Values("ONOISE");
        ASSERT_GE(noise[nlev].size(), 3u);
    }
    const double weff = 20e-6 - 2 * 7e-8, leff = 1e-6 - 2 * 3e-8;
    EXPECT_NEAR(noise[0][0] / noise[1][0], std::sqrt(weff / leff), 5e-3 * std::sqrt(weff / leff));
    // Points 0 and 2 are 1 Hz and 10 Hz.
    const double fall1 = noise[1][0] / noise[1][2], fall2 = noise[2][0] / noise[2][2];
    EXPECT_NEAR(fall2 / fall1, std::pow(10.0, 0.15), 5e-3);
}

// What a BSIM3 model or element refuses: the run does not start, the batch report names the part
// and its line, and the program ends with 2.
TEST_F(Bsim3Batch, ModelsAndElementsThatCannotRunAreRefusedWithTheirMessage)
{
    const struct {
        const char* what;
        const char* devices;
        const char* model;
        const char* message;
    } refusals[] = {
        {"NGATE given and not positive", "M1 D G 0 0 NB L=1U W=10U\nM2 D G 0 0 NB L=1U W=10U\n", "NGATE=0",
         "NGATE = 0. It must be positive."},
        {"effective length not positive", "M1 D G 0 0 NB L=0.05U W=10U\n", "LINT=0.03U",
         "The effective channel length is -1e-08. It must be positive."},
        {"effective width not positive", "M1 D G 0 0 NB L=1U W=0.1U\n", "WINT=0.06U",
         "The effective channel width is -2e-08. It must be positive."},
        {"unknown item on the element line", "M1 D G 0 0 NB L=1U W=10U FOO=2\n", "", "Extra text 'FOO=2' found."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const std::string text = std::string("refused\nVD D 0 1\nVG G 0 1\n") + refusal.devices +
                                 ".MODEL NB NMOS LEVEL=8 " + refusal.model + "\n.TRAN 1N 10N\n.PRINT TRAN I(VD)\n.END\n";
        EXPECT_EQ(RunText("refused.cir", text), 2) << Report();
        const std::string report = Report();
        const size_t at = report.find(refusal.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(refusal.message, at + 1), std::string::npos) << "reported twice\n" << report;
        EXPECT_NE(report.find("Part:\tM1\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t4\n"), std::string::npos) << report;
    }
}

// A model that gives K1 without K2 runs, with its warnings written once at the .MODEL statement
// however many devices use it and however often their temperature is updated.
TEST_F(Bsim3Batch, ModelWarningsComeOutOncePerModel)
{
    const std::string text = "k1 alone\nVD D 0 1\nVG G 0 1\nM1 D G 0 0 NB L=1U W=10U\nM2 D G 0 0 NB L=2U W=10U\n"
                             ".MODEL NB NMOS LEVEL=8 K1=0.5 NSUB=1E17\n.TRAN 1N 10N\n.PRINT TRAN I(VD)\n.END\n";
    EXPECT_EQ(RunText("warned.cir", text), 0) << Report();
    const std::string report = Report();
    for (const char* warning : {"k2 should be specified with k1 in model 'NB'.",
                                "nsub is ignored because k1 or k2 is given in model 'NB'."}) {
        const size_t at = report.find(warning);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(warning, at + 1), std::string::npos) << "written twice\n" << report;
    }
    EXPECT_NE(report.find("Line:\t6\n"), std::string::npos) << report;
}

}  // namespace
