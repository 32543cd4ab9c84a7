/*
 * Moves values between bound variables and "Key=Value" lines, in either direction, from one table
 * of rows. Reading goes from ReadLine, which builds a line in the shared buffer curLine, through
 * SplitLine, which cuts it in place, to ReadField and AssignField, which convert the text by row
 * type. Writing goes from WriteFields to WriteField, which picks a key writer for each type. The
 * inherited status stops further reading once it is nonzero, and the header line that ends a
 * section stays in curLine and header for the caller to act on. A type's two switch cases must
 * agree, or a written value will not read back.
 */
#include "support/section_file.h"

#include "support/command_table.h"
#include "support/spice_dialect.h"
#include "support/char_class.h"
#include "support/num_format.h"
#include "support/owned_string.h"
#include "support/value_text.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Format versions hold the major number in the upper 16 bits, so a plain comparison orders them:
// version 7.0 is 458752 and every 7.x lies between that and kVersion8.
constexpr uint32_t kVersion7 = 7u << 16;
constexpr uint32_t kVersion8 = 8u << 16;

const NameValue kJustify[] = {{"Left", 1545}, {"Center", 1546}, {"Right", 1547}};
const NameValue kFormatIds[] = {{"Text", 1543}, {"Number", 1544}};
const NameValue kTableLayouts[] = {{"Vertical", 1}, {"Vertical X,Y Alternate", 2}, {"Vertical X,Y Pairs", 3}};
const NameValue kViewModes[] = {
    {"Icons", 28713}, {"List", 28715}, {"Details", 28716}, {"Thumbnails", 28717}, {"Tiles", 28718}};
const NameValue kDockSides[] = {{"Left", 1880}, {"Top", 1881}, {"Right", 1882}, {"Bottom", 1883}, {"Float", 1884}};
const NameValue kRunStates[] = {{"Enable", 0}, {"Hide", 1}, {"DontRun", 2}};
const NameValue kSweepMethods[] = {{"Linear", 2}, {"List", 64}, {"Log", 1}};
const NameValue kTransforms[] = {{"FFT", 1654}, {"Fourier", 1655}};
// TRUE and FALSE are accepted on reading only; WriteField spells this type as "Mult", "One" or
// "None".
const NameValue kBorders[] = {{"TRUE", 1}, {"FALSE", 0}, {"None", 0}, {"One", 2}, {"Mult", 1}};
const NameValue kOutputFlags[] = {{"OUTPUT", 0x20}, {"LINEARX", 0x40}, {"LINEARY", 0x80}};
const char* const kSlopeUnits[] = {"Normal", "dB/Octave", "dB/Decade"};

// The length comes from the array's type, so a table can gain rows without a separate count to
// update; a plain pointer does not compile here.
template <size_t N>
constexpr int Count(const NameValue (&)[N])
{
    return static_cast<int>(N);
}

std::string Unquoted(const char* value)
{
    // Quotes are dropped only as a pair, so a single quote character or text quoted at one end
    // stays as it is. Inner quotes are not touched either, which lets WriteQuoted put them out
    // unescaped: "say "hi"" gives back say "hi".
    const size_t n = std::strlen(value);
    if (n >= 2 && value[0] == '"' && value[n - 1] == '"')
        return std::string(value + 1, n - 2);
    return value;
}

const char* TrueFalse(int value)
{
    return value ? "True" : "False";
}

} // namespace

CSectionFile::~CSectionFile()
{
    std::free(curLine);
}

// ---- reading ----

bool CSectionFile::Grow(int needed)
{
    // Success means index needed and the one after it are both inside the buffer, room for one
    // character and the terminator. With capacity 100, needed = 98 passes and 99 grows the buffer
    // to 200. One step of 100 is enough because ReadLine asks again before each store and never
    // advances by more than two bytes.
    if (curCapacity - needed >= 2)
        return true;
    char* grown = static_cast<char*>(MyRealloc(curLine, static_cast<size_t>(curCapacity) + 100));
    if (!grown)
        return false;
    // curLine is replaced only after the allocation succeeded, so on failure the object keeps its
    // previous pointer, which the destructor frees.
    curLine = grown;
    curCapacity += 100;
    return true;
}

