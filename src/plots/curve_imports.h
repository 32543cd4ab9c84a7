// The imported curves of an analysis document's printed rows: the data-source calls of a row's
// expressions are replaced by references to import tables when the row is prepared, the tables are
// filled from their files before the run, and looked up at the run's sweep value at every point.
#pragma once
#include "results/curve_import.h"

#include <string>
#include <vector>

class CG2DDoc;
class CThread;
struct CMessageSource;

// Rewrites the calls of text (plot index plotIndex) and makes their tables. xExpression: the text is
// a row's X expression, whose values cannot come from IMPORT. 0, or 15055 after the message (at the
// statement where, which may be null).
int PrepareExpressionImports(CThread& run, std::string& text, int plotIndex, bool xExpression,
                             std::vector<CImportTable>& tables, const CMessageSource* where);

// What the tables of a run are filled for: the run's temperature and case, the names of the X column
// of the analysis, the second DC sweep variable.
CImportScanRun ImportScanRunOf(const CG2DDoc& document, const CThread& run);
// The names of the X column of an analysis kind's tables and the second DC sweep variable (the
// run's own values left at their defaults): what a curve for the document's goals is read with.
CImportScanRun ImportScanOfKind(const CG2DDoc& document, int kind);

// Fills every table of tables for the run. Tables of earlier rows (earlier, in order) that hold the
// same file and column lend their points. 0, or 15055 after the message naming the file.
int FillImportTables(CG2DDoc& document, CThread& run, std::vector<CImportTable>& tables,
                     const std::vector<const std::vector<CImportTable>*>& earlier, const CImportScanRun& scan,
                     const CMessageSource* where);

// Looks every table up at x.
void EvalImportTables(std::vector<CImportTable>& tables, double x);

