// What keeps a run drawn in its window cheap: the run's polls read the clock only now and then, and
// the curve a run draws as it goes is walked into its cached polyline as it goes, so that the
// paint after the run reads only the points that came after the last drawing.
#include "box_answerer.h"
#include "curve_document.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_curves.h"
#include "gui/qt_presenter.h"
#include "plots/plot_scales.h"
#include "results/curve_lookup.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace live_plot_speed_test {

using Points = CCurveTestDocument::Points;
const QRgb kWhite = qRgb(255, 255, 255);

// Counts the polls of a walk (one at the first point of a walked branch and one every 1000 points
// after it) and its progress texts.
class CCountingMonitor : public CPlotWalkMonitor {
public:
    bool StopRequested() override
    {
        ++polls;
        return false;
    }
    void ShowProgress(const std::string&) override {}
    int polls = 0;
};

// A pane of 260 x 260 pixels that the curves of a document are drawn into.
struct CPane {
    CPane() : image(260, 260, QImage::Format_RGB32)
    {
        image.fill(kWhite);
        painter.begin(&image);
    }
    QImage Finish()
    {
        painter.end();
        return image;
    }
    QImage image;
    QPainter painter;
    CDrawContext dc{&painter};
    CCurveDrawOptions options;
    CCurvePainter curves{dc, 0, options};
};

// Which points of every branch a run has stored so far: the branch's first point up to its first
// point + count - 1 (all of them for count -1).
void ShowStored(CCurveTestDocument& curves, const std::vector<std::vector<int>>& lasts, int count)
{
    for (size_t p = 0; p < curves.doc.waveforms.plots.size(); ++p) {
        CPlot& plot = curves.Plot(static_cast<int>(p));
        for (size_t b = 0; b < lasts[p].size(); ++b) {
            const int first = plot.branchFirst[b];
            plot.branchLast[b] = count < 0 ? lasts[p][b] : std::min(lasts[p][b], first + count - 1);
        }
        plot.lastPoint = plot.branchLast.back();
    }
}

// Events run at a poll once the pump interval has passed, seen by the sixteenth poll after the
// last pump: the polls between read no clock.
TEST(LivePlotPolls, ThePollsReadTheClockAtEverySixteenthPoll)
{
    CMainFrameWindow frame;
    CQtPresenter& presenter = frame.Presenter();
    presenter.SetKeysForRun(true);
    presenter.PumpMessages();
    QThread::msleep(40);
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    for (int poll = 1; poll < 16; ++poll)
        EXPECT_EQ(presenter.PeekKey(), 0) << poll;
    EXPECT_EQ(presenter.PeekKey(), 27);
    // Right after a pump the interval has not passed: sixteen more polls run no events.
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    for (int poll = 1; poll <= 16; ++poll)
        EXPECT_EQ(presenter.PeekKey(), 0) << poll;
    presenter.PumpMessages();
    EXPECT_EQ(presenter.PeekKey(), 27);
    presenter.SetKeysForRun(false);
}

