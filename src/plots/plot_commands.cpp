#include "plots/plot_commands.h"

#include "circuit/circuit_doc.h"
#include "platform/draw_styles.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_layout.h"
#include "plots/plot_values.h"
#include "plots/plot_view_scales.h"
#include "support/doc_change.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace plot_commands {

constexpr size_t kValueTextSize = 351;   // read-outs are at most 350 characters

// The read-out headings of a rectangular graph and of a polar or Smith chart's two rows.
constexpr const char* kHeadingLeft = "Left";
constexpr const char* kHeadingRight = "Right";
constexpr const char* kHeadingDelta = "Delta";
constexpr const char* kHeadingSlope = "Slope";
constexpr const char* kHeadingLeftCursor = "Left Cursor";
constexpr const char* kHeadingRightCursor = "Right Cursor";
constexpr const char* kHeadingFrequency = "F";
constexpr const char* kHeadingReflection = "G";
constexpr const char* kHeadingImpedance = "Z";
constexpr const char* kHeadingComplex = "Complex";
constexpr const char* kHeadingMagnitudeAngle = "Mag Ang";


void Cell(std::string& text, const std::string& value)
{
    text += '\t';
    text += value;
}

void EndLine(std::string& text)
{
    text += "\r\n";
}

std::string AxisValue(const CPlot& plot, int axis, double value)
{
    char out[kValueTextSize] = {};
    plot.FormatAxisValue(out, sizeof out, kFormatCursorValues, axis, value, kAxisValueWithSuffix);
    return out;
}

// A complex value of a chart in the cursor format: first form "re+imi"; the second form of a polar
// chart magnitude and angle, of a Smith chart the impedance the reflection coefficient stands for
// (times the chart's scale factor), written in the first form.
std::string ChartValue(const CPlot& plot, CComplex value, bool secondForm)
{
    char out[kValueTextSize] = {};
    const bool polar = secondForm && plot.chartType == kChartPolar;
    if (secondForm && plot.chartType == kChartSmith) {
        const double magnitude2 = value.re * value.re + value.im * value.im;
        double divisor = (1.0 - value.re) * (1.0 - value.re) + value.im * value.im;
        if (divisor == 0.0)
            divisor = 1e-20;
        value = CComplex{(1.0 - magnitude2) / divisor * plot.smithScale, 2.0 * value.im / divisor * plot.smithScale};
    }
    FormatComplexValue(out, sizeof out, kFormatCursorValues, plot, value, polar, kAxisValueWithSuffix);
    return out;
}

// The value of a chart at a cursor: the plot's Y as the real part, the Y of the plot that holds its
// imaginary part (AC rows) as the imaginary part.
CComplex ChartValueAt(const std::vector<CPlot>& plots, const CPlot& plot, int cursor)
{
    CComplex value{plot.cursors.Y(cursor), 0.0};
    if (plot.imagPlot >= 0 && static_cast<size_t>(plot.imagPlot) < plots.size())
        value.im = plots[static_cast<size_t>(plot.imagPlot)].cursors.Y(cursor);
    return value;
}

