// Sparse matrix: the ordering step. Markowitz ordering with threshold pivoting; each step searches a
// pivot (singletons, then diagonal candidates, then the whole reduced matrix), brings it to (step,
// step) by exchanging rows and columns, eliminates below it (creating fill-ins) and updates the
// Markowitz counts of the reduced matrix.
#include "solver/sparse_matrix.h"

#include "support/math_error.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int64_t kLargestProduct = 2147483646;
constexpr int kMaxTies = 100;
constexpr int kTiesMultiplier = 5;
constexpr double kTiny = 1e-100;

// Markowitz product held to the largest 32-bit value the counts were designed for.
inline int64_t HeldProduct(int rowCount, int colCount)
{
    return std::min(static_cast<int64_t>(rowCount) * colCount, kLargestProduct);
}

// Exchanges the places of index1 and index2 (index1 < index2) in one sorted row or column list: the
// element at index1 (if any) moves to index2 and the one at index2 (if any) to index1. Next and Index
// choose the list's link and the element's position in it, so rows and columns share the code.
// cursor (null: none) keeps, across the steps of one ordering, the link after the list's last element
// below the step (null: the head): the ordering exchanges at rising steps only, and nothing before that
// link moves, so each search goes on from there instead of walking the eliminated part from the head.
template <CSparseElement* CSparseElement::*Next, int32_t CSparseElement::*Index>
void ExchangeInList(CSparseElement** head, CSparseElement*** cursor, int index1, CSparseElement* at1, int index2,
                    CSparseElement* at2)
{
    CSparseElement** link = cursor && *cursor ? *cursor : head;
    while ((*link)->*Index < index1)
        link = &((*link)->*Next);
    if (cursor)
        *cursor = link == head ? nullptr : link;
    if (at1 && at2) {
        if (at1->*Next == at2) {
            at1->*Next = at2->*Next;
            at2->*Next = at1;
            *link = at2;
        } else {
            CSparseElement** link2 = &(at1->*Next);
            while (*link2 != at2)
                link2 = &((*link2)->*Next);
            CSparseElement* after1 = at1->*Next;
            CSparseElement* after2 = at2->*Next;
            *link = at2;
            at2->*Next = after1;
            *link2 = at1;
            at1->*Next = after2;
        }
        at1->*Index = index2;
        at2->*Index = index1;
    } else if (at1) {
        *link = at1->*Next;
        CSparseElement** place = link;
        while (*place && (*place)->*Index < index2)
            place = &((*place)->*Next);
        at1->*Next = *place;
        *place = at1;
        at1->*Index = index2;
    } else {
        CSparseElement** place = link;
        while (*place != at2)
            place = &((*place)->*Next);
        *place = at2->*Next;
        at2->*Next = *link;
        *link = at2;
        at2->*Index = index1;
    }
}

// Exchanges two lines (rows or columns) index1 < index2 whose element lists start at walk1 and walk2
// (linked by Next, ordered by Position): in every crossing list that holds an element of either line
// (heads in crossHeads, linked by CrossNext, ordered by CrossIndex) the two elements swap places.
template <CSparseElement* CSparseElement::*Next, int32_t CSparseElement::*Position,
          CSparseElement* CSparseElement::*CrossNext, int32_t CSparseElement::*CrossIndex>
void ExchangeLines(CSparseElement** crossHeads, CSparseElement*** crossCursors, CSparseElement* walk1,
                   CSparseElement* walk2, int index1, int index2)
{
    while (walk1 || walk2) {
        CSparseElement* at1 = nullptr;
        CSparseElement* at2 = nullptr;
        int position = 0;
        if (walk1 && (!walk2 || walk1->*Position <= walk2->*Position)) {
            at1 = walk1;
            position = walk1->*Position;
        }
        if (walk2 && (!walk1 || walk2->*Position <= walk1->*Position)) {
            at2 = walk2;
            position = walk2->*Position;
        }
        if (at1)
            walk1 = walk1->*Next;
        if (at2)
            walk2 = walk2->*Next;
        ExchangeInList<CrossNext, CrossIndex>(&crossHeads[position], crossCursors ? &crossCursors[position] : nullptr,
                                              index1, at1, index2, at2);
    }
}

} // namespace