// The cases a walk carried on by a run's drawing must end as one walk of all points: a dense noisy
// curve with a spike, a curve that leaves the area and comes back, a log axis through 0 and
// negative values, two plots of three branches with a wide pen; each drawn by the run in steps of
// a few sizes (from one point to thousands), with paints of the run's points before and half way.
TEST(LivePlotWalks, TheWalkTheRunsDrawingCarriesOnMakesThePolylineOfOneWalk)
{
    struct Case {
        const char* what;
        int plots;
        int branches;
        std::function<void(CCurveTestDocument&)> make;
    };
    const auto dense = [](int count) {
        Points points;
        unsigned seed = 7;
        for (int i = 0; i < count; ++i) {
            const double x = 10.0 * i / (count - 1);
            seed = seed * 1103515245u + 12345u;
            points.push_back({x, i == count / 3 ? 9.8 : 5.0 + 3.0 * std::sin(x * 2.0) + ((seed >> 16) % 1000) / 2000.0});
        }
        return points;
    };
    const Case cases[] = {
        {"dense with a spike", 1, 1,
         [&](CCurveTestDocument& c) {
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.AddBranchOf([&](int) { return dense(30000); });
         }},
        {"out of the area and back", 1, 1,
         [](CCurveTestDocument& c) {
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) {
                 Points p;
                 for (int i = 0; i <= 6000; ++i)
                     p.push_back({-2.0 + i * 0.002, 5.0 + 12.0 * std::sin(i * 0.004)});
                 return p;
             });
         }},
        {"logarithmic Y through 0 and negative values", 1, 1,
         [](CCurveTestDocument& c) {
             c.Plot(0).linearY = false;
             c.Place(0, 0, 10, 1, 100, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) {
                 Points p;
                 for (int i = 0; i <= 8000; ++i) {
                     const double x = i * 0.00125;
                     p.push_back({x, 50.0 * std::sin(x * 1.7) + 10.0 * (i % 997 == 0 ? 0.0 : 1.0)});
                 }
                 return p;
             });
         }},
        {"two plots, three branches, a wide pen", 2, 3,
         [](CCurveTestDocument& c) {
             c.Plot(1).style.lineWidth = 3;
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.Place(1, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             for (int b = 0; b < 3; ++b)
                 c.AddBranchOf([b](int plot) {
                     Points p;
                     for (int i = 0; i <= 5000; ++i)
                         p.push_back({i * 0.002, 2.0 + b + plot * 3.0 + std::cos(i * 0.003 * (b + 1))});
                     return p;
                 });
         }},
    };
    for (const Case& c : cases) {
        for (const int step : {1, 7, 250, 4001}) {
            const std::string what = std::string(c.what) + ", steps of " + std::to_string(step);
            CCurveTestDocument curves(c.plots, c.branches, 0xFF0000);
            c.make(curves);
            std::vector<std::vector<int>> lasts;
            for (int p = 0; p < c.plots; ++p)
                lasts.push_back(curves.Plot(p).branchLast);
            std::vector<CPlot>& plots = curves.doc.waveforms.plots;

            // The run paints its first 100 points of every branch, then draws the rest as they come
            // (a step's points carry the walk on, whether the step draws anything or not).
            CCurveCache cache;
            ShowStored(curves, lasts, 100);
            {
                CPane pane;
                ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, pane.curves, CCurveSelection(), nullptr, &cache,
                                           nullptr, true));
            }
            EXPECT_TRUE(cache.Empty()) << what;
            CDocumentValues values(curves.doc, nullptr);
            const int longest = lasts.back().back() + 1;
            CPane pane;
            for (int count = 100; count < longest;) {
                const int next = std::min(longest, count + step);
                ShowStored(curves, lasts, next);
                for (int p = 0; p < c.plots; ++p)
                    for (int b = 0; b < c.branches; ++b) {
                        int first = 0;
                        int last = -1;
                        BranchPointRange(plots[static_cast<size_t>(p)], b, &first, &last);
                        CCurveCacheRecord& record = cache.Record(plots[static_cast<size_t>(p)], p, 0, b, first, last);
                        ASSERT_TRUE(record.walk.Open()) << what;
                        const int from = std::min(first + count, last + 1);
                        CLiveColumn column;
                        if ((count / step) % 2 == 0)
                            NewPointsPaint(values, pane.curves, plots[static_cast<size_t>(p)], b, from, last, false,
                                           column, &record.walk);
                        DrawCurvePoints(values, pane.curves, plots, p, b, from, last, nullptr, nullptr, &record.walk);
                    }
                // Half way a paint of the run on the same scales draws what the walks have taken
                // and reads no point; it shows what a walk of every point shows.
                if (count < longest / 2 && next >= longest / 2) {
                    CCountingMonitor monitor;
                    CPane during;
                    ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, during.curves, CCurveSelection(), nullptr, &cache,
                                               &monitor, true));
                    EXPECT_EQ(monitor.polls, 0) << what;
                    CCurveCache fresh;
                    CPane walked;
                    ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, walked.curves, CCurveSelection(), nullptr, &fresh,
                                               nullptr, true));
                    EXPECT_EQ(during.Finish(), walked.Finish()) << what;
                }
                count = next;
            }
            // The paint after the run reads no point: the walks have taken them all.
            ShowStored(curves, lasts, -1);
            CCountingMonitor monitor;
            CPane after;
            ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, after.curves, CCurveSelection(), nullptr, &cache, &monitor));
            EXPECT_EQ(monitor.polls, 0) << what;
            CCountingMonitor freshMonitor;
            CCurveCache fresh;
            CPane walked;
            ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, walked.curves, CCurveSelection(), nullptr, &fresh,
                                       &freshMonitor));
            EXPECT_GE(freshMonitor.polls, c.plots * c.branches * 6) << what;
            EXPECT_EQ(cache.PointCount(), fresh.PointCount()) << what;
            for (int p = 0; p < c.plots; ++p)
                for (int b = 0; b < c.branches; ++b) {
                    int first = 0;
                    int last = -1;
                    BranchPointRange(plots[static_cast<size_t>(p)], b, &first, &last);
                    const CCurveCacheRecord& ours = cache.Record(plots[static_cast<size_t>(p)], p, 0, b, first, last);
                    const CCurveCacheRecord& theirs =
                        fresh.Record(plots[static_cast<size_t>(p)], p, 0, b, first, last);
                    ASSERT_TRUE(ours.stored && theirs.stored) << what;
                    EXPECT_TRUE(ours.line == theirs.line) << what << ", plot " << p << ", branch " << b;
                }
            EXPECT_EQ(after.Finish(), walked.Finish()) << what;
        }
    }
}

