// The program's own controls on Qt's offscreen platform: a dialog built on the base resizes its
// controls by their anchors (edges, references, shares of the width, the centred bottom row, tab
// pages) and cannot be made smaller than it opened, with the size grip in its corner; the Windows
// dialog resizes so; list and combo boxes fill in natural order with their item data, and the list
// functions select by data and text; the drag-and-drop list boxes reorder, copy and move items
// by drags and drops, scroll at their edges and refuse data that is not theirs.
#include "box_answerer.h"
#include "limits_fixture.h"

#include "gui/bitmap_button.h"
#include "gui/dialog_base.h"
#include "gui/dialog_controls.h"
#include "gui/drag_list.h"
#include "gui/expression_menus.h"
#include "gui/paths_dialog.h"
#include "gui/plot_sheet.h"
#include "gui/resize_layout.h"
#include "gui/sorted_lists.h"
#include "gui/waveform_page.h"
#include "gui/windows_dialog.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace controls_test {

// A dialog on the base whose controls a test records.
class CAnchorDialog : public CDialog2 {
public:
    // The callback is only stored here and runs later, in OnInitDialog. It usually captures the
    // test's locals by reference, so those locals must be declared before the dialog and outlive
    // it.
    explicit CAnchorDialog(std::function<void(CAnchorDialog&)> record)
        : CDialog2(100, static_cast<WinPoint*>(nullptr), nullptr), record_(std::move(record))
    {
        // This is the opening size that the layout takes as its starting point. The growth numbers
        // in the tests below are differences from 300 x 200, so changing it shifts their expected
        // rectangles.
        resize(300, 200);
    }
    // Adds a button at a fixed place and hands out a pointer that the dialog owns as Qt parent.
    // The explicit show is there because Qt does not show a child added to an already visible
    // parent by itself, so the helper works both before and after the dialog appears.
    QWidget* Control(int left, int top, int width, int height)
    {
        auto* control = new QPushButton(this);
        control->setGeometry(left, top, width, height);
        control->show();
        return control;
    }

protected:
    // The order matters: the layout is bound to the dialog first, then the test's callback creates
    // its controls and adds them to that layout, and the base's own initialisation runs last, when
    // the controls already exist.
    void OnInitDialog() override
    {
        Layout().Init(this);
        record_(*this);
        CDialog2::OnInitDialog();
    }

private:
    std::function<void(CAnchorDialog&)> record_;
};

// Shows the dialog and gives it a new size through the window system.
void ShowAndResize(QWidget& dialog, int width, int height)
{
    // Events are handled once before the new size, so that the dialog has really opened at its own
    // size, and once after it, so that the caller reads settled geometry.
    dialog.show();
    QApplication::processEvents();
    dialog.resize(width, height);
    QApplication::processEvents();
}

// One row of the anchor table. The meaning of value depends on the flag: a distance in pixels for
// the two anchors that place a control below or right of the reference, a fraction of the dialog's
// width for the share anchors. With kResizeWidthShare a value of 0 means the share the control had
// when the dialog opened.
struct CAnchorCase {
    const char* what;
    int flags;
    double value;
    QRect expected;   // after 300 x 200 -> 400 x 260 (dw 100, dh 60)
};

// A control at (30, 40) 60 x 20, the reference at (10, 10) 100 x 20 (it widens with the dialog).
TEST(ResizeLayoutTest, EachAnchorPlacesItsControlByHand)
{
    // Plain anchors add the growth to an edge: moving down gives 40 + 60 = 100, widening gives 60
    // + 100 = 160. The reference's left edge stays at 10 and its right edge moves by 100, so
    // keeping to its left leaves the control at 30 and keeping to its right puts it at 30 + 100 =
    // 130.
    const CAnchorCase cases[] = {
        {"moves down", kResizeMoveDown, 0, QRect(30, 100, 60, 20)},
        {"moves right", kResizeMoveRight, 0, QRect(130, 40, 60, 20)},
        {"widens", kResizeGrowWidth, 0, QRect(30, 40, 160, 20)},
        {"grows taller", kResizeGrowHeight, 0, QRect(30, 40, 60, 80)},
        {"grows both ways", kResizeGrowWidth | kResizeGrowHeight, 0, QRect(30, 40, 160, 80)},
        // left = trunc(30 / 300 * 400) = 40.
        {"left in proportion", kResizeLeftShare, 0, QRect(40, 40, 60, 20)},
        // right = trunc(400 * 0.5) = 200.
        {"right at half the width", kResizeRightAtShare, 0.5, QRect(30, 40, 170, 20)},
        // share 60 / 300 = 0.2: width trunc(400 * 0.2) = 80.
        {"keeps its share of the width", kResizeWidthShare, 0, QRect(30, 40, 80, 20)},
        {"a given share of the width", kResizeWidthShare, 0.25, QRect(30, 40, 100, 20)},
        // The reference's placed bottom is 30: top 30 + 5.
        {"below the reference", kResizeBelowRef, 5, QRect(30, 35, 60, 20)},
        // The reference's placed right edge is 110 + 100 = 210: left 210 + 4.
        {"right of the reference", kResizeRightOfRef, 4, QRect(214, 40, 60, 20)},
        {"keeps to the reference's right", kResizeKeepToRefRight, 0, QRect(130, 40, 60, 20)},
        {"keeps to the reference's left", kResizeKeepToRefLeft, 0, QRect(30, 40, 60, 20)},
        {"right edge to the dialog's", kResizeRightToRef2 | kResizeGrowHeight, 0, QRect(30, 40, 160, 80)},
        {"fixed", kResizeFixed, 0, QRect(30, 40, 60, 20)},
    };
    // Each case opens its own dialog, because the places are recorded when a dialog opens and a
    // used one would start from the previous case's state.
    for (const CAnchorCase& entry : cases) {
        QWidget* control = nullptr;
        CAnchorDialog dialog([&](CAnchorDialog& d) {
            QWidget* ref = d.Control(10, 10, 100, 20);
            control = d.Control(30, 40, 60, 20);
            d.Layout().AddControl(ref, kResizeGrowWidth);
            // The reference and, as second reference, the dialog are passed in each case, whether
            // its flags use them or not. The plain anchors' expected places show that an unused
            // reference has no influence.
            d.Layout().AddControl(control, entry.flags, ref, entry.value, &d);
        });
        ShowAndResize(dialog, 400, 260);
        // A wrong dialog size would make the expected rectangles meaningless, so this check ends
        // the test instead of letting the geometry checks fail one after another.
        ASSERT_EQ(dialog.size(), QSize(400, 260)) << entry.what;
        EXPECT_EQ(control->geometry(), entry.expected) << entry.what;
        const WinRect placed = dialog.Layout().GetPlacedRect(control);
        // A fixed control is left out because the layout does not fill in its placed rectangle;
        // comparing it with the control's geometry would fail although the control is where it
        // belongs.
        if (!(entry.flags & kResizeFixed)) {
            // WinRect holds the edges themselves, while QRect is built from a corner and a size,
            // hence the subtractions. For the control that moves down, left 30 and right 90 become
            // a width of 60.
            EXPECT_EQ(QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top),
                      entry.expected)
                << entry.what;
        }
    }
}

// Layouts start from the recorded places: growing and shrinking back gives the recorded places.
TEST(ResizeLayoutTest, RepeatedResizesKeepNoRoundingErrors)
{
    QWidget* control = nullptr;
    CAnchorDialog dialog([&](CAnchorDialog& d) {
        control = d.Control(30, 40, 60, 20);
        // The recorded shares are 30 / 300 = 0.1 for the left edge and 60 / 300 = 0.2 for the
        // width. At 437 wide the left edge would be 43.7 and loses its fraction; a layout that
        // went on from that result would drift further with each size.
        d.Layout().AddControl(control, kResizeLeftShare | kResizeWidthShare);
    });
    ShowAndResize(dialog, 437, 211);
    // The widths go up and down and end at the opening width of 300, with the opening height of
    // 200 as well. The expected rectangle holds just for that last size.
    for (int width : {511, 377, 623, 300}) {
        dialog.resize(width, 200);
        QApplication::processEvents();
    }
    EXPECT_EQ(control->geometry(), QRect(30, 40, 60, 20));
}

