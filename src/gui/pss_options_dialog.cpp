/*
 * Edits three option texts and a flag of a document through local copies. The constructor builds
 * the fields from kFields and shows the document's values; Default replaces only what is shown;
 * OnOK evaluates the trimmed texts and writes to the document only when they pass. Field widgets,
 * texts and the failure index share one numbering, the document's text index.
 */
#include "gui/pss_options_dialog.h"

#include "plots/g2d_doc.h"
#include "plots/g2d_pss.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pss_options_dialog {

struct CPssField {
    int id;
    int text;   // the index of the document's text
    const char* label;
};
// Row order here sets only the order on the form. The text indices must be 0, 1 and 2, once each,
// since Show and OnOK use all three slots of fields_.
constexpr CPssField kFields[] = {
    {kPssPeriods, kPSSTextPeriods, "Number of Stabilization Periods"},
    {kPssIterations, kPSSTextIterations, "Maximum Iterations"},
    {kPssError, kPSSTextError, "Maximum Error"},
};

QString IdName(int id) { return QString("pss%1").arg(id); }

} // namespace pss_options_dialog

using namespace pss_options_dialog;

CPSSDlg::CPSSDlg(QWidget* parent, CG2DDoc& doc) : CDialog2(2651, nullptr, parent), doc_(doc)
{
    setWindowTitle("Periodic Steady State");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const CPssField& field : kFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(IdName(field.id));
        fields_[field.text] = edit;
        form->addRow(field.label, edit);
    }
    showPlots_ = new QCheckBox("Show Plots", this);
    showPlots_->setObjectName(IdName(kPssShowPlots));
    form->addRow(showPlots_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    defaults_ = buttons->addButton("Default", QDialogButtonBox::ResetRole);
    defaults_->setObjectName(IdName(kPssDefault));
    // Keeps Enter from pressing Default while it has the focus.
    defaults_->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The defaults show at once; like every other value they reach the document on OK.
    connect(defaults_, &QPushButton::clicked, this, [this] {
        std::string texts[3];
        int32_t showPlots = 0;
        PSSDefaults(texts, showPlots);
        Show(texts, showPlots);
    });
    Show(doc_.pssTexts, doc_.pssShowPlots);
}

// Finds text fields only: kPssShowPlots and kPssDefault are not in the table and give null.
QLineEdit* CPSSDlg::Field(int id) const
{
    for (const CPssField& field : kFields)
        if (field.id == id)
            return fields_[field.text];
    return nullptr;
}

void CPSSDlg::Show(const std::string (&texts)[3], int32_t showPlots)
{
    for (int text = 0; text < 3; ++text)
        fields_[text]->setText(QString::fromStdString(texts[text]));
    showPlots_->setChecked(showPlots != 0);
}

void CPSSDlg::OnOK()
{
    std::string texts[3];
    for (int text = 0; text < 3; ++text)
        texts[text] = fields_[text]->text().trimmed().toStdString();
    const int failed = EvaluatePSSTexts(doc_, texts, nullptr);
    // A result of 1 means the text of fields_[1] failed: it is selected for retyping, and the
    // return comes before the first write, so the document does not end up with a partly accepted
    // set.
    if (failed >= 0) {
        fields_[failed]->setFocus();
        fields_[failed]->selectAll();
        return;
    }
    for (int text = 0; text < 3; ++text)
        doc_.pssTexts[text] = texts[text];
    doc_.pssShowPlots = showPlots_->isChecked() ? 1 : 0;
    CDialog2::OnOK();
}
