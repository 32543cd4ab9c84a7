// The printed point rows (a DC sweep's, an AC run's) that read other cases' values through
// expr@n. The texts the rows select are hidden rows of the waveform store, a branch per run table,
// stored at every accepted point; the rows that read them are computed, and every table is written,
// at the end of the analysis, when every case's curves are there.
#include "plots/g2d_doc.h"
#include "plots/stored_rows.h"
#include "plots/g2d_point_rows.h"

#include "expr/analysis_kinds.h"
#include "expr/rpn_opcodes.h"
#include "netlist/run_object.h"
#include "plots/curve_imports.h"
#include "plots/plot.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a compiled row reads the store's branches (its own case too).
bool ReadsBranches(const CRPNHeader& code)
{
    // The scan goes by opcode, not by the row's text, so an @ that compiled to something else does
    // not count.
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpBranch || node->opcode == kOpBranchAbs)
            return true;
    // A reference may sit in a nested piece of code, so the search descends at every level and
    // skips empty slots.
    for (const auto& nested : code.nested)
        if (nested && ReadsBranches(*nested))
            return true;
    return false;
}

} // namespace

// Runs once per table, after the printed rows are compiled, because their Y code is scanned here.
// The branch rows are compiled anew each time, while the store is laid out only for the first
// table: clearing the plots later would lose the branches that earlier cases stored.
int PreparePointBranches(CG2DDoc& doc, CThread& run, bool finalRows)
{
    if (finalRows) {
        MessagePrintf(
            &run, 0,
            "%%EA .PRINT row of this analysis can not read another case (expr@n) while its rows "
            "use performance functions or .MEASURE results.");
        return kStatusAlreadyReported;
    }
    // A marked row is skipped by EvaluatePointRows and gets its values in WritePointBranchTables;
    // a row without Y code is never marked.
    for (CPrintedRow& row : doc.printedRows)
        row.readsOtherCases = row.yCode && ReadsBranches(*row.yCode);
    doc.branchRows.clear();
    for (const std::string& text : doc.branchExpressions) {
        CPrintedRow row;
        row.curve.yExpression = text;
        // Row i of branchRows is plot i of the store, and StorePointBranches relies on that match,
        // so rows must be added in this order with none left out.
        const int plot = static_cast<int>(doc.branchRows.size());
        // The messages of a hidden row name the statement of the row that reads it.
        const CMessageSource* where = BranchSource(doc, static_cast<size_t>(plot));
        if (where)
            row.statement = *where;
        if (const int status = CompilePlotExpression(doc, run, text, row.yCode, plot, where))
            return status;
        row.plot = plot;
        doc.branchRows.push_back(std::move(row));
    }
    // Set before the early return below, since PreparePointRows clears it for each run and later
    // tables need it too.
    doc.pointState.pointBranches = 1;
    doc.pointState.pointBranchValues.assign(doc.branchRows.size(), CComplex{});
    // The count alone is not enough: ForgetPointTables empties the tables but leaves the count,
    // and then the store has to be laid out again.
    if (doc.pointState.pointTablesWritten > 0 && !doc.pointState.pointTables.empty())
        return kStatusOk;
    // The analysis's first table: a plot per branch row (in AC runs one more, its imaginary part).
    doc.pointState.pointTables.clear();
    // A storing failure lasts until the next layout, so it also stops the storing of the
    // analysis's later tables.
    doc.pointState.pointBranchStatus = kStatusOk;
    const bool complex = IsAcTypeKind(run.AnalysisKindNow());
    doc.waveforms.plots.clear();
    doc.branchRowBase = -1;
    for (const CPrintedRow& row : doc.branchRows) {
        CPlot plot;
        plot.xExpression = complex ? "F" : "DCINPUT1";
        plot.yExpression = row.curve.yExpression;
        doc.waveforms.plots.push_back(plot);
    }
    if (complex) {
        const size_t count = doc.waveforms.plots.size();
        // The imaginary plots follow all the real ones: with 3 branch rows, plots 0 to 2 are real,
        // 3 to 5 imaginary, and plot 0 has imagPlot 3. The count is taken beforehand because the
        // loop itself lengthens the vector.
        for (size_t r = 0; r < count; ++r) {
            doc.waveforms.plots[r].imagPlot = static_cast<int>(doc.waveforms.plots.size());
            doc.waveforms.plots.emplace_back();
        }
    }
    doc.runSizing.steppingCases = std::max(doc.steppingCount, 1);
    doc.runSizing.monteCarloCases = std::max(doc.monteCarloCount, 1);
    // A DC sweep makes a table per value of its variable 2 in every case.
    doc.runSizing.dcSweep = run.AnalysisKindNow() == kAnalysisDc;
    doc.runSizing.dcSecondCount = doc.runSizing.dcSweep ? std::max(doc.dcSweepRun.dcSweep.count[2], 1) : 1;
    if (const int status = doc.AllocGraphArrays(0, 0))
        return status;
    doc.waveforms.store.InitPages();
    return kStatusOk;
}

