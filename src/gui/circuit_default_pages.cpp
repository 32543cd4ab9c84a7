#include "gui/circuit_default_pages.h"

#include "app/preferences_section.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace circuit_default_pages {

constexpr const char* kRestoreHelp = "This restores the internal default settings.";

template <class Widget>
Widget* Named(Widget* widget, int id, const char* help)
{
    widget->setObjectName(QString::number(id));
    widget->setStatusTip(help);
    return widget;
}

QPushButton* DefaultButton(QWidget* page)
{
    return Named(new QPushButton("Default", page), 1348, kRestoreHelp);
}

struct CCheckRow {
    const char* caption;
    const char* help;
};

const CCheckRow kCalculateRows[4] = {
    {"RMS", "Enables the RMS calculation for the voltage, current, and power displays in the circuit."},
    {"Average", "Enables the average calculation for the voltage, current, and power displays in the circuit."},
    {"Peak", "Enables the peak calculation for the voltage, current, and power displays in the circuit."},
    {"Device Voltages",
     "Enables the calculation of voltages and powers across devices. It does not apply to subcircuits or macros."},
};

const CCheckRow kDisplayRows[4] = {
    {"Last", "Defaults the voltage, current, and power display to show the last data point value."},
    {"RMS", "Defaults the voltage, current, and power display to show the RMS value."},
    {"Average", "Defaults the voltage, current, and power display to show the average value."},
    {"Peak", "Defaults the voltage, current, and power display to show the peak value."},
};

const CCheckRow kInfoRows[10] = {
    {"Show Info Page", "Write circuit information to the Info page."},
    {"Show Warning", "Display warnings in the Info page."},
    {"Show System Information", "Display the System information in the Info page."},
    {"Show .PARAM/.DEFINE/.FUNC", "Display symbolic variables in the Info page."},
    {"Show .ARRAY", "Display .Array variables in the Info page."},
    {"Show .MODEL", "Display models in the Info page."},
    {"Show .MEASURE", "Display the .Measure information in the Info page."},
    {"Show Macro/Subckt", "Display macro and subcircuit information in the Info page."},
    {"Show 'Not Used' Items", "Display items that are in the circuit but are not used in the Info page."},
    {"Show Component Counts", "Display the component count in the Info page."},
};

// Only the program's own dialect has a prompt of its own.
const CCheckRow kDialectRows[kSpiceTypeCount] = {
    {"SPICE 2G", ""},  {"PSpice", ""},    {"SPICE3", ""}, {"HSPICE", ""},
    {"Ondrix Spice", "The PSpice format with the program's own extensions."},
    {"Ambiguous", ""}, {"Not Spice", ""},
};

int* CalculateField(CCircuitPreferences& values, int which)
{
    int* const fields[4] = {&values.calcRms, &values.calcAverage, &values.calcPeak, &values.calcVoltage};
    return fields[which];
}

// The whole number of a field; false for any other text.
bool ReadWholeNumber(const QLineEdit* field, int* value)
{
    bool ok = false;
    const qlonglong number = field->text().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    *value = static_cast<int>(std::clamp<qlonglong>(number, INT_MIN, INT_MAX));
    return true;
}

} // namespace circuit_default_pages

using namespace circuit_default_pages;

int ClampUserGrids(int value)
{
    return std::clamp(value, 1, 500);
}

int ClampGraphPaperGrids(int value)
{
    return std::clamp(value, 2, 500) & ~1;
}

// ---- CCirViewPage ----

