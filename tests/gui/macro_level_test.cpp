// The level of a macro opened in its schematic window (tests/gui/data/level_macro.cir calling
// rmac.cir as X1): while the transient is open, Info Mode on X1 shows the macro's own drawing in the
// window under the title "level_macro.cir [RMAC] (rmac.cir)", only to be looked at, and Go Up a
// Level goes back. A macro read from a protected file asks for its password when its level is
// opened: the right one shows it and is not asked again, a wrong one says "Incorrect password.
// Access denied." and Cancel says nothing, both staying at the circuit. None of it changes a file.
// A document whose protected content stayed closed paints its pages' background only.
#include "box_answerer.h"
#include "cirdata/object_file_data.h"
#include "component_params_fixture.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/view_modes.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/password_dialog.h"
#include "support/protected_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace component_params_test {
namespace {

constexpr const char* kMacroKey = "mac-key";

class MacroLevelTest : public ComponentParamsTest {
protected:
    // The circuit and its macro in the test's folder (the macro in protected form when asked); the
    // circuit opened in its window. The bytes of both files as they were.
    void OpenCircuit(bool protectedMacro)
    {
        const std::string macro = Fixture("rmac.cir");
        if (protectedMacro) {
            std::ofstream(macro, std::ios::binary | std::ios::trunc) << EncodeProtectedText(ReadBytes(
                std::string(ONDRIX_TEST_DATA) + "/rmac.cir"), kMacroKey);
        }
        macroPath_ = macro;
        circuitPath_ = SavedCircuit("level_macro.cir");
        circuitBytes_ = ReadBytes(circuitPath_);
        macroBytes_ = ReadBytes(macroPath_);
        OpenPage(circuitPath_);
    }
    // Runs the transient; the macro's password (when it is asked while the netlist is made: the
    // file cannot be read without it) is typed. Whether the analysis window opened; prompts counts
    // the questions.
    bool RunTransient(int* prompts)
    {
        CEveryModalAnswer<CPasswordDlg> password([](CPasswordDlg& dialog) {
            QTest::keyClicks(&dialog.Field(), kMacroKey);
            QTest::keyClick(&dialog.Field(), Qt::Key_Return);
        });
        const bool opened = RunTransientWindow(*frame_) != nullptr;
        *prompts = password.Answered();
        return opened;
    }
    // Info Mode on X1 of the circuit's page.
    void InfoOnMacro()
    {
        // The circuit's window in front (the analysis window took it), then its Info Mode.
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        frame_->OnCommand(kModeInfo);
        ASSERT_EQ(Doc().mode, kModeInfo);
        CCirRecord* x1 = PartNamed(Doc(), "X1");
        ASSERT_NE(x1, nullptr);
        const QPoint at = PointOn(*x1);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The page view the window's active pane shows; null when it shows none.
    CCirView* ShownView() const { return qobject_cast<CCirView*>(window_->Pages().currentWidget()); }
    void ExpectFilesUnchanged()
    {
        EXPECT_EQ(ReadBytes(circuitPath_), circuitBytes_);
        EXPECT_EQ(ReadBytes(macroPath_), macroBytes_);
    }

    std::string circuitPath_, macroPath_, circuitBytes_, macroBytes_;
};

// The level of X1 holds RMAC's drawing: R1 and C1 of rmac.cir, in a view that edits nothing.
void ExpectMacroLevel(CCirFrame& window, CCirView* view)
{
    EXPECT_GT(window.ShownLevel(), kCircuitLevel);
    EXPECT_EQ(window.windowTitle().toStdString(), "level_macro.cir [RMAC] (rmac.cir)");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLevelView());
    EXPECT_EQ(view->Document(), &window.ShownDocument());
    EXPECT_NE(view->Document(), &window.CircuitDocument());
    EXPECT_NE(PartNamed(*view->Document(), "R1"), nullptr);
    EXPECT_NE(PartNamed(*view->Document(), "C1"), nullptr);
    EXPECT_EQ(PartNamed(*view->Document(), "X1"), nullptr);
    // It paints the macro's parts.
    const QImage painted = view->RenderImage(QSize(320, 200), 1.0, QPoint(0, 0));
    int drawn = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            drawn += painted.pixel(x, y) != painted.pixel(0, 0);
    EXPECT_GT(drawn, 100);
}

TEST_F(MacroLevelTest, AProtectedMacroLevelAsksOnceAndTheRightPasswordShowsIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit(true);
    int prompts = 0;
    ASSERT_TRUE(RunTransient(&prompts)) << boxes.AllTexts();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(frame_->CommandAction(kCmdGoUpALevel)->isEnabled());

    std::string prompt;
    int asked = 0;
    {
        CEveryModalAnswer<CPasswordDlg> password([&](CPasswordDlg& dialog) {
            ++asked;
            prompt = dialog.Prompt().text().toStdString();
            QTest::keyClicks(&dialog.Field(), kMacroKey);
            QTest::keyClick(&dialog.Field(), Qt::Key_Return);
        });
        InfoOnMacro();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prompt, "Password: rmac.cir");
    ExpectMacroLevel(*window_, ShownView());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdGoUpALevel)->isEnabled());
    // No command edits the level's page, and the pane commands are greyed.
    for (int id : {kCmdSelectAll, kModeWire, kModeText, kCmdSplitVertical}) {
        EXPECT_FALSE(frame_->CommandAction(id)->isEnabled()) << id;
    }
    // Text chosen on the macro's text page moves nowhere.
    QTabWidget& pages = window_->Pages();
    bool textPage = false;
    for (int i = 0; i < pages.count(); ++i)
        if (auto* text = qobject_cast<QPlainTextEdit*>(pages.widget(i))) {
            pages.setCurrentIndex(i);
            text->selectAll();
            textPage = text->textCursor().hasSelection();
        }
    EXPECT_TRUE(textPage);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdMoveText)->isEnabled());
    pages.setCurrentIndex(0);

    // A click on the level's page selects nothing there.
    CCirView* level = ShownView();
    ASSERT_NE(level, nullptr);
    CCirRecord* r1 = PartNamed(*level->Document(), "R1");
    ASSERT_NE(r1, nullptr);
    const QPoint on(r1->FileData() ? r1->FileData()->x + 4 : 0, r1->FileData() ? r1->FileData()->y + 4 : 0);
    QTest::mouseClick(level->viewport(), Qt::LeftButton, {}, on);
    EXPECT_TRUE(level->Selection().empty());

    // Up, and in again: the password was given, nothing is asked any more.
    ASSERT_TRUE(frame_->OnCommand(kCmdGoUpALevel));
    EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
    EXPECT_EQ(window_->windowTitle().toStdString(), "level_macro.cir[*]");
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(ShownView()->Document(), &Doc());
    EXPECT_FALSE(ShownView()->IsLevelView());
    view_ = ShownView();
    {
        CEveryModalAnswer<CPasswordDlg> password([&](CPasswordDlg& dialog) {
            ++asked;
            dialog.reject();
        });
        InfoOnMacro();
    }
    EXPECT_EQ(asked, 1);
    ExpectMacroLevel(*window_, ShownView());

    // The analysis ending brings the window back to the circuit.
    frame_->AnalysisWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
    EXPECT_EQ(window_->windowTitle().toStdString(), "level_macro.cir[*]");
    EXPECT_EQ(boxes.AllTexts(), "");
    ExpectFilesUnchanged();
}

