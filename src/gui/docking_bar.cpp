#include "gui/docking_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "platform/presenter.h"

namespace docking_bar {

// The bar's title strip: docked, the gripper (two raised lines 3 pixels apart) beside the close
// button, along the bar's left side when the title runs vertically; floating, the bar's caption
// and the close button of its floating frame. Presses it does not use go on to the bar, which
// drags it (and floats or docks it on a double-click).
class CGripperStrip : public QWidget {
public:
    CGripperStrip(CGripperControlBar& bar, QToolButton*& close) : QWidget(&bar), bar_(bar)
    {
        close = new QToolButton(this);
        close->setObjectName("barClose");
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setIconSize(QSize(CGripperControlBar::kCloseButtonSize - 2, CGripperControlBar::kCloseButtonSize - 2));
        close->setFixedSize(CGripperControlBar::kCloseButtonSize, CGripperControlBar::kCloseButtonSize);
        close_ = close;
    }
    bool Vertical() const { return bar_.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); }
    QSize sizeHint() const override
    {
        const int depth = bar_.isFloating() ? fontMetrics().height() + 4 : CGripperControlBar::kGripperSize;
        return Vertical() ? QSize(depth, 3 * CGripperControlBar::kGripperSize) : QSize(3 * CGripperControlBar::kGripperSize, depth);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The close button at the strip's start when it runs down the bar's side, else at its end.
        const int inset = (std::min(width(), height()) - CGripperControlBar::kCloseButtonSize) / 2;
        if (Vertical())
            close_->move(inset, 1);
        else
            close_->move(width() - CGripperControlBar::kCloseButtonSize - 1, inset);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette& colours = palette();
        if (bar_.isFloating()) {
            painter.fillRect(rect(), colours.color(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(rect().adjusted(4, 0, -CGripperControlBar::kCloseButtonSize - 4, 0),
                             Qt::AlignVCenter | Qt::AlignLeft, bar_.windowTitle());
            return;
        }
        // Two raised lines: a light and a dark edge each, 3 pixels apart.
        for (int line = 0; line < 2; ++line) {
            const int at = 3 + 3 * line;
            if (Vertical()) {
                const int top = CGripperControlBar::kCloseButtonSize + 4;
                painter.setPen(colours.color(QPalette::Light));
                painter.drawLine(at, top, at, height() - 3);
                painter.setPen(colours.color(QPalette::Dark));
                painter.drawLine(at + 1, top, at + 1, height() - 3);
            } else {
                const int right = width() - CGripperControlBar::kCloseButtonSize - 4;
                painter.setPen(colours.color(QPalette::Light));
                painter.drawLine(3, at, right, at);
                painter.setPen(colours.color(QPalette::Dark));
                painter.drawLine(3, at + 1, right, at + 1);
            }
        }
    }

private:
    CGripperControlBar& bar_;
    QToolButton* close_ = nullptr;
};

} // namespace docking_bar

// ---- Gripper bars ----

CGripperControlBar::CGripperControlBar(const QString& title, QMainWindow* frame) : QDockWidget(title, frame), frame_(*frame)
{
    setAllowedAreas(Qt::AllDockWidgetAreas);
    gripper_ = new docking_bar::CGripperStrip(*this, close_);
    setTitleBarWidget(gripper_);
    connect(close_, &QToolButton::clicked, this, [this] { hide(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { OnPlaceChanged(); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { OnPlaceChanged(); });
    // The widget the user worked in before the bar took the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && now && isAncestorOf(now) && !isAncestorOf(old) && old != this)
            focusBefore_ = old;
    });
    UpdateGripper();
}

bool CGripperControlBar::HasGripper() const
{
    return !isFloating() && DockSide() != Qt::NoDockWidgetArea;
}

Qt::DockWidgetArea CGripperControlBar::DockSide() const
{
    return isFloating() ? Qt::NoDockWidgetArea : frame_.dockWidgetArea(const_cast<CGripperControlBar*>(this));
}

void CGripperControlBar::ToggleDocking()
{
    setFloating(!isFloating());
}

bool CGripperControlBar::event(QEvent* event)
{
    // Floating, docking and hiding take the bar's window away: the focus inside it goes back to the
    // window it came from rather than on to the frame's next widget (the first document's view,
    // which would become the active document).
    if (event->type() == QEvent::Hide) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus) && focusBefore_ && focusBefore_->isVisible() && !isAncestorOf(focusBefore_))
            focusBefore_->setFocus(Qt::OtherFocusReason);
    }
    // A floating bar shows its caption in its title strip.
    if (event->type() == QEvent::WindowTitleChange && gripper_)
        gripper_->update();
    return QDockWidget::event(event);
}

void CGripperControlBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isFloating() && event->button() == Qt::LeftButton) {
        ToggleDocking();
        return;
    }
    QDockWidget::mouseDoubleClickEvent(event);
}

