#include "gui/toolbar_bars.h"

#include "app/component_palettes.h"

#include "app/window_settings.h"
#include "gui/button_images.h"
#include "gui/toolbar_icons.h"

#include <QAction>
#include <QEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <utility>

namespace toolbar_bars {

constexpr Qt::ToolBarArea kAreas[] = {Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                      Qt::BottomToolBarArea};

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

// The tip of a button: the prompt's tip line (after its first newline) or, for a prompt without
// one, its menu item's text without the accelerator mark and the dots; then the command's key in
// brackets.
QString TipText(const QAction& action)
{
    const QString prompt = action.statusTip();
    QString text = prompt.contains('\n') ? prompt.mid(prompt.indexOf('\n') + 1) : action.text();
    text.remove(QRegularExpression("&(?!&)"));
    if (text.endsWith("..."))
        text.chop(3);
    const QKeySequence key = action.shortcut();
    if (!key.isEmpty())
        text += " (" + key.toString(QKeySequence::NativeText) + ")";
    return text;
}

} // namespace toolbar_bars

using namespace toolbar_bars;

CMainToolBars::CMainToolBars(QMainWindow& frame, std::function<QAction*(int)> actionOf,
                             std::function<void(const QString&)> statusText)
    : QObject(&frame), frame_(frame), actionOf_(std::move(actionOf)), statusText_(std::move(statusText))
{
    // The defaults for the screen, and the user's choices where the settings file has them.
    list_ = Defaults();
    const std::vector<int>& chosen = WindowSettings().mainToolBarShown;
    for (size_t i = 0; i < list_.size() && i < chosen.size(); ++i)
        if (chosen[i] >= 0)
            list_[i].shown = chosen[i];
    const std::vector<ToolBarButton>& list = list_;
    buttons_.assign(list.size(), nullptr);
    separators_.assign(list.size(), nullptr);
    for (int group = 0; group < kMainToolBarCount; ++group) {
        auto* bar = new QToolBar(kMainToolBarNames[group], &frame);
        bar->setObjectName(QString("toolBar%1").arg(kMainToolBarFirstId + group));
        bar->setIconSize(QSize(16, 16));
        bar->installEventFilter(this);
        bars_[static_cast<size_t>(group)] = bar;
        shown_[static_cast<size_t>(group)] = true;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const ToolBarButton& entry = list[i];
        if (entry.group < 0 || entry.group >= kMainToolBarCount)
            continue;
        QToolBar* bar = bars_[static_cast<size_t>(entry.group)];
        QAction* action = actionOf_(entry.commandId);
        if (action && ShownCommandHasPicture(entry.commandId)) {
            action->setIcon(ShownCommandIcon(entry.commandId));
            action->setToolTip(TipText(*action));
            // A button of the bar's own, shown and hidden without touching the menu item.
            auto* button = new QToolButton(bar);
            button->setDefaultAction(action);
            button->setObjectName(QString("toolButton%1").arg(entry.commandId));
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(bar->iconSize());
            buttons_[i] = bar->addWidget(button);
        }
        if (entry.row >= 0 && (kMainToolButtons[entry.row].flags & kToolSeparatorAfter))
            separators_[i] = bar->addSeparator();
    }
    DockDefault();
    UpdateButtons();
}

void CMainToolBars::RefreshButtons(bool pictures)
{
    for (size_t i = 0; i < list_.size(); ++i)
        if (buttons_[i])
            if (QAction* action = actionOf_(list_[i].commandId)) {
                if (pictures)
                    action->setIcon(ShownCommandIcon(list_[i].commandId));
                action->setToolTip(TipText(*action));
            }
}

QToolButton* CMainToolBars::Button(int id) const
{
    const std::vector<ToolBarButton>& list = list_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].commandId == id && buttons_[i])
            return qobject_cast<QToolButton*>(bars_[static_cast<size_t>(list[i].group)]->widgetForAction(buttons_[i]));
    return nullptr;
}