// An expression's text without blanks, in capitals: two texts that differ only in case and blanks
// name the same expression.
std::string SqueezedUpper(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void WriteHeading(std::string& text, const CPlot& first)
{
    if (!first.RoundChart()) {
        for (const char* entry : {kHeadingLeft, kHeadingRight, kHeadingDelta, kHeadingSlope})
            Cell(text, entry);
        EndLine(text);
        return;
    }
    for (const char* entry : {kHeadingLeftCursor, kHeadingRightCursor}) {
        Cell(text, entry);
        text += "\t\t";
    }
    EndLine(text);
    const bool smith = first.chartType == kChartSmith;
    for (int cursor = 0; cursor < 2; ++cursor) {
        Cell(text, kHeadingFrequency);
        Cell(text, smith ? kHeadingReflection : kHeadingComplex);
        Cell(text, smith ? kHeadingImpedance : kHeadingMagnitudeAngle);
    }
    EndLine(text);
}

void WriteLabelLine(std::string& text, CG2DDoc& doc, int index)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    const CPlot& plot = plots[static_cast<size_t>(index)];
    const CPlotCursors& cursors = plot.cursors;
    text += plot.yTitle.empty() ? plot.yExpression : plot.yTitle;
    if (plot.RoundChart()) {
        for (int cursor = 0; cursor < 2; ++cursor) {
            Cell(text, AxisValue(plot, kPlotX, cursors.requestedX[cursor]));
            const CComplex value = ChartValueAt(plots, plot, cursor);
            Cell(text, ChartValue(plot, value, false));
            Cell(text, ChartValue(plot, value, true));
        }
    } else {
        Cell(text, AxisValue(plot, kPlotY, cursors.leftY));
        Cell(text, AxisValue(plot, kPlotY, cursors.rightY));
        if (!plot.digital) {
            Cell(text, AxisValue(plot, kPlotY, cursors.rightY - cursors.leftY));
            // Per octave or per decade only for a curve in decibels over frequency.
            const int slope = SqueezedUpper(plot.xExpression) == "F" && PlotComputesDecibels(doc, index) ? plot.slopeKind : kSlopePlain;
            Cell(text, FormatCursorDelta(plot, cursors, kPlotX, kPlotY, slope));
        }
    }
    EndLine(text);
}

void WriteXLine(std::string& text, const CPlot& plot)
{
    const CPlotCursors& cursors = plot.cursors;
    text += plot.xTitle.empty() ? plot.xExpression : plot.xTitle;
    Cell(text, AxisValue(plot, kPlotX, cursors.leftX));
    Cell(text, AxisValue(plot, kPlotX, cursors.rightX));
    Cell(text, AxisValue(plot, kPlotX, cursors.rightX - cursors.leftX));
    Cell(text, FormatCursorDelta(plot, cursors, kPlotX, kPlotX, kSlopePlain));
    EndLine(text);
}

bool ValidPlot(const std::vector<CPlot>& plots, int plot)
{
    return plot >= 0 && static_cast<size_t>(plot) < plots.size();
}

// The first visible plot of the page, -1 none.
int FirstVisiblePlot(const std::vector<CPlot>& plots, int page)
{
    for (size_t i = 0; i < plots.size(); ++i)
        if (!plots[i].hidden && plots[i].page == page)
            return static_cast<int>(i);
    return -1;
}

// The views paint anew with the changed settings.
void Repaint(CANDoc& doc)
{
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
}

// The circuit document keeps the choice (it is saved with it): it hears of the change, and the
// views paint anew.
void TellCircuitAndRepaint(CANDoc& doc)
{
    if (doc.circuitDocument)
        doc.circuitDocument->NotifyChanged();
    Repaint(doc);
}

} // namespace plot_commands

using namespace plot_commands;

std::string CursorValuesText(CG2DDoc& doc)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    NumberPlotGroups(plots);
    std::string text;
    const int pages = std::max<int>(1, static_cast<int>(doc.plotPages.size()));
    for (int page = 0; page < pages; ++page) {
        std::set<int> groups;
        for (const CPlot& plot : plots)
            if (!plot.hidden && plot.page == page && plot.compactGroup > 0)
                groups.insert(plot.compactGroup);
        for (const int group : groups) {
            int first = -1;
            for (size_t i = 0; i < plots.size(); ++i) {
                const CPlot& plot = plots[i];
                if (plot.hidden || plot.page != page || plot.compactGroup != group)
                    continue;
                if (first < 0) {
                    first = static_cast<int>(i);
                    WriteHeading(text, plot);
                }
                WriteLabelLine(text, doc, static_cast<int>(i));
            }
            if (!plots[static_cast<size_t>(first)].RoundChart())
                WriteXLine(text, plots[static_cast<size_t>(first)]);
            EndLine(text);
        }
    }
    return text;
}