TEST(ResizeLayoutTest, OnlyFixedControlsNeverMoveAndTheDialogHasNoGrip)
{
    QWidget* control = nullptr;
    CAnchorDialog dialog([&](CAnchorDialog& d) {
        control = d.Control(30, 40, 60, 20);
        d.Layout().AddControl(control, kResizeFixed);
    });
    ShowAndResize(dialog, 420, 280);
    // A layout counts as static when none of its controls has a moving anchor. The dialog itself
    // still takes the new size of 420 x 280, but it gets no size grip, unlike the dialogs below
    // that have a widening control.
    EXPECT_TRUE(dialog.Layout().IsStatic());
    EXPECT_EQ(control->geometry(), QRect(30, 40, 60, 20));
    EXPECT_EQ(dialog.Gripper().Grip(), nullptr);
    // The placed rectangle keeps its zero width, which shows that the resize skipped the control
    // and did not just put it back in the same place.
    const WinRect placed = dialog.Layout().Items().front().rcPlaced;
    EXPECT_EQ(placed.right - placed.left, 0) << "Resize placed nothing";
}

TEST(ResizeLayoutTest, TheDialogCannotBeMadeSmallerThanItOpened)
{
    // One widening control makes the layout a moving one. The opening size then becomes the
    // dialog's minimum size, and since QWidget::resize stays within that minimum, the request for
    // 150 x 100 ends at 300 x 200.
    CAnchorDialog dialog([](CAnchorDialog& d) { d.Layout().AddControl(d.Control(30, 40, 60, 20), kResizeGrowWidth); });
    ShowAndResize(dialog, 150, 100);
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    // The layout's own record of the opening client area must also survive the refused resize, as
    // later placements are computed from it.
    const WinRect initial = dialog.Layout().InitialClient();
    EXPECT_EQ(initial.right - initial.left, 300);
    EXPECT_EQ(initial.bottom - initial.top, 200);
}

// OK, Cancel and Help 80 wide with gaps of 10, 40 above the bottom: x = (w - 2 * 10 - 240) / 2.
TEST(ResizeLayoutTest, TheBottomRowStaysCentredWithItsGaps)
{
    std::vector<QWidget*> row;
    CAnchorDialog dialog([&](CAnchorDialog& d) {
        // The next left edge is the previous one plus 80 for the button and 10 for the gap. The
        // top of 160 lies 40 above the opening height of 200.
        for (int left : {20, 110, 200}) {
            row.push_back(d.Control(left, 160, 80, 25));
            d.Layout().AddControl(row.back(), kResizeBottomRow);
        }
    });
    dialog.show();
    QApplication::processEvents();
    // Each entry is a width, a height and the expected left edge of the first button. For 500 this
    // is (500 - 260) / 2 = 120. The odd widths check the truncation: 301 gives 20.5 and so 20, 777
    // gives 258.5 and so 258.
    const std::vector<std::tuple<int, int, int>> sizes = {{500, 300, 120}, {301, 230, 20}, {777, 200, 258}};
    for (const auto& [width, height, first] : sizes) {
        dialog.resize(width, height);
        QApplication::processEvents();
        // Buttons follow each other at 80 + 10 = 90 pixels, so at 500 x 300 they start at 120, 210
        // and 300, with their tops at 260.
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(row[i]->geometry(), QRect(first + static_cast<int>(i) * 90, height - 40, 80, 25))
                << width << " x " << height << " button " << i;
    }
}

// A control laid out against a reference follows the reference's new place in the same resize.
TEST(ResizeLayoutTest, AControlFollowsItsReferenceWithinOneResize)
{
    QWidget* ref = nullptr;
    QWidget* below = nullptr;
    QWidget* beside = nullptr;
    CAnchorDialog dialog([&](CAnchorDialog& d) {
        ref = d.Control(10, 10, 100, 50);
        below = d.Control(10, 70, 100, 20);
        beside = d.Control(120, 10, 40, 20);
        // The reference is put into the layout before the two controls that depend on it, and both
        // of them need its new edges, not the recorded ones.
        d.Layout().AddControl(ref, kResizeGrowWidth | kResizeGrowHeight);
        d.Layout().AddControl(below, kResizeBelowRef, ref, 10);
        d.Layout().AddControl(beside, kResizeRightOfRef, ref, 10);
    });
    ShowAndResize(dialog, 350, 240);
    // The dialog grows by 50 and 40, which takes the reference's right edge from 110 to 160 and
    // its bottom from 60 to 100. The control below therefore starts at 100 + 10 = 110 and the one
    // beside it at 160 + 10 = 170. With the old edges they would have stayed at 70 and 120.
    EXPECT_EQ(ref->geometry(), QRect(10, 10, 150, 90));
    EXPECT_EQ(below->geometry(), QRect(10, 110, 100, 20));
    EXPECT_EQ(beside->geometry(), QRect(170, 10, 40, 20));
}

// Controls of the unselected tab keep their places until their tab is selected and the dialog is
// resized again, and the background is not kept off them.
TEST(ResizeLayoutTest, ControlsOfAnUnselectedTabWaitForTheirTab)
{
    QTabWidget* tabs = nullptr;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    CAnchorDialog dialog([&](CAnchorDialog& d) {
        // The two pages are empty widgets owned by the tab control. The buttons are children of
        // the dialog and lie above the tab control, as they are created later, so the layout
        // learns which page they belong to just from the kResizeTab flags and the reference passed
        // with them.
        tabs = new QTabWidget(&d);
        tabs->addTab(new QWidget, "One");
        tabs->addTab(new QWidget, "Two");
        tabs->setGeometry(0, 0, 300, 150);
        tabs->show();
        first = d.Control(20, 60, 60, 20);
        second = d.Control(100, 60, 60, 20);
        d.Layout().AddControl(tabs, kResizeGrowWidth);
        d.Layout().AddControl(first, kResizeMoveRight | kResizeTab0, tabs);
        d.Layout().AddControl(second, kResizeMoveRight | kResizeTab1, tabs);
    });
    ShowAndResize(dialog, 360, 200);
    // The dialog grew by 60, so the control of the selected first tab goes from 20 to 80, while
    // the one of the second tab stays at its recorded 100.
    EXPECT_EQ(first->geometry().left(), 80);
    EXPECT_EQ(second->geometry().left(), 100) << "its tab is not selected";
    // The three points tell the cases apart. (150, 65) lies on the second tab's control alone and
    // is still erased, (90, 65) lies on the first tab's control at 80 to 139 and is left out, and
    // (150, 100) lies on the tab control below both buttons and is erased.
    EXPECT_TRUE(dialog.Layout().EraseRegion(nullptr).contains(QPoint(150, 65))) << "not clipped out";
    EXPECT_FALSE(dialog.Layout().EraseRegion(nullptr).contains(QPoint(90, 65)));
    EXPECT_TRUE(dialog.Layout().EraseRegion(nullptr).contains(QPoint(150, 100))) << "inside the tab control";

    // Selecting the tab moves nothing by itself; the control is placed at the next resize of the
    // dialog.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(second->geometry().left(), 100);
    dialog.resize(380, 200);
    QApplication::processEvents();
    // The place comes from the recorded left edge and the whole growth since opening, 100 + 80 =
    // 180, not from the last step of 20 pixels. The first control misses this resize and stays at
    // the 80 it got before.
    EXPECT_EQ(second->geometry().left(), 180);
    EXPECT_EQ(first->geometry().left(), 80) << "now the first tab waits";
}

