/*
 * Paints one page of a circuit onto a draw context. circuit_paint sets up an optional buffer, the
 * mapping from document units (8 to a grid step) and the shared colours, then runs the layers from
 * the grid up to the sheet borders. The object layers walk the circuit's linked lists again, each
 * picking its own kind, so stacking goes by layer first and list order second. A record is mostly
 * tested in the same way: on the page, flags from FlagsOf passing the state's filter, bounds
 * touching the paint clip. The layer functions rely on the state that circuit_paint prepares,
 * above all the clip, the erase colour and the first selected item.
 */
#include "gui/schematic_paint.h"

#include "circuit/bus_lines.h"
#include "circuit/circuit_doc.h"
#include "circuit/part_display.h"
#include "circuit/title_block_values.h"
#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "components/package_library.h"
#include "components/shape_libraries.h"
#include "components/title_blocks.h"
#include "gui/memory_bitmap_dc.h"
#include "gui/shape_painter.h"
#include "platform/draw_styles.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <tuple>
#include <cmath>
#include <map>
#include <strings.h>
#include <utility>

namespace schematic_paint {

// Above 0 while a paint runs. circuit_paint returns at once then, so a paint started from inside
// another draws nothing.
int gPaintNesting = 0;

int Round(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The cast alone would cut toward
    // zero.
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

QColor Color(const CDrawContext& dc, uint32_t value, bool foreground)
{
    // The last argument tells MapColor whether the colour is for lines and text (true) or for a
    // fill (false), so callers must pass the right one.
    return ToQColor(dc.MapColor(value, foreground));
}

// A pen of a colour value: one device pixel below width 2 with the solid style, else the width in
// document units; square ends and mitred joins (flat joins when asked).
QPen PenOf(const CDrawContext& dc, uint32_t color, int width, int style = 0, bool flatJoin = false)
{
    if (color == kColorNone)
        return QPen(Qt::NoPen);
    // A default colour means black here; callers with a page colour in mind must put it in before
    // the call.
    QPen pen(Color(dc, color == kColorDefault ? 0 : color, true));
    // Width 0 or 1 stays one device pixel at any zoom, while a width from 2 up grows and shrinks
    // with the drawing.
    if (width < 2) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(std::max(1, dc.ScaleLineWidth(width)));
    }
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    // Styles wrap at 8 without falling back to solid: 3 gives dash-dot, 8 gives index 1, a dash,
    // and 10 gives index 2, a dot. Zero or less is solid.
    pen.setStyle(style > 0 ? kStyles[style % 8 == 0 ? 1 : style % 8] : Qt::SolidLine);
    // Square caps would lengthen each dash into the gap after it, so broken lines take flat ones.
    pen.setCapStyle(style > 0 ? Qt::FlatCap : Qt::SquareCap);
    pen.setJoinStyle(flatJoin ? Qt::BevelJoin : Qt::MiterJoin);
    return pen;
}

QBrush BrushOf(const CDrawContext& dc, uint32_t fill, int hatch = 10)
{
    if (fill == kColorNone || fill == kColorDefault)
        return QBrush(Qt::NoBrush);
    // Tested before any colour mapping, because a value with this flag names a pattern and not a
    // plain colour.
    if (fill & kFillPatternFlag)
        return CColorBrush(fill).Brush();
    static constexpr Qt::BrushStyle kHatches[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                   Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // Hatches are 0 to 5; another number, such as the default 10, gives a solid fill.
    return QBrush(Color(dc, fill, false), hatch >= 0 && hatch < 6 ? kHatches[hatch] : Qt::SolidPattern);
}

QRectF BoxF(const CDocRect& r)
{
    // Corners may come in any order, and Qt needs a box with a positive width and height.
    const CDocRect n = r.Normalized();
    return QRectF(n.left, n.top, n.Width(), n.Height());
}

// The records of the painted page.
bool OnPage(const CCirRecord& object, const CCirPaintContext& ctx)
{
    return object.Drawn() && object.section == ctx.section && object.page == ctx.pageIndex;
}

bool TextOnPage(const CCirText& text, const CCirPaintContext& ctx)
{
    // Texts of another level are left out; BuildConnectionTable makes the same test for node
    // names.
    return text.level == 1 && text.section == ctx.section && text.page == ctx.pageIndex;
}

// The device point of a document point under the current mapping.
QPoint ToDevice(const CDrawContext& dc, int x, int y)
{
    // Uses the painter's transform as it stands, so it has to be called before the transform is
    // reset.
    return dc.Painter()->transform().map(QPoint(x, y));
}

// Draws the lines of a plain text in its box (lines split at CR, an LF right after it skipped).
void RenderTextBox(CDrawContext& dc, const QString& text, const CDocRect& box, int lineHeight, unsigned align)
{
    QPainter& painter = *dc.Painter();
    QStringList lines;
    // A text with a CR is split at CR alone, so "a\r\nb" gives "a" and "b" with no empty line
    // between. Without a CR the split is at LF.
    if (text.contains('\r')) {
        for (QString line : text.split('\r')) {
            if (line.startsWith('\n'))
                line.remove(0, 1);
            lines.push_back(line);
        }
    } else {
        lines = text.split('\n');
    }
    // Widths and ascent come from the painter's current font, so the caller must set the font, as
    // well as the pen, before the call.
    const QFontMetrics metrics(painter.font());
    int y = box.top;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            int x = box.left;
            const int width = metrics.horizontalAdvance(line);
            if (align == kTextCenter)
                x = box.left + (box.Width() - width) / 2;
            else if (align == kTextRight)
                x = box.right - width;
            // drawText takes the baseline, so the ascent is added to the top of the line. Empty
            // lines draw nothing but still move y down.
            painter.drawText(QPoint(x, y + metrics.ascent()), line);
        }
        y += lineHeight;
    }
}

// A frame and background of a text box: nothing when both colours are NONE; a width of 2 or more
// grows the frame by half of it, moving the left edge one more unit for odd widths.
void DrawBorderRect(CDrawContext& dc, const CDocRect& rect, uint32_t border, uint32_t fill, int width)
{
    if (border == kColorNone && fill == kColorNone)
        return;
    QPainter& painter = *dc.Painter();
    CDocRect r = rect.Normalized();
    const int w = std::max(1, width);
    if (w >= 2) {
        // Width 2 grows the frame by 1 on each side; width 3 also grows by 1 and then moves the
        // left edge one more, so the extra unit goes to the left.
        r = r.Inflated(w / 2, w / 2);
        if (w % 2)
            r.left -= 1;
    }
    painter.setPen(border == kColorNone ? QPen(Qt::NoPen) : PenOf(dc, border, w));
    painter.setBrush(BrushOf(dc, fill));
    // The left edge goes one unit out and the right edge stays: a rectangle from 10 to 50 is drawn
    // from 9 with width 41, which still ends at 50.
    painter.drawRect(QRectF(r.left - 1, r.top, r.Width() + 1, r.Height()));
}

// The mark of a selected text's anchor corner: the quarter arc of a handle square from the middle
// of its top edge to the middle of its right edge, 6 device pixels across at every zoom.
void DrawTextAnchorMark(CDrawContext& dc, uint32_t color, int x, int y)
{
    QPainter& painter = *dc.Painter();
    const QPoint at = ToDevice(dc, x, y);
    painter.save();
    // The point has been mapped already, so the mark is drawn in plain device pixels and does not
    // grow with the zoom.
    painter.resetTransform();
    painter.setPen(QPen(Color(dc, color, true), 1));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 90
    // * 16 is the upper right quarter.
    painter.drawArc(QRect(at.x() - 2, at.y() - 2, 6, 6), 0, 90 * 16);
    painter.restore();
}

void DrawFlagSymbol(CDrawContext& dc, const CDocRect& rect, uint32_t color)
{
    QPainter& painter = *dc.Painter();
    // With the rectangle's left edge at 100 the pole stands at 116 and the pennant's tip at 130.
    // The size is fixed; the rectangle's height changes only the length of the pole.
    const int pole = rect.left + 16;
    painter.setPen(PenOf(dc, color, 1));
    painter.drawLine(pole, rect.bottom, pole, rect.top + 2);
    painter.setBrush(QBrush(Color(dc, color, false)));
    const QPoint pennant[3] = {{pole, rect.top + 2}, {pole + 14, rect.top + 8}, {pole, rect.top + 14}};
    painter.drawPolygon(pennant, 3);
}

} // namespace schematic_paint

using namespace schematic_paint;

namespace schematic_paint {

// Ties a key of the page file to a member of CPageColors, so one loop can serve the whole table.
struct CColorSlot {
    const char* key;
    uint32_t CPageColors::*field;
};
// The colour keys of a page, and the elements whose key is a font (they take the font's colour; a
// colour key of theirs still wins).
constexpr CColorSlot kColorSlots[] = {
    {"Background Color", &CPageColors::background},   {"Grid Color", &CPageColors::grid},
    {"Graph Paper Color", &CPageColors::graphPaper},  {"Wire Color", &CPageColors::wire},
    {"Bus Color", &CPageColors::bus},                 {"Component Color", &CPageColors::component},
    {"Select Color", &CPageColors::select},           {"Anchor Color", &CPageColors::anchor},
    {"Select Box Color", &CPageColors::selectBox},    {"Disabled Color", &CPageColors::disabled},
    {"Pin Connection Color", &CPageColors::pinConnection}, {"Pin Marker Color", &CPageColors::pinMarkers},
    {"Grid Text Color", &CPageColors::gridText},      {"Attribute Text Color", &CPageColors::attributeText},
    {"Title Block Border Color", &CPageColors::titleBlockBorder},
    {"Node Highlight Color", &CPageColors::nodeHighlight}, {"Block Select Color", &CPageColors::blockSelect},
    {"Search Color", &CPageColors::matchBackground},
};
constexpr CColorSlot kFontSlots[] = {
    {"Attribute Text", &CPageColors::attributeText}, {"Node Number", &CPageColors::nodeNumber},
    {"Pin Connection", &CPageColors::pinConnection}, {"Grid Text", &CPageColors::gridText},
};

} // namespace schematic_paint

CPageColors PageColorsOf(const CCirPage& page)
{
    // Starts from the built-in defaults, so a key the page lacks leaves its colour at the default.
    CPageColors colors;
    const std::vector<CKeptKey>& keys = page.keptKeys;
    for (const CColorSlot& slot : kFontSlots) {
        std::string value;
        if (!KeptKeyValue(keys, slot.key, &value))
            continue;
        FontSpec font;
        // The colour goes into the parse with the page's present value; a result of kColorDefault
        // counts as no choice and changes nothing.
        font.color = colors.*slot.field;
        ParseFontSpec(value.c_str(), &font, 0);
        if (font.color != kColorDefault)
            colors.*slot.field = font.color;
    }
    // This pass has to come second. "Attribute Text" may set the colour through its font, and
    // "Attribute Text Color" then replaces it; the present value serves as the fallback when the
    // key is absent.
    for (const CColorSlot& slot : kColorSlots) {
        const uint32_t value = KeptKeyColor(keys, slot.key, colors.*slot.field);
        if (value != kColorDefault)
            colors.*slot.field = value;
    }
    return colors;
}

