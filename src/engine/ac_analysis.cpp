// The AC analysis: the run start, the case loops, the operating point of a case and its frequency
// points (see ac_analysis.h).
#include "engine/ac_analysis.h"
#include "engine/matrix_setup.h"
#include "engine/noise_analysis.h"

#include "engine/ac_load.h"
#include "engine/frequency_domain.h"
#include "engine/newton.h"
#include "engine/nonconvergence.h"
#include "engine/run_release.h"
#include "engine/state_passes.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "solver/run_matrix.h"
#include "support/heap_pages.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/res_string.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kMessageRunningAc = 13992;
constexpr int kMessageFunctionSourceIterations = 14191;
constexpr int kMessageOperatingPointFailed = 14193;
constexpr int kUserBreakPeriod = 6;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMatrixSetUpZeroed = 1;
constexpr double kOperatingPointTimeStep = 1000.0;
constexpr double kTemperatureTolerance = 0.001;
constexpr double kRetryPivrel = 1.0;
// A failed operating point is tried again in the retry phases of the options; never more often.
constexpr int kMostOperatingPointAttempts = 4;
constexpr int kNonConvergenceKindAcSolution = 37;

int ACCaseRoutine(CThread* run, void* site)
{
    // Each case counts its own solves; the analysis adds them up over its cases (CollectACResults).
    run->engine.acRun.acceptedPoints = 0;
    run->engine.acRun.totalIterations = 0;
    return ACCase(*run, *static_cast<CACSite*>(site));
}

int ACSetupSlot(CThread* run, void* site)
{
    CAcRunState& ac = run->engine.acRun;
    ac.acceptedPoints = 0;
    ac.totalIterations = 0;
    run->engine.setUp.matrixSize = NumberBranchUnknowns(*run);
    if (const int status = PrepareFamilyRun(*run))
        return status;
    return static_cast<CACSite*>(site)->PreparePlotRun(*run);
}

bool OperatingPointFailed(int status)
{
    return status == kStatusFailedToConverge || status == kStatusMatrixSingular;
}

// A case that cannot go on: both matrices released and the operating point forgotten; the case
// loops stop at this run.
void AbortACRun(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
    run.engine.ac.ReleaseMatrix();
    run.engine.acRun.ForgetOperatingPoint();
    run.engine.acRun.runStopped = 1;
}

// The complex solution of the point as expressions read it (V and I of the AC-type runs).
void PublishSolution(CThread& run)
{
    const CAcLoadState& ac = run.engine.ac;
    if (!run.complexSolution)
        return;
    const int count = std::min<int>(run.solutionCount, static_cast<int>(ac.solution.size() / 2) - 1);
    for (int i = 0; i <= count; ++i)
        run.complexSolution[i] = ac.Value(i);
}

// Factors and solves the present stamps; a singular matrix is ordered again with PIVREL 1 once per
// case, from stamps loaded again (the failed factorization has overwritten the values).
int FactorAndSolve(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CAcRunState& acRun = run.engine.acRun;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kSolve);
    int status = ac.matrix->Factor();
    if (status == kStatusOk)
        return ac.matrix->Solve(ac.rhs.data(), ac.solution.data());
    if (status != kStatusMatrixSingular || acRun.pivrelRetried)
        return status;
    acRun.pivrelRetried = 1;
    const double relative = ac.matrix->RelativeThreshold();
    ac.matrix->SetPivotThresholds(kRetryPivrel, ac.matrix->AbsoluteThreshold());
    ac.matrix->StripFills();
    status = ACLoad(run);
    if (status == kStatusOk)
        status = ac.matrix->Factor();
    ac.matrix->SetPivotThresholds(relative, ac.matrix->AbsoluteThreshold());
    if (status != kStatusOk)
        return status;
    return ac.matrix->Solve(ac.rhs.data(), ac.solution.data());
}

