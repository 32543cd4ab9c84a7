#include "gui/toolbar_bars.h"

#include "app/component_palettes.h"

#include "app/window_settings.h"
#include "app/view_modes.h"
#include "gui/button_images.h"
#include "gui/frame_shortcuts.h"
#include "gui/palette_bars.h"
#include "gui/toolbar_icons.h"

#include <QAction>
#include <QEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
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
// The tip of a command's button: the prompt's second line (else the item's text) and the
// command's key in parentheses: the command table's text of its first key (an alias row's: its
// target's; in English when "Use English Shortcut Keys" is on), else the desktop's key it has.
QString TipText(const QAction& action, int id)
{
    const QString prompt = action.statusTip();
    QString text = prompt.contains('\n') ? prompt.mid(prompt.indexOf('\n') + 1) : MenuTextWithoutKey(action.text());
    text.remove(QRegularExpression("&(?!&)"));
    if (text.endsWith("..."))
        text.chop(3);
    const std::string table = GetShortcutText(id, kHotKeyParens);
    const QKeySequence key = action.shortcut();
    if (!table.empty())
        text += " " + QString::fromStdString(table);
    else if (!key.isEmpty())
        text += " (" + key.toString(QKeySequence::NativeText) + ")";
    return text;
}

// A component button's texts: the status text and the tip of the component it places.
void SetComponentButtonTexts(QAction& action, int id)
{
    action.setStatusTip(QString::fromStdString(ComponentButtonText(id)));
    QString tip = QString::fromStdString(ComponentButtonTip(id));
    const QKeySequence key = action.shortcut();
    if (!key.isEmpty())
        tip += " (" + key.toString(QKeySequence::NativeText) + ")";
    action.setToolTip(tip);
}

} // namespace toolbar_bars

using namespace toolbar_bars;

CMainToolBars::CMainToolBars(QMainWindow& frame, std::function<QAction*(int)> actionOf,
                             std::function<void(const QString&)> statusText,
                             std::function<void(const CCompDef*)> choosePart)
    : QObject(&frame), frame_(frame), actionOf_(std::move(actionOf)), statusText_(std::move(statusText))
{
    list_ = ChosenList();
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
            // A component button's picture and texts come with its component (BindComponents).
            if (!IsComponentButton(entry.commandId)) {
                action->setIcon(ShownCommandIcon(entry.commandId));
                action->setToolTip(TipText(*action, entry.commandId));
            }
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
    for (int i = 0; i < kPaletteCount; ++i)
        palettes_[static_cast<size_t>(i)] = new CPaletteBar(frame, i, choosePart, statusText_, [this, i] {
            // The table's text of the palette's key (in English when the option says so).
            const std::string table = GetShortcutText(kPaletteFirstCommand + i, 0);
            const QAction* action = actionOf_(kPaletteFirstCommand + i);
            if (!table.empty() || !action)
                return QString::fromStdString(table);
            return action->shortcut().toString(QKeySequence::NativeText);
        });
}

void CMainToolBars::BindComponents()
{
    // Which component buttons place a component of the libraries loaded now.
    std::vector<bool> bound;
    for (int i = 0; i < kComponentButtonCount; ++i)
        bound.push_back(ComponentButtonTarget(kFirstComponentButton + i) != nullptr);
    if (!boundOnce_ || bound != bound_) {
        boundOnce_ = true;
        bound_ = bound;
        RefreshButtons(true);
        UpdateButtons();
    }
    RefillPalettes();
}

