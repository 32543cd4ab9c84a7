// The .PRINT rows of a transient run: compiled when a case starts, computed at every accepted point
// into the waveform store, printed at the print step into the numeric output when the case ends.
#include "plots/g2d_doc.h"
#include "plots/monte_carlo_cases.h"
#include "plots/stored_rows.h"
#include "plots/g2d_point_rows.h"
#include "plots/row_expressions.h"
#include "plots/run_plots.h"
#include "plots/shown_statistics.h"
#include "plots/shown_values.h"

#include "circuit/circuit_doc.h"
#include "engine/transient_grid.h"
#include "expr/expr_compile.h"
#include "expr/run_header_lists.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_measures.h"
#include "plots/fourier_rows.h"
#include "plots/curve_imports.h"
#include "expr/analysis_kinds.h"
#include "platform/presenter.h"
#include "plots/plot.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"
#include "support/message_text.h"
#include "support/main_frame.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <strings.h>

namespace {

constexpr int kDefaultPrintedPoints = 51;

bool IsTimeText(const std::string& text)
{
    return strcasecmp(text.c_str(), "T") == 0 || strcasecmp(text.c_str(), "TIME") == 0;
}

// The printed curves of a finished case, read from the waveform store at the print times.
class CStoredCurves : public CCurveSource {
public:
    CStoredCurves(CG2DDoc& document, CThread& run, double start, double end, int points, int branch = -1)
        : document_(document), run_(run)
    {
        if (points < 2)
            points = kDefaultPrintedPoints;
        // A span of one instant (an operating-point-only run) prints that instant once.
        if (end == start)
            points = 1;
        const double step = points > 1 ? (end - start) / (points - 1) : 0.0;
        for (int i = 0; i < points; ++i)
            times_.push_back(i == points - 1 ? end : start + step * i);
        branch_ = branch >= 0 ? branch : document.waveforms.branchCount - 1;
    }
    // The points of a branch that Fourier rows put onto their grid: one line per grid point.
    CStoredCurves(CG2DDoc& document, CThread& run, const std::vector<double>& gridTimes)
        : document_(document), run_(run), times_(gridTimes), gridPoints_(true)
    {
        branch_ = document.waveforms.branchCount - 1;
    }
    int CurveCount() const override { return static_cast<int>(printing_.size()); }
    const CPrintedCurve& Curve(int index) const override
    {
        return document_.printedRows[printing_[static_cast<size_t>(index)]].curve;
    }
    int PointCount() const override { return branch_ >= 0 ? static_cast<int>(times_.size()) : 0; }
    double XValue(int curve, int point) const override
    {
        // A grid's X is the row's own: the grid time, or the frequency of a row plotted against F.
        if (gridPoints_)
            return StoredValue(curve, point, kPlotX);
        return times_[static_cast<size_t>(point)];
    }
    double YValue(int curve, int point) const override
    {
        const CPrintedRow& row = document_.printedRows[printing_[static_cast<size_t>(curve)]];
        const CPlot& plot = document_.waveforms.plots[static_cast<size_t>(row.plot)];
        const auto branch = static_cast<size_t>(branch_);
        if (branch >= plot.branchFirst.size() || plot.branchLast[branch] < plot.branchFirst[branch])
            return 0.0;
        if (gridPoints_)
            return StoredValue(curve, point, kPlotY);
        CYAtXQuery query;
        query.x = times_[static_cast<size_t>(point)];
        query.xColumn = plot.column[kPlotX];
        query.yColumn = plot.column[kPlotY];
        query.startIndex = plot.branchFirst[branch];
        query.lastIndex = plot.branchLast[branch];
        query.monotonic = true;
        SetLookupOrder(query, &run_);
        // A digital state holds from its change to the next: read, never interpolated.
        if (IsDigitalStateText(row.curve.yExpression))
            query.mode = kLookupStep;
        double y = 0.0;
        GetYAtXInBranch(document_.waveforms, plot, branch_, query, y, nullptr);
        return y;
    }

private:
    // The value of a curve's column at a point of its branch (0 past its points).
    double StoredValue(int curve, int point, int axis) const
    {
        const CPrintedRow& row = document_.printedRows[printing_[static_cast<size_t>(curve)]];
        const CPlot& plot = document_.waveforms.plots[static_cast<size_t>(row.plot)];
        const auto branch = static_cast<size_t>(branch_);
        if (branch >= plot.branchFirst.size())
            return 0.0;
        const int index = plot.branchFirst[branch] + point;
        return index <= plot.branchLast[branch] ? *document_.GetValue(&run_, plot.column[axis], index) : 0.0;
    }

