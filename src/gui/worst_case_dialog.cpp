/*
 * Runs the worst case dialog of a circuit, from its stored settings to the calculation, the report
 * and the storing of the settings again. OnWorstCase reads the settings into local copies, opens
 * the main dialog on them and stores them only if it ends with Close. The main dialog moves values
 * between controls and options, and owns a circuit run plus a calculation that depends on it, so
 * the calculation is made after the run and destroyed before it. Smaller dialogs edit one
 * tolerance entry, the list of tolerance sets and the number formats. Controls are found through
 * object names built from their numeric ids.
 */
#include "gui/worst_case_dialog.h"
#include "gui/list_ctrl.h"

#include "analysis/transfer_function_runs.h"
#include "analysis/worst_case_circuit.h"
#include "app/shortcut_table.h"
#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/format_dialog.h"
#include "gui/optimize_dialog.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/value_text.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace worst_case_dialog {

// The switches bound to the option bytes, in the file's order.
struct CWcSwitch {
    // Also the object name of the check box, through WcControlName, which is how Check finds it
    // again.
    int id;
    const char* label;
    // A pointer to member, so ShowOptions and ReadControls can walk the table and need no code of
    // their own for a new switch.
    uint8_t CWCToleranceList::*option;
    const char* prompt;   // shown in the status bar while the mouse is over it
};
// The order here is also the layout: the first nine entries fill the left column of the dialog and
// those from "RSS Table" on fill the right one. Inserting or moving an entry across that boundary
// means changing the constructor's row arithmetic too.
const CWcSwitch kWcSwitches[] = {
    {kWcSens, "SENS", &CWCToleranceList::doSens, "Computes the sensitivity of each output to each input variable."},
    {kWcRss, "RSS", &CWCToleranceList::doRss, "Computes the root-sum-squared limits of the outputs."},
    {kWcEva, "EVA", &CWCToleranceList::doEva, "Computes the extreme values of the outputs."},
    {kWcEvao, "EVA (Optimizer)", &CWCToleranceList::doEvao,
     "Searches the extreme values of the outputs with the optimizer."},
    {kWcMca, "MCA", &CWCToleranceList::doMca, "Takes the limits of the outputs from their Monte Carlo histograms."},
    {kWcEstimate, "Estimate RSS", &CWCToleranceList::estimate,
     "Estimates the RSS changes from the sensitivities instead of running them."},
    {kWcTile, "Tile Windows", &CWCToleranceList::tileWindow, "Places the report beside the circuit or analysis window."},
    {kWcExcel, "Write to Excel", &CWCToleranceList::excel, "Also writes the report to a spreadsheet file."},
    {kWcUpdatePlot, "Update Plot", &CWCToleranceList::updatePlot, "Shows the plots while the calculation runs."},
    {kWcRssTable, "RSS Table", &CWCToleranceList::printRssTable, "Prints the RSS table in the report."},
    {kWcEvaTable, "EVA Table", &CWCToleranceList::printEvaTable, "Prints the EVA table in the report."},
    {kWcMcDetail, "Monte Carlo Detail", &CWCToleranceList::printMcDetail,
     "Prints the Monte Carlo details in the report."},
    {kWcChange, "Worst Case Change", &CWCToleranceList::printChange, "Prints the worst case change of each output."},
    {kWcValue, "Worst Case Value", &CWCToleranceList::printValue, "Prints the worst case value of each output."},
    {kWcPercent, "Worst Case Percent", &CWCToleranceList::printPercent,
     "Prints the worst case percent of each output."},
};

// The prompts of the lists and buttons.
struct CWcPrompt {
    // An id without a control is passed over when the constructor hands out the prompts.
    int id;
    const char* prompt;
};
const CWcPrompt kWcPrompts[] = {
    {kWcInputs, "The toleranced quantities of the circuit. Double-click a tolerance set's cell to edit it."},
    {kWcOutputs, "The output expressions whose worst case is computed. Right-click a row for more."},
    {kWcSortBy, "Chooses the column that orders the variables of the report."},
    {kWcCalculate, "Runs the worst case calculation and shows its report."},
    {kWcTolerance, "Edits the named tolerance sets."},
    {kWcFormat, "Edits the number formats of the report."},
    {kWcClose, "Close this dialog."},
    {kWcCancel, "Closes this dialog box without saving any changes you have made."},
    {kWcHelp, "Invokes the help topic."},
};

// The second pane holds the Monte Carlo case of the run.
constexpr const char* kWcWidestCase = "Case 10000 of 10000";

// The eight formats of the Formats dialog: label, "Format..." button, description.
struct CWcFormatRow {
    const char* label;
    // Serves twice: as the id of the button and as the key that GetFormat takes to find the number
    // format in the options.
    int button;
    // Has to be the button's id plus one, because Description computes it that way: button 11542
    // goes with label 11543.
    int description;
};
const CWcFormatRow kWcFormatRows[kWcFormatCount] = {
    {"Nominal Value", 11542, 11543},  {"Tolerances%", 11544, 11545},      {"Parameters", 11546, 11547},
    {"Variances", 11548, 11549},      {"Sensitivity", 11550, 11551},      {"Sensitivity(%/%)", 11552, 11553},
    {"Outputs", 11554, 11555},        {"Percent Outputs", 11556, 11557},
};

// Counted in QString characters before the conversion to std::string, so an output with characters
// outside ASCII can take more bytes than this.
constexpr int kWcOutputTextLimit = 99;
// Variable, Nominal and Tolerance come first; tolerance set k stands in column 3 + k, so the
// second set (k = 1) is in column 4.
constexpr int kWcFixedInputColumns = 3;

// Auto-default is switched off because a QDialog otherwise lets Enter press such a button, for
// instance while a name is being typed.
QPushButton* WcButton(QWidget* parent, int id, const char* label)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(WcControlName(id));
    button->setAutoDefault(false);
    return button;
}

// Gives the text of a value in one of the report's number formats; the buffer's size is passed
// along, so the text has to fit in 64 bytes with its terminator.
std::string WcFormatted(const CNumFormat& format, double value)
{
    char text[64];
    format.Format(text, sizeof text, value, 0, 0);
    return text;
}

// An empty tolerance counts as zero in the list, so an entry with only a positive part of 5 shows
// as "0,5,0".
std::string WcOrZero(const std::string& text)
{
    return text.empty() ? "0" : text;
}

