// The line list of the SPICE text translation: collecting, sorting, wrapping and rendering.
#include "circuit/spice_translate.h"

#include "support/text_scan.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// The two spellings serve different directions: both are accepted when a dialect is looked up from
// text, but only keyword is ever written out, in the closing ";$SpiceType=" line.
struct CDialectName {
    int id;
    const char* keyword;
    const char* buttonText;
};

constexpr CDialectName kDialectNames[] = {
    {kSpice2G, "SPICE2G", "SPICE 2G"},      {kSpicePSpice, "PSPICE", "PSpice"}, {kSpice3, "SPICE3", "SPICE3"},
    {kSpiceHSpice, "HSPICE", "HSPICE"}, {kSpiceOndrix, "ONDXSPICE", "Ondrix Spice"},
};

// Keeps comments ('*'), dot statements and continuation lines ('+') out of the sort. The cast
// matters because isalpha is undefined for a negative char.
bool StartsWithLetter(const std::string& text)
{
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
}

bool IsBreakChar(char c)
{
    return std::strchr(" \"(),={|}&*+-/^~", c) != nullptr;
}

// Changes letters one for one, so the length and every column position stay the same and wrapping
// may be done afterwards.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const char* SpiceDialectKeyword(int dialect)
{
    for (const CDialectName& name : kDialectNames)
        if (name.id == dialect)
            return name.keyword;
    return "";
}

// The whole text must match apart from case: "spice 2g" and "SPICE2G" both give 19601, while
// "SPICE 3" gives 0 because neither spelling has that blank.
int SpiceDialectFromText(const std::string& text)
{
    for (const CDialectName& name : kDialectNames)
        if (strcasecmp(text.c_str(), name.keyword) == 0 || strcasecmp(text.c_str(), name.buttonText) == 0)
            return name.id;
    return 0;
}

CSpiceLine& CSpiceLineList::Add(int column, std::string text, bool sortable)
{
    lines.push_back(CSpiceLine{std::move(text), column, sortable});
    return lines.back();
}

// For example R10, "* note", R2 in one column becomes R2, "* note", R10. Columns above
// highestColumn keep their order of entry.
void CSpiceLineList::Sort(int highestColumn)
{
    // Exchange sort within each column, repeated until a pass changes nothing: the records keep
    // their places (comments and dot statements stay where they were), only element texts move.
    bool swapped = true;
    // The last pass only confirms the order, so the loop ends only if str_cmpnatural is a
    // consistent ordering.
    while (swapped) {
        swapped = false;
        for (int column = 0; column <= highestColumn; ++column) {
            // Starts at 1 because record 0 is the file's first line, which Render writes ahead of
            // everything else.
            for (size_t i = 1; i < lines.size(); ++i) {
                CSpiceLine& a = lines[i];
                if (a.column != column || !a.sortable || !StartsWithLetter(a.text))
                    continue;
                for (size_t j = i + 1; j < lines.size(); ++j) {
                    CSpiceLine& b = lines[j];
                    if (b.column != column || !b.sortable || !StartsWithLetter(b.text))
                        continue;
                    // Strictly greater: swapping equal texts would set swapped on every pass and
                    // never finish.
                    if (str_cmpnatural(a.text.c_str(), b.text.c_str()) > 0) {
                        std::swap(a.text, b.text);
                        swapped = true;
                    }
                }
            }
        }
    }
}

