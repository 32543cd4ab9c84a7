#include "circuit/cir_file_positional.h"

#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "circuit/comp_queries.h"
#include "circuit/part_names.h"
#include "cirdata/object_file_data.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "components/comp_libraries.h"
#include "netlist/run_object.h"
#include "platform/draw_styles.h"
#include "support/message_text.h"
#include "support/section_file.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/value_text.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kGridPixels = 8;
constexpr int kCompShort = 14;
constexpr int kCompGround = 18;
constexpr int kCompNotFound = kKindRowBlank;   // the placeholder's kind
constexpr unsigned char kOldLineBreak = 254;   // a line break inside a one-line text
constexpr int kAnalysisCount = 3;               // transient, AC, DC
constexpr int kColumnCount = 5;                 // X, Y, X range, Y range, number format
constexpr long kMaxRecords = 1000000;           // more objects, texts or rows than any file holds
constexpr long kMaxGridUnits = INT_MAX / kGridPixels;
constexpr uint32_t kShowsValue = 0x2000;
constexpr int kRowStyleColourBits = 0x0F;
constexpr unsigned kSteppingKinds = 0x04 | 0x08 | 0x20;   // model parameter, component, symbolic
constexpr unsigned kDefaultStepping = 10;                    // component stepping, linear
constexpr unsigned kSteppingOn = 0x10;

const char* const kAnalysisNames[kAnalysisCount] = {"Transient", "AC", "DC"};
// The number of range fields each analysis keeps in the "analysis limits" part, less one.
constexpr int kLimitCounts[kAnalysisCount] = {3, 5, 6};
const char* const kLimitKeys[kAnalysisCount][7] = {
    {"TRange", "TStep", "NPts", "Temp", "", "", ""},
    {"FRange", "NPts", "Temp", "MaxChng", "NInput", "NOutput", ""},
    {"I2Range", "I2", "I1Range", "I1", "NPts", "Temp", "MaxChng"},
};

// The graphic object types by the code in bits 8 to 11 of an old type word, and their names in
// keyword files; 0 for codes that name no type.
constexpr int kOldGraphicTypes[16] = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 0, 0, 12};
const char* GraphicName(int type)
{
    static const char* const kNames[] = {"",         "Line",     "Ellipse", "Rectangle", "Diamond",
                                         "Arc",      "Pie",      "MeasureV", "Tag",      "MeasureH",
                                         "Picture",  "Poly",     "Text"};
    return type >= 0 && type <= 12 ? kNames[type] : "";
}

struct CFormatError {
    std::string reason;
};

std::string Trimmed(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(start, end - start);
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The word occurs in the text as a whole name (not right after '@').
bool NamesWord(const std::string& text, const std::string& word)
{
    for (size_t at = 0; !word.empty() && at + word.size() <= text.size(); ++at)
        if (strncasecmp(text.c_str() + at, word.c_str(), word.size()) == 0 &&
            (at == 0 || (!IsNameChar(text[at - 1]) && text[at - 1] != '@')) &&
            (at + word.size() == text.size() || !IsNameChar(text[at + word.size()])))
            return true;
    return false;
}

// Where the word first occurs in the text as a whole name (any case, '@' before it allowed); npos
// when it does not.
size_t WordAt(const std::string& text, const std::string& word)
{
    for (size_t at = 0; !word.empty() && at + word.size() <= text.size(); ++at)
        if (strncasecmp(text.c_str() + at, word.c_str(), word.size()) == 0 && (at == 0 || !IsNameChar(text[at - 1])) &&
            (at + word.size() == text.size() || !IsNameChar(text[at + word.size()])))
            return at;
    return std::string::npos;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reading position over the content, with the line it stands on. Every read that finds the end of
// the content throws, so no loop over a count can outlast the file.
class CFieldCursor {
public:
    explicit CFieldCursor(const std::string& text) : text_(text) {}

    std::string part = "header";
    int faultLine = 1;   // the line the read that failed began on

    bool AtLineStart() const { return pos_ == 0 || text_[pos_ - 1] == '\n' || text_[pos_ - 1] == '\r'; }

    // A value: the text up to the next ',' or the line end, blanks trimmed.
    std::string Value(const std::string& what)
    {
        Begin(what);
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                break;
            }
            if (c == '\r' || c == '\n') {
                EndLine();
                break;
            }
            out += c;
            ++pos_;
        }
        return Trimmed(out);
    }

    // The rest of the line (all of it at a line start), trailing blanks removed, cut to the size.
    std::string Line(const std::string& what, size_t size = std::string::npos)
    {
        Begin(what);
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n')
            out += text_[pos_++];
        if (pos_ < text_.size())
            EndLine();
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
            out.pop_back();
        if (out.size() > size)
            out.resize(size);
        return out;
    }

    long Int(const std::string& what, long low = INT_MIN, long high = INT_MAX)
    {
        const std::string text = Value(what);
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || errno == ERANGE)
            throw CFormatError{"'" + text.substr(0, 40) + "' is no whole number (" + what + ")"};
        if (value < low || value > high)
            throw CFormatError{what + " is " + text + ", outside " + std::to_string(low) + " to " + std::to_string(high)};
        return value;
    }

    double Real(const std::string& what)
    {
        const std::string text = Value(what);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != 0)
            throw CFormatError{"'" + text.substr(0, 40) + "' is no number (" + what + ")"};
        return value;
    }

    void Banner(const std::string& name)
    {
        const std::string wanted = ":**** " + Lower(name) + " ****";
        const std::string line = Line("the banner '" + wanted + "'", 199);
        if (line != wanted)
            throw CFormatError{"'" + line.substr(0, 40) + "' stands where the banner '" + wanted + "' belongs"};
        part = Lower(name);
    }

    void Skip(long count, const std::string& what)
    {
        for (long i = 0; i < count; ++i)
            Line(what);
    }

    // Exactly n bytes of raw text.
    std::string Raw(long count, const std::string& what)
    {
        faultLine = line_;
        if (count < 0 || static_cast<size_t>(count) > text_.size() - pos_)
            throw CFormatError{"the file ends inside " + what + " of " + std::to_string(count) + " characters"};
        std::string out = text_.substr(pos_, static_cast<size_t>(count));
        for (const char c : out)
            if (c == '\n')
                ++line_;
        pos_ += static_cast<size_t>(count);
        return out;
    }

private:
    void Begin(const std::string& what)
    {
        faultLine = line_;
        if (pos_ >= text_.size())
            throw CFormatError{"the file ends before " + what};
    }
    void EndLine()
    {
        if (text_[pos_] == '\r')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
        ++line_;
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// A text of the file as key lines: each old line break (byte 254) starts a new line of the key.
std::string KeyLines(const char* key, const std::string& text)
{
    std::string out;
    std::string line;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) == kOldLineBreak) {
            out += std::string(key) + "=" + line + "\r\n";
            line.clear();
        } else if (c != '\r' && c != '\n') {
            line += c;
        }
    }
    return out + key + "=" + line + "\r\n";
}

struct CPlotRow {
    unsigned style = 0;
    std::string group;
    std::string columns[kColumnCount];
};

// An attribute of an object record as the file holds it (read, and written).
struct COldAttr {
    std::string name;
    std::string value;
    long show = 0;
    long offsetX = 0;
    long offsetY = 0;
};

struct COldObject {
    std::string definition;
    long kind = 0;
    long x = 0, y = 0, x2 = 0, y2 = 0;
    long flags = 0;
    long orientation = 0;
    long page = 0;
    std::vector<COldAttr> attrs;
    std::string text;   // release IV: the component's text line
};

struct COldText {
    long x = 0, y = 0;
    long page = 0;
    std::string text;
};

// The kinds whose only value is their model name.
bool ModelOnlyKind(int kind)
{
    static constexpr int kKinds[] = {kCompDiode, kCompNpn, kCompPnp, kCompPmos, kCompNmos,
                                     kCompPjfet, kCompNjfet, kCompGaAsFet};
    for (const int k : kKinds)
        if (k == kind)
            return true;
    return false;
}

// The letter a part name of the kind starts with; 0 when the kind counts no part names by letter.
char SpiceLetter(int kind)
{
    switch (kind) {
    case kCompResistor: return 'R';
    case kCompInductor: return 'L';
    case kCompCapacitor: return 'C';
    case kCompDiode: return 'D';
    case kCompNpn:
    case kCompPnp: return 'Q';
    case kCompPmos:
    case kCompNmos: return 'M';
    case kCompPjfet:
    case kCompNjfet: return 'J';
    case kCompGaAsFet: return 'B';
    case kCompVSpice: return 'V';
    case kCompISpice: return 'I';
    case kCompGIofV: return 'G';
    case kCompFIofI: return 'F';
    case kCompEVofV: return 'E';
    case kCompHVofI: return 'H';
    case kCompCoupling: return 'K';
    case 49: return 'X';
    default: return 0;
    }
}

