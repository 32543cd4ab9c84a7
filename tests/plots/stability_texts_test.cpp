// The margin texts of a stability analysis on plots made by hand: which plots are the loop-gain
// plots, where the open-loop and Nyquist texts are placed (data values, pixels through the plots'
// transforms worked by hand), which texts the display options and the found crossings keep, and the
// options that follow the texts the user deleted.
#include "expr/analysis_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_default_records.h"
#include "plots/plot_object_geometry.h"
#include "plots/plot_scales.h"
#include "plots/stability_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stability_texts_test {

// Every text is 8 pixels a character wide and 10 high.
class EightByTen : public CObjectTextMeasure {
public:
    WinPoint MeasureText(const std::string& text, const FontSpec&, int* lineHeight) override
    {
        *lineHeight = 12;
        return {static_cast<int32_t>(text.size()) * 8, 10};
    }
};

constexpr const char* kGainText = "Gain Margin=[STABILITY_GM] FG=[STABILITY_FG]";
constexpr const char* kPhaseText = "Phase Margin=[STABILITY_PH] FP=[STABILITY_FP]";

// A stability document with the three loop-gain plots (and a plot of V(X) first), each with points,
// and the results of one case: the phase crosses -180 at 1 MHz where the magnitude is -20 dB, the
// magnitude crosses 0 dB at 10 kHz where the phase is -135.
// Pixels of every plot: X 0 .. 2 MHz over 100 .. 500 (5 kHz a pixel), Y -200 .. 100 over 350 .. 50
// (one unit a pixel, upwards).
struct StabilityPlots {
    CG2DDoc doc;
    StabilityPlots()
    {
        doc.analysisKind = kAnalysisStability;
        const char* rows[4][2] = {{"T", "V(X)"}, {"F", "dB(LoopGain)"}, {"F", "ph(LoopGain)"},
                                  {"Re(LoopGain)", "Im(LoopGain)"}};
        for (const auto& row : rows) {
            CPlot plot;
            plot.xExpression = row[0];
            plot.yExpression = row[1];
            plot.lastPoint = 10;
            plot.minimum[kPlotX] = 0.0;
            plot.maximum[kPlotX] = 2e6;
            plot.minimum[kPlotY] = -200.0;
            plot.maximum[kPlotY] = 100.0;
            plot.plotArea[0] = WinRect{100, 50, 500, 350};
            SetPlotTransforms(plot, 0, plot.plotArea[0]);
            doc.waveforms.plots.push_back(plot);
        }
        doc.waveforms.plots[3].page = 1;
        doc.plotPages.resize(2);
        doc.plotPages[0].name = "Open";
        doc.plotPages[1].name = "Nyquist";
        doc.stabilityRun.display = CStabilityRun::CStabilityDisplay{};
        CStabilityResult result;
        result.phaseCrossingFound = 1;
        result.phaseCrossoverFrequency = 1e6;
        result.magnitudeAtPhaseCrossover = -20.0;
        result.gainCrossingFound = 1;
        result.gainCrossoverFrequency = 1e4;
        result.phaseAtGainCrossover = -135.0;
        doc.stabilityResults.push_back(result);
    }
    CObjectView View(CObjectTextMeasure* measure)
    {
        CObjectView view;
        view.plots = doc.PlotArray();
        view.drawing = WinRect{0, 0, 600, 400};
        view.measure = measure;
        return view;
    }
    const CPlotObject* Text(int origin) const
    {
        for (const CPlotObject& object : doc.objects)
            if (object.origin == origin)
                return &object;
        return nullptr;
    }
    int TextCount() const { return static_cast<int>(doc.objects.size()); }
};

TEST(StabilityTexts, TheLoopGainPlotsAreKnownByTheirExactExpressions)
{
    struct Row {
        const char* x;
        const char* y;
        int kind;
    };
    const Row rows[] = {
        {"F", "dB(LoopGain)", kStabilityPlotMagnitude},   {"F", "ph(LoopGain)", kStabilityPlotPhase},
        {"Re(LoopGain)", "Im(LoopGain)", kStabilityPlotNyquist}, {"F", "db(LoopGain)", kStabilityPlotNone},
        {"f", "dB(LoopGain)", kStabilityPlotNone},         {"F", "dB(LoopGain) ", kStabilityPlotNone},
        {"Im(LoopGain)", "Re(LoopGain)", kStabilityPlotNone}, {"T", "V(X)", kStabilityPlotNone},
    };
    for (const Row& row : rows) {
        CPlot plot;
        plot.xExpression = row.x;
        plot.yExpression = row.y;
        EXPECT_EQ(StabilityPlotKind(plot), row.kind) << row.x << " / " << row.y;
    }
}

