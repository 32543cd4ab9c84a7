/*
 * Turns the lines of one shapedef section into a shape, and a shape back into lines, for text
 * versions before and after 10.00. Reading runs from ReadShapeDef through CLineReader, which takes
 * key lines from the shared CShapeTextReader: an object line appends an object, and the attribute
 * lines after it change that last object. CFieldCursor splits a value into its fields. Writing
 * keeps the same order, each object's attributes straight after its own line, so the order of
 * lines carries meaning. Included shapes must be resolved and their extents computed before
 * WriteShapeDef runs.
 */
#include "components/shape_text.h"

#include "components/comp_lib_file.h"
#include "support/status_codes.h"
#include "support/value_text.h"
#include "support/text_copy.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shapetext_detail {

constexpr int kMaxListCount = 100000;   // pin lines or points of one object

std::string Trimmed(const std::string& text) { return TrimmedCopy(text, " \t\n\v\f\r"); }

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for a negative char, which
    // bytes above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The comma-separated fields of a value, read one by one. A quoted field keeps its commas.
class CFieldCursor {
public:
    explicit CFieldCursor(const std::string& value) : text_(value) {}
    // Tells whether only blanks remain. After "5," has given its first field this is already true,
    // although Next would still hand out one empty field.
    bool AtEnd() const { return SkipBlanks(pos_) >= text_.size(); }
    // The next field as text (quotes kept), or false when none is left.
    bool Next(std::string* field)
    {
        // A trailing comma counts as one more, empty field: "7," gives "7" and then "". At the end
        // of the text consumedAll_ is still false after the comma, so one more call succeeds and
        // only the call after it returns false. An empty value likewise gives one empty field.
        size_t at = SkipBlanks(pos_);
        if (at >= text_.size() && consumedAll_)
            return false;
        size_t end = at;
        // The search for the comma starts behind the closing quote, so "a,b",5 gives "a,b" with
        // its quotes and then 5. Without a closing quote the rest of the value is one field.
        if (end < text_.size() && text_[end] == '"') {
            const size_t close = text_.find('"', end + 1);
            end = close == std::string::npos ? text_.size() : close + 1;
        }
        end = text_.find(',', end);
        if (end == std::string::npos) {
            *field = Trimmed(text_.substr(at));
            pos_ = text_.size();
            consumedAll_ = true;
        } else {
            *field = Trimmed(text_.substr(at, end - at));
            pos_ = end + 1;
        }
        return true;
    }
    // The next field as a whole number; false (and *bad set) when it is missing or no number.
    bool NextInt(int* value, bool* bad)
    {
        // *bad is set on failure but not cleared on success, so one flag can serve a whole chain
        // of calls joined with &&, which stops at the first field that fails.
        std::string field;
        if (!Next(&field) || field.empty()) {
            *bad = true;
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(field.c_str(), &end, 10);
        // The whole field must be a number: "12" passes, "12x" does not. The errno test catches
        // overflow where long has 32 bits, the range test where it is wider. The range is
        // symmetric, so -2147483648 is refused.
        if (*end != '\0' || errno != 0 || number < -2147483647L || number > 2147483647L) {
            *bad = true;
            return false;
        }
        *value = static_cast<int>(number);
        return true;
    }
    // The next field without its surrounding double quotes; false when none is left.
    bool NextQuoted(std::string* value)
    {
        std::string field;
        if (!Next(&field))
            return false;
        // The size test keeps a field of one lone quote as it is, since its front and back would
        // be the same character.
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        *value = field;
        return true;
    }

private:
    size_t SkipBlanks(size_t at) const
    {
        while (at < text_.size() && std::isspace(static_cast<unsigned char>(text_[at])))
            ++at;
        return at;
    }
    std::string text_;
    size_t pos_ = 0;
    bool consumedAll_ = false;
};

std::string Unquoted(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The position in the list is the kind's number, so "inv" gives 2. An unknown or empty name counts
// as no pin mark and does not fail the section. BlockPinKindName keeps the same list in the same
// order; change both together.
int BlockPinKindOf(const std::string& name)
{
    static const char* const kNames[] = {"None", "Clock", "Inv", "InvClock", "Line"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(name.c_str(), kNames[i]) == 0)
            return i;
    return kBlockPinNone;
}

const char* BlockPinKindName(int kind)
{
    static const char* const kNames[] = {"None", "Clock", "Inv", "InvClock", "Line"};
    return kind >= 0 && kind <= 4 ? kNames[kind] : "None";
}

// End marks use the low four bits and begin marks the same order from 0x1000 up: "Dot" is 1 << 2 =
// 0x0004 at the end and 0x1000 << 2 = 0x4000 at the beginning. An unknown name gives 0, which
// leaves the object's lineEnds unchanged when it is or-ed in.
uint16_t LineEndBit(const std::string& name, bool begin)
{
    static const char* const kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(name.c_str(), kNames[i]) == 0)
            return static_cast<uint16_t>(begin ? 0x1000 << i : 1 << i);
    return 0;
}

// Reads one section into one shape. It moves the position in the caller's reader, so after the
// section the caller goes on from reader.next. currentIndex names the object that attribute lines
// apply to, -1 before the first object.
struct CLineReader {
    CShapeTextReader& reader;
    CShapeDef& shape;
    CShapeObject* current = nullptr;   // index kept: the array may move
    int currentIndex = -1;

