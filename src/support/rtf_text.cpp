/*
 * Turns RTF into runs of formatted UTF-8 text and back. ParseRtf lets a CParser walk the input
 * once: braces save and restore a CGroupState, backslashes lead to ControlWord or ControlSymbol,
 * plain stretches go to Text, and shown characters pass through Character into CRichText::Append.
 * Fonts and colours are looked up the moment a control word names them, so both tables must come
 * before the text that uses them. WriteRtf therefore builds the body first, collecting faces and
 * colours, and then puts the tables ahead of it. ReplaceRtfFormulas uses both directions.
 */
#include "support/rtf_text.h"

#include "platform/draw_styles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace rtf_text {

// The characters 0x80 to 0x9F of Windows-1252 (0: not assigned, read as '?').
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The size of the code picks one to four bytes: the first carries the length in its top bits, the
// later ones six bits each. 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Outside 0x80 to 0x9F a byte is its own code point. 0x93 reads entry 0x13 of the table and gives
// 0x201C.
uint32_t Cp1252ToCode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : '?';
    return byte;
}

// The next code point of UTF-8 text at *i (a broken sequence gives its first byte as Latin-1).
uint32_t NextCode(std::string_view text, size_t* i)
{
    // *i must be below text.size(). It moves on by at least one on every path, which is what ends
    // the callers' loops.
    const auto byte = static_cast<unsigned char>(text[*i]);
    // The top bits of the first byte give the length: 110 means 2 bytes, 1110 means 3 and 11110
    // means 4. Any other byte above 0x7F gives 0 and is taken alone.
    int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
    if (length == 0 || *i + static_cast<size_t>(length) > text.size()) {
        ++*i;
        return byte;
    }
    // The mask leaves the payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 80 94
    // the code grows from 2 to 0x80 to 0x2014.
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[*i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            // Only the first byte is consumed, so that the bytes behind it are read afresh and a
            // good character there is not lost.
            ++*i;
            return byte;
        }
        code = (code << 6) | (next & 0x3F);
    }
    *i += static_cast<size_t>(length);
    return code;
}

// What a group changes of the state of the group around it.
struct CGroupState {
    CRichFormat format;
    int font = -1;           // the font number of \f (-1: the default font)
    int skipAfterUnicode = 1;
    bool skip = false;       // a destination whose text is not shown
    int table = 0;           // 1 in the font table, 2 in the colour table
};

// Good for one Run over one text. It keeps a view of the RTF and a reference to the result, so
// both must outlive it. What has to be undone at the end of a group lives in CGroupState; the
// members here belong to the whole text and survive a closing brace.
class CParser {
public:
    CParser(std::string_view rtf, CRichText& out) : rtf_(rtf), out_(out) {}
    bool Run();
    std::string error;

private:
    bool Fail(const char* what)
    {
        char position[32];
        std::snprintf(position, sizeof position, " at %zu", pos_);
        error = std::string(what) + position;
        return false;
    }
    bool ControlWord(CGroupState& state);
    bool ControlSymbol(CGroupState& state);
    void Text(CGroupState& state, std::string_view text);
    void Character(CGroupState& state, uint32_t code);
    // Index 0, a negative index and one beyond the table all give kColorNone, whatever the table
    // holds as its entry 0.
    uint32_t ColorAt(long index) const
    {
        return index > 0 && static_cast<size_t>(index) < colors_.size() ? colors_[static_cast<size_t>(index)]
                                                                          : kColorNone;
    }
    // The default font gives an empty face, as an unknown number does, so that such runs follow
    // baseFace instead of naming a face themselves.
    std::string FaceOf(int font) const
    {
        const auto it = fonts_.find(font);
        return font == defaultFont_ || it == fonts_.end() ? std::string() : it->second;
    }

    std::string_view rtf_;
    CRichText& out_;
    size_t pos_ = 0;
    std::vector<CGroupState> stack_;
    std::map<int, std::string> fonts_;
    int defaultFont_ = 0;
    // The number of the font table entry being read; tableName_ gathers its name until a ';' or
    // the end of the group stores it in fonts_.
    int tableFont_ = 0;
    std::string tableName_;
    std::vector<uint32_t> colors_;
    uint32_t pendingColor_ = 0;
    // Tells an entry without components from black, since pendingColor_ is 0 for both.
    bool colorStarted_ = false;
    int unicodeSkip_ = 0;   // characters still to skip after a \u
    uint32_t highSurrogate_ = 0;
};