TEST(ResizeLayoutTest, TheGripFollowsTheCornerWhileItIsVisible)
{
    CAnchorDialog dialog([](CAnchorDialog& d) { d.Layout().AddControl(d.Control(30, 40, 60, 20), kResizeGrowWidth); });
    ShowAndResize(dialog, 340, 230);
    QSizeGrip* grip = dialog.Gripper().Grip();
    ASSERT_NE(grip, nullptr);
    // The grip is an 11 x 11 square whose far corner is the dialog's: at 340 x 230 it starts at
    // (329, 219).
    EXPECT_EQ(grip->geometry(), QRect(340 - 11, 230 - 11, 11, 11));
    EXPECT_EQ(grip->cursor().shape(), Qt::SizeFDiagCursor);
    // After hiding, the dialog grows to 400 x 260, where a visible grip would start at (389, 249).
    // The old place shows that the resize passes a hidden grip by.
    grip->hide();
    dialog.resize(400, 260);
    QApplication::processEvents();
    EXPECT_EQ(grip->geometry(), QRect(340 - 11, 230 - 11, 11, 11)) << "a hidden grip is not moved";
}

class WindowsDialogResizeTest : public CFrameFixture {
protected:
    WindowsDialogResizeTest() : CFrameFixture("ondrix_controls_") {}
};

// The list takes the growth, the buttons keep to the right edge and the Close and Help buttons to
// the bottom-right corner.
TEST_F(WindowsDialogResizeTest, TheWindowsDialogResizesByItsAnchors)
{
    const std::filesystem::path circuit = dir_ / "one.cir";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Open reads it.
    std::ofstream(circuit) << "One\nR1 1 0 1k\n.END\n";
    CMainFrameWindow& frame = Open({circuit.string()});
    CWindowsDlg dialog(frame.MdiArea(), frame.WindowsDialogState(), &frame);
    dialog.show();
    QApplication::processEvents();
    // The places are taken after the dialog has been shown and its events handled. Taken earlier,
    // they could miss the opening layout, and the differences below would not be the growth alone.
    const QSize before = dialog.size();
    const QRect list = dialog.List().geometry();
    auto* activate = dialog.findChild<QPushButton*>("activateButton");
    auto* help = dialog.findChild<QPushButton*>("helpButton");
    const QRect activateBefore = activate->geometry();
    const QRect helpBefore = help->geometry();
    dialog.resize(before.width() + 120, before.height() + 70);
    QApplication::processEvents();
    // adjusted(0, 0, 120, 70) moves just the right and bottom edges, so the list grows, whereas
    // translated shifts a button without changing its size.
    EXPECT_EQ(dialog.List().geometry(), list.adjusted(0, 0, 120, 70));
    EXPECT_EQ(activate->geometry(), activateBefore.translated(120, 0));
    EXPECT_EQ(help->geometry(), helpBefore.translated(120, 70));
    ASSERT_NE(dialog.Gripper().Grip(), nullptr);
    EXPECT_TRUE(dialog.Gripper().Grip()->isVisible());
    // The request is 50 pixels below the opening size in both directions, not just below the
    // enlarged one, so it must stop at the opening size.
    dialog.resize(before.width() - 50, before.height() - 50);
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), before) << "no smaller than it opened";
}

// The folder lists widen with the Paths dialog, the user paths take the added height and the
// buttons keep to the bottom.
TEST(PathsDialogResizeTest, ThePathsDialogResizesByItsAnchors)
{
    CPathsDialog dialog;
    dialog.show();
    QApplication::processEvents();
    const QSize before = dialog.size();
    QLineEdit& data = dialog.ListEdit(kPathKindData);
    // The user path list sits in a box with a layout of its own. The dialog's anchors move the
    // box, so the box's geometry is checked here and the list's size separately.
    QWidget* userBox = dialog.UserPathList().parentWidget();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    const QRect dataBefore = data.geometry();
    const QRect userBefore = userBox->geometry();
    const QRect buttonsBefore = buttons->geometry();
    // Sizes are compared for the inner lists, as a child's geometry is relative to its parent and
    // would not show a move of the box.
    const int preferredWidth = dialog.PreferredList().width();
    const int userListHeight = dialog.UserPathList().height();
    const QList<CPathsButton*> browse = dialog.findChildren<CPathsButton*>();
    ASSERT_EQ(browse.size(), 4) << "one browse button per folder list";
    std::vector<QRect> browseBefore;
    // The buttons are recorded in the order findChildren returned them, and the same list is used
    // again after the resize, so index i means the same button in both places.
    for (const CPathsButton* button : browse)
        browseBefore.push_back(button->geometry());
    dialog.resize(before.width() + 100, before.height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(data.geometry(), dataBefore.adjusted(0, 0, 100, 0));
    EXPECT_EQ(userBox->geometry(), userBefore.adjusted(0, 0, 100, 80));
    // Top and bottom both move by 80 and the right edge by 100: the button row keeps its height,
    // goes down with the bottom edge and widens with the dialog.
    EXPECT_EQ(buttons->geometry(), buttonsBefore.adjusted(0, 80, 100, 80));
    EXPECT_EQ(dialog.PreferredList().width(), preferredWidth + 100) << "the box's own layout widens the list";
    EXPECT_EQ(dialog.UserPathList().height(), userListHeight + 80);
    for (int i = 0; i < browse.size(); ++i) {
        EXPECT_EQ(browse[i]->geometry(), browseBefore[i].translated(100, 0)) << "browse button " << i;
        EXPECT_EQ(browse[i]->BitmapId(), 633);
    }
    dialog.reject();
}

// Gives the texts in row order, so that one comparison with a list of names checks the contents,
// the order and the number of items together. The overload for combo boxes does the same.
std::vector<std::string> Texts(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

std::vector<std::string> Texts(const QComboBox& combo)
{
    std::vector<std::string> texts;
    for (int row = 0; row < combo.count(); ++row)
        texts.push_back(combo.itemText(row).toStdString());
    return texts;
}

using Names = std::vector<std::string>;

// Finds the first row whose item data equals the number, or -1 if there is none. An item without
// data reads as 0, because an empty QVariant converts to 0, so 0 is no useful number to search
// for.
int RowOfData(const QListWidget& list, int data)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == data)
            return row;
    return -1;
}

TEST(SortedListsTest, AFillComesOutInNaturalOrderWithItsData)
{
    CListBoxSort list;
    {
        // While the scope lives, additions go to the box's store and the control stays empty. Its
        // destructor, at the closing brace, sorts the items and puts them into the control, so the
        // checks of the control's contents stand after that brace.
        CSortedFillScope fill(list);
        list.InitStorage(4);
        // During a fill the returned index is the position in the store, counted in the order of
        // adding: R10 gets 0 although it ends up at row 3. Such an index must not be used as a row
        // of the control.
        EXPECT_EQ(list.AddStringData("R10", 10), 0) << "the store's index";
        EXPECT_EQ(list.AddStringData("R2", 2), 1);
        EXPECT_EQ(list.AddStringData("R1", 1), 2);
        list.AddString("C1");
        EXPECT_EQ(list.count(), 0) << "nothing in the control before the fill ends";
    }
    // Natural order compares the digits as a number, so R2 comes before R10; a plain text
    // comparison would give R1, R10, R2.
    EXPECT_EQ(Texts(list), (Names{"C1", "R1", "R2", "R10"}));
    EXPECT_EQ(RowOfData(list, 10), 3);
    EXPECT_EQ(RowOfData(list, 2), 2);
    EXPECT_TRUE(list.IsSorted()) << "the box stays in sorted mode";
    ASSERT_EQ(list.Items().size(), 4u);
    EXPECT_EQ(list.Items()[3].first, "R10") << "the store mirrors the control";

    // A later addition goes to the store, and shows at its place after the fill of its index.
    const int index = list.AddStringData("R3", 3);
    // The box is still in sorted mode without a scope around it, so the new item waits in the
    // store until the fill of its index is ended by hand.
    EXPECT_EQ(list.count(), 4);
    list.EndDeferredFill(index, nullptr);
    EXPECT_EQ(Texts(list), (Names{"C1", "R1", "R2", "R3", "R10"}));
    EXPECT_EQ(RowOfData(list, 3), 3);

    CComboBoxSort combo;
    {
        CSortedFillScope fill(combo);
        // The lower-case x9 lands between X1 and X10, which shows that the order ignores case as
        // well as comparing numbers by value.
        for (const char* name : {"X10", "x9", "X1"})
            combo.AddString(name);
    }
    EXPECT_EQ(Texts(combo), (Names{"X1", "x9", "X10"}));
}

