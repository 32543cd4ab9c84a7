// The printed rows that use performance functions. Their value at a point depends on whole curves,
// so a run does not compute them point by point: once a branch is complete (a transient case, an AC
// or DC run) they are computed at every stored point from the stored curves, and the branch's table
// is written with those values.
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "plots/g2d_point_rows.h"
#include "plots/stored_rows.h"

#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "plots/performance_functions.h"
#include "netlist/run_object.h"
#include "plots/plot.h"
#include "plots/stored_result_ops.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kFinalFunctionFlag = 0x80000000u;    // header flags: a performance function
constexpr uint32_t kFinalFunctionFlag2 = 0x00100000u;   // header flags2: a final waveform function
constexpr uint32_t kMeasureReferenceFlag2 = 0x00080000u;   // header flags2: reads a .MEASURE result

} // namespace

bool UsesFinalFunctions(const CRPNHeader* code)
{
    if (!code)
        return false;
    // A .MEASURE result is known once its case is complete, as the performance functions are.
    return (static_cast<uint32_t>(code->flags) & kFinalFunctionFlag) ||
           (static_cast<uint32_t>(code->flags2) & (kFinalFunctionFlag2 | kMeasureReferenceFlag2));
}

namespace {

// The message of an expression that the analysis kind does not offer.
int NotOfferedMessage(int analysisKind)
{
    switch (analysisKind) {
    case kAnalysisTransient:
        return 10428;
    case kAnalysisAc:
        return 10426;
    case kAnalysisDc:
        return 10427;
    case kAnalysisHarmonic:
        return 10421;
    case kAnalysisIntermodulation:
        return 10456;
    default:
        return 10465;
    }
}

} // namespace

// Whether the value of a node stays what it was at the point while a complete branch is replayed:
// numbers, the time (the replay sets it), the curve arguments, the performance functions and the
// operators and functions of plain arithmetic. A value of the circuit read at the point (a node
// voltage, a current) would be the last point's.
bool KeptInReplay(const CThread& run, const CRPNNode& node)
{
    if (node.opcode == kOpConst || node.opcode == kOpWaveIndex || node.opcode == kOpMeasRef || node.opcode == kOpNeg ||
        (node.opcode >= kOpPerfFirst && node.opcode <= kOpPerfLast))
        return true;
    if (node.opcode == kOpVarRef)
        return node.operand.address == &run.time;
    const int row = node.opcode >= 0 && node.opcode < kExprOpcodeCount ? ExprOpcodeIndex[node.opcode] : -1;
    return row >= 0 && (ExprSymbolTable[row].analysisMask & kModeNoAnalysis) != 0;
}

namespace {

// Whether the curve reference at node is the argument of a performance function (else it stands for
// the curve's value at each point).
bool CurveOfFunction(const CRPNNode* node)
{
    const CRPNNode* call = node->next;
    while (call && call->opcode != kOpWaveIndex && (call->opcode < kOpPerfFirst || call->opcode > kOpPerfLast))
        call = call->next;
    return call && call->opcode != kOpWaveIndex;
}

// The node a refused row names: a printed curve read at each point, else the node that failed.
const CRPNNode* PerPointValue(const CRPNHeader& code, const CRPNNode* failing)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpWaveIndex && !CurveOfFunction(node))
            return node;
    return failing;
}

} // namespace

int CheckFinalRow(CThread& run, const CRPNHeader& code, const CMessageSource& statement)
{
    const int analysisKind = run.AnalysisKindNow();
    for (const CRPNNode* node = code.code.head; node; node = node->next) {
        if (!KeptInReplay(run, *node)) {
            if (static_cast<uint32_t>(code.flags2) & kMeasureReferenceFlag2) {
                const CRPNNode* value = PerPointValue(code, node);
                const std::string text =
                    "%EA .PRINT row that reads a .MEASURE result combines it only with numbers, "
                    "the time, performance functions and arithmetic: '" +
                    std::string(value->text ? value->text : "?") + "' is a value at each point.";
                return ReportRowText(run, statement, text.c_str());
            }
            const std::string text =
                "%EA .PRINT row with performance functions combines them only with numbers, the "
                "time and arithmetic: '" +
                std::string(node->text ? node->text : "?") + "' is a value at each point.";
            return ReportRowText(run, statement, text.c_str());
        }
        if (node->opcode == kOpWaveIndex) {
            // The Boolean follows the curve: a number here (0 takes no point, any other value every
            // point); a condition per point would select points of one instant only.
            const CRPNNode* call = node->next;
            while (call && call->opcode != kOpWaveIndex && (call->opcode < kOpPerfFirst || call->opcode > kOpPerfLast))
                call = call->next;
            const bool owns = call && call->opcode != kOpWaveIndex;
            if (owns && PerformanceFunctionHasBoolean(call->opcode - kOpPerfFirst) &&
                (!node->next || node->next->opcode != kOpConst)) {
                const std::string text = "%EThe Boolean of '" +
                                         std::string(call->text ? call->text : "?") +
                                         "' in a .PRINT row must be a number.";
                return ReportRowText(run, statement, text.c_str());
            }
        }
        if (node->opcode < kOpPerfFirst || node->opcode > kOpPerfLast)
            continue;
        if (IsPerformanceFunctionAllowed(node->opcode - kOpPerfFirst, analysisKind))
            continue;
        const int row = ExprOpcodeIndex[node->opcode];
        const char* name = node->text && *node->text ? node->text : row >= 0 ? ExprSymbolTable[row].name : "?";
        if (statement.kind != 0)
            WaitDialog(&run, 0, "WE", &statement, NotOfferedMessage(analysisKind), name);
        else
            WaitDialog(&run, 0, "E", NotOfferedMessage(analysisKind), name);
        return kStatusAlreadyReported;
    }
    for (const auto& nested : code.nested)
        if (nested)
            if (const int status = CheckFinalRow(run, *nested, statement))
                return status;
    return kStatusOk;
}

