// One plot of an analysis window as the stored-values code sees it: the store columns of its
// expressions, where each branch of a run lies in the store, and what the numeric output prints of
// it, and its scales: the limits of each axis, the value-to-pixel transform of every pane, the
// number formats of its values and the extent of its data (plots/plot_scales.cpp,
// plots/plot_values.cpp).
#pragma once
#include "platform/win_geometry.h"
#include "plots/branch_choice.h"
#include "plots/curve_style.h"
#include "support/num_format.h"

#include <cstdint>
#include <string>
#include <vector>

class CThread;

constexpr int kPlotExpressionSlots = 9;   // X, Y, six further AC columns, a third expression
constexpr int kPlotX = 0;
constexpr int kPlotY = 1;

// Chart types of a plot row.
constexpr int kChartRectangular = 0;
constexpr int kChartPolar = 1;
constexpr int kChartSmith = 2;

// Where the layout put a plot in one pane (plots/plot_layout.cpp): the graph with its label lines,
// the box before the label in Cursor mode, the anchors of the curve label and of the X title, the
// widths (plus 2) of the X and Y titles, and the centre and radius of a polar or Smith chart.
struct CPlotPaneLayout {
    WinRect outer;
    WinRect cursorBox;
    WinPoint label;
    WinPoint xTitle;
    int32_t titleWidth[2] = {};
    WinPoint centre;
    double radius = 0.0;
};

// Plot-kind bits.
constexpr uint32_t kPlotFromLimitRow = 0x1;   // the plot was made from a row of the analysis limits

// Panes of a split analysis window; every plot keeps a transform per pane.
constexpr int kPlotPanes = 16;

// Scale modes of an axis.
constexpr int kScaleFixed = -1;
constexpr int kScaleAuto = -2;
constexpr int kScaleAutoOnce = -3;   // automatic for one Auto Scale command

// Kinds of an axis's number formats.
constexpr int kFormatScaleNumbers = 1;
constexpr int kFormatCursorValues = 2;
constexpr int kFormatNumericOutput = 3;
// FormatAxisValue flag: write the scale suffix letter after the number.
constexpr int kAxisValueWithSuffix = 0x80;

// The number formats of a plot's axes: the scale numbers and the cursor values of the X, Y and a
// third axis, the numeric output of X and Y, and the scale-factor texts of X and Y ("Auto", "None",
// "MEG", "m" or another suffix letter).
struct CPlotAxisFormats {
    CNumFormat scale[3];
    CNumFormat value[3];
    CNumFormat numOut[2];
    std::string scaleFactor[2] = {"Auto", "Auto"};
    // The format of a kind and axis; null for a pair that has none.
    const CNumFormat* Get(int kind, int axis) const;
    CNumFormat* Get(int kind, int axis);
};

// The extent of a plot's stored points: the largest and smallest X and Y, the point numbers of the
// largest and smallest X, and, while one axis is automatic and the other is not, the extent of the
// automatic axis over the points whose other coordinate lies inside the other axis's scale.
struct CPlotExtent {
    double maximum[2] = {-1e200, -1e200};
    double minimum[2] = {1e200, 1e200};
    double visibleMaximum = -1e200;
    double visibleMinimum = 1e200;
    bool visibleValid = false;
    int32_t maxXPoint = -1;
    int32_t minXPoint = -1;
};

// The cursor positions of one plot: where its left (0) and its right (1) cursor stand. X and Y are
// interpolated between the stored points; the cursor lies on the segment that starts at point
// offset of its branch (branch -1: the cursor was never placed). requestedX is the X last asked
// for, before it was held to the data.
struct CPlotCursors {
    double leftX = 0.0;
    double rightX = 0.0;
    double leftY = 0.0;
    double rightY = 0.0;
    int32_t branch[2] = {-1, -1};
    int32_t offset[2] = {0, 0};
    double requestedX[2] = {0.0, 0.0};
    // On a polar or Smith chart the imaginary part of the cursor's complex value (Y holds its real
    // part, X the swept quantity).
    double imag[2] = {0.0, 0.0};

