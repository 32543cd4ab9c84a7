/*
 * Decides which pages the property sheet offers and carries the edits of its pages between the
 * plots, the Analysis Limits rows and an undo record. Plots reach their rows through the
 * document's plotRowLinks, by plot index. StorePlotPageFields defines which plot fields count as
 * edited, and the undo swap moves exactly those. SavePlotSettingsUndo has to run before the edits,
 * as it copies the live state.
 */
#include "plots/plot_sheet_pages.h"

#include "expr/analysis_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/plot_branch_selection.h"
#include "plots/plot_layout.h"
#include "results/branch_records.h"

#include <algorithm>
#include <strings.h>

// The order of insertion is the tab order. The list can come out empty: a performance document
// without curves that shows a distortion analysis gets no page.
std::vector<G2DSheetPage> G2DSheetPages(const CG2DSheetPageInput& in)
{
    std::vector<G2DSheetPage> pages;
    if (in.plotCount != 0)
        pages.insert(pages.end(), {G2DSheetPage::kPlot, G2DSheetPage::kScalesAndFormats, G2DSheetPage::kColors,
                                   G2DSheetPage::kScope});
    const bool distortion = in.analysisKind == kAnalysisHarmonic || in.analysisKind == kAnalysisIntermodulation;
    const bool fourierAnalysis = in.analysisKind == kAnalysisTransient || in.analysisKind == kAnalysisAc ||
                                 distortion || in.analysisKind == kAnalysisStability;
    // Probing hides the Fourier page on a 2D document but not on a Fourier document.
    if ((!in.probe || in.documentKind == kDocKindFourier) && fourierAnalysis &&
        (in.documentKind == kDocKind2D || in.documentKind == kDocKindFourier))
        pages.push_back(G2DSheetPage::kFourier);
    if (in.documentKind == kDocKind2D || in.documentKind == kDocKindFilterPlot ||
        in.documentKind == kDocKindCharacteristic) {
        if (!in.probe)
            pages.insert(pages.end(), {G2DSheetPage::kHeader, G2DSheetPage::kNumericOutput});
        // Tests the count at opening, not plotCount, which also includes curves prepared just for
        // the sheet.
        if (in.plotCountAtOpening > 0)
            pages.push_back(G2DSheetPage::kSaveCurves);
    } else if (!distortion) {
        pages.push_back(G2DSheetPage::kNumericOutput);
    }
    if (!(in.documentKind == kDocKindPerformance && distortion))
        pages.push_back(G2DSheetPage::kToolBar);
    return pages;
}

// Changes nothing itself; the caller stores the result. Hidden curves are compared like shown
// ones. A group that no other curve on the page uses is accepted, and a curve index out of range
// gets the requested group back.
int AcceptedPlotGroup(const std::vector<CPlot>& plots, int count, int curve, int group, bool typesEnabled)
{
    count = std::min(count, static_cast<int>(plots.size()));
    if (curve < 0 || curve >= count)
        return group;
    const CPlot& moved = plots[static_cast<size_t>(curve)];
    for (int i = 0; i < count; ++i) {
        const CPlot& other = plots[static_cast<size_t>(i)];
        if (i == curve || other.page != moved.page || other.plotGroup != group)
            continue;
        if ((typesEnabled && other.chartType != moved.chartType) || other.linearX != moved.linearX ||
            other.linearY != moved.linearY || strcasecmp(other.xExpression.c_str(), moved.xExpression.c_str()) != 0)
            return moved.plotGroup;
    }
    return group;
}

// A field added here is also swapped by undo; one left out keeps its live value when a step is
// undone.
void StorePlotPageFields(CPlot& target, const CPlot& source, bool typesEnabled)
{
    target.groupPosition = source.groupPosition;
    target.plotGroup = source.plotGroup;
    target.hidden = source.hidden;
    if (typesEnabled)
        target.chartType = source.chartType;
    target.xExpression = source.xExpression;
    target.yExpression = source.yExpression;
    target.branchChoice = source.branchChoice;
}

