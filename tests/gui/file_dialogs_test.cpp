// The file dialogs and File/New on Qt's offscreen platform, driven as a user would: File Open
// with several files and a name completed from the file type, Save As to a new name read back from
// disk, a save that cannot be written, and new documents of each kind.
#include "app/window_settings.h"
#include "text_window_helpers.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/new_file_dialog.h"
#include "gui/ondrix_app.h"
#include "gui/text_view.h"
#include "netlist/run_object.h"
#include "support/message_dialog.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include "../common/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers every message box that opens with its default button and keeps its text.
class BoxRecorder : public QObject {
public:
    BoxRecorder()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }
    std::string AllTexts() const
    {
        std::string all;
        for (const std::string& text : texts_)
            all += text + "\n";
        return all;
    }
    const std::vector<std::string>& Texts() const { return texts_; }
    const std::vector<std::string>& Captions() const { return captions_; }

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<CMessageBoxWindow*>(modal)) {
            texts_.push_back(box->findChild<QLabel*>("messageText")->text().toStdString());
            captions_.push_back(box->windowTitle().toStdString());
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->isDefault()) {
                    button->click();
                    return;
                }
            box->PressButton(kIdCancel);
        } else if (auto* plain = qobject_cast<QMessageBox*>(modal)) {
            texts_.push_back(plain->text().toStdString());
            captions_.push_back(plain->windowTitle().toStdString());
            plain->defaultButton() ? plain->defaultButton()->click() : plain->reject();
        }
    }

    QTimer timer_;
    std::vector<std::string> texts_;
    std::vector<std::string> captions_;
};

// Runs the step on the first modal dialog of type T that opens (once); a dialog of that type still
// open after some seconds is rejected, so that a test never hangs.
template <class T>
class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(T&)> step) : step_(std::move(step))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Drive(); });
        timer_.start();
    }
    int Runs() const { return runs_; }

private:
    void Drive()
    {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (runs_ == 0) {
            ++runs_;
            step_(*dialog);
        } else if (++waited_ > 500) {
            dialog->reject();
        }
    }

    std::function<void(T&)> step_;
    QTimer timer_;
    int runs_ = 0;
    int waited_ = 0;
};

class FileDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { app_.ExitInstance(); }
    std::string Fixture(const std::string& as)
    {
        const std::string target = dir_ / as;
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir", target, fs::copy_options::overwrite_existing);
        return target;
    }
    CMainFrameWindow& Open(const std::vector<std::string>& files)
    {
        app_.InitInstance(files, -1);
        QApplication::processEvents();
        return *app_.Frame();
    }
    std::vector<std::string> WindowNames(CMainFrameWindow& frame) const
    {
        std::vector<std::string> names;
        for (QMdiSubWindow* window : frame.MdiArea().subWindowList(QMdiArea::CreationOrder))
            if (auto* text = dynamic_cast<CTxtFrame*>(window); text && text->HasDocument())
                names.push_back(text->DocumentName().toStdString());
        return names;
    }

    TempDir dir_;
    COndrixApp app_;
};

