/*
 * Lets the user edit the small pictures of toolbar buttons: a list selects a picture, a grid shows
 * its cells enlarged, and the push buttons add, copy, delete, fill or paste. A picture number is
 * either a row of kShortcutRows or, from kUserImageBase up, an index into the user images. The
 * grid gets a pointer into the state behind Shortcuts(), so painting changes that state at once.
 * Changed cells are followed by RefreshSelectedItem; an added or deleted picture is followed by
 * FillList, which also points the grid at the right cells again.
 */
#include "gui/button_editor.h"

#include "gui/button_images.h"
#include "gui/colour_grid.h"
#include "gui/toolbar_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace button_editor {

constexpr int kItemHeight = 26;
constexpr int kRasterColumns = 23;
constexpr int kRasterRows = 22;
// The picture starts 3 cells in from the left and top of the raster; 16 by 15 pixels then leave 23
// - 3 - 16 = 4 columns on the right and 22 - 3 - 15 = 4 rows below.
constexpr int kCellOffset = 3;

// The 16 by 15 pixels of a command's own picture over the button face, read as colours.
CButtonImage CommandCells(int row)
{
    QImage picture(kImageCols, kImageRows, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before the icon, which may be partly
    // transparent, is drawn over it.
    picture.fill(QApplication::palette().color(QPalette::Button));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&picture);
        ImageNumberIcon(row).paint(&painter, QRect(0, 0, kImageCols, kImageRows));
    }
    CButtonImage cells;
    // Cells are stored row by row: column 2 of row 1 is cell 1 * 16 + 2 = 18.
    for (int r = 0; r < kImageRows; ++r)
        for (int c = 0; c < kImageCols; ++c)
            cells[static_cast<size_t>(r * kImageCols + c)] = CellOfColour(picture.pixelColor(c, r));
    return cells;
}

} // namespace button_editor

using namespace button_editor;

CImageEditGrid::CImageEditGrid(QWidget* parent) : QWidget(parent)
{
    // Square cells of 10 pixels.
    setFixedSize(kRasterColumns * 10 + 4, kRasterRows * 10 + 4);
}

// The grid keeps the pointer without owning it, so the cells must live until the next SetImage.
// Null leaves the grid blank and deaf to the mouse. The last cell is forgotten, so that the first
// stroke on the new picture is not taken for a repeat.
void CImageEditGrid::SetImage(CButtonImage* image, bool editable)
{
    image_ = image;
    editable_ = editable;
    lastColumn_ = lastRow_ = -1;
    update();
}

QRect CImageEditGrid::Raster() const
{
    // Takes off the 2 pixel margin that the constructor's + 4 adds: 234 by 224 becomes 230 by 220,
    // which is 10 pixels a cell.
    return rect().adjusted(2, 2, -2, -2);
}

// Gives the picture cell under a point, false outside the picture. With the raster starting at 2,
// the point (57, 47) gives column 55 / 10 - 3 = 2 and row 45 / 10 - 3 = 1; x = 5 gives column -3
// and so false. Column and row mean something only when the result is true.
bool CImageEditGrid::CellAt(QPoint point, int* column, int* row) const
{
    const QRect raster = Raster();
    const int cellWidth = raster.width() / kRasterColumns;
    const int cellHeight = raster.height() / kRasterRows;
    if (cellWidth <= 0 || cellHeight <= 0 || point.x() < raster.left() || point.y() < raster.top())
        return false;
    *column = (point.x() - raster.left()) / cellWidth - kCellOffset;
    *row = (point.y() - raster.top()) / cellHeight - kCellOffset;
    return *column >= 0 && *column < kImageCols && *row >= 0 && *row < kImageRows;
}

void CImageEditGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Button));
    const QRect raster = Raster();
    const int cellWidth = raster.width() / kRasterColumns;
    const int cellHeight = raster.height() / kRasterRows;
    if (!image_ || cellWidth <= 0 || cellHeight <= 0)
        return;
    for (int r = 0; r < kImageRows; ++r)
        for (int c = 0; c < kImageCols; ++c) {
            const QRect cell(raster.left() + (c + kCellOffset) * cellWidth, raster.top() + (r + kCellOffset) * cellHeight,
                             cellWidth, cellHeight);
            const uint32_t value = (*image_)[static_cast<size_t>(r * kImageCols + c)];
            // An empty cell is left in the button face colour and gets its outline only.
            if (value != kColorNone)
                painter.fillRect(cell, CellColour(value));
            painter.setPen(colours.color(QPalette::Mid));
            // drawRect with a one pixel pen reaches one pixel further right and down than the
            // rectangle, so it is shrunk to keep the outline inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
}

void CImageEditGrid::PaintAt(QPoint point)
{
    int column = 0;
    int row = 0;
    // CellAt must run before the comparison, which reads the column and row it sets. Moves within
    // the cell painted last stop here, so a drag reports each cell once on entering it.
    if (!image_ || !editable_ || !CellAt(point, &column, &row) || (column == lastColumn_ && row == lastRow_))
        return;
    lastColumn_ = column;
    lastRow_ = row;
    (*image_)[static_cast<size_t>(row * kImageCols + column)] = colour;
    update();
    // Called after the cell is written, since the dialog redraws the list icon from the cells.
    if (painted)
        painted();
}

void CImageEditGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A new press paints even the cell painted last, whose colour may have been changed since.
        lastColumn_ = lastRow_ = -1;
        PaintAt(event->position().toPoint());
    }
}

void CImageEditGrid::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own; buttons() tells which are held.
    if (event->buttons() & Qt::LeftButton)
        PaintAt(event->position().toPoint());
}