    // Records the fault with a line number counted from 1, then moves on to the next section
    // header without consuming it. The caller can therefore leave out this shape and continue with
    // the following section.
    int Fail(size_t lineIndex, const char* reason)
    {
        reader.faultLine = static_cast<int>(lineIndex) + 1;
        reader.fault = reason;
        while (reader.next < reader.lines.size() && !CShapeTextReader::IsSectionHeader(reader.lines[reader.next]))
            ++reader.next;
        return kStatusBadFormat;
    }
    CShapeObject* Current() { return currentIndex >= 0 ? &shape.objects[static_cast<size_t>(currentIndex)] : nullptr; }
    // AddObject may move the array, so a pointer taken from Current() before this call must not be
    // used after it.
    CShapeObject* Add(int type)
    {
        shape.AddObject(type);
        currentIndex = shape.ObjectCount() - 1;
        return Current();
    }
    // The next key line of the section (comment and empty lines passed); false at the section's end.
    bool NextKeyLine(std::string* key, std::string* value, size_t* lineIndex)
    {
        while (reader.next < reader.lines.size()) {
            const std::string& line = reader.lines[reader.next];
            // The header is left unread, because it belongs to the caller. Nothing in this section
            // moves past it.
            if (CShapeTextReader::IsSectionHeader(line))
                return false;
            const std::string trimmed = Trimmed(line);
            *lineIndex = reader.next++;
            if (trimmed.empty() || trimmed[0] == ';')
                continue;
            // Only the first equal sign splits the line, so later ones stay in the value. A line
            // without one becomes a key with an empty value. Keys are made upper case here, so
            // every key compared against them must be written in capitals.
            const size_t equal = trimmed.find('=');
            *key = Upper(Trimmed(trimmed.substr(0, equal)));
            *value = equal == std::string::npos ? std::string() : Trimmed(trimmed.substr(equal + 1));
            // Texts of version 12 pass their keys and shape names through the name conversion. It
            // may change the case of a key, hence the second Upper.
            if (reader.version == 12) {
                *key = Upper(FixVersion8SwitchName(*key));
                if (*key == "NAME")
                    *value = FixVersion8SwitchName(*value);
            }
            return true;
        }
        return false;
    }
    // Peeks whether the next key line has the key (consumes it either way, as the lists do).
    bool NextListLine(const char* wanted, std::string* value, size_t* lineIndex)
    {
        std::string key;
        if (!NextKeyLine(&key, value, lineIndex))
            return false;
        return key == wanted;
    }
    // Takes the next field, if there is one, so it must be called just after the numbers that
    // stand before the mark.
    bool SolidMark(CFieldCursor& fields)
    {
        std::string rest;
        return fields.Next(&rest) && strcasecmp(rest.c_str(), "SOLID") == 0;
    }

