// The demonstration player: the general demonstration of our script file played to its end on the
// offscreen platform (the example opened through File > Open, its transient run through the menu
// and the Limits window's Run, the curves there), Esc stopping a demonstration half-way with the
// user's changed document coming back, and the ends of scripts that go wrong.
#include "app/demo_script.h"
#include "text_window_helpers.h"
#include "app/program_texts.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/demo_player_window.h"
#include "golden_compare.h"
#include "app/window_settings.h"
#include "app/component_placing.h"
#include "components/comp_def.h"
#include "circuit/circuit_doc.h"
#include "platform/folders.h"
#include "gui/page_geometry.h"
#include "models/library_path.h"
#include "gui/page_view.h"
#include "gui/place_mode.h"
#include "gui/property_sheet.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "plots/animated_parts.h"
#include "plots/g2d_doc.h"
#include "support/attr_kinds.h"
#include "../app/shell_command.h"
#include "../common/temp_dir.h"
#include "results/curve_lookup.h"
#include "text/txt_doc.h"

#include <QComboBox>
#include <QCursor>
#include <QScrollBar>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace demo_player_test {
namespace {

class DemoPlayerTest : public CFrameFixture {
protected:
    DemoPlayerTest() : CFrameFixture("ondrix_demo_") {}

    // Runs the event loop until the condition holds or the seconds have passed. watch runs every
    // 20 ms, inside the loops of the modal dialogs the demonstration opens too.
    static bool PlayUntil(const std::function<bool()>& done, double seconds,
                          const std::function<void()>& watch = {})
    {
        QTimer watcher;
        if (watch) {
            QObject::connect(&watcher, &QTimer::timeout, watch);
            watcher.start(20);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // A script of the test's own, in the file form.
    std::string WriteScript(const std::string& text)
    {
        CDemoScript script;
        const std::vector<std::string> errors = CompileDemoScript(text, "test.txt", script);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        const std::string path = (dir_ / "test.ox11").string();
        std::ofstream(path, std::ios::binary) << WriteDemoFile(script);
        return path;
    }
    // Space while the message box is shown ends its wait, as the user may.
    static void SkipWaits(CDemoPlayerWindow& player)
    {
        if (player.MessageBox() && player.MessageBox()->isVisible())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : player.MessageBox(),
                            Qt::Key_Space);
    }
};

// Help > Demos > General plays our script to its end: the file dialog opened by the menu walk takes
// the example's path, the example's transient runs from the Limits window's Run, V(OUT) is
// 1 - exp(-t/1 ms) at every point; at the end what the demonstration opened is closed again.
TEST_F(DemoPlayerTest, TheGeneralDemonstrationRunsTheExamplesTransientToItsEnd)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    QAction* general = frame.CommandAction(kCmdDemoFirst);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->text().toStdString(), "General...");
    general->trigger();
    ASSERT_TRUE(player.IsPlaying());

    bool sawFileDialog = false;
    std::string openedName;
    std::vector<std::string> messages;
    int points = 0;
    double worst = 1.0, last = 0.0, lastTime = 0.0;
    auto watch = [&] {
        SkipWaits(player);
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            sawFileDialog = sawFileDialog || dialog->isVisible();
        if (CTxtFrame* circuit = frame.TopTextFrame())
            openedName = circuit->DocumentName().toStdString();
        if (player.MessageBox() && player.MessageBox()->isVisible()) {
            const std::string text = player.MessageBox()->Text().toStdString();
            if (messages.empty() || messages.back() != text)
                messages.push_back(text);
        }
        CG2DFrame* window = frame.AnalysisWindow();
        if (!window || frame.RunInProgress())
            return;
        CG2DDoc& doc = window->View().Document();
        if (!doc.PlotArray() || doc.PlotArray()->empty())
            return;
        for (const CPlot& plot : *doc.PlotArray()) {
            if (plot.yExpression != "V(OUT)" || plot.branchFirst.empty() || plot.branchLast[0] <= points)
                continue;
            CDocumentValues values(doc, nullptr);
            worst = 0.0;
            for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i) {
                const double t = values.Value(plot.column[kPlotX], i);
                worst = std::max(worst, std::fabs(values.Value(plot.column[kPlotY], i) - (1.0 - std::exp(-t / 1e-3))));
            }
            points = plot.branchLast[0];
            last = values.Value(plot.column[kPlotY], points);
            lastTime = values.Value(plot.column[kPlotX], points);
        }
    };
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 120.0, watch));

    EXPECT_TRUE(sawFileDialog);
    EXPECT_EQ(openedName, "rc_filter.cir");
    EXPECT_GT(points, 50);
    EXPECT_LT(worst, 2e-3);   // against 1 - exp(-t/1 ms), as the window's own test
    EXPECT_DOUBLE_EQ(lastTime, 5e-3);
    EXPECT_NEAR(last, 1.0 - std::exp(-5.0), 2e-3);
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages.front().rfind("Welcome to Ondrix.", 0), 0u) << messages.front();
    EXPECT_NE(messages.back().find("The demonstration ends here."), std::string::npos) << messages.back();
    EXPECT_EQ(player.MessageBox()->Caption().toStdString(), "Ondrix 11 Demo");

    // What the demonstration opened is closed; nothing was reported.
    QApplication::processEvents();
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.LimitsWindow(), nullptr);
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
        ADD_FAILURE() << "left open: " << window->windowTitle().toStdString();
    EXPECT_FALSE(player.MessageBox()->isVisible());
    EXPECT_FALSE(player.Pointer().isVisible());
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_TRUE(general->isEnabled());
    // The frame has no settings file: the user's settings were put aside in files of the
    // player's own, gone again.
    EXPECT_TRUE(FilesIn(CacheFolder() + "/demo-aside").empty());
}

