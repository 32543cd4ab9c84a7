#include "engine/newton.h"

#include "engine/nonconvergence.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_file.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"
#include "test_analysis_site.h"
#include "test_diode.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

// The stated tolerance of an operating point against its hand calculation.
void ExpectVoltage(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected) + 1e-6);
}

// The current of a source Vs through R and a chain of n diodes: Vs = I·R + n·nVt·ln(I/Is + 1),
// solved by bisection.
double ChainCurrent(double vs, double r, int n, double is, double nvt)
{
    double low = 0.0;
    double high = vs / r;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        const double rest = vs - mid * r - n * nvt * std::log(mid / is + 1.0);
        (rest > 0 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// Records the status-line texts beside what the recording presenter keeps.
class StatusPresenter : public testdoubles::RecordingPresenter {
public:
    void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
    std::vector<std::string> statusTexts;
};

class NewtonRun : public ::testing::Test {
protected:
    NewtonRun()
    {
        SetPresenter(&presenter);
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
    }
    ~NewtonRun() override
    {
        resistors.DeleteDevices();
        currents.DeleteDevices();
        voltages.DeleteDevices();
        diodes.DeleteDevices();
        ResetUserBreak();
    }

    CMatrixSetUpState& State() { return run.engine.setUp; }
    // Names the nodes 1..n in order and sets up the DC matrix of an operating point.
    int SetUpOperatingPoint(std::vector<std::string> names)
    {
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (size_t i = 0; i < names.size(); ++i) {
            run.nameTables.nodeTable.push_back({names[i], 0, static_cast<int>(i + 1)});
            run.nameTables.analogNodes.push_back(static_cast<int>(i));
        }
        State().analysisMode = kAnalysisModeDc;
        State().dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        const int status = PrepareDCMatrix(run, State().dcElements, State().dcMatrix, 1);
        State().loadFlag = 1;
        return status;
    }
    double V(int node) const { return run.realSolution[node]; }

    testdoubles::MessageEnvironment messages;
    StatusPresenter presenter;
    CThread run;
    ResistorFamily resistors;
    CurrentSourceFamily currents;
    VoltageSourceFamily voltages;
    DiodeFamily diodes;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot currentSlot{run, kFamilyFunctionSource, currents};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
    FamilySlot diodeSlot{run, kFamilyDiode, diodes};
};

TEST_F(NewtonRun, LinearDividerConvergesAfterThirdLoadAndSecondSolve)
{
    // 10 V on node 1; 1 kΩ from 1 to 2, 3 kΩ from 2 to ground: V2 = 7.5 V.
    voltages.Add(1, 0, 10.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 3000.0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);
    run.iterationMode = kIterateFloating;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), 0);
    ExpectVoltage(V(1), 10.0);
    ExpectVoltage(V(2), 7.5);
    EXPECT_EQ(State().lastIterationCount, 3);
    // The third load's own step is solved too: in DC work it confirms the point (nothing moved).
    EXPECT_EQ(run.newton.solveCount, 3);
    EXPECT_EQ(run.newton.iterationStop, 0);
    // The status line counted the iterations of the operating point.
    ASSERT_FALSE(presenter.statusTexts.empty());
    EXPECT_EQ(presenter.statusTexts.back(), "Operating point, iteration 2");

    // In transient work a pass in which nothing failed ends the loop after the second load.
    State().analysisMode = kAnalysisModeTransient;
    run.iterationMode = kIteratePredictor;
    run.newton.solveCount = 0;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), 0);
    EXPECT_EQ(State().lastIterationCount, 2);
    EXPECT_EQ(run.newton.solveCount, 1);
}

TEST_F(NewtonRun, DiodeWithSeriesResistorSolvesToHandValue)
{
    // 5 V through 1 kΩ into a diode (Is = 1e-14 A, nVt = 25 mV). The solution is as close as the
    // convergence test asks: RELTOL 1e-6 for the stated tolerance.
    run.options.reltol = 1e-6;
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    diodes.Add(2, 0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "A"}), 0);
    run.iterationMode = kIterateJunctionInit;
    ASSERT_EQ(iter8(run, run.options.itl1, 0.0), 0);
    const double current = ChainCurrent(5.0, 1000.0, 1, diodes.is, diodes.nvt);
    ExpectVoltage(V(2), 5.0 - current * 1000.0);
    EXPECT_NEAR(V(3), -current, 1e-6 * current);   // the source's branch current
    EXPECT_EQ(run.iterationMode, kIterateFloating);
    EXPECT_EQ(run.engine.nonConvergence.count, 0);
}

