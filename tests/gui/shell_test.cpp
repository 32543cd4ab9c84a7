// The shell around the windows on Qt's offscreen platform: the Global Settings dialog (its marking,
// default sets, OK, Cancel and ".Options"), the status bar's own panes (the caret position, the
// clock, the bar's name under the mouse), the idle work (timed autosave, command lines handed over
// by a second start) and the splash window.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "status_bar_text.h"
#include "app/window_settings.h"
#include "engine/transient_run.h"
#include "gui/command_table.h"
#include "gui/global_settings_dialog.h"
#include "gui/message_box.h"
#include "gui/limits_window.h"
#include "gui/dialog_base.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/qt_presenter.h"
#include "platform/presenter.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "netlist/global_settings.h"
#include "netlist/run_object.h"
#include "support/message_dialog.h"
#include "text/txt_doc.h"
#include "../common/temp_dir.h"
#include "../common/test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using BoxAnswerer = CBoxAnswerer;

// Every test gets its own empty folder and its own application object. Nothing is started in
// SetUp: the dialog tests need no main window, and the others first write their files and then
// call Open. The settings live outside the fixture, so a test that changes them relies on TearDown
// or on a restore of its own.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_shell_");
        // Removed before it is created, so files left by a run that was broken off cannot be taken
        // for this test's own.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The program ends first, while the files it has open still exist; only then do the
        // settings and the folder go. This also runs after tests that never called Open, so
        // ExitInstance has to cope with a program that was not started.
        app_.ExitInstance();
        // The first dialog test leaves RELTOL at 10m and the method at 1, while the next one
        // counts on method 2 and a VNTOL of 1u. Without this step their results would depend on
        // the order in which they run in one process.
        SetDefaultSettings();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir_ / name).string();
        WriteBytes(path, text);
        return path;
    }
    // Starts the program with the files and delivers the events that start-up left in the queue.
    // The frame belongs to app_, so the reference is good only until ExitInstance. Preferences a
    // test needs are set after this call, as start-up reads the settings.
    CMainFrameWindow& Open(const std::vector<std::string>& files, const std::string& settings = "")
    {
        app_.InitInstance(files, -1, settings);
        QApplication::processEvents();
        return *app_.Frame();
    }
    // Runs the events until the condition holds; false after two seconds.
    template <typename Condition> static bool WaitFor(Condition condition)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is tested before the clock, so one that already holds returns without
        // running any events, and one that comes true in the last pass still counts. The limit is
        // checked only between passes, so a slow event can stretch it.
        while (!condition()) {
            if (clock.elapsed() > 2000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static bool IsBold(const QWidget& widget) { return widget.font().bold(); }

    fs::path dir_;
    COndrixApp app_;
};

TEST_F(ShellTest, GlobalSettingsMarkChangesInBoldAndTakeEitherDefaultSet)
{
    CGlobalSettingsDlg dialog(nullptr);
    QLineEdit* reltol = dialog.Edit("RELTOL");
    QCheckBox* privateAnalog = dialog.Check("PRIVATEANALOG");
    ASSERT_NE(reltol, nullptr);
    ASSERT_NE(privateAnalog, nullptr);
    EXPECT_EQ(dialog.Edit("TEMP"), nullptr);   // TEMP belongs to the analysis limits
    EXPECT_EQ(reltol->text().toStdString(), "1m");
    EXPECT_TRUE(privateAnalog->isChecked());
    // The index of a method button is the number stored in TransientSettings.integrationMethod: 2
    // in the Standard set, 1 (GEAR) in the Power set.
    EXPECT_TRUE(dialog.MethodButton(2).isChecked());
    EXPECT_FALSE(IsBold(*reltol));
    EXPECT_TRUE(IsBold(dialog.StandardButton()));
    EXPECT_FALSE(IsBold(dialog.PowerButton()));
    EXPECT_FALSE(dialog.OptionsButton().isEnabled());   // no circuit window on top

    reltol->setText("2m");
    // QLineEdit sends textEdited only for typing, not for setText, so the test sends the signal
    // itself to stand in for the user.
    Q_EMIT reltol->textEdited("2m");
    EXPECT_TRUE(IsBold(*reltol));
    privateAnalog->click();
    EXPECT_TRUE(IsBold(*privateAnalog));
    dialog.MethodButton(0).click();
    EXPECT_TRUE(IsBold(dialog.MethodButton(0)));

    // The Power set: its texts, GEAR, and the marks against the Power texts.
    dialog.PowerButton().click();
    EXPECT_EQ(reltol->text().toStdString(), "10m");
    EXPECT_EQ(dialog.Edit("ABSTOL")->text().toStdString(), "1uA");
    EXPECT_EQ(dialog.Edit("ITL1")->text().toStdString(), "200");
    EXPECT_TRUE(dialog.MethodButton(1).isChecked());
    // Bold means "differs from the set chosen last", not "differs from Standard": 10m is the Power
    // text, so the mark that 2m had is gone.
    EXPECT_FALSE(IsBold(*reltol));
    EXPECT_FALSE(IsBold(dialog.MethodButton(1)));
    EXPECT_TRUE(IsBold(dialog.PowerButton()));
    EXPECT_FALSE(IsBold(dialog.StandardButton()));
    // This time no textEdited follows, so OK has to take the text from the box itself. The 0 is
    // below the option's range and is stored as 1.
    dialog.Edit("ITL1")->setText("0");

    // OK stores the values (ITL1 corrected to its lowest value) into the Global Settings.
    dialog.accept();
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("RELTOL")), "10m");
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("ITL1")), "1");
    EXPECT_EQ(GlobalSettingsDefaultSet(), kGlobalDefaultPower);
    EXPECT_EQ(TransientSettings.integrationMethod, 1);
    // The stored texts also reach the engine as numbers: "10m" becomes 1e-2 and "1uA" becomes
    // 1e-6, its unit letter having no effect on the value.
    EXPECT_DOUBLE_EQ(GetDefaultThread()->options.reltol, 1e-2);
    EXPECT_DOUBLE_EQ(GetDefaultThread()->options.abstol, 1e-6);
}

