/*
 * Turns the option table into controls, shows the stored texts in them and carries edits back to
 * the Global Settings. The constructor keeps a copy of the texts, the method and the default set;
 * StoreValues writes the controls into the settings, and OnCancel writes the copies back over
 * them. set_ is the default set that the bold marks are measured against, and it is stored along
 * with the values. The marks are derived from the controls and not kept, so code that changes a
 * control has to call UpdateFonts afterwards.
 */
#include "gui/global_settings_dialog.h"

#include "app/window_positions.h"
#include "app/global_settings_section.h"
#include "app/options_statement_writer.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Label and edit box pairs in a row; a pair takes two grid columns, so the grid is eight columns
// wide.
constexpr int kColumns = 4;

// Sets the font only when the weight changes, because UpdateFonts passes every control here on
// each keystroke and setFont can cause a new layout.
void SetBold(QWidget& widget, bool bold)
{
    QFont font = widget.font();
    if (font.bold() != bold) {
        font.setBold(bold);
        widget.setFont(font);
    }
}

} // namespace

CGlobalSettingsDlg::CGlobalSettingsDlg(CTxtFrame* top, QWidget* parent)
    : CDialog2(18410, DialogPositionPoint("GS"), parent), top_(top), set_(GlobalSettingsDefaultSet()), keptMethod_(GlobalSettingsMethod()),
      keptSet_(GlobalSettingsDefaultSet())
{
    setObjectName("globalSettingsDialog");
    setWindowTitle("Global Settings");
    ResetGlobalSettings(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The two pointer lists below point into this vector, so it must stay unchanged until both
    // loops have run. The rows kept in rows_ hold just the index.
    const std::vector<CGlobalSettingRow> table = GlobalSettingRows();
    std::vector<const CGlobalSettingRow*> edits;
    std::vector<const CGlobalSettingRow*> checks;
    for (const CGlobalSettingRow& row : table) {
        // Texts are kept for rows without a control too. They are pushed in table order but read
        // by row.index, and OnCancel takes the position as the index, so the table has to number
        // its rows 0, 1, 2 and so on in order.
        keptTexts_.push_back(GlobalSettingText(row.index));
        if (row.dialogControl)
            (row.check ? checks : edits).push_back(&row);
    }
    // The numeric options first, in the table's order, then the switches.
    int cell = 0;
    for (const CGlobalSettingRow* row : edits) {
        auto* label = new QLabel(row->keyword, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("edit_") + row->keyword);
        edit->setStatusTip(QString::fromStdString(GlobalSettingPrompt(row->index)));
        edit->setMaxLength(static_cast<int>(kGlobalSettingTextMax));
        label->setBuddy(edit);
        // With four pairs in a row, cell 5 lands in grid row 1, with its label in column 2 and its
        // edit box in column 3.
        grid->addWidget(label, cell / kColumns, 2 * (cell % kColumns));
        grid->addWidget(edit, cell / kColumns, 2 * (cell % kColumns) + 1);
        rows_.push_back({row->index, edit, nullptr});
        // textEdited reports typing but not setText, so filling the boxes from code does not run
        // UpdateFonts once per row.
        connect(edit, &QLineEdit::textEdited, this, &CGlobalSettingsDlg::UpdateFonts);
        ++cell;
    }
    // Rounds up to the start of a grid row, so that the switches never share one with the edit
    // boxes: 10 boxes give (10 + 3) / 4 * 4 = 12, which is row 3, while 8 boxes stay at 8.
    cell = (cell + kColumns - 1) / kColumns * kColumns;
    for (const CGlobalSettingRow* row : checks) {
        auto* check = new QCheckBox(row->keyword, this);
        check->setObjectName(QString("check_") + row->keyword);
        check->setStatusTip(QString::fromStdString(GlobalSettingPrompt(row->index)));
        grid->addWidget(check, cell / kColumns, 2 * (cell % kColumns), 1, 2);
        rows_.push_back({row->index, nullptr, check});
        connect(check, &QCheckBox::clicked, this, &CGlobalSettingsDlg::UpdateFonts);
        ++cell;
    }

    auto* methodBox = new QGroupBox("METHOD", this);
    auto* methodLayout = new QHBoxLayout(methodBox);
    auto* methodGroup = new QButtonGroup(this);
    const char* const names[3] = {"EULER", "GEAR", "TRAPEZOIDAL"};
    for (int method = 0; method < 3; ++method) {
        auto* button = new QRadioButton(names[method], methodBox);
        button->setObjectName(QString("method_") + names[method]);
        methodGroup->addButton(button, method);
        methodLayout->addWidget(button);
        methods_[static_cast<size_t>(method)] = button;
    }
    connect(methodGroup, &QButtonGroup::idClicked, this, &CGlobalSettingsDlg::UpdateFonts);
    layout->addWidget(methodBox);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    standard_ = new QPushButton("Standard &Default", this);
    power_ = new QPushButton("&Power Default", this);
    options_ = new QPushButton(".Options", this);
    auto* help = new QPushButton("&Help...", this);
    help->setEnabled(false);   // the help pages are not part of the program yet
    help->setToolTip("Help is not available yet.");
    for (QPushButton* button : {ok, cancel, standard_, power_, options_, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CGlobalSettingsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGlobalSettingsDlg::reject);
    connect(standard_, &QPushButton::clicked, this, [this] { ShowDefaults(kGlobalDefaultStandard); });
    connect(power_, &QPushButton::clicked, this, [this] { ShowDefaults(kGlobalDefaultPower); });
    connect(options_, &QPushButton::clicked, this, &CGlobalSettingsDlg::WriteOptionsStatement);
    options_->setEnabled(top_ != nullptr);
    ok->setStatusTip("Closes this dialog box and saves any changes you have made.");
    cancel->setStatusTip("Closes this dialog box without saving any changes you have made.");
    standard_->setStatusTip("Shows the standard default values of every option.");
    power_->setStatusTip("Shows the power default values of every option.");
    options_->setStatusTip("Writes the settings as the .OPTIONS statement of the text circuit on top.");
    methodBox->setStatusTip("The integration method of transient runs.");
    // While the main window shows its status bar, the prompt of the control under the mouse.
    CreateStatusBar(1);

    // Runs once all buttons exist, since the UpdateFonts call that follows uses standard_, power_
    // and the three method buttons.
    for (const Row& row : rows_)
        ShowRowText(row, keptTexts_[static_cast<size_t>(row.index)]);
    const int method = GlobalSettingsMethod();
    // A stored method other than 0 or 2 shows as GEAR; CheckedMethod falls back the same way.
    methods_[method == 0 ? 0 : method == 2 ? 2 : 1]->setChecked(true);
    UpdateFonts();
}

// Also null for the keyword of a switch, whose row has no edit box; Check mirrors this for numeric
// options.
QLineEdit* CGlobalSettingsDlg::Edit(const char* keyword) const
{
    const int index = GlobalSettingRow(keyword);
    for (const Row& row : rows_)
        if (row.index == index)
            return row.edit;
    return nullptr;
}

QCheckBox* CGlobalSettingsDlg::Check(const char* keyword) const
{
    const int index = GlobalSettingRow(keyword);
    for (const Row& row : rows_)
        if (row.index == index)
            return row.check;
    return nullptr;
}

// A switch counts as on for every text but "0". An edit box that already shows the text is left
// alone, because setText would move its cursor and drop its undo history.
void CGlobalSettingsDlg::ShowRowText(const Row& row, const std::string& text)
{
    if (row.check)
        row.check->setChecked(text != "0");
    else if (row.edit->text().toStdString() != text)
        row.edit->setText(QString::fromStdString(text));
}

int CGlobalSettingsDlg::CheckedMethod() const
{
    return methods_[0]->isChecked() ? 0 : methods_[2]->isChecked() ? 2 : 1;
}

// Compares texts, not numbers: "1e-3" shows in bold against a default of "0.001" although the
// values are equal.
void CGlobalSettingsDlg::UpdateFonts()
{
    for (const Row& row : rows_) {
        const std::string standard = GlobalSettingDefaultText(row.index, set_);
        if (row.check)
            SetBold(*row.check, (row.check->isChecked() ? "1" : "0") != standard);
        else
            SetBold(*row.edit, row.edit->text().toStdString() != standard);
    }
    SetBold(*standard_, set_ == kGlobalDefaultStandard);
    SetBold(*power_, set_ == kGlobalDefaultPower);
    // The method's default: TRAPEZOIDAL in the Standard set, GEAR in the Power set.
    const int defaultMethod = set_ == kGlobalDefaultPower ? 1 : 2;
    // A button is bold when its state differs from the one it has by default. With GEAR chosen in
    // the Standard set, GEAR is bold for being checked, TRAPEZOIDAL for not being checked, and
    // EULER stays plain.
    for (int method = 0; method < 3; ++method)
        SetBold(*methods_[static_cast<size_t>(method)], methods_[static_cast<size_t>(method)]->isChecked() != (method == defaultMethod));
}

// Changes the dialog only; the settings follow in StoreValues. A number that is not the Power set
// counts as Standard. set_ must change first, as the default texts and the fonts depend on it.
void CGlobalSettingsDlg::ShowDefaults(int set)
{
    set_ = set == kGlobalDefaultPower ? kGlobalDefaultPower : kGlobalDefaultStandard;
    for (const Row& row : rows_)
        ShowRowText(row, GlobalSettingDefaultText(row.index, set_));
    methods_[set_ == kGlobalDefaultPower ? 1 : 2]->setChecked(true);
    UpdateFonts();
}

// Every value, the method and the set are stored before the single ApplyGlobalSettingsToAll call,
// so it does not run on a half-stored mix. The texts are then read back into the controls.
void CGlobalSettingsDlg::StoreValues()
{
    for (const Row& row : rows_) {
        if (row.check) {
            SetGlobalSettingText(row.index, row.check->isChecked() ? "1" : "0");
        } else {
            SetGlobalSettingText(row.index, row.edit->text().trimmed().toStdString());
        }
    }
    SetGlobalSettingsMethod(CheckedMethod());
    SetGlobalSettingsDefaultSet(set_);
    ApplyGlobalSettingsToAll();
    // A corrected value shows as corrected.
    for (const Row& row : rows_)
        ShowRowText(row, GlobalSettingText(row.index));
    UpdateFonts();
}

void CGlobalSettingsDlg::WriteOptionsStatement()
{
    // Stored first so that the statement is built from the corrected values. This happens even
    // when there is no document to write to.
    StoreValues();
    if (!top_ || !top_->HasDocument())
        return;
    const std::string statement = GlobalOptionsStatement();
    top_->UpdateDocument();
    CTxtDoc& document = top_->Document();
    document.ReplaceText(ReplaceOptionsStatements(document.GetText(), statement), "Add .Options");
}

void CGlobalSettingsDlg::OnOK()
{
    StoreValues();
    CDialog2::OnOK();
}

// Also takes back what ".Options" stored while the dialog was open, which is why the settings are
// applied again. The statement already written into the text circuit stays there.
void CGlobalSettingsDlg::OnCancel()
{
    for (size_t i = 0; i < keptTexts_.size(); ++i)
        SetGlobalSettingText(static_cast<int>(i), keptTexts_[i]);
    SetGlobalSettingsMethod(keptMethod_);
    SetGlobalSettingsDefaultSet(keptSet_);
    ApplyGlobalSettingsToAll();
    CDialog2::OnCancel();
}