    double& X(int cursor) { return cursor ? rightX : leftX; }
    double& Y(int cursor) { return cursor ? rightY : leftY; }
    double X(int cursor) const { return cursor ? rightX : leftX; }
    double Y(int cursor) const { return cursor ? rightY : leftY; }
};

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

// What the Save Curves page chose for a plot: the curve's name in the file ("" until the page
// names it), the branch of a stepped run saved (by its stepping coordinates, and the branch they
// select), the number of points (followed from the branch while the actual points are saved),
// whether it is saved, and its place among the saved curves.
struct CCurveSaveChoice {
    std::string newName;
    CBranchChoice stepping;
    int32_t branch = 0;
    int32_t points = 0;
    bool actualPoints = true;
    bool checked = false;
    int32_t order = 0;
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
    int32_t plotGroup = 0;            // the graph as the user numbered it, 1 .. 19 (0: none)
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
    // The Smith chart scale factor as the user gave it (a value text of the run) and its value,
    // above 0 (plots/run_plots.cpp).
    std::string smithScaleText = "1";
    double smithScale = 1.0;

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

    // ---- Scales ----
    CCurveStyle style;
    CPlotAxisFormats axisFormats;
    CPlotExtent extent;
    bool hidden = false;
    int32_t page = 0;              // the page of the window that shows the plot
    int32_t pane = 0;              // the pane whose scales the plot shares with its group
    int32_t groupPosition = 0;     // place among the plots of its page and group, 0 the first; for a
                                   // plot outside the numbering its own index + 20 (NumberPlotGroups)
    int32_t compactGroup = 0;      // the graph on its page, 1 upward without gaps; -2 hidden
    int32_t ownsYAxis = 0;         // the plot draws the Y axis of its group
    bool yBus = false;             // the digital Y expression is a bus
    uint32_t digitalFormat = 0;    // display flags of digital values (bus radix)
    int32_t leadingUnplotted = 0;  // leading points of each branch that are not plotted
    int32_t slopeKind = 0;         // cursor slope read-out: 0 none, 1 per octave, 2 per decade
    // Normalisation (plots/plot_view_scales.h): the reference the stored Y values were divided by
    // (or, for a curve in decibels, had subtracted), 0 when not normalised, and the command.
    double normalDivisor = 0.0;
    int32_t normalCommand = 0;
    bool normalSubtract = false;
    CPlotCursors cursors;          // where the plot's two cursors stand (plots/plot_cursors.h)
    CBranchChoice branchChoice;    // the branches whose curves are drawn (plots/plot_branch_selection.h)
    CCurveSaveChoice save;         // how the curve is saved to a file (plots/curve_save.h)
    // Per axis (X, Y): the current limits (minimum may lie above maximum on a reversed axis), their
    // span, the grid steps, the scale mode and the flag of a range forced to -1 .. 1.
    double minimum[2] = {0.0, 0.0};
    double maximum[2] = {1.0, 1.0};
    double span[2] = {1.0, 1.0};
    double majorStep[2] = {};
    double minorStep[2] = {};
    int32_t scaleMode[2] = {kScaleFixed, kScaleFixed};
    int32_t degenerate[2] = {};
    // The last automatic result, and the limits that Restore Limit Scales returns to.
    double savedMinimum[2] = {};
    double savedMaximum[2] = {};
    double savedMajorStep[2] = {};
    double savedMinorStep[2] = {};
    double limitMinimum[2] = {};
    double limitMaximum[2] = {};
    double limitMajorStep[2] = {};
    double limitMinorStep[2] = {};
    double scaleMultiplier[2] = {1.0, 1.0};   // the factor of the scale-factor text
    int32_t unitCode[2] = {-1, -1};           // unit-table row of the axis, -1 none
    double complexScale = 1.0;                // factor of complex read-outs
    // Per pane: pixel = offset + scale * value (log10 of the value on a logarithmic axis), indexed
    // pane * 2 + axis; the plot area, its width and height; the rows of logic levels 0 and 1 of a
    // digital plot's lane, and the bottom and top pixel of its digital band.
    double paneOffset[kPlotPanes * 2] = {};
    double paneScale[kPlotPanes * 2] = {};
    WinRect plotArea[kPlotPanes] = {};
    int32_t valueLabelWidth = 0;   // width of one column of Y axis numbers (the view measures it)
    int32_t plotWidth[kPlotPanes] = {};
    int32_t plotHeight[kPlotPanes] = {};
    int32_t levelRow0[kPlotPanes] = {};
    int32_t levelRow1[kPlotPanes] = {};
    int32_t bandBottom[kPlotPanes] = {};
    int32_t bandTop[kPlotPanes] = {};
    // The layout's results (plots/plot_layout.h): the axis titles, whether the plot shows its own
    // X title, the outer value of a polar or Smith chart and the geometry of every pane.
    std::string xTitle;
    std::string yTitle;
    bool showsXTitle = true;
    double chartOuter = 1.0;
    CPlotPaneLayout paneLayout[kPlotPanes];
    // The data-point labels of the plot's row (plots/data_point_labels.h), computed after every run:
    // the items of the row's list as typed and, per branch and item, the point they mark.
    struct CLabelPoint {
        double x = 0.0;
        double y = 0.0;
    };
    std::vector<std::string> labelTexts;
    std::vector<std::vector<CLabelPoint>> labelPoints;

