/*
 * Lets the user move waveforms and performance functions between an available and a selected list,
 * with arrow buttons or by dragging. In the paired arrays index 0 is waveforms and index 1
 * functions. StoreSelected copies the selected widgets into choice_ after a change, so choice_ is
 * already altered before OK. The number stored with a selected item is its index in the list it
 * was filled from, or -1 for a new item, and OnOK turns these numbers into the row and column
 * maps.
 */
#include "gui/measurements_settings_dialog.h"

#include "plots/g2d_doc.h"
#include "plots/measurements_data.h"
#include "plots/performance_functions.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidgetItem>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace measurements_settings_dialog {

// Waveforms travel only between the two waveform lists, functions between the two function lists.
const char* const kFormats[2] = {"{ONDX-CWPDragListBoxWF}", "{ONDX-CWPDragListBoxPF}"};

QString IdName(int id)
{
    return QString("measurementSettings%1").arg(id);
}

int ItemData(const QListWidgetItem* item)
{
    // -1 stands for no item. An item without stored data would read as 0, which is a valid old
    // index, so a new item has to carry -1 explicitly.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void AddItem(QListWidget& list, const std::string& text, int data)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text), &list);
    item->setData(Qt::UserRole, data);
}

} // namespace measurements_settings_dialog

namespace msd = measurements_settings_dialog;

// ---- the lists ----

