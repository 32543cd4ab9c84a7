#include "engine/matrix_setup.h"
#include "models/passive_devices.h"

#include "components/comp_kind_rows.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Operating points of circuits made by the family expanders from element records, solved by the
// engine; numbers against hand calculation.
class PassiveCircuit : public ::testing::Test {
protected:
    PassiveCircuit()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
    }
    ~PassiveCircuit() override
    {
        ResetUserBreak();
    }

    // Names the analog nodes 1..n (node-table index i holds node number i; 0 is ground).
    void Nodes(const std::vector<std::string>& names)
    {
        run.nodes.entries.clear();
        run.nodes.entries.resize(names.size() + 1);
        run.nodes.entries[0] = {"0", 0, 1, 0};
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (size_t i = 0; i < names.size(); ++i) {
            run.nodes.entries[i + 1] = {CShortText(names[i]), static_cast<int>(i + 1), 1, 0};
            run.nameTables.nodeTable.push_back({names[i], 0, 1});
            run.nameTables.analogNodes.push_back(static_cast<int>(i));
        }
        run.nodes.count = static_cast<int>(names.size() + 1);
    }

    // An element of the kind on nodes (numbers), its value attribute and model.
    CCirRecord& Element(int kind, const std::string& name, std::vector<int> pins, const std::string& value,
                        const std::string& model = "")
    {
        CCirRecord& element = elements.emplace_back();
        element.compKind = kind;
        element.SetAttrValue(CirAttr(kAttrPart), name);
        const CCompKindRow* row = FindCompKindRow(kind);
        element.SetAttrValue(CirAttr(row->ValueAttribute()), value);
        if (!model.empty())
            element.SetAttrValue(CirAttr(kAttrModel), model);
        for (const int pin : pins)
            element.pins.push_back({std::to_string(pin), pin});
        return element;
    }
    int Expand(CCirRecord& element) { return GetComponentExpander(element.compKind)(run, element); }
    // Expands an element and expects success.
    void Add(int kind, const std::string& name, std::vector<int> pins, const std::string& value,
             const std::string& model = "")
    {
        ASSERT_EQ(Expand(Element(kind, name, std::move(pins), value, model)), kStatusOk) << name;
    }
    // Expands a K element coupling the named inductors and expects success.
    void AddCoupling(const std::string& name, const std::string& inductors, const std::string& coupling)
    {
        CCirRecord& k = Element(kCompCoupling, name, {}, "");
        k.SetAttrValue(CirAttr("INDUCTORS"), inductors);
        k.SetAttrValue(CirAttr("COUPLING"), coupling);
        ASSERT_EQ(Expand(k), kStatusOk) << name;
    }
    int Model(const char* statement)
    {
        CModelOrigin origin;
        return run.AddModelStatement(0, statement, origin, 0);
    }

    // Model check and temperature update at the temperature, then the operating point.
    int Solve(double celsius = 27.0)
    {
        run.temperature = celsius;
        if (const int status = run.modchk(celsius))
            return status;
        if (const int status = run.tmpupd(celsius))
            return status;
        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        if (const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run.iterationMode = kIterateFloating;
        return iter8(run, run.options.itl1, 0.0);
    }
    double V(int node) const { return run.realSolution[node]; }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : messages.presenter.boxes)
            texts.push_back(box.text);
        return texts;
    }

    testdoubles::MessageEnvironment messages;
    std::deque<CCirRecord> elements;   // outlive the run's devices, which point at them
    CThread run;
};

// Relative tolerance of the hand calculations (the solve is exact for linear circuits).
void ExpectClose(double actual, double expected, double relative = 1e-9)
{
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected) + 1e-12);
}

TEST_F(PassiveCircuit, DividerAndBridgeSolveToHandValues)
{
    // 10 V; 1k from IN to A, 3k from A to ground; bridge 2k IN-B, 2k B-0 and 5k between A and B.
    Nodes({"IN", "A", "B"});
    Add(kCompVSpice, "V1", {1, 0}, "DC 10");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompResistor, "R2", {2, 0}, "3k");
    Add(kCompResistor, "R3", {1, 3}, "2k");
    Add(kCompResistor, "R4", {3, 0}, "2k");
    Add(kCompResistor, "R5", {2, 3}, "5k");
    ASSERT_EQ(Solve(), kStatusOk);
    // Nodal equations for A and B with V = 10:
    //   (1/1k + 1/3k + 1/5k) Va − Vb/5k = 10/1k;  (1/2k + 1/2k + 1/5k) Vb − Va/5k = 10/2k
    const double g11 = 1 / 1e3 + 1 / 3e3 + 1 / 5e3, g12 = -1 / 5e3, g22 = 2 / 2e3 + 1 / 5e3;
    const double i1 = 10 / 1e3, i2 = 10 / 2e3;
    const double det = g11 * g22 - g12 * g12;
    ExpectClose(V(1), 10.0);
    ExpectClose(V(2), (i1 * g22 - g12 * i2) / det);
    ExpectClose(V(3), (g11 * i2 - g12 * i1) / det);
    // The source's branch current flows from its + node through it: the circuit draws it out.
    const double drawn = (10 - V(2)) / 1e3 + (10 - V(3)) / 2e3;
    ExpectClose(V(4), -drawn);
}

