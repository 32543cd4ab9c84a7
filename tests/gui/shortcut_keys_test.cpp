// The keyboard shortcuts of the window program on Qt's offscreen platform: the default keys run
// their commands from the frame and from an analysis window, a key assigned on the Shortcuts page
// of the Preferences runs its command after OK, is kept in ondx.dat's "Shortcuts" and survives a
// restart, a key two commands hold runs one of them, and a button image painted in the Button
// Editor shows on the tool bar and survives a restart ("User Bitmaps", "Tool Bitmaps").
#include "frame_fixture.h"
#include "modal_answer.h"
#include "app/shortcut_table.h"
#include "gui/button_editor.h"
#include "gui/frame_shortcuts.h"
#include "gui/help_commands.h"
#include "gui/new_file_dialog.h"
#include "app/file_kinds.h"
#include "gui/command_table.h"
#include "gui/prefs_dialog.h"
#include "gui/prefs_more_pages.h"
#include "gui/shortcut_page.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "plots/g2d_doc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace shortcut_keys_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The settings files end their lines with CR LF.
    std::string lines = text.str();
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    return lines;
}

CPrefShortcutPage* ShowShortcutPage(CPreferenceDlg& dialog)
{
    for (int i = 0; i < dialog.GetPageCount(); ++i)
        if (dialog.GetPage(i)->TemplateId() == kShortcutPageTemplate)
            dialog.SetActivePage(i);
    return qobject_cast<CPrefShortcutPage*>(dialog.GetActivePage());
}

// Selects the listed command whose path is the text.
bool SelectPath(CPrefShortcutPage& page, const QString& path)
{
    for (int i = 0; i < page.Commands()->count(); ++i)
        if (page.Commands()->item(i)->text() == path) {
            page.Commands()->setCurrentRow(i);
            return true;
        }
    ADD_FAILURE() << "no command " << path.toStdString();
    return false;
}

// The centre of a cell of the editor's grid.
QPoint CellCentre(const CImageEditGrid& grid, int column, int row)
{
    const QRect raster = grid.rect().adjusted(2, 2, -2, -2);
    const int width = raster.width() / 23;
    const int height = raster.height() / 22;
    return {raster.left() + (column + 3) * width + width / 2, raster.top() + (row + 3) * height + height / 2};
}

// The pixel of a tool button's picture at 16 by 15.
QColor ButtonPixel(const QToolButton& button, int x, int y)
{
    return button.icon().pixmap(QSize(16, 15)).toImage().pixelColor(x, y);
}

// A menu that tells the text Qt paints for an item (its text, and after a tab the key text).
class CMenuProbe : public QMenu {
public:
    QString PaintedText(QAction* action)
    {
        addAction(action);
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        removeAction(action);
        return option.text;
    }
};

class ShortcutKeysTest : public CFrameFixture {
protected:
    ShortcutKeysTest() : CFrameFixture("shortcut_keys_") {}
    void TearDown() override
    {
        CFrameFixture::TearDown();
        ResetShortcutsToDefault();
        Shortcuts().userImages.clear();
        Shortcuts().englishKeys = false;
    }
    fs::path Settings() const { return dir_ / "ondx.dat"; }
    CMainFrameWindow& Start(const std::vector<std::string>& files = {})
    {
        app_.InitInstance(files, -1, Settings().string());
        QApplication::processEvents();
        CMainFrameWindow& frame = *app_.Frame();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        return frame;
    }
    void Restart()
    {
        app_.ExitInstance();
        Start();
    }
    void RunPreferences(CMainFrameWindow& frame, std::function<void(CPreferenceDlg&)> answer)
    {
        CModalAnswer<CPreferenceDlg> modal(std::move(answer));
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
        QApplication::setActiveWindow(&frame);
    }
    // Presses the key on the widget; how often the command's action ran.
    static int Press(CMainFrameWindow& frame, QWidget& target, int id, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QSignalSpy spy(frame.CommandAction(id), &QAction::triggered);
        QTest::keyClick(&target, key, modifiers);
        return static_cast<int>(spy.count());
    }
};