// The first double of the solution that moved since the last solve of the point (1-based, ground
// excluded), noted as the non-convergence of its unknown; 0 when every value settled.
int UnsettledValue(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    const int doubles = static_cast<int>(ac.solution.size()) - 2;
    const int nodeDoubles = 2 * run.AnalogNodeCount();
    for (int i = 1; i <= doubles; ++i) {
        const double* now = &ac.solution[static_cast<size_t>(i) + 1];
        const double* before = &ac.previousSolution[static_cast<size_t>(i) + 1];
        const bool voltage = i <= nodeDoubles;
        if (voltage ? run.VoltageNotConverged(now, before) : run.CurrentNotConverged(now, before)) {
            if (voltage)
                NoteNonConvergenceNode(run, (i + 1) / 2, *now);
            else
                NoteNonConvergence(run, nullptr, kNonConvergenceKindAcSolution, *now);
            return i;
        }
    }
    return 0;
}

// The solve of one frequency point, repeated while a stamp whose values come from expressions asks
// for it and the solution still moves (at most ITL1 times). 0 or a status (14190: it never settled).
int SolvePoint(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    const int limit = std::max(run.options.itl1, 1);
    for (int repetition = 0; repetition < limit; ++repetition) {
        if (const int status = ACLoad(run))
            return status;
        if (const int status = FactorAndSolve(run))
            return status;
        if (run.deviceMarkSummary || run.powerRequestSummary)
            if (const int status = ACPower(run))
                return status;
        if (!ac.iterationRequest)
            return kStatusOk;
        run.newton.nonConvergenceCount = 0;
        if (repetition > 0 && UnsettledValue(run) == 0)
            return kStatusOk;
        ac.previousSolution = ac.solution;
    }
    return kStatusFailedToConverge;
}

// Gathers the finished runs: their points and iterations into the totals, *stop when one was stopped.
void CollectACResults(CACSite& site, int* status, int* stop, int64_t* iterations, int64_t* points, int* fatal)
{
    CollectCaseResults(site.Cases(), status, fatal, [&](const CThread& run) {
        const CAcRunState& ac = run.engine.acRun;
        *iterations += ac.totalIterations;
        *points += ac.acceptedPoints;
        if (stop && ac.runStopped && (run.stopRequest || UserBreak.stopFlag1))
            *stop = 1;
    });
}

bool NetlistLacksNoiseNodes(CThread& main)
{
    bool lacks = false;
    main.deviceFamilies.VisitAll(kWorkNoiseNodes, [&](CDeviceHeader& family) { lacks = lacks || family.LacksNoiseNodes(); });
    return lacks;
}

int RegenerateForNoise(CThread& main)
{
    const double celsius = main.temperature;
    int status = main.setupforgen();
    if (status == kStatusOk)
        status = main.modchk(celsius);
    if (status == kStatusOk)
        status = main.tmpupd(celsius);
    return status;
}

// Everything before the first case. 0 or a status.
int StartAC(CACSite& site, CThread& main, double* temperature)
{
    CCaseLoopSite& cases = site.Cases();
    BeginAnalysis(cases, main, site.Kind());
    ClearRunFailures(main);
    main.engine.acRun.analysisIterations = 0;
    main.engine.acRun.analysisPoints = 0;
    main.engine.acRun.operatingPointsComputed = 0;
    CACSettings& settings = site.Settings();
    int noise = 0;
    if (const int status = site.CheckNoisePlots(main, &noise))
        return status;
    // A netlist made before the analysis knew that it computes noise lacks the nodes that some
    // devices make only for their noise: it is made again, now that the analysis asks for noise.
    settings.noise = noise;
    if (noise && NetlistLacksNoiseNodes(main))
        if (const int status = RegenerateForNoise(main))
            return status;
    main.engine.setUp.matrixSize = NumberBranchUnknowns(main);
    settings.method = settings.configuredMethod;
    if (const int status = site.ReadTemperature(main, temperature))
        return status;
    if (const int status = cases.BuildStepValues(main))
        return status;
    if (const int status = site.ReadFrequencyRange(main))
        return status;
    if (const int status = cases.ProcessLimits(main))
        return status;
    char runningText[128];
    GetResStringRaw(runningText, sizeof runningText, kMessageRunningAc);
    GetPresenter().SetStatusText(runningText);
    if (const int status = site.PrepareFrequencySteps(main))
        return status;
    if (const int status = CheckCasePoints(cases, main, std::max(settings.points, 1)))
        return status;
    settings.noiseAtOperatingPoint = settings.noise;

    return PrepareCaseSlots(cases, ACSetupSlot, &site);
}

