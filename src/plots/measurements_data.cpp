/*
 * Turns a matrix of functions and waveforms into expression calls on a document's curves,
 * evaluates them per case with a cache, and reads finished .MEASURE results beside them.
 * MeasurementsOf creates the set on first request and fills it from the circuit's kept sections;
 * later edits go through functions that change the lists and the matrix together, since the two
 * are separate containers that must stay parallel. PerformanceValue reads a cell: BuildCallText
 * makes the call, which is compiled and evaluated, and a status is kept for that case. After new
 * results, MarkMeasurementsStale or AllocMeasurementRuns has to run, or the cached values come
 * back.
 */
#include "plots/measurements_data.h"

#include "circuit/circuit_doc.h"
#include "circuit/cir_file.h"
#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "netlist/limit_fields.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "plots/goto_values.h"
#include "plots/measurements_section.h"
#include "plots/performance_functions.h"
#include "plots/stored_rows.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

namespace measurements_data {

// The default functions of an analysis kind, before the kind's filter.
std::vector<int> DefaultPerformanceItems(int kind)
{
    // The constants index PerformanceFunctionTable, so the order here is the row order of a
    // default table. A kind without a case gives an empty list and therefore no rows.
    switch (kind) {
    case 0:
    case 3:
    case 4:
        return {kPerfAverage, kPerfRms, kPerfHighY, kPerfLowY, kPerfWidth, kPerfFrequency, kPerfPeriod, kPerfValleyY,
                kPerfRiseTime, kPerfFallTime};
    case 1:
        return {kPerfHighY, kPerfLowY, kPerfPP};
    case 2:
        return {kPerfHighY, kPerfLowY, kPerfAverage, kPerfPP};
    case 5:
        return {kPerfPhaseMargin, kPerfGainMargin};
    default:
        return {};
    }
}

// A function of the waveform alone (the margins): no condition, no numeric arguments.
bool TakesWaveformOnly(int kind)
{
    // The kind is tested first because a name that is not in the function table may give a
    // negative kind, which must not reach the two lookups. Such a function counts as one that
    // needs arguments.
    return kind >= 0 && !PerformanceFunctionHasBoolean(kind) && PerformanceArgumentCount(kind) == 0;
}

// A message as a cell shows it: without its leading kind code ("%E", "#E"); "No Value" for none.
std::string MessageBody(const char* message)
{
    if (!message || !*message)
        return "No Value";
    // Both characters are needed to recognise a code: "%Ebad name" becomes "bad name", while "#5"
    // stays whole because a digit follows the sign. The cast keeps isalpha defined for characters
    // above 127.
    const bool coded = (message[0] == '%' || message[0] == '#') && std::isalpha(static_cast<unsigned char>(message[1]));
    return coded ? std::string(message + 2) : std::string(message);
}

// The value in the set's format; a set without one (its section gave none) writes "3".
std::string Formatted(const CNumFormat& format, double value)
{
    char text[352] = "";
    if (format.text[0]) {
        format.Format(text, sizeof text, value, 0, 0);
    } else {
        CNumFormat fallback;
        fallback.Set("3");
        fallback.Format(text, sizeof text, value, 0, 0);
    }
    std::string out = text;
    // Padding is cut at both ends, so "  1.5 " gives "1.5" and the caller can align the text
    // itself. Text of spaces alone gives an empty string, which also keeps npos out of the substr
    // arithmetic.
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

} // namespace measurements_data

bool CMeasurementsData::HasCell(int row, int column) const
{
    return row >= 0 && row < Rows() && column >= 0 && column < Columns();
}

bool CMeasurementsData::BuildCallText(std::string& out, int row, int column, bool includeDisabled,
                                      const CG2DDoc* document) const
{
    // The matrix can be larger than the lists while a set is being read, so a cell inside it may
    // still have no function or waveform name. Both sizes are tested before either list is
    // indexed.
    if (!HasCell(row, column) || row >= static_cast<int>(functions.size()) ||
        column >= static_cast<int>(waveforms.size()))
        return false;
    std::string waveform = waveforms[static_cast<size_t>(column)].text;
    // With v(out) as the Y expression of plot 1, a Rise_Time cell holding "1,1,0.1,0.9" becomes
    // Rise_Time(WaveIndex[1],1,1,0.1,0.9). A waveform that no plot has keeps its expression in the
    // call.
    if (document)
        if (const int plot = PlotOfWaveform(*document, waveform); plot >= 0)
            waveform = "WaveIndex[" + std::to_string(plot) + "]";
    const std::string& name = functions[static_cast<size_t>(row)];
    const std::string& text = cells[static_cast<size_t>(row)][static_cast<size_t>(column)].text;
    const bool waveformOnly = measurements_data::TakesWaveformOnly(GetPerformanceFunctionKind(name.c_str()));
    if (text.empty() && !waveformOnly)
        return false;
    // The test comes before the split on waveformOnly, so a leading ';' disables a margin too,
    // although its arguments are otherwise left out of the call.
    const bool disabled = !text.empty() && text.front() == ';';
    if (disabled && !includeDisabled)
        return false;
    if (waveformOnly)
        out = name + "(" + waveform + ")";
    else
        out = name + "(" + waveform + "," + (disabled ? text.substr(1) : text) + ")";
    return true;
}

double CMeasurementsData::PerformanceValue(CG2DDoc& document, std::string& text, int run, int row, int column,
                                           bool& failed)
{
    failed = false;
    text.clear();
    if (document.waveforms.plots.empty() || !HasCell(row, column) || run < 0) {
        failed = true;
        return 0.0;
    }
    CMeasurementCell& cell = cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    const auto at = static_cast<size_t>(run);
    // A case beyond the arrays is added on demand: reading run 4 of a cell with two entries makes
    // five, the new ones stale. The failures array is not grown here, which is why its size is
    // tested apart below.
    if (at >= cell.statuses.size()) {
        cell.values.resize(at + 1, 0.0);
        cell.statuses.resize(at + 1, kCellStale);
    }
    switch (cell.statuses[at]) {
    case kCellComputed:
        text = measurements_data::Formatted(format, cell.values[at]);
        return cell.values[at];
    case kCellFailed:
        // Every later reader (the bar redrawn, the second of the end-of-run files) says why too.
        if (at < cell.failures.size())
            text = cell.failures[at];
        failed = true;
        return 0.0;
    case kCellNothing:
        failed = true;
        return 0.0;
    // Stale cells and those with a compiler text leave the switch here and are compiled again.
    default:
        break;
    }
    std::string call;
    // Passing false for includeDisabled makes a disabled cell end here like an empty one, before
    // any compiling. The status spares later reads from building the call again.
    if (!BuildCallText(call, row, column, false, &document)) {
        cell.statuses[at] = kCellNothing;
        cell.values[at] = 0.0;
        return 0.0;
    }
    CThread* thread = document.circuitDocument ? document.circuitDocument->GetThread() : nullptr;
    if (!thread)
        thread = GetDefaultThread();
    // As a plot row reads the stored curves: whole curves as the arguments of the functions; what
    // the compiler refuses it keeps as the header's text.
    CRPNHeader code;
    const int kind = document.analysisKind;
    // The kind becomes a single mode bit, for example 1 << 2 = 4 for kind 2. The range test keeps
    // the shift defined for a negative or large kind, which gets the mode for no analysis instead.
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    int compiled;
    {
        // The compiler object lives only in this block, while the compiled code outlives it for
        // the evaluation below. The document has to be set before setuprpn, since the call can
        // name its curves by WaveIndex.
        CExpr expr(thread);
        expr.SetExpression(0, document.circuitDocument, call.c_str(), &code,
                           analysisBit | 0x40 | kModeWholeWaveform, kPlotRowKinds);
        expr.document = &document;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        expr.errorSink = 1;
        compiled = expr.setuprpn();
    }
    code.perfDocument = &document;
    // Compiling can leave a text whatever status it returns, so the text is checked apart from the
    // status; either one prevents the evaluation.
    const bool compilerText = code.errorText && *code.errorText;
    double value = 0.0;
    bool evaluated = false;
    if (compiled == kStatusOk && !compilerText) {
        code.caseIndex = run;
        code.perfCacheState = 0;
        CComplex result;
        const int status = code.gettotal(&thread->mathErrorContext, &result, nullptr);
        if (status == kStatusOk) {
            // A complex result is shown as its magnitude, so 3+4i gives 5. A real result skips
            // hypot and so keeps its sign: -2 stays -2. An infinite or NaN value is not cached as
            // a number but shown as "No Value".
            value = result.im == 0.0 ? result.re : std::hypot(result.re, result.im);
            evaluated = std::isfinite(value);
            text = evaluated ? measurements_data::Formatted(format, value) : std::string("No Value");
        } else {
            text = measurements_data::MessageBody(status == kStatusTextStoredAside ? code.errorText : nullptr);
        }
    } else {
        text = measurements_data::MessageBody(code.errorText);
    }
    // A compiler text gets a status of its own that the switch above does not serve from the
    // cache, so the cell recovers by itself once the expression compiles. An evaluation failure is
    // kept with its text until the cell is made stale.
    if (compilerText) {
        cell.statuses[at] = kCellCompileError;
    } else if (!evaluated) {
        cell.statuses[at] = kCellFailed;
        if (at >= cell.failures.size())
            cell.failures.resize(at + 1);
        cell.failures[at] = text;
    } else {
        cell.statuses[at] = kCellComputed;
        cell.values[at] = value;
        return value;
    }
    cell.values[at] = 0.0;
    failed = true;
    return 0.0;
}

double CMeasurementsData::MeasureValue(const CG2DDoc& document, std::string& text, int run, int row,
                                       bool& failed) const
{
    failed = false;
    if (document.waveforms.plots.empty())
        return 0.0;
    // The row counts shown measures only, so it is mapped to a record index first. The results are
    // indexed by record, and using the row directly would show another measure's value as soon as
    // one record is hidden.
    const int record = GetMeasureBlock(document, row);
    if (record < 0 || static_cast<size_t>(record) >= document.measureResults.size() || run < 0 ||
        static_cast<size_t>(run) >= document.measureResults[static_cast<size_t>(record)].values.size()) {
        text = "Must Re-run";
        failed = true;
        return 0.0;
    }
    const CMeasureResult& result = document.measureResults[static_cast<size_t>(record)];
    const auto at = static_cast<size_t>(run);
    // The error codes may be fewer than the values; a case without a code counts as successful.
    if (at < result.errorCodes.size() && result.errorCodes[at] != 0) {
        text = "Error";
        failed = true;
        return 0.0;
    }
    text = measurements_data::Formatted(format, result.values[at]);
    return result.values[at];
}

void CMeasurementsData::SetDimensions(int rows, int columns)
{
    // Negative sizes are held to 0. Cells in the part common to the old and new sizes keep text,
    // values and statuses, and added cells start empty. With 0 rows the column count is lost too,
    // as Columns reads it from the first row.
    cells.resize(static_cast<size_t>(std::max(rows, 0)));
    for (std::vector<CMeasurementCell>& row : cells)
        row.resize(static_cast<size_t>(std::max(columns, 0)));
}

void CMeasurementsData::SetCellText(int row, int column, const std::string& text)
{
    if (!HasCell(row, column))
        return;
    CMeasurementCell& cell = cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    cell.text = text;
    // The cached numbers stay in place but are no longer used, because the status decides whether
    // a value is read. A cell without arrays needs nothing here, since PerformanceValue adds its
    // cases as stale.
    std::fill(cell.statuses.begin(), cell.statuses.end(), kCellStale);
}

void CMeasurementsData::DeleteFunction(int row)
{
    if (row < 0 || row >= static_cast<int>(functions.size()))
        return;
    functions.erase(functions.begin() + row);
    // The matrix can have fewer rows than the list, so its row is erased only if it exists.
    if (row < Rows())
        cells.erase(cells.begin() + row);
}

bool CMeasurementsData::InsertWaveform(CG2DDoc& document, int position, int plot)
{
    const std::vector<CPlot>& plots = document.waveforms.plots;
    if (plot < 0 || static_cast<size_t>(plot) >= plots.size())
        return false;
    const std::string& text = plots[static_cast<size_t>(plot)].yExpression;
    // Columns are told apart by their expression, so a second plot with the same one is refused
    // before anything changes.
    for (const MeasurementWaveform& waveform : waveforms)
        if (waveform.text == text)
            return false;
    // A position outside the list goes to the nearest end: with three columns, 7 becomes 3 and -1
    // becomes 0.
    const int at = std::clamp(position, 0, static_cast<int>(waveforms.size()));
    waveforms.insert(waveforms.begin() + at, MeasurementWaveform{text, 100});
    // Rows beyond the function list (none once a set is read) get the cell too.
    for (size_t r = 0; r < cells.size(); ++r) {
        CMeasurementCell cell;
        if (r < functions.size())
            cell.text = DefaultPerformanceArguments(document, GetPerformanceFunctionKind(functions[r].c_str()), plot);
        // The insertion point is held to the row's own length, so a row shorter than the waveform
        // list gets its cell at the end instead of an iterator past it.
        cells[r].insert(cells[r].begin() + std::min(at, static_cast<int>(cells[r].size())), std::move(cell));
    }
    AllocMeasurementRuns(document, *this);
    return true;
}

int PlotOfWaveform(const CG2DDoc& document, const std::string& text)
{
    const std::vector<CPlot>& plots = document.waveforms.plots;
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i].yExpression == text)
            return static_cast<int>(i);
    return -1;
}