// A walk that the run's drawing left behind (its last points not drawn, a branch it never began)
// goes on from where it stopped: the first branch's last ten points are one poll, the broken walk
// of the second is walked whole (a poll every 1000 points).
TEST(LivePlotWalks, ThePaintAfterTheRunWalksOnlyThePointsTheWalksHaveNotTaken)
{
    CCurveTestDocument curves(1, 2, 0xFF0000);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    for (int b = 0; b < 2; ++b)
        curves.AddBranchOf([b](int) {
            Points p;
            for (int i = 0; i < 20000; ++i)
                p.push_back({i * 5e-4, 5.0 + (b + 1) * std::sin(i * 1e-3)});
            return p;
        });
    std::vector<std::vector<int>> lasts{curves.Plot(0).branchLast};
    std::vector<CPlot>& plots = curves.doc.waveforms.plots;
    CCurveCache cache;
    ShowStored(curves, lasts, 15000);
    {
        CPane pane;
        ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, pane.curves, CCurveSelection(), nullptr, &cache, nullptr, true));
    }
    // The run draws its points up to the 19,990th of each branch; the second branch's step leaves a
    // point out, which breaks its walk.
    ShowStored(curves, lasts, 19990);
    CDocumentValues values(curves.doc, nullptr);
    for (int b = 0; b < 2; ++b) {
        CPane pane;
        int first = 0;
        int last = -1;
        BranchPointRange(plots[0], b, &first, &last);
        CCurveCacheRecord& record = cache.Record(plots[0], 0, 0, b, first, last);
        DrawCurvePoints(values, pane.curves, plots, 0, b, first + 15000 + b, last, nullptr, nullptr, &record.walk);
        EXPECT_EQ(record.walk.Open(), b == 0);
    }
    ShowStored(curves, lasts, -1);
    CCountingMonitor monitor;
    CPane after;
    ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, after.curves, CCurveSelection(), nullptr, &cache, &monitor));
    EXPECT_EQ(monitor.polls, 1 + 20);
    CCurveCache fresh;
    CPane walked;
    ASSERT_TRUE(PlotDataPoints(curves.doc, nullptr, walked.curves, CCurveSelection(), nullptr, &fresh));
    EXPECT_EQ(after.Finish(), walked.Finish());
    for (int b = 0; b < 2; ++b) {
        int first = 0;
        int last = -1;
        BranchPointRange(plots[0], b, &first, &last);
        EXPECT_TRUE(cache.Record(plots[0], 0, 0, b, first, last).line == fresh.Record(plots[0], 0, 0, b, first, last).line)
            << b;
    }
}

