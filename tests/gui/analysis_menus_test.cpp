// The menus of an open analysis on Qt's offscreen platform: the analysis menu titled by the kind,
// the Scope and Monte Carlo menus stand in for Component, Analysis and Design while the analysis
// window is open and give them back when it closes; Run and Stop from the menu; Numeric Output opens
// the run's numeric output read-only, once; the stability display commands switch the margin marks
// and texts of a stability run; Print values shows the live values while a run goes.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "app/workspace.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_menus.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_point_rows.h"
#include "plots/plot_default_records.h"
#include "plots/stability_texts.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace analysis_menus_test {

namespace fs = std::filesystem;

class AnalysisMenusTest : public CFrameFixture {
protected:
    AnalysisMenusTest() : CFrameFixture("ondrix_menus_") {}
    template <typename Condition>
    static void WaitFor(Condition condition)
    {
        for (int i = 0; i < 50 && !condition(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The titles of the menu bar's menus.
    static std::vector<std::string> MenuTitles(CMainFrameWindow& frame)
    {
        std::vector<std::string> titles;
        for (QAction* action : frame.menuBar()->actions())
            if (action->isVisible())
                titles.push_back(action->text().toStdString());
        return titles;
    }
    // The shown menu of the bar with the title, or null.
    static QMenu* BarMenu(CMainFrameWindow& frame, const char* title)
    {
        for (QAction* action : frame.menuBar()->actions())
            if (action->menu() && action->isVisible() && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // The shown items of a menu and its submenus ("Submenu/Item").
    static std::vector<std::string> ShownItems(QMenu& menu, const std::string& prefix = "")
    {
        std::vector<std::string> items;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const std::string text = prefix + action->text().toStdString();
            if (action->menu()) {
                for (const std::string& item : ShownItems(*action->menu(), text + "/"))
                    items.push_back(item);
            } else {
                items.push_back(text);
            }
        }
        return items;
    }
    static bool Holds(const std::vector<std::string>& items, const std::string& item)
    {
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    // Analysis > Transient and the Limits window's Run.
    static void RunTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        ASSERT_NE(frame.LimitsWindow(), nullptr);
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        ASSERT_NE(frame.AnalysisWindow(), nullptr);
    }
};

const std::vector<std::string> kMainMenuTitles = {"&File",    "&Edit",    "&Component", "&Analysis",
                                                  "&Design",  "&Options", "&Windows",   "&Help"};

TEST(AnalysisMenuRules, TitlesAndItemsByKind)
{
    const struct {
        int kind;
        const char* title;
        bool performance, harmonic, intermodulation;
    } cases[] = {
        {0, "&Transient", true, false, false},
        {1, "&AC", true, false, false},
        {2, "&DC", true, false, false},
        {3, "&Harmonic Distortion", false, true, false},
        {4, "&Intermodulation Distortion", false, false, true},
        {5, "Stability", true, false, false},
        {6, "", true, false, false},
        {-1, "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(AnalysisMenuTitle(c.kind), c.title);
        for (int id : {14570, 14583})
            EXPECT_EQ(AnalysisMenuShowsItem(id, c.kind), c.performance) << id;
        for (int id : {14930, 14942})
            EXPECT_EQ(AnalysisMenuShowsItem(id, c.kind), c.harmonic) << id;
        for (int id : {14960, 14972})
            EXPECT_EQ(AnalysisMenuShowsItem(id, c.kind), c.intermodulation) << id;
        for (int id : {kCmdRun, kCmdStop, kCmdLimits, kCmdNumericOutput, 14650, kCmdExitAnalysis})
            EXPECT_TRUE(AnalysisMenuShowsItem(id, c.kind)) << id;
    }
}

TEST(AnalysisMenuRules, NumericOutputIsEnabledWithAnOpenAnalysisThatIsNotRunning)
{
    const struct {
        bool open, circuit, running, rows, measurements, written, enabled;
    } cases[] = {
        {true, true, false, true, false, false, true},
        {true, true, false, false, true, false, true},
        {true, true, false, false, false, true, true},     // no values, but the file has warnings
        {true, true, false, false, false, false, false},   // nothing was written
        {true, true, true, true, true, true, false},       // running or paused
        {true, false, false, true, false, true, false},    // the circuit's window went
        {false, true, false, true, false, true, false},
    };
    for (const auto& c : cases) {
        CNumericOutputState state;
        state.analysisOpen = c.open;
        state.circuitWindow = c.circuit;
        state.running = c.running;
        state.hasPlotRows = c.rows;
        state.hasMeasurements = c.measurements;
        state.outputWritten = c.written;
        EXPECT_EQ(NumericOutputEnabled(state), c.enabled)
            << c.open << c.circuit << c.running << c.rows << c.measurements << c.written;
    }
}

// Print values counts the run's points: every interval-th one tells the views to paint (an interval
// below 1 is 1); off, none does.
TEST(AnalysisMenuRules, PrintValuesShowsEveryIntervalthPoint)
{
    CG2DDoc doc;
    const struct {
        int on, interval;
        const char* due;   // for the points 1 .. 7
    } cases[] = {{1, 3, "..x..x."}, {1, 1, "xxxxxxx"}, {1, 0, "xxxxxxx"}, {1, 7, "......x"}, {0, 1, "......."}};
    for (const auto& c : cases) {
        doc.printValues = c.on;
        doc.printInterval = c.interval;
        doc.printCount = 0;
        std::string due;
        for (int i = 0; i < 7; ++i)
            due += PointsAddedChange(doc).redraw ? 'x' : '.';
        EXPECT_EQ(due, c.due) << c.on << " " << c.interval;
    }
}

// A batch run (any batch mode word, "/S" or none) turns Print values off; a run of the windows
// (mode word 0) and a probe run keep it.
TEST(AnalysisMenuRules, ABatchRunPrintsNoValues)
{
    const struct {
        int batchMode, probeMode, printValues;
    } cases[] = {{8, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 1}, {8, 1, 1}};
    for (const auto& c : cases) {
        CG2DDoc doc;
        doc.printValues = 1;
        doc.probeMode = c.probeMode;
        doc.snapshots.batchSnapshotMode = c.batchMode;
        doc.snapshots.ApplyBatchSnapshotMode();
        EXPECT_EQ(doc.printValues, c.printValues) << c.batchMode << " " << c.probeMode;
    }
}

// After a transient run the menu bar shows "&Transient" with its items, the Scope and the Monte
// Carlo menu in the place of Component, Analysis and Design while the analysis window is the active
// one; Run from the menu runs the analysis again, and closing the analysis window gives the main
// menus back.
TEST_F(AnalysisMenusTest, TheTransientMenuStandsInForTheCircuitMenusWhileTheWindowIsOpen)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    EXPECT_EQ(MenuTitles(frame), kMainMenuTitles);
    RunTransient(frame);
    const std::vector<std::string> analysisTitles = {"&File",  "&Edit",    "&Transient", "&Scope",
                                                     "&Monte Carlo", "&Options", "&Windows", "&Help"};
    EXPECT_EQ(MenuTitles(frame), analysisTitles);
    QMenu* transient = BarMenu(frame, "&Transient");
    ASSERT_NE(transient, nullptr);
    const std::vector<std::string> items = ShownItems(*transient);
    // The items show their keys after a tab.
    for (const char* item : {"&Run\tF2", "Pause\tPause", "Stop", "Resume\tCtrl+Space", "&Limits...\tF9",
                             "&Numeric Output\tF5", "Print values\tP", "Operating Point Methods...\tCtrl+Shift+O",
                             "&Performance Windows/&Add Performance Window...",
                             "&Fourier Windows/&Add Fourier Window...", "E&xit Analysis\tF3"})
        EXPECT_TRUE(Holds(items, item)) << item;
    EXPECT_FALSE(Holds(items, "&Harmonic Distortion Windows/&Add Harmonic Distortion Window..."));
    EXPECT_FALSE(Holds(items, "&Intermodulation Distortion Windows/&Add Intermodulation Distortion Window..."));
    QMenu* monteCarlo = BarMenu(frame, "&Monte Carlo");
    ASSERT_NE(monteCarlo, nullptr);
    EXPECT_TRUE(Holds(ShownItems(*monteCarlo), "&Histograms/&Add Histogram..."));

    // The items: Run and Limits are enabled after the run, Stop only during one; the items whose
    // windows are not built are disabled and do nothing.
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kCmdRun)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kCmdStop)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kCmdPause)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(17182)->isEnabled());   // Breakpoints... (tests/gui/watch_window_test.cpp)
    EXPECT_TRUE(frame.CommandAction(18100)->isEnabled());   // Stepping... (tests/gui/stepping_dialog_test.cpp)
    // Limits is the same item as in the Analysis menu, with its key.
    EXPECT_TRUE(transient->actions().contains(frame.CommandAction(kCmdLimits)));
    EXPECT_EQ(frame.CommandAction(kCmdLimits)->shortcut(), QKeySequence(Qt::Key_F9));

