/*
 * Wraps the C allocator so that a shortage is met with one attempt to free memory, one retry and
 * then a report. MyMalloc and MyRealloc carry out that sequence; MyCalloc, CRealloc and alloc1
 * build on them and add zeroing, ownership and size checks. The dense-matrix routines use
 * RawMalloc directly and report through WaitDialog instead. The reserve is shared state:
 * AllocReserve fills it and ReportOutOfMemory empties it.
 */
#include "support/allocation.h"
#include "support/heap_pages.h"

#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/verbose_log.h"

#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr const char* kModule = "allocation";

char* g_reserve = nullptr;
// A give-back step may free undo records whose destructors allocate; a shortage inside it must not
// start a second give-back.
bool g_givingBack = false;

void* RawMalloc(size_t n)
{
    return AllocationShouldFail(n) ? nullptr : std::malloc(n);
}

void* RawRealloc(void* block, size_t n)
{
    return AllocationShouldFail(n) ? nullptr : std::realloc(block, n);
}

void GiveBackOnce()
{
    if (g_givingBack)
        return;
    g_givingBack = true;
    if (MemoryGiveBackHook)
        MemoryGiveBackHook();
    g_givingBack = false;
}

} // namespace

bool (*AllocationFailureInjector)(size_t n) = nullptr;
void (*MemoryGiveBackHook)() = nullptr;
const double Sqrt2 = 1.41421356237309504880;

bool AllocationShouldFail(size_t n)
{
    return AllocationFailureInjector && AllocationFailureInjector(n);
}

bool CutShouldFail(size_t n)
{
    if (!AllocationShouldFail(n))
        return false;
    GiveBackOnce();
    if (!AllocationShouldFail(n))
        return false;
    ReportOutOfMemory("CutShouldFail", kModule, __LINE__);
    return true;
}

// The reserve goes first, so its memory is available by the time the log line is written. Nested
// wrappers may each call this for one shortage, since FreeReserve does nothing when no reserve is
// held.
void ReportOutOfMemory(const char* routine, const char* module, int line)
{
    FreeReserve();
    VerboseLog("out of mem in %s %s %d\n", routine, module, line);
}

void ReleaseFreeHeapPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void* MyMalloc(size_t n)
{
    if (void* p = RawMalloc(n))
        return p;
    // malloc(0) may return null by the standard, so a null for zero bytes is not taken as a
    // shortage.
    if (n == 0)
        return nullptr;
    GiveBackOnce();
    if (void* p = RawMalloc(n))
        return p;
    ReportOutOfMemory("MyMalloc", kModule, __LINE__);
    return nullptr;
}

void* MyCalloc(size_t n)
{
    void* p = MyMalloc(n);
    if (p)
        std::memset(p, 0, n);
    else if (n != 0)
        ReportOutOfMemory("MyCalloc", kModule, __LINE__);
    return p;
}

void* MyRealloc(void* block, size_t n)
{
    if (n == 0) {
        // The run-time's release of the block, made explicit: realloc(p, 0) differs between libraries.
        std::free(block);
        return nullptr;
    }
    if (void* p = RawRealloc(block, n))
        return p;
    // A failed realloc leaves the block intact, so the retry can pass the same pointer, and after
    // a second failure the caller still owns it.
    GiveBackOnce();
    if (void* p = RawRealloc(block, n))
        return p;
    ReportOutOfMemory("MyRealloc", kModule, __LINE__);
    return nullptr;
}

void MyFree(void* block)
{
    if (block && block != EmptyString)
        std::free(block);
}

