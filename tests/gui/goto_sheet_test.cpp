// The Go To sheets of the analysis window on Qt's offscreen platform. rc_step.cir's transient
// (V(OUT) = 1 - exp(-t/1 ms)): Go to Y 0.5 puts the cursor at t = ln 2 ms, Go to X 1m reads
// 1 - 1/e; the sheet keeps the typed texts, opens beside the window and sits where it was left.
// A stepped RC (R1 = 1K, 2K, 4K): Go to Branch moves the cursor to the same point of the branch
// the Cases page picks, and Go to Y searches the branch chosen there (t = R1 C ln 2).
#include "box_answerer.h"
#include "frame_fixture.h"
#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/goto_sheet.h"
#include "gui/limits_window.h"
#include "gui/plot_property_page.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace goto_sheet_test {

// The print step of the fixtures' transients is 50 us (rc_step) and 10 us (the stepped RC); a Go
// To Y lands within a small part of one: the curve is interpolated straight between stored
// points, which for 1 - exp(-t/RC) is off by less than step^2 / (8 RC), and the run's values
// hold to 2e-3 V, which at a slope of 0.5 V/ms is 4 us.
constexpr double kTimeTolerance = 5e-6;


// Works a sheet of the type once it is the modal window (the painting before it may run the
// events for a while), then closes it with its Close button; opened tells whether it came.
template <typename Sheet>
void WhenOpen(QObject* owner, const std::function<void(Sheet&)>& work, bool* opened)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, work, opened] {
        auto* sheet = qobject_cast<Sheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        poll->stop();
        poll->deleteLater();
        *opened = true;
        work(*sheet);
        if (sheet->isVisible())
            sheet->Button(kGoToCloseButton)->click();
    });
    poll->start();
}

