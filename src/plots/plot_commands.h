// The plot commands of an analysis window that change what its plots show or how they share their
// scales, window-free: the text of the cursor read-outs for the clipboard, Hide Waveform, the curve
// colours, "Same Y Scales for Each Plot Group", "Keep X Scales the Same" and the horizontal cursor.
// Each tells the document's views (kSettings) and, where the circuit keeps the choice, the circuit
// document; the views repaint.
#pragma once
#include <string>

class CANDoc;
class CG2DDoc;

// The command ids (menu texts "Copy Cursor Values to Clipboard", "View/Horizontal &Cursor", "Hide
// Waveform", "Same Y Scales for Each Plot Group", "Keep X Scales the Same"), and the swatches of the
// curve menu's "Curve Line" and "Curve Text" submenus: palette entry id - first.
constexpr int kCmdCopyCursorValues = 17200;
constexpr int kCmdHorizontalCursor = 18047;
constexpr int kCmdHideWaveform = 14282;
constexpr int kCmdScalesAndFormats = 14281;
constexpr int kCmdSameYScales = 20218;
constexpr int kCmdKeepXScalesSame = 24302;
constexpr int kCmdCurveLineFirst = 19800;
constexpr int kCmdCurveTextFirst = 19866;
constexpr int kCurveColorCount = 64;

// The cursor read-outs of every page as text: per graph (plot group) of a page its heading line, the
// label line of each visible plot of the graph with its values at the two cursors, and for a
// rectangular graph the X line of its first plot; an empty line after each graph. Entries are
// separated by tabs, lines end with "\r\n". Empty when no plot is visible.
std::string CursorValuesText(CG2DDoc& doc);

// Hides a plot and marks its row of the analysis limits "Hide" (its values are still kept), numbers
// the graphs anew, moves the current plot and the cursors off it, and tells the circuit document.
// False when the plot is out of range or hidden already.
bool HideWaveform(CG2DDoc& doc, int plot);

// A swatch of the "Curve Line" or "Curve Text" submenu: the plot's line or text colour becomes the
// palette entry, in the plot and its row. False for another id or plot.
bool SetCurveColor(CG2DDoc& doc, int plot, int command);

// "Same Y Scales for Each Plot Group" turned over: the graphs' axis owners follow and the views
// repaint (the shared Y ranges come with the next refresh or Auto Scale).
void ToggleSameYScales(CANDoc& doc);

// "Keep X Scales the Same" turned over; turned on, every plot of the same X expression takes the X
// scale of plot.
void ToggleKeepXScalesSame(CANDoc& doc, int plot);

// Every plot on another page or in another graph than plot whose X expression is the same (case and
// blanks aside) takes its X limits, when they differ; the number of plots that changed.
int KeepXScalesSame(CANDoc& doc, int plot);

// "Horizontal Cursor" turned over; the views repaint.
void ToggleHorizontalCursor(CANDoc& doc);
