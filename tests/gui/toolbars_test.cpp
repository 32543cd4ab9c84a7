// The main frame's tool bars: a button runs its command and is enabled by the command's rule; the
// user's buttons and bars, and where the bars stand, survive a restart ("Main Toolbar" in the
// settings file, "tool.dat" beside it); a damaged layout file is reported and leaves the default
// layout; separators stand only before a visible button; the bars' pictures against a golden.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/toolbar_layout.h"
#include "gui/command_table.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"
#include "gui/toolbar_pages.h"
#include "gui/standard_objects.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace toolbars_test {

namespace fs = std::filesystem;

constexpr int kFileBar = 0;
constexpr int kEditBar = 1;
constexpr int kWindowsBar = 3;

class ToolBarsTest : public CFrameFixture {
protected:
    ToolBarsTest() : CFrameFixture("toolbars_") {}
    // The frame of a start with the settings file in the test's folder.
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, (dir_ / "config" / "ondx.dat").string());
        QApplication::processEvents();
        return *app.Frame();
    }
    // Closes the frame as the user does (the settings and "tool.dat" are written).
    static void Quit(COndrixApp& app)
    {
        {
            CBoxAnswerer boxes(kIdYes, true);
            app.Frame()->close();
            QApplication::processEvents();
        }
        app.ExitInstance();
    }
    static ToolBarButton& Entry(CMainFrameWindow& frame, int id)
    {
        for (ToolBarButton& entry : frame.ToolBars().List())
            if (entry.commandId == id)
                return entry;
        static ToolBarButton none;
        ADD_FAILURE() << "no entry " << id;
        return none;
    }
    // The bar shows the button (on the bar, or in its overflow menu when the bar is too long).
    static bool Shows(CMainFrameWindow& frame, int id)
    {
        QToolButton* button = frame.ToolBars().Button(id);
        if (!button)
            return false;
        for (QAction* action : qobject_cast<QToolBar*>(button->parentWidget())->actions())
            if (auto* place = qobject_cast<QWidgetAction*>(action); place && place->defaultWidget() == button)
                return place->isVisible();
        ADD_FAILURE() << id << " has no place on its bar";
        return false;
    }
};

