// The Grid and Graphics buttons of the window bars and the pane, scale and cursor commands whose
// rows the shortcut table carries: the Grid button of a schematic window opens the six grid styles
// under itself (the fifth names the user's interval) and the one chosen becomes the page's grid
// (chosen again, the grid goes); the button is checked while a grid shows. The Graphics button of
// an analysis window opens the graphic-object modes of the window's bar with their pictures, and
// the one chosen becomes the window's mode; the button is checked while one of them is the mode. A
// schematic page draws none of them: there the button is disabled. The alias rows give the buttons'
// tips the keys of Grid and Line; keys given to Split Horizontal, Split Vertical, Remove Splitters,
// Delete All Objects, Auto Scale Visible Region, Keep Cursors on Same Branch and Performance Tag
// run them; their pictures are the program's own.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/shortcut_table.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "gui/page_view.h"
#include "gui/prefs_dialog.h"
#include "gui/schematic_window.h"
#include "gui/shortcut_page.h"
#include "gui/toolbar_icons.h"
#include "plots/g2d_doc.h"

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace grid_graphics_buttons_test {
namespace {

constexpr int kGridNormal = kCmdNoGrid + 1;
constexpr int kGridBold5 = kCmdNoGrid + 2;
constexpr int kGridBoldUserStyle = kCmdNoGrid + 4;

// The text of a menu item without its mnemonic marks and its key.
std::string Plain(const QString& text)
{
    QString plain = text.section('\t', 0, 0);
    plain.remove('&');
    return plain.toStdString();
}

class GridGraphicsButtonsTest : public CFrameFixture {
protected:
    GridGraphicsButtonsTest() : CFrameFixture("ondrix_gridgraphic_") {}
    void TearDown() override
    {
        CFrameFixture::TearDown();
        ResetShortcutsToDefault();
        Shortcuts().englishKeys = false;
        for (auto& choice : WindowSettings().kindToolBars)
            choice = {};
    }
    CCirFrame& OpenSchematic(const std::string& fixture)
    {
        frame_ = &Open({Fixture(fixture)});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        window_->resize(640, 480 + OwnBarHeight(*window_, 640));
        QApplication::processEvents();
        frame_->UpdateCommandStates();
        return *window_;
    }
    CCirView& MainPage() const
    {
        auto* view = qobject_cast<CCirView*>(window_->PaneTabs(kMainCirPane)->currentWidget());
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The window's bar with every entry of the commands shown, whatever the screen's width.
    static CToolBar2& ShowOnBar(QWidget& window, const std::vector<int>& ids)
    {
        CToolBar2* bar = window.findChild<CToolBar2*>();
        EXPECT_NE(bar, nullptr);
        for (ToolBarButton& entry : bar->List())
            if (std::find(ids.begin(), ids.end(), entry.commandId) != ids.end())
                entry.shown = 1;
        bar->CreateBar();
        QApplication::processEvents();
        return *bar;
    }
    // Clicks the button; when its pop-up opens, hands it to the function (which chooses or closes).
    // False when no pop-up opened.
    static bool WithPopup(QToolButton& button, const std::function<void(QMenu&)>& use)
    {
        bool opened = false;
        QTimer::singleShot(0, &button, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            use(*menu);
            if (menu->isVisible())
                menu->close();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QApplication::processEvents();
        return opened;
    }
    // Presses the key on the widget; how often the command's action ran.
    int Press(QWidget& target, int id, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QSignalSpy spy(frame_->CommandAction(id), &QAction::triggered);
        QApplication::setActiveWindow(frame_);
        target.setFocus();
        QTest::keyClick(&target, key, modifiers);
        return static_cast<int>(spy.count());
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
};

// The Grid button opens the six styles under itself; each choice becomes the page's grid, which
// the page paints and the circuit keeps; the current style chosen again takes the grid away. The
// button is checked while a grid shows.
TEST_F(GridGraphicsButtonsTest, TheGridButtonsStylesBecomeThePagesGrid)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSchematic("edit_rc.cir");
    CToolBar2& bar = ShowOnBar(*window_, {kCmdGridMenu});
    QToolButton* button = bar.Button(kCmdGridMenu);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->toolTip().toStdString(), "Grid");
    CCirView& page = MainPage();
    page.Options().gridStyle = kCmdNoGrid;
    // Options > View's user style names the page's interval.
    const int interval = page.Options().userBoldSpacing;
    page.Options().userBoldSpacing = 7;
    frame_->UpdateCommandStates();
    EXPECT_EQ(Plain(frame_->CommandAction(kGridBoldUserStyle)->text()), "Bold Grids User (7)");
    page.Options().userBoldSpacing = interval;
    frame_->UpdateCommandStates();
    EXPECT_FALSE(button->isChecked());

    const std::string user = "Bold Grids User (" + std::to_string(page.Options().userBoldSpacing) + ")";
    // A key of the user's style shows after its text.
    Shortcuts().englishKeys = true;
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("GRID_BOLD_USER")), kKeyCtrl | kKeyAlt | 'Q'));
    frame_->ApplyShortcutKeys();
    const struct {
        int item;    // the entry chosen
        int style;   // the page's grid after it
    } steps[] = {
        {1, kGridNormal},           {5, kCmdGraphPaper}, {5, kCmdNoGrid},
        {4, kGridBoldUserStyle},    {2, kGridBold5},     {0, kCmdNoGrid},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        std::vector<std::string> items;
        QPoint shownAt;
        int shownWidth = 0;
        ASSERT_TRUE(WithPopup(*button, [&](QMenu& menu) {
            EXPECT_EQ(menu.objectName().toStdString(), "gridPopup");
            shownAt = menu.pos();
            shownWidth = menu.width();
            for (QAction* action : menu.actions())
                items.push_back(Plain(action->text()));
            ASSERT_EQ(menu.actions().size(), 6);
            EXPECT_EQ(menu.actions()[4]->text().section('\t', 1).toStdString(), "Ctrl+Alt+Q");
            menu.actions()[step.item]->trigger();
        }));
        EXPECT_EQ(items, (std::vector<std::string>{"No Grid", "Grid", "Grid Bold 5", "Grid Bold 6", user, "Graph Paper"}));
        // Under the button (moved left as far as the screen's edge asks).
        const QPoint under = button->mapToGlobal(QPoint(0, button->height()));
        const QRect screen = button->screen()->availableGeometry();
        EXPECT_EQ(shownAt, QPoint(std::min(under.x(), screen.right() + 1 - shownWidth), under.y()));
        EXPECT_EQ(page.Options().gridStyle, step.style);
        frame_->UpdateCommandStates();
        EXPECT_EQ(button->isChecked(), step.style != kCmdNoGrid);
        EXPECT_TRUE(frame_->IsCommandChecked(step.style));
        // Painted: the page with its grid differs from the page without one.
        const QImage painted = page.RenderImage();
        page.Options().gridStyle = kCmdNoGrid;
        const QImage bare = page.RenderImage();
        page.Options().gridStyle = step.style;
        EXPECT_EQ(painted == bare, step.style == kCmdNoGrid);
    }
    EXPECT_TRUE(window_->CircuitDocument().changed);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The Graphics button of an analysis window opens the bar's graphic-object modes under itself, in
// the bar's order, each with its picture; the one chosen becomes the window's mode and the button
// is checked until Select comes back.
TEST_F(GridGraphicsButtonsTest, TheGraphicsButtonsModesBecomeTheWindowsMode)
{
    CBoxAnswerer boxes(kIdOk, true);
    CG2DView& view = ShowStepTransient(frame_);
    CG2DFrame* plots = frame_->AnalysisWindow();
    ASSERT_NE(plots, nullptr);
    frame_->MdiArea().setActiveSubWindow(plots);
    frame_->UpdateCommandStates();
    CToolBar2* bar = CToolBar2::OfWindow(plots);
    ASSERT_NE(bar, nullptr);
    // Shown at every width.
    QToolButton* button = bar->Button(kModeGraphics);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isChecked());
    // A key of Line shows after its item's text.
    Shortcuts().englishKeys = true;
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("LINE")), kKeyCtrl | kKeyAlt | 'U'));
    frame_->ApplyShortcutKeys();

    // The bar's graphic-object modes that have a menu item (Picture has none yet).
    const struct {
        int mode;
        const char* text;
    } modes[] = {
        {17568, "Line"}, {17569, "Ellipse"}, {17570, "Rectangle"}, {17571, "Diamond"}, {17572, "Arc"},
        {17578, "Pie"},  {17573, "{"},       {17574, "}"},         {17575, "{}"},      {17588, "Polygon"},
    };
    std::vector<std::string> expected;
    for (const auto& m : modes)
        expected.push_back(m.text);
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE(modes[i].text);
        std::vector<std::string> items;
        ASSERT_TRUE(WithPopup(*button, [&](QMenu& menu) {
            EXPECT_EQ(menu.objectName().toStdString(), "graphicsPopup");
            EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
            for (QAction* action : menu.actions()) {
                items.push_back(Plain(action->text()));
                EXPECT_FALSE(action->icon().isNull()) << Plain(action->text());
                EXPECT_TRUE(action->isEnabled()) << Plain(action->text());
                // The radio mark shows the mode chosen before.
                EXPECT_EQ(action->isChecked(), i > 0 && action->objectName() ==
                                                            QString("graphicsItem%1").arg(modes[i - 1].mode));
            }
            ASSERT_EQ(menu.actions().size(), static_cast<int>(std::size(modes)));
            EXPECT_EQ(menu.actions()[0]->text().section('\t', 1).toStdString(), "Ctrl+Alt+U");
            menu.actions()[static_cast<int>(i)]->trigger();
        }));
        EXPECT_EQ(items, expected);
        EXPECT_EQ(view.Mode(), modes[i].mode);
        frame_->UpdateCommandStates();
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(frame_->CommandAction(modes[i].mode)->isChecked());
    }
    // Select again: the button is no longer checked.
    ASSERT_TRUE(frame_->OnCommand(kModeSelect));
    frame_->UpdateCommandStates();
    EXPECT_FALSE(button->isChecked());
    // Closed without a choice, the mode stays.
    ASSERT_TRUE(WithPopup(*button, [](QMenu& menu) { menu.close(); }));
    EXPECT_EQ(view.Mode(), kModeSelect);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A schematic page draws none of the graphic objects: the Graphics button (shown at every width in
// a schematic window) is disabled and the command does nothing.
TEST_F(GridGraphicsButtonsTest, TheGraphicsButtonOfASchematicIsDisabled)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSchematic("edit_rc.cir");
    CToolBar2* bar = window_->findChild<CToolBar2*>();
    ASSERT_NE(bar, nullptr);
    QToolButton* button = bar->Button(kModeGraphics);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(frame_->IsCommandEnabled(kModeGraphics));
    EXPECT_FALSE(frame_->OnCommand(kModeGraphics));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(IsGraphicObjectMode(window_->CircuitDocument().mode));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The rows of the table carry the commands; the alias rows of the two buttons give their tips the
// keys of Grid and Line (a key of their own they never get); a key given to a pane command runs
// it on the schematic window's panes.
TEST_F(GridGraphicsButtonsTest, TheRowsCarryTheirCommandsAndTheButtonsShowTheirTargetsKeys)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSchematic("text_rc.cir");
    const struct {
        const char* name;
        int id;
    } rows[] = {
        {"SPLITCIRTEXTH", kCmdSplitHorizontal},        {"SPLITCIRTEXTV", kCmdSplitVertical},
        {"NORMALCIR", kCmdRemoveSplitters},            {"SPACE_SPLITTERS_EVENLY", kCmdSpaceSplittersEvenly},
        {"REMOVEALLTEXT", kCmdDeleteAllObjects},       {"AUTOSCALEX", kCmdAutoScaleVisibleRegion},
        {"ALIGN_CURSORSZ", kCmdKeepCursorsOnSameBranch}, {"TAG", kAnalysisModePerformanceTag},
    };
    for (const auto& r : rows) {
        const int row = FindShortcutRow(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(kShortcutRows[row].id, r.id) << r.name;
        EXPECT_EQ(FindCommandRow(r.id), row) << r.name;
        EXPECT_NE(frame_->CommandAction(r.id), nullptr) << r.name;
        EXPECT_TRUE(CommandHasPicture(r.id)) << r.name;
    }
    // The Shortcuts page lists them under their menu paths (the alias rows not at all).
    const struct {
        int id;
        const char* path;
    } paths[] = {
        {kCmdSplitHorizontal, "Windows.Split Horizontal"},
        {kCmdSplitVertical, "Windows.Split Vertical"},
        {kCmdRemoveSplitters, "Windows.Remove Splitters"},
        {kCmdDeleteAllObjects, "Edit.Delete All Objects"},
        {kCmdAutoScaleVisibleRegion, "Scope.Auto Scale Visible Region"},
        {kCmdKeepCursorsOnSameBranch, "Scope.Keep Cursors on Same Branch"},
        {kAnalysisModePerformanceTag, "Options.Performance Tag"},
    };
    {
        CModalAnswer<CPreferenceDlg> modal([&](CPreferenceDlg& dialog) {
            for (int i = 0; i < dialog.GetPageCount(); ++i)
                if (dialog.GetPage(i)->TemplateId() == kShortcutPageTemplate)
                    dialog.SetActivePage(i);
            auto* page = qobject_cast<CPrefShortcutPage*>(dialog.GetActivePage());
            ASSERT_NE(page, nullptr);
            std::map<int, std::string> listed;
            for (int i = 0; i < page->Commands()->count(); ++i) {
                page->Commands()->setCurrentRow(i);
                listed[kShortcutRows[page->SelectedRow()].id] = page->Commands()->item(i)->text().toStdString();
            }
            for (const auto& p : paths) {
                ASSERT_EQ(listed.count(p.id), 1u) << p.path;
                EXPECT_EQ(listed[p.id], p.path);
            }
            EXPECT_EQ(listed.count(kCmdGridMenu), 0u);
            EXPECT_EQ(listed.count(kModeGraphics), 0u);
            dialog.reject();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
        QApplication::setActiveWindow(frame_);
    }
    // The alias rows: never listed, their keys those of their targets.
    const struct {
        int button;
        int target;
        int key;
        const char* text;
    } aliases[] = {
        {kCmdGridMenu, kGridNormal, kKeyCtrl | kKeyAlt | 'K', "Grid (Ctrl+Alt+K)"},
        {kModeGraphics, kModeLine, kKeyCtrl | kKeyAlt | 'U', "Graphics (Ctrl+Alt+U)"},
    };
    Shortcuts().englishKeys = true;
    CToolBar2& bar = ShowOnBar(*window_, {kCmdGridMenu, kModeGraphics});
    for (const auto& a : aliases) {
        const int row = FindCommandRow(a.button);
        ASSERT_GE(row, 0) << a.button;
        EXPECT_FALSE(IsListedRow(static_cast<size_t>(row)));
        EXPECT_EQ(KeysRow(static_cast<size_t>(row)), FindCommandRow(a.target));
        EXPECT_FALSE(AssignKey(static_cast<size_t>(row), kKeyCtrl | 'J'));
        ASSERT_TRUE(AssignKey(static_cast<size_t>(FindCommandRow(a.target)), a.key));
    }
    frame_->ApplyShortcutKeys();
    bar.CreateBar();
    for (const auto& a : aliases) {
        QToolButton* button = bar.Button(a.button);
        ASSERT_NE(button, nullptr) << a.button;
        EXPECT_EQ(button->toolTip().toStdString(), a.text);
        // The button's command shows the key in its item's text as its target does.
        const QString key = frame_->CommandAction(a.target)->text().section('\t', 1);
        EXPECT_FALSE(key.isEmpty());
        EXPECT_EQ(frame_->CommandAction(a.button)->text().section('\t', 1), key);
    }
    // The grid style's key runs Grid on the page.
    CCirView& page = MainPage();
    page.Options().gridStyle = kCmdNoGrid;
    EXPECT_EQ(Press(page, kGridNormal, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(page.Options().gridStyle, kGridNormal);

    // The pane commands by keys of their own: the drawing above the text, then beside it, then
    // the panes joined.
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("SPLITCIRTEXTH")), kKeyCtrl | kKeyAlt | 'H'));
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("SPLITCIRTEXTV")), kKeyCtrl | kKeyAlt | 'Y'));
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("NORMALCIR")), kKeyCtrl | kKeyAlt | 'W'));
    frame_->ApplyShortcutKeys();
    QWidget* area = window_->findChild<QWidget*>("schematicPanes");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Press(page, kCmdSplitHorizontal, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(window_->SplitY(), area->height() / 2);
    EXPECT_EQ(window_->SplitX(), 0);
    ASSERT_NE(window_->PaneTabs(0), nullptr);
    EXPECT_EQ(window_->PaneTabs(0)->currentWidget()->property("circuitPage").toInt(), 0);
    EXPECT_EQ(window_->PaneTabs(kMainCirPane)->currentWidget()->property("circuitPage").toInt(), 1);
    QWidget* active = window_->Pages().currentWidget();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Press(*active, kCmdSplitVertical, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(window_->SplitX(), (area->width() - 4) / 2);
    active = window_->Pages().currentWidget();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Press(*active, kCmdRemoveSplitters, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(window_->SplitX(), 0);
    EXPECT_EQ(window_->SplitY(), 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Keys given to Delete All Objects, Auto Scale Visible Region and Keep Cursors on Same Branch run
// them on the analysis window: the objects go, the Y scale fits the data inside the X scale, the
// cursors keep to one branch; the tag row's key chooses Performance Tag mode.
TEST_F(GridGraphicsButtonsTest, KeysOfTheAnalysisRowsRunTheirCommands)
{
    CBoxAnswerer boxes(kIdOk, true);
    CG2DView& view = ShowStepTransient(frame_);
    frame_->MdiArea().setActiveSubWindow(frame_->AnalysisWindow());
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("REMOVEALLTEXT")), kKeyCtrl | kKeyAlt | 'H'));
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("AUTOSCALEX")), kKeyCtrl | kKeyAlt | 'Y'));
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("ALIGN_CURSORSZ")), kKeyCtrl | kKeyAlt | 'W'));
    frame_->ApplyShortcutKeys();
    frame_->UpdateCommandStates();

    // A line drawn, then every object deleted.
    ASSERT_TRUE(view.SetMode(kModeLine));
    const WinRect area = view.Document().PlotArray()->front().plotArea[0];
    const QPoint from(area.left + (area.right - area.left) / 5, area.top + (area.bottom - area.top) / 3);
    const QPoint to(area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(view.Document().objects.size(), 1u);
    frame_->UpdateCommandStates();
    EXPECT_EQ(Press(view, kCmdDeleteAllObjects, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_TRUE(view.Document().objects.empty());
    ASSERT_TRUE(frame_->OnCommand(kModeSelect));

    // X zoomed alone; the visible region's Y then fits V(OUT) there (0.847 .. 0.956), the X stays.
    CPlot& plot = view.Document().PlotArray()->front();
    view.Document().scaleEnables.y = false;
    view.Zoom(true);
    view.Zoom(true);
    view.Document().scaleEnables.y = true;
    const double x[2] = {plot.minimum[0], plot.maximum[0]};
    ASSERT_LT(plot.minimum[1], 0.5);
    frame_->UpdateCommandStates();
    EXPECT_EQ(Press(view, kCmdAutoScaleVisibleRegion, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_GT(plot.minimum[1], 0.5);
    EXPECT_LT(plot.maximum[1], 1.1);
    EXPECT_DOUBLE_EQ(plot.minimum[0], x[0]);
    EXPECT_DOUBLE_EQ(plot.maximum[0], x[1]);

    // In Cursor mode the key switches Keep Cursors on Same Branch on and off.
    ASSERT_TRUE(frame_->OnCommand(kCmdCursorMode));
    frame_->UpdateCommandStates();
    const bool before = view.Document().cursorState.sameBranch;
    EXPECT_EQ(Press(view, kCmdKeepCursorsOnSameBranch, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_NE(view.Document().cursorState.sameBranch, before);
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->IsCommandChecked(kCmdKeepCursorsOnSameBranch), !before);

    // The tag row's key puts the window into Performance Tag mode.
    ASSERT_TRUE(AssignKey(static_cast<size_t>(FindShortcutRow("TAG")), kKeyCtrl | kKeyAlt | 'K'));
    frame_->ApplyShortcutKeys();
    frame_->UpdateCommandStates();
    EXPECT_EQ(Press(view, kAnalysisModePerformanceTag, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(view.Mode(), kAnalysisModePerformanceTag);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The pictures at 16 and 32 pixels on a light and on a dark palette: each is drawn, none looks like
// another command's, and the bar of a window shows them as buttons that run their commands.
TEST_F(GridGraphicsButtonsTest, ThePicturesAreTheirOwnAndTheirButtonsRunTheirCommands)
{
    const int ids[] = {kCmdGridMenu, kModeGraphics, kCmdSplitHorizontal, kCmdSplitVertical, kCmdRemoveSplitters,
                       kCmdSpaceSplittersEvenly, kCmdAutoScaleVisibleRegion, kCmdKeepCursorsOnSameBranch,
                       kAnalysisModePerformanceTag};
    std::vector<int> others;
    for (size_t i = 0; i < kWindowToolButtonCount; ++i)
        others.push_back(kWindowToolButtons[i].id);
    for (size_t i = 0; i < kMainToolButtonCount; ++i)
        others.push_back(kMainToolButtons[i].id);
    const QPalette saved = QGuiApplication::palette();
    QImage sheet(static_cast<int>(std::size(ids)) * 52, 80, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (size_t i = 0; i < std::size(ids); ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_TRUE(CommandHasPicture(ids[i]));
        const QImage picture = CommandIcon(ids[i]).pixmap(QSize(16, 16), 2.0).toImage();
        EXPECT_NE(picture, QImage(32, 32, picture.format()));
        for (const int other : others)
            if (other != 0 && other != ids[i] && CommandHasPicture(other)) {
                EXPECT_NE(CommandIcon(other).pixmap(QSize(16, 16), 2.0).toImage(), picture) << other;
            }
        int top = 0;
        for (const bool dark : {false, true}) {
            QPalette palette = saved;
            palette.setColor(QPalette::Button, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef));
            palette.setColor(QPalette::ButtonText, dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Base, dark ? QColor(0x2a, 0x2a, 0x2a) : QColor(0xff, 0xff, 0xff));
            QGuiApplication::setPalette(palette);
            const int left = static_cast<int>(i) * 52;
            painter.fillRect(QRect(left, top, 52, 40), palette.color(QPalette::Button));
            const QIcon icon = CommandIcon(ids[i]);
            painter.drawPixmap(left + 2, top + 12, icon.pixmap(QSize(16, 16), 1.0));
            painter.drawPixmap(left + 20, top + 4, icon.pixmap(QSize(32, 32), 1.0));
            top += 40;
        }
    }
    QGuiApplication::setPalette(saved);
    painter.end();
    golden::ExpectMatchesGolden(sheet, "gridgraphic_pictures.png", "gridgraphic_pictures", {24, 1, 0.002});

    // On a schematic window's bar, the split buttons split and join the panes.
    CBoxAnswerer boxes(kIdOk, true);
    OpenSchematic("text_rc.cir");
    CToolBar2& bar = ShowOnBar(*window_, {kCmdSplitHorizontal, kCmdSplitVertical, kCmdRemoveSplitters,
                                          kCmdSpaceSplittersEvenly});
    frame_->UpdateCommandStates();
    for (const int id : {kCmdSplitHorizontal, kCmdSplitVertical, kCmdRemoveSplitters, kCmdSpaceSplittersEvenly}) {
        ASSERT_NE(bar.Button(id), nullptr) << id;
    }
    EXPECT_FALSE(bar.Button(kCmdRemoveSplitters)->isEnabled());
    QTest::mouseClick(bar.Button(kCmdSplitHorizontal), Qt::LeftButton);
    EXPECT_NE(window_->SplitY(), 0);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(bar.Button(kCmdRemoveSplitters)->isEnabled());
    QTest::mouseClick(bar.Button(kCmdRemoveSplitters), Qt::LeftButton);
    EXPECT_EQ(window_->SplitY(), 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace grid_graphics_buttons_test
