/*
 * Turns the X list of a plot's limits row into marked points on that plot. ComputePlotLabels finds
 * the row, splits its list, evaluates each item in the circuit's run and looks up the plotted Y in
 * each branch. The results stay in the plot as labelTexts[item] and labelPoints[branch][item],
 * both in list order. ShowsDataPointLabels only reads them, so the labels must be computed again
 * once the waveforms change.
 */
#include "plots/data_point_labels.h"

#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace data_point_labels {

std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// The items of a list: the texts between its commas, white space round them taken off, empty ones
// left out.
std::vector<std::string> ListItems(std::string list)
{
    for (char& c : list)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = ' ';
    std::vector<std::string> items;
    size_t start = 0;
    // With <= a trailing comma is handled as one more, empty item: "1u,,2u," gives "1u" and "2u".
    // After the last item start is size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        std::string item = Trimmed(list.substr(start, comma - start));
        if (!item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

// The plotted Y of a branch at x.
double YOfBranchAt(CG2DDoc& doc, const CPlot& plot, int branch, double x, CThread* run)
{
    CYAtXQuery query;
    query.x = x;
    query.xColumn = plot.column[kPlotX];
    query.yColumn = plot.column[kPlotY];
    // A plot without branch tables is searched as one stretch, from 0 to lastPoint, and the lookup
    // is told branch -1; the branch number 0 that ComputePlotLabels passes is then not used as an
    // index.
    const bool branched = !plot.branchFirst.empty();
    query.startIndex = branched ? plot.branchFirst[static_cast<size_t>(branch)] : 0;
    query.lastIndex = branched ? plot.branchLast[static_cast<size_t>(branch)] : plot.lastPoint;
    query.flags = GetInterpolationFlags(plot, false);
    SetLookupOrder(query, run);
    // Stays 0 when the lookup stores no value.
    double y = 0.0;
    GetYAtXInBranch(doc.waveforms, plot, branched ? branch : -1, query, y, nullptr);
    return y;
}

} // namespace data_point_labels

const CLimitRow* RowOfPlot(const CG2DDoc& doc, int plot)
{
    if (plot < 0 || static_cast<size_t>(plot) >= doc.plotRowLinks.size())
        return nullptr;
    int link = doc.plotRowLinks[static_cast<size_t>(plot)];
    // Climbs from a derived row to its parent until a row has none. The limit of four steps ends
    // the climb even if parent links form a circle.
    for (int guard = 0; guard < 4 && link >= 0 && static_cast<size_t>(link) < doc.plotRows.size() &&
                        doc.plotRows[static_cast<size_t>(link)].parentRow >= 0;
         ++guard)
        link = doc.plotRows[static_cast<size_t>(link)].parentRow;
    if (link < 0 || static_cast<size_t>(link) >= doc.plotRows.size())
        return nullptr;
    return &doc.plotRows[static_cast<size_t>(link)];
}

CLimitRow* RowOfPlot(CG2DDoc& doc, int plot)
{
    return const_cast<CLimitRow*>(RowOfPlot(static_cast<const CG2DDoc&>(doc), plot));
}

int ComputePlotLabels(CG2DDoc& doc, int plotIndex)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    const CLimitRow* row = RowOfPlot(doc, plotIndex);
    // The row test comes before the size test: RowOfPlot gives null for a negative index, so the
    // cast to size_t sees only values from 0 up. Leaving here keeps the labels computed earlier.
    if (doc.probeMode != 0 || doc.dynamicMode != 0 || !row || !row->showDataPoints ||
        static_cast<size_t>(plotIndex) >= plots.size())
        return 0;
    CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    plot.labelTexts.clear();
    plot.labelPoints.clear();
    if (plot.lastPoint < 0)
        return 0;
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    const int branches = plot.branchFirst.empty() ? 1 : static_cast<int>(plot.branchFirst.size());
    try {
        const std::vector<std::string> items = data_point_labels::ListItems(row->dataPoints);
        // Every branch gets its own list, even when there are no items, so the loop below can
        // index by branch.
        plot.labelPoints.assign(static_cast<size_t>(branches), {});
        for (const std::string& item : items) {
            char* message = nullptr;
            const double x = EvalValueErr(item.c_str(), &message, run, false);
            if (message) {
                MessagePrintf(run, 0, "%s", message);
                std::free(message);
            }
            plot.labelTexts.push_back(item);
            for (int b = 0; b < branches; ++b)
                plot.labelPoints[static_cast<size_t>(b)].push_back(
                    CPlot::CLabelPoint{x, data_point_labels::YOfBranchAt(doc, plot, b, x, run)});
        }
    } catch (const std::bad_alloc&) {
        // Both lists are emptied together, since a failure halfway could leave a text without its
        // points in some branches.
        plot.labelTexts.clear();
        plot.labelPoints.clear();
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    return 0;
}

int ComputeAllPlotLabels(CG2DDoc& doc)
{
    for (int plot = 0; plot < static_cast<int>(doc.waveforms.plots.size()); ++plot)
        if (const int status = ComputePlotLabels(doc, plot); status != 0)
            return status;
    return 0;
}

bool ShowsDataPointLabels(const CG2DDoc& doc, int plot)
{
    const CLimitRow* row = RowOfPlot(doc, plot);
    return row && row->showDataPoints && static_cast<size_t>(plot) < doc.waveforms.plots.size() &&
           !doc.waveforms.plots[static_cast<size_t>(plot)].labelTexts.empty();
}