class GoToSheetTest : public CFrameFixture {
protected:
    GoToSheetTest() : CFrameFixture("ondrix_goto_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        *DialogPositionPoint("GotoXY") = WinPoint{-1, -1};
    }
    // The transient of the circuit file run from the menu; false when no window opened.
    bool RunTransient(const std::string& path)
    {
        frame_ = &Open({path});
        if (!RunTransientWindow(*frame_))
            return false;
        QApplication::processEvents();
        return true;
    }
    CG2DView& View() { return frame_->AnalysisWindow()->View(); }
    CG2DDoc& Doc() { return View().Document(); }
    CPlot& Plot() { return Doc().PlotArray()->front(); }
    // Triggers the command (enabled) and works its sheet while it is open; the sheet closes after.
    template <typename Sheet = CGoToValueSheet>
    void WithSheet(int command, const std::type_identity_t<std::function<void(Sheet&)>>& work)
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(command)->isEnabled()) << command;
        bool opened = false;
        WhenOpen<Sheet>(frame_, work, &opened);
        frame_->CommandAction(command)->trigger();
        EXPECT_TRUE(opened) << command;
    }
    static void GoTo(CGoToValueSheet& sheet, const char* text, int button)
    {
        sheet.ValueEdit()->setText(text);
        sheet.Button(button)->click();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(GoToSheetTest, GoToYPutsTheCursorWhereTheCurveIsHalfWayAndKeepsTheText)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    // One branch: no Go to Branch.
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdGoToBranch)->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdGoToX)->isEnabled());
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Go To Y");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->Caption().toStdString(), "Value");
        EXPECT_EQ(sheet.GetPage(1)->Caption().toStdString(), "Cases");
        EXPECT_TRUE(sheet.ValueEdit()->text().isEmpty());
        EXPECT_EQ(sheet.ValueEdit()->maxLength(), 20);
        // Its buttons: Left, Right, Tag Left, Tag Right and Close.
        std::vector<std::string> shown;
        for (QPushButton* button : sheet.ButtonBox()->findChildren<QPushButton*>())
            if (button->isVisible())
                shown.push_back(button->text().toStdString());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"Close", "Left", "Right", "Tag Left", "Tag Right"}));
        // The view went to Cursor mode with the sheet.
        EXPECT_EQ(View().Mode(), kAnalysisModeCursor);
        GoTo(sheet, "0.5", kGoToLeftButton);
        EXPECT_NEAR(Plot().cursors.leftX, std::log(2.0) * 1e-3, kTimeTolerance);
        EXPECT_NEAR(Plot().cursors.leftY, 0.5, 1e-9);
        // The right cursor the same way, from its own place (the run's end): after the wrap.
        GoTo(sheet, "0.25", kGoToRightButton);
        EXPECT_NEAR(Plot().cursors.rightX, std::log(4.0 / 3.0) * 1e-3, kTimeTolerance);
        // A value the curve never has: the cursor stays.
        const double left = Plot().cursors.leftX;
        GoTo(sheet, "2", kGoToLeftButton);
        EXPECT_EQ(Plot().cursors.leftX, left);
        sheet.ValueEdit()->setText("0.5");
    });
    EXPECT_EQ(Doc().goToY, "0.5");
    EXPECT_TRUE(Doc().goToX.empty());
    // Opened again it shows the text; Go To X keeps its own.
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) { EXPECT_EQ(sheet.ValueEdit()->text().toStdString(), "0.5"); });
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Go To X");
        EXPECT_TRUE(sheet.ValueEdit()->text().isEmpty());
    });
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(GoToSheetTest, GoToXReadsTheCurveThereAndTakesValueTexts)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        GoTo(sheet, "1m", kGoToLeftButton);
        EXPECT_NEAR(Plot().cursors.leftX, 1e-3, 1e-12);
        EXPECT_NEAR(Plot().cursors.leftY, 1.0 - std::exp(-1.0), 2e-3);   // 0.632
        EXPECT_EQ(View().CursorReadout(0, kLeftCursor).substr(0, 5), "0.632");
        GoTo(sheet, "2.5m", kGoToRightButton);
        EXPECT_NEAR(Plot().cursors.rightX, 2.5e-3, 1e-12);
        EXPECT_NEAR(Plot().cursors.rightY, 1.0 - std::exp(-2.5), 2e-3);
        // Typed Enter keeps the text and closes the sheet.
        sheet.ValueEdit()->setText("3m");
        Q_EMIT sheet.ValueEdit()->returnPressed();
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(Doc().goToX, "3m");
    EXPECT_NEAR(Plot().cursors.rightX, 2.5e-3, 1e-12);
    // An X beyond the run finds nothing; a text that is no value is reported.
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        GoTo(sheet, "7m", kGoToLeftButton);
        EXPECT_NEAR(Plot().cursors.leftX, 1e-3, 1e-12);
        GoTo(sheet, "1m+", kGoToLeftButton);
    });
    EXPECT_EQ(answerer_.Texts().size(), 1u) << answerer_.AllTexts();
    EXPECT_NEAR(Plot().cursors.leftX, 1e-3, 1e-12);
}

TEST_F(GoToSheetTest, GoToYOnADigitalCurveTakesOnlyStateLetters)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    // The curve taken as a digital one: a value must be one letter of "0RF1XZ?".
    Plot().digital = true;
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) {
        const double left = Plot().cursors.leftX;
        GoTo(sheet, "0.5", kGoToLeftButton);
        EXPECT_EQ(Plot().cursors.leftX, left);
    });
    Plot().digital = false;
    ASSERT_EQ(answerer_.Texts().size(), 1u) << answerer_.AllTexts();
    EXPECT_NE(answerer_.Texts()[0].find("Error Illegal state."), std::string::npos) << answerer_.Texts()[0];
}

TEST_F(GoToSheetTest, TheSheetOpensAtTheTopRightOfTheMainWindowAndRemembersWhereItWasLeft)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    auto* main = qobject_cast<QMainWindow*>(View().window());
    ASSERT_NE(main, nullptr);
    QPoint moved;
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        const QRect client = main->geometry();
        EXPECT_EQ(sheet.frameGeometry().right(), client.right());
        EXPECT_EQ(sheet.frameGeometry().top(), client.top() + main->menuBar()->height());
        sheet.move(sheet.pos() - QPoint(40, -30));
        moved = sheet.pos();
    });
    const WinPoint* saved = DialogPositionPoint("GotoXY");
    EXPECT_EQ(saved->x, moved.x());
    EXPECT_EQ(saved->y, moved.y());
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) { EXPECT_EQ(sheet.pos(), moved); });
}

