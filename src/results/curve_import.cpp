/*
 * Turns data-source calls in plot expressions into table references, reads columns of numbers out
 * of simulator output text, and interpolates in them. RewriteDataSourceCalls replaces each call's
 * arguments with an index into the caller's tables. ScanImportText picks the block of one run and
 * fills a point list with scaled values, while ScanImportCurve reads a table without a run to
 * match and keeps the number texts. LookupImportTable serves a table whose points have been set
 * and gives 0 until then. The scanners keep their state in local variables; a lookup keeps its
 * last position in the table, so each table carries its own search history.
 */
#include "results/curve_import.h"

#include "models/nport_matrices.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// One recognised call name. The length is passed to the comparison as it stands, so it must equal
// the number of characters in name.
struct CallName {
    const char* name;
    int length;
    int kind;
};

// Longer names first: WAVEFORMX is no IMPORT, but the table is searched for the earliest hit.
constexpr CallName kCallNames[] = {
    {"IMPORT", 6, kImportCallKind},      {"WAVEFORMX", 9, kCurveXCallKind}, {"WAVEFORMY", 9, kCurveYCallKind},
    {"CURVEX", 6, kCurveXCallKind},      {"CURVEY", 6, kCurveYCallKind},    {"BUFFER", 6, kBufferCallKind},
};

// Limits only the copy of a call kept in its table. The rewriting works with the call's full
// extent, so a longer call is still replaced as a whole.
constexpr size_t kMaxCallText = 299;
// Characters of a line beyond this count are dropped before it is split, so a column that lies
// wholly behind them counts as missing.
constexpr size_t kMaxLineLength = 1000;

// The cast is needed because toupper is undefined for negative char values, which bytes above 127
// can be.
char Up(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = Up(c);
    return text;
}

// Counts line ends as blanks too, unlike Words, which splits at blanks and tabs alone.
bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool StartsWithNoCase(const char* text, const char* name, size_t length)
{
    return strncasecmp(text, name, length) == 0;
}

// compact_expression_text works on a zero-ended char buffer and the result is read back from that
// same buffer, hence the writable copy with its own end mark.
std::string Compacted(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    compact_expression_text(buffer.data());
    return std::string(buffer.data());
}

// A line of 0 marks a message that belongs to no particular line; the scanners pass numbers
// counted from 1.
CImportMessage Message(int id, std::vector<std::string> args = {}, int line = 0)
{
    CImportMessage message;
    message.id = id;
    message.args = std::move(args);
    message.line = line;
    return message;
}

// The words of a line separated by blanks and tabs, with the column each starts at.
struct Word {
    std::string text;
    size_t start;
    // One past the word's last character, so two words overlap when each starts before the other
    // ends.
    size_t end;
};

// The columns count from the start of the string passed in. Lines that are to be compared by
// column, such as a heading and its unit line, must therefore be passed with their leading blanks.
std::vector<Word> Words(const std::string& line)
{
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back(Word{line.substr(start, i - start), start, i});
    }
    return words;
}

// The units a unit line may name after its scale letter (the unit table of the value tables, with
// the unit texts the printed rows use and their long forms).
constexpr const char* kUnitNames[] = {
    "V",   "A",     "C",       "F",         "Wb",     "H",     "Ohms",  "Degrees", "Radians",
    "Gauss", "Oersteds", "Secs", "Hz",     "%",       "V/Sqrt(Hz)", "J", "W",     "Tesla",
    "Amps/Meter", "Mhos", "W/W", "V/V",    "s",       "Seconds", "Volts", "Amps", "Hertz",
    "Farads", "Henrys", "Joules", "Watts", "Coulombs", "dB",     "dBV",   "dBW",   "Ohm",
};

// The whole text must equal a name, ignoring case; a scale letter in front has to be cut off
// first.
bool IsUnitName(const std::string& text)
{
    for (const char* name : kUnitNames)
        if (strcasecmp(text.c_str(), name) == 0)
            return true;
    return false;
}

// Returns 0.0 for a character that is no scale letter, which callers must test before multiplying.
// Case is ignored, so M and m are both milli; mega is recognised in ImportUnitScale.
double ScaleLetter(char c)
{
    switch (Up(c)) {
    case 'T': return 1e12;
    case 'G': return 1e9;
    case 'K': return 1e3;
    case 'M': return 1e-3;
    case 'U': return 1e-6;
    case 'N': return 1e-9;
    case 'P': return 1e-12;
    case 'F': return 1e-15;
    default: return 0.0;
    }
}

// Reads a number word with engineering suffixes; false when it is no number.
bool ReadValue(const std::string& word, double& value)
{
    if (word.empty())
        return false;
    const char c = word[0];
    // Checking the first character keeps words such as "N/A" or a column name away from the number
    // parser. The value may have been overwritten even when the result is false.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
        return false;
    int error = 0;
    value = StrToValue(word.c_str(), &error, nullptr, nullptr);
    return error == 0 && std::isfinite(value);
}