// Every case of the analysis, then its end.
int AC(CACSite& site, CThread& main)
{
    CCaseLoopSite& cases = site.Cases();
    double temperature = cases.AnalysisTemperature();
    int status = StartAC(site, main, &temperature);
    if (status != kStatusOk) {
        site.Settings().limitsChanged = 0;
        return status;
    }

    CCaseLoopState loops;
    int64_t iterations = 0;
    int64_t points = 0;
    const auto perCase = [&](CCaseLoopState& state) {
        CThread* run = cases.RunOfNextCase();
        if (!run)
            return kStatusOutOfMemory;
        run->temperature = temperature;
        run->stopRequest = 0;
        cases.RunCase(ACCaseRoutine, &site);
        int fatal = 0;
        CollectACResults(site, &state.status, &state.stopped, &iterations, &points, &fatal);
        state.fatal = fatal != 0;
        return kStatusOk;
    };
    if (const int abort = RunCaseLoops(cases, loops, perCase))
        return abort;
    status = loops.status;
    int stopped = loops.stopped;
    CollectACResults(site, &status, &stopped, &iterations, &points, nullptr);
    main.engine.acRun.analysisIterations = iterations;
    main.engine.acRun.analysisPoints = points;
    if (stopped && status == kStatusOk)
        status = kStatusStoppedByUser;
    if (UserBreak.pendingKey == kKeyEscape)
        ResetUserBreak();
    cases.FinishPlots(&status);
    // A convergence failure is the operating point's or that of the repeated solves of a point.
    bool operatingPointFailed = main.engine.acRun.operatingPointFailed != 0;
    for (int slot = 0; slot < cases.SlotCount(); ++slot)
        if (const CThread* run = cases.SlotRun(slot))
            operatingPointFailed = operatingPointFailed || run->engine.acRun.operatingPointFailed;
    status = ReportConvergenceFailure(
        main, status, operatingPointFailed ? kMessageOperatingPointFailed : kMessageFunctionSourceIterations, 0.0);
    status = ReportRunFailure(main, status);
    status = cases.EndRun(status);
    cases.EndStepping();
    site.Settings().limitsChanged = 0;
    if (status != kStatusOk)
        for (int slot = 0; slot < cases.SlotCount(); ++slot)
            if (CThread* run = cases.SlotRun(slot))
                run->engine.acRun.ForgetOperatingPoint();
    return status;
}

// The AC-type run iterates its operating point to convergence (its loads otherwise only capture the
// small-signal values); the flag goes back on every exit.
class CFullIterationScope {
public:
    explicit CFullIterationScope(CThread& run) : run_(run), saved_(run.newton.fullIteration)
    {
        run_.newton.fullIteration = 1;
    }
    ~CFullIterationScope() { run_.newton.fullIteration = saved_; }
    CFullIterationScope(const CFullIterationScope&) = delete;
    CFullIterationScope& operator=(const CFullIterationScope&) = delete;

private:
    CThread& run_;
    int32_t saved_;
};