TEST_F(ShellTest, GlobalSettingsCancelPutsBackWhatTheDialogStartedWith)
{
    // Set before the dialog is built, because Cancel goes back to the values the dialog found at
    // its start and not to a default set.
    SetGlobalSettingText(GlobalSettingRow("GMIN"), "1n");
    {
        CGlobalSettingsDlg dialog(nullptr);
        EXPECT_EQ(dialog.Edit("GMIN")->text().toStdString(), "1n");
        EXPECT_TRUE(IsBold(*dialog.Edit("GMIN")));
        dialog.StandardButton().click();
        dialog.Edit("VNTOL")->setText("5u");
        dialog.reject();
    }
    // The dialog showed 1n in bold, so it is not the Standard text. Finding it here after a click
    // on Standard proves that it was put back.
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("GMIN")), "1n");
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("VNTOL")), "1u");
    EXPECT_EQ(TransientSettings.integrationMethod, 2);
}

TEST_F(ShellTest, GlobalSettingsShowThePromptOfTheControlUnderTheMouse)
{
    // With the main window's status bar shown the dialog has its own: each option's range and
    // default values, the buttons' prompts. Without it, no bar.
    struct CKept {
        // The destructor restores the preference on every way out, including the early return of a
        // failed ASSERT_NE.
        int value = WindowSettings().statusBar;
        ~CKept() { WindowSettings().statusBar = value; }
    } kept;
    const struct {
        const char* control;
        const char* prompt;
    } cases[] = {
        {"edit_RELTOL", "RELTOL: from 1e-50 to 1. Standard Default 1m, Power Default 10m."},
        {"check_PRIVATEANALOG", "PRIVATEANALOG: on or off. Standard Default on, Power Default on."},
    };
    for (const int on : {1, 0}) {
        WindowSettings().statusBar = on;
        CGlobalSettingsDlg dialog(nullptr);
        dialog.show();
        CStatusBar2* bar = dialog.StatusBar();
        EXPECT_EQ(bar != nullptr, on == 1);
        if (!bar) {
            dialog.reject();
            continue;
        }
        for (const auto& c : cases) {
            QWidget* control = dialog.findChild<QWidget*>(c.control);
            ASSERT_NE(control, nullptr) << c.control;
            // The event is made by hand, as no real mouse moves here. sendEvent delivers it before
            // it returns, so the pane can be read on the next line, and the event may live on the
            // stack.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(control, &enter);
            EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), c.prompt);
        }
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&dialog.StandardButton(), &enter);
        EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Shows the standard default values of every option.");
        dialog.reject();
    }
}

