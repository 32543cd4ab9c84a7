#include "gui/docking_bar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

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
