#include "engine/gmin_stepping.h"

#include "engine/newton.h"
#include "netlist/initial_conditions.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"
#include "test_analysis_site.h"
#include "test_diode.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

// A family whose one device never converges: every load counts it as not converged.
// With onlyUnaided it converges while a diagonal conductance is stepped and never without one.
class RestlessFamily : public CDeviceHeader {
public:
    bool onlyUnaided = false;
    int LoadDevices() override
    {
        if (!onlyUnaided || !owner->newton.diagonalStepping)
            ++owner->newton.nonConvergenceCount;
        return 0;
    }
};

// Notes each new GMIN value that a load sees.
class GminRecorder : public CDeviceHeader {
public:
    std::vector<double> seen;
    int LoadDevices() override
    {
        if (seen.empty() || seen.back() != owner->options.gmin)
            seen.push_back(owner->options.gmin);
        return 0;
    }
};

// A steep stretch of GMIN values, [1e-9, 1e-6): there a solve converges only when its GMIN is at
// most 5 times below that of the last converged solve, as a circuit whose solution moves fast with
// the conductance only follows small steps.
class SteepBandFamily : public CDeviceHeader {
public:
    double lastConverged = 0.0;
    int LoadDevices() override
    {
        const double gmin = owner->options.gmin;
        if (gmin >= 1e-9 && gmin < 1e-6 && lastConverged > 0.0 && gmin < lastConverged / 5.0)
            ++owner->newton.nonConvergenceCount;
        else
            lastConverged = gmin;
        return 0;
    }
};

// Converges in a pseudo-transient run only while the time step is at most 1 ms (a circuit whose
// fast parts Newton follows only over short steps); counts the attempts at longer steps.
class ShortStepFamily : public CDeviceHeader {
public:
    int failedAttempts = 0;
    int LoadDevices() override
    {
        const double step = owner->engine.integration.delta;
        if (owner->engine.setUp.pseudoTransient && step > 1e-3) {
            ++owner->newton.nonConvergenceCount;
            if (owner->time != lastTime || step != lastStep)
                ++failedAttempts;
            lastTime = owner->time;
            lastStep = step;
        }
        return 0;
    }
    double lastTime = -1.0;
    double lastStep = 0.0;
};

// Vs = I·R + nVt·ln(I/Is + 1), by bisection.
double DiodeCurrent(double vs, double r, double is, double nvt)
{
    double low = 0.0;
    double high = vs / r;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        ((vs - mid * r - nvt * std::log(mid / is + 1.0)) > 0 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

class GminRun : public ::testing::Test {
protected:
    GminRun()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.newton.savedGmin = run.options.gmin;
    }
    ~GminRun() override
    {
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        diodes.DeleteDevices();
        restless.DeleteDevices();
        recorder.DeleteDevices();
    }
    CMatrixSetUpState& State() { return run.engine.setUp; }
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
    // The run's status lines, without their four leading blanks and CR LF.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = run.infoText.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(run.infoText.substr(start + 4, end - start - 4));
        return lines;
    }
    // 10 V through 1 Ω into a diode whose junction steps are not limited: Newton from the junction
    // start overshoots to about 6 V and then creeps back by about nVt per iteration.
    void BuildStiffDiode()
    {
        diodes.limits = false;
        voltages.Add(1, 0, 10.0);
        resistors.Add(1, 2, 1.0);
        diodes.Add(2, 0);
    }
    void UseMethods(std::vector<int32_t> codes)
    {
        for (int i = 0; i < kOpMethodSlots; ++i)
            methods.codes[i] = i < static_cast<int>(codes.size()) ? codes[static_cast<size_t>(i)] : -1;
        site.getMethodList = [](CThread*) { return &methods; };
        site.InstallOn(run);
    }

    static inline COPMethodList methods;
    testdoubles::MessageEnvironment messages;
    testdoubles::TestAnalysisSite site;
    CThread run;
    ResistorFamily resistors;
    VoltageSourceFamily voltages;
    DiodeFamily diodes;
    RestlessFamily restless;
    GminRecorder recorder;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
    FamilySlot diodeSlot{run, kFamilyDiode, diodes};
    FamilySlot restlessSlot{run, kFamilyBipolar, restless};
    FamilySlot recorderSlot{run, kFamilyJfet, recorder};
};

