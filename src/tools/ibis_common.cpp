/*
 * Turns raw IBIS text into lines, words, settings and numbers. CMN_OpenFile finds a file and
 * remembers its folder in g_currentDirectory, which later bare names and CMN_GetDirectory rely on;
 * CMN_ReadLine then delivers lines for the splitting and number helpers to take apart. Both value
 * readers and the R/L/C parser rest on CMN_ParseNumber. Faults are mostly logged here and also
 * show in the result, whose meaning differs from function to function, so callers must test it.
 */
#include "tools/ibis_common.h"

#include "tools/ibis_log.h"
#include "tools/ibis_parse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The folder part (with its separator) of the last IBIS-family path that held a folder.
std::string g_currentDirectory;

constexpr const char* kIbisReservedWords[] = {"GND", "NC", "POWER", "NA"};
constexpr int kIbisCtrlZ = 26;

bool IsIbisWhite(char c)
{
    // The cast matters: isspace is undefined for the negative values a plain char can hold.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The kind of an illegal character, or null for one that may stand in a line.
const char* IllegalCharacterKind(int c)
{
    if (c == 0)
        return "NUL";
    if (c > 127)
        return "non-7-bit ASCII";
    // A carriage return counts as a control character here; CMN_ReadLine drops the one before a
    // line feed first.
    if (c < 32 && c != '\t' && c != '\n')
        return "control";
    return nullptr;
}

std::string IbisLowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string IbisUppered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int CMN_StrEqualNoCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0 ? 1 : 0;
}

int CMN_StrEqualNoCaseN(const char* a, const char* b, size_t n)
{
    return strncasecmp(a, b, n) == 0 ? 1 : 0;
}

// Changes the caller's text: blanks become underscores, so table names must be spelled with
// underscores. "IBIS Ver" and "ibis_ver" both match "IBIS_Ver".
int CMN_KeywordEqual(const char* tableName, std::string& written)
{
    for (char& c : written)
        if (c == ' ')
            c = '_';
    return CMN_StrEqualNoCase(tableName, written.c_str());
}

const char* CMN_SkipBlanks(const char* cursor)
{
    while (*cursor && IsIbisWhite(*cursor))
        ++cursor;
    return cursor;
}

// Leaves the cursor on the first non-blank after the closing bracket, so "[IBIS Ver]  3.2" stops
// at the 3. Without a bracket it goes to the end of the text and the result is 0.
int CMN_SkipKeyword(const char*& cursor)
{
    const char* close = std::strchr(cursor, ']');
    if (!close) {
        cursor += std::strlen(cursor);
        return 0;
    }
    cursor = CMN_SkipBlanks(close + 1);
    return 1;
}

void CMN_TrimRight(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsIbisWhite(text[end - 1]))
        --end;
    text.resize(end);
}

// Faulty text is reported but still stored: 45 characters with a limit of 40 leave the first 40,
// and an empty text leaves the field empty.
void CMN_SetString(std::string& field, const std::string& text, size_t maxLength, const char* keywordName)
{
    if (text.size() > maxLength) {
        if (maxLength > kIbisStringCap)
            maxLength = kIbisStringCap;
        LOG_ErrorAtLine("%s string '%s' is too long, truncating to %u characters.", keywordName, text.c_str(),
                        static_cast<unsigned>(maxLength));
    }
    if (text.empty())
        LOG_ErrorAtLine("Zero length value for keyword '%s'.", keywordName);
    field = text.substr(0, maxLength);
}

// An empty field means not yet set, so the first value wins, and a field that was given an empty
// text can still be filled later.
int CMN_SetStringOnce(std::string& field, const std::string& text, size_t maxLength, const char* keywordName)
{
    if (!field.empty()) {
        LOG_ErrorAtLine("Duplicate '%s' keyword.", keywordName);
        return 0;
    }
    CMN_SetString(field, text, maxLength, keywordName);
    return 1;
}