TEST_F(ShortcutKeysTest, DefaultKeysRunTheirCommandsFromTheFrame)
{
    CMainFrameWindow& frame = Start({Fixture("rc_step.cir")});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int id;
        const char* menuKey;   // the key text of its menu item
    } cases[] = {
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, kCmdShowErrorWindow, "Ctrl+Alt+E"},
        {Qt::Key_0, Qt::ControlModifier, kCmdMainToolBar, "Ctrl+0"},
        {Qt::Key_F5, Qt::ShiftModifier, kCmdCascade, "Shift+F5"},
        {Qt::Key_F4, Qt::ShiftModifier, kCmdTileVertical, "Shift+F4"},
        {Qt::Key_A, Qt::ControlModifier, kCmdSelectAll, "Ctrl+A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Press(frame, frame, c.id, c.key, c.modifiers), 1) << c.menuKey;
        EXPECT_EQ(frame.CommandAction(c.id)->shortcut().toString(), c.menuKey);
    }
    // Their effects: the error window and the tool bars went and come back with a second press.
    EXPECT_FALSE(frame.IsErrorBarVisible());
    EXPECT_FALSE(frame.ToolBars().AnyBarVisible());
    QTest::keyClick(&frame, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&frame, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(frame.IsErrorBarVisible());
    EXPECT_TRUE(frame.ToolBars().AnyBarVisible());
    // Alt+1 sets up the transient analysis: its Limits window opens.
    ASSERT_EQ(Press(frame, frame, kCmdTransient, Qt::Key_1, Qt::AltModifier), 1);
    ASSERT_NE(frame.LimitsWindow(), nullptr);

    // The desktop's keys beside the table's: Ctrl+W and Ctrl+F4 close, Ctrl+Q exits, F1 is help,
    // Ctrl+Y and the desktop's Redo redo.
    const QList<QKeySequence> close = frame.CommandAction(kCmdFileClose)->shortcuts();
    EXPECT_TRUE(close.contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    EXPECT_TRUE(close.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
    EXPECT_TRUE(frame.CommandAction(kCmdExit)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    EXPECT_EQ(frame.CommandAction(kCmdFileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(frame.CommandAction(kCmdRedo)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
}

TEST_F(ShortcutKeysTest, AnAnalysisWindowsKeysRunItsCommands)
{
    CMainFrameWindow& frame = Start({Fixture("rc_step.cir")});
    // Outside an analysis window Ctrl+Home and F6 run nothing of the plots.
    EXPECT_TRUE(frame.CommandAction(kCmdRestoreLimitScales)->shortcuts().isEmpty());
    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    QApplication::setActiveWindow(&frame);
    view->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int id;
    } cases[] = {
        {Qt::Key_F6, Qt::NoModifier, kCmdAutoScale},
        {Qt::Key_Home, Qt::ControlModifier, kCmdRestoreLimitScales},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, kCmdTrackerCursor},
        {Qt::Key_F7, Qt::NoModifier, kCmdScaleMode},
        {Qt::Key_F8, Qt::NoModifier, kCmdCursorMode},
        {Qt::Key_Home, Qt::AltModifier, kCursorTop},
        {Qt::Key_F10, Qt::NoModifier, kCmdProperties},
    };
    for (const auto& c : cases) {
        if (c.id == kCmdProperties) {
            // The property sheet is modal: it is closed at once.
            CModalAnswer<QDialog> close([](QDialog& sheet) { sheet.reject(); });
            EXPECT_EQ(Press(frame, *view, c.id, c.key, c.modifiers), 1) << c.id;
            continue;
        }
        EXPECT_EQ(Press(frame, *view, c.id, c.key, c.modifiers), 1) << c.id;
    }
    EXPECT_TRUE(frame.IsCommandChecked(kCmdTrackerCursor));
    EXPECT_EQ(view->Mode(), kAnalysisModeCursor);
    // The desktop's New keeps Ctrl+N: Normalize at Cursor does not take it.
    EXPECT_FALSE(frame.CommandAction(kCmdNormalizeAtCursor)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_N)));

    // Auto Scale moved from F6 to Ctrl+Alt+A: F6 leaves a zoomed plot as it is, the new key scales it.
    const size_t autoScale = static_cast<size_t>(FindCommandRow(kCmdAutoScale));
    RemoveKey(autoScale, 0);
    ASSERT_TRUE(AssignKey(autoScale, 0x600 | 'A'));
    frame.ApplyShortcutKeys();
    QApplication::setActiveWindow(&frame);   // after the property sheet
    CPlot& plot = view->Document().PlotArray()->front();
    const double end = plot.maximum[kPlotX];
    view->Zoom(true);
    const double zoomed = plot.maximum[kPlotX];
    ASSERT_LT(zoomed, end);
    QTest::keyClick(view, Qt::Key_F6);
    EXPECT_EQ(plot.maximum[kPlotX], zoomed);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], end);
}

