/*
 * Draws a palette of small colour cells in eight columns with a few text buttons, and edits one
 * colour through a pointer that the host lends to the grid. A click travels from the cell to the
 * grid's OnCellClicked, which stores the new colour through that pointer, repaints the cells and
 * then emits ColorCommand. The dialog, the page and the popup each bind the grid to a copy of
 * their own, and the caller's colour is written when they are confirmed. The grid must be set up
 * with Init or InitPopup before keys are installed, because the cells exist from then on.
 */
#include "gui/colour_grid.h"

#include "app/window_positions.h"
#include "gui/draw_context.h"
#include "gui/effects_dialogs.h"
#include "gui/standard_objects.h"
#include "gui/style_combos.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <vector>

namespace colour_grid {

// The prompts of the 16 fixed colours (the status tips of cells 0..15).
constexpr const char* kFixedColorNames[kPaletteSmallSize] = {
    "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Light gray",
    "Dark gray", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White",
};

// Values that fail this test have no single RGB to show, so they give no swatch, no button fill
// and no starting colour for the colour dialog.
bool IsPlainColor(uint32_t color)
{
    return color != kColorNone && color != kColorDefault && (color & kFillPatternFlag) == 0;
}

// The cell (or button) that shows a colour: a palette entry first, else the button of its kind.
int CellOfColor(uint32_t color)
{
    // The two special values are tested ahead of the flag and the palette search, so neither can
    // be mistaken for a pattern or a palette match.
    if (color == kColorNone)
        return kColorCellNoColor;
    if (color == kColorDefault)
        return kColorCellDefault;
    if (color & kFillPatternFlag)
        return kColorCellEffects;
    // Compared unsigned, so a result of kPaletteSize or above counts as no match and the colour
    // belongs to the More Colors button.
    const uint32_t index = FindPaletteIndex(color, kPaletteSize);
    return index < static_cast<uint32_t>(kPaletteSize) ? static_cast<int>(index) : kColorCellMoreColors;
}

QColor QtColor(uint32_t color) { return ToQColor(color); }

} // namespace colour_grid

int ColorCellSize()
{
    return 18;
}

// ---- CColorCell ----

CColorCell::CColorCell(CColorGrid& grid, int index) : QAbstractButton(&grid), grid_(grid), index_(index)
{
    // Cells take focus by Tab and by click; the arrow key filter and the focus rings depend on it.
    setFocusPolicy(Qt::StrongFocus);
    // The name is the same number that ColorCommand sends: with base 19800, cell 5 is "19805".
    setObjectName(QString::number(grid.BaseId() + index));
    if (index < kPaletteSmallSize)
        setStatusTip(colour_grid::kFixedColorNames[index]);
    else if (index < kPaletteSize)
        setStatusTip("User defined color");
    else if (index == kColorCellMoreColors)
        setStatusTip("Current color of the object. Click to customize a color.");
    // The caption depends on the grid's text id, so the grid must have that set before it creates
    // its cells.
    if (index >= kPaletteSize)
        setText(grid.ButtonText(index));
    connect(this, &QAbstractButton::clicked, this, [this] { grid_.OnCellClicked(index_); });
}

// CurrentCell gives -1 when nothing matches, which equals no cell's index, so then no cell is
// drawn as pressed.
bool CColorCell::IsCurrent() const
{
    return grid_.IsGridEnabled() && grid_.CurrentCell() == index_;
}

// The button face colour doubles as "no fill of its own", which paintEvent relies on when it picks
// the ink. Outside the popup the More Colors button is filled with any plain colour, even one from
// the palette, whose own cell is then marked as current as well.
uint32_t CColorCell::ShownColor() const
{
    const uint32_t face = SystemColors().buttonFace;
    if (!grid_.IsGridEnabled())
        return face;
    if (index_ < kPaletteSize)
        return PaletteColor(index_);
    if (index_ == kColorCellMoreColors && !grid_.PopupMode() && colour_grid::IsPlainColor(grid_.GetItemColor()))
        return grid_.GetItemColor();
    return face;
}

