/*
 * Sends a logical line of SPICE text to the handler that its first character selects. A capital
 * letter indexes the element table, a dot leads to a keyword search of the command table, and an
 * empty or asterisk line succeeds without work. Both tables are state of this module that the
 * Register functions write and the dispatch methods read, so InitNetlistHandlers has to run before
 * lines are dispatched. A line that fits neither table is reported with its file and line, taken
 * from the top of the include stack, and the same place is recorded in the run as its message
 * source.
 */
#include "netlist/line_dispatch.h"

#include "netlist/dot_commands.h"
#include "netlist/element_lines.h"
#include "support/message_source.h"
#include "netlist/run_object.h"
#include "netlist/spice_text.h"
#include "support/source_files.h"
#include "platform/presenter.h"
#include "support/token_table.h"
#include "support/wait_dialog.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Unlike a null handler, which ProcessDotCommand accepts before it looks at the level, a row with
// this handler still passes the level rules: .PROBE at level 2 is noted as ignored, while at level
// 1 it passes silently.
int DoNothing(CThread&, char*) { return 0; }

// Short forms of the header's flag bits for the rows below; S | T | I | K, for example, is 0x1 +
// 0x2 + 0x4 + 0x8 = 0xF.
constexpr int S = kDotForSchematic;
constexpr int T = kDotForText;
constexpr int I = kDotInSubcircuits;
constexpr int K = kDotSkipAtCircuit;
constexpr int A = kDotAnalysis;

// The rows' fixed parts; handlers other than "nothing" are registered by their modules.
constexpr CDotCommandRow kDotRows[kDotCommandCount] = {
    {"MODEL", 7000, S | T | I | K, nullptr},
    {"DC", 7001, T | A, nullptr},
    {"OP", 7002, T | A, nullptr},
    {"TF", 7023, T | A, nullptr},
    {"NODESET", 7003, S | T | I | K, nullptr},
    {"SENS", 7027, T | A, nullptr},
    {"WCASE", 7045, T | A, nullptr},
    {"PROBE", 0, T, DoNothing},
    {"INC", 7016, S | T | I, nullptr},
    {"INCLUDE", 7016, S | T | I, nullptr},
    {"LIB", 7015, S | T | K, nullptr},
    {"LIBRARY", 7015, S | T | K, nullptr},
    {"AC", 7004, T | A, nullptr},
    {"NOISE", 7005, T | A, nullptr},
    {"DISTO", 0, T, DoNothing},
    {"TRAN", 7006, T | A, nullptr},
    {"PSS", 7041, S | T | A, nullptr},
    {"MC", 7019, T | A, nullptr},
    {"IC", 7007, S | T | I | K, nullptr},
    {"FOUR", 0, T, DoNothing},
    {"PRINT", 7008, T | A, nullptr},
    {"WIDTH", 0, T, DoNothing},
    {"PLOT", 7014, T | A, nullptr},
    {"OPT", 7009, S | T | I | K, nullptr},
    {"OPTI", 7009, S | T | I | K, nullptr},
    {"OPTION", 7009, S | T | I | K, nullptr},
    {"OPTIONS", 7009, S | T | I | K, nullptr},
    {"MEAS", 7042, S | T | I | K, nullptr},
    {"MEASURE", 7042, S | T | I | K, nullptr},
    {"BEGIN_MEASURE", 7043, S | T | I | K, nullptr},
    {"END_MEASURE", 7044, S | T | I | K, nullptr},
    {"SKIP_L_LOOP", 7046, S | K, DoNothing},
    {"TEMP", 7013, T | A, nullptr},
    {"END", 7010, T, DoNothing},
    {"SUBCKT", 7011, S | T, nullptr},
    {"ENDS", 7012, S | T, nullptr},
    {"MACRO", 7017, S, nullptr},
    {"DEFINE", 7020, S | T | I | K, nullptr},
    {"PARAMETERS", 7021, S, nullptr},
    {"PARAM", 7018, S | T | I | K, nullptr},
    {"FUNC", 7029, S | T | I | K, nullptr},
    {"LOADOP", 7022, S | T | K, nullptr},
    {"TR", 7028, S | T, nullptr},
    {"RELTOL", 7047, S, nullptr},
    {"TIE", 7024, S, nullptr},
    {"HELP", 7025, S, nullptr},
    {"STEP", 7030, T, nullptr},
    {"WATCH", 7031, T, nullptr},
    {"PATH", 7032, S | T | K, nullptr},
    {"WARNING", 7033, S, nullptr},
    {"ARRAY", 7034, S | K, nullptr},
    {"IF", 7035, S | T, nullptr},
    {"ELIF", 7036, S | T, nullptr},
    {"ELSE", 7037, S | T, nullptr},
    {"ENDIF", 7038, S | T, nullptr},
    {"SPICE", 7039, S | T | I, nullptr},
    {"ENDSPICE", 7040, S, nullptr},
};

