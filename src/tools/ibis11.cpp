/*
 * Checks an IBIS file against the rules of version 1.1, writes its findings to the log file and
 * returns 1 when there were errors. One loop makes two passes: the first checks the header and the
 * models and collects the model names, and at [End] the file is rewound for the second, which
 * checks the components, whose pins refer to those names. IBIS11_NextLine hands out a line that
 * stays pending until Consume, so a nested reader can stop at a keyword it does not own and leave
 * it to its caller. Everything is kept in the global g_run, so runs must not overlap.
 */
#include "tools/ibis11.h"

#include "tools/ibis_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Tables ----

enum Ibis11Keyword : int {
    K11_IBIS_VER,
    K11_COMMENT_CHAR,
    K11_FILE_NAME,
    K11_FILE_REV,
    K11_DATE,
    K11_SOURCE,
    K11_NOTES,
    K11_DISCLAIMER,
    K11_COMPONENT,
    K11_MANUFACTURER,
    K11_PACKAGE,
    K11_PIN,
    K11_MODEL,
    K11_VOLTAGE_RANGE,
    // These four codes must stay adjacent and in this order: IBIS11_ModelKeywords subtracts
    // K11_PULLDOWN to index the curves of a model and their names.
    K11_PULLDOWN,
    K11_PULLUP,
    K11_GND_CLAMP,
    K11_POWER_CLAMP,
    K11_RAMP,
    K11_END,
    // Not a keyword but the number of them, compared below with the length of the table.
    K11_KEYWORDS
};

struct KeywordRow {
    int code;
    const char* text;
};
// Texts stand without brackets and are compared without regard to case. The code of a row is also
// its index, which Orphan uses to print the name.
constexpr KeywordRow kKeywords[] = {
    {K11_IBIS_VER, "IBIS VER"},       {K11_COMMENT_CHAR, "COMMENT CHAR"},   {K11_FILE_NAME, "FILE NAME"},
    {K11_FILE_REV, "FILE REV"},       {K11_DATE, "DATE"},                   {K11_SOURCE, "SOURCE"},
    {K11_NOTES, "NOTES"},             {K11_DISCLAIMER, "DISCLAIMER"},       {K11_COMPONENT, "COMPONENT"},
    {K11_MANUFACTURER, "MANUFACTURER"}, {K11_PACKAGE, "PACKAGE"},          {K11_PIN, "PIN"},
    {K11_MODEL, "MODEL"},             {K11_VOLTAGE_RANGE, "VOLTAGE RANGE"}, {K11_PULLDOWN, "PULLDOWN"},
    {K11_PULLUP, "PULLUP"},           {K11_GND_CLAMP, "GND_CLAMP"},         {K11_POWER_CLAMP, "POWER_CLAMP"},
    {K11_RAMP, "RAMP"},               {K11_END, "END"},
};

// Bugs and both kinds of error make the file fail; a warning does not.
enum MessageKind : int { kBug = 1, kErrorNoLine = 2, kErrorAtLine = 3, kWarning = 4 };

struct MessageRow {
    int row;
    int kind;
    const char* text;
};
// Each text may hold up to four conversions, all for strings, because IBIS11_MessageRow passes
// exactly four strings; unused ones are ignored by printf.
constexpr MessageRow kMessages[] = {
    {0, kBug, "This Program's Primary Keyword Structure is Erroneous"},
    {1, kBug, "This Program's Model Subparameter Structure Is Erroneous"},
    {2, kBug, "Unhandled Keyword: %s"},
    {3, kBug, "Reached Maximum Pin Count On Component '%s'"},
    {4, kBug, "Unhandled Model Subparameter: %s"},
    {5, kErrorNoLine, "Filename Requires 'ibs' Extension.  ABORTING!!!"},
    {6, kErrorNoLine, "Missing Keyword: %s"},
    {7, kErrorNoLine, "Unable To Open File '%s'"},
    {8, kErrorNoLine, "Unable To Rewind File For Second (Component) Pass"},
    {9, kErrorNoLine, "Package '%s' Subparameter Not Defined For Component '%s'"},
    {10, kErrorNoLine, "'%s' Keyword Not Defined For Component '%s'"},
    {11, kErrorNoLine, "'%s' Subparameter Not Defined for Model '%s'"},
    {12, kErrorNoLine, "'Voltage Range' Keyword Not Defined For Model '%s'"},
    {13, kErrorNoLine, "'Ramp' Keyword Not Defined For Model '%s'"},
    {14, kErrorNoLine, "Ramp '%s' Subparameter Not Defined for Model '%s'"},
    {15, kErrorNoLine, "'%s' Keyword Missing Data For Model '%s'"},
    {16, kErrorNoLine, "Model '%s': '%s' Curve Requires More Than 1 Entry"},
    {17, kErrorNoLine, "'Pin' Keyword Missing Data For Component '%s'"},
    {18, kErrorNoLine, "Model '%s' %s Curve %s With A Typical Value of 'NA'"},
    {19, kErrorAtLine, "Keywords Must Begin In Column 1"},
    {20, kErrorAtLine, "'%s' Keyword Missing %s"},
    {21, kErrorAtLine, "'%s' Keyword Already Defined"},
    {22, kErrorAtLine, "'%s' Subparameter Missing %s"},
    {23, kErrorAtLine, "Incorrect Number of Line Items (%s) For %s: Expecting %s"},
    {24, kErrorAtLine, "Too Many Line Items For '%s'"},
    {25, kErrorAtLine, "Orphaned Keyword '%s'.  Needs a '%s'"},
    {26, kErrorAtLine, "Invalid %s Value (\"%s\")"},
    {27, kErrorAtLine, "Expecting Keyword.  Invalid Line"},
    {28, kErrorAtLine, "Exceeds 80 characters"},
    {29, kErrorAtLine, "Keyword Missing Ending Bracket (']')"},
    {30, kErrorAtLine, "Invalid Keyword"},
    {31, kErrorAtLine, "Invalid Comment Character '%1.1s'"},
    {32, kErrorAtLine, "Invalid Comment Character Definition"},
    {33, kErrorAtLine, "Non-Comment Line Exists After 'End' Keyword"},
    {34, kErrorAtLine, "%s Over %s Characters Long"},
    {35, kErrorAtLine, "Pin '%s' %s Over 20 Characters Long"},
    {36, kErrorAtLine, "File name Too Long"},
    {37, kErrorAtLine, "File name (\"%s\") Does Not Match Internal Name (\"%s\")"},
    {38, kErrorAtLine, "File name Requires 'ibs' Extension"},
    {39, kErrorAtLine, "Invalid Character (\"%1.1s\") In File name"},
    {40, kErrorAtLine, "'IBIS Ver' Keyword Not First In File"},
    {41, kErrorAtLine, "IBIS Version Cannot Be Determined.  ABORTING!!!"},
    {42, kErrorAtLine, "Invalid IBIS Version (\"%s\").  ABORTING!!!"},
    {43, kErrorAtLine, "'%s' Keyword Missing Name"},
    {44, kErrorAtLine, "'%s' Keyword Already Defined For Component '%s'"},
    {45, kErrorAtLine, "Unknown Line Among %s Data"},
    {46, kErrorAtLine, "Package Subparameter '%s' Already Defined For Component '%s'"},
    {47, kErrorAtLine, "'%s' Definition Missing '%s' Data"},
    {48, kErrorAtLine, "%s Pin Subparameter Must Be '%s'"},
    {49, kErrorAtLine, "Invalid Pin Subparameter (\"%s\")"},
    {50, kErrorAtLine, "Pin Subparameter '%s' Defined Multiple Times"},
    {51, kErrorAtLine, "Pin Subparameter '%s' Is Missing"},
    {52, kErrorAtLine, "6 Line Items Not Allowed For These Pin Definitions"},
    {53, kErrorAtLine, "Pin '%s' Already Defined"},
    {54, kErrorAtLine, "Model Name '%s' Undefined For Pin '%s'"},
    {55, kErrorAtLine, "Invalid %s Name (\"%s\"); Reserved Word."},
    {56, kErrorAtLine, "Model Name Previously Defined (\"%s\")"},
    {57, kErrorAtLine, "%s Already Defined For Model '%s'"},
    {58, kErrorAtLine, "Invalid %s Line For Model '%s'"},
    {59, kErrorAtLine, "Invalid %s (\"%s\") for Model '%s'"},
    {60, kErrorAtLine, "Invalid %s (\"%s\") for Model '%s' (try '%s')"},
    {61, kErrorAtLine, "Exceeding %s Points For %s"},
    {62, kErrorAtLine, "Maximum Item Size Exceeded"},
    {63, kErrorAtLine, "Ramp Subparameter '%s' Already Defined For Model '%s'"},
    {64, kWarning, "Suspicious %s Value (\"%s\"); Numeric In Scale."},
};

