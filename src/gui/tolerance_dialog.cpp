/*
 * Narrows a circuit's models by type, model and parameter, and writes LOT and DEV tolerances or a
 * named set into what is selected, through a CToleranceEditor. Selections flow one way: Types
 * refills Models, Models refills Parameters and the sets, and UpdateControls then enables what the
 * selection allows. Items of the Models and sets lists carry indexes into models_ and sets_.sets,
 * so a change to either vector must be followed by a refill of its list. Changes go to the editor
 * at each Apply, not at OK, and Cancel asks the editor to take them back. The two small dialogs
 * ask for a set's name and, when the editor calls back during an Apply, for a missing model name.
 */
#include "gui/tolerance_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/dynamic_modes.h"
#include "gui/format_dialog.h"
#include "gui/sorted_lists.h"
#include "support/message_dialog.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_scan.h"
#include "support/wait_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The one place where an id becomes an object name, used both when a control is made and when
// List, Button, Radio, Combo and Edit look it up: 1944 gives "tol1944".
QString ControlName(int id)
{
    return QString("tol%1").arg(id);
}

QListWidget* MakeList(QWidget* parent, int id)
{
    // The concrete class matters: FillSorted and SelectedData cast the QListWidget pointer back to
    // CListBoxSortSel without a check.
    auto* list = new CListBoxSortSel(parent);
    list->setObjectName(ControlName(id));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlName(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a tolerance
    // field could then press one of them.
    button->setAutoDefault(false);
    return button;
}

// Items in natural order (R2 before R10), each with its data.
void FillSorted(QListWidget* list, const std::vector<std::pair<std::string, int>>& items)
{
    // Sorting separates row from index, so the data must travel with the text: given R10 with data
    // 0 and R2 with data 1, row 0 shows R2 and holds 1. Callers therefore use the item data to get
    // back to their vectors, not the row.
    auto& sorted = static_cast<CListBoxSortSel&>(*list);
    sorted.ResetContent();
    CSortedFillScope fill(sorted);
    sorted.InitStorage(static_cast<int>(items.size()));
    for (const auto& [text, data] : items)
        sorted.AddStringData(text, data);
}

// The item data of the selected items.
std::vector<int> SelectedData(QListWidget* list)
{
    // Valid only for lists created as CListBoxSortSel. The selection is collected afresh on each
    // call, so the result does not follow later clicks.
    CListSelection& selection = static_cast<CListBoxSortSel&>(*list).m_selection;
    selection.Collect(true);
    return selection.Items();
}

void SelectAll(QListWidget* list, bool on)
{
    // Signals stay on here, so the lists and buttons that depend on this one follow through the
    // handlers connected in the constructor.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(on);
}

} // namespace

// ---- Name ----

CToleranceTemplateDlg::CToleranceTemplateDlg(QWidget* parent, std::string& name, const CToleranceSets& sets,
                                             int except)
    : CDialog2(kToleranceNameDialog, nullptr, parent), name_(name), sets_(sets), except_(except)
{
    setWindowTitle("Name");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter Name", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString("name%1").arg(kToleranceNameEdit));
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setObjectName("name1");
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("name2");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CToleranceTemplateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CToleranceTemplateDlg::reject);
}

void CToleranceTemplateDlg::OnInitDialog()
{
    // The text starts as the caller's string: empty for a new set, the present name for a rename,
    // and selected so that typing replaces it.
    edit_->setText(QString::fromStdString(name_));
    edit_->selectAll();
    edit_->setFocus();
    CDialog2::OnInitDialog();
}

