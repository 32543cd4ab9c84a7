// Reading and writing the "AObject" section of one analysis graphic object.
#include "plots/plot_object_file.h"

#include "support/owned_string.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// Compared in FixObjectStyle, which renumbers the pen patterns of files below this version.
constexpr uint32_t kFirstPatternNamesVersion = 0x80000;   // older files knew four pen patterns

std::string Trimmed(const std::string& text) { return TrimmedCopy(text, " \t"); }

// Takes its argument by value because the unquoting edits the string in place, so the caller's
// text stays as it was.
std::string WithoutQuotes(std::string text)
{
    CStrUnquote(text);
    return text;
}

// Case does not matter, and whatever is neither word, "1" and an empty value included, counts as
// false. A malformed truth value therefore never makes the reader refuse an object.
bool IsTrue(const std::string& value)
{
    return strcasecmp(value.c_str(), "True") == 0 || strcasecmp(value.c_str(), "Yes") == 0;
}

// A whole number, and nothing after it but blanks.
bool ParseWhole(const std::string& text, int32_t* out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno only when it fails, so an ERANGE left by an earlier call would otherwise
    // make a good number look out of range.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // No digits at all leaves end at begin. The explicit 32-bit bounds are needed where long has
    // 64 bits: 3000000000 parses there without ERANGE but would not fit the result.
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Refuses "12abc" but accepts "12 ". The output is written only after this check, so a refused
    // text leaves the caller's value unchanged.
    if (*end)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// A real number up to the next comma or the end; the cursor moves past the comma.
bool ParseRealItem(const char*& text, double* out)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Something other than a comma after the number, as in "1.5x,2", refuses the item instead of
    // silently dropping the rest.
    if (*end && *end != ',')
        return false;
    *out = value;
    // For "1.5, 2" the cursor ends on the blank before 2, which the next call skips. After the
    // last item it rests on the terminating zero, which callers test to detect surplus values.
    text = *end == ',' ? end + 1 : end;
    return true;
}

std::string Real17(double value)
{
    // Seventeen significant digits bring an IEEE double back unchanged when it is read again. The
    // longest such text, with sign, point and exponent, is well under 40 characters.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string ColorText(uint32_t color)
{
    // The special values must be sorted out before the HTML formatting: no colour becomes a word,
    // the other two become plain decimal numbers, and everything else is formatted as an HTML
    // colour.
    if (color == kColorNone)
        return "None";
    if (color == kColorDefault || color == kColorFillPattern)
        return std::to_string(color);
    char buffer[16];
    FormatHtmlColor(buffer, sizeof buffer, color);
    return buffer;
}

std::string FontText(const FontSpec& font)
{
    // In a font the missing colour is spelled in capitals, unlike the "None" that ColorText gives
    // the CFill and CBorder keys.
    std::string color = font.color == kColorNone ? "NONE" : ColorText(font.color);
    return "Height=" + std::to_string(font.height) + ",FStyle=" + std::to_string(font.styleBits) + ",Color=" + color +
           ",Name=" + GetFaceName(font.faceIndex);
}

uint32_t EndArrowOf(const std::string& name)
{
    // The position in this table is the bit number, so its order must stay equal to the one in
    // EndArrowName. "Dot" at index 2 gives 4, which the reader shifts by 12 to 0x4000 for a
    // BeginPoint. An unknown name gives 0, no end mark.
    static constexpr const char* kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int index = 0; index < 4; ++index)
        if (strcasecmp(name.c_str(), kNames[index]) == 0)
            return 1u << index;
    return 0;
}

const char* EndArrowName(uint32_t flags, int shift)
{
    // The inverse of EndArrowOf, with shift 0 for the end point and 12 for the begin point. If
    // several bits are set the lowest one wins, and null tells the writer to leave the key out.
    static constexpr const char* kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int index = 0; index < 4; ++index)
        if (flags & (1u << (index + shift)))
            return kNames[index];
    return nullptr;
}

bool HasArrowEnds(int kind)
{
    // These kinds get the EndPoint and BeginPoint keys in the file. The writer also uses the list
    // the other way round: of them, only the Point Tag may have a CFill key.
    return kind == kObjLine || kind == kObjVerticalTag || kind == kObjPointTag || kind == kObjHorizontalTag ||
           kind == kObjPerformanceTag;
}

// The kinds that refer to two plots. They alone are written with w2, AliasID2 and Posm, and for
// the others the reader makes the second plot equal to the first.
bool IsMeasure(int kind) { return kind == kObjVerticalTag || kind == kObjHorizontalTag; }