// The model sub-parameters; a prefix row matches any first item that begins with its name.
enum Ibis11SubParameter : int { S11_MODEL_TYPE, S11_POLARITY, S11_ENABLE, S11_VINL, S11_VINH, S11_C_COMP, S11_COUNT };
struct SubParameterRow {
    int code;
    const char* name;
    bool prefix;
};
constexpr SubParameterRow kSubParameters[] = {
    {S11_MODEL_TYPE, "Model_type", false}, {S11_POLARITY, "Polarity", false}, {S11_ENABLE, "Enable", false},
    {S11_VINL, "Vinl", true},              {S11_VINH, "Vinh", true},          {S11_C_COMP, "C_comp", false},
};

// Each row of the three tables carries its own number: the rows and codes above cannot drift
// apart.
template <typename Row, size_t N>
constexpr bool RowsNumbered(const Row (&rows)[N], int (*number)(const Row&))
{
    for (size_t i = 0; i < N; ++i)
        if (number(rows[i]) != static_cast<int>(i))
            return false;
    return true;
}
// The plus sign turns the lambda into a plain function pointer. Without it the template could not
// deduce its parameter from the lambda.
static_assert(RowsNumbered(kMessages, +[](const MessageRow& row) { return row.row; }),
              "message rows out of order");
static_assert(RowsNumbered(kKeywords, +[](const KeywordRow& row) { return row.code; }),
              "keyword rows out of order");
static_assert(RowsNumbered(kSubParameters, +[](const SubParameterRow& row) { return row.code; }),
              "sub-parameter rows out of order");
// Catches rows missing at the end of the table, which the numbering check cannot see.
static_assert(std::size(kKeywords) == K11_KEYWORDS);

// Longer lines are still read to their end, but the characters beyond this length are dropped.
constexpr size_t kLineMax = 1022;
constexpr size_t kColumnLimit = 80;
// Six is the longest regular line: a pin with its signal, its model and three values.
constexpr int kItemsKept = 6;
constexpr size_t kItemMax = 41;
// The length of "VOLTAGE RANGE", the longest name in the table; a longer text between brackets
// cannot match and is not compared.
constexpr size_t kKeywordTextMax = 13;
constexpr size_t kModelNameMax = 20;
constexpr size_t kComponentNameMax = 40;
constexpr size_t kPinNameMax = 5;
constexpr size_t kSignalNameMax = 20;
constexpr size_t kPinValueMax = 9;
constexpr size_t kThresholdValueMax = 42;
constexpr int kCurveRowsMax = 100;
constexpr int kPinsMax = 1024;
constexpr int kDataLine = -1;
// Shares its value with kDataLine without a clash: IBIS11_NextLine filters out invalid keywords
// before it sets the pending kind.
constexpr int kInvalidKeyword = -1;
// Equals K11_COMMENT_CHAR, so it cannot be taken for another keyword. IBIS11_NextLine goes on to
// the next line when it sees it.
constexpr int kCommentCharHandled = 1;

// ---- Run state ----

struct Ibis11Run {
    int bugs = 0;
    int errors = 0;
    int warnings = 0;
    long line = 0;
    int pass = 1;
    // Off during the second pass, which would otherwise report each long line again, until
    // IBIS11_End turns it on.
    bool columnCheck = true;
    char commentChar = '|';
    // Counts each line whose first character after blanks is '[', valid or not; [IBIS Ver] has to
    // be number 1.
    int keywordLines = 0;
    // While set, data lines are dropped without a message. The next valid keyword clears it.
    bool skipping = false;
    int pendingKind = 0;
    // False while the line in text is handed out but not yet taken; IBIS11_NextLine then returns
    // the same line again.
    bool consumed = true;
    bool endOfFile = false;
    bool endSeen = false;
    // Components of the second pass that have a name.
    int components = 0;
    // Empty until the keyword is met, then a blank, then the accepted value.
    std::string ibisVer;
    std::string fileName;
    std::string fileRev;
    std::string date;
    bool sourceSeen = false;
    bool notesSeen = false;
    std::string text;  // the line read last
    // Overwritten by each split, so a value needed after the next line is read must be copied.
    std::string items[kItemsKept];
    // Filled by the first pass and read by the second, so it must survive the rewind.
    std::vector<std::string> modelNames;
    std::string path;
    std::string baseName;
    FILE* file = nullptr;
};

Ibis11Run g_run;

bool FirstPass()
{
    return g_run.pass == 1;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A va_list can be walked only once, so the measuring call uses up a copy and the writing call
    // the original.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A failed measurement gives an empty text. Otherwise the string has the exact length, and the
    // terminating zero falls on the one the string keeps itself.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

void Write(const std::string& text)
{
    // Without a log file the text is dropped, but the counters in g_run still advance and decide
    // the result.
    if (FILE* report = LOG_GetFile())
        fputs(text.c_str(), report);
}

void IBIS11_Message(int kind, const std::string& text)
{
    const size_t length = text.size();
    switch (kind) {
    case kBug:
        ++g_run.bugs;
        Write("PROGRAM BUG - " + text + "\n");
        break;
    case kErrorNoLine:
        ++g_run.errors;
        Write("ERROR - " + text + "\n");
        break;
    case kErrorAtLine:
        ++g_run.errors;
        Write(Format(length >= 60 && length <= 72 ? "ERROR (line %4ld) -\n      %s\n" : "ERROR (line %4ld) - %s\n",
                     g_run.line, text.c_str()));
        break;
    default:
        // Returns before the counter, so suppressed warnings are missing from the summary as well.
        if (LOG_WarningsOff())
            return;
        ++g_run.warnings;
        Write(length >= 70 && length <= 73 ? "WARNING -\n      " + text + "\n" : "WARNING - " + text + "\n");
        break;
    }
}

void IBIS11_MessageRow(int row, const std::string& a = "", const std::string& b = "", const std::string& c = "",
                       const std::string& d = "")
{
    // Indexing by row number is valid because the static_assert above ties each row to its place.
    const MessageRow& message = kMessages[row];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    IBIS11_Message(message.kind, Format(message.text, a.c_str(), b.c_str(), c.c_str(), d.c_str()));
#pragma GCC diagnostic pop
}

std::string Count(int count)
{
    return std::to_string(count);
}

// Row 23 for a keyword line and for a data line; expecting is "1", "2", or "3 or 6".
void WrongItemsOfKeyword(int count, const char* keyword, const std::string& expecting)
{
    // Callers add one to the items behind the bracket, since the keyword counts too: "[Model] a b"
    // reports 3 items where 2 are expected.
    IBIS11_MessageRow(23, Count(count), Format("Keyword '%s'", keyword), expecting);
}

void WrongItemsOfData(int count, const char* name, const std::string& expecting)
{
    // Here the count is passed as it is, because the name at the start of a data line is already
    // one of the items.
    IBIS11_MessageRow(23, Count(count), Format("%s Data", name), expecting);
}

// Gives 0 for equal texts, as strcmp does; EqualNoCase turns that into a plain truth value.
int IBIS11_TextEqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return 1;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return 1;
    return 0;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return IBIS11_TextEqualNoCase(a, b) == 0;
}