TEST_F(ShellTest, TheCommandOpensTheDialogAndWritesTheSettingsFile)
{
    const std::string settings = (dir_ / "ondx.dat").string();
    CMainFrameWindow& frame = Open({}, settings);
    ASSERT_TRUE(frame.CommandAction(kCmdGlobalSettings)->isEnabled());
    // Queued before the command is given: OnCommand returns only when the modal dialog has closed,
    // and the timer fires inside the dialog's own event loop. Placed after the command, nothing
    // would ever close the dialog.
    QTimer::singleShot(0, &frame, [] {
        auto* dialog = qobject_cast<CGlobalSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The blanks around the number are deliberate: the stored text is expected without them.
        dialog->Edit("TNOM")->setText(" 30 ");
        dialog->accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdGlobalSettings));
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("TNOM")), "30");
    // Read while the program is still running, so the command itself must have written the file
    // and not the program's exit.
    const std::string file = ReadBytes(settings);
    EXPECT_NE(file.find("[Global Settings]\r\nDefault=Standard\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nTNOM=30\r\n"), std::string::npos) << file;
}

TEST_F(ShellTest, DotOptionsReplacesTheTopLevelOptionsOfTheCircuitOnTop)
{
    // Three .OPTIONS statements: the first at top level with a continuation line, one inside the
    // subcircuit, and a second at top level near the end. Only the two top-level ones may go.
    const std::string circuit = Write("opts.cir",
                                      "Options\n.OPTIONS RELTOL=1e-4\n+ ITL1=300\n.SUBCKT LOAD A\n.OPTIONS GMIN=1n\n"
                                      "R9 A 0 1K\n.ENDS\nV1 IN 0 DC 1\nR1 IN 0 1K\n.OPTIONS VNTOL=1m\n.OP\n.END\n");
    CMainFrameWindow& frame = Open({circuit});
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    // A value that is neither the default 1m nor the circuit's 1e-4, so the text written later
    // shows that it came from the Global Settings.
    SetGlobalSettingText(GlobalSettingRow("RELTOL"), "2m");
    {
        CGlobalSettingsDlg dialog(window);
        ASSERT_TRUE(dialog.OptionsButton().isEnabled());
        dialog.OptionsButton().click();
        // Cancel follows the button on purpose: the change to the circuit is an edit of its window
        // and stays, whatever becomes of the dialog.
        dialog.reject();
    }
    const std::string text = window->View().GetTextCopy();
    std::istringstream lines(text);
    std::vector<std::string> statement;
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
        EXPECT_LE(line.size(), 80u) << line;
    }
    // One statement where the first top-level one was; the subcircuit's own stays.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "Options");
    // rfind with position 0 looks only at the start of the line, so this tests a prefix.
    EXPECT_EQ(all[1].rfind(".OPTIONS ACCT LIST OPTS ABSTOL=1pA CHGTOL=.01pC DEFL=100u", 0), 0u) << text;
    // The statement's words, its continuation lines joined.
    std::string joined = text;
    // Each pass replaces the three characters of a line break with its "+ " by one blank. The
    // words can then be searched with a blank on either side, wherever the lines were broken; "
    // ITL1=100 " would not match ITL1=1000.
    for (size_t at = joined.find("\n+ "); at != std::string::npos; at = joined.find("\n+ "))
        joined.replace(at, 3, " ");
    EXPECT_NE(joined.find(" RELTOL=2m "), std::string::npos) << text;
    EXPECT_NE(joined.find(" TEMP=27 "), std::string::npos) << text;
    // The circuit's own ITL1=300 is not merged into the new statement; the Global Settings' value
    // takes its place.
    EXPECT_NE(joined.find(" ITL1=100 "), std::string::npos) << text;
    EXPECT_NE(joined.find(" PRIVATEDIGITAL=0 PRIVATEANALOG PERFORM_M=2 "), std::string::npos) << text;
    EXPECT_EQ(joined.find("DEFAD"), std::string::npos) << text;
    EXPECT_EQ(joined.find("NOOUTMSG"), std::string::npos) << text;
    // METHOD=TRAP ends the new statement and the rest of the circuit follows in its old order. R1
    // is now directly followed by .OP, where the second top-level .OPTIONS stood.
    EXPECT_NE(text.find("METHOD=TRAP\n.SUBCKT LOAD A\n.OPTIONS GMIN=1n\nR9 A 0 1K\n.ENDS\nV1 IN 0 DC 1\nR1 IN 0 1K\n.OP\n.END\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("RELTOL=1e-4"), std::string::npos) << text;
    EXPECT_EQ(text.find("VNTOL=1m"), std::string::npos) << text;
    size_t continuations = 0;
    for (const std::string& line : all)
        continuations += line.rfind("+ ", 0) == 0 ? 1 : 0;
    EXPECT_GE(continuations, 3u) << text;
    // One step of the window's undo, under its name; Cancel kept the Global Settings as they were.
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(window->History().UndoText().toStdString(), "&Undo Add .Options");
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("RELTOL")), "2m");
    // A single Undo must bring back the file's text exactly, so replacing the first statement and
    // removing the second are one step.
    window->History().Undo();
    EXPECT_EQ(window->View().GetTextCopy(), ReadBytes(circuit));
}

