// What expressions read of an analysis document's stored results: curves of rows by case, the
// branch expressions (expr@n) and their hidden rows, the rows read again after the last case, ADD
// and the late waveform references.
#include "engine/state_passes.h"
#include "plots/g2d_doc.h"
#include "plots/stored_rows.h"

#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/running_state.h"
#include "netlist/run_object.h"
#include "plots/curve_imports.h"
#include "plots/plot.h"
#include "results/curve_lookup.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "platform/presenter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <exception>
#include <string>
#include <strings.h>

namespace {

// Whether a compiled row selects the values of another case than its own (expr@n): the case a
// branch reference reads is -1 (no '@') for the case being computed.
bool ReadsOtherCases(const CRPNHeader& code)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next) {
        // The compiled code is in postfix order, so the case selector stands directly before the
        // branch node. prev is tested first because a branch node at the head of the list has
        // none.
        if ((node->opcode == kOpBranch || node->opcode == kOpBranchAbs) && node->prev &&
            node->prev->opcode == kOpWaveIndex && node->prev->operand.index != -1)
            return true;
    }
    // Nested code has a node list of its own that the loop above does not reach, so it is searched
    // by recursion. Empty entries are passed over.
    for (const auto& nested : code.nested)
        if (nested && ReadsOtherCases(*nested))
            return true;
    return false;
}

} // namespace

// The result is the same on both paths, so a caller can hand it on as its own status and the text
// is not shown a second time. A statement of kind 0 names no place in the input, and the text then
// goes out plain; a null text prints as an empty one.
int ReportRowText(CThread& run, const CMessageSource& statement, const char* text)
{
    if (statement.kind != 0)
        WaitDialog(&run, 0, "W%SZ", &statement, text ? text : "");
    else
        MessagePrintf(&run, 0, "%s", text ? text : "");
    return kStatusAlreadyReported;
}

// Folds each failure into kStatusAlreadyReported, so callers need only compare with kStatusOk. The
// text is shown here only when the evaluator stored one aside. result is to be used on kStatusOk
// alone.
int EvaluateRowCode(CThread& run, CRPNHeader& code, CComplex& result,
                    const CMessageSource& statement)
{
    const int status = code.gettotal(&run.mathErrorContext, &result, nullptr);
    if (status == kStatusOk)
        return kStatusOk;
    if (status == kStatusTextStoredAside && code.errorText)
        ReportRowText(run, statement, code.errorText);
    return kStatusAlreadyReported;
}

// ---- curves ----

int CANDoc::GetYAtX(CThread* run, double& out, double x, const CRowCurve& curve, int column, int hint)
{
    CDocumentValues values(*this, run);
    CYAtXQuery query;
    query.x = x;
    query.xColumn = curve.xColumn;
    query.yColumn = column;
    // An empty curve has last below first, and std::clamp needs ordered bounds; the inner max
    // provides them. With first 10 and last 9 both bounds become 10, so the start index is 10
    // while lastIndex stays 9.
    query.startIndex = std::clamp(hint, curve.first, std::max(curve.first, curve.last));
    query.lastIndex = curve.last;
    query.monotonic = true;
    query.branchFirst = curve.first;
    SetLookupOrder(query, run);
    return ::GetYAtX(values, query, out, nullptr);
}