// The other demonstrations of our script file, each played to its end through the menu: the
// example the script opens, the curves it runs against their hand formulas (at every point, each
// case of a stepped run), the numeric output it shows, the results a dialog shows against their
// hand values and the statement it writes into the circuit, and nothing left open or reported at
// the end.
TEST_F(DemoPlayerTest, EveryPlayableDemonstrationRunsToItsEnd)
{
    // A curve the demonstration runs, checked at every point of its first branch where the formula
    // gives a value.
    struct Curve {
        const char* expression;                  // the Y expression of the plot row
        std::function<double(double)> expected;  // its value at an X value (NaN: not checked)
        double tolerance;
        double lastX;                            // the X value of the branch's last point
        int branch = 0;                          // the branch checked (a stepped run's case)
    };
    struct Demo {
        int id;
        const char* menuText;
        const char* example;          // the circuit it opens first
        std::vector<Curve> curves;
        const char* numericOutput;    // a text the numeric output window shows ("" none)
        // The fields of a dialog the demonstration calculates in, by object name, and the texts
        // they show at last.
        std::vector<std::pair<const char*, const char*>> fields = {};
        const char* circuitText = "";   // a text the circuit's window comes to hold ("" none)
        const char* numericValue = "";  // what the numeric output's line holds
    };
    constexpr double kPi = 3.14159265358979323846;
    const double corner = 1.0 / (2.0 * kPi * 1e3 * 1e-6);
    // IC(Q1) of transistor_curves.cir at IB = 20 uA for VCE = 0, 0.5 ... 10 V, from ngspice
    // (dc VCE 0 10 0.5 on the same circuit and model).
    static const double kCollectorCurrent[21] = {
        -1.93736e-05, 2.568041e-03, 2.584087e-03, 2.600086e-03, 2.616184e-03, 2.632282e-03, 2.648379e-03,
        2.664477e-03, 2.680575e-03, 2.696673e-03, 2.712770e-03, 2.728868e-03, 2.744966e-03, 2.761064e-03,
        2.777161e-03, 2.793259e-03, 2.809357e-03, 2.825455e-03, 2.841553e-03, 2.857650e-03, 2.873748e-03};
    const Demo demos[] = {
        // The inverter's output into 1k through 50 ohm to 5 V (input below 0.8 V) or to 0 V (from
        // 2 V): checked away from the thresholds, where the state in between (X) drives it.
        {17823, "Analog/Digital...", "mixed_signal.cir",
         {{"V(OUT)",
           [](double t) {
               const double phase = std::fmod(t, 2e-6);
               const double in = phase < 1e-6 ? 3.0 * phase / 1e-6 : 3.0 * (2e-6 - phase) / 1e-6;
               if (in < 0.7)
                   return 5.0 * 1e3 / 1050.0;
               if (in > 2.1)
                   return 0.0;
               return std::nan("");
           },
           0.02, 4e-6}},
         ""},
        // The filter's gain (the row of .PRINT AC VDB(OUT)) against -10 log10(1 + (f/fc)^2); then the
        // transistor's collector current against ngspice within 0.5% of its active value.
        {17824, "2D Plots...", "rc_filter.cir",
         {{"DB(V(OUT))", [corner](double f) { return -10.0 * std::log10(1.0 + (f / corner) * (f / corner)); }, 0.01,
           1e5},
          {"IC(Q1)",
           [](double vce) {
               const double step = vce / 0.5;
               const int k = static_cast<int>(std::lround(step));
               return k >= 0 && k <= 20 && std::fabs(step - k) < 1e-9 ? kCollectorCurrent[k] : std::nan("");
           },
           1.3e-5, 10.0}},
         ""},
        // R1 changed to 2k in the text: V(OUT) = 1 - exp(-t/2 ms).
        {17832, "Circuit Editing...", "rc_filter.cir",
         {{"V(OUT)", [](double t) { return 1.0 - std::exp(-t / 2e-3); }, 2e-3, 5e-3}}, ""},
        // The rise time 10% to 90% of 1 - exp(-t/1 ms) is 1 ms ln 9 = 2.197 ms.
        {17842, "Measurements...", "rc_filter.cir",
         {{"V(OUT)", [](double t) { return 1.0 - std::exp(-t / 1e-3); }, 2e-3, 5e-3}}, "TRISE", {}, "", "2.19"},
        // R1 stepped through 1k and 2k: V(OUT) = 1 - exp(-t/1 ms), then 1 - exp(-t/2 ms).
        {17834, "Stepping...", "rc_filter.cir",
         {{"V(OUT)", [](double t) { return 1.0 - std::exp(-t / 1e-3); }, 2e-3, 5e-3, 0},
          {"V(OUT)", [](double t) { return 1.0 - std::exp(-t / 2e-3); }, 2e-3, 5e-3, 1}},
         ""},
        // The divider of two 1k resistors from V1: R2/(R1+R2), R1+R2 and R1 || R2.
        {17836, "Transfer Function...", "divider.cir", {}, "",
         {{"tf17231", "V(OUT)"}, {"tf17232", "V1"}, {"tf17233", "0.5"}, {"tf17234", "2000"}, {"tf17235", "500"}},
         "\n.TF V(OUT) V1\n.END"},
        // R1 = 1k LOT=1%, R2 = 1k LOT=5%: the report's low extreme 10 x 950 / (1010 + 950) = 4.84694 V,
        // -3.06 % of the nominal 5 V (the first line of its name, the percent block's).
        {17833, "Worst Case...", "divider.cir", {}, "By Extreme Value Low", {}, "\n.sens V(OUT)\n.END", "-3.06%"},
    };
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    for (const Demo& demo : demos) {
        SCOPED_TRACE(demo.menuText);
        QAction* action = frame.CommandAction(demo.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), demo.menuText);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        ASSERT_TRUE(player.IsPlaying());

        struct Seen {
            int points = 0;
            int checked = 0;
            double worst = 0.0;
            double lastX = 0.0;
        };
        std::vector<Seen> seen(demo.curves.size());
        std::vector<std::string> fieldTexts(demo.fields.size());
        std::string openedName;
        bool circuitTextSeen = false;
        std::string numericText;
        std::vector<std::string> messages;
        auto watch = [&] {
            // What the windows show is read before a message is skipped: the skip plays on, and
            // the windows the demonstration closes at its end may go within it.
            if (CTxtFrame* circuit = frame.TopTextFrame(); circuit && openedName.empty())
                openedName = circuit->DocumentName().toStdString();
            for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
                if (auto* circuit = qobject_cast<CTxtFrame*>(window);
                    circuit && *demo.circuitText && circuit->DocumentName().toStdString() == demo.example &&
                    PlainText(circuit->View()).contains(demo.circuitText))
                    circuitTextSeen = true;
            for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
                if (auto* text = qobject_cast<CTxtFrame*>(window); text && *demo.numericOutput &&
                    PlainText(text->View()).contains(demo.numericOutput) &&
                    text->DocumentName().toStdString() != demo.example)
                    numericText = PlainText(text->View()).toStdString();
            if (player.MessageBox() && player.MessageBox()->isVisible()) {
                const std::string text = player.MessageBox()->Text().toStdString();
                if (messages.empty() || messages.back() != text)
                    messages.push_back(text);
            }
            for (size_t f = 0; f < demo.fields.size(); ++f)
                for (QWidget* field : frame.findChildren<QWidget*>(demo.fields[f].first))
                    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && !edit->text().isEmpty())
                        fieldTexts[f] = edit->text().toStdString();
                    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->currentText().isEmpty())
                        fieldTexts[f] = combo->currentText().toStdString();
            SkipWaits(player);
            CG2DFrame* window = frame.AnalysisWindow();
            if (!window || frame.RunInProgress())
                return;
            CG2DDoc& doc = window->View().Document();
            if (!doc.PlotArray())
                return;
            for (size_t c = 0; c < demo.curves.size(); ++c) {
                const Curve& curve = demo.curves[c];
                for (const CPlot& plot : *doc.PlotArray()) {
                    const size_t b = static_cast<size_t>(curve.branch);
                    if (plot.yExpression != curve.expression || plot.branchFirst.size() <= b ||
                        plot.branchLast[b] - plot.branchFirst[b] <= seen[c].points)
                        continue;
                    CDocumentValues values(doc, nullptr);
                    Seen now;
                    for (int i = plot.branchFirst[b]; i <= plot.branchLast[b]; ++i) {
                        const double x = values.Value(plot.column[kPlotX], i);
                        const double want = curve.expected(x);
                        if (std::isnan(want))
                            continue;
                        ++now.checked;
                        now.worst = std::max(now.worst, std::fabs(values.Value(plot.column[kPlotY], i) - want));
                    }
                    now.points = plot.branchLast[b] - plot.branchFirst[b];
                    now.lastX = values.Value(plot.column[kPlotX], plot.branchLast[b]);
                    seen[c] = now;
                }
            }
        };
        ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 150.0, watch));
        QApplication::processEvents();

        EXPECT_EQ(openedName, demo.example);
        for (size_t c = 0; c < demo.curves.size(); ++c) {
            SCOPED_TRACE(demo.curves[c].expression);
            EXPECT_GE(seen[c].points, 20);
            EXPECT_GE(seen[c].checked, 20);
            EXPECT_LT(seen[c].worst, demo.curves[c].tolerance);
            EXPECT_NEAR(seen[c].lastX, demo.curves[c].lastX, demo.curves[c].lastX * 1e-9);
        }
        for (size_t f = 0; f < demo.fields.size(); ++f) {
            EXPECT_EQ(fieldTexts[f], demo.fields[f].second) << demo.fields[f].first;
        }
        EXPECT_EQ(circuitTextSeen, *demo.circuitText != '\0') << demo.circuitText;
        if (*demo.numericOutput) {
            const size_t at = numericText.find(demo.numericOutput);
            ASSERT_NE(at, std::string::npos) << numericText;
            const std::string line = numericText.substr(at, numericText.find('\n', at) - at);
            EXPECT_NE(line.find(demo.numericValue), std::string::npos) << line;
        }
        ASSERT_GE(messages.size(), 3u);
        EXPECT_NE(messages.back().find("The demonstration ends here."), std::string::npos) << messages.back();
        EXPECT_EQ(frame.AnalysisWindow(), nullptr);
        EXPECT_EQ(frame.LimitsWindow(), nullptr);
        for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
            ADD_FAILURE() << "left open: " << window->windowTitle().toStdString();
        EXPECT_EQ(player.EndMessage(), "");
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    }
}

