// The tabbed sizing bar in a frame of its own, driven by mouse and key events: a click on a tab
// shows that view alone (enabled, with the focus); a tab removed takes its view along; keys typed
// in a view stay there (a letter a frame shortcut also has, Ctrl+C in a text field) while Ctrl+S
// and function keys reach the frame's shortcuts; its width toggles between the user's and one that
// fits the active view, and back; the pointer over the tabs shows "Tab" in the status pane.
#include "gui/docking_bar.h"
#include "platform/presenter.h"
#include "support/console_presenter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tab_bar_test {

class TabBarTest : public ::testing::Test {
public:
    void SetUp() override
    {
        frame_.setCentralWidget(new QTextEdit);
        frame_.resize(900, 600);
        bar_ = new CSizingTabCtrlBar("Panel", &frame_);
        frame_.addDockWidget(Qt::LeftDockWidgetArea, bar_);
        field_ = new QLineEdit;
        list_ = new QListWidget;
        list_->addItems({"alpha", "delta", "omega"});
        ASSERT_TRUE(bar_->AddTabView("Field", field_, -1));
        ASSERT_TRUE(bar_->AddTabView("List", list_, -1));
        for (const auto& shortcut : {std::pair{QKeySequence("Ctrl+S"), &saves_}, {QKeySequence("D"), &letters_},
                                     {QKeySequence("F5"), &functions_}, {QKeySequence("Ctrl+C"), &frameCopies_}}) {
            auto* action = new QAction(&frame_);
            action->setShortcut(shortcut.first);
            int* count = shortcut.second;
            QObject::connect(action, &QAction::triggered, [count] { ++*count; });
            frame_.addAction(action);
        }
        frame_.show();
        QApplication::setActiveWindow(&frame_);
        QApplication::processEvents();
    }
    void ClickTab(int index)
    {
        QTest::mouseClick(bar_->Tabs(), Qt::LeftButton, {}, bar_->Tabs()->tabRect(index).center());
        QApplication::processEvents();
    }

    QMainWindow frame_;
    CSizingTabCtrlBar* bar_ = nullptr;
    QLineEdit* field_ = nullptr;
    QListWidget* list_ = nullptr;
    int saves_ = 0, letters_ = 0, functions_ = 0, frameCopies_ = 0;
};

TEST_F(TabBarTest, AClickedTabShowsItsViewAlone)
{
    ASSERT_EQ(bar_->Tabs()->count(), 2);
    EXPECT_EQ(bar_->Tabs()->tabText(1), "List");
    EXPECT_EQ(bar_->CurrentTab(), 0);
    EXPECT_EQ(bar_->GetActiveTabView(), field_);
    EXPECT_TRUE(field_->isVisible());
    EXPECT_FALSE(list_->isVisible());
    EXPECT_FALSE(list_->isEnabled());
    EXPECT_EQ(bar_->GetTabWindow(-1), nullptr);
    EXPECT_EQ(bar_->GetTabWindow(2), nullptr);

    ClickTab(1);
    EXPECT_EQ(bar_->CurrentTab(), 1);
    EXPECT_TRUE(list_->isVisible());
    EXPECT_TRUE(list_->isEnabled());
    EXPECT_TRUE(list_->hasFocus());
    EXPECT_FALSE(field_->isVisible());
    EXPECT_FALSE(field_->isEnabled());
    ClickTab(0);
    EXPECT_EQ(bar_->GetActiveTabView(), field_);
    EXPECT_TRUE(field_->hasFocus());

    // A tab inserted before the active one keeps that one active.
    ASSERT_TRUE(bar_->AddTabView("First", new QListWidget, 0));
    EXPECT_EQ(bar_->CurrentTab(), 1);
    EXPECT_EQ(bar_->Tabs()->currentIndex(), 1);
    EXPECT_FALSE(bar_->GetTabWindow(0)->isVisible());
    // Removing the active tab destroys its view and leaves no tab active.
    QPointer<QLineEdit> field(field_);
    bar_->RemoveTab(1);
    EXPECT_TRUE(field.isNull());
    EXPECT_EQ(bar_->CurrentTab(), -1);
    EXPECT_EQ(bar_->Tabs()->count(), 2);
    bar_->SetActiveTab(1);
    EXPECT_EQ(bar_->GetActiveTabView(), list_);
    EXPECT_TRUE(list_->isVisible());
}

TEST_F(TabBarTest, KeysStayInTheViewsButTheFramesOwnReachTheFrame)
{
    field_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field_->hasFocus());
    QTest::keyClicks(field_, "add");
    EXPECT_EQ(field_->text(), "add");
    QTest::keyClick(field_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "add");
    QTest::keyClick(field_, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(field_, Qt::Key_F5);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(functions_, 1);
    EXPECT_EQ(letters_, 0);
    EXPECT_EQ(frameCopies_, 0);

    // Outside a text field too, a letter goes to the view (the list's search) and not the frame.
    ClickTab(1);
    ASSERT_TRUE(list_->hasFocus());
    QTest::keyClick(list_, Qt::Key_D);
    EXPECT_EQ(letters_, 0);
    ASSERT_NE(list_->currentItem(), nullptr);
    EXPECT_EQ(list_->currentItem()->text(), "delta");
    // Ctrl+C outside a text field is the frame's.
    QTest::keyClick(list_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(frameCopies_, 1);
}

TEST_F(TabBarTest, TheWidthTogglesBetweenTheUsersAndOneThatFitsTheView)
{
    frame_.resizeDocks({bar_}, {300}, Qt::Horizontal);
    QApplication::processEvents();
    const int user = bar_->width();
    ASSERT_GT(user, 200);
    const int around = user - field_->width();
    bar_->ToggleWidth();
    QApplication::processEvents();
    const int fitted = field_->sizeHint().width() + around + 8;
    EXPECT_EQ(bar_->width(), fitted);
    EXPECT_NE(fitted, user);
    bar_->ToggleWidth();
    QApplication::processEvents();
    EXPECT_EQ(bar_->width(), user);
}

// Keeps the last status text.
class StatusRecorder : public CConsolePresenter {
public:
    void SetStatusText(const char* text) override { status = text ? text : ""; }
    std::string status;
};

TEST_F(TabBarTest, ThePointerOverTheTabsSaysTab)
{
    StatusRecorder recorder;
    CPresenter* before = SetPresenter(&recorder);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(list_, &enter);
    EXPECT_EQ(recorder.status, "");
    QApplication::sendEvent(bar_->Tabs(), &enter);
    EXPECT_EQ(recorder.status, "Tab");
    SetPresenter(before);
}

} // namespace tab_bar_test
