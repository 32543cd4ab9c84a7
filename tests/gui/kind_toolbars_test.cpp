// The window kinds' own tool bars: a schematic window's bar holds its kind's shown buttons in list
// order and a click on one runs its command on that window; the window's "Tool Bar" page hides a
// button and moves the bar; the "Tool Bar" page of Default Properties makes the kind's choice,
// which ondx.dat keeps ("Cir Default ToolBar") and new windows and a restart follow; Default brings
// the defaults back; Cancel leaves the settings file as it was; the bar and the page against
// goldens.
#include "default_props_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "prop_sheet_steps.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/main_frame_window.h"
#include "gui/plot_sheet.h"
#include "gui/text_view.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_pages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kind_toolbars_test {
namespace {

using default_props_fixture::Control;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using propsheetsteps::FileBytes;

constexpr int kSelectMode = 17561;
constexpr int kTextMode = 17563;
constexpr int kLineMode = 17568;

class KindToolBarsTest : public default_props_fixture::CDefaultPropsFixture {
protected:
    // The kinds' choices and the pages' remembered group are the program's: the next test starts
    // without them.
    void TearDown() override
    {
        CDefaultPropsFixture::TearDown();
        for (auto& choice : WindowSettings().kindToolBars)
            choice = {};
        WindowSettings().toolBarPageGroup = 0;
    }
    // A schematic of the test's folder opened in its own window, made the active one.
    CCirFrame* OpenSchematic(CMainFrameWindow& frame, const std::string& as)
    {
        frame.OpenCircuitFile(Fixture("edit_rc.cir", as));
        QApplication::processEvents();
        auto* window = dynamic_cast<CCirFrame*>(frame.TopCircuitFrame());
        EXPECT_NE(window, nullptr);
        if (window)
            frame.MdiArea().setActiveSubWindow(window);
        frame.UpdateCommandStates();
        return window;
    }
    static CToolBar2* BarOf(QWidget* window) { return window ? window->findChild<CToolBar2*>() : nullptr; }
    // The bar's buttons that show, in order, 0 for a separator.
    static std::vector<int> Shown(CToolBar2& bar)
    {
        std::vector<int> ids;
        for (QObject* child : bar.children()) {
            auto* item = qobject_cast<QWidget*>(child);
            if (!item || item->isHidden())
                continue;
            if (item->objectName() == "toolSeparator")
                ids.push_back(0);
            else if (qobject_cast<QToolButton*>(item) && item->objectName().startsWith("toolButton"))
                ids.push_back(item->objectName().mid(10).toInt());
        }
        return ids;
    }
    // The page's item of a command in its group (the group selected), or null.
    static QListWidgetItem* Item(CWindowToolBarPage& page, const char* group, const std::vector<ToolBarButton>& list,
                                 int id)
    {
        for (int row = 0; row < page.Groups()->count(); ++row)
            if (page.Groups()->item(row)->text() == group)
                page.Groups()->setCurrentRow(row);
        for (int row = 0; row < page.Buttons()->count(); ++row) {
            QListWidgetItem* item = page.Buttons()->item(row);
            if (list[static_cast<size_t>(item->data(Qt::UserRole).toInt())].commandId == id)
                return item;
        }
        return nullptr;
    }
    static std::vector<ToolBarButton> KindList()
    {
        CKindToolBar bar;
        EXPECT_TRUE(GetKindToolBarList(kKindSchematicBar, PrimaryScreenWidth(), &bar));
        return bar.list;
    }
};

TEST_F(KindToolBarsTest, TheSchematicBarHoldsTheKindsShownButtonsInOrder)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "a.cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(CToolBar2::OfWindow(window->Pages().widget(0)), bar);
    EXPECT_EQ(bar->Kind(), kKindSchematicBar);
    // The kind's list: every shown entry whose command has a button, a separator between two
    // buttons where the list has one (none first, last or twice).
    std::vector<int> expected;
    bool separatorDue = false;
    for (const ToolBarButton& entry : KindList()) {
        if (entry.row < 0) {
            separatorDue = !expected.empty();
            continue;
        }
        if (!entry.shown || !bar->HasButton(entry.commandId))
            continue;
        if (separatorDue)
            expected.push_back(0);
        separatorDue = false;
        expected.push_back(entry.commandId);
    }
    EXPECT_EQ(Shown(*bar), expected);
    ASSERT_GE(expected.size(), 10u);
    EXPECT_EQ(expected.front(), kModeProbe);   // the first list entries have no command yet
    EXPECT_FALSE(bar->isHidden());
    // Above the window's pages, docked at the top.
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_LT(bar->geometry().top(), window->widget()->geometry().top());
    // A command without a button stays off the bar: Wire has no command yet, 12174 no picture.
    EXPECT_FALSE(bar->HasButton(0));
    EXPECT_EQ(bar->Button(12174), nullptr);
}

