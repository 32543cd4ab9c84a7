// The small-signal passes of an AC point over the run's device families.
//
//   ACLoad:  BeginACPass -> the fixed part: once per operating point (and in the reserve pass)
//            the families that keep one, in the stamping order, ACLoad(kAcStamp) with terms
//            kAcFixedTerms, their values kept; at every other point the kept values put back
//            -> every family with devices, in the stamping order, ACLoad(kAcStamp) with terms
//            kAcFrequencyTerms -> FinishACPass (the transposed system's unit excitation)
//   ACPower: every family with devices, in the power order, ACLoad(kAcPower); nothing in the
//            transposed system
//
// The first ACLoad after the complex matrix is made runs with the reserve flag of the AC state set
// (and omega 1000): it builds the element list that every later pass walks. A family whose devices
// have no small-signal stamps yet stops the pass with a message naming it (15055), so that an AC
// point is never solved without them.
//
//   PrepareACMatrix: the complex matrix and vectors for the run's unknowns, the reserve pass,
//                    the modified-nodal preorder
//   SolveACPoint:    omega = 2π·f -> ACLoad -> factor (ordering at the first point) -> solve
#pragma once

class CThread;

int ACLoad(CThread& run);
int ACPower(CThread& run);

// Makes the run's AC matrix and complex vectors (any earlier ones are dropped) and runs the reserve
// pass at omega 1000. 0, 15002, or a family's status.
int PrepareACMatrix(CThread& run);
// Stamps the circuit at frequency (hertz) and solves it into the AC state's solution. 0, a
// family's status, or the factorization's (15051 for a singular matrix).
int SolveACPoint(CThread& run, double frequency);