TEST_F(NewtonRun, ConvergenceTestsUseReltolWithVntolOrAbstol)
{
    // Binary-exact values: tol = RELTOL·max(|new|, |old|) + VNTOL (voltages) or ABSTOL (currents);
    // at equality the *NotConverged tests pass and the *Converged tests fail.
    run.options.reltol = 0.25;
    run.options.vntol = 0.5;
    run.options.abstol = 0.125;
    State().tolerances.quasiRelative = 0.25;   // the quasi test with the voltage terms
    State().tolerances.quasiAbsolute = 0.5;
    struct Case {
        double newValue, oldValue;
        int voltageNot, voltageConverged, currentNot, currentConverged;
    };
    const Case cases[] = {
        {2.0, 1.0, 0, 0, 1, 0},       // voltage tol 1.0 equals the difference; current tol 0.625
        {-2.0, -1.0, 0, 0, 1, 0},     // magnitudes decide
        {2.0, 1.25, 0, 1, 1, 0},
        {0.5, 0.25, 0, 1, 0, 0},      // current tol 0.25 equals the difference
        {0.0, 0.0, 0, 1, 0, 1},
        {4.0, 1.0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newValue << " against " << c.oldValue);
        run.newton.nonConvergenceCount = 0;
        EXPECT_EQ(run.VoltageNotConverged(&c.newValue, &c.oldValue), c.voltageNot);
        EXPECT_EQ(VoltageConverged(run, &c.newValue, &c.oldValue), c.voltageConverged);
        EXPECT_EQ(run.CurrentNotConverged(&c.newValue, &c.oldValue), c.currentNot);
        EXPECT_EQ(CurrentConverged(run, &c.newValue, &c.oldValue), c.currentConverged);
        EXPECT_EQ(QuasiNotConverged(run, &c.newValue, &c.oldValue), c.voltageNot);
        // Only the *NotConverged tests count.
        EXPECT_EQ(run.newton.nonConvergenceCount, 2 * c.voltageNot + c.currentNot);
    }

    // CheckAndStore (absolute term 1e-20) stores the new value whether or not it failed.
    double stored = 1.0;
    run.newton.nonConvergenceCount = 0;
    EXPECT_EQ(CheckAndStore(run, 1.0, &stored), 0);
    EXPECT_EQ(CheckAndStore(run, 2.0, &stored), 1);   // tol 0.5 against 1
    EXPECT_EQ(stored, 2.0);
    EXPECT_EQ(CheckAndStore(run, 2.0, &stored), 0);
    EXPECT_EQ(run.newton.nonConvergenceCount, 1);
}

TEST_F(NewtonRun, FloatingNodeGivesSingularMatrixStatusAndMessage)
{
    // Node 2 hangs on a resistor from node 1 and nothing else; node 1 is driven by a current
    // source: no path to ground.
    resistors.Add(1, 2, 1000.0);
    currents.Add(0, 1, 1e-3);
    ASSERT_EQ(SetUpOperatingPoint({"A", "B"}), 0);
    run.iterationMode = kIterateFloating;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), kStatusMatrixSingular);
    char text[64];
    GetResStringRaw(text, sizeof text, kStatusMatrixSingular);
    EXPECT_STREQ(text, "%EMatrix is singular.");
}

TEST_F(NewtonRun, NonConvergingRunReportsTheFailingNodeByName)
{
    // A device that leaves the convergence decision to the node test, driven hard from junction
    // initialisation: the second solve moves OUT by volts, and the limit falls on the load that
    // counts that node failure. The node record of the last solve belongs to that load's count and
    // stays in the table for the report.
    diodes.selfTests = false;
    voltages.Add(1, 0, 20.0);
    resistors.Add(1, 2, 1.0);
    diodes.Add(2, 0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);
    run.options.itl1 = 3;
    run.iterationMode = kIterateJunctionInit;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), kStatusFailedToConverge);
    EXPECT_EQ(run.newton.iterationStop, 1);
    EXPECT_EQ(State().lastIterationCount, 3);
    char text[128];
    GetResStringRaw(text, sizeof text, kStatusFailedToConverge);
    EXPECT_STREQ(text, "%EFailed to converge in specified number of iterations at time=%g.");

    CNonConvergenceTable& table = run.engine.nonConvergence;
    table.reportFlag = 1;
    std::string output;
    CTextFile documentOutput;
    documentOutput.OpenString(&output);
    CThread* runs[] = {&run};
    ReportNonConvergence(runs, nullptr, &documentOutput);
    EXPECT_NE(output.find("At Time= 0 the following devices failed to converge.\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Failed On node OUT V="), std::string::npos) << output;
    // Only the first failing node of an iteration is recorded.
    int nodeRecords = 0;
    for (const CNonConvergenceRecord& record : table.Records())
        nodeRecords += record.kind == kNcNode;
    EXPECT_EQ(nodeRecords, 1);
}

