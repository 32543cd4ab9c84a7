#include "engine/matrix_setup.h"
#include "engine/transient_loop.h"

#include "engine/gmin_stepping.h"
#include "engine/newton.h"
#include "netlist/run_object.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"

#include "test_families.h"
#include "transient_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

struct TestCapacitor : CDeviceInstance, CStateOwner {
    TestCapacitor(int a, int b, double farads) : a(a), b(b), farads(farads) {}
    int a;
    int b;
    double farads;
};

// A linear capacitor with the textbook companion model: q = C·v, i = dq/dt from the run's
// integration formula, stamped as the conductance ag0·C beside the current i − ag0·C·v.
// Open in DC; at the small-signal capture it only stores its charge.
class CapacitorFamily : public CDeviceHeader {
public:
    int SetupDevices() override
    {
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* capacitor = static_cast<TestCapacitor*>(device);
            if (const int status = owner->ReserveConductance(capacitor->a, capacitor->b, capacitor->a, capacitor->b))
                return status;
        }
        return 0;
    }
    int LoadDevices() override
    {
        CThread& run = *owner;
        CIntegrationState& integration = run.engine.integration;
        std::vector<double>& rhs = run.engine.setUp.rhs;
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* capacitor = static_cast<TestCapacitor*>(device);
            const double v = run.realSolution[capacitor->a] - run.realSolution[capacitor->b];
            const int s = capacitor->stateIndex;
            double g = 0.0;
            if (run.engine.setUp.analysisMode == kAnalysisModeTransient) {
                integration.charges[static_cast<size_t>(s)] = capacitor->farads * v;
                if (run.iterationMode == kIterateInitialTransient)
                    integration.charges[static_cast<size_t>(s) + 1] = integration.charges[static_cast<size_t>(s)];
                if (run.iterationMode != kIterateSmallSignal) {
                    integration.Integrate(s);
                    if (run.iterationMode == kIterateInitialTransient)
                        integration.currents[static_cast<size_t>(s) + 1] = integration.currents[static_cast<size_t>(s)];
                    g = integration.ag[0] * capacitor->farads;
                    const double current = integration.currents[static_cast<size_t>(s)] - g * v;
                    rhs[static_cast<size_t>(capacitor->a)] -= current;
                    rhs[static_cast<size_t>(capacitor->b)] += current;
                }
            }
            run.AddStamp(kStampConductance, g);
        }
        return 0;
    }
};

// A source whose value is `before` at T=0 and `after` from the first time point on.
struct StepSource {
    TestVoltageSource* source = nullptr;
    double before = 1.0;
    double after = 1.0;
};
StepSource g_step;

// Every point handed to the plots: its time and the capacitor's node voltage.
struct OutputPoint {
    double time;
    double volts;
};
std::vector<OutputPoint> g_points;

// Truncation doubles: the fold lowers the estimate to `factor` × the step at the first estimate of
// every accepted point from `fromPoint` on, or (once) at every estimate from there (factor 0: no
// limit). The step of the last point it limited is noted.
struct FoldControl {
    int fromPoint = 1000000;
    int toPoint = 1000000;
    double factor = 0.0;
    bool everyEstimate = true;
    int lastLimitedPoint = 0;
    double limitedStep = 0.0;
};
FoldControl g_fold;

// Pins the truncation estimate of the accepted points fromPoint..toPoint to `step` (0: no pin), and
// of the other points from the third on to otherStep (0: no pin): a stretch of points at one small
// step inside a run at another.
struct PinControl {
    int fromPoint = 0;
    int toPoint = 0;
    double step = 0.0;
    double otherStep = 0.0;
};
PinControl g_pin;

constexpr double kR = 1000.0;
constexpr double kC = 1e-6;        // τ = 1 ms
constexpr double kTmax = 5e-3;
constexpr double kMiddle = 2.5e-3;

// Refuses to converge (every load counts a failure) while the step exceeds a limit.
class StepLimitFamily : public CDeviceHeader {
public:
    double largestStep = 1e30;
    int LoadDevices() override
    {
        if (owner->engine.setUp.analysisMode == kAnalysisModeTransient && owner->tranLoop.acceptedCount >= 2 &&
            owner->engine.integration.delta > largestStep)
            ++owner->newton.nonConvergenceCount;
        return 0;
    }
};