TEST(SortedListsTest, FindStringExactSearchesOnFromStartAndWrapsRound)
{
    // start is the row after which the search begins, -1 meaning from the top, and found is the
    // expected row. The start row itself is looked at last: from 1 the match at 3 wins over the
    // one at 1, and from 3 nothing follows, so the search wraps round to 1.
    struct Case {
        int start;
        int found;
    };
    // "b" at 1 and "B" at 3: a search from start looks at start + 1 to the end first.
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 3}, {2, 3}, {3, 1}};
    CListBoxSort sorted;
    // Sorted mode without a fill keeps the four texts in the store and the control empty, while
    // the plain box puts them straight into the control. The same table can thus test the search
    // through the store and the search through the control.
    sorted.SetSorted(true);
    CListBoxSort plain;
    for (const char* text : {"a", "b", "c", "B"}) {
        sorted.AddString(text);
        plain.AddString(text);
    }
    EXPECT_EQ(sorted.count(), 0);
    EXPECT_EQ(plain.count(), 4);
    for (const Case& entry : cases) {
        EXPECT_EQ(sorted.FindStringExact(entry.start, "b"), entry.found) << "store, start " << entry.start;
        EXPECT_EQ(plain.FindStringExact(entry.start, "b"), entry.found) << "control, start " << entry.start;
    }
    // A text that occurs nowhere ends the search after one round with -1.
    EXPECT_EQ(sorted.FindStringExact(-1, "d"), -1);
    // Items a, c, and b at index 1 only: from start 2 it is found after 3 to the end.
    CListBoxSort one;
    for (const char* text : {"a", "b", "c", "d"})
        one.AddString(text);
    EXPECT_EQ(one.FindStringExact(2, "B"), 1);
}

TEST(SortedListsTest, DeletingBeyondTheStoreLeavesTheControlAlone)
{
    CListBoxSort list;
    {
        CSortedFillScope fill(list);
        for (const char* text : {"N2", "N1"})
            list.AddString(text);
    }
    // With two items the valid indices are 0 and 1, so 2 is the first one beyond the store and -1
    // the first one before it. Both are refused with -1, and neither the store nor the control
    // loses an item.
    EXPECT_EQ(list.DeleteString(2), -1);
    EXPECT_EQ(list.DeleteString(-1), -1);
    EXPECT_EQ(Texts(list), (Names{"N1", "N2"}));
    // A successful deletion returns the number of items left, here 1, and takes the item out of
    // the store and the control alike. If just one of them changed, their rows would no longer
    // match.
    EXPECT_EQ(list.DeleteString(0), 1);
    EXPECT_EQ(Texts(list), (Names{"N2"}));
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].first, "N2");
}

TEST(SortedListsTest, AListTargetFillsAnyBoxKind)
{
    CListBoxSort sortedList;
    CComboBoxSort sortedCombo;
    QListWidget plainList;
    QComboBox plainCombo;
    // The sorted boxes are passed as pointers to their Qt base classes. The target has to find out
    // by itself that they are sorted, which it shows by setting m_pListSort or m_pComboSort.
    for (const auto& make : std::vector<std::function<CListTarget()>>{
             [&] { return CListTarget(static_cast<QListWidget*>(&sortedList)); },
             [&] { return CListTarget(static_cast<QComboBox*>(&sortedCombo)); },
             [&] { return CListTarget(&plainList); }, [&] { return CListTarget(&plainCombo); }}) {
        CListTarget target = make();
        // The scope starts without a box and is begun just for the sorted kinds. For a plain box
        // End has nothing to finish, so the same lines serve all four targets.
        CSortedFillScope fill;
        if (target.m_pListSort)
            fill.Begin(*target.m_pListSort);
        if (target.m_pComboSort)
            fill.Begin(*target.m_pComboSort);
        target.ResetContent();
        target.AddStringData("V10", 10);
        target.AddStringData("V9", 9);
        // The fill is ended before the current item is read, because until then a sorted box's
        // items are not in its control and there is nothing to be current.
        fill.End();
        // V10 is added before V9. A sorted box puts it at row 1, a plain one leaves it at row 0;
        // the lower-case search text finds it in both.
        EXPECT_EQ(target.FindStringExact(-1, "v10"), target.m_pListSort || target.m_pComboSort ? 1 : 0);
        // A list has nothing selected; a combo box shows its first item.
        const int current = target.m_pComboSort ? 9 : target.m_pCombo ? 10 : -1;
        EXPECT_EQ(target.GetCurData(), current);
    }
    EXPECT_EQ(Texts(sortedList), (Names{"V9", "V10"}));
    EXPECT_EQ(Texts(sortedCombo), (Names{"V9", "V10"}));
    EXPECT_EQ(Texts(plainList), (Names{"V10", "V9"}));
    // Resetting a sorted box empties its store too.
    CListTarget again(static_cast<QListWidget*>(&sortedList));
    // Emptying just the control would leave the old items in the store, from where a later fill
    // could bring them back, so both sides are checked.
    again.ResetContent();
    EXPECT_TRUE(sortedList.Items().empty());
    EXPECT_EQ(sortedList.count(), 0);
}

TEST(SortedListsTest, SelectingByDataAndTextFollowsTheSelectionKind)
{
    QListWidget single;
    QListWidget extended;
    extended.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both lists get the texts I1 to I4 with the data 10 to 40, so a row, a text number and an
    // item's data cannot be mistaken for one another in the checks.
    for (QListWidget* list : {&single, &extended})
        for (int i = 1; i <= 4; ++i)
            ListAddStringData(*list, "I" + std::to_string(i), i * 10);
    EXPECT_EQ(ListGetCurData(single), -1) << "nothing selected";
    // The match ignores case, and the result is the row, not the item data: i2 is row 1 and
    // carries 20.
    EXPECT_EQ(ListSelectStringExact(single, "i2"), 1);
    EXPECT_EQ(ListGetCurData(single), 20);
    EXPECT_EQ(ListSelectStringExact(single, "i3"), 2);
    EXPECT_EQ(single.selectedItems().size(), 1) << "one selection moves";
    EXPECT_EQ(ListSelectStringExact(single, "I9"), -1);
    EXPECT_EQ(ListGetCurData(single), 30) << "a missing text changes nothing";
    std::string text;
    // The row is the return value and the text comes back through the second argument.
    EXPECT_EQ(ListGetCurText(single, text), 2);
    EXPECT_EQ(text, "I3");

    // An extended-selection list adds the match to its selection.
    ListSelectStringExact(extended, "I1");
    ListSelectStringExact(extended, "i3");
    EXPECT_EQ(extended.selectedItems().size(), 2);
    EXPECT_TRUE(extended.item(0)->isSelected());
    EXPECT_TRUE(extended.item(2)->isSelected());

    QComboBox combo;
    for (int i = 1; i <= 3; ++i)
        ComboAddStringData(combo, "C" + std::to_string(i), i);
    // Selecting by data returns the index of the item, 1 for the data 2. The two functions differ
    // just when the data is missing: this one leaves the selection as it was, the one ending in
    // OrClear removes it.
    EXPECT_EQ(ComboSelectData(combo, 2), 1);
    EXPECT_EQ(ComboGetCurData(combo), 2);
    EXPECT_EQ(ComboSelectData(combo, 7), -1);
    EXPECT_EQ(ComboGetCurData(combo), 2) << "a missing item changes nothing";
    EXPECT_EQ(ComboSelectDataOrClear(combo, 7), -1);
    EXPECT_EQ(ComboGetCurData(combo), -1) << "or clears the selection";
    EXPECT_EQ(ComboSelectStringExact(combo, "c3"), 2);
    EXPECT_EQ(ComboGetCurData(combo), 3);
}

