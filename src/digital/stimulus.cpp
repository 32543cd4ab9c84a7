/*
 * Compiles the text of a digital stimulus into a flat list of entries and plays that list into
 * timed changes of single pins. CompileStimulus splits the text into tokens, expands values to one
 * character per pin and resolves labels and loops to entry indexes. GenerateStimulus then walks
 * the entries with its own loop counters and clock, leaving the program unchanged, so one program
 * can be played again. It relies on the targets and value widths that the compiler has set.
 */
#include "digital/stimulus.h"

#include "support/number_text.h"
#include "support/status_codes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace digital {

namespace {

constexpr int kMaxLabels = 50;
constexpr int kMaxRepeatDepth = 20;
// Wider formats are refused by the compiler, so a value and the sum of two values fit the 64-bit
// arithmetic of INCR and DECR.
constexpr int kMaxWidth = 32;
constexpr size_t kMaxValueLength = 99;
// Entries walked without the time moving on before a loop counts as one that never ends.
constexpr int64_t kStallLimit = 1000000;

// Blanks, parentheses and commas separate tokens, and words are raised to upper case, which makes
// keywords, labels and value letters independent of case. An equals sign is no separator, so the
// LABEL branch of the compiler has to handle it.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == ',') {
            ++i;
            continue;
        }
        // A token that opens with a brace keeps its blanks and its case up to the closing brace,
        // since it is an expression; without a closing brace it runs to the end of the text.
        if (c == '{') {
            const size_t end = text.find('}', i);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            tokens.push_back(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '(' &&
               text[j] != ')' && text[j] != ',')
            ++j;
        std::string word = text.substr(i, j - i);
        for (char& ch : word)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        tokens.push_back(word);
        i = j;
    }
    return tokens;
}