TEST_F(ToolBarsTest, AButtonRunsItsCommandAndFollowsItsEnableRule)
{
    CMainFrameWindow& frame = Open({});
    QToolButton* maximize = frame.ToolBars().Button(kCmdMaximize);
    ASSERT_NE(maximize, nullptr);
    EXPECT_TRUE(Shows(frame, kCmdMaximize));
    // Maximize needs a window; Limits an analysis window.
    EXPECT_FALSE(maximize->isEnabled());
    ASSERT_NE(frame.ToolBars().Button(kCmdLimits), nullptr);
    EXPECT_FALSE(frame.ToolBars().Button(kCmdLimits)->isEnabled());

    OpenNamedFile(frame, Fixture("rc_step.cir"));
    QApplication::processEvents();
    frame.UpdateCommandStates();
    QMdiSubWindow* window = frame.findChild<QMdiArea*>("mdiArea")->activeSubWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();
    ASSERT_TRUE(maximize->isEnabled());
    QTest::mouseClick(maximize, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(frame.ToolBars().Button(kCmdLimits)->isEnabled());

    // The tip names the command and its key; the status bar gets the command's prompt.
    EXPECT_EQ(frame.ToolBars().Button(kCmdFileOpen)->toolTip(),
              "Open (" + QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText) + ")");
    EXPECT_EQ(frame.ToolBars().Button(kCmdFileOpen)->statusTip(), "Opens an existing document.");
    // The mouse over a button shows its prompt, over the bar's empty part the bar's name.
    QToolBar* fileBar = frame.ToolBars().Bar(kFileBar);
    QToolButton* open = frame.ToolBars().Button(kCmdFileOpen);
    QEnterEvent onButton(QPointF(4, 4), open->mapTo(fileBar, QPointF(4, 4)), open->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(open, &onButton);
    EXPECT_EQ(frame.StatusText(), "Opens an existing document.");
    const QPointF empty(fileBar->width() - 2, fileBar->height() / 2);
    QEnterEvent onBar(empty, empty, fileBar->mapToGlobal(empty));
    QApplication::sendEvent(fileBar, &onBar);
    EXPECT_EQ(frame.StatusText(), "Tool bar:File");
    // A prompt with a tip line gives the tip, then the command's key.
    EXPECT_EQ(frame.ToolBars().Button(kCmdOperatingPointMethods)->toolTip(), "Operating Point Methods (Ctrl+Shift+O)");
}

TEST_F(ToolBarsTest, ButtonsWithoutAPictureOrAMenuItemAreNeverShown)
{
    CMainFrameWindow& frame = Open({});
    // Edit Clipboard List has a menu item but no picture; Make Quarter (17304) no menu item.
    for (int id : {12174, 17304}) {
        Entry(frame, id).shown = 1;
        EXPECT_EQ(frame.ToolBars().Button(id), nullptr) << id;
    }
    frame.ToolBars().UpdateButtons();
    for (int id : {12174, 17304})
        EXPECT_EQ(frame.ToolBars().Button(id), nullptr) << id;
}

TEST_F(ToolBarsTest, ASeparatorStandsOnlyBeforeAVisibleButton)
{
    CMainFrameWindow& frame = Open({});
    QToolBar* bar = frame.ToolBars().Bar(kWindowsBar);
    const auto visibleSeparators = [&] {
        int count = 0;
        for (QAction* action : bar->actions())
            count += action->isSeparator() && action->isVisible();
        return count;
    };
    // Windows bar: ... Make Max Multiple | ... Calculator | ... Show Error Window. By default
    // nothing visible follows either separator.
    EXPECT_EQ(visibleSeparators(), 0);
    Entry(frame, kCmdShowErrorWindow).shown = 1;
    frame.ToolBars().UpdateButtons();
    EXPECT_EQ(visibleSeparators(), 1);   // before Show Error Window; none with only hidden buttons to its right
    Entry(frame, kCmdShowErrorWindow).shown = 0;
    Entry(frame, 12289).shown = 1;   // the Component Editor, between the two separators
    frame.ToolBars().UpdateButtons();
    EXPECT_EQ(visibleSeparators(), 1);
    // A bar whose buttons are all hidden is hidden.
    for (int id : {kCmdTileVertical, kCmdMaximize, 12289})
        Entry(frame, id).shown = 0;
    frame.ToolBars().UpdateButtons();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ToolBarsTest, MainToolBarHidesAndShowsTheBarsThatHaveButtons)
{
    CMainFrameWindow& frame = Open({});
    QAction* command = frame.CommandAction(kCmdMainToolBar);
    ASSERT_NE(command, nullptr);
    // The component library loaded (as the panel or a circuit loads it).
    EnsureComponentLibraries();
    frame.UpdateCommandStates();
    EXPECT_TRUE(command->isChecked());
    // The Design and Help bars have no default button and stay hidden; the Component bar shows
    // the component buttons of the library's parts.
    EXPECT_FALSE(frame.ToolBars().Bar(2)->isHidden());
    EXPECT_TRUE(frame.ToolBars().Bar(6)->isHidden());
    EXPECT_TRUE(frame.ToolBars().Bar(7)->isHidden());
    EXPECT_FALSE(frame.ToolBars().Bar(kFileBar)->isHidden());
    command->trigger();
    for (int group = 0; group < kMainToolBarCount; ++group)
        EXPECT_TRUE(frame.ToolBars().Bar(group)->isHidden()) << group;
    EXPECT_FALSE(command->isChecked());
    // Ctrl+0 is its key.
    frame.activateWindow();
    QTest::keyClick(&frame, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(command->isChecked());
    EXPECT_FALSE(frame.ToolBars().Bar(kFileBar)->isHidden());
    EXPECT_FALSE(frame.ToolBars().Bar(kEditBar)->isHidden());
    EXPECT_TRUE(frame.ToolBars().Bar(7)->isHidden());
}

TEST_F(ToolBarsTest, ChosenButtonsAndTheBarsLayoutSurviveARestart)
{
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        Entry(frame, kCmdCut).shown = 0;
        Entry(frame, kCmdCascade).shown = 1;
        frame.ToolBars().UpdateButtons();
        frame.addToolBar(Qt::LeftToolBarArea, frame.ToolBars().Bar(kEditBar));
        frame.ToolBars().Bar(kWindowsBar)->hide();
        QApplication::processEvents();
        Quit(app);
    }
    ASSERT_TRUE(fs::exists(dir_ / "config" / "tool.dat"));
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        EXPECT_FALSE(Shows(frame, kCmdCut));
        EXPECT_TRUE(Shows(frame, kCmdCopy));
        EXPECT_TRUE(Shows(frame, kCmdCascade));
        EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(kEditBar)), Qt::LeftToolBarArea);
        EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(kFileBar)), Qt::TopToolBarArea);
        EXPECT_TRUE(frame.ToolBars().Bar(kWindowsBar)->isHidden());
        EXPECT_FALSE(frame.ToolBars().Bar(kFileBar)->isHidden());
        EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();

        // "Default Main Tool Bar" puts the buttons and the bars back.
        frame.CommandAction(kCmdDefaultMainToolBar)->trigger();
        EXPECT_TRUE(Shows(frame, kCmdCut));
        EXPECT_FALSE(Shows(frame, kCmdCascade));
        EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(kEditBar)), Qt::TopToolBarArea);
        EXPECT_FALSE(frame.ToolBars().Bar(kWindowsBar)->isHidden());
        Quit(app);
    }
}

