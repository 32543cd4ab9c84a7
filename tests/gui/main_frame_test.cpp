// The main frame on Qt's offscreen platform: its menus, bars and panes, documents opened from the
// command line, the window arrangements, analyses run from the menu (progress, messages, Esc) and
// the question before a changed document closes.
#include "box_answerer.h"
#include "save_changes_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "app/window_settings.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/ondrix_app.h"
#include "gui/save_changes_dialog.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "circuit/circuit_doc.h"
#include "support/message_dialog.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include "../common/temp_dir.h"
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The frame's questions vary: a box without the wanted button takes its default one.
struct FrameBoxAnswerer : CBoxAnswerer {
    explicit FrameBoxAnswerer(int answer = kIdOk) : CBoxAnswerer(answer, true) {}
};

class MainFrameTest : public CFrameFixture {
protected:
    MainFrameTest() : CFrameFixture("ondrix_gui_") {}
};

TEST_F(MainFrameTest, OpensWithMenusToolBarStatusBarErrorWindowAndWindowTabs)
{
    CMainFrameWindow& frame = Open({});
    ASSERT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle().toStdString(), "Ondrix 11.0.3.3 (64 bit)");

    std::vector<std::string> menus;
    for (QAction* action : frame.menuBar()->actions())
        if (action->isVisible())
            menus.push_back(action->text().toStdString());
    // The Scope menu shows while an analysis window is the active one.
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Edit", "&Component", "&Analysis", "&Design", "&Options",
                                               "&Windows", "&Help"}));
    // Every row of the command table is an item of its menu.
    for (size_t i = 0; i < kMainCommandCount; ++i)
        EXPECT_NE(frame.CommandAction(kMainCommands[i].id), nullptr) << kMainCommands[i].id;

    // The File bar, the first of the eight main bars.
    auto* toolBar = frame.findChild<QToolBar*>("toolBar14900");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    for (const char* pane : {"promptPane", "statusPane", "infoPane"})
        EXPECT_TRUE(frame.statusBar()->findChild<QLabel*>(pane)->isVisible()) << pane;
    EXPECT_FALSE(frame.ProgressBar().isVisible());   // only while a run shows its progress
    EXPECT_TRUE(frame.WindowTabs().isVisible());
    EXPECT_EQ(frame.WindowTabs().count(), 0);
    EXPECT_TRUE(frame.IsErrorBarVisible());
    EXPECT_EQ(frame.findChild<QDockWidget*>("errorWindow")->windowTitle().toStdString(), "Error");

    // Without a document the analyses and window commands are disabled; the commands whose
    // windows are not built are disabled and do nothing.
    EXPECT_FALSE(frame.CommandAction(kCmdTransient)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kCmdFileClose)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kCmdCascade)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(kCmdFileOpen)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(kCmdFileNew)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kCmdFileSaveAs)->isEnabled());
    for (int unbuilt : {kCmdProbeTransient, 17309}) {
        EXPECT_FALSE(frame.CommandAction(unbuilt)->isEnabled()) << unbuilt;
        EXPECT_FALSE(frame.OnCommand(unbuilt)) << unbuilt;
    }

    // The Options menu's bars toggle and show their state as a check.
    ASSERT_TRUE(frame.OnCommand(kCmdShowErrorWindow));
    EXPECT_FALSE(frame.IsErrorBarVisible());
    EXPECT_FALSE(frame.CommandAction(kCmdShowErrorWindow)->isChecked());
    ASSERT_TRUE(frame.OnCommand(kCmdShowErrorWindow));
    EXPECT_TRUE(frame.IsErrorBarVisible());
    EXPECT_TRUE(frame.CommandAction(kCmdShowErrorWindow)->isChecked());
    ASSERT_TRUE(frame.OnCommand(kCmdStatusBar));
    EXPECT_FALSE(frame.statusBar()->isVisible());
    ASSERT_TRUE(frame.OnCommand(kCmdStatusBar));
    EXPECT_TRUE(frame.statusBar()->isVisible());
}