// The definition an old file's name stands for, as the keyword reader looks it up.
const CCompDef* OldDefinition(const std::string& name)
{
    if (name == "V")
        return FindCompDef("Voltage Source");
    if (name == "I")
        return FindCompDef("Current Source");
    // Release IV files bind to the Short kind too.
    return FindCompDef(name.c_str(), nullptr, false);
}

// Both directions of the positional fields: each call reads its variable through the cursor when
// the exchange reads and writes it into the text when it writes, so one routine per part of the
// file serves both and the two cannot drift apart. Reading checks what it is given (ranges, fixed
// values) and names the fault; writing writes what it is given.
class CFieldExchange {
public:
    CFieldExchange(CFieldCursor& in, std::string* out) : in_(in), out_(out) {}

    bool Writing() const { return out_ != nullptr; }

    // A whole number followed by ',' or, when it ends its line (last), by a line end.
    void Int(long& value, const std::string& what, bool last, long low = INT_MIN,
             long high = INT_MAX)
    {
        if (out_)
            Put(std::to_string(value), last);
        else
            value = in_.Int(what, low, high);
    }

    void Real(double& value, const std::string& what, bool last)
    {
        if (out_) {
            char text[40];
            std::snprintf(text, sizeof text, "%g", value);
            Put(text, last);
        } else {
            value = in_.Real(what);
        }
    }

    // A whole number that has one value in this format: written as it is, refused with the reason
    // when another is read.
    void Fixed(long value, const std::string& what, bool last, const std::string& reason,
               long low = INT_MIN, long high = INT_MAX)
    {
        long read = value;
        Int(read, what, last, low, high);
        if (read != value)
            throw CFormatError{reason};
    }

    // A whole line (the rest of the line when reading), cut to the size on reading. A line of this
    // format cannot hold a line break: each CR or LF of a value is written as a blank.
    void Line(std::string& value, const std::string& what, size_t size = std::string::npos)
    {
        if (out_) {
            for (const char c : value)
                *out_ += c == '\r' || c == '\n' ? ' ' : c;
            *out_ += "\r\n";
        } else {
            value = in_.Line(what, size);
        }
    }

    void Banner(const std::string& name)
    {
        if (out_)
            *out_ += ":**** " + Lower(name) + " ****\r\n";
        else
            in_.Banner(name);
    }

    // Empty lines written; as many lines read past.
    void Skip(long count, const std::string& what)
    {
        if (!out_) {
            in_.Skip(count, what);
            return;
        }
        for (long i = 0; i < count; ++i)
            *out_ += "\r\n";
    }

    // Exactly count bytes (writing: the text as it is, its size being the count).
    void Raw(std::string& text, long count, const std::string& what)
    {
        if (out_)
            *out_ += text;
        else
            text = in_.Raw(count, what);
    }

private:
    void Put(const std::string& text, bool last)
    {
        *out_ += text;
        *out_ += last ? "\r\n" : ",";
    }

    CFieldCursor& in_;
    std::string* out_;
};

const std::string& NoContent()
{
    static const std::string empty;
    return empty;
}

// A positional file of version 4.00 or 5.00 to 5.03 read into the text of a keyword file, or the
// document's circuit written as a file of 5.03. The header and the object list have a reader and a
// writer of their own; the body (grid texts to the text page) is one routine for both directions.
class CPositionalFile {
public:
    // Reading the content of a file of the version.
    CPositionalFile(const std::string& content, uint32_t version, int flags)
        : in_(content), x_(in_, nullptr), version_(version), flags_(flags),
          release4_(version == kRelease4Version)
    {
    }
    // Writing a file of 5.03 into the text.
    explicit CPositionalFile(std::string* out)
        : in_(NoContent()), x_(in_, out), version_(kLastPositionalVersion), flags_(0),
          release4_(false)
    {
    }

    std::string Read()
    {
        Header();
        Objects();
        ExchangeBody();
        if (release4_)
            ConvertRelease4();
        return KeywordText();
    }

    void Write(const CCTDoc& doc)
    {
        WriteHeaderAndObjects(doc);
        LoadBody(doc);
        ExchangeBody();
    }

    // The drawing pages the file has (read) or the run section gives (written).
    long SchematicPages() const { return schematicPages_; }

    CFieldCursor in_;

private:
    // ---- writing: the header and the objects, the body's fields taken from the document ----
    void WriteHeaderAndObjects(const CCTDoc& doc);
    void LoadBody(const CCTDoc& doc);

    // ---- parts of the file ----
    void Header()
    {
        // Empty lines and ';' comments may stand before the version line.
        std::string first;
        do
            first = Trimmed(in_.Line("the version line"));
        while (first.empty() || first[0] == ';');
        in_.Line("the product line");
        in_.Line("the maker line");
        in_.Line("the empty fourth line");
        if (release4_)
            return;
        in_.Banner("fonts");
        const long faces = in_.Int("the face count", 0, 10000);
        for (long i = 0; i < faces; ++i)
            in_.Line("a face name", 31);
        faceCount_ = faces;
    }

    // A font group: its height (0: no font given), when it has one its style, face and a 0, then
    // its colour (always in files after 5.00). Written as no font, colour 0; last: the group ends
    // its line.
    void Font(const std::string& what, bool last)
    {
        long height = 0;
        x_.Int(height, "the height of " + what, false, -32768, 32767);
        if (height != 0) {
            long style = 0, face = 0, zero = 0;
            x_.Int(style, "the style of " + what, false, 0, 255);
            x_.Int(face, "the face of " + what, false, 0, 65535);
            if (face >= faceCount_)
                throw CFormatError{"face " + std::to_string(face) + " of " + what + " is not in the fonts list of " +
                                   std::to_string(faceCount_)};
            x_.Int(zero, "the last byte of " + what, version_ <= kFirstRelease5Version && last, 0,
                   255);
        }
        if (height != 0 || version_ > kFirstRelease5Version) {
            long colour = 0;
            x_.Int(colour, "the colour of " + what, last);
        }
    }

    // A point in grid units (writing: truncated toward zero, or rounded) as pixels.
    void Point(long* x, long* y, const std::string& what, bool last = false, bool rounded = false)
    {
        if (x_.Writing()) {
            auto units = [rounded](long pixels) {
                return rounded ? static_cast<long>(RoundToGridUnits(static_cast<int>(pixels)))
                               : pixels / kGridPixels;
            };
            long gx = units(*x), gy = units(*y);
            x_.Int(gx, "", false);
            x_.Int(gy, "", last);
            return;
        }
        *x = in_.Int("the x of " + what, -kMaxGridUnits, kMaxGridUnits) * kGridPixels;
        *y = in_.Int("the y of " + what, -kMaxGridUnits, kMaxGridUnits) * kGridPixels;
    }

    void Objects()
    {
        if (!release4_)
            in_.Banner("components");
        else
            in_.part = "components";
        const long count = in_.Int("the object count", 0, kMaxRecords);
        for (long i = 0; i < count; ++i)
            Object("object " + std::to_string(i + 1));
        if (in_.Int("the 0 that closes the objects") != 0)
            throw CFormatError{"the object list does not end in 0"};
    }

    void Object(const std::string& what)
    {
        COldObject object;
        object.definition = in_.Line("the definition name of " + what, 199);
        if (!release4_)
            object.kind = in_.Int("the kind of " + what, 0, 3);
        Point(&object.x, &object.y, what);
        if (object.kind != 0)
            Point(&object.x2, &object.y2, what);
        if (!release4_) {
            in_.Int("the colour of " + what);
            object.flags = in_.Int("the flags of " + what, 0, 65535);
        }
        object.orientation = in_.Int(object.kind == 2 ? "the fill colour of " + what : "the orientation of " + what);
        if (object.kind == 0 && !(flags_ & kReadPositionsAsGiven) && (object.orientation < 0 || object.orientation > 7))
            throw CFormatError{"the orientation " + std::to_string(object.orientation) + " of " + what +
                               " lies outside 0 to 7"};
        if (release4_) {
            const long skipped = in_.Int("the line count of " + what, 0, kMaxRecords);
            in_.Skip(skipped + 1, "the lines of " + what);
            object.text = in_.Line("the text of " + what, 199);
            objects_.push_back(std::move(object));
            return;
        }
        const long attrs = in_.Int("the attribute count of " + what, 0, kMaxRecords);
        for (long a = 0; a < attrs; ++a) {
            const std::string which = "attribute " + std::to_string(a + 1) + " of " + what;
            COldAttr attr;
            attr.name = in_.Line("the name of " + which, 99);
            attr.value = in_.Line("the value of " + which);
            attr.show = in_.Int("the show flags of " + which, 0, 65535);
            Font(which, false);
            attr.offsetX = in_.Int("the x offset of " + which);
            attr.offsetY = in_.Int("the y offset of " + which);
            object.attrs.push_back(std::move(attr));
        }
        object.page = in_.Int("the page of " + what, 0, 9999);
        objects_.push_back(std::move(object));
    }