// ---- Lines and items ----

int IBIS11_ReadLine(std::string& line, FILE* file)
{
    line.clear();
    int c = 0;
    // Tells an empty line from the end of the file, and lets a last line without LF through.
    bool any = false;
    while ((c = getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kLineMax)
            line.push_back(static_cast<char>(c));
    }
    if (!any)
        return 0;
    // Only a CR directly before the LF is taken off; one elsewhere stays in the text.
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return 1;
}

size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// Splits the text from the place on into the items; the number of items (long ones not counted).
int SplitItems(const std::string& text, size_t at)
{
    int count = 0;
    // Emptied first, so an item the line does not have reads as an empty text and not as one of an
    // earlier line.
    for (std::string& item : g_run.items)
        item.clear();
    while (true) {
        at = SkipBlanks(text, at);
        if (at >= text.size() || text[at] == g_run.commentChar)
            return count;
        const size_t start = at;
        // The comment character ends an item even without a blank before it: "3.3|note" gives
        // "3.3".
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != g_run.commentChar)
            ++at;
        // An item that is too long takes no place, so the one after it moves up and the count
        // comes out smaller.
        if (at - start > kItemMax) {
            IBIS11_MessageRow(62);
            continue;
        }
        // Items past the sixth are counted but not kept. The count may therefore exceed the array,
        // and callers check it before they index.
        if (count < kItemsKept)
            g_run.items[count] = text.substr(start, at - start);
        ++count;
    }
}

int IBIS11_KeywordItems()
{
    const size_t close = g_run.text.find(']');
    return close == std::string::npos ? 0 : SplitItems(g_run.text, close + 1);
}

int IBIS11_LineItems()
{
    return SplitItems(g_run.text, 0);
}

void IBIS11_RestOfLine(std::string& out, const std::string& text)
{
    // With '|' as the comment character "  rev A  | x" gives "rev A". A text that is blank or
    // begins with a comment gives an empty result.
    size_t end = text.find(g_run.commentChar);
    if (end == std::string::npos)
        end = text.size();
    size_t start = SkipBlanks(text, 0);
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    out = start < end ? text.substr(start, end - start) : std::string();
}

std::string AfterBracket()
{
    const size_t close = g_run.text.find(']');
    return close == std::string::npos ? std::string() : g_run.text.substr(close + 1);
}

void IBIS11_CommentChar(const std::string& rest)
{
    const size_t firstStart = SkipBlanks(rest, 0);
    size_t firstEnd = firstStart;
    while (firstEnd < rest.size() && rest[firstEnd] != ' ' && rest[firstEnd] != '\t')
        ++firstEnd;
    const std::string word = rest.substr(firstStart, firstEnd - firstStart);
    // The word must be one character followed by "_char" in lower case, as in "#_char".
    if (word.size() != 6 || word.compare(1, 5, "_char") != 0) {
        // Both passes come through here, because the rewind sets the character back to '|' and it
        // has to be changed again; only the first pass reports.
        if (FirstPass())
            IBIS11_MessageRow(32);
        return;
    }
    const char c = word[0];
    // Letters, digits and these signs occur in keywords, names and values, and an item ends
    // wherever the comment character stands.
    if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("[]._/=", c)) {
        if (FirstPass())
            IBIS11_MessageRow(31, word);
        return;
    }
    g_run.commentChar = c;
    // What follows the word is judged by the new character: after "#_char" a remark must begin
    // with '#', and one beginning with '|' is reported.
    const size_t second = SkipBlanks(rest, firstEnd);
    if (second < rest.size() && rest[second] != c && FirstPass())
        IBIS11_MessageRow(24, "COMMENT CHAR");
}

int IBIS11_Keyword(const std::string& line)
{
    // A keyword that is indented is reported but still read, so its data are checked as usual.
    if (!line.empty() && line[0] != '[' && FirstPass())
        IBIS11_MessageRow(19);
    const size_t open = SkipBlanks(line, 0);
    const size_t close = line.find(']', open);
    if (close == std::string::npos) {
        if (FirstPass())
            IBIS11_MessageRow(29);
        return kInvalidKeyword;
    }
    // The text between the brackets is not trimmed, so "[ Pin]" matches no row.
    const std::string name = line.substr(open + 1, close - open - 1);
    if (!name.empty() && name.size() <= kKeywordTextMax) {
        for (const KeywordRow& row : kKeywords) {
            if (!EqualNoCase(name, row.text))
                continue;
            if (row.code == K11_COMMENT_CHAR) {
                IBIS11_CommentChar(line.substr(close + 1));
                return kCommentCharHandled;
            }
            return row.code;
        }
    }
    // Reported in the first pass only, since the second reads the same lines again.
    if (FirstPass())
        IBIS11_MessageRow(30);
    return kInvalidKeyword;
}

int IBIS11_NextLine(int* kind)
{
    if (g_run.endOfFile)
        return 0;
    // A line that nobody consumed is returned once more without reading; that is how a nested
    // reader gives a keyword back to its caller.
    if (!g_run.consumed) {
        *kind = g_run.pendingKind;
        return 1;
    }
    while (IBIS11_ReadLine(g_run.text, g_run.file)) {
        ++g_run.line;
        if (g_run.columnCheck && g_run.text.size() > kColumnLimit)
            IBIS11_MessageRow(28);
        const size_t start = SkipBlanks(g_run.text, 0);
        if (start < g_run.text.size() && g_run.text[start] == '[') {
            ++g_run.keywordLines;
            const int code = IBIS11_Keyword(g_run.text);
            if (code == kCommentCharHandled)
                continue;
            // The data below an unknown keyword cannot be judged, so they are passed over up to
            // the next valid keyword.
            if (code == kInvalidKeyword) {
                g_run.skipping = true;
                continue;
            }
            g_run.skipping = false;
            g_run.pendingKind = code;
        } else if (start >= g_run.text.size() || g_run.text[start] == g_run.commentChar || g_run.skipping) {
            // Blank lines and comments never reach the callers, and neither do data lines while
            // skipping is set.
            continue;
        } else {
            g_run.pendingKind = kDataLine;
        }
        // From here on the line is pending; a caller that loops without Consume would get it for
        // ever.
        g_run.consumed = false;
        *kind = g_run.pendingKind;
        return 1;
    }
    g_run.endOfFile = true;
    return 0;
}

void Consume()
{
    g_run.consumed = true;
}

// The next line when it is a data line (consumed); 0 at a keyword or the end of the file.
bool NextDataLine()
{
    int kind = 0;
    if (IBIS11_NextLine(&kind) == 0 || kind != kDataLine)
        return false;
    Consume();
    return true;
}

void SkipData()
{
    // Affects only lines not yet read. It is used after a block was refused, so that its data
    // cause no further messages.
    g_run.skipping = true;
}

// ---- Values ----

bool StartsNumber(const std::string& text)
{
    // Accepts "5", ".5", "-5" and "-.5"; refuses an empty text, a lone sign or point, and "+-5".
    const auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    if (digit(0))
        return true;
    if (text.empty() || !std::strchr(".-+", text[0]))
        return false;
    if (digit(1))
        return true;
    return text[0] != '.' && text.size() > 1 && text[1] == '.' && digit(2);
}