TEST_F(PassiveCircuit, CurrentSourceInductorShortAndCapacitorOpen)
{
    // 2 mA from ground into A; A-B an inductor (short at DC), B-0 1k || 4k; a capacitor A-0 is open;
    // a capacitor in series with 1k from B to C, C-0 nothing else but the capacitor: no current.
    Nodes({"A", "B", "C"});
    Add(kCompISpice, "I1", {0, 1}, "2m");
    Add(kCompInductor, "L1", {1, 2}, "10u");
    Add(kCompResistor, "R1", {2, 0}, "1k");
    Add(kCompResistor, "R2", {2, 0}, "4k");
    Add(kCompCapacitor, "C1", {1, 0}, "1n");
    Add(kCompResistor, "R3", {2, 3}, "1k");
    Add(kCompCapacitor, "C2", {3, 0}, "1u IC=3");
    ASSERT_EQ(Solve(), kStatusOk);
    const double parallel = 1e3 * 4e3 / 5e3;
    ExpectClose(V(2), 2e-3 * parallel);
    ExpectClose(V(1), V(2));
    ExpectClose(V(3), V(2));                // no current through R3
    ExpectClose(V(4), 2e-3);                // the inductor's branch current, A to B
    auto* c2 = static_cast<CCapacitorDevice*>(run.deviceFamilies.capacitor.tail);
    EXPECT_TRUE(c2->ic.given);
    EXPECT_EQ(c2->ic.value, 3.0);
}

TEST_F(PassiveCircuit, TemperatureCoefficientsAt27And100Degrees)
{
    // R1 = 1k with TC=2m,10u on the element; R2 = 2k · R=1.5 with the model's TC1 and TC2; R3 = 1k with
    // TCE = 0.5; all in series across 10 V.
    Nodes({"IN", "A", "B"});
    ASSERT_EQ(Model(".MODEL RQ RES(R=1.5 TC1=-1m TC2=3u)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL RE RES(TCE=0.5)"), kStatusOk);
    Add(kCompVSpice, "V1", {1, 0}, "10");
    Add(kCompResistor, "R1", {1, 2}, "1k TC=2m,10u");
    Add(kCompResistor, "R2", {2, 3}, "2k", "RQ");
    Add(kCompResistor, "R3", {3, 0}, "1k", "RE");
    const auto check = [&](double celsius) {
        SCOPED_TRACE(celsius);
        ASSERT_EQ(Solve(celsius), kStatusOk);
        const double dt = celsius - 27.0;
        const double r1 = 1e3 * (1 + 2e-3 * dt + 10e-6 * dt * dt);
        const double r2 = 2e3 * 1.5 * (1 - 1e-3 * dt + 3e-6 * dt * dt);
        const double r3 = 1e3 * std::pow(1.01, 0.5 * dt);
        const double i = 10.0 / (r1 + r2 + r3);
        ExpectClose(V(2), 10.0 - i * r1);
        ExpectClose(V(3), i * r3);
        ExpectClose(static_cast<CPassiveDevice*>(run.deviceFamilies.resistor.head)->value, r1);
    };
    check(27.0);
    check(100.0);
}

