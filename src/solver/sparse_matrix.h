// The engine's sparse linear-equation package.
//
// The circuit matrix keeps its non-zero elements in orthogonal linked lists (one list per column,
// sorted by row; one per row, sorted by column, once rows are linked). Devices reserve their elements
// once and keep pointers to them, so an element never moves: row and column exchanges relink elements
// and rewrite their row and column numbers.
//
//   Factor:  needs ordering?  -> Markowitz ordering with threshold pivoting, eliminating as it goes;
//                                fill-ins are created where elimination needs them
//            otherwise        -> refactor in the kept order (per column: dense scatter-gather or
//                                pointer updating, whichever costs fewer operations)
//   Solve:   forward substitution with L (reciprocal pivots on the diagonal), back substitution
//            with the unit upper triangle U, through the row and column permutations.
//
// Rows and columns are addressed by external indices 1..n (0 is ground); the package maps them to
// internal indices and keeps the permutation to itself. A matrix made complex gives each element an
// imaginary part and serves real and complex arithmetic alike; a real matrix's elements have none,
// 8 bytes fewer each. Any failed factorization leaves the matrix asking for a new ordering, so a
// retry with other pivot thresholds can choose other pivots; the values of a failed factorization
// are partly eliminated, so the caller clears and loads the matrix again before the retry.
#pragma once
#include "support/status_codes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CThread;

// One non-zero entry. The value comes last, so that the imaginary part of a complex matrix's element
// follows it (CComplexSparseElement); devices keep pointers to the value.
struct CSparseElement {
    int32_t row;  // internal indices
    int32_t col;
    CSparseElement* nextInRow;
    CSparseElement* nextInCol;
    double real;
};

// An element of a matrix made complex. The AC stamps address the real and the imaginary part as
// one pair of doubles.
struct CComplexSparseElement {
    CSparseElement element;
    double imag;
};
static_assert(sizeof(CSparseElement) == 32);
static_assert(offsetof(CComplexSparseElement, imag) == offsetof(CSparseElement, real) + sizeof(double));

// The imaginary part of an element of a matrix made complex (never of a real matrix's).
inline double& ImagPart(CSparseElement* element)
{
    return reinterpret_cast<CComplexSparseElement*>(element)->imag;
}
inline double ImagPart(const CSparseElement* element)
{
    return reinterpret_cast<const CComplexSparseElement*>(element)->imag;
}

class CSparseMatrix {
public:
    // A matrix with room for max(6, size, reserveSize) rows; reserveSize is the run's number of matrix
    // unknowns. complex makes a matrix whose elements have imaginary parts, starting in complex
    // arithmetic; a real one never turns complex. A negative size gives status 101 and no matrix;
    // 15002 when memory is short. run selects the math-error slot whose pending floating-point fault
    // fails an ordering (null: the calling thread's).
    static std::unique_ptr<CSparseMatrix> Create(int size, bool complex, int* status, int reserveSize = 0,
                                                 CThread* run = nullptr);
    ~CSparseMatrix();
    CSparseMatrix(const CSparseMatrix&) = delete;
    CSparseMatrix& operator=(const CSparseMatrix&) = delete;

    // The status of the matrix; 15002 for a missing one.
    static int GetError(const CSparseMatrix* matrix) { return matrix ? matrix->status_ : kStatusOutOfMemory; }

    // The arithmetic of the next factorization and solve. Only a matrix made complex takes complex
    // arithmetic: false, and nothing changed, for a real one.
    [[nodiscard]] bool SetComplex()
    {
        complex_ = holdsImaginary_;
        return complex_;
    }
    void SetReal() { complex_ = false; }
    bool IsComplex() const { return complex_; }
    // Whether the elements have imaginary parts (the matrix was made complex).
    bool HoldsImaginary() const { return holdsImaginary_; }

    // The element at (row, col), created (zero) when missing. Row or column 0 gives a discard element,
    // whose values never reach the solution: a few of them in turn, so that a device's stamps at
    // ground do not all wait on one another. Null when memory is short (status 15002) or for a
    // negative index (status 101).
    CSparseElement* GetElement(int row, int col);
    // The element at (row, col) when there is one, else null; row or column 0 gives a discard
    // element, as GetElement does. Nothing is created.
    CSparseElement* FindElement(int row, int col);
    // Whether the value belongs to a discard element.
    bool IsDiscard(const double* value) const
    {
        for (const CComplexSparseElement& slot : discard_)
            if (value == &slot.element.real)
                return true;
        return false;
    }

