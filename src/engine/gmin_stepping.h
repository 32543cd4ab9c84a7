// Gmin stepping and the pseudo-transient operating-point method.
//
//   DiagonalGminStepping:   a conductance g from every node to ground (added to the diagonal by
//       Solve), stepped down geometrically from GMIN·1e20 to GMIN in n = 20 steps; a failed step
//       goes back to the last converged level with the step of twice as many steps (a factor
//       down to 1.0001), and converged steps widen it again; at most as many solves as schedules
//       of 20, 40 ... 1280 steps would make together.
//   DiagonalGminStepping2:  adaptive: from 10 S, dividing by d; d ×4 after a converged solve, ×0.5
//       (and the last good solution back) after a failed one; at most 19 solves.
//   JunctionGminStepping(2): the same two schedules on the GMIN option (1e10 in 5 steps, at most
//       the 6 + 11 solves of 5 and 10 steps), which the device models place across their junctions.
//   PseudoTransient:        a stretched transient run (Gear, RELTOL 0.001, Tmax 1e5 times longer)
//       until the solution stops moving (PseudoTransientSettled after every accepted point).
// Each reports one "Phase %d: ..." line and ends with a verification solve (engine/newton.h).
#pragma once
#include <cstdint>
#include <vector>

class CThread;

// What the stepping methods keep in the run (CThread::gminStepping).
struct CGminSteppingState {
    // The conductance (or GMIN) of the last failed solve of each method, for its failure line.
    double failingDiagonal = 0.0;
    double failingJunction = 0.0;
    // Pseudo-transient run.
    int32_t settleTests = 0;       // settle tests of this run
    int32_t settledCount = 0;      // consecutive settled tests (0 or 1)
    int32_t settleResult = 1;      // 0 settled, 1 go on, 2 gave up, 3 step too small
    int32_t matrixPhase = 0;       // the matrix phase the run works in (2 during the pseudo-transient run)
    std::vector<double> settlePrevious;   // the solution of the previous accepted point
};

// Settle results of a pseudo-transient run.
enum : int32_t {
    kSettled = 0,
    kSettleGoOn = 1,
    kSettleGaveUp = 2,
    kSettleStepTooSmall = 3,
};

// Method 4 runs the transient time loop (transient_analysis) with
// engine.setUp.pseudoTransient set: the loop calls PseudoTransientSettled after every
// accepted point, stores the result in gminStepping.settleResult (kSettleStepTooSmall when the step
// fell below the minimum) and ends on any result but kSettleGoOn. The device families take part
// through PrepareTimeGrid, PrepareTransient and ResetHistories.

int DiagonalGminStepping(CThread& run, int status);
int DiagonalGminStepping2(CThread& run, int status);
int JunctionGminStepping(CThread& run, int status);
int JunctionGminStepping2(CThread& run, int status);
int PseudoTransient(CThread& run, int status);

// The settle test after an accepted point of a pseudo-transient run: kSettled, kSettleGoOn or
// kSettleGaveUp.
int PseudoTransientSettled(CThread& run);