TEST_F(MainFrameTest, CircuitsNamedOnTheCommandLineOpenAsWindowsAndAMissingOneIsReported)
{
    const std::string circuit = Fixture("rc_step.cir");
    const std::string missing = (dir_ / "absent.cir").string();
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({missing, circuit});

    EXPECT_NE(answerer.AllTexts().find("File not found"), std::string::npos) << answerer.AllTexts();
    EXPECT_NE(answerer.AllTexts().find("absent.cir"), std::string::npos) << answerer.AllTexts();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    CTxtFrame* child = frame.TopTextFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->DocumentName().toStdString(), "rc_step.cir");
    EXPECT_EQ(child->View().GetTextCopy(), ReadBytes(circuit));
    EXPECT_FALSE(child->IsChanged());
    EXPECT_EQ(frame.windowTitle().toStdString(), "Ondrix 11.0.3.3 (64 bit) - rc_step.cir");
    ASSERT_EQ(frame.WindowTabs().count(), 1);
    EXPECT_EQ(frame.WindowTabs().tabText(0).toStdString(), "rc_step.cir");
    EXPECT_TRUE(frame.CommandAction(kCmdTransient)->isEnabled());

    // Opening the same file again brings its window forward instead of a second one.
    EXPECT_EQ(frame.OpenFile(circuit), child);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
}

TEST_F(MainFrameTest, TileAndCascadeArrangeThreeWindows)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir", "a.cir"), Fixture("rc_step.cir", "b.cir"),
                                    Fixture("rc_step.cir", "c.cir")});
    QMdiArea& area = frame.MdiArea();
    const auto windows = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    ASSERT_EQ(frame.WindowTabs().count(), 3);
    EXPECT_EQ(frame.WindowTabs().tabText(2).toStdString(), "c.cir");
    const QRect client = area.viewport()->rect();
    ASSERT_GT(client.height(), 90);

    // Choosing a tab activates its window.
    frame.WindowTabs().setCurrentIndex(0);
    EXPECT_EQ(area.activeSubWindow(), windows[0]);

    ASSERT_TRUE(frame.OnCommand(kCmdTileHorizontal));
    int top = 0;
    for (QMdiSubWindow* window : windows) {
        const QRect place = window->geometry();
        EXPECT_EQ(place.left(), 0);
        EXPECT_EQ(place.width(), client.width());
        EXPECT_EQ(place.top(), top);
        EXPECT_NEAR(place.height(), client.height() / 3.0, 1.0);
        top = place.bottom() + 1;
    }
    EXPECT_EQ(top, client.height());

    ASSERT_TRUE(frame.OnCommand(kCmdTileVertical));
    int left = 0;
    for (QMdiSubWindow* window : windows) {
        const QRect place = window->geometry();
        EXPECT_EQ(place.top(), 0);
        EXPECT_EQ(place.height(), client.height());
        EXPECT_EQ(place.left(), left);
        EXPECT_NEAR(place.width(), client.width() / 3.0, 1.0);
        left = place.right() + 1;
    }
    EXPECT_EQ(left, client.width());

    // Cascade (a maximised window too): the windows step down and right from the area's corner,
    // each overlapping the one before it.
    windows[1]->showMaximized();
    ASSERT_TRUE(frame.OnCommand(kCmdCascade));
    std::vector<QRect> places;
    for (QMdiSubWindow* window : windows) {
        EXPECT_FALSE(window->isMaximized());
        places.push_back(window->geometry());
    }
    std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    EXPECT_EQ(places[0].topLeft(), QPoint(0, 0));
    for (size_t i = 1; i < places.size(); ++i) {
        EXPECT_GT(places[i].left(), places[i - 1].left());
        EXPECT_GT(places[i].top(), places[i - 1].top());
        EXPECT_TRUE(places[i].intersects(places[i - 1]));
    }
}

