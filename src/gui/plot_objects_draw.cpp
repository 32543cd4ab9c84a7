/*
 * Paints an analysis view's graphic objects and data-point labels through a drawing context, and
 * measures and decodes what they need. DrawAllObjects hands the whole list to DrawObjectRange,
 * which filters each object by page, plot group, run state and pass, sets the plot clip, and picks
 * a drawing routine by the object's kind. Those routines turn plot coordinates into pixels through
 * the CObjectView and put back the pens, brushes and font they select, so that one object's style
 * doesn't leak into the next. The CObjectPaint is shared by both passes: its current pointer, once
 * set, keeps later selected objects from showing handles.
 */
#include "gui/plot_objects_draw.h"

#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/polar_grids.h"
#include "gui/rich_text_draw.h"
#include "plots/analysis_doc.h"
#include "plots/data_point_labels.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/plot.h"
#include "plots/tag_create.h"
#include "support/rtf_text.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace plot_objects_draw {

// A WinRect's right and bottom lie one past its last pixel, while QRect's two-point constructor
// takes the last pixel itself. Left 10 and right 20 therefore become a QRect from 10 to 19, 10
// pixels wide.
QRect ToQRect(const WinRect& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// The width goes through ScaleLineWidth and the colour through MapColor, so callers pass the
// object's own unscaled values. kColorNone is not handled here: a caller that may have no border
// must choose Qt::NoPen itself.
QPen ObjectPen(const CDrawContext& dc, uint32_t color, int width, int pattern)
{
    CColorPen pen(color);
    pen.CreateStyled(&dc, pattern, dc.ScaleLineWidth(width), dc.MapColor(color, true), 0);
    return pen.Pen();
}

QBrush ObjectBrush(const CDrawContext& dc, uint32_t fill)
{
    // kColorNone marks the absence of a fill, so it must be caught before MapColor would treat it
    // as a colour.
    if (fill == kColorNone)
        return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(dc.MapColor(fill, false)));
}

// A handle square centred on the point.
void DrawHandle(CDrawContext& dc, QPoint at)
{
    // Integer halving gives 2 for a side of 5, so the square covers the point and two pixels on
    // each side of it; an even side could not be centred.
    const int half = kObjectHandleSize / 2;
    dc.FillRect(QRect(at.x() - half, at.y() - half, kObjectHandleSize, kObjectHandleSize), kObjectHandleColor);
}

void DrawRectHandles(CDrawContext& dc, const WinRect& rect)
{
    // An object's rectangle may be stored with its ends swapped, so it is put in order first.
    const WinRect box = NormalizedRect(rect);
    for (const QPoint corner : {QPoint(box.left, box.top), QPoint(box.right, box.top), QPoint(box.right, box.bottom),
                                QPoint(box.left, box.bottom)})
        DrawHandle(dc, corner);
}

// The points of the part of the box's ellipse from angle a0 to a1 (degrees, counter-clockwise from
// the right, y up on the screen).
std::vector<QPoint> EllipsePoints(const WinRect& box, double a0, double a1)
{
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0;
    const double ry = (box.bottom - box.top) / 2.0;
    std::vector<QPoint> points;
    const int steps = 32;
    for (int i = 0; i <= steps; ++i) {
        // Both ends are included, which makes 33 points. For a box from (0, 0) to (100, 50), 0
        // degrees gives (100, 25) and 90 degrees gives (50, 0); the sine is subtracted because
        // pixel rows grow downwards.
        const double angle = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180.0;
        points.emplace_back(static_cast<int>(std::lround(cx + rx * std::cos(angle))),
                            static_cast<int>(std::lround(cy - ry * std::sin(angle))));
    }
    return points;
}

void DrawOpenPolyline(CDrawContext& dc, const std::vector<QPoint>& points)
{
    // points[0] is read next, so an empty list has to end here.
    if (points.empty())
        return;
    dc.MoveTo(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i)
        dc.LineTo(points[i].x(), points[i].y());
}

