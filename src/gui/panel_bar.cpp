/*
 * Runs a dockable tab bar whose panels let the user browse, search or reuse components, preview
 * the selected one and place it. CPanelBar::LayoutPanelTabs brings the tabs into line with the
 * settings, making and removing panels as needed. Panels fill their items on demand: Refill marks
 * a panel that is out of sight, and the mark is honoured when the panel is enabled or laid out as
 * the active tab. Selecting an item sets the preview, while activating it calls the choose
 * function that MakePanel installed, which stores the part and then starts placing.
 */
#include "gui/panel_bar.h"

#include "app/component_menu_items.h"
#include "app/component_placing.h"
#include "app/window_settings.h"
#include "gui/comp_preview.h"
#include "gui/toolbar_icons.h"
#include "platform/presenter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace panel_bar {

// In the tree and the search hits this role holds a definition's address, in Favorites the number
// of a recent entry. The two must not be read for one another.
constexpr int kDefinitionRole = Qt::UserRole + 1;
constexpr int kDefaultSplitterHeight = 180;
constexpr int kPreviewWidth = 130;

const CCompDef* DefinitionOf(const QVariant& data)
{
    // An item without data yields 0 and so a null definition. Group nodes rely on this, as they
    // are given no data.
    return reinterpret_cast<const CCompDef*>(data.value<quintptr>());
}

QVariant DataOf(const CCompDef* definition)
{
    // Just the address is stored and nothing here keeps the definition alive, so items must be
    // refilled before the definitions they point to go away.
    return QVariant::fromValue(reinterpret_cast<quintptr>(definition));
}

// Every placeable definition of the loaded libraries, group by group in menu order.
void CollectDefinitions(const std::vector<CComponentMenuItem>& items, int* nextId, std::vector<CComponentMenuItem>& out)
{
    // Results are appended to out, which is not cleared. The same id counter runs through the
    // nested groups, so numbering continues from one group to the next.
    for (const CComponentMenuItem& item : items) {
        if (item.group)
            CollectDefinitions(ComponentGroupItems(*item.library, *item.group, nextId), nextId, out);
        else if (item.definition && !item.grayed)
            out.push_back(item);
    }
}

void AddTreeItems(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<CComponentMenuItem>& items, int* nextId)
{
    for (const CComponentMenuItem& item : items) {
        // Entries that are neither a group nor a placeable definition get no node. A group gets
        // one even if nothing below it can be placed.
        if (!item.group && (!item.definition || item.grayed))
            continue;
        // The constructor attaches the node to its parent or, at the top level, to the tree, which
        // then owns it.
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, QString::fromStdString(item.text));
        if (item.group) {
            AddTreeItems(node, tree, ComponentGroupItems(*item.library, *item.group, nextId), nextId);
            continue;
        }
        node->setData(0, kDefinitionRole, DataOf(item.definition));
        node->setStatusTip(0, QString::fromStdString(item.prompt));
    }
}

// Walks up from inner to the root. An item counts as containing itself, and a null inner is
// contained in nothing.
bool Contains(const QTreeWidgetItem* outer, const QTreeWidgetItem* inner)
{
    for (; inner; inner = inner->parent())
        if (inner == outer)
            return true;
    return false;
}

void CollapseExcept(QTreeWidgetItem* item, const QTreeWidgetItem* kept)
{
    for (int i = 0; i < item->childCount(); ++i)
        CollapseExcept(item->child(i), kept);
    // Just the kept item and its ancestors contain it, so they stay open. With A/B kept, an open C
    // closes, and so does an open branch below B.
    if (item->isExpanded() && !Contains(item, kept))
        item->setExpanded(false);
}

int ShapeOfPosition(int position)
{
    switch (position) {
    case kPanelTabsLeft: return QTabBar::RoundedWest;
    case kPanelTabsRight: return QTabBar::RoundedEast;
    case kPanelTabsBottom: return QTabBar::RoundedSouth;
    default: return QTabBar::RoundedNorth;
    }
}

// The tab image of a row: Browse and Favorites 0, Search 1, Model none.
int TabImageOfRow(int row)
{
    switch (row) {
    case kPanelBrowse:
    case kPanelFavorites: return 0;
    case kPanelSearch: return 1;
    default: return -1;
    }
}