TEST_F(ShellTest, TheInformationPaneShowsTheCaretOfTheActiveTextWindow)
{
    std::string text = "Title\n";
    for (int i = 2; i <= 1234; ++i)
        text += "* line " + std::to_string(i) + "\n";
    CMainFrameWindow& frame = Open({Write("long.cir", text + ".END\n")});
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    PutCaret(window->View(), 2, 5);
    frame.OnIdle(0);
    EXPECT_EQ(frame.InfoText().toStdString(), "Ln 3 Col 6");
    PutCaret(window->View(), 1233, 0);
    frame.OnIdle(0);
    EXPECT_EQ(frame.InfoText().toStdString(), "Ln 1,234 Col 1");
    // Panes only grow.
    const int width = frame.statusBar()->findChild<QLabel*>("infoPane")->minimumWidth();
    PutCaret(window->View(), 0, 0);
    frame.OnIdle(0);
    EXPECT_EQ(frame.InfoText().toStdString(), "Ln 1 Col 1");
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>("infoPane")->minimumWidth(), width);

    // Without the pane ("Status Bar Track" off) nothing shows.
    WindowSettings().statusBarTrack = 0;
    // Changing the preference alone does not touch the bar; SetupStatusPanes applies it.
    frame.SetupStatusPanes();
    frame.OnIdle(0);
    EXPECT_FALSE(frame.statusBar()->findChild<QLabel*>("infoPane")->isVisible());
    EXPECT_EQ(frame.InfoText().toStdString(), "");
}

