/*
 * Turns a document's branch records and stepped quantities into lists of selectable dimensions,
 * then tests records against a choice made from those lists. BranchDimensions builds the lists,
 * BranchMatches compares one record with them, GetSelectedBranches collects the indexes that
 * match, and SelectPlotBranches stores those indexes in the choice. The overloads that take just a
 * document work on a copy of its closed records. No state is kept here between calls, so the
 * dimensions are rebuilt from the records passed in.
 */
#include "plots/plot_branch_selection.h"

#include "plots/g2d_doc.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {

std::string FormatG(double value)
{
    char text[40];
    // %g keeps six significant digits and drops trailing zeros: 27.0 becomes "27" and 0.00001
    // becomes "1e-05".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The branch records that hold a closed branch.
int RecordCount(const CG2DDoc& doc)
{
    // Held to the records present, so the end iterator in ClosedRecords stays inside the vector
    // when branchCount is negative or larger than the vector.
    return std::clamp<int>(doc.waveforms.branchCount, 0, static_cast<int>(doc.waveforms.branchRecords.size()));
}

bool IsStepped(int code)
{
    return code >= kDimensionStepped && code < kDimensionStepped + kChoiceSteppedCount;
}

// The dimension of an index-valued coordinate: one entry per index that occurs in some branch,
// with the text of its value; present only when two or more occur.
CBranchDimension IndexDimension(const std::vector<CBranchRecord>& records, int code, const char* label,
                                double (*value)(const CBranchRecord&))
{
    CBranchDimension dimension{code, label, {}};
    // The map sorts the entries by index, and emplace keeps the value of the first record that has
    // an index; later records with the same index add nothing.
    std::map<int, double> seen;
    for (const CBranchRecord& record : records)
        seen.emplace(BranchCoordinateIndex(record, code), value(record));
    // Runs and cases are counted from 0 in the choice but listed from 1, so index 2 gets the text
    // "3". Other coordinates list their value.
    for (const auto& [index, v] : seen)
        dimension.entries.emplace_back(index, code == kDimensionRun || code == kDimensionCase ? std::to_string(index + 1)
                                                                                              : FormatG(v));
    return dimension;
}

} // namespace

std::vector<CBranchRecord> ClosedRecords(const CG2DDoc& doc)
{
    const auto& records = doc.waveforms.branchRecords;
    return {records.begin(), records.begin() + RecordCount(doc)};
}

int BranchCoordinateIndex(const CBranchRecord& record, int code)
{
    switch (code) {
    case kDimensionTemperature: return record.temperatureIndex;
    case kDimensionCase: return record.monteCarloCase - 1;
    // A record with 0 accumulated runs is treated like run 1: both give index 0, never -1.
    case kDimensionRun: return std::max(record.accumulatedRuns, 1) - 1;
    case kDimensionDcVariable2: return record.dcOuterIndex;
    default:
        // The range test is what keeps the array index below valid; an unknown code falls through
        // to coordinate 0.
        if (IsStepped(code))
            return record.steppedIndexes[code - kDimensionStepped];
        return 0;
    }
}

std::vector<CBranchDimension> BranchDimensions(const CG2DDoc& doc, bool withCases)
{
    return BranchDimensions(doc, ClosedRecords(doc), withCases);
}

std::vector<CBranchDimension> BranchDimensions(const CG2DDoc& doc, const std::vector<CBranchRecord>& records,
                                               bool withCases)
{
    std::vector<CBranchDimension> dimensions;
    // always lowers the threshold from two entries to one. A dimension without entries is dropped
    // either way.
    auto keep = [&dimensions](CBranchDimension dimension, bool always) {
        if (dimension.entries.size() > 1 || (always && !dimension.entries.empty()))
            dimensions.push_back(std::move(dimension));
    };
    keep(IndexDimension(records, kDimensionRun, kLabelRun,
                        [](const CBranchRecord& r) { return double(r.accumulatedRuns); }),
         false);
    if (records.empty()) {
        // A run whose rows only plot stores no branch: its temperature list is the run's own.
        for (const CBoundStep& step : SteppedQuantities(doc))
            if (step.entry == -1 && step.values.size() > 1) {
                CBranchDimension dimension{kDimensionTemperature, kLabelTemperature, {}};
                for (size_t i = 0; i < step.values.size(); ++i)
                    dimension.entries.emplace_back(static_cast<int>(i), FormatG(step.values[i]));
                dimensions.push_back(std::move(dimension));
            }
    } else {
        keep(IndexDimension(records, kDimensionTemperature, kLabelTemperature,
                            [](const CBranchRecord& r) { return r.temperature; }),
             false);
    }
    // The stepped quantities with their names and value texts.
    for (const CBoundStep& step : SteppedQuantities(doc)) {
        // The range test keeps the resulting code within the block that IsStepped recognises.
        // Entry -1, the temperature, has been handled above and must not produce a stepped code
        // here.
        if (step.entry < 0 || step.entry >= kChoiceSteppedCount || step.values.size() < 2)
            continue;
        CBranchDimension dimension{kDimensionStepped + step.entry, step.label.empty() ? step.name : step.label, {}};
        // Entries are numbered by position in the value list, whether or not a record uses the
        // value. A value without a prepared text is formatted from its number.
        for (size_t i = 0; i < step.values.size(); ++i)
            dimension.entries.emplace_back(static_cast<int>(i), i < step.texts.size() ? step.texts[i] : FormatG(step.values[i]));
        dimensions.push_back(std::move(dimension));
    }
    if (withCases)
        keep(IndexDimension(records, kDimensionCase, kLabelCase,
                            [](const CBranchRecord& r) { return double(r.monteCarloCase); }),
             false);
    // A DC sweep's second variable is offered even with one value.
    if (doc.analysisKind == kAnalysisDc && doc.dcSweepMethod[1] != kSweepNone)
        keep(IndexDimension(records, kDimensionDcVariable2, kLabelDcVariable2,
                            [](const CBranchRecord& r) { return r.dcOuterValue; }),
             true);
    return dimensions;
}

