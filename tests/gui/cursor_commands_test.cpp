// The cursor commands of the analysis window on Qt's offscreen platform, on the DC sweep of
// transistor_curves.cir (IC(Q1) over VCE for the base currents 20u, 40u and 60u: three branches,
// the highest current on top): the Cursor Functions submenu of the Scope menu puts the window in
// Cursor mode and moves the cursor that moved last by the function chosen (Top and Bottom to the
// top and bottom branch at its X, also from Alt+Home and Alt+End), with a radio mark on the current
// function; "Keep Cursors on Same Branch" brings the right cursor onto the left cursor's branch.
#include "box_answerer.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"
#include "../common/test_folder.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace cursor_commands_test {

class CursorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_cursors_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path circuit = dir_ / "transistor_curves.cir";
        fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "transistor_curves.cir", circuit);
        app_.InitInstance({circuit.string()}, -1);
        QApplication::processEvents();
        ASSERT_EQ(Frame().RunTopAnalysis(2), kStatusOk) << Frame().ErrorText().toStdString();
        ASSERT_NE(Frame().AnalysisWindow(), nullptr);
        View().resize(640, 480);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        app_.ExitInstance();
        fs::remove_all(dir_);
    }
    CMainFrameWindow& Frame() { return *app_.Frame(); }
    CG2DView& View() { return Frame().AnalysisWindow()->View(); }
    CG2DDoc& Doc() { return View().Document(); }
    const CPlot& ICPlot() { return Doc().PlotArray()->front(); }
    // The left cursor at VCE = 5 V on the first branch, where the currents lie in the order of the
    // base currents (at 0 V they are negative and the order turns over).
    void LeftCursorAtFiveVolts()
    {
        ASSERT_TRUE(MoveCursorToX(Doc(), 0, 5.0, kLeftCursor, 0, 0));
        Doc().cursorState.lastMoved = kLeftCursor;
    }
    void Trigger(int id)
    {
        Frame().UpdateCommandStates();
        ASSERT_TRUE(Frame().CommandAction(id)->isEnabled()) << id;
        Frame().CommandAction(id)->trigger();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    fs::path dir_;
    COndrixApp app_;
};

TEST_F(CursorCommandsTest, TheScopeMenuHoldsTheCursorFunctionsAsARadioGroup)
{
    ASSERT_EQ(ICPlot().yExpression, "IC(Q1)");
    ASSERT_EQ(ICPlot().branchFirst.size(), 3u);
    QMenu* scope = Frame().menuBar()->findChild<QMenu*>("scopeMenu");
    ASSERT_NE(scope, nullptr);
    QMenu* functions = nullptr;
    for (QAction* action : scope->actions())
        if (action->menu() && action->text() == "Cursor Functions")
            functions = action->menu();
    ASSERT_NE(functions, nullptr);
    int items = 0;
    for (QAction* action : functions->actions())
        items += !action->isSeparator();
    EXPECT_EQ(items, 11);

    EXPECT_NE(View().Mode(), kAnalysisModeCursor);
    LeftCursorAtFiveVolts();
    Trigger(kCursorTop);
    EXPECT_EQ(View().Mode(), kAnalysisModeCursor);
    // The left cursor moved last: it stands on the branch of the largest base current.
    EXPECT_EQ(ICPlot().cursors.branch[kLeftCursor], 2);
    EXPECT_NEAR(ICPlot().cursors.X(kLeftCursor), 5.0, 1e-9);
    Frame().UpdateCommandStates();
    EXPECT_TRUE(Frame().CommandAction(kCursorTop)->isChecked());
    EXPECT_FALSE(Frame().CommandAction(kCursorNextPoint)->isChecked());

    Trigger(kCursorBottom);
    EXPECT_EQ(ICPlot().cursors.branch[kLeftCursor], 0);
    // The keys reach the same functions from the view.
    QTest::keyClick(&View(), Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(ICPlot().cursors.branch[kLeftCursor], 2);
    QTest::keyClick(&View(), Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(ICPlot().cursors.branch[kLeftCursor], 0);
    EXPECT_EQ(Doc().cursorState.function, kCursorBottom);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(CursorCommandsTest, KeepCursorsOnSameBranchBringsTheRightCursorToTheLeftCursorsBranch)
{
    // Only in Cursor mode.
    Frame().UpdateCommandStates();
    EXPECT_FALSE(Frame().CommandAction(kCmdKeepCursorsOnSameBranch)->isEnabled());
    LeftCursorAtFiveVolts();
    Trigger(kCursorTop);
    const int right = ICPlot().cursors.branch[kRightCursor];
    ASSERT_NE(right, 2);
    const double rightX = ICPlot().cursors.X(kRightCursor);
    Trigger(kCmdKeepCursorsOnSameBranch);
    EXPECT_TRUE(Doc().cursorState.sameBranch);
    EXPECT_EQ(ICPlot().cursors.branch[kRightCursor], 2);
    EXPECT_NEAR(ICPlot().cursors.X(kRightCursor), rightX, 1e-9);
    Frame().UpdateCommandStates();
    EXPECT_TRUE(Frame().CommandAction(kCmdKeepCursorsOnSameBranch)->isChecked());
    // A branch step of the left cursor now takes the right one along.
    QTest::keyClick(&View(), Qt::Key_Down);
    EXPECT_EQ(ICPlot().cursors.branch[kLeftCursor], ICPlot().cursors.branch[kRightCursor]);
    Trigger(kCmdKeepCursorsOnSameBranch);
    EXPECT_FALSE(Doc().cursorState.sameBranch);
}

} // namespace cursor_commands_test
