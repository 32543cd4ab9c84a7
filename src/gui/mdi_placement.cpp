/*
 * Turns a window's geometry into a saved placement and back. Saved right and bottom edges are
 * exclusive: a window at left 10 with width 300 is stored with right 310, and placing it subtracts
 * again. PlaceChildWindow checks the record, pulls the rectangle into the area with KeepInArea and
 * then shows the window.
 */
#include "gui/mdi_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kVisibleMargin = 20;   // what must show of a window for it to count as on the area

} // namespace

WinPlacement PlacementOfWindow(const QWidget& window)
{
    WinPlacement placement;
    placement.length = kPlacementLength;
    placement.showCmd = window.isMaximized()   ? kPlacementShowMaximized
                        : window.isMinimized() ? kPlacementShowMinimized
                                               : kPlacementShowNormal;
    const QRect normal = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    placement.rcNormalPosition = WinRect{normal.left(), normal.top(), normal.left() + normal.width(),
                                         normal.top() + normal.height()};
    return placement;
}

QRect KeepInArea(const QRect& rect, const QRect& area)
{
    const QRect shown = rect.intersected(area);
    // A rectangle narrower or lower than 20 pixels has to show its full extent, hence the min.
    if (area.isEmpty() || (shown.width() >= std::min(kVisibleMargin, rect.width()) &&
                           shown.height() >= std::min(kVisibleMargin, rect.height()) && !shown.isEmpty()))
        return rect;
    // Limiting the size first keeps the clamp bounds in order: in an area 800 wide, a rectangle at
    // 900 with width 300 moves to left 500.
    const int width = std::min(rect.width(), area.width());
    const int height = std::min(rect.height(), area.height());
    const int left = std::clamp(rect.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(rect.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}

bool PlaceChildWindow(QMdiSubWindow& window, const WinPlacement& placement)
{
    const WinRect& r = placement.rcNormalPosition;
    if (placement.length != kPlacementLength || r.right <= r.left || r.bottom <= r.top)
        return false;
    QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (QMdiArea* area = window.mdiArea())
        rect = KeepInArea(rect, QRect(QPoint(0, 0), area->viewport()->size()));
    if (placement.showCmd == kPlacementShowMaximized) {
        // Set before maximising, so that a restore has this rectangle to return to.
        window.setGeometry(rect);
        window.showMaximized();
        return true;
    }
    // A placement saved as minimised also comes here and opens at its normal rectangle.
    if (window.isMaximized() || window.isMinimized())
        window.showNormal();
    else if (!window.isVisible())
        window.show();
    window.setGeometry(rect);
    return true;
}
