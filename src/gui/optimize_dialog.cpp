/*
 * Builds and drives a modal dialog that optimizes circuit parameters against goals, and a small
 * dialog that picks a goal's case. The set-up lives in data_ as two lists, of which
 * kOptVisibleRows rows each are on screen, starting at paramTop_ and goalTop_. Controls are looked
 * up by object name, so the builders have to run before Connect wires them. Handlers write edits
 * into data_, and resultsValid_ decides whether Apply is enabled. OnOptimize keeps its
 * COptimizeRun on the stack, with run_ and running_ telling the other handlers that a run is on.
 * Closing stores the set-up if it differs from the one noted at opening.
 */
#include "gui/optimize_dialog.h"
#include "gui/bitmap_button.h"

#include "analysis/optimizer_quantities.h"
#include "analysis/optimizer_run.h"
#include "analysis/optimizer_section.h"
#include "analysis/optimizer_write_back.h"
#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/format_dialog.h"
#include "gui/optimize_param_dialog.h"
#include "gui/optimize_settings_dialog.h"
#include "gui/plot_property_page.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <strings.h>

namespace optimize_dialog {

// Makes the object name by which a control is found again. The ids of a column run on from its
// first row, so visible row r has the name "opt" plus (first id + r): a first id of 1200 gives
// "opt1203" for row 3. MoveRowFocus cuts off the three letters to get the number back, so the
// prefix must keep its length.
QString OptDlgId(int id) { return QString("opt%1").arg(id); }

// The prompts of the controls, shown in the status bar while the mouse is over them; every row's
// control of a column has the first row's.
struct COptDlgPrompt {
    // With rows set this is the id in the first visible row, and the constructor adds the row
    // number to reach the others.
    int id;
    bool rows;
    const char* prompt;
};
// The constructor passes over an id for which it finds no control, so an entry without a control
// does no harm.
const COptDlgPrompt kOptDlgPrompts[] = {
    {kOptParamEnabled, true, "Takes the parameter into the optimization."},
    {kOptParamRemove, true, "Removes the parameter's row."},
    {kOptParamInsert, true, "Inserts a parameter row."},
    {kOptParamGet, true, "Chooses the parameter to optimize."},
    {kOptParamName, true, "The parameter to optimize."},
    {kOptParamLow, true, "The lowest value the parameter may take."},
    {kOptParamInitial, true, "The value the parameter starts from."},
    {kOptParamHigh, true, "The highest value the parameter may take."},
    {kOptParamCurrent, true, "The parameter's present value."},
    {kOptParamOptimized, true, "The best value found for the parameter."},
    {kOptGoalKind, true, "Whether the goal minimizes, maximizes or equates its expression."},
    {kOptGoalRemove, true, "Removes the goal's row."},
    {kOptGoalInsert, true, "Inserts a goal row."},
    {kOptGoalGet, true, "Composes a performance function for the goal."},
    {kOptGoalExpression, true, "The expression the goal measures."},
    {kOptGoalCase, true, "Chooses the case the goal is measured in."},
    {kOptGoalTo, true, "The value the expression is to equal."},
    {kOptGoalCurrent, true, "The expression's present value."},
    {kOptGoalOptimized, true, "The expression's value at the best point found."},
    {kOptGoalError, true, "The goal's error at the best point found."},
    {kOptFileImport, false, "Makes the goals from a curve read from a file."},
    {kOptClearThat, false, "Clears every goal."},
    {kOptStartInitial, false, "Starts from the parameters' Initial values."},
    {kOptStartExisting, false, "Starts from the values the parameters have now."},
    {kOptUpdatePlot, false, "Shows each better point found while the optimization runs."},
    {kOptMinimizeDialog, false, "Keeps only what a running optimization shows."},
    {kOptTime, false, "The time the optimization has taken."},
    {kOptRmsError, false, "The RMS error of the goals at the best point found."},
    {kOptPercentError, false, "The percent error of the goals at the best point found."},
    {kOptRun, false, "Starts the optimization."},
    {kOptStop, false, "Stops the optimization with the best values found."},
    {kOptApply, false, "Writes the optimized values into the circuit."},
    {kOptFormat, false, "Chooses the number format of the values."},
    {kOptSettings, false, "Chooses the methods of the optimizer and their settings."},
    {kOptConstraints, false, "Edits the constraints the parameters must keep."},
    {kOptClose, false, "Close this dialog."},
    {kOptHelp, false, "Invokes the help topic."},
};

// The columns of the rows whose edits Up and Down move between.
constexpr int kOptDlgParamColumns[] = {kOptParamName, kOptParamLow, kOptParamInitial, kOptParamHigh};
// BuildGoalGroup creates the edits in this order and puts the Case button and text right after the
// expression, so a change here has to be matched in its header columns.
constexpr int kOptDlgGoalColumns[] = {kOptGoalExpression, kOptGoalTo};

// The position in this list is stored as COptGoal::kind and used again as the combo box index, so
// the order has to agree with the values of the kGoal constants.
const char* const kOptDlgGoalKindNames[] = {"Minimizes", "Maximizes", "Equates", "None"};

// Typed texts are compared and stored without their outer blanks, so a space added at the end does
// not count as an edit.
QString OptDlgTrimmed(const QString& text) { return text.trimmed(); }

// A read-only field of results, drawn in blue.
QLineEdit* OptDlgResultField(QWidget* parent, int id)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(OptDlgId(id));
    field->setReadOnly(true);
    // Without focus the field is left out of the Tab order, and Tab goes on to the next control
    // that can be worked.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 255));
    field->setPalette(palette);
    return field;
}

// The text needs at least one character, because the second one is read to choose the width.
QPushButton* OptDlgSmallButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(OptDlgId(id));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in an edit would
    // then press one of these.
    button->setAutoDefault(false);
    // A text of one character has its terminating zero at text[1] and gets the narrow width: "-"
    // and "+" are held to 24 pixels, "Get" and "..." to 40.
    button->setMaximumWidth(text[1] ? 40 : 24);
    return button;
}

} // namespace optimize_dialog

using namespace optimize_dialog;

// Describes a choice as "label=name" pairs joined by ", ", one for each dimension in which the
// chosen value is among the entries. Two dimensions labelled A and B with the entries x and y
// chosen give "A=x, B=y". A dimension whose chosen value matches no entry adds nothing, so the
// text can come out empty.
std::string OptimizerCaseText(const CG2DDoc& doc, const CBranchChoice& choice)
{
    std::string text;
    for (const CBranchDimension& dimension : BranchDimensions(doc, true))
        for (const auto& [value, name] : dimension.entries)
            if (value == choice.Of(dimension.code)) {
                text += (text.empty() ? "" : ", ") + dimension.label + "=" + name;
                // The first matching entry is enough; going on could add the same dimension twice
                // if a value were listed again.
                break;
            }
    return text;
}

// Works on the caller's choice by reference: the rows are filled from it here, and it is written
// to again in OnOK, so Cancel leaves it as it was.
CCaseChoiceDlg::CCaseChoiceDlg(QWidget* parent, const CG2DDoc& doc, CBranchChoice& choice)
    : CDialog2(14280, nullptr, parent), choice_(choice)
{
    setWindowTitle("Case");
    auto* layout = new QVBoxLayout(this);
    panel_ = new CBranchSelDlg(this);
    panel_->BuildRows(doc, 3, 4, false, true);
    panel_->Fill(choice_);
    layout->addWidget(panel_);
    AddOkCancelButtons(*layout, *this);
}

void CCaseChoiceDlg::OnOK()
{
    // The panel has to be read before the base class ends the dialog, because the caller looks at
    // the choice as soon as DoModal returns.
    panel_->ReadBack(choice_);
    CDialog2::OnOK();
}

