// The Watch window and the breakpoints in the window program, on schem_rc.cir (R1 = 1k, C1 = 1u,
// a 1 V step: V(OUT) = 1 - exp(-t/1 ms), the transient to 5 ms):
//  - Watch (Analysis menu) opens the window; "V(OUT)" typed on its empty row (the first key starts
//    the edit) becomes an expression; "V(OUT)>0.5" typed into the Breakpoints dialog becomes an
//    enabled breakpoint; the run stops at the first accepted point past t = 1 ms ln 2, the point
//    before it lies before the crossing, the window shows the point's value (the closed form
//    there), the status bar says "Hit Ctrl+Space to continue." (golden watch_window_paused.png of
//    the window at that stop; looked at), and Resume at every stop runs the transient to its end.
//  - An expression that names nothing shows why in its value cell, and no message box.
//  - A saved circuit is byte for byte the file it was read from when the watch list was not edited
//    (the window opened and closed); after an edit it holds the "Watch" and "Breakpoint" sections.
//  - Delete on an expression's row removes it; Delete on the empty row does nothing.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/workspace.h"
#include "circuit/analysis_sections.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/breakpoints_dialog.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "netlist/run_object.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "plots/watch_list.h"
#include "gui/watch_window.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace watch_window_test {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class WatchWindowTest : public CFrameFixture {
public:
    WatchWindowTest() : CFrameFixture("ondrix_watch_") {}
    void TearDown() override
    {
        WorkspaceState().runPaused = 0;
        CFrameFixture::TearDown();
    }
    // schem_rc.cir as the program writes it, opened in its window.
    void OpenCircuit()
    {
        path_ = Fixture("schem_rc.cir");
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            ASSERT_NE(circuit, nullptr);
            ASSERT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
        }
        frame_ = &Open({path_});
        ASSERT_NE(frame_->TopCircuitFrame(), nullptr);
    }
    CCTDoc& Circuit() { return frame_->AnalysisWindow()->View().Document().circuitDocument[0]; }
    CG2DDoc& OpenTransient()
    {
        frame_->CommandAction(kCmdTransient)->trigger();
        EXPECT_NE(frame_->AnalysisWindow(), nullptr);
        return frame_->AnalysisWindow()->View().Document();
    }
    CWatchFrame* WatchFrame()
    {
        for (QMdiSubWindow* window : frame_->MdiArea().subWindowList())
            if (auto* watch = qobject_cast<CWatchFrame*>(window))
                return watch;
        return nullptr;
    }
    CWatchView& ToggleWatch()
    {
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdWatch)->isEnabled());
        frame_->CommandAction(kCmdWatch)->trigger();
        QApplication::processEvents();
        CWatchFrame* watch = WatchFrame();
        EXPECT_NE(watch, nullptr);
        return watch->View();
    }
    // Types the text on the list's row: the first key starts the edit, Return ends it.
    void TypeExpression(CWatchView& view, int row, const QString& text)
    {
        CWatchList& list = view.List();
        list.setFocus();
        list.setCurrentCell(row, 0);
        QTest::keyClicks(&list, text.left(1));
        QLineEdit* editor = list.Editor();
        ASSERT_NE(editor, nullptr) << "the key started no edit";
        EXPECT_EQ(editor->text(), text.left(1));
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void Run()
    {
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        frame_->LimitsWindow()->Button(kLimitsRun)->click();
        QApplication::processEvents();
    }
    std::string Saved(const std::string& name)
    {
        const std::string target = (dir_ / name).string();
        CCTDoc& circuit = *frame_->AnalysisWindow()->View().Document().circuitDocument;
        StoreAnalysisSettings(circuit);
        EXPECT_EQ(WriteCircuitFile(circuit, target), kStatusOk);
        return FileBytes(target);
    }

    CMainFrameWindow* frame_ = nullptr;
    std::string path_;
    CBoxAnswerer answerer_{kIdOk, true};
};