bool PageColorDefault(const char* key, uint32_t* color)
{
    const CPageColors colors;
    // A generic lambda, because the two tables differ in length and are therefore different types.
    const auto find = [&](const auto& slots) {
        for (const CColorSlot& slot : slots)
            if (std::strcmp(slot.key, key) == 0) {
                *color = colors.*slot.field;
                return true;
            }
        return false;
    };
    return find(kColorSlots) || find(kFontSlots);
}

int CCirPaintState::SetPaintFlags(int flags)
{
    // 128 stands apart: it flips componentsOnly, returns the new state and leaves the other
    // settings alone.
    if (flags == 128) {
        componentsOnly = !componentsOnly;
        return componentsOnly ? 1 : 0;
    }
    // Bits 1 and 2 choose by selection: both together drop the test, 1 alone wants the value 1 and
    // 2 alone wants 0. With neither, the earlier choice stays. For example 5 gives mask 1, want 1,
    // the selection ignored, and returns 1.
    if ((flags & 3) == 3) {
        selectionMask = 0;
        selectionWant = 0;
    } else if (flags & 1) {
        selectionMask = 1;
        selectionWant = 1;
    } else if (flags & 2) {
        selectionMask = 1;
        selectionWant = 0;
    }
    ignoreSelection = (flags & 4) != 0;
    drawBox = (flags & 0x10) == 0;
    return flags & 3;
}

namespace schematic_paint {

uint32_t PathColor(const CCirPaintState& state, const CPageColors& colors)
{
    // The state's own path colour wins; kColorDefault means it has none and the page's highlight
    // colour serves.
    return state.pathColor == kColorDefault ? colors.nodeHighlight : state.pathColor;
}

} // namespace schematic_paint

int CCirPaintState::FlagsOf(const void* record, int ownFlags) const
{
    int flags = 0;
    // The three sets are optional and keyed by the record's address, so callers must pass the same
    // pointer that was put into the set. A null set counts as empty.
    if (selection && selection->count(record))
        flags |= kPaintSelected;
    if (highlighted && highlighted->count(record))
        flags |= kPaintHighlighted;
    if (pathItems && pathItems->count(record))
        flags |= kPaintPathHighlighted;
    // A hidden object is treated as disabled. The record's separate disabled member is not seen
    // here, so wires, buses, components and grid texts add it themselves.
    if (ownFlags & kObjectHidden)
        flags |= kPaintDisabled;
    return flags;
}

void CCirPaintContext::Init(CDrawContext* target, const CCircuit* owner, int sectionIndex, int page)
{
    *this = CCirPaintContext();
    // The whole context has just been reset, so the pane, clip, origin, scale and view settings
    // must be filled in after this call and not before.
    dc = target;
    deviceKind = target ? target->technology : kTechDisplay;
    circuit = owner;
    section = sectionIndex;
    pageIndex = page;
    if (owner) {
        const CCirSection* entry = owner->GetSection(sectionIndex);
        // "this->page" is the page record and "page" the index given. The record is null for an
        // unknown section, and the paint then uses the default colours.
        this->page = entry ? entry->Page(page) : nullptr;
    }
}

void MappingExtents(double scale, int* windowExtent, int* viewportExtent)
{
    // Written this way so that NaN is caught along with zero and negative values. Scale counts
    // document units per device pixel: 2 gives 48 over 24, half size, and 0.5 gives 24 over 48,
    // double size.
    if (!(scale > 0))
        scale = 1.0;
    *windowExtent = scale > 1 ? Round(scale * 24) : 24;
    *viewportExtent = scale < 1 ? Round(24 / scale) : 24;
}

void circuit_paint(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options)
{
    // Leaves before the nesting count is raised. Once it has been raised, the function must run to
    // its end, where the count goes down again.
    if (gPaintNesting > 0 || !ctx.dc || !ctx.dc->Painter() || !ctx.circuit)
        return;
    const CPageColors colors = ctx.page ? PageColorsOf(*ctx.page) : CPageColors();
    ++gPaintNesting;
    CDrawContext* target = ctx.dc;
    CMemoryBitmapDC buffer;
    // Only an ordinary repaint on the display goes through the buffer. XOR drawing has to combine
    // with the pixels already on the target, which a freshly filled buffer does not hold.
    const bool buffered = state.drawMode != kDrawXor && !state.noBuffer && ctx.deviceKind == kTechDisplay &&
                          !target->preview && !ctx.capture;
    CDrawContext* dc = target;
    if (buffered)
        dc = &buffer.Begin(*target, true, ctx.paneRect, colors.background, ctx.originX, ctx.originY);
    else if (ctx.capture && ctx.deviceKind == kTechDisplay)
        target->FillRect(ctx.paneRect, colors.background);
    // The layers draw through ctx.dc, so exchanging it here sends them all to the buffer without
    // their knowing.
    ctx.dc = dc;
    state.scale = ctx.scale > 0 ? ctx.scale : 1.0;
    // Reset for each paint: the first selected item met later becomes the anchor and gets the
    // handle in the anchor colour.
    state.firstSelected = nullptr;
    state.textsDrawn = 0;
    state.objectsDrawn = 0;

    QPainter& painter = *dc->Painter();
    painter.save();
    // The mapping: the pane's corner at the origin, scaled by the extents.
    int w = 24, v = 24;
    if (ctx.explicitExtents) {
        // At least 1 each, because the scale is their quotient.
        w = std::max(1, ctx.windowExtent);
        v = std::max(1, ctx.viewportExtent);
    } else {
        MappingExtents(ctx.scale, &w, &v);
    }
    // Device pixels per document unit: extents 48 and 24 give 0.5.
    const double k = static_cast<double>(v) / w;
    // An empty clip rectangle stands for the whole pane. It is set before the mapping because both
    // rectangles are in the pane's device pixels.
    painter.setClipRect(ctx.paneRect.intersected(ctx.clipRect.isEmpty() ? ctx.paneRect : ctx.clipRect),
                        Qt::IntersectClip);
    // Qt applies the last call first: a point loses the origin, is scaled, and then moves to the
    // pane's corner. With k 0.5 and the pane at 10, a point 100 units right of the origin lands at
    // 60.
    painter.translate(ctx.paneRect.left(), ctx.paneRect.top());
    painter.scale(k, k);
    painter.translate(-ctx.originX, -ctx.originY);
    state.paneMapped = ctx.deviceKind != kTechPrinter;

    QRect clip = ctx.clipRect.isEmpty() ? ctx.paneRect : ctx.clipRect.intersected(ctx.paneRect);
    clip.translate(-ctx.paneRect.left(), -ctx.paneRect.top());
    if (clip.width() > 0) {
        const double s = 1.0 / k;
        // Turns the clip back into document units for the layers' bounds tests. With k 0.5, origin
        // 40 and a clip 100 pixels wide at the pane's edge, it runs from 40 to 240; the + 1 is
        // there because QRect's right() is the last pixel inside.
        state.paintClip = {static_cast<int>(clip.left() * s + ctx.originX), static_cast<int>(clip.top() * s + ctx.originY),
                           static_cast<int>((clip.right() + 1) * s + ctx.originX),
                           static_cast<int>((clip.bottom() + 1) * s + ctx.originY)};
        // Pin marks and junction dots are tested by their centre alone, so the margin lets in
        // those whose centre lies just outside the clip.
        state.paintClipInflated = state.paintClip.Inflated(2, 2);
        state.selectionColor = options.blockSelect ? colors.blockSelect : colors.select;
        state.anchorColor = colors.anchor;
        state.selectBoxColor = colors.selectBox;
        // Each of the three is changed if it equals the background, on which it would vanish.
        invert_if_same_color(colors.background, state.selectionColor);
        invert_if_same_color(colors.background, state.anchorColor);
        invert_if_same_color(colors.background, state.selectBoxColor);
        // What erases is the background the page is drawn on: white paper on printed sheets and
        // their previews unless "Print Background" fills them.
        state.eraseColor = state.drawMode == kDrawXor ? 0xFFFFFF
                           : UseColor(*target)        ? target->MapColor(colors.background, false)
                                                      : 0xFFFFFF;
        // Texts without a font of their own rely on this one: RenderTextBox measures with whatever
        // font the painter holds.
        painter.setFont(SchematicTextFont());
        painter.setBackgroundMode(Qt::TransparentMode);
        // XOR with white flips every colour bit, so drawing the same shape a second time brings
        // the old pixels back.
        if (state.drawMode == kDrawXor)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // In this mode nothing but the components is painted, without grid, texts or borders.
        if (state.componentsOnly) {
            DrawComponents(ctx, state, options, colors);
        } else if (ctx.document && ctx.document->accessDenied) {
            // The password of the document's protected text was refused: the page shows its
            // background only.
        } else {
            DrawGrid(ctx, state, options, colors);
            // Grid texts live in a list of their own, so they are still drawn when the circuit has
            // no objects.
            if (ctx.circuit->objectList.head) {
                DrawGraphicObjects(ctx, state, options, colors);
                DrawWires(ctx, state, colors);
                DrawBuses(ctx, state, options, colors);
                DrawComponents(ctx, state, options, colors);
            }
            DrawGridTexts(ctx, state, options, colors);
            // Compared with the filter bits, not with an item: flags 1 and 3 draw the box and
            // flags 2 leaves it out, so a pass of unselected items followed by one of selected
            // items draws it once.
            if (!state.ignoreSelection && state.drawBox && (state.selectionMask & 1) == state.selectionWant &&
                state.boxSection == ctx.section && state.boxPage == ctx.pageIndex)
                DrawBox(ctx, state);
            // Dots, markers and labels are painted when nothing is dragged, and wiped by an
            // erasing pass during a drag. A normal paint in a drag leaves them out.
            if ((state.drawMode == kDrawNormal && !state.dragging) || (state.drawMode == kDrawErase && state.dragging)) {
                DrawJunctionDots(ctx, state, options, colors);
                DrawPinMarkers(ctx, state, colors);
                DrawNodeLabels(ctx, state, options, colors);
            }
            DrawSheetBorders(ctx, state, options, colors);
        }
    }
    // Undoes the mapping, clip, font and composition mode in one go. The context's target must be
    // put back as well, because the buffer is a local object that ends with this function.
    painter.restore();
    ctx.dc = target;
    buffer.Flush();
    --gPaintNesting;
}