class TransientLoop : public transienttest::TransientRun {
protected:
    TransientLoop()
    {
        run.Context().operatingPoint.automaticRetry = 0;
        g_points.clear();
        g_fold = {};
        g_pin = {};
        g_step = {};
        site.evaluatePlotPoint = [](CThread* r) {
            g_points.push_back({r->time, r->realSolution[2]});
            return 0;
        };
        // A source family that steps at T=0 and a family with a truncation estimate of its own.
        sources.updateSources = [](CThread& r, int) {
            g_step.source->volts = r.time > 0.0 ? g_step.after : g_step.before;
            return 0;
        };
        sources.truncationBound = [](CThread& r, double bound) {
            const CIntegrationState& integration = r.engine.integration;
            const int point = r.tranLoop.acceptedCount;
            if (point >= g_fold.fromPoint && point <= g_fold.toPoint && g_fold.factor > 0.0 &&
                (g_fold.everyEstimate || point != g_fold.lastLimitedPoint)) {
                const double limited = g_fold.factor * integration.delta;
                g_fold.lastLimitedPoint = point;
                g_fold.limitedStep = integration.delta;
                bound = std::min(bound, limited * limited);
            }
            const bool inside = point >= g_pin.fromPoint && point <= g_pin.toPoint;
            const double pinned = inside ? g_pin.step : point >= 3 ? g_pin.otherStep : 0.0;
            if (pinned > 0.0)
                bound = std::min(bound, pinned * pinned);
            return bound;
        };
    }
    ~TransientLoop() override
    {
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        capacitors.DeleteDevices();
        limiter.DeleteDevices();
    }

    // V1 (node 1) through R into C at node 2.
    void BuildRc(double before, double after)
    {
        g_step.source = voltages.Add(1, 0, before);
        g_step.before = before;
        g_step.after = after;
        resistors.Add(1, 2, kR);
        capacitors.AddDevice(new TestCapacitor(2, 0, kC));
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (int i = 0; i < 2; ++i) {
            run.nameTables.nodeTable.push_back({"N" + std::to_string(i + 1), 0, 1});
            run.nameTables.analogNodes.push_back(i);
        }
        ASSERT_EQ(run.LayoutStateArrays(), 0);
    }

    // What the run driver does before and between the two phases of a case.
    int RunCase(bool operatingPoint)
    {
        GridTo(kTmax);
        CIntegrationState& integration = run.engine.integration;
        integration.method = kIntegrationTrap;
        integration.maxStep = kTmax / 50;
        run.grid.minimumStep = 1e-18 * integration.maxStep;
        for (const uint32_t units : {0u, SecondsToUnits(kMiddle, run.breakpointTimeUnit), kRunEndUnits})
            if (const int status = AddBreakpoint(run, units, 0, 0, kBreakpointAnalog))
                return status;

        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindTransientOperatingPoint;
        run.operatingPointFlag = operatingPoint ? 1 : 0;
        run.tranLoop.noOperatingPoint = operatingPoint ? 0 : 1;
        run.tranLoop.matrixPhase = kMatrixPhaseDc;
        if (const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        if (const int status = BeginOperatingPoint(run))
            return status;
        if (const int status = dctran(run))
            return status;
        afterOperatingPoint = run.realSolution[2];

        SaveAcceptedPoint(run);
        run.operatingPointFlag = 0;
        run.tranLoop.matrixPhase = kMatrixPhaseTransient;
        state.analysisMode = kAnalysisModeTransient;
        if (const int status = ::SetUp(run, 0, state.transientMatrix, state.transientElements))
            return status;
        state.loadFlag = 1;
        return dctran(run);
    }

    static double Charging(double from, double to, double t) { return to + (from - to) * std::exp(-t / (kR * kC)); }

    // The operating point by the pseudo-transient method alone, from the DC mode on the grid to
    // kTmax; the status of OPMethod.
    int PseudoTransientOperatingPoint()
    {
        GridTo(kTmax);
        run.engine.integration.maxStep = kTmax / 50;
        for (int i = 0; i < kOpMethodSlots; ++i)
            pseudoOnly.codes[i] = i == 0 ? kOpMethodPseudoTransient : -1;
        site.getMethodList = [](CThread*) { return &pseudoOnly; };
        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        const int prepared = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1);
        EXPECT_EQ(prepared, 0) << "the DC matrix";
        if (prepared != kStatusOk)
            return prepared;
        state.loadFlag = 1;
        int stop = 0;
        return OPMethod(run, &stop);
    }
    static inline COPMethodList pseudoOnly;

