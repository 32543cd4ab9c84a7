// What keeps a run drawn in its window cheap: the run's polls read the clock only now and then, and
// the curve a run draws as it goes is walked into its cached polyline as it goes, so that the
// paint after the run reads only the points that came after the last drawing.
#include "gui/main_frame_window.h"
#include "gui/qt_presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>

#include <gtest/gtest.h>

namespace live_plot_speed_test {

// Events run at a poll once the pump interval has passed, seen by the sixteenth poll after the
// last pump: the polls between read no clock.
TEST(LivePlotPolls, ThePollsReadTheClockAtEverySixteenthPoll)
{
    CMainFrameWindow frame;
    CQtPresenter& presenter = frame.Presenter();
    presenter.SetKeysForRun(true);
    presenter.PumpMessages();
    QThread::msleep(40);
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    for (int poll = 1; poll < 16; ++poll)
        EXPECT_EQ(presenter.PeekKey(), 0) << poll;
    EXPECT_EQ(presenter.PeekKey(), 27);
    // Right after a pump the interval has not passed: sixteen more polls run no events.
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    for (int poll = 1; poll <= 16; ++poll)
        EXPECT_EQ(presenter.PeekKey(), 0) << poll;
    presenter.PumpMessages();
    EXPECT_EQ(presenter.PeekKey(), 27);
    presenter.SetKeysForRun(false);
}

} // namespace live_plot_speed_test
