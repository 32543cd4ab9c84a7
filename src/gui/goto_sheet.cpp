/*
 * Moves the cursors of a plot window to a typed X or Y value, to a branch or to the points of a
 * performance function, and can tag the place reached. CGoToSheet supplies the buttons, the
 * window's place and the key forwarding; its buttons call the OnGoTo and OnTag of the derived
 * sheet, and OnTag tags only after OnGoTo has returned true. The typed values and the last
 * performance function are kept in the document, so the next sheet opens with them. RunGoToCommand
 * opens the sheets that move cursors, while DoPerformanceFunctionDlg opens the one that only
 * returns a call text.
 */
#include "gui/goto_sheet.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/frame_shortcuts.h"
#include "gui/plot_property_page.h"
#include "gui/sorted_lists.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/performance_tags.h"
#include "plots/plot_cursors.h"
#include "plots/tag_create.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace goto_sheet {

// A move that finds nothing sounds the illegal-operation beep.
void Refuse()
{
    BeepIfEnabled(kSoundIllegalOperation, 0);
}

// The field's text as a value text; false, with the evaluator's message shown, when it is none.
bool ReadValue(const QLineEdit* field, double& value)
{
    std::string error;
    // value is overwritten even when the evaluator reports an error, so callers must test the
    // return value before they use it.
    value = CDialog2::GetDlgItemValue(field, &error);
    if (error.empty())
        return true;
    WaitDialog(nullptr, 0, "sF", 'E', "%s", error.c_str());
    return false;
}

} // namespace goto_sheet

using goto_sheet::ReadValue;
using goto_sheet::Refuse;

// ---- The Cases page ----