void CMainToolBars::RefreshButtons(bool pictures)
{
    for (size_t i = 0; i < list_.size(); ++i)
        if (buttons_[i])
            if (QAction* action = actionOf_(list_[i].commandId)) {
                if (pictures)
                    action->setIcon(ShownCommandIcon(list_[i].commandId));
                if (IsComponentButton(list_[i].commandId))
                    SetComponentButtonTexts(*action, list_[i].commandId);
                else
                    action->setToolTip(TipText(*action, list_[i].commandId));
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
        // A component button shows only while a loaded library holds the component it names.
        visible[i] = list[i].shown != 0 &&
                     (!IsComponentButton(list[i].commandId) || ComponentButtonTarget(list[i].commandId));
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
    // A bar shows while it is shown and has a visible button (the Component bar's buttons come
    // with the libraries, which may load after the bars are built).
    for (int group = 0; group < kMainToolBarCount; ++group)
        bars_[static_cast<size_t>(group)]->setVisible(shown_[static_cast<size_t>(group)] &&
                                                      hasButton[static_cast<size_t>(group)]);
}

std::vector<ToolBarButton> CMainToolBars::Defaults() const
{
    return DefaultMainToolBar(ScreenSize().width());
}

std::vector<ToolBarButton> CMainToolBars::ChosenList() const
{
    std::vector<ToolBarButton> list = Defaults();
    const std::vector<int>& chosen = WindowSettings().mainToolBarShown;
    for (size_t i = 0; i < list.size() && i < chosen.size(); ++i)
        if (chosen[i] >= 0)
            list[i].shown = chosen[i];
    return list;
}

void CMainToolBars::ApplyChosenButtons()
{
    list_ = ChosenList();
    shown_.fill(true);
    UpdateButtons();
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
    DockFloatingBars();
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
    const auto idOf = [&](QWidget* bar) {
        const auto main = std::find(bars_.begin(), bars_.end(), bar);
        if (main != bars_.end())
            return static_cast<unsigned>(kMainToolBarFirstId + (main - bars_.begin()));
        return static_cast<CPaletteBar*>(bar)->BarId();
    };
    for (size_t a = 0; a < std::size(kAreas); ++a) {
        std::vector<QWidget*> inArea;
        for (size_t group = 0; group < bars_.size(); ++group)
            if (!FloatingWindow(static_cast<int>(group)) && !bars_[group]->isFloating() &&
                frame_.toolBarArea(bars_[group]) == kAreas[a])
                inArea.push_back(bars_[group]);
        const bool horizontal = kAreas[a] == Qt::TopToolBarArea || kAreas[a] == Qt::BottomToolBarArea;
        const auto inOrder = [horizontal](QWidget* x, QWidget* y) {
            const QRect gx = x->geometry();
            const QRect gy = y->geometry();
            return horizontal ? std::make_pair(gx.y(), gx.x()) < std::make_pair(gy.y(), gy.x())
                              : std::make_pair(gx.x(), gx.y()) < std::make_pair(gy.x(), gy.y());
        };
        // Rows (columns of a side) from the frame's edge inward, then along the row.
        std::stable_sort(inArea.begin(), inArea.end(), inOrder);
        CBarInfo dock;
        dock.barId = kFrameDockBars[a];
        dock.bars.push_back(0);
        for (size_t i = 0; i < inArea.size(); ++i) {
            if (i > 0 && frame_.toolBarBreak(static_cast<QToolBar*>(inArea[i])))
                dock.bars.push_back(0);
            dock.bars.push_back(idOf(inArea[i]));
        }
        // The palettes docked on this side: a row of their own, inside the tool bars.
        std::vector<QWidget*> palettes;
        for (CPaletteBar* palette : palettes_)
            if (!palette->isFloating() && frame_.dockWidgetArea(palette) == static_cast<Qt::DockWidgetArea>(kAreas[a]))
                palettes.push_back(palette);
        std::stable_sort(palettes.begin(), palettes.end(), inOrder);
        if (!palettes.empty() && dock.bars.size() > 1)
            dock.bars.push_back(0);
        for (QWidget* palette : palettes)
            dock.bars.push_back(idOf(palette));
        dock.barCount = static_cast<int>(dock.bars.size());
        state.bars.push_back(dock);
    }
    for (size_t group = 0; group < bars_.size(); ++group) {
        CBarInfo bar;
        bar.barId = static_cast<unsigned>(kMainToolBarFirstId + static_cast<int>(group));
        bar.visible = !bars_[group]->isHidden();
        // Floating in a window of its own, or dragged off by the user: its window's place.
        if (const CFloatingBarWindow* window = FloatingWindow(static_cast<int>(group))) {
            bar.floating = true;
            bar.pos = {window->x(), window->y()};
        } else if (bars_[group]->isFloating()) {
            bar.floating = true;
            bar.pos = {bars_[group]->x(), bars_[group]->y()};
        }
        state.bars.push_back(bar);
    }
    // A floating palette keeps its place on the screen; every palette whether it is shown.
    for (CPaletteBar* palette : palettes_) {
        CBarInfo bar;
        bar.barId = palette->BarId();
        bar.visible = ComponentPalettes().shown[static_cast<size_t>(palette->Index())];
        bar.floating = palette->isFloating();
        if (bar.floating) {
            const QPoint place = palette->FloatingPlace();
            bar.pos = {place.x(), place.y()};
        }
        state.bars.push_back(bar);
    }
    return state;
}

namespace toolbar_bars {

// A floating place that no screen shows comes back inside the nearest edge of the virtual screen;
// a place no screen holds at all goes to the primary screen's top left.
QPoint OnScreen(QPoint at)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return at;
    constexpr int kBorder = 4;
    constexpr int kCaption = 18;
    const QRect all = primary->virtualGeometry();
    at.setX(std::clamp(at.x(), all.left() + kBorder, std::max(all.left() + kBorder, all.right() - 2 * kBorder)));
    at.setY(std::clamp(at.y(), all.top() + kCaption + kBorder,
                       std::max(all.top() + kCaption + kBorder, all.bottom() - kCaption - kBorder)));
    if (!QGuiApplication::screenAt(at))
        at = primary->availableGeometry().topLeft() + QPoint(kBorder, kCaption + kBorder);
    return at;
}

} // namespace toolbar_bars

