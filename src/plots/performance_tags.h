// Performance Tags of an analysis window: a tag (graphic object kind 17) whose text is a
// performance function of a curve ("RISE_TIME(V(OUT),1,1,0.1,0.9)", plots/performance_functions.h)
// shows that function's value on the curve of the plot whose Y expression the call names, as
// "text=value" in the tag's Y number format, and takes the shape the function asks for: a
// Horizontal Tag across the two X values of a time (rise and fall times, periods, widths), a
// Vertical Tag across two Y values, a Point Tag at a found point, or a text alone for a value of
// the whole curve (RMS, averages, margins, slopes) and for a call it cannot read. A text that is
// more than one call (arithmetic on calls and curves, "Rise_Time(V(OUT),1,1,0.1,0.9)*1000") is an
// expression of the stored curves, written with every argument of its calls: its value shows as a
// text, bound to the first curve it reads. A tag is evaluated again after every run, after an undo
// step and when it is copied.
//
// New tags come from the Performance Tag mode and from Go To Performance's Tag (a function drawn
// as a text); the Performance Tag dialog (gui/performance_tag_dialog.h) edits one on a copy and
// puts the copy back with ApplyPerformanceTag.
#pragma once
#include "platform/win_geometry.h"
#include "plots/plot_object.h"

#include <string>

class CG2DDoc;
class CRPNHeader;
class CThread;
struct CObjectPage;
struct CObjectView;

// Compiles a text as an expression of the document's stored curves (performance functions over
// whole curves, arithmetic on them) for the circuit's run (run gets it); 0, or a status with what
// the compiler said in refused ("No Value" when it said nothing).
int CompileStoredCurveExpression(CG2DDoc& doc, const std::string& text, CRPNHeader& code, CThread*& run,
                                 std::string& refused);

// The base kind a function draws as (kind 7, 8 or 9, or 12 for a text); 12 outside the table.
int PerformanceTagShape(int function);

// Evaluates one tag on the document's stored curves: true when its text, shape or coordinates
// changed. Nothing while the document holds no stored run (its plots have no points); "No Value"
// when the call cannot be read, names no plot or finds no instance on the curve; for an expression
// the compiler's or the evaluator's message when it has one.
bool EvaluatePerformanceTag(CG2DDoc& doc, CPlotObject& tag);
// Every Performance Tag of the document; true when any changed.
bool EvaluatePerformanceTags(CG2DDoc& doc);

// A Performance Tag not yet in the document's list: on the page, bound to the plot, its anchor at
// the pixel and its label corner 20 pixels right of and 40 above it, the option word kept for kind
// 17, the look the document keeps for new tags (else the default object's), the document's tag
// number formats; it shows a text until it is evaluated.
CPlotObject NewPerformanceTag(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int plot, WinPoint at);
// Adds the tag at the head of the list with the undo step "Add Performance Tag", evaluates it and
// tells the views; the tag in the list, or null when memory ran out (nothing is kept then).
CPlotObject* InsertPerformanceTag(CG2DDoc& doc, const CPlotObject& tag);
// The edited copy becomes the document's tag (which keeps its selection); the tag is evaluated and
// the views told. The caller has saved the undo step.
void ApplyPerformanceTag(CG2DDoc& doc, CPlotObject& tag, const CPlotObject& edited);
// A confirmed tag's look for the tags made after it: its option word for kind 17, its font,
// colours, weight and pattern for the document.
void KeepPerformanceTagLook(CG2DDoc& doc, const CPlotObject& tag);
