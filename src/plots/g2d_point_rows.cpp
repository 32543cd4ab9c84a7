// The printed rows of the runs whose numeric output has one table row per accepted point: the DC
// sweep (a row per value of variable 1) and the AC analysis (a row per frequency). The rows are
// compiled for the run, evaluated at every point and written with the run's branch header.
#include "plots/g2d_doc.h"
#include "plots/stored_rows.h"
#include "plots/g2d_point_rows.h"
#include "plots/fourier_rows.h"
#include "plots/row_expressions.h"
#include "plots/run_plots.h"

#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_measures.h"
#include "plots/curve_imports.h"
#include "plots/performance_functions.h"
#include "plots/plot.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <strings.h>

namespace {

constexpr int kDefaultDigits = 7;

} // namespace

bool CasesShareThePlots(const CG2DDoc& doc, CThread& run)
{
    const int kind = run.AnalysisKindNow();
    if ((kind != kAnalysisDc && kind != kAnalysisAc) || !doc.branchRows.empty())
        return false;
    const bool secondVariable = kind == kAnalysisDc && doc.dcSweepRun.dcSweep.count[2] > 1;
    return secondVariable || doc.steppingCount > 1 || doc.monteCarloCount > 1;
}

int PreparePointRows(CG2DDoc& doc, CThread& run, const std::string& sweptName,
                     std::initializer_list<const char*> sweptX)
{
    doc.printedRows.clear();
    doc.branchRows.clear();
    doc.pointState.pointRowsFinal = 0;
    doc.pointState.pointRowParts.clear();
    doc.pointState.pointHiddenValues.clear();
    if (doc.pointState.pointTablesWritten == 0)
        doc.pointState.keptTables.clear();
    // The measures first: the rows may read their results by name.
    if (const int status = PrepareMeasures(doc, run, doc.pointState.pointTablesWritten == 0))
        return status;
    // Measures that read whole curves need the case's curves stored, as the rows of performance
    // functions do.
    const bool measureCurves = MeasuresReadCurves(doc);
    bool anyFinal = measureCurves;
    // expr@n: the rows compile with the document's branch references.
    bool branches = false;
    for (const CLimitRow& row : doc.plotRows) {
        if (row.Prints() &&
            (CallsPerformanceFunction(row.yExpression) || TextNamesMeasure(doc, row.yExpression)))
            anyFinal = true;
        if (row.Prints() && (row.yExpression.find('@') != std::string::npos ||
             row.xExpression.find('@') != std::string::npos))
            branches = true;
    }
    // The texts the rows read: expr@n references, or the curves of performance functions that no
    // row prints.
    if (branches || anyFinal) {
        doc.branchExpressions.clear();
        doc.branchSources.clear();
    }
    // The rows are stored as the run's plots when its case ends (the performance functions read
    // their curves), unless the plots are those of the branch expressions.
    const bool storesRows = anyFinal || !branches;
    // The plots of the first case hold the branches of every later one (its stepped cases, the
    // values of a DC sweep's second variable).
    const bool laterCase = storesRows && !anyFinal && CasesShareThePlots(doc, run) &&
                           doc.pointState.pointTablesWritten > 0 && !doc.plotRowLinks.empty();
    if (storesRows && !laterCase) {
        doc.waveforms.plots.clear();
        doc.plotRowLinks.clear();
    }
    size_t keptPlots = 0;
    const int digits = run.options.numdgt > 0 ? run.options.numdgt : kDefaultDigits;
    // Scientific, seven digits unless the text's .OPTIONS NUMDGT asks for another count.
    const std::string format = std::to_string(std::clamp(digits, 1, 16) - 1) + "E";
    for (size_t rowIndex = 0; rowIndex < doc.plotRows.size(); ++rowIndex) {
        const CLimitRow& row = doc.plotRows[rowIndex];
        const bool prints = row.Prints();
        // A row computed from the finished curves, or read with other cases, is drawn only when it
        // prints: the window plots the rows that take their values point by point.
        if (!prints && (!PlotsUnprintedRow(doc, row) || CallsPerformanceFunction(row.yExpression) ||
                        TextNamesMeasure(doc, row.yExpression)))
            continue;
        // A row with an expansion list prints one column per expression.
        std::vector<std::string> expressions;
        if (const int status = ExpandRowExpression(&run, row.yExpression, expressions))
            return status;
        const bool swept = row.xExpression.empty() ||
                           std::any_of(sweptX.begin(), sweptX.end(), [&row](const char* name) {
                               return strcasecmp(row.xExpression.c_str(), name) == 0;
                           });
        for (const std::string& expression : expressions) {
            CPrintedRow printed;
            printed.prints = prints;
            printed.curve.xExpression = swept ? sweptName : row.xExpression;
            printed.curve.yExpression = expression;
            printed.curve.xUnit = PrintedUnit(printed.curve.xExpression);
            printed.curve.yUnit = PrintedUnit(expression);
            printed.curve.xFormat.Set(format.c_str());
            printed.curve.yFormat.Set(format.c_str());
            printed.curve.digitalY = IsDigitalStateText(expression);
            // The rows share the swept variable's column: only the first prints it.
            printed.curve.printX = prints && (!AnyPrintingRow(doc.printedRows) || !swept);
            printed.curve.printY = prints;
            const CMessageSource* where = &row.statement;
            printed.statement = row.statement;
            const auto compile = [&run, where](const std::string& text,
                                               std::unique_ptr<CRPNHeader>& code) {
                code = std::make_unique<CRPNHeader>();
                const int status = code->CompileInRun(&run, text.c_str(), nullptr, where, kPlotRowKinds);
                if (status == kStatusOk)
                    return kStatusOk;
                code.reset();
                return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
            };
            // Imported curves are looked up at the swept value: their calls become table
            // references.
            const int plotIndex = static_cast<int>(doc.printedRows.size());
            std::string xText = row.xExpression;
            std::string yText = expression;
            if (!swept)
                if (const int status = PrepareExpressionImports(run, xText, plotIndex, true,
                                                                printed.xImports, where))
                    return status;
            if (const int status =
                    PrepareExpressionImports(run, yText, plotIndex, false, printed.yImports, where))
                return status;
            if (const int status = FillRowImports(doc, run, printed, where))
                return status;
            const auto compileRow = [&](const std::string& text, std::unique_ptr<CRPNHeader>& code,
                                        std::vector<CImportTable>& imports) {
                if (!branches && imports.empty())
                    return compile(text, code);
                return CompilePlotExpression(doc, run, text, code, plotIndex, where,
                                             imports.empty() ? nullptr : &imports);
            };
            if (!swept)
                if (const int status = compileRow(xText, printed.xCode, printed.xImports))
                    return status;
            // The spectra of an AC run's rows: their operands are recorded at every frequency and
            // transformed when the sweep ends (beside rows that read whole curves or other cases
            // the compile refuses them).
            const bool spectrum = IsAcTypeKind(run.AnalysisKindNow()) && !anyFinal && !branches &&
                                  CallsFourierFunction(yText);
            if (spectrum) {
                std::vector<CImportTable>* imports = printed.yImports.empty() ? nullptr : &printed.yImports;
                if (const int status = CompilePlotExpression(doc, run, yText, printed.yCode, plotIndex, where,
                                                             imports, false, true))
                    return status;
                // A text whose code holds no spectrum (the name was inside a file name) runs point
                // by point.
                if (HoldsFourierFunction(*printed.yCode))
                    printed.fourier = std::make_shared<CFourierOperands>();
            } else if (anyFinal && (CallsPerformanceFunction(yText) || TextNamesMeasure(doc, yText))) {
                // Compiled with the document's rows: the curve argument names an earlier row.
                std::vector<CImportTable>* imports =
                    printed.yImports.empty() ? nullptr : &printed.yImports;
                if (const int status = CompilePlotExpression(doc, run, yText, printed.yCode, plotIndex,
                                                             where, imports, true))
                    return status;
                printed.final = UsesFinalFunctions(printed.yCode.get());
                if (printed.final)
                    if (const int status = CheckFinalRow(run, *printed.yCode, printed.statement))
                        return status;
            } else if (const int status = compileRow(yText, printed.yCode, printed.yImports)) {
                return status;
            }
            if (storesRows) {
                if (laterCase && keptPlots < doc.plotRowLinks.size()) {
                    printed.plot = static_cast<int>(keptPlots++);
                } else {
                    CPlot plot;
                    plot.xExpression = printed.curve.xExpression;
                    plot.yExpression = expression;
                    if (const int status = AddRunPlot(doc, run, plot, static_cast<int>(rowIndex), &printed.plot))
                        return status;
                }
                doc.pointState.pointRowsFinal = 1;
            }
            doc.printedRows.push_back(std::move(printed));
        }
    }
    if (!AnyPrintingRow(doc.printedRows) && !HasMeasures(doc))
        WarnNothingPrinted(doc, run);
    if (std::any_of(doc.printedRows.begin(), doc.printedRows.end(),
                    [](const CPrintedRow& row) { return row.fourier != nullptr; }) ||
        MeasuresHoldFourier(doc))
        if (const int status = CheckFourierRowPoints(doc, run))
            return status;
    doc.pointState.pointBranches = 0;
    if (branches && !doc.printedRows.empty())
        return PreparePointBranches(doc, run, anyFinal);
    if (!anyFinal)
        return kStatusOk;
    if (measureCurves)
        doc.pointState.pointRowsFinal = 1;
    // A curve of a later row is found now; the others are hidden rows of the run's branch,
    // computed at every point over the swept quantity and never printed.
    if (const int status = PrepareHiddenRows(doc, run, sweptName))
        return status;
    doc.pointState.pointBranchValues.assign(doc.branchRows.size(), CComplex{});
    return kStatusOk;
}