    // ---- the body: grid texts to the text page, in both directions ----
    void ExchangeBody()
    {
        GridTexts();
        Limits();
        Options();
        for (int a = 0; a < kAnalysisCount; ++a)
            Monitor(a);
        if (release4_)
            Release4RowFlags();
        MonteCarlo();
        if (version_ > 0x50001)
            Fourier();
        Stepping();
        AnalysisElements();
        Optimizer();
        SteppingFlags();
        if (!release4_)
            WindowsAndPages();
    }

    void GridTexts()
    {
        if (!release4_)
            x_.Banner("grid text");
        else
            in_.part = "grid text";
        long count = static_cast<long>(texts_.size());
        x_.Int(count, "the grid text count", true, 0, kMaxRecords);
        for (long i = 0; i < count; ++i) {
            const std::string what = "grid text " + std::to_string(i + 1);
            if (!x_.Writing())
                texts_.emplace_back();
            COldText& text = texts_[static_cast<size_t>(i)];
            Point(&text.x, &text.y, what, false, true);
            long node = -1;   // the node the text names: none
            x_.Int(node, "the node of " + what, false);
            if (release4_) {
                in_.Int("the style of " + what, -32768, 65535);
                in_.Value("the end of the style line of " + what);
                in_.Int("the size of " + what, -32768, 65535);
            } else {
                x_.Int(text.page, "the page of " + what, false, 0, 9999);
                Font(what, false);
                long flags = 0;
                x_.Int(flags, "the flags of " + what, true, 0, 255);
            }
            x_.Line(text.text, "the text of " + what);
        }
    }

    void Limits()
    {
        if (!release4_)
            x_.Banner("analysis limits");
        else
            in_.part = "analysis limits";
        for (int a = 0; a < kAnalysisCount; ++a) {
            const std::string what = std::string("the ") + kAnalysisNames[a] + " limits";
            long count = kLimitCounts[a];
            x_.Int(count, "the count of " + what, true, 0, 100);
            for (long i = 0; i <= count; ++i) {
                std::string beyond;   // a line past the fields this program keeps
                std::string& line =
                    i <= kLimitCounts[a] ? limits_[a][static_cast<size_t>(i)] : beyond;
                x_.Line(line, "line " + std::to_string(i + 1) + " of " + what);
            }
        }
    }

    void Options()
    {
        if (release4_) {
            in_.part = "analysis options";
            for (int a = 0; a < kAnalysisCount; ++a)
                options_[a] = Release4OptionWord(in_.Line("the option codes of the " + std::string(kAnalysisNames[a]) + " analysis", 59), a);
            return;
        }
        x_.Banner("analysis options");
        for (int a = 0; a < kAnalysisCount; ++a) {
            long word = options_[a];
            x_.Int(word, std::string("the option word of the ") + kAnalysisNames[a] + " analysis",
                   a == kAnalysisCount - 1, 0, UINT32_MAX);
            options_[a] = static_cast<unsigned>(word);
        }
    }