TEST_F(PassiveCircuit, AbsoluteAndRelativeTemperaturesOfTheModel)
{
    // TC1 = 1e-2 everywhere; T_ABS = 50, T_REL_GLOBAL = 10, T_REL_LOCAL = -5 with an AKO parent at
    // T_ABS = 80, and T_MEASURED = 40 for the nominal temperature. Each resistor sits alone across
    // its own source, so its current gives its resistance.
    Nodes({"A", "B", "C", "D"});
    ASSERT_EQ(Model(".MODEL RABS RES(TC1=1e-2 T_ABS=50)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL RGLOB RES(TC1=1e-2 T_REL_GLOBAL=10)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL RLOC AKO:RABS RES(T_REL_LOCAL=-5)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL RMEAS RES(TC1=1e-2 T_MEASURED=40)"), kStatusOk);
    const char* models[] = {"RABS", "RGLOB", "RLOC", "RMEAS"};
    for (int i = 0; i < 4; ++i) {
        Add(kCompVSpice, "V" + std::to_string(i), {i + 1, 0}, "1");
        Add(kCompResistor, "R" + std::to_string(i), {i + 1, 0}, "1k", models[i]);
    }
    ASSERT_EQ(Solve(60.0), kStatusOk);
    const double expected[] = {
        1e3 * (1 + 1e-2 * (50 - 27)),        // T_ABS
        1e3 * (1 + 1e-2 * (70 - 27)),        // run 60 + 10
        1e3 * (1 + 1e-2 * (45 - 27)),        // parent's 50 − 5, TC1 inherited through AKO
        1e3 * (1 + 1e-2 * (60 - 40)),        // measured at 40
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(models[i]);
        ExpectClose(-V(5 + i), 1.0 / expected[i]);   // source branch currents follow the nodes
    }
}

TEST_F(PassiveCircuit, ModelParasiticsBecomeDevicesOnInternalNodes)
{
    Nodes({"A", "B"});
    ASSERT_EQ(Model(".MODEL RP RES(LS=1n CP=2p)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL LP IND(RS=100 CP=1p)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL CP CAP(LS=1n RS=50 RP=1meg)"), kStatusOk);
    Add(kCompVSpice, "V1", {1, 0}, "5");
    Add(kCompResistor, "R1", {1, 2}, "1k", "RP");
    Add(kCompInductor, "L1", {2, 0}, "1m", "LP");
    Add(kCompCapacitor, "C1", {1, 0}, "1u", "CP");
    // R1: LS inductor A to R1_IND, CP across R1 itself; L1: V1 B to L1_BAT, RS L1_BAT to L1_LC, CP across
    // L1; C1: LS A to C1_IND, RS to C1_RES, RP across C1.
    EXPECT_EQ(run.AnalogNodeCount(), 2 + 1 + 2 + 2);
    EXPECT_EQ(run.deviceFamilies.resistor.count, 1 + 1 + 2);
    EXPECT_EQ(run.deviceFamilies.inductor.count, 1 + 1 + 1);
    EXPECT_EQ(run.deviceFamilies.capacitor.count, 1 + 1 + 1);
    EXPECT_EQ(run.deviceFamilies.spiceSource.count, 1 + 1);
    auto* r1 = static_cast<CResistorDevice*>(run.deviceFamilies.resistor.head);
    ASSERT_NE(r1->Extras().ls, nullptr);
    EXPECT_EQ(r1->Extras().ls->n1, 1);
    EXPECT_EQ(r1->Extras().ls->n2, r1->n1);
    EXPECT_EQ(r1->Extras().cp->n1, r1->n1);
    EXPECT_EQ(r1->Extras().cp->n2, 2);
    // The pins stay the element's though a parasitic moved the first node inward (C1's twice, past
    // LS and RS); a parasitic belongs to no element and carries its own name.
    EXPECT_EQ(r1->TerminalNode('+'), 1);
    EXPECT_EQ(r1->TerminalNode('-'), 2);
    EXPECT_EQ(r1->Element(), r1->component);
    EXPECT_EQ(r1->Name(), "R1");
    EXPECT_EQ(r1->Extras().ls->Element(), nullptr);
    EXPECT_EQ(r1->Extras().ls->Name(), "R1.LS");
    EXPECT_EQ(r1->Extras().ls->TerminalNode('+'), 1);
    auto* c1 = static_cast<CCapacitorDevice*>(run.deviceFamilies.capacitor.tail);   // after R1's and L1's CP
    ASSERT_NE(c1->Extras().rs, nullptr);
    EXPECT_NE(c1->n1, 1);
    EXPECT_EQ(c1->n1, c1->Extras().rs->n2);
    EXPECT_EQ(c1->TerminalNode('+'), 1);
    EXPECT_EQ(c1->TerminalNode('-'), 0);
    EXPECT_EQ(c1->Name(), "C1");
    ASSERT_EQ(Solve(), kStatusOk);
    // DC: the inductor path B to ground is RS = 100: V(B) = 5 · 100 / 1100; C1's RP draws 5 µA.
    ExpectClose(V(2), 5.0 * 100 / 1100);
    CInductorDevice* l1 = run.deviceFamilies.inductor.FindByName("L1");
    ASSERT_NE(l1, nullptr);
    ExpectClose(V(l1->branch), 5.0 / 1100);
}