TEST_F(ShortcutKeysTest, AKeyAssignedOnThePageRunsItsCommandAndIsKept)
{
    CMainFrameWindow& frame = Start();
    ASSERT_TRUE(frame.statusBar()->isVisible());
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        // The filter lists the commands whose path holds it, whatever the case of either.
        QTest::keyClicks(page->Filter(), "status B");
        ASSERT_EQ(page->Commands()->count(), 1);
        EXPECT_EQ(page->Commands()->item(0)->text(), "Options.Status Bar");
        page->Commands()->setCurrentRow(0);
        EXPECT_EQ(page->Keys()->count(), 0);
        EXPECT_FALSE(page->Button(kShortcutRemove)->isEnabled());
        page->HotKey()->setFocus();
        QTest::keyClick(page->HotKey(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(page->HotKey()->Key(), 0x64B);
        EXPECT_EQ(page->HotKey()->text(), "Ctrl+Alt+K");
        EXPECT_EQ(page->UsedBy()->count(), 0);
        page->Button(kShortcutAssign)->click();
        // The filter is cleared, the command stays selected with its new key.
        EXPECT_TRUE(page->Filter()->text().isEmpty());
        EXPECT_EQ(page->Commands()->currentItem()->text(), "Options.Status Bar");
        ASSERT_EQ(page->Keys()->count(), 1);
        EXPECT_EQ(page->Keys()->itemText(0), "Ctrl+Alt+K");
        dialog.accept();
    });
    EXPECT_EQ(frame.CommandAction(kCmdStatusBar)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QTest::keyClick(&frame, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(frame.statusBar()->isVisible());
    QTest::keyClick(&frame, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(frame.statusBar()->isVisible());
    // The dialog wrote the settings: only the changed key, its code and its text.
    const std::string text = ReadText(Settings());
    EXPECT_NE(text.find("[Shortcuts]\nSTATUSBAR=1611 ; Ctrl+Alt+K\n"), std::string::npos) << text;

    Restart();
    CMainFrameWindow& again = *app_.Frame();
    EXPECT_EQ(again.CommandAction(kCmdStatusBar)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QTest::keyClick(&again, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(again.statusBar()->isVisible());
    QTest::keyClick(&again, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);

    // Cancel: the frame's keys stay as they were (the table keeps the page's change until the
    // next OK or start).
    RunPreferences(again, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(SelectPath(*page, "Options.Status Bar"));
        page->HotKey()->setFocus();
        QTest::keyClick(page->HotKey(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        page->Button(kShortcutAssign)->click();
        EXPECT_EQ(page->Keys()->count(), 2);
        dialog.reject();
    });
    EXPECT_EQ(again.CommandAction(kCmdStatusBar)->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)});
    EXPECT_EQ(Press(again, again, kCmdStatusBar, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier), 0);
}

TEST_F(ShortcutKeysTest, AKeyTwoCommandsHoldRunsOneOfThem)
{
    CMainFrameWindow& frame = Start();
    // Alt+6 is the default key of DC OP Worst Case and of Worst Case in the same table: the first
    // row has it.
    EXPECT_TRUE(frame.CommandAction(16903)->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_6)));
    EXPECT_FALSE(frame.CommandAction(16902)->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_6)));
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(SelectPath(*page, "Options.Status Bar"));
        // The key of Show Error Window: "Currently used by:" names it, and selecting the entry
        // selects the command.
        page->HotKey()->setFocus();
        QTest::keyClick(page->HotKey(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(page->UsedBy()->count(), 1);
        EXPECT_EQ(page->UsedBy()->item(0)->text(), "Options.Show Error Window");
        page->Button(kShortcutAssign)->click();   // Status Bar holds it too now
        page->HotKey()->setFocus();
        QTest::keyClick(page->HotKey(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(page->UsedBy()->count(), 2);
        page->UsedBy()->setCurrentRow(1);
        EXPECT_EQ(page->Commands()->currentItem()->text(), "Options.Show Error Window");
        EXPECT_EQ(page->Keys()->itemText(0), "Ctrl+Alt+E");
        // Remove takes the selected key of the selected command.
        page->Button(kShortcutRemove)->click();
        EXPECT_EQ(page->Keys()->count(), 0);
        dialog.accept();
    });
    EXPECT_TRUE(frame.CommandAction(kCmdShowErrorWindow)->shortcuts().isEmpty());
    EXPECT_EQ(Press(frame, frame, kCmdStatusBar, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_FALSE(frame.statusBar()->isVisible());

    // "Default" puts both back: Show Error Window has its key again.
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        page->Button(kShortcutDefault)->click();
        dialog.accept();
    });
    EXPECT_EQ(frame.CommandAction(kCmdShowErrorWindow)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    EXPECT_TRUE(frame.CommandAction(kCmdStatusBar)->shortcuts().isEmpty());
}

TEST_F(ShortcutKeysTest, APaintedButtonImageShowsOnTheToolBarAndIsKept)
{
    CMainFrameWindow& frame = Start();
    QToolButton* tile = frame.ToolBars().Button(kCmdTileVertical);
    ASSERT_NE(tile, nullptr);
    const QColor before = ButtonPixel(*tile, 0, 0);
    int chosen = -2;
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(SelectPath(*page, "Windows.Tile Vertical"));
        EXPECT_FALSE(page->Button(kShortcutRemovePicture)->isEnabled());
        CModalAnswer<CButtonEditorDlg> editor([&](CButtonEditorDlg& dlg) {
            // A command's own picture cannot be painted or deleted.
            EXPECT_FALSE(dlg.Button(kButtonEditorDelete)->isEnabled());
            EXPECT_FALSE(dlg.Button(kButtonEditorFill)->isEnabled());
            dlg.Button(kButtonEditorAdd)->click();
            EXPECT_EQ(dlg.Selected(), kUserImageBase);
            EXPECT_TRUE(dlg.Button(kButtonEditorFill)->isEnabled());
            dlg.Colour() = 0x0000FF;   // red
            QTest::mouseClick(dlg.Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(*dlg.Grid(), 0, 0));
            // The outer border of three cells is no cell.
            QTest::mouseClick(dlg.Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(*dlg.Grid(), -2, 5));
            dlg.accept();
            chosen = dlg.Selected();
        });
        page->Button(kShortcutAssignPicture)->click();
        EXPECT_TRUE(editor.Answered());
        EXPECT_TRUE(page->Button(kShortcutRemovePicture)->isEnabled());
        dialog.accept();
    });
    EXPECT_EQ(chosen, kUserImageBase);
    ASSERT_EQ(Shortcuts().userImages.size(), 1u);
    EXPECT_EQ(Shortcuts().userImages[0][0], 0x0000FFu);
    EXPECT_EQ(Shortcuts().userImages[0][1], kColorNone);
    // The tool bar's button shows the painted cell and nothing else.
    EXPECT_EQ(ButtonPixel(*tile, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(ButtonPixel(*tile, 5, 5).alpha(), 0);
    EXPECT_NE(before, QColor(255, 0, 0));
    const std::string text = ReadText(Settings());
    EXPECT_NE(text.find("[User Bitmaps]\nTILEV=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BITMAP_USER_DATA_1_0=#FF0000,T,T,T,T,T,T,T,T,T,T,T,T,T,T,T\n"), std::string::npos) << text;

    Restart();
    QToolButton* again = app_.Frame()->ToolBars().Button(kCmdTileVertical);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ButtonPixel(*again, 0, 0), QColor(255, 0, 0));
}

TEST_F(ShortcutKeysTest, TheButtonEditorsCopiesAndCancel)
{
    CMainFrameWindow& frame = Start();
    ResetShortcutsToDefault();
    Shortcuts().userImages.clear();
    const int row = FindCommandRow(kCmdAbout);
    ASSERT_GE(row, 0);
    // "Insert Copy of" a command's picture: its background cells carry the button face's colour.
    CModalAnswer<CButtonEditorDlg> copy([&](CButtonEditorDlg& dlg) {
        EXPECT_EQ(dlg.Selected(), row);
        dlg.Button(kButtonEditorInsertCopy)->click();
        EXPECT_EQ(dlg.Selected(), kUserImageBase);
        // Cancel after painting keeps the painted cell.
        dlg.Colour() = 0x00FF00;
        QTest::mouseClick(dlg.Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(*dlg.Grid(), 15, 14));
        dlg.reject();
    });
    EXPECT_EQ(OpenButtonEditor(row, &frame), -1);
    ASSERT_EQ(Shortcuts().userImages.size(), 1u);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const uint32_t faceCell = static_cast<uint32_t>(face.red()) | (static_cast<uint32_t>(face.green()) << 8) |
                              (static_cast<uint32_t>(face.blue()) << 16);
    int faceCells = 0;
    for (uint32_t cell : Shortcuts().userImages[0])
        faceCells += cell == faceCell;
    EXPECT_GT(faceCells, 0);
    EXPECT_EQ(Shortcuts().userImages[0][0], faceCell);   // the corner is outside the About picture's disc
    for (uint32_t cell : Shortcuts().userImages[0])
        EXPECT_NE(cell, kColorNone);
    EXPECT_EQ(Shortcuts().userImages[0][kImageCols * kImageRows - 1], 0x00FF00u);
    EXPECT_EQ(Shortcuts().imageOverride[static_cast<size_t>(row)], kNoOverride);

    // Fill and Delete on the user image; Delete selects the item before it.
    CModalAnswer<CButtonEditorDlg> fill([&](CButtonEditorDlg& dlg) {
        EXPECT_EQ(dlg.Selected(), kUserImageBase);
        dlg.Colour() = 0;
        dlg.Button(kButtonEditorFill)->click();
        EXPECT_EQ(Shortcuts().userImages[0], [] {
            CButtonImage black;
            black.fill(0);
            return black;
        }());
        dlg.Button(kButtonEditorDelete)->click();
        EXPECT_TRUE(Shortcuts().userImages.empty());
        EXPECT_LT(dlg.Selected(), kUserImageBase);
        dlg.accept();
    });
    EXPECT_LT(OpenButtonEditor(kUserImageBase, &frame), kUserImageBase);
}

// A desktop in another language: Qt's key names of the "QShortcut" context translated as a German
// desktop has them.
class CGermanKeyNames : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (std::string_view(context) != "QShortcut")
            return {};
        const std::string_view text(source);
        if (text == "Ctrl")
            return "Strg";
        if (text == "PgUp")
            return "Bild auf";
        return {};
    }
};

