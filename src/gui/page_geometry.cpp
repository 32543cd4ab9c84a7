/*
 * Works out where the objects and texts of a schematic page lie, how large they are and whether a
 * point or a selection box touches them. Style and position come from the kept key lines and file
 * data of a record: KeptKeyValue reads a key, GraphicStyleOf and GridTextLookOf gather the values,
 * and GetCorners gives the stored points. Bounding rectangles build on these, on turned shape
 * extents and on measured text, and GetPageExtent unites them for a page. The hit tests start from
 * the same corners and style, then pick a test by graphic kind. Text sizes and shape rectangles
 * are cached, the latter in the CTextMeasure passed along.
 */
#include "gui/page_geometry.h"

#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "components/shape_libraries.h"
#include "circuit/selection_edits.h"
#include "gui/draw_fonts.h"
#include "platform/draw_styles.h"
#include "support/value_text.h"

#include <QFontMetrics>
#include <QHash>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace page_geometry {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Adding 0.5 to a negative value
// would go wrong because the cast cuts towards zero.
int Round(double value)
{
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

// The tolerance of the box and shape tests: 1 below width 2, else half the width (7 bits).
int Tolerance(int width)
{
    // The masks use the low byte of the width alone: widths 2 and 3 give 1, 9 gives 4 and 255
    // gives 127.
    return width < 2 ? 1 : ((width & 0xFF) >> 1) & 0x7F;
}

// The rectangle with right and bottom where the drawn shape ends (a shape drawn to right + 1).
CDocRect ShapeBox(const CDocRect& corners)
{
    return corners.Normalized();
}

// Squared normalised distance of the point from the ellipse's centre (1 on its outline).
double EllipseMeasure(double x, double y, const CDocRect& box)
{
    // The half size is at least 0.5, so a box without width or height does not divide by zero. In
    // a box of 0..20 by 0..10 the point (15, 5) gives 0.5 squared, 0.25.
    const double rx = std::max(0.5, box.Width() / 2.0);
    const double ry = std::max(0.5, box.Height() / 2.0);
    const double dx = (x - (box.left + box.right) / 2.0) / rx;
    const double dy = (y - (box.top + box.bottom) / 2.0) / ry;
    return dx * dx + dy * dy;
}

// The counterpart of EllipseMeasure for a diamond: the normalised distances are added instead of
// squared, which gives 1 on the slanted edges. In a box of 0..20 by 0..10 the point (15, 7.5)
// gives 0.5 + 0.5 and lies on the edge.
double DiamondMeasure(double x, double y, const CDocRect& box)
{
    const double rx = std::max(0.5, box.Width() / 2.0);
    const double ry = std::max(0.5, box.Height() / 2.0);
    return std::abs(x - (box.left + box.right) / 2.0) / rx + std::abs(y - (box.top + box.bottom) / 2.0) / ry;
}

// The box's point nearest the value on one axis.
double Nearest(double value, int low, int high)
{
    return std::clamp(value, static_cast<double>(low), static_cast<double>(high));
}

// Ellipse and diamond are convex, so a box whose four corners lie inside lies inside as a whole.
// The outline tests use this to drop a box that sits in the hollow of an unfilled shape.
bool AllCornersIn(const CDocRect& box, const CDocRect& shape, double (*measure)(double, double, const CDocRect&))
{
    // A shape shrunk to nothing has no hollow; without this the 0.5 minimum in the measures could
    // still accept a point.
    if (shape.IsEmpty())
        return false;
    const int xs[2] = {box.left, box.right};
    const int ys[2] = {box.top, box.bottom};
    for (int x : xs)
        for (int y : ys)
            if (measure(x, y, shape) > 1.0)
                return false;
    return true;
}

// Grows a rectangle given by two points away from its opposite side (whatever the order).
CDocRect GrowAway(const CDocRect& corners, int by)
{
    // The order of the points is kept because arcs and pies read their quarter from it. With left
    // 10, right 4 and by 2 the result is left 12, right 2. A negative amount shrinks the
    // rectangle.
    CDocRect r = corners;
    if (r.left <= r.right) {
        r.left -= by;
        r.right += by;
    } else {
        r.left += by;
        r.right -= by;
    }
    if (r.top <= r.bottom) {
        r.top -= by;
        r.bottom += by;
    } else {
        r.top += by;
        r.bottom -= by;
    }
    return r;
}

// A point in the pie: inside its ellipse and in the quarter the two corners span.
bool InPieRegion(double x, double y, const CDocRect& corners)
{
    QPoint centre;
    int rx = 0, ry = 0;
    QuarterArcGeometry(corners, &centre, &rx, &ry);
    const CDocRect quarter = corners.Normalized();
    // The centre is a corner of the quarter's box, so the ellipse test alone would also accept
    // points in the three other quarters.
    if (x < quarter.left || x > quarter.right || y < quarter.top || y > quarter.bottom)
        return false;
    const double dx = (x - centre.x()) / std::max(0.5, static_cast<double>(rx));
    const double dy = (y - centre.y()) / std::max(0.5, static_cast<double>(ry));
    return dx * dx + dy * dy <= 1.0;
}

// Case is ignored, and a name that is not one of the three gives the fallback.
int ParseAlign(const std::string& value, int fallback)
{
    if (strcasecmp(value.c_str(), "Right") == 0)
        return kJustifyRight;
    if (strcasecmp(value.c_str(), "Left") == 0)
        return kJustifyLeft;
    if (strcasecmp(value.c_str(), "Center") == 0)
        return kJustifyCenter;
    return fallback;
}

// Gives one bit per name in table order: ArrowF 1, Arrow 2, Dot 4, Diamond 8, and 0 for an unknown
// name. GraphicStyleOf shifts the same bits by 12 for the begin point.
uint32_t LineEndOfName(const std::string& name)
{
    static constexpr const char* kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int index = 0; index < 4; ++index)
        if (strcasecmp(name.c_str(), kNames[index]) == 0)
            return 1u << index;
    return 0;
}