    // Run from the menu runs the analysis again: the store is filled anew.
    CG2DDoc& doc = frame.AnalysisWindow()->View().Document();
    const int points = doc.PlotArray()->front().lastPoint;
    ASSERT_GT(points, 10);
    doc.PlotArray()->front().lastPoint = -1;
    frame.CommandAction(kCmdRun)->trigger();
    EXPECT_EQ(doc.PlotArray()->front().lastPoint, points);

    // The circuit's window active: its menus are back; the analysis window active again: the
    // analysis menus.
    CCircuitFrame* circuit = frame.AnalysisWindow()->CircuitWindow();
    ASSERT_NE(circuit, nullptr);
    frame.MdiArea().setActiveSubWindow(circuit);
    frame.UpdateCommandStates();
    EXPECT_EQ(MenuTitles(frame), kMainMenuTitles);
    // Its commands still reach the open analysis.
    EXPECT_TRUE(frame.CommandAction(kCmdRun)->isEnabled());
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    frame.UpdateCommandStates();
    EXPECT_EQ(MenuTitles(frame), analysisTitles);

    // Exit Analysis closes the window; the main menus come back where they were.
    frame.CommandAction(kCmdExitAnalysis)->trigger();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    ASSERT_EQ(frame.AnalysisWindow(), nullptr);
    frame.UpdateCommandStates();
    EXPECT_EQ(MenuTitles(frame), kMainMenuTitles);
    EXPECT_FALSE(frame.CommandAction(kCmdRun)->isEnabled());
}