// An overflow raised by the iterates of an iteration that fails belongs to that failure: the
// next iteration (a Gmin level, the next method, a shorter step) that converges is not failed by it.
TEST_F(NewtonRun, AnOverflowOfAFailedIterationDoesNotFailTheNextOne)
{
    diodes.selfTests = false;
    voltages.Add(1, 0, 20.0);
    resistors.Add(1, 2, 1000.0);
    diodes.Add(2, 0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);
    run.iterationMode = kIterateJunctionInit;
    ASSERT_EQ(iter8(run, run.options.itl1, 0.0), kStatusOk);   // orders the matrix
    run.iterationMode = kIterateJunctionInit;
    std::feraiseexcept(FE_OVERFLOW);   // as a diverging iterate's exponential leaves it
    EXPECT_EQ(iter8(run, 2, 0.0), kStatusFailedToConverge);
    run.iterationMode = kIterateJunctionInit;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), kStatusOk);
    EXPECT_GT(V(2), 0.3);
    EXPECT_LT(V(2), 1.0);
}

TEST_F(NewtonRun, EscapeStopsTheIterationWith15056)
{
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    diodes.Add(2, 0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "A"}), 0);
    presenter.keys.push_back(27);
    run.iterationMode = kIterateJunctionInit;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), kStatusStoppedByUser);
    EXPECT_EQ(State().lastIterationCount, 0);   // stopped before the first load
    EXPECT_EQ(UserBreak.stopFlag1, 1);
    // The stop stays pending for the caller: the next call stops as well.
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), kStatusStoppedByUser);
}

TEST_F(NewtonRun, FactorBeforeSolveClearSolvesAnotherRightHandSideWithTheKeptFactors)
{
    voltages.Add(1, 0, 10.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);
    run.iterationMode = kIterateFloating;
    ASSERT_EQ(iter8(run, run.options.itl1, 0.0), 0);
    ExpectVoltage(V(2), 5.0);
    // The DC iteration ends on the factors of its last load (the step that confirmed the point);
    // another source is solved with those factors kept (only the substitution runs).
    run.newton.factorBeforeSolve = 0;
    State().rhs[3] = 20.0;
    ASSERT_EQ(Solve(run, run.realSolution, 0.0), 0);
    ExpectVoltage(V(2), 10.0);
    EXPECT_TRUE(State().dcMatrix->IsFactored());
}

} // namespace

namespace {

// A device that fails its convergence test at the source levels it is told to, a given number of
// times each.
struct TestGate : CDeviceInstance {};
class GateFamily : public CDeviceHeader {
public:
    double failAt = -1.0;
    int failuresLeft = 0;
    int SetupDevices() override { return 0; }
    int LoadDevices() override
    {
        if (failuresLeft > 0 && std::fabs(owner->newton.sourceFactor - failAt) < 1e-12) {
            ++owner->newton.nonConvergenceCount;
            if (owner->engine.setUp.lastIterationCount + 1 >= owner->options.itl1)
                --failuresLeft;
        }
        return 0;
    }
};

// The circuit plain Newton cannot solve within ITL1 = 100: a diode whose load takes every junction
// step as the solution gives it, driven from a stiff 10 V source through 1 Ω. The first solve after
// junction initialisation overshoots to about 4 V, from where each Newton step comes down by about
// nVt: some 200 iterations.
class HardCircuit : public NewtonRun {
protected:
    void Build()
    {
        voltages.Add(1, 0, 10.0);
        resistors.Add(1, 2, 1.0);
        diodes.Add(2, 0);
        diodes.limits = false;
        ASSERT_EQ(SetUpOperatingPoint({"IN", "A"}), 0);
        run.iterationMode = kIterateJunctionInit;
        site.getMethodList = [](CThread*) { return &list; };
        site.InstallOn(run);
    }
    void ExpectHandSolution()
    {
        const double current = ChainCurrent(10.0, 1.0, 1, diodes.is, diodes.nvt);
        ExpectVoltage(V(2), 10.0 - current);
    }
    // The information lines with the four leading blanks and the CR LF taken off.
    std::vector<std::string> InfoLines() const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = run.infoText.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(run.infoText.substr(start + 4, end - start - 4));
        return lines;
    }

