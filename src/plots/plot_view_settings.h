// What an analysis document keeps of how its plots are drawn: the View options that switch grids,
// rulers, plus marks and the baseline, the drawing styles of the plot frames, grids and baseline,
// and the number formats of the values formulas and tags show. New documents start from these
// construction values; the 2D document replaces them with the program-wide defaults of the
// preferences.
#pragma once
#include "support/num_format.h"

#include <cstdint>

// The View options the plot frames and grids read (each 0 or 1). The Horizontal Axis Grids are the
// grid lines of the horizontal (X) axis, the Vertical Axis Grids those of the Y axis.
struct CViewOptions {
    int32_t dataPoints = 0;          // a marker at every stored point of every curve
    int32_t tokens = 0;              // the curves of a graph but its first carry tokens
    int32_t ruler = 0;               // grid lines shrink to ticks at the frame
    int32_t plusMark = 0;            // crossings of the grid lines get plus marks
    int32_t horizontalAxisGrids = 1;
    int32_t verticalAxisGrids = 1;
    int32_t minorLogGrids = 1;       // every 1 .. 9 position of a decade on logarithmic axes
    int32_t minorLogGrids25 = 0;     // only the 2 and 5 positions
    int32_t labelAllMinorGrids = 0;  // with minorLogGrids every position gets a number
    int32_t baseline = 0;            // a line at Y = 0
    int32_t trackerMouse = 0;        // "Mouse": the tracker that follows the mouse (kept for the file)
    int32_t endMode = -1;            // the mouse mode the window takes when a run ends; -1 its own
};

// The View commands of an analysis window, one per option: "View/&Data Points" 18400, "View/&Ruler",
// "View/&Tokens", "View/&Horizontal Axis Grids", "View/&Vertical Axis Grids", "View/&Minor Log
// Grids", "View/&Baseline", "View/Plus Mark", "View/Minor Log Grids 2 5", "View/&Label All Minor
// Grids" 18409.
constexpr int kCmdViewFirst = 18400;
constexpr int kCmdViewLast = 18409;
// The option a View command toggles; null for another id.
int32_t* ViewOptionOfCommand(CViewOptions& options, int command);
// Toggles it: switching Ruler or Plus Mark on switches the other off, and so do Minor Log Grids and
// Minor Log Grids 2 5. False for another id.
bool ToggleViewOption(CViewOptions& options, int command);

// A pen of the drawing styles: colour, width in screen pixels and line style (0 solid, 1 .. 10 the
// dash styles).
struct CPlotPenStyle {
    uint32_t color = 0;
    uint8_t width = 1;
    uint8_t style = 2;
};

// The drawing styles of a document's plots: the grid pen (frames, grid lines; its style is that of
// the minor grid lines), the plot background, the baseline pen and the number format of the values
// that formulas in texts show ("FormulaFormat"; empty: six significant digits).
struct CPlotStyles {
    CPlotPenStyle grid;
    uint32_t background = 0;
    CPlotPenStyle baseline;
    CNumFormat formulaFormat;
    CNumFormat tagFormatX;   // "TagFormatX": what new tags show of X, and of a distance
    CNumFormat tagFormatY;   // "TagFormatY": what new Point Tags show of Y
};

class CANDoc;
// A new analysis document's drawing styles and cursor trackers: the program-wide defaults of the
// analysis plots (the preferences' "G2D" record).
void CopyAnalysisPlotStyles(CANDoc& doc);