int CSectionFile::ReadLine()
{
    // The first call has no buffer yet; it must exist before the terminator is stored, and callers
    // rely on curLine being null only when this allocation failed or nothing was read.
    if (!curLine && !Grow(0))
        return kStatusOutOfMemory;
    curLine[0] = 0;
    for (;;) {
        int length = 0;
        // End of the last character that is neither a blank nor a made line break, before any zero
        // byte: the line's text ends at a zero byte.
        int keep = 0;
        bool cut = false;  // a zero byte was read: what follows it on the line is not its text
        bool ended = false;
        for (;;) {
            int c = GetByte();
            if (c == EOF) {
                ended = true;
                break;
            }
            if (c == '\r') {
                // CR LF is one line end, and so is a CR that ends the file. Any other lone CR is read
                // as a blank: no writer puts one inside a line (a value's line breaks become lines
                // of their own or the one-line form's byte), and kept, it would be written back as a
                // line break or a blank, which reads otherwise.
                const int next = GetByte();
                if (next == '\n' || next == EOF)
                    break;
                UngetByte(next);
                c = ' ';
            }
            if (c == '\n')
                break;
            // The byte expands to two characters, hence the request for one position more. keep is
            // not moved, so a break counts only if text follows it: "a", 254, "b" yields four
            // characters, while "a", 254 yields just "a". Without oneLine, byte 254 is an ordinary
            // character.
            if (oneLine && c == kOneLineBreak) {
                if (!Grow(length + 1)) {
                    curLine[keep] = 0;
                    return kStatusOutOfMemory;
                }
                curLine[length++] = '\r';
                curLine[length++] = '\n';
                continue;
            }
            if (!Grow(length)) {
                curLine[keep] = 0;
                return kStatusOutOfMemory;
            }
            // Characters after a zero byte are still stored, but keep no longer follows them, so
            // the terminator written below cuts them off.
            curLine[length++] = static_cast<char>(c);
            cut = cut || c == 0;
            if (!cut && c != ' ')
                keep = length;
        }
        curLine[keep] = 0;
        // An empty line restarts the outer loop. A last line without a line end is returned
        // normally, and the call after it returns 0 with an empty curLine; that empty text, not
        // the return code, is how callers recognise the end of input.
        if (keep > 0 || ended)
            return 0;
    }
}

void CSectionFile::SetHeaderText(const char* line)
{
    // The whole line is kept, brackets included, and cut to 99 characters if longer. Any other
    // line clears the header, so a nonempty header means that reading stands at a section start.
    if (line && line[0] == '[')
        std::snprintf(header, sizeof header, "%s", line);
    else
        header[0] = 0;
}

int CSectionFile::IsKeyLine()
{
    // After a failure no more input is read and the answer is 0. A 0 can therefore mean a header,
    // the end of input or an error; header and status tell them apart.
    if (status == 0)
        RecordFailure(ReadLine());
    SetHeaderText(curLine);
    return status == 0 && curLine && curLine[0] && curLine[0] != '[';
}

int CSectionFile::SkipSection()
{
    if (mode == kStreamWrite)
        return 0;
    // The loop reads at least one line, so the line current on entry is passed over even when it
    // is a header.
    while (IsKeyLine()) {
    }
    return status;
}

// Both results point into curLine, so they last only until the next ReadLine, and the line is
// altered for good. " Line Width = 2 " gives "LINE WIDTH" and "2". Only the first '=' divides, so
// "a=b=c" gives "A" and "b=c"; without '=' the value is the empty string at the line's end.
void CSectionFile::SplitLine(char** key, char** value)
{
    if (!curLine) {
        *key = nullptr;
        *value = nullptr;
        return;
    }
    // A line break inside the key (byte 254 of a one-line file) separates words of the key as a
    // blank does: the key is read as it is written again.
    for (char* q = curLine; *q && *q != '='; ++q)
        if (*q == '\r' || *q == '\n')
            *q = ' ';
    char* p = curLine;
    while (*p == ' ')
        ++p;
    *key = p;
    for (; *p && *p != '='; ++p)
        *p = ToUpperMap(*p);
    char* keyEnd = p;
    if (*p == '=') {
        *p++ = 0;
        while (*p == ' ')
            ++p;
        *value = p;
        size_t n = std::strlen(p);
        while (n > 0 && p[n - 1] == ' ')
            p[--n] = 0;
    } else {
        *value = p;
    }
    // The key is trimmed last because keyEnd marks where it stopped, before the '=' was
    // overwritten and p moved on into the value.
    while (keyEnd > *key && keyEnd[-1] == ' ')
        *--keyEnd = 0;
}

