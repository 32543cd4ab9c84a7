/*
 * Builds a dockable bar that offers the same components twice, as a list and as a drop-down, with
 * a single one of the two in use at a time. Both controls are filled from components_, so a row
 * number means the same component in either, and lastChosen_ carries the choice across. Refill
 * renews the components and then sizes, form and visibility in that order. Choices from both
 * controls end in Choose, which looks the definition up and hands it to the frame's callback.
 * While filling_ is set, row changes made by the code are not taken for the user's.
 */
#include "gui/palette_bars.h"

#include "app/component_palettes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace palette_bars {

// The palette's controls are written in a bold face.
QFont PaletteFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

int WorkAreaHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 600 stands in, so that ComputeSizes still gets a usable row count.
    return screen ? screen->availableGeometry().height() : 600;
}

} // namespace palette_bars

using namespace palette_bars;

CPaletteBar::CPaletteBar(QMainWindow& frame, int index, std::function<void(const CCompDef*)> choose,
                         std::function<void(const QString&)> statusText, std::function<QString()> keyText)
    : QDockWidget(&frame), frame_(frame), index_(index), choose_(std::move(choose)),
      statusText_(std::move(statusText)), keyText_(std::move(keyText))
{
    setObjectName(QString("toolBar%1").arg(BarId()));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    auto* inside = new QWidget(this);
    auto* layout = new QVBoxLayout(inside);
    layout->setContentsMargins(3, 3, 3, 3);
    list_ = new QListWidget(inside);
    list_->setObjectName(QString::number(kPaletteListId));
    list_->setFont(PaletteFont(*this));
    // itemEntered below needs mouse tracking; without it, hovering with no button pressed would
    // put no text in the status bar.
    list_->setMouseTracking(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    combo_ = new QComboBox(inside);
    combo_->setObjectName(QString::number(kPaletteComboId));
    combo_->setFont(PaletteFont(*this));
    layout->addWidget(list_);
    layout->addWidget(combo_);
    layout->addStretch();
    setWidget(inside);
    inside->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    combo_->installEventFilter(this);

    // This signal also comes when code moves the current row, so Refill and SetForm raise filling_
    // around their changes. Moving through the list with the keyboard chooses too.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            Choose(row);
    });
    // A click on the component chosen last chooses it again.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (list_->row(item) == lastChosen_)
            Choose(lastChosen_);
    });
    connect(list_, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && row < static_cast<int>(components_.size()))
            statusText_(QString::fromStdString(components_[static_cast<size_t>(row)].displayText));
    });
    // activated comes from the user alone, even when the same entry is picked again, so it needs
    // no filling_ test.
    connect(combo_, &QComboBox::activated, this, [this](int row) { Choose(row); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { SetForm(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { SetForm(); });

    // The bar must be in the frame before SetForm runs, because SetForm asks the frame which area
    // the bar stands in.
    frame.addDockWidget(Qt::TopDockWidgetArea, this);
    UpdateTitle();
    SetForm();
    // Hidden until its components are collected (CMainToolBars::BindComponents).
    hide();
}

unsigned CPaletteBar::BarId() const
{
    return static_cast<unsigned>(kPaletteFirstBarId + index_);
}

// Reads the components afresh and compares them with the held ones by name and display text, in
// order. Equal lists leave the controls untouched and give false.
bool CPaletteBar::Refill()
{
    std::vector<CPaletteComponent> components = PaletteComponents(Number());
    // filled_ lets the first call through even when the palette is empty. The size test must stand
    // before std::equal, which would otherwise read past the end of a shorter components_.
    const bool same = filled_ && components.size() == components_.size() &&
                      std::equal(components.begin(), components.end(), components_.begin(),
                                 [](const CPaletteComponent& a, const CPaletteComponent& b) {
                                     return a.name == b.name && a.displayText == b.displayText;
                                 });
    if (same)
        return false;
    filled_ = true;
    components_ = std::move(components);
    // Clearing, adding and selecting rows all can change the list's current row; without the flag
    // a refill would choose a component for placing.
    filling_ = true;
    list_->clear();
    combo_->clear();
    for (const CPaletteComponent& component : components_) {
        list_->addItem(QString::fromStdString(component.name));
        combo_->addItem(QString::fromStdString(component.name));
    }
    // The last choice is remembered by position: row 4 survives a refill to five components, but
    // with four it is dropped to -1, which selects nothing in both controls.
    if (lastChosen_ >= static_cast<int>(components_.size()))
        lastChosen_ = -1;
    list_->setCurrentRow(lastChosen_);
    combo_->setCurrentIndex(lastChosen_);
    filling_ = false;
    UpdateTitle();
    // The sizes must be fixed first, because SetForm and ApplyShown resize a floating bar to a
    // size hint that depends on them.
    ComputeSizes();
    SetForm();
    ApplyShown();
    return true;
}

void CPaletteBar::ComputeSizes()
{
    const QFontMetrics metrics(list_->font());
    int widest = 0;
    for (const CPaletteComponent& component : components_)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(component.name)));
    // An empty list has no row to measure, so the font's height is used. The outer limit of 1
    // keeps the division below from dividing by zero.
    const int itemHeight = std::max(1, list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : metrics.height());
    // The list may fill about half the screen's height. With a work area of 1040 and items 16 high
    // this gives 32 rows: 10 components make a list 166 high, 40 components one of 520 with a
    // scroll bar.
    const int rows = std::max(1, WorkAreaHeight() / itemHeight / 2);
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int count = static_cast<int>(components_.size());
    // Fewer components than rows: every one shows and no scroll bar is needed.
    const QSize listSize = count < rows ? QSize(widest + 12, itemHeight * std::max(count, 1) + 6)
                                        : QSize(widest + scrollWidth + 4, itemHeight * rows + 8);
    listBarSize_ = listSize + QSize(7, 6);
    list_->setFixedSize(listSize);
    combo_->setFixedWidth(scrollWidth + widest + 8);
    combo_->setMaxVisibleItems(std::max(1, std::min(count, rows)));
}