// False means that the row or case number itself is impossible. A valid row whose case has no
// points yet gives true with an empty curve, so callers must also test Empty() before they read a
// value.
bool CG2DDoc::GetRowCurve(int row, int caseIndex, CRowCurve& curve)
{
    if (row < 0 || row >= static_cast<int>(waveforms.plots.size()) || caseIndex < 0)
        return false;
    const CPlot& plot = waveforms.plots[static_cast<size_t>(row)];
    curve = CRowCurve{};
    curve.xColumn = plot.column[kPlotX];
    curve.yColumn = plot.column[kPlotY];
    const auto at = static_cast<size_t>(caseIndex);
    // A caseIndex equal to branchCount is let through, because that is the case still being
    // filled. With branchCount 2, cases 0 and 1 are complete, 2 is in progress and 3 yields the
    // empty curve.
    if (at >= plot.branchFirst.size() || caseIndex > waveforms.branchCount)
        return true;   // a case that has not begun: no points
    curve.first = plot.branchFirst[at];
    curve.last = plot.branchLast[at];
    // The imaginary part is kept as the Y column of another row, which imagPlot names. Without a
    // valid row there, yImagColumn keeps its default.
    if (plot.imagPlot >= 0 && plot.imagPlot < static_cast<int>(waveforms.plots.size()))
        curve.yImagColumn = waveforms.plots[static_cast<size_t>(plot.imagPlot)].column[kPlotY];
    return true;
}

int CG2DDoc::GetCaseCount() const
{
    // A count of zero means that this kind of repetition is not in use and must not make the
    // product zero: 3 steps and 4 Monte Carlo runs give 12 cases, 0 and 5 give 5, 0 and 0 give 1.
    return std::max(steppingCount, 1) * std::max(monteCarloCount, 1);
}

int CG2DDoc::GetRowCount() const
{
    return static_cast<int>(waveforms.plots.size());
}

bool CG2DDoc::GetRowTexts(int row, CRowTexts& texts) const
{
    if (row < 0 || row >= static_cast<int>(waveforms.plots.size()))
        return false;
    const CPlot& plot = waveforms.plots[static_cast<size_t>(row)];
    texts.x = plot.xExpression;
    texts.y = plot.yExpression;
    texts.plotGroup = plot.plotGroup;
    texts.level = 1;
    return true;
}

// ---- branch expressions ----

int CG2DDoc::RegisterBranchExpression(const char* text, const CMessageSource* where)
{
    // The returned index also fixes the hidden row, since PrepareBranchRows gives entry i the row
    // firstHidden + i. Entries are therefore only appended here, never reordered. A null text
    // gives -1.
    if (!text)
        return -1;
    // The comparison ignores letter case, so V(out) and v(OUT) share one entry and one hidden row.
    for (size_t i = 0; i < branchExpressions.size(); ++i)
        if (strcasecmp(branchExpressions[i].c_str(), text) == 0) {
            // The first known source stays. A later reference supplies one only if the entry was
            // registered without it.
            if (branchSources[i].kind == 0 && where)
                branchSources[i] = *where;
            return static_cast<int>(i);
        }
    branchExpressions.emplace_back(text);
    // branchSources grows together with branchExpressions, even without a source, because both are
    // read with the same index.
    branchSources.push_back(where ? *where : CMessageSource{});
    return static_cast<int>(branchExpressions.size()) - 1;
}

const CMessageSource* BranchSource(const CG2DDoc& doc, size_t index)
{
    // The pointer refers to an element of branchSources and lasts only until that vector grows
    // again.
    if (index < doc.branchSources.size() && doc.branchSources[index].kind != 0)
        return &doc.branchSources[index];
    return nullptr;
}