void CToleranceTemplateDlg::OnOK()
{
    // name_ refers to the caller's string, so the old value is kept and put back on a refusal; a
    // Cancel after that leaves the caller with the name it passed in.
    const std::string previous = name_;
    name_ = TrimmedCopy(edit_->text().toStdString());
    // The comparison uses the trimmed text, so " A " is tested as "A". except_ lets a set being
    // renamed keep its own name.
    if (sets_.NameUsed(name_, except_)) {
        name_ = previous;
        WaitDialog(nullptr, 0, "E", kMsgToleranceSetNameUsed);
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    CDialog2::OnOK();
}

// ---- Assign Model ----

CToleranceModelNameDlg::CToleranceModelNameDlg(QWidget* parent, CToleranceEditor& editor, int section, int type)
    : CDialog2(kAssignModelDialog, nullptr, parent), editor_(editor), section_(section), type_(type)
{
    setWindowTitle("Assign Model");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Model Name", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString("assign%1").arg(kToleranceNameEdit));
    layout->addWidget(edit_);
    layout->addWidget(new QLabel("Select Components to assign model to", this));
    parts_ = new CListBoxSortSel(this);
    parts_->setObjectName(QString("assign%1").arg(kAssignModelList));
    parts_->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(parts_);
    // The candidates are fetched once, and their order is fixed from here on: names[i] belongs to
    // candidates_[i], and the item data i leads from a selected row back to the record.
    candidates_ = editor_.PartsWithoutModel(section_, type_);
    const std::vector<std::string> names = CToleranceEditor::PartNames(candidates_);
    for (size_t i = 0; i < candidates_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(names[i]), parts_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        // Every candidate starts selected, so OK without further clicks offers the model name to
        // all of them.
        item->setSelected(true);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setObjectName("assign1");
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("assign2");
    buttons->addButton("&Help...", QDialogButtonBox::HelpRole)->setObjectName("assign9");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CToleranceModelNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CToleranceModelNameDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CToleranceModelNameDlg::OnHelp);
}

void CToleranceModelNameDlg::OnOK()
{
    // Indexes are turned back into records through candidates_, which is not altered after the
    // constructor.
    std::vector<CCirRecord*> chosen;
    for (const int index : SelectedData(parts_))
        chosen.push_back(candidates_[static_cast<size_t>(index)]);
    const std::string name = TrimmedCopy(edit_->text().toStdString());
    std::string why;
    // On a refusal the editor's reason is shown and the dialog stays open for another try; name_
    // is set only after success, so Name() does not return a refused name.
    if (!editor_.AssignModel(section_, type_, chosen, name, &why)) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", why.c_str());
        return;
    }
    name_ = name;
    CDialog2::OnOK();
}

// ---- the tolerance dialog ----

