#include "gui/analysis_menus.h"
#include "gui/mdi_placement.h"

#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "plots/stability_texts.h"
#include "results/curve_lookup.h"
#include "support/doc_change.h"
#include "text/txt_doc.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <iterator>

namespace analysis_menus {

constexpr int kKindHarmonicDistortion = 3;
constexpr int kKindIntermodulationDistortion = 4;

// The items of the analysis menu that belong to one kind of analysis.
constexpr int kPerformanceItems[] = {14570, 14583};
constexpr int kHarmonicItems[] = {14930, 14942};
constexpr int kIntermodulationItems[] = {14960, 14972};

template <size_t N>
bool Holds(const int (&items)[N], int command)
{
    for (int item : items)
        if (item == command)
            return true;
    return false;
}

// Shows the items of the menu that the kind shows; a submenu shows when one of its items does.
// Whether any item shows.
bool ChooseItems(QMenu& menu, int kind)
{
    bool any = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const bool shown = action->menu() ? ChooseItems(*action->menu(), kind)
                                          : AnalysisMenuShowsItem(action->data().toInt(), kind);
        action->setVisible(shown);
        any = any || shown;
    }
    return any;
}

// The menus of one group show in the bar, those of the other leave it (the bar holds both groups,
// side by side).
void ShowGroup(QMenu* const (&shown)[3], QMenu* const (&hidden)[3])
{
    for (QMenu* menu : hidden)
        menu->menuAction()->setVisible(false);
    for (QMenu* menu : shown)
        menu->menuAction()->setVisible(true);
}

}   // namespace analysis_menus

std::string AnalysisMenuTitle(int kind)
{
    static const char* const titles[] = {"&Transient", "&AC", "&DC", "&Harmonic Distortion",
                                         "&Intermodulation Distortion", "Stability"};
    return kind >= 0 && kind < static_cast<int>(std::size(titles)) ? titles[kind] : "";
}

bool AnalysisMenuShowsItem(int command, int kind)
{
    using namespace analysis_menus;
    if (Holds(kHarmonicItems, command))
        return kind == kKindHarmonicDistortion;
    if (Holds(kIntermodulationItems, command))
        return kind == kKindIntermodulationDistortion;
    if (Holds(kPerformanceItems, command))
        return kind != kKindHarmonicDistortion && kind != kKindIntermodulationDistortion;
    return true;
}

bool StabilityDisplayEnabled(const CG2DDoc& doc, bool running, bool paused)
{
    if (!IsStabilityAnalysis(doc) || (running && !paused))
        return false;
    for (const CPlot& plot : doc.waveforms.plots)
        if (!plot.hidden && plot.lastPoint >= 0)
            return true;
    return false;
}

bool StabilityDisplayChecked(const CG2DDoc& doc, int command)
{
    const CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    switch (command) {
    case kCmdMarginLine: return display.marginLine;
    case kCmdMarginArrow: return display.marginArrow;
    case kCmdMarginText: return display.marginText;
    case kCmdNyquistText: return display.nyquistText;
    default: return false;
    }
}

bool ToggleStabilityDisplay(CG2DDoc& doc, int command, const CObjectView* view)
{
    CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    switch (command) {
    case kCmdMarginLine: display.marginLine = !display.marginLine; break;
    case kCmdMarginArrow: display.marginArrow = !display.marginArrow; break;
    case kCmdMarginText:
        display.marginText = !display.marginText;
        display.openLoopTextsPlaced = false;
        break;
    case kCmdNyquistText:
        display.nyquistText = !display.nyquistText;
        display.nyquistTextsPlaced = false;
        break;
    default: return false;
    }
    // The texts of the kind go, and come again where the plots now are when the option is on.
    if (command == kCmdMarginText || command == kCmdNyquistText) {
        RemoveStabilityTexts(doc);
        StabilityText(doc, view, true);
    }
    // Every view paints anew (the new texts' values are evaluated first).
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return true;
}

std::string LiveReadout(CG2DDoc& doc, const CPlot& plot)
{
    if (plot.lastPoint < 0)
        return {};
    CDocumentValues values(doc, nullptr);
    char text[64] = {};
    plot.FormatAxisValue(text, sizeof text, kFormatCursorValues, kPlotY, values.Value(plot.column[kPlotY], plot.lastPoint),
                         kAxisValueWithSuffix);
    return text;
}

