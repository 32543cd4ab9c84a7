// The report-view list on Qt's offscreen platform: the owner's line flags draw lines after every
// column and under every row of the visible page (also below the last row), each flag alone or
// both, and none without them; a click right of the last column selects the row's first item, and
// a click below the rows changes nothing. The Worst Case dialog's outputs list is such a list.
#include "gui/list_ctrl.h"

#include <QApplication>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QColor GridColour(const QWidget& widget)
{
    QStyleOptionViewItem option;
    option.initFrom(&widget);
    return QColor::fromRgba(
        static_cast<QRgb>(widget.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &widget)));
}

} // namespace

TEST(ListCtrlTest, TheLineFlagsDrawLinesOverTheVisiblePage)
{
    const struct {
        bool vert;
        bool horz;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vert " << c.vert << " horz " << c.horz);
        CListCtrl2 list(2, 3);
        list.m_bVertLines = c.vert;
        list.m_bHorzLines = c.horz;
        for (int column = 0; column < 3; ++column)
            list.setColumnWidth(column, 60);
        list.resize(320, 240);
        list.show();
        QApplication::processEvents();
        const QImage picture = list.viewport()->grab().toImage();
        const QRgb grid = GridColour(list).rgb();
        const QRgb base = list.palette().color(QPalette::Base).rgb();
        ASSERT_NE(grid, base);
        const int row = list.RowHeight();
        ASSERT_GT(row, 0);
        const int pageRows = list.viewport()->height() / row;
        ASSERT_GT(pageRows, 3) << "the page shows rows beyond the two";
        // Vertical lines after each column, in the rows and below them; none after the columns.
        const int below = 3 * row + row / 2;
        for (const int x : {59, 119, 179}) {
            EXPECT_EQ(picture.pixel(x, below), c.vert ? grid : base) << x;
        }
        EXPECT_EQ(picture.pixel(239, below), base);
        // Horizontal lines under every row of the page, also right of the columns.
        for (int k = 1; k <= pageRows; ++k) {
            EXPECT_EQ(picture.pixel(250, k * row - 1), c.horz ? grid : base) << k;
        }
        EXPECT_EQ(picture.pixel(250, row / 2), base) << "inside a row";
    }
}

TEST(ListCtrlTest, AClickRightOfTheColumnsSelectsTheRow)
{
    CListCtrl2 list(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int column = 0; column < 2; ++column)
            list.setItem(r, column, new QTableWidgetItem(QString("%1.%2").arg(r).arg(column)));
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setColumnWidth(0, 50);
    list.setColumnWidth(1, 50);
    list.resize(320, 240);
    list.show();
    QApplication::processEvents();
    const int row = list.RowHeight();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(250, row + row / 2));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.currentColumn(), 0);
    ASSERT_NE(list.item(1, 0), nullptr);
    EXPECT_TRUE(list.item(1, 0)->isSelected());
    // A click on a cell keeps the row's first item; below the rows nothing changes.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 2 * row + row / 2));
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.currentColumn(), 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 5 * row + row / 2));
    EXPECT_EQ(list.currentRow(), 2);
}