// A tolerance text as the entry dialog keeps it: without a leading '-' and the blanks around it.
std::string WcCleanTolerance(const std::string& given)
{
    // Trimmed before the sign test, so a blank ahead of the '-' doesn't hide it, and again
    // afterwards for blanks behind it: " - 5 " becomes "- 5", then " 5", then "5". Only one '-' is
    // removed.
    std::string text = TrimmedCopy(given, " ");
    if (!text.empty() && text.front() == '-')
        text.erase(0, 1);
    return TrimmedCopy(text, " ");
}

// Compares names and lines in order, so the same sections in another order count as different.
// OnWorstCase uses it to tell whether storing the settings altered the document.
bool WcSameSections(const std::vector<CKeptSection>& a, const std::vector<CKeptSection>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].lines != b[i].lines)
            return false;
    return true;
}

} // namespace worst_case_dialog

using namespace worst_case_dialog;

// Maps a control id to the Qt object name under which it is later looked up, for example 11542 to
// "wc11542". Creation and lookup both have to go through here.
QString WcControlName(int id)
{
    return QString("wc%1").arg(id);
}

// Builds and connects the controls only; OnInitDialog fills them. The options are edited in place
// through the reference, while the tolerance sets are edited in a working copy that reaches
// docSets_ only in OnOK. A negative analysisKind means the circuit's operating point, otherwise it
// selects the open analysis.
CWorstCaseAnalysisDlg::CWorstCaseAnalysisDlg(CCTDoc& doc, CWCToleranceList& options, CWCToleranceSet& sets,
                                             CWorstCaseHooks hooks, QWidget* parent, int analysisKind)
    : CDialog2(kWorstCaseDialog, parent, DialogPositionRect("WC")), doc_(doc), options_(options),
      docSets_(sets), hooks_(std::move(hooks)), analysisKind_(analysisKind)
{
    setWindowTitle("Worst Case Analysis");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* inputs = new QGroupBox("Inputs", this);
    inputs->setObjectName(WcControlName(kWcGroupInputs));
    auto* inputsLayout = new QVBoxLayout(inputs);
    // A report list of one row per input variable: a click anywhere on a row selects the row; the
    // texts are read only (a tolerance set's cell opens its entry on a double click).
    inputs_ = new CListCtrl2(0, kWcFixedInputColumns, inputs);
    inputs_->m_bVertLines = true;
    inputs_->m_bHorzLines = true;
    inputs_->setObjectName(WcControlName(kWcInputs));
    inputs_->verticalHeader()->hide();
    // Rows one text line high, as a list's are.
    inputs_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The font's height plus 6 pixels, so the rows follow the font in use.
    inputs_->verticalHeader()->setDefaultSectionSize(inputs_->fontMetrics().height() + 6);
    inputs_->setSelectionMode(QAbstractItemView::SingleSelection);
    inputs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    inputs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inputs_->setWordWrap(false);
    inputs_->setMinimumSize(360, 150);
    // The columns keep the widths the sets record.
    inputs_->horizontalHeader()->setStretchLastSection(false);
    inputs_->horizontalHeader()->setHighlightSections(false);
    inputsLayout->addWidget(inputs_);
    top->addWidget(inputs, 3);

    auto* sortBy = new QGroupBox("Sort By", this);
    sortBy->setObjectName(WcControlName(kWcGroupSortBy));
    auto* sortLayout = new QVBoxLayout(sortBy);
    sortBy_ = new QListWidget(sortBy);
    sortBy_->setObjectName(WcControlName(kWcSortBy));
    sortBy_->setMinimumWidth(150);
    sortLayout->addWidget(sortBy_);
    top->addWidget(sortBy, 1);
    layout->addLayout(top, 1);

    auto* middle = new QHBoxLayout;
    auto* outputs = new QGroupBox("Outputs", this);
    outputs->setObjectName(WcControlName(kWcGroupOutputs));
    auto* outputsLayout = new QVBoxLayout(outputs);
    auto* outputList = new CListCtrl2(0, 1, outputs);
    outputList->m_bVertLines = true;
    outputList->m_bHorzLines = true;
    outputs_ = outputList;
    outputs_->setObjectName(WcControlName(kWcOutputs));
    outputs_->setHorizontalHeaderLabels({"Output"});
    outputs_->horizontalHeader()->setStretchLastSection(true);
    outputs_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    outputs_->verticalHeader()->hide();
    outputs_->setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 is the program's Run key, which calculates here: a cell opens on a double click or a typed
    // character.
    outputs_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    outputs_->setContextMenuPolicy(Qt::CustomContextMenu);
    outputs_->setMinimumSize(260, 110);
    outputsLayout->addWidget(outputs_);
    middle->addWidget(outputs, 2);

    // The method switches and the window switches in the first column, the report's in the second.
    auto* switches = new QGridLayout;
    int index = 0;
    for (const CWcSwitch& item : kWcSwitches) {
        auto* check = new QCheckBox(item.label, this);
        check->setObjectName(WcControlName(item.id));
        check->setStatusTip(item.prompt);
        // Relies on the ids of the report switches being no lower than kWcRssTable and all others
        // being below it.
        const bool report = item.id >= kWcRssTable;
        // Nine switches precede the report's, so subtracting 9 starts the second column at row 0:
        // "EVA Table" has index 10 and lands in row 1 of column 1.
        switches->addWidget(check, report ? index - 9 : index, report ? 1 : 0);
        ++index;
    }
    middle->addLayout(switches, 1);
    layout->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    for (const auto& [id, label] :
         {std::pair{kWcCalculate, "Calculate"}, std::pair{kWcTolerance, "Tolerance..."},
          std::pair{kWcFormat, "Format..."}, std::pair{kWcClose, "&Close"}, std::pair{kWcCancel, "&Cancel"},
          std::pair{kWcHelp, "&Help..."}})
        buttons->addWidget(WcButton(this, id, label));
    layout->addLayout(buttons);

    // Has to come after all controls are created, since each is looked up by its object name.
    for (const CWcPrompt& prompt : kWcPrompts)
        if (QWidget* control = findChild<QWidget*>(WcControlName(prompt.id)))
            control->setStatusTip(prompt.prompt);
    // While the main window shows its status bar: the prompts in the first pane, the runs of a
    // calculation there too, and the Monte Carlo case of a run in the second.
    if (CStatusBar2* bar = CreateStatusBar(2))
        bar->SetPaneWidth(1, QFontMetrics(bar->font()).horizontalAdvance(kWcWidestCase) + 4);
    connect(Button(kWcCalculate), &QPushButton::clicked, this, [this] { OnCalcButtonHit(); });
    connect(Button(kWcTolerance), &QPushButton::clicked, this, [this] { OnTolerance(); });
    connect(Button(kWcFormat), &QPushButton::clicked, this, [this] { OnFormat(); });
    connect(Button(kWcClose), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(Button(kWcCancel), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(Button(kWcHelp), &QPushButton::clicked, this, [this] { OnHelp(); });
    // EVA and EVA (Optimizer) exclude each other.
    connect(Check(kWcEva), &QCheckBox::clicked, this, [this] {
        // The clicked signal arrives after the box has changed, so isChecked gives the new state.
        // Unticking the other box with setChecked emits no clicked, so the two handlers can't call
        // each other.
        if (Check(kWcEva)->isChecked())
            Check(kWcEvao)->setChecked(false);
        UpdateControls();
    });
    connect(Check(kWcEvao), &QCheckBox::clicked, this, [this] {
        if (Check(kWcEvao)->isChecked())
            Check(kWcEva)->setChecked(false);
        UpdateControls();
    });
    // MCA too: the boxes that depend on it follow it at once.
    for (const int id : {kWcSens, kWcRss, kWcEstimate, kWcMca})
        connect(Check(id), &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Typing into the empty last row makes it a real output, and a new empty row is added below
    // it. The flag keeps this from happening while code fills the list.
    connect(outputs_, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            EnsureEmptyOutputRow();
    });
    connect(outputs_, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { OutputContextMenu(point); });
    connect(inputs_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { OnInputDoubleClick(row, column); });
}

CWorstCaseAnalysisDlg::~CWorstCaseAnalysisDlg()
{
    // The calculation goes before the run it uses; the run puts the circuit back and leaves the
    // Dynamic DC mode it entered.
    calculation_.reset();
    circuit_.reset();
}

// Looks the box up by name at each call; no pointers to the single boxes are stored.
QCheckBox* CWorstCaseAnalysisDlg::Check(int id) const
{
    return findChild<QCheckBox*>(WcControlName(id));
}

QPushButton* CWorstCaseAnalysisDlg::Button(int id) const
{
    return findChild<QPushButton*>(WcControlName(id));
}

// Loads the settings into the controls and then prepares the run. The order matters: the
// calculation needs circuit_, the tolerance columns and the input list need the sets and the
// collected inputs, and ready_ is set last, so Calculate is enabled only when all of it succeeded.
void CWorstCaseAnalysisDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    // All edits go to this copy, so Cancel leaves the caller's sets as they were.
    sets_ = docSets_;
    inputs_->setHorizontalHeaderLabels({"Variable", "Nominal", "Tolerance"});
    inputs_->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inputs_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inputs_->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inputs_->setColumnWidth(0, sets_.varWidth);
    inputs_->setColumnWidth(1, sets_.nominalWidth);
    inputs_->setColumnWidth(2, sets_.tolWidth);
    for (int column = 0; column < kWcSortColumnCount; ++column) {
        auto* item = new QListWidgetItem(WcSortColumnText(column), sortBy_);
        // Each row carries its column number as data; ReadControls takes the number from there and
        // not from the row's text.
        item->setData(Qt::UserRole, column);
    }
    // The program's Run key calculates, and the title names it.
    if (const std::string key = GetShortcutText(kCmdRun, 0); !key.empty()) {
        setWindowTitle(windowTitle() + " (" + QString::fromStdString(key) + ")");
        auto* run = new QShortcut(QKeySequence(QString::fromStdString(key)), this);
        connect(run, &QShortcut::activated, this, [this] { OnCalcButtonHit(); });
    }
    ShowOptions();
    // Holds back the itemChanged handler while the stored outputs are entered; the one empty row
    // is added once, after the loop.
    filling_ = true;
    outputs_->setRowCount(0);
    for (const std::string& output : options_.outputs) {
        const int row = outputs_->rowCount();
        outputs_->insertRow(row);
        outputs_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(output)));
    }
    filling_ = false;
    initialized_ = true;
    EnsureEmptyOutputRow();
    if (analysisKind_ < 0) {
        // The circuit's own run of its operating point, kept until the dialog goes.
        auto operatingPoint = std::make_unique<CWCOperatingPointCircuit>(doc_);
        const int status = operatingPoint->Begin();
        circuit_ = std::move(operatingPoint);
        if (status != kStatusOk) {
            // The dialog is still being initialized here, so its end is left to the event loop.
            // Until then calculation_ is null and ready_ false, which makes OnCalcButtonHit and
            // FillInputList return at once.
            QTimer::singleShot(0, this, [this] { EndDialog(kWcCancel); });
            return;
        }
    } else {
        // The open analysis has run: its parts are the inputs; each calculation makes its runs.
        circuit_ = std::make_unique<CWCAnalysisCircuit>(doc_, analysisKind_, std::vector<std::string>{});
    }
    // Made already at this point, before any Calculate, because the input list shows the variables
    // it collects.
    MakeCalculation();
    SetToleranceColumns();
    // A stored column outside the list is replaced by the default in the options as well, so the
    // bad number isn't stored again on Close.
    int sortRow = options_.sortColumn;
    if (sortRow < 0 || sortRow >= kWcSortColumnCount)
        sortRow = options_.sortColumn = kWcDefaultSortColumn;
    sortBy_->setCurrentRow(sortRow);
    // Every column in view.
    sortBy_->setMinimumHeight(sortBy_->sizeHintForRow(0) * kWcSortColumnCount + 2 * sortBy_->frameWidth());
    FillInputList(true);
    ready_ = true;
    UpdateControls();
}