// Looks at the first character alone, so a rule line of dashes passes as well. The scanners
// therefore test for "--" before they call this.
bool StartsLikeNumber(const std::string& line)
{
    if (line.empty())
        return false;
    const char c = line[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// "KEY = value" as a word of the line (at its start or after a blank): the position of the key and
// the end of the value, and the value's text; false when the key is not there as such an entry.
bool FindEntry(const std::string& upperLine, const std::string& key, size_t& from, size_t& to, std::string& value)
{
    // Example: in "TEMP = 27 CASE=2" the key TEMP gives from 0, to 9 and value "27"; the key CASE
    // gives 10, 16 and "2". The outputs are left alone when nothing is found.
    size_t at = 0;
    while ((at = upperLine.find(key, at)) != std::string::npos) {
        // Without this test a key would also be found at the end of a longer word. A star counts
        // as a separator because decorated headers may put one directly before the key.
        const bool wordStart = at == 0 || IsBlankChar(upperLine[at - 1]) || upperLine[at - 1] == '*';
        size_t p = at + key.size();
        while (p < upperLine.size() && IsBlankChar(upperLine[p]))
            ++p;
        // The "=" must follow the key, apart from blanks. This is what keeps TEMP from matching
        // inside "TEMPERATURE=27", where an E comes next.
        if (wordStart && p < upperLine.size() && upperLine[p] == '=') {
            ++p;
            while (p < upperLine.size() && IsBlankChar(upperLine[p]))
                ++p;
            const size_t valueStart = p;
            while (p < upperLine.size() && !IsBlankChar(upperLine[p]))
                ++p;
            // A key with nothing after its "=" is no entry; the search goes on behind it.
            if (p > valueStart) {
                from = at;
                to = p;
                value = upperLine.substr(valueStart, p - valueStart);
                return true;
            }
        }
        at += key.size();
    }
    return false;
}

// The tolerance is relative, so it shrinks to nothing around zero: 0 equals just 0 here. The
// direct comparison comes first to settle exact matches.
bool SameNumber(double a, double b)
{
    return a == b || std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// The block entries of a header line (its temperature already cut): whether the block belongs to the
// run; rest receives what no entry matched.
bool MatchRunBlocks(std::string upperLine, const CImportScanRun& run, std::string& rest)
{
    // Works by elimination: each entry that is recognised is cut out of the line, and what is left
    // over goes to rest. The caller reports a remainder in a matching block as an error.
    rest.clear();
    const std::string stripped = TrimmedCopy(upperLine);
    if (!stripped.empty() && stripped[0] == '*') {
        // A decorated header ("*** ... ***") holds nothing else to match.
        std::string inner = stripped;
        inner.erase(std::remove(inner.begin(), inner.end(), '*'), inner.end());
        upperLine = inner;
    }
    bool belongs = true;
    size_t from = 0;
    size_t to = 0;
    std::string value;
    // A header that does not mention the DC variable is not rejected for it; a value that is
    // present must equal the run's.
    if (!run.dcName.empty() && FindEntry(upperLine, run.dcName, from, to, value)) {
        double v = 0.0;
        if (!ReadValue(value, v) || !SameNumber(v, run.dcValue))
            belongs = false;
        // The positions hold only for the line as it was searched, so the entry is cut out before
        // the next FindEntry call sets them anew.
        upperLine.erase(from, to - from);
    }
    if (FindEntry(upperLine, "CASE", from, to, value)) {
        double v = 0.0;
        // The case number is read as a real number and rounded, so "2" and "2.0" both mean case 2.
        if (!ReadValue(value, v) || static_cast<int>(std::lround(v)) != run.caseNumber)
            belongs = false;
        upperLine.erase(from, to - from);
    } else if (run.caseNumber > 1) {
        belongs = false;   // a header without a case number is the first case's
    }
    rest = TrimmedCopy(upperLine);
    return belongs;
}

// A block header line: "TEMPERATURE" (else "TEMP"), blanks, "=" and a number. The temperature and
// the line without that entry.
bool ReadBlockHeader(const std::string& upperLine, double& temperature, std::string& rest)
{
    for (const char* key : {"TEMPERATURE", "TEMP"}) {
        size_t from = 0;
        size_t to = 0;
        std::string value;
        if (FindEntry(upperLine, key, from, to, value)) {
            // A temperature that cannot be read makes the line no header at all; the shorter key
            // is not tried after that.
            if (!ReadValue(value, temperature))
                return false;
            rest = upperLine;
            // Cutting only the entry leaves the blank behind it: "TEMPERATURE=27 CASE=2" becomes "
            // CASE=2", in which CASE still starts a word.
            rest.erase(from, to - from);
            return true;
        }
    }
    return false;
}

// The scale of the unit text in parentheses under a heading word (1 without one).
double UnitUnder(const std::vector<Word>& units, const std::vector<Word>& heading, size_t headingWord)
{
    // headingWord counts from 1 and must lie within heading; 0, the scanners' mark for no column,
    // would index before the start.
    const Word& head = heading[headingWord - 1];
    const Word* chosen = nullptr;
    // With equal word counts, units and headings pair up by order, whatever their alignment.
    // Otherwise the columns decide: a heading at 10 to 14 takes a unit at 12 to 17, and if several
    // units overlap it the last one wins.
    if (units.size() == heading.size())
        chosen = &units[headingWord - 1];
    else
        for (const Word& u : units)
            if (u.start < head.end && head.start < u.end)
                chosen = &u;
    if (!chosen)
        return 1.0;
    // The first opening and the last closing parenthesis are taken so that a unit with its own
    // pair stays whole: "(V/Sqrt(Hz))" gives "V/Sqrt(Hz)".
    const size_t open = chosen->text.find('(');
    const size_t close = chosen->text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return 1.0;
    return ImportUnitScale(chosen->text.substr(open + 1, close - open - 1));
}

// Gives up to six significant digits, enough for message texts; comparisons use the numbers
// themselves.
std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

// Returns the earliest call name outside double quotes as a pointer into text, or null. With
// withParen set, the name must be followed by "(" after optional blanks; without it, a name
// lacking its parenthesis is found too, so that the caller can report it.
const char* FindDataSourceCall(const char* text, int withParen, int* nameLength, int* kind)
{
    if (!text)
        return nullptr;
    bool quoted = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // A name that continues a longer word or follows a dot is no call, so "MYIMPORT" and
        // "a.IMPORT" are passed over.
        if (p > text && (IsWordChar(p[-1]) || p[-1] == '.'))
            continue;
        for (const CallName& call : kCallNames) {
            if (!StartsWithNoCase(p, call.name, static_cast<size_t>(call.length)))
                continue;
            const char* after = p + call.length;
            if (withParen) {
                const char* q = after;
                while (*q == ' ' || *q == '\t')
                    ++q;
                if (*q != '(')
                    continue;
            } else if (IsWordChar(*after) || std::strchr(".$%*+-/", *after) != nullptr) {
                // strchr also finds the terminating zero of its list, so a name at the very end of
                // the text lands in this branch. It has to be let through, or a trailing "IMPORT"
                // would go unreported.
                if (*after != '\0')
                    continue;
            }
            if (nameLength)
                *nameLength = call.length;
            if (kind)
                *kind = call.kind;
            return p;
        }
    }
    return nullptr;
}

// Works in two passes: the first checks that each name opens its arguments, before anything is
// changed; the second parses and replaces. With plotIndex 3 and no tables yet,
// "IMPORT(a.txt,V(1))+2" becomes "IMPORT[3][0]+2". Returns 0 when there is no call, -1 with error
// set, else the size of tables, including entries that were there before. A failure in the second
// pass leaves the calls before it already rewritten and their tables added.
int RewriteDataSourceCalls(std::string& text, int plotIndex, std::vector<CImportTable>& tables,
                           CImportMessage& error)
{
    // Every name must open its arguments.
    int calls = 0;
    for (size_t at = 0;;) {
        int length = 0;
        int kind = 0;
        const char* hit = FindDataSourceCall(text.c_str() + at, 0, &length, &kind);
        if (!hit)
            break;
        size_t p = static_cast<size_t>(hit - text.c_str()) + static_cast<size_t>(length);
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        if (p >= text.size() || text[p] != '(') {
            error = Message(kMsgImportMissingParen);
            return -1;
        }
        ++calls;
        // The search resumes at the parenthesis, which lies outside quotes; FindDataSourceCall
        // starts each search in the unquoted state, so resuming inside a quoted text would swap
        // inside and outside.
        at = p;
    }
    if (calls == 0)
        return 0;

    for (size_t at = 0;;) {
        int length = 0;
        int kind = 0;
        const char* hit = FindDataSourceCall(text.c_str() + at, 1, &length, &kind);
        if (!hit)
            break;
        const size_t nameStart = static_cast<size_t>(hit - text.c_str());
        const size_t nameEnd = nameStart + static_cast<size_t>(length);
        size_t p = nameEnd;
        // No length check is needed: the search has just confirmed a "(" behind these blanks.
        while (text[p] == ' ' || text[p] == '\t')
            ++p;
        const size_t open = p++;
        size_t close = std::string::npos;
        CImportTable table;
        table.kind = kind;
        if (kind == kImportCallKind) {
            // Parentheses are counted because a column name usually has its own: in
            // "IMPORT(a.txt,V(1))" the first ")" brings the depth from 2 to 1 and the second one
            // ends the call.
            int depth = 1;
            for (size_t q = p; q < text.size(); ++q) {
                if (text[q] == '(')
                    ++depth;
                else if (text[q] == ')' && --depth == 0) {
                    close = q;
                    break;
                }
            }
            if (close == std::string::npos) {
                error = Message(kMsgMissingCloseParen);
                return -1;
            }
            const std::string inside = text.substr(open + 1, close - open - 1);
            // Only the first comma separates the arguments, so a column such as V(1,2) stays
            // whole, while a file name cannot contain a comma.
            const size_t comma = inside.find(',');
            if (comma == std::string::npos) {
                error = Message(kMsgImportIllegal);
                return -1;
            }
            table.fileName = TrimmedCopy(inside.substr(0, comma));
            table.columnName = Compacted(TrimmedCopy(inside.substr(comma + 1)));
        } else {
            auto skipBlanks = [&] {
                while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
                    ++p;
            };
            // Reads one text in double quotes and moves p behind its closing quote. There is no
            // escape character, so the next quote ends the text.
            auto quotedText = [&](std::string& out) {
                skipBlanks();
                if (p >= text.size() || text[p] != '"')
                    return false;
                const size_t end = text.find('"', p + 1);
                if (end == std::string::npos)
                    return false;
                out = text.substr(p + 1, end - p - 1);
                p = end + 1;
                return true;
            };
            std::string first;
            std::string second;
            if (!quotedText(first)) {
                error = Message(kMsgExpectingChar, {"\""});
                return -1;
            }
            // BUFFER takes a single quoted name; the curve calls take a file and a column, both
            // quoted.
            if (kind != kBufferCallKind) {
                skipBlanks();
                if (p >= text.size() || text[p] != ',') {
                    error = Message(kMsgExpectingChar, {","});
                    return -1;
                }
                ++p;
                if (!quotedText(second)) {
                    error = Message(kMsgExpectingChar, {"\""});
                    return -1;
                }
            }
            skipBlanks();
            if (p >= text.size() || text[p] != ')') {
                error = Message(kMsgMissingCloseParen);
                return -1;
            }
            close = p;
            if (kind == kBufferCallKind) {
                table.columnName = TrimmedCopy(first);
            } else {
                table.fileName = TrimmedCopy(first);
                table.columnName = TrimmedCopy(second);
            }
        }
        table.callText = text.substr(nameStart, std::min(close + 1 - nameStart, kMaxCallText));
        // BUFFER names no file, so it is exempt from this check.
        if (kind != kBufferCallKind && (table.fileName.empty() || table.columnName.empty())) {
            error = Message(kMsgImportIllegal);
            return -1;
        }
        // The index is the size before the table is appended, which is the place the table is
        // about to take. Building the reference after push_back would point one too far.
        const std::string reference =
            "[" + std::to_string(plotIndex) + "][" + std::to_string(tables.size()) + "]";
        // The name itself stays and just the argument list is replaced. As no "(" follows the name
        // any more, a later search for calls with a parenthesis does not hit it again.
        text.replace(nameEnd, close + 1 - nameEnd, reference);
        tables.push_back(std::move(table));
        at = nameEnd + reference.size();
    }
    return static_cast<int>(tables.size());
}

// The factor that brings a column's numbers to base units; a text that is not understood gives 1.
// The tests run from whole names to prefixes, and their order decides ambiguous texts.
double ImportUnitScale(const std::string& unitText)
{
    const std::string unit = TrimmedCopy(unitText);
    if (unit.empty())
        return 1.0;
    // "MEG" first: any other leading M is milli.
    if (unit.size() >= 3 && strncasecmp(unit.c_str(), "MEG", 3) == 0)
        return 1e6;
    // Whole names go before scale letters, because several start with one: "F" is the farad with
    // scale 1, not femto, and "Gauss" is not giga.
    if (IsUnitName(unit))
        return 1.0;
    // A mil is a thousandth of an inch, 25.4e-6 metres. The letter rule below would not catch it,
    // since "IL" is no unit.
    if (unit.size() >= 3 && strncasecmp(unit.c_str(), "MIL", 3) == 0 && (unit.size() == 3 || IsUnitName(unit.substr(3))))
        return 25.4e-6;
    const double letter = ScaleLetter(unit[0]);
    // The rest behind the letter must be a known unit: "mV" gives 1e-3 and "kHz" gives 1e3, but an
    // unknown word starting with K does not scale anything.
    if (letter != 0.0 && (unit.size() == 1 || IsUnitName(unit.substr(1))))
        return letter;
    double value = 0.0;
    // A plain number serves as the factor itself. Zero is refused because it would wipe out the
    // whole column.
    if (ReadValue(unit, value) && value != 0.0)
        return value;
    return 1.0;
}

// Goes line by line through block header, heading, optional unit line and data, and stops at the
// end of the first data it reads. Returns false with error set; points may then hold the values
// read up to the failure. Short lines that lack both columns yield warnings and do not end the
// scan.
bool ScanImportText(const std::string& text, const std::string& fileName, const std::string& column,
                    const CImportScanRun& run, CImportPoints& points, CImportMessage& error,
                    std::vector<CImportMessage>& warnings)
{
    points = CImportPoints{};
    const std::string wanted = Upper(column);
    // This name appears in messages alone; headings are matched against the whole list in
    // run.xNames.
    const std::string xName = run.xNames.empty() ? std::string("T") : run.xNames.front();
    bool belongs = false;       // the current block is the run's
    bool blockFound = false;    // a block of the run was seen
    size_t xColumn = 0;         // word numbers from 1; 0: no heading yet
    size_t yColumn = 0;
    std::vector<Word> heading;
    bool afterUnitLine = false;
    bool unitSeen = false;
    bool dataRead = false;
    double xScale = 1.0;
    double yScale = 1.0;

    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Only the copy is cut to the maximum length; start still moves past the full line, so the
        // remainder is not taken for a line of its own.
        std::string original = text.substr(start, std::min(end - start, kMaxLineLength));
        if (!original.empty() && original.back() == '\r')
            original.pop_back();
        const bool last = end >= text.size();
        start = end + 1;
        ++lineNumber;
        size_t lead = 0;
        while (lead < original.size() && (original[lead] == ' ' || original[lead] == '\t'))
            ++lead;
        // The line without its lead serves for recognising and reading; the original is kept
        // because UnitUnder compares columns.
        const std::string line = original.substr(lead);
        const int number = static_cast<int>(lineNumber);

        if (xColumn != 0) {
            // Must come before the number test, which would take the leading minus of a rule line
            // for the start of a value.
            if (line.compare(0, 2, "--") == 0) {
                if (last)
                    break;
                continue;
            }
            // Accepted once per heading and only before the first data, so parentheses in later
            // lines cannot change the scales halfway through the column.
            if (!dataRead && !unitSeen && line.find('(') != std::string::npos) {
                // The unit line: the texts in parentheses under the two headings.
                const std::vector<Word> units = Words(original);
                xScale = UnitUnder(units, heading, xColumn);
                yScale = UnitUnder(units, heading, yColumn);
                unitSeen = true;
                afterUnitLine = true;
                if (last)
                    break;
                continue;
            }
            if (StartsLikeNumber(line)) {
                afterUnitLine = false;
                const std::vector<Word> words = Words(line);
                const size_t lower = std::min(xColumn, yColumn);
                const size_t upper = std::max(xColumn, yColumn);
                // With X in word 2 and Y in word 3, a line of one word holds neither and is
                // skipped with a warning, whereas a line of two words has X without Y and ends the
                // scan with an error.
                if (words.size() < lower) {
                    // Neither column: the line is skipped, the points read so far stay.
                    warnings.push_back(Message(kMsgImportShortLine, {fileName}, number));
                    if (last)
                        break;
                    continue;
                }
                if (words.size() < upper) {
                    // The column further to the right is the one that is missing, as the line is
                    // long enough for the other.
                    const std::string& missing = xColumn > yColumn ? xName : wanted;
                    error = Message(kMsgImportMissingColumn, {missing, wanted, fileName}, number);
                    return false;
                }
                double x = 0.0;
                double y = 0.0;
                const std::string& xWord = words[xColumn - 1].text;
                const std::string& yWord = words[yColumn - 1].text;
                if (!ReadValue(xWord, x)) {
                    error = Message(kMsgImportBadValue, {xWord, fileName}, number);
                    return false;
                }
                if (!ReadValue(yWord, y)) {
                    error = Message(kMsgImportBadValue, {yWord, fileName}, number);
                    return false;
                }
                x *= xScale;
                y *= yScale;
                // One step back in X clears the flag for the whole curve; equal neighbours do not.
                // LookupImportTable relies on it to clamp at the ends.
                if (!points.x.empty() && x < points.x.back())
                    points.ascending = false;
                points.x.push_back(x);
                points.y.push_back(y);
                dataRead = true;
                if (last)
                    break;
                continue;
            }
            // After the first data line, any line that is neither a number nor a rule line ends
            // the scan, a blank one included.
            if (dataRead)
                break;   // the block's data has ended, and with it the scan
            const bool letter = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
            // Lines that do not begin with a letter and N/A lines are passed over. Once the unit
            // line was read, lines of words are skipped too, until the first number line.
            if (!letter || strncasecmp(line.c_str(), "N/A", 3) == 0 || afterUnitLine) {
                if (last)
                    break;
                continue;
            }
            // A line of words before any data: a new block header or heading may follow.
        }

        const std::string upper = Upper(line);
        double temperature = 0.0;
        std::string rest;
        if (ReadBlockHeader(upper, temperature, rest)) {
            // The absolute tolerance is needed around 0 degrees, where the relative comparison
            // accepts nothing but an exact match.
            if (SameNumber(temperature, run.temperature) || std::fabs(temperature - run.temperature) < 1e-9) {
                std::string unmatched;
                belongs = MatchRunBlocks(rest, run, unmatched);
                // The header carries an entry the run knows nothing about, so the block cannot be
                // assigned with certainty; reading it could deliver another case's values.
                if (belongs && !unmatched.empty()) {
                    std::string block = "TEMPERATURE=" + FormatNumber(run.temperature);
                    error = Message(kMsgImportExtraValues, {block, wanted, fileName, unmatched}, number);
                    return false;
                }
                if (belongs)
                    blockFound = true;
            }
            // A header drops the columns and scales found before, since its block brings its own
            // heading and units.
            xColumn = yColumn = 0;
            heading.clear();
            unitSeen = afterUnitLine = false;
            xScale = yScale = 1.0;
        } else if (belongs && xColumn == 0 && upper.find(wanted) != std::string::npos) {
            const std::vector<Word> words = Words(upper);
            size_t xAt = 0;
            size_t yAt = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                if (yAt == 0 && words[i].text == wanted)
                    yAt = i + 1;
                else if (xAt == 0 && std::find(run.xNames.begin(), run.xNames.end(), words[i].text) != run.xNames.end())
                    xAt = i + 1;
            }
            if (xAt != 0 && yAt != 0) {
                xColumn = xAt;
                yColumn = yAt;
                // Split from the original line so that the columns match those of the unit line.
                // The word numbers are the same, because leading blanks form no word.
                heading = Words(original);
                unitSeen = afterUnitLine = false;
            }
        }
        if (last)
            break;
    }

    // Tells two failures apart: no block fitted the run, or one did but gave no points, for
    // instance because its heading lacks the column.
    if (!blockFound) {
        std::string block = "TEMPERATURE=" + FormatNumber(run.temperature);
        if (run.caseNumber > 1)
            block += " CASE=" + std::to_string(run.caseNumber);
        error = Message(kMsgImportNoBlock, {block, wanted, fileName});
        return false;
    }
    if (points.x.empty()) {
        error = Message(kMsgImportNoData, {wanted, xName, fileName});
        return false;
    }
    return true;
}

