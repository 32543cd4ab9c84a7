/*
 * Builds the complex linear system of a frequency point and, after the solve, turns the solution
 * into element currents and power sums. The reserve pass records the address of each add's matrix
 * element; later frequency passes replay that list by position, so the number and order of calls
 * matter as much as their arguments. KeepACFixedPart captures the terms that merely scale with
 * omega, and RestoreACFixedPart writes them back before a point's remaining adds. The passes share
 * the cursor, lists and vectors of CAcLoadState; the power functions read its solution and add to
 * sums they never reset.
 */
#include "solver/ac_stamping.h"

#include "solver/sparse_matrix.h"
#include "support/status_codes.h"

#include <algorithm>
#include <functional>
#include <new>
#include <span>

namespace {

CComplex Minus(CComplex a, CComplex b)
{
    return {a.re - b.re, a.im - b.im};
}

CComplex Times(CComplex a, CComplex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

CComplex Conjugate(CComplex a)
{
    return {a.re, -a.im};
}

// P = factor·V·conj(I) into the device's share and the run's total.
void AddPower(CComplex& share, CComplex& total, CComplex voltage, CComplex current, double factor)
{
    // With V = 2 and I = 3j, conj(I) is −3j, so a factor of 0.5 gives P = −3j: a leading,
    // capacitive current counts as negative imaginary power.
    CComplex power = Times(voltage, Conjugate(current));
    power.re *= factor;
    power.im *= factor;
    ComplexAdd(share, power);
    ComplexAdd(total, power);
}

} // namespace

double* ACNextElementSlow(CAcLoadState& state, int row, int col, int* status)
{
    if (state.reserve) {
        CSparseMatrix* matrix = state.matrix.get();
        // The swap for the transposed system happens here, when the address is taken. The recorded
        // list therefore belongs to one orientation, and replaying it ignores a later change of
        // the flag.
        CSparseElement* element =
            matrix ? (state.transposed ? matrix->GetElement(col, row) : matrix->GetElement(row, col)) : nullptr;
        CElementList& list = state.terms == kAcFixedTerms ? state.fixedElements : state.elements;
        // The list keeps the address of the real part, and the adds reach the imaginary part as
        // element[1], so the two must stay adjacent doubles in the element.
        if (!element || !list.AddNew(&element->real)) {
            *status = kStatusOutOfMemory;
            return nullptr;
        }
        ++state.cursorIndex;
        return &element->real;
    }
    ++state.cursorIndex;
    // KeepACFixedPart has dropped the list by now, so the adds of a later fixed pass arrive here
    // and not at the cursor. The index is already advanced: with fixedAdds 12, the 12th add is
    // still looked up and the 13th goes to the sink.
    if (state.terms == kAcFixedTerms && state.matrix && state.cursorIndex <= state.fixedAdds) {
        // The fixed pass of a new operating point: the element the reserve pass found for this
        // add, which the fixed part must hold.
        CSparseMatrix* matrix = state.matrix.get();
        CSparseElement* element = state.transposed ? matrix->FindElement(col, row) : matrix->FindElement(row, col);
        // An element missing from fixedParts would hold its value for this pass alone, since
        // RestoreACFixedPart could not write it back after the next clear. The search needs the
        // same pointer order that KeepACFixedPart sorted by.
        if (element && (row == 0 || col == 0 ||
                        std::binary_search(state.fixedParts.begin(), state.fixedParts.end(), &element->real,
                                           std::less<double*>())))
            return &element->real;
    }
    // The caller still gets a writable address and status 0; the failure shows up only when
    // ACTermsComplete reads the flag.
    state.overrun = 1;
    return state.overrunSink;
}

CAcLoadState::CAcLoadState() = default;
CAcLoadState::~CAcLoadState() = default;

bool CAcLoadState::SizeVectors(int unknowns)
{
    // Three unknowns need 2·(3 + 1) = 8 doubles, the first pair being ground; a negative count is
    // treated as 0.
    const size_t doubles = 2 * (static_cast<size_t>(std::max(unknowns, 0)) + 1);
    try {
        for (std::vector<double>* v : {&solution, &rhs})
            v->assign(doubles, 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The copies are made where they are taken (a point solved again, a transposed pass): a run
    // that takes none holds no room for them.
    for (std::vector<double>* v : {&previousSolution, &savedExcitation})
        std::vector<double>().swap(*v);
    return true;
}

// The lists and fixedParts point into the matrix's elements, so they must go together with it. The
// reserve flag is left alone: without it, the adds of the next pass would find no list and end in
// the sink.
void CAcLoadState::ReleaseMatrix()
{
    elements.RemoveAll();
    fixedElements.RemoveAll();
    fixedAdds = 0;
    fixedParts.clear();
    fixedValues.clear();
    fixedReady = 0;
    matrix.reset();
    cursorIndex = cursorCount = 0;
    cursorItems = nullptr;
}

CComplex CAcLoadState::Value(int i) const
{
    const size_t at = 2 * static_cast<size_t>(i);
    // The test on i comes before any indexing because a negative i has wrapped to a huge offset.
    // Unknown 3 reads entries 6 and 7.
    if (i <= 0 || at + 1 >= solution.size())
        return {};
    return {solution[at], solution[at + 1]};
}

CComplex CAcLoadState::Voltage(int a, int b) const
{
    return Minus(Value(a), Value(b));
}

// All four adds are made even when a node is ground or g is 0, so each call moves the cursor by
// four. A nonzero status can arise only in the reserve pass and leaves the stamp partly made.
int ACAddAdmittance(CAcLoadState& state, int a, int b, double g, bool imaginary)
{
    auto add = imaginary ? ACAddImag : ACAddReal;
    if (const int status = add(state, a, a, g))
        return status;
    if (const int status = add(state, b, b, g))
        return status;
    if (const int status = add(state, a, b, -g))
        return status;
    return add(state, b, a, -g);
}

// The first two adds put V(plus) − V(minus) into the branch's equation; the last two carry the
// branch current out of plus and into minus.
int ACAddIncidence(CAcLoadState& state, int branch, int plus, int minus)
{
    if (const int status = ACAddReal(state, branch, plus, 1.0))
        return status;
    if (const int status = ACAddReal(state, branch, minus, -1.0))
        return status;
    if (const int status = ACAddReal(state, plus, branch, 1.0))
        return status;
    return ACAddReal(state, minus, branch, -1.0);
}

int ACAddTransconductance(CAcLoadState& state, int cp, int cm, int op, int om, double g)
{
    if (const int status = ACAddReal(state, op, cp, g))
        return status;
    if (const int status = ACAddReal(state, op, cm, -g))
        return status;
    if (const int status = ACAddReal(state, om, cp, -g))
        return status;
    return ACAddReal(state, om, cm, g);
}

// A real and an imaginary add at the same place take two list entries holding the same address.
// Interleaving them in one pass but not in another would misplace values.
int ACAddTransadmittance(CAcLoadState& state, int cp, int cm, int op, int om, double g, double b)
{
    if (const int status = ACAddTransconductance(state, cp, cm, op, om, g))
        return status;
    if (const int status = ACAddImag(state, op, cp, b))
        return status;
    if (const int status = ACAddImag(state, op, cm, -b))
        return status;
    if (const int status = ACAddImag(state, om, cp, -b))
        return status;
    return ACAddImag(state, om, cm, b);
}

namespace {

// +y at (row, col): the real add, then the imaginary one.
int AddGain(CAcLoadState& state, int row, int col, double re, double im)
{
    if (const int status = ACAddReal(state, row, col, re))
        return status;
    return ACAddImag(state, row, col, im);
}

} // namespace

// withSense and outputIncidence change how many adds are made, so they must be the same in the
// reserve pass and in those that replay it.
int ACStampControlledSource(CAcLoadState& state, int withSense, int outputIncidence, int kind, int branch1,
                            int branch2, int cp, int cm, int op, int om, double gainRe, double gainIm)
{
    switch (kind) {
    case 0:
        return ACAddTransadmittance(state, cp, cm, op, om, gainRe, gainIm);
    // The current gain·I(branch1) leaves op and enters om. With withSense, the incidence also
    // makes branch1 a zero-volt branch between cp and cm that measures the current.
    case 1:
        if (withSense)
            if (const int status = ACAddIncidence(state, branch1, cp, cm))
                return status;
        if (const int status = AddGain(state, op, branch1, gainRe, gainIm))
            return status;
        return AddGain(state, om, branch1, -gainRe, -gainIm);
    // The branch equation reads V(op) − V(om) − gain·(V(cp) − V(cm)) = 0: a gain of 10 and 0.2 V
    // of control give 2 V at the output.
    case 2: {
        const int branch = withSense ? branch1 : branch2;
        if (const int status = AddGain(state, branch, cp, -gainRe, -gainIm))
            return status;
        if (const int status = AddGain(state, branch, cm, gainRe, gainIm))
            return status;
        return outputIncidence == 1 ? ACAddIncidence(state, branch, op, om) : kStatusOk;
    }
    case 3:
        if (withSense)
            if (const int status = ACAddIncidence(state, branch1, cp, cm))
                return status;
        if (outputIncidence == 1)
            if (const int status = ACAddIncidence(state, branch2, op, om))
                return status;
        return AddGain(state, branch2, branch1, -gainRe, -gainIm);
    default:
        return kStatusOk;
    }
}

void ACAddRhs(CAcLoadState& state, int unknown, CComplex value)
{
    const size_t at = 2 * static_cast<size_t>(unknown);
    if (unknown > 0 && at + 1 < state.rhs.size()) {
        state.rhs[at] += value.re;
        state.rhs[at + 1] += value.im;
    }
}

CComplex ACNodeCurrent(std::initializer_list<CComplex> from, std::initializer_list<CComplex> to)
{
    CComplex total;
    for (const CComplex& current : from)
        ComplexAdd(total, current);
    for (const CComplex& current : to)
        ComplexSub(total, current);
    return total;
}

// This leaves the state on the frequency terms; a fixed pass needs its own BeginACTerms call
// afterwards.
void BeginACPass(CAcLoadState& state)
{
    std::fill(state.rhs.begin(), state.rhs.end(), 0.0);
    state.overrun = 0;
    if (!state.reserve && state.matrix)
        state.matrix->Clear();
    BeginACTerms(state, kAcFrequencyTerms);
}

// The cursor copies the list's pointer and count, so it must be set again after the list has
// grown. The overrun flag is kept, so an overrun in the fixed pass still fails a check made after
// the frequency pass.
void BeginACTerms(CAcLoadState& state, int terms)
{
    const CElementList& list = terms == kAcFixedTerms ? state.fixedElements : state.elements;
    state.terms = terms;
    state.cursorIndex = 0;
    state.cursorItems = list.items;
    state.cursorCount = list.count;
}

// In the reserve pass, ask this about the fixed terms before KeepACFixedPart, which empties the
// list compared here. Only the count is checked, so swapped adds go unnoticed.
bool ACTermsComplete(const CAcLoadState& state)
{
    if (state.overrun)
        return false;
    if (state.terms != kAcFixedTerms)
        return state.cursorIndex == state.elements.count;
    return state.cursorIndex == (state.reserve ? state.fixedElements.count : state.fixedAdds);
}

// The matrix must hold nothing but the fixed stamps when this runs, because whole element values
// are copied. A conductance and a capacitance between nodes 1 and 2 make 8 adds on 4 distinct
// elements: fixedAdds is 8, and fixedValues holds 4 pairs.
bool KeepACFixedPart(CAcLoadState& state)
{
    try {
        if (state.reserve) {
            // The distinct elements, sorted in the list's own room; the list is not walked again.
            CElementList& list = state.fixedElements;
            double** const begin = list.items;
            double** const end = list.items + list.count;
            std::sort(begin, end, std::less<double*>());
            state.fixedParts.assign(begin, std::unique(begin, end));
            state.fixedAdds = list.count;
            list.RemoveAll();
        }
        state.fixedValues.resize(2 * state.fixedParts.size());
    } catch (const std::bad_alloc&) {
        state.fixedParts.clear();
        state.fixedAdds = 0;
        state.fixedReady = 0;
        return false;
    }
    double* value = state.fixedValues.data();
    for (const double* element : state.fixedParts) {
        value[0] = element[0];
        // This is C itself because the fixed pass stamps at omega 1.
        value[1] = element[1];
        value += 2;
    }
    state.fixedReady = 1;
    return true;
}

// Elements are assigned, not added to, so this must precede the point's frequency adds or it would
// wipe them out. G = 2 and C = 0.5 at omega 10 give 2 + 5j.
void RestoreACFixedPart(CAcLoadState& state)
{
    const double omega = state.omega;
    const double* value = state.fixedValues.data();
    for (double* element : state.fixedParts) {
        element[0] = value[0];
        element[1] = omega * value[1];
        value += 2;
    }
}

void FinishACPass(CAcLoadState& state)
{
    if (!state.transposed)
        return;
    // The excitation must be complete before this copy; a second call in the same pass would save
    // the unit excitation over it.
    state.savedExcitation = state.rhs;
    std::fill(state.rhs.begin(), state.rhs.end(), 0.0);
    // A negative node counts as ground, entry 0. Two equal output nodes cancel to 0, since the
    // entries are adjusted and not assigned.
    const size_t first = 2 * static_cast<size_t>(std::max(state.outputNodes[0], 0));
    const size_t second = 2 * static_cast<size_t>(std::max(state.outputNodes[1], 0));
    if (first < state.rhs.size())
        state.rhs[first] -= 1.0;
    if (second < state.rhs.size())
        state.rhs[second] += 1.0;
}

void ACResistivePower(CAcLoadState& state, CComplex& pd, CComplex& current, double g, int a, int b)
{
    const CComplex v = state.Voltage(a, b);
    current = {g * v.re, g * v.im};
    AddPower(pd, state.dissipated, v, current, 0.5);
}

void ACCapacitivePower(CAcLoadState& state, CComplex& ps, CComplex& current, double b, int a, int bNode)
{
    ACTransCapacitivePower(state, ps, current, b, a, bNode, a, bNode);
}

void ACTransCapacitivePower(CAcLoadState& state, CComplex& ps, CComplex& current, double b, int a, int bNode,
                            int c, int d)
{
    const CComplex v = state.Voltage(a, bNode);
    // Multiplying by jB turns V = 3 + 4j with b = 2 into I = −8 + 6j; when both node pairs are the
    // same, P is −25j.
    current = {-b * v.im, b * v.re};
    AddPower(ps, state.stored, state.Voltage(c, d), current, 0.5);
}

void ACBranchStoredPower(CAcLoadState& state, CComplex& ps, int branch, int a, int b)
{
    AddPower(ps, state.stored, state.Voltage(a, b), state.Value(branch), 0.5);
}

void ACTwoPortStoredPower(CAcLoadState& state, CComplex& ps, int branch1, int branch2, int plus1, int minus1,
                          int plus2, int minus2)
{
    ACBranchStoredPower(state, ps, branch2, plus2, minus2);
    ACBranchStoredPower(state, ps, branch1, plus1, minus1);
}

void ACVoltageControlledPower(CAcLoadState& state, CComplex& pg, CComplex& current, CComplex y, int a, int b,
                              int c, int d)
{
    current = Times(y, state.Voltage(a, b));
    AddPower(pg, state.generated, state.Voltage(c, d), current, -0.5);
}

void ACCurrentControlledPower(CAcLoadState& state, CComplex& pg, CComplex& current, CComplex y, int branch, int c,
                              int d)
{
    current = Times(y, state.Value(branch));
    AddPower(pg, state.generated, state.Voltage(c, d), current, -0.5);
}

void ACBranchSourcePower(CAcLoadState& state, CComplex& pg, CComplex& current, int branch, int c, int d)
{
    current = state.Value(branch);
    AddPower(pg, state.generated, state.Voltage(c, d), current, -0.5);
}

void ACSourceCurrentPower(CAcLoadState& state, CComplex& pg, CComplex current, int c, int d)
{
    AddPower(pg, state.generated, state.Voltage(c, d), current, -0.5);
}

// Kinds 2 and 3 take the current from the solved output branch, so y and the control nodes play no
// part. For kind 2, outBranch must be the branch ACStampControlledSource chose through withSense.
// An unknown kind leaves current and the sums unchanged.
void ACControlledSourcePower(CAcLoadState& state, int kind, int senseBranch, int outBranch, CComplex& pg,
                             CComplex& current, CComplex y, int cp, int cm, int op, int om)
{
    switch (kind) {
    case 0:
        ACVoltageControlledPower(state, pg, current, y, cp, cm, op, om);
        break;
    case 1:
        ACCurrentControlledPower(state, pg, current, y, senseBranch, op, om);
        break;
    case 2:
    case 3:
        ACBranchSourcePower(state, pg, current, outBranch, op, om);
        break;
    default:
        break;
    }
}