// Retrieve: the stored points of the case in place of the operating point and the solves; each
// goes the way of a computed point. 0 or the first failing status.
int ReplayACPoints(CThread& run, CACSite& site)
{
    CAcRunState& acRun = run.engine.acRun;
    const CAnalysisModeScope modeScope(run.engine.setUp.analysisMode, kAnalysisModeAc);
    run.operatingPointFlag = 0;
    if (const int status = site.PrepareACPrintedRows(run))
        return status;
    run.previousFrequency = 0.0;
    run.frequencyBefore = 0.0;
    if (const int status = StartStatePasses(run))
        return status;
    site.BeginACRunOutput(run);
    std::vector<double> point;
    const int ratio = site.Settings().method == kAcStepLog ? 1 : 0;
    for (bool more = true; more;) {
        double value = run.frequency;
        double step = 0.0;
        if (const int status = run.Site().ReadSnapshot(run, ratio, &value, &step, &more))
            return status;
        run.frequency = value;
        run.engine.ac.frequency = value;
        run.engine.ac.omega = kTwoPi * value;
        if (const int status = site.EvaluateACPoint(run, point))
            return status;
        ++acRun.acceptedPoints;
        if (run.slotIndex == 0)
            site.UpdateACProgress(run);
        site.AcceptACPoint(run, point);
        if (const int status = CommitStatePasses(run))
            return status;
        run.frequencyBefore = run.previousFrequency;
        run.previousFrequency = run.frequency;
        if (CheckUserBreak(kUserBreakPeriod) == kKeyEscape) {
            acRun.runStopped = 1;
            return kStatusStoppedByUser;
        }
    }
    return kStatusOk;
}

} // namespace

bool ACNeedsOperatingPoint(CThread& run, CACSite& site)
{
    if (site.ReplayingSnapshots())
        return false;
    const CAcRunState& ac = run.engine.acRun;
    const CACSettings& settings = site.Settings();
    CCaseLoopSite& cases = site.Cases();
    if (!ac.operatingPointValid || !ac.matrixReady)
        return true;
    const int monteCarlo = cases.MonteCarloCount();
    const int stepping = cases.SteppingCount();
    if (monteCarlo > 1 || stepping > 1 || settings.rememberedSteppingFlag || monteCarlo != settings.rememberedMonteCarlo ||
        stepping != settings.rememberedStepping || settings.limitsChanged)
        return true;
    if (std::fabs(run.temperature - ac.operatingPointTemperature) > kTemperatureTolerance)
        return true;
    return ac.noiseAtOperatingPoint != settings.noise;
}

int ACOperatingPoint(CThread& run, CACSite& site)
{
    CAcRunState& ac = run.engine.acRun;
    CACSettings& settings = site.Settings();
    CCaseLoopSite& cases = site.Cases();
    CMatrixSetUpState& state = run.engine.setUp;
    run.newton.firstRetry = 0;
    if (const int status = SetUpFrequencyDomainDevices(run))
        return status;
    const CFullIterationScope fullIteration(run);
    int status = kStatusOk;
    for (int attempt = 0; attempt < kMostOperatingPointAttempts; ++attempt) {
        // The windings of magnetic cores: their incremental inductances at the kept point.
        if ((status = run.deviceFamilies.mutualInductor.UpdateCoreMutuals()) != kStatusOk)
            return status;
        const bool need = ACNeedsOperatingPoint(run, site);
        settings.rememberedMonteCarlo = cases.MonteCarloCount();
        settings.rememberedStepping = cases.SteppingCount();
        settings.rememberedSteppingFlag = 0;
        if (!need)
            return kStatusOk;

        DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
        run.engine.ac.ReleaseMatrix();
        ac.operatingPointValid = 0;
        ac.matrixReady = 0;
        run.tstart = 0.0;
        const bool option = site.OperatingPointOption();
        const int mode = site.StateVariablesMode();
        settings.stateVariablesMode = mode;
        run.newton.stateVariablesMode = mode;
        run.operatingPointFlag = option ? 1 : 0;
        if ((status = SetUp(run, mode == kStateVariablesZero ? kMatrixSetUpZeroed : 0, state.dcMatrix,
                                state.dcElements)) != kStatusOk)
            return status;
        state.activeMatrix = &state.dcMatrix;
        state.activeElements = &state.dcElements;
        // The set-up leaves its own flag and mode: the operating point's are set again.
        run.operatingPointFlag = option ? 1 : 0;
        run.engine.integration.delta = kOperatingPointTimeStep;
        state.loadFlag = 1;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.tranLoop.matrixPhase = kMatrixPhaseDc;
        run.tranLoop.operatingPointOnly = 0;
        run.newton.stateVariablesMode = mode;
        status = dctran(run);
        ++ac.operatingPointsComputed;
        if (OperatingPointFailed(status) && run.Context().operatingPoint.automaticRetry) {
            const int phase = run.Context().operatingPoint.phase;
            if (phase <= 1) {
                run.newton.firstRetry = 1;
                continue;
            }
            if (phase == 2) {
                run.newton.firstRetry = 0;
                continue;
            }
        }
        break;
    }
    ac.operatingPointValid = status == kStatusOk && !site.OperatingPointTimed() ? 1 : 0;
    run.operatingPointFlag = 0;
    ac.operatingPointTemperature = run.temperature;
    ac.noiseAtOperatingPoint = settings.noise;
    if (OperatingPointFailed(status))
        run.engine.nonConvergence.reportFlag = 1;
    return status;
}