TEST_F(PassiveCircuit, OperatingPointMatchesReferenceSimulator)
{
    // data/passive_op.cir, numbers from `ngspice -b passive_op.cir` (12 digits): a bridge with a
    // temperature-dependent resistor at 100 degrees, a current source into an inductor and resistors,
    // a capacitor.
    Nodes({"IN", "A", "B", "C", "D"});
    Add(kCompVSpice, "V1", {1, 0}, "DC 10");
    Add(kCompResistor, "R1", {1, 2}, "1k TC1=2m TC2=10u");
    Add(kCompResistor, "R2", {2, 0}, "3k");
    Add(kCompResistor, "R3", {1, 3}, "2k");
    Add(kCompResistor, "R4", {3, 0}, "2k");
    Add(kCompResistor, "R5", {2, 3}, "5k");
    Add(kCompISpice, "I1", {0, 4}, "2m");
    Add(kCompInductor, "L1", {4, 5}, "10u");
    Add(kCompResistor, "R6", {5, 0}, "1k");
    Add(kCompResistor, "R7", {5, 0}, "4k");
    Add(kCompCapacitor, "C1", {4, 0}, "1n");
    ASSERT_EQ(Solve(100.0), kStatusOk);
    const double tolerance = 1e-10;
    ExpectClose(V(1), 10.0, tolerance);
    ExpectClose(V(2), 6.876155855414, tolerance);
    ExpectClose(V(3), 5.312692642569, tolerance);
    ExpectClose(V(4), 1.6, tolerance);
    ExpectClose(V(5), 1.6, tolerance);
    // Branch unknowns: the inductor first, then the voltage source.
    ExpectClose(V(6), 2e-3, tolerance);
    ExpectClose(V(7), -4.94839827309e-03, tolerance);
}

TEST_F(PassiveCircuit, BackwardEulerStepChargesCapacitorAndInductor)
{
    // 1 V through 1k into 1 uF, and through 1k into 1 mH, from empty states; one backward-Euler step
    // of h = 0.1 ms: v = V·h / (h + RC) and i = V·h / (L + R·h).
    Nodes({"A", "B", "C"});
    Add(kCompVSpice, "V1", {1, 0}, "1");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompCapacitor, "C1", {2, 0}, "1u");
    Add(kCompResistor, "R2", {1, 3}, "1k");
    Add(kCompInductor, "L1", {3, 0}, "1m");
    ASSERT_EQ(run.LayoutStateArrays(), kStatusOk);
    ASSERT_EQ(Solve(), kStatusOk);
    ExpectClose(V(2), 1.0);   // open capacitor, shorted inductor
    ExpectClose(V(3), 0.0);

    const double h = 1e-4;
    CIntegrationState& integration = run.engine.integration;
    integration.method = kIntegrationEuler;
    integration.order = 1;
    integration.delta = h;
    integration.previousSteps[0] = h;
    integration.ComputeIntegrationCoefficients();
    integration.ClearStateArrays();
    run.engine.setUp.analysisMode = kAnalysisModeTransient;
    run.iterationMode = kIteratePredictor;   // the first iteration of a new time point
    ASSERT_EQ(iter8(run, run.options.itl4, 0.0), kStatusOk);
    ExpectClose(V(2), h / (h + 1e3 * 1e-6));
    ExpectClose(V(4), h / (1e-3 + 1e3 * h));   // the inductor's branch current
}

// Steps of x' = (X − x)/τ from x = x' = 0 as each method and order discretises it, constant step h:
//   Euler, Gear 1, trapezoidal 1:  (x_n − x_{n−1})/h = x'_n
//   Gear 2:                        (1.5·x_n − 2·x_{n−1} + 0.5·x_{n−2})/h = x'_n
//   trapezoidal 2:                 2/h·(x_n − x_{n−1}) − x'_{n−1} = x'_n
std::vector<double> HandSteps(int method, int order, double target, double tau, double h, int count)
{
    std::vector<double> x{0.0, 0.0};   // x_{−1}, x_0
    double slope = 0.0;
    for (int n = 0; n < count; ++n) {
        const double last = x.back(), before = x[x.size() - 2];
        double next;
        if (method == kIntegrationGear && order == 2)
            next = (target / tau + (2 * last - 0.5 * before) / h) / (1.5 / h + 1 / tau);
        else if (method == kIntegrationTrap && order == 2)
            next = (target / tau + 2 / h * last + slope) / (2 / h + 1 / tau);
        else
            next = (target / tau + last / h) / (1 / h + 1 / tau);
        slope = (target - next) / tau;
        x.push_back(next);
    }
    return {x.begin() + 2, x.end()};
}