// Every point of a curve becomes its pixel by RoundPixel: half away from zero as round() does,
// within the bounds, NaN 0.
TEST(LivePlotPixels, APixelRoundsHalfAwayFromZeroWithinItsBounds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double below = std::nextafter(0.5, 0.0);   // 0.49999999999999994
    const double values[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, below, -below, 1.0 - below, 0.7, -0.7,
                             123.49999, -123.50001, 4503599627370495.5, 2147483646.5, 2147483647.4, 2147483647.6,
                             -2147483648.4, -2147483648.6, 1e300, -1e300, inf, -inf};
    for (const double lowest : {-2147483648.0, -2147482648.0, -100.0})
        for (const double highest : {2147483647.0, 2147482647.0, 100.0})
            for (const double v : values) {
                const double expected = std::clamp(std::round(v), lowest, highest);
                EXPECT_EQ(RoundPixel(v, lowest, highest), static_cast<int>(expected)) << v << " in " << lowest << " .. " << highest;
            }
    EXPECT_EQ(RoundPixel(std::nan(""), -10.0, 10.0), 0);
    EXPECT_EQ(RoundPixel(below, -10.0, 10.0), 0);
    EXPECT_EQ(RoundPixel(-2.5, -10.0, 10.0), -3);
}

// ---- The window ----

// Records every text the status pane of a frame paints.
class CStatusTexts : public QObject {
public:
    explicit CStatusTexts(CMainFrameWindow& frame)
    {
        frame.SetStatusText("status pane");
        for (QLabel* label : frame.findChildren<QLabel*>())
            if (label->text() == "status pane")
                pane_ = label;
        if (pane_)
            pane_->installEventFilter(this);
    }
    bool Found() const { return pane_ != nullptr; }
    int Count(const QString& start) const
    {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); }));
    }
    std::vector<QString> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == pane_ && event->type() == QEvent::Paint)
            texts.push_back(pane_->text());
        return false;
    }

private:
    QLabel* pane_ = nullptr;
};

class LivePlotWindowTest : public CFrameFixture {
protected:
    LivePlotWindowTest() : CFrameFixture("ondrix_live_plot_") {}
    CBoxAnswerer answerer_{kIdOk, true};
};

// A run of 15,000 points per curve drawn in the window: the paint after it makes the cached
// polylines from the walks the run's drawing carried on, without a walk of the stored points (a
// walk that long shows its progress in the status bar), and shows what a walk of them all shows.
TEST_F(LivePlotWindowTest, ThePaintAfterTheRunMakesTheCacheFromTheRunsWalks)
{
    CMainFrameWindow& frame = Open({Fixture("long_sine.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    ASSERT_NE(frame.LimitsWindow(), nullptr);
    frame.AnalysisWindow()->resize(820, 640);
    CG2DView& view = frame.AnalysisWindow()->View();
    CStatusTexts status(frame);
    ASSERT_TRUE(status.Found());
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    ASSERT_GE(view.Document().PlotArray()->front().lastPoint, 15000);
    EXPECT_GE(status.Count("Running the Transient analysis"), 1);
    EXPECT_EQ(status.Count("Plotting data points"), 0);
    EXPECT_FALSE(view.CurveCache().Empty());
    const QImage shown = view.ShownImage().copy();

    // A view of its own walks every point: the same polylines and the same picture.
    CG2DView other(view.Document());
    other.resize(view.size());
    const QImage walked = other.RenderImage();
    EXPECT_EQ(other.CurveCache().PointCount(), view.CurveCache().PointCount());
    EXPECT_EQ(view.RenderImage(), walked);
    EXPECT_EQ(shown, walked);

    // A change of the settings after the run drops the polylines: the paint walks the points
    // again, with its progress; so does a new size.
    view.Document().Notify(CDocChange::Run(CDocChangeKind::kSettings));
    const int walks = status.Count("Plotting data points");
    EXPECT_GE(walks, 2);
    EXPECT_EQ(view.ShownImage(), walked);
    view.resize(view.width() - 40, view.height());
    view.RepaintNow();
    EXPECT_GE(status.Count("Plotting data points"), walks + 2);
}

} // namespace live_plot_speed_test
