// What expressions read of an analysis document's stored results: a plot row's curve in one case,
// and the per-case results of the document's measurements.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The curve of one plot row in one case: its store columns (yImagColumn -1 outside AC-type runs)
// and the range of its point indices.
struct CRowCurve {
    int32_t xColumn = 0;
    int32_t yColumn = 0;
    int32_t xImagColumn = -1;
    int32_t yImagColumn = -1;
    int32_t first = 0;
    int32_t last = -1;
    bool holdsFirstPoints = false;   // the row keeps its first point (the hint never goes below it)
    bool Empty() const { return last < first; }
};

// The texts of a plot row that references by text are matched against.
struct CRowTexts {
    std::string x;
    std::string y;
    int32_t plotGroup = 0;
    int32_t level = 1;
};

// One measurement of the document: its value and error code per case (empty: none computed).
struct CMeasureResult {
    std::string name;
    std::vector<double> values;
    std::vector<int32_t> errorCodes;
};