// Leaves the values and x in pointState, where they wait until the point is accepted; a point that
// is not accepted is overwritten by the next call. The hidden rows of performance functions are
// evaluated through here as well.
int EvaluatePointBranches(CG2DDoc& doc, CThread& run, double x)
{
    doc.pointState.pointBranchX = x;
    for (size_t i = 0; i < doc.branchRows.size(); ++i) {
        CPrintedRow& row = doc.branchRows[i];
        EvalImportTables(row.yImports, x);
        const int status = EvaluateRowCode(run, *row.yCode, doc.pointState.pointBranchValues[i], row.statement);
        if (status)
            return status;
    }
    return kStatusOk;
}

// Returns nothing, so a failure is kept in pointBranchStatus, blocks further storing and reaches
// the run in EndPointBranchTable.
void StorePointBranches(CG2DDoc& doc)
{
    if (doc.pointState.pointBranchStatus != kStatusOk)
        return;
    const double x = doc.pointState.pointBranchX;
    // AcceptPointRow adds the point's row right after this call, which keeps swept values and rows
    // at the same index.
    doc.pointState.pointBranchSwept.push_back(x);
    for (size_t i = 0; i < doc.branchRows.size() && doc.pointState.pointBranchStatus == kStatusOk; ++i) {
        const CPlot& plot = doc.waveforms.plots[i];
        const double real[2] = {x, doc.pointState.pointBranchValues[i].re};
        doc.pointState.pointBranchStatus = doc.waveforms.AddPoint(nullptr, static_cast<int>(i), real, 2);
        if (doc.pointState.pointBranchStatus == kStatusOk && plot.imagPlot >= 0) {
            const double imag[2] = {x, doc.pointState.pointBranchValues[i].im};
            doc.pointState.pointBranchStatus = doc.waveforms.AddPoint(nullptr, plot.imagPlot, imag, 2);
        }
    }
    if (doc.pointState.pointBranchStatus == kStatusOk)
        doc.Notify(PointsAddedChange(doc));
}

void BeginPointBranchTable(CG2DDoc& doc, CThread& run, const std::string& branchText)
{
    CPointTableState& points = doc.pointState;
    CPointTableState::CPointTable table;
    table.branchText = branchText;
    // Tables are numbered from 0: the table takes the count as it was before the increment.
    table.reportCase = points.pointTablesWritten++;
    run.reportCaseIndex = table.reportCase;
    table.variable2 = run.AnalysisKindNow() == kAnalysisDc ? run.dcRun.variable2Index : 0;
    // A pass over the stepped values begins with its first case's first table.
    const bool passBegins =
        points.pointTables.empty() || (doc.steppingCounter <= 1 && doc.caseCounter <= 1 && table.variable2 == 0);
    // Read before the new table is added, so back() is still the previous table. If a pass makes
    // three tables, tables 0 to 2 get 0 and the next pass's tables 3 to 5 get 3.
    table.groupFirst =
        passBegins ? static_cast<int32_t>(points.pointTables.size()) : points.pointTables.back().groupFirst;
    points.pointTables.push_back(std::move(table));
    // FinishPlots receives no run and takes it from here, so the run must still exist then.
    points.pointTablesRun = &run;
    points.pointBranchSwept.clear();
    // One store branch is opened per table, so table t and branch t belong together;
    // EndPointBranchTable closes it.
    doc.waveforms.BeginBranch(nullptr);
}