// An AC analysis titles its menu "&AC"; a transient opened over it retitles it; closing the window
// by its own close gives the main menus back.
TEST_F(AnalysisMenusTest, TheMenuIsTitledByTheKindOfTheOpenAnalysis)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdAc)->trigger();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    frame.UpdateCommandStates();
    EXPECT_NE(BarMenu(frame, "&AC"), nullptr);
    EXPECT_EQ(BarMenu(frame, "&Transient"), nullptr);
    EXPECT_EQ(BarMenu(frame, "&Analysis"), nullptr);

    frame.CommandAction(kCmdTransient)->trigger();
    WaitFor([&] { return frame.AnalysisWindow() && frame.AnalysisWindow()->View().Document().analysisKind == 0; });
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    frame.UpdateCommandStates();
    EXPECT_NE(BarMenu(frame, "&Transient"), nullptr);
    EXPECT_EQ(BarMenu(frame, "&AC"), nullptr);
    EXPECT_EQ(MenuTitles(frame).size(), kMainMenuTitles.size());

    frame.CloseLimits();
    frame.AnalysisWindow()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    frame.UpdateCommandStates();
    EXPECT_EQ(MenuTitles(frame), kMainMenuTitles);
}

// Numeric Output opens rc_filter.TNO in a read-only text window that is no SPICE text; a second
// Numeric Output brings that window forward instead of opening another one.
TEST_F(AnalysisMenusTest, NumericOutputOpensTheFileReadOnlyAndOnce)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path circuitPath = dir_ / "rc_filter.cir";
    fs::copy_file(fs::path(ONDRIX_TEST_DATA) / ".." / ".." / ".." / "examples" / "rc_filter.cir", circuitPath);
    CMainFrameWindow& frame = Open({circuitPath.string()});
    RunTransient(frame);
    frame.UpdateCommandStates();
    ASSERT_TRUE(fs::exists(dir_ / "rc_filter.TNO"));
    ASSERT_TRUE(frame.CommandAction(kCmdNumericOutput)->isEnabled());
    const qsizetype windows = frame.MdiArea().subWindowList().size();

    frame.CommandAction(kCmdNumericOutput)->trigger();
    auto* output = qobject_cast<CTxtFrame*>(frame.MdiArea().activeSubWindow());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(fs::path(output->Document().path).filename().string(), "rc_filter.TNO");
    EXPECT_TRUE(output->View().IsReadOnly());
    ASSERT_NE(output->Document().GetThread(), nullptr);
    EXPECT_EQ(output->Document().GetThread()->spiceDialect, kDialectNone);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), windows + 1);
    // The file's values are the text shown.
    EXPECT_NE(PlainText(output->View()).indexOf("V(OUT)", 0, Qt::CaseInsensitive), -1);

    // The analysis window active again: the second command brings the same window forward.
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    frame.CommandAction(kCmdNumericOutput)->trigger();
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), output);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), windows + 1);
    // The text window is the active one: the main menus show; the analysis stays open.
    EXPECT_EQ(MenuTitles(frame), kMainMenuTitles);
    EXPECT_NE(frame.AnalysisWindow(), nullptr);
}

