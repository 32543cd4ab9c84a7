/*
 * Asks for a renaming order and applies it to the CThread of a document. The order is kept outside
 * the dialog: OnInitDialog reads it, OnOK stores it, and RunRenameComponents reads it again after
 * the dialog has closed with OK.
 */
#include "gui/rename_components_dialog.h"

#include "circuit/circuit_doc.h"
#include "circuit/rename_components.h"
#include "support/message_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CRenameComponentDlg::CRenameComponentDlg(QWidget* parent) : CDialog2(kRenameTemplate, nullptr, parent)
{
    setWindowTitle("Rename Components");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Order", this);
    auto* column = new QVBoxLayout(group);
    leftToRight_ = new QRadioButton("Left to Right", group);
    leftToRight_->setObjectName(QString("rename%1").arg(kRenameLeftToRight));
    topToBottom_ = new QRadioButton("Top to Bottom", group);
    topToBottom_->setObjectName(QString("rename%1").arg(kRenameTopToBottom));
    column->addWidget(leftToRight_);
    column->addWidget(topToBottom_);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameComponentDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameComponentDlg::reject);
}

// Any stored value other than kRenameTopToBottom selects Left to Right, so one button is checked
// at each opening.
void CRenameComponentDlg::OnInitDialog()
{
    (RenameComponentsOrder() == kRenameTopToBottom ? topToBottom_ : leftToRight_)->setChecked(true);
    CDialog2::OnInitDialog();
}

void CRenameComponentDlg::OnOK()
{
    SetRenameComponentsOrder(topToBottom_->isChecked() ? kRenameTopToBottom : kRenameLeftToRight);
    CDialog2::OnOK();
}

bool RunRenameComponents(QWidget* parent, CCTDoc& doc)
{
    CThread* run = doc.GetThread();
    // Without a CThread there is nothing to rename, so the dialog is not shown.
    if (!run)
        return false;
    CRenameComponentDlg dialog(parent);
    if (dialog.DoModal() != kIdOk)
        return false;
    // OnOK has stored the choice by now, so this reads the order just picked; Cancel returns above
    // without renaming.
    RenameComponents(*run, RenameComponentsOrder());
    return true;
}