// With "Save before run" on, a demonstration that edits its example and runs it leaves the example
// as it is on disk: the autosave passes over the windows while a demonstration plays. The example
// it opens is a fresh copy in the user's cache folder (its runs write their outputs there, not
// beside the shipped file, where another program's runs of the same example would meet them).
TEST_F(DemoPlayerTest, ADemonstrationsEditsOfItsExampleAreNotSavedBeforeItsRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    std::string shipped;
    {
        std::ifstream in(ProgramExamplePath("rc_filter.cir"), std::ios::binary);
        shipped.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(shipped.find("R1 IN OUT 1k"), std::string::npos);
    const auto shippedTime = std::filesystem::last_write_time(ProgramExamplePath("rc_filter.cir"));
    WindowSettings().autoSaveBeforeRun = 1;
    CDemoPlayerWindow& player = frame.DemoPlayer();
    bool sawTwoK = false;
    std::string openedPath;
    frame.CommandAction(17832)->trigger();
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 120.0, [&] {
        SkipWaits(player);
        if (CTxtFrame* circuit = frame.TopTextFrame()) {
            sawTwoK = sawTwoK || PlainText(circuit->View()).contains("R1 IN OUT 2k");
            if (openedPath.empty())
                openedPath = circuit->Document().path;
        }
    }));
    WindowSettings().autoSaveBeforeRun = 0;
    EXPECT_TRUE(sawTwoK);
    const std::filesystem::path copy = std::filesystem::path(CacheFolder()) / "demo" / "rc_filter.cir";
    EXPECT_EQ(openedPath, copy.string());
    std::string after;
    {
        std::ifstream in(copy, std::ios::binary);
        after.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(after, shipped);
    // The run's output went beside the copy; the shipped folder is untouched.
    EXPECT_TRUE(std::filesystem::exists(copy.parent_path() / "rc_filter.TNO"));
    EXPECT_EQ(std::filesystem::last_write_time(ProgramExamplePath("rc_filter.cir")), shippedTime);
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The demonstrations whose windows or scripts the program does not have yet are in the menu, disabled, each
// with a tip that says why; a disabled one started anyway (as a script may) plays nothing.
TEST_F(DemoPlayerTest, TheDemonstrationsWithoutTheirWindowsAreDisabledWithTheReason)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    const std::vector<int> playable = {kCmdDemoFirst, 17822, 17823, 17824, 17825, 17832, 17833, 17834, 17836, 17840, 17842};
    int disabled = 0;
    for (int id = kCmdDemoFirst; id <= kCmdDemoLast; ++id) {
        if (id == 17835)
            continue;   // no demonstration has this id
        QAction* action = frame.CommandAction(id);
        ASSERT_NE(action, nullptr) << id;
        const bool plays = std::find(playable.begin(), playable.end(), id) != playable.end();
        EXPECT_EQ(action->isEnabled(), plays) << id;
        if (!plays) {
            ++disabled;
            EXPECT_EQ(action->statusTip().toStdString().rfind("Not available yet: ", 0), 0u)
                << id << ": " << action->statusTip().toStdString();
            EXPECT_EQ(action->toolTip(), action->statusTip()) << id;
        }
    }
    EXPECT_EQ(disabled, 22 - 11);
    EXPECT_EQ(frame.CommandAction(17835), nullptr);
    // The script file has no routine of a disabled one: started directly, it ends before playing.
    frame.DemoPlayer().Start(17821);
    EXPECT_TRUE(PlayUntil([&] { return !frame.DemoPlayer().IsPlaying(); }, 10.0));
    QApplication::processEvents();
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_EQ(frame.DemoPlayer().EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Esc half-way stops the demonstration through its stop stages, at each of its moments (a menu of
// the menu walk open, the file dialog's own loop, the Limits window up, the curves shown): what it
// opened is closed, and the user's changed document is back under its own name, still changed, with
// no file of its text left beside it.
TEST_F(DemoPlayerTest, EscStopsTheDemonstrationAndTheUsersChangedDocumentComesBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("rc_step.cir");
    CMainFrameWindow& frame = Open({path});
    CTxtFrame* mine = frame.TopTextFrame();
    ASSERT_NE(mine, nullptr);
    mine->View().SetSel(mine->View().GetTextLength(), mine->View().GetTextLength());
    mine->View().ReplaceSel("* an edit of the user's\n");
    const std::string edited = mine->View().GetTextCopy();
    ASSERT_TRUE(mine->IsChanged());
    CDemoPlayerWindow& player = frame.DemoPlayer();

    struct Moment {
        const char* name;
        std::function<bool()> reached;
    };
    const Moment moments[] = {
        {"a menu of the walk is open", [] { return QApplication::activePopupWidget() != nullptr; }},
        {"the file dialog is open",
         [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }},
        {"the Limits window is up", [&] { return frame.LimitsWindow() && frame.LimitsWindow()->isVisible(); }},
        {"the curves are shown",
         [&] {
             return frame.AnalysisWindow() && !frame.RunInProgress() &&
                    frame.AnalysisWindow()->View().Document().PlotArray() &&
                    !frame.AnalysisWindow()->View().Document().PlotArray()->empty();
         }},
    };
    for (const Moment& moment : moments) {
        frame.OnCommand(kCmdDemoFirst);
        ASSERT_TRUE(player.IsPlaying()) << moment.name;
        // Put aside while the demonstration plays: the window is closed, its text kept beside it.
        EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty()) << moment.name;
        EXPECT_TRUE(std::filesystem::exists(dir_ / "rc_step.1")) << moment.name;

        // Esc at the moment (from inside the loops of the menus and dialogs too).
        bool escaped = false;
        ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 90.0, [&] {
            SkipWaits(player);
            if (escaped || !moment.reached())
                return;
            escaped = true;
            QWidget* target = QApplication::activePopupWidget();
            if (!target)
                target = QApplication::activeModalWidget();
            if (!target)
                target = QApplication::focusWidget() ? QApplication::focusWidget() : &frame;
            QTest::keyClick(target, Qt::Key_Escape);
        })) << moment.name;
        EXPECT_TRUE(escaped) << moment.name;
        QApplication::processEvents();

        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << moment.name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << moment.name;
        EXPECT_EQ(frame.AnalysisWindow(), nullptr) << moment.name;
        EXPECT_EQ(frame.LimitsWindow(), nullptr) << moment.name;
        EXPECT_FALSE(player.MessageBox() && player.MessageBox()->isVisible()) << moment.name;
        const QList<QMdiSubWindow*> windows = frame.MdiArea().subWindowList();
        ASSERT_EQ(windows.size(), 1) << moment.name;
        auto* back = qobject_cast<CTxtFrame*>(windows.front());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->DocumentName().toStdString(), "rc_step.cir") << moment.name;
        EXPECT_EQ(back->View().GetTextCopy(), edited) << moment.name;
        EXPECT_TRUE(back->IsChanged()) << moment.name;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "rc_step.1")) << moment.name;
        EXPECT_EQ(player.EndMessage(), "") << moment.name;
        EXPECT_TRUE(answerer.Texts().empty()) << moment.name << ": " << answerer.AllTexts();
    }
}