CCirViewPage::CCirViewPage() : CPropertyPage2(kCirViewTemplate, "View")
{
    setStatusTip("Sets the view settings of new schematics.");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("User Grids", this), 0, 0);
    userGrids_ = Named(new QLineEdit(this), kCirViewUserGrids, "The user-specified interval between bold grids.");
    layout->addWidget(userGrids_, 0, 1);
    layout->addWidget(new QLabel("Graph Paper Grids ", this), 1, 0);
    graphPaperGrids_ = Named(new QLineEdit(this), kCirViewGraphPaperGrids,
                             "Specifies the number of grids in the schematic that each square in the graph paper "
                             "grid will use as its length and width.");
    layout->addWidget(graphPaperGrids_, 1, 1);
    auto* calculate = new QGroupBox("Calculate", this);
    auto* calculateLayout = new QVBoxLayout(calculate);
    auto* display = new QGroupBox("Default Display", this);
    auto* displayLayout = new QVBoxLayout(display);
    for (int i = 0; i < 4; ++i) {
        calculate_[i] = Named(new QCheckBox(kCalculateRows[i].caption, calculate), kCirViewCalcFirst + i,
                              kCalculateRows[i].help);
        calculateLayout->addWidget(calculate_[i]);
        connect(calculate_[i], &QCheckBox::clicked, this, [this, i] { OnCalculateCheck(i); });
        display_[i] = Named(new QRadioButton(kDisplayRows[i].caption, display), kCirViewDisplayFirst + i,
                            kDisplayRows[i].help);
        displayLayout->addWidget(display_[i]);
        connect(display_[i], &QRadioButton::clicked, this, [this] { SetModified(true); });
    }
    layout->addWidget(calculate, 2, 0);
    layout->addWidget(display, 2, 1);
    auto* defaults = DefaultButton(this);
    layout->addWidget(defaults, 3, 0);
    layout->setRowStretch(4, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    for (QLineEdit* field : {userGrids_, graphPaperGrids_})
        connect(field, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(userGrids_, &QLineEdit::editingFinished, this, [this] { ClampField(userGrids_, ClampUserGrids); });
    connect(graphPaperGrids_, &QLineEdit::editingFinished, this,
            [this] { ClampField(graphPaperGrids_, ClampGraphPaperGrids); });
}

void CCirViewPage::OnInitDialog()
{
    opened_ = PreferenceRecords().circuit;
    LoadControls(opened_);
}

void CCirViewPage::LoadControls(const CCircuitPreferences& values)
{
    userGrids_->setText(QString::number(values.gridUser));
    graphPaperGrids_->setText(QString::number(values.graphPaper));
    CCircuitPreferences copy = values;
    for (int i = 0; i < 4; ++i)
        calculate_[i]->setChecked(*CalculateField(copy, i) != 0);
    display_[std::clamp(values.displayMeasure, 0, 3)]->setChecked(true);
    UpdateDisplayControls();
}

void CCirViewPage::ClampField(QLineEdit* field, int (*clamp)(int))
{
    int value = 0;
    if (!ReadWholeNumber(field, &value))
        return;
    const QString held = QString::number(clamp(value));
    if (held != field->text())
        field->setText(held);
}

void CCirViewPage::UpdateDisplayControls()
{
    for (int i = 0; i < 3; ++i) {
        display_[i + 1]->setEnabled(calculate_[i]->isChecked());
        if (display_[i + 1]->isChecked() && !calculate_[i]->isChecked())
            display_[0]->setChecked(true);
    }
    calculate_[3]->setEnabled(!calculate_[0]->isChecked());
}

void CCirViewPage::OnCalculateCheck(int which)
{
    SetModified(true);
    UpdateDisplayControls();
    if (which == 0 && calculate_[0]->isChecked())
        calculate_[3]->setChecked(true);
}

void CCirViewPage::OnOK()
{
    int grids[2] = {};
    QLineEdit* const fields[2] = {userGrids_, graphPaperGrids_};
    for (int i = 0; i < 2; ++i)
        if (!ReadWholeNumber(fields[i], &grids[i])) {
            WaitDialog(nullptr, 0, "%SZ", "Please enter an integer.");
            fields[i]->setFocus();
            fields[i]->selectAll();
            if (CPageSheet* sheet = GetParentSheet())
                sheet->SetVeto();
            return;
        }
    CCircuitPreferences& values = PreferenceRecords().circuit;
    values.gridUser = ClampUserGrids(grids[0]);
    values.graphPaper = ClampGraphPaperGrids(grids[1]);
    for (int i = 0; i < 4; ++i)
        *CalculateField(values, i) = calculate_[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        if (display_[i]->isChecked())
            values.displayMeasure = i;
}

void CCirViewPage::OnCancel()
{
    PreferenceRecords().circuit = opened_;
}

void CCirViewPage::OnDefault()
{
    CCircuitPreferences factory;
    factory.calcVoltage = 0;   // the page's factory values have the device voltages off
    LoadControls(factory);
    SetModified(true);
}

// ---- CCTInfoPage ----

CCTInfoPage::CCTInfoPage(int documentKind) : CPropertyPage2(kInfoPageTemplate, "Info Page"), documentKind_(documentKind)
{
    setStatusTip(documentKind == kDocSchematic ? "Sets the Info page contents of new schematics."
                                               : "Sets the Info page contents of new SPICE text circuits.");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 10; ++i) {
        checks_[i] = Named(new QCheckBox(kInfoRows[i].caption, this), kInfoPageFirstCheck + i, kInfoRows[i].help);
        layout->addWidget(checks_[i]);
        connect(checks_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            working_.*kInfoPageSettingFields[i] = on ? 1 : 0;
            SetModified(true);
        });
    }
    auto* defaults = DefaultButton(this);
    layout->addWidget(defaults);
    layout->addStretch(1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

void CCTInfoPage::OnInitDialog()
{
    opened_ = InfoPageDefaults(documentKind_);
    working_ = opened_;
    LoadControls();
}

void CCTInfoPage::LoadControls()
{
    for (int i = 0; i < 10; ++i)
        checks_[i]->setChecked(working_.*kInfoPageSettingFields[i] != 0);
}

void CCTInfoPage::OnOK()
{
    InfoPageDefaults(documentKind_) = working_;
}

void CCTInfoPage::OnCancel()
{
    InfoPageDefaults(documentKind_) = opened_;
}

void CCTInfoPage::OnDefault()
{
    working_ = CInfoPageSettings{};
    LoadControls();
    SetModified(true);
}

// ---- CSpiceTypePage ----

CSpiceTypePage::CSpiceTypePage() : CPropertyPage2(kSpiceTypeTemplate, "Spice Type")
{
    setStatusTip("Sets the SPICE dialect of texts that name none.");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kSpiceTypeCount; ++i) {
        radios_[i] = Named(new QRadioButton(kDialectRows[i].caption, this), kSpiceTypeFirstRadio + i,
                           kDialectRows[i].help);
        layout->addWidget(radios_[i]);
        connect(radios_[i], &QRadioButton::clicked, this, [this] { SetModified(true); });
    }
    layout->addStretch(1);
}

void CSpiceTypePage::OnInitDialog()
{
    opened_ = DefaultSpiceDialect();
    const int index = opened_ - kSpiceTypeFirstRadio;
    if (index >= 0 && index < kSpiceTypeCount)
        radios_[index]->setChecked(true);
}

void CSpiceTypePage::OnOK()
{
    for (int i = 0; i < kSpiceTypeCount; ++i)
        if (radios_[i]->isChecked())
            DefaultSpiceDialect() = kSpiceTypeFirstRadio + i;
}

void CSpiceTypePage::OnCancel()
{
    DefaultSpiceDialect() = opened_;
}
