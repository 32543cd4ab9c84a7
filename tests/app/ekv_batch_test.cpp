// EKV MOSFETs (LEVEL 44) run by the built program through the batch road:
//  - output characteristics ("/D"): drains swept from -0.5 to 3 V for four gate voltages, long and
//    short channel, with body bias, N and P channel, at 27 and 100 degrees, against the hand
//    evaluation of the published equations (tests/models/data/ekv/ekv_reference.py): ID, GM, GDS,
//    GMS and GMBS within the seven printed digits;
//  - an inverter into a capacitor ("/T"): rail to rail, the load's charge CL·VDD per edge, the
//    charge of the supply, the gate charge returned over a period, Kirchhoff's law at every node
//    from the devices' terminal currents;
//  - a common-source stage ("/A"): the gain gm/(gds + 1/RL), the AC powers and terminal currents by
//    hand;
//  - its noise: the output noise of the load's and the channel's thermal noise (and the flicker
//    noise of each noise form) against the formulas by hand;
//  - the failures: an effective length or width that is not positive, a parameter out of its
//    range, a value text item that does not read; each with its message, exit code 2 and no
//    table; a replaced parameter warns once per model and runs.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

// The program's exit codes: every run ran, a run failed.

std::string ReadEkvFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The hand evaluation's files beside its script.
std::string EvaluatorData(const std::string& name)
{
    return ReadEkvFile(std::string(ONDRIX_TEST_DATA) + "/../../models/data/ekv/" + name);
}