// A demonstration started while another plays starts after the first one's cleanup; the user's
// document comes back once, at the end of the second.
TEST_F(DemoPlayerTest, ADemonstrationStartedWhileAnotherPlaysStartsCleanly)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nmessage always \"A\" \"first\" 10 10\nwait 100\nreturn\n"));
    ASSERT_TRUE(PlayUntil([&] { return player.MessageBox() && player.MessageBox()->isVisible(); }, 10.0));
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nfast 1\nwait 2\nreturn\n"));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.MessageBox()->isVisible());
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 10.0));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> windows = frame.MdiArea().subWindowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(qobject_cast<CTxtFrame*>(windows.front())->DocumentName().toStdString(), "rc_step.cir");
    EXPECT_FALSE(qobject_cast<CTxtFrame*>(windows.front())->IsChanged());
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// How scripts end that go wrong or end early: the message shown at the end (none for a quiet end).
TEST_F(DemoPlayerTest, AScriptThatGoesWrongEndsWithItsMessage)
{
    struct Case {
        const char* script;
        int start;
        const char* endMessage;
    };
    const Case cases[] = {
        // A control that exists nowhere.
        {"routine 17820\nfast 1\nclick 4242\nwait 1\nreturn\n", kCmdDemoFirst,
         "There was an error in the Demo.\nThe Demo will now stop."},
        // A schematic's command without a schematic window on top.
        {"routine 17820\ncomponent \"R\"\nreturn\n", kCmdDemoFirst,
         "There was an error in the Demo.\nThe Demo will now stop."},
        // A list box that the window does not have.
        {"routine 17820\nnotelist 77 \"x\"\nreturn\n", kCmdDemoFirst,
         "There was an error in the Demo.\nThe Demo will now stop."},
        // Quiet ends: the filter designer is not open, an unknown opcode, "end", a call to a routine
        // the file does not have, no routine of the demonstration at all.
        {"routine 17820\nfilter\nwait 100\nreturn\n", kCmdDemoFirst, ""},
        {"routine 17820\nnopbyte 99\nend\nwait 100\nreturn\n", kCmdDemoFirst, ""},
        {"routine 17820\nwait 1\ncall 20\nwait 100\nreturn\nroutine 20\nreturn\n", 17821, ""},
        // "never" skips the box; the waits are short in fast mode.
        {"routine 17820\nfast 1\nmessage never \"\" \"hidden\" 10 10\nwait 3\nspeed 40\nreturn\n", kCmdDemoFirst, ""},
    };
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    for (const Case& c : cases) {
        answerer.texts.clear();
        const std::string path = WriteScript(c.script);
        player.StartFrom(c.start, path);
        EXPECT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 20.0)) << c.script;
        QApplication::processEvents();
        EXPECT_EQ(player.EndMessage(), c.endMessage) << c.script;
        if (*c.endMessage) {
            EXPECT_EQ(answerer.AllTexts(), std::string(c.endMessage) + "\n") << c.script;
        } else {
            EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        }
        EXPECT_FALSE(player.MessageBox() && player.MessageBox()->isVisible()) << c.script;
    }
    EXPECT_EQ(player.MessageBox(), nullptr);

    // A script file that is missing or not one: its message with the path, and nothing plays.
    answerer.texts.clear();
    player.StartFrom(kCmdDemoFirst, (dir_ / "none.ox11").string());
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_NE(answerer.Texts()[0].find((dir_ / "none.ox11").string()), std::string::npos) << answerer.AllTexts();
    std::ofstream(dir_ / "bad.ox11") << "routine 17820\nwait 1\n";
    answerer.texts.clear();
    player.StartFrom(kCmdDemoFirst, (dir_ / "bad.ox11").string());
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_NE(answerer.Texts()[0].find("not a recognizable format"), std::string::npos) << answerer.AllTexts();
}

// While a demonstration plays the user's keys are kept out of the windows; P pauses it (its waits
// then hold it), Return goes on.
TEST_F(DemoPlayerTest, TheUsersKeysAreKeptOutAndPPausesTheDemonstration)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    auto* field = new QLineEdit(&frame);
    field->show();
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nwait 3\nreturn\n"));
    ASSERT_TRUE(player.IsPlaying());
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text().toStdString(), "");
    QTest::keyClick(field, Qt::Key_P);
    EXPECT_TRUE(player.Paused());
    // Well past the wait, it still plays.
    EXPECT_FALSE(PlayUntil([&] { return !player.IsPlaying(); }, 1.0));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(player.Paused());
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 10.0));
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text().toStdString(), "x");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// "/DEMO": at the demonstration's end the program closes without asking "Quit Ondrix?".
TEST_F(DemoPlayerTest, TheProgramClosesAtTheEndOfADemonstrationStartedByTheCommandLine)
{
    CBoxAnswerer answerer(kIdNo, true);
    CMainFrameWindow& frame = Open({});
    ASSERT_TRUE(WindowSettings().quitWarning);
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.SetCloseAtEnd(true);
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nfast 1\nwait 2\nreturn\n"));
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 10.0));
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The component of that part name in the circuit; null when none.
const CCirRecord* PartNamed(CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next)
        if (const CCirRecord* part = ObjectOfNode(link);
            part && part->kind == kObjComponent && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
            return part;
    return nullptr;
}

// The schematic window of the circuit of that name (its window's title), and its drawing page
// shown; null when none.
CCirFrame* SchematicNamed(CMainFrameWindow& frame, const std::string& name)
{
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
        if (auto* circuit = qobject_cast<CCirFrame*>(window);
            circuit && circuit->HasDocument() && circuit->DocumentName().toStdString() == name)
            return circuit;
    return nullptr;
}

CCirView* PageOf(CCirFrame* circuit)
{
    return circuit ? qobject_cast<CCirView*>(circuit->Pages().currentWidget()) : nullptr;
}