int CompilePlotExpression(CG2DDoc& doc, CThread& run, const std::string& text,
                                   std::unique_ptr<CRPNHeader>& code, int row,
                                   const CMessageSource* where, std::vector<CImportTable>* imports,
                                   bool lateCurves, bool fourierRows)
{
    std::vector<CComplex*> importValues;
    if (imports)
        for (CImportTable& table : *imports)
            importValues.push_back(&table.value);
    // From here on code is either a complete compiled row or, on failure, null; the error paths
    // reset it so that no half-built code can be evaluated.
    code = std::make_unique<CRPNHeader>();
    std::string substituted = text;
    if (const int failed = run.SubstituteDefines(text.c_str(), 0x12, substituted)) {
        WaitDialog(&run, 0, "E", failed);
        code.reset();
        return kStatusAlreadyReported;
    }
    const int kind = run.AnalysisKindNow();
    // The analysis kind becomes one bit of the mode word: kind 3 gives 1 << 3 = 8. Kinds outside 0
    // to 30 have no bit here and use kModeNoAnalysis.
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    int status;
    {
        // The inner block ends the life of expr before code can be reset below, since expr works
        // on the header through a plain pointer.
        CExpr expr(&run);
        expr.SetExpression(0, run.circuitDocument, substituted.c_str(), code.get(),
                           analysisBit | 0x40 | kModeWholeWaveform, kPlotRowKinds);
        expr.document = &doc;
        expr.ownerRow = row;
        expr.ownerAxis = kPlotY;
        expr.lateWaveforms = lateCurves ? 1 : 0;
        expr.fourierRows = fourierRows ? 1 : 0;
        if (!importValues.empty()) {
            expr.importValues = importValues.data();
            expr.importValueCount = static_cast<int32_t>(importValues.size());
        }
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        if (where && where->kind != 0)
            expr.partContext = where;
        status = expr.setuprpn();
    }
    code->perfDocument = &doc;
    // A text left in the header counts as a failure even if setuprpn returned kStatusOk.
    if (code->errorText && *code->errorText) {
        ReportRowText(run, where ? *where : CMessageSource{}, code->errorText);
        status = kStatusAlreadyReported;
    }
    if (status == kStatusOk)
        return kStatusOk;
    code.reset();
    // Running out of memory keeps its own status so that the caller can tell it from an error in
    // the expression.
    return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
}

int PrepareBranchRows(CG2DDoc& doc, CThread& run, int firstHidden, const std::string& xText)
{
    doc.branchRows.clear();
    // The base is one less than the first hidden row: with firstHidden 5 it is 4, while the rows
    // are numbered 5, 6 and so on.
    doc.branchRowBase = firstHidden - 1;
    // The size is read again on each turn, so an expression appended during the loop gets its row
    // too.
    for (size_t i = 0; i < doc.branchExpressions.size(); ++i) {
        const std::string text = doc.branchExpressions[i];
        CPrintedRow row;
        row.curve.xExpression = xText;
        row.curve.yExpression = text;
        // The messages of a hidden row name the statement of the row that reads it.
        const CMessageSource* where = BranchSource(doc, i);
        if (where)
            row.statement = *where;
        const int rowIndex = firstHidden + static_cast<int>(i);
        // The imports work on this copy; the plot and the printed row keep the text as it was
        // registered.
        std::string yText = text;
        if (const int status =
                PrepareExpressionImports(run, yText, rowIndex, false, row.yImports, where))
            return status;
        if (const int status = FillRowImports(doc, run, row, where))
            return status;
        if (const int status =
                CompilePlotExpression(doc, run, yText, row.yCode, rowIndex, where,
                                      row.yImports.empty() ? nullptr : &row.yImports))
            return status;
        CPlot plot;
        plot.xMark = xText == "T" ? 'T' : 0;
        plot.xExpression = xText;
        plot.yExpression = text;
        // A row added for a reference keeps its values for the expressions that read them; the
        // window shows no curve of it (nor scales, cursors or tags by it).
        plot.hidden = true;
        plot.compactGroup = -2;
        // The size before push_back is the index of the new plot: with 7 plots present the hidden
        // row becomes plot 7.
        row.plot = static_cast<int>(doc.waveforms.plots.size());
        doc.waveforms.plots.push_back(plot);
        // Moving hands over the buffer of yImports whole, so the addresses of the table values
        // given to the compiler above do not change.
        doc.branchRows.push_back(std::move(row));
    }
    // The flag is built anew from the compiled rows. ComputeCrossCaseRows returns at once when it
    // stays 0.
    doc.rowsReadOtherCases = 0;
    for (CPrintedRow& row : doc.printedRows) {
        row.readsOtherCases = row.yCode && ReadsOtherCases(*row.yCode);
        if (row.readsOtherCases)
            doc.rowsReadOtherCases = 1;
    }
    return kStatusOk;
}