TEST(SortedListsTest, NumberedComboBoxesReadDefaultAsZero)
{
    // set is the number to select, index and number are the row and the number read back. With a
    // Default item the number equals the row, so Default reads as 0; without one it is the row
    // plus 1, so row 2 reads as 3.
    struct Case {
        bool hasDefault;
        int set;
        Names items;
        int index;
        int number;
    };
    const Case cases[] = {
        {true, 0, {"Default", "1", "2", "3"}, 0, 0},
        {true, 3, {"Default", "1", "2", "3"}, 3, 3},
        {false, 1, {"1", "2", "3"}, 0, 1},
        {false, 3, {"1", "2", "3"}, 2, 3},
        {false, 9, {"1", "2", "3"}, 0, 1},    // beyond the list: the first item
        {true, 4, {"Default", "1", "2", "3"}, 0, 0},
        {false, -1, {"1", "2", "3"}, -1, -1}, // clears the selection
    };
    for (const Case& entry : cases) {
        CNumberComboBox combo(entry.hasDefault);
        // Fills in 1 to 3 and selects 2 to begin with. No case below expects 2, so a call of
        // ComboSetNumber that did nothing would be noticed.
        ComboFillNumbers(combo, 3, 2);
        EXPECT_EQ(Texts(combo), entry.items);
        EXPECT_EQ(ComboGetNumber(combo), 2);
        ComboSetNumber(combo, entry.set);
        EXPECT_EQ(combo.currentIndex(), entry.index) << entry.set;
        EXPECT_EQ(ComboGetNumber(combo), entry.number) << entry.set;
    }
    CNumberComboBox beyond(true);
    // The same rule holds while filling: 7 is not among Default, 1 and 2, so the box falls back to
    // its first row.
    ComboFillNumbers(beyond, 2, 7);
    EXPECT_EQ(beyond.currentIndex(), 0) << "a number not listed selects the first item";
}

TEST(SortedListsTest, TheDroppedListWidensToItsItemsButNeverNarrows)
{
    QComboBox combo;
    combo.addItem("A");
    ComboFitDroppedWidth(combo);
    // The width is held as the minimum width of the drop-down view, and that is what the checks
    // read; the combo box itself is not measured.
    const int narrow = combo.view()->minimumWidth();
    EXPECT_GT(narrow, QFontMetrics(combo.font()).horizontalAdvance("A"));
    combo.addItem("A much longer entry than the first one");
    ComboFitDroppedWidth(combo);
    const int wide = combo.view()->minimumWidth();
    // The long entry contains the measured words and more besides, so the list must have grown by
    // at least their width. This avoids a fixed number, which would depend on the font.
    EXPECT_GT(wide, narrow + QFontMetrics(combo.font()).horizontalAdvance("much longer entry") - 1);
    combo.removeItem(1);
    // After the long entry is gone a fresh fit would give the narrow width again. The width stays,
    // since the function just raises the minimum.
    ComboFitDroppedWidth(combo);
    EXPECT_EQ(combo.view()->minimumWidth(), wide);
}

// A sorted list box carries the selection of its own items: by index or by item data, every
// selected row of a box with several selections, the current one of a box with one, none when
// nothing is selected; a new collection replaces the previous one.
TEST(SortedListsTest, TheSelectionOfASortedBoxIsCollectedByIndexOrData)
{
    const struct {
        QAbstractItemView::SelectionMode mode;
        std::vector<int> select;   // rows in sorted order
        std::vector<int> indices;
        std::vector<int> data;
    } cases[] = {
        {QAbstractItemView::MultiSelection, {0, 2}, {0, 2}, {30, 10}},
        {QAbstractItemView::ExtendedSelection, {1}, {1}, {20}},
        {QAbstractItemView::SingleSelection, {2}, {2}, {10}},
        {QAbstractItemView::MultiSelection, {}, {}, {}},
        {QAbstractItemView::SingleSelection, {}, {}, {}},
    };
    for (const auto& c : cases) {
        CListBoxSortSel list;
        list.setSelectionMode(c.mode);
        {
            CSortedFillScope fill(list);
            list.InitStorage(3);
            list.AddStringData("R10", 10);
            list.AddStringData("R1", 30);
            list.AddStringData("R2", 20);
        }
        ASSERT_EQ(Texts(list), (Names{"R1", "R2", "R10"}));
        // A stale collection first: it must not survive the next one.
        list.item(1)->setSelected(true);
        list.m_selection.Collect(false);
        list.clearSelection();
        for (const int row : c.select) {
            // A box with one selection is asked for its current row, so the row is made current;
            // in the other modes the items are selected one by one, which keeps the earlier ones.
            if (c.mode == QAbstractItemView::SingleSelection) {
                list.setCurrentRow(row);
            } else {
                list.item(row)->setSelected(true);
            }
        }
        // Collect tells whether it found anything, and its argument chooses between rows (false)
        // and item data (true). The second call must replace the rows by the data and not add to
        // them.
        EXPECT_EQ(list.m_selection.Collect(false), !c.indices.empty());
        EXPECT_EQ(list.m_selection.Items(), c.indices);
        EXPECT_EQ(list.m_selection.Collect(true), !c.data.empty());
        EXPECT_EQ(list.m_selection.Items(), c.data);
        EXPECT_EQ(list.m_selection.Count(), static_cast<int>(c.data.size()));
    }
}

class LimitsListsTest : public limits_fixture::LimitsWindowTest {};