void ApplyMeasurementChoice(CG2DDoc& document, CMeasurementsData& set, const CMeasurementChoice& choice)
{
    // The old matrix is moved out before the new one is built, because rows and columns may change
    // places and writing in place would overwrite texts still to be copied.
    const std::vector<std::vector<CMeasurementCell>> before = std::move(set.cells);
    auto existed = [&before](int row, int column) {
        return row >= 0 && column >= 0 && static_cast<size_t>(row) < before.size() &&
               static_cast<size_t>(column) < before[static_cast<size_t>(row)].size();
    };
    set.waveforms = choice.waveforms;
    set.functions = choice.functions;
    set.cells.clear();
    set.SetDimensions(static_cast<int>(set.functions.size()), static_cast<int>(set.waveforms.size()));
    for (size_t r = 0; r < set.functions.size(); ++r)
        for (size_t c = 0; c < set.waveforms.size(); ++c) {
            // A map entry of -1, or a map shorter than its list, marks an addition. With a rowMap
            // of {2, -1}, new row 0 takes the texts of old row 2 and row 1 is new. Only the
            // arguments move across; the values are dropped and computed again.
            const int oldRow = r < choice.rowMap.size() ? choice.rowMap[r] : -1;
            const int oldColumn = c < choice.columnMap.size() ? choice.columnMap[c] : -1;
            std::string& text = set.cells[r][c].text;
            if (!choice.useDefaults && existed(oldRow, oldColumn)) {
                text = before[static_cast<size_t>(oldRow)][static_cast<size_t>(oldColumn)].text;
                continue;
            }
            // A cell of a waveform that no plot shows is left without arguments rather than given
            // those of whatever cell stood at its place before.
            const int plot = PlotOfWaveform(document, set.waveforms[c].text);
            if (plot >= 0)
                text = DefaultPerformanceArguments(document, GetPerformanceFunctionKind(set.functions[r].c_str()), plot);
        }
    AllocMeasurementRuns(document, set);
}

