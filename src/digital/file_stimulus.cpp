/*
 * Parses stimulus text into a program of timed entries and ties pins to its signal columns.
 * ParseStimulusFile cleans the lines one by one and hands them to the header reader until the
 * first empty line, then to the data reader. The header collects the signal names and a format
 * string, and the length of each data value is checked against that format, so the header has to
 * come first. MapStimulusPins searches the collected names and therefore needs a file that has
 * been parsed. A failure fills the error record and ends the parse at once.
 */
#include "digital/file_stimulus.h"

#include <cctype>
#include <cstring>

namespace digital {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A line in upper case, cut at its comment (";" or "*") and trimmed.
std::string CleanLine(const std::string& line)
{
    // Without a comment mark the search returns npos, and substr then keeps the whole line.
    std::string text = line.substr(0, line.find_first_of(";*"));
    // Upper case makes keywords and names independent of case, and MapStimulusPins relies on it.
    // The cast is needed because toupper is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The words of a header line: separated by blanks and commas; "(", ")" and "=" are words of their own.
std::vector<std::string> HeaderWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // Empty words are dropped, so a run of separators such as a comma and a blank counts as one.
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (char c : line) {
        if (IsBlank(c) || c == ',') {
            flush();
        } else if (c == '(' || c == ')' || c == '=') {
            flush();
            words.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    // The last word has no separator behind it to end it.
    flush();
    return words;
}

// Name characters of a signal: letters, digits and the marks node names use.
bool IsSignalName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("_$#!%&-+[]<>/:.|~^@?", c))
            return false;
    return true;
}

int Fail(CStimFileError& error, int message, int line, const std::string& argument = {},
         const std::string& argument2 = {})
{
    error.message = message;
    error.line = line;
    error.argument = argument;
    error.argument2 = argument2;
    // Callers take 0 as success, so a failure of readTime, passed as message 0, returns its own
    // code; its text is in error.evaluator.
    return message ? message : kStimFileEvaluatorFailed;
}

// One header line (not empty): names, groups or the time scale.
int ReadHeaderLine(const std::string& line, int number, const StimTimeReader& readTime, CStimFile& file,
                   double& timescale, CStimFileError& error)
{
    const std::vector<std::string> words = HeaderWords(line);
    // A line of separators alone names nothing.
    if (words.empty())
        return 0;
    if (words.front() == "TIMESCALE") {
        if (words.size() < 2 || words[1] != "=")
            return Fail(error, kMsgStimFileTimescaleEquals, number);
        // "TIMESCALE = 10" makes three words, while "TIMESCALE = 10 NS" makes four and is refused.
        if (words.size() > 3)
            return Fail(error, kMsgStimFileTimescaleLine, number);
        std::string message;
        // A missing value reaches readTime as an empty string, and readTime decides whether that
        // is an error.
        if (!readTime(words.size() > 2 ? words[2] : std::string(), timescale, message)) {
            error.evaluator = message;
            return Fail(error, 0, number, words.size() > 2 ? words[2] : std::string());
        }
        return 0;
    }
    const auto addName = [&](const std::string& name) {
        if (!IsSignalName(name))
            return Fail(error, kMsgStimFileIllegalName, number, name);
        if (file.names.size() >= static_cast<size_t>(kStimFileMaxNames))
            return Fail(error, kMsgStimFileTooManyNames, number, std::to_string(kStimFileMaxNames));
        file.names.push_back(name);
        return 0;
    };
    // Each plain name adds "1" to the format and each group adds the number of its members, so one
    // format digit stands for one value character. "CLK HEX(A B C D)" gives five names and the
    // format "14", and its data lines carry two characters.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "TIMESCALE")
            return Fail(error, kMsgStimFileTimescaleLine, number);
        if (word != "OCT" && word != "HEX") {
            if (const int failed = addName(word))
                return failed;
            file.program.format += '1';
            continue;
        }
        if (i + 1 >= words.size() || words[i + 1] != "(")
            return Fail(error, kMsgExpectingToFollow, number, "(", word);
        ++i;
        const int members = word == "OCT" ? 3 : 4;
        for (int k = 0; k < members; ++k) {
            ++i;
            // A bracket, an equals sign or the end of the line here means that the group has too
            // few names.
            if (i >= words.size() || words[i] == ")" || words[i] == "(" || words[i] == "=")
                return Fail(error, kMsgStimFileGroupName, number, word);
            if (const int failed = addName(words[i]))
                return failed;
        }
        // At this point words[i] is the last member, so the message can name the word that the
        // bracket has to follow.
        if (i + 1 >= words.size() || words[i + 1] != ")")
            return Fail(error, kMsgExpectingToFollow, number, ")", words[i]);
        ++i;
        file.program.format += word == "OCT" ? '3' : '4';
    }
    return 0;
}

