// Sparse matrix: refactorization in the kept pivot order, and forward and back substitution.
//
// After an ordering the diagonal holds the reciprocal pivots, the elements below it L and the elements
// to its right the unit upper triangle U. A refactorization recomputes the same structure column by
// column (left-looking): the column is updated by every earlier column k that it has an element in
// row k of, either in a dense work vector (direct) or through pointers to its own elements (indirect).
#include "solver/sparse_matrix.h"

#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr double kTiny = 1e-100;
constexpr double kHuge = 1e100;
// The indirect columns' update list is made for matrices whose updates it lists in at most this
// many entries (128 KB): it saves the small matrices' scatter by row, and would cost a large
// matrix's factorisation as much memory again as its elements.
constexpr size_t kMaxIndirectUpdates = 8192;

// The value of an L element as the indirect update uses it: its magnitude held between 1e-50 and 1e50,
// its sign kept, a zero counting as +1e-50.
inline double HeldValue(double value)
{
    const double magnitude = std::clamp(std::fabs(value), 1e-50, 1e50);
    return value < 0.0 ? -magnitude : magnitude;
}

inline bool Useful(double value)
{
    const double magnitude = std::fabs(value);
    return magnitude > kTiny && magnitude < kHuge;
}

// An indirect column's element above the diagonal scaled by its row's inverted pivot, the
// multiplier of that row's updates; 0 where either is negligible.
inline double TakeMultiplier(CSparseElement& element, double pivot)
{
    if (std::fabs(pivot) > kTiny && std::fabs(element.real) > kTiny)
        element.real *= pivot;
    else
        element.real = 0.0;
    return element.real;
}

} // namespace

void CSparseMatrix::Partition()
{
    // Direct updating costs about a scatter and a gather of the column (nc) plus its multiply-adds; the
    // indirect one its multiplies (nm) and pointer-chased multiply-adds (no). Complex scatter and
    // gather move twice the data.
    for (int step = 1; step <= size_; ++step) {
        int nc = 0;
        int nm = 0;
        int no = 0;
        for (const CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol) {
            ++nc;
            if (element->row >= step)
                continue;
            ++nm;
            const CSparseElement* pivot = diag_[element->row];
            for (const CSparseElement* lower = pivot ? pivot->nextInCol : nullptr; lower; lower = lower->nextInCol)
                ++no;
        }
        realDirect_[step] = 3 * nc - 2 * nm < nm + no;
        if (!complexDirect_.empty())
            complexDirect_[step] = 7 * nc - 4 * nm < nm + no;
    }
    // The arrays serve the real refactorization and solve alone: a partition for complex
    // arithmetic leaves them out (a large AC matrix would hold a pointer per L element for
    // nothing), and the real refactorization makes them if it ever comes to this order.
    if (complex_)
        ReleaseFactorArrays();
    else
        CollectFactorElements();
    partitioned_ = true;
}

void CSparseMatrix::ReleaseFactorArrays()
{
    std::vector<int32_t>().swap(lowerStart_);
    std::vector<const CSparseElement*>().swap(lowerElements_);
    std::vector<CIndirectUpdate>().swap(indirectTargets_);
    indirectTargetsReady_ = false;
    factorArraysCollected_ = false;
}

size_t CSparseMatrix::FactorArrayBytes() const
{
    return lowerStart_.capacity() * sizeof(int32_t) + lowerElements_.capacity() * sizeof(const CSparseElement*) +
           indirectTargets_.capacity() * sizeof(CIndirectUpdate);
}

void CSparseMatrix::CollectFactorElements()
{
    // The arrays of an earlier order go before the new ones are made.
    std::vector<const CSparseElement*>().swap(lowerElements_);
    factorArraysCollected_ = true;
    try {
        lowerStart_.assign(static_cast<size_t>(size_) + 2, 0);
        int32_t count = 0;
        for (int k = 1; k <= size_; ++k) {
            lowerStart_[k] = count;
            for (const CSparseElement* lower = diag_[k] ? diag_[k]->nextInCol : nullptr; lower; lower = lower->nextInCol)
                ++count;
        }
        lowerStart_[size_ + 1] = count;
        // Exactly as many as there are: the array stands beside the matrix for as long as its order.
        std::vector<const CSparseElement*> elements(static_cast<size_t>(count));
        size_t j = 0;
        for (int k = 1; k <= size_; ++k)
            for (const CSparseElement* lower = diag_[k] ? diag_[k]->nextInCol : nullptr; lower; lower = lower->nextInCol)
                elements[j++] = lower;
        lowerElements_ = std::move(elements);
    } catch (const std::bad_alloc&) {
        lowerStart_ = {};
        lowerElements_ = {};
    }
    CollectIndirectTargets();
}