TEST_F(KindToolBarsTest, AClickOnAButtonRunsItsCommandOnItsWindow)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* first = OpenSchematic(frame, "a.cir");
    CCirFrame* second = OpenSchematic(frame, "b.cir");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The buttons follow their commands' rules: a schematic page draws no lines.
    QToolButton* line = BarOf(second)->Button(kLineMode);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isEnabled());
    EXPECT_FALSE(frame.CommandAction(kLineMode)->isEnabled());
    QToolButton* text = BarOf(second)->Button(kTextMode);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isEnabled());
    EXPECT_TRUE(text->isCheckable());
    EXPECT_FALSE(text->isChecked());
    EXPECT_FALSE(text->toolTip().isEmpty());
    EXPECT_FALSE(text->icon().isNull());
    QTest::mouseClick(text, Qt::LeftButton);
    QApplication::processEvents();
    frame.UpdateCommandStates();
    EXPECT_TRUE(IsModeChecked(second->CircuitDocument(), kTextMode));
    EXPECT_FALSE(IsModeChecked(first->CircuitDocument(), kTextMode));
    EXPECT_TRUE(frame.CommandAction(kTextMode)->isChecked());
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(BarOf(second)->Button(kSelectMode)->isChecked());
    // A press on the bar of the window behind makes it the active one first.
    QToolButton* select = BarOf(first)->Button(kSelectMode);
    ASSERT_NE(select, nullptr);
    first->show();
    QTest::mousePress(select, Qt::LeftButton);
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), first);
    QTest::mouseRelease(select, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(KindToolBarsTest, TheWindowsPageHidesAButtonAndMovesTheBar)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "a.cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar->Button(kTextMode), nullptr);
    const auto run = [&](const std::function<void(CCirPropSheet&, CWindowToolBarPage&)>& answer) {
        CModalAnswer<CCirPropSheet> modal([&](CCirPropSheet& sheet) {
            auto* page = propsheetsteps::ShowPage<CWindowToolBarPage>(sheet, "Tool Bar");
            ASSERT_NE(page, nullptr);
            answer(sheet, *page);
        });
        ShowCircuitProperties(window->CircuitDocument(), 0, 0, window->Pages().widget(0));
        EXPECT_TRUE(modal.Answered());
    };
    // Cancel: the bar as it was.
    run([&](CCirPropSheet& sheet, CWindowToolBarPage& page) {
        QListWidgetItem* item = Item(page, "Mode", bar->List(), kTextMode);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->checkState(), Qt::Checked);
        item->setCheckState(Qt::Unchecked);
        page.SideButton(kToolBarSideLeft)->click();
        propsheetsteps::ClickButton(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_NE(bar->Button(kTextMode), nullptr);
    EXPECT_EQ(bar->Side(), kToolBarTop);
    // OK: Text is gone, the bar stands on the left of the pages.
    run([&](CCirPropSheet& sheet, CWindowToolBarPage& page) {
        EXPECT_TRUE(page.SideButton(kToolBarSideTop)->isChecked());
        QListWidgetItem* item = Item(page, "Mode", bar->List(), kTextMode);
        ASSERT_NE(item, nullptr);
        page.Buttons()->setCurrentItem(item);
        EXPECT_TRUE(page.ShowButton()->isChecked());
        page.ShowButton()->click();
        EXPECT_EQ(item->checkState(), Qt::Unchecked);
        page.SideButton(kToolBarSideLeft)->click();
        propsheetsteps::ClickButton(sheet, QDialogButtonBox::Ok);
    });
    QApplication::processEvents();
    EXPECT_EQ(bar->Button(kTextMode), nullptr);
    EXPECT_NE(bar->Button(kSelectMode), nullptr);
    EXPECT_EQ(bar->Side(), kToolBarLeft);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_LT(bar->geometry().left(), window->widget()->geometry().left());
    // The window's page changes the window only: the kind's list still shows Text.
    for (const ToolBarButton& entry : KindList()) {
        if (entry.commandId == kTextMode) {
            EXPECT_TRUE(entry.shown);
        }
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(KindToolBarsTest, TheDefaultsPageChoiceIsKeptAndNewWindowsAndARestartFollowIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    {
        CMainFrameWindow& frame = Start(app_);
        CCirFrame* before = OpenSchematic(frame, "a.cir");
        ASSERT_NE(before, nullptr);
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowToolBarPage>(sheet, "Schematics", kWindowToolBarPageTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Caption().toStdString(), "Tool Bar");
            QListWidgetItem* item = Item(*page, "Mode", KindList(), kTextMode);
            ASSERT_NE(item, nullptr);
            item->setCheckState(Qt::Unchecked);
            page->SideButton(kToolBarSideBottom)->click();
            sheet.accept();
        });
        const std::string text = ReadText(Settings());
        EXPECT_EQ(SectionValue(text, "Cir Default ToolBar", "TEXT"), "Off");
        EXPECT_EQ(SectionValue(text, "Cir Default ToolBar", "SELECT"), "On");
        EXPECT_EQ(SectionValue(text, "Cir Default ToolBar", "Pos"), "Bottom");
        // The window open before keeps its bar; a new one has the choice.
        EXPECT_NE(BarOf(before)->Button(kTextMode), nullptr);
        CCirFrame* after = OpenSchematic(frame, "b.cir");
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(BarOf(after)->Button(kTextMode), nullptr);
        EXPECT_NE(BarOf(after)->Button(kSelectMode), nullptr);
        EXPECT_EQ(BarOf(after)->Side(), kToolBarBottom);
        EXPECT_GT(BarOf(after)->geometry().top(), after->widget()->geometry().top());
        app_.ExitInstance();
    }
    // Started again on the same settings file.
    WindowSettings().kindToolBars[0] = {};
    {
        CMainFrameWindow& frame = Start(app_);
        CCirFrame* window = OpenSchematic(frame, "c.cir");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(BarOf(window)->Button(kTextMode), nullptr);
        EXPECT_EQ(BarOf(window)->Side(), kToolBarBottom);
        // Default: the buttons' defaults back (the side stays as chosen).
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowToolBarPage>(sheet, "Schematics", kWindowToolBarPageTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->SideButton(kToolBarSideBottom)->isChecked());
            QListWidgetItem* item = Item(*page, "Mode", KindList(), kTextMode);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->checkState(), Qt::Unchecked);
            page->Button(kToolBarDefault)->click();
            item = Item(*page, "Mode", KindList(), kTextMode);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->checkState(), Qt::Checked);
            page->SideButton(kToolBarSideTop)->click();
            sheet.accept();
        });
        const std::string text = ReadText(Settings());
        EXPECT_EQ(SectionValue(text, "Cir Default ToolBar", "TEXT"), "On");
        EXPECT_EQ(SectionValue(text, "Cir Default ToolBar", "Pos"), "Top");
        CCirFrame* fresh = OpenSchematic(frame, "d.cir");
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(BarOf(fresh)->Button(kTextMode), nullptr);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(KindToolBarsTest, CancelOnTheDefaultsPageLeavesTheSettingsFileAsItWas)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) { sheet.accept(); });
    const std::string before = FileBytes(Settings().string());
    ASSERT_FALSE(before.empty());
    for (const char* group : {"Schematics", "SPICE Files", "Analysis Plots", "3D Plots", "Monte Carlo Histograms",
                              "Performance Plots", "Fourier"}) {
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowToolBarPage>(sheet, group, kWindowToolBarPageTemplate);
            ASSERT_NE(page, nullptr) << group;
            ASSERT_GT(page->Groups()->count(), 0) << group;
            page->Button(kToolBarAllOff)->click();
            page->SideButton(kToolBarSideRight)->click();
            sheet.reject();
        });
        EXPECT_EQ(FileBytes(Settings().string()), before) << group;
    }
    // All Off then OK: every button of the kind off in the file.
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CWindowToolBarPage>(sheet, "SPICE Files", kWindowToolBarPageTemplate);
        ASSERT_NE(page, nullptr);
        page->Button(kToolBarAllOff)->click();
        sheet.accept();
    });
    const std::string text = ReadText(Settings());
    for (const char* key : {"SELECT", "FIND", "ZOOMIN", "BOM"})
        EXPECT_EQ(SectionValue(text, "Txt Default ToolBar", key), "Off") << key;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(KindToolBarsTest, TextAndAnalysisWindowsHaveTheirKindsBarsAndTheAnalysisSheetItsPage)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CTxtFrame* text = frame.OpenFile(Fixture("rc_step.cir"));
    ASSERT_NE(text, nullptr);
    frame.MdiArea().setActiveSubWindow(text);
    frame.UpdateCommandStates();
    CToolBar2* textBar = BarOf(text);
    ASSERT_NE(textBar, nullptr);
    EXPECT_EQ(textBar->Kind(), kKindTextBar);
    // A text window's list: no drawing modes, Select and Zoom In.
    EXPECT_NE(textBar->Button(kSelectMode), nullptr);
    EXPECT_NE(textBar->Button(17504), nullptr);
    EXPECT_EQ(textBar->Button(kLineMode), nullptr);

    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    CToolBar2* plotBar = BarOf(frame.AnalysisWindow());
    ASSERT_NE(plotBar, nullptr);
    EXPECT_EQ(plotBar->Kind(), kKind2DAnalysisBar);
    EXPECT_EQ(CToolBar2::OfWindow(view), plotBar);
    ASSERT_NE(plotBar->Button(kLineMode), nullptr);
    EXPECT_NE(plotBar->Button(17588), nullptr);   // Polygon: the plots' own mode
    // The analysis window's sheet ends with its bar's page: Line hidden by OK.
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    frame.UpdateCommandStates();
    bool ran = false;
    {
        CModalAnswer<CG2DPropSheet> modal([&](CG2DPropSheet& sheet) {
            CWindowToolBarPage* page = nullptr;
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                if (auto* found = dynamic_cast<CWindowToolBarPage*>(sheet.GetPage(i))) {
                    sheet.SetActivePage(i);
                    page = found;
                }
            ASSERT_NE(page, nullptr);
            ran = true;
            QListWidgetItem* item = Item(*page, "Mode", plotBar->List(), kLineMode);
            ASSERT_NE(item, nullptr);
            item->setCheckState(Qt::Unchecked);
            QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        frame.CommandAction(kCmdProperties)->trigger();
        EXPECT_TRUE(modal.Answered());
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(plotBar->Button(kLineMode), nullptr);
    EXPECT_NE(plotBar->Button(17588), nullptr);
    EXPECT_NE(textBar->Button(kSelectMode), nullptr);
}

TEST_F(KindToolBarsTest, TheBarAndThePageMatchTheirGoldens)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "a.cir");
    ASSERT_NE(window, nullptr);
    window->resize(900, 400);
    QApplication::processEvents();
    QImage bar = BarOf(window)->grab().toImage();
    bar.setDevicePixelRatio(1);
    golden::ExpectMatchesGolden(bar, "kindbars_schematic_bar.png", "kindbars_schematic_bar", {24, 1, 0.005});
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CWindowToolBarPage>(sheet, "Schematics", kWindowToolBarPageTemplate);
        ASSERT_NE(page, nullptr);
        Item(*page, "Mode", KindList(), kSelectMode);
        page->Buttons()->setCurrentRow(0);
        QApplication::processEvents();
        QImage picture = page->grab().toImage();
        picture.setDevicePixelRatio(1);
        golden::ExpectMatchesGolden(picture, "kindbars_page.png", "kindbars_page", {24, 1, 0.01});
        sheet.reject();
    });
}

} // namespace
} // namespace kind_toolbars_test
