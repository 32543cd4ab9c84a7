// The curves of the analysis window drawn from their cached polylines paint what the walk of the
// stored points paints; a long walk shows its progress and stops on Esc with what it drew; a
// rescale and a resize drop the cache; a run's points draw their segments at once, and the picture
// they make is the full paint's.
#include "curve_document.h"
#include "frame_fixture.h"
#include "box_answerer.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_curves.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace curve_cache_gui_test {

constexpr uint32_t kCurveBlue = 0xFF0000;   // colour values keep red in the low byte
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

using Points = CCurveTestDocument::Points;

// The document of the tests, its curves in blue.
struct CurveDocument : CCurveTestDocument {
    explicit CurveDocument(int plots = 1, int branches = 1) : CCurveTestDocument(plots, branches, kCurveBlue) {}
};

QImage Paint(CurveDocument& curves, CCurveCache* cache, CPlotWalkMonitor* monitor = nullptr, bool* done = nullptr)
{
    QImage image(260, 260, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    CCurveDrawOptions options;
    CCurvePainter curves_(dc, 0, options);
    const bool finished = PlotDataPoints(curves.doc, nullptr, curves_, CCurveSelection(), nullptr, cache, monitor);
    if (done)
        *done = finished;
    painter.end();
    return image;
}

int CountColor(const QImage& image, QRgb color, int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.width() - 1;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x <= toX; ++x)
            count += image.pixel(x, y) == color;
    return count;
}

Points Dense(int count, double spikeAt)
{
    Points points;
    unsigned seed = 99;
    for (int i = 0; i < count; ++i) {
        const double x = 10.0 * i / (count - 1);
        seed = seed * 1103515245u + 12345u;
        double y = 5.0 + 3.0 * std::sin(x * 2.0) + ((seed >> 16) % 1000) / 2000.0;
        if (std::abs(x - spikeAt) < 0.5 * 10.0 / count)
            y = 9.8;
        points.push_back({x, y});
    }
    return points;
}

// The cases a cached line must paint as its walk does: a dense noisy curve with a spike, a curve
// that leaves the area on the right and comes from below it, a log axis through 0 and negative
// values, several branches, a single point, a wide pen.
TEST(CurveCacheDrawing, ACachedLinePaintsWhatItsWalkPaintsWithAFewPointsPerColumn)
{
    struct Case {
        const char* what;
        std::function<void(CurveDocument&)> make;
        int branches;
    };
    const Case cases[] = {
        {"dense with a spike",
         [](CurveDocument& c) {
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) { return Dense(200000, 6.3); });
         },
         1},
        {"beyond the area",
         [](CurveDocument& c) {
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) {
                 Points p;
                 for (int i = 0; i <= 3000; ++i)
                     p.push_back({-5.0 + i * 0.01, -40.0 + 0.03 * i + 2.0 * std::sin(i * 0.05)});
                 return p;
             });
         },
         1},
        {"logarithmic Y through 0 and negative values",
         [](CurveDocument& c) {
             c.Plot(0).linearY = false;
             c.Place(0, 0, 10, 1, 100, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) {
                 Points p;
                 for (int i = 0; i <= 4000; ++i) {
                     const double x = i * 0.0025;
                     p.push_back({x, 50.0 * std::sin(x * 1.7) + 10.0 * (i % 997 == 0 ? 0.0 : 1.0)});
                 }
                 return p;
             });
         },
         1},
        {"three branches, two plots, a wide pen",
         [](CurveDocument& c) {
             c.Plot(1).style.lineWidth = 3;
             c.Plot(1).style.lineColor = 0x00FF00;
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.Place(1, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             for (int b = 0; b < 3; ++b)
                 c.AddBranchOf([b](int plot) {
                     Points p;
                     for (int i = 0; i <= 20000; ++i)
                         p.push_back({i * 0.0005, 2.0 + b + plot * 3.0 + std::cos(i * 0.001 * (b + 1))});
                     return p;
                 });
         },
         3},
        {"a single point",
         [](CurveDocument& c) {
             c.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
             c.AddBranchOf([](int) { return Points{{5, 5}}; });
         },
         1},
    };
    for (const Case& c : cases) {
        CurveDocument curves(c.branches == 3 ? 2 : 1, c.branches);
        c.make(curves);
        const QImage walked = Paint(curves, nullptr);
        CCurveCache cache;
        const QImage building = Paint(curves, &cache);
        EXPECT_FALSE(cache.Empty()) << c.what;
        const size_t cachedPoints = cache.PointCount();
        const QImage fromCache = Paint(curves, &cache);
        EXPECT_EQ(cache.PointCount(), cachedPoints) << c.what;
        EXPECT_EQ(building, walked) << c.what;
        EXPECT_EQ(fromCache, walked) << c.what;
        EXPECT_GT(CountColor(walked, kBlue), 0) << c.what;
        // A few points for each of the 201 columns of every branch.
        EXPECT_LE(cachedPoints, static_cast<size_t>(4 * 202 * c.branches * (c.branches == 3 ? 2 : 1))) << c.what;
    }
    // The spike at X = 6.3 (column 146) reaches row 24 (Y = 9.8).
    CurveDocument dense;
    dense.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    dense.AddBranchOf([](int) { return Dense(200000, 6.3); });
    CCurveCache cache;
    Paint(dense, &cache);
    const QImage image = Paint(dense, &cache);
    EXPECT_EQ(image.pixel(146, 24), kBlue);
}