// Mind the sense of the result: 0 for a reserved word in any case, 1 for every other name.
int CMN_IsReservedWord(const char* name)
{
    for (const char* word : kIbisReservedWords)
        if (CMN_StrEqualNoCase(word, name))
            return 0;
    return 1;
}

void CMN_CheckReservedWord(const char* name)
{
    if (CMN_IsReservedWord(name) == 0)
        LOG_ErrorAtLine("Illegal use of Reserved Word '%s'.", name);
}

void CMN_CheckRequiredKeyword(const char* keywordName, int present)
{
    if (present == 0)
        LOG_Error("Required keyword '%s' not found in file '%s'.", keywordName, PARSE_GetFileName().c_str());
}

// Like fgets, n includes room for a terminator, so at most n - 1 characters are kept. The rest of
// a longer line is still read and dropped, so the next call begins on a new line: with n = 81 a
// line of 100 characters gives 80 and no line feed. False means that nothing was left to read, not
// that the line was empty.
bool CMN_ReadLine(std::string& line, size_t n, FILE* file, bool report)
{
    line.clear();
    if (!file || n == 0)
        return false;
    int c = getc(file);
    if (c == EOF)
        return false;
    const size_t keep = n - 1;
    while (c != EOF) {
        // One character is read ahead to recognise a CR LF pair and a final Ctrl-Z. After a line
        // feed nothing may be read ahead, since that character belongs to the next line.
        const int next = c == '\n' ? EOF : getc(file);
        if (c == '\n') {
            if (line.size() < keep)
                line += '\n';
            break;
        }
        const bool dropped = (c == '\r' && next == '\n') || (c == kIbisCtrlZ && next == EOF);
        if (!dropped) {
            const bool fits = line.size() < keep;
            // Characters beyond the kept length are checked and reported as well; only the note
            // about converting them is left out.
            const char* kind = IllegalCharacterKind(c);
            if (kind) {
                if (report)
                    LOG_ErrorAtLine("Found illegal %s character (code %x).%s", kind, static_cast<unsigned>(c),
                                    fits ? "  Converting to space." : "");
                c = ' ';
            }
            if (fits)
                line += static_cast<char>(c);
        }
        c = next;
    }
    return true;
}

// Opens a file of the given kind, adding the extension when the name has none. A path with a
// folder replaces the remembered folder, even if the open fails afterwards; a bare name is looked
// up in the remembered one. After "lib/a.ibs", the name "b" with the package kind opens
// "lib/b.pkg".
int CMN_OpenFile(const std::string& path, int kind, FILE** file, std::string& bareName, bool report)
{
    *file = nullptr;
    const auto fail = [report](const std::string& message) {
        if (report)
            LOG_Error("%s", message.c_str());
        return 0;
    };
    // Both separators name folders: files written on other systems use backslashes.
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        bareName = path.substr(0, kIbisPathMax);
    } else {
        bareName = path.substr(slash + 1, kIbisPathMax);
        g_currentDirectory = path.substr(0, slash + 1);
    }
    const char* extension = kind == kIbisFileIbs ? ".ibs" : kind == kIbisFileEbd ? ".ebd" : ".pkg";
    // The dot is sought in the bare name only, so dots in folder names do not count as an
    // extension.
    const size_t dot = bareName.rfind('.');
    if (dot != std::string::npos) {
        if (!CMN_StrEqualNoCase(bareName.c_str() + dot, extension)) {
            return fail(std::string("File Name Requires '") + extension + "' Extension.");
        }
    } else if (bareName.size() + 4 > kIbisPathMax) {
        return fail("Unable to append filename extension.");
    } else {
        bareName += extension;
    }
    if (g_currentDirectory.size() + bareName.size() > kIbisPathMax) {
        return fail("Unable to assemble filename.");
    }
    // The path is tried as written, then all in lower case, then all in upper case, for file
    // systems that tell case apart. The remembered folder takes the form that worked, so that
    // later files are found there too. Binary mode leaves the CR and Ctrl-Z handling to
    // CMN_ReadLine.
    const std::string whole = g_currentDirectory + bareName;
    *file = fopen(whole.c_str(), "rb");
    if (!*file) {
        *file = fopen(IbisLowered(whole).c_str(), "rb");
        if (*file) {
            g_currentDirectory = IbisLowered(g_currentDirectory);
        } else {
            *file = fopen(IbisUppered(whole).c_str(), "rb");
            if (*file)
                g_currentDirectory = IbisUppered(g_currentDirectory);
        }
    }
    if (!*file)
        return fail("Unable To Open File '" + g_currentDirectory + bareName + "'");
    return 1;
}