int ComputeFinalRows(CG2DDoc& doc, CThread& run, std::vector<CPrintedRow>& rows, int branch)
{
    // The stored curves changed since any earlier result.
    ClearPerformanceCache();
    const double savedTime = run.time;
    int status = kStatusOk;
    for (CPrintedRow& row : rows) {
        if (!row.final || !row.yCode || row.plot < 0)
            continue;
        const CPlot& plot = doc.waveforms.plots[static_cast<size_t>(row.plot)];
        const auto at = static_cast<size_t>(branch);
        if (branch < 0 || at >= plot.branchFirst.size())
            continue;
        // One computation per call of the branch: the calls' arguments do not change from point to point.
        row.yCode->perfCacheState = 1;
        for (int i = plot.branchFirst[at]; i <= plot.branchLast[at]; ++i) {
            run.time = *doc.waveforms.GetValue(nullptr, plot.column[kPlotX], i);
            row.yCode->caseIndex = branch;
            row.yCode->pointIndex = i;
            CComplex result;
            status = row.yCode->gettotal(&run.mathErrorContext, &result, nullptr);
            if (status != kStatusOk) {
                // A run ended early (stopped by the user, or by an error already reported) has its
                // curves cut where it ended: a function that finds nothing there is no fault of
                // the row, and the run says itself why it ended.
                if (run.stopRequest) {
                    status = kStatusAlreadyReported;
                    break;
                }
                const char* why = status == kStatusTextStoredAside && row.yCode->errorText && *row.yCode->errorText
                                      ? row.yCode->errorText
                                      : "No Value";
                const std::string text = "%E" + row.curve.yExpression + ": " + why;
                status = ReportRowText(run, row.statement, text.c_str());
                break;
            }
            const double value = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
            doc.waveforms.SetValue(nullptr, plot.column[kPlotY], i, &value);
        }
        row.yCode->perfCacheState = 0;
        if (status != kStatusOk)
            break;
    }
    run.time = savedTime;
    ClearPerformanceCache();
    if (status != kStatusOk && run.errorStatus == kStatusOk)
        run.errorStatus = kStatusAlreadyReported;
    return status;
}