class EkvBatch : public ::testing::Test {
public:
    // Writes the circuit and runs it with the batch lines (one analysis switch each); the exit code.
    int Run(const std::string& text, const std::vector<std::string>& analyses)
    {
        WriteBytes(dir / "circuit.cir", text);
        std::string lines;
        for (const std::string& analysis : analyses)
            lines += "circuit.cir " + analysis + "\n";
        WriteBytes(dir / "runs.bat", lines);
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    int RunFixture(const std::string& name, const std::string& analysis)
    {
        return Run(ReadEkvFile(std::string(ONDRIX_TEST_DATA) + "/ekv/" + name), {analysis});
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    std::vector<ValueTable> Tables(const char* extension) const
    {
        return ParseTables(Text(std::string("circuit.") + extension));
    }

    TempDir dir;
};

// ---- output characteristics ----

class EkvOutputCharacteristics : public EkvBatch, public ::testing::WithParamInterface<int> {};

TEST_P(EkvOutputCharacteristics, AgreeWithTheHandEvaluationOfThePublishedEquations)
{
    const std::string name = "ekv_iv_" + std::to_string(GetParam());
    ASSERT_EQ(Run(EvaluatorData(name + ".cir"), {"/D"}), kExitOk) << Report();
    // "<VG> <VD> <part> <ID> <GM> <GDS> <GMS> <GMBS>"
    std::map<std::tuple<double, double, std::string>, std::vector<double>> reference;
    std::istringstream lines(EvaluatorData(name + ".ref"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        double vg = 0, vd = 0;
        std::string part;
        words >> vg >> vd >> part;
        std::vector<double>& values = reference[{vg, vd, part}];
        for (double value = 0; words >> value;)
            values.push_back(value);
    }
    const std::vector<ValueTable> tables = Tables("DNO");
    const double gates[] = {0.3, 0.7, 1.5, 3.0};
    ASSERT_EQ(tables.size(), std::size(gates)) << Text("circuit.DNO");
    int compared = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
        const std::vector<double> drains = tables[t].Values("VD");
        ASSERT_EQ(drains.size(), 7u);
        for (const std::string part : {"M1", "M2", "M3", "M4"}) {
            const std::string columns[] = {"ID(" + part + ")", part + ".GM", part + ".GDS", part + ".GMS", part + ".GMBS"};
            for (size_t i = 0; i < drains.size(); ++i) {
                const auto found = reference.find({gates[t], drains[i], part});
                ASSERT_NE(found, reference.end()) << part << " VD=" << drains[i];
                const std::vector<double>& expected = found->second;
                // The conductances of a point share one scale: gmbs at vds = 0 vanishes but for rounding.
                const double scale = std::fabs(expected[1]) + std::fabs(expected[2]) + std::fabs(expected[3]);
                for (size_t k = 0; k < std::size(columns); ++k) {
                    const double printed = tables[t].Values(columns[k])[i];
                    const double floor = k == 0 ? 1e-18 : 1e-12 * scale;
                    EXPECT_NEAR(printed, expected[k], 1e-6 * std::fabs(expected[k]) + floor)
                        << columns[k] << " at VG=" << gates[t] << " VD=" << drains[i];
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 4 * 4 * 7 * 5);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, EkvOutputCharacteristics, ::testing::Values(27, 100),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// ---- transient ----

// The trapezoidal integral of a column over the rows with t0 ≤ T ≤ t1.
double Integral(const ValueTable& table, const std::string& column, double t0, double t1)
{
    const std::vector<double> t = table.Values("T"), y = table.Values(column);
    double sum = 0;
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i - 1] >= t0 && t[i] <= t1)
            sum += (t[i] - t[i - 1]) * (y[i] + y[i - 1]) / 2;
    return sum;
}

TEST_F(EkvBatch, InverterSwingsRailToRailAndConservesCharge)
{
    ASSERT_EQ(RunFixture("inverter.cir", "/T"), kExitOk) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("circuit.TNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.TNO");
    const ValueTable& table = tables[0];
    const std::vector<double> t = table.Values("T"), out = table.Values("V(OUT)");
    ASSERT_GT(t.size(), 700u);
    constexpr double kSupply = 3.3, kLoad = 100e-15;
    // The input is low before 2 ns and from 14 to 22 ns, high from 3 to 12 ns: the output is at
    // the other rail, within a microvolt, once each edge has settled.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] < 2e-9 || (t[i] > 17e-9 && t[i] < 22e-9)) {
            EXPECT_NEAR(out[i], kSupply, 1e-6) << "T=" << t[i];
        }
        if (t[i] > 7e-9 && t[i] < 12e-9) {
            EXPECT_NEAR(out[i], 0.0, 1e-6) << "T=" << t[i];
        }
    }
    // The load takes CL·VDD on the rising edge and gives it back on the falling one.
    EXPECT_NEAR(Integral(table, "I(CL)", 11e-9, 20e-9), kLoad * kSupply, 2e-3 * kLoad * kSupply);
    EXPECT_NEAR(Integral(table, "I(CL)", 1e-9, 11e-9), -kLoad * kSupply, 2e-3 * kLoad * kSupply);
    // Over a period the supply delivers the load's charge and what the devices' capacitances and
    // the switching current take, no less, and not much more.
    const double supplied = -Integral(table, "I(VSUP)", 1e-9, 21e-9);
    EXPECT_GT(supplied, kLoad * kSupply);
    EXPECT_LT(supplied, 1.3 * kLoad * kSupply);
    // The gate charge of an edge comes back on the next: over a period the input's net charge is
    // within 2 % of one edge's.
    const double edge = std::fabs(Integral(table, "I(VIN)", 1e-9, 11e-9));
    EXPECT_GT(edge, 1e-14);
    EXPECT_LT(std::fabs(Integral(table, "I(VIN)", 1e-9, 21e-9)), 0.02 * edge);
    // Kirchhoff's law at the output, the supply and the input from the devices' terminal currents,
    // within what the Newton tolerance leaves between a load and the solution: a node may move by
    // RELTOL·VDD + VNTOL (4.3 uV) after the load, and at the 10 ps steps of the edges its
    // capacitance (CL and the devices', some 110 fF) turns that into 2/h·C·4.3 uV, about 1e-7 A,
    // 2.3e-4 of the load's peak current.
    const std::vector<double> cl = table.Values("I(CL)"), idp = table.Values("ID(MP)"), idn = table.Values("ID(MN)");
    const std::vector<double> supply = table.Values("I(VSUP)"), isp = table.Values("IS(MP)"), ibp = table.Values("IB(MP)");
    const std::vector<double> input = table.Values("I(VIN)"), igp = table.Values("IG(MP)"), ign = table.Values("IG(MN)");
    const double peak = *std::max_element(cl.begin(), cl.end());
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(cl[i] + idp[i] + idn[i], 0.0, 2.5e-4 * peak) << "T=" << t[i];
        EXPECT_NEAR(supply[i] + isp[i] + ibp[i], 0.0, 2.5e-4 * peak) << "T=" << t[i];
        EXPECT_NEAR(input[i] + igp[i] + ign[i], 0.0, 2.5e-4 * peak) << "T=" << t[i];
    }
}

// ---- AC ----

// The stage at its operating point: the gain is gm/(gds + gbd + 1/RL) (the capacitances are
// negligible at 1 and 10 kHz), the device dissipates ½·(gds + gbd)·|V(D)|², the load ½·|V(D)|²/RL,
// the transconductance generates their sum (PGT = PDT), the device stores -j·½·ω·ΣC·|V|² in its
// gate and drain-junction capacitances (V(G) = 1, V(D) = -gain), and the drain current is V(D)/RL.
TEST_F(EkvBatch, CommonSourceGainPowersAndCurrentsFollowTheOperatingPoint)
{
    ASSERT_EQ(RunFixture("cs_stage.cir", "/A"), kExitOk) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("circuit.ANO"));
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.ANO");
    const ValueTable& table = tables[0];
    ASSERT_EQ(table.rows.size(), 2u);
    constexpr double kLoad = 1e4;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const double gm = table.Values("M1.GM")[i], gds = table.Values("M1.GDS")[i], gbd = table.Values("M1.GBD")[i];
        const double vd = table.Values("MAG(V(D))")[i];
        ASSERT_GT(gm, 1e-5);
        const double gain = gm / (gds + gbd + 1.0 / kLoad);
        EXPECT_NEAR(20 * std::log10(vd), 20 * std::log10(gain), 0.1);
        EXPECT_NEAR(vd, gain, 1e-5 * gain);
        const double device = 0.5 * (gds + gbd) * vd * vd, load = 0.5 * vd * vd / kLoad;
        EXPECT_NEAR(table.Values("RE(PD(M1))")[i], device, 1e-5 * device);
        EXPECT_NEAR(table.Values("RE(PD(RL))")[i], load, 1e-5 * load);
        EXPECT_NEAR(table.Values("RE(PDT)")[i], device + load, 1e-5 * (device + load));
        EXPECT_NEAR(table.Values("RE(PGT)")[i], device + load, 1e-5 * (device + load));
        EXPECT_NEAR(table.Values("MAG(ID(M1))")[i], vd / kLoad, 1e-5 * vd / kLoad);
        const double omega = 2 * M_PI * table.Values("F")[i];
        const double capacitive = table.Values("CGS(M1)")[i] + table.Values("CGB(M1)")[i] +
                                  table.Values("CGD(M1)")[i] * (1 + vd) * (1 + vd) + table.Values("M1.CAPBD")[i] * vd * vd;
        EXPECT_GT(table.Values("CGS(M1)")[i], 10e-6 * 0.2e-9);   // at least the overlap CGSO·W
        EXPECT_NEAR(table.Values("PS(M1)")[i], 0.5 * omega * capacitive, 1e-5 * 0.5 * omega * capacitive);
        EXPECT_NEAR(table.Values("PH(PS(M1))")[i], -90.0, 1e-3);
    }
}

