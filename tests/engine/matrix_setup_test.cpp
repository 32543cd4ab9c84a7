#include "engine/matrix_setup.h"

#include "engine/analysis_cases.h"

#include "solver/sparse_matrix.h"
#include "netlist/initial_conditions.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include "../support/out_of_memory_fixture.h"
#include "../support/recording_presenter.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testfamilies;

// A run with the resistor, current-source and voltage-source families of the tests in place.
class EngineRun : public ::testing::Test {
protected:
    EngineRun()
    {
        run.ApplyOptionDefaults(false);
        resistors.log = &log;
        currents.log = &log;
        voltages.log = &log;
    }
    ~EngineRun() override
    {
        // The test headers destroy their devices before the run goes.
        resistors.DeleteDevices();
        currents.DeleteDevices();
        voltages.DeleteDevices();
    }

    CMatrixSetUpState& State() { return run.engine.setUp; }
    int SetUpDc(int zero = 1) { return ::SetUp(run, zero, State().dcMatrix, State().dcElements); }
    CSparseMatrix& Matrix() { return *State().dcMatrix; }
    double ValueAt(int row, int col) { return Matrix().GetElement(row, col)->real; }

    // A load pass and a solve into the run's solution; the solve's status.
    int LoadAndSolve()
    {
        State().loadFlag = 1;
        if (const int status = Devices(run))
            return status;
        if (const int status = Matrix().Factor())
            return status;
        return Matrix().Solve(State().rhs.data(), run.realSolution);
    }

    testdoubles::MessageEnvironment messages;
    CThread run;
    std::vector<std::string> log;
    ResistorFamily resistors;
    CurrentSourceFamily currents;
    VoltageSourceFamily voltages;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot currentSlot{run, kFamilyFunctionSource, currents};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
};

TEST_F(EngineRun, CurrentDrivenDividerSolvesToHandValues)
{
    // 1 mA into node 1; 1 kΩ from 1 to 2 and 1 kΩ from 2 to ground: V1 = 2 V, V2 = 1 V.
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_EQ(State().matrixSize, 2);
    ASSERT_EQ(LoadAndSolve(), 0);
    EXPECT_NEAR(run.realSolution[1], 2.0, 1e-12);
    EXPECT_NEAR(run.realSolution[2], 1.0, 1e-12);
}

TEST_F(EngineRun, VoltageDrivenDividerSolvesWithBranchCurrent)
{
    // 10 V on node 1; 1 kΩ from 1 to 2, 3 kΩ from 2 to ground: V2 = 7.5 V, 2.5 mA out of the source.
    SetNodeCount(run, 2);
    TestVoltageSource* source = voltages.Add(1, 0, 10.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 3000.0);
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_EQ(source->branch, 3);
    EXPECT_EQ(State().matrixSize, 3);
    ASSERT_EQ(LoadAndSolve(), 0);
    EXPECT_NEAR(run.realSolution[1], 10.0, 1e-12);
    EXPECT_NEAR(run.realSolution[2], 7.5, 1e-12);
    EXPECT_NEAR(run.realSolution[3], -2.5e-3, 1e-15);

    // Every later load clears the matrix first: the same load solves to the same values.
    ASSERT_EQ(LoadAndSolve(), 0);
    EXPECT_NEAR(run.realSolution[2], 7.5, 1e-12);
}

TEST_F(EngineRun, SetUpPassKeepsItsSingleLoadInTheMatrix)
{
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 500.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_EQ(State().loadFlag, 0);
    EXPECT_DOUBLE_EQ(ValueAt(1, 1), 1e-3);
    EXPECT_DOUBLE_EQ(ValueAt(1, 2), -1e-3);
    EXPECT_DOUBLE_EQ(ValueAt(2, 2), 1e-3 + 2e-3);
    EXPECT_DOUBLE_EQ(State().rhs[1], 1e-3);
    // Two resistors of four elements each; the stamps at ground went to discard elements.
    EXPECT_EQ(State().dcElements.count, 8);
    EXPECT_EQ(State().cursorIndex, 8);
}