TEST_F(ToolBarsTest, HiddenBarsStayHiddenAfterARestart)
{
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        frame.CommandAction(kCmdMainToolBar)->trigger();
        Quit(app);
    }
    COndrixApp app;
    CMainFrameWindow& frame = Start(app);
    EXPECT_FALSE(frame.ToolBars().AnyBarVisible());
    frame.CommandAction(kCmdMainToolBar)->trigger();
    EXPECT_FALSE(frame.ToolBars().Bar(kFileBar)->isHidden());
    Quit(app);
}

TEST_F(ToolBarsTest, ADamagedLayoutFileIsReportedAndTheDefaultLayoutKept)
{
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"no summary", "[BarState]\nBarID=14901\n", "does not begin with the section [BarState-Summary]"},
        {"a bar id that is no number",
         "[BarState-Summary]\nBars=1\n[BarState]\nBarID=59420\nBars=2\nBar#0=0\nBar#1=edit\n",
         "the value of BAR#1 is not a number"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01", 7), "bytes that are no text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_ / "config");
        std::ofstream(dir_ / "config" / "tool.dat", std::ios::binary) << c.text;
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        const std::string errors = frame.ErrorText().toStdString();
        EXPECT_NE(errors.find("The tool bar layout file '" + (dir_ / "config" / "tool.dat").string() + "' is damaged"),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_NE(errors.find("the tool bars keep their default layout."), std::string::npos) << errors;
        for (int group = 0; group < kMainToolBarCount; ++group)
            EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(group)), Qt::TopToolBarArea) << group;
        EXPECT_FALSE(frame.ToolBars().Bar(kFileBar)->isHidden());
        // The next close writes a good file again.
        Quit(app);
        CDockState state;
        std::string fault;
        EXPECT_EQ(ReadToolBarFile((dir_ / "config" / "tool.dat").string(), 800, 600, &state, &fault),
                  ToolFileRead::kRead)
            << fault;
    }
}