    static unsigned Release4OptionWord(const std::string& codes, int line)
    {
        unsigned word = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(codes[i])));
            const char next = i + 1 < codes.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(codes[i + 1]))) : 0;
            const unsigned code = next == 'b' ? 1 : (next == 'c' ? 2 : 0);
            switch (c) {
            case 'D': word |= 0x1; break;
            case 'R': word |= 0x2; break;
            case 'T': word |= 0x4; break;
            case 'X': word |= 0x8; break;
            case 'Y': word |= 0x10; break;
            case 'Z': word |= 0x20; break;
            case 'J': word |= line == 0 ? 0x40 : 0; break;
            case 'K': word |= line == 0 ? 0x80 : 0; break;
            case '1': word |= code << 8; break;
            case '2': word |= line == 0 ? code << 10 : 0; break;
            case '3': word |= line == 1 ? code << 12 : 0; break;
            default: break;
            }
        }
        return word;
    }

    void Monitor(int a)
    {
        const std::string name = std::string(kAnalysisNames[a]) + " Analysis monitor";
        if (release4_) {
            in_.part = Lower(name);
            if (in_.Int("the column count of the " + name, 0, 100) != kColumnCount)
                throw CFormatError{"the " + name + " has no 5 columns"};
            const long count = in_.Int("the row count of the " + name, 0, kMaxRecords);
            rows_[a].resize(static_cast<size_t>(count));
            for (int c = 0; c < kColumnCount; ++c)
                for (long r = 0; r < count; ++r) {
                    const std::string what = "column " + std::to_string(c + 1) + " of row " + std::to_string(r + 1);
                    const std::string group = in_.Line("the plot group of " + what, 3);
                    if (c == 0)
                        rows_[a][static_cast<size_t>(r)].group = group;
                    rows_[a][static_cast<size_t>(r)].columns[c] = in_.Line(what);
                }
            return;
        }
        x_.Banner(name);
        long count = static_cast<long>(rows_[a].size());
        x_.Int(count, "the row count", true, 0, kMaxRecords);
        x_.Fixed(kColumnCount, "the column count", true, "the rows have no 5 columns", 0, 100);
        for (long r = 0; r < count; ++r) {
            const std::string what = "row " + std::to_string(r + 1);
            if (!x_.Writing())
                rows_[a].emplace_back();
            CPlotRow& row = rows_[a][static_cast<size_t>(r)];
            long style = row.style;
            x_.Int(style, "the style of " + what, true, 0, 65535);
            row.style = static_cast<unsigned>(style);
            x_.Line(row.group, "the plot group of " + what);
            if (row.group.size() > 1)
                throw CFormatError{"the plot group '" + row.group.substr(0, 20) + "' of " + what + " is longer than one character"};
            for (int c = 0; c < kColumnCount; ++c)
                x_.Line(row.columns[c], "column " + std::to_string(c + 1) + " of " + what,
                        c == 4 ? 19 : std::string::npos);
        }
    }

    // Six groups of three lines (transient, DC, AC): groups 2, 4 and 5 are bit masks over the rows.
    void Release4RowFlags()
    {
        in_.part = "row flags";
        if (in_.Int("the group count of the row flags", 0, 100) != 5)
            throw CFormatError{"the row flags have no 5 groups"};
        static constexpr int kOrder[kAnalysisCount] = {0, 2, 1};
        static constexpr unsigned kGroupBits[6] = {0, 0, 0x20, 0, 0x40, 0x80};
        for (int g = 0; g < 6; ++g)
            for (const int a : kOrder) {
                const unsigned long mask = static_cast<unsigned long>(in_.Int("row flag group " + std::to_string(g), 0, LONG_MAX));
                for (size_t r = 0; r < rows_[a].size() && r < 32; ++r)
                    if (mask & (1UL << r))
                        rows_[a][r].style |= kGroupBits[g];
            }
    }

    void MonteCarlo()
    {
        if (version_ <= 0x50001 && !release4_)
            return;
        if (!release4_)
            x_.Banner("Monte Carlo");
        else
            in_.part = "monte carlo";
        x_.Fixed(5, "the count of the Monte Carlo settings", true,
                 "the Monte Carlo settings do not count 5", 0, 100);
        for (int a = 0; a < kAnalysisCount; ++a) {
            if (release4_) {
                in_.Line("the Monte Carlo option", 29);
            } else {
                long option = 0;   // no distribution
                x_.Int(option, "the Monte Carlo option word", true);
            }
            std::string runs = "1";
            x_.Line(runs, "the Monte Carlo lines");
            x_.Skip(4, "the Monte Carlo lines");
        }
    }

    // The Fourier ranges of the transient and the AC analysis are not carried: written empty.
    void Fourier()
    {
        x_.Banner("DSP");
        x_.Fixed(3, "the count of the Fourier settings", true,
                 "the Fourier settings do not count 3", 0, 100);
        for (int a = 0; a < 2; ++a) {
            long ranges = 1;
            x_.Int(ranges, "the Fourier range count", true);
            x_.Skip(3, "the Fourier ranges");
        }
    }

    void Stepping()
    {
        if (release4_) {
            in_.part = "stepping";
            // Texts 0 and 2 to 5; text 0 is "part", "part.parameter" (a model parameter) or
            // "part.x.parameter" (a component quantity).
            std::string lines[6];
            for (std::string& line : lines)
                line = in_.Line("a stepping text");
            const std::string& name = lines[0];
            const size_t dot = name.find('.');
            const size_t dot2 = dot == std::string::npos ? dot : name.find('.', dot + 1);
            stepping_[0] = name.substr(0, dot);
            if (dot == std::string::npos) {
                stepping_[1] = "Value";
                steppingFlags_ = 0x08;
            } else if (dot2 == std::string::npos) {
                stepping_[1] = name.substr(dot + 1);
                steppingFlags_ = 0x04;
            } else {
                stepping_[1] = name.substr(dot + 1);
                steppingFlags_ = 0x08;
            }
            for (int i = 2; i < 5; ++i)
                stepping_[i] = lines[i];
            if (strcasecmp(name.c_str(), "NONE") == 0 || name.empty())
                stepping_[0].clear();
            else if (!lines[2].empty())
                steppingFlags_ |= kSteppingOn;
            return;
        }
        x_.Banner("Stepping");
        x_.Fixed(5, "the count of the stepping texts", true, "the stepping texts do not count 5", 0,
                 100);
        for (std::string& text : stepping_)
            x_.Line(text, "a stepping text");
        x_.Int(steppedCount_, "the stepping count", true);
    }

    // The graphic objects of the analysis windows, which a headless run has none of: none are
    // written, and those read are read past.
    void AnalysisElements()
    {
        if (!release4_)
            x_.Banner("analysis elements");
        else
            in_.part = "analysis elements";
        long count = 0;
        x_.Int(count, "the analysis element count", true, 0, kMaxRecords);
        for (long i = 0; i < count; ++i) {
            const std::string what = "analysis element " + std::to_string(i + 1);
            if (release4_) {
                in_.Int("the type of " + what);
                in_.Real("the x of " + what);
                in_.Real("the y of " + what);
                in_.Int("the analysis of " + what);
                in_.Int("the size of " + what);
                in_.Int("the style of " + what);
                in_.Value("the end of the record of " + what);
                in_.Line("the text of " + what);
                continue;
            }
            in_.Int("the number of " + what);
            for (int c = 0; c < 5; ++c)
                in_.Real("a coordinate of " + what);
            in_.Int("the analysis of " + what, 1, 3);
            const long word = in_.Int("the type word of " + what, 0, 65535);
            const int type = kOldGraphicTypes[(word >> 8) & 15];
            in_.Int("the colour of " + what);
            const bool tag = type >= 7 && type <= 9;
            if (tag || type == 12)
                Font(what, false);
            if (tag)
                in_.Int("the tag colour of " + what);
            if (type == 12)
                in_.Line("the text of " + what);
        }
    }

    // The optimizer settings are not carried: written as three empty sets.
    void Optimizer()
    {
        if (!release4_)
            x_.Banner("analysis optimize");
        else
            in_.part = "analysis optimize";
        for (int a = 0; a < kAnalysisCount; ++a) {
            x_.Skip(3, "the optimizer lines");
            long pairs = 0;
            x_.Int(pairs, "the optimizer parameter count", true, 0, kMaxRecords);
            x_.Skip(2 * pairs, "the optimizer parameters");
            long constraints = 0;
            x_.Int(constraints, "the optimizer constraint count", true, 0, kMaxRecords);
            x_.Skip(constraints, "the optimizer constraints");
            long goals = 0;
            x_.Int(goals, "the optimizer goal count", true, 0, kMaxRecords);
            x_.Skip(goals, "the optimizer goals");
            x_.Skip(1, "the optimizer's last line");
        }
    }

    // Without a kind of stepped quantity the stepping is component stepping, linear.
    void DefaultSteppingKind()
    {
        if (!(steppingFlags_ & kSteppingKinds))
            steppingFlags_ = kDefaultStepping | (steppingFlags_ & kSteppingOn);
    }

    void SteppingFlags()
    {
        in_.part = "stepping flags";
        if (release4_) {
            in_.Skip(3, "the lines before the stepping method");
            if (Lower(in_.Line("the stepping method", 4)) == "1b")
                steppingFlags_ |= 2;
            else
                steppingFlags_ |= 1;
        } else {
            DefaultSteppingKind();
            long flags = steppingFlags_;
            x_.Int(flags, "the stepping flags", true, 0, UINT32_MAX);
            steppingFlags_ = static_cast<unsigned>(flags);
        }
        DefaultSteppingKind();
        x_.Skip(4, "the lines after the stepping flags");
        if (release4_)
            in_.Int("the view bits");
    }

    // A window placement: flags, show state, the minimised and maximised positions, the normal
    // rectangle. Written as a window never placed.
    void Placement(const std::string& what)
    {
        long fields[10] = {0, 1, -1, -1, -1, -1, 0, 0, 0, 0};
        for (int i = 0; i < 10; ++i)
            x_.Int(fields[i], "a field of the " + what + " placement", i == 9);
    }

    // Windows, fonts and colours, which a headless run has none of, are written as defaults (no
    // font given, palette colour 0, scale 1) and read past; of the pages the count is kept.
    void WindowsAndPages()
    {
        x_.Banner("window placement");
        static const char* const kWindows[] = {"circuit window", "transient window", "transient document",
                                               "transient probe window", "transient probe document"};
        for (const char* window : kWindows)
            Placement(window);
        x_.Banner("window font colors");
        for (int i = 0; i < (version_ > 0x50002 ? 7 : 5); ++i)
            Font("window font " + std::to_string(i + 1), true);
        x_.Banner("schematic options");
        double viewScale = 1;
        double printerScale = 1;
        long viewWord = 0;
        x_.Real(viewScale, "the view scale", true);
        x_.Real(printerScale, "the printer scale", true);
        x_.Int(viewWord, "the view word", true);
        x_.Banner("quads");
        for (int i = 0; i < 4; ++i) {
            long pane = panePages_[i] < schematicPages_ ? panePages_[i] : 0;
            x_.Int(pane, "the page of a pane", false);
        }
        x_.Int(schematicPages_, "the page count", true, 0, kMaxPositionalPages);
        for (int i = 0; i < 4; ++i) {
            long splitter = 0;
            x_.Int(splitter, "a splitter field", i == 3);
        }
        for (long p = 0; p < schematicPages_; ++p) {
            for (int i = 0; i < 16; ++i) {
                long scroll = 0;
                x_.Int(scroll, "a scroll field of page " + std::to_string(p + 1), i % 4 == 3);
            }
            long x = 0, y = 0;
            Point(&x, &y, "the origin of page " + std::to_string(p + 1), true, true);
        }
        x_.Fixed(4099, "the value that closes the pages", true, "the pages do not end in 4099");
        x_.Banner("circuit fonts and colors");
        const int fonts = version_ > kFirstRelease5Version ? 7 : 6;
        for (int i = 0; i < fonts; ++i) {
            Font("circuit font " + std::to_string(i + 1), true);
            if (i == (version_ > kFirstRelease5Version ? 1 : 0)) {
                long one = 1;
                x_.Int(one, "the value after the node fonts", true);
            }
        }
        x_.Skip(10, "the lines after the circuit fonts");
        x_.Banner("text page data");
        Font("the text page font", true);
        long length = static_cast<long>(textPage_.size());
        x_.Int(length, "the length of the text page", true, 0, INT_MAX);
        x_.Banner("text page");
        x_.Raw(textPage_, length, "the text page");
    }

    // ---- release IV ----
    // A release IV component's text, "^" written "**": its part name and the rest.
    struct CRelease4Text {
        std::string part;
        std::string rest;
    };
    static CRelease4Text SplitRelease4Text(const std::string& line)
    {
        std::string text;
        for (const char c : line)
            text += c == '^' ? std::string("**") : std::string(1, c);
        text = Trimmed(text);
        const size_t blank = text.find(' ');
        return {text.substr(0, blank), blank == std::string::npos ? "" : Trimmed(text.substr(blank + 1))};
    }

    // A Short joins its two pins: it becomes a wire from the first pin to the place of the second
    // pin's offset from the first. Without a definition its pins stand in four grid units apart
    // along the x axis.
    static void ShortToWire(COldObject& object, const CCompDef* definition)
    {
        CCompDef::Pin first{"1", "", 0, 0};
        CCompDef::Pin second{"2", "", 4, 0};
        if (definition && definition->pins.size() >= 2) {
            first = definition->pins[0];
            second = definition->pins[1];
        }
        const int orientation = static_cast<int>(object.orientation & 7);
        int x1 = 0, y1 = 0, dx = 0, dy = 0;
        RotateOffset(orientation, &x1, &y1, first.x, first.y);
        RotateOffset(orientation, &dx, &dy, second.x - first.x, second.y - first.y);
        object.kind = 1;
        object.x2 = object.x + dx * kGridPixels;
        object.y2 = object.y + dy * kGridPixels;
        object.x += x1 * kGridPixels;
        object.y += y1 * kGridPixels;
    }

    static bool IsShort(const COldObject& object, int kind, const CCompDef* definition)
    {
        return kind == kCompShort || (!definition && strcasecmp(object.definition.c_str(), "Short") == 0);
    }

    void ConvertRelease4()
    {
        // Every part name as read counts first (the file holds the run section alone), so that a
        // part renamed below never takes the name of one further on.
        CPartNameCounters counters;
        for (const COldObject& object : objects_) {
            const CCompDef* definition = OldDefinition(object.definition);
            const int kind = definition ? definition->compKind : kCompNotFound;
            if (kind != kCompNotFound && kind != kCompGround && kind != 20 && !IsShort(object, kind, definition))
                CountPartName(counters, SplitRelease4Text(object.text).part, kind, false);
        }
        std::set<std::string> names;
        int modelNumber = 0;
        std::vector<std::string> modelLines;
        for (COldObject& object : objects_) {
            const CCompDef* definition = OldDefinition(object.definition);
            const int kind = definition ? definition->compKind : kCompNotFound;
            if (IsShort(object, kind, definition)) {
                ShortToWire(object, definition);
                continue;
            }
            if (kind == kCompGround || kind == 20)
                continue;
            const CRelease4Text split = SplitRelease4Text(object.text);
            std::string part = split.part;
            const std::string& rest = split.rest;
            // A part name keeps its name when it starts with its kind's letter and is the first of it.
            const char letter = SpiceLetter(kind);
            if (kind != kCompNotFound && letter) {
                bool valid = !part.empty() && std::toupper(static_cast<unsigned char>(part[0])) == letter;
                for (const char c : part)
                    if (!IsNameChar(c))
                        valid = false;
                if (!valid || names.count(Upper(part))) {
                    const std::string oldName = part;
                    part = NextDefaultPartName(counters, kind);
                    // A coupling text that names the part by its old name names the new one.
                    if (!oldName.empty() && std::isalpha(static_cast<unsigned char>(oldName[0])))
                        for (COldText& mutual : texts_)
                            if (IsStatement(mutual.text, ".MUTUAL"))
                                if (const size_t at = WordAt(mutual.text, oldName); at != std::string::npos)
                                    mutual.text.replace(at, oldName.size(), part);
                }
                names.insert(Upper(part));
            }
            if (kind != kCompNotFound)
                object.attrs.push_back({"PART", part, kShowsValue, 0, 0});
            if (kind == 23)
                continue;
            if (kind == 49) {
                const size_t comma = rest.find(',');
                object.attrs.push_back({"FILE", rest.substr(0, comma), kShowsValue, 0, 0});
                object.attrs.push_back({"MODEL", comma == std::string::npos ? "" : rest.substr(comma + 1), kShowsValue, 0, 0});
            } else if (ModelOnlyKind(kind)) {
                object.attrs.push_back({"MODEL", rest, kShowsValue, 0, 0});
            } else if (kind == kCompResistor || kind == kCompInductor || kind == kCompCapacitor) {
                std::string model;
                const std::string value = Release4PassiveValue(kind, rest, &model);
                std::string modelName;
                if (!model.empty()) {
                    static constexpr const char* kTypes[] = {"RES", "IND", "CAP"};
                    const char* type = kTypes[kind - kCompResistor];
                    modelName = type + std::to_string(++modelNumber);
                    modelLines.push_back(".MODEL " + modelName + " " + type + " (" + model + ")");
                }
                object.attrs.push_back({"VALUE", value, kShowsValue, 0, 0});
                object.attrs.push_back({"MODEL", modelName, kShowsValue, 0, 0});
            } else {
                std::string value;
                for (const char c : rest)
                    if (c != '@')
                        value += c;
                object.attrs.push_back({"VALUE", value, kShowsValue, 0, 0});
            }
        }
        // The defines as the file gave them: a coupling text takes their values even when nothing
        // else uses them (and they are commented out next).
        const std::vector<std::pair<std::string, std::string>> defines = Defines();
        CommentOutUnusedDefines();
        ConvertMutualTexts(defines, counters);
        for (const std::string& line : modelLines)
            textPage_ += (textPage_.empty() ? "" : "\r\n") + line;
        for (std::vector<CPlotRow>& rows : rows_)
            for (CPlotRow& row : rows)
                for (int c = 0; c < 4; ++c) {
                    std::string column;
                    for (const char ch : row.columns[c])
                        column += ch == '@' ? std::string(" ") : (ch == '^' && c < 2 ? std::string("**") : std::string(1, ch));
                    column = Trimmed(column);
                    if (c < 2)
                        column = ConvertRelease4Expression(ConvertOldDerivativeCalls(column));
                    row.columns[c] = column;
                }
        for (std::vector<CPlotRow>& rows : rows_)
            for (size_t r = 0; r < rows.size(); ++r) {
                rows[r].style = (rows[r].style & ~static_cast<unsigned>(kRowStyleColourBits)) | static_cast<unsigned>(r % 10);
                const size_t dot = rows[r].columns[4].find('.');
                rows[r].columns[4] = dot == std::string::npos ? rows[r].columns[4] : rows[r].columns[4].substr(dot + 1);
            }
    }

    // True when the text is the statement: the keyword (any case) followed by a blank or the end.
    static bool IsStatement(const std::string& text, const char* keyword)
    {
        const size_t n = std::strlen(keyword);
        return text.size() >= n && strncasecmp(text.c_str(), keyword, n) == 0 &&
               (text.size() == n || text[n] == ' ' || text[n] == '\t');
    }

    // A .DEFINE grid text whose symbol no other statement text (but .MUTUAL) names is made a
    // comment, again and again, so that defines used only by unused defines go as well.
    void CommentOutUnusedDefines()
    {
        for (bool changed = true; changed;) {
            changed = false;
            for (COldText& define : texts_) {
                if (!IsStatement(define.text, ".DEFINE"))
                    continue;
                const std::string rest = Trimmed(define.text.substr(7));
                const std::string symbol = rest.substr(0, std::min(rest.find_first_of(" \t"), size_t{199}));
                bool used = false;
                for (const COldText& other : texts_)
                    if (&other != &define && !other.text.empty() && other.text[0] == '.' &&
                        !IsStatement(other.text, ".MUTUAL") && NamesWord(other.text, symbol))
                        used = true;
                if (!used) {
                    define.text[0] = '*';
                    changed = true;
                }
            }
        }
    }

    // The symbol and value of every .DEFINE grid text, in text order.
    std::vector<std::pair<std::string, std::string>> Defines() const
    {
        std::vector<std::pair<std::string, std::string>> defines;
        for (const COldText& text : texts_) {
            if (!IsStatement(text.text, ".DEFINE"))
                continue;
            const std::string rest = Trimmed(text.text.substr(7));
            const size_t blank = rest.find_first_of(" \t");
            const std::string symbol = rest.substr(0, std::min(blank, size_t{199}));
            if (!symbol.empty())
                defines.emplace_back(symbol, blank == std::string::npos ? "" : Trimmed(rest.substr(blank + 1)));
        }
        return defines;
    }

    // Release IV coupled inductors by a .MUTUAL grid text ("L1 L2 0.9", optionally a core model
    // after the coupling); when the library has the mutual-inductance part, each such text becomes
    // one, placed along the top of the first page 80 pixels apart, named K and the next free number,
    // and the text is commented out. The defines the text names take their values and the '@'
    // that marked them goes. The text is split as a K line is read: the names beginning with L are
    // the inductors, the next item the coupling, the one after it the model.
    void ConvertMutualTexts(const std::vector<std::pair<std::string, std::string>>& defines, CPartNameCounters& counters)
    {
        const CCompDef* coupling = FindCompDef("K");
        if (!coupling || coupling->compKind != kCompCoupling) {
            coupling = nullptr;
            for (const CCompDef* hit : SearchComponents("K", CCompSearchField::Definition, true))
                if (hit->compKind == kCompCoupling) {
                    coupling = hit;
                    break;
                }
        }
        if (!coupling)
            return;
        long x = 40;
        for (COldText& text : texts_) {
            if (!IsStatement(text.text, ".MUTUAL"))
                continue;
            std::string value = Trimmed(text.text.substr(7));
            // Nested defines resolve in a few rounds; a define naming itself stops at the bound.
            for (int round = 0; round < 10; ++round) {
                bool replaced = false;
                for (const auto& [symbol, definition] : defines)
                    if (const size_t at = WordAt(value, symbol); at != std::string::npos) {
                        value.replace(at, symbol.size(), definition);
                        replaced = true;
                    }
                if (!replaced)
                    break;
            }
            value.erase(std::remove(value.begin(), value.end(), '@'), value.end());
            std::vector<std::string> words;
            for (size_t at = 0; at < value.size();) {
                const size_t start = value.find_first_not_of(" \t,", at);
                if (start == std::string::npos)
                    break;
                size_t end = start;
                if (value[start] == '{' || value[start] == '(') {
                    // A group in braces or parentheses is one item.
                    const char close = value[start] == '{' ? '}' : ')';
                    int depth = 0;
                    for (; end < value.size(); ++end) {
                        if (value[end] == value[start])
                            ++depth;
                        else if (value[end] == close && --depth == 0) {
                            ++end;
                            break;
                        }
                    }
                } else {
                    end = value.find_first_of(" \t,", start);
                    if (end == std::string::npos)
                        end = value.size();
                }
                words.push_back(value.substr(start, end - start));
                at = end;
            }
            std::string inductors;
            size_t w = 0;
            for (; w < words.size() && std::toupper(static_cast<unsigned char>(words[w][0])) == 'L'; ++w)
                inductors += (inductors.empty() ? "" : " ") + words[w];
            const std::string factor = w < words.size() ? words[w++] : "";
            const std::string model = w < words.size() ? words[w] : "";
            const std::string part = NextDefaultPartName(counters, kCompCoupling);
            COldObject object;
            object.definition = coupling->name;
            object.x = x;
            object.y = 40;
            object.attrs.push_back({"PART", part, kShowsValue, 0, 0});
            object.attrs.push_back({"INDUCTORS", inductors, kShowsValue, 0, 0});
            object.attrs.push_back({"COUPLING", factor, kShowsValue, 0, 0});
            if (!model.empty())
                object.attrs.push_back({"MODEL", model, kShowsValue, 0, 0});
            objects_.push_back(std::move(object));
            text.text[0] = '*';
            x += 80;
        }
    }

    // The value of a release IV resistor, inductor or capacitor; its temperature coefficients and
    // tolerance go to the model parameters (empty when it has none).
    static std::string Release4PassiveValue(int kind, const std::string& text, std::string* model)
    {
        std::vector<std::string> tokens;
        std::string token;
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == '=') {
                if (!token.empty())
                    tokens.push_back(token);
                token.clear();
                if (c == '=')
                    tokens.push_back("=");
            } else {
                token += c;
            }
        }
        if (!token.empty())
            tokens.push_back(token);
        bool lot = false;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const bool tc = strcasecmp(tokens[i].c_str(), "TC") == 0;
            const bool isLot = strcasecmp(tokens[i].c_str(), "LOT") == 0;
            if (!tc && !isLot)
                continue;
            size_t j = i + 1;
            if (j < tokens.size() && tokens[j] == "=")
                tokens[j++].clear();
            const std::string values = j < tokens.size() ? tokens[j] : "";
            tokens[i].clear();
            if (j < tokens.size())
                tokens[j].clear();
            if (tc) {
                const size_t comma = values.find(',');
                *model += "TC1=" + values.substr(0, comma) + " ";
                if (comma != std::string::npos && comma + 1 < values.size())
                    *model += "TC2=" + values.substr(comma + 1) + " ";
            } else {
                lot = true;
                *model += std::string(1, "RLC"[kind - kCompResistor]) + "=1.0 LOT=" + values;
            }
        }
        std::string value;
        for (const std::string& t : tokens)
            if (!t.empty() && t != "=")
                value += (value.empty() ? "" : " ") + t;
        if (kind == kCompCapacitor && tokens.size() > 1 && strcasecmp(tokens[0].c_str(), "POLY") == 0)
            value = tokens[1];
        while (!model->empty() && model->back() == ' ')
            model->pop_back();
        if (kind == kCompResistor && !lot) {
            model->clear();
            return text;
        }
        return value;
    }

    // ---- the keyword text ----
    std::string KeywordText() const
    {
        std::string body;
        int objectCount = 0;
        for (const COldObject& object : objects_) {
            ++objectCount;
            const std::string page = object.page ? "Page=" + std::to_string(object.page) + "\r\n" : "";
            if (object.kind == 0) {
                body += "[Comp]\r\nName=" + object.definition + "\r\nPx=" + std::to_string(object.x) + "," +
                        std::to_string(object.y) + "\r\n";
                if (object.orientation)
                    body += "Rot=" + std::to_string(object.orientation) + "\r\n";
                body += page + "\r\n";
            } else if (object.kind == 1 || object.kind == 3) {
                body += std::string(object.kind == 1 ? "[Wire]" : "[Bus]") + "\r\nPxs=" + std::to_string(object.x) + "," +
                        std::to_string(object.y) + "," + std::to_string(object.x2) + "," + std::to_string(object.y2) +
                        "\r\n" + page + "\r\n";
            } else {
                body += "[Object]\r\nObject=" + std::string(GraphicName(kOldGraphicTypes[(object.flags >> 8) & 15])) +
                        "\r\nPx=" + std::to_string(object.x) + "," + std::to_string(object.y) + "," +
                        std::to_string(object.x2) + "," + std::to_string(object.y2) + "\r\n" + page + "\r\n";
            }
            for (const COldAttr& attr : object.attrs)
                body += "[Attr]\r\nON=" + std::to_string(std::clamp(attr.offsetX, -1000L, 1000L)) + "," +
                        std::to_string(std::clamp(attr.offsetY, -1000L, 1000L)) + "," + attr.name + "\r\n" +
                        KeyLines("V", attr.value) + "Style=" + std::to_string(attr.show) + "\r\n\r\n";
        }
        for (const COldText& text : texts_)
            body += "[Grid Text]\r\n" + KeyLines("Text", text.text) + "Px=" + std::to_string(text.x) + "," +
                    std::to_string(text.y) + "\r\nGridSnap=True\r\n" +
                    (text.page ? "Page=" + std::to_string(text.page) + "\r\n" : "") + "\r\n";
        const long pages = std::max(1L, schematicPages_);
        body += "[Section]\r\nIndex=0\r\nName=Main\r\nType=Main\r\nEnable=True\r\n\r\n";
        for (long p = 0; p < pages; ++p)
            body += "[Page]\r\nIndex=" + std::to_string(p) + "\r\nSection=0\r\nPrint=True\r\nEnable=True\r\nName=Page " +
                    std::to_string(p + 1) + "\r\n\r\n";
        body += "[Page]\r\nIndex=" + std::to_string(pages) +
                "\r\nSection=0\r\nType=Text\r\nPrint=True\r\nEnable=True\r\nName=Text\r\n\r\n";
        body += "[Text Area]\r\nSection=0\r\nPage=" + std::to_string(pages) + "\r\n";
        if (!textPage_.empty()) {
            std::string line;
            for (size_t i = 0; i <= textPage_.size(); ++i) {
                const char c = i < textPage_.size() ? textPage_[i] : '\n';
                if (c == '\n' || static_cast<unsigned char>(c) == kOldLineBreak) {
                    body += "Text=" + line + "\r\n";
                    line.clear();
                } else if (c != '\r') {
                    line += c;
                }
            }
        }
        body += "\r\n";
        for (int a = 0; a < kAnalysisCount; ++a) {
            body += std::string("[Limits]\r\nAnalysis=") + kAnalysisNames[a] + "\r\n";
            for (int i = 0; i <= kLimitCounts[a]; ++i)
                if (!limits_[a][static_cast<size_t>(i)].empty())
                    body += std::string(kLimitKeys[a][i]) + "=" + limits_[a][static_cast<size_t>(i)] + "\r\n";
            body += "OPT=" + std::to_string(options_[a]) + "\r\n\r\n";
            for (const CPlotRow& row : rows_[a]) {
                body += std::string("[WaveForm]\r\nAnalysis=") + kAnalysisNames[a] + "\r\n";
                static const char* const kKeys[4] = {"XExp", "YExp", "XRng", "YRng"};
                for (int c = 0; c < 4; ++c)
                    if (!row.columns[c].empty())
                        body += std::string(kKeys[c]) + "=" + row.columns[c] + "\r\n";
                if (!row.group.empty())
                    body += "Plt=" + row.group + "\r\n";
                std::string options;
                if (row.style & 0x20)
                    options += ",OUTPUT";
                if (row.style & 0x40)
                    options += ",LINEARX";
                if (row.style & 0x80)
                    options += ",LINEARY";
                if (!options.empty())
                    body += "Options=" + options.substr(1) + "\r\n";
                body += "\r\n";
            }
        }
        if (!stepping_[0].empty()) {
            const unsigned f = steppingFlags_;
            body += "[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nMethod=" +
                    std::string(f & 0x01 ? "Log" : (f & 0x40 ? "List" : "Linear")) + "\r\nParameter Type=" +
                    std::string(f & 0x04 ? "Model" : (f & 0x20 ? "Symbolic" : "Component")) + "\r\n" +
                    (f & kSteppingOn ? "Status=On\r\n" : "") + "Name=" + stepping_[0] + "\r\nParam=" + stepping_[1] +
                    "\r\nFrom=" + stepping_[2] + "\r\nTo=" + stepping_[3] + "\r\nValue=" + stepping_[4] + "\r\n\r\n";
        }
        return "[Main]\r\nFileType=CIR\r\nVersion=5.20\r\nNLCnt=" + std::to_string(objectCount) +
               "\r\nTXCnt=" + std::to_string(texts_.size()) + "\r\n\r\n" + body;
    }

    CFieldExchange x_;
    uint32_t version_;
    int flags_;
    bool release4_;
    long faceCount_ = 0;
    std::vector<COldObject> objects_;
    std::vector<COldText> texts_;
    std::array<std::array<std::string, 8>, kAnalysisCount> limits_{};
    unsigned options_[kAnalysisCount] = {};
    std::vector<CPlotRow> rows_[kAnalysisCount];
    std::string stepping_[5];
    unsigned steppingFlags_ = 0;
    long steppedCount_ = 0;
    long schematicPages_ = 1;
    long panePages_[kPaneCount] = {};
    std::string textPage_;
};

} // namespace

