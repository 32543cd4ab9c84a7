/*
 * Arranges a document's plots on their pages: it gathers plots into graphs and graphs into rows,
 * then works out plot rectangles, label and title positions and the value-to-pixel transforms.
 * NumberPlotGroups has to run first, because the layout picks its plots by compactGroup.
 * LayoutPlots writes geometry into the plots and row percents into the CPlotPage, and runs itself
 * again when the new widths change the title's line count or the font must shrink.
 * CGroupBorderDrag reads those stored percents and row starts and writes requested percents, which
 * the next layout follows. CheckRunPlotGroups applies the same numbering to temporary plots built
 * from limit rows, so that plots that cannot share a graph are reported.
 */
#include "plots/plot_layout.h"

#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"
#include "plots/plot_scales.h"
#include "plots/plot_values.h"
#include "plots/printed_rows.h"
#include "results/value_tables.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr int kUserGroups = 19;
constexpr int kOutsideNumbering = 20;   // member index of a plot outside the numbering: index + 20
constexpr int kBorderReach = 3;         // a border is hit within 3 pixels
constexpr int kSmallestPlot = 15;       // no border drag leaves a plot under 15 pixels
constexpr int kMaxDepth = 4;            // re-layouts for a changed title
constexpr int kPlotGroupColumn = 1;     // the limits grid column of a row's plot group

// Pixels of a height in percent of the plot area, truncated; a percent that a height in pixels
// gave comes back as that height, not one pixel less.
int Pixels(double height) { return static_cast<int>(height + (height < 0 ? -1e-9 : 1e-9)); }

// NumberPlotGroups must have run: it leaves compactGroup at -2 for a hidden plot and at 0 for one
// outside the numbered groups, and both are kept off the page here.
bool OnPage(const CPlot& plot, int page) { return !plot.hidden && plot.page == page && plot.compactGroup > 0; }

// Empty text counts as 0 pixels without asking the measure.
int Width(const CPlotTextMeasure& measure, const std::string& text) { return text.empty() ? 0 : measure.TextWidth(text); }

// The axis title: the expression, or "%s (%s)" with the axis's unit text, whose scale letter is
// the one the axis numbers are divided by when the axis has a scale factor of its own.
std::string AxisTitle(const CPlot& plot, int axis)
{
    const std::string& expression = axis == kPlotX ? plot.xExpression : plot.yExpression;
    CPlotUnitChoice choice = axis == kPlotX ? plot.xUnit : plot.yUnit;
    char letter = 0;
    double factor = 1.0;
    // An axis scale factor overrides the unit's own scale choice, so that the letter in the title
    // agrees with the divided numbers. Without one the plot's unit choice is used as it stands.
    if (ParseScaleFactor(plot.axisFormats.scaleFactor[axis].c_str(), &letter, &factor)) {
        choice.scale = "Auto";
        choice.autoScaleLetter = letter;
    }
    const std::string unit = GetUnitText(plot, axis, choice);
    return unit.empty() ? expression : expression + " (" + unit + ")";
}

// The graphs of a page: per compact number - 1, its plots in plot order.
std::vector<std::vector<int>> PageGroups(const std::vector<CPlot>& plots, int page, bool thumbnail)
{
    std::vector<std::vector<int>> groups;
    for (size_t i = 0; i < plots.size(); ++i) {
        if (!OnPage(plots[i], page))
            continue;
        // A thumbnail puts the page's plots into one graph. Otherwise compact numbers above
        // kPageGroups fall into the last graph, so a graph index stays inside the arrays of
        // kPageGroups entries that the layout uses.
        const size_t g = thumbnail ? 0 : static_cast<size_t>(std::min(plots[i].compactGroup, kPageGroups) - 1);
        if (groups.size() <= g)
            groups.resize(g + 1);
        groups[g].push_back(static_cast<int>(i));
    }
    return groups;
}

// The first plot of graph 1 on the page (-1 none).
int FirstOfGroupOne(const std::vector<CPlot>& plots, int page)
{
    // Plot order decides: the first match lends its rectangle to the title.
    for (size_t i = 0; i < plots.size(); ++i)
        if (OnPage(plots[i], page) && plots[i].compactGroup == 1)
            return static_cast<int>(i);
    return -1;
}

// The window title in the request's rectangle, over the first plot of graph 1 as the last layout
// left it.
CPlotTitleLayout TitleOf(const std::vector<CPlot>& plots, const CPlotLayoutRequest& request,
                         const CPlotTextMeasure& measure)
{
    CPlotTitleLayout none;
    const int first = FirstOfGroupOne(plots, request.page);
    if (request.thumbnail || !request.titleShown || first < 0)
        return none;
    // A suspended title still counts one line, so the layout keeps room for it although there is
    // nothing to draw.
    if (request.titleSuspended) {
        none.lineCount = 1;
        return none;
    }
    const CPlot& plot = plots[static_cast<size_t>(first)];
    // This rectangle comes from the previous layout, so the line breaks can be out of date until
    // LayoutPlots has placed the plots and asks again. A round chart uses the width of the request
    // instead, as its plot can fill just half the page.
    const WinRect& area = plot.plotArea[std::clamp(request.pane, 0, kPlotPanes - 1)];
    const bool round = plot.RoundChart();
    const int left = round ? request.rect.left : area.left;
    const int width = round ? request.rect.right - request.rect.left : area.right - area.left;
    CPlotTitleLayout title = BreakPlotTitle(request.title, request.dateText, left, width, request.rect.top, measure);
    // A round chart keeps the line over its plot for the numbers round its edge.
    title.strip = WinRect{area.left, request.rect.top, request.rect.right, area.top - (round ? measure.LineHeight() : 0)};
    return title;
}