TEST_F(MacroLevelTest, AWrongPasswordOrCancelStaysAtTheCircuit)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit(true);
    int prompts = 0;
    ASSERT_TRUE(RunTransient(&prompts)) << boxes.AllTexts();
    const struct {
        const char* what;
        const char* typed;
        Qt::Key key;
        const char* message;
    } cases[] = {
        {"a wrong password", "mac-kex", Qt::Key_Return, "Incorrect password. Access denied.\n"},
        {"cancelled", kMacroKey, Qt::Key_Escape, ""},
        {"nothing typed", "", Qt::Key_Return, "Incorrect password. Access denied.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.texts.clear();
        CModalAnswer<CPasswordDlg> password([&](CPasswordDlg& dialog) {
            QTest::keyClicks(&dialog.Field(), c.typed);
            QTest::keyClick(&dialog.Field(), c.key);
        });
        InfoOnMacro();
        EXPECT_TRUE(password.Answered());
        EXPECT_EQ(boxes.AllTexts(), c.message);
        EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
        EXPECT_EQ(window_->windowTitle().toStdString(), "level_macro.cir[*]");
        ASSERT_NE(ShownView(), nullptr);
        EXPECT_EQ(ShownView()->Document(), &Doc());
    }
    // Refused twice, the level still asks; the right password then opens it.
    CModalAnswer<CPasswordDlg> password([](CPasswordDlg& dialog) {
        QTest::keyClicks(&dialog.Field(), kMacroKey);
        QTest::keyClick(&dialog.Field(), Qt::Key_Return);
    });
    InfoOnMacro();
    EXPECT_TRUE(password.Answered());
    ExpectMacroLevel(*window_, ShownView());
    ExpectFilesUnchanged();
}