int CSparseMatrix::Factor()
{
    if (needsOrdering_) {
        // A new order starts from the loaded structure: fill-ins of an earlier elimination (one that
        // failed, or one whose order no longer serves) would only add to the counts and the fill.
        StripFills();
        return OrderAndFactor(0.0, -1.0, true);
    }
    const int status = complex_ ? RefactorComplex() : RefactorReal();
    // A failed refactorization orders anew next time, so that other thresholds can choose other pivots.
    if (status != 0)
        needsOrdering_ = true;
    return status;
}

int CSparseMatrix::Singular(int step)
{
    singularRow_ = intToExtRow_[step];
    singularCol_ = intToExtCol_[step];
    return status_ = kStatusMatrixSingular;
}

int64_t CSparseMatrix::Product(int i) const
{
    return HeldProduct(markowitzRow_[i], markowitzCol_[i]);
}

int CSparseMatrix::OrderAndFactor(double relative, double absolute, bool diagonalPivoting)
{
    status_ = 0;
    factored_ = false;
    if (relative > 0.0 && relative <= 1.0)
        relThreshold_ = relative;
    if (absolute >= 0.0)
        absThreshold_ = absolute;
    if (!rowsLinked_)
        LinkRows();
    if (!workAllocated_ && !AllocateWorkVectors())
        status_ = kStatusOutOfMemory;
    // The Markowitz counts and the cursors serve this ordering only: made here, they are given back
    // whatever way it ends (the refactorizations of a large AC run keep no room for them), and later
    // exchanges walk from the heads.
    struct OrderingScope {
        CSparseMatrix& matrix;
        ~OrderingScope()
        {
            matrix.ordering_ = false;
            std::vector<CSparseElement**>().swap(matrix.rowCursor_);
            std::vector<CSparseElement**>().swap(matrix.colCursor_);
            std::vector<int>().swap(matrix.markowitzRow_);
            std::vector<int>().swap(matrix.markowitzCol_);
            std::vector<int64_t>().swap(matrix.markowitzProd_);
        }
    } scope{*this};
    if (status_ == 0) {
        try {
            const size_t entries = static_cast<size_t>(allocatedSize_) + 1;
            markowitzRow_.assign(entries, 0);
            markowitzCol_.assign(entries, 0);
            markowitzProd_.assign(entries + 1, 0);
        } catch (const std::bad_alloc&) {
            status_ = kStatusOutOfMemory;
        }
    }
    if (status_ > 100)
        return status_;
    // The structure may change with the new order: the refactorization chooses its updating anew.
    partitioned_ = false;

    CountMarkowitz(1);
    try {
        rowCursor_.assign(static_cast<size_t>(size_) + 1, nullptr);
        colCursor_.assign(static_cast<size_t>(size_) + 1, nullptr);
        ordering_ = true;
    } catch (const std::bad_alloc&) {
        ordering_ = false;   // the exchanges walk from the heads
    }
    for (int step = 1; step <= size_; ++step) {
        CSparseElement* pivot = SearchForPivot(step, diagonalPivoting);
        if (!pivot) {
            Singular(step);
            break;
        }
        ExchangeRowsAndCols(pivot, step);
        if (complex_)
            EliminateComplex(pivot, step);
        else
            EliminateReal(pivot, step);
        if (status_ > 100)
            break;
        UpdateMarkowitzNumbers(pivot);
    }
    if (status_ == 0) {
        // Gradual underflow of tiny elements is no fault of the ordering (nor of the run).
        status_ = math_geterror(run_);
        if (status_ == kStatusFpUnderflow)
            status_ = 0;
    }
    if (status_ == 0) {
        needsOrdering_ = false;
        factored_ = true;
    }
    return status_;
}

