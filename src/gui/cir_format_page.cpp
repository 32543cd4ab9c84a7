/*
 * Lets the user edit four number formats on working copies, shown as one row of label, button and
 * description each. An index from 0 to 3 ties everything together: the row table, the default
 * records, the circuit's keys, the working and opened copies and the labels must all keep the same
 * order. Opening the page fills the copies, the buttons change them, and OK writes them either to
 * the default records or, where they changed, to the sheet's properties. Defaults mode decides at
 * each step which of the two stores is used.
 */
#include "gui/cir_format_page.h"

#include "gui/format_dialog.h"
#include "plots/plot_default_records.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace cir_format_page {

// The two numbers become the object names of the row's button and description label, so a lookup
// by name depends on them.
struct CFormatRow {
    const char* label;
    int button;
    int description;
    const char* help;
};
const CFormatRow kRows[4] = {
    {"Schematic Voltages/Current/Power", kCirFormatVoltageButton, 3434,
     "Sets the numeric format for voltages, currents, and power terms printed on the schematic and Dynamic AC and "
     "DC numeric output"},
    {"Schematic Path Delays", kCirFormatPathDelayButton, 3433, "Sets the numeric format for path delays."},
    {"Warnings", kCirFormatWarningButton, 3435,
     "Sets the numeric format for .Warning messages printed on the schematic and in the numeric output."},
    {"Grid Text Formula text", kCirFormatFormulaButton, 3436,
     "Sets the numeric format for calculations produced from formula text."},
};

// Returns a reference into the shared preference records, so assigning to the result changes the
// defaults at once. The index is not checked and must be 0 to 3, in the order of the rows.
CNumFormat& DefaultFormat(int which)
{
    CPreferenceRecords& records = PreferenceRecords();
    CNumFormat* const formats[4] = {&records.nodeVoltage, &records.pathDelay, &records.warning,
                                    &records.gridTextFormula};
    return *formats[which];
}

} // namespace cir_format_page

CCirFormatPage::CCirFormatPage(CCircuitPageTarget target) : CPropertyPage2(kCirFormatTemplate, "Format"), target_(target)
{
    setStatusTip(target.DefaultsMode() ? "Sets the numeric formats of new schematics."
                                       : "Sets the numeric formats of this schematic.");
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        const cir_format_page::CFormatRow& row = cir_format_page::kRows[i];
        grid->addWidget(new QLabel(row.label, this), i, 0);
        auto* button = new QPushButton("Format...", this);
        button->setObjectName(QString::number(row.button));
        button->setStatusTip(row.help);
        grid->addWidget(button, i, 1);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QString::number(row.description));
        grid->addWidget(labels_[i], i, 2);
        // The row number is captured by value, so each button keeps its own after the loop has
        // ended.
        connect(button, &QPushButton::clicked, this, [this, i] { OnFormatButton(i); });
    }
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName("1348");
    defaults->setStatusTip(target.DefaultsMode() ? "This restores the internal default settings."
                                                 : "Replaces this circuit's properties with those from the Default "
                                                   "Properties for New Circuits dialog box.");
    grid->addWidget(defaults, 4, 0);
    auto* setDefault = new QPushButton("Set Default", this);
    setDefault->setObjectName(QString::number(kCircuitPageSetDefault));
    setDefault->setStatusTip("Makes these settings the defaults of new circuits.");
    // Hidden in defaults mode, where the page's OK already stores the formats as defaults.
    setDefault->setVisible(!target.DefaultsMode());
    grid->addWidget(setDefault, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

void CCirFormatPage::LoadFormats()
{
    // The document is dereferenced only outside defaults mode, so a target without one must be in
    // defaults mode. The temporary string lives until Set has returned.
    for (int i = 0; i < 4; ++i)
        working_[i].Set(target_.DefaultsMode() ? cir_format_page::DefaultFormat(i).text
                                               : CircuitFormatText(*target_.doc, i).c_str());
}

void CCirFormatPage::UpdateLabels()
{
    for (int i = 0; i < 4; ++i)
        labels_[i]->setText(QString::fromStdString(working_[i].GetDescription()));
}

void CCirFormatPage::OnInitDialog()
{
    // The order matters: outside defaults mode the opened copies are taken from the working ones
    // just loaded. In defaults mode they are whole copies of the records, which OnCancel assigns
    // back.
    LoadFormats();
    for (int i = 0; i < 4; ++i)
        opened_[i] = target_.DefaultsMode() ? cir_format_page::DefaultFormat(i) : working_[i];
    UpdateLabels();
}

void CCirFormatPage::OnFormatButton(int which)
{
    // The dialog is given the working copy itself, so nothing is copied back here. A cancelled or
    // unchanged dialog leaves the page's modified state and labels alone.
    CFormatDlg dialog(this, &working_[which]);
    if (dialog.DoModal() != QDialog::Accepted || !dialog.Changed())
        return;
    SetModified(true);
    UpdateLabels();
}

void CCirFormatPage::OnOK()
{
    for (int i = 0; i < 4; ++i) {
        if (target_.DefaultsMode())
            cir_format_page::DefaultFormat(i).Set(working_[i].text);
        else if (std::strcmp(working_[i].text, opened_[i].text) != 0)
            SetPropertyKey(*target_.props, kPropCircuit, kCircuitFormatKeys[i], working_[i].text);
    }
}

void CCirFormatPage::OnCancel()
{
    // In a schematic's sheet the edits exist only in the working copies, so there is nothing to
    // put back. Defaults stored by OnSetDefault stay.
    if (!target_.DefaultsMode())
        return;
    // Needed because OnDefault writes to the records before OK in this mode.
    for (int i = 0; i < 4; ++i)
        cir_format_page::DefaultFormat(i) = opened_[i];
}

void CCirFormatPage::OnDefault()
{
    // In defaults mode the record is reset first, so the shared line below it reads "3" back. In a
    // schematic's sheet the record is left alone and the working copy takes whatever default it
    // holds.
    for (int i = 0; i < 4; ++i) {
        if (target_.DefaultsMode())
            cir_format_page::DefaultFormat(i).Set("3");
        working_[i].Set(cir_format_page::DefaultFormat(i).text);
    }
    UpdateLabels();
    SetModified(true);
}

void CCirFormatPage::OnSetDefault()
{
    for (int i = 0; i < 4; ++i)
        cir_format_page::DefaultFormat(i).Set(working_[i].text);
}