QSize CColorCell::sizeHint() const
{
    return QSize(ColorCellSize(), ColorCellSize());
}

void CColorCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext context(&painter);
    RealizeAppPalette(context);
    const QRect all = rect();
    // The two-pixel border around the cell is cleared with the dialog's background first.
    painter.fillRect(all, palette().color(QPalette::Window));
    const bool pressed = IsCurrent() || isDown();
    // Two pixels on each side are left for the frame, so an 18 pixel cell has a 14 pixel fill.
    const QRect inner = all.adjusted(2, 2, -2, -2);
    const uint32_t color = ShownColor();
    if (grid_.PopupMode()) {
        if (pressed)
            qDrawShadePanel(&painter, all, palette(), true, 2);
        else
            context.DrawColorRect(all.adjusted(1, 1, -1, -1), SystemColors().buttonShadow, kColorNone);
        context.FillRect(inner, color);
    } else {
        qDrawShadePanel(&painter, all, palette(), pressed, 2);
        context.FillRect(inner, color);
    }
    if (index_ >= kPaletteSize) {
        QRect textRect = inner;
        if (index_ == kColorCellMoreColors && grid_.PopupMode() &&
            colour_grid::IsPlainColor(grid_.GetItemColor()) && grid_.IsGridEnabled()) {
            // The current plain colour as a small square at the button's right end.
            const int side = inner.height() - 4;
            // QRect::right() is the last pixel inside. With inner at (2, 2) and 100 by 20 in size,
            // side is 16 and right() is 101, so the swatch spans x 83 to 98 and the text ends at
            // 81.
            const QRect swatch(inner.right() - side - 2, inner.top() + 2, side, side);
            context.DrawColorRect(swatch, SystemColors().buttonShadow, grid_.GetItemColor());
            textRect.setRight(swatch.left() - 2);
        }
        const bool active = grid_.IsGridEnabled() && isEnabled();
        QColor ink = palette().color(active ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // For example, pure blue has a grey value of 39 and gets white ink, while yellow has 215
        // and gets black.
        if (color != SystemColors().buttonFace && active)   // a fill of the item's colour: ink that stands out
            ink = QColor(qGray(ToQColor(color).rgb()) < 128 ? Qt::white : Qt::black);
        painter.setPen(ink);
        painter.drawText(textRect, Qt::AlignCenter, text());
    }
    if (hasFocus())   // two nested rectangles
        for (int ring = 1; ring <= 2; ++ring)
            DrawFocusRect(painter, *this, all.adjusted(ring, ring, -ring, -ring));
}

// ---- CColorGrid ----

CColorGrid::CColorGrid(QWidget* parent) : QWidget(parent) {}

// The pointer is kept and written on later clicks, so the colour must outlive the grid's use of
// it. The flags have to be set before Create, which lays the buttons out once.
void CColorGrid::Init(uint32_t* color, int baseId, bool showNoColor, bool showDefault, bool showEffects)
{
    colors_ = color;
    baseId_ = baseId;
    showNoColor_ = showNoColor;
    showMoreColors_ = true;
    showDefault_ = showDefault;
    showEffects_ = showEffects;
    // Half the grid's width is too narrow for either caption: each button takes a row.
    oneButtonPerRow_ = showEffects;
    Create();
}

// Has an effect only after the cells are created; an index without a cell is ignored.
void CColorGrid::EnableCell(int index, bool enabled)
{
    if (CColorCell* cell = Cell(index))
        cell->setEnabled(enabled);
}