// The key texts are the desktop's (in its language) unless "Use English Shortcut Keys" is on:
// then Ctrl with Page Up reads "Ctrl+Page Up" on every desktop. A click on the box sets the flag
// at once (Cancel puts it back); the settings file keeps it for the next start.
TEST_F(ShortcutKeysTest, UseEnglishShortcutKeysNamesTheKeysInEnglishAndIsKept)
{
    constexpr int kCtrlPageUp = kKeyCtrl | kKeyExtended | kVkPrior;
    CMainFrameWindow& frame = Start();
    CGermanKeyNames german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(FormatHotKey(kCtrlPageUp, 0), "Strg+Bild auf");
    EXPECT_EQ(FormatHotKey(kKeyCtrl | 'N', kHotKeyParens), "(Strg+N)");
    const auto showLanguagePage = [](CPreferenceDlg& dialog) {
        for (int i = 0; i < dialog.GetPageCount(); ++i)
            if (dialog.GetPage(i)->TemplateId() == kPrefLanguagePage)
                dialog.SetActivePage(i);
        return qobject_cast<CPrefLanguagePage*>(dialog.GetActivePage());
    };
    // Cancel after a click: the flag is back off.
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefLanguagePage* page = showLanguagePage(dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->EnglishKeys().text().toStdString(), "Use English Shortcut Keys");
        EXPECT_FALSE(page->EnglishKeys().isChecked());
        page->EnglishKeys().click();
        EXPECT_TRUE(Shortcuts().englishKeys);
        EXPECT_EQ(FormatHotKey(kCtrlPageUp, 0), "Ctrl+Page Up");
        dialog.reject();
    });
    EXPECT_FALSE(Shortcuts().englishKeys);
    EXPECT_EQ(FormatHotKey(kCtrlPageUp, kHotKeySpaced), "Strg + Bild auf");
    // OK: English names everywhere a key is written, the tool bars' tips too.
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefLanguagePage* page = showLanguagePage(dialog);
        ASSERT_NE(page, nullptr);
        page->EnglishKeys().click();
        dialog.accept();
    });
    EXPECT_TRUE(Shortcuts().englishKeys);
    EXPECT_EQ(FormatHotKey(kCtrlPageUp, 0), "Ctrl+Page Up");
    EXPECT_EQ(GetShortcutText(kCmdFileNew, kHotKeyParens), "(Ctrl+N)");
    ASSERT_NE(frame.ToolBars().Button(kCmdFileNew), nullptr);
    EXPECT_TRUE(frame.ToolBars().Button(kCmdFileNew)->toolTip().contains("(Ctrl+N)"))
        << frame.ToolBars().Button(kCmdFileNew)->toolTip().toStdString();
    const std::string text = ReadText(Settings());
    EXPECT_NE(text.find("\nEnglishShortcutKeys=True\n"), std::string::npos) << text;
    Shortcuts().englishKeys = false;
    Restart();
    EXPECT_TRUE(Shortcuts().englishKeys);
    EXPECT_EQ(FormatHotKey(kCtrlPageUp, 0), "Ctrl+Page Up");
    QCoreApplication::removeTranslator(&german);
}