// Print values is checked as the document's option is; while a long run goes with it on, the
// read-outs under the graph show the plot's last value; Stop from the menu ends the run as Esc does.
TEST_F(AnalysisMenusTest, PrintValuesShowsTheLiveValuesAndStopEndsTheRun)
{
    CBoxAnswerer answerer(kIdYes, true);
    CMainFrameWindow& frame = Open({Fixture("long_plot_run.cir")});
    ASSERT_EQ(frame.OpenTopAnalysis(0), kStatusOk);
    frame.CloseLimits();
    CG2DDoc& doc = frame.AnalysisWindow()->View().Document();
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.CommandAction(kCmdPrintValues)->isChecked());
    frame.CommandAction(kCmdPrintValues)->trigger();
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kCmdPrintValues)->isChecked());
    EXPECT_EQ(doc.printValues, 1);

    CG2DView& view = frame.AnalysisWindow()->View();
    view.resize(800, 600);
    bool seen = false, stopEnabled = false;
    std::string readout;
    double last = 0.0;
    int labelDifferences = 0, shownDifferences = 0;
    QTimer::singleShot(300, &frame, [&] {
        seen = true;
        frame.UpdateCommandStates();
        stopEnabled = frame.CommandAction(kCmdStop)->isEnabled();
        const CPlot& plot = doc.PlotArray()->front();
        readout = LiveReadout(doc, plot);
        CDocumentValues values(doc, nullptr);
        last = values.Value(plot.column[kPlotY], plot.lastPoint);
        // The label line with the value against the same picture without it, in a picture drawn
        // now and in the one the window shows (painted again as the points came).
        const QImage shownNow = view.ShownImage().copy();
        const QImage with = view.RenderImage();
        doc.printValues = 0;
        const QImage without = view.RenderImage();
        doc.printValues = 1;
        const WinPoint& at = plot.paneLayout[0].label;
        for (int y = at.y; y < at.y + 14 && y < with.height(); ++y)
            for (int x = at.x; x < with.width(); ++x) {
                labelDifferences += with.pixel(x, y) != without.pixel(x, y);
                shownDifferences += shownNow.pixel(x, y) != without.pixel(x, y);
            }
        frame.CommandAction(kCmdStop)->trigger();
    });
    EXPECT_EQ(frame.RunOpenAnalysis(), kStatusStoppedByUser);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(stopEnabled);
    EXPECT_GT(labelDifferences, 0);
    EXPECT_GT(shownDifferences, 0);
    // The value of the last point in the cursor-value format: its number reads back within half a
    // unit of its last digit.
    ASSERT_FALSE(readout.empty());
    char suffix[8] = {};
    double shown = 0.0;
    ASSERT_GE(std::sscanf(readout.c_str(), "%lf%7s", &shown, suffix), 1) << readout;
    double scale = 1.0;
    if (suffix[0] == 'm')
        scale = 1e-3;
    else if (suffix[0] == 'u')
        scale = 1e-6;
    const size_t point = readout.find('.');
    int decimals = 0;
    while (point != std::string::npos && point + 1 + decimals < readout.size() &&
           std::isdigit(static_cast<unsigned char>(readout[point + 1 + decimals])))
        ++decimals;
    EXPECT_NEAR(shown * scale, last, 0.5 * std::pow(10.0, -decimals) * scale) << readout;
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.CommandAction(kCmdStop)->isEnabled());
}

