// Operating-point methods 2, 3 and 4 (see engine/gmin_stepping.h).
#include "engine/gmin_stepping.h"
#include "engine/frequency_domain.h"

#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPhaseLines = 3;
constexpr int kProgressLine = 2;
constexpr int kDiagonalFirstSteps = 20;
constexpr int kDiagonalMostSteps = 1280;
constexpr double kDiagonalSpan = 1e20;
constexpr int kJunctionFirstSteps = 5;
constexpr int kJunctionMostSteps = 10;
constexpr double kJunctionSpan = 1e10;
constexpr double kSmallestStep = 1.0001;   // the finest step of a continued schedule
constexpr double kAdaptiveStart = 10.0;
constexpr int kAdaptiveStepLimit = 20;
constexpr int kSettleLimitFactor = 50;


int FillinCount(const CThread& run)
{
    const CSparseMatrix* matrix = run.engine.setUp.dcMatrix.get();
    return matrix ? matrix->FillinCount() : 0;
}

// The floor of every schedule: GMIN as the operating point found it. A run that never saved it
// steps down to its present GMIN.
double SavedGmin(const CThread& run)
{
    return run.newton.savedGmin > 0.0 ? run.newton.savedGmin : run.options.gmin;
}

// Statuses after which no further attempt of a schedule makes sense.
bool EndsAttempt(int status)
{
    return status == kStatusOutOfMemory || status == kStatusStoppedByUser;
}

// The DC matrix made active again; a rebuilt matrix leaves the set-up pass, so loads follow.
int PrepareDc(CThread& run, int rebuild)
{
    CMatrixSetUpState& state = run.engine.setUp;
    const int status = run.PrepareDCMatrix(state.dcElements, state.dcMatrix, rebuild);
    state.loadFlag = 1;
    return status;
}

void SaveSolution(CThread& run)
{
    std::vector<double>& saved = run.engine.setUp.savedSolutions[0];
    if (!run.realSolution)
        return;
    const size_t size = std::min(saved.size(), static_cast<size_t>(run.engine.setUp.matrixSize) + 1);
    for (size_t i = 1; i < size; ++i)
        saved[i] = run.realSolution[i];
}

// Marks the iteration as not converged before a solve of a schedule.
void MarkNotConverged(CThread& run)
{
    run.newton.nonConvergenceCount = 1;
}

// Whether a Gmin method runs at all: not after an earlier success (unless every method is tried),
// not with random values; a digital-only circuit succeeds at once. When it does not run, status
// holds the method's result; when it runs, the DC matrix is prepared and the operating point begun.
bool StartGminMethod(CThread& run, int method, int& status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return false;
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[method] = 1;
        status = kStatusOk;
        return false;
    }
    if (run.newton.randomValues)
        return false;
    if (const int prepared = PrepareDc(run, 0)) {
        status = prepared;
        return false;
    }
    if (const int begun = run.BeginOperatingPoint()) {
        status = begun;
        return false;
    }
    return true;
}

// Verifies a solution that a schedule reached; the verification's iterations count unless it is
// bypassed.
int VerifyReached(CThread& run, int status, int& iterations)
{
    const bool verifies = !run.options.bypassOpCheck;
    status = run.VerifyOperatingPoint(status);
    if (verifies)
        iterations += run.engine.setUp.lastIterationCount;
    return status;
}

// Writes the phase line of a Gmin method and counts its iterations: success, a reached solution that
// failed its verification, or a failure on the way that names the Gmin it failed at.
int ReportGminMethod(CThread& run, int status, int iterations, int method, const char* label, bool verifyFailed,
                     double failingGmin)
{
    const int phase = run.Context().operatingPoint.phase;
    if (status == kStatusOk) {
        run.newton.methodSucceeded[method] = 1;
        run.StatusMessage(kPhaseLines, "Phase %d: %s Succeeded. Iterations = %4d Fillins = %3d\n", phase, label,
                          iterations, FillinCount(run));
    } else if (verifyFailed) {
        run.StatusMessage(kPhaseLines, "Phase %d: %s Failed.    Iterations = %4d Fillins = %3d (Failed Verify)\n", phase,
                          label, iterations, FillinCount(run));
    } else {
        run.StatusMessage(kPhaseLines, "Phase %d: %s Failed.    Iterations = %4d Fillins = %3d Gmin = %g\n", phase,
                          label, iterations, FillinCount(run), failingGmin);
    }
    run.newton.methodIterations[method] += iterations;
    run.newton.totalIterations += iterations;
    return status;
}