    CG2DDoc& document_;
    CThread& run_;
    std::vector<double> times_;
    bool gridPoints_ = false;
    int branch_ = -1;
    std::vector<size_t> printing_ = PrintingRowIndices(document_.printedRows);   // the curves' rows
};

// A restarted case drops the points its branch holds so far.
void DropOpenBranch(CPlottedData& data)
{
    const auto b = static_cast<size_t>(data.branchCount);
    for (CPlot& plot : data.plots) {
        if (b >= plot.branchFirst.size())
            continue;
        plot.lastPoint = plot.branchFirst[b] - 1;
        plot.branchLast[b] = plot.lastPoint;
    }
}

} // namespace

bool IsDigitalStateText(const std::string& text)
{
    return text.size() > 3 && (text[0] == 'D' || text[0] == 'd') && text[1] == '(' && text.back() == ')' &&
           text.find_first_of("(),", 2) == text.size() - 1;
}

std::string PrintedUnit(const std::string& text)
{
    if (IsTimeText(text))
        return "s";
    if (strcasecmp(text.c_str(), "F") == 0)
        return "Hz";
    if (text.size() > 2 && text[1] == '(') {
        switch (text[0]) {
        case 'V': case 'v': return "V";
        case 'I': case 'i': return "A";
        default: break;
        }
    }
    return {};
}

void WarnNothingPrinted(CG2DDoc& doc, CThread& run)
{
    // Without a .PRINT line of the analysis the run writes no values: a batch run would end with
    // nothing written, and its report says so; a run from the windows draws curves that no file
    // keeps, and its error window says so (a line, no box at every run). A dynamic run writes the
    // circuit's values instead.
    // A distortion run writes its values into its distortion tables.
    if (doc.nothingPrintedReported || doc.dynamicMode || doc.harmonic.active || doc.intermod.active)
        return;
    if (IsBatchReportOpen()) {
        doc.nothingPrintedReported = 1;
        WaitDialog(&run, 0, "E", kMsgNothingPrinted, AnalysisWordOfKind(doc.analysisKind));
    } else if (GetMainFrame() && !doc.quietRun && !doc.optimizerMode) {
        doc.nothingPrintedReported = 1;
        std::string text;
        LoadMessageText(text, kMsgNothingPrinted, nullptr, 1);
        if (const size_t word = text.find("%s"); word != std::string::npos)
            text.replace(word, 2, AnalysisWordOfKind(doc.analysisKind));
        CErrorEntry entry{text + "\n"};
        entry.run = &run;
        entry.noBox = true;
        GetPresenter().AddError(entry);
    }
}

int FillRowImports(CG2DDoc& doc, CThread& run, CPrintedRow& row, const CMessageSource* where)
{
    if (row.xImports.empty() && row.yImports.empty())
        return kStatusOk;
    // In a transient the imported curves are looked up at the time (or the frequency of an X of F).
    if (run.AnalysisKindNow() == kAnalysisTransient && !row.yImports.empty() && !IsTimeText(row.curve.xExpression) &&
        strcasecmp(row.curve.xExpression.c_str(), "F") != 0) {
        const bool imports = std::any_of(row.yImports.begin(), row.yImports.end(),
                                         [](const CImportTable& t) { return t.kind == kImportCallKind; });
        if (imports) {
            if (where && where->kind != 0)
                WaitDialog(&run, 0, "WE", where, kMsgImportNeedsTOrF);
            else
                WaitDialog(&run, 0, "E", kMsgImportNeedsTOrF);
            return kStatusAlreadyReported;
        }
    }
    std::vector<const std::vector<CImportTable>*> earlier;
    for (const CPrintedRow& before : doc.printedRows) {
        earlier.push_back(&before.xImports);
        earlier.push_back(&before.yImports);
    }
    const CImportScanRun scan = ImportScanRunOf(doc, run);
    if (const int status = FillImportTables(doc, run, row.xImports, earlier, scan, where))
        return status;
    earlier.push_back(&row.xImports);
    return FillImportTables(doc, run, row.yImports, earlier, scan, where);
}