// The text split at its line breaks (CR LF, or a lone CR or LF).
std::vector<std::string> TextLines(const std::string& text)
{
    // Starting with one empty line means an empty text yields one line, not none, and a text
    // ending in a break yields an empty last line. Both survive the trip through one key per line.
    std::vector<std::string> lines(1);
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' || text[at] == '\n') {
            // Skips the LF of a CR LF pair so that it counts as one break; "a\r\nb" gives two
            // lines, not three.
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            lines.emplace_back();
        } else {
            lines.back() += text[at];
        }
    }
    return lines;
}

// The border a shape shows when its file gave it none, and the patterns of older files.
void FixObjectStyle(CPlotObject& object, uint32_t version)
{
    CObjectStyle& style = object.style;
    // A kind that is not filled gets the default border whenever it has none, since nothing else
    // would show. A filled kind gets it only when its fill is missing too, and filled Text and
    // Picture objects may stay without both.
    if (style.border == kColorNone &&
        (!IsFilledKind(object.kind) ||
         (style.fill == kColorNone && object.kind != kObjText && object.kind != kObjPicture)))
        style.border = kObjDefaultBorder;
    // Patterns 1 to 4 of such files move to 6 to 9, so 2 becomes 7. Only lines of width 1 are
    // renumbered, and newer files must not pass through here or their patterns would shift.
    if (version < kFirstPatternNamesVersion && style.width == 1 && style.pattern >= 1 && style.pattern <= 4)
        style.pattern = static_cast<uint8_t>(style.pattern + 5);
}

} // namespace

std::string FormatVertexValue(double value, int endCode)
{
    // The end code decides before the value does, because a vertex at an end of the axis has no
    // meaningful number; ParseVertexValue stores 0.0 there.
    if (endCode == kVertexMin)
        return "MIN";
    if (endCode == kVertexMax)
        return "MAX";
    char buffer[40];
    // Vertices are written with ten significant digits, while the corners of other objects go
    // through Real17 with seventeen.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

bool ParseVertexValue(const char*& text, double* value, int32_t* endCode)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // The words are tried before the number. For "MIN,3.5" the first call returns kVertexMin and
    // leaves the cursor at "3.5"; the second call returns 3.5 and leaves it at the end.
    for (const auto& [name, code] : {std::pair<const char*, int32_t>{"MIN", kVertexMin}, {"MAX", kVertexMax}}) {
        if (strncasecmp(text, name, 3) == 0) {
            const char* after = text + 3;
            while (*after == ' ' || *after == '\t')
                ++after;
            // The word must stand alone. "MINx" is not taken as MIN but goes on to the number
            // parser, which refuses it.
            if (*after && *after != ',')
                continue;
            *value = 0.0;
            *endCode = code;
            text = *after == ',' ? after + 1 : after;
            return true;
        }
    }
    *endCode = kVertexValue;
    return ParseRealItem(text, value);
}

