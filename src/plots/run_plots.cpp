// What a plot of a run takes from its plot row: its page, its plot group, its linear or logarithmic
// axes, its chart type and curve style, and the scales its range and grid texts give.
#include "plots/run_plots.h"

#include "plots/g2d_doc.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "plots/limits_eval.h"
#include "plots/curve_style.h"
#include "plots/plot_rows.h"
#include "plots/printed_rows.h"
#include "run/value_eval.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {



// "Auto" and "AutoAlways" in any case; a row that gives no range (a .PRINT of a SPICE text, "NA"
// or "N/A" of a circuit file) is scaled from the data as well.
bool IsAutomaticRange(const std::string& text)
{
    for (const char* word : {"Auto", "AutoAlways", "NA", "N/A"})
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return text.empty();
}

// The text with the run section's .DEFINE and .PARAM symbols substituted (the text itself when the
// substitution fails or there is no run).
std::string Substituted(CThread* run, const std::string& text)
{
    if (!run || text.empty())
        return text;
    std::string out;
    if (run->SubstituteDefines(text.c_str(), 0, out) != kStatusOk)
        return text;
    return out;
}

} // namespace

CRowRange ReadRowRange(CThread* run, const std::string& text, bool linear, double* low, double* high)
{
    const std::string range = TrimmedCopy(Substituted(run, text));
    if (IsAutomaticRange(range))
        return CRowRange::kAutomatic;
    double first = 0.0;
    double second = 0.0;
    int count = 0;
    if (!run || EvalRangeText(*run, range.c_str(), &first, &second, nullptr, &count, nullptr) != 0 || count < 1)
        return CRowRange::kIllegal;
    if (count < 2) {
        // One number fixes no low end for a logarithmic axis: the axis follows the data.
        if (!linear)
            return CRowRange::kAutomatic;
        second = 0.0;
    }
    if (first == second || (!linear && !(first > 0.0 && second > 0.0)))
        return CRowRange::kIllegal;
    if (low)
        *low = second;
    if (high)
        *high = first;
    return CRowRange::kFixed;
}

void CPlot::ResetAxisToAuto(int axis, int divisions)
{
    scaleMode[axis] = kScaleAuto;
    maximum[axis] = 10.0;
    if (Linear(axis)) {
        minimum[axis] = -10.0;
        maximum[axis] = 10.0;
        span[axis] = 20.0;
        if (divisions != 0)
            majorStep[axis] = 20.0 / divisions;
    } else {
        minimum[axis] = 1.0;
        span[axis] = 9.0;
        majorStep[axis] = 0.0;
    }
}

void CPlot::EvalSmithScale(CThread* run)
{
    char* message = nullptr;
    const double value = EvalValueErr(Substituted(run, smithScaleText).c_str(), &message, run, false);
    const bool failed = message != nullptr;
    free(message);
    if (failed || !(value > 0.0) || !std::isfinite(value)) {
        smithScaleText = "1";
        smithScale = 1.0;
        return;
    }
    smithScale = value;
}