void CGripperControlBar::OnPlaceChanged()
{
    UpdateGripper();
}

void CGripperControlBar::UpdateGripper()
{
    // Docked at the top or bottom the strip runs down the bar's left side; else along its top.
    const Qt::DockWidgetArea side = DockSide();
    const bool vertical = side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea;
    setFeatures(vertical ? features() | DockWidgetVerticalTitleBar : features() & ~DockWidgetVerticalTitleBar);
    gripper_->updateGeometry();
    gripper_->update();
}

// ---- Sizing bars ----

CSizingControlBar::CSizingControlBar(const QString& title, QMainWindow* frame) : CGripperControlBar(title, frame) {}

CSizingControlBar::Place CSizingControlBar::PlaceNow() const
{
    if (isFloating())
        return Place::kFloat;
    const Qt::DockWidgetArea side = DockSide();
    return side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea ? Place::kVert : Place::kHorz;
}

QSize& CSizingControlBar::SizeOf(Place place)
{
    return place == Place::kFloat ? sizeFloat_ : place == Place::kVert ? sizeVert_ : sizeHorz_;
}

void CSizingControlBar::SetSizes(QSize horz, QSize vert, QSize floating)
{
    if (horz.width() != -1)
        sizeHorz_ = horz;
    if (vert.width() != -1)
        sizeVert_ = vert;
    if (floating.width() != -1)
        sizeFloat_ = floating;
    ApplySize();
}

void CSizingControlBar::ClampSizes()
{
    sizeHorz_ = sizeHorz_.expandedTo(MinHorz());
    sizeVert_ = sizeVert_.expandedTo(MinVert());
    sizeFloat_ = sizeFloat_.expandedTo(MinFloat());
}

void CSizingControlBar::resizeEvent(QResizeEvent* event)
{
    CGripperControlBar::resizeEvent(event);
    // The user's dragging sets the size of the bar's present place; a resize while the bar changes
    // place (before it knows its new one) is no choice of the user's.
    if (PlaceNow() == place_)
        SizeOf(place_) = size();
}

void CSizingControlBar::OnPlaceChanged()
{
    CGripperControlBar::OnPlaceChanged();
    place_ = PlaceNow();
    ApplySize();
}

void CSizingControlBar::ApplySize()
{
    const QSize size = SizeOf(place_);
    switch (place_) {
    case Place::kFloat:
        setMinimumSize(MinFloat());
        resize(size);
        break;
    case Place::kHorz:
        setMinimumSize(MinHorz());
        Frame().resizeDocks({this}, {size.height()}, Qt::Vertical);
        break;
    case Place::kVert:
        setMinimumSize(MinVert());
        Frame().resizeDocks({this}, {size.width()}, Qt::Horizontal);
        break;
    }
}

// ---- Tabbed sizing bars ----

namespace docking_bar {

// The view's margin inside the bar: the layout's left and right margins.
constexpr int kViewMargin = 4;

bool IsTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// Whether a key typed in a view of the bar goes to the view rather than to the frame's shortcuts.
bool KeyStaysInBar(const QKeyEvent& key, const QWidget* focus)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers & Qt::AltModifier)
        return false;
    if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F24)
        return false;
    const bool field = IsTextField(focus);
    if ((modifiers & Qt::ControlModifier) || key.key() == Qt::Key_Control)
        return field && !(modifiers & Qt::ShiftModifier) &&
               (key.key() == Qt::Key_C || key.key() == Qt::Key_V || key.key() == Qt::Key_X || key.key() == Qt::Key_Z);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space)
        return field;
    return true;
}

} // namespace docking_bar

using docking_bar::KeyStaysInBar;
using docking_bar::kViewMargin;

CBarTabs::CBarTabs(QWidget* parent) : QTabBar(parent)
{
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(false);
    setExpanding(false);
}

void CBarTabs::SetFixedTabWidth(int width)
{
    if (width == fixedWidth_)
        return;
    fixedWidth_ = std::max(0, width);
    // The tabs are laid out again for their new widths.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

void CBarTabs::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    updateGeometry();
}

void CBarTabs::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    updateGeometry();
}

QSize CBarTabs::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (fixedWidth_ > 0) {
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast;
        (vertical ? size.rheight() : size.rwidth()) = fixedWidth_;
    }
    return size;
}

CSizingTabCtrlBar::CSizingTabCtrlBar(const QString& title, QMainWindow* frame) : CSizingControlBar(title, frame)
{
    client_ = new QWidget(this);
    auto* layout = new QVBoxLayout(client_);
    layout->setContentsMargins(kViewMargin, kViewMargin, kViewMargin, kViewMargin);
    layout->setSpacing(2);
    tabs_ = new CBarTabs(client_);
    tabs_->setObjectName("barTabs");
    tabs_->setMinimumSize(1, 0);
    tabs_->setDrawBase(false);
    tabs_->installEventFilter(this);
    layout->addWidget(tabs_);
    setWidget(client_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { SetActiveTab(index); });
}

