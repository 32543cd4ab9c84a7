/*
 * Shows the given labels in a single-choice list and turns the row picked there into an index into
 * the caller's vector, which Chosen gives after OK.
 */
#include "gui/select_flag_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSelectFlagDlg::CSelectFlagDlg(const std::vector<std::string>& labels, QWidget* parent)
    : CDialog2(kSelectFlagTemplate, nullptr, parent), list_(new QListWidget(this))
{
    setWindowTitle("Select Flag");
    auto* layout = new QVBoxLayout(this);
    list_->setObjectName(QString("control%1").arg(kSelectFlagList));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& label : labels)
        list_->addItem(QString::fromStdString(label));
    // With the first row chosen from the start, an immediate OK gives 0; an empty list has nothing
    // to choose and ends in -1.
    if (!labels.empty())
        list_->setCurrentRow(0);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void CSelectFlagDlg::OnOK()
{
    const QList<QListWidgetItem*> picked = list_->selectedItems();
    // The row identifies the flag, so equal labels stay distinct. It is stored before EndDialog
    // closes the dialog.
    chosen_ = picked.isEmpty() ? -1 : list_->row(picked.front());
    EndDialog(Accepted);
}
