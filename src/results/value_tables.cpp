#include "results/value_tables.h"

#include "netlist/user_break.h"
#include "results/curve_lookup.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/section_file.h"
#include "support/text_file.h"
#include "run/value_eval.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

struct UnitRow {
    uint32_t mask;
    uint32_t secondMask;
    const char* name;
};

const UnitRow kUnitTable[kUnitTableRows] = {
    {1, 0, "V"},          {2, 0, "A"},          {4, 0, "C"},           {8, 0, "F"},
    {16, 0, "Wb"},        {32, 0, "H"},         {64, 0, "Ohms"},       {128, 0, "Degrees"},
    {256, 0, "Radians"},  {512, 0, "Gauss"},    {1024, 0, "Oersteds"}, {2048, 0, "Secs"},
    {4096, 0, ""},        {8192, 0, "Hz"},      {16384, 0, "%"},       {32768, 0, "V/Sqrt(Hz)"},
    {65536, 0, "J"},      {131072, 0, "W"},     {0, 16, "Tesla"},      {0, 32, "Amps/Meter"},
    {0, 1024, "Mhos"},    {0, 16384, "W/W"},    {0, 32768, "V/V"},
};

struct LayoutRow {
    const char* keyword;   // settings keyword; null for Horizontal
    const char* listText;
};
const LayoutRow kLayouts[] = {
    {nullptr, "Horizontal"},
    {"Vertical", "Vertical"},
    {"Vertical X,Y Alternate", "Vertical X,Y Alternate"},
    {"Vertical X,Y Pairs", "Vertical X,Y Pairs"},
};

bool IsDistortion(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

bool IsAcLike(int kind)
{
    return kind == kAnalysisAc || kind == kAnalysisStability;
}

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The value of a range text; false with the error text when it does not evaluate. An empty text
// sets no limit.
bool EvaluateRangeText(const std::string& text, CThread* run, double& value, std::string& error)
{
    if (text.empty())
        return true;
    char* message = nullptr;
    const double result = EvalValueErr(text.c_str(), &message, run, false);
    if (message) {
        error = message;
        str_free(&message);
        AddMessageCaptionStr(error, 0);
        return false;
    }
    value = result;
    return true;
}

} // namespace

int ParseTableLayout(const char* text)
{
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    char* value = buffer;
    const size_t length = std::strlen(value);
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        value[length - 1] = 0;
        ++value;
    }
    for (int layout = kTableVertical; layout <= kTableVerticalPairs; ++layout)
        if (strcasecmp(value, kLayouts[layout].keyword) == 0)
            return layout;
    return kTableHorizontal;
}

void GetTableLayoutName(CSectionFile& writer, const char* key, int value)
{
    if (value >= kTableVertical && value <= kTableVerticalPairs)
        writer.WriteKey(key, kLayouts[value].keyword, 0);
}

const char* TableLayoutListText(int value)
{
    return value >= 0 && value <= kTableVerticalPairs ? kLayouts[value].listText : kLayouts[0].listText;
}

int FindUnitIndex(uint32_t mask, uint32_t secondMask)
{
    for (int row = 0; row < kUnitTableRows; ++row)
        if (kUnitTable[row].mask == mask && kUnitTable[row].secondMask == secondMask)
            return row;
    return -1;
}

std::string FormatScaleText(const CPlotUnitChoice& choice, bool digitalY)
{
    if (digitalY || choice.scale == "None")
        return std::string();
    if (choice.scale == "Auto") {
        if (!choice.autoScaleLetter)
            return std::string();
        return choice.autoScaleLetter == 'M' ? std::string("MEG") : std::string(1, choice.autoScaleLetter);
    }
    return choice.scale;
}

std::string FormatUnitName(const CPlotUnitChoice& choice, int unitIndex)
{
    if (choice.unit == "None")
        return std::string();
    if (choice.unit == "Auto")
        return unitIndex >= 0 && unitIndex < kUnitTableRows ? kUnitTable[unitIndex].name : "";
    return choice.unit;
}

std::string GetUnitText(const CPlot& plot, int column)
{
    return GetUnitText(plot, column, column == kPlotX ? plot.xUnit : plot.yUnit);
}

std::string GetUnitText(const CPlot& plot, int column, const CPlotUnitChoice& choice)
{
    std::string text = FormatScaleText(choice, plot.digital && column == kPlotY);
    std::string unit;
    if (choice.unit == "Auto" && !choice.autoUnitText.empty())
        unit = choice.autoUnitText;
    else
        unit = FormatUnitName(choice, FindUnitIndex(choice.unitMask, choice.unitMask2));
    text += unit.substr(0, 49);
    return text;
}