// Each page's row structure: a circular graph right after a circular graph that begins a row joins
// that row.
std::vector<int> RowStarts(const std::vector<CPlot>& plots, const std::vector<std::vector<int>>& groups)
{
    // A row holds at most two graphs, because a graph that has joined a row has a start of 0 and
    // cannot be joined itself. Four circular graphs give 1, 0, 1, 0, which is two rows of two.
    // Graph 0 begins a row in every case.
    std::vector<int> starts(groups.size(), 1);
    for (size_t g = 1; g < groups.size(); ++g) {
        const bool round = !groups[g].empty() && plots[static_cast<size_t>(groups[g][0])].RoundChart();
        const bool previousRound =
            !groups[g - 1].empty() && plots[static_cast<size_t>(groups[g - 1][0])].RoundChart();
        if (round && previousRound && starts[g - 1])
            starts[g] = 0;
    }
    return starts;
}

// Working values of one graph during a layout pass. The line counts reserve space below the plot:
// labelLines is the last line used by labels, textLines adds the lines round it, and pairLines
// makes two graphs in one row equally tall.
struct CGroupPlace {
    bool round = false;
    bool lanes = false;        // every plot of the graph is digital: logic lanes
    int left = 0;              // where its labels start
    int right = 0;
    int labelLines = 0;
    int textLines = 0;
    int pairLines = 0;         // the larger text-line count of its row
    double share = 0.0;
    bool automatic = true;
    int top = 0;
    int plotHeight = 0;
};

// The percent balance of the row-starting graphs: the sum is brought to 100.
void BalancePercents(std::vector<CGroupPlace>& places, const std::vector<int>& starts, double* percent)
{
    // Graphs that joined a row are left out of the sums, since their height is that of the row's
    // first graph and would otherwise count twice.
    const int count = static_cast<int>(places.size());
    int rows = 0;
    int automatic = 0;
    double sum = 0.0;
    double automaticSum = 0.0;
    for (int g = 0; g < count; ++g) {
        if (!starts[g])
            continue;
        ++rows;
        sum += percent[g];
        if (places[g].automatic) {
            ++automatic;
            automaticSum += percent[g];
        }
    }
    if (sum > 100.0) {
        // The excess comes out of the automatic rows when their sum is greater than it, else
        // evenly out of every row. With a requested 70 and an automatic 40 the excess is 10, so
        // the result is 70 and 30. With requested 60 and 50 each row loses 5, giving 55 and 45.
        const double d = sum - 100.0;
        const bool fromAutomatic = automatic > 0 && automaticSum > d;
        for (int g = 0; g < count; ++g)
            if (starts[g] && (!fromAutomatic || places[g].automatic))
                percent[g] -= fromAutomatic ? d / automatic : d / rows;
    } else if (sum < 100.0) {
        // What is missing is split evenly between the automatic rows, which leaves requested
        // percents as they were set.
        const double d = 100.0 - sum;
        if (automatic > 0) {
            for (int g = 0; g < count; ++g)
                if (starts[g] && places[g].automatic)
                    percent[g] += d / automatic;
        } else {
            // With no automatic row the last row takes the whole remainder: requested 30 and 50
            // become 30 and 70.
            for (int g = count - 1; g >= 0; --g)
                if (starts[g]) {
                    percent[g] += d;
                    break;
                }
        }
    }
    // Done last, so that a joined graph copies the balanced percent of its row and not the earlier
    // one.
    for (int g = 1; g < count; ++g)
        if (!starts[g])
            percent[g] = percent[g - 1];
}

// The geometry of a polar or Smith chart from its rectangle, and its transforms.
void SetChartGeometry(CPlot& plot, int pane)
{
    const WinRect& area = plot.plotArea[pane];
    CPlotPaneLayout& layout = plot.paneLayout[pane];
    layout.centre = WinPoint{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // Half the shorter side, so the circle fits the rectangle. A 200 by 100 area gives a radius of
    // 50.
    layout.radius = std::min(area.right - area.left, area.bottom - area.top) / 2.0;
    plot.plotWidth[pane] = area.right - area.left;
    plot.plotHeight[pane] = area.bottom - area.top;
    // An outer value of 0 is replaced by 1 to keep the divisions below defined.
    const double outer = plot.chartOuter != 0.0 ? plot.chartOuter : 1.0;
    plot.paneOffset[pane * 2] = layout.centre.x;
    plot.paneScale[pane * 2] = layout.radius / outer;
    plot.paneOffset[pane * 2 + 1] = layout.centre.y;
    // The Y scale is negative because pixel rows count downwards while values grow upwards. With a
    // radius of 50 and an outer value of 2 the scales are 25 and -25, so the value 2 lies 50
    // pixels above the centre.
    plot.paneScale[pane * 2 + 1] = -layout.radius / outer;
}

// SetChartGeometry divides by this value, so it has to be refreshed first whenever the limits have
// changed.
void RefreshChartOuter(CPlot& plot) { plot.chartOuter = plot.chartType == kChartSmith ? 1.0 : plot.maximum[kPlotY]; }

} // namespace

// ---- plot groups ----

void NumberPlotGroups(std::vector<CPlot>& plots)
{
    // Turns the user's group numbers into numbers without gaps, separately for each page: user
    // groups 2, 5 and 9 on a page become 1, 2 and 3. A visible plot whose group is outside 1 to 19
    // keeps 0 and takes no part in the layout.
    int lastPage = 0;
    for (CPlot& plot : plots) {
        plot.compactGroup = plot.hidden ? -2 : 0;
        lastPage = std::max(lastPage, plot.page);
    }
    for (int page = 0; page <= lastPage; ++page) {
        int next = 1;
        for (int user = 1; user <= kUserGroups; ++user) {
            bool taken = false;
            for (CPlot& plot : plots)
                if (!plot.hidden && plot.page == page && plot.plotGroup == user) {
                    // The number advances only after the whole pass over the plots, so plots with
                    // the same user group share it.
                    plot.compactGroup = next;
                    taken = true;
                }
            if (taken)
                ++next;
        }
    }
    for (size_t i = 0; i < plots.size(); ++i) {
        CPlot& plot = plots[i];
        if (plot.compactGroup <= 0) {
            // This is at least 20 and so never 0, which keeps such a plot from passing as the
            // first member of a graph.
            plot.groupPosition = static_cast<int>(i) + kOutsideNumbering;
            continue;
        }
        // The position is the count of earlier plots in the same graph and page, so the first
        // member gets 0. Checks elsewhere find the head of a graph by that 0.
        plot.groupPosition = 0;
        for (size_t j = 0; j < i; ++j)
            if (plots[j].compactGroup == plot.compactGroup && plots[j].page == plot.page)
                ++plot.groupPosition;
    }
}