// The writable copy that lookups use. It starts with the fixed parts alone, so keyword searches
// work on it before registration, but rows other than the DoNothing ones have no handler yet.
std::array<CDotCommandRow, kDotCommandCount> dotRows = [] {
    std::array<CDotCommandRow, kDotCommandCount> rows{};
    for (int i = 0; i < kDotCommandCount; ++i)
        rows[static_cast<size_t>(i)] = kDotRows[i];
    return rows;
}();

// Indexed by letter minus 'A'. A letter left null makes ProcessSpiceLine report its lines as
// unknown commands.
std::array<NetlistLineHandler, 26> letterHandlers{};

// Keywords of statements that their own readers take; the first is read like .ARRAY.
constexpr const char* kOwnReaderKeywords[] = {"ARRAY", "VAR", "RELTOL", "WARNING", "PARAMETERS", "SKIP_L_LOOP"};

} // namespace

// Points at the live rows, not at a snapshot: later registrations show through it, and an index
// from FindDotCommand fits it directly.
const CDotCommandRow* DotCommandTable()
{
    return dotRows.data();
}

// With requiredFlags 0 the flag test passes for every row, so the search goes by keyword alone.
// "TIE" with kDotForText gives -1 because its flags lack that bit; with 0 it gives the row's
// index.
int FindDotCommand(const char* keyword, int requiredFlags)
{
    if (!keyword)
        return -1;
    for (int i = 0; i < kDotCommandCount; ++i) {
        const CDotCommandRow& row = dotRows[static_cast<size_t>(i)];
        if ((row.flags & requiredFlags) == requiredFlags && std::strcmp(row.keyword, keyword) == 0)
            return i;
    }
    return -1;
}

NetlistLineHandler ElementLineHandler(char letter)
{
    // Keeps the index within 0 to 25 ('R' gives 17). Lower-case letters get null, so the line has
    // to be upper-cased beforehand.
    if (letter < 'A' || letter > 'Z')
        return nullptr;
    return letterHandlers[static_cast<size_t>(letter - 'A')];
}

void RegisterElementHandler(char letter, NetlistLineHandler handler)
{
    // Other characters are dropped without notice to the caller.
    if (letter >= 'A' && letter <= 'Z')
        letterHandlers[static_cast<size_t>(letter - 'A')] = handler;
}

bool RegisterDotCommandHandler(const char* keyword, NetlistLineHandler handler)
{
    bool found = false;
    // Spellings are separate rows: a handler registered for "OPTION" does not reach "OPT", "OPTI"
    // or "OPTIONS". The keyword goes in without its dot, since ".MODEL" would match no row.
    for (CDotCommandRow& row : dotRows) {
        if (keyword && std::strcmp(row.keyword, keyword) == 0) {
            row.handler = handler;
            found = true;
        }
    }
    return found;
}

bool IsOwnReaderKeyword(const char* keyword)
{
    if (!keyword)
        return false;
    for (const char* own : kOwnReaderKeywords) {
        if (std::strcmp(own, keyword) == 0)
            return true;
    }
    return false;
}

// The reset has to come before the registrations, as it wipes every handler set so far except the
// rows' own DoNothing.
void InitNetlistHandlers()
{
    for (int i = 0; i < kDotCommandCount; ++i)
        dotRows[static_cast<size_t>(i)] = kDotRows[i];
    letterHandlers.fill(nullptr);
    RegisterElementLineHandlers();
    RegisterSubcktLineHandlers();
    RegisterDotCommandHandlers();
}