TEST_F(PassiveCircuit, StepsOfEachMethodFollowTheirCompanionRecurrences)
{
    // 1 V through 1k into 1 uF (τ = 1 ms), and through 1k into 100 mH (τ = 0.1 ms); four steps of
    // h = 0.1 ms from empty states with the run's method and order.
    struct Case {
        int method;
        int order;
    };
    const Case cases[] = {{kIntegrationEuler, 1}, {kIntegrationGear, 1}, {kIntegrationGear, 2},
                          {kIntegrationTrap, 1}, {kIntegrationTrap, 2}};
    Nodes({"A", "B", "C"});
    Add(kCompVSpice, "V1", {1, 0}, "1");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompCapacitor, "C1", {2, 0}, "1u");
    Add(kCompResistor, "R2", {1, 3}, "1k");
    Add(kCompInductor, "L1", {3, 0}, "100m");
    ASSERT_EQ(run.LayoutStateArrays(), kStatusOk);
    ASSERT_EQ(Solve(), kStatusOk);
    const double h = 1e-4;
    constexpr int kSteps = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " order " << c.order);
        CIntegrationState& integration = run.engine.integration;
        integration = {};
        integration.SetStateCount(run.engine.setUp.stateCount);
        integration.method = c.method;
        integration.order = c.order;
        integration.delta = h;
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), h);
        integration.ComputeIntegrationCoefficients();
        run.engine.setUp.analysisMode = kAnalysisModeTransient;
        const std::vector<double> capacitor = HandSteps(c.method, c.order, 1.0, 1e-3, h, kSteps);
        const std::vector<double> inductor = HandSteps(c.method, c.order, 1e-3, 1e-4, h, kSteps);
        for (int n = 0; n < kSteps; ++n) {
            run.iterationMode = kIteratePredictor;
            ASSERT_EQ(iter8(run, run.options.itl4, 0.0), kStatusOk);
            ExpectClose(V(2), capacitor[static_cast<size_t>(n)], 1e-8);
            ExpectClose(V(4), inductor[static_cast<size_t>(n)], 1e-8);   // the inductor's branch current
            integration.ShiftStateLevels();
        }
    }
}

TEST_F(PassiveCircuit, BackwardEulerStepOfCoupledInductors)
{
    // 1 V through 1k into L1 = 1 mH; L2 = 1 mH loaded by 1k; K = 0.5 (M = 0.5 mH). One step h from
    // empty states: 1 − R·i1 = (L·i1 + M·i2)/h and −R·i2 = (L·i2 + M·i1)/h.
    Nodes({"A", "B", "C"});
    Add(kCompVSpice, "V1", {1, 0}, "1");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompInductor, "L1", {2, 0}, "1m");
    Add(kCompInductor, "L2", {3, 0}, "1m");
    Add(kCompResistor, "R2", {3, 0}, "1k");
    AddCoupling("K1", "L1 L2", "0.5");
    ASSERT_EQ(run.SetUpCouplings(), kStatusOk);
    ASSERT_EQ(run.LayoutStateArrays(), kStatusOk);
    ASSERT_EQ(Solve(), kStatusOk);

    const double h = 1e-4;
    CIntegrationState& integration = run.engine.integration;
    integration.method = kIntegrationEuler;
    integration.order = 1;
    integration.delta = h;
    integration.previousSteps[0] = h;
    integration.ComputeIntegrationCoefficients();
    integration.ClearStateArrays();
    run.engine.setUp.analysisMode = kAnalysisModeTransient;
    run.iterationMode = kIteratePredictor;
    ASSERT_EQ(iter8(run, run.options.itl4, 0.0), kStatusOk);
    const double r = 1e3, a = 1e-3 / h, m = 0.5e-3 / h;
    const double i1 = 1.0 / (r + a - m * m / (r + a));
    const double i2 = -m * i1 / (r + a);
    ExpectClose(V(4), i1);
    ExpectClose(V(5), i2);
    ExpectClose(V(3), -r * i2);
}