// The fixed keys are not the user's: the Shortcuts page lists none of them (the analysis window's
// Pause, on its Pause key, is not there to be given another). An alias row shows its target's key:
// a key given to Options > View > Last ("DM_LAST") shows on the Measure button's tip of a
// schematic window and in the menu, and runs Last.
TEST_F(ShortcutKeysTest, TheFixedKeysAreNotListedAndTheMeasureButtonShowsItsTargetsKey)
{
    CMainFrameWindow& frame = Start();
    ASSERT_NE(frame.CommandAction(kCmdPause), nullptr);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < page->Commands()->count(); ++i) {
            page->Commands()->setCurrentRow(i);
            const int row = page->SelectedRow();
            EXPECT_TRUE(IsListedRow(static_cast<size_t>(row))) << page->Commands()->item(i)->text().toStdString();
            EXPECT_NE(kShortcutRows[row].id, kCmdPause);
        }
        QTest::keyClicks(page->Filter(), "Last");
        ASSERT_TRUE(SelectPath(*page, "Options.View.Last"));
        page->HotKey()->setFocus();
        QTest::keyClick(page->HotKey(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        page->Button(kShortcutAssign)->click();
        dialog.accept();
    });
    EXPECT_EQ(GetShortcutText(kCmdMeasureLast, 0), "Ctrl+Alt+J");
    EXPECT_EQ(GetShortcutText(kCmdMeasureMenu, 0), "Ctrl+Alt+J");
    EXPECT_EQ(frame.CommandAction(kCmdMeasureLast)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    CCircuitFrame* window = NewDocumentOfKind(frame, kWindowKindSchematic, "cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = window->findChild<CToolBar2*>();
    ASSERT_NE(bar, nullptr);
    for (ToolBarButton& entry : bar->List())
        if (entry.commandId == kCmdMeasureMenu)
            entry.shown = 1;
    bar->CreateBar();
    QApplication::processEvents();
    QToolButton* button = bar->Button(kCmdMeasureMenu);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->toolTip().endsWith("(Ctrl+Alt+J)")) << button->toolTip().toStdString();
    // The fixed Pause key's text is its own, and the run's Pause keeps it.
    EXPECT_EQ(GetShortcutText(kCmdPause, 0), "Pause");
}

