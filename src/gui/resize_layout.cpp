/*
 * Each control's rectangle is recorded once in the window's client coordinates, and Resize derives
 * a new rectangle from it for the requested client size, keeps that as the placed rectangle and
 * applies it to the widget. Init comes before AddControl, because recording uses the window and
 * its initial rectangle. Items are placed in the order they were added, and those measured against
 * another control read its placed rectangle, so a reference has to be added before its dependents.
 * The bottom row is placed last, as one group. The same item list tells the background painting
 * which areas to leave out.
 */
#include "gui/resize_layout.h"

#include <QGroupBox>
#include <QLayout>
#include <QPainter>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>

namespace resize_layout_detail {

// Right and bottom lie one past the last pixel: x 10 with width 20 gives right 30, where
// QRect::right() would give 29. Both conversions therefore work from width and height.
WinRect ToWinRect(const QRect& rect)
{
    return WinRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect ToQRect(const WinRect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The tab number of the tab flags: the first of them that is set, 0 when none is.
int TabOfFlags(int flags)
{
    if (flags & kResizeTab0)
        return 0;
    if (flags & kResizeTab1)
        return 1;
    if (flags & kResizeTab2)
        return 2;
    if (flags & kResizeTab3)
        return 3;
    return 0;
}

// Gives -1 for null or a widget of another kind. TabOfFlags yields 0 to 3, so -1 matches no tab
// and such an item is not laid out.
int CurrentTab(const QWidget* tabs)
{
    if (const auto* widget = qobject_cast<const QTabWidget*>(tabs))
        return widget->currentIndex();
    if (const auto* bar = qobject_cast<const QTabBar*>(tabs))
        return bar->currentIndex();
    return -1;
}

constexpr int kTabFlags = kResizeTab0 | kResizeTab1 | kResizeTab2 | kResizeTab3;
// With one of these flags the computed size is applied to the control; see the place step of
// Resize.
constexpr int kSizingFlags = kResizeGrowWidth | kResizeGrowHeight | kResizeRightAtShare | kResizeWidthShare;

} // namespace resize_layout_detail

void CResizeLayout::Init(QWidget* window)
{
    m_pWnd = window;
    m_rcInitClient = WinRect{0, 0, window->width(), window->height()};
    window->setMinimumSize(window->size());
}

void CResizeLayout::AddControl(QWidget* control, int flags, QWidget* ref, double value, QWidget* ref2)
{
    // The rectangle in the window's client coordinates (the control may sit in a child frame).
    const QWidget* parent = control->parentWidget();
    QRect rect = control->geometry();
    if (parent && m_pWnd && parent != m_pWnd)
        rect.moveTopLeft(parent->mapTo(m_pWnd, rect.topLeft()));
    const WinRect recorded = resize_layout_detail::ToWinRect(rect);
    const int width = recorded.right - recorded.left;
    // A share left at 0 is taken from the recorded width: a control 200 wide in a window 800 wide
    // stores 0.25, and gets 250 pixels when the client is 1000 wide.
    if ((flags & kResizeWidthShare) && value == 0.0 && InitialWidth() > 0)
        value = static_cast<double>(width) / InitialWidth();
    // A layout whose items have no flag besides kResizeFixed stays static, and Resize then returns
    // at once.
    if (flags & ~kResizeFixed)
        m_bStatic = false;
    // The row is described by its member count, the sum of the widths, the distance from the
    // client bottom to the first member's top, and the gap between the first two members.
    if (flags & kResizeBottomRow) {
        ++m_nRowCount;
        m_nRowWidth += width;
        if (m_nRowCount == 1) {
            m_nRowBottom = m_rcInitClient.bottom - recorded.top;
        } else if (m_nRowCount == 2) {
            // The new control is not in the list yet, so the first row member found is the left
            // neighbour. With its right edge at 90 and the second control's left at 100, the gap
            // is 10, and it is used between all members.
            for (const ResizeItem& item : m_items) {
                if (item.nFlags & kResizeBottomRow) {
                    m_nRowGap = recorded.left - item.rcRecorded.right;
                    break;
                }
            }
        }
    }
    m_items.push_back(ResizeItem{recorded, control, flags, ref, value, ref2, WinRect{}});
}

// The pointer goes into the item vector, so it must not be kept across an AddControl, which may
// reallocate it.
ResizeItem* CResizeLayout::FindItem(const QWidget* control)
{
    for (ResizeItem& item : m_items) {
        if (item.control == control)
            return &item;
    }
    return nullptr;
}

WinRect CResizeLayout::GetPlacedRect(const QWidget* control)
{
    if (const ResizeItem* item = FindItem(control))
        return item->rcPlaced;
    QRect rect = control->geometry();
    if (m_pWnd && control->parentWidget() && control->parentWidget() != m_pWnd)
        rect.moveTopLeft(control->parentWidget()->mapTo(m_pWnd, rect.topLeft()));
    return resize_layout_detail::ToWinRect(rect);
}

// An item with a tab flag but no reference, or whose tab control is gone, counts as not active.
bool CResizeLayout::IsOnActiveTab(const ResizeItem& item) const
{
    if (!(item.nFlags & resize_layout_detail::kTabFlags))
        return true;
    return item.pRef && resize_layout_detail::CurrentTab(item.pRef) == resize_layout_detail::TabOfFlags(item.nFlags);
}

void CResizeLayout::Resize(int cx, int cy)
{
    if (m_bStatic || !m_pWnd || m_items.empty())
        return;
    // Growth is measured from the initial client size, not from the previous call, so the same cx
    // and cy give the same offsets again.
    const int dw = cx - InitialWidth();
    const int dh = cy - InitialHeight();
    // The earlier state is restored at the end, so a window whose updates were already off stays
    // that way.
    const bool updates = m_pWnd->updatesEnabled();
    m_pWnd->setUpdatesEnabled(false);
    bool moved = false;
    auto place = [&moved, this](ResizeItem& item, const WinRect& rect, bool sized) {
        // The placed rectangle stays in window coordinates, as other items measure against it;
        // only the widget's geometry is converted to its parent's coordinates.
        item.rcPlaced = rect;
        if (!item.control)
            return;
        QRect target = resize_layout_detail::ToQRect(rect);
        // An item that is only moved keeps the widget's present size, not the recorded one.
        if (!sized)
            target.setSize(item.control->size());
        if (QWidget* parent = item.control->parentWidget(); parent && parent != m_pWnd)
            target.moveTopLeft(parent->mapFrom(m_pWnd.data(), target.topLeft()));
        item.control->setGeometry(target);
        moved = true;
    };
    for (ResizeItem& item : m_items) {
        const int flags = item.nFlags;
        if ((flags & (kResizeFixed | kResizeBottomRow)) || !IsOnActiveTab(item))
            continue;
        const WinRect& rec = item.rcRecorded;
        int left = rec.left, top = rec.top, right = rec.right, bottom = rec.bottom;
        bool sized = false;
        if (flags & kResizeMoveDown) {
            top += dh;
            bottom += dh;
        }
        if (flags & kResizeMoveRight) {
            left += dw;
            right += dw;
        }
        if (flags & kResizeGrowWidth) {
            right += dw;
            sized = true;
        }
        if (flags & kResizeGrowHeight) {
            bottom += dh;
            sized = true;
        }
        // Moves the left edge to an absolute position and takes the right edge along, so the width
        // is unchanged. Of several flags using it, the last one applied decides the position.
        auto moveLeft = [&left, &right](int newLeft) {
            right += newLeft - left;
            left = newLeft;
        };
        // Recorded at 200 in a width of 800, the left edge goes to 250 when cx is 1000.
        if ((flags & kResizeLeftShare) && InitialWidth() > 0)
            moveLeft(static_cast<int>(static_cast<double>(rec.left) / InitialWidth() * cx));
        if (flags & (kResizeKeepToRefRight | kResizeKeepToRefLeft)) {
            if (const ResizeItem* ref = item.pRef ? FindItem(item.pRef) : nullptr) {
                // Adds the distance the reference's edge has travelled: if its right edge went
                // from 300 to 360, a control recorded at 310 goes to 370.
                if (flags & kResizeKeepToRefRight)
                    moveLeft(rec.left + ref->rcPlaced.right - ref->rcRecorded.right);
                if (flags & kResizeKeepToRefLeft)
                    moveLeft(rec.left + ref->rcPlaced.left - ref->rcRecorded.left);
            }
        }
        if (flags & kResizeRightToRef2) {
            if (item.pRef2 == m_pWnd)
                right = rec.right + dw;
            else if (const ResizeItem* ref2 = item.pRef2 ? FindItem(item.pRef2) : nullptr)
                right = rec.right + ref2->rcPlaced.right - ref2->rcRecorded.right;
        }
        if (flags & kResizeRightAtShare) {
            right = static_cast<int>(cx * item.dValue);
            sized = true;
        }
        if (flags & kResizeWidthShare) {
            right = left + static_cast<int>(cx * item.dValue);
            sized = true;
        }
        if ((flags & kResizeBelowRef) && item.pRef) {
            const int newTop = static_cast<int>(item.dValue) + GetPlacedRect(item.pRef).bottom;
            // Without kResizeGrowHeight the whole control shifts: with value 6 below a bottom of
            // 100, top 90 and bottom 110 become 106 and 126. With it only the top moves, and the
            // bottom stays where the growth put it.
            if (!(flags & kResizeGrowHeight))
                bottom += newTop - top;
            top = newTop;
        }
        if ((flags & kResizeRightOfRef) && item.pRef) {
            const int newLeft = static_cast<int>(item.dValue) + GetPlacedRect(item.pRef).right;
            if (!(flags & kResizeGrowWidth))
                right += newLeft - left;
            left = newLeft;
        }
        place(item, WinRect{left, top, right, bottom}, sized || (flags & resize_layout_detail::kSizingFlags));
    }
    if (m_nRowCount > 0) {
        // Centres members and gaps together: three buttons 80 wide with gaps of 10 in a width of
        // 400 start at (400 - 20 - 240) / 2 = 70, then 160 and 250.
        int x = (cx - (m_nRowCount - 1) * m_nRowGap - m_nRowWidth) / 2;
        for (ResizeItem& item : m_items) {
            if (!(item.nFlags & kResizeBottomRow))
                continue;
            const int width = item.rcRecorded.right - item.rcRecorded.left;
            const int height = item.rcRecorded.bottom - item.rcRecorded.top;
            const int top = cy - m_nRowBottom;
            place(item, WinRect{x, top, x + width, top + height}, false);
            x += width + m_nRowGap;
        }
    }
    if (moved) {
        for (const ResizeItem& item : m_items) {
            if (item.control && !(item.nFlags & kResizeFixed))
                item.control->update();
        }
    }
    // Restored before the window's update, as QWidget::update does nothing while updates are
    // disabled.
    m_pWnd->setUpdatesEnabled(updates);
    if (moved)
        m_pWnd->update();
}

// Items of unselected tabs are skipped by Resize, so this brings them into place after another tab
// is selected.
void CResizeLayout::Refresh()
{
    if (m_pWnd)
        Resize(m_pWnd->width(), m_pWnd->height());
}

QRegion CResizeLayout::EraseRegion(const QWidget* extra) const
{
    if (!m_pWnd || m_items.empty())
        return QRegion();
    QRegion controls;
    auto add = [&controls, this](const QWidget* control) {
        QRect rect = control->geometry();
        if (control->parentWidget() && control->parentWidget() != m_pWnd)
            rect.moveTopLeft(control->parentWidget()->mapTo(m_pWnd.data(), rect.topLeft()));
        controls += rect;
    };
    for (const ResizeItem& item : m_items) {
        const QWidget* control = item.control;
        if (!control || !IsOnActiveTab(item) || !control->isVisible())
            continue;
        // Group boxes and tab controls have the dialog's background inside them.
        if (qobject_cast<const QGroupBox*>(control) || qobject_cast<const QTabWidget*>(control))
            continue;
        add(control);
    }
    if (extra)
        add(extra);
    // With no visible control to leave out, the result is an empty region, not the whole client
    // area.
    if (controls.isEmpty())
        return QRegion();
    return QRegion(m_pWnd->rect()).subtracted(controls);
}

bool CResizeLayout::EraseBackground(QPainter* painter, const QWidget* extra) const
{
    const QRegion region = EraseRegion(extra);
    if (region.isEmpty())
        return false;
    // Replaces the clip the painter had; when the function returns false the painter is left
    // untouched.
    painter->setClipRegion(region);
    return true;
}

CGripper::~CGripper()
{
    m_pParent = nullptr;
}

void CGripper::Attach(QWidget* dialog)
{
    m_pParent = dialog;
    if (!dialog)
        return;
    // A second call reuses the existing grip and only places it again.
    if (!grip_)
        grip_ = new QSizeGrip(dialog);
    grip_->setCursor(Qt::SizeFDiagCursor);
    grip_->setGeometry(dialog->width() - kSize, dialog->height() - kSize, kSize, kSize);
    grip_->show();
    grip_->raise();
}

void CGripper::Reposition()
{
    if (!m_pParent || !grip_ || !grip_->isVisible())
        return;
    grip_->setGeometry(m_pParent->width() - kSize, m_pParent->height() - kSize, kSize, kSize);
}

// Has to run before the controls are recorded. Deleting the layout leaves the widgets where they
// are, because they belong to the window and not to the layout.
void TakeOverLayout(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout)
        return;
    layout->activate();
    layout->setGeometry(window->rect());
    delete layout;
}
