/*
 * Edits in place the ordered list of operating-point method codes that belongs to an analysis
 * document. Add, remove and reset change that list first and then rebuild both widgets from it,
 * while a move rearranges the lines first and reads the order back from them. One copy of the list
 * keeps the measured figures that the edits are given, and another, taken at opening, serves
 * Cancel. A test run is marked in the document itself through operatingPointTiming, and edits are
 * refused while it is set.
 */
#include "gui/op_method_dialog.h"

#include "gui/bitmap_button.h"

#include "plots/g2d_doc.h"
#include "plots/op_method_edit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace op_method_dialog {

// The same name is set on a control and used to find it again: 3378 gives "opMethods3378".
QString IdName(int id) { return QString("opMethods%1").arg(id); }

} // namespace op_method_dialog

using namespace op_method_dialog;

// list_ refers to the caller's list, so edits reach it at once; restore_ and measured_ are copies
// made before the first edit.
COperatingPointMethodsDlg::COperatingPointMethodsDlg(CG2DDoc& doc, COPMethodList& list, std::function<int()> run,
                                                     QWidget* parent)
    : CDialog2(3372, nullptr, parent), doc_(doc), run_(std::move(run)), list_(list), restore_(list), measured_(list)
{
    setWindowTitle("Operating Point Methods");
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;

    auto* availableGroup = new QGroupBox("Available", this);
    auto* availableLayout = new QVBoxLayout(availableGroup);
    available_ = new QListWidget(availableGroup);
    available_->setObjectName(IdName(kOpMethodsAvailable));
    availableLayout->addWidget(available_);
    lists->addWidget(availableGroup, 1);

    auto* arrows = new QVBoxLayout;
    // The arrow buttons show their pictures.
    const auto addButton = [this](QBoxLayout& box, int id, const char* text, int bitmap) {
        auto* button = new CBmpButton(this);
        button->setObjectName(IdName(id));
        button->setAccessibleName(text);
        button->SetBitmapId(bitmap);
        box.addWidget(button);
        return button;
    };
    arrows->addStretch();
    QPushButton* add = addButton(*arrows, kOpMethodsAdd, ">", 625);
    QPushButton* remove = addButton(*arrows, kOpMethodsRemove, "<", 624);
    QPushButton* up = addButton(*arrows, kOpMethodsUp, "^", 622);
    QPushButton* down = addButton(*arrows, kOpMethodsDown, "V", 623);
    arrows->addStretch();
    lists->addLayout(arrows);

    auto* usedGroup = new QGroupBox("Using/Time/Iterations", this);
    auto* usedLayout = new QVBoxLayout(usedGroup);
    used_ = new QTreeWidget(usedGroup);
    used_->setObjectName(IdName(kOpMethodsUsed));
    used_->setColumnCount(3);
    used_->setHeaderHidden(true);
    used_->setRootIsDecorated(false);
    used_->setDragDropMode(QAbstractItemView::InternalMove);
    used_->setDefaultDropAction(Qt::MoveAction);
    used_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    usedLayout->addWidget(used_);
    lists->addWidget(usedGroup, 2);
    layout->addLayout(lists, 1);

    auto* buttons = buttons_ = new QDialogButtonBox(this);
    QPushButton* test = buttons->addButton("Test For Best", QDialogButtonBox::ActionRole);
    test->setObjectName(IdName(kOpMethodsTest));
    // An auto-default button reacts to Enter while it has the focus, which would start a whole
    // analysis run by accident.
    test->setAutoDefault(false);
    QPushButton* defaults = buttons->addButton("Default", QDialogButtonBox::ResetRole);
    defaults->setObjectName(IdName(kOpMethodsDefault));
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, &COperatingPointMethodsDlg::TestForBest);
    connect(add, &QPushButton::clicked, this, [this] {
        // The arrow buttons stay enabled during a test, unlike the lists and the button row, so
        // this check is what keeps a click from changing the list being timed.
        if (Testing())
            return;
        if (const QListWidgetItem* item = available_->currentItem()) {
            OPMethodAdd(list_, item->data(Qt::UserRole).toInt(), measured_);
            Fill();
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (Testing())
            return;
        if (const QTreeWidgetItem* item = used_->currentItem()) {
            // The line's index serves as the slot in list_, which holds because Fill adds one line
            // per slot in slot order.
            OPMethodRemove(list_, used_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)), measured_);
            Fill();
        }
    });
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(defaults, &QPushButton::clicked, this, [this] {
        if (Testing())
            return;
        OPMethodDefault(list_);
        OPMethodDefault(measured_);
        Fill();
    });
    // A drop in the used list: the order as the lines now stand.
    connect(used_->model(), &QAbstractItemModel::rowsMoved, this, [this] { ReadOrder(); });
    // Comes last because Fill uses both lists and looks the arrow buttons up by name.
    Fill();
}