// A walk monitor that records the progress texts and stops the walk at its poll number stopAt.
class CRecordingMonitor : public CPlotWalkMonitor {
public:
    bool StopRequested() override { return ++polls == stopAt; }
    void ShowProgress(const std::string& text) override { texts.push_back(text); }
    int polls = 0;
    int stopAt = -1;
    std::vector<std::string> texts;
};

std::string ProgressText(int percent)
{
    return "Plotting data points for graph V(X) " + std::to_string(percent) +
           "% complete. Press Esc to stop plotting.";
}

TEST(CurveCacheDrawing, ALongWalkShowsItsProgressAndStopsOnEscWithWhatItDrew)
{
    // 100,000 points (the last is 99,999): the text at point 0, then at 15,000, 19,999, 24,998 ...
    // (the step starts at 10,000 and grows by 4,999); Esc is asked at the first point and every
    // 1000 points.
    CurveDocument curves(2);
    for (int p = 0; p < 2; ++p) {
        curves.Plot(p).yExpression = "V(X)";
        curves.Place(p, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    }
    curves.Plot(1).style.lineColor = 0x00FF00;
    curves.AddBranchOf([](int plot) {
        Points p;
        for (int i = 0; i < 100000; ++i)
            p.push_back({i * 1e-4, 2.0 + 4.0 * plot + std::sin(i * 1e-4)});
        return p;
    });
    CRecordingMonitor monitor;
    CCurveCache cache;
    bool done = false;
    const QImage whole = Paint(curves, &cache, &monitor, &done);
    EXPECT_TRUE(done);
    std::vector<std::string> expected;
    for (int plot = 0; plot < 2; ++plot) {
        expected.push_back(ProgressText(0));
        for (int index = 15000; index <= 99999; index += 4999)
            expected.push_back(ProgressText(static_cast<int>((index + 1) * 100.0 / 99999)));
    }
    EXPECT_EQ(monitor.texts, expected);
    EXPECT_EQ(monitor.polls, 2 * 100);
    EXPECT_EQ(monitor.texts[2], ProgressText(20));

    // Esc at the 31st poll (point 30,001 of the first plot): that plot is drawn up to X = 3, the
    // other not at all, and nothing is cached.
    CRecordingMonitor escape;
    escape.stopAt = 31;
    CCurveCache stoppedCache;
    const QImage stopped = Paint(curves, &stoppedCache, &escape, &done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(stoppedCache.Empty());
    EXPECT_GT(CountColor(stopped, kBlue, 20, 78), 40);
    EXPECT_EQ(CountColor(stopped, kBlue, 82, 259), 0);
    EXPECT_EQ(CountColor(stopped, qRgb(0, 255, 0)), 0);
    EXPECT_GT(CountColor(whole, qRgb(0, 255, 0)), 150);
}

// ---- The window ----

class CurveCacheWindowTest : public CFrameFixture {
protected:
    CurveCacheWindowTest() : CFrameFixture("ondrix_curve_cache_") {}
    // Analysis > Transient of the circuit; the window, its view at 800 x 600, before the run.
    CG2DView* OpenTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        if (!frame.AnalysisWindow() || !frame.LimitsWindow())
            return nullptr;
        CG2DFrame* window = frame.AnalysisWindow();
        window->resize(820, 640);
        return &window->View();
    }
    // long_sine.cir's transient run in its window, the view then narrowed: the next paint walks the
    // 15,000 points of each curve again.
    CG2DView* LongWalkView(CMainFrameWindow& frame)
    {
        CG2DView* view = OpenTransient(frame);
        if (!view)
            return nullptr;
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        EXPECT_NE(frame.AnalysisWindow(), nullptr);
        EXPECT_GE(view->Document().PlotArray()->front().lastPoint, 15000);
        view->resize(view->width() - 40, view->height());
        EXPECT_TRUE(view->CurveCache().Empty());
        return view;
    }
    // A full paint of the view; action runs once from the events the walk lets run, once the status
    // bar shows a progress text past 0 % (the walk lets events run from its second progress text
    // on, point 10,001 of the first curve; it polls next at point 11,000). Whether it ran.
    static bool PaintWithAnEventDuringTheWalk(CMainFrameWindow& frame, CG2DView& view,
                                              const std::function<void()>& action)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QString text = frame.StatusText();
            if (!ran && text.startsWith("Plotting data points for graph") && !text.contains(" 0% complete")) {
                ran = true;
                action();
            }
        });
        poll.start();
        view.RepaintNow();
        poll.stop();
        return ran;
    }
    CBoxAnswerer answerer_{kIdOk, true};
};