int CSectionFile::NextLine(char* buffer, int size)
{
    if (size <= 0)
        return 0;
    // The buffer is cleared before status is looked at, so after an earlier failure the caller
    // finds empty text instead of the previous line.
    buffer[0] = 0;
    if (status == 0) {
        int rc = 0;
        for (;;) {
            rc = ReadTextLine(buffer, static_cast<unsigned>(size), 0);
            // The end of input is turned into an empty buffer with no failure recorded, the same
            // signal ReadLine gives. This path leaves curLine alone but does update header.
            if (rc == kStatusEndOfInput) {
                buffer[0] = 0;
                rc = 0;
                break;
            }
            if (rc)
                break;
            str_trim(buffer);
            if (buffer[0] && buffer[0] != ';')
                break;
        }
        RecordFailure(rc);
    }
    SetHeaderText(buffer);
    return status == 0 && buffer[0] && buffer[0] != '[';
}

int CSectionFile::ReadDataLine(char* buffer, int size, int* result)
{
    const int isKey = NextLine(buffer, size);
    if (result)
        *result = status;
    return isKey;
}

int CSectionFile::Exchange(const char* sectionName, CFieldDesc* table, int count)
{
    if (mode == kStreamWrite) {
        if (sectionName)
            WriteSection(sectionName);
        WriteFields(table, count);
        return 0;
    }
    // sectionName plays no part in reading: the caller must already have matched the header and be
    // standing on it, as the loop begins by reading the line after it.
    for (;;) {
        if (status == 0)
            RecordFailure(ReadLine());
        SetHeaderText(curLine);
        if (status || !curLine || !curLine[0] || curLine[0] == '[')
            return status;
        char* key = nullptr;
        char* value = nullptr;
        // ReadLine does not skip comment lines, so one arrives here as a key starting with ';' and
        // is dropped by ReadField unless a row has that very key. The result of ReadField is
        // ignored, which is what lets unknown keys pass.
        SplitLine(&key, &value);
        ReadField(table, count, key, value);
    }
}

int CSectionFile::ReadField(CFieldDesc* table, int count, const char* key, const char* value)
{
    if (count < 1 || !key)
        return 0;
    // The first row stands for the whole table: once its letter is set, the others are taken as
    // filled too. Keys must not be changed after the first lookup, or the letter test would reject
    // them.
    if (table[0].firstLetter == 0)
        for (int i = 0; i < count; ++i)
            table[i].firstLetter = table[i].key ? UpperMap[static_cast<unsigned char>(table[i].key[0])] : 0;
    const uint8_t first = UpperMap[static_cast<unsigned char>(key[0])];
    // The first matching row takes the line, so a second row with the same key is never reached. A
    // key repeated in the file is assigned each time, and for most types the later line replaces
    // the earlier one.
    for (int i = 0; i < count; ++i) {
        CFieldDesc& row = table[i];
        // A comment row's text is not a key: it must not shadow a row that follows.
        if (row.type == FD_COMMENT || !row.key || row.firstLetter != first || strcasecmp(row.key, key) != 0)
            continue;
        AssignField(row, value ? value : "");
        return 1;
    }
    return 0;
}

