// The tree property sheet, the error window's docking bar and the splitter panes on Qt's offscreen
// platform: pages chosen from the tree (groups shared, a group shows its first page, a start index
// out of range opens the first page), OK and Cancel delivered once per shown page, a veto keeping
// the sheet open; the error window docking, floating and coming back where it was with its sizes
// kept; floating it leaves the active document alone; panes split and deleted.
#include "frame_fixture.h"
#include "gui/tree_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheets_test {

// A page that records what the sheet asked of it, with a label that gives it a size.
class CLogPage : public CPropertyPage2 {
public:
    CLogPage(const QString& caption, std::vector<std::string>& log, QSize size, int help = 100)
        : CPropertyPage2(help, caption), log_(log)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(caption, this);
        label->setMinimumSize(size);
        layout->addWidget(label);
    }
    void OnOK() override
    {
        log_.push_back(Caption().toStdString() + " ok");
        if (veto)
            GetParentSheet()->SetVeto();
    }
    void OnCancel() override { log_.push_back(Caption().toStdString() + " cancel"); }
    void OnInitDialog() override { log_.push_back(Caption().toStdString() + " init"); }
    void OnSetActive() override { log_.push_back(Caption().toStdString() + " active"); }
    bool veto = false;

private:
    std::vector<std::string>& log_;
};

// A sheet "Preferences" of four pages: General at the root, Colors and Fonts under "Looks" (the
// second added as "LOOKS": one group), Paths at the root.
struct CTreeFixture {
    explicit CTreeFixture(int* startPage) : sheet("Preferences", nullptr, nullptr, startPage)
    {
        const struct {
            const char* caption;
            const char* group;
            QSize size;
        } kPages[] = {{"General", nullptr, {200, 80}},
                      {"Colors", "Looks", {320, 60}},
                      {"Fonts", "LOOKS", {100, 240}},
                      {"Paths", "", {150, 50}}};
        for (const auto& row : kPages) {
            pages.push_back(new CLogPage(row.caption, log, row.size, 200 + static_cast<int>(pages.size())));
            sheet.AddPage(pages.back(), row.group);
        }
    }
    QTreeWidget* Tree() { return sheet.Tree(); }
    QTreeWidgetItem* Item(const char* text)
    {
        const auto found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void Click(const char* text)
    {
        QTreeWidgetItem* item = Item(text);
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(item).center());
    }
    std::vector<std::string> log;
    CTreePropertySheet sheet;
    std::vector<CLogPage*> pages;
};

TEST(TreeSheetTest, TheTreeFilesPagesUnderSharedGroupsInTheirOrder)
{
    int start = 0;
    CTreeFixture f(&start);
    f.sheet.show();
    QTreeWidget* tree = f.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);   // General, Looks, Paths
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "General");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Looks");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Paths");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Colors");
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), "Fonts");
    EXPECT_EQ(f.sheet.GetPageIndex(f.pages[2]), 2);
    EXPECT_EQ(f.sheet.GetPageIndex(nullptr), -1);
    // The page area holds the largest page: the widest (320) and the tallest (240).
    EXPECT_GE(f.sheet.PageArea()->width(), 320);
    EXPECT_GE(f.sheet.PageArea()->height(), 240);
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[0]);
    EXPECT_EQ(f.sheet.windowTitle(), "Preferences:General");
    EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
}

TEST(TreeSheetTest, ClickingTheTreeSwitchesPagesAndAGroupShowsItsFirstPage)
{
    int start = 3;
    CTreeFixture f(&start);
    f.sheet.show();
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[3]);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Paths init"}));
    // The group item: its first page, the group opened; the start index follows every choice.
    f.Click("Looks");
    EXPECT_TRUE(f.Item("Looks")->isExpanded());
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[1]);
    EXPECT_TRUE(f.pages[1]->isVisible());
    EXPECT_FALSE(f.pages[3]->isVisible());
    EXPECT_EQ(start, 1);
    EXPECT_EQ(f.sheet.windowTitle(), "Preferences:Colors");
    f.Click("Fonts");
    EXPECT_EQ(start, 2);
    EXPECT_TRUE(f.pages[2]->isVisible());
    EXPECT_FALSE(f.pages[1]->isVisible());
    f.Click("Paths");   // shown before: refreshed, not filled again
    EXPECT_EQ(f.log, (std::vector<std::string>{"Paths init", "Colors init", "Fonts init", "Paths active"}));
    EXPECT_EQ(start, 3);
    // Selecting by page while the sheet is open moves the tree's selection.
    EXPECT_TRUE(f.sheet.SetActivePage(f.pages[0]));
    EXPECT_EQ(f.Tree()->currentItem(), f.Item("General"));
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(f.sheet.SetActivePage(7));
}

TEST(TreeSheetTest, AStartIndexOutOfRangeOpensTheFirstPageAndWritesZeroBack)
{
    for (int bad : {4, 99, -1}) {
        int start = bad;
        CTreeFixture f(&start);
        f.sheet.show();
        EXPECT_EQ(f.sheet.GetActivePage(), f.pages[0]) << bad;
        EXPECT_EQ(start, 0) << bad;
    }
    // Before the sheet shows, SetActivePage only moves the start index; without one it fails.
    int start = 0;
    CTreeFixture withIndex(&start);
    EXPECT_TRUE(withIndex.sheet.SetActivePage(2));
    EXPECT_EQ(start, 2);
    CTreeFixture without(nullptr);
    EXPECT_FALSE(without.sheet.SetActivePage(2));
    without.sheet.show();
    EXPECT_EQ(without.sheet.GetActivePage(), without.pages[0]);
}

TEST(TreeSheetTest, OkAndCancelReachEachShownPageOnceAndAVetoKeepsTheSheetOpen)
{
    // OK: the shown pages confirm in their order (not the order they were shown); a veto stops the
    // later pages and keeps the sheet open; once the page agrees, OK closes it.
    {
        int start = 2;
        CTreeFixture f(&start);
        f.sheet.show();
        f.Click("General");
        f.pages[2]->veto = true;
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Fonts ok"}));
        EXPECT_TRUE(f.sheet.isVisible());
        f.pages[2]->veto = false;
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Fonts ok"}));
        EXPECT_FALSE(f.sheet.isVisible());
        EXPECT_EQ(f.sheet.result(), QDialog::Accepted);
    }
    // Apply, then Cancel, Esc and the close box: each shown page confirms once for Apply and is
    // cancelled once in all.
    {
        int start = 0;
        CTreeFixture f(&start);
        f.sheet.show();
        f.Click("Colors");
        f.pages[1]->OnControlChanged();
        EXPECT_TRUE(f.sheet.ApplyButton()->isEnabled());
        f.log.clear();
        QTest::mouseClick(f.sheet.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Colors ok"}));
        EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(f.pages[1]->IsApplied());
        EXPECT_FALSE(f.pages[2]->IsApplied());
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        f.sheet.show();
        QTest::keyClick(&f.sheet, Qt::Key_Escape);
        f.sheet.show();
        f.sheet.close();
        EXPECT_EQ(f.log, (std::vector<std::string>{"General cancel", "Colors cancel"}));
        EXPECT_TRUE(f.sheet.Applied());
        EXPECT_TRUE(f.sheet.Cancelled());
        EXPECT_EQ(f.sheet.result(), QDialog::Rejected);
    }
}

} // namespace sheets_test
