// iter8, Solve and the convergence tests (see engine/newton.h).
#include "engine/matrix_setup.h"
#include "engine/newton.h"

#include "models/source_updates.h"
#include "netlist/analysis_site.h"
#include "engine/nonconvergence.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "solver/sparse_matrix.h"
#include "support/bounded_text.h"
#include "support/keys_and_sounds.h"
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

constexpr int kDcSweepKind = 2;
constexpr int kPhaseLines = 3;   // run information and status line
constexpr double kStoredValueTolerance = 1e-20;

// Esc or a pending stop gives 15056 and leaves the stop flag set; else a pending error of the
// analysis document, else 0.
int PollUserBreak(CThread& run)
{
    if (CheckUserBreak(1) == kKeyEscape || UserBreak.stopFlag1) {
        UserBreak.stopFlag1 = 1;
        return kStatusStoppedByUser;
    }
    return run.Site().PendingError(run);
}

} // namespace


int StepNotAvailable(CThread& run, const char* what)
{
    run.errorText = std::string(what) + " is not available yet.";
    run.StatusMessage(kPhaseLines, "%s\n", run.errorText.c_str());
    return kStatusNotAvailableYet;
}

int FamilyWorkNotAvailable(CThread& run, const char* analysis, const CDeviceHeader& header)
{
    const std::string what = std::string(analysis) + " with " + (header.name ? header.name : "these") + " devices";
    StepNotAvailable(run, what.c_str());
    MessagePrintf(&run, 0, "%%E%s", run.errorText.c_str());
    return kStatusAlreadyReported;
}

// ---- convergence tests ----

int VoltageConverged(CThread& run, const double* newValue, const double* oldValue)
{
    const double difference = std::fabs(*newValue - *oldValue);
    return ConvergenceTolerance(*newValue, *oldValue, run.options.reltol, run.options.vntol) > difference ? 1 : 0;
}

int CurrentConverged(CThread& run, const double* newValue, const double* oldValue)
{
    const double difference = std::fabs(*newValue - *oldValue);
    return ConvergenceTolerance(*newValue, *oldValue, run.options.reltol, run.options.abstol) > difference ? 1 : 0;
}

int QuasiNotConverged(CThread& run, const double* newValue, const double* oldValue)
{
    const CDerivedTolerances& tolerances = run.engine.setUp.tolerances;
    return run.NotConverged(*newValue, *oldValue, tolerances.quasiRelative, tolerances.quasiAbsolute);
}

int CheckAndStore(CThread& run, double newValue, double* stored)
{
    const bool failed =
        std::fabs(newValue - *stored) > ConvergenceTolerance(newValue, *stored, run.options.reltol, kStoredValueTolerance);
    *stored = newValue;
    if (failed) {
        ++run.newton.nonConvergenceCount;
        return 1;
    }
    return 0;
}

void OrderDcMatrixAnew(CThread& run)
{
    if (CSparseMatrix* matrix = run.engine.setUp.dcMatrix.get())
        matrix->StripFills();
}

// ---- solve ----

int Solve(CThread& run, double* x, double conductance)
{
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kSolve);
    CSparseMatrix* matrix = ActiveMatrix(run);
    if (!matrix)
        return kStatusOk;
    int status = kStatusOk;
    try {
        if (run.newton.factorBeforeSolve) {
            matrix->SetReal();
            if (run.newton.diagonalStepping)
                matrix->AddToDiagonal(conductance);
            status = matrix->Factor();
            if (status == kStatusMatrixSingular)
                run.engine.singularUnknown = matrix->SingularRow();
        }
        if (status == kStatusOk) {
            status = matrix->Solve(run.engine.setUp.rhs.data(), x);
            x[0] = 0.0;
        }
    } catch (std::exception& e) {
        TraceException(e, "CThread::Solve");
        status = ReportException(&run, nullptr, std::current_exception(), nullptr);
    }
    return status;
}

// ---- the iteration ----

