/*
 * Places the margin texts of a stability analysis on its loop-gain plots and keeps them in line
 * with the display options. StabilityText drives the work: it restyles the texts, removes those
 * whose option is off, finds the plots by their expressions, then places the open-loop pair and
 * the Nyquist pair. The state is shared through doc.stabilityRun.display: its placed flags stop a
 * kind from being placed again, and UpdateStabilityTextFlags turns an option off once a placed
 * kind has no text left. An object's origin ties it to its margin, so callers of
 * PlaceStabilityText set it afterwards.
 */
#include "plots/stability_texts.h"

#include "expr/analysis_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_default_records.h"
#include "plots/plot_object_geometry.h"

#include <algorithm>

namespace margin_texts {

constexpr const char* kOpenLoopGainText = "Gain Margin=[STABILITY_GM] FG=[STABILITY_FG]";
constexpr const char* kOpenLoopPhaseText = "Phase Margin=[STABILITY_PH] FP=[STABILITY_FP]";
// A GM_RE of 0 takes the "Not found" branch. With GM_RE = -0.25 the ratio -1/GM_RE is 4, shown as
// about 12 dB.
constexpr const char* kNyquistGainText = "Gain Margin=[if (GM_RE,str(dB(-1/GM_RE)) ,\"Not found\")]";
// The angle is turned from radians to degrees and measured from -180: a point with equal negative
// parts has the angle -135, so the margin reads 45.
constexpr const char* kNyquistPhaseText = "Phase Margin=[ATAN2(PM_IM,PM_RE)*360/(2*PI)+180]";

// Splits the margin texts into two kinds. Callers treat a margin text with any other origin as a
// Nyquist text.
bool IsOpenLoopOrigin(int origin)
{
    return origin == kOriginOpenGM || origin == kOriginOpenPM;
}

// The first margin text of an origin, or null.
CPlotObject* FindStabilityText(CG2DDoc& doc, int origin)
{
    for (CPlotObject& object : doc.objects)
        if (object.IsStabilityText() && object.origin == origin)
            return &object;
    return nullptr;
}

// The first plot of a kind with points; -1 none.
int FirstStabilityPlot(CG2DDoc& doc, int kind)
{
    // A plot without points is passed over even when its expressions match, because there is no
    // curve yet for a text to stand on.
    const std::vector<CPlot>& plots = *doc.PlotArray();
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i].lastPoint >= 0 && StabilityPlotKind(plots[i]) == kind)
            return static_cast<int>(i);
    return -1;
}

// Whether the view shows the plot in pixels (its area in the view's pane is laid out).
bool HasPixels(const CObjectView* view, int plot)
{
    // Callers rely on this check before they index view->plots or convert between pixels and
    // coordinates, so it has to cover a null view and a plot of -1.
    if (!view || !view->plots || plot < 0 || static_cast<size_t>(plot) >= view->plots->size())
        return false;
    const WinRect& area = (*view->plots)[static_cast<size_t>(plot)].plotArea[view->pane];
    return area.right > area.left && area.bottom > area.top;
}

// The object stands on a page of the window (by index and name).
void PutOnPage(CG2DDoc& doc, CPlotObject& object, int page)
{
    // The index is taken as given, while the name changes only when the page exists and has a
    // name; otherwise the object keeps the name it had.
    object.pageIndex = page;
    if (page >= 0 && static_cast<size_t>(page) < doc.plotPages.size() &&
        !doc.plotPages[static_cast<size_t>(page)].name.empty())
        object.pageName = doc.plotPages[static_cast<size_t>(page)].name;
}

// A text that would leave its plot on the right ends 10 text-margin units inside it.
void KeepInsidePlot(const CObjectView* view, CPlotObject& object, int plot)
{
    if (!HasPixels(view, plot))
        return;
    const WinRect box = MeasureTextObject(*view, object);
    const int right = (*view->plots)[static_cast<size_t>(plot)].plotArea[view->pane].right;
    // With a margin unit of 1 pixel, a plot edge at 500 and a box ending at 520, the overshoot is
    // 520 - 490 = 30, and the text moves 30 pixels left. A negative result means that the text
    // fits and stays.
    const int overshoot = box.right - (right - 10 * kStabilityTextMarginPixels);
    if (overshoot > 0)
        object.x1 = PixelToCoord(*view, plot, CoordToPixel(*view, plot, object.x1, 0) - overshoot, 0);
}