// The row's type alone decides how field is cast, and nothing checks it against the variable, so a
// wrong type code writes through the wrong pointer type. value is never null here, as ReadField
// substitutes an empty string.
void CSectionFile::AssignField(CFieldDesc& row, const char* value)
{
    void* f = row.field;
    switch (row.type) {
    case FD_COLOR:
        *static_cast<uint32_t*>(f) = ParseColor(value);
        break;
    case FD_COLOR_OR_FILL:
        *static_cast<uint32_t*>(f) = ParseColorName(value);
        break;
    case FD_ONOFF:
        *static_cast<int*>(f) = IsOnText(value);
        break;
    case FD_PLACEMENT:
        ParseWindowPlacement(value, static_cast<WinPlacement*>(f));
        break;
    case FD_YESNO:
        *static_cast<int*>(f) = IsYesText(value);
        break;
    case FD_NUMFORMAT:
        static_cast<CNumFormat*>(f)->Set(value);
        break;
    case FD_DOUBLE:
        *static_cast<double*>(f) = LeadingDouble(value);
        break;
    case FD_INT:
        *static_cast<int*>(f) = LeadingInt(value);
        break;
    case FD_UINT:
        *static_cast<unsigned*>(f) = LeadingUInt(value);
        break;
    case FD_FONT:
        ParseFontSpec(value, static_cast<FontSpec*>(f), 0);
        break;
    case FD_LINESPEC:
        ParseLineSpec(value, static_cast<PlotLineStyle*>(f));
        break;
    case FD_STR:
    case FD_AUTO_TEXT:
        str_pcpy(static_cast<char**>(f), value);
        break;
    case FD_CSTRING:
        *static_cast<std::string*>(f) = value;
        break;
    case FD_BOOL:
        *static_cast<int*>(f) = IsTrueText(value);
        break;
    case FD_BOOL8:
        *static_cast<uint8_t*>(f) = static_cast<uint8_t>(IsTrueText(value));
        break;
    case FD_SLOPE_UNITS:
        *static_cast<int*>(f) = ParseSlopeUnits(value);
        break;
    case FD_BYTE_1_20: {
        // A value of 0 is raised to 1 and one such as 25 is lowered to 20; the write side puts the
        // byte out unclamped.
        const uint8_t b = static_cast<uint8_t>(LeadingInt(value));
        *static_cast<uint8_t*>(f) = b == 0 ? 1 : (b > 20 ? 20 : b);
        break;
    }
    case FD_PEN_STYLE:
        *static_cast<uint8_t*>(f) = PenStyleOf(value);
        break;
    case FD_RECT:
        ParseRect(static_cast<WinRect*>(f), value);
        break;
    case FD_BYTE:
        *static_cast<uint8_t*>(f) = static_cast<uint8_t>(LeadingInt(value));
        break;
    case FD_ONOFF_VALUES: {
        // Here the field is not the variable but a record that points to the flag and the values,
        // so that record must stay alive until the exchange is over.
        const auto* ref = static_cast<const OnOffValuesRef*>(f);
        ParseOnOffValues(value, ref->flag, ref->values);
        break;
    }
    case FD_QUOTED:
        *static_cast<std::string*>(f) = Unquoted(value);
        row.firstLine = 0;
        break;
    case FD_MULTILINE: {
        auto* text = static_cast<std::string*>(f);
        // The first key line replaces the old text and later ones are appended, so the lines
        // Text="a" and Text="b" give "a", CR LF, "b". The state sits in the row, and a table used
        // again for a second section would append to what it already holds. Under oneLine the line
        // already carries its breaks, so every line replaces the text.
        if (row.firstLine == 0 && !oneLine) {
            *text += "\r\n";
            *text += Unquoted(value);
        } else {
            *text = Unquoted(value);
            row.firstLine = 0;
        }
        break;
    }
    case FD_NAME_LIST:
        SetNameListFromText(*static_cast<CNameArray*>(f), value);
        break;
    case FD_JUSTIFY_ID:
        *static_cast<int*>(f) = ValueOfName(value, kJustify, Count(kJustify), *static_cast<int*>(f));
        break;
    case FD_FORMAT_ID:
        *static_cast<int*>(f) = ValueOfName(value, kFormatIds, Count(kFormatIds), *static_cast<int*>(f));
        break;
    case FD_FILLSPEC:
        ParseFillSpec(value, static_cast<DrawStyle*>(f));
        break;
    case FD_SPICE_TYPE: {
        // An unknown dialect name leaves the variable as it was.
        const int dialect = SpiceTypeFromName(value);
        if (dialect != kDialectNone)
            *static_cast<int*>(f) = dialect;
        break;
    }
    case FD_POINT_STYLE:
        *static_cast<int*>(f) = MarkerStyleFromName(value);
        break;
    case FD_CURVE_STYLE:
        *static_cast<int*>(f) = CurveStyleFromName(value);
        break;
    case FD_QUOTED_STR:
        str_pcpy(static_cast<char**>(f), Unquoted(value).c_str());
        break;
    case FD_OUTPUT_FLAGS: {
        uint16_t word = 0;
        // NextCommaField moves a cursor through writable text, so it works on a copy. The word is
        // built from zero and stored whole: "OUTPUT,LINEARY" gives 0x20 | 0x80 = 0xA0, and bits
        // without a name here do not survive a write and a read.
        std::string copy(value);
        char* cursor = copy.data();
        while (*cursor) {
            std::string item = NextCommaField(&cursor, 0);
            while (!item.empty() && item.back() == ' ')
                item.pop_back();
            word = static_cast<uint16_t>(word | ValueOfName(item.c_str(), kOutputFlags, Count(kOutputFlags), 0));
        }
        *static_cast<uint16_t*>(f) = word;
        break;
    }
    case FD_AXES_KIND:
        *static_cast<int*>(f) = ParseAxesKind(value);
        break;
    case FD_COUNT_OR_ALL:
        *static_cast<int*>(f) = strcasecmp(value, "ALL") == 0 ? kCountAll : LeadingInt(value);
        break;
    case FD_TABLE_LAYOUT:
        *static_cast<int*>(f) = ValueOfName(Unquoted(value).c_str(), kTableLayouts, Count(kTableLayouts), 0);
        break;
    case FD_VIEW_MODE:
        *static_cast<int*>(f) = ValueOfName(value, kViewModes, Count(kViewModes), 0);
        break;
    case FD_DOCK_SIDE:
        *static_cast<int*>(f) = ValueOfName(value, kDockSides, Count(kDockSides), 1880);
        break;
    case FD_INT_PAIR:
        ParseIntPairField(static_cast<int*>(f), value);
        break;
    case FD_CALLBACK:
        if (row.routine)
            row.routine(this, value, f);
        break;
    case FD_RUN_STATE:
        *static_cast<int*>(f) = ValueOfName(value, kRunStates, Count(kRunStates), *static_cast<int*>(f));
        break;
    case FD_SWEEP_METHOD:
        *static_cast<int*>(f) = ValueOfName(value, kSweepMethods, Count(kSweepMethods), 0);
        break;
    case FD_TRANSFORM_ID:
        *static_cast<int*>(f) = strcasecmp(value, "FOURIER") == 0 ? 1655 : 1654;
        break;
    case FD_XY: {
        int* pair = static_cast<int*>(f);
        pair[0] = LeadingInt(value);
        // Without a comma the second number is set to 0 and does not keep its old value: "12,-3"
        // gives 12 and -3, "12" gives 12 and 0.
        const char* comma = std::strchr(value, ',');
        pair[1] = LeadingInt(comma ? comma + 1 : "0");
        break;
    }
    case FD_BORDER:
        *static_cast<int*>(f) = ValueOfName(value, kBorders, Count(kBorders), 0);
        break;
    case FD_COMMAND:
        *static_cast<int*>(f) = CommandIdOfName(value);
        break;
    case FD_ALIGN:
        *static_cast<uint8_t*>(f) = static_cast<uint8_t>(ParseAlign(value));
        break;
    case FD_VALIGN:
        *static_cast<uint8_t*>(f) = static_cast<uint8_t>(ParseVAlign(value));
        break;
    case FD_ANGLE: {
        // The sign is dropped before the remainder is taken, so -450 is stored as 90. The wider
        // type makes the negation valid for the smallest int as well.
        const long long degrees = LeadingInt(value);
        *static_cast<int*>(f) = static_cast<int>((degrees < 0 ? -degrees : degrees) % 360);
        break;
    }
    default:
        break;
    }
}

