// The analysis statements written from an analysis document's limits (.TRAN, .AC, .DC, .MC, .PSS).
#include "netlist/value_lists.h"
#include "plots/g2d_doc.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "run/value_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Size of each part's buffer, terminator included; WriteAcCommand sizes its statement buffer from
// it too.
constexpr size_t kFieldSize = 256;

// Six significant digits in the shortest form: 0.00002 gives "2e-05" and 1234567 gives
// "1.23457e+06".
std::string FormatG(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

struct ThreeFields {
    char first[kFieldSize] = "";
    char second[kFieldSize] = "";
    char third[kFieldSize] = "";
};

// The top-level parts of a range text; a missing part is "0".
ThreeFields Split(const std::string& text, bool three)
{
    ThreeFields fields;
    // Without a third part the splitter gets a null buffer of size 0, and third stays empty.
    SplitThreeFields(text.c_str(), fields.first, kFieldSize, fields.second, kFieldSize, three ? fields.third : nullptr,
                     three ? kFieldSize : 0);
    return fields;
}

double NumberOf(const char* text)
{
    int error = 0;
    return StrToValue(text, &error, nullptr, nullptr);
}

// The older dialects know no LIST, DEC or points per decade in .DC.
bool IsPlainDcDialect(int dialect)
{
    return dialect == kDialectSpice2G || dialect == kDialectSpice3 || dialect == kDialectHSpice;
}

// N raised to the next whole number; a quotient a rounding error above a whole number stays it.
int CeilCount(double value)
{
    // The tolerance is relative above 1 and absolute below: 8.33 gives 9, while 12.0000000001
    // stays 12 instead of becoming 13.
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) <= 1e-9 * std::max(1.0, std::fabs(nearest)))
        return static_cast<int>(nearest);
    return static_cast<int>(std::ceil(value));
}

} // namespace

// The step and the tests use evaluated numbers, but the times and the maximum step are written as
// the user's own text, so symbols in them survive in the statement.
std::string WriteTranCommand(const CG2DDoc& doc, CThread* run)
{
    const std::string range =
        doc.limits.Text(kTranTimeRange).empty() ? GetLimitFieldLabel(kAnalysisTransient, kTranTimeRange)
                                           : doc.limits.Text(kTranTimeRange);
    const ThreeFields times = Split(range, false);
    // Zero points, as a value, selects 51, which makes 50 print intervals.
    double points = EvalValue(doc.limits.Text(kTranPoints).c_str(), run);
    if (points == 0)
        points = 51;
    const double tmax = EvalValue(times.first, run);
    const double tstart = EvalValue(times.second, run);
    std::string statement = ".TRAN ";
    // The print step: a range of 1m with 51 points gives 1m / 50 = 2e-05. Below 11 points it is a
    // tenth of tmax, which also keeps points - 1 away from zero. Equal start and end times give a
    // step of 0.
    if (tmax - tstart == 0)
        statement += "0 ";
    else
        statement += FormatG(points >= 11 ? tmax / (points - 1) : tmax * 0.1) + " ";
    statement += std::string(times.first) + " " + times.second + " ";
    // The maximum step is the fourth value by position, so it has to come after the start time; a
    // value of zero or less leaves it out.
    if (EvalValue(doc.limits.Text(kTranMaxStep).c_str(), run) > 0)
        statement += doc.limits.Text(kTranMaxStep) + " ";
    // UIC is written only when both operating point options are off.
    if (!doc.operPointOption && !doc.operPointOnlyOption)
        statement += "UIC";
    return TrimmedCopy(statement);
}

// No run is passed in, so the fields are read as plain numbers by NumberOf instead of being
// evaluated. The range field holds the high frequency first, while the statement wants the low one
// first.
std::string WriteAcCommand(const CG2DDoc& doc)
{
    const ThreeFields frequencies = Split(doc.limits.Text(kAcFrequencyRange), false);
    double points = NumberOf(doc.limits.Text(kAcPoints).c_str());
    if (points == 0)
        points = 51;
    const double fmax = NumberOf(frequencies.first);
    const double fmin = NumberOf(frequencies.second);
    const char* word = "LIN";
    // Used when the low frequency is 0, where no ratio can be formed.
    double count = 11;
    if (doc.acSweepMethod != kSweepNone && doc.acSweepMethod != kSweepLinear) {
        word = "DEC";
        if (fmin != 0) {
            // DEC wants points per decade, so the intervals are divided by the decades: 51 points
            // from 1 to 1e6 give 50 / 6 = 8.33, written as 9.
            const double ratio = std::fabs(fmax / fmin);
            count = (points - 1) / (ratio == 0 ? -50.0 : std::log10(ratio));
        }
    } else if (fmin != 0) {
        count = points;   // LIN names the number of points
    }
    char buffer[2 * kFieldSize + 32];
    std::snprintf(buffer, sizeof buffer, ".AC %s %d %s %s", word, CeilCount(count), frequencies.second,
                  frequencies.first);
    return buffer;
}