// Compares each later member of a graph with the graph's first plot and stops at the first
// mismatch, returning what report returns for it; 0 means no mismatch was found. The tests run in
// a fixed order, so a plot that differs in chart type and in X expression is reported for its
// type. NumberPlotGroups must have filled compactGroup and groupPosition.
int CheckPlotGroups(const std::vector<CPlot>& plots, CFunctionRef<int(int plot, const char* text)> report,
                    CFunctionRef<bool(int first, int other)> sameX)
{
    for (size_t i = 0; i < plots.size(); ++i) {
        const CPlot& plot = plots[i];
        if (plot.compactGroup <= 0 || plot.groupPosition == 0)
            continue;
        size_t first = 0;
        while (first < i && !(plots[first].compactGroup == plot.compactGroup && plots[first].page == plot.page &&
                              plots[first].groupPosition == 0))
            ++first;
        if (first == i)
            continue;
        const CPlot& head = plots[first];
        const char* text = nullptr;
        // An empty sameX falls back to comparing the expressions without regard to case, where
        // blanks still count.
        if (head.chartType != plot.chartType)
            text = kTextGroupPlotType;
        else if (head.linearX != plot.linearX || head.linearY != plot.linearY)
            text = kTextGroupLogLinear;
        else if (sameX ? !sameX(static_cast<int>(first), static_cast<int>(i))
                       : strcasecmp(head.xExpression.c_str(), plot.xExpression.c_str()) != 0)
            text = kTextGroupXExpression;
        if (text)
            return report(static_cast<int>(i), text);
    }
    return 0;
}

// Gives an automatically scaled axis the range of the first plot in its graph, in plot order,
// whose axis is not automatic. The scale mode stays automatic, so a copied range is never itself
// taken as a source and the outcome does not depend on which plot is handled first.
void ShareGroupRanges(std::vector<CPlot>& plots)
{
    for (size_t i = 0; i < plots.size(); ++i) {
        CPlot& plot = plots[i];
        if (plot.compactGroup <= 0)
            continue;
        for (int axis = 0; axis < 2; ++axis) {
            if (plot.scaleMode[axis] != kScaleAuto)
                continue;
            for (size_t j = 0; j < plots.size(); ++j) {
                const CPlot& other = plots[j];
                // The X range passes between all kinds of plots in a graph, but a Y range only
                // between two digital or two non-digital ones.
                if (other.compactGroup != plot.compactGroup || other.page != plot.page ||
                    other.scaleMode[axis] == kScaleAuto || (axis == kPlotY && other.digital != plot.digital))
                    continue;
                plot.minimum[axis] = other.minimum[axis];
                plot.maximum[axis] = other.maximum[axis];
                plot.span[axis] = other.maximum[axis] - other.minimum[axis];
                break;
            }
        }
    }
    // Runs after the copying, for the formats have to be prepared from the final ranges, and
    // covers plots that received no range as well.
    for (CPlot& plot : plots) {
        plot.PrepareAxisFormats(kPlotX);
        plot.PrepareAxisFormats(kPlotY);
    }
}

int CheckRunPlotGroups(CG2DDoc& doc, CThread& run)
{
    // The graphs the run's plot rows make: one plot per shown row, on the page of the row's name
    // (the window's pages first, then the names of the rows).
    std::vector<CPlot> graphs;
    // Runs parallel to graphs: entry k is the row that graph k came from. The two have to grow
    // together, as the report below turns a plot index back into a row.
    std::vector<int> rows;
    std::vector<std::string> pages;
    for (const CPlotPage& page : doc.plotPages)
        pages.push_back(page.name);
    const int users = UserRowCount(doc);
    for (int i = 0; i < users; ++i) {
        const CLimitRow& row = doc.plotRows[static_cast<size_t>(i)];
        // Rows without a plot group, rows never written and rows with an error mark are skipped,
        // so they cannot cause a mismatch or become the head of a graph.
        if (!row.HasPlotGroup() || row.rowState == kRowStateNeverWritten ||
            std::any_of(row.errorMarks.begin(), row.errorMarks.end(), [](uint8_t mark) { return mark != 0; }))
            continue;
        CPlot plot;
        const std::string name = row.page.empty() ? "Main" : row.page;
        const auto page = std::find_if(pages.begin(), pages.end(), [&name](const std::string& known) {
            return strcasecmp(known.c_str(), name.c_str()) == 0;
        });
        // The index is taken before push_back, which may invalidate the iterator. For an unknown
        // name it equals the current size, which is exactly where the name is then added. With two
        // known pages a new name becomes page 2, and later rows with that name find it there.
        plot.page = static_cast<int>(page - pages.begin());
        if (page == pages.end())
            pages.push_back(name);
        // Greater numbers are held at 19, so rows with groups 19 and 25 are checked as one graph;
        // unclamped, NumberPlotGroups would leave the second one out.
        plot.plotGroup = std::min(row.PlotGroup(), kUserGroups);
        // A row that is not plotted is still added, but hidden, so numbering and checks pass over
        // it.
        plot.hidden = row.rowState != kRowStatePlotted;
        plot.chartType = row.chartType;
        plot.linearX = (row.flags & kRowDisplayA) != 0;
        plot.linearY = (row.flags & kRowDisplayB) != 0;
        plot.xExpression = row.xExpression;
        graphs.push_back(plot);
        rows.push_back(i);
    }
    NumberPlotGroups(graphs);
    // Two X expressions are the same when they differ only in case and blanks.
    const auto sameX = [&graphs](int first, int other) {
        // Drops spaces and tabs and raises the case, so "2 * pi*f" and "2*PI*F" compare equal.
        const auto squeezed = [](const std::string& text) {
            std::string out;
            for (const char c : text)
                if (c != ' ' && c != '\t')
                    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return out;
        };
        return squeezed(graphs[static_cast<size_t>(first)].xExpression) ==
               squeezed(graphs[static_cast<size_t>(other)].xExpression);
    };
    return CheckPlotGroups(
        graphs,
        [&](int plot, const char* text) {
            // At the statement of a netlist's row, else at the row of the analysis limits.
            const int row = rows[static_cast<size_t>(plot)];
            const CMessageSource& statement = doc.plotRows[static_cast<size_t>(row)].statement;
            if (statement.kind != 0)
                return ReportRowText(run, statement, text);
            run.ReportRunMessageFmt(0, kPlotGroupColumn, row, nullptr, text);
            return kStatusAlreadyReported;
        },
        sameX);
}