namespace {

// A curve text of a row's code with its imported curves' references ("IMPORT[row][k]") written as
// the calls they stand for.
std::string WithImportCalls(std::string text, const CPrintedRow& row)
{
    for (size_t k = 0; k < row.yImports.size(); ++k) {
        const std::string reference =
            "[" + std::to_string(row.plot) + "][" + std::to_string(k) + "]";
        const size_t at = text.find(reference);
        if (at == std::string::npos)
            continue;
        size_t name = at;
        while (name > 0 &&
               (std::isalnum(static_cast<unsigned char>(text[name - 1])) || text[name - 1] == '_'))
            --name;
        text.replace(name, at + reference.size() - name, row.yImports[k].callText);
    }
    return text;
}

} // namespace

void ResolveLateCurves(CG2DDoc& doc, std::vector<CLateCurve>& unresolved)
{
    // row: the printed row whose code it is (its imported curves' references are written back as
    // their calls), null for a measure's text.
    // A measure's text is compiled before the rows of a later case are made anew: every curve it
    // names is bound again by its text (a case number of expr@n is no curve, and WAVEINDEX[n]
    // names its row by number).
    const auto isCurve = [](const CRPNNode& node, bool rebind) {
        if (node.opcode != kOpWaveIndex)
            return false;
        if (node.operand.index == kLateWaveformReference)
            return true;
        const std::string text = node.text ? node.text : "";
        // A case number (expr@n, or -1 for the case being computed) is no curve.
        const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
        const bool number = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        return rebind && !text.empty() && !number && strncasecmp(text.c_str(), "WAVEINDEX[", 10) != 0;
    };
    const auto resolve = [&](auto& self, CRPNHeader& code, const CPrintedRow* row,
                             const CMessageSource& where) -> void {
        for (CRPNNode* node = code.code.head; node; node = node->next) {
            // A measure's text sampled at every point beside a performance function reads the
            // curves of its values' texts: the rows made for them now (the rows' preparation may
            // have dropped the registrations of its compile).
            if (!row && (node->opcode == kOpBranch || node->opcode == kOpBranchAbs) && node->text) {
                node->operand.index = doc.RegisterBranchExpression(node->text, &where);
                continue;
            }
            if (!isCurve(*node, row == nullptr))
                continue;
            const std::string written = node->text ? node->text : "";
            const std::string text = row ? WithImportCalls(written, *row) : written;
            const int found = FindPlotRowByText(&doc, text.c_str(), -1, -1, -1);
            if (found >= 0) {
                node->operand.index = found;
                continue;
            }
            const int hidden = doc.RegisterBranchExpression(text.c_str(), &where);
            unresolved.push_back({node, hidden});
        }
        for (const auto& nested : code.nested)
            if (nested)
                self(self, *nested, row, where);
    };
    for (const CPrintedRow& row : doc.printedRows)
        if (row.yCode)
            resolve(resolve, *row.yCode, &row, row.statement);
    // The measures computed at the end of a branch read the same rows, or hidden rows of their own.
    for (const CMeasureCurveCode& measure : MeasureCurveCodes(doc))
        resolve(resolve, *measure.header, nullptr, measure.where);
}

int PrepareHiddenRows(CG2DDoc& doc, CThread& run, const std::string& xText)
{
    std::vector<CLateCurve> hiddenCurves;
    ResolveLateCurves(doc, hiddenCurves);
    if (const int status = PrepareBranchRows(doc, run, static_cast<int>(doc.waveforms.plots.size()), xText))
        return status;
    for (const CLateCurve& curve : hiddenCurves)
        curve.node->operand.index = (doc.branchRowBase + 1 + curve.expression) * 2 + 1;
    return kStatusOk;
}

