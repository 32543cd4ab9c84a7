/*
 * Edits per curve visibility, plot group, chart type and branch choice, plus the title of one plot
 * page, in a property sheet. Edits of the curves go straight into the sheet's working plots (set
 * B); the document gets them in OnOK, while OnCancel writes back set A. List rows and plots share
 * the same index, and the selected curve is kept by the sheet, so it has to be read again when the
 * page becomes active. The title is held apart from the plots and belongs to the page found in
 * OnInitDialog, whichever curve is selected later.
 */
#include "gui/g2d_plot_page.h"

#include "gui/plot_sheet.h"
#include "plots/g2d_doc.h"
#include "plots/plot_sheet_pages.h"
#include "plots/text_macros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The group box offers the numbers 1 to 9; a stored group outside that range is clamped for
// display only.
constexpr int kOfferedGroups = 9;

// The layout makes the content a child of the new box, so the box deletes it.
QGroupBox* Group(const char* title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

CG2DPlotPage::CG2DPlotPage(CG2DPropSheet& sheet) : CPlotPropertyPage(kTemplatePlotPage, "Plot"), sheet_(sheet)
{
    setObjectName("plotPage");
    curves_ = new QListWidget;
    curves_->setObjectName("curveList");
    group_ = new CNumberComboBox(false);
    group_->setObjectName("plotGroup");
    type_ = new QComboBox;
    type_->setObjectName("plotType");
    type_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The prompts the sheet's status bar shows.
    curves_->setStatusTip("Checked curves are drawn; the selected curve's group, type and branches are edited here.");
    group_->setStatusTip("The graph of the selected curve: the curves of a graph share its frame and scales.");
    type_->setStatusTip("Draws the graph of the selected curve on rectangular, polar or Smith chart axes.");
    TitleEdit()->setStatusTip("The title of the window; its text macros ($NAMEEXT ...) are expanded when drawn.");
    AutoTitle()->setStatusTip("Makes the title from the circuit and the conditions of its runs.");

    // The title over the whole page, the curves beside the group and type of the selected one, the
    // branch lists below.
    auto* layout = new QGridLayout(this);
    auto* title = new QGroupBox("Title");
    auto* titleRow = new QHBoxLayout(title);
    titleRow->addWidget(TitleEdit(), 1);
    titleRow->addWidget(AutoTitle());
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(Group("Curves", curves_), 1, 0, 2, 1);
    layout->addWidget(Group("Plot Group", group_), 1, 1);
    layout->addWidget(Group("Plot Type", type_), 2, 1);
    layout->addWidget(&BranchPanel(), 3, 0, 1, 2);
    layout->setColumnStretch(0, 1);

    // The list also signals when code changes it. filling_ keeps those changes from being taken as
    // the user's.
    connect(curves_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            OnCurveSelected();
    });
    connect(curves_, &QListWidget::itemChanged, this, [this] {
        if (!filling_)
            OnItemChanged();
    });
    // activated comes only from a choice by the user, so filling the combo boxes needs no filling_
    // guard.
    connect(group_, &QComboBox::activated, this, [this] { CheckGroupChoice(); });
    connect(type_, &QComboBox::activated, this, [this] { OnTypeChosen(); });
}

// Null when no curve is selected or the index is beyond the plots. The pointer leads into set B's
// vector, so it must not be kept over a change of that vector's size.
CPlot* CG2DPlotPage::Selected()
{
    const int curve = sheet_.SelectedCurve();
    if (curve < 0 || curve >= sheet_.PlotCount() || curve >= static_cast<int>(sheet_.SetB().size()))
        return nullptr;
    return &sheet_.SetB()[static_cast<size_t>(curve)];
}

void CG2DPlotPage::OnInitDialog()
{
    CG2DDoc& doc = sheet_.Document();
    typesEnabled_ = !sheet_.ProbeMode() &&
                    (sheet_.AnalysisKind() == kAnalysisAc || sheet_.AnalysisKind() == kAnalysisStability);
    const bool curves = sheet_.PlotCount() != 0;
    group_->setEnabled(curves);
    curves_->setEnabled(curves);
    ComboFillNumbers(*group_, kOfferedGroups, -1);
    if (typesEnabled_ && curves) {
        for (const char* name : kPlotTypeNames)
            type_->addItem(name);
    } else {
        // With a single fixed type the box is only informative; ShowSelectedRow then leaves its
        // index alone.
        type_->addItem(kPlotTypeNames[kChartRectangular]);
        type_->setEnabled(false);
    }
    // The branch lists of the document's stepping, each with "All" first.
    BranchPanel().BuildRows(doc, 6, 2, true, true);
    // Done for all curves before ShowSelectedRow hands a choice to the branch lists built above.
    for (CPlot& plot : sheet_.SetB())
        ClampChoice(plot.branchChoice, BranchPanel().Dimensions());
    FillCurveList();
    ShowSelectedRow();
    // The title is that of the page of the curve selected at opening.
    titlePage_ = Selected() ? Selected()->page : 0;
    // A page with a title of its own shows it, else the page shows the window's title.
    const CPlotPage* page = TitlePage();
    // Kept apart from the loaded title, which may be the page's own; OnCancel needs the window's
    // values.
    openedAutoTitle_ = doc.autoTitle;
    openedTitleText_ = doc.titleText;
    if (page && !page->autoTitle)
        LoadTitle(page->title, false);
    else
        LoadTitle(doc.titleText, doc.autoTitle != 0);
}

