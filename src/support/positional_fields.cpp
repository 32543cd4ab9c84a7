// Positional field exchange on text streams: the record layouts of old circuit and settings files.
#include "support/text_file.h"

#include "platform/draw_styles.h"
#include "support/allocation.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/section_file.h"
#include "support/status_codes.h"
#include "support/value_text.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Limits what is kept of a skipped field, not how much input is taken: the reader runs on to the
// field's end.
constexpr size_t kSkippedFieldMax = 499;
constexpr size_t kBannerMax = 199;
// Both the first size of a long line's block and the step it grows by, in bytes.
constexpr int kLineGrowStep = 100;
constexpr int kGridPixels = 8;

// The other bits of flags have no effect on the separator.
const char* Separator(int flags)
{
    return flags & kFieldLast ? "\n" : ",";
}

// Text without leading digits gives 0.
long LeadingLong(const char* text)
{
    const char* p = text;
    while (HasClass(*p, CC_SPACE))
        ++p;
    return std::strtol(p, nullptr, 10);  // saturates at the range of long
}

// The one-line option belongs to the sectioned file; a plain stream has it off.
bool OneLineOption(const CTextFile* file)
{
    // The cast gives null for a stream that is not a sectioned file, which then counts as having
    // the option off.
    const auto* sectioned = dynamic_cast<const CSectionFile*>(file);
    return sectioned && sectioned->oneLine;
}

} // namespace

// Takes characters up to a line end, the end of input or, with commaMode, a comma; the terminator
// is consumed but not stored. Outside read mode, or once status is set, out is empty and status is
// returned. That can be 0 on a stream that is not being read, so callers test the mode as well as
// the result.
int CTextFile::ReadFieldText(std::string* out, int commaMode, size_t maxLength)
{
    out->clear();
    if (mode != kStreamRead || status)
        return status;
    bool any = false;
    bool lineEnd = false;
    bool atEnd = false;
    // The whole field is consumed even when it is cut, so the next field starts where it should.
    for (;;) {
        const int c = GetLineByte();
        if (c == EOF) {
            atEnd = true;
            break;
        }
        // Set before the terminators are tested, so an empty line counts as an empty field with
        // result 0; kStatusEndOfInput is left for input that ends before any byte.
        any = true;
        if (c == kLineEndByte) {
            lineEnd = true;
            break;
        }
        if (commaMode && c == ',')
            break;
        if (out->size() < maxLength)
            *out += static_cast<char>(c);
    }
    if (!any)
        return kStatusEndOfInput;
    // Trimming follows the cut: with maxLength 5, "ab   cd" is first cut to "ab   " and then kept
    // as "ab".
    while (!out->empty() && HasClass(out->back(), CC_SPACE))
        out->pop_back();
    // A comma ends a field but not its line, so "1,2" and a line end, read as two fields, raise
    // the line number once.
    if (lineEnd || atEnd)
        ++lineNumber;
    return 0;
}

// A null text goes out as an empty field, so the record keeps its number of fields.
int CTextFile::WriteField(const char* text, int flags)
{
    return Printf("%s%s", text ? text : "", Separator(flags));
}

// The stream's mode picks the direction, so one sequence of Exchange calls describes a record for
// both saving and loading. The other number types follow the same pattern and differ in their
// format and conversion.
int CTextFile::ExchangeInt(int* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%d%s", *value, Separator(flags));
    return ReadNumberField([&](const char* text) { *value = LeadingInt(text); });
}

int CTextFile::ExchangeUInt(unsigned* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%u%s", *value, Separator(flags));
    return ReadNumberField([&](const char* text) { *value = LeadingUInt(text); });
}

int CTextFile::ExchangeLong(long* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%ld%s", *value, Separator(flags));
    return ReadNumberField([&](const char* text) { *value = LeadingLong(text); });
}

int CTextFile::ExchangeShort(short* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%d%s", *value, Separator(flags));
    // The low 16 bits are kept and reinterpreted: 65535 becomes -1 and 70000 becomes 4464.
    return ReadNumberField([&](const char* text) { *value = static_cast<short>(static_cast<unsigned>(LeadingInt(text)) & 0xFFFF); });
}

int CTextFile::ExchangeUShort(unsigned short* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%u%s", static_cast<unsigned>(*value), Separator(flags));
    // Here -1 becomes 65535 and 65536 becomes 0.
    return ReadNumberField([&](const char* text) { *value = static_cast<unsigned short>(static_cast<unsigned>(LeadingInt(text)) & 0xFFFF); });
}

int CTextFile::ExchangeByte(unsigned char* value, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%d%s", static_cast<int>(*value), Separator(flags));
    // Keeps the low eight bits, so 300 becomes 44.
    return ReadNumberField([&](const char* text) { *value = static_cast<unsigned char>(static_cast<unsigned>(LeadingInt(text)) & 0xFF); });
}