int FindPlotPage(const CG2DDoc& doc, const std::string& name)
{
    if (name.empty())
        return -1;
    for (size_t i = 0; i < doc.plotPages.size(); ++i)
        if (strcasecmp(doc.plotPages[i].name.c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

int FindOrAddPlotPage(CG2DDoc& doc, const std::string& name)
{
    const std::string page = TrimmedCopy(name).empty() ? "Main" : TrimmedCopy(name);
    if (const int found = FindPlotPage(doc, page); found >= 0)
        return found;
    doc.plotPages.push_back(CPlotPage{page});
    return static_cast<int>(doc.plotPages.size()) - 1;
}

int AddRunPlot(CG2DDoc& doc, CThread& run, const CPlot& plot, int row, int* index)
{
    *index = static_cast<int>(doc.waveforms.plots.size());
    doc.waveforms.plots.push_back(plot);
    doc.plotRowLinks.resize(doc.waveforms.plots.size(), -1);
    doc.plotRowLinks.back() = row;
    // Ignoring expression errors, a bad text only marks its cell: the plot keeps its scales.
    if (!doc.ignoreExpressionErrors)
        return SetPlotFromRow(doc, &run, *index, false, 0, nullptr);
    int column = -1;
    if (SetPlotFromRow(doc, &run, *index, false, kPlotRowReturnsColumn, &column) == kStatusFailedUnreported &&
        column >= 0)
        doc.plotRows[static_cast<size_t>(row)].errorMarks[static_cast<size_t>(column)] = 1;
    return kStatusOk;
}

int SetPlotFromRow(CG2DDoc& doc, CThread* run, int plot, bool skipRanges, int options, int* errorColumn)
{
    if (plot < 0 || static_cast<size_t>(plot) >= doc.waveforms.plots.size() ||
        static_cast<size_t>(plot) >= doc.plotRowLinks.size())
        return kStatusOk;
    const int rowIndex = doc.plotRowLinks[static_cast<size_t>(plot)];
    if (rowIndex < 0 || static_cast<size_t>(rowIndex) >= doc.plotRows.size())
        return kStatusOk;
    CLimitRow& row = doc.plotRows[static_cast<size_t>(rowIndex)];
    CPlot& target = doc.waveforms.plots[static_cast<size_t>(plot)];

    target.page = FindOrAddPlotPage(doc, row.page);
    if (row.HasPlotGroup())
        target.plotGroup = row.PlotGroup();
    target.linearX = (row.flags & kRowDisplayA) != 0;
    target.linearY = (row.flags & kRowDisplayB) != 0;
    // A row of a node's state, D(node), is a logic curve in the lanes of its graph.
    if (IsDigitalStateText(TrimmedCopy(row.yExpression)))
        target.digital = true;
    if (target.digital && !target.linearY) {
        target.linearY = true;
        row.flags |= kRowDisplayB;
    }
    target.chartType = row.chartType;
    target.smithScaleText = row.smithScaleFactor;
    target.EvalSmithScale(run);
    // A row marked "Hide" keeps its values without showing its curve.
    target.hidden = row.hidden != 0 || row.rowState == kRowStateSaveOnly;
    // The row's number formats of both axes (scale numbers, cursor values, numeric output); an
    // empty one takes the plot defaults'.
    const CAxisFormats& defaults = PlotDefaults().numberFormats;
    for (size_t axis = 0; axis < 2; ++axis) {
        const auto text = [&](size_t kind) {
            const std::string& own = row.axisFormats.texts[axis][kind];
            return own.empty() ? defaults.texts[axis][kind].c_str() : own.c_str();
        };
        target.axisFormats.scale[axis].Set(text(0));
        target.axisFormats.value[axis].Set(text(1));
        target.axisFormats.numOut[axis].Set(text(2));
    }
    target.style = row.style;
    if (target.style.curveStyle == -1)
        target.style.curveStyle = 0;
    if (skipRanges)
        return kStatusOk;
    return SetAxisRanges(doc, run, plot, rowIndex, options, errorColumn);
}

int SetAxisRanges(CG2DDoc& doc, CThread* run, int plot, int rowIndex, int options, int* errorColumn)
{
    CPlot& target = doc.waveforms.plots[static_cast<size_t>(plot)];
    CLimitRow& row = doc.plotRows[static_cast<size_t>(rowIndex)];
    // Only a plotted row's texts are reported; the others keep what they had.
    const bool reporting = row.HasPlotGroup();
    int status = kStatusOk;
    // A failure of the axis's column: returned with the column, or reported at the row (the
    // message of the id, else the evaluator's message).
    const auto fail = [&](int column, const std::string& text, int messageId, const std::string& message) {
        if (!reporting || status != kStatusOk)
            return;
        if (options & kPlotRowReturnsColumn) {
            if (errorColumn)
                *errorColumn = column;
            status = kStatusFailedUnreported;
            return;
        }
        row.errorMarks[static_cast<size_t>(column)] = 1;
        if (run && messageId)
            run->ReportRunMessageId(0, column, rowIndex, text.c_str(), messageId);
        else if (run)
            run->ReportRunMessageFmt(0, column, rowIndex, text.c_str(), message.c_str());
        status = kStatusAlreadyReported;
    };

    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        const int column = kRowColumnXRange + axis;
        if (axis == kPlotY && target.digital)
            continue;
        const int divisions = axis == kPlotX ? doc.grid.xDivisions : doc.grid.yDivisions;
        // The axis follows the data (the analysis's own range where it has one).
        const auto automatic = [&] {
            target.ResetAxisToAuto(axis, divisions);
            doc.ApplyAnalysisRange(target, axis);
        };
        // The grid spacings of the axis.
        const std::string* gridTexts[2] = {axis == kPlotX ? &row.xGrid : &row.yGrid,
                                           axis == kPlotX ? &row.xBoldGrid : &row.yBoldGrid};
        double* steps[2] = {&target.majorStep[axis], &target.minorStep[axis]};
        for (int g = 0; g < 2; ++g) {
            const std::string text = TrimmedCopy(Substituted(run, *gridTexts[g]));
            *steps[g] = 0.0;
            if (text.empty())
                continue;
            double value = 0.0;
            int count = 0;
            std::string message;
            if (!run || EvalRangeText(*run, text.c_str(), &value, nullptr, nullptr, &count, &message) != 0 ||
                count < 1) {
                fail(column, text, message.empty() ? kMessageIllegalRange : 0, message);
                continue;
            }
            *steps[g] = std::fabs(value);
        }

        const std::string& range = axis == kPlotX ? row.xRange : row.yRange;
        double high = 0.0;
        double low = 0.0;
        CRowRange read = CRowRange::kFixed;
        if (target.chartType == kChartSmith || (target.chartType == kChartPolar && axis == kPlotX)) {
            if (IsAutomaticRange(TrimmedCopy(Substituted(run, range))))
                read = CRowRange::kAutomatic;
            low = 1.0;
            high = 2.0;
        } else {
            read = ReadRowRange(run, range, target.Linear(axis), &low, &high);
        }
        if (read == CRowRange::kAutomatic) {
            automatic();
            continue;
        }
        if (doc.autoScaleRanges)
            target.scaleMode[axis] = kScaleAuto;
        if (read == CRowRange::kIllegal) {
            if (doc.autoScaleRanges || doc.optimizerRun)
                automatic();
            else
                fail(column, range, kMessageIllegalRange, "");
            continue;
        }
        const double span = std::fabs(high - low);
        // A grid finer than a hundredth of the range becomes the range over the grid count.
        if (target.majorStep[axis] != 0.0 && target.majorStep[axis] < 0.01 * span && divisions != 0)
            target.majorStep[axis] = span / divisions;
        if (target.chartType == kChartPolar && axis == kPlotY && high <= 0.0) {
            high = 1.0;
            low = 0.0001;
        }
        target.minimum[axis] = low;
        target.maximum[axis] = high;
        target.span[axis] = high - low;
        if (!doc.autoScaleRanges)
            target.scaleMode[axis] = kScaleFixed;
    }
    return reporting ? status : kStatusOk;
}
