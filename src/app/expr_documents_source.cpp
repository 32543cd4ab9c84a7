/*
 * Answers questions from expression code by forwarding each one to the current workspace or to the
 * analysis document passed in. The class keeps no state, so one shared object serves every caller
 * once InstallExprDocuments has registered it.
 */
#include "app/expr_documents_source.h"

#include "app/workspace.h"
#include "support/current_documents.h"
#include "expr/expr_run.h"
#include "expr/expr_symbols.h"
#include "plots/analysis_doc.h"

CANDoc* CAppExprDocuments::CurrentAnalysis() const
{
    return Workspace().CurrentAnalysis();
}

CCTDoc* CAppExprDocuments::CurrentCircuit() const
{
    return Workspace().CurrentCircuit();
}

bool CAppExprDocuments::RunPaused() const
{
    return Workspace().RunPaused();
}

bool CAppExprDocuments::KeepCompileErrorsAsText() const
{
    // The leading :: reaches the global setting; without it the name would mean this method.
    return ::KeepCompileErrorsAsText != 0;
}

void* CAppExprDocuments::CursorValueAddress(CANDoc& document, int32_t location) const
{
    // The location picks the plot first, then the field within it; an unknown location ends as
    // null.
    const bool right = location == kCursorRightX || location == kCursorRightY;
    CPlotCursors* plot = document.GetCursorPlot(right);
    if (!plot)
        return nullptr;
    switch (location) {
    case kCursorLeftX: return &plot->leftX;
    case kCursorRightX: return &plot->rightX;
    case kCursorLeftY: return &plot->leftY;
    case kCursorRightY: return &plot->rightY;
    default: return nullptr;
    }
}

double* CAppExprDocuments::AnalysisValueAddress(CANDoc& document) const
{
    return &document.runContext.analysisValue;
}

bool CAppExprDocuments::MonteCarloCase(const CANDoc& document, double caseNumber) const
{
    // Cases count from 1, or from 2 with monteCarloFromSecondCase, where case 1 gives false.
    return document.monteCarloEnabled && caseNumber >= (document.monteCarloFromSecondCase ? 2 : 1);
}

void CAppExprDocuments::ClearPlotTextTables(CANDoc& document, CExprRun& run) const
{
    document.ClearPlotTextTables(run.RunHandle(), 0);
}

void InstallExprDocuments()
{
    // Static, because the registered pointer is used after this function returns.
    static CAppExprDocuments documents;
    SetExprDocuments(&documents);
}
