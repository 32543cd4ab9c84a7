// What expressions read of the documents (expr/expr_documents.h), answered by the application: the
// current documents it works on and the analysis documents' cursors, ANALYSIS value, Monte Carlo
// setting and plot text tables. InstallCore puts it in place.
#pragma once
#include "expr/expr_documents.h"

class CAppExprDocuments : public CExprDocuments {
public:
    CANDoc* CurrentAnalysis() const override;
    CCTDoc* CurrentCircuit() const override;
    bool RunPaused() const override;
    bool KeepCompileErrorsAsText() const override;
    void* CursorValueAddress(CANDoc& document, int32_t location) const override;
    double* AnalysisValueAddress(CANDoc& document) const override;
    bool MonteCarloCase(const CANDoc& document, double caseNumber) const override;
    void ClearPlotTextTables(CANDoc& document, CExprRun& run) const override;
};

void InstallExprDocuments();
