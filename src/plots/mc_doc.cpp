/*
 * Collects one value per Monte Carlo case and turns the values into statistics and histogram bars.
 * GetDocData pulls the values from the source into arrays used from index 1 to count, and the
 * remembered counters let a later call add only new branches. GetStatistics reads those arrays,
 * and SettleHistogramBins builds on it to fix the axis range, write the settled texts back into
 * the document and count the bars. ResetData must come before a refill whenever the old values no
 * longer apply.
 */
#include "plots/mc_doc.h"

#include "plots/plot_default_records.h"
#include "plots/plot_scales.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "run/value_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// A text's value; 0 when it is no number.
double HistogramTextValue(const std::string& text)
{
    return EvalValue(TrimmedCopy(text).c_str(), nullptr);
}

} // namespace

// The default ignores the choice and lists every branch. A negative count is raised to 0 first,
// since as a size it would become huge.
std::vector<int> CMCCaseSource::CaseBranches(const CBranchChoice&) const
{
    std::vector<int> branches(static_cast<size_t>(std::max(CaseBranchCount(), 0)));
    for (size_t b = 0; b < branches.size(); ++b)
        branches[b] = static_cast<int>(b);
    return branches;
}

// The order follows the color numbers, and the names are the keys LoadDefaultLook searches by, so
// a changed spelling loses that default.
const char* MCDefaultColorName(int color)
{
    static const char* const kNames[kMCColorCount] = {
        "MC Font", "MC Grid", "MC Bar Front", "MC Bar Top/Side", "MC Graph Background",
        "MC Window Background", "MCL Select", "MCL Select Box", "MCL Anchor"};
    return color >= 0 && color < kMCColorCount ? kNames[color] : "";
}

CMCDoc::CMCDoc()
{
    valueFormat.Set("3");
    yFormat.Set("2");
    formulaFormat.Set("3");
    font.SetDefault();
    // Comes after SetDefault because it replaces the font only when a default record exists.
    LoadDefaultLook();
}

void CMCDoc::LoadDefaultLook()
{
    // An entry without a record keeps its present look. The font entry takes over the whole font,
    // the others only its color.
    for (int color = 0; color < kMCColorCount; ++color)
        if (const CNamedItem* item = FindNamedItem(MCDefaultColorName(color))) {
            if (color == kMCFontColor)
                font = item->font;
            else
                colors[static_cast<size_t>(color)].color = item->font.color;
        }
}

std::string CMCDoc::GetTitleText() const
{
    return autoTitle ? TrimmedCopy(expression) : title;
}

std::string CMCDoc::WindowCaption() const
{
    return "Monte Carlo: " + GetTitleText();
}

// Emptying values is what makes the next GetDocData start from the first branch. The remembered
// counters must drop as well, because GetDocData only ever raises them.
void CMCDoc::ResetData()
{
    values.clear();
    caseNumbers.clear();
    firstCursor.clear();
    secondCursor.clear();
    count = rememberedCount = rememberedBranches = 0;
}

// Makes the next GetDocData evaluate the last branch again: with 5 branches and 5 values
// remembered it resumes at branch index 4 and overwrites slot 5.
void CMCDoc::StepBack()
{
    rememberedCount = std::max(0, rememberedCount - 1);
    rememberedBranches = std::max(0, rememberedBranches - 1);
}

