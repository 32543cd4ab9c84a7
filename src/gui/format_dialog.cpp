/*
 * Builds a group of style buttons, a digit box and a sample label over one numeric format, and
 * puts one or two such groups into a dialog. While the user clicks or types, the group reads its
 * controls into a temporary copy of the format and draws the sample from that copy. OK runs
 * Update, which reads the same controls into the bound format and reports whether its text
 * changed; the dialog keeps that answer in changed_. Attach has to run before the group is used,
 * because it creates the controls.
 */
#include "gui/format_dialog.h"

#include "support/num_format.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace format_dialog {

constexpr int kDigitsEdit = 5805;
constexpr int kMaxDigits = 16;

// The digit count: any number may be typed; the value stops at 0 and 16.
class CDigitsBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // The number in the edit, whatever was typed.
    void ShowNumber(int number)
    {
        setValue(number);
        // The edit may still hold what was typed, so the number is written over it: after 25 was
        // taken as 16, the edit shows 16.
        lineEdit()->setText(QString::number(number));
    }

protected:
    QValidator::State validate(QString& text, int&) const override
    {
        // A number above the range has to stay acceptable while it is typed, so the check is for
        // digits alone and valueFromText does the limiting. Empty text passes too and counts as 0.
        for (const QChar c : text)
            if (!c.isDigit())
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    int valueFromText(const QString& text) const override { return qBound(0, text.toInt(), kMaxDigits); }
};

QWidget* ButtonRow(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace format_dialog

// ---- A group ----

QWidget* CFormatGroup::Attach(QDialog* dialog, CNumFormat* format, int offset, const QString& title)
{
    using namespace format_dialog;
    format_ = format;
    offset_ = offset;
    auto* box = new QGroupBox(title, dialog);
    auto* layout = new QHBoxLayout(box);
    auto* styles = new QGroupBox("Format", box);
    auto* styleLayout = new QVBoxLayout(styles);
    // The button group makes the four styles exclusive and gives a single click signal for them.
    auto* group = new QButtonGroup(box);
    const char* const names[4] = {"Scientific", "Engineering", "Decimal", "Default"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(names[i], styles);
        // The order of the names fixes the ids: button i gets kFormatScientificButton + i +
        // offset, which StyleButton turns back into an index.
        button->setObjectName(QString("control%1").arg(kFormatScientificButton + i + offset));
        group->addButton(button);
        styleLayout->addWidget(button);
        buttons_[static_cast<size_t>(i)] = button;
    }
    auto* digitsRow = new QHBoxLayout;
    auto* label = new QLabel("Digits", styles);
    digits_ = new CDigitsBox(styles);
    digits_->setObjectName(QString("control%1").arg(kDigitsEdit + offset));
    digits_->setRange(0, kMaxDigits);
    label->setBuddy(digits_);
    digitsRow->addWidget(label);
    digitsRow->addWidget(digits_);
    styleLayout->addLayout(digitsRow);
    layout->addWidget(styles);
    auto* sampleBox = new QGroupBox("Sample", box);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sample_ = new QLabel(sampleBox);
    sample_->setObjectName(QString("sample%1").arg(offset ? 1218 : 1217));   // the second group's is 1218
    sample_->setMinimumWidth(sample_->fontMetrics().horizontalAdvance("123,456.1234567890123") + 8);
    sampleLayout->addWidget(sample_);
    layout->addWidget(sampleBox);
    // Runs before the signals are connected, so filling the controls draws the sample at most
    // once, through Show itself.
    Show();
    // The group is no QObject, so the box serves as the context and the connections end with it.
    QObject::connect(group, &QButtonGroup::buttonClicked, box, [this] { ShowSample(sample_); });
    QObject::connect(digits_, &QSpinBox::textChanged, box, [this] { ShowSample(sample_); });
    return box;
}

// Takes an id that includes the group's offset. In the Y group, at offset 14,
// kFormatScientificButton + 15 gives index 1, "Engineering"; an id outside the four gives null.
QRadioButton* CFormatGroup::StyleButton(int id) const
{
    const int index = id - offset_ - kFormatScientificButton;
    return index >= 0 && index < 4 ? buttons_[static_cast<size_t>(index)] : nullptr;
}

// The id leaves out the offset, so an X and a Y group give ReadFormatControls the same four ids.
int CFormatGroup::CheckedButton() const
{
    for (int i = 0; i < 4; ++i)
        if (buttons_[static_cast<size_t>(i)]->isChecked())
            return kFormatScientificButton + i;
    return kFormatDefaultButton;
}

void CFormatGroup::Show()
{
    if (!format_)
        return;
    StyleButton(FormatStyleButton(*format_) + offset_)->setChecked(true);
    digits_->setValue(format_->digits);
    ShowSample(sample_);
}

int CFormatGroup::ReadControls(CNumFormat* format)
{
    int shown = 0;
    // The digits go in as the typed text, not as the box's value, and the count to display comes
    // back in shown.
    const int changed = ReadFormatControls(format, CheckedButton(), digits_->text().toLatin1().constData(), &shown);
    static_cast<format_dialog::CDigitsBox*>(digits_)->ShowNumber(shown);
    return changed;
}

int CFormatGroup::Update()
{
    return format_ ? ReadControls(format_) : 0;
}

void CFormatGroup::ShowSample(QLabel* label)
{
    // The edited format stays as it is until OK.
    CNumFormat shown = format_ ? *format_ : CNumFormat{};
    // No place for the shown count is passed, so the digit edit is not rewritten while the user is
    // typing in it.
    ReadFormatControls(&shown, CheckedButton(), digits_->text().toLatin1().constData(), nullptr);
    char text[350];
    label->setText(QString::fromLatin1(FormatSampleText(shown, text, sizeof text)));
}

// ---- The dialogs ----

CFormatDlg::CFormatDlg(QWidget* parent, CNumFormat* format, int templateId)
    : CFormatDlg(parent, format, templateId, QString())
{
}

CFormatDlg::CFormatDlg(QWidget* parent, CNumFormat* format, int templateId, const QString& groupTitle)
    : CDialog2(templateId, nullptr, parent)
{
    setObjectName("formatDialog");
    setWindowTitle("Format");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_.Attach(this, format, 0, groupTitle));
    layout->addWidget(format_dialog::ButtonRow(this));
}

void CFormatDlg::OnOK()
{
    changed_ = group_.Update() != 0;
    CDialog2::OnOK();
}

CFormatXYDlg::CFormatXYDlg(QWidget* parent, CNumFormat* x, CNumFormat* y)
    : CFormatDlg(parent, x, kFormatXYDialog, "X")
{
    // The Y group goes between the X group and the buttons.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, groupY_.Attach(this, y, kFormatGroupYOffset, "Y"));
}

void CFormatXYDlg::OnOK()
{
    // CFormatDlg::OnOK assigns changed_ from the X group, so the Y result waits in a local and is
    // joined in afterwards. If Y alone changed, changed_ is first false and then true.
    const bool yChanged = groupY_.Update() != 0;
    CFormatDlg::OnOK();
    changed_ = changed_ || yChanged;
}
