// The plot rows of an analysis document: inserting, deleting, moving and sorting them with the plot
// links and derived-row parents kept right, the texts of the grid cells, and the defaults that fill
// an empty set-up.
#include "expr/analysis_kinds.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "netlist/value_lists.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_rows.h"
#include "support/number_text.h"
#include "support/text_copy.h"
#include "support/text_scan.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

bool KeepsFixedRows(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation || kind == kAnalysisStability;
}

bool IsDistortionKind(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

// The alias ids above after that no user row but skip holds, smallest first. The ids held are
// gathered once: rows that get their ids one after another ask it for the next (a scan of the rows
// per candidate id made many rows cubic). With at most userCount ids held, every answer lies within
// the first userCount + 1 ids above after.
class CFreeAliasIds {
public:
    CFreeAliasIds(const std::vector<CLimitRow>& rows, int userCount, int after, int skip)
        : after_(after), held_(static_cast<size_t>(std::max(userCount, 0)) + 1, 0)
    {
        for (int i = 0; i < userCount; ++i) {
            const int64_t offset = int64_t{rows[static_cast<size_t>(i)].aliasId} - after - 1;
            if (i != skip && offset >= 0 && offset < static_cast<int64_t>(held_.size()))
                held_[static_cast<size_t>(offset)] = 1;
        }
    }
    // The smallest id not held and not given before.
    int Next()
    {
        while (next_ < held_.size() && held_[next_])
            ++next_;
        return after_ + 1 + static_cast<int>(next_++);
    }

private:
    int after_;
    std::vector<char> held_;
    size_t next_ = 0;
};

int FreeAliasId(const std::vector<CLimitRow>& rows, int userCount, int after, int skip)
{
    return CFreeAliasIds(rows, userCount, after, skip).Next();
}

// Maps a row index through newIndex (-1: the row is gone).
void Remap(int32_t& index, const std::vector<int>& newIndex)
{
    if (index >= 0 && static_cast<size_t>(index) < newIndex.size())
        index = newIndex[static_cast<size_t>(index)];
}

// A number as the range texts hold it: "%.6g" (or "%g") with a short exponent.
std::string RangeNumber(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    CleanNumberText(buffer);
    return buffer;
}

// Splits at top-level commas (commas inside parentheses do not split).
std::vector<std::string> SplitTopLevel(const std::string& text)
{
    std::vector<std::string> parts;
    std::string copy = text;
    char* part = copy.data();
    for (;;) {
        char* rest = SplitAtTopComma(part);
        parts.emplace_back(part);
        if (rest == part + std::strlen(part))   // no comma followed
            break;
        part = rest;
    }
    return parts;
}

} // namespace

// ---- row list ----

void CG2DDoc::SetRowCount(int count)
{
    if (count < 0)
        count = 0;
    const size_t before = plotRows.size();
    plotRows.resize(static_cast<size_t>(count));
    for (size_t index = before; index < plotRows.size(); ++index) {
        CLimitRow& row = plotRows[index];
        row.Reset(static_cast<int>(index));
        if (IsDistortionKind(analysisKind))
            row.style.rainbow = 1;
        // A SPICE text's .PLOT rows name only their Y expression: they plot over the kind's variable.
        row.xExpression = GetDefaultXExpression(analysisKind);
    }
}

int UserRowCount(const CG2DDoc& doc)
{
    for (size_t i = 0; i < doc.plotRows.size(); ++i) {
        if (doc.plotRows[i].parentRow != -1)
            return static_cast<int>(i);
    }
    return static_cast<int>(doc.plotRows.size());
}

int NextFreeAliasId(const CG2DDoc& doc, int after)
{
    return FreeAliasId(doc.plotRows, UserRowCount(doc), after, -1);
}

bool CanDeleteRow(const CG2DDoc& doc, int row)
{
    if (UserRowCount(doc) <= 1)
        return false;
    return !(KeepsFixedRows(doc.analysisKind) && row < doc.fixedRows);
}

