// The printed point rows (a DC sweep's, an AC run's) that read other cases' values through
// expr@n. The texts the rows select are hidden rows of the waveform store, a branch per run table,
// stored at every accepted point; the rows that read them are computed, and every table is written,
// at the end of the analysis, when every case's curves are there.
#include "plots/g2d_doc.h"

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
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpBranch || node->opcode == kOpBranchAbs)
            return true;
    for (const auto& nested : code.nested)
        if (nested && ReadsBranches(*nested))
            return true;
    return false;
}

} // namespace

int CG2DDoc::PreparePointBranches(CThread& run, bool finalRows)
{
    if (finalRows) {
        MessagePrintf(
            &run, 0,
            "%%EA .PRINT row of this analysis can not read another case (expr@n) while its rows "
            "use performance functions or .MEASURE results.");
        return kStatusAlreadyReported;
    }
    for (CPrintedRow& row : printedRows)
        row.readsOtherCases = row.yCode && ReadsBranches(*row.yCode);
    branchRows.clear();
    for (const std::string& text : branchExpressions) {
        CPrintedRow row;
        row.curve.yExpression = text;
        const int plot = static_cast<int>(branchRows.size());
        // The messages of a hidden row name the statement of the row that reads it.
        const CMessageSource* where = BranchSource(static_cast<size_t>(plot));
        if (where)
            row.statement = *where;
        if (const int status = CompilePlotExpression(run, text, row.yCode, plot, where))
            return status;
        row.plot = plot;
        branchRows.push_back(std::move(row));
    }
    pointBranches = 1;
    pointBranchValues.assign(branchRows.size(), CComplex{});
    if (pointTablesWritten > 0 && !pointTables.empty())
        return kStatusOk;
    // The analysis's first table: a plot per branch row (in AC runs one more, its imaginary part).
    pointTables.clear();
    pointBranchStatus = kStatusOk;
    const bool complex = IsAcTypeKind(run.AnalysisKindNow());
    waveforms.plots.clear();
    branchRowBase = -1;
    for (const CPrintedRow& row : branchRows) {
        CPlot plot;
        plot.xExpression = complex ? "F" : "DCINPUT1";
        plot.yExpression = row.curve.yExpression;
        waveforms.plots.push_back(plot);
    }
    if (complex) {
        const size_t count = waveforms.plots.size();
        for (size_t r = 0; r < count; ++r) {
            waveforms.plots[r].imagPlot = static_cast<int>(waveforms.plots.size());
            waveforms.plots.emplace_back();
        }
    }
    runSizing.steppingCases = std::max(steppingCount, 1);
    runSizing.monteCarloCases = std::max(monteCarloCount, 1);
    // A DC sweep makes a table per value of its variable 2 in every case.
    runSizing.dcSweep = run.AnalysisKindNow() == kAnalysisDc;
    runSizing.dcSecondCount = runSizing.dcSweep ? std::max(dcSweep.count[2], 1) : 1;
    if (const int status = AllocGraphArrays(0, 0))
        return status;
    waveforms.store.InitPages();
    return kStatusOk;
}

int CG2DDoc::EvaluatePointBranches(CThread& run, double x)
{
    pointBranchX = x;
    for (size_t i = 0; i < branchRows.size(); ++i) {
        CPrintedRow& row = branchRows[i];
        EvalImportTables(row.yImports, x);
        const int status = EvaluateRowCode(run, *row.yCode, pointBranchValues[i], row.statement);
        if (status)
            return status;
    }
    return kStatusOk;
}

void CG2DDoc::StorePointBranches()
{
    if (pointBranchStatus != kStatusOk)
        return;
    const double x = pointBranchX;
    pointBranchSwept.push_back(x);
    for (size_t i = 0; i < branchRows.size() && pointBranchStatus == kStatusOk; ++i) {
        const CPlot& plot = waveforms.plots[i];
        const double real[2] = {x, pointBranchValues[i].re};
        pointBranchStatus = waveforms.AddPoint(nullptr, static_cast<int>(i), real, 2);
        if (pointBranchStatus == kStatusOk && plot.imagPlot >= 0) {
            const double imag[2] = {x, pointBranchValues[i].im};
            pointBranchStatus = waveforms.AddPoint(nullptr, plot.imagPlot, imag, 2);
        }
    }
    if (pointBranchStatus == kStatusOk)
        Notify(CDocChange::Run(CDocChangeKind::kPointsAdded, 1));
}

