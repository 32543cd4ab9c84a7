// A SPICE text circuit leaving its analysis window: the limits edited in the Analysis Limits window
// go back into the text window's text as one undo step (the window marked changed, the file not
// written); limits that were not edited leave the text byte for byte; a batch run never writes
// the circuit's file. Quitting the program, Close All and closing the text window with the
// analysis open write the edited limits into the text before the save question: Yes saves them, No
// leaves the file byte for byte, Cancel keeps every window open.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "save_changes_answerer.h"

#include "modal_answer.h"

#include "gui/stepping_dialog.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using limits_fixture::LimitsWindowTest;

namespace {

// One circuit with the statements of the three analyses a text's limits are written for.
const char kThreeAnalyses[] =
    "RC filter with three analyses\n"
    "V1 IN 0 DC 1 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1k\n"
    "C1 OUT 0 1u\n"
    ".TRAN 50u 5m\n"
    ".AC DEC 10 10 100k\n"
    ".DC V1 0 5 1\n"
    ".PRINT TRAN V(OUT)\n"
    ".PRINT AC VDB(OUT)\n"
    ".PRINT DC V(OUT)\n"
    ".END\n";

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first line of the text that begins with the word; empty when none does.
std::string LineOf(const std::string& text, const std::string& word)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, word.size(), word) == 0)
            return line;
        at = end + 1;
    }
    return "";
}

class TextLimitsWritebackTest : public LimitsWindowTest {
protected:
    CTxtFrame& TextWindow()
    {
        auto* text = dynamic_cast<CTxtFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(text, nullptr);
        return *text;
    }
    // Closes the analysis window as the user does (Analysis > Exit Analysis).
    void ExitAnalysis()
    {
        ASSERT_NE(frame_->AnalysisWindow(), nullptr);
        ASSERT_TRUE(frame_->OnCommand(kCmdExitAnalysis));
        QApplication::processEvents();
        EXPECT_EQ(frame_->AnalysisWindow(), nullptr);
        EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    }
    // One Undo of the text window, from the Edit menu with the text window in front.
    void UndoInText()
    {
        CTxtFrame& text = TextWindow();
        text.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(text.History().CanUndo());
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
        QApplication::processEvents();
    }
};

} // namespace

// A range field of each analysis kind edited and run: leaving the analysis puts its new statement
// into the text (the old one gone, the others as they were); the window is marked changed while
// the file is not written; one Undo gives the old text back byte for byte.
struct EditedRange {
    const char* what;
    int command;
    int field;
    const char* value;
    const char* keyword;    // the statement rewritten
    const char* old;        // its line before
    const char* now;        // what its new line holds
};

class EditedRangeTest : public TextLimitsWritebackTest, public ::testing::WithParamInterface<EditedRange> {};

TEST_P(EditedRangeTest, IsWrittenAsOneUndoStep)
{
    const EditedRange& c = GetParam();
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("three.cir", kThreeAnalyses);
    CAnalysisLimitsDlg& limits = OpenLimits(path, c.command);
    TypeInField(limits, c.field, c.value);
    ClickRun(limits);
    ExitAnalysis();

    CTxtFrame& text = TextWindow();
    const std::string written = text.Document().GetText();
    const std::string line = LineOf(written, c.keyword);
    EXPECT_NE(line, c.old) << written;
    EXPECT_NE(line.find(c.now), std::string::npos) << line;
    // The statements of the other analyses stay as they were.
    for (const char* other : {".TRAN 50u 5m", ".AC DEC 10 10 100k", ".DC V1 0 5 1"}) {
        if (std::string(other) != c.old) {
            EXPECT_NE(written.find(other), std::string::npos) << other << "\n" << written;
        }
    }
    EXPECT_TRUE(text.IsChanged());
    EXPECT_TRUE(text.isWindowModified());
    EXPECT_EQ(FileBytes(path), kThreeAnalyses);
    EXPECT_EQ(text.History().UndoText().toStdString(), "&Undo Analysis limits change");

    UndoInText();
    EXPECT_EQ(text.Document().GetText(), kThreeAnalyses);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditedRangeTest,
    ::testing::Values(EditedRange{"Transient", kCmdTransient, 0, "2m", ".TRAN", ".TRAN 50u 5m", " 2m 0"},
                      EditedRange{"Ac", kCmdAc, 0, "1MEG,10", ".AC", ".AC DEC 10 10 100k", " 10 1MEG"},
                      EditedRange{"Dc", kCmdDc, 2, "2,0,0.5", ".DC", ".DC V1 0 5 1", "V1 0 2 0.5"}),
    [](const ::testing::TestParamInfo<EditedRange>& info) { return std::string(info.param.what); });