int iter8(CThread& run, int limit, double conductance)
{
    CMatrixSetUpState& state = run.engine.setUp;
    try {
        for (;;) {
            state.lastIterationCount = 0;
            run.iterationCount = 0;
            int status = kStatusOk;
            const bool digitalOnly = run.newton.digitalOnly && !run.newton.hasInitialConditions;
            const bool analogLoop =
                run.newton.interleaveState == 0 || run.newton.interleaveState == 2 || run.operatingPointFlag;
            if (digitalOnly) {
                if (run.newton.digitalOperatingPoint)
                    status = RunFamilyEvents(run);
                if (status == kStatusOk)
                    status = PollUserBreak(run);
            } else if (analogLoop) {
                // Set after a junction-initialisation or fixed pass: with nodesets the first floating
                // pass after them is not accepted.
                int passMarker = 0;
                run.newton.iterationStop = 0;
                run.newton.nonConvergenceCount = 0;
                // The node that failed after the last solve belongs to the count this iteration reads;
                // it is kept across the clearing of the records so that a failed run reports it.
                bool nodeFailed = false;
                int failedNode = 0;
                double failedValue = 0.0;
                bool reordered = false;   // this iterate's matrix was ordered anew after a lost pivot
                std::vector<double>& xOld = state.previousSolution;
                const int unknowns = state.matrixSize;
                for (;;) {
                    // The count holds what the last solve left (a failed or an untested node step);
                    // the load adds its devices' tests.
                    const int carried = run.newton.nonConvergenceCount;
                    run.engine.nonConvergence.Clear();
                    if (nodeFailed)
                        NoteNonConvergenceNode(run, failedNode, failedValue);
                    nodeFailed = false;
                    if ((status = PollUserBreak(run)) != kStatusOk)
                        break;
                    run.newton.bypass = run.AnalysisKindNow() == kDcSweepKind || run.operatingPointFlag
                                       ? 0
                                       : (run.iterationMode != kIteratePredictor && state.lastIterationCount >= 2 ? 1 : 0);
                    if (run.operatingPointFlag && run.newton.hasSourcesToUpdate)
                        if ((status = UpdateSourceValues(run, 1)) != kStatusOk)
                            break;
                    if (run.operatingPointFlag || run.AnalysisKindNow() == kDcSweepKind)
                        if ((status = UpdateTriggeredSourceValues(run)) != kStatusOk)
                            break;
                    if ((status = Devices(run)) != kStatusOk)
                        break;
                    if (run.operatingPointFlag) {
                        if (!run.newton.iterationText && run.AnalysisKindNow() != kDcSweepKind) {
                            char text[80];
                            str_nprintf(text, sizeof text, "Operating point, iteration %d", state.lastIterationCount);
                            GetPresenter().SetStatusText(text);
                        }
                    }
                    // The pseudo-transient run is an operating point too: its points settle the
                    // digital part at every iteration as the other methods do. A transient from its
                    // initial conditions (UIC) takes one load as its first point, and the digital
                    // part settles at it too: a gate shows what its inputs give from time 0.
                    const bool uicStart = state.analysisMode == kAnalysisModeDc &&
                                          state.dcAnalysisKind == kDcKindTransientOperatingPoint && state.uic;
                    if (run.operatingPointFlag || state.pseudoTransient || uicStart)
                        if ((status = RunFamilyEvents(run)) != kStatusOk)
                            break;
                    if (uicStart)
                        break;
                    const int deviceFailures = run.newton.nonConvergenceCount - carried;

                    ++state.lastIterationCount;
                    run.iterationCount = state.lastIterationCount;
                    const bool dc = state.analysisMode == kAnalysisModeDc;
                    const bool floatingLoad = run.iterationMode == kIterateFloating;
                    bool converged = false;
                    switch (run.iterationMode) {
                    case kIterateFloating:
                        if (dc && run.newton.hasNodesets && passMarker) {
                            run.newton.nonConvergenceCount = 1;
                            passMarker = 0;
                        }
                        if (run.newton.nonConvergenceCount == 0 &&
                            (state.analysisMode == kAnalysisModeTransient ||
                             (state.dcAnalysisKind == kDcKindSweepPoint && state.lastIterationCount >= 2) ||
                             state.lastIterationCount > 2))
                            converged = true;
                        break;
                    case kIterateJunctionInit:
                        run.iterationMode = run.newton.nonConvergenceCount ? kIterateFixed : kIterateFloating;
                        passMarker = 1;
                        break;
                    case kIterateFixed:
                        if (run.newton.nonConvergenceCount == 0)
                            run.iterationMode = kIterateFloating;
                        passMarker = 1;
                        break;
                    case kIterateSmallSignal:
                    case kIterateInitialTransient:
                    case kIteratePredictor:
                        run.iterationMode = kIterateFloating;
                        break;
                    default:
                        break;
                    }
                    // In DC work the accepted load's own Newton step is solved and must stay within
                    // the tolerances before the point stands: the solution of a load is only as good
                    // as the linearisation of the load before it (a branch current one step short
                    // is RELTOL off when the devices pass), and the next step is quadratically
                    // closer.
                    const bool confirming = converged && dc;
                    // An AC-type run's load captured the small-signal values.
                    if ((converged && !confirming) || (run.AcTypeRun() && !run.newton.fullIteration))
                        break;
                    if (!confirming && state.lastIterationCount >= limit) {
                        if (state.analysisMode == kAnalysisModeDc)
                            status = kStatusFailedToConverge;
                        run.newton.iterationStop = 1;
                        break;
                    }
                    ++run.newton.solveCount;
                    const CSparseMatrix* matrix = ActiveMatrix(run);
                    const bool keptOrder = run.newton.factorBeforeSolve && matrix && !matrix->NeedsOrdering();
                    if ((status = Solve(run, run.realSolution, conductance)) != kStatusOk) {
                        // A pivot of the order kept from earlier values that came out exactly zero
                        // says nothing of this matrix (a symmetric pair cancels exactly at some
                        // iterate): the same solution is loaded again and ordered anew, once.
                        // Only an ordering that finds no pivot makes the matrix singular.
                        if (status == kStatusMatrixSingular && keptOrder && !reordered) {
                            reordered = true;
                            status = kStatusOk;
                            run.newton.nonConvergenceCount = 1;
                            continue;
                        }
                        break;
                    }
                    reordered = false;

                    const int counted = run.newton.nonConvergenceCount;
                    run.newton.nonConvergenceCount = 0;
                    // In DC work the nodes are tested whenever this load's devices converged (the
                    // count also holds the last node test). At an operating point the step of a
                    // solve after a floating load whose devices did not converge counts as not
                    // converged, so that the devices of the accepted load stand on a measured step:
                    // the small-signal capture and the operating-point report read them (a diode's
                    // conductance came out 1e-4 off without). A sweep point has no such reader; the
                    // step that confirms it holds it.
                    if (dc && floatingLoad && deviceFailures != 0 && state.dcAnalysisKind != kDcKindSweepPoint)
                        run.newton.nonConvergenceCount = 1;
                    bool moved = false;
                    if ((dc ? deviceFailures : counted) == 0 && state.lastIterationCount != 1) {
                        const int nodes = std::min(run.AnalogNodeCount(), unknowns);
                        for (int node = 1; node <= nodes; ++node) {
                            if (run.VoltageNotConverged(&run.realSolution[node], &xOld[static_cast<size_t>(node)])) {
                                failedNode = node;
                                failedValue = xOld[static_cast<size_t>(node)];
                                nodeFailed = true;
                                moved = true;
                                NoteNonConvergenceNode(run, node, failedValue);
                                break;
                            }
                        }
                        // The step that confirms a point also holds its branch currents (the
                        // sources', the inductors') to the current tolerance.
                        for (int branch = nodes + 1; confirming && !moved && branch <= unknowns; ++branch) {
                            if (run.CurrentNotConverged(&run.realSolution[branch], &xOld[static_cast<size_t>(branch)])) {
                                moved = true;
                                NoteNonConvergence(run, nullptr, kNcCurrent, run.realSolution[branch]);
                            }
                        }
                    }
                    std::copy(run.realSolution, run.realSolution + std::min(xOld.size(), static_cast<size_t>(unknowns) + 1),
                              xOld.begin());
                    if (confirming && !moved)
                        break;
                    if (confirming && state.lastIterationCount >= limit) {
                        status = kStatusFailedToConverge;
                        run.newton.iterationStop = 1;
                        break;
                    }
                }
            }

            // Loop end: a digital step pending at this time point runs now; when it changed
            // something the analog point is solved again with the step cut to where it stands.
            if (run.newton.interleaveState == 1) {
                std::fill(std::begin(run.newton.digitalEventFlags), std::end(run.newton.digitalEventFlags), 0);
                const int digitalStatus = RunFamilyEvents(run);
                if (digitalStatus != kStatusOk)
                    return digitalStatus;
                const bool changed = std::any_of(std::begin(run.newton.digitalEventFlags),
                                                 std::end(run.newton.digitalEventFlags), [](int32_t flag) { return flag != 0; });
                if (changed) {
                    run.engine.integration.delta = run.time - run.newton.stepStartTime;
                    run.engine.integration.ComputeIntegrationCoefficients();
                    run.newton.interleaveState = 2;
                    continue;
                }
            }
            if (status != kStatusOk) {
                // The iterates of a failed iteration may have overflowed on their way; that belongs
                // to this failure, and left pending it would fail the next factorization that
                // reads it (the next level of a schedule, the next method, a shorter step).
                math_geterror(&run);
                return status;
            }
            // A result below the smallest normal number is IEEE's gradual underflow, no fault: the
            // charge of a tiny capacitance decaying step by step reaches it in an ordinary run.
            const int fault = math_geterror(&run);
            return fault == kStatusFpUnderflow ? kStatusOk : fault;
        }
    } catch (std::exception& e) {
        TraceException(e, "CThread::iter8");
        throw;
    }
}
