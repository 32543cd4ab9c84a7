// Kinds, names, styles and defaults of the graphic objects of analysis windows.
#include "plots/plot_object.h"

#include "support/allocation.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <strings.h>
#include <utility>

namespace {

// Keeps the name tables of the graphic objects and the rules that give an object its defaults,
// style and drawn text. Names are looked up both ways in one kind table and one origin table, so
// writing and reading use the same words. SetStyleForKind makes a new object's style from a
// template by way of CopyStyle or InitStyle. The remembered option words are shared by the whole
// program, while the object methods change just their own object.
struct CKindRow {
    int kind;
    const char* display;
    const char* file;
};

// FindKindRow searches by the kind field, so the row order is free. Parsing compares the file
// column alone: "Tag" gives kObjPointTag, but "Point Tag" gives kObjNone.
constexpr CKindRow kKindRows[] = {
    {kObjLine, "Line", "Line"},
    {kObjEllipse, "Ellipse", "Ellipse"},
    {kObjRectangle, "Rectangle", "Rectangle"},
    {kObjDiamond, "Diamond", "Diamond"},
    {kObjArc, "Arc", "Arc"},
    {kObjPie, "Pie", "Pie"},
    {kObjVerticalTag, "Vertical Tag", "MeasureV"},
    {kObjPointTag, "Point Tag", "Tag"},
    {kObjHorizontalTag, "Horizontal Tag", "MeasureH"},
    {kObjPicture, "Picture", "Picture"},
    {kObjPolygon, "Polygon", "Poly"},
    {kObjText, "Text", "Text"},
    {kObjLeftBrace, "{", "LeftCurlyBracket"},
    {kObjRightBrace, "}", "RightCurlyBracket"},
    {kObjBothBraces, "{}", "BothCurlyBrackets"},
    {kObjPerformanceTag, "Performance Tag", "PTag"},
    {kObjRegionEnable, "Region Enable", "RegionEnable"},
    {kObjTitleBlock, "Title Block", "TitleBlock"},
};

const CKindRow* FindKindRow(int kind)
{
    for (const CKindRow& row : kKindRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The index is the origin code, so the null entries at 0 and 6 must stay to keep "CURVE_FIT" at 7.
constexpr const char* kOriginNames[] = {nullptr, "OPEN_GM", "OPEN_PM", "NYQUIST_GM", "NYQUIST_PM",
                                        "DIST_LABELWAVEFORM", nullptr, "CURVE_FIT"};

} // namespace

const char* ObjectKindDisplayName(int kind)
{
    const CKindRow* row = FindKindRow(kind);
    return row ? row->display : "";
}

namespace {
// The words of the kinds, kept while the program runs (the user-interface thread's only).
uint16_t g_kindOptions[20] = {};
} // namespace

uint16_t object_kind_default_option(int kind)
{
    if (kind == -1) {
        for (int tag : {kObjVerticalTag, kObjPointTag, kObjHorizontalTag, kObjPerformanceTag})
            g_kindOptions[tag] = 1;
        return 0;
    }
    return kind >= 0 && kind < 20 ? g_kindOptions[kind] : 0;
}

void set_object_kind_default_option(int kind, uint16_t option)
{
    if (kind >= 0 && kind < 20)
        g_kindOptions[kind] = option;
}

const char* ObjectKindFileName(int kind)
{
    const CKindRow* row = FindKindRow(kind);
    return row ? row->file : nullptr;
}

int ParseObjectKindName(const std::string& name)
{
    for (const CKindRow& row : kKindRows)
        if (strcasecmp(row.file, name.c_str()) == 0)
            return row.kind;
    return kObjNone;
}

const char* CreatedByName(int origin)
{
    return origin >= 0 && origin < static_cast<int>(std::size(kOriginNames)) ? kOriginNames[origin] : nullptr;
}

int ParseCreatedByName(const std::string& name)
{
    for (int origin = 0; origin < static_cast<int>(std::size(kOriginNames)); ++origin)
        if (kOriginNames[origin] && strcasecmp(kOriginNames[origin], name.c_str()) == 0)
            return origin;
    return kOriginUser;
}

void InitStyle(CObjectStyle& style)
{
    style = CObjectStyle();
}

void CopyStyle(CObjectStyle& style, const CObjectStyle& from)
{
    // The assignment below overwrites the whole record; without this copy, restyling a selected
    // object would replace its selection bit with the template's.
    const uint16_t state = style.state;
    style = from;
    style.state = state;
}

bool IsFilledKind(int kind)
{
    switch (kind) {
    case kObjEllipse:
    case kObjRectangle:
    case kObjDiamond:
    case kObjPie:
    case kObjPicture:
    case kObjPolygon:
    case kObjText:
    case kObjRegionEnable: return true;
    default: return false;
    }
}

void SetStyleForKind(CObjectStyle& style, int kind, const CObjectStyle& templateStyle)
{
    if (kind == kObjPicture) {
        InitStyle(style);
        return;
    }
    CopyStyle(style, templateStyle);
    switch (kind) {
    case kObjText: return;
    case kObjEllipse:
    case kObjRectangle:
    case kObjDiamond:
    case kObjPie:
    case kObjPolygon:
    case kObjRegionEnable:
        // A filled shape may do without a border, but with both colours kColorNone nothing would
        // show, so it gets the default border.
        if (style.border == kColorNone && style.fill == kColorNone)
            style.border = kObjDefaultBorder;
        return;
    default:
        if (style.border == kColorNone)
            style.border = kObjDefaultBorder;
        style.fillPattern = kHatchNone;
        style.fill = kColorNone;
        return;
    }
}

CPlotObject::CPlotObject()
{
    font.SetDefault();
}

void CPlotObject::SetDefaults()
{
    *this = CPlotObject();
    delimiters = "[]";
    pageName = "Main";
    fitMinCoeffRatio = "0";
    fitMinErrorImprove = "0.2";
    fitOrder = 2;
}

void CPlotObject::SetAngle(int degrees)
{
    angle = degrees;
    // The angle runs the opposite way: 90 degrees gives sine -1 and cosine about 0. Rounding can
    // leave a tiny remainder where 0 is expected.
    const double turn = (360.0 - degrees) * std::numbers::pi / 180.0;
    sine = std::sin(turn);
    cosine = std::cos(turn);
}

int CPlotObject::ReservePoints(int n)
{
    if (static_cast<int>(points.size()) < n) {
        try {
            // The larger array is filled aside and moved in last, so a failed allocation leaves
            // points and pointCount as they were. The size of points is the capacity; entries from
            // pointCount on are spare and are not copied.
            std::vector<CObjectPoint> grown(static_cast<size_t>(GrowSize(n)));
            std::copy(points.begin(), points.begin() + pointCount, grown.begin());
            points = std::move(grown);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    pointCount = std::max(pointCount, n);
    return kStatusOk;
}

void CPlotObject::ScalePointsY(double divisor)
{
    for (int index = 0; index < pointCount; ++index) {
        CObjectPoint& point = points[static_cast<size_t>(index)];
        // With divisor -2 a y of 6 becomes -3, and a vertex beyond the low side of the axis is
        // then beyond its high side. The divisor must not be 0.
        if (point.yEnd == kVertexValue)
            point.y /= divisor;
        else if (divisor < 0.0)
            point.yEnd = point.yEnd == kVertexMin ? kVertexMax : kVertexMin;
    }
}

const std::string& CPlotObject::DrawnText() const
{
    // A rich text that cannot be read shows as its plain text.
    CRichText rich;
    // Parsing serves only to test whether the text can be read. The result refers to the object's
    // own string, so it lasts no longer than that string.
    if (!displayText.empty())
        return IsRtf(displayText) && !ParseRtf(displayText, rich) ? text : displayText;
    return rtfText.empty() || !ParseRtf(rtfText, rich) ? text : rtfText;
}
