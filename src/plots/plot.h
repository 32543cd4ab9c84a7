// One plot of an analysis window as the stored-values code sees it: the store columns of its
// expressions, where each branch of a run lies in the store, and what the numeric output prints of
// it. The window work adds drawing state to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kPlotExpressionSlots = 9;   // X, Y, six further AC columns, a third expression
constexpr int kPlotX = 0;
constexpr int kPlotY = 1;

// Chart types of a plot row.
constexpr int kChartRectangular = 0;
constexpr int kChartPolar = 1;
constexpr int kChartSmith = 2;

// Plot-kind bits.
constexpr uint32_t kPlotFromLimitRow = 0x1;   // the plot was made from a row of the analysis limits

// A numeric-output format of one column: digit count and letter ('E' scientific, 'F' decimal,
// 'G' general, other letters engineering).
struct CPlotNumberFormat {
    int digits = 6;
    char letter = 'G';
};

// The unit text of a column header: a scale choice and a unit choice, each "None", "Auto" or a text
// of the user's.
struct CPlotUnitChoice {
    std::string scale = "None";
    std::string unit = "Auto";
    char autoScaleLetter = 0;     // letter of the column's automatic scale, 0 none
    std::string autoUnitText;     // the plot's own unit text of the column, empty none
    uint32_t unitMask = 0;        // dimension masks of the column's unit (unit table)
    uint32_t unitMask2 = 0;
};

class CPlot {
public:
    // ---- Store columns ----
    // Column of each expression (X, Y, expressions 2 to 7, the third expression); 0 is the shared
    // sweep column.
    int32_t column[kPlotExpressionSlots] = {};
    bool extraColumn = false;         // the plot keeps a third expression
    bool expressionsValid = true;     // its compiled expressions are usable
    char xMark = 0;                   // 'T': the X expression is the bare time variable
    uint32_t kindBits = kPlotFromLimitRow;
    int32_t plotGroup = 0;
    int32_t imagPlot = -1;            // the plot holding this one's imaginary part (AC rows), -1 none

    // ---- Branches in the store ----
    int32_t lastPoint = -1;           // index of the last point written, -1 none
    std::vector<int32_t> branchFirst; // first and last point index of each branch (empty: 0, -1)
    std::vector<int32_t> branchLast;
    std::vector<uint8_t> slotHasData; // per run slot: the curve holds data

    // ---- Axes and curve shape ----
    bool linearX = true;              // clear for a logarithmic axis
    bool linearY = true;
    bool unorderedX = false;          // X values do not rise with the point index
    bool digital = false;
    int32_t chartType = kChartRectangular;

    // ---- Numeric output ----
    bool xPrint = false;
    bool yPrint = false;
    CPlotNumberFormat xFormat;
    CPlotNumberFormat yFormat;
    CPlotUnitChoice xUnit;
    CPlotUnitChoice yUnit;
    std::string alias;
    std::string xExpression;
    std::string yExpression;
    bool transformedX = false;        // the X variable is the other domain of the run (a transform)
    int32_t xWidth = 0;               // column widths measured for the report file
    int32_t yWidth = 0;
    int32_t leadingEmptyRows = 0;     // rows before this count print "NA"
    int32_t orderNumber = 0;          // place in the report's plot order
    bool taken = false;               // marked by the plot-order walk
    bool hasCachedY = false;          // last Y value printed and its text
    double cachedY = 0.0;
    std::string cachedYText;
};