// Sets table.value for x by searching the segment that holds x and interpolating in it. lastIndex
// and lastX carry over between calls, so a rising x normally finds its segment within a step or
// two. Without points the value is 0.
void LookupImportTable(CImportTable& table, double x)
{
    const CImportPoints* points = table.points.get();
    const size_t n = points ? points->Count() : 0;
    if (n == 0) {
        table.value = CComplex{0.0, 0.0};
        table.lastX = x;
        return;
    }
    // CURVEX delivers the stored X values themselves, looked up by x like the others; the other
    // kinds deliver Y.
    const bool xKind = table.kind == kCurveXCallKind;
    const std::vector<double>& re = xKind ? points->x : points->y;
    const std::vector<double>& im = xKind ? points->xIm : points->yIm;
    // An empty imaginary array means a real curve; otherwise it must have as many entries as the
    // real one.
    auto pointValue = [&](size_t k) { return CComplex{re[k], im.empty() ? 0.0 : im[k]}; };
    const std::vector<double>& xs = points->x;
    // When x turns back against the curve's direction, the remembered segment is of no use and the
    // search starts from the first point.
    if (points->ascending ? x < table.lastX : x > table.lastX)
        table.lastIndex = 0;
    table.lastX = x;
    // An ascending curve is held at its end values, not extrapolated. This also settles a curve of
    // one point, which has no segment to search.
    if (points->ascending) {
        if (x >= xs[n - 1]) {
            table.value = pointValue(n - 1);
            table.lastIndex = static_cast<int>(n - 1);
            return;
        }
        if (x <= xs[0]) {
            table.value = pointValue(0);
            table.lastIndex = 0;
            return;
        }
    }
    // Accepts a segment in either direction, since X may fall along parts of the curve.
    auto holds = [&](size_t k) {
        return (xs[k] <= x && x <= xs[k + 1]) || (xs[k + 1] <= x && x <= xs[k]);
    };
    size_t found = n;
    // Starts one segment before the last hit, then wraps round: after index 5 it tries segment 4,
    // 5 and so on to the end, then 0 to 3. On a curve that passes the same X several times, this
    // favours the part close to the previous lookup.
    const size_t from = static_cast<size_t>(std::max(table.lastIndex - 1, 0));
    for (size_t k = from; k + 1 < n && found == n; ++k)
        if (holds(k))
            found = k;
    for (size_t k = 0; k + 1 < n && k < from && found == n; ++k)
        if (holds(k))
            found = k;
    if (found == n) {
        // Outside a curve whose X does not ascend: the point nearest in X.
        size_t nearest = 0;
        // The strict comparison keeps the earlier of two equally near points.
        for (size_t k = 1; k < n; ++k)
            if (std::fabs(xs[k] - x) < std::fabs(xs[nearest] - x))
                nearest = k;
        table.value = pointValue(nearest);
        table.lastIndex = static_cast<int>(nearest);
        return;
    }
    table.lastIndex = static_cast<int>(found);
    const CComplex a = pointValue(found);
    const CComplex b = pointValue(found + 1);
    const double x0 = xs[found];
    const double x1 = xs[found + 1];
    // Two points at the same X form a vertical step; the first one's value is used, as
    // interpolating would divide by zero.
    if (x1 == x0) {
        table.value = a;
        return;
    }
    // Real points are interpolated linearly in X: between (1, 10) and (3, 20), x = 2 gives 10 + 10
    // * 1 / 2 = 15.
    if (a.im == 0.0 && b.im == 0.0) {
        table.value = CComplex{a.re + (b.re - a.re) * (x - x0) / (x1 - x0), 0.0};
        return;
    }
    // Complex points: dB and degrees, each linear in log10 of X.
    auto logOf = [](double v) {
        const double m = std::fabs(v);
        if (m == 0.0)
            return -50.0;
        return std::log10(std::max(m, 1e-100));
    };
    const double l0 = logOf(x0);
    const double l1 = logOf(x1);
    double step = l1 - l0;
    if (!(std::fabs(step) > 1e-100))
        step = 1e-100;
    // With neighbours at 10 and 1000, x = 100 gives (2 - 1) / (3 - 1) = 0.5, so 0 dB and -20 dB
    // yield -10 dB.
    const double fraction = (logOf(x) - l0) / step;
    const CComplex da = ComplexToDbDeg(a);
    const CComplex db = ComplexToDbDeg(b);
    table.value = DbDegToComplex(da.re + (db.re - da.re) * fraction, da.im + (db.im - da.im) * fraction);
}