// With width 10, "R1 1 2 10k x" reaches column 10 at the 'k'. The last blank before it is the cut,
// giving "R1 1 2" and then "+ 10k x".
std::string WrapSpiceText(const std::string& input, int width, int dialect)
{
    // SPICE 2G text is upper case, but a file name keeps its case (it names a file of a system
    // whose names may differ by case alone).
    const bool namesFile = input.rfind("*** From file ", 0) == 0;
    const std::string text = dialect == kSpice2G && !namesFile ? Upper(input) : input;
    size_t first = text.find_first_not_of(" \t");
    const char mark = first != std::string::npos && text[first] == '*' ? '*' : '+';
    // Unchanged when no line reaches the width.
    {
        int column = 0;
        bool reaches = false;
        for (char c : text) {
            if (c == '\n') {
                column = 0;
                continue;
            }
            // A line of exactly width characters already counts as too long: at width 80, 79
            // characters pass and 80 are wrapped.
            if (++column >= width)
                reaches = true;
        }
        // A width of 2 or less turns wrapping off. Above that, a forced cut lies at least two
        // characters past start, so each round of the loop below advances.
        if (!reaches || width <= 2)
            return text;
    }
    std::string out;
    size_t start = 0;
    bool firstPiece = true;
    bool comment = false;
    while (start < text.size()) {
        int column = 0;
        size_t lastBlank = std::string::npos;
        size_t lastBreak = std::string::npos;
        bool quoted = false;
        size_t cut = std::string::npos;
        for (size_t i = start; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n') {
                column = 0;
                lastBlank = lastBreak = std::string::npos;
                continue;
            }
            if (c == '"')
                quoted = !quoted;
            // Text after a ';' must stay on its line, since a continuation mark would turn the
            // rest of the remark into part of the statement.
            if (c == ';')
                comment = true;
            ++column;
            if (c == ' ' || c == '\t')
                lastBlank = i;
            if (IsBreakChar(c) && i > start) {
                const char before = text[i - 1];
                // The sign in a number such as 1e-6 is no break point, as a cut there would split
                // the number.
                const bool exponent = (c == '+' || c == '-') && (before == 'e' || before == 'E') && i >= 2 &&
                                      std::isdigit(static_cast<unsigned char>(text[i - 2]));
                // Only the first star of "**" is recorded, so a cut falls before the operator and
                // never between its two characters.
                const bool doubleStar = c == '*' && before == '*';
                if (!exponent && !doubleStar)
                    lastBreak = i;
            }
            if (column >= width && !quoted && !comment) {
                // A blank is preferred even when a break character lies nearer the width. The
                // blank is dropped at the cut, whereas a break character opens the next piece.
                if (lastBlank != std::string::npos && lastBlank > start)
                    cut = lastBlank;
                else if (lastBreak != std::string::npos && lastBreak > start)
                    cut = lastBreak;
                else
                    cut = i;
                break;
            }
        }
        if (cut == std::string::npos) {
            if (!firstPiece)
                out += std::string("\n") + mark + " ";
            out.append(text, start, std::string::npos);
            return out;
        }
        if (!firstPiece)
            out += std::string("\n") + mark + " ";
        out.append(text, start, cut - start);
        firstPiece = false;
        start = cut;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        // The next piece brings its own newline and mark, so a newline right after the cut, and a
        // mark following it, are swallowed to avoid doubling them.
        if (start < text.size() && text[start] == '\n') {
            ++start;
            if (start < text.size() && text[start] == mark)
                ++start;
            if (start >= text.size()) {
                out += "\n";
                return out;
            }
        }
        if (start >= text.size())
            out += "\n";
    }
    return out;
}

std::string CSpiceLineList::Render(int dialect, int width, bool powerUsed, const std::set<int>& rawColumns) const
{
    std::string out;
    // SPICE reads the first line as the title, so a placeholder is written when there is none.
    // Otherwise the first statement would be lost as a title.
    if (lines.empty() || lines.front().text.empty())
        out += "\n***\n";
    else
        out += lines.front().text;
    if (powerUsed)
        out += ".func POWER(x,y) {{x}**{y}}\n";
    for (size_t i = 1; i < lines.size(); ++i) {
        const CSpiceLine& line = lines[i];
        if (line.text.empty())
            continue;   // a record left without text writes nothing, never a marker of its own
        // Raw columns skip wrapping but still get SPICE 2G's upper case. The prefix is tested once
        // per record, so a record that opens with it keeps its case throughout.
        if (rawColumns.count(line.column)) {
            out += dialect == kSpice2G && line.text.rfind("*** From file ", 0) != 0 ? Upper(line.text) : line.text;
            continue;
        }
        // Each line of a multi-line text is wrapped by itself.
        size_t at = 0;
        while (at < line.text.size()) {
            size_t end = line.text.find('\n', at);
            const bool hasEnd = end != std::string::npos;
            if (!hasEnd)
                end = line.text.size();
            out += WrapSpiceText(line.text.substr(at, end - at), width, dialect);
            if (hasEnd)
                out += "\n";
            // Without a final newline this steps past the end and stops the loop. No newline is
            // added then, so the next record would continue on the same line.
            at = end + 1;
        }
    }
    out += std::string(";$SpiceType=") + SpiceDialectKeyword(dialect) + "\n";
    return out;
}
