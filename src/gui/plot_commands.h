// The analysis window's commands on its plots' read-outs, curves and shared scales (the rules of
// plots/plot_commands.h): Copy Cursor Values to Clipboard, View/Horizontal Cursor, Same Y Scales for
// Each Plot Group and Keep X Scales the Same from the Scope menu and their shortcuts, and the curve
// menu that a right click on a curve's label opens ("Scales and Formats...", the "Curve Line" and
// "Curve Text" colour submenus, "Hide Waveform").
#pragma once
#include <QPoint>

class CG2DView;
class QMenu;
class QWidget;

// Whether the command is one of these (the main frame's rows of kPlotCommand).
bool IsPlotViewCommand(int id);
// The update rule of a command on the active view: Copy Cursor Values with plot data; Horizontal
// Cursor with plot data and no run going (a paused run allows it); Hide Waveform and the colours
// with a current plot and no run going; the two scale options always. running: a run is in
// progress, paused: it is paused.
bool PlotViewCommandEnabled(const CG2DView& view, int id, bool running, bool paused);
bool PlotViewCommandChecked(const CG2DView& view, int id);
// Runs the command on the view's current plot; false when it changed nothing.
bool RunPlotViewCommand(CG2DView& view, int id);

// The curve menu of a plot (the plot becomes current); it shows at the global point and goes when
// closed. Its items run RunPlotViewCommand.
QMenu* OpenCurveMenu(CG2DView& view, int plot, QPoint global);