// The schematic's commands of a script of the test's own on schem_rc.cir (V1 at grid 5,10, R1 at
// 25,10, C1 at 45,10, each 6 units long, its node's name at its first pin; opened through File > Open as the demonstrations open their examples): what
// each did to the page once the script's last message shows, and how a failing one ends the
// script (the circuit on disk untouched).
TEST_F(DemoPlayerTest, TheSchematicCommandsActOnThePageAsTheMouseDoes)
{
    struct Case {
        const char* name;
        const char* commands;
        const char* endMessage;                            // a failing command's, "" for none
        // The page when "done" shows, and the player's pointer then.
        std::function<void(CCirView&, CCTDoc&, QPoint)> check;
    };
    const auto moved = [](const char* part, QPoint to) {
        return [part, to](CCirView&, CCTDoc& doc, QPoint) {
            const CCirRecord* found = PartNamed(doc, part);
            ASSERT_NE(found, nullptr) << part;
            EXPECT_EQ(ObjectPosition(*found), to) << part;
            EXPECT_TRUE(doc.changed);
        };
    };
    const std::string error = "There was an error in the Demo.\nThe Demo will now stop.";
    const Case cases[] = {
        // The pointer goes to the part's position (its first pin, where its node's label stands:
        // the click presses there, on the label, which a click leaves where it is).
        {"partclick", "partmove \"r1\" 5\npartclick \"C1\" 5\n", "",
         [](CCirView& view, CCTDoc& doc, QPoint pointer) {
             EXPECT_EQ(view.LastClickPoint(), QPoint(360, 80));
             EXPECT_EQ(pointer, view.viewport()->mapToGlobal(QPoint(360, 80) - view.Origin()));
             EXPECT_FALSE(doc.changed);
         }},
        // Selected by a click on its body, then dragged down 10 grid units, one undo step. Half a
        // second goes between the click and the drag's press (in fast mode the two presses at one
        // point would be a double click, which opens the part's dialog).
        {"gridclick and drag", "gridclick 28 10 5\nfast 0\nwait 5\nfast 1\ndrag 28 10 28 20\n", "",
         moved("R1", {200, 160})},
        // A slow drag (well over the half second after which the page's drag timer looks where
        // the pointer is): the real pointer follows the demonstration's, so the timer finds it
        // inside the page and the part ends where the drag let it go.
        {"dragsmall", "gridclick 28 10 5\nfast 0\nwait 5\nfast 1\nspeed 1\ndragsmall 28 10 35 14\nwait 5\n", "",
         moved("R1", {256, 112})},
        // A box drawn on the empty page, then the box command from inside its corner to (30, 37):
        // the page's last box runs from (11, 31) to (29, 36) in grid units.
        {"box", "drag 10 30 20 34\nbox 30 37\n", "",
         [](CCirView& view, CCTDoc& doc, QPoint) {
             CDocRect box;
             ASSERT_TRUE(view.LastBox(&box));
             EXPECT_EQ(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)),
                       QRect(QPoint(11 * 8, 31 * 8), QPoint(29 * 8, 36 * 8)));
             EXPECT_FALSE(doc.changed);
         }},
        // The Resistor chosen and placed at (30, 30) turned a quarter, its parameters dialog
        // confirmed: a second resistor there.
        {"component and place", "component \"resistor\"\nplace 30 30 1\nwait 10\nclick 1\nwait 10\n", "",
         [](CCirView&, CCTDoc& doc, QPoint) {
             int resistors = 0;
             const CCirRecord* placed = nullptr;
             for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next)
                 if (const CCirRecord* part = ObjectOfNode(link);
                     part && part->kind == kObjComponent && part->compDef && part->compDef->name == "Resistor") {
                     ++resistors;
                     if (ObjectPosition(*part) == QPoint(240, 240))
                         placed = part;
                 }
             EXPECT_EQ(resistors, 2);
             ASSERT_NE(placed, nullptr);
             EXPECT_EQ(ObjectOrientation(*placed), 1);
             EXPECT_TRUE(doc.changed);
             EXPECT_EQ(PlacementPart(), placed->compDef);
         }},
        // A part the page does not have ends the script quietly; so does a component no library
        // holds; the box command without a box drawn is the script's error.
        {"partmove of a missing part", "partmove \"R9\" 5\n", "", {}},
        {"component no library holds", "component \"NO SUCH PART\"\n", "", {}},
        {"box without a box", "box 20 20\n", error.c_str(), {}},
    };
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    const std::string circuit = Fixture("schem_rc.cir");
    std::string shipped;
    {
        std::ifstream in(circuit, std::ios::binary);
        shipped.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.texts.clear();
        const std::string script = "routine 17820\nfast 1\ncall 500 \"" + circuit + "\"\n" + c.commands +
                                   "message always \"\" \"done\" 10 10\nwait 600\nreturn\n"
                                   "routine 500\nmenu 57601\nwait 10\nfiletext \"$1\"\nwait 5\nkey 13\nwait 20\nreturn\n";
        // The user's pointer rests away from the page (on the menu bar).
        QCursor::setPos(frame.mapToGlobal(QPoint(1, 1)));
        player.StartFrom(kCmdDemoFirst, WriteScript(script));
        ASSERT_TRUE(player.IsPlaying());
        bool done = false;
        ASSERT_TRUE(PlayUntil(
            [&] {
                done = player.MessageBox() && player.MessageBox()->isVisible() && player.MessageBox()->Text() == "done";
                return done || !player.IsPlaying();
            },
            60.0));
        EXPECT_EQ(done, c.check != nullptr);
        if (done) {
            CCirFrame* window = SchematicNamed(frame, "schem_rc.cir");
            ASSERT_NE(window, nullptr);
            ASSERT_NE(PageOf(window), nullptr);
            c.check(*PageOf(window), window->CircuitDocument(), player.PointerPosition());
            player.RequestStop();
            ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 30.0));
        }
        QApplication::processEvents();
        EXPECT_EQ(player.EndMessage(), c.endMessage);
        if (*c.endMessage) {
            EXPECT_EQ(answerer.AllTexts(), std::string(c.endMessage) + "\n");
        } else {
            EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        }
        // What the script opened is closed, and the file it opened (a copy) never saved over the
        // fixture.
        EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
        std::ifstream in(circuit, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), shipped);
    }
}

