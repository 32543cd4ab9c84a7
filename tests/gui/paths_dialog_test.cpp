// File > Paths... on Qt's offscreen platform: the dialog edits the folder lists, the user paths and
// the preferred-path sets and the command writes them to ondx.dat; a missing folder keeps the
// dialog open with its message unless missing folders are allowed; a user path's bad name is fixed
// on Yes; ".Path..." puts the lists into the circuit's text; Options > User Definitions opens the
// data folder's ONDX.INC.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "app/window_settings.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/paths_dialog.h"
#include "gui/text_view.h"
#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "support/message_dialog.h"
#include "text/txt_doc.h"
#include "../common/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using BoxAnswerer = CBoxAnswerer;

// Fixture for tests that read and write the process-wide path settings and library folders. Each
// test gets its own temporary directory, and both globals go back to their defaults when the
// fixture is destroyed, so a list set in one test cannot leak into the next.
class PathsDialogTest : public ::testing::Test {
protected:
    // Cleaning up here rather than at the end of each test also covers a test that stops early at
    // a failed ASSERT. The test body's frames and dialogs are already gone by then, while the
    // directory still exists, because members are destroyed after this body.
    ~PathsDialogTest() override
    {
        PathSettings() = CPathSettings{};
        ResetLibraryFolders();
    }
    // Makes the folder on disk and returns its full path. Tests that need a missing folder use dir
    // / name directly instead.
    std::string Folder(const std::string& name)
    {
        fs::create_directories(dir / name);
        return dir / name;
    }
    TempDir dir;
};

