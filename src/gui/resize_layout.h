// Resizable dialogs keep their controls in place by anchoring rules: each control is recorded once
// with its position at that time and flags saying which edges follow the dialog's growth (or a
// reference control, or a share of the width); every resize lays all of them out again from the
// recorded positions, so repeated resizes never accumulate rounding errors. A size grip sits in the
// bottom-right corner of a resizable dialog.
#pragma once
#include "platform/win_geometry.h"

#include <QPointer>
#include <QRegion>
#include <QSizeGrip>
#include <QWidget>

#include <vector>

class QPainter;

// Anchoring flags of CResizeLayout::AddControl (several may be combined).
enum : int {
    kResizeMoveDown = 0x1,       // top and bottom follow the growth of the height
    kResizeMoveRight = 0x2,      // left and right follow the growth of the width
    kResizeGrowWidth = 0x4,      // the right edge follows the growth of the width
    kResizeGrowHeight = 0x8,     // the bottom edge follows the growth of the height
    kResizeBelowRef = 0x10,      // top at value pixels below the reference's placed bottom
    kResizeRightOfRef = 0x20,    // left at value pixels right of the reference's placed right edge
    kResizeRightAtShare = 0x40,  // right edge at value times the client width
    kResizeBottomRow = 0x100,    // member of the bottom row, centred as a group
    kResizeWidthShare = 0x200,   // width is value times the client width (0: the initial share)
    kResizeLeftShare = 0x400,    // left edge proportional to the client width
    kResizeKeepToRefRight = 0x800,  // keeps its horizontal distance to the reference's right edge
    kResizeKeepToRefLeft = 0x1000,  // keeps its horizontal distance to the reference's left edge
    kResizeRightToRef2 = 0x2000,    // right edge keeps its distance to ref2's right edge
    kResizeFixed = 0x4000,          // never moved
    kResizeTab0 = 0x8000,           // laid out only while tab 0 (1, 2, 3) of the reference is selected
    kResizeTab1 = 0x10000,
    kResizeTab2 = 0x20000,
    kResizeTab3 = 0x40000,
};

struct ResizeItem {
    WinRect rcRecorded;          // client coordinates when recorded
    QPointer<QWidget> control;
    int nFlags = 0;
    QPointer<QWidget> pRef;      // measured against (0x10, 0x20, 0x800, 0x1000) or the tab control
    double dValue = 0.0;         // pixels (0x10, 0x20) or share of the client width (0x40, 0x200)
    QPointer<QWidget> pRef2;     // 0x2000: another recorded control, or the dialog itself
    WinRect rcPlaced;            // from the latest Resize
};

class CResizeLayout {
public:
    CResizeLayout() = default;

    // Takes the window's client rectangle as the initial one; the window can no longer be made
    // smaller than that.
    void Init(QWidget* window);
    void AddControl(QWidget* control, int flags, QWidget* ref = nullptr, double value = 0.0, QWidget* ref2 = nullptr);
    // Lays out every recorded control for a client area of cx by cy pixels.
    void Resize(int cx, int cy);
    // Resize at the window's present size.
    void Refresh();

    ResizeItem* FindItem(const QWidget* control);
    // The control's placed rectangle when recorded, else its present one in the window's client
    // coordinates.
    WinRect GetPlacedRect(const QWidget* control);
    // The region of the window's client area without the controls (and extra, when given), which
    // the background painting keeps to; empty while no control is recorded.
    QRegion EraseRegion(const QWidget* extra) const;
    // Clips the painter to EraseRegion; false when nothing is to be clipped.
    bool EraseBackground(QPainter* painter, const QWidget* extra) const;
    // True when the item belongs to no tab, or its tab of the reference tab control is the selected one.
    bool IsOnActiveTab(const ResizeItem& item) const;

    QWidget* Window() const { return m_pWnd; }
    bool IsStatic() const { return m_bStatic; }
    bool HasControls() const { return !m_items.empty(); }
    const std::vector<ResizeItem>& Items() const { return m_items; }
    const WinRect& InitialClient() const { return m_rcInitClient; }

private:
    int InitialWidth() const { return m_rcInitClient.right - m_rcInitClient.left; }
    int InitialHeight() const { return m_rcInitClient.bottom - m_rcInitClient.top; }

    std::vector<ResizeItem> m_items;
    QPointer<QWidget> m_pWnd;
    WinRect m_rcInitClient;
    int m_nRowWidth = 0;
    int m_nRowCount = 0;
    int m_nRowGap = 0;
    int m_nRowBottom = 0;
    bool m_bStatic = true;
};

// The size grip in a resizable dialog's bottom-right corner, 11 by 11 pixels.
class CGripper {
public:
    ~CGripper();
    void Attach(QWidget* dialog);
    // Follows the corner while the grip is visible.
    void Reposition();
    QSizeGrip* Grip() const { return grip_; }

    static constexpr int kSize = 11;

private:
    QPointer<QWidget> m_pParent;
    QPointer<QSizeGrip> grip_;
};

// Hands a window laid out by a Qt layout over to anchoring: the layout places the children at the
// window's present size once and is then removed, so that those places are what gets recorded.
void TakeOverLayout(QWidget* window);
