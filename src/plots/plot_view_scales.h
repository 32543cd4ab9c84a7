// The scale changes an analysis window makes from the mouse and its commands: zoom in and out,
// shifts by a tenth, the scale box, panning and the return to the limit scales, each on the plots
// of one page and plot group, through the document's limit checks (CANDoc::SetAxisLimits); and the
// undo record of all plot ranges that each change saves first ("Zoom In", "Zoom Out", "Scale",
// "Panning", "Auto Scale"). Window-free: the views call them and repaint.
#pragma once
#include "platform/win_geometry.h"
#include "support/undo_record.h"

#include <cstdint>
#include <vector>

class CANDoc;
class CG2DDoc;
class CPlot;

// Which axes the interactive scale changes may move ("Enable X Scaling", "Enable Y Scaling"); the
// Y axis of a digital plot never moves.
struct CScaleEnables {
    bool x = true;
    bool y = true;
};

// The shift commands: a tenth of the span left, right, up, down.
constexpr int kCmdShiftLeft = 17644;
constexpr int kCmdShiftRight = 17645;
constexpr int kCmdShiftUp = 17646;
constexpr int kCmdShiftDown = 17647;

// Kind 13: the ranges of every plot of the document, swapped with the live ones by a step.
class CPlotRangesUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    struct Ranges {
        double minimum[2];
        double maximum[2];
        double majorStep[2];
        double minorStep[2];
        int32_t scaleMode[2];
    };
    std::vector<Ranges> plots;
};

// Saves the ranges of every plot as one undo step named name (nothing while the document records
// no undo).
void SaveScaleUndo(CANDoc& doc, const char* name);
// The step of such a record: the live ranges and the saved ones change places, and the transforms
// follow.
void SwapScaleUndo(CANDoc& doc, CPlotRangesUndoRecord& record);

// Zoom In cuts a quarter of the span from each end of a linear axis and a decade from each end of
// a logarithmic one (only while the high limit stays beyond the low); Zoom Out adds half the span,
// or a decade, at each end. On every visible plot of the page in the group; the number of plots
// whose scales moved.
int ZoomPlots(CANDoc& doc, int page, int group, bool zoomIn, CScaleEnables enables);
// Moves the scales of every visible rectangular plot of the page and group by a tenth of the span
// (a decade on a logarithmic axis, while its low limit stays positive).
int ShiftPlotScales(CANDoc& doc, int page, int group, int command, CScaleEnables enables);
// The box between two points of a pane becomes the scale of the plots of the page and group, each
// axis keeping the direction it runs in; nothing for a box of one point or one line.
int ScaleToBox(CANDoc& doc, int pane, int page, int group, WinPoint from, WinPoint to, CScaleEnables enables);
// One step of a pan: the scales of the plots of the page and group move by the drag from previous
// to now (a linear axis by the difference of the values, a logarithmic one by their ratio).
int PanPlots(CANDoc& doc, int pane, int page, int group, WinPoint previous, WinPoint now, CScaleEnables enables);
// Auto Scale (and, with visibleOnly, Auto Scale Visible Region: the Y axes only, from the points
// inside the X scales): the enabled axes of the visible plots of the page and group get ranges from
// their data, rounded and shared within the groups as a run's refresh does; a reversed axis stays
// reversed. Nothing changes when a plot has no data, or (visible region) no point inside its X
// scale. Whether the scales were computed.
bool AutoScalePlots(CANDoc& doc, int page, int group, bool visibleOnly, CScaleEnables enables);
// The Normalize commands: at the largest stored Y of the plot, at its smallest, at the Y of the
// cursor that moved last.
constexpr int kCmdNormalizeAtMaximum = 17280;
constexpr int kCmdNormalizeAtCursor = 17281;
constexpr int kCmdNormalizeAtMinimum = 17282;
// A Normalize command on a plot that is not digital: a plot normalised by another of the commands
// gets its values back first; then a plot not normalised is normalised at the command's reference
// (its stored Y values divided by it, or, when the Y expression computes decibels, the reference
// subtracted), and a plot normalised by this command gets its former values back. The cursors go
// back to the X they were asked for and the group is auto-scaled. A reference of 0 leaves the data
// alone. Whether the values changed.
bool NormalizeCommand(CG2DDoc& doc, int plot, int command);
// Whether the plot's Y expression, compiled in the analysis's run, takes decibels (DB).
bool PlotComputesDecibels(CG2DDoc& doc, int plot);
// Every plot whose limits or steps differ from its limit scales takes them again; the number of
// plots that changed.
int RestoreLimitScales(CANDoc& doc);