bool HideWaveform(CG2DDoc& doc, int plot)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    if (!ValidPlot(plots, plot) || plots[static_cast<size_t>(plot)].hidden)
        return false;
    CPlot& hidden = plots[static_cast<size_t>(plot)];
    hidden.hidden = true;
    // The row keeps its values but shows no curve, also in the next runs and in the circuit file.
    if (static_cast<size_t>(plot) < doc.plotRowLinks.size()) {
        const int row = doc.plotRowLinks[static_cast<size_t>(plot)];
        if (row >= 0 && static_cast<size_t>(row) < doc.plotRows.size()) {
            CLimitRow& limits = doc.plotRows[static_cast<size_t>(row)];
            limits.hidden = 1;
            if (limits.rowState == kRowStatePlotted)
                limits.rowState = kRowStateSaveOnly;
        }
    }
    NumberPlotGroups(plots);
    doc.AssignAxisOwners();
    // The current plot and the cursors go to the first plot still shown on the page.
    CCursorState& state = doc.cursorState;
    const int shown = FirstVisiblePlot(plots, hidden.page);
    if (state.currentPlot == plot && shown >= 0)
        state.currentPlot = shown;
    for (int& followed : state.cursorPlot)
        if (followed == plot && shown >= 0)
            followed = shown;
    TellCircuitAndRepaint(doc);
    return true;
}

bool SetCurveColor(CG2DDoc& doc, int plot, int command)
{
    const bool line = command >= kCmdCurveLineFirst && command < kCmdCurveLineFirst + kCurveColorCount;
    const bool label = command >= kCmdCurveTextFirst && command < kCmdCurveTextFirst + kCurveColorCount;
    if ((!line && !label) || !ValidPlot(doc.waveforms.plots, plot))
        return false;
    const auto color = static_cast<int32_t>(PaletteColor(command - (line ? kCmdCurveLineFirst : kCmdCurveTextFirst)));
    CPlot& target = doc.waveforms.plots[static_cast<size_t>(plot)];
    (line ? target.style.lineColor : target.style.textColor) = color;
    if (static_cast<size_t>(plot) < doc.plotRowLinks.size()) {
        const int row = doc.plotRowLinks[static_cast<size_t>(plot)];
        if (row >= 0 && static_cast<size_t>(row) < doc.plotRows.size()) {
            CCurveStyle& style = doc.plotRows[static_cast<size_t>(row)].style;
            (line ? style.lineColor : style.textColor) = color;
        }
    }
    TellCircuitAndRepaint(doc);
    return true;
}

void ToggleSameYScales(CANDoc& doc)
{
    doc.sameYScales = doc.sameYScales ? 0 : 1;
    // Which plot of a graph draws its Y axis depends on the option.
    doc.AssignAxisOwners();
    TellCircuitAndRepaint(doc);
}

int KeepXScalesSame(CANDoc& doc, int plot)
{
    if (!doc.PlotArray() || !ValidPlot(*doc.PlotArray(), plot))
        return 0;
    std::vector<CPlot>& plots = *doc.PlotArray();
    const CPlot& source = plots[static_cast<size_t>(plot)];
    const std::string x = SqueezedUpper(source.xExpression);
    int changed = 0;
    for (size_t i = 0; i < plots.size(); ++i) {
        CPlot& other = plots[i];
        if (static_cast<int>(i) == plot || (other.page == source.page && other.plotGroup == source.plotGroup) ||
            SqueezedUpper(other.xExpression) != x)
            continue;
        if (other.minimum[kPlotX] == source.minimum[kPlotX] && other.maximum[kPlotX] == source.maximum[kPlotX])
            continue;
        other.minimum[kPlotX] = source.minimum[kPlotX];
        other.maximum[kPlotX] = source.maximum[kPlotX];
        other.span[kPlotX] = other.maximum[kPlotX] - other.minimum[kPlotX];
        other.majorStep[kPlotX] = source.majorStep[kPlotX];
        other.minorStep[kPlotX] = source.minorStep[kPlotX];
        doc.RebuildAxisMappings(static_cast<int>(i));
        ++changed;
    }
    return changed;
}

void ToggleKeepXScalesSame(CANDoc& doc, int plot)
{
    doc.keepXScalesSame = doc.keepXScalesSame ? 0 : 1;
    if (doc.keepXScalesSame)
        KeepXScalesSame(doc, plot);
    TellCircuitAndRepaint(doc);
}

void ToggleHorizontalCursor(CANDoc& doc)
{
    doc.cursorState.horizontalCursor = !doc.cursorState.horizontalCursor;
    TellCircuitAndRepaint(doc);
}