// Plots without a valid link are skipped. If two plots link to the same row, the later one wins.
void WritePlotChoicesToRows(CG2DDoc& doc, int count, bool typesEnabled)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    count = std::min(count, static_cast<int>(plots.size()));
    for (int i = 0; i < count && i < static_cast<int>(doc.plotRowLinks.size()); ++i) {
        const int row = doc.plotRowLinks[static_cast<size_t>(i)];
        if (row < 0 || row >= static_cast<int>(doc.plotRows.size()))
            continue;
        CLimitRow& limits = doc.plotRows[static_cast<size_t>(row)];
        limits.SetPlotGroup(plots[static_cast<size_t>(i)].plotGroup);
        // The flag is set before the row state, which is derived from it. Only the plotted and
        // save-only states are exchanged; a row in another state keeps it.
        limits.hidden = plots[static_cast<size_t>(i)].hidden ? 1 : 0;
        // The row's state in the circuit file follows: hidden rows read "Hide", shown ones "Enable".
        if (limits.hidden && limits.rowState == kRowStatePlotted)
            limits.rowState = kRowStateSaveOnly;
        else if (!limits.hidden && limits.rowState == kRowStateSaveOnly)
            limits.rowState = kRowStatePlotted;
        if (typesEnabled)
            limits.chartType = plots[static_cast<size_t>(i)].chartType;
    }
}

// Follows the same links as WritePlotChoicesToRows but replaces the whole style and leaves group,
// hidden flag and type alone.
void WriteCurveStylesToRows(CG2DDoc& doc, int count)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    count = std::min(count, static_cast<int>(plots.size()));
    for (int i = 0; i < count && i < static_cast<int>(doc.plotRowLinks.size()); ++i) {
        const int row = doc.plotRowLinks[static_cast<size_t>(i)];
        if (row >= 0 && row < static_cast<int>(doc.plotRows.size()))
            doc.plotRows[static_cast<size_t>(row)].style = plots[static_cast<size_t>(i)].style;
    }
}

bool SavePlotSettingsUndo(CANDoc& doc, const char* name)
{
    auto* g2d = dynamic_cast<CG2DDoc*>(&doc);
    if (!g2d || !doc.CanRecordUndo())
        return false;
    doc.NewUndoRecord(kUndoPlotSettings, name);
    // The document creates the record from the kind number, so its type is checked before it is
    // filled.
    auto* record = dynamic_cast<CPlotSettingsUndoRecord*>(doc.UndoRecord());
    if (!record)
        return false;
    // Whole plots are copied, though the swap later uses only the fields of StorePlotPageFields.
    record->plots = g2d->waveforms.plots;
    record->pages = g2d->plotPages;
    return true;
}

// Exchanges rather than restores, so running it again on the same record brings the edits back:
// one function serves both undo and redo. Plots and pages are paired by index, and those without a
// partner are left alone.
void SwapPlotSettingsUndo(CANDoc& doc, CPlotSettingsUndoRecord& record)
{
    auto* g2d = dynamic_cast<CG2DDoc*>(&doc);
    if (!g2d)
        return;
    std::vector<CPlot>& plots = g2d->waveforms.plots;
    for (size_t i = 0; i < plots.size() && i < record.plots.size(); ++i) {
        // Temporary holder for the live fields. Limits and transforms are not among them, so the
        // plots keep their current ones.
        CPlot live;
        StorePlotPageFields(live, plots[i], true);
        StorePlotPageFields(plots[i], record.plots[i], true);
        StorePlotPageFields(record.plots[i], live, true);
    }
    std::vector<CPlotPage>& pages = g2d->plotPages;
    for (size_t i = 0; i < pages.size() && i < record.pages.size(); ++i) {
        std::swap(pages[i].autoTitle, record.pages[i].autoTitle);
        std::swap(pages[i].title, record.pages[i].title);
    }
    // Comes last because the swap may have changed the plot groups that the numbering depends on.
    NumberPlotGroups(plots);
}