void CG2DPlotPage::FillCurveList()
{
    // Without the guard, clear() could report row -1 as the current one and OnCurveSelected would
    // lose the sheet's selection.
    filling_ = true;
    curves_->clear();
    const std::vector<CPlot>& plots = sheet_.SetB();
    for (int i = 0; i < sheet_.PlotCount() && i < static_cast<int>(plots.size()); ++i) {
        // Giving the list as parent appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(QString::fromStdString(plots[static_cast<size_t>(i)].yExpression), curves_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(plots[static_cast<size_t>(i)].hidden ? Qt::Unchecked : Qt::Checked);
    }
    if (sheet_.SelectedCurve() >= 0 && sheet_.SelectedCurve() < curves_->count())
        curves_->setCurrentRow(sheet_.SelectedCurve());
    filling_ = false;
}

void CG2DPlotPage::OnSetActive()
{
    // The row is set silently and the handler called once by hand, because Qt sends no signal when
    // the row is already the current one.
    filling_ = true;
    curves_->setCurrentRow(sheet_.SelectedCurve());
    filling_ = false;
    OnCurveSelected();
}

void CG2DPlotPage::ShowSelectedRow()
{
    const CPlot* plot = Selected();
    if (!plot)
        return;
    // A plot in group 12 shows 9 here but keeps 12 in set B until a group is chosen.
    ComboSetNumber(*group_, std::clamp(plot->plotGroup, 1, kOfferedGroups));
    if (typesEnabled_)
        type_->setCurrentIndex(std::clamp(plot->chartType, 0, kChartSmith));
    BranchPanel().Fill(plot->branchChoice);
}

void CG2DPlotPage::OnCurveSelected()
{
    // The row is -1 in an empty list; Selected() then gives null and nothing is edited.
    sheet_.SetSelectedCurve(curves_->currentRow());
    if (CPlot* plot = Selected()) {
        const bool hidden = curves_->item(sheet_.SelectedCurve())->checkState() != Qt::Checked;
        if (plot->hidden != hidden) {
            plot->hidden = hidden;
            SetModified(true);
        }
    }
    ShowSelectedRow();
    // The automatic title is made again, still for titlePage_ and not for the new curve's page.
    if (EditedAuto())
        ShowAutoTitle();
}

// The signal's item is not used: every row is compared with its plot, and only a real difference
// marks the page modified.
void CG2DPlotPage::OnItemChanged()
{
    std::vector<CPlot>& plots = sheet_.SetB();
    for (int i = 0; i < curves_->count() && i < static_cast<int>(plots.size()); ++i) {
        const bool hidden = curves_->item(i)->checkState() != Qt::Checked;
        if (plots[static_cast<size_t>(i)].hidden != hidden) {
            plots[static_cast<size_t>(i)].hidden = hidden;
            SetModified(true);
        }
    }
}

void CG2DPlotPage::CheckGroupChoice()
{
    CPlot* plot = Selected();
    if (!plot)
        return;
    const int chosen = ComboGetNumber(*group_);
    // The accepted group can differ from the chosen one, so the box is set again from the result
    // below.
    const int result = AcceptedPlotGroup(sheet_.SetB(), sheet_.PlotCount(), sheet_.SelectedCurve(), chosen, typesEnabled_);
    if (result != plot->plotGroup)
        SetModified(true);
    plot->plotGroup = result;
    ComboSetNumber(*group_, std::clamp(result, 1, kOfferedGroups));
}