TEST_F(GminRun, DiagonalSteppingSolvesWhatPlainNewtonCannot)
{
    BuildStiffDiode();
    ASSERT_EQ(SetUpMatrix(2), 0);
    UseMethods({kOpMethodNewton, kOpMethodDiagonalGmin});
    int stop = 0;
    EXPECT_EQ(OPMethod(run, &stop), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << run.infoText;
    EXPECT_EQ(lines[1].rfind("Phase 0: Standard Newton-Raphson. Failed.", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Phase 0: Diagonal Gmin stepping.  Succeeded. Iterations = ", 0), 0u) << lines[2];
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodDiagonalGmin], 1);
    EXPECT_GT(run.newton.methodIterations[kOpMethodDiagonalGmin], 0);
    EXPECT_EQ(run.newton.diagonalStepping, 0);
    const double current = DiodeCurrent(10.0, 1.0, diodes.is, diodes.nvt);
    EXPECT_NEAR(run.realSolution[2], 10.0 - current, 1e-6);
}

TEST_F(GminRun, AdaptiveDiagonalSteppingSolvesTheSameCircuit)
{
    BuildStiffDiode();
    ASSERT_EQ(SetUpMatrix(2), 0);
    EXPECT_EQ(DiagonalGminStepping2(run, kStatusFailedToConverge), 0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("Phase 0: Diagonal Gmin stepping2. Succeeded.", 0), 0u) << Lines()[0];
    const double current = DiodeCurrent(10.0, 1.0, diodes.is, diodes.nvt);
    EXPECT_NEAR(run.realSolution[2], 10.0 - current, 1e-6);
}

TEST_F(GminRun, FailedSchedulesReportTheConductanceOfTheirLastFailedSolve)
{
    // Nothing converges: the first forms fail at their first solve (GMIN·1e20, GMIN·1e10), which a
    // new start would only repeat; the adaptive forms fail twice at 10 S.
    run.options.itl1 = 3;
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    restless.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpMatrix(1), 0);
    const std::string fillins = "Fillins =   0";
    EXPECT_EQ(DiagonalGminStepping(run, kStatusFailedToConverge), kStatusFailedToConverge);
    EXPECT_EQ(DiagonalGminStepping2(run, kStatusFailedToConverge), kStatusFailedToConverge);
    EXPECT_EQ(JunctionGminStepping(run, kStatusFailedToConverge), kStatusFailedToConverge);
    EXPECT_EQ(JunctionGminStepping2(run, kStatusFailedToConverge), kStatusFailedToConverge);
    const std::vector<std::string> expected = {
        "Phase 0: Diagonal Gmin stepping.  Failed.    Iterations =    3 " + fillins + " Gmin = 1e+08\n",
        "Phase 0: Diagonal Gmin stepping2. Failed.    Iterations =    6 " + fillins + " Gmin = 10\n",
        "Phase 0: Junction Gmin stepping.  Failed.    Iterations =    3 " + fillins + " Gmin = 0.01\n",
        "Phase 0: Junction Gmin stepping2. Failed.    Iterations =    6 " + fillins + " Gmin = 10\n",
    };
    EXPECT_EQ(Lines(), expected);
    // GMIN is back where it was and no diagonal conductance is left switched on.
    EXPECT_EQ(run.options.gmin, run.newton.savedGmin);
    EXPECT_EQ(run.newton.diagonalStepping, 0);
}

TEST_F(GminRun, AScheduleThatEndsButFailsItsVerificationSaysSo)
{
    // Every stepped solve converges; the verification, without diagonal conductance, does not.
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    restless.onlyUnaided = true;
    restless.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpMatrix(1), 0);
    EXPECT_EQ(DiagonalGminStepping(run, kStatusFailedToConverge), kStatusFailedToConverge);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("Phase 0: Diagonal Gmin stepping.  Failed.    Iterations = "), std::string::npos);
    EXPECT_NE(Lines()[0].find("(Failed Verify)\n"), std::string::npos) << Lines()[0];

    // With the verification bypassed the same schedule succeeds.
    run.infoText.clear();
    run.options.bypassOpCheck = 1;
    EXPECT_EQ(DiagonalGminStepping(run, kStatusFailedToConverge), 0);
    EXPECT_EQ(Lines()[0].rfind("Phase 0: Diagonal Gmin stepping.  Succeeded.", 0), 0u) << Lines()[0];
}

void ExpectSchedule(const std::vector<double>& seen, const std::vector<double>& expected)
{
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-9 * expected[i]) << i;
}