CToleranceDlg::CToleranceDlg(QWidget* parent, CCTDoc& doc, std::string setsPath)
    : CDialog2(kToleranceDialog, DialogPositionPoint("Tolerance"), parent), editor_(doc), setsPath_(std::move(setsPath))
{
    setWindowTitle("Tolerances");
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    // One row per list with its two buttons, used for the layout here and for the button
    // connections further down, so an added row must also fit the loop's fixed count of three.
    const struct {
        const char* title;
        int list, all, clear;
    } kLists[] = {{"Types", kTolTypes, kTolTypesAll, kTolTypesClear},
                  {"Models", kTolModels, kTolModelsAll, kTolModelsClear},
                  {"Parameters", kTolParameters, kTolParamsAll, kTolParamsClear}};
    for (int column = 0; column < 3; ++column) {
        // Each list takes two grid columns so that its buttons fit side by side below it: for
        // column 1 the title and list start at grid column 2, and the buttons sit at 2 and 3.
        lists->addWidget(new QLabel(kLists[column].title, this), 0, column * 2, 1, 2);
        lists->addWidget(MakeList(this, kLists[column].list), 1, column * 2, 1, 2);
        lists->addWidget(MakeButton(this, kLists[column].all, "Select All"), 2, column * 2);
        lists->addWidget(MakeButton(this, kLists[column].clear, "Clear All"), 2, column * 2 + 1);
    }
    layout->addLayout(lists);

    auto* groups = new QHBoxLayout;
    const struct {
        const char* title;
        int add, leave, remove, number, distribution, tolerance;
    } kGroups[] = {
        {"LOT", kTolLotAdd, kTolLotLeave, kTolLotRemove, kTolLotNumber, kTolLotDistribution, kTolLotTolerance},
        {"DEV", kTolDevAdd, kTolDevLeave, kTolDevRemove, kTolDevNumber, kTolDevDistribution, kTolDevTolerance}};
    for (const auto& g : kGroups) {
        auto* box = new QGroupBox(g.title, this);
        auto* grid = new QGridLayout(box);
        const std::pair<int, const char*> radios[] = {{g.add, "Add/Change"}, {g.leave, "Leave"}, {g.remove, "Remove"}};
        for (int i = 0; i < 3; ++i) {
            // Radio buttons with the same parent exclude one another, so making the group box the
            // parent keeps the LOT choice independent of the DEV choice.
            auto* radio = new QRadioButton(radios[i].second, box);
            radio->setObjectName(ControlName(radios[i].first));
            grid->addWidget(radio, 0, i);
            // UpdateControls looks up controls that are created further down and uses them without
            // a null check, so no radio may be checked before the constructor has built them all;
            // OnInitDialog checks the first ones.
            connect(radio, &QRadioButton::toggled, this, [this] { UpdateControls(); });
        }
        grid->addWidget(new QLabel("Lot#", box), 1, 0);
        grid->addWidget(new QLabel("Distribution", box), 1, 1);
        grid->addWidget(new QLabel("Tolerance", box), 1, 2);
        auto* number = new QComboBox(box);
        number->setObjectName(ControlName(g.number));
        auto* distribution = new QComboBox(box);
        distribution->setObjectName(ControlName(g.distribution));
        auto* tolerance = new QLineEdit(box);
        tolerance->setObjectName(ControlName(g.tolerance));
        grid->addWidget(number, 2, 0);
        grid->addWidget(distribution, 2, 1);
        grid->addWidget(tolerance, 2, 2);
        groups->addWidget(box);
    }
    layout->addLayout(groups);

    auto* setsBox = new QGroupBox("Tolerance Sets", this);
    auto* setsLayout = new QHBoxLayout(setsBox);
    // Made directly rather than with MakeList, which would set multiple selection, but still a
    // CListBoxSortSel because SelectedData reads it.
    auto* setList = new CListBoxSortSel(setsBox);
    setList->setObjectName(ControlName(kTolSets));
    setsLayout->addWidget(setList);
    auto* setButtons = new QVBoxLayout;
    setButtons->addWidget(MakeButton(setsBox, kTolSetSave, "Save..."));
    setButtons->addWidget(MakeButton(setsBox, kTolSetApply, "Apply"));
    setButtons->addWidget(MakeButton(setsBox, kTolSetDelete, "Delete"));
    setsLayout->addLayout(setButtons);
    layout->addWidget(setsBox);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeButton(this, kTolApply, "Apply"));
    bottom->addWidget(MakeButton(this, kTolFormat, "Format..."));
    bottom->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setObjectName("tol1");
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("tol2");
    buttons->addButton("&Help...", QDialogButtonBox::HelpRole)->setObjectName("tol9");
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CToleranceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CToleranceDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CToleranceDlg::OnHelp);

    // FillModels blocks the Models list's signals while it refills, so the handler below does not
    // run and FillParameters has to be called here. It comes second because it reads the new
    // Models selection.
    connect(List(kTolTypes), &QListWidget::itemSelectionChanged, this, [this] {
        FillModels();
        FillParameters();
    });
    connect(List(kTolModels), &QListWidget::itemSelectionChanged, this, [this] {
        FillParameters();
        FillTemplates();
    });
    connect(List(kTolParameters), &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(List(kTolSets), &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(List(kTolSets), &QListWidget::itemDoubleClicked, this, [this] { OnRenameSet(); });
    for (const auto& l : kLists) {
        // The id is copied because kLists is local to the constructor, while the lambdas run long
        // after it has returned.
        const int list = l.list;
        connect(Button(l.all), &QPushButton::clicked, this, [this, list] { SelectAll(List(list), true); });
        connect(Button(l.clear), &QPushButton::clicked, this, [this, list] { SelectAll(List(list), false); });
    }
    connect(Button(kTolApply), &QPushButton::clicked, this, [this] { ChangeTolerances(nullptr); });
    // The pointer goes straight into sets_.sets. It stays valid for the call because
    // ChangeTolerances refills lists but does not add or remove sets.
    connect(Button(kTolSetApply), &QPushButton::clicked, this, [this] {
        const std::vector<int> chosen = SelectedData(List(kTolSets));
        if (chosen.size() == 1)
            ChangeTolerances(&sets_.sets[static_cast<size_t>(chosen.front())]);
    });
    connect(Button(kTolSetSave), &QPushButton::clicked, this, [this] { OnSaveSet(); });
    connect(Button(kTolSetDelete), &QPushButton::clicked, this, [this] { OnDeleteSet(); });
    connect(Button(kTolFormat), &QPushButton::clicked, this, [this] { OnFormat(); });
    // The editor calls this in the middle of a change when it needs a model name, so a modal
    // dialog can open inside ChangeTolerances.
    editor_.assignModel = [this](int section, int type) { return AssignModelFor(section, type); };
}

// The lookups search all descendants, so controls inside the group boxes are found too. An id
// without a control of that class gives null, which the callers here do not test for.
QListWidget* CToleranceDlg::List(int id) const { return findChild<QListWidget*>(ControlName(id)); }
QPushButton* CToleranceDlg::Button(int id) const { return findChild<QPushButton*>(ControlName(id)); }
QRadioButton* CToleranceDlg::Radio(int id) const { return findChild<QRadioButton*>(ControlName(id)); }
QComboBox* CToleranceDlg::Combo(int id) const { return findChild<QComboBox*>(ControlName(id)); }
QLineEdit* CToleranceDlg::Edit(int id) const { return findChild<QLineEdit*>(ControlName(id)); }

void CToleranceDlg::OnInitDialog()
{
    if (const int status = sets_.Load(setsPath_); status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, setsPath_.c_str());
        // A file that is not ours is not written over when the dialog closes.
        keepFile_ = true;
    }
    // The editor works with its own copy of the number format; formatCopy_ keeps the opening value
    // for OnCancel.
    editor_.format = sets_.format;
    formatCopy_ = sets_.format;
    // Types come first because FillModels asks for their selection.
    FillTypes();
    FillModels();
    for (const int id : {kTolLotNumber, kTolDevNumber}) {
        QComboBox* combo = Combo(id);
        // "None" shifts the numbers by one: index 1 is "0" and index 100 is "99". Group reads the
        // text, so the shift does not matter there.
        combo->addItem("None");
        for (int n = 0; n <= 99; ++n)
            combo->addItem(QString::number(n));
        combo->setCurrentIndex(0);
    }
    for (const int id : {kTolLotDistribution, kTolDevDistribution}) {
        Combo(id)->addItems({"Default", "UNIFORM", "GAUSS", "WCASE"});
        Combo(id)->setCurrentIndex(0);
    }
    Radio(kTolLotAdd)->setChecked(true);
    Radio(kTolDevAdd)->setChecked(true);
    UpdateControls();
    FillTemplates();
    CDialog2::OnInitDialog();
}

