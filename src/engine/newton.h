// The Newton-Raphson iteration of a run and the operating-point methods built on it.
//
//   iter8(limit, g):  repeat { clear the records -> poll Esc -> Devices() -> step the iteration
//       mode (junction init -> fixed -> floating) -> stop when nothing failed, or at the limit
//       -> Solve(x, g) -> compare the node voltages with the last iterate }
//   Convergence is decided before the solve of an iteration: the count read after a load holds
//   the node failures found after the previous solve plus the device failures of this load, so
//   the solution returned is the one the last load was computed from.
//
//   SourceStepping(limit):  scale every independent source by a factor; find a level that
//       converges by halving from 1/16, then double towards 1, backing off with a smaller
//       multiplier (its square root) whenever a raise fails; it fails once the multiplier is too
//       small to reach full sources in ITL1 raises.
//
//   OPMethod(stop):  runs the circuit's list of operating-point methods in order until one
//       succeeds (Newton-Raphson, source stepping, the Gmin steppings, pseudo-transient); each
//       reports one "Phase %d: ..." line. A retry phase skips a method that would start exactly
//       as it did when it failed (COpMethodStart).
#pragma once
#include "expr/expr_run.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

class CDeviceHeader;
class CElementList;
class CSparseMatrix;
class CThread;

// The convergence tolerance of a value: reltol × max(|new|, |old|) + absolute.
// (std::abs of <cstdlib> and the comparison std::max makes, so that the run's includers need
// neither <cmath> nor <algorithm>.)
inline double ConvergenceTolerance(double newValue, double oldValue, double reltol, double absolute)
{
    const double newSize = std::abs(newValue);
    const double oldSize = std::abs(oldValue);
    return reltol * (newSize < oldSize ? oldSize : newSize) + absolute;
}

// What an operating-point method's result depends on as it starts, when the start does not carry
// over the present solution: the options, the GMIN it steps down to, the maximum step, the
// iteration mode it finds, and the structure of the DC matrix it goes on from (its digest, 0 when
// absent). From an equal start a method repeats its course exactly, so a failure is not retried
// from it.
struct COpMethodStart {
    CRunOptions options;
    double savedGmin = 0.0;
    double maxStep = 0.0;
    int32_t iterationMode = 0;
    uint64_t dcMatrix = 0;
    bool operator==(const COpMethodStart&) const = default;
};

// Newton and operating-point fields of a run (CThread::newton).
struct CNewtonState {
    int32_t nonConvergenceCount = 0;   // failed convergence tests since the count was last cleared
    int32_t totalIterations = 0;
    int32_t solveCount = 0;
    int32_t iterationStop = 0;         // the iteration reached its limit
    int32_t factorBeforeSolve = 1;     // 0: Solve reuses the LU factors and only substitutes
    int32_t diagonalStepping = 0;      // Solve adds its conductance to every diagonal element
    int32_t interleaveState = 0;       // 0 none, 1 digital step pending, 2 re-solving after one
    int32_t digitalEventFlags[4] = {0, 0, 0, 0};
    int32_t iterationText = 0;         // suppresses the per-iteration status text (source stepping)
    int32_t fullIteration = 0;         // an AC-type run iterates to convergence
    int32_t digitalOnly = 0;           // the circuit has no analog part
    int32_t digitalOperatingPoint = 0; // the digital part settles at each operating-point iteration
    int32_t hasInitialConditions = 0;  // node initial conditions (.IC) present
    int32_t hasNodesets = 0;
    int32_t hasSourcesToUpdate = 0;
    int32_t bypass = 0;                // the loads may skip devices whose voltages did not move
    double stepStartTime = 0.0;        // the time before the present step (the transient loop sets it)
    double sourceFactor = 1.0;         // every independent source multiplies its value by it

