// The plot rows checked before a run: their expressions and axis ranges, so that the Analysis
// Limits window can show the message at the cell that is wrong instead of starting a run that would
// stop there (and drop the curves of the last run).
#pragma once
#include "plots/run_plots.h"

class CG2DDoc;
class CThread;

// The place of a plot row's field that failed: the row and the grid column (0 Page, 1 P,
// 2 X Expression, 3 Y Expression, 4 X Range, 5 Y Range) and the message id.
struct CRowFailure {
    int row = -1;
    int column = -1;
    int messageId = 0;
};

// Every plotted user row's X and Y range: an automatic range ("Auto", "AutoAlways" or empty) is
// left to the data; another text must give a high and a low value (symbols substituted on run)
// that differ, both above 0 on a logarithmic axis. With "Auto Scale Ranges" on the ranges follow
// the data and nothing is checked. 0, or kStatusFailedUnreported with the first failing place in
// *failure (the row's error mark of that column is set); nothing is reported.
int CheckRowRanges(CG2DDoc& doc, CThread& run, CRowFailure* failure);
// Every user row in use (plotted or printed) has its X expression and the Y expressions it stands
// for (its '[...]' lists expanded) compiled on run, as the run would compile them. A failure shows
// the compiler's message and gives kStatusAlreadyReported with its place in *failure (column 2 or
// 3, messageId 0: shown); 0 when all compile.
int CheckRowExpressions(CG2DDoc& doc, CThread& run, CRowFailure* failure);