bool NumericOutputEnabled(const CNumericOutputState& state)
{
    if (!state.analysisOpen || !state.circuitWindow || state.running)
        return false;
    return state.hasPlotRows || state.hasMeasurements || state.outputWritten;
}

void ShowAnalysisMenus(CAnalysisMenuBar& menus, int kind)
{
    if (menus.kind == kind)
        return;
    if (menus.kind < 0)
        analysis_menus::ShowGroup(menus.analysisMenus, menus.mainMenus);
    menus.kind = kind;
    QMenu& analysis = *menus.analysisMenus[0];
    analysis.setTitle(QString::fromStdString(AnalysisMenuTitle(kind)));
    analysis_menus::ChooseItems(analysis, kind);
    // "Label Data Points..." names the points of the kind's X axis.
    if (QMenu* scope = menus.analysisMenus[1])
        for (QAction* action : scope->actions())
            if (action->data().toInt() == kCmdLabelDataPoints)
                action->setText(kind == 1 || kind == 5 ? "Label Frequency Points..."
                                : kind == 2            ? "Label Input Sweep Points..."
                                                       : "Label Time Points...");
}

void ShowMainMenus(CAnalysisMenuBar& menus)
{
    if (menus.kind < 0)
        return;
    analysis_menus::ShowGroup(menus.mainMenus, menus.analysisMenus);
    menus.kind = -1;
}

// ---- The view's commands ----

void CG2DView::BuildAnalysisMenus(CAnalysisMenuBar& menus) const
{
    ShowAnalysisMenus(menus, doc_.analysisKind);
}

void CG2DView::RestoreMainMenus(CAnalysisMenuBar& menus)
{
    ShowMainMenus(menus);
}

namespace {

// Keeps where the user moves or sizes a numeric-output window in its analysis document, while the
// analysis window that opened it is open: Save writes it as the file's "Num Out Window Placement".
// A window left where it opened keeps the document's placement as it was.
class CNumericOutputPlaceKeeper : public QObject {
public:
    CNumericOutputPlaceKeeper(QMdiSubWindow& window, CG2DView& view)
        : QObject(&window), window_(&window), view_(&view), opened_(PlacementOfWindow(window))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == window_ && view_ &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)) {
            const WinPlacement now = PlacementOfWindow(*window_);
            if (!SamePlacement(now, opened_))
                view_->Document().windowPlaces.numericOutput = now;
        }
        return false;
    }

private:
    QMdiSubWindow* window_;
    QPointer<CG2DView> view_;
    WinPlacement opened_;
};

} // namespace

CTxtFrame* CG2DView::OnNumericOutput(const std::function<CTxtFrame*(const std::string&)>& openWindow)
{
    // The window that shows the file already comes to the front; a file that cannot be read leaves
    // no window (the opening reported it).
    CTxtFrame* window = openWindow(doc_.GetNumericOutputName());
    if (!window)
        return nullptr;
    // The values are shown, not edited: the text is no SPICE text.
    window->Document().MarkPlainText();
    window->View().SetReadOnly(true);
    // A window opened for the file takes the document's numeric-output font and place.
    const bool opened = !window->property("numericOutputShown").toBool();
    window->setProperty("numericOutputShown", true);
    if (opened) {
        const CTextFont& font = doc_.windowPlaces.numericOutputFont;
        TextPageSettings settings = window->Document().pageSettings;
        settings.face = font.face;
        settings.size = font.height;
        settings.style = font.styleBits;
        if (font.color != kColorNone)
            settings.textColor = font.color;
        window->Document().pageSettings = settings;
        window->View().SetPageSettings(settings);
    }
    if (QMdiArea* area = window->mdiArea()) {
        QMdiSubWindow* active = area->activeSubWindow();
        if (active && active != window && active->isMaximized())
            window->showMaximized();
        else if (opened)
            PlaceChildWindow(*window, doc_.windowPlaces.numericOutput);
        area->setActiveSubWindow(window);
    }
    if (opened)
        new CNumericOutputPlaceKeeper(*window, *this);
    return window;
}
