// The docking bars of the main frame (the error window, and the tool windows to come). A docked
// bar shows a gripper (two raised lines, along its left side when docked at the top or bottom,
// along its top when docked left or right) with a close button that hides the bar; a floating bar
// has neither and takes the desktop's window frame with its caption instead. Dragging the gripper
// moves the bar to another edge or floats it; double-clicking the gripper or the bar's own area
// floats a docked bar and docks a floating one where it was. Focus that was in the bar goes back
// to the window it came from when the bar floats or docks, so the frame's active document stays
// the active one.
//
// A sizing bar keeps three sizes: docked at the top or bottom, docked left or right, and floating,
// each with its minimum; the size of the bar's present place follows the user's dragging, and the
// bar takes the kept size of its new place whenever it docks or floats. The bars of one dock row
// share the row's length through the frame's dock separators.
//
// A tabbed sizing bar shows one child view per tab of its tab bar, the selected one alone. Keys
// typed in its views go to them rather than to the frame's shortcuts, except Alt and function keys
// and Ctrl combinations the focused field does not take itself (Ctrl+C, V, X and Z in a text
// field stay there; Ctrl+S reaches the frame), and Enter and Space outside a text field. Its width
// toggles between the user's last width and one that fits the active view.
#pragma once
#include <QDockWidget>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QTabBar>

#include <vector>

class QMainWindow;
class QToolButton;

class CGripperControlBar : public QDockWidget {
    Q_OBJECT
public:
    // The depth of the gripper strip and the side of its close button.
    static constexpr int kGripperSize = 12;
    static constexpr int kCloseButtonSize = 11;

    CGripperControlBar(const QString& title, QMainWindow* frame);

    // Gripper and close button: docked at one of the frame's four sides, never while floating.
    bool HasGripper() const;
    // The frame's dock area the bar sits in, Qt::NoDockWidgetArea while it floats.
    Qt::DockWidgetArea DockSide() const;
    QToolButton* CloseButton() const { return close_; }
    // Docked: floats the bar; floating: docks it again where it was.
    void ToggleDocking();

protected:
    QMainWindow& Frame() const { return frame_; }
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The bar docked or floated: the gripper follows.
    virtual void OnPlaceChanged();

private:
    void UpdateGripper();

    QMainWindow& frame_;
    QWidget* gripper_ = nullptr;
    QToolButton* close_ = nullptr;
    // The widget outside the bar that had the focus before the bar took it.
    QPointer<QWidget> focusBefore_;
};

class CSizingControlBar : public CGripperControlBar {
    Q_OBJECT
public:
    CSizingControlBar(const QString& title, QMainWindow* frame);

    // Docked at the top or bottom, docked left or right, floating: width and height each.
    QSize SizeHorz() const { return sizeHorz_; }
    QSize SizeVert() const { return sizeVert_; }
    QSize SizeFloat() const { return sizeFloat_; }
    // The sizes restored from settings; a size whose width is -1 (not saved) is left as it is.
    // The bar takes the one of its present place.
    void SetSizes(QSize horz, QSize vert, QSize floating);
    // Raises each size to at least its minimum (after the owner restored them).
    void ClampSizes();
    // The minimums: docked horizontally 33 by 32, vertically 33 by 32, floating 37 by 32.
    static QSize MinHorz() { return {33, 32}; }
    static QSize MinVert() { return {33, 32}; }
    static QSize MinFloat() { return {37, 32}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnPlaceChanged() override;

private:
    enum class Place { kHorz, kVert, kFloat };
    Place PlaceNow() const;
    QSize& SizeOf(Place place);
    // Gives the bar the kept size of its present place.
    void ApplySize();

    QSize sizeHorz_{200, 200};
    QSize sizeVert_{200, 200};
    QSize sizeFloat_{200, 200};
    // The place whose size the bar's resizing updates; it changes when the bar docks or floats.
    Place place_ = Place::kHorz;
};

// The tab bar of a tabbed sizing bar: each tab as wide as its image and text, or every tab of one
// fixed width; the tabs never scroll and never stretch to fill the bar, and their texts are never
// cut by the bar itself (an owner shortens them as it wants).
class CBarTabs : public QTabBar {
    Q_OBJECT
public:
    explicit CBarTabs(QWidget* parent);
    // 0: each tab takes its own width.
    void SetFixedTabWidth(int width);
    int FixedTabWidth() const { return fixedWidth_; }
    // The width the tab takes in the bar.
    int TabWidth(int index) const { return tabSizeHint(index).width(); }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    // The bar's layout learns of every new and removed tab, also while the bar is not shown yet
    // (it would keep the height of a tab bar without tabs).
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    int fixedWidth_ = 0;
};

class CSizingTabCtrlBar : public CSizingControlBar {
    Q_OBJECT
public:
    CSizingTabCtrlBar(const QString& title, QMainWindow* frame);

    // Inserts a tab at index (-1 or past the end: the end) for the view, which the bar takes over
    // and names with the label, with the image (none when null); a view added while tabs exist
    // starts hidden and disabled.
    bool AddTabView(const QString& label, QWidget* view, int index = -1, const QIcon& image = QIcon());
    // The view of a tab; null for -1 or an index without tab.
    QWidget* GetTabWindow(int index) const;
    QWidget* GetActiveTabView() const { return GetTabWindow(currentTab_); }
    int CurrentTab() const { return currentTab_; }
    // Shows the tab's view (enabled, with the focus) and hides the one shown before; -1 and the
    // active tab are ignored.
    void SetActiveTab(int index);
    // Deletes the tab and its view.
    void RemoveTab(int index);
    // Docked left or right: from the user's width to one that fits the active view (its wanted width
    // and the margin around it), and back; never as wide as the frame less 20 pixels.
    void ToggleWidth();
    // The side of the views the tabs stand on (QTabBar's rounded shapes: North above, South
    // below, West at the left with their texts turned up, East at the right turned down).
    void SetTabSide(int shape);
    CBarTabs* Tabs() const { return tabs_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Resizes the bar docked left or right to the width.
    void SetVerticalWidth(int width);

    QWidget* client_ = nullptr;
    CBarTabs* tabs_ = nullptr;
    std::vector<QWidget*> views_;
    int currentTab_ = -1;
    int userWidth_ = 0;
    int autoWidth_ = 0;
};