// The length of the decimal number at the start of the text.
size_t NumberLength(const std::string& text)
{
    // The text must not be empty; callers test it with StartsNumber before.
    size_t at = 0;
    const auto digits = [&] {
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
    };
    if (text[at] == '+' || text[at] == '-')
        ++at;
    digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An 'e' belongs to the number only when a digit follows, with or without a sign: "2e-3"
        // has length 4, while in "5e" the length is 1 and the 'e' is left as a unit letter.
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            at = exponent;
            digits();
        }
    }
    return at;
}

}  // namespace

// Returns 1 for a usable value and 0 after reporting a bad one. The mark is 'N' for NA, the scale
// letter if there is one, otherwise a blank; the number is not multiplied by the scale.
int IBIS11_Value(bool naAllowed, const std::string& text, const char* label, Ibis11Value* value)
{
    if (EqualNoCase(text, "NA")) {
        *value = {0.0, 'N'};
        if (naAllowed)
            return 1;
        IBIS11_MessageRow(26, label, text);
        return 0;
    }
    if (!StartsNumber(text)) {
        IBIS11_MessageRow(26, label, text);
        return 0;
    }
    const size_t length = NumberLength(text);
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double number = 0.0;
    std::from_chars(first, text.data() + length, number);
    char mark = ' ';
    // "5mV" gets the mark 'm' and "3.3V" a blank one, as 'V' is a unit and no scale. "5%" is
    // refused because the character is neither.
    if (length < text.size()) {
        const char c = text[length];
        if (std::strchr("Mkmunp", c))
            mark = c;
        else if (!std::isalpha(static_cast<unsigned char>(c))) {
            IBIS11_MessageRow(26, label, text);
            return 0;
        }
        // A digit behind the scale, as in "1k5", brings a warning, but the value still counts as
        // read.
        if (std::any_of(text.begin() + static_cast<long>(length), text.end(),
                        [](char w) { return std::isdigit(static_cast<unsigned char>(w)) != 0; }))
            IBIS11_MessageRow(64, label, text);
    }
    *value = {number, mark};
    return 1;
}

namespace {

// The typical, minimum and maximum values of a line whose first item is the name (items 2 to 4).
template <typename ReadCorner>
void ReadCorners(int count, const char* name, ReadCorner read)
{
    static const char* const kCorners[3] = {"Typical", "Minimum", "Maximum"};
    for (int c = 0; c < 3; ++c) {
        // Item 0 is the name, so corner c is item c + 1. A line "C_comp 5p 4p" has count 3:
        // typical and minimum are read, and the maximum is reported as missing.
        if (count > c + 1)
            read(c, g_run.items[c + 1], Format("%s %s", name, kCorners[c]));
        else
            IBIS11_MessageRow(47, name, kCorners[c]);
    }
    if (count >= 5)
        WrongItemsOfData(count, name, "4");
}

void ReadValueCorners(int count, const char* name, Ibis11Value (&values)[3])
{
    // Only the minimum and the maximum may be NA; the typical value has to be a number.
    ReadCorners(count, name, [&](int c, const std::string& text, const std::string& label) {
        IBIS11_Value(c > 0, text, label.c_str(), &values[c]);
    });
}

// ---- Models (first pass) ----

struct Ibis11Curve {
    int rows = -1;  // -1 until the keyword appears
    char lastTypicalMark = ' ';
};

// One model while it is read. A code of 0 means that the sub-parameter was absent or its choice
// not recognised, while given records that its line appeared at all.
struct Ibis11Model {
    std::string name;
    char type = 0;
    char polarity = 0;
    char enable = 0;
    bool given[S11_COUNT] = {};
    bool voltageRange = false;
    Ibis11Curve curves[4];  // [Pulldown], [Pullup], [GND_clamp], [POWER_clamp]
    bool ramp = false;
    bool rampRising = false;
    bool rampFalling = false;
};

struct NamedChoice {
    const char* text;
    char code;
};
// Case matters in the codes: 'i' is Input and 'I' is I/O, and IBIS11_ModelEnd tests for 'i'.
constexpr NamedChoice kModelTypes[] = {{"Input", 'i'}, {"Output", 'o'}, {"I/O", 'I'}, {"3-state", '3'}, {"Open_drain", 'D'}};
constexpr NamedChoice kPolarities[] = {{"Inverting", 'I'}, {"Non-Inverting", 'N'}};
constexpr NamedChoice kEnables[] = {{"Active-High", 'H'}, {"Active-Low", 'L'}};

// Model_type, Polarity and Enable: a name and one of its choices, spelled exactly.
template <size_t N>
void ReadChoice(Ibis11Model& model, int count, const char* name, const NamedChoice (&choices)[N], char* code)
{
    // The count is at least 1 here, because the first item has already matched the name.
    if (count == 1) {
        IBIS11_MessageRow(22, name, "type");
        return;
    }
    if (count > 2)
        WrongItemsOfData(count, name, "2");
    const std::string& text = g_run.items[1];
    for (const NamedChoice& choice : choices) {
        if (text == choice.text) {
            *code = choice.code;
            return;
        }
    }
    // A second look without regard to case serves only the hint: "input" is reported with "try
    // 'Input'" and the code stays unset, so IBIS11_ModelEnd also reports a missing Model_type.
    for (const NamedChoice& choice : choices) {
        if (EqualNoCase(text, choice.text)) {
            IBIS11_MessageRow(60, name, text, model.name, choice.text);
            return;
        }
    }
    IBIS11_MessageRow(59, name, text, model.name);
}

void IBIS11_Threshold(const Ibis11Model& model, const char* name)
{
    const std::string& line = g_run.text;
    // Read from the line and not from the items, because the '=' may stand with or without blanks.
    // The 4 steps over "Vinl" or "Vinh": "Vinl=0.8V" and "Vinl = 0.8V" both give "0.8V", while
    // "Vinlx = 1" fails at the 'x'.
    size_t at = SkipBlanks(line, SkipBlanks(line, 0) + 4);
    if (at >= line.size() || line[at] != '=') {
        IBIS11_MessageRow(58, name, model.name);
        return;
    }
    at = SkipBlanks(line, at + 1);
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != g_run.commentChar)
        ++end;
    if (end - at > kThresholdValueMax) {
        IBIS11_MessageRow(58, name, model.name);
        return;
    }
    const size_t rest = SkipBlanks(line, end);
    if (rest < line.size() && line[rest] != g_run.commentChar)
        IBIS11_MessageRow(24, name);
    Ibis11Value value;
    // An empty value, as in "Vinl =", is reported by this call.
    IBIS11_Value(false, line.substr(at, end - at), name, &value);
}

void IBIS11_VoltageRange(Ibis11Model& model)
{
    if (model.voltageRange) {
        IBIS11_MessageRow(57, "Voltage Range", model.name);
        return;
    }
    // Set before the items are looked at, so a faulty line is not reported a second time as a
    // missing keyword at the model's end.
    model.voltageRange = true;
    const int count = IBIS11_KeywordItems();
    Ibis11Value value;
    if (count == 0) {
        IBIS11_MessageRow(20, "Voltage range", "Typical Value");
        IBIS11_MessageRow(20, "Voltage range", "Minimum Value");
        return;
    }
    // The values stand on the keyword line itself, so the typical one is item 0 here and not item
    // 1 as on data lines.
    IBIS11_Value(false, g_run.items[0], "Voltage Range Typical", &value);
    if (count > 1)
        IBIS11_Value(true, g_run.items[1], "Voltage Range Minimum", &value);
    else
        IBIS11_MessageRow(20, "Voltage range", "Minimum Value");
    if (count > 2)
        IBIS11_Value(true, g_run.items[2], "Voltage Range Maximum", &value);
    else
        IBIS11_MessageRow(20, "Voltage range", "Maximum Value");
    if (count >= 4)
        WrongItemsOfKeyword(count + 1, "Voltage Range", "4");
}