TEST_F(GoToSheetTest, TheWindowsKeysWorkWhileTheSheetIsOpen)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    const double end = Plot().maximum[kPlotX];
    View().Zoom(true);
    ASSERT_LT(Plot().maximum[kPlotX], end);
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        // F6 (Auto Scale) from the value field: the plot gets its data's range again.
        sheet.ValueEdit()->setFocus();
        QTest::keyClick(sheet.ValueEdit(), Qt::Key_F6);
        EXPECT_DOUBLE_EQ(Plot().maximum[kPlotX], end);
        // F7 is Scale mode; Esc stays the sheet's and closes it.
        QTest::keyClick(sheet.ValueEdit(), Qt::Key_F7);
        EXPECT_EQ(View().Mode(), kAnalysisModeScale);
        QTest::keyClick(sheet.ValueEdit(), Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(View().Mode(), kAnalysisModeScale);
}

void ChooseFunction(CPerformancePage& page, int kind)
{
    page.FunctionList()->setCurrentIndex(page.FunctionList()->findData(kind));
}

// live_sine.cir: V(IN) = sin(2 pi 1 kHz t) over 3 ms, peaks at 0.25, 1.25 and 2.25 ms.
TEST_F(GoToSheetTest, GoToPerformanceOnPeakYStepsThroughThePeaksAndWraps)
{
    ASSERT_TRUE(RunTransient(Fixture("live_sine.cir")));
    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Go To Performance");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->Caption().toStdString(), "Performance");
        CPerformancePage& page = sheet.Page();
        EXPECT_EQ(page.Kind(), kPerfPeakY);   // the first opening: Peak_Y
        EXPECT_EQ(page.FunctionList()->currentText().toStdString(), "Peak_Y");
        // Sorted by name.
        EXPECT_LT(page.FunctionList()->findData(kPerfAverage), page.FunctionList()->findData(kPerfWidth));
        page.ExpressionList()->setCurrentIndex(page.ExpressionList()->findText("V(IN)"));
        const int plot = page.PlotIndex();
        ASSERT_GE(plot, 0);
        EXPECT_EQ(sheet.Button(kGoToLeftButton)->text().toStdString(), "Left");
        EXPECT_TRUE(sheet.Button(kGoToRightButton)->isEnabled());
        const CPlot& p = (*Doc().PlotArray())[static_cast<size_t>(plot)];
        const struct {
            double t;
            const char* n;
        } steps[] = {{0.25e-3, "2"}, {1.25e-3, "3"}, {2.25e-3, "4"}, {0.25e-3, "2"}};
        for (const auto& step : steps) {
            sheet.Button(kGoToLeftButton)->click();
            EXPECT_NEAR(p.cursors.leftX, step.t, 1e-6) << step.t;   // the stored point of the peak
            EXPECT_NEAR(p.cursors.leftY, 1.0, 1e-4);
            EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), step.n);
            EXPECT_EQ(page.ResultLine()->text().left(9).toStdString(), "Peak_Y=0.") << page.ResultLine()->text().toStdString();
        }
        EXPECT_EQ(Doc().cursorState.cursorPlot[kLeftCursor], plot);
    });
    EXPECT_EQ(Doc().lastPerformance.kind, kPerfPeakY);
    EXPECT_EQ(Doc().lastPerformance.expression, "V(IN)");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// rc_step.cir: V(OUT) = 1 - exp(-t/1 ms) passes 0.1 at ln(1/0.9) ms and 0.9 at ln 10 ms.