int MeasurementKindOf(const CG2DDoc& document)
{
    if (!document.circuitDocument)
        return -1;
    // The kind is found by identity: the circuit document is asked for its document of each kind
    // until this one comes back.
    for (int kind = 0; kind < kLimitKindCount; ++kind)
        if (document.circuitDocument->AnalysisDoc(kind) == &document)
            return kind;
    return -1;
}

CMeasurementsData& MeasurementsOf(CG2DDoc& document)
{
    if (document.measurements)
        return *document.measurements;
    document.measurements = std::make_shared<CMeasurementsData>();
    CMeasurementsData& set = *document.measurements;
    const int kind = MeasurementKindOf(document);
    if (kind >= 0)
        ReadMeasurementsSections(*document.circuitDocument, document.circuitDocument->circuitFile.keptSections, kind,
                                 set);
    // The lines are made from the set just read, not copied from the file, so differences in
    // spacing, order or letter case do not count as a change when StoreMeasurementsSections
    // compares them.
    set.linesAsRead = MeasurementsSectionLines(set, kind);
    return set;
}

void SetDefaultMeasurements(CG2DDoc& document, CMeasurementsData* set, std::vector<std::string>& functions,
                            std::vector<MeasurementWaveform>& waveforms)
{
    functions.clear();
    waveforms.clear();
    // The old matrix goes first, since SetDimensions keeps the cells that stay and their cached
    // values belong to the old lists.
    if (set)
        set->cells.clear();
    const int kind = document.analysisKind;
    if (kind == 5) {
        waveforms.push_back({"dB(LoopGain)", 100});
    } else {
        for (const CPlot& plot : document.waveforms.plots)
            if (!plot.yExpression.empty())
                waveforms.push_back({plot.yExpression, 100});
    }
    // The list for the kind is filtered once more by what the analysis allows, so a function can
    // be named there and still not appear.
    for (const int function : measurements_data::DefaultPerformanceItems(kind))
        if (IsPerformanceFunctionAllowed(function, kind))
            functions.push_back(PerformanceFunctionTable[function].name);
    if (!set)
        return;
    set->SetDimensions(static_cast<int>(functions.size()), static_cast<int>(waveforms.size()));
    for (size_t f = 0; f < functions.size(); ++f)
        for (size_t k = 0; k < waveforms.size(); ++k)
            set->cells[f][k].text = DefaultPerformanceArguments(
                document, GetPerformanceFunctionKind(functions[f].c_str()), static_cast<int>(k));
}

