// The owner-drawn list of colours of the colour pages: each item a swatch of the colour its item
// data names in the page's colour source, then the item's name. The list fills as a sorted list box
// does.
#pragma once
#include "gui/sorted_lists.h"

#include <cstdint>
#include <functional>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

class CListBoxColorPage : public CListBoxSort {
    Q_OBJECT
public:
    // The colour code of an item by its item data.
    using ColorSource = std::function<uint32_t(int data)>;

    explicit CListBoxColorPage(QWidget* parent = nullptr);

    void SetColorSource(ColorSource colors) { m_pColors = std::move(colors); }
    // The text height of the box's font, measured when the first item is drawn (0 before).
    int TextHeight() const { return m_nTextHeight; }

    // Draws one item: the background (the highlight of an enabled selected item, else the window
    // colour), a 16-pixel swatch as high as the item (a picture fill drawn over white), the text 22
    // pixels in, vertically centred, and the focus frame of the current item.
    void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    ColorSource m_pColors;
    mutable int m_nTextHeight = 0;
};
