// The component panel on Qt's offscreen platform: the bar the frame opens with (Browse, Search and
// Favorites tabs over the loaded component libraries; a component chosen there is the part to
// place), Options > Panel (17506) and the width toggle (17508), the Preferences' Panel page (OK lays
// the tabs out again and writes the "Panels" section, Cancel puts them back) and the section read
// at the next start; the previews of the split panels and their kept splitter heights.
#include "box_answerer.h"
#include "golden_compare.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "app/component_placing.h"
#include "app/file_kinds.h"
#include "app/toolbar_layout.h"
#include "circuit/shape_choice.h"
#include "components/shape_libraries.h"
#include "app/window_settings.h"
#include "components/comp_def.h"
#include "gui/command_table.h"
#include "gui/comp_preview.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/new_file_dialog.h"
#include "gui/ondrix_app.h"
#include "gui/panel_bar.h"
#include "gui/prefs_dialog.h"
#include "gui/prefs_pages.h"
#include "gui/schematic_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QtTest/QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace panel_bar_test {
namespace {

namespace fs = std::filesystem;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;

class PanelBarTest : public CFrameFixture {
protected:
    PanelBarTest() : CFrameFixture("panel_bar_") {}
    fs::path Settings() const { return dir_ / "ondx.dat"; }
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        return *app.Frame();
    }
    // The titles of the panels that have tabs, in tab order (a narrow bar may show them shortened).
    static QString TabTexts(const CPanelBar& bar)
    {
        QStringList texts;
        for (int i = 0; i < bar.Tabs()->count(); ++i) {
            const auto* panel = qobject_cast<const CPanel*>(bar.GetTabWindow(i));
            texts << (panel ? QString(kPanelTypes[static_cast<size_t>(panel->Row())].title) : QString("?"));
        }
        return texts.join("|");
    }
    // The texts the tabs show.
    static QString ShownTabTexts(const CPanelBar& bar)
    {
        QStringList texts;
        for (int i = 0; i < bar.Tabs()->count(); ++i)
            texts << bar.Tabs()->tabText(i);
        return texts.join("|");
    }
    void RunPanelPage(CMainFrameWindow& frame, std::function<void(CPrefPanelPage&, CPreferenceDlg&)> answer)
    {
        CModalAnswer<CPreferenceDlg> modal([&](CPreferenceDlg& dialog) {
            auto* page = qobject_cast<CPrefPanelPage*>(prefs_helpers::ShowPage(dialog, kPrefPanelPage));
            ASSERT_NE(page, nullptr);
            answer(*page, dialog);
        });
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
    }
};

QAbstractButton* PageControl(CPrefPanelPage& page, int id)
{
    return page.findChild<QAbstractButton*>(QString("control%1").arg(id));
}

// The first component leaf of the Browse tree (depth first).
QTreeWidgetItem* FirstLeaf(QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* leaf = FirstLeaf(item->child(i)))
            return leaf;
    return nullptr;
}

