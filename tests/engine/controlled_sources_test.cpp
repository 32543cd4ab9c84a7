#include "engine/matrix_setup.h"
#include "models/controlled_sources.h"
#include "models/switch_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "engine/newton.h"
#include "run/component_expand.h"
#include "netlist/line_dispatch.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "engine/nonconvergence.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <strings.h>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

// Operating points of linear circuits against their hand calculation.
void ExpectCloseValue(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::fabs(expected) + 1e-12);
}

class ControlledRun : public ::testing::Test {
protected:
    ControlledRun()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
    }
    ~ControlledRun() override
    {
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        ResetUserBreak();
    }

    CMatrixSetUpState& State() { return run.engine.setUp; }
    CDeviceHeader& Family(int family) { return run.deviceFamilies[family]; }

    // Numbers the nodes 1..count, sets up the DC matrix of an operating point.
    int SetUpMatrix(int count)
    {
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (int i = 0; i < count; ++i) {
            run.nameTables.nodeTable.push_back({"N" + std::to_string(i + 1), 0, 1});
            run.nameTables.analogNodes.push_back(i);
        }
        State().analysisMode = kAnalysisModeDc;
        State().dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        const int status = PrepareDCMatrix(run, State().dcElements, State().dcMatrix, 1);
        State().loadFlag = 1;
        return status;
    }
    int Solve()
    {
        run.iterationMode = kIterateJunctionInit;
        return iter8(run, run.options.itl1, 0.0);
    }
    int SetUpAndSolve(int count)
    {
        if (const int status = SetUpMatrix(count))
            return status;
        return Solve();
    }
    double V(int node) const { return run.realSolution[node]; }

    CDependentSource* AddDependent(int kind, double gain, int cp, int cm, int op, int om)
    {
        auto* source = new CDependentSource;
        source->kind = kind;
        source->gain = gain;
        source->controlPlus = cp;
        source->controlMinus = cm;
        source->outputPlus = op;
        source->outputMinus = om;
        Family(kFamilyDependentSource).AddDevice(source);
        return source;
    }
    // Controlling branches are given as test voltage sources (F, H) or node pairs (E, G).
    CSpicePolySource* AddPoly(int kind, int op, int om, std::vector<CSpicePolySource::Input> inputs,
                              std::vector<double> coefficients, std::vector<TestVoltageSource*> controls = {})
    {
        auto* source = new CSpicePolySource;
        source->kind = kind;
        source->outputPlus = op;
        source->outputMinus = om;
        source->dimension = static_cast<int>(inputs.size());
        source->inputs = std::move(inputs);
        source->coefficients = std::move(coefficients);
        source->terms = PolyTerms(source->dimension, static_cast<int>(source->coefficients.size()));
        for (const PolyTerm& term : source->terms)
            source->linear = source->linear && term.size() < 2;
        // F and H find the branch of each controlling source through the source's element.
        for (TestVoltageSource* control : controls) {
            if (!control->component) {
                elements.push_back(std::make_unique<CCirRecord>());
                control->component = elements.back().get();
            }
            source->controlElements.push_back(control->component);
        }
        Family(kFamilySpicePoly).AddDevice(source);
        return source;
    }

    std::vector<std::unique_ptr<CCirRecord>> elements;   // elements of the controlling test sources
    testdoubles::MessageEnvironment messages;
    CThread run;
    ResistorFamily resistors;
    VoltageSourceFamily voltages;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
};

// ---- linear dependent sources ----

struct DependentCase {
    int kind;
    double gain;
    double expectedOutput;   // V(2)
};

TEST_F(ControlledRun, LinearDependentSourcesMatchTheHandCalculation)
{
    // 2 V at node 1; the current-controlled kinds sense the current from node 1 to node 3, which a
    // 1 kΩ resistor takes to ground (2 mA). The output drives 2 kΩ at node 2.
    const DependentCase cases[] = {
        {kCompIofV, 1e-3, -(1e-3 * 2.0) * 2000.0},   // 2 mA leave node 2 through the source
        {kCompIofI, 5.0, -(5.0 * 2e-3) * 2000.0},
        {kCompVofV, 3.0, 6.0},
        {kCompVofI, 500.0, 500.0 * 2e-3},
    };
    for (const DependentCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Family(kFamilyDependentSource).DeleteDevices();
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        voltages.Add(1, 0, 2.0);
        const bool currentControlled = c.kind == kCompIofI || c.kind == kCompVofI;
        CDependentSource* source = AddDependent(c.kind, c.gain, 1, currentControlled ? 3 : 0, 2, 0);
        source->outputs = kSourceOutputCurrent | kSourceOutputPower;
        resistors.Add(3, 0, 1000.0);
        if (!currentControlled)
            resistors.Add(1, 3, 1000.0);
        resistors.Add(2, 0, 2000.0);
        ASSERT_EQ(SetUpAndSolve(3), 0);
        ExpectCloseValue(V(2), c.expectedOutput);
        ExpectCloseValue(V(1), 2.0);
        if (currentControlled)
            ExpectCloseValue(V(3), 2.0);   // the sense branch is a zero-volt source
        // The source delivers what the load dissipates.
        ExpectCloseValue(source->power, V(2) * V(2) / 2000.0);
    }
}