void IBIS11_Curve(Ibis11Model& model, Ibis11Curve& curve, const char* name)
{
    if (curve.rows != -1) {
        IBIS11_MessageRow(57, name, model.name);
        SkipData();
        return;
    }
    // Now 0 instead of -1: the keyword was seen but has no data yet, which IBIS11_ModelEnd tells
    // apart from an absent curve.
    curve.rows = 0;
    const int keywordItems = IBIS11_KeywordItems();
    if (keywordItems > 0)
        WrongItemsOfKeyword(keywordItems + 1, name, "1");
    static const char* const kCurrents[3] = {"I(Typ)", "I(Min)", "I(Max)"};
    static const char* const kCorners[3] = {"Typical", "Minimum", "Maximum"};
    while (NextDataLine()) {
        const int count = IBIS11_LineItems();
        // Each line beyond the hundredth is reported and left out of the count.
        if (curve.rows >= kCurveRowsMax) {
            IBIS11_MessageRow(61, "100", name);
            continue;
        }
        Ibis11Value value;
        IBIS11_Value(false, g_run.items[0], Format("%s Voltage", name).c_str(), &value);
        // Kept apart from the other values because its mark is needed after the three columns are
        // read.
        Ibis11Value typical;
        for (int c = 0; c < 3; ++c) {
            if (count > c + 1)
                IBIS11_Value(true, g_run.items[c + 1], Format("%s %s", name, kCorners[c]).c_str(),
                             c == 0 ? &typical : &value);
            else
                IBIS11_MessageRow(47, name, kCurrents[c]);
        }
        if (count >= 5)
            WrongItemsOfData(count, name, "4");
        // A curve must have a typical number in its first and its last row; NA in between is
        // accepted. A single row with NA is reported as both start and end.
        if (curve.rows == 0 && typical.mark == 'N')
            IBIS11_MessageRow(18, model.name, name, "Starts");
        curve.lastTypicalMark = typical.mark;
        ++curve.rows;
    }
    if (curve.rows > 0 && curve.lastTypicalMark == 'N')
        IBIS11_MessageRow(18, model.name, name, "Ends");
}

// One corner of a ramp: dV/dT, or NA where allowed.
void IBIS11_RampRatio(bool naAllowed, const std::string& text, const std::string& label)
{
    Ibis11Value value;
    if (naAllowed && EqualNoCase(text, "NA"))
        return;
    // A ratio such as "1.5/2n" is split at the first slash and each half is checked as a value of
    // its own. NA is accepted only for the whole item, not for one half.
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        IBIS11_MessageRow(26, label, text);
        return;
    }
    IBIS11_Value(false, text.substr(0, slash), label.c_str(), &value);
    IBIS11_Value(false, text.substr(slash + 1), label.c_str(), &value);
}

void IBIS11_RampValue(const Ibis11Model& model, int count, const char* name, bool& given)
{
    // A repeated line is reported, yet its values are still checked.
    if (given)
        IBIS11_MessageRow(63, name, model.name);
    given = true;
    ReadCorners(count, name, [](int c, const std::string& text, const std::string& label) {
        IBIS11_RampRatio(c > 0, text, label);
    });
}

int IBIS11_Ramp(Ibis11Model& model)
{
    // A second [Ramp] is the only case that gives 0; the caller then skips its data.
    if (model.ramp) {
        IBIS11_MessageRow(57, "Ramp", model.name);
        return 0;
    }
    model.ramp = true;
    const int keywordItems = IBIS11_KeywordItems();
    if (keywordItems > 0)
        WrongItemsOfKeyword(keywordItems + 1, "Ramp", "1");
    while (NextDataLine()) {
        const int count = IBIS11_LineItems();
        if (g_run.items[0] == "dV/dt_r")
            IBIS11_RampValue(model, count, "dV/dt_r", model.rampRising);
        else if (g_run.items[0] == "dV/dt_f")
            IBIS11_RampValue(model, count, "dV/dt_f", model.rampFalling);
        else
            IBIS11_MessageRow(45, "Ramp");
    }
    return 1;
}

// In the order of the curves in Ibis11Model and of the keyword codes K11_PULLDOWN to
// K11_POWER_CLAMP.
const char* const kCurveNames[4] = {"Pulldown", "Pullup", "GND_clamp", "POWER_clamp"};

void IBIS11_ModelKeywords(Ibis11Model& model)
{
    int kind = 0;
    while (IBIS11_NextLine(&kind)) {
        if (kind == kDataLine) {
            Consume();
            // Curves and the ramp take their own data lines, so one that arrives here belongs to
            // no table, for instance a line below [Voltage Range].
            IBIS11_MessageRow(27);
        } else if (kind == K11_VOLTAGE_RANGE) {
            Consume();
            IBIS11_VoltageRange(model);
        } else if (kind >= K11_PULLDOWN && kind <= K11_POWER_CLAMP) {
            Consume();
            IBIS11_Curve(model, model.curves[kind - K11_PULLDOWN], kCurveNames[kind - K11_PULLDOWN]);
        } else if (kind == K11_RAMP) {
            Consume();
            if (IBIS11_Ramp(model) == 0)
                SkipData();
        } else {
            // Left without Consume: the keyword, often the next [Model], stays pending for
            // IBIS11_FirstPass.
            return;
        }
    }
}

void IBIS11_ModelEnd(const Ibis11Model& model)
{
    const std::string& name = model.name;
    if (model.type == 0)
        IBIS11_MessageRow(11, "Model_type", name);
    if (!model.given[S11_C_COMP])
        IBIS11_MessageRow(11, "C_comp", name);
    if (!model.voltageRange)
        IBIS11_MessageRow(12, name);
    // With a [Ramp] both slopes must be there. Without one only an Input model passes; a model
    // whose type was not recognised is reported as well.
    if (model.ramp) {
        if (!model.rampRising)
            IBIS11_MessageRow(14, "dV/dt_r", name);
        if (!model.rampFalling)
            IBIS11_MessageRow(14, "dV/dt_f", name);
    } else if (model.type != 'i') {
        IBIS11_MessageRow(13, name);
    }
    static const char* const kShortNames[4] = {"Pulldown", "Pullup", "GND_clamp", "Power_clamp"};
    // Curves are optional, so -1 gives no message. No rows or a single row does.
    for (int t = 0; t < 4; ++t) {
        if (model.curves[t].rows == 0)
            IBIS11_MessageRow(15, kCurveNames[t], name);
        else if (model.curves[t].rows == 1)
            IBIS11_MessageRow(16, name, kShortNames[t]);
    }
}

bool IsReservedName(const std::string& name)
{
    // GND, NC and POWER are reserved in any case, NA only in capitals.
    return EqualNoCase(name, "GND") || EqualNoCase(name, "NC") || EqualNoCase(name, "POWER") || name == "NA";
}

