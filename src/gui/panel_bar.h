// The component panel: the main frame's docking bar "Panel" whose tabs hold the browser panels of
// the component libraries (app/panel_settings.h gives their rows): Browse, the loaded libraries
// as a tree of their groups; Search, the components whose name holds a typed text; Favorites, the
// recently placed components. Each is a split panel: the preview of its selected component above
// a movable splitter (its height kept in the "Panels" settings), its tree or list below. Choosing a component in a panel makes it the part to place and puts
// the top schematic into Component mode. Which panels have a tab, where the tabs stand and whether
// the bar is shown come from the "Panels" settings; the bar lays its tabs out again whenever they
// change (the Panel command, the Preferences' Panel page).
#pragma once
#include "gui/docking_bar.h"

#include <functional>
#include <string>
#include <vector>

class CCompPreview;
struct CCompDef;
class QLineEdit;
class QListWidget;
class QSplitter;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int kPanelBarId = 18349;

class CPanel : public QWidget {
    Q_OBJECT
public:
    explicit CPanel(int row);
    int Row() const { return row_; }
    // Set until the panel's items are rebuilt.
    bool NeedsRefill() const { return refill_; }
    // Rebuilds the items.
    void Fill();
    // Marks the panel for a refill and fills it at once when it is enabled and shown.
    void Refill();
    // The width the panel needs; the bar's width toggle asks it.
    virtual int GetMinWidth() const { return 20; }
    QSize sizeHint() const override;

    // What the panel does with a chosen component (the bar's part placing).
    std::function<void(const CCompDef*)> choose;

protected:
    virtual void FillItems() = 0;
    // A panel that becomes enabled with its refill mark set fills itself.
    void changeEvent(QEvent* event) override;

private:
    int row_;
    bool refill_ = true;
};

// A panel with the preview in the upper pane of a vertical splitter (with the controls a panel
// puts below it) and its tree or list in the lower one. The preview's height is the panel's splitter setting (one below 1 becomes 180 and is
// kept so); moving the splitter stores the new height.
class CSplitPanel : public CPanel {
    Q_OBJECT
public:
    CSplitPanel(int row, int& splitterHeight);
    // The preview of the panel's selected component (unframed; its status text "Current Selected
    // Component"), nothing but the background while none is selected.
    CCompPreview* Preview() const { return preview_; }
    QSplitter* Splitter() const { return splitter_; }

protected:
    // A control of the upper pane, below the preview.
    void AddBelowPreview(QWidget* control);
    // The lower pane (once, from the derived panel's constructor).
    void SetLowerPane(QWidget* lower);
    // The first layout gives the preview its kept height; later sizes leave it as it is.
    void resizeEvent(QResizeEvent* event) override;

private:
    int& height_;
    bool sized_ = false;
    QSplitter* splitter_;
    QWidget* upper_;
    CCompPreview* preview_;
};

class CBrowsePanel : public CSplitPanel {
    Q_OBJECT
public:
    CBrowsePanel();
    QTreeWidget* Tree() const { return tree_; }
    int GetMinWidth() const override;

protected:
    void FillItems() override;

private:
    // With "Single Expand" on, the branches that do not hold the item are closed.
    void CollapseOtherBranches(QTreeWidgetItem* expanded);

    QTreeWidget* tree_ = nullptr;
};

class CSearchPanel : public CSplitPanel {
    Q_OBJECT
public:
    CSearchPanel();
    QLineEdit* Text() const { return text_; }
    QListWidget* Hits() const { return hits_; }

protected:
    void FillItems() override;

private:
    QLineEdit* text_ = nullptr;
    QListWidget* hits_ = nullptr;
};

// The recent components change with every placement: the list is built again each time the
// panel shows.
class CFavoritesPanel : public CSplitPanel {
    Q_OBJECT
public:
    CFavoritesPanel();
    QListWidget* List() const { return list_; }

protected:
    void FillItems() override;
    void hideEvent(QHideEvent* event) override;

private:
    QListWidget* list_ = nullptr;
};

class CPanelBar : public CSizingTabCtrlBar {
    Q_OBJECT
public:
    // The bar of the frame; place is called after a panel chose the part to place; shapeGroups
    // gives the shape-group priority the previews choose their shapes by.
    CPanelBar(QMainWindow* frame, std::function<void()> place, std::function<std::vector<std::string>()> shapeGroups);

    // The tabs of the wanted rows (their show flags; the Model row while a model program window is
    // open, which this program does not have yet) in table order, on the side of the settings'
    // tab position; the bar shown or hidden. With show false only the tab side and the hiding.
    void LayoutPanelTabs(bool show);
    // The panel of a row's tab; null when the row has none.
    CPanel* PanelOfRow(int row) const;
    // Command 17506: a shown bar is hidden; a hidden one is shown, with the Browse tab when no row
    // would be wanted.
    void TogglePanel();
    // The previews paint again where the priority now chooses another shape (the top window
    // changed, or its shape groups).
    void RefreshPreviews();
    // Tabs above or below the panels: every tab gets its full title back, and while the tabs are
    // wider than the width the widest title is shortened, one letter at a time ("Favorites",
    // "Favorite...", "Favorit...", ...); when no title is left to shorten, every tab takes an
    // equal part of the width. Tabs at the side keep their full titles. Run whenever the tabs are
    // laid out or change their size.
    void FitPanelTabTitles(int available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // F1 in the bar shows the panel's help page (the help of context 18349, the bar's id) rather
    // than the help's contents.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPanel* MakePanel(int row);

    std::function<void()> place_;
    std::function<std::vector<std::string>()> shapeGroups_;
};
