// Sparse matrix: creation, element storage, index translation, clearing, preordering and fill-in
// removal. Ordering is in sparse_order.cpp, refactorization and solve in sparse_factor.cpp.
#include "solver/sparse_matrix.h"

#include "support/allocation.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kMinimumAllocatedSize = 6;
constexpr int kLaterBlockSize = 2040;

// Growth of an allocated room: half as much again, or what is needed when that is more.
int GrownRoom(int room, int needed)
{
    return std::max(static_cast<int>(room * 1.5), needed);
}

// A block of element records of the given size, left unwritten: the first blocks are sized for six
// elements and four fill-ins a row, far more than most circuits use, and the pages of a large block
// that are never written take no memory. NewElement and NewFillin hand out records that their
// callers fill whole.
CSparseElement* NewBlock(int count, size_t recordBytes)
{
    return static_cast<CSparseElement*>(MyMalloc(recordBytes * static_cast<size_t>(count)));
}

} // namespace

std::unique_ptr<CSparseMatrix> CSparseMatrix::Create(int size, bool complex, int* status, int reserveSize,
                                                     CThread* run)
{
    int localStatus = 0;
    int& result = status ? *status : localStatus;
    if (size < 0) {
        result = kStatusMatrixNegativeSize;
        return nullptr;
    }
    std::unique_ptr<CSparseMatrix> matrix(new (std::nothrow) CSparseMatrix);
    if (!matrix) {
        result = kStatusOutOfMemory;
        return nullptr;
    }
    const int room = std::max({kMinimumAllocatedSize, size, reserveSize});
    matrix->complex_ = complex;
    matrix->complexAtClear_ = complex;
    matrix->holdsImaginary_ = complex;
    matrix->size_ = size;
    matrix->run_ = run;
    try {
        matrix->allocatedSize_ = room;
        matrix->diag_.assign(room + 1, nullptr);
        matrix->firstInCol_.assign(room + 1, nullptr);
        matrix->lastFoundInCol_.assign(room + 1, nullptr);
        matrix->firstInRow_.assign(room + 1, nullptr);
        matrix->intToExtRow_.assign(room + 1, 0);
        matrix->intToExtCol_.assign(room + 1, 0);
        matrix->allocatedExtSize_ = room;
        matrix->extToIntRow_.assign(room + 1, -1);
        matrix->extToIntCol_.assign(room + 1, -1);
    } catch (const std::bad_alloc&) {
        result = kStatusOutOfMemory;
        return nullptr;
    }
    if (!matrix->AllocateElementBlock(6 * room) || !matrix->AllocateFillinBlock(4 * room)) {
        result = kStatusOutOfMemory;
        return nullptr;
    }
    result = 0;
    return matrix;
}

CSparseMatrix::~CSparseMatrix()
{
    for (void* block : blocks_)
        MyFree(block);
}

