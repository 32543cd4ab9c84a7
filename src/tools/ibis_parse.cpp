/*
 * Reads one file at a time and turns its lines into calls to the handler of the keyword block they
 * belong to. PARSE_File checks and classifies a line, strips its comment and passes it to
 * ParseDispatch. For a keyword line that first finds the id, closes the previous block and opens
 * the new one; the text then goes to the handler whose id range holds the current id. All of it
 * works on the single g_reader, so a PARSE_File call made while another file is being read would
 * overwrite that file's state. The ranges rest on the order of KEYWORD_ID, so a block's ids must
 * stay contiguous.
 */
#include "tools/ibis_parse.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_component.h"
#include "tools/ibis_model.h"
#include "tools/ibis_package.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_series.h"
#include "tools/ibis_submodel.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Pairs a spelling with an id. Names are not unique: MANUFACTURER, RAMP and others stand for more
// than one id. The search takes the first row that matches, so the later ids are reached only
// through the remaps in ParseFindKeyword.
struct KEYWORDTAB {
    const char* name;
    KEYWORD_ID id;
};

// The names of the ids, in id order.
constexpr const char* kKeywordNames[] = {
    "IBIS_VER", "COMMENT_CHAR", "FILE_NAME", "FILE_REV", "DATE", "SOURCE", "NOTES", "DISCLAIMER", "COPYRIGHT",
    "COMPONENT", "MANUFACTURER", "PACKAGE", "PIN", "PACKAGE_MODEL", "PIN_MAPPING", "DIFF_PIN",
    "SERIES_SWITCH_GROUPS", "SERIES_PIN_MAPPING", "MODEL", "TEMPERATURE_RANGE", "VOLTAGE_RANGE",
    "PULLUP_REFERENCE", "PULLDOWN_REFERENCE", "POWER_CLAMP_REFERENCE", "GND_CLAMP_REFERENCE", "PULLDOWN", "PULLUP",
    "GND_CLAMP", "POWER_CLAMP", "RGND", "RPOWER", "RAC", "CAC", "RAMP", "RISING_WAVEFORM", "FALLING_WAVEFORM",
    "TTGND", "TTPOWER", "MODEL_SPEC", "DRIVER_SCHEDULE", "ON", "OFF", "R_SERIES", "L_SERIES", "RL_SERIES",
    "C_SERIES", "LC_SERIES", "RC_SERIES", "SERIES_CURRENT", "SERIES_MOSFET", "ADD_SUBMODEL",
    "DEFINE_PACKAGE_MODEL", "MANUFACTURER", "OEM", "DESCRIPTION", "NUMBER_OF_PINS", "PIN_NUMBERS", "MODEL_DATA",
    "RESISTANCE_MATRIX", "INDUCTANCE_MATRIX", "CAPACITANCE_MATRIX", "BANDWIDTH", "ROW", "END_MODEL_DATA",
    "END_PACKAGE_MODEL", "NUMBER_OF_SECTIONS", "BEGIN_BOARD_DESCRIPTION", "MANUFACTURER", "NUMBER_OF_PINS",
    "PIN_LIST", "PATH_DESCRIPTION", "REFERENCE_DESIGNATOR_MAP", "END_BOARD_DESCRIPTION", "MODEL_SELECTOR",
    "SUBMODEL", "SUBMODEL_SPEC", "GND_PULSE_TABLE", "POWER_PULSE_TABLE", "PULLDOWN", "PULLUP", "GND_CLAMP",
    "POWER_CLAMP", "RAMP", "RISING_WAVEFORM", "FALLING_WAVEFORM", "END", "NOT_KEY"};
// PARSE_KeywordName and MakeKeywordTable index the names by id, so a new id needs its name at the
// same place in the list. This catches a wrong count, not a wrong order.
static_assert(sizeof kKeywordNames / sizeof kKeywordNames[0] == KW_NOT_KEY + 1);

// A keyword table in its order: the ids of the ranges, then COMMENT_CHAR, END and the NOT_KEY row.
struct KeywordTableRanges {
    // First and last id of a range, both included. Pairs beyond count are zero-filled, and as 0 is
    // KW_IBIS_VER they would add that row again if count did not stop the loop.
    int ranges[4][2];
    int count;
};

