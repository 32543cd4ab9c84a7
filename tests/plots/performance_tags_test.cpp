// Performance Tags made and edited on a curve stored by hand: V(OUT) = 1 - exp(-t / 1 ms) at
// t = 0, 0.5 ms ... 5 ms on a plot whose X pixel is 100 + 100000 t and Y pixel 500 - 400 y. A new
// tag stands at its pixel with the kept look; inserted it computes its value; an edited copy put
// back keeps the tag's selection and computes again; a confirmed tag's look is kept for the next.
#include "plots/performance_tags.h"

#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"
#include "plots/tag_create.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace performance_tags_test {

struct Curve {
    CG2DDoc doc;
    CObjectView view;
    Curve()
    {
        CPlot plot;
        plot.paneOffset[0] = 100.0;
        plot.paneScale[0] = 100000.0;
        plot.paneOffset[1] = 500.0;
        plot.paneScale[1] = -400.0;
        plot.plotArea[0] = WinRect{100, 100, 1100, 500};
        plot.yExpression = "V(OUT)";
        doc.waveforms.plots.push_back(plot);
        doc.steppingCount = 1;
        doc.runSizing.steppingCases = 1;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        view.plots = &doc.waveforms.plots;
        view.drawing = WinRect{0, 0, 1200, 600};
        view.lineHeight = 12;
        view.windowKind = 5;
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (int i = 0; i <= 10; ++i) {
            const double t = i * 0.5e-3;
            const double point[2] = {t, 1.0 - std::exp(-t / 1e-3)};
            EXPECT_EQ(data.AddPoint(nullptr, 0, point, 2), 0);
        }
        data.EndBranch(nullptr, CBranchContext{});
        set_object_kind_default_option(kObjPerformanceTag, 0);
    }
};

TEST(PerformanceTags, ANewTagStandsAtItsPixelWithTheKeptLook)
{
    Curve c;
    c.doc.plotStyles.tagFormatY.Set("4");
    CPlotObject tag = NewPerformanceTag(c.doc, c.view, CObjectPage{}, 0, WinPoint{200, 300});
    EXPECT_EQ(tag.kind, kObjPerformanceTag);
    EXPECT_EQ(tag.baseKind, kObjText);
    EXPECT_EQ(tag.plotIndex, 0);
    EXPECT_DOUBLE_EQ(tag.x1, 1e-3);                  // (200 - 100) / 100000
    EXPECT_DOUBLE_EQ(tag.y1, 0.5);                   // (500 - 300) / 400
    EXPECT_DOUBLE_EQ(tag.x2, 1.2e-3);                // 20 pixels right
    EXPECT_DOUBLE_EQ(tag.y2, 0.6);                   // 40 pixels up
    EXPECT_EQ(tag.flags, 0u);
    EXPECT_EQ(tag.yFormat, "4");
    EXPECT_TRUE(tag.text.empty());
    EXPECT_GE(tag.style.width, 1);

    // A confirmed tag's option word, weight, pattern, colours and font go to the next one.
    CPlotObject look = tag;
    look.flags = kObjEndDot;
    look.style.width = 6;
    look.style.pattern = 2;
    look.style.border = 0x0000FF;
    look.style.fill = 0x00FF00;
    look.style.state = kObjSelected;
    look.font.color = 0x123456;
    KeepPerformanceTagLook(c.doc, look);
    const CPlotObject next = NewPerformanceTag(c.doc, c.view, CObjectPage{}, 0, WinPoint{300, 300});
    EXPECT_EQ(next.flags, static_cast<uint32_t>(kObjEndDot));
    EXPECT_EQ(next.style.width, 6);
    EXPECT_EQ(next.style.pattern, 2);
    EXPECT_EQ(next.style.border, 0x0000FFu);
    EXPECT_EQ(next.style.fill, 0x00FF00u);
    EXPECT_EQ(next.style.state, 0);
    EXPECT_EQ(next.font.color, 0x123456u);
}