int CMCDoc::GetDocData()
{
    RemoveGeneratedObjects();
    if (!source)
        return kStatusOk;
    const std::string text = TrimmedCopy(expression);
    // Must be read before the resize below, which leaves values non-empty even on a first fill.
    const bool existed = !values.empty();
    count = 0;
    if (text.empty())
        return kStatusOk;
    const int branches = source->CaseBranchCount();
    // Slot 0 stays unused, so the cases need branches + 1 entries, and one is spare. A source's
    // CaseBranches must therefore not list more branches than CaseBranchCount gives.
    const size_t room = static_cast<size_t>(std::max(branches, 0)) + 2;
    try {
        for (std::vector<double>* array : {&values, &firstCursor, &secondCursor})
            if (array->size() < room)
                array->resize(room, 0.0);
        if (caseNumbers.size() < room)
            caseNumbers.resize(room, 0);
    } catch (const std::bad_alloc&) {
        ResetData();
        return kStatusOutOfMemory;
    }
    int status = kStatusOk;
    errorText.clear();
    if (source->RanMonteCarlo()) {
        // Compiled once up front, so that a faulty expression ends with one error text instead of
        // failing on each branch.
        status = source->CompileExpression(text, errorText);
        if (status == kStatusOk) {
            count = existed ? rememberedCount : 0;
            const std::vector<int> chosen = source->CaseBranches(caseChoice);
            // Resumes behind the branches already seen. Values from earlier calls are kept as they
            // are, so a new expression or case choice takes full effect only after ResetData.
            for (size_t next = existed ? static_cast<size_t>(rememberedBranches) : 0; next < chosen.size(); ++next) {
                const int branch = chosen[next];
                if (!source->BranchUsable(branch))
                    continue;
                double value = 0.0, first = 0.0, second = 0.0;
                if (source->EvaluateOnBranch(text, branch, value, first, second) != kStatusOk)
                    continue;
                // Skipped branches leave no gap. With branches 0, 1, 2 and 1 unusable, count is 2
                // and caseNumbers holds 0 and 2, which leads from a value back to its branch.
                const size_t at = static_cast<size_t>(++count);
                values[at] = value;
                caseNumbers[at] = branch;
                firstCursor[at] = first;
                secondCursor[at] = second;
            }
            rememberedCount = std::max(rememberedCount, count);
            // Takes all chosen branches, including the skipped ones, so those are not tried again
            // on the next call.
            rememberedBranches = std::max(rememberedBranches, static_cast<int>(chosen.size()));
        }
    }
    yFormat.Set("2");
    return status;
}

void CMCDoc::GetStatistics(double& low, double* mean, double& high, double* sigma, int& valueCount) const
{
    valueCount = count;
    if (mean)
        *mean = 0.0;
    if (sigma)
        *sigma = 0.0;
    high = -1e18;
    low = 1e18;
    // Without values the range is 0 to 0, not the starting extremes set above.
    if (count < 1) {
        low = high = 0.0;
        return;
    }
    double sum = 0.0;
    for (int i = 1; i <= count; ++i) {
        const double v = Value(i);
        sum += v;
        high = std::max(high, v);
        low = std::min(low, v);
    }
    const double average = sum / count;
    if (mean)
        *mean = average;
    // Needs the finished average, hence a second pass. It divides by count, not count - 1: values
    // 1 and 3 have average 2 and sigma 1, and a single value has sigma 0.
    if (sigma) {
        double squares = 0.0;
        for (int i = 1; i <= count; ++i)
            squares += (average - Value(i)) * (average - Value(i));
        *sigma = std::sqrt(squares / count);
    }
}

std::string CMCDoc::FormatValue(int axis, double value) const
{
    // Works on a copy, so scaling for this value leaves the document's own format unchanged.
    CNumFormat format = axis == 0 ? valueFormat : yFormat;
    format.PrepareScale(value);
    char text[64] = "";
    format.Format(text, sizeof text, value, kNumFmtUseScale, 0);
    return TrimmedCopy(text);
}