TEST_F(EngineRun, FamilyLoadingMoreOrFewerElementsThanReservedIsCaught)
{
    struct Case {
        int extra;
        int missing;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{0, 3}}) {
        SCOPED_TRACE(testing::Message() << "extra " << c.extra << " missing " << c.missing);
        CThread faulty;
        faulty.ApplyOptionDefaults(false);
        ResistorFamily bad;
        VoltageSourceFamily later;
        FamilySlot badSlot(faulty, kFamilyResistor, bad);
        FamilySlot laterSlot(faulty, kFamilySineSource, later);
        SetNodeCount(faulty, 2);
        bad.Add(1, 2, 100.0);
        later.Add(1, 0, 1.0);
        bad.extraStamps = c.extra;
        bad.missingStamps = c.missing;
        CMatrixSetUpState& state = faulty.engine.setUp;
        EXPECT_EQ(::SetUp(faulty, 1, state.dcMatrix, state.dcElements), kStatusReservationMismatch);
        EXPECT_EQ(faulty.errorText, "#EThe Resistor devices load matrix elements they did not reserve.");
        state.loadFlag = 1;
        EXPECT_EQ(Devices(faulty), kStatusReservationMismatch);
        // The run's failure names the family, its text as the load left it.
        EXPECT_EQ(ReportRunFailure(faulty, kStatusReservationMismatch), kStatusAlreadyReported);
        EXPECT_EQ(faulty.engine.failureText, "The Resistor devices load matrix elements they did not reserve.");
        bad.DeleteDevices();
        later.DeleteDevices();
    }
}

TEST_F(EngineRun, FamiliesAreSetUpAndLoadedInLoadOrder)
{
    LoggingFamily diode;
    LoggingFamily capacitor;
    LoggingFamily loopGain;
    diode.log = capacitor.log = loopGain.log = &log;
    FamilySlot diodeSlot(run, kFamilyDiode, diode);
    FamilySlot capacitorSlot(run, kFamilyCapacitor, capacitor);
    FamilySlot loopGainSlot(run, kFamilyLoopGainProbe, loopGain);
    SetNodeCount(run, 2);
    // Added in another order than the load order; the loop-gain probe family stays empty.
    capacitor.AddDevice(new CDeviceInstance);
    resistors.Add(1, 2, 1.0);
    currents.Add(0, 1, 1.0);
    voltages.Add(2, 0, 1.0);
    diode.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpDc(), 0);
    const std::vector<std::string> setUpPass = {
        "setup Diode",    "setup Function Source", "setup Sine source", "setup Resistor", "setup Capacitor",
        "load Diode",     "load Function Source",  "load Sine source",  "load Resistor",  "load Capacitor",
    };
    EXPECT_EQ(log, setUpPass);

    log.clear();
    State().loadFlag = 1;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"load Diode", "load Function Source", "load Sine source",
                                             "load Resistor", "load Capacitor"}));

    // A family that gets a device takes its fixed place at the next set-up.
    loopGain.AddDevice(new CDeviceInstance);
    log.clear();
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(log.size(), 5u);
    State().loadFlag = 0;
    ASSERT_EQ(SetUpDc(), 0);
    ASSERT_EQ(State().loadOrderCount, 6);
    EXPECT_EQ(State().loadOrder[5], &loopGain);
    EXPECT_EQ(log.back(), "load Loop Gain Probe");
    diode.DeleteDevices();
    capacitor.DeleteDevices();
    loopGain.DeleteDevices();
}

TEST_F(EngineRun, SetUpStopsAtTheFirstFamilyThatFails)
{
    class FailingFamily : public LoggingFamily {
    public:
        int SetupDevices() override
        {
            LoggingFamily::SetupDevices();
            return kStatusOutOfMemory;
        }
    } diode;
    diode.log = &log;
    FamilySlot diodeSlot(run, kFamilyDiode, diode);
    SetNodeCount(run, 2);
    diode.AddDevice(new CDeviceInstance);
    resistors.Add(1, 2, 1.0);
    EXPECT_EQ(SetUpDc(), kStatusOutOfMemory);
    EXPECT_EQ(log, std::vector<std::string>{"setup Diode"});
    diode.DeleteDevices();
}

TEST_F(EngineRun, SettingUpAgainReservesOnAFreshList)
{
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpDc(), 0);
    CSparseMatrix* matrix = State().dcMatrix.get();
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_EQ(State().dcMatrix.get(), matrix);
    EXPECT_EQ(State().dcElements.count, 8);
    ASSERT_EQ(LoadAndSolve(), 0);
    EXPECT_NEAR(run.realSolution[2], 1.0, 1e-12);
}