TEST_F(GminRun, JunctionSchedulesStepTheGminOptionDownToItsSavedValue)
{
    // GMIN 1e-12: the fixed schedule goes down from 1e-2 by factors of 100; the adaptive one from
    // 10 with divisors 8, 32, 128 ... until it reaches GMIN.
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    recorder.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpMatrix(1), 0);
    recorder.seen.clear();
    EXPECT_EQ(JunctionGminStepping(run, kStatusFailedToConverge), 0);
    ExpectSchedule(recorder.seen, {1e-2, 1e-4, 1e-6, 1e-8, 1e-10, 1e-12});
    EXPECT_EQ(run.options.gmin, 1e-12);
    recorder.seen.clear();
    EXPECT_EQ(JunctionGminStepping2(run, kStatusFailedToConverge), 0);
    ExpectSchedule(recorder.seen, {10.0, 10.0 / 8, 10.0 / 8 / 32, 10.0 / 8 / 32 / 128, 10.0 / 8 / 32 / 128 / 512,
                                   10.0 / 8 / 32 / 128 / 512 / 2048, 1e-12});
    EXPECT_EQ(run.options.gmin, 1e-12);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Phase 0: Junction Gmin stepping.  Succeeded. Iterations = ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Phase 0: Junction Gmin stepping2. Succeeded. Iterations = ", 0), 0u) << lines[1];
}

TEST_F(GminRun, AFailedStepGoesOnFromTheLastConvergedLevelWithASmallerStep)
{
    // GMIN from 1e-2 by factors of 100 until 1e-8 fails in the steep stretch; then from 1e-6 with
    // steps of 10 (fails), √10 (converges) and, after two converged steps, 10 again. A new start
    // with the 10-step schedule would fail at 1e-7 and end the method.
    SteepBandFamily steep;
    FamilySlot steepSlot{run, kFamilyMosfet, steep};
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    recorder.AddDevice(new CDeviceInstance);
    steep.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpMatrix(1), 0);
    recorder.seen.clear();
    EXPECT_EQ(JunctionGminStepping(run, kStatusFailedToConverge), 0);
    const double r10 = std::sqrt(10.0);
    ExpectSchedule(recorder.seen, {1e-2, 1e-4, 1e-6, 1e-8, 1e-7, 1e-6 / r10, 1e-7, 1e-8, 1e-7 / r10, 1e-8, 1e-9,
                                   1e-8 / r10, 1e-9, 1e-10, 1e-12});
    EXPECT_EQ(run.options.gmin, 1e-12);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("Phase 0: Junction Gmin stepping.  Succeeded.", 0), 0u) << Lines()[0];
    steep.DeleteDevices();
}

TEST_F(GminRun, MethodsRunOnlyAfterAFailureAndNotWithRandomValues)
{
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(1), 0);
    EXPECT_EQ(DiagonalGminStepping(run, 0), 0);
    run.newton.randomValues = 1;
    EXPECT_EQ(JunctionGminStepping(run, kStatusFailedToConverge), kStatusFailedToConverge);
    EXPECT_EQ(PseudoTransient(run, kStatusFailedToConverge), kStatusFailedToConverge);
    EXPECT_TRUE(run.infoText.empty());
}

// ---- pseudo-transient ----

TEST_F(GminRun, SettleTestNeedsTwoConsecutiveQuietPoints)
{
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(1), 0);
    double* x = run.realSolution;
    x[1] = 1.0;
    EXPECT_EQ(PseudoTransientSettled(run), kSettleGoOn);   // the first two tests never settle
    EXPECT_EQ(PseudoTransientSettled(run), kSettleGoOn);
    EXPECT_EQ(PseudoTransientSettled(run), kSettleGoOn);   // quiet once
    x[1] = 1.1;                                              // moved: counting starts again
    EXPECT_EQ(PseudoTransientSettled(run), kSettleGoOn);
    EXPECT_EQ(PseudoTransientSettled(run), kSettleGoOn);
    EXPECT_EQ(PseudoTransientSettled(run), kSettled);
}

TEST_F(GminRun, SettleTestGivesUpAfterFiftyTimesItl1Tests)
{
    run.options.itl1 = 2;
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(1), 0);
    int result = kSettleGoOn;
    int tests = 0;
    while (result == kSettleGoOn && tests < 1000) {
        run.realSolution[1] = tests++;   // never quiet
        result = PseudoTransientSettled(run);
    }
    EXPECT_EQ(result, kSettleGaveUp);
    EXPECT_EQ(tests, 101);
}

// An operating point asked to start from the state-variables file of a run that has no circuit
// file (nothing names the file) stops and says why, rather than starting from zero as if nothing
// had been asked.
TEST_F(GminRun, ReadingStateVariablesWithoutACircuitFileStopsTheOperatingPoint)
{
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(1), 0);
    run.newton.stateVariablesMode = kStateVariablesRead;
    EXPECT_EQ(BeginOperatingPoint(run), kStatusAlreadyReported);
    EXPECT_EQ(run.errorText, "A state-variables file for a circuit without a file name is not available yet.");
    ASSERT_GE(Lines().size(), 1u) << run.infoText;
    EXPECT_EQ(Lines()[0], run.errorText + "\n");
}