CMeasurementDragList::CMeasurementDragList(int kind, bool selected, QWidget* parent)
    : COLEDragAndDropListBox(parent), kind_(kind), selected_(selected)
{
    SetDragFormat(msd::kFormats[kind]);
    // The available lists keep their own order.
    SetAllowReorder(selected);
    // OnAdd takes all the selected rows of an available list, while OnRemove and OnMove work on
    // the one current row of a selected list.
    setSelectionMode(selected ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int CMeasurementDragList::InsertFromGlobal(int index, const QByteArray& block)
{
    // A function dragged onto the available functions only leaves the selection.
    if (kind_ == 1 && !selected_)
        return 1;
    // The code below relies on the inserted item being the current one. Its -1 makes OnOK report
    // the row as new, unlike a move by the arrow buttons, which keeps the old index.
    const int result = COLEDragAndDropListBox::InsertFromGlobal(index, block);
    // A dropped item is new to the selection, even one moved within it.
    if (QListWidgetItem* item = currentItem())
        item->setData(Qt::UserRole, -1);
    return result;
}

Qt::DropAction CMeasurementDragList::GetDropEffect(const QMimeData* data, Qt::KeyboardModifiers keys) const
{
    if (kind_ == 0)
        return Qt::MoveAction;
    if (!selected_)
        return Qt::MoveAction;
    // Into the selected functions: from the available ones always a copy, within the list a move
    // or, with Ctrl, a copy.
    if (DragIndex() == -1)
        return Qt::CopyAction;
    return COLEDragAndDropListBox::GetDropEffect(data, keys);
}

Qt::DropActions CMeasurementDragList::GetDragSourceEffects(int) const
{
    if (kind_ == 0)
        return Qt::MoveAction;
    // The available functions offer only a copy, so one dragged out stays there for further use;
    // the selected ones also allow a move, which lets a function leave the selection.
    return selected_ ? Qt::MoveAction | Qt::CopyAction : Qt::CopyAction;
}

// ---- the dialog ----

CMeasurementsSettingsDlg::CMeasurementsSettingsDlg(QWidget* parent, CG2DDoc& document, CMeasurementChoice& choice)
    : CDialog2(kMeasurementSettingsDialog, static_cast<WinPoint*>(nullptr), parent), document_(document),
      choice_(choice)
{
    setWindowTitle("Measurement Settings");
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QHBoxLayout;
    const struct {
        const char* available;
        const char* selected;
        int availableId, selectedId, firstButton;
    } groups[2] = {
        {"Available Waveforms", "WaveForms Selected", kMeasurementAvailableWaveforms, kMeasurementSelectedWaveforms,
         kMeasurementAddWaveforms},
        {"Available Performance Functions", "Performance Functions Selected", kMeasurementAvailableFunctions,
         kMeasurementSelectedFunctions, kMeasurementAddFunctions},
    };
    for (int k = 0; k < 2; ++k) {
        auto* row = new QGridLayout;
        auto* availableBox = new QGroupBox(groups[k].available, this);
        auto* selectedBox = new QGroupBox(groups[k].selected, this);
        available_[k] = new CMeasurementDragList(k, false, availableBox);
        selected_[k] = new CMeasurementDragList(k, true, selectedBox);
        available_[k]->setObjectName(msd::IdName(groups[k].availableId));
        selected_[k]->setObjectName(msd::IdName(groups[k].selectedId));
        (new QVBoxLayout(availableBox))->addWidget(available_[k]);
        (new QVBoxLayout(selectedBox))->addWidget(selected_[k]);
        // ">" and "<" between the lists, "^" and "V" beside the selected one.
        const struct {
            const char* text;
            Qt::ArrowType arrow;
        } arrows[4] = {{">", Qt::RightArrow}, {"<", Qt::LeftArrow}, {"^", Qt::UpArrow}, {"V", Qt::DownArrow}};
        auto* across = new QVBoxLayout;
        auto* along = new QVBoxLayout;
        // Position b fixes the meaning: 0 adds, 1 removes, 2 moves up, 3 moves down. The
        // connections and UpdateButtons count on it, and the ids run on from firstButton in the
        // same order.
        for (int b = 0; b < 4; ++b) {
            auto* button = new QToolButton(this);
            button->setText(arrows[b].text);
            button->setToolTip(arrows[b].text);
            button->setArrowType(arrows[b].arrow);
            button->setObjectName(msd::IdName(groups[k].firstButton + b));
            buttons_[k][b] = button;
            (b < 2 ? across : along)->addWidget(button);
        }
        across->insertStretch(0);
        across->addStretch();
        along->insertStretch(0);
        along->addStretch();
        row->addWidget(availableBox, 0, 0);
        row->addLayout(across, 0, 1);
        row->addWidget(selectedBox, 0, 2);
        row->addLayout(along, 0, 3);
        kinds->addLayout(row, 1);
        connect(buttons_[k][0], &QToolButton::clicked, this, [this, k] { OnAdd(k); });
        connect(buttons_[k][1], &QToolButton::clicked, this, [this, k] { OnRemove(k); });
        connect(buttons_[k][2], &QToolButton::clicked, this, [this, k] { OnMove(k, -1); });
        connect(buttons_[k][3], &QToolButton::clicked, this, [this, k] { OnMove(k, 1); });
        for (CMeasurementDragList* list : {available_[k], selected_[k]})
            connect(list, &COLEDragAndDropListBox::listChanged, this, [this, k] { OnListChanged(k); });
    }
    layout->addLayout(kinds, 1);
    QDialogButtonBox* box = AddOkCancelButtons(*layout, *this);
    QPushButton* defaults = box->addButton("Default", QDialogButtonBox::ResetRole);
    defaults->setObjectName(msd::IdName(kMeasurementSettingsDefault));
    connect(defaults, &QPushButton::clicked, this, &CMeasurementsSettingsDlg::OnDefault);
    box->addButton("&Help...", QDialogButtonBox::HelpRole);

    // The selected waveforms come first because FillAvailableWaveforms leaves out whatever the
    // selected list holds.
    FillSelected(0);
    FillAvailableWaveforms();
    FillSelected(1);
    FillAvailableFunctions();
    for (int k = 0; k < 2; ++k) {
        if (available_[k]->count() > 0)
            available_[k]->setCurrentRow(0);
        if (selected_[k]->count() > 0)
            selected_[k]->setCurrentRow(0);
        UpdateButtons(k);
    }
}

CMeasurementDragList* CMeasurementsSettingsDlg::List(int id) const
{
    for (int k = 0; k < 2; ++k)
        for (CMeasurementDragList* list : {available_[k], selected_[k]})
            if (list->objectName() == msd::IdName(id))
                return list;
    return nullptr;
}

QAbstractButton* CMeasurementsSettingsDlg::Button(int id) const
{
    for (int k = 0; k < 2; ++k)
        for (QAbstractButton* button : buttons_[k])
            if (button->objectName() == msd::IdName(id))
                return button;
    // Buttons outside the arrow arrays, such as Default, are found among the dialog's children; an
    // unknown id gives null.
    return findChild<QAbstractButton*>(msd::IdName(id));
}

void CMeasurementsSettingsDlg::FillAvailableWaveforms()
{
    QListWidget& list = *available_[0];
    const QString remembered = list.currentItem() ? list.currentItem()->text() : QString();
    list.clear();
    // The set starts with the selected texts and grows with each plot listed, so it drops both
    // chosen waveforms and repeated expressions. With V(1) selected and plots V(1), V(2), V(2),
    // only V(2) is listed, once, with index 1.
    std::set<std::string> taken;
    for (int i = 0; i < selected_[0]->count(); ++i)
        taken.insert(selected_[0]->item(i)->text().toStdString());
    const std::vector<CPlot>& plots = document_.waveforms.plots;
    for (size_t p = 0; p < plots.size(); ++p)
        if (!plots[p].yExpression.empty() && taken.insert(plots[p].yExpression).second)
            msd::AddItem(list, plots[p].yExpression, static_cast<int>(p));
    const QList<QListWidgetItem*> found = list.findItems(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty())
        list.setCurrentItem(found.front());
    else if (list.count() > 0)
        list.setCurrentRow(0);
}

void CMeasurementsSettingsDlg::FillAvailableFunctions()
{
    available_[1]->clear();
    // The list depends on the analysis kind and not on the selection, so adding a function leaves
    // it available for another row.
    for (int f = 0; f < kPerfTableRows; ++f)
        if (IsPerformanceFunctionAllowed(f, document_.analysisKind))
            msd::AddItem(*available_[1], PerformanceFunctionTable[f].name, f);
}

void CMeasurementsSettingsDlg::FillSelected(int kind)
{
    QListWidget& list = *selected_[kind];
    list.clear();
    if (kind == 0)
        for (size_t i = 0; i < choice_.waveforms.size(); ++i)
            msd::AddItem(list, choice_.waveforms[i].text, static_cast<int>(i));
    else
        for (size_t i = 0; i < choice_.functions.size(); ++i)
            msd::AddItem(list, choice_.functions[i], static_cast<int>(i));
}

void CMeasurementsSettingsDlg::StoreSelected(int kind)
{
    const QListWidget& list = *selected_[kind];
    if (kind == 1) {
        choice_.functions.clear();
        for (int i = 0; i < list.count(); ++i)
            choice_.functions.push_back(list.item(i)->text().toStdString());
        return;
    }
    // Each waveform keeps the width it had.
    std::vector<MeasurementWaveform> waveforms;
    // The new vector is built beside the old one because the widths are looked up in
    // choice_.waveforms, which is replaced only at the end. The first entry with the same text
    // gives the width: V(1) stored at 140 keeps 140, and a newly added V(2) gets 100.
    for (int i = 0; i < list.count(); ++i) {
        MeasurementWaveform waveform{list.item(i)->text().toStdString(), 100};
        const auto was = std::find_if(choice_.waveforms.begin(), choice_.waveforms.end(),
                                      [&](const MeasurementWaveform& w) { return w.text == waveform.text; });
        if (was != choice_.waveforms.end())
            waveform.width = was->width;
        waveforms.push_back(std::move(waveform));
    }
    choice_.waveforms = std::move(waveforms);
}

void CMeasurementsSettingsDlg::UpdateButtons(int kind)
{
    buttons_[kind][0]->setEnabled(available_[kind]->count() > 0);
    // These follow the count and not the current row, so OnRemove and OnMove still check for a row
    // themselves.
    for (int b = 1; b < 4; ++b)
        buttons_[kind][b]->setEnabled(selected_[kind]->count() > 0);
}

void CMeasurementsSettingsDlg::OnAdd(int kind)
{
    QListWidget& from = *available_[kind];
    QListWidget& to = *selected_[kind];
    bool added = false;
    // Rows are taken from top to bottom, so the order of the list, not of the clicks, decides how
    // they are appended.
    for (int i = 0; i < from.count(); ++i)
        if (from.item(i)->isSelected()) {
            msd::AddItem(to, from.item(i)->text().toStdString(), -1);
            added = true;
        }
    if (!added)
        return;
    StoreSelected(kind);
    // Refilling clears the list the loop above reads, so it has to wait until the loop is done.
    if (kind == 0)
        FillAvailableWaveforms();
    UpdateButtons(kind);
    to.setCurrentRow(to.count() - 1);
}

void CMeasurementsSettingsDlg::OnRemove(int kind)
{
    QListWidget& list = *selected_[kind];
    const int row = list.currentRow();
    if (row < 0)
        return;
    // takeItem hands ownership of the item to the caller, so it must be deleted here.
    delete list.takeItem(row);
    StoreSelected(kind);
    // A removed waveform comes back to the available list only if a plot of the document has that
    // expression.
    if (kind == 0)
        FillAvailableWaveforms();
    UpdateButtons(kind);
    // The row that took the removed one's place becomes current, or the new last row: with row 2
    // of three removed, min(2, 1) gives row 1.
    if (list.count() > 0)
        list.setCurrentRow(std::min(row, list.count() - 1));
}

void CMeasurementsSettingsDlg::OnMove(int kind, int by)
{
    QListWidget& list = *selected_[kind];
    const int row = list.currentRow();
    // The target is the position after the item is taken out: moving B down in A, B, C leaves A, C
    // and inserts at 2, giving A, C, B. Row 0 moved up gives -1 and is refused below.
    const int to = row + by;
    if (row < 0 || to < 0 || to >= list.count())
        return;
    // The item keeps its old index, so its cells keep their arguments.
    list.insertItem(to, list.takeItem(row));
    list.setCurrentRow(to);
    StoreSelected(kind);
}

void CMeasurementsSettingsDlg::OnDefault()
{
    // The defaults replace the lists in choice_ and the widgets are refilled from them, so the
    // rows are numbered anew from 0 and no longer by the lists the dialog opened with.
    SetDefaultMeasurements(document_, nullptr, choice_.functions, choice_.waveforms);
    FillSelected(0);
    FillAvailableWaveforms();
    FillSelected(1);
    for (int k = 0; k < 2; ++k) {
        UpdateButtons(k);
        for (QListWidget* list : {static_cast<QListWidget*>(available_[k]), static_cast<QListWidget*>(selected_[k])})
            if (list->count() > 0)
                list->setCurrentRow(0);
    }
    choice_.useDefaults = true;
}

void CMeasurementsSettingsDlg::OnListChanged(int kind)
{
    // A drop changes a list without passing through the arrow handlers, so choice_ is brought up
    // to date here.
    StoreSelected(kind);
    UpdateButtons(kind);
}

void CMeasurementsSettingsDlg::OnOK()
{
    // The maps are built last, by walking the lists in their final order, so entry i of a map
    // belongs to row i of its list. If functions F, G, H become G, H and an added K, rowMap is 1,
    // 2, -1.
    choice_.columnMap.clear();
    choice_.rowMap.clear();
    for (int i = 0; i < selected_[0]->count(); ++i)
        choice_.columnMap.push_back(msd::ItemData(selected_[0]->item(i)));
    for (int i = 0; i < selected_[1]->count(); ++i)
        choice_.rowMap.push_back(msd::ItemData(selected_[1]->item(i)));
    CDialog2::OnOK();
}
