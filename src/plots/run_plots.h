// What a plot of a run takes from its plot row (the document's plotRowLinks name the row of each
// plot): its page, plot group, linear flags, chart type and curve style, and its scales from the
// row's range and grid texts. The run calls them where it makes its plots (the printed rows of a
// transient, the point rows of AC and DC runs).
#pragma once
#include <string>

class CG2DDoc;
class CPlot;
class CThread;

constexpr int kMessageIllegalRange = 13803;   // "%EIllegal range."
// The grid columns of a plot row's fields: 0 Page, 1 P, 2 X Expression, 3 Y Expression, 4 X Range,
// 5 Y Range.
constexpr int kRowColumnXExpression = 2;
constexpr int kRowColumnYExpression = 3;
constexpr int kRowColumnXRange = 4;

// SetPlotFromRow and SetAxisRanges: a failing column is returned, not reported.
constexpr int kPlotRowReturnsColumn = 0x40;

// Appends the plot of a row (index into the document's plotRows) to the run's plots with its link
// and gives it the row's settings (SetPlotFromRow; while the document ignores expression errors a
// failing text only marks its cell of the row); *index: the plot's index. 0 or a status.
int AddRunPlot(CG2DDoc& doc, CThread& run, const CPlot& plot, int row, int* index);
// Copies the row's settings into the plot and, unless skipRanges, sets its scales (SetAxisRanges).
// 0 or a status.
int SetPlotFromRow(CG2DDoc& doc, CThread* run, int plot, bool skipRanges, int options, int* errorColumn);
// The scales of both axes from the row's grid and range texts: "Auto" and "AutoAlways" (any case)
// and no text ("", "NA", "N/A") make the axis automatic, "high,low" fixes it; a grid finer than a hundredth of the range becomes
// the range over the grid count. A range that cannot be read, is empty or not positive on a
// logarithmic axis makes the axis automatic under "Auto Scale Ranges", else it fails: with
// kPlotRowReturnsColumn in options 15057 and *errorColumn, else "Illegal range." at the row and
// 15055. Only a plotted row fails.
int SetAxisRanges(CG2DDoc& doc, CThread* run, int plot, int row, int options, int* errorColumn);
// What a row's range text of an axis gives.
enum class CRowRange { kAutomatic, kFixed, kIllegal };
// Reads a range text ("high,low"; one number: the high end over 0) with the run's .DEFINE and
// .PARAM symbols substituted: automatic for "Auto", "AutoAlways", "NA", "N/A" and no text (any
// case), and for one number on a logarithmic axis (older files carry such texts); illegal when it
// cannot be read, its ends are equal or, on a logarithmic axis, not both positive. The ends go to
// *low and *high (may be null) for a fixed range.
CRowRange ReadRowRange(CThread* run, const std::string& text, bool linear, double* low, double* high);

// The plot page of that name (any case); -1 for no name or none.
int FindPlotPage(const CG2DDoc& doc, const std::string& name);
// The plot page of that name ("" is "Main"), added when there is none.
int FindOrAddPlotPage(CG2DDoc& doc, const std::string& name);