void PrepareDocumentGroups(CANDoc& doc)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return;
    // The order matters: ShareGroupRanges finds a plot's graph through the numbers set here, and
    // it prepares the axis formats once more after it has changed ranges.
    NumberPlotGroups(*plots);
    doc.PrepareAllAxisFormats();
    ShareGroupRanges(*plots);
}

// ---- the window title ----

CPlotTitleLayout BreakPlotTitle(const std::string& title, const std::string& date, int left, int width, int top,
                                const CPlotTextMeasure& measure)
{
    // Breaks the title into lines, with the date kept clear at the right of the first line. Title
    // text is placed from the second text line below top: with a line height of 14 the first line
    // is at top + 14 + 1 + 4 = top + 19.
    CPlotTitleLayout out;
    out.drawn = true;
    out.dateText = date;
    const int lineHeight = measure.LineHeight();
    out.area = WinRect{left, top, left + width, top};
    const auto textWidth = [&measure](const char* text, size_t length) {
        return Width(measure, std::string(text, length));
    };
    const int dateWidth = Width(measure, date);
    // The room left of the date, less the width of one "X" as a gap. A width of 400 with a date of
    // 100 and an "X" of 8 leaves 292.
    const int beside = width - dateWidth - Width(measure, "X");
    std::string text = title;
    const bool fitsBeside = date.empty() || Width(measure, text) <= beside;
    // The word is shortened only when the title does not fit, either in the full width or beside
    // the date. Stepping on by 4 moves past the inserted "Temp".
    if (Width(measure, text) > width || !fitsBeside)
        for (size_t at = 0; (at = text.find("Temperature", at)) != std::string::npos; at += 4)
            text.replace(at, 11, "Temp");
    // On a text of blanks only the search returns npos, and the minimum with the size then empties
    // the text.
    const auto skipBlanks = [](std::string& rest) { rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size())); };
    int y = top + lineHeight + lineHeight / 14 + 4;
    std::string rest = text;
    // Only the first line has to leave room for the date; the loop below breaks the rest at the
    // full width.
    if (!date.empty() && Width(measure, rest) > beside) {
        const int at = FindTextBreak(rest.c_str(), beside, false, textWidth);
        // When no break fits beside the date, an empty line holds the date's place and the whole
        // title starts one line lower.
        out.lines.push_back(CPlotTitleLine{at > 0 ? rest.substr(0, static_cast<size_t>(at)) : "", kTitleAlignLeft, y});
        rest.erase(0, static_cast<size_t>(std::max(at, 0)));
        skipBlanks(rest);
        y += lineHeight;
    }
    while (!rest.empty()) {
        const int at = FindTextBreak(rest.c_str(), width, true, textWidth);
        // No usable break, or one at the end, puts all the remaining text on this line. Leaving
        // the loop here also guarantees that it ends, since the other path always removes at least
        // one character.
        if (at <= 0 || static_cast<size_t>(at) >= rest.size()) {
            out.lines.push_back(CPlotTitleLine{rest, kTitleAlignLeft, y});
            break;
        }
        out.lines.push_back(CPlotTitleLine{rest.substr(0, static_cast<size_t>(at)), kTitleAlignLeft, y});
        rest.erase(0, static_cast<size_t>(at));
        skipBlanks(rest);
        y += lineHeight;
    }
    // A date without a title still needs a line to stand on.
    if (out.lines.empty() && !date.empty())
        out.lines.push_back(CPlotTitleLine{"", kTitleAlignLeft, y});
    if (out.lines.size() == 1) {
        // Centred unless it would run into the date.
        const int w = Width(measure, out.lines[0].text);
        // The right end of the text if centred. With a width of 400, a date of 80 and left at 0, a
        // text of 200 ends at 300, within the limit of 320, and is centred; a text of 260 would
        // end at 330 and stays left-aligned.
        const int centredRight = left + (width + w) / 2;
        if (date.empty() || centredRight <= left + width - dateWidth)
            out.lines[0].align = kTitleAlignCenter;
    }
    out.area.bottom = y + lineHeight;
    // One more than the number of title lines, for the text line skipped above them. LayoutPlots
    // multiplies this by the line height for the top of the plots, so a one-line title at height
    // 14 ends at 33 and the plots begin at 33.
    out.lineCount = static_cast<int>(out.lines.size()) + 1;
    return out;
}

// ---- the layout pass ----

