/*
 * Draws and fills combo boxes whose entries are pictures (line styles, hatches, line ends), and a
 * push button that shows its colour beside its caption. The items carry an empty text and an
 * integer as item data; the data alone decides what is drawn and what is read back. The closed
 * field and the drop-down list share one path: the combo's paint event and the list's delegate
 * both call DrawItem, which prepares the background and hands the data to the DrawSample of the
 * derived class. The fill functions must therefore store data in the form that the matching
 * DrawSample decodes.
 */
#include "gui/style_combos.h"

#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/standard_objects.h"

#include <QAbstractItemView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace style_combos {

// Draws the items of the drop-down list through the combo's own item drawing.
class CSampleDelegate : public QStyledItemDelegate {
public:
    explicit CSampleDelegate(CSampleCombo& combo) : QStyledItemDelegate(&combo), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row in the list serves as the combo index, so the sample is looked up by position.
        combo_.DrawItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0,
                        (option.state & QStyle::State_HasFocus) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(combo_.width(), combo_.fontMetrics().height() + 2);
    }

private:
    CSampleCombo& combo_;
};

// Covers the hatches 0 to 5 that HatchComboFill adds; a number outside them gives a solid brush.
Qt::BrushStyle HatchBrushStyle(int hatch)
{
    switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

} // namespace style_combos

CSampleCombo::CSampleCombo(QWidget* parent) : QComboBox(parent)
{
    // setItemDelegate takes no ownership. The delegate is deleted as a child of the combo, so its
    // reference to the combo holds as long as it is in use.
    setItemDelegate(new style_combos::CSampleDelegate(*this));
}

// Called for the closed field and for list rows, with rect in the painter's coordinates. A
// disabled combo shows no sample. Index -1 (nothing selected) has no item data to draw, so it ends
// after the focus rectangle.
void CSampleCombo::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused)
{
    if (!isEnabled())
        return;
    if (index < 0) {
        DrawFocusRect(painter, *this, rect);
        return;
    }
    // Drawn off screen first, then copied to the item's rectangle.
    QImage buffer(rect.size(), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the image is copied; an image should not be
        // read while a painter is still active on it.
        QPainter bufferPainter(&buffer);
        CDrawContext context(&bufferPainter);
        RealizeAppPalette(context);
        const QPalette& colors = palette();
        bufferPainter.fillRect(buffer.rect(), colors.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor ink = colors.color(selected ? QPalette::HighlightedText : QPalette::Text);
        DrawSample(context, itemData(index).toInt(), buffer.rect().adjusted(2, 2, -2, -2), ink);
    }
    painter.drawImage(rect.topLeft(), buffer);
    if (focused)
        DrawFocusRect(painter, *this, rect);
}

void CSampleCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the frame and arrow without a text; the sample then goes into the edit
    // field's rectangle. A combo with the focus shows its field in the highlight colours, like a
    // selected row.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawItem(painter, field, currentIndex(), hasFocus(), hasFocus());
}

void CLineStyleCombo::DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color)
{
    if (data == 255)
        return;
    std::vector<int> dashes;
    BuildDashPattern(&dashes, false, 1, data);
    QPen pen(color, 1);
    pen.setCapStyle(data == 0 ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // The line covers the pixels from the left edge up to the right edge less one. A flat-capped
    // line through the pixels' centres covers the pixels after its start up to its end, so it
    // starts one pixel to the left.
    const int right = rect.left() + rect.width();
    // The middle row, rounded up: a rectangle 12 high with top 2 gives 2 + 11 / 2 = 7. Note that
    // right above is one past the last pixel, unlike QRect::right().
    const int y = rect.top() + (rect.height() - 1) / 2;
    if (dashes.empty())
        StrokeDashed(context, pen, dashes, rect.left(), y, right - 1, y);
    else
        StrokeDashed(context, pen, dashes, rect.left() - 1, y, right - 2, y);
}

void CHatchCombo::DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color)
{
    QPainter* painter = context.Painter();
    // The painter is borrowed from the context, so pen, brush and background mode are put back for
    // whatever is drawn next.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setBrush(QBrush(color, data == kHatchNone ? Qt::SolidPattern : style_combos::HatchBrushStyle(data)));
    painter->drawRect(rect);
    painter->restore();
}

void CLineEndCombo::DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color)
{
    context.SelectPen(QPen(color, 1));
    context.SelectBrush(QBrush(color));
    const int y = rect.top() + (rect.height() - 1) / 2;
    const int left = rect.left(), right = rect.left() + rect.width() - 1;
    // An end's data sits in bits 12 to 15, as LineEndComboFill stores it: 0x4000 >> 12 gives 4,
    // the same decoration number a start carries unshifted.
    context.DrawSegment(left, y, right, y, false, false);
    // The start's decoration sits at the left end; the end's at the right (the line reversed).
    const int decoration = isEnd ? data >> 12 : data;
    if (isEnd)
        DrawLineEnd(context, decoration, left, y, right, y, 5);
    else
        DrawLineEnd(context, decoration, right, y, left, y, 5);
}