int CTextFile::ExchangeDouble(double* value, int flags)
{
    // %g writes six significant digits: 1234567 goes out as 1.23457e+06 and is read back as
    // 1234570.
    if (mode == kStreamWrite)
        return Printf("%g%s", *value, Separator(flags));
    return ReadNumberField([&](const char* text) { *value = LeadingDouble(text); });
}

// The stream holds a palette index while memory holds the colour itself. A colour outside the
// palette therefore comes back as the palette colour that was picked for it on writing.
int CTextFile::ExchangeColor(int* color, int flags)
{
    if (mode == kStreamWrite)
        return Printf("%d%s", static_cast<int>(NearestPaletteIndex(static_cast<uint32_t>(*color), false)),
                      Separator(flags));
    return ReadNumberField([&](const char* text) { *color = static_cast<int>(PaletteColor(LeadingInt(text))); });
}

// The size counts the terminating zero, so a buffer of 10 takes at most nine characters. Reading
// runs to the line end with commas as part of the text, so the field has to be the last of its
// line; flags matter for writing alone.
int CTextFile::ExchangeText(char* buffer, int size, int flags)
{
    if (mode == kStreamWrite)
        return WriteField(buffer, flags);
    if (size <= 0)
        return status;
    std::string line;
    const int rc = ReadFieldText(&line, 0, static_cast<size_t>(size - 1));
    // Result 0 is also possible on a stream that is not being read, and the buffer must then stay
    // as it is. The copy fits with its zero because the line was limited to size - 1.
    if (rc == 0 && mode == kStreamRead)
        std::memcpy(buffer, line.c_str(), line.size() + 1);
    return rc;
}

// Reads to the line end like ExchangeText, keeping at most kNumberFieldLength characters. The old
// text is replaced only after a successful read.
int CTextFile::ExchangeOwnedText(char** text, int flags)
{
    if (mode == kStreamWrite)
        return WriteField(*text, flags);
    std::string line;
    if (ReadFieldText(&line, 0, kNumberFieldLength) == 0 && mode == kStreamRead)
        str_pcpy(text, line.c_str());
    return 0;
}

// Writing first stores value in the field, so memory and record agree; reading ignores value and
// fills the field.
int CTextFile::ExchangeIntNL(int value, int* field)
{
    if (mode == kStreamWrite)
        *field = value;
    return ExchangeInt(field, kFieldLast);
}

// A failed first read stops here and leaves pair[1] alone. Writing goes on regardless, so its
// result is that of the second number.
int CTextFile::ExchangePair(long pair[2], int flags)
{
    const int rc = ExchangeLong(&pair[0], 0);
    if (rc && mode == kStreamRead)
        return rc;
    return ExchangeLong(&pair[1], flags);
}

// The four numbers share one line, the last one ending it. Reading stops at the first failure,
// leaving the later elements as they were; writing tries all four and reports the fourth.
int CTextFile::ExchangeRect(long rect[4])
{
    for (int i = 0; i < 4; ++i) {
        const int rc = ExchangeLong(&rect[i], i == 3 ? kFieldLast : 0);
        if (rc && (mode == kStreamRead || i == 3))
            return rc;
    }
    return status;
}

namespace {

// Grid units back to pixels; a coordinate too large to be a pixel position saturates.
int GridToPixels(int units)
{
    // The product is formed in 64 bits so that it cannot overflow before the comparison: 300000000
    // units would be 2400000000 pixels and become INT_MAX.
    const long long pixels = static_cast<long long>(units) * kGridPixels;
    return pixels > INT_MAX ? INT_MAX : (pixels < INT_MIN ? INT_MIN : static_cast<int>(pixels));
}

} // namespace

// Writing divides with truncation toward zero, so pixels 15 and -15 are stored as 1 and -1 and
// come back as 8 and -8.
int CTextFile::ExchangeGridPoint(int point[2], int flags)
{
    if (mode == kStreamWrite) {
        Printf("%d,", point[0] / kGridPixels);
        return Printf("%d%s", point[1] / kGridPixels, Separator(flags));
    }
    // The units are read into a separate array so that a failed number leaves its coordinate
    // untouched; point[0] may already be new when the second number fails.
    int units[2] = {};
    int rc = ExchangeInt(&units[0], 0);
    if (rc == 0 && mode == kStreamRead)
        point[0] = GridToPixels(units[0]);
    if (rc == 0 && (rc = ExchangeInt(&units[1], flags)) == 0 && mode == kStreamRead)
        point[1] = GridToPixels(units[1]);
    return rc;
}

// Differs from ExchangeGridPoint in writing alone: the stored numbers are grid units either way,
// so reading is shared.
int CTextFile::ExchangeGridPointRounded(int point[2], int flags)
{
    if (mode == kStreamWrite) {
        Printf("%d,", RoundToGridUnits(point[0]));
        return Printf("%d%s", RoundToGridUnits(point[1]), Separator(flags));
    }
    return ExchangeGridPoint(point, flags);
}