    static inline COPMethodList list;
    testdoubles::TestAnalysisSite site;
};

TEST_F(HardCircuit, NewtonFailsAndPowerSupplySteppingSolvesWithPhaseLines)
{
    list = {};
    list.codes[0] = kOpMethodNewton;
    list.codes[1] = kOpMethodSourceStepping;
    list.codes[2] = list.codes[3] = list.codes[4] = -1;
    Build();
    int stop = 0;
    EXPECT_EQ(OPMethod(run, &stop), 0);
    EXPECT_EQ(stop, 0);
    ExpectHandSolution();
    const std::vector<std::string> lines = InfoLines();
    ASSERT_EQ(lines.size(), 3u) << run.infoText;
    EXPECT_EQ(lines[0], "Phase 0: Solving for the operating point...\n");
    EXPECT_EQ(lines[1], "Phase 0: Standard Newton-Raphson. Failed.    Iterations =  100 Fillins =   0\n");
    EXPECT_EQ(lines[2].rfind("Phase 0: Power supply stepping.   Succeeded. Iterations = ", 0), 0u) << lines[2];
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodNewton], 0);
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodSourceStepping], 1);
    EXPECT_EQ(run.newton.methodIterations[kOpMethodNewton], 100);
    EXPECT_GT(run.newton.methodIterations[kOpMethodSourceStepping], 0);
    EXPECT_EQ(run.newton.sourceFactor, 1.0);
    EXPECT_EQ(run.newton.iterationStop, 0);
}

TEST_F(HardCircuit, FailedListRaisesThePhaseAndThenTheIterationLimits)
{
    list = {};
    list.codes[0] = kOpMethodNewton;
    list.codes[1] = 7;   // unknown codes and unused slots fail
    list.codes[2] = list.codes[3] = list.codes[4] = -1;
    Build();
    int stop = 0;
    EXPECT_EQ(OPMethod(run, &stop), kStatusFailedToConverge);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(run.Context().operatingPoint.phase, 1);
    EXPECT_EQ(run.newton.firstRetry, 1);
    EXPECT_EQ(run.options.itl1, 100);

    // The second failure applies the phase-2 limits.
    stop = 0;
    run.iterationMode = kIterateJunctionInit;
    EXPECT_EQ(OPMethod(run, &stop), kStatusFailedToConverge);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(run.Context().operatingPoint.phase, 2);
    EXPECT_EQ(run.Context().operatingPoint.appliedRetryPhase, 2);
    EXPECT_EQ(run.options.itl1, 250);
    EXPECT_EQ(run.options.pivrel, 1.0);
    EXPECT_NE(run.infoText.find("Phase 1: Standard Newton-Raphson. Failed."), std::string::npos);

    // Without automatic retry a failure is final.
    run.Context().operatingPoint.automaticRetry = 0;
    stop = 0;
    run.options.itl1 = 100;
    run.iterationMode = kIterateJunctionInit;
    EXPECT_EQ(OPMethod(run, &stop), kStatusFailedToConverge);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(run.Context().operatingPoint.phase, 2);
}

TEST_F(HardCircuit, UnusedSlotFailsAndTheFirstSuccessEndsTheList)
{
    list = {};
    list.codes[0] = -1;
    list.codes[1] = kOpMethodSourceStepping;
    list.codes[2] = kOpMethodNewton;
    Build();
    int stop = 0;
    EXPECT_EQ(OPMethod(run, &stop), 0);
    ExpectHandSolution();
    const std::vector<std::string> lines = InfoLines();
    ASSERT_EQ(lines.size(), 2u) << run.infoText;
    EXPECT_EQ(lines[1].rfind("Phase 0: Power supply stepping.   Succeeded.", 0), 0u);
}

