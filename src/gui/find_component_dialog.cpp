/*
 * Searches the component definitions as the user types and lets one of the hits be picked. Each
 * change to the text, the check box or the field buttons runs Search, which stores the choices in
 * the shared search settings, refills hits_ and rebuilds the list in the same order. That order
 * ties the window together: a list row is an index into hits_, which ShowDetails uses for the
 * preview and the detail lines and OnOK for the result. PickComponent wraps the dialog for
 * callers.
 */
#include "gui/find_component_dialog.h"

#include "app/component_placing.h"
#include "app/component_search.h"
#include "app/window_positions.h"
#include "components/comp_def.h"
#include "gui/comp_preview.h"
#include "support/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace find_component_dialog {

// The order matters beyond the display: the constructor makes one button per entry, and Search
// takes the field at the position of the checked button.
constexpr CCompSearchField kFields[] = {CCompSearchField::Name, CCompSearchField::Shape, CCompSearchField::Definition,
                                        CCompSearchField::Memo, CCompSearchField::All};
constexpr const char* kNoItems = "No items found.";
constexpr int kPreviewWidth = 160;

} // namespace find_component_dialog

using namespace find_component_dialog;

// Draws in two passes. The style first paints the item with its text removed, which gives
// background, selection and focus their normal look; then the name and the memo are drawn
// separately, so that the memos start in one column whatever the width of the name.
void CTabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString line = item.text;
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const int tab = static_cast<int>(line.indexOf('\t'));
    painter->save();
    painter->setPen(item.palette.color(QPalette::Normal, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                             : QPalette::Text));
    painter->setFont(item.font);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tab < 0 ? line : line.left(tab));
    // The memo starts tabStop pixels right of the text's left edge. Search sets that distance: a
    // widest name of 80 pixels and an average character of 7 put the memos at 87.
    if (tab >= 0)
        painter->drawText(text.adjusted(tabStop, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.mid(tab + 1));
    painter->restore();
}

CFindComponentDlg::CFindComponentDlg(const std::string& text, std::function<void(const std::string&)> showFile,
                                     QWidget* parent)
    : CDialog2(kFindComponentTemplate, parent, DialogPositionRect("CompFind")), showFile_(std::move(showFile))
{
    setWindowTitle("Find Component");
    setSizeGripEnabled(true);
    const CCompSearchSettings& settings = ComponentSearchSettings();
    auto* layout = new QGridLayout(this);

    text_ = new QLineEdit(QString::fromStdString(text), this);
    text_->setObjectName("findText");
    beginning_ = new QCheckBox("Beginning of line", this);
    beginning_->setChecked(settings.beginningOfLine);
    layout->addWidget(text_, 0, 0);
    layout->addWidget(beginning_, 0, 1);

    auto* group = new QGroupBox("Search Fields", this);
    auto* radios = new QHBoxLayout(group);
    for (CCompSearchField field : kFields) {
        auto* button = new QRadioButton(SearchFieldName(field), group);
        // Checked before the signal is connected, so restoring the saved field does not start a
        // search. Later a change of field toggles two buttons, and the test for on makes that a
        // single search.
        button->setChecked(field == settings.field);
        radios->addWidget(button);
        fields_.push_back(button);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Search();
        });
    }
    layout->addWidget(group, 1, 0, 1, 2);

    list_ = new QListWidget(this);
    list_->setObjectName("findList");
    delegate_ = new CTabStopDelegate(list_);
    list_->setItemDelegate(delegate_);
    preview_ = new CCompPreview(this);
    preview_->setFixedWidth(kPreviewWidth);
    preview_->setMinimumHeight(kPreviewWidth);
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(8);
    listRow->addWidget(list_, 1);
    listRow->addWidget(preview_);
    layout->addLayout(listRow, 2, 0, 1, 2);
    layout->setRowStretch(2, 1);

    auto* details = new QGridLayout;
    // The order of these labels fixes the meaning of details_[0] to details_[3]; ShowDetails fills
    // the boxes by the same numbers.
    const char* const labels[] = {"Shape", "Definition", "File", "Memo"};
    for (int i = 0; i < 4; ++i) {
        details_[i] = new QLineEdit(this);
        details_[i]->setReadOnly(true);
        details->addWidget(new QLabel(labels[i], this), i, 0);
        details->addWidget(details_[i], i, 1);
    }
    layout->addLayout(details, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    makeFile_ = buttons->addButton("Make File", QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton("&Help...", QDialogButtonBox::HelpRole);
    ok_->setEnabled(false);
    makeFile_->setEnabled(false);
    layout->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindComponentDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindComponentDlg::reject);
    connect(help, &QPushButton::clicked, this, &CDialog2::OnHelp);
    connect(makeFile_, &QPushButton::clicked, this, &CFindComponentDlg::OnMakeFile);

    // Connected only after the text and the check box have their first values, so nothing is
    // searched during construction. The first search is left to OnInitDialog.
    connect(text_, &QLineEdit::textChanged, this, &CFindComponentDlg::Search);
    connect(beginning_, &QCheckBox::toggled, this, &CFindComponentDlg::Search);
    connect(list_, &QListWidget::currentRowChanged, this, &CFindComponentDlg::ShowDetails);
    ShowDetails();
}