int IBIS11_Model()
{
    const int count = IBIS11_KeywordItems();
    if (count == 0) {
        IBIS11_MessageRow(20, "Model", "model_name");
        return 0;
    }
    if (count > 1)
        WrongItemsOfKeyword(count + 1, "Model", "2");
    Ibis11Model model;
    // Copied, because the items are overwritten as soon as the next data line is split.
    model.name = g_run.items[0];
    if (model.name.size() > kModelNameMax) {
        IBIS11_MessageRow(34, "Model Name", "20");
        return 0;
    }
    if (IsReservedName(model.name)) {
        IBIS11_MessageRow(55, "Model", model.name);
        return 0;
    }
    // Names are compared exactly, so two that differ only in case count as different models.
    if (std::find(g_run.modelNames.begin(), g_run.modelNames.end(), model.name) != g_run.modelNames.end()) {
        IBIS11_MessageRow(56, model.name);
        return 0;
    }
    // The sub-parameters are the data lines directly below [Model]; the first keyword ends them
    // and is handled by IBIS11_ModelKeywords.
    while (NextDataLine()) {
        const int items = IBIS11_LineItems();
        const SubParameterRow* found = nullptr;
        // The prefix rows let "Vinl=0.8" match, where the name and the value form one item.
        for (const SubParameterRow& row : kSubParameters)
            if (row.prefix ? g_run.items[0].rfind(row.name, 0) == 0 : g_run.items[0] == row.name)
                found = found ? found : &row;
        if (!found) {
            IBIS11_MessageRow(45, "Model");
            continue;
        }
        if (model.given[found->code]) {
            IBIS11_MessageRow(57, found->name, model.name);
            continue;
        }
        // Marked before the value is read, so a second line is a repeat even when the first one
        // was faulty.
        model.given[found->code] = true;
        switch (found->code) {
        case S11_MODEL_TYPE:
            ReadChoice(model, items, "Model_type", kModelTypes, &model.type);
            break;
        case S11_POLARITY:
            ReadChoice(model, items, "Polarity", kPolarities, &model.polarity);
            break;
        case S11_ENABLE:
            ReadChoice(model, items, "Enable", kEnables, &model.enable);
            break;
        case S11_VINL:
        case S11_VINH:
            IBIS11_Threshold(model, found->name);
            break;
        default: {
            Ibis11Value values[3];
            ReadValueCorners(items, "C_comp", values);
            break;
        }
        }
    }
    IBIS11_ModelKeywords(model);
    IBIS11_ModelEnd(model);
    // Entered even when the model had errors, so that pins using it are not reported as having an
    // undefined model.
    g_run.modelNames.push_back(model.name);
    return 1;
}

// ---- Components (second pass) ----

struct Ibis11Component {
    std::string name;
    std::string manufacturer;
    bool package = false;
    bool packageValues[3] = {};  // R_pkg, L_pkg, C_pkg
    int pinCount = -1;           // -1 until [Pin]
    // The accepted pins, kept to find repeated names.
    std::vector<std::string> pins;
};

int IBIS11_PinModelValid(const std::string& name)
{
    // A pin may name a reserved word in place of a model. Other names must match a collected one
    // exactly, which works only once the first pass has seen all models.
    if (EqualNoCase(name, "GND") || EqualNoCase(name, "NC") || EqualNoCase(name, "POWER"))
        return 1;
    return std::find(g_run.modelNames.begin(), g_run.modelNames.end(), name) != g_run.modelNames.end() ? 1 : 0;
}

// A name from the rest of the keyword line, cut to the longest allowed (row 34 with the label).
void ReadName(std::string& name, const char* keyword, const char* label, size_t longest)
{
    IBIS11_RestOfLine(name, AfterBracket());
    if (name.empty()) {
        IBIS11_MessageRow(43, keyword);
    } else if (name.size() > longest) {
        IBIS11_MessageRow(34, label, std::to_string(longest));
        // A name that is too long is cut and not refused, so the checks of its component go on.
        name.resize(longest);
    }
}

void IBIS11_Manufacturer(Ibis11Component& component)
{
    // A repeat is reported, and its name then replaces the earlier one.
    if (!component.manufacturer.empty())
        IBIS11_MessageRow(44, "Manufacturer", component.name);
    ReadName(component.manufacturer, "Manufacturer", "Manufacturer's Name", kComponentNameMax);
}

const char* const kPackageValues[3] = {"R_pkg", "L_pkg", "C_pkg"};

int IBIS11_Package(Ibis11Component& component)
{
    if (component.package) {
        IBIS11_MessageRow(44, "Package", component.name);
        return 0;
    }
    component.package = true;
    const int keywordItems = IBIS11_KeywordItems();
    if (keywordItems > 0)
        WrongItemsOfKeyword(keywordItems + 1, "Package", "1");
    while (NextDataLine()) {
        const int count = IBIS11_LineItems();
        const auto* found = std::find_if(std::begin(kPackageValues), std::end(kPackageValues),
                                         [](const char* name) { return g_run.items[0] == name; });
        if (found == std::end(kPackageValues)) {
            IBIS11_MessageRow(45, "Package");
            continue;
        }
        // The place of the name in kPackageValues is the index of its flag, which
        // IBIS11_ComponentEnd reads in the same order.
        bool& given = component.packageValues[found - std::begin(kPackageValues)];
        if (given)
            IBIS11_MessageRow(46, *found, component.name);
        given = true;
        Ibis11Value values[3];
        ReadValueCorners(count, *found, values);
    }
    return 1;
}

const char* const kPinValues[3] = {"R_pin", "L_pin", "C_pin"};

// The [Pin] headings: 2, or 5 with R_pin, L_pin and C_pin in some order (their places in
// columns); 0 when the pins cannot be read.
int PinHeadings(int (&columns)[3])
{
    const int count = IBIS11_KeywordItems();
    static const char* const kHeadings[2][2] = {{"Second", "signal_name"}, {"Third", "model_name"}};
    // Wrong or missing names of the first two headings are reported but do not by themselves stop
    // the pins from being read.
    for (int h = 0; h < 2; ++h) {
        if (count <= h)
            IBIS11_MessageRow(20, "Pin", kHeadings[h][1]);
        else if (g_run.items[h] != kHeadings[h][1])
            IBIS11_MessageRow(48, kHeadings[h][0], kHeadings[h][1]);
    }
    if (count == 2)
        return 2;
    if (count != 5) {
        WrongItemsOfKeyword(count + 1, "Pin", "3 or 6");
        return 0;
    }
    // Marks a column as not yet found, which the checks for repeated and for missing headings
    // need.
    std::fill(std::begin(columns), std::end(columns), -1);
    for (int h = 2; h < 5; ++h) {
        const std::string& heading = g_run.items[h];
        const auto* found = std::find(std::begin(kPinValues), std::end(kPinValues), heading);
        if (found == std::end(kPinValues)) {
            IBIS11_MessageRow(49, heading);
            return 0;
        }
        // The pin's own name stands before the headings: heading h is item h + 1 of a pin line.
        int& column = columns[found - std::begin(kPinValues)];
        if (column != -1)
            IBIS11_MessageRow(50, heading);
        // For "signal_name model_name L_pin R_pin C_pin" the columns become R 4, L 3 and C 5.
        column = h + 1;
    }
    // Three headings chosen from three names leave one missing when one is repeated, so a repeat
    // ends here with 0.
    for (int v = 0; v < 3; ++v) {
        if (columns[v] == -1) {
            IBIS11_MessageRow(51, kPinValues[v]);
            return 0;
        }
    }
    return 5;
}