// One step of shortening a tab title that is too wide: its last letter becomes "..." the first
// time; later one more letter before the dots goes, and a text of four characters or fewer loses
// its last character.
void ShortenTitle(QString& text, bool& shortened)
{
    // "Browse" goes to "Brows...", "Brow..." and so on down to "B...", then loses its dots one by
    // one until the text is empty. That shrinking to nothing is what lets the loop in
    // FitPanelTabTitles come to an end.
    if (!shortened) {
        text.chop(1);
        text += "...";
        shortened = true;
    } else if (text.size() > 4) {
        text = text.left(text.size() - 4) + "...";
    } else {
        text.chop(1);
    }
}

// A row has a tab while its show flag is set; the Model row also needs an open model program
// window, which this program has not.
bool RowWanted(const CPanelSettings& settings, int row)
{
    return settings.showFlags[static_cast<size_t>(row)] != 0 && row != kPanelModel;
}

} // namespace panel_bar

using namespace panel_bar;

// ---- CPanel ----

CPanel::CPanel(int row) : row_(row)
{
    // The row indexes the panel table directly, so it must be a valid row.
    setObjectName(kPanelTypes[static_cast<size_t>(row)].settingsName);
}

void CPanel::Fill()
{
    FillItems();
    refill_ = false;
}

void CPanel::Refill()
{
    // The mark is set before the test, so a panel that is hidden or disabled now is filled later,
    // by changeEvent or by LayoutPanelTabs. A visible, enabled panel is filled at once and Fill
    // takes the mark away.
    refill_ = true;
    if (isEnabled() && isVisible())
        Fill();
}

QSize CPanel::sizeHint() const
{
    return {GetMinWidth(), QWidget::sizeHint().height()};
}

void CPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes for disabling as well, hence the second test; without a pending mark the
    // items stay as they are.
    if (event->type() == QEvent::EnabledChange && isEnabled() && refill_)
        Fill();
}

// ---- the preview and the split panel ----

CSplitPanel::CSplitPanel(int row, int& splitterHeight) : CPanel(row), height_(splitterHeight)
{
    // A kept height below 1 counts as not set and gets the default.
    if (height_ < 1)
        height_ = kDefaultSplitterHeight;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("panelSplitter");
    splitter_->setChildrenCollapsible(false);
    upper_ = new QWidget(splitter_);
    upper_->resize(kPreviewWidth, height_);
    auto* upperLayout = new QVBoxLayout(upper_);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(2);
    preview_ = new CCompPreview(upper_, false);
    preview_->setObjectName("panelPreview");
    // The status tip appears on hovering, so the preview must receive mouse events.
    preview_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    preview_->setStatusTip("Current Selected Component");
    preview_->setMinimumWidth(20);
    // The stretch gives spare height to the preview; a control added below it, such as the search
    // text, keeps its own.
    upperLayout->addWidget(preview_, 1);
    splitter_->addWidget(upper_);
    layout->addWidget(splitter_);
    // With two panes there is one handle, and its position is the height of the upper pane. The
    // limit of 1 keeps a dragged height from counting as not set.
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int position, int) { height_ = std::max(1, position); });
}

void CSplitPanel::AddBelowPreview(QWidget* control)
{
    control->setParent(upper_);
    upper_->layout()->addWidget(control);
}

void CSplitPanel::SetLowerPane(QWidget* lower)
{
    // The upper pane is already in the splitter, so the lower one becomes index 1 and must be
    // added before its stretch is set. With factors 0 and 1, a later change of height goes to the
    // lower pane.
    splitter_->addWidget(lower);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
}

void CSplitPanel::resizeEvent(QResizeEvent* event)
{
    CPanel::resizeEvent(event);
    // The kept height can be applied only once both panes exist and the panel has a height. It is
    // done a single time, so later resizing does not undo the user's own split. For a panel 600
    // high, a kept height of 180 and a handle of 5, the panes get 180 and 415.
    if (sized_ || height() <= 0 || splitter_->count() < 2)
        return;
    sized_ = true;
    // The preview at its kept height; the lower pane takes the rest.
    splitter_->setSizes({height_, std::max(1, height() - height_ - splitter_->handleWidth())});
}

// ---- CBrowsePanel ----

CBrowsePanel::CBrowsePanel() : CSplitPanel(kPanelBrowse, WindowSettings().panels.browseSplitter)
{
    // Created without a parent; SetLowerPane puts it into the splitter, which takes ownership.
    tree_ = new QTreeWidget;
    tree_->setObjectName("browseTree");
    tree_->setHeaderHidden(true);
    SetLowerPane(tree_);
    // The selected definition shows in the preview; a group shows none.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the tree no longer has a current one, and the preview is then
        // emptied.
        Preview()->SetDefinition(item ? DefinitionOf(item->data(0, kDefinitionRole)) : nullptr);
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (WindowSettings().panels.singleExpand)
            CollapseOtherBranches(item);
    });
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // A group has no definition, so activating it places nothing.
        if (const CCompDef* definition = DefinitionOf(item->data(0, kDefinitionRole)); definition && choose)
            choose(definition);
    });
}