// The outcome of an adaptive schedule.
struct AdaptiveResult {
    int status = kStatusOk;
    int iterations = 0;
    double failing = 0.0;
};

// The adaptive schedule: from 10 down to the floor. apply(g) puts g in place before each solve and
// diagonal tells the solve whether g is its diagonal conductance.
template <typename Apply>
AdaptiveResult AdaptiveSchedule(CThread& run, double floor, bool diagonal, Apply apply)
{
    AdaptiveResult result;
    double g = kAdaptiveStart;
    double lastGood = kAdaptiveStart;
    double divisor = 2.0;
    for (int step = 1;; ++step) {
        apply(g);
        MarkNotConverged(run);
        const int status = run.iter8(run.options.itl1, diagonal ? g : 0.0);
        result.iterations += run.engine.setUp.lastIterationCount;
        double base = g;
        if (status == kStatusOk) {
            if (floor >= g)
                return result;
            divisor *= 4.0;
            lastGood = g;
            SaveSolution(run);
        } else {
            if (EndsAttempt(status)) {
                result.status = status;
                return result;
            }
            divisor *= 0.5;
            result.failing = g;
            run.RestoreSavedSolution();
            OrderDcMatrixAnew(run);
            base = lastGood;
        }
        double next = base / divisor;
        if (next <= floor)
            next = floor;
        if (next > kAdaptiveStart || step + 1 >= kAdaptiveStepLimit) {
            result.status = kStatusFailedToConverge;
            return result;
        }
        g = next;
    }
}

// The outcome of a continued schedule; begun holds a failure to begin the operating point.
struct ContinuedResult {
    int status = kStatusOk;
    int begun = kStatusOk;
    int iterations = 0;
    double failing = 0.0;
};

// The geometric schedule of the first forms: from start × span down to the floor in steps of
// span^(1/steps). A failed solve does not start the schedule over: the solution of the last
// converged level comes back and the step shrinks to its square root (the step of a schedule with
// twice as many steps); two converged solves in a row widen it again, up to its first size. It
// fails when its first solve fails (a new start would solve that same level again), when the step
// would come to 1.0001 or less, or after as many solves as the schedules of steps, 2·steps, ...
// mostSteps steps would make together. apply(g) puts g in place before each solve and diagonal
// tells the solve whether g is its diagonal conductance.
template <typename Apply>
ContinuedResult ContinuedSchedule(CThread& run, double start, double floor, double span, int steps, int mostSteps,
                                  bool diagonal, Apply apply)
{
    ContinuedResult result;
    const double widest = std::pow(span, 1.0 / steps);
    int solvesLeft = 0;
    for (int n = steps; n <= mostSteps; n *= 2)
        solvesLeft += n + 1;
    if (const int begun = run.BeginOperatingPoint()) {
        result.begun = begun;
        return result;
    }
    double g = start;
    for (int i = 0; i < steps; ++i)
        g *= widest;
    g = std::max(g, floor);
    double factor = widest;
    double lastGood = 0.0;   // no level has converged yet
    bool previousConverged = false;
    for (;;) {
        apply(g);
        MarkNotConverged(run);
        const int status = run.iter8(run.options.itl1, diagonal ? g : 0.0);
        result.iterations += run.engine.setUp.lastIterationCount;
        --solvesLeft;
        if (status == kStatusOk) {
            if (g <= floor)
                return result;
            SaveSolution(run);
            lastGood = g;
            if (previousConverged)
                factor = std::min(factor * factor, widest);
            previousConverged = true;
            g = std::max(g / factor, floor);
            if (solvesLeft > 0)
                continue;
            result.status = kStatusFailedToConverge;
            result.failing = g;
            return result;
        }
        if (status != kStatusAlreadyReported)
            result.failing = g;
        result.status = status;
        factor = std::sqrt(factor);
        if (EndsAttempt(status) || lastGood == 0.0 || factor <= kSmallestStep || solvesLeft <= 0)
            return result;
        result.status = kStatusOk;
        run.RestoreSavedSolution();
        OrderDcMatrixAnew(run);
        previousConverged = false;
        g = std::max(lastGood / factor, floor);
    }
}

} // namespace

// ---- method 2 ----