bool BranchMatches(const CBranchChoice& choice, const CBranchRecord& record,
                   const std::vector<CBranchDimension>& dimensions, int excluded, bool steppedTogether)
{
    for (const CBranchDimension& dimension : dimensions) {
        if (dimension.code == excluded || (steppedTogether && IsStepped(excluded) && IsStepped(dimension.code)))
            continue;
        // A dimension missing from the list is never compared, so a choice left over for it cannot
        // reject a record.
        const int wanted = choice.Of(dimension.code);
        const int coordinate = BranchCoordinateIndex(record, dimension.code);
        if (wanted == kChoiceAll) {
            if (excluded != -1)
                continue;
            // With excluded at -1, "All" on a stepped quantity lets a record with index 0 pass and
            // rejects one with index 2.
            if (IsStepped(dimension.code) && coordinate == 0)
                continue;
            return false;
        }
        if (wanted != coordinate)
            return false;
    }
    return true;
}

std::vector<int> GetSelectedBranches(const CG2DDoc& doc, const CBranchChoice& choice, int excluded)
{
    return GetSelectedBranches(doc, ClosedRecords(doc), choice, excluded);
}

std::vector<int> GetSelectedBranches(const CG2DDoc& doc, const std::vector<CBranchRecord>& records,
                                     const CBranchChoice& choice, int excluded)
{
    const std::vector<CBranchDimension> dimensions = BranchDimensions(doc, records, true);
    std::vector<int> branches;
    for (size_t b = 0; b < records.size(); ++b)
        if (BranchMatches(choice, records[b], dimensions, excluded, doc.steppingSimultaneous != 0))
            branches.push_back(static_cast<int>(b));
    return branches;
}

void ClampChoice(CBranchChoice& choice, const std::vector<CBranchDimension>& dimensions)
{
    // Done outside the loop because dimensions may hold no case list, and then the loop would not
    // reach this value.
    if (choice.monteCarloCase < 0 && choice.monteCarloCase != kChoiceAll)
        choice.monteCarloCase = 0;
    for (const CBranchDimension& dimension : dimensions) {
        int32_t* value = choice.Of(dimension.code);
        // With 3 entries a choice of 5 becomes 2; with no entries it becomes 0. The pointer is
        // tested first because a code may have no value in the choice.
        if (value && *value != kChoiceAll && *value >= static_cast<int>(dimension.entries.size()))
            *value = std::max(0, static_cast<int>(dimension.entries.size()) - 1);
    }
}

int LargestScrollPosition(int items, int columns, int visibleRows)
{
    if (columns <= 0)
        return 0;
    // The sum rounds the division up: 7 items in 3 columns need (7 + 3 - 1) / 3 = 3 rows, so with
    // 2 visible rows the largest position is 1.
    return std::max(0, (items + columns - 1) / columns - visibleRows);
}

void SelectPlotBranches(const CG2DDoc& doc, CBranchChoice& choice)
{
    choice.FreeList();
    bool any = false;
    // as_const picks the overload of Of that returns the value; on a non-const choice Of returns a
    // pointer, as ClampChoice uses it.
    for (const CBranchDimension& dimension : BranchDimensions(doc, true))
        any = any || std::as_const(choice).Of(dimension.code) != kChoiceAll;
    if (!any)
        return;
    // "All" in a dimension keeps every value of it.
    const std::vector<int> branches = GetSelectedBranches(doc, choice, kDimensionExpressions);
    choice.selected.assign(branches.begin(), branches.end());
    // Set even when the list is empty, so a choice that matches no branch stays distinct from one
    // that restricts nothing.
    choice.restricted = true;
}
