/*
 * Edits a printer title block on a property page: its fields in a two-column list, its shape name,
 * placement, switches and colours in controls of their own. Opening the page copies the block and
 * loads the controls from it. Edits then stay in the controls until OK writes them to the block,
 * while the Default button resets the block at once, which is why Cancel restores the copy. A
 * loading flag keeps the filling of the controls from marking the page as modified.
 */
#include "gui/title_block_page.h"

#include "components/shape_libraries.h"
#include "components/title_blocks.h"
#include "gui/colour_grid.h"
#include "gui/style_combos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <strings.h>

namespace title_block_page {

// The field that holds the title block's shape name; the combo box edits it, so it gets no row in
// the list.
constexpr const char* kNameField = "NAME";
constexpr unsigned kColorPopup = kPopupOneButtonPerRow | kPopupMoreColors | kPopupNoColor | kPopupDefault;

// The control's number in decimal becomes its object name, so id 12 is found as "12".
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The field a row's label names: a fixed field's label stands for its variable.
std::string FieldOfLabel(const QString& label)
{
    for (const TitleBlockFieldRow& row : TitleBlockFieldTable)
        if (label == row.displayName)
            return row.variable;
    // A row of a named field shows the field's own name, which needs no translation.
    return label.toStdString();
}

// Names compare without case and the first match wins. Null means the block has no such field,
// which differs from a field with empty text. The pointer leads into block.fields and holds only
// until that list changes.
const std::string* FieldText(const CPrinterTitleBlock& block, const std::string& name)
{
    for (const CTitleBlockField& field : block.fields)
        if (strcasecmp(field.name.c_str(), name.c_str()) == 0)
            return &field.text;
    return nullptr;
}

// Tells which of the block's fields must not be listed again as named fields: those with a row
// from the table, and the shape name.
bool IsFixedField(const std::string& name)
{
    if (strcasecmp(name.c_str(), kNameField) == 0)
        return true;
    return std::any_of(std::begin(TitleBlockFieldTable), std::end(TitleBlockFieldTable),
                       [&](const TitleBlockFieldRow& row) { return strcasecmp(row.variable, name.c_str()) == 0; });
}

} // namespace title_block_page

using namespace title_block_page;

