// Element reservation and stamping over a run's load state.
//
// Reserve equals load: in the set-up pass a family reserves every element it will ever write, in
// the order it will write them; each reservation appends the element's value address to the
// active list. A load walks the same list with one cursor:
//
//   set-up pass:  GetMatrixElement(row, col) / ReserveConductance / ReserveBranch / ReserveStamp
//   load pass:    *NextElement(state) += value   (AddStamp, AddSourceStamp: the fixed patterns)
//
// A stamp beyond the reserved elements goes to a sink and marks the load as overrunning, so one
// family's miscount never shifts the stamps of every later family. The helpers keep no state of
// their own; the run object's members of the same names call them on the run's load state.
#pragma once
#include "solver/load_state.h"

#include <cstddef>
#include <initializer_list>

// Stamp types of ReserveStamp and AddStamp.
enum : int {
    kStampConductance = 0,   // conductance or transconductance block
    kStampCccs = 1,          // current-controlled current source (controlling branch k)
    kStampVcvs = 2,          // voltage-controlled voltage source (branch k)
    kStampCcvs = 3,          // current-controlled voltage source (controlling k, output k + 1)
};

// ---- set-up pass: each appends its elements to the active list; 0 or 15002 ----

// The element (row, col) of the active matrix.
int GetMatrixElement(CLoadState& state, int row, int col);
// A conductance from (a, b) into the rows (c, d): (c, a), (c, b), (d, a), (d, b).
int ReserveConductance(CLoadState& state, int a, int b, int c, int d);
// (a, b), (b, a), (a, a), (b, b).
int GetMatrixElementPair(CLoadState& state, int a, int b);
// A branch k between p and n: (k, p), (k, n), (p, k), (n, k).
int ReserveBranch(CLoadState& state, int k, int p, int n);
// The elements of a stamp type (kStamp*); any other type reserves nothing.
int ReserveStamp(CLoadState& state, int type, int k, int p, int n, int q, int r);

// The optional small conductances of controlled sources exist only at the operating point and
// only when DIGERRDEFAULT is above 20.
inline bool SmallConductancesWanted(int digerrdefault, bool operatingPoint)
{
    return digerrdefault > 20 && operatingPoint;
}
// Reserves the pair (a, b) for a small conductance when wanted.
int ReserveExtraConductance(CLoadState& state, int a, int b, int digerrdefault, bool operatingPoint);

// ---- load pass: each adds into the elements at the cursor and moves it on ----

// Zeroes the right-hand side, rewinds the cursor and (unless keepMatrix) clears the active matrix.
// Nothing without an active matrix.
void ClearForLoad(CLoadState& state, bool keepMatrix);

// The element at the cursor, and the cursor moved past it. Past the end of the list the value goes
// to a sink and the load is marked as overrunning its reservations.
inline double* NextElement(CLoadState& state)
{
    const int32_t at = state.cursorIndex++;
    if (state.activeElements && at < state.activeElements->count)
        return state.activeElements->items[at];
    state.overrun = 1;
    return &state.overrunSink;
}

// The reserved elements of the next count stamps, the cursor moved past them; null (and the load
// marked as overrunning) when the list holds fewer, so that the stamps are dropped as a whole.
inline double* const* TakeElements(CLoadState& state, int32_t count)
{
    const int32_t at = state.cursorIndex;
    state.cursorIndex += count;
    if (state.activeElements && at + count <= state.activeElements->count)
        return state.activeElements->items + at;
    state.overrun = 1;
    return nullptr;
}

// Adds the values to the next elements, in order. When the list holds them all, the cursor and the
// list are checked once for the whole stamp.
inline void AddNextElements(CLoadState& state, std::initializer_list<double> values)
{
    const int32_t at = state.cursorIndex;
    const auto count = static_cast<int32_t>(values.size());
    if (state.activeElements && at + count <= state.activeElements->count) {
        double* const* element = state.activeElements->items + at;
        state.cursorIndex = at + count;
        for (const double value : values)
            **element++ += value;
        return;
    }
    for (const double value : values)
        *NextElement(state) += value;
}

// Whether the list holds the next count elements: a family that adds that many stamps' elements
// may then add each stamp with AddConductanceHeld, the cursor and the list checked once.
inline bool HoldsNextElements(const CLoadState& state, int64_t count)
{
    return state.activeElements && state.cursorIndex + count <= state.activeElements->count;
}
// A conductance stamp (kStampConductance) at the cursor, which HoldsNextElements found in the list.
inline void AddConductanceHeld(CLoadState& state, double g)
{
    double* const* e = state.activeElements->items + state.cursorIndex;
    state.cursorIndex += 4;
    *e[0] += g;
    *e[1] += -g;
    *e[2] += -g;
    *e[3] += g;
}

// The values of a stamp type with gain or conductance x, in ReserveStamp's order.
inline void AddStamp(CLoadState& state, int type, double x)
{
    switch (type) {
    case kStampConductance:
        AddNextElements(state, {x, -x, -x, x});
        break;
    case kStampCccs:
        AddNextElements(state, {1, -1, 1, -1, x, -x});
        break;
    case kStampVcvs:
        AddNextElements(state, {-x, x, 1, -1, 1, -1});
        break;
    case kStampCcvs:
        AddNextElements(state, {1, -1, 1, -1, 1, -1, 1, -1, -x});
        break;
    default:
        break;
    }
}

// A voltage source's branch (ReserveBranch's four elements) with x on the branch row's right side.
inline void AddSourceStamp(CLoadState& state, int k, double x)
{
    AddNextElements(state, {1.0, -1.0, 1.0, -1.0});
    if (k >= 0 && static_cast<size_t>(k) < state.rhs.size())
        state.rhs[static_cast<size_t>(k)] += x;
}

// The small conductance gmin × 0.001 into a pair that ReserveExtraConductance reserved.
inline void AddSmallConductance(CLoadState& state, double gmin, int digerrdefault, bool operatingPoint)
{
    if (!SmallConductancesWanted(digerrdefault, operatingPoint))
        return;
    const double g = gmin * 0.001;
    AddNextElements(state, {-g, -g, g, g});
}