void BeginPointRowOutput(CG2DDoc& doc, CThread& run, const std::string& branchText)
{
    doc.pointState.pointRows.clear();
    doc.pointState.pointRowParts.clear();
    doc.pointState.pointHiddenValues.clear();
    doc.pointState.pointBranchSwept.clear();
    ForgetFourierOperands(doc.printedRows);
    BeginMeasureBranch(doc, doc.pointState.pointTablesWritten);
    if (doc.printedRows.empty())
        return;
    if (doc.pointState.pointBranches) {
        BeginPointBranchTable(doc, run, branchText);
        return;
    }
    run.reportCaseIndex = doc.pointState.pointTablesWritten++;
    // Rows that only plot write no table.
    if (!AnyPrintingRow(doc.printedRows))
        return;
    CPointTableCurves curves(doc.printedRows, doc.pointState.pointRows);
    doc.WriteNumericOutput(&run, false, true, branchText, &curves);
}

int EvaluatePointRows(CG2DDoc& doc, CThread& run, double x, std::vector<double>& point)
{
    point.assign(doc.printedRows.size() * 2, 0.0);
    if (doc.pointState.pointBranches)
        if (const int status = EvaluatePointBranches(doc, run, *run.IndependentVariable(nullptr)))
            return status;
    // The hidden rows the performance functions read.
    if (doc.pointState.pointRowsFinal && !doc.branchRows.empty())
        if (const int status = EvaluatePointBranches(doc, run, x))
            return status;
    for (size_t i = 0; i < doc.printedRows.size(); ++i) {
        CPrintedRow& row = doc.printedRows[i];
        point[i * 2] = x;
        for (int axis = 0; axis < 2; ++axis) {
            CRPNHeader* code = axis == 0 ? row.xCode.get() : row.yCode.get();
            // A row that reads the branches is computed once every case is stored.
            if (!code || (doc.pointState.pointBranches && row.readsOtherCases))
                continue;
            if (axis == 1 && row.final)
                continue;   // computed from the stored curves when the run is complete
            EvalImportTables(axis == 0 ? row.xImports : row.yImports, x);
            CComplex result;
            if (axis == 1 && row.fourier) {
                // Its operands are kept for the spectrum once the point is accepted.
                if (const int status = row.fourier->RecordPending(run, *code, result)) {
                    const char* why = row.yCode->errorText && *row.yCode->errorText ? row.yCode->errorText : nullptr;
                    if (status == kStatusTextStoredAside && why)
                        return ReportRowText(run, row.statement, why);
                    WaitDialog(&run, 0, "E", status);
                    return kStatusAlreadyReported;
                }
                continue;
            }
            if (const int status = EvaluateRowCode(run, *code, result, row.statement))
                return status;
            // As a plot shows it: a value with an imaginary part is its magnitude.
            point[i * 2 + static_cast<size_t>(axis)] = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
            if (axis == 1 && doc.pointState.pointRowsFinal) {
                doc.pointState.lastPointParts.resize(doc.printedRows.size() * 2, 0.0);
                doc.pointState.lastPointParts[i * 2] = result.re;
                doc.pointState.lastPointParts[i * 2 + 1] = result.im;
            }
        }
    }
    return SampleMeasures(doc, run, x, false);
}