TEST_F(MacroLevelTest, AnOrdinaryMacroLevelOpensWithoutAQuestion)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit(false);
    // Without an analysis there are no levels: Info Mode opens the macro's file in a window of its
    // own, and the circuit's window stays at the circuit.
    InfoOnMacro();
    EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
    CCircuitFrame* macro = frame_->TopCircuitFrame();
    ASSERT_NE(macro, nullptr);
    ASSERT_NE(macro, window_);
    EXPECT_EQ(macro->CircuitDocument().path, macroPath_);
    macro->close();
    QApplication::processEvents();

    int prompts = 0;
    ASSERT_TRUE(RunTransient(&prompts)) << boxes.AllTexts();
    EXPECT_EQ(prompts, 0);
    CModalAnswer<CPasswordDlg> password([](CPasswordDlg& dialog) { dialog.reject(); });
    InfoOnMacro();
    EXPECT_FALSE(password.Answered());
    ExpectMacroLevel(*window_, ShownView());
    EXPECT_EQ(boxes.AllTexts(), "");
    ExpectFilesUnchanged();
}

// An edit of the circuit undone while the window shows X1's level: the window shows the circuit
// again and the circuit is as it was before the edit.
TEST_F(MacroLevelTest, UndoAtALevelShowsTheCircuitAgain)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit(false);
    const std::string before = FileNow();
    view_->SelectAll();
    ASSERT_EQ(view_->MoveSelection(2, 0), kStatusOk);
    ASSERT_NE(FileNow(), before);
    int prompts = 0;
    ASSERT_TRUE(RunTransient(&prompts)) << boxes.AllTexts();
    InfoOnMacro();
    ExpectMacroLevel(*window_, ShownView());
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdUndo)->isEnabled());
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(ShownView()->Document(), &Doc());
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(boxes.AllTexts(), "");
}

// The schematic's page with the document's access-denied flag set: nothing of it is painted, the
// pane holds its background colour only (the same page draws its parts without the flag).
TEST_F(MacroLevelTest, ADeniedDocumentPaintsTheBackgroundOnly)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit(false);
    const QImage drawn = view_->RenderImage(QSize(320, 200), 1.0, QPoint(0, 0));
    Doc().accessDenied = 1;
    const QImage denied = view_->RenderImage(QSize(320, 200), 1.0, QPoint(0, 0));
    Doc().accessDenied = 0;
    const QRgb background = denied.pixel(0, 0);
    int drawnPixels = 0, deniedPixels = 0;
    for (int y = 0; y < denied.height(); ++y)
        for (int x = 0; x < denied.width(); ++x) {
            drawnPixels += drawn.pixel(x, y) != background;
            deniedPixels += denied.pixel(x, y) != background;
        }
    EXPECT_GT(drawnPixels, 100);
    EXPECT_EQ(deniedPixels, 0);
    EXPECT_EQ(qRgb(qRed(background), qGreen(background), qBlue(background)), qRgb(255, 255, 255));
    golden::ExpectMatchesGolden(denied, "access_denied_page.png", "access_denied_page", {0, 0, 0.0});
    ExpectFilesUnchanged();
}

} // namespace
} // namespace component_params_test