// A plot row's new Y expression, run, becomes the row of the .PRINT statement; Undo takes it back.
TEST_F(TextLimitsWritebackTest, AnEditedYExpressionIsWrittenIntoThePrintStatement)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("rc_step.cir");
    const std::string before = FileBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*2", Qt::Key_Return);
    ClickRun(limits);
    ExitAnalysis();

    CTxtFrame& text = TextWindow();
    const std::string written = text.Document().GetText();
    EXPECT_EQ(LineOf(written, ".PRINT"), ".PRINT TRAN (V(OUT)*2)") << written;
    EXPECT_EQ(written.find(".PRINT TRAN V(OUT)\n"), std::string::npos) << written;
    EXPECT_TRUE(text.IsChanged());
    EXPECT_EQ(FileBytes(path), before);

    UndoInText();
    EXPECT_EQ(text.Document().GetText(), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Limits run and left as they were read: the text stays byte for byte and unchanged, for each
// analysis kind, also after a second run.
class UneditedLimitsTest : public TextLimitsWritebackTest, public ::testing::WithParamInterface<int> {};

TEST_P(UneditedLimitsTest, LeaveTheTextAsItWas)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("three.cir", kThreeAnalyses);
    CAnalysisLimitsDlg& limits = OpenLimits(path, GetParam());
    ClickRun(limits);
    ClickRun(limits);
    ExitAnalysis();
    CTxtFrame& text = TextWindow();
    EXPECT_EQ(text.Document().GetText(), kThreeAnalyses);
    EXPECT_FALSE(text.IsChanged());
    EXPECT_FALSE(text.isWindowModified());
    EXPECT_FALSE(text.History().CanUndo());
    EXPECT_EQ(FileBytes(path), kThreeAnalyses);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

INSTANTIATE_TEST_SUITE_P(Kinds, UneditedLimitsTest, ::testing::Values(kCmdTransient, kCmdAc, kCmdDc));

// The Stepping dialog of the open analysis answered: R1 stepped over the list 1k, 2k (OK), or the
// same row typed and Cancel.
void StepR1(CMainFrameWindow& frame, bool ok)
{
    CModalAnswer<CSteppingDlg> answer([ok](CSteppingDlg& dialog) {
        const auto type = [&dialog](QLineEdit* edit, const char* text) {
            dialog.activateWindow();
            QApplication::processEvents();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        type(dialog.StepWhat()->lineEdit(), "R1");
        dialog.Radio(kStepDlgList)->click();
        type(dialog.Field(kStepDlgFrom), "1k,2k");
        dialog.Radio(kStepDlgYes)->click();
        EXPECT_EQ(dialog.Tabs()->tabText(0).toStdString(), "1:R1");
        dialog.Control(ok ? 1 : 2)->setFocus();
        QTest::mouseClick(dialog.Control(ok ? 1 : 2), Qt::LeftButton);
    });
    frame.CommandAction(kSteppingTemplate)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answer.Answered());
}

// R1 stepped in the Stepping dialog: leaving the analysis writes the row as the .STEP statement of
// the transient, one undo step of the text; File > Save writes it, and the file opened again gives
// the dialog the same row. The other analyses' statements stay byte for byte; one Undo gives the
// text back as it was.
TEST_F(TextLimitsWritebackTest, ASteppingEditIsSavedAsTheStepStatementAndOneUndoTakesItBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("three.cir", kThreeAnalyses);
    OpenLimits(path, kCmdTransient);
    StepR1(*frame_, true);
    ExitAnalysis();

    CTxtFrame& text = TextWindow();
    const std::string written = text.Document().GetText();
    const std::string step = LineOf(written, ".STEP");
    EXPECT_NE(step.find("R1"), std::string::npos) << written;
    EXPECT_NE(step.find("LIST 1k 2k"), std::string::npos) << written;
    for (const char* kept : {"RC filter with three analyses\n", "V1 IN 0 DC 1 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n",
                             "R1 IN OUT 1k\n", "C1 OUT 0 1u\n", ".AC DEC 10 10 100k\n", ".DC V1 0 5 1\n",
                             ".PRINT AC VDB(OUT)\n", ".PRINT DC V(OUT)\n", ".END\n"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << written;
    }
    EXPECT_EQ(text.History().UndoText().toStdString(), "&Undo Analysis limits change");
    EXPECT_EQ(FileBytes(path), kThreeAnalyses);

    // Saved, the file holds the statement.
    text.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string saved = FileBytes(path);
    EXPECT_NE(saved.find(step), std::string::npos) << saved;
    EXPECT_FALSE(text.IsChanged());

    // One Undo: the text as it was.
    UndoInText();
    EXPECT_EQ(text.Document().GetText(), kThreeAnalyses);

    // The saved file opened again: the dialog shows the row.
    const std::string copy = Write("reopened.cir", saved);
    app_.ExitInstance();
    OpenLimits(copy, kCmdTransient);
    std::string what, from;
    bool stepped = false, list = false;
    CModalAnswer<CSteppingDlg> shown([&](CSteppingDlg& dialog) {
        what = dialog.StepWhat()->currentText().toStdString();
        from = dialog.Field(kStepDlgFrom)->text().toStdString();
        stepped = dialog.Radio(kStepDlgYes)->isChecked();
        list = dialog.Radio(kStepDlgList)->isChecked();
        dialog.reject();
    });
    frame_->CommandAction(kSteppingTemplate)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(shown.Answered());
    EXPECT_EQ(what, "R1");
    EXPECT_EQ(from, "1K,2K");   // as the reader writes the list
    EXPECT_TRUE(stepped);
    EXPECT_TRUE(list);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The same row typed and Cancel: leaving the analysis leaves the text and the file byte for byte,
// with no undo step.
TEST_F(TextLimitsWritebackTest, ACancelledSteppingEditLeavesTheTextAsItWas)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("three.cir", kThreeAnalyses);
    OpenLimits(path, kCmdTransient);
    StepR1(*frame_, false);
    ExitAnalysis();
    CTxtFrame& text = TextWindow();
    EXPECT_EQ(text.Document().GetText(), kThreeAnalyses);
    EXPECT_FALSE(text.IsChanged());
    EXPECT_FALSE(text.History().CanUndo());
    EXPECT_EQ(FileBytes(path), kThreeAnalyses);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The AC range edited and run, then the program quit (File > Exit), everything closed (File > Close
// All) or the text window closed (File > Close) while the analysis is open, and the save question
// answered. The limits are in the text before the question: Yes saves the new .AC statement, No
// leaves the file byte for byte, Cancel keeps the windows open with the limits in the text, and
// leaving the analysis then writes nothing more (one Undo gives the text as it was read).
struct QuitRoad {
    const char* what;
    int command;
    int answer;
};

class QuitRoadTest : public TextLimitsWritebackTest, public ::testing::WithParamInterface<QuitRoad> {};

TEST_P(QuitRoadTest, WritesTheEditedLimitsBeforeTheSaveQuestion)
{
    const QuitRoad& c = GetParam();
    const bool textWindow = c.command == kCmdFileClose;
    // "Quit Ondrix?" is answered Yes; the text window's own question takes the answer of the case.
    CBoxAnswerer boxes(textWindow ? c.answer : kIdYes, false);
    SaveChangesAnswerer saveChanges(c.answer, {});
    const std::string path = Write("three.cir", kThreeAnalyses);
    CAnalysisLimitsDlg& limits = OpenLimits(path, kCmdAc);
    TypeInField(limits, 0, "1MEG,10");
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CTxtFrame* text = &TextWindow();
    EXPECT_FALSE(text->IsChanged());

    if (textWindow)
        frame_->MdiArea().setActiveSubWindow(text);
    ASSERT_TRUE(frame_->OnCommand(c.command));
    QApplication::processEvents();

    // The question saw the text changed, and only this one question (besides "Quit Ondrix?") came.
    const std::vector<std::string> asked = boxes.Texts();
    if (textWindow) {
        EXPECT_EQ(asked, (std::vector<std::string>{"Save changes in 'three.cir'?"}));
        EXPECT_EQ(saveChanges.shown, 0);
    } else {
        EXPECT_EQ(asked, (c.command == kCmdExit ? std::vector<std::string>{"Quit Ondrix?"} : std::vector<std::string>{}));
        EXPECT_EQ(saveChanges.shown, 1);
        EXPECT_EQ(saveChanges.listed, (std::vector<std::string>{"three.cir"}));
    }
    const std::string file = FileBytes(path);
    if (c.answer == kIdYes) {
        EXPECT_NE(LineOf(file, ".AC").find(" 10 1MEG"), std::string::npos) << file;
        EXPECT_EQ(file.find(".AC DEC 10 10 100k"), std::string::npos) << file;
        for (const char* other : {".TRAN 50u 5m", ".DC V1 0 5 1", ".PRINT TRAN V(OUT)"}) {
            EXPECT_NE(file.find(other), std::string::npos) << other << "\n" << file;
        }
    } else {
        EXPECT_EQ(file, kThreeAnalyses);
    }
    if (c.answer != kIdCancel) {
        EXPECT_EQ(frame_->AnalysisWindow(), nullptr);
        EXPECT_EQ(frame_->TopCircuitFrame(), nullptr);
        EXPECT_EQ(frame_->isVisible(), c.command != kCmdExit);
        return;
    }
    // Cancel: the program, the text window, the analysis and its Limits window stay; the text holds
    // the new limits, marked changed and not saved.
    EXPECT_TRUE(frame_->isVisible());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_NE(frame_->LimitsWindow(), nullptr);
    ASSERT_EQ(&TextWindow(), text);
    const std::string written = text->Document().GetText();
    EXPECT_NE(LineOf(written, ".AC").find(" 10 1MEG"), std::string::npos) << written;
    EXPECT_TRUE(text->IsChanged());
    ExitAnalysis();
    EXPECT_EQ(text->Document().GetText(), written);
    UndoInText();
    EXPECT_EQ(text->Document().GetText(), kThreeAnalyses);
    EXPECT_FALSE(text->History().CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitRoadTest,
                         ::testing::Values(QuitRoad{"ExitYes", kCmdExit, kIdYes}, QuitRoad{"ExitNo", kCmdExit, kIdNo},
                                           QuitRoad{"ExitCancel", kCmdExit, kIdCancel},
                                           QuitRoad{"CloseAllYes", kCmdFileCloseAll, kIdYes},
                                           QuitRoad{"CloseAllCancel", kCmdFileCloseAll, kIdCancel},
                                           QuitRoad{"CloseTextYes", kCmdFileClose, kIdYes},
                                           QuitRoad{"CloseTextNo", kCmdFileClose, kIdNo},
                                           QuitRoad{"CloseTextCancel", kCmdFileClose, kIdCancel}),
                         [](const ::testing::TestParamInfo<QuitRoad>& info) { return std::string(info.param.what); });

// A batch run of a text circuit runs its analyses and leaves its file byte for byte.
TEST_F(TextLimitsWritebackTest, ABatchRunNeverWritesTheCircuitFile)
{
    const std::string path = Write("three.cir", kThreeAnalyses);
    std::ofstream(dir_ / "runs.bat") << "three.cir /T /A /D\n";
    const std::string command = "cd '" + dir_.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) + "' '@" +
                                (dir_ / "runs.bat").string() + "' '/ROOT:" + (dir_ / "root").string() + "' >'" +
                                (dir_ / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << FileBytes(dir_ / "out.txt");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "three.TNO")) << FileBytes(dir_ / "out.txt");
    EXPECT_EQ(FileBytes(path), kThreeAnalyses);
}
