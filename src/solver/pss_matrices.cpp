// Dense matrices and charge lists of the shooting method (see pss_matrices.h).
#include "solver/pss_matrices.h"

#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The comparison with this limit is strict, so an element of exactly this magnitude is kept.
constexpr double kNegligible = 1e-50;

} // namespace

// The constructor already zeroes the elements, so kDenseKeep also yields a zero matrix here. Only
// a failed allocation turns into null.
CDenseMatrixPtr DenseMatrixCreate(int rows, int cols, int kind)
{
    try {
        auto m = std::make_unique<CDenseMatrix>(rows, cols);
        DenseMatrixInit(*m, kind);
        return m;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DenseMatrixInit(CDenseMatrix& m, int kind)
{
    if (kind >= kDenseKeep)
        return;
    m.Fill(0.0);
    // The ones stop at the shorter side: a 2 × 3 matrix gets them at (0,0) and (1,1).
    if (kind == kDenseIdentity)
        for (int i = 0; i < std::min(m.Rows(), m.Cols()); ++i)
            m[i][i] = 1.0;
}

void DenseMatrixFree(CDenseMatrixPtr& m)
{
    m.reset();
}

void DenseMatrixCopy(CDenseMatrix& dst, const CDenseMatrix& src)
{
    // The loop bounds come from src, so dst needs at least as many rows and columns.
    for (int i = 0; i < src.Rows(); ++i)
        std::copy(src[i], src[i] + src.Cols(), dst[i]);
}

void DenseMatrixAdd(CDenseMatrix& dst, const CDenseMatrix& a, const CDenseMatrix& b)
{
    // Each sum reads only its own position, so dst may be a or b itself.
    for (int i = 0; i < a.Rows(); ++i)
        for (int j = 0; j < a.Cols(); ++j)
            dst[i][j] = a[i][j] + b[i][j];
}

// Rows never move in storage; an exchange only swaps two entries of perm. Row k of the factors is
// therefore m[perm[k]], and the factors are usable only together with this perm.
int DenseLUFactor(CDenseMatrix& m, std::vector<int>& perm)
{
    const int n = m.Rows();
    perm.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        perm[static_cast<size_t>(i)] = i;
    int exchanges = 0;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        double largest = std::fabs(m[perm[static_cast<size_t>(k)]][k]);
        for (int i = k + 1; i < n; ++i) {
            const double magnitude = std::fabs(m[perm[static_cast<size_t>(i)]][k]);
            if (magnitude > largest) {
                largest = magnitude;
                pivot = i;
            }
        }
        // Only an exact zero stops here, and m is then left partly eliminated.
        if (largest == 0.0)
            return -1;
        if (pivot != k) {
            std::swap(perm[static_cast<size_t>(k)], perm[static_cast<size_t>(pivot)]);
            ++exchanges;
        }
        const double* pivotRow = m[perm[static_cast<size_t>(k)]];
        for (int i = k + 1; i < n; ++i) {
            double* row = m[perm[static_cast<size_t>(i)]];
            // For rows {2,1} and {4,4} the second is the pivot row: the factor is 2/4 = 0.5, and
            // the first row becomes {0.5, 1 − 0.5·4} = {0.5, −1}, with perm {1,0} and one
            // exchange.
            const double factor = row[k] / pivotRow[k];
            row[k] = factor;
            if (factor != 0.0)
                for (int j = k + 1; j < n; ++j)
                    row[j] -= factor * pivotRow[j];
        }
    }
    return exchanges;
}

// rhs is indexed by the original row, out by the unknown. Columns were never exchanged, so the
// k-th pivot solves for unknown k directly.
void DenseLUSolveColumn(const CDenseMatrix& lu, std::vector<double>& rhs, CDenseMatrix& out,
                        const std::vector<int>& perm, int col)
{
    const int n = lu.Rows();
    // Forward with the unit lower factor, in pivot order.
    for (int k = 0; k < n; ++k) {
        const double* row = lu[perm[static_cast<size_t>(k)]];
        double sum = rhs[static_cast<size_t>(perm[static_cast<size_t>(k)])];
        // The entries read here already hold forward results, because the pivots before k were
        // finished first.
        for (int j = 0; j < k; ++j)
            sum -= row[j] * rhs[static_cast<size_t>(perm[static_cast<size_t>(j)])];
        rhs[static_cast<size_t>(perm[static_cast<size_t>(k)])] = sum;
    }
    // Back with the upper factor.
    for (int k = n - 1; k >= 0; --k) {
        const double* row = lu[perm[static_cast<size_t>(k)]];
        double sum = rhs[static_cast<size_t>(perm[static_cast<size_t>(k)])];
        for (int j = k + 1; j < n; ++j)
            sum -= row[j] * out[j][col];
        // With the factors {0.5,−1} and {4,4}, perm {1,0} and rhs {1,0}, forward gives 0 then 1;
        // back gives 1/−1 = −1, then (0 − 4·(−1))/4 = 1.
        out[k][col] = sum / row[k];
    }
}

// Factoring a copy and collecting the result apart keeps m intact and lets out be the same matrix
// as m.
bool DenseMatrixInvert(CDenseMatrix& out, const CDenseMatrix& m)
{
    const int n = m.Rows();
    CDenseMatrixPtr lu = DenseMatrixCreate(n, n, kDenseKeep);
    CDenseMatrixPtr inverse = DenseMatrixCreate(n, n, kDenseZero);
    if (!lu || !inverse)
        return false;
    DenseMatrixCopy(*lu, m);
    std::vector<int> perm;
    if (DenseLUFactor(*lu, perm) < 0)
        return false;
    std::vector<double> unit(static_cast<size_t>(n));
    for (int col = 0; col < n; ++col) {
        // The previous solve overwrote the vector, so the unit column is rebuilt each time.
        std::fill(unit.begin(), unit.end(), 0.0);
        unit[static_cast<size_t>(col)] = 1.0;
        DenseLUSolveColumn(*lu, unit, *inverse, perm, col);
    }
    DenseMatrixCopy(out, *inverse);
    return true;
}

void CPSSChargeList::ClearValues()
{
    for (std::vector<CPSSChargeEntry>& row : rows)
        for (CPSSChargeEntry& entry : row)
            entry.value = 0.0;
}

int PSSChargeListAdd(CPSSChargeList* list, int row, int column, double value)
{
    // The list is square, so its row count bounds the column too. A null list is also ignored with
    // a success status.
    if (!list || row < 0 || column < 0 || static_cast<size_t>(row) >= list->rows.size() ||
        static_cast<size_t>(column) >= list->rows.size())
        return kStatusOk;
    std::vector<CPSSChargeEntry>& entries = list->rows[static_cast<size_t>(row)];
    // Finds either the matching entry or the place that keeps the order: with columns 1 and 4
    // present, column 3 goes before 4.
    auto at = std::lower_bound(entries.begin(), entries.end(), column,
                               [](const CPSSChargeEntry& entry, int c) { return entry.column < c; });
    if (at != entries.end() && at->column == column) {
        at->value += value;
        return kStatusOk;
    }
    try {
        entries.insert(at, CPSSChargeEntry{column, value});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// dst and src must be different matrices, since a row of dst is cleared before src is read. src
// needs a row for every listed column and at least the width of dst.
int SparseRowsTimesDenseScaled(CDenseMatrix& dst, const CPSSChargeList& list, CDenseMatrix& src, double factor)
{
    const int n = dst.Rows();
    const int cols = dst.Cols();
    for (int r = 0; r < n; ++r) {
        double* out = dst[r];
        std::fill(out, out + cols, 0.0);
        if (static_cast<size_t>(r) >= list.rows.size())
            continue;
        for (const CPSSChargeEntry& entry : list.rows[static_cast<size_t>(r)]) {
            // Entries zeroed by ClearValues stay in the list and cost nothing here; their src rows
            // are not flushed through them either.
            if (entry.value == 0.0)
                continue;
            double* from = src[entry.column];
            const double scale = factor * entry.value;
            for (int j = 0; j < cols; ++j) {
                if (std::fabs(from[j]) < kNegligible) {
                    from[j] = 0.0;
                    continue;
                }
                out[j] += scale * from[j];
            }
        }
    }
    return n;
}