TEST_F(HardCircuit, TimingRunTriesEveryMethodAndSortsFailuresLast)
{
    list = {};   // the default list 0, 1, 2, 3, 4
    Build();
    site.timingMode = [](CThread*) { return true; };
    // Methods 2 to 4 taken out: a circuit that draws random values leaves them the failure as it is.
    run.newton.randomValues = 1;
    int stop = 0;
    EXPECT_EQ(OPMethod(run, &stop), 0);
    EXPECT_EQ(stop, 0);
    // Only source stepping succeeds.
    EXPECT_EQ(list.codes[0], kOpMethodSourceStepping);
    EXPECT_LT(list.times[0], 0xFFFFFFFEu);
    EXPECT_GT(list.iterations[0], 0);
    const int failed[] = {0, 2, 3, 4};   // in list order, as first of equals wins
    for (int j = 1; j < 5; ++j) {
        EXPECT_EQ(list.codes[j], failed[j - 1]);
        EXPECT_EQ(list.times[j], 0xFFFFFFFEu);
    }
    EXPECT_EQ(list.iterations[1], 100);
}

TEST_F(NewtonRun, SourceSteppingRaisesInDoublingLevelsAndBacksOffWithRootMultiplier)
{
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    diodes.Add(2, 0);
    GateFamily gates;
    FamilySlot gateSlot{run, kFamilyJfet, gates};
    gates.AddDevice(new TestGate);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "A"}), 0);
    run.options.itl1 = 20;

    // Smooth: with the iteration-stop flag clear the first solve is at 12.5 %.
    presenter.statusTexts.clear();
    run.newton.iterationStop = 0;
    ASSERT_EQ(SourceStepping(run, run.options.itl1), 0);
    EXPECT_EQ(presenter.statusTexts,
              (std::vector<std::string>{"Sources at 12.5%.", "Sources at 25%.", "Sources at 50%.", "Sources at 100%."}));
    EXPECT_EQ(run.newton.sourceFactor, 1.0);
    EXPECT_EQ(run.iterationMode, kIterateJunctionInit);
    EXPECT_EQ(run.newton.iterationText, 1);

    // A failure at 50 % goes back to 25 % and raises by √2.
    presenter.statusTexts.clear();
    gates.failAt = 0.5;
    gates.failuresLeft = 1;
    run.newton.iterationStop = 0;
    ASSERT_EQ(SourceStepping(run, run.options.itl1), 0);
    EXPECT_EQ(presenter.statusTexts,
              (std::vector<std::string>{"Sources at 12.5%.", "Sources at 25%.", "Sources at 50%.", "Sources at 35.3553%.",
                                        "Sources at 50%.", "Sources at 70.7107%.", "Sources at 100%."}));
    const double current = ChainCurrent(5.0, 1000.0, 1, diodes.is, diodes.nvt);
    EXPECT_NEAR(V(2), 5.0 - current * 1000.0, 1e-3);

    // A level that never converges makes the stepping fail once the multiplier has shrunk: every
    // level below 50 % is 25 % times a power of the multiplier, so each schedule meets 50 % again.
    // At 2^(1/32) the 47.88 % kept level would need ln(0.999 / 0.4788) / ln(1.0219) = 34 raises,
    // more than the 20 allowed, so the stepping fails there instead of shrinking on to 1.0001.
    presenter.statusTexts.clear();
    gates.failuresLeft = 1000;
    run.newton.iterationStop = 0;
    EXPECT_EQ(SourceStepping(run, run.options.itl1), kStatusFailedToConverge);
    EXPECT_EQ(presenter.statusTexts,
              (std::vector<std::string>{"Sources at 12.5%.", "Sources at 25%.", "Sources at 50%.", "Sources at 35.3553%.",
                                        "Sources at 50%.", "Sources at 42.0448%.", "Sources at 50%.",
                                        "Sources at 45.8502%.", "Sources at 50%.", "Sources at 47.8802%.",
                                        "Sources at 50%."}));
    EXPECT_EQ(run.newton.iterationStop, 1);
    EXPECT_EQ(run.newton.sourceFactor, 1.0);
    gates.DeleteDevices();
}

// Records the iteration mode of every load and fails the first loads it is told to.
class ModeRecorderFamily : public CDeviceHeader {
public:
    int failFirstLoads = 0;
    std::vector<int> modes;
    int SetupDevices() override { return 0; }
    int LoadDevices() override
    {
        if (!owner->engine.setUp.loadFlag)
            return 0;
        modes.push_back(owner->iterationMode);
        if (static_cast<int>(modes.size()) <= failFirstLoads)
            ++owner->newton.nonConvergenceCount;
        return 0;
    }
};