// One data line (not empty): its time and its values.
int ReadDataLine(const std::string& line, int number, const StimTimeReader& readTime, double timescale,
                 double& lastTime, CStimFile& file, CStimFileError& error)
{
    CStimProgram& program = file.program;
    size_t at = 0;
    const bool relative = line[0] == '+';
    if (relative) {
        ++at;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
    }
    size_t end = at;
    // A time in braces may contain blanks and commas, so it runs to the closing brace, or to the
    // end of the line if there is none.
    if (end < line.size() && line[end] == '{') {
        const size_t close = line.find('}', end);
        end = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (end < line.size() && !IsBlank(line[end]) && line[end] != ',')
            ++end;
    }
    const std::string timeText = line.substr(at, end - at);
    if (timeText.empty())
        return Fail(error, kMsgStimMissingTime, number);
    double time = 0.0;
    std::string message;
    if (!readTime(timeText, time, message)) {
        error.evaluator = message;
        return Fail(error, 0, number, timeText);
    }
    // The scale applies to relative times too; it is 1 unless the header sets it.
    time *= timescale;
    std::string value;
    // Blanks and commas between value characters carry no meaning, so "1 F" and "1,F" both become
    // "1F".
    for (size_t k = end; k < line.size(); ++k)
        if (!IsBlank(line[k]) && line[k] != ',')
            value += line[k];
    if (value.size() != program.format.size())
        return Fail(error, kMsgStimFileValueCount, number, value);
    CStimEntry entry;
    entry.time = time;
    entry.flags = relative ? kStimRelative : kStimAbsolute;
    if (!ExpandStimulusValue(value, program, entry.value))
        return Fail(error, kMsgStimInvalidValue, number, value);
    // One unknown character in any entry marks the whole program, and the mark is not taken back.
    if (entry.value.find('?') != std::string::npos)
        program.random = true;
    // Times may repeat but never go backwards (a relative time counts from the line before).
    const double absolute = relative ? lastTime + time : time;
    // The sum serves only this check and the next line; the entry keeps the time as written. After
    // a line at 10, "+5" gives 15 here but stores 5 with the relative flag, and a negative
    // relative time fails.
    if (absolute < lastTime)
        return Fail(error, kMsgStimTimeOrder, number);
    lastTime = absolute;
    program.entries.push_back(std::move(entry));
    return 0;
}

} // namespace

int ParseStimulusFile(const std::string& text, int64_t repeat, const StimTimeReader& readTime, CStimFile& file,
                      CStimFileError& error)
{
    file = CStimFile{};
    error = CStimFileError{};
    double timescale = 1.0;
    double lastTime = 0.0;
    bool header = true;
    int number = 0;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t stop = text.find('\n', begin);
        if (stop == std::string::npos)
            stop = text.size();
        const std::string line = CleanLine(text.substr(begin, stop - begin));
        ++number;
        begin = stop + 1;
        // Only the first empty line ends the header. The number of columns is then final, and the
        // loop entry has to go in before any data so that it sits at index 0.
        if (header && line.empty()) {
            header = false;
            file.program.width = static_cast<int>(file.names.size());
            if (repeat != 1) {
                CStimEntry start;
                start.flags = kStimRepeat;
                // Any negative count is stored as -1.
                start.count = repeat < 0 ? -1 : repeat;
                file.program.entries.push_back(start);
            }
            continue;
        }
        // Empty lines between data lines are skipped but still counted, so error line numbers
        // match the text.
        if (line.empty())
            continue;
        const int failed = header ? ReadHeaderLine(line, number, readTime, file, timescale, error)
                                  : ReadDataLine(line, number, readTime, timescale, lastTime, file, error);
        if (failed)
            return failed;
    }
    std::vector<CStimEntry>& entries = file.program.entries;
    // If the header never ended, no loop entry exists and front() would be invalid; such a text
    // falls through to the no-data error.
    if (repeat != 1 && !header) {
        // A file without data repeats nothing: no loop is made.
        if (entries.size() == 1) {
            entries.clear();
        } else {
            CStimEntry close;
            close.flags = kStimEndRepeat;
            close.target = 0;
            // The two loop entries point at each other by index. With two data lines the list has
            // three entries, so the start gets target 3, where the closing entry then lands, and
            // that one points back to 0. The target must be set before the push.
            entries.front().target = static_cast<int32_t>(entries.size());
            entries.push_back(close);
        }
        return 0;
    }
    if (entries.empty())
        return Fail(error, kMsgStimFileNoData, 0);
    return 0;
}

int MapStimulusPins(const std::vector<std::string>& pinSignals, CStimFile& file, CStimFileError& error)
{
    std::vector<int32_t>& map = file.program.pinMap;
    map.clear();
    for (const std::string& signal : pinSignals) {
        std::string name = signal;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int32_t column = -1;
        // The search stops at the first match, so a name listed twice resolves to its first
        // column. Several pins may share one column.
        for (size_t k = 0; k < file.names.size() && column < 0; ++k)
            if (file.names[k] == name)
                column = static_cast<int32_t>(k);
        if (column < 0) {
            // No partial map is left behind on failure, and the error shows the signal in the
            // caller's spelling.
            map.clear();
            return Fail(error, kMsgStimFileNodeNotFound, 0, signal);
        }
        map.push_back(column);
    }
    return 0;
}

} // namespace digital