TEST_F(PassiveCircuit, ValueExpressionsUseTheSectionSymbols)
{
    run.defineTables.resize(1);
    run.currentSection = 0;
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    ASSERT_EQ(run.GetDefineTable(0)->AddStatement(".DEFINE RLOAD 2k", origin, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(Model(".MODEL RX RES(R=3)"), kStatusOk);
    Nodes({"A", "B"});
    Add(kCompVSpice, "V1", {1, 0}, "{RLOAD/1k}");
    Add(kCompResistor, "R1", {1, 2}, "{RLOAD*2}");
    Add(kCompResistor, "R2", {2, 0}, "4k/3", "RX");   // 4k with the model's multiplier 3
    // The model's multiplier holds before any temperature update.
    EvaluatePassiveValues(run);
    ExpectClose(static_cast<CPassiveDevice*>(run.deviceFamilies.resistor.tail)->value, 4e3);
    ASSERT_EQ(Solve(), kStatusOk);
    ExpectClose(V(1), 2.0);
    ExpectClose(V(2), 1.0);
}

TEST_F(PassiveCircuit, CouplingChecksItsValueAndBindsTheInductors)
{
    Nodes({"A", "B", "C"});
    Add(kCompVSpice, "V1", {1, 0}, "1");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompInductor, "L1", {2, 0}, "1m");
    Add(kCompResistor, "R2", {1, 3}, "1k");
    Add(kCompInductor, "L2", {3, 0}, "4m");
    AddCoupling("K1", "L1 l2 ", "1");
    ASSERT_EQ(run.SetUpCouplings(), kStatusOk);
    auto& device = static_cast<CMutualInductorDevice&>(*run.deviceFamilies.mutualInductor.head);
    ASSERT_EQ(device.inductors.size(), 2u);
    EXPECT_EQ(device.inductors[1]->Name(), "L2");
    ASSERT_EQ(Solve(), kStatusOk);
    EXPECT_EQ(device.value, 0.999999999999999);   // exactly 1 is held just inside the range
    ExpectClose(V(2), 0.0);
    ExpectClose(V(3), 0.0);

    const struct {
        const char* coupling;
        int status;
        double value;
    } cases[] = {{"-1", kStatusOk, -0.999999999999999}, {"0.5", kStatusOk, 0.5},
                 {"1.0001", kStatusAlreadyReported, 0}, {"-1.5", kStatusAlreadyReported, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coupling);
        messages.presenter.boxes.clear();
        device.coupling = std::stod(c.coupling);
        double value = 0.0;
        EXPECT_EQ(GetCouplingCoefficient(run, device, value), c.status);
        EXPECT_EQ(run.modchk(27.0), c.status);
        if (c.status == kStatusOk) {
            EXPECT_EQ(value, c.value);
            EXPECT_TRUE(Messages().empty());
        } else {
            ASSERT_FALSE(Messages().empty());
            EXPECT_NE(Messages().front().find("K value must be >= -1.0 and <= 1.0."), std::string::npos);
        }
    }
}

TEST_F(PassiveCircuit, CouplingBindingErrors)
{
    Nodes({"A"});
    Add(kCompInductor, "L1", {1, 0}, "1m");
    Add(kCompInductor, "L2", {1, 0}, "1m");
    const struct {
        const char* inductors;
        const char* text;
    } cases[] = {
        {"L1 L9", "Error in coupling device. Inductor L9 not found."},
        {"L1 L1", "Error in coupling device. Inductor L1 found more than once."},
        {"L1", "Error in coupling device. Must have more than one inductor name."},
        {"", "Error in coupling device. Missing inductor names."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inductors);
        run.deviceFamilies.mutualInductor.DeleteDevices();
        messages.presenter.boxes.clear();
        AddCoupling("K1", c.inductors, "0.9");
        EXPECT_EQ(run.SetUpCouplings(), kStatusAlreadyReported);
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().front().find(c.text), std::string::npos) << Messages().front();
    }
    // A K device on a magnetic core model goes to the core family, which looks the model up: one
    // the circuit does not define is refused.
    messages.presenter.boxes.clear();
    CCirRecord& core = Element(kCompCoupling, "K9", {}, "");
    core.SetAttrValue(CirAttr("INDUCTORS"), "L1 L2");
    core.SetAttrValue(CirAttr("COUPLING"), "1");
    core.SetAttrValue(CirAttr(kAttrModel), "K3C8");
    EXPECT_EQ(Expand(core), kStatusAlreadyReported);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().front().find("Missing model statement 'K3C8'."), std::string::npos) << Messages().front();
    EXPECT_EQ(run.deviceFamilies.core.count, 1);

    // A second K device over the same pair (without the core above: every K device is bound).
    run.deviceFamilies.mutualInductor.DeleteDevices();
    run.deviceFamilies.core.DeleteDevices();
    messages.presenter.boxes.clear();
    for (const char* name : {"K1", "K2"}) {
        AddCoupling(name, "L2 L1", "0.5");
    }
    EXPECT_EQ(run.SetUpCouplings(), kStatusAlreadyReported);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().front().find("'L2' 'L1' already coupled."), std::string::npos) << Messages().front();
}