TEST_F(EngineRun, CircuitWithoutNodesSetsUpNothing)
{
    run.operatingPointFlag = 1;
    EXPECT_EQ(SetUpDc(), 0);
    EXPECT_EQ(State().dcMatrix, nullptr);
    EXPECT_EQ(run.operatingPointFlag, 0);
    EXPECT_EQ(run.iterationMode, kIterateInitialTransient);
    State().loadFlag = 1;
    EXPECT_EQ(Devices(run), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineRun, SetUpDerivesTolerancesAndDefaults)
{
    run.options.reltol = 1e-3;
    run.options.abstol = 1e-12;
    run.options.vntol = 1e-6;
    run.tmax = 0.0;
    run.time = 5.0;
    SetNodeCount(run, 1);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpDc(), 0);
    const CDerivedTolerances& t = State().tolerances;
    EXPECT_DOUBLE_EQ(t.first, 0.01 / 8.0);
    EXPECT_DOUBLE_EQ(t.bypass, 1e-6);
    EXPECT_DOUBLE_EQ(t.third, 1e-6);
    EXPECT_DOUBLE_EQ(t.quasiRelative, 1e-3);
    EXPECT_DOUBLE_EQ(t.quasiAbsolute, 1e-6);
    EXPECT_DOUBLE_EQ(t.abstol, 1e-12);
    EXPECT_DOUBLE_EQ(run.tmax, 1.0);
    EXPECT_DOUBLE_EQ(run.time, 0.0);
    EXPECT_DOUBLE_EQ(run.engine.integration.delta, 1.0);

    run.options.reltol = 0.1;
    run.options.vntol = 1e-3;
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_DOUBLE_EQ(State().tolerances.quasiRelative, 0.01);
    EXPECT_DOUBLE_EQ(State().tolerances.quasiAbsolute, 1e-4);
}

TEST_F(EngineRun, ZeroFlagClearsTheSolution)
{
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpDc(), 0);
    ASSERT_EQ(LoadAndSolve(), 0);
    State().loadFlag = 0;
    ASSERT_EQ(SetUpDc(0), 0);
    EXPECT_NEAR(run.realSolution[1], 2.0, 1e-12);
    ASSERT_EQ(SetUpDc(1), 0);
    EXPECT_EQ(run.realSolution[1], 0.0);
    EXPECT_EQ(run.realSolution[2], 0.0);
}

TEST_F(EngineRun, ComplexAnalysesDoubleTheMatrixSize)
{
    SetNodeCount(run, 2);
    voltages.Add(1, 0, 1.0);
    const int saved = run.AnalysisKindNow();
    for (const auto& [kind, size] : {std::pair{0, 3}, {1, 6}, {2, 3}, {5, 6}, {6, 3}}) {
        run.Context().SetAnalysisKind(kind);
        EXPECT_EQ(run.GetMatrixSize(), size) << "kind " << kind;
    }
    run.Context().SetAnalysisKind(saved);
}

TEST_F(EngineRun, BranchUnknownsFollowTheNodesInNumberingOrder)
{
    VoltageSourceFamily inductors;
    VoltageSourceFamily dependent;
    FamilySlot inductorSlot(run, kFamilyInductor, inductors);
    FamilySlot dependentSlot(run, kFamilyDependentSource, dependent);
    SetNodeCount(run, 3);
    TestVoltageSource* ccvs = dependent.Add(1, 0, 0.0, 2);
    TestVoltageSource* vccs = dependent.Add(2, 0, 0.0, 0);
    TestVoltageSource* sine = voltages.Add(3, 0, 1.0);
    TestVoltageSource* tied = inductors.Add(1, 2, 0.0);
    TestVoltageSource* inductor = inductors.Add(2, 3, 0.0);
    tied->tiedTo = sine;
    EXPECT_EQ(NumberBranchUnknowns(run), 7);
    EXPECT_EQ(inductor->branch, 4);
    EXPECT_EQ(sine->branch, 5);
    EXPECT_EQ(ccvs->branch, 6);
    EXPECT_EQ(vccs->branch, 0);
    EXPECT_EQ(tied->branch, 5);
    inductors.DeleteDevices();
    dependent.DeleteDevices();
}