std::string DefaultPerformanceArguments(CG2DDoc& document, int function, int plot)
{
    if (function < 0 || function >= kPerfTableRows)
        return {};
    // A plot index outside the document leaves the extent at its initial state, and the arguments
    // are built from that instead of from a curve.
    CPerfDataExtent extent;
    if (plot >= 0 && static_cast<size_t>(plot) < document.waveforms.plots.size())
        extent = BranchCurveExtent(document, plot, 0);
    std::string condition;
    std::string arguments[3];
    BuildPerformanceFunctionText(document.analysisKind, extent, function, condition, arguments);
    std::string text = PerformanceFunctionHasBoolean(function) ? condition : std::string();
    for (int i = 0; i < PerformanceArgumentCount(function) && i < 3; ++i)
        text += "," + arguments[i];
    return text;
}

int CountMeasureBlocks(const CG2DDoc& document)
{
    if (!document.measureSet)
        return 0;
    int count = 0;
    const std::vector<CMeasureRecord>& records = document.measureSet->records;
    for (size_t r = 0; r < records.size(); ++r)
        count += ShownMeasure(records[r], static_cast<int>(r)) ? 1 : 0;
    return count;
}

int GetMeasureBlock(const CG2DDoc& document, int n)
{
    if (!document.measureSet || n < 0)
        return -1;
    const std::vector<CMeasureRecord>& records = document.measureSet->records;
    // n is lowered only at shown records, because && skips the decrement for the others. With
    // records 0, 2 and 3 shown, n = 1 passes record 0, ignores 1 and returns 2.
    for (size_t r = 0; r < records.size(); ++r)
        if (ShownMeasure(records[r], static_cast<int>(r)) && n-- == 0)
            return static_cast<int>(r);
    return -1;
}

