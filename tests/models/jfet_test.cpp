// The junction FET family: bias grids of N- and P-channel parts against reference numbers printed
// by ngspice at 27 and 100 degrees (tests/models/data/jfet/), the gate-junction terms that simulator
// lacks (N, ISR/NR/M recombination, ALPHA/VK impact ionisation) against hand calculation, the
// Jacobian against difference quotients, the values expressions read, and the expansion of
// netlist elements.
#include "engine/matrix_setup.h"
#include "spice_circuit.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "solver/integration.h"
#include "engine/newton.h"
#include "models/jfet_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace {

using testcircuits::ReadFixture;

constexpr double kBoltzmannOverCharge = 1.38064852e-23 / 1.6021766208e-19;

// Reference rows: part -> (drain current, gate current), both into the device.
std::map<std::string, std::pair<double, double>> ReadReference(const std::string& name)
{
    std::map<std::string, std::pair<double, double>> rows;
    std::istringstream in(ReadFixture(name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string part;
        double id = 0;
        double ig = 0;
        fields >> part >> id >> ig;
        rows[part] = {id, ig};
    }
    return rows;
}

using JfetCircuit = testcircuits::SpiceCircuit;

// 72 bias points per fixture (VGS from −3 to 0.55 V, with the gate junction forward at the top;
// VDS from −2 to 12 V, so inverse mode, the linear region, saturation and cut-off all appear), each
// a JFET between its own two sources, with RD and RS and the temperature coefficients VTOTC,
// BETATCE and XTI. The P-channel fixtures mirror the N-channel voltages.
TEST_F(JfetCircuit, BiasGridsAgreeWithTheReferenceSimulator)
{
    const struct {
        const char* circuit;
        const char* reference;
        double celsius;
    } cases[] = {
        {"jfet/jfet_grid_n_27.cir", "jfet/jfet_grid_n_27.ref", 27.0},
        {"jfet/jfet_grid_n_100.cir", "jfet/jfet_grid_n_100.ref", 100.0},
        {"jfet/jfet_grid_p_27.cir", "jfet/jfet_grid_p_27.ref", 27.0},
        {"jfet/jfet_grid_p_100.cir", "jfet/jfet_grid_p_100.ref", 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        SetText(ReadFixture(c.circuit));
        ASSERT_EQ(GenerateAndSolve(c.celsius), kStatusOk) << Messages();
        const auto reference = ReadReference(c.reference);
        ASSERT_EQ(reference.size(), 72u);
        for (const auto& [part, currents] : reference) {
            SCOPED_TRACE(part);
            CJfetDevice* jfet = Jfet(part);
            ASSERT_NE(jfet, nullptr);
            const double id = jfet->TerminalCurrent("ID")->present.re;
            const double ig = jfet->TerminalCurrent("IG")->present.re;
            const double is = jfet->TerminalCurrent("IS")->present.re;
            EXPECT_NEAR(id, currents.first, 0.005 * std::fabs(currents.first) + 1e-14);
            EXPECT_NEAR(ig, currents.second, 0.005 * std::fabs(currents.second) + 1e-14);
            EXPECT_LE(std::fabs(id + ig + is), 1e-12);
            EXPECT_EQ(*jfet->OutputValue("ID"), id);
            EXPECT_EQ(*jfet->OutputValue("IG"), ig);
        }
    }
}

// The terminal currents the load writes are those the circuit carries: the drain current is the
// current of the supply through RL, the source current that of RS, and they close with the gate.
TEST_F(JfetCircuit, TerminalCurrentsAreTheCircuitCurrents)
{
    SetText("stage\nVDD VDD 0 DC 15\nVG G 0 DC -1\nRL VDD D 4.7K\nJ1 D G S JC\nRS S 0 220\n"
            ".MODEL JC NJF(VTO=-3 BETA=1.1M LAMBDA=0.01 RD=15 RS=8 ISR=1N ALPHA=1E-3 VK=20)\n"
            ".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-18\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    CJfetDevice* jfet = Jfet("J1");
    ASSERT_NE(jfet, nullptr);
    const double id = jfet->TerminalCurrent("ID")->present.re;
    const double ig = jfet->TerminalCurrent("IG")->present.re;
    const double is = jfet->TerminalCurrent("IS")->present.re;
    EXPECT_NEAR(id, (15.0 - V("D")) / 4.7e3, 1e-9 * std::fabs(id));
    EXPECT_NEAR(-is, V("S") / 220.0, 1e-9 * std::fabs(is));
    EXPECT_LE(std::fabs(id + ig + is), 1e-12);
    // The internal nodes carry the drops across RD and RS.
    EXPECT_NEAR(V("J1_Drain"), V("D") - 15.0 * id, 1e-9);
    EXPECT_NEAR(V("J1_Source"), V("S") - 8.0 * is, 1e-9);
    EXPECT_NEAR(*jfet->OutputValue("VGS"), V("G") - V("J1_Source"), 1e-9);
    EXPECT_NEAR(*jfet->OutputValue("VGD"), V("G") - V("J1_Drain"), 1e-9);
    EXPECT_EQ(jfet->TerminalNode('G'), run->nodes.entries[static_cast<size_t>(run->nodes.FindName("G"))].number);
    EXPECT_EQ(jfet->TerminalNode('X'), -1);
    // Power: the sum of V·I over the terminals, in the device's own record once it has one (a load
    // at the solution fills it).
    ASSERT_NE(jfet->OwnPowers(), nullptr);
    ASSERT_EQ(Devices(*run), kStatusOk);
    const double pd = V("G") * ig + V("D") * id + V("S") * is;
    EXPECT_NEAR(jfet->power->dissipated, pd, 1e-7 * std::fabs(pd));
}

// A hard forward gate drive (5 V through 100 Ω) against a drain at −3 V: the gate-drain junction
// carries about 73 mA and the channel runs inverted. The iteration converges from the junction
// start through the step limiting, to the gate current of the two junctions at the solution.
TEST_F(JfetCircuit, ForwardGateDriveConvergesThroughLimiting)
{
    SetText("forward\nVG IN 0 DC 5\nRG IN G 100\nVD D 0 DC -3\nJ1 D G 0 JF\n"
            ".MODEL JF NJF(VTO=-2 BETA=1M IS=1E-14)\n.OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-18\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    CJfetDevice* jfet = Jfet("J1");
    ASSERT_NE(jfet, nullptr);
    const double ig = jfet->TerminalCurrent("IG")->present.re;
    EXPECT_NEAR(ig, (5.0 - V("G")) / 100.0, 1e-9 * ig);
    const double vt = kBoltzmannOverCharge * 300.15;
    const double vgs = V("G");
    const double vgd = vgs + 3.0;
    const double expected = 1e-14 * (std::exp(vgs / vt) - 1) + 1e-14 * (std::exp(vgd / vt) - 1) + 1e-12 * (vgs + vgd);
    EXPECT_NEAR(ig, expected, 1e-6 * expected);
    EXPECT_LE(std::fabs(ig + jfet->TerminalCurrent("ID")->present.re + jfet->TerminalCurrent("IS")->present.re),
              1e-12);
}

// ---- Equations against hand calculation ----

CJfetParams GateParams()
{
    CJfetParams p;
    p.vto = -2.0;
    p.beta = 1e-3;
    p.lambda = 0.02;
    p.is = 1e-14;
    p.n = 1.3;
    p.isr = 2e-12;
    p.nr = 2.2;
    p.m = 0.4;
    p.pb = 0.9;
    p.alpha = 2e-3;
    p.vk = 15.0;
    return p;
}

// The gate junctions with N, ISR, NR and M, and the ionisation current in saturation.
TEST(JfetEquations, GateCurrentsFollowTheirFormulas)
{
    const CJfetParams p = GateParams();
    const double kelvin = 300.15;
    const CJfetTemperatureValues t = JfetAtTemperature(p, kelvin, kelvin);
    const double vt = kBoltzmannOverCharge * kelvin;
    const double area = 2.0;
    const double gmin = 1e-12;
    const auto junction = [&](double v) {
        const double kgen = std::pow((1 - v / 0.9) * (1 - v / 0.9) + 0.005, 0.2);
        return area * (1e-14 * (std::exp(v / (1.3 * vt)) - 1) + 2e-12 * (std::exp(v / (2.2 * vt)) - 1) * kgen) +
               gmin * v;
    };
    const struct {
        double vgs, vds;
    } points[] = {{0.4, 0.05}, {-1.0, 6.0}, {-0.5, 20.0}, {0.2, -8.0}, {-3.0, 5.0}};
    for (const auto& point : points) {
        SCOPED_TRACE(testing::Message() << "vgs=" << point.vgs << " vds=" << point.vds);
        const CJfetCurrents c = JfetIntrinsicCurrents(p, t, area, point.vgs, point.vds, gmin);
        const double vgd = point.vgs - point.vds;
        // The channel in its own mode, then Ii = Id·ALPHA·vdif·exp(−VK/vdif) in saturation.
        const bool normal = point.vds >= 0;
        const double vgst = (normal ? point.vgs : vgd) + 2.0;
        const double vdsMode = std::fabs(point.vds);
        double channel = 0;
        if (vgst > 0)
            channel = vdsMode < vgst ? area * 1e-3 * (1 + 0.02 * vdsMode) * vdsMode * (2 * vgst - vdsMode)
                                     : area * 1e-3 * (1 + 0.02 * vdsMode) * vgst * vgst;
        double ii = 0;
        if (vgst > 0 && vdsMode > vgst) {
            const double vdif = vdsMode - vgst;
            ii = channel * 2e-3 * vdif * std::exp(-15.0 / vdif);
        }
        const double igs = junction(point.vgs) - (normal ? 0.0 : ii);
        const double igd = junction(vgd) - (normal ? ii : 0.0);
        EXPECT_NEAR(c.igs, igs, 1e-12 * std::fabs(igs) + 1e-24);
        EXPECT_NEAR(c.igd, igd, 1e-12 * std::fabs(igd) + 1e-24);
        EXPECT_NEAR(c.id, normal ? channel : -channel, 1e-12 * channel + 1e-24);
        EXPECT_NEAR(c.ionisation, ii, 1e-12 * ii + 1e-30);
    }
    // The ionisation point in saturation is not empty: the test would miss the term otherwise.
    EXPECT_GT(JfetIntrinsicCurrents(p, t, area, -0.5, 20.0, gmin).ionisation, 1e-9);
}

// Every partial derivative the stamp uses is the slope of its current.
TEST(JfetEquations, PartialDerivativesMatchDifferenceQuotients)
{
    CJfetParams p = GateParams();
    for (const double b : {1.0, 0.7}) {
        p.b = b;
        const CJfetTemperatureValues t = JfetAtTemperature(p, 330.0, 300.15);
        const struct {
            double vgs, vds;
        } points[] = {{0.3, 0.2}, {-1.0, 0.5}, {-1.0, 6.0}, {-0.2, 25.0}, {0.1, -0.4}, {-0.5, -3.0}, {-10.0, -9.0}, {-26.0, -25.0}};
        for (const auto& point : points) {
            SCOPED_TRACE(testing::Message() << "b=" << b << " vgs=" << point.vgs << " vds=" << point.vds);
            const CJfetCurrents c = JfetIntrinsicCurrents(p, t, 1.5, point.vgs, point.vds, 1e-12);
            const double h = 1e-6;
            const auto at = [&](double dgs, double dds) {
                return JfetIntrinsicCurrents(p, t, 1.5, point.vgs + dgs, point.vds + dds, 1e-12);
            };
            const CJfetCurrents gp = at(h, 0), gm = at(-h, 0), dp = at(0, h), dm = at(0, -h);
            const auto check = [&](double analytic, double plus, double minus) {
                const double numeric = (plus - minus) / (2 * h);
                EXPECT_NEAR(analytic, numeric, 1e-5 * std::fabs(numeric) + 1e-12);
            };
            check(c.igsVgs, gp.igs, gm.igs);
            check(c.igsVds, dp.igs, dm.igs);
            check(c.igdVgs, gp.igd, gm.igd);
            check(c.igdVds, dp.igd, dm.igd);
            check(c.idVgs, gp.id, gm.id);
            check(c.idVds, dp.id, dm.id);
        }
    }
}

// The doping-tail factor b: the saturation current β·vgst²·(b + (1 − b)·vgst/(PB − VTO)), joined
// continuously to the linear region at vds = vgst.
TEST(JfetEquations, DopingTailFactorShapesTheSquareLaw)
{
    CJfetParams p;
    p.vto = -2.0;
    p.beta = 1e-3;
    p.pb = 1.0;
    p.b = 0.6;
    const CJfetTemperatureValues t = JfetAtTemperature(p, 300.15, 300.15);
    const double vgst = 1.5;
    const CJfetChannel saturated = JfetChannelCurrent(p, t, 1.0, vgst, 5.0);
    EXPECT_NEAR(saturated.id, 1e-3 * vgst * vgst * (0.6 + 0.4 * vgst / (t.pb + 2.0)), 1e-15);
    const CJfetChannel below = JfetChannelCurrent(p, t, 1.0, vgst, vgst - 1e-9);
    EXPECT_NEAR(below.id, JfetChannelCurrent(p, t, 1.0, vgst, vgst).id, 1e-12);
    p.b = 1.0;
    EXPECT_NEAR(JfetChannelCurrent(p, t, 1.0, vgst, 5.0).id, 1e-3 * vgst * vgst, 1e-15);
}

// Temperature rules of the parameters the reference grids do not vary: IS and ISR with their
// emission coefficients and XTI, VTO and BETA with their coefficients.
TEST(JfetEquations, TemperatureRules)
{
    CJfetParams p = GateParams();
    p.xti = 2.5;
    p.vtotc = -3e-3;
    p.betatce = -0.6;
    const double nominal = 300.15;
    const double kelvin = 373.15;
    const CJfetTemperatureValues t = JfetAtTemperature(p, kelvin, nominal);
    const double vt = kBoltzmannOverCharge * kelvin;
    const double ratio = kelvin / nominal;
    EXPECT_NEAR(t.is, 1e-14 * std::exp((ratio - 1) * 1.11 / (1.3 * vt)) * std::pow(ratio, 2.5 / 1.3), 1e-12 * t.is);
    EXPECT_NEAR(t.isr, 2e-12 * std::exp((ratio - 1) * 1.11 / (2.2 * vt)) * std::pow(ratio, 2.5 / 2.2), 1e-12 * t.isr);
    EXPECT_NEAR(t.vto, -2.0 - 3e-3 * 73.0, 1e-12);
    EXPECT_NEAR(t.beta, 1e-3 * std::pow(1.01, -0.6 * 73.0), 1e-15);
    // The junction potential falls with temperature and the capacitances rise.
    p.cgs = 1e-12;
    const CJfetTemperatureValues hot = JfetAtTemperature(p, kelvin, nominal);
    EXPECT_LT(hot.pb, p.pb);
    EXPECT_GT(hot.cgs, p.cgs);
}

// ---- Expansion and the model check ----

TEST_F(JfetCircuit, ValueItemsInternalNodesAndChannelType)
{
    SetText("items\nVD D 0 DC 5\nVG G 0 DC 0\n"
            "J1 D G 0 JN 2 M=3 OFF IC=4,-1\nJ2 D G 0 JP AREA=0.5\nJ3 D G 0 JZ\n"
            ".MODEL JN NJF(RD=10)\n.MODEL JZ NJF\n.MODEL JP PJF(RS=4 PB=0.05 FC=0.99 M=0.95)\n.END\n");
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    ASSERT_EQ(run->modchk(27.0), kStatusOk);
    ASSERT_EQ(run->tmpupd(27.0), kStatusOk);
    CJfetDevice* j1 = Jfet("J1");
    CJfetDevice* j2 = Jfet("J2");
    CJfetDevice* j3 = Jfet("J3");
    ASSERT_TRUE(j1 && j2 && j3);
    EXPECT_DOUBLE_EQ(j1->area, 6.0);
    EXPECT_EQ(j1->off, 1);
    EXPECT_EQ(j1->icGiven, 1);
    EXPECT_DOUBLE_EQ(j1->icVds, 4.0);
    EXPECT_DOUBLE_EQ(j1->icVgs, -1.0);
    EXPECT_NE(j1->drainPrime, j1->drain);
    EXPECT_EQ(j1->sourcePrime, j1->source);
    EXPECT_DOUBLE_EQ(j1->drainConductance, 6.0 / 10.0);
    EXPECT_DOUBLE_EQ(j1->type, 1.0);
    EXPECT_DOUBLE_EQ(j2->area, 0.5);
    EXPECT_EQ(j2->drainPrime, j2->drain);
    EXPECT_NE(j2->sourcePrime, j2->source);
    EXPECT_DOUBLE_EQ(j2->type, -1.0);
    EXPECT_DOUBLE_EQ(j2->sourceConductance, 0.5 / 4.0);
    // The check holds PB and FC inside their limits and keeps the family's slots; the grading M is
    // used as given (it was held at 0.9).
    EXPECT_DOUBLE_EQ(j2->params.pb, 0.1);
    EXPECT_DOUBLE_EQ(j2->params.fc, 0.95);
    EXPECT_DOUBLE_EQ(j2->params.m, 0.95);
    EXPECT_DOUBLE_EQ(j2->model->values[kJfetSlotType], -1.0);
    EXPECT_DOUBLE_EQ(j2->model->values[kJfetSlotSourceConductance], 0.25);
    EXPECT_DOUBLE_EQ(j2->model->values[kJfetSlotCelsius], 27.0);
    EXPECT_EQ(j3->drainPrime, j3->drain);
    // Two charge states, gate-source then gate-drain.
    EXPECT_EQ(j1->ChargeStateIndex("QGD") - j1->ChargeStateIndex("QGS"), kStateLevels);
    EXPECT_EQ(j1->ChargeStateIndex("QDG"), j1->ChargeStateIndex("QGD"));
    EXPECT_EQ(j1->ChargeStateIndex("QBE"), -1);
    EXPECT_EQ(j1->TerminalCurrent("IB"), nullptr);
    EXPECT_EQ(j1->OutputValue("VBE"), nullptr);
}

TEST_F(JfetCircuit, FaultsAreReportedAgainstThePart)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"J1 D G 0 JN AREA=0", "Area must be positive."},
        {"J1 D G 0 JN 1 BOGUS", "BOGUS"},
        {"J1 D G 0 JN AREA=", "Bad value following AREA."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        env.presenter.boxes.clear();
        run->infoText.clear();
        SetText(std::string("faults\nVD D 0 DC 5\n") + c.line + "\n.MODEL JN NJF\n.END\n");
        EXPECT_NE(run->generate(0, kGenerateForAnalysis), kStatusOk);
        EXPECT_NE((Messages() + run->infoText).find(c.message), std::string::npos) << Messages() << run->infoText;
    }
}

// The gate capacitances at bias follow the depletion formula below FC·PB and its linear
// continuation above it.
TEST_F(JfetCircuit, GateCapacitancesAtBias)
{
    SetText("caps\nVD D 0 DC 5\nVG G 0 DC -1\nJ1 D G 0 JC\n"
            ".MODEL JC NJF(VTO=-3 CGS=10P CGD=4P PB=0.8 M=0.4 FC=0.5)\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    CJfetDevice* jfet = Jfet("J1");
    ASSERT_NE(jfet, nullptr);
    EXPECT_NEAR(*jfet->OutputValue("CGS"), 10e-12 * std::pow(1 + 1 / 0.8, -0.4), 1e-9 * 10e-12);
    EXPECT_NEAR(*jfet->OutputValue("CGD"), 4e-12 * std::pow(1 + 6 / 0.8, -0.4), 1e-9 * 4e-12);
    // Forward, above FC·PB = 0.4 V: C = CGS·(1 − FC)^−(1+M)·(1 − FC·(1 + M) + M·v/PB).
    SetText("caps\nVD D 0 DC 0\nVG G 0 DC 0.6\nR1 G 0 1\nJ1 D G 0 JC\n"
            ".MODEL JC NJF(VTO=-3 CGS=10P CGD=4P PB=0.8 M=0.4 FC=0.5)\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    jfet = Jfet("J1");
    ASSERT_NE(jfet, nullptr);
    const double v = 0.6;
    EXPECT_NEAR(*jfet->OutputValue("CGS"), 10e-12 * std::pow(0.5, -1.4) * (1 - 0.5 * 1.4 + 0.4 * v / 0.8), 1e-9 * 1e-11);
}

} // namespace

namespace {

// The generic JFET models of the default library parse with every parameter known and give the
// drain current their comment promises (IDSS = BETA·VTO² at VGS = 0, in saturation).
TEST_F(JfetCircuit, LibraryModelsRun)
{
    const std::string library = ReadFixture("../../../data/library/NOM.LIB");
    const size_t begin = library.find("* ---- jfet ----");
    const size_t end = library.find("* ---- end jfet ----");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    SetText("library\nVD D 0 DC 10\nVP P 0 DC -10\nJ1 D 0 0 JNGENERIC\nJ2 P 0 0 JPGENERIC\n" +
            library.substr(begin, end - begin) + ".END\n");
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    for (const char* part : {"J1", "J2"}) {
        SCOPED_TRACE(part);
        CJfetDevice* jfet = Jfet(part);
        ASSERT_NE(jfet, nullptr);
        const double id = jfet->TerminalCurrent("ID")->present.re;
        const double beta = jfet->type > 0 ? 1.5e-3 : 0.6e-3;
        const double lambda = jfet->type > 0 ? 0.01 : 0.015;
        // RS carries the drain current: VGS is a little below 0, so the current a little below IDSS.
        EXPECT_NEAR(std::fabs(id), beta * 4.0 * (1 + lambda * 10.0), 0.05 * beta * 4.0);
        EXPECT_EQ(id > 0, jfet->type > 0);
        EXPECT_LE(std::fabs(id + jfet->TerminalCurrent("IG")->present.re + jfet->TerminalCurrent("IS")->present.re),
                  1e-12);
        EXPECT_GT(jfet->atTemperature.isr, 0.0);
    }
}

} // namespace