int ACCase(CThread& run, CACSite& site)
{
    CAcRunState& acRun = run.engine.acRun;
    CAcLoadState& ac = run.engine.ac;
    CMatrixSetUpState& state = run.engine.setUp;
    CACSettings& settings = site.Settings();
    CFPGuard guard(RunGuardContext());
    guard.Enter();
    int status = kStatusOk;
    try {
        if (run.errorStatus != kStatusOk) {
            guard.Leave();
            return run.errorStatus;
        }
        acRun.runStopped = 0;
        acRun.operatingPointFailed = 0;
        acRun.pivrelRetried = 0;
        const auto fail = [&](int failure) {
            guard.Leave();
            return failure;
        };
        const auto abort = [&](int failure) {
            AbortACRun(run);
            return fail(failure);
        };

        // With noise the system is solved transposed, excited at the noise output.
        ac.transposed = settings.noise ? 1 : 0;
        if (settings.noise && (status = site.ResolveNoiseNodes(run)) != kStatusOk)
            return abort(status);

        // The operating point, when it has to be computed again (F reads the low limit meanwhile).
        run.frequency = settings.low;
        if (run.Site().ReplayingSnapshots()) {
            status = ReplayACPoints(run, site);
            site.EndACRunOutput(run);
            run.Site().EndPlotCase(run, status);
            guard.Leave();
            return status;
        }
        status = ACOperatingPoint(run, site);
        acRun.operatingPointFailed = OperatingPointFailed(status) ? 1 : 0;
        if (OperatingPointFailed(status) && (site.Cases().SteppingCount() > 1 || site.Cases().MonteCarloCount() > 1)) {
            // One case of a series: it is reported as skipped and the series goes on.
            AbortACRun(run);
            acRun.runStopped = 0;
            ReportSkippedCase(run, &status, nullptr);
            run.Site().EndPlotCase(run, status);
            guard.Leave();
            return status;
        }
        if (status != kStatusOk)
            return abort(status);

        // The small-signal system: the AC matrix is made and reserved once per operating point.
        const CAnalysisModeScope modeScope(state.analysisMode, kAnalysisModeAc);
        run.operatingPointFlag = 0;
        // The stamps that do not follow the frequency are those of this operating point.
        ac.InvalidateFixedPart();
        if (!ac.matrix) {
            // The operating point is solved and its values captured: its matrix is not needed
            // again (a new operating point sets one up afresh), and the AC matrix is as large.
            // Its freed blocks lie between live ones: their pages go back before the AC matrix's
            // blocks, of another size, take new ones.
            DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
            ReleaseFreeHeapPages();
            if ((status = PrepareACMatrix(run)) != kStatusOk)
                return abort(status);
        }
        std::fill(ac.solution.begin(), ac.solution.end(), 0.0);
        acRun.matrixReady = 1;
        if (settings.noise && (status = AllocNoiseSources(run)) != kStatusOk)
            return abort(status);

        if ((status = site.PrepareACPrintedRows(run)) != kStatusOk)
            return fail(status);
        // The totals of the circuit (PGT, PDT, PST) sum the powers of every device.
        if ((run.powerRequestSummary & CExprRun::kPowerTotalsRead) || site.AllDeviceValuesWanted())
            run.SetDeviceFlags(kMarkAcValues);
        StartFrequencies(settings, acRun.points);
        run.stopRequest = 0;
        run.previousFrequency = 0.0;
        run.frequencyBefore = 0.0;
        if ((status = StartStatePasses(run)) != kStatusOk)
            return fail(status);
        site.BeginACRunOutput(run);

        CAcPointState& points = acRun.points;
        std::vector<double> point;
        const CFilterFrequencies filter = site.FilterFrequencies();
        do {
            bool signChanged = false;
            NextFrequency(settings, points, site.ZeroFrequency(), filter, &signChanged);
            if (signChanged && ac.matrix)
                ac.matrix->StripFills();
            run.frequency = points.frequency;
            ac.frequency = points.frequency;
            ac.omega = points.omega;
            if (!run.stopRequest) {
                status = SolvePoint(run);
                if (status == kStatusFailedToConverge)
                    return fail(status);
                if (status != kStatusOk)
                    return abort(status);
                ++acRun.totalIterations;
                PublishSolution(run);
                if (settings.noise) {
                    if ((status = BuildNoiseSources(run)) != kStatusOk)
                        return fail(status);
                    TotalNoise(run);
                    site.ReportNoisePoint(run);
                }
                if ((status = site.EvaluateACPoint(run, point)) != kStatusOk)
                    return fail(status);
                const CAcPlotPoint* plotted = site.AutoStepPoint(run, point);
                if (AutoFrequencyStep(settings, points, plotted, false) == 0) {
                    ++acRun.acceptedPoints;
                    if (run.slotIndex == 0)
                        site.UpdateACProgress(run);
                    site.AcceptACPoint(run, point);
                    if ((status = run.Site().SaveSnapshot(run)) != kStatusOk)
                        return fail(status);
                    AcceptFrequency(points);
                    if ((status = CommitStatePasses(run)) != kStatusOk)
                        return fail(status);
                    run.frequencyBefore = run.previousFrequency;
                    run.previousFrequency = run.frequency;
                    // The point may be watched on the schematic; a stop while it waits is an Esc.
                    if ((status = run.Site().PauseLoop(run)) != kStatusOk && status != kStatusStoppedByUser)
                        return fail(status);
                    status = kStatusOk;
                }
                if (CheckUserBreak(kUserBreakPeriod) == kKeyEscape) {
                    // A case stopped by the user ends as a case: what it computed is printed.
                    acRun.runStopped = 1;
                    run.stopRequest = 1;
                    site.EndACRunOutput(run);
                    run.Site().EndPlotCase(run, kStatusStoppedByUser);
                    return fail(kStatusStoppedByUser);
                }
            }
            ++points.pointIndex;
        } while (HasMorePoints(settings, points) && !run.stopRequest);

        site.EndACRunOutput(run);
        run.Site().EndPlotCase(run, status);
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::ACThread");
        GetExceptionText(run.errorText, std::current_exception());
    } catch (...) {
        GetExceptionText(run.errorText, std::current_exception());
    }
    guard.Leave();
    return kStatusTextStoredAside;
}

int RunACAnalysis(CACSite& site)
{
    return RunAnalysisOnMainRun<CACSite, AC>(site, "CG2DDoc::AC");
}