TEST_F(WatchWindowTest, ABreakpointStopsTheRunPastTheCrossingAndTheWindowShowsThePoint)
{
    OpenCircuit();
    CG2DDoc& doc = OpenTransient();
    CWatchView& view = ToggleWatch();
    EXPECT_EQ(view.List().horizontalHeaderItem(0)->text(), "Expr");
    EXPECT_EQ(view.List().horizontalHeaderItem(1)->text(), "Value");
    ASSERT_EQ(view.List().rowCount(), 1);   // the empty input row
    TypeExpression(view, 0, "V(OUT)");
    ASSERT_EQ(doc.watchList, std::vector<std::string>{"V(OUT)"});
    EXPECT_EQ(view.List().rowCount(), 2);

    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdBreakpoints)->isEnabled());
    {
        CModalAnswer<CBreakpointsDlg> answer([](CBreakpointsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Breakpoints");
            EXPECT_EQ(dialog.List()->count(), 1);
            QTest::keyClicks(dialog.Expression(), "V(OUT)>0.5");
            EXPECT_EQ(dialog.List()->count(), 2);
            EXPECT_EQ(dialog.List()->item(0)->text(), "V(OUT)>0.5");
            EXPECT_EQ(dialog.List()->item(0)->checkState(), Qt::Checked);
            dialog.accept();
        });
        frame_->CommandAction(kCmdBreakpoints)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(doc.breakpoints.texts, std::vector<std::string>{"V(OUT)>0.5"});
    ASSERT_EQ(doc.breakpoints.enabled, std::vector<uint8_t>{1});

    // Wide enough for the value column (a fifth of the list) to show its text whole.
    WatchFrame()->resize(480, 150);
    QApplication::processEvents();
    std::vector<double> waits;
    std::vector<QString> shown;
    std::vector<std::string> evaluated;
    std::string prompt;
    QImage paused;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        CThread& run = *Circuit().GetThread();
        waits.push_back(CurrentX(doc, run));
        shown.push_back(view.ValueText(0));
        evaluated.push_back(EvaluateWatchExpression(doc, run, "V(OUT)"));
        if (waits.size() == 1) {
            prompt = frame_->StatusText().toStdString();
            paused = WatchFrame()->grab().toImage();
        }
        frame_->CommandAction(kCmdResume)->trigger();
    });
    resume.start(2);
    Run();
    resume.stop();

    const double crossing = 1e-3 * std::log(2.0);
    ASSERT_FALSE(waits.empty());
    EXPECT_GE(waits.front(), crossing - 1e-9);
    EXPECT_LT(waits.front() - crossing, 10e-6 * 1.01) << "within one step (10 us) of the crossing";
    EXPECT_EQ(prompt, "Hit Ctrl+Space to continue.");
    // The window shows the stopped point's value: the closed form there.
    EXPECT_EQ(shown.front().toStdString(), evaluated.front());
    const double value = StrToValue(shown.front().toStdString().c_str(), nullptr, nullptr, nullptr);
    EXPECT_NEAR(value, 1 - std::exp(-waits.front() / 1e-3), 2e-3) << shown.front().toStdString();
    EXPECT_GE(value, 0.5);
    // Resumed at every stop, the run reaches its end.
    EXPECT_NEAR(CurrentX(doc, *Circuit().GetThread()), 5e-3, 1e-12);
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    ASSERT_FALSE(paused.isNull());
    golden::ExpectMatchesGolden(paused, "watch_window_paused.png", "watch_window_paused",
                                golden::Tolerance{8, 0, 0.002});
}

TEST_F(WatchWindowTest, AnExpressionThatNamesNothingShowsWhyAndDeleteRemovesARow)
{
    OpenCircuit();
    CG2DDoc& doc = OpenTransient();
    CWatchView& view = ToggleWatch();
    TypeExpression(view, 0, "V(NOWHERE)");
    TypeExpression(view, 1, "V(OUT)");
    ASSERT_EQ(doc.watchList, (std::vector<std::string>{"V(NOWHERE)", "V(OUT)"}));
    EXPECT_FALSE(view.ValueText(0).isEmpty()) << "the reason";
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    // Delete on the empty row does nothing; on a row it removes that expression.
    view.List().setFocus();
    view.List().setCurrentCell(2, 0);
    QTest::keyClick(&view.List(), Qt::Key_Delete);
    EXPECT_EQ(doc.watchList.size(), 2u);
    view.List().setCurrentCell(0, 0);
    QTest::keyClick(&view.List(), Qt::Key_Delete);
    EXPECT_EQ(doc.watchList, std::vector<std::string>{"V(OUT)"});
    EXPECT_EQ(view.List().rowCount(), 2);
    // Watch again closes the window.
    frame_->CommandAction(kCmdWatch)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(WatchFrame(), nullptr);
}

TEST_F(WatchWindowTest, NothingSavedChangesUnlessTheListWasEdited)
{
    OpenCircuit();
    const std::string original = FileBytes(path_);
    OpenTransient();
    CWatchView& view = ToggleWatch();
    EXPECT_EQ(Saved("unedited.cir"), original);
    TypeExpression(view, 0, "V(OUT)");
    const std::string edited = Saved("edited.cir");
    EXPECT_NE(edited.find("[Watch]\r\nAnalysis=Transient\r\nFormat=3\r\nExpr[0]=V(OUT)\r\nExprPercentWidth=80\r\n"),
              std::string::npos)
        << edited;
}

} // namespace watch_window_test

namespace watch_window_test {

// The P key of a run's poll: the windows' site turns "Print values" off and on (a program without
// windows has no watch display and says so).
TEST_F(WatchWindowTest, ThePKeyTurnsTheWatchDisplayOffAndOn)
{
    OpenCircuit();
    CG2DDoc& doc = OpenTransient();
    ToggleWatch();
    ASSERT_EQ(doc.printValues, 1);
    CG2DDoc* current = &doc;
    CWindowsUserBreak site([&current] { return current; });
    EXPECT_TRUE(site.HasAnalysisView());
    site.ToggleWatch();
    EXPECT_EQ(doc.printValues, 0);
    site.ToggleWatch();
    EXPECT_EQ(doc.printValues, 1);
    current = nullptr;
    EXPECT_FALSE(site.HasAnalysisView());
    site.ToggleWatch();   // no analysis: nothing to toggle
    EXPECT_EQ(doc.printValues, 1);
}

} // namespace watch_window_test