// Builds a calculation on the current circuit_, which must exist. Called from OnInitDialog and
// again for each calculation on an analysis, because a new circuit_ needs its optimizer and the
// new calculation its status callback and inputs set up afresh.
void CWorstCaseAnalysisDlg::MakeCalculation()
{
    calculation_ = std::make_unique<CWorstCaseCalculation>(*circuit_, options_, sets_);
    // Each optimization of EVA (Optimizer) is the Optimize dialog's, opened on the analysis of the
    // runs (the Dynamic DC mode's document of the operating point): it runs at once and closes.
    circuit_->SetOptimizer([this](CCTDoc& circuit, CG2DDoc& analysis, COptimizeData& setUp) {
        COptimizeHooks hooks;
        hooks.refresh = hooks_.refresh;
        COptimizeDlg dialog(analysis, circuit, setUp, std::move(hooks), this);
        dialog.SetWorstCaseStep();
        dialog.DoModal();
        return dialog.RunStatus();
    });
    // Without a status bar the calculation gets no callback at all.
    if (StatusBar())
        calculation_->SetStatusText([this](int pane, const std::string& text) { ShowStatusText(pane, text); });
    // Fills the variables that Inputs() returns; FillInputList and OnInputDoubleClick index into
    // them by row.
    calculation_->CollectInputVars();
}