CTitleBlockPage::CTitleBlockPage(CPrinterTitleBlock& block)
    : CPropertyPage2(kTitleBlockTemplate, "Title Block"), block_(block)
{
    setStatusTip("Sets the printer title block, whose border and display new schematics take.");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Select Title Block", this), 0, 0);
    select_ = Named(new QComboBox(this), kTitleBlockSelect);
    select_->setEditable(true);
    layout->addWidget(select_, 0, 1);
    layout->addWidget(new QLabel("Placement", this), 1, 0);
    placement_ = Named(new QComboBox(this), kTitleBlockPlacement);
    // Items are added in the order of their values, so an item's index is the placement itself;
    // loading and OnOK rely on that.
    for (int i = 0; i < 5; ++i)
        placement_->addItem(TitleBlockPlacementDisplayName(i), i);
    layout->addWidget(placement_, 1, 1);
    fields_ = Named(new QTreeWidget(this), kTitleBlockFieldList);
    fields_->setColumnCount(2);
    fields_->setHeaderLabels({"Label", "Value"});
    fields_->setRootIsDecorated(false);
    fields_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(fields_, 2, 0, 1, 3);
    edit_ = Named(new QLineEdit(this), kTitleBlockEdit);
    edit_->setStatusTip("The value of the field selected in the list.");
    layout->addWidget(edit_, 3, 0, 1, 3);
    oneTitle_ = Named(new QCheckBox("One Title", this), kTitleBlockOneTitle);
    keepAspect_ = Named(new QCheckBox("Keep Aspect Ratio", this), kTitleBlockKeepAspect);
    layout->addWidget(oneTitle_, 4, 0);
    layout->addWidget(keepAspect_, 4, 1);
    shown_ = Named(new QCheckBox("Title Block", this), kTitleBlockShown);
    shown_->setStatusTip("Prints carry the printer title block (the drawing pages of a schematic carry their own).");
    layout->addWidget(shown_, 5, 0);
    auto* borderLabel = new QLabel("Border Mode", this);
    borderMode_ = Named(new QComboBox(this), kTitleBlockBorderMode);
    borderMode_->setStatusTip("Outlines every printed page (Border), the first (Border One) or none.");
    // Each mode travels as item data, so the order of these entries is free, unlike that of the
    // placements.
    borderMode_->addItem("None", kTitleBorderNone);
    borderMode_->addItem("Border", kTitleBorderEveryPage);
    borderMode_->addItem("Border One", kTitleBorderOne);
    borderLabel->setBuddy(borderMode_);
    auto* borderRow = new QHBoxLayout;
    borderRow->addWidget(borderLabel);
    borderRow->addWidget(borderMode_, 1);
    layout->addLayout(borderRow, 5, 1);
    borderButton_ = Named(new CColorButton("Border", this), kTitleBlockBorder);
    // The buttons show the page's own colour copies, which the popups edit; the block gets them on
    // OK.
    borderButton_->color = &border_;
    fillButton_ = Named(new CColorButton("Fill", this), kTitleBlockFill);
    fillButton_->color = &fill_;
    layout->addWidget(borderButton_, 0, 2);
    layout->addWidget(fillButton_, 1, 2);
    auto* defaults = Named(new QPushButton("Default", this), kTitleBlockDefault);
    defaults->setStatusTip("This restores the internal default settings.");
    layout->addWidget(defaults, 6, 0, Qt::AlignLeft);
    layout->setRowStretch(2, 1);

    connect(fields_, &QTreeWidget::currentItemChanged, this, [this] { ShowRow(); });
    // textEdited comes only from the user's typing, so the text that ShowRow sets is not taken for
    // an edit.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { EditRow(text); });
    connect(select_, &QComboBox::currentTextChanged, this, [this] {
        if (!loading_)
            SetModified(true);
    });
    // activated comes only from the user's choice and needs no loading check, whereas
    // currentTextChanged and toggled also fire when code sets the control.
    connect(placement_, &QComboBox::activated, this, [this] { SetModified(true); });
    connect(borderMode_, &QComboBox::activated, this, [this] { SetModified(true); });
    for (QCheckBox* box : {oneTitle_, keepAspect_, shown_})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                SetModified(true);
        });
    connect(borderButton_, &QPushButton::clicked, this, [this] {
        if (ShowColorPopup(this, border_, borderButton_, kColorPopup))
            ColorChosen();
    });
    connect(fillButton_, &QPushButton::clicked, this, [this] {
        if (ShowColorPopup(this, fill_, fillButton_, kColorPopup))
            ColorChosen();
    });
    connect(defaults, &QPushButton::clicked, this, [this] { SetDefaults(); });
}

void CTitleBlockPage::OnInitDialog()
{
    // The copy must be taken before anything can reset the block.
    opened_ = block_;
    LoadControls();
    SetModified(false);
}

