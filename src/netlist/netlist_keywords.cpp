#include "netlist/netlist_keywords.h"

#include "support/char_class.h"

#include <cstring>

namespace {

struct KeywordRow {
    const char* text;
    int next;   // the alias row tried on a mismatch, -1 at the end of the chain
};

constexpr KeywordRow kKeywords[kNetlistKeywordCount] = {
    {".INCLUDE", 1},  {".INC", -1},       {".PARAMETERS", -1}, {".DEFINE", -1},
    {".IC", -1},      {".NODESET", -1},   {".OPTIONS", 7},     {".OPTION", 8},
    {".OPTI", 9},     {".OPT", -1},       {".SKIP_L_LOOP", -1}, {".MODEL", -1},
    {".LIBRARY", 13}, {".LIB", -1},       {".MACRO", -1},      {".PARAM", 16},
    {".FUNC", -1},    {".LOADOP", -1},    {".TR", -1},         {".HELP", -1},
    {".TF", -1},      {".SENS", -1},      {".ARRAY", -1},      {".MEASURE", 24},
    {".MEAS", -1},    {".BEGIN_MEASURE", -1}, {".END_MEASURE", -1}, {".VAR", -1},
    {".WARNING", -1}, {".PATH", -1},      {".IF", -1},         {".ELSE", -1},
    {".ELIF", 35},    {".ENDIF", -1},     {".RELTOL", -1},
    // HSPICE's and ngspice's spelling of .ELIF.
    {".ELSEIF", -1},
};

int MatchChain(const char* text, int index, bool exact)
{
    if (!text)
        return 0;
    for (int row = index; row >= 0 && row < kNetlistKeywordCount; row = kKeywords[row].next) {
        const char* keyword = kKeywords[row].text;
        size_t n = 0;
        while (keyword[n] && (exact ? text[n] == keyword[n] : ToUpperMap(text[n]) == keyword[n]))
            ++n;
        if (!keyword[n] && HasClass(text[n], CC_NAMEEND))
            return static_cast<int>(n);
    }
    return 0;
}

} // namespace

const char* NetlistKeywordText(int index)
{
    return index >= 0 && index < kNetlistKeywordCount ? kKeywords[index].text : "";
}

int IsKeyword(const char* text, int index)
{
    return MatchChain(text, index, false);
}

int IsKeywordExact(const char* text, int index)
{
    return MatchChain(text, index, true);
}