TEST_F(ControlledRun, VoltageOutputKindsReportTheirBranchCurrent)
{
    voltages.Add(1, 0, 2.0);
    CDependentSource* source = AddDependent(kCompVofV, 3.0, 1, 0, 2, 0);
    source->outputs = kSourceOutputCurrent;
    resistors.Add(2, 0, 2000.0);
    ASSERT_EQ(SetUpAndSolve(2), 0);
    // The branch current flows from the plus output through the source: -6 V / 2 kΩ.
    ExpectCloseValue(source->outputCurrent, -3e-3);
    EXPECT_EQ(source->power, 0.0);   // no power output asked for
}

// ---- polynomial sources ----

// The controlling quantities of the polynomial cases: node voltages 1.5, -0.5 and 2 V from three
// sources, each loaded by 1 Ω, so that their branch currents are -1.5, 0.5 and -2 A.
constexpr double kInputs[3] = {1.5, -0.5, 2.0};

struct PolyCase {
    const char* name;
    int dimension;
    std::vector<double> coefficients;
    std::function<double(const double*)> expected;   // written out term by term
};

std::vector<PolyCase> PolyCases()
{
    return {
        {"one input, cubic", 1, {0.5, 2.0, -0.25, 0.125},
         [](const double* x) { return 0.5 + 2.0 * x[0] - 0.25 * x[0] * x[0] + 0.125 * x[0] * x[0] * x[0]; }},
        {"one input, plain gain", 1, {0.0, 2.5}, [](const double* x) { return 2.5 * x[0]; }},
        {"two inputs, quadratic", 2, {0.1, 1.0, -2.0, 0.3, 0.7, -0.2},
         [](const double* x) {
             const double a = x[0], b = x[1];
             return 0.1 + 1.0 * a - 2.0 * b + 0.3 * a * a + 0.7 * a * b - 0.2 * b * b;
         }},
        {"three inputs, up to the first cube", 3, {0.2, 1.0, 2.0, 3.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.05},
         [](const double* x) {
             const double a = x[0], b = x[1], c = x[2];
             return 0.2 + a + 2 * b + 3 * c + 0.1 * a * a + 0.2 * a * b + 0.3 * a * c + 0.4 * b * b + 0.5 * b * c +
                    0.6 * c * c + 0.05 * a * a * a;
         }},
    };
}