bool CSizingTabCtrlBar::AddTabView(const QString& label, QWidget* view, int index, const QIcon& image)
{
    if (!view)
        return false;
    const int at = index < 0 || index > static_cast<int>(views_.size()) ? static_cast<int>(views_.size()) : index;
    view->setParent(client_);
    view->setObjectName(label);
    auto* layout = static_cast<QVBoxLayout*>(client_->layout());
    layout->addWidget(view, 1);
    if (!views_.empty()) {
        view->hide();
        view->setEnabled(false);
    }
    views_.insert(views_.begin() + at, view);
    if (currentTab_ >= at)
        ++currentTab_;
    const QSignalBlocker quiet(tabs_);
    tabs_->insertTab(at, image, label);
    if (currentTab_ < 0)
        currentTab_ = at;
    tabs_->setCurrentIndex(currentTab_);
    return true;
}

QWidget* CSizingTabCtrlBar::GetTabWindow(int index) const
{
    return index >= 0 && index < static_cast<int>(views_.size()) ? views_[static_cast<size_t>(index)] : nullptr;
}

void CSizingTabCtrlBar::SetActiveTab(int index)
{
    QWidget* view = GetTabWindow(index);
    if (!view || index == currentTab_)
        return;
    if (QWidget* old = GetActiveTabView()) {
        old->hide();
        old->setEnabled(false);
    }
    view->setEnabled(true);
    view->show();
    view->setFocus(Qt::TabFocusReason);
    currentTab_ = index;
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
}

void CSizingTabCtrlBar::RemoveTab(int index)
{
    QWidget* view = GetTabWindow(index);
    if (!view)
        return;
    views_.erase(views_.begin() + index);
    if (currentTab_ == index)
        currentTab_ = -1;
    else if (currentTab_ > index)
        --currentTab_;
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->removeTab(index);
    }
    delete view;
    if (currentTab_ >= 0) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(currentTab_);
    }
}

void CSizingTabCtrlBar::SetTabSide(int shape)
{
    const auto side = static_cast<QTabBar::Shape>(shape);
    tabs_->setShape(side);
    // The bar may be narrower than its tabs along them (the owner shortens their texts).
    const bool vertical = side == QTabBar::RoundedWest || side == QTabBar::RoundedEast;
    tabs_->setMinimumSize(vertical ? 0 : 1, vertical ? 1 : 0);
    auto* layout = static_cast<QBoxLayout*>(client_->layout());
    switch (side) {
    case QTabBar::RoundedSouth: layout->setDirection(QBoxLayout::BottomToTop); break;
    case QTabBar::RoundedWest: layout->setDirection(QBoxLayout::LeftToRight); break;
    case QTabBar::RoundedEast: layout->setDirection(QBoxLayout::RightToLeft); break;
    default: layout->setDirection(QBoxLayout::TopToBottom); break;
    }
}

void CSizingTabCtrlBar::resizeEvent(QResizeEvent* event)
{
    CSizingControlBar::resizeEvent(event);
    // A width the bar was not toggled to is the user's.
    if (!isFloating() && (DockSide() == Qt::LeftDockWidgetArea || DockSide() == Qt::RightDockWidgetArea) &&
        width() != autoWidth_)
        userWidth_ = width();
}

void CSizingTabCtrlBar::SetVerticalWidth(int width)
{
    if (width >= Frame().width() - 20)
        return;
    Frame().resizeDocks({this}, {width}, Qt::Horizontal);
}

void CSizingTabCtrlBar::ToggleWidth()
{
    if (isFloating() || (DockSide() != Qt::LeftDockWidgetArea && DockSide() != Qt::RightDockWidgetArea))
        return;
    if (width() == autoWidth_ && userWidth_ > 0) {
        SetVerticalWidth(userWidth_);
        return;
    }
    const QWidget* view = GetActiveTabView();
    // What lies around the view: the bar's frame and the layout's margins.
    const int extra = width() - (view ? view->width() : width() - 2 * kViewMargin);
    const int wanted = view ? view->sizeHint().width() + extra + 8 : 50;
    if (wanted >= Frame().width() - 20)
        return;
    autoWidth_ = wanted;
    SetVerticalWidth(wanted);
}

bool CSizingTabCtrlBar::event(QEvent* event)
{
    // A key that no view took: it stays in the bar unless it is one the frame's shortcuts keep.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (KeyStaysInBar(*key, QApplication::focusWidget())) {
            event->accept();
            return true;
        }
    }
    return CSizingControlBar::event(event);
}

bool CSizingTabCtrlBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabs_ && event->type() == QEvent::Enter)
        GetPresenter().SetStatusText("Tab");
    return CSizingControlBar::eventFilter(watched, event);
}