// Checks, as the run stores points, that the newest point is on the shown picture at once, and
// keeps the picture as the run ends.
class CLiveWatcher : public CDocObserver {
public:
    explicit CLiveWatcher(CG2DView& view) : view_(view) { view.Document().Subscribe(*this); }
    ~CLiveWatcher() override { view_.Document().Unsubscribe(*this); }
    void OnDocChange(CDoc&, const CDocChange& change) override
    {
        if (change.kind == CDocChangeKind::kRunEnded)
            atEnd = view_.ShownImage().copy();
        if (change.kind != CDocChangeKind::kPointsAdded || ++points % 97 != 0)
            return;
        const CPlot& plot = view_.Document().PlotArray()->front();
        CDocumentValues values(view_.Document(), nullptr);
        const int x = plot.ValueToPixel(0, kPlotX, values.Value(plot.column[kPlotX], plot.lastPoint));
        const int y = plot.ValueToPixel(0, kPlotY, values.Value(plot.column[kPlotY], plot.lastPoint));
        ++checked;
        const QImage& shown = view_.ShownImage();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shown.valid(x + dx, y + dy) && shown.pixel(x + dx, y + dy) != kWhite) {
                    ++shownAtOnce;
                    return;
                }

    }
    int points = 0;
    int checked = 0;
    int shownAtOnce = 0;
    QImage atEnd;

private:
    CG2DView& view_;
};

TEST_F(CurveCacheWindowTest, ARunsPointsDrawAtOnceAndMakeTheFullPaintsPicture)
{
    CMainFrameWindow& frame = Open({Fixture("live_sine.cir")});
    CG2DView* view = OpenTransient(frame);
    ASSERT_NE(view, nullptr);
    CLiveWatcher watcher(*view);
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    EXPECT_GE(watcher.points, 3000);
    EXPECT_GT(watcher.checked, 25);
    EXPECT_EQ(watcher.shownAtOnce, watcher.checked);
    // After the run the window is painted whole, from the cache: the same picture.
    ASSERT_FALSE(watcher.atEnd.isNull());
    EXPECT_FALSE(view->CurveCache().Empty());
    const QImage full = view->ShownImage();
    EXPECT_EQ(full.size(), watcher.atEnd.size());
    // Where the two curves cross, the one whose point came later lies on top in the run's picture
    // and the later plot in the full paint: those pixels alone differ.
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    int crossings = 0;
    int others = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            const QRgb a = full.pixel(x, y);
            const QRgb b = watcher.atEnd.pixel(x, y);
            if (a == b)
                continue;
            if ((a == red || a == green) && (b == red || b == green))
                ++crossings;
            else
                ++others;
        }
    EXPECT_EQ(others, 0);
    EXPECT_LE(crossings, 12);
    EXPECT_GT(CountColor(full, red), 1500);
    EXPECT_GT(CountColor(full, green), 1500);
    EXPECT_EQ(view->RenderImage(), full);
}

