// The edits of the Scales and Formats page on working copies of a window's plots: range limits,
// grid spacings and log scaling of one plot, given to the plots that share its graph (the same page
// and plot group) as the window's options say, and the plots stored back into the document.
#pragma once
#include "plots/plot_default_records.h"

#include <string>
#include <vector>

class CANDoc;
class CG2DDoc;
class CPlot;
class CThread;

// The document's scale options as one record, and back.
PlotOptions DocumentPlotOptions(const CANDoc& document);
void SetDocumentPlotOptions(CANDoc& document, const PlotOptions& options);

// Whether two plots share one graph: the same page and plot group.
bool SameGraph(const CPlot& a, const CPlot& b);

// Why a typed limit is refused, as a message id (0: accepted): on a logarithmic axis a limit that is
// not above 0, the Y high limit of a polar plot that is not above 0, a limit equal to the other one
// (kMsgIllegalRange, "%EIllegal range.").
int RangeEditRefusal(const CPlot& plot, int axis, bool high, double value);
// Takes a limit that RangeEditRefusal accepted into the plot (fixing the axis) and gives it to the
// plots of its graph: X limits always, Y limits when sameYScales; with keepXScalesSame the plot's X
// limits then go to every plot whose X expression is the same (any case). 0 or the refusal.
int ApplyRangeEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool high, double value,
                   const PlotOptions& options);
// A typed grid spacing: its size; a non-zero spacing below 1 % of the range becomes 1 % of it.
double GridSpacingEdit(double value, double low, double high);
// Sets the grid spacing (bold: the bold grid spacing) of an axis; an X spacing is given to the
// plots of the graph.
void ApplyGridEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool bold, double value);
// Log scaling of an axis for the plots of the selected plot's graph; switched on, a low limit of 0
// or below becomes 1e-6 and a high limit of 0 or below 1e-5. True when a limit changed.
bool ApplyLogEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool logarithmic);

// The scale factor (units: the scale units) text of an axis, cut to 100 characters, replaces the
// selected plot's when it differs; an X text is given to the plots of its graph. True when it
// changed.
bool ApplyScaleText(std::vector<CPlot>& plots, size_t selected, int axis, bool units, const std::string& text);
// A typed Smith chart scale factor and its value: refused (false) when the value is not above 0;
// else the text and value go to the plots of the selected plot's graph.
bool ApplySmithScaleEdit(std::vector<CPlot>& plots, size_t selected, const std::string& text, double value);
// "Use Common Formats": every other plot takes the selected plot's axis formats, scale factors,
// scale units and Smith chart scale factor.
void UseCommonFormats(std::vector<CPlot>& plots, size_t selected);

// The Auto Scale buttons: the range and grid step that the document's automatic scaling gives an
// axis of the working plots, with the page's limits, grid counts and "Same Y Scales" standing in
// for the document's while it computes. The selected plot takes the result, or every plot when
// sameYScales; the document's own plots and settings are left as they were.
void AutoScaleWorkingAxis(CANDoc& document, std::vector<CPlot>& working, size_t selected, int axis,
                          const PlotOptions& options);

// Stores the working plots into the document's plots: per axis the limits (when they differ, the
// axis then fixed), linear flag, grid and bold grid spacings, the axis formats, the scale units and
// the slope calculation, then the number formats fitted to the new ranges; the Smith chart scale
// factor text, evaluated on the run (may be null).
void StoreScaleEdits(std::vector<CPlot>& documentPlots, const std::vector<CPlot>& source, CThread* run = nullptr);

// After OK: each of the document's first count plots that comes from an Analysis Limits row gives
// the row its slope calculation and Smith chart scale factor and, while the document saves range
// edits, per axis whose range, grid spacings or log setting changed since opening (against opened)
// its range ("high,low"), its bold grid spacing and its linear flag, so that the next run keeps
// them.
void WriteScaleChoicesToRows(CG2DDoc& doc, const std::vector<CPlot>& opened, int count);