const std::vector<CKeptKey>& KeysOf(const CCirRecord& object)
{
    // A shared empty list lets the function return a reference for objects without file data too.
    // The reference is valid only as long as the object's file data.
    static const std::vector<CKeptKey> kNone;
    return object.FileData() ? object.FileData()->keptKeys : kNone;
}

} // namespace page_geometry

using namespace page_geometry;

CDocRect CDocRect::Normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Extends the rectangle to a point. The rectangle must already stand on a real point, since its
// present corners count as well.
void CDocRect::Include(int x, int y)
{
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

void CDocRect::Unite(const CDocRect& other)
{
    // Empty rectangles are ignored on either side, so a total can start empty without pulling the
    // origin into the result.
    if (other.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

int PixelToGrid(int coordinate)
{
    // A remainder of 4 or more goes to the next grid step. Negative coordinates have no positive
    // remainder, so they are simply cut towards zero.
    return coordinate / kDocGridUnit + (coordinate % kDocGridUnit > 3 ? 1 : 0);
}

// Runs from the largest step to the smallest. IsFractionalZoom refers to entries 3, 5 and 7 by
// index, so an inserted step has to be matched there.
const double kZoomTable[kZoomSteps] = {16.0, 8.0, 4.0, 8.0 / 3.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0, 0.5, 0.25};

bool IsFractionalZoom(double zoom)
{
    return zoom == kZoomTable[3] || zoom == kZoomTable[5] || zoom == kZoomTable[7];
}

double SnapFileZoom(double zoom)
{
    // The limits come before the cast because converting an infinite, undefined or far too large
    // double to an integer has no defined result.
    if (!std::isfinite(zoom) || std::abs(zoom) > 1e6)
        return 1.0;
    // Compares whole percents, cut and not rounded, so a zoom written with few decimals still
    // finds its step: 0.6667 and 2/3 both become 66. A value that matches no step, such as 0.7,
    // gives 1.0.
    const long long wanted = static_cast<long long>(zoom * 100.0);
    for (double value : kZoomTable)
        if (static_cast<long long>(value * 100.0) == wanted)
            return value;
    return 1.0;
}

// Gives the smallest table step that is not below the zoom, within the limits: 1.2 becomes 4/3 and
// 3.0 becomes 4.0.
double RoundZoomUp(double zoom)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends at the
    // minimum.
    if (!(zoom > kZoomMin))
        return kZoomMin;
    if (zoom > kZoomMax)
        return kZoomMax;
    double best = kZoomMax;
    for (double value : kZoomTable)
        if (value >= zoom && value < best)
            best = value;
    return best;
}

// The first line with the key wins, whatever its case. A key with nothing after the equals sign
// returns true with an empty text, so callers that need a value test for that too. Without a match
// the output is left untouched.
bool KeptKeyValue(const std::vector<CKeptKey>& keys, const char* name, std::string* value)
{
    for (const CKeptKey& key : keys) {
        const size_t equal = key.line.find('=');
        if (equal == std::string::npos)
            continue;
        // Spaces before the equals sign do not belong to the name; leading spaces are not removed
        // and would prevent a match.
        std::string keyName = key.line.substr(0, equal);
        while (!keyName.empty() && keyName.back() == ' ')
            keyName.pop_back();
        if (strcasecmp(keyName.c_str(), name) != 0)
            continue;
        std::string text = key.line.substr(equal + 1);
        // Strips spaces in front of the value, and below also spaces and a carriage return behind
        // it: "Weight = 3 " gives "3".
        const size_t first = text.find_first_not_of(' ');
        *value = first == std::string::npos ? std::string() : text.substr(first);
        while (!value->empty() && (value->back() == ' ' || value->back() == '\r'))
            value->pop_back();
        return true;
    }
    return false;
}

// A missing key and an empty value both give the fallback, so the colour parser never sees an
// empty text.
uint32_t KeptKeyColor(const std::vector<CKeptKey>& keys, const char* name, uint32_t fallback)
{
    std::string value;
    return KeptKeyValue(keys, name, &value) && !value.empty() ? ParseColorOrFill(value.c_str()) : fallback;
}

int KeptKeyInt(const std::vector<CKeptKey>& keys, const char* name, int fallback)
{
    std::string value;
    if (!KeptKeyValue(keys, name, &value))
        return fallback;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // No digits were read, so the text is no number. Trailing characters are accepted: "12px"
    // gives 12.
    if (end == value.c_str())
        return fallback;
    // Limits the value before it is narrowed to int and used in coordinate sums; strtol itself
    // stops at the limits of long on overflow.
    return static_cast<int>(std::clamp<long>(number, -1000000, 1000000));
}

// Collects the drawing style from the kept keys. A key that is absent or has an unknown name
// leaves the default of the style's member in place, apart from the width and line colour, whose
// fallbacks are given here.
CGraphicStyle GraphicStyleOf(const CCirRecord& object)
{
    CGraphicStyle style;
    const std::vector<CKeptKey>& keys = KeysOf(object);
    style.width = std::clamp(KeptKeyInt(keys, "Weight", 1), 0, 255);
    // Wires take width and colour only, and the colour from "Color", where other objects use
    // "CBorder".
    if (object.kind == kObjWire) {
        style.line = KeptKeyColor(keys, "Color", kColorDefault);
        return style;
    }
    style.line = KeptKeyColor(keys, "CBorder", kColorDefault);
    std::string value;
    if (KeptKeyValue(keys, "CFill", &value) && !value.empty())
        style.fill = ParseColorName(value.c_str());
    if (KeptKeyValue(keys, "Pattern", &value))
        style.lineStyle = PenStyleOf(value.c_str());
    if (KeptKeyValue(keys, "Fill Pattern", &value)) {
        // The result goes through a local so that an unknown pattern name cannot disturb the
        // style's own default.
        uint8_t hatch = kHatchNone;
        if (HatchFromName(&hatch, value.c_str()))
            style.hatch = hatch;
    }
    if (KeptKeyValue(keys, "EndPoint", &value))
        style.lineEnds |= LineEndOfName(value);
    // Begin and end share one word: a Dot at the end sets 4, a Dot at the beginning sets 4 << 12.
    if (KeptKeyValue(keys, "BeginPoint", &value))
        style.lineEnds |= LineEndOfName(value) << 12;
    // This is the same bit an "Arrow" end point sets, so the two cannot be told apart from
    // lineEnds alone.
    if (KeptKeyValue(keys, "Rounded", &value) && strcasecmp(value.c_str(), "True") == 0)
        style.lineEnds |= 2;
    if (KeptKeyValue(keys, "Check", &value) && strcasecmp(value.c_str(), "True") == 0)
        style.regionCheck = true;
    if (KeptKeyValue(keys, "Placement", &value)) {
        static constexpr const char* kPlacements[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "User"};
        // The stored placement is the index in the table, so the order of the names is part of its
        // meaning.
        for (int index = 0; index < 5; ++index)
            if (strcasecmp(value.c_str(), kPlacements[index]) == 0)
                style.placement = index;
    }
    return style;
}

// The points come back in stored order, not normalised, because the direction decides the quarter
// of an arc or pie. Callers that need a plain box normalise it. Objects other than wires and
// graphics give a rectangle without size at their position.
CDocRect GetCorners(const CCirRecord& object)
{
    if (object.kind == kObjWire) {
        // A wire needs both of its ends; with fewer points the result is a default rectangle.
        if (object.PinPoints().size() >= 2)
            return {object.PinPoints()[0].x, object.PinPoints()[0].y, object.PinPoints()[1].x, object.PinPoints()[1].y};
        return {};
    }
    if (!object.FileData())
        return {};
    const CObjectFileData& data = *object.FileData();
    if (object.kind == kObjGraphic)
        return {data.x, data.y, data.x2, data.y2};
    return {data.x, data.y, data.x, data.y};
}

int ObjectLineWidth(const CCirRecord& object)
{
    return std::clamp(KeptKeyInt(KeysOf(object), "Weight", 1), 0, 255);
}

QPoint ObjectPosition(const CCirRecord& object)
{
    return object.FileData() ? QPoint(object.FileData()->x, object.FileData()->y) : QPoint(0, 0);
}

int ObjectOrientation(const CCirRecord& object)
{
    // Three bits are used: the low two count quarter turns and the third mirrors, as TurnOffset
    // applies them.
    return object.FileData() ? object.FileData()->orientation & 7 : 0;
}

// Turns first, then flips y. With y growing downwards, the offset (10, 0) becomes (0, 10) for
// orientation 1 and (0, -10) for orientation 5. TurnRect must give the same result for a
// rectangle, or pins and shape would drift apart.
QPoint TurnOffset(int orientation, int dx, int dy)
{
    int x = dx;
    int y = dy;
    switch (orientation & 3) {
    case 1: x = -dy; y = dx; break;
    case 2: x = -dx; y = -dy; break;
    case 3: x = dy; y = -dx; break;
    default: break;
    }
    if (orientation & 4)
        y = -y;
    return {x, y};
}

std::vector<QPoint> ComponentPinPoints(const CCirRecord& component)
{
    std::vector<QPoint> points;
    // Without a definition there are no pins, even if the file data carries its own.
    if (!component.compDef)
        return points;
    const QPoint at = ObjectPosition(component);
    const int orientation = ObjectOrientation(component);
    // Pins stored with the object replace those of the definition; the two lists are never mixed.
    // Both are in grid units and are scaled to page coordinates before they are added.
    const bool ownPins = component.FileData() && component.FileData()->hasAutoMacro;
    if (ownPins) {
        for (const CAutoMacroPins::Pin& pin : component.FileData()->autoMacro.pins)
            points.push_back(at + TurnOffset(orientation, pin.x * kDocGridUnit, pin.y * kDocGridUnit));
        return points;
    }
    for (const CCompDef::Pin& pin : component.compDef->pins)
        points.push_back(at + TurnOffset(orientation, pin.x * kDocGridUnit, pin.y * kDocGridUnit));
    return points;
}

QFont SchematicTextFont()
{
    QFont font("DejaVu Sans");
    // A size in pixels keeps the text's measure independent of the screen's resolution, which a
    // point size would not.
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Members are initialised in the order the class declares them, and metrics and fontKey are made
// from font, so font has to be declared before both.
CTextMeasure::CTextMeasure() : font(SchematicTextFont()), metrics(font), fontKey(font.key())
{
    lineHeight = metrics.height();
}

namespace page_geometry {

// The widest line and the number of lines of a text in a font (lines end at CR or LF). A page
// measures the same names and values in each of its layers and again at every repaint, and
// shaping them is most of a paint's cost, so the results are kept by font and text: per thread,
// dropped whole when they grow past their bound.
QPoint MeasureLines(const QFontMetrics& metrics, const QString& fontKey, const QString& text)
{
    constexpr qsizetype kMaxKept = 1 << 16;
    thread_local QHash<QString, QPoint> kept;
    QString key = fontKey;
    // The null character separates the two parts, so a font key and text cannot run together into
    // the key of another pair.
    key += QChar(0);
    key += text;
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    int widest = 0;
    int lines = 1;
    // The usual one-line text is measured without splitting it.
    if (!text.contains('\r') && !text.contains('\n')) {
        widest = metrics.horizontalAdvance(text);
    } else {
        lines = 0;
        // With CR and LF together the text is split at the CR and the LF is removed from the start
        // of the following line: "a" CR LF "bc" gives two lines, "a" and "bc". A break at the end
        // of the text counts as one more, empty line.
        const QChar separator = text.contains('\r') ? QChar('\r') : QChar('\n');
        for (QString line : text.split(separator)) {
            if (line.startsWith('\n'))
                line.remove(0, 1);
            widest = std::max(widest, metrics.horizontalAdvance(line));
            ++lines;
        }
    }
    // Emptying the whole table before the insert keeps it bounded; found results were returned by
    // value, so nothing refers to a dropped entry.
    if (kept.size() >= kMaxKept)
        kept.clear();
    kept.insert(key, {widest, lines});
    return {widest, lines};
}

// The font of a description on a schematic page.
QFont PageFontOf(const FontSpec& spec)
{
    CLogFont logFont;
    FontSpec::ToLogFont(spec, &logFont);
    QFont font = FontOfLogFont(logFont);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace page_geometry

// MeasureLines returns a line count in y, which becomes a height here. It is kept as a count in
// the cache and multiplied by the line height of the font in use.
QPoint CTextMeasure::Measure(const QString& text) const
{
    const QPoint size = page_geometry::MeasureLines(metrics, fontKey, text);
    return {size.x(), size.y() * lineHeight};
}

// For a text with its own font. Height and cache key come from that font, not from the shared one
// the object was made with.
QPoint CTextMeasure::MeasureIn(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    const QPoint size = page_geometry::MeasureLines(metrics, font.key(), text);
    return {size.x(), size.y() * metrics.height()};
}

int CTextMeasure::LineHeightOf(const QFont& font)
{
    return QFontMetrics(font).height();
}

// False means that the text names no font of its own; the output is then untouched and
// LayoutGridText measures with the shared font.
bool GridTextFont(const CCirText& text, QFont* font)
{
    FontSpec spec;
    if (!GridTextFontSpec(text, &spec))
        return false;
    *font = page_geometry::PageFontOf(spec);
    return true;
}

bool AttributeTextFont(const CCirAttrValue& attr, QFont* font)
{
    FontSpec spec;
    if (!AttributeFontSpec(attr, &spec))
        return false;
    *font = page_geometry::PageFontOf(spec);
    return true;
}

QString MissingShapeText(const CCirRecord& component)
{
    // The name is cut to 50 characters of the stored string, which bounds the width of the message
    // and of the box derived from it.
    const std::string shape = component.compDef ? component.compDef->GetShapeName() : std::string("?");
    return "Shape '" + QString::fromStdString(shape.substr(0, 50)) + "' not Found";
}

// Gives the unturned rectangle relative to the component's origin, so components sharing a
// definition or alias share one cache entry and GetBoundRect applies turn and position afterwards.
CDocRect ComponentShapeRect(const CCirRecord& component, const CTextMeasure& measure)
{
    // A component that shows one of its definition's aliases is measured by that alias.
    const bool aliased = component.compDef && component.shapeAlias >= 0 &&
                         component.shapeAlias < static_cast<int>(component.compDef->aliases.size());
    // The address serves as the key, so the cache holds only while definitions and their aliases
    // stay where they are. Components without a definition share the null key, which fits because
    // they show the same message.
    const void* key = aliased ? static_cast<const void*>(&component.compDef->aliases[static_cast<size_t>(component.shapeAlias)])
                              : static_cast<const void*>(component.compDef);
    const auto known = measure.shapeRects.find(key);
    if (known != measure.shapeRects.end())
        return known->second;
    bool missing = true;
    if (const CShapeDef* shape =
            component.compDef ? ShapeOfComponent(component.compDef, component.shapeAlias, &missing) : nullptr;
        shape && !missing && !shape->objects.empty()) {
        const CShapeRect e = shape->extent.Normalized();
        const CDocRect rect{e.x1, e.y1, e.x2, e.y2};
        measure.shapeRects[key] = rect;
        return rect;
    }
    // With no usable shape, the message takes its place and is measured as text standing on the
    // origin, so the component still has an area.
    const QPoint size = measure.Measure(MissingShapeText(component));
    const CDocRect rect = ApplyTextLayout({0, 0, size.x(), size.y()}, kJustifyLeft, kJustifyBottom, 0).rect;
    measure.shapeRects[key] = rect;
    return rect;
}

// Does for a rectangle what TurnOffset does for a point, for the eight orientations. The result is
// normalised because the steps below swap the sides.
CDocRect TurnRect(const CDocRect& rect, int orientation)
{
    CDocRect r = rect;
    if (orientation & 1)
        r = {-r.top, r.left, -r.bottom, r.right};
    if (orientation & 2)
        r = {-r.right, r.top, -r.left, r.bottom};
    // Y is reversed by two turns or more and by the mirror. Orientations 2 to 5 have one of the
    // two; in 6 and 7 they cancel out.
    if (orientation >= 2 && orientation <= 5)
        r = {r.left, -r.bottom, r.right, -r.top};
    return r.Normalized();
}

namespace page_geometry {

// Widens sides shorter than 4 so that thin objects can still be hit: a vertical line at x = 10
// covers 8 to 13.
CDocRect MinimumSize(CDocRect r)
{
    r = r.Normalized();
    if (r.Width() < 4) {
        r.left -= 2;
        r.right += 3;
    }
    if (r.Height() < 4) {
        r.top -= 2;
        r.bottom += 3;
    }
    return r;
}

} // namespace page_geometry

CDocRect GetBoundRect(const CCirRecord& object, const CTextMeasure& measure)
{
    CDocRect r;
    switch (object.kind) {
    case kObjComponent: {
        const QPoint at = ObjectPosition(object);
        if (!object.compDef) {
            // With no definition there is nothing to measure, so a fixed box of 100 by 20 stands
            // on the position.
            r = {at.x(), at.y() - 20, at.x() + 100, at.y()};
            break;
        }
        r = TurnRect(ComponentShapeRect(object, measure), ObjectOrientation(object)).Moved(at.x(), at.y());
        // The position and pins can lie outside the shape's extent, so they are added before the
        // margin.
        r.Include(at.x(), at.y());
        for (const QPoint& pin : ComponentPinPoints(object))
            r.Include(pin.x(), pin.y());
        r = r.Inflated(3, 3);
        break;
    }
    case kObjBus: {
        const QPoint at = ObjectPosition(object);
        r = {at.x(), at.y(), at.x(), at.y()};
        for (const CPixelPoint& pin : object.PinPoints())
            r.Include(pin.x, pin.y);
        // An anchor at the origin counts as not set; including it would stretch the box across the
        // page.
        const CPixelPoint anchor = object.BusData().anchor;
        if (anchor.x != 0 || anchor.y != 0)
            r.Include(anchor.x, anchor.y);
        r = r.Inflated(8, 0);
        break;
    }
    default: {
        // Half the pen lies on either side of the outline. The division drops the remainder, so
        // width 1 adds nothing and MinimumSize provides the rest.
        const int half = ObjectLineWidth(object) / 2;
        r = GetCorners(object).Normalized().Inflated(half, half);
        break;
    }
    }
    return MinimumSize(r);
}

CGridTextLook GridTextLookOf(const CCirText& text)
{
    CGridTextLook look;
    std::string value;
    // The sign is dropped and full turns are removed: "-90" and "450" both give 90.
    if (KeptKeyValue(text.keptKeys, "Angle", &value))
        look.angle = std::abs(std::atoi(value.c_str())) % 360;
    if (KeptKeyValue(text.keptKeys, "JustifyH", &value))
        look.justifyH = ParseAlign(value, kJustifyLeft);
    // Any value other than "Top" means bottom; a missing key keeps the default of the look.
    if (KeptKeyValue(text.keptKeys, "JustifyV", &value))
        look.justifyV = strcasecmp(value.c_str(), "Top") == 0 ? kJustifyTop : kJustifyBottom;
    look.color = KeptKeyColor(text.keptKeys, "Color", kColorDefault);
    look.border = KeptKeyColor(text.keptKeys, "CBorder", kColorNone);
    look.fill = KeptKeyColor(text.keptKeys, "CFill", kColorNone);
    look.borderWidth = std::clamp(KeptKeyInt(text.keptKeys, "Weight", 1), 0, 255);
    return look;
}

CDocRect CTextLayout::Bounds() const
{
    if (isRect)
        return rect;
    CDocRect r{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
    for (const QPoint& corner : corners)
        r.Include(corner.x(), corner.y());
    return r;
}

// Takes a text box whose left top corner is the anchor, moves it to the justified side and turns
// it about that anchor. A box of {0, 0, 50, 12}, left and bottom justified at angle 0, becomes {0,
// -11, 52, 1}: the text stands above its anchor.
CTextLayout ApplyTextLayout(CDocRect r, int justifyH, int justifyV, int angle)
{
    // The anchor is saved first, because the justification below overwrites left and top and the
    // turn still needs the original point.
    const int ax = r.left;
    const int ay = r.top;
    if (justifyV == kJustifyBottom) {
        // Mirrors the box at the anchor's height. It is upside down after this, until Normalized
        // puts the sides in order.
        r.bottom = 2 * r.top - r.bottom;
        r.top += 1;
        r.right += 1;
    }
    if (justifyH == kJustifyRight) {
        r.right = 2 * r.left - r.right;
        r.left += 1;
    } else if (justifyH == kJustifyCenter) {
        // Centring a box of 0 to 50 gives d = 25 and the range -25 to 26, the extra unit being the
        // one the other cases add too.
        const int d = (r.right - r.left) / 2;
        r.left -= d;
        r.right = r.right - d + 1;
    } else {
        r.right += 1;
    }
    r.bottom += 1;
    r = r.Normalized();
    CTextLayout layout;
    // Brings negative angles into 0 to 359, so that -90 is treated as 270 and meets the exact
    // cases below.
    const int turn = ((angle % 360) + 360) % 360;
    if (turn == 0) {
        layout.rect = r;
        return layout;
    }
    // Turns counter-clockwise on screen. Quarter turns use whole numbers and stay exact; other
    // angles go through sine and cosine and are rounded.
    auto turnPoint = [&](int x, int y) -> QPoint {
        const int dx = x - ax, dy = y - ay;
        switch (turn) {
        case 90: return {ax + dy, ay - dx};
        case 180: return {ax - dx, ay - dy};
        case 270: return {ax - dy, ay + dx};
        default: {
            const double radians = (360 - turn) * M_PI / 180.0;
            const double c = std::cos(radians), s = std::sin(radians);
            return {Round(ax + dx * c - dy * s), Round(ay + dy * c + dx * s)};
        }
        }
    };
    const QPoint points[4] = {turnPoint(r.left, r.top), turnPoint(r.right, r.top), turnPoint(r.right, r.bottom),
                              turnPoint(r.left, r.bottom)};
    // After a quarter turn the box is still upright, so a plain rectangle is enough, with its
    // sides put in order again.
    if (turn % 90 == 0) {
        CDocRect turned{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
        for (const QPoint& p : points)
            turned.Include(p.x(), p.y());
        layout.rect = turned;
        return layout;
    }
    // A box without area has no corners worth keeping and shrinks to the anchor point.
    if (r.IsEmpty()) {
        layout.rect = {ax, ay, ax, ay};
        return layout;
    }
    // At other angles the corners describe the text, in order around the box; rect still receives
    // their upright bounds for callers that read it directly.
    layout.isRect = false;
    for (int index = 0; index < 4; ++index)
        layout.corners[index] = points[index];
    layout.rect = layout.Bounds();
    return layout;
}

// Names the corner at which a turned text is anchored. An unknown horizontal justification returns
// false and leaves both outputs untouched.
bool GetAnchorCorner(int justifyV, int justifyH, int angle, char* horizontal, char* vertical)
{
    if (justifyH != 1 && justifyH != 2 && justifyH != 4)
        return false;
    // Angles that are no quarter turn share one fixed answer, since the ring below has only four
    // steps.
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) {
        *horizontal = 'R';
        *vertical = 'B';
        return true;
    }
    // Corners counter-clockwise: LT, LB, RB, RT.
    static constexpr char kRing[4][2] = {{'L', 'T'}, {'L', 'B'}, {'R', 'B'}, {'R', 'T'}};
    int start = 0;
    if (justifyV == 1)
        start = justifyH == 1 ? 0 : 3;
    else
        start = justifyH == 1 ? 1 : 2;
    // A quarter turn moves one step along the ring. With both justifications 1 the start is 0, and
    // 90 degrees gives index 1, 'L' and 'B'.
    const int index = (start + angle / 90) % 4;
    *horizontal = kRing[index][0];
    *vertical = kRing[index][1];
    return true;
}

// A flag has a fixed size of 32 by 32, centred over the text's point with its bottom on it.
CDocRect FlagRect(const CCirText& text)
{
    return {text.x - 16, text.y - 32, text.x + 16, text.y};
}

CTextLayout LayoutGridText(const CCirText& text, const CTextMeasure& measure)
{
    CTextLayout layout;
    // Flags ignore the text, font, justification and angle.
    if (text.flags & kGridTextFlag) {
        layout.rect = FlagRect(text);
        return layout;
    }
    const CGridTextLook look = GridTextLookOf(text);
    QFont own;
    const QString shown = QString::fromStdString(text.text);
    // The text's own font decides the size if it has one; otherwise the shared font of the measure
    // does.
    const QPoint size = GridTextFont(text, &own) ? CTextMeasure::MeasureIn(own, shown) : measure.Measure(shown);
    return ApplyTextLayout({text.x, text.y, text.x + size.x(), text.y + size.y()}, look.justifyH, look.justifyV,
                           look.angle);
}

CDocRect GetTextBoundRect(const CCirText& text, const CTextMeasure& measure)
{
    CDocRect r = LayoutGridText(text, measure).Bounds().Normalized();
    // A flag gets a margin on its sides, one unit wider at the right and bottom.
    if (text.flags & kGridTextFlag)
        r = {r.left - 6, r.top - 6, r.right + 7, r.bottom + 7};
    return r;
}

// Unites the rectangles of the drawn objects and the visible texts of one page. Returns false with
// an empty extent when the page holds nothing.
bool GetPageExtent(const CCircuit& circuit, int section, int page, const CTextMeasure& measure, CDocRect* extent)
{
    CDocRect total;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object->Drawn() && object->section == section && object->page == page)
            total.Unite(GetBoundRect(*object, measure));
    }
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        // Texts of another level and empty ones do not count, so a text without content cannot
        // enlarge the page.
        if (text && text->level == 1 && text->section == section && text->page == page && !text->text.empty())
            total.Unite(GetTextBoundRect(*text, measure));
    }
    *extent = total;
    return !total.IsEmpty();
}

bool PointNearLine(QPoint p, QPoint a, QPoint b, int width)
{
    // The reach is half the width plus 2, so thin lines can be hit as well: width 1 gives 2 and
    // width 5 gives 4.
    const int half = (width & 0xFF) / 2 + 2;
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    // Using the longer axis moves the walk by at most one unit per step and leaves no gaps. If
    // both points coincide there are no steps, so nothing is divided by zero and the result is
    // false.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Quick rejection: the point must lie near the segment's box.
    if (p.x() < std::min(a.x(), b.x()) - half || p.x() > std::max(a.x(), b.x()) + half ||
        p.y() < std::min(a.y(), b.y()) - half || p.y() > std::max(a.y(), b.y()) + half)
        return false;
    // Every point of the line but its last, as a line walk gives them.
    for (int step = 0; step < steps; ++step) {
        const int x = a.x() + Round(static_cast<double>(dx) * step / steps);
        const int y = a.y() + Round(static_cast<double>(dy) * step / steps);
        if (std::abs(p.x() - x) <= half && std::abs(p.y() - y) <= half)
            return true;
    }
    return false;
}

bool PointNearPolygon(QPoint p, const QPoint* points, int count, int width)
{
    for (int index = 0; index < count; ++index)
        if (PointNearLine(p, points[index], points[(index + 1) % count], width))
            return true;
    return false;
}

bool PointInEllipse(QPoint p, const CDocRect& corners, int width, uint32_t fill)
{
    // Measured from the shape's edge to both sides. Width 1 gives a tolerance of 1 and so t = 2:
    // the ring of an unfilled ellipse runs from 2 outside to 2 inside.
    const int t = Tolerance(width) + 1;
    const CDocRect outer = ShapeBox(corners).Inflated(t, t);
    if (!outer.Contains(p.x(), p.y()) || EllipseMeasure(p.x(), p.y(), outer) > 1.0)
        return false;
    if (fill != kColorNone)
        return true;
    const CDocRect inner = ShapeBox(corners).Inflated(-t, -t);
    // If the shape is too small to leave a hollow, a point within the outer ellipse is on the
    // outline.
    return inner.IsEmpty() || EllipseMeasure(p.x(), p.y(), inner) > 1.0;
}

bool PointInRect(QPoint p, const CDocRect& corners, int width, uint32_t fill)
{
    const CDocRect r = corners.Normalized();
    const int w = width & 0xFF;
    // A filled rectangle is hit anywhere inside, with the full width as margin.
    if (fill != kColorNone)
        return r.Inflated(w, w).Contains(p.x(), p.y());
    // An unfilled one is tested as four bands, reaching at least 4 units inwards and one outwards,
    // so a thin border needs no exact click.
    const int s = std::max(4, w);
    auto in = [&p](int l, int t, int r2, int b) { return p.x() >= l && p.x() < r2 && p.y() >= t && p.y() < b; };
    return in(r.left - 1, r.top, r.left + s, r.bottom) || in(r.right - s, r.top, r.right + 1, r.bottom) ||
           in(r.left, r.top - 1, r.right, r.top + s) || in(r.left, r.bottom - s, r.right, r.bottom + 1);
}

bool PointInDiamond(QPoint p, const CDocRect& corners, int width, uint32_t fill)
{
    const CDocRect r = corners.Normalized();
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    // The start is repeated at the end. The closing step of PointNearPolygon then joins two equal
    // points, which adds no hit.
    const QPoint outline[5] = {{mx, r.top}, {r.right, my}, {mx, r.bottom}, {r.left, my}, {mx, r.top}};
    // The filled case tests the plain area, and the line width plays no part in it.
    if (fill != kColorNone)
        return QPolygon({outline[0], outline[1], outline[2], outline[3]}).containsPoint(p, Qt::OddEvenFill);
    return PointNearPolygon(p, outline, 5, width);
}

// Gives the ellipse to which a quarter arc belongs; the direction of the stored points picks the
// centre. From (0, 0) to (10, 20) both axes run forwards, so the centre is (0, 20) with radii 10
// and 20. Normalised corners would always give this case, so pass them as stored.
void QuarterArcGeometry(const CDocRect& corners, QPoint* centre, int* rx, int* ry)
{
    const int x1 = corners.left, y1 = corners.top, x2 = corners.right, y2 = corners.bottom;
    *rx = std::abs(x2 - x1);
    *ry = std::abs(y2 - y1);
    *centre = (x2 < x1) == (y2 < y1) ? QPoint(x1, y2) : QPoint(x2, y1);
}

bool PointNearQuarterArc(QPoint p, const CDocRect& corners, int width)
{
    const int x1 = corners.left, y1 = corners.top, x2 = corners.right, y2 = corners.bottom;
    const int dx = x2 - x1, dy = y2 - y1;
    double start = 90.0;
    QPoint from(x1, y1);
    if (dx > 0 && dy > 0) {
        start = 270.0;
    } else if (dx < 0 && dy > 0) {
        start = 0.0;
        from = {x2, y2};
    } else if (dx > 0 && dy < 0) {
        start = 180.0;
        from = {x2, y2};
    }
    // The centre lies where the quarter's start angle puts the starting point.
    const double startRadians = start * M_PI / 180.0;
    const double cx = from.x() - std::cos(startRadians) * std::abs(dx);
    const double cy = from.y() - std::sin(startRadians) * std::abs(dy);
    const int longest = std::max(std::abs(dx), std::abs(dy));
    // One step per unit of the longer radius: radius 90 gives steps of 1 degree, about 1.6 units
    // along the curve, which is within the reach of at least 2. The fallback avoids a division by
    // zero for an arc without size.
    const double step = longest > 0 ? 90.0 / longest : 0.1;
    const int half = (width & 0xFF) / 2 + 2;
    for (double angle = start; angle < start + 90.0; angle += step) {
        const double radians = angle * M_PI / 180.0;
        const int x = static_cast<int>(cx + std::cos(radians) * std::abs(dx));
        const int y = static_cast<int>(cy + std::sin(radians) * std::abs(dy));
        if (std::abs(p.x() - x) <= half && std::abs(p.y() - y) <= half)
            return true;
    }
    return false;
}

bool PointInPie(QPoint p, const CDocRect& corners, int width, uint32_t fill)
{
    const int t = Tolerance(width) + 1;
    // The centre is a corner of the pie's box and moves outwards with it, so the margin covers the
    // two straight sides as well as the curve.
    const CDocRect grown = GrowAway(corners, t);
    if (!grown.Normalized().Inflated(t, t).Contains(p.x(), p.y()) || !InPieRegion(p.x(), p.y(), grown))
        return false;
    if (fill != kColorNone)
        return true;
    // Unfilled, the pie is hit between its grown and its shrunk form.
    return !InPieRegion(p.x(), p.y(), GrowAway(corners, -t));
}

bool BoxHitsEllipse(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill)
{
    const int t = Tolerance(width) + 1;
    const CDocRect outer = ShapeBox(corners).Inflated(t, t);
    const CDocRect b = box.Normalized();
    const double cx = (outer.left + outer.right) / 2.0, cy = (outer.top + outer.bottom) / 2.0;
    // The point of the box nearest to the centre on both axes has the smallest measure, so if it
    // lies outside, the whole box does. For an ellipse in 0..20 by 0..10, a box of 19..30 by 8..12
    // gives 0.81 + 0.36 and misses, although the rectangles overlap.
    if (EllipseMeasure(Nearest(cx, b.left, b.right), Nearest(cy, b.top, b.bottom), outer) > 1.0)
        return false;
    // Without a fill, a box lying completely in the hollow does not touch the outline.
    return fill != kColorNone || !AllCornersIn(b, ShapeBox(corners).Inflated(-t, -t), EllipseMeasure);
}

bool BoxHitsRect(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill)
{
    const int t = Tolerance(width) + 1;
    const CDocRect b = box.Normalized();
    if (!b.Meets(corners.Normalized().Inflated(t, t)))
        return false;
    if (fill != kColorNone)
        return true;
    const CDocRect inner = corners.Normalized().Inflated(-t, -t);
    // The box misses an unfilled rectangle only when it fits within the inner edge on all four
    // sides; crossing one side is a hit.
    const bool inside = !inner.IsEmpty() && b.left >= inner.left && b.right <= inner.right && b.top >= inner.top &&
                        b.bottom <= inner.bottom;
    return !inside;
}

bool BoxHitsDiamond(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill)
{
    const int t = Tolerance(width) + 1;
    const CDocRect outer = ShapeBox(corners).Inflated(t, t);
    const CDocRect b = box.Normalized();
    const double cx = (outer.left + outer.right) / 2.0, cy = (outer.top + outer.bottom) / 2.0;
    // Same steps as for the ellipse with the stricter measure: in 0..20 by 0..10, a box of 16..30
    // by 8..12 gives 0.6 + 0.6 and misses, while the ellipse would give 0.72.
    if (DiamondMeasure(Nearest(cx, b.left, b.right), Nearest(cy, b.top, b.bottom), outer) > 1.0)
        return false;
    return fill != kColorNone || !AllCornersIn(b, ShapeBox(corners).Inflated(-t, -t), DiamondMeasure);
}

namespace page_geometry {

// Tests against the area between the curve and its centre, without an inner limit, so a box within
// the curve counts as well. GraphicHitsBox uses it for both arc and pie.
bool BoxHitsArc(const CDocRect& box, const CDocRect& corners, int width)
{
    const int t = Tolerance(width) + 1;
    const CDocRect grown = GrowAway(corners, t);
    const CDocRect quarter = grown.Normalized();
    const CDocRect b = box.Normalized();
    if (!b.Meets(quarter))
        return false;
    // The box is first cut to the quarter. Otherwise its point nearest to the centre could lie in
    // a part of the ellipse that the arc does not cover.
    const CDocRect part{std::max(b.left, quarter.left), std::max(b.top, quarter.top), std::min(b.right, quarter.right),
                        std::min(b.bottom, quarter.bottom)};
    QPoint centre;
    int rx = 0, ry = 0;
    QuarterArcGeometry(grown, &centre, &rx, &ry);
    const double nx = (Nearest(centre.x(), part.left, part.right) - centre.x()) / std::max(0.5, double(rx));
    const double ny = (Nearest(centre.y(), part.top, part.bottom) - centre.y()) / std::max(0.5, double(ry));
    return nx * nx + ny * ny <= 1.0;
}

} // namespace page_geometry

bool GraphicHitsPoint(const CCirRecord& object, QPoint p, const CTextMeasure& measure)
{
    // Passed on as stored, since the arc and pie tests read the direction; the other tests
    // normalise for themselves where they need to.
    const CDocRect corners = GetCorners(object);
    const CGraphicStyle style = GraphicStyleOf(object);
    switch (object.graphicKind) {
    case 1: return PointNearLine(p, {corners.left, corners.top}, {corners.right, corners.bottom}, style.width);
    case 2: return PointInEllipse(p, corners, style.width, style.fill);
    case 3:
    case 18: return PointInRect(p, corners, style.width, style.fill);
    case 4: return PointInDiamond(p, corners, style.width, style.fill);
    case 5: return PointNearQuarterArc(p, corners, style.width);
    case 6: return PointInPie(p, corners, style.width, style.fill);
    // Kinds without a test of their own are hit anywhere in their bounding rectangle.
    default: return GetBoundRect(object, measure).Contains(p.x(), p.y());
    }
}

bool GraphicHitsBox(const CCirRecord& object, const CDocRect& box, const CTextMeasure& measure)
{
    const CDocRect corners = GetCorners(object);
    const CGraphicStyle style = GraphicStyleOf(object);
    switch (object.graphicKind) {
    case 2: return BoxHitsEllipse(box, corners, style.width, style.fill);
    case 3:
    case 18: return BoxHitsRect(box, corners, style.width, style.fill);
    case 4: return BoxHitsDiamond(box, corners, style.width, style.fill);
    case 5:
    case 6: return BoxHitsArc(box, corners, style.width);
    // Kind 1, the straight line, ends here too: a box is compared with the line's bounding
    // rectangle, not with the line, unlike the point test.
    default: return box.Normalized().Meets(GetBoundRect(object, measure));
    }
}

void invert_color(uint32_t& color)
{
    // Keeps the low three bytes, so the top byte is cleared: 0xFF0000 becomes 0x00FFFF.
    color = ~color & 0xFFFFFF;
}

bool invert_if_same_color(uint32_t color, uint32_t& target)
{
    // The whole value is compared, top byte included. The return value tells the caller whether
    // the target was changed.
    if (target != color)
        return false;
    invert_color(target);
    return true;
}

int HandleMaskForCorner(int corner)
{
    static constexpr int kMasks[5] = {0xD0, 0x16, 0x68, 0x0B, 0xFF};
    // A corner outside 0 to 4 gives an empty mask instead of reading beyond the table.
    return corner >= 0 && corner <= 4 ? kMasks[corner] : 0;
}