void CMainToolBars::UpdateButtons()
{
    const std::vector<ToolBarButton>& list = list_;
    // The settings file keeps the choices.
    std::vector<int>& chosen = WindowSettings().mainToolBarShown;
    chosen.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        chosen[i] = list[i].shown;
    std::array<bool, kMainToolBarCount> hasButton{};
    std::vector<bool> visible(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!buttons_[i])
            continue;
        visible[i] = list[i].shown != 0;
        buttons_[i]->setVisible(visible[i]);
        hasButton[static_cast<size_t>(list[i].group)] |= visible[i];
    }
    // From the last button to the first: a separator stays only with a visible button to its
    // right before the next separator.
    std::array<bool, kMainToolBarCount> buttonRight{};
    for (size_t i = list.size(); i-- > 0;) {
        const int group = list[i].group;
        if (group < 0 || group >= kMainToolBarCount)
            continue;
        bool& right = buttonRight[static_cast<size_t>(group)];
        if (separators_[i]) {
            separators_[i]->setVisible(right);
            right = false;
        }
        right = right || visible[i];
    }
    for (int group = 0; group < kMainToolBarCount; ++group) {
        bool& shown = shown_[static_cast<size_t>(group)];
        shown = shown && hasButton[static_cast<size_t>(group)];
        bars_[static_cast<size_t>(group)]->setVisible(shown);
    }
}

std::vector<ToolBarButton> CMainToolBars::Defaults() const
{
    return DefaultMainToolBar(ScreenSize().width());
}

std::array<bool, kMainToolBarCount> CMainToolBars::BarShownFlags() const
{
    std::array<bool, kMainToolBarCount> shown{};
    for (size_t group = 0; group < bars_.size(); ++group)
        shown[group] = !bars_[group]->isHidden();
    return shown;
}

void CMainToolBars::Apply(const std::vector<ToolBarButton>& list, const std::array<bool, kMainToolBarCount>& barsShown)
{
    list_ = list;
    shown_ = barsShown;
    UpdateButtons();
}

bool CMainToolBars::AnyBarVisible() const
{
    return std::any_of(bars_.begin(), bars_.end(), [](QToolBar* bar) { return !bar->isHidden(); });
}

void CMainToolBars::ToggleBars()
{
    const bool hide = AnyBarVisible();
    for (size_t group = 0; group < bars_.size(); ++group) {
        shown_[group] = !hide;
        if (hide)
            bars_[group]->hide();
    }
    if (!hide)
        UpdateButtons();
}

void CMainToolBars::ResetToDefaults()
{
    list_ = Defaults();
    shown_.fill(true);
    DockDefault();
    UpdateButtons();
}

void CMainToolBars::DockDefault()
{
    for (QToolBar* bar : bars_) {
        frame_.removeToolBarBreak(bar);
        frame_.addToolBar(Qt::TopToolBarArea, bar);
    }
}

bool CMainToolBars::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse over a bar's empty part names the bar.
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (auto* bar = qobject_cast<QToolBar*>(watched)) {
            const QPoint at = static_cast<QSinglePointEvent*>(event)->position().toPoint();
            if (!qobject_cast<QToolButton*>(bar->childAt(at)))
                statusText_("Tool bar:" + bar->windowTitle());
        }
    }
    return QObject::eventFilter(watched, event);
}