void CBrowsePanel::FillItems()
{
    tree_->clear();
    // Emptied explicitly, so that the preview does not depend on clear() reporting a change of the
    // current item.
    Preview()->SetDefinition(nullptr);
    // The menu functions need a counter for their ids, but the panel finds its items by
    // definition, so the numbers are dropped with this local.
    int nextId = kFirstComponentMenuId;
    AddTreeItems(nullptr, tree_, ComponentMenuTopItems(&nextId), &nextId);
}

int CBrowsePanel::GetMinWidth() const
{
    // The widest row of the open branches, with room for a scroll bar.
    tree_->resizeColumnToContents(0);
    return std::max(CPanel::GetMinWidth(), tree_->columnWidth(0) + 24);
}

void CBrowsePanel::CollapseOtherBranches(QTreeWidgetItem* expanded)
{
    // Keeps the tree's own signals quiet during the walk, so no handler runs while branches are
    // being closed.
    const QSignalBlocker quiet(tree_);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        CollapseExcept(tree_->topLevelItem(i), expanded);
}

// ---- CSearchPanel ----

CSearchPanel::CSearchPanel() : CSplitPanel(kPanelSearch, WindowSettings().panels.searchSplitter)
{
    // The search text below the preview, the hits below the splitter.
    text_ = new QLineEdit;
    text_->setObjectName("searchText");
    AddBelowPreview(text_);
    hits_ = new QListWidget;
    hits_->setObjectName("searchHits");
    SetLowerPane(hits_);
    connect(hits_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        Preview()->SetDefinition(item ? DefinitionOf(item->data(kDefinitionRole)) : nullptr);
    });
    // The hits are rebuilt at each change of the text, so no key is needed to start the search.
    connect(text_, &QLineEdit::textChanged, this, [this] { Fill(); });
    connect(hits_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (const CCompDef* definition = DefinitionOf(item->data(kDefinitionRole)); definition && choose)
            choose(definition);
    });
}

void CSearchPanel::FillItems()
{
    hits_->clear();
    Preview()->SetDefinition(nullptr);
    const QString wanted = text_->text().trimmed();
    // A blank text finds nothing. Without this return the empty string would match every name and
    // list all definitions.
    if (wanted.isEmpty())
        return;
    int nextId = kFirstComponentMenuId;
    std::vector<CComponentMenuItem> definitions;
    CollectDefinitions(ComponentMenuTopItems(&nextId), &nextId, definitions);
    for (const CComponentMenuItem& item : definitions) {
        const QString name = QString::fromStdString(item.text);
        // The text may stand anywhere in the name, in either case: "nand" finds "Quad NAND Gate".
        if (!name.contains(wanted, Qt::CaseInsensitive))
            continue;
        auto* row = new QListWidgetItem(name, hits_);
        row->setData(kDefinitionRole, DataOf(item.definition));
        row->setStatusTip(QString::fromStdString(item.prompt));
    }
}

// ---- CFavoritesPanel ----

CFavoritesPanel::CFavoritesPanel() : CSplitPanel(kPanelFavorites, WindowSettings().panels.favoritesSplitter)
{
    list_ = new QListWidget;
    list_->setObjectName("favoritesList");
    SetLowerPane(list_);
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        std::string text;
        // The lookup wants a place for the entry's text, which is not used here.
        Preview()->SetDefinition(item ? RecentComponentDefinition(item->data(kDefinitionRole).toInt(), &text) : nullptr);
    });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The entry is resolved by its number on activation; if that gives no definition, nothing
        // is placed.
        const CCompDef* definition = ChooseRecentComponent(item->data(kDefinitionRole).toInt());
        if (definition && choose)
            choose(definition);
    });
}