int CThread::DiagonalGminStepping(int status)
{
    if (status == kStatusOk && !newton.tryEveryMethod)
        return status;
    if (newton.digitalOnly) {
        newton.methodSucceeded[kOpMethodDiagonalGmin] = 1;
        return kStatusOk;
    }
    if (newton.randomValues)
        return status;
    if (const int prepared = PrepareDc(*this, 1))
        return prepared;
    if (const int begun = BeginOperatingPoint())
        return begun;
    iterationMode = kIterateJunctionInit;
    newton.diagonalStepping = 1;
    const ContinuedResult result =
        ContinuedSchedule(*this, options.gmin, SavedGmin(*this), kDiagonalSpan, kDiagonalFirstSteps,
                          kDiagonalMostSteps, true, [](double) {});
    newton.diagonalStepping = 0;
    if (result.begun != kStatusOk)
        return result.begun;
    gminStepping.failingDiagonal = result.failing;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        if (const int prepared = PrepareDc(*this, 0))
            return prepared;
        status = VerifyReached(*this, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(*this, status, iterations, kOpMethodDiagonalGmin, "Diagonal Gmin stepping. ", verifyFailed,
                            gminStepping.failingDiagonal);
}

int CThread::DiagonalGminStepping2(int status)
{
    if (!StartGminMethod(*this, kOpMethodDiagonalGmin, status))
        return status;
    iterationMode = kIterateJunctionInit;
    newton.diagonalStepping = 1;
    const AdaptiveResult result = AdaptiveSchedule(*this, SavedGmin(*this), true, [](double) {});
    newton.diagonalStepping = 0;
    gminStepping.failingDiagonal = result.failing;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        if (const int prepared = PrepareDc(*this, 1))
            return prepared;
        status = VerifyReached(*this, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(*this, status, iterations, kOpMethodDiagonalGmin, "Diagonal Gmin stepping2.", verifyFailed,
                            gminStepping.failingDiagonal);
}

// ---- method 3 ----

int CThread::JunctionGminStepping(int status)
{
    if (!StartGminMethod(*this, kOpMethodJunctionGmin, status))
        return status;
    const double floor = SavedGmin(*this);
    iterationMode = kIterateJunctionInit;
    const ContinuedResult result =
        ContinuedSchedule(*this, floor, floor, kJunctionSpan, kJunctionFirstSteps, kJunctionMostSteps, false,
                          [this](double gmin) { options.gmin = gmin; });
    options.gmin = floor;
    if (result.begun != kStatusOk)
        return result.begun;
    gminStepping.failingJunction = result.failing;
    status = result.status;
    int iterations = result.iterations;

    // A schedule that reached GMIN is verified, and once more before the report.
    const bool stepped = status == kStatusOk;
    if (stepped)
        status = VerifyReached(*this, status, iterations);
    if (status == kStatusOk)
        status = VerifyReached(*this, status, iterations);
    return ReportGminMethod(*this, status, iterations, kOpMethodJunctionGmin, "Junction Gmin stepping. ", stepped,
                            gminStepping.failingJunction);
}

int CThread::JunctionGminStepping2(int status)
{
    if (!StartGminMethod(*this, kOpMethodJunctionGmin, status))
        return status;
    const double floor = SavedGmin(*this);
    iterationMode = kIterateJunctionInit;
    newton.diagonalStepping = 0;
    const AdaptiveResult result =
        AdaptiveSchedule(*this, floor, false, [this](double gmin) { options.gmin = gmin; });
    gminStepping.failingJunction = result.failing;
    options.gmin = floor;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        status = VerifyReached(*this, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(*this, status, iterations, kOpMethodJunctionGmin, "Junction Gmin stepping2.", verifyFailed,
                            gminStepping.failingJunction);
}

// ---- method 4 ----

int CThread::PseudoTransient(int status)
{
    if (status == kStatusOk && !newton.tryEveryMethod)
        return status;
    if (newton.digitalOnly) {
        newton.methodSucceeded[kOpMethodPseudoTransient] = 1;
        return kStatusOk;
    }
    if (newton.randomValues || deviceFamilies[kFamilyLossyLine].count > 0)
        return status;
    if (const int begun = BeginOperatingPoint())
        return begun;

    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    const double savedTstart = tstart;
    const double savedTmax = tmax;
    if (integration.maxStep == 0.0)
        integration.maxStep = tmax * 0.01;
    const double savedMaxStep = integration.maxStep;
    const int32_t savedMethod = integration.method;
    const double savedReltol = options.reltol;
    const int32_t savedItl4 = options.itl4;
    const int32_t savedOperatingPoint = operatingPointFlag;
    const int32_t savedPhase = gminStepping.matrixPhase;

    options.reltol = 0.001;
    options.itl4 = 50;
    integration.method = kIntegrationGear;
    gminStepping.matrixPhase = 2;
    state.pseudoTransient = 1;
    operatingPointFlag = 0;
    tstart = 0.0;
    tmax = std::clamp(1e5 * tmax, 0.1, 10000.0);
    integration.maxStep = tmax * 0.01;
    SetTimeUnit();
    status = SetUpFrequencyDomainDevices(*this);
    if (status == kStatusOk)
        status = PrepareFamilyTimeGrid(*this);
    if (status == kStatusOk)
        status = PrepareFamilyTransient(*this);

    if (status == kStatusOk) {
        // The DC matrix is built afresh after the method: it goes first, so that a large circuit
        // does not hold two matrices with their fill-ins.
        DestroyMatrixAndList(state.dcMatrix, state.dcElements);
        DestroyMatrixAndList(state.transientMatrix, state.transientElements);
        StatusMessage(kProgressLine, "Preparing the matrix for pseudo transient analysis.\n");
        status = SetUp(0, state.transientMatrix, state.transientElements);
        state.loadFlag = 1;
    }
    gminStepping.settleTests = 0;
    gminStepping.settledCount = 0;
    gminStepping.settleResult = kSettleGoOn;
    std::vector<double>().swap(gminStepping.settlePrevious);
    newton.totalIterations = 0;
    if (status == kStatusOk) {
        StatusMessage(kProgressLine, "Starting Pseudo-Transient Analysis.\n");
        status = transient_analysis();
    }

    // Everything back as it was; the DC matrix is built afresh.
    tstart = savedTstart;
    tmax = savedTmax;
    integration.maxStep = savedMaxStep;
    integration.method = savedMethod;
    options.reltol = savedReltol;
    options.itl4 = savedItl4;
    operatingPointFlag = savedOperatingPoint;
    gminStepping.matrixPhase = savedPhase;
    state.pseudoTransient = 0;
    SetTimeUnit();
    if (const int restored = SetUpFrequencyDomainDevices(*this); restored != kStatusOk && status == kStatusOk)
        status = restored;
    PrepareFamilyTimeGrid(*this);
    time = tstart;
    DestroyMatrixAndList(state.transientMatrix, state.transientElements);
    DestroyMatrixAndList(state.dcMatrix, state.dcElements);
    if (const int prepared = PrepareDc(*this, 1); prepared != kStatusOk && status == kStatusOk)
        status = prepared;
    ResetFamilyHistories(*this);

    if (gminStepping.settleResult == kSettleGaveUp || gminStepping.settleResult == kSettleStepTooSmall)
        status = kStatusFailedToConverge;
    const int iterations = gminStepping.settleTests + state.lastIterationCount;
    newton.methodIterations[kOpMethodPseudoTransient] = iterations;
    const int phase = Context().operatingPoint.phase;
    if (status == kStatusOk || status == kStatusAlreadyReported) {
        if (status == kStatusOk)
            newton.methodSucceeded[kOpMethodPseudoTransient] = 1;
        StatusMessage(kPhaseLines, "Phase %d: Pseudo transient.        Succeeded. Iterations = %4d\n", phase,
                      iterations);
    } else {
        StatusMessage(kPhaseLines, "Phase %d: Pseudo transient.        Failed.    Iterations = %4d\n", phase,
                      iterations);
    }
    return status;
}

int CThread::PseudoTransientSettled()
{
    CGminSteppingState& settle = gminStepping;
    const CMatrixSetUpState& state = engine.setUp;
    ++settle.settleTests;
    if (settle.settleTests > kSettleLimitFactor * options.itl1) {
        settle.settleResult = kSettleGaveUp;
        return kSettleGaveUp;
    }
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    if (settle.settlePrevious.size() != size)
        settle.settlePrevious.assign(size, 0.0);
    bool settled = settle.settleTests > 2 && realSolution;
    if (settled) {
        const double r = state.tolerances.quasiRelative;
        const double a = state.tolerances.quasiAbsolute;
        for (size_t i = 1; i < size; ++i) {
            const double now = realSolution[i];
            const double before = settle.settlePrevious[i];
            if (std::fabs(now - before) > r * std::max(std::fabs(now), std::fabs(before)) + a) {
                settled = false;
                break;
            }
        }
    }
    if (!settled) {
        settle.settledCount = 0;
        if (realSolution)
            std::copy(realSolution, realSolution + size, settle.settlePrevious.begin());
        settle.settleResult = kSettleGoOn;
        return kSettleGoOn;
    }
    if (settle.settledCount == 0) {
        settle.settledCount = 1;
        settle.settleResult = kSettleGoOn;
        return kSettleGoOn;
    }
    settle.settleResult = kSettled;
    return kSettled;
}