// The IBIS 2 table: 50 rows; the IBIS 3 table: all 87.
constexpr KeywordTableRanges kIbis2Ranges = {{{KW_IBIS_VER, KW_IBIS_VER},
                                              {KW_FILE_NAME, KW_DIFF_PIN},
                                              {KW_MODEL, KW_FALLING_WAVEFORM},
                                              {KW_DEFINE_PACKAGE_MODEL, KW_END_PACKAGE_MODEL}},
                                             4};
constexpr KeywordTableRanges kIbis3Ranges = {{{KW_IBIS_VER, KW_IBIS_VER}, {KW_FILE_NAME, KW_SUB_FALLING_WAVEFORM}}, 2};

std::vector<KEYWORDTAB> MakeKeywordTable(const KeywordTableRanges& ranges)
{
    std::vector<KEYWORDTAB> table;
    for (int r = 0; r < ranges.count; ++r)
        for (int id = ranges.ranges[r][0]; id <= ranges.ranges[r][1]; ++id)
            table.push_back({kKeywordNames[id], static_cast<KEYWORD_ID>(id)});
    table.push_back({kKeywordNames[KW_COMMENT_CHAR], KW_COMMENT_CHAR});
    table.push_back({kKeywordNames[KW_END], KW_END});
    // This row has to be last: the search stops at it without comparing its name, so [NOT_KEY] in
    // a file does not match a keyword.
    table.push_back({kKeywordNames[KW_NOT_KEY], KW_NOT_KEY});
    return table;
}

const std::vector<KEYWORDTAB>& Ibis2Table()
{
    static const std::vector<KEYWORDTAB> table = MakeKeywordTable(kIbis2Ranges);
    return table;
}

const std::vector<KEYWORDTAB>& Ibis3Table()
{
    static const std::vector<KEYWORDTAB> table = MakeKeywordTable(kIbis3Ranges);
    return table;
}

// The reader's state, reset at the start of each file.
struct IbisReaderState {
    int fileKind = kIbisFileIbs;
    unsigned long lineNumber = 0;
    std::string fileName;
    char commentChar = '|';
    // The id of the last keyword line, which decides where data lines go; NOT_KEY until the first
    // keyword and after an unrecognised one.
    KEYWORD_ID current = KW_NOT_KEY;
    bool ibisVerSeen = false;
    bool endSeen = false;
    bool tabReported = false;
    // Set by [Submodel] and cleared by [Model], not by other blocks. While it is set, the table,
    // ramp and waveform keywords are remapped to their SUB_ ids.
    bool insideSubmodel = false;
    uintmax_t fileBytes = 0;
};

IbisReaderState g_reader;

constexpr const char* kParseModule = "ibis\\PARSE";
constexpr int kV2UnknownKeywordLine = 721;
constexpr int kV3UnknownKeywordLine = 913;
constexpr size_t kMaxKeywordLength = 77;
constexpr const char* kIllegalCommentChars =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ[]._/=+-";

bool KeywordInRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

bool IsIbisHeaderKeyword(int id)
{
    return id == KW_IBIS_VER || KeywordInRange(id, KW_FILE_NAME, KW_COPYRIGHT);
}

void ParseCheckLine(std::string& line)
{
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    // The reader keeps at most the buffer's length; a cut line still counts as too long.
    if (line.size() > kIbisLineLimit)
        LOG_ErrorAtLine("Exceeds %d chararacters.", static_cast<int>(kIbisLineLimit));
    if (!g_reader.tabReported && line.find('\t') != std::string::npos) {
        LOG_WarningAtLine("IBIS files should not contain tab characters.");
        g_reader.tabReported = true;
    }
}