// Call this after the last case is stored: a row of case 0 may read case 2, which has no values
// while case 0 runs. Points are neither added nor removed; only the Y values of the rows concerned
// are written again.
int ComputeCrossCaseRows(CG2DDoc& doc, CThread& run)
{
    if (!doc.rowsReadOtherCases || doc.branchRows.empty())
        return kStatusOk;
    // The hidden rows' X is the time of every stored point.
    const CPlot& timePlot = doc.waveforms.plots[static_cast<size_t>(doc.branchRows.front().plot)];
    // The loop borrows both fields of the run. They are put back after it, on failure as well,
    // which is why errors leave the loops by break and not by return.
    const double savedTime = run.time;
    const int32_t savedGroup = run.branchGroupFirstCase;
    int status = kStatusOk;
    for (int c = 0; c < doc.waveforms.branchCount && status == kStatusOk; ++c) {
        run.branchGroupFirstCase =
            static_cast<size_t>(c) < doc.caseGroupFirst.size() ? doc.caseGroupFirst[static_cast<size_t>(c)] : 0;
        for (CPrintedRow& row : doc.printedRows) {
            if (!row.readsOtherCases || !row.yCode)
                continue;
            const CPlot& plot = doc.waveforms.plots[static_cast<size_t>(row.plot)];
            const auto at = static_cast<size_t>(c);
            if (at >= plot.branchFirst.size())
                continue;
            // Both bounds are inclusive. A case without points has its last index below its first,
            // and the loop does not run.
            for (int i = plot.branchFirst[at]; i <= plot.branchLast[at]; ++i) {
                // The hidden row and the printed row use the same point numbers, so index i finds
                // the time that belongs to the value being replaced.
                run.time = *doc.waveforms.GetValue(nullptr, timePlot.column[kPlotX], i);
                row.yCode->caseIndex = c;
                row.yCode->pointIndex = i;
                CComplex result;
                if ((status = EvaluateRowCode(run, *row.yCode, result, row.statement)) != kStatusOk)
                    break;
                doc.waveforms.SetValue(nullptr, plot.column[kPlotY], i, &result.re);
            }
            if (status != kStatusOk)
                break;
        }
    }
    run.time = savedTime;
    run.branchGroupFirstCase = savedGroup;
    return status;
}

// ---- ADD ----

namespace {

// The operand nodes of a five-argument call that ends just before node, first argument first;
// false when an argument is not a single node.
bool AddArguments(CRPNNode* add, CRPNNode* (&arguments)[5])
{
    // Works backwards from the call, so the last argument is found first. For the nodes A, 0, B,
    // 1, 0.5, ADD, arguments[4] becomes 0.5 and arguments[0] becomes A.
    CRPNNode* end = add->prev;
    for (int i = 4; i >= 0; --i) {
        if (!end)
            return false;
        // The search begins at the node behind the operand. An operand of several nodes starts
        // before end and is refused, because callers read each argument from one node.
        CRPNNode* start = FindOperandStart(add == end->next ? add : end->next);
        if (start != end)
            return false;
        arguments[i] = end;
        end = end->prev;
    }
    return true;
}

double ConstantOf(const CRPNNode* node)
{
    // An argument that is not a constant counts as 0. For the step this means that ProcessAdd
    // makes no points.
    return node->opcode == kOpConst ? node->operand.value : 0.0;
}

CRPNNode* FindAddNode(CRPNHeader* code)
{
    for (CRPNNode* node = code ? code->code.head : nullptr; node; node = node->next)
        if (node->opcode == kOpAddCurves)
            return node;
    return nullptr;
}

constexpr double kMaxAddSteps = 1000000.0;

} // namespace