void ReadPin(Ibis11Component& component, int headings, const int (&columns)[3])
{
    const int count = IBIS11_LineItems();
    if (component.pinCount >= kPinsMax) {
        IBIS11_MessageRow(3, component.name);
        return;
    }
    // A line of 3 items is accepted under five headings too; the values are then simply absent.
    if (count != 3 && count != 6) {
        if (count == 0)
            IBIS11_MessageRow(45, "Pin");
        else
            WrongItemsOfData(count, "Pin", "3 or 6");
        return;
    }
    // The pin is still entered, but its values are not checked, since no heading tells what they
    // are.
    if (count == 6 && headings == 2)
        IBIS11_MessageRow(52);
    const std::string pin = g_run.items[0];
    if (pin.size() > kPinNameMax) {
        IBIS11_MessageRow(34, "Pin Name", "5");
        return;
    }
    if (IsReservedName(pin)) {
        IBIS11_MessageRow(55, "Pin", pin);
        return;
    }
    if (std::find(component.pins.begin(), component.pins.end(), pin) != component.pins.end()) {
        IBIS11_MessageRow(53, pin);
        return;
    }
    // A bad signal or model name is reported without dropping the pin, unlike a bad pin name
    // above.
    const std::string& signal = g_run.items[1];
    if (signal.size() > kSignalNameMax)
        IBIS11_MessageRow(35, pin, "signal_name");
    else if (signal == "NA")
        IBIS11_MessageRow(55, "Signal", signal);
    const std::string& model = g_run.items[2];
    if (model.size() > kModelNameMax)
        IBIS11_MessageRow(35, pin, "model_name");
    else if (model == "NA")
        IBIS11_MessageRow(55, "Model", model);
    else if (IBIS11_PinModelValid(model) == 0)
        IBIS11_MessageRow(54, model, pin);
    // The columns are filled in only when there are five headings, so both conditions are needed
    // before they are used as indexes.
    if (count == 6 && headings == 5) {
        for (int v = 0; v < 3; ++v) {
            const std::string& text = g_run.items[columns[v]];
            if (text.size() > kPinValueMax) {
                IBIS11_MessageRow(34, kPinValues[v], "9");
                continue;
            }
            Ibis11Value value;
            IBIS11_Value(true, text, Format("Pin %s", kPinValues[v]).c_str(), &value);
        }
    }
    component.pins.push_back(pin);
    // Only accepted pins are counted. If every line was refused the count stays 0 and the
    // component's end reports a [Pin] without data.
    ++component.pinCount;
}

int IBIS11_Pin(Ibis11Component& component)
{
    if (component.pinCount != -1) {
        IBIS11_MessageRow(44, "Pin", component.name);
        return 0;
    }
    // Set before the headings are checked: when they are unusable the keyword still counts as
    // present, and the end of the component reports missing data and not a missing keyword.
    component.pinCount = 0;
    int columns[3] = {};
    const int headings = PinHeadings(columns);
    if (headings == 0)
        return 0;
    while (NextDataLine())
        ReadPin(component, headings, columns);
    return 1;
}

void IBIS11_ComponentEnd(const Ibis11Component& component)
{
    const std::string& name = component.name;
    if (component.manufacturer.empty())
        IBIS11_MessageRow(10, "Manufacturer", name);
    // The single values are named only when [Package] was there; otherwise one message covers them
    // all.
    if (component.package) {
        for (int v = 0; v < 3; ++v)
            if (!component.packageValues[v])
                IBIS11_MessageRow(9, kPackageValues[v], name);
    } else {
        IBIS11_MessageRow(10, "Package", name);
    }
    if (component.pinCount == -1)
        IBIS11_MessageRow(10, "Pin", name);
    else if (component.pinCount == 0)
        IBIS11_MessageRow(17, name);
}

int IBIS11_Component()
{
    Ibis11Component component;
    // Must come before the next line is read, since the name is taken from the keyword line still
    // held in g_run.
    ReadName(component.name, "Component", "Component", kComponentNameMax);
    int kind = 0;
    while (IBIS11_NextLine(&kind)) {
        if (kind == kDataLine) {
            Consume();
            IBIS11_MessageRow(27);
        } else if (kind == K11_MANUFACTURER) {
            Consume();
            IBIS11_Manufacturer(component);
        } else if (kind == K11_PACKAGE) {
            Consume();
            if (IBIS11_Package(component) == 0)
                SkipData();
        } else if (kind == K11_PIN) {
            Consume();
            if (IBIS11_Pin(component) == 0)
                SkipData();
        } else {
            // The keyword is left pending for the loop that called, which may find another
            // [Component] in it.
            break;
        }
    }
    IBIS11_ComponentEnd(component);
    // A component without a name is checked but not counted, so a file with no other one gets the
    // message about a missing COMPONENT.
    return component.name.empty() ? 0 : 1;
}

// ---- File header (first pass) ----

int IBIS11_IbisVer()
{
    if (!g_run.ibisVer.empty()) {
        IBIS11_MessageRow(21, "IBIS Ver");
        return 1;
    }
    // The blank means that the keyword was met but no version accepted. It makes a second [IBIS
    // Ver] a repeat and tells IBIS11_Summary that the check broke off here.
    g_run.ibisVer = " ";
    // The count includes [Comment Char] and invalid keywords, so either of them before [IBIS Ver]
    // causes this message.
    if (g_run.keywordLines != 1)
        IBIS11_MessageRow(40);
    const int count = IBIS11_KeywordItems();
    if (count == 0) {
        WrongItemsOfKeyword(1, "IBIS Ver", "2");
        IBIS11_MessageRow(41);
        // Returning 0 ends the whole check; the remaining rules are tied to a known version.
        return 0;
    }
    if (count > 1)
        WrongItemsOfKeyword(count + 1, "IBIS Ver", "2");
    if (g_run.items[0] != "1.0" && g_run.items[0] != "1.1") {
        IBIS11_MessageRow(42, g_run.items[0]);
        return 0;
    }
    g_run.ibisVer = g_run.items[0];
    return 1;
}

// A header keyword that takes one item: the item, or none after row 20 with what is missing.
bool OneItem(std::string& value, const char* keyword, const char* missing)
{
    if (!value.empty())
        IBIS11_MessageRow(21, keyword);
    // Records that the keyword was met even if its item turns out to be missing, so the summary
    // does not call it missing as well.
    if (value.empty())
        value = " ";
    const int count = IBIS11_KeywordItems();
    if (count == 0) {
        IBIS11_MessageRow(20, keyword, missing);
        return false;
    }
    if (count > 1)
        WrongItemsOfKeyword(count + 1, keyword, "2");
    return true;
}

void IBIS11_FileName()
{
    if (!OneItem(g_run.fileName, "File Name", "filename"))
        return;
    const std::string name = g_run.items[0];
    // Compared without regard to case with the name of the file being checked, extension included.
    if (!EqualNoCase(name, g_run.baseName))
        IBIS11_MessageRow(37, g_run.baseName, name);
    // The first point counts: "a.b.ibs" has the extension "b.ibs" and is refused.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        IBIS11_MessageRow(38);
        return;
    }
    // At most 8 characters may stand before the point.
    if (dot > 8) {
        IBIS11_MessageRow(36);
        return;
    }
    if (name.substr(dot + 1) != "ibs") {
        IBIS11_MessageRow(38);
        return;
    }
    // Each bad character gets its own message, capitals among them. The rest of the name is
    // passed, of which the message prints only the first character.
    for (size_t i = 0; i < dot; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::islower(c) && !std::isdigit(c) && !std::strchr("_^$~!#%&-{}()@'`", c))
            IBIS11_MessageRow(39, name.substr(i));
    }
    g_run.fileName = name;
}

void IBIS11_FileRev()
{
    if (OneItem(g_run.fileRev, "File Rev", "revision"))
        g_run.fileRev = g_run.items[0];
}

void IBIS11_Date()
{
    if (!g_run.date.empty())
        IBIS11_MessageRow(21, "Date");
    std::string date;
    IBIS11_RestOfLine(date, AfterBracket());
    if (date.size() > 40) {
        IBIS11_MessageRow(34, "Date", "40");
        date.clear();
    }
    // A date that is empty or too long becomes a blank, so a second [Date] is still recognised as
    // a repeat.
    g_run.date = date.empty() ? " " : date;
}

// [Source], [Notes] and [Disclaimer]: free text that is read over; 0 when repeated.
int FreeText(bool* seen, const char* keyword)
{
    // A null pointer stands for a keyword that may be repeated, which is the case for
    // [Disclaimer].
    if (seen) {
        if (*seen) {
            IBIS11_MessageRow(21, keyword);
            return 0;
        }
        *seen = true;
    }
    // The empty body is intended: NextDataLine consumes the lines, and the loop stops at the next
    // keyword.
    while (NextDataLine()) {
    }
    return 1;
}