void CSparseMatrix::LinkRows()
{
    // Columns from last to first, each element pushed onto its row: row lists come out sorted.
    for (int row = 1; row <= size_; ++row)
        firstInRow_[row] = nullptr;
    for (int col = size_; col >= 1; --col) {
        for (CSparseElement* element = firstInCol_[col]; element; element = element->nextInCol) {
            element->col = col;
            element->nextInRow = firstInRow_[element->row];
            firstInRow_[element->row] = element;
        }
    }
    rowsLinked_ = true;
    std::vector<CSparseElement*>().swap(lastFoundInCol_);
    // Where every row and column stood before this first ordering (see UndoOrdering).
    firstOrderRows_.assign(extToIntRow_.begin(), extToIntRow_.end());
    firstOrderCols_.assign(extToIntCol_.begin(), extToIntCol_.end());
    firstOrderSize_ = currentSize_;
}

bool CSparseMatrix::UndoOrdering()
{
    StripFills();
    if (!rowsLinked_)
        return true;
    // Rows or columns that came after the first ordering have no place before it.
    if (firstOrderSize_ != currentSize_ || firstOrderRows_.size() != extToIntRow_.size())
        return false;
    try {
        lastFoundInCol_.assign(static_cast<size_t>(allocatedSize_) + 1, nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Every element to its first place, gathered on the row lists of its new row; the rows are
    // relinked by the next ordering.
    std::fill(firstInRow_.begin(), firstInRow_.end(), nullptr);
    for (int col = 1; col <= size_; ++col) {
        const int newCol = firstOrderCols_[intToExtCol_[col]];
        for (CSparseElement* element = firstInCol_[col]; element; element = element->nextInCol) {
            element->row = firstOrderRows_[intToExtRow_[element->row]];
            element->col = newCol;
            element->nextInRow = firstInRow_[element->row];
            firstInRow_[element->row] = element;
        }
    }
    // Rows from last to first, each element pushed onto its column: column lists come out sorted.
    std::fill(firstInCol_.begin(), firstInCol_.end(), nullptr);
    std::fill(diag_.begin(), diag_.end(), nullptr);
    for (int row = size_; row >= 1; --row) {
        for (CSparseElement* element = firstInRow_[row]; element; element = element->nextInRow) {
            element->nextInCol = firstInCol_[element->col];
            firstInCol_[element->col] = element;
            if (element->row == element->col)
                diag_[row] = element;
        }
    }
    extToIntRow_.assign(firstOrderRows_.begin(), firstOrderRows_.end());
    extToIntCol_.assign(firstOrderCols_.begin(), firstOrderCols_.end());
    std::fill(intToExtRow_.begin(), intToExtRow_.end(), 0);
    std::fill(intToExtCol_.begin(), intToExtCol_.end(), 0);
    for (size_t external = 1; external < extToIntRow_.size(); ++external) {
        if (extToIntRow_[external] > 0)
            intToExtRow_[extToIntRow_[external]] = static_cast<int>(external);
        if (extToIntCol_[external] > 0)
            intToExtCol_[extToIntCol_[external]] = static_cast<int>(external);
    }
    rowsLinked_ = false;
    factored_ = false;
    partitioned_ = false;
    return true;
}

bool CSparseMatrix::AllocateWorkVectors()
{
    try {
        // Sized for the allocated room; growing the room frees them.
        const size_t entries = static_cast<size_t>(allocatedSize_) + 1;
        work_.assign(2 * entries, 0.0);
        workElements_.assign(entries, nullptr);
        realDirect_.assign(entries, 0);
        if (complex_)
            complexDirect_.assign(entries, 0);
    } catch (const std::bad_alloc&) {
        FreeWorkVectors();
        return false;
    }
    workAllocated_ = true;
    return true;
}

void CSparseMatrix::CountMarkowitz(int step)
{
    // Counts of the reduced matrix, each without the element on the diagonal's own position.
    for (int i = step; i <= size_; ++i) {
        int count = -1;
        for (CSparseElement* element = firstInRow_[i]; element; element = element->nextInRow)
            if (element->col >= step)
                ++count;
        markowitzRow_[i] = count;
    }
    for (int i = step; i <= size_; ++i) {
        int count = -1;
        for (CSparseElement* element = firstInCol_[i]; element; element = element->nextInCol)
            if (element->row >= step)
                ++count;
        markowitzCol_[i] = count;
    }
    singletons_ = 0;
    for (int i = step; i <= size_; ++i) {
        markowitzProd_[i] = Product(i);
        if (markowitzProd_[i] == 0)
            ++singletons_;
    }
}

double CSparseMatrix::Magnitude(const CSparseElement* element) const
{
    return complex_ ? std::fabs(element->real) + std::fabs(ImagPart(element)) : std::fabs(element->real);
}

double CSparseMatrix::LargestOtherInColumn(const CSparseElement* element, int step) const
{
    double largest = 0.0;
    for (const CSparseElement* other = firstInCol_[element->col]; other; other = other->nextInCol)
        if (other->row >= step && other != element)
            largest = std::max(largest, Magnitude(other));
    return largest;
}

bool CSparseMatrix::Acceptable(const CSparseElement* element, int step) const
{
    const double magnitude = Magnitude(element);
    return magnitude > absThreshold_ && magnitude > relThreshold_ * LargestOtherInColumn(element, step);
}

CSparseElement* CSparseMatrix::SearchForPivot(int step, bool diagonalPivoting)
{
    CSparseElement* pivot = nullptr;
    if (singletons_ > 0 && (pivot = SearchForSingleton(step)))
        return pivot;
    if (diagonalPivoting) {
        if ((pivot = QuicklySearchDiagonal(step)))
            return pivot;
        if ((pivot = SearchDiagonal(step)))
            return pivot;
    }
    return SearchEntireMatrix(step);
}

CSparseElement* CSparseMatrix::SearchForSingleton(int step)
{
    std::vector<int64_t>& product = markowitzProd_;
    // Position size + 1 stands for the step itself; position step - 1 stops the downward scan.
    product[size_ + 1] = product[step];
    product[step - 1] = 0;
    int left = singletons_--;
    int index = size_ + 2;
    while (left-- > 0) {
        while (product[--index] != 0) {
        }
        if (index < step)
            break;
        const int i = index > size_ ? step : index;
        CSparseElement* diagonal = diag_[i];
        if (!diagonal)
            break;
        if (Acceptable(diagonal, step))
            return diagonal;
    }
    ++singletons_;
    return nullptr;
}

CSparseElement* CSparseMatrix::QuicklySearchDiagonal(int step)
{
    std::vector<int64_t>& product = markowitzProd_;
    CSparseElement* ties[kMaxTies];
    int lastTie = -1;
    int64_t minProduct = kLargestProduct;
    product[step - 1] = -1;
    product[size_ + 1] = product[step];
    int index = size_ + 2;
    for (;;) {
        while (product[--index] > minProduct) {
        }
        if (index < step)
            break;
        const int i = index > size_ ? step : index;
        CSparseElement* diagonal = diag_[i];
        if (!diagonal)
            continue;
        const double magnitude = Magnitude(diagonal);
        if (magnitude <= absThreshold_)
            continue;
        if (product[index] == 1) {
            // One other element in the row and one in the column: when they lie symmetrically and the
            // diagonal is at least as large as both, eliminating it cannot lose accuracy.
            CSparseElement* otherInRow = diagonal->nextInRow;
            CSparseElement* otherInCol = diagonal->nextInCol;
            if (!otherInRow && !otherInCol) {
                otherInRow = firstInRow_[i];
                while (otherInRow && (otherInRow->col < step || otherInRow->col == i))
                    otherInRow = otherInRow->nextInRow;
                otherInCol = firstInCol_[i];
                while (otherInCol && (otherInCol->row < step || otherInCol->row == i))
                    otherInCol = otherInCol->nextInCol;
            }
            if (otherInRow && otherInCol && otherInRow->col == otherInCol->row &&
                magnitude >= std::max(Magnitude(otherInRow), Magnitude(otherInCol)))
                return diagonal;
        }
        if (product[index] < minProduct) {
            ties[0] = diagonal;
            lastTie = 0;
            minProduct = product[index];
        } else if (lastTie < kMaxTies - 1) {
            ties[++lastTie] = diagonal;
            if (lastTie >= minProduct * kTiesMultiplier)
                break;
        }
    }
    CSparseElement* chosen = nullptr;
    double bestRatio = 1.0 / relThreshold_;
    for (int t = 0; t <= lastTie; ++t) {
        const double ratio = LargestOtherInColumn(ties[t], step) / Magnitude(ties[t]);
        if (ratio < bestRatio) {
            chosen = ties[t];
            bestRatio = ratio;
        }
    }
    return chosen;
}

CSparseElement* CSparseMatrix::SearchDiagonal(int step)
{
    std::vector<int64_t>& product = markowitzProd_;
    CSparseElement* chosen = nullptr;
    int64_t minProduct = kLargestProduct;
    double chosenRatio = 0.0;
    int ties = 0;
    product[size_ + 1] = product[step];
    for (int index = size_ + 1; index > step; --index) {
        if (product[index] > minProduct)
            continue;
        const int i = index > size_ ? step : index;
        CSparseElement* diagonal = diag_[i];
        if (!diagonal)
            continue;
        const double magnitude = Magnitude(diagonal);
        if (magnitude <= absThreshold_)
            continue;
        const double largest = LargestOtherInColumn(diagonal, step);
        if (magnitude <= relThreshold_ * largest)
            continue;
        const double ratio = largest / magnitude;
        if (product[index] < minProduct) {
            chosen = diagonal;
            chosenRatio = ratio;
            minProduct = product[index];
            ties = 0;
        } else {
            ++ties;
            if (ratio < chosenRatio) {
                chosen = diagonal;
                chosenRatio = ratio;
            }
            if (ties >= minProduct * kTiesMultiplier)
                return chosen;
        }
    }
    return chosen;
}

CSparseElement* CSparseMatrix::SearchEntireMatrix(int step)
{
    CSparseElement* chosen = nullptr;
    CSparseElement* largestElement = nullptr;
    double largestMagnitude = 0.0;
    double chosenRatio = 0.0;
    int64_t minProduct = kLargestProduct;
    int ties = 0;
    for (int col = step; col <= size_; ++col) {
        CSparseElement* first = firstInCol_[col];
        while (first && first->row < step)
            first = first->nextInCol;
        // The column's largest magnitude, its element and the largest of the others: an element is
        // measured against the largest other element of its column, so that with a relative
        // threshold of 1 a column's strictly largest element can still be a candidate.
        double largestInCol = 0.0;
        double secondInCol = 0.0;
        const CSparseElement* largestOfCol = nullptr;
        for (CSparseElement* element = first; element; element = element->nextInCol) {
            const double magnitude = Magnitude(element);
            if (magnitude > largestInCol) {
                secondInCol = largestInCol;
                largestInCol = magnitude;
                largestOfCol = element;
            } else {
                secondInCol = std::max(secondInCol, magnitude);
            }
        }
        if (largestInCol == 0.0)
            continue;
        for (CSparseElement* element = first; element; element = element->nextInCol) {
            const double magnitude = Magnitude(element);
            if (magnitude > largestMagnitude) {
                largestElement = element;
                largestMagnitude = magnitude;
            }
            const int64_t product = HeldProduct(markowitzRow_[element->row], markowitzCol_[col]);
            const double largestOther = element == largestOfCol ? secondInCol : largestInCol;
            if (product > minProduct || magnitude <= relThreshold_ * largestOther || magnitude <= absThreshold_)
                continue;
            const double ratio = largestInCol / magnitude;
            if (product < minProduct) {
                chosen = element;
                chosenRatio = ratio;
                minProduct = product;
                ties = 0;
            } else {
                ++ties;
                if (ratio < chosenRatio) {
                    chosen = element;
                    chosenRatio = ratio;
                }
                if (ties >= minProduct * kTiesMultiplier)
                    return chosen;
            }
        }
    }
    if (chosen)
        return chosen;
    if (largestMagnitude == 0.0) {
        status_ = kStatusMatrixSingular;
        return nullptr;
    }
    return largestElement;
}

CSparseElement* CSparseMatrix::FindDiagonal(int index) const
{
    CSparseElement* element = firstInCol_[index];
    while (element && element->row < index)
        element = element->nextInCol;
    return element && element->row == index ? element : nullptr;
}

void CSparseMatrix::AdjustSingletons(int64_t oldProduct, int64_t newProduct)
{
    if ((oldProduct == 0) == (newProduct == 0))
        return;
    if (newProduct == 0)
        ++singletons_;
    else
        --singletons_;
}

void CSparseMatrix::ExchangeRowsAndCols(CSparseElement* pivot, int step)
{
    const int row = pivot->row;
    const int col = pivot->col;
    if (row == step && col == step)
        return;
    if (row == col) {
        ExchangeRows(step, row);
        ExchangeCols(step, row);
        std::swap(markowitzProd_[step], markowitzProd_[row]);
        std::swap(diag_[step], diag_[row]);
        return;
    }
    const int64_t oldStep = markowitzProd_[step];
    const int64_t oldRow = markowitzProd_[row];
    const int64_t oldCol = markowitzProd_[col];
    if (row != step) {
        ExchangeRows(step, row);
        markowitzProd_[row] = Product(row);
        AdjustSingletons(oldRow, markowitzProd_[row]);
    }
    if (col != step) {
        ExchangeCols(step, col);
        markowitzProd_[col] = Product(col);
        AdjustSingletons(oldCol, markowitzProd_[col]);
        diag_[col] = FindDiagonal(col);
    }
    if (row != step)
        diag_[row] = FindDiagonal(row);
    diag_[step] = FindDiagonal(step);
    markowitzProd_[step] = Product(step);
    AdjustSingletons(oldStep, markowitzProd_[step]);
}

void CSparseMatrix::ExchangeRows(int row1, int row2)
{
    if (row1 == row2)
        return;
    if (row1 > row2)
        std::swap(row1, row2);
    // Every column that holds an element of either row swaps the two elements' places.
    ExchangeLines<&CSparseElement::nextInRow, &CSparseElement::col, &CSparseElement::nextInCol, &CSparseElement::row>(
        firstInCol_.data(), ordering_ ? colCursor_.data() : nullptr, firstInRow_[row1], firstInRow_[row2], row1, row2);
    if (!markowitzRow_.empty())   // an ordering runs
        std::swap(markowitzRow_[row1], markowitzRow_[row2]);
    std::swap(firstInRow_[row1], firstInRow_[row2]);
    if (ordering_)
        std::swap(rowCursor_[row1], rowCursor_[row2]);   // a cursor follows its list
    std::swap(intToExtRow_[row1], intToExtRow_[row2]);
    extToIntRow_[intToExtRow_[row1]] = row1;
    extToIntRow_[intToExtRow_[row2]] = row2;
}

void CSparseMatrix::ExchangeCols(int col1, int col2)
{
    if (col1 == col2)
        return;
    if (col1 > col2)
        std::swap(col1, col2);
    ExchangeLines<&CSparseElement::nextInCol, &CSparseElement::row, &CSparseElement::nextInRow, &CSparseElement::col>(
        firstInRow_.data(), ordering_ ? rowCursor_.data() : nullptr, firstInCol_[col1], firstInCol_[col2], col1, col2);
    if (!markowitzCol_.empty())
        std::swap(markowitzCol_[col1], markowitzCol_[col2]);
    std::swap(firstInCol_[col1], firstInCol_[col2]);
    if (ordering_)
        std::swap(colCursor_[col1], colCursor_[col2]);
    std::swap(intToExtCol_[col1], intToExtCol_[col2]);
    extToIntCol_[intToExtCol_[col1]] = col1;
    extToIntCol_[intToExtCol_[col2]] = col2;
}

CSparseElement* CSparseMatrix::CreateFillin(int row, int col, CSparseElement** colLink)
{
    CSparseElement* fillin = NewFillin();
    if (!fillin)
        return nullptr;
    StartRecord(fillin, row, col, *colLink);
    *colLink = fillin;
    InsertInRow(fillin);
    if (row == col)
        diag_[row] = fillin;
    ++fillinCount_;
    ++elementCount_;
    ++markowitzRow_[row];
    markowitzProd_[row] = Product(row);
    if (markowitzRow_[row] == 1 && markowitzCol_[row] != 0)
        --singletons_;
    ++markowitzCol_[col];
    markowitzProd_[col] = Product(col);
    if (markowitzCol_[col] == 1 && markowitzRow_[col] != 0)
        --singletons_;
    return fillin;
}

int CSparseMatrix::EliminateReal(CSparseElement* pivot, int step)
{
    if (pivot->real == 0.0)
        return Singular(step);
    pivot->real = 1.0 / pivot->real;
    for (CSparseElement* upper = pivot->nextInRow; upper; upper = upper->nextInRow) {
        upper->real *= pivot->real;
        const bool upperUseful = std::fabs(upper->real) > kTiny;
        CSparseElement** subLink = &upper->nextInCol;
        for (CSparseElement* lower = pivot->nextInCol; lower; lower = lower->nextInCol) {
            const int row = lower->row;
            while (*subLink && (*subLink)->row < row)
                subLink = &(*subLink)->nextInCol;
            CSparseElement* sub = *subLink;
            if (!sub || sub->row != row) {
                sub = CreateFillin(row, upper->col, subLink);
                if (!sub)
                    return status_ = kStatusOutOfMemory;
            }
            if (upperUseful && std::fabs(lower->real) > kTiny)
                sub->real -= upper->real * lower->real;
            subLink = &sub->nextInCol;
        }
    }
    return 0;
}

int CSparseMatrix::EliminateComplex(CSparseElement* pivot, int step)
{
    const double a = pivot->real;
    const double b = ImagPart(pivot);
    if (a == 0.0 && b == 0.0)
        return Singular(step);
    // 1 / (a + ib), dividing by the larger part first so that neither square can overflow.
    double recipReal;
    double recipImag;
    if (std::fabs(a) >= std::fabs(b)) {
        const double r = b / a;
        const double d = a + r * b;
        recipReal = 1.0 / d;
        recipImag = -r / d;
    } else {
        const double r = a / b;
        const double d = b + r * a;
        recipReal = r / d;
        recipImag = -1.0 / d;
    }
    pivot->real = recipReal;
    ImagPart(pivot) = recipImag;
    for (CSparseElement* upper = pivot->nextInRow; upper; upper = upper->nextInRow) {
        const double ur = upper->real * recipReal - ImagPart(upper) * recipImag;
        const double ui = upper->real * recipImag + ImagPart(upper) * recipReal;
        upper->real = ur;
        ImagPart(upper) = ui;
        CSparseElement** subLink = &upper->nextInCol;
        for (CSparseElement* lower = pivot->nextInCol; lower; lower = lower->nextInCol) {
            const int row = lower->row;
            while (*subLink && (*subLink)->row < row)
                subLink = &(*subLink)->nextInCol;
            CSparseElement* sub = *subLink;
            if (!sub || sub->row != row) {
                sub = CreateFillin(row, upper->col, subLink);
                if (!sub)
                    return status_ = kStatusOutOfMemory;
            }
            sub->real -= ur * lower->real - ui * ImagPart(lower);
            ImagPart(sub) -= ur * ImagPart(lower) + ui * lower->real;
            subLink = &sub->nextInCol;
        }
    }
    return 0;
}

void CSparseMatrix::UpdateMarkowitzNumbers(const CSparseElement* pivot)
{
    for (const CSparseElement* lower = pivot->nextInCol; lower; lower = lower->nextInCol) {
        const int row = lower->row;
        --markowitzRow_[row];
        markowitzProd_[row] = Product(row);
        if (markowitzRow_[row] == 0)
            ++singletons_;
    }
    for (const CSparseElement* upper = pivot->nextInRow; upper; upper = upper->nextInRow) {
        const int col = upper->col;
        --markowitzCol_[col];
        markowitzProd_[col] = Product(col);
        if (markowitzCol_[col] == 0 && markowitzRow_[col] != 0)
            ++singletons_;
    }
}