void CColorGrid::InitPopup(uint32_t* color, int baseId, int noColorTextId, unsigned options)
{
    colors_ = color;
    baseId_ = baseId;
    noColorTextId_ = noColorTextId;
    // Set before Create, which reads it for the margins and for stacking the button rows. It also
    // makes OnCellClicked leave the two sub-dialogs to the popup's caller.
    popupMode_ = true;
    showNoColor_ = (options & kPopupNoColor) != 0;
    showEffects_ = (options & kPopupEffects) != 0;
    showDefault_ = (options & kPopupDefault) != 0;
    showMoreColors_ = (options & kPopupMoreColors) != 0;
    oneButtonPerRow_ = (options & kPopupOneButtonPerRow) != 0;
    Create();
}

// Also serves as the range check for CurrentCell: an index that is neither a known button nor a
// palette cell is not shown.
bool CColorGrid::Shows(int index) const
{
    switch (index) {
    case kColorCellNoColor: return showNoColor_;
    case kColorCellMoreColors: return showMoreColors_;
    case kColorCellDefault: return showDefault_;
    case kColorCellEffects: return showEffects_;
    default: return index >= 0 && index < kPaletteSize;
    }
}

QString CColorGrid::ButtonText(int index) const
{
    switch (index) {
    case kColorCellNoColor: return noColorTextId_ == kNoFillText ? "No Fill" : "No Color";
    case kColorCellMoreColors: return "More Colors...";
    case kColorCellDefault: return "Default";
    case kColorCellEffects: return "Effects...";
    default: return QString();
    }
}

// The result can be null, for an index out of range or a button that was not offered, so callers
// test it.
CColorCell* CColorGrid::Cell(int index) const
{
    return index >= 0 && index < kColorCellCount ? cells_[static_cast<std::size_t>(index)] : nullptr;
}

void CColorGrid::Create(int spacing)
{
    // A second call changes nothing, so a change of the show flags after the first has no effect
    // on the layout.
    if (created_)
        return;
    created_ = true;
    const int cell = ColorCellSize();
    const int pitch = cell + spacing;
    // The last column has no gap after it: a spacing of 2 gives a pitch of 20 and a width of 158.
    const int width = 8 * pitch - spacing;
    const int rowHeight = fontMetrics().height() + 8;
    const int left = popupMode_ ? 2 : 0;

    // Buttons share a row in pairs, half the grid wide each; any other takes a whole row.
    const bool noColor = showNoColor_, byDefault = showDefault_, more = showMoreColors_, effects = showEffects_;
    // The first matching case wins. With No Color, Default and More Colors on, the first two share
    // a row and More Colors gets a row of its own, below the cells unless this is the popup.
    std::vector<int> pair;
    if (!oneButtonPerRow_) {
        if (noColor && byDefault)
            pair = {kColorCellNoColor, kColorCellDefault};
        else if (noColor && more)
            pair = {kColorCellNoColor, kColorCellMoreColors};
        else if (byDefault && more)
            pair = {kColorCellDefault, kColorCellMoreColors};
        else if (more && effects)
            pair = {kColorCellMoreColors, kColorCellEffects};
    }
    std::vector<std::vector<int>> rows;
    if (!pair.empty())
        rows.push_back(pair);
    // The buttons left over keep this fixed order, and those already in the pair are skipped so
    // that none is created twice.
    for (int index : {kColorCellNoColor, kColorCellDefault, kColorCellMoreColors, kColorCellEffects})
        if (Shows(index) && std::find(pair.begin(), pair.end(), index) == pair.end())
            rows.push_back({index});
    auto placeRow = [&](const std::vector<int>& row, int y) {
        const int half = width / 2;
        for (std::size_t i = 0; i < row.size(); ++i) {
            auto* button = new CColorCell(*this, row[i]);
            cells_[static_cast<std::size_t>(row[i])] = button;
            const int x = row.size() == 1 ? left : left + static_cast<int>(i) * half;
            // The second button takes the odd pixel: a width of 151 is split into 75 and 76.
            const int w = row.size() == 1 ? width : (i == 0 ? half : width - half);
            button->setGeometry(x, y, w, rowHeight);
            // A grid made while it is shown (a page filled when first shown) shows its cells too.
            button->show();
        }
    };
    // In the popup every button row is stacked above the cells; elsewhere the first row sits
    // directly above the cells and the others follow below them.
    int y = popupMode_ ? 2 : 0;
    // The minimum covers a grid without buttons, where rows[0] would not exist.
    std::size_t rowsAbove = popupMode_ ? rows.size() : std::min<std::size_t>(rows.size(), 1);
    for (std::size_t r = 0; r < rowsAbove; ++r, y += rowHeight)
        placeRow(rows[r], y);
    const int cellsTop = y;
    for (int i = 0; i < kPaletteSize; ++i) {
        auto* button = new CColorCell(*this, i);
        cells_[static_cast<std::size_t>(i)] = button;
        // Cell 10 lands in column 2 of row 1, counted from 0.
        button->setGeometry(left + (i % 8) * pitch, cellsTop + (i / 8) * pitch, cell, cell);
        button->show();
    }
    // The height assumes eight rows; a palette of more than 64 entries would run under the buttons
    // that follow.
    y = cellsTop + 8 * pitch - spacing;
    for (std::size_t r = rowsAbove; r < rows.size(); ++r, y += rowHeight)
        placeRow(rows[r], y);
    // The popup's two-pixel margin is counted on both sides here, matching the offsets of left and
    // y above.
    extent_ = QSize(left * 2 + width, y + (popupMode_ ? 2 : 0));
    setFixedSize(extent_);
}