// Only the first line starting with a bracket decides: another keyword there ends the search with
// 0, as does a file that cannot be opened. The caller must set the line count to zero beforehand,
// since it is only incremented. Opening the file also sets the remembered folder.
int IBIS_Ver(const std::string& path, unsigned long* lineCount, int kind)
{
    FILE* file = nullptr;
    std::string bareName;
    if (CMN_OpenFile(path.substr(0, kIbisPathMax), kind, &file, bareName, false) == 0)
        return 0;
    int version = 0;
    std::string line;
    // Lines of at most 80 characters; their faults are the reader's to report, once.
    while (CMN_ReadLine(line, 81, file, false)) {
        ++*lineCount;
        const char* text = CMN_SkipBlanks(line.c_str());
        if (*text != '[')
            continue;
        if (CMN_StrEqualNoCaseN(text, "[IBIS Ver]", 10) || CMN_StrEqualNoCaseN(text, "[IBIS_Ver]", 10)) {
            const char* cursor = text;
            CMN_SkipKeyword(cursor);
            // Only the first digit counts, so "2.1" gives 2; 4 to 9 are treated as version 3.
            if (*cursor >= '1' && *cursor <= '3')
                version = *cursor - '0';
            else if (*cursor >= '4' && *cursor <= '9')
                version = 3;
        }
        break;
    }
    fclose(file);
    return version;
}

// Splits at blanks and tabs, and makes the delimiter, if not 0, a word of its own. found counts
// all words while only maxCount are stored, so callers can detect surplus items: "A=B" with '='
// and a maximum of 2 stores "A" and "=" but finds 3. A line feed directly after a word stays in
// it.
int CMN_SplitTokens(const char* text, int maxCount, char delimiter, TOKENLIST& list)
{
    list.maxCount = maxCount;
    list.found = 0;
    list.stored = 0;
    list.tokens.assign(maxCount > 0 ? static_cast<size_t>(maxCount) : 0, std::string());
    const char* cursor = text;
    for (;;) {
        cursor = CMN_SkipBlanks(cursor);
        if (!*cursor)
            break;
        const char* end = cursor + 1;
        if (delimiter == 0 || *cursor != delimiter)
            while (*end && *end != ' ' && *end != '\t' && (delimiter == 0 || *end != delimiter))
                ++end;
        if (list.found < maxCount) {
            list.tokens[static_cast<size_t>(list.found)].assign(cursor, end);
            list.stored = list.found + 1;
        }
        ++list.found;
        cursor = end;
    }
    return 1;
}