// A first start shows the bar with the three component panels. The Browse tree holds the groups
// of the standard library, and a component activated there or found by the Search panel is the
// part to place.
TEST_F(PanelBarTest, TheFramesPanelBrowsesSearchesAndChoosesComponents)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPanelBar& bar = frame.PanelBar();
    EXPECT_TRUE(frame.IsPanelVisible());
    EXPECT_EQ(bar.windowTitle().toStdString(), "Panel");
    EXPECT_EQ(TabTexts(bar).toStdString(), "Browse|Search|Favorites");
    // The tabs stand above the panels at their height (they were laid out before they had tabs).
    EXPECT_EQ(bar.Tabs()->height(), bar.Tabs()->sizeHint().height());
    EXPECT_GT(bar.Tabs()->height(), 10);
    auto* browse = qobject_cast<CBrowsePanel*>(bar.PanelOfRow(kPanelBrowse));
    ASSERT_NE(browse, nullptr);
    EXPECT_FALSE(browse->NeedsRefill());
    ASSERT_GT(browse->Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* leaf = FirstLeaf(browse->Tree()->topLevelItem(0));
    ASSERT_NE(leaf, nullptr);
    Q_EMIT browse->Tree()->itemActivated(leaf, 0);
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(QString::fromStdString(PlacementPart()->name), leaf->text(0));

    // Single Expand: opening the second group closes the first.
    QTreeWidgetItem* first = browse->Tree()->topLevelItem(0);
    QTreeWidgetItem* second = browse->Tree()->topLevelItem(1);
    first->setExpanded(true);
    second->setExpanded(true);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_TRUE(second->isExpanded());

    // The Search panel fills when its tab is chosen and lists the names holding the text.
    auto* search = qobject_cast<CSearchPanel*>(bar.PanelOfRow(kPanelSearch));
    ASSERT_NE(search, nullptr);
    bar.Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(search->isVisible());
    search->Text()->setText("resis");
    ASSERT_GT(search->Hits()->count(), 0);
    for (int i = 0; i < search->Hits()->count(); ++i) {
        EXPECT_TRUE(search->Hits()->item(i)->text().contains("resis", Qt::CaseInsensitive))
            << search->Hits()->item(i)->text().toStdString();
    }
    Q_EMIT search->Hits()->itemActivated(search->Hits()->item(0));
    EXPECT_EQ(QString::fromStdString(PlacementPart()->name), search->Hits()->item(0)->text());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Options > Panel shows a hidden bar and hides a shown one; with no panel wanted it brings the
// Browse tab (also when only the Model panel is wanted: no model program window is open). The
// size toggle switches a bar docked at the left between the user's width and one that fits the
// Browse tree, and back.
TEST_F(PanelBarTest, ThePanelCommandAndTheSizeToggle)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPanelBar& bar = frame.PanelBar();
    ASSERT_NE(frame.CommandAction(kCmdPanel), nullptr);
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.IsPanelVisible());
    EXPECT_TRUE(frame.CommandAction(kCmdPanel)->isChecked());
    ASSERT_TRUE(frame.OnCommand(kCmdPanel));
    EXPECT_FALSE(frame.IsPanelVisible());
    EXPECT_FALSE(frame.CommandAction(kCmdPanel)->isChecked());

    WindowSettings().panels.showFlags = {0, 0, 0, 0};
    ASSERT_TRUE(frame.OnCommand(kCmdPanel));
    EXPECT_TRUE(frame.IsPanelVisible());
    EXPECT_EQ(TabTexts(bar).toStdString(), "Browse");
    EXPECT_EQ(WindowSettings().panels.showFlags[kPanelBrowse], 1);

    ASSERT_EQ(frame.dockWidgetArea(&bar), Qt::LeftDockWidgetArea);
    frame.resize(1000, 700);
    QApplication::processEvents();
    const int userWidth = bar.width();
    ASSERT_TRUE(frame.OnCommand(kCmdPanelSize));
    QApplication::processEvents();
    const int autoWidth = bar.width();
    EXPECT_NE(autoWidth, userWidth);
    EXPECT_LT(autoWidth, frame.width() - 20);
    ASSERT_TRUE(frame.OnCommand(kCmdPanelSize));
    QApplication::processEvents();
    EXPECT_EQ(bar.width(), userWidth);

    ASSERT_TRUE(frame.OnCommand(kCmdPanel));
    // The rows wanted by the show flags (Browse, Search, Favorites, Model) when the command shows
    // the hidden bar: the Model row has no tab while no model program window is open, so with it
    // alone the Browse flag is switched on too; the command hides the bar again.
    struct Case {
        std::array<int, kPanelRowCount> flags;
        const char* tabs;
        std::array<int, kPanelRowCount> flagsAfter;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "Browse", {1, 0, 0, 0}},
        {{0, 0, 0, 1}, "Browse", {1, 0, 0, 1}},
        {{0, 1, 0, 1}, "Search", {0, 1, 0, 1}},
        {{1, 1, 1, 1}, "Browse|Search|Favorites", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        ASSERT_FALSE(frame.IsPanelVisible());
        WindowSettings().panels.showFlags = c.flags;
        ASSERT_TRUE(frame.OnCommand(kCmdPanel));
        EXPECT_TRUE(frame.IsPanelVisible());
        EXPECT_EQ(TabTexts(bar).toStdString(), c.tabs);
        EXPECT_EQ(bar.PanelOfRow(kPanelModel), nullptr);
        EXPECT_TRUE(WindowSettings().panels.showFlags == c.flagsAfter);
        ASSERT_TRUE(frame.OnCommand(kCmdPanel));
        EXPECT_FALSE(frame.IsPanelVisible());
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The Preferences' Panel page: OK shows the bar without the Search tab and with the tabs on the
// left, and the "Panels" section says so; Cancel after other changes leaves tabs and section as they were;
// unchecking every panel hides the bar even with "Show" checked.
TEST_F(PanelBarTest, ThePanelPageLaysTheTabsOutAndWritesTheSection)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPanelBar& bar = frame.PanelBar();
    RunPanelPage(frame, [&](CPrefPanelPage& page, CPreferenceDlg& dialog) {
        EXPECT_TRUE(PageControl(page, kPanelShowCheck)->isChecked());
        EXPECT_TRUE(PageControl(page, kPanelLeftRadio + kPanelTabsTop)->isChecked());
        EXPECT_TRUE(PageControl(page, kPanelSingleExpandCheck)->isChecked());
        ASSERT_EQ(page.TabList()->count(), 4);
        EXPECT_EQ(page.TabList()->item(3)->text().toStdString(), "Model");
        page.TabList()->item(kPanelSearch)->setCheckState(Qt::Unchecked);
        PageControl(page, kPanelLeftRadio)->click();
        EXPECT_FALSE(PageControl(page, kPanelLeftRadio + kPanelTabsTop)->isChecked());
        PageControl(page, kPanelSingleExpandCheck)->click();
        dialog.accept();
    });
    EXPECT_EQ(TabTexts(bar).toStdString(), "Browse|Favorites");
    EXPECT_EQ(bar.Tabs()->shape(), QTabBar::RoundedWest);
    std::string text = ReadText(Settings());
    EXPECT_EQ(SectionValue(text, "Panels", "Search"), "No");
    EXPECT_EQ(SectionValue(text, "Panels", "Browse"), "Yes");
    EXPECT_EQ(SectionValue(text, "Panels", "Buttons"), "Left");
    EXPECT_EQ(SectionValue(text, "Panels", "Single Expand"), "False");
    EXPECT_EQ(SectionValue(text, "Panels", "Show"), "Yes");

    RunPanelPage(frame, [&](CPrefPanelPage& page, CPreferenceDlg& dialog) {
        EXPECT_TRUE(PageControl(page, kPanelLeftRadio)->isChecked());
        EXPECT_EQ(page.TabList()->item(kPanelSearch)->checkState(), Qt::Unchecked);
        PageControl(page, kPanelLeftRadio + kPanelTabsBottom)->click();
        page.TabList()->item(kPanelSearch)->setCheckState(Qt::Checked);
        dialog.reject();
    });
    EXPECT_EQ(TabTexts(bar).toStdString(), "Browse|Favorites");
    EXPECT_EQ(bar.Tabs()->shape(), QTabBar::RoundedWest);
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Panels", "Buttons"), "Left");

    RunPanelPage(frame, [&](CPrefPanelPage& page, CPreferenceDlg& dialog) {
        for (int row = 0; row < page.TabList()->count(); ++row)
            page.TabList()->item(row)->setCheckState(Qt::Unchecked);
        dialog.accept();
    });
    EXPECT_FALSE(frame.IsPanelVisible());
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Panels", "Show"), "No");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The "Panels" section read at start: the tab position in any case, a word that is no position
// left alone, the show flags, and a section without "Show" hides the bar.
TEST_F(PanelBarTest, TheSectionReadAtStart)
{
    const struct {
        const char* lines;
        bool shown;
        QTabBar::Shape side;
        const char* tabs;
    } cases[] = {
        {"Show=Yes\r\nButtons=right\r\nSearch=No\r\n", true, QTabBar::RoundedEast, "Browse|Favorites"},
        {"Show=True\r\nButtons=Sideways\r\n", true, QTabBar::RoundedNorth, "Browse|Search|Favorites"},
        {"Buttons=Bottom\r\n", false, QTabBar::RoundedSouth, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.lines);
        {
            std::ofstream out(Settings(), std::ios::binary | std::ios::trunc);
            out << "[Panels]\r\n" << row.lines;
        }
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        EXPECT_EQ(frame.IsPanelVisible(), row.shown);
        EXPECT_EQ(frame.PanelBar().Tabs()->shape(), row.side);
        if (row.shown) {
            EXPECT_EQ(TabTexts(frame.PanelBar()).toStdString(), row.tabs);
        }
        app.ExitInstance();
    }
}

// An item of the Browse tree, its branch opened, scrolled to and clicked.
QTreeWidgetItem* ClickComponent(QTreeWidget& tree, QTreeWidgetItem* leaf)
{
    for (QTreeWidgetItem* up = leaf->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree.scrollToItem(leaf);
    QApplication::processEvents();
    const QRect at = tree.visualItemRect(leaf);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at.center());
    QApplication::processEvents();
    return leaf;
}

// Clicking a component in the Browse tree shows it in the preview above the tree, its shape
// fitted and centred; clicking a group leaves only the background.
TEST_F(PanelBarTest, ChoosingAComponentInTheBrowsePanelShowsItsPreview)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    auto* browse = qobject_cast<CBrowsePanel*>(frame.PanelBar().PanelOfRow(kPanelBrowse));
    ASSERT_NE(browse, nullptr);
    CCompPreview* preview = browse->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->statusTip().toStdString(), "Current Selected Component");
    // The preview stands above the tree at the kept height.
    ASSERT_EQ(browse->Splitter()->count(), 2);
    EXPECT_EQ(preview->parentWidget(), browse->Splitter()->widget(0));
    EXPECT_EQ(browse->Splitter()->widget(1), browse->Tree());
    EXPECT_EQ(preview->height(), WindowSettings().panels.browseSplitter);
    EXPECT_EQ(preview->Definition(), nullptr);
    const QImage empty = preview->grab().toImage();

    QTreeWidgetItem* leaf = ClickComponent(*browse->Tree(), FirstLeaf(browse->Tree()->topLevelItem(0)));
    ASSERT_NE(preview->Definition(), nullptr);
    EXPECT_EQ(QString::fromStdString(preview->Definition()->name), leaf->text(0));
    const QImage shown = preview->grab().toImage();
    ASSERT_EQ(shown.size(), empty.size());
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            drawn += shown.pixel(x, y) != empty.pixel(x, y);
    EXPECT_GT(drawn, 50);
    golden::ExpectMatchesGolden(shown, "panel_browse_preview.png", "panel_browse_preview", {24, 1, 0.002});

    // A group has no preview.
    QTreeWidgetItem* group = browse->Tree()->topLevelItem(1);
    ClickComponent(*browse->Tree(), group);
    EXPECT_EQ(preview->Definition(), nullptr);
    EXPECT_EQ(preview->grab().toImage(), empty);

    // The Search panel's text stands below its preview, above the splitter; a hit chosen in its
    // list shows in its preview.
    auto* search = qobject_cast<CSearchPanel*>(frame.PanelBar().PanelOfRow(kPanelSearch));
    ASSERT_NE(search, nullptr);
    frame.PanelBar().Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(search->Text()->parentWidget(), search->Splitter()->widget(0));
    EXPECT_EQ(search->Splitter()->widget(1), search->Hits());
    EXPECT_GT(search->Text()->geometry().top(), search->Preview()->geometry().bottom());
    search->Text()->setText("resis");
    ASSERT_GT(search->Hits()->count(), 0);
    EXPECT_EQ(search->Preview()->Definition(), nullptr);
    search->Hits()->setCurrentRow(0);
    ASSERT_NE(search->Preview()->Definition(), nullptr);
    EXPECT_EQ(QString::fromStdString(search->Preview()->Definition()->name), search->Hits()->item(0)->text());
}