// Does nothing without a status bar, so callers needn't test for one.
void CWorstCaseAnalysisDlg::ShowStatusText(int pane, const std::string& text)
{
    if (CStatusBar2* bar = StatusBar())
        bar->SetPaneTextAt(pane, QString::fromStdString(text));
}

// setChecked emits no clicked signal, so the handlers that keep EVA and EVA (Optimizer) apart
// don't run here. If both bytes are stored as set, EVA wins. The dependent boxes stay as they are
// until UpdateControls is called.
void CWorstCaseAnalysisDlg::ShowOptions()
{
    for (const CWcSwitch& item : kWcSwitches)
        Check(item.id)->setChecked(options_.*item.option != 0);
    if (options_.doEva)
        Check(kWcEvao)->setChecked(false);
}

// Disabled boxes are read too, so a choice that is greyed out for now keeps its value. Without a
// current row in the sort list the former sort column stays.
void CWorstCaseAnalysisDlg::ReadControls()
{
    for (const CWcSwitch& item : kWcSwitches)
        options_.*item.option = Check(item.id)->isChecked() ? 1 : 0;
    if (const QListWidgetItem* sort = sortBy_->currentItem())
        options_.sortColumn = sort->data(Qt::UserRole).toInt();
}

// First enables or disables everything according to busy_, then narrows single boxes by what is
// ticked. Has to be called after each change of busy_, ready_ or a method switch. It changes no
// ticks, only whether they can be reached.
void CWorstCaseAnalysisDlg::UpdateControls()
{
    const auto ticked = [this](int id) { return Check(id)->isChecked(); };
    for (QWidget* widget : findChildren<QCheckBox*>())
        widget->setEnabled(!busy_);
    for (QWidget* widget : findChildren<QPushButton*>())
        widget->setEnabled(!busy_);
    outputs_->setEnabled(!busy_);
    inputs_->setEnabled(!busy_);
    sortBy_->setEnabled(!busy_);
    // While a calculation runs everything stays disabled; the rules below would switch some
    // controls back on.
    if (busy_)
        return;
    const bool rss = ticked(kWcRss), eva = ticked(kWcEva) || ticked(kWcEvao), mca = ticked(kWcMca);
    // The estimate derives RSS changes from sensitivities, so it needs both SENS and RSS ticked.
    Check(kWcEstimate)->setEnabled(ticked(kWcSens) && rss);
    Check(kWcRssTable)->setEnabled(rss);
    Check(kWcEvaTable)->setEnabled(eva);
    Check(kWcMcDetail)->setEnabled(mca);
    for (const int id : {kWcChange, kWcValue, kWcPercent})
        Check(id)->setEnabled(rss || eva || mca);
    // Plots are shown while computing only with an analysis window.
    Check(kWcUpdatePlot)->setEnabled(analysisKind_ >= 0);
    // Stays disabled until OnInitDialog has gone through completely.
    Button(kWcCalculate)->setEnabled(ready_);
}

// Keeps one blank row at the end of the outputs as the place to type a new one. A last row holding
// only blanks counts as empty, and a list without rows gets its first one.
void CWorstCaseAnalysisDlg::EnsureEmptyOutputRow()
{
    const int rows = outputs_->rowCount();
    const QTableWidgetItem* last = rows > 0 ? outputs_->item(rows - 1, 0) : nullptr;
    if (rows > 0 && (!last || last->text().trimmed().isEmpty()))
        return;
    // Restores the former value and not plain false, so a caller that is itself filling the list
    // stays protected after this returns.
    const bool filling = filling_;
    filling_ = true;
    outputs_->insertRow(rows);
    outputs_->setItem(rows, 0, new QTableWidgetItem(QString()));
    filling_ = filling;
}

// Copies the list into the options and trims the list to match. Blank rows in the middle are kept
// as empty outputs; only those at the end go. The rows "V(1)", "", "V(2)", "", "" give three
// outputs and leave four rows.
void CWorstCaseAnalysisDlg::ReadOutputList()
{
    // Before OnInitDialog has entered the stored outputs the list is empty, and reading it would
    // wipe them.
    if (!initialized_)
        return;
    options_.outputs.clear();
    for (int row = 0; row < outputs_->rowCount(); ++row) {
        const QTableWidgetItem* item = outputs_->item(row, 0);
        const std::string text = item ? item->text().left(kWcOutputTextLimit).toStdString() : std::string();
        options_.outputs.push_back(TrimmedCopy(text, " "));
    }
    while (!options_.outputs.empty() && options_.outputs.back().empty())
        options_.outputs.pop_back();
    filling_ = true;
    // Leaves room for one row beyond the outputs; EnsureEmptyOutputRow adds that row if the user's
    // last one was filled.
    while (outputs_->rowCount() > static_cast<int>(options_.outputs.size()) + 1)
        outputs_->removeRow(outputs_->rowCount() - 1);
    filling_ = false;
    EnsureEmptyOutputRow();
}

// Takes the widths the user has dragged into the working sets. A set without a column in the list
// yet keeps the width it had.
void CWorstCaseAnalysisDlg::SaveColumnWidths()
{
    sets_.varWidth = inputs_->columnWidth(0);
    sets_.nominalWidth = inputs_->columnWidth(1);
    sets_.tolWidth = inputs_->columnWidth(2);
    for (size_t k = 0; k < sets_.columns.size(); ++k)
        if (static_cast<int>(k) + kWcFixedInputColumns < inputs_->columnCount())
            sets_.columns[k].columnWidth = inputs_->columnWidth(static_cast<int>(k) + kWcFixedInputColumns);
}

// Matches the columns behind the fixed ones to the sets, one each in their order. A lower column
// count drops the surplus columns with their cells, but cells of the remaining ones still show the
// old sets until FillInputList writes them.
void CWorstCaseAnalysisDlg::SetToleranceColumns()
{
    const int columns = kWcFixedInputColumns + static_cast<int>(sets_.columns.size());
    inputs_->setColumnCount(columns);
    for (size_t k = 0; k < sets_.columns.size(); ++k) {
        const int column = kWcFixedInputColumns + static_cast<int>(k);
        auto* header = new QTableWidgetItem(QString::fromStdString(sets_.columns[k].name));
        header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        inputs_->setHorizontalHeaderItem(column, header);
        inputs_->setColumnWidth(column, sets_.columns[k].columnWidth);
    }
}

