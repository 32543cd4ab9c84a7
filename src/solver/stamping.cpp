#include "solver/stamping.h"

#include "support/status_codes.h"

#include <algorithm>

namespace {

// Appends the element (row, col) of the active matrix to the active list.
int Reserve(CLoadState& state, int row, int col)
{
    CSparseMatrix* matrix = state.activeMatrix ? state.activeMatrix->get() : nullptr;
    if (!matrix || !state.activeElements)
        return kStatusOutOfMemory;
    CSparseElement* element = matrix->GetElement(row, col);
    if (!element)
        return kStatusOutOfMemory;
    if (!state.activeElements->AddNew(&element->real))
        return kStatusOutOfMemory;
    return kStatusOk;
}

} // namespace

int GetMatrixElement(CLoadState& state, int row, int col)
{
    return Reserve(state, row, col);
}

int ReserveConductance(CLoadState& state, int a, int b, int c, int d)
{
    int status = Reserve(state, c, a);
    if (status == kStatusOk)
        status = Reserve(state, c, b);
    if (status == kStatusOk)
        status = Reserve(state, d, a);
    if (status == kStatusOk)
        status = Reserve(state, d, b);
    return status;
}

int GetMatrixElementPair(CLoadState& state, int a, int b)
{
    int status = Reserve(state, a, b);
    if (status == kStatusOk)
        status = Reserve(state, b, a);
    if (status == kStatusOk)
        status = Reserve(state, a, a);
    if (status == kStatusOk)
        status = Reserve(state, b, b);
    return status;
}

int ReserveBranch(CLoadState& state, int k, int p, int n)
{
    int status = Reserve(state, k, p);
    if (status == kStatusOk)
        status = Reserve(state, k, n);
    if (status == kStatusOk)
        status = Reserve(state, p, k);
    if (status == kStatusOk)
        status = Reserve(state, n, k);
    return status;
}

int ReserveStamp(CLoadState& state, int type, int k, int p, int n, int q, int r)
{
    int status = kStatusOk;
    switch (type) {
    case kStampConductance:
        return ReserveConductance(state, p, n, q, r);
    case kStampCccs:
        status = ReserveBranch(state, k, p, n);
        if (status == kStatusOk)
            status = Reserve(state, q, k);
        if (status == kStatusOk)
            status = Reserve(state, r, k);
        return status;
    case kStampVcvs:
        status = Reserve(state, k, p);
        if (status == kStatusOk)
            status = Reserve(state, k, n);
        if (status == kStatusOk)
            status = ReserveBranch(state, k, q, r);
        return status;
    case kStampCcvs:
        status = ReserveBranch(state, k, p, n);
        if (status == kStatusOk)
            status = ReserveBranch(state, k + 1, q, r);
        if (status == kStatusOk)
            status = Reserve(state, k + 1, k);
        return status;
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