bool CSparseMatrix::AllocateElementBlock(int count)
{
    try {
        blocks_.reserve(blocks_.size() + 1);
        elementBlocks_.reserve(elementBlocks_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* block = NewBlock(count, RecordBytes());
    if (!block)
        return false;
    blocks_.push_back(block);
    elementBlocks_.push_back({block, count});
    nextElement_ = block;
    elementsLeft_ = count;
    return true;
}

bool CSparseMatrix::AllocateFillinBlock(int count)
{
    try {
        blocks_.reserve(blocks_.size() + 1);
        fillinBlocks_.reserve(fillinBlocks_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* block = NewBlock(count, RecordBytes());
    if (!block)
        return false;
    blocks_.push_back(block);
    fillinBlocks_.push_back({block, count});
    fillinBlockIndex_ = fillinBlocks_.size() - 1;
    nextFillin_ = block;
    fillinsLeft_ = count;
    return true;
}

CSparseElement* CSparseMatrix::NewElement()
{
    if (elementsLeft_ == 0 && !AllocateElementBlock(kLaterBlockSize))
        return nullptr;
    --elementsLeft_;
    CSparseElement* record = nextElement_;
    nextElement_ = RecordAfter(record, 1);
    return record;
}

CSparseElement* CSparseMatrix::NewFillin()
{
    if (fillinsLeft_ == 0) {
        // Blocks kept from before a StripFills are used again before new ones are allocated.
        if (fillinBlockIndex_ + 1 < fillinBlocks_.size()) {
            const RecordBlock& next = fillinBlocks_[++fillinBlockIndex_];
            nextFillin_ = next.block;
            fillinsLeft_ = next.count;
        } else if (!AllocateFillinBlock(kLaterBlockSize)) {
            return nullptr;
        }
    }
    --fillinsLeft_;
    CSparseElement* record = nextFillin_;
    nextFillin_ = RecordAfter(record, 1);
    return record;
}

bool CSparseMatrix::GrowInternal(int needed)
{
    const int room = GrownRoom(allocatedSize_, needed);
    try {
        diag_.resize(room + 1, nullptr);
        firstInCol_.resize(room + 1, nullptr);
        if (!rowsLinked_)
            lastFoundInCol_.resize(room + 1, nullptr);
        firstInRow_.resize(room + 1, nullptr);
        intToExtRow_.resize(room + 1, 0);
        intToExtCol_.resize(room + 1, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    allocatedSize_ = room;
    FreeWorkVectors();
    return true;
}

bool CSparseMatrix::GrowExternal(int needed)
{
    const int room = GrownRoom(allocatedExtSize_, needed);
    try {
        extToIntRow_.resize(room + 1, -1);
        extToIntCol_.resize(room + 1, -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    allocatedExtSize_ = room;
    return true;
}

void CSparseMatrix::FreeWorkVectors()
{
    // The work vectors are sized for the matrix; the next ordering allocates them anew.
    work_ = {};
    workElements_ = {};
    markowitzRow_ = {};
    markowitzCol_ = {};
    markowitzProd_ = {};
    realDirect_ = {};
    complexDirect_ = {};
    workAllocated_ = false;
    partitioned_ = false;
}

bool CSparseMatrix::TranslateIndex(int external)
{
    if (external > allocatedExtSize_ && !GrowExternal(external))
        return false;
    if (extToIntRow_[external] == -1) {
        const int internal = currentSize_ + 1;
        if (internal > size_) {
            if (internal > allocatedSize_ && !GrowInternal(internal))
                return false;
            size_ = internal;
            needsOrdering_ = true;
        }
        currentSize_ = internal;
        extToIntRow_[external] = internal;
        extToIntCol_[external] = internal;
        intToExtRow_[internal] = external;
        intToExtCol_[internal] = external;
    }
    extSize_ = std::max(extSize_, external);
    return true;
}

CSparseElement* CSparseMatrix::GetElement(int row, int col)
{
    if (row < 0 || col < 0) {
        status_ = kStatusMatrixNegativeSize;
        return nullptr;
    }
    if (row == 0 || col == 0)
        return &discard_[nextDiscard_++ % kDiscardSlots].element;
    if (!TranslateIndex(row) || !TranslateIndex(col)) {
        status_ = kStatusOutOfMemory;
        return nullptr;
    }
    const int intRow = extToIntRow_[row];
    const int intCol = extToIntCol_[col];
    if (intRow == intCol && diag_[intRow])
        return diag_[intRow];
    return FindOrCreate(intRow, intCol);
}

CSparseElement* CSparseMatrix::FindElement(int row, int col)
{
    if (row < 0 || col < 0)
        return nullptr;
    if (row == 0 || col == 0)
        return &discard_[nextDiscard_++ % kDiscardSlots].element;
    if (row > allocatedExtSize_ || col > allocatedExtSize_)
        return nullptr;
    const int intRow = extToIntRow_[row];
    const int intCol = extToIntCol_[col];
    if (intRow <= 0 || intCol <= 0)
        return nullptr;
    if (intRow == intCol)
        return diag_[intRow];
    for (CSparseElement* element = firstInCol_[intCol]; element && element->row <= intRow; element = element->nextInCol)
        if (element->row == intRow)
            return element;
    return nullptr;
}

CSparseElement* CSparseMatrix::FindOrCreate(int row, int col)
{
    CSparseElement** link = &firstInCol_[col];
    // Until the rows are linked, a column's search starts after the element it last found when
    // that one lies above the row: devices reserve in netlist order, and a node that many devices
    // share (a supply) would otherwise be walked from its head for every one of them.
    CSparseElement** lastFound = rowsLinked_ ? nullptr : &lastFoundInCol_[col];
    if (lastFound && *lastFound) {
        if ((*lastFound)->row == row)
            return *lastFound;   // a device's stamps ask for the same element again and again
        if ((*lastFound)->row < row)
            link = &(*lastFound)->nextInCol;
    }
    while (*link && (*link)->row < row)
        link = &(*link)->nextInCol;
    if (*link && (*link)->row == row) {
        if (lastFound)
            *lastFound = *link;
        return *link;
    }
    CSparseElement* element = NewElement();
    if (!element) {
        status_ = kStatusOutOfMemory;
        return nullptr;
    }
    StartRecord(element, row, col, *link);
    *link = element;
    if (lastFound)
        *lastFound = element;
    if (row == col)
        diag_[row] = element;
    ++elementCount_;
    if (rowsLinked_) {
        InsertInRow(element);
        needsOrdering_ = true;
    }
    return element;
}

void CSparseMatrix::InsertInRow(CSparseElement* element)
{
    CSparseElement** link = &firstInRow_[element->row];
    while (*link && (*link)->col < element->col)
        link = &(*link)->nextInRow;
    element->nextInRow = *link;
    *link = element;
}

void CSparseMatrix::Clear()
{
    // Every record handed out, block by block in memory order (the column lists would visit them
    // in an order that the cache cannot follow); a record that no list holds any more is cleared
    // with the others, which does no harm.
    const bool clearImaginary = complex_ || complexAtClear_;
    auto clear = [this, clearImaginary](CSparseElement* records, int count) {
        if (!holdsImaginary_) {
            // Unrolled: the loop's own test and step were three of its four instructions a record.
#pragma GCC unroll 8
            for (CSparseElement *element = records, *const end = records + count; element != end; ++element)
                element->real = 0.0;
            return;
        }
        auto* complexRecords = reinterpret_cast<CComplexSparseElement*>(records);
        for (CComplexSparseElement *slot = complexRecords, *const end = complexRecords + count; slot != end; ++slot) {
            slot->element.real = 0.0;
            if (clearImaginary)
                slot->imag = 0.0;
        }
    };
    for (size_t i = 0; i < elementBlocks_.size(); ++i) {
        const RecordBlock& block = elementBlocks_[i];
        clear(block.block, i + 1 < elementBlocks_.size() ? block.count : block.count - elementsLeft_);
    }
    for (size_t i = 0; i <= fillinBlockIndex_ && i < fillinBlocks_.size(); ++i) {
        const RecordBlock& block = fillinBlocks_[i];
        clear(block.block, i < fillinBlockIndex_ ? block.count : block.count - fillinsLeft_);
    }
    for (CComplexSparseElement& slot : discard_)
        slot.element.real = slot.imag = 0.0;
    status_ = 0;
    factored_ = false;
    singularRow_ = 0;
    singularCol_ = 0;
    complexAtClear_ = complex_;
}

void CSparseMatrix::AddToDiagonal(double g)
{
    if (g == 0.0)
        return;
    for (int i = 1; i <= size_; ++i)
        if (diag_[i])
            diag_[i]->real += g;
}

void CSparseMatrix::SetPivotThresholds(double relative, double absolute)
{
    if (relative > 0.0 && relative <= 1.0)
        relThreshold_ = relative;
    if (absolute >= 0.0)
        absThreshold_ = absolute;
}

uint64_t CSparseMatrix::StructureDigest() const
{
    uint64_t digest = 14695981039346656037ull;   // FNV-1a over 64-bit words
    const auto mix = [&digest](uint64_t word) {
        digest ^= word;
        digest *= 1099511628211ull;
    };
    mix(static_cast<uint64_t>(size_));
    mix(static_cast<uint64_t>(currentSize_));
    mix(static_cast<uint64_t>(elementCount_));
    mix(static_cast<uint64_t>(fillinCount_));
    mix((needsOrdering_ ? 1u : 0u) | (factored_ ? 2u : 0u) | (rowsLinked_ ? 4u : 0u) | (partitioned_ ? 8u : 0u) |
        (complex_ ? 16u : 0u));
    uint64_t bits = 0;
    std::memcpy(&bits, &relThreshold_, sizeof bits);
    mix(bits);
    std::memcpy(&bits, &absThreshold_, sizeof bits);
    mix(bits);
    for (const std::vector<int>* map : {&extToIntRow_, &extToIntCol_})
        for (const int index : *map)
            mix(static_cast<uint64_t>(static_cast<uint32_t>(index)));
    for (int col = 1; col <= size_; ++col) {
        mix(~0ull);
        for (const CSparseElement* element = firstInCol_[col]; element; element = element->nextInCol)
            mix(static_cast<uint64_t>(element->row));
    }
    if (rowsLinked_)
        for (int row = 1; row <= size_; ++row) {
            mix(~0ull);
            for (const CSparseElement* element = firstInRow_[row]; element; element = element->nextInRow)
                mix(static_cast<uint64_t>(element->col));
        }
    return digest;
}

// The twins of column col: elements (r, col) with |value| 1 whose mirror (col, r) also has |value| 1.
// Counting stops at 2; the first pair found is returned.
int CSparseMatrix::CountTwins(int col, CSparseElement** twinInCol, CSparseElement** mirror) const
{
    int twins = 0;
    for (CSparseElement* candidate = firstInCol_[col]; candidate; candidate = candidate->nextInCol) {
        if (std::fabs(candidate->real) != 1.0)
            continue;
        const int row = candidate->row;
        CSparseElement* other = firstInCol_[row];
        while (other && other->row != col)
            other = other->nextInCol;
        if (!other || std::fabs(other->real) != 1.0)
            continue;
        if (++twins >= 2)
            return twins;
        *twinInCol = candidate;
        *mirror = other;
    }
    return twins;
}

// Swaps column col with the column of the mirror, so that both twins land on the diagonal.
void CSparseMatrix::SwapTwinColumns(int col, CSparseElement* twinInCol, CSparseElement* mirror)
{
    const int other = twinInCol->row;
    std::swap(firstInCol_[col], firstInCol_[other]);
    std::swap(lastFoundInCol_[col], lastFoundInCol_[other]);
    std::swap(intToExtCol_[col], intToExtCol_[other]);
    extToIntCol_[intToExtCol_[col]] = col;
    extToIntCol_[intToExtCol_[other]] = other;
    // The mirror (row col) now heads column col's list; the twin (row other) column other's.
    mirror->col = col;
    twinInCol->col = other;
    diag_[col] = mirror;
    diag_[other] = twinInCol;
}

int CSparseMatrix::PreorderMNA()
{
    if (rowsLinked_)
        return status_;
    int start = 1;
    bool anotherPass = false;
    do {
        anotherPass = false;
        bool swapped = false;
        CSparseElement* twin = nullptr;
        CSparseElement* mirror = nullptr;
        for (int col = start; col <= size_; ++col) {
            if (diag_[col])
                continue;
            const int twins = CountTwins(col, &twin, &mirror);
            if (twins == 1) {
                SwapTwinColumns(col, twin, mirror);
                swapped = true;
            } else if (twins > 1 && !anotherPass) {
                anotherPass = true;
                start = col;
            }
        }
        // Only columns with several twins are left: settle the first of them and look again.
        if (anotherPass && !swapped) {
            for (int col = start; col <= size_; ++col) {
                if (!diag_[col] && CountTwins(col, &twin, &mirror) > 0) {
                    SwapTwinColumns(col, twin, mirror);
                    break;
                }
            }
        }
    } while (anotherPass);
    return status_;
}

void CSparseMatrix::StripFills()
{
    needsOrdering_ = true;
    // The factor arrays name the fill-ins: they go now, so that they never stand beside the fill-ins
    // and arrays of the next order.
    partitioned_ = false;
    ReleaseFactorArrays();
    if (fillinCount_ == 0)
        return;
    elementCount_ -= fillinCount_;
    // Fill-ins are handed out in block order; row 0 marks them for unlinking.
    int left = fillinCount_;
    for (const RecordBlock& block : fillinBlocks_) {
        const int used = std::min(left, block.count);
        for (int i = 0; i < used; ++i)
            RecordAfter(block.block, static_cast<size_t>(i))->row = 0;
        left -= used;
        if (left == 0)
            break;
    }
    fillinCount_ = 0;
    fillinBlockIndex_ = 0;
    nextFillin_ = fillinBlocks_[0].block;
    fillinsLeft_ = fillinBlocks_[0].count;

    for (int col = 1; col <= size_; ++col) {
        CSparseElement** link = &firstInCol_[col];
        while (*link) {
            if ((*link)->row == 0) {
                if (diag_[col] == *link)
                    diag_[col] = nullptr;
                *link = (*link)->nextInCol;
            } else {
                link = &(*link)->nextInCol;
            }
        }
    }
    for (int row = 1; row <= size_; ++row) {
        CSparseElement** link = &firstInRow_[row];
        while (*link) {
            if ((*link)->row == 0)
                *link = (*link)->nextInRow;
            else
                link = &(*link)->nextInRow;
        }
    }
}