TEST_F(PathsDialogTest, ThePathsCommandWritesWhatTheDialogShowsToTheSettingsFile)
{
    CMainFrameWindow frame;
    const std::string settings = dir / "ondx.dat";
    frame.SetSettingsPath(settings);
    ASSERT_TRUE(frame.IsCommandEnabled(kCmdPaths));
    const std::string data = Folder("data");
    const std::string lib = Folder("lib");
    const std::string user = Folder("user");
    bool driven = false;
    // The command runs the dialog modally and does not return until it closes, so the steps that
    // drive it must be queued first. The timer then fires inside the dialog's own event loop.
    QTimer::singleShot(50, &frame, [&] {
        auto* dialog = qobject_cast<CPathsDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT in here leaves only the lambda, not the test. The driven flag, checked
        // after the command, shows that the steps really ran.
        ASSERT_NE(dialog, nullptr);
        driven = true;
        // With missing folders disallowed below, every folder entered has to exist, or accept()
        // would keep the dialog open and the command would not return.
        dialog->ListEdit(kPathKindData).setText(QString::fromStdString(data));
        dialog->ListEdit(kPathKindLibrary).setText(QString::fromStdString(lib));
        dialog->ListEdit(kPathKindPicture).setText(QString::fromStdString(data));
        dialog->ListEdit(kPathKindDocument).setText(QString::fromStdString(data));
        dialog->LookInSubfolders().setChecked(false);
        dialog->AllowNonExisting().setChecked(false);
        dialog->AddUserPath(CUserPath{"MyLibs", user});
        // The new set is expected to carry the folders typed above: the file must hold
        // Title="Mine" followed directly by the same Data and Library lists.
        EXPECT_TRUE(dialog->AddPreferredPath("Mine"));
        dialog->SetInitialPath(kInitialPathCurrent);
        dialog->accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdPaths));
    ASSERT_TRUE(driven);
    const std::string text = ReadBytes(settings);
    // Each entry must occur as one unbroken run of bytes, so those spanning several lines also
    // check the order of the lines and their CR LF ends.
    for (const std::string& line : std::vector<std::string>{"ONDXDATA=" + data + "\r\n", "ModelLibPath=" + lib + "\r\n", "LookInSubfolders=False\r\n",
          "AllowNonExistingPaths=False\r\n", "[Path Groups]\r\nInitialPath=Current\r\n",
          "Title=\"Mine\"\r\nData=\"" + data + "\"\r\nLibrary=\"" + lib + "\"\r\n", "User=MyLibs,\"" + user + "\"\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The file reads back into the lists.
    SetDefaultSettings();
    // Guards the check that follows: if the defaults already equalled the saved folder, the load
    // could do nothing and still pass.
    ASSERT_NE(PathSettings().data, data);
    ASSERT_EQ(LoadSettingsFile(settings), 0);
    EXPECT_EQ(PathSettings().data, data);
    EXPECT_EQ(LibraryFolders(), std::vector<std::string>{lib});
    EXPECT_EQ(PathSettings().lookInSubfolders, 0);
    EXPECT_EQ(PathSettings().initialPath, kInitialPathCurrent);
    ASSERT_EQ(PathSettings().userPaths.size(), 1u);
    EXPECT_EQ(PathSettings().userPaths[0].list, user);
    // The sets: the default one and the one added.
    ASSERT_EQ(PathSettings().groups.size(), 2u);
    EXPECT_EQ(PathSettings().groups[1].title, "Mine");
}

// One dialog is accepted three times without being run modally. The count of messages is
// cumulative: 1 after the data folder, 2 after the user path, still 2 once missing folders are
// allowed.
TEST_F(PathsDialogTest, AMissingFolderKeepsTheDialogOpenUnlessMissingFoldersAreAllowed)
{
    CMainFrameWindow frame;   // its presenter shows the message boxes
    BoxAnswerer answerer(kIdOk);
    const std::string missing = dir / "missing";
    // A marker value: as long as it stays, a refused accept() has written nothing to the settings.
    PathSettings().data = "/before";
    CPathsDialog dialog(nullptr, &frame);
    dialog.ListEdit(kPathKindData).setText(QString::fromStdString(missing));
    // The other lists are emptied so that the data folder alone can cause the message; an empty
    // list is not reported as missing.
    dialog.ListEdit(kPathKindLibrary).setText("");
    dialog.ListEdit(kPathKindPicture).setText("");
    dialog.ListEdit(kPathKindDocument).setText("");
    dialog.AllowNonExisting().setChecked(false);
    dialog.accept();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("The path '" + missing + "' does not exist."), std::string::npos) << answerer.texts[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(PathSettings().data, "/before");
    // A user path with a missing folder is refused the same way.
    dialog.ListEdit(kPathKindData).setText(QString::fromStdString(Folder("here")));
    dialog.AddUserPath(CUserPath{"U", missing});
    dialog.accept();
    ASSERT_EQ(answerer.texts.size(), 2u);
    EXPECT_EQ(dialog.UserPathList().currentRow(), 0);
    EXPECT_EQ(PathSettings().data, "/before");
    // Allowed, the lists are taken as they are.
    dialog.AllowNonExisting().setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(answerer.texts.size(), 2u);
    EXPECT_EQ(PathSettings().data, dir / "here");
    ASSERT_EQ(PathSettings().userPaths.size(), 1u);
    EXPECT_EQ(PathSettings().userPaths[0].list, missing);
}

// Names are compared without regard to case, so "mylibs" clashes with "MyLibs". No leaves the
// dialog open with the name untouched; Yes appends a number to the name as typed, giving
// "mylibs1", and accepts.
TEST_F(PathsDialogTest, AUserPathNameThatIsTakenIsFixedOnYes)
{
    CMainFrameWindow frame;
    BoxAnswerer answerer(kIdNo);
    const std::vector<CUserPath> others = {{"MyLibs", "/a"}};
    CUserPathDialog dialog(others, -1, CUserPath{"mylibs", "/b"}, &frame);
    dialog.accept();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("The specified user path name already exists."), std::string::npos);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NameEdit().text().toStdString(), "mylibs");
    answerer.SetAnswer(kIdYes);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Record().name, "mylibs1");
    EXPECT_EQ(dialog.Record().list, "/b");
}