int LayoutPlots(CANDoc& doc, CPlotPage* pageEntry, const CPlotLayoutRequest& request, CPlotTextMeasure& measure,
                CPlotViewLayout& out, int depth)
{
    // Lays out one page in one pane. pageEntry may be null, in which case all shares are automatic
    // and nothing is stored for border drags. Without a plot array, or with an empty one, out is
    // left as it was.
    std::vector<CPlot>* all = doc.PlotArray();
    if (!all || all->empty())
        return 0;
    std::vector<CPlot>& plots = *all;
    const int pane = std::clamp(request.pane, 0, kPlotPanes - 1);
    const int page = request.page;
    // The font is restored only on the outermost call. A repeated pass has to keep the font that
    // the pass before it made smaller, or the shrinking would never take effect.
    if (depth == 0)
        measure.ResetFont();

    // Metrics of the plot font.
    const int lineHeight = measure.LineHeight();
    const int charWidth = measure.WidestCharWidth();
    const int tokenSpace = request.tokens ? lineHeight : 0;
    const int boxWidth = request.cursorMode ? Width(measure, "R") + 4 : 0;
    const int angleWidth = Width(measure, "180");
    const int digitWidth = Width(measure, "0");
    const WinRect& rect = request.rect;
    // Each pass starts from a fresh result, so a repeated pass leaves nothing behind from the one
    // that called it.
    out = CPlotViewLayout();
    out.lineHeight = lineHeight;
    out.charWidth = charWidth;
    out.depth = depth;

    // Axis titles, and whether the page's plots share one X title.
    out.sameXTitle = !request.cursorMode;
    const CPlot* firstX = nullptr;
    for (CPlot& plot : plots) {
        // Titles and their widths are set for plots on other pages too, before the page test.
        plot.xTitle = AxisTitle(plot, kPlotX);
        plot.yTitle = AxisTitle(plot, kPlotY);
        plot.paneLayout[pane].titleWidth[0] = Width(measure, plot.xTitle) + 2;
        plot.paneLayout[pane].titleWidth[1] = Width(measure, plot.yTitle) + 2;
        if (!OnPage(plot, page))
            continue;
        if (firstX && strcasecmp(firstX->xTitle.c_str(), plot.xTitle.c_str()) != 0)
            out.sameXTitle = false;
        if (!firstX)
            firstX = &plot;
    }

    const std::vector<std::vector<int>> groups = PageGroups(plots, page, request.thumbnail);
    const int groupCount = static_cast<int>(groups.size());
    bool firstRound = false;
    for (const std::vector<int>& members : groups)
        if (!members.empty()) {
            firstRound = plots[static_cast<size_t>(members[0])].RoundChart();
            break;
        }

    // Margins.
    int leftRect = 0;
    int leftRound = 0;
    int top = 0;
    int right = rect.right;
    int bottom = rect.bottom;
    // A first estimate, broken to the plot widths of the previous layout. It fixes the space at
    // the top for this pass and is checked again at the end.
    out.title = TitleOf(plots, request, measure);
    out.titleLines = out.title.lineCount;
    if (!request.thumbnail) {
        leftRect = rect.left + request.valueLabelWidth + 6;
        leftRound = rect.left + angleWidth + 6;
        top = rect.top + out.titleLines * lineHeight + lineHeight / 14 + 4;
        right = rect.right - charWidth;
        bottom = rect.bottom - lineHeight / 3;
    } else if (firstRound) {
        // A thumbnail has no title or label lines. When its first plot is round it gives up room
        // only for the angle numbers at the sides and a line at the bottom.
        leftRect = leftRound = angleWidth + 6;
        right -= angleWidth + 6;
        bottom -= lineHeight;
    }
    // The half columns of two circular graphs side by side.
    const int margin = request.thumbnail && !firstRound ? 0 : angleWidth + 6;
    const int width = rect.right - rect.left;
    const int middle = rect.left + width / 2;
    const int leftColumnEnd = middle - margin;
    const int rightColumnLeft = middle + margin;
    const int rightColumnEnd = rect.left + width - margin;

    // Rows.
    const std::vector<int> starts = RowStarts(plots, groups);
    int rows = 0;
    for (int g = 0; g < groupCount; ++g)
        rows += starts[g];
    // The last rectangular graph, which shows the X title on behalf of the others when they share
    // one.
    int lastRect = -1;
    for (int g = 0; g < groupCount; ++g)
        if (!groups[g].empty() && !plots[static_cast<size_t>(groups[g][0])].RoundChart())
            lastRect = g;
    out.groups = groupCount;
    out.rows = rows;

    // Label lines per graph.
    std::vector<CGroupPlace> places(static_cast<size_t>(groupCount));
    std::vector<int> labelLine(plots.size(), 0);
    for (int g = 0; g < groupCount; ++g) {
        CGroupPlace& place = places[g];
        const std::vector<int>& members = groups[g];
        place.round = !members.empty() && plots[static_cast<size_t>(members[0])].RoundChart();
        // One plot that is not digital turns the whole graph back to labels below the plot. The
        // emptiness test is needed because all_of is true for no members.
        place.lanes = !members.empty() && std::all_of(members.begin(), members.end(), [&](int i) {
            return plots[static_cast<size_t>(i)].digital;
        });
        if (!place.round) {
            place.left = leftRect;
            place.right = right;
        } else if (starts[g]) {
            place.left = leftRound;
            place.right = g + 1 < groupCount && !starts[g + 1] ? leftColumnEnd : right;
        } else {
            place.left = rightColumnLeft;
            place.right = rightColumnEnd;
        }
        if (request.thumbnail)
            continue;
        // Both charts of a pair wrap their labels at the width of half a page, also when a round
        // chart has its row to itself.
        const int available = place.round ? leftColumnEnd - leftRound : right - leftRect;
        int line = 0;
        int used = 0;
        bool firstOnLine = true;
        for (size_t k = 0; k < members.size(); ++k) {
            CPlot& plot = plots[static_cast<size_t>(members[k])];
            CPlotPaneLayout& layout = plot.paneLayout[pane];
            if (place.lanes) {
                // Lane labels stand in the margin left of the plot, beside their lanes, so they
                // need no line below it except one in cursor mode.
                layout.label.x = place.left + boxWidth - request.valueLabelWidth;
                labelLine[static_cast<size_t>(members[k])] = request.cursorMode ? 1 : 0;
                place.labelLines = std::max(place.labelLines, labelLine[static_cast<size_t>(members[k])]);
                continue;
            }
            // Room for the value shown after the label: 17 digits, 2 for a digital plot or while
            // probing, and none in print. A digit width of 7 reserves 119 pixels.
            const int readout = request.printing ? 0 : (plot.digital || request.probing ? 2 : 17) * digitWidth;
            const int take = boxWidth + tokenSpace + Width(measure, "W") + layout.titleWidth[1] + readout;
            if (k == 0) {
                line = request.cursorMode ? 2 : 1;
            } else if (request.cursorMode || (!firstOnLine && used + take > available)) {
                ++line;
                used = 0;
                firstOnLine = true;
            }
            layout.label.x = place.left + used + boxWidth + tokenSpace;
            used += take;
            firstOnLine = false;
            labelLine[static_cast<size_t>(members[k])] = line;
            place.labelLines = std::max(place.labelLines, line);
        }
        const bool oneLess = out.sameXTitle && g != groupCount - 1 && !place.round;
        place.textLines = place.labelLines + (oneLess ? 1 : 2);
    }
    int totalLines = 0;
    for (int g = 0; g < groupCount; ++g) {
        places[g].pairLines = places[g].textLines;
        // Both graphs of a row reserve the larger count, so their plots come out equally tall.
        if (!starts[g])
            places[g].pairLines = places[g - 1].pairLines = std::max(places[g - 1].textLines, places[g].textLines);
    }
    for (int g = 0; g < groupCount; ++g)
        if (starts[g])
            totalLines += places[g].pairLines;

    // Heights: the default shares, the requested percents and their balance.
    const int areaHeight = bottom - top;
    out.plotAreaHeight = areaHeight;
    // The plot height if all rows were equal, after taking off the text lines and half a line
    // between rows. With 600 pixels, a line height of 14, two rows and 5 text lines: (600 - 7 -
    // 70) / 2 - 2 = 259.5, rounded up to 260.
    const double defaultHeight = std::ceil(
        static_cast<double>(areaHeight - (lineHeight / 2 * (rows - 1) + lineHeight * totalLines)) / std::max(rows, 1) - 2);
    double percent[kPageGroups] = {};
    double othersShare = 0.0;
    for (int g = 0; g < groupCount; ++g) {
        CGroupPlace& place = places[g];
        // The last row takes what the others leave, so the default shares add up to 100 despite
        // the rounding. Continuing the example, the first row with 2 text lines needs 1 + 260 + 28
        // + 7 = 296 pixels, or 49.33 percent, and the last one gets 50.67.
        if (g == groupCount - 1)
            place.share = starts[g] ? 100.0 - othersShare : places[g - 1].share;
        else
            place.share = areaHeight > 0 ? 100.0 * std::ceil(1 + defaultHeight + lineHeight * place.pairLines +
                                                             lineHeight / 2) / areaHeight
                                         : 0.0;
        if (starts[g] && g != groupCount - 1)
            othersShare += place.share;
        const double requested = pageEntry && g < kPageGroups ? pageEntry->requestedPercent[g] : 0.0;
        // A stored request of 0 means that the row has no height of its own and may be adjusted.
        place.automatic = requested == 0.0;
        percent[g] = place.automatic ? place.share : requested;
    }
    BalancePercents(places, starts, percent);

    // Row tops and plot heights.
    for (int g = 0; g < groupCount; ++g) {
        CGroupPlace& place = places[g];
        if (g == 0)
            place.top = top;
        else if (starts[g])
            place.top = places[g - 1].top + Pixels(0.01 * percent[g - 1] * areaHeight);
        else
            place.top = places[g - 1].top;
        // The plot gets the row's height without its text. In the example 296 - (1 + 7 + 28) gives
        // back 260, and the last row has 304 - (1 + 7 + 42) = 254.
        place.plotHeight = Pixels(0.01 * percent[g] * areaHeight - (1 + lineHeight / 2 + place.pairLines * lineHeight));
        // These are the values that CGroupBorderDrag works from: a drag starts at the effective
        // percents and finds neighbouring rows by the row starts.
        if (pageEntry && g < kPageGroups) {
            pageEntry->effectivePercent[g] = percent[g];
            pageEntry->plotHeight[g] = place.plotHeight;
            pageEntry->rowStart[g] = starts[g];
        }
    }

    // Rectangles, labels, X titles, transforms and cursor boxes.
    int firstRectGroup = -1;
    for (int g = 0; g < groupCount && firstRectGroup < 0; ++g)
        if (!places[g].round)
            firstRectGroup = g;
    for (int g = 0; g < groupCount; ++g) {
        const CGroupPlace& place = places[g];
        const std::vector<int>& members = groups[g];
        // The outer rectangle reaches down to the next row, not to the next graph, because a
        // joined graph has the same top as this one.
        int nextRowTop = rect.bottom;
        for (int n = g + 1; n < groupCount; ++n)
            if (starts[n]) {
                nextRowTop = places[n].top;
                break;
            }
        const bool joinedNext = g + 1 < groupCount && !starts[g + 1];
        for (const int i : members) {
            CPlot& plot = plots[static_cast<size_t>(i)];
            CPlotPaneLayout& layout = plot.paneLayout[pane];
            WinRect& area = plot.plotArea[pane];
            // A round chart starts one line lower to leave space for the numbers above its edge.
            // The rectangle has to be set before the lanes, labels and transforms below, which are
            // all derived from it.
            area = WinRect{place.left, place.top + (plot.RoundChart() ? lineHeight : 0), place.right,
                           place.top + place.plotHeight};
            // Graphs sharing a row split the outer rectangle at the middle. The first rectangular
            // graph also takes in the space above it, up to the top of the request.
            layout.outer = WinRect{starts[g] ? rect.left : middle, g == firstRectGroup ? rect.top : place.top,
                                   joinedNext ? middle : rect.right, nextRowTop};
            const int line = labelLine[static_cast<size_t>(i)];
            if (place.lanes) {
                const CDigitalLanes lanes = DigitalLanes(plots, i, area.bottom - area.top, lineHeight, false);
                const double laneHeight = static_cast<double>(area.bottom - area.top) / std::max(lanes.laneCount, 1);
                // Lane 0 is the lowest. With three lanes in 90 pixels its top is 60 below the
                // plot's top, and a label 14 high is centred in the lane at 60 + 8 = 68.
                const double laneTop = area.top + (lanes.laneCount - 1 - lanes.laneIndex) * laneHeight;
                layout.label.y = static_cast<int>(laneTop + (laneHeight - lineHeight) / 2);
            } else {
                layout.label.y = area.bottom + 1 + line * lineHeight + (plot.RoundChart() ? lineHeight : 0);
            }
            plot.showsXTitle = !out.sameXTitle || g == lastRect || place.round;
            if (request.cursorMode)
                layout.cursorBox = WinRect{layout.label.x - boxWidth, layout.label.y, layout.label.x - 2,
                                           layout.label.y + lineHeight};
            if (plot.RoundChart()) {
                // The outer value comes first, since the chart's scales are computed from it.
                RefreshChartOuter(plot);
                SetChartGeometry(plot, pane);
            } else {
                SetPlotTransforms(plot, pane, area, DigitalLanes(plots, i, area.bottom - area.top, lineHeight, false));
            }
        }
        if (members.empty() || request.thumbnail)
            continue;
        // The X title: one line below the label of the graph's last plot.
        const CPlot& last = plots[static_cast<size_t>(members.back())];
        const WinRect& lastArea = last.plotArea[pane];
        for (const int i : members) {
            CPlot& plot = plots[static_cast<size_t>(i)];
            CPlotPaneLayout& layout = plot.paneLayout[pane];
            const WinRect& area = plot.plotArea[pane];
            if (place.lanes) {
                layout.xTitle.y = lastArea.bottom + (request.cursorMode ? 2 : 1) * lineHeight + 1;
            } else {
                layout.xTitle.y = last.paneLayout[pane].label.y + lineHeight;
            }
            if (request.cursorMode) {
                layout.xTitle.x = area.left + boxWidth + tokenSpace;
            } else {
                // Centres the title together with the digits shown after it. In a plot 600 wide,
                // with a title of 50 and a digit of 7, the text starts (600 - 50 - 17 * 7) / 2 =
                // 215 pixels from the left edge.
                const int digits = request.probing ? 1 : 16;
                layout.xTitle.x =
                    area.left + (place.right - layout.titleWidth[0] - (digits + 1) * digitWidth - place.left) / 2;
            }
        }
    }
    // Plots on other pages keep their geometry; their charts follow their limits.
    for (CPlot& plot : plots)
        if (plot.RoundChart() && plot.page != page)
            RefreshChartOuter(plot);

    // The title and the font against the new layout: a changed title or a Y grid denser than the
    // text lays the page out again.
    if (request.thumbnail)
        return 0;
    // Breaks the title again, now over the new plot widths. If the number of lines differs, the
    // top used in this pass was wrong and the page is laid out again. The depth limit ends the
    // case where two layouts keep producing each other's line count.
    CPlotTitleLayout title = TitleOf(plots, request, measure);
    if (depth < kMaxDepth && title.lineCount != out.titleLines)
        return LayoutPlots(doc, pageEntry, request, measure, out, depth + 1);
    // The title over the plot as it is now laid out.
    out.title = std::move(title);
    // Once any row has a requested height, the average plot height is tested instead of each
    // graph's own, so one graph dragged small does not by itself shrink the font of the whole
    // page.
    bool everyAutomatic = true;
    double heights = 0.0;
    int counted = 0;
    for (int g = 0; g < groupCount; ++g) {
        everyAutomatic = everyAutomatic && places[g].automatic;
        for (const int i : groups[g]) {
            heights += plots[static_cast<size_t>(i)].plotHeight[pane];
            ++counted;
        }
    }
    for (int g = 0; g < groupCount; ++g) {
        if (groups[g].empty())
            continue;
        const int first = groups[g][0];
        const CPlot& plot = plots[static_cast<size_t>(first)];
        const double height = everyAutomatic ? plot.plotHeight[pane] : heights / std::max(counted, 1);
        int divisions = 1;
        if (plot.digital) {
            divisions = DigitalLanes(plots, first, plot.plotHeight[pane], lineHeight, false).laneCount;
        } else {
            // Works on a copy, so that clearing the line height does not alter the document's own
            // grid settings.
            CGridSettings unlimited = doc.grid;
            unlimited.lineHeight = 0;
            divisions = GridDivisions(plot, pane, kPlotY, unlimited);
        }
        // A plot 200 pixels high with 20 divisions has 10 pixels for each, too few for a line
        // height of 14, so the font goes down a step. This repeats until the text fits or the font
        // height is 10; kMaxDepth does not limit these passes.
        if (height / std::max(divisions, 1) < lineHeight && std::abs(measure.FontHeight()) >= 11) {
            const int font = measure.FontHeight();
            // The height may be negative, so the step goes towards zero from either side.
            measure.SetFontHeight(font > 0 ? font - 1 : font + 1);
            return LayoutPlots(doc, pageEntry, request, measure, out, depth + 1);
        }
    }
    return 0;
}