// Without pixels the open-loop texts stand at their data points: the gain margin at (FG, half the
// magnitude there), the phase margin at (FP, midway between -180 and the phase there); the Nyquist
// texts at the top left of the Nyquist page. Both kinds are placed once.
TEST(StabilityTexts, TheTextsArePlacedOnceAtTheirCrossings)
{
    StabilityPlots p;
    EXPECT_EQ(StabilityText(p.doc, nullptr, false), kStabilityOpenLoopPlaced | kStabilityNyquistPlaced);
    ASSERT_EQ(p.TextCount(), 4);
    const CPlotObject* gain = p.Text(kOriginOpenGM);
    const CPlotObject* phase = p.Text(kOriginOpenPM);
    const CPlotObject* nyquistGain = p.Text(kOriginNyquistGM);
    const CPlotObject* nyquistPhase = p.Text(kOriginNyquistPM);
    ASSERT_TRUE(gain && phase && nyquistGain && nyquistPhase);
    EXPECT_EQ(gain->text, kGainText);
    EXPECT_EQ(gain->plotIndex, 1);
    EXPECT_DOUBLE_EQ(gain->x1, 1e6);
    EXPECT_DOUBLE_EQ(gain->y1, -10.0);
    EXPECT_EQ(phase->text, kPhaseText);
    EXPECT_EQ(phase->plotIndex, 2);
    EXPECT_DOUBLE_EQ(phase->x1, 1e4);
    EXPECT_DOUBLE_EQ(phase->y1, -157.5);
    EXPECT_EQ(nyquistGain->text, "Gain Margin=[if (GM_RE,str(dB(-1/GM_RE)) ,\"Not found\")]");
    EXPECT_EQ(nyquistPhase->text, "Phase Margin=[ATAN2(PM_IM,PM_RE)*360/(2*PI)+180]");
    EXPECT_EQ(nyquistGain->plotIndex, -1);
    EXPECT_DOUBLE_EQ(nyquistGain->x1, 300.0);
    EXPECT_DOUBLE_EQ(nyquistGain->y1, 300.0);
    EXPECT_DOUBLE_EQ(nyquistPhase->y1, 600.0);
    EXPECT_EQ(nyquistPhase->pageName, "Nyquist");
    EXPECT_EQ(gain->pageName, "Open");
    const FontSpec& font = PreferenceRecords().analysisExtras.marginText;
    for (const CPlotObject& object : p.doc.objects) {
        EXPECT_TRUE(object.IsStabilityText());
        EXPECT_EQ(object.kind, kObjText);
        EXPECT_EQ(object.delimiters, "[]");
        EXPECT_EQ(object.formula, 1);
        EXPECT_EQ(object.font.color, font.color);
        EXPECT_EQ(object.font.height, font.height);
    }
    // Placed: a second call adds nothing.
    EXPECT_EQ(StabilityText(p.doc, nullptr, false), 0);
    EXPECT_EQ(p.TextCount(), 4);
}

// In pixels: FG = 1 MHz is pixel 300, -10 is pixel 160; the text (44 characters: 352 x 10) starts 5
// pixels right and 5 up: (305, 155) -> (1.025 MHz, -5). It would end at 657, beyond the plot's right
// edge 500: it moves left to end at 490, starting at 138 (190 kHz). The phase text (45 characters,
// 360 wide) at FP = 10 kHz (pixel 102) + 5 = 107 would end at 467 and stays; -157.5 is pixel 307.5
// (308 after rounding), top 303 -> -153.
TEST(StabilityTexts, WithAViewTheTextsMoveBesideTheirPointsAndStayInsideThePlot)
{
    StabilityPlots p;
    EightByTen measure;
    const CObjectView view = p.View(&measure);
    StabilityText(p.doc, &view, false);
    const CPlotObject* gain = p.Text(kOriginOpenGM);
    const CPlotObject* phase = p.Text(kOriginOpenPM);
    ASSERT_TRUE(gain && phase);
    EXPECT_EQ(CoordToPixel(view, 1, gain->x1, kPlotX), 138);
    EXPECT_NEAR(gain->x1, 190e3, 1.0);
    EXPECT_NEAR(gain->y1, -5.0, 1e-9);
    EXPECT_EQ(MeasureTextObject(view, *gain).right, 490);
    EXPECT_NEAR(phase->x1, 35e3, 1.0);
    EXPECT_EQ(CoordToPixel(view, 2, phase->y1, kPlotY), 303);
}