CDockState CMainToolBars::TakeDockState() const
{
    CDockState state;
    const QSize screen = ScreenSize();
    state.screenCx = screen.width();
    state.screenCy = screen.height();
    for (size_t a = 0; a < std::size(kAreas); ++a) {
        std::vector<QToolBar*> inArea;
        for (QToolBar* bar : bars_)
            if (frame_.toolBarArea(bar) == kAreas[a])
                inArea.push_back(bar);
        const bool horizontal = kAreas[a] == Qt::TopToolBarArea || kAreas[a] == Qt::BottomToolBarArea;
        // Rows (columns of a side) from the frame's edge inward, then along the row.
        std::stable_sort(inArea.begin(), inArea.end(), [&](QToolBar* x, QToolBar* y) {
            const QRect gx = x->geometry();
            const QRect gy = y->geometry();
            return horizontal ? std::make_pair(gx.y(), gx.x()) < std::make_pair(gy.y(), gy.x())
                              : std::make_pair(gx.x(), gx.y()) < std::make_pair(gy.x(), gy.y());
        });
        CBarInfo dock;
        dock.barId = kFrameDockBars[a];
        dock.bars.push_back(0);
        for (size_t i = 0; i < inArea.size(); ++i) {
            if (i > 0 && frame_.toolBarBreak(inArea[i]))
                dock.bars.push_back(0);
            dock.bars.push_back(static_cast<unsigned>(kMainToolBarFirstId + (std::find(bars_.begin(), bars_.end(),
                                                                                        inArea[i]) - bars_.begin())));
        }
        dock.barCount = static_cast<int>(dock.bars.size());
        state.bars.push_back(dock);
    }
    for (size_t group = 0; group < bars_.size(); ++group) {
        CBarInfo bar;
        bar.barId = static_cast<unsigned>(kMainToolBarFirstId + static_cast<int>(group));
        bar.visible = !bars_[group]->isHidden();
        state.bars.push_back(bar);
    }
    // The component palettes float; the file keeps whether each is shown.
    for (int palette = 0; palette < kPaletteCount; ++palette) {
        CBarInfo bar;
        bar.barId = static_cast<unsigned>(kPaletteFirstBarId + palette);
        bar.visible = ComponentPalettes().shown[static_cast<size_t>(palette)];
        bar.floating = true;
        state.bars.push_back(bar);
    }
    return state;
}

void CMainToolBars::ApplyDockState(const CDockState& state)
{
    const auto barOf = [&](unsigned id) -> QToolBar* {
        const int group = static_cast<int>(id) - kMainToolBarFirstId;
        return group >= 0 && group < kMainToolBarCount ? bars_[static_cast<size_t>(group)] : nullptr;
    };
    std::vector<QToolBar*> placed;
    for (QToolBar* bar : bars_)
        frame_.removeToolBarBreak(bar);
    for (const CBarInfo& dock : state.bars) {
        const auto side = std::find(std::begin(kFrameDockBars), std::end(kFrameDockBars), dock.barId);
        if (side == std::end(kFrameDockBars))
            continue;
        const Qt::ToolBarArea area = kAreas[side - std::begin(kFrameDockBars)];
        bool rowHasBar = false;
        bool breakDue = false;
        for (unsigned id : dock.bars) {
            if (id == 0) {
                breakDue = rowHasBar;
                continue;
            }
            QToolBar* bar = barOf(id);
            if (!bar || std::find(placed.begin(), placed.end(), bar) != placed.end())
                continue;
            if (breakDue)
                frame_.addToolBarBreak(area);
            breakDue = false;
            frame_.addToolBar(area, bar);
            placed.push_back(bar);
            rowHasBar = true;
        }
    }
    // Bars the file does not place stay at the top, after the others.
    for (QToolBar* bar : bars_)
        if (std::find(placed.begin(), placed.end(), bar) == placed.end())
            frame_.addToolBar(Qt::TopToolBarArea, bar);
    for (const CBarInfo& record : state.bars)
        if (QToolBar* bar = barOf(record.barId))
            shown_[static_cast<size_t>(std::find(bars_.begin(), bars_.end(), bar) - bars_.begin())] = record.visible;
    for (const CBarInfo& record : state.bars) {
        const int palette = static_cast<int>(record.barId) - kPaletteFirstBarId;
        if (palette >= 0 && palette < kPaletteCount)
            ComponentPalettes().shown[static_cast<size_t>(palette)] = record.visible;
    }
    UpdateButtons();
}

