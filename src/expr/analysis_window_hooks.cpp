#include "expr/analysis_window_hooks.h"

namespace {

PlotExpressionCompiler g_plotCompiler = nullptr;
LimitsWindowOpener g_limitsOpener = nullptr;

} // namespace

PlotExpressionCompiler SetPlotExpressionCompiler(PlotExpressionCompiler compiler)
{
    const PlotExpressionCompiler previous = g_plotCompiler;
    g_plotCompiler = compiler;
    return previous;
}

int CompilePlotExpressions(CANDoc* document, CExprRun* run)
{
    return g_plotCompiler && document ? g_plotCompiler(document, run) : 0;
}

LimitsWindowOpener SetLimitsWindowOpener(LimitsWindowOpener opener)
{
    const LimitsWindowOpener previous = g_limitsOpener;
    g_limitsOpener = opener;
    return previous;
}

CWnd* OpenLimitsForError(CANDoc* document)
{
    return g_limitsOpener && document ? g_limitsOpener(document) : nullptr;
}