void LayoutGridColumns(int32_t (&widths)[6], int available)
{
    constexpr int kYExpression = 3;
    constexpr int32_t kNarrowest = 50;
    int excess = -available;
    for (const int32_t width : widths)
        excess += width;
    if (excess <= 0) {
        widths[kYExpression] -= excess;
        return;
    }
    while (excess > 0) {
        int widest = -1;
        for (int column = 0; column < 6; ++column)
            if (widths[column] > kNarrowest && (widest < 0 || widths[column] > widths[widest]))
                widest = column;
        if (widest < 0)
            return;
        const int take = std::min(excess, widths[widest] - kNarrowest);
        widths[widest] -= take;
        excess -= take;
    }
}

bool IsMovableRow(const CG2DDoc& doc, int row)
{
    return row >= 0 && row < UserRowCount(doc) && !(KeepsFixedRows(doc.analysisKind) && row < doc.fixedRows);
}

int InsertRow(CG2DDoc& doc, int position, bool rawOnly)
{
    const int oldCount = static_cast<int>(doc.plotRows.size());
    doc.SetRowCount(oldCount + 1);
    if (KeepsFixedRows(doc.analysisKind) && position < doc.fixedRows)
        position = doc.fixedRows;
    const int index = std::min(oldCount, std::max(position, 0));
    for (int i = oldCount; i > index; --i)
        doc.plotRows[static_cast<size_t>(i)] = doc.plotRows[static_cast<size_t>(i - 1)];
    for (int32_t& link : doc.plotRowLinks) {
        if (link >= index)
            ++link;
    }
    for (int i = 0; i <= oldCount; ++i) {
        if (i != index && doc.plotRows[static_cast<size_t>(i)].parentRow >= index)
            ++doc.plotRows[static_cast<size_t>(i)].parentRow;
    }
    if (rawOnly)
        return index;

    CLimitRow& row = doc.plotRows[static_cast<size_t>(index)];
    if (position > 0 && index > 0) {
        row = doc.plotRows[static_cast<size_t>(index - 1)];
        row.SetDefaultStyle(std::min(oldCount, position));
    }
    row.flags &= static_cast<uint16_t>(~kRowInsertClearedBits);
    row.FillEmptyNumberFormats();
    row.aliasId = FreeAliasId(doc.plotRows, UserRowCount(doc), 0, index);
    if (row.xRange.empty())
        row.xRange = "Auto";
    if (row.yRange.empty())
        row.yRange = "Auto";
    if (doc.visibleRowLimit <= 0 || doc.visibleRows < doc.visibleRowLimit)
        ++doc.visibleRows;
    doc.MarkCircuitChanged();
    return index;
}

void DropDerivedRows(CG2DDoc& doc)
{
    const int users = UserRowCount(doc);
    doc.plotRows.resize(static_cast<size_t>(users));
    for (int32_t& link : doc.plotRowLinks) {
        if (link >= users)
            link = -1;
    }
}

bool DeleteUserRow(CG2DDoc& doc, int row)
{
    if (UserRowCount(doc) < 2 || row < 0 || row >= UserRowCount(doc))
        return false;
    // The row and the rows derived from it go; every later row moves up by the rows gone before it.
    std::vector<int> newIndex(doc.plotRows.size(), -1);
    int next = 0;
    for (size_t i = 0; i < doc.plotRows.size(); ++i) {
        const bool gone = static_cast<int>(i) == row || doc.plotRows[i].parentRow == row;
        newIndex[i] = gone ? -1 : next++;
    }
    std::vector<CLimitRow> kept;
    kept.reserve(static_cast<size_t>(next));
    for (size_t i = 0; i < doc.plotRows.size(); ++i) {
        if (newIndex[i] >= 0)
            kept.push_back(std::move(doc.plotRows[i]));
    }
    doc.plotRows = std::move(kept);
    for (CLimitRow& r : doc.plotRows)
        Remap(r.parentRow, newIndex);
    for (int32_t& link : doc.plotRowLinks)
        Remap(link, newIndex);
    doc.MarkCircuitChanged();
    doc.accumulatedRuns = 0;
    return true;
}