// An open-loop text at a data point: 5 text-margin units to its right, centred on its own height.
void PlaceOpenLoopText(CG2DDoc& doc, CPlotObject* existing, int origin, const char* text, double x, double y, int plot,
                       const CObjectView* view, bool keepPlace)
{
    // The view is withheld here (nullptr) so that the text is not shifted at its raw data point;
    // the shift is done below, after the offset from the point is known.
    CPlotObject& object = PlaceStabilityText(doc, existing, text, x, y, plot, nullptr, !keepPlace);
    object.origin = origin;
    if (keepPlace || !HasPixels(view, plot))
        return;
    // Measured only now because the size depends on the text and font that PlaceStabilityText has
    // just set. Only the height of the box is used.
    const WinRect box = MeasureTextObject(*view, object);
    const int left = CoordToPixel(*view, plot, x, 0) + 5 * kStabilityTextMarginPixels;
    const int top = CoordToPixel(*view, plot, y, 1) - (box.bottom - box.top) / 2;
    object.x1 = PixelToCoord(*view, plot, left, 0);
    object.y1 = PixelToCoord(*view, plot, top, 1);
    // Has to follow the new x1 and y1, since it measures the box where the text now stands.
    KeepInsidePlot(view, object, plot);
}

} // namespace margin_texts

bool IsStabilityAnalysis(const CG2DDoc& doc)
{
    return doc.analysisKind == kAnalysisStability;
}

int StabilityPlotKind(const CPlot& plot)
{
    // The comparison is by exact text, so an expression that differs in case or spacing gives
    // kStabilityPlotNone and the plot gets no margin text.
    if (plot.xExpression == "F" && plot.yExpression == "dB(LoopGain)")
        return kStabilityPlotMagnitude;
    if (plot.xExpression == "F" && plot.yExpression == "ph(LoopGain)")
        return kStabilityPlotPhase;
    if (plot.xExpression == "Re(LoopGain)" && plot.yExpression == "Im(LoopGain)")
        return kStabilityPlotNyquist;
    return kStabilityPlotNone;
}

CPlotObject& PlaceStabilityText(CG2DDoc& doc, CPlotObject* existing, const std::string& text, double x, double y,
                                int plot, const CObjectView* view, bool usePosition)
{
    // An existing object is rewritten in place, so text, font and plot binding are renewed even
    // when usePosition is false and only its position is kept.
    CPlotObject& object = existing ? *existing : doc.NewGraphicObject();
    object.kind = kObjText;
    object.text = text;
    object.displayText.clear();
    object.plotIndex = plot;
    object.branch = -1;
    const std::vector<CPlot>& plots = *doc.PlotArray();
    // A plot of -1 binds the text to no plot and leaves its page alone; the Nyquist caller then
    // sets the page itself.
    if (plot >= 0 && static_cast<size_t>(plot) < plots.size())
        margin_texts::PutOnPage(doc, object, plots[static_cast<size_t>(plot)].page);
    if (usePosition) {
        object.x1 = x;
        object.y1 = y;
    }
    object.font = PreferenceRecords().analysisExtras.marginText;
    object.formula = 1;
    object.delimiters = "[]";
    margin_texts::KeepInsidePlot(view, object, plot);
    return object;
}

void StyleStabilityTexts(CG2DDoc& doc)
{
    const FontSpec& font = PreferenceRecords().analysisExtras.marginText;
    for (CPlotObject& object : doc.objects)
        if (object.IsStabilityText())
            object.font = font;
}

bool RemoveStabilityTexts(CG2DDoc& doc)
{
    if (!IsStabilityAnalysis(doc))
        return false;
    const CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    const size_t before = doc.objects.size();
    // Objects that are not margin texts are kept whatever the options say.
    doc.objects.remove_if([&](const CPlotObject& object) {
        if (!object.IsStabilityText())
            return false;
        return margin_texts::IsOpenLoopOrigin(object.origin) ? !display.marginText : !display.nyquistText;
    });
    return doc.objects.size() != before;
}