// ---- noise ----

// The stage's output noise: the load's 4kT/RL and the channel's 8kT/3·|gm| (the NLEV equations
// by default, and the EKV equations with NLEVEL = 1: 4kT·2/3·|gm|) through the output impedance
// 1/(gds + gbd + 1/RL); at 10 Hz the flicker noise adds KF·gm²/(f^AF·Cox·W·L) with
// Cox = 3.453133e-11/TOX (TOX 1e-7 without it) by default, KF·|Id|^AF/(f·COX·Leff²) with NLEVEL = 1.
TEST_F(EkvBatch, ChannelNoiseFollowsItsFormulas)
{
    constexpr double kFourBoltzmann = 5.5224904e-23, kKelvin = 300.15, kLoadConductance = 1e-4;
    // The model's noise items, and its flicker power at f from the drain current and gm. KF puts
    // the flicker corner near 1 kHz: the flicker noise dominates at 10 Hz, the thermal noise from
    // 10 kHz.
    auto check = [&](const char* what, const std::string& items, auto flicker) {
        SCOPED_TRACE(what);
        const std::string circuit = "EKV noise\nVDD VDD 0 DC 3\nRL VDD D 10K\nVG G 0 DC 1 AC 1\nM1 D G 0 0 NE L=1U W=10U\n"
                                    ".MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 PHI=0.7 LAMBDA=0.5 " +
                                    items +
                                    "\n.DC VDD 3 3 1\n.PRINT DC ID(M1) M1.GM M1.GDS M1.GBD\n"
                                    ".AC DEC 1 10 10MEG\n.NOISE V(D) VG\n.PRINT NOISE ONOISE\n.END\n";
        ASSERT_EQ(Run(circuit, {"/D", "/A"}), kExitOk) << Report();
        const std::vector<ValueTable> dc = Tables("DNO"), noise = Tables("ANO");
        ASSERT_EQ(dc.size(), 1u);
        ASSERT_EQ(noise.size(), 1u);
        const double id = dc[0].Values("ID(M1)")[0], gm = dc[0].Values("M1.GM")[0];
        const double impedance = 1.0 / (dc[0].Values("M1.GDS")[0] + dc[0].Values("M1.GBD")[0] + kLoadConductance);
        const double thermal = kFourBoltzmann * kKelvin * (kLoadConductance + 2.0 / 3.0 * gm);
        const std::vector<double> f = noise[0].Values("F"), onoise = noise[0].Values("ONOISE");
        ASSERT_EQ(f.size(), 7u);
        // Up to 100 kHz, where the gate capacitances begin to shunt the output.
        for (size_t i = 0; i < 5; ++i) {
            const double expected = std::sqrt(thermal + flicker(f[i], id, gm)) * impedance;
            EXPECT_NEAR(onoise[i], expected, 1e-5 * expected) << f[i] << " Hz";
        }
        EXPECT_GT(onoise[0], 3.0 * std::sqrt(thermal) * impedance);
        EXPECT_NEAR(onoise[4], std::sqrt(thermal) * impedance, 1e-2 * std::sqrt(thermal) * impedance);
    };
    check("NLEV equations", "KF=1E-28 AF=1.2", [](double f, double, double gm) {
        return 1e-28 * gm * gm / (std::pow(f, 1.2) * 3.453133e-4 * 10e-12);
    });
    check("EKV equations", "KF=1E-32 NLEVEL=1", [](double f, double id, double) { return 1e-32 * id / (f * 7e-4 * 1e-12); });
}