    // Numbers read before a bad one are already stored in the rectangle. That does no harm,
    // because the failure makes the whole section fail.
    int ReadRect(CFieldCursor& fields, CShapeRect* rect, size_t lineIndex)
    {
        bool bad = false;
        fields.NextInt(&rect->x1, &bad) && fields.NextInt(&rect->y1, &bad) && fields.NextInt(&rect->x2, &bad) &&
            fields.NextInt(&rect->y2, &bad);
        return bad ? Fail(lineIndex, "the rectangle needs four whole numbers") : 0;
    }

    // Appends the object of one object line. A block or polygon also takes its list lines from the
    // reader here, so the loop in ReadShapeDef goes on behind them.
    int ReadObjectLine(int type, const std::string& value, size_t lineIndex)
    {
        CFieldCursor fields(value);
        bool bad = false;
        if (type == kShapeText) {
            CShapeObject* object = Add(kShapeText);
            object->fillColor = kColorDefault;
            // Older texts hold the string, rectangle and font on the one Text line. Later ones
            // hold only the string here, and the TextInfo line that follows fills in the rectangle
            // and font.
            if (reader.version < kShapeTextInfoLines) {
                std::string text;
                fields.NextQuoted(&text);
                object->text = text.substr(0, 400);
                if (int rc = ReadRect(fields, &Current()->rect, lineIndex))
                    return rc;
                return ReadFontFields(fields, lineIndex, false);
            }
            // The whole value is the string, so commas in it need no care; only the outer quotes
            // are taken off.
            std::string text = Unquoted(value);
            UnescapeText(text.data());
            // UnescapeText works in place on the characters and cannot change the std::string's
            // length, so the length is brought back to the new terminator.
            text.resize(std::strlen(text.c_str()));
            Current()->text = text;
            return 0;
        }
        if (type == kShapeBlock) {
            CShapeObject* object = Add(kShapeBlock);
            if (int rc = ReadRect(fields, &object->rect, lineIndex))
                return rc;
            // The field before the pin count is read and dropped; WriteShapeDef puts 0 there.
            int skipped = 0;
            int count = 0;
            fields.NextInt(&skipped, &bad) && fields.NextInt(&count, &bad);
            // The count is checked before the vector is sized with it, so a damaged number cannot
            // ask for a huge or negative amount of memory.
            if (bad || count < 0 || count > kMaxListCount)
                return Fail(lineIndex, "a block needs its pin count");
            std::vector<CBlockPin> pins(static_cast<size_t>(count));
            // A list shorter than its count is accepted: with a count of 3 and two BlockLine lines
            // before the next header, the third pin keeps its default values. A line that is there
            // but has bad numbers fails the section.
            for (int i = 0; i < count; ++i) {
                std::string line;
                size_t at = 0;
                if (!NextListLine("BLOCKLINE", &line, &at))
                    break;
                CFieldCursor pinFields(line);
                std::string kindName;
                pinFields.NextQuoted(&kindName);
                CBlockPin& pin = pins[static_cast<size_t>(i)];
                pin.kind = BlockPinKindOf(kindName);
                pinFields.NextInt(&pin.x, &bad) && pinFields.NextInt(&pin.y, &bad);
                if (bad)
                    return Fail(at, "a block line needs its kind and two whole numbers");
            }
            Current()->pins = std::move(pins);
            return 0;
        }
        if (type == kShapeArc) {
            CShapeObject* object = Add(kShapeArc);
            if (int rc = ReadRect(fields, &object->rect, lineIndex))
                return rc;
            fields.NextInt(&object->arcStart.x, &bad) && fields.NextInt(&object->arcStart.y, &bad) &&
                fields.NextInt(&object->arcEnd.x, &bad) && fields.NextInt(&object->arcEnd.y, &bad);
            return bad ? Fail(lineIndex, "an arc needs eight whole numbers") : 0;
        }
        if (type == kShapePolyClosed || type == kShapePolyOpen) {
            int count = 0;
            if (!fields.NextInt(&count, &bad) || count < 0 || count > kMaxListCount)
                return Fail(lineIndex, "a polygon needs its point count");
            const bool solid = SolidMark(fields);
            CShapeObject* object = Add(type);
            // Before the attribute lines existed, the word SOLID was the only record of a fill:
            // without it a closed polygon is unfilled, with it it has the default fill. In later
            // texts the default stands until an FColor line replaces it.
            object->fillColor = type == kShapePolyClosed && reader.version < kShapeTextAttributes && !solid
                                    ? kColorNone
                                    : kColorDefault;
            std::vector<CShapePoint> points(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                std::string line;
                size_t at = 0;
                if (!NextListLine("POLYLINE", &line, &at))
                    break;
                CFieldCursor pointFields(line);
                pointFields.NextInt(&points[static_cast<size_t>(i)].x, &bad) &&
                    pointFields.NextInt(&points[static_cast<size_t>(i)].y, &bad);
                if (bad)
                    return Fail(at, "a polygon point needs two whole numbers");
            }
            Current()->points = std::move(points);
            // The text holds no rectangle for a polygon, so its bounds come from the points and
            // can only be computed once these are in place.
            Current()->UpdatePolyBounds();
            return 0;
        }
        CShapeObject* object = Add(type);
        if (int rc = ReadRect(fields, &object->rect, lineIndex))
            return rc;
        const bool solid = SolidMark(fields);
        // The same SOLID rule as for polygons, limited to the types that could be filled in the
        // old texts; WriteShapeDef applies it in reverse.
        Current()->fillColor =
            !solid && reader.version < kShapeTextAttributes && IsOldFillShapeType(type) ? kColorNone : kColorDefault;
        Current()->flags = 0;
        return 0;
    }

