/*
 * Carries out plot commands on the document's own data: it edits plots, their linked limit rows
 * and the option flags, then has the circuit document and the views told. Commands that alter a
 * plot first check its index, and HideWaveform and SetCurveColor return false without a change
 * when the check fails. Dependent state such as graph numbers, axis owners and axis mappings is
 * brought up to date before the notice goes out, because views may read it on repaint.
 * CursorValuesText is the exception: it builds text and sends no notice.
 */
#include "plots/plot_commands.h"

#include "circuit/circuit_doc.h"
#include "platform/draw_styles.h"
#include "plots/cursor_readouts.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_layout.h"
#include "plots/plot_values.h"
#include "plots/plot_view_scales.h"
#include "support/doc_change.h"
#include "support/text_copy.h"

#include <algorithm>
#include <set>

namespace plot_commands {

void WriteCells(std::string& text, const CReadoutCells& cells)
{
    // The tab stands before a cell, so a caller can write a label first and the cells line up
    // after it. A heading row written without a label starts with an empty column.
    for (const std::string& cell : cells) {
        text += '\t';
        text += cell;
    }
    text += "\r\n";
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
    // The loops below read compactGroup, so the graphs must be numbered first. Plots with a number
    // of 0 or less are left out.
    NumberPlotGroups(plots);
    std::string text;
    // At least one pass is made, so plots on page 0 are found even when the document lists no
    // pages.
    const int pages = std::max<int>(1, static_cast<int>(doc.plotPages.size()));
    for (int page = 0; page < pages; ++page) {
        // The set names each graph once and in ascending order, however its plots are spread over
        // the array.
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
                // The first plot met writes the heading rows. One is always met, since the group
                // number came from a visible plot of this page, and so first is a valid index
                // after the loop.
                if (first < 0) {
                    first = static_cast<int>(i);
                    for (const CReadoutCells& row : ReadoutHeadingRows(plots, first))
                        WriteCells(text, row);
                }
                text += plot.yTitle.empty() ? plot.yExpression : plot.yTitle;
                WriteCells(text, LabelReadoutCells(doc, static_cast<int>(i)));
            }
            const CPlot& firstPlot = plots[static_cast<size_t>(first)];
            if (!firstPlot.RoundChart()) {
                text += firstPlot.xTitle.empty() ? firstPlot.xExpression : firstPlot.xTitle;
                WriteCells(text, XReadoutCells(firstPlot));
            }
            text += "\r\n";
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
    // Must precede the FirstVisiblePlot call below, which could otherwise return this same plot as
    // the new home of the cursors.
    hidden.hidden = true;
    // The row keeps its values but shows no curve, also in the next runs and in the circuit file.
    if (static_cast<size_t>(plot) < doc.plotRowLinks.size()) {
        // plotRowLinks maps a plot index to its row. A negative or too large link means there is
        // no row to update.
        const int row = doc.plotRowLinks[static_cast<size_t>(plot)];
        if (row >= 0 && static_cast<size_t>(row) < doc.plotRows.size()) {
            CLimitRow& limits = doc.plotRows[static_cast<size_t>(row)];
            limits.hidden = 1;
            // Only a plotted row is demoted to save-only; a row in another state keeps that state.
            if (limits.rowState == kRowStatePlotted)
                limits.rowState = kRowStateSaveOnly;
        }
    }
    NumberPlotGroups(plots);
    doc.AssignAxisOwners();
    // The current plot and the cursors go to the first plot still shown on the page.
    CCursorState& state = doc.cursorState;
    // When the last visible plot of the page is hidden the result is -1, and the current plot and
    // the cursors stay where they are.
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
    // Each submenu covers 64 consecutive ids, 19800 to 19863 for lines and 19866 to 19929 for
    // texts. Command 19868 is thus a text colour, palette entry 19868 - 19866 = 2.
    const bool line = command >= kCmdCurveLineFirst && command < kCmdCurveLineFirst + kCurveColorCount;
    const bool label = command >= kCmdCurveTextFirst && command < kCmdCurveTextFirst + kCurveColorCount;
    if ((!line && !label) || !ValidPlot(doc.waveforms.plots, plot))
        return false;
    const auto color = static_cast<int32_t>(PaletteColor(command - (line ? kCmdCurveLineFirst : kCmdCurveTextFirst)));
    CPlot& target = doc.waveforms.plots[static_cast<size_t>(plot)];
    (line ? target.style.lineColor : target.style.textColor) = color;
    // The colour is written to the linked row as well as to the plot. A plot without a valid link
    // changes just itself, and the command still succeeds.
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
    // The source expression is normalised once, before the loop; each candidate is normalised the
    // same way for the comparison.
    const std::string x = SqueezedUpperCopy(source.xExpression);
    int changed = 0;
    for (size_t i = 0; i < plots.size(); ++i) {
        CPlot& other = plots[i];
        if (static_cast<int>(i) == plot || (other.page == source.page && other.plotGroup == source.plotGroup) ||
            SqueezedUpperCopy(other.xExpression) != x)
            continue;
        // Plots that already have exactly these limits are not counted, and their axis mappings
        // are not rebuilt.
        if (other.minimum[kPlotX] == source.minimum[kPlotX] && other.maximum[kPlotX] == source.maximum[kPlotX])
            continue;
        other.minimum[kPlotX] = source.minimum[kPlotX];
        other.maximum[kPlotX] = source.maximum[kPlotX];
        // The span is derived from the limits just copied, for example 10 - 2 = 8, so it has to
        // follow them. The mappings are rebuilt last, when limits, span and grid steps agree.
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
    // Turning the option off restores nothing: the plots keep the X limits they have at that
    // moment.
    if (doc.keepXScalesSame)
        KeepXScalesSame(doc, plot);
    TellCircuitAndRepaint(doc);
}

void ToggleHorizontalCursor(CANDoc& doc)
{
    doc.cursorState.horizontalCursor = !doc.cursorState.horizontalCursor;
    TellCircuitAndRepaint(doc);
}