// The id of a keyword line's keyword, or KW_NOT_KEY after a reported fault.
KEYWORD_ID ParseFindKeyword(const std::string& text, KEYWORD_ID current, const std::vector<KEYWORDTAB>& table)
{
    const size_t close = text.find(']');
    if (close == std::string::npos) {
        LOG_ErrorAtLine("Keyword Missing Ending Bracket (']').");
        return KW_NOT_KEY;
    }
    const size_t open = text.find('[');
    std::string keyword = text.substr(open + 1, close - open - 1);
    if (keyword.empty() || keyword.size() > kMaxKeywordLength) {
        LOG_ErrorAtLine("Invalid Keyword.");
        return KW_NOT_KEY;
    }
    KEYWORD_ID id = KW_NOT_KEY;
    for (const KEYWORDTAB& row : table) {
        if (row.id == KW_NOT_KEY)
            break;
        if (CMN_KeywordEqual(row.name, keyword)) {
            id = row.id;
            break;
        }
    }
    if (id == KW_NOT_KEY) {
        LOG_ErrorAtLine("Invalid Keyword: %s", keyword.c_str());
        return KW_NOT_KEY;
    }
    // The table gave the first id of a repeated name, so the context picks the right one. A
    // manufacturer that follows one of the keywords from [Define Package Model] to [Description]
    // belongs to the package model; one outside both contexts stays the component's.
    if (id == KW_MANUFACTURER) {
        if (KeywordInRange(current, KW_DEFINE_PACKAGE_MODEL, KW_DESCRIPTION))
            id = KW_PKG_MANUFACTURER;
        else if (current == KW_BEGIN_BOARD_DESCRIPTION || current == KW_EBD_MANUFACTURER)
            id = KW_EBD_MANUFACTURER;
    }
    if (id == KW_NUMBER_OF_PINS && g_reader.fileKind == kIbisFileEbd)
        id = KW_EBD_NUMBER_OF_PINS;
    // Both blocks list these keywords in the same order, so the offset carries over: KW_GND_CLAMP
    // is 27, KW_PULLDOWN 25 and KW_SUB_PULLDOWN 78, and 27 - 25 + 78 = 80 is KW_SUB_GND_CLAMP.
    // Reordering one block in the enum needs the same change in the other.
    if (g_reader.insideSubmodel) {
        if (KeywordInRange(id, KW_PULLDOWN, KW_POWER_CLAMP))
            id = static_cast<KEYWORD_ID>(id - KW_PULLDOWN + KW_SUB_PULLDOWN);
        else if (KeywordInRange(id, KW_RAMP, KW_FALLING_WAVEFORM))
            id = static_cast<KEYWORD_ID>(id - KW_RAMP + KW_SUB_RAMP);
    }
    return id;
}

void ParseEnd(const std::string& text)
{
    const char* cursor = text.c_str();
    CMN_SkipKeyword(cursor);
    if (*cursor)
        LOG_ErrorAtLine("Extraneous data on End keyword line.");
    g_reader.endSeen = true;
}

// Gets the raw line after the closing bracket and expects the new character followed by _char in
// lower case, as in |_char. A rejected definition leaves the previous comment character in force.
void ParseCommentChar(const char* text)
{
    text = CMN_SkipBlanks(text);
    if (!text[0] || std::strncmp(text + 1, "_char", 5) != 0) {
        LOG_ErrorAtLine("Invalid Comment Character Definition.");
        return;
    }
    if (std::strchr(kIllegalCommentChars, text[0])) {
        LOG_ErrorAtLine("Invalid Comment Character '%c'.", text[0]);
        return;
    }
    g_reader.commentChar = text[0];
    const char* rest = CMN_SkipBlanks(text + 6);
    if (*rest && *rest != g_reader.commentChar)
        LOG_ErrorAtLine("Too Many Line Items For Keyword COMMENT_CHAR.");
}

void ParseIbisVerOpened()
{
    if (g_reader.ibisVerSeen)
        LOG_ErrorAtLine("Duplicate IBIS_Ver keyword.");
    g_reader.ibisVerSeen = true;
    HDR_Init();
}

// Opens the block of a new keyword (both versions: the IBIS 2 table lacks the later ids).
void ParseOpenBlock(int fileKind, KEYWORD_ID id)
{
    const bool ibs = fileKind == kIbisFileIbs;
    switch (id) {
    case KW_IBIS_VER:
        ParseIbisVerOpened();
        break;
    case KW_COMPONENT:
        if (ibs)
            CMPNT_Init();
        else
            LOG_ErrorAtLine("Illegal keyword for a '.pkg' file.");
        break;
    case KW_MODEL:
        if (ibs)
            MDL2_Init();
        else
            LOG_ErrorAtLine("Illegal keyword for a '.pkg' file.");
        break;
    case KW_DEFINE_PACKAGE_MODEL:
        PKGMDL_Init();
        break;
    case KW_MODEL_SELECTOR:
        if (ibs)
            MSEL_Init();
        else
            LOG_ErrorAtLine("Illegal keyword for a '.pkg' file.");
        break;
    case KW_SUBMODEL:
        if (ibs)
            SUBMDL_Init();
        else
            LOG_ErrorAtLine("Illegal keyword for a '.pkg' file.");
        break;
    case KW_BEGIN_BOARD_DESCRIPTION:
        if (ibs)
            LOG_ErrorAtLine("Illegal keyword for a '.ibs' file.");
        else
            LOG_ErrorAtLine("Illegal keyword for a '.pkg' file.");
        break;
    default:
        break;
    }
}

