// The periodic steady state of a transient case: the shooting method.
//
//   RunPSS (in place of the transient phase of the case):
//       more than 1000 unknowns: warning 2680 -> digital nodes: 15084, stop -> PSSAllocate
//       -> stabilization periods k ≥ 1: one plain transient over k periods from the operating
//          point, the time grid back to one period, PSSNextIteration
//       -> iterations (at most the maximum): PSSdctran from the present solution, the status line
//          "PSS Iteration=%d Error=%g Best Error=%g", PSSNextIteration; a failed period or a
//          converged error test ends them
//       -> finished: the best end state into the solution -> when an iteration completed, the final
//          transient run from it, whose points are the case's result -> PSSFree
//       The run's accepted, rejected and iteration counts are those of every period run.
//   PSSdctran (one iteration): J := 0, S := S1 := S2 := I, x0 := the solution -> one period with
//       PSSPropagateSensitivity at every accepted point -> residual x(T) − x0 -> error test ->
//       J := (S − I)⁻¹ (0 when singular) -> x0 := x0 − J·residual -> best end state -> solution := x0;
//       a period that did not reach its end returns its status at once: it has no end state to test
//       or keep
//   Error test: for every capacitor the voltage across it, for every inductor its branch current,
//       at the start (e_start) and at the end (e_end) of the period; r = |e_end − e_start| /
//       max(e_end, e_start) where that is above 0; the error is the largest r; r above the maximum
//       error clears the converged flag.
//   PSSPropagateSensitivity: see solver/pss_matrices.h; the newest sensitivity is S1 after the
//       rotation, the newest charge list charges[1].
//
// A shooting run integrates by Euler or Gear only (PrepareTransientRun turns any other method into
// Gear): the trapezoidal rule carries a current history the sensitivity does not follow.
#pragma once

class CThread;

// The warning threshold of the dense matrices: n × n each, n solves per accepted point.
constexpr int kPSSRecommendedUnknowns = 1000;

// The shooting driver in place of the transient phase of a case. 0 or a status.
int RunPSS(CThread& run);

// One shooting iteration: a period from x0 with its sensitivities, the error test and the
// Newton step on x0; once finished, the plain time loop. 0 or the time loop's status.
int PSSdctran(CThread& run);

// After every accepted point of a shooting iteration: the sensitivity of the point to x0.
void PSSPropagateSensitivity(CThread& run);

// Every value of the present charge list back to 0 (its entries stay).
void ClearPSSCharges(CThread& run);

// The matrices and lists of a shooting run; 0, or 15055 after the 15002 message.
int PSSAllocate(CThread& run);
void PSSFree(CThread& run);

// Before the next period: the plot branch of the case starts again.
void PSSNextIteration(CThread& run);