    ResistorFamily resistors;
    VoltageSourceFamily voltages;
    CapacitorFamily capacitors;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
    FamilySlot capacitorSlot{run, kFamilyCapacitor, capacitors};
    StepLimitFamily limiter;   // loaded only when given a device
    FamilySlot limiterSlot{run, kFamilyBipolar, limiter};
    WorkFamily sources;        // no devices: only its run operations take part
    FamilySlot sourcesSlot{run, kFamilyPulseSource, sources};
    double afterOperatingPoint = -1.0;
};

TEST_F(TransientLoop, StartsFromTheOperatingPointAndLandsOnEveryBreakpoint)
{
    BuildRc(1.0, 2.0);
    ASSERT_EQ(RunCase(true), 0) << run.infoText;
    EXPECT_NEAR(afterOperatingPoint, 1.0, 1e-9);
    ASSERT_GE(g_points.size(), 10u);
    // The operating point is the first output point; the run ends exactly at Tmax.
    EXPECT_EQ(g_points.front().time, 0.0);
    EXPECT_NEAR(g_points.front().volts, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(g_points.back().time, kTmax);
    bool middle = false;
    for (size_t i = 1; i < g_points.size(); ++i) {
        EXPECT_GT(g_points[i].time, g_points[i - 1].time) << i;
        if (std::fabs(g_points[i - 1].time - kMiddle) < 1e-18) {
            // After a breakpoint the step starts again at a tenth of the step before it.
            middle = true;
            EXPECT_LE(g_points[i].time - g_points[i - 1].time, 0.1 * run.engine.integration.maxStep * (1 + 1e-9));
        }
        EXPECT_NEAR(g_points[i].volts, Charging(1.0, 2.0, g_points[i].time), 2e-3) << g_points[i].time;
    }
    EXPECT_TRUE(middle);
    EXPECT_EQ(run.tranLoop.failed, 0);
    EXPECT_NE(run.infoText.find("Transient Analysis start AC Fillins="), std::string::npos);
    EXPECT_NE(run.infoText.find("Transient Analysis end AC Fillins="), std::string::npos);
}

TEST_F(TransientLoop, InitialConditionsTakeThePlaceOfTheOperatingPoint)
{
    // UIC: the capacitor starts at 0 V although the DC solution would hold it at 1 V.
    BuildRc(1.0, 1.0);
    run.uicFlag = 1;
    ASSERT_EQ(RunCase(false), 0) << run.infoText;
    EXPECT_EQ(afterOperatingPoint, 0.0);
    EXPECT_EQ(run.infoText.find("Phase"), std::string::npos) << run.infoText;
    ASSERT_FALSE(g_points.empty());
    // Without an operating point the initial point is not output.
    EXPECT_GT(g_points.front().time, 0.0);
    EXPECT_DOUBLE_EQ(g_points.back().time, kTmax);
    for (const OutputPoint& point : g_points)
        EXPECT_NEAR(point.volts, Charging(0.0, 1.0, point.time), 2e-3) << point.time;
}

TEST_F(TransientLoop, ATruncationErrorRejectsTheThirdPointAndRetriesWithTheEstimate)
{
    BuildRc(1.0, 2.0);
    // The first estimate of the second and the third point asks for half the step: the second point
    // is still accepted, the third is rejected once and taken again with half its step.
    g_fold.fromPoint = 2;
    g_fold.toPoint = 3;
    g_fold.factor = 0.5;
    g_fold.everyEstimate = false;
    // The families learn of the rejection with the run back at the last accepted point.
    int rejections = 0;
    sources.rejectPoint = [&](CThread& r) {
        ++rejections;
        EXPECT_EQ(r.time, r.newton.stepStartTime);
    };
    ASSERT_EQ(RunCase(true), 0) << run.infoText;
    EXPECT_EQ(run.tranLoop.rejectedCount, 1);
    EXPECT_EQ(rejections, 1);
    ASSERT_GE(g_points.size(), 4u);
    // Output points: 0 the operating point, 1 and 2 the first two accepted points.
    const double secondStep = g_points[2].time - g_points[1].time;
    const double thirdStep = g_points[3].time - g_points[2].time;
    EXPECT_EQ(g_fold.lastLimitedPoint, 3);
    EXPECT_NEAR(thirdStep, 0.5 * g_fold.limitedStep, 1e-12 * kTmax);
    EXPECT_LE(secondStep, g_fold.limitedStep);
    EXPECT_LT(thirdStep, g_fold.limitedStep);
    EXPECT_DOUBLE_EQ(g_points.back().time, kTmax);
}

TEST_F(TransientLoop, AStepThatDoesNotConvergeIsCutByEight)
{
    BuildRc(1.0, 2.0);
    limiter.AddDevice(new CDeviceInstance);
    limiter.largestStep = 1.5e-5;
    run.options.itl4 = 10;
    ASSERT_EQ(RunCase(true), 0) << run.infoText;
    EXPECT_GE(run.tranLoop.rejectedCount, 1);
    bool cut = false;
    for (size_t i = 3; i < g_points.size(); ++i) {
        const double step = g_points[i].time - g_points[i - 1].time;
        EXPECT_LE(step, limiter.largestStep) << g_points[i].time;
        // The first step refused was twice the one before it; its retry is an eighth of that.
        cut = cut || std::fabs(step - 2e-5 / 8) < 1e-15;
    }
    EXPECT_TRUE(cut);
    EXPECT_DOUBLE_EQ(g_points.back().time, kTmax);
    EXPECT_EQ(run.tranLoop.failed, 0);
    EXPECT_EQ(run.engine.nonConvergence.count, 0);
}

TEST_F(TransientLoop, AStepTooSmallFailsTheRunAfterItsMessage)
{
    BuildRc(1.0, 2.0);
    g_fold.fromPoint = 3;
    g_fold.factor = 1e-30;
    EXPECT_EQ(RunCase(true), kStatusAlreadyReported);
    EXPECT_EQ(run.tranLoop.failed, 1);
    EXPECT_EQ(run.tranLoop.aborted, 1);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_EQ(messages.presenter.boxes[0].text.find("Internal time step too small in transient analysis."), 0u)
        << messages.presenter.boxes[0].text;
    EXPECT_NE(run.infoText.find("Transient analysis failed with a time step too small error at T="), std::string::npos)
        << run.infoText;
    EXPECT_LT(g_points.back().time, kTmax);
}

TEST_F(TransientLoop, AStepTooSmallWithTheAutomaticRetryAsksForARestartOnce)
{
    BuildRc(1.0, 2.0);
    run.Context().operatingPoint.automaticRetry = 1;
    g_fold.fromPoint = 3;
    g_fold.factor = 1e-30;
    EXPECT_EQ(RunCase(true), kStatusTimeStepTooSmall);
    EXPECT_EQ(run.newton.restartedOnce, 1);
    EXPECT_EQ(run.options.itl4, 50);
    EXPECT_TRUE(messages.presenter.boxes.empty());
    EXPECT_EQ(run.tranLoop.failed, 0);
}

// A run that keeps accepting points without getting on has stopped advancing: a window of 2000
// accepted points that moved it less than 2000 × the slowest pace, here the remaining span / 1e8
// (about 5e-11 s; a hundredth of the maximum step is 1e-6 s), ends it as a step too small would,
// although every step lies far above DELMIN (1e-22 s). The first window holds the two normal first
// points, so a pace pinned from the third point on is judged by the second window. A pace just above
// the slowest, or a fast edge of fewer points than a window inside a run at a healthy pace (it ends
// in the second window), runs to the end.
struct PaceCase {
    const char* name;
    int fromPoint;
    int toPoint;
    double step;
    double otherStep;
    bool stalls;
};

class TransientLoopPace : public TransientLoop, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(TransientLoopPace, ARunThatStopsAdvancingFailsAsAStepTooSmall)
{
    const PaceCase& c = GetParam();
    BuildRc(1.0, 2.0);
    g_pin = {c.fromPoint, c.toPoint, c.step, c.otherStep};
    const int status = RunCase(true);
    if (!c.stalls) {
        EXPECT_EQ(status, 0) << run.infoText;
        EXPECT_DOUBLE_EQ(g_points.back().time, kTmax);
        EXPECT_EQ(run.tranLoop.failed, 0);
        EXPECT_TRUE(messages.presenter.boxes.empty());
        // The pinned stretch was run: each of its points took the pinned step (to the resolution of
        // the time).
        int pinned = 0;
        for (size_t i = 1; i < g_points.size(); ++i)
            pinned += std::fabs(g_points[i].time - g_points[i - 1].time - c.step) < 0.01 * c.step ? 1 : 0;
        EXPECT_GE(pinned, c.toPoint - c.fromPoint);
        return;
    }
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_EQ(run.tranLoop.failed, 1);
    EXPECT_EQ(run.tranLoop.aborted, 1);
    // It ends at the second window's last point, the last one output.
    EXPECT_EQ(run.tranLoop.acceptedCount, 4000);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_EQ(messages.presenter.boxes[0].text.find("Internal time step too small in transient analysis."), 0u)
        << messages.presenter.boxes[0].text;
    const std::string key = "Transient analysis failed with a time step too small error at T=";
    const size_t at = run.infoText.find(key);
    ASSERT_NE(at, std::string::npos) << run.infoText;
    const double reached = std::strtod(run.infoText.c_str() + at + key.size(), nullptr);
    EXPECT_NEAR(reached, g_points.back().time, 1e-5 * reached);
    ASSERT_GT(g_points.size(), 2001u);
    const double window = g_points.back().time - g_points[g_points.size() - 2001].time;
    EXPECT_NEAR(window, 2000 * c.step, 1e-6 * 2000 * c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, TransientLoopPace,
    ::testing::Values(PaceCase{"halfTheSlowestForEver", 3, 1000000, 2.5e-11, 0.0, true},
                      PaceCase{"twiceTheSlowestForTwoWindows", 3, 4502, 1e-10, 0.0, false},
                      PaceCase{"aFastEdgeOf1900PointsAcrossAWindowsEnd", 1100, 2999, 1e-15, 1e-6, false}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// With the automatic retry a run that stopped advancing asks once for the restart with raised
// limits, as a step below DELMIN does.
TEST_F(TransientLoop, ARunThatStopsAdvancingAsksForTheAutomaticRetryOnce)
{
    BuildRc(1.0, 2.0);
    run.Context().operatingPoint.automaticRetry = 1;
    g_pin = {3, 1000000, 1e-12, 0.0};
    EXPECT_EQ(RunCase(true), kStatusTimeStepTooSmall);
    EXPECT_EQ(run.newton.restartedOnce, 1);
    EXPECT_EQ(run.options.itl4, 50);
    EXPECT_TRUE(messages.presenter.boxes.empty());
    EXPECT_EQ(run.tranLoop.failed, 0);
    EXPECT_EQ(run.tranLoop.acceptedCount, 4000);
}

} // namespace

namespace {

TEST_F(TransientLoop, ThePseudoTransientMethodRunsTheLoopUntilTheSolutionSettles)
{
    // Only method 4: the stretched transient run charges the capacitor to the source voltage.
    BuildRc(1.0, 1.0);
    EXPECT_EQ(PseudoTransientOperatingPoint(), 0) << run.infoText;
    EXPECT_EQ(run.gminStepping.settleResult, kSettled);
    EXPECT_GT(run.gminStepping.settleTests, 2);
    EXPECT_EQ(run.newton.methodSucceeded[kOpMethodPseudoTransient], 1);
    EXPECT_NE(run.infoText.find("Pseudo transient.        Succeeded."), std::string::npos) << run.infoText;
    EXPECT_NEAR(run.realSolution[2], 1.0, 1e-6);
    // The pseudo-transient run outputs no points.
    EXPECT_TRUE(g_points.empty());
}

// The loop runs in transient mode, and whichever way it ends, the caller finds its own mode again:
// the pseudo-transient method calls it from the operating point's DC mode.
TEST_F(TransientLoop, TheLoopGivesTheCallersAnalysisModeBackOnEveryExit)
{
    struct ExitCase {
        const char* name;
        int (*acceptPoint)(CThread&);
        double foldFactor;     // the truncation estimate from the third point on, × step (0: none)
        bool settles;
    };
    const ExitCase cases[] = {
        {"a family fails at an accepted point", [](CThread&) { return static_cast<int>(kStatusOutOfMemory); }, 0.0,
         false},
        {"the solution settles", nullptr, 0.0, true},
        // Every retry is refused until the step falls below DELMIN: the run leaves from its rejection.
        {"the step becomes too small", nullptr, 1e-30, false},
    };
    BuildRc(1.0, 1.0);
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        sources.acceptPoint = c.acceptPoint;
        g_fold = {};
        g_fold.fromPoint = 3;
        g_fold.factor = c.foldFactor;
        EXPECT_EQ(PseudoTransientOperatingPoint() == kStatusOk, c.settles) << run.infoText;
        EXPECT_EQ(run.gminStepping.settleResult == kSettled, c.settles);
        if (c.foldFactor > 0.0) {
            EXPECT_EQ(run.gminStepping.settleResult, kSettleStepTooSmall);
        }
        EXPECT_EQ(run.engine.setUp.analysisMode, kAnalysisModeDc);
    }
}

// The pseudo-transient run holds its sources and lands on no breakpoint, so it enters none: corners
// entered in its stretched time unit would stay in the list of the real run and cut its steps at
// wrong times. The list the operating point found is the list the real run gets.
TEST_F(TransientLoop, ThePseudoTransientRunLeavesTheBreakpointListAsItFoundIt)
{
    BuildRc(1.0, 1.0);
    GridTo(kTmax);
    const uint32_t middle = SecondsToUnits(kMiddle, run.breakpointTimeUnit);
    for (const uint32_t units : {0u, middle, kRunEndUnits})
        ASSERT_EQ(AddBreakpoint(run, units, 0, 0, kBreakpointAnalog), 0);
    int entered = 0;
    sources.enterBreakpoints = [&entered](CThread& r, int) {
        ++entered;
        return AddBreakpointAtTime(r, 0.3 * r.tmax, 0, 0, kBreakpointAnalog);
    };
    EXPECT_EQ(PseudoTransientOperatingPoint(), 0) << run.infoText;
    EXPECT_EQ(entered, 0);
    std::vector<uint32_t> times;
    for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
        times.push_back(node->time);
    EXPECT_EQ(times, (std::vector<uint32_t>{0u, middle, kRunEndUnits}));
    EXPECT_EQ(run.breakpointTimeUnit, kTmax * 1e-9);
}

} // namespace

namespace {

TEST_F(TransientLoop, TheBreakpointSetUpEntersTheStartTheEndAndTheSources)
{
    GridTo(kTmax);
    run.tstart = 1e-3;   // print start
    sources.enterBreakpoints = [](CThread& r, int) { return AddBreakpointAtTime(r, kMiddle, 0, 0, kBreakpointAnalog); };
    run.relTolSchedule.push_back({4e-3, 1e-4});
    ASSERT_EQ(SetUpBreakpoints(run), 0);
    std::vector<uint32_t> times;
    for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
        times.push_back(node->time);
    const std::vector<uint32_t> expected = {0, 200000000, 500000000, 800000000, kRunEndUnits};
    EXPECT_EQ(times, expected);
    EXPECT_EQ(run.breakpoints.cursorInUse, 0);
    EXPECT_EQ(run.breakpoints.cursor, nullptr);
    EXPECT_EQ(run.grid.previousTmax, kTmax);

    // A failing source ends the set-up with its status.
    sources.enterBreakpoints = [](CThread&, int) { return kStatusOutOfMemory; };
    EXPECT_EQ(SetUpBreakpoints(run), kStatusOutOfMemory);
}

// The truncation estimate of every point is timed: the batch report's Trunc column and its total
// read this counter, which stayed 0 while the estimate ran outside any timed section.
TEST_F(TransientLoop, TruncationEstimatesChargeTheirTimeToTheTruncationCounter)
{
    BuildRc(1.0, 2.0);
    run.runTimes.Reset();
    ASSERT_EQ(RunCase(true), 0) << run.infoText;
    ASSERT_GT(run.tranLoop.acceptedCount, 2);
    EXPECT_GT(run.runTimes.Milliseconds(CRunTimeCounters::kTruncation), 0.0);
    // No section is left running once the run ends.
    EXPECT_EQ(run.runTimes.activeCounter, -1);
}

} // namespace