int ComputeFinalPointRows(CG2DDoc& doc, CThread& run)
{
    if (!doc.pointState.pointRowsFinal || doc.pointState.pointRows.empty())
        return kStatusOk;
    const size_t rowCount = doc.printedRows.size();
    const size_t plotCount = rowCount + doc.branchRows.size();
    const bool complex = IsAcTypeKind(run.AnalysisKindNow());
    // The first case of the run makes the plots and the store; where the cases share the plots
    // (each value of a DC sweep's second variable) it leaves room for a branch of every case, and
    // every later case adds its branch.
    const bool shared = CasesShareThePlots(doc, run);
    const bool firstCase = !shared || doc.pointState.pointTablesWritten <= 1 || doc.waveforms.branchCount == 0 ||
                           doc.waveforms.plots.size() != plotCount * (complex ? 2 : 1);
    if (firstCase) {
        // A plot per row (its real part), the printed rows' and then the hidden rows', and, in AC
        // runs, one per row for the imaginary part.
        doc.waveforms.plots.resize(plotCount);
        for (size_t r = 0; r < plotCount; ++r)
            doc.waveforms.plots[r].imagPlot = -1;
        for (size_t r = 0; r < rowCount; ++r)
            doc.printedRows[r].plot = static_cast<int>(r);
        if (complex) {
            for (size_t r = 0; r < plotCount; ++r) {
                CPlot imag;
                imag.xExpression = doc.waveforms.plots[r].xExpression;
                // The imaginary part is read through its row; the window shows no curve of it.
                imag.hidden = true;
                imag.compactGroup = -2;
                doc.waveforms.plots[r].imagPlot = static_cast<int>(doc.waveforms.plots.size());
                doc.waveforms.plots.push_back(imag);
            }
        }
        // Room for a branch of every case: the stepped cases, their Monte Carlo cases and the
        // values of a DC sweep's second variable.
        CRunSizing& sizing = doc.runSizing;
        const CRunSizing kept = sizing;
        if (shared) {
            sizing.steppingCases = std::max(doc.steppingCount, 1);
            sizing.monteCarloCases = std::max(doc.monteCarloCount, 1);
            sizing.dcSweep = run.AnalysisKindNow() == kAnalysisDc;
            sizing.dcSecondCount = sizing.dcSweep ? std::max(doc.dcSweepRun.dcSweep.count[2], 1) : 1;
        }
        const int allocated = AllocRunStore(doc);
        sizing.steppingCases = kept.steppingCases;
        sizing.monteCarloCases = kept.monteCarloCases;
        sizing.dcSweep = kept.dcSweep;
        sizing.dcSecondCount = kept.dcSecondCount;
        if (allocated != kStatusOk)
            return allocated;
    }
    doc.waveforms.BeginBranch(nullptr);
    for (size_t p = 0; p < doc.pointState.pointRows.size(); ++p) {
        const std::vector<double>& point = doc.pointState.pointRows[p];
        const std::vector<std::vector<double>>& allParts = doc.pointState.pointRowParts;
        const std::vector<double>* parts = p < allParts.size() ? &allParts[p] : nullptr;
        for (size_t r = 0; r < rowCount; ++r) {
            const double x = point[r * 2];
            double re = point[r * 2 + 1];
            double im = 0.0;
            if (parts && parts->size() >= rowCount * 2) {
                re = (*parts)[r * 2];
                im = (*parts)[r * 2 + 1];
            }
            const double real[2] = {x, complex ? re : point[r * 2 + 1]};
            if (const int status = doc.waveforms.AddPoint(nullptr, static_cast<int>(r), real, 2))
                return status;
            if (complex) {
                const double imag[2] = {x, im};
                if (const int status = doc.waveforms.AddPoint(nullptr, doc.waveforms.plots[r].imagPlot, imag, 2))
                    return status;
            }
        }
        if (p >= doc.pointState.pointHiddenValues.size() || p >= doc.pointState.pointBranchSwept.size())
            continue;
        for (size_t h = 0; h < doc.branchRows.size() && h < doc.pointState.pointHiddenValues[p].size(); ++h) {
            const CComplex value = doc.pointState.pointHiddenValues[p][h];
            const int plot = doc.branchRows[h].plot;
            const double x = doc.pointState.pointBranchSwept[p];
            // A DC value with an imaginary part is its magnitude, as in a printed row.
            const double y = complex || value.im == 0.0 ? value.re : std::hypot(value.re, value.im);
            const double real[2] = {x, y};
            if (const int status = doc.waveforms.AddPoint(nullptr, plot, real, 2))
                return status;
            if (complex) {
                const double imag[2] = {x, value.im};
                const int imagPlot = doc.waveforms.plots[static_cast<size_t>(plot)].imagPlot;
                if (const int status = doc.waveforms.AddPoint(nullptr, imagPlot, imag, 2))
                    return status;
            }
        }
    }
    doc.waveforms.EndBranch(nullptr, CaseBranchContext(doc, &run));
    const int branch = doc.waveforms.branchCount - 1;
    // The case's measures that read its curves, now that they are stored (before the rows that
    // read the measures).
    FinishMeasureBranch(doc, run, branch);
    // The store holds this case alone; the measures of the case are those of its table.
    doc.measureCaseOfRows = std::max(doc.pointState.pointTablesWritten - 1, 0);
    const int status = ComputeFinalRows(doc, run, doc.printedRows, branch);
    doc.measureCaseOfRows = -1;
    if (status != kStatusOk)
        return status;
    for (size_t r = 0; r < rowCount; ++r) {
        if (!doc.printedRows[r].final)
            continue;
        const CPlot& plot = doc.waveforms.plots[r];
        const int first = plot.branchFirst[static_cast<size_t>(branch)];
        for (size_t p = 0; p < doc.pointState.pointRows.size(); ++p)
            doc.pointState.pointRows[p][r * 2 + 1] =
                *doc.waveforms.GetValue(nullptr, plot.column[kPlotY], first + static_cast<int>(p));
    }
    // The rows' values of this table, kept beyond the case with its branch record.
    const size_t table = static_cast<size_t>(std::max(doc.pointState.pointTablesWritten - 1, 0));
    std::vector<CPointTableState::CKeptTable>& kept = doc.pointState.keptTables;
    if (kept.size() <= table)
        kept.resize(table + 1);
    if (static_cast<size_t>(branch) < doc.waveforms.branchRecords.size())
        kept[table].record = doc.waveforms.branchRecords[static_cast<size_t>(branch)];
    kept[table].values.assign(rowCount, 0.0);
    if (!doc.pointState.pointRows.empty())
        for (size_t r = 0; r < rowCount; ++r)
            kept[table].values[r] = doc.pointState.pointRows.back()[r * 2 + 1];
    return kStatusOk;
}

bool HasFinalExpressions(const CG2DDoc& doc)
{
    for (const CPrintedRow& row : doc.printedRows)
        if (row.final)
            return true;
    return false;
}

bool CG2DDoc::CalcFinalFunctions(CThread& run)
{
    bool computed = false;
    for (CFinalBranch& branch : finalBranches) {
        if (ComputeFinalRows(*this, run, printedRows, branch.branch) != kStatusOk) {
            branch.failed = true;
            continue;
        }
        computed = true;
    }
    return computed;
}