// Inserted with the call High_Y: the highest point is the last, 1 - exp(-5), drawn as a Point Tag
// there. The edited copy X_Level at 0.5 moves it to the crossing, between the points at 0.5 ms and
// 1 ms: the straight line between 0.39347 and 0.63212 passes 0.5 at 0.72319 ms (ln 2 ms is 0.69315).
TEST(PerformanceTags, AnInsertedTagComputesAndAnEditedCopyComputesAgain)
{
    Curve c;
    CPlotObject made = NewPerformanceTag(c.doc, c.view, CObjectPage{}, 0, WinPoint{200, 300});
    made.text = "High_Y(V(OUT))";
    CPlotObject* tag = InsertPerformanceTag(c.doc, made);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(&c.doc.objects.front(), tag);
    EXPECT_EQ(tag->baseKind, kObjPointTag);
    EXPECT_DOUBLE_EQ(tag->x1, 5e-3);
    EXPECT_NEAR(tag->y1, 1.0 - std::exp(-5.0), 1e-12);
    EXPECT_EQ(tag->displayText, "High_Y(V(OUT))=" + FormatTagValue(tag->yFormat, 1.0 - std::exp(-5.0)));

    tag->style.state = kObjSelected;
    CPlotObject edited = *tag;
    edited.style.state = 0;
    edited.text = "X_Level(V(OUT),1,1,0.5)";
    ApplyPerformanceTag(c.doc, *tag, edited);
    EXPECT_TRUE(tag->Selected());
    EXPECT_EQ(tag->baseKind, kObjPointTag);
    const double y05 = 1.0 - std::exp(-0.5);
    const double y10 = 1.0 - std::exp(-1.0);
    const double crossing = 0.5e-3 + 0.5e-3 * (0.5 - y05) / (y10 - y05);
    EXPECT_NEAR(tag->x1, crossing, 1e-12);
    EXPECT_NEAR(crossing, 0.72319e-3, 1e-8);
    EXPECT_DOUBLE_EQ(tag->y1, 0.5);

    // A call naming a curve that is not plotted: "No Value" as a text, the place kept.
    edited = *tag;
    edited.text = "X_Level(V(IN),1,1,0.5)";
    ApplyPerformanceTag(c.doc, *tag, edited);
    EXPECT_EQ(tag->baseKind, kObjText);
    EXPECT_EQ(tag->displayText, "X_Level(V(IN),1,1,0.5)=No Value");
    EXPECT_NEAR(tag->x1, crossing, 1e-12);
}

// A text that is not one function of a curve is an expression of the stored curves: its value in
// the tag's Y format as a text where the tag stood, bound to the first curve it reads; what the
// compiler or the evaluator said in place of a value.
TEST(PerformanceTags, ArithmeticOnCallsShowsItsValueAsAText)
{
    const double high = 1.0 - std::exp(-5.0);
    const double y05 = 1.0 - std::exp(-0.5);
    const double y10 = 1.0 - std::exp(-1.0);
    const double crossing = 0.5e-3 + 0.5e-3 * (0.5 - y05) / (y10 - y05);
    struct Case {
        const char* text;
        bool value;        // a value, else the shown text after "="
        double expected;
        const char* said;
    };
    const Case cases[] = {
        {"High_Y(V(OUT),1)*2", true, 2.0 * high, ""},
        {"High_Y(V(OUT),1) - Low_Y(V(OUT),1)", true, high, ""},
        {"X_Level(V(OUT),1,1,0.5)*1000", true, crossing * 1000.0, ""},
        {"2*Y_Level(V(OUT),1,1,0.001)", true, 2.0 * y10, ""},
        {"Y_Level(V(OUT),1,1,0.001)*2", true, 2.0 * y10, ""},
        {"2*X_Level(V(OUT),1,1,0.5)", true, 2.0 * crossing, ""},
        {"2*Y_Level(V(OUT),1,1,1m)", true, 2.0 * y10, ""},
        {"(High_Y(V(OUT),1))", true, high, ""},
        {"X_Level(V(OUT),1,1,2)+1", false, 0.0, "Not found"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Curve c;
        CPlotObject made = NewPerformanceTag(c.doc, c.view, CObjectPage{}, 0, WinPoint{200, 300});
        made.plotIndex = made.plotIndex2 = -1;
        made.text = test.text;
        CPlotObject* tag = InsertPerformanceTag(c.doc, made);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->baseKind, kObjText);
        EXPECT_EQ(tag->plotIndex, 0);
        // The place is kept: a text stands where the tag was put.
        EXPECT_DOUBLE_EQ(tag->x1, 1e-3);
        EXPECT_DOUBLE_EQ(tag->y1, 0.5);
        const std::string shown =
            test.value ? FormatTagValue(tag->yFormat, test.expected) : std::string(test.said);
        EXPECT_EQ(tag->displayText, std::string(test.text) + "=" + shown);
        EXPECT_EQ(TagLabelText(*tag), tag->displayText);
    }

    // A text the compiler refuses shows its message, never a value; the tag stays a text.
    Curve c;
    CPlotObject made = NewPerformanceTag(c.doc, c.view, CObjectPage{}, 0, WinPoint{200, 300});
    made.text = "High_Y(V(OUT))*";
    CPlotObject* tag = InsertPerformanceTag(c.doc, made);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->baseKind, kObjText);
    const std::string prefix = "High_Y(V(OUT))*=";
    ASSERT_GT(tag->displayText.size(), prefix.size());
    EXPECT_EQ(tag->displayText.compare(0, prefix.size(), prefix), 0) << tag->displayText;
    EXPECT_NE(tag->displayText, prefix + "No Value");
}

TEST(PerformanceTags, TheOptionWordOfAKindOutsideTheTableIsNotKept)
{
    set_object_kind_default_option(99, 5);
    EXPECT_EQ(object_kind_default_option(99), 0u);
    EXPECT_EQ(object_kind_default_option(0), 0u);
    set_object_kind_default_option(kObjPerformanceTag, 3);
    EXPECT_EQ(object_kind_default_option(kObjPerformanceTag), 3u);
    set_object_kind_default_option(kObjPerformanceTag, 0);
}

} // namespace performance_tags_test
