/*
 * Builds the text lines of a run's statistics. Each Add function reads its figures from the run or
 * the analysis and appends through AddStatLine, with counts first passed through GroupedCount, so
 * the order of the calls is the order of the lines.
 */
#include "app/run_statistics.h"

#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/small_conversions.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

void AddStatLine(std::vector<std::string>& lines, const char* format, ...)
{
    // A formatted line holds at most 511 characters; vsnprintf cuts a longer one and still ends it
    // with a null.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lines.emplace_back(line);
}

std::string GroupedCount(long long value)
{
    char text[40];
    if (value < 0)
        IntToStrGrouped(text, sizeof text, static_cast<int>(value));
    else
        UInt64ToStrGrouped(text, sizeof text, static_cast<uint64_t>(value));
    return text;
}

void AddTimeStatistics(std::vector<std::string>& lines, const CG2DDoc& document)
{
    // The factor turns milliseconds into seconds, and %g drops trailing zeros: 2500 shows as 2.5.
    AddStatLine(lines, "Run Time = %g Seconds", static_cast<uint32_t>(document.lastRunMilliseconds) * 0.001);
}

void AddNodeStatistics(std::vector<std::string>& lines, const CThread* run, const CG2DDoc& document)
{
    if (run)
        AddStatLine(lines, "Analog Nodes = %s", GroupedCount(run->AnalogNodeCount()).c_str());
    const CG2DDoc::CCaseTotals& totals = document.transientTotals;
    AddStatLine(lines, "Total Iterations = %s", GroupedCount(totals.iterations).c_str());
    AddStatLine(lines, "Rejected Solutions = %s", GroupedCount(totals.rejected).c_str());
    AddStatLine(lines, "Total Solutions = %s", GroupedCount(totals.accepted).c_str());
}

void AddWaveformStatistics(std::vector<std::string>& lines, const CG2DDoc& document)
{
    const std::vector<CPlot>& plots = document.waveforms.plots;
    for (const CPlot& plot : plots) {
        if (plot.digital)
            continue;
        // Without branch lists the plot is one branch from point 0 to lastPoint. With branches
        // 0..100 and 101..201 the last one gives 201 - 101 + 1 = 101 points.
        const int32_t first = plot.branchFirst.empty() ? 0 : plot.branchFirst.back();
        const int32_t last = plot.branchLast.empty() ? plot.lastPoint : plot.branchLast.back();
        AddStatLine(lines, "Analog Data Points Per Waveform = %s", GroupedCount(last - first + 1).c_str());
        break;
    }
    long long total = 0;
    for (const CPlot& plot : plots) {
        // lastPoint is an index, so the count is one more, and -1 counts as 0 points. Widening
        // comes before the addition to keep it from overflowing an int. Digital plots and all
        // branches are included here, unlike in the line above.
        const long long points = static_cast<long long>(plot.lastPoint) + 1;
        AddStatLine(lines, "%s = %s Data Pts", plot.yExpression.c_str(), GroupedCount(points).c_str());
        total += points;
    }
    AddStatLine(lines, "Total Data Points = %s", GroupedCount(total).c_str());
}