// Works in a fixed order: range and width first, then the bar count from them, then the texts,
// then the counting. The document's range and texts are already updated if allocating the counters
// fails.
int SettleHistogramBins(CMCDoc& doc, CMCHistogramBins& bins)
{
    for (int axis = 0; axis < 2; ++axis) {
        doc.gridText[axis] = TrimmedCopy(doc.gridText[axis]);
        doc.lowText[axis] = TrimmedCopy(doc.lowText[axis]);
        doc.highText[axis] = TrimmedCopy(doc.highText[axis]);
    }
    doc.barCountText = TrimmedCopy(doc.barCountText);
    double dataLow = 0.0, dataHigh = 0.0;
    int valueCount = 0;
    doc.GetStatistics(dataLow, nullptr, dataHigh, nullptr, valueCount);
    double low = 0.0, high = 0.0, width = 0.0;
    if (doc.autoAxis[0]) {
        const double typed = HistogramTextValue(doc.barCountText);
        // Fractions are cut and the result is written back, so a typed 1 shows as 2 and 7.9 as 7.
        const int requested = static_cast<int>(std::clamp(typed, 2.0, double(kMCMaxBars)));
        doc.barCountText = std::to_string(requested);
        doc.barCount = requested;
        // When no round scale is found, the data range is divided evenly: 0 to 10 with 5 bars
        // gives a width of 2.
        if (NiceScale(requested, dataHigh, dataLow, &high, &low, &width) != 0) {
            low = dataLow;
            high = dataHigh;
            width = (high - low) / requested;
        }
    } else {
        width = HistogramTextValue(doc.gridText[0]);
        // A range text that still reads as the data's end keeps the exact end behind it.
        low = doc.lowText[0] == doc.FormatValue(0, dataLow) ? doc.rangeLow[0] : HistogramTextValue(doc.lowText[0]);
        // The shown text is rounded, so reading it back could move the end inward and drop the
        // extreme value from the bars.
        high = doc.highText[0] == doc.FormatValue(0, dataHigh) ? doc.rangeHigh[0] : HistogramTextValue(doc.highText[0]);
    }
    if (low > high)
        std::swap(low, high);
    low = std::clamp(low, -1e200, 1e200);
    high = std::clamp(high, -1e200, 1e200);
    // Equal ends, as when all values are the same, would make the width 0 and break the divisions
    // below: 5 to 5 becomes 5 to 6.
    if (low == high)
        high += 1.0;
    doc.rangeLow[0] = low;
    doc.rangeHigh[0] = high;
    // The bar count used when the grid text gives no positive width; 0 to 11 is then cut into bars
    // of width 1.
    int n = 11;
    if (width > 0.0) {
        const double q = (high - low) / width;
        n = static_cast<int>(std::clamp(std::round(q), 1.0, double(kMCMaxBars)));
        // The width changes only when the count had to be clamped. For 0 to 10, a width of 30
        // gives 1 bar and becomes 10, while a width of 3 stays and its 3 bars end at 9.
        if (std::round(q) < 1.0 || std::round(q) > kMCMaxBars)
            width = (high - low) / n;
    } else {
        width = (high - low) / n;
    }
    doc.gridSpacing[0] = width;
    // With a manual axis only empty texts are filled in, so what was typed stays as it is.
    if (doc.autoAxis[0] || doc.gridText[0].empty())
        doc.gridText[0] = doc.FormatValue(0, width);
    if (doc.autoAxis[0] || doc.lowText[0].empty())
        doc.lowText[0] = doc.FormatValue(0, low);
    if (doc.autoAxis[0] || doc.highText[0].empty())
        doc.highText[0] = doc.FormatValue(0, high);
    bins.low = low;
    bins.high = high;
    bins.width = width;
    bins.bars = n;
    try {
        // One counter more than there are bars, for values lying on the upper end of the last bar.
        bins.counts.assign(static_cast<size_t>(n) + 1, 0);
    } catch (const std::bad_alloc&) {
        bins.counts.clear();
        return kStatusOutOfMemory;
    }
    for (int i = 1; i <= doc.count; ++i) {
        // The position in bar widths from low. The margin of 0.01 accepts values that rounding
        // puts just past an end. With low 0, width 2 and 5 bars, 4 goes to slot 2, 10 to the extra
        // slot 5, and 11 is left out.
        const double x = (doc.Value(i) - low) / width;
        if (x < -0.01 || x > n + 0.01)
            continue;
        const int slot = x < 1.0 ? 0 : std::min(static_cast<int>(x), n);
        ++bins.counts[static_cast<size_t>(slot)];
    }
    // A percentage of all the document's values, so those left out above lower it: 8 of 10 values
    // in the bars give 80. The count test in the loop also prevents a division by zero.
    double shown = 0.0;
    for (int k = 0; k < n && doc.count > 0; ++k)
        shown += static_cast<double>(bins.counts[static_cast<size_t>(k)]) / doc.count * 100.0;
    bins.percentDisplayed = shown;
    return kStatusOk;
}