// Returns 0 for no number, 1 for a number, and 2 when a digit follows in the scale text; the value
// is written only for 1 and 2. "10pF" gives 1e-11 and 1, "1k5" gives 1000 and 2, and an unknown
// letter as in "5V" leaves the number unscaled.
int CMN_ParseNumber(const char* text, double* value)
{
    // A decimal number: sign, digits with one optional point, an optional exponent.
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    size_t mantissaDigits = static_cast<size_t>(p - digits);
    if (*p == '.') {
        const char* fraction = ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        mantissaDigits += static_cast<size_t>(p - fraction);
    }
    if (mantissaDigits == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        // An e without digits is no exponent; it is left to be read as a scale letter, so "2e" is
        // 2.
        if (std::isdigit(static_cast<unsigned char>(*exponent))) {
            p = exponent;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
    }
    // Converted in the C form whatever the locale; a number beyond the range of doubles is none.
    double result = 0.0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* first = *text == '+' ? text + 1 : text;
    if (std::from_chars(first, p, result).ec != std::errc())
        return 0;
    if (!*p) {
        *value = result;
        return 1;
    }
    // Case matters here: M is 1e6 and m is 1e-3.
    static const struct {
        char letter;
        double factor;
    } kScales[] = {{'T', 1e12}, {'G', 1e9}, {'M', 1e6}, {'k', 1e3}, {'m', 1e-3},
                   {'u', 1e-6}, {'n', 1e-9}, {'p', 1e-12}, {'f', 1e-15}};
    if (!std::isalpha(static_cast<unsigned char>(*p)))
        return 0;
    for (const auto& scale : kScales)
        if (scale.letter == *p)
            result *= scale.factor;
    // A number that fits can still overflow through its scale, as 1e300T does.
    if (!std::isfinite(result))
        return 0;
    *value = result;
    for (const char* rest = p; *rest; ++rest)
        if (std::isdigit(static_cast<unsigned char>(*rest)))
            return 2;
    return 1;
}

// A null text is a missing column, not an error: the state stays absent and the result is 1. After
// an invalid number the state is absent too, so only the result 0 tells the two apart.
int CMN_GetValueOrNAChecked(const char* text, const char* context, const char* valueName, double* value,
                            int* state)
{
    *state = kIbisValueAbsent;
    if (!text)
        return 1;
    if (CMN_StrEqualNoCase(text, "NA")) {
        *value = 0.0;
        *state = kIbisValueNA;
        return 1;
    }
    const int parsed = CMN_ParseNumber(text, value);
    if (parsed == 0) {
        LOG_ErrorAtLine("Invalid %s Value (\"%s\")", valueName, text);
        return 0;
    }
    if (parsed == 2)
        LOG_WarningAtLine("Suspicious %s %s Value (\"%s\"); Numeric in Scale", valueName, context, text);
    *state = kIbisValueNumber;
    return 1;
}

int CMN_GetValueOrNA(const char* text, double* value, int* isNA)
{
    *isNA = 0;
    if (CMN_StrEqualNoCase(text, "NA")) {
        *value = 0.0;
        *isNA = 1;
        return 1;
    }
    return CMN_ParseNumber(text, value);
}

// Accepts neither a sign nor leading blanks. "12ab" stores 12 and returns 2; a number too large
// for unsigned returns 0 and leaves the value alone.
int CMN_ParseUnsigned(const char* text, unsigned* value)
{
    if (!text || !std::isdigit(static_cast<unsigned char>(*text)))
        return 0;
    const char* end = text;
    while (std::isdigit(static_cast<unsigned char>(*end)))
        ++end;
    unsigned parsed = 0;
    if (std::from_chars(text, end, parsed).ec != std::errc())
        return 0;
    *value = parsed;
    return *end ? 2 : 1;
}

namespace {

constexpr size_t kRlcItemMax = 1024;

bool IsRlcBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipRlcBlanks(const char* cursor)
{
    while (IsRlcBlank(*cursor))
        ++cursor;
    return cursor;
}

}  // namespace

// Reads one item per call and moves next past it, so a caller can loop until kRlcEnd. "L=1n /
// C=2p" gives kRlcL with 1e-9, then kRlcSlash, then kRlcC with 2e-12. Names must match in case.
int CMN_ParseRLCToken(const char* cursor, double* value, const char** next)
{
    *value = 0.0;
    cursor = SkipRlcBlanks(cursor);
    *next = cursor;
    if (!*cursor)
        return kRlcEnd;
    if (*cursor == '/') {
        *next = SkipRlcBlanks(cursor + 1);
        return kRlcSlash;
    }
    if (*cursor == '=') {
        LOG_ErrorAtLine("Unexpected '=' found");
        *next = cursor + 1;
        return kRlcError;
    }
    const char* end = cursor;
    while (*end && !IsRlcBlank(*end) && *end != '/' && *end != '=')
        ++end;
    const std::string name(cursor, std::min(static_cast<size_t>(end - cursor), kRlcItemMax));
    *next = end;
    int code = kRlcError;
    if (name == "Len")
        code = kRlcLen;
    else if (name == "R")
        code = kRlcR;
    else if (name == "C")
        code = kRlcC;
    else if (name == "L")
        code = kRlcL;
    if (code == kRlcError) {
        LOG_ErrorAtLine("Unexpected token '%s' found in R/L/C section", name.c_str());
        return kRlcError;
    }
    cursor = SkipRlcBlanks(end);
    if (!*cursor) {
        LOG_ErrorAtLine("Premature end of R/L/C section");
        *next = cursor;
        return kRlcEnd;
    }
    if (*cursor != '=') {
        LOG_ErrorAtLine("Error parsing R/L/C section. Missing '='");
        // Without an equals sign the rest of this section cannot be trusted, so reading resumes
        // after the next slash or stops at the end.
        const char* slash = std::strchr(cursor, '/');
        *next = slash ? slash + 1 : cursor + std::strlen(cursor);
        return kRlcError;
    }
    cursor = SkipRlcBlanks(cursor + 1);
    if (!*cursor) {
        LOG_ErrorAtLine("Premature end of R/L/C section");
        *next = cursor;
        return kRlcEnd;
    }
    end = cursor;
    while (*end && !IsRlcBlank(*end) && *end != '/')
        ++end;
    const std::string number(cursor, std::min(static_cast<size_t>(end - cursor), kRlcItemMax));
    // The number is empty only when a slash follows the equals sign directly. A bad number is
    // reported, but the item's code is still returned so that the remaining items are read; digits
    // in the scale text count as bad here.
    if (number.empty())
        LOG_ErrorAtLine("Numerical value expected");
    else if (CMN_ParseNumber(number.c_str(), value) != 1)
        LOG_ErrorAtLine("Illegal number found '%s'", number.c_str());
    *next = SkipRlcBlanks(end);
    return code;
}

const std::string& CMN_GetDirectory()
{
    return g_currentDirectory;
}

// Returns the index of the setting, or -1. A value that differs only in case is rejected too, but
// the message offers the right spelling.
int CMN_LookUpSetting(const std::string& value, const char* name, const char* const* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (value == values[i])
            return i;
        if (CMN_StrEqualNoCase(value.c_str(), values[i])) {
            LOG_ErrorAtLine("Invalid %s (\"%s\") (try \"%s\")", name, value.c_str(), values[i]);
            return -1;
        }
    }
    LOG_ErrorAtLine("Invalid %s (\"%s\")", name, value.c_str());
    return -1;
}

int CMN_ParseSetting(const std::string& line, const char* name, const char* const* values, int count)
{
    TOKENLIST words;
    // Room for two words is enough: "Name Value" finds 2 and is looked up, whereas "Name = Value"
    // finds 3 with the equals sign second, which selects the first message below.
    CMN_SplitTokens(line.c_str(), 2, '=', words);
    if (words.found == 1) {
        LOG_ErrorAtLine("'%s' Subparameter Missing Setting", name);
        return -1;
    }
    if (words.found > 2) {
        if (words.tokens[1] == "=")
            LOG_ErrorAtLine("Invalid %s Line", name);
        else
            LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, name, 2);
        return -1;
    }
    // An empty line finds no words and gives -1 without a message.
    return words.found == 2 ? CMN_LookUpSetting(words.tokens[1], name, values, count) : -1;
}