std::string FormatAxisValue(const CPlot& plot, double value, int column)
{
    if (plot.IsLogFloor(column == kPlotX ? kPlotX : kPlotY, value))
        return "-INF";
    const CPlotNumberFormat& format = column == kPlotX ? plot.xFormat : plot.yFormat;
    char buffer[64];
    FormatValue(buffer, sizeof buffer, value, format.digits, format.letter, 0);
    return buffer;
}

std::string DcSweptHeaderName(int kind, const std::string& text)
{
    std::string name;
    if (kind == kDcSweepParam) {
        name = text.size() >= 6 && strncasecmp(text.c_str(), "PARAM ", 6) == 0 ? text.substr(6) : text;
    } else if (kind == kDcSweepModelParameter) {
        const size_t blank = text.find(' ');
        name = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    }
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// ---- Tables ----

int CWaveformTables::NextPlotInOrder(bool restart)
{
    if (restart)
        for (CPlot& plot : data_.plots)
            plot.taken = false;
    int best = -1;
    for (size_t index = 0; index < data_.plots.size(); ++index) {
        const CPlot& plot = data_.plots[index];
        if (!plot.taken && (best < 0 || plot.orderNumber < data_.plots[static_cast<size_t>(best)].orderNumber))
            best = static_cast<int>(index);
    }
    if (best >= 0)
        data_.plots[static_cast<size_t>(best)].taken = true;
    return best;
}

bool CWaveformTables::InGroup(const CPlot& plot, int group) const
{
    if (!(plot.kindBits & kPlotFromLimitRow))
        return false;
    return plot.transformedX == (group == 1);
}

int CWaveformTables::BranchFirst(const CPlot& plot) const
{
    const size_t at = static_cast<size_t>(run_.caseIndex);
    return run_.caseIndex >= 0 && at < plot.branchFirst.size() ? plot.branchFirst[at] : 0;
}

int CWaveformTables::BranchLast(const CPlot& plot) const
{
    const size_t at = static_cast<size_t>(run_.caseIndex);
    return run_.caseIndex >= 0 && at < plot.branchLast.size() ? plot.branchLast[at] : -1;
}

bool CWaveformTables::HasPoints(const CPlot& plot) const
{
    return BranchLast(plot) >= BranchFirst(plot) && BranchLast(plot) >= 0;
}

void CWaveformTables::PrintWaveformValues(int ownCount, int transformedCount)
{
    if (settings_.suppressed || !settings_.includeNumericOutput || !settings_.includeWaveformValues || !run_.stream)
        return;
    CTextFile& stream = *run_.stream;
    order_.clear();
    for (int plot = NextPlotInOrder(true); plot >= 0; plot = NextPlotInOrder(false))
        order_.push_back(plot);
    const bool anyPrinted = std::any_of(data_.plots.begin(), data_.plots.end(),
                                        [](const CPlot& plot) { return plot.xPrint || plot.yPrint; });
    if (anyPrinted && settings_.includeWaveformHeaders) {
        stream.Write("Waveform Values\n");
        stream.Write("===============\n");
    }
    if (!waveformOutput || data_.plots.empty() || !HasPoints(data_.plots[0]))
        return;
    bool groupUsed[2] = {false, false};
    for (const CPlot& plot : data_.plots)
        for (int group = 0; group < 2; ++group)
            groupUsed[group] = groupUsed[group] || InGroup(plot, group);
    const int counts[2] = {ownCount, transformedCount};

    for (int group = 0; group < 2; ++group)
        if (groupUsed[group])
            no_printloop(group, counts[group], true, -1, -1);

    if (settings_.tableLayout == kTableHorizontal) {
        for (int group = 0; group < 2; ++group)
            if (groupUsed[group])
                no_printloop(group, counts[group], false, -1, -1);
        return;
    }
    for (int index : order_) {
        if (run_.stopped)
            break;
        const CPlot& plot = data_.plots[static_cast<size_t>(index)];
        const int group = InGroup(plot, 1) ? 1 : 0;
        if (!InGroup(plot, group))
            continue;
        if (settings_.tableLayout == kTableVerticalPairs) {
            no_printloop(group, counts[group], false, index, -1);
        } else {
            if (plot.xPrint)
                no_printloop(group, counts[group], false, index, kPlotX);
            if (plot.yPrint)
                no_printloop(group, counts[group], false, index, kPlotY);
        }
    }
}

void CWaveformTables::no_printloop(int group, int count, bool measure, int plot, int column)
{
    try {
        Table(group, count, measure, plot, column);
    } catch (...) {
        // The table ends here; the run goes on.
        VerboseLog("%s\n", "CG2DDoc::no_printloop");
        ReportException(run_.run, nullptr, std::current_exception(), nullptr);
    }
}

void CWaveformTables::WriteCell(CPlot& plot, int column, const std::string& text, bool measure, bool& firstCell)
{
    int32_t& width = column == kPlotX ? plot.xWidth : plot.yWidth;
    if (measure) {
        const int length = text == "NA" ? 3 : static_cast<int>(text.size());
        width = std::max(width, length + 1);
    } else {
        CTextFile& stream = *run_.stream;
        if (firstCell)
            stream.Write(" ");
        stream.Printf("%c%*s", firstCell ? ' ' : settings_.delimiter, static_cast<int>(width), text.c_str());
    }
    firstCell = false;
}

void CWaveformTables::Table(int group, int count, bool measure, int plotChoice, int columnChoice)
{
    CTextFile& stream = *run_.stream;
    double start = run_.rangeStart;
    double end = run_.rangeEnd;
    if (waveformOutput) {
        PrintWaveformHeaders(group, measure, plotChoice, columnChoice);
        if (stream.status != 0)
            waveformOutput = false;
    }
    if (stream.status != 0)
        return;

    if (!IsDistortion(run_.analysisKind)) {
        double low = start;
        double high = end;
        std::string error;
        const char* failedLimit = nullptr;
        if (!EvaluateRangeText(settings_.beginPrintingAt, run_.run, low, error))
            failedLimit = "Low Range";
        else if (!EvaluateRangeText(settings_.endPrintingAt, run_.run, high, error))
            failedLimit = "High Range";
        if (failedLimit) {
            if (!measure) {
                stream.Printf("%s %s\n", failedLimit, error.c_str());
                return;
            }
        } else {
            if (low > high)
                std::swap(low, high);
            end = std::min(end, high);
            start = std::max(start, low);
        }
    }
    if (data_.plots.empty())
        return;

    CPlottedValues values(data_, nullptr);
    const bool acLike = IsAcLike(run_.analysisKind);
    const bool multiplicative = acLike && run_.frequencyMethod == 2;
    double ratio = 1.0;
    double step = 0.0;
    const CPlot& firstPlot = data_.plots[0];
    if (multiplicative) {
        const bool chart = firstPlot.chartType == kChartPolar || firstPlot.chartType == kChartSmith;
        const int xColumn = chart ? 0 : firstPlot.column[kPlotX];
        const double first = values.Value(xColumn, BranchFirst(firstPlot));
        const double second = values.Value(xColumn, BranchFirst(firstPlot) + 1);
        if (!(first > 0.0))
            return;   // no rows on a logarithmic scale that does not start above 0
        ratio = second / first;
    } else if (count > 1) {
        step = (end - start) / (count - 1);
    }
    const bool indexMode = (acLike && run_.frequencyMethod == 3) || group == 1;
    if (!HasPoints(firstPlot) && !indexMode)
        return;

    const size_t plotCount = data_.plots.size();
    searchStart_.assign(plotCount, 0);
    lowerBound_.assign(plotCount, 0);
    int firstRow = 0;
    int lastRow = count - 1;
    for (size_t index = 0; index < plotCount; ++index) {
        CPlot& plot = data_.plots[index];
        lowerBound_[index] = searchStart_[index] = std::max(0, BranchFirst(plot));
        plot.hasCachedY = false;
        if (indexMode) {
            firstRow = lowerBound_[index];
            lastRow = BranchLast(plot);
        }
    }
    double runningX = !indexMode && count == 1 ? end : start;

    std::vector<int> plotsOfTable;
    if (plotChoice >= 0)
        plotsOfTable.push_back(plotChoice);
    else
        plotsOfTable = order_.empty() ? std::vector<int>() : order_;
    if (plotsOfTable.empty())
        for (size_t index = 0; index < plotCount; ++index)
            plotsOfTable.push_back(static_cast<int>(index));

    bool anyCell = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (stream.status != 0)
            break;
        const double rowX = indexMode ? values.Value(0, row) : runningX;
        bool firstCell = true;
        for (int index : plotsOfTable) {
            if (index < 0 || static_cast<size_t>(index) >= plotCount)
                continue;
            CPlot& plot = data_.plots[static_cast<size_t>(index)];
            if (!HasPoints(plot) || !InGroup(plot, group))
                continue;
            // The X the cells show: the row's X as the plot's X format writes it.
            const double shownX = StrToValue(FormatAxisValue(plot, rowX, kPlotX).c_str(), nullptr, nullptr, nullptr);
            for (int column = kPlotX; column <= kPlotY; ++column) {
                if (columnChoice >= 0 && column != columnChoice)
                    continue;
                if (!(column == kPlotX ? plot.xPrint : plot.yPrint))
                    continue;
                const CPlotNumberFormat& format = column == kPlotX ? plot.xFormat : plot.yFormat;
                if (measure && plot.xFormat.letter == 'E' && plot.yFormat.letter == 'E') {
                    int32_t& width = column == kPlotX ? plot.xWidth : plot.yWidth;
                    width = std::max(width, format.digits + 8);
                    firstCell = false;
                    anyCell = true;
                    continue;
                }
                std::string text;
                if (row - firstRow < plot.leadingEmptyRows) {
                    text = "NA";
                } else if (measure && column == kPlotY && format.letter == 'E') {
                    text.assign(static_cast<size_t>(format.digits + 6), ' ');
                } else {
                    double value = 0.0;
                    if (indexMode) {
                        value = values.Value(plot.column[column], row);
                    } else if (column == kPlotX) {
                        // The X column looked up over itself is the row's X; interpolating it in
                        // log X would bend it (3.16 between 1 and 10 would read 5.5).
                        value = shownX;
                    } else {
                        CYAtXQuery query;
                        query.x = shownX;
                        query.xColumn = plot.column[kPlotX];
                        query.yColumn = plot.column[column];
                        query.startIndex = searchStart_[static_cast<size_t>(index)];
                        query.lastIndex = BranchLast(plot);
                        query.flags = multiplicative ? kInterpolateLogX : 0;
                        query.monotonic = !plot.unorderedX;
                        const int found = GetYAtX(values, query, value, nullptr);
                        const int lower = lowerBound_[static_cast<size_t>(index)];
                        searchStart_[static_cast<size_t>(index)] = plot.unorderedX ? lower : std::max(lower, found - 1);
                    }
                    if (column == kPlotY && plot.hasCachedY && plot.cachedY == value) {
                        text = plot.cachedYText;
                    } else {
                        text = FormatAxisValue(plot, value, column);
                        if (column == kPlotY) {
                            plot.hasCachedY = true;
                            plot.cachedY = value;
                            plot.cachedYText = text;
                        }
                    }
                }
                WriteCell(plot, column, text, measure, firstCell);
                anyCell = true;
            }
        }
        if (multiplicative)
            runningX *= ratio;
        else
            runningX += step;
        if (!measure && anyCell) {
            stream.Write("\n");
            if (stream.status != 0)
                waveformOutput = false;
        }
        if (CheckUserBreak(100) == 27 || UserBreak.stopFlag1) {
            UserBreak.stopFlag1 = 1;
            run_.stopped = true;
            break;
        }
    }
    if (!measure && anyCell)
        stream.Write("\n");
}