// ---- dispatch ----

namespace {

// The message source and place lines of the line being read.
struct LinePlace {
    // Messages take pointers into this struct, so it has to outlive the call that shows them. The
    // line text stays empty when no line number is known, and callers then pass null for the
    // "Line:" label.
    CMessageSource source;
    std::string file;
    std::string line;
};

LinePlace PlaceOf(const CSourceOrigin& origin)
{
    LinePlace place;
    place.source.kind = origin.kind;
    place.source.level = origin.level;
    place.source.sourceIndex = origin.file;
    place.file = SourceFileName(origin.file);
    if (origin.line > 0)
        place.line = std::to_string(origin.line);
    return place;
}

void RecordLineSource(CThread& run, const CSourceOrigin& origin)
{
    CMessageSource source;
    source.kind = 2;
    source.level = origin.level;
    source.sourceIndex = origin.file;
    source.line = origin.line;
    run.SetMessageSource(&source);
}

// The first line of a logical line, for messages and the error window.
std::string FirstLineOf(const char* text)
{
    // A logical line can span several text lines: "R1 1 0\r\n+ 1k" gives "R1 1 0". Null gives an
    // empty string.
    std::string line = text ? text : "";
    if (const size_t end = line.find_first_of("\r\n"); end != std::string::npos)
        line.resize(end);
    return line;
}

void NoteIgnored(CThread& run, const char* line, const CSourceOrigin& origin)
{
    const std::string text = FirstLineOf(line);
    CErrorEntry entry;
    entry.text = "Ignored: " + text;
    entry.run = &run;
    const LinePlace place = PlaceOf(origin);
    entry.source = &place.source;
    GetPresenter().AddError(entry);
    if (IsBatchReportOpen())
        BatchLogMessage(nullptr, "Ignored:", text.c_str());
}

bool IsMeasureKeyword(const char* keyword)
{
    // BEGIN_MEASURE is not in the set, so ProcessDotCommand refuses one that comes while a measure
    // block is already open.
    return std::strcmp(keyword, "MEAS") == 0 || std::strcmp(keyword, "MEASURE") == 0 ||
           std::strcmp(keyword, "END_MEASURE") == 0;
}

} // namespace

CSourceOrigin CThread::CurrentLineOrigin() const
{
    CSourceOrigin origin;
    const int top = includeStack.top;
    const CTextFile* source = top >= 0 && top < kIncludeStackSize ? &includeStack.entries[top] : nullptr;
    const int level = currentLevel;
    if (source)
        origin.Set(2, level, source->statementLine + 1, 0, source->sourceIndex);
    else
        origin.Set(2, level, 0, 0, -1);
    return origin;
}

int CThread::CurrentDialect()
{
    // The dialect of the file being read wins over the run's own, which counts only when the
    // include stack is empty.
    if (CTextFile* source = includeStack.Current())
        return source->spiceType;
    return spiceDialect;
}

namespace {

// Whether the line is a statement whose argument is a file name (.INC, .INCLUDE, .LIB, .LIBRARY).
bool NamesAFile(const char* line)
{
    // Every such keyword begins with its dot, where the word would be read.
    const char* first = line;
    // Moves a copy, so that ScanIdentifier below still starts from the caller's position.
    AdvanceSpace(&first, 1);
    if (*first != '.')
        return false;
    char word[100];
    ScanIdentifier(word, sizeof word, &line, 1);
    for (const char* keyword : {".INC", ".INCLUDE", ".LIB", ".LIBRARY"})
        if (strcasecmp(word, keyword) == 0)
            return true;
    return false;
}

} // namespace