// Draws the decoration at (x2, y2), pointing away from (x1, y1); the line itself is the caller's.
// Only the low four bits count, and a value other than 1, 2, 4 or 8 draws nothing.
void DrawLineEnd(CDrawContext& context, int decoration, int x1, int y1, int x2, int y2, int size)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // A line without length has no direction, and the divisions below would be by zero.
    if (length == 0.0)
        return;
    const double ux = dx / length, uy = dy / length;
    // Maps a distance back from the tip and a distance sideways to a pixel, whatever the slope.
    // For a line from (0,10) to (50,10) and size 5, at(5, 2.5) is (45, 12.5), rounded to (45,13),
    // and the notch at(3.5, 0) becomes (47,10).
    auto at = [&](double along, double across) {
        return QPoint(static_cast<int>(std::lround(x2 - ux * along - uy * across)),
                      static_cast<int>(std::lround(y2 - uy * along + ux * across)));
    };
    const double half = size / 2.0;
    switch (decoration & 0xF) {
    case 1: context.DrawArrowHead(x1, y1, x2, y2, size); break;
    case 2: {
        const QPoint tip = at(0, 0), a = at(size, half), b = at(size, -half);
        context.DrawSegment(a.x(), a.y(), tip.x(), tip.y(), false, true);
        context.DrawSegment(b.x(), b.y(), tip.x(), tip.y(), false, true);
        break;
    }
    case 4: {
        // The circle is centred on the end point instead of lying behind it. Size 5 gives r = 3, a
        // rectangle of 7 by 7 pixels, since both corners are included.
        const int r = static_cast<int>(half + 0.5);
        context.DrawEllipse(QRect(QPoint(x2 - r, y2 - r), QPoint(x2 + r, y2 + r)));
        break;
    }
    case 8: {
        // A head whose back is notched: tip, two barbs and the notch between them.
        const QPoint head[5] = {at(0, 0), at(size, half), at(size * 0.7, 0), at(size, -half), at(0, 0)};
        context.DrawPolygon(head, 5);
        break;
    }
    default: break;
    }
}

void SetSampleComboItemHeight(QComboBox* combo)
{
    // The list row height of the delegate's sizeHint plus 8 pixels for the frame around the field.
    combo->setMinimumHeight(combo->fontMetrics().height() + 2 + 8);
}