void EndPointBranchTable(CG2DDoc& doc, CThread& run)
{
    doc.waveforms.EndBranch(nullptr, CaseBranchContext(doc, &run));
    doc.Notify(CDocChange::Run(CDocChangeKind::kBranchEnded));
    if (!doc.pointState.pointTables.empty()) {
        doc.pointState.pointTables.back().points = std::move(doc.pointState.pointRows);
        doc.pointState.pointTables.back().swept = std::move(doc.pointState.pointBranchSwept);
    }
    // The lists were moved from, which leaves their contents unspecified until they are cleared.
    doc.pointState.pointRows.clear();
    doc.pointState.pointBranchSwept.clear();
    // An error the run already has takes precedence over the storing failure.
    if (doc.pointState.pointBranchStatus != kStatusOk && run.errorStatus == kStatusOk)
        run.errorStatus = doc.pointState.pointBranchStatus;
}

// Fills in the postponed values table by table and writes each table once it is complete. The
// first failing row ends the work, with the tables before it already written; the loops break
// instead of returning so that the run's state is restored below.
int WritePointBranchTables(CG2DDoc& doc, CThread& run)
{
    // Branches per case: the values of a DC sweep's variable 2.
    int32_t stride = 1;
    for (const CPointTableState::CPointTable& table : doc.pointState.pointTables)
        stride = std::max(stride, table.variable2 + 1);
    const int32_t savedCase = run.reportCaseIndex;
    const int32_t savedGroup = run.branchGroupFirstCase;
    double* independent = run.IndependentVariable(nullptr);
    const double savedX = *independent;
    int status = kStatusOk;
    for (size_t t = 0; t < doc.pointState.pointTables.size(); ++t) {
        CPointTableState::CPointTable& table = doc.pointState.pointTables[t];
        // With a stride of 3 and a pass that starts at table 6, a table with variable2 1 gets
        // first case 7; the same variable 2 value recurs in tables 10 and 13.
        run.branchGroupFirstCase = table.groupFirst + table.variable2;
        doc.branchCaseStride = stride;
        // Where branch t starts in the plot's points: if it starts at 40, the table's point 2 is
        // read at index 42.
        const int first = !doc.waveforms.plots.empty() && t < doc.waveforms.plots.front().branchFirst.size()
                              ? doc.waveforms.plots.front().branchFirst[t]
                              : 0;
        for (size_t p = 0; p < table.points.size() && status == kStatusOk; ++p) {
            std::vector<double>& point = table.points[p];
            for (size_t r = 0; r < doc.printedRows.size() && status == kStatusOk; ++r) {
                CPrintedRow& row = doc.printedRows[r];
                // Row r occupies entries 2r and 2r+1, so row 1 needs a point of at least 4
                // entries.
                if (!row.readsOtherCases || !row.yCode || point.size() < r * 2 + 2)
                    continue;
                *independent = p < table.swept.size() ? table.swept[p] : point[0];
                row.yCode->caseIndex = static_cast<int32_t>(t);
                row.yCode->pointIndex = first + static_cast<int>(p);
                CComplex result;
                if ((status = EvaluateRowCode(run, *row.yCode, result, row.statement)) != kStatusOk)
                    break;
                // The same rule as in EvaluatePointRows: 3+4i prints as 5, while a purely real -2
                // keeps its sign.
                point[r * 2 + 1] = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
            }
        }
        if (status != kStatusOk)
            break;
        run.reportCaseIndex = table.reportCase;
        CPointTableCurves curves(doc.printedRows, table.points);
        doc.WriteDeferredTableHeader(run, table.branchText, &curves);
        doc.EndBranchOutput(&run, curves, false);
    }
    *independent = savedX;
    run.reportCaseIndex = savedCase;
    run.branchGroupFirstCase = savedGroup;
    doc.branchCaseStride = 1;
    return status;
}

void ForgetPointTables(CG2DDoc& doc)
{
    doc.pointState.pointTables.clear();
    doc.pointState.pointBranches = 0;
    doc.pointState.pointTablesRun = nullptr;
}

// The first error wins: a writing failure is reported only if status is given and still OK. The
// tables are dropped even after a failure, so a second call writes nothing.
void CG2DDoc::FinishPlots(int* status)
{
    if (!pointState.pointTables.empty() && pointState.pointTablesRun) {
        const int written = WritePointBranchTables(*this, *pointState.pointTablesRun);
        if (written != kStatusOk && status && *status == kStatusOk)
            *status = written;
    }
    ForgetPointTables(*this);
}