// Builds the ADD rows of the current case by walking both source curves with a common step. Those
// curves must already hold their points for this case. Rows whose arguments do not fit are passed
// over without an error.
int CG2DDoc::ProcessAdd(CThread* run)
{
    if (!run)
        return kStatusOk;
    int status = kStatusOk;
    try {
        const int caseIndex = run->accepted.caseIndex;
        const auto b = static_cast<size_t>(waveforms.branchCount);
        for (CPrintedRow& row : printedRows) {
            CRPNNode* add = FindAddNode(row.yCode.get());
            // operand.address is a CAddState only when the node owns its state; the cast further
            // down relies on this test.
            if (!add || add->operand.spare != kOperandOwnsState)
                continue;
            CPlot& plot = waveforms.plots[static_cast<size_t>(row.plot)];
            if (b >= plot.branchFirst.size())
                continue;
            // The row's points of this case are made again.
            plot.lastPoint = plot.branchFirst[b] - 1;
            // With branchFirst 200 both ends become 199, so the case is empty and the first
            // pointIndex is 200. A repeated call thus replaces the points instead of doubling
            // them, and a row skipped below is left without points for this case.
            plot.branchLast[b] = plot.lastPoint;
            row.yCode->caseIndex = caseIndex;
            RunStatePasses(*run, nullptr, 2);

            CRPNNode* arguments[5] = {};
            if (!AddArguments(add, arguments) || arguments[0]->opcode != kOpWaveIndex ||
                arguments[2]->opcode != kOpWaveIndex)
                continue;
            auto* state = static_cast<CAddState*>(add->operand.address);
            // Wave indexes count two to a row, so 6 and 7 both belong to row 3.
            state->rowA = arguments[0]->operand.index / 2;
            state->rowB = arguments[2]->operand.index / 2;
            double xA = ConstantOf(arguments[1]);
            double xB = ConstantOf(arguments[3]);
            // A negative step is taken by its size. A zero step fails the loop condition, so no
            // points are made.
            double step = std::fabs(ConstantOf(arguments[4]));
            CRowCurve curveA;
            CRowCurve curveB;
            if (!GetRowCurve(state->rowA, caseIndex, curveA) || !GetRowCurve(state->rowB, caseIndex, curveB) ||
                curveA.Empty() || curveB.Empty())
                continue;
            state->hintA = curveA.first;
            state->hintB = curveB.first;
            state->active = 1;
            const double endA = *GetValue(run, curveA.xColumn, curveA.last);
            const double endB = *GetValue(run, curveB.xColumn, curveB.last);
            // At most a million steps along each curve.
            if (step > 0.0 && (endA - xA) / step > kMaxAddSteps)
                step = (endA - xA) * (1.0 / kMaxAddSteps);
            if (step > 0.0 && (endB - xB) / step > kMaxAddSteps)
                step = (endB - xB) * (1.0 / kMaxAddSteps);
            // Both positions advance together, and the curve that ends first stops the loop; the
            // end itself is excluded. If A runs from 0 to 10, B from 5 to 8 and the step is 1, xB
            // takes the values 5, 6 and 7.
            while (step > 0.0 && xA < endA && xB < endB) {
                state->xA = xA;
                state->xB = xB;
                *run->GetIndependentVariable(nullptr) = xB;
                // The position on curve B is the X of the new point unless the row has X code of
                // its own, whose real part then replaces it.
                double point[2] = {xB, 0.0};
                CComplex value;
                row.yCode->pointIndex = plot.lastPoint + 1;
                if (row.xCode && (status = row.xCode->gettotal(&run->mathErrorContext, &value, nullptr)) == kStatusOk)
                    point[0] = value.re;
                if (status == kStatusOk)
                    status = row.yCode->gettotal(&run->mathErrorContext, &value, nullptr);
                if (status != kStatusOk) {
                    if (status == kStatusTextStoredAside && row.yCode->errorText)
                        ReportRowText(*run, row.statement, row.yCode->errorText);
                    state->active = 0;
                    return kStatusAlreadyReported;
                }
                point[1] = value.re;
                if ((status = waveforms.AddPoint(nullptr, row.plot, point, 2)) != kStatusOk) {
                    state->active = 0;
                    return status;
                }
                // These passes follow the stored point, so they run once for each point added and
                // not after a failed evaluation.
                RunStatePasses(*run, nullptr, 3);
                RunStatePasses(*run, nullptr, 4);
                xA += step;
                xB += step;
            }
            state->active = 0;
        }
    } catch (std::exception& e) {
        // An exception does not leave this method. Its text is put into the run and the status
        // tells the caller that it is still to be shown, unlike the evaluation errors above, which
        // are already reported.
        TraceException(e, "CG2DDoc::ProcessAdd");
        std::string text;
        GetExceptionText(text, std::current_exception());
        run->errorText = text;
        status = kStatusTextStoredAside;
    }
    return status;
}