void CToleranceDlg::FillTypes()
{
    std::vector<std::pair<std::string, int>> items;
    for (const CToleranceTypeEntry& entry : editor_.Types())
        items.emplace_back(entry.name, entry.type);
    // Keeps the handler on Types, which refills the other lists, from running while this one is
    // only partly filled.
    const QSignalBlocker block(List(kTolTypes));
    FillSorted(List(kTolTypes), std::move(items));
}

void CToleranceDlg::FillModels()
{
    // models_ is replaced and its list refilled in the same call, since the item data are indexes
    // into this vector and old items would point at the wrong entries.
    models_ = editor_.Models(SelectedData(List(kTolTypes)));
    std::vector<std::pair<std::string, int>> items;
    for (size_t i = 0; i < models_.size(); ++i)
        items.emplace_back(models_[i].text, static_cast<int>(i));
    {
        const QSignalBlocker block(List(kTolModels));
        FillSorted(List(kTolModels), std::move(items));
    }
    // Runs after the blocker's scope has ended and sees the refilled list, so the sets offered
    // match the new Models selection.
    FillTemplates();
}

void CToleranceDlg::FillParameters()
{
    // The running index only fills the data slot; SelectedParameters reads the item texts instead.
    std::vector<std::pair<std::string, int>> items;
    int index = 0;
    for (const std::string& entry : editor_.Parameters(SelectedModels()))
        items.emplace_back(entry, index++);
    {
        const QSignalBlocker block(List(kTolParameters));
        FillSorted(List(kTolParameters), std::move(items));
    }
    UpdateControls();
}