// The pictures of every button of the main bars, at 1x and 2x, on a light and on a dark palette.
QImage PictureSheet()
{
    std::vector<int> ids;
    for (size_t i = 0; i < kMainToolButtonCount; ++i)
        if (CommandHasPicture(kMainToolButtons[i].id))
            ids.push_back(kMainToolButtons[i].id);
    const int columns = 16;
    const int rows = static_cast<int>((ids.size() + columns - 1) / columns);
    const QPalette saved = QGuiApplication::palette();
    QImage sheet(columns * 40, 2 * rows * (20 + 40), QImage::Format_RGB32);
    QPainter painter(&sheet);
    int top = 0;
    for (const bool dark : {false, true}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Button, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef));
        palette.setColor(QPalette::ButtonText, dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x20, 0x20, 0x20));
        palette.setColor(QPalette::Base, dark ? QColor(0x2a, 0x2a, 0x2a) : QColor(0xff, 0xff, 0xff));
        QGuiApplication::setPalette(palette);
        for (const int scale : {1, 2}) {
            const int cell = 20 * scale;
            painter.fillRect(0, top, sheet.width(), rows * cell, palette.color(QPalette::Button));
            for (size_t i = 0; i < ids.size(); ++i) {
                QImage image = CommandIcon(ids[i]).pixmap(QSize(16, 16), scale).toImage();
                image.setDevicePixelRatio(1);   // drawn pixel for pixel
                painter.drawImage(static_cast<int>(i % columns) * cell + 2 * scale,
                                  top + static_cast<int>(i / columns) * cell + 2 * scale, image);
            }
            top += rows * cell;
        }
    }
    QGuiApplication::setPalette(saved);
    return sheet;
}

TEST_F(ToolBarsTest, TheBarsPicturesMatchTheirGolden)
{
    CMainFrameWindow& frame = Open({});
    frame.resize(1200, 700);
    QApplication::processEvents();
    // The bars as they stand in the frame.
    QImage bars(600, 30, QImage::Format_RGB32);
    bars.fill(frame.palette().color(QPalette::Window));
    {
        QPainter painter(&bars);
        int x = 0;
        for (int group : {kFileBar, kEditBar, kWindowsBar, 4, 5}) {
            QToolBar* bar = frame.ToolBars().Bar(group);
            if (bar->isHidden())
                continue;
            QImage image = bar->grab().toImage();
            image.setDevicePixelRatio(1);
            painter.drawImage(x, 0, image);
            x += image.width();
        }
    }
    golden::ExpectMatchesGolden(bars, "toolbars_main.png", "toolbars_main", {24, 1, 0.005});
    golden::ExpectMatchesGolden(PictureSheet(), "toolbars_pictures.png", "toolbars_pictures", {24, 1, 0.002});
}

TEST_F(ToolBarsTest, EveryPictureIsItsOwnAndTheWindowHasTheProgramsIcon)
{
    CMainFrameWindow& frame = Open({});
    EXPECT_FALSE(frame.windowIcon().isNull());
    // No two buttons show the same picture (at 2x on the present palette).
    std::vector<std::pair<int, QImage>> seen;
    for (size_t i = 0; i < kMainToolButtonCount; ++i) {
        const int id = kMainToolButtons[i].id;
        if (!CommandHasPicture(id))
            continue;
        const QImage image = CommandIcon(id).pixmap(QSize(16, 16), 2.0).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32)) << id;
        for (const auto& [other, picture] : seen)
            EXPECT_NE(image, picture) << id << " draws as " << other;
        seen.emplace_back(id, image);
    }
    EXPECT_GE(seen.size(), 50u);
}

// The "Main Tool Bar" page in a sheet of its own, shown (its controls filled).
struct CPageFixture {
    explicit CPageFixture(CMainFrameWindow& frame) : sheet("Preferences", nullptr, &frame, nullptr)
    {
        page = new CMainToolBarPage(frame.ToolBars(), [](const std::string&) {});
        sheet.AddPage(page);
        sheet.show();
        QApplication::processEvents();
    }
    // Selects the group of that name; false when the page does not list it.
    bool SelectGroup(const QString& name)
    {
        for (int row = 0; row < page->Groups()->count(); ++row)
            if (page->Groups()->item(row)->text() == name) {
                page->Groups()->setCurrentRow(row);
                return true;
            }
        return false;
    }
    // The item of a command in the button list, or null.
    QListWidgetItem* Item(CMainFrameWindow& frame, int id)
    {
        for (int row = 0; row < page->Buttons()->count(); ++row) {
            QListWidgetItem* item = page->Buttons()->item(row);
            if (frame.ToolBars().List()[static_cast<size_t>(item->data(Qt::UserRole).toInt())].commandId == id)
                return item;
        }
        return nullptr;
    }
    CPropertySheet2 sheet;
    CMainToolBarPage* page = nullptr;
};

