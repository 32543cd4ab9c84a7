/*
 * Keeps complex values in columns of fixed-size pages reached through a per-column pointer table,
 * so growth may move a table but never a page, and a pointer from Entry holds until the store is
 * destroyed. MakeRoom must cover a point before Entry can return its slot.
 */
#include "expr/fourier_store.h"

#include "support/allocation.h"
#include "support/status_codes.h"

#include <new>

CFourierStore::~CFourierStore()
{
    for (Column& column : columns_) {
        for (int32_t i = 0; i < column.pageCount; ++i)
            MyFree(column.pages[i]);
        MyFree(column.pages);
    }
}

int CFourierStore::GrowColumn(Column& column, int pagesNeeded)
{
    while (column.pageCount < pagesNeeded) {
        if (column.pageCount == column.pageCapacity) {
            const int32_t capacity = column.pageCapacity + kPageTableStep;
            if (!CRealloc(&column.pages, sizeof(CComplex*) * static_cast<size_t>(capacity),
                          sizeof(CComplex*) * static_cast<size_t>(column.pageCapacity)))
                return kStatusOutOfMemory;
            column.pageCapacity = capacity;
        }
        auto* page = static_cast<CComplex*>(MyCalloc(sizeof(CComplex) * kPageEntries));
        if (!page)
            return kStatusOutOfMemory;
        // Counted only once the page exists, so after a failed allocation the destructor frees
        // just the pages obtained.
        column.pages[column.pageCount++] = page;
    }
    return kStatusOk;
}

int CFourierStore::MakeRoom(int point, int columnCount)
{
    if (point < 0)
        return kStatusOk;
    if (columnCount > ColumnCount()) {
        try {
            columns_.resize(static_cast<size_t>(columnCount));
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    // Point 2047 needs one page, point 2048 needs two.
    const int pagesNeeded = point / kPageEntries + 1;
    for (Column& column : columns_) {
        const int status = GrowColumn(column, pagesNeeded);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

CComplex* CFourierStore::Entry(int column, int point)
{
    if (column < 0 || column >= ColumnCount() || point < 0)
        return nullptr;
    Column& target = columns_[static_cast<size_t>(column)];
    const int page = point / kPageEntries;
    // Checked per column, since a MakeRoom that failed midway leaves columns of different lengths.
    if (page >= target.pageCount)
        return nullptr;
    // Point 5000 is entry 904 of page 2.
    return &target.pages[page][point % kPageEntries];
}