void SwapRows(CG2DDoc& doc, int a, int b)
{
    const int users = UserRowCount(doc);
    if (a < 0 || b < 0 || a >= users || b >= users || a == b)
        return;
    std::swap(doc.plotRows[static_cast<size_t>(a)], doc.plotRows[static_cast<size_t>(b)]);
    auto exchange = [a, b](int32_t& index) {
        if (index == a)
            index = b;
        else if (index == b)
            index = a;
    };
    for (int32_t& link : doc.plotRowLinks)
        exchange(link);
    for (CLimitRow& r : doc.plotRows)
        exchange(r.parentRow);
    doc.MarkCircuitChanged();
    doc.accumulatedRuns = 0;
}

void SortRows(CG2DDoc& doc, bool byPlotGroup)
{
    const int users = UserRowCount(doc);
    std::vector<int> order(doc.plotRows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    auto key = [&](int index) -> const std::string& {
        const CLimitRow& row = doc.plotRows[static_cast<size_t>(index)];
        return byPlotGroup ? row.plotGroup : row.page;
    };
    const int first = std::max(doc.fixedRows, 0);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = first; i + 1 < users; ++i) {
            if (str_cmpnatural(key(order[static_cast<size_t>(i)]).c_str(),
                               key(order[static_cast<size_t>(i + 1)]).c_str()) > 0) {
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i + 1)]);
                swapped = true;
            }
        }
    }
    std::vector<CLimitRow> sorted;
    sorted.reserve(doc.plotRows.size());
    std::vector<int> newIndex(doc.plotRows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(doc.plotRows[static_cast<size_t>(order[i])]));
        newIndex[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    doc.plotRows = std::move(sorted);
    for (CLimitRow& r : doc.plotRows)
        Remap(r.parentRow, newIndex);
    for (int32_t& link : doc.plotRowLinks)
        Remap(link, newIndex);
    doc.MarkCircuitChanged();
    doc.accumulatedRuns = 0;
}

void StoreRangeText(CG2DDoc& doc, int plot, int axis, double high, double low, double grid)
{
    if (plot < 0 || static_cast<size_t>(plot) >= doc.plotRowLinks.size())
        return;
    const int link = doc.plotRowLinks[static_cast<size_t>(plot)];
    if (link < 0 || static_cast<size_t>(link) >= doc.plotRows.size())
        return;
    CLimitRow& row = doc.plotRows[static_cast<size_t>(link)];
    // Six digits, unless the range is narrower than they show: a nearly flat curve's automatic
    // range written as "1.18719e-7,1.18719e-7" would read back as of no width, and the next run
    // would refuse it. More digits up to a round trip keep the two ends apart.
    std::string text = RangeNumber("%.6g", high);
    if (low != 0.0) {
        std::string lowText = RangeNumber("%.6g", low);
        for (const char* format : {"%.9g", "%.12g", "%.15g", "%.17g"}) {
            if (lowText != text || low == high)
                break;
            text = RangeNumber(format, high);
            lowText = RangeNumber(format, low);
        }
        text += "," + lowText;
    }
    (axis == 0 ? row.xRange : row.yRange) = text;
    (axis == 0 ? row.xGrid : row.yGrid) = grid != 0.0 ? RangeNumber("%g", grid) : std::string();
}

// ---- grid cells ----

std::string GetCellText(const CG2DDoc& doc, int rowIndex, int column)
{
    if (rowIndex < 0 || static_cast<size_t>(rowIndex) >= doc.plotRows.size())
        return {};
    const CLimitRow& row = doc.plotRows[static_cast<size_t>(rowIndex)];
    switch (column) {
    case 0:
        return row.page;
    case 1:
        return row.plotGroup;
    case 2:
        return row.xExpression;
    case 3:
        return row.yExpression;
    case 4:
    case 5: {
        const bool x = column == 4;
        std::string text = x ? row.xRange : row.yRange;
        const std::string& grid = x ? row.xGrid : row.yGrid;
        const std::string& bold = x ? row.xBoldGrid : row.yBoldGrid;
        if (!grid.empty() || !bold.empty()) {
            if (text.find(',') == std::string::npos || text.back() == ',')
                text += text.empty() || text.back() != ',' ? ",0" : "0";
            text += "," + grid;
            if (!bold.empty())
                text += "," + bold;
        }
        return text + (x ? row.xComment : row.yComment);
    }
    default:
        return {};
    }
}