// The Limit Functions picker lists the parts of a type in natural order, and the temperature method
// list of the Limits window is a sorted box.
TEST_F(LimitsListsTest, TheFunctionsPickerListsPartsInNaturalOrder)
{
    CBoxAnswerer answerer(kIdOk, true);
    // The circuit names its resistors in the order R10, R2, R1, which is neither the natural order
    // nor the text order, so the expected list can come just from natural sorting.
    CAnalysisLimitsDlg& limits = OpenLimits(Write("natural.cir", "Natural\nV1 1 0 1\nR10 1 2 1k\nR2 2 3 1k\nR1 3 0 1k\n"
                                                                 ".TRAN 1u 10u\n.PRINT TRAN V(1)\n.END\n"));
    constexpr int kCurrents = 16;
    CLimitFunctionChoices choices;
    CLimitFunctionsDlg picker(limits.Document(), kCurrents, "Device Current", choices, &limits);
    bool found = false;
    // The resistors' type is recognised by its three parts, not by its name: the only other part
    // in the circuit is one source. Another kind with three parts in this circuit would stop the
    // loop too early.
    for (int row = 0; row < picker.Types()->count() && !found; ++row) {
        picker.Types()->setCurrentRow(row);
        found = picker.Components()->count() == 3;
    }
    ASSERT_TRUE(found) << "the resistors' type";
    EXPECT_EQ(Texts(*picker.Components()), (Names{"R1", "R2", "R10"}));
    auto* method = qobject_cast<CComboBoxSort*>(limits.List(kLimitsTemperatureMethod));
    // The cast succeeds just if the box really is of the sorted class, so this check is part of
    // the test and not only a guard for the lines below.
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(Texts(*method), (Names{"Linear", "List", "Log"}));
    EXPECT_GT(method->view()->minimumWidth(), QFontMetrics(method->font()).horizontalAdvance("Linear"))
        << "the drop-down list fits its widest item";
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A list box whose drags reach the target box's events directly, as the window system's drag
// loop delivers them: enter, one move and the drop at the point, with the keys held.
class CTestDragList : public COLEDragAndDropListBox {
public:
    // The box that receives the events of the next drag; the point is in the coordinates of that
    // box's viewport, not of the source's.
    COLEDragAndDropListBox* target = nullptr;
    QPoint point;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    int finished = 0;

protected:
    // Takes the place of the window system's drag loop, which would wait for real pointer input.
    // The events are sent synchronously, so the whole drag is over when this returns and the data
    // object may live on the stack.
    Qt::DropAction DoDragDrop(const QByteArray& block, Qt::DropActions effects) override
    {
        QMimeData data;
        data.setData(kDragListFormat, block);
        QWidget* port = target->viewport();
        QDragEnterEvent enter(point, effects, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(port, &enter);
        // A box that refuses the enter event gets neither a move nor a drop, and the source is
        // told that nothing happened.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(point, effects, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(port, &move);
        QDropEvent drop(point, effects, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(port, &drop);
        // The result goes back to the source box as the action carried out, which is how it can
        // tell a move, after which its own item has to go, from a copy.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    void OnDragFinished() override { ++finished; }
};

struct CDragLists {
    CDragLists()
    {
        window.resize(400, 300);
        // Each box is its own target until Drag chooses another one. Being children of the window
        // before it is shown, both appear together with it.
        for (CTestDragList* box : {&a, &b}) {
            box->setParent(&window);
            box->target = box;
        }
        a.setGeometry(0, 0, 180, 300);
        b.setGeometry(200, 0, 180, 300);
        for (const char* text : {"A1", "A2", "A3", "A4"})
            a.addItem(text);
        for (const char* text : {"B1", "B2"})
            b.addItem(text);
        window.show();
        QApplication::processEvents();
    }
    // The centre of a row in the box's viewport; row -1 lies below the last item.
    static QPoint Row(const QListWidget& box, int row)
    {
        // The point is 20 pixels below the last item and so on no row at all, which stands for a
        // drop on the empty part of the box.
        if (row < 0)
            return box.visualItemRect(box.item(box.count() - 1)).bottomLeft() + QPoint(5, 20);
        return box.visualItemRect(box.item(row)).center();
    }
    // Presses on the row of from and moves the mouse: the drag goes to the row of the target.
    static void Drag(CTestDragList& from, int row, CTestDragList& to, int toRow, Qt::KeyboardModifiers keys = {})
    {
        // The target, the point and the keys must be set before the mouse is pressed, as the move
        // below starts the drag and DoDragDrop reads them at once.
        from.target = &to;
        from.point = Row(to, toRow);
        from.keys = keys;
        const QPoint start = Row(from, row);
        QTest::mousePress(from.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // One move of 3 pixels with the left button held starts the drag. The drop is finished
        // when sendEvent returns; the release afterwards just ends the press.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 3)), QPointF(from.viewport()->mapToGlobal(start)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(from.viewport(), &move);
        QTest::mouseRelease(from.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    }
    // The window is declared before the boxes and so destroyed after them. Its destructor deletes
    // the children it still has, and these two are members, not heap objects, so they must have
    // left it by then.
    QWidget window;
    CTestDragList a;
    CTestDragList b;
};

TEST(DragListTest, DragsInsideABoxReorderIt)
{
    struct Case {
        const char* what;
        int from;
        int onto;
        Names order;
        int selected;
    };
    // An item goes in front of the row it is dropped on. Dragging the first onto the third aims at
    // the place in front of A3; taking A1 out shifts that place up by one, so A1 ends at row 1. A
    // drop below the last row appends.
    const Case cases[] = {
        {"third onto first", 2, 0, {"A3", "A1", "A2", "A4"}, 0},
        {"first onto third", 0, 2, {"A2", "A1", "A3", "A4"}, 1},
        {"onto itself", 1, 1, {"A1", "A2", "A3", "A4"}, 1},
        {"below the last", 1, -1, {"A1", "A3", "A4", "A2"}, 3},
    };
    for (const Case& entry : cases) {
        CDragLists lists;
        CDragLists::Drag(lists.a, entry.from, lists.a, entry.onto);
        EXPECT_EQ(Texts(lists.a), entry.order) << entry.what;
        EXPECT_EQ(lists.a.currentRow(), entry.selected) << entry.what;
        // The end of the drag is reported exactly once, also when the item was dropped onto itself
        // and nothing changed, and the drag index and the insertion line are both reset.
        EXPECT_EQ(lists.a.finished, 1) << entry.what;
        EXPECT_EQ(lists.a.DragIndex(), -1) << entry.what;
        EXPECT_FALSE(lists.a.InsertLineShown()) << entry.what;
    }
}

TEST(DragListTest, BetweenBoxesAPlainDragCopiesAndShiftMoves)
{
    struct Case {
        const char* what;
        Qt::KeyboardModifiers keys;
        Names source;
        Names target;
    };
    const Case cases[] = {
        {"plain", Qt::NoModifier, {"A1", "A2", "A3", "A4"}, {"B1", "A2", "B2"}},
        {"shift", Qt::ShiftModifier, {"A1", "A3", "A4"}, {"B1", "A2", "B2"}},
        {"control", Qt::ControlModifier, {"A1", "A2", "A3", "A4"}, {"B1", "A2", "B2"}},
    };
    for (const Case& entry : cases) {
        CDragLists lists;
        int sourceNotes = 0;
        int targetNotes = 0;
        // Both boxes announce a change once per drag. That includes the source of a plain copy,
        // whose contents stay the same, so a listener cannot take the signal as proof of a change.
        QObject::connect(&lists.a, &COLEDragAndDropListBox::listChanged, [&] { ++sourceNotes; });
        QObject::connect(&lists.b, &COLEDragAndDropListBox::listChanged, [&] { ++targetNotes; });
        CDragLists::Drag(lists.a, 1, lists.b, 1, entry.keys);
        EXPECT_EQ(Texts(lists.a), entry.source) << entry.what;
        EXPECT_EQ(Texts(lists.b), entry.target) << entry.what;
        EXPECT_EQ(lists.b.currentRow(), 1) << entry.what;
        EXPECT_EQ(sourceNotes, 1) << entry.what;
        EXPECT_EQ(targetNotes, 1) << entry.what;
    }
    // Inside one box Ctrl copies.
    CDragLists lists;
    // A4 is copied to the front and the original stays at the end, which makes five items. Without
    // Ctrl the same drag would be a move and leave four.
    CDragLists::Drag(lists.a, 3, lists.a, 0, Qt::ControlModifier);
    EXPECT_EQ(Texts(lists.a), (Names{"A4", "A1", "A2", "A3", "A4"}));
}

TEST(DragListTest, AClickedBoxStillTakesDropsAsFromAnotherBox)
{
    CDragLists lists;
    const QPoint onB2 = CDragLists::Row(lists.b, 1);
    // A click is a press and a release without a drag. If the pressed row were still remembered
    // afterwards, the next drop would look like one from the box itself and reorder it instead of
    // taking the new item.
    QTest::mouseClick(lists.b.viewport(), Qt::LeftButton, Qt::NoModifier, onB2);
    EXPECT_EQ(lists.b.DragIndex(), -1);
    CDragLists::Drag(lists.a, 0, lists.b, 0);
    EXPECT_EQ(Texts(lists.b), (Names{"A1", "B1", "B2"})) << "copied, not moved within b";
    EXPECT_EQ(Texts(lists.a).size(), 4u);
}

TEST(DragListTest, ABoxWithoutReorderingRefusesOnlyItsOwnItems)
{
    CDragLists lists;
    lists.a.SetAllowReorder(false);
    CDragLists::Drag(lists.a, 0, lists.a, 2);
    EXPECT_EQ(Texts(lists.a), (Names{"A1", "A2", "A3", "A4"}));
    // Just the box's own items are refused: B1 from the other box is still accepted and goes in
    // front of the first row.
    CDragLists::Drag(lists.b, 0, lists.a, 0);
    EXPECT_EQ(Texts(lists.a), (Names{"B1", "A1", "A2", "A3", "A4"}));

    // Data of another format is refused.
    QMimeData text;
    text.setText("B1");
    // The handlers are called directly, without a drag. The drop is tried although the enter was
    // refused, to show that it checks the format for itself.
    EXPECT_EQ(lists.b.OnDragEnter(&text, QPoint(5, 5), Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_FALSE(lists.b.OnDrop(&text, Qt::CopyAction, QPoint(5, 5)));
    EXPECT_EQ(Texts(lists.b), (Names{"B1", "B2"}));
}

// 250 ms per item in the band, 125 ms one item height further below; the top band scrolls back up.
TEST(DragListTest, HoldingThePointerAtAnEdgeScrollsTheBox)
{
    QWidget window;
    COLEDragAndDropListBox box(&window);
    // Forty items do not fit into a height of 120, so the box has room to scroll.
    for (int i = 1; i <= 40; ++i)
        box.addItem(QString("N%1").arg(i));
    box.setGeometry(0, 0, 150, 120);
    window.show();
    QApplication::processEvents();
    QMimeData data;
    // The size is given because the block holds a zero byte after the text, where a conversion
    // from a plain C string would stop.
    data.setData(kDragListFormat, QByteArray("X\0", 2));
    const int height = box.viewport()->height();
    const int item = box.visualItemRect(box.item(0)).height();
    ASSERT_GT(item, 0);
    // In the middle of the box there is no scrolling, but the insertion line is already set.
    box.OnDragEnter(&data, QPoint(10, height / 2), Qt::NoModifier);
    EXPECT_EQ(box.ScrollInterval(), 0);
    const int line = box.InsertIndex();
    EXPECT_GE(line, 0);

    box.OnDragOver(&data, QPoint(10, height - 5), Qt::NoModifier);
    EXPECT_EQ(box.ScrollInterval(), 250);
    EXPECT_TRUE(box.ScrollDownTimer().isActive());
    EXPECT_EQ(box.ScrollDownTimer().interval(), 250);
    // The first scroll step happens within the call itself, as no events are handled in between.
    // The timer is for the further steps while the pointer rests.
    EXPECT_EQ(box.verticalScrollBar()->value(), 1);
    box.OnDragOver(&data, QPoint(10, height + item), Qt::NoModifier);
    // One item height below the edge the interval halves from 250 to 125, and the running timer
    // must take the new value over.
    EXPECT_EQ(box.ScrollInterval(), 125);
    EXPECT_EQ(box.ScrollDownTimer().interval(), 125);

    box.OnDragOver(&data, QPoint(10, 4), Qt::NoModifier);
    EXPECT_EQ(box.ScrollInterval(), 250);
    EXPECT_TRUE(box.ScrollUpTimer().isActive());
    const int top = box.verticalScrollBar()->value();
    EXPECT_GE(top, 0);

    // Back in the middle the timer stops. Otherwise the box would go on scrolling although the
    // pointer has left the band.
    box.OnDragOver(&data, QPoint(10, height / 2), Qt::NoModifier);
    EXPECT_EQ(box.ScrollInterval(), 0);
    EXPECT_FALSE(box.ScrollUpTimer().isActive());
    box.OnDragLeave();
    EXPECT_FALSE(box.InsertLineShown());
    EXPECT_EQ(box.InsertIndex(), -1);
}

// The insertion line is drawn in the text colour one pixel below the top of the item under the
// pointer, and is gone after the drag leaves.
TEST(DragListTest, TheInsertionLineIsDrawnAndErased)
{
    CDragLists lists;
    QMimeData data;
    data.setData(kDragListFormat, QByteArray("X\0", 2));
    const QRect row = lists.b.visualItemRect(lists.b.item(1));
    lists.b.OnDragEnter(&data, row.center(), Qt::NoModifier);
    EXPECT_EQ(lists.b.InsertIndex(), 1);
    const QColor ink = lists.b.palette().color(QPalette::Text);
    // grab paints the viewport at once, so no paint event has to be waited for. The sample is one
    // pixel below the row's top and 40 pixels in; that spot must be free of item text, because the
    // check after leaving expects another colour there.
    auto lineAt = [&] {
        const QImage image = lists.b.viewport()->grab().toImage();
        const QColor pixel = image.pixelColor(row.left() + 40, row.top() + 1);
        return pixel == ink;
    };
    EXPECT_TRUE(lineAt());
    lists.b.OnDragLeave();
    EXPECT_FALSE(lineAt());
}

// Presses on a row of the check list, drags to another row and lets go there.
void DragRow(QListWidget& list, int from, int to)
{
    QWidget* port = list.viewport();
    const QPoint start = list.visualItemRect(list.item(from)).center() + QPoint(20, 0);
    const QPoint end = list.visualItemRect(list.item(to)).center() + QPoint(20, 0);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    // The first move, by 2 pixels, stays on the pressed row and the second one goes to the target
    // row, as a real pointer would. The button argument is empty because no button changes during
    // a move, while the left one is listed as held.
    for (const QPoint& point : {start + QPoint(0, 2), end}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(port->mapToGlobal(point)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end);
}

// Gives the item data of each checked row and -1 for an unchecked one. With just C1 checked the
// start would read {10, -1, -1, -1}, so check state and data are tested together.
std::vector<int> Checks(const QListWidget& list)
{
    std::vector<int> checks;
    for (int row = 0; row < list.count(); ++row)
        checks.push_back(list.item(row)->checkState() == Qt::Checked ? list.item(row)->data(Qt::UserRole).toInt() : -1);
    return checks;
}

// Dropping just below itself changes nothing; two rows lower moves the item by one row with its
// check state and item data; the insertion bar follows the pointer and goes on Esc.
TEST(CheckDragListTest, DraggingMovesAnItemWithItsCheckAndData)
{
    struct Case {
        int from;
        int onto;
        Names order;
        int selected;
    };
    // The bar marks the place in front of the row under the pointer. For the first item dropped on
    // row 1 that is where it already is; dropped on row 2 it goes in front of C3, which is row 1
    // once C1 has been taken out.
    const Case cases[] = {
        {0, 1, {"C1", "C2", "C3", "C4"}, 0},
        {0, 2, {"C2", "C1", "C3", "C4"}, 1},
        {3, 0, {"C4", "C1", "C2", "C3"}, 0},
        {1, 1, {"C1", "C2", "C3", "C4"}, 1},
    };
    for (const Case& entry : cases) {
        CCheckDragListBox list;
        list.resize(160, 200);
        for (int i = 1; i <= 4; ++i) {
            // Creating the item with the list as parent adds it at the end and makes the list its
            // owner.
            auto* item = new QListWidgetItem(QString("C%1").arg(i), &list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, i * 10);
        }
        list.show();
        QApplication::processEvents();
        int moved = 0;
        QObject::connect(&list, &CCheckDragListBox::ItemMoved, [&] { ++moved; });
        DragRow(list, entry.from, entry.onto);
        EXPECT_EQ(Texts(list), entry.order) << entry.from << " onto " << entry.onto;
        EXPECT_EQ(list.currentRow(), entry.selected) << entry.from << " onto " << entry.onto;
        // ItemMoved is sent just when the order really changes, so the two cases that end as they
        // began expect no signal.
        const bool unchanged = entry.order == Names{"C1", "C2", "C3", "C4"};
        EXPECT_EQ(moved, unchanged ? 0 : 1);
        const auto c1 = std::find(entry.order.begin(), entry.order.end(), "C1");
        // C1 is the one checked item, so its new row is looked up in the expected order, and its
        // check and its data of 10 are read there.
        const int checkedRow = static_cast<int>(c1 - entry.order.begin());
        EXPECT_EQ(Checks(list)[static_cast<size_t>(checkedRow)], 10) << "C1 keeps its check and data";
        EXPECT_EQ(list.InsertMark(), -1);
    }

    CCheckDragListBox list;
    for (const char* text : {"A", "B", "C"})
        list.addItem(text);
    list.resize(160, 200);
    list.show();
    QApplication::processEvents();
    QWidget* port = list.viewport();
    const QPoint onA = list.visualItemRect(list.item(0)).center();
    const QPoint onC = list.visualItemRect(list.item(2)).center();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, onA);
    // The mark is set by the press alone, before the pointer has moved.
    EXPECT_EQ(list.InsertMark(), 0);
    const QColor ink = list.palette().color(QPalette::Text);
    const int topOfA = list.visualItemRect(list.item(0)).top();
    EXPECT_EQ(port->grab().toImage().pixelColor(60, topOfA + 1), ink) << "the bar at the pressed row";
    QMouseEvent move(QEvent::MouseMove, QPointF(onC), QPointF(port->mapToGlobal(onC)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    EXPECT_EQ(list.InsertMark(), 2);
    const QImage image = port->grab().toImage();
    const int top = list.visualItemRect(list.item(2)).top();
    EXPECT_EQ(image.pixelColor(60, top + 1), ink) << "the bar across the row's top";
    EXPECT_NE(image.pixelColor(60, topOfA + 1), ink) << "no bar left where the pointer was";
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_EQ(list.InsertMark(), -1);
    // The release comes over C, where a drag still going on would give B, A, C. The unchanged
    // order shows that Esc ended the drag and not just hid the bar.
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, onC);
    EXPECT_EQ(Texts(list), (Names{"A", "B", "C"})) << "a cancelled drag drops nothing";
}

// A tool-tip event at the point: the tip's text, empty when none showed.
std::string ToolTipAt(QWidget* widget, QPoint point)
{
    QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &help);
    // The tip is shared by the whole program, so one left over from an earlier event can still be
    // visible here. That is why the tests compare with a certain text or wait for ToolTipGone
    // first.
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

// Waits (at most two seconds) until no tip shows.
bool ToolTipGone()
{
    // Qt may hide a tip with a short delay, so the state is polled: 100 rounds of 20 ms are the
    // limit of two seconds, and the loop ends as soon as the tip is gone.
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QTest::qWait(20);
    return !QToolTip::isVisible();
}

// Nested suspensions need as many resumes before the tips show again.
TEST(ToolTipSuspensionTest, NestedSuspensionsNeedAsManyResumes)
{
    QWidget window;
    window.resize(100, 60);
    window.setToolTip("The window's own prompt");
    window.show();
    QApplication::processEvents();
    const QPoint inside(20, 20);
    SuspendToolTips(&window);
    SuspendToolTips(&window);
    EXPECT_NE(ToolTipAt(&window, inside), "The window's own prompt");
    ResumeToolTips(&window);
    EXPECT_NE(ToolTipAt(&window, inside), "The window's own prompt") << "one suspension is left";
    ResumeToolTips(&window);
    EXPECT_EQ(ToolTipAt(&window, inside), "The window's own prompt");
    // This resume has no suspension to match and must not be counted. If the count went below
    // zero, the single suspension that follows would just bring it back to zero and the tip would
    // show.
    ResumeToolTips(&window);   // more resumes than suspensions change nothing
    // A suspension hides the tip that shows.
    SuspendToolTips(&window);
    EXPECT_TRUE(ToolTipGone());
    EXPECT_NE(ToolTipAt(&window, inside), "The window's own prompt");
}

// While a row's "..." is dragged in the Limits window the status cells show no prompts; after the
// drop they do again.
TEST_F(LimitsListsTest, TheLimitsGridShowsNoPromptsWhileARowIsDragged)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    // The inserted item gives the window a second row, without which there would be nothing to
    // drag past.
    limits_fixture::Entry(limits.RowMenu(0), "Insert Item")->trigger();
    TypeInCell(limits, 0, kGridYExpression, "V(IN)");
    TypeInCell(limits, 1, kGridYExpression, "V(OUT)");
    QTableWidget& grid = limits.Grid();
    QWidget* viewport = grid.viewport();
    const QPoint status = grid.visualRect(grid.model()->index(1, 0)).center();
    const std::string prompt = grid.item(1, 0)->toolTip().toStdString();
    // With an empty prompt the comparisons below would say nothing, as no tip at all also reads as
    // an empty text.
    ASSERT_FALSE(prompt.empty());
    // The status cells fill the first columns, so the column whose number equals their count is
    // the next one, which holds the "..." of the row.
    const QPoint start = grid.visualRect(grid.model()->index(0, limits.StatusCellCount())).center();
    const QPoint end = grid.visualRect(grid.model()->index(1, limits.StatusCellCount())).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The drag button exists in the viewport while a row is being dragged. Finding it proves that
    // the drag has begun, so a missing prompt is due to the drag.
    ASSERT_NE(viewport->findChild<CBmpButton*>("limitsDragButton"), nullptr);
    EXPECT_TRUE(ToolTipGone());
    EXPECT_NE(ToolTipAt(viewport, status), prompt);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    // Row 0 was dropped on row 1 and takes that place, unlike in the check list above, where a
    // drop on the next row changes nothing.
    EXPECT_EQ(limits.Document().plotRows[1].yExpression, "V(IN)") << "the row moved";
    EXPECT_EQ(ToolTipAt(viewport, status), prompt);
    // The tip is shared by the program, so it is taken down here and does not stay visible for a
    // later test.
    QToolTip::hideText();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

class WaveformOrderTest : public CFrameFixture {
protected:
    WaveformOrderTest() : CFrameFixture("ondrix_controls_") {}
};

// On the Save Curves page a curve dragged above another takes the first place in the save order.
TEST_F(WaveformOrderTest, ACurveDraggedUpIsSavedFirst)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_two_curves.cir")});
    ASSERT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    CG2DPropSheet sheet(view, kSheetFromView, nullptr);
    sheet.show();
    auto* page = sheet.findChild<CG2DWaveformPage*>();
    ASSERT_NE(page, nullptr);
    // The page has to be the active one before the drag, since the mouse events need a list that
    // is visible and has its rows laid out.
    sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
    QApplication::processEvents();
    // The controls of the page carry their numeric id as object name, so the id is turned into
    // text for the search.
    auto* list = page->findChild<CCheckDragListBox*>(QString::number(kSaveCurveList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Texts(*list), (Names{"V(IN)", "V(OUT)"}));
    DragRow(*list, 1, 0);
    EXPECT_EQ(Texts(*list), (Names{"V(OUT)", "V(IN)"}));
    // The order is read from the plots after accepting the sheet, so the new order must have
    // reached the document by then.
    sheet.accept();
    const std::vector<CPlot>& plots = *view.Document().PlotArray();
    // The order is a number in each plot's save settings, with 0 saved first. The loop goes by the
    // expression and not by the position, so it does not matter where the plots stand in the
    // array.
    for (const CPlot& plot : plots)
        EXPECT_EQ(plot.save.order, plot.yExpression == "V(OUT)" ? 0 : 1) << plot.yExpression;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace controls_test