QSize CColorGrid::sizeHint() const
{
    return extent_;
}

uint32_t CColorGrid::GetItemColor() const
{
    return colors_ ? *colors_ : kColorNone;
}

// Writes through the bound pointer and emits no signal, so a host can set the colour without
// triggering its own change handler. All cells are repainted because the current mark may leave
// one cell for another and the More Colors button may change its fill.
void CColorGrid::SetItemColor(uint32_t color)
{
    if (!colors_)
        return;
    *colors_ = color;
    update();
    for (CColorCell* cell : cells_)
        if (cell)
            cell->update();
}

int CColorGrid::CurrentCell() const
{
    if (!colors_)
        return -1;
    const int index = colour_grid::CellOfColor(*colors_);
    // A colour whose button is not offered marks nothing: kColorNone on a grid without the No
    // Color button gives -1.
    return Shows(index) ? index : -1;
}

// Keeps a flag of the grid's own and does not disable the widgets: cells still receive clicks,
// which OnCellClicked drops, and they are drawn in the face colour.
void CColorGrid::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    for (CColorCell* cell : cells_)
        if (cell)
            cell->update();
}

void CColorGrid::OnCellClicked(int index)
{
    if (!enabled_ || !colors_)
        return;
    const int id = baseId_ + index;
    if (index < kPaletteSize) {
        SetItemColor(PaletteColor(index));
    } else if (index == kColorCellNoColor) {
        SetItemColor(kColorNone);
    } else if (index == kColorCellDefault) {
        SetItemColor(kColorDefault);
    } else if (popupMode_) {
        // The popup closes and runs the sub-dialog itself.
    } else if (index == kColorCellMoreColors) {
        // A special value or a pattern cannot start the colour dialog, so the button face colour
        // stands in for it.
        uint32_t color = colour_grid::IsPlainColor(*colors_) ? *colors_ : SystemColors().buttonFace;
        // The flag is up exactly while the nested dialog runs, and is lowered before the result is
        // looked at, so a cancel clears it too.
        dialogOpen_ = true;
        const bool chosen = ChooseMoreColors(this, color);
        dialogOpen_ = false;
        // A cancelled dialog returns before the signal, so hosts see no change.
        if (!chosen)
            return;
        SetItemColor(color);
    } else if (index == kColorCellEffects) {
        uint32_t color = *colors_;
        dialogOpen_ = true;
        const bool chosen = FillEffectsDialogForWindow(this, color);
        dialogOpen_ = false;
        if (!chosen) {
            update();
            return;
        }
        SetItemColor(color);
    }
    // Sent last, because the popup's handler copies the colour at this moment. In the popup, More
    // Colors and Effects arrive here with the colour unchanged and just the id telling them apart.
    Q_EMIT ColorCommand(id);
}