// Limits the saved states, one for each open group: the 201st nested brace makes the parse fail.
constexpr size_t kMaxDepth = 200;

bool CParser::Run()
{
    if (!IsRtf(rtf_))
        return Fail("not RTF");
    CGroupState state;
    while (pos_ < rtf_.size()) {
        const char c = rtf_[pos_];
        if (c == '{') {
            if (stack_.size() >= kMaxDepth)
                return Fail("groups nested too deep");
            // The inner group goes on with the current state and so inherits its format; the saved
            // copy undoes its changes at the closing brace.
            stack_.push_back(state);
            ++pos_;
            unicodeSkip_ = 0;
        } else if (c == '}') {
            if (stack_.empty())
                return Fail("a group closed that was not open");
            // A font name that was not ended by ';' is still stored when its group closes.
            if (state.table == 1 && !tableName_.empty())
                fonts_[tableFont_] = tableName_;
            // Taken before the state is overwritten, because the test below compares the closed
            // group with the one around it.
            const int table = state.table;
            state = stack_.back();
            stack_.pop_back();
            if (table == 1 && state.table == 1)
                tableName_.clear();
            ++pos_;
            unicodeSkip_ = 0;
            if (stack_.empty()) {
                // The text ends with its outer group; what follows is not read.
                out_.baseFace = fonts_.count(defaultFont_) ? fonts_[defaultFont_] : std::string();
                return true;
            }
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= rtf_.size())
                return Fail("a backslash at the end");
            const bool ok = std::isalpha(static_cast<unsigned char>(rtf_[pos_])) ? ControlWord(state)
                                                                                   : ControlSymbol(state);
            if (!ok)
                return false;
        } else if (c == '\r' || c == '\n') {
            // A bare line break only lays out the RTF source. Shown breaks come from \par, \line
            // or a backslash in front of the break.
            ++pos_;
        } else {
            // The whole stretch is handed over at once, so that Text sees the bytes of a
            // multi-byte character together.
            const size_t start = pos_;
            while (pos_ < rtf_.size() && rtf_[pos_] != '{' && rtf_[pos_] != '}' && rtf_[pos_] != '\\' &&
                   rtf_[pos_] != '\r' && rtf_[pos_] != '\n')
                ++pos_;
            Text(state, rtf_.substr(start, pos_ - start));
        }
    }
    // Success is returned only where the outer group closes, so input that runs out before that is
    // malformed.
    return Fail("a group left open");
}

void CParser::Text(CGroupState& state, std::string_view text)
{
    if (state.skip)
        return;
    size_t i = 0;
    while (i < text.size()) {
        if (unicodeSkip_ > 0) {
            --unicodeSkip_;
            // A whole UTF-8 character counts as one skipped character, not each of its bytes.
            NextCode(text, &i);
            continue;
        }
        if (state.table == 1) {
            // Names are copied byte by byte, which keeps UTF-8 as it is, since ';' cannot occur
            // inside a multi-byte character.
            const char c = text[i++];
            if (c == ';') {
                fonts_[tableFont_] = tableName_;
                tableName_.clear();
            } else {
                tableName_ += c;
            }
            continue;
        }
        if (state.table == 2) {
            if (text[i++] == ';') {
                // An entry is stored at its ';', even an empty one, because \cf counts entries.
                // "{\colortbl ;\red255\green0\blue0;}" gives kColorNone as entry 0 and 0x0000FF as
                // entry 1, so \cf1 is red.
                colors_.push_back(colorStarted_ ? pendingColor_ : kColorNone);
                pendingColor_ = 0;
                colorStarted_ = false;
            }
            continue;
        }
        // The text of a run is UTF-8 already where the RTF has bytes above 0x7F (read as
        // Windows-1252 when they are not UTF-8).
        const size_t start = i;
        const uint32_t code = NextCode(text, &i);
        // One byte consumed with a code above 0x7F means that NextCode found no valid sequence, so
        // the byte is read as Windows-1252. A valid character in that range takes at least two
        // bytes and is left alone.
        if (i - start == 1 && code >= 0x80)
            Character(state, Cp1252ToCode(static_cast<unsigned char>(code)));
        else
            Character(state, code);
    }
}

