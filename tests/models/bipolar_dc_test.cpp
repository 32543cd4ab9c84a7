// Bipolar transistors solved from SPICE text: output and transfer characteristics over bias grids at
// 27 and 100 degrees against numbers printed by ngspice (data/bipolar_dc_grid.py wrote them into
// data/bipolar_dc.ref from the models of data/bipolar_models.lib), the terminal currents of every
// grid point, the named values expressions read, and the parts of the model ngspice does not share
// against hand calculation.
#include "engine/matrix_setup.h"
#include "models/bipolar_devices.h"

#include "../common/spice_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using spicerun::ReadFixture;

class BipolarCircuit : public spicerun::SpiceRun {
protected:
    // The transistors of the run by part name.
    std::map<std::string, CBipolarDevice*> Transistors() const
    {
        std::map<std::string, CBipolarDevice*> byName;
        for (CDeviceInstance* d = run->deviceFamilies.bipolar.head; d; d = d->next) {
            auto* q = static_cast<CBipolarDevice*>(d);
            byName[q->element->GetAttrValue(CirAttr(kAttrPart))] = q;
        }
        return byName;
    }
};

double Current(CBipolarDevice& q, const char* name)
{
    CCurrentRecord* record = q.TerminalCurrent(name);
    return record ? record->present.re : NAN;
}

struct GridRow {
    std::string model;
    int temperature;
    std::string kind;   // "out": p1 base drive, p2 VCE; "xfer": p1 VCE, p2 VBE
    double p1, p2;
    double ic;          // collector current into the device
    double second;      // "out": V(base); "xfer": base current into the device
};

std::vector<GridRow> ReadGrid()
{
    std::vector<GridRow> rows;
    std::istringstream in(ReadFixture("bipolar_dc.ref"));
    GridRow row;
    while (in >> row.model >> row.temperature >> row.kind >> row.p1 >> row.p2 >> row.ic >> row.second)
        rows.push_back(row);
    return rows;
}

// The grid of one model and temperature as one netlist: one independent copy of the test circuit
// per grid point (node names carry the point's number), as the reference deck has it.
std::string GridNetlist(const std::vector<const GridRow*>& rows)
{
    std::ostringstream text;
    text << "* bipolar DC grid\n";
    for (size_t k = 0; k < rows.size(); ++k) {
        const GridRow& r = *rows[k];
        if (r.kind == "out") {
            text << "VC" << k << " C" << k << " 0 DC " << r.p2 << "\n";
            text << "IB" << k << " 0 B" << k << " DC " << r.p1 << "\n";
        } else {
            text << "VC" << k << " C" << k << " 0 DC " << r.p1 << "\n";
            text << "VB" << k << " B" << k << " 0 DC " << r.p2 << "\n";
        }
        text << "Q" << k << " C" << k << " B" << k << " 0 " << r.model << "\n";
    }
    text << ".OPTIONS RELTOL=1E-7 ABSTOL=1E-15 VNTOL=1E-10 ITL1=500\n";
    text << ReadFixture("bipolar_models.lib") << ".END\n";
    return text.str();
}