// Applies the lines to the object in their order, then settles what depends on several keys at
// once. A repeated simple key overrides the earlier one, while flag keys only add bits. On a
// refusal the object keeps what the lines before it set, so a caller must not use it as complete.
// The fault, analysis and image reader pointers may each be null; fault->line is the zero-based
// index in the list.
bool ReadPlotObjectLines(const std::vector<std::string>& lines, uint32_t version, CPlotObject& object,
                         CObjectReadFault* fault, std::string* analysis, CImageIdReader* images)
{
    // Tells the first Text line from the following ones. Testing for an empty string instead would
    // lose a leading blank line: "" followed by "b" must become "\r\nb".
    bool textRead = false;
    CPictureKeyReader pictureKeys;
    std::vector<std::string> pictureLines;   // kept when they give no image
    bool rtfRead = false;
    // Returns false so that a branch can report the fault and leave in one statement.
    auto refuse = [&](int index, const std::string& reason) {
        if (fault) {
            fault->line = index;
            fault->reason = reason;
        }
        return false;
    };
    for (int index = 0; index < static_cast<int>(lines.size()); ++index) {
        const std::string& line = lines[static_cast<size_t>(index)];
        // Splits at the first '=' only, so a value may contain more of them: "Text==V(1)" gives
        // the key Text and the value "=V(1)", a formula text.
        const size_t equal = line.find('=');
        if (equal == std::string::npos)
            return refuse(index, "the line '" + line + "' has no '=' between a key and its value");
        const std::string key = Trimmed(line.substr(0, equal));
        // Blanks around the value are lost here. Those of a text survive only inside its quotes,
        // which are taken off later.
        const std::string value = Trimmed(line.substr(equal + 1));
        if (key.empty())
            return refuse(index, "the line '" + line + "' has no key before its '='");
        auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
        // Fills in the fault itself when the value is no whole number, so its callers only have to
        // return false.
        auto whole = [&](int32_t* out) {
            return ParseWhole(value, out) ? true : refuse(index, "'" + line + "' is not a whole number");
        };
        if (is("Object")) {
            // This key has to come before Pos, Embed and the picture keys, whose branches look at
            // the kind read so far. The writer puts it ahead of them for that reason.
            object.kind = ParseObjectKindName(value);
        } else if (is("Analysis")) {
            if (analysis)
                *analysis = value;
        } else if (is("Locked")) {
            if (IsTrue(value))
                object.flags |= kObjLocked;
        } else if (is("ShowBranch")) {
            if (IsTrue(value))
                object.flags |= kObjShowBranch;
        } else if (is("Rounded")) {
            if (IsTrue(value))
                object.flags |= kObjRounded;
        } else if (is("Weight")) {
            int32_t width = 0;
            if (!whole(&width))
                return false;
            // Clamped before narrowing to a byte: 300 becomes 255, where a bare cast would give
            // 44, and a negative width becomes 0.
            object.style.width = static_cast<uint8_t>(std::clamp(width, 0, 255));
        } else if (is("EndPoint")) {
            object.flags |= EndArrowOf(value);
        } else if (is("BeginPoint")) {
            // The begin point uses the same four bits as the end point, twelve places higher, so
            // both marks fit in one flags word.
            object.flags |= EndArrowOf(value) << 12;
        } else if (is("CFill")) {
            object.style.fill = ParseColorName(value.c_str());
        } else if (is("CBorder") || (is("Color") && version <= 0x50014)) {
            // "Color" means the border only in files up to this version. In later ones the key
            // falls through to the branches below and normally ends up among the kept lines.
            object.style.border = ParseColor(value.c_str());
        } else if (is("Pattern")) {
            object.style.pattern = PenStyleOf(value.c_str());
        } else if (is("Fill Pattern")) {
            HatchFromName(&object.style.fillPattern, value.c_str());
        } else if (is("w")) {
            if (!whole(&object.plotIndex))
                return false;
        } else if (is("w2")) {
            if (!whole(&object.plotIndex2))
                return false;
        } else if (is("AliasID1")) {
            if (!whole(&object.plotId))
                return false;
        } else if (is("AliasID2")) {
            if (!whole(&object.plotId2))
                return false;
        } else if (is("Branch")) {
            if (!whole(&object.branch))
                return false;
        } else if (is("Angle")) {
            int32_t degrees = 0;
            if (!whole(&degrees))
                return false;
            object.SetAngle(degrees);
        } else if (is("First")) {
            object.drawFirst = IsTrue(value);
        } else if (is("Page")) {
            object.pageName = WithoutQuotes(value);
        } else if (is("Formula")) {
            object.formula = IsTrue(value) ? 1 : 0;
        } else if (is("Formula_Delim")) {
            // Empty delimiters leave the object's present ones in place, and of a longer value
            // only the first two characters count.
            const std::string delimiters = WithoutQuotes(value);
            if (!delimiters.empty())
                object.delimiters = delimiters.substr(0, 2);
        } else if (is("Pos")) {
            const char* cursor = value.c_str();
            // A polygon has one Pos line for each vertex and each appends a point; other kinds
            // have a single Pos line with four numbers.
            if (object.kind == kObjPolygon) {
                CObjectPoint point;
                if (!ParseVertexValue(cursor, &point.x, &point.xEnd) ||
                    !ParseVertexValue(cursor, &point.y, &point.yEnd) || *cursor)
                    return refuse(index, "'" + line + "' is no vertex (x,y)");
                // A nonzero result means there was no room. On success pointCount already includes
                // the new vertex, so the point goes to index pointCount - 1.
                if (object.ReservePoints(object.pointCount + 1))
                    return refuse(index, "no room for the vertex '" + line + "'");
                object.points[static_cast<size_t>(object.pointCount - 1)] = point;
            } else {
                // Parsed into a local array first, so a line with a bad third number does not
                // leave the object with half of its corners replaced.
                double corners[4] = {};
                for (double& corner : corners)
                    if (!ParseRealItem(cursor, &corner))
                        return refuse(index, "'" + line + "' is no position (x1,y1,x2,y2)");
                // Reached with text left over when the line holds more than four values.
                if (*cursor)
                    return refuse(index, "'" + line + "' is no position (x1,y1,x2,y2)");
                object.x1 = corners[0];
                object.y1 = corners[1];
                object.x2 = corners[2];
                object.y2 = corners[3];
            }
        } else if (is("Posm")) {
            const char* cursor = value.c_str();
            if (!ParseRealItem(cursor, &object.middle) || *cursor)
                return refuse(index, "'" + line + "' is not a number");
        } else if (is("Font")) {
            ParseFontSpec(value.c_str(), &object.font, 1);
            // A rotation given in the font's style bits is moved to the object's angle and the
            // bits are cleared, so the turn is held in one place and is not written again within
            // the font. Bits that match neither 90 nor 270 count as 180.
            const uint8_t turn = object.font.styleBits & 0x70;
            if (turn) {
                object.SetAngle(turn == kFontRotate90 ? 90 : turn == kFontRotate270 ? 270 : 180);
                object.font.styleBits = static_cast<uint8_t>(object.font.styleBits & ~0x70);
            }
        } else if (is("Format")) {
            object.xFormat = value;
        } else if (is("FormatY")) {
            object.yFormat = value;
        } else if (is("Text") || is("RTF")) {
            const bool rtf = is("RTF");
            std::string& target = rtf ? object.rtfText : object.text;
            bool& seen = rtf ? rtfRead : textRead;
            // Quotes belong to the format only from this version on. In older files they are part
            // of the text itself and must stay.
            const std::string piece = version >= 0x80000 ? WithoutQuotes(value) : value;
            // The first line replaces what the object held, and later ones are appended after a CR
            // LF. This reverses the split the writer makes with TextLines.
            target = seen ? target + "\r\n" + piece : piece;
            seen = true;
        } else if (is("JustifyH")) {
            // An unknown word falls back to left here, and to bottom for the vertical anchor.
            object.anchorH = strcasecmp(value.c_str(), "Right") == 0    ? kAnchorRight
                             : strcasecmp(value.c_str(), "Center") == 0 ? kAnchorCenter
                                                                        : kAnchorLeft;
        } else if (is("JustifyV")) {
            object.anchorV = strcasecmp(value.c_str(), "Top") == 0 ? kAnchorTop : kAnchorBottom;
        } else if (is("LabelWaveform")) {
            // The presence of the key alone sets the origin; its value is not looked at.
            object.origin = kOriginDistLabelWaveform;
        } else if (is("KeepAspectRatio")) {
            object.keepAspectRatio = IsTrue(value);
        } else if (is("OrgName")) {
            object.pictureFile = value;
        } else if (is("Embed") && object.kind == kObjPicture) {
            object.pictureEmbedded = IsTrue(value);
        } else if (object.kind == kObjPicture && pictureKeys.Take(key, value)) {
            // Keeps the line as it was read, in case the collected keys give no image at the end.
            pictureLines.push_back(line);
        } else if (is("CreatedBy")) {
            object.origin = ParseCreatedByName(value);
        } else if (is("CreatedByObject")) {
            object.baseKind = ParseObjectKindName(value);
        } else if (is("XMin")) {
            object.fitXMin = value;
        } else if (is("XMax")) {
            object.fitXMax = value;
        } else if (is("MinCoeffRatio")) {
            object.fitMinCoeffRatio = value;
        } else if (is("MinErrorImprove")) {
            object.fitMinErrorImprove = value;
        } else if (is("Order")) {
            // Automatic order is held as -1, which the writer turns back into "Auto".
            if (strcasecmp(value.c_str(), "Auto") == 0)
                object.fitOrder = -1;
            else if (!whole(&object.fitOrder))
                return false;
        } else if (is("ShowLineEquation")) {
            object.showLineEquation = IsTrue(value);
        } else if (is("ShowRMSError")) {
            object.showRMSError = IsTrue(value);
        } else if (is("AutoPlaceText")) {
            object.autoPlaceText = IsTrue(value);
        } else {
            // An unknown key is no error. Its line is kept unchanged and WritePlotObjectLines puts
            // it out again, so saving does not drop it.
            object.keptLines.push_back(line);
        }
    }
    // A Performance Tag is drawn as the tag its dimension keys describe; without a second plot it
    // is a Point Tag.
    if (object.kind == kObjPerformanceTag && object.baseKind == kObjNone)
        object.baseKind = kObjPointTag;
    // An object in absolute coordinates belongs to no plot, so an AliasID1 read for it is
    // discarded.
    if (object.plotIndex == -1)
        object.plotId = -1;
    // Tests the effective kind, so a Performance Tag is judged by the tag it is drawn as; its base
    // kind must be settled before this step. Other kinds get the second plot equal to the first,
    // whatever w2 and AliasID2 said.
    if (!IsMeasure(object.EffectiveKind())) {
        object.plotIndex2 = object.plotIndex;
        object.plotId2 = object.plotId;
    }
    // Has to wait until all lines are read, because the kind, fill, border, width and pattern
    // together decide the result.
    if (object.kind != kObjNone)
        FixObjectStyle(object, version);
    // The image is built only after the loop, since Embed and OrgName may come after its data
    // keys. A picture that is not embedded, or whose keys give no image, gets those lines among
    // its kept ones, so they are written back.
    if (pictureKeys.Any()) {
        CImageIdReader own;
        if (object.pictureEmbedded)
            object.picture = pictureKeys.Image(images ? *images : own,
                                               object.pictureFile.empty() ? "Image" : object.pictureFile);
        if (!object.picture)
            object.keptLines.insert(object.keptLines.end(), pictureLines.begin(), pictureLines.end());
    }
    return true;
}