namespace {

// The lines of a text, each cut to the longest line a table holds, without its line end.
std::vector<std::string> ImportLines(const std::string& text)
{
    // A line end at the close of the text adds no empty line, and an empty text gives no lines. An
    // index plus 1 is the line number used in messages.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, std::min(end - start, kMaxLineLength));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string WithoutLead(const std::string& line)
{
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t'))
        ++lead;
    return line.substr(lead);
}

// The word number (from 1) of the first word of the upper-case line that is one of names; 0 none.
size_t NamedWord(const std::vector<Word>& words, const std::vector<std::string>& names)
{
    // The comparison is exact, so the names must be in upper case like the words.
    for (size_t i = 0; i < words.size(); ++i)
        if (std::find(names.begin(), names.end(), words[i].text) != names.end())
            return i + 1;
    return 0;
}

} // namespace

// Returns the words of the first heading that names an X column, in the file's own spelling and
// with the X column included; empty when no heading is found.
std::vector<std::string> ScanImportColumns(const std::string& text, const std::vector<std::string>& xNames)
{
    const std::vector<std::string> lines = ImportLines(text);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string line = WithoutLead(lines[i]);
        const std::vector<Word> words = Words(Upper(line));
        if (NamedWord(words, xNames) == 0)
            continue;
        // A heading is followed by its unit line or its data (a line of the limits that names the
        // sweep is not).
        size_t next = i + 1;
        // Blank lines may stand between a heading and what follows it, so the check is made on the
        // next line with content.
        while (next < lines.size() && TrimmedCopy(lines[next]).empty())
            ++next;
        if (next >= lines.size())
            break;
        const std::string after = WithoutLead(lines[next]);
        if (after[0] != '(' && !StartsLikeNumber(after))
            continue;
        std::vector<std::string> columns;
        for (const Word& word : Words(line))
            columns.push_back(word.text);
        return columns;
    }
    return {};
}