CCasesPage::CCasesPage(const CG2DDoc& document, int branch)
    : CPropertyPage2(17192, "Cases"), document_(document), choice_(ChoiceOfBranch(document, branch))
{
    panel_ = new CBranchSelDlg(this);
    panel_->BuildRows(document, 6, 4, false, true);
    panel_->Fill(choice_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addStretch(1);
}

// Reads the panel into a copy, so choice_ stays as the page was built with. The result can be
// negative, which the callers refuse.
int CCasesPage::GetSelectedBranch() const
{
    CBranchChoice choice = choice_;
    panel_->ReadBack(choice);
    return ChosenBranch(document_, choice);
}

// ---- The base sheet ----

CGoToSheet::CGoToSheet(CG2DView& view, const QString& title, WinPoint* savedPos, bool dialogMode)
    : CPropertySheet2(title, savedPos, &view, nullptr), view_(view), dialogMode_(dialogMode), savedPos_(savedPos)
{
    // This mode ends here, without a Cases page and without the Go To buttons, so later code has
    // to test dialogMode_ or cases_ before it uses them.
    if (dialogMode) {
        // OK and Cancel; nothing to apply.
        ApplyButton()->hide();
        ButtonBox()->button(QDialogButtonBox::Help)->hide();
        return;
    }
    CG2DDoc& doc = view.Document();
    const int plot = view.CurrentPlot();
    // Opens the Cases page on the branch of the current plot's left cursor; without a current
    // plot, or with a negative branch, it opens on branch 0.
    const int branch = plot >= 0 ? (*doc.PlotArray())[static_cast<size_t>(plot)].cursors.branch[kLeftCursor] : 0;
    cases_ = new CCasesPage(doc, std::max(branch, 0));
    LayoutGoToButtons();
}

void CGoToSheet::LayoutGoToButtons()
{
    // Close in place of Cancel; the sheet confirms nothing, so OK and Apply go.
    QDialogButtonBox* box = ButtonBox();
    QPushButton* close = box->button(QDialogButtonBox::Cancel);
    close->setText("Close");
    // Button() finds buttons by this number and not by their label, because UpdateButtons changes
    // labels while the sheet is open.
    close->setProperty("buttonId", kGoToCloseButton);
    QPushButton* left = box->addButton("Left", QDialogButtonBox::ActionRole);
    QPushButton* right = box->addButton("Right", QDialogButtonBox::ActionRole);
    QPushButton* tagLeft = box->addButton("Tag Left", QDialogButtonBox::ActionRole);
    QPushButton* tagRight = box->addButton("Tag Right", QDialogButtonBox::ActionRole);
    left->setProperty("buttonId", kGoToLeftButton);
    right->setProperty("buttonId", kGoToRightButton);
    tagLeft->setProperty("buttonId", kGoToTagLeftButton);
    tagRight->setProperty("buttonId", kGoToTagRightButton);
    left->setStatusTip("Moves the left cursor.");
    right->setStatusTip("Moves the right cursor.");
    tagLeft->setStatusTip("Moves the left cursor and tags what it found.");
    tagRight->setStatusTip("Moves the right cursor and tags what it found.");
    // Hidden after the box laid its buttons out anew for the added ones.
    box->button(QDialogButtonBox::Ok)->hide();
    box->button(QDialogButtonBox::Help)->hide();
    ApplyButton()->hide();
    // Push buttons in a Qt dialog are auto-default, so Enter in a field could otherwise press one
    // of these, such as Left, and move a cursor.
    for (QPushButton* button : {left, right, tagLeft, tagRight, close})
        button->setAutoDefault(false);
    connect(left, &QPushButton::clicked, this, [this] { OnGoTo(kLeftCursor); });
    connect(right, &QPushButton::clicked, this, [this] { OnGoTo(kRightCursor); });
    connect(tagLeft, &QPushButton::clicked, this, [this] { OnTag(kLeftCursor); });
    connect(tagRight, &QPushButton::clicked, this, [this] { OnTag(kRightCursor); });
}

// A button without the property reads as 0, so the ids must not be 0. In dialog mode the Go To
// buttons do not exist and the result for their ids is null.
QPushButton* CGoToSheet::Button(int id) const
{
    for (QPushButton* button : ButtonBox()->findChildren<QPushButton*>())
        if (button->property("buttonId").toInt() == id)
            return button;
    return nullptr;
}

void CGoToSheet::OnInitDialog()
{
    CPropertySheet2::OnInitDialog();
    PlaceWindow();
}

void CGoToSheet::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Escape, Return, Enter and Delete go straight to the base class, so that neither a frame
    // command nor the view gets them from here. Other keys are offered to the frame first, then to
    // the view, and to the base class last.
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Delete) {
        // A key of the frame's commands runs its command, else the view takes it.
        if (TriggerFrameShortcut(*view_.window(), QKeySequence(event->keyCombination()))) {
            event->accept();
            return;
        }
        // A separate event has its own accepted flag, so the view's answer can be read without
        // touching the original. QWidget's own key handler ignores a key it has no use for, which
        // lets the key go on to the base class.
        QKeyEvent forwarded(event->type(), key, event->modifiers(), event->text());
        QCoreApplication::sendEvent(&view_, &forwarded);
        if (forwarded.isAccepted()) {
            event->accept();
            return;
        }
    }
    CPropertySheet2::keyPressEvent(event);
}

void CGoToSheet::PlaceWindow()
{
    // Only -1 in both coordinates means that no place was saved; a window left at (-1, 40) keeps
    // its place.
    if (savedPos_ && (savedPos_->x != -1 || savedPos_->y != -1))
        return;   // the dialog base put it where the user left it
    QWidget* main = view_.window();
    if (!main)
        return;
    int below = 0;
    if (auto* frame = qobject_cast<QMainWindow*>(main); frame && frame->menuBar())
        below = frame->menuBar()->height();
    const QRect client = main->geometry();
    // Puts the sheet's right edge on the main window's right edge. QRect::right() is the last
    // pixel inside, hence the + 1: a window at 100 that is 800 wide gives 899 + 1, and a sheet 300
    // wide then starts at 600.
    move(client.right() + 1 - frameGeometry().width(), client.top() + below);
}

// Both OnGoTo methods call this before they move a cursor, so the move takes place on the page
// that holds the plot. Nothing is repainted when that page is already shown.
void CGoToSheet::ShowPlotPage(const CPlot& plot)
{
    if (plot.page == view_.Page())
        return;
    view_.SetPage(plot.page);
    view_.RepaintNow();
}