void CMainToolBars::ReadLayout(const std::string& path, const std::function<void(const std::string&)>& report)
{
    const QSize screen = ScreenSize();
    CDockState state;
    std::string fault;
    switch (ReadToolBarFile(path, screen.width(), screen.height(), &state, &fault)) {
    case ToolFileRead::kMissing: return;
    case ToolFileRead::kDamaged:
        report("The tool bar layout file '" + path + "' is damaged (" + fault +
               "); the tool bars keep their default layout.");
        return;
    case ToolFileRead::kRead: ApplyDockState(state); return;
    }
}

bool CMainToolBars::WriteLayout(const std::string& path) const
{
    return WriteToolBarFile(path, TakeDockState()) == 0;
}

// ---- CToolBar2 ----

int PrimaryScreenWidth()
{
    return ScreenSize().width();
}

CToolBar2::CToolBar2(QMdiSubWindow& owner, int kind, std::function<QAction*(int)> actionOf)
    : QToolBar(&owner), owner_(owner), kind_(kind), actionOf_(std::move(actionOf))
{
    setObjectName(QString("windowToolBar%1").arg(kind));
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    GetKindToolBarList(kind, PrimaryScreenWidth(), &bar_);
    CreateBar();
}

CToolBar2* CToolBar2::OfWindow(const QWidget* inside)
{
    for (const QWidget* at = inside; at; at = at->parentWidget())
        if (auto* window = qobject_cast<const QMdiSubWindow*>(at))
            return window->findChild<CToolBar2*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

void CToolBar2::CreateBar()
{
    clear();
    for (QToolButton* old : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (old->objectName().startsWith("toolButton"))
            delete old;
    // A separator is added only between two visible buttons.
    bool separatorDue = false;
    bool any = false;
    for (const ToolBarButton& entry : bar_.list) {
        if (entry.commandId == 0 && entry.row < 0) {
            separatorDue = any;
            continue;
        }
        QAction* action = entry.shown && entry.commandId ? actionOf_(entry.commandId) : nullptr;
        if (!action || !ShownCommandHasPicture(entry.commandId))
            continue;
        if (separatorDue)
            addSeparator();
        separatorDue = false;
        any = true;
        // The button follows the menu item's states and runs it; the item keeps its own look.
        auto* button = new QToolButton(this);
        button->setIcon(ShownCommandIcon(entry.commandId));
        button->setToolTip(TipText(*action));
        button->setStatusTip(action->statusTip().left(action->statusTip().indexOf('\n')));
        const auto follow = [button, action] {
            button->setCheckable(action->isCheckable());
            button->setChecked(action->isChecked());
            button->setEnabled(action->isEnabled());
        };
        follow();
        connect(action, &QAction::changed, button, follow);
        connect(button, &QToolButton::clicked, action, [action, follow] {
            action->trigger();
            follow();
        });
        button->setObjectName(QString("toolButton%1").arg(entry.commandId));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(iconSize());
        button->installEventFilter(this);
        addWidget(button);
    }
    // The bar goes into the window's layout before or after the window's own widget.
    auto* layout = qobject_cast<QBoxLayout*>(owner_.layout());
    if (!layout) {
        setVisible(false);
        return;
    }
    layout->removeWidget(this);
    const bool vertical = bar_.side == kToolBarLeft || bar_.side == kToolBarRight;
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    layout->setDirection(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool before = bar_.side == kToolBarLeft || bar_.side == kToolBarTop;
    layout->insertWidget(before ? 0 : layout->count(), this);
    setVisible(any);
}

QToolButton* CToolBar2::Button(int id) const
{
    return findChild<QToolButton*>(QString("toolButton%1").arg(id), Qt::FindDirectChildrenOnly);
}

bool CToolBar2::eventFilter(QObject* watched, QEvent* event)
{
    // The command runs on this window: it becomes the active one before the button takes the press.
    if (event->type() == QEvent::MouseButtonPress && owner_.mdiArea() && owner_.mdiArea()->activeSubWindow() != &owner_)
        owner_.mdiArea()->setActiveSubWindow(&owner_);
    return QToolBar::eventFilter(watched, event);
}