void SetCellText(CG2DDoc& doc, int rowIndex, int column, const std::string& text)
{
    if (rowIndex < 0 || static_cast<size_t>(rowIndex) >= doc.plotRows.size())
        return;
    CLimitRow& row = doc.plotRows[static_cast<size_t>(rowIndex)];
    auto store = [&doc](std::string& field, const std::string& value) {
        if (field == value)
            return false;
        field = value;
        doc.MarkCircuitChanged();
        return true;
    };
    switch (column) {
    case 0:
        if (store(row.page, TrimmedCopy(text)))
            doc.accumulatedRuns = 0;
        break;
    case 1:
        row.plotGroup = text.substr(0, 3);
        break;
    case 2:
    case 3:
        if (store(column == 2 ? row.xExpression : row.yExpression, text))
            doc.accumulatedRuns = 0;
        break;
    case 4:
    case 5: {
        const bool x = column == 4;
        // The comment starts at the first ';' outside double quotes.
        size_t commentAt = std::string::npos;
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (text[i] == ';' && !quoted) {
                commentAt = i;
                break;
            }
        }
        const std::string comment = commentAt == std::string::npos ? "" : text.substr(commentAt);
        const std::vector<std::string> parts = SplitTopLevel(text.substr(0, commentAt));
        auto part = [&parts](size_t i) { return i < parts.size() ? TrimmedCopy(parts[i]) : std::string(); };
        std::string range = part(0);
        if (parts.size() > 1)
            range += "," + part(1);
        store(x ? row.xRange : row.yRange, range);
        store(x ? row.xGrid : row.yGrid, part(2));
        store(x ? row.xBoldGrid : row.yBoldGrid, part(3));
        store(x ? row.xComment : row.yComment, comment);
        break;
    }
    default:
        break;
    }
}

// ---- defaults of an empty set-up ----

const CNodeTable* CG2DDoc::NodesForDefaultRows() const
{
    const CThread* run = circuitDocument ? circuitDocument->GetThread() : nullptr;
    return run ? &run->nodes : nullptr;
}