void CPaletteBar::UpdateTitle()
{
    const QString name = QString::fromStdString(ComponentPalettes().names[static_cast<size_t>(index_)]).left(99);
    setWindowTitle(name);
    // The controls' tip: the palette's name and its command's key.
    const QString key = keyText_ ? keyText_() : QString();
    // A palette named "Gates" with the key Ctrl+1 gets the tip "Gates(Ctrl+1)".
    const QString tip = key.isEmpty() ? name : name + "(" + key + ")";
    list_->setToolTip(tip);
    combo_->setToolTip(tip);
}

void CPaletteBar::SetForm()
{
    const Qt::DockWidgetArea area = frame_.dockWidgetArea(this);
    // Floating is tested first: a floating bar takes the list form whatever area the frame reports
    // for it.
    const bool horizontal = !isFloating() && (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
    listForm_ = !horizontal;
    list_->setVisible(listForm_);
    combo_->setVisible(!listForm_);
    // The control coming into view may lag behind a choice made in the other one, so it is set to
    // lastChosen_ here, under the flag so that this does not choose again.
    filling_ = true;
    if (listForm_)
        list_->setCurrentRow(lastChosen_);
    else
        combo_->setCurrentIndex(lastChosen_);
    filling_ = false;
    if (isFloating() && isVisible())
        resize(sizeHint());
}

void CPaletteBar::ApplyShown()
{
    // A floating palette a mode put aside stays hidden until the mode ends.
    const bool aside = isFloating() && (hiddenForMode_[0] || hiddenForMode_[1]);
    // The flag alone does not show a bar: it also needs components and must not be put aside. A
    // docked bar is not hidden by a mode, just disabled.
    const bool shown = ComponentPalettes().shown[static_cast<size_t>(index_)] && HasComponents() && !aside;
    setVisible(shown);
    // A floating palette is as large as its list.
    if (shown && isFloating())
        resize(sizeHint());
}

void CPaletteBar::Toggle()
{
    // Refill comes first because it may itself show or hide the bar, and the new flag is taken
    // from the visibility after that. The flag can turn true while the bar stays hidden for lack
    // of components.
    Refill();
    ComponentPalettes().shown[static_cast<size_t>(index_)] = isHidden();
    ApplyShown();
}

void CPaletteBar::HideForMode(int mode)
{
    // A bar that is already hidden is not marked, so the end of this mode does not bring it up.
    if (mode < 0 || mode > 1 || isHidden())
        return;
    if (isFloating())
        hide();
    list_->setEnabled(false);
    combo_->setEnabled(false);
    hiddenForMode_[static_cast<size_t>(mode)] = true;
}

void CPaletteBar::ShowAfterMode(int mode)
{
    if (!HiddenForMode(mode))
        return;
    // The mark must be cleared before ApplyShown, which keeps a floating bar hidden while one is
    // set. A docked bar stayed visible and just needs its controls enabled again.
    hiddenForMode_[static_cast<size_t>(mode)] = false;
    // Under another mode still going the palette stays as that mode left it.
    if (HiddenForMode(0) || HiddenForMode(1))
        return;
    list_->setEnabled(true);
    combo_->setEnabled(true);
    if (isFloating())
        ApplyShown();
}

bool CPaletteBar::HiddenForMode(int mode) const
{
    return mode >= 0 && mode <= 1 && hiddenForMode_[static_cast<size_t>(mode)];
}

void CPaletteBar::Choose(int index)
{
    if (index < 0 || index >= static_cast<int>(components_.size()))
        return;
    // The definition is looked up by name at the moment of choosing, so a component that has left
    // the libraries is noticed here. lastChosen_ then stays as it was and the callback is not
    // called.
    const CCompDef* definition = FindPaletteComponent(Number(), components_[static_cast<size_t>(index)].name);
    if (!definition) {
        // The libraries changed under the palette: it shows what they hold now.
        Refill();
        return;
    }
    lastChosen_ = index;
    if (choose_)
        choose_(definition);
}

QPoint CPaletteBar::FloatingPlace() const
{
    return isFloating() && isVisible() ? pos() : floatingPlace_;
}

void CPaletteBar::moveEvent(QMoveEvent* event)
{
    QDockWidget::moveEvent(event);
    // While docked, pos() is relative to the frame and not to the screen, so such moves must not
    // overwrite the remembered place.
    if (isFloating() && isVisible())
        floatingPlace_ = pos();
}

void CPaletteBar::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Moves made before the bar is visible are passed over by moveEvent, so the place is recorded
    // again on showing.
    if (isFloating())
        floatingPlace_ = pos();
}

void CPaletteBar::closeEvent(QCloseEvent* event)
{
    // The close button of a floating palette hides it, as the Options menu does.
    ComponentPalettes().shown[static_cast<size_t>(index_)] = false;
    QDockWidget::closeEvent(event);
}

bool CPaletteBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
        const QString name = QString::fromStdString(ComponentPalettes().names[static_cast<size_t>(index_)]);
        if (watched == widget()) {
            statusText_("Component Palette. " + name);
        } else if (watched == combo_) {
            // The closed drop-down describes its current component; the list's rows are described
            // through itemEntered instead.
            const int row = combo_->currentIndex();
            if (row >= 0 && row < static_cast<int>(components_.size()))
                statusText_(QString::fromStdString(components_[static_cast<size_t>(row)].displayText));
        }
    }
    // The filter just watches: the event goes on to its widget whether or not a text was shown.
    return QDockWidget::eventFilter(watched, event);
}