void AcceptPointRow(CG2DDoc& doc, const std::vector<double>& point)
{
    CommitMeasureSample(doc);
    if (doc.printedRows.empty() && doc.branchRows.empty())
        return;
    if (doc.pointState.pointBranches)
        StorePointBranches(doc);
    for (size_t i = 0; i < doc.printedRows.size() && i * 2 < point.size(); ++i)
        if (doc.printedRows[i].fourier)
            doc.printedRows[i].fourier->Accept(point[i * 2]);
    doc.pointState.pointRows.push_back(point);
    if (doc.pointState.pointRowsFinal)
        doc.pointState.pointRowParts.push_back(doc.pointState.lastPointParts);
    if (doc.pointState.pointRowsFinal && !doc.branchRows.empty()) {
        doc.pointState.pointBranchSwept.push_back(doc.pointState.pointBranchX);
        doc.pointState.pointHiddenValues.push_back(doc.pointState.pointBranchValues);
    }
}

void WriteStoppedNote(CThread& run, const std::string& where)
{
    if (run.reportStream && run.reportStream->mode == kStreamWrite)
        run.reportStream->Printf("\nThe analysis was stopped by the user%s.\n", where.c_str());
}

void EndPointRowOutput(CG2DDoc& doc, CThread& run)
{
    // The spectra of the rows and measures: the table becomes the grid of the FFT parameter set.
    if (processfftPointRows(doc, run) != kStatusOk) {
        DropMeasureBranch(doc);
        if (run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
        return;
    }
    // Measures that read whole curves are computed once the case's curves are stored
    // (ComputeFinalPointRows); the others now, before the rows that read them.
    if (!MeasuresReadCurves(doc))
        FinishMeasureBranch(doc, run);
    if (doc.printedRows.empty() && doc.branchRows.empty()) {
        FinishMeasureBranch(doc, run);
        return;
    }
    if (doc.pointState.pointBranches) {
        EndPointBranchTable(doc, run);
    } else if (ComputeFinalPointRows(doc, run) != kStatusOk) {
        FinishMeasureBranch(doc, run);
        if (run.errorStatus == kStatusOk)
            run.errorStatus = kStatusAlreadyReported;
        return;
    }
    // A case that stored no curve (no point accepted) still closes its measures.
    FinishMeasureBranch(doc, run);
    if (!doc.pointState.pointBranches && AnyPrintingRow(doc.printedRows)) {
        CPointTableCurves curves(doc.printedRows, doc.pointState.pointRows);
        doc.EndBranchOutput(&run, curves, false);
    }
    // A sweep the user stopped printed the points it reached (a sweep an error ended says why
    // itself).
    if (run.stopRequest && run.errorStatus == kStatusOk)
        WriteStoppedNote(run, " after the last row above");
}

CDocChange PointsAddedChange(CG2DDoc& doc)
{
    CDocChange change = CDocChange::Run(CDocChangeKind::kPointsAdded, 1);
    if (doc.printValues && ++doc.printCount >= std::max(doc.printInterval, 1)) {
        doc.printCount = 0;
        change.redraw = CRedrawFlags::kPaint;
    }
    return change;
}