TEST_F(MainFrameTest, TransientFromTheMenuShowsItsProgressAndWritesTheStepResponse)
{
    const std::string circuit = Fixture("rc_step.cir");
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({circuit});
    std::vector<int> progress;
    QObject::connect(&frame.ProgressBar(), &QProgressBar::valueChanged, [&progress](int value) { progress.push_back(value); });

    // The menu opens the Analysis Limits window; its Run runs.
    frame.CommandAction(kCmdTransient)->trigger();
    frame.LimitsWindow()->Button(kLimitsRun)->click();

    EXPECT_FALSE(frame.RunInProgress());
    EXPECT_EQ(frame.StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    // The meter moved forward through the run and is put away at its end.
    ASSERT_GE(progress.size(), 10u);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_GE(progress.back(), 95);
    EXPECT_FALSE(frame.ProgressBar().isVisible());
    EXPECT_TRUE(frame.CommandAction(kCmdTransient)->isEnabled());
    // A run changes nothing the user would be asked to save.
    EXPECT_FALSE(frame.TopTextFrame()->IsChanged());

    // The run's numeric output: V(OUT) = 1 - exp(-t/1ms) at the last print step, t = 5 ms.
    const std::string output = ReadBytes(dir_ / "rc_step.TNO");
    ASSERT_FALSE(output.empty());
    std::istringstream lines(output);
    std::string line;
    double t = -1, v = -1;
    while (std::getline(lines, line)) {
        double a = 0, b = 0;
        if (std::sscanf(line.c_str(), " %lf %lf", &a, &b) == 2) {
            t = a;
            v = b;
        }
    }
    EXPECT_NEAR(t, 5e-3, 1e-9);
    EXPECT_NEAR(v, 1.0 - std::exp(-5.0), 2e-3);
}

// A run that had to start again with a raised iteration limit writes the limit into the circuit's
// text, as one step of the window's undo: over the value of the circuit's own .OPTIONS statement,
// or as a new statement before .END when the limit came from elsewhere (an included file). written
// is the end of the text after the run.
class RaisedLimitTest : public MainFrameTest {
protected:
    void RunAndCheck(const char* fixture, const std::string& written)
    {
        Fixture("itl4_options.inc");
        const std::string circuit = Fixture(fixture);
        FrameBoxAnswerer answerer;
        CMainFrameWindow& frame = Open({circuit});
        CTxtFrame* window = frame.TopTextFrame();
        ASSERT_NE(window, nullptr);

        frame.CommandAction(kCmdTransient)->trigger();
        frame.LimitsWindow()->Button(kLimitsRun)->click();

        EXPECT_EQ(frame.StatusText().toStdString(),
                  std::string("The Transient analysis of ") + fixture + " is complete.");
        const std::string text = window->View().GetTextCopy();
        ASSERT_GE(text.size(), written.size()) << text;
        EXPECT_EQ(text.substr(text.size() - written.size()), written) << text;
        EXPECT_EQ(text.find("ITL4=1"), std::string::npos) << text;
        EXPECT_TRUE(window->IsChanged());
        EXPECT_EQ(window->History().UndoText().toStdString(), "&Undo .OPTIONS change");
        window->History().Undo();
        EXPECT_EQ(window->View().GetTextCopy(), ReadBytes(circuit));
    }
};

TEST_F(RaisedLimitTest, TheCircuitsOwnOptionsStatementTakesTheNewValue)
{
    RunAndCheck("restart_itl4.cir", ".OPTIONS ITL4=50\n.TRAN 10U 2M\n.PRINT TRAN V(OUT)\n.END\n");
}

TEST_F(RaisedLimitTest, ALimitFromAnIncludedFileIsAddedBeforeTheEnd)
{
    RunAndCheck("restart_itl4_included.cir", ".INCLUDE itl4_options.inc\n.TRAN 10U 2M\n"
                                             ".PRINT TRAN V(OUT)\n.OPTIONS ITL4=50\n.END\n");
}

TEST_F(MainFrameTest, ABadLineOfTheCircuitIsListedInTheErrorWindow)
{
    const std::string circuit = Fixture("bad_line.cir");
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({circuit});
    frame.AddError("left from before\n");

    frame.CommandAction(kCmdTransient)->trigger();

    const std::string errors = frame.ErrorText().toStdString();
    EXPECT_EQ(errors.find("left from before"), std::string::npos) << errors;   // cleared when the run starts
    // The message names the part, the file and the line; the error window shows it, so no box
    // stands in the way.
    EXPECT_NE(errors.find("Error: Expecting '<value>'.\nPart:\tR1\nFile:\t" + circuit + "\nLine:\t3\n"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_EQ(frame.StatusText().toStdString(), "The Transient analysis of bad_line.cir failed: see the error window.");
    EXPECT_FALSE(frame.ProgressBar().isVisible());
    EXPECT_TRUE(frame.CommandAction(kCmdTransient)->isEnabled());
}

// The windows' work while a run polls its keys (a layout, a paint) may leave the invalid flag; the
// run's own flags are what it finds afterwards (a Dynamic AC operating point stopped with "Floating
// point 'invalid operation'" for a flag the schematic window's layout had left).
TEST_F(MainFrameTest, TheMessagePumpLeavesTheRunsFloatingPointFlagsAsTheyWere)
{
    Open({});
    const auto windowWork = [] {
        QTimer::singleShot(0, [] {
            volatile double zero = 0.0;
            EXPECT_TRUE(std::isnan(zero / zero));
        });
    };
    std::feclearexcept(FE_ALL_EXCEPT);
    windowWork();
    GetPresenter().PumpMessages();
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    // A flag the run raised itself stays for its own check.
    std::feraiseexcept(FE_OVERFLOW);
    windowWork();
    GetPresenter().PumpMessages();
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(MainFrameTest, EscStopsALongRun)
{
    const std::string circuit = Fixture("long_run.cir");
    FrameBoxAnswerer answerer(kIdYes);
    CMainFrameWindow& frame = Open({circuit});
    bool running = false;
    QTimer::singleShot(400, &frame, [&frame, &running] {
        running = frame.RunInProgress();
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });

    const int status = frame.RunTopAnalysis(0);

    EXPECT_TRUE(running);
    EXPECT_EQ(status, kStatusStoppedByUser);
    EXPECT_EQ(frame.StatusText().toStdString(), "The Transient analysis of long_run.cir was stopped.");
    EXPECT_FALSE(frame.RunInProgress());
    // Keys reach the windows again once the run is over.
    EXPECT_TRUE(frame.TopTextFrame()->isEnabled());
}

TEST_F(MainFrameTest, ClosingAChangedDocumentAsksToSave)
{
    const std::string circuit = Fixture("rc_step.cir");
    const std::string original = ReadBytes(circuit);
    FrameBoxAnswerer answerer(kIdCancel);
    CMainFrameWindow& frame = Open({circuit});
    CTxtFrame* child = frame.TopTextFrame();
    ASSERT_NE(child, nullptr);
    AppendLine(child->View(), "* an edit");
    ASSERT_TRUE(child->IsChanged());

    // Cancel keeps the window and its edit.
    EXPECT_FALSE(child->close());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_EQ(answerer.Texts()[0], "Save changes in 'rc_step.cir'?");
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_EQ(ReadBytes(circuit), original);

    // Yes writes the edited text and closes the window.
    answerer.SetAnswer(kIdYes);
    EXPECT_TRUE(child->close());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answerer.Texts().size(), 2u);
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_NE(ReadBytes(circuit).find("* an edit"), std::string::npos);

    // An unchanged document closes without a question; No closes without saving.
    CMainFrameWindow& same = *app_.Frame();
    CTxtFrame* again = same.OpenFile(circuit);
    ASSERT_NE(again, nullptr);
    const std::string saved = ReadBytes(circuit);
    AppendLine(again->View(), "* not kept");
    answerer.SetAnswer(kIdNo);
    EXPECT_TRUE(again->close());
    EXPECT_EQ(answerer.Texts().size(), 3u);
    EXPECT_EQ(ReadBytes(circuit), saved);
}

} // namespace

namespace {

TEST_F(MainFrameTest, TheSettingsFileIsWrittenAtExitAndReadAtTheNextStart)
{
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string first = Fixture("rc_step.cir", "first.cir");
    const std::string second = Fixture("rc_step.cir", "second.cir");
    {
        COndrixApp before;
        before.InitInstance({first, second}, -1, settings);
        CMainFrameWindow& frame = *before.Frame();
        QApplication::processEvents();
        const auto windows = frame.MdiArea().subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        windows[0]->setGeometry(10, 20, 300, 200);
        windows[1]->setGeometry(60, 40, 320, 210);
        frame.MdiArea().setActiveSubWindow(windows[0]);
        ASSERT_TRUE(frame.OnCommand(kCmdShowErrorWindow));   // hidden now
        ASSERT_TRUE(frame.OnCommand(kCmdStatusBar));         // hidden now
        // Without a saved placement the frame opened maximised.
        EXPECT_TRUE(frame.isMaximized());
        frame.showNormal();
        frame.setGeometry(40, 30, 900, 640);
        QApplication::processEvents();
        EXPECT_FALSE(fs::exists(settings));
        FrameBoxAnswerer quit(kIdYes);
        ASSERT_TRUE(frame.close());
        EXPECT_EQ(quit.Texts(), std::vector<std::string>{"Quit Ondrix?"});
    }
    const std::string text = ReadBytes(settings);
    EXPECT_EQ(text.rfind("[Main]\r\nFileType=ONDX.DAT\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("[ErrorBar]\r\nShow=No\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("File_0=" + first + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("File_1=" + second + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Front=" + first + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Preferences]\r\nMain Window Placement="), std::string::npos) << text;
    EXPECT_NE(text.find("Status Bar=No\r\n"), std::string::npos) << text;

    // The next start: the same windows at their places, the front one active, the error window
    // hidden.
    SetDefaultSettings();
    CMainFrameWindow& frame = *(app_.InitInstance({}, -1, settings), app_.Frame());
    QApplication::processEvents();
    const auto windows = frame.MdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(windows[1]->geometry(), QRect(60, 40, 320, 210));
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), windows[0]);
    EXPECT_EQ(frame.WindowTabs().count(), 2);
    EXPECT_FALSE(frame.IsErrorBarVisible());
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_EQ(frame.geometry(), QRect(40, 30, 900, 640));
}

TEST_F(MainFrameTest, AFileOfThePreviousRunThatIsGoneIsReportedAndTheOthersOpen)
{
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string kept = Fixture("rc_step.cir", "kept.cir");
    std::ofstream(settings, std::ios::binary) << "[Main]\r\nFileType=ONDX.DAT\r\n[Current Files]\r\nFile_0="
                                              << (dir_ / "gone.cir").string() << "\r\nFile_1=" << kept << "\r\n";
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = *(app_.InitInstance({}, -1, settings), app_.Frame());
    QApplication::processEvents();
    EXPECT_NE(answerer.AllTexts().find("gone.cir"), std::string::npos) << answerer.AllTexts();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_EQ(frame.TopTextFrame()->DocumentName().toStdString(), "kept.cir");
}

} // namespace

namespace {

// The texts of a menu's items as it shows them once it opens (separators as "-").
std::vector<std::string> MenuTexts(QMenu& menu)
{
    Q_EMIT menu.aboutToShow();
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

QAction* MenuItem(QMenu& menu, const std::string& text)
{
    for (QAction* action : menu.actions())
        if (action->text().toStdString() == text)
            return action;
    return nullptr;
}

TEST_F(MainFrameTest, RecentFilesAndTheWindowListAreItemsOfTheirMenus)
{
    const std::string first = Fixture("rc_step.cir", "a&b.cir");
    const std::string second = Fixture("rc_step.cir", "second.cir");
    CMainFrameWindow& frame = Open({first, second});
    QMenu& file = *frame.findChild<QMenu*>("fileMenu");
    QMenu& windows = *frame.findChild<QMenu*>("windowsMenu");

    // The most recent first, above Exit; an "&" of a name is doubled so that it shows.
    std::vector<std::string> texts = MenuTexts(file);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()),
              (std::vector<std::string>{"&1 second.cir", "&2 a&&b.cir", "-", "E&xit"}));
    EXPECT_EQ(MenuItem(file, "&2 a&&b.cir")->statusTip().toStdString(), "Load " + first);
    // Opening the menu again lists them once.
    EXPECT_EQ(MenuTexts(file).size(), texts.size());

    // A recent file opens again from its item.
    frame.OpenFile(first)->close();
    QApplication::processEvents();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    MenuTexts(file);
    QAction* item = MenuItem(file, "&2 a&&b.cir");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 2);
    EXPECT_EQ(frame.TopTextFrame()->DocumentName().toStdString(), "a&b.cir");
    // Opened again, it is the most recent.
    MenuTexts(file);
    EXPECT_NE(MenuItem(file, "&1 a&&b.cir"), nullptr);

    // The window list, in the order the windows opened, the active one checked, above "Windows...".
    texts = MenuTexts(windows);
    const auto list = std::find(texts.begin(), texts.end(), "&1 second.cir");
    ASSERT_NE(list, texts.end());
    EXPECT_EQ(std::vector<std::string>(list, list + 3), (std::vector<std::string>{"&1 second.cir", "&2 a&&b.cir", "Windows..."}));
    ASSERT_NE(MenuItem(windows, "&2 a&&b.cir"), nullptr);
    ASSERT_NE(MenuItem(windows, "&1 second.cir"), nullptr);
    EXPECT_TRUE(MenuItem(windows, "&2 a&&b.cir")->isChecked());
    EXPECT_FALSE(MenuItem(windows, "&1 second.cir")->isChecked());
    MenuItem(windows, "&1 second.cir")->trigger();
    EXPECT_EQ(frame.TopTextFrame()->DocumentName().toStdString(), "second.cir");
}

TEST_F(MainFrameTest, AnEditOfACircuitClearsTheErrorWindow)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.AddError("Error: about the text before\n");
    AppendLine(frame.TopTextFrame()->View(), "* an edit");
    EXPECT_TRUE(frame.ErrorText().isEmpty());

    WindowSettings().errorBar.clearOnEdit = 0;
    frame.AddError("Error: kept\n");
    AppendLine(frame.TopTextFrame()->View(), "* another edit");
    EXPECT_EQ(frame.ErrorText().toStdString(), "Error: kept\n");
}

} // namespace