void DrawGrid(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options, const CPageColors& colors)
{
    // The grid belongs to passes that do not ask for selected items alone. It is also dropped when
    // more than 2 document units fall on a pixel, where the dots would run together.
    if (state.selectionWant != 0 || options.gridStyle == kGridNone || state.drawMode != kDrawNormal ||
        ctx.scale > 2 || options.gridStyle < kGridNone || options.gridStyle > kGridGraphPaper)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const bool metafile = ctx.deviceKind == kTechMetafile;
    const double scale = ctx.scale > 0 ? ctx.scale : 1.0;
    int gx = metafile ? 0 : Round(ctx.originX / 8.0);
    int gy = metafile ? 0 : Round(ctx.originY / 8.0 - scale);
    // Five steps past the clip, so rounding cannot leave a bare strip at the right or bottom edge.
    const int lastX = Round(state.paintClip.right / 8.0) + 5;
    const int lastY = Round(state.paintClip.bottom / 8.0) + 5;
    gx = std::max(gx, state.paintClip.left / 8 - 1);
    uint32_t grid = dc.MapColor(options.gridStyle == kGridGraphPaper ? colors.graphPaper : colors.grid, true);
    // Builds a contrasting colour channel by channel: a channel below 0x80 becomes 0xFF, the
    // others 0. Background 0x000000 gives 0xFFFFFF, and 0x00FF80 gives 0xFF0000.
    if (grid == colors.background) {
        uint32_t contrast = 0;
        for (int shift = 0; shift < 24; shift += 8)
            if (((colors.background >> shift) & 0xFF) < 0x80)
                contrast |= 0xFFu << shift;
        grid = contrast;
    }
    if (options.gridStyle == kGridGraphPaper) {
        const int n = std::max(1, options.graphPaperSpacing);
        painter.setPen(PenOf(dc, grid, 1));
        // Rounds down to a multiple of the spacing, so lines keep their place on the page while it
        // scrolls: spacing 5 and first row 13 start at row 10.
        for (int r = (gy / n) * n; r < lastY; r += n)
            painter.drawLine(state.paintClip.left, r * 8, state.paintClip.right, r * 8);
        for (int c = (gx / n) * n; c < lastX; c += n)
            painter.drawLine(c * 8, state.paintClip.top, c * 8, state.paintClip.bottom);
        // Dotted lines halfway between the solid ones; spacing 5 puts them 2 steps, or 16 units,
        // after each. With spacing 1 the half would be 0 and they would fall on the solid lines.
        if (n >= 2) {
            painter.setPen(PenOf(dc, grid, 1, 2));
            const int half = (n / 2) * 8;
            for (int r = (gy / n) * n; r < lastY; r += n)
                painter.drawLine(state.paintClip.left, r * 8 + half, state.paintClip.right, r * 8 + half);
            for (int c = (gx / n) * n; c < lastX; c += n)
                painter.drawLine(c * 8 + half, state.paintClip.top, c * 8 + half, state.paintClip.bottom);
        }
        return;
    }
    // 0 means no bold dots, which also keeps the remainder below from dividing by zero.
    int bold = 0;
    if (options.gridStyle == kGridBold5)
        bold = 5;
    else if (options.gridStyle == kGridBold6)
        bold = 6;
    else if (options.gridStyle == kGridBoldUser)
        bold = std::max(0, options.userBoldSpacing);
    painter.setPen(PenOf(dc, grid, 1));
    QPolygon dots;
    std::vector<QPoint> boldDots;
    for (int r = std::max(gy, 0); r < lastY; ++r) {
        dots.clear();
        for (int c = std::max(gx, 0); c < lastX; ++c) {
            // A dot is bold where both its row and its column are multiples of the spacing. It is
            // kept for later, because bold dots are drawn under another transform.
            if (bold && r % bold == 0 && c % bold == 0) {
                boldDots.push_back({c * 8, r * 8});
                continue;
            }
            dots.push_back(QPoint(c * 8, r * 8));
        }
        // One call per row rather than one per dot.
        painter.drawPoints(dots);
    }
    if (boldDots.empty())
        return;
    // Bold dots keep their device size: drawn in device pixels.
    const QTransform mapping = painter.transform();
    // The mapping was copied above; from here the dots are placed through that copy while the
    // painter works in plain device pixels.
    painter.save();
    painter.resetTransform();
    // The square is one pixel larger than this number: 3 by 3 pixels as a rule and 4 by 4 at scale
    // 0.25.
    const int size = scale == 0.25 ? 3 : 2;
    const QColor color = ToQColor(grid);
    for (const QPoint& dot : boldDots) {
        const QPoint at = mapping.map(dot);
        painter.fillRect(QRect(at.x() - 1, at.y() - 1, size + 1, size + 1), color);
    }
    painter.restore();
}

void draw_line_end(CDrawContext& dc, QPoint from, QPoint tip, uint32_t style, int c)
{
    QPainter& painter = *dc.Painter();
    const double dx = tip.x() - from.x(), dy = tip.y() - from.y();
    double length = std::hypot(dx, dy);
    // Keeps the division defined for a line of no length. dx and dy are 0 then, so the direction
    // is 0 and the corners all fall on the tip.
    if (length == 0)
        length = 1e-22;
    const double ux = dx / length, uy = dy / length;
    const bool diamond = (style & 0xF) == 8 || (!(style & 7) && (style & 8));
    // An arrow is 2c long and c wide to each side, a diamond reaches its widest point after c. For
    // a line from (0,0) to (100,0) with c = 4, the arrow's corners are (92,4) and (92,-4).
    const double back = diamond ? c : 2.0 * c;
    const double bx = tip.x() - ux * back, by = tip.y() - uy * back;
    const QPoint a(Round(bx - uy * c), Round(by + ux * c));
    const QPoint b(Round(bx + uy * c), Round(by - ux * c));
    // The lowest bit set wins: 1 a closed arrow, 2 an open one, 4 a circle, 8 a diamond. The
    // closed shapes are filled with the brush the caller has set.
    if (style & 1) {
        const QPoint points[4] = {tip, a, b, tip};
        painter.drawPolygon(points, 4);
    } else if (style & 2) {
        const QPoint points[3] = {a, tip, b};
        painter.drawPolyline(points, 3);
    } else if (style & 4) {
        // The centre lies one radius behind the tip, so the circle touches the end of the line
        // without passing it.
        const QPointF centre(tip.x() - ux * c, tip.y() - uy * c);
        painter.drawEllipse(centre, c, c);
    } else if (style & 8) {
        // The corner opposite the tip, found by mirroring: in the example above, corners at x = 96
        // and the tip at 100 give 92.
        const QPoint far(a.x() + b.x() - tip.x(), a.y() + b.y() - tip.y());
        const QPoint points[4] = {tip, a, far, b};
        painter.drawPolygon(points, 4);
    }
}

void DrawHandle(CDrawContext& dc, uint32_t color, int x, int y)
{
    QPainter& painter = *dc.Painter();
    const QPoint at = ToDevice(dc, x, y);
    painter.save();
    painter.resetTransform();
    // Six device pixels square at any zoom, from 2 before the point to 3 after it.
    painter.fillRect(QRect(at.x() - 2, at.y() - 2, 6, 6), Color(dc, color, false));
    painter.restore();
}

void DrawHandles(CDrawContext& dc, const CDocRect& rect, int mask, uint32_t color, bool anchorFirst,
                 uint32_t anchorColor)
{
    CDocRect r = rect;
    // This bit moves the handles 3 units outward from the rectangle.
    if (mask & 0x100)
        r = r.Inflated(3, 3);
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    const struct {
        // Listed clockwise from the top left. The order counts, because the first place present in
        // the mask can take the anchor colour.
        int bit, x, y;
    } kPlaces[8] = {{0x01, r.left, r.top},     {0x08, mx, r.top},         {0x20, r.right, r.top},
                    {0x40, r.right, my},       {0x80, r.right, r.bottom}, {0x10, mx, r.bottom},
                    {0x04, r.left, r.bottom},  {0x02, r.left, my}};
    bool first = true;
    for (const auto& place : kPlaces) {
        if (!(mask & place.bit))
            continue;
        DrawHandle(dc, first && anchorFirst ? anchorColor : color, place.x, place.y);
        first = false;
    }
}

void DrawSelectionMarks(CDrawContext& dc, const CDocRect& rect, int marks, uint32_t color, int mask, int drawMode,
                        uint32_t anchorColor)
{
    // In marks, 1 draws the outline, 2 the handles, and 4 the handles with the first in the anchor
    // colour. The outline alone draws nothing, since without 2 or 4 the function leaves here.
    if (!(marks & 6) || drawMode == kDrawXor)
        return;
    // A mask with one of the top four bits puts the corners in order. A line passes 0x81 without
    // them, so its two handles stay on its true ends; ordering the corners of a rising line would
    // move them to the empty corners.
    const CDocRect r = (mask & 0xF000) ? rect.Normalized() : rect;
    QPainter& painter = *dc.Painter();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(PenOf(dc, color, 1));
    if (marks & 1)
        painter.drawRect(BoxF(r));
    DrawHandles(dc, r, mask & 0x1FF, color, (marks & 4) != 0, anchorColor);
}