TEST_F(GminRun, PseudoTransientRunsTheTimeLoopAndRestoresTheRun)
{
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ASSERT_EQ(SetUpMatrix(1), 0);
    run.tmax = 1.0;
    run.options.reltol = 0.01;
    run.engine.integration.method = kIntegrationTrap;
    // The time loop runs in pseudo-transient mode; a family of the test makes its accepted points
    // settle after a few steps: node 1 goes 0, 1, 2, 3 and then stays at 4.
    testfamilies::WorkFamily settling;
    testfamilies::FamilySlot settlingSlot{run, kFamilyRelay, settling};
    int accepted = 0;
    settling.acceptPoint = [&accepted](CThread& r) {
        EXPECT_EQ(r.engine.setUp.pseudoTransient, 1);
        EXPECT_EQ(r.options.reltol, 0.001);
        EXPECT_EQ(r.engine.integration.method, kIntegrationGear);
        EXPECT_EQ(r.tmax, 10000.0);
        r.realSolution[1] = accepted < 4 ? accepted : 4.0;
        ++accepted;
        return 0;
    };
    EXPECT_EQ(PseudoTransient(run, kStatusFailedToConverge), 0);
    // The start point is accepted before the first test: the tests see 0, 1, 2, 3, 4, then 4 twice
    // quiet, seven tests.
    EXPECT_EQ(run.gminStepping.settleTests, 7);
    EXPECT_EQ(run.tmax, 1.0);
    EXPECT_EQ(run.options.reltol, 0.01);
    EXPECT_EQ(run.engine.integration.method, kIntegrationTrap);
    EXPECT_EQ(run.engine.integration.maxStep, 0.01);   // a zero maximum step keeps the derived one
    EXPECT_EQ(run.engine.setUp.pseudoTransient, 0);
    EXPECT_EQ(run.operatingPointFlag, 1);
    EXPECT_NE(run.infoText.find("Phase 0: Pseudo transient.        Succeeded. Iterations = "), std::string::npos)
        << run.infoText;
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodPseudoTransient], 1);
}

// .IC steers every method of the operating point: the pseudo-transient holds an .IC node at its
// value as Newton does. Without it the divider's middle node settles at 0.5 V.
TEST_F(GminRun, PseudoTransientHoldsInitialConditions)
{
    CInitialCondition condition;
    condition.letter = 'V';
    condition.value = 0.3;
    condition.node = 2;
    run.initialConditions.records.push_back(condition);
    run.newton.hasInitialConditions = 1;
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(2, 0, 1000.0);
    UseMethods({kOpMethodPseudoTransient});
    ASSERT_EQ(SetUpMatrix(2), 0);
    run.tmax = 1e-6;
    int stop = 0;
    ASSERT_EQ(OPMethod(run, &stop), 0) << run.infoText;
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodPseudoTransient], 1);
    EXPECT_NEAR(run.realSolution[2], 0.3, 1e-6);
    EXPECT_NEAR(run.realSolution[1], 1.0, 1e-9);
}

// Every point of a pseudo-transient run starts from the step the previous point proposed: after
// the first point has cut its way down from the first step (100 s here, six eightfold cuts to
// 0.38 ms) the run stays near the steps that converge. Started again from the first step, every
// point would fail six times.
TEST_F(GminRun, PseudoTransientPointsStartFromTheProposedStep)
{
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 0, 1.0);
    ShortStepFamily shortSteps;
    FamilySlot shortSlot{run, kFamilyCapacitor, shortSteps};
    shortSteps.AddDevice(new CDeviceInstance);
    ASSERT_EQ(SetUpMatrix(1), 0);
    run.tmax = 1.0;
    testfamilies::WorkFamily settling;
    testfamilies::FamilySlot settlingSlot{run, kFamilyRelay, settling};
    int accepted = 0;
    settling.acceptPoint = [&accepted](CThread& r) {
        r.realSolution[1] = accepted < 20 ? accepted : 20.0;
        ++accepted;
        return 0;
    };
    EXPECT_EQ(PseudoTransient(run, kStatusFailedToConverge), 0) << run.infoText;
    EXPECT_GE(accepted, 20);
    const int failedAttempts = shortSteps.failedAttempts;
    EXPECT_GE(failedAttempts, 6);
    EXPECT_LT(failedAttempts, 6 + accepted) << "points restart from the first step";
    shortSteps.DeleteDevices();
}

} // namespace