void CMainToolBars::ApplyDockState(const CDockState& state)
{
    const auto barOf = [&](unsigned id) -> QToolBar* {
        const int group = static_cast<int>(id) - kMainToolBarFirstId;
        return group >= 0 && group < kMainToolBarCount ? bars_[static_cast<size_t>(group)] : nullptr;
    };
    const auto paletteOf = [&](unsigned id) -> CPaletteBar* {
        const int index = static_cast<int>(id) - kPaletteFirstBarId;
        return index >= 0 && index < kPaletteCount ? palettes_[static_cast<size_t>(index)] : nullptr;
    };
    std::vector<QWidget*> placed;
    DockFloatingBars();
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
            QWidget* any = barOf(id) ? static_cast<QWidget*>(barOf(id)) : paletteOf(id);
            if (!any || std::find(placed.begin(), placed.end(), any) != placed.end())
                continue;
            placed.push_back(any);
            if (CPaletteBar* palette = paletteOf(id)) {
                palette->setFloating(false);
                frame_.addDockWidget(static_cast<Qt::DockWidgetArea>(area), palette);
                continue;
            }
            if (breakDue)
                frame_.addToolBarBreak(area);
            breakDue = false;
            frame_.addToolBar(area, barOf(id));
            rowHasBar = true;
        }
    }
    // Bars the file does not place stay at the top, after the others.
    for (QToolBar* bar : bars_)
        if (std::find(placed.begin(), placed.end(), bar) == placed.end())
            frame_.addToolBar(Qt::TopToolBarArea, bar);
    for (const CBarInfo& record : state.bars)
        if (QToolBar* bar = barOf(record.barId)) {
            const int group = static_cast<int>(std::find(bars_.begin(), bars_.end(), bar) - bars_.begin());
            shown_[static_cast<size_t>(group)] = record.visible;
            if (record.floating)
                FloatBar(group, OnScreen(QPoint(record.pos.x, record.pos.y)));
        }
    for (const CBarInfo& record : state.bars) {
        CPaletteBar* palette = paletteOf(record.barId);
        if (!palette)
            continue;
        ComponentPalettes().shown[static_cast<size_t>(palette->Index())] = record.visible;
        if (record.floating) {
            palette->setFloating(true);
            if (record.pos.x != -1 || record.pos.y != -1) {
                const QPoint place = OnScreen(QPoint(record.pos.x, record.pos.y));
                palette->move(place);
                palette->SetFloatingPlace(place);
            }
        }
    }
    UpdateButtons();
    ApplyPalettes();
}

ToolFileRead CMainToolBars::ReadLayout(const std::string& path, const std::function<void(const std::string&)>& report)
{
    const QSize screen = ScreenSize();
    CDockState state;
    std::string fault;
    const ToolFileRead read = ReadToolBarFile(path, screen.width(), screen.height(), &state, &fault);
    if (read == ToolFileRead::kDamaged)
        report("The tool bar layout file '" + path + "' is damaged (" + fault +
               "); the tool bars keep their default layout.");
    else if (read == ToolFileRead::kRead)
        ApplyDockState(state);
    return read;
}

void CMainToolBars::RefillPalettes()
{
    for (CPaletteBar* palette : palettes_)
        palette->Refill();
}

