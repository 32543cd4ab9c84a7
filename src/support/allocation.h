// Checked allocation.
//
// Every heap block the program's own code owns comes from MyMalloc, MyCalloc or MyRealloc. When the
// run-time allocator fails, the allocator first gives memory back by trimming the undo histories of
// the open documents and retries once; when that fails too it releases the emergency reserve (so the
// caller can still report 15002 and the user can save work) and writes "out of mem in ..." to the
// trace log. Every wrapper that sees a null from a lower layer adds its own line, so one shortage
// leaves a chain of lines, innermost first. Nothing here throws.
#pragma once
#include <cstddef>
#include <cstdint>

extern char EmptyString[2];

// Checked allocation: null on failure (after giving memory back and releasing the reserve); never throws.
void* MyMalloc(size_t n);
void* MyCalloc(size_t n);
// A zero size releases the block and gives null (no shortage is reported).
void* MyRealloc(void* block, size_t n);

// Frees a block of the checked allocator; null and EmptyString are left alone.
void MyFree(void* block);

// Resizes *owner from oldSize to newSize bytes and zero-fills the added tail. An owner holding
// EmptyString, or an oldSize of 0, gets a fresh zeroed block. On failure the owner keeps its old block
// and null is returned. A newSize of 0 releases the block: the owner becomes null, nothing is reported.
void* CRealloc(void** owner, size_t newSize, size_t oldSize);
template <typename T>
T* CRealloc(T** owner, size_t newSize, size_t oldSize)
{
    void* block = *owner;
    void* result = CRealloc(&block, newSize, oldSize);
    *owner = static_cast<T*>(block);
    return static_cast<T*>(result);
}

// Frees what *owner holds (unless EmptyString), then stores a zeroed block of count * elementSize bytes
// in it when both are non-zero. Returns the new block (null for a zero count or size, or out of memory).
void* alloc1(void** owner, size_t count, size_t elementSize);
template <typename T>
T* alloc1(T** owner, size_t count, size_t elementSize)
{
    void* block = *owner;
    void* result = alloc1(&block, count, elementSize);
    *owner = static_cast<T*>(block);
    return static_cast<T*>(result);
}
// A new zeroed block of count * elementSize bytes without an owner; null when either is 0.
void* alloc1(size_t count, size_t elementSize);

// Common failure tail: releases the emergency reserve and, while the trace log is on, writes
// "out of mem in <routine> <module> <line>".
void ReportOutOfMemory(const char* routine, const char* module, int line);

// Two-dimensional arrays: a row table whose entry 0 is also the one zeroed data block; row i points
// at element i * columns. The table always has at least one entry so that an array of zero rows still
// records (and frees) its data block.
template <typename T>
void free2(T*** owner)
{
    T** table = *owner;
    if (table && static_cast<void*>(table) != EmptyString) {
        MyFree(table[0]);
        MyFree(table);
    }
    *owner = nullptr;
}

template <typename T>
T** alloc2(T*** owner, size_t columns, size_t rows)
{
    free2(owner);
    const size_t cells = columns * rows;
    if ((columns != 0 && cells / columns != rows) || cells > SIZE_MAX / sizeof(T)) {
        ReportOutOfMemory("alloc2 1", "allocation", __LINE__);
        return nullptr;
    }
    T* data = static_cast<T*>(MyCalloc(cells == 0 ? 1 : cells * sizeof(T)));
    if (!data) {
        ReportOutOfMemory("alloc2 1", "allocation", __LINE__);
        return nullptr;
    }
    T** table = static_cast<T**>(MyCalloc((rows == 0 ? 1 : rows) * sizeof(T*)));
    if (!table) {
        MyFree(data);
        ReportOutOfMemory("alloc2 2", "allocation", __LINE__);
        return nullptr;
    }
    table[0] = data;
    for (size_t i = 1; i < rows; ++i)
        table[i] = data + i * columns;
    *owner = table;
    return table;
}

// A dense matrix of doubles (rows of columns values, not cleared). The header lies just before the
// first row pointer; its row-name table is null here.
struct DenseMatrixHeader {
    int32_t rows;
    int32_t columns;
    char** rowNames;
};
// Null when a block cannot be had: the rows allocated so far and the header block are freed first,
// then 15002 is reported through the message routine with the code string "E".
double** AllocDenseMatrix(int rows, int columns);
// Frees every row and the header block; null does nothing.
void FreeDenseMatrix(double** matrix);
inline DenseMatrixHeader* DenseMatrixHeaderOf(double** matrix)
{
    return reinterpret_cast<DenseMatrixHeader*>(matrix) - 1;
}

// The emergency reserve: 8 MiB held from start-up (and again before each netlist generation) and
// released by the first allocation failure so that the failing operation can still be reported.
constexpr size_t kReserveSize = 8 * 1024 * 1024;
void AllocReserve();
void FreeReserve();
// The reserve block (beginning with "mem"), or null when it is not held.
const char* ReserveBlock();

// Next capacity for a growing buffer that holds n items.
int GrowSize(int n);

// The square root of 2, for distortion and plot code.
extern const double Sqrt2;

// Gives memory back before an allocation is retried (the open documents trim their undo histories).
// Installed by the document list when the first document opens; null while none can have opened.
extern void (*MemoryGiveBackHook)();

// Test seam: when set, each run-time allocation made by the checked allocator and the program's byte
// buffers asks it first, and a true answer makes that allocation fail. Null in the program.
extern bool (*AllocationFailureInjector)(size_t n);
// True when the injector wants an allocation of n bytes to fail.
bool AllocationShouldFail(size_t n);
// A block of n bytes that the program cuts from memory it holds (support/cut_chunks.h) is an
// allocation to the injector: true when it must fail, asked again after the memory given back as
// MyMalloc asks, the shortage then reported.
bool CutShouldFail(size_t n);