// ---- Keys: the arrows move between the cells of the 8-column grid ----

namespace colour_grid {

// One filter object serves the whole grid and belongs to it as a QObject child. Returning true
// consumes the key, returning false leaves it to the cell's normal handling.
class CCellKeys : public QObject {
public:
    explicit CCellKeys(CColorGrid& grid) : QObject(&grid), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* cell = qobject_cast<CColorCell*>(watched);
        if (!cell || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        switch (key) {
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up: step = -8; break;
        case Qt::Key_Down: step = 8; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: cell->click(); return true;
        default: return false;
        }
        const int index = cell->Index();
        // Text buttons are not part of the 8-column pattern, so arrow keys on them are passed on;
        // Enter has already been handled above.
        if (index >= kPaletteSize)
            return false;
        const int next = index + step;
        // Sideways steps must stay in their row: from cell 7, Right gives 8, which is in the next
        // row, so focus stays. Up from cell 3 gives -5 and is refused by the range test.
        if (next >= 0 && next < kPaletteSize && (step == 8 || step == -8 || next / 8 == index / 8))
            grid_.Cell(next)->setFocus(Qt::OtherFocusReason);
        // The arrow is consumed even at an edge, otherwise the button's default handling could
        // move the focus elsewhere.
        return true;
    }

private:
    CColorGrid& grid_;
};

// Must run after Init or InitPopup; before that there are no cells to attach the filter to.
void InstallCellKeys(CColorGrid& grid)
{
    auto* keys = new CCellKeys(grid);
    for (int i = 0; i < kColorCellCount; ++i)
        if (CColorCell* cell = grid.Cell(i))
            cell->installEventFilter(keys);
}

} // namespace colour_grid

// ---- The colour dialog and page ----

