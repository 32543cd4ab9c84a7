/*
 * Splits comma-separated text into items and, for a run, evaluates each wanted item as an
 * expression. SplitAtTopComma cuts text in place at a comma outside parentheses; TopItems repeats
 * it on a private copy, and SplitThreeFields, ParseValueList and ParseValueArray work on the items
 * it returns. SplitStringList scans on its own and ignores parentheses. The CThread parsers report
 * failure as a message and success as nullopt, and turn a failed allocation into a status text.
 */
#include "netlist/value_lists.h"

#include "netlist/run_object.h"
#include "support/bounded_text.h"
#include "support/res_string.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"

#include <new>

namespace {

std::string StatusText(int status)
{
    char buffer[256];
    GetResStringRaw(buffer, sizeof buffer, status);
    return buffer;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The item with its blanks trimmed.
std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    return std::string(begin, end);
}

// The top-level items of text, blanks trimmed; a text without a comma is one item.
std::vector<std::string> TopItems(const char* text)
{
    std::vector<std::string> items;
    std::string copy = text ? text : "";
    // The added comma keeps empty items at the end: "1,f(2,3)," gives "1", "f(2,3)" and "", and an
    // empty or null text gives one empty item instead of none.
    copy += ',';
    char* item = copy.data();
    while (*item) {
        char* rest = SplitAtTopComma(item);
        items.push_back(Trimmed(item, item + std::char_traits<char>::length(item)));
        item = rest;
    }
    return items;
}

// Evaluates one item on the run; the evaluator's message, or nullopt on success.
std::optional<std::string> EvalItem(CThread* run, const std::string& item, double* value)
{
    // The message pointer alone tells success from failure, so it must start as null. The text is
    // copied before str_free releases it.
    char* message = nullptr;
    *value = EvalValueErr(item.c_str(), &message, run, false);
    if (!message)
        return std::nullopt;
    std::string text = message;
    str_free(&message);
    return text;
}

} // namespace

// Writes a zero over the comma, so text must be writable. A comma in last place returns the
// terminator too, so "5," and "5" look the same to the caller.
char* SplitAtTopComma(char* text)
{
    int depth = 0;
    for (char* p = text; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')')
            --depth;
        else if (*p == ',' && depth == 0) {
            *p = 0;
            return p + 1;
        }
    }
    return text + std::char_traits<char>::length(text);
}

void SplitThreeFields(const char* text, char* out1, size_t size1, char* out2, size_t size2, char* out3,
                      size_t size3)
{
    char* outs[3] = {out1, out2, out3};
    const size_t sizes[3] = {size1, size2, size3};
    // The buffers are cleared before anything can throw, which is what leaves them empty when
    // memory runs out.
    for (int i = 0; i < 3; ++i)
        if (outs[i] && sizes[i])
            outs[i][0] = 0;
    std::vector<std::string> items;
    try {
        items = TopItems(text);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!outs[i] || !sizes[i])
            continue;
        // Missing items count as empty, so "a" gives "a", "0", "0"; items after the third are
        // ignored.
        const std::string item = i < static_cast<int>(items.size()) ? items[i] : std::string();
        str_ncpy(outs[i], sizes[i], item.empty() ? "0" : item.c_str());
    }
}

// Parentheses do not protect a separator here: "f(1,2) b" gives "f(1", "2)" and "b".
int SplitStringList(const char* text, std::vector<std::string>& items)
{
    items.clear();
    try {
        const char* p = text ? text : "";
        while (*p) {
            while (*p == ',' || IsBlank(*p))
                ++p;
            const char* start = p;
            while (*p && *p != ',' && !IsBlank(*p))
                ++p;
            if (p > start)
                items.emplace_back(start, p);
        }
    } catch (const std::bad_alloc&) {
        items.clear();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Empty items are skipped, so positions are not kept: "1,,3" gives two values. An error leaves
// values empty.
std::optional<std::string> CThread::ParseValueList(const char* text, std::vector<double>& values)
{
    values.clear();
    try {
        const std::vector<std::string> items = TopItems(text);
        values.reserve(items.size());
        for (const std::string& item : items) {
            if (item.empty())
                continue;
            double value = 0;
            if (auto error = EvalItem(this, item, &value)) {
                values.clear();
                return error;
            }
            values.push_back(value);
        }
    } catch (const std::bad_alloc&) {
        values.clear();
        return StatusText(kStatusOutOfMemory);
    }
    return std::nullopt;
}

// Each item keeps its position: "1,,3" with count 3 and required off gives 1, 0, 3. Items beyond
// count are not evaluated, and values read before an error stay in the array.
std::optional<std::string> CThread::ParseValueArray(const char* text, double* values, int count, bool required)
{
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    int read = 0;
    try {
        const std::vector<std::string> items = TopItems(text);
        for (size_t i = 0; i < items.size() && static_cast<int>(i) < count; ++i) {
            if (items[i].empty()) {
                if (required)
                    return StatusText(kStatusMissingParameter);
                continue;
            }
            if (auto error = EvalItem(this, items[i], &values[i]))
                return error;
            ++read;
        }
    } catch (const std::bad_alloc&) {
        return StatusText(kStatusOutOfMemory);
    }
    // Catches a list that is too short; an empty item within it has already returned above.
    if (required && read < count)
        return StatusText(kStatusMissingParameter);
    return std::nullopt;
}

std::optional<std::string> CThread::ParseValueArrayOptional(const char* text, double* values, int count)
{
    return ParseValueArray(text, values, count, false);
}

std::optional<std::string> CThread::ParseValuePair(const char* text, double* first, double* second,
                                                   int32_t firstFlags[2], int32_t secondFlags[2])
{
    *first = 0;
    *second = 0;
    for (int i = 0; i < 2; ++i)
        firstFlags[i] = secondFlags[i] = 0;
    try {
        std::string copy = text ? text : "";
        char* rest = SplitAtTopComma(copy.data());
        const bool hasSecond = rest < copy.data() + copy.size();
        // The length is measured up to the zero written by the split, because copy.size() still
        // spans the whole text.
        auto error = EvalItem(this, Trimmed(copy.data(), copy.data() + std::char_traits<char>::length(copy.data())), first);
        // The words are taken even when the evaluation failed, and zeroed so that the second
        // item's flags do not include those of the first.
        for (int i = 0; i < 2; ++i) {
            firstFlags[i] = valueDependWords[i];
            valueDependWords[i] = 0;
        }
        if (error || !hasSecond)
            return error;
        // The rest is not split again: for "1,2,3" the second expression is "2,3".
        error = EvalItem(this, Trimmed(rest, rest + std::char_traits<char>::length(rest)), second);
        for (int i = 0; i < 2; ++i)
            secondFlags[i] = valueDependWords[i];
        return error;
    } catch (const std::bad_alloc&) {
        return StatusText(kStatusOutOfMemory);
    }
}
