/*
 * Builds the View, Info Page and Spice Type property pages, each of which edits either the
 * program's defaults for new circuits or one circuit, depending on its target. OnInitDialog keeps
 * a snapshot of the values in opened_ and fills the controls, so it has to run before OnOK or
 * OnCancel. In defaults mode OnOK writes straight into the shared default records, and OnCancel
 * puts the snapshot back. In circuit mode OnOK compares with the snapshot and sets keys in the
 * sheet's property copy when something differs. "Default" just reloads the controls, while "Set
 * Default" changes the shared records at once.
 */
#include "gui/circuit_default_pages.h"

#include "app/preferences_section.h"
#include "circuit/shape_choice.h"
#include "components/shape_libraries.h"
#include "gui/bitmap_button.h"
#include "gui/drag_list.h"
#include "support/spice_dialect.h"
#include "support/status_codes.h"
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
#include <strings.h>
#include <climits>
#include <cstdlib>

namespace circuit_default_pages {

constexpr const char* kRestoreHelp = "This restores the internal default settings.";

// Stores the control id as the object name in decimal, so id 1348 can be looked up as "1348", and
// returns the same widget so that creation and naming fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, int id, const char* help)
{
    widget->setObjectName(QString::number(id));
    widget->setStatusTip(help);
    return widget;
}

constexpr const char* kTakeDefaultsHelp =
    "Replaces this circuit's properties with those from the Default Properties for New Circuits dialog box.";
constexpr const char* kSetDefaultHelp = "Makes these settings the defaults of new circuits.";

QPushButton* DefaultButton(QWidget* page, bool defaultsMode = true)
{
    return Named(new QPushButton("Default", page), 1348, defaultsMode ? kRestoreHelp : kTakeDefaultsHelp);
}

// "Set Default", shown in a circuit's sheet only.
QPushButton* SetDefaultButton(QWidget* page, bool defaultsMode)
{
    auto* button = Named(new QPushButton("Set Default", page), kCircuitPageSetDefault, kSetDefaultHelp);
    // The explicit hide keeps the button hidden when its page is shown, and a hidden widget takes
    // no room in the layout, so callers can add it in either mode.
    button->setVisible(!defaultsMode);
    return button;
}

const char* TrueFalse(int on)
{
    return on ? "True" : "False";
}

// The key of the copy set when the value is not the one the page opened with.
void SetIfChanged(CCircuitProperties& props, const char* section, const char* key, const std::string& value,
                  const std::string& opened)
{
    // The comparison is made on the stored text form. A setting without a key that keeps its
    // fallback value, such as 5 for the user grids, therefore gets no key and goes on following
    // the fallback.
    if (value != opened)
        SetPropertyKey(props, section, key, value);
}

struct CCheckRow {
    const char* caption;
    const char* help;
};

// The order is shared with CalculateField and with kCalcKeys in CCirViewPage::OnOK; moving a row
// here alone would tie a caption to another setting.
const CCheckRow kCalculateRows[4] = {
    {"RMS", "Enables the RMS calculation for the voltage, current, and power displays in the circuit."},
    {"Average", "Enables the average calculation for the voltage, current, and power displays in the circuit."},
    {"Peak", "Enables the peak calculation for the voltage, current, and power displays in the circuit."},
    {"Device Voltages",
     "Enables the calculation of voltages and powers across devices. It does not apply to subcircuits or macros."},
};

// The row index is the displayMeasure value, 0 for Last to 3 for Peak. Rows 1 to 3 also depend on
// rows 0 to 2 of kCalculateRows, an offset of one that UpdateDisplayControls relies on.
const CCheckRow kDisplayRows[4] = {
    {"Last", "Defaults the voltage, current, and power display to show the last data point value."},
    {"RMS", "Defaults the voltage, current, and power display to show the RMS value."},
    {"Average", "Defaults the voltage, current, and power display to show the average value."},
    {"Peak", "Defaults the voltage, current, and power display to show the peak value."},
};

// Row i belongs to entry i of kInfoPageSettingFields and kInfoPageSettingKeys, so the three tables
// have to keep the same order.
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

// Gives a pointer into the caller's record, so one index loop can both read and write the four
// switches. It needs a non-const record, which is why callers holding a const one make a copy
// first. The index must be 0 to 3.
int* CalculateField(CCircuitPreferences& values, int which)
{
    int* const fields[4] = {&values.calcRms, &values.calcAverage, &values.calcPeak, &values.calcVoltage};
    return fields[which];
}

// The whole number of a field; false for any other text.
bool ReadWholeNumber(const QLineEdit* field, int* value)
{
    bool ok = false;
    // Parsing in 64 bits lets a number too large for an int be held at the limit instead of
    // refused: 3000000000 becomes 2147483647. Empty text, "1.5" or a number beyond 64 bits fails,
    // and *value is then left untouched.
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
    // Clearing the lowest bit rounds down to an even number, so 7 gives 6 and 1 is first raised to
    // 2. Both limits are even, so the rounding can't leave the range.
    return std::clamp(value, 2, 500) & ~1;
}

// ---- CCirViewPage ----

CCircuitPreferences CircuitViewValues(const CCTDoc& doc, const CCircuitProperties& props)
{
    // The values come from two places: the grids and shape groups from the sheet's property copy,
    // the calculation switches and display measure from the document itself.
    CCircuitPreferences values;
    std::string text;
    // A missing key gives 5. Text that does not start with a number reads as 0 and is then raised
    // to 1 by the clamp.
    values.gridUser = PropertyKey(props, kPropSchematic, "GridUser", &text) ? ClampUserGrids(std::atoi(text.c_str())) : 5;
    values.graphPaper =
        PropertyKey(props, kPropSchematic, kGraphPaperKey, &text) ? ClampGraphPaperGrids(std::atoi(text.c_str())) : 10;
    values.calcRms = doc.valueDisplay.calcRms;
    values.calcAverage = doc.valueDisplay.calcAvg;
    values.calcPeak = doc.valueDisplay.calcPeak;
    values.calcVoltage = doc.valueDisplay.calcVoltage;
    values.displayMeasure = doc.valueDisplay.displayMeasure;
    if (PropertyKey(props, kPropSchematic, kShapeGroupsKey, &text)) {
        std::vector<std::string> groups = ShapeGroupsOfText(text);
        SyncShapeGroupList(groups);
        values.shapeGroups.Merge(groups);
    } else {
        values.shapeGroups.Merge(DefaultShapeGroups());
    }
    return values;
}

// Numbers the rows from 1, so a first group "Main" shows as "1) Main". ShapeGroupsOfRows undoes
// this, and the two have to agree on the ") " mark.
QStringList ShapeGroupRows(const std::vector<std::string>& groups)
{
    QStringList rows;
    for (size_t i = 0; i < groups.size(); ++i)
        rows << QString("%1) %2").arg(i + 1).arg(QString::fromStdString(groups[i]));
    return rows;
}

std::vector<std::string> ShapeGroupsOfRows(const QStringList& rows)
{
    const std::vector<std::string> known = ShapeGroupNames();
    CNameArray groups;
    for (const QString& row : rows) {
        // The first mark ends the number, so a later one stays in the name: "2) A) B" gives "A)
        // B". A row without a mark is looked up by its whole text. The old numbers are ignored;
        // the order of the rows alone counts.
        const int mark = row.indexOf(") ");
        const std::string name = (mark < 0 ? row : row.mid(mark + 2)).toStdString();
        // A row dropped from another list of the program names no group of ours.
        for (const std::string& group : known)
            if (strcasecmp(group.c_str(), name.c_str()) == 0)
                groups.Add(group);
    }
    return groups.Names();
}

CCirViewPage::CCirViewPage(CCircuitPageTarget target) : CPropertyPage2(kCirViewTemplate, "View"), target_(target)
{
    setStatusTip(target.DefaultsMode() ? "Sets the view settings of new schematics."
                                       : "Sets the view settings of this schematic.");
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
        // clicked comes from the user and not from setChecked, so LoadControls can fill the boxes
        // without marking the page modified or running the RMS rule in OnCalculateCheck.
        connect(calculate_[i], &QCheckBox::clicked, this, [this, i] { OnCalculateCheck(i); });
        display_[i] = Named(new QRadioButton(kDisplayRows[i].caption, display), kCirViewDisplayFirst + i,
                            kDisplayRows[i].help);
        displayLayout->addWidget(display_[i]);
        connect(display_[i], &QRadioButton::clicked, this, [this] { SetModified(true); });
    }
    layout->addWidget(calculate, 2, 0);
    layout->addWidget(display, 2, 1);
    auto* priority = new QGroupBox("Shape Group Priority", this);
    auto* priorityLayout = new QGridLayout(priority);
    priority_ = Named(new COLEDragAndDropListBox(priority), kCirViewPriorityList,
                      "Displays the priority of the shape groups to be used in the schematic.");
    auto* up = Named(new CBmpButton(priority), kCirViewPriorityUp, "Moves the selected shape group up.");
    auto* down = Named(new CBmpButton(priority), kCirViewPriorityDown, "Moves the selected shape group down.");
    up->setAccessibleName("^");
    up->SetBitmapId(622);
    down->setAccessibleName("V");
    down->SetBitmapId(623);
    priorityLayout->addWidget(priority_, 0, 0, 3, 1);
    priorityLayout->addWidget(up, 0, 1);
    priorityLayout->addWidget(down, 1, 1);
    priorityLayout->setRowStretch(2, 1);
    layout->addWidget(priority, 0, 2, 3, 1);
    connect(up, &QPushButton::clicked, this, [this] { MovePriority(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MovePriority(1); });
    // Unlike clicked, this signal also follows changes made by the program, so the initialization
    // check keeps the first filling of the list from counting as an edit.
    connect(priority_, &QListWidget::currentRowChanged, this, [this] {
        if (IsInitialized())
            SetModified(true);
    });
    // A row dragged to a new place: the list is read and numbered again.
    connect(priority_, &COLEDragAndDropListBox::listChanged, this, [this] {
        FillPriorityList(ReadPriorityList());
        SetModified(true);
    });
    auto* defaults = DefaultButton(this, target.DefaultsMode());
    layout->addWidget(defaults, 3, 0);
    auto* setDefault = SetDefaultButton(this, target.DefaultsMode());
    layout->addWidget(setDefault, 3, 1);
    layout->setRowStretch(4, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    for (QLineEdit* field : {userGrids_, graphPaperGrids_})
        connect(field, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    // Clamping waits until editing ends. Done at each keystroke, it would turn the "1" of a
    // half-typed "10" in the graph paper field into "2".
    connect(userGrids_, &QLineEdit::editingFinished, this, [this] { ClampField(userGrids_, ClampUserGrids); });
    connect(graphPaperGrids_, &QLineEdit::editingFinished, this,
            [this] { ClampField(graphPaperGrids_, ClampGraphPaperGrids); });
}

void CCirViewPage::OnInitDialog()
{
    opened_ = target_.DefaultsMode() ? PreferenceRecords().circuit : CircuitViewValues(*target_.doc, *target_.props);
    // These are the groups OnOK compares the list with, to tell whether the user reordered it.
    openedGroups_ = opened_.shapeGroups.Names();
    // The stored default list may be empty, which LoadControls shows as the full factory list.
    // Comparing with the stored list would then take an untouched page for a changed one.
    if (target_.DefaultsMode())
        openedGroups_ = DefaultShapeGroups();
    LoadControls(opened_);
}

void CCirViewPage::FillPriorityList(const std::vector<std::string>& groups)
{
    // Clearing and refilling moves the current row, and the handler of that signal would mark the
    // page modified. Callers that stand for a real edit call SetModified themselves.
    const QSignalBlocker block(priority_);
    // The selection is kept by position and not by group. With no selection it goes to row 0, and
    // with row 4 selected and three rows left it goes to row 2.
    const int selected = std::max(0, priority_->currentRow());
    priority_->clear();
    priority_->addItems(ShapeGroupRows(groups));
    if (priority_->count() > 0)
        priority_->setCurrentRow(std::min(selected, priority_->count() - 1));
}

// The list widget is the one place that holds the order being edited, so it is recovered from the
// row texts.
std::vector<std::string> CCirViewPage::ReadPriorityList() const
{
    QStringList rows;
    for (int i = 0; i < priority_->count(); ++i)
        rows << priority_->item(i)->text();
    return ShapeGroupsOfRows(rows);
}

// Swaps the selected group with its neighbour: step -1 on row 2 exchanges rows 2 and 1. With
// nothing selected, or at either end of the list, nothing happens and the page is not marked
// modified.
void CCirViewPage::MovePriority(int step)
{
    const int row = priority_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= priority_->count())
        return;
    std::vector<std::string> groups = ReadPriorityList();
    // Rows that name no known group are dropped while reading, so the vector can be shorter than
    // the list and needs a bound check of its own.
    if (to >= static_cast<int>(groups.size()))
        return;
    std::swap(groups[static_cast<size_t>(row)], groups[static_cast<size_t>(to)]);
    FillPriorityList(groups);
    {
        const QSignalBlocker block(priority_);
        // Refilling kept the old row number, which now holds the other group. Selecting the new
        // row lets repeated clicks carry the same group further.
        priority_->setCurrentRow(to);
    }
    SetModified(true);
}

void CCirViewPage::LoadControls(const CCircuitPreferences& values)
{
    userGrids_->setText(QString::number(values.gridUser));
    graphPaperGrids_->setText(QString::number(values.graphPaper));
    CCircuitPreferences copy = values;
    for (int i = 0; i < 4; ++i)
        calculate_[i]->setChecked(*CalculateField(copy, i) != 0);
    // The clamp keeps a stored measure outside 0 to 3 from indexing past the four buttons.
    display_[std::clamp(values.displayMeasure, 0, 3)]->setChecked(true);
    // Has to follow the setting of both the boxes and the radio button, since it compares them:
    // measure 2 (Average) with the average calculation off ends up as Last.
    UpdateDisplayControls();
    // An empty list stands for the factory priority: "Main" and the shape libraries' groups.
    std::vector<std::string> groups = values.shapeGroups.Names();
    if (groups.empty())
        groups = ShapeGroupNames();
    SyncShapeGroupList(groups);
    FillPriorityList(groups);
}

// Rewrites the field in its held form, so 501 becomes 500 and "007" becomes "7". Text that is not
// a whole number stays as typed, and ReadControls reports it when the values are needed.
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
    // Calculation i feeds display i + 1. A display whose calculation is off can't be chosen, and
    // if it was the chosen one the choice falls back to Last, which needs no calculation and stays
    // enabled.
    for (int i = 0; i < 3; ++i) {
        display_[i + 1]->setEnabled(calculate_[i]->isChecked());
        if (display_[i + 1]->isChecked() && !calculate_[i]->isChecked())
            display_[0]->setChecked(true);
    }
    // While RMS is on, the device voltages box is locked. Turning RMS off unlocks it but leaves
    // its tick as it was.
    calculate_[3]->setEnabled(!calculate_[0]->isChecked());
}

void CCirViewPage::OnCalculateCheck(int which)
{
    SetModified(true);
    UpdateDisplayControls();
    // Switching RMS on by hand also switches on the device voltages. setChecked works on a
    // disabled box, so it doesn't matter that the update above has just locked it.
    if (which == 0 && calculate_[0]->isChecked())
        calculate_[3]->setChecked(true);
}

// Both fields are parsed before anything is stored, so a failure leaves *values unchanged. The
// shape groups are not read here; callers take them from ReadPriorityList.
bool CCirViewPage::ReadControls(CCircuitPreferences* values)
{
    int grids[2] = {};
    QLineEdit* const fields[2] = {userGrids_, graphPaperGrids_};
    for (int i = 0; i < 2; ++i)
        if (!ReadWholeNumber(fields[i], &grids[i])) {
            WaitDialog(nullptr, 0, "%SZ", "Please enter an integer.");
            // Puts the user on the offending field with its text selected, ready to be typed over.
            fields[i]->setFocus();
            fields[i]->selectAll();
            return false;
        }
    values->gridUser = ClampUserGrids(grids[0]);
    values->graphPaper = ClampGraphPaperGrids(grids[1]);
    for (int i = 0; i < 4; ++i)
        *CalculateField(*values, i) = calculate_[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        if (display_[i]->isChecked())
            values->displayMeasure = i;
    return true;
}

void CCirViewPage::OnOK()
{
    // In defaults mode it starts from the live record, so settings this page doesn't show keep
    // their present values when the whole record is written back.
    CCircuitPreferences values = target_.DefaultsMode() ? PreferenceRecords().circuit : opened_;
    if (!ReadControls(&values)) {
        // A refused number raises the sheet's veto, and nothing of this page is stored.
        if (CPageSheet* sheet = GetParentSheet())
            sheet->SetVeto();
        return;
    }
    const std::vector<std::string> groups = ReadPriorityList();
    if (target_.DefaultsMode()) {
        // A list left as it opened keeps following the libraries' groups.
        if (groups != openedGroups_)
            values.shapeGroups.Merge(groups);
        PreferenceRecords().circuit = values;
        return;
    }
    CCircuitProperties& props = *target_.props;
    if (groups != openedGroups_)
        SetPropertyKey(props, kPropSchematic, kShapeGroupsKey, ShapeGroupsText(groups));
    // Each setting is compared on its own: changing the user grids from 5 to 10 sets GridUser to
    // "10" and leaves the other keys alone.
    SetIfChanged(props, kPropSchematic, "GridUser", std::to_string(values.gridUser), std::to_string(opened_.gridUser));
    SetIfChanged(props, kPropSchematic, kGraphPaperKey, std::to_string(values.graphPaper),
                 std::to_string(opened_.graphPaper));
    static constexpr const char* kCalcKeys[4] = {"CalcRMS", "CalcAVG", "CalcPeak", "CalcVoltage"};
    // CalculateField needs a record it may modify, and the snapshot must stay as it is.
    CCircuitPreferences opened = opened_;
    for (int i = 0; i < 4; ++i)
        SetIfChanged(props, kPropSchematic, kCalcKeys[i], TrueFalse(*CalculateField(values, i)),
                     TrueFalse(*CalculateField(opened, i)));
    static constexpr const char* kMeasureNames[4] = {"Last", "RMS", "Average", "Peak"};
    SetIfChanged(props, kPropSchematic, "DisplayMeasure", kMeasureNames[std::clamp(values.displayMeasure, 0, 3)],
                 kMeasureNames[std::clamp(opened_.displayMeasure, 0, 3)]);
}

// The whole record goes back to its state at OnInitDialog, which also undoes an OnOK that ran in
// between.
void CCirViewPage::OnCancel()
{
    // A circuit's copy is the sheet's; only the defaults are changed in place.
    if (target_.DefaultsMode())
        PreferenceRecords().circuit = opened_;
}

void CCirViewPage::OnDefault()
{
    if (target_.DefaultsMode()) {
        CCircuitPreferences factory;
        factory.calcVoltage = 0;   // the page's factory values have the device voltages off
        LoadControls(factory);
    } else {
        // Works on a copy, so filling in the group list for display doesn't alter the stored
        // defaults.
        CCircuitPreferences defaults = PreferenceRecords().circuit;
        defaults.shapeGroups.Merge(DefaultShapeGroups());
        LoadControls(defaults);
    }
    // LoadControls doesn't mark the page itself. opened_ is left alone, so a later OnOK still
    // compares with the values the page opened with.
    SetModified(true);
}

// Takes effect at once and doesn't wait for OK; cancelling a circuit's sheet doesn't undo it. If a
// grid field can't be read, the defaults stay as they were.
void CCirViewPage::OnSetDefault()
{
    CCircuitPreferences values = PreferenceRecords().circuit;
    if (!ReadControls(&values))
        return;
    values.shapeGroups.Merge(ReadPriorityList());
    PreferenceRecords().circuit = values;
}

// ---- CCTInfoPage ----

CCTInfoPage::CCTInfoPage(int documentKind, CCircuitPageTarget target)
    : CPropertyPage2(kInfoPageTemplate, "Info Page"), documentKind_(documentKind), target_(target)
{
    if (!target.DefaultsMode())
        setStatusTip("Sets the Info page contents of this circuit.");
    else
        setStatusTip(documentKind == kDocSchematic ? "Sets the Info page contents of new schematics."
                                                   : "Sets the Info page contents of new SPICE text circuits.");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 10; ++i) {
        checks_[i] = Named(new QCheckBox(kInfoRows[i].caption, this), kInfoPageFirstCheck + i, kInfoRows[i].help);
        layout->addWidget(checks_[i]);
        connect(checks_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            // Each click goes straight into working_, which is the page's real state. The boxes
            // merely show it, so OnOK and OnSetDefault never read them.
            working_.*kInfoPageSettingFields[i] = on ? 1 : 0;
            SetModified(true);
        });
    }
    auto* defaults = DefaultButton(this, target.DefaultsMode());
    layout->addWidget(defaults);
    auto* setDefault = SetDefaultButton(this, target.DefaultsMode());
    layout->addWidget(setDefault);
    layout->addStretch(1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

void CCTInfoPage::OnInitDialog()
{
    // InfoPageDefaults gives the live record for the document kind, which OnOK assigns through;
    // opened_ is a copy and so survives that.
    opened_ = target_.DefaultsMode() ? InfoPageDefaults(documentKind_) : target_.doc->infoListing.settings;
    working_ = opened_;
    LoadControls();
}

// Shows working_ without feeding back into it, because setChecked doesn't raise clicked. Code that
// replaces working_ has to call this to bring the boxes into line.
void CCTInfoPage::LoadControls()
{
    for (int i = 0; i < 10; ++i)
        checks_[i]->setChecked(working_.*kInfoPageSettingFields[i] != 0);
}

void CCTInfoPage::OnOK()
{
    if (target_.DefaultsMode()) {
        InfoPageDefaults(documentKind_) = working_;
        return;
    }
    bool changed = false;
    // Both sides are reduced to on or off first, so two different nonzero values count as equal.
    for (int i = 0; i < 10; ++i)
        changed = changed || (working_.*kInfoPageSettingFields[i] != 0) != (opened_.*kInfoPageSettingFields[i] != 0);
    // The section says all ten switches once any of them changes.
    if (changed)
        for (int i = 0; i < 10; ++i)
            SetPropertyKey(*target_.props, kPropInfoPage, kInfoPageSettingKeys[i],
                           TrueFalse(working_.*kInfoPageSettingFields[i]));
}

void CCTInfoPage::OnCancel()
{
    if (target_.DefaultsMode())
        InfoPageDefaults(documentKind_) = opened_;
}

void CCTInfoPage::OnDefault()
{
    // For the defaults the values come from a freshly constructed settings object, for a circuit
    // from the defaults of its document kind. They stay in working_ until OnOK stores them.
    working_ = target_.DefaultsMode() ? CInfoPageSettings{} : InfoPageDefaults(documentKind_);
    LoadControls();
    SetModified(true);
}

// Stores the switches as the defaults of this document kind at once, whether or not the circuit's
// sheet is later confirmed.
void CCTInfoPage::OnSetDefault()
{
    InfoPageDefaults(documentKind_) = working_;
}

// ---- CSpiceTypePage ----

CSpiceTypePage::CSpiceTypePage(CCircuitPageTarget target) : CPropertyPage2(kSpiceTypeTemplate, "Spice Type"), target_(target)
{
    setStatusTip(target.DefaultsMode() ? "Sets the SPICE dialect of texts that name none."
                                       : "Sets the SPICE dialect of this circuit.");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kSpiceTypeCount; ++i) {
        // A dialect's number is also its control id: kSpiceTypeFirstRadio plus the row index.
        // Check and Checked convert by that offset, so the rows must keep the order of the dialect
        // numbers.
        radios_[i] = Named(new QRadioButton(kDialectRows[i].caption, this), kSpiceTypeFirstRadio + i,
                           kDialectRows[i].help);
        layout->addWidget(radios_[i]);
        connect(radios_[i], &QRadioButton::clicked, this, [this] { SetModified(true); });
    }
    // In defaults mode the page gets neither button.
    if (!target.DefaultsMode()) {
        auto* defaults = DefaultButton(this, false);
        auto* setDefault = SetDefaultButton(this, false);
        layout->addWidget(defaults);
        layout->addWidget(setDefault);
        connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
        connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    }
    layout->addStretch(1);
}

// A number outside the dialect range selects nothing and leaves the present choice as it is.
void CSpiceTypePage::Check(int dialect)
{
    const int index = dialect - kSpiceTypeFirstRadio;
    if (index >= 0 && index < kSpiceTypeCount)
        radios_[index]->setChecked(true);
}

// Returns the dialect number and not the row, so the third button gives kSpiceTypeFirstRadio + 2.
// 0 means that no button is chosen, and callers then store nothing.
int CSpiceTypePage::Checked() const
{
    for (int i = 0; i < kSpiceTypeCount; ++i)
        if (radios_[i]->isChecked())
            return kSpiceTypeFirstRadio + i;
    return 0;
}

void CSpiceTypePage::OnInitDialog()
{
    // opened_ serves both modes: OnCancel restores the default from it, and OnOK uses it to tell
    // whether the circuit's dialect changed.
    opened_ = target_.DefaultsMode() ? DefaultSpiceDialect() : CircuitSpiceType(*target_.doc, *target_.props);
    Check(opened_);
}

void CSpiceTypePage::OnOK()
{
    const int dialect = Checked();
    if (dialect == 0)
        return;
    if (target_.DefaultsMode()) {
        DefaultSpiceDialect() = dialect;
    } else if (dialect != opened_) {
        const char* name = SpiceTypeName(dialect);
        // A dialect without a name is written as "NOTSPICE", so the key still gets a value.
        SetPropertyKey(*target_.props, kPropCircuit, kSpiceTypeKey, name ? name : "NOTSPICE");
    }
}

void CSpiceTypePage::OnCancel()
{
    if (target_.DefaultsMode())
        DefaultSpiceDialect() = opened_;
}

// Selects the current default dialect; the circuit's key is not touched until OnOK.
void CSpiceTypePage::OnDefault()
{
    Check(DefaultSpiceDialect());
    SetModified(true);
}

void CSpiceTypePage::OnSetDefault()
{
    // The test on 0 keeps a page with no button chosen from overwriting the default with a number
    // that is no dialect.
    if (const int dialect = Checked())
        DefaultSpiceDialect() = dialect;
}
