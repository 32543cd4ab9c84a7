// A new user's first start: the settings folder does not exist yet. Every action that writes the
// settings file makes its folder first, and none of them posts an error.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/command_table.h"
#include "gui/global_settings_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/paths_dialog.h"
#include "support/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace settings_folder_test {

namespace fs = std::filesystem;

class SettingsFolderTest : public CFrameFixture {
protected:
    SettingsFolderTest() : CFrameFixture("settings_folder_") {}
};

// Accepts or rejects the modal dialog of type T that the next command opens.
template <typename T>
void AnswerDialogWith(QObject* context, bool accept, bool* seen)
{
    QTimer::singleShot(50, context, [accept, seen] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        accept ? dialog->accept() : dialog->reject();
    });
}

struct SettingsAction {
    const char* name;
    std::function<void(CMainFrameWindow&, bool*)> act;
    std::vector<std::string> boxes;   // the message boxes the action asks, and nothing else
};

TEST_F(SettingsFolderTest, EveryActionThatWritesSettingsMakesTheirFolderFirst)
{
    const std::vector<SettingsAction> actions = {
        {"Global Settings OK",
         [](CMainFrameWindow& frame, bool* seen) {
             AnswerDialogWith<CGlobalSettingsDlg>(&frame, true, seen);
             ASSERT_TRUE(frame.OnCommand(kCmdGlobalSettings));
         },
         {}},
        {"Global Settings Cancel",
         [](CMainFrameWindow& frame, bool* seen) {
             AnswerDialogWith<CGlobalSettingsDlg>(&frame, false, seen);
             ASSERT_TRUE(frame.OnCommand(kCmdGlobalSettings));
         },
         {}},
        {"Paths OK",
         [](CMainFrameWindow& frame, bool* seen) {
             AnswerDialogWith<CPathsDialog>(&frame, true, seen);
             ASSERT_TRUE(frame.OnCommand(kCmdPaths));
         },
         {}},
        {"closing the main frame",
         [](CMainFrameWindow& frame, bool* seen) {
             *seen = true;
             ASSERT_TRUE(frame.close());
         },
         {"Quit Ondrix?"}},
    };
    for (const SettingsAction& action : actions) {
        SCOPED_TRACE(action.name);
        // Two levels that do not exist, as under a fresh home folder.
        const fs::path settings = dir_ / action.name / "config" / "ondrix" / "ondx.dat";
        ASSERT_FALSE(fs::exists(settings.parent_path()));
        COndrixApp app;
        app.InitInstance({}, -1, settings.string());
        QApplication::processEvents();
        bool seen = false;
        {
            CBoxAnswerer boxes(kIdYes, true);
            action.act(*app.Frame(), &seen);
            QApplication::processEvents();
            EXPECT_EQ(boxes.Texts(), action.boxes) << boxes.AllTexts();
        }
        EXPECT_TRUE(seen);
        std::error_code error;
        EXPECT_TRUE(fs::is_regular_file(settings, error));
        EXPECT_GT(fs::file_size(settings, error), 0u);
        app.ExitInstance();
    }
}

} // namespace settings_folder_test
