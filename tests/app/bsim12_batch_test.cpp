// BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) MOSFETs run by the built program through the batch road:
//  - CMOS inverters of both families driving 0.2 pF (data/bsim12/inverters.cir) against ngspice
//    (inverters.ref; its command is in its header) within 0.5 % of each output's swing;
//  - the gate and drain capacitances of devices in every charge region (data/bsim12/capacitances.cir)
//    against ngspice (capacitances.ref) within 1e-6;
//  - a device with drain and source exchanged (reversed mode) against its twin: the same conductance
//    and capacitance currents at 1 MHz;
//  - the AC powers and terminal currents of a device whose gate and drain carry AC sources, against
//    the hand values from its small-signal conductances;
//  - the noise of a common-source stage against the hand value from its operating point (ngspice's
//    levels 4 and 5 are no reference here: ngspice-39 adds a bias-independent 2.8e-10 A/√Hz at the
//    drain of every such device, off or on);
//  - the device variables VTH, VDSAT and GM against the published threshold;
//  - the failures: a non-positive effective length (14548) or width (14549), a model whose check
//    fails and a value text in parentheses, each with its message, exit code 2 and no table;
//  - a BSIM1 inverter with weak inversion holding its output at a rail (data/bsim12/
//    weak_inversion_rail.cir), which the time loop cannot advance: it ends near its start with the
//    step-too-small message and exit code 2 instead of crawling.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kFourBoltzmann = 5.5224904e-23;
constexpr double kKelvin = 300.15;

using valuetable::ParseTables;
using valuetable::ValueTable;

// The BSIM1 and BSIM2 cards of the hand-value tests (no weak-inversion current at these biases to
// speak of, no junction or overlap capacitances).
constexpr const char* kBsim1Card =
    "LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 K2=0.05 ETA=0.01 MUZ=600 MUS=700 U0=0.05 U1=0.1 N0=1.5 TOX=0.02 VDD=5 "
    "XPART=1 JS=1E-4";
constexpr const char* kBsim2Card =
    "LEVEL=5 VFB=-0.8 PHI=0.75 K1=0.8 MU0=500 MUS0=600 MU20=1.5 MU30=5 UA0=0.1 U10=0.1 N0=1.4 NB=0.5 TOX=0.02 "
    "VDD=5 VGG=5 VBB=-5 XPART=1 JS=1E-4";