namespace {

std::vector<std::string> ActionTexts(QMenu& menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->text().toStdString());
    return texts;
}

TEST_F(MainFrameTest, WindowTabsShowTheirDocumentsAndTheirMenu)
{
    const std::string first = Fixture("rc_step.cir", "a&b.cir");
    const std::string second = Fixture("rc_step.cir", "second.cir");
    CMainFrameWindow& frame = Open({first, second});
    CWindowTabBar& tabs = frame.WindowTabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0).toStdString(), "a&&b.cir");   // the ampersand shows as itself
    EXPECT_EQ(tabs.tabToolTip(0).toStdString(), first);
    // The tabs lie below the windows.
    EXPECT_GE(tabs.geometry().top(), frame.MdiArea().geometry().bottom());

    // A double click maximises the tab's window; on the active maximised one it restores it.
    tabs.ToggleMaximized(0);
    EXPECT_TRUE(tabs.TabWindow(0)->isMaximized());
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), tabs.TabWindow(0));
    tabs.ToggleMaximized(0);
    EXPECT_FALSE(tabs.TabWindow(0)->isMaximized());

    // The right button's menu: Close, Save, the name to the clipboard.
    std::unique_ptr<QMenu> menu(tabs.TabMenu(1, &frame));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ActionTexts(*menu), (std::vector<std::string>{"&Close", "&Save", "Copy Name To Clipboard"}));
    menu->actions()[2]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), second);
    menu->actions()[0]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.tabToolTip(0).toStdString(), first);
    EXPECT_EQ(tabs.TabMenu(5, &frame), nullptr);

    // Full paths, tabs above the windows as buttons; then the Options command hides them.
    WindowSettings().tabs.showFullPaths = 1;
    WindowSettings().tabs.position = kTabsTop;
    WindowSettings().tabs.style = kTabsStyleButtons;
    frame.ApplyWindowTabs();
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabText(0).toStdString(), QString::fromStdString(first).replace("&", "&&").toStdString());
    EXPECT_LE(tabs.geometry().bottom(), frame.MdiArea().geometry().top());
    EXPECT_EQ(tabs.shape(), QTabBar::TriangularNorth);
    ASSERT_TRUE(frame.OnCommand(kCmdWindowTabs));
    EXPECT_FALSE(tabs.isVisible());
    EXPECT_EQ(WindowSettings().tabs.show, 0);
    EXPECT_FALSE(frame.CommandAction(kCmdWindowTabs)->isChecked());
}