// Builds all the controls, then wires them, then hands out the prompts. The last two steps find
// controls by name and so need the finished tree. The values are filled in later, by OnInitDialog.
// runStatus_ starts as kStatusAlreadyReported and keeps that value if the dialog closes without a
// run.
COptimizeDlg::COptimizeDlg(CG2DDoc& doc, CCTDoc& circuit, COptimizeData& data, COptimizeHooks hooks, QWidget* parent)
    : CDialog2(kOptimizeDialog, DialogPositionPoint("Optimize"), parent), doc_(doc), circuit_(circuit), data_(data),
      hooks_(std::move(hooks)), format_(OptimizerFormatOf(data, PreferenceRecords().optimizer)),
      runStatus_(kStatusAlreadyReported)
{
    // Set before the controls are built, because the label of the kOptUpdatePlot switch depends on
    // it.
    dynamic_ = doc.analysisKind == kDynamicDc || doc.analysisKind == kDynamicAc;
    setWindowTitle(doc.analysisKind == kDynamicAc   ? "Dynamic AC Optimize"
                   : doc.analysisKind == kDynamicDc ? "Dynamic DC Optimize"
                                                    : "Optimize");
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* find = findGroup_ = new QGroupBox("Find", this);
    auto* findGrid = new QGridLayout(find);
    BuildParamGroup(*findGrid);
    groups->addWidget(find);
    auto* that = thatGroup_ = new QGroupBox("That", this);
    auto* thatGrid = new QGridLayout(that);
    BuildGoalGroup(*thatGrid);
    groups->addWidget(that);
    layout->addLayout(groups);

    auto* lower = new QHBoxLayout;
    auto* start = new QGroupBox("Value to Start With", this);
    auto* startLayout = new QHBoxLayout(start);
    for (const auto& [id, label] : {std::pair{kOptStartInitial, "Initial"}, std::pair{kOptStartExisting, "Existing"}}) {
        // The radio buttons are children of the group box, which makes them exclusive among
        // themselves and lets SetMinimizedLayout hide the whole box through the parent of one of
        // them.
        auto* radio = new QRadioButton(label, start);
        radio->setObjectName(OptDlgId(id));
        startLayout->addWidget(radio);
    }
    lower->addWidget(start);
    auto* switches = new QVBoxLayout;
    for (const auto& [id, label] :
         {std::pair{kOptUpdatePlot, dynamic_ ? "Update Circuit" : "Update Plot"},
          std::pair{kOptMinimizeDialog, "Minimize Dialog"}}) {
        auto* check = new QCheckBox(label, this);
        check->setObjectName(OptDlgId(id));
        switches->addWidget(check);
    }
    lower->addLayout(switches);
    resultGroup_ = new QGroupBox("", this);
    resultGroup_->setObjectName(OptDlgId(kOptResultGroup));
    auto* results = new QGridLayout(resultGroup_);
    int column = 0;
    for (const auto& [id, label] :
         {std::pair{kOptTime, "Time"}, std::pair{kOptRmsError, "RMS Error"}, std::pair{kOptPercentError, "Percent Error"}}) {
        results->addWidget(new QLabel(label, resultGroup_), 0, column);
        // The field goes under its label in the same grid column, and only then does the column
        // advance.
        results->addWidget(OptDlgResultField(resultGroup_, id), 1, column++);
    }
    // The stretch of 1 gives the result box the free width of the row; SetMinimizedLayout takes
    // that width away again.
    lower->addWidget(resultGroup_, 1);
    layout->addLayout(lower);
    status_ = new QLabel(this);
    status_->setObjectName(OptDlgId(kOptStatusLine));
    status_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(status_);

    auto* commands = new QHBoxLayout;
    for (const auto& [id, label] :
         {std::pair{kOptRun, "&Optimize"}, std::pair{kOptStop, "Stop"}, std::pair{kOptApply, "&Apply"},
          std::pair{kOptFormat, "&Format..."}, std::pair{kOptSettings, "&Settings..."},
          std::pair{kOptConstraints, "Constraints..."}, std::pair{kOptClose, "&Close"}, std::pair{kOptHelp, "&Help..."}}) {
        auto* button = new QPushButton(label, this);
        button->setObjectName(OptDlgId(id));
        button->setAutoDefault(false);
        commands->addWidget(button);
    }
    layout->addLayout(commands);
    Connect();
    for (const COptDlgPrompt& prompt : kOptDlgPrompts)
        for (int r = 0; r < (prompt.rows ? kOptVisibleRows : 1); ++r)
            if (QWidget* control = findChild<QWidget*>(OptDlgId(prompt.id + r)))
                control->setStatusTip(prompt.prompt);
    // While the main window shows its status bar, the dialog has one for the prompts.
    CreateStatusBar(1);
}

COptimizeDlg::~COptimizeDlg() = default;

// Lays out the parameter rows on a grid: column 0 holds the switch, 1 to 3 the buttons, 4 to 9 the
// six fields under their headers, and 10 the scroll bar. Grid row 0 is taken by the headers, so
// visible row r stands in grid row r + 1.
void COptimizeDlg::BuildParamGroup(QGridLayout& grid)
{
    QWidget* group = grid.parentWidget();
    const char* const headers[] = {"Parameter", "Low", "Initial", "High", "Current", "Optimized"};
    const int headerIds[] = {kOptParamName, kOptParamLow, kOptParamInitial, kOptParamHigh, kOptParamCurrent,
                             kOptParamOptimized};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(headers[i], group);
        // The label shares its id with the control of the first row. The suffix keeps the two
        // names apart, so that Edit finds the field and ColumnLabel the header.
        label->setObjectName(OptDlgId(headerIds[i]) + "label");
        grid.addWidget(label, 0, 4 + i);
    }
    for (int r = 0; r < kOptVisibleRows; ++r) {
        // The row's switch: the enabled picture when the parameter takes part, the other when not.
        auto* enabled = new CBmpButton(group);
        enabled->setObjectName(OptDlgId(kOptParamEnabled + r));
        enabled->setAccessibleName("Enabled");
        enabled->setCheckable(true);
        enabled->setMaximumWidth(24);
        // The picture has to be set once by hand, because toggled is not emitted for a state that
        // does not change: a row that starts switched off would otherwise have no picture.
        enabled->SetBitmapId(kOptBitmapNotEnabled);
        connect(enabled, &QAbstractButton::toggled, enabled,
                [enabled](bool on) { enabled->SetBitmapId(on ? kOptBitmapEnabled : kOptBitmapNotEnabled); });
        grid.addWidget(enabled, r + 1, 0);
        grid.addWidget(OptDlgSmallButton(group, kOptParamRemove + r, "-"), r + 1, 1);
        grid.addWidget(OptDlgSmallButton(group, kOptParamInsert + r, "+"), r + 1, 2);
        grid.addWidget(OptDlgSmallButton(group, kOptParamGet + r, "Get"), r + 1, 3);
        int column = 4;
        for (const int id : kOptDlgParamColumns) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(OptDlgId(id + r));
            edit->setMinimumWidth(id == kOptParamName ? 110 : 60);
            // The filter sends Up and Down to MoveRowFocus. The read-only result fields do not get
            // it.
            edit->installEventFilter(this);
            grid.addWidget(edit, r + 1, column++);
        }
        grid.addWidget(OptDlgResultField(group, kOptParamCurrent + r), r + 1, column++);
        grid.addWidget(OptDlgResultField(group, kOptParamOptimized + r), r + 1, column);
    }
    paramBar_ = new QScrollBar(Qt::Vertical, group);
    paramBar_->setObjectName(OptDlgId(kOptParamScroll));
    // The bar spans all the visible rows but not the header row.
    grid.addWidget(paramBar_, 1, 10, kOptVisibleRows, 1);
}

