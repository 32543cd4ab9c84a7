/*
 * Two dialogs that edit optimizer settings through copies held in widgets and hand them back on
 * OK. In the first, one table of pages ties widget ids, labels and text members together; the
 * constructor builds the edits from it, Load fills them and OnOK reads them back. The list of
 * methods lives twice, in copy_.methods and in the "Using" widget: adding, removing and resetting
 * change the vector and refill the widget through FillUsing, while moves and drags change the
 * widget and ReadOrder rebuilds the vector. The selected row is kept in a global, so that it
 * outlives the dialog.
 */
#include "gui/optimize_settings_dialog.h"
#include "gui/bitmap_button.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace optimize_settings_dialog {

// The object name is the link between a control id and its widget: Edit and Button search by it,
// so id 19903 is found as "optSettings19903".
QString OptSetId(int id) { return QString("optSettings%1").arg(id); }

// The member pointer lets Load and OnOK copy a text in either direction with one loop, so a new
// field needs only a table entry and its id.
struct COptSettingsField {
    int id;
    const char* label;
    std::string COptimizerSettings::*text;
};

// The method pages in tab order: the method, its tab and its fields.
struct COptSettingsPage {
    // ShowPageOf compares this with the id of a method run. A method that has no page leaves the
    // current tab as it is.
    int method;
    const char* tab;
    std::vector<COptSettingsField> fields;
};

// The position in this table is also the tab index, because the constructor adds the tabs in this
// order and ShowPageOf passes the position to setCurrentIndex. Tabs inserted elsewhere would break
// that match.
const std::vector<COptSettingsPage>& OptSettingsPages()
{
    static const std::vector<COptSettingsPage> pages = {
        {kOptPowell,
         "Powell",
         {{kOptPowellTol, "Maximum Per-iteration Change", &COptimizerSettings::powellTolText},
          {kOptPowellRelPercentTol, "Maximum Percentage Per-iteration Change",
           &COptimizerSettings::powellRelPercentTolText},
          {kOptPowellPercentTol, "Maximum Percentage Error", &COptimizerSettings::powellPercentTolText}}},
        {kOptHooke,
         "Hooke",
         {{kOptHookeTol, "Maximum Per-iteration Change", &COptimizerSettings::hookeTolText},
          {kOptHookePercentTol, "Maximum Percentage Error", &COptimizerSettings::hookePercentTolText},
          {kOptHookeRho, "Step Length Multiplier", &COptimizerSettings::hookeRhoText},
          {kOptHookeEpsilon, "Step Length Tolerance", &COptimizerSettings::hookeEpsilonText},
          {kOptHookeIterMax, "Maximum Iterations", &COptimizerSettings::hookeIterMaxText}}},
        {kOptDifferentialEvolution,
         "DE",
         {{kOptDeMaxIter, "Maximum Iterations", &COptimizerSettings::deMaxIterText},
          {kOptDeIPrint, "Minimum Iterations", &COptimizerSettings::deIPrintText},
          {kOptDePCros, "Crossover Probablilty", &COptimizerSettings::dePCrosText},
          {kOptDeFact, "Mutation Factor", &COptimizerSettings::deFactText},
          {kOptDeMultiplier, "Mulitiplier (Population=Mulitiplier*Variables)", &COptimizerSettings::deMultiplierText}}},
    };
    return pages;
}

// The "Using" entry selected when the dialog was last closed.
struct COptSettingsMemory {
    // Shared by the dialogs of all set-ups, whose lists may differ in length, so OnInitDialog
    // checks it against the current list before use.
    int usingIndex = 0;
};
COptSettingsMemory g_optSettingsMemory;

} // namespace optimize_settings_dialog

using namespace optimize_settings_dialog;