// NPN and PNP with high injection, Early voltages, ISE/ISC and a current-dependent base resistance,
// collector current and base voltage (output characteristics) or
// base current (transfer characteristics) within 0.1 % of the reference at every grid point; the
// terminal currents of each transistor sum to zero and its emitter current is the one its emitter
// resistance carries.
TEST_F(BipolarCircuit, CharacteristicsAgreeWithTheReferenceSimulatorAt27And100Degrees)
{
    const std::vector<GridRow> grid = ReadGrid();
    ASSERT_EQ(grid.size(), 240u);
    std::map<std::pair<std::string, int>, std::vector<const GridRow*>> cases;
    for (const GridRow& row : grid)
        cases[{row.model, row.temperature}].push_back(&row);
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& [key, rows] : cases) {
        SCOPED_TRACE(key.first + " at " + std::to_string(key.second));
        SetText(GridNetlist(rows));
        ASSERT_EQ(GenerateAndSolve(key.second), kStatusOk) << Messages();
        auto transistors = Transistors();
        ASSERT_EQ(transistors.size(), rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            const GridRow& r = *rows[k];
            SCOPED_TRACE(r.kind + " " + std::to_string(r.p1) + " " + std::to_string(r.p2));
            CBipolarDevice& q = *transistors["Q" + std::to_string(k)];
            const double ic = Current(q, "IC");
            EXPECT_NEAR(ic, r.ic, 1e-3 * std::fabs(r.ic) + 1e-14);
            if (r.kind == "out")
                EXPECT_NEAR(V("B" + std::to_string(k)), r.second, 1e-3 * std::fabs(r.second));
            else
                EXPECT_NEAR(Current(q, "IB"), r.second, 1e-3 * std::fabs(r.second) + 1e-14);
            const double sum = Current(q, "IB") + ic + Current(q, "IE") + Current(q, "IS");
            EXPECT_LE(std::fabs(sum), 1e-12);
            // The emitter resistance carries the emitter current out of the internal emitter node.
            const double ge = q.ge;
            ASSERT_GT(ge, 0.0);
            const double viaResistance = -ge * run->realSolution[q.nodes[kQEp]];
            EXPECT_NEAR(Current(q, "IE"), viaResistance, 1e-5 * std::fabs(viaResistance) + 1e-13);
        }
    }
}

} // namespace