// Writes the variables with their nominal value, tolerance and one cell per tolerance set. With
// refill the rows are made anew; without it existing cells are reused and the names in the first
// column are left alone, which is enough when only an entry or a format has changed.
void CWorstCaseAnalysisDlg::FillInputList(bool refill)
{
    if (!calculation_)
        return;
    const std::vector<CWCInputVar>& vars = calculation_->Inputs();
    // Every cell of a row holds a read-only text.
    const auto setText = [this](int row, int column, const std::string& text, Qt::Alignment alignment) {
        QTableWidgetItem* item = inputs_->item(row, column);
        // Cells are made on first use, after clearContents or in a new column. Leaving out the
        // editable flag keeps them read only.
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            inputs_->setItem(row, column, item);
        }
        item->setText(QString::fromStdString(text));
        item->setTextAlignment(alignment | Qt::AlignVCenter);
    };
    if (refill || inputs_->rowCount() != static_cast<int>(vars.size())) {
        inputs_->clearContents();
        inputs_->setRowCount(static_cast<int>(vars.size()));
        for (size_t i = 0; i < vars.size(); ++i)
            setText(static_cast<int>(i), 0, vars[i].displayName, Qt::AlignLeft);
    }
    for (size_t i = 0; i < vars.size(); ++i) {
        const CWCInputVar& var = vars[i];
        const int row = static_cast<int>(i);
        // Until a calculation has given the variable a nominal value, kWcNoValue stands there and
        // the quantity's own nominal is shown.
        const double nominal = var.nominal == kWcNoValue ? var.quantity.nominal : var.nominal;
        setText(row, 1, WcFormatted(options_.formats[kWcFmtNominal], nominal), Qt::AlignRight);
        setText(row, 2, var.quantity.toleranceText, Qt::AlignRight);
        // The entries of every set are indexed by this one name index. An unknown name (negative)
        // or a set whose entries are still too short shows "NA".
        const int name = sets_.FindName(var.displayName);
        for (size_t k = 0; k < sets_.columns.size(); ++k) {
            const CWCToleranceColumn& set = sets_.columns[k];
            std::string text = "NA";
            if (name >= 0 && static_cast<size_t>(name) < set.entries.size()) {
                const CWCToleranceEntry& entry = set.entries[static_cast<size_t>(name)];
                text = WcOrZero(entry.negText) + "," + WcOrZero(entry.posText) + "," + WcOrZero(entry.rndText);
            }
            setText(row, kWcFixedInputColumns + static_cast<int>(k), text, Qt::AlignRight);
        }
    }
    // A fixed column narrower than its texts in this font grows to show them.
    const QFontMetrics metrics(inputs_->font());
    for (int column = 0; column < kWcFixedInputColumns; ++column) {
        int wanted = inputs_->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < inputs_->rowCount(); ++row)
            if (const QTableWidgetItem* item = inputs_->item(row, column))
                wanted = std::max(wanted, metrics.horizontalAdvance(item->text()) + 12);
        // Only widens, so a column the user has made wider stays so: a width of 80 with 95 wanted
        // becomes 95, while 120 stays 120.
        inputs_->setColumnWidth(column, std::max(inputs_->columnWidth(column), wanted));
    }
    if (inputs_->rowCount() > 0)
        inputs_->scrollToItem(inputs_->item(0, 0));
}

// Carries out one calculation from the button or the Run key: reads the controls, calculates,
// writes the report file and shows it. busy_ is set for the whole time, which turns away a second
// start and the closing of the dialog, and it is cleared whether or not the calculation succeeded.
void CWorstCaseAnalysisDlg::OnCalcButtonHit()
{
    // The Run key's shortcut gets here without regard to the Calculate button's state, so the test
    // is needed here as well.
    if (busy_ || !calculation_)
        return;
    busy_ = true;
    // Takes the focus from a cell still being edited, which makes Qt commit its text before
    // ReadOutputList reads the list.
    setFocus();
    ReadControls();
    if (options_.doEva)
        options_.doEvao = 0;
    // Has to precede Calculate, which hands the outputs to the analysis.
    ReadOutputList();
    UpdateControls();
    std::string report;
    // The caller may supply a wrapper to run the calculation in; without one it is called
    // directly. The report comes back through the captured reference.
    const int status = hooks_.runGuarded ? hooks_.runGuarded([this, &report] { return Calculate(report); })
                                         : Calculate(report);
    if (status == kStatusOk) {
        report_ = report;
        // A document without a path gives no place for a report file. The text is then kept in
        // report_ only, and neither the file, the workbook nor the report window follows.
        reportPath_ = doc_.path.empty() ? std::string()
                                        : WorstCaseReportPath(doc_.path, WorstCaseReportExtension(analysisKind_));
        // The calculation may have been replaced and its nominal values set, so the rows are
        // rebuilt from it.
        FillInputList(true);
        if (!reportPath_.empty()) {
            CTextFile file;
            int written = file.OpenOutput(reportPath_.c_str());
            if (written == kStatusOk)
                file.Write(report.c_str());
            const int closed = file.Close();
            // The status of closing counts only if opening succeeded; otherwise the code of the
            // failed opening is the one shown.
            if (written == kStatusOk)
                written = closed;
            if (written != kStatusOk)
                WaitDialog(nullptr, 0, "E", written, reportPath_.c_str());
            // The workbook takes its name from the report's path and its content from the
            // calculation, and is written only after the report file succeeded.
            if (written == kStatusOk && options_.excel)
                WriteWorstCaseWorkbook(*calculation_, WorstCaseWorkbookPath(reportPath_));
            if (written == kStatusOk && hooks_.showReport)
                hooks_.showReport(reportPath_, options_.tileWindow != 0);
        }
    }
    // Both panes empty again, however the calculation ended.
    ShowStatusText(0, "");
    ShowStatusText(1, "");
    busy_ = false;
    UpdateControls();
    if (hooks_.refresh)
        hooks_.refresh();
    activateWindow();
}

// On the operating point each press uses the run and calculation made in OnInitDialog. On an
// analysis both are made anew with the current outputs, the old calculation going first because it
// refers to the old circuit_. Returns the status; the text goes to report.
int CWorstCaseAnalysisDlg::Calculate(std::string& report)
{
    if (analysisKind_ >= 0) {
        // The analysis measures the outputs as rows of its own while the calculation lasts.
        calculation_.reset();
        auto analysis = std::make_unique<CWCAnalysisCircuit>(doc_, analysisKind_, options_.outputs);
        analysis->UseOpenAnalysis();
        // The object stays where it is when the owning pointer moves into circuit_, so this
        // reference remains valid and gives access to the derived type.
        CWCAnalysisCircuit& runs = *analysis;
        circuit_ = std::move(analysis);
        MakeCalculation();
        // Begins only after MakeCalculation has installed the optimizer and collected the inputs.
        // If it fails, the new circuit_ and calculation_ stay in place for the list.
        if (const int status = runs.Begin())
            return status;
    }
    const int status = calculation_->Calculate(report);
    // The circuit's values again, as they were before the calculation moved them.
    circuit_->Run({});
    return status;
}