// The goal rows follow the same plan as the parameter rows, with a kind list in column 0. The case
// takes two grid columns, its button in 5 and its text in 6, so To starts at 7, the three results
// follow in 8 to 10, and the scroll bar is in 11.
void COptimizeDlg::BuildGoalGroup(QGridLayout& grid)
{
    QWidget* group = grid.parentWidget();
    const char* const headers[] = {"Expression", "Case", "To", "Current", "Optimized", "Error"};
    const int headerColumns[] = {4, 5, 7, 8, 9, 10};
    const int headerIds[] = {kOptGoalExpression, kOptGoalCase, kOptGoalTo, kOptGoalCurrent, kOptGoalOptimized,
                             kOptGoalError};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(headers[i], group);
        label->setObjectName(OptDlgId(headerIds[i]) + "label");
        // The header at index 1, Case, spans both of its columns; the others span one.
        grid.addWidget(label, 0, headerColumns[i], 1, i == 1 ? 2 : 1);
    }
    for (int r = 0; r < kOptVisibleRows; ++r) {
        auto* kind = new QComboBox(group);
        kind->setObjectName(OptDlgId(kOptGoalKind + r));
        for (const char* name : kOptDlgGoalKindNames)
            kind->addItem(name);
        grid.addWidget(kind, r + 1, 0);
        grid.addWidget(OptDlgSmallButton(group, kOptGoalRemove + r, "-"), r + 1, 1);
        grid.addWidget(OptDlgSmallButton(group, kOptGoalInsert + r, "+"), r + 1, 2);
        grid.addWidget(OptDlgSmallButton(group, kOptGoalGet + r, "Get"), r + 1, 3);
        int column = 4;
        for (const int id : kOptDlgGoalColumns) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(OptDlgId(id + r));
            edit->setMinimumWidth(id == kOptGoalExpression ? 220 : 60);
            edit->installEventFilter(this);
            grid.addWidget(edit, r + 1, column++);
            if (id == kOptGoalExpression) {
                grid.addWidget(OptDlgSmallButton(group, kOptGoalCase + r, "..."), r + 1, column++);
                QLineEdit* caseText = OptDlgResultField(group, kOptGoalCaseText + r);
                caseText->setMinimumWidth(90);
                grid.addWidget(caseText, r + 1, column++);
            }
        }
        for (const int id : {kOptGoalCurrent, kOptGoalOptimized, kOptGoalError})
            grid.addWidget(OptDlgResultField(group, id + r), r + 1, column++);
    }
    goalBar_ = new QScrollBar(Qt::Vertical, group);
    goalBar_->setObjectName(OptDlgId(kOptGoalScroll));
    grid.addWidget(goalBar_, 1, 11, kOptVisibleRows, 1);
    auto* buttons = new QHBoxLayout;
    auto* import = new QPushButton("File Import...", group);
    import->setObjectName(OptDlgId(kOptFileImport));
    import->setAutoDefault(false);
    auto* clear = new QPushButton("Clear That", group);
    clear->setObjectName(OptDlgId(kOptClearThat));
    clear->setAutoDefault(false);
    buttons->addWidget(import);
    buttons->addWidget(clear);
    buttons->addStretch();
    // The two buttons take the grid row under the last goal and all twelve columns, 0 to 11.
    grid.addLayout(buttons, kOptVisibleRows + 1, 0, 1, 12);
}

// The row is the visible one, from 0 to kOptVisibleRows - 1, not the index in the list. A larger
// number would run into the ids of another column. The result is null if no line edit has that
// name.
QLineEdit* COptimizeDlg::Edit(int firstId, int row) const { return findChild<QLineEdit*>(OptDlgId(firstId + row)); }
QPushButton* COptimizeDlg::Button(int id, int row) const { return findChild<QPushButton*>(OptDlgId(id + row)); }
// Returns the common base class because it serves both the bitmap switches of the rows and the
// ordinary check boxes.
QAbstractButton* COptimizeDlg::Check(int id, int row) const
{
    return findChild<QAbstractButton*>(OptDlgId(id + row));
}
QComboBox* COptimizeDlg::GoalKind(int row) const { return findChild<QComboBox*>(OptDlgId(kOptGoalKind + row)); }
QRadioButton* COptimizeDlg::StartRadio(int id) const { return findChild<QRadioButton*>(OptDlgId(id)); }
QLabel* COptimizeDlg::ColumnLabel(int firstId) const { return findChild<QLabel*>(OptDlgId(firstId) + "label"); }

// Turns a visible row into its list entry. The index is not checked, so the list must hold at
// least kOptVisibleRows entries and paramTop_ must have been clamped to it. The reference is good
// until the list grows or shrinks.
COptParam& COptimizeDlg::ParamAt(int row) { return data_.params[static_cast<size_t>(paramTop_ + row)]; }
COptGoal& COptimizeDlg::GoalAt(int row) { return data_.goals[static_cast<size_t>(goalTop_ + row)]; }

// Gives a value in the number format chosen for the dialog. A new format therefore shows only in
// texts that are made again.
std::string COptimizeDlg::Text(double value) const
{
    char text[64];
    format_.Format(text, sizeof text, value, 0, 0);
    return text;
}

