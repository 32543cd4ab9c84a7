/*
 * Narrows a model type's parameters as the user types and hands back the record index of the
 * chosen row. Refill first stores the controls in g_lastSearch and then rebuilds the rows from it.
 * Every instance shares that one global, so a new dialog starts from the previous search, and
 * OnInitDialog must restore both controls before the first Refill.
 */
#include "gui/find_model_param_dialog.h"

#include "app/part_model.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace find_model_param_dialog {

// The last search, kept for the whole run of the program, never saved.
struct CLastSearch {
    QString text;
    bool beginningOfLine = true;
};
CLastSearch g_lastSearch;

} // namespace find_model_param_dialog

using namespace find_model_param_dialog;

CFindModelParameterDlg::CFindModelParameterDlg(QWidget* parent, int modelType)
    : CDialog2(kFindParamTemplate, nullptr, parent), type_(modelType)
{
    setWindowTitle("Find Model Parameter");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QString("find%1").arg(kFindParamText));
    beginning_ = new QCheckBox("Beginning of line", this);
    beginning_->setObjectName(QString("find%1").arg(kFindParamBeginning));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QString("find%1").arg(kFindParamList));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels({"Parameter", "Description"});
    list_->setMinimumSize(420, 240);
    layout->addWidget(text_);
    layout->addWidget(beginning_);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindModelParameterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindModelParameterDlg::reject);
    connect(text_, &QLineEdit::textChanged, this, [this] { Refill(); });
    // clicked comes only from the user, so setChecked in OnInitDialog does not start a search of
    // its own.
    connect(beginning_, &QCheckBox::clicked, this, [this] { Refill(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

void CFindModelParameterDlg::OnInitDialog()
{
    const int width = list_->viewport()->width();
    // A viewport 400 wide gives the names 100 and the descriptions 300 less the width of a scroll
    // bar, which leaves room for a vertical one.
    list_->setColumnWidth(0, width / 4);
    list_->setColumnWidth(1, width - width / 4 - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Unblocked, setText would run Refill through textChanged while the new check box is still
    // unchecked, and that false would replace the remembered beginningOfLine before it is restored
    // below.
    text_->blockSignals(true);
    text_->setText(g_lastSearch.text);
    text_->blockSignals(false);
    beginning_->setChecked(g_lastSearch.beginningOfLine);
    text_->selectAll();
    text_->setFocus();
    Refill();
    CDialog2::OnInitDialog();
}

void CFindModelParameterDlg::Refill()
{
    g_lastSearch.text = text_->text();
    g_lastSearch.beginningOfLine = beginning_->isChecked();
    list_->clear();
    for (const CFoundModelParam& param : FindModelParams(type_, g_lastSearch.text.toStdString(), g_lastSearch.beginningOfLine)) {
        auto* row = new QTreeWidgetItem(
            list_, QStringList{QString::fromStdString(param.name), QString::fromStdString(param.description)});
        // Rows hold only the matches, so a row number is not a record index; the index travels
        // with the row for OnOK.
        row->setData(0, Qt::UserRole, param.index);
    }
    if (QTreeWidgetItem* first = list_->topLevelItem(0)) {
        list_->setCurrentItem(first);
        list_->scrollToItem(first);
    }
}

void CFindModelParameterDlg::OnOK()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    result_ = selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
    CDialog2::OnOK();
}