// Reads the first table that has the wanted column beside an X column. Unlike ScanImportText it
// does not choose a block; each point carries the temperature, DC value, run number and scales of
// its block, for the caller to evaluate. On false, points is empty.
bool ScanImportCurve(const std::string& text, const std::string& fileName, const std::string& column,
                     const std::vector<std::string>& xNames, const std::string& dcName,
                     std::vector<CImportCurvePoint>& points, CImportMessage& error)
{
    points.clear();
    const std::string wanted = Upper(TrimmedCopy(column));
    CImportCurvePoint block;   // the entries of the block the lines belong to
    size_t xColumn = 0;
    size_t yColumn = 0;
    std::vector<Word> heading;
    bool unitSeen = false;
    bool afterUnitLine = false;
    const std::vector<std::string> lines = ImportLines(text);
    // Without a column name no line is read, and the call ends in the error for missing data.
    for (size_t index = 0; index < lines.size() && !wanted.empty(); ++index) {
        const std::string& original = lines[index];
        const std::string line = WithoutLead(original);
        const int number = static_cast<int>(index + 1);
        if (xColumn != 0) {
            if (line.compare(0, 2, "--") == 0)
                continue;
            if (points.empty() && !unitSeen && line.find('(') != std::string::npos) {
                const std::vector<Word> units = Words(original);
                // The scales are noted in block and copied into each point that follows; x and y
                // themselves stay unscaled.
                block.xScale = UnitUnder(units, heading, xColumn);
                block.yScale = UnitUnder(units, heading, yColumn);
                unitSeen = afterUnitLine = true;
                continue;
            }
            if (StartsLikeNumber(line)) {
                afterUnitLine = false;
                const std::vector<Word> words = Words(line);
                if (words.size() < std::min(xColumn, yColumn))
                    continue;   // neither column: nothing to read
                if (words.size() < std::max(xColumn, yColumn)) {
                    // xNames.front() exists here, because a heading is accepted only after one of
                    // the names was found in it.
                    error = Message(kMsgImportMissingColumn,
                                    {xColumn > yColumn ? xNames.front() : wanted, wanted, fileName}, number);
                    points.clear();
                    return false;
                }
                CImportCurvePoint point = block;
                point.x = words[xColumn - 1].text;
                point.y = words[yColumn - 1].text;
                for (const std::string* word : {&point.x, &point.y}) {
                    double value = 0.0;
                    // The words are converted just to check them; the point keeps the text as it
                    // was written.
                    if (!ReadValue(*word, value)) {
                        error = Message(kMsgImportBadValue, {*word, fileName}, number);
                        points.clear();
                        return false;
                    }
                }
                points.push_back(std::move(point));
                continue;
            }
            // Data of a single table is collected: the next line that is neither number nor rule
            // line ends the curve, even if another block follows.
            if (!points.empty())
                break;   // the table's data has ended, and with it the curve
            const bool letter = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
            if (!letter || strncasecmp(line.c_str(), "N/A", 3) == 0 || afterUnitLine)
                continue;
        }
        const std::string upper = Upper(line);
        double temperature = 0.0;
        std::string rest = upper;
        const bool header = ReadBlockHeader(upper, temperature, rest);
        if (header) {
            // Starting from a fresh record keeps a DC value or run number of the previous block
            // from carrying over to one that does not state it.
            block = CImportCurvePoint{};
            block.hasTemperature = true;
            block.temperature = temperature;
        }
        // The entries of a block header, or of any line of a DC sweep of two variables (the boxes
        // of the program's own tables name the second variable's value).
        size_t from = 0;
        size_t to = 0;
        std::string value;
        double v = 0.0;
        if (!dcName.empty() && FindEntry(rest, dcName, from, to, value) && ReadValue(value, v)) {
            block.hasDcValue = true;
            block.dcValue = v;
        }
        // RUN is read in block headers alone; the DC entry above may stand in other lines as well.
        if (header && FindEntry(rest, "RUN", from, to, value) && ReadValue(value, v))
            block.runNumber = static_cast<int>(std::lround(v));
        // A header line is not examined as a heading, and the columns must be found again for the
        // new block.
        if (header) {
            xColumn = yColumn = 0;
            heading.clear();
            unitSeen = afterUnitLine = false;
            continue;
        }
        if (xColumn == 0 && upper.find(wanted) != std::string::npos) {
            const std::vector<Word> words = Words(upper);
            size_t xAt = 0;
            size_t yAt = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                if (yAt == 0 && words[i].text == wanted)
                    yAt = i + 1;
                else if (xAt == 0 && std::find(xNames.begin(), xNames.end(), words[i].text) != xNames.end())
                    xAt = i + 1;
            }
            if (xAt != 0 && yAt != 0) {
                xColumn = xAt;
                yColumn = yAt;
                heading = Words(original);
                unitSeen = afterUnitLine = false;
                // The scales go back to 1 until a unit line sets them, while the block's
                // temperature, DC value and run number stay in force.
                block.xScale = block.yScale = 1.0;
            }
        }
    }
    if (points.empty()) {
        error = Message(kMsgImportNoValidData, {fileName});
        return false;
    }
    return true;
}