void UpdateStabilityTextFlags(CG2DDoc& doc)
{
    if (!IsStabilityAnalysis(doc))
        return;
    // These record which kinds still have at least one text; one remaining text of a pair is
    // enough to keep its option on.
    bool openLoop = false, nyquist = false;
    for (const CPlotObject& object : doc.objects)
        if (object.IsStabilityText())
            (margin_texts::IsOpenLoopOrigin(object.origin) ? openLoop : nyquist) = true;
    CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    // The placed flag is needed here: without it, an option whose texts are still waiting for
    // their first placement would be turned off.
    if (!openLoop && display.openLoopTextsPlaced)
        display.marginText = false;
    if (!nyquist && display.nyquistTextsPlaced)
        display.nyquistText = false;
}

int StabilityText(CG2DDoc& doc, const CObjectView* view, bool update)
{
    CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    if (doc.quietRun || !doc.PlotArray() || (!display.marginText && !display.nyquistText) ||
        (display.openLoopTextsPlaced && display.nyquistTextsPlaced))
        return 0;
    StyleStabilityTexts(doc);
    // Runs before the placement so that the searches below do not find texts whose option is off.
    int done = RemoveStabilityTexts(doc) ? kStabilityTextRemoved : 0;
    const int magnitude = margin_texts::FirstStabilityPlot(doc, kStabilityPlotMagnitude);
    const int phase = margin_texts::FirstStabilityPlot(doc, kStabilityPlotPhase);
    const int nyquist = margin_texts::FirstStabilityPlot(doc, kStabilityPlotNyquist);

    // Both plots are required, although each text stands on only one of them.
    if (display.marginText && magnitude >= 0 && phase >= 0 && !display.openLoopTextsPlaced) {
        // Set before the crossings are looked at, so a case in which neither is found also counts
        // as placed.
        display.openLoopTextsPlaced = true;
        done |= kStabilityOpenLoopPlaced;
        // A negative current branch reads the result of branch 0.
        const CStabilityResult* result = doc.StabilityResultOf(std::max(doc.cursorState.currentBranch, 0));
        const CStabilityResult none;
        const CStabilityResult& present = result ? *result : none;
        struct COpenLoopText {
            int origin;
            bool found;
            const char* text;
            double x, y;
            int plot;
        };
        // Each text stands halfway between its curve point and the reference level, 0 dB or -180
        // degrees. A magnitude of -12 dB at the phase crossover gives y = -6; a phase of -120 at
        // the gain crossover gives y = -150.
        const COpenLoopText texts[2] = {
            {kOriginOpenGM, present.phaseCrossingFound != 0, margin_texts::kOpenLoopGainText,
             present.phaseCrossoverFrequency, present.magnitudeAtPhaseCrossover / 2.0, magnitude},
            {kOriginOpenPM, present.gainCrossingFound != 0, margin_texts::kOpenLoopPhaseText,
             present.gainCrossoverFrequency, (-180.0 + present.phaseAtGainCrossover) / 2.0, phase},
        };
        for (const COpenLoopText& text : texts) {
            CPlotObject* existing = margin_texts::FindStabilityText(doc, text.origin);
            if (!text.found) {
                if (existing) {
                    // Compares addresses so that exactly the object found goes, and existing must
                    // not be used afterwards.
                    doc.objects.remove_if([existing](const CPlotObject& object) { return &object == existing; });
                    done |= kStabilityTextRemoved;
                }
                continue;
            }
            margin_texts::PlaceOpenLoopText(doc, existing, text.origin, text.text, text.x, text.y, text.plot, view,
                              update && existing);
        }
    }

    if (display.nyquistText && nyquist >= 0 && !display.nyquistTextsPlaced) {
        display.nyquistTextsPlaced = true;
        done |= kStabilityNyquistPlaced;
        // At the top left of the view, one under the other (absolute positions); placed texts stay.
        const struct {
            int origin;
            const char* text;
            double y;
        } texts[2] = {{kOriginNyquistGM, margin_texts::kNyquistGainText, 300.0},
                      {kOriginNyquistPM, margin_texts::kNyquistPhaseText, 600.0}};
        for (const auto& text : texts) {
            CPlotObject* existing = margin_texts::FindStabilityText(doc, text.origin);
            // Plot -1 goes with positions that are not plot coordinates, and without a view
            // nothing is shifted. An existing text gets the formula again but is not moved.
            CPlotObject& object = PlaceStabilityText(doc, existing, text.text, 300.0, text.y, -1, nullptr, !existing);
            object.origin = text.origin;
            margin_texts::PutOnPage(doc, object, (*doc.PlotArray())[static_cast<size_t>(nyquist)].page);
        }
    }
    return done;
}