class Bsim12Batch : public ::testing::Test {
protected:
    // Writes the circuit, runs it with the batch switch ("/T", "/A", "/D"); the exit code.
    int Run(const std::string& text, const std::string& batchSwitch, const std::string& name = "circuit")
    {
        circuit = name;
        extension = batchSwitch == "/T" ? ".TNO" : batchSwitch == "/A" ? ".ANO" : ".DNO";
        WriteBytes(dir / (name + ".cir"), text);
        WriteBytes(dir / "runs.bat", name + ".cir " + batchSwitch + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Output() const { return testdoubles::ReadText(dir, circuit + extension); }
    std::string Report() const { return testdoubles::ReadText(dir, "runs.DOC") + testdoubles::ReadText(dir, "stderr.txt"); }
    ValueTable Table() const
    {
        const std::vector<ValueTable> tables = ParseTables(Output());
        EXPECT_EQ(tables.size(), 1u) << Output() << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }
    // The first row's value of a column.
    double First(const ValueTable& table, const std::string& header) const
    {
        const std::vector<double> values = table.Values(header);
        EXPECT_FALSE(values.empty()) << header << "\n" << Output();
        return values.empty() ? NAN : values[0];
    }

    TempDir dir;
    std::string circuit, extension;
};

TEST_F(Bsim12Batch, InvertersFollowTheReferenceSimulator)
{
    ASSERT_EQ(Run(referencedata::DataText("bsim12", "inverters.cir"), "/T", "inverters"), kExitOk) << Report();
    const ValueTable ours = Table();
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(OUT1)", "V(OUT2)"})) << Output();
    const std::vector<std::vector<double>> reference = referencedata::Reference("bsim12", "inverters.ref");
    ASSERT_EQ(ours.rows.size(), reference.size()) << Output();
    for (const size_t column : {1u, 2u}) {
        std::vector<double> values;
        for (const std::vector<double>& row : reference)
            values.push_back(row[1 + column]);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const double swing = *high - *low;
        ASSERT_GT(swing, 4.9);   // rail to rail
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(ours.rows[i][0], reference[i][1], 1e-15);
            EXPECT_NEAR(ours.rows[i][column], reference[i][1 + column], 0.005 * swing)
                << ours.headers[column] << " at " << reference[i][1];
        }
    }
}

// The gate and drain capacitances of BSIM1 and BSIM2 devices in accumulation, depletion, linear and
// saturation (data/bsim12/capacitances.cir): the imaginary parts of the currents of the driven gate
// or drain and of the other terminal's source, against ngspice's (capacitances.ref) within 1e-6.
TEST_F(Bsim12Batch, CapacitancesAgreeWithTheReferenceSimulator)
{
    ASSERT_EQ(Run(referencedata::DataText("bsim12", "capacitances.cir"), "/A", "capacitances"), kExitOk) << Report();
    std::vector<double> ours;
    for (const ValueTable& table : ParseTables(Output())) {
        ASSERT_EQ(table.rows.size(), 1u) << Output();
        ours.insert(ours.end(), table.rows[0].begin() + 1, table.rows[0].end());
    }
    const std::vector<std::vector<double>> reference = referencedata::Reference("bsim12", "capacitances.ref");
    ASSERT_EQ(ours.size(), 2 * reference.size()) << Output();
    for (size_t k = 0; k < reference.size(); ++k)
        for (size_t t = 0; t < 2; ++t) {
            const double expected = reference[k][1 + t];
            EXPECT_NEAR(ours[2 * k + t], expected, 1e-6 * std::fabs(expected)) << (t ? "II(VD" : "II(VG") << k + 1 << ")";
        }
}

// A device with its drain and source pins exchanged runs in reversed mode; its charges are taken
// back to the nodes, so it mirrors its twin exactly: with the gate driven at 1 MHz, the same
// conductance and capacitance currents through the high and the low node (the BSIM1 card in both
// partitions, and BSIM2).
TEST_F(Bsim12Batch, ReversedDevicesMirrorTheirTwins)
{
    for (const std::string& card : {std::string(kBsim1Card), std::string(kBsim1Card) + " XPART=0", std::string(kBsim2Card)}) {
        SCOPED_TRACE(card);
        const std::string twins =
            "twins\nVG G 0 DC 2 AC 1\nVB B 0 DC -1\nVH1 H1 0 DC 1.5\nVL1 L1 0 DC 0.2\nVH2 H2 0 DC 1.5\n"
            "VL2 L2 0 DC 0.2\nM1 H1 G L1 B N1 L=2U W=10U\nM2 L2 G H2 B N1 L=2U W=10U\n.MODEL N1 NMOS(" +
            card + " CGSO=2E-10 CGDO=2E-10 CGBO=1E-10 CJ=2E-4 CJSW=1E-9 PB=0.8 PBSW=0.8)\n.OPTIONS NUMDGT=10\n";
        ASSERT_EQ(Run(twins + ".AC LIN 1 1MEG 1MEG\n.PRINT AC IR(VH1) IR(VH2) II(VH1) II(VH2) II(VL1) II(VL2) "
                              "M1.MODE M2.MODE\n.END\n",
                      "/A"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        EXPECT_EQ(First(table, "M1.MODE"), 1.0);
        EXPECT_EQ(First(table, "M2.MODE"), -1.0);
        // The headers read RE(I(VH1)), IM(I(VH1)) ...
        for (const char* column : {"RE(I(VH", "IM(I(VH", "IM(I(VL"}) {
            const double normal = First(table, std::string(column) + "1))");
            const double reversed = First(table, std::string(column) + "2))");
            EXPECT_GT(std::fabs(normal), 1e-9) << column;
            EXPECT_NEAR(reversed, normal, 1e-7 * std::fabs(normal)) << column;
        }
    }
}

// Gate 1 V and drain 0.5 V of AC, source and bulk grounded: the dissipated power is that of the
// output, drain-junction and RDS = 100 kΩ shunt conductances, 0.5·(GDS + GBD + 1e-5)·0.5², and the
// only one of the circuit; the drain current is GM·1 + (GDS + GBD + 1e-5)·0.5.
TEST_F(Bsim12Batch, AcPowersAndCurrentsTakeTheirSmallSignalValues)
{
    for (const char* card : {kBsim1Card, kBsim2Card}) {
        SCOPED_TRACE(card);
        ASSERT_EQ(Run(std::string("ac powers\nVG G 0 DC 2 AC 1\nVD D 0 DC 3 AC 0.5\nM1 D G 0 0 N1 L=2U W=10U\n") +
                          ".MODEL N1 NMOS(" + card + " RDS=100K)\n.OPTIONS NUMDGT=10\n.AC LIN 1 1K 1K\n"
                          ".PRINT AC RE(PD(M1)) RE(PDT) RE(ID(M1)) M1.GM M1.GDS M1.GBD\n.END\n",
                      "/A"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        const double gm = First(table, "M1.GM"), gds = First(table, "M1.GDS"), gbd = First(table, "M1.GBD");
        ASSERT_GT(gm, 1e-4);   // in saturation
        const double pd = 0.5 * (gds + gbd + 1e-5) * 0.25;
        EXPECT_NEAR(First(table, "RE(PD(M1))"), pd, 1e-7 * pd);
        EXPECT_NEAR(First(table, "RE(PDT)"), pd, 1e-7 * pd);
        const double id = gm + (gds + gbd + 1e-5) * 0.5;
        EXPECT_NEAR(First(table, "RE(ID(M1))"), id, 1e-7 * id);
    }
}

// A common-source stage, RL = 20 kΩ: at the drain the load's thermal noise 4kT/RL, the channel's
// 8kT/3·GM and the flicker noise of NLEV 2, KF·GM²/(Cox·Weff·Leff·f^AF) (Cox in F/cm², the areas in
// m²), all through Zout = 1/(1/RL + GDS + GBD); the input noise is the output noise over GM·Zout.
TEST_F(Bsim12Batch, StageNoiseTakesTheHandValue)
{
    const double kf = 1e-26, af = 1.3, cox = 3.453e-13 / (0.02e-4), area = 10e-6 * 2e-6, rl = 20e3;
    for (const char* card : {kBsim1Card, kBsim2Card}) {
        SCOPED_TRACE(card);
        const std::string stage = std::string("stage\nVDD VDD 0 DC 5\nRL VDD D 20K\nVG G 0 DC 1.2 AC 1\n") +
                                  "M1 D G 0 0 N1 L=2U W=10U\n.MODEL N1 NMOS(" + card + " KF=1E-26 AF=1.3 NLEV=2)\n";
        ASSERT_EQ(Run(stage + ".OPTIONS NUMDGT=10\n.DC VDD 5 5 1\n.PRINT DC M1.GM M1.GDS M1.GBD\n.END\n", "/D"), kExitOk)
            << Report();
        const ValueTable op = Table();
        const double gm = First(op, "M1.GM"), gds = First(op, "M1.GDS"), gbd = First(op, "M1.GBD");
        ASSERT_GT(gm, 1e-5);
        ASSERT_EQ(Run(stage + ".OPTIONS NUMDGT=10\n.AC DEC 1 10 100K\n.NOISE V(D) VG\n.PRINT NOISE ONOISE INOISE\n.END\n",
                      "/A"),
                  kExitOk)
            << Report();
        const ValueTable noise = Table();
        const std::vector<double> f = noise.Values("F"), onoise = noise.Values("ONOISE"), inoise = noise.Values("INOISE");
        ASSERT_EQ(f.size(), 5u) << Output();
        const double zout = 1.0 / (1.0 / rl + gds + gbd);
        for (size_t i = 0; i < f.size(); ++i) {
            const double density = kFourBoltzmann * kKelvin / rl + 2.0 / 3.0 * kFourBoltzmann * kKelvin * gm +
                                   kf * gm * gm / (cox * area * std::pow(f[i], af));
            const double expected = std::sqrt(density) * zout;
            EXPECT_NEAR(onoise[i], expected, 1e-5 * expected) << f[i];
            EXPECT_NEAR(inoise[i], expected / (gm * zout), 1e-5 * expected / (gm * zout)) << f[i];
        }
        // The flicker noise dominates at 10 Hz and has faded at 100 kHz.
        EXPECT_GT(onoise.front(), 10 * onoise.back());
    }
}

// VTH = VFB + PHI + K1·√(PHI − VBS) − K2·(PHI − VBS) − ETA·VDS at VBS = −1 V, VDS = 2 V; in
// saturation VDSAT = (VGS − VTH)/a without velocity saturation.
TEST_F(Bsim12Batch, DeviceVariablesReadThePublishedThreshold)
{
    ASSERT_EQ(Run("threshold\nVG G 0 DC 3\nVD D 0 DC 2\nVB B 0 DC -1\nM1 D G 0 B N1 L=2U W=10U\n"
                  ".MODEL N1 NMOS(LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 K2=0.05 ETA=0.01 MUZ=600 MUS=600 U0=0 U1=0 "
                  "N0=200 TOX=0.02 VDD=5)\n.OPTIONS NUMDGT=10\n.DC VG 3 3 1\n.PRINT DC M1.VTH M1.VON M1.VDSAT M1.GM "
                  "ID(M1)\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    const double vpb = 0.75 + 1.0;
    const double vth = -0.8 + 0.75 + 0.9 * std::sqrt(vpb) - 0.05 * vpb - 0.01 * 2.0;
    EXPECT_NEAR(First(table, "M1.VTH"), vth, 1e-9);
    EXPECT_NEAR(First(table, "M1.VON"), vth, 1e-9);
    const double g = 1.0 - 1.0 / (1.744 + 0.8364 * vpb);
    const double a = 1.0 + 0.5 * g * 0.9 / std::sqrt(vpb);
    EXPECT_NEAR(First(table, "M1.VDSAT"), (3.0 - vth) / a, 1e-9);
    const double beta = 600 * 3.453e-13 / (0.02e-4) * 5.0;   // MUZ·Cox·W/L
    // The drain current holds the reverse-biased drain junction's (IS/Vt + 2·GMIN)·3 V besides the channel's.
    const double vt = 1.38064852e-23 / 1.6021766208e-19 * kKelvin;
    const double junction = (1e-15 / vt + 2e-12) * 3.0;
    EXPECT_NEAR(First(table, "ID(M1)"), beta / (2 * a) * (3.0 - vth) * (3.0 - vth) + junction, 1e-14);
    EXPECT_NEAR(First(table, "M1.GM"), beta / a * (3.0 - vth), 1e-11);
}

// The weak-inversion current jumps by some µA within femtovolts of VDS = 0 (ngspice's LEVEL=4 sweep
// through 0 V shows the same jump, and ngspice stops at this circuit's initial point), so no output
// voltage balances the other device's leakage: the time loop hovers with steps near 1e-17 s, far above
// DELMIN. It stops advancing within the first picosecond and ends there as a step too small would,
// after its automatic retry.
TEST_F(Bsim12Batch, WeakInversionAtARailEndsAsAStepTooSmall)
{
    ASSERT_EQ(Run(referencedata::DataText("bsim12", "weak_inversion_rail.cir"), "/T", "rail"), kExitErrors) << Report();
    EXPECT_NE(Report().find("rail.cir   Error Internal time step too small in transient analysis.\n"), std::string::npos)
        << Report();
    const std::string output = Output();
    EXPECT_NE(output.find("Internal time step too small in transient analysis.\n"), std::string::npos) << output;
    const std::string key = "Transient analysis failed with a time step too small error at T=";
    const size_t at = output.find(key);
    ASSERT_NE(at, std::string::npos) << output;
    const double reached = std::strtod(output.c_str() + at + key.size(), nullptr);
    // Where the hovering starts depends on the state the pseudo-transient operating point settles
    // in; it lies within the first picoseconds, long before the input's first edge at 2 ns.
    EXPECT_GT(reached, 0.0);
    EXPECT_LT(reached, 1e-10);
}

TEST_F(Bsim12Batch, FailuresNameTheirCauseAndStopTheRun)
{
    const struct {
        const char* name;
        std::string circuit;
        const char* message;
    } cases[] = {
        {"length", "VD D 0 DC 1\nM1 D D 0 0 N1 L=0.3U W=10U\n.MODEL N1 NMOS(LEVEL=4 DL=0.5)\n",
         "The effective channel length is -2e-07. It must be positive."},
        {"width", "VD D 0 DC 1\nM1 D D 0 0 N1 L=2U W=0.2U\n.MODEL N1 NMOS(LEVEL=5 DW=0.5)\n",
         "The effective channel width is -3e-07. It must be positive."},
        {"grading", "VD D 0 DC 1\nM1 D D 0 0 N1 L=2U W=10U\nM2 D D 0 0 N1 L=2U W=10U\n.MODEL N1 NMOS(LEVEL=4 MJ=1.5)\n",
         "Error in .MODEL 'N1': MJ=1.5: the bottom grading coefficient must be below 1."},
        {"supply", "VD D 0 DC 1\nM1 D D 0 0 N1 L=2U W=10U\n.MODEL N1 PMOS(LEVEL=5 VDD=0)\n",
         "Error in .MODEL 'N1': VDD=0: the drain supply of the measurements must be positive."},
        // The value text of a BSIM1 or BSIM2 element is read with its parentheses.
        {"parentheses", "VD D 0 DC 1\nM1 D D 0 0 N1 (L=2U W=10U)\n.MODEL N1 NMOS(LEVEL=4)\n",
         "Extra text '(L=2U W=10U)' found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run("failure\n" + c.circuit + ".DC VD 0 1 1\n.PRINT DC ID(M1)\n.END\n", "/D"), kExitErrors);
        const std::string report = Report();
        const size_t at = report.find(c.message);
        EXPECT_NE(at, std::string::npos) << report;
        // Once, however many devices use the model.
        EXPECT_EQ(report.find(c.message, at + 1), std::string::npos) << report;
        EXPECT_TRUE(ParseTables(Output()).empty()) << Output();
    }
}

} // namespace