// The plot remembered for the cursor may be gone or hidden by now: index 4 with three plots left
// falls back to the view's current plot. That can be negative as well, so callers must test the
// result.
int CGoToSheet::CursorPlot(int cursor) const
{
    CG2DDoc& doc = view_.Document();
    const std::vector<CPlot>* plots = doc.PlotArray();
    const int plot = doc.cursorState.cursorPlot[cursor];
    if (plots && plot >= 0 && plot < static_cast<int>(plots->size()) && !(*plots)[static_cast<size_t>(plot)].hidden)
        return plot;
    return view_.CurrentPlot();
}

// ---- Go To X, Y and Branch ----

namespace goto_sheet {

QString TitleOf(int command)
{
    switch (command) {
    case kCmdGoToX: return "Go To X";
    case kCmdGoToY: return "Go To Y";
    default: return "Go To Branch";
    }
}

} // namespace goto_sheet

CGoToValueSheet::CGoToValueSheet(CG2DView& view, int command)
    : CGoToSheet(view, goto_sheet::TitleOf(command), DialogPositionPoint("GotoXY")), command_(command)
{
    // Go To Branch gets no Value page, so edit_ stays null for it and has to be tested before use.
    // All three commands share one saved window position.
    if (command != kCmdGoToBranch) {
        auto* page = new CPropertyPage2(17184, "Value");
        auto* row = new QHBoxLayout(page);
        edit_ = new QLineEdit(page);
        edit_->setObjectName("value");
        edit_->setMaxLength(static_cast<int>(kGoToTextLength));
        edit_->setStatusTip(command == kCmdGoToX ? "The X value the cursor goes to." : "The Y value the cursor goes to.");
        const CG2DDoc& doc = view.Document();
        edit_->setText(QString::fromStdString(command == kCmdGoToX ? doc.goToX : doc.goToY));
        row->addWidget(new QLabel("Value", page));
        row->addWidget(edit_, 1);
        // Return in the field closes the sheet and keeps the text; it does not move a cursor.
        connect(edit_, &QLineEdit::returnPressed, this, [this] { OnOK(); });
        AddPage(page);
    }
    AddPage(cases_);
}

// Keeps the text as typed, without evaluating it, so a text that is not yet a valid value is there
// again next time.
void CGoToValueSheet::SaveText()
{
    if (!edit_)
        return;
    CG2DDoc& doc = view_.Document();
    (command_ == kCmdGoToX ? doc.goToX : doc.goToY) = edit_->text().left(kGoToTextLength).toStdString();
}

void CGoToValueSheet::OnOK()
{
    OnCancel();
}

void CGoToValueSheet::OnCancel()
{
    SaveText();
    CPropertySheet2::OnCancel();
}

// Works in two stages: plot, value and branch are all checked first, and only then is the page
// turned and the cursor moved. Refused input therefore leaves the view as it was.
bool CGoToValueSheet::OnGoTo(int cursor)
{
    CG2DDoc& doc = view_.Document();
    const int plot = CursorPlot(cursor);
    if (plot < 0) {
        Refuse();
        return false;
    }
    const CPlot& p = (*doc.PlotArray())[static_cast<size_t>(plot)];
    const int branch = cases_ ? cases_->GetSelectedBranch() : p.cursors.branch[cursor];
    double value = 0.0;
    if (command_ != kCmdGoToBranch) {
        const std::string text = edit_->text().left(kGoToTextLength).trimmed().toStdString();
        // An empty field is no error: the move just does not happen, with neither a beep nor a
        // message.
        if (text.empty())
            return false;
        if (command_ == kCmdGoToY && p.digital) {
            // On a digital curve the Y value is a state, so the text is looked up as a state and
            // never reaches the evaluator; a negative level means it is not one.
            const int level = GoToStateLevel(text);
            if (level < 0) {
                WaitDialog(nullptr, 0, "E", kMsgIllegalState);
                return false;
            }
            value = level;
        } else if (!ReadValue(edit_, value)) {
            return false;
        }
    }
    if (branch < 0) {
        Refuse();
        return false;
    }
    ShowPlotPage(p);
    // Go To Branch needs no value. For X and Y the call gets the point after the cursor's present
    // one, so offset 12 passes 13, where the performance sheet passes 0.
    const bool moved = command_ == kCmdGoToBranch
                           ? MoveCursorToBranch(doc, plot, cursor, branch)
                           : view_.MoveCursorToX(plot, value, cursor, GoToSearchMode(p, command_ == kCmdGoToY),
                                                 p.cursors.offset[cursor] + 1, branch);
    if (!moved)
        Refuse();
    return moved;
}