// Brings everything edited back to the caller: controls and outputs into the options, column
// widths and sets into docSets_. Writing them to the document is left to OnWorstCase, which acts
// on the kWcClose result.
void CWorstCaseAnalysisDlg::OnOK()
{
    if (busy_)
        return;
    ReadControls();
    if (options_.doEva)
        options_.doEvao = 0;
    ReadOutputList();
    SaveColumnWidths();
    docSets_ = sets_;
    EndDialog(kWcClose);
}

// The tolerance sets are dropped with the working copy. The options may have been altered already,
// by a calculation for instance, and it is the result code that makes OnWorstCase discard them.
void CWorstCaseAnalysisDlg::OnCancel()
{
    if (busy_)
        return;
    EndDialog(kWcCancel);
}

void CWorstCaseAnalysisDlg::closeEvent(QCloseEvent* event)
{
    // The close box closes as "&Close" does.
    event->ignore();
    if (!busy_)
        OnOK();
}

// Opens the entry of one variable in one tolerance set. The fixed columns are left out, as are
// names the sets don't know, which show "NA".
void CWorstCaseAnalysisDlg::OnInputDoubleClick(int row, int column)
{
    if (!calculation_ || row < 0 || column < kWcFixedInputColumns)
        return;
    const std::vector<CWCInputVar>& vars = calculation_->Inputs();
    const size_t set = static_cast<size_t>(column - kWcFixedInputColumns);
    if (static_cast<size_t>(row) >= vars.size() || set >= sets_.columns.size())
        return;
    const int name = sets_.FindName(vars[static_cast<size_t>(row)].displayName);
    if (name < 0)
        return;
    // Gives each set an entry for each known name first, so the index below is valid even for a
    // set that showed "NA" so far.
    sets_.ResizeEntries();
    // The dialog works on a reference into the entries vector, so nothing may resize the entries
    // while it is open.
    CWCToleranceEditDlg dialog(this, sets_.columns[set].entries[static_cast<size_t>(name)]);
    if (dialog.DoModal() == QDialog::Accepted)
        FillInputList(false);
}

// The sets dialog replaces sets_ only on OK, so there is nothing to undo after Cancel. The columns
// are set up before the widths are saved; the other way round, widths of the old columns would be
// put by position on sets that may have been moved or removed.
void CWorstCaseAnalysisDlg::OnTolerance()
{
    CWCToleranceDlg dialog(this, sets_);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    SetToleranceColumns();
    SaveColumnWidths();
    FillInputList(true);
}

void CWorstCaseAnalysisDlg::OnFormat()
{
    // The format dialog edits the options in place, single formats and defaults alike, so Cancel
    // is carried out by putting this copy back.
    const CWCToleranceList kept = options_;
    CWCFormatDlg dialog(this, options_);
    if (dialog.DoModal() != QDialog::Accepted)
        options_ = kept;
    else
        FillInputList(false);
}

std::vector<std::string> CWorstCaseAnalysisDlg::PlotRowExpressions() const
{
    std::vector<std::string> expressions;
    // On the operating point (-1) the kinds 0, 1 and 2 are tried in turn and the first that has an
    // analysis document supplies the rows; otherwise only the dialog's own kind is tried, for
    // example just 1.
    for (int kind = analysisKind_ < 0 ? 0 : analysisKind_; kind < (analysisKind_ < 0 ? 3 : analysisKind_ + 1); ++kind)
        if (const CG2DDoc* analysis = doc_.AnalysisDoc(kind)) {
            for (const CLimitRow& row : analysis->plotRows) {
                const std::string text = TrimmedCopy(row.yExpression, " ");
                if (!text.empty())
                    expressions.push_back(text);
            }
            break;
        }
    return expressions;
}

// Each action carries its command number as data, which OutputContextMenu passes to
// RunOutputCommand. Plot rows are numbered upwards from kWcMenuFirstPlotRow, so the third
// expression has that number plus 2. The blank last row gets no Delete.
void CWorstCaseAnalysisDlg::FillOutputMenu(QMenu& menu, int row)
{
    const QTableWidgetItem* item = outputs_->item(row, 0);
    const QString text = item ? item->text() : QString();
    const bool lastEmpty = row == outputs_->rowCount() - 1 && text.trimmed().isEmpty();
    if (!lastEmpty)
        menu.addAction("Delete " + text)->setData(kWcMenuDelete);
    if (analysisKind_ >= 0 && hooks_.performanceFunction)
        menu.addAction("Get...")->setData(kWcMenuGet);
    int command = kWcMenuFirstPlotRow;
    for (const std::string& expression : PlotRowExpressions())
        menu.addAction(QString::fromStdString(expression))->setData(command++);
}

// Applies a menu command to one row, replacing its text or removing it. Whatever was done, the
// list ends with a blank row again afterwards, for instance when the expression went into the
// blank one.
void CWorstCaseAnalysisDlg::RunOutputCommand(int command, int row)
{
    if (row < 0 || row >= outputs_->rowCount())
        return;
    if (command == kWcMenuDelete) {
        outputs_->removeRow(row);
    } else if (command == kWcMenuGet && hooks_.performanceFunction) {
        const QTableWidgetItem* item = outputs_->item(row, 0);
        const std::string composed = hooks_.performanceFunction(item ? item->text().toStdString() : std::string());
        // An empty result leaves the output as it was.
        if (!composed.empty()) {
            outputs_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(composed)));
            outputs_->scrollToItem(outputs_->item(row, 0));
        }
    } else if (command >= kWcMenuFirstPlotRow) {
        // The expressions are collected again, so the number only fits if they come in the same
        // order as in FillOutputMenu; both use PlotRowExpressions for that reason. A number past
        // the end changes nothing.
        const std::vector<std::string> expressions = PlotRowExpressions();
        const size_t index = static_cast<size_t>(command - kWcMenuFirstPlotRow);
        if (index < expressions.size()) {
            outputs_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(expressions[index])));
            outputs_->scrollToItem(outputs_->item(row, 0));
        }
    }
    EnsureEmptyOutputRow();
}

