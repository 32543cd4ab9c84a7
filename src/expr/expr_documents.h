// What the expression compiler and evaluator read of the documents above them: the documents the
// application works on now, the plot cursors and the ANALYSIS value of an analysis document, its
// Monte Carlo setting, and the plot text tables a failing Fourier store empties. The application
// installs it at start-up (InstallCore); a compile or evaluation that needs it while none is
// installed stops the program with a message naming it.
#pragma once
#include <cstdint>

class CANDoc;
class CCTDoc;
class CExprRun;

class CExprDocuments {
public:
    virtual ~CExprDocuments() = default;
    // The current analysis and circuit documents; null when none.
    virtual CANDoc* CurrentAnalysis() const = 0;
    virtual CCTDoc* CurrentCircuit() const = 0;
    // A run is paused (its stepped values are not compiled in again).
    virtual bool RunPaused() const = 0;
    // General compiles of run texts keep their errors as text instead of showing them.
    virtual bool KeepCompileErrorsAsText() const = 0;
    // The address of a cursor value of the document's cursor plot (location: the cursor rows of the
    // symbol table); null when the document has no such plot.
    virtual void* CursorValueAddress(CANDoc& document, int32_t location) const = 0;
    // The value ANALYSIS reads for the document's analysis when no run is given.
    virtual double* AnalysisValueAddress(CANDoc& document) const = 0;
    // Whether the case draws Monte Carlo random values (the document runs Monte Carlo cases and the
    // case is not the nominal one).
    virtual bool MonteCarloCase(const CANDoc& document, double caseNumber) const = 0;
    // Empties the plot text tables of the document for the run (the Fourier store ran out of memory).
    virtual void ClearPlotTextTables(CANDoc& document, CExprRun& run) const = 0;
};

// Installs the documents (null removes them) and returns the previous ones.
CExprDocuments* SetExprDocuments(CExprDocuments* documents);
bool ExprDocumentsInstalled();
// The installed documents; stops the program with a message when none are installed.
const CExprDocuments& ExprDocuments();