// Three inductors of one K device: three pairs, each tied by a resistor from first node to first
// node and one across each of its inductors, all of 1/GMIN and noiseless.
TEST_F(PassiveCircuit, EveryCoupledPairIsTiedByThreeResistors)
{
    Nodes({"A", "B", "C", "D", "E"});
    Add(kCompInductor, "L1", {1, 0}, "1m");
    Add(kCompInductor, "L2", {2, 3}, "1m");
    Add(kCompInductor, "L3", {4, 5}, "1m");
    AddCoupling("K1", "L1 L2 L3", "0.5");
    ASSERT_EQ(run.SetUpCouplings(), kStatusOk);
    using Tie = std::tuple<std::string, int, int>;
    const std::vector<Tie> expected = {{"K1.RPM", 1, 2}, {"K1.RP", 1, 0}, {"K1.RM", 2, 3},
                                       {"K1.RPM", 1, 4}, {"K1.RP", 1, 0}, {"K1.RM", 4, 5},
                                       {"K1.RPM", 2, 4}, {"K1.RP", 2, 3}, {"K1.RM", 4, 5}};
    std::vector<Tie> ties;
    for (CDeviceInstance* item = run.deviceFamilies.resistor.head; item; item = item->next) {
        const auto& r = static_cast<const CResistorDevice&>(*item);
        ties.emplace_back(r.Name(), r.n1, r.n2);
        EXPECT_DOUBLE_EQ(r.nominal, 1.0 / run.options.gmin);
        EXPECT_FALSE(r.noise);
    }
    EXPECT_EQ(ties, expected);
}

TEST_F(PassiveCircuit, ReservationsEqualLoadsWithEveryFamily)
{
    // Every family of this file at once, with a coupling and parasitics: a load that walked a
    // different number of elements than its family reserved fails the set-up with 29980.
    Nodes({"A", "B", "C"});
    ASSERT_EQ(Model(".MODEL LP IND(RS=10 CP=1p)"), kStatusOk);
    Add(kCompVSpice, "V1", {1, 0}, "DC 3 AC 1 SIN(0 1 1k)");
    Add(kCompISpice, "I1", {0, 3}, "1m");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompResistor, "R2", {3, 0}, "1k");
    Add(kCompInductor, "L1", {2, 0}, "1m", "LP");
    Add(kCompInductor, "L2", {3, 0}, "1m");
    Add(kCompCapacitor, "C1", {2, 3}, "1n");
    AddCoupling("K1", "L1 L2", "0.5");
    ASSERT_EQ(run.SetUpCouplings(), kStatusOk);
    ASSERT_EQ(Solve(), kStatusOk);
    EXPECT_EQ(run.engine.setUp.overrun, 0);
    const CMatrixSetUpState& state = run.engine.setUp;
    EXPECT_EQ(state.cursorIndex, state.reservedFrom[state.loadOrderCount]);
    // Both inductors short their nodes; I1's 1 mA flows through L2.
    ExpectClose(V(3), 0.0);
}

TEST_F(PassiveCircuit, ShuntsFromTheOptions)
{
    Nodes({"A", "B"});
    Add(kCompISpice, "I1", {0, 1}, "1m");
    Add(kCompResistor, "R1", {1, 2}, "1k");
    Add(kCompCapacitor, "C1", {2, 0}, "1n");   // B hangs on a capacitor alone: RSHUNT gives it a path
    ASSERT_EQ(run.AddNodeShuntResistors(1e6), kStatusOk);
    ASSERT_EQ(run.AddSourceShuntResistors(1e5), kStatusOk);
    ASSERT_EQ(run.AddNodeShuntCapacitors(1e-15), kStatusOk);
    EXPECT_EQ(run.deviceFamilies.resistor.count, 1 + 2 + 1);
    EXPECT_EQ(run.deviceFamilies.capacitor.count, 1 + 2);
    EXPECT_EQ(run.engine.setUp.stateCount, 3);
    auto* across = static_cast<CResistorDevice*>(run.deviceFamilies.resistor.tail);
    EXPECT_EQ(across->n1, 0);
    EXPECT_EQ(across->n2, 1);
    EXPECT_FALSE(across->noise);
    ASSERT_EQ(Solve(), kStatusOk);
    // A: 1 mA into 1meg || 100k || (1k + 1meg).
    const double g = 1 / 1e6 + 1 / 1e5 + 1 / (1e3 + 1e6);
    ExpectClose(V(1), 1e-3 / g);
    ExpectClose(V(2), V(1) * 1e6 / (1e3 + 1e6));
}

