#include "solver/stamping.h"
#include "solver/sparse_matrix.h"

#include "support/status_codes.h"

#include <algorithm>
#include <initializer_list>

namespace {

struct Cell {
    int row;
    int col;
};

// Appends the elements of the active matrix to the active list in order; the first failure stops.
int Reserve(CLoadState& state, std::initializer_list<Cell> cells)
{
    CSparseMatrix* matrix = state.activeMatrix ? state.activeMatrix->get() : nullptr;
    if (!matrix || !state.activeElements)
        return kStatusOutOfMemory;
    for (const Cell& cell : cells) {
        CSparseElement* element = matrix->GetElement(cell.row, cell.col);
        if (!element || !state.activeElements->AddNew(&element->real))
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

} // namespace

int GetMatrixElement(CLoadState& state, int row, int col)
{
    return Reserve(state, {{row, col}});
}

int ReserveConductance(CLoadState& state, int a, int b, int c, int d)
{
    return Reserve(state, {{c, a}, {c, b}, {d, a}, {d, b}});
}

int GetMatrixElementPair(CLoadState& state, int a, int b)
{
    return Reserve(state, {{a, b}, {b, a}, {a, a}, {b, b}});
}

int ReserveBranch(CLoadState& state, int k, int p, int n)
{
    return Reserve(state, {{k, p}, {k, n}, {p, k}, {n, k}});
}

int ReserveStamp(CLoadState& state, int type, int k, int p, int n, int q, int r)
{
    switch (type) {
    case kStampConductance:
        return ReserveConductance(state, p, n, q, r);
    case kStampCccs:   // the controlling branch, then the output pair's column of it
        return Reserve(state, {{k, p}, {k, n}, {p, k}, {n, k}, {q, k}, {r, k}});
    case kStampVcvs:   // the controlling pair on the branch row, then the output branch
        return Reserve(state, {{k, p}, {k, n}, {k, q}, {k, r}, {q, k}, {r, k}});
    case kStampCcvs:   // the controlling branch k, the output branch k + 1 and their coupling
        return Reserve(state, {{k, p}, {k, n}, {p, k}, {n, k},
                               {k + 1, q}, {k + 1, r}, {q, k + 1}, {r, k + 1}, {k + 1, k}});
    default:
        return kStatusOk;
    }
}

int ReserveExtraConductance(CLoadState& state, int a, int b, int digerrdefault, bool operatingPoint)
{
    if (!SmallConductancesWanted(digerrdefault, operatingPoint))
        return kStatusOk;
    return GetMatrixElementPair(state, a, b);
}

void ClearForLoad(CLoadState& state, bool keepMatrix)
{
    CSparseMatrix* matrix = state.activeMatrix ? state.activeMatrix->get() : nullptr;
    if (!matrix)
        return;
    std::fill(state.rhs.begin(), state.rhs.end(), 0.0);
    state.cursorIndex = 0;
    state.overrun = 0;
    if (!keepMatrix)
        matrix->Clear();
}
