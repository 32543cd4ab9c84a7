// The curves of an analysis window's plots, drawn into one pane through the drawing context: the
// segment from one stored point to the next in the plot's curve style ("Normal", "Popsicle", "Data
// Only", "Arrow"), logic waveforms and bus values of digital plots, data-point markers, the tokens
// that tell the curves of a plot group apart, and the colours, pens and brushes of a branch.
//
// A view draws the stored curves of its pane with PlotDataPoints after the layout has set the
// plots' areas and transforms; while a run proceeds it draws the newest points of a branch with
// DrawCurvePoints. Both select the plot's clip, the branch pen and walk the points; the shapes of
// one segment are CCurvePainter's.
#pragma once
#include "gui/draw_context.h"
#include "plots/analysis_doc.h"
#include "plots/curve_cache.h"

#include <QBrush>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

class CCurveValues;
class CThread;

// What curve drawing reads of the document and the view besides the plots.
struct CCurveDrawOptions {
    bool dataPoints = false;             // Data Points: a marker at every stored point
    bool tokens = false;                 // Tokens: the curves of a group but the first carry tokens
    bool rainbow = false;                // the document lets plots colour their branches
    std::vector<uint32_t> rainbowColors; // the branch palette (branch b takes entry b modulo its size)
    bool fourierView = false;            // a Fourier window: stems stand on its Y minimum
    double fourierYMinimum = 0.0;
    uint32_t backgroundColor = 0xFFFFFF; // the plot background of the window's drawing styles
    uint32_t windowColor = 0xFFFFFF;     // the window's colour around the plots (label tokens)
    double fontScale = 1.0;              // the output device's font scale factor (arrow heads)
    // Cursor mode with branch highlighting and several branches: the branches that carry the left
    // and the right cursor of the current plot (-1: none) are drawn in the cursors' colours.
    int leftCursorBranch = -1;
    int rightCursorBranch = -1;
    uint32_t leftCursorColor = 0;
    uint32_t rightCursorColor = 0;
};

// The last token of every plot's curve in one pane (index: the plot).
struct CCurveTokens {
    std::vector<QPoint> last;
};

// Token modes of CCurvePainter::DrawPointMarker.
constexpr int kTokenReset = 1;      // every curve starts afresh at the plot area's top left
constexpr int kTokenSpaced = 0;     // drawn once the curve has run far enough from its last token
constexpr int kTokenAlways = 2;
constexpr int kTokenLabel = 4;      // beside a label: anywhere, on the window-colour brush
constexpr int kTokenLabelThin = 5;  // as 4, smaller by the curve's line width

// The shapes of the curves of one pane.
class CCurvePainter {
public:
    CCurvePainter(CDrawContext& context, int pane, const CCurveDrawOptions& options)
        : dc_(context), pane_(pane), options_(options)
    {
    }
    CDrawContext& Context() { return dc_; }
    int Pane() const { return pane_; }
    const CCurveDrawOptions& Options() const { return options_; }

    // ---- Colours, pens and brushes of a branch ----
    // The curve colour, or the branch's palette entry when the plot and the document colour by
    // branch; a cursor's colour for the branch that carries it.
    uint32_t GetBranchColor(const CPlot& plot, int branch) const;
    // The plot's pen style and line width (scaled to the device) in the branch colour, mapped for
    // the device.
    QPen GetBranchPen(const CPlot& plot, int branch) const;
    QBrush GetBranchBrush(const CPlot& plot, int branch) const;
    // The plot background: the window's colour mapped for the device, white on two-colour devices.
    uint32_t GetPlotBackColor() const;
    QBrush GetPlotBackBrush() const;

    // ---- One segment ----
    // Markers are wanted with Data Points on, and on "Popsicle" and "Data Only" curves.
    bool MarkersWanted(const CPlot& plot) const;
    // The segment from (x1, y1) to (x2, y2) in the plot's curve style; on a digital plot y1 and y2
    // are the state codes (bus values) of the segment and of the next one. With draw off a "Normal"
    // and a logic segment draw nothing; with mark on the end point gets its marker when markers
    // are wanted.
    void DrawCurveSegment(const CPlot& plot, int x1, int y1, int x2, int y2, bool draw, bool mark, int branch);
    // One data-point marker; 0 when the point lies outside the plot area grown by the marker.
    int DrawDataMarker(const CPlot& plot, int x, int y, int branch);
    // The stem of a "Popsicle" or "Arrow" point down (or up) to the base row; 0 when x lies too far
    // outside the plot area.
    int DrawPopsicleStem(const CPlot& plot, int x, int y);
    // The row stems stand on: the pixel of 0 (of the Fourier window's Y minimum) on a linear Y axis,
    // the plot bottom on a logarithmic one.
    int StemBase(const CPlot& plot) const;
    // The hexagon of a bus value between left and right in the plot's digital band, with the value
    // written in it where it fits; the middle row of the band.
    int DrawBusValue(const CPlot& plot, int left, double value, int right, bool draw);
    // The token of a plot's curve at a point (mode kToken...); plots[index] is the plot.
    void DrawPointMarker(CCurveTokens& tokens, const std::vector<CPlot>& plots, int index, QPoint point,
                         int mode, int branch);

private:
    void DrawLogicSegment(const CPlot& plot, int x1, int y1, int x2, int y2, bool draw, bool mark, int branch);
    void DrawArrow(const CPlot& plot, int x, int y);
    void Line(int x1, int y1, int x2, int y2);