TEST(PolyTerms, FollowTheSpiceOrderOfProducts)
{
    const std::vector<PolyTerm> terms = PolyTerms(2, 10);
    const std::vector<PolyTerm> expected = {{}, {0}, {1}, {0, 0}, {0, 1}, {1, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(terms, expected);
    EXPECT_EQ(PolyTerms(3, 7).back(), (PolyTerm{0, 2}));
    EXPECT_EQ(PolyTerms(1, 5).back(), (PolyTerm{0, 0, 0, 0}));
}

TEST_F(ControlledRun, PolynomialSourcesOfEveryKindMatchTheirPolynomial)
{
    for (const int kind : {kCompEVofV, kCompGIofV, kCompHVofI, kCompFIofI}) {
        for (const PolyCase& c : PolyCases()) {
            SCOPED_TRACE(std::to_string(kind) + " " + c.name);
            Family(kFamilySpicePoly).DeleteDevices();
            resistors.DeleteDevices();
            voltages.DeleteDevices();
            std::vector<CSpicePolySource::Input> inputs;
            std::vector<TestVoltageSource*> controls;
            double x[3] = {};
            const bool voltageControlled = kind == kCompEVofV || kind == kCompGIofV;
            for (int i = 0; i < c.dimension; ++i) {
                controls.push_back(voltages.Add(i + 1, 0, kInputs[i]));
                resistors.Add(i + 1, 0, 1.0);
                inputs.push_back({i + 1, 0});
                x[i] = voltageControlled ? kInputs[i] : -kInputs[i];
            }
            const int out = 4;
            AddPoly(kind, out, 0, inputs, c.coefficients, voltageControlled ? std::vector<TestVoltageSource*>{} : controls);
            resistors.Add(out, 0, 1000.0);
            ASSERT_EQ(SetUpAndSolve(4), 0);
            const double y = c.expected(x);
            const bool voltageOutput = kind == kCompEVofV || kind == kCompHVofI;
            ExpectCloseValue(V(out), voltageOutput ? y : -y * 1000.0);
        }
    }
}

TEST_F(ControlledRun, CurrentControlledPolySourcesFindTheBranchOfTheirSourceElement)
{
    // The controlling source is found through its element: the element's device owns the branch.
    CCirRecord element;
    TestVoltageSource* sense = voltages.Add(1, 0, 3.0);
    element.device = sense;
    resistors.Add(1, 0, 1.0);   // -3 A through the source
    CSpicePolySource* source = AddPoly(kCompHVofI, 2, 0, {{0, 0}}, {0.0, 2.0});
    source->controlElements.push_back(&element);
    resistors.Add(2, 0, 10.0);
    ASSERT_EQ(SetUpAndSolve(2), 0);
    EXPECT_EQ(source->inputs[0].first, sense->branch);
    ExpectCloseValue(V(2), -6.0);
    element.device = nullptr;
}

TEST_F(ControlledRun, CurvedPolySourcesCountChangedInputsAsNotConverged)
{
    // V(2) = V(1)²: a curved source tests its input, a straight one leaves it to the node test.
    voltages.Add(1, 0, 3.0);
    CSpicePolySource* curved = AddPoly(kCompEVofV, 2, 0, {{1, 0}}, {0.0, 0.0, 1.0});
    resistors.Add(2, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(2), 0);
    run.iterationMode = kIterateFloating;
    State().lastIterationCount = 0;
    ASSERT_EQ(Devices(run), 0);
    ASSERT_EQ(::Solve(run, run.realSolution, 0.0), 0);
    run.newton.nonConvergenceCount = 0;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(run.newton.nonConvergenceCount, 1);
    ASSERT_EQ(run.engine.nonConvergence.count, 1);
    EXPECT_EQ(run.engine.nonConvergence.records[0].kind, kNcPolySourceInput);
    EXPECT_EQ(run.engine.nonConvergence.records[0].device, curved);
    ASSERT_EQ(Solve(), 0);
    ExpectCloseValue(V(2), 9.0);
}

// ---- switches ----

// A switch between node 2 and ground, driven by 1 V at node 2; the control at node 1.
class SwitchRun : public ControlledRun {
protected:
    CSDevice* AddS(double ron, double roff, double on, double off, bool hysteresis)
    {
        auto* sw = new CSDevice;
        sw->nodePlus = 2;
        sw->nodeMinus = 0;
        sw->controlPlus = 1;
        sw->controlMinus = 0;
        sw->ron = ron;
        sw->roff = roff;
        sw->onValue = on;
        sw->offValue = off;
        sw->hysteresis = hysteresis;
        sw->PrepareFromModel();
        Family(kFamilySDevice).AddDevice(sw);
        return sw;
    }
    // The resistance the driving source sees.
    double SeenResistance() const { return -1.0 / run.realSolution[drive->branch]; }

    void Build()
    {
        control = voltages.Add(1, 0, 0.0);
        drive = voltages.Add(2, 0, 1.0);
    }
    int SolveAt(double controlVolts)
    {
        control->volts = controlVolts;
        return Solve();
    }
    TestVoltageSource* control = nullptr;
    TestVoltageSource* drive = nullptr;
};

TEST_F(SwitchRun, SmoothSwitchFollowsItsResistanceCurve)
{
    // RON 1, ROFF 1e6, VON 2, VOFF 0: between them R = exp(Lm + 1.5·Lr·x − 2·Lr·x³).
    Build();
    CSDevice* sw = AddS(1.0, 1e6, 2.0, 0.0, false);
    ASSERT_EQ(SetUpMatrix(2), 0);
    const double lm = std::log(std::sqrt(1e6));
    const double lr = std::log(1e-6);
    const struct {
        double control;
        double resistance;
        int state;
    } cases[] = {
        {3.0, 1.0, kSwitchOn},
        {2.0, 1.0, kSwitchOn},
        {-1.0, 1e6, kSwitchOff},
        {1.0, 1e3, kSwitchBetween},   // the middle: the geometric mean
        {1.5, std::exp(lm + 1.5 * lr * 0.25 - 2.0 * lr * 0.25 * 0.25 * 0.25), kSwitchBetween},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(SolveAt(c.control), 0);
        EXPECT_NEAR(SeenResistance(), c.resistance, 1e-9 * c.resistance);
        EXPECT_NEAR(sw->lastResistance, c.resistance, 1e-9 * c.resistance);
        EXPECT_EQ(sw->state, c.state);
    }
}

TEST_F(SwitchRun, HysteresisSwitchRemembersItsStateBetweenItsThresholds)
{
    // VT 1, VH 0.5: on at 1.5 V, off at 0.5 V.
    Build();
    CSDevice* sw = AddS(10.0, 1e5, 1.5, 0.5, true);
    ASSERT_EQ(SetUpMatrix(2), 0);
    const struct {
        double control;
        double resistance;
        int state;
    } sequence[] = {
        {0.0, 1e5, kSwitchOff}, {1.0, 1e5, kSwitchBetween}, {2.0, 10.0, kSwitchOn},
        {1.0, 10.0, kSwitchBetween}, {0.4, 1e5, kSwitchOff}, {1.2, 1e5, kSwitchBetween},
    };
    for (const auto& step : sequence) {
        SCOPED_TRACE(step.control);
        ASSERT_EQ(SolveAt(step.control), 0);
        EXPECT_NEAR(SeenResistance(), step.resistance, 1e-9 * step.resistance);
        EXPECT_EQ(sw->state, step.state);
    }
}

TEST_F(SwitchRun, EqualThresholdsSwitchAtTheThresholdWithoutDividingByZero)
{
    Build();
    AddS(1.0, 1e6, 1.0, 1.0, false);
    ASSERT_EQ(SetUpMatrix(2), 0);
    ASSERT_EQ(SolveAt(1.0), 0);
    EXPECT_NEAR(SeenResistance(), 1.0, 1e-9);
    ASSERT_EQ(SolveAt(0.999), 0);
    EXPECT_NEAR(SeenResistance(), 1e6, 1e-3);
}

TEST_F(SwitchRun, AChangeOfStateMakesTheIterationNotConverged)
{
    Build();
    CSDevice* sw = AddS(1.0, 1e6, 2.0, 0.0, true);
    ASSERT_EQ(SetUpMatrix(2), 0);
    ASSERT_EQ(SolveAt(0.0), 0);
    control->volts = 3.0;   // loaded and solved: the control voltage moves to 3 V
    ASSERT_EQ(Devices(run), 0);
    ASSERT_EQ(::Solve(run, run.realSolution, 0.0), 0);
    run.newton.nonConvergenceCount = 0;
    run.engine.nonConvergence.Clear();
    ASSERT_EQ(Devices(run), 0);
    // Counted by the resistance test and once more for the device.
    EXPECT_EQ(run.newton.nonConvergenceCount, 2);
    ASSERT_GE(run.engine.nonConvergence.count, 1);
    EXPECT_EQ(run.engine.nonConvergence.records[0].kind, kNcSwitch);
    EXPECT_EQ(run.engine.nonConvergence.records[0].device, sw);
    EXPECT_EQ(sw->state, kSwitchOn);
}

TEST_F(SwitchRun, CurrentControlledSwitchReadsTheBranchOfItsSource)
{
    // The control current is that of a 1 V source loaded by 1 kΩ: -1 mA through the source.
    CCirRecord element;
    TestVoltageSource* sense = voltages.Add(1, 0, 1.0);
    sense->component = &element;
    resistors.Add(1, 0, 1000.0);
    drive = voltages.Add(2, 0, 1.0);
    auto* sw = new CWDevice;
    sw->nodePlus = 2;
    sw->controlElement = &element;
    sw->ron = 5.0;
    sw->roff = 5e5;
    sw->onValue = -1e-3;   // on at -1 mA and below
    sw->offValue = 0.0;
    sw->PrepareFromModel();
    Family(kFamilyWDevice).AddDevice(sw);
    ASSERT_EQ(SetUpAndSolve(2), 0);
    EXPECT_EQ(sw->controlBranch, sense->branch);
    EXPECT_NEAR(SeenResistance(), 5.0, 1e-9);
    sense->volts = 0.0;
    ASSERT_EQ(Solve(), 0);
    EXPECT_NEAR(SeenResistance(), 5e5, 1e-9 * 5e5);
    sense->component = nullptr;
}

TEST_F(SwitchRun, OwnSwitchIsOnBetweenItsThresholdsOrOutsideThemWhenReversed)
{
    // A time-controlled and a voltage-controlled switch, each across a 1 V source of its own.
    Build();
    TestVoltageSource* second = voltages.Add(3, 0, 1.0);
    auto* timed = new CSwitch;
    timed->mode = kSwitchByTime;
    timed->nodeA = 2;
    timed->onConductance = 0.5;
    timed->offConductance = 1e-3;
    auto* voltage = new CSwitch;
    voltage->mode = kSwitchByVoltage;
    voltage->nodeA = 3;
    voltage->controlPlus = 1;
    voltage->onConductance = 0.25;
    voltage->offConductance = 1e-4;
    voltage->outputs = kSourceOutputCurrent;
    Family(kFamilySwitch).AddDevice(timed);
    Family(kFamilySwitch).AddDevice(voltage);
    ASSERT_EQ(SetUpMatrix(3), 0);
    const struct {
        double t1, t2, value;   // both switches get the same thresholds; value is the time and V(1)
        bool on;
    } cases[] = {
        {1.0, 2.0, 1.5, true},  {1.0, 2.0, 2.0, true},  {1.0, 2.0, 2.5, false},
        {2.0, 1.0, 1.5, false}, {2.0, 1.0, 0.5, true},  {2.0, 1.0, 2.0, true},
        {1.0, 1.0, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t1 << " " << c.t2 << " " << c.value);
        for (CSwitch* sw : {timed, voltage}) {
            sw->t1 = c.t1;
            sw->t2 = c.t2;
        }
        run.time = c.value;
        ASSERT_EQ(SolveAt(c.value), 0);
        const double g1 = c.on ? 0.5 : 1e-3;
        const double g2 = c.on ? 0.25 : 1e-4;
        ExpectCloseValue(-run.realSolution[drive->branch], g1);
        ExpectCloseValue(-run.realSolution[second->branch], g2);
        EXPECT_EQ(timed->state, c.on ? kSwitchOn : kSwitchOff);
        ExpectCloseValue(timed->resistance, 1.0 / g1);
        ExpectCloseValue(voltage->current, g2);
    }
}

// ---- reservation against load ----

TEST_F(SwitchRun, EveryFamilyLoadsExactlyTheElementsItReserved)
{
    // The optional output conductances of the current-output kinds are in play while DIGERRDEFAULT
    // is above 20 at an operating point; every family and form loads in one circuit.
    run.options.digerrdefault = 21;
    Build();
    resistors.Add(3, 0, 100.0);
    resistors.Add(4, 0, 100.0);
    AddDependent(kCompIofV, 1e-3, 1, 0, 3, 0);
    AddDependent(kCompIofI, 1.0, 1, 4, 3, 0);
    AddDependent(kCompVofV, 2.0, 1, 0, 5, 0);
    AddDependent(kCompVofI, 2.0, 1, 9, 6, 0);
    resistors.Add(9, 0, 100.0);
    resistors.Add(5, 0, 100.0);
    resistors.Add(6, 0, 100.0);
    TestVoltageSource* sense = voltages.Add(7, 0, 1.0);
    resistors.Add(7, 0, 10.0);
    // Each polynomial kind drives a load of its own (nodes 8, 10, 11, 12).
    const int outputs[] = {8, 10, 11, 12};
    const int kinds[] = {kCompEVofV, kCompGIofV, kCompHVofI, kCompFIofI};
    for (int i = 0; i < 4; ++i) {
        const bool currents = kinds[i] == kCompHVofI || kinds[i] == kCompFIofI;
        AddPoly(kinds[i], outputs[i], 0, {{1, 0}, {7, 0}}, {0.0, 1.0, 1.0, 0.1},
                currents ? std::vector<TestVoltageSource*>{sense, sense} : std::vector<TestVoltageSource*>{});
        resistors.Add(outputs[i], 0, 100.0);
    }
    AddS(1.0, 1e6, 2.0, 0.0, false);
    CSDevice* hysteretic = AddS(1.0, 1e6, 2.0, 0.0, true);
    hysteretic->nodePlus = 3;
    ASSERT_EQ(SetUpMatrix(12), 0);
    control->volts = 1.0;
    EXPECT_EQ(Solve(), 0);
    EXPECT_EQ(State().overrun, 0);
    EXPECT_EQ(State().cursorIndex, State().activeElements->count);
}

// ---- a netlist against reference numbers ----

// Reads a netlist through the line reader and expands it: the E, F, G and H elements by their own
// expanders, the V and R elements into the test families of the fixture.
class NetlistRun : public ControlledRun {
protected:
    NetlistRun()
    {
        current = this;
        savedV = SetComponentExpander(kCompVSpice, &ExpandTestSource);
        savedR = SetComponentExpander(kCompResistor, &ExpandTestResistor);
    }
    ~NetlistRun() override
    {
        SetComponentExpander(kCompVSpice, savedV);
        SetComponentExpander(kCompResistor, savedR);
        current = nullptr;
    }
    static double Value(CThread& run, const std::string& text)
    {
        double value = 0.0;
        int depends = 0;
        EXPECT_EQ(run.EvalValue(text.c_str(), &value, &depends, nullptr), 0) << text;
        return value;
    }
    static int ExpandTestSource(CThread& run, CCirRecord& element)
    {
        TestVoltageSource* source =
            current->voltages.Add(std::max(0, ElementPinNode(run, element, 0)), std::max(0, ElementPinNode(run, element, 1)),
                                  Value(run, element.GetAttrValue(CirAttr(kAttrValue))));
        source->component = &element;
        element.device = source;
        return 0;
    }
    static int ExpandTestResistor(CThread& run, CCirRecord& element)
    {
        // The resistance is the value attribute of the resistor's row.
        std::string text;
        for (const CCirAttrValue& attribute : element.attributes)
            if (attribute.id != kAttrPart && !attribute.value.empty())
                text = attribute.value;
        current->resistors.Add(std::max(0, ElementPinNode(run, element, 0)), std::max(0, ElementPinNode(run, element, 1)),
                               Value(run, text));
        return 0;
    }
    // Reads the file; its nodes are named by their numbers 1..count.
    int ReadAndExpand(const std::string& path, int count)
    {
        EXPECT_EQ(run.PushIncludeFile(path.c_str()), 0);
        char* line = nullptr;
        while (ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr) == 0)
            EXPECT_EQ(run.ProcessSpiceLine(line), 0) << line;
        str_free(&line);
        // The element lines entered the nodes; each node is numbered by its name.
        for (int i = 1; i <= count; ++i) {
            run.nameTables.nodeTable.push_back({std::to_string(i), 0, 1});
            run.nameTables.analogNodes.push_back(i - 1);
            const int entry = run.nodes.FindName(std::to_string(i));
            EXPECT_GT(entry, 0) << i;
            if (entry > 0)
                run.nodes.entries[static_cast<size_t>(entry)].number = i;
        }
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
            CCirRecord& element = *ObjectOfNode(node);
            if (const ComponentExpander expander = GetComponentExpander(element.compKind))
                if (const int status = expander(run, element))
                    return status;
        }
        return 0;
    }

    static inline NetlistRun* current = nullptr;
    ComponentExpander savedV = nullptr;
    ComponentExpander savedR = nullptr;
};

