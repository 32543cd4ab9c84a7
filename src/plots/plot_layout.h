// Where the plots of an analysis window go: the graphs (plot groups) of a page stacked from top to
// bottom, two neighbouring polar or Smith graphs side by side in one row, the curve labels under
// each graph, the X title, the window title's lines above them, the value-to-pixel transforms, and
// the border between two stacked graphs that the user drags. Window-free: the view passes its
// drawing rectangle, its modes and a measurer over its drawing context and its plot font.
#pragma once
#include "platform/win_geometry.h"
#include "plots/plot.h"
#include "plots/plot_page.h"
#include "support/function_ref.h"

#include <string>
#include <vector>

class CANDoc;
class CG2DDoc;
class CThread;

// The plot groups' check messages (13804, 13802, 13807).
constexpr const char* kTextGroupPlotType = "%EWaveforms in same graph must have the same Plot Type.";
constexpr const char* kTextGroupLogLinear = "%EWaveforms in the same graph must have the same log/linear option.";
constexpr const char* kTextGroupXExpression = "%EDifferent X expressions for the same graph.";

// Compact group numbers (1 upward without gaps on each page, in the order of the user's numbers
// 1 .. 19; -2 for a hidden plot) and member indices (0, 1, 2 ... in plot order within a page's
// group; the plot's own index + 20 for a plot outside the numbering).
void NumberPlotGroups(std::vector<CPlot>& plots);

// Compares every further member of a graph with its first plot: the plot type, the log/linear
// choice of both axes and the X expression (sameX tells whether two X expressions are the same;
// empty: their texts without regard to case). The first difference goes to report (the plot and
// the message's text with its "%E" head), whose status is returned; 0 when the graphs agree.
int CheckPlotGroups(const std::vector<CPlot>& plots, CFunctionRef<int(int plot, const char* text)> report,
                    CFunctionRef<bool(int first, int other)> sameX = nullptr);

// Before a 2D run's first case: the graphs its plot rows make are numbered and checked, a
// disagreement reported at the row (15055); 0 when they agree.
int CheckRunPlotGroups(CG2DDoc& doc, CThread& run);

// For each axis whose scale mode differs between the plots of a page's graph, every automatic plot
// takes the limits of the first plot of the graph that is not automatic (on Y only one with the
// same digital flag); then the number formats of every plot are rebuilt.
void ShareGroupRanges(std::vector<CPlot>& plots);

// The document's preparation of its graphs before a layout: numbers, axis formats and the shared
// ranges of its graphs.
void PrepareDocumentGroups(CANDoc& doc);

// What the layout measures with: the view's plot font on its drawing context.
class CPlotTextMeasure {
public:
    virtual ~CPlotTextMeasure() = default;
    // Text height plus external leading.
    virtual int LineHeight() const = 0;
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int WidestCharWidth() const = 0;
    // The font's height in the device's units (negative: character height); its magnitude counts.
    virtual int FontHeight() const = 0;
    // Makes the font anew at that height.
    virtual void SetFontHeight(int height) = 0;
    // A fresh layout: the font anew from the document's setting.
    virtual void ResetFont() = 0;
};

// The window title above the plots, broken into lines.
constexpr int kTitleAlignLeft = 0;
constexpr int kTitleAlignCenter = 1;
struct CPlotTitleLine {
    std::string text;
    int align = kTitleAlignLeft;
    int y = 0;   // top of the line
};
struct CPlotTitleLayout {
    bool drawn = false;       // false: nothing is drawn (the line count may still be 1)
    int lineCount = 0;        // title lines + 1 (the empty first line); 0 or 1 when nothing is drawn
    WinRect area;             // the width the lines fit, from the top of the drawing rectangle
    WinRect strip;            // filled with the background before drawing (empty: none)
    std::string dateText;     // right-aligned on the first title line
    std::vector<CPlotTitleLine> lines;
};

// Breaks a title into lines of the width: "Temperature" becomes "Temp" when the title does not fit
// (or not beside the date), a name, its "=" and its value stay together, a ":" ends a word, a first
// word that fits nowhere is cut at its end. Line y values start at top. The result's lineCount is
// the number of lines + 1.
CPlotTitleLayout BreakPlotTitle(const std::string& title, const std::string& date, int left, int width, int top,
                                const CPlotTextMeasure& measure);

// What a layout pass is asked for.
struct CPlotLayoutRequest {
    int pane = 0;                // the view's pane slot, 0 .. 15
    int page = 0;                // the page the view shows
    WinRect rect;                // the client area or the printing area
    bool cursorMode = false;
    bool tokens = false;         // the document's Tokens option
    bool thumbnail = false;
    bool probing = false;        // the document shows probe read-outs
    bool printing = false;       // a printed page: labels leave no room for read-outs
    int valueLabelWidth = 0;     // the Y value-label column (MeasureValueLabels)
    // The window title: the document's expanded title of the page and the date text; shown false
    // in probe states 1 and 3; suspended while the window's plot drawing is suspended.
    std::string title;
    std::string dateText;
    bool titleShown = true;
    bool titleSuspended = false;
};

// What a layout pass gives the view.
struct CPlotViewLayout {
    int lineHeight = 0;
    int charWidth = 0;           // the widest character
    int titleLines = 0;
    bool sameXTitle = false;     // every plot of the page has the same X title
    int plotAreaHeight = 0;      // bottom - top of the first graph
    int depth = 0;               // the depth of the pass that gave the layout
    int groups = 0;              // graphs on the page
    int rows = 0;
    CPlotTitleLayout title;
};

// Lays out the page of the request in its pane: per plot the rectangles, label and X-title anchors,
// cursor box, width, height, transforms and polar or Smith geometry; per graph the page entry's
// percents, plot heights and row starts. depth 0 starts afresh with the document's font; a pass
// that finds the title's line count changed, or the Y grid denser than the text (font height 11 and
// more), restarts with depth + 1 (the font one unit smaller in the second case). Returns 0.
int LayoutPlots(CANDoc& doc, CPlotPage* pageEntry, const CPlotLayoutRequest& request, CPlotTextMeasure& measure,
                CPlotViewLayout& out, int depth = 0);

// Lays out every page of the window in turn (one when it has none), so that the plots of other
// pages hold valid geometry for the pane; titles holds each page's title (missing: none). out is
// the view's own page's layout.
int LayoutPages(CANDoc& doc, std::vector<CPlotPage>& pages, const CPlotLayoutRequest& request,
                const std::vector<std::string>& titles, CPlotTextMeasure& measure, CPlotViewLayout& out);

// The border between two stacked graphs. Hit finds the border at a point (a plot's top with a
// graph above, or its bottom with one below, within 3 pixels); Drag moves it to a new y, refusing
// a step that would make a percent negative or leave either graph's plot under 15 pixels.
class CGroupBorderDrag {
public:
    // true when the point is on a border; the graph and the side are kept for Drag.
    bool Hit(const std::vector<CPlot>& plots, const CPlotPage& pageEntry, int page, int pane, int areaHeight,
             WinPoint point);
    // Moves the kept border from borderY to newY: true when the step was applied (the page entry's
    // requested percents changed).
    bool Drag(const std::vector<CPlot>& plots, CPlotPage& pageEntry, int page, int pane, int areaHeight,
              int borderY, int newY);
    int group = -1;      // compact number - 1 of the graph whose border is held
    bool top = false;    // its top border (else its bottom)
};