void CToleranceDlg::FillTemplates()
{
    // A negative type means the selected models share none, and the list of sets is then left
    // empty.
    const int type = CToleranceEditor::CommonModelType(SelectedModels());
    std::vector<std::pair<std::string, int>> items;
    if (type >= 0)
        for (size_t i = 0; i < sets_.sets.size(); ++i)
            if (sets_.sets[i].modelType == type)
                items.emplace_back(sets_.sets[i].name, static_cast<int>(i));
    // The data is the index in sets_.sets, not the row. If sets 0 and 2 have the common type and
    // set 1 has another, the two rows carry 0 and 2.
    QListWidget* list = List(kTolSets);
    {
        const QSignalBlocker block(list);
        list->clear();
        for (const auto& [text, data] : items) {
            auto* item = new QListWidgetItem(QString::fromStdString(text), list);
            item->setData(Qt::UserRole, data);
        }
    }
    UpdateControls();
}

void CToleranceDlg::UpdateControls()
{
    // Everything is worked out anew from the current selections, so this can be called at any time
    // and any number of times. Without a selected parameter both groups and the main Apply are
    // disabled, whatever the radios say.
    const bool parameters = !List(kTolParameters)->selectedItems().isEmpty();
    const bool lot = parameters && Radio(kTolLotAdd)->isChecked();
    const bool dev = parameters && Radio(kTolDevAdd)->isChecked();
    for (const int id : {kTolLotNumber, kTolLotDistribution})
        Combo(id)->setEnabled(lot);
    Edit(kTolLotTolerance)->setEnabled(lot);
    for (const int id : {kTolDevNumber, kTolDevDistribution})
        Combo(id)->setEnabled(dev);
    Edit(kTolDevTolerance)->setEnabled(dev);
    for (const int id : {kTolLotAdd, kTolLotLeave, kTolLotRemove, kTolDevAdd, kTolDevLeave, kTolDevRemove})
        Radio(id)->setEnabled(parameters);
    Button(kTolApply)->setEnabled(parameters);
    const std::pair<int, std::pair<int, int>> lists[] = {{kTolTypes, {kTolTypesAll, kTolTypesClear}},
                                                         {kTolModels, {kTolModelsAll, kTolModelsClear}},
                                                         {kTolParameters, {kTolParamsAll, kTolParamsClear}}};
    for (const auto& [list, buttons] : lists) {
        Button(buttons.first)->setEnabled(List(list)->count() > 0);
        Button(buttons.second)->setEnabled(List(list)->count() > 0);
    }
    const std::vector<CToleranceModelEntry> models = SelectedModels();
    const bool set = !List(kTolSets)->selectedItems().isEmpty();
    // A set is filled from one model, hence exactly one. Applying a set needs models of one common
    // type, but no selected parameter.
    Button(kTolSetSave)->setEnabled(models.size() == 1);
    Button(kTolSetApply)->setEnabled(set && CToleranceEditor::CommonModelType(models) >= 0);
    Button(kTolSetDelete)->setEnabled(set);
}

std::vector<CToleranceModelEntry> CToleranceDlg::SelectedModels() const
{
    // Returns copies in the order of the selected items. It relies on models_ still being the
    // vector the Models list was filled from.
    std::vector<CToleranceModelEntry> models;
    for (const int index : SelectedData(List(kTolModels)))
        models.push_back(models_[static_cast<size_t>(index)]);
    return models;
}

std::vector<std::string> CToleranceDlg::SelectedParameters() const
{
    std::vector<std::string> names;
    const QListWidget* list = List(kTolParameters);
    // Returns the whole texts, including whatever follows the name, in row order.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            names.push_back(list->item(row)->text().toStdString());
    return names;
}

