/*
 * Fills plot rows with their defaults and tidies the row list of an analysis document.
 * FinishPlotRows works on rows whose flags and group texts are already set: it merges first, then
 * renumbers the groups, and only then clears the naming mark that the renumbering reads.
 * EnsureDefaultRows acts on an empty list alone, so calling it before rows are added would put its
 * own rows among them. Rows are known by their position in doc.plotRows, so an index held across a
 * deletion or merge may point to another row.
 */
#include "plots/analysis_limits.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "netlist/value_lists.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/text_copy.h"
#include "run/value_eval.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Empty text, "0" and text that does not start with a number all give 0, which the merge below
// takes as no group.
int RowGroupNumber(const CLimitRow& row)
{
    return row.plotGroup.empty() ? 0 : std::atoi(row.plotGroup.c_str());
}

// Both rows show the same curve: equal expressions, and equal ranges where both have one.
bool RowsAreEqual(const CLimitRow& a, const CLimitRow& b)
{
    if (a.xExpression != b.xExpression || a.yExpression != b.yExpression)
        return false;
    // An empty range matches any other, so equality is not transitive: a row without a range
    // equals both "5,0" and "9,0", which differ from each other.
    if (!a.xRange.empty() && !b.xRange.empty() && a.xRange != b.xRange)
        return false;
    if (!a.yRange.empty() && !b.yRange.empty() && a.yRange != b.yRange)
        return false;
    return true;
}

// A null run does not count as ignoring commands; the callers then still depend on the kind
// AnalysisKindOf gives for it.
bool CommandsIgnored(const CThread* run)
{
    return run && run->analysisCommandsIgnored;
}

} // namespace

// ---- plot rows and stepping entries ----

void CLimitRow::SetPlotGroup(int group)
{
    if (group <= 0) {
        plotGroup.clear();
        return;
    }
    plotGroup = std::to_string(group > kMaxPlotGroup ? kMaxPlotGroup : group);
}

void CLimitRow::SetDefaultStyle(int index)
{
    // Only the stored index wraps: 12 is kept as 2, while the style itself receives the full 12.
    styleIndex = index % 10;
    slopeCalculation = PlotDefaults().slopeCalculation;
    style.SetDefault(index);
}

void CLimitRow::Reset(int index)
{
    // Starting from a fresh row returns each field to its initializer, so a field added later is
    // reset without a line here.
    CLimitRow fresh;
    fresh.axisFormats = PlotDefaults().numberFormats;
    fresh.SetDefaultStyle(index);
    *this = std::move(fresh);
}

bool CLimitRow::FillEmptyNumberFormats()
{
    bool filled = false;
    const CAxisFormats& defaults = PlotDefaults().numberFormats;
    for (size_t axis = 0; axis < 2; ++axis) {
        for (size_t i = 0; i < 3; ++i) {
            if (axisFormats.texts[axis][i].empty()) {
                axisFormats.texts[axis][i] = defaults.texts[axis][i];
                filled = true;
            }
        }
    }
    return filled;
}

int CLimitRow::PlotGroup() const
{
    return RowGroupNumber(*this);
}

bool CLimitRow::HasPlotGroup() const
{
    // Unlike PlotGroup() != 0, this is true for "0". The cast keeps a negative char out of
    // isdigit, where it would be undefined.
    return !plotGroup.empty() && std::isdigit(static_cast<unsigned char>(plotGroup[0]));
}

// ---- the analysis document's rows ----

void DeleteRow(CG2DDoc& doc, int row)
{
    if (row >= 0 && static_cast<size_t>(row) < doc.plotRows.size())
        doc.plotRows.erase(doc.plotRows.begin() + row);
}