void CWaveformTables::PrintWaveformHeaders(int group, bool measure, int plotChoice, int columnChoice)
{
    if (!settings_.includeWaveformHeaders)
        return;
    CTextFile& stream = *run_.stream;
    std::vector<int> plotsOfTable;
    if (plotChoice >= 0) {
        plotsOfTable.push_back(plotChoice);
    } else {
        plotsOfTable = order_;
        if (plotsOfTable.empty())
            for (size_t index = 0; index < data_.plots.size(); ++index)
                plotsOfTable.push_back(static_cast<int>(index));
    }
    for (int row = 0; row < 2; ++row) {
        bool first = true;
        for (int index : plotsOfTable) {
            if (index < 0 || static_cast<size_t>(index) >= data_.plots.size())
                continue;
            CPlot& plot = data_.plots[static_cast<size_t>(index)];
            if (!HasPoints(plot) || !InGroup(plot, group))
                continue;
            for (int column = kPlotX; column <= kPlotY; ++column) {
                if (columnChoice >= 0 && column != columnChoice)
                    continue;
                if (!(column == kPlotX ? plot.xPrint : plot.yPrint))
                    continue;
                if (!measure && first)
                    stream.Write(" ");
                PrintWaveformHeaderCell(plot, column, row, measure, first);
                first = false;
            }
        }
        if (!measure && !first)
            stream.Write("\n");
    }
}

void CWaveformTables::PrintWaveformHeaderCell(CPlot& plot, int column, int row, bool measure, bool first)
{
    std::string text;
    if (row == 1) {
        const std::string unit = GetUnitText(plot, column);
        if (!unit.empty())
            text = "(" + unit + ")";
    } else if (column == kPlotY) {
        text = plot.alias.empty() ? plot.yExpression : plot.alias;
    } else {
        text = plot.xExpression;
        if (run_.analysisKind == kAnalysisDc && strcasecmp(text.c_str(), "DCINPUT1") == 0) {
            const std::string name = DcSweptHeaderName(run_.dcVariableKind, run_.dcVariableText);
            if (!name.empty())
                text = name;
        }
    }
    text = WithoutBlanks(text);
    int32_t& width = column == kPlotX ? plot.xWidth : plot.yWidth;
    if (measure)
        width = std::max(width, static_cast<int32_t>(text.size()));
    else
        run_.stream->Printf("%c%*s", first ? ' ' : settings_.delimiter, static_cast<int>(width), text.c_str());
}
