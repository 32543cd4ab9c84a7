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
#include "gui/circuit_frame.h"
#include "gui/command_table.h"
#include "gui/format_dialog.h"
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
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QSpinBox>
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
    // schem_rc.cir as the program writes it, with the sections appended, opened in its window.
    void OpenCircuit(const std::string& sections = "")
    {
        path_ = Fixture("schem_rc.cir");
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            ASSERT_NE(circuit, nullptr);
            ASSERT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
        }
        if (!sections.empty())
            std::ofstream(path_, std::ios::binary | std::ios::app) << sections;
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

    // A file saved by Saved, read into a circuit of its own.
    std::unique_ptr<CCTDoc> ReadBack(const std::string& name)
    {
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit((dir_ / name).string(), &status));
        EXPECT_NE(circuit, nullptr) << name;
        return circuit;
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

namespace watch_window_test {

// The window's properties (Properties... of the Edit menu with the Watch window active) open the
// Format dialog on the values' format: after its OK the value of V(OUT) at the run's end (t = 5 ms,
// 1 - exp(-5) = 0.993262) shows in 5-digit scientific form (golden watch_window_format.png; looked
// at), the circuit is marked changed and its file keeps "Format=5E", read back with it. Cancel
// changes nothing.
TEST_F(WatchWindowTest, TheFormatDialogSetsTheValuesFormatAndTheCircuitKeepsIt)
{
    OpenCircuit();
    CG2DDoc& doc = OpenTransient();
    Run();
    CWatchView& view = ToggleWatch();
    TypeExpression(view, 0, "V(OUT)");
    const double closed = 1 - std::exp(-5.0);
    const std::string before = view.ValueText(0).toStdString();
    EXPECT_EQ(before, "993.262m");

    frame_->MdiArea().setActiveSubWindow(WatchFrame());
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdProperties)->isEnabled());
    {
        CModalAnswer<CFormatDlg> cancel([](CFormatDlg& dialog) {
            dialog.Group().StyleButton(kFormatDecimalButton)->click();
            dialog.reject();
        });
        frame_->CommandAction(kCmdProperties)->trigger();
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(view.ValueText(0).toStdString(), before);
    EXPECT_STREQ(doc.watch.format.text, "3");
    {
        CModalAnswer<CFormatDlg> answer([](CFormatDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Format");
            EXPECT_EQ(dialog.Group().Digits().value(), 3);   // the window's format
            dialog.Group().StyleButton(kFormatScientificButton)->click();
            dialog.Group().Digits().setValue(5);
            dialog.accept();
        });
        frame_->CommandAction(kCmdProperties)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_STREQ(doc.watch.format.text, "5E");
    const std::string after = view.ValueText(0).toStdString();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find_first_of("Ee"), std::string::npos) << after;
    EXPECT_NEAR(StrToValue(after.c_str(), nullptr, nullptr, nullptr), closed, 1e-5) << after;
    EXPECT_TRUE(frame_->TopCircuitFrame()->IsChanged()) << "the circuit asks to be saved";
    WatchFrame()->resize(600, 110);   // the value column (a fifth) wide enough for the text
    QApplication::processEvents();
    golden::ExpectMatchesGolden(WatchFrame()->grab().toImage(), "watch_window_format.png", "watch_window_format",
                                golden::Tolerance{8, 0, 0.002});

    const std::string saved = Saved("formatted.cir");
    EXPECT_NE(saved.find("[Watch]\r\nAnalysis=Transient\r\nFormat=5E\r\nExpr[0]=V(OUT)\r\n"), std::string::npos)
        << saved;
    std::unique_ptr<CCTDoc> back = ReadBack("formatted.cir");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->AnalysisDoc(kAnalysisTransient), nullptr);
    EXPECT_STREQ(back->AnalysisDoc(kAnalysisTransient)->watch.format.text, "5E");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Without a kept placement the Watch window takes the lower quarter of the left half, the circuit's