// A loop gain that never reaches 0 dB has no gain crossing: no phase-margin text, and one left from
// before is removed; the gain-margin text is placed all the same.
TEST(StabilityTexts, ACrossingNotFoundLeavesItsTextOut)
{
    StabilityPlots p;
    StabilityText(p.doc, nullptr, false);
    ASSERT_NE(p.Text(kOriginOpenPM), nullptr);
    p.doc.stabilityResults[0].gainCrossingFound = 0;
    p.doc.stabilityRun.display.openLoopTextsPlaced = false;
    EXPECT_EQ(StabilityText(p.doc, nullptr, false), kStabilityOpenLoopPlaced | kStabilityTextRemoved);
    EXPECT_EQ(p.Text(kOriginOpenPM), nullptr);
    EXPECT_NE(p.Text(kOriginOpenGM), nullptr);
    EXPECT_EQ(p.TextCount(), 3);

    StabilityPlots fresh;
    fresh.doc.stabilityResults[0].gainCrossingFound = 0;
    fresh.doc.stabilityResults[0].phaseCrossingFound = 0;
    fresh.doc.stabilityRun.display.nyquistText = false;
    EXPECT_EQ(StabilityText(fresh.doc, nullptr, false), kStabilityOpenLoopPlaced);
    EXPECT_EQ(fresh.TextCount(), 0);
}

// With update an existing text keeps the place the user gave it; without, it goes back to its point.
TEST(StabilityTexts, AnUpdateKeepsThePlaceOfAnExistingText)
{
    StabilityPlots p;
    StabilityText(p.doc, nullptr, false);
    CPlotObject* gain = const_cast<CPlotObject*>(p.Text(kOriginOpenGM));
    gain->x1 = 5e5;
    gain->y1 = 50.0;
    gain->text = "edited";
    for (bool update : {true, false}) {
        SCOPED_TRACE(update);
        p.doc.stabilityRun.display.openLoopTextsPlaced = false;
        StabilityText(p.doc, nullptr, update);
        EXPECT_EQ(p.TextCount(), 4);
        EXPECT_EQ(gain->text, kGainText);
        EXPECT_DOUBLE_EQ(gain->x1, update ? 5e5 : 1e6);
        EXPECT_DOUBLE_EQ(gain->y1, update ? 50.0 : -10.0);
    }
}

// The options: a kind switched off is not placed and its texts are removed; texts the user deleted
// switch their option off; only a stability analysis does either; a quiet run places nothing.
TEST(StabilityTexts, TheDisplayOptionsAndTheTextsFollowEachOther)
{
    StabilityPlots p;
    p.doc.stabilityRun.display.marginText = false;
    EXPECT_EQ(StabilityText(p.doc, nullptr, false), kStabilityNyquistPlaced);
    EXPECT_EQ(p.TextCount(), 2);
    EXPECT_NE(p.Text(kOriginNyquistGM), nullptr);

    // A user's text is neither restyled nor removed.
    CPlotObject& own = p.doc.NewGraphicObject();
    own.kind = kObjText;
    own.text = "mine";
    own.font.color = 0x123456;
    p.doc.stabilityRun.display.marginText = true;
    p.doc.stabilityRun.display.openLoopTextsPlaced = false;
    StabilityText(p.doc, nullptr, false);
    EXPECT_EQ(p.TextCount(), 5);
    EXPECT_EQ(own.font.color, 0x123456u);

    p.doc.stabilityRun.display.nyquistText = false;
    EXPECT_TRUE(RemoveStabilityTexts(p.doc));
    EXPECT_EQ(p.TextCount(), 3);
    EXPECT_EQ(p.Text(kOriginNyquistPM), nullptr);
    EXPECT_FALSE(RemoveStabilityTexts(p.doc));

    // The user deletes the open-loop texts: "Margin Text" goes off, "Nyquist Text" stays as it is.
    p.doc.stabilityRun.display.nyquistText = true;
    p.doc.objects.remove_if(
        [](const CPlotObject& object) { return object.origin == kOriginOpenGM || object.origin == kOriginOpenPM; });
    UpdateStabilityTextFlags(p.doc);
    EXPECT_FALSE(p.doc.stabilityRun.display.marginText);
    EXPECT_FALSE(p.doc.stabilityRun.display.nyquistText);   // no Nyquist text is left either
    EXPECT_EQ(p.TextCount(), 1);

    // Options of texts never placed stay as they are.
    StabilityPlots unplaced;
    UpdateStabilityTextFlags(unplaced.doc);
    EXPECT_TRUE(unplaced.doc.stabilityRun.display.marginText);
    EXPECT_TRUE(unplaced.doc.stabilityRun.display.nyquistText);

    // Another analysis keeps its texts and options.
    StabilityPlots ac;
    StabilityText(ac.doc, nullptr, false);
    ac.doc.analysisKind = kAnalysisAc;
    ac.doc.stabilityRun.display.marginText = false;
    EXPECT_FALSE(RemoveStabilityTexts(ac.doc));
    ac.doc.objects.clear();
    UpdateStabilityTextFlags(ac.doc);
    EXPECT_TRUE(ac.doc.stabilityRun.display.nyquistText);

    StabilityPlots quiet;
    quiet.doc.quietRun = 1;
    EXPECT_EQ(StabilityText(quiet.doc, nullptr, false), 0);
    EXPECT_EQ(quiet.TextCount(), 0);
}

} // namespace stability_texts_test