namespace schematic_paint {

QPoint TurnBack(int orientation, QPoint offset)
{
    int o = orientation;
    // Swaps the quarter turns 1 and 3 and keeps the bit worth 4, so 1 becomes 3 and 7 becomes 5.
    // DrawBraces uses it to get the brace's size before the turn.
    if ((o & 3) == 1)
        o = (o & ~3) | 3;
    else if ((o & 3) == 3)
        o = (o & ~3) | 1;
    return TurnOffset(o, offset.x(), offset.y());
}

void AddBrace(QPainterPath& path, int left, int top, int right, int bottom, bool leftBrace,
              const std::function<QPointF(int, int)>& place)
{
    const int l = leftBrace ? left : right;
    const int r = leftBrace ? right : left;
    // The brace is two curves that start from this middle point on the pointed side, one to the
    // top and one to the bottom of the other side. Each point goes through "place", which turns
    // it.
    const int m = top + (bottom - top) / 2;
    path.moveTo(place(l, m));
    path.cubicTo(place(r, m), place(l, top), place(r, top));
    path.moveTo(place(l, m));
    path.cubicTo(place(r, m), place(l, bottom), place(r, bottom));
}

void DrawBraces(CDrawContext& dc, const CDocRect& corners, int orientation, int kind)
{
    const QPoint origin(corners.left, corners.top);
    // The stored corners are already turned. They are turned back to build the shape upright, and
    // each point is then turned again by "place" about the first corner.
    const QPoint second = TurnBack(orientation, {corners.right - corners.left, corners.bottom - corners.top});
    const CDocRect local = CDocRect{0, 0, second.x(), second.y()}.Normalized();
    auto place = [&](int x, int y) {
        const QPoint turned = TurnOffset(orientation, x, y);
        return QPointF(turned + origin);
    };
    QPainterPath path;
    if (kind == 15) {
        // Each brace of the pair is a quarter of the height wide, but at most half the width, so
        // the two cannot overlap: 100 wide and 80 high gives 20.
        const int s = std::min(local.Height() / 4, local.Width() / 2);
        AddBrace(path, local.left, local.top, local.left + s, local.bottom, true, place);
        AddBrace(path, local.right - s, local.top, local.right, local.bottom, false, place);
    } else {
        AddBrace(path, local.left, local.top, local.right, local.bottom, kind == 13, place);
    }
    dc.Painter()->setBrush(Qt::NoBrush);
    dc.Painter()->drawPath(path);
}

double PointAngle(QPoint p, QPoint centre, int rx, int ry)
{
    // y is negated because the document's y grows downward while Qt's angles run
    // counter-clockwise. The lower limit of 0.5 keeps a flat arc from dividing by zero.
    return std::atan2(-(p.y() - centre.y()) / std::max(0.5, double(ry)), (p.x() - centre.x()) / std::max(0.5, double(rx))) *
           180.0 / M_PI;
}

void DrawQuarter(CDrawContext& dc, const CDocRect& corners, bool pie)
{
    QPoint centre;
    int rx = 0, ry = 0;
    QuarterArcGeometry(corners, &centre, &rx, &ry);
    const QRectF box(centre.x() - rx, centre.y() - ry, 2.0 * rx + (pie ? 1 : 0), 2.0 * ry + (pie ? 1 : 0));
    // The arc runs counter-clockwise from the second corner to the first, so exchanging the
    // corners gives a different arc.
    const double start = PointAngle({corners.right, corners.bottom}, centre, rx, ry);
    double span = PointAngle({corners.left, corners.top}, centre, rx, ry) - start;
    // Brings the sweep above 0 and to at most 360: from 90 to -180 is -270, which becomes 90.
    // Equal angles give a full turn.
    while (span <= 0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    if (pie)
        dc.Painter()->drawPie(box, Round(start * 16), Round(span * 16));
    else
        dc.Painter()->drawArc(box, Round(start * 16), Round(span * 16));
}

CDocRect RegionEnableCheckRect(const CDocRect& corners, const CGraphicStyle& style)
{
    const CDocRect r = corners.Normalized();
    // Inside the top left corner, clear of the frame: a frame 5 wide adds 2 and rounded corners
    // add 3, so the box starts 7 units in.
    int left = r.left + 2, top = r.top + 2;
    if (style.width > 1) {
        left += (style.width - 1) / 2;
        top += (style.width - 1) / 2;
    }
    if (style.lineEnds & 2) {
        left += 3;
        top += 3;
    }
    constexpr int kCheckSize = 14;
    return {left, top, left + kCheckSize, top + kCheckSize};
}

void DrawCheckBox(CDrawContext& dc, const CDocRect& box, bool checked)
{
    QPainter& painter = *dc.Painter();
    painter.setPen(PenOf(dc, 0x000000, 1));
    painter.setBrush(Qt::NoBrush);
    // One less each way, so the outline's far edges lie inside the rectangle.
    painter.drawRect(QRectF(box.left, box.top, box.Width() - 1, box.Height() - 1));
    if (!checked)
        return;
    // Width 2 is in document units, so the tick grows with the zoom, while the box outline stays
    // one pixel.
    QPen tick = PenOf(dc, 0x000000, 2);
    painter.setPen(tick);
    const QPoint points[3] = {{box.left + 3, box.top + 7}, {box.left + 6, box.top + 10}, {box.left + 11, box.top + 3}};
    painter.drawPolyline(points, 3);
}

std::vector<QPoint> PolygonVertices(const CCirRecord& object)
{
    std::vector<QPoint> points;
    // An empty result is normal; the caller then draws a line between the corners.
    if (!object.FileData())
        return points;
    for (const CKeptKey& key : object.FileData()->keptKeys) {
        if (strncasecmp(key.line.c_str(), "Pos=", 4) != 0)
            continue;
        int x = 0, y = 0;
        // A line without two numbers is skipped and does not stop the reading, so the other
        // vertices keep their order.
        if (std::sscanf(key.line.c_str() + 4, "%d,%d", &x, &y) == 2)
            points.push_back({x, y});
    }
    return points;
}

void DrawPicture(CDrawContext& dc, const CCirPaintContext& ctx, const CCirRecord& object, const CDocRect& corners)
{
    QPainter& painter = *dc.Painter();
    const CDocRect r = corners.Normalized();
    QString name = object.FileData() ? QString::fromStdString(object.FileData()->pictureName) : QString();
    QImage picture;
    if (!name.isEmpty()) {
        QFileInfo info(name);
        // A relative name is looked up in the context's picture folder when there is one; an
        // absolute path is used as it is.
        if (info.isRelative() && !ctx.pictureFolder.isEmpty())
            info = QFileInfo(ctx.pictureFolder + "/" + name);
        picture = QImage(info.filePath());
    }
    if (!picture.isNull()) {
        QImage shown = picture;
        const int orientation = ObjectOrientation(object);
        // Qt turns clockwise for positive angles, so the minus makes these counter-clockwise
        // quarter turns. The flip for the bit worth 4 comes after the turn, and the image is then
        // stretched to the rectangle.
        if (orientation & 3)
            shown = shown.transformed(QTransform().rotate(-90.0 * (orientation & 3)));
        if (orientation & 4)
            shown = shown.mirrored(false, true);
        painter.drawImage(BoxF(r), shown);
        return;
    }
    // A picture that cannot be read shows its frame, crossed, and its file name.
    painter.setPen(PenOf(dc, 0x808080, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(BoxF(r));
    painter.drawLine(r.left, r.top, r.right, r.bottom);
    painter.drawLine(r.left, r.bottom, r.right, r.top);
    if (!name.isEmpty()) {
        painter.setPen(QPen(Color(dc, 0x000000, true)));
        // The limits at 0 keep a frame under 4 units wide or high from giving a negative text box.
        painter.drawText(QRectF(r.left + 2, r.top + 2, std::max(0, r.Width() - 4), std::max(0, r.Height() - 4)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, name);
    }
}

// The sheets of the page that lie in the paint clip (the page's extent covered by whole sheets).
std::vector<CDocRect> SheetsOfPage(const CCirPaintContext& ctx, const CCirPaintState& state, const CPaintOptions& options,
                                   int* count)
{
    std::vector<CDocRect> sheets;
    const int w = options.sheetWidth, h = options.sheetHeight;
    *count = 0;
    // A sheet size of 0 or less means no sheets, and this also guards the divisions below.
    if (w <= 0 || h <= 0 || !ctx.circuit)
        return sheets;
    CDocRect extent;
    GetPageExtent(*ctx.circuit, ctx.section, ctx.pageIndex, CTextMeasure(), &extent);
    const int right = std::max(extent.right, 1), bottom = std::max(extent.bottom, 1);
    // Division rounded up: with sheets 1000 wide, an extent of 1000 needs one column and 1001
    // needs two. An empty page still has one sheet.
    const int columns = (right - 1) / w + 1, rows = (bottom - 1) / h + 1;
    *count = columns * rows;
    // The limit of 1000 bounds the loop, not the count. The count covers the whole page, whereas
    // the result holds just the sheets that touch the clip.
    for (int row = 0; row < rows && row < 1000; ++row)
        for (int column = 0; column < columns && column < 1000; ++column) {
            const CDocRect sheet{column * w, row * h, column * w + w, row * h + h};
            if (state.RectInPaintClip(sheet))
                sheets.push_back(sheet);
        }
    return sheets;
}

void DrawTitleBlock(CDrawContext& dc, const CCirPaintContext& ctx, const CCirPaintState& state,
                    const CPaintOptions& options, const CCirRecord& object, const CGraphicStyle& style,
                    const CDocRect& corners, int marks, uint32_t line)
{
    QPainter& painter = *dc.Painter();
    painter.setPen(PenOf(dc, line, style.width, style.lineStyle, true));
    painter.setBrush(BrushOf(dc, style.fill, style.hatch));
    const CDocRect r = corners.Normalized();
    // The block's shape from the title-block library, its fields filled for the page and sheet; a
    // block whose shape the library lacks is its frame.
    const CShapeDef* shape = TitleBlockLibrarySet().FindShape(TitleBlockShapeName(object).c_str());
    const CTitleBlockPlace page{ctx.section, ctx.pageIndex};
    auto drawBlock = [&](const CDocRect& placed, int sheet, int maxSheet) {
        CShapePainter shapes(dc, kShapePaintNormal);
        shapes.componentColor = line;
        shapes.backgroundColor = state.eraseColor;
        // Drawn as a plain frame if the shape is unknown or cannot be painted. Pen and brush are
        // set again because the attempt may have changed them.
        if (!shape || !PaintTitleBlock(shapes, shape,
                                       TitleBlockValues(ctx.document, *ctx.circuit, object, &page, sheet, maxSheet),
                                       placed.left, placed.top, placed.right, placed.bottom)) {
            painter.setPen(PenOf(dc, line, style.width, style.lineStyle, true));
            painter.setBrush(BrushOf(dc, style.fill, style.hatch));
            painter.drawRect(BoxF(placed));
        }
    };
    // Placement 4 stands at its own corners, once, as sheet 1 of 1. The other placements repeat
    // the block on each sheet.
    if (style.placement == 4) {
        drawBlock(r, 1, 1);
        DrawSelectionMarks(dc, r, marks, state.selectionColor, 0xF0FF, state.drawMode, state.anchorColor);
        return;
    }
    int count = 0;
    const std::vector<CDocRect> sheets = SheetsOfPage(ctx, state, options, &count);
    // Sheets are numbered row by row across the page.
    CDocRect extent;
    GetPageExtent(*ctx.circuit, ctx.section, ctx.pageIndex, CTextMeasure(), &extent);
    // Must be worked out as in SheetsOfPage, or the sheet numbers would not agree with the count.
    const int columns = options.sheetWidth > 0 ? (std::max(extent.right, 1) - 1) / options.sheetWidth + 1 : 1;
    for (const CDocRect& sheet : sheets) {
        // The sheet's last column and row are right - 1 and bottom - 1: a block at a right or bottom
        // corner ends there, and nothing of it (a text wider than its field) reaches the
        // neighbouring sheet, which prints on a page of its own.
        const int x = (style.placement & 1) ? sheet.right - 1 - r.Width() : sheet.left;
        const int y = (style.placement & 2) ? sheet.bottom - 1 - r.Height() : sheet.top;
        const CDocRect placed{x, y, x + r.Width(), y + r.Height()};
        // With three columns of sheets 1000 by 700, the sheet at left 1000, top 700 is 1 * 3 + 1 +
        // 1 = 5.
        const int sheetNumber = sheet.top / std::max(options.sheetHeight, 1) * columns
                                + sheet.left / std::max(options.sheetWidth, 1) + 1;
        painter.save();
        painter.setClipRect(QRect(sheet.left, sheet.top, sheet.Width(), sheet.Height()), Qt::IntersectClip);
        drawBlock(placed, sheetNumber, count);
        painter.restore();
        // Drawn after the sheet's clip is lifted, so handles at the sheet's edge are not cut in
        // half.
        DrawSelectionMarks(dc, placed, marks, state.selectionColor, HandleMaskForCorner(style.placement) | 0xF000,
                           state.drawMode, state.anchorColor);
    }
}

void DrawOneGraphic(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                    const CPageColors& colors, const CCirRecord& object, int flags)
{
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    CGraphicStyle style = GraphicStyleOf(object);
    const CDocRect corners = GetCorners(object);
    const bool selected = (flags & kPaintSelected) && !state.ignoreSelection;
    uint32_t line = style.line == kColorDefault ? 0x000000 : style.line;
    // A line of no colour stays invisible when selected; the handles alone show the selection
    // then.
    if (state.drawMode == kDrawNormal && selected && line != kColorNone)
        line = state.selectionColor;
    // Comes after the selection colour and so replaces it: a disabled box of this kind keeps the
    // disabled colour when selected.
    if (object.graphicKind == 18 && (flags & kPaintDisabled))
        line = colors.disabled;
    // Graphics show handles without an outline. The first selected item also gets 4, which paints
    // its first handle in the anchor colour.
    int marks = selected ? 2 : 0;
    if (selected && state.firstSelected == &object && state.drawMode == kDrawNormal)
        marks |= 4;
    const bool flat = object.graphicKind == 2 || object.graphicKind == 19;
    painter.setPen(PenOf(dc, line, style.width, style.lineStyle, flat));
    painter.setBrush(BrushOf(dc, style.fill, style.hatch));
    const CDocRect n = corners.Normalized();
    // All eight handles, with the corners put in order first; the shapes that need something else
    // change it.
    int mask = 0xF0FF;
    switch (object.graphicKind) {
    case 1: {
        const QPoint a(corners.left, corners.top), b(corners.right, corners.bottom);
        // The lowest four bits describe the end at the second corner and the top four the end at
        // the first: 0x1002 is an open arrow at the second and a closed one at the first. They are
        // drawn with a solid pen and filled with the line colour, so the line's own pen is set
        // again afterwards.
        if (style.lineEnds & 0xF00F) {
            // The ends grow with the line: width 1 gives 4 and width 4 gives 6.
            const int size = (style.width + 8) / 2;
            painter.setPen(PenOf(dc, line, style.width));
            painter.setBrush(line == kColorNone ? QBrush(Qt::NoBrush) : QBrush(Color(dc, line, false)));
            if (style.lineEnds & 0xF)
                draw_line_end(dc, a, b, style.lineEnds & 0xF, size);
            if (style.lineEnds & 0xF000)
                draw_line_end(dc, b, a, (style.lineEnds >> 12) & 0xF, size);
            painter.setPen(PenOf(dc, line, style.width, style.lineStyle));
        }
        painter.drawLine(a, b);
        // The places for left, top and right, bottom, which are the line's two ends.
        mask = 0x81;
        DrawSelectionMarks(dc, corners, marks, state.selectionColor, mask, state.drawMode, state.anchorColor);
        return;
    }
    case 2: painter.drawEllipse(BoxF(n)); break;
    case 3:
    case 18:
        if (style.lineEnds & 2)
            painter.drawRoundedRect(BoxF(n), 12, 12);
        else
            painter.drawRect(BoxF(n));
        if (object.graphicKind == 18 && style.regionCheck && state.drawMode != kDrawXor) {
            const CCirAttrValue* formula = object.FindAttr(CirAttr(20));
            // The tick comes from the attribute's text: it shows when the value begins with 1.
            DrawCheckBox(dc, RegionEnableCheckRect(corners, style), formula && !formula->value.empty() && formula->value[0] == '1');
        }
        break;
    case 4: {
        const int mx = (n.left + n.right) / 2, my = (n.top + n.bottom) / 2;
        const QPoint points[5] = {{mx, n.top}, {n.right, my}, {mx, n.bottom}, {n.left, my}, {mx, n.top}};
        painter.drawPolygon(points, 5);
        // The four middles of the sides, which are the corners of the diamond.
        mask = 0x5A;
        break;
    }
    case 5:
    case 6: DrawQuarter(dc, corners, object.graphicKind == 6); break;
    case 10: DrawPicture(dc, ctx, object, corners); break;
    case 11: {
        std::vector<QPoint> points = PolygonVertices(object);
        // Too few vertices for a shape, so the two corners are joined instead of drawing nothing.
        if (points.size() < 2)
            points = {{corners.left, corners.top}, {corners.right, corners.bottom}};
        painter.drawPolygon(points.data(), static_cast<int>(points.size()));
        break;
    }
    case 13:
    case 14:
    case 15: DrawBraces(dc, corners, ObjectOrientation(object), object.graphicKind); break;
    case 19:
        // Returns without the common marks below, because a title block places its marks on each
        // sheet by itself.
        DrawTitleBlock(dc, ctx, state, options, object, style, corners, marks, line);
        return;
    default: return;
    }
    DrawSelectionMarks(dc, corners, marks, state.selectionColor, mask, state.drawMode, state.anchorColor);
}

void DrawAttributeTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors,
                        const CCirRecord& object, int objectFlags, const CTextMeasure& measure);

} // namespace schematic_paint

void DrawGraphicObjects(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                        const CPageColors& colors)
{
    const CTextMeasure measure;
    // The first pass draws what is not selected and the second what is, so selected graphics lie
    // on top whatever their place in the list.
    for (int pass = 0; pass < 2; ++pass) {
        for (CLinkNode* node = ctx.circuit->objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (!object || object->kind != kObjGraphic || !object->Drawn())
                continue;
            const bool titleBlock = object->graphicKind == 19;
            // A title block without a place of its own belongs to all pages. It skips the page
            // test and also the clip test, since its stored corners do not tell where the sheets
            // will show it.
            const bool everyPage = titleBlock && GraphicStyleOf(*object).placement != 4;
            if (everyPage ? !options.titleBlocks : !OnPage(*object, ctx))
                continue;
            const int flags = state.FlagsOf(object, object->flags);
            const bool selected = (flags & kPaintSelected) && !state.ignoreSelection;
            if (selected != (pass == 1))
                continue;
            // Has to be set before the drawing, which compares the object with it to choose the
            // anchor handle.
            if (selected && !state.firstSelected)
                state.firstSelected = object;
            // Of the graphic objects only a Region Enable box that is not shown is left out of a
            // print that leaves out what is disabled.
            int filterFlags = flags & ~kPaintDisabled;
            if (object->graphicKind == 18 && ((flags & kPaintDisabled) || object->disabled))
                filterFlags |= kPaintDisabled;
            if (!state.PassesFilter(filterFlags))
                continue;
            if (!everyPage && !state.RectInPaintClip(GetBoundRect(*object, measure)))
                continue;
            DrawOneGraphic(ctx, state, options, colors, *object, flags);
            ++state.objectsDrawn;
            // A Region Enable box without its check box shows its expression as attribute text.
            if (object->graphicKind == 18 && options.attributeTexts && !GraphicStyleOf(*object).regionCheck)
                DrawAttributeTexts(ctx, state, colors, *object, flags, measure);
        }
    }
}

void DrawWires(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors)
{
    if (state.noSymbols)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t wireColor = colors.wire, busColor = colors.bus;
    // Colours are adjusted to the background only for a view; other output keeps the page's
    // colours.
    if (ctx.hasView) {
        invert_if_same_color(colors.background, wireColor);
        invert_if_same_color(colors.background, busColor);
    }
    // These start values stand for "no pen set yet". Afterwards the pen is changed only when
    // colour or width differ from the wire before.
    uint32_t lastColor = 0xFFFFFFFF;
    int lastWidth = -1;
    for (CLinkNode* node = ctx.circuit->objectList.head; node; node = node->next) {
        const CCirRecord* wire = ObjectOfNode(node);
        if (!wire || wire->kind != kObjWire || !OnPage(*wire, ctx))
            continue;
        // The record's own disabled state is added here, since FlagsOf knows only about hidden
        // objects.
        const int flags = state.FlagsOf(wire, wire->flags) | (wire->disabled ? kPaintDisabled : 0);
        if (!state.PassesFilter(flags))
            continue;
        const bool busWire = wire->BusData().number != 0;
        const CGraphicStyle style = GraphicStyleOf(*wire);
        // A wire that belongs to a bus is drawn 2 wider, so width 1 becomes 3. The margin for the
        // clip test grows with it.
        int width = style.width + (busWire ? 2 : 0);
        const CDocRect corners = GetCorners(*wire);
        const int grow = width / 2 + 2;
        if (!state.RectInPaintClip(corners.Normalized().Inflated(grow, grow)))
            continue;
        uint32_t color = busWire ? busColor : wireColor;
        // The first case that fits decides: erasing, selection, path, highlight, then the wire's
        // own colour. A disabled wire's colour replaces the result afterwards.
        if (state.drawMode != kDrawNormal) {
            color = state.eraseColor;
        } else if ((flags & kPaintSelected) && !state.ignoreSelection) {
            color = state.selectionColor;
        } else if (flags & kPaintPathHighlighted) {
            color = dc.MapColor(PathColor(state, colors), true);
        } else if (flags & kPaintHighlighted) {
            color = dc.MapColor(colors.nodeHighlight, true);
        } else if (style.line != kColorDefault && style.line != kColorNone) {
            color = dc.MapColor(style.line, true);
        }
        if (flags & kPaintDisabled)
            color = dc.MapColor(colors.disabled, true);
        if (color != lastColor || width != lastWidth) {
            painter.setPen(PenOf(dc, color, width));
            lastColor = color;
            lastWidth = width;
        }
        painter.drawLine(corners.left, corners.top, corners.right, corners.bottom);
        ++state.objectsDrawn;
    }
}

uint32_t AttributeTextColor(const CCirAttrValue& attr, uint32_t pageColor)
{
    std::vector<CKeptKey> lines;
    const std::string keys = attr.Place().fileKeys.str();
    for (size_t at = 0; at < keys.size();) {
        // With no further line break, find gives the largest value, and the minimum brings it back
        // to the end of the string. The keys are split into lines so that the common KeptKeyColor
        // can read them.
        const size_t end = std::min(keys.find('\n', at), keys.size());
        lines.push_back({0, keys.substr(at, end - at)});
        at = end + 1;
    }
    const uint32_t own = KeptKeyColor(lines, "Color", kColorDefault);
    // "None" counts like a missing colour here, so a text cannot be made invisible by its colour
    // key.
    return own == kColorDefault || own == kColorNone ? pageColor : own;
}

namespace schematic_paint {

void DrawAttributeTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors,
                        const CCirRecord& object, int objectFlags, const CTextMeasure& measure)
{
    // The texts of a part a print leaves out go with it.
    if (state.leaveOutDisabled && (objectFlags & kPaintDisabled))
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const QPoint at = ObjectPosition(object);
    for (size_t index = 0; index < object.attributes.size(); ++index) {
        const CCirAttrValue& attr = object.attributes[index];
        // An attribute needs to show its name or its value to be drawn, and a temporary one is
        // passed over.
        if (!(attr.flags & (kAttrShowsName | kAttrShowsValue)) || (attr.flags & kAttrTemporary))
            continue;
        // A text takes over its owner's flags, so it is selected along with its part. It can also
        // be selected alone, through a set keyed by the owner's address and the attribute's index,
        // so the index must match the vector's order.
        int flags = state.ignoreSelection ? 0 : objectFlags;
        if (!state.ignoreSelection && state.selectedAttributes &&
            state.selectedAttributes->count({static_cast<const void*>(&object), index}))
            flags |= kPaintSelected;
        if (!state.PassesFilter(flags))
            continue;
        const QString text = QString::fromStdString(attr.GetDisplayText());
        if (text.isEmpty())
            continue;
        QFont own;
        const bool ownFont = AttributeTextFont(attr, &own);
        const QPoint size = ownFont ? CTextMeasure::MeasureIn(own, text) : measure.Measure(text);
        // The offset is added to the owner's position as stored; it is not turned with the part
        // here.
        const int x = at.x() + attr.Place().offsetX, y = at.y() + attr.Place().offsetY;
        const CDocRect rect{x, y, x + size.x(), y + size.y()};
        if (!state.RectInPaintClip(rect))
            continue;
        uint32_t color = AttributeTextColor(attr, colors.attributeText);
        if (state.drawMode != kDrawNormal)
            color = state.eraseColor;
        else if (flags & kPaintSelected)
            color = state.selectionColor;
        else if (flags & kPaintDisabled)
            color = colors.disabled;
        painter.setPen(QPen(Color(dc, color, true)));
        if (!ownFont) {
            RenderTextBox(dc, text, rect, measure.LineHeight(), kTextLeft);
            continue;
        }
        // The page font is put back after each such text, because the next one may have no font of
        // its own and would be measured and drawn with this one.
        const QFont pageFont = painter.font();
        painter.setFont(own);
        RenderTextBox(dc, text, rect, CTextMeasure::LineHeightOf(own), kTextLeft);
        painter.setFont(pageFont);
    }
}

} // namespace schematic_paint

void DrawComponentSymbol(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                         const CPageColors& colors, const CCirRecord& component, int flags)
{
    (void)options;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const CTextMeasure measure;
    uint32_t color = colors.component;
    const uint32_t own = component.FileData() ? KeptKeyColor(component.FileData()->keptKeys, "Color", kColorDefault)
                                            : kColorDefault;
    // "None" is treated like no colour at all, so the symbol keeps the page's component colour.
    if (own != kColorDefault && own != kColorNone)
        color = own;
    // One case decides, in this order: erasing, selection, path, disabled. The part's own colour
    // shows when none of them applies.
    if (state.drawMode != kDrawNormal)
        color = state.eraseColor;
    else if ((flags & kPaintSelected) && !state.ignoreSelection)
        color = state.selectionColor;
    else if (flags & kPaintPathHighlighted)
        color = PathColor(state, colors);
    else if (flags & kPaintDisabled)
        color = colors.disabled;
    if (state.noSymbols)
        return;
    const QPoint at = ObjectPosition(component);
    const bool selected = (flags & kPaintSelected) && !state.ignoreSelection;
    // Starts as true, so a part without a definition counts as missing its shape and takes the
    // text path below.
    bool missing = true;
    const CShapeDef* shape = component.compDef ? ShapeOfComponent(component.compDef, component.shapeAlias, &missing) : nullptr;
    if (shape && !missing) {
        CShapePainter shapes(dc, kShapePaintNormal);
        shapes.componentColor = color;
        // In an erasing or XOR pass the selected parts of the symbol must take the erase colour
        // too, or they would stay visible.
        shapes.selectedColor = state.drawMode == kDrawNormal ? state.selectionColor : state.eraseColor;
        shapes.backgroundColor = colors.background;
        // The page's colours of the digital states (a digital LED shows its node's).
        if (ctx.page) {
            static constexpr const char* kDigitalKeys[6] = {"Digital 0 Color", "Digital R Color", "Digital F Color",
                                                           "Digital 1 Color", "Digital X Color", "Digital Z Color"};
            for (int level = 0; level < 6; ++level) {
                const uint32_t own = KeptKeyColor(ctx.page->keptKeys, kDigitalKeys[level], kColorDefault);
                if (own != kColorDefault)
                    shapes.digitalColors[level] = own;
            }
            // Levels 6 and 7 have no key of their own and take the colour of level 4, whose key is
            // "Digital X Color". This must follow the loop, which may have changed it.
            shapes.digitalColors[6] = shapes.digitalColors[7] = shapes.digitalColors[4];
        }
        PaintComponentOfDefinition(shapes, component.compDef, ObjectOrientation(component), at.x(), at.y(), selected,
                                   &component, component.shapeAlias);
        if (selected)
            DrawSelectionMarks(dc, GetBoundRect(component, measure), 3, state.selectionColor, 0xF0FF, state.drawMode,
                               state.anchorColor);
        return;
    }
    if (component.compDef) {
        // Said once per shape name, after the paint (the error window changes its layout).
        QTimer::singleShot(0, [name = component.compDef->name, shapeName = component.compDef->GetShapeName()] {
            ReportMissingShapeOnce(name, shapeName);
        });
    }
    // The missing-shape text, framed, its anchor at the position (it stands above it).
    const QString text = MissingShapeText(component);
    // The rectangle before the turn; its width and height are used again for the turned text.
    const CDocRect flat = ComponentShapeRect(component, measure);
    const int orientation = ObjectOrientation(component);
    // The frame covers the symbol's turned rectangle; the text stays readable in it (turned a
    // quarter for vertical parts, never mirrored).
    const CDocRect box = TurnRect(flat, orientation).Moved(at.x(), at.y());
    DrawBorderRect(dc, box, color, kColorNone, 1);
    painter.save();
    painter.setPen(QPen(Color(dc, color, true)));
    if (orientation & 1) {
        // Moves to the top right corner and turns clockwise, so the text runs downward and its
        // lines follow from right to left. The box is given unturned there, as the rotation does
        // the rest.
        painter.translate(box.right, box.top);
        painter.rotate(90.0);
        RenderTextBox(dc, text, {0, 0, flat.Width(), flat.Height()}, measure.LineHeight(), kTextLeft);
    } else {
        RenderTextBox(dc, text, box, measure.LineHeight(), kTextLeft);
    }
    painter.restore();
    // A marker at every pin, where wires join.
    uint32_t pinColor = state.drawMode == kDrawNormal ? colors.pinMarkers : state.eraseColor;
    if (ctx.hasView)
        invert_if_same_color(colors.background, pinColor);
    painter.setPen(PenOf(dc, pinColor, 1));
    painter.setBrush(Qt::NoBrush);
    // Tested by the pin's point against the widened clip, since the mark reaches 2 units to each
    // side of it.
    for (const QPoint& pin : ComponentPinPoints(component))
        if (state.paintClipInflated.Contains(pin.x(), pin.y()))
            painter.drawRect(QRectF(pin.x() - 2, pin.y() - 2, 4, 4));
    if (selected)
        DrawSelectionMarks(dc, GetBoundRect(component, measure), 3, state.selectionColor, 0xF0FF, state.drawMode,
                           state.anchorColor);
}

void DrawComponents(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                    const CPageColors& colors)
{
    const CTextMeasure measure;
    // A copy, so the contrast changes hold for this layer and the caller's colours stay as they
    // were.
    CPageColors shown = colors;
    invert_if_same_color(colors.background, shown.component);
    invert_if_same_color(colors.background, shown.pinConnection);
    for (CLinkNode* node = ctx.circuit->objectList.head; node; node = node->next) {
        const CCirRecord* component = ObjectOfNode(node);
        if (!component || component->kind != kObjComponent || !OnPage(*component, ctx))
            continue;
        const int flags = state.FlagsOf(component, component->flags) | (component->disabled ? kPaintDisabled : 0);
        // Only the symbol depends on its bounds. Pin and attribute texts are handled outside this
        // test because they may lie beyond the symbol, and each of them is tested against the clip
        // by itself.
        if (state.PassesFilter(flags) && state.RectInPaintClip(GetBoundRect(*component, measure))) {
            DrawComponentSymbol(ctx, state, options, shown, *component, flags);
            ++state.objectsDrawn;
        }
        if (state.PassesFilter(flags) && !state.noSymbols)
            DrawPinTexts(ctx, state, shown, *component, flags);
        if (options.attributeTexts)
            DrawAttributeTexts(ctx, state, shown, *component, flags, measure);
    }
}

namespace schematic_paint {

bool KeptTrue(const CCirRecord& object, const char* name, const char* word)
{
    std::string value;
    if (!object.FileData() || !KeptKeyValue(object.FileData()->keptKeys, name, &value))
        return false;
    // The value is a comma list of words: one of them, any case.
    size_t start = 0;
    // Runs up to and including the length, so an empty value gives one empty word and the loop
    // then ends.
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos)
            end = value.size();
        std::string item = value.substr(start, end - start);
        // For a word of spaces the search finds nothing and the erase empties the string. With
        // both trims " true " in "x, true ,y" matches "True".
        item.erase(0, item.find_first_not_of(' '));
        while (!item.empty() && item.back() == ' ')
            item.pop_back();
        if (strcasecmp(item.c_str(), word) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace schematic_paint

namespace schematic_paint {

// A pin's name in its rectangle, read along a vertical part or bus: a quarter turn one way for
// orientations 1 and 7, the other for 3 and 5.
void DrawPinName(CDrawContext& dc, const QString& name, const CDocRect& rect, int orientation,
                 const CTextMeasure& measure)
{
    if (!(orientation & 1)) {
        RenderTextBox(dc, name, rect, measure.LineHeight(), kTextLeft);
        return;
    }
    QPainter& painter = *dc.Painter();
    const bool down = orientation == 1 || orientation == 7;
    painter.save();
    // The text's start corner differs with the turn: top right when it reads downward, bottom left
    // when it reads upward.
    painter.translate(down ? rect.right : rect.left, down ? rect.top : rect.bottom);
    painter.rotate(down ? 90.0 : -90.0);
    // Width and height are exchanged, because the rectangle is given as it looks after the turn.
    RenderTextBox(dc, name, {0, 0, rect.Height(), rect.Width()}, measure.LineHeight(), kTextLeft);
    painter.restore();
}

} // namespace schematic_paint

CDocRect PinTextRect(int orientation, QPoint pin, QPoint corner1, QPoint corner2)
{
    const QPoint a = pin + TurnOffset(orientation, corner1.x(), corner1.y());
    const QPoint b = pin + TurnOffset(orientation, corner2.x(), corner2.y());
    // Turning the two corners can exchange left and right or top and bottom, so they are put in
    // order again.
    return CDocRect{a.x(), a.y(), b.x(), b.y()}.Normalized();
}

void DrawPinTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors, const CCirRecord& component,
                  int flags)
{
    if (!component.compDef)
        return;
    const bool names = PartDisplays(component, CPartDisplay::kPinNames);
    // Pin numbers need the part's package; a part without one shows none.
    const std::vector<std::string> numbers =
        PartDisplays(component, CPartDisplay::kPinNumbers) ? PartPinNumbers(component) : std::vector<std::string>();
    // Nothing to show, so the pin points need not be worked out.
    if (!names && numbers.empty())
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.pinConnection;
    if (state.drawMode != kDrawNormal)
        color = state.eraseColor;
    else if (flags & kPaintSelected)
        color = state.selectionColor;
    else if (flags & kPaintDisabled)
        color = colors.disabled;
    const CTextMeasure measure;
    const int orientation = ObjectOrientation(component);
    const std::vector<QPoint> points = ComponentPinPoints(component);
    // A text above and right of its pin (the definition gives no offset of its own).
    const auto draw = [&](const std::string& text, QPoint pin) {
        const QString shown = QString::fromStdString(text);
        if (shown.isEmpty())
            return;
        const QPoint size = measure.Measure(shown);
        // For a text 20 by 10 at pin (100,100) without a turn, the rectangle runs from 100 to 123
        // and from 90 to 100. The 3 extra units are room after the text.
        const CDocRect rect = PinTextRect(orientation, pin, {0, -size.y()}, {size.x() + 3, 0});
        if (state.RectInPaintClip(rect))
            DrawPinName(dc, shown, rect, orientation, measure);
    };
    painter.save();
    painter.setPen(QPen(Color(dc, color, true)));
    for (size_t pin = 0; pin < points.size(); ++pin) {
        // These pins are left out in a view alone; other output shows their texts. DrawPinMarkers
        // follows the same rule.
        if (ctx.hasView && component.compDef->IsPinClassFlagged(static_cast<int>(pin)))
            continue;
        // The list of numbers may be shorter than the list of pins, or empty, so the index is
        // tested for each pin.
        if (pin < numbers.size())
            draw(numbers[pin], points[pin]);
        // Long names are cut at 40 bytes, as DrawBusPinNames does.
        if (names)
            draw(component.compDef->GetPinName(static_cast<int>(pin)).substr(0, 40), points[pin]);
    }
    painter.restore();
}

std::vector<QLine> BusDrawingLines(const CBusLayout& layout, int pinCount, QPoint position, int orientation)
{
    // Grid offsets before the turn: the bar runs at x = 1 past every pin's entry and the bus end's
    // height; a pin aligned up or down meets the bar one unit below or above itself.
    const auto at = [&](long long dx, long long dy) {
        return position + TurnOffset(orientation, static_cast<int>(dx) * kDocGridUnit, static_cast<int>(dy) * kDocGridUnit);
    };
    // How far the entry on the bar lies from its pin: one step down the page for Up and one step
    // up for Down.
    const int shift = layout.alignment == kWireNodeUp ? 1 : layout.alignment == kWireNodeDown ? -1 : 0;
    long long endX = 0, endY = 0;
    GetBusPinOffset(layout, pinCount, kPinBusEnd, &endX, &endY);
    // Starts at the bus end's height, so the bar reaches the stub even when the stub lies beyond
    // the pins. With pins at 0 to 3 aligned Up and the end at 1, the entries are 1 to 4 and the
    // bar runs from 1 to 4.
    long long low = endY, high = endY;
    std::vector<QLine> entries;
    for (int pin = 0; pin < pinCount; ++pin) {
        long long dx = 0, dy = 0;
        GetBusPinOffset(layout, pinCount, pin, &dx, &dy);
        const long long entry = dy + shift;
        low = std::min(low, entry);
        high = std::max(high, entry);
        entries.emplace_back(at(1, entry), at(dx, dy));
    }
    // The order is relied upon: DrawBuses draws the first two lines, the bar and the stub, with
    // the wide pen and the rest with the thin one.
    std::vector<QLine> lines{{at(1, low), at(1, high)}, {at(1, endY), at(endX, endY)}};
    lines.insert(lines.end(), entries.begin(), entries.end());
    return lines;
}

void DrawBusPinNames(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors, const CCirRecord& bus,
                     int flags)
{
    // Names are shown only if the bus's file keys ask for them; a bus without file data shows
    // none.
    if (!KeptTrue(bus, "ShowPinNames", "True"))
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.pinConnection;
    if (state.drawMode != kDrawNormal)
        color = state.eraseColor;
    else if ((flags & kPaintSelected) && !state.ignoreSelection)
        color = state.selectionColor;
    else if (flags & kPaintDisabled)
        color = colors.disabled;
    const CTextMeasure measure;
    const int orientation = ObjectOrientation(bus);
    const std::vector<std::string>& names = bus.BusData().members;
    // Where the name ends beside the pin: at the pin for a bus placed at the bottom, otherwise 6
    // units past it.
    const int e = bus.FileData() && bus.FileData()->bus.placement == kBusNodeBottom ? 0 : 6;
    painter.save();
    painter.setPen(QPen(Color(dc, color, true)));
    // Names and points come from two lists that may differ in length, so the loop stops at the
    // shorter one.
    for (size_t pin = 0; pin < names.size() && pin < bus.PinPoints().size(); ++pin) {
        const QString name = QString::fromStdString(names[pin].substr(0, 40));
        if (name.isEmpty())
            continue;
        const QPoint size = measure.Measure(name);
        const QPoint point(bus.PinPoints()[pin].x, bus.PinPoints()[pin].y);
        // The name ends at e instead of starting at the pin: 20 by 10 with e = 6 spans -15 to 6
        // across and -9 to 1 down, before the turn.
        const CDocRect rect = PinTextRect(orientation, point, {e - size.x() - 1, 1 - size.y()}, {e, 1});
        if (!state.RectInPaintClip(rect))
            continue;
        DrawPinName(dc, name, rect, orientation, measure);
    }
    painter.restore();
}

void DrawBuses(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options, const CPageColors& colors)
{
    if (state.noSymbols)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const CTextMeasure measure;
    uint32_t busColor = colors.bus;
    if (ctx.hasView)
        invert_if_same_color(colors.background, busColor);
    for (CLinkNode* node = ctx.circuit->objectList.head; node; node = node->next) {
        const CCirRecord* bus = ObjectOfNode(node);
        if (!bus || bus->kind != kObjBus || !OnPage(*bus, ctx))
            continue;
        const int flags = state.FlagsOf(bus, bus->flags) | (bus->disabled ? kPaintDisabled : 0);
        if (!state.PassesFilter(flags))
            continue;
        const bool selected = (flags & kPaintSelected) && !state.ignoreSelection;
        const CDocRect bounds = GetBoundRect(*bus, measure);
        // A bus without file data has no layout to draw from. Its names and attribute texts are
        // still handled below, since they may reach into the clip when the bus does not.
        if (state.RectInPaintClip(bounds) && bus->FileData()) {
            uint32_t color = busColor;
            const uint32_t own = KeptKeyColor(bus->FileData()->keptKeys, "Color", kColorDefault);
            if (own != kColorDefault && own != kColorNone)
                color = dc.MapColor(own, true);
            // Erasing comes first, then selection, highlight and disabled; the bus's own colour
            // holds when none applies.
            if (state.drawMode != kDrawNormal)
                color = state.eraseColor;
            else if (selected)
                color = state.selectionColor;
            else if (flags & kPaintHighlighted)
                color = dc.MapColor(colors.nodeHighlight, true);
            else if (flags & kPaintDisabled)
                color = dc.MapColor(colors.disabled, true);
            const std::vector<QLine> lines = BusDrawingLines(bus->FileData()->bus, static_cast<int>(bus->PinPoints().size()),
                                                             ObjectPosition(*bus), ObjectOrientation(*bus));
            for (size_t i = 0; i < lines.size(); ++i) {
                // The bar and the stub are as wide as a bus wire of width 1; the entries one unit.
                painter.setPen(PenOf(dc, color, i < 2 ? 3 : 1));
                painter.drawLine(lines[i]);
            }
            if (selected)
                DrawSelectionMarks(dc, bounds, 3, state.selectionColor, 0xF0FF, state.drawMode, state.anchorColor);
            ++state.objectsDrawn;
        }
        DrawBusPinNames(ctx, state, colors, *bus, flags);
        if (options.attributeTexts)
            DrawAttributeTexts(ctx, state, colors, *bus, flags, measure);
    }
}

void DrawPinMarkers(CCirPaintContext& ctx, CCirPaintState& state, const CPageColors& colors)
{
    if (state.noSymbols)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.pinMarkers;
    invert_if_same_color(colors.background, color);
    // Set after the contrast step, because an eraser must match the background exactly.
    if (state.drawMode == kDrawErase)
        color = state.eraseColor;
    painter.setPen(PenOf(dc, color, 1));
    painter.setBrush(QBrush(Color(dc, color, false)));
    for (CLinkNode* node = ctx.circuit->objectList.head; node; node = node->next) {
        const CCirRecord* component = ObjectOfNode(node);
        if (!component || (component->kind != kObjComponent && component->kind != kObjBus) ||
            !OnPage(*component, ctx) ||
            !(component->kind == kObjBus ? KeptTrue(*component, "ShowPinMarkers", "True")
                                         : PartDisplays(*component, CPartDisplay::kPinMarkers)))
            continue;
        const int flags = state.FlagsOf(component, component->flags) | (component->disabled ? kPaintDisabled : 0);
        if (!state.PassesFilter(flags))
            continue;
        std::vector<QPoint> points;
        // A bus has its pin points stored; a component's are worked out from its definition and
        // place.
        if (component->kind == kObjBus)
            for (const CPixelPoint& pin : component->PinPoints())
                points.emplace_back(pin.x, pin.y);
        else
            points = ComponentPinPoints(*component);
        for (size_t pin = 0; pin < points.size(); ++pin) {
            const QPoint& at = points[pin];
            if (!state.paintClipInflated.Contains(at.x(), at.y()))
                continue;
            if (component->compDef && component->compDef->IsPinClassFlagged(static_cast<int>(pin)) && ctx.hasView)
                continue;
            const QRectF box(at.x() - 2, at.y() - 2, 5, 5);
            // Erasing uses the full square, which covers each pixel the circle touched, its edge
            // included.
            if (state.drawMode == kDrawErase)
                painter.drawRect(box);
            else
                painter.drawEllipse(box);
        }
    }
}

void DrawGridTexts(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                   const CPageColors& colors)
{
    if (!options.gridTexts)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const CTextMeasure measure;
    uint32_t pageTextColor = colors.gridText;
    if (ctx.hasView)
        invert_if_same_color(colors.background, pageTextColor);
    for (CLinkNode* node = ctx.circuit->gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || text->text.empty() || !TextOnPage(*text, ctx))
            continue;
        const int flags = state.FlagsOf(text, 0) | (text->disabled ? kPaintDisabled : 0);
        if (!state.PassesFilter(flags))
            continue;
        const bool selected = (flags & kPaintSelected) && !state.ignoreSelection;
        // Graphics are drawn earlier, so a text becomes the anchor only when no graphic object has
        // taken that place.
        if (selected && !state.firstSelected)
            state.firstSelected = text;
        const CGridTextLook look = GridTextLookOf(*text);
        const CTextLayout layout = LayoutGridText(*text, measure);
        const CDocRect bounds = GetTextBoundRect(*text, measure);
        if (!state.RectInPaintClip(bounds))
            continue;
        // The colour is settled in steps, the later ones winning: the text's own or the page's,
        // disabled, selected, and last the erase colour. A selected text thus looks selected even
        // when it is disabled.
        uint32_t textColor = look.color == kColorDefault ? pageTextColor : look.color;
        uint32_t border = look.border;
        if (flags & kPaintDisabled)
            textColor = colors.disabled;
        if (selected && state.drawMode == kDrawNormal) {
            textColor = state.selectionColor;
            // A border of no colour stays absent; the dotted outline below shows the selection
            // instead.
            if (border != kColorNone)
                border = state.selectionColor;
        }
        if (state.drawMode != kDrawNormal)
            textColor = border = state.eraseColor;
        const bool flag = (text->flags & kGridTextFlag) != 0;
        painter.save();
        if (flag) {
            DrawFlagSymbol(dc, layout.rect, textColor);
        } else {
            // The unturned box, drawn under the rotation about the anchor, in the text's own font
            // when it has one.
            QFont own;
            const bool ownFont = GridTextFont(*text, &own);
            if (ownFont)
                painter.setFont(own);
            const QString shown = QString::fromStdString(text->text);
            const QPoint size = ownFont ? CTextMeasure::MeasureIn(own, shown) : measure.Measure(shown);
            // The angle is given as 0 on purpose: the painter's rotation turns the box, and a
            // turned layout would be turned twice.
            const CDocRect box =
                ApplyTextLayout({text->x, text->y, text->x + size.x(), text->y + size.y()}, look.justifyH, look.justifyV, 0)
                    .rect;
            if (look.angle != 0) {
                // Move to the anchor, turn, move back, so the text turns about its anchor point.
                // The minus makes positive angles counter-clockwise, since Qt turns the other way.
                painter.translate(text->x, text->y);
                painter.rotate(-look.angle);
                painter.translate(-text->x, -text->y);
            }
            DrawBorderRect(dc, box, border, look.fill, look.borderWidth);
            painter.setPen(QPen(Color(dc, textColor, true)));
            const unsigned align =
                look.justifyH == kJustifyRight ? kTextRight : look.justifyH == kJustifyCenter ? kTextCenter : kTextLeft;
            RenderTextBox(dc, shown, box, ownFont ? CTextMeasure::LineHeightOf(own) : measure.LineHeight(), align);
            if (selected) {
                // Keeps the outline clear of the border: a border 4 wide puts it 5 units outside
                // the box.
                const int grow = look.borderWidth / 2 + 3;
                QPen dotted = PenOf(dc, border == kColorNone ? textColor : border, 1);
                dotted.setStyle(Qt::DotLine);
                painter.setPen(dotted);
                painter.setBrush(Qt::NoBrush);
                const CDocRect outline = box.Inflated(grow, grow);
                // For an even border width, 0 included, the outline is one unit smaller each way;
                // for an odd width it keeps its full size.
                painter.drawRect(QRectF(outline.left, outline.top, outline.Width() - (look.borderWidth % 2 ? 0 : 1),
                                        outline.Height() - (look.borderWidth % 2 ? 0 : 1)));
            }
        }
        // Ends the rotation and the text's own font before the handles, which are placed from the
        // turned layout and must not be turned again.
        painter.restore();
        if (ctx.hasView && ctx.deviceKind == kTechDisplay && state.drawMode == kDrawNormal && !state.ignoreSelection) {
            if (state.firstSelected == text)
                DrawHandle(dc, state.anchorColor, text->x, text->y);
            char h = 0, v = 0;
            // The corner comes back as the letters compared below, L for left and T for top. A
            // text for which none is found gets no mark, and neither does a flag.
            if (selected && !flag && GetAnchorCorner(look.justifyV, look.justifyH, look.angle, &h, &v)) {
                const CDocRect b = layout.Bounds();
                DrawTextAnchorMark(dc, state.anchorColor, h == 'L' ? b.left : b.right, v == 'T' ? b.top : b.bottom);
            }
        }
        ++state.textsDrawn;
    }
}

void DrawBox(CCirPaintContext& ctx, CCirPaintState& state)
{
    // A box of no size means there is none. XOR passes leave it alone.
    if (state.drawMode == kDrawXor || (state.box.left == state.box.right && state.box.top == state.box.bottom))
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    const CDocRect box = state.box.Normalized();
    painter.setBrush(Qt::NoBrush);
    // The erasing pen is 4 units wide, against the one-pixel line it has to cover.
    painter.setPen(state.drawMode == kDrawErase ? PenOf(dc, state.eraseColor, 4) : PenOf(dc, state.selectBoxColor, 1));
    painter.drawRect(BoxF(box));
    DrawHandles(dc, box, 0xFF, state.selectBoxColor, false, state.anchorColor);
}

// Finds the grid points where at least three connections meet. It counts the wire ends, component
// pins and node-name texts at each point, then adds the wires that pass through it. The result
// covers all pages of the section, so the caller picks out its page.
std::vector<CConnectionPoint> BuildConnectionTable(const CCircuit& circuit, int section)
{
    struct Count {
        int wires = 0, pins = 0, texts = 0, width = 1;
    };
    std::map<std::tuple<int, int, int>, Count> points;
    // Axis-parallel wires by page and line, for the ends that lie inside another wire.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> rows, columns;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section)
            continue;
        if (object->kind == kObjWire) {
            const CDocRect c = GetCorners(*object);
            const int x1 = PixelToGrid(c.left), y1 = PixelToGrid(c.top), x2 = PixelToGrid(c.right), y2 = PixelToGrid(c.bottom);
            const int width = ObjectLineWidth(*object);
            // Both ends count for the wire, and the point keeps the largest line width met there,
            // which later sets the size of the dot.
            for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
                Count& count = points[{object->page, x, y}];
                ++count.wires;
                count.width = std::max(count.width, width);
            }
            // Only level and upright wires are kept here, stored with the smaller end first, which
            // the test for points in between depends on. Slanting wires count at their ends alone.
            if (y1 == y2 && x1 != x2)
                rows[{object->page, y1}].push_back({std::min(x1, x2), std::max(x1, x2)});
            else if (x1 == x2 && y1 != y2)
                columns[{object->page, x1}].push_back({std::min(y1, y2), std::max(y1, y2)});
        } else if (object->kind == kObjComponent) {
            for (const QPoint& pin : ComponentPinPoints(*object))
                ++points[{object->page, PixelToGrid(pin.x()), PixelToGrid(pin.y())}].pins;
        }
    }
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && text->level == 1 && text->section == section && (text->flags & kGridTextNodeName)) {
            // A node name adds to a point that already has a wire end or a pin; by itself it makes
            // none, hence find and not the index operator.
            auto found = points.find({text->page, PixelToGrid(text->x), PixelToGrid(text->y)});
            if (found != points.end())
                ++found->second.texts;
        }
    }
    std::vector<CConnectionPoint> table;
    for (auto& [key, count] : points) {
        const auto [page, x, y] = key;
        int inside = 0;
        // Asked only where some wire ends. Two wires that merely cross have no end there and so
        // get no dot.
        if (count.wires > 0) {
            if (auto row = rows.find({page, y}); row != rows.end())
                for (const auto& [from, to] : row->second)
                    inside += from < x && x < to;
            if (auto column = columns.find({page, x}); column != columns.end())
                for (const auto& [from, to] : column->second)
                    inside += from < y && y < to;
        }
        // A wire passing through counts as two, one to each side. One wire ending on another gives
        // 1 + 2 = 3 and therefore a dot.
        const int wires = count.wires + 2 * inside;
        if (wires + count.pins + count.texts < 3)
            continue;
        CConnectionPoint point;
        point.x = x;
        point.y = y;
        point.page = page;
        // Tells what made the point: 1 for wires alone, 0 when a pin was needed, 3 when a node
        // name was. Two wire ends and a pin give 0; two wire ends and a name give 3.
        point.kind = wires >= 3 ? 1 : count.pins > 0 ? 0 : 3;
        point.width = count.width;
        table.push_back(point);
    }
    return table;
}

