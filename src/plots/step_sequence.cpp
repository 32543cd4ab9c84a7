/*
 * Turns the settings of stepped quantities into value lists, counts the cases these lists make,
 * finds the list positions of a case and writes the values as text. MakeStepValues makes the list
 * of one range; the list lengths then serve as the counts for StepCaseCount and StepPositions,
 * which must be given the same counts and the same simultaneous flag to agree.
 */
#include "plots/step_sequence.h"

#include "support/num_format.h"
#include "support/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int MakeStepValues(bool log, double from, double to, double step, std::vector<double>& values)
{
    values.clear();
    if (log) {
        if (const int message = CheckLogStep(from, to, step))
            return message;
    } else if (step == 0.0) {
        if (to != from)
            return kMsgStepIllegalStep;
        values.push_back(from);
        return 0;
    }
    // The step must already point towards To: from 10 to 0 by +1 passes To at once and gives 0
    // alone. From 0 to 10 by 4 gives 0, 4, 8, 10. A sequence cut off at kMaxStepValues still
    // returns 0, but its 30001 values are one more than kMaxSteppingCases.
    double v = from;
    while (static_cast<int>(values.size()) < kMaxStepValues) {
        bool last = false;
        const bool passed = log ? (step > 1.0 ? std::fabs(v) > std::fabs(to) : std::fabs(v) < std::fabs(to))
                                : (step > 0.0 ? v > to : v < to);
        if (passed) {
            v = to;
            last = true;
        }
        values.push_back(v);
        // Repeated adding or multiplying leaves rounding errors, so a value this close counts as
        // To and no near-duplicate follows. The 1e-50 avoids 0/0 when both are zero.
        if (last || std::fabs(v - to) / std::max({std::fabs(v), std::fabs(to), 1e-50}) < 1e-6)
            break;
        v = log ? v * step : v + step;
    }
    return 0;
}

std::vector<int> StepPositions(const std::vector<int>& counts, bool simultaneous, int caseIndex)
{
    std::vector<int> positions(counts.size(), 0);
    if (simultaneous) {
        for (size_t i = 0; i < counts.size(); ++i)
            positions[i] = std::min(caseIndex, std::max(counts[i], 1) - 1);
        return positions;
    }
    // Splits the case number like digits with the counts as bases, last quantity first. Counts {2,
    // 3} and case 4: 4 % 3 = 1, then 4 / 3 = 1 and 1 % 2 = 1, so the positions are {1, 1}.
    long long rest = caseIndex;
    for (size_t i = counts.size(); i-- > 0;) {
        const int count = std::max(counts[i], 1);
        positions[i] = static_cast<int>(rest % count);
        rest /= count;
    }
    return positions;
}

long long StepCaseCount(const std::vector<int>& counts, bool simultaneous)
{
    if (counts.empty())
        return 1;
    if (simultaneous)
        return std::max(*std::max_element(counts.begin(), counts.end()), 1);
    long long product = 1;
    for (const int count : counts) {
        product *= std::max(count, 1);
        if (product > kMaxSteppingCases)
            return product;   // enough to refuse; no overflow with many quantities
    }
    return product;
}

std::vector<std::string> StepValueTexts(const std::string& fromText, const std::string& toText,
                                        const std::vector<double>& values)
{
    std::vector<std::string> texts;
    char buffer[64];
    const auto plain = [&buffer](double value) {
        std::snprintf(buffer, sizeof buffer, "%g", value);
        return std::string(buffer);
    };
    const auto blank = [](const std::string& text) {
        return text.find_first_not_of(" \t") == std::string::npos;
    };
    if (blank(fromText) || blank(toText)) {
        for (const double value : values)
            texts.push_back(plain(value));
        return texts;
    }
    CNumFormat from;
    CNumFormat to;
    from.SetFromValueText(fromText.c_str());
    to.SetFromValueText(toText.c_str());
    const bool sameScale = to.suffix && from.suffix == to.suffix && from.scale == to.scale;
    for (const double value : values) {
        if (sameScale) {
            // The user's suffix on every value; a mega suffix is written as it reads back.
            std::snprintf(buffer, sizeof buffer, "%g", value * to.scale);
            std::string text = buffer;
            // scale is the factor from value to written number, so 1e-6 belongs to mega: 2000000
            // is written as "2MEG".
            text += to.scale == 1e-6 ? std::string("MEG") : std::string(1, to.suffix);
            texts.push_back(text);
        } else if (from.suffix || to.suffix) {
            FormatValueToRead(buffer, sizeof buffer, value, 6, 0, kFmtNormalize);
            texts.push_back(buffer);
        } else {
            texts.push_back(plain(value));
        }
    }
    return texts;
}
