// The places the program takes the user to, driven as the user drives them:
// - a failed start shows the place of its first message: the schematic part whose value does not
//   read (jump_bad_value.cir: R23, far right of and below what a new window shows) selected alone
//   and scrolled into view; the line of a text circuit's error with the caret on it
//   (three_bad_lines.cir: R1 on line 3);
// - a place that is gone (the part deleted, the circuit's window closed) says so in the error
//   window and selects nothing;
// None of it changes a file.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "gui/command_table.h"
#include "gui/error_edit.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "netlist/jump_location.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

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
        const QPoint at = part.fileData ? QPoint(part.fileData->x, part.fileData->y) : QPoint();
        const QRect shown(view.PaneToDoc(QPoint(0, 0)), view.PaneToDoc(QPoint(view.viewport()->width(), view.viewport()->height())));
        return shown.contains(at);
    }
    // The window's page view shown now.
    CCirView* ShownView() const { return qobject_cast<CCirView*>(window_->Pages().currentWidget()); }
    // The text window on top: its file's name and the caret's line (from 1).
    std::pair<std::string, int> TopTextPlace() const
    {
        CTxtFrame* top = frame_->TopTextFrame();
        if (!top)
            return {"", 0};
        return {std::filesystem::path(top->Document().path).filename().string(), top->View().LineFromChar(-1) + 1};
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

} // namespace
} // namespace jump_places_test