TEST_F(NetlistRun, ControlledSourceNetlistMatchesTheReferenceSimulator)
{
    ASSERT_EQ(ReadAndExpand(std::string(ONDRIX_TEST_DATA) + "/controlled_sources.cir", 7), 0);
    EXPECT_EQ(Family(kFamilySpicePoly).count, 5);
    ASSERT_EQ(SetUpAndSolve(7), 0);
    // The reference printed six digits; the hand values are exact.
    const struct {
        int node;
        double reference;
        double exact;
    } expected[] = {
        {3, 2.7, 0.1 + 1.5 + 1.0 + 0.3 * 2.25 - 0.7 * 0.75 - 0.2 * 0.25},
        {4, -3.35938, -(0.5e-3 + 2e-3 * 1.5 - 0.25e-3 * 2.25 + 0.125e-3 * 3.375) * 1000.0},
        {5, -0.825, -(0.2e-3 - 1e-3 * 1.5 + 2e-3 * 0.5 + 0.5e-3 * 2.25) * 1000.0},
        {6, -150.0, -150.0},
        {7, 6.0, 6.0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.node);
        EXPECT_NEAR(V(e.node), e.reference, 1e-5 * std::fabs(e.reference));
        ExpectCloseValue(V(e.node), e.exact);
    }
}

} // namespace