void DrawJunctionDots(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                      const CPageColors& colors)
{
    // Dots belong to a view; a context without one gets none from here.
    if (state.drawMode == kDrawXor || !ctx.hasView)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.pinConnection;
    invert_if_same_color(colors.background, color);
    if (state.drawMode == kDrawErase)
        color = state.eraseColor;
    painter.setPen(PenOf(dc, color, 1));
    painter.setBrush(QBrush(Color(dc, color, false)));
    for (const CConnectionPoint& point : BuildConnectionTable(*ctx.circuit, ctx.section)) {
        if (point.page != ctx.pageIndex)
            continue;
        // A dot that owes its existence to a text or a pin goes with the option that shows those.
        // Dots made by wires alone stay.
        if ((point.kind == 3 && !options.gridTexts) || (point.kind == 0 && !options.pinConnections))
            continue;
        // The table holds grid steps, so the point is brought back to document units.
        const int x = point.x * 8, y = point.y * 8;
        if (!state.paintClipInflated.Contains(x, y))
            continue;
        // Width 1 gives r = 1 and a dot 6 units across; width 4 gives r = 2 and 8 across.
        const int r = std::max(1, point.width / 2);
        const QRectF box(x - r - 2, y - r - 2, 2 * r + 4, 2 * r + 4);
        if (state.drawMode == kDrawErase)
            painter.drawRect(box);
        else
            painter.drawEllipse(box);
    }
}

