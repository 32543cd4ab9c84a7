// The presenter of the windows: message boxes as windows (buttons, answers, the count-down of
// suppressible messages), status text and progress in the frame's panes, and the keys a run's poll
// reads.
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/qt_presenter.h"
#include "platform/presenter.h"
#include "support/main_frame.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kButtonsYesNo = 4;

struct KeyCase {
    int qtKey;
    int virtualKey;
};

TEST(QtPresenterKeys, TheRunPollSeesVirtualKeyCodes)
{
    const KeyCase cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_Pause, 19}, {Qt::Key_P, 'P'}, {Qt::Key_A, 'A'},
                             {Qt::Key_7, '7'},     {Qt::Key_F1, 0},     {Qt::Key_Shift, 0}};
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyOfQtKey(c.qtKey), c.virtualKey) << c.qtKey;
}

class QtPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { frame_.show(); }
    // The visible message box, or null.
    static CMessageBoxWindow* OpenBox() { return qobject_cast<CMessageBoxWindow*>(QApplication::activeModalWidget()); }
    CMainFrameWindow frame_;
};

TEST_F(QtPresenterTest, TheFrameIsThePresenterWhileItExists)
{
    EXPECT_EQ(&GetPresenter(), &frame_.Presenter());
    EXPECT_NE(GetMainFrame(), nullptr);
    {
        CMainFrameWindow second;
        EXPECT_EQ(&GetPresenter(), &second.Presenter());
    }
    EXPECT_EQ(&GetPresenter(), &frame_.Presenter());

    GetPresenter().SetStatusText("first line\nsecond line");
    EXPECT_EQ(frame_.StatusText().toStdString(), "first line");
    GetPresenter().SetStatusText("R&D <b>bold</b>");
    EXPECT_EQ(frame_.StatusText().toStdString(), "R&D <b>bold</b>");
    EXPECT_EQ(frame_.findChild<QLabel*>("statusPane")->textFormat(), Qt::PlainText);
    // A hidden bar takes no text; shown again, its pane is empty.
    frame_.OnCommand(18432);
    GetPresenter().SetStatusText("while hidden");
    frame_.OnCommand(18432);
    EXPECT_EQ(frame_.StatusText().toStdString(), "");
    struct ProgressCase {
        int percent;
        int shown;              // the meter's value afterwards
        const char* text;       // the percentage beside it
    };
    // The meter appears with its first position (also 0), moves only forward, stops at 100.
    const ProgressCase steps[] = {{0, 0, "0%"}, {40, 40, "40%"}, {40, 40, "40%"}, {25, 40, "40%"},
                                  {41, 41, "41%"}, {140, 100, "100%"}};
    for (const ProgressCase& step : steps) {
        GetPresenter().SetProgress(step.percent);
        EXPECT_TRUE(frame_.ProgressBar().isVisible());
        EXPECT_EQ(frame_.ProgressBar().value(), step.shown) << step.percent;
        EXPECT_EQ(frame_.ProgressText().toStdString(), step.text) << step.percent;
    }
    GetPresenter().SetProgress(-1);
    EXPECT_FALSE(frame_.ProgressBar().isVisible());
    // Put away, it starts over: a lower position shows again.
    GetPresenter().SetProgress(10);
    EXPECT_EQ(frame_.ProgressText().toStdString(), "10%");
    GetPresenter().SetProgress(-1);
    // With the status bar hidden nothing shows.
    frame_.OnCommand(18432);
    GetPresenter().SetProgress(50);
    EXPECT_FALSE(frame_.ProgressBar().isVisibleTo(&frame_));
    GetPresenter().AddError(CErrorEntry{"Error: one\n"});
    GetPresenter().AddError(CErrorEntry{"Error: two\n"});
    EXPECT_EQ(frame_.ErrorText().toStdString(), "Error: one\nError: two\n");
    EXPECT_TRUE(GetPresenter().ErrorBarHasText());
}

TEST_F(QtPresenterTest, AQuestionShowsItsButtonsAndReturnsTheOnePressed)
{
    std::vector<std::string> captions;
    std::string text;
    QTimer::singleShot(50, [&] {
        CMessageBoxWindow* box = OpenBox();
        ASSERT_NE(box, nullptr);
        text = box->findChild<QLabel*>("messageText")->text().toStdString();
        for (QPushButton* button : box->findChildren<QPushButton*>())
            captions.push_back(button->text().toStdString());
        box->PressButton(kIdNo);
    });
    const int answer = WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo, kMsgSaveChangesIn, "x.cir");
    EXPECT_EQ(answer, kIdNo);
    EXPECT_EQ(text, "Save changes in 'x.cir'?");
    EXPECT_EQ(captions, (std::vector<std::string>{"&Yes", "&No"}));
}

TEST_F(QtPresenterTest, EscOnABoxWithoutCancelGivesItsDefaultAnswer)
{
    QTimer::singleShot(50, [] {
        CMessageBoxWindow* box = OpenBox();
        ASSERT_NE(box, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo, kMsgSaveChangesIn, "x.cir"), kIdYes);
}

TEST_F(QtPresenterTest, ASuppressibleMessageCountsDownInItsOkCaptionAndClosesItself)
{
    GetMainFrame()->countDownSeconds = 1;
    std::string caption;
    QTimer::singleShot(50, [&caption] {
        if (CMessageBoxWindow* box = OpenBox())
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->property("buttonId").toInt() == kIdOk)
                    caption = button->text().toStdString();
    });
    // A guard: a box still open after 5 s is closed, and the test fails on its answer.
    QTimer::singleShot(5000, [] {
        if (CMessageBoxWindow* box = OpenBox())
            box->PressButton(kIdCancel);
    });
    const int answer = WaitDialog(nullptr, 0, "wE", 13550, "V1");
    EXPECT_EQ(answer, kIdOk);
    EXPECT_EQ(caption, "&OK (1sec)");
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST_F(QtPresenterTest, KeysReachTheRunPollOnlyWhileARunWantsThem)
{
    CQtPresenter& presenter = frame_.Presenter();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&frame_, &escape);
    EXPECT_EQ(presenter.PeekKey(), 0);

    presenter.SetKeysForRun(true);
    QCoreApplication::postEvent(&frame_, new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier));
    // Pause is not handed to the poll: it holds the run at its next point, as the Pause command.
    QCoreApplication::postEvent(&frame_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier));
    QCoreApplication::postEvent(&frame_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    ASSERT_EQ(WorkspaceState().runPaused, 0);
    presenter.PumpMessages();
    EXPECT_EQ(presenter.PeekKey(), 'P');
    EXPECT_EQ(presenter.PeekKey(), 27);
    EXPECT_EQ(presenter.PeekKey(), 0);
    EXPECT_EQ(WorkspaceState().runPaused, 1);
    WorkspaceState().runPaused = 0;
    presenter.SetKeysForRun(false);
}

} // namespace