// ---- failures ----

// The circuit's device and model lines fail its run: exit code 2, the message with the line of
// the circuit it names, a run with errors, no table.
void ExpectRefused(EkvBatch& batch, const std::string& lines, const std::string& message, int line)
{
    const std::string circuit = "refused\nVD D 0 1\nVG G 0 1\n" + lines + ".TRAN 1N 10N\n.PRINT TRAN V(D) ID(M1)\n.END\n";
    const int exit = batch.Run(circuit, {"/T"});
    const std::string report = batch.Report();
    EXPECT_EQ(exit, kExitErrors) << report;
    const std::string placed = "Line:\t" + std::to_string(line) + "\n";
    for (const std::string& part : {message, placed, std::string("Total runs with Error/Warnings 1\n")})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_TRUE(ParseTables(batch.Text("circuit.TNO")).empty());
}

TEST_F(EkvBatch, DevicesThatCannotBeRunAreRefusedWithTheirMessage)
{
    // Effective sizes: L + DL, (W + DW)·NP.
    ExpectRefused(*this, "M1 D G 0 0 NE L=0.1U W=1U\n.MODEL NE NMOS LEVEL=44 DL=-0.2U\n",
                  "NE: effective channel length less than zero", 4);
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U W=1U NP=2\n.MODEL NE NMOS LEVEL=44 DW=-2U\n",
                  "NE: effective channel width less than zero", 4);
    // Parameters out of their range, reported once at the model's statement.
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U W=1U\nM2 D G 0 0 NE L=2U W=1U\n.MODEL NE NMOS LEVEL=44 LAMBDA=-0.1\n",
                  "Error in .MODEL 'NE': LAMBDA = -0.1 is negative: the channel-length modulation needs LAMBDA >= 0.", 6);
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U W=1U\n.MODEL NE NMOS LEVEL=44 MJ=1\n",
                  "Error in .MODEL 'NE': MJ = 1 is not below 1: the junction charge needs MJ < 1.", 5);
    // Value text items.
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U W=ABC\n.MODEL NE NMOS LEVEL=44\n", "Bad value following W.", 4);
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U FOO=2\n.MODEL NE NMOS LEVEL=44\n", "Extra text 'FOO=2' found.", 4);
    ExpectRefused(*this, "M1 D G 0 0 NE L=1U W=1U IC=\n.MODEL NE NMOS LEVEL=44\n", "Bad value following IC.", 4);
}

// A value the check replaces is reported once for its model, however many devices use it, and the
// run goes on with the replacement.
TEST_F(EkvBatch, AReplacedParameterWarnsOncePerModelAndRuns)
{
    const std::string circuit = "replaced\nVD D 0 1\nVG G 0 2\nM1 D G 0 0 NE L=1U W=1U\nM2 D G 0 0 NE L=2U W=1U\n"
                                ".MODEL NE NMOS LEVEL=44 THETA=-1\n.TRAN 1N 10N\n.PRINT TRAN ID(M1) ID(M2)\n.END\n";
    ASSERT_EQ(Run(circuit, {"/T"}), kExitOk) << Report();
    const std::string report = Report();
    const std::string warning = "In .MODEL 'NE': THETA = -1 is negative; 0 is used.";
    const size_t first = report.find(warning);
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find(warning, first + 1), std::string::npos) << report;
    const std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 1u);
    // Both devices conduct; the shorter one more.
    EXPECT_GT(tables[0].Values("ID(M1)").back(), tables[0].Values("ID(M2)").back());
    EXPECT_GT(tables[0].Values("ID(M2)").back(), 1e-6);
}

} // namespace
