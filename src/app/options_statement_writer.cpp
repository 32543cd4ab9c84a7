/*
 * Drops the .OPTIONS statements that stand outside subcircuits, together with their "+" lines, and
 * writes one new statement where the first of them stood. Lines are tested on a trimmed copy but
 * kept as written, and each line of the result ends with a newline.
 */
#include "app/options_statement_writer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include <strings.h>

namespace {

std::string Trimmed(const std::string& line)
{
    size_t begin = 0;
    while (begin < line.size() && std::isspace(static_cast<unsigned char>(line[begin])))
        ++begin;
    size_t end = line.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    return line.substr(begin, end - begin);
}

// Whether the trimmed line begins with the keyword as a whole word (any case).
bool StartsWithWord(const std::string& line, const char* keyword)
{
    const size_t n = std::strlen(keyword);
    if (line.size() < n || strncasecmp(line.c_str(), keyword, n) != 0)
        return false;
    // The check after the keyword keeps ".END" from matching ".ENDS".
    return line.size() == n || std::isspace(static_cast<unsigned char>(line[n]));
}

} // namespace

std::string ReplaceOptionsStatements(const std::string& text, const std::string& statement, bool* found)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    std::vector<std::string> kept;
    long place = -1;
    int depth = 0;
    bool dropping = false;
    for (const std::string& line : lines) {
        const std::string trimmed = Trimmed(line);
        // Tested before dropping is cleared, so a run of "+" lines goes with its statement.
        if (dropping && !trimmed.empty() && trimmed.front() == '+')
            continue;
        dropping = false;
        if (StartsWithWord(trimmed, ".SUBCKT"))
            ++depth;
        else if (StartsWithWord(trimmed, ".ENDS") && depth > 0)
            --depth;
        else if (depth == 0 && StartsWithWord(trimmed, ".OPTIONS")) {
            // An index into kept, not into lines: dropped lines do not count, and later .OPTIONS
            // statements leave it alone.
            if (place < 0)
                place = static_cast<long>(kept.size());
            dropping = true;
            continue;
        }
        kept.push_back(line);
    }
    if (found)
        *found = place >= 0;
    if (place < 0) {
        // With nothing replaced, the statement goes before the last .END, or at the end without
        // one.
        place = static_cast<long>(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            if (StartsWithWord(Trimmed(kept[i]), ".END"))
                place = static_cast<long>(i);
    }
    std::string result;
    // Runs one past the last line to reach a place at the end.
    for (size_t i = 0; i <= kept.size(); ++i) {
        if (static_cast<long>(i) == place)
            result += statement + "\n";
        if (i < kept.size())
            result += kept[i] + "\n";
    }
    return result;
}