TEST_F(EngineRun, StateArraysAreLaidOutFamilyByFamily)
{
    struct StatefulDevice : CDeviceInstance, CStateOwner {};
    CDeviceHeader inductors;
    CDeviceHeader capacitors;
    CDeviceHeader bsim4;
    FamilySlot inductorSlot(run, kFamilyInductor, inductors);
    FamilySlot capacitorSlot(run, kFamilyCapacitor, capacitors);
    FamilySlot bsim4Slot(run, kFamilyBsim4, bsim4);
    EXPECT_EQ(run.LayoutStateArrays(), 0);
    EXPECT_EQ(run.engine.integration.StateCount(), 0);
    EXPECT_TRUE(run.engine.integration.charges.empty());

    auto* inductor1 = new StatefulDevice;
    auto* inductor2 = new StatefulDevice;
    auto* capacitor = new StatefulDevice;
    auto* mosfet = new StatefulDevice;
    capacitors.AddDevice(capacitor);
    inductors.AddDevice(inductor1);
    bsim4.AddDevice(mosfet);
    inductors.AddDevice(inductor2);
    ASSERT_EQ(run.LayoutStateArrays(), 0);
    EXPECT_EQ(inductor1->stateIndex, 0);
    EXPECT_EQ(inductor2->stateIndex, 1 * kStateLevels);
    EXPECT_EQ(mosfet->stateIndex, 2 * kStateLevels);
    EXPECT_EQ(capacitor->stateIndex, 11 * kStateLevels);
    EXPECT_EQ(bsim4.stateStart, 2);
    EXPECT_EQ(bsim4.statesPerInstance, 9);
    EXPECT_EQ(capacitors.stateStart, 11);
    EXPECT_EQ(State().stateCount, 12);
    EXPECT_EQ(run.engine.integration.charges.size(), 12u * kStateLevels);
    EXPECT_EQ(run.engine.integration.currents.size(), 12u * kStateLevels);
    inductors.DeleteDevices();
    capacitors.DeleteDevices();
    bsim4.DeleteDevices();
}

std::vector<std::string>* g_hookLog = nullptr;

TEST_F(EngineRun, DigitalAndNodeConditionStepsFollowTheFamilies)
{
    g_hookLog = &log;
    // Families that act around the load: D-to-A levels before it, A-to-D inputs and relay
    // displays after it.
    testfamilies::WorkFamily dac, adc, relays;
    dac.prepareLoad = [](CThread&) { g_hookLog->push_back("dac"); };
    adc.finishLoad = [](CThread& r) {
        g_hookLog->push_back("adc");
        r.engine.setUp.stepRatioCaps[1] = 0.5;   // an input near a logic threshold
        return 0;
    };
    // The node condition is stamped after the families' last step: its right-hand side is not
    // there yet when the relays finish.
    relays.finishLoad = [](CThread& r) {
        g_hookLog->push_back("relays");
        if (r.engine.setUp.rhs[2] != 0.0)
            g_hookLog->push_back("conditions before relays");
        return 0;
    };
    testfamilies::FamilySlot dacSlot{run, kFamilyDToA, dac};
    testfamilies::FamilySlot adcSlot{run, kFamilyAToD, adc};
    testfamilies::FamilySlot relaySlot{run, kFamilyRelay, relays};

    // A node condition of 0.25 V on node 2 holds the divider's middle node (1e6 S to 0.25 V).
    CInitialCondition condition;
    condition.letter = 'V';
    condition.value = 0.25;
    condition.node = 2;
    run.initialConditions.records.push_back(condition);
    run.initialConditions.forceConditions = 1;
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpDc(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"setup Function Source", "setup Resistor", "dac", "load Function Source",
                                             "load Resistor", "adc", "relays"}));
    // The condition's pair is reserved after every family's elements and stamped after the load.
    const CMatrixSetUpState& setUp = State();
    EXPECT_EQ(setUp.reservedNodeConditions, 4);
    EXPECT_EQ(setUp.activeElements->count, setUp.reservedFrom[setUp.loadOrderCount] + 4);
    EXPECT_DOUBLE_EQ(setUp.rhs[2], 1e6 * 0.25);
    EXPECT_EQ(State().stepRatioCaps[1], 0.5);

    // A load pass at the operating point: the same steps in the same order, and the condition holds
    // the node. (The random values are the run's to refresh, before a case and before each time
    // step's solve, never the load's: tests/engine/running_functions_run_test.cpp.)
    log.clear();
    run.operatingPointFlag = 1;
    run.iterationMode = kIterateFloating;
    ASSERT_EQ(LoadAndSolve(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"dac", "load Function Source", "load Resistor", "adc", "relays"}));
    EXPECT_NEAR(run.realSolution[2], 0.25, 1e-5);
    EXPECT_NEAR(run.realSolution[1], 1.25, 1e-5);

    log.clear();
    run.iterationCount = 3;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(log.front(), "dac");
    g_hookLog = nullptr;
}

