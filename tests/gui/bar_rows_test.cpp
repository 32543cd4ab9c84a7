// The rows of a window's own bar and what its analysis does to it: a schematic window's bar wider
// than its window wraps into rows (at a row's last separator, else before the button that would
// pass the edge), more rows as the window narrows and one row again once it is wide enough, its
// height the rows' (golden of a wrapped bar); a bar at the left takes more buttons a row while it is
// taller than the window; tool.dat keeps nothing of the rows. The Probe button is off a schematic's
// bar while an analysis that serves no probe is open on the circuit, also after the window's Tool
// Bar page rebuilds the bar, and back once the analysis closes. The Default Properties sheet's
// Performance Plots, Fourier, 3D Plots and Monte Carlo Histograms groups have their "Tool Bar"
// pages: OK makes the kind's choice ("PFM Default ToolBar", "G3D Default ToolBar" and "MCL Default
// ToolBar" keep it; the Fourier plots' is the run's only).
#include "default_props_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "prop_sheet_steps.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_pages.h"
#include "plots/g2d_doc.h"

#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bar_rows_test {
namespace {

using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using propsheetsteps::FileBytes;

constexpr int kSelectMode = 17561;
constexpr int kBorder = 3;          // the bar's borders
constexpr int kSeparatorSpan = 5;   // a separator across the bar between two rows

// A shown item of a bar: a button, a separator within a row, or one across the bar.
struct Item {
    QWidget* widget;
    bool button;
    bool across;
};

class BarRowsTest : public default_props_fixture::CDefaultPropsFixture {
protected:
    void TearDown() override
    {
        CDefaultPropsFixture::TearDown();
        for (auto& choice : WindowSettings().kindToolBars)
            choice = {};
        WindowSettings().toolBarPageGroup = 0;
    }
    CCirFrame* OpenSchematic(CMainFrameWindow& frame, const std::string& fixture)
    {
        frame.OpenCircuitFile(Fixture(fixture));
        QApplication::processEvents();
        auto* window = dynamic_cast<CCirFrame*>(frame.TopCircuitFrame());
        EXPECT_NE(window, nullptr);
        if (window)
            frame.MdiArea().setActiveSubWindow(window);
        frame.UpdateCommandStates();
        return window;
    }
    static CToolBar2* BarOf(QWidget* window) { return window ? window->findChild<CToolBar2*>() : nullptr; }
    // The bar's shown items in list order.
    static std::vector<Item> Items(CToolBar2& bar)
    {
        std::vector<Item> items;
        for (QObject* child : bar.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isHidden())
                continue;
            if (widget->objectName() == "toolSeparator")
                items.push_back({widget, false, widget->width() > widget->height()});
            else if (qobject_cast<QToolButton*>(widget) && widget->objectName().startsWith("toolButton"))
                items.push_back({widget, true, false});
        }
        return items;
    }
    // The rows of the bar: the items (separators across the bar left out) by their top edge.
    static std::vector<std::vector<Item>> Rows(CToolBar2& bar)
    {
        std::map<int, std::vector<Item>> byTop;
        for (const Item& item : Items(bar))
            if (!item.across)
                byTop[item.widget->geometry().top()].push_back(item);
        std::vector<std::vector<Item>> rows;
        for (auto& [top, row] : byTop) {
            std::sort(row.begin(), row.end(),
                      [](const Item& a, const Item& b) { return a.widget->x() < b.widget->x(); });
            rows.push_back(row);
        }
        return rows;
    }
    static int Across(CToolBar2& bar)
    {
        const std::vector<Item> items = Items(bar);
        return static_cast<int>(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.across; }));
    }
    static int ButtonHeight(CToolBar2& bar)
    {
        for (const Item& item : Items(bar))
            if (item.button)
                return item.widget->height();
        return 0;
    }
    // A top bar's rows at the window's width: each fits the bar; a row ends at a separator (one
    // across the bar follows it) or holds none; the bar is as high as its rows and lies above the
    // pages. The number of rows.
    static size_t CheckTopRows(CCirFrame& window, CToolBar2& bar)
    {
        const std::vector<Item> items = Items(bar);
        const std::vector<std::vector<Item>> rows = Rows(bar);
        for (size_t r = 0; r < rows.size(); ++r) {
            const QWidget* last = rows[r].back().widget;
            EXPECT_LE(last->geometry().right(), bar.width() - kBorder) << "row " << r;
            EXPECT_TRUE(rows[r].front().button && rows[r].back().button) << "row " << r;
            if (r + 1 == rows.size())
                continue;
            // The item after the row's last one in list order.
            const auto at = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.widget == last; });
            EXPECT_NE(at + 1, items.end());
            if (at + 1 == items.end() || (at + 1)->across)
                continue;
            for (const Item& item : rows[r]) {
                EXPECT_TRUE(item.button) << "a row that ends before a button holds no separator: row " << r;
            }
            // The next row's first button did not fit this row.
            EXPECT_GT(last->geometry().right() + 1 + rows[r + 1].front().widget->width(), bar.width() - kBorder);
        }
        EXPECT_EQ(bar.height(), 2 * kBorder + static_cast<int>(rows.size()) * ButtonHeight(bar) +
                                    Across(bar) * kSeparatorSpan);
        EXPECT_LE(bar.geometry().bottom(), window.widget()->geometry().top());
        return rows.size();
    }
    // Options > Default Properties' page of a group, answered.
    void RunToolBarPage(CMainFrameWindow& frame, const char* group,
                        const std::function<void(CPreferencesDefaultSheet&, CWindowToolBarPage&)>& answer)
    {
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowToolBarPage>(sheet, group, kWindowToolBarPageTemplate);
            ASSERT_NE(page, nullptr) << group;
            answer(sheet, *page);
        });
    }
    // The page's item of a command, its group selected; null when it lists none.
    static QListWidgetItem* PageItem(CWindowToolBarPage& page, const char* group, const std::vector<ToolBarButton>& list,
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
};