    // Zeroes every element (the imaginary parts too when the matrix is, or was at its last clear,
    // complex) and the discard elements; status 0, not factored.
    void Clear();
    // Adds g to every existing diagonal element; nothing for 0.
    void AddToDiagonal(double g);
    // Moves the ±1 twins of the branch equations of a modified-nodal matrix onto empty diagonals by
    // swapping columns; acts only before the first ordering. Returns the status.
    int PreorderMNA();
    // Orders and factors when the structure is new, else refactors in the kept order. Returns the
    // status: 0, 15051 singular (see SingularRow/SingularCol), 15002, or a floating-point status.
    int Factor();
    // Solves with the factors: rhs and solution are indexed by external index (entry 0 is ground and
    // not read); complex vectors hold real and imaginary parts side by side (2 doubles per entry). They
    // may be the same vector. Without valid factors the solution is left alone and the status of the
    // failed factorization (15051 when none failed) is returned.
    int Solve(const double* rhs, double* solution);
    // Removes the fill-ins (their records are reused) and asks for a new ordering.
    void StripFills();
    // Removes the fill-ins and puts every row and column back where it stood before the first
    // ordering, so that the next factorization orders as it would a new matrix of the same
    // elements. False (the fill-ins gone, the order as it was) when rows were added since or memory
    // is short.
    bool UndoOrdering();

    // The pivot thresholds of orderings: relative (the run's PIVREL, taken when in (0, 1]) and absolute
    // (PIVTOL, taken when not negative).
    void SetPivotThresholds(double relative, double absolute);
    double RelativeThreshold() const { return relThreshold_; }
    double AbsoluteThreshold() const { return absThreshold_; }

    int Size() const { return size_; }
    int ExternalSize() const { return extSize_; }
    int ElementCount() const { return elementCount_; }
    // The bytes of the arrays that the real refactorization and solve read beside the lists (the
    // factors' elements below the diagonal and the indirect columns' updates); 0 while the present
    // order has been refactored in complex arithmetic only.
    size_t FactorArrayBytes() const;
    int FillinCount() const { return fillinCount_; }
    bool NeedsOrdering() const { return needsOrdering_; }
    // Whether an ordering has run on the matrix (its rows are linked since).
    bool WasOrdered() const { return rowsLinked_; }
    bool IsFactored() const { return factored_; }
    // A digest of what the next factorization depends on besides the values: the sizes, the
    // thresholds, the present order, whether it is kept, and every element list in its order. Two
    // matrices of one circuit with equal digests, loaded with equal values, factor alike.
    uint64_t StructureDigest() const;
    // External row and column of the step at which the last factorization found the matrix singular.
    int SingularRow() const { return singularRow_; }
    int SingularCol() const { return singularCol_; }
    // The external row and column that sit at an internal index (the pivot order).
    int ExternalRowOf(int internal) const { return intToExtRow_[internal]; }
    int ExternalColOf(int internal) const { return intToExtCol_[internal]; }

private:
    CSparseMatrix() = default;

    // Storage (sparse_matrix.cpp).
    bool AllocateElementBlock(int count);
    bool AllocateFillinBlock(int count);
    // An element or fill-in record from the pool, unwritten: the caller fills it whole.
    CSparseElement* NewElement();
    CSparseElement* NewFillin();
    // The bytes of an element record: a complex matrix's hold the imaginary part too.
    size_t RecordBytes() const { return holdsImaginary_ ? sizeof(CComplexSparseElement) : sizeof(CSparseElement); }
    // The record count places after one in the same block.
    CSparseElement* RecordAfter(CSparseElement* record, size_t count) const
    {
        return reinterpret_cast<CSparseElement*>(reinterpret_cast<char*>(record) + count * RecordBytes());
    }
    // Fills a new record whole: no value (and no imaginary part), no row link yet.
    void StartRecord(CSparseElement* record, int row, int col, CSparseElement* nextInCol) const
    {
        *record = CSparseElement{row, col, nullptr, nextInCol, 0.0};
        if (holdsImaginary_)
            ImagPart(record) = 0.0;
    }
    // The size of an element for the ordering's pivot tests: |re| + |im|, or |re| in real arithmetic.
    double Magnitude(const CSparseElement* element) const;
    bool TranslateIndex(int external);
    bool GrowInternal(int needed);
    bool GrowExternal(int needed);
    CSparseElement* FindOrCreate(int row, int col);
    void InsertInRow(CSparseElement* element);
    void FreeWorkVectors();
    int CountTwins(int col, CSparseElement** twinInCol, CSparseElement** mirror) const;
    void SwapTwinColumns(int col, CSparseElement* twinInCol, CSparseElement* mirror);

    // Ordering (sparse_order.cpp).
    int OrderAndFactor(double relative, double absolute, bool diagonalPivoting);
    void LinkRows();
    bool AllocateWorkVectors();
    void CountMarkowitz(int step);
    int64_t Product(int i) const;
    CSparseElement* SearchForPivot(int step, bool diagonalPivoting);
    CSparseElement* SearchForSingleton(int step);
    CSparseElement* QuicklySearchDiagonal(int step);
    CSparseElement* SearchDiagonal(int step);
    CSparseElement* SearchEntireMatrix(int step);
    double LargestOtherInColumn(const CSparseElement* element, int step) const;
    bool Acceptable(const CSparseElement* element, int step) const;
    CSparseElement* FindDiagonal(int index) const;
    void ExchangeRowsAndCols(CSparseElement* pivot, int step);
    void ExchangeRows(int row1, int row2);
    void ExchangeCols(int col1, int col2);
    void AdjustSingletons(int64_t oldProduct, int64_t newProduct);
    int EliminateReal(CSparseElement* pivot, int step);
    int EliminateComplex(CSparseElement* pivot, int step);
    CSparseElement* CreateFillin(int row, int col, CSparseElement** colLink);
    void UpdateMarkowitzNumbers(const CSparseElement* pivot);
    int Singular(int step);