void CGoToValueSheet::OnTag(int cursor)
{
    if (OnGoTo(cursor) && TagAtCursor(view_.Document(), view_.ObjectView(), view_.ObjectPage(), cursor))
        view_.RepaintNow();
}

// ---- The Performance page ----

namespace goto_sheet {

// The document's argument texts, the analysis kind's defaults until the first use.
CPerformanceArgTexts& RememberedTexts(CG2DDoc& document)
{
    // The flag lets Init run once per document; running it again would replace the texts the user
    // has typed since.
    if (!document.performanceArgTextsSet) {
        document.performanceArgTexts.Init(document.analysisKind);
        document.performanceArgTextsSet = true;
    }
    return document.performanceArgTexts;
}

std::string FormatNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace goto_sheet

CPerformancePage::CPerformancePage(CG2DDoc& document, const CPerformanceSpec& performance)
    : CPropertyPage2(17191, "Performance"), document_(document), texts_(goto_sheet::RememberedTexts(document))
{
    auto* grid = new QGridLayout(this);
    function_ = new QComboBox(this);
    function_->setObjectName("function");
    expression_ = new QComboBox(this);
    expression_->setObjectName("expression");
    booleanLabel_ = new QLabel("Boolean", this);
    boolean_ = new QLineEdit(this);
    boolean_->setObjectName("boolean");
    boolean_->setMaxLength(static_cast<int>(kPerfBooleanMax) + 1);
    grid->addWidget(new QLabel("Function", this), 0, 0);
    grid->addWidget(new QLabel("Expression", this), 0, 1);
    grid->addWidget(function_, 1, 0);
    grid->addWidget(expression_, 1, 1);
    grid->addWidget(booleanLabel_, 2, 0);
    grid->addWidget(boolean_, 3, 0, 1, 2);
    // The arguments side by side, each under its label.
    auto* fields = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        argumentLabels_[i] = new QLabel(this);
        arguments_[i] = new QLineEdit(this);
        arguments_[i]->setObjectName(QString("argument%1").arg(i + 1));
        fields->addWidget(argumentLabels_[i], 0, i);
        fields->addWidget(arguments_[i], 1, i);
    }
    grid->addLayout(fields, 4, 0, 1, 2);
    result_ = new QLabel(this);
    result_->setObjectName("result");
    QFont bold = result_->font();
    bold.setBold(true);
    result_->setFont(bold);
    defaults_ = new QPushButton("Default Parameters", this);
    grid->addWidget(result_, 5, 0, 1, 2);
    grid->addWidget(defaults_, 6, 1, Qt::AlignRight);

    // The functions the analysis kind allows, sorted by name; the item data is the kind.
    for (int kind = 0; kind < kPerfTableRows; ++kind)
        if (IsPerformanceFunctionAllowed(kind, document.analysisKind))
            function_->addItem(PerformanceFunctionTable[kind].name, kind);
    // Sorting breaks the link between an item's position and its kind, so from here on the kind
    // must be read from the item data, which moves along with the name.
    function_->model()->sort(0);
    kind_ = function_->findData(performance.kind) >= 0 ? performance.kind : kPerfPeakY;
    ComboSelectDataOrClear(*function_, kind_);
    // The curves: the plots' Y expressions; the one the function names, else its plot.
    const std::vector<CPlot>* plots = document.PlotArray();
    // A plot without a Y expression gets no item, so the item data holds the plot's index: if only
    // plots 0 and 2 have expressions, items 0 and 1 carry 0 and 2.
    for (size_t p = 0; plots && p < plots->size(); ++p)
        if (!(*plots)[p].yExpression.empty())
            expression_->addItem(QString::fromStdString((*plots)[p].yExpression), static_cast<int>(p));
    // The expression text is tried before the plot index, so the choice still finds its curve when
    // the plots have changed their order.
    if (ComboSelectStringExact(*expression_, performance.expression) < 0 &&
        ComboSelectData(*expression_, performance.plot) < 0)
        expression_->setCurrentIndex(0);
    boolean_->setText(QString::fromStdString(performance.boolean.empty() ? "1" : performance.boolean));
    for (int i = 0; i < 3; ++i)
        arguments_[i]->setText(QString::fromStdString(texts_.texts[kind_][i]));
    ShowFunctionFields();