int PreparePrintedRows(CG2DDoc& doc, CThread& run)
{
    ForgetPointTables(doc);
    doc.printedRows.clear();
    doc.finalBranches.clear();
    doc.branchRows.clear();
    doc.branchExpressions.clear();
    doc.branchSources.clear();
    doc.rowsReadOtherCases = 0;
    doc.printedBranchOpen = 0;
    doc.waveforms.plots.clear();
    doc.plotRowLinks.clear();
    doc.ClearProgressRefreshes();
    // The measures first: the rows may read their results by name.
    if (const int status = PrepareMeasures(doc, run, true))
        return status;
    for (size_t rowIndex = 0; rowIndex < doc.plotRows.size(); ++rowIndex) {
        const CLimitRow& row = doc.plotRows[rowIndex];
        const bool prints = row.Prints();
        if (!prints && !PlotsUnprintedRow(doc, row))
            continue;
        // A row with an expansion list prints one column per expression.
        std::vector<std::string> expressions;
        if (const int status = ExpandRowExpression(&run, row.yExpression, expressions))
            return status;
        for (const std::string& expression : expressions) {
            CPrintedRow printed;
            printed.prints = prints;
            printed.curve.xExpression = row.xExpression.empty() ? "T" : row.xExpression;
            printed.curve.yExpression = expression;
            printed.curve.xUnit = PrintedUnit(printed.curve.xExpression);
            printed.curve.yUnit = PrintedUnit(printed.curve.yExpression);
            // Scientific with six digits: every value reads back as a number, whatever its size.
            printed.curve.xFormat.Set("6E");
            printed.curve.yFormat.Set("6E");
            printed.curve.digitalY = IsDigitalStateText(printed.curve.yExpression);
            // Every curve of a transient table shares its time column: only the first prints it.
            printed.curve.printX = prints && !AnyPrintingRow(doc.printedRows);
            printed.curve.printY = prints;
            const int plotIndex = static_cast<int>(doc.waveforms.plots.size());
            // The imported curves' calls become references to their tables, which are filled here
            // for the run.
            std::string xText = printed.curve.xExpression;
            std::string yText = printed.curve.yExpression;
            const CMessageSource* where = &row.statement;
            printed.statement = row.statement;
            if (!IsTimeText(xText))
                if (const int status = PrepareExpressionImports(run, xText, plotIndex, true,
                                                                printed.xImports, where))
                    return status;
            if (const int status =
                    PrepareExpressionImports(run, yText, plotIndex, false, printed.yImports, where))
                return status;
            if (const int status = FillRowImports(doc, run, printed, where))
                return status;
            if (!IsTimeText(xText))
                if (const int status = CompilePlotExpression(doc, run, xText, printed.xCode,
                                                             plotIndex, where, &printed.xImports))
                    return status;
            const bool transient = run.AnalysisKindNow() == kAnalysisTransient;
            if (const int status = CompilePlotExpression(doc, run, yText, printed.yCode, plotIndex,
                                                         where, &printed.yImports, true, transient))
                return status;
            if (printed.yCode && HoldsFourierFunction(*printed.yCode))
                printed.fourier = std::make_shared<CFourierOperands>();
            printed.final = UsesFinalFunctions(printed.yCode.get());
            // A row computed from the finished curves prints; the window draws only the rows that
            // take their values point by point.
            if (printed.final && !prints)
                continue;
            if (printed.final)
                if (const int status = CheckFinalRow(run, *printed.yCode, printed.statement))
                    return status;
            CPlot plot;
            plot.xMark = printed.xCode ? 0 : 'T';
            plot.xExpression = printed.curve.xExpression;
            plot.yExpression = printed.curve.yExpression;
            plot.xPrint = printed.curve.printX;
            plot.yPrint = prints;
            if (const int status = AddRunPlot(doc, run, plot, static_cast<int>(rowIndex), &printed.plot))
                return status;
            doc.printedRows.push_back(std::move(printed));
        }
    }
    doc.autoScaledAxes = doc.HasAutoScaledAxis();
    const bool fourierRows = std::any_of(doc.printedRows.begin(), doc.printedRows.end(),
                                         [](const CPrintedRow& row) { return row.fourier != nullptr; });
    if (fourierRows || MeasuresHoldFourier(doc))
        if (const int status = CheckFourierRowPoints(doc, run))
            return status;
    const bool anyPrints = AnyPrintingRow(doc.printedRows);
    if (!anyPrints && !HasMeasures(doc))
        WarnNothingPrinted(doc, run);
    // The measures' curves need the store as the rows' do, even when nothing prints.
    if (doc.printedRows.empty() && MeasureCurveCodes(doc).empty())
        return kStatusOk;
    // The rows of the branch expressions the printed rows and the measures read.
    if (const int status = PrepareHiddenRows(doc, run, "T"))
        return status;
    if (anyPrints)
        doc.waveformOutput = 1;
    // Every case keeps its branch: expressions read the curves of other cases.
    doc.runSizing.steppingCases = std::max(doc.steppingCount, 1);
    doc.runSizing.monteCarloCases = std::max(doc.monteCarloCount, 1);
    if (const int status = AllocRunStore(doc))
        return status;
    doc.waveforms.BeginBranch(nullptr);
    doc.printedBranchOpen = 1;
    return kStatusOk;
}