TEST_F(EngineRun, AFamilyWithoutSmallSignalOrNoiseStampsSaysSo)
{
    // No AC or noise analysis runs yet; a family must not answer with a silent 0 there.
    CDeviceHeader family;
    EXPECT_EQ(family.ACLoad(run, 0), kStatusNotAvailableYet);
    EXPECT_EQ(family.StampNoise(run), kStatusNotAvailableYet);
}

TEST_F(EngineRun, FailingDigitalStepAndExceptionsEndTheLoad)
{
    {
        testfamilies::WorkFamily adc;
        adc.finishLoad = [](CThread&) { return 15055; };
        testfamilies::FamilySlot slot{run, kFamilyAToD, adc};
        SetNodeCount(run, 1);
        resistors.Add(1, 0, 1.0);
        EXPECT_EQ(SetUpDc(), 15055);
    }

    class ThrowingFamily : public LoggingFamily {
    public:
        int LoadDevices() override { throw std::runtime_error("load failed"); }
    } capacitors;
    FamilySlot slot(run, kFamilyCapacitor, capacitors);
    capacitors.AddDevice(new CDeviceInstance);
    EXPECT_THROW(SetUpDc(), std::runtime_error);
    State().loadFlag = 1;
    EXPECT_THROW(Devices(run), std::runtime_error);
    capacitors.DeleteDevices();
}

TEST(MatrixSetUp, LoadFlagsFollowTheIterationState)
{
    struct Case {
        int analysisMode, dcKind, uic, iterationMode, pseudo;
        int solutionVoltages, transientOrAc, transientOpUic, capacitance, uicStart, newPoint, charge;
    };
    const Case cases[] = {
        // Junction initialisation at a DC operating point reads no voltages from the solution.
        {1, 1, 0, 2, 0, /**/ 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 1, 0, /**/ 1, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 4, 0, /**/ 1, 0, 0, 1, 0, 0, 1},
        {1, 2, 1, 5, 0, /**/ 0, 0, 1, 1, 1, 1, 1},
        {1, 2, 0, 5, 0, /**/ 1, 0, 0, 1, 0, 1, 0},
        {2, 0, 0, 2, 0, /**/ 1, 1, 0, 1, 0, 0, 1},
        {2, 0, 0, 6, 0, /**/ 1, 1, 0, 1, 0, 1, 1},
        {3, 0, 0, 1, 0, /**/ 1, 1, 0, 0, 0, 0, 1},
        {1, 3, 0, 1, 1, /**/ 1, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.analysisMode << " kind " << c.dcKind << " uic " << c.uic
                                        << " iteration " << c.iterationMode << " pseudo " << c.pseudo);
        CThread run;
        CMatrixSetUpState& state = run.engine.setUp;
        testfamilies::SetNodeCount(run, 1);
        state.matrixSize = 1;   // no matrix: the load only derives its flags
        state.loadFlag = 1;
        state.analysisMode = c.analysisMode;
        state.dcAnalysisKind = c.dcKind;
        state.uic = c.uic;
        state.pseudoTransient = c.pseudo;
        run.iterationMode = c.iterationMode;
        ASSERT_EQ(Devices(run), 0);
        const CLoadFlags& f = state.flags;
        EXPECT_EQ(f.solutionVoltages, c.solutionVoltages);
        EXPECT_EQ(f.transientOrAc, c.transientOrAc);
        EXPECT_EQ(f.transientOpWithUic, c.transientOpUic);
        EXPECT_EQ(f.capacitanceComputation, c.capacitance);
        EXPECT_EQ(f.uicStart, c.uicStart);
        EXPECT_EQ(f.newTimePoint, c.newPoint);
        EXPECT_EQ(f.chargeNeeded, c.charge);
        EXPECT_EQ(f.operatingPointOrPseudoTransient, c.pseudo);
        EXPECT_EQ(state.stepRatioCaps[0], 1e30);
        EXPECT_EQ(state.stepRatioCaps[1], 1e30);
    }
}

TEST(MatrixSetUp, PssChargeNeedsALoadPassAndAChargeList)
{
    CThread run;
    CMatrixSetUpState& state = run.engine.setUp;
    state.matrixSize = 1;
    state.loadFlag = 1;
    state.hasPssChargeList = 1;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(state.flags.pssCharge, 1);   // no point accepted yet
    state.acceptedPoints = 3;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(state.flags.pssCharge, 0);
    state.lastIterationCount = 2;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(state.flags.pssCharge, 1);
    state.hasPssChargeList = 0;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_EQ(state.flags.pssCharge, 0);
}