// The stability display commands: disabled in a transient analysis; in a stability run of the
// three-pole loop (worked in trackers_test.cpp) Margin Text removes and places again the two
// open-loop texts, Nyquist Text the two Nyquist texts, and Margin Line draws or leaves out the 0 dB
// line; each is checked as its option is.
TEST_F(AnalysisMenusTest, TheMarginCommandsSwitchTheMarksOfAStabilityRunOnly)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    RunTransient(frame);
    frame.UpdateCommandStates();
    for (int id : {kCmdMarginLine, kCmdMarginArrow, kCmdMarginText, kCmdNyquistText})
        EXPECT_FALSE(frame.CommandAction(id)->isEnabled()) << id;
    frame.CloseLimits();
    frame.AnalysisWindow()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });

    int status = kStatusOk;
    std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(Fixture("three_pole_loop.cir"), &status));
    ASSERT_NE(circuit, nullptr) << status;
    auto session = std::make_unique<CAnalysisSession>(*circuit);
    ASSERT_EQ(session->Start(5), kStatusOk) << answerer.AllTexts();
    ASSERT_EQ(session->Run(), kStatusOk) << answerer.AllTexts();
    CG2DDoc& doc = *session->Analysis();
    EXPECT_TRUE(StabilityDisplayEnabled(doc, false, false));
    EXPECT_FALSE(StabilityDisplayEnabled(doc, true, false));
    EXPECT_TRUE(StabilityDisplayEnabled(doc, true, true));

    auto* window = new CG2DFrame(std::move(session), nullptr, "three_pole_loop - Stability Analysis");
    frame.MdiArea().addSubWindow(window);
    window->show();
    frame.MdiArea().setActiveSubWindow(window);
    CG2DView& view = window->View();
    view.resize(800, 600);
    view.RenderImage();
    frame.UpdateCommandStates();
    EXPECT_NE(BarMenu(frame, "Stability"), nullptr);

    const auto texts = [&doc](bool openLoop) {
        int count = 0;
        for (const CPlotObject& object : doc.objects)
            if (object.IsStabilityText())
                count += (object.origin == kOriginOpenGM || object.origin == kOriginOpenPM) == openLoop;
        return count;
    };
    ASSERT_EQ(texts(true), 2);
    ASSERT_EQ(texts(false), 2);
    const struct {
        int command;
        int openLoop, nyquist;   // the texts after the command
    } steps[] = {{kCmdMarginText, 0, 2}, {kCmdNyquistText, 0, 0}, {kCmdMarginText, 2, 0}, {kCmdNyquistText, 2, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(frame.CommandAction(step.command)->isEnabled());
        const bool was = frame.CommandAction(step.command)->isChecked();
        frame.CommandAction(step.command)->trigger();
        frame.UpdateCommandStates();
        EXPECT_EQ(frame.CommandAction(step.command)->isChecked(), !was);
        EXPECT_EQ(texts(true), step.openLoop);
        EXPECT_EQ(texts(false), step.nyquist);
    }

    // Margin Line: the 0 dB line of the magnitude plot goes and comes back.
    const CPlot* magnitude = nullptr;
    for (const CPlot& plot : *doc.PlotArray())
        if (StabilityPlotKind(plot) == kStabilityPlotMagnitude && !magnitude)
            magnitude = &plot;
    ASSERT_NE(magnitude, nullptr);
    const QColor line = ToQColor(PreferenceRecords().analysisExtras.marginLine);
    const auto linePixels = [&] {
        const QImage image = view.RenderImage();
        const WinRect& area = magnitude->plotArea[0];
        const int zero = magnitude->ValueToPixel(0, kPlotY, 0.0);
        int drawn = 0;
        for (int x = area.left; x < area.right; ++x)
            drawn += image.pixelColor(x, zero) == line;
        return drawn;
    };
    const int width = magnitude->plotArea[0].right - magnitude->plotArea[0].left;
    ASSERT_TRUE(doc.stabilityRun.display.marginLine);
    EXPECT_GT(linePixels(), width / 4);
    frame.CommandAction(kCmdMarginLine)->trigger();
    EXPECT_FALSE(doc.stabilityRun.display.marginLine);
    EXPECT_LT(linePixels(), width / 8);
    frame.CommandAction(kCmdMarginLine)->trigger();
    EXPECT_GT(linePixels(), width / 4);

    delete window;
    QApplication::processEvents();
}

}   // namespace analysis_menus_test
