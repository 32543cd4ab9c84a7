// What the expression compiler asks of the analysis windows, as hooks the window work installs.
// Without a hook installed nothing happens: no plot expressions are compiled and no Analysis Limits
// window opens.
#pragma once

class CANDoc;
class CExprRun;
class CWnd;

// Compiles the X and Y expressions of every plot row of the document for the run, with the
// stepping case the run holds. Returns 0 or a status.
using PlotExpressionCompiler = int (*)(CANDoc* document, CExprRun* run);
PlotExpressionCompiler SetPlotExpressionCompiler(PlotExpressionCompiler compiler);
int CompilePlotExpressions(CANDoc* document, CExprRun* run);

// Before an expression error is shown: when the document's analysis takes it (its Analysis Limits
// window can be opened now), marks its plots invalid, opens that window and returns it as the parent
// of the message; otherwise null.
using LimitsWindowOpener = CWnd* (*)(CANDoc* document);
LimitsWindowOpener SetLimitsWindowOpener(LimitsWindowOpener opener);
CWnd* OpenLimitsForError(CANDoc* document);