int ConvertPositionalCircuit(const std::string& content, uint32_t version, int flags, std::string* keywordText,
                             CPositionalFault* fault)
{
    CPositionalFile reader(content, version, flags);
    try {
        *keywordText = reader.Read();
        return kStatusOk;
    } catch (const CFormatError& error) {
        fault->part = reader.in_.part;
        fault->line = reader.in_.faultLine;
        fault->reason = error.reason;
        return kStatusBadFormat;
    }
}

std::string ConvertOldDerivativeCalls(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if ((text[i] == 'd' || text[i] == 'D') && (i == 0 || !IsNameChar(text[i - 1]))) {
            size_t j = i + 1;
            while (j < text.size() && text[j] == ' ')
                ++j;
            if (j < text.size() && text[j] == '(')
                out += "el";
        }
    }
    return out;
}

std::string ConvertRelease4Expression(const std::string& expression)
{
    const std::string text = Trimmed(expression);
    auto nodeList = [](const std::string& list) {
        for (const char c : list)
            if (!IsNameChar(c) && c != '+' && c != '-')
                return false;
        return !list.empty() && std::isdigit(static_cast<unsigned char>(list[0]));
    };
    // "a+b-c" as "v(a)+v(b)-v(c)".
    auto voltages = [](const std::string& list) {
        std::string out = "v(";
        for (const char c : list) {
            if (c == '+' || c == '-')
                out += std::string(")") + c + "v(";
            else
                out += c;
        }
        return out + ")";
    };
    if (text.size() > 4 && strncasecmp(text.c_str(), "db(", 3) == 0 && text.back() == ')') {
        const std::string inside = Trimmed(text.substr(3, text.size() - 4));
        const size_t minus = inside.find('-');
        const bool pair = minus != std::string::npos && inside.find('-', minus + 1) == std::string::npos;
        const std::string first = pair ? Trimmed(inside.substr(0, minus)) : inside;
        const std::string second = pair ? Trimmed(inside.substr(minus + 1)) : "";
        bool plain = !first.empty() && (!pair || !second.empty());
        for (const char c : first + second)
            if (!IsNameChar(c))
                plain = false;
        if (plain)
            return text.substr(0, 2) + "(v(" + first + (pair ? "," + second : "") + "))";
        return text;
    }
    return nodeList(text) ? voltages(text) : text;
}