    // Connected last, because SelectFunction saves the argument fields under the current kind;
    // running it while the page is still being built would overwrite remembered texts.
    connect(function_, &QComboBox::currentIndexChanged, this, [this] { SelectFunction(); });
    connect(defaults_, &QPushButton::clicked, this, [this] { OnDefaultParameters(); });
}

// Callers take a negative number to mean that no curve is chosen.
int CPerformancePage::PlotIndex() const
{
    return ComboGetCurData(*expression_);
}

// An argument without a name in the table is not used by the function, so its label and field
// disappear.
void CPerformancePage::ShowFunctionFields()
{
    const CPerformanceFunctionRow& row = PerformanceFunctionTable[kind_];
    const bool hasBoolean = PerformanceFunctionHasBoolean(kind_);
    booleanLabel_->setVisible(hasBoolean);
    boolean_->setVisible(hasBoolean);
    for (int i = 0; i < 3; ++i) {
        const bool used = row.arguments[i] != nullptr;
        argumentLabels_[i]->setText(used ? row.arguments[i] : "");
        argumentLabels_[i]->setVisible(used);
        arguments_[i]->setVisible(used);
        // The enabled state doubles as the mark for a used argument, which SaveArgTexts and
        // ReadPerformance test. Visibility could not serve, since isVisible() is false for every
        // field while another page of the sheet is in front.
        arguments_[i]->setEnabled(used);
    }
}

void CPerformancePage::SaveArgTexts()
{
    for (int i = 0; i < 3; ++i)
        if (arguments_[i]->isEnabled())
            texts_.texts[kind_][i] = arguments_[i]->text().toStdString();
}

void CPerformancePage::SelectFunction()
{
    // Must come before kind_ changes: the fields still hold the old function's arguments and are
    // saved under kind_. The signal goes out last, so that UpdateButtons sees the new kind.
    SaveArgTexts();
    kind_ = ComboGetCurData(*function_);
    ShowFunctionFields();
    for (int i = 0; i < 3; ++i)
        arguments_[i]->setText(QString::fromStdString(texts_.texts[kind_][i]));
    result_->clear();
    Q_EMIT FunctionChanged();
}

// Sets the field and the remembered text together, so the value is still there after a switch to
// another function and back.
void CPerformancePage::SetArgumentText(int i, const std::string& text)
{
    arguments_[i]->setText(QString::fromStdString(text));
    texts_.texts[kind_][i] = text;
}

// Derives the defaults from the extent of the chosen curve, on the branch of its left cursor or on
// branch 0 when that is negative. Without a curve the extent stays as constructed.
void CPerformancePage::OnDefaultParameters()
{
    CPerfDataExtent extent;
    const int plot = PlotIndex();
    if (plot >= 0) {
        const std::vector<CPlot>& plots = *document_.PlotArray();
        const CPlot& p = plots[static_cast<size_t>(plot)];
        const int branch = std::max(p.cursors.branch[kLeftCursor], 0);
        extent = BranchCurveExtent(document_, plot, branch);
    }
    std::string boolean;
    std::string arguments[3];
    BuildPerformanceFunctionText(document_.analysisKind, extent, kind_, boolean, arguments);
    if (PerformanceFunctionHasBoolean(kind_))
        boolean_->setText(QString::fromStdString(boolean));
    // An empty default means there is none for this argument, and the user's text stays.
    for (int i = 0; i < 3; ++i)
        if (!arguments[i].empty())
            SetArgumentText(i, arguments[i]);
}