void CSparseMatrix::CollectIndirectTargets()
{
    std::vector<CIndirectUpdate>().swap(indirectTargets_);
    indirectTargetsReady_ = false;
    if (lowerStart_.empty())
        return;
    // The scatter of each indirect column by row, done once here: every update of the column
    // writes the element of its row, which the list keeps in the order the updates come.
    try {
        std::vector<CSparseElement*> byRow(static_cast<size_t>(size_) + 1, nullptr);
        std::vector<CIndirectUpdate> updates;
        for (int step = 2; step <= size_; ++step) {
            if (realDirect_[step])
                continue;
            for (CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol)
                byRow[element->row] = element;
            for (const CSparseElement* element = firstInCol_[step]; element && element->row < step;
                 element = element->nextInCol) {
                const int k = element->row;
                if (!diag_[k])
                    return;   // a singular order: the refactorization stops before here
                for (int32_t j = lowerStart_[k]; j < lowerStart_[k + 1]; ++j) {
                    const CSparseElement* lower = lowerElements_[j];
                    CSparseElement* target = byRow[lower->row];
                    if (!target)
                        return;   // no element to update: the lists serve as before
                    if (updates.size() == kMaxIndirectUpdates)
                        return;   // a large matrix: the lists serve
                    updates.push_back({lower, target});
                }
            }
        }
        indirectTargets_ = std::move(updates);
        indirectTargetsReady_ = true;
    } catch (const std::bad_alloc&) {
        indirectTargets_ = {};
    }
}

int CSparseMatrix::RefactorReal()
{
    status_ = 0;
    factored_ = false;
    if (!partitioned_)
        Partition();
    else if (!factorArraysCollected_)
        CollectFactorElements();   // partitioned for complex arithmetic, which needs no arrays
    if (size_ >= 1) {
        if (!diag_[1] || diag_[1]->real == 0.0)
            return Singular(1);
        diag_[1]->real = 1.0 / diag_[1]->real;
    }
    double* work = work_.data();
    const bool arrays = !lowerStart_.empty();
    const bool targeted = arrays && indirectTargetsReady_;
    const CIndirectUpdate* update = indirectTargets_.data();
    for (int step = 2; step <= size_; ++step) {
        CSparseElement* diagonal = diag_[step];
        if (!diagonal)
            return Singular(step);
        double pivotValue;
        if (realDirect_[step]) {
            for (const CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol)
                work[element->row] = element->real;
            CSparseElement* element = firstInCol_[step];
            for (; element->row < step; element = element->nextInCol) {
                const int k = element->row;
                element->real = work[k] * diag_[k]->real;
                const double multiplier = element->real;
                if (std::fabs(multiplier) <= kTiny)
                    continue;
                if (arrays) {
                    const CSparseElement* const* lower = lowerElements_.data() + lowerStart_[k];
                    const CSparseElement* const* const end = lowerElements_.data() + lowerStart_[k + 1];
                    for (; lower != end; ++lower)
                        if (std::fabs((*lower)->real) > kTiny)
                            work[(*lower)->row] -= multiplier * (*lower)->real;
                } else {
                    for (const CSparseElement* lower = diag_[k]->nextInCol; lower; lower = lower->nextInCol)
                        if (std::fabs(lower->real) > kTiny)
                            work[lower->row] -= multiplier * lower->real;
                }
            }
            for (element = diagonal->nextInCol; element; element = element->nextInCol)
                element->real = work[element->row];
            pivotValue = work[step];
        } else if (targeted) {
            // The partition found the element each update writes (CollectIndirectTargets).
            for (CSparseElement* element = firstInCol_[step]; element->row < step; element = element->nextInCol) {
                const int k = element->row;
                const CIndirectUpdate* const end = update + (lowerStart_[k + 1] - lowerStart_[k]);
                // A negligible multiplier (0; a product of two values above 1e-100 never is) skips
                // its updates: they would subtract zeros, and each target keeps its value (at most a
                // zero's sign would change, which every reader of a factor ignores: they all test
                // magnitudes).
                const double multiplier = TakeMultiplier(*element, diag_[k]->real);
                if (multiplier == 0.0) {
                    update = end;
                    continue;
                }
                for (; update != end; ++update)
                    update->target->real -= HeldValue(update->lower->real) * multiplier;
            }
            pivotValue = diagonal->real;
        } else {
            CSparseElement** byRow = workElements_.data();
            for (CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol)
                byRow[element->row] = element;
            for (CSparseElement* element = firstInCol_[step]; element->row < step; element = element->nextInCol) {
                const int k = element->row;
                const double multiplier = TakeMultiplier(*element, diag_[k]->real);
                for (const CSparseElement* lower = diag_[k]->nextInCol; lower; lower = lower->nextInCol)
                    byRow[lower->row]->real -= HeldValue(lower->real) * multiplier;
            }
            pivotValue = diagonal->real;
        }
        if (pivotValue == 0.0)
            return Singular(step);
        diagonal->real = 1.0 / pivotValue;
    }
    factored_ = true;
    return status_ = 0;
}