namespace {

// The key lines of the carried sections of a name, each as key and value pairs.
std::vector<std::vector<std::pair<std::string, std::string>>> CarriedSections(const CCTDoc& doc, const char* name)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> out;
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), name) != 0)
            continue;
        out.emplace_back();
        for (const std::string& line : section.lines) {
            const size_t equal = line.find('=');
            if (equal != std::string::npos)
                out.back().emplace_back(Trimmed(line.substr(0, equal)), Trimmed(line.substr(equal + 1)));
        }
    }
    return out;
}

int AnalysisOf(const std::vector<std::pair<std::string, std::string>>& keys)
{
    for (const auto& [key, value] : keys)
        if (strcasecmp(key.c_str(), "Analysis") == 0)
            for (int a = 0; a < kAnalysisCount; ++a)
                if (strcasecmp(value.c_str(), kAnalysisNames[a]) == 0)
                    return a;
    return -1;
}

std::string OneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\n' || text[i] == '\r' ? static_cast<char>(kOldLineBreak) : text[i];
    }
    return out;
}

// A value written on one line: each CR and LF a blank.
std::string WithoutLineBreaks(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// The palette index of a colour text ("#RRGGBB", a palette number); 0 for no colour or the
// owner's default.
long PaletteIndexOf(const std::string& text)
{
    const uint32_t index = NearestPaletteIndex(ParseColor(text.c_str()), false);
    return index < static_cast<uint32_t>(kPaletteSize) ? static_cast<long>(index) : 0;
}

// The value of a key the object's file carried ("" when it has none).
std::string KeptValue(const CCirRecord& object, const char* name)
{
    if (object.FileData())
        for (const CKeptKey& kept : object.FileData()->keptKeys) {
            std::string key, value;
            if (SplitKeyLine(kept.line, &key, &value) && strcasecmp(key.c_str(), name) == 0)
                return value;
        }
    return {};
}

// The code a graphic kind has in bits 8 to 11 of an old type word; 0 for a kind that has none.
int OldGraphicCode(int graphicKind)
{
    if ((graphicKind >= 13 && graphicKind <= 15) || (graphicKind >= 17 && graphicKind <= 19))
        return 3;   // brackets, point tags, enabled regions and title blocks as rectangles
    for (int code = 1; code < 16; ++code)
        if (kOldGraphicTypes[code] == graphicKind && graphicKind != 0)
            return code;
    return 0;
}

constexpr int kCompMacro = 22;
constexpr int kAttrSliderOrigin = 45;          // " SLIDER_ORG "
constexpr int kAttrSliderValueFormat = 93;     // "SLIDERVALUEFORMAT"
constexpr int kAttrColorRef = 94;              // "COLOR_REF"
constexpr int kAttrOptionalPin = 108;          // "OPTIONAL:"
constexpr int kAttrSliderOriginFormat = 127;   // " SLIDERORGFORMAT"

// The attributes an object is written with in a 5.03 file: the slider and optional-pin attributes
// are left out (5.03 has none), the resistance, inductance and capacitance are the VALUE, a Macro
// part calls its macro in VALUE ("AMP(1K,10)") in place of FILE and its "Param:" attributes, an LED
// colour is its palette index, and line breaks of values are blanks.
std::vector<COldAttr> WrittenAttributes(const CCirRecord& object)
{
    const bool macro = object.kind == kObjComponent && object.compKind == kCompMacro;
    std::string arguments;
    bool anyArgument = false;
    if (macro)
        for (const CCirAttrValue& attr : object.attributes)
            if (attr.IsParamAttr()) {
                arguments += (anyArgument ? "," : "") + attr.value;
                anyArgument = true;
            }
    std::vector<COldAttr> out;
    for (const CCirAttrValue& attr : object.attributes) {
        if (attr.flags & kAttrTemporary)
            continue;
        const int id = attr.id;
        if (id == kAttrSliderOrigin || id == kAttrSliderValueFormat || id == kAttrOptionalPin ||
            id == kAttrSliderOriginFormat || (macro && attr.IsParamAttr()))
            continue;
        COldAttr written{attr.Name(), attr.value, attr.flags & 0xFFFF, attr.Place().offsetX,
                              attr.Place().offsetY};
        if (id == kAttrResistance || id == kAttrInductance || id == kAttrCapacitance) {
            written.name = "VALUE";
        } else if (macro && id == kAttrFile) {
            written.name = "VALUE";
            written.value = anyArgument ? attr.value + "(" + arguments + ")" : attr.value;
        } else if (id == kAttrColorRef) {
            written.name = "COLOR_INDEX";
            written.value = std::to_string(PaletteIndexOf(attr.value));
        }
        written.value = WithoutLineBreaks(written.value);
        out.push_back(std::move(written));
    }
    return out;
}

} // namespace