    // Size, style and the quoted face name, then (TextInfo) the text orientation.
    int ReadFontFields(CFieldCursor& fields, size_t lineIndex, bool withOrientation)
    {
        CShapeObject* object = Current();
        bool bad = false;
        int size = 0;
        int style = 0;
        fields.NextInt(&size, &bad) && fields.NextInt(&style, &bad);
        if (bad)
            return Fail(lineIndex, "a text needs its size and style");
        // The result is not checked: a missing or empty face name falls back to Arial, and a
        // longer one is cut to 32 characters.
        std::string face;
        fields.NextQuoted(&face);
        if (face.size() > 32)
            face.resize(32);
        object->font.height = static_cast<int16_t>(size);
        object->font.styleBits = static_cast<uint8_t>(style);
        object->font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face.empty() ? "Arial" : face.c_str()));
        object->font.color = 0;
        if (withOrientation) {
            int orientation = 0;
            // The orientation may be absent, because the writer leaves it out when it is 0. The
            // mask keeps it within 0 to 7, so 9 becomes 1.
            if (!fields.AtEnd() && !fields.NextInt(&orientation, &bad))
                return Fail(lineIndex, "the text orientation is no whole number");
            object->textOrientation = static_cast<int16_t>(orientation & 7);
        }
        return 0;
    }

    // Tries the keys in a fixed order: the shape's name, included shapes, object types, and last
    // the attributes of the current object. Only object lines and TextInfo can fail; the other
    // attributes take what they can read.
    int ReadLine(const std::string& key, const std::string& value, size_t lineIndex)
    {
        if (key == "NAME") {
            // The name is taken as it stands, without removing quotes, just as WriteShapeDef
            // writes it.
            shape.name = value;
            return 0;
        }
        if (key == "ROOT") {
            CFieldCursor fields(value);
            std::string name;
            fields.NextQuoted(&name);
            if (name.size() > 100)
                name.resize(100);
            // Only the name and place are stored here. The included shape itself is looked up by
            // name in a later pass, since it may lie further on in the file or in another library.
            CShapeObject* object = Add(kShapeRoot);
            object->rootName = name;
            bool bad = false;
            int orientation = 0;
            fields.NextInt(&object->rootPlace.x, &bad) && fields.NextInt(&object->rootPlace.y, &bad) &&
                fields.NextInt(&orientation, &bad);
            if (bad)
                return Fail(lineIndex, "an included shape needs its name, place and orientation");
            Current()->rootOrientation = static_cast<int16_t>(orientation & 7);
            return 0;
        }
        if (key == "POLYCLOSED")
            return ReadObjectLine(kShapePolyClosed, value, lineIndex);
        if (key == "POLYOPEN")
            return ReadObjectLine(kShapePolyOpen, value, lineIndex);
        // A result of 0 means that the key names no object type, so the line can only be an
        // attribute.
        const int type = ShapeTypeCode(key.c_str());
        if (type != 0)
            return ReadObjectLine(type, value, lineIndex);
        CShapeObject* object = Current();
        if (!object)
            return 0;   // attributes before any object are ignored
        if (key == "TEXTINFO" && object->type == kShapeText) {
            CFieldCursor fields(value);
            if (int rc = ReadRect(fields, &object->rect, lineIndex))
                return rc;
            return ReadFontFields(fields, lineIndex, true);
        }
        if (key == "TEXTUP" && object->type == kShapeText)
            object->textUp = strcasecmp(value.c_str(), "True") == 0;
        else if (key == "PICTUREROTATION")
            object->pictureRotation = static_cast<uint8_t>(std::atoi(value.c_str()) & 7);
        else if (key == "WEIGHT")
            object->weight = static_cast<uint8_t>(std::atoi(value.c_str()));
        else if (key == "PATTERN")
            PenStyleFromName(&object->pattern, value.c_str());
        else if (key == "ENDPOINT")
            object->lineEnds = static_cast<uint16_t>(object->lineEnds | LineEndBit(value, false));
        else if (key == "BEGINPOINT")
            object->lineEnds = static_cast<uint16_t>(object->lineEnds | LineEndBit(value, true));
        else if (key == "FCOLOR")
            object->fillColor = ParseColorName(value.c_str());
        else if (key == "BCOLOR")
            object->borderColor = ParseColor(value.c_str());
        // An unknown key, or a text attribute on another type of object, matches nothing above and
        // is passed over without a fault.
        return 0;
    }
};