TEST_F(ShellTest, TheClockPaneRunsOnlyWhileItIsShownAndTheBarNamesItself)
{
    CMainFrameWindow& frame = Open({});
    auto* clock = frame.statusBar()->findChild<QLabel*>("clockPane");
    auto* threads = frame.statusBar()->findChild<QLabel*>("threadsPane");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(threads, nullptr);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_FALSE(threads->isVisible());
    EXPECT_FALSE(frame.ClockRunning());

    WindowSettings().statusBarClock = 1;
    WindowSettings().statusBarThreads = 1;
    frame.SetupStatusPanes();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(threads->isVisible());
    EXPECT_TRUE(frame.ClockRunning());
    EXPECT_FALSE(frame.ClockText().isEmpty());   // the first tick at once
    struct Case {
        int hour;
        int minute;
        const char* text;
    } cases[] = {{0, 0, " 12:00 AM "}, {12, 0, " 12:00 PM "}, {13, 5, " 1:05 PM "}, {11, 59, " 11:59 AM "}};
    for (const Case& c : cases) {
        // The time is passed in, so the result does not depend on the hour of the test. No events
        // run before the text is read, so a real tick cannot replace it. Hours 0 and 12 both read
        // 12, 13 reads 1, and minutes have two digits.
        frame.ShowClockTime(c.hour, c.minute);
        EXPECT_EQ(frame.ClockText().toStdString(), c.text);
    }
    WindowSettings().statusBarClock = 0;
    frame.SetupStatusPanes();
    EXPECT_FALSE(frame.ClockRunning());
    EXPECT_FALSE(clock->isVisible());

    // The mouse over the bar names it; a hidden bar takes no text.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(frame.statusBar(), &enter);
    EXPECT_EQ(frame.StatusText().toStdString(), "The Status Bar");
    // Only the first line of a text is shown, and its "&" stays a plain character instead of
    // marking a shortcut letter.
    frame.SetStatusText("A & B\nsecond line");
    EXPECT_EQ(frame.StatusText().toStdString(), "A & B");
}