void CPositionalFile::WriteHeaderAndObjects(const CCTDoc& doc)
{
    const CThread* run = const_cast<CCTDoc&>(doc).GetThread();
    for (std::string line : {"5.03", "Ondrix V", "Tavlen Software", ""})
        x_.Line(line, "");
    // The program's face table is the fonts list (the default face is always in it), so that the
    // face indexes of the program are those of the file.
    GetFaceIndex("Arial");
    x_.Banner("fonts");
    long faces = FaceCount();
    x_.Int(faces, "", true);
    for (int i = 0; i < faces; ++i) {
        std::string face = GetFaceName(i);
        x_.Line(face, "");
    }
    // The drawn objects of the run section, in list order; buses are left out: files before 9.00
    // hold none that this program reads.
    const int section = std::max(run->Circuit().FindMainSection(), 0);
    std::vector<const CCirRecord*> objects;
    for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section)
            continue;
        if ((object->kind == kObjComponent && object->compDef) ||
            (object->kind == kObjWire && object->PinPoints().size() >= 2) ||
            (object->kind == kObjGraphic && object->FileData() &&
             OldGraphicCode(object->graphicKind) != 0))
            objects.push_back(object);
    }
    x_.Banner("components");
    long count = static_cast<long>(objects.size());
    x_.Int(count, "", true);
    for (const CCirRecord* object : objects) {
        const CObjectFileData* data = object->FileData().get();
        long kind = object->kind;
        long points[4] = {};
        long colour = 0;
        long word = 0;   // the style flags; a graphic object's type word
        long turn = 0;   // the orientation (a wire's is 0); a graphic object's fill colour
        std::string name;
        if (object->kind == kObjComponent) {
            name = data && !data->definitionName.empty() ? data->definitionName
                                                         : object->compDef->name;
            points[0] = data ? data->x : 0;
            points[1] = data ? data->y : 0;
            turn = data ? data->orientation : 0;
        } else if (object->kind == kObjWire) {
            const CPixelPoint* p = object->PinPoints().begin();
            points[0] = p[0].x, points[1] = p[0].y, points[2] = p[1].x, points[3] = p[1].y;
        } else {
            points[0] = data->x, points[1] = data->y, points[2] = data->x2, points[3] = data->y2;
            colour = PaletteIndexOf(KeptValue(*object, "CBorder"));
            word = OldGraphicCode(object->graphicKind) << 8;
            turn = PaletteIndexOf(KeptValue(*object, "CFill"));
        }
        x_.Line(name, "");
        x_.Int(kind, "", false);
        Point(&points[0], &points[1], "", false);
        if (kind != kObjComponent)
            Point(&points[2], &points[3], "", false);
        std::vector<COldAttr> attrs = WrittenAttributes(*object);
        long attrCount = static_cast<long>(attrs.size());
        x_.Int(colour, "", false);
        x_.Int(word, "", false);
        x_.Int(turn, "", false);
        x_.Int(attrCount, "", true);
        for (COldAttr& attr : attrs) {
            x_.Line(attr.name, "");
            x_.Line(attr.value, "");
            x_.Int(attr.show, "", false);
            Font("", false);
            x_.Int(attr.offsetX, "", false);
            x_.Int(attr.offsetY, "", true);
        }
        long page = object->page;
        x_.Int(page, "", true);
    }
    long end = 0;
    x_.Int(end, "", true);
}