// Wires the controls. The row handlers capture the visible row r and look up its entry through
// ParamAt or GoalAt when they are called, so scrolling needs no new connections. They listen to
// textEdited, clicked and activated, which Qt does not emit for setText, setChecked and
// setCurrentIndex; filling the rows from data_ therefore does not come back as an edit.
void COptimizeDlg::Connect()
{
    for (int r = 0; r < kOptVisibleRows; ++r) {
        connect(Check(kOptParamEnabled, r), &QCheckBox::clicked, this, [this, r](bool on) {
            ParamAt(r).enabled = on ? 1 : 0;
            Edited();
        });
        connect(Edit(kOptParamName, r), &QLineEdit::textEdited, this,
                [this, r](const QString& text) { ParamNameChanged(r, text); });
        connect(Edit(kOptParamName, r), &QLineEdit::editingFinished, this, [this, r] { ParamNameLeft(r); });
        for (const int id : {kOptParamLow, kOptParamInitial, kOptParamHigh})
            connect(Edit(id, r), &QLineEdit::textEdited, this, [this, r, id](const QString& typed) {
                COptParam& row = ParamAt(r);
                // One handler serves the three range columns, and the captured id picks the string
                // to change.
                std::string& text = id == kOptParamLow ? row.low : id == kOptParamHigh ? row.high : row.initial;
                const std::string value = OptDlgTrimmed(typed).toStdString();
                // The comparison ignores case, so typing "1K" over "1k" neither replaces the
                // stored text nor drops the results.
                if (strcasecmp(value.c_str(), text.c_str()) != 0) {
                    text = value;
                    resultsValid_ = false;
                }
                UpdateButtons();
            });
        connect(Button(kOptParamGet, r), &QPushButton::clicked, this, [this, r] { ParamGet(r); });
        connect(Button(kOptParamInsert, r), &QPushButton::clicked, this, [this, r] { ParamInsert(r); });
        connect(Button(kOptParamRemove, r), &QPushButton::clicked, this, [this, r] {
            data_.RemoveParam(paramTop_ + r);
            // Clamps the scroll position to the list as it is now. With 4 rows visible, a list of
            // 6 scrolled to 2 that loses a row can start at 1 at most.
            ScrollParamTo(paramTop_);
            ShowParamRows();
        });
        connect(GoalKind(r), &QComboBox::activated, this, [this, r](int kind) {
            COptGoal& goal = GoalAt(r);
            // Has to be worked out before the new kind is stored, or a change away from Equates in
            // the one goal that had it would go unnoticed.
            const bool anyEquates = std::any_of(data_.goals.begin(), data_.goals.end(),
                                                [](const COptGoal& g) { return g.kind == kGoalEquates; });
            // Equates does not mix with the other kinds. Choosing it turns every goal that is not
            // None into Equates, and choosing Minimizes or Maximizes while some goal equates turns
            // them all to that kind. Equates, Equates, None becomes Maximizes, Maximizes, None
            // when the first is set to Maximizes. Without an Equates goal, one row can change
            // alone.
            goal.kind = kind;
            if (kind == kGoalNone)
                ClearGoalResult(goal);
            else if (kind == kGoalEquates)
                SetAllGoalKinds(kGoalEquates);
            else if (anyEquates)
                SetAllGoalKinds(kind);
            ShowGoalRows();
            Edited();
        });
        connect(Edit(kOptGoalExpression, r), &QLineEdit::textEdited, this,
                [this, r](const QString& typed) { GoalExpressionChanged(r, typed); });
        connect(Button(kOptGoalGet, r), &QPushButton::clicked, this, [this, r] { GoalGet(r); });
        connect(Button(kOptGoalCase, r), &QPushButton::clicked, this, [this, r] { GoalCase(r); });
        connect(Edit(kOptGoalExpression, r), &QLineEdit::editingFinished, this, [this, r] {
            if (!filling_ && !running_)
                ShowGoalCase(r);
        });
        connect(Edit(kOptGoalTo, r), &QLineEdit::textEdited, this, [this, r](const QString& typed) {
            COptGoal& goal = GoalAt(r);
            const std::string value = OptDlgTrimmed(typed).toStdString();
            // Unlike the texts of the parameter range, the target is compared with its case.
            if (value != goal.to) {
                goal.to = value;
                resultsValid_ = false;
            }
            UpdateButtons();
        });
        connect(Button(kOptGoalInsert, r), &QPushButton::clicked, this, [this, r] { GoalInsert(r); });
        connect(Button(kOptGoalRemove, r), &QPushButton::clicked, this, [this, r] {
            data_.RemoveGoal(goalTop_ + r);
            ScrollGoalTo(goalTop_);
            ShowGoalRows();
            Edited();
        });
    }
    connect(paramBar_, &QScrollBar::valueChanged, this, [this](int position) { ScrollParamTo(position); });
    connect(goalBar_, &QScrollBar::valueChanged, this, [this](int position) { ScrollGoalTo(position); });
    connect(Button(kOptClearThat), &QPushButton::clicked, this, [this] {
        // The list is refilled with blank goals and not emptied, because showing the rows reads
        // kOptVisibleRows entries without asking for the size.
        data_.goals.assign(4, COptGoal{});
        goalTop_ = 0;
        ShowGoalRows();
        Edited();
    });
    connect(Button(kOptFileImport), &QPushButton::clicked, this, [this] {
        // The import starts from the folder that holds the circuit.
        const std::string folder = std::filesystem::path(circuit_.path).parent_path().string();
        COptimizeImportDlg import(this, doc_, data_, folder);
        if (import.DoModal() != QDialog::Accepted)
            return;
        goalTop_ = 0;
        ShowGoalRows();
        Edited();
    });
    for (const int id : {kOptStartInitial, kOptStartExisting})
        connect(StartRadio(id), &QRadioButton::clicked, this, [this, id] {
            data_.useInitialValue = id == kOptStartInitial ? 1 : 0;
            // Needed here because UpdateButtons also switches the Initial edits, which can be
            // typed in when the run starts from Initial values.
            UpdateButtons();
        });
    connect(Check(kOptUpdatePlot), &QCheckBox::clicked, this, [this](bool on) { data_.updatePlot = on ? 1 : 0; });
    connect(Check(kOptMinimizeDialog), &QCheckBox::clicked, this, [this](bool on) {
        data_.minimizeDialog = on ? 1 : 0;
        // During a run the switch acts at once. At other times it is just noted, and
        // EnableControls uses it when the next run starts.
        if (running_)
            SetMinimizedLayout(on);
    });
    connect(Button(kOptRun), &QPushButton::clicked, this, &COptimizeDlg::OnOptimize);
    connect(Button(kOptStop), &QPushButton::clicked, this, &COptimizeDlg::OnStop);
    connect(Button(kOptApply), &QPushButton::clicked, this, &COptimizeDlg::OnApply);
    connect(Button(kOptClose), &QPushButton::clicked, this, &COptimizeDlg::OnOK);
    connect(Button(kOptHelp), &QPushButton::clicked, this, &CDialog2::OnHelp);
    connect(Button(kOptFormat), &QPushButton::clicked, this, [this] {
        CFormatDlg dialog(this, &format_);
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        data_.format = format_.text;
        // Parameter rows keep their results as finished texts, so these are made again from the
        // numbers. The goals keep numbers and are formatted as ShowGoalRows puts them on screen.
        for (COptParam& row : data_.params) {
            row.currentText = Text(row.currentValue);
            row.optimizedText = Text(row.optimizedValue);
        }
        ShowParamRows();
        ShowGoalRows();
        ShowResults();
    });
    connect(Button(kOptSettings), &QPushButton::clicked, this, [this] {
        COptimizerSettingsDlg dialog(this, data_.settings, "", data_.IsLeastSquares(), true);
        dialog.DoModal();
        // The answer of the dialog is not asked for: after Cancel too the settings are parsed
        // again, the results of the methods cleared and the optimization's results dropped.
        data_.settings.ParseValues();
        data_.settings.ClearMethodResults();
        Edited();
    });
    connect(Button(kOptConstraints), &QPushButton::clicked, this, [this] {
        COptimizeConstraintsDlg dialog(this, data_.constraints);
        if (dialog.DoModal() == QDialog::Accepted)
            Edited();
    });
}

// Fills the controls from data_ and notes the set-up in opened_. The ranges of the parameters are
// completed first, so that the rows show them and opened_ already contains them.
void COptimizeDlg::OnInitDialog()
{
    data_.settings.ParseValues();
    data_.settings.ClearMethodResults();
    filling_ = true;
    for (COptParam& row : data_.params)
        FillParamRange(row);
    StartRadio(data_.useInitialValue == 1 ? kOptStartInitial : kOptStartExisting)->setChecked(true);
    Check(kOptUpdatePlot)->setChecked(data_.updatePlot != 0);
    Check(kOptMinimizeDialog)->setChecked(data_.minimizeDialog != 0);
    filling_ = false;
    // The Case column only for an analysis of several cases. A dynamic mode's goals are values of
    // its one run: no performance function, no case, no imported curve.
    severalCases_ = !dynamic_ && OptimizerCaseCount(doc_) > 1;
    if (dynamic_) {
        for (int r = 0; r < kOptVisibleRows; ++r)
            Button(kOptGoalGet, r)->hide();
        Button(kOptFileImport)->hide();
        Button(kOptClearThat)->hide();
    }
    ColumnLabel(kOptGoalCase)->setVisible(severalCases_);
    for (int r = 0; r < kOptVisibleRows; ++r) {
        Button(kOptGoalCase, r)->setVisible(severalCases_);
        Edit(kOptGoalCaseText, r)->setVisible(severalCases_);
    }
    ShowParamRows();
    ShowGoalRows();
    ShowResults();
    Button(kOptStop)->setEnabled(false);
    // Taken as text lines in the form OnOK compares, so OnOK can tell whether there is anything to
    // store.
    opened_ = OptimizeSectionLines(data_, doc_.analysisKind);
    // With a goal to work on, Enter or Space can start the run straight away.
    if (UpdateButtons())
        Button(kOptRun)->setFocus();
    CDialog2::OnInitDialog();
    // A step of the worst case: one run, then the dialog goes.
    if (worstCaseStep_)
        QTimer::singleShot(0, this, [this] {
            OnOptimize();
            OnOK();
        });
}

// Completes the range of a named parameter and reports whether the row has to be shown again. It
// gives up with false when the circuit has no thread, the name is empty or the name is not a known
// quantity.
bool COptimizeDlg::FillParamRange(COptParam& row)
{
    // Quietly: a name that is no quantity of the circuit yet fills nothing (the run says why).
    CThread* run = circuit_.GetThread();
    if (!run || row.name.empty() || !OptimizerQuantityKnown(circuit_, row.name))
        return false;
    // Parsed first so that initialRangeFactor, which is read on the next line, reflects the
    // present text of the settings.
    data_.settings.ParseValues();
    return FillOptimizerRange(doc_, *run, row, data_.settings.initialRangeFactor, format_, nullptr);
}

void COptimizeDlg::UpdateScrollBars()
{
    const auto set = [](QScrollBar* bar, int count, int top) {
        // Setting the range or the value would emit valueChanged, and that would lead through
        // ScrollParamTo or ScrollGoalTo back into showing the rows in the middle of an update.
        const QSignalBlocker block(bar);
        // The bar counts first rows, not rows: 10 entries with 4 visible give 0 to 6. If all the
        // entries fit, the range is 0 to 0 and the bar is hidden.
        bar->setRange(0, std::max(0, count - kOptVisibleRows));
        bar->setPageStep(kOptVisibleRows);
        bar->setValue(top);
        bar->setVisible(count > kOptVisibleRows);
    };
    set(paramBar_, static_cast<int>(data_.params.size()), paramTop_);
    // While a run is on, the bar of the goals is left as it stands.
    if (!running_)
        set(goalBar_, static_cast<int>(data_.goals.size()), goalTop_);
}