void CFindComponentDlg::OnInitDialog()
{
    // The first size is the smallest one.
    setMinimumSize(sizeHint());
    // With an empty text no search is made and the list stays empty until the user types.
    // Selecting the text comes after Search, so that the first key replaces the remembered text.
    if (!text_->text().isEmpty())
        Search();
    text_->setFocus();
    text_->selectAll();
    CDialog2::OnInitDialog();
}

QRadioButton* CFindComponentDlg::FieldButton(const char* name) const
{
    for (QRadioButton* button : fields_)
        if (button->text() == name)
            return button;
    return nullptr;
}

std::string CFindComponentDlg::SearchText() const
{
    return text_->text().toStdString();
}

void CFindComponentDlg::Search()
{
    // A reference to the shared settings, so the choices are stored with each search, and the next
    // dialog starts with them even if this one is cancelled.
    CCompSearchSettings& settings = ComponentSearchSettings();
    settings.beginningOfLine = beginning_->isChecked();
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->isChecked())
            settings.field = kFields[i];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Repainting is held back while the list is rebuilt, which avoids flicker and a redraw for
    // each added row. It has to be switched on again below, just as the wait cursor has to be
    // restored.
    list_->setUpdatesEnabled(false);
    list_->clear();
    hits_ = SearchComponents(SearchText(), settings.field, settings.beginningOfLine);
    const QFontMetrics metrics(list_->font());
    int widest = 0;
    for (const CCompDef* hit : hits_) {
        auto* item = new QListWidgetItem(QString::fromStdString(SearchListLine(*hit)), list_);
        // The item has already joined the list through its constructor, so its row is the count
        // minus one. The "No items found." line gets no such value, which marks it as a row
        // without a component.
        item->setData(Qt::UserRole, static_cast<int>(list_->count() - 1));
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(hit->name)));
    }
    const bool found = !hits_.empty();
    // The memos line up a little past the longest name.
    delegate_->tabStop = found ? widest + metrics.averageCharWidth() : 0;
    if (!found)
        new QListWidgetItem(kNoItems, list_);
    ok_->setEnabled(found);
    makeFile_->setEnabled(found);
    list_->setUpdatesEnabled(true);
    list_->setCurrentRow(0);
    QApplication::restoreOverrideCursor();
    ShowDetails();
    text_->setFocus();
}

void CFindComponentDlg::ShowDetails()
{
    const int row = list_->currentRow();
    // Gives null for no current row and for the placeholder: with no hits, row 0 is not below a
    // size of 0. The preview then shows the not-found definition, and the details are asked for
    // with null.
    const CCompDef* definition =
        row >= 0 && static_cast<size_t>(row) < hits_.size() && !list_->item(row)->data(Qt::UserRole).isNull()
            ? hits_[static_cast<size_t>(row)]
            : nullptr;
    preview_->SetDefinition(definition ? definition : NotFoundCompDef());
    const CCompDetails details = ComponentDetails(definition);
    details_[0]->setText(QString::fromStdString(details.shape));
    details_[1]->setText(QString::fromStdString(details.definition));
    details_[2]->setText(QString::fromStdString(details.file));
    details_[3]->setText(QString::fromStdString(details.memo));
}

void CFindComponentDlg::OnMakeFile()
{
    std::string path;
    // Writes the whole hit list, not just the selected row. Zero means the file was written; only
    // then is it shown, and only if the caller supplied a function for that.
    if (WriteFindListFile(hits_, &path) == 0 && showFile_)
        showFile_(path);
}

void CFindComponentDlg::OnOK()
{
    const int row = list_->currentRow();
    // Without a real hit under the cursor the dialog stays open. The result is stored before the
    // base call ends the dialog, since PickComponent reads it right after DoModal.
    if (row < 0 || static_cast<size_t>(row) >= hits_.size())
        return;
    result_ = hits_[static_cast<size_t>(row)];
    CDialog2::OnOK();
}

const CCompDef* PickComponent(QWidget* owner, bool makeCurrent, bool rememberText, const std::string* text,
                              std::function<void(const std::string&)> showFile)
{
    // Held by reference, because lastText is read for the start text and written back after the
    // dialog. A null text means "start with the last one", while a pointer to an empty string
    // starts with an empty box.
    CCompSearchSettings& settings = ComponentSearchSettings();
    CFindComponentDlg dialog(text ? *text : settings.lastText, std::move(showFile), owner);
    const bool chosen = dialog.DoModal() == kIdOk;
    // Done before the outcome is tested, so the text is remembered after Cancel as well.
    if (rememberText)
        settings.lastText = dialog.SearchText();
    if (!chosen || !dialog.Result())
        return nullptr;
    // Makes the picked part the one to be placed next. Callers that only want the definition pass
    // false and leave the current part as it is.
    if (makeCurrent)
        ChoosePlacementPart(dialog.Result());
    return dialog.Result();
}
