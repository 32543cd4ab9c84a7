/*
 * Builds two modal dialogs in code and moves data between their controls and the caller. The list
 * dialog is its own parameter block: its public fields are read when it initialises, and selected
 * is filled on OK. The text dialog works on a CInputBox held by reference: the constructor lays
 * out the controls from a table row, OnInitDialog copies the box in, OnRadio may change the box's
 * templateId while the dialog is up, and OnOK copies the texts and the pin kind back.
 */
#include "gui/list_input_dialogs.h"

#include "app/window_positions.h"
#include "gui/sorted_lists.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace list_input_dialogs {

QString ControlName(int id)
{
    return QString("control%1").arg(id);
}

// What a text dialog's template shows: its caption, the labels of its edits, its radio buttons
// (ids 3115 on) and whether it has "&Delete".
struct CInputTemplate {
    int id;
    const char* caption;
    const char* firstLabel;
    const char* secondLabel;
    // Unused places are null; a button's place in the array fixes its id, so the second is 3116.
    const char* radios[3];
    bool hasDelete;
};

constexpr CInputTemplate kInputTemplates[] = {
    {kInputCopyModel, "Copy Model", "Model Name", "Library", {}, false},
    {kInputPinName, "Pin Name", "Name", nullptr, {}, true},
    {kInputPinInOut, "Pin Name", "Name", nullptr, {"Input", "Output"}, true},
    {kInputPinEnableRef, "Pin Name", "Name", nullptr, {"Enable", "Reference"}, true},
    {kInputPinTwoNames, "Pin Name", "Input", "Output", {}, true},
    {kInputPinPath, "Pin Name", "Name", "Output", {"Path", "Enable", "Reference"}, false},
    {kInputRenamePage, "Rename Page", "Name", nullptr, {}, false},
    {kInputPathName, "Name", "Enter Name", nullptr, {}, false},
};

const CInputTemplate& InputTemplate(int id)
{
    // An id without a row gets this neutral layout. It is static, so the returned reference stays
    // valid after the call.
    static constexpr CInputTemplate kPlain = {0, "Enter Text", "Text", "Text", {}, false};
    for (const CInputTemplate& entry : kInputTemplates)
        if (entry.id == id)
            return entry;
    return kPlain;
}

QWidget* ParentOrMainWindow(QWidget* parent)
{
    // The fallback is whichever window is active at the time, and null when no window of the
    // program is.
    return parent ? parent : QApplication::activeWindow();
}

} // namespace list_input_dialogs

// ---- The list dialog ----

CListSelectDlg::CListSelectDlg(int templateId, QWidget* parent)
    : CDialog2(templateId, templateId == kBusSelectTemplate ? DialogPositionPoint("Bus") : nullptr, parent)
{
    auto* layout = new QVBoxLayout(this);
    list_ = new CListBoxSort(this);
    list_->setObjectName(list_input_dialogs::ControlName(kListSelectList));
    layout->addWidget(list_, 1);
    // The "Bus" list has no help, but "Select All".
    const bool bus = templateId == kBusSelectTemplate;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    if (!bus)
        buttons->addButton(QDialogButtonBox::Help)->setText("&Help...");
    if (bus) {
        selectAllButton_ = buttons->addButton("Select All", QDialogButtonBox::ActionRole);
        selectAllButton_->setObjectName(list_input_dialogs::ControlName(kListSelectAll));
        connect(selectAllButton_, &QPushButton::clicked, this, &CListSelectDlg::OnSelectAll);
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // multiple is read at the time of the double-click, because it is set only after the
    // constructor has run.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!multiple)
            accept();
    });
}

void CListSelectDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    if (TemplateId() == kBusSelectTemplate)
        multiple = true;
    list_->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The items go in in natural order; each keeps its index in the caller's array.
    list_->ResetContent();
    list_->SetSorted(true);
    list_->InitStorage(static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        list_->AddStringData(items[i], static_cast<int>(i));
    int width = 0;
    list_->EndDeferredFill(-1, &width);
    // Selecting all wins over initialSelection, but only where several items may be chosen.
    // initialSelection is a row of the filled list, not an index in items; -1 or a row past the
    // end selects nothing.
    if (selectAll && multiple) {
        list_->selectAll();
    } else if (initialSelection >= 0 && initialSelection < list_->count()) {
        list_->setCurrentRow(initialSelection);
        list_->item(initialSelection)->setSelected(true);
    }
    setWindowTitle(QString::fromStdString(title));
}