void FinishPlotRows(CG2DDoc& doc, const CThread* run)
{
    const int kind = AnalysisKindOf(run);
    if (CommandsIgnored(run) || kind < 0)
        return;

    // Each row j takes in every later equal row k, in the order of j and then of k. Only rows of the
    // same expressions can be equal, so each row is compared within its bucket of those; the merged
    // rows go in one pass at the end (a comparison of every pair and a deletion per merged row made
    // long .PRINT lines quadratic).
    std::unordered_map<std::string, std::vector<size_t>> buckets;
    for (size_t i = 0; i < doc.plotRows.size(); ++i) {
        const CLimitRow& row = doc.plotRows[i];
        std::string key = row.xExpression;
        // The separator keeps the pairs "ab","c" and "a","bc" from sharing a key.
        key += '\0';
        key += row.yExpression;
        buckets[std::move(key)].push_back(i);
    }
    std::vector<char> merged(doc.plotRows.size(), 0);
    // The map's order is arbitrary but harmless, since merging never crosses buckets; within one,
    // indexes ascend, so the earliest row survives.
    for (const auto& [key, members] : buckets) {
        for (size_t a = 0; a < members.size(); ++a) {
            if (merged[members[a]])
                continue;
            CLimitRow& kept = doc.plotRows[members[a]];
            for (size_t b = a + 1; b < members.size(); ++b) {
                const size_t k = members[b];
                // The comparison uses the kept row as filled so far: after an empty range took
                // "5,0" from one row, a later row with "9,0" no longer matches and stays separate.
                if (merged[k] || !RowsAreEqual(kept, doc.plotRows[k]))
                    continue;
                const CLimitRow& other = doc.plotRows[k];
                // Joining the flags also carries over kRowNamedByPlot, so a kept row counts as
                // named when only its duplicate was.
                kept.flags |= other.flags;
                if (RowGroupNumber(kept) == 0)
                    kept.plotGroup = other.plotGroup;
                if (kept.xRange.empty())
                    kept.xRange = other.xRange;
                if (kept.yRange.empty())
                    kept.yRange = other.yRange;
                merged[k] = 1;
            }
        }
    }
    size_t keptCount = 0;
    for (size_t i = 0; i < doc.plotRows.size(); ++i) {
        if (merged[i])
            continue;
        // Skips moving a row onto itself while nothing before it has been dropped.
        if (keptCount != i)
            doc.plotRows[keptCount] = std::move(doc.plotRows[i]);
        ++keptCount;
    }
    doc.plotRows.resize(keptCount);

    bool anyNamed = false;
    for (const CLimitRow& row : doc.plotRows)
        anyNamed = anyNamed || (row.flags & kRowNamedByPlot) != 0;
    int group = 0;
    int previousOld = -1;
    for (CLimitRow& row : doc.plotRows) {
        if (anyNamed && !(row.flags & kRowNamedByPlot)) {
            row.SetPlotGroup(0);
            continue;
        }
        const int old = RowGroupNumber(row);
        // A new number starts whenever the old one changes between neighbours: 3,3,1,3 becomes
        // 1,1,2,3. Unnamed rows skipped above do not break a sequence. Without named rows, those
        // of old group 0 are numbered too.
        if (group == 0 || old != previousOld)
            ++group;
        previousOld = old;
        row.SetPlotGroup(group);
    }

    // The mark must go only after the loop above has read it; left set, it would count as named in
    // the next pass.
    for (CLimitRow& row : doc.plotRows) {
        row.flags &= static_cast<uint16_t>(~kRowNamedByPlot);
        if (kind == kAnalysisAc || kind == kAnalysisStability) {
            row.flags &= static_cast<uint16_t>(~kRowDisplayA);
            row.flags |= kRowDisplayB;
        }
    }
}

void EnsureDefaultRows(CG2DDoc& doc, const CThread* run)
{
    if (CommandsIgnored(run) || AnalysisKindOf(run) < 0 || !doc.plotRows.empty())
        return;
    doc.SetRowCount(3);
    for (size_t index = 0; index < doc.plotRows.size(); ++index) {
        CLimitRow& row = doc.plotRows[index];
        row.SetPlotGroup(1);
        // Assigned rather than added, so no other flag of the new row survives.
        row.flags = kRowDisplayB;
        if (doc.analysisKind == kAnalysisTransient || doc.analysisKind == kAnalysisDc)
            row.flags |= kRowDisplayA;
        row.SetDefaultStyle(static_cast<int>(index));
    }
}

std::string GetTemperatureText(const CG2DDoc& doc, int kind)
{
    const int field = GetTemperatureFieldIndex(kind);
    if (field < 0)
        return "27";
    return doc.limits.Text(field);
}

bool IsNoiseExpression(const std::string& text)
{
    const std::string upper = UpperCopy(text);
    // A substring test, so a longer name containing either word matches as well.
    return upper.find("INOISE") != std::string::npos || upper.find("ONOISE") != std::string::npos;
}

bool PlotsUseNoise(const CG2DDoc& doc)
{
    for (const CLimitRow& row : doc.plotRows)
        if (IsNoiseExpression(row.yExpression))
            return true;
    return false;
}