// Lays out the other pages first and the requested one last. Each layout resets and may shrink the
// font, so this order leaves the measure with the font of the requested page, and out describes
// that page.
int LayoutPages(CANDoc& doc, std::vector<CPlotPage>& pages, const CPlotLayoutRequest& request,
                const std::vector<std::string>& titles, CPlotTextMeasure& measure, CPlotViewLayout& out)
{
    // Without page entries a single page 0 is assumed and laid out with a null entry.
    const int count = std::max(static_cast<int>(pages.size()), 1);
    for (int page = 0; page < count; ++page) {
        if (page == request.page)
            continue;
        CPlotLayoutRequest other = request;
        other.page = page;
        // Another page without a title of its own gets an empty one, while the requested page
        // below keeps the title of the request.
        other.title = static_cast<size_t>(page) < titles.size() ? titles[static_cast<size_t>(page)] : "";
        CPlotViewLayout ignored;
        LayoutPlots(doc, pages.empty() ? nullptr : &pages[static_cast<size_t>(page)], other, measure, ignored);
    }
    CPlotLayoutRequest own = request;
    if (static_cast<size_t>(request.page) < titles.size())
        own.title = titles[static_cast<size_t>(request.page)];
    CPlotPage* entry = static_cast<size_t>(request.page) < pages.size() ? &pages[static_cast<size_t>(request.page)] : nullptr;
    return LayoutPlots(doc, entry, own, measure, out);
}