// A fresh 6 × 6 matrix as the run's active matrix (the stamps themselves: tests/solver/stamping_test.cpp).
class StampTypes : public EngineRun {
protected:
    void SetUp() override
    {
        SetNodeCount(run, 6);
        int status = 0;
        State().dcMatrix = CSparseMatrix::Create(6, false, &status);
        ASSERT_NE(State().dcMatrix, nullptr);
        State().activeMatrix = &State().dcMatrix;
        State().activeElements = &State().dcElements;
        State().rhs.assign(7, 0.0);
    }
};

TEST_F(StampTypes, OptionalConductancesOnlyAboveDigErrDefaultAtTheOperatingPoint)
{
    run.options.gmin = 1e-12;
    struct Case {
        int digerrdefault;
        int operatingPoint;
        int reserved;
    };
    for (const Case c : {Case{20, 1, 0}, Case{21, 0, 0}, Case{21, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.digerrdefault << " " << c.operatingPoint);
        State().dcElements.RemoveAll();
        Matrix().Clear();
        run.options.digerrdefault = c.digerrdefault;
        run.operatingPointFlag = c.operatingPoint;
        ASSERT_EQ(run.ReserveExtraConductance(1, 2), 0);
        EXPECT_EQ(State().dcElements.count, c.reserved);
        run.ClearForLoad(false);
        run.AddSmallConductance();
        EXPECT_EQ(State().cursorIndex, c.reserved);
        if (c.reserved) {
            EXPECT_DOUBLE_EQ(ValueAt(1, 2), -1e-15);
            EXPECT_DOUBLE_EQ(ValueAt(2, 1), -1e-15);
            EXPECT_DOUBLE_EQ(ValueAt(1, 1), 1e-15);
            EXPECT_DOUBLE_EQ(ValueAt(2, 2), 1e-15);
        }
    }
}

TEST(PassiveValues, FloorsKeepValuesOffZero)
{
    struct Case {
        double value, resistance, capacitance;
    };
    const Case cases[] = {
        {0.0, 1e-3, 1e-100},  {1e-5, 1e-3, 1e-5},  {-1e-5, -1e-3, -1e-5},
        {-1e-120, -1e-3, -1e-100}, {5.0, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorResistance(c.value, 1e-3), c.resistance) << c.value;
        EXPECT_EQ(FloorCapacitance(c.value), c.capacitance) << c.value;
    }
}

TEST_F(EngineRun, PassiveValuesAreEvaluatedFlooredAndKept)
{
    run.options.rmin = 1e-3;
    TestResistor* zero = resistors.Add(1, 0, 0.0);
    TestResistor* normal = resistors.Add(1, 0, 50.0);
    EvaluatePassiveValues(run);
    EXPECT_EQ(zero->value, 1e-3);
    EXPECT_EQ(normal->value, 50.0);
    EXPECT_EQ(normal->keptValue, 0.0);
    run.KeepPassiveValues();
    EXPECT_EQ(normal->keptValue, 50.0);
}

class ReservationMemory : public OutOfMemoryTest {};

TEST_F(ReservationMemory, ReservationWithoutMemoryReturnsInsufficientMemory)
{
    testdoubles::MessageEnvironment messages;
    CThread run;
    run.ApplyOptionDefaults(false);
    ResistorFamily resistors;
    FamilySlot slot(run, kFamilyResistor, resistors);
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1.0);
    CMatrixSetUpState& state = run.engine.setUp;
    ASSERT_EQ(::SetUp(run, 1, state.dcMatrix, state.dcElements), 0);
    // The elements exist; only the list nodes need memory now.
    FailAllocations();
    EXPECT_EQ(::SetUp(run, 1, state.dcMatrix, state.dcElements), kStatusOutOfMemory);
    StopFailing();
    EXPECT_EQ(::SetUp(run, 1, state.dcMatrix, state.dcElements), 0);
    resistors.DeleteDevices();
}

TEST_F(EngineRun, RunDriverSetsUpTheDcMatrix)
{
    SetNodeCount(run, 2);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    currents.Add(0, 1, 1e-3);
    CRunGenerationSteps steps;
    EXPECT_EQ(steps.SetUpMatrix(run, 1), 0);
    EXPECT_NE(State().dcMatrix, nullptr);
    EXPECT_EQ(State().activeElements, &State().dcElements);
}

} // namespace