// A brace along the left (or right) side of the box: two quarter turns to its middle tip.
std::vector<QPoint> BracePoints(const WinRect& box, bool left)
{
    const int x0 = left ? box.right : box.left;
    const int x1 = (box.left + box.right) / 2;
    const int tip = left ? box.left : box.right;
    const int middle = (box.top + box.bottom) / 2;
    // The curl is an eighth of the height but at least one pixel, so boxes less than 8 pixels high
    // still get slanted ends. A left brace in a box 20 wide and 80 high at the origin runs (20,
    // 0), (10, 10), (10, 30), (0, 40), (10, 50), (10, 70), (20, 80).
    const int curl = std::max(1, (box.bottom - box.top) / 8);
    return {QPoint(x0, box.top),           QPoint(x1, box.top + curl), QPoint(x1, middle - curl),
            QPoint(tip, middle),           QPoint(x1, middle + curl), QPoint(x1, box.bottom - curl),
            QPoint(x0, box.bottom)};
}

// Lines, shapes, braces, pictures, regions and title blocks: the object's rectangle in its style.
void DrawShape(CDrawContext& dc, const CObjectView& view, const CPlotObject& object, uint32_t border, bool handles)
{
    // Both forms are needed: rect keeps the direction in which a line runs, so that begin and end
    // arrows stay at their own ends, while box is the ordered rectangle that the closed shapes
    // need.
    const WinRect rect = GetObjectRect(view, object);
    const WinRect box = NormalizedRect(rect);
    const QPen pen = border == kColorNone ? QPen(Qt::NoPen) : ObjectPen(dc, border, object.style.width,
                                                                         object.style.pattern);
    const QPen oldPen = dc.SelectPen(pen);
    const QBrush oldBrush = dc.SelectBrush(IsFilledKind(object.kind) ? ObjectBrush(dc, object.style.fill)
                                                                      : QBrush(Qt::NoBrush));
    switch (object.EffectiveKind()) {
    case kObjLine:
        dc.MoveTo(rect.left, rect.top);
        dc.LineTo(rect.right, rect.bottom);
        // An arrow head is given by the point the line comes from and the point it ends at, so the
        // begin arrow passes the same two points the other way round. The head grows with the
        // line: a width of 2 gives a size of 10.
        if (object.flags & (kObjEndArrow | kObjEndArrowF))
            dc.DrawArrowHead(rect.left, rect.top, rect.right, rect.bottom, 8 + object.style.width);
        if (object.flags & (kObjBeginArrow | kObjBeginArrowF))
            dc.DrawArrowHead(rect.right, rect.bottom, rect.left, rect.top, 8 + object.style.width);
        break;
    case kObjEllipse: dc.DrawEllipse(ToQRect(box)); break;
    case kObjDiamond: {
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        const QPoint points[] = {QPoint(cx, box.top), QPoint(box.right, cy), QPoint(cx, box.bottom),
                                 QPoint(box.left, cy)};
        dc.DrawPolygon(points, 4);
        break;
    }
    case kObjArc: DrawOpenPolyline(dc, EllipsePoints(box, 0.0, 180.0)); break;
    case kObjPie: {
        std::vector<QPoint> points = EllipsePoints(box, 0.0, 90.0);
        // The quarter arc covers the upper right of the ellipse; adding the centre as a last point
        // gives the polygon the two straight sides of the slice.
        points.emplace_back((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        dc.DrawPolygon(points.data(), static_cast<int>(points.size()));
        break;
    }
    case kObjLeftBrace: DrawOpenPolyline(dc, BracePoints(box, true)); break;
    case kObjRightBrace: DrawOpenPolyline(dc, BracePoints(box, false)); break;
    case kObjBothBraces: {
        // Each brace takes a third of the width and the middle stays free: in a box from 0 to 90
        // they span 0 to 30 and 60 to 90. What the division leaves over also goes to the middle.
        const int third = (box.right - box.left) / 3;
        DrawOpenPolyline(dc, BracePoints(WinRect{box.left, box.top, box.left + third, box.bottom}, true));
        DrawOpenPolyline(dc, BracePoints(WinRect{box.right - third, box.top, box.right, box.bottom}, false));
        break;
    }
    default:
        // Rectangles, pictures (their frame), region-enable boxes and title blocks.
        if (object.kind == kObjRectangle && (object.flags & kObjRounded))
            dc.Painter()->drawRoundedRect(ToQRect(box), 6, 6);
        else
            dc.DrawSegment(box.left, box.top, box.right, box.bottom, true, false);
        break;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    if (handles) {
        if (object.EffectiveKind() == kObjLine) {
            DrawHandle(dc, QPoint(rect.left, rect.top));
            DrawHandle(dc, QPoint(rect.right, rect.bottom));
        } else {
            DrawRectHandles(dc, rect);
        }
    }
}

// A Picture: its image stretched into its rectangle, over its fill and under its border; without an
// image a white box framed in black that says what is missing, in the grid-text font of the
// default properties. Nothing for a rectangle of no width or height.
void DrawPictureObject(CDrawContext& dc, const CObjectView& view, const CPlotObject& object, uint32_t border,
                       bool handles, CDecodedPictures& pictures)
{
    const WinRect rect = GetObjectRect(view, object);
    const WinRect box = NormalizedRect(rect);
    // This return comes before the handles too, so a selected picture of no width or height shows
    // none.
    if (box.left == box.right || box.top == box.bottom)
        return;
    // The frame is painted from a copy, so the changes of kind and fill below never reach the
    // document's object. As a rectangle it takes the default branch of DrawShape.
    CPlotObject frame = object;
    frame.kind = kObjRectangle;
    const QImage& image = pictures.Decoded(object.picture);
    if (image.isNull()) {
        frame.style.fill = 0xFFFFFF;
        DrawShape(dc, view, frame, 0x000000, false);
        CFontSelection font;
        font.Select(dc, DefaultPropertiesGridTextFont());
        dc.SetTextColor(0x000000);
        // The text is cut to at most 299 bytes, which bounds the message however long the file
        // name is.
        const std::string text = MissingPictureText(object).substr(0, 299);
        dc.DrawText(QString::fromStdString(text), ToQRect(box), kTextCenter | kTextVCenter | kTextWordBreak);
        font.Release(dc);
    } else {
        // With a fill, the frame is drawn first so that the fill shows through transparent parts
        // of the image. The image then covers the inner part of that border, which is why the
        // border is drawn again afterwards with the fill switched off.
        if (object.style.fill != kColorNone)
            DrawShape(dc, view, frame, border, false);
        dc.Painter()->drawImage(ToQRect(box), image);
        frame.style.fill = kColorNone;
        if (border != kColorNone)
            DrawShape(dc, view, frame, border, false);
    }
    if (handles)
        DrawRectHandles(dc, rect);
}

// Vertical, Horizontal and Point Tags: their lines, arrows and label as the tag's shape places them.
void DrawTag(CDrawContext& dc, const CObjectView& view, const CPlotObject& object, uint32_t border, bool handles)
{
    const CTagShape shape = TagShape(view, object);
    // A tag without a border colour would have no visible lines, so it falls back to the default
    // one. The pens, the arrow brush and the arrows all use this colour.
    const uint32_t color = border == kColorNone ? kObjDefaultBorder : border;
    const QPen solid = ObjectPen(dc, color, object.style.width, object.style.pattern);
    // Dotted lines stay one unit wide before scaling, whatever width the object has.
    const QPen dotted = ObjectPen(dc, color, 1, 2);
    const QPen oldPen = dc.SelectPen(solid);
    for (const CTagSegment& line : shape.lines) {
        dc.SelectPen(line.dotted ? dotted : solid);
        dc.MoveTo(line.from.x, line.from.y);
        dc.LineTo(line.to.x, line.to.y);
    }
    // Arrows are solid whatever the line's pattern.
    dc.SelectPen(ObjectPen(dc, color, object.style.width, 0));
    const QBrush oldBrush = dc.SelectBrush(ObjectBrush(dc, color));
    for (const CTagSegment& arrow : shape.arrows)
        dc.DrawArrowHead(arrow.from.x, arrow.from.y, arrow.to.x, arrow.to.y, shape.arrowSize);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    CFontSelection font;
    font.Select(dc, object.font);
    const QString text = QString::fromStdString(shape.label);
    dc.SetTextColor(object.Selected() ? kObjectSelectColor : dc.MapColor(object.font.color, true));
    const WinRect& box = shape.text;
    // The font must already be selected, as the text width and line height are measured with it.
    // The shape's box only sets a minimum: a box 40 wide with a text of 55 gives a rectangle 57
    // wide, growing to the right from the same left edge.
    dc.DrawText(text, QRect(box.left, box.top, std::max(box.right - box.left, dc.GetTextWidth(text)) + 2,
                            std::max(box.bottom - box.top, dc.GetLineHeight())),
                (shape.centred ? kTextCenter : kTextLeft) | kTextSingleLine | kTextNoClip);
    font.Release(dc);
    if (handles) {
        const WinRect rect = GetObjectRect(view, object);
        // A locked tag is grabbed by its dimension line or its label only.
        const bool point = object.EffectiveKind() == kObjPointTag;
        if (!(object.flags & kObjLocked) && object.kind != kObjPerformanceTag) {
            DrawHandle(dc, QPoint(rect.left, rect.top));
            if (!point)
                DrawHandle(dc, QPoint(rect.right, rect.bottom));
        }
        // Apart from point tags, an unlocked tag that is no performance tag ends up with three
        // handles: both ends and the label. A locked tag or a performance tag keeps just the
        // label's. A point tag has its right-bottom handle even when locked, and the other one
        // only when unlocked.
        if (point) {
            DrawHandle(dc, QPoint(rect.right, rect.bottom));
        } else {
            const WinPoint anchor = GetTagLabelPoint(view, object);
            DrawHandle(dc, QPoint(anchor.x, anchor.y));
        }
    }
}

void DrawPolygonObject(CDrawContext& dc, const CObjectView& view, const CPlotObject& object, uint32_t border,
                       bool handles)
{
    if (object.pointCount <= 0 || object.points.empty())
        return;
    std::vector<QPoint> points;
    for (int index = 0; index < object.pointCount; ++index) {
        const WinPoint pixel = GetPolygonPointPixel(view, object, index);
        points.emplace_back(pixel.x, pixel.y);
    }
    const QPen oldPen = dc.SelectPen(border == kColorNone ? QPen(Qt::NoPen)
                                                          : ObjectPen(dc, border, object.style.width, object.style.pattern));
    // Without a fill the points are joined as an open line, with no edge from the last back to the
    // first; with one they are drawn as a polygon.
    if (object.style.fill == kColorNone) {
        DrawOpenPolyline(dc, points);
    } else {
        const QBrush oldBrush = dc.SelectBrush(ObjectBrush(dc, object.style.fill));
        dc.DrawPolygon(points.data(), static_cast<int>(points.size()));
        dc.SelectBrush(oldBrush);
    }
    dc.SelectPen(oldPen);
    if (handles) {
        // The single handle sits at the top left of the bounding rectangle, which need not be one
        // of the polygon's points.
        const WinRect box = NormalizedRect(GetObjectRect(view, object));
        DrawHandle(dc, QPoint(box.left, box.top));
    }
}

void DrawTextObject(CDrawContext& dc, const CObjectView& view, const CPlotObject& object, bool selected, bool handles,
                    bool screen)
{
    const std::string& drawn = object.DrawnText();
    CRichText rich;
    // Text that looks like RTF but fails to parse is drawn as plain text, markup included, rather
    // than dropped.
    const bool isRich = IsRtf(drawn) && ParseRtf(drawn, rich);
    const QString text = isRich ? QString() : QString::fromStdString(drawn);
    CFontSelection font;
    font.Select(dc, object.font);
    QRect size(0, 0, 0, 0);
    if (isRich)
        size.setSize(MeasureRichText(dc, rich, object.font));
    else
        dc.MeasureText(text, &size, 0);
    const WinPoint anchor{CoordToPixel(view, object.plotIndex, object.x1, kPlotX),
                          CoordToPixel(view, object.plotIndex, object.y1, kPlotY)};
    // The box at the anchor before turning (MeasureTextObject gives the turned bounds).
    const int width = size.width() + 2;
    const int height = size.height();
    // With the anchor at x = 100 and a width of 40, the box starts at 60 for a right anchor, 80
    // for a centred one and 100 otherwise.
    const int left = object.anchorH == kAnchorRight    ? anchor.x - width
                     : object.anchorH == kAnchorCenter ? anchor.x - width / 2
                                                       : anchor.x;
    // Only a bottom anchor lifts the box; with other values the anchor is its top edge.
    const int top = object.anchorV == kAnchorBottom ? anchor.y - height : anchor.y;
    const QRect box(left, top, width, height);

    QPainter* painter = dc.Painter();
    // Whole turns such as 0 or 360 degrees skip the transform. The flag is kept because the
    // restore further down must run exactly when this save did.
    const bool turned = object.angle % 360 != 0 && painter;
    if (turned) {
        painter->save();
        // Moving the origin to the anchor and back makes the text turn about the anchor, which
        // itself stays put. QPainter turns clockwise for positive angles, so the minus sign makes
        // the object's angle counter-clockwise.
        painter->translate(anchor.x, anchor.y);
        painter->rotate(-object.angle);
        painter->translate(-anchor.x, -anchor.y);
    }
    const uint32_t border = object.style.border;
    const QPen oldPen = dc.SelectPen(border == kColorNone ? QPen(Qt::NoPen)
                                                          : ObjectPen(dc, border, object.style.width, 0));
    const QBrush oldBrush = dc.SelectBrush(ObjectBrush(dc, object.style.fill));
    // QRect::right() is the last pixel, so 1 is added to get the edge one past it, as DrawShape
    // passes it: left 10 and width 30 give 39, and 40 is passed.
    if (border != kColorNone || object.style.fill != kColorNone)
        dc.DrawSegment(box.left(), box.top(), box.right() + 1, box.bottom() + 1, true, false);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    const unsigned align = object.anchorH == kAnchorRight    ? kTextRight
                           : object.anchorH == kAnchorCenter ? kTextCenter
                                                             : kTextLeft;
    if (isRich) {
        DrawRichText(dc, rich, object.font, box.adjusted(1, 0, 0, 0), align,
                     selected ? kObjectSelectColor : kColorNone);
    } else {
        dc.SetTextColor(selected ? kObjectSelectColor : dc.MapColor(object.font.color, true));
        dc.DrawText(text, box.adjusted(1, 0, 0, 0), align | kTextNoClip);
    }
    // The outline is drawn before the painter is restored, so it turns with the text. It lies one
    // pixel outside the box on each side and is left out of printed or recorded output.
    if (selected && screen) {
        QPen outline(ToQColor(kObjectSelectColor));
        outline.setStyle(Qt::DotLine);
        const QPen previous = dc.SelectPen(outline);
        const QBrush previousBrush = dc.SelectBrush(QBrush(Qt::NoBrush));
        dc.DrawSegment(box.left() - 1, box.top() - 1, box.right() + 2, box.bottom() + 2, true, false);
        dc.SelectBrush(previousBrush);
        dc.SelectPen(previous);
    }
    if (turned)
        painter->restore();
    font.Release(dc);
    // The handle is drawn after the transform is undone, so the square stays upright; as the turn
    // was about the anchor, it still marks the right spot.
    if (handles)
        DrawHandle(dc, QPoint(anchor.x, anchor.y));
}

} // namespace plot_objects_draw

// Makes the same choice between rich and plain text as DrawTextObject, in the same font, so that
// bounds match what is painted. The line height of rich text is its whole height. The size
// returned is that of the unturned text.
WinPoint CContextTextMeasure::MeasureText(const std::string& text, const FontSpec& font, int* lineHeight)
{
    CFontSelection selection;
    selection.Select(context_, font);
    QRect rect(0, 0, 0, 0);
    CRichText rich;
    int height = 0;
    if (IsRtf(text) && ParseRtf(text, rich)) {
        rect.setSize(MeasureRichText(context_, rich, font));
        height = rect.height();
    } else {
        height = context_.MeasureText(QString::fromStdString(text), &rect, 0);
    }
    selection.Release(context_);
    if (lineHeight)
        *lineHeight = height;
    return WinPoint{rect.width() + 2, rect.height()};
}

WinPoint CScratchTextMeasure::MeasureText(const std::string& text, const FontSpec& font, int* lineHeight)
{
    // One pixel is enough, since text is only measured and nothing is painted. The order of
    // declaration matters: the painter is destroyed before the image it paints on.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    CDrawContext context(&painter);
    return CContextTextMeasure(context).MeasureText(text, font, lineHeight);
}

// The reference points into the vector or at none_, and a later call may erase or add entries and
// so move them. Use it before asking for the next picture, as DrawPictureObject does.
const QImage& CDecodedPictures::Decoded(const CImageRef& image)
{
    std::erase_if(entries_, [](const CEntry& entry) { return entry.source.expired(); });
    if (!image)
        return none_;
    // Entries are matched by the identity of the stored image, not by its bytes, so two stored
    // images with equal content are decoded separately.
    for (const CEntry& entry : entries_)
        if (entry.source.lock() == image)
            return entry.image;
    // The entry is kept even when decoding fails; its null image then serves later paints without
    // a new attempt. The weak reference doesn't prolong the stored image's life, so the cleanup
    // above can drop the entry once the image is gone.
    CEntry entry{image, QImage()};
    entry.image.loadFromData(reinterpret_cast<const uchar*>(image->bytes.data()), static_cast<int>(image->bytes.size()));
    entries_.push_back(std::move(entry));
    return entries_.back().image;
}

std::string MissingPictureText(const CPlotObject& object)
{
    return object.pictureFile.empty() ? "Missing file name." : "Missing Picture:for file " + object.pictureFile + ".";
}

int ObjectPass(const CPlotObject& object, bool documentHasPlots)
{
    // Selection comes before the "First" mark, so selecting an object moves it from under the
    // curves to over them until it is deselected.
    if (object.Selected())
        return kPassOverCurves;
    return object.drawFirst || (!documentHasPlots && object.origin == kOriginGenerated) ? kPassUnderCurves
                                                                                        : kPassOverCurves;
}

// The range includes last, unless last is already the list's end. The document is not only read:
// an object's plot index and text colour may be changed while it is drawn.
void DrawObjectRange(CANDoc& doc, CObjectPaint& paint, CPlotObjectList::iterator first,
                     CPlotObjectList::iterator last, int pass)
{
    using namespace plot_objects_draw;
    CDrawContext& dc = *paint.dc;
    std::vector<CPlot>* plots = doc.PlotArray();
    const int plotCount = plots ? static_cast<int>(plots->size()) : 0;
    if (plotCount == 0 && !doc.HasGeneratedObjects())
        return;
    if (first == doc.objects.end())
        return;
    const auto end = last == doc.objects.end() ? last : std::next(last);
    // These images last for this call only, so a paint without a view's store decodes its pictures
    // anew each time.
    CDecodedPictures unshared;   // for a paint without a view's pictures
    for (int selectedPass = 0; selectedPass < 2; ++selectedPass) {
        for (auto it = first; it != end; ++it) {
            CPlotObject& object = *it;
            if (object.Selected() != (selectedPass == 1))
                continue;
            if (plotCount == 0) {
                // Without plots only the document's own texts are drawn, on the window.
                if (object.origin != kOriginGenerated)
                    continue;
                object.plotIndex = -1;
            }
            // While a run goes, objects over the curves are left out, selected ones included,
            // except texts that mark a point. Those under the curves are drawn as usual.
            if (paint.runInProgress && ObjectPass(object, plotCount > 0) != kPassUnderCurves &&
                !(object.kind == kObjText && (object.style.state & kObjMarksPoint)))
                continue;
            // This keeps an object whose plot no longer exists from reaching the lookup below.
            if (object.plotIndex >= plotCount)
                continue;
            const CPlot* plot = ObjectViewPlot(paint.view, object.plotIndex);
            if (plot) {
                // A plot whose area is inside out in this pane has no place to draw in, so its
                // objects are skipped.
                const WinRect& area = plot->plotArea[paint.view.pane];
                if (area.right < area.left || area.bottom < area.top)
                    continue;
            }
            if (ObjectPass(object, plotCount > 0) != pass || (object.style.state & kObjHiddenNoPlot) ||
                !ObjectOnPage(object, paint.page) || (plot && paint.plotGroup >= 0 && plot->plotGroup != paint.plotGroup))
                continue;
            const bool selected = object.Selected();
            // Only the first selected object gets handles, and it becomes the current one. Later
            // ones still show the selection colour. Off the screen no object becomes current.
            const bool handles = selected && paint.screen && !paint.current;
            if (handles)
                paint.current = &object;
            // An object being dragged must stay visible outside its plot, so it isn't clipped; nor
            // is anything in a metafile or without a plot. The flag also decides whether the clip
            // is reset after drawing, so that it can't cut off the next object.
            const bool clipped = plot && dc.technology != kTechMetafile && !(selected && paint.dragging);
            if (clipped) {
                // Inside the plot, shrunk by a pixel: the circle of a polar or Smith chart.
                const WinRect& area = plot->plotArea[paint.view.pane];
                const QRect rect = plot->RoundChart()
                                       ? RoundChartSquare(*plot, paint.view.pane).adjusted(1, 1, -1, -1)
                                       : ToQRect(WinRect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1});
                SetPlotClip(dc, rect, plot->chartType);
            }
            // A text written in the colour of what lies behind it takes the complement, and keeps it.
            const uint32_t behind = object.style.fill != kColorNone ? object.style.fill
                                    : plot                          ? paint.plotBackground
                                                                    : paint.windowBackground;
            if (object.font.color == behind)
                object.font.color = ~behind & 0xFFFFFF;
            // A selected object without a border stays without one instead of gaining a coloured
            // frame.
            const uint32_t border = selected && object.style.border != kColorNone ? kObjectSelectColor
                                                                                  : object.style.border;
            switch (object.kind) {
            case kObjVerticalTag:
            case kObjPointTag:
            case kObjHorizontalTag:
            case kObjPerformanceTag: DrawTag(dc, paint.view, object, border, handles); break;
            case kObjPolygon: DrawPolygonObject(dc, paint.view, object, border, handles); break;
            case kObjText: DrawTextObject(dc, paint.view, object, selected, handles, paint.screen); break;
            case kObjPicture:
                DrawPictureObject(dc, paint.view, object, border, handles, paint.pictures ? *paint.pictures : unshared);
                break;
            default: DrawShape(dc, paint.view, object, border, handles); break;
            }
            if (clipped)
                dc.ResetClip();
        }
    }
}

void DrawAllObjects(CANDoc& doc, CObjectPaint& paint, int pass)
{
    // std::prev on an empty list is undefined, so this check has to come first.
    if (doc.objects.empty())
        return;
    DrawObjectRange(doc, paint, doc.objects.begin(), std::prev(doc.objects.end()), pass);
}

void DrawDataPointLabels(CG2DDoc& doc, CObjectPaint& paint)
{
    CDrawContext& dc = *paint.dc;
    const PlotExtras& extras = PreferenceRecords().analysisExtras;
    const uint32_t colour = dc.MapColor(extras.dataPointLabels.color, true);
    const uint32_t back = dc.MapColor(extras.dataPointLabelsBack, false);
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    const int pane = paint.view.pane;
    for (int index = 0; index < static_cast<int>(plots.size()); ++index) {
        const CPlot& plot = plots[static_cast<size_t>(index)];
        if (plot.hidden || plot.page != paint.page.index || !ShowsDataPointLabels(doc, index) ||
            (paint.plotGroup >= 0 && plot.plotGroup != paint.plotGroup))
            continue;
        const WinRect& area = plot.plotArea[pane];
        if (area.right < area.left || area.bottom < area.top)
            continue;
        // As with the objects, metafiles are recorded without a clip; the flag pairs setting it
        // with the reset at the end of the plot.
        const bool clipped = dc.technology != kTechMetafile;
        if (clipped)
            dc.SetClipRect(plot_objects_draw::ToQRect(WinRect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1}));
        const QPen oldPen = dc.SelectPen(plot_objects_draw::ObjectPen(dc, colour, 1, 0));
        const QBrush oldBrush = dc.SelectBrush(plot_objects_draw::ObjectBrush(dc, colour));
        CFontSelection font;
        font.Select(dc, extras.dataPointLabels);
        dc.SetTextColor(colour);
        const CLimitRow* row = RowOfPlot(doc, index);
        for (const std::vector<CPlot::CLabelPoint>& branch : plot.labelPoints) {
            // Points and texts are paired by index, and the shorter list sets the count: five
            // points with three texts give three labels. Each branch starts again at the first
            // text.
            for (size_t label = 0; label < branch.size() && label < plot.labelTexts.size(); ++label) {
                const int x = plot.ValueToPixel(pane, kPlotX, branch[label].x);
                const int y = plot.ValueToPixel(pane, kPlotY, branch[label].y);
                dc.DrawEllipse(QRect(QPoint(x - 4, y - 4), QPoint(x + 4, y + 4)));
                std::string text = plot.labelTexts[label];
                // Without a row the label shows its item text alone. With the Y value asked for,
                // the text is never empty, as it has at least the comma.
                if (row && row->showDataPointsLabelY) {
                    char value[64];
                    text += std::string(",") + plot.FormatAxisValue(value, sizeof value, kFormatCursorValues, kPlotY,
                                                                    branch[label].y, kAxisValueWithSuffix);
                }
                // An empty text leaves the circle without a box.
                if (text.empty())
                    continue;
                const QString shown = QString::fromStdString(text);
                // The added 4 and 2 make the margins, two pixels at the sides and one above and
                // below; the text is drawn inset by (2, 1) to match.
                const int width = dc.GetTextWidth(shown) + 4;
                const int height = dc.GetLineHeight() + 2;
                QRect box(x, y + height, width, height);
                // Passing either limit moves the box both ways at once. With x = 200 and a width
                // of 40, its left edge goes from 200 to 158, so it ends just left of the point.
                if (box.right() >= area.right - 2 || box.bottom() >= area.bottom - 2)
                    box.translate(-(width + 2), -(height + 2));
                dc.DrawColorRect(box, colour, back);
                dc.DrawText(shown, box.adjusted(2, 1, 0, 0), kTextLeft | kTextSingleLine | kTextNoClip);
            }
        }
        font.Release(dc);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        if (clipped)
            dc.ResetClip();
    }
}