TEST_F(ShellTest, TimedAutosaveSavesTheChangedDocumentsOncePerInterval)
{
    const std::string circuit = Write("auto.cir", "Auto\nR1 1 0 1K\n.END\n");
    CMainFrameWindow& frame = Open({circuit});
    // (Start-up reads the settings: the preferences are set after it.)
    WindowSettings().autoSaveEvery = 1;
    WindowSettings().autoSaveMinutes = 10;
    double now = 100.0;
    // The lambda reads now by reference, so assigning to now moves the frame's clock and the test
    // need not wait ten minutes.
    frame.SetTickSeconds([&now] { return now; });
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    AppendLine(window->View(), "* edited");
    ASSERT_TRUE(window->IsChanged());

    // The first comes once the clock has run for the interval (from 0), then every ten minutes.
    const struct {
        double at;
        bool saved;
    } steps[] = {{100.0, false}, {599.9, false}, {600.0, true}, {1199.0, false}, {1200.5, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        // A save clears the changed mark, so the window is edited again; without a change the next
        // step would have nothing to save.
        if (!window->IsChanged())
            AppendLine(window->View(), "* again");
        const std::string before = ReadBytes(circuit);
        now = step.at;
        frame.OnIdle(0);
        QApplication::processEvents();
        EXPECT_EQ(window->IsChanged(), !step.saved);
        EXPECT_EQ(ReadBytes(circuit) != before, step.saved);
        if (step.saved) {
            EXPECT_NE(ReadBytes(circuit).find(window->View().GetTextCopy().substr(0, 10)), std::string::npos);
        }
    }
    // Off: nothing is saved however long it waits.
    WindowSettings().autoSaveEvery = 0;
    AppendLine(window->View(), "* once more");
    now = 100000.0;
    frame.OnIdle(0);
    QApplication::processEvents();
    EXPECT_TRUE(window->IsChanged());
}

TEST_F(ShellTest, ASecondStartHandsItsCommandLineToTheRunningProgram)
{
    // The name is derived from a folder, and different folders give different names. Using the
    // test's folder keeps the test away from a program that is really running.
    const std::string name = InstanceServerName((dir_ / "root").string());
    EXPECT_NE(name, InstanceServerName((dir_ / "other").string()));
    // Nobody listens yet: the hand-over fails at once.
    EXPECT_FALSE(HandOverCommandLine(name, dir_.string(), {"x.cir"}));
    // 1 means that this program is the first and now listens under the name; a later start that
    // gets 0 has handed over its command line and need not start.
    ASSERT_EQ(app_.FirstInstance(name, dir_.string(), {}), 1);
    CMainFrameWindow& frame = Open({});
    frame.showMinimized();

    // A later start: its files (relative to its folder), and a switch that names no file.
    Write("second.cir", "Second\nV1 IN 0 DC 2\nR1 IN OUT 1K\nR2 OUT 0 1K\n.OP\n.END\n");
    COndrixApp later;
    EXPECT_EQ(later.FirstInstance(name, dir_.string(), {"second.cir", "/NOLOGO"}), 0);
    // The line arrives through the event loop of the running program, so it is not there yet when
    // FirstInstance returns.
    ASSERT_TRUE(WaitFor([&frame] { return frame.QueuedCommandLines() == 1; }));

    // While a dialog is open the line waits.
    QDialog dialog(&frame);
    // open() returns at once, unlike exec(), so the test can go on running idle passes while the
    // dialog is up.
    dialog.open();
    frame.OnIdle(0);
    QApplication::processEvents();
    EXPECT_EQ(frame.QueuedCommandLines(), 1u);
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    dialog.reject();
    frame.OnIdle(0);
    QApplication::processEvents();
    EXPECT_EQ(frame.QueuedCommandLines(), 0u);
    ASSERT_NE(frame.TopTextFrame(), nullptr);
    EXPECT_EQ(frame.TopTextFrame()->DocumentName().toStdString(), "second.cir");
    EXPECT_FALSE(frame.isMinimized());
    // One window for two arguments: the switch opened nothing, and the file name was resolved
    // against the folder handed over with it.
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
}

TEST_F(ShellTest, AnACRunMovesTheMeterThroughItsFrequencyRange)
{
    const fs::path circuit = dir_ / "rc_filter.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "rc_filter.cir", circuit);
    CMainFrameWindow& frame = Open({circuit.string()});
    std::vector<int> progress;
    // QProgressBar sends valueChanged only when the value differs, so the list holds no repeats
    // and a meter that ran backwards would show up as a smaller number.
    QObject::connect(&frame.ProgressBar(), &QProgressBar::valueChanged, [&progress](int value) { progress.push_back(value); });
    frame.CommandAction(kCmdAc)->trigger();
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    // Read straight after the click, without waiting: the whole run takes place inside it.
    EXPECT_EQ(frame.StatusText().toStdString(), "The AC analysis of rc_filter.cir is complete.");
    // 51 points over five decades, on a log scale: every point moves the meter by 2 %.
    ASSERT_GE(progress.size(), 40u);
    EXPECT_LE(progress.front(), 2);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_FALSE(frame.ProgressBar().isVisible());
}

TEST_F(ShellTest, AFloatingErrorWindowIsKeptOnItsScreen)
{
    CMainFrameWindow& frame = Open({});
    auto* dock = frame.findChild<QDockWidget*>("errorWindow");
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->show();
    const WorkAreas areas = ScreenWorkAreas();
    ASSERT_FALSE(areas.empty());
    const WinRect area = areas[0];
    dock->resize(200, 100);
    // 500 pixels beyond the lower right corner puts the whole window off the screen; the idle pass
    // has to bring it back.
    dock->move(area.right + 500, area.bottom + 500);
    QApplication::processEvents();
    frame.OnIdle(0);
    // frameGeometry includes the window's title and borders, so these must lie on the screen too.
    // The right edge is computed from left and width because QRect::right() gives one less.
    const QRect place = dock->frameGeometry();
    EXPECT_GE(place.left(), area.left);
    EXPECT_GE(place.top(), area.top);
    EXPECT_LE(place.left() + place.width(), area.right);
    EXPECT_LE(place.top() + place.height(), area.bottom);
}

TEST_F(ShellTest, TextsFromAnotherThreadArePostedToTheFrame)
{
    CMainFrameWindow& frame = Open({});
    std::thread worker([] {
        GetPresenter().SetStatusText("Case 2 of 4");
        GetPresenter().SetProgress(40);
        CErrorEntry entry;
        entry.text = "a line from a run slot\n";
        GetPresenter().AddError(entry);
    });
    // Joined before any events run: a presenter call that waited for the window's thread would
    // hang here, so this also proves that posting does not block.
    worker.join();
    // Nothing of the window was touched from the other thread; the events deliver the texts.
    EXPECT_EQ(frame.StatusText().toStdString(), "");
    // The error line was posted last, so once it has arrived the status text and the progress
    // before it have been delivered as well.
    ASSERT_TRUE(WaitFor([&frame] { return frame.ErrorText().contains("a line from a run slot"); }));
    EXPECT_EQ(frame.StatusText().toStdString(), "Case 2 of 4");
    EXPECT_EQ(frame.ProgressText().toStdString(), "40%");
}

TEST_F(ShellTest, AFileChangedOutsideTheProgramIsReadAgainOnYes)
{
    const std::string circuit = Write("outside.cir", "Outside\nR1 1 0 1K\n.END\n");
    CMainFrameWindow& frame = Open({circuit});
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    BoxAnswerer answerer(kIdNo);
    // Nothing changed: no question.
    frame.CheckChangedFiles();
    EXPECT_TRUE(answerer.texts.empty());

    // Two writes can fall into the same tick of the file system's clock, so the time is also moved
    // forward. The second call adds 10 seconds against 5 for the first, so its stamp is later than
    // the one already answered with No.
    const auto touch = [&circuit](const std::string& text, int seconds) {
        WriteBytes(circuit, text);
        fs::last_write_time(circuit, fs::last_write_time(circuit) + std::chrono::seconds(seconds));
    };
    // No keeps the window and does not ask again for the same change.
    touch("Outside\nR1 1 0 2K\n.END\n", 5);
    frame.CheckChangedFiles();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0], "The file " + circuit + " has been modified outside of Ondrix.\nDo you want to reload it?");
    EXPECT_EQ(window->View().GetTextCopy(), "Outside\nR1 1 0 1K\n.END\n");
    frame.CheckChangedFiles();
    EXPECT_EQ(answerer.texts.size(), 1u);

    // A window with changes of its own says they would be lost; while a dialog is open the
    // question waits for the idle pass after it closed.
    AppendLine(window->View(), "* mine");
    touch("Outside\nR1 1 0 3K\n.END\n", 10);
    answerer.SetAnswer(kIdYes);
    QDialog dialog(&frame);
    dialog.open();
    frame.CheckChangedFiles();
    EXPECT_TRUE(frame.ChangedFilesCheckPending());
    // An idle pass with the dialog still open must neither ask nor drop the pending check; the
    // count of questions stays at 1.
    frame.OnIdle(0);
    QApplication::processEvents();
    EXPECT_EQ(answerer.texts.size(), 1u);
    dialog.reject();
    frame.OnIdle(0);
    ASSERT_TRUE(WaitFor([&answerer] { return answerer.texts.size() == 2; }));
    EXPECT_EQ(answerer.texts[1], "The file " + circuit +
                                     " has been modified outside of Ondrix.\nDo you want to reload it and lose changes made in Ondrix?");
    ASSERT_TRUE(WaitFor([window] { return PlainText(window->View()).contains("3K"); }));
    // Yes replaces the whole text: the user's "* mine" is gone and the window counts as unchanged.
    EXPECT_EQ(window->View().GetTextCopy(), "Outside\nR1 1 0 3K\n.END\n");
    EXPECT_FALSE(window->IsChanged());
    EXPECT_FALSE(frame.ChangedFilesCheckPending());
}

TEST_F(ShellTest, TheSplashWindowShowsItsTextUnlessNoLogo)
{
    SetSplashAllowed(false);
    ShowSplash("Loading");
    EXPECT_EQ(GetSplashWindow(), nullptr);
    SetSplashAllowed(true);
    ShowSplash("Loading");
    ASSERT_NE(GetSplashWindow(), nullptr);
    EXPECT_EQ(SplashText(), "Loading");
    ShowSplash(nullptr);   // keeps its text
    EXPECT_EQ(SplashText(), "Loading");
    // With a second argument the window also closes by itself, which needs running events; hence
    // the wait for it to vanish.
    ShowSplash("Reading libraries", 10);
    EXPECT_EQ(SplashText(), "Reading libraries");
    ASSERT_TRUE(WaitFor([] { return GetSplashWindow() == nullptr; }));
    // Start-up closes it once the frame is up.
    Open({});
    EXPECT_EQ(GetSplashWindow(), nullptr);
    // The flag is not part of the fixture, so it is left on for the tests that follow.
    SetSplashAllowed(true);
}

} // namespace