TEST_F(BarRowsTest, ABarWiderThanItsWindowWrapsIntoRowsAndGoesBackToOneRow)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "edit_rc.cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    const std::string layoutBefore = (dir_ / "before.dat").string();
    ASSERT_TRUE(frame.ToolBars().WriteLayout(layoutBefore));
    // Wide: one row.
    window->resize(3000, 500);
    QApplication::processEvents();
    ASSERT_EQ(CheckTopRows(*window, *bar), 1u);
    const int oneRowHeight = bar->height();
    const std::vector<Item> items = Items(*bar);
    ASSERT_GE(items.size(), 12u);
    const int length = items.back().widget->geometry().right() + 1 - kBorder;
    const int frameWidth = window->width() - window->contentsRect().width();
    // About half the bar's length: two rows or more; about a fifth: more again.
    window->resize(frameWidth + 2 * kBorder + length / 2 + 8, 500);
    QApplication::processEvents();
    const size_t half = CheckTopRows(*window, *bar);
    EXPECT_GE(half, 2u);
    EXPECT_GT(bar->height(), oneRowHeight);
    window->resize(frameWidth + 2 * kBorder + length / 5 + 8, 500);
    QApplication::processEvents();
    const size_t fifth = CheckTopRows(*window, *bar);
    EXPECT_GT(fifth, half);
    // Every button still shows, in list order row by row.
    std::vector<QWidget*> order;
    for (const auto& row : Rows(*bar))
        for (const Item& item : row)
            if (item.button)
                order.push_back(item.widget);
    std::vector<QWidget*> listed;
    for (const Item& item : Items(*bar))
        if (item.button)
            listed.push_back(item.widget);
    EXPECT_EQ(order, listed);
    // Widened again: one row, the first height.
    window->resize(3000, 500);
    QApplication::processEvents();
    EXPECT_EQ(CheckTopRows(*window, *bar), 1u);
    EXPECT_EQ(bar->height(), oneRowHeight);
    // Minimized and restored: the window comes back at its size with its one row.
    const QSize size = window->size();
    window->showMinimized();
    QApplication::processEvents();
    EXPECT_LT(window->height(), 100);
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(CheckTopRows(*window, *bar), 1u);
    EXPECT_EQ(bar->height(), oneRowHeight);
    // The rows are the window's alone: the layout file says what it said before.
    const std::string layoutAfter = (dir_ / "after.dat").string();
    ASSERT_TRUE(frame.ToolBars().WriteLayout(layoutAfter));
    EXPECT_EQ(FileBytes(layoutAfter), FileBytes(layoutBefore));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(BarRowsTest, AWrappedBarMatchesItsGolden)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "edit_rc.cir");
    ASSERT_NE(window, nullptr);
    window->resize(240, 400);
    QApplication::processEvents();
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(Rows(*bar).size(), 3u);
    QImage picture = bar->grab().toImage();
    picture.setDevicePixelRatio(1);
    golden::ExpectMatchesGolden(picture, "bar_rows_wrapped.png", "bar_rows_wrapped", {24, 1, 0.005});
}