TEST_F(GoToSheetTest, GoToPerformanceOnRiseTimePlacesBothCursorsOrSaysNoValue)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) {
        CPerformancePage& page = sheet.Page();
        ChooseFunction(page, kPerfRiseTime);
        EXPECT_EQ(page.Kind(), kPerfRiseTime);
        EXPECT_EQ(sheet.Button(kGoToLeftButton)->text().toStdString(), "Go To");
        EXPECT_FALSE(sheet.Button(kGoToRightButton)->isEnabled());
        // Levels the curve never passes: no value, N stays 1.
        page.SetArgumentText(0, "1");
        page.SetArgumentText(1, "5");
        page.SetArgumentText(2, "6");
        const double left = Plot().cursors.leftX;
        sheet.Button(kGoToLeftButton)->click();
        EXPECT_EQ(page.ResultLine()->text().toStdString(), "Rise_Time=No Value");
        EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), "1");
        EXPECT_EQ(Plot().cursors.leftX, left);
        // 0.1 to 0.9: ln 9 ms, the cursors at both ends.
        page.SetArgumentText(1, "0.1");
        page.SetArgumentText(2, "0.9");
        sheet.Button(kGoToLeftButton)->click();
        EXPECT_NEAR(std::min(Plot().cursors.leftX, Plot().cursors.rightX), std::log(1 / 0.9) * 1e-3, kTimeTolerance);
        EXPECT_NEAR(std::max(Plot().cursors.leftX, Plot().cursors.rightX), std::log(10.0) * 1e-3, kTimeTolerance);
        const std::string line = page.ResultLine()->text().toStdString();
        ASSERT_EQ(line.rfind("Rise_Time=", 0), 0u) << line;
        EXPECT_NEAR(std::stod(line.substr(10)), std::log(9.0) * 1e-3, 2 * kTimeTolerance);
        EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), "2");
        // Switching to Width and back gives the Rise_Time texts again; the result line clears.
        ChooseFunction(page, kPerfWidth);
        EXPECT_TRUE(page.ResultLine()->text().isEmpty());
        EXPECT_FALSE(page.ArgumentEdit(2)->isVisible());
        ChooseFunction(page, kPerfRiseTime);
        EXPECT_EQ(page.ArgumentEdit(1)->text().toStdString(), "0.1");
        EXPECT_EQ(page.ArgumentEdit(2)->text().toStdString(), "0.9");
    });
    // The next opening shows the function used last, with the texts the document keeps for it.
    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) {
        CPerformancePage& page = sheet.Page();
        EXPECT_EQ(page.Kind(), kPerfRiseTime);
        EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), "2");
        EXPECT_EQ(page.ArgumentEdit(1)->text().toStdString(), "0.1");
        EXPECT_EQ(page.ArgumentEdit(2)->text().toStdString(), "0.9");
        // Default Parameters: N = 1 and the Boolean "1".
        page.BooleanEdit()->setText("0");
        page.SetArgumentText(0, "3");
        page.DefaultButton()->click();
        EXPECT_EQ(page.BooleanEdit()->text().toStdString(), "1");
        EXPECT_EQ(page.ArgumentEdit(0)->text().toStdString(), "1");
    });
    // A function the analysis does not offer (a margin in a transient) opens as Peak_Y.
    Doc().lastPerformance.kind = kPerfPhaseMargin;
    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) { EXPECT_EQ(sheet.Page().Kind(), kPerfPeakY); });
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(GoToSheetTest, GoToPerformanceWithABooleanOfZeroFindsNothing)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) {
        CPerformancePage& page = sheet.Page();
        ChooseFunction(page, kPerfHighY);
        EXPECT_FALSE(page.ArgumentEdit(0)->isVisible());
        sheet.Button(kGoToRightButton)->click();
        // The highest point is the run's last: 1 - exp(-5).
        EXPECT_NEAR(Plot().cursors.rightX, 5e-3, 1e-12);
        const std::string line = page.ResultLine()->text().toStdString();
        ASSERT_EQ(line.rfind("High_Y=", 0), 0u) << line;
        EXPECT_NEAR(std::stod(line.substr(7)), 1 - std::exp(-5.0), 2e-3);
        page.BooleanEdit()->setText("0");
        sheet.Button(kGoToRightButton)->click();
        EXPECT_EQ(page.ResultLine()->text().toStdString(), "High_Y=No Value");
        // A text that is no value is reported and nothing is evaluated.
        page.BooleanEdit()->setText("1+");
        page.ShowResult("");
        sheet.Button(kGoToRightButton)->click();
        EXPECT_TRUE(page.ResultLine()->text().isEmpty());
    });
    EXPECT_EQ(answerer_.Texts().size(), 1u) << answerer_.AllTexts();
}