namespace {

bool AllDigits(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The first `wanted` nodes in the order default rows take them: analog before digital; within each,
// the nodes the user named before the ones that only have a number; node-number order inside each
// group, table order among entries of one number. Only as many as the rows take are kept while the
// table is read: a deep hierarchy's table holds millions of entries with long scoped names.
std::vector<const CNodeEntry*> DefaultRowNodes(const CNodeTable* table, size_t wanted)
{
    struct CRanked {
        int group;
        int number;
        size_t at;
    };
    const auto before = [](const CRanked& a, const CRanked& b) {
        return std::tie(a.group, a.number, a.at) < std::tie(b.group, b.number, b.at);
    };
    std::vector<CRanked> first;   // a heap of the first ones met, the last of them on top
    first.reserve(wanted);
    const size_t inUse = table ? std::min(static_cast<size_t>(std::max(0, table->count)), table->entries.size()) : 0;
    for (size_t i = 0; i < inUse && wanted > 0; ++i) {
        const CNodeEntry& node = table->entries[i];
        if (node.number <= 0)
            continue;
        // A name inside a call holds its scope's '.': only a whole name may be all digits.
        const CRanked item{(node.nodeClass == 1 ? 2 : 0) + (!node.scope && AllDigits(node.text.view()) ? 1 : 0),
                           node.number, i};
        if (first.size() < wanted) {
            first.push_back(item);
            std::push_heap(first.begin(), first.end(), before);
        } else if (before(item, first.front())) {
            std::pop_heap(first.begin(), first.end(), before);
            first.back() = item;
            std::push_heap(first.begin(), first.end(), before);
        }
    }
    std::sort_heap(first.begin(), first.end(), before);
    std::vector<const CNodeEntry*> nodes;
    nodes.reserve(first.size());
    for (const CRanked& entry : first)
        nodes.push_back(&table->entries[entry.at]);
    return nodes;
}

} // namespace

int SetDefaultLimits(CG2DDoc& doc, bool keepExpressions, bool forceAutoRanges, bool refreshWindow)
{
    SelectLimitsTemplate(doc, nullptr);
    int filled = 0;

    // A dynamic mode runs at 27 degrees unless told otherwise; the frequency list of Dynamic AC
    // has no default: a run without frequencies is refused.
    const CDynamicModeState& modeState = WorkspaceState().dynamicMode;
    if (modeState.mode == kDynamicDc || modeState.mode == kDynamicAc) {
        if (std::string& temperature = doc.dynamic.temperature; temperature.empty())
            temperature = "27";
        if (std::string& step = GetDynamicSliderStepText(doc); step.empty())
            step = modeState.sliderStepDefault;
    }

    if (!keepExpressions) {
        const int count = GetLimitFieldCount(doc.analysisKind);
        for (int field = 0; field < count; ++field) {
            std::string& text = doc.limits.Field(field);
            if (!text.empty())
                continue;
            text = GetLimitFieldDefault(&doc, doc.analysisKind, field);
            if (!text.empty())
                filled = 1;
        }
    }

    const bool twoRowsPerNode = IsAcTypeKind(doc.analysisKind);
    const int users = UserRowCount(doc);
    // A node serves one row or two: no more nodes than rows are taken.
    const std::vector<const CNodeEntry*> nodes =
        keepExpressions ? std::vector<const CNodeEntry*>{}
                        : DefaultRowNodes(doc.NodesForDefaultRows(), static_cast<size_t>(std::max(0, users)));
    size_t nextNode = 0;
    int servedByNode = 0;
    // The rows without an id take the free ones in turn, as NextFreeAliasId(0) would give them.
    CFreeAliasIds freeIds(doc.plotRows, users, 0, -1);
    for (int index = 0; index < users; ++index) {
        CLimitRow& row = doc.plotRows[static_cast<size_t>(index)];
        if (!(row.flags & kRowPrintOnly) && !row.HasPlotGroup())
            continue;
        if (!keepExpressions && row.yExpression.empty()) {
            if (nextNode >= nodes.size()) {
                // Every node has its row: the rows still empty are not plotted.
                for (int rest = index; rest < users; ++rest) {
                    CLimitRow& left = doc.plotRows[static_cast<size_t>(rest)];
                    if (left.yExpression.empty())
                        left.plotGroup.clear();
                }
                break;
            }
            const CNodeEntry& node = *nodes[nextNode];
            if (node.nodeClass == 1)
                row.yExpression = twoRowsPerNode ? "" : "d(" + node.Name() + ")";
            else if (twoRowsPerNode)
                row.yExpression = (index % 2 == 0 ? "dB(v(" : "ph(v(") + node.Name() + "))";
            else
                row.yExpression = "v(" + node.Name() + ")";
            if (++servedByNode >= (twoRowsPerNode ? 2 : 1)) {
                ++nextNode;
                servedByNode = 0;
            }
            filled = 1;
        }
        if (row.xExpression.empty()) {
            row.xExpression = GetDefaultXExpression(doc.analysisKind);
            filled = 1;
        }
        if (row.FillEmptyNumberFormats())
            filled = 1;
        if (row.aliasId == -1)
            row.aliasId = freeIds.Next();
        if (IsDistortionKind(doc.analysisKind) && index < doc.fixedRows)
            continue;
        for (std::string* range : {&row.xRange, &row.yRange}) {
            if (range->empty() || forceAutoRanges) {
                *range = "Auto";
                filled = 1;
            }
        }
    }

    if (filled) {
        doc.MarkCircuitChanged();
        if (refreshWindow)
            doc.RefreshLimitsGrid();
    }
    return filled;
}