void CPositionalFile::LoadBody(const CCTDoc& doc)
{
    const CThread* run = const_cast<CCTDoc&>(doc).GetThread();
    const int section = std::max(run->Circuit().FindMainSection(), 0);
    for (CLinkNode* node = run->Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text->level != 1 || text->section != section)
            continue;
        texts_.push_back({text->x, text->y, text->page, OneLine(text->text)});
    }
    // The analyses: their range fields and option words, their plot rows, the transient stepping.
    for (const auto& carried : CarriedSections(doc, "Limits")) {
        const int a = AnalysisOf(carried);
        if (a < 0)
            continue;
        for (const auto& [key, value] : carried) {
            for (int i = 0; i <= kLimitCounts[a]; ++i)
                if (strcasecmp(key.c_str(), kLimitKeys[a][i]) == 0)
                    limits_[static_cast<size_t>(a)][static_cast<size_t>(i)] = value;
            if (strcasecmp(key.c_str(), "OPT") == 0)
                options_[a] = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        }
    }
    for (int a = 0; a < kAnalysisCount; ++a)
        for (const auto& carried : CarriedSections(doc, kAnalysisNames[a]))
            for (const auto& [key, value] : carried) {
                const bool on = strcasecmp(value.c_str(), "True") == 0;
                if (strcasecmp(key.c_str(), "OperPoint") == 0)
                    options_[a] = on ? options_[a] | 0x40 : options_[a] & ~0x40u;
                else if (strcasecmp(key.c_str(), "OperPointOnly") == 0)
                    options_[a] = on ? options_[a] | 0x80 : options_[a] & ~0x80u;
            }
    for (const auto& carried : CarriedSections(doc, "WaveForm")) {
        const int a = AnalysisOf(carried);
        if (a < 0)
            continue;
        // The row's colour is not carried: palette colour 0 in the low four bits of its style.
        CPlotRow row;
        for (const auto& [key, value] : carried) {
            static const char* const kKeys[4] = {"XExp", "YExp", "XRng", "YRng"};
            for (int c = 0; c < 4; ++c)
                if (strcasecmp(key.c_str(), kKeys[c]) == 0)
                    row.columns[c] = value;
            if (strcasecmp(key.c_str(), "Plt") == 0)
                row.group = value.size() > 1 || (!value.empty() && value > "9") ? "9" : value;
            if (strcasecmp(key.c_str(), "Options") == 0) {
                const std::string upper = Upper(value);
                row.style |= NamesWord(upper, "OUTPUT") ? 0x20 : 0;
                row.style |= NamesWord(upper, "LINEARX") ? 0x40 : 0;
                row.style |= NamesWord(upper, "LINEARY") ? 0x80 : 0;
            }
        }
        for (int c = 2; c < 4; ++c) {
            std::string& range = row.columns[c];
            if (strcasecmp(range.c_str(), "AutoAlways") == 0)
                range = "Auto";
            else if (a == 0 && strcasecmp(range.c_str(), "TMAX,TSTART") == 0)
                range = limits_[0][0];
            ReplaceWord(range, "TSTART", "TMIN");
        }
        rows_[a].push_back(std::move(row));
    }
    // The format steps one analysis: the one with the most stepped quantities (the first of them
    // on a tie), of which the first quantity is written. A section naming no analysis of the three
    // counts for the transient analysis.
    const auto steppings = CarriedSections(doc, "Stepping");
    int stepped[kAnalysisCount] = {};
    for (const auto& carried : steppings)
        ++stepped[std::max(AnalysisOf(carried), 0)];
    int mostStepped = 0;
    for (int a = 1; a < kAnalysisCount; ++a)
        if (stepped[a] > stepped[mostStepped])
            mostStepped = a;
    for (const auto& carried : steppings) {
        if (std::max(AnalysisOf(carried), 0) != mostStepped)
            continue;
        static const char* const kKeys[5] = {"Name", "Param", "From", "To", "Value"};
        for (const auto& [key, value] : carried) {
            for (int i = 0; i < 5; ++i)
                if (strcasecmp(key.c_str(), kKeys[i]) == 0)
                    stepping_[i] = value;
            if (strcasecmp(key.c_str(), "Status") == 0 && strcasecmp(value.c_str(), "On") == 0)
                steppingFlags_ |= kSteppingOn;
            else if (strcasecmp(key.c_str(), "Method") == 0)
                steppingFlags_ |= strcasecmp(value.c_str(), "Log") == 0
                    ? 0x01
                    : (strcasecmp(value.c_str(), "List") == 0 ? 0x40 : 0x02);
            else if (strcasecmp(key.c_str(), "Parameter Type") == 0)
                steppingFlags_ |= strcasecmp(value.c_str(), "Model") == 0
                    ? 0x04
                    : (strcasecmp(value.c_str(), "Symbolic") == 0 ? 0x20 : 0x08);
        }
        // The stepped items of the name: its comma-separated names.
        if (!Trimmed(stepping_[0]).empty())
            steppedCount_ =
                1 + static_cast<long>(std::count(stepping_[0].begin(), stepping_[0].end(), ','));
        break;
    }
    // The schematic pages of the run section; its text pages are written apart, their texts joined
    // into the one text page.
    const CCirSection* pages =
        section < run->Circuit().SectionCount() ? &run->Circuit().sections[static_cast<size_t>(section)] : nullptr;
    long schematic = 0;
    if (pages) {
        for (const CCirPage& page : pages->pages) {
            if (page.kind == kPageSchematic)
                ++schematic;
            else if (page.kind == kPageText && !Trimmed(page.Text()).empty())
                textPage_ += (textPage_.empty() ? "" : "\r\n") + page.Text();
        }
        for (int i = 0; i < kPaneCount; ++i)
            panePages_[i] = pages->currentPage[i];
    }
    schematicPages_ = std::max(schematic, 1L);
}

std::string WritePositionalCircuit(const CCTDoc& doc, long* drawingPages)
{
    std::string out;
    CPositionalFile file(&out);
    file.Write(doc);
    if (drawingPages)
        *drawingPages = file.SchematicPages();
    return out;
}

int WriteOldVersionFile(CCTDoc& doc, const std::string& path)
{
    if (!doc.GetThread()) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    long pages = 0;
    const std::string text = WritePositionalCircuit(doc, &pages);
    // A file the release's reader would refuse is not written.
    if (pages > kMaxPositionalPages) {
        WaitDialog(nullptr, 0, "E", kMsgPositionalTooManyPages, doc.path.c_str(),
                   static_cast<int>(pages), kMaxPositionalPages);
        return kStatusAlreadyReported;
    }
    CTextFile file;
    // Bytes as they stand: the text page's length counts its own line ends.
    return SaveThroughTemporaryFile(path, file, "wb", [&] { file.WriteRaw(text.c_str()); });
}