void CG2DDoc::BeginPointBranchTable(CThread& run, const std::string& branchText)
{
    CPointTable table;
    table.branchText = branchText;
    table.reportCase = pointTablesWritten++;
    run.reportCaseIndex = table.reportCase;
    table.variable2 = run.AnalysisKindNow() == kAnalysisDc ? run.dcRun.variable2Index : 0;
    // A pass over the stepped values begins with its first case's first table.
    const bool passBegins =
        pointTables.empty() || (steppingCounter <= 1 && caseCounter <= 1 && table.variable2 == 0);
    table.groupFirst =
        passBegins ? static_cast<int32_t>(pointTables.size()) : pointTables.back().groupFirst;
    pointTables.push_back(std::move(table));
    pointTablesRun = &run;
    pointBranchSwept.clear();
    waveforms.BeginBranch(nullptr);
}

void CG2DDoc::EndPointBranchTable(CThread& run)
{
    CBranchContext context;
    context.steppingCase = steppingCounter;
    context.monteCarloCase = caseCounter;
    waveforms.EndBranch(nullptr, context);
    Notify(CDocChange::Run(CDocChangeKind::kBranchEnded));
    if (!pointTables.empty()) {
        pointTables.back().points = std::move(pointRows);
        pointTables.back().swept = std::move(pointBranchSwept);
    }
    pointRows.clear();
    pointBranchSwept.clear();
    if (pointBranchStatus != kStatusOk && run.errorStatus == kStatusOk)
        run.errorStatus = pointBranchStatus;
}

int CG2DDoc::WritePointBranchTables(CThread& run)
{
    // Branches per case: the values of a DC sweep's variable 2.
    int32_t stride = 1;
    for (const CPointTable& table : pointTables)
        stride = std::max(stride, table.variable2 + 1);
    const int32_t savedCase = run.reportCaseIndex;
    const int32_t savedGroup = run.branchGroupFirstCase;
    double* independent = run.IndependentVariable(nullptr);
    const double savedX = *independent;
    int status = kStatusOk;
    for (size_t t = 0; t < pointTables.size(); ++t) {
        CPointTable& table = pointTables[t];
        run.branchGroupFirstCase = table.groupFirst + table.variable2;
        branchCaseStride = stride;
        const int first = !waveforms.plots.empty() && t < waveforms.plots.front().branchFirst.size()
                              ? waveforms.plots.front().branchFirst[t]
                              : 0;
        for (size_t p = 0; p < table.points.size() && status == kStatusOk; ++p) {
            std::vector<double>& point = table.points[p];
            for (size_t r = 0; r < printedRows.size() && status == kStatusOk; ++r) {
                CPrintedRow& row = printedRows[r];
                if (!row.readsOtherCases || !row.yCode || point.size() < r * 2 + 2)
                    continue;
                *independent = p < table.swept.size() ? table.swept[p] : point[0];
                row.yCode->caseIndex = static_cast<int32_t>(t);
                row.yCode->pointIndex = first + static_cast<int>(p);
                CComplex result;
                if ((status = EvaluateRowCode(run, *row.yCode, result, row.statement)) != kStatusOk)
                    break;
                point[r * 2 + 1] = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
            }
        }
        if (status != kStatusOk)
            break;
        run.reportCaseIndex = table.reportCase;
        CPointTableCurves curves(printedRows, table.points);
        WriteDeferredTableHeader(run, table.branchText, &curves);
        EndBranchOutput(&run, curves, false);
    }
    *independent = savedX;
    run.reportCaseIndex = savedCase;
    run.branchGroupFirstCase = savedGroup;
    branchCaseStride = 1;
    return status;
}

void CG2DDoc::ForgetPointTables()
{
    pointTables.clear();
    pointBranches = 0;
    pointTablesRun = nullptr;
}

void CG2DDoc::FinishPlots(int* status)
{
    if (!pointTables.empty() && pointTablesRun) {
        const int written = WritePointBranchTables(*pointTablesRun);
        if (written != kStatusOk && status && *status == kStatusOk)
            *status = written;
    }
    ForgetPointTables();
}
