/*
 * Edits a histogram's settings in a property sheet whose Plot page writes straight to the
 * document. In OnInitDialog the page loads its controls and keeps a copy of the settings; OnOK
 * stores the controls and OnCancel puts the copy back, so OnInitDialog has to run before either.
 * The sheet adds the colour and font pages. After Apply, an accepted OK or Cancel it calls
 * Restore, which drops the histogram's data, gathers it again and redraws.
 */
#include "gui/histogram_sheet.h"

#include "gui/format_dialog.h"
#include "gui/histogram_window.h"
#include "gui/window_kind_pages.h"
#include "plots/mc_doc.h"
#include "support/text_copy.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- CMCPlotPage ----

CMCPlotPage::CMCPlotPage(CMCDoc& doc, const CG2DDoc& analysis)
    : CPlotPropertyPage(kMCPlotPageTemplate, "Plot"), doc_(doc), analysis_(analysis)
{
    auto* grid = new QGridLayout(this);
    // Makes the control's id its object name, so that a control can be found by its number.
    auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    grid->addWidget(new QLabel("What To Plot", this), 0, 0);
    expression_ = new QLineEdit(this);
    named(expression_, kMCWhatToPlot);
    expression_->setStatusTip("The expression evaluated in each Monte Carlo case.");
    grid->addWidget(expression_, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Title", this), 1, 0);
    named(TitleEdit(), kMCTitleField);
    grid->addWidget(TitleEdit(), 1, 1, 1, 2);
    named(AutoTitle(), kMCAutoTitle);
    grid->addWidget(AutoTitle(), 1, 3);
    auto* valueButton = new QPushButton("Format...", this);
    named(valueButton, kMCValueFormatButton);
    grid->addWidget(new QLabel("Value/Scale", this), 2, 0);
    grid->addWidget(valueButton, 2, 1);
    valueText_ = new QLabel(this);
    named(valueText_, kMCValueFormatText);
    grid->addWidget(valueText_, 2, 2, 1, 2);
    auto* formulaButton = new QPushButton("Format...", this);
    named(formulaButton, kMCFormulaFormatButton);
    grid->addWidget(new QLabel("Formula text", this), 3, 0);
    grid->addWidget(formulaButton, 3, 1);
    formulaText_ = new QLabel(this);
    named(formulaText_, kMCFormulaFormatText);
    grid->addWidget(formulaText_, 3, 2, 1, 2);
    showValues_ = new QCheckBox("Show Values in Printout/Images", this);
    named(showValues_, kMCShowValues);
    grid->addWidget(showValues_, 4, 0, 1, 4);
    barTop_ = new QCheckBox("Bar Top = Quantity", this);
    named(barTop_, kMCBarTopQuantity);
    grid->addWidget(barTop_, 5, 0, 1, 4);
    // The temperature, stepped values and run of a stepped analysis whose cases are counted.
    BranchPanel().setStatusTip("Counts the cases of the chosen temperature, stepped values and run.");
    grid->addWidget(&BranchPanel(), 6, 0, 1, 4);
    grid->setRowStretch(7, 1);
    connect(valueButton, &QPushButton::clicked, this, [this] { EditFormat(value_); });
    connect(formulaButton, &QPushButton::clicked, this, [this] { EditFormat(formula_); });
    for (QCheckBox* box : {showValues_, barTop_})
        connect(box, &QCheckBox::clicked, this, [this] { OnControlChanged(); });
    // textEdited fires for typing, not for setText. With the automatic title on, each edit of the
    // expression renews the title at once.
    connect(expression_, &QLineEdit::textEdited, this, [this] {
        if (loading_)
            return;
        OnControlChanged();
        if (EditedAuto())
            ShowAutoTitle();
    });
}

void CMCPlotPage::OnInitDialog()
{
    loading_ = true;
    // The Format buttons edit value_ and formula_, while the saved copies stay untouched for
    // OnCancel.
    value_ = savedValue_ = doc_.valueFormat;
    formula_ = savedFormula_ = doc_.formulaFormat;
    savedExpression_ = doc_.expression;
    savedShowValues_ = doc_.showValues;
    savedBarTop_ = doc_.barTopQuantity;
    // No control built by this page shows the axis settings, yet they are kept here because
    // OnCancel puts them back with the rest.
    for (int axis = 0; axis < 2; ++axis) {
        openedAxes_.grid[static_cast<size_t>(axis)] = doc_.gridText[axis];
        openedAxes_.low[static_cast<size_t>(axis)] = doc_.lowText[axis];
        openedAxes_.high[static_cast<size_t>(axis)] = doc_.highText[axis];
        openedAxes_.autoAxis[static_cast<size_t>(axis)] = doc_.autoAxis[axis];
    }
    openedAxes_.barCount = doc_.barCountText;
    expression_->setText(QString::fromStdString(doc_.expression));
    showValues_->setChecked(doc_.showValues);
    barTop_->setChecked(doc_.barTopQuantity);
    // The analysis's stepping, each list with "All" first; no case list: every case is counted.
    savedChoice_ = doc_.caseChoice;
    BranchPanel().BuildRows(analysis_, 6, 2, true, false);
    // savedChoice_ was taken before this call, so Cancel restores the choice as it was before
    // clamping. BuildRows has to come first, as the limits are the dimensions of the panel.
    ClampChoice(doc_.caseChoice, BranchPanel().Dimensions());
    BranchPanel().Fill(doc_.caseChoice);
    LoadTitle(doc_.title, doc_.autoTitle);
    ShowDescriptions();
    loading_ = false;
    expression_->setFocus();
}

// Trims as OnOK does, so the title shown equals the expression that would be stored: " v(out) "
// gives "v(out)".
void CMCPlotPage::ShowAutoTitle()
{
    SetTitleText(TrimmedCopy(expression_->text().toStdString()));
}

void CMCPlotPage::ShowTitleText()
{
    // A window without a title of its own starts the typed one from the expression shown.
    if (!LoadedTitle().empty())
        SetTitleText(LoadedTitle());
}

void CMCPlotPage::ShowDescriptions()
{
    valueText_->setText(QString::fromStdString(value_.GetDescription()));
    formulaText_->setText(QString::fromStdString(formula_.GetDescription()));
}

// Works on the page's own value_ or formula_; the document gets the change when OnOK copies it
// there.
void CMCPlotPage::EditFormat(CNumFormat& format)
{
    CFormatDlg dialog(this, &format);
    if (dialog.DoModal() == QDialog::Accepted) {
        SetModified(true);
        ShowDescriptions();
    }
}

void CMCPlotPage::OnOK()
{
    doc_.expression = TrimmedCopy(expression_->text().toStdString());
    // Set before the test below, which reads it. With the automatic title on, the document's title
    // text is left as it was, so the shown expression does not overwrite it.
    doc_.autoTitle = EditedAuto();
    if (!doc_.autoTitle)
        doc_.title = EditedTitle();
    doc_.showValues = showValues_->isChecked();
    doc_.barTopQuantity = barTop_->isChecked();
    doc_.valueFormat = value_;
    doc_.formulaFormat = formula_;
    BranchPanel().ReadBack(doc_.caseChoice);
    // The cases are the histogram's X: every one of the chosen branches is counted.
    doc_.caseChoice.monteCarloCase = kChoiceAll;
}

// Goes back to the state OnInitDialog found. OnOK does not renew the saved copies, so values it
// has stored in the meantime are undone as well.
void CMCPlotPage::OnCancel()
{
    doc_.expression = savedExpression_;
    doc_.title = LoadedTitle();
    doc_.autoTitle = LoadedAuto();
    doc_.showValues = savedShowValues_;
    doc_.barTopQuantity = savedBarTop_;
    doc_.valueFormat = savedValue_;
    doc_.formulaFormat = savedFormula_;
    doc_.caseChoice = savedChoice_;
    for (int axis = 0; axis < 2; ++axis) {
        doc_.gridText[axis] = openedAxes_.grid[static_cast<size_t>(axis)];
        doc_.lowText[axis] = openedAxes_.low[static_cast<size_t>(axis)];
        doc_.highText[axis] = openedAxes_.high[static_cast<size_t>(axis)];
        doc_.autoAxis[axis] = openedAxes_.autoAxis[static_cast<size_t>(axis)];
    }
    doc_.barCountText = openedAxes_.barCount;
}

// ---- CMCGetSheet ----

CMCGetSheet::CMCGetSheet(CMCFrame& frame, int page)
    : CPropertySheet2("Properties", nullptr, &frame, &frame.SheetPage()), frame_(frame)
{
    plot_ = new CMCPlotPage(frame.Document(), frame.Analysis());
    AddPage(plot_);
    AddPage(new CMCColorPage(&frame.Document()));
    AddPage(new CMCFontPage(&frame.Document()));
    // Comes after the AddPage calls, as GetPageCount has to count the pages. 0, 1 and 2 are the
    // plot, colour and font pages; a number outside that range, such as -1, keeps the page the
    // frame remembers. The base class was given the address of this same variable.
    if (page >= 0 && page < GetPageCount())
        frame.SheetPage() = page;
}

void CMCGetSheet::OnInitDialog()
{
    CPropertySheet2::OnInitDialog();
    setWindowTitle(QString::fromStdString("Properties for " + frame_.Document().WindowCaption()));
}

void CMCGetSheet::Restore()
{
    // The expression or the chosen branches may have changed: every case is evaluated again.
    frame_.Document().ResetData();
    // Needs the reset before it, and the repaint comes last so that the view draws the newly
    // gathered data.
    frame_.Gather();
    frame_.View().update();
}

void CMCGetSheet::ApplyPages()
{
    CPropertySheet2::ApplyPages();
    Restore();
}

void CMCGetSheet::OnOK()
{
    CPropertySheet2::OnOK();
    // The data is gathered again only if the base class has accepted the sheet; otherwise the
    // histogram stays as it is.
    if (result() == QDialog::Accepted)
        Restore();
}

// Gathers again here too, since an earlier Apply may have left data for settings that are now
// undone.
void CMCGetSheet::OnCancel()
{
    CPropertySheet2::OnCancel();
    Restore();
}