// The menus show the command table's key texts: the desktop's names (a German desktop's "Strg")
// while "Use English Shortcut Keys" is off, the English ones while it is on, where Qt would paint
// its own names of the action's key. A text the program gives an item later (Undo naming its step)
// keeps the key; a command whose key is removed shows none. An alias row's item shows its target's
// key.
TEST_F(ShortcutKeysTest, MenuItemsShowTheTablesKeyTexts)
{
    CMainFrameWindow& frame = Start();
    CGermanKeyNames german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    const size_t statusBar = static_cast<size_t>(FindCommandRow(kCmdStatusBar));
    ASSERT_TRUE(AssignKey(statusBar, kKeyCtrl | kKeyExtended | kVkPrior));
    frame.ApplyShortcutKeys();
    CMenuProbe probe;
    const struct {
        int id;
        const char* desktop;   // the item's painted text with the desktop's names
        const char* english;   // and with "Use English Shortcut Keys"
    } cases[] = {
        {kCmdFileNew, "&New...\tStrg+N", "&New...\tCtrl+N"},
        {kCmdStatusBar, "&Status Bar\tStrg+Bild auf", "&Status Bar\tCtrl+Page Up"},
        {kCmdShowErrorWindow, "Show Error Window\tStrg+Alt+E", "Show Error Window\tCtrl+Alt+E"},
        {kCmdUndo, "Can't Undo\tStrg+Z", "Can't Undo\tCtrl+Z"},
        {kCmdSchematicAutoScale, "Auto Scale\tF6", "Auto Scale\tF6"},
    };
    for (const bool english : {false, true}) {
        Shortcuts().englishKeys = english;
        frame.ApplyShortcutKeys();
        frame.UpdateCommandStates();   // Undo's text given again
        for (const auto& c : cases) {
            QAction* action = frame.CommandAction(c.id);
            ASSERT_NE(action, nullptr) << c.id;
            EXPECT_EQ(probe.PaintedText(action).toStdString(), english ? c.english : c.desktop) << c.id;
        }
    }
    // Qt's own name of the key would be the desktop's.
    EXPECT_EQ(frame.CommandAction(kCmdFileNew)->shortcut().toString(QKeySequence::NativeText).toStdString(), "Strg+N");
    // The item's text is found in the File menu with the key.
    QMenu* file = nullptr;
    for (QAction* title : frame.menuBar()->actions())
        if (title->text() == "&File")
            file = title->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(frame.CommandAction(kCmdFileNew)));

    // The key removed: no key text, and Qt paints none either (the table's key was its only key).
    RemoveKey(statusBar, 0);
    frame.ApplyShortcutKeys();
    EXPECT_TRUE(frame.CommandAction(kCmdStatusBar)->shortcuts().isEmpty());
    EXPECT_EQ(probe.PaintedText(frame.CommandAction(kCmdStatusBar)).toStdString(), "&Status Bar");

    // An alias row: the Measure button's command shows the key of Options > View > Last.
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindCommandRow(kCmdMeasureLast)), kKeyCtrl | kKeyAlt | 'J'));
    frame.ApplyShortcutKeys();
    const QString last = probe.PaintedText(frame.CommandAction(kCmdMeasureLast));
    const QString measure = probe.PaintedText(frame.CommandAction(kCmdMeasureMenu));
    EXPECT_EQ(last.section('\t', 1).toStdString(), "Ctrl+Alt+J");
    EXPECT_EQ(measure.section('\t', 1), last.section('\t', 1));
    EXPECT_EQ(measure.toStdString(), "Measure\tCtrl+Alt+J");
    QCoreApplication::removeTranslator(&german);
}