// Escapes and control words come here directly, without passing Text, so the tests for skipped
// groups and for the tables are made here again. An escaped letter of a font name is added to the
// name as UTF-8.
void CParser::Character(CGroupState& state, uint32_t code)
{
    if (state.skip)
        return;
    if (state.table == 1) {
        if (code == ';') {
            fonts_[tableFont_] = tableName_;
            tableName_.clear();
        } else {
            AppendUtf8(tableName_, code);
        }
        return;
    }
    if (state.table == 2)
        return;
    std::string text;
    AppendUtf8(text, code);
    out_.Append(state.format, text);
}

bool CParser::ControlWord(CGroupState& state)
{
    const size_t start = pos_;
    while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_])) && pos_ - start < 32)
        ++pos_;
    const std::string_view word = rtf_.substr(start, pos_ - start);
    bool hasValue = false;
    long value = 0;
    bool negative = false;
    if (pos_ < rtf_.size() && rtf_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    const size_t digits = pos_;
    while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) {
        if (pos_ - digits >= 10)
            return Fail("a number too long");
        value = value * 10 + (rtf_[pos_] - '0');
        ++pos_;
    }
    hasValue = pos_ > digits;
    if (negative && !hasValue)
        return Fail("a minus sign without a number");
    if (negative)
        value = -value;
    // One space after a control word belongs to the word and is not text; a second one is shown.
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
        ++pos_;

    const auto is = [&](const char* name) { return word == name; };
    // A style word without a number or with a nonzero one switches on, as \b or \b1; \b0 switches
    // off.
    const bool on = !hasValue || value != 0;
    const auto setStyle = [&](uint8_t bit) {
        state.format.style = static_cast<uint8_t>(on ? state.format.style | bit : state.format.style & ~bit);
    };
    // Inside the colour table only the three components count. Returning here keeps other words
    // from changing the format.
    if (state.table == 2) {
        const int channel = is("red") ? 0 : is("green") ? 8 : is("blue") ? 16 : -1;
        if (channel >= 0) {
            // Red sits in the low byte, so \red255\green128\blue0 builds 0x0080FF. The clamp keeps
            // a component from spilling into its neighbour. WriteRtf takes colours apart in the
            // same order.
            pendingColor_ |= static_cast<uint32_t>(std::clamp<long>(value, 0, 255)) << channel;
            colorStarted_ = true;
        }
        return true;
    }
    if (unicodeSkip_ > 0 && !is("u")) {
        // A control word stands for one of the characters that a \u replaces.
        --unicodeSkip_;
        return true;
    }
    if (is("fonttbl")) {
        // The mark lasts until the group closes and the saved state comes back; the same goes for
        // the colour table and for skip.
        state.table = 1;
    } else if (is("colortbl")) {
        state.table = 2;
    } else if (is("info") || is("stylesheet") || is("pict") || is("header") || is("footer") ||
               is("object") || is("listtable") || is("listoverridetable") || is("generator")) {
        state.skip = true;
    } else if (is("deff")) {
        defaultFont_ = static_cast<int>(value);
    } else if (is("f")) {
        if (state.table == 1) {
            tableFont_ = static_cast<int>(value);
            tableName_.clear();
        } else {
            state.font = static_cast<int>(value);
            state.format.face = FaceOf(state.font);
        }
    } else if (state.table == 1 || state.skip) {
        // The font's family and character set, or words of a skipped destination.
    } else if (is("b")) {
        setStyle(kFontBold);
    } else if (is("i")) {
        setStyle(kFontItalic);
    } else if (is("ul")) {
        setStyle(kFontUnderline);
    } else if (is("ulnone")) {
        state.format.style &= static_cast<uint8_t>(~kFontUnderline);
    } else if (is("strike")) {
        setStyle(kFontStrikeOut);
    } else if (is("super")) {
        state.format.script = kScriptSuper;
    } else if (is("sub")) {
        state.format.script = kScriptSub;
    } else if (is("nosupersub")) {
        state.format.script = kScriptNone;
    } else if (is("fs")) {
        // The upper limit also keeps the value within int16_t. A \fs without a number gives 0, the
        // text's own size.
        state.format.halfPoints = static_cast<int16_t>(std::clamp<long>(value, 0, kRtfMaxHalfPoints));
    } else if (is("cf")) {
        state.format.color = ColorAt(value);
    } else if (is("highlight") || is("cb")) {
        state.format.highlight = ColorAt(value);
    } else if (is("plain")) {
        // The default font, size, colours and no styles.
        state.format = CRichFormat{};
        state.font = -1;
    } else if (is("par") || is("line")) {
        Character(state, '\n');
    } else if (is("tab")) {
        Character(state, '\t');
    } else if (is("uc")) {
        state.skipAfterUnicode = static_cast<int>(std::clamp<long>(value, 0, 8));
    } else if (is("u")) {
        if (!hasValue)
            return Fail("\\u without a number");
        // A signed 16-bit value; a surrogate pair is kept as one character.
        uint32_t code = static_cast<uint32_t>(value < 0 ? value + 65536 : value);
        if (code >= 0xD800 && code < 0xDC00) {
            highSurrogate_ = code;
        } else {
            if (code >= 0xDC00 && code < 0xE000 && highSurrogate_)
                code = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (code - 0xDC00);
            highSurrogate_ = 0;
            Character(state, code > 0x10FFFF ? '?' : code);
        }
        unicodeSkip_ = state.skipAfterUnicode;
    } else if (is("emdash")) {
        Character(state, 0x2014);
    } else if (is("endash")) {
        Character(state, 0x2013);
    } else if (is("lquote")) {
        Character(state, 0x2018);
    } else if (is("rquote")) {
        Character(state, 0x2019);
    } else if (is("ldblquote")) {
        Character(state, 0x201C);
    } else if (is("rdblquote")) {
        Character(state, 0x201D);
    } else if (is("bullet")) {
        Character(state, 0x2022);
    }
    return true;
}