// ---- writing ----

void CSectionFile::WriteSection(const char* name)
{
    // A blank line separates sections, but none is put at the very start of the file.
    if (Tell() != 0)
        Write("\n");
    Printf("[%s]\n", name);
}

int CSectionFile::WriteLines(const char* key, const char* value, bool quoted)
{
    const char* p = value;
    // The key is repeated for each line of the value. The test comes after the write, so an empty
    // value still gives one line, and a break at the end adds none. An empty line in the middle is
    // written with an empty value, so "a\n\nb" takes three key lines.
    for (;;) {
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n')
            ++end;
        const int n = static_cast<int>(end - p);
        if (quoted)
            Printf("%s=\"%.*s\"\n", key, n, p);
        else
            Printf("%s=%.*s\n", key, n, p);
        if (status)
            return status;
        if (*end == '\r' && end[1] == '\n')
            end += 2;
        else if (*end)
            ++end;
        if (!*end)
            return status;
        p = end;
    }
}

std::string OneLineText(const char* value)
{
    std::string out;
    for (const char* p = value; *p; ++p) {
        // CR LF has to become a single byte, or it would read back as two breaks. ReadLine expands
        // the byte to CR LF, so a lone CR or LF comes back in that form.
        if (*p == '\r' || *p == '\n') {
            out += static_cast<char>(kOneLineBreak);
            if (*p == '\r' && p[1] == '\n')
                ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

namespace {

std::string BlanksForBreaks(const char* value)
{
    std::string out(value);
    // Each character is replaced on its own, so CR LF leaves two blanks and the length stays the
    // same.
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

bool HasLineBreak(const char* value)
{
    return value && std::strpbrk(value, "\r\n");
}

// The text without the characters of strip at its start and those of stripEnd at its end.
std::string Stripped(const std::string& text, const char* strip, const char* stripEnd)
{
    // The two ends use separate character sets because a one-line value loses break bytes at its
    // end but keeps them at its start. Text of nothing but byte 254 passes the first search, fails
    // the second and comes out empty.
    const size_t first = text.find_first_not_of(strip);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(stripEnd);
    return last == std::string::npos || last < first ? std::string() : text.substr(first, last - first + 1);
}

// A multi-line value as its key lines read it back: each line without the blanks at its ends, the
// lines joined with CR LF; a line break at the end gives no line.
std::string LinesReadBack(const char* value)
{
    std::string out;
    const char* p = value;
    // The splitting has to follow the same steps as WriteLines, since it predicts what those lines
    // give when read. " a \r\nb \n" becomes "a", CR LF, "b".
    for (bool first = true;; first = false) {
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n')
            ++end;
        out += (first ? "" : "\r\n") + Stripped(std::string(p, end), " ", " ");
        if (*end == '\r' && end[1] == '\n')
            end += 2;
        else if (*end)
            ++end;
        if (!*end)
            return out;
        p = end;
    }
}

} // namespace

int CSectionFile::WriteKey(const char* key, const char* value, int multiLine)
{
    // Text without a break is written untouched, outer blanks included. Null and empty text give
    // the key alone, which SplitLine reads as an empty value.
    if (!HasLineBreak(value)) {
        if (value && *value)
            return Printf("%s=%s\n", key, value);
        return Printf("%s\n", key);
    }
    // Reading a key line drops the blanks at the ends of its value, and those of each line of a
    // multi-line value; a one-line value loses the line breaks at its end too. A value whose line
    // breaks are written in one of these forms is written without them, so that it reads back as
    // it was written, and one that is empty then as the key alone.
    static const char kOneLineEnd[] = {' ', static_cast<char>(kOneLineBreak), 0};
    const std::string text = oneLine     ? Stripped(OneLineText(value), " ", kOneLineEnd)
                             : multiLine ? LinesReadBack(value)
                                         : Stripped(BlanksForBreaks(value), " ", " ");
    if (text.empty())
        return Printf("%s\n", key);
    // Stripping can leave a single line, for example from "a\n"; that needs no repetition of the
    // key and takes the plain form below.
    if (!oneLine && multiLine && HasLineBreak(text.c_str()))
        return WriteLines(key, text.c_str(), false);
    return Printf("%s=%s\n", key, text.c_str());
}

int CSectionFile::WriteQuoted(const char* key, const char* value, int multiLine)
{
    if (!HasLineBreak(value)) {
        if (value && *value)
            return Printf("%s=\"%s\"\n", key, value);
        return Printf("%s\n", key);
    }
    // This test comes before oneLine, so a caller writing a one-line file must pass 0 for
    // multiLine, as WriteField does for FD_MULTILINE. Unlike WriteKey, nothing is trimmed, because
    // the quotes protect blanks at the ends.
    if (multiLine)
        return WriteLines(key, value, true);
    if (oneLine)
        return Printf("%s=\"%s\"\n", key, OneLineText(value).c_str());
    return Printf("%s=\"%s\"\n", key, BlanksForBreaks(value).c_str());
}

int CSectionFile::WriteInt(const char* key, int value)
{
    return Printf("%s=%d\n", key, value);
}

int CSectionFile::WriteUInt(const char* key, unsigned value)
{
    return Printf("%s=%u\n", key, value);
}

int CSectionFile::WriteDouble(const char* key, const double* value)
{
    // Seventeen significant digits are enough for any finite double to read back as the same
    // value, at the price of output such as 0.10000000000000001 for 0.1.
    return Printf("%s=%.17g\n", key, *value);
}

int CSectionFile::WriteBool(const char* key, int value)
{
    return Printf("%s=%s\n", key, TrueFalse(value));
}

int CSectionFile::WriteYesNo(const char* key, int value)
{
    return Printf("%s=%s\n", key, value ? "Yes" : "No");
}

int CSectionFile::WriteOnOff(const char* key, int value)
{
    return Printf("%s=%s\n", key, value ? "On" : "Off");
}

int CSectionFile::WriteIndexed(const char* name, int index, const char* text)
{
    char key[200];
    // The index becomes part of the key, as in "name[3]", so each element is a key of its own; a
    // key longer than 199 characters is cut.
    std::snprintf(key, sizeof key, "%s[%i]", name, index);
    return WriteKey(key, text, 0);
}

int CSectionFile::WriteIndexedBool(const char* name, int index, int value)
{
    char key[200];
    std::snprintf(key, sizeof key, "%s[%i]", name, index);
    return Printf("%s=%s\n", key, TrueFalse(value));
}

int CSectionFile::WriteIndexedInt(const char* name, int index, int value)
{
    char key[200];
    std::snprintf(key, sizeof key, "%s[%i]", name, index);
    return Printf("%s=%d\n", key, value);
}

int CSectionFile::WritePoint(const char* key, const int point[2])
{
    return Printf("%s=%d,%d\n", key, point[0], point[1]);
}

void CSectionFile::WriteFields(CFieldDesc* table, int count)
{
    for (int i = 0; i < count; ++i)
        WriteField(table[i]);
}

void CSectionFile::WriteField(CFieldDesc& row)
{
    const char* key = row.key;
    void* f = row.field;
    const auto asInt = [f] { return *static_cast<const int*>(f); };
    // A null name writes no line at all, so on reading the variable keeps whatever it held.
    // Passing an empty name to WriteKey would instead leave the bare key in the file.
    const auto writeName = [this, key](const char* name) {
        if (name)
            WriteKey(key, name, 0);
    };
    switch (row.type) {
    case FD_COLOR:
        WriteColor(key, *static_cast<const uint32_t*>(f));
        break;
    case FD_COLOR_OR_FILL:
        WriteColorOrFill(key, *static_cast<const uint32_t*>(f));
        break;
    case FD_ONOFF:
        WriteOnOff(key, asInt());
        break;
    case FD_PLACEMENT:
        WritePlacement(key, static_cast<const WinPlacement*>(f));
        break;
    case FD_YESNO:
        WriteYesNo(key, asInt());
        break;
    case FD_NUMFORMAT:
        WriteKey(key, static_cast<const CNumFormat*>(f)->text, 0);
        break;
    case FD_DOUBLE:
        WriteDouble(key, static_cast<const double*>(f));
        break;
    case FD_INT:
        WriteInt(key, asInt());
        break;
    case FD_UINT:
        WriteUInt(key, *static_cast<const unsigned*>(f));
        break;
    case FD_COMMENT:
        Printf(";%s\n", key);
        break;
    case FD_FONT:
        WriteFont(key, static_cast<const FontSpec*>(f));
        break;
    case FD_LINESPEC:
        WriteLineSpec(key, static_cast<const PlotLineStyle*>(f));
        break;
    case FD_STR:
        WriteKey(key, *static_cast<char* const*>(f), 0);
        break;
    case FD_CSTRING:
        WriteKey(key, static_cast<const std::string*>(f)->c_str(), 0);
        break;
    case FD_BOOL:
        WriteBool(key, asInt());
        break;
    case FD_BOOL8:
        WriteBool(key, *static_cast<const uint8_t*>(f));
        break;
    case FD_SLOPE_UNITS: {
        const int units = asInt();
        // The range test protects the array index; any other number writes no line.
        if (units >= 0 && units <= 2)
            Printf("%s=%s\n", key, kSlopeUnits[units]);
        break;
    }
    case FD_BYTE_1_20:
    case FD_BYTE:
        Printf("%s=%d\n", key, *static_cast<const uint8_t*>(f));
        break;
    case FD_PEN_STYLE:
        WritePenStyle(key, *static_cast<const uint8_t*>(f));
        break;
    case FD_RECT:
        WriteRect(key, static_cast<const WinRect*>(f));
        break;
    case FD_ONOFF_VALUES: {
        const auto* ref = static_cast<const OnOffValuesRef*>(f);
        WriteOnOffValues(key, *ref->flag, ref->values);
        break;
    }
    case FD_QUOTED:
        WriteQuoted(key, static_cast<const std::string*>(f)->c_str(), 0);
        break;
    case FD_MULTILINE:
        WriteQuoted(key, static_cast<const std::string*>(f)->c_str(), oneLine ? 0 : 1);
        break;
    case FD_NAME_LIST:
        WriteNameList(key, static_cast<const CNameArray*>(f));
        break;
    case FD_JUSTIFY_ID:
        WriteKey(key, NameOfValue(asInt(), kJustify, Count(kJustify), ""), 0);
        break;
    case FD_FORMAT_ID:
        WriteKey(key, NameOfValue(asInt(), kFormatIds, Count(kFormatIds), ""), 0);
        break;
    case FD_FILLSPEC:
        WriteFillSpec(key, static_cast<const DrawStyle*>(f));
        break;
    case FD_SPICE_TYPE:
        writeName(SpiceTypeName(asInt()));
        break;
    case FD_POINT_STYLE:
        WritePointStyle(key, asInt());
        break;
    case FD_CURVE_STYLE:
        WriteCurveStyle(key, asInt());
        break;
    case FD_QUOTED_STR:
        WriteQuoted(key, *static_cast<char* const*>(f), 0);
        break;
    case FD_OUTPUT_FLAGS: {
        const uint16_t word = *static_cast<const uint16_t*>(f);
        std::string names;
        // Names are joined in table order, so 0xA0 gives "OUTPUT,LINEARY". With no named bit set
        // the key stands alone, and reading it stores 0.
        for (const NameValue& flag : kOutputFlags)
            if (word & flag.value) {
                if (!names.empty())
                    names += ',';
                names += flag.name;
            }
        WriteKey(key, names.c_str(), 0);
        break;
    }
    case FD_AXES_KIND:
        WriteAxesKind(key, asInt());
        break;
    case FD_COUNT_OR_ALL:
        // The word is written only from version 7 on. Older formats, including the default version
        // 0, get "0", which reads back as the number 0 and not as kCountAll.
        if (asInt() == kCountAll)
            Printf("%s=%s\n", key, version >= kVersion7 ? "All" : "0");
        else
            Printf("%s=%d\n", key, asInt());
        break;
    case FD_AUTO_TEXT: {
        const char* text = *static_cast<char* const*>(f);
        // Only the local pointer is switched for formats before version 8; the owned string in the
        // variable keeps its "AutoAlways".
        if (version < kVersion8 && text && strcasecmp(text, "AutoAlways") == 0)
            text = "Auto";
        WriteKey(key, text, 0);
        break;
    }
    case FD_TABLE_LAYOUT:
        if (const char* name = NameOfValue(asInt(), kTableLayouts, Count(kTableLayouts), nullptr))
            Printf("%s=\"%s\"\n", key, name);
        break;
    case FD_VIEW_MODE:
        writeName(NameOfValue(asInt(), kViewModes, Count(kViewModes), nullptr));
        break;
    case FD_DOCK_SIDE: {
        const int side = asInt();
        // Side 1880 and every number outside the list are written as "Left", so this type always
        // gives a line.
        writeName(side >= 1881 && side <= 1884 ? NameOfValue(side, kDockSides, Count(kDockSides), "Left") : "Left");
        break;
    }
    case FD_INT_PAIR:
        WriteIntPair(key, static_cast<const int*>(f));
        break;
    case FD_CALLBACK:
        // When writing, the routine receives the key in place of the value text and has to produce
        // the whole line itself; without a routine nothing is written.
        if (row.routine)
            row.routine(this, key, f);
        break;
    case FD_RUN_STATE:
        writeName(NameOfValue(asInt(), kRunStates, Count(kRunStates), nullptr));
        break;
    case FD_SWEEP_METHOD: {
        const int flags = asInt();
        // The log bit is tested first, so 0x41 is written as "Log". Just the method survives:
        // reading stores 1, 2 or 64 over the whole word.
        writeName(flags & 0x01 ? "Log" : (flags & 0x40 ? "List" : "Linear"));
        break;
    }
    case FD_TRANSFORM_ID:
        writeName(NameOfValue(asInt(), kTransforms, Count(kTransforms), nullptr));
        break;
    case FD_XY: {
        const int* pair = static_cast<const int*>(f);
        Printf("%s=%d,%d\n", key, pair[0], pair[1]);
        break;
    }
    case FD_BORDER: {
        const int border = asInt();
        writeName(border == 1 ? "Mult" : (border == 2 ? "One" : "None"));
        break;
    }
    case FD_COMMAND: {
        const int id = asInt();
        // Both -1 and an id without a name are written as "CURRENT_MODE", so the key is never left
        // out.
        const char* name = id == -1 ? nullptr : CommandNameOfId(id);
        writeName(name ? name : "CURRENT_MODE");
        break;
    }
    case FD_ALIGN:
        WriteAlign(key, *static_cast<const uint8_t*>(f));
        break;
    case FD_VALIGN:
        WriteVAlign(key, *static_cast<const uint8_t*>(f));
        break;
    case FD_ANGLE:
        // The number goes out as it stands; reduction to 0..359 happens only when it is read.
        WriteInt(key, asInt());
        break;
    default:
        break;
    }
}
