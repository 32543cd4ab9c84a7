// The frames, grids and axis numbers of the plots of an analysis window, painted through the drawing
// context from the window-free document: the plot background and frame, the grid lines of both axes
// (linear or logarithmic, major and minor, full lines, ruler ticks or plus marks), the baseline at
// Y = 0, and the numbers of both axes with their overlap rules.
//
// A view calls them after the layout has set every plot's plotArea, paneLayout (its outer rectangle), valueLabelWidth and
// transforms for its pane (CANDoc::RebuildAxisMappings): DrawGrids once per redraw (one plot group
// or all), then DrawAxisLabels for every shown plot of the group, with the view's plot font selected
// on the context. The curves, cursors and graphic objects are drawn by their own routines.
#pragma once
#include "gui/draw_context.h"
#include "plots/analysis_doc.h"

#include <QRect>
#include <QString>

#include <vector>

// Where and how one pane of an analysis view is painted.
struct CPlotPaint {
    CDrawContext* dc = nullptr;
    int pane = 0;
    int page = 0;               // the page of plots the view shows
    QRect client;               // the drawing rectangle of the pane
    QRect invalid;              // the area to repaint; empty: all of it
    uint32_t textColor = 0;     // the view's standard text colour
    bool useColor = true;       // false: the output is black and white (white background)
    bool transparent = false;   // drawn over something else: nothing is erased
    bool compactLabels = false; // axis numbers inside the plot (the waveform-buffer dialog's plot)
    bool hollowOnMetafiles = false;   // recorded pictures keep the plot interiors unfilled

    // Whether a rectangle meets the area to repaint.
    bool NeedsDrawing(const QRect& rect) const { return invalid.isEmpty() || invalid.intersects(rect); }
};

// Frames and backgrounds of the plots of the view's page that are the first of their group (group,
// or -1 for all), their grid lines and baselines. Nothing while the document's drawing is
// suspended or when it has no plots. The number of frames drawn.
int DrawGrids(CANDoc& doc, const CPlotPaint& paint, int group);

// Erases the label bands around a plot and draws the numbers of both axes (not for polar and Smith
// plots, whose numbers belong to their chart).
void DrawAxisLabels(CANDoc& doc, const CPlotPaint& paint, int plot);
// The numbers of a linear axis; with draw off they are only measured. The widest label's width.
int DrawLinearAxisLabels(CANDoc& doc, const CPlotPaint& paint, int plot, int axis, bool draw);
// The same for a logarithmic axis.
int DrawLogAxisLabels(CANDoc& doc, const CPlotPaint& paint, int plot, int axis, bool draw);
// The widest number of an axis as it would be drawn (the value-label column sizes itself by it).
int MeasureAxisLabels(CANDoc& doc, const CPlotPaint& paint, int plot, int axis);

// One number of an axis at its value's pixel in the axis's scale format: its width; *start gets
// the label's left (X) or top (Y) and *height its height (either may be null).
int DrawTickLabel(CANDoc& doc, const CPlotPaint& paint, int plot, int axis, bool draw, double value, int* start,
                  int* height);
// An axis number (a value text in a box of the background colour) with its top left at (x, y);
// *box gets its rectangle (may be null). Its width.
int PlaceAxisLabel(const CANDoc& doc, const CPlotPaint& paint, int x, int y, const QString& text, QRect* box,
                   bool draw);
// The colour of an axis's numbers: the plot's text colour for the Y axis unless the group shares
// its Y scale, else the view's standard text colour; either kept apart from the background.
uint32_t SelectAxisTextColour(CANDoc& doc, const CPlotPaint& paint, int plot, int axis);

// The background colour of the plots as the context shows it (white when the output is not in
// colour).
uint32_t PlotBackgroundColour(const CANDoc& doc, const CPlotPaint& paint);
// How many plots of the page and group of plots[index], up to and including it, draw their own Y
// axis: the column of its Y numbers, counted from 1 at the plot.
int AxisIndexInGroup(const std::vector<CPlot>& plots, int index);
