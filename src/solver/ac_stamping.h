// The small-signal (AC) load state of a run and the stamping operations every family's AC stamp is
// built on: one complex linear system per frequency point.
//
//   reserve pass (first ACLoad after the matrix is made, omega 1000):
//       each ACAddReal/ACAddImag finds or makes its element and appends it to the element list
//   every later pass:
//       BeginACPass (right-hand side zeroed, matrix cleared, cursor rewound)
//       -> the families' adds, in exactly the reserve pass's order: each takes the element at the
//          cursor, row and column are not looked at
//       -> FinishACPass (transposed system: the excitations kept aside, the unit output excitation)
//   after the solve, when expressions read device currents or powers:
//       the power operations: P = 0.5·V·conj(I) of an element into the device's PD, PS or PG and
//       into the run's totals
//
// A stamp that is zero is added as zero, never left out: whether an add happens may depend only on
// what is fixed for the run (model constants, topology), never on frequency or solution.
//
// The fixed part: a family that keeps one (CDeviceHeader::KeepsACFixedPart) stamps the terms of
// the form G + jω·C, G and C fixed at the operating point (conductances, capacitances, inductances,
// incidences, gains), in a pass of its own with terms kAcFixedTerms and omega 1, and only the rest at
// every point, with terms kAcFrequencyTerms; a family without one stamps everything in the frequency
// pass. The fixed pass runs once per operating point (and in the reserve pass); the values it leaves
// are kept per element, G and C, and at every point each element takes G + jω·C again after the
// matrix is cleared. Its adds go into the matrix only, never into the right-hand side. Each of the
// two passes has its own list of reserved elements and its own exact order of adds.
#pragma once
#include "solver/ac_load_state.h"

#include <initializer_list>

// ---- adds (status 0, or 15002 when the reserve pass cannot make an element or a list entry) ----

// The element of an add outside the fast path: in the reserve pass found or made and appended to
// the pass's list; in a later fixed pass found by row and column among the fixed part's elements;
// past the end of the list, or an element the fixed part does not hold, the overrun sink. Null (and
// *status 15002) when memory is short.
double* ACNextElementSlow(CAcLoadState& state, int row, int col, int* status);

// The element of the next add, its real part first and the imaginary part after it: outside the
// reserve pass the one at the cursor (row and column are not looked at).
inline double* ACNextElement(CAcLoadState& state, int row, int col, int* status)
{
    if (!state.reserve && state.cursorIndex < state.cursorCount)
        return state.cursorItems[state.cursorIndex++];
    return ACNextElementSlow(state, row, col, status);
}

inline int ACAddReal(CAcLoadState& state, int row, int col, double value)
{
    int status = 0;
    if (double* element = ACNextElement(state, row, col, &status))
        element[0] += value;
    return status;
}

inline int ACAddImag(CAcLoadState& state, int row, int col, double value)
{
    int status = 0;
    if (double* element = ACNextElement(state, row, col, &status))
        element[1] += value;
    return status;
}
// A conductance g (imaginary: a susceptance) between a and b: +g at (a, a) and (b, b), −g at (a, b)
// and (b, a), in that order.
int ACAddAdmittance(CAcLoadState& state, int a, int b, double g, bool imaginary);
// +1 at (branch, plus), −1 at (branch, minus), +1 at (plus, branch), −1 at (minus, branch).
int ACAddIncidence(CAcLoadState& state, int branch, int plus, int minus);
// G + jB from the controlling pair into the output pair: the four real adds, then the four
// imaginary ones, at (op, cp), (op, cm), (om, cp), (om, cm) with signs +, −, −, +.
int ACAddTransadmittance(CAcLoadState& state, int cp, int cm, int op, int om, double g, double b);
// The four real adds only.
int ACAddTransconductance(CAcLoadState& state, int cp, int cm, int op, int om, double g);
// A linear controlled source of kind 0 (VCCS), 1 (CCCS), 2 (VCVS) or 3 (CCVS) with gain y = re + j im;
// other kinds add nothing.
int ACStampControlledSource(CAcLoadState& state, int withSense, int outputIncidence, int kind, int branch1,
                            int branch2, int cp, int cm, int op, int om, double gainRe, double gainIm);