// Called for every recognised keyword, also when it continues the same block; the closers that get
// next can use it to tell a continuing block from a finished one. A model selector has a single
// keyword, so whatever follows ends it and next is not passed. Board descriptions, [End] and
// NOT_KEY close nothing.
void ParseCloseBlock(KEYWORD_ID previous, KEYWORD_ID next)
{
    if (IsIbisHeaderKeyword(previous))
        HDR_Close(next);
    else if (KeywordInRange(previous, KW_COMPONENT, KW_SERIES_PIN_MAPPING))
        CMPNT_Close(next);
    else if (KeywordInRange(previous, KW_MODEL, KW_ADD_SUBMODEL))
        MDL2_Close(next);
    else if (KeywordInRange(previous, KW_DEFINE_PACKAGE_MODEL, KW_NUMBER_OF_SECTIONS))
        PKGMDL_Close(next);
    else if (previous == KW_MODEL_SELECTOR)
        MSEL_Close();
    else if (KeywordInRange(previous, KW_SUBMODEL, KW_SUB_FALLING_WAVEFORM))
        SUBMDL_Close(next);
}

// A keyword line: the new current keyword, its previous block closed and its own opened. A keyword
// not recognised makes the current keyword NOT_KEY, closes nothing and ends the line: false.
bool ParseTakeKeyword(const std::string& text, const std::vector<KEYWORDTAB>& table)
{
    const KEYWORD_ID previous = g_reader.current;
    const KEYWORD_ID id = ParseFindKeyword(text, previous, table);
    // Stored even when it is NOT_KEY, so that data lines under an unknown keyword are reported
    // instead of going to the block before it.
    g_reader.current = id;
    if (id == KW_NOT_KEY)
        return false;
    ParseCloseBlock(previous, id);
    ParseOpenBlock(g_reader.fileKind, id);
    return true;
}

void ParseDispatch(int lineKind, const std::string& text)
{
    const bool v3 = IBIS_VersionInForce() >= 3;
    // A keyword cannot stand in for the awaited rest of the previous data, so the pending
    // continuation is dropped before the new keyword is handled.
    if (v3 && lineKind == kIbisKeywordLine && SSWCH_Continues()) {
        LOG_ErrorAtLine("Previous keyword not terminated properly. Possibly missing a \"/\"\n");
        SSWCH_EndContinuation();
    }
    if (lineKind == kIbisKeywordLine && !ParseTakeKeyword(text, v3 ? Ibis3Table() : Ibis2Table()))
        return;
    const KEYWORD_ID id = g_reader.current;
    const bool ibs = g_reader.fileKind == kIbisFileIbs;
    if (IsIbisHeaderKeyword(id)) {
        HDR_Line(lineKind, id, text);
    } else if (KeywordInRange(id, KW_COMPONENT, KW_SERIES_PIN_MAPPING)) {
        if (ibs)
            CMPNT_Line(lineKind, id, text);
    } else if (KeywordInRange(id, KW_MODEL, KW_ADD_SUBMODEL)) {
        if (id == KW_MODEL)
            g_reader.insideSubmodel = false;
        if (ibs)
            MDL2_Line(lineKind, id, text);
    } else if (KeywordInRange(id, KW_DEFINE_PACKAGE_MODEL, KW_NUMBER_OF_SECTIONS)) {
        if (g_reader.fileKind == kIbisFileIbs || g_reader.fileKind == kIbisFilePkg)
            PKGMDL_Line(lineKind, id, text);
    } else if (KeywordInRange(id, KW_BEGIN_BOARD_DESCRIPTION, KW_END_BOARD_DESCRIPTION)) {
        // Board description keywords are never read: dropped.
    } else if (id == KW_MODEL_SELECTOR) {
        if (ibs)
            MSEL_Line(lineKind, id, text);
    } else if (KeywordInRange(id, KW_SUBMODEL, KW_SUB_FALLING_WAVEFORM)) {
        if (id == KW_SUBMODEL)
            g_reader.insideSubmodel = true;
        if (ibs)
            SUBMDL_Dispatch(lineKind, id, text);
    } else if (id == KW_END) {
        ParseEnd(text);
    } else if (id == KW_NOT_KEY) {
        LOG_ErrorAtLine("Data for unknown keyword.\n%s", text.c_str());
    } else {
        LOG_BugAtLine("%s:%d:Unknown current keyword.", kParseModule,
                      v3 ? kV3UnknownKeywordLine : kV2UnknownKeywordLine);
    }
}

}  // namespace