TEST_F(FileDialogsTest, OpenTakesSeveralFilesCompletesANameFromTheTypeAndRemembersFolderAndType)
{
    Fixture("a.cir");
    Fixture("c.stm");
    CMainFrameWindow& frame = Open({});
    BoxRecorder boxes;

    std::vector<std::string> filters;
    std::string title;
    DialogDriver<CKindFileDialog> driver([&](CKindFileDialog& dialog) {
        title = dialog.windowTitle().toStdString();
        for (const QString& filter : dialog.nameFilters())
            filters.push_back(filter.toStdString());
        dialog.setDirectory(QString::fromStdString(dir_.Path()));
        dialog.selectNameFilter(dialog.nameFilters().at(2));   // SPICE (*.CKT;*.STM)
        // "c" has no extension: the SPICE type completes it with its last pattern's, STM, which
        // finds c.stm.
        dialog.SetTypedName("\"a.cir\" \"c\"");
        dialog.accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileOpen));
    EXPECT_EQ(driver.Runs(), 1);
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(filters, (std::vector<std::string>{
                           "Schematic (*.CIR)", "Macro (*.MAC)", "SPICE (*.CKT *.STM)", "SPICE library (*.LIB)",
                           "IBIS (*.IBS)", "Model Library (*.LBR)", "Model Data (*.MDL)",
                           "Standard Passive Values (*.res *.cap *.ind)",
                           "Touchstone File (*.S*P *.Z*P *.Y*P *.G1P *.G2P *.H1P *.H2P *.T1P *.T2P *.A1P *.A2P)",
                           "Script (*.BAT)", "All Files (*)"}));
    EXPECT_EQ(WindowNames(frame), (std::vector<std::string>{"a.cir", "c.stm"}));
    EXPECT_EQ(boxes.Texts().size(), 0u) << boxes.AllTexts();

    // The next dialog starts in that folder with the SPICE type.
    EXPECT_EQ(FileDialogMemory().typeIndex, 3);
    ASSERT_NE(FileDialogMemory().LastFolder(kFolderKindData), nullptr);
    EXPECT_EQ(fs::path(*FileDialogMemory().LastFolder(kFolderKindData)), fs::path(dir_.Path()));
    std::string startFolder;
    int startType = 0;
    DialogDriver<CKindFileDialog> again([&](CKindFileDialog& dialog) {
        startFolder = dialog.directory().absolutePath().toStdString();
        startType = dialog.TypeIndex();
        dialog.reject();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileOpen));
    EXPECT_EQ(fs::path(startFolder), fs::path(dir_.Path()));
    EXPECT_EQ(startType, 3);
    EXPECT_EQ(WindowNames(frame).size(), 2u);
}

TEST_F(FileDialogsTest, TheNextDialogOpensWhereTheLastWasWithItsViewAndTheSettingsFileKeepsBoth)
{
    Fixture("a.cir");
    CMainFrameWindow& frame = Open({});
    BoxRecorder boxes;
    WindowSettings().fileDialogPlacement = WinRect{40, 30, 640, 430};
    WindowSettings().fileDialogView = 28715;   // list

    QPoint openedAt;
    bool openedAsList = false;
    DialogDriver<CKindFileDialog> driver([&](CKindFileDialog& dialog) {
        openedAt = dialog.frameGeometry().topLeft();
        openedAsList = dialog.viewMode() == QFileDialog::List;
        dialog.setViewMode(QFileDialog::Detail);
        dialog.move(120, 80);
        dialog.setDirectory(QString::fromStdString(dir_.Path()));
        dialog.SetTypedName("a.cir");
        dialog.accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileOpen));
    EXPECT_EQ(openedAt, QPoint(40, 30));
    EXPECT_TRUE(openedAsList);
    EXPECT_EQ(WindowNames(frame), (std::vector<std::string>{"a.cir"}));
    EXPECT_EQ(WindowSettings().fileDialogView, 28716);   // details
    EXPECT_EQ(WindowSettings().fileDialogPlacement.left, 120);
    EXPECT_EQ(WindowSettings().fileDialogPlacement.top, 80);

    // Written with the settings and read back at the next start.
    const WinRect placement = WindowSettings().fileDialogPlacement;
    const std::string settings = dir_ / "ondx.dat";
    ASSERT_EQ(SaveSettingsFile(settings), kStatusOk);
    EXPECT_NE(ReadBytes(settings).find("FileDialog View="), std::string::npos);
    WindowSettings().fileDialogView = 0;
    WindowSettings().fileDialogPlacement = WinRect{};
    ASSERT_EQ(LoadSettingsFile(settings), kStatusOk);
    EXPECT_EQ(WindowSettings().fileDialogView, 28716);
    EXPECT_EQ(WindowSettings().fileDialogPlacement.left, placement.left);
    EXPECT_EQ(WindowSettings().fileDialogPlacement.top, placement.top);
    EXPECT_EQ(WindowSettings().fileDialogPlacement.right, placement.right);
    EXPECT_EQ(WindowSettings().fileDialogPlacement.bottom, placement.bottom);
    EXPECT_EQ(boxes.Texts().size(), 0u) << boxes.AllTexts();
}