// window the rest of it and the analysis window the right half. Where the user moved it is kept
// as the analysis closes and it comes back there with the analysis, also from the saved file; closed
// before the analysis, it stays closed the next time.
TEST_F(WatchWindowTest, ThePlacementIsKeptAcrossACloseAndReopen)
{
    OpenCircuit();
    OpenTransient();
    CCTDoc& circuit = Circuit();
    ToggleWatch();
    const QRect client = frame_->MdiArea().viewport()->rect();
    const int half = client.width() / 2;
    const int quarter = client.height() / 4;
    EXPECT_EQ(WatchFrame()->geometry(), QRect(0, client.height() - quarter, half, quarter));
    EXPECT_EQ(frame_->AnalysisWindow()->geometry(), QRect(half, 0, client.width() - half, client.height()));
    EXPECT_EQ(frame_->TopCircuitFrame()->geometry(), QRect(0, 0, half, client.height() - quarter));

    const QRect moved(30, 40, 300, 120);
    WatchFrame()->setGeometry(moved);
    frame_->CommandAction(kCmdExitAnalysis)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(WatchFrame(), nullptr);
    CG2DDoc* kept = circuit.AnalysisDoc(kAnalysisTransient);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->watch.shown, 1);

    OpenTransient();
    QApplication::processEvents();
    ASSERT_NE(WatchFrame(), nullptr) << "the window comes back with the analysis";
    EXPECT_EQ(WatchFrame()->geometry(), moved);
    const std::string saved = Saved("placed.cir");
    EXPECT_NE(saved.find("ShowWin=True\r\nWindow Placement=0,1, 0,0, 0,0, 30,40,330,160\r\n"), std::string::npos)
        << saved;
    std::unique_ptr<CCTDoc> back = ReadBack("placed.cir");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AnalysisDoc(kAnalysisTransient)->watch.shown, 1);
    EXPECT_EQ(back->AnalysisDoc(kAnalysisTransient)->watch.placement.rcNormalPosition.right, 330);

    // Closed by the Watch command, it does not come back.
    frame_->CommandAction(kCmdWatch)->trigger();
    QApplication::processEvents();
    frame_->CommandAction(kCmdExitAnalysis)->trigger();
    QApplication::processEvents();
    OpenTransient();
    QApplication::processEvents();
    EXPECT_EQ(WatchFrame(), nullptr);
    EXPECT_EQ(circuit.AnalysisDoc(kAnalysisTransient)->watch.shown, 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A file of 7.x keeps the format once, before the analyses' sections: the window shows the list
// of that file in that format (5 digits, scientific) and the file's column width.
TEST_F(WatchWindowTest, TheOlderLayoutOfTheSectionIsRead)
{
    OpenCircuit("[Watch]\r\nFormat=5E\r\n\r\n[Watch]\r\nAnalysis=Transient\r\nExpr[0]=V(OUT)\r\n"
                "ExprPercentWidth=50\r\n\r\n");
    CG2DDoc& doc = OpenTransient();
    Run();
    CWatchView& view = ToggleWatch();
    EXPECT_STREQ(doc.watch.format.text, "5E");
    ASSERT_EQ(view.List().rowCount(), 2);
    EXPECT_EQ(view.List().item(0, 0)->text(), "V(OUT)");
    const std::string value = view.ValueText(0).toStdString();
    EXPECT_NE(value.find_first_of("Ee"), std::string::npos) << value;
    EXPECT_NEAR(StrToValue(value.c_str(), nullptr, nullptr, nullptr), 1 - std::exp(-5.0), 1e-5) << value;
    EXPECT_NEAR(view.List().columnWidth(0), view.List().viewport()->width() / 2, 1);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A damaged section (a format that is none, a placement that does not read): each is said as the
// circuit opens, with the section and its line; the window shows every expression of the section
// in the default format, at the default place, and the file saved unedited is the file read.
TEST_F(WatchWindowTest, ADamagedSectionIsSaidAndLosesNothing)
{
    // Laid out as the program writes it, so that the file written back can be compared whole.
    const std::string damaged = "\r\n[Watch]\r\nAnalysis=Transient\r\nFormat=QQ\r\nExpr[0]=V(OUT)\r\n"
                                "Window Placement=1,2,3\r\nExpr[1]=V(IN)\r\nExprPercentWidth=70\r\nShowWin=True\r\n";
    OpenCircuit(damaged);
    const std::string original = FileBytes(path_);
    const std::string said = answerer_.AllTexts();
    EXPECT_NE(said.find("Format: 'QQ' is no number format"), std::string::npos) << said;
    EXPECT_NE(said.find("Window Placement: a window placement is ten integers"), std::string::npos) << said;
    EXPECT_NE(said.find("Section [Watch], line "), std::string::npos) << said;
    CG2DDoc& doc = OpenTransient();
    QApplication::processEvents();
    ASSERT_NE(WatchFrame(), nullptr) << "ShowWin opens it with the analysis";
    CWatchView& view = WatchFrame()->View();
    EXPECT_EQ(doc.watchList, (std::vector<std::string>{"V(OUT)", "V(IN)"}));
    EXPECT_EQ(view.List().rowCount(), 3);
    EXPECT_STREQ(doc.watch.format.text, "3");
    const QRect client = frame_->MdiArea().viewport()->rect();
    EXPECT_EQ(WatchFrame()->geometry(), QRect(0, client.height() - client.height() / 4, client.width() / 2,
                                              client.height() / 4));
    EXPECT_EQ(Saved("unedited.cir"), original);
}

} // namespace watch_window_test

namespace watch_window_test {

// The "Break at:" box colours each pair of brackets bold in the colour of its depth (the text
// itself unchanged), and Return in it is the dialog's OK.
TEST_F(WatchWindowTest, TheBreakpointBoxColoursItsBracketsAndReturnIsOk)
{
    OpenCircuit();
    CG2DDoc& doc = OpenTransient();
    frame_->UpdateCommandStates();
    bool closedByReturn = false;
    {
        CModalAnswer<CBreakpointsDlg> answer([&closedByReturn](CBreakpointsDlg& dialog) {
            CBreakExprEdit* box = dialog.Expression();
            QTest::keyClicks(box, "(V(OUT)>0.5)");
            EXPECT_EQ(box->Text(), "(V(OUT)>0.5)");
            const QTextBlock block = box->document()->firstBlock();
            auto formatAt = [&block](int at) {
                QTextCharFormat found;
                for (const QTextLayout::FormatRange& range : block.layout()->formats())
                    if (at >= range.start && at < range.start + range.length)
                        found = range.format;
                return found;
            };
            EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);    // depth 1
            EXPECT_EQ(formatAt(11).fontWeight(), QFont::Bold);
            EXPECT_EQ(formatAt(2).fontWeight(), QFont::Bold);    // depth 2
            EXPECT_NE(formatAt(0).foreground().color(), formatAt(2).foreground().color());
            EXPECT_EQ(formatAt(0).foreground().color(), formatAt(11).foreground().color());
            EXPECT_NE(formatAt(1).fontWeight(), QFont::Bold);    // V
            QTest::keyClick(box, Qt::Key_Return);
            closedByReturn = !dialog.isVisible();
            if (!closedByReturn)
                dialog.reject();
        });
        frame_->CommandAction(kCmdBreakpoints)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(closedByReturn);
    EXPECT_EQ(doc.breakpoints.texts, std::vector<std::string>{"(V(OUT)>0.5)"});
    EXPECT_EQ(doc.breakpoints.enabled, std::vector<uint8_t>{1});
}

} // namespace watch_window_test
