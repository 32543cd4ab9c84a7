/*
 * Tells for a command id whether it belongs to the plots of an analysis view, whether it may run
 * now and whether it is checked, and runs it on the view's document. The curve menu's plot entries
 * go through RunIfEnabled, so the update rule is asked at the click and not when the menu opened,
 * as a run may have started in between. Colours are ranges of ids: a submenu adds the swatch's
 * number to its first id.
 */
#include "gui/plot_commands.h"

#include "app/window_settings.h"
#include "gui/analysis_view.h"
#include "gui/expression_menus.h"
#include "gui/histogram_windows_dialog.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"
#include "plots/plot_commands.h"
#include "support/workspace_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace gui_plot_commands {

bool IsCurveColor(int id)
{
    // Both ranges leave out their upper end: with 16 colours the offsets 0 to 15 belong to a range
    // and 16 does not.
    return (id >= kCmdCurveLineFirst && id < kCmdCurveLineFirst + kCurveColorCount) ||
           (id >= kCmdCurveTextFirst && id < kCmdCurveTextFirst + kCurveColorCount);
}

// The menu's items run the commands as the main menu's do, by their update rules.
bool RunIfEnabled(CG2DView& view, int id)
{
    // A view without a frame counts as having no run.
    const CG2DFrame* frame = CG2DFrame::OfView(&view);
    return PlotViewCommandEnabled(view, id, frame && frame->Running(), WorkspaceState().runPaused != 0) &&
           RunPlotViewCommand(view, id);
}

void AddColorSubmenu(QMenu& menu, CG2DView& view, const char* title, int firstId)
{
    QMenu* swatches = CreateSwatchMenu(firstId, &menu);
    swatches->setTitle(title);
    menu.addMenu(swatches);
    // With the view as the receiver Qt drops the connection when the view is destroyed, so the
    // captured reference is not used after that. The swatch's data is its offset in the range.
    QObject::connect(swatches, &QMenu::triggered, &view, [&view, firstId](QAction* entry) {
        RunIfEnabled(view, firstId + entry->data().toInt());
    });
}

} // namespace gui_plot_commands

using namespace gui_plot_commands;

bool IsPlotViewCommand(int id)
{
    switch (id) {
    case kCmdCopyCursorValues:
    case kCmdHorizontalCursor:
    case kCmdHideWaveform:
    case kCmdScalesAndFormats:
    case kCmdSameYScales:
    case kCmdKeepXScalesSame: return true;
    default: return IsCurveColor(id);
    }
}

bool PlotViewCommandEnabled(const CG2DView& view, int id, bool running, bool paused)
{
    // A paused run counts as idle for most of the rules below; Scales and Formats asks for no run
    // at all, so a pause does not enable it.
    const bool idle = !running || paused;
    switch (id) {
    case kCmdCopyCursorValues: return view.HasPlotData();
    case kCmdHorizontalCursor: return idle && view.HasPlotData();
    case kCmdSameYScales:
    case kCmdKeepXScalesSame: return true;
    case kCmdScalesAndFormats: return !running && view.CurrentPlot() >= 0;
    case kCmdHideWaveform: return idle && view.CurrentPlot() >= 0;
    default: return IsCurveColor(id) && idle && view.CurrentPlot() >= 0;
    }
}

bool PlotViewCommandChecked(const CG2DView& view, int id)
{
    const CG2DDoc& doc = view.Document();
    switch (id) {
    case kCmdHorizontalCursor: return doc.cursorState.horizontalCursor;
    case kCmdSameYScales: return doc.sameYScales != 0;
    case kCmdKeepXScalesSame: return doc.keepXScalesSame != 0;
    default: return false;
    }
}

bool RunPlotViewCommand(CG2DView& view, int id)
{
    CG2DDoc& doc = view.Document();
    switch (id) {
    case kCmdCopyCursorValues: {
        // An empty text leaves the clipboard as it was.
        const std::string text = CursorValuesText(doc);
        if (text.empty())
            return false;
        QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
        return true;
    }
    case kCmdHorizontalCursor: ToggleHorizontalCursor(doc); return true;
    case kCmdSameYScales: ToggleSameYScales(doc); return true;
    case kCmdKeepXScalesSame: ToggleKeepXScalesSame(doc, view.CurrentPlot()); return true;
    case kCmdHideWaveform: return HideWaveform(doc, view.CurrentPlot());
    case kCmdScalesAndFormats:
        view.ShowScalesAndFormats();
        return true;
    default: return SetCurveColor(doc, view.CurrentPlot(), id);
    }
}

// Unless the analysis probes: "Add Histogram..." and the histograms of the curve, with
// "Histogram Windows..." after them when there are any; a separator follows the group.
static void AddHistogramGroup(QMenu& menu, CG2DView& view, int plot)
{
    auto* frame = qobject_cast<CMainFrameWindow*>(view.window());
    CG2DDoc& doc = view.Document();
    if (!frame || doc.probeMode != 0)
        return;
    // The actions added here are the frame's own, so their enabled states are brought up to date
    // before the menu shows them.
    frame->UpdateCommandStates();
    menu.addAction(frame->CommandAction(kCmdHistogramAdd));
    // The index needs no check here: OpenCurveMenu has refused one outside the list.
    const std::string& curve = doc.waveforms.plots[static_cast<size_t>(plot)].yExpression;
    if (AddHistogramShowEntries(menu, frame->Histograms(), doc, frame->MdiArea(), frame->RunInProgress(), curve) > 0)
        menu.addAction(frame->CommandAction(kCmdHistogramWindowList));
    menu.addSeparator();
}

QMenu* OpenCurveMenu(CG2DView& view, int plot, QPoint global)
{
    CG2DDoc& doc = view.Document();
    if (plot < 0 || static_cast<size_t>(plot) >= doc.waveforms.plots.size())
        return nullptr;
    // The entries below name no plot but work on the view's current one, so the clicked plot
    // becomes current before anything can run.
    doc.cursorState.currentPlot = plot;
    auto* menu = new QMenu(&view);
    menu->setObjectName("curveMenu");
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed; the
    // returned pointer is good only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddHistogramGroup(*menu, view, plot);
    QObject::connect(menu->addAction("Scales and Formats..."), &QAction::triggered, &view,
                     [&view] { RunIfEnabled(view, kCmdScalesAndFormats); });
    AddColorSubmenu(*menu, view, "Curve Line", kCmdCurveLineFirst);
    AddColorSubmenu(*menu, view, "Curve Text", kCmdCurveTextFirst);
    QObject::connect(menu->addAction("Hide Waveform"), &QAction::triggered, &view,
                     [&view] { RunIfEnabled(view, kCmdHideWaveform); });
    menu->popup(global);
    return menu;
}