void DrawSheetBorders(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                      const CPageColors& colors)
{
    if (state.drawMode != kDrawNormal || options.border == 0)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.titleBlockBorder;
    invert_if_same_color(colors.background, color);
    painter.setPen(PenOf(dc, color, 1));
    painter.setBrush(Qt::NoBrush);
    int count = 0;
    // Returns just the sheets in the clip, so a partial repaint draws the borders it needs and no
    // others.
    const std::vector<CDocRect> sheets = SheetsOfPage(ctx, state, options, &count);
    if (options.border == 2 || options.oneSheet) {
        // One outline around the whole sheets the page covers.
        CDocRect extent;
        GetPageExtent(*ctx.circuit, ctx.section, ctx.pageIndex, CTextMeasure(), &extent);
        const int w = options.sheetWidth, h = options.sheetHeight;
        // The size is rounded up to whole sheets: an extent of 1500 with sheets 1000 wide gives
        // 2000. The test keeps a missing sheet size from dividing by zero.
        if (w > 0 && h > 0)
            painter.drawRect(QRectF(0, 0, ((std::max(extent.right, 1) - 1) / w + 1) * w,
                                    ((std::max(extent.bottom, 1) - 1) / h + 1) * h));
        return;
    }
    for (const CDocRect& sheet : sheets)
        painter.drawRect(BoxF(sheet));
}