// Copies the choice without evaluating any field, so it also works when a sheet closes with texts
// that are not valid values.
void CPerformancePage::ReadChoice(CPerformanceSpec& performance)
{
    SaveArgTexts();
    performance.kind = kind_;
    performance.plot = PlotIndex();
    performance.expression = expression_->currentText().toUpper().toStdString();
    performance.hasExpression = !performance.expression.empty();
    performance.boolean = boolean_->text().left(static_cast<int>(kPerfBooleanMax)).toStdString();
}

// Fills performance step by step and may leave it half changed when it returns false, so callers
// pass a copy of the document's function. A Boolean of 0 is not a failure; it only clears
// *selected. A function that has no Boolean counts as selected.
bool CPerformancePage::ReadPerformance(CPerformanceSpec& performance, bool* selected)
{
    ReadChoice(performance);
    double booleanValue = 1.0;
    if (PerformanceFunctionHasBoolean(kind_) && !ReadValue(boolean_, booleanValue))
        return false;
    *selected = booleanValue != 0.0;
    // X_Level on a digital curve takes a state letter for its level (the sheet reads it).
    const std::vector<CPlot>& plots = *document_.PlotArray();
    // Argument 1 is the level of X_Level. It is kept from the evaluator, which would read a state
    // letter as an expression, and its value stays 0 here.
    const bool stateLevel = kind_ == kPerfXLevel && performance.plot >= 0 && plots[static_cast<size_t>(performance.plot)].digital;
    for (int i = 0; i < 3; ++i) {
        performance.valueTexts[i] = arguments_[i]->isEnabled() ? arguments_[i]->text().toStdString() : "";
        performance.values[i] = 0.0;
        if (arguments_[i]->isEnabled() && !(stateLevel && i == 1) && !ReadValue(arguments_[i], performance.values[i]))
            return false;
    }
    return true;
}

void CPerformancePage::ShowResult(const std::string& text)
{
    result_->setText(QString::fromStdString(text));
}

// ---- Go To Performance ----

CGoToPerformanceSheet::CGoToPerformanceSheet(CG2DView& view, bool dialogMode)
    : CGoToSheet(view, dialogMode ? "Get Performance Function" : "Go To Performance", DialogPositionPoint("GotoPerf"),
                 dialogMode)
{
    // A reference, so the corrections below change the document's own function.
    CPerformanceSpec& performance = view.Document().lastPerformance;
    // A function the analysis does not offer opens as Peak_Y; an empty Boolean is "1".
    if (!IsPerformanceFunctionAllowed(performance.kind, view.Document().analysisKind))
        performance.kind = kPerfPeakY;
    if (performance.boolean.empty())
        performance.boolean = "1";
    page_ = new CPerformancePage(view.Document(), performance);
    AddPage(page_);
    if (cases_)
        AddPage(cases_);
    connect(page_, &CPerformancePage::FunctionChanged, this, [this] { UpdateButtons(); });
    // FunctionChanged comes only when the user picks another function, so the first state has to
    // be set here.
    UpdateButtons();
}

void CGoToPerformanceSheet::UpdateButtons()
{
    const int kind = page_->Kind();
    // Set before the test for dialog mode, since this button is on the page in both modes; the
    // buttons further down do not exist in dialog mode.
    page_->DefaultButton()->setEnabled(kind != kPerfPhaseMargin && kind != kPerfGainMargin);
    if (dialogMode_)
        return;
    // A function with two points places both cursors in one step, so one pair of buttons is
    // enough: the left pair becomes "Go To" and "Tag", and the right pair is disabled.
    const bool twoPoints = PerformanceFunctionTable[kind].points == 2;
    Button(kGoToLeftButton)->setText(twoPoints ? "Go To" : "Left");
    Button(kGoToTagLeftButton)->setText(twoPoints ? "Tag" : "Tag Left");
    Button(kGoToRightButton)->setEnabled(!twoPoints);
    Button(kGoToTagRightButton)->setEnabled(!twoPoints);
}

void CGoToPerformanceSheet::OnOK()
{
    OnCancel();
}

// Keeps the chosen function, curve and Boolean for the next time, even when an argument could not
// be evaluated.
void CGoToPerformanceSheet::OnCancel()
{
    page_->ReadChoice(view_.Document().lastPerformance);
    CPropertySheet2::OnCancel();
}