void CWorstCaseAnalysisDlg::OutputContextMenu(const QPoint& point)
{
    // Gives -1 for a click below the last row, where no menu is shown.
    const int row = outputs_->rowAt(point.y());
    if (row < 0 || busy_)
        return;
    outputs_->setFocus();
    QMenu menu(this);
    menu.setObjectName("wcOutputMenu");
    FillOutputMenu(menu, row);
    // Happens on the blank last row when there is neither a "Get..." command nor a plot row to
    // offer.
    if (menu.isEmpty())
        return;
    // The point is relative to the viewport and the menu wants screen coordinates. Dismissing the
    // menu returns null and changes nothing.
    if (QAction* chosen = menu.exec(outputs_->viewport()->mapToGlobal(point)))
        RunOutputCommand(chosen->data().toInt(), row);
}

// Shows the three parts of one entry. The entry is held by reference and written only in OnOK, so
// it has to outlive the dialog.
CWCToleranceEditDlg::CWCToleranceEditDlg(QWidget* parent, CWCToleranceEntry& entry)
    : CDialog2(kWcToleranceEntryDialog, nullptr, parent), entry_(entry)
{
    setWindowTitle("Tolerance");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const std::string* texts[] = {&entry.negText, &entry.posText, &entry.rndText};
    const char* const labels[] = {"Neg", "Pos", "Rnd"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        edits_[i] = new QLineEdit(QString::fromStdString(*texts[i]), this);
        // Numbers the fields upwards from kWcEntryNeg; Edit turns an id back into an index by
        // subtracting, so the three ids have to be consecutive in the order Neg, Pos, Rnd.
        edits_[i]->setObjectName(WcControlName(kWcEntryNeg + i));
        grid->addWidget(edits_[i], i, 1);
    }
    layout->addLayout(grid);
    AddOkCancelButtons(*layout, *this);
}

// Gives null for an id outside the three fields.
QLineEdit* CWCToleranceEditDlg::Edit(int id) const
{
    return id >= kWcEntryNeg && id <= kWcEntryRnd ? edits_[id - kWcEntryNeg] : nullptr;
}

// Cleans the texts, checks them and only then writes all three to the entry, so a refused input
// leaves the entry untouched. The cleaned texts are put back into the fields, where they show if
// the dialog stays open.
void CWCToleranceEditDlg::OnOK()
{
    std::string texts[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = WcCleanTolerance(edits_[i]->text().toStdString());
        edits_[i]->setText(QString::fromStdString(texts[i]));
    }
    // A negative and a positive tolerance can't both be nonzero: 5 with 10 is refused, 5 with 0 or
    // an empty field is accepted.
    if (IsNonZeroText(texts[0]) && IsNonZeroText(texts[1])) {
        WaitDialog(nullptr, 0, "E", kMsgWcNegAndPos);
        return;
    }
    entry_.negText = texts[0];
    entry_.posText = texts[1];
    entry_.rndText = texts[2];
    CDialog2::OnOK();
}

// Edits the sets in copy_, whose columns run parallel to the rows of the name list. Each handler
// therefore has to change both in step, because a row number is used directly as an index into the
// columns.
CWCToleranceDlg::CWCToleranceDlg(QWidget* parent, CWCToleranceSet& sets)
    : CDialog2(kWcToleranceSetsDialog, nullptr, parent), sets_(sets)
{
    setWindowTitle("Edit Tolerances");
    auto* layout = new QVBoxLayout(this);
    names_ = new CWCToleranceColumnListBox(this);
    names_->setObjectName(WcControlName(kWcSetNames));
    // The list has moved the name already; its set follows.
    connect(names_, &CWCToleranceColumnListBox::columnMoved, this, [this](int from, int to) {
        const size_t count = copy_.columns.size();
        if (from < 0 || to < 0 || static_cast<size_t>(from) >= count || static_cast<size_t>(to) >= count)
            return;
        // A copy and not a reference, since removing the column would invalidate a reference
        // before the set is inserted again.
        const CWCToleranceColumn moved = copy_.columns[static_cast<size_t>(from)];
        // Removing comes before inserting, so the target index counts the columns without the
        // moved one. Of the sets A, B, C, moving 0 to 2 leaves B, C and then gives B, C, A.
        copy_.RemoveColumns(static_cast<size_t>(from), 1);
        copy_.InsertColumns(static_cast<size_t>(to), moved, 1);
        // The list selected the name while the sets were still in the old order.
        ShowSelected();
    });
    layout->addWidget(names_);
    name_ = new QLineEdit(this);
    name_->setObjectName(WcControlName(kWcSetName));
    layout->addWidget(name_);
    auto* row = new QHBoxLayout;
    row->addWidget(WcButton(this, kWcSetNew, "New"));
    row->addWidget(WcButton(this, kWcSetDelete, "Delete"));
    layout->addLayout(row);
    QDialogButtonBox* box = AddOkCancelButtons(*layout, *this);
    QPushButton* help = box->addButton("&Help...", QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(Button(kWcSetNew), &QPushButton::clicked, this, [this] { OnNew(); });
    connect(Button(kWcSetDelete), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(names_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            ShowSelected();
    });
    // textEdited reports typing only, so the texts ShowSelected and OnNew put into the field
    // aren't written back to a set.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int selected = names_->currentRow();
        if (selected < 0 || static_cast<size_t>(selected) >= copy_.columns.size())
            return;
        copy_.columns[static_cast<size_t>(selected)].name = text.toStdString();
        names_->item(selected)->setText(text);
    });
}

CWCToleranceColumnListBox::CWCToleranceColumnListBox(QWidget* parent) : COLEDragAndDropListBox(parent)
{
}

// Lets the base class insert the dropped text and then reports the move as an old and a new index,
// from which the dialog reorders its sets. Nothing is reported for text from elsewhere or a drop
// that failed.
int CWCToleranceColumnListBox::InsertFromGlobal(int index, const QByteArray& block)
{
    // The item dragged, remembered before the list inserts its text (a drag from this list).
    const int from = DragIndex();
    const int result = COLEDragAndDropListBox::InsertFromGlobal(index, block);
    if (from == -1 || result == 0)
        return result;
    // A drop below the last item puts the set last; one dropped after its old place stands one
    // index lower once the old one is gone.
    const int to = index == -1 ? count() - 1 : (from < index ? index - 1 : index);
    Q_EMIT columnMoved(from, to);
    return result;
}

// Accepts only drags that began in this list, as a foreign text would have no set behind it. What
// the base class would accept becomes a move, because a copied name would leave the list longer
// than the sets.
Qt::DropAction CWCToleranceColumnListBox::GetDropEffect(const QMimeData* data, Qt::KeyboardModifiers keys) const
{
    if (DragIndex() == -1)
        return Qt::IgnoreAction;
    return COLEDragAndDropListBox::GetDropEffect(data, keys) == Qt::IgnoreAction ? Qt::IgnoreAction : Qt::MoveAction;
}