namespace {

// Gives one sweep with a leading blank, so that WriteDcCommand can append the second directly to
// the first. The range field is read as end, start, step and written as start, end, step.
std::string WriteDcSweep(const CG2DDoc& doc, CThread* run, int variable, int dialect)
{
    const std::string& nameField = doc.limits.Text(variable == 0 ? kDcName1 : kDcName2);
    const std::string& range = doc.limits.Text(variable == 0 ? kDcRange1 : kDcRange2);
    const int method = doc.dcSweepMethod[variable];
    const std::string name = nameField.empty() ? "0" : nameField;

    if (method == kSweepList) {
        // A dialect without LIST gets a linear sweep over the list's extent in 50 steps: 5,1,2
        // becomes 1 to 5 by 0.08. Sorting is there only to find the lowest and highest value.
        if (IsPlainDcDialect(dialect)) {
            std::vector<std::string> items;
            SplitStringList(range.c_str(), items);
            std::vector<double> values;
            for (const std::string& item : items)
                values.push_back(EvalValue(item.c_str(), run));
            std::sort(values.begin(), values.end());
            const double low = values.empty() ? 0 : values.front();
            const double high = values.empty() ? 0 : values.back();
            return " " + name + " " + FormatG(low) + " " + FormatG(high) + " " + FormatG((high - low) * 0.02);
        }
        // The items stay text and only their separators change: "1,2,5" becomes "LIST 1 2 5".
        std::string list = range;
        std::replace(list.begin(), list.end(), ',', ' ');
        return " " + name + " LIST " + TrimmedCopy(list);
    }

    std::string word = method == kSweepLinear ? " LIN" : method == kSweepLog ? " DEC" : "";
    const ThreeFields parts = Split(range, true);
    std::string end = parts.first;
    std::string start = parts.second;
    std::string step = parts.third;
    std::string error;
    double values[3] = {0, 0, 0};
    const char* texts[3] = {parts.first, parts.second, parts.third};
    // Stops at the first part that fails to evaluate. The message belongs to this code, which
    // copies it and then frees it.
    for (int index = 0; index < 3 && error.empty(); ++index) {
        char* message = nullptr;
        values[index] = EvalValueErr(texts[index], &message, run, false);
        if (message) {
            error = message;
            std::free(message);
        }
    }
    // Steps are derived only when all three parts evaluated; otherwise the texts go out as they
    // were entered.
    if (error.empty()) {
        // A step of zero becomes a fiftieth of the span: 10,0 gives 0.2.
        if (values[2] == 0)
            step = FormatG((values[0] - values[1]) * 0.02);
        // A logarithmic step is entered as a factor but DEC takes points per decade, ln 10 / ln
        // factor: a factor of 10 gives 1 and a factor of 2 gives 3.32193. Factors of 1, 0 or below
        // are excluded because the quotient does not exist for them.
        if (IsPlainDcDialect(dialect))
            word.clear();
        else if (method == kSweepLog && values[2] > 0 && values[2] != 1)
            step = FormatG(std::log(10.0) / std::log(values[2]));
    }
    std::string sweep = word + " " + name + " " + start + " " + end + " " + step;
    // The evaluator's message travels in the statement behind a semicolon.
    if (!error.empty())
        sweep += ";" + error;
    return sweep;
}

} // namespace

std::string WriteDcCommand(const CG2DDoc& doc, CThread* run, int dialect)
{
    std::string statement = ".DC" + WriteDcSweep(doc, run, 0, dialect);
    if (doc.dcSweepMethod[1] != kSweepNone)
        statement += WriteDcSweep(doc, run, 1, dialect);
    return statement;
}

// Gives an empty string when Monte Carlo is off or the dialect is not one of the three accepted
// below, so the caller must expect no statement.
std::string WriteMcCommand(const CG2DDoc& doc, int dialect)
{
    if (!(doc.optionBits & kOptionMonteCarlo))
        return "";
    if (dialect != kDialectPSpice && dialect != kDialectOndxSpice && dialect != kDialectAmbiguous)
        return "";
    std::string statement =
        ".MC " + doc.monteCarloRuns + " " + AnalysisWordOfKind(doc.monteCarloAnalysis) + " V(1) YMAX";
    // An empty seed and the exact text "0" both leave SEED out.
    if (!doc.monteCarloSeed.empty() && doc.monteCarloSeed != "0")
        statement += " SEED=" + doc.monteCarloSeed;
    // The "Report When" condition after the kept-comment marker, which the reader takes it from.
    if (const std::string condition = TrimmedCopy(doc.monteCarloReportWhen); !condition.empty())
        statement += " ;$OXE " + condition;
    return statement;
}

// The three texts are inserted unevaluated; the result is empty when the option is off.
std::string WritePssCommand(const CG2DDoc& doc)
{
    if (!doc.doPssOption)
        return "";
    return ".PSS N=" + doc.pssTexts[0] + " I=" + doc.pssTexts[1] + " E=" + doc.pssTexts[2];
}