void CFavoritesPanel::FillItems()
{
    list_->clear();
    Preview()->SetDefinition(nullptr);
    for (const CRecentComponentItem& entry : RecentComponentItems()) {
        // The menu's "&n name" without its number.
        const std::string& text = entry.text;
        // Just the first blank separates: "&2 NPN Transistor" becomes "NPN Transistor". A text
        // without a blank is taken whole.
        const size_t blank = text.find(' ');
        auto* row = new QListWidgetItem(QString::fromStdString(blank == std::string::npos ? text : text.substr(blank + 1)),
                                        list_);
        // Stored as an offset from the first recent command, so the first entry is 0; the lookups
        // in the constructor expect this number.
        row->setData(kDefinitionRole, entry.command - kFirstRecentComponentCommand);
    }
}

void CFavoritesPanel::hideEvent(QHideEvent* event)
{
    CPanel::hideEvent(event);
    // The list is renewed as the panel goes out of sight. Activating an entry refills nothing
    // itself, so the rows do not move under the user's hand.
    Refill();
}

// ---- CPanelBar ----

CPanelBar::CPanelBar(QMainWindow* frame, std::function<void()> place,
                     std::function<std::vector<std::string>()> shapeGroups)
    : CSizingTabCtrlBar("Panel", frame), place_(std::move(place)), shapeGroups_(std::move(shapeGroups))
{
    setObjectName("panelBar");
    setAllowedAreas(Qt::AllDockWidgetAreas);
}

bool CPanelBar::event(QEvent* event)
{
    // Accepting the override makes Qt deliver F1 to the focused widget as a key press instead of
    // firing a shortcut bound to it. keyPressEvent then shows the bar's help, so both must test
    // for the same key and modifiers. The keypad modifier is disregarded.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return CSizingTabCtrlBar::event(event);
}

void CPanelBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        GetPresenter().ShowHelpContext(kPanelBarId);
        event->accept();
        return;
    }
    CSizingTabCtrlBar::keyPressEvent(event);
}

bool CPanelBar::eventFilter(QObject* watched, QEvent* event)
{
    // The titles are fitted again whenever the tab strip changes size; the event itself still goes
    // to the base class.
    if (watched == Tabs() && event->type() == QEvent::Resize)
        FitPanelTabTitles(Tabs()->width());
    return CSizingTabCtrlBar::eventFilter(watched, event);
}

// Starts from the full titles and shortens the widest text one step at a time until the tabs fit.
// Starting afresh lets titles grow back when the bar gets wider.
void CPanelBar::FitPanelTabTitles(int available)
{
    CBarTabs& tabs = *Tabs();
    const int count = tabs.count();
    // The full titles (at most 39 characters each) back on their tabs.
    std::vector<QString> texts;
    for (int tab = 0; tab < count; ++tab) {
        const auto* panel = qobject_cast<CPanel*>(GetTabWindow(tab));
        // Taken from the table and not from the tab, whose text may still be shortened from an
        // earlier call.
        texts.push_back(panel ? QString(kPanelTypes[static_cast<size_t>(panel->Row())].title).left(39) : tabs.tabText(tab));
    }
    const auto setTexts = [&] {
        for (int tab = 0; tab < count; ++tab)
            if (tabs.tabText(tab) != texts[static_cast<size_t>(tab)])
                tabs.setTabText(tab, texts[static_cast<size_t>(tab)]);
    };
    // Lifts the fixed width an earlier call may have left, before any tab is measured.
    tabs.SetFixedTabWidth(0);
    setTexts();
    // Tabs at the left or right run down the side, so their widths do not add up along the bar and
    // the titles stay whole.
    if (tabs.shape() == QTabBar::RoundedWest || tabs.shape() == QTabBar::RoundedEast)
        return;
    std::vector<bool> shortened(static_cast<size_t>(count), false);
    const QFontMetrics metrics(tabs.font());
    for (;;) {
        int sum = 0;
        for (int tab = 0; tab < count; ++tab)
            sum += tabs.TabWidth(tab);
        // Three tabs of 70 need 212, which fits in 220 but not in 212. An unlimited width returns
        // here at once with whole titles.
        if (sum + 2 < available)
            return;
        int candidate = -1;
        int widest = 0;
        for (int tab = 0; tab < count; ++tab) {
            const int width = metrics.horizontalAdvance(texts[static_cast<size_t>(tab)]);
            // Of equally wide titles the first is taken; once shortened it is narrower, so the
            // next step falls on another and the titles shrink evenly.
            if (width > widest) {
                widest = width;
                candidate = tab;
            }
        }
        // No candidate means that every text has shrunk to zero width or that there are no tabs.
        if (candidate < 0)
            break;
        // An element of std::vector<bool> cannot be bound to a bool reference, so it goes through
        // a local and is written back.
        bool marked = shortened[static_cast<size_t>(candidate)];
        ShortenTitle(texts[static_cast<size_t>(candidate)], marked);
        shortened[static_cast<size_t>(candidate)] = marked;
        setTexts();
    }
    // Nothing left to shorten: the tabs share the width.
    if (count > 0)
        tabs.SetFixedTabWidth(std::max(1, (available - 2) / count - 2));
}