void CMainToolBars::ApplyPalettes()
{
    for (CPaletteBar* palette : palettes_) {
        palette->UpdateTitle();
        palette->ApplyShown();
    }
}

void CMainToolBars::ArrangeFloatingPalettes(const QRect& within)
{
    const QRect area = within.adjusted(0, 28, 0, -4);
    const int scrollWidth = frame_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int caption = frame_.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    int rowX = area.left();
    for (CPaletteBar* palette : palettes_) {
        palette->Refill();
        const QSize size = palette->ListFormSize();
        const int rightX = area.right() - scrollWidth - size.width() - 4;
        const int bottomY = area.bottom() - scrollWidth - size.height() - caption;
        QPoint at;
        switch (palette->Index()) {
        case 0: at = area.topLeft(); break;
        case 1: at = {rightX, area.top()}; break;
        case 2: at = {rightX, bottomY}; break;
        case 3: at = {area.left(), bottomY}; break;
        default: at = {rowX, area.top()}; break;
        }
        if (palette->Index() == 0 || palette->Index() >= 4)
            rowX = at.x() + size.width() + 8;
        ComponentPalettes().shown[static_cast<size_t>(palette->Index())] = false;
        palette->setFloating(true);
        palette->move(at);
        palette->ApplyShown();
    }
}

void CMainToolBars::HidePalettesForMode(int mode)
{
    for (CPaletteBar* palette : palettes_)
        palette->HideForMode(mode);
}

void CMainToolBars::ShowPalettesAfterMode(int mode)
{
    for (CPaletteBar* palette : palettes_)
        palette->ShowAfterMode(mode);
}

void CMainToolBars::FloatBar(int group, QPoint at)
{
    if (group < 0 || group >= kMainToolBarCount)
        return;
    QPointer<CFloatingBarWindow>& window = floating_[static_cast<size_t>(group)];
    if (!FloatingWindow(group)) {
        QToolBar* bar = bars_[static_cast<size_t>(group)];
        // A bar the user dragged off goes back to its side first: the window takes it from there.
        const Qt::ToolBarArea home = bar->isFloating() ? Qt::TopToolBarArea : frame_.toolBarArea(bar);
        window = new CFloatingBarWindow(frame_, *bar, home == Qt::NoToolBarArea ? Qt::TopToolBarArea : home);
    }
    window->Place(at);
}

CFloatingBarWindow* CMainToolBars::FloatingWindow(int group) const
{
    if (group < 0 || group >= kMainToolBarCount)
        return nullptr;
    CFloatingBarWindow* window = floating_[static_cast<size_t>(group)].data();
    return window && window->Holds() ? window : nullptr;
}

void CMainToolBars::DockFloatingBars()
{
    for (int group = 0; group < kMainToolBarCount; ++group)
        if (CFloatingBarWindow* window = FloatingWindow(group))
            window->DockBack();
}

bool CMainToolBars::WriteLayout(const std::string& path) const
{
    return WriteToolBarFile(path, TakeDockState()) == 0;
}

// ---- CFloatingBarWindow ----