bool CGoToPerformanceSheet::OnGoTo(int cursor)
{
    CG2DDoc& doc = view_.Document();
    CPerformanceSpec performance = doc.lastPerformance;
    bool selected = true;
    if (!page_->ReadPerformance(performance, &selected))
        return false;
    // Stored before the search, because OnTag reads the function back from the document after the
    // move.
    doc.lastPerformance = performance;
    const int plot = performance.plot;
    const int branch = cases_->GetSelectedBranch();
    if (plot < 0 || branch < 0) {
        Refuse();
        return false;
    }
    const CPlot& p = (*doc.PlotArray())[static_cast<size_t>(plot)];
    const int kind = performance.kind;
    std::string result = "No Value";
    bool legal = true;
    // An illegal state does not return at once: the search is skipped, but the rest still runs, so
    // the result line says "No Value" and does not keep an old number.
    if (kind == kPerfXLevel && p.digital) {
        // The level of a digital curve is a state letter.
        const int level = GoToStateLevel(page_->ArgumentEdit(1)->text().trimmed().toStdString());
        if (level < 0) {
            WaitDialog(nullptr, 0, "E", kMsgIllegalState);
            legal = false;
        }
        performance.values[1] = level;
    }
    ShowPlotPage(p);
    // The plot becomes the current one and the plot of both cursors.
    doc.cursorState.currentPlot = plot;
    doc.cursorState.cursorPlot[kLeftCursor] = doc.cursorState.cursorPlot[kRightCursor] = plot;
    CPerfFound found;
    const int status = legal ? StepPerformance(doc, plot, branch, kind, performance.values, selected, found) : kStatusNotFound;
    // For a function that steps through instances, argument 0 is written back to its field after
    // the search, so the next press begins with the number shown. After an illegal state it starts
    // again at 1; "%.8g" shows that as "1" without decimals.
    if (PerformanceStepsInstances(kind)) {
        if (!legal)
            performance.values[0] = 1.0;
        page_->SetArgumentText(0, goto_sheet::FormatNumber("%.8g", performance.values[0]));
    }
    bool moved = false;
    if (status == kStatusOk) {
        double xs[2] = {0.0, 0.0};
        const int count = PerformanceCursorXs(kind, found, xs);
        const int mode = GoToSearchMode(p, false);
        moved = true;
        // The first point goes to the cursor whose button was pressed, the second to the other
        // one; 1 - cursor relies on the two cursor constants being 0 and 1. If either move fails
        // the result is false and no tag is made, though the other cursor may have moved.
        for (int i = 0; i < count; ++i)
            if (!view_.MoveCursorToX(plot, xs[i], i == 0 ? cursor : 1 - cursor, mode, 0, branch)) {
                Refuse();
                moved = false;
            }
        // The value is shown even when a cursor could not be moved, as it comes from the search
        // and not from the cursor.
        result = goto_sheet::FormatNumber("%.6g", found.value);
    } else {
        Refuse();
    }
    page_->ShowResult(std::string(PerformanceFunctionTable[kind].name) + "=" + result);
    return moved;
}

void CGoToPerformanceSheet::OnTag(int cursor)
{
    if (!OnGoTo(cursor))
        return;
    CG2DDoc& doc = view_.Document();
    const CPerformanceSpec& performance = doc.lastPerformance;
    const int tagKind = PerformanceFunctionTable[performance.kind].tag;
    CPlotObject* tag = nullptr;
    // The right cursor can only tag a point; for the other tag kinds tag stays null and nothing is
    // repainted. The left button handles all kinds.
    if (cursor == kRightCursor) {
        if (tagKind == kPerfTagPoint)
            tag = TagAtCursor(doc, view_.ObjectView(), view_.ObjectPage(), kRightCursor);
    } else if (tagKind == kPerfTagVertical || tagKind == kPerfTagHorizontal) {
        tag = TagBetweenCursors(doc, view_.ObjectView(), view_.ObjectPage(),
                                tagKind == kPerfTagVertical ? kObjVerticalTag : kObjHorizontalTag);
    } else if (tagKind == kPerfTagPoint) {
        tag = TagAtCursor(doc, view_.ObjectView(), view_.ObjectPage(), kLeftCursor);
    } else {
        // A value of the whole curve: a tag that shows the call and computes it again after runs.
        std::string text;
        // The cursor has already moved by now, so a refusal here only means that no tag is made.
        if (!performance.GetCheckedText(&doc, text)) {
            Refuse();
            return;
        }
        const int plot = performance.plot;
        const CPlot& p = (*doc.PlotArray())[static_cast<size_t>(plot)];
        CPlotObject made = NewPerformanceTag(doc, view_.ObjectView(), view_.ObjectPage(), plot,
                                             GetCursorPixel(doc, view_.PaneIndex(), plot, kLeftCursor));
        made.baseKind = kObjText;
        made.flags &= ~kObjLocked;
        made.text = text;
        // Anchors the tag at the left cursor's position as the move left it, so it has to be read
        // after OnGoTo.
        made.x1 = p.cursors.X(kLeftCursor);
        made.y1 = p.cursors.Y(kLeftCursor);
        tag = InsertPerformanceTag(doc, made);
    }
    if (tag)
        view_.RepaintNow();
}