CPanel* CPanelBar::MakePanel(int row)
{
    CPanel* panel = nullptr;
    switch (row) {
    case kPanelBrowse: panel = new CBrowsePanel; break;
    case kPanelSearch: panel = new CSearchPanel; break;
    case kPanelFavorites: panel = new CFavoritesPanel; break;
    // A row without a panel class gives null. RowWanted rejects the Model row, so LayoutPanelTabs
    // does not ask for it.
    default: return nullptr;
    }
    // The part must be stored before place_ runs, since placing starts from the stored part. The
    // function holds the bar's address, so a panel must not outlive its bar.
    panel->choose = [this](const CCompDef* definition) {
        ChoosePlacementPart(definition);
        if (place_)
            place_();
    };
    if (auto* split = qobject_cast<CSplitPanel*>(panel))
        split->Preview()->SetShapeGroups(shapeGroups_);
    return panel;
}

void CPanelBar::RefreshPreviews()
{
    // The loop ends at the first index without a tab window; tabs that are not split panels are
    // passed over.
    for (int tab = 0; GetTabWindow(tab); ++tab)
        if (auto* split = qobject_cast<CSplitPanel*>(GetTabWindow(tab)))
            split->Preview()->RefreshShape();
}

CPanel* CPanelBar::PanelOfRow(int row) const
{
    for (int tab = 0; GetTabWindow(tab); ++tab)
        if (auto* panel = qobject_cast<CPanel*>(GetTabWindow(tab)); panel && panel->Row() == row)
            return panel;
    return nullptr;
}

void CPanelBar::LayoutPanelTabs(bool show)
{
    const CPanelSettings& settings = WindowSettings().panels;
    SetTabSide(ShapeOfPosition(settings.tabPosition));
    setVisible(show);
    if (!show)
        return;
    // Counts the wanted rows so far, which is also the tab index of the row at hand. If rows 0 and
    // 2 are wanted and row 1 still has a tab, row 1 is removed at index 1 and row 2 then stands
    // there.
    int wanted = 0;
    for (int row = 0; row < kPanelRowCount; ++row) {
        CPanel* panel = PanelOfRow(row);
        if (RowWanted(settings, row)) {
            // A panel that already has a tab is kept with its contents. If a new tab cannot be
            // added, the layout stops there.
            if (!panel && !AddTabView(kPanelTypes[static_cast<size_t>(row)].title, MakePanel(row), wanted,
                                      PanelTabIcon(TabImageOfRow(row))))
                return;
            ++wanted;
            continue;
        }
        if (!panel)
            continue;
        const int tab = wanted;   // the rows before it that have tabs
        // Must be read before the removal, which can change the current tab. Afterwards the
        // following tab has moved to this index and becomes active; if there is none, the one
        // before it does.
        const bool active = CurrentTab() == tab;
        RemoveTab(tab);
        if (active && GetTabWindow(tab))
            SetActiveTab(tab);
        else if (active && tab > 0)
            SetActiveTab(tab - 1);
    }
    // Just the active panel is filled here, so tabs in the background cost nothing.
    if (auto* panel = qobject_cast<CPanel*>(GetActiveTabView()); panel && panel->NeedsRefill())
        panel->Fill();
    // A bar that was never shown has no width of its own yet: its titles stay whole until it shows
    // at its size.
    FitPanelTabTitles(Tabs()->isVisible() ? Tabs()->width() : std::numeric_limits<int>::max());
}

void CPanelBar::TogglePanel()
{
    CPanelSettings& settings = WindowSettings().panels;
    if (isVisible()) {
        // Moves the focus to the frame first, so that it is not left in a control of the bar being
        // hidden.
        if (parentWidget())
            parentWidget()->setFocus();
        LayoutPanelTabs(false);
        return;
    }
    bool any = false;
    for (int row = 0; row < kPanelRowCount; ++row)
        any = any || RowWanted(settings, row);
    // An empty bar would have nothing to show, so Browse is switched on in the settings. This also
    // happens when the Model flag alone is set, as that row does not count as wanted.
    if (!any)
        settings.showFlags[kPanelBrowse] = 1;
    LayoutPanelTabs(true);
}