void CG2DDoc::CollectPrintedRowHeaders(int groups, std::vector<CRunHeaderRef>& out) const
{
    for (const int group : {int{kRunHeaderRowX}, int{kRunHeaderRowY}}) {
        if (!(groups & group))
            continue;
        for (const CPrintedRow& row : printedRows) {
            CRPNHeader* header = group == kRunHeaderRowX ? row.xCode.get() : row.yCode.get();
            if (header)
                out.push_back(CRunHeaderRef{header, nullptr, group});
        }
    }
}

int CG2DDoc::PreparePlotCase(CThread& run)
{
    // The RMS, average and peak values the schematic shows start afresh with the case; its devices
    // form the currents it shows.
    PrepareShownStatistics(run);
    MarkShownCurrents(run);
    const int caseIndex = run.accepted.caseIndex;
    if (caseIndex <= 0 || printedCase < 0) {
        // The first case prepares the rows and the store; a restart of it prepares them again.
        if (const int status = PreparePrintedRows(*this, run))
            return status;
        caseGroupFirst.clear();
    } else if (caseIndex == printedCase) {
        if (printedRows.empty() && branchRows.empty())
            return kStatusOk;
        DropOpenBranch(waveforms);
        printedBranchOpen = 1;
    } else if (!printedRows.empty() || !branchRows.empty()) {
        waveforms.BeginBranch(nullptr);
        printedBranchOpen = 1;
    }
    // The rows' running functions go on from the end of the last case (Leave, Retrace).
    RestoreExpressionStates(*this, run);
    ForgetFourierOperands(printedRows);
    fourierGridTimes.clear();
    if (caseIndex == printedCase && caseIndex > 0)
        DropMeasureBranch(*this);
    else
        BeginMeasureBranch(*this, caseIndex);
    printedCase = caseIndex;
    if (caseIndex >= 0) {
        if (caseGroupFirst.size() <= static_cast<size_t>(caseIndex))
            caseGroupFirst.resize(static_cast<size_t>(caseIndex) + 1, 0);
        caseGroupFirst[static_cast<size_t>(caseIndex)] = run.branchGroupFirstCase;
    }
    if (!AnyPrintingRow(printedRows) || rowsReadOtherCases)
        return kStatusOk;
    // The case's number names its branch header in the report.
    run.reportCaseIndex = caseIndex;
    CStoredCurves curves(*this, run, 0.0, 0.0, 0);
    WriteNumericOutput(&run, false, true, BranchHeaderText(*this, &run, "Transient Analysis", -1), &curves);
    return kStatusOk;
}