std::string MeasureBlockText(const CG2DDoc& document, int n)
{
    const int record = GetMeasureBlock(document, n);
    return record < 0 ? std::string() : document.measureSet->records[static_cast<size_t>(record)].DisplayText();
}

void AllocMeasurementRuns(const CG2DDoc& document, CMeasurementsData& set)
{
    const auto runs = static_cast<size_t>(MeasurementRunCount(document));
    for (std::vector<CMeasurementCell>& row : set.cells)
        for (CMeasurementCell& cell : row) {
            // Here assign replaces the old contents, whereas resize would keep the earlier cases'
            // values and statuses.
            cell.values.assign(runs, 0.0);
            cell.statuses.assign(runs, kCellStale);
        }
}

void MarkMeasurementsStale(CMeasurementsData& set)
{
    for (std::vector<CMeasurementCell>& row : set.cells)
        for (CMeasurementCell& cell : row)
            std::fill(cell.statuses.begin(), cell.statuses.end(), kCellStale);
}

int MeasurementRunOf(const CG2DDoc& document)
{
    const int branch = document.cursorState.currentBranch;
    // The branch of the cursor can lie outside the present cases, for instance when none is set or
    // a run has fewer; the first case is used then.
    return branch >= 0 && branch < MeasurementRunCount(document) ? branch : 0;
}

int MeasurementRunCount(const CG2DDoc& document)
{
    // Once a stepped run has ended its case count is back to 1; its curves keep a branch per case.
    return std::max({document.GetCaseCount(), document.waveforms.branchCount, 1});
}
