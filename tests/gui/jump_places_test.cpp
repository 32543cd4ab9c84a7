// The places the program takes the user to, driven as the user drives them:
// - a failed start shows the place of its first message: the schematic part whose value does not
//   read (jump_bad_value.cir: R23, far right of and below what a new window shows) selected alone
//   and scrolled into view; the line of a text circuit's error with the caret on it
//   (three_bad_lines.cir: R1 on line 3);
// - a place that is gone (the part deleted, the circuit's window closed) says so in the error
//   window and selects nothing;
// - a message about a part inside a macro file (jump_macro.cir calls badmac.cir, whose R2 does not
//   read) shows that part in the macro file's window, opened when it is closed, at the failed start
//   and at a double click on its error-window line; a macro file deleted or a part taken out of it
//   since says so (while an analysis is open such a line leads nowhere); a part of a subcircuit in
//   an included file (jump_sub.cir, jump_sub.inc) shows
//   its line of that file;
// - Info Mode on a schematic (jump_info.cir): a part's model in a library (D1: DMOD on line 4 of
//   jump_models.lib), on the circuit's text page (D2: DLOCAL on line 3), a part without a model
//   (R2: its parameters dialog), a stimulus's .DEFINE (U1: ST1 on line 4 of the text page; U2's
//   NOSTIM is nowhere and says so), a grid text ".INC" (the include file opened; a file that is
//   nowhere: "File not found 'nosuch.inc'." and no window), the .DEFINEs of STIM, LOGICEXP, PINDLY,
//   CONSTRAINT and PLA parts in a library (jump_library_define.cir: jump_defines.lib opened at the
//   line; a library that is gone: "File not found '...'."), a Macro part outside an analysis (its
//   macro section of the circuit shown on the pane, level_sections.cir; its macro file opened,
//   level_div.cir and divmac.cir);
// - a double click on a line of a text circuit in Info Mode (jump_calls.cir): an X line opens the
//   library's subcircuit at its .SUBCKT line, a .LIB line the library; in Help Mode a dot command's
//   line and an element's line open their help pages.
// None of it changes a file but the copy of a macro that a test deletes.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "app/view_modes.h"
#include "gui/command_table.h"
#include "gui/error_edit.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "netlist/jump_location.h"
#include "platform/presenter.h"
#include "support/source_files.h"
#include "text/txt_doc.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace jump_places_test {
using component_params_test::ComponentParamsTest;
using component_params_test::PartNamed;
namespace {

class JumpPlacesTest : public ComponentParamsTest {
protected:
    void TearDown() override
    {
        PendingJump.Clear();
        ComponentParamsTest::TearDown();
    }
    // Whether the part's position lies inside what the view shows.
    bool InView(const CCirView& view, const CCirRecord& part) const
    {
        const QPoint at = part.FileData() ? QPoint(part.FileData()->x, part.FileData()->y) : QPoint();
        const QRect shown(view.PaneToDoc(QPoint(0, 0)), view.PaneToDoc(QPoint(view.viewport()->width(), view.viewport()->height())));
        return shown.contains(at);
    }
    // The window's page view shown now.
    CCirView* ShownView() const { return qobject_cast<CCirView*>(window_->Pages().currentWidget()); }
    // Info Mode chosen, then a click on the item at the document point (zoom 1, no scrolling).
    void InfoClickAt(QPoint point)
    {
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        if (Doc().mode != kModeInfo)
            frame_->CommandAction(kModeInfo)->trigger();
        ASSERT_EQ(Doc().mode, kModeInfo);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The text window on top: its file's name and the caret's line (from 1).
    std::pair<std::string, int> TopTextPlace() const
    {
        CTxtFrame* top = frame_->TopTextFrame();
        if (!top)
            return {"", 0};
        return {std::filesystem::path(top->Document().path).filename().string(), top->View().LineFromChar(-1) + 1};
    }
    // The schematic window of the file, or null.
    CCirFrame* WindowOf(const std::string& path) const
    {
        for (QMdiSubWindow* sub : frame_->MdiArea().subWindowList())
            if (auto* window = qobject_cast<CCirFrame*>(sub); window && window->CircuitDocument().path == path)
                return window;
        return nullptr;
    }
    // The parts selected in the page the window shows.
    static std::vector<CCirRecord*> SelectedParts(CCirFrame& window)
    {
        auto* view = qobject_cast<CCirView*>(window.Pages().currentWidget());
        return view ? view->SelectedItems().objects : std::vector<CCirRecord*>{};
    }
    // Closes the circuit's window without a question.
    void CloseWindowOf(const std::string& path)
    {
        CCirFrame* window = WindowOf(path);
        ASSERT_NE(window, nullptr) << path;
        window->CircuitDocument().changed = false;
        window->close();
        QApplication::processEvents();
        ASSERT_EQ(WindowOf(path), nullptr);
    }
    CBoxAnswerer boxes_{kIdOk, true};
};

TEST_F(JumpPlacesTest, AFailedStartSelectsThePartOfItsErrorAndScrollsItIntoView)
{
    OpenPage(SavedCircuit("jump_bad_value.cir"));
    CCirRecord* bad = PartNamed(Doc(), "R23");
    ASSERT_NE(bad, nullptr);
    ASSERT_FALSE(InView(*view_, *bad));

    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    EXPECT_NE(frame_->ErrorText().toStdString().find("R23"), std::string::npos) << frame_->ErrorText().toStdString();
    CCirView* view = ShownView();
    ASSERT_NE(view, nullptr);
    const CPageItems selected = view->SelectedItems();
    ASSERT_EQ(selected.objects.size(), 1u);
    EXPECT_EQ(selected.objects[0], bad);
    EXPECT_TRUE(selected.texts.empty());
    EXPECT_TRUE(InView(*view, *bad));
    EXPECT_TRUE(view->hasFocus());
    // The place was shown: the next failed start has none of its own yet.
    EXPECT_EQ(PendingJump.kind, 0);
}

TEST_F(JumpPlacesTest, APlaceThatIsGoneSaysSoAndSelectsNothing)
{
    OpenPage(SavedCircuit("jump_bad_value.cir"));
    CCirRecord* bad = PartNamed(Doc(), "R23");
    ASSERT_NE(bad, nullptr);
    // The message pointed at R23; the user deleted it before it was shown.
    view_->SetSelection(CPageItems{{bad}, {}});
    QTest::keyClick(view_, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(PartNamed(Doc(), "R23"), nullptr);
    PendingJump.Clear();
    PendingJump.kind = 1;
    PendingJump.object = bad;   // compared, never read
    PendingJump.document = &Doc();
    EXPECT_EQ(PendingJump.Go(), kStatusAlreadyReported);
    EXPECT_EQ(PendingJump.kind, 0);
    EXPECT_NE(frame_->ErrorText().toStdString().find("The part or text that the message is about is no longer in the circuit."),
              std::string::npos) << frame_->ErrorText().toStdString();
    EXPECT_TRUE(view_->SelectedItems().objects.empty());

    // A place in a circuit whose window is gone.
    CCTDoc* closed = &Doc();
    CCirRecord* part = PartNamed(Doc(), "R1");
    Doc().changed = false;
    window_->close();
    QApplication::processEvents();
    PendingJump.kind = 1;
    PendingJump.object = part;
    PendingJump.document = closed;
    EXPECT_EQ(PendingJump.Go(), kStatusAlreadyReported);
    EXPECT_NE(frame_->ErrorText().toStdString().find("The circuit that the message is about is no longer open."),
              std::string::npos) << frame_->ErrorText().toStdString();
}

TEST_F(JumpPlacesTest, AFailedStartOfATextCircuitPutsTheCaretOnTheLineOfItsError)
{
    const std::string circuit = Fixture("three_bad_lines.cir");
    app_.InitInstance({circuit}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CTxtFrame* text = frame_->TopTextFrame();
    ASSERT_NE(text, nullptr);
    // The caret on the last line.
    CTxtView& view = text->View();
    const int end = view.LineIndex(view.GetLineCount() - 1);
    view.SetSel(end, end);
    ASSERT_GT(view.LineFromChar(-1) + 1, 3);

    EXPECT_NE(frame_->RunTopAnalysis(0), kStatusOk);
    QApplication::processEvents();
    // R1 IN OUT, the first line that does not read, is line 3.
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("three_bad_lines.cir"), 3));
    EXPECT_EQ(frame_->TopTextFrame()->View().GetSelText(), "R1 IN OUT");
    EXPECT_EQ(PendingJump.kind, 0);
}

TEST_F(JumpPlacesTest, AFailedStartShowsThePartInsideAClosedMacroFileInThatFilesWindow)
{
    const std::string macro = SavedCircuit("badmac.cir");
    OpenPage(SavedCircuit("jump_macro.cir"));
    ASSERT_EQ(WindowOf(macro), nullptr);

    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    CCirFrame* opened = WindowOf(macro);
    ASSERT_NE(opened, nullptr) << frame_->ErrorText().toStdString();
    EXPECT_EQ(frame_->TopCircuitFrame(), opened);
    // R2 of the macro's own circuit, alone; not the macro's part X1 on the calling circuit.
    CCirRecord* bad = PartNamed(opened->CircuitDocument(), "R2");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(SelectedParts(*opened), std::vector<CCirRecord*>{bad});
    EXPECT_TRUE(view_->SelectedItems().objects.empty());
    EXPECT_EQ(PendingJump.kind, 0);
    EXPECT_FALSE(opened->CircuitDocument().changed);
}

TEST_F(JumpPlacesTest, TheErrorLineOfAPartInsideAMacroShowsItInTheMacroFileOpenOrClosed)
{
    const std::string macro = SavedCircuit("badmac.cir");
    OpenPage(SavedCircuit("jump_macro.cir"));
    // The macro file open before the run: its window shows the part, and no other opens.
    ASSERT_NE(frame_->OpenCircuitFile(macro), nullptr);
    const auto windows = frame_->MdiArea().subWindowList().size();
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    EXPECT_EQ(frame_->MdiArea().subWindowList().size(), windows);
    CCirFrame* open = WindowOf(macro);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(SelectedParts(*open), std::vector<CCirRecord*>{PartNamed(open->CircuitDocument(), "R2")});

    // Closed since: a double click on the message opens it again, R2 selected there.
    CloseWindowOf(macro);
    frame_->MdiArea().setActiveSubWindow(window_);
    DoubleClickErrorLineWith(*frame_, "R2");
    CCirFrame* again = WindowOf(macro);
    ASSERT_NE(again, nullptr) << frame_->ErrorText().toStdString();
    EXPECT_EQ(frame_->TopCircuitFrame(), again);
    CCirRecord* bad = PartNamed(again->CircuitDocument(), "R2");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(SelectedParts(*again), std::vector<CCirRecord*>{bad});

    // R2 taken out of the macro: the message says so and selects nothing.
    auto* view = qobject_cast<CCirView*>(again->Pages().currentWidget());
    ASSERT_NE(view, nullptr);
    view->SetSelection(CPageItems{{bad}, {}});
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(PartNamed(again->CircuitDocument(), "R2"), nullptr);
    DoubleClickErrorLineWith(*frame_, "R2");
    EXPECT_NE(frame_->ErrorText().toStdString().find("The part or text that the message is about is no longer in the circuit."),
              std::string::npos) << frame_->ErrorText().toStdString();
    EXPECT_TRUE(SelectedParts(*again).empty());

    // The macro file deleted: the message says so, and no window opens.
    CloseWindowOf(macro);
    ASSERT_TRUE(std::filesystem::remove(macro));
    DoubleClickErrorLineWith(*frame_, "R2");
    EXPECT_NE(frame_->ErrorText().toStdString().find("The macro file that the message is about no longer exists: " + macro),
              std::string::npos) << frame_->ErrorText().toStdString();
    EXPECT_EQ(WindowOf(macro), nullptr);
    EXPECT_EQ(boxes_.AllTexts(), "");
}

TEST_F(JumpPlacesTest, WhileAnAnalysisIsOpenAnErrorLineInsideAMacroLeadsNowhere)
{
    const std::string macro = SavedCircuit("divmac.cir");
    OpenPage(SavedCircuit("level_div.cir"));
    // R2 of the macro's file, as a message about it inside the macro names it.
    CJumpLocation place;
    {
        // Read and let go before any window opens the file.
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> read(Workspace().OpenCircuit(macro, &status));
        ASSERT_NE(read, nullptr);
        const CCirRecord* drawn = PartNamed(*read, "R2");
        ASSERT_NE(drawn, nullptr);
        place.kind = 1;
        place.sourceFile = SourceFileIndex(macro.c_str());
        place.name = "R2";
        place.definition = drawn->FileData()->definitionName;
        place.section = drawn->section;
        place.page = drawn->page;
        place.x = drawn->FileData()->x;
        place.y = drawn->FileData()->y;
    }

    // The macro's file open beside the circuit, nothing selected in it.
    ASSERT_NE(frame_->OpenCircuitFile(macro), nullptr);
    CCirFrame* opened = WindowOf(macro);
    ASSERT_NE(opened, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();

    frame_->CommandAction(kCmdTransient)->trigger();
    for (int i = 0; i < 200 && (!frame_->AnalysisWindow() || frame_->RunInProgress()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    frame_->AddError(CErrorEntry{"Warning: about R2 of DIVMAC"}, place);
    QMdiSubWindow* active = frame_->MdiArea().activeSubWindow();
    DoubleClickErrorLineWith(*frame_, "about R2");
    EXPECT_TRUE(SelectedParts(*opened).empty());
    EXPECT_EQ(frame_->MdiArea().activeSubWindow(), active);

    // The analysis closed: the same line shows R2 in the macro's window.
    frame_->CloseLimits();
    frame_->AnalysisWindow()->close();
    for (int i = 0; i < 50 && frame_->AnalysisWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
    DoubleClickErrorLineWith(*frame_, "about R2");
    EXPECT_EQ(frame_->MdiArea().activeSubWindow(), opened);
    EXPECT_EQ(SelectedParts(*opened), std::vector<CCirRecord*>{PartNamed(opened->CircuitDocument(), "R2")})
        << frame_->ErrorText().toStdString();
    EXPECT_EQ(boxes_.AllTexts(), "");
}

TEST_F(JumpPlacesTest, APartOfASubcircuitInAnIncludedFileIsShownAtItsLineOfThatFile)
{
    Fixture("jump_sub.inc");
    frame_ = &Open({Fixture("jump_sub.cir")});
    ASSERT_NE(frame_->TopTextFrame(), nullptr);
    EXPECT_NE(frame_->RunTopAnalysis(0), kStatusOk);
    QApplication::processEvents();
    // R2 M B, line 4 of the included file, opened at it.
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_sub.inc"), 4)) << frame_->ErrorText().toStdString();
    EXPECT_EQ(frame_->TopTextFrame()->View().GetSelText(), "R2 M B");

    // Closed: a double click on the message opens the file at the line again.
    frame_->TopTextFrame()->close();
    QApplication::processEvents();
    ASSERT_EQ(TopTextPlace().first, "jump_sub.cir");
    DoubleClickErrorLineWith(*frame_, "R2");
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_sub.inc"), 4)) << frame_->ErrorText().toStdString();
    EXPECT_EQ(boxes_.AllTexts(), "");
}

TEST_F(JumpPlacesTest, InfoModeShowsTheModelOfAPartWhereItStands)
{
    Fixture("jump_models.lib");
    OpenPage(SavedCircuit("jump_info.cir"));
    // In the library the text page names: its line 4.
    InfoClickAt(PointOn(*PartNamed(Doc(), "D1")));
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_models.lib"), 4)) << boxes_.AllTexts();

    // On the circuit's text page: its line 3, the tab shown with the caret on it.
    InfoClickAt(PointOn(*PartNamed(Doc(), "D2")));
    auto* page = qobject_cast<QPlainTextEdit*>(window_->Pages().currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->textCursor().blockNumber() + 1, 3);
    EXPECT_EQ(page->textCursor().block().text().toStdString(), ".MODEL DLOCAL D(IS=1e-14)");

    // A part that names no model: its parameters dialog.
    window_->Pages().setCurrentWidget(view_);
    bool asked = false;
    {
        CModalAnswer<CGetParametersDlg> answer([&asked](CGetParametersDlg& dialog) {
            asked = true;
            dialog.reject();
        });
        InfoClickAt(PointOn(*PartNamed(Doc(), "R2")));
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(boxes_.AllTexts(), "");
    EXPECT_FALSE(Doc().changed);
}

TEST_F(JumpPlacesTest, InfoModeOnAStimulusGoesToItsDefineOrSaysItIsNowhere)
{
    Fixture("jump_models.lib");
    OpenPage(SavedCircuit("jump_info.cir"));
    InfoClickAt(PointOn(*PartNamed(Doc(), "U1")));
    auto* page = qobject_cast<QPlainTextEdit*>(window_->Pages().currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->textCursor().blockNumber() + 1, 4);
    EXPECT_EQ(page->textCursor().block().text().toStdString(), ".define ST1");
    EXPECT_EQ(boxes_.AllTexts(), "");

    window_->Pages().setCurrentWidget(view_);
    InfoClickAt(PointOn(*PartNamed(Doc(), "U2")));
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_NE(boxes_.Texts()[0].find("No .DEFINE statement of the circuit or of its libraries defines NOSTIM, which the "
                                     "COMMAND attribute of U2 names."),
              std::string::npos)
        << boxes_.AllTexts();
}

TEST_F(JumpPlacesTest, InfoModeOnADigitalPartOpensTheLibraryThatHoldsItsDefineAtItsLine)
{
    Fixture("jump_defines.lib");
    OpenPage(SavedCircuit("jump_library_define.cir"));
    const struct {
        const char* part;
        int line;   // of the .DEFINE in jump_defines.lib
        const char* text;
    } cases[] = {
        {"U1", 4, ".define LIBSTIM"},                    // STIM, COMMAND
        {"U2", 7, ".DEFINE LIBLOGIC OUT = IN1 & IN2"},   // LOGICEXP, LOGIC
        {"U3", 8, ".DEFINE LIBDELAY TPLH=1NS TPHL=2NS"}, // PINDLY, PINDELAY
        {"U4", 9, ".define libcheck SETUP_HOLD CLOCK LH=CLOCK DATA(1)=DATA TSETUP=5NS"},   // CONSTRAINT
        {"U5", 10, ".DEFINE LIBFUSES 0110"},             // a PLA without FILE: DATA
    };
    for (const auto& c : cases) {
        InfoClickAt(PointOn(*PartNamed(Doc(), c.part)));
        EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_defines.lib"), c.line)) << c.part << boxes_.AllTexts();
        CTxtFrame* library = frame_->TopTextFrame();
        ASSERT_NE(library, nullptr) << c.part;
        EXPECT_EQ(library->View().GetLine(c.line - 1), c.text) << c.part;
        library->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(boxes_.AllTexts(), "");
    EXPECT_FALSE(Doc().changed);

    // GONESTIM is nowhere, and jump_gone.lib, which the text page names, is gone: that is said.
    const int windows = static_cast<int>(frame_->MdiArea().subWindowList().size());
    InfoClickAt(PointOn(*PartNamed(Doc(), "U6")));
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_NE(boxes_.Texts()[0].find("File not found 'jump_gone.lib'."), std::string::npos) << boxes_.AllTexts();
    EXPECT_EQ(static_cast<int>(frame_->MdiArea().subWindowList().size()), windows);

    // The library that held the .DEFINE is gone since: the same message, with its path.
    const std::string library = (std::filesystem::path(Doc().path).parent_path() / "jump_defines.lib").string();
    ASSERT_TRUE(std::filesystem::remove(library));
    InfoClickAt(PointOn(*PartNamed(Doc(), "U1")));
    ASSERT_EQ(boxes_.Texts().size(), 2u);
    EXPECT_NE(boxes_.Texts()[1].find("File not found 'jump_defines.lib'."), std::string::npos) << boxes_.AllTexts();
    EXPECT_EQ(static_cast<int>(frame_->MdiArea().subWindowList().size()), windows);
}

TEST_F(JumpPlacesTest, InfoModeOnAnIncludeGridTextOpensItsFileOrSaysItIsNowhere)
{
    Fixture("jump_models.lib");
    Fixture("jump_parts.inc");
    OpenPage(SavedCircuit("jump_info.cir"));
    InfoClickAt(PointOnText(".INC jump_parts.inc"));
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_parts.inc"), 1)) << boxes_.AllTexts();

    frame_->MdiArea().setActiveSubWindow(window_);
    const int windows = static_cast<int>(frame_->MdiArea().subWindowList().size());
    InfoClickAt(PointOnText(".INC nosuch.inc"));
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_NE(boxes_.Texts()[0].find("File not found 'nosuch.inc'."), std::string::npos) << boxes_.AllTexts();
    EXPECT_EQ(static_cast<int>(frame_->MdiArea().subWindowList().size()), windows);
}

TEST_F(JumpPlacesTest, InfoModeOnAMacroOutsideAnAnalysisShowsItsSectionOrItsFile)
{
    // A macro section of the circuit's own: on the window's pane, at the circuit's level.
    OpenPage(SavedCircuit("level_sections.cir"));
    InfoClickAt(PointOn(*PartNamed(Doc(), "X1")));
    CCirView* shown = ShownView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Section(), 1);
    EXPECT_EQ(std::string(Doc().circuit.GetSectionName(shown->Section())), "DIVMAC");
    EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
    EXPECT_EQ(boxes_.AllTexts(), "");
}

TEST_F(JumpPlacesTest, InfoModeOnAMacroOfAFileOpensTheFile)
{
    const std::string macro = SavedCircuit("divmac.cir");
    OpenPage(SavedCircuit("level_div.cir"));
    InfoClickAt(PointOn(*PartNamed(Doc(), "X1")));
    CCircuitFrame* top = frame_->TopCircuitFrame();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->CircuitDocument().path, macro);
    EXPECT_NE(top, window_);
    EXPECT_EQ(boxes_.AllTexts(), "");
}

TEST_F(JumpPlacesTest, ADoubleClickOnALineOfATextCircuitOpensWhatItNamesOrItsHelp)
{
    Fixture("jump_models.lib");
    const std::string circuit = Fixture("jump_calls.cir");
    app_.InitInstance({circuit}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CTxtFrame* text = frame_->TopTextFrame();
    ASSERT_NE(text, nullptr);
    const auto doubleClickLine = [&](int line) {
        frame_->MdiArea().setActiveSubWindow(text);
        CTxtView& view = text->View();
        view.SetSel(view.LineIndex(line), view.LineIndex(line));
        const QPoint at = view.CharToPoint(view.LineIndex(line)) + QPoint(3, 3);
        DoubleClickAndRelease(view.viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    frame_->CommandAction(kModeInfo)->trigger();
    ASSERT_EQ(text->Document().mode, kModeInfo);
    // X1 IN OUT JUMPSUB (line 4, from 0 3): the subcircuit's .SUBCKT line, 7 of the library.
    doubleClickLine(3);
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_models.lib"), 7)) << boxes_.AllTexts();
    // .LIB "jump_models.lib" (line 2): the library.
    frame_->TopTextFrame()->close();
    QApplication::processEvents();
    doubleClickLine(1);
    EXPECT_EQ(TopTextPlace(), std::make_pair(std::string("jump_models.lib"), 1)) << boxes_.AllTexts();
    frame_->TopTextFrame()->close();
    QApplication::processEvents();

    frame_->MdiArea().setActiveSubWindow(text);
    frame_->CommandAction(kModeHelp)->trigger();
    ASSERT_EQ(text->Document().mode, kModeHelp);
    const auto helpPage = [this] {
        return frame_->HelpWindow() ? frame_->HelpWindow()->Browser().source().toString().toStdString() : "";
    };
    doubleClickLine(4);   // .TRAN 1u 1m
    EXPECT_NE(helpPage().find("dot_commands.html#tran"), std::string::npos) << helpPage();
    doubleClickLine(2);   // V1 IN 0 DC 1
    EXPECT_NE(helpPage().find("components.html#sources"), std::string::npos) << helpPage();
    if (frame_->HelpWindow())
        frame_->HelpWindow()->close();
    EXPECT_EQ(boxes_.AllTexts(), "");
}

} // namespace
} // namespace jump_places_test