TEST_F(FileDialogsTest, ANameOnTheCommandLineIsCompletedAndOpensByItsKind)
{
    Fixture("rc.cir");
    WriteBytes(dir_ / "models.lbr", "binary");
    BoxRecorder boxes;
    CMainFrameWindow& frame = Open({dir_ / "rc", dir_ / "models.lbr"});
    EXPECT_EQ(WindowNames(frame), (std::vector<std::string>{"rc.cir"}));
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[0], "The windows of binary model libraries are not available yet: '" + (dir_ / "models.lbr") +
                                    "' cannot be opened.");
}

TEST_F(FileDialogsTest, OpenRefusesMissingFilesAndKindsWithoutWindows)
{
    WriteBytes(dir_ / "models.lbr", "binary");
    WriteBytes(dir_ / "m.mdl", "model program");
    WriteBytes(dir_ / "report.pdf", "%PDF");
    CMainFrameWindow& frame = Open({});
    BoxRecorder boxes;

    // A name that does not exist keeps the dialog open after the message.
    bool stayedOpen = false;
    DialogDriver<CKindFileDialog> missing([&](CKindFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(dir_.Path()));
        dialog.SetTypedName("absent.cir");
        dialog.accept();
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        dialog.reject();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileOpen));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[0], (dir_ / "absent.cir") + "\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(boxes.Captions()[0], "Open");

    // A binary library, a model program and a document of another program are refused, each with its message.
    DialogDriver<CKindFileDialog> refused([&](CKindFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(dir_.Path()));
        dialog.selectNameFilter(dialog.nameFilters().last());   // All Files
        dialog.SetTypedName("\"models.lbr\" \"m.mdl\" \"report.pdf\"");
        dialog.accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileOpen));
    ASSERT_EQ(boxes.Texts().size(), 4u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[1], "The windows of binary model libraries are not available yet: '" + (dir_ / "models.lbr") +
                                    "' cannot be opened.");
    EXPECT_EQ(boxes.Texts()[2], "The windows of model program files are not available yet: '" + (dir_ / "m.mdl") +
                                    "' cannot be opened.");
    EXPECT_EQ(boxes.Texts()[3], "Files with this extension are not loadable '" + (dir_ / "report.pdf") + "'");
    EXPECT_TRUE(WindowNames(frame).empty());
    // The All Files type has no folder kind: the remembered type stays the first.
    EXPECT_EQ(FileDialogMemory().typeIndex, 1);
}