CColorDlg::CColorDlg(uint32_t color, bool showNoColor, bool showDefault, QWidget* parent)
    : CDialog2(10101, DialogPositionPoint("Colors"), parent), color_(color)
{
    setWindowTitle("Color");
    grid_ = new CColorGrid(this);
    // The grid edits the dialog's own color_, so a cancelled dialog leaves the caller's value
    // alone.
    grid_->Init(&color_, kColorGridBaseId, showNoColor, showDefault);
    colour_grid::InstallCellKeys(*grid_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog follows the grid's fixed extent and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CColorPage::CColorPage() : CPropertyPage2(10100, "Color")
{
    grid_ = new CColorGrid(this);
    // The grid works on copy_, and the target is written in OnOK.
    grid_->Init(&copy_, kColorGridBaseId, false);
    colour_grid::InstallCellKeys(*grid_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 0, Qt::AlignHCenter | Qt::AlignTop);
    connect(grid_, &CColorGrid::ColorCommand, this, [this] { OnControlChanged(); });
}

// Fills copy_ through the grid, which does not report this as a user change. With null the working
// copy stays as it was and OnOK writes nothing.
void CColorPage::SetColor(uint32_t* color)
{
    target_ = color;
    if (color)
        grid_->SetItemColor(*color);
}

void CColorPage::OnOK()
{
    if (target_)
        *target_ = copy_;
}

// ---- The popup ----

CColorPopup::CColorPopup(uint32_t* color, unsigned options, QWidget* parent)
    : CDialog2(382, static_cast<WinPoint*>(nullptr), parent), color_(color), start_(*color), copy_(*color)
{
    setWindowFlags(Qt::Popup);
    grid_ = new CColorGrid(this);
    // kPopupNoFillText changes just the caption of the No Color button; whether that button
    // appears depends on kPopupNoColor.
    grid_->InitPopup(&copy_, kColorGridBaseId, (options & kPopupNoFillText) ? kNoFillText : kNoColorText, options);
    colour_grid::InstallCellKeys(*grid_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(grid_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(grid_, &CColorGrid::ColorCommand, this, [this](int id) {
        *color_ = copy_;
        // The caller's colour is stored before the dialog ends, and the clicked id becomes the
        // result of DoModal, by which RunColorPopup chooses the next step.
        EndDialog(id);
    });
}

void CColorPopup::Place(QPoint place)
{
    // Remembered as well as applied, because OnInitDialog moves the popup here again after the
    // base class has done its own setup.
    place_ = place;
    move(place);
}

void CColorPopup::OnInitDialog()
{
    CDialog2::OnInitDialog();
    move(place_);
}

void CColorPopup::OnCancel()
{
    *color_ = start_;
    CDialog2::OnCancel();
}

// The colour is both the starting value and the result; it is written only when the dialog is
// accepted.
bool DoColorDialog(QWidget* parent, uint32_t& color, bool showNoColor, bool showDefault)
{
    CColorDlg dialog(color, showNoColor, showDefault, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    color = dialog.Color();
    return true;
}

bool ChooseMoreColors(QWidget* owner, uint32_t& color)
{
    QColorDialog chooser(colour_grid::QtColor(color), owner);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    chooser.setWindowTitle("Color");
    // On a cancel or an invalid choice the caller's colour keeps its value.
    if (chooser.exec() != QDialog::Accepted || !chooser.selectedColor().isValid())
        return false;
    color = ColorValueOf(chooser.selectedColor());
    return true;
}

// Runs the popup and then, once it has closed, the sub-dialog its result asks for. For a palette
// cell the popup has already written the colour. False means that the popup or the sub-dialog was
// cancelled.
bool RunColorPopup(QWidget* view, uint32_t& color, CLineRecord* lineRecord, QWidget* anchor, unsigned options,
                   QPoint point)
{
    CColorPopup popup(&color, options, view);
    // The size is needed before the popup is shown, since the clamping below uses its width and
    // height.
    popup.adjustSize();
    // Placed at the point and moved left or up to stay inside the work area.
    QPoint place = view ? view->mapToGlobal(point) : point;
    if (const QScreen* screen = QGuiApplication::screenAt(place)) {
        const QRect area = screen->availableGeometry();
        // With a work area from 0 to 1919 and a popup 150 wide, x = 1850 becomes 1770. The outer
        // max makes the left edge win if the popup is wider than the area. A point on no screen is
        // left as it is.
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - popup.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - popup.height())));
    }
    popup.Place(place);
    const int result = popup.DoModal();
    bool chosen = true;
    if (result == kColorPopupEffects) {
        // The line dialog needs both the line mode option and a record; with either one absent the
        // fill dialog edits the colour.
        chosen = (options & kPopupLineMode) && lineRecord ? LineEffectsDialog(view, *lineRecord)
                                                           : FillEffectsDialog(view, color, false, nullptr);
    } else if (result == kColorPopupMoreColors) {
        chosen = ChooseMoreColors(view, color);
    } else if (result == QDialog::Rejected) {
        chosen = false;
    } else if ((options & kPopupLineMode) && lineRecord &&
               (result == kColorGridBaseId + kColorCellNoColor || result == kColorGridBaseId + kColorCellDefault)) {
        // In line mode both No Color and Default reset the whole record, in addition to the colour
        // the popup has stored.
        lineRecord->ResetToDefault();
    }
    // Repainted after a cancel too.
    if (anchor)
        anchor->update();
    return chosen;
}

bool ShowColorPopup(QWidget* parent, uint32_t& color, QWidget* anchor, unsigned options)
{
    QWidget* view = anchor ? anchor : parent;
    // The popup opens at the anchor's lower left corner, in the anchor's coordinates; without an
    // anchor it opens at the parent's origin.
    const QPoint corner = anchor ? QPoint(0, anchor->height()) : QPoint();
    return RunColorPopup(view, color, nullptr, anchor, options, corner);
}