// A grid point beyond the page area is brought into it by right-button drags before the pointer
// goes there: the page pans (as the user's right drag pans it) and the click lands on the point.
TEST_F(DemoPlayerTest, ASchematicCommandPansThePageToAPointOutsideIt)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    const std::string circuit = Fixture("schem_rc.cir");
    // The script opens the circuit and stops at the message; the test then zooms in, so that R1
    // lies outside the page area, and the script goes on.
    player.StartFrom(kCmdDemoFirst,
                     WriteScript("routine 17820\nfast 1\ncall 500 \"" + circuit +
                                 "\"\nmessage always \"\" \"zoom\" 10 10\nwait 600\ngridclick 28 10 5\n"
                                 "message always \"\" \"done\" 10 10\nwait 600\nreturn\n"
                                 "routine 500\nmenu 57601\nwait 10\nfiletext \"$1\"\nwait 5\nkey 13\nwait 20\nreturn\n"));
    const auto shown = [&](const char* text) {
        return player.MessageBox() && player.MessageBox()->isVisible() && player.MessageBox()->Text() == text;
    };
    ASSERT_TRUE(PlayUntil([&] { return shown("zoom") || !player.IsPlaying(); }, 60.0));
    CCirView* view = PageOf(SchematicNamed(frame, "schem_rc.cir"));
    ASSERT_NE(view, nullptr);
    view->SetZoom(0.25);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    const QPoint r1(28 * 8, 10 * 8);   // on its body
    const QPoint before = view->Origin();
    ASSERT_FALSE(QRect(view->PaneToDoc({0, 0}), view->PaneToDoc(view->viewport()->rect().bottomRight())).contains(r1))
        << "R1 starts outside the page area";
    // Space ends the message's wait: the script goes on.
    QTest::keyClick(player.MessageBox(), Qt::Key_Space);
    ASSERT_TRUE(PlayUntil([&] { return shown("done") || !player.IsPlaying(); }, 60.0));
    ASSERT_TRUE(shown("done"));
    EXPECT_NE(view->Origin(), before);
    EXPECT_TRUE(QRect(view->PaneToDoc({8, 8}), view->PaneToDoc(view->viewport()->rect().bottomRight() - QPoint(8, 8)))
                    .contains(r1));
    CCTDoc& doc = *view->Document();
    EXPECT_EQ(view->ItemAt(r1), PartNamed(doc, "R1"));
    EXPECT_EQ(view->LastClickPoint(), r1);
    EXPECT_EQ(view->Selection().count(PartNamed(doc, "R1")), 1u);
    EXPECT_FALSE(doc.changed);
    player.RequestStop();
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 30.0));
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A changed schematic open at the start is put aside in a file beside its own (its window
// closed) while the demonstration plays, and comes back at its end under its own name and path,
// still changed, with its change; its own file was never written, and no file of it is left.
TEST_F(DemoPlayerTest, AChangedSchematicComesBackChangedAfterTheDemonstration)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("schem_rc.cir");
    std::string onDisk;
    {
        std::ifstream in(path, std::ios::binary);
        onDisk.assign(std::istreambuf_iterator<char>(in), {});
    }
    CMainFrameWindow& frame = Open({path});
    CCirView* view = PageOf(SchematicNamed(frame, "schem_rc.cir"));
    ASSERT_NE(view, nullptr);
    CPageItems items;
    items.objects.push_back(const_cast<CCirRecord*>(PartNamed(*view->Document(), "R1")));
    view->SetSelection(items);
    ASSERT_EQ(view->MoveSelection(0, 2), 0);
    ASSERT_TRUE(SchematicNamed(frame, "schem_rc.cir")->IsChanged());
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nfast 1\nwait 2\nreturn\n"));
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "schem_rc.1"));
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 20.0));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> windows = frame.MdiArea().subWindowList();
    ASSERT_EQ(windows.size(), 1);
    auto* back = qobject_cast<CCirFrame*>(windows.front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DocumentName().toStdString(), "schem_rc.cir");
    EXPECT_EQ(back->windowTitle().toStdString(), "schem_rc.cir[*]");
    EXPECT_EQ(back->CircuitDocument().path, path);
    EXPECT_TRUE(back->IsChanged());
    ASSERT_NE(PartNamed(back->CircuitDocument(), "R1"), nullptr);
    EXPECT_EQ(ObjectPosition(*PartNamed(back->CircuitDocument(), "R1")), QPoint(200, 96));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "schem_rc.1"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), onDisk);
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Help > Demos > Animation plays to its end: examples/animation.cir's transient lights LED1 and
// the meters read the run (AM1 the current through R1 and SW1, VM1 the LED's voltage); the
// double-click on SW1's contacts opens it (one "Switch" step); the next run leaves LED1 dark and
// AM1 at no current.
TEST_F(DemoPlayerTest, TheAnimationDemonstrationLightsTheLedAndItsSwitchOpens)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    QAction* action = frame.CommandAction(17825);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "Animation...");
    ASSERT_TRUE(action->isEnabled());
    EXPECT_EQ(action->statusTip().toStdString().rfind("Plays the animation demonstration", 0), 0u);
    action->trigger();
    ASSERT_TRUE(player.IsPlaying());
    struct Run {
        bool seen = false;
        bool lit = false;
        double amps = 0.0, volts = 0.0;
        std::string switchState;
    };
    Run runs[2];
    std::string stateAfterClick;
    std::vector<std::string> messages;
    auto watch = [&] {
        if (player.MessageBox() && player.MessageBox()->isVisible()) {
            const std::string text = player.MessageBox()->Text().toStdString();
            if (messages.empty() || messages.back() != text)
                messages.push_back(text);
        }
        CCirFrame* window = SchematicNamed(frame, "animation.cir");
        if (!window)
            return;
        CCTDoc& doc = window->CircuitDocument();
        const CCirRecord* led = PartNamed(doc, "LED1");
        const CCirRecord* am = PartNamed(doc, "AM1");
        const CCirRecord* vm = PartNamed(doc, "VM1");
        const CCirRecord* sw = PartNamed(doc, "SW1");
        if (!led || !am || !vm || !sw)
            return;
        const std::string state = sw->GetAttrValue(CirAttrKindFromName("STATE"));
        if (runs[0].seen && !frame.AnalysisWindow())
            stateAfterClick = state;
        if (!frame.AnalysisWindow() || frame.RunInProgress())
            return;
        const CAnimatedDisplay shown = AnimatedDisplayOf(*led);
        if (shown.source != CAnimSource::kLive)
            return;
        Run& run = runs[stateAfterClick.empty() ? 0 : 1];
        run.seen = true;
        run.lit = shown.lit;
        run.amps = AnimatedDisplayOf(*am).value;
        run.volts = AnimatedDisplayOf(*vm).value;
        run.switchState = state;
        SkipWaits(player);
    };
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 150.0, watch));
    QApplication::processEvents();

    ASSERT_TRUE(runs[0].seen);
    EXPECT_EQ(runs[0].switchState, "Closed");
    EXPECT_TRUE(runs[0].lit);
    EXPECT_GT(runs[0].volts, 1.5);
    EXPECT_LT(runs[0].volts, 2.2);
    // 5 V across R1, SW1's RON and AM1 in series with the LED.
    EXPECT_NEAR(runs[0].amps, (5.0 - runs[0].volts) / 101.0, 1e-4);
    EXPECT_EQ(stateAfterClick, "Open");
    ASSERT_TRUE(runs[1].seen);
    EXPECT_EQ(runs[1].switchState, "Open");
    EXPECT_FALSE(runs[1].lit);
    EXPECT_LT(std::fabs(runs[1].amps), 1e-6);
    ASSERT_GE(messages.size(), 5u);
    EXPECT_NE(messages.back().find("The demonstration ends here."), std::string::npos) << messages.back();
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Help > Demos > Adding Parts plays to its end: the capacitor is chosen through the Component
// menu's group submenus with the pointer (Analog Primitives, then Passive Components open,
// Capacitor highlighted there) and placed at grid (50, 30), unturned (beyond the test's small page,
// which the script pans to it with right drags); Edit > Properties opens the schematic's
// property sheet, whose pages the script switches (View, then Format), and its Cancel closes it.
TEST_F(DemoPlayerTest, TheAddingPartsDemonstrationWalksTheComponentGroupsAndSwitchesTheSheetsPages)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    ChoosePlacementPart(nullptr);   // the script's component is not the part chosen: it comes from the menu
    QAction* action = frame.CommandAction(17822);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "Adding Parts...");
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(player.IsPlaying());
    std::vector<std::string> groupsOpen;   // the group submenus seen open, in order
    bool capacitorHighlighted = false;
    bool placingBeforeTheMenu = false;
    std::vector<int> pages;                // the sheet's pages shown, in order
    int capacitors = 0;
    QPoint placedAt;
    int placedOrientation = -1;
    std::vector<std::string> messages;
    auto watch = [&] {
        if (player.MessageBox() && player.MessageBox()->isVisible()) {
            const std::string text = player.MessageBox()->Text().toStdString();
            if (messages.empty() || messages.back() != text)
                messages.push_back(text);
        }
        for (QMenu* menu : frame.findChildren<QMenu*>()) {
            if (!menu->isVisible())
                continue;
            const std::string title = menu->title().toStdString();
            if ((title == "Analog Primitives" || title == "Passive Components") &&
                std::find(groupsOpen.begin(), groupsOpen.end(), title) == groupsOpen.end())
                groupsOpen.push_back(title);
            if (title == "Passive Components" && menu->activeAction() && menu->activeAction()->text() == "Capacitor")
                capacitorHighlighted = true;
            if (title == "Passive Components" && PlacementPart() && PlacementPart()->name == "Capacitor")
                placingBeforeTheMenu = true;
        }
        if (auto* sheet = qobject_cast<CPageSheet*>(QApplication::activeModalWidget()); sheet && sheet->GetActivePage()) {
            const int page = sheet->GetActivePage()->TemplateId();
            if (pages.empty() || pages.back() != page)
                pages.push_back(page);
            if (CCirFrame* window = SchematicNamed(frame, "animation.cir")) {
                capacitors = 0;
                CCTDoc& doc = window->CircuitDocument();
                for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next)
                    if (const CCirRecord* part = ObjectOfNode(link);
                        part && part->kind == kObjComponent && part->compDef && part->compDef->name == "Capacitor") {
                        ++capacitors;
                        placedAt = ObjectPosition(*part);
                        placedOrientation = ObjectOrientation(*part);
                    }
            }
        }
        SkipWaits(player);
    };
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 150.0, watch));
    QApplication::processEvents();

    EXPECT_EQ(groupsOpen, (std::vector<std::string>{"Analog Primitives", "Passive Components"}));
    EXPECT_TRUE(capacitorHighlighted);
    EXPECT_FALSE(placingBeforeTheMenu);
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "Capacitor");
    EXPECT_EQ(capacitors, 1);   // the example has none
    EXPECT_EQ(placedAt, QPoint(400, 240));
    EXPECT_EQ(placedOrientation, 0);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(std::vector<int>(pages.end() - 2, pages.end()), (std::vector<int>{3401, 3421}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("The demonstration ends here."), std::string::npos) << messages.back();
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A file's bytes; "" when it cannot be read.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page commands of a script of the test's own on the Preferences sheet (Options >
// Preferences...): "page" shows the page of its template, "tabpage" clicks a control of the page
// shown (the Status Bar page's "Time", which OK then applies: the clock runs); a page the sheet does
// not have, a control the page does not have and a page that is not shown are the script's error.
TEST_F(DemoPlayerTest, ThePageCommandsSwitchAndClickThePagesOfASheet)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    const std::string error = "There was an error in the Demo.\nThe Demo will now stop.";
    struct Case {
        const char* commands;
        const char* endMessage;
    };
    const Case cases[] = {
        {"page 4242\nclick 2\n", error.c_str()},
        {"page 18470\ntabpage 18470 4242\nclick 2\n", error.c_str()},
        {"page 18470\ntabpage 24153 18473\nclick 2\n", error.c_str()},
        {"page 18470\ntabpage 18470 18473\nclick 1\nwait 5\nmessage always \"\" \"done\" 10 10\nwait 600\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        answerer.texts.clear();
        ASSERT_FALSE(frame.ClockRunning());
        const std::string prefsBefore = FileText(frame.SettingsPath());
        std::string prefsAtDone = prefsBefore;
        player.StartFrom(kCmdDemoFirst,
                         WriteScript(std::string("routine 17820\nfast 1\nmenu 18411\nwait 10\n") + c.commands + "return\n"));
        ASSERT_TRUE(player.IsPlaying());
        std::vector<int> pages;
        bool clockAtDone = false;
        bool done = false;
        // Watched inside the sheet's own loop too.
        auto watch = [&] {
            if (auto* sheet = qobject_cast<CPageSheet*>(QApplication::activeModalWidget());
                sheet && sheet->GetActivePage() && (pages.empty() || pages.back() != sheet->GetActivePage()->TemplateId()))
                pages.push_back(sheet->GetActivePage()->TemplateId());
            if (!done && player.MessageBox() && player.MessageBox()->isVisible() && player.MessageBox()->Text() == "done") {
                done = true;
                clockAtDone = frame.ClockRunning();
                prefsAtDone = FileText(frame.SettingsPath());
                player.RequestStop();
            }
        };
        ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 60.0, watch));
        QApplication::processEvents();
        EXPECT_EQ(player.EndMessage(), c.endMessage);
        if (!*c.endMessage) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(clockAtDone);
            ASSERT_FALSE(pages.empty());
            EXPECT_EQ(pages.back(), 18470);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The sheet's closing wrote nothing over the user's settings while the demonstration played.
        EXPECT_EQ(prefsAtDone, prefsBefore);
    }
}