// ---- dragging the border between two graphs ----

namespace {

// What a drag needs to know about each graph, indexed by compact number - 1. Taken from the stored
// layout, so LayoutPlots must have run for this page and pane.
struct CBorderGroups {
    int count = 0;
    WinRect area[kPageGroups] = {};     // the first plot's rectangle
    int textSpace[kPageGroups] = {};    // outer height - plot height
};

CBorderGroups BorderGroups(const std::vector<CPlot>& plots, int page, int pane)
{
    CBorderGroups groups;
    bool seen[kPageGroups] = {};
    for (const CPlot& plot : plots) {
        if (!OnPage(plot, page) || plot.compactGroup > kPageGroups)
            continue;
        const int g = plot.compactGroup - 1;
        // The count is the highest number seen, and plots beyond kPageGroups are passed over to
        // keep the arrays within bounds.
        groups.count = std::max(groups.count, g + 1);
        if (seen[g])
            continue;
        seen[g] = true;
        groups.area[g] = plot.plotArea[pane];
        const WinRect& outer = plot.paneLayout[pane].outer;
        groups.textSpace[g] = (outer.bottom - outer.top) - (plot.plotArea[pane].bottom - plot.plotArea[pane].top);
    }
    return groups;
}

// Stepping back once is enough, because a row never has more than two graphs.
int RowStarter(const CPlotPage& entry, int g) { return g > 0 && !entry.rowStart[g] ? g - 1 : g; }

// The first graph of the row above, or -1 in the top row. With row starts 1, 0, 1, graph 2 finds
// graph 1 above it and steps back to graph 0.
int Above(const CPlotPage& entry, int g)
{
    const int starter = RowStarter(entry, g);
    return starter > 0 ? RowStarter(entry, starter - 1) : -1;
}

// The first graph of the row below, or -1 in the last row. With row starts 1, 0, 1, both graph 0
// and graph 1 get graph 2.
int Below(const CPlotPage& entry, int g, int count)
{
    int next = RowStarter(entry, g) + 1;
    if (next < count && !entry.rowStart[next])
        ++next;
    return next < count ? next : -1;
}

} // namespace