namespace {

// a <- a * b
inline void MultiplyInto(double& ar, double& ai, double br, double bi)
{
    const double real = ar * br - ai * bi;
    ai = ar * bi + ai * br;
    ar = real;
}

// The reciprocal of a non-zero complex value, dividing by the larger part first.
inline void Reciprocal(double& real, double& imag)
{
    const double a = real;
    const double b = imag;
    if (std::fabs(a) >= std::fabs(b)) {
        const double r = b / a;
        const double d = a + r * b;
        real = 1.0 / d;
        imag = -r / d;
    } else {
        const double r = a / b;
        const double d = b + r * a;
        real = r / d;
        imag = -1.0 / d;
    }
}

} // namespace

int CSparseMatrix::RefactorComplex()
{
    status_ = 0;
    factored_ = false;
    if (complexDirect_.size() != realDirect_.size()) {
        // The matrix was ordered in real arithmetic; the complex choice is made now.
        try {
            complexDirect_.assign(realDirect_.size(), 0);
        } catch (const std::bad_alloc&) {
            return status_ = kStatusOutOfMemory;
        }
        partitioned_ = false;
    }
    if (!partitioned_)
        Partition();
    if (size_ >= 1) {
        CSparseElement* first = diag_[1];
        if (!first || (first->real == 0.0 && ImagPart(first) == 0.0))
            return Singular(1);
        Reciprocal(first->real, ImagPart(first));
    }
    double* work = work_.data();
    for (int step = 2; step <= size_; ++step) {
        CSparseElement* diagonal = diag_[step];
        if (!diagonal)
            return Singular(step);
        double pivotReal;
        double pivotImag;
        if (complexDirect_[step]) {
            for (const CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol) {
                work[2 * element->row] = element->real;
                work[2 * element->row + 1] = ImagPart(element);
            }
            CSparseElement* element = firstInCol_[step];
            for (; element->row < step; element = element->nextInCol) {
                const int k = element->row;
                double mr = work[2 * k];
                double mi = work[2 * k + 1];
                MultiplyInto(mr, mi, diag_[k]->real, ImagPart(diag_[k]));
                element->real = mr;
                ImagPart(element) = mi;
                for (const CSparseElement* lower = diag_[k]->nextInCol; lower; lower = lower->nextInCol) {
                    work[2 * lower->row] -= mr * lower->real - mi * ImagPart(lower);
                    work[2 * lower->row + 1] -= mr * ImagPart(lower) + mi * lower->real;
                }
            }
            for (element = diagonal->nextInCol; element; element = element->nextInCol) {
                element->real = work[2 * element->row];
                ImagPart(element) = work[2 * element->row + 1];
            }
            pivotReal = work[2 * step];
            pivotImag = work[2 * step + 1];
        } else {
            CSparseElement** byRow = workElements_.data();
            for (CSparseElement* element = firstInCol_[step]; element; element = element->nextInCol)
                byRow[element->row] = element;
            for (CSparseElement* element = firstInCol_[step]; element->row < step; element = element->nextInCol) {
                const int k = element->row;
                MultiplyInto(element->real, ImagPart(element), diag_[k]->real, ImagPart(diag_[k]));
                const double mr = element->real;
                const double mi = ImagPart(element);
                for (const CSparseElement* lower = diag_[k]->nextInCol; lower; lower = lower->nextInCol) {
                    CSparseElement* target = byRow[lower->row];
                    target->real -= mr * lower->real - mi * ImagPart(lower);
                    ImagPart(target) -= mr * ImagPart(lower) + mi * lower->real;
                }
            }
            pivotReal = diagonal->real;
            pivotImag = ImagPart(diagonal);
        }
        if (pivotReal == 0.0 && pivotImag == 0.0)
            return Singular(step);
        Reciprocal(pivotReal, pivotImag);
        diagonal->real = pivotReal;
        ImagPart(diagonal) = pivotImag;
    }
    factored_ = true;
    return status_ = 0;
}