    bool Linear(int axis) const { return axis == kPlotX ? linearX : linearY; }
    bool RoundChart() const { return chartType == kChartPolar || chartType == kChartSmith; }
    // The log floors 1e-50 and 1e-300 on a logarithmic axis, which value texts show as "-INF".
    bool IsLogFloor(int axis, double value) const
    {
        return !Linear(axis) && (value == 1e-50 || value == 1e-300);
    }

    // An axis made automatic (mode -2) with the starting range -10 .. 10 (a major step of 20 over
    // divisions when that is not 0), or 1 .. 10 on a logarithmic axis (plots/run_plots.cpp).
    void ResetAxisToAuto(int axis, int divisions);

    // ---- Values and pixels (plots/plot_scales.cpp) ----
    // The pixel of a value, rounded half away from zero and saturated to the 32-bit range; on the Y
    // axis of a digital plot the row of its logic level (previous: the value before, for X and Z).
    int ValueToPixel(int pane, int axis, double value, double previous = 0.0) const;
    // The unrounded pixel of a value.
    double ValueToPixelF(int pane, int axis, double value) const;
    // The value of a pixel (10 to that power on a logarithmic axis).
    double PixelToValue(int axis, int pane, double pixel) const;
    // The relative height of a pixel in the digital lane: 0 at level 1, -1 at level 0.
    double LaneFraction(int pane, double pixel) const;
    // Rebuilds the three number formats and the unit code of an axis from its limits and its
    // scale-factor text.
    void PrepareAxisFormats(int axis);
    // Evaluates the Smith chart scale factor text on the run (may be null); a value of 0 or below,
    // or a text that does not evaluate, sets the text to "1" and the value to 1.
    void EvalSmithScale(CThread* run);

    // ---- Values and texts (plots/plot_values.cpp) ----
    // ValueToPixel kept 1000 inside the 32-bit range, so that arithmetic on pixels cannot overflow.
    int ValueToPixelClamped(int pane, int axis, double value) const;
    // The pixel, or on the Y axis of a digital plot the state code of the value.
    int GetDigitalOrPixel(int pane, int axis, double value) const;
    // The pixel at a fraction of the pane's digital band, from its bottom.
    int DigitalBandPosition(int pane, double fraction) const;
    // Token size of the curves in a pane: w and h are the width and height in divisions of 80 pixels.
    int GetGridCount(int pane, int* w, int* h) const;
    // Takes a stored point into the extent (point: its store index; pointInBranch: its place in
    // its branch).
    void UpdateExtent(int point, int pointInBranch, double x, double y);
    // A value of an axis in the format of a kind (kFormatScaleNumbers ...); with
    // kAxisValueWithSuffix in flags the suffix letter follows. Other kinds leave out unchanged.
    char* FormatAxisValue(char* out, size_t size, int kind, int axis, double value, int flags) const;
};
