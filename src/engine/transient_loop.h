// The initial point of a transient run and its time loop.
//
//   dctran(), operating-point phase (matrix phase 1):  start time -> iteration mode (junction
//       initialisation unless the run continues from kept values) -> OPMethod, or with the
//       operating-point flag clear (UIC) one load of the initial conditions -> the devices store
//       their operating-point quantities -> "Operating Point Only": the point is output twice
//   dctran(), transient phase (matrix phase 2):  one load at the initial point -> transient_analysis
//       (a shooting run: PSSdctran, which runs the time loop over one period)
//
//   transient_analysis(), a short orchestrator of named steps (transient_loop.cpp):
//       StartTimeLoop      cold start (maximum step, order 1) or warm start (kept values, order 2);
//                          the sources enter their breakpoints; retrace runs take their saved step
//       per output point {
//         AcceptPoint      end test; output the last accepted point (a case the analysis marks
//                          settled ends there); an analog point becomes the history (rotate
//                          solutions and state levels, shift the step history)
//         PlanStep         end? -> PassBreakpoint (remove it, order 1, cut the next step to a
//                          tenth of the gap) -> families' events -> land on the next breakpoint
//                          -> families' step limits
//         SolvePoint       attempts until one is accepted {
//           AttemptStep    new time and point kind -> sources -> coefficients -> Newton
//           JudgePoint     digital points pass; an analog point is accepted when its truncation
//                          estimate is ≥ 0.9 × step (or it is one of the first two points), then
//                          RaiseOrder; else
//           RejectPoint    step cut, solution restored, retried while the step stays above DELMIN
//         }
//         KeepPace         every 2000 accepted analog points: a run that moved too little to
//                          finish in 1e8 more points has stopped advancing and ends as a step too
//                          small
//       }
//       FinishTimeLoop     closing messages; a pseudo-transient run reports whether it settled
//   Each step reports whether the loop goes on, ends through FinishTimeLoop, or returns at once;
//   a CAnalysisModeScope restores the analysis mode on every exit.
//
// Point kinds: 0 an analog step, 1 a digital event point, 4 a forced point (intermediate solves:
// not counted, output only at the end), 2 a digital event that had to become an analog step.
#pragma once
#include <cstdint>

class CThread;

// Matrix phases of a transient case.
enum : int32_t {
    kMatrixPhaseDc = 1,            // operating-point phase on the DC matrix
    kMatrixPhaseTransient = 2,     // the time loop on the transient matrix
    kMatrixPhaseAcNoOp = 3,        // AC-type analyses that skip the operating point
};

// Kinds of the point being solved (the kind byte of the breakpoint that ends the step).
enum : int32_t {
    kPointAnalog = 0,
    kPointDigital = 1,
    kPointDigitalAsAnalog = 2,
    kPointForced = 4,
};

// The run's initial-point and time-loop state (CThread::tranLoop).
struct CTransientLoopState {
    int32_t matrixPhase = 0;
    int32_t operatingPointOnly = 0;    // the case ends after the operating point
    int32_t noOperatingPoint = 0;      // the initial point was not solved: the first point gets ITL1
    int32_t startsFromFile = 0;        // no operating point: the state read from the file is the first
                                       // point (Read mode, .LOADOP), and the time loop goes on from it
    int32_t periodicSteadyState = 0;   // a shooting run owns the loop (engine/periodic_steady_state.h)
    int32_t pointKind = kPointAnalog;
    double proposedStep = 0.0;         // the next step: the truncation estimate when one is made
    double plannedStep = 0.0;          // the analog step planned at the start of this point
    uint32_t pointUnits = 0;           // integer time of the present point
    int32_t acceptedCount = 0;
    int32_t rejectedCount = 0;
    int32_t iterationCount = 0;        // Newton iterations of the accepted analog points
    int32_t consecutiveRejections = -1;
    // The run's pace: the time where the present window of accepted analog points began and how
    // many points it holds so far (a run whose window closes far too slowly has stopped advancing).
    double paceWindowStart = 0.0;
    int32_t paceWindowPoints = 0;
    // Set when the run ended with a convergence failure or a step that became too small; the
    // non-convergence records of the run are kept only then.
    int32_t failed = 0;
    int32_t aborted = 0;               // the run was ended (the document stops its case loops)
    // Set by the analysis at an output point when the case has reached its steady state (a
    // harmonic distortion run's test): the case ends at that point.
    int32_t settled = 0;
    int32_t mathError = 0;             // the iteration failed with a floating-point exception
    // Retrace runs: the first saved step starts the next run; the rule holds the step for its
    // first points.
    double retraceSteps[2] = {0.0, 0.0};
    int32_t retraceRule = 0;
    // Set by the analog-to-digital interface during a load: an input approaches a logic threshold
    // within the step (the point is rejected at most twice for it), and an input changed its
    // logic state (the factor-two growth cap of the estimate is lifted).
    int32_t thresholdCrossing = 0;
    int32_t inputChanged = 0;
    int64_t acceptTicks = 0;           // time spent accepting points, in section-clock counts
};

// The operating-point phase (tranLoop.matrixPhase other than 2) or the transient phase of a
// case. 0 or a status; the transient phase returns the time loop's status.
int dctran(CThread& run);

// Advances the run from its initial point to the end time. 0 or a status; 13542 asks the
// driver to restart at T=0 (automatic retry); a step that became too small without the retry
// shows 13542 and gives 15055 with tranLoop.failed set.
int transient_analysis(CThread& run);

// The kept solutions rotate (savedSolutions[1] <- [0]) and take the present solution.
void SaveAcceptedPoint(CThread& run);

// The kept solution takes the present solution without rotation (after digital events).
void OverwriteAcceptedPoint(CThread& run);

// The breakpoints of a run before its operating-point phase: those the previous run left
// (CarryOverBreakpoints), the print start, the start and the end, the sources' own, the
// schedules'. 0 or the first failing status.
int SetUpBreakpoints(CThread& run);