TEST_F(PathsDialogTest, DotPathReplacesTheStatementsOfTheCheckedKindsBeforeTheEnd)
{
    CTxtEditWnd text;
    // Covers a statement with a "+" continuation line, which must go along with it, one in lower
    // case, and a LIB statement that must stay.
    text.SetText("Circuit\n.PATH DATA \"/old1\"\n+ \"/old1b\"\nR1 1 0 1\n.path data /old2\n.PATH LIB /keep\n.END\n");
    CPathsDialog dialog(&text);
    // The list is split at the semicolon into one quoted statement per folder; the space inside
    // "/n 2" does not split it.
    dialog.ListEdit(kPathKindData).setText("/n1;/n 2");
    dialog.ListEdit(kPathKindLibrary).setText("/unused");
    // Only the first kind, data, is checked, so the library list typed above must not reach the
    // text and the LIB statement there survives.
    const bool kinds[4] = {true, false, false, false};
    dialog.WriteDotPathStatements(kinds);
    EXPECT_EQ(text.GetTextCopy(),
              "Circuit\nR1 1 0 1\n.PATH LIB /keep\n.PATH DATA \"/n1\"\n.PATH DATA \"/n 2\"\n.END\n");
}

TEST_F(PathsDialogTest, UserDefinitionsOpensTheGlobalIncludeFileOfTheDataFolder)
{
    CMainFrameWindow frame;
    const std::string data = Folder("data");
    WriteBytes(data + "/ONDX.INC", ".PARAM RLOW=1K\n");
    // The first folder of the list does not exist, so the command has to go on to the second to
    // find the file.
    PathSettings().data = dir / "absent" + ";" + data;
    ASSERT_TRUE(frame.IsCommandEnabled(kCmdUserDefinitions));
    ASSERT_TRUE(frame.OnCommand(kCmdUserDefinitions));
    CTxtFrame* top = frame.TopTextFrame();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Document().path, data + "/ONDX.INC");
    EXPECT_NE(top->View().GetTextCopy().find(".PARAM RLOW=1K"), std::string::npos);
}

// A user who has no definitions yet gets the file made, empty, and opened; what cannot be made is
// said once, naming the file.
TEST_F(PathsDialogTest, DefinitionsThatDoNotExistYetAreMadeEmpty)
{
    CMainFrameWindow frame;
    BoxAnswerer answerer(kIdOk, true);
    const std::string data = Folder("data");
    const std::string lib = Folder("lib");
    PathSettings().data = data;
    // The two commands look in different lists: user definitions in the data folders, measure
    // definitions in the library folders.
    SetLibraryFolders({lib});
    struct Case {
        int command;
        std::string file;
    };
    for (const Case& c : {Case{kCmdUserDefinitions, data + "/ONDX.INC"}, Case{kCmdMeasureDefinitions, lib + "/MEASURE.LIB"}}) {
        SCOPED_TRACE(c.file);
        // Without this, a file left there beforehand would pass for one the command made.
        ASSERT_FALSE(fs::exists(c.file));
        ASSERT_TRUE(frame.OnCommand(c.command));
        EXPECT_TRUE(fs::exists(c.file));
        EXPECT_EQ(fs::file_size(c.file), 0u);
        CTxtFrame* top = frame.TopTextFrame();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->Document().path, c.file);
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    // A data "folder" that is a file: the one message names the file that could not be made.
    const std::string blocked = dir / "blocked";
    // No file can be created beneath a path that is itself a regular file, so the creation is sure
    // to fail.
    WriteBytes(blocked, "not a folder");
    PathSettings().data = blocked;
    // The windows opened in the loop are still there, so the failure is checked against this count
    // rather than zero.
    const size_t before = frame.MdiArea().subWindowList().size();
    // The command still reports itself as handled when the file cannot be made; the failure shows
    // only in the message and the unchanged window count.
    ASSERT_TRUE(frame.OnCommand(kCmdUserDefinitions));
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find(blocked), std::string::npos) << answerer.AllTexts();
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), before);
}

} // namespace