// ---- Get Performance Function ----

namespace goto_sheet {

// The call text into the document's shared function before the sheet builds its page: a name the
// table does not know is High_Y.
CG2DView& TakeCall(CG2DView& view, const std::string& text)
{
    CG2DDoc& doc = view.Document();
    // Called in the initializer of the base class, so it runs before that constructor reads
    // lastPerformance. An empty text leaves the last function in place.
    if (!text.empty()) {
        CPerformanceSpec& performance = doc.lastPerformance;
        ParsePerformanceFunction(performance, text.c_str(), doc.analysisKind, &doc,
                                 doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr);
        if (performance.kind < 0)
            performance.kind = kPerfHighY;
        // Keeps a kind beyond the table from indexing outside the remembered texts. The arguments
        // have to be copied there because the page fills its fields from those texts and not from
        // valueTexts.
        if (performance.kind < kPerfTableRows)
            for (int i = 0; i < PerformanceArgumentCount(performance.kind); ++i)
                RememberedTexts(doc).texts[performance.kind][i] = performance.valueTexts[i];
    }
    return view;
}

} // namespace goto_sheet

CPerformanceSheet::CPerformanceSheet(CG2DView& view, const std::string& text)
    : CGoToPerformanceSheet(goto_sheet::TakeCall(view, text), true)
{
}

// Works on a copy and stores it only after the fields and the call text have passed, so a refused
// OK leaves the document's function unchanged and the sheet open.
void CPerformanceSheet::OnOK()
{
    CG2DDoc& doc = view_.Document();
    CPerformanceSpec performance = doc.lastPerformance;
    bool selected = true;
    std::string text;
    if (!page_->ReadPerformance(performance, &selected))
        return;   // the evaluator said why; the sheet stays open
    if (performance.plot < 0 || !performance.GetCheckedText(&doc, text)) {
        Refuse();
        return;
    }
    doc.lastPerformance = performance;
    result_ = text;
    CPropertySheet2::OnOK();
}

// Goes past the Go To sheet's OnCancel, which would store the choice as the last function; here
// only the argument texts are remembered. The empty result tells the caller that no call was
// chosen.
void CPerformanceSheet::OnCancel()
{
    page_->SaveArgTexts();
    result_.clear();
    CPropertySheet2::OnCancel();
}

std::string DoPerformanceFunctionDlg(CG2DView& view, const std::string& text)
{
    CPerformanceSheet sheet(view, text);
    sheet.DoModal();
    return sheet.Result();
}

void RunGoToCommand(CG2DView& view, int command)
{
    // The plot window is brought to the front first, provided that the view sits in an MDI frame;
    // otherwise this step is skipped.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(view.parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    // Go To Branch leaves the view in its present mode; the other commands switch it to cursor
    // mode before the sheet opens.
    if (command != kCmdGoToBranch)
        view.SetMode(kAnalysisModeCursor);
    if (command == kCmdGoToPerformance) {
        CGoToPerformanceSheet sheet(view);
        sheet.DoModal();
        return;
    }
    CGoToValueSheet sheet(view, command);
    sheet.DoModal();
}