CToleranceGroup CToleranceDlg::Group(int addId, int numberId, int distributionId, int toleranceId) const
{
    CToleranceGroup group;
    // Leave must have the id right after Add/Change, as 1946 and 1947 for LOT and 1952 and 1953
    // for DEV. When neither is checked the action is Remove.
    group.action = Radio(addId)->isChecked()       ? CToleranceAction::kAddChange
                   : Radio(addId + 1)->isChecked() ? CToleranceAction::kLeave
                                                   : CToleranceAction::kRemove;
    group.number = Combo(numberId)->currentText().toStdString();
    group.distribution = Combo(distributionId)->currentText().toStdString();
    group.tolerance = Edit(toleranceId)->text().toStdString();
    return group;
}

std::string CToleranceDlg::AssignModelFor(int section, int type)
{
    // An empty string tells the editor that no name was given, as on Cancel.
    CToleranceModelNameDlg dialog(this, editor_, section, type);
    return dialog.DoModal() == kIdOk ? dialog.Name() : std::string();
}

void CToleranceDlg::ChangeTolerances(const CToleranceSet* set)
{
    // A copy the editor can write to: an entry whose parts receive a model on the way gets its new
    // name here, while models_ keeps the old one until the lists are refilled.
    std::vector<CToleranceModelEntry> models = SelectedModels();
    const CToleranceGroup lot = Group(kTolLotAdd, kTolLotNumber, kTolLotDistribution, kTolLotTolerance);
    const CToleranceGroup dev = Group(kTolDevAdd, kTolDevNumber, kTolDevDistribution, kTolDevTolerance);
    int changed = 0;
    std::vector<std::string> notWritten;
    editor_.format = sets_.format;
    const int status = editor_.ChangeTolerances(models, SelectedParameters(), lot, dev, set, &changed, &notWritten);
    if (status == kMsgToleranceNotValue || status == kMsgToleranceNegative) {
        // The status does not say which group was refused, so the LOT value is checked again: if
        // LOT is Add/Change and its text fails, LOT is named, otherwise DEV. The field gets the
        // focus and the lists stay as they are.
        const bool lotRefused = lot.action == CToleranceAction::kAddChange && CheckToleranceValue(lot.tolerance) != 0;
        const CToleranceGroup& refused = lotRefused ? lot : dev;
        WaitDialog(nullptr, 0, "E", status, lotRefused ? "LOT" : "DEV", TrimmedCopy(refused.tolerance).c_str());
        QLineEdit* edit = Edit(lotRefused ? kTolLotTolerance : kTolDevTolerance);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    for (const std::string& name : notWritten)
        WaitDialog(nullptr, 0, "sF", 'E', "The tolerances of %s could not be written: no text page of its section can take its model.",
                   name.c_str());
    bool assigned = false;
    // SelectedModels() still gives the entries as they were before the call, in the same order, so
    // a differing name shows that a model was assigned.
    for (size_t i = 0; i < models.size(); ++i)
        assigned = assigned || models[i].model != SelectedModels()[i].model;
    if (changed == 0 && !assigned)
        return;
    // The lists show the new texts; the selection and the top line stay.
    QListWidget* parameters = List(kTolParameters);
    // The top row and the selected texts must be read before the refills below, which drop both.
    // The row is -1 when the list is empty.
    const int top = parameters->indexAt(QPoint(0, 0)).row();
    const std::vector<std::string> selectedNames = SelectedParameters();
    if (assigned) {
        FillModels();
        // The entries keep their selection under their new names.
        const QSignalBlocker block(List(kTolModels));
        for (int row = 0; row < List(kTolModels)->count(); ++row) {
            // Rows may be sorted differently under the new names, so the entry is found through
            // the item data and matched by section, model and type.
            const CToleranceModelEntry& entry = models_[static_cast<size_t>(List(kTolModels)->item(row)->data(Qt::UserRole).toInt())];
            for (const CToleranceModelEntry& model : models)
                if (model.section == entry.section && model.model == entry.model && model.type == entry.type)
                    List(kTolModels)->item(row)->setSelected(true);
        }
    }
    // Must follow the reselection of the models, because the parameters listed are those of the
    // selected models.
    FillParameters();
    {
        const QSignalBlocker block(parameters);
        for (int row = 0; row < parameters->count(); ++row) {
            const std::string text = parameters->item(row)->text().toStdString();
            // Only the part before '=' is compared, since the change has just altered the rest: an
            // entry "BF=100" is found again as "BF" whatever now follows. A text without '=' is
            // compared whole.
            const std::string name = text.substr(0, text.find('='));
            for (const std::string& selected : selectedNames)
                if (selected.substr(0, selected.find('=')) == name)
                    parameters->item(row)->setSelected(true);
        }
    }
    // The refilled list may be shorter than before, so the old row is checked against the new
    // count.
    if (top >= 0 && top < parameters->count())
        parameters->scrollToItem(parameters->item(top), QAbstractItemView::PositionAtTop);
    // FillParameters updated the controls while nothing was selected, and the reselection ran with
    // signals blocked, so the buttons would stay disabled without this call.
    UpdateControls();
}

void CToleranceDlg::OnSaveSet()
{
    const std::vector<CToleranceModelEntry> models = SelectedModels();
    if (models.size() != 1)
        return;
    std::string name;
    // -1 exempts no set, so the new name has to differ from all existing ones.
    CToleranceTemplateDlg dialog(this, name, sets_, -1);
    if (dialog.DoModal() != kIdOk || TrimmedCopy(name).empty())
        return;
    // The set is created first and then filled in place by its index; a negative index means that
    // none was added.
    const int index = sets_.AddTemplate(models.front().type, name.c_str());
    if (index < 0)
        return;
    editor_.FillSetFromModel(sets_.sets[static_cast<size_t>(index)], models.front());
    FillTemplates();
}

void CToleranceDlg::OnRenameSet()
{
    const std::vector<int> chosen = SelectedData(List(kTolSets));
    if (chosen.size() != 1)
        return;
    CToleranceSet& set = sets_.sets[static_cast<size_t>(chosen.front())];
    // The dialog edits a copy, so the set keeps its name until OK.
    std::string name = set.name;
    CToleranceTemplateDlg dialog(this, name, sets_, chosen.front());
    if (dialog.DoModal() != kIdOk)
        return;
    set.name = name;
    FillTemplates();
}

void CToleranceDlg::OnDeleteSet()
{
    const std::vector<int> chosen = SelectedData(List(kTolSets));
    if (chosen.size() != 1)
        return;
    // Erasing moves later sets down by one: after set 0 goes, the former set 2 is set 1. The
    // refill gives the items their new indexes.
    sets_.sets.erase(sets_.sets.begin() + chosen.front());
    FillTemplates();
}

void CToleranceDlg::OnFormat()
{
    // The dialog works directly on sets_.format, which SaveSets writes, and the editor is then
    // given the same value.
    CFormatDlg dialog(this, &sets_.format);
    dialog.DoModal();
    editor_.format = sets_.format;
}

void CToleranceDlg::SaveSets()
{
    // Guards against a second save should both closing paths run; the file is written at most once
    // per dialog.
    if (closed_)
        return;
    closed_ = true;
    if (!keepFile_)
        sets_.Save(setsPath_);
}

void CToleranceDlg::OnOK()
{
    SaveSets();
    CDialog2::OnOK();
}

void CToleranceDlg::OnCancel()
{
    // The format goes back before SaveSets, so the file keeps the one it had at opening. Sets
    // saved, renamed or deleted meanwhile are not undone and are still written.
    editor_.CancelChanges();
    sets_.format = formatCopy_;
    SaveSets();
    CDialog2::OnCancel();
}

bool RunToleranceDialog(QWidget* parent, CCTDoc& doc)
{
    CToleranceDlg dialog(parent, doc, ToleranceSetsPath());
    // The result of DoModal is not used: the editor's Applied() decides whether the circuit counts
    // as changed, since changes are made by Apply while the dialog is open.
    dialog.DoModal();
    if (!dialog.Editor().Applied())
        return false;
    // The next run reads the models' new texts; an open dynamic mode shows them now.
    doc.MarkChanged();
    UpdateDynamicAnalysis(doc);
    return true;
}
