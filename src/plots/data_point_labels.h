// The data-point labels of a plot: its row of the analysis limits names X values ("Data Points", a
// list separated by commas, each a value text of the run); while the row shows them ("Show Data
// Points") every branch of the plot is marked at each value with the item's text, and with the Y
// there when the row asks for it ("Show Data Points LabelY"). The points are computed again after
// every run; the analysis views draw them (gui/plot_objects_draw.h).
#pragma once

class CG2DDoc;
class CPlot;
struct CLimitRow;

// The row a plot was made from (null: none); a row a stepped run derived gives the user's row it came
// from.
const CLimitRow* RowOfPlot(const CG2DDoc& doc, int plot);
CLimitRow* RowOfPlot(CG2DDoc& doc, int plot);

// Recomputes the label points of one plot: nothing for a probe or dynamic-mode document, a plot
// without a row, or a row whose labels are off (the old points then stay). An item that does not
// evaluate is said in the message output and labels the value it evaluated to. 0, or 15055 after
// "%EInsufficient memory." was reported.
int ComputePlotLabels(CG2DDoc& doc, int plot);
// The same for every plot of the document.
int ComputeAllPlotLabels(CG2DDoc& doc);

// Whether the plot's labels are drawn: its row shows them and it holds some.
bool ShowsDataPointLabels(const CG2DDoc& doc, int plot);