// value into the right-hand side entry of an unknown (nothing for ground).
void ACAddRhs(CAcLoadState& state, int unknown, CComplex value);

// The current into a device at one of its nodes: the sum of the element currents that leave the
// node through the device (from it) less those that arrive at it (to it).
CComplex ACNodeCurrent(std::initializer_list<CComplex> from, std::initializer_list<CComplex> to = {});

// The start of a pass: right-hand side zeroed, the cursor at the start of the frequency pass's list
// and, outside the reserve pass, the matrix cleared.
void BeginACPass(CAcLoadState& state);
// The start of the fixed or the frequency pass (terms): the cursor at the start of its list.
void BeginACTerms(CAcLoadState& state, int terms);
// Whether the pass of terms made exactly its list's adds (a family that adds more or fewer has put
// its values into the wrong elements).
bool ACTermsComplete(const CAcLoadState& state);
// After the fixed pass: its values kept (in the reserve pass also the distinct elements it reaches
// found first, and the list of its adds dropped); false when memory is short.
bool KeepACFixedPart(CAcLoadState& state);
// The kept fixed part at the state's omega into the cleared matrix: G + jω·C into each element.
void RestoreACFixedPart(CAcLoadState& state);
// The end of a pass: in the transposed system the right-hand side goes to the saved excitation and
// becomes −1 at the first output node and +1 at the second.
void FinishACPass(CAcLoadState& state);

// ---- the power of one element: P into share and into the run's total, I into current ----

// I = G·V(a, b); P = 0.5·V(a, b)·conj(I) into PD and PDT.
void ACResistivePower(CAcLoadState& state, CComplex& pd, CComplex& current, double g, int a, int b);
// I = jB·V(a, b) with B = ω·C; P = 0.5·V(a, b)·conj(I) into PS and PST.
void ACCapacitivePower(CAcLoadState& state, CComplex& ps, CComplex& current, double b, int a, int bNode);
// I = jB·V(a, b); P = 0.5·V(c, d)·conj(I) into PS and PST.
void ACTransCapacitivePower(CAcLoadState& state, CComplex& ps, CComplex& current, double b, int a, int bNode,
                            int c, int d);
// 0.5·V(a, b)·conj(I(branch)) into PS and PST: the stored power of an inductor's branch.
void ACBranchStoredPower(CAcLoadState& state, CComplex& ps, int branch, int a, int b);
// The two port currents are the branch unknowns: 0.5·V(p2, m2)·conj(I(b2)) + 0.5·V(p1, m1)·conj(I(b1))
// into PS and PST.
void ACTwoPortStoredPower(CAcLoadState& state, CComplex& ps, int branch1, int branch2, int plus1, int minus1,
                          int plus2, int minus2);
// I = y·V(a, b); P = −0.5·V(c, d)·conj(I) into PG and PGT.
void ACVoltageControlledPower(CAcLoadState& state, CComplex& pg, CComplex& current, CComplex y, int a, int b,
                              int c, int d);
// I = y·I(branch); P = −0.5·V(c, d)·conj(I) into PG and PGT.
void ACCurrentControlledPower(CAcLoadState& state, CComplex& pg, CComplex& current, CComplex y, int branch, int c,
                              int d);
// I = I(branch), the source's own branch; P = −0.5·V(c, d)·conj(I) into PG and PGT.
void ACBranchSourcePower(CAcLoadState& state, CComplex& pg, CComplex& current, int branch, int c, int d);
// A current source's value I from c through the source to d: P = −0.5·V(c, d)·conj(I) into PG and PGT.
void ACSourceCurrentPower(CAcLoadState& state, CComplex& pg, CComplex current, int c, int d);
// The power of a linear controlled source by kind (0 to 3; other kinds nothing).
void ACControlledSourcePower(CAcLoadState& state, int kind, int senseBranch, int outBranch, CComplex& pg,
                             CComplex& current, CComplex y, int cp, int cm, int op, int om);
