/*
 * Builds the text cells of the cursor read-outs from the cursor positions stored in a plot.
 * Headings and label cells both split by round chart, rectangular curve and logic lane, so their
 * columns line up: six cells, four cells and two cells. A change to the cells of one kind
 * therefore needs the same change in its heading row.
 */
#include "plots/cursor_readouts.h"

#include "plots/g2d_doc.h"
#include "plots/plot_values.h"
#include "plots/plot_view_scales.h"
#include "plots/round_charts.h"
#include "support/text_copy.h"

namespace cursor_readouts {

constexpr size_t kValueTextSize = 351;   // read-outs are at most 350 characters

std::string AxisValue(const CPlot& plot, int axis, double value)
{
    char out[kValueTextSize] = {};
    plot.FormatAxisValue(out, sizeof out, kFormatCursorValues, axis, value, kAxisValueWithSuffix);
    return out;
}

} // namespace cursor_readouts

using namespace cursor_readouts;

int GroupDigitalState(const std::vector<CPlot>& plots, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return 0;
    const CPlot& plot = plots[static_cast<size_t>(index)];
    int members = 0;
    int digital = 0;
    for (const CPlot& other : plots) {
        // The plot at index is counted by this loop too, unless it is hidden.
        if (other.hidden || other.page != plot.page || other.plotGroup != plot.plotGroup)
            continue;
        ++members;
        digital += other.digital ? 1 : 0;
    }
    // Zero is tested first: a group with no visible plot has digital and members both 0 and must
    // give 0, not 1. With three visible plots, three digital ones give 1 and two give 2.
    return digital == 0 ? 0 : digital == members ? 1 : 2;
}

std::vector<CReadoutCells> ReadoutHeadingRows(const std::vector<CPlot>& plots, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return {};
    const CPlot& first = plots[static_cast<size_t>(index)];
    if (!first.RoundChart()) {
        // Logic lanes show their two states beside each lane: a row of their own over those cells.
        if (GroupDigitalState(plots, index) == 1)
            return {{"Left", "Right", "Delta", "Slope"}, {"Left", "Right"}};
        return {{"Left", "Right", "Delta", "Slope"}};
    }
    const CRoundReadoutHeader header = RoundReadoutHeader(first);
    std::vector<CReadoutCells> rows(2);
    // Three cells per cursor make both rows six long; the two blanks put the right cursor's
    // heading over the fourth cell, where its X stands.
    for (int cursor = 0; cursor < 2; ++cursor) {
        rows[0].insert(rows[0].end(), {header.row1[cursor], "", ""});
        rows[1].insert(rows[1].end(), {header.row2[0], header.row2[1], header.row2[2]});
    }
    return rows;
}

CReadoutCells LabelReadoutCells(CG2DDoc& doc, int index)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return {};
    const CPlot& plot = plots[static_cast<size_t>(index)];
    const CPlotCursors& cursors = plot.cursors;
    CReadoutCells cells;
    if (plot.RoundChart()) {
        for (int cursor = 0; cursor < 2; ++cursor) {
            const CRoundReadout readout = RoundCursorReadout(plot, cursor);
            cells.insert(cells.end(), {readout.x, readout.first, readout.second});
        }
        return cells;
    }
    cells.push_back(AxisValue(plot, kPlotY, cursors.leftY));
    cells.push_back(AxisValue(plot, kPlotY, cursors.rightY));
    if (!plot.digital) {
        // Right minus left, so the sign tells the direction: 5 at the left cursor and 2 at the
        // right give -3.
        cells.push_back(AxisValue(plot, kPlotY, cursors.rightY - cursors.leftY));
        // Per octave or per decade only for a curve in decibels over frequency.
        const int slope =
            SqueezedUpperCopy(plot.xExpression) == "F" && PlotComputesDecibels(doc, index) ? plot.slopeKind : kSlopePlain;
        cells.push_back(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, slope));
    }
    return cells;
}

CReadoutCells XReadoutCells(const CPlot& plot)
{
    const CPlotCursors& cursors = plot.cursors;
    return {AxisValue(plot, kPlotX, cursors.leftX), AxisValue(plot, kPlotX, cursors.rightX),
            AxisValue(plot, kPlotX, cursors.rightX - cursors.leftX),
            FormatCursorDelta(plot, cursors, kPlotX, kPlotX, kSlopePlain)};
}