// Help > Demos > IBIS plays to its end, twice: the IBIS to SPICE dialog loads the example
// buffers.ibs (a copy in the cache folder), BUF33's output pin 1 is chosen, and Create Standard
// IBIS Models writes buffers.lib beside it, byte for byte what the batch line
// "buffers.ibs /TYP /STANDARD /COMPONENT=BUF33 /PIN=1" writes, and shows it in a text window. The
// second play finds no library of the first (no question whether to replace it). The translation's
// fixture circuit goes into the user's library folder, which the demonstration keeps.
TEST_F(DemoPlayerTest, TheIbisDemonstrationWritesTheTranslationOfItsExample)
{
    CBoxAnswerer answerer(kIdOk, true);
    // The translation's fixture circuit goes into the first library folder: the test's own (and
    // the component panel, which would load a library from there, stays hidden).
    std::filesystem::create_directories(dir_ / "lib");
    const int panelShow = WindowSettings().panels.show;
    WindowSettings().panels.show = 0;
    struct CRestore {
        int panelShow;
        ~CRestore()
        {
            WindowSettings().panels.show = panelShow;
            ResetLibraryFolders();
        }
    } restore{panelShow};
    CMainFrameWindow& frame = Open({});
    SetLibraryFolders({(dir_ / "lib").string()});
    CDemoPlayerWindow& player = frame.DemoPlayer();
    QAction* action = frame.CommandAction(17840);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "IBIS...");
    const std::string library = (std::filesystem::path(CacheFolder()) / "demo" / "buffers.lib").string();
    std::string written;
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        ASSERT_TRUE(player.IsPlaying());
        bool sawDialog = false;
        std::string shownLibrary;
        std::vector<std::string> messages;
        ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 150.0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowTitle() == "IBIS to SPICE")
                sawDialog = true;
            for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
                if (auto* text = qobject_cast<CTxtFrame*>(window);
                    text && text->HasDocument() && text->DocumentName().toStdString() == "buffers.lib")
                    shownLibrary = PlainText(text->View()).toStdString();
            if (player.MessageBox() && player.MessageBox()->isVisible()) {
                const std::string text = player.MessageBox()->Text().toStdString();
                if (messages.empty() || messages.back() != text)
                    messages.push_back(text);
            }
            SkipWaits(player);
        }));
        QApplication::processEvents();
        EXPECT_EQ(player.EndMessage(), "");
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        EXPECT_TRUE(sawDialog);
        ASSERT_TRUE(std::filesystem::exists(library)) << (messages.empty() ? "" : messages.back());
        {
            std::ifstream in(library, std::ios::binary);
            written.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_NE(written.find(".SUBCKT"), std::string::npos);
        std::string withoutReturns = written;
        withoutReturns.erase(std::remove(withoutReturns.begin(), withoutReturns.end(), '\r'), withoutReturns.end());
        EXPECT_EQ(shownLibrary, withoutReturns);
        ASSERT_GE(messages.size(), 4u);
        EXPECT_NE(messages.back().find("The demonstration ends here."), std::string::npos) << messages.back();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
        // The demonstration plays on the default settings but in the user's folders: the fixture
        // circuit went into the user's library folder, not into the installed one.
        EXPECT_TRUE(std::filesystem::exists(dir_ / "lib" / "$IBIS2$.TMP"));
        EXPECT_EQ(LibraryFolders(), std::vector<std::string>{(dir_ / "lib").string()});
    }

    // The batch line of the program on a copy of the example in a folder of its own, whose root
    // has no data folder yet (as a new user's has none): the check's report makes it.
    TempDir batch;
    std::filesystem::create_directories(batch / "root");
    std::filesystem::create_directories(batch / "lib");
    WriteBytes(batch / "root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\nModelLibPath=" + (batch / "lib") + "\r\n");
    WriteBytes(batch / "buffers.ibs", ReadBytes(ProgramExamplePath("buffers.ibs")));
    WriteBytes(batch / "runs.bat", "buffers.ibs /TYP /STANDARD /COMPONENT=BUF33 /PIN=1\n");
    testdoubles::RunBatchFile(batch, "runs.bat");
    const std::string expected = ReadBytes(batch / "buffers.lib");
    ASSERT_FALSE(expected.empty()) << testdoubles::ReadText(batch, "runs.DOC");
    // Byte for byte, but for the folder that the header's "Output file" line names.
    const auto withoutFolder = [](std::string text, const std::string& folder) {
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
            text.replace(at, folder.size(), "<folder>");
        return text;
    };
    EXPECT_TRUE(withoutFolder(written, (std::filesystem::path(CacheFolder()) / "demo").string()) ==
                withoutFolder(expected, batch.Path()));
}