// The listed rows of commands the program has carry their command ids: the Shortcuts page lists
// them under their menu paths with their keys, the settings keep their keys by name, and their
// default keys run them (F6 fits a schematic page into its window, Ctrl+B moves a text between
// the drawing and the text page).
TEST_F(ShortcutKeysTest, RowsOfTheProgramsCommandsAreListedAndTheirKeysRunThem)
{
    CMainFrameWindow& frame = Start({Fixture("edit_rc.cir")});
    auto* window = qobject_cast<CCirFrame*>(frame.TopCircuitFrame());
    ASSERT_NE(window, nullptr);
    frame.MdiArea().setActiveSubWindow(window);
    window->resize(640, 480 + OwnBarHeight(*window, 640));
    QApplication::processEvents();
    const struct {
        const char* name;
        int id;
        const char* path;   // on the Shortcuts page
        const char* key;    // its default key there
    } rows[] = {
        {"AUTOSCALECIR", kCmdSchematicAutoScale, "Windows.Auto Scale", "F6"},
        {"GRID_NONE", kCmdNoGrid, "Options.View.No Grid", ""},
        {"GRID_NORMAL", kCmdNoGrid + 1, "Options.View.Grid", ""},
        {"GRID_BOLD_5", kCmdNoGrid + 2, "Options.View.Grid Bold 5", ""},
        {"GRAPH_PAPER", kCmdGraphPaper, "Options.View.Graph Paper", "Ctrl+Alt+G"},
        {"CLEARCUTWIRE", kCmdClearCutWire, "Edit.Clear Cut Wire", "Ctrl+Del"},
        {"CIR_MAKEMACRO", kCmdMakeMacro, "Edit.Box.Make Macro", "Ctrl+M"},
        {"TOLERANCE", kCmdTolerances, "Edit.Change.Tolerances", "Ctrl+Shift+T"},
        {"MOVETEXT", kCmdMoveText, "Edit.Move Text", "Ctrl+B"},
        {"TOGGLETEXT", kCmdToggleDrawingText, "Windows.Toggle Drawing/Text", "Ctrl+G"},
        {"TRACKER_MOUSE", kCmdTrackerMouse, "Scope.Trackers.Mouse", "Ctrl+M"},
        {"DM_PEAK", kCmdMeasurePeak, "Options.View.Peak", ""},
        {"CURRENT", kCmdShowCurrent, "Options.View.Current", ""},
        {"LABEL_DATA_POINTS", kCmdLabelDataPoints, "Scope.Label Data Points", ""},
    };
    for (const auto& r : rows) {
        const int row = FindShortcutRow(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(kShortcutRows[row].id, r.id) << r.name;
        EXPECT_EQ(FindCommandRow(r.id), row) << r.name;
        EXPECT_NE(frame.CommandAction(r.id), nullptr) << r.name;
    }
    // A key given to a grid style (Ctrl+Alt+G to Graph Paper) is listed with it.
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("GRAPH_PAPER")), kKeyCtrl | kKeyAlt | 'G'));
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefShortcutPage* page = ShowShortcutPage(dialog);
        ASSERT_NE(page, nullptr);
        for (const auto& r : rows) {
            if (!SelectPath(*page, r.path))
                continue;
            EXPECT_EQ(kShortcutRows[page->SelectedRow()].id, r.id) << r.path;
            EXPECT_EQ(page->Keys()->count() ? page->Keys()->itemText(0).toStdString() : std::string(), r.key) << r.path;
        }
        dialog.accept();
    });
    // The settings keep the key by the row's name.
    const std::string text = ReadText(Settings());
    EXPECT_NE(text.find("\nGRAPH_PAPER=1607 ; Ctrl+Alt+G\n"), std::string::npos) << text;

    // F6 on the schematic page runs Auto Scale: the page is zoomed to fit, F6 again goes back.
    auto* page = qobject_cast<CCirView*>(window->Pages().currentWidget());
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(&frame);
    page->setFocus();
    ASSERT_EQ(page->Zoom(), 1.0);
    EXPECT_EQ(Press(frame, *page, kCmdSchematicAutoScale, Qt::Key_F6, Qt::NoModifier), 1);
    EXPECT_NE(page->Zoom(), 1.0);
    EXPECT_EQ(Press(frame, *page, kCmdSchematicAutoScale, Qt::Key_F6, Qt::NoModifier), 1);
    EXPECT_EQ(page->Zoom(), 1.0);
    // The grid style's key: Graph Paper becomes the page's grid.
    EXPECT_FALSE(frame.IsCommandChecked(kCmdGraphPaper));
    EXPECT_EQ(Press(frame, *page, kCmdGraphPaper, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_TRUE(frame.IsCommandChecked(kCmdGraphPaper));
}

} // namespace shortcut_keys_test