TEST_F(MainFrameTest, ARunningAnalysisLeavesOnlyTheNameInTheTabMenu)
{
    CMainFrameWindow& frame = Open({Fixture("long_run.cir")});
    FrameBoxAnswerer answerer(kIdYes);
    std::vector<std::string> texts;
    QTimer::singleShot(300, &frame, [&frame, &texts] {
        std::unique_ptr<QMenu> menu(frame.WindowTabs().TabMenu(0, &frame));
        texts = ActionTexts(*menu);
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    EXPECT_EQ(texts, (std::vector<std::string>{"Copy Name To Clipboard"}));
}

} // namespace

namespace {

TEST_F(MainFrameTest, ClosingTheFrameDuringARunStopsTheRunThenCloses)
{
    CMainFrameWindow& frame = Open({Fixture("long_run.cir")});
    FrameBoxAnswerer answerer(kIdYes);
    QTimer::singleShot(300, &frame, [&frame] { frame.close(); });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    EXPECT_TRUE(frame.isVisible());   // the close comes back once the run is over
    for (int i = 0; i < 20 && frame.isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    // The question was asked once, before the run was stopped.
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{"Quit Ondrix?"});
}

TEST_F(MainFrameTest, AnsweringNoToTheQuitQuestionDuringARunLeavesTheRunGoing)
{
    CMainFrameWindow& frame = Open({Fixture("long_run.cir")});
    FrameBoxAnswerer answerer(kIdNo);
    bool closed = true;
    bool runningAfter = false;
    QTimer::singleShot(300, &frame, [&] {
        closed = frame.close();
        // Events of the run go on for a while; then the user stops it.
        QTimer::singleShot(200, &frame, [&] {
            runningAfter = frame.RunInProgress();
            QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(runningAfter);
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{"Quit Ondrix?"});
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(frame.isVisible());
}

} // namespace

namespace {

TEST_F(MainFrameTest, ASchematicCircuitOpensInASchematicWindow)
{
    const fs::path schematic = dir_ / "loop_gain.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", schematic);
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({schematic.string()});
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    CCircuitFrame* window = frame.TopCircuitFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName().toStdString(), "schematicFrame");
    EXPECT_EQ(window->CircuitDocument().path, schematic.string());
    EXPECT_EQ(frame.TopTextFrame(), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_EQ(frame.ErrorText().toStdString().find("not available yet"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MainFrameTest, AnACAnalysisFromTheMenuWritesTheFilterResponse)
{
    const fs::path circuit = dir_ / "rc_filter.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "rc_filter.cir", circuit);
    FrameBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({circuit.string()});
    frame.CommandAction(kCmdAc)->trigger();
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    EXPECT_EQ(frame.StatusText().toStdString(), "The AC analysis of rc_filter.cir is complete.");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    // The corner of R1*C1 = 1 ms is 159.15 Hz: the gain is -10*log10(1 + (f/159.15)^2) dB and the
    // phase -atan(f/159.15); every printed row is checked against it.
    std::istringstream lines(ReadBytes(dir_ / "rc_filter.ANO"));
    std::string line;
    int rows = 0;
    const double corner = 1.0 / (2.0 * M_PI * 1e-3);
    while (std::getline(lines, line)) {
        double f = 0, db = 0, phase = 0;
        if (std::sscanf(line.c_str(), " %lf %lf %lf", &f, &db, &phase) != 3)
            continue;
        const double ratio = f / corner;
        EXPECT_NEAR(db, -10.0 * std::log10(1.0 + ratio * ratio), 1e-3) << f;
        EXPECT_NEAR(phase, -std::atan(ratio) * 180.0 / M_PI, 1e-2) << f;
        ++rows;
    }
    EXPECT_EQ(rows, 51);
}

} // namespace

namespace {

TEST_F(MainFrameTest, ClosingTheProgramOffersTheChangedDocumentsForSaving)
{
    const std::string kept = Fixture("rc_step.cir", "kept.cir");
    const std::string dropped = Fixture("rc_step.cir", "dropped.cir");
    const std::string untouched = Fixture("rc_step.cir", "untouched.cir");
    const std::string original = ReadBytes(kept);
    CMainFrameWindow& frame = Open({kept, dropped, untouched});
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList()) {
        auto* text = static_cast<CTxtFrame*>(window);
        if (text->DocumentName() != "untouched.cir")
            AppendLine(text->View(), "* edited");
    }

    FrameBoxAnswerer quit(kIdYes);
    {
        // Cancel: everything stays open and unsaved.
        SaveChangesAnswerer answerer(kIdCancel, {});
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(answerer.shown, 1);
        EXPECT_EQ(answerer.listed, (std::vector<std::string>{"kept.cir", "dropped.cir"}));
        EXPECT_EQ(answerer.title, "Save File changes.");
        EXPECT_EQ(answerer.help, "Yes: to Save changes for checked files.\nNo: Discard all changes and exit.\nCancel: Return to File.");
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.MdiArea().subWindowList().size(), 3);
    }
    {
        // Yes with one entry unchecked: the checked one is saved, every window closes, no other question.
        SaveChangesAnswerer answerer(kIdYes, {"dropped.cir"});
        EXPECT_TRUE(frame.close());
        EXPECT_EQ(answerer.shown, 1);
    }
    // Each close asked "Quit Ondrix?" first, and nothing else.
    EXPECT_EQ(quit.Texts(), (std::vector<std::string>{"Quit Ondrix?", "Quit Ondrix?"}));
    EXPECT_FALSE(frame.isVisible());
    EXPECT_NE(ReadBytes(kept).find("* edited"), std::string::npos);
    EXPECT_EQ(ReadBytes(dropped), original);
    EXPECT_EQ(ReadBytes(untouched), original);
}

TEST_F(MainFrameTest, CloseAllGoesOnAfterItsQuestion)
{
    const std::string circuit = Fixture("rc_step.cir");
    CMainFrameWindow& frame = Open({circuit, Fixture("rc_step.cir", "other.cir")});
    AppendLine(frame.TopTextFrame()->View(), "* edited");
    SaveChangesAnswerer answerer(kIdNo, {});
    ASSERT_TRUE(frame.OnCommand(kCmdFileCloseAll));
    QApplication::processEvents();
    EXPECT_EQ(answerer.shown, 1);
    EXPECT_EQ(answerer.help, "Yes: to Save changes for check files.\nNo: Discard all changes.\nCancel: Do nothing.");
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.WindowTabs().count(), 0);
}

} // namespace

namespace {

TEST_F(MainFrameTest, TheQuitQuestionKeepsTheProgramOrTurnsItselfOff)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    {
        FrameBoxAnswerer no(kIdNo);
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(no.Texts(), std::vector<std::string>{"Quit Ondrix?"});
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
    }
    // Off (the box's check box, or the preference): no question.
    WindowSettings().quitWarning = 0;
    FrameBoxAnswerer none;
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(none.Texts().empty()) << none.AllTexts();
}

TEST_F(MainFrameTest, WithoutTheFileWarningChangedDocumentsCloseWithoutAQuestion)
{
    const std::string circuit = Fixture("rc_step.cir");
    const std::string original = ReadBytes(circuit);
    CMainFrameWindow& frame = Open({circuit});
    AppendLine(frame.TopTextFrame()->View(), "* edited");
    WindowSettings().quitWarning = 0;
    WindowSettings().fileWarning = 0;
    SaveChangesAnswerer answerer(kIdYes, {});
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(answerer.shown, 0);
    EXPECT_EQ(ReadBytes(circuit), original);
}

} // namespace