int PARSE_File(const std::string& path, int fileKind)
{
    g_reader = IbisReaderState{};
    g_reader.fileKind = fileKind;
    FILE* file = nullptr;
    if (CMN_OpenFile(path, fileKind, &file, g_reader.fileName) == 0)
        return 0;
    std::error_code sizeError;
    g_reader.fileBytes = std::filesystem::file_size(path, sizeError);
    // On failure file_size returns the largest uintmax_t, which would pass for a huge file, so it
    // is turned into 0.
    if (sizeError)
        g_reader.fileBytes = 0;
    std::string line;
    // The line number counts the line being read, so that what the line reader finds in it is
    // reported at its own line.
    for (++g_reader.lineNumber; CMN_ReadLine(line, kIbisLineBuffer, file); ++g_reader.lineNumber) {
        ParseCheckLine(line);
        const size_t first = line.find_first_not_of(" \t\r\n\v\f");
        int lineKind = 0;
        if (first != std::string::npos && line[first] != g_reader.commentChar) {
            lineKind = kIbisDataLine;
            if (line[first] == '[') {
                if (first == 0) {
                    lineKind = kIbisKeywordLine;
                } else if (!KeywordInRange(g_reader.current, KW_SOURCE, KW_COPYRIGHT)) {
                    LOG_ErrorAtLine("Keywords Must Begin In Column 1.");
                    lineKind = kIbisKeywordLine;
                }
            }
        }
        // Each line of content after [End] is reported and none is dispatched, so no block can
        // open again. Blank and comment lines are allowed.
        if (g_reader.endSeen && lineKind != 0) {
            LOG_ErrorAtLine("Non-comment line exists after 'End' keyword.");
            continue;
        }
        // Taken before the comment is cut, since a definition such as |_char would vanish if '|'
        // were already the comment character. Both spellings are 14 characters long, which is the
        // offset passed on.
        if (lineKind == kIbisKeywordLine && (CMN_StrEqualNoCaseN(line.c_str() + first, "[COMMENT_CHAR]", 14) ||
                                             CMN_StrEqualNoCaseN(line.c_str() + first, "[COMMENT CHAR]", 14))) {
            ParseCommentChar(line.c_str() + first + 14);
            continue;
        }
        if (lineKind == 0)
            continue;
        // The first character is neither blank nor the comment character, so the text handed on is
        // never empty.
        std::string text = line.substr(first);
        const size_t comment = text.find(g_reader.commentChar);
        if (comment != std::string::npos)
            text.resize(comment);
        CMN_TrimRight(text);
        ParseDispatch(lineKind, text);
    }
    // The loop has already counted the line it failed to read: after a file of three lines it
    // stands at 4 and goes back to 3, so the dispatch below runs with the number of the last line.
    --g_reader.lineNumber;
    if (!g_reader.endSeen) {
        LOG_Error("Required keyword 'End' not found.");
        // A made-up [END] line takes the usual path, so the block still open is closed and its end
        // checks can run.
        ParseDispatch(kIbisKeywordLine, "[END]");
    }
    fclose(file);
    return 1;
}

unsigned long PARSE_GetLineNumber()
{
    return g_reader.lineNumber;
}

const std::string& PARSE_GetFileName()
{
    return g_reader.fileName;
}

uintmax_t PARSE_GetFileBytes()
{
    return g_reader.fileBytes;
}

// Ids of different blocks can share a name: KW_RAMP and KW_SUB_RAMP both give RAMP. An id outside
// the list gives an empty string.
const char* PARSE_KeywordName(int id)
{
    return id >= 0 && id <= KW_NOT_KEY ? kKeywordNames[id] : "";
}