// Run has already checked that a character follows the backslash, so the first read stays inside
// the text.
bool CParser::ControlSymbol(CGroupState& state)
{
    const char c = rtf_[pos_++];
    if (c == '\'') {
        // Both digits are checked first, so that stoi cannot throw and its value fits a byte.
        if (pos_ + 2 > rtf_.size() || !std::isxdigit(static_cast<unsigned char>(rtf_[pos_])) ||
            !std::isxdigit(static_cast<unsigned char>(rtf_[pos_ + 1])))
            return Fail("a broken \\' escape");
        const auto byte = static_cast<unsigned char>(std::stoi(std::string(rtf_.substr(pos_, 2)), nullptr, 16));
        pos_ += 2;
        // The whole escape counts as one replaced character and is consumed before it is dropped.
        if (unicodeSkip_ > 0) {
            --unicodeSkip_;
            return true;
        }
        Character(state, Cp1252ToCode(byte));
        return true;
    }
    if (unicodeSkip_ > 0) {
        --unicodeSkip_;
        return true;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': Character(state, static_cast<unsigned char>(c)); break;
    case '~': Character(state, 0xA0); break;
    case '_': Character(state, '-'); break;
    // Marks an optional destination: the rest of the group is passed over, whichever word follows.
    case '*': state.skip = true; break;
    // With "\r\n" after the backslash only the '\r' is taken here. Run drops the '\n' as a bare
    // line break, so one break is shown and not two.
    case '\r':
    case '\n': Character(state, '\n'); break;
    default: break;   // \- (optional hyphen), \| and the other symbols show nothing
    }
    return true;
}

// ---- Writing ----