// The preview shows a component as the schematic on top would show it: by that circuit's shape-group
// priority, else by the priority of new schematics (the own shape while "Main" comes first).
TEST_F(PanelBarTest, ThePreviewDrawsTheShapeTheTopSchematicsGroupsChoose)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    auto* search = qobject_cast<CSearchPanel*>(frame.PanelBar().PanelOfRow(kPanelSearch));
    ASSERT_NE(search, nullptr);
    frame.PanelBar().Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    const std::vector<std::string> groups = ShapeGroupNames();
    ASSERT_GE(groups.size(), 2u);
    ASSERT_EQ(groups[0], "Main");
    // The resistor gains an alias of the second group: the capacitor's shape.
    auto* resistor = const_cast<CCompDef*>(FindLoadedComponentNamed("Resistor"));
    const CCompDef* capacitor = FindLoadedComponentNamed("Capacitor");
    ASSERT_TRUE(resistor && capacitor);
    resistor->aliases.push_back({groups[1], capacitor->GetShapeName(), false});
    const int alias = static_cast<int>(resistor->aliases.size()) - 1;
    struct CDropAlias {
        CCompDef* definition;
        ~CDropAlias() { definition->aliases.pop_back(); }
    } drop{resistor};

    search->Text()->setText("Resistor");
    for (int row = 0; row < search->Hits()->count(); ++row)
        if (search->Hits()->item(row)->text() == "Resistor")
            search->Hits()->setCurrentRow(row);
    CCompPreview* preview = search->Preview();
    ASSERT_EQ(preview->Definition(), resistor);
    EXPECT_EQ(preview->ShownAlias(), -1);
    const QImage own = preview->grab().toImage();

    // A schematic whose priority puts the second group first, and one that keeps the defaults.
    std::vector<std::string> moved = groups;
    std::swap(moved[0], moved[1]);
    auto* aliased = dynamic_cast<CCirFrame*>(NewDocumentOfKind(frame, kWindowKindSchematic, "cir"));
    ASSERT_NE(aliased, nullptr);
    SetCarriedKey(aliased->CircuitDocument(), "Schematic", kShapeGroupsKey, ShapeGroupsText(moved));
    ASSERT_EQ(CircuitShapeGroups(aliased->CircuitDocument()), moved);
    auto* plain = dynamic_cast<CCirFrame*>(NewDocumentOfKind(frame, kWindowKindSchematic, "cir"));
    ASSERT_NE(plain, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(preview->ShownAlias(), -1);
    EXPECT_EQ(preview->grab().toImage(), own);

    frame.MdiArea().setActiveSubWindow(aliased);
    QApplication::processEvents();
    EXPECT_EQ(preview->ShownAlias(), alias);
    const QImage chosen = preview->grab().toImage();
    EXPECT_NE(chosen, own);
    // What it draws is the alias's shape, as the preview painter draws that alias.
    QImage expected(preview->size(), chosen.format());
    {
        QPainter painter(&expected);
        DrawCompPreview(painter, resistor, expected.rect(), false, alias);
    }
    EXPECT_EQ(chosen, expected);

    // Back to the plain schematic: its own shape again.
    frame.MdiArea().setActiveSubWindow(plain);
    QApplication::processEvents();
    EXPECT_EQ(preview->ShownAlias(), -1);
    EXPECT_EQ(preview->grab().toImage(), own);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The splitter's height is kept: a drag stores it, the "Panels" section writes it at exit and the
// next start opens the preview at that height; a height below 1 in the file opens at 180 and is
// written back so.
TEST_F(PanelBarTest, TheSplittersHeightSurvivesARestart)
{
    int dragged = 0;
    {
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        auto* browse = qobject_cast<CBrowsePanel*>(frame.PanelBar().PanelOfRow(kPanelBrowse));
        ASSERT_NE(browse, nullptr);
        ASSERT_GT(browse->height(), 300);
        EXPECT_EQ(browse->Preview()->height(), 180);
        QWidget* handle = browse->Splitter()->handle(1);
        ASSERT_NE(handle, nullptr);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, 40));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 40));
        QApplication::processEvents();
        dragged = browse->Preview()->height();
        EXPECT_NEAR(dragged, 220, 2);
        EXPECT_EQ(WindowSettings().panels.browseSplitter, dragged);
        EXPECT_TRUE(frame.close());
        app.ExitInstance();
    }
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Panels", "BrowseSplitter"), std::to_string(dragged));
    {
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        auto* browse = qobject_cast<CBrowsePanel*>(frame.PanelBar().PanelOfRow(kPanelBrowse));
        ASSERT_NE(browse, nullptr);
        EXPECT_EQ(WindowSettings().panels.browseSplitter, dragged);
        EXPECT_EQ(browse->Preview()->height(), dragged);
        EXPECT_TRUE(frame.close());
        app.ExitInstance();
    }
    {
        std::ofstream out(Settings(), std::ios::binary | std::ios::trunc);
        out << "[Panels]\r\nShow=Yes\r\nBrowseSplitter=0\r\n";
    }
    {
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        auto* browse = qobject_cast<CBrowsePanel*>(frame.PanelBar().PanelOfRow(kPanelBrowse));
        ASSERT_NE(browse, nullptr);
        EXPECT_EQ(browse->Preview()->height(), 180);
        EXPECT_TRUE(frame.close());
        app.ExitInstance();
    }
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Panels", "BrowseSplitter"), "180");
}

