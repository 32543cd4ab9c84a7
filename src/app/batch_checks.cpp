/*
 * Turns the check list of a batch line into records of analyses, expressions, targets and
 * tolerances. One scan holds the read position, and the nested parsers share it: each takes the
 * switches it knows and puts back the first one it does not, so that its caller can try that word.
 * ParseList runs the outer loop over the analyses and hands the unread rest of the text back to
 * its caller. Records are appended before their contents are read, so a failed list can leave a
 * half-filled record for the caller to drop.
 */
#include "app/batch_checks.h"

#include "app/batch_run.h"
#include "run/value_eval.h"
#include "support/owned_string.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <strings.h>

// The position in this table is what BatchWcTarget::measure stores, so a change of order changes
// the meaning of each stored index. The names also serve as the switches of the list, matched
// without regard to case, and as the choices in the error text.
const char* const kWcMeasureNames[kWcMeasureCount] = {"RSS_LOW", "RSS_HIGH", "EVA_LOW",
                                                      "EVA_HIGH", "MCA_LOW", "MCA_HIGH"};

namespace batch_checks {

// The limit counts the characters between the quotes: 99 are accepted, 100 are refused. Value uses
// it differently, as the point where it stops collecting; what follows stays in the scan.
constexpr size_t kMaxExpression = 99;

// A scan over the rest of a batch line; every message is the record name padded to the width
// and the text.
class CListScan {
public:
    CListScan(const std::string& text, CBatchCheckReader& reader) : text_(text), reader_(reader) {}

    size_t Position() const { return pos_; }
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    void SkipBlanks()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // At "/word": the word (letters and '_'), the scan past it, and true; else false, the scan
    // where it was.
    bool NextWord(std::string& word, size_t& start)
    {
        // The start handed out lies after the blanks, on the '/', so Back(start) makes the same
        // word readable again. A '/' with no letter after it, as in "/1", still returns true with
        // an empty word, which ParseList tests for. A digit ends a word.
        SkipBlanks();
        start = pos_;
        word.clear();
        if (pos_ >= text_.size() || text_[pos_] != '/')
            return false;
        ++pos_;
        while (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            word += text_[pos_++];
        return true;
    }
    void Back(size_t start) { pos_ = start; }
    std::string Rest() const { return text_.substr(pos_); }

    // A message of the list; it stands for the line (the batch adds none of its own).
    void Message(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char body[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(body, sizeof body, format, args);
        va_end(args);
        // Set even when no report function is given, so the flag tells that the list was
        // explained, not that text was written.
        reader_.reported = true;
        Write(body);
    }
    void Write(const std::string& body)
    {
        char line[1200];
        std::snprintf(line, sizeof line, "%-*s%s", reader_.width, reader_.recordName.c_str(), body.c_str());
        if (reader_.report)
            reader_.report(line);
    }

    // "=" and the blanks around it; without it the message names what it was for.
    bool ExpectEquals(const std::string& what)
    {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '=') {
            Message("Error missing '=' for %s\n", what.c_str());
            return false;
        }
        ++pos_;
        SkipBlanks();
        return true;
    }
    // A double-quoted expression of at most 99 characters.
    bool QuotedExpression(const std::string& what, std::string& expression)
    {
        // No blanks are skipped here: the scan must already stand on the quote, as ExpectEquals
        // leaves it. For "V(OUT)" with the opening quote at 10 the closing one is at 17, and 17 -
        // 10 - 1 gives the 6 characters. An empty pair of quotes is accepted as an empty
        // expression.
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            Message("Error missing Quote for %s\n", what.c_str());
            return false;
        }
        const size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos || close - pos_ - 1 > kMaxExpression) {
            Message("Error missing ending Quote for %s\n", what.c_str());
            return false;
        }
        expression = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return true;
    }
    // A value text up to a '/', a blank or a delimiter, evaluated as a number; a failure says why.
    bool Value(double& value, const std::string& what)
    {
        SkipBlanks();
        std::string valueText;
        // A '/' ends the value because it begins the next switch, so "1.02/ErrorTol=1m" reads as
        // 1.02 and leaves "/ErrorTol=1m".
        while (pos_ < text_.size() && valueText.size() < kMaxExpression &&
               !std::strchr("/ \t\r\n\"(),={|}", text_[pos_]))
            valueText += text_[pos_++];
        char* error = nullptr;
        value = EvalValueDefault(valueText.c_str(), &error);
        if (!error)
            return true;
        // The text is copied before str_free releases it. Its line ends are then cut so that the
        // name of the switch can follow on the same line. Write leaves reported unset, which lets
        // the caller add its own line.
        std::string message = error;
        str_free(&error);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        // The evaluator's words: the batch says after them where the list stopped being read.
        Write(message + " for " + what + "\n");
        return false;
    }

private:
    const std::string& text_;
    CBatchCheckReader& reader_;
    size_t pos_ = 0;
};

