// The record and replay store of an expression that holds Fourier functions. A record pass stores,
// point by point, the value of every operand the expression pushes, one column per operand; the
// Fourier processing then transforms whole columns and a replay pass evaluates the expression again
// from the stored columns, stopping at the Fourier function whose result it needs.
#pragma once
#include "support/complex_math.h"

#include <cstdint>
#include <vector>

class CFourierStore {
public:
    static constexpr int kPageEntries = 2048;     // values per page of a column
    static constexpr int kPageTableStep = 1000;   // page pointers added when a column's table is full

    CFourierStore() = default;
    CFourierStore(const CFourierStore&) = delete;
    CFourierStore& operator=(const CFourierStore&) = delete;
    ~CFourierStore();

    int32_t stopOpcode = 0;     // written by a replay pass: the Fourier function it stopped at
    int32_t nodeCounter = 0;    // written: nodes run by the last pass
    int32_t replay = 0;         // 0 record pass, else replay pass
    int32_t replayPoint = 0;    // point index of a replay pass
    int32_t finalDepth = 0;     // written by a replay pass: values left on the stack - 1
    int32_t recordPoint = 0;    // point index the next record pass stores at
    int32_t recordedCount = 0;  // written: points recorded so far

    // Makes room for point index `point` in the first `columnCount` columns (adding columns as
    // needed). 0, or 15002 when memory runs out (what was there stays).
    int MakeRoom(int point, int columnCount);
    // The value of a column at a point; null when no room was made for it.
    CComplex* Entry(int column, int point);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }

private:
    struct Column {
        CComplex** pages = nullptr;  // page table
        int32_t pageCount = 0;
        int32_t pageCapacity = 0;
    };
    static int GrowColumn(Column& column, int pagesNeeded);

    std::vector<Column> columns_;
};