TEST_F(ToolBarsTest, MainToolBarPageListsTheGroupsAndButtonsThatHavePictures)
{
    CMainFrameWindow& frame = Open({});
    CPageFixture f(frame);
    std::vector<std::string> groups;
    for (int row = 0; row < f.page->Groups()->count(); ++row)
        groups.push_back(f.page->Groups()->item(row)->text().toStdString());
    // Every group with a button that has a picture (the component buttons show their components).
    EXPECT_EQ(groups,
              (std::vector<std::string>{"File", "Edit", "Component", "Windows", "Options", "Analysis", "Design", "Help"}));
    ASSERT_TRUE(f.SelectGroup("Edit"));
    ASSERT_NE(f.Item(frame, kCmdCut), nullptr);
    EXPECT_EQ(f.Item(frame, kCmdCut)->checkState(), Qt::Checked);
    EXPECT_EQ(f.Item(frame, kCmdCut)->statusTip(), "Cuts the selection and puts it on the clipboard.");
    EXPECT_EQ(f.Item(frame, 12174), nullptr);   // Edit Clipboard List: no picture
    EXPECT_EQ(f.Item(frame, 17221), nullptr);   // no picture either
    EXPECT_EQ(f.page->Buttons()->item(0)->sizeHint().height(), 26);
}

TEST_F(ToolBarsTest, MainToolBarPageAppliesOnOkAndCancelPutsBackWhatApplyChanged)
{
    CMainFrameWindow& frame = Open({});
    {
        CPageFixture f(frame);
        ASSERT_TRUE(f.SelectGroup("Edit"));
        f.Item(frame, kCmdCut)->setCheckState(Qt::Unchecked);
        // "Show Button" follows the selected item.
        f.page->Buttons()->setCurrentItem(f.Item(frame, kCmdCut));
        EXPECT_FALSE(f.page->ShowButton()->isChecked());
        f.page->Buttons()->setCurrentItem(f.Item(frame, kCmdCopy));
        f.page->ShowButton()->click();
        EXPECT_EQ(f.Item(frame, kCmdCopy)->checkState(), Qt::Unchecked);
        // Nothing reaches the bars before OK.
        EXPECT_TRUE(Shows(frame, kCmdCut));
        ASSERT_TRUE(f.SelectGroup("Windows"));
        f.page->ShowBar()->click();   // the Windows bar off
        f.sheet.accept();
        EXPECT_FALSE(Shows(frame, kCmdCut));
        EXPECT_FALSE(Shows(frame, kCmdCopy));
        EXPECT_TRUE(Shows(frame, kCmdPaste));
        EXPECT_TRUE(frame.ToolBars().Bar(kWindowsBar)->isHidden());
        EXPECT_EQ(WindowSettings().mainToolBarShown[static_cast<size_t>(FindToolButtonRow(kCmdCut))], 0);
    }
    {
        // The next page opens on the group used last; Apply then Cancel undoes the Apply.
        CPageFixture f(frame);
        EXPECT_EQ(f.page->Groups()->currentItem()->text(), "Windows");
        EXPECT_FALSE(f.page->ShowBar()->isChecked());
        f.page->Button(kToolBarDefault)->click();
        EXPECT_TRUE(f.page->ShowBar()->isChecked());
        f.sheet.ApplyPages();
        EXPECT_TRUE(Shows(frame, kCmdCut));
        EXPECT_FALSE(frame.ToolBars().Bar(kWindowsBar)->isHidden());
        f.sheet.reject();
        EXPECT_FALSE(Shows(frame, kCmdCut));
        EXPECT_TRUE(frame.ToolBars().Bar(kWindowsBar)->isHidden());
    }
    {
        // All On shows every button with a picture, All Off none (and the bars then hide).
        CPageFixture f(frame);
        f.page->Button(kToolBarAllOn)->click();
        f.sheet.ApplyPages();
        EXPECT_TRUE(Shows(frame, kCmdCut));
        EXPECT_TRUE(Shows(frame, kCmdShowErrorWindow));
        EXPECT_TRUE(Shows(frame, 17756));
        EXPECT_FALSE(frame.ToolBars().Bar(7)->isHidden());
        // A component button with a name shows; one without (16 to 20) stays off.
        EXPECT_EQ(frame.ToolBars().List()[static_cast<size_t>(FindToolButtonRow(14200))].shown, 1);
        EXPECT_EQ(frame.ToolBars().List()[static_cast<size_t>(FindToolButtonRow(14215))].shown, 0);
        f.page->Button(kToolBarAllOff)->click();
        f.sheet.accept();
        EXPECT_FALSE(frame.ToolBars().AnyBarVisible());
    }
}