bool Is(const std::string& word, const char* name)
{
    return strcasecmp(word.c_str(), name) == 0;
}

// ---- worst case ----

// The two values of a target or an item, in either order: "/<name>=value" and "/ErrorTol=value".
bool ParseValuePair(CListScan& scan, const char* name, double& value, double& tolerance)
{
    bool hasValue = false;
    bool hasTolerance = false;
    std::string word;
    size_t start = 0;
    // A switch given twice overwrites the earlier value. The loop ends at the first word that is
    // neither of the two: in "/Value=1.02 /ErrorTol=1m /RSS_LOW" it takes both values, puts
    // "/RSS_LOW" back, and the output's loop reads that as the next target.
    while (scan.NextWord(word, start)) {
        const bool first = Is(word, name);
        if (!first && !Is(word, "ErrorTol")) {
            scan.Back(start);
            break;
        }
        if (!scan.ExpectEquals("/" + word + " Value"))
            return false;
        if (!scan.Value(first ? value : tolerance, "/" + word))
            return false;
        (first ? hasValue : hasTolerance) = true;
    }
    if (!hasValue) {
        scan.Message("Error missing /%s=<value>\n", name);
        return false;
    }
    if (!hasTolerance) {
        scan.Message("Error missing /ErrorTol=<value>\n");
        return false;
    }
    return true;
}

bool ParseWcTarget(CListScan& scan, BatchWcOutput& output, int measure)
{
    BatchWcTarget& target = output.targets.emplace_back();
    target.measure = measure;
    return ParseValuePair(scan, "Value", target.value, target.tolerance);
}

bool ParseWcOutput(CListScan& scan, BatchWcCheck& check, const std::string& expression)
{
    BatchWcOutput& output = check.outputs.emplace_back();
    output.expression = expression;
    std::string word;
    size_t start = 0;
    while (scan.NextWord(word, start)) {
        int measure = -1;
        for (int i = 0; i < kWcMeasureCount; ++i)
            if (Is(word, kWcMeasureNames[i]))
                measure = i;
        if (measure < 0) {
            scan.Back(start);
            break;
        }
        if (!ParseWcTarget(scan, output, measure))
            return false;
    }
    if (output.targets.empty()) {
        std::string text = "Error following an /Output=\"" + expression + "\" there must be one of the following: ";
        // Builds "/RSS_LOW,/RSS_HIGH,/EVA_LOW,/EVA_HIGH,/MCA_LOW, or /MCA_HIGH": a comma after
        // each name but the last, and " or " before the last.
        for (int i = 0; i < kWcMeasureCount; ++i)
            text += std::string(i == kWcMeasureCount - 1 ? " or " : "") + "/" + kWcMeasureNames[i] +
                    (i < kWcMeasureCount - 1 ? "," : "");
        scan.Message("%s\n", text.c_str());
        return false;
    }
    return true;
}

bool ParseWcAnalysis(CListScan& scan, std::vector<BatchWcCheck>& checks, int analysis)
{
    BatchWcCheck& check = checks.emplace_back();
    check.analysis = analysis;
    std::string word;
    size_t start = 0;
    while (scan.NextWord(word, start)) {
        if (!Is(word, "Output")) {
            scan.Back(start);
            break;
        }
        std::string expression;
        if (!scan.ExpectEquals("/Output Value") || !scan.QuotedExpression("/Output Value", expression))
            return false;
        if (!ParseWcOutput(scan, check, expression))
            return false;
    }
    if (check.outputs.empty()) {
        scan.Message("Error missing /Output for /%s\n", AnalysisReportLabel(analysis, kCheckModeWorstCase).c_str());
        return false;
    }
    return true;
}

// ---- optimizer ----