void CListSelectDlg::OnSelectAll()
{
    list_->selectAll();
}

// Reads the rows from top to bottom and accepts an empty selection too. For items {"A10", "A2"}
// the list shows A2 first: choosing it returns 0, or 1 with kReturnIndices.
void CListSelectDlg::OnOK()
{
    selected.clear();
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->isSelected())
            selected.push_back(flags & kReturnIndices ? item->data(Qt::UserRole).toInt() : row);
    }
    EndDialog(Accepted);
}

// ---- The text dialog ----

int CInputBox::DoModal()
{
    // The dialog keeps a reference to this box, so the results are in its fields when the call
    // returns.
    CInputBoxDlg dialog(*this);
    return dialog.DoModal();
}

CInputBoxDlg::CInputBoxDlg(CInputBox& box)
    : CDialog2(box.flags & CInputBox::kAlternativeId ? box.alternativeId : box.templateId,
               list_input_dialogs::ParentOrMainWindow(box.parent),
               box.flags & CInputBox::kRestoreRect ? box.savedRect : nullptr),
      box_(box)
{
    using namespace list_input_dialogs;
    // The layout follows templateId even when kAlternativeId hands the base class another id.
    const CInputTemplate& entry = InputTemplate(box.templateId);
    setWindowTitle(entry.caption);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    firstLabel_ = new QLabel(entry.firstLabel, this);
    first_ = new QLineEdit(this);
    first_->setObjectName(ControlName(kInputFirstEdit));
    firstLabel_->setBuddy(first_);
    fields->addWidget(firstLabel_, 0, 0);
    fields->addWidget(first_, 0, 1);
    // The second label and edit are made for every template and only hidden later, so SecondEdit()
    // has an edit to return in each case.
    secondLabel_ = new QLabel(entry.secondLabel ? entry.secondLabel : "", this);
    second_ = new QLineEdit(this);
    second_->setObjectName(ControlName(kInputSecondEdit));
    secondLabel_->setBuddy(second_);
    fields->addWidget(secondLabel_, 1, 0);
    fields->addWidget(second_, 1, 1);
    layout->addLayout(fields);
    if (box.templateId == kInputPinTwoNames || box.templateId == kInputPinPath) {
        firstLabel_->setObjectName(ControlName(kInputLabelIn));
        secondLabel_->setObjectName(ControlName(kInputLabelOut));
    }
    auto* radios = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        if (!entry.radios[i])
            continue;
        radios_[i] = new QRadioButton(entry.radios[i], this);
        radios_[i]->setObjectName(ControlName(kInputRadio1 + i));
        radios->addWidget(radios_[i]);
        // setChecked does not emit clicked, so the initial choice made in OnInitDialog leaves
        // templateId as it was.
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] { OnRadio(kInputRadio1 + i); });
    }
    radios->addStretch();
    layout->addLayout(radios);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    if (entry.hasDelete) {
        delete_ = buttons->addButton("&Delete", QDialogButtonBox::DestructiveRole);
        delete_->setObjectName(ControlName(kInputDelete));
        // Ends the dialog directly instead of through OnOK, which is where the edits are copied to
        // the box.
        connect(delete_, &QPushButton::clicked, this, [this] { EndDialog(kInputDelete); });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Maps 3115 to 3117 onto places 0 to 2, so 3116 gives radios_[1]. The result is null for other ids
// and for a button the template lacks, so callers have to test it.
QRadioButton* CInputBoxDlg::Radio(int id) const
{
    return id >= kInputRadio1 && id <= kInputRadio3 ? radios_[id - kInputRadio1] : nullptr;
}

QLabel* CInputBoxDlg::Label(int id) const
{
    return id == kInputLabelIn ? firstLabel_ : id == kInputLabelOut ? secondLabel_ : nullptr;
}

void CInputBoxDlg::ShowSecondEdit(bool show)
{
    second_->setVisible(show);
    secondLabel_->setVisible(show);
    // On the Path dialog the first edit is the input's name while the path has two.
    if (box_.templateId == kInputPinPath || box_.templateId == kInputPinTwoNames)
        firstLabel_->setText(show ? "Input" : "Name");
}

void CInputBoxDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    const bool two = (box_.flags & CInputBox::kSecondEdit) != 0;
    first_->setText(QString::fromStdString(box_.text));
    // The limit is one more than the characters accepted: 16 allows 15, and 1 allows none.
    // setMaxLength cuts a longer initial text.
    if (box_.maxLength > 0)
        first_->setMaxLength(std::max(0, box_.maxLength - 1));
    second_->setText(QString::fromStdString(box_.secondText));
    if (box_.secondMaxLength > 0)
        second_->setMaxLength(std::max(0, box_.secondMaxLength - 1));
    // The Path dialog opens with one edit even if kSecondEdit is set, since it starts on Enable or
    // Reference; OnRadio brings up the second.
    ShowSecondEdit(two && box_.templateId != kInputPinPath);
    if ((box_.flags & CInputBox::kSetTitle) && !box_.title.empty())
        setWindowTitle(QString::fromStdString(box_.title));
    bool focused = false;
    if (box_.flags & CInputBox::kReadOnly) {
        first_->setReadOnly(true);
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->setFocus();
        focused = true;
    }
    // Any unlisted option falls to a default: with option 0 the three cases check Input, Reference
    // and Reference. Other templates keep 0, for which Radio returns null.
    int checked = 0;
    switch (box_.templateId) {
    case kInputPinInOut: checked = box_.option == 'o' ? kInputRadio2 : kInputRadio1; break;
    case kInputPinEnableRef: checked = box_.option == 'e' ? kInputRadio1 : kInputRadio2; break;
    case kInputPinPath: checked = box_.option == 'e' ? kInputRadio2 : kInputRadio3; break;
    default: break;
    }
    if (QRadioButton* radio = Radio(checked))
        radio->setChecked(true);
    // Comes after the read-only case, so with both flags the edit takes the focus from OK.
    if (box_.flags & CInputBox::kFocusFirstEdit) {
        first_->setFocus();
        focused = true;
    }
    if (!focused)
        first_->selectAll();
}