QPushButton* CWCToleranceDlg::Button(int id) const
{
    return findChild<QPushButton*>(WcControlName(id));
}

void CWCToleranceDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    copy_ = sets_;
    FillList(0);
}

// Rebuilds the names from copy_ and selects one. The flag holds back the selection handler while
// the rows come and go, and the final ShowSelected brings the name field and the Delete button up
// to date once.
void CWCToleranceDlg::FillList(int select)
{
    filling_ = true;
    names_->clear();
    for (const CWCToleranceColumn& column : copy_.columns)
        names_->addItem(QString::fromStdString(column.name));
    // A row past the end becomes the last one: after deleting row 2 of three, row 1 is selected.
    // With no sets left it becomes -1, no selection.
    if (select >= names_->count())
        select = names_->count() - 1;
    names_->setCurrentRow(select);
    filling_ = false;
    ShowSelected();
}

// Without a selected set the name field is emptied and disabled along with Delete, so neither can
// act on a missing column.
void CWCToleranceDlg::ShowSelected()
{
    const int selected = names_->currentRow();
    const bool any = selected >= 0 && static_cast<size_t>(selected) < copy_.columns.size();
    name_->setText(any ? QString::fromStdString(copy_.columns[static_cast<size_t>(selected)].name) : QString());
    name_->setEnabled(any);
    Button(kWcSetDelete)->setEnabled(any);
}

// The new set is shown as the last row, where FillList selects it ready for naming.
void CWCToleranceDlg::OnNew()
{
    copy_.AddSet();
    FillList(static_cast<int>(copy_.columns.size()) - 1);
    // Clearing emits no textEdited, so the set keeps the name AddSet gave it until the user types
    // one.
    name_->clear();
    name_->setFocus();
}

void CWCToleranceDlg::OnDelete()
{
    const int selected = names_->currentRow();
    if (selected < 0 || static_cast<size_t>(selected) >= copy_.columns.size())
        return;
    copy_.RemoveColumns(static_cast<size_t>(selected), 1);
    FillList(selected);
    name_->setFocus();
}

// The one place where the edited copy reaches the caller's sets; Cancel simply drops it.
void CWCToleranceDlg::OnOK()
{
    sets_ = copy_;
    CDialog2::OnOK();
}

// Changes the caller's formats directly and keeps no copy, so a caller that honours Cancel has to
// save the options beforehand, as OnFormat does.
CWCFormatDlg::CWCFormatDlg(QWidget* parent, CWCToleranceList& options)
    : CDialog2(kWcFormatsDialog, nullptr, parent), options_(options)
{
    setWindowTitle("Formats");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const CWcFormatRow& format : kWcFormatRows) {
        grid->addWidget(new QLabel(format.label, this), row, 0);
        QPushButton* button = WcButton(this, format.button, "Format...");
        grid->addWidget(button, row, 1);
        auto* description = new QLabel(this);
        description->setObjectName(WcControlName(format.description));
        description->setMinimumWidth(150);
        grid->addWidget(description, row, 2);
        // The id is captured by value, because the loop variable is gone by the time the button is
        // pressed.
        connect(button, &QPushButton::clicked, this, [this, id = format.button] {
            CFormatDlg dialog(this, &options_.GetFormat(id));
            dialog.DoModal();
            if (dialog.Changed())
                ShowDescriptions();
        });
        ++row;
    }
    layout->addLayout(grid);
    QDialogButtonBox* box = AddOkCancelButtons(*layout, *this);
    QPushButton* defaults = box->addButton("Default", QDialogButtonBox::ResetRole);
    defaults->setObjectName(WcControlName(kWcFormatsDefault));
    connect(defaults, &QPushButton::clicked, this, [this] {
        options_.SetDefaultFormats();
        ShowDescriptions();
    });
}

QPushButton* CWCFormatDlg::Button(int id) const
{
    return findChild<QPushButton*>(WcControlName(id));
}

// Takes the button's id and finds the label beside it, whose id is one higher.
QLabel* CWCFormatDlg::Description(int buttonId) const
{
    return findChild<QLabel*>(WcControlName(buttonId + 1));
}

void CWCFormatDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    ShowDescriptions();
}

// Asks each format for its description again, for all eight rows, after the opening, a changed
// format or the return to the defaults.
void CWCFormatDlg::ShowDescriptions()
{
    for (const CWcFormatRow& format : kWcFormatRows)
        Description(format.button)->setText(QString::fromStdString(options_.GetFormat(format.button).GetDescription()));
}

// Opens the dialog on the document's settings and returns its result code. Settings are read and
// stored under the name of the analysis, or "DC OP" for a negative kind, so each analysis keeps
// its own.
int OnWorstCase(CCTDoc& doc, int analysisKind, CWorstCaseHooks hooks, QWidget* parent)
{
    const std::string setUp = analysisKind < 0 ? "DC OP" : AnalysisDisplayName(analysisKind);
    CWCToleranceList options;
    CWCToleranceSet sets;
    ReadWorstCaseSettings(doc, options, sets, setUp);
    options.used = 1;
    int result = kWcCancel;
    {
        // The inner block destroys the dialog before the settings are stored, and with it the run,
        // which puts the circuit back first.
        CWorstCaseAnalysisDlg dialog(doc, options, sets, std::move(hooks), parent, analysisKind);
        result = dialog.DoModal();
    }
    // Any result but Close drops the local options and sets, and the document's settings stay as
    // they were.
    if (result != kWcClose)
        return result;
    // A text circuit keeps no sections of settings; on its operating point it gets the outputs
    // as its .sens statement instead.
    if (doc.documentKind == kDocText) {
        // With an analysis nothing is stored for a text circuit.
        if (analysisKind < 0)
            WriteSensStatementIntoText(doc, options.outputs);
        return result;
    }
    // Kept for comparison, so closing the dialog without a real change doesn't mark the document
    // as changed.
    std::vector<CKeptSection> before = doc.circuitFile.keptSections;
    StoreWorstCaseSettings(doc, options, sets, setUp);
    if (WcSameSections(before, doc.circuitFile.keptSections))
        doc.circuitFile.keptSections = std::move(before);
    else
        doc.MarkChanged();
    return result;
}

// The negative kind selects the operating point in place of an analysis window.
int OnDCOPWorstCase(CCTDoc& doc, CWorstCaseHooks hooks, QWidget* parent)
{
    return OnWorstCase(doc, -1, std::move(hooks), parent);
}