int IBIS11_Source()
{
    return FreeText(&g_run.sourceSeen, "Source");
}

int IBIS11_Notes()
{
    return FreeText(&g_run.notesSeen, "Notes");
}

void IBIS11_Disclaimer()
{
    FreeText(nullptr, "Disclaimer");
}

// ---- The passes ----

void IBIS11_SkipComponent()
{
    int kind = 0;
    // Components wait for the second pass, as their models may stand further down. IBIS11_NextLine
    // still checks line lengths and keywords on the way, which is why the second pass need not
    // repeat those messages.
    while (IBIS11_NextLine(&kind) &&
           (kind == kDataLine || kind == K11_MANUFACTURER || kind == K11_PACKAGE || kind == K11_PIN))
        Consume();
}

int IBIS11_Rewind()
{
    if (fseek(g_run.file, 0, SEEK_SET) != 0) {
        IBIS11_MessageRow(8);
        return 0;
    }
    // Line numbers and the comment character start afresh, while the model names and the message
    // counters are kept.
    g_run.line = 0;
    g_run.commentChar = '|';
    g_run.columnCheck = false;
    g_run.pass = 2;
    // Data lines before the first keyword were reported by the first pass.
    g_run.skipping = true;
    return 1;
}

void IBIS11_End()
{
    const int count = IBIS11_KeywordItems();
    if (count > 0)
        WrongItemsOfKeyword(count + 1, "End", "1");
    // The first pass turned back at [End], so the lines behind it are read here for the first time
    // and need the length check.
    g_run.columnCheck = true;
    int kind = 0;
    // Data and valid keywords alike are reported; blank lines and comments do not get here.
    while (IBIS11_NextLine(&kind)) {
        Consume();
        IBIS11_MessageRow(33);
    }
}

// The keywords a [Model] or a [Component] owns, met outside one.
void Orphan(int kind)
{
    // Only keywords without a case in IBIS11_FirstPass arrive here, so whatever is not a
    // component's belongs to a model.
    const bool ofComponent = kind == K11_MANUFACTURER || kind == K11_PACKAGE || kind == K11_PIN;
    IBIS11_MessageRow(25, kKeywords[kind].text, ofComponent ? "Component" : "Model");
    SkipData();
}

// Runs both passes in spite of its name: the rewind at [End] changes the pass and the same loop
// goes on from the top of the file. Without an [End] the file simply runs out and no component is
// checked.
void IBIS11_FirstPass()
{
    int kind = 0;
    while (IBIS11_NextLine(&kind)) {
        Consume();
        if (kind == kDataLine) {
            IBIS11_MessageRow(27);
            continue;
        }
        // The second pass looks only at components and at [End]; the data of the other keywords,
        // already checked, are skipped without a message.
        if (g_run.pass == 2) {
            if (kind == K11_COMPONENT)
                g_run.components += IBIS11_Component();
            else if (kind == K11_END)
                IBIS11_End();
            else
                SkipData();
            continue;
        }
        switch (kind) {
        case K11_IBIS_VER:
            // A version that is missing or not accepted stops the reading here, before any rewind.
            if (IBIS11_IbisVer() == 0)
                return;
            break;
        case K11_FILE_NAME:
            IBIS11_FileName();
            break;
        case K11_FILE_REV:
            IBIS11_FileRev();
            break;
        case K11_DATE:
            IBIS11_Date();
            break;
        case K11_SOURCE:
            if (IBIS11_Source() == 0)
                SkipData();
            break;
        case K11_NOTES:
            if (IBIS11_Notes() == 0)
                SkipData();
            break;
        case K11_DISCLAIMER:
            IBIS11_Disclaimer();
            break;
        case K11_COMPONENT:
            IBIS11_SkipComponent();
            break;
        case K11_MODEL:
            if (IBIS11_Model() == 0)
                SkipData();
            break;
        case K11_END:
            // Set before the rewind, so the summary knows of the keyword even when the rewind
            // fails.
            g_run.endSeen = true;
            if (IBIS11_Rewind() == 0)
                return;
            break;
        default:
            Orphan(kind);
            break;
        }
    }
}

int IBIS11_Open(const std::string& path)
{
    // Clears whatever an earlier run left, counters and comment character included, and must come
    // before the first message is counted.
    g_run = Ibis11Run{};
    g_run.path = path;
    const size_t slash = path.find_last_of("\\/");
    g_run.baseName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the bare name, so a point in a directory name is not taken for an extension.
    // "part" becomes "part.ibs", while "part.Ibs" is refused, as only the two pure spellings pass.
    const size_t dot = g_run.baseName.rfind('.');
    if (dot == std::string::npos) {
        g_run.baseName += ".ibs";
        g_run.path += ".ibs";
    } else if (g_run.baseName.substr(dot) != ".ibs" && g_run.baseName.substr(dot) != ".IBS") {
        IBIS11_MessageRow(5);
        return 0;
    }
    // The path as given, then all in lower case, then all in upper case.
    std::string tried = g_run.path;
    g_run.file = fopen(tried.c_str(), "rb");
    // The case of the whole path is changed, directories included. Messages keep naming the path
    // as it was given.
    for (const bool upper : {false, true}) {
        if (g_run.file)
            break;
        for (char& c : tried)
            c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
        g_run.file = fopen(tried.c_str(), "rb");
    }
    if (!g_run.file) {
        IBIS11_MessageRow(7, g_run.path);
        return 0;
    }
    Write(Format("\nChecking %s for IBIS 1.1 Compatibility...\n\n", g_run.path.c_str()));
    return 1;
}

int IBIS11_Summary(bool couldNotStart)
{
    // When the file could not be opened nothing was read, and messages about missing keywords
    // would mean nothing.
    if (!couldNotStart) {
        if (g_run.ibisVer.empty())
            IBIS11_MessageRow(6, "IBIS VER");
        // A blank version tells that reading broke off at [IBIS Ver]. The keywords behind it were
        // never reached, so they are not called missing.
        if (g_run.ibisVer != " ") {
            if (g_run.fileName.empty())
                IBIS11_MessageRow(6, "FILE NAME");
            if (g_run.fileRev.empty())
                IBIS11_MessageRow(6, "FILE REV");
            if (g_run.components > 0) {
                if (!g_run.endSeen)
                    IBIS11_MessageRow(6, "END");
            } else {
                // Components are counted only after [End] has been found, so without it END is the
                // keyword to report, not COMPONENT.
                IBIS11_MessageRow(6, g_run.endSeen ? "COMPONENT" : "END");
            }
        }
    }
    if (g_run.bugs || g_run.errors || g_run.warnings)
        Write("\n");
    if (g_run.bugs)
        Write(Format("Bugs    : %d\n", g_run.bugs));
    Write(Format("Errors  : %d\n", g_run.errors));
    if (g_run.warnings)
        Write(Format("Warnings: %d\n", g_run.warnings));
    // Warnings alone leave the file passed and the result 0.
    const bool failed = g_run.bugs || g_run.errors;
    Write(Format("\nFile %s: %s\n", failed ? "Failed" : "Passed", g_run.path.c_str()));
    // Both ways out of IBIS11_Run come through here, so the file is closed once; it is null when
    // the opening failed.
    if (g_run.file)
        fclose(g_run.file);
    g_run.file = nullptr;
    return failed ? 1 : 0;
}

}  // namespace

int IBIS11_Run(const std::string& path)
{
    if (IBIS11_Open(path) == 0)
        return IBIS11_Summary(true);
    IBIS11_FirstPass();
    return IBIS11_Summary(false);
}