QPushButton* COperatingPointMethodsDlg::Button(int id) const { return findChild<QPushButton*>(IdName(id)); }

// Clearing the widgets deletes their items, so no item pointer from before the call may be used
// afterwards. The selection returns to the first line.
void COperatingPointMethodsDlg::Fill()
{
    OPMethodRecompute(list_, measured_);
    available_->clear();
    used_->clear();
    for (const int code : OPMethodsAvailable(list_)) {
        auto* item = new QListWidgetItem(QString::fromStdString(OPMethodText(code)), available_);
        item->setData(Qt::UserRole, code);
    }
    for (int slot = 0; slot < OPMethodCount(list_); ++slot) {
        // The tabs in the method's line separate the columns of the tree.
        const QStringList parts = QString::fromStdString(OPMethodLine(list_, slot)).split('\t');
        auto* item = new QTreeWidgetItem(used_, parts);
        item->setData(0, Qt::UserRole, list_.codes[slot]);
        // Lines move between lines, never into one another.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    available_->setCurrentRow(0);
    if (used_->topLevelItemCount() > 0)
        used_->setCurrentItem(used_->topLevelItem(0));
    const bool usedLines = used_->topLevelItemCount() > 0;
    Button(kOpMethodsAdd)->setEnabled(available_->count() > 0);
    for (int id : {kOpMethodsRemove, kOpMethodsUp, kOpMethodsDown})
        Button(id)->setEnabled(usedLines);
}

void COperatingPointMethodsDlg::ReadOrder()
{
    std::vector<int> codes;
    for (int i = 0; i < used_->topLevelItemCount(); ++i)
        codes.push_back(used_->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    // No Fill is needed here, since the lines already stand in the new order.
    OPMethodSetOrder(list_, codes, measured_);
}

void COperatingPointMethodsDlg::Move(int step)
{
    QTreeWidgetItem* item = used_->currentItem();
    if (!item || Testing())
        return;
    const int at = used_->indexOfTopLevelItem(item);
    const int to = at + step;
    // The first line cannot go up nor the last down: with five lines, index 4 and step 1 give 5,
    // and nothing happens.
    if (to < 0 || to >= used_->topLevelItemCount())
        return;
    // Taking the item out does not delete it, and the target index also fits the shortened list:
    // moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    used_->takeTopLevelItem(at);
    used_->insertTopLevelItem(to, item);
    // Keeps the moved method selected, so repeated clicks carry the same one further.
    used_->setCurrentItem(item);
    ReadOrder();
}

bool COperatingPointMethodsDlg::Testing() const { return doc_.operatingPointTiming != 0; }

void COperatingPointMethodsDlg::TestForBest()
{
    if (Testing() || !run_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OPMethodDefault(list_);
    OPMethodDefault(measured_);
    // Set before run_ and cleared only after the results are copied, so Testing() holds for the
    // whole run.
    doc_.operatingPointTiming = 1;
    // OK, Cancel, Default, Test For Best and the lists wait for the run.
    const auto enable = [this](bool on) {
        for (QWidget* control : std::initializer_list<QWidget*>{available_, used_, buttons_})
            control->setEnabled(on);
    };
    enable(false);
    run_();
    enable(true);
    // The run left the list ordered by time, with each method's time and iterations.
    measured_ = list_;
    doc_.operatingPointTiming = 0;
    Fill();
    setFocus();
    QApplication::restoreOverrideCursor();
}

void COperatingPointMethodsDlg::OnCancel()
{
    // Also undoes a reset or a finished test, since both write into list_.
    list_ = restore_;
    CDialog2::OnCancel();
}

void OnOperatingPointMethods(CG2DDoc& doc, std::function<int()> run, QWidget* parent)
{
    COPMethodList* list = OPMethodListOf(doc);
    if (!list)
        return;
    // The dialog keeps references to the document and its list, so both must outlive the modal
    // loop.
    COperatingPointMethodsDlg dialog(doc, *list, std::move(run), parent);
    dialog.DoModal();
}
