// Performance Tags of an analysis window: a tag (graphic object kind 17) whose text is a
// performance function of a curve ("RISE_TIME(V(OUT),1,1,0.1,0.9)", plots/performance_functions.h)
// shows that function's value on the curve of the plot whose Y expression the call names, as
// "text=value" in the tag's Y number format, and takes the shape the function asks for: a
// Horizontal Tag across the two X values of a time (rise and fall times, periods, widths), a
// Vertical Tag across two Y values, a Point Tag at a found point, or a text alone for a value of
// the whole curve (RMS, averages, margins, slopes) and for a call it cannot read. A tag is
// evaluated again after every run, after an undo step and when it is copied.
#pragma once

class CG2DDoc;
class CPlotObject;

// The base kind a function draws as (kind 7, 8 or 9, or 12 for a text); 12 outside the table.
int PerformanceTagShape(int function);

// Evaluates one tag on the document's stored curves: true when its text, shape or coordinates
// changed. Nothing while the document holds no stored run (its plots have no points); "No Value"
// when the call cannot be read, names no plot or finds no instance on the curve.
bool EvaluatePerformanceTag(CG2DDoc& doc, CPlotObject& tag);
// Every Performance Tag of the document; true when any changed.
bool EvaluatePerformanceTags(CG2DDoc& doc);