void CG2DDoc::StoreAcceptedPoint(CThread& run)
{
    SampleShownStatistics(run);
    TakeHarmonicPoint(*this, run);
    TakeIntermodPoint(*this, run);
    if (SampleMeasures(*this, run, run.time, true) != kStatusOk) {
        // The run ends with the expression's message.
        if (run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
        run.stopRequest = 1;
        printedBranchOpen = 0;
        return;
    }
    if (!printedBranchOpen)
        return;
    // The point's index in every plot of the store (they all take every point).
    const int pointIndex = waveforms.plots.empty() ? 0 : waveforms.plots.front().lastPoint + 1;
    // The hidden rows first: the printed rows read them at this point.
    for (std::vector<CPrintedRow>* rows : {&branchRows, &printedRows}) {
        // Every curve gets the point or none does: the curves share the time column.
        std::vector<std::array<double, 2>> point(rows->size());
        for (size_t i = 0; i < rows->size(); ++i) {
            CPrintedRow& row = (*rows)[i];
            point[i] = {run.time, 0.0};
            CComplex result;
            for (int axis = 0; axis < 2; ++axis) {
                CRPNHeader* code = axis == 0 ? row.xCode.get() : row.yCode.get();
                // A row of performance functions is computed once its branch is complete.
                if (!code || (axis == 1 && row.final))
                    continue;
                code->caseIndex = run.accepted.caseIndex;
                code->pointIndex = pointIndex;
                EvalImportTables(axis == 0 ? row.xImports : row.yImports, run.time);
                const bool recorded = axis == 1 && row.fourier;
                const int status = recorded ? row.fourier->Record(run, *code, result)
                                            : EvaluateRowCode(run, *code, result, row.statement);
                if (recorded && status == kStatusTextStoredAside && code->errorText)
                    ReportRowText(run, row.statement, code->errorText);
                if (status != kStatusOk) {
                    // The run ends with the expression's message.
                    if (run.errorStatus == kStatusOk)
                        run.errorStatus = kStatusAlreadyReported;
                    run.stopRequest = 1;
                    printedBranchOpen = 0;
                    return;
                }
                point[i][static_cast<size_t>(axis)] = result.re;
            }
        }
        // The document's own store keeps the points (one run slot); a failure was reported by the store.
        for (size_t i = 0; i < rows->size(); ++i) {
            if (const int status = waveforms.AddPoint(nullptr, (*rows)[i].plot, point[i].data(), 2)) {
                if (run.errorStatus == kStatusOk)
                    run.errorStatus = status;
                run.stopRequest = 1;
                printedBranchOpen = 0;
                return;
            }
        }
    }
    // The automatic scales follow the first case's data past a quarter and past half of its time.
    const double timeRange = run.tmax - run.grid.runStart;
    if (autoScaledAxes && timeRange != 0.0)
        RefreshPlotsOnProgress((run.time - run.grid.runStart) / timeRange, false, run.accepted.caseIndex);
    Notify(PointsAddedChange(*this));
}

void CG2DDoc::ResetCaseBranch(CThread& run)
{
    // A periodic-steady-state iteration ended: the plots follow its points before they go, and
    // the next iteration refreshes by its progress again.
    if (run.engine.pss.active) {
        RefreshPlotsOnProgress(0.0, true, run.accepted.caseIndex);
        ClearProgressRefreshes();
    }
    // The attempt's running states are void: back to those the case started with.
    RestoreExpressionStates(*this, run);
    PrepareShownStatistics(run);
    ForgetFourierOperands(printedRows);
    DropMeasureBranch(*this);
    if (!printedBranchOpen)
        return;
    if (printedCase > 0 || HoldsAccumulatedBranches(*this)) {
        // Only this case's points go; the earlier cases (and runs) stay for the rows that read them.
        DropOpenBranch(waveforms);
        return;
    }
    // The case starts again at T=0 with an empty branch.
    if (AllocGraphArrays(0, 0) != kStatusOk) {
        printedBranchOpen = 0;
        return;
    }
    waveforms.store.InitPages();
    ResetPlotRanges();   // the points of the abandoned attempt leave no trace in the extents
    waveforms.BeginBranch(nullptr);
}

void CG2DDoc::EndBranch(CThread* run)
{
    if (!printedBranchOpen)
        return;
    waveforms.EndBranch(run, CaseBranchContext(*this, run));
    printedBranchOpen = 0;
    Notify(CDocChange::Run(CDocChangeKind::kBranchEnded));
}

// The table of a case stopped by the user: the rows of the complete table (same times) up to the
// last point the case stored, then a line saying where the run was stopped.
namespace stopped_tables {

void WriteStoppedTable(CG2DDoc& doc, CThread& run, double printStart, double end, int points)
{
    double reached = printStart - 1.0;
    const auto branch = static_cast<size_t>(doc.waveforms.branchCount - 1);
    if (!doc.printedRows.empty() && doc.printedRows.front().plot >= 0) {
        const CPlot& plot = doc.waveforms.plots[static_cast<size_t>(doc.printedRows.front().plot)];
        if (branch < plot.branchFirst.size() && plot.branchLast[branch] >= plot.branchFirst[branch])
            if (const double* x = doc.GetValue(&run, plot.column[kPlotX], plot.branchLast[branch]))
                reached = *x;
    }
    if (points < 2)
        points = kDefaultPrintedPoints;
    if (reached >= printStart && end > printStart) {
        const double step = (end - printStart) / (points - 1);
        // A hair of tolerance keeps a row that lies on the last stored time.
        const int rows = std::min(points, static_cast<int>(std::floor((reached - printStart) / step + 1e-9)) + 1);
        CStoredCurves curves(doc, run, printStart, printStart + step * (rows - 1), rows);
        doc.EndBranchOutput(&run, curves, false);
    }
    char where[64];
    std::snprintf(where, sizeof where, " at T=%g", std::max(reached, printStart));
    WriteStoppedNote(run, where);
}

} // namespace stopped_tables

std::vector<size_t> PrintingRowIndices(const std::vector<CPrintedRow>& rows)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].prints)
            indices.push_back(i);
    return indices;
}