// Finds the border under the pointer and remembers it in group and top for Drag. Neither is
// changed when nothing is hit.
bool CGroupBorderDrag::Hit(const std::vector<CPlot>& plots, const CPlotPage& pageEntry, int page, int pane,
                           int areaHeight, WinPoint point)
{
    if (areaHeight == 0)
        return false;
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    const CBorderGroups groups = BorderGroups(plots, page, p);
    for (const CPlot& plot : plots) {
        if (!OnPage(plot, page) || plot.compactGroup > kPageGroups)
            continue;
        const WinRect& area = plot.plotArea[p];
        if (point.x < area.left || point.x > area.right)
            continue;
        const int g = plot.compactGroup - 1;
        // The top edge is tested before the bottom one. An edge counts only with a row on its
        // other side, so the upper edge of the first row and the lower edge of the last cannot be
        // dragged.
        if (std::abs(point.y - area.top) <= kBorderReach && Above(pageEntry, g) >= 0) {
            group = g;
            top = true;
            return true;
        }
        if (std::abs(point.y - area.bottom) <= kBorderReach && Below(pageEntry, g, groups.count) >= 0) {
            group = g;
            top = false;
            return true;
        }
    }
    return false;
}

// Moves height between the two rows at the border and returns false, with nothing changed, when
// that is not possible. Only percents are written; the plots are const here, so the new heights
// appear after the next LayoutPlots.
bool CGroupBorderDrag::Drag(const std::vector<CPlot>& plots, CPlotPage& pageEntry, int page, int pane,
                            int areaHeight, int borderY, int newY)
{
    if (areaHeight == 0 || group < 0 || group >= kPageGroups)
        return false;
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    const CBorderGroups groups = BorderGroups(plots, page, p);
    // Percents belong to rows, so a border of a joined graph is dragged through the graph that
    // begins its row.
    const int own = RowStarter(pageEntry, group);
    const int other = top ? Above(pageEntry, group) : Below(pageEntry, group, groups.count);
    if (other < 0 || own >= groups.count)
        return false;
    // Positive when the border moves up. With an area height of 500, a move from 300 to 275 is a
    // step of 5 percent: at a top border the own row goes from 40 to 45 and the row above from 60
    // to 55. The sum stays the same, so the next balance has nothing to correct.
    const double step = static_cast<double>(borderY - newY) / areaHeight * 100.0;
    double* percent = pageEntry.effectivePercent;
    const double ownPercent = percent[own] + (top ? step : -step);
    const double otherPercent = percent[other] + (top ? -step : step);
    if (ownPercent < 0.0 || otherPercent < 0.0)
        return false;
    // Refuses a row that would shrink when its plot is already under the limit, and any new height
    // that leaves too little beside the text. At 10 percent of 500 pixels with 40 pixels of text
    // the plot would have 10, which is under 15.
    const auto refused = [&](int g, double now) {
        const bool shrinks = now < percent[g];
        const int plotNow = groups.area[g].bottom - groups.area[g].top;
        return (shrinks && plotNow < kSmallestPlot) ||
               now * 0.01 * areaHeight - groups.textSpace[g] < kSmallestPlot;
    };
    if (refused(own, ownPercent) || refused(other, otherPercent))
        return false;
    // Both rows are tested before either is written, so a refused drag leaves the percents
    // untouched.
    percent[own] = ownPercent;
    percent[other] = otherPercent;
    for (int g = 0; g < groups.count; ++g) {
        if (g > 0 && !pageEntry.rowStart[g])
            percent[g] = percent[g - 1];
        // Every graph's current percent becomes a request, not just the two that moved. Rows left
        // automatic could otherwise be resized by the next balance.
        pageEntry.requestedPercent[g] = percent[g];
    }
    return true;
}