TEST_F(PassiveCircuit, ValueTextErrorsAreReportedAboutTheElement)
{
    Nodes({"A"});
    const struct {
        int kind;
        const char* value;
        const char* text;
    } cases[] = {
        {kCompResistor, "1k IC=2", "Extra text 'IC=2' found."},
        {kCompCapacitor, "1n TC=1", "Extra text 'TC=1' found."},
        {kCompResistor, "1k TC=", "Expecting '<value>' to follow 'TC'."},
        {kCompResistor, "", "Expecting '<value>'."},
        {kCompVSpice, "DC 1 2", "Already have a DC value."},
        {kCompVSpice, "5 DC 3", "Already have a DC value."},
        {kCompVSpice, "DC", "Expecting '<value>' to follow 'DC'."},
        {kCompISpice, "SIN(0)", "Need at least two values for 'SIN'."},
        {kCompVSpice, "PULSE(0 5 1n 1n 1n 5n 10n) 3", "Extra text '3' found."},
        {kCompVSpice, "SIN(0 1 1k 0 0 0) AC 1 FOO", "Extra text 'FOO' found."},
        {kCompVSpice, "1 FOO", "Extra text 'FOO' found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        messages.presenter.boxes.clear();
        EXPECT_EQ(Expand(Element(c.kind, "X1", {1, 0}, c.value)), kStatusAlreadyReported);
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().front().find(c.text), std::string::npos) << Messages().front();
    }
}

TEST_F(PassiveCircuit, SourceSpecificationKeepsEveryPart)
{
    const struct {
        const char* text;
        double dc, acMagnitude, acPhase;
        int function, paramCount;
    } cases[] = {
        {"DC 5 AC 1 90 SIN(0 1 1k)", 5, 1, 90, kSourceFunctionSin, 3},
        {"5", 5, 0, 0, kSourceFunctionNone, 0},
        {"PULSE(0 5) AC 1", 0, 1, 0, kSourceFunctionPulse, 2},
        {"PULSE(0 5 1n 1n 1n 5n 10n) AC 1 45", 0, 1, 45, kSourceFunctionPulse, 7},
        {"SIN(0 1 1k 0 0 0) DC 2 AC 3", 2, 3, 0, kSourceFunctionSin, 6},
        {"NOISE(1)", 0, 0, 0, kSourceFunctionNoise, 1},
        {"AC 2 45 DC -3", -3, 2, 45, kSourceFunctionNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSourceValue value;
        ASSERT_EQ(ParseSourceSpec(run, nullptr, c.text, 0, 1, value), kStatusOk);
        EXPECT_EQ(value.dc, c.dc);
        EXPECT_EQ(value.acMagnitude, c.acMagnitude);
        EXPECT_EQ(value.acPhase, c.acPhase);
        EXPECT_EQ(value.function, c.function);
        EXPECT_EQ(value.paramCount, c.paramCount);
    }
    CSourceValue pwl;
    ASSERT_EQ(ParseSourceSpec(run, nullptr, "DC 1 PWL(0 0 1m 1)", 0, 1, pwl), kStatusOk);
    EXPECT_EQ(pwl.function, kSourceFunctionPwl);
    EXPECT_EQ(pwl.pwlText, "(0 0 1m 1)");
    EXPECT_EQ(pwl.dc, 1.0);
}

TEST_F(PassiveCircuit, SourceSteppingScalesBothSourceKinds)
{
    Nodes({"A", "B"});
    Add(kCompVSpice, "V1", {1, 0}, "4");
    Add(kCompResistor, "R1", {1, 0}, "1k");
    Add(kCompISpice, "I1", {0, 2}, "1m");
    Add(kCompResistor, "R2", {2, 0}, "2k");
    run.newton.sourceFactor = 0.25;
    ASSERT_EQ(Solve(), kStatusOk);
    ExpectClose(V(1), 1.0);
    ExpectClose(V(2), 0.5);
    run.newton.sourceFactor = 1.0;
}

}  // namespace