void WriteEscaped(std::string& out, std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t code = NextCode(text, &i);
        if (code == '\n') {
            // The line break ends the control word and is itself ignored on reading.
            out += "\\par\r\n";
        } else if (code == '\t') {
            // The space ends the word and is swallowed on reading; without it a following letter
            // would become part of the word.
            out += "\\tab ";
        } else if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x20) {
            // Other control characters are not text.
        } else {
            const auto unicode = [&](uint32_t unit) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\u%d?", static_cast<int>(static_cast<int16_t>(unit)));
                out += buffer;
            };
            if (code >= 0x10000) {
                // The offset from 0x10000 is split into its upper and lower ten bits: 0x1F600
                // gives 0xF600, hence 0xD83D and 0xDE00.
                unicode(0xD800 + ((code - 0x10000) >> 10));
                unicode(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                unicode(code);
            }
        }
    }
}

} // namespace rtf_text

void CRichText::Append(const CRichFormat& format, std::string_view text)
{
    // Keeps empty runs out of the list and keeps an empty piece from splitting a run in two.
    if (text.empty())
        return;
    // The parser adds one character at a time, so this merging is what forms longer runs.
    if (runs.empty() || !(runs.back().format == format))
        runs.push_back(CRichRun{format, std::string()});
    runs.back().text += text;
}

std::string CRichText::PlainText() const
{
    std::string plain;
    for (const CRichRun& run : runs)
        plain += run.text;
    return plain;
}

bool IsRtf(std::string_view text)
{
    // A text shorter than five characters gives a shorter view and compares unequal.
    return text.substr(0, 5) == "{\\rtf";
}

bool ParseRtf(std::string_view rtf, CRichText& out, std::string* error)
{
    out = CRichText{};
    rtf_text::CParser parser(rtf, out);
    if (parser.Run())
        return true;
    // The parser writes straight into out, so a failure midway leaves runs that must be dropped.
    out = CRichText{};
    if (error)
        *error = parser.error;
    return false;
}

std::string WriteRtf(const CRichText& text)
{
    using namespace rtf_text;
    // Entry 0 is the base face that \deff0 names. A run without a face, or with this same face,
    // gets number 0 and needs no \f. An empty base face is written as Arial and therefore comes
    // back as Arial.
    std::vector<std::string> faces{text.baseFace.empty() ? std::string("Arial") : text.baseFace};
    std::vector<uint32_t> colors;
    const auto faceNumber = [&](const std::string& face) {
        if (face.empty())
            return 0;
        const auto it = std::find(faces.begin(), faces.end(), face);
        if (it != faces.end())
            return static_cast<int>(it - faces.begin());
        faces.push_back(face);
        return static_cast<int>(faces.size() - 1);
    };
    const auto colorNumber = [&](uint32_t color) {
        if (color == kColorNone)
            return 0;
        // The table holds only red, green and blue, so the top byte is masked off, and colours
        // that differ only there share an entry.
        const auto it = std::find(colors.begin(), colors.end(), color & 0xFFFFFF);
        // Numbers start at 1, because 0 stands for kColorNone and for the empty first entry of the
        // colour table.
        if (it != colors.end())
            return static_cast<int>(it - colors.begin()) + 1;
        colors.push_back(color & 0xFFFFFF);
        return static_cast<int>(colors.size());
    };
    std::string body;
    char buffer[64];
    for (const CRichRun& run : text.runs) {
        // Each run states its whole format, so that a run is read back as written.
        const CRichFormat& f = run.format;
        body += "\\plain";
        const int face = faceNumber(f.face);
        if (face != 0) {
            std::snprintf(buffer, sizeof buffer, "\\f%d", face);
            body += buffer;
        }
        if (f.halfPoints > 0) {
            std::snprintf(buffer, sizeof buffer, "\\fs%d", static_cast<int>(f.halfPoints));
            body += buffer;
        }
        if (f.style & kFontBold)
            body += "\\b";
        if (f.style & kFontItalic)
            body += "\\i";
        if (f.style & kFontUnderline)
            body += "\\ul";
        if (f.style & kFontStrikeOut)
            body += "\\strike";
        if (f.script == kScriptSuper)
            body += "\\super";
        else if (f.script == kScriptSub)
            body += "\\sub";
        if (const int color = colorNumber(f.color)) {
            std::snprintf(buffer, sizeof buffer, "\\cf%d", color);
            body += buffer;
        }
        if (const int highlight = colorNumber(f.highlight)) {
            std::snprintf(buffer, sizeof buffer, "\\highlight%d", highlight);
            body += buffer;
        }
        // Ends the last control word. Without the space, bold text "old" would be written as
        // "\bold" and read as one unknown word.
        body += ' ';
        WriteEscaped(body, run.text);
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < faces.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "{\\f%zu\\fnil ", i);
        out += buffer;
        WriteEscaped(out, faces[i]);
        out += ";}";
    }
    out += "}";
    if (!colors.empty()) {
        // The lone ';' is the empty entry 0, which puts colors[0] at number 1 as colorNumber
        // counts.
        out += "{\\colortbl ;";
        for (const uint32_t color : colors) {
            std::snprintf(buffer, sizeof buffer, "\\red%u\\green%u\\blue%u;", color & 0xFF, (color >> 8) & 0xFF,
                          (color >> 16) & 0xFF);
            out += buffer;
        }
        out += "}";
    }
    out += "\r\n";
    out += body;
    out += "}";
    return out;
}