// A number with an optional scale suffix (T G MEG K M MIL U N P F; trailing letters such as S are
// units); cycles is set for the suffix C. False when the text is no number.
bool ParseTime(std::string text, double& value, bool& cycles)
{
    cycles = false;
    if (!text.empty() && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return false;
    // The suffix is what strtod left over. For 10NS that is NS: N scales by 1e-9 and the S remains
    // as a unit. A lone C must be tested first, because it would otherwise pass as a unit letter.
    std::string_view rest(end);
    if (rest == "C") {
        cycles = true;
        return true;
    }
    const ScaleSuffix scale = ScaleSuffixValue(rest.data());
    value *= scale.value;
    rest.remove_prefix(static_cast<size_t>(scale.length));
    for (char c : rest)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The characters a value may hold under one format digit. Under 4 the letter F is the number 15
// and R is refused, while under 1 both letters stand for themselves. Lower case is not accepted,
// so the value must already be in upper case.
const char* AllowedFor(char digit)
{
    switch (digit) {
    case '1': return "?01ZXRF";
    case '3': return "?01234567ZXRF";
    default: return "?0123456789ABCDEFZX";
    }
}

// Expands a value by the format into one character per pin; false when it does not fit.
bool ExpandValue(const std::string& value, const CStimProgram& program, std::string& out,
                 size_t maxLength = kMaxValueLength)
{
    out.clear();
    if (value == "RND") {
        out.assign(static_cast<size_t>(program.width), '?');
        return true;
    }
    if (value.size() != program.format.size() || value.size() > maxLength)
        return false;
    // Each format digit is also the number of pins its character covers, most significant bit
    // first. With format 14 the value 1A gives 1 and 1010, so 11010, and XZ gives XZZZZ.
    for (size_t i = 0; i < value.size(); ++i) {
        const char digit = program.format[i];
        const char c = value[i];
        if (!std::strchr(AllowedFor(digit), c))
            return false;
        const int bits = digit - '0';
        if (bits == 1) {
            out += c;
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            const int number = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
            for (int b = bits - 1; b >= 0; --b)
                out += (number >> b) & 1 ? '1' : '0';
        } else {
            out.append(static_cast<size_t>(bits), c);
        }
    }
    return true;
}

// Looks at the first character only; ExpandValue does the full check. D and E count as hexadecimal
// digits, so keywords such as DECR must be tested before this.
bool StartsValue(const std::string& token)
{
    if (token == "RND")
        return true;
    const char c = token.empty() ? '\0' : token[0];
    return std::isxdigit(static_cast<unsigned char>(c)) || c == 'R' || c == 'X' || c == 'Z' || c == '?';
}

// A minus sign is not accepted, so a negative time ends as an unknown command.
bool StartsTime(const std::string& token)
{
    const char c = token.empty() ? '\0' : token[0];
    return c == '+' || c == '{' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
}

// The minus sign is let through because a negative count means a loop without end.
bool StartsCount(const std::string& token)
{
    const char c = token.empty() ? '\0' : token[0];
    return c == '-' || std::isdigit(static_cast<unsigned char>(c));
}

} // namespace

// Lifts only the length limit; the value still needs one character for each format digit, except
// RND.
bool ExpandStimulusValue(const std::string& value, const CStimProgram& program, std::string& out)
{
    return ExpandValue(value, program, out, std::string::npos);
}

// Adds up the format digits, so 1344 gives 12 pins. A digit other than 1, 3 or 4 gives -1, and an
// empty format gives 0.
int FormatWidth(const std::string& format)
{
    int width = 0;
    for (char c : format) {
        if (c != '1' && c != '3' && c != '4')
            return -1;
        width += c - '0';
    }
    return width;
}

// Returns 0 or a message id, with the offending token or the evaluator's message in argument where
// there is one. After a failure the program holds the entries compiled so far and must not be
// played.
int CompileStimulus(const std::string& text, const std::string& format, double timestep, int pinCount,
                    CStimProgram& program, std::string& argument, const StimTimeReader& readTime)
{
    // Clears the pin map with the rest, so a map has to be set after compiling.
    program = CStimProgram{};
    argument.clear();
    if (format.empty())
        return kMsgStimMissingFormat;
    const int width = FormatWidth(format);
    if (width < 0)
        return kMsgStimIllegalDigit;
    if (width > kMaxWidth)
        return kMsgStimWidthTooLarge;
    if (width != pinCount)
        return kMsgStimPinCount;
    program.format = format;
    program.width = width;

    std::string body = text;
    // Braces around the whole text must go first, or Tokens would return it as a single
    // expression.
    if (body.size() >= 2 && body.front() == '{' && body.back() == '}')
        body = body.substr(1, body.size() - 2);
    const std::vector<std::string> tokens = Tokens(body);
    struct CLabel {
        std::string name;
        int32_t entry;
    };
    std::vector<CLabel> labels;
    std::vector<int32_t> repeats;
    size_t i = 0;
    // Reading past the end gives an empty string, so a text that breaks off is caught by the same
    // tests as a wrong word.
    const auto at = [&](size_t k) -> std::string { return k < tokens.size() ? tokens[k] : std::string(); };
    const auto readValue = [&](const std::string& token, CStimEntry& entry) {
        if (!ExpandValue(token, program, entry.value)) {
            argument = token;
            return kMsgStimInvalidValue;
        }
        // RND expands to question marks, so it marks the program as random too.
        if (entry.value.find('?') != std::string::npos)
            program.random = true;
        return 0;
    };
    while (i < tokens.size()) {
        const std::string word = tokens[i];
        // The name may be attached or apart: LABEL=A, LABEL= A, LABEL =A, LABEL = A and LABEL A
        // all give the name A.
        if (word == "LABEL" || word.rfind("LABEL=", 0) == 0) {
            std::string name = word.size() > 6 ? word.substr(6) : std::string();
            ++i;
            if (name.empty() && at(i) == "=")
                ++i;
            if (name.empty() && at(i).rfind('=', 0) == 0 && at(i).size() > 1)
                name = at(i++).substr(1);
            if (name.empty() && !at(i).empty())
                name = at(i++);
            if (!repeats.empty())
                return kMsgStimLabelInRepeat;
            if (name.empty())
                return kMsgStimMissingLabel;
            if (labels.size() >= static_cast<size_t>(kMaxLabels))
                return kMsgStimTooManyLabels;
            // A label adds no entry of its own; it holds the index of the entry that will be added
            // next.
            labels.push_back({name, static_cast<int32_t>(program.entries.size())});
            continue;
        }
        if (word == "REPEAT") {
            CStimEntry entry;
            entry.flags = kStimRepeat;
            const std::string next = at(++i);
            if (next.empty())
                return kMsgStimRepeatExpecting;
            if (next == "FOREVER") {
                entry.count = -1;
                ++i;
            } else if (StartsCount(next)) {
                entry.count = std::strtoll(next.c_str(), nullptr, 10);
                if (entry.count < 0)
                    entry.count = -1;
                if (at(++i) != "TIMES")
                    return kMsgStimMissingTimes;
                ++i;
            } else {
                return kMsgStimIllegalRepeat;
            }
            if (repeats.size() >= static_cast<size_t>(kMaxRepeatDepth))
                return kMsgStimRepeatDepth;
            // The stack holds the entry indexes of the REPEATs still open, innermost last, so that
            // ENDREPEAT can find its partner.
            repeats.push_back(static_cast<int32_t>(program.entries.size()));
            program.entries.push_back(entry);
            continue;
        }
        if (word == "ENDREPEAT") {
            if (repeats.empty())
                return kMsgStimEndRepeatAlone;
            CStimEntry entry;
            entry.flags = kStimEndRepeat;
            entry.target = repeats.back();
            // The two entries point at each other: ENDREPEAT goes back to its REPEAT, and a REPEAT
            // that is used up continues one past its ENDREPEAT.
            program.entries[static_cast<size_t>(repeats.back())].target = static_cast<int32_t>(program.entries.size());
            repeats.pop_back();
            program.entries.push_back(entry);
            ++i;
            continue;
        }
        if (!StartsTime(word)) {
            argument = word;
            return kMsgStimUnknownCommand;
        }
        CStimEntry entry;
        std::string timeText = word;
        const bool relative = word[0] == '+';
        if (relative) {
            timeText = word.substr(1);
            // A plus sign may stand apart from its time, which is then the next token.
            if (timeText.empty()) {
                timeText = at(++i);
                if (timeText.empty())
                    return kMsgStimMissingTime;
            }
        }
        bool cycles = false;
        if (readTime && timeText[0] == '{') {
            // A braced time is an expression of the run (.PARAM names, functions).
            std::string message;
            if (!readTime(timeText, entry.time, message)) {
                argument = message;
                return kStimEvaluatorFailed;
            }
        } else if (!ParseTime(timeText, entry.time, cycles)) {
            argument = timeText;
            return kMsgStimUnknownCommand;
        }
        if (cycles) {
            // Clock cycles need a positive time step; 5C with a step of 10 ns becomes 50 ns. The
            // negated test also refuses a NaN.
            if (!(timestep > 0.0))
                return kMsgStimTimestep;
            entry.time *= timestep;
        }
        entry.flags = relative ? kStimRelative : kStimAbsolute;
        const std::string what = at(++i);
        if (what.empty())
            return kMsgStimExpectingAfterTime;
        // The keywords come before the test for a value, since DECR begins with a hexadecimal
        // digit.
        if (what == "INCR" || what == "DECR") {
            if (at(++i) != "BY")
                return kMsgStimMissingBy;
            if (const int failed = readValue(at(++i), entry))
                return failed;
            entry.flags |= what == "INCR" ? kStimIncr : kStimDecr;
            ++i;
        } else if (what == "GOTO") {
            const std::string label = at(++i);
            const CLabel* found = nullptr;
            // The search runs to the end, so the last of several labels with the same name wins.
            // Only labels already read are known, which makes each GOTO a jump back.
            for (const CLabel& l : labels)
                if (l.name == label)
                    found = &l;
            if (!found)
                return kMsgStimNoLabel;
            // The label stands right before this GOTO, which would jump to itself.
            if (found->entry == static_cast<int32_t>(program.entries.size()))
                return kMsgStimEmptyLoop;
            entry.target = found->entry;
            entry.flags |= kStimGoto;
            const std::string how = at(++i);
            if (how == "UNTIL") {
                const std::string op = at(++i);
                const uint16_t flag = op == "GT" ? kStimUntilGt : op == "GE" ? kStimUntilGe
                                    : op == "LT" ? kStimUntilLt : op == "LE" ? kStimUntilLe : 0;
                if (!flag)
                    return kMsgStimUntil;
                entry.flags |= flag;
                if (const int failed = readValue(at(++i), entry))
                    return failed;
                ++i;
            } else if (StartsCount(how)) {
                entry.count = std::strtoll(how.c_str(), nullptr, 10);
                if (entry.count < 0)
                    entry.count = -1;
                if (at(++i) != "TIMES")
                    return kMsgStimMissingTimes;
                ++i;
            } else {
                return kMsgStimIllegalGoto;
            }
        } else if (StartsValue(what)) {
            if (const int failed = readValue(what, entry))
                return failed;
            ++i;
        } else {
            argument = what;
            return kMsgStimUnknownCommand;
        }
        program.entries.push_back(entry);
    }
    if (!repeats.empty())
        return kMsgStimRepeatOpen;
    return 0;
}

namespace {

// A small generator of the random bits of "?" values (the same sequence for the same seed).
struct CStimRandom {
    uint32_t state;
    bool Bit()
    {
        // The state wraps at 32 bits. Bit 16 is taken because the lowest bits of such a generator
        // repeat after very few steps.
        state = state * 1664525u + 1013904223u;
        return (state >> 16) & 1;
    }
};

// X, Z, R and F cannot take part in arithmetic. An empty string passes, so callers compare the
// width first.
bool IsBinary(const std::string& value)
{
    return value.find_first_not_of("01?") == std::string::npos;
}

// A bit is drawn only for a question mark, from left to right, so the sequence depends on the
// order of the calls.
uint64_t BinaryValue(const std::string& value, CStimRandom& random)
{
    uint64_t number = 0;
    for (char c : value)
        number = number << 1 | (c == '1' || (c == '?' && random.Bit()) ? 1u : 0u);
    return number;
}

std::string Binary(uint64_t number, size_t width)
{
    std::string text(width, '0');
    for (size_t i = 0; i < width; ++i)
        if ((number >> (width - 1 - i)) & 1)
            text[i] = '1';
    return text;
}

} // namespace

// Appends the changes up to tmax in time order and returns 0, a message id or the status of a user
// stop. Changes already appended stay in the list on failure.
int GenerateStimulus(const CStimProgram& program, double tmax, uint32_t seed, std::vector<CStimChange>& changes,
                     bool (*stopPoll)())
{
    constexpr size_t kStopPollChanges = 65536;
    size_t untilPoll = kStopPollChanges;
    const std::vector<CStimEntry>& entries = program.entries;
    const size_t n = entries.size();
    const size_t width = static_cast<size_t>(program.width);
    std::vector<int64_t> counters(n);
    std::vector<double> absolute(n, 0.0);
    std::vector<double> passStart(n, -1.0);   // REPEAT: the time its present pass started
    std::vector<double> lastJump(n, -1.0);    // GOTO: the time of its last jump back
    for (size_t k = 0; k < n; ++k)
        counters[k] = entries[k].count;
    // A seed of 0 is replaced by 1, so both give the same bits.
    CStimRandom random{seed ? seed : 1u};
    const std::vector<int32_t>& map = program.pinMap;
    const size_t pins = map.empty() ? width : map.size();
    // No value contains this character, so the first value emits a change on each mapped pin.
    std::string last(pins, '#');
    std::string v;
    double t = 0.0, base = 0.0, lastEmit = -1.0;
    double stallTime = 0.0;
    int64_t stalled = 0;
    bool jumped = false;
    const uint64_t mask = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
    size_t i = 0;
    while (i < n) {
        const CStimEntry& e = entries[i];
        if (e.flags & (kStimRelative | kStimAbsolute)) {
            if (jumped) {
                // The target of a jump runs at the time of the GOTO, without adding its own time.
                // Shifting the base keeps the spacing of the absolute times after it: with the
                // target first run at 10 and the GOTO at 40, the base becomes 30 and an entry at
                // 20 runs at 50.
                base = t - absolute[i];
            } else {
                t = (e.flags & kStimRelative) ? t + e.time : base + e.time;
                // The tolerance of one millionth keeps an entry that rounding has pushed just past
                // tmax. The first entry beyond it ends the walk.
                if (t > tmax && t - tmax > 1e-6 * t)
                    break;
                absolute[i] = t;
            }
        }
        jumped = false;
        // Counts the entries walked at one time, which also stops loops with a huge finite count
        // that never move the clock.
        if (t > stallTime) {
            stallTime = t;
            stalled = 0;
        } else if (++stalled > kStallLimit) {
            return kMsgStimNoProgress;
        }
        if (e.flags & kStimRepeat) {
            if (counters[i] != 0) {
                if (counters[i] > 0)
                    --counters[i];
                // From the second pass on, absolute times count from the start of the pass. In a
                // loop holding one entry at 10, the first pass runs it at 10 and the second at 20.
                if (passStart[i] >= 0.0)
                    base = t;
                passStart[i] = t;
                ++i;
            } else {
                // The counter is restored so that an enclosing loop can run this one again. A
                // count of 0 comes here at once and skips the body.
                counters[i] = e.count;
                passStart[i] = -1.0;
                base = 0.0;
                i = static_cast<size_t>(e.target) + 1;
            }
            continue;
        }
        if (e.flags & kStimEndRepeat) {
            const auto r = static_cast<size_t>(e.target);
            // A loop for ever whose pass leaves the time where it was never reaches the end.
            if (entries[r].count < 0 && passStart[r] >= 0.0 && !(t > passStart[r]))
                return kMsgStimNoProgress;
            i = r;
            continue;
        }
        if ((e.flags & kStimGoto) && !(e.flags & (kStimUntilGt | kStimUntilGe | kStimUntilLt | kStimUntilLe))) {
            // The count is the number of jumps, not of passes: 2 TIMES runs the entries from the
            // label three times. A negative count is never used up.
            if (counters[i] != 0) {
                if (counters[i] > 0)
                    --counters[i];
                if (e.count < 0 && lastJump[i] >= 0.0 && !(t > lastJump[i]))
                    return kMsgStimNoProgress;
                lastJump[i] = t;
                i = static_cast<size_t>(e.target);
                jumped = true;
            } else {
                counters[i] = e.count;
                lastJump[i] = -1.0;
                ++i;
            }
            continue;
        }
        // An emitting entry: a value, INCR, DECR or GOTO ... UNTIL.
        if (e.flags & (kStimIncr | kStimDecr)) {
            if (v.size() == width && IsBinary(v) && IsBinary(e.value)) {
                const uint64_t a = BinaryValue(v, random), b = BinaryValue(e.value, random);
                // The mask wraps the result at the width: with 4 pins, 1111 INCR BY 0001 gives
                // 0000, and 0000 DECR BY 0001 gives 1111.
                v = Binary(((e.flags & kStimIncr) ? a + b : a - b) & mask, width);
            }
        } else if (!(e.flags & kStimGoto)) {
            // Random characters are drawn on each visit, so an entry in a loop can give a new
            // value each pass. They are settled here, so v holds no question mark.
            v = e.value;
            for (char& c : v)
                if (c == '?')
                    c = random.Bit() ? '0' : '1';
        }
        // Equal times are allowed, but an absolute time earlier than the last emission is refused,
        // which keeps the list of changes in order.
        if (t < lastEmit)
            return kMsgStimTimeOrder;
        lastEmit = t;
        if (v.size() == width)
            for (size_t pin = 0; pin < pins; ++pin) {
                // The map gives the position in the value that each pin reads. A position outside
                // the value, a negative one included, leaves the pin without changes.
                const size_t at = map.empty() ? pin : static_cast<size_t>(map[pin]);
                if (at < width && v[at] != last[pin]) {
                    last[pin] = v[at];
                    changes.push_back({t, static_cast<int32_t>(pin), v[at]});
                    if (stopPoll && --untilPoll == 0) {
                        untilPoll = kStopPollChanges;
                        if (stopPoll())
                            return kStatusStoppedByUser;
                    }
                }
            }
        if (e.flags & kStimGoto) {
            // The loop goes on while the relation is false: with v at 0011, UNTIL GE 0101 compares
            // 3 with 5 and jumps back. A value that is not binary, or none yet, cannot be compared
            // and ends the loop.
            bool holds = true;
            if (v.size() == width && IsBinary(v) && IsBinary(e.value)) {
                const uint64_t a = BinaryValue(v, random), b = BinaryValue(e.value, random);
                holds = (e.flags & kStimUntilGt) ? a > b : (e.flags & kStimUntilGe) ? a >= b
                      : (e.flags & kStimUntilLt) ? a < b : a <= b;
            }
            if (!holds) {
                i = static_cast<size_t>(e.target);
                jumped = true;
                continue;
            }
        }
        ++i;
    }
    return 0;
}

} // namespace digital