int CSparseMatrix::Solve(const double* rhs, double* solution)
{
    if (!factored_)
        return status_ != 0 ? status_ : kStatusMatrixSingular;
    if (complex_)
        SolveComplex(rhs, solution);
    else
        SolveReal(rhs, solution);
    return 0;
}

void CSparseMatrix::SolveReal(const double* rhs, double* solution)
{
    double* work = work_.data();
    // The arrays follow the partition, which the refactorization makes; after an ordering's own
    // elimination the lists serve.
    const bool arrays = partitioned_ && !lowerStart_.empty();
    for (int i = 1; i <= size_; ++i)
        work[i] = rhs[intToExtRow_[i]];
    for (int k = 1; k <= size_; ++k) {
        double x = work[k];
        if (std::fabs(x) <= kTiny)
            continue;
        const CSparseElement* pivot = diag_[k];
        x = std::fabs(pivot->real) > kTiny ? x * pivot->real : 0.0;
        work[k] = x;
        if (!Useful(x))
            continue;
        if (arrays) {
            const CSparseElement* const* lower = lowerElements_.data() + lowerStart_[k];
            const CSparseElement* const* const end = lowerElements_.data() + lowerStart_[k + 1];
            for (; lower != end; ++lower)
                if (Useful((*lower)->real))
                    work[(*lower)->row] -= (*lower)->real * x;
        } else {
            for (const CSparseElement* lower = pivot->nextInCol; lower; lower = lower->nextInCol)
                if (Useful(lower->real))
                    work[lower->row] -= lower->real * x;
        }
    }
    for (int k = size_; k >= 1; --k) {
        double total = work[k];
        for (const CSparseElement* upper = diag_[k]->nextInRow; upper; upper = upper->nextInRow) {
            const double known = work[upper->col];
            if (std::fabs(upper->real) > kTiny && Useful(known))
                total -= known * upper->real;
        }
        work[k] = total;
    }
    for (int i = 1; i <= size_; ++i)
        solution[intToExtCol_[i]] = work[i];
}

void CSparseMatrix::SolveComplex(const double* rhs, double* solution)
{
    double* work = work_.data();
    for (int i = 1; i <= size_; ++i) {
        work[2 * i] = rhs[2 * intToExtRow_[i]];
        work[2 * i + 1] = rhs[2 * intToExtRow_[i] + 1];
    }
    for (int k = 1; k <= size_; ++k) {
        double xr = work[2 * k];
        double xi = work[2 * k + 1];
        if (xr == 0.0 && xi == 0.0)
            continue;
        const CSparseElement* pivot = diag_[k];
        MultiplyInto(xr, xi, pivot->real, ImagPart(pivot));
        work[2 * k] = xr;
        work[2 * k + 1] = xi;
        for (const CSparseElement* lower = pivot->nextInCol; lower; lower = lower->nextInCol) {
            work[2 * lower->row] -= lower->real * xr - ImagPart(lower) * xi;
            work[2 * lower->row + 1] -= lower->real * xi + ImagPart(lower) * xr;
        }
    }
    for (int k = size_; k >= 1; --k) {
        double tr = work[2 * k];
        double ti = work[2 * k + 1];
        for (const CSparseElement* upper = diag_[k]->nextInRow; upper; upper = upper->nextInRow) {
            const double kr = work[2 * upper->col];
            const double ki = work[2 * upper->col + 1];
            tr -= kr * upper->real - ki * ImagPart(upper);
            ti -= kr * ImagPart(upper) + ki * upper->real;
        }
        work[2 * k] = tr;
        work[2 * k + 1] = ti;
    }
    for (int i = 1; i <= size_; ++i) {
        solution[2 * intToExtCol_[i]] = work[2 * i];
        solution[2 * intToExtCol_[i] + 1] = work[2 * i + 1];
    }
}