    // Refactorization and solve (sparse_factor.cpp).
    void Partition();
    void CollectFactorElements();
    void ReleaseFactorArrays();
    void CollectIndirectTargets();
    int RefactorReal();
    int RefactorComplex();
    void SolveReal(const double* rhs, double* solution);
    void SolveComplex(const double* rhs, double* solution);

    double absThreshold_ = 0.0;
    double relThreshold_ = 1e-3;
    int allocatedSize_ = 0;
    int allocatedExtSize_ = 0;
    bool complex_ = false;
    bool complexAtClear_ = false;
    bool holdsImaginary_ = false;
    int currentSize_ = 0;
    int size_ = 0;
    int extSize_ = 0;
    // Indexed 1..size (entry 0 unused).
    std::vector<CSparseElement*> diag_;
    std::vector<CSparseElement*> firstInCol_;
    std::vector<CSparseElement*> firstInRow_;
    // Until the rows are linked: per column the element the last look-up found (see FindOrCreate).
    std::vector<CSparseElement*> lastFoundInCol_;
    // The external-to-internal maps and the size at the first ordering (see UndoOrdering).
    std::vector<int> firstOrderRows_;
    std::vector<int> firstOrderCols_;
    int firstOrderSize_ = 0;
    // While an ordering runs: per row and per column list the link after its elements below the
    // present step (null: the list's head); see ExchangeInList.
    bool ordering_ = false;
    std::vector<CSparseElement**> rowCursor_;
    std::vector<CSparseElement**> colCursor_;
    std::vector<int> extToIntRow_;  // -1: not yet used
    std::vector<int> extToIntCol_;
    std::vector<int> intToExtRow_;  // 0: internal index not yet used
    std::vector<int> intToExtCol_;
    int elementCount_ = 0;
    int fillinCount_ = 0;
    int status_ = 0;
    bool needsOrdering_ = true;
    bool factored_ = false;
    bool rowsLinked_ = false;
    bool workAllocated_ = false;
    bool partitioned_ = false;
    std::vector<char> realDirect_;
    std::vector<char> complexDirect_;
    // The factors' elements below the diagonal, column by column in the order of their lists, built
    // with the partition: the elimination and the forward substitution read them in order instead
    // of following one link after another, so the loads of an update do not wait on each other.
    // Empty (the lists serve) when memory was short, and for an order refactored in complex
    // arithmetic only, whose refactorization and solve follow the lists.
    std::vector<int32_t> lowerStart_;
    std::vector<const CSparseElement*> lowerElements_;
    // For the real columns updated indirectly, in the order of the refactorization: each update's
    // L element and the element of the column it writes. Made with the factor arrays; not ready
    // (the scatter by row serves) when memory was short.
    struct CIndirectUpdate {
        const CSparseElement* lower;
        CSparseElement* target;
    };
    std::vector<CIndirectUpdate> indirectTargets_;
    bool indirectTargetsReady_ = false;
    // The arrays above were made for the present partition (empty when memory was short); a
    // partition for complex arithmetic makes none.
    bool factorArraysCollected_ = false;
    std::vector<int> markowitzRow_;
    std::vector<int> markowitzCol_;
    std::vector<int64_t> markowitzProd_;  // two spare entries: 0 and size + 1
    int singletons_ = 0;
    int singularRow_ = 0;
    int singularCol_ = 0;
    std::vector<double> work_;               // 2 * (size + 1): doubles or complex pairs
    std::vector<CSparseElement*> workElements_;  // size + 1: element per row (indirect updating)
    static constexpr int kDiscardSlots = 16;
    CComplexSparseElement discard_[kDiscardSlots]{};
    int nextDiscard_ = 0;
    CThread* run_ = nullptr;

    // Element pool: blocks never move, so element pointers stay valid until the matrix is destroyed.
    struct RecordBlock {
        CSparseElement* block;
        int count;
    };
    std::vector<void*> blocks_;  // every block, for the destructor
    std::vector<RecordBlock> elementBlocks_;
    CSparseElement* nextElement_ = nullptr;
    int elementsLeft_ = 0;
    std::vector<RecordBlock> fillinBlocks_;
    size_t fillinBlockIndex_ = 0;
    CSparseElement* nextFillin_ = nullptr;
    int fillinsLeft_ = 0;
};
