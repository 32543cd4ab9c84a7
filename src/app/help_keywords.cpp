/*
 * Builds the keyword index from two sources, the dot-command table and the fixed list of statement
 * words, and looks words up in it. KeywordHelpOfLine drives a request: it takes the selection or
 * cuts the word out of the line at the caret, asks for that word's page, and may fall back to the
 * topic of the whole line. No state is kept between calls; the index is rebuilt for every lookup
 * that has a word.
 */
#include "app/help_keywords.h"

#include "app/item_modes.h"
#include "netlist/line_dispatch.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>

namespace help_keywords {

struct CWordPage {
    const char* keyword;
    const char* page;
};

// The words inside statements that the parts page explains.
constexpr CWordPage kStatementWords[] = {
    {"PULSE", "components.html#sources"},   {"SIN", "components.html#sources"},
    {"EXP", "components.html#sources"},     {"PWL", "components.html#sources"},
    {"SFFM", "components.html#sources"},    {"RES", "components.html#passive"},
    {"CAP", "components.html#passive"},     {"IND", "components.html#passive"},
    {"CORE", "components.html#coupling"},   {"D", "components.html#diode"},
    {"NPN", "components.html#bipolar"},     {"PNP", "components.html#bipolar"},
    {"NMOS", "components.html#mosfet"},     {"PMOS", "components.html#mosfet"},
    {"NJF", "components.html#jfet"},        {"PJF", "components.html#jfet"},
    {"GASFET", "components.html#jfet"},     {"NIGBT", "components.html#igbt"},
    {"VSWITCH", "components.html#switches"}, {"ISWITCH", "components.html#switches"},
    {"OPA", "components.html#opamp"},       {"TIMER", "components.html#timer"},
    {"LAPLACE", "components.html#controlled"}, {"TABLE", "components.html#controlled"},
    {"PARAMS:", "components.html#subckt"},  {"STIM", "components.html#stimulus"},
    {"FSTIM", "components.html#stimulus"},  {"LOGICEXP", "components.html#digital"},
    {"PINDLY", "components.html#digital"},  {"CONSTRAINT", "components.html#digital"},
};

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

} // namespace help_keywords

std::vector<CHelpKeyword> HelpKeywordIndex()
{
    std::vector<CHelpKeyword> index;
    const CDotCommandRow* rows = DotCommandTable();
    // A command whose help topic has no page is left out, so a lookup of it fails like that of an
    // unknown word.
    for (int i = 0; i < kDotCommandCount; ++i)
        if (const std::string page = HelpTopicPage(rows[i].helpId); !page.empty())
            index.push_back({std::string(".") + rows[i].keyword, page});
    for (const help_keywords::CWordPage& row : help_keywords::kStatementWords)
        index.push_back({row.keyword, row.page});
    return index;
}

std::string HelpKeywordPage(std::string_view keyword)
{
    // Only the wanted word is upper-cased and the comparison is exact, so an index entry with a
    // lower-case letter could not be found.
    const std::string wanted = UpperCopy(TrimmedCopy(keyword));
    if (wanted.empty())
        return "";
    for (const CHelpKeyword& entry : HelpKeywordIndex())
        if (entry.keyword == wanted)
            return entry.page;
    return "";
}

std::string KeywordAtColumn(std::string_view line, size_t column)
{
    using help_keywords::IsWordChar;
    // A column past the end counts as the end, which the step back below can still turn into the
    // last word.
    size_t at = std::min(column, line.size());
    // On the dot of a dot command: its word.
    if (at + 1 < line.size() && line[at] == '.' && IsWordChar(line[at + 1]))
        ++at;
    // Just after a word: that word.
    if ((at == line.size() || !IsWordChar(line[at])) && at > 0 && IsWordChar(line[at - 1]))
        --at;
    if (at >= line.size() || !IsWordChar(line[at]))
        return "";
    // With "V1 1 0 PULSE(0 5" and column 12, the "(", the position has moved back to 11; the start
    // walks to 7, the end to 12, and the result is "PULSE".
    size_t start = at;
    while (start > 0 && IsWordChar(line[start - 1]))
        --start;
    size_t end = at;
    while (end < line.size() && IsWordChar(line[end]))
        ++end;
    // The index holds dot commands with their dot, so the word must carry it to match.
    if (start > 0 && line[start - 1] == '.')
        --start;
    // A list keyword keeps its colon (PARAMS:).
    if (end < line.size() && line[end] == ':')
        ++end;
    return std::string(line.substr(start, end - start));
}

CKeywordHelp KeywordHelpOfLine(std::string_view line, size_t caret, std::string_view selected)
{
    CKeywordHelp help;
    const std::string chosen = TrimmedCopy(selected);
    // A selection of nothing but blanks trims to empty and counts as none.
    help.word = chosen.empty() ? KeywordAtColumn(line, caret) : chosen;
    help.page = HelpKeywordPage(help.word);
    // A selected word without a page gets no line topic: the user asked about that word, not the
    // statement around it.
    if (help.page.empty() && chosen.empty())
        help.lineTopic = TextLineHelpId(std::string(line));
    return help;
}

std::string NoKeywordHelpMessage(const std::string& word)
{
    if (word.empty())
        return "Put the caret on a keyword of the text, or select one, to see its help.";
    return "The help has no topic for '" + word + "'.";
}