void COptimizeDlg::ShowParamRows()
{
    // The clamp comes before any ParamAt, since a list that has become shorter could leave
    // paramTop_ pointing too far down.
    paramTop_ = std::clamp(paramTop_, 0, std::max(0, static_cast<int>(data_.params.size()) - kOptVisibleRows));
    // The former value of filling_ is put back at the end, not plain false, so that a call from
    // within a longer fill does not end that fill early. While it is set, ParamNameLeft ignores an
    // edit that loses the focus.
    const bool quiet = filling_;
    filling_ = true;
    for (int r = 0; r < kOptVisibleRows; ++r) {
        const COptParam& row = ParamAt(r);
        Check(kOptParamEnabled, r)->setChecked(row.enabled != 0);
        Edit(kOptParamName, r)->setText(QString::fromStdString(row.name));
        Edit(kOptParamLow, r)->setText(QString::fromStdString(row.low));
        Edit(kOptParamInitial, r)->setText(QString::fromStdString(row.initial));
        Edit(kOptParamHigh, r)->setText(QString::fromStdString(row.high));
        Edit(kOptParamCurrent, r)->setText(QString::fromStdString(row.currentText));
        Edit(kOptParamOptimized, r)->setText(QString::fromStdString(row.optimizedText));
    }
    filling_ = quiet;
    UpdateScrollBars();
}

// Clamps goalTop_ as ShowParamRows does its own position, then fills the rows, the bar and the
// enabled states from data_. It can be called after any change to the goals.
void COptimizeDlg::ShowGoalRows()
{
    goalTop_ = std::clamp(goalTop_, 0, std::max(0, static_cast<int>(data_.goals.size()) - kOptVisibleRows));
    for (int r = 0; r < kOptVisibleRows; ++r) {
        const COptGoal& goal = GoalAt(r);
        GoalKind(r)->setCurrentIndex(goal.kind);
        Edit(kOptGoalExpression, r)->setText(QString::fromStdString(goal.expression));
        Edit(kOptGoalTo, r)->setText(QString::fromStdString(goal.to));
        ShowGoalCase(r);
        // Values are shown for a goal that has been marked as having an expression, still has its
        // text and is not None. ClearGoalResult takes the mark away, so a changed expression shows
        // blanks and not the values of the former one.
        const bool shown = goal.hasExpression && !goal.expression.empty() && goal.kind != kGoalNone;
        Edit(kOptGoalCurrent, r)->setText(shown ? QString::fromStdString(Text(goal.currentValue)) : QString());
        Edit(kOptGoalOptimized, r)->setText(shown ? QString::fromStdString(Text(goal.optimizedValue)) : QString());
        Edit(kOptGoalError, r)
            ->setText(shown && goal.kind == kGoalEquates ? QString::fromStdString(Text(goal.errorValue)) : QString());
    }
    UpdateScrollBars();
    UpdateGoalRowStates();
}

// Shows the state of the run that run_ points to, and changes nothing when there is none; the
// figures of the last run thus stay on screen after it has ended.
void COptimizeDlg::ShowResults()
{
    const COptimizeRun* run = run_;
    if (!run)
        return;
    // The clock counts milliseconds: 1250 is shown as "1.25 s".
    Edit(kOptTime, 0)->setText(QString::number(clock_.elapsed() / 1000.0, 'f', 2) + " s");
    const bool equates = std::any_of(data_.goals.begin(), data_.goals.end(),
                                     [](const COptGoal& goal) { return goal.kind == kGoalEquates; });
    Edit(kOptRmsError, 0)->setText(equates ? QString::fromStdString(Text(run->RmsError())) : QString());
    Edit(kOptPercentError, 0)
        ->setText(run->PercentErrorValid() ? QString::fromStdString(Text(run->PercentError())) + "%" : QString());
    status_->setText(QString::fromStdString(run->StatusLine()));
    // The box names the method at work (the last one once the run is over).
    if (run->RunningMethod() >= 0)
        resultGroup_->setTitle(OptMethodLongName(run->RunningMethod()));
}

// Brings the enabled states in line with data_ and returns whether at least one goal is not None,
// which OnOptimize takes as its condition for starting. During a run it does nothing and returns
// false, so the states set by EnableControls last until the end.
bool COptimizeDlg::UpdateButtons()
{
    if (running_)
        return false;
    UpdateGoalRowStates();
    for (int r = 0; r < kOptVisibleRows; ++r)
        Edit(kOptParamInitial, r)->setEnabled(data_.useInitialValue == 1);
    const bool any = std::any_of(data_.goals.begin(), data_.goals.end(),
                                 [](const COptGoal& goal) { return goal.kind != kGoalNone; });
    Button(kOptRun)->setEnabled(any);
    Button(kOptApply)->setEnabled(resultsValid_);
    return any;
}

// The target can be typed for Equates alone, and a goal set to None has its expression locked as
// well.
void COptimizeDlg::UpdateGoalRowStates()
{
    for (int r = 0; r < kOptVisibleRows; ++r) {
        const int kind = GoalAt(r).kind;
        Edit(kOptGoalTo, r)->setEnabled(kind == kGoalEquates);
        Edit(kOptGoalExpression, r)->setEnabled(kind != kGoalNone);
    }
}

// resultsValid_ has to fall first, because UpdateButtons derives the state of Apply from it.
void COptimizeDlg::Edited()
{
    resultsValid_ = false;
    UpdateButtons();
}

// Clears the stored results of a goal and, if it is in view, its three fields. The row is found by
// comparing addresses, so the argument must be the entry in data_ itself and not a copy.
void COptimizeDlg::ClearGoalResult(COptGoal& goal)
{
    goal.optimizedValue = goal.currentValue = goal.errorValue = 0.0;
    goal.hasExpression = 0;
    for (int r = 0; r < kOptVisibleRows; ++r)
        if (&GoalAt(r) == &goal)
            for (const int id : {kOptGoalCurrent, kOptGoalOptimized, kOptGoalError})
                Edit(id, r)->clear();
}

// Goals that are None are passed over, so switching the kind of the others does not bring an
// unused row to life.
void COptimizeDlg::SetAllGoalKinds(int kind)
{
    for (COptGoal& goal : data_.goals)
        if (goal.kind != kGoalNone)
            goal.kind = kind;
    ShowGoalRows();
}

// Stores a new name and resets the row's results, which belonged to the former parameter. As the
// comparison ignores case, retyping the same name in other letters keeps both the stored spelling
// and the results. The range is left for ParamNameLeft, so it is not worked out from half-typed
// names.
void COptimizeDlg::ParamNameChanged(int r, const QString& typed)
{
    COptParam& row = ParamAt(r);
    const std::string value = OptDlgTrimmed(typed).toStdString();
    if (strcasecmp(value.c_str(), row.name.c_str()) != 0) {
        row.name = value;
        row.optimizedValue = 0.0;
        row.currentText = row.optimizedText = Text(0.0);
        Edit(kOptParamCurrent, r)->setText("0");
        Edit(kOptParamOptimized, r)->setText("0");
        resultsValid_ = false;
    }
    UpdateButtons();
}

void COptimizeDlg::ParamNameLeft(int r)
{
    if (filling_ || running_)
        return;
    // The rows are shown again only when something was filled in, as the range may have put new
    // texts in the Low, Initial and High fields.
    if (FillParamRange(ParamAt(r)))
        ShowParamRows();
}