    // Operating-point methods.
    int32_t methodIterations[5] = {};
    int32_t methodSucceeded[5] = {};
    // Per method code: the start it last failed from in this operating point's phases, and the
    // phase (-1: none). Kept from one phase to the next, forgotten when no retry follows.
    COpMethodStart failedStart[5];
    int32_t failedPhase[5] = {-1, -1, -1, -1, -1};
    double savedGmin = 0.0;
    int32_t stateVariablesMode = 0;    // 0 Zero, 1 Read, 2 Leave, 3 Retrace
    int32_t tryEveryMethod = 0;
    int32_t randomValues = 0;          // the circuit draws random values: no Gmin or pseudo-transient
    int32_t firstRetry = 0;            // the next attempt starts without junction initialisation
    int32_t restartedOnce = 0;         // the transient loop restarted the run once
    int32_t sweepReinitialise = 0;     // a DC sweep point starts its source stepping afresh
    int32_t matrixSetUpDone = 0;
    double matrixTime = 0.0;
};

// State-variables modes.
enum : int32_t {
    kStateVariablesZero = 0,
    kStateVariablesRead = 1,
    kStateVariablesLeave = 2,
    kStateVariablesRetrace = 3,
};

// Operating-point method codes.
enum : int32_t {
    kOpMethodNewton = 0,
    kOpMethodSourceStepping = 1,
    kOpMethodDiagonalGmin = 2,
    kOpMethodJunctionGmin = 3,
    kOpMethodPseudoTransient = 4,
};
constexpr int kOpMethodSlots = 5;

// The circuit's Operating Point Methods record.
struct COPMethodList {
    int32_t codes[kOpMethodSlots] = {0, 1, 2, 3, 4};   // -1: unused slot
    uint32_t times[kOpMethodSlots] = {};               // timing run: milliseconds; failures hold -2
    int32_t iterations[kOpMethodSlots] = {};
};

// After a Gmin level that failed, the next solve orders the DC matrix anew. The order a Gmin
// schedule keeps was chosen at its first level, where the added conductance leaves each diagonal
// the natural pivot; nearer the circuit's own values a diagonal can be much smaller than an element
// beside it, and in a ring of high-gain stages the factors built on those diagonals grow by the
// stage gain at every stage until the solve no longer resolves the step. A new order at the values
// the level restarts from lets the pivot thresholds choose again.
void OrderDcMatrixAnew(CThread& run);

// A step of a run that this program does not have yet (reading state variables from a file,
// periodic-steady-state charges, the shooting method): it shows which in the run's messages and
// gives kStatusNotAvailableYet, so that the run stops instead of going on without it.
int StepNotAvailable(CThread& run, const char* what);
// The same for the small-signal work of a family that has none yet: "<analysis> with <family>
// devices is not available yet." as the run's error, shown; kStatusAlreadyReported.
int FamilyWorkNotAvailable(CThread& run, const char* analysis, const CDeviceHeader& header);

// Loads and solves until nothing fails a convergence test or limit loads were done. 0, 14190 at
// the limit in DC work (elsewhere 0 with the iteration-stop flag set), 15056 on Esc, or the
// status of a load, the solve or the digital side.
int iter8(CThread& run, int limit, double conductance);

// Factors the active matrix (adding conductance to its diagonal while diagonal stepping) and
// solves the right-hand side into x; x[0] becomes 0. 0 or the factorization's status.
int Solve(CThread& run, double* x, double conductance);
int VoltageConverged(CThread& run, const double* newValue, const double* oldValue);
int CurrentConverged(CThread& run, const double* newValue, const double* oldValue);
int QuasiNotConverged(CThread& run, const double* newValue, const double* oldValue);

// Compares with the stored value (absolute term 1e-20), counts a failure, then stores newValue.
int CheckAndStore(CThread& run, double newValue, double* stored);
int SourceStepping(CThread& run, int limit);
int OPMethod(CThread& run, int* stop);
int newton_raphson(CThread& run, int status);
int PowerSupplyStepping(CThread& run, int status);
int VerifyOperatingPoint(CThread& run, int status);
void RestoreSavedSolution(CThread& run);
int PrepareDCMatrix(CThread& run, CElementList& elements, std::unique_ptr<CSparseMatrix>& matrix, int rebuild);
int BeginOperatingPoint(CThread& run);
void RaiseIterationLimits(CThread& run);