TEST_F(FileDialogsTest, SaveAsWritesTheEditedTextUnderTheNewNameAndKeepsTheOldFile)
{
    const std::string original = Fixture("rc_step.cir");
    const std::string other = Fixture("other.cir");
    CMainFrameWindow& frame = Open({other, original});
    BoxRecorder boxes;
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Document().path, original);
    AppendLine(window->View(), "* edited");
    ASSERT_TRUE(window->IsChanged());
    const std::string edited = window->View().GetTextCopy();

    std::string title;
    std::string typedAtStart;
    DialogDriver<CKindFileDialog> driver([&](CKindFileDialog& dialog) {
        title = dialog.windowTitle().toStdString();
        typedAtStart = dialog.TypedName().toStdString();
        dialog.setDirectory(QString::fromStdString(dir_.Path()));
        // The other window's file is refused; the dialog stays open.
        dialog.SetTypedName("other.cir");
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.selectNameFilter(dialog.nameFilters().at(1));   // SPICE Circuit (*.CKT)
        // Without extension the type gives CKT.
        dialog.SetTypedName("copy");
        dialog.accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileSaveAs));
    EXPECT_EQ(driver.Runs(), 1);
    EXPECT_EQ(title, "Save As");
    EXPECT_EQ(typedAtStart, "rc_step.cir");
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[0], "That file name is already in use.\n" + other + ".");
    EXPECT_EQ(ReadBytes(other), ReadBytes(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir"));

    const std::string copy = dir_ / "copy.CKT";
    ASSERT_TRUE(fs::exists(copy));
    CTxtDoc readBack;
    ASSERT_EQ(readBack.LoadFile(copy), kStatusOk);
    // The settings trailer starts on a line of its own: a text without a last line end gets one.
    EXPECT_EQ(readBack.GetText(), edited + "\r\n");
    EXPECT_EQ(ReadBytes(original), ReadBytes(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir"));
    // The window is the new file's now, saved.
    EXPECT_EQ(window->DocumentName().toStdString(), "copy.CKT");
    EXPECT_EQ(window->Document().path, copy);
    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(std::string(RecentFiles().names[0]), copy);
    // No temporary file is left.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3);
}

TEST_F(FileDialogsTest, ChoosingAnotherTypeGivesTheTypedNameItsExtension)
{
    const std::string original = Fixture("net.lib");
    CMainFrameWindow& frame = Open({original});
    *FileDialogMemory().LastFolder(kFolderKindData) = dir_.Path();
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);

    struct Step {
        const char* typed;
        int type;             // 0-based, as the user picks it from the list
        const char* result;
    };
    const Step steps[] = {
        {"net.lib", 1, "net.ckt"},        // LIB is a type's extension: replaced, in the old letter case
        {"Net.LIB", 3, "Net.BAT"},
        {"notes.Txt", 3, "notes.Txt.Bat"},   // TXT is no type's: the new one is appended
        {"net.lib", 4, "net.lib"},        // All Files adds nothing
        {"plain", 2, "plain.STM"},        // letters beyond the old extension keep the table's case
    };
    std::vector<std::string> results;
    std::string folderAfterCkt;
    DialogDriver<CKindFileDialog> driver([&](CKindFileDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        for (const Step& step : steps) {
            dialog.SetTypedName(step.typed);
            // What the list does when the user picks an entry.
            types->setCurrentIndex(step.type);
            Q_EMIT types->activated(step.type);
            Q_EMIT types->textActivated(types->itemText(step.type));
            results.push_back(dialog.TypedName().toStdString());
            if (step.type == 1)
                folderAfterCkt = dialog.directory().absolutePath().toStdString();
        }
        dialog.reject();
    });
    EXPECT_EQ(window->SaveAs(), kStatusAlreadyReported);
    ASSERT_EQ(results.size(), std::size(steps));
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], steps[i].result) << steps[i].typed;
    // The SPICE circuit type belongs to the data folders: the dialog went to the last one.
    EXPECT_EQ(fs::path(folderAfterCkt), fs::path(dir_.Path()));
    EXPECT_EQ(window->Document().path, original);
}