void COptimizeDlg::ParamGet(int r)
{
    // The dialog works on a copy of the name, so Cancel leaves the row as it was.
    std::string text = ParamAt(r).name;
    COptimizeOptionsDlg dialog(this, circuit_, text);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    Edit(kOptParamName, r)->setText(QString::fromStdString(text));
    // setText does not emit textEdited, and editingFinished does not follow from it either, so the
    // two steps of typing a name are carried out by hand: first storing it, then filling its
    // range.
    ParamNameChanged(r, QString::fromStdString(text));
    ParamNameLeft(r);
    Edited();
}

void COptimizeDlg::GoalExpressionChanged(int r, const QString& typed)
{
    COptGoal& goal = GoalAt(r);
    const std::string value = OptDlgTrimmed(typed).toStdString();
    if (value != goal.expression) {
        // The text is stored before ShowGoalCase is called, because whether a case is shown
        // depends on the expression being there.
        goal.expression = value;
        ClearGoalResult(goal);
        resultsValid_ = false;
        ShowGoalCase(r);
    }
    UpdateButtons();
}

void COptimizeDlg::ShowGoalCase(int r)
{
    // The one case the goal's choice selects; none for a goal without an expression.
    const COptGoal& goal = GoalAt(r);
    const std::string caseText = severalCases_ && goal.kind != kGoalNone && !goal.expression.empty()
                                     ? OptimizerCaseText(doc_, goal.caseChoice)
                                     : std::string();
    // The tool tip is cut to the first 80 bytes, while the field holds the whole text.
    const QString tip = QString::fromStdString(caseText.substr(0, 80));
    Edit(kOptGoalCaseText, r)->setText(QString::fromStdString(caseText));
    Edit(kOptGoalCaseText, r)->setToolTip(tip);
    Button(kOptGoalCase, r)->setToolTip(tip);
}

void COptimizeDlg::GoalCase(int r)
{
    // The lists are the dimensions of a run: without one the analysis runs first.
    if (doc_.waveforms.branchCount == 0 && (!hooks_.rerun || hooks_.rerun() != kStatusOk))
        return;
    COptGoal& goal = GoalAt(r);
    // The dialog edits a copy, which goes into the goal after OK.
    CBranchChoice choice = goal.caseChoice;
    CCaseChoiceDlg dialog(this, doc_, choice);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    goal.caseChoice = choice;
    ShowGoalRows();
    Edited();
}

// Puts the call composed by the hook into the expression, replacing the selection or else going in
// at the cursor. With "x" selected in "2*x", start is 2 and length 1, so the call takes the place
// of the "x". An empty answer leaves the text alone, and the edit gets the focus back either way.
void COptimizeDlg::GoalGet(int r)
{
    QLineEdit* edit = Edit(kOptGoalExpression, r);
    // The selection as Get was pressed: the edit loses it while the builder has the focus.
    const int start = edit->selectionStart();
    const int length = static_cast<int>(edit->selectedText().size());
    const std::string call = hooks_.performanceFunction(edit->text().toStdString());
    if (!call.empty()) {
        // selectionStart is -1 when nothing was selected; the cursor then stays where it is and
        // the call is inserted there.
        if (start >= 0)
            edit->setSelection(start, length);
        edit->insert(QString::fromStdString(call));
    }
    edit->setFocus();
    GoalExpressionChanged(r, edit->text());
    Edited();
}

// Inserts a row below visible row r and moves the focus to its name, unless the list already holds
// kOptMaxParams entries.
void COptimizeDlg::ParamInsert(int r)
{
    if (data_.params.size() >= kOptMaxParams)
        return;
    data_.InsertParam(paramTop_ + r + 1);
    // Below the last visible row the new one would be out of view, so the list scrolls by one.
    // With 4 rows visible from the top, inserting at r = 3 creates index 4, paramTop_ becomes 1,
    // and the new row appears again as visible row 3.
    if (r == kOptVisibleRows - 1)
        ++paramTop_;
    ShowParamRows();
    Edit(kOptParamName, std::min(r + 1, kOptVisibleRows - 1))->setFocus();
    Edited();
}

void COptimizeDlg::GoalInsert(int r)
{
    // The new goal starts as a copy of the one above, with its kind, expression and case but an
    // empty target. It is copied by value because the insertion may move the list's storage.
    COptGoal copy = GoalAt(r);
    copy.to.clear();
    const auto at = data_.goals.begin() + goalTop_ + r + 1;
    data_.goals.insert(at, copy);
    if (r == kOptVisibleRows - 1)
        ++goalTop_;
    ShowGoalRows();
    Edit(kOptGoalExpression, std::min(r + 1, kOptVisibleRows - 1))->setFocus();
    Edited();
}

void COptimizeDlg::ScrollParamTo(int position)
{
    position = std::clamp(position, 0, std::max(0, static_cast<int>(data_.params.size()) - kOptVisibleRows));
    // An unchanged position returns at once, which saves filling the rows again.
    if (position == paramTop_)
        return;
    paramTop_ = position;
    ShowParamRows();
}

void COptimizeDlg::ScrollGoalTo(int position)
{
    position = std::clamp(position, 0, std::max(0, static_cast<int>(data_.goals.size()) - kOptVisibleRows));
    if (position == goalTop_)
        return;
    goalTop_ = position;
    ShowGoalRows();
}

// Moves the focus one row up or down in the same column, scrolling as needed and wrapping round at
// both ends. With 10 entries, 4 of them visible, Up from index 0 gives -1 and so 9; the top
// becomes 9 - 3 = 6 and the focus lands on visible row 3. Down from index 9 returns to index 0
// with the top at 0.
void COptimizeDlg::MoveRowFocus(QLineEdit* edit, int step)
{
    const int id = edit->objectName().mid(3).toInt();
    const bool param = id >= kOptParamName && id < kOptParamHigh + kOptVisibleRows;
    // Recovers the first id of the column by rounding the distance from the name column down to
    // whole columns. With 4 visible rows a distance of 6 becomes 6 / 4 * 4 = 4, the second column,
    // and the row is 2. This needs the four parameter columns to have ids in adjoining blocks of
    // kOptVisibleRows, from Name to High, and the To ids to lie above those of Expression.
    const int first = param ? (id - kOptParamName) / kOptVisibleRows * kOptVisibleRows + kOptParamName
                            : (id >= kOptGoalTo ? kOptGoalTo : kOptGoalExpression);
    const int visible = id - first;
    const int count = static_cast<int>(param ? data_.params.size() : data_.goals.size());
    int& top = param ? paramTop_ : goalTop_;
    int target = top + visible + step;
    if (target < 0)
        target = count - 1;
    else if (target >= count)
        target = 0;
    // Scrolls just far enough to bring the target in as the first or the last visible row.
    if (target < top)
        top = target;
    else if (target > top + kOptVisibleRows - 1)
        top = target - (kOptVisibleRows - 1);
    // The rows are shown before the focus moves, so that selectAll takes in the text of the new
    // entry.
    param ? ShowParamRows() : ShowGoalRows();
    QLineEdit* next = Edit(first, target - top);
    next->setFocus();
    next->selectAll();
}

bool COptimizeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                MoveRowFocus(edit, key == Qt::Key_Up ? -1 : 1);
                // Returning true ends the handling of the key here; the edit does not see it.
                return true;
            }
        }
    return CDialog2::eventFilter(watched, event);
}

// Switches between editing and running. Stop has the opposite state of the others, while Help and
// the two check boxes are left usable during a run.
void COptimizeDlg::EnableControls(bool enable)
{
    for (const int id : {kOptRun, kOptClose, kOptFormat, kOptSettings, kOptConstraints, kOptFileImport, kOptClearThat,
                         kOptApply})
        Button(id)->setEnabled(enable);
    for (int r = 0; r < kOptVisibleRows; ++r) {
        Check(kOptParamEnabled, r)->setEnabled(enable);
        for (const int id : {kOptParamGet, kOptParamInsert, kOptParamRemove, kOptGoalInsert, kOptGoalRemove, kOptGoalGet,
                             kOptGoalCase})
            Button(id, r)->setEnabled(enable);
        // The edits become read-only and not disabled, so they can keep the focus and Up and Down
        // still move through the rows during a run.
        for (const int id : {kOptParamName, kOptParamLow, kOptParamInitial, kOptParamHigh, kOptGoalExpression, kOptGoalTo})
            Edit(id, r)->setReadOnly(!enable);
        GoalKind(r)->setEnabled(enable);
    }
    for (const int id : {kOptStartInitial, kOptStartExisting})
        StartRadio(id)->setEnabled(enable);
    Button(kOptStop)->setEnabled(!enable);
    if (!enable) {
        SetMinimizedLayout(data_.minimizeDialog != 0);
    } else {
        // Comes after everything has been enabled, because it disables again what does not fit the
        // data, such as Apply without valid results. It works only once running_ is false.
        UpdateButtons();
        SetMinimizedLayout(false);
    }
}