CFloatingBarWindow::CFloatingBarWindow(QMainWindow& frame, QToolBar& bar, Qt::ToolBarArea home)
    : QWidget(&frame, Qt::Tool | Qt::FramelessWindowHint), frame_(frame), bar_(bar), home_(home)
{
    setObjectName(bar.objectName() + "Window");
    setWindowTitle(bar.windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    const bool shown = !bar.isHidden();
    frame.removeToolBar(&bar);
    close_ = new QToolButton(this);
    close_->setObjectName("floatingBarClose");
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    const int button = CaptionHeight() - 4;
    close_->setIconSize(QSize(button - 2, button - 2));
    close_->setFixedSize(button, button);
    connect(close_, &QToolButton::clicked, this, [this] { close(); });
    settle_ = new QTimer(this);
    settle_->setObjectName("floatingBarSettle");
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &CFloatingBarWindow::SettleMove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, CaptionHeight() + 1, 2, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    bar.setOrientation(Qt::Horizontal);
    // Moved with its window: the bar's own handle would drag it in the frame's layout.
    bar.setMovable(false);
    layout->addWidget(&bar);
    bar.installEventFilter(this);
    bar.setVisible(shown);
    setVisible(shown);
}

int CFloatingBarWindow::CaptionHeight() const
{
    return fontMetrics().height() + 4;
}

QRect CFloatingBarWindow::CaptionRect() const
{
    return {1, 1, width() - 2, CaptionHeight()};
}

void CFloatingBarWindow::DockOn(Qt::ToolBarArea side)
{
    if (docked_)
        return;
    docked_ = true;
    dragging_ = false;
    settle_->stop();
    bar_.removeEventFilter(this);
    const bool shown = !bar_.isHidden();
    layout()->removeWidget(&bar_);
    bar_.setMovable(true);
    frame_.addToolBar(side == Qt::NoToolBarArea ? home_ : side, &bar_);
    bar_.setVisible(shown);
    hide();
    deleteLater();
}

Qt::ToolBarArea CFloatingBarWindow::DockSideAt(QPoint global) const
{
    // The frame's inside between its menus and its status bar.
    QRect inside = frame_.rect();
    if (const QWidget* menus = frame_.menuWidget(); menus && menus->isVisible())
        inside.setTop(menus->geometry().bottom() + 1);
    if (const QWidget* status = frame_.findChild<QStatusBar*>(); status && status->isVisible() && status->parentWidget() == &frame_)
        inside.setBottom(status->geometry().top() - 1);
    const QPoint at = frame_.mapFromGlobal(global);
    if (!inside.contains(at))
        return Qt::NoToolBarArea;
    // Within the bar's thickness of an edge; the nearest edge wins.
    const int depth = std::max(bar_.sizeHint().height(), 16);
    const struct {
        Qt::ToolBarArea side;
        int distance;
    } edges[] = {{Qt::LeftToolBarArea, at.x() - inside.left()},
                 {Qt::RightToolBarArea, inside.right() - at.x()},
                 {Qt::TopToolBarArea, at.y() - inside.top()},
                 {Qt::BottomToolBarArea, inside.bottom() - at.y()}};
    Qt::ToolBarArea side = Qt::NoToolBarArea;
    int nearest = depth;
    for (const auto& edge : edges)
        if (edge.distance < nearest) {
            nearest = edge.distance;
            side = edge.side;
        }
    return side;
}

void CFloatingBarWindow::Place(QPoint at)
{
    placed_ = at;
    move(at);
}

void CFloatingBarWindow::SettleMove()
{
    settle_->stop();
    if (docked_ || dragging_)
        return;
    placed_ = pos();
    // A window hidden meanwhile (the Main Tool Bar command) keeps its bar.
    if (!isVisible())
        return;
    // The pointer is on the window (on its caption or its bar) or on the frame the window
    // manager draws round it; a move that left the pointer elsewhere (the window manager placing
    // the window, a move by keys that does not take the pointer along) docks nothing.
    const QPoint pointer = QCursor::pos();
    const int reach = CaptionHeight() + 8;
    if (!frameGeometry().marginsAdded(QMargins(reach, reach, reach, reach)).contains(pointer))
        return;
    const Qt::ToolBarArea side = DockSideAt(pointer);
    if (side != Qt::NoToolBarArea)
        DockOn(side);
}

void CFloatingBarWindow::BeginDrag(QPoint global)
{
    settle_->stop();
    dragging_ = true;
    dragFrom_ = global;
    windowFrom_ = pos();
}

void CFloatingBarWindow::DragTo(QPoint global)
{
    if (dragging_)
        Place(windowFrom_ + (global - dragFrom_));
}

void CFloatingBarWindow::EndDrag(QPoint global)
{
    if (!dragging_)
        return;
    DragTo(global);
    dragging_ = false;
    const Qt::ToolBarArea side = DockSideAt(global);
    if (side != Qt::NoToolBarArea)
        DockOn(side);
}

void CFloatingBarWindow::closeEvent(QCloseEvent* event)
{
    // The close button docks the bar; the window goes, the bar stays shown.
    DockBack();
    QWidget::closeEvent(event);
}

void CFloatingBarWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A place the program did not give: the window system moves the window (the window manager's
    // drag or move key). Each further move puts the end off.
    if (!docked_ && !dragging_ && isVisible() && pos() != placed_)
        settle_->start();
}

void CFloatingBarWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    DockBack();
    event->accept();
}

void CFloatingBarWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        BeginDrag(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CFloatingBarWindow::mouseMoveEvent(QMouseEvent* event)
{
    DragTo(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CFloatingBarWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CFloatingBarWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect caption = CaptionRect();
    painter.fillRect(caption, colours.color(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(caption.adjusted(4, 0, -close_->width() - 4, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}

void CFloatingBarWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect caption = CaptionRect();
    close_->move(caption.right() - close_->width() - 1, caption.top() + (caption.height() - close_->height()) / 2);
}

bool CFloatingBarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &bar_ && !docked_) {
        switch (event->type()) {
        // The window shows and hides with its bar (the Main Tool Bar command, the buttons' choice).
        case QEvent::ShowToParent: show(); break;
        case QEvent::HideToParent: hide(); break;
        case QEvent::MouseButtonDblClick: {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (click->button() == Qt::LeftButton && !qobject_cast<QToolButton*>(bar_.childAt(click->position().toPoint()))) {
                DockBack();
                return true;
            }
            break;
        }
        // The bar's empty part drags the window as the caption does.
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton && !qobject_cast<QToolButton*>(bar_.childAt(press->position().toPoint()))) {
                BeginDrag(press->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                EndDrag(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- CToolBar2 ----

int PrimaryScreenWidth()
{
    return ScreenSize().width();
}

namespace toolbar_bars {

// The bar's borders on each side and the length of a separator along a row (and its thickness
// where it lies across the bar between two rows).
constexpr int kWindowBarBorder = 3;
constexpr int kSeparatorSpan = 5;

// A separator of a window's bar: a line between two buttons of a row, or a line across the bar
// where a row ends at it.
class CBarSeparator : public QWidget {
public:
    explicit CBarSeparator(QWidget* parent) : QWidget(parent) { setObjectName("toolSeparator"); }
    bool Across() const { return across_; }
    void SetAcross(bool across)
    {
        across_ = across;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect inside = rect();
        const QColor dark = palette().color(QPalette::Mid);
        const QColor light = palette().color(QPalette::Light);
        if (across_) {
            const int y = inside.center().y();
            painter.setPen(dark);
            painter.drawLine(inside.left() + 1, y, inside.right() - 1, y);
            painter.setPen(light);
            painter.drawLine(inside.left() + 1, y + 1, inside.right() - 1, y + 1);
        } else {
            const int x = inside.center().x();
            painter.setPen(dark);
            painter.drawLine(x, inside.top() + 2, x, inside.bottom() - 2);
            painter.setPen(light);
            painter.drawLine(x + 1, inside.top() + 2, x + 1, inside.bottom() - 2);
        }
    }

private:
    bool across_ = false;
};

} // namespace toolbar_bars

CToolBar2::CToolBar2(QMdiSubWindow& owner, int kind, std::function<QAction*(int)> actionOf,
                     std::function<bool(int, QToolButton&)> popupAt)
    : QToolBar(&owner), owner_(owner), kind_(kind), actionOf_(std::move(actionOf)), popupAt_(std::move(popupAt))
{
    setObjectName(QString("windowToolBar%1").arg(kind));
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    GetKindToolBarList(kind, PrimaryScreenWidth(), &bar_);
    // The rows follow the window's size.
    owner_.installEventFilter(this);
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
    using toolbar_bars::CBarSeparator;
    for (QWidget* old : items_)
        delete old;
    items_.clear();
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
            items_.push_back(new CBarSeparator(this));
        separatorDue = false;
        any = true;
        // The button follows the menu item's states and runs it; the item keeps its own look.
        auto* button = new QToolButton(this);
        button->setIcon(ShownCommandIcon(entry.commandId));
        button->setToolTip(TipText(*action, entry.commandId));
        button->setStatusTip(action->statusTip().left(action->statusTip().indexOf('\n')));
        const auto follow = [button, action] {
            button->setCheckable(action->isCheckable());
            button->setChecked(action->isChecked());
            button->setEnabled(action->isEnabled());
        };
        follow();
        connect(action, &QAction::changed, button, follow);
        const int id = entry.commandId;
        connect(button, &QToolButton::clicked, action, [this, id, button, action, follow] {
            if (!popupAt_(id, *button))
                action->trigger();
            follow();
        });
        button->setObjectName(QString("toolButton%1").arg(entry.commandId));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(iconSize());
        button->installEventFilter(this);
        items_.push_back(button);
    }
    for (QWidget* item : items_)
        item->show();
    if (QToolButton* probe = Button(kModeProbe))
        probe->setHidden(probeHidden_);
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
    LayOutRows();
}

void CToolBar2::HideProbeButton(bool hide)
{
    if (hide == probeHidden_)
        return;
    probeHidden_ = hide;
    if (QToolButton* probe = Button(kModeProbe)) {
        probe->setHidden(hide);
        LayOutRows();
    }
}

void CToolBar2::LayOutRows()
{
    using toolbar_bars::CBarSeparator;
    using toolbar_bars::kSeparatorSpan;
    using toolbar_bars::kWindowBarBorder;
    // The items that show: the buttons not hidden, and the separators between two of them.
    std::vector<QWidget*> shown;
    QWidget* pendingSeparator = nullptr;
    QSize button(0, 0);
    for (QWidget* item : items_) {
        if (dynamic_cast<CBarSeparator*>(item)) {
            item->hide();
            if (!shown.empty())
                pendingSeparator = item;
            continue;
        }
        if (item->isHidden())
            continue;
        if (pendingSeparator)
            shown.push_back(pendingSeparator);
        pendingSeparator = nullptr;
        shown.push_back(item);
        button = button.expandedTo(item->sizeHint());
    }
    if (shown.empty())
        return;
    std::vector<CBarItem> items;
    for (QWidget* item : shown) {
        const bool separator = dynamic_cast<CBarSeparator*>(item) != nullptr;
        items.push_back({separator ? kSeparatorSpan : button.width(), separator});
    }
    // The window's client area, less the bar's borders.
    QRect client = owner_.contentsRect();
    if (owner_.layout())
        client = client.marginsRemoved(owner_.layout()->contentsMargins());
    const bool vertical = orientation() == Qt::Vertical;
    const int innerWidth = std::max(1, client.width() - 2 * kWindowBarBorder);
    const int innerHeight = std::max(1, client.height() - 2 * kWindowBarBorder);
    const CBarRows rows =
        SizeToFrame(items, vertical, innerWidth, innerHeight, button.width(), button.height(), kSeparatorSpan);
    const int acrossWidth = vertical ? rows.width : innerWidth;
    int x = kWindowBarBorder;
    int y = kWindowBarBorder;
    bool rowOpen = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto* separator = dynamic_cast<CBarSeparator*>(shown[i]);
        if (separator && rows.wraps[i]) {
            if (rowOpen)
                y += button.height();
            separator->SetAcross(true);
            separator->setGeometry(kWindowBarBorder, y, acrossWidth, kSeparatorSpan);
            separator->show();
            y += kSeparatorSpan;
            x = kWindowBarBorder;
            rowOpen = false;
            continue;
        }
        if (separator)
            separator->SetAcross(false);
        shown[i]->setGeometry(x, y, items[i].width, button.height());
        shown[i]->show();
        x += items[i].width;
        rowOpen = true;
        if (rows.wraps[i]) {
            y += button.height();
            x = kWindowBarBorder;
            rowOpen = false;
        }
    }
    rowsSize_ = QSize(rows.width + 2 * kWindowBarBorder, rows.height + 2 * kWindowBarBorder);
    if (vertical) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(rowsSize_.width());
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(rowsSize_.height());
    }
}

QToolButton* CToolBar2::Button(int id) const
{
    return findChild<QToolButton*>(QString("toolButton%1").arg(id), Qt::FindDirectChildrenOnly);
}

void CToolBar2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On a button the button has it; on the bar's empty part the bar turns to the next side.
    if (event->button() != Qt::LeftButton || qobject_cast<QToolButton*>(childAt(event->position().toPoint()))) {
        QToolBar::mouseDoubleClickEvent(event);
        return;
    }
    bar_.side = bar_.side >= kToolBarLeft && bar_.side < kToolBarBottom ? bar_.side + 1 : kToolBarLeft;
    CreateBar();
    event->accept();
}

bool CToolBar2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &owner_) {
        if (event->type() == QEvent::Resize)
            LayOutRows();
        return QToolBar::eventFilter(watched, event);
    }
    // The command runs on this window: it becomes the active one before the button takes the press.
    if (event->type() == QEvent::MouseButtonPress && owner_.mdiArea() && owner_.mdiArea()->activeSubWindow() != &owner_)
        owner_.mdiArea()->setActiveSubWindow(&owner_);
    return QToolBar::eventFilter(watched, event);
}
