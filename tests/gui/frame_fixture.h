// What the window tests of the main frame share: a folder of the test's own (removed afterwards),
// the fixtures of tests/gui/data copied into it, and the program opened on files there.
#pragma once
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/error_edit.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/toolbar_bars.h"
#include "../common/test_folder.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// An analysis command of the Analysis menu (kCmdTransient, kCmdAc ...) on the circuit window on
// top, then Run in its Limits window: the view of the analysis window resized to 800 x 600, or null
// when a window did not open.
inline CG2DView* RunAnalysisWindow(CMainFrameWindow& frame, int command)
{
    frame.CommandAction(command)->trigger();
    if (!frame.LimitsWindow())
        return nullptr;
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    if (!frame.AnalysisWindow())
        return nullptr;
    CG2DView& view = frame.AnalysisWindow()->View();
    view.resize(800, 600);
    return &view;
}

// The same for Analysis > Transient.
inline CG2DView* RunTransientWindow(CMainFrameWindow& frame)
{
    return RunAnalysisWindow(frame, kCmdTransient);
}

// The height the window's own tool bar takes above its pages (0 without a shown bar) once the
// window is that wide (the bar's rows follow the width): a test that lays out the pages at a size
// of its own makes the window that much taller.
inline int OwnBarHeight(QWidget& window, int width)
{
    window.resize(width, window.height());
    QApplication::processEvents();
    const CToolBar2* bar = window.findChild<CToolBar2*>();
    if (!bar || bar->isHidden() || bar->orientation() != Qt::Horizontal)
        return 0;
    const auto* layout = qobject_cast<const QBoxLayout*>(window.layout());
    return bar->sizeHint().height() + (layout ? std::max(0, layout->spacing()) : 0);
}

class CFrameFixture : public ::testing::Test {
protected:
    explicit CFrameFixture(const char* prefix) : prefix_(prefix) {}
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / TestFolderName(prefix_);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // A button left down would make every move of the tests after this one a drag.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            ADD_FAILURE() << "the test left a mouse button down";
            if (QWidget* frame = app_.Frame())
                for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                    if (QGuiApplication::mouseButtons() & button)
                        QTest::mouseRelease(frame, button);
        }
        app_.ExitInstance();
        std::filesystem::remove_all(dir_);
    }
    // A fixture of tests/gui/data copied into the test's folder (runs write their output beside it).
    std::string Fixture(const std::string& name, const std::string& as = "")
    {
        const std::filesystem::path target = dir_ / (as.empty() ? name : as);
        std::filesystem::copy_file(std::filesystem::path(ONDRIX_TEST_DATA) / name, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }
    CMainFrameWindow& Open(const std::vector<std::string>& files)
    {
        app_.InitInstance(files, -1);
        QApplication::processEvents();
        return *app_.Frame();
    }
    // A double click on the first line of the error window that holds the text.
    static void DoubleClickErrorLineWith(CMainFrameWindow& frame, const QString& text)
    {
        auto* edit = frame.findChild<CErrorEdit*>("errorText");
        ASSERT_NE(edit, nullptr);
        for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
            if (block.text().contains(text)) {
                QTextCursor cursor(block);
                edit->setTextCursor(cursor);
                const QPoint at = edit->cursorRect(cursor).center() + QPoint(2, 0);
                DoubleClickAndRelease(edit->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no line holds " << text.toStdString() << " in " << frame.ErrorText().toStdString();
    }
    // The component panel put away: a test that lays out a window over the whole of the offscreen
    // screen (800 x 600) needs the width a first start's panel takes.
    static void HidePanel(CMainFrameWindow& frame)
    {
        if (frame.IsPanelVisible())
            frame.OnCommand(kCmdPanel);
        QApplication::processEvents();
    }
    // rc_step.cir's transient (V(OUT) = 1 - exp(-t/1 ms) up to 5 ms) in its window at 800 x 600,
    // laid out once; frame becomes its frame.
    CG2DView& ShowStepTransient(CMainFrameWindow*& frame)
    {
        frame = &Open({Fixture("rc_step.cir")});
        CG2DView* view = RunTransientWindow(*frame);
        EXPECT_NE(view, nullptr);
        view->RenderImage();
        return *view;
    }

    std::string prefix_;
    std::filesystem::path dir_;
    COndrixApp app_;
};