// A dialog opened as 3114 becomes 3113 on Path, and 3114 again on Enable or Reference. One opened
// as 3113 has no radio buttons and stays as it is.
void CInputBoxDlg::OnRadio(int id)
{
    // The box's template tells the caller afterwards whether one or two pin names were entered.
    if (box_.templateId == kInputPinPath && id == kInputRadio1) {
        box_.templateId = kInputPinTwoNames;
        ShowSecondEdit(true);
    } else if (box_.templateId == kInputPinTwoNames && (id == kInputRadio2 || id == kInputRadio3)) {
        box_.templateId = kInputPinPath;
        ShowSecondEdit(false);
    }
}

void CInputBoxDlg::OnOK()
{
    if (!(box_.flags & CInputBox::kReadOnly))
        box_.text = first_->text().toStdString();
    // The flag decides here, not whether the edit is visible, so a hidden second edit is copied as
    // well.
    if (box_.flags & CInputBox::kSecondEdit)
        box_.secondText = second_->text().toStdString();
    const auto isChecked = [this](int id) { return Radio(id) && Radio(id)->isChecked(); };
    // templateId may have changed since the dialog opened: after Path it is 3113, which has no
    // case here, so option keeps its earlier value.
    switch (box_.templateId) {
    case kInputPinInOut: box_.option = isChecked(kInputRadio1) ? 'i' : 'o'; break;
    case kInputPinEnableRef:
        if (isChecked(kInputRadio1))
            box_.option = 'e';
        else if (isChecked(kInputRadio2))
            box_.option = 'r';
        break;
    case kInputPinPath:
        if (isChecked(kInputRadio2))
            box_.option = 'e';
        else if (isChecked(kInputRadio3))
            box_.option = 'r';
        break;
    default: break;
    }
    EndDialog(Accepted);
}