bool PlotObjectIsWritten(const CPlotObject& object, uint32_t version)
{
    // WritePlotObjectLines turns the kind's file name into a string without testing for null, so
    // this check has to be made before calling it.
    if (object.kind == kObjNone || !ObjectKindFileName(object.kind))
        return false;
    // Kinds a file version does not know are left out: a polygon needs a version above 0x50014, a
    // Performance Tag 0x90000, a picture 0xA0000 and a title block 0xB0000.
    if ((object.kind == kObjPolygon && version <= 0x50014) || (object.kind == kObjPerformanceTag && version < 0x90000) ||
        (object.kind == kObjPicture && version < 0xA0000) || (object.kind == kObjTitleBlock && version < 0xB0000))
        return false;
    if (object.origin == kOriginGenerated)
        return false;
    return !(object.kind == kObjText && object.text.empty());
}

// Takes no file version; whether an object belongs in a file is settled beforehand by
// PlotObjectIsWritten. Most keys are left out when they hold the usual value, so the reader
// depends on a fresh object having those values. The analysis name and the image writer may be
// null.
std::vector<std::string> WritePlotObjectLines(const CPlotObject& object, const char* analysisName,
                                              CImageIdWriter* images)
{
    std::vector<std::string> out;
    auto key = [&out](const char* name, const std::string& value) { out.push_back(std::string(name) + "=" + value); };
    auto quoted = [&key](const char* name, const std::string& value) { key(name, "\"" + value + "\""); };
    auto truth = [&key](const char* name, bool value) { key(name, value ? "True" : "False"); };
    const int kind = object.kind;
    const CObjectStyle& style = object.style;

    if (analysisName && *analysisName)
        key("Analysis", analysisName);
    key("Object", ObjectKindFileName(kind));
    if (object.flags & kObjLocked)
        key("Locked", "True");
    if (object.flags & kObjShowBranch)
        key("ShowBranch", "True");
    if ((kind == kObjRectangle || kind == kObjRegionEnable) && (object.flags & kObjRounded))
        key("Rounded", "True");
    if (style.width > 1)
        key("Weight", std::to_string(style.width));
    if (HasArrowEnds(kind)) {
        if (const char* name = EndArrowName(object.flags, 0))
            key("EndPoint", name);
        if (const char* name = EndArrowName(object.flags, 12))
            key("BeginPoint", name);
    }
    // A fill is written for kinds without end marks and for the Point Tag; on the other tags and
    // on lines it is dropped.
    if ((!HasArrowEnds(kind) || kind == kObjPointTag) && style.fill != kColorNone)
        key("CFill", ColorText(style.fill));
    // Written even when there is no border, as "None". The reader may still replace that by the
    // default border, see FixObjectStyle.
    key("CBorder", ColorText(style.border));
    if (const char* pen = PenStyleName(style.pattern, 0xB0001))
        key("Pattern", pen);
    if (const char* hatch = HatchName(style.fillPattern))
        key("Fill Pattern", hatch);

    // A missing w stands for absolute coordinates, index -1.
    if (object.plotIndex != -1)
        key("w", std::to_string(object.plotIndex));
    key("AliasID1", std::to_string(object.plotId));
    if (!object.pageName.empty() && strcasecmp(object.pageName.c_str(), "main") != 0)
        quoted("Page", object.pageName);
    if (object.formula)
        key("Formula", "True");
    if (!object.delimiters.empty() && object.delimiters != "[]")
        quoted("Formula_Delim", object.delimiters);
    if (IsMeasure(kind)) {
        key("w2", std::to_string(object.plotIndex2));
        key("AliasID2", std::to_string(object.plotId2));
    }
    if (kind != kObjPolygon) {
        key("Pos", Real17(object.x1) + "," + Real17(object.y1) + "," + Real17(object.x2) + "," + Real17(object.y2));
        if (IsMeasure(kind))
            key("Posm", Real17(object.middle));
    } else {
        key("First", object.drawFirst ? "Yes" : "No");
        // The points of a polygon made by a curve fit are not stored; the file keeps its fit
        // settings from the end of this function instead.
        if (object.origin != kOriginCurveFit)
            for (int index = 0; index < object.pointCount; ++index) {
                const CObjectPoint& point = object.points[static_cast<size_t>(index)];
                key("Pos", FormatVertexValue(point.x, point.xEnd) + "," + FormatVertexValue(point.y, point.yEnd));
            }
    }
    const bool tag = kind == kObjVerticalTag || kind == kObjPointTag || kind == kObjHorizontalTag ||
                     kind == kObjPerformanceTag;
    if (tag || kind == kObjText)
        key("Font", FontText(object.font));
    if (tag && !object.xFormat.empty())
        key("Format", object.xFormat);
    if ((kind == kObjPointTag || kind == kObjPerformanceTag) && !object.yFormat.empty())
        key("FormatY", object.yFormat);
    // The branch is saved only together with an analysis name, and -1 means there is none to save.
    if (kind == kObjPointTag && analysisName && *analysisName && object.branch != -1)
        key("Branch", std::to_string(object.branch));
    if (kind == kObjPerformanceTag)
        quoted("Text", object.text);
    if (kind == kObjText) {
        // One key for each line, as a line break cannot stand inside a value. An empty rich text
        // needs the test below, because TextLines would give it one empty line and so an RTF key.
        for (const std::string& line : TextLines(object.text))
            quoted("Text", line);
        if (!object.rtfText.empty())
            for (const std::string& line : TextLines(object.rtfText))
                quoted("RTF", line);
        if (object.angle != 0)
            key("Angle", std::to_string(object.angle));
        key("JustifyH", object.anchorH == kAnchorRight ? "Right" : object.anchorH == kAnchorLeft ? "Left" : "Center");
        key("JustifyV", object.anchorV == kAnchorTop ? "Top" : "Bottom");
    }
    if (kind == kObjPicture) {
        truth("KeepAspectRatio", object.keepAspectRatio);
        if (!object.pictureFile.empty())
            key("OrgName", object.pictureFile);
        if (object.pictureEmbedded) {
            key("Embed", "True");
            // An image the file gave no data for keeps the keys it was read with.
            if (object.picture) {
                CImageIdWriter own;
                for (std::string& line : (images ? *images : own).Keys(object.picture->bytes))
                    out.push_back(std::move(line));
            }
        }
    }
    // The lines the reader did not understand, and the data lines of a picture without an image,
    // go out exactly as they came in.
    for (const std::string& line : object.keptLines)
        out.push_back(line);
    // An origin without a name gets no key, and the fit settings below are written only for
    // objects of a curve fit.
    if (const char* origin = CreatedByName(object.origin)) {
        key("CreatedBy", origin);
        if (object.origin == kOriginCurveFit) {
            if (kind == kObjLine || kind == kObjPolygon) {
                truth("ShowLineEquation", object.showLineEquation);
                truth("ShowRMSError", object.showRMSError);
                truth("AutoPlaceText", object.autoPlaceText);
            }
            if (kind == kObjText)
                if (const char* fitted = ObjectKindFileName(object.baseKind))
                    key("CreatedByObject", fitted);
            // The fit limits are kept as the text that was read, so they go out without rounding;
            // an empty one means the key was not given.
            for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"XMin", &object.fitXMin},
                                              {"XMax", &object.fitXMax},
                                              {"MinCoeffRatio", &object.fitMinCoeffRatio},
                                              {"MinErrorImprove", &object.fitMinErrorImprove}})
                if (!value->empty())
                    key(name, *value);
            key("Order", object.fitOrder == -1 ? "Auto" : std::to_string(object.fitOrder));
        }
    }
    return out;
}