TEST_F(BarRowsTest, ABarAtTheLeftTakesMoreButtonsARowWhileTallerThanItsWindow)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "edit_rc.cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    bar->Side() = kToolBarLeft;
    bar->CreateBar();
    // Tall: one button a row.
    window->resize(700, 3000);
    QApplication::processEvents();
    size_t widest = 0;
    for (const auto& row : Rows(*bar))
        widest = std::max(widest, row.size());
    EXPECT_EQ(widest, 1u);
    const int oneColumn = bar->width();
    // Short: rows of several buttons, the bar as wide as its widest row.
    window->resize(700, 260);
    QApplication::processEvents();
    int rightmost = 0;
    widest = 0;
    for (const auto& row : Rows(*bar)) {
        widest = std::max(widest, row.size());
        rightmost = std::max(rightmost, row.back().widget->geometry().right() + 1);
    }
    EXPECT_GE(widest, 2u);
    EXPECT_EQ(bar->width(), rightmost + kBorder);
    EXPECT_GT(bar->width(), oneColumn);
    EXPECT_LE(bar->geometry().right(), window->widget()->geometry().left());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(BarRowsTest, TheProbeButtonIsOffTheBarWhileTheCircuitsAnalysisServesNoProbe)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirFrame* window = OpenSchematic(frame, "schem_rc_groups.cir");
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    const auto probeShown = [&] {
        QToolButton* probe = bar->Button(kModeProbe);
        return probe && !probe->isHidden();
    };
    // The open circuit: Probe on its bar, first, disabled (no probe run), as its menu item.
    ASSERT_TRUE(probeShown());
    EXPECT_EQ(Items(*bar).front().widget, bar->Button(kModeProbe));
    EXPECT_FALSE(bar->Button(kModeProbe)->isEnabled());
    ASSERT_NE(frame.CommandAction(kModeProbe), nullptr);
    EXPECT_FALSE(frame.CommandAction(kModeProbe)->isEnabled());
    // A transient analysis open on it: Probe off the bar, the other buttons closing up.
    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(probeShown());
    EXPECT_EQ(Items(*bar).front().widget, bar->Button(kSelectMode));
    EXPECT_EQ(bar->Button(kSelectMode)->x(), kBorder);
    for (const ToolBarButton& entry : bar->List()) {
        if (entry.commandId == kModeProbe) {
            EXPECT_TRUE(entry.shown);   // the user's choice stays
        }
    }
    // An analysis that serves a probe keeps it.
    CCTDoc& circuit = window->CircuitDocument();
    ASSERT_NE(circuit.currentAnalysisDoc, nullptr);
    circuit.currentAnalysisDoc->probeFlag = 1;
    frame.UpdateCommandStates();
    EXPECT_TRUE(probeShown());
    circuit.currentAnalysisDoc->probeFlag = 0;
    frame.UpdateCommandStates();
    EXPECT_FALSE(probeShown());
    // The window's Tool Bar page rebuilds the bar on OK: Probe stays off it.
    {
        CModalAnswer<CCirPropSheet> modal([&](CCirPropSheet& sheet) {
            auto* page = propsheetsteps::ShowPage<CWindowToolBarPage>(sheet, "Tool Bar");
            ASSERT_NE(page, nullptr);
            page->SideButton(kToolBarSideBottom)->click();
            propsheetsteps::ClickButton(sheet, QDialogButtonBox::Ok);
        });
        ShowCircuitProperties(circuit, 0, 0, window->Pages().widget(0));
        EXPECT_TRUE(modal.Answered());
    }
    EXPECT_EQ(bar->Side(), kToolBarBottom);
    EXPECT_NE(bar->Button(kModeProbe), nullptr);
    EXPECT_FALSE(probeShown());
    // The analysis closed: Probe back on the bar.
    frame.AnalysisWindow()->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_TRUE(probeShown());
    EXPECT_EQ(Items(*bar).front().widget, bar->Button(kModeProbe));
    EXPECT_FALSE(frame.CommandAction(kModeProbe)->isEnabled());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(BarRowsTest, ThePlotKindsPagesMakeTheirKindsChoice)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    const char* const sections[] = {"PFM Default ToolBar", "G3D Default ToolBar", "MCL Default ToolBar"};
    const struct {
        const char* group;
        int kind;
        const char* section;   // the settings file's section of the choice; null: none keeps it
    } cases[] = {
        {"Fourier", kKindFourierBar, nullptr},
        {"Performance Plots", kKindPerformanceBar, "PFM Default ToolBar"},
        {"3D Plots", kKind3DBar, "G3D Default ToolBar"},
        {"Monte Carlo Histograms", kKindMonteCarloBar, "MCL Default ToolBar"},
    };
    for (const auto& c : cases) {
        CKindToolBar before;
        ASSERT_TRUE(GetKindToolBarList(c.kind, PrimaryScreenWidth(), &before)) << c.group;
        RunToolBarPage(frame, c.group, [&](CPreferencesDefaultSheet& sheet, CWindowToolBarPage& page) {
            EXPECT_EQ(page.Caption().toStdString(), "Tool Bar");
            EXPECT_TRUE(page.SideButton(kToolBarSideTop)->isChecked()) << c.group;
            QListWidgetItem* item = PageItem(page, "Mode", before.list, kSelectMode);
            ASSERT_NE(item, nullptr) << c.group;
            EXPECT_EQ(item->checkState(), Qt::Checked);
            item->setCheckState(Qt::Unchecked);
            page.SideButton(kToolBarSideRight)->click();
            sheet.accept();
        });
        CKindToolBar after;
        ASSERT_TRUE(GetKindToolBarList(c.kind, PrimaryScreenWidth(), &after));
        EXPECT_EQ(after.side, kToolBarRight) << c.group;
        for (const ToolBarButton& entry : after.list) {
            if (entry.commandId == kSelectMode) {
                EXPECT_FALSE(entry.shown) << c.group;
            }
        }
        const std::string text = ReadText(Settings());
        if (c.section) {
            EXPECT_EQ(SectionValue(text, c.section, "SELECT"), "Off") << c.group;
            EXPECT_EQ(SectionValue(text, c.section, "Pos"), "Right") << c.group;
        } else {
            for (const char* section : sections) {
                EXPECT_EQ(SectionValue(text, section, "SELECT"), "") << section;
            }
        }
    }
    // The two kinds' choices are their own: the 2D analysis windows keep theirs.
    CKindToolBar analysis;
    ASSERT_TRUE(GetKindToolBarList(kKind2DAnalysisBar, PrimaryScreenWidth(), &analysis));
    EXPECT_EQ(analysis.side, kToolBarTop);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace bar_rows_test