uint8_t DominantStyles(const CRichText& text, uint8_t mask)
{
    // The order here ties each style to its place in counts.
    static const uint8_t kStyles[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut};
    long counts[4] = {};
    for (const CRichRun& run : text.runs) {
        size_t i = 0;
        long characters = 0;
        while (i < run.text.size()) {
            // Counts code points and not bytes, so that accented letters weigh no more than plain
            // ones.
            rtf_text::NextCode(run.text, &i);
            ++characters;
        }
        // With three bold characters and two others the count for bold is 3 - 2 = 1 and the style
        // is returned; a tie ends at 0 and is not.
        for (int k = 0; k < 4; ++k)
            counts[k] += run.format.style & kStyles[k] ? characters : -characters;
    }
    uint8_t styles = 0;
    for (int k = 0; k < 4; ++k)
        if ((mask & kStyles[k]) && counts[k] > 0)
            styles |= kStyles[k];
    return styles;
}

bool ReplaceRtfFormulas(std::string_view rtf, const char* delimiters, const std::vector<std::string>& pieces,
                        std::string& result)
{
    CRichText rich;
    if (!ParseRtf(rtf, rich))
        return false;
    // Null or empty delimiters mean "[" and "]"; "$" alone opens and closes; of a longer string
    // only the first two characters count.
    const char open = delimiters && delimiters[0] ? delimiters[0] : '[';
    const char close = delimiters && delimiters[0] ? (delimiters[1] ? delimiters[1] : open) : ']';
    // The characters with the run each came from, so that a part spanning runs is found.
    struct CByte {
        char c;
        size_t run;
    };
    // One entry for each byte of the plain text. An ASCII delimiter cannot match inside a
    // multi-byte character, whose bytes are all above 0x7F.
    std::vector<CByte> bytes;
    for (size_t r = 0; r < rich.runs.size(); ++r)
        for (const char c : rich.runs[r].text)
            bytes.push_back(CByte{c, r});
    CRichText replaced;
    replaced.baseFace = rich.baseFace;
    size_t next = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        // Once the pieces are used up, the remaining formulas are copied as ordinary text. With
        // the single piece "1", "x=[a] y=[b]" becomes "x=1 y=[b]".
        if (bytes[i].c == open && next < pieces.size()) {
            size_t end = i + 1;
            while (end < bytes.size() && bytes[end].c != close)
                ++end;
            // An opening delimiter that is never closed uses up no piece and is copied like any
            // other character.
            if (end < bytes.size()) {
                // An empty piece also counts as used: Append adds nothing and the formula
                // disappears.
                replaced.Append(rich.runs[bytes[i].run].format, pieces[next++]);
                i = end + 1;
                continue;
            }
        }
        // Bytes of one run have equal formats, so Append joins them again and multi-byte
        // characters become whole.
        replaced.Append(rich.runs[bytes[i].run].format, std::string_view(&bytes[i].c, 1));
        ++i;
    }
    // Assigned only after everything has been read, so a failed parse leaves the caller's string
    // alone.
    result = WriteRtf(replaced);
    return true;
}