// Packs the dialog into a small form for the time of a run, or puts the full form back. Packing
// records all the positions, hides what is not needed, switches the layouts off and places the
// rest by hand. Restoring goes back through those records and then lets the layouts take over
// again. A call for the form already in use does nothing.
void COptimizeDlg::SetMinimizedLayout(bool minimized)
{
    // A dialog that is not shown (a worst-case step run without windows) has no layout to pack.
    if (minimized == layoutMinimized_ || (minimized && !isVisible()))
        return;
    layoutMinimized_ = minimized;
    QLayout* const layouts[] = {layout(), findGroup_->layout(), thatGroup_->layout()};
    if (!minimized) {
        for (QWidget* widget : minimizedHidden_)
            widget->show();
        minimizedHidden_.clear();
        for (const auto& [widget, rect] : fullRects_)
            widget->setGeometry(rect);
        // The layout may have left a minimum size on the window, which would hold up the resize.
        setMinimumSize(0, 0);
        move(fullWindow_.topLeft());
        resize(fullWindow_.size());
        for (QLayout* managed : layouts)
            managed->setEnabled(true);
        layout()->activate();
        return;
    }

    // The full layout's places: the packing measures from them, the restore puts them back.
    std::vector<QWidget*> moved = {findGroup_, thatGroup_, paramBar_, goalBar_, Button(kOptStop),
                                   Check(kOptUpdatePlot), Check(kOptMinimizeDialog), resultGroup_, status_};
    for (const int id : {kOptParamName, kOptParamCurrent, kOptParamOptimized, kOptGoalExpression, kOptGoalCurrent,
                         kOptGoalOptimized, kOptGoalError}) {
        moved.push_back(ColumnLabel(id));
        for (int r = 0; r < kOptVisibleRows; ++r)
            moved.push_back(Edit(id, r));
    }
    fullRects_.clear();
    // The positions are noted before anything is hidden or moved. All the later sums use these
    // figures through full(), so moving one control does not disturb the place of the next.
    for (QWidget* widget : moved)
        fullRects_.emplace_back(widget, widget->geometry());
    fullWindow_ = QRect(pos(), size());
    const auto full = [this](QWidget* widget) {
        for (const auto& [w, rect] : fullRects_)
            if (w == widget)
                return rect;
        return widget->geometry();
    };

    // What editing needs goes; the names, the values and the run's own controls stay.
    minimizedHidden_.clear();
    const auto hide = [this](QWidget* widget) {
        // Only what is visible goes on the list, so controls hidden for good, such as the Case
        // column of a single case, do not appear when the full form returns.
        if (widget && widget->isVisible()) {
            widget->hide();
            minimizedHidden_.push_back(widget);
        }
    };
    for (int r = 0; r < kOptVisibleRows; ++r) {
        for (const int id : {kOptParamGet, kOptParamInsert, kOptParamRemove, kOptGoalInsert, kOptGoalRemove, kOptGoalGet,
                             kOptGoalCase})
            hide(Button(id, r));
        hide(Check(kOptParamEnabled, r));
        for (const int id : {kOptParamLow, kOptParamInitial, kOptParamHigh, kOptGoalTo, kOptGoalCaseText})
            hide(Edit(id, r));
        hide(GoalKind(r));
    }
    for (const int id : {kOptParamLow, kOptParamInitial, kOptParamHigh, kOptGoalTo, kOptGoalCase})
        hide(ColumnLabel(id));
    for (const int id : {kOptFileImport, kOptClearThat, kOptRun, kOptApply, kOptFormat, kOptSettings, kOptConstraints,
                         kOptClose, kOptHelp})
        hide(Button(id));
    hide(StartRadio(kOptStartInitial)->parentWidget());
    for (QLayout* managed : layouts)
        managed->setEnabled(false);

    // m: the room under the last parameter row; g: the gap between the value columns.
    const QRect find = full(findGroup_);
    const QRect that = full(thatGroup_);
    // QRect::bottom() is the last line inside a rectangle, hence the extra 1: a group 200 high
    // whose last edit has its bottom at 187 leaves 12. The edit's position is relative to the
    // group, so the group's height can be used directly.
    const int m = std::max(4, find.height() - full(Edit(kOptParamName, kOptVisibleRows - 1)).bottom() - 1);
    const int g = std::max(2, full(Edit(kOptParamOptimized, 0)).left() - full(Edit(kOptParamCurrent, 0)).right() - 1);
    const auto place = [&full](QWidget* widget, int x, int y, int width = -1, int height = -1) {
        // A width or height of -1 keeps the size from the full form.
        const QRect rect = full(widget);
        widget->setGeometry(x, y, width < 0 ? rect.width() : width, height < 0 ? rect.height() : height);
    };

    // "Find": the names and the two value columns side by side from its left edge, then its bar.
    int x = m;
    for (const int id : {kOptParamName, kOptParamCurrent, kOptParamOptimized}) {
        int width = full(ColumnLabel(id)).width();
        place(ColumnLabel(id), x, full(ColumnLabel(id)).top());
        for (int r = 0; r < kOptVisibleRows; ++r) {
            place(Edit(id, r), x, full(Edit(id, r)).top());
            width = std::max(width, full(Edit(id, r)).width());
        }
        x += width + g;
    }
    // The loop leaves x one gap past the last column; this turns that gap into the wider margin m.
    x += m - g;
    place(paramBar_, x, full(paramBar_).top());
    const int findWidth = x + full(paramBar_).width() + m;
    findGroup_->setGeometry(find.left(), find.top(), findWidth, find.height());

    // "That": beside it up to its own right edge, on the rows of "Find"; the value columns stay
    // where they stood, the expressions take the room up to them.
    const int thatLeft = find.left() + findWidth + m;
    // The group's left edge moves left by this amount, and its children are placed relative to
    // that edge, so adding it keeps them in place on the dialog. If the group goes from 500 to
    // 300, shift is 200, and a field at 250 inside it moves to 450: 500 + 250 and 300 + 450 are
    // both 750.
    const int shift = that.left() - thatLeft;
    thatGroup_->setGeometry(thatLeft, find.top(), that.right() + 1 - thatLeft, find.height());
    // The header labels on the line of the parameter's (their texts stand where those of "Find" do).
    const int headerTop = full(ColumnLabel(kOptParamName)).top();
    const int headerHeight = full(ColumnLabel(kOptParamName)).height();
    // The expression ends one gap before the new place of the Current column.
    const int expressionEnd = full(Edit(kOptGoalCurrent, 0)).left() + shift - g;
    place(ColumnLabel(kOptGoalExpression), m, headerTop, expressionEnd - m, headerHeight);
    for (const int id : {kOptGoalCurrent, kOptGoalOptimized, kOptGoalError}) {
        place(ColumnLabel(id), full(ColumnLabel(id)).left() + shift, headerTop, -1, headerHeight);
        for (int r = 0; r < kOptVisibleRows; ++r)
            place(Edit(id, r), full(Edit(id, r)).left() + shift, full(Edit(kOptParamName, r)).top());
    }
    for (int r = 0; r < kOptVisibleRows; ++r)
        place(Edit(kOptGoalExpression, r), m, full(Edit(kOptParamName, r)).top(), expressionEnd - m);
    place(goalBar_, full(goalBar_).left() + shift, full(paramBar_).top());

    // Under both: Stop, the two switches and the result boxes in a row, the status line below.
    const int rowTop = find.bottom() + 1 + m;
    x = find.left();
    int rowHeight = 0;
    for (QWidget* widget : {static_cast<QWidget*>(Button(kOptStop)), static_cast<QWidget*>(Check(kOptUpdatePlot)),
                            static_cast<QWidget*>(Check(kOptMinimizeDialog)), static_cast<QWidget*>(resultGroup_)}) {
        // The result boxes at their own width: the full layout stretches them over the free room.
        const int width = widget == resultGroup_ ? std::min(full(widget).width(), widget->sizeHint().width())
                                                 : full(widget).width();
        place(widget, x, rowTop, width);
        x += width + m;
        rowHeight = std::max(rowHeight, full(widget).height());
    }
    const int statusTop = rowTop + rowHeight + m;
    const int right = that.right() + 1;
    place(status_, find.left(), statusTop, right - find.left());

    // The window encloses it all; it keeps the edge that lies nearer its screen's edge.
    const int width = std::max(right, x - m) + find.left();
    const int height = statusTop + full(status_).height() + layout()->contentsMargins().bottom();
    setMinimumSize(0, 0);
    QPoint at = pos();
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        const QRect frame = frameGeometry();
        // With more room above the window than below it, the bottom edge is kept: a window going
        // from 600 to 250 high moves down by 350. Otherwise the top edge stays.
        if (frame.top() - area.top() > area.bottom() - frame.bottom())
            at.setY(at.y() + fullWindow_.height() - height);
    }
    resize(width, height);
    move(at);
}