CButtonEditorDlg::CButtonEditorDlg(int imageNumber, QWidget* parent)
    : CDialog2(kButtonEditorTemplate, static_cast<WinPoint*>(nullptr), parent), selected_(imageNumber)
{
    setWindowTitle("Button Editor");
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel("Buttons");
    list_ = new QListWidget;
    list_->setObjectName(QString::number(kButtonEditorList));
    list_->setIconSize(QSize(23, 22));
    list_->setUniformItemSizes(true);
    label->setBuddy(list_);
    layout->addWidget(label, 0, 0);
    layout->addWidget(list_, 1, 0, 2, 1);
    grid_ = new CImageEditGrid(this);
    grid_->setObjectName(QString::number(kButtonEditorGrid));
    layout->addWidget(grid_, 1, 1);

    auto* side = new QVBoxLayout;
    const struct {
        int id;
        const char* text;
    } pushes[] = {{kButtonEditorFill, "Fill"},          {kButtonEditorPaste, "Paste Bitmap"},
                  {kButtonEditorColour, ""},            {kButtonEditorDelete, "Delete"},
                  {kButtonEditorAdd, "Add"},            {kButtonEditorInsertCopy, "Insert Copy of"}};
    for (const auto& push : pushes) {
        auto* button = new QPushButton(push.text);
        // The id as object name is how Button() finds the push button, so these must exist before
        // the connections below.
        button->setObjectName(QString::number(push.id));
        // Otherwise Enter would press whichever of these has the focus instead of OK.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch();
    layout->addLayout(side, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    buttons->button(QDialogButtonBox::Help)->setText("&Help...");
    layout->addWidget(buttons, 3, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CButtonEditorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CButtonEditorDlg::reject);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(Button(kButtonEditorAdd), &QPushButton::clicked, this, &CButtonEditorDlg::OnAdd);
    connect(Button(kButtonEditorInsertCopy), &QPushButton::clicked, this, &CButtonEditorDlg::OnInsertCopy);
    connect(Button(kButtonEditorDelete), &QPushButton::clicked, this, &CButtonEditorDlg::OnDelete);
    connect(Button(kButtonEditorFill), &QPushButton::clicked, this, &CButtonEditorDlg::OnFill);
    connect(Button(kButtonEditorPaste), &QPushButton::clicked, this, &CButtonEditorDlg::OnPaste);
    QPushButton* colourButton = Button(kButtonEditorColour);
    connect(colourButton, &QPushButton::clicked, this, [this, colourButton] {
        // The popup gets the very colour the grid paints with; the refresh then updates the swatch
        // on the button.
        ShowColorPopup(this, grid_->colour, colourButton, kPopupMoreColors);
        RefreshSelectedItem();
    });
    grid_->painted = [this] { RefreshSelectedItem(); };
    // "Paste Bitmap" follows the clipboard.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { EnableButtons(); });
    // Comes last, because it ends in OnSelectionChanged, which uses the grid and all the push
    // buttons.
    FillList(selected_);
}

QPushButton* CButtonEditorDlg::Button(int id) const
{
    // findChild gives null for an unknown id, and the callers use the result unchecked, so the id
    // must be one from the constructor's table.
    return findChild<QPushButton*>(QString::number(id));
}

void CButtonEditorDlg::OnInitDialog()
{
    FillList(selected_);
    CDialog2::OnInitDialog();
}

void CButtonEditorDlg::FillList(int number)
{
    // Signals are held back while the list is rebuilt, or OnSelectionChanged could run on a half
    // filled list and overwrite selected_.
    QSignalBlocker blocker(list_);
    list_->clear();
    // A number that is not in the list selects the first item.
    int select = 0;
    auto add = [&](int imageNumber) {
        auto* item = new QListWidgetItem(ImageNumberIcon(imageNumber), QString(), list_);
        // Rows left out of the list make list positions differ from picture numbers, so each item
        // carries its number.
        item->setData(Qt::UserRole, imageNumber);
        item->setSizeHint(QSize(0, kItemHeight));
        // Creating the item with list_ as parent has already appended it, so its row is count - 1.
        if (imageNumber == number)
            select = list_->count() - 1;
    };
    for (size_t row = 0; row < kShortcutRowCount; ++row)
        if (IsListedRow(row) && (IsComponentButton(kShortcutRows[row].id) || CommandHasPicture(kShortcutRows[row].id)))
            add(static_cast<int>(row));
    for (size_t n = 0; n < Shortcuts().userImages.size(); ++n)
        add(kUserImageBase + static_cast<int>(n));
    blocker.unblock();
    list_->setCurrentRow(list_->count() ? select : -1);
    // Called directly as well, since setCurrentRow sends no signal when the row does not change,
    // as with an empty list.
    OnSelectionChanged();
}

bool CButtonEditorDlg::SelectedIsUserImage() const
{
    // With two user images only kUserImageBase and kUserImageBase + 1 pass; the upper bound
    // rejects a number whose image is gone.
    return selected_ >= kUserImageBase && selected_ - kUserImageBase < static_cast<int>(Shortcuts().userImages.size());
}

// The selected picture's cells if they may be changed, else null: user images and component
// buttons have cells of their own, a command's picture does not. Fetch the pointer anew after
// adding or deleting an image, as FillList does through OnSelectionChanged.
CButtonImage* CButtonEditorDlg::EditableImage() const
{
    if (!list_->currentItem())
        return nullptr;
    CShortcutState& state = Shortcuts();
    if (SelectedIsUserImage())
        return &state.userImages[static_cast<size_t>(selected_ - kUserImageBase)];
    // A component button's own picture.
    if (selected_ >= 0 && selected_ < static_cast<int>(kShortcutRowCount) &&
        IsComponentButton(kShortcutRows[static_cast<size_t>(selected_)].id))
        return &state.componentImages[static_cast<size_t>(kShortcutRows[static_cast<size_t>(selected_)].id -
                                                          kFirstComponentButton)];
    return nullptr;
}

void CButtonEditorDlg::EnableButtons()
{
    // Delete is for user images alone; the other tools also work on a component button's picture.
    const bool user = list_->currentItem() && SelectedIsUserImage();
    const bool editable = EditableImage() != nullptr;
    Button(kButtonEditorDelete)->setEnabled(user);
    Button(kButtonEditorFill)->setEnabled(editable);
    Button(kButtonEditorColour)->setEnabled(editable);
    Button(kButtonEditorPaste)->setEnabled(editable && ClipboardHoldsImage());
    // The colour button shows the current colour.
    QPixmap swatch(16, 12);
    swatch.fill(CellColour(grid_->colour));
    Button(kButtonEditorColour)->setIcon(swatch);
}

void CButtonEditorDlg::OnSelectionChanged()
{
    const QListWidgetItem* item = list_->currentItem();
    if (item)
        selected_ = item->data(Qt::UserRole).toInt();
    EnableButtons();
    if (CButtonImage* editable = EditableImage()) {
        grid_->SetImage(editable, true);
        return;
    }
    // A command's picture, with its override applied, shown but not painted.
    CButtonImage& shown = shownCells_;
    // The grid keeps a pointer to these cells, so they are a member and not a local variable.
    shown = EmptyButtonImage();
    if (item) {
        // Only command rows get this far, so selected_ is a valid index. An override from
        // kUserImageBase up shows that user image, one that is a shortcut row shows that row's
        // picture, and a value in neither range, such as -1, shows the command's own.
        const int override = Shortcuts().imageOverride[static_cast<size_t>(selected_)];
        if (override >= kUserImageBase && override - kUserImageBase < static_cast<int>(Shortcuts().userImages.size()))
            shown = Shortcuts().userImages[static_cast<size_t>(override - kUserImageBase)];
        else
            shown = CommandCells(override >= 0 && override < static_cast<int>(kShortcutRowCount) ? override : selected_);
    }
    grid_->SetImage(item ? &shown : nullptr, false);
}

void CButtonEditorDlg::RefreshSelectedItem()
{
    EnableButtons();
    if (QListWidgetItem* item = list_->currentItem())
        item->setIcon(ImageNumberIcon(item->data(Qt::UserRole).toInt()));
    grid_->update();
}

void CButtonEditorDlg::OnAdd()
{
    // AddUserImage returns the new picture's number, which FillList then selects.
    FillList(AddUserImage(EmptyButtonImage()));
}

void CButtonEditorDlg::OnInsertCopy()
{
    if (!list_->currentItem())
        return;
    // Copied by value, because adding an image may move the stored ones.
    const CButtonImage copy = SelectedIsUserImage() ? Shortcuts().userImages[static_cast<size_t>(selected_ - kUserImageBase)]
                                                    : CommandCells(selected_);
    FillList(AddUserImage(copy));
}

void CButtonEditorDlg::OnDelete()
{
    if (!list_->currentItem() || !SelectedIsUserImage())
        return;
    // Read before the deletion. The item above comes earlier in the numbering, so removing a later
    // image does not change its number, and it becomes the selection.
    const int before = list_->currentRow() > 0 ? list_->item(list_->currentRow() - 1)->data(Qt::UserRole).toInt() : 0;
    DeleteUserImage(selected_);
    FillList(before);
}

void CButtonEditorDlg::OnFill()
{
    CButtonImage* image = EditableImage();
    if (!image)
        return;
    image->fill(grid_->colour);
    RefreshSelectedItem();
}

void CButtonEditorDlg::OnPaste()
{
    CButtonImage* image = EditableImage();
    // A paste that fails skips the refresh.
    if (image && PasteClipboardCells(image))
        RefreshSelectedItem();
}

int OpenButtonEditor(int imageNumber, QWidget* parent)
{
    CButtonEditorDlg dialog(imageNumber, parent);
    // -1 cannot be mistaken for a picture, since picture numbers start at 0.
    return dialog.DoModal() == QDialog::Accepted ? dialog.Selected() : -1;
}