// Reading drops one field, up to the next comma or line end, whatever it holds.
int CTextFile::ExchangeNewLine()
{
    if (mode == kStreamWrite)
        return Write("\n");
    std::string dropped;
    return ReadFieldText(&dropped, 1, kSkippedFieldMax);
}

// The result is that of the last step; a count of 0 or less touches nothing and gives the stream's
// status.
int CTextFile::ExchangeSkipLines(int count)
{
    int rc = status;
    for (int i = 0; i < count; ++i)
        rc = ExchangeNewLine();
    return rc;
}

// For the name "Nodes" the line is ":**** nodes ****". Reading demands exactly this text, apart
// from trailing white space.
int CTextFile::ExchangeBanner(const char* name)
{
    std::string banner = ":**** ";
    for (const char* p = name; p && *p; ++p)
        banner += ToLowerMap(*p);
    banner += " ****";
    if (mode == kStreamWrite)
        return Printf("%s\n", banner.c_str());
    std::string line;
    const int rc = ReadFieldText(&line, 0, kBannerMax);
    // Compared before rc is looked at, so input that ends where the banner should stand also gives
    // kStatusBadFormat.
    if (line != banner)
        return kStatusBadFormat;
    return rc;
}

int CTextFile::ExchangeLine(char** text)
{
    if (mode == kStreamWrite) {
        const char* value = *text;
        if (!value)
            return Write("\n");
        std::string line;
        // The value must stay on one line to be read back as one. Without the one-line option each
        // line break character becomes a blank, so a CR LF pair leaves two.
        if (OneLineOption(this)) {
            line = OneLineText(value);
        } else {
            line = value;
            for (char& c : line)
                if (c == '\r' || c == '\n')
                    c = ' ';
        }
        return Printf("%s\n", line.c_str());
    }
    if (mode != kStreamRead)
        return status;
    // The old text goes before anything is read. At the end of input the caller therefore gets an
    // empty text along with kStatusEndOfInput.
    str_free(text);
    int capacity = kLineGrowStep;
    *text = static_cast<char*>(MyMalloc(static_cast<size_t>(capacity)));
    if (!*text)
        return kStatusOutOfMemory;
    (*text)[0] = 0;
    int length = 0;
    const int rc = ReadLongLine(text, &capacity, &length);
    if (rc == kStatusOutOfMemory) {
        str_free(text);
        return rc;
    }
    // Cuts the block to the text and its zero: a 12 character line shrinks from 100 bytes to 13.
    char* fitted = static_cast<char*>(MyRealloc(*text, static_cast<size_t>(length) + 1));
    if (!fitted) {
        str_free(text);
        return kStatusOutOfMemory;
    }
    *text = fitted;
    return rc;
}

// Needs a block of *capacity bytes from the caller and may move it, so both are updated through
// the pointers. The length returned leaves out trailing blanks.
int CTextFile::ReadLongLine(char** text, int* capacity, int* length)
{
    const bool oneLine = OneLineOption(this);
    // Grows the block so that at least two bytes remain after n.
    const auto makeRoom = [&](int n) {
        // Two bytes cover the largest single step, a CR LF pair. With a capacity of 100, n = 98
        // still fits and n = 99 makes the block grow.
        if (*text && *capacity - n >= 2)
            return true;
        char* grown = static_cast<char*>(MyRealloc(*text, static_cast<size_t>(*capacity) + kLineGrowStep));
        if (!grown)
            return false;
        *text = grown;
        *capacity += kLineGrowStep;
        return true;
    };
    int n = 0;
    int keep = 0;  // the end of the last character that is neither a blank nor a made line break
    bool any = false;
    for (;;) {
        const int c = GetByte();
        if (c == EOF)
            break;
        any = true;
        if (c == '\r') {
            const int next = GetByte();
            if (next == '\n')
                break;
            // A carriage return ends the line only when a line feed follows; otherwise the byte
            // looked at goes back and the return is stored as text.
            UngetByte(next);
        }
        if (c == '\n')
            break;
        // A failed growth leaves the old block valid, so the text gathered so far can still be
        // terminated in it.
        if (!makeRoom(n)) {
            (*text)[keep] = 0;
            *length = keep;
            return kStatusOutOfMemory;
        }
        // The stored break character turns back into CR LF. Since keep does not move here, breaks
        // at the end of the line are dropped, while one inside the text is retained by the next
        // character that moves keep.
        if (oneLine && c == kOneLineBreak) {
            (*text)[n++] = '\r';
            (*text)[n++] = '\n';
            continue;
        }
        (*text)[n++] = static_cast<char>(c);
        if (c != ' ')
            keep = n;
    }
    if (!makeRoom(keep)) {
        *length = 0;
        return kStatusOutOfMemory;
    }
    (*text)[keep] = 0;
    *length = keep;
    if (any)
        ++lineNumber;
    return any ? 0 : kStatusEndOfInput;
}
