// Values of plots as texts and pixels, without the windows: the reference value from which a range's
// number format is chosen, the cursor differences and slopes of the read-outs, complex values, and
// where a read-out line may break. The views draw the texts these routines make.
#pragma once
#include "plots/analysis_doc.h"
#include "plots/plot.h"
#include "support/complex_math.h"
#include "support/function_ref.h"

#include <cstddef>
#include <string>

// The value from which the number format of the range a .. b is chosen: |b - a| when the two lie
// 4 or more decades apart, else the one of larger decade (b when the decades tie).
double FormatReferenceValue(double a, double b);

// Slope read-outs of the cursor differences.
constexpr int kSlopePlain = 0;
constexpr int kSlopePerOctave = 1;
constexpr int kSlopePerDecade = 2;

// The read-out of the cursor difference of axis b against axis a (0 X, 1 Y): with a equal to b the
// number 1; otherwise (R_b - L_b) / (R_a - L_a) (slope kind 0), per octave of a (1, " (dB/Oct)"
// appended) or per decade of a (2, " (dB/Dec)"); "INF" where the divisor is 0. Other slope kinds
// give an empty text. Numbers take the cursor-value format of axis b.
std::string FormatCursorDelta(const CPlot& plot, const CPlotCursors& cursors, int a, int b, int slopeKind);

// A complex value in the formats of kind and axis 1: "re+imi", or with polar set the magnitude, a
// blank and the phase in degrees followed by the degree sign. The second part is written only while
// the buffer has room.
char* FormatComplexValue(char* out, size_t size, int kind, const CPlot& plot, const CComplex& value,
                         bool polar, int flags);

// Where a read-out line breaks to fit width: the text is a list of items, each running to the next
// blank after an optional head ending with "=" or ":" (a blank right after "=" belongs to the head).
// The end of the last item whose text from the start fits; the text's end when all of it fits; when
// not even the first item fits, -1, or the end of the first item with firstAnyway. width measures a
// text of the given length in the caller's font.
int FindTextBreak(const char* text, int width, bool firstAnyway, CFunctionRef<int(const char*, size_t)> measure);