// The forms a title passes through as it is shortened: its last letter becomes "...", then one
// more letter before the dots goes at each step, and the last four characters go one by one.
QStringList ShortenedForms(QString title)
{
    QStringList forms{title};
    title.chop(1);
    title += "...";
    forms << title;
    while (!title.isEmpty()) {
        if (title.size() > 4)
            title = title.left(title.size() - 4) + "...";
        else
            title.chop(1);
        forms << title;
    }
    return forms;
}

// The sum of the tabs' widths, as the bar lays them out.
int TabsWidth(const CBarTabs& tabs)
{
    int sum = 0;
    for (int i = 0; i < tabs.count(); ++i)
        sum += tabs.TabWidth(i);
    return sum;
}

// A bar too narrow for its tabs shortens the widest title first: "Favorites" loses its last letter
// to three dots, then one more letter before the dots at each step, until the tabs fit; the other
// titles stay whole while it is the widest. A wide bar shows every title whole again, and a bar
// too narrow for any title gives every tab an equal part of its width.
TEST_F(PanelBarTest, ANarrowBarShortensItsTabTitlesAndAWideOneShowsThemWhole)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPanelBar& bar = frame.PanelBar();
    ASSERT_EQ(frame.dockWidgetArea(&bar), Qt::LeftDockWidgetArea);
    frame.resize(1200, 800);
    CBarTabs& tabs = *bar.Tabs();
    // The widths the titles need whole.
    bar.FitPanelTabTitles(100000);
    ASSERT_EQ(ShownTabTexts(bar).toStdString(), "Browse|Search|Favorites");
    const int whole = TabsWidth(tabs);
    // Shorter and shorter: each title only ever shows one of its shortened forms, the tabs fit,
    // and the first to be shortened is the widest, Favorites, whose letters go one at a time.
    QStringList seen;
    for (int available = whole + 1; available > whole * 2 / 3; --available) {
        SCOPED_TRACE(available);
        bar.FitPanelTabTitles(available);
        for (int tab = 0; tab < 3; ++tab) {
            const QStringList forms = ShortenedForms(QString(kPanelTypes[static_cast<size_t>(tab == 2 ? kPanelFavorites : tab)].title));
            EXPECT_TRUE(forms.contains(tabs.tabText(tab))) << tabs.tabText(tab).toStdString();
        }
        EXPECT_LT(TabsWidth(tabs) + 2, available);
        EXPECT_EQ(tabs.FixedTabWidth(), 0);
        if (available == whole + 1) {
            EXPECT_EQ(tabs.tabText(0).toStdString(), "Browse");
            EXPECT_EQ(tabs.tabText(1).toStdString(), "Search");
            EXPECT_NE(tabs.tabText(2).toStdString(), "Favorites");
        }
        if (!seen.contains(tabs.tabText(2)))
            seen << tabs.tabText(2);
    }
    // Every step of Favorites in its order: "Favorite...", "Favorit...", ... (a step is skipped
    // where one pixel less takes two).
    const QStringList favorites = ShortenedForms("Favorites");
    for (int i = 1; i < seen.size(); ++i) {
        EXPECT_LT(favorites.indexOf(seen[i - 1]), favorites.indexOf(seen[i])) << seen[i].toStdString();
    }
    EXPECT_GE(seen.size(), 3);
    // Far too narrow: every title is cut down to nothing, and the tabs share the width.
    bar.FitPanelTabTitles(32);
    EXPECT_EQ(ShownTabTexts(bar).toStdString(), "||");
    EXPECT_EQ(tabs.FixedTabWidth(), (32 - 2) / 3 - 2);
    EXPECT_EQ(tabs.TabWidth(0), tabs.FixedTabWidth());

    // The user narrows the docked bar: its titles are shortened to fit; widened, they are whole.
    const struct {
        int width;
        bool shortened;
    } widths[] = {{120, true}, {600, false}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        frame.resizeDocks({&bar}, {w.width}, Qt::Horizontal);
        QApplication::processEvents();
        EXPECT_EQ(ShownTabTexts(bar) != "Browse|Search|Favorites", w.shortened) << ShownTabTexts(bar).toStdString();
        if (w.shortened) {
            EXPECT_LT(TabsWidth(tabs) + 2, tabs.width());
        }
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The tabs show their images: the tree of parts on Browse and Favorites, the magnifying glass on
// Search, drawn in the palette's colours (golden picture of the tab bar).
TEST_F(PanelBarTest, TheTabsShowTheirImages)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPanelBar& bar = frame.PanelBar();
    frame.resize(1200, 800);
    frame.resizeDocks({&bar}, {600}, Qt::Horizontal);
    QApplication::processEvents();
    CBarTabs& tabs = *bar.Tabs();
    ASSERT_EQ(ShownTabTexts(bar).toStdString(), "Browse|Search|Favorites");
    EXPECT_FALSE(tabs.tabIcon(0).isNull());
    EXPECT_FALSE(tabs.tabIcon(1).isNull());
    EXPECT_FALSE(tabs.tabIcon(2).isNull());
    const QImage browse = tabs.tabIcon(0).pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(browse, tabs.tabIcon(2).pixmap(QSize(16, 16), 1.0).toImage());
    EXPECT_NE(browse, tabs.tabIcon(1).pixmap(QSize(16, 16), 1.0).toImage());
    const QRect strip(QPoint(0, 0), QSize(TabsWidth(tabs) + 2, tabs.height()));
    const QImage shown = tabs.grab(strip).toImage();
    golden::ExpectMatchesGolden(shown, "panel_tabs.png", "panel_tabs", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// F1 in the panel (its tree having the focus) shows the panel's help page, not the contents.
TEST_F(PanelBarTest, F1InThePanelShowsThePanelsHelpPage)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    frame.show();
    frame.activateWindow();
    QApplication::processEvents();
    auto* browse = qobject_cast<CBrowsePanel*>(frame.PanelBar().PanelOfRow(kPanelBrowse));
    ASSERT_NE(browse, nullptr);
    browse->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), browse->Tree());
    EXPECT_EQ(frame.HelpWindow(), nullptr);
    QTest::keyClick(browse->Tree(), Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_EQ(frame.HelpWindow()->Browser().source().toString().toStdString(), "qrc:/help/main_frame.html#panel");
    EXPECT_TRUE(frame.HelpWindow()->Browser().toPlainText().contains("The component panel"));
    // The Preferences' Panel page has the same page, for its Help button.
    EXPECT_EQ(HelpPageOfContext(kPrefPanelPage).toStdString(), "qrc:/help/main_frame.html#panel");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace panel_bar_test
