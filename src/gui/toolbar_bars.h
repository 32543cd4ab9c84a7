// The main frame's eight tool bars ("File" ... "Help"), built from the main button list
// (app/toolbar_layout.h), its defaults for the screen and the choices of the settings file: a button per entry whose command has a picture and a menu item, sharing
// the item's action (so its enabled and checked states are the command's); hidden buttons and the
// separators that would stand alone are hidden. Beside them the nine component palettes
// (gui/palette_bars.h). The arrangement of the bars and palettes (their sides and rows, the
// floating palettes' places, which are shown) is read from "tool.dat" and written back to it.
#pragma once
#include "app/component_palettes.h"
#include "app/toolbar_layout.h"
#include "gui/button_images.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolBar>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CPaletteBar;
struct CCompDef;
class QAction;
class QMainWindow;
class QMoveEvent;
class QTimer;
class QToolBar;
class QToolButton;

// A main tool bar floating on its own: a small tool window of the frame that holds the bar, with a
// caption of its own (the bar's name and a close button), at the place the layout file keeps.
// Dragging the window by its caption or by the bar's empty part moves it; let go with the pointer
// over one of the frame's edges (within the bar's thickness of its left, right, top or bottom
// edge, between the menus and the status bar), the bar docks on that side. The window manager's
// own moves (its move key or Alt and a drag) dock the same way: the window system tells of no
// release after them, so a move that settles (no further move for kSettleMs) with the pointer on
// the window and at an edge of the frame counts as let go there. A double click on the caption or
// the empty part, or the close button, docks the bar back on the side it came from (the top when
// it came from none). The window shows while its bar is shown.
class CFloatingBarWindow : public QWidget {
    Q_OBJECT
public:
    CFloatingBarWindow(QMainWindow& frame, QToolBar& bar, Qt::ToolBarArea home);
    // How long a move by the window system must rest before it counts as ended, in milliseconds.
    static constexpr int kSettleMs = 400;

    QToolBar& Bar() const { return bar_; }
    // False once the bar went back to the frame (the window then goes).
    bool Holds() const { return !docked_; }
    void DockBack() { DockOn(home_); }
    // The bar on that side of the frame.
    void DockOn(Qt::ToolBarArea side);
    // The side of the frame whose edge the point (global coordinates) lies at; none elsewhere.
    Qt::ToolBarArea DockSideAt(QPoint global) const;
    // The caption strip (window coordinates) and its close button.
    QRect CaptionRect() const;
    QToolButton* CloseButton() const { return close_; }
    // Moves the window to the place (global coordinates) as the program's own move: no settling
    // follows it.
    void Place(QPoint at);
    // The end of a move by the window system (the settling timer's): with the pointer on the
    // window and at one of the frame's edges, the bar docks on that side; elsewhere the window
    // stays where it was moved.
    void SettleMove();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BeginDrag(QPoint global);
    void DragTo(QPoint global);
    void EndDrag(QPoint global);
    int CaptionHeight() const;

    QMainWindow& frame_;
    QToolBar& bar_;
    Qt::ToolBarArea home_;
    QToolButton* close_ = nullptr;
    bool docked_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;     // the pointer at the press (global)
    QPoint windowFrom_;   // the window's place at the press
    QPoint placed_;       // where the program last put the window
    QTimer* settle_ = nullptr;   // runs while a move by the window system has not yet rested
};

class CMainToolBars : public QObject {
public:
    // actionOf gives the frame's action of a command id (null for a command without a menu
    // item); statusText shows a text in the status bar.
    // choosePart takes the component chosen on a palette.
    CMainToolBars(QMainWindow& frame, std::function<QAction*(int)> actionOf,
                  std::function<void(const QString&)> statusText, std::function<void(const CCompDef*)> choosePart);

    QToolBar* Bar(int group) const { return bars_[static_cast<size_t>(group)]; }
    // The main button list (the user's shown flags); UpdateButtons applies a change.
    std::vector<ToolBarButton>& List() { return list_; }
    // True when the list's entry has a button (its command has a picture and a menu item).
    bool HasButton(size_t entry) const { return entry < buttons_.size() && buttons_[entry]; }
    // Per bar: shown (visible, with a visible button).
    std::array<bool, kMainToolBarCount> BarShownFlags() const;
    // The list with every button at its default for the present screen.
    std::vector<ToolBarButton> Defaults() const;
    // The buttons as the settings file chose them (the defaults for the screen where it has no
    // choice), every bar shown that has a visible button.
    void ApplyChosenButtons();
    // The buttons and bars as a page chose them.
    void Apply(const std::vector<ToolBarButton>& list, const std::array<bool, kMainToolBarCount>& barsShown);
    // The component buttons and palettes as the libraries loaded so far give them (they never load
    // the libraries themselves): a component button whose name no loaded library holds is not
    // shown (its shown flag stays the user's), the others get their pictures and tips; the
    // palettes take their components. Run as the frame's command states are brought up to date.
    void BindComponents();
    // The buttons' tips again after a key changed, and their pictures too (pictures) after a
    // command's image override or a user image changed.
    void RefreshButtons(bool pictures);
    // The button of a command, or null when its bar has none.
    QToolButton* Button(int id) const;

    // Shows and hides the buttons by the main list's shown flags (a command without a picture or
    // a menu item is never shown) and fixes the separators; a bar with no visible button is hidden,
    // the others are shown while their shown flag is set.
    void UpdateButtons();
    // Command 18431 "Main Tool Bar": hides every bar when any is visible, else shows each that has
    // a visible button. Checked while any bar is visible.
    void ToggleBars();
    bool AnyBarVisible() const;
    // Command 17302 "Default Main Tool Bar": the buttons' defaults for the screen width, every bar
    // shown, and the bars in their default arrangement.
    void ResetToDefaults();