TEST_F(GoToSheetTest, GoToBranchMovesTheCursorToTheSamePointOfTheChosenBranch)
{
    ASSERT_TRUE(RunTransient(Fixture("stepped_rc.cir")));
    ASSERT_EQ(Doc().waveforms.branchCount, 3);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdGoToBranch)->isEnabled());
    // The left cursor on point 100 of the first branch (R1 = 1K).
    SetCursor(Doc(), 0, kLeftCursor, Plot().branchFirst[0] + 100, nullptr);
    ASSERT_EQ(Plot().cursors.branch[kLeftCursor], 0);
    const double x = Plot().cursors.leftX;
    WithSheet(kCmdGoToBranch, [&](CGoToValueSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Go To Branch");
        EXPECT_EQ(sheet.ValueEdit(), nullptr);
        ASSERT_EQ(sheet.GetPageCount(), 1);
        CCasesPage* cases = sheet.CasesPage();
        ASSERT_NE(cases, nullptr);
        EXPECT_EQ(cases->GetSelectedBranch(), 0);   // preset to the left cursor's branch
        ASSERT_EQ(cases->Panel().Dimensions().size(), 1u);
        QComboBox* list = cases->Panel().List(cases->Panel().Dimensions()[0].code);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        list->setCurrentIndex(2);   // R1 = 4K
        EXPECT_EQ(cases->GetSelectedBranch(), 2);
        sheet.Button(kGoToLeftButton)->click();
    });
    EXPECT_EQ(Plot().cursors.branch[kLeftCursor], 2);
    EXPECT_EQ(Plot().cursors.offset[kLeftCursor], 100);
    EXPECT_EQ(GetCursorIndex(Doc(), 0, kLeftCursor), Plot().branchFirst[2] + 100);
    // The stored point there (each branch has time points of its own, close to those of the first).
    EXPECT_EQ(Plot().cursors.leftX, *Doc().waveforms.GetValue(nullptr, Plot().column[kPlotX], Plot().branchFirst[2] + 100));
    EXPECT_NEAR(Plot().cursors.leftX, x, 1e-6);
    // Go to Y searches the branch the Cases page chose: R1 = 2K reaches 0.5 at 2 ms ln 2.
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) {
        CCasesPage* cases = sheet.CasesPage();
        EXPECT_EQ(cases->GetSelectedBranch(), 2);
        cases->Panel().List(cases->Panel().Dimensions()[0].code)->setCurrentIndex(1);
        GoTo(sheet, "0.5", kGoToLeftButton);
    });
    EXPECT_EQ(Plot().cursors.branch[kLeftCursor], 1);
    EXPECT_NEAR(Plot().cursors.leftX, 2e-3 * std::log(2.0), kTimeTolerance);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The tag buttons move the cursor as Left and Right do, then tag what it found (rc_step.cir): Go To