TEST_F(CurveCacheWindowTest, ARescaleAndAResizeDropTheCache)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* view = OpenTransient(frame);
    ASSERT_NE(view, nullptr);
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    view->RepaintNow();
    ASSERT_FALSE(view->CurveCache().Empty());
    view->resize(view->width() - 50, view->height());
    EXPECT_TRUE(view->CurveCache().Empty());

    // A view that is not shown paints only when asked: the zoom drops its cache, the next picture
    // builds it again on the new scales and equals a walk of the points.
    CG2DView hidden(view->Document());
    hidden.resize(640, 480);
    const QImage before = hidden.RenderImage();
    ASSERT_FALSE(hidden.CurveCache().Empty());
    ASSERT_TRUE(hidden.Zoom(true));
    EXPECT_TRUE(hidden.CurveCache().Empty());
    const QImage zoomed = hidden.RenderImage();
    EXPECT_FALSE(hidden.CurveCache().Empty());
    EXPECT_NE(zoomed, before);
    CG2DView fresh(view->Document());
    fresh.resize(640, 480);
    EXPECT_EQ(zoomed, fresh.RenderImage());
}

TEST_F(CurveCacheWindowTest, EscDuringALongPlotWalkStopsItAndTheCurvesSoFarStay)
{
    CMainFrameWindow& frame = Open({Fixture("long_sine.cir")});
    CG2DView* view = LongWalkView(frame);
    ASSERT_NE(view, nullptr);
    CG2DView other(view->Document());
    other.resize(view->size());
    const QImage full = other.RenderImage();

    // Esc is pressed at the walk's poll past its second progress text: it stops there, point 11,000.
    EXPECT_TRUE(PaintWithAnEventDuringTheWalk(frame, *view, [view] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &escape);
    }));
    EXPECT_TRUE(view->PlottingStopped());
    EXPECT_TRUE(view->CurveCache().Empty());
    EXPECT_EQ(frame.StatusText(), "");
    // The frames, grids and the first 73 % of the first curve are drawn; the rest of it and the
    // second curve are not.
    const QImage shown = view->ShownImage();
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    const WinRect& area = view->Document().PlotArray()->front().plotArea[0];
    const int drawnTo = area.left + (area.right - area.left) * 70 / 100;
    const int notFrom = area.left + (area.right - area.left) * 76 / 100;
    EXPECT_GT(CountColor(shown, red, area.left, drawnTo), 800);
    EXPECT_EQ(CountColor(shown, red, notFrom, shown.width() - 1), 0);
    EXPECT_GT(CountColor(full, red, notFrom, full.width() - 1), 200);
    // (Rows of the plot area: the curve's label under it is green too.)
    const auto greenInArea = [&](const QImage& image) {
        return CountColor(image.copy(QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom))), green);
    };
    EXPECT_EQ(greenInArea(shown), 0);
    EXPECT_GT(greenInArea(full), 1500);
    // The next paint draws everything.
    view->RepaintNow();
    EXPECT_FALSE(view->PlottingStopped());
    EXPECT_EQ(view->ShownImage(), full);
}

// A window closed while a long walk lets the events run stops the walk as Esc does; the window
// stays (with the picture and the cache the walk draws into) until the paint is done, then closes.
TEST_F(CurveCacheWindowTest, ClosingTheWindowDuringALongPlotWalkClosesItOnceThePaintIsDone)
{
    CMainFrameWindow& frame = Open({Fixture("long_sine.cir")});
    CG2DView* view = LongWalkView(frame);
    ASSERT_NE(view, nullptr);
    const QPointer<CG2DFrame> window = frame.AnalysisWindow();
    ASSERT_TRUE(PaintWithAnEventDuringTheWalk(frame, *view, [&window] { window->close(); }));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(view->PlottingStopped());
    EXPECT_TRUE(view->CurveCache().Empty());
    EXPECT_EQ(frame.StatusText(), "");

    for (int i = 0; i < 50 && window; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
}

// The view resized while a long walk lets the events run: the walk goes on into the records it
// holds, the cache goes once the paint is done, and the window paints again at its new size.
TEST_F(CurveCacheWindowTest, AResizeDuringALongPlotWalkDropsTheCacheOnceThePaintIsDone)
{
    CMainFrameWindow& frame = Open({Fixture("long_sine.cir")});
    CG2DView* view = LongWalkView(frame);
    ASSERT_NE(view, nullptr);
    const QSize narrower(view->width() - 60, view->height());
    ASSERT_TRUE(PaintWithAnEventDuringTheWalk(frame, *view, [view, narrower] { view->resize(narrower); }));
    EXPECT_EQ(view->size(), narrower);
    EXPECT_FALSE(view->PlottingStopped());
    EXPECT_EQ(frame.StatusText(), "");
    CG2DView other(view->Document());
    other.resize(narrower);
    EXPECT_EQ(view->ShownImage(), other.RenderImage());
    EXPECT_EQ(view->ShownImage().size(), narrower);
}

} // namespace curve_cache_gui_test