// The index in the box is stored as the chart type, so kPlotTypeNames must stay in the order of
// the type numbers.
void CG2DPlotPage::OnTypeChosen()
{
    CPlot* plot = Selected();
    if (!typesEnabled_ || !plot)
        return;
    // Every curve of the same graph takes the type.
    const int type = type_->currentIndex();
    // A graph is a page and group together: group 1 on page 0 and group 1 on page 1 keep separate
    // types.
    const int page = plot->page;
    const int group = plot->plotGroup;
    std::vector<CPlot>& plots = sheet_.SetB();
    for (int i = 0; i < sheet_.PlotCount() && i < static_cast<int>(plots.size()); ++i)
        if (plots[static_cast<size_t>(i)].page == page && plots[static_cast<size_t>(i)].plotGroup == group)
            plots[static_cast<size_t>(i)].chartType = type;
    SetModified(true);
}

// Set B takes the new branches before the base class handles the change.
void CG2DPlotPage::OnChoiceChanged(int code)
{
    if (CPlot* plot = Selected())
        BranchPanel().ReadBack(plot->branchChoice);
    CPlotPropertyPage::OnChoiceChanged(code);
}

void CG2DPlotPage::ShowAutoTitle()
{
    // The title the page would have with "Auto" on.
    CPlotPage* page = TitlePage();
    CG2DDoc& doc = sheet_.Document();
    // Each swap pair forces a flag to 1 for the call and then restores it: a flag of 0 becomes 1
    // while saved holds 0, and the second swap puts the 0 back. The document is thus changed only
    // while the title is made.
    int32_t saved = 1;
    int32_t savedWindow = 1;
    if (page)
        std::swap(saved, page->autoTitle);
    std::swap(savedWindow, doc.autoTitle);
    const std::string title = GetTitleText(doc, true, titlePage_, false);
    std::swap(savedWindow, doc.autoTitle);
    if (page)
        std::swap(saved, page->autoTitle);
    SetTitleText(title);
}

void CG2DPlotPage::ShowTitleText()
{
    SetTitleText(BuildDefaultTitle(sheet_.Document(), true, titlePage_, false));
}

void CG2DPlotPage::StoreRows(const std::vector<CPlot>& source, int count)
{
    std::vector<CPlot>* plots = sheet_.Document().PlotArray();
    if (!plots)
        return;
    // The smallest of the three sizes keeps the loop inside both arrays if the document's plots
    // have become fewer.
    count = std::min({count, static_cast<int>(source.size()), static_cast<int>(plots->size())});
    for (int i = 0; i < count; ++i) {
        CPlot& plot = (*plots)[static_cast<size_t>(i)];
        StorePlotPageFields(plot, source[static_cast<size_t>(i)], typesEnabled_);
        // Comes after the fields are stored, since it works from the document's own branch choice.
        SelectPlotBranches(sheet_.Document(), plot.branchChoice);
    }
}

void CG2DPlotPage::OnOK()
{
    StoreRows(sheet_.SetB(), sheet_.PlotCount());
    // With "Auto" on, the generated text in the field is not stored; the loaded title stays as the
    // text behind it.
    const bool autoTitle = EditedAuto();
    const std::string text = autoTitle ? LoadedTitle() : EditedTitle();
    // A title left as it was leaves the window's as it was.
    if (autoTitle != LoadedAuto() || text != LoadedTitle())
        StoreTitle(autoTitle, text);
}

void CG2DPlotPage::OnCancel()
{
    // After an OK the document already has the accepted values, which must not be rolled back.
    if (sheet_.LastAction() == kActionOk)
        return;
    StoreRows(sheet_.SetA(), sheet_.PlotCountA());
    // The order matters: StoreTitle writes the loaded title to both page and window. If the page
    // had its own title "Gain", the window would now have it too, so the window's opening values
    // are put back last.
    StoreTitle(LoadedAuto(), LoadedTitle());
    sheet_.Document().autoTitle = openedAutoTitle_;
    sheet_.Document().titleText = openedTitleText_;
}

// Null when titlePage_ is no index of the document's pages; callers then work with the window's
// title alone.
CPlotPage* CG2DPlotPage::TitlePage() const
{
    std::vector<CPlotPage>& pages = sheet_.Document().plotPages;
    return titlePage_ >= 0 && static_cast<size_t>(titlePage_) < pages.size() ? &pages[static_cast<size_t>(titlePage_)]
                                                                                : nullptr;
}

void CG2DPlotPage::StoreTitle(bool autoTitle, const std::string& text)
{
    // The title edited is also the window's, which its circuit file keeps ("Title", "AutoTitle").
    CG2DDoc& doc = sheet_.Document();
    doc.autoTitle = autoTitle ? 1 : 0;
    doc.titleText = text;
    if (CPlotPage* page = TitlePage()) {
        page->autoTitle = autoTitle ? 1 : 0;
        page->title = text;
    }
}