    CDrawContext& dc_;
    int pane_;
    const CCurveDrawOptions& options_;
};

// Selects a plot's clip in a pane and the branch pen for as long as it lives.
class CBranchDrawing {
public:
    CBranchDrawing(CCurvePainter& painter, const CPlot& plot, int branch);
    ~CBranchDrawing();
    CBranchDrawing(const CBranchDrawing&) = delete;
    CBranchDrawing& operator=(const CBranchDrawing&) = delete;

private:
    CDrawContext& dc_;
    QPen previousPen_;
    QBrush previousBrush_;
};

// Which curves PlotDataPoints draws (-1: all).
struct CCurveSelection {
    int plot = -1;
    int group = -1;    // plotGroup of the plots
    int page = -1;
    int branch = -1;
};

// The first and last stored point of a branch of a plot (first above last: none).
void BranchPointRange(const CPlot& plot, int branch, int* first, int* last);
// The number of branches a plot keeps (one when it keeps no branch table).
int PlotBranchCount(const CPlot& plot);

// What a long walk of stored points tells its window and asks of it: the progress text of the
// status bar, and whether Esc asked it to stop.
class CPlotWalkMonitor {
public:
    virtual ~CPlotWalkMonitor() = default;
    // Asked at the first point of a walked branch and every 1000 points after it.
    virtual bool StopRequested() = 0;
    virtual void ShowProgress(const std::string& text) = 0;
};

// The walk of one plot's stored points: the progress steps of its status text, Esc, and where the
// corners of a plain line go instead of the drawing context (a polyline that is cached).
struct CCurveWalk {
    CPlotWalkMonitor* monitor = nullptr;
    CPolylineBuilder* line = nullptr;
    std::string name;     // the plot's name in the progress text
    int progressStep = 0; // the next progress text comes after this point index
    int lastIndex = 0;    // the plot's last point
    bool stopped = false; // Esc ended the walk
    // Sets the progress steps for a plot whose last point is lastPoint.
    void Begin(const CPlot& plot);
    // At point index of a branch starting at first: Esc and the progress text; false when the walk
    // must stop.
    bool AtPoint(int index, int first);
};

// Draws the stored curves of the selected plots and branches of a document into a pane: hidden
// plots, plots without points and plots with an empty area in the pane are left out. The values
// are those of run (null: the document's own store). With the Tokens option the tokens of the pane
// start afresh. With a cache, plain lines are drawn from their cached polylines, walked and
// cached first where the cache holds none (the caller gives none for printed pages and recorded
// pictures); a branch whose walk a run's drawing has carried on (CCurveCacheRecord::walk) is
// walked from where that walk stopped. While a run stores points (runGoing) every point is drawn
// and each plain line's walk is kept open in the cache for the run's drawing to carry on: a walk
// under way on the same scales draws what it has taken and walks on from there, another is walked
// anew. With a monitor, long walks show their progress and Esc stops the drawing: false then (what
// was drawn stays).
bool PlotDataPoints(CANDoc& doc, CThread* run, CCurvePainter& painter, const CCurveSelection& selection,
                    CCurveTokens* tokens, CCurveCache* cache = nullptr, CPlotWalkMonitor* monitor = nullptr,
                    bool runGoing = false);
// Draws the points firstPoint .. lastPoint of a branch of one plot (kept within the branch) and
// the segment that joins firstPoint to the point before it: the step of a run that has stored new
// points. The caller selects the clip and pen (CBranchDrawing). With a walk whose line is set, the
// segments of a plain line go to that polyline instead of the context. The points it reads go on
// to feed (the walk of the plain line under way), when given. The part of the pane the drawing may
// have touched (empty when nothing was drawn).
QRect DrawCurvePoints(CCurveValues& values, CCurvePainter& painter, std::vector<CPlot>& plots, int plotIndex,
                      int branch, int firstPoint, int lastPoint, CCurveTokens* tokens, CCurveWalk* walk = nullptr,
                      CLineWalk* feed = nullptr);
// The pixel column a plain line's run points last drew in and the rows they covered there, and the
// last point they reached (its index, -1 none, and its pixel).
struct CLiveColumn {
    int x = INT32_MIN;
    int top = 0;
    int bottom = -1;
    int lastIndex = -1;
    QPoint lastPixel;
    bool lastMissing = false;
};
// Whether drawing the new points firstPoint .. lastPoint of a branch paints anything: false only for
// a plain line in a solid pen whose new points all land on the pixel of the point before them (or
// are left out), or whose new segments stay in the column and the rows it has drawn there already
// (column: that branch's, kept up to date). The points it reads go on to feed, when given.
bool NewPointsPaint(CCurveValues& values, const CCurvePainter& painter, const CPlot& plot, int branch,
                    int firstPoint, int lastPoint, bool tokensOn, CLiveColumn& column, CLineWalk* feed = nullptr);
// Whether a plot's curve is a plain line in this painter (no markers, tokens or logic): its
// drawing keeps only the corners of its pixel path, and may be cached.
bool PlainLine(const CPlot& plot, const CCurvePainter& painter, bool tokensOn);
