/*
 * Paints the items of a colour list through a delegate that hands each paint call back to the list
 * widget. DrawItem picks the text and background colours from the widget's state, asks the colour
 * source for the swatch colour by the item's user data, then paints swatch, text and focus frame
 * in that order. The text height measured at the first paint is kept in the list and centres the
 * text of later items.
 */
#include "gui/colour_list.h"

#include "gui/draw_context.h"
#include "gui/standard_objects.h"
#include "platform/draw_styles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>

namespace colour_list {

constexpr int kSwatchWidth = 16;
constexpr int kTextIndent = 22;
constexpr uint32_t kDisabledText = 0x808080;
constexpr uint32_t kTextOnOwnColour = 0xC0C0C0;

// Hands the painting of every item to the list.
class CColorItemDelegate : public QStyledItemDelegate {
public:
    explicit CColorItemDelegate(CListBoxColorPage& list) : QStyledItemDelegate(&list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        list_.DrawItem(*painter, option, index);
    }

private:
    CListBoxColorPage& list_;
};

// A set flag bit marks the code as a fill pattern and the remaining bits are the pattern's number,
// so the flag is masked off for the lookup. Without the flag the lookup is skipped.
bool IsPictureFill(uint32_t color)
{
    return (color & kFillPatternFlag) &&
           GetFillPatternKind(static_cast<int>(color & ~kFillPatternFlag)) == kFillKindPicture;
}

} // namespace colour_list

CListBoxColorPage::CListBoxColorPage(QWidget* parent) : CListBoxSort(parent)
{
    // The list is the delegate's parent and deletes it; setItemDelegate itself takes no ownership.
    setItemDelegate(new colour_list::CColorItemDelegate(*this));
}

void CListBoxColorPage::DrawItem(QPainter& painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    using namespace colour_list;
    if (!index.isValid())
        return;
    const QRect item = option.rect;
    const bool enabled = isEnabled();
    const bool selected = enabled && (option.state & QStyle::State_Selected);
    uint32_t text = enabled ? ColorValueOf(palette().color(QPalette::Active, QPalette::WindowText)) : kDisabledText;
    uint32_t back = SystemColors().window;
    // Text in the window colour would vanish, so it turns light grey. The test comes before the
    // highlight colours replace both values and so concerns unselected items.
    if (text == back)
        text = kTextOnOwnColour;
    if (selected) {
        text = ColorValueOf(palette().color(QPalette::Active, QPalette::HighlightedText));
        back = ColorValueOf(palette().color(QPalette::Active, QPalette::Highlight));
    }
    if (m_nTextHeight == 0)
        m_nTextHeight = QFontMetrics(font()).height();
    painter.save();
    CDrawContext context(&painter);
    // The swatch, then the text over its own background right of it.
    const QRect swatch(item.left(), item.top(), kSwatchWidth, item.height());
    const uint32_t colour = m_pColors ? m_pColors(index.data(Qt::UserRole).toInt()) : kColorNone;
    if (IsPictureFill(colour))
        context.FillEffect(swatch, colour, 0xFFFFFF);
    else
        context.FillRect(swatch, colour);
    const QRect textArea(QPoint(item.left() + kSwatchWidth, item.top()), item.bottomRight());
    painter.fillRect(textArea, ToQColor(back));
    // A 14-pixel text in a 20-pixel item starts 3 pixels down; a text taller than its item starts
    // at the item's top, not above it.
    const int top = item.top() + std::max(0, (item.height() - m_nTextHeight) / 2);
    painter.setFont(font());
    painter.setPen(ToQColor(text));
    painter.drawText(QRect(item.left() + kTextIndent, top, item.right() - item.left() - kTextIndent + 1, m_nTextHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = ToQColor(back);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    painter.restore();
}