// Pixels of the image within 12 of the colour in every channel.
int PixelsNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += golden::Near(image.pixel(x, y), colour.rgb(), 12);
    return count;
}

TEST_F(ToolBarsTest, ButtonsDrawTheirOutlinesInThePalettesTextColour)
{
    CMainFrameWindow& frame = Open({});
    QToolButton* open = frame.ToolBars().Button(kCmdFileOpen);
    const QPalette saved = QApplication::palette();
    const struct {
        const char* name;
        QColor face;
        QColor text;
    } palettes[] = {{"light", QColor(0xef, 0xef, 0xef), QColor(0x20, 0x20, 0x20)},
                    {"dark", QColor(0x35, 0x35, 0x35), QColor(0xe0, 0xe0, 0xe0)}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QPalette palette = saved;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            palette.setColor(role, p.face);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, p.text);
        QApplication::setPalette(palette);
        QApplication::processEvents();
        const QImage image = open->grab().toImage();
        // The folder's outline is in the text colour, its inside yellow: both stand out of the face.
        EXPECT_GE(PixelsNear(image, p.text), 8);
        EXPECT_GE(PixelsNear(image, QColor(0xe0, 0xb0, 0x20)), 8);
        // The other palette's ink is nowhere.
        EXPECT_EQ(PixelsNear(image, p.text == palettes[0].text ? palettes[1].text : palettes[0].text), 0);
    }
    QApplication::setPalette(saved);
}

// The "Main Tool Bar" page follows a switch of the desktop's palette: its buttons' pictures are
// drawn again in the new palette's text colour (the dark one's light ink on a dark palette), and
// the other palette's ink is gone from the list.
TEST_F(ToolBarsTest, MainToolBarPageDrawsItsPicturesInTheNewPalette)
{
    CMainFrameWindow& frame = Open({});
    CPageFixture f(frame);
    ASSERT_TRUE(f.SelectGroup("File"));
    QListWidgetItem* open = f.Item(frame, kCmdFileOpen);
    ASSERT_NE(open, nullptr);
    const QPalette saved = QApplication::palette();
    // Inks that nothing else of the list is drawn in.
    const QColor light(0x10, 0x10, 0x90);
    const QColor dark(0xf0, 0xf0, 0x70);
    const struct {
        const char* name;
        QColor face;
        QColor base;
        QColor text;
    } palettes[] = {{"light", QColor(0xef, 0xef, 0xef), QColor(0xff, 0xff, 0xff), light},
                    {"dark", QColor(0x35, 0x35, 0x35), QColor(0x40, 0x40, 0x40), dark}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QPalette palette = saved;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            palette.setColor(role, p.face);
        palette.setColor(QPalette::Base, p.base);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, p.text);
        QApplication::setPalette(palette);
        QApplication::processEvents();
        // The cached colours of the owner-drawn controls (the colour popup's cells) follow.
        EXPECT_EQ(SystemColors().buttonFace, ColorValueOf(p.face));
        EXPECT_EQ(SystemColors().window, ColorValueOf(p.base));
        // What the list shows now, as the user sees it: the item of File > Open, its picture.
        QWidget* viewport = f.page->Buttons()->viewport();
        const QRect item = f.page->Buttons()->visualItemRect(open);
        ASSERT_FALSE(item.isEmpty());
        const QImage image = viewport->grab(item).toImage();
        EXPECT_GE(PixelsNear(image, p.text), 8);
        EXPECT_GE(PixelsNear(image, QColor(0xe0, 0xb0, 0x20)), 8);
        EXPECT_EQ(PixelsNear(image, p.text == light ? dark : light), 0);
    }
    QApplication::setPalette(saved);
}

} // namespace toolbars_test