// A demonstration plays on the defaults and puts the user's settings and bars back: the user's
// Windows bar floating, the New button and the status bar hidden, the tabs off and the clock on;
// while it plays the bars are in their default places with their default buttons and the status
// bar and tabs are shown; its script hides every bar, the status bar, the tabs and the panel.
// Played to its end, or stopped by Esc half-way, it leaves the settings file and the layout file
// byte for byte as they were written before it, and the frame as the user had it (a write after
// it gives the same files again).
TEST_F(DemoPlayerTest, ADemonstrationLeavesTheUsersSettingsAndBarLayoutAsTheyWere)
{
    struct Case {
        const char* name;
        const char* script;
        bool escape;   // Esc once the script has hidden the status bar
    };
    const Case cases[] = {
        {"played to its end",
         "routine 17820\nfast 1\npostframe 18431\npostframe 18432\npostframe 17509\npostframe 17506\nwait 2\nreturn\n",
         false},
        {"stopped by Esc",
         "routine 17820\npostframe 18431\npostframe 18432\npostframe 17509\npostframe 17506\n"
         "message always \"\" \"Esc now\" 10 10\nwait 600\nreturn\n",
         true},
    };
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({});
    const std::string settings = (dir_ / "ondx.dat").string();
    frame.SetSettingsPath(settings);
    CMainToolBars& bars = frame.ToolBars();
    CDemoPlayerWindow& player = frame.DemoPlayer();
    constexpr int kWindowsBar = 3;
    const QToolButton* newButton = bars.Button(kCmdFileNew);
    ASSERT_NE(newButton, nullptr);
    // The user's own choices.
    frame.showNormal();
    frame.setGeometry(60, 40, 700, 520);
    bars.FloatBar(kWindowsBar, frame.mapToGlobal(QPoint(300, 200)));
    std::vector<ToolBarButton> list = bars.List();
    for (ToolBarButton& entry : list)
        if (entry.commandId == kCmdFileNew)
            entry.shown = 0;
    bars.Apply(list, bars.BarShownFlags());
    frame.OnCommand(kCmdStatusBar);
    frame.OnCommand(kCmdWindowTabs);
    WindowSettings().statusBarClock = 1;
    frame.SetupStatusPanes();
    QApplication::processEvents();
    ASSERT_NE(bars.FloatingWindow(kWindowsBar), nullptr);
    ASSERT_TRUE(newButton->isHidden());
    ASSERT_FALSE(frame.statusBar()->isVisibleTo(&frame));

    // The files as a write of the frame's settings and bars gives them.
    const auto written = [&] {
        frame.StoreWindowSettings();
        EXPECT_EQ(WriteSettingsFile(settings), 0);
        EXPECT_TRUE(bars.WriteLayout(frame.ToolBarFilePath()));
        return std::make_pair(ReadBytes(settings), ReadBytes(frame.ToolBarFilePath()));
    };
    // The frame's bars below its menus (golden pictures: the user's, and the defaults while a
    // demonstration plays).
    const auto barsPicture = [&] {
        QApplication::processEvents();
        const int top = frame.menuBar()->height();
        const int bottom = frame.MdiArea().mapTo(&frame, QPoint(0, 0)).y();
        return frame.grab(QRect(0, top, frame.width(), std::max(1, bottom - top))).toImage();
    };
    golden::ExpectMatchesGolden(barsPicture(), "demo_bars_user.png", "demo_bars_user", {24, 1, 0.002});
    const auto before = written();
    ASSERT_NE(before.first.find("Status Bar=No"), std::string::npos) << before.first;
    ASSERT_NE(before.second.find("Floating=True"), std::string::npos) << before.second;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.StartFrom(kCmdDemoFirst, WriteScript(c.script));
        ASSERT_TRUE(player.IsPlaying());
        // The defaults while it plays.
        EXPECT_EQ(bars.FloatingWindow(kWindowsBar), nullptr);
        EXPECT_FALSE(newButton->isHidden());
        EXPECT_TRUE(frame.statusBar()->isVisibleTo(&frame));
        EXPECT_TRUE(frame.WindowTabs().isVisibleTo(&frame));
        EXPECT_FALSE(frame.ClockRunning());
        EXPECT_TRUE(frame.isMaximized());
        if (!c.escape)
            golden::ExpectMatchesGolden(barsPicture(), "demo_bars_defaults.png", "demo_bars_defaults", {24, 1, 0.002});
        bool escaped = false;
        ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 60.0, [&] {
            if (!c.escape || escaped || frame.statusBar()->isVisibleTo(&frame) || bars.AnyBarVisible() ||
                !player.MessageBox() || !player.MessageBox()->isVisible())
                return;
            escaped = true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_Escape);
        }));
        EXPECT_EQ(escaped, c.escape);
        QApplication::processEvents();
        EXPECT_EQ(player.EndMessage(), "");

        // Nothing was written while it played: the files are the user's.
        EXPECT_TRUE(ReadBytes(settings) == before.first);
        EXPECT_TRUE(ReadBytes(frame.ToolBarFilePath()) == before.second);
        // The frame is the user's again.
        EXPECT_NE(bars.FloatingWindow(kWindowsBar), nullptr);
        EXPECT_TRUE(newButton->isHidden());
        EXPECT_TRUE(bars.Bar(0)->isVisibleTo(&frame));
        EXPECT_FALSE(frame.statusBar()->isVisibleTo(&frame));
        EXPECT_FALSE(frame.WindowTabs().isVisibleTo(&frame));
        EXPECT_TRUE(frame.ClockRunning());
        EXPECT_FALSE(frame.isMaximized());
        golden::ExpectMatchesGolden(barsPicture(), "demo_bars_user.png", "demo_bars_user", {24, 1, 0.002});
        const auto after = written();
        EXPECT_TRUE(after.first == before.first) << after.first;
        EXPECT_TRUE(after.second == before.second) << after.second;
    }
    // A maximised frame comes back maximised at the size it had (not at its normal rectangle).
    frame.showMaximized();
    QApplication::processEvents();
    const QRect maximised = frame.geometry();
    player.StartFrom(kCmdDemoFirst, WriteScript(cases[0].script));
    ASSERT_TRUE(PlayUntil([&] { return !player.IsPlaying(); }, 60.0));
    QApplication::processEvents();
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_EQ(frame.geometry(), maximised);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Closing the program while a demonstration plays writes neither the settings file nor the bars'
// layout file: the user's, written as it started, stay as they are.
TEST_F(DemoPlayerTest, ClosingTheProgramWhileADemonstrationPlaysKeepsTheUsersFiles)
{
    CBoxAnswerer answerer(kIdYes, true);
    CMainFrameWindow& frame = Open({});
    const std::string settings = (dir_ / "ondx.dat").string();
    frame.SetSettingsPath(settings);
    frame.OnCommand(kCmdStatusBar);
    frame.ToolBars().FloatBar(3, frame.mapToGlobal(QPoint(300, 200)));
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nmessage always \"\" \"wait\" 10 10\nwait 600\nreturn\n"));
    ASSERT_TRUE(player.IsPlaying());
    const std::string userSettings = ReadBytes(settings);
    const std::string userLayout = ReadBytes(frame.ToolBarFilePath());
    ASSERT_NE(userSettings.find("Status Bar=No"), std::string::npos);
    ASSERT_NE(userLayout.find("Floating=True"), std::string::npos);
    frame.close();
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(ReadBytes(settings) == userSettings);
    EXPECT_TRUE(ReadBytes(frame.ToolBarFilePath()) == userLayout);
}

// Settings that cannot be written before a demonstration keep it from starting: the failure is
// reported with the path, and the user's document and settings stay as they were.
TEST_F(DemoPlayerTest, ADemonstrationWhoseSettingsCannotBeWrittenDoesNotStart)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    // The settings folder is a file.
    WriteBytes(dir_ / "folder", "not a folder");
    const std::string settings = (dir_ / "folder" / "ondx.dat").string();
    frame.SetSettingsPath(settings);
    frame.OnCommand(kCmdStatusBar);
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, WriteScript("routine 17820\nfast 1\nwait 2\nreturn\n"));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NE(answerer.AllTexts().find(settings), std::string::npos) << answerer.AllTexts();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_NE(frame.TopTextFrame(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "rc_step.1"));
    EXPECT_FALSE(frame.statusBar()->isVisibleTo(&frame));
    EXPECT_EQ(WindowSettings().statusBar, 0);
}

// The script file the build makes of data/demo/demo.txt holds the general demonstration.
TEST(DemoScriptFileTest, TheBuiltScriptHoldsTheGeneralDemonstration)
{
    CDemoScript script;
    ASSERT_EQ(LoadDemoFile(ProgramTextsPath(kDemoFile), script), 0) << ProgramTextsPath(kDemoFile);
    EXPECT_EQ(script.FindDemoStart(kCmdDemoFirst), 0);
    EXPECT_GT(script.bytes.size(), 100u);
    for (int id : {17823, 17824, 17825, 17832, 17840, 17842})
        EXPECT_GT(script.FindDemoStart(id), 0) << id;
    EXPECT_EQ(script.FindDemoStart(17821), -1);
}

} // namespace
} // namespace demo_player_test