// Runs the optimization and returns when it is over, with progress showing each step in between.
// It does nothing while a run is on or when no goal is set. If the run refuses one of the texts,
// the edit holding it is brought into view and selected.
void COptimizeDlg::OnOptimize()
{
    if (running_ || !UpdateButtons())
        return;
    data_.updatePlot = Check(kOptUpdatePlot)->isChecked() ? 1 : 0;
    data_.minimizeDialog = Check(kOptMinimizeDialog)->isChecked() ? 1 : 0;
    for (int r = 0; r < kOptVisibleRows; ++r)
        for (const int id : {kOptGoalCurrent, kOptGoalOptimized, kOptGoalError, kOptParamCurrent, kOptParamOptimized})
            Edit(id, r)->clear();
    for (const int id : {kOptTime, kOptRmsError, kOptPercentError})
        Edit(id, 0)->clear();
    resultsValid_ = false;
    COptimizeRun run(circuit_, doc_.analysisKind, data_, format_);
    run.UseOpenAnalysis();
    run.progress = [this] {
        ShowParamRows();
        ShowGoalRows();
        ShowResults();
        // "Update Plot": the analysis window shows the point's curves as the run goes.
        if (data_.updatePlot && hooks_.refresh)
            hooks_.refresh();
    };
    // run_ points to a local object, so it has to be null again before this method returns.
    // ShowResults and OnStop rely on that.
    run_ = &run;
    EnableControls(false);
    running_ = true;
    clock_.start();
    // The hook may wrap the run in protection of its own; without one the run is called directly.
    const int status = hooks_.runGuarded ? hooks_.runGuarded([&run] { return run.Run(); }) : run.Run();
    // Cleared before the rows are shown and EnableControls is called, since UpdateButtons and the
    // goals' scroll bar do nothing while it is set.
    running_ = false;
    runStatus_ = status;
    resultsValid_ = status == kStatusOk && run.ResultsValid();
    ShowParamRows();
    ShowGoalRows();
    // The last display of the figures has to come while run_ is still set.
    ShowResults();
    run_ = nullptr;
    EnableControls(true);
    // A dynamic mode's values are those of its runs, which have ended with the circuit's own
    // values back: the schematic keeps what "Update Circuit" last showed.
    if (hooks_.refresh && !dynamic_)
        hooks_.refresh();
    // A refused text: its row in view, the text selected.
    const COptFailure& failure = run.Failure();
    const bool param = failure.paramRow >= 0;
    const int index = param ? failure.paramRow : failure.goalRow;
    if (status == kStatusOk || failure.field == COptFailure::kNone || index < 0)
        return;
    const int count = static_cast<int>(param ? data_.params.size() : data_.goals.size());
    int& top = param ? paramTop_ : goalTop_;
    // A row already in view stays where it is. Otherwise it becomes the first visible row, as far
    // as the list allows: of 10 entries with 4 visible, index 8 gives a top of 6 and stands in
    // visible row 2.
    if (index < top || index >= top + kOptVisibleRows)
        top = std::max(0, std::min(index, count - kOptVisibleRows));
    param ? ShowParamRows() : ShowGoalRows();
    // Indexed by failure.field, so the order has to agree with the field values of COptFailure.
    // The 0 fills the place of kNone, which has returned above.
    static const int kColumns[] = {0, kOptParamName, kOptParamLow, kOptParamHigh, kOptParamInitial,
                                   kOptGoalExpression, kOptGoalTo};
    QLineEdit* edit = Edit(kColumns[failure.field], index - top);
    // With "Existing" the Initial edit takes no focus: the range is High's then.
    if (!edit->isEnabled())
        edit = Edit(kOptParamHigh, index - top);
    edit->setFocus();
    edit->selectAll();
}

// Asks the run to stop and returns at once; OnOptimize does the tidying up when Run comes back.
void COptimizeDlg::OnStop()
{
    if (!run_)
        return;
    run_->RequestStop();
    // As Esc stops it: the running analysis reads the key.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

void COptimizeDlg::OnApply()
{
    if (running_ || !resultsValid_)
        return;
    // The undo state is saved before the write, so that it holds the circuit with its former
    // values.
    circuit_.SaveUndo("Optimize");
    std::vector<std::string> notWritten;
    WriteBackOptimizedValues(circuit_, data_.params, notWritten);
    // Each parameter that could not be written gets a message of its own; the others have been
    // written all the same.
    for (const std::string& name : notWritten)
        WaitDialog(nullptr, 0, "E", kMsgOptimizerNotWritten, name.c_str());
    ShowParamRows();
    // Without a hook the dialog just stays open. If the rerun fails, the dialog ends.
    if (hooks_.rerun && hooks_.rerun() != kStatusOk)
        CDialog2::EndDialog(kOptClose);
}

// Stores the set-up if it has changed and ends the dialog. It refuses while a run is on, because
// OnOptimize is then still at work on this object further up the call stack.
void COptimizeDlg::OnOK()
{
    if (running_)
        return;
    data_.updatePlot = Check(kOptUpdatePlot)->isChecked() ? 1 : 0;
    data_.minimizeDialog = Check(kOptMinimizeDialog)->isChecked() ? 1 : 0;
    // What the dialog filled in by itself as it opened is no edit; a worst-case step's set-up is
    // the worst-case dialog's, not the analysis's.
    if (!worstCaseStep_ && OptimizeSectionLines(data_, doc_.analysisKind) != opened_)
        StoreOptimizeSetUp(circuit_, doc_.analysisKind, data_);
    CDialog2::EndDialog(kOptClose);
}

void COptimizeDlg::OnCancel()
{
    // Esc and the close box close the dialog as "&Close" does.
    OnOK();
}

void COptimizeDlg::closeEvent(QCloseEvent* event)
{
    if (running_) {
        // Closing in the middle of a run would take the dialog away from under OnOptimize, so the
        // event is refused until the run has ended.
        event->ignore();
        return;
    }
    CDialog2::closeEvent(event);
}

// Opens the dialog on the set-up stored with the circuit for this kind of analysis. A set-up
// without a number format takes the one from the preferences. data is declared before the dialog
// that works on it and so outlives it.
void OnOptimizeCommand(CG2DDoc& doc, CCTDoc& circuit, COptimizeHooks hooks, QWidget* parent)
{
    COptimizeData data;
    LoadOptimizeSetUp(circuit, doc.analysisKind, data);
    if (data.format.empty())
        data.format = PreferenceRecords().optimizer.text;
    COptimizeDlg dialog(doc, circuit, data, std::move(hooks), parent);
    dialog.DoModal();
}