// X 1m and Tag Left put a Point Tag at the left cursor, on 1 - 1/e; Rise_Time (two points: "Go To"
// and "Tag", Right and Tag Right off) tags the X distance between its crossings with a Horizontal
// Tag; Slope, a value of the curve, places a Performance Tag whose text is the call, at the left
// cursor, showing the value the result line shows: the slope of the stored segment at 1 ms, within
// 3 % of exp(-1) / 1 ms (a secant over one 50 us step is off by 2.5 %). A Tag that finds nothing
// tags nothing.
TEST_F(GoToSheetTest, TagButtonsTagWhatTheCursorFound)
{
    ASSERT_TRUE(RunTransient(Fixture("rc_step.cir")));
    const auto newest = [&]() -> const CPlotObject& { return Doc().objects.front(); };
    WithSheet(kCmdGoToX, [&](CGoToValueSheet& sheet) {
        GoTo(sheet, "1m", kGoToTagLeftButton);
        EXPECT_NEAR(Plot().cursors.leftX, 1e-3, 1e-12);
    });
    ASSERT_EQ(Doc().objects.size(), 1u);
    EXPECT_EQ(newest().kind, kObjPointTag);
    EXPECT_NEAR(newest().x1, 1e-3, 1e-12);
    EXPECT_NEAR(newest().y1, 1.0 - std::exp(-1.0), 2e-3);
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Add Point Tag");
    // A value the curve never has: no tag.
    WithSheet(kCmdGoToY, [&](CGoToValueSheet& sheet) { GoTo(sheet, "2", kGoToTagRightButton); });
    EXPECT_EQ(Doc().objects.size(), 1u);

    WithSheet<CGoToPerformanceSheet>(kCmdGoToPerformance, [&](CGoToPerformanceSheet& sheet) {
        CPerformancePage& page = sheet.Page();
        ChooseFunction(page, kPerfRiseTime);
        EXPECT_EQ(sheet.Button(kGoToTagLeftButton)->text().toStdString(), "Tag");
        EXPECT_FALSE(sheet.Button(kGoToTagRightButton)->isEnabled());
        page.SetArgumentText(0, "1");
        page.SetArgumentText(1, "0.1");
        page.SetArgumentText(2, "0.9");
        sheet.Button(kGoToTagLeftButton)->click();
        ASSERT_EQ(Doc().objects.size(), 2u);
        EXPECT_EQ(newest().kind, kObjHorizontalTag);
        EXPECT_NEAR(std::min(newest().x1, newest().x2), std::log(1 / 0.9) * 1e-3, kTimeTolerance);
        EXPECT_NEAR(std::max(newest().x1, newest().x2), std::log(10.0) * 1e-3, kTimeTolerance);
        // Levels never passed: nothing found, nothing tagged.
        page.SetArgumentText(1, "5");
        page.SetArgumentText(2, "6");
        sheet.Button(kGoToTagLeftButton)->click();
        EXPECT_EQ(Doc().objects.size(), 2u);

        ChooseFunction(page, kPerfSlope);
        EXPECT_EQ(sheet.Button(kGoToTagLeftButton)->text().toStdString(), "Tag");
        page.SetArgumentText(0, "1");
        page.SetArgumentText(1, "1m");
        sheet.Button(kGoToTagLeftButton)->click();
        ASSERT_EQ(Doc().objects.size(), 3u);
        const CPlotObject& tag = newest();
        EXPECT_EQ(tag.kind, kObjPerformanceTag);
        EXPECT_EQ(tag.baseKind, kObjText);
        EXPECT_EQ(tag.text, "Slope(V(OUT),1,1,1m)");
        EXPECT_FALSE(tag.flags & kObjLocked);
        EXPECT_EQ(tag.x1, Plot().cursors.leftX);
        EXPECT_EQ(tag.y1, Plot().cursors.leftY);
        const std::string line = page.ResultLine()->text().toStdString();
        ASSERT_EQ(line.rfind("Slope=", 0), 0u) << line;
        const double slope = std::stod(line.substr(6));
        EXPECT_NEAR(slope, std::exp(-1.0) / 1e-3, 0.03 * std::exp(-1.0) / 1e-3);
        ASSERT_EQ(tag.displayText.rfind("Slope(V(OUT),1,1,1m)=", 0), 0u) << tag.displayText;
        EXPECT_NEAR(std::stod(tag.displayText.substr(21)), slope, 1e-3 * slope) << tag.displayText;
        EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Add Performance Tag");

        // One point: Tag Left and Tag Right, a Point Tag at the right cursor from Tag Right.
        ChooseFunction(page, kPerfHighY);
        EXPECT_EQ(sheet.Button(kGoToTagLeftButton)->text().toStdString(), "Tag Left");
        EXPECT_TRUE(sheet.Button(kGoToTagRightButton)->isEnabled());
        sheet.Button(kGoToTagRightButton)->click();
        ASSERT_EQ(Doc().objects.size(), 4u);
        EXPECT_EQ(newest().kind, kObjPointTag);
        EXPECT_NEAR(newest().x1, 5e-3, 1e-12);
    });
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace goto_sheet_test