    // ---- component palettes ----
    CPaletteBar* Palette(int index) const { return palettes_[static_cast<size_t>(index)]; }
    // Every palette's components again from the loaded libraries.
    void RefillPalettes();
    // Every palette's title and visibility by its name and shown flag (the Preferences' page).
    void ApplyPalettes();
    // The first start's places: each palette floats at a place of the rectangle (global
    // coordinates), hidden: 1 at the top left, 2 at the top right, 3 at the bottom right, 4 at the
    // bottom left, 5 to 9 in a row along the top after 1.
    void ArrangeFloatingPalettes(const QRect& within);
    // A mode (0 a circuit in analysis, 1 a demonstration) puts the visible palettes aside, and
    // after it brings back exactly those (gui/palette_bars.h).
    void HidePalettesForMode(int mode);
    void ShowPalettesAfterMode(int mode);

    // "tool.dat": applies the saved arrangement (a damaged file is reported through report and
    // leaves the default arrangement); writes the present one (false when it could not be written).
    // The result says whether a file was applied.
    ToolFileRead ReadLayout(const std::string& path, const std::function<void(const std::string&)>& report);
    bool WriteLayout(const std::string& path) const;
    // The present arrangement as the file keeps it.
    CDockState TakeDockState() const;
    // The main bar of the group floating in a window of its own with its window's top left at the
    // place (global coordinates); a bar that floats already moves there.
    void FloatBar(int group, QPoint at);
    // The window a main bar floats in; null while it is docked (or floats as the window system
    // lets the user drag it off).
    CFloatingBarWindow* FloatingWindow(int group) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DockDefault();
    // Every bar that floats in a window of its own back in the frame.
    void DockFloatingBars();
    void ApplyDockState(const CDockState& state);
    // The defaults for the screen with the choices of the settings file.
    std::vector<ToolBarButton> ChosenList() const;

    QMainWindow& frame_;
    std::function<QAction*(int)> actionOf_;
    std::function<void(const QString&)> statusText_;
    std::vector<ToolBarButton> list_;
    std::array<QToolBar*, kMainToolBarCount> bars_{};
    std::array<bool, kMainToolBarCount> shown_{};
    // Per entry of the main list: its button's place in its bar and the separator after it.
    std::vector<QAction*> buttons_;
    std::vector<QAction*> separators_;
    std::array<CPaletteBar*, kPaletteCount> palettes_{};
    std::array<QPointer<CFloatingBarWindow>, kMainToolBarCount> floating_{};
    std::vector<bool> bound_;   // per component button: a loaded library holds its component
    bool boundOnce_ = false;
};

class QMdiSubWindow;

// The tool bar of a document window: a copy of its window kind's button list (app/toolbar_layout.h)
// taken when the window opens, docked on one side of the window. A button per shown entry whose
// command has a picture and a menu item, sharing the item's action (its enabled and checked states
// are the command's); a press first makes the window the active one, so the command runs on it.
// Separators that would stand alone are left out; a list with no button shows no bar. A double
// click on the bar's empty part turns it to the next side clockwise (left, top, right, bottom).
// A button whose command opens a pop-up of its own at the button (popupAt takes it: true) runs that
// instead of its menu item.
// The buttons are laid out in rows by the window's client area (SizeToFrame): a bar at the top or
// bottom wider than the window wraps into more rows, and goes back to fewer as the window widens;
// a bar at the left or right takes more buttons a row while it is taller than the window. The rows
// are the window's alone: nothing of them is saved.
class CToolBar2 : public QToolBar {
public:
    CToolBar2(QMdiSubWindow& owner, int kind, std::function<QAction*(int)> actionOf,
              std::function<bool(int, QToolButton&)> popupAt);

    int Kind() const { return kind_; }
    std::vector<ToolBarButton>& List() { return bar_.list; }
    int& Side() { return bar_.side; }
    // Builds the buttons from the list again and docks the bar on its side of the window.
    void CreateBar();
    // The button of a command, null when the bar shows none.
    QToolButton* Button(int id) const;
    // True when the command gets a button while shown (it has a picture and a menu item).
    bool HasButton(int id) const { return id != 0 && actionOf_(id) && ShownCommandHasPicture(id); }
    // The bar of the window a widget lies in; null when that window has none.
    static CToolBar2* OfWindow(const QWidget* inside);
    // Hides the Probe mode button (its list entry keeps the user's choice) or lets it show as the
    // list says; a rebuilt bar keeps the choice. The circuit windows follow their document's
    // analysis (CWorkspace::ProbeButtonHidden).
    void HideProbeButton(bool hide);
    // The rows of the buttons in the window's client area as it is now.
    void LayOutRows();
    // The size of the rows with the bar's borders; along its side the bar takes what the window
    // gives it (the rows follow), so it asks for no least length.
    QSize sizeHint() const override { return rowsSize_; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QMdiSubWindow& owner_;
    int kind_;
    std::function<QAction*(int)> actionOf_;
    std::function<bool(int, QToolButton&)> popupAt_;
    CKindToolBar bar_;
    // The buttons and separators in list order (children of the bar, placed by LayOutRows).
    std::vector<QWidget*> items_;
    bool probeHidden_ = false;
    QSize rowsSize_{0, 0};
};
// The width of the primary screen, which the buttons' defaults follow.
int PrimaryScreenWidth();