// ---- writing ----

void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats at most 1199 characters; anything longer is cut. Strings without a length limit, such as
// an object's text, therefore go through KeyLine or are appended directly.
void Line(std::string& out, const char* format, ...)
{
    char buffer[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out += buffer;
    out += "\r\n";
}

void KeyLine(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

// The default and fill-pattern values are markers and not real colors, so they are written as
// plain decimal numbers and not as HTML colors.
std::string ColorValueText(uint32_t color)
{
    if (color == kColorNone)
        return "None";
    char text[50];
    if (color == kColorDefault || color == kColorFillPattern)
        std::snprintf(text, sizeof text, "%u", color);
    else
        FormatHtmlColor(text, sizeof text, color);
    return text;
}

std::string FillValueText(uint32_t value)
{
    if (!(value & kFillPatternFlag))
        return ColorValueText(value);
    // With the flag taken off, the value is an index into the table of fill patterns.
    const FillPatternEntry* entry = GetFillPatternEntry(static_cast<int>(value & ~kFillPatternFlag));
    if (!entry)
        return "";
    if (entry->kind == kFillKindPicture) {
        const char* mode = entry->pictureMode == kPictureTile     ? "Tile"
                           : entry->pictureMode == kPictureCenter ? "Center"
                                                                  : "Fit_to_Size";
        return "\"" + entry->pictureFile + "\"," + mode;
    }
    // The second color is written before the first; the order is part of the text form.
    return std::to_string(entry->style) + "," + ColorValueText(entry->color2) + "," + ColorValueText(entry->color1);
}

bool IsPictureFill(uint32_t fill)
{
    return (fill & kFillPatternFlag) && GetFillPatternKind(static_cast<int>(fill & ~kFillPatternFlag)) == kFillKindPicture;
}

// Writes only what differs from the default or unset value. The reader gives these lines to the
// last object it added, so this must run directly after that object's own line and before the next
// one.
void WriteAttributes(std::string& out, const CShapeObject& object)
{
    if (object.borderColor != kColorDefault)
        KeyLine(out, "BColor", ColorValueText(object.borderColor));
    if (object.fillColor != kColorDefault && IsFillColorShapeType(object.type)) {
        if (IsPictureFill(object.fillColor) && object.pictureRotation != 0)
            Line(out, "PictureRotation=%d", object.pictureRotation);
        KeyLine(out, "FColor", FillValueText(object.fillColor));
    }
    if (object.weight != kShapeUnset)
        Line(out, "Weight=%d", object.weight);
    if (object.pattern != kShapeUnset) {
        const char* name = object.pattern == 0 ? "Solid" : PenStyleName(object.pattern, kShapeTextVersion);
        if (name)
            KeyLine(out, "Pattern", name);
    }
    static const char* const kEnds[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    // Only one end mark is written, the first one set in the order of the list: 0x0002 gives
    // EndPoint=Arrow. The begin marks below follow the same order of preference.
    for (int i = 0; i < 4; ++i)
        if (object.lineEnds & (1 << i)) {
            KeyLine(out, "EndPoint", kEnds[i]);
            break;
        }
    if (object.lineEnds & (kLineBeginArrowF | kLineBeginArrow))
        KeyLine(out, "BeginPoint", (object.lineEnds & kLineBeginArrowF) ? "ArrowF" : "Arrow");
    else if (object.lineEnds & (kLineBeginDot | kLineBeginDiamond))
        KeyLine(out, "BeginPoint", (object.lineEnds & kLineBeginDot) ? "Dot" : "Diamond");
}

// The Root's place as texts before 10.00 kept it: the corner of the turned included shape.
CShapePoint OldRootPlace(const CShapeObject& object)
{
    if (!object.included)
        return object.rootPlace;
    // The corner depends on the included shape's extent, so that must be up to date. Turning can
    // swap the sides of the rectangle; Normalized puts the smaller coordinates into x1 and y1
    // again.
    const CShapeRect turned =
        ShapeTransformRect(object.included->extent, object.rootOrientation, object.rootPlace.x, object.rootPlace.y)
            .Normalized();
    return {turned.x1, turned.y1};
}

} // namespace shapetext_detail

// Only the first character after blanks and tabs counts, so a bracket inside a value does not end
// a section.
bool CShapeTextReader::IsSectionHeader(const std::string& line)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at < line.size() && line[at] == '[';
}

// CR, LF and CR LF each end one line, and empty lines are kept: "a\r\n\r\nb" gives "a", "" and
// "b". An index plus one is thus the line number that fault reports use. A line end at the very
// end of the text adds no empty line.
std::vector<std::string> CShapeTextReader::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// reader.next must already stand behind the section's own header; standing on it, the call would
// return 0 with nothing read. On failure the shape keeps the objects read so far, and the caller
// has to discard it.
int ReadShapeDef(CShapeTextReader& reader, CShapeDef& shape)
{
    using namespace shapetext_detail;
    // Marks that the places of included shapes are corners of the turned shape and not origins.
    // They can be converted only when the included shapes and their extents are known.
    if (reader.version < kShapeTextAttributes)
        shape.oldPlacement = 1;
    CLineReader lines{reader, shape};
    std::string key;
    std::string value;
    size_t lineIndex = 0;
    while (lines.NextKeyLine(&key, &value, &lineIndex))
        if (int rc = lines.ReadLine(key, value, lineIndex)) {
            shape.extentDirty = 1;
            return rc;
        }
    // The extent is only marked as out of date, because it may depend on included shapes that are
    // not resolved yet.
    shape.extentDirty = 1;
    return 0;
}

void WriteShapeDef(std::string& out, const CShapeDef& shape, uint32_t version)
{
    using namespace shapetext_detail;
    KeyLine(out, "Name", shape.name);
    for (const CShapeObject& object : shape.objects) {
        const CShapeRect& r = object.rect;
        const bool old = version < kShapeTextAttributes;
        // The old form can say only filled or not filled, so any fill color or pattern becomes the
        // word SOLID.
        const bool solid = old && IsOldFillShapeType(object.type) && object.fillColor != kColorNone;
        switch (object.type) {
        case kShapeArc:
            Line(out, "Arc=%d,%d,%d,%d , %d,%d,%d,%d", r.x1, r.y1, r.x2, r.y2, object.arcStart.x, object.arcStart.y,
                 object.arcEnd.x, object.arcEnd.y);
            break;
        case kShapeBlock:
            Line(out, "Block=%d,%d,%d,%d,0,%d", r.x1, r.y1, r.x2, r.y2, static_cast<int>(object.pins.size()));
            for (const CBlockPin& pin : object.pins)
                Line(out, "BlockLine=\"%s\",%d,%d", BlockPinKindName(pin.kind), pin.x, pin.y);
            break;
        case kShapePolyClosed:
        case kShapePolyOpen:
            Line(out, "%s=%d%s", object.type == kShapePolyClosed ? "PolyClosed" : "PolyOpen",
                 static_cast<int>(object.points.size()), solid ? ",SOLID" : "");
            for (const CShapePoint& point : object.points)
                Line(out, "PolyLine=%d,%d", point.x, point.y);
            break;
        case kShapeText:
            if (version < kShapeTextInfoLines) {
                std::string text = object.text;
                // In the old form the string is a field that ends at the next double quote, so
                // quotes inside it become apostrophes: 5" is written as 5'. The later form escapes
                // the text instead.
                for (char& c : text)
                    if (c == '"')
                        c = '\'';
                out += "Text=\"" + text + "\"";
                Line(out, ",%d,%d,%d,%d,%d,%d,\"%s\"", r.x1, r.y1, r.x2, r.y2, object.font.height,
                     object.font.styleBits, GetFaceName(object.font.faceIndex));
            } else {
                std::string text = object.text;
                EscapeText(text);
                KeyLine(out, "Text", "\"" + text + "\"");
                std::string info;
                char buffer[200];
                std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d,%d,\"%s\"", r.x1, r.y1, r.x2, r.y2,
                              object.font.height, object.font.styleBits, GetFaceName(object.font.faceIndex));
                info = buffer;
                if (object.textOrientation != 0)
                    info += "," + std::to_string(object.textOrientation);
                KeyLine(out, "TextInfo", info);
                if (object.textUp)
                    KeyLine(out, "TextUp", "True");
            }
            break;
        case kShapeRoot: {
            // This continue goes on with the next object and not just out of the switch.
            // Attributes written without an object line of their own would be read back as
            // belonging to the object before.
            if (!object.included)
                continue;
            const CShapePoint place = old ? OldRootPlace(object) : object.rootPlace;
            Line(out, "Root=\"%s\",%d,%d,%d", object.rootName.c_str(), place.x, place.y, object.rootOrientation);
            break;
        }
        default:
            if (!IsSimpleShapeType(object.type))
                continue;
            // Versions before the current one have no picture type, so the picture's frame is
            // written as a plain rectangle.
            Line(out, "%s=%d,%d,%d,%d%s",
                 object.type == kShapePicture && version < kShapeTextVersion ? "Rectangle" : ShapeTypeName(object.type),
                 r.x1, r.y1, r.x2, r.y2, solid ? ",SOLID" : "");
            break;
        }
        if (version >= kShapeTextAttributes)
            WriteAttributes(out, object);
    }
}

// Gives the shape text version to use with a circuit file's version. Versions before 10.00 are
// small numbers such as 12 and later ones start at 0xa0000, so the version comparisons here work
// across both kinds. Mostly the later values are passed through, but 0xb0001 becomes 0xb0000. A
// circuit version not in the list gives 7, the oldest form.
uint32_t ShapeVersionForCircuitVersion(uint32_t circuitVersion)
{
    switch (circuitVersion) {
    case 0x50014: return 8;
    case 0x60000: return 10;
    case 0x70000: return 11;
    case 0x80000: return 12;
    case 0x80001: return 13;
    case 0x90000: return 14;
    case 0xa0000: return 0xa0000;
    case 0xa0001: return 0xa0001;
    case 0xb0001: return 0xb0000;
    default: return 7;
    }
}