void CTitleBlockPage::LoadControls()
{
    loading_ = true;
    border_ = block_.lineColor;
    fill_ = block_.fillColor;
    borderButton_->update();
    fillButton_->update();
    // The shapes of the title-block libraries, and the block's own name when none has it.
    select_->clear();
    // MatchFixedString ignores case, so of "Frame" and "FRAME" only the first found is listed.
    for (const auto& file : TitleBlockLibrarySet().files)
        for (const auto& shape : file->shapes)
            if (select_->findText(QString::fromStdString(shape->name), Qt::MatchFixedString) < 0)
                select_->addItem(QString::fromStdString(shape->name));
    const std::string* name = FieldText(block_, kNameField);
    const QString shown = name ? QString::fromStdString(*name) : QString();
    // A match shows the library's spelling of the name, and OK then stores that spelling.
    const int index = select_->findText(shown, Qt::MatchFixedString);
    if (index >= 0)
        select_->setCurrentIndex(index);
    else
        select_->setEditText(shown);
    // A placement outside the list is pulled to its nearest end: -1 becomes 0 and 9 becomes 4.
    placement_->setCurrentIndex(std::clamp(block_.placement, 0, 4));
    oneTitle_->setChecked(block_.oneTitle);
    keepAspect_->setChecked(block_.keepAspectRatio);
    shown_->setChecked(block_.shown);
    const int border = borderMode_->findData(block_.borderMode);
    // An unknown mode shows as the first entry, None.
    borderMode_->setCurrentIndex(border >= 0 ? border : 0);
    // The thirteen fields by their labels, then the block's named fields.
    const int selected = std::max(0, fields_->indexOfTopLevelItem(fields_->currentItem()));
    // Clearing deletes the items, so the selected row was noted before as a number; with no
    // current item it is 0.
    fields_->clear();
    for (const TitleBlockFieldRow& row : TitleBlockFieldTable) {
        // A fixed field that the block lacks still gets a row, with an empty value, so that it can
        // be filled in.
        const std::string* text = FieldText(block_, row.variable);
        fields_->addTopLevelItem(new QTreeWidgetItem({row.displayName, text ? QString::fromStdString(*text) : QString()}));
    }
    for (const CTitleBlockField& field : block_.fields)
        if (!IsFixedField(field.name))
            fields_->addTopLevelItem(
                new QTreeWidgetItem({QString::fromStdString(field.name), QString::fromStdString(field.text)}));
    // The new list may be shorter: with row 15 selected before and 13 rows now, row 12 becomes
    // current.
    fields_->setCurrentItem(fields_->topLevelItem(std::min(selected, fields_->topLevelItemCount() - 1)));
    ShowRow();
    loading_ = false;
}

// Without a current row the edit box is emptied and disabled.
void CTitleBlockPage::ShowRow()
{
    const QTreeWidgetItem* item = fields_->currentItem();
    edit_->setEnabled(item != nullptr);
    edit_->setText(item ? item->text(1) : QString());
}

// The typed value is kept in the list item alone, so changing rows loses nothing and OnOK can read
// every value from the list.
void CTitleBlockPage::EditRow(const QString& text)
{
    if (QTreeWidgetItem* item = fields_->currentItem()) {
        item->setText(1, text);
        SetModified(true);
    }
}

void CTitleBlockPage::ColorChosen()
{
    borderButton_->update();
    fillButton_->update();
    SetModified(true);
}

// Every row is written back, edited or not, with its label turned into the field's variable first.
void CTitleBlockPage::OnOK()
{
    for (int i = 0; i < fields_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = fields_->topLevelItem(i);
        block_.SetField(FieldOfLabel(item->text(0)), item->text(1).toStdString());
    }
    const QString choice = select_->currentText().trimmed();
    // A blank choice, also one of spaces only, leaves the stored shape name as it was.
    if (!choice.isEmpty())
        block_.SetField(kNameField, choice.toStdString());
    block_.oneTitle = oneTitle_->isChecked();
    block_.keepAspectRatio = keepAspect_->isChecked();
    block_.placement = std::max(0, placement_->currentIndex());
    block_.lineColor = border_;
    block_.fillColor = fill_;
    block_.shown = shown_->isChecked();
    block_.borderMode = borderMode_->currentData().toInt();
}

void CTitleBlockPage::OnCancel()
{
    // This also takes back a reset by the Default button, which had changed the block directly.
    block_ = opened_;
}

// Reloading replaces edits not yet stored in the block. The page is marked afterwards by hand,
// because the loading flag suppresses the marks of the controls' own signals.
void CTitleBlockPage::SetDefaults()
{
    ResetPrinterTitleBlock(block_);
    LoadControls();
    SetModified(true);
}