TEST_F(NewtonRun, JunctionInitialisationPassesThroughFixedModeOnlyAfterFailures)
{
    voltages.Add(1, 0, 10.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 3000.0);
    ModeRecorderFamily recorder;
    FamilySlot recorderSlot{run, kFamilyJfet, recorder};
    recorder.AddDevice(new TestGate);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);

    struct Case {
        int failFirstLoads;
        std::vector<int> modes;
    };
    const Case cases[] = {
        {0, {kIterateJunctionInit, kIterateFloating, kIterateFloating}},
        // A floating pass with nothing failed ends the iteration once more than two loads were done.
        // A fixed pass in which nothing failed goes on floating (the floating passes test every
        // step after it).
        {1, {kIterateJunctionInit, kIterateFixed, kIterateFloating}},
        {2, {kIterateJunctionInit, kIterateFixed, kIterateFixed, kIterateFloating}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failFirstLoads);
        recorder.modes.clear();
        recorder.failFirstLoads = c.failFirstLoads;
        run.iterationMode = kIterateJunctionInit;
        EXPECT_EQ(iter8(run, run.options.itl1, 0.0), 0);
        EXPECT_EQ(recorder.modes, c.modes);
        ExpectVoltage(V(2), 7.5);
    }

    // A DC sweep point may end after two loads; with nodesets present the first floating pass
    // after junction initialisation is not accepted.
    State().dcAnalysisKind = kDcKindSweepPoint;
    for (const int nodesets : {0, 1}) {
        SCOPED_TRACE(nodesets);
        run.newton.hasNodesets = nodesets;
        recorder.modes.clear();
        recorder.failFirstLoads = 0;
        run.iterationMode = kIterateJunctionInit;
        EXPECT_EQ(iter8(run, run.options.itl1, 0.0), 0);
        EXPECT_EQ(recorder.modes.size(), nodesets ? 3u : 2u);
    }
    run.newton.hasNodesets = 0;
    State().dcAnalysisKind = kDcKindOperatingPoint;

    // An AC-type capture loads once and solves nothing.
    run.Context().SetAnalysisKind(1);
    recorder.modes.clear();
    recorder.failFirstLoads = 0;
    run.newton.solveCount = 0;
    run.iterationMode = kIterateSmallSignal;
    EXPECT_EQ(iter8(run, run.options.itl1, 0.0), 0);
    run.Context().SetAnalysisKind(-1);
    EXPECT_EQ(recorder.modes, std::vector<int>{kIterateSmallSignal});
    EXPECT_EQ(run.newton.solveCount, 0);
    EXPECT_EQ(run.iterationMode, kIterateFloating);
    recorder.DeleteDevices();
}

TEST_F(NewtonRun, DigitalChangeAtTheTimePointSolvesTheAnalogPointAgain)
{
    voltages.Add(1, 0, 10.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 3000.0);
    ModeRecorderFamily recorder;
    FamilySlot recorderSlot{run, kFamilyJfet, recorder};
    recorder.AddDevice(new TestGate);
    ASSERT_EQ(SetUpOperatingPoint({"IN", "OUT"}), 0);
    State().analysisMode = kAnalysisModeTransient;
    run.operatingPointFlag = 0;
    run.time = 3e-6;
    run.newton.stepStartTime = 2e-6;
    run.engine.integration.delta = 5e-6;

    int digitalRuns = 0;
    WorkFamily logic;
    logic.runEvents = [&](CThread& r) {
        // The first run changes a digital node; the second finds nothing new.
        if (++digitalRuns == 1)
            r.newton.digitalEventFlags[2] = 1;
        return 0;
    };
    FamilySlot logicSlot{run, kFamilyLogic, logic};
    run.newton.interleaveState = 1;   // a digital step is pending: no analog solution first
    run.iterationMode = kIteratePredictor;
    EXPECT_EQ(iter8(run, run.options.itl4 > 0 ? run.options.itl4 : 10, 0.0), 0);
    EXPECT_EQ(digitalRuns, 1);
    EXPECT_EQ(run.newton.interleaveState, 2);
    EXPECT_DOUBLE_EQ(run.engine.integration.delta, 1e-6);   // cut to the present time
    EXPECT_EQ(recorder.modes, (std::vector<int>{kIteratePredictor, kIterateFloating}));
    ExpectVoltage(V(2), 7.5);
    recorder.DeleteDevices();
}

} // namespace