void* CRealloc(void** owner, size_t newSize, size_t oldSize)
{
    if (newSize == 0) {
        MyFree(*owner);
        *owner = nullptr;
        return nullptr;
    }
    // EmptyString is a static array and must not reach realloc; MyFree skips it. An oldSize of 0
    // means there are no contents to carry over, so any old block is released and a zeroed one
    // takes its place.
    if (*owner == EmptyString || oldSize == 0 || !*owner) {
        MyFree(*owner);
        *owner = MyCalloc(newSize);
        if (!*owner)
            ReportOutOfMemory("CRealloc", kModule, __LINE__);
        return *owner;
    }
    void* grown = MyRealloc(*owner, newSize);
    if (!grown) {
        ReportOutOfMemory("CRealloc", kModule, __LINE__);
        return nullptr;
    }
    // Growing from 16 to 40 bytes clears bytes 16 to 39; shrinking clears nothing.
    if (newSize > oldSize)
        std::memset(static_cast<char*>(grown) + oldSize, 0, newSize - oldSize);
    *owner = grown;
    return grown;
}

void* alloc1(void** owner, size_t count, size_t elementSize)
{
    MyFree(*owner);
    *owner = nullptr;
    if (count == 0 || elementSize == 0)
        return nullptr;
    *owner = alloc1(count, elementSize);
    return *owner;
}

void* alloc1(size_t count, size_t elementSize)
{
    if (count == 0 || elementSize == 0)
        return nullptr;
    // Dividing first catches a product that would wrap: with 64-bit sizes, 2^61 elements of 8
    // bytes would multiply to 0. Such a request is reported as out of memory.
    void* block = count <= SIZE_MAX / elementSize ? MyCalloc(count * elementSize) : nullptr;
    if (!block)
        ReportOutOfMemory("alloc1", kModule, __LINE__);
    return block;
}

// One block holds the header followed by the row pointers, and the caller gets the address just
// past the header. Release it with FreeDenseMatrix, which steps back to the block's real start.
double** AllocDenseMatrix(int rows, int columns)
{
    const size_t rowCount = rows > 0 ? static_cast<size_t>(rows) : 0;
    const size_t headerBytes = sizeof(DenseMatrixHeader) + rowCount * sizeof(double*);
    void* headerBlock = RawMalloc(headerBytes);
    if (!headerBlock) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return nullptr;
    }
    auto* header = static_cast<DenseMatrixHeader*>(headerBlock);
    header->rows = rows;
    header->columns = columns;
    header->rowNames = nullptr;
    auto** table = reinterpret_cast<double**>(header + 1);
    const size_t rowBytes = (columns > 0 ? static_cast<size_t>(columns) : 0) * sizeof(double);
    for (size_t i = 0; i < rowCount; ++i) {
        // A row of no columns still asks for one byte, since a null from malloc(0) would look like
        // a failure.
        table[i] = static_cast<double*>(RawMalloc(rowBytes == 0 ? 1 : rowBytes));
        if (!table[i]) {
            // If row 2 fails, --i frees rows 1 and 0 before the header block goes.
            while (i > 0)
                std::free(table[--i]);
            std::free(headerBlock);
            WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
            return nullptr;
        }
    }
    return table;
}

void FreeDenseMatrix(double** matrix)
{
    if (!matrix)
        return;
    DenseMatrixHeader* header = DenseMatrixHeaderOf(matrix);
    for (int32_t i = 0; i < header->rows; ++i)
        std::free(matrix[i]);
    std::free(header);
}

void AllocReserve()
{
    if (g_reserve)
        return;
    g_reserve = new (std::nothrow) char[kReserveSize];
    if (g_reserve)
        std::memcpy(g_reserve, "mem", 4);
}

void FreeReserve()
{
    delete[] g_reserve;
    g_reserve = nullptr;
}

const char* ReserveBlock()
{
    return g_reserve;
}

// The step widens with n in bands: 10 gives 13, 100 gives 125, 1024 gives 1274 and 200000 gives
// 251200.
int GrowSize(int n)
{
    if (n <= 10)
        return n + 3;
    if (n <= 50)
        return n + 5;
    if (n <= 100)
        return n + 25;
    if (n <= 500)
        return n + 50;
    if (n <= 1024)
        return n + 250;
    if (n <= 5120)
        return n + 500;
    if (n <= 10240)
        return n + 2048;
    if (n <= 102400)
        return n + 3072;
    return n + 51200;
}