namespace {

// Quasi-saturation against the published epitaxial-region equations written out here: with no
// series resistances, Early voltages or high injection, the solved intrinsic collector node gives a
// collector current that both the Gummel-Poon transport and the epitaxial current equal.
TEST_F(BipolarCircuit, QuasiSaturationFollowsTheEpitaxialRegionEquations)
{
    const double is = 1e-15, br = 2, rco = 100, vo = 2, gamma = 1e-10;
    for (const double vce : {0.2, 0.5, 1.0, 4.0}) {
        SCOPED_TRACE(vce);
        std::ostringstream text;
        text << "* quasi-saturation\nVC C 0 DC " << vce << "\nVB B 0 DC 0.78\nQ1 C B 0 QQ\n"
             << ".MODEL QQ NPN(IS=1E-15 BF=100 BR=2 RCO=100 VO=2 GAMMA=1E-10 QCO=1P)\n"
             << ".OPTIONS RELTOL=1E-9 ABSTOL=1E-18 VNTOL=1E-12 ITL1=500\n.END\n";
        SetText(text.str());
        ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
        CBipolarDevice& q = *Transistors().at("Q1");
        ASSERT_TRUE(q.quasiSaturation);
        const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
        const double vbe = 0.78;
        const double vbc = 0.78 - run->realSolution[q.nodes[kQCi]];
        const double vbn = 0.78 - vce;
        const double kbc = std::sqrt(1.0 + gamma * std::exp(vbc / vt));
        const double kbn = std::sqrt(1.0 + gamma * std::exp(vbn / vt));
        const double epi = vo * (vt * (kbc - kbn - std::log((1.0 + kbc) / (1.0 + kbn))) + vbc - vbn) /
                           (rco * (std::fabs(vbc - vbn) + vo));
        const double transport = is * (std::exp(vbe / vt) - std::exp(vbc / vt)) - is / br * (std::exp(vbc / vt) - 1.0);
        const double ic = Current(q, "IC");
        EXPECT_NEAR(ic, epi, 1e-6 * std::fabs(ic));
        EXPECT_NEAR(ic, transport, 1e-6 * std::fabs(ic));
        // Deep in quasi-saturation the epitaxial drop takes most of VCE.
        if (vce <= 0.5) {
            EXPECT_GT(vbc, 0.3);
        }
    }
}

// The named values of a transistor as expressions read them, against their definitions; the
// charge states and terminal nodes by name.
TEST_F(BipolarCircuit, NamedValuesFollowTheOperatingPoint)
{
    SetText("* named values\nVC C 0 DC 3\nVB B 0 DC 0.7\nQ1 C B 0 5 QN\nVS 5 0 DC -1\n"
            ".MODEL QN NPN(IS=1E-15 BF=100 VAF=50 RB=100 RE=2 RC=10 CJE=2P CJC=1P CJS=1P ISS=1E-16 TF=1N)\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    CBipolarDevice& q = *Transistors().at("Q1");
    const double ic = Current(q, "IC"), ib = Current(q, "IB");
    ASSERT_GT(ic, 0.0);
    EXPECT_NEAR(*q.OutputValue("BETA_DC"), ic / ib, 1e-5 * ic / ib);
    EXPECT_DOUBLE_EQ(*q.OutputValue("BETA_AC"), q.gm / q.gpi);
    EXPECT_DOUBLE_EQ(*q.OutputValue("RPI"), 1.0 / q.gpi);
    EXPECT_DOUBLE_EQ(*q.OutputValue("GC"), 0.1);
    EXPECT_DOUBLE_EQ(*q.OutputValue("GE"), 0.5);
    EXPECT_NEAR(*q.OutputValue("RX"), 100.0, 1e-9);
    EXPECT_NEAR(q.gm, ic / (1.38064852e-23 * 300.15 / 1.6021766208e-19), 0.02 * q.gm);
    // The capacitances come with a small-signal load at the operating point.
    EXPECT_EQ(*q.OutputValue("CBE"), 0.0);
    run->iterationMode = kIterateSmallSignal;
    ASSERT_NE(q.OwnPowers(), nullptr);   // the load fills the device's own power record
    ASSERT_EQ(Devices(*run), kStatusOk);
    EXPECT_GT(*q.OutputValue("CBE"), 2e-12);   // depletion plus diffusion
    EXPECT_GT(*q.OutputValue("CCS"), 0.0);
    EXPECT_EQ(q.OutputValue("CPI"), q.OutputValue("CBE"));
    EXPECT_EQ(q.OutputValue("CMU"), q.OutputValue("CBC"));
    EXPECT_GT(*q.OutputValue("FT"), 0.0);
    EXPECT_EQ(q.OutputValue("NOPE"), nullptr);
    // The substrate junction is reverse biased by 4 V: its current is -ISS less GMIN's share.
    EXPECT_LT(Current(q, "IS"), 0.0);
    EXPECT_NEAR(Current(q, "IS"), -1e-16, 1e-11);
    EXPECT_LE(std::fabs(Current(q, "IB") + ic + Current(q, "IE") + Current(q, "IS")), 1e-12);
    const double power = 3.0 * ic + 0.7 * ib + -1.0 * Current(q, "IS");
    EXPECT_NEAR(q.power->dissipated, power, 1e-12);
    EXPECT_EQ(q.ChargeStateIndex("QBE"), q.stateIndex);
    EXPECT_EQ(q.ChargeStateIndex("QEB"), q.stateIndex);
    EXPECT_EQ(q.ChargeStateIndex("QCB"), q.stateIndex + 4);
    EXPECT_EQ(q.ChargeStateIndex("QSC"), q.stateIndex + 8);
    EXPECT_EQ(q.ChargeStateIndex("QRL"), -1);
    EXPECT_EQ(q.TerminalNode('C'), q.nodes[kQC]);
    EXPECT_EQ(q.TerminalNode('S'), q.nodes[kQS]);
    EXPECT_NE(q.nodes[kQS], 0);
    EXPECT_EQ(q.TerminalNode('G'), -1);
    EXPECT_EQ(q.TerminalCurrent("ID"), nullptr);
}

// Temperature rules that the grids do not reach: the resistance coefficients, GAMMA with QUASIMOD,
// and RBM taking RB when not given.
TEST(BipolarEquations, TemperatureRulesAndDefaults)
{
    CBipolarParams p;
    p.rc = 10;
    p.trc1 = 1e-3;
    p.trc2 = 1e-5;
    p.gamma = 1e-11;
    p.quasimod = 1;
    p.xti = 3;
    p.vg = 1.206;
    const double nominal = 300.15, hot = 373.15;
    const CBipolarTemperatureValues t = BipolarAtTemperature(p, hot, nominal);
    const double dt = hot - nominal;
    EXPECT_NEAR(t.rc, 10 * (1 + 1e-3 * dt + 1e-5 * dt * dt), 1e-12);
    const double k = 1.38064852e-23 / 1.6021766208e-19;
    const double gamma = 1e-11 * std::pow(hot / nominal, 3) * std::exp(1.206 / (k * nominal) - 1.206 / (k * hot));
    EXPECT_NEAR(t.gamma, gamma, 1e-9 * gamma);
    p.quasimod = 0;
    EXPECT_DOUBLE_EQ(BipolarAtTemperature(p, hot, nominal).gamma, 1e-11);
    // Beta and saturation currents: XTB on the betas, the band gap and XTI on IS.
    p.xtb = 1.5;
    p.eg = 1.11;
    const CBipolarTemperatureValues b = BipolarAtTemperature(p, hot, nominal);
    EXPECT_NEAR(b.bf, 100 * std::pow(hot / nominal, 1.5), 1e-9);
    const double vt = k * hot;
    EXPECT_NEAR(b.is, 1e-16 * std::exp((hot / nominal - 1) * 1.11 / vt + 3 * std::log(hot / nominal)), 1e-25);
}

} // namespace

namespace {

// The substrate junction of each geometry, reverse biased: from the substrate to the collector of
// an NPN, from the collector to the substrate of a vertical PNP, from the substrate to the base of
// a lateral PNP. A PNP and an NPN model without parameters have the same values.
TEST_F(BipolarCircuit, SubstrateJunctionOfEachGeometry)
{
    SetText("* substrates\n"
            "VN CN 0 DC 2\nVBN BN 0 DC 0.65\nQN CN BN 0 7 QN\nVSN 7 0 DC -5\n"
            "VP CP 0 DC -2\nVBP BP 0 DC -0.65\nQP CP BP 0 8 QP\nVSP 8 0 DC 5\n"
            "VL CL 0 DC -2\nVBL BL 0 DC -0.65\nQL CL BL 0 9 QL\nVSL 9 0 DC -5\n"
            ".MODEL QN NPN(ISS=1E-14)\n.MODEL QP PNP(ISS=1E-14)\n.MODEL QL LPNP(ISS=1E-14)\n"
            ".OPTIONS GMIN=1E-20\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    auto q = Transistors();
    EXPECT_NEAR(Current(*q.at("QN"), "IS"), -1e-14, 1e-18);
    EXPECT_NEAR(Current(*q.at("QP"), "IS"), 1e-14, 1e-18);
    EXPECT_NEAR(Current(*q.at("QL"), "IS"), -1e-14, 1e-18);
    // The lateral device's substrate current leaves through its base, the others' through the collector.
    // With the terminal voltages fixed the junctions see the same voltages, mirrored.
    const double icN = Current(*q.at("QN"), "IC"), ibN = Current(*q.at("QN"), "IB");
    EXPECT_NEAR(Current(*q.at("QL"), "IC"), -(icN - 1e-14), 1e-12 * icN);
    EXPECT_NEAR(Current(*q.at("QL"), "IB"), -ibN + 1e-14, 1e-12 * icN);
    EXPECT_NEAR(Current(*q.at("QP"), "IC"), -icN, 1e-12 * icN);
    EXPECT_EQ(q.at("QN")->substrateSlot, kQCp);
    EXPECT_EQ(q.at("QL")->substrateSlot, kQBp);
    for (const char* name : {"QN", "QP", "QL"}) {
        CBipolarDevice& device = *q.at(name);
        EXPECT_LE(std::fabs(Current(device, "IB") + Current(device, "IC") + Current(device, "IE") + Current(device, "IS")),
                  1e-12);
    }
    // Mirror images: the PNP's currents are the NPN's negated.
    EXPECT_NEAR(Current(*q.at("QP"), "IB"), -Current(*q.at("QN"), "IB"), 1e-9 * std::fabs(Current(*q.at("QN"), "IB")));
    EXPECT_EQ(q.at("QP")->params.bf, q.at("QN")->params.bf);
}

} // namespace

namespace {

// Value items of a Q line: the area and M scale the currents; OFF and IC are kept; an unknown item
// is reported and nothing is solved.
TEST_F(BipolarCircuit, ValueItemsScaleTheDeviceAndUnknownItemsAreReported)
{
    SetText("* area\nVC C 0 DC 2\nVB B 0 DC 0.7\nQ1 C B 0 QA\nQ2 C B 0 QA 2 M=3 OFF IC=0.6, 2\n"
            ".MODEL QA NPN(IS=1E-15 BF=100)\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    auto q = Transistors();
    EXPECT_DOUBLE_EQ(q.at("Q2")->area, 6.0);
    EXPECT_EQ(q.at("Q2")->off, 1);
    EXPECT_EQ(q.at("Q2")->icGiven, 1);
    EXPECT_DOUBLE_EQ(q.at("Q2")->icVbe, 0.6);
    EXPECT_DOUBLE_EQ(q.at("Q2")->icVce, 2.0);
    // GMIN across the collector junction is not scaled: 1e-12 S at -1.3 V per device.
    EXPECT_NEAR(Current(*q.at("Q2"), "IC"), 6.0 * Current(*q.at("Q1"), "IC"), 1e-11);

    SetText("* bad\nVC C 0 DC 2\nVB B 0 DC 0.7\nQ1 C B 0 QA 2 BOGUS=1\n.MODEL QA NPN(IS=1E-15)\n.END\n");
    EXPECT_EQ(GenerateAndSolve(27.0), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("BOGUS"), std::string::npos) << Messages();
}

} // namespace

namespace {

// The generic bipolar models of the default library read and solve: each one in a biased stage
// conducts in its own polarity.
TEST_F(BipolarCircuit, LibraryModelsSolveInABiasedStage)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/../../../data/library/NOM.LIB", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    std::string line, block;
    bool inside = false;
    while (std::getline(file, line)) {
        if (line.rfind("* ---- bipolar ----", 0) == 0)
            inside = true;
        else if (line.rfind("* ---- end bipolar ----", 0) == 0)
            inside = false;
        else if (inside)
            block += line + "\n";
    }
    ASSERT_NE(block.find(".MODEL QNSWITCH"), std::string::npos);
    SetText("* library models\n"
            "VCC VCC 0 DC 10\nVEE VEE 0 DC -10\n"
            "RB1 VCC B1 200K\nQ1 C1 B1 0 QNSWITCH\nRC1 VCC C1 2K\n"
            "RB2 VCC B2 20K\nQ2 C2 B2 0 QNPOWER\nRC2 VCC C2 20\n"
            "RB3 VEE B3 200K\nQ3 C3 B3 0 QPLATERAL\nRC3 VEE C3 2K\n" +
            block + ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    auto q = Transistors();
    EXPECT_GT(Current(*q.at("Q1"), "IC"), 1e-4);
    EXPECT_GT(Current(*q.at("Q2"), "IC"), 1e-2);
    EXPECT_LT(Current(*q.at("Q3"), "IC"), -1e-6);
    EXPECT_TRUE(q.at("Q2")->quasiSaturation);
    EXPECT_EQ(q.at("Q3")->substrateSlot, kQBp);
    for (const auto& [name, device] : q) {
        SCOPED_TRACE(name);
        EXPECT_LE(std::fabs(Current(*device, "IB") + Current(*device, "IC") + Current(*device, "IE") +
                            Current(*device, "IS")),
                  1e-12);
    }
}

} // namespace
