// The cells of an analysis window's cursor read-outs, shared by the screen and by Copy Cursor Values
// to Clipboard: the heading rows above a graph's read-outs, the cells of a curve's label line and of
// a rectangular graph's X line. A rectangular plot shows its value at the left and the right cursor,
// their difference and the slope between them (a digital lane its two states only); a polar or
// Smith chart per cursor the X asked for and the complex value in its two forms.
#pragma once
#include <string>
#include <vector>

class CG2DDoc;
class CPlot;

using CReadoutCells = std::vector<std::string>;

// The digital state of a plot's graph (the visible plots of its page and group): 1 when every one is
// digital (logic lanes), 2 when some are, 0 when none is; 0 for a plot outside the array.
int GroupDigitalState(const std::vector<CPlot>& plots, int plot);

// The heading rows of the graph whose first plot is first. Rectangular graphs: one row "Left",
// "Right", "Delta", "Slope"; a graph of logic lanes (digital state 1) a second row "Left", "Right"
// over the lanes' two state cells. Round charts: row 1 "Left Cursor" and "Right Cursor" over the
// first cell of each cursor (the other cells empty), row 2 per cursor "F" and the names of the two
// forms.
std::vector<CReadoutCells> ReadoutHeadingRows(const std::vector<CPlot>& plots, int first);

// The read-out cells of a plot's label line (the plot's index in the document's plot array).
CReadoutCells LabelReadoutCells(CG2DDoc& doc, int plot);

// The read-out cells of a rectangular graph's X line: the X at both cursors, their difference, and
// the slope of X over X (1).
CReadoutCells XReadoutCells(const CPlot& plot);