TEST_F(FileDialogsTest, ASaveThatCannotBeWrittenIsReportedAndTheDocumentStaysChanged)
{
    const std::string original = Fixture("rc_step.cir");
    const fs::path locked = fs::path(dir_.Path()) / "locked";
    fs::create_directories(locked);
    const std::string target = (locked / "out.ckt").string();
    // The folder takes no new files; a user that may write anywhere still finds the save's
    // temporary name taken by a folder.
    fs::create_directories(target + ".saving~");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    CMainFrameWindow& frame = Open({original});
    BoxRecorder boxes;
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    AppendLine(window->View(), "* kept");

    DialogDriver<CKindFileDialog> driver([&](CKindFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(locked.string()));
        dialog.SetTypedName("out.ckt");
        dialog.accept();
    });
    EXPECT_EQ(window->SaveAs(), kMsgCannotAccessFile);
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[0], "Cannot access '" + target + "'.");
    EXPECT_FALSE(fs::exists(target));
    // Nothing was lost: the window keeps its file and its changes.
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(window->Document().path, original);
    EXPECT_EQ(window->DocumentName().toStdString(), "rc_step.cir");
    EXPECT_NE(window->View().GetTextCopy().find("* kept"), std::string::npos);
    EXPECT_EQ(ReadBytes(original), ReadBytes(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir"));

    // Save over the window's own file fails the same way: the file on disk is the old one, whole.
    fs::create_directories(original + ".saving~");
    ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    ASSERT_EQ(boxes.Texts().size(), 2u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[1], "Cannot access '" + original + "'.");
    EXPECT_EQ(ReadBytes(original), ReadBytes(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir"));
    EXPECT_TRUE(window->IsChanged());
    // Once the file can be written, Save keeps the changes.
    fs::remove_all(original + ".saving~");
    ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    EXPECT_EQ(boxes.Texts().size(), 2u) << boxes.AllTexts();
    EXPECT_FALSE(window->IsChanged());
    EXPECT_NE(ReadBytes(original).find("* kept"), std::string::npos);
}

TEST_F(FileDialogsTest, FileNewOpensTextWindowsUnderDefaultNamesAndRefusesKindsWithoutWindows)
{
    WriteBytes(dir_ / "circuit1.ckt", "* taken\n");
    CMainFrameWindow& frame = Open({});
    // The data folder is the folder of the most recent file.
    RecentFiles().Add((dir_ / "earlier.cir").c_str(), 0, nullptr);
    BoxRecorder boxes;
    ASSERT_TRUE(frame.CommandAction(kCmdFileNew)->isEnabled());

    // The dialog opens on the Schematic choice; a click on the text icon chooses that row.
    int startChoice = 0;
    std::vector<std::string> texts;
    DialogDriver<CNewFileDlg> first([&](CNewFileDlg& dialog) {
        startChoice = dialog.Choice();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "New");
        for (size_t i = 0; i < kNewFileChoiceCount; ++i)
            texts.push_back(dialog.Button(kNewFileChoices[i].radio)->text().toStdString());
        auto* icon = dialog.findChild<QLabel*>("newFileIcon130");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(icon, &press);
        dialog.accept();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdFileNew));
    EXPECT_EQ(startChoice, 11401);
    EXPECT_EQ(texts, (std::vector<std::string>{"&Schematic File (.cir)", "&Macro File (.mac)",
                                               "General &Text File (.txt)", "S&PICE File (.ckt)",
                                               "Text &Library File (.lib)", "&Binary Library File (.lbr)",
                                               "Model File (.mdl)", "Script File (.bat)"}));
    CTxtFrame* text = frame.TopTextFrame();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Document().path, dir_ / "text1.txt");
    EXPECT_TRUE(text->IsUntitled());
    EXPECT_TRUE(text->isMaximized());
    EXPECT_FALSE(text->IsChanged());
    EXPECT_TRUE(PlainText(text->View()).isEmpty());
    // A plain text is no netlist.
    EXPECT_EQ(text->Document().GetThread()->spiceDialect, kDialectNone);

    // The next dialog opens with the choice made last; a SPICE file passes over the name taken.
    auto chooseNew = [&](int radio) {
        int opened = 0;
        DialogDriver<CNewFileDlg> driver([&](CNewFileDlg& dialog) {
            opened = dialog.Choice();
            dialog.Choose(radio);
            dialog.accept();
        });
        EXPECT_TRUE(frame.OnCommand(kCmdFileNew));
        return opened;
    };
    EXPECT_EQ(chooseNew(11404), 11403);
    EXPECT_EQ(frame.TopTextFrame()->Document().path, dir_ / "circuit2.ckt");
    EXPECT_NE(frame.TopTextFrame()->Document().GetThread()->spiceDialect, kDialectNone);
    // Scripts count on with the texts.
    EXPECT_EQ(chooseNew(11408), 11404);
    EXPECT_EQ(frame.TopTextFrame()->Document().path, dir_ / "script2.bat");
    EXPECT_EQ(WindowNames(frame), (std::vector<std::string>{"text1.txt", "circuit2.ckt", "script2.bat"}));
    EXPECT_EQ(boxes.Texts().size(), 0u) << boxes.AllTexts();

    // A schematic circuit opens in its own window under its default name (the data folder's
    // counter of schematics, apart from the SPICE texts').
    chooseNew(11401);
    EXPECT_EQ(boxes.Texts().size(), 0u) << boxes.AllTexts();
    ASSERT_NE(frame.TopCircuitFrame(), nullptr);
    EXPECT_EQ(frame.TopCircuitFrame()->CircuitDocument().path, dir_ / "circuit1.cir");
    EXPECT_TRUE(frame.TopCircuitFrame()->IsUntitled());
    EXPECT_EQ(frame.TopCircuitFrame()->CircuitDocument().documentKind, kDocSchematic);
    EXPECT_EQ(frame.TopTextFrame()->Document().path, dir_ / "script2.bat");

    // The kinds whose windows do not exist yet are listed and refused.
    chooseNew(11406);
    chooseNew(11407);
    ASSERT_EQ(boxes.Texts().size(), 2u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find("binary model libraries are not available yet"), std::string::npos);
    EXPECT_NE(boxes.Texts()[1].find("model program files are not available yet"), std::string::npos);
    EXPECT_EQ(WindowNames(frame).size(), 3u);

    // Cancel changes nothing.
    DialogDriver<CNewFileDlg> cancel([](CNewFileDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(frame.OnCommand(kCmdFileNew));
    EXPECT_EQ(WindowNames(frame).size(), 3u);

    // New documents have no file yet: the next start has nothing of theirs to open again.
    frame.StoreWindowSettings();
    EXPECT_TRUE(WindowSettings().currentFiles.files.empty());
}

TEST_F(FileDialogsTest, SavingANewDocumentAsksForItsName)
{
    CMainFrameWindow& frame = Open({});
    RecentFiles().Add((dir_ / "earlier.cir").c_str(), 0, nullptr);
    BoxRecorder boxes;
    auto* text = dynamic_cast<CTxtFrame*>(NewDocumentOfKind(frame, kWindowKindText, "ckt"));
    ASSERT_NE(text, nullptr);
    text->View().ReplaceSel("* a new circuit\nR1 1 0 1k\n.END\n");

    // Cancelled: nothing is written and the document stays new and changed.
    {
        DialogDriver<CKindFileDialog> cancel([](CKindFileDialog& dialog) { dialog.reject(); });
        EXPECT_TRUE(frame.OnCommand(kCmdFileSave));
        EXPECT_EQ(cancel.Runs(), 1);
    }
    EXPECT_FALSE(fs::exists(dir_ / "circuit1.ckt"));
    EXPECT_TRUE(text->IsUntitled());
    EXPECT_TRUE(text->IsChanged());

    std::string typedAtStart;
    int typeAtStart = 0;
    DialogDriver<CKindFileDialog> save([&](CKindFileDialog& dialog) {
        typedAtStart = dialog.TypedName().toStdString();
        typeAtStart = dialog.TypeIndex();
        dialog.accept();
    });
    EXPECT_TRUE(frame.OnCommand(kCmdFileSave));
    EXPECT_EQ(typedAtStart, "circuit1.ckt");
    EXPECT_EQ(typeAtStart, 2);   // the type that lists CKT
    EXPECT_EQ(boxes.Texts().size(), 0u) << boxes.AllTexts();
    CTxtDoc readBack;
    ASSERT_EQ(readBack.LoadFile(dir_ / "circuit1.ckt"), kStatusOk);
    EXPECT_EQ(readBack.GetText(), "* a new circuit\nR1 1 0 1k\n.END\n");
    EXPECT_FALSE(text->IsUntitled());
    EXPECT_FALSE(text->IsChanged());
}

} // namespace