// Keeps a reference to the caller's settings, which must outlive the dialog, and edits copy_ until
// OnOK. The widgets are still without values here; OnInitDialog fills them.
COptimizerSettingsDlg::COptimizerSettingsDlg(QWidget* parent, COptimizerSettings& settings, const QString& suffix,
                                             bool allowLM, bool allowDE)
    : CDialog2(kOptSettingsDialog, nullptr, parent), settings_(settings), copy_(settings), allowLM_(allowLM),
      allowDE_(allowDE)
{
    setWindowTitle(suffix.isEmpty() ? QString("Optimizer Settings") : "Optimizer Settings: " + suffix);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(OptSetId(kOptSettingsTabs));
    for (const COptSettingsPage& page : OptSettingsPages()) {
        auto* widget = new QWidget(tabs_);
        auto* form = new QFormLayout(widget);
        for (const COptSettingsField& field : page.fields) {
            auto* edit = new QLineEdit(widget);
            edit->setObjectName(OptSetId(field.id));
            form->addRow(field.label, edit);
        }
        tabs_->addTab(widget, page.tab);
    }
    layout->addWidget(tabs_);

    auto* general = new QFormLayout;
    auto* range = new QLineEdit(this);
    range->setObjectName(OptSetId(kOptSettingsRangeFactor));
    general->addRow("Initial Range Factor", range);
    initializeEach_ = new QCheckBox("Initialize each Method", this);
    initializeEach_->setObjectName(OptSetId(kOptSettingsInitializeEach));
    general->addRow(initializeEach_);
    layout->addLayout(general);

    auto* lists = new QHBoxLayout;
    auto* availableGroup = new QGroupBox("Available", this);
    auto* availableLayout = new QVBoxLayout(availableGroup);
    available_ = new QListWidget(availableGroup);
    available_->setObjectName(OptSetId(kOptSettingsAvailable));
    availableLayout->addWidget(available_);
    lists->addWidget(availableGroup);
    auto* arrows = new QVBoxLayout;
    const auto addButton = [this, arrows](int id, int bitmap, const char* name) {
        auto* button = new CBmpButton(this);
        button->setObjectName(OptSetId(id));
        button->setAccessibleName(name);
        button->SetBitmapId(bitmap);
        arrows->addWidget(button);
        return button;
    };
    arrows->addStretch();
    QPushButton* add = addButton(kOptSettingsAdd, 625, ">");
    QPushButton* up = addButton(kOptSettingsUp, 622, "^");
    QPushButton* down = addButton(kOptSettingsDown, 623, "V");
    QPushButton* remove = addButton(kOptSettingsRemove, 627, "X");
    arrows->addStretch();
    lists->addLayout(arrows);
    auto* usingGroup = new QGroupBox("Using", this);
    auto* usingLayout = new QVBoxLayout(usingGroup);
    using_ = new QListWidget(usingGroup);
    using_->setObjectName(OptSetId(kOptSettingsUsing));
    // A drag reorders the widget's rows without touching copy_.methods; the rowsMoved connection
    // further down brings the vector into line.
    using_->setDragDropMode(QAbstractItemView::InternalMove);
    using_->setDefaultDropAction(Qt::MoveAction);
    usingLayout->addWidget(using_);
    lists->addWidget(usingGroup);
    layout->addLayout(lists);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* defaults = buttons->addButton("&Default", QDialogButtonBox::ResetRole);
    defaults->setObjectName(OptSetId(kOptSettingsDefault));
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger the reset while
    // this button has the focus.
    defaults->setAutoDefault(false);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    buttons->addButton("&Help...", QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDialog2::OnHelp);

    // The method id travels in the item's user data, so the code that adds or reorders entries
    // does not depend on row numbers or names.
    for (int id = 0; id < 4; ++id) {
        auto* item = new QListWidgetItem(OptMethodLongName(id), available_);
        item->setData(Qt::UserRole, id);
    }
    // With a row selected from the start, ">" has a method to add at the first click.
    available_->setCurrentRow(0);
    connect(add, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = available_->currentItem();
        if (!item || copy_.methods.size() >= kOptMaxMethods)
            return;
        copy_.AddMethod(item->data(Qt::UserRole).toInt());
        FillUsing(static_cast<int>(copy_.methods.size()) - 1);
    });
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = using_->currentRow();
        // The last entry stays, so the list of methods to run can't be emptied from here.
        if (row < 0 || copy_.methods.size() <= 1)
            return;
        copy_.methods.erase(copy_.methods.begin() + row);
        // Selects the entry that moved up into the gap, or the new last one: removing row 2 of
        // three entries leaves two, and min(2, 1) selects row 1.
        FillUsing(std::min(row, static_cast<int>(copy_.methods.size()) - 1));
    });
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Changes copy_ alone, so Cancel after a reset still leaves the caller's settings as they
        // were.
        copy_.SetDefaults(allowLM_, allowDE_);
        Load();
        FillUsing(0);
    });
    connect(initializeEach_, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
    connect(using_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current entry; the remembered index must not take
        // that value.
        if (row < 0)
            return;
        g_optSettingsMemory.usingIndex = row;
        ShowPageOf(row);
    });
    connect(using_->model(), &QAbstractItemModel::rowsMoved, this, [this] { ReadOrder(); });
}

// Gives null for an id no line edit carries. Load and OnOK use the result unchecked, so an id in
// the page table needs its edit built by the constructor.
QLineEdit* COptimizerSettingsDlg::Edit(int id) const { return findChild<QLineEdit*>(OptSetId(id)); }
QPushButton* COptimizerSettingsDlg::Button(int id) const { return findChild<QPushButton*>(OptSetId(id)); }

void COptimizerSettingsDlg::OnInitDialog()
{
    Load();
    const int remembered = g_optSettingsMemory.usingIndex;
    // An index remembered from a longer list falls back to the first entry: 3 remembered with two
    // methods selects row 0.
    FillUsing(remembered >= 0 && remembered < static_cast<int>(copy_.methods.size()) ? remembered : 0);
    CDialog2::OnInitDialog();
}