bool ParseOptimizeAnalysis(CListScan& scan, std::vector<BatchOptimizeCheck>& checks, int analysis)
{
    BatchOptimizeCheck& check = checks.emplace_back();
    check.analysis = analysis;
    std::string word;
    size_t start = 0;
    while (scan.NextWord(word, start)) {
        if (Is(word, "Find") || Is(word, "That")) {
            const std::string what = "/" + word + " Value";
            BatchOptimizeItem item;
            if (!scan.ExpectEquals(what) || !scan.QuotedExpression(what, item.expression))
                return false;
            std::vector<BatchOptimizeItem>& list = Is(word, "Find") ? check.find : check.that;
            // The values are read into the stored element, not into the local item. Any switch
            // after the expression makes both values required, so an item can go without them only
            // where no switch follows; they then stay 0.
            BatchOptimizeItem& added = list.emplace_back(item);
            // Its values, when a switch follows.
            if (!scan.AtEnd() && scan.Rest().front() == '/' &&
                !ParseValuePair(scan, "Optimized", added.optimized, added.tolerance))
                return false;
        } else if (Is(word, "PercentError")) {
            if (!scan.ExpectEquals("/PercentError Value") || !scan.Value(check.percentError, "/PercentError"))
                return false;
            check.percentErrorGiven = true;
            std::string next;
            size_t at = 0;
            // Here the order is fixed: /ErrorTol has to be the very next switch, whereas
            // ParseValuePair takes its two in either order.
            if (!scan.NextWord(next, at) || !Is(next, "ErrorTol")) {
                scan.Message("Error missing /ErrorTol for /PercentError\n");
                return false;
            }
            if (!scan.ExpectEquals("/ErrorTol Value") || !scan.Value(check.percentErrorTolerance, "/ErrorTol"))
                return false;
        } else {
            scan.Back(start);
            break;
        }
    }
    // The flag is needed because 0 is a valid target: "/PercentError=0" alone makes a complete
    // check.
    if (check.find.empty() && check.that.empty() && !check.percentErrorGiven) {
        scan.Message("Error need at least one /Find, /That or /PercentError for /%s\n",
                     AnalysisReportLabel(analysis, kCheckModeOptimize).c_str());
        return false;
    }
    return true;
}

struct AnalysisWord {
    const char* word;
    int analysis;
};
constexpr AnalysisWord kWcAnalyses[] = {{"T", 0}, {"A", 1}, {"D", 2}, {"DCOP", 9}};
constexpr AnalysisWord kOptimizeAnalyses[] = {{"T", 0}, {"A", 1}, {"D", 2}, {"DYAC", 6}, {"DYDC", 7}};

// The analyses one after another, each with its list; the part read is taken out of the text.
template <typename Check, size_t N>
int ParseList(std::string& text, CBatchCheckReader& reader, std::vector<Check>& checks,
              const AnalysisWord (&analyses)[N], const char* names,
              bool (*parseAnalysis)(CListScan&, std::vector<Check>&, int))
{
    CListScan scan(text, reader);
    int status = 0;
    try {
        while (!scan.AtEnd()) {
            std::string word;
            size_t start = 0;
            if (!scan.NextWord(word, start) || word.empty()) {
                scan.Message("Error missing Analysis type %s\n", names);
                status = 1;
                break;
            }
            // -1 stands for an unknown word because 0 is itself an analysis.
            int analysis = -1;
            for (const AnalysisWord& known : analyses)
                if (Is(word, known.word))
                    analysis = known.analysis;
            if (analysis < 0) {
                scan.Message("Error unexpected /%s. Missing Analysis type %s\n", word.c_str(), names);
                status = 1;
                break;
            }
            if (!parseAnalysis(scan, checks, analysis)) {
                status = 1;
                break;
            }
        }
    } catch (const std::exception& error) {
        scan.Message("%s\n", error.what());
        status = 1;
    }
    // Runs after success and failure alike. After success the text is left empty; after an error
    // it begins where reading stopped, which the caller can quote in its message. Rest returns a
    // copy, so assigning to the text the scan refers to is sound. A blank text gives status 0 and
    // no checks, so the caller has to test for an empty list too.
    scan.SkipBlanks();
    text = scan.Rest();
    return status;
}

} // namespace batch_checks

int ParseWcCheckList(std::string& text, CBatchCheckReader& reader, std::vector<BatchWcCheck>& checks)
{
    return batch_checks::ParseList(text, reader, checks, batch_checks::kWcAnalyses, "/T,/A,/D or /DCOP",
                                   batch_checks::ParseWcAnalysis);
}

int ParseOptimizeCheckList(std::string& text, CBatchCheckReader& reader, std::vector<BatchOptimizeCheck>& checks)
{
    return batch_checks::ParseList(text, reader, checks, batch_checks::kOptimizeAnalyses,
                                   "/T,/A,/D,/DYAC or /DYDC", batch_checks::ParseOptimizeAnalysis);
}