bool AnyPrintingRow(const std::vector<CPrintedRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const CPrintedRow& row) { return row.prints; });
}

namespace {

// Whether the text calls DIFA or DIFD (a name of its own followed by its argument list).
bool CallsDifferenceFunction(const std::string& text)
{
    for (size_t at = 0; at + 4 <= text.size(); ++at) {
        if (strncasecmp(text.c_str() + at, "DIF", 3) != 0 || (toupper(text[at + 3]) != 'A' && toupper(text[at + 3]) != 'D'))
            continue;
        if (at > 0 && (isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
            continue;
        size_t next = at + 4;
        while (next < text.size() && text[next] == ' ')
            ++next;
        if (next < text.size() && text[next] == '(')
            return true;
    }
    return false;
}

} // namespace

bool PlotsUnprintedRow(const CG2DDoc& doc, const CLimitRow& row)
{
    // A batch run checks the comparisons of the plot rows as well: their failures go to its report.
    const bool computed = doc.plotsUnprintedRows || (IsBatchReportOpen() && CallsDifferenceFunction(row.yExpression));
    return computed && !row.Prints() && row.HasPlotGroup() && !row.yExpression.empty() &&
           row.rowState != kRowStateNeverWritten &&
           row.yExpression.find('@') == std::string::npos && row.xExpression.find('@') == std::string::npos;
}

void CG2DDoc::EndPlotCase(CThread& run, int status)
{
    FinishHarmonicCase(*this, run, status);
    FinishIntermodCase(*this, run, status);
    SaveExpressionStates(*this, run);
    // The Fourier functions of the rows and measures put the branch onto their grid first.
    if (status == kStatusOk && processfft(*this, run) != kStatusOk) {
        status = kStatusAlreadyReported;
        if (run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
    }
    if (status == kStatusOk)
        FinishMeasureBranch(*this, run);
    if (status == kStatusOk && ReportMonteCarloCase(*this, run) != kStatusOk) {
        status = kStatusAlreadyReported;
        if (run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
    }
    if (!printedBranchOpen)
        return;
    if (status == kStatusOk && ProcessAdd(&run) != kStatusOk)
        status = kStatusAlreadyReported;
    EndBranch(nullptr);
    // The rows of performance functions wait for the end of the run: the table becomes a marker in
    // the shared report. A case with a report of its own (a Monte Carlo case) computes them now.
    bool finalRows = HasFinalExpressions(*this);
    if (finalRows && run.monteCarloCase >= 1) {
        finalRows = false;
        if (status == kStatusOk && ComputeFinalRows(*this, run, printedRows, waveforms.branchCount - 1) != kStatusOk)
            status = kStatusAlreadyReported;
    }
    // Rows that only plot write no table.
    if (!AnyPrintingRow(printedRows))
        return;
    const bool lastCase = run.accepted.caseIndex + 1 >= std::max(run.accepted.caseCount, 1);
    // A case stopped by the user prints what it computed, unless its rows need the other cases.
    const bool stopped = status == kStatusStoppedByUser && !rowsReadOtherCases;
    if (rowsReadOtherCases && !lastCase)
        return;
    if (!rowsReadOtherCases && status != kStatusOk && !stopped)
        return;
    double tmax = run.tmax;
    double printStart = 0.0;
    if (EvaluateTimeRange(&run, &tmax, &printStart) != kStatusOk)
        return;
    double end = run.tmax > 0.0 ? run.tmax : tmax;
    // "Operating Point Only" ends the case at its operating point: the table holds that point.
    if (run.tranRun.operatingPointOnly)
        printStart = end = run.grid.runStart;
    int points = runContext.transient.numberOfPoints;
    if (stopped) {
        stopped_tables::WriteStoppedTable(*this, run, printStart, end, points);
        return;
    }
    auto markBranch = [&](int branch) {
        finalBranches.push_back({run.reportCaseIndex, branch, printStart, end, points, false});
    };
    if (!rowsReadOtherCases && !fourierGridTimes.empty()) {
        CStoredCurves curves(*this, run, fourierGridTimes);
        if (finalRows)
            markBranch(waveforms.branchCount - 1);
        EndBranchOutput(&run, curves, finalRows);
        return;
    }
    if (!rowsReadOtherCases) {
        CStoredCurves curves(*this, run, printStart, end, points);
        if (finalRows)
            markBranch(waveforms.branchCount - 1);
        EndBranchOutput(&run, curves, finalRows);
        return;
    }
    // Every case is complete now: the rows that read other cases are computed again, and the
    // cases' tables written.
    if (ComputeCrossCaseRows(*this, run) != kStatusOk)
        return;
    const int32_t savedCase = run.reportCaseIndex;
    for (int c = 0; c < waveforms.branchCount; ++c) {
        run.reportCaseIndex = c;
        CStoredCurves header(*this, run, 0.0, 0.0, 0, c);
        WriteDeferredTableHeader(run, BranchHeaderText(*this, &run, "Transient Analysis", c), &header);
        CStoredCurves curves(*this, run, printStart, end, points, c);
        if (finalRows)
            markBranch(c);
        EndBranchOutput(&run, curves, finalRows);
    }
    run.reportCaseIndex = savedCase;
}

void CG2DDoc::RewriteFinalFunctionOutput(CThread& run)
{
    if (finalBranches.empty())
        return;
    const std::vector<CFinalBranch> branches = std::move(finalBranches);
    finalBranches.clear();
    const std::string path = GetNumericOutputName();
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        if (!in)
            return;   // the report as written so far stays
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    static constexpr char kMarker[] = "$$WaveformFinalExpr$$=";
    if (OpenNumericOutput(&run, true) != kStatusOk || !run.reportStream)
        return;
    const int32_t savedCase = run.reportCaseIndex;
    for (const std::string& line : lines) {
        if (line.compare(0, sizeof kMarker - 1, kMarker) != 0) {
            run.reportStream->Printf("%s\n", line.c_str());
            continue;
        }
        const int marker = std::atoi(line.c_str() + sizeof kMarker - 1);
        for (const CFinalBranch& branch : branches) {
            if (branch.marker != marker)
                continue;
            // A branch whose rows failed gets no table (its message was shown).
            if (!branch.failed) {
                run.reportCaseIndex = marker;
                CStoredCurves curves(*this, run, branch.printStart, branch.printEnd, branch.points, branch.branch);
                PrintWaveformValues(&run, curves);
            }
            break;
        }
    }
    run.reportCaseIndex = savedCase;
    CloseNumericOutput();
}