void LineStyleComboFill(QComboBox* combo, int style)
{
    combo->clear();
    for (int item = 0; item <= 10; ++item)
        combo->addItem(QString(), item);
    SetSampleComboItemHeight(combo);
    // A negative style leaves nothing selected, which SampleComboGetSel reports as -1. A style of
    // 11 or more is not in the list and falls back to the first item.
    if (style < 0) {
        combo->setCurrentIndex(-1);
        return;
    }
    const int index = combo->findData(style);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

void HatchComboFill(QComboBox* combo, int style)
{
    combo->clear();
    combo->addItem(QString(), kHatchNone);
    for (int item = 0; item <= 5; ++item)
        combo->addItem(QString(), item);
    SetSampleComboItemHeight(combo);
    HatchComboSelect(combo, style);
    // A style outside the list selects nothing in HatchComboSelect; a freshly filled combo then
    // shows the first item, kHatchNone.
    if (combo->currentIndex() < 0)
        combo->setCurrentIndex(0);
}

// Needs the order HatchComboFill makes: kHatchNone in row 0, hatch n in row n + 1. Only the low
// byte of the style counts, so 3 and 0x103 both select row 4. With 6, row 7 is past the 7 items
// and the selection is cleared.
void HatchComboSelect(QComboBox* combo, int style)
{
    const int index = style == kHatchNone ? 0 : (style & 0xFF) + 1;
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

// isEnd must be set before the call, because it decides the form of the data. Flags hold the start
// in the low bits and the end from bit 12: 0x4002 selects row 2 (data 2) in a start combo and row
// 3 (data 0x4000) in an end combo. The first matching bit wins; no match selects row 0, no
// decoration.
void LineEndComboFill(CLineEndCombo* combo, int flags)
{
    combo->clear();
    combo->addItem(QString(), 0);
    for (int decoration : {1, 2, 4, 8})
        combo->addItem(QString(), combo->isEnd ? decoration << 12 : decoration);
    SetSampleComboItemHeight(combo);
    int selected = 0;
    for (int i = 1; i < combo->count(); ++i)
        if (combo->itemData(i).toInt() & flags & 0xFFFF) {
            selected = i;
            break;
        }
    combo->setCurrentIndex(selected);
}

void DrawFocusRect(QPainter& painter, QWidget& widget, const QRect& rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    // Set after initFrom, which fills in the widget's whole rectangle. The painter may belong to
    // another surface, such as the drop-down list, while the widget supplies style and palette.
    option.rect = rect;
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

int SampleComboGetSel(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    return index < 0 ? -1 : combo->itemData(index).toInt();
}

// ---- CColorButton ----

CColorButton::CColorButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

// The left press does not reach QPushButton, so the button is not put down by it and clicked comes
// from here alone. The keyboard still goes through QPushButton's own handling.
void CColorButton::mousePressEvent(QMouseEvent* event)
{
    // One press acts at once (the popup it opens takes the mouse from there).
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT clicked(false);
}

void CColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QPushButton::mouseReleaseEvent(event);
}

QSize CColorButton::sizeHint() const
{
    // 4 pixels stand before the caption, as in paintEvent, and 28 after it leave room for the
    // swatch.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return QSize(text.width() + 4 + 28, std::max(text.height() + 10, 23));
}

// A null rectangle means no swatch, and paintEvent relies on it before it reads the colour.
// Default, none and picture fills get a fixed 16 by 15 box; other values get one scaled to the
// height. A button 100 by 24 has g = 6, so the swatch spans x 82 to 93 and y 6 to 17.
QRect CColorButton::SwatchRect() const
{
    if (!color || !isEnabled())
        return QRect();
    const uint32_t value = *color;
    const QRect all = rect();
    if (value == kColorDefault || value == kColorNone ||
        ((value & kFillPatternFlag) && GetFillPatternKind(static_cast<int>(value & ~kFillPatternFlag)) == kFillKindPicture)) {
        const int top = all.center().y() - fontMetrics().height() / 2;
        return QRect(all.right() + 1 - 20, top, 16, 15);
    }
    const int g = all.height() / 4;
    return QRect(QPoint(all.right() + 1 - 3 * g, all.top() + g), QPoint(all.right() - g, all.bottom() - g));
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would centre the caption; it is drawn below at the left edge instead, moved one
    // pixel right and down while the button is down.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const bool pressed = isDown();
    const QRect all = rect();
    const int shift = pressed ? 1 : 0;
    const int textTop = all.center().y() - fontMetrics().height() / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(all.left() + 4 + shift, textTop + shift, all.width(), fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text());
    const QRect swatch = SwatchRect();
    if (!swatch.isNull()) {
        CDrawContext context(&painter);
        RealizeAppPalette(context);
        const uint32_t value = *color;
        if (swatch.width() == 16 && (value == kColorDefault || value == kColorNone || (value & kFillPatternFlag))) {
            // A small palette: marked D for the default colour, crossed out for none, a picture
            // frame for a picture fill.
            const QColor ink = palette().color(QPalette::ButtonText);
            painter.setPen(ink);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(swatch.adjusted(1, 1, -2, -2));
            // Leaves 9 by 8 pixels for three squares of 4. QRect's right and bottom are the last
            // pixels inside, so stepping back 3 makes a square end exactly at the edge.
            const QRect inner = swatch.adjusted(3, 3, -4, -4);
            painter.fillRect(QRect(inner.topLeft(), QSize(4, 4)), QColor(Qt::red));
            painter.fillRect(QRect(inner.topRight() - QPoint(3, 0), QSize(4, 4)), QColor(Qt::green));
            painter.fillRect(QRect(inner.bottomLeft() - QPoint(0, 3), QSize(4, 4)), QColor(Qt::blue));
            if (value == kColorDefault) {
                QFont small = painter.font();
                small.setPixelSize(9);
                small.setBold(true);
                painter.setFont(small);
                painter.drawText(swatch, Qt::AlignCenter, "D");
            } else if (value == kColorNone) {
                painter.setPen(QPen(QColor(Qt::red), 2));
                painter.drawLine(swatch.topLeft() + QPoint(1, 1), swatch.bottomRight() - QPoint(1, 1));
            }
        } else {
            context.SelectPen(QPen(palette().color(QPalette::ButtonText), 1));
            CColorBrush brush(value);
            context.SelectBrush(brush.Brush());
            if (value & kFillPatternFlag)
                prepare_pattern_brush(value, context, swatch.left(), swatch.top());
            context.DrawSegment(swatch.left(), swatch.top(), swatch.right() + 1, swatch.bottom() + 1, true, false);
        }
    }
    if (hasFocus())
        DrawFocusRect(painter, *this, all.adjusted(3, 3, -3, -3));
}