// ---- DIFA and DIFD rows ----

namespace {

constexpr int32_t kDifferenceRowFlag = 0x8000000;
constexpr int kReportLineLimit = 20;

bool IsDifferenceRow(const CRPNHeader* code)
{
    if (!code)
        return false;
    // The flag settles the question without a search; the node scan covers code that does not
    // carry it.
    if (code->flags & kDifferenceRowFlag)
        return true;
    for (const CRPNNode* node = code->code.head; node; node = node->next)
        if (node->opcode == kOpDifA || node->opcode == kOpDifD)
            return true;
    return false;
}

// A row that compares analog values (DIFA) rather than digital states.
bool ComparesAnalogValues(const CRPNHeader* code)
{
    // code is not tested for null here, so call this only for a row that IsDifferenceRow has
    // accepted.
    for (const CRPNNode* node = code->code.head; node; node = node->next)
        if (node->opcode == kOpDifA)
            return true;
    return false;
}

} // namespace

// Goes through the completed cases and takes each Y value of exactly 1.0 in a difference row as a
// difference found. It records the result in the document even if no batch report is open; the log
// lines need the report.
void CG2DDoc::ReportExpressionErrors()
{
    const bool report = IsBatchReportOpen();
    const std::string name = std::filesystem::path(path).filename().string();
    int lines = 0;
    for (int c = 0; c < waveforms.branchCount; ++c) {
        const auto at = static_cast<size_t>(c);
        bool caseDone = false;
        for (const CPrintedRow& row : printedRows) {
            if (caseDone || !IsDifferenceRow(row.yCode.get()))
                continue;
            const CPlot& plot = waveforms.plots[static_cast<size_t>(row.plot)];
            if (at >= plot.branchFirst.size())
                continue;
            for (int i = plot.branchFirst[at]; i <= plot.branchLast[at]; ++i) {
                if (*waveforms.GetValue(nullptr, plot.column[kPlotY], i) != 1.0)
                    continue;
                if (ComparesAnalogValues(row.yCode.get()))
                    difaDifference = 1;
                // Without a report the first difference of a row has already set all that can be
                // set, so its other points need no look.
                if (!report)
                    break;
                const double x = *waveforms.GetValue(nullptr, plot.column[kPlotX], i);
                char number[40];
                std::snprintf(number, sizeof number, "%g", x);
                const std::string line = name + " At " + row.curve.xExpression + " = " + number + ", " +
                                         row.curve.yExpression + " generated an error.\n";
                BatchLogMessage(nullptr, "", line.c_str());
                errorsReported = 1;
                ++lines;
                // Past the limit a case gives one line.
                if (lines >= kReportLineLimit) {
                    // lines counts over the whole document and is not reset for a case. If case 0
                    // writes 20 lines it stops there, and each later case stops after its first
                    // line, the 21st, 22nd and so on. caseDone also keeps the remaining rows of
                    // the case out.
                    caseDone = true;
                    break;
                }
            }
        }
    }
}