int CThread::ProcessSpiceLine(char* line)
{
    if (!line)
        return kStatusOk;
    char* start = line;
    AdvanceSpace(&start, 0);
    // Single quotes around an expression become braces; around a file name they stay quotes.
    if (*start != 'U' && *start != 'u' && !NamesAFile(start))
        QuotesToBraces(start);
    // Dots, asterisks, the terminator and lower-case letters all give null here and fall through
    // to the tests below.
    if (NetlistLineHandler handler = ElementLineHandler(*start))
        return handler(*this, start);
    if (*start == '\0' || *start == '*')
        return kStatusOk;
    if (*start == '.')
        return ProcessDotCommand(start);

    CTokenTable tokens;
    if (const int rc = tokens.Split(start, 1); rc != kStatusOk)
        return rc;
    const CSourceOrigin origin = CurrentLineOrigin();
    LinePlace place = PlaceOf(origin);
    const char* first = tokens.count > 0 ? tokens.Token(0) : "";
    // Re-reading a section's definitions suppresses messages; the line still fails.
    if (!messagesSuppressed)
        WaitDialog(this, 0, "dLtWMME", nullptr, origin.level, first, &place.source, "File:", place.file.c_str(),
                   place.line.empty() ? nullptr : "Line:", place.line.c_str(), kMsgUnknownCommand);
    // Recorded even while messages are suppressed, so the place of the failing line is kept either
    // way.
    RecordLineSource(*this, origin);
    return kStatusAlreadyReported;
}

int CThread::ProcessDotCommand(char* line)
{
    const char* cursor = line;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    const char* keyword = word[0] == '.' ? word + 1 : word;

    // Two searches. "TRAN" is found by the first. "RELTOL" is marked for schematics only, so the
    // first gives -1 and the second, without flags, finds it. "VAR" has no row and borrows that of
    // "ARRAY". "TIE" fails both and is reported.
    int rowIndex = FindDotCommand(keyword, kDotForText);
    if (rowIndex < 0 && IsOwnReaderKeyword(keyword))
        rowIndex = FindDotCommand(std::strcmp(keyword, "VAR") == 0 ? "ARRAY" : keyword, 0);
    const CSourceOrigin origin = CurrentLineOrigin();
    if (rowIndex < 0) {
        if (std::strcmp(word, ".MACRO") == 0)
            return kStatusOk;
        LinePlace place = PlaceOf(origin);
        if (!messagesSuppressed)
            WaitDialog(this, 0, "dWtMME", nullptr, &place.source, word, "File:", place.file.c_str(),
                       place.line.empty() ? nullptr : "Line:", place.line.c_str(), kMsgUnknownCommand);
        RecordLineSource(*this, origin);
        return kStatusAlreadyReported;
    }
    const CDotCommandRow& row = DotCommandTable()[rowIndex];
    // Tested before the handler and level rules, so inside an open measure block even commands
    // that do nothing are refused.
    if (measureBlockIndex != -1 && !IsMeasureKeyword(row.keyword)) {
        LinePlace place = PlaceOf(origin);
        const std::string text = FirstLineOf(line);
        WaitDialog(this, 0, "PWtMME", nullptr, &place.source, text.c_str(), "File:", place.file.c_str(),
                   place.line.empty() ? nullptr : "Line:", place.line.c_str(), kMsgMeasureBlockOnly);
        RecordLineSource(*this, origin);
        NoteIgnored(*this, line, origin);
        return kStatusAlreadyReported;
    }
    if (!row.handler)
        return kStatusOk;
    // ".LIB file section" is an include of that section: read where it stands, as .INC is.
    const bool sectionInclude =
        (std::strcmp(row.keyword, "LIB") == 0 || std::strcmp(row.keyword, "LIBRARY") == 0) && IsLibrarySectionStatement(line);
    // .MODEL has the skip bit and the subcircuit bit: passed over at level 1, handled at level 3.
    // .TRAN has neither: handled at level 1, noted as ignored at level 2. A plain .LIB is passed
    // over at level 1 and ignored deeper, while one that names a section reaches its handler at
    // both.
    if (!sectionInclude && currentLevel <= 1) {
        if (row.flags & kDotSkipAtCircuit)
            return kStatusOk;
    } else if (!sectionInclude && !(row.flags & kDotInSubcircuits)) {
        NoteIgnored(*this, line, origin);
        return kStatusOk;
    }
    const int status = row.handler(*this, line);
    // The origin was taken before the handler ran, so it still names this statement if the handler
    // moved the include stack.
    if (status == kStatusAlreadyReported)
        RecordLineSource(*this, origin);
    return status;
}