// Copies texts and the check box from copy_ to the widgets but not the method list, so both
// callers follow it with FillUsing.
void COptimizerSettingsDlg::Load()
{
    for (const COptSettingsPage& page : OptSettingsPages())
        for (const COptSettingsField& field : page.fields)
            Edit(field.id)->setText(QString::fromStdString(copy_.*field.text));
    Edit(kOptSettingsRangeFactor)->setText(QString::fromStdString(copy_.initialRangeFactorText));
    initializeEach_->setChecked(copy_.initializeEach != 0);
}

void COptimizerSettingsDlg::FillUsing(int select)
{
    // Without the block, clear and setCurrentRow would emit currentRowChanged during the rebuild.
    // The handler's work, remembering the row and showing its page, is therefore done by hand
    // below.
    const QSignalBlocker block(using_);
    using_->clear();
    for (const COptMethodRun& entry : copy_.methods) {
        auto* item = new QListWidgetItem(OptMethodLongName(entry.id), using_);
        item->setData(Qt::UserRole, entry.id);
    }
    if (select >= 0 && select < using_->count()) {
        using_->setCurrentRow(select);
        g_optSettingsMemory.usingIndex = select;
        ShowPageOf(select);
    }
    UpdateButtons();
}

void COptimizerSettingsDlg::UpdateButtons()
{
    const int count = using_->count();
    Button(kOptSettingsAdd)->setEnabled(count < kOptMaxMethods);
    // Removing must leave one entry and moving needs two, so a single entry disables the three
    // buttons together.
    for (const int id : {kOptSettingsUp, kOptSettingsDown, kOptSettingsRemove})
        Button(id)->setEnabled(count > 1);
}

void COptimizerSettingsDlg::ShowPageOf(int row)
{
    if (row < 0 || row >= static_cast<int>(copy_.methods.size()))
        return;
    const std::vector<COptSettingsPage>& pages = OptSettingsPages();
    for (size_t tab = 0; tab < pages.size(); ++tab)
        if (pages[tab].method == copy_.methods[static_cast<size_t>(row)].id)
            tabs_->setCurrentIndex(static_cast<int>(tab));
}

void COptimizerSettingsDlg::Move(int step)
{
    const int row = using_->currentRow();
    const int to = row + step;
    // Covers no selection as well as moving the first entry up or the last one down.
    if (row < 0 || to < 0 || to >= using_->count())
        return;
    QListWidgetItem* item = using_->takeItem(row);
    using_->insertItem(to, item);
    using_->setCurrentRow(to);
    // Taking an item out and inserting it again is reported as a removal and an insertion, not as
    // rowsMoved, so the vector has to be rebuilt explicitly.
    ReadOrder();
}

void COptimizerSettingsDlg::ReadOrder()
{
    // Builds the new order from the ids in the items, setting nothing but the id of an entry.
    std::vector<COptMethodRun> order;
    for (int i = 0; i < using_->count() && static_cast<int>(order.size()) < kOptMaxMethods; ++i) {
        COptMethodRun entry;
        entry.id = using_->item(i)->data(Qt::UserRole).toInt();
        order.push_back(entry);
    }
    copy_.methods = std::move(order);
    UpdateButtons();
}

void COptimizerSettingsDlg::OnOK()
{
    // Typed texts reach copy_ only at this point; the method list is already current.
    for (const COptSettingsPage& page : OptSettingsPages())
        for (const COptSettingsField& field : page.fields)
            copy_.*field.text = Edit(field.id)->text().trimmed().toStdString();
    copy_.initialRangeFactorText = Edit(kOptSettingsRangeFactor)->text().trimmed().toStdString();
    copy_.initializeEach = initializeEach_->isChecked() ? 1 : 0;
    // The caller's settings change in this single assignment, which Cancel never reaches.
    settings_ = copy_;
    CDialog2::OnOK();
}

// Binds to the caller's array of exactly four strings, which must outlive the dialog and is
// written in OnOK alone.
COptimizeConstraintsDlg::COptimizeConstraintsDlg(QWidget* parent, std::string (&constraints)[4])
    : CDialog2(kOptConstraintsDialog, nullptr, parent), constraints_(constraints)
{
    setWindowTitle("Constraints");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        edits_[i] = new QLineEdit(QString::fromStdString(constraints_[i]), this);
        // The four ids are consecutive, so the last edit, with i = 3, gets 18955.
        edits_[i]->setObjectName(OptSetId(kOptConstraintEdit + i));
        edits_[i]->setMinimumWidth(360);
        layout->addWidget(edits_[i]);
    }
    AddOkCancelButtons(*layout, *this);
}

void COptimizeConstraintsDlg::OnOK()
{
    for (int i = 0; i < 4; ++i)
        constraints_[i] = edits_[i]->text().trimmed().toStdString();
    CDialog2::OnOK();
}
