// The printed rows of a 2D analysis document as a run compiles and computes them, and the hidden
// rows of the stored results they read (plots/g2d_printed_rows.cpp, plots/stored_results.cpp,
// plots/g2d_final_rows.cpp). The texts of expr@n references are registered while the rows compile;
// a hidden row is made for each of them, computed and stored before the rows that read it at every
// point and never printed.
#pragma once
#include "plots/printed_rows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;
struct CRPNNode;

// The value kinds a plot row's expression takes at its top level: analog and digital values, and
// the comparisons DIFA and DIFD, whose rows the batch report checks.
constexpr uint32_t kPlotRowKinds = 0x40840;

// Compiles the .PRINT rows of a transient run for the run and sizes the store; 0 or 15055 after
// the message.
int PreparePrintedRows(CG2DDoc& doc, CThread& run);
// Fills the tables of the row's imported curves for the run (plots/curve_imports.h); 0 or 15055.
int FillRowImports(CG2DDoc& doc, CThread& run, CPrintedRow& row, const CMessageSource* where);
// The warning of a batch run whose analysis has no printed rows (once per document).
void WarnNothingPrinted(CG2DDoc& doc, CThread& run);
// The statement of branch expression index; null when no row with a statement reads it.
const CMessageSource* BranchSource(const CG2DDoc& doc, size_t index);
// Compiles a plot row's expression for the run with the document's references (branch selection,
// other rows, whole waveforms). 0, or 15055 after the compiler's message, which names the
// statement's file and line when where (may be null) gives them.
// imports (may be null): the tables of the text's imported curves, whose references it holds.
// lateCurves: a performance function's curve that is no row yet is left for ResolveLateCurves.
// fourierRows: the caller records the operands of Fourier functions (plots/fourier_rows.h).
int CompilePlotExpression(CG2DDoc& doc, CThread& run, const std::string& text, std::unique_ptr<CRPNHeader>& code,
                          int row, const CMessageSource* where = nullptr,
                          std::vector<CImportTable>* imports = nullptr, bool lateCurves = false,
                          bool fourierRows = false);
// Makes the hidden rows of the registered branch expressions after the rows numbered below
// firstHidden (with their imported curves), over xText (the time, an AC run's frequency, a DC
// sweep's variable 1); 0 or 15055.
int PrepareBranchRows(CG2DDoc& doc, CThread& run, int firstHidden, const std::string& xText = "T");
// A performance function's curve that named no row when its row was compiled: the node and the
// branch expression's index.
struct CLateCurve {
    CRPNNode* node;
    int expression;
};
// The curves of the printed rows' performance functions that named no row when they were
// compiled: a row of that text (a later one), else a hidden row of the text, registered as a
// branch expression. unresolved receives the others; the caller points a node at its hidden row
// once PrepareBranchRows made it.
void ResolveLateCurves(CG2DDoc& doc, std::vector<CLateCurve>& unresolved);
// The hidden rows after the printed rows' plots: the registered branch expressions and the
// curves ResolveLateCurves left, whose nodes then read them; 0 or 15055.
int PrepareHiddenRows(CG2DDoc& doc, CThread& run, const std::string& xText);
// After the last case: the rows that read other cases are computed again at every stored point
// of every case (the later cases were not there when the earlier ones ran). 0 or a status.
int ComputeCrossCaseRows(CG2DDoc& doc, CThread& run);
// The rows that use performance functions (CPrintedRow::final), computed at every stored point
// of a complete branch from the stored curves (plots/g2d_final_rows.cpp). 0 or 15055 after the
// message of the failing row.
int ComputeFinalRows(CG2DDoc& doc, CThread& run, std::vector<CPrintedRow>& rows, int branch);
// Whether a compiled row uses performance functions.
bool UsesFinalFunctions(const CRPNHeader* code);
// Whether a node's value stays what it was at a point while a complete branch is computed again
// point by point (numbers, the time, curve arguments, performance functions, plain arithmetic).
bool KeptInReplay(const CThread& run, const CRPNNode& node);
// Refuses (message, 15055) a performance function the run's analysis kind does not offer.
// Its messages name the row's statement.
int CheckFinalRow(CThread& run, const CRPNHeader& code, const CMessageSource& statement);
// The point rows of an AC or DC run with performance functions: the rows' values go into the
// waveform store as one branch and the final rows are computed from it. 0 or 15055.
int ComputeFinalPointRows(CG2DDoc& doc, CThread& run);
// Whether a printed row of the transient run uses performance functions: its branches' tables
// are left as markers in the numeric output until the run is complete.
bool HasFinalExpressions(const CG2DDoc& doc);
