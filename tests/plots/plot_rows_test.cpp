// Plot rows: styles, the row list with its plot links and derived rows, grid cell texts and the
// defaults that fill an empty set-up.
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"

#include "plots/limits_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A document whose circuit nodes are given by the test.
class NodesDoc : public CG2DDoc {
public:
    // NodesForDefaultRows returns the address of this member, so the pointer holds only as long as
    // the document lives, and a later SetNodes changes what it points at.
    CNodeTable table;
    const CNodeTable* NodesForDefaultRows() const override { return &table; }
    // Replaces the whole table. The order of the list becomes the table order, which decides
    // between nodes of equal number.
    void SetNodes(std::initializer_list<CNodeEntry> nodes)
    {
        table.entries.clear();
        table.entries.resize(nodes.size());
        size_t at = 0;
        for (const CNodeEntry& node : nodes)
            table.entries[at++] = node;
        // The count is a field apart from the vector and has to be set again whenever the entries
        // change.
        table.count = static_cast<int32_t>(table.entries.size());
    }
};

// Class 0 stands for an analog node, expected as v(name), and class 1 for a digital one, expected
// as d(name).
CNodeEntry Node(const char* name, int number, int nodeClass = 0)
{
    CNodeEntry node;
    node.SetName(name);
    node.number = number;
    node.nodeClass = nodeClass;
    return node;
}

// Lists the rows in document order, derived rows and empty expressions included, so one comparison
// checks both content and order.
std::vector<std::string> YExpressions(const CG2DDoc& doc)
{
    std::vector<std::string> out;
    for (const CLimitRow& row : doc.plotRows)
        out.push_back(row.yExpression);
    return out;
}

TEST(CurveStyle, FreshStyleAndDefaultsByNumber)
{
    const CCurveStyle fresh;
    EXPECT_EQ(fresh.lineWidth, 1);
    EXPECT_EQ(fresh.pointStyle, 3);
    EXPECT_EQ(fresh.curveStyle, -1);
    EXPECT_EQ(fresh.rainbow, 0);

    // The defaults are shared state outside this test. Entry 2 is changed here, and
    // ResetPlotDefaults at the end keeps the width of 4 from reaching other tests.
    PlotDefaults().curveStyles[2].lineWidth = 4;
    CCurveStyle style;
    // Number 12 takes entry 2, the one just changed, while number 3 takes entry 3, which still has
    // width 1.
    style.SetDefault(12);
    EXPECT_EQ(style.lineWidth, 4);
    style.SetDefault(3);
    EXPECT_EQ(style.lineWidth, 1);
    ResetPlotDefaults();
}

TEST(LimitRow, PlotGroupIsClampedAndResetGivesAFreshRow)
{
    CLimitRow row;
    // The group is stored as text: 25 is cut to the upper limit and becomes "19", and 0 means no
    // group and becomes an empty text.
    row.SetPlotGroup(25);
    EXPECT_EQ(row.plotGroup, "19");
    row.SetPlotGroup(0);
    EXPECT_EQ(row.plotGroup, "");
    row.SetPlotGroup(7);
    EXPECT_EQ(row.plotGroup, "7");

    // These fields get values other than the fresh ones first, so the checks after Reset show that
    // it really clears them.
    row.page = "Out";
    row.aliasId = 4;
    row.parentRow = 2;
    row.errorMarks[3] = 1;
    row.smithScaleFactor = "2";
    row.Reset(13);
    EXPECT_EQ(row.page, "");
    EXPECT_EQ(row.plotGroup, "");
    EXPECT_EQ(row.aliasId, -1);
    EXPECT_EQ(row.parentRow, -1);
    EXPECT_EQ(row.errorMarks[3], 0);
    EXPECT_EQ(row.smithScaleFactor, "1");
    EXPECT_EQ(row.styleIndex, 3);
    EXPECT_EQ(row.style, PlotDefaults().curveStyles[3]);
    EXPECT_EQ(row.axisFormats, PlotDefaults().numberFormats);

    // One emptied text makes the first call report a change. The second call finds nothing left to
    // fill and returns false.
    row.axisFormats.texts[1][2].clear();
    EXPECT_TRUE(row.FillEmptyNumberFormats());
    EXPECT_FALSE(row.FillEmptyNumberFormats());
}

TEST(PlotRows, StoreRangeTextWritesHighAndLowUnlessLowIsZero)
{
    CG2DDoc doc;
    doc.SetRowCount(2);
    // The index is the plot and the value its row, with -1 for none. Plot 0 writes to row 1, so a
    // mix-up of plot and row would show up in row 0.
    doc.plotRowLinks = {1, -1};
    // After the plot come the axis (0 for X, 1 for Y), the high limit, the low limit and the grid
    // step. A low limit of 0 is left out, giving "5" and not "5,0".
    StoreRangeText(doc, 0, 1, 5, 0, 0);
    EXPECT_EQ(doc.plotRows[1].yRange, "5");
    StoreRangeText(doc, 0, 0, 5, -2, 0.5);
    EXPECT_EQ(doc.plotRows[1].xRange, "5,-2");
    EXPECT_EQ(doc.plotRows[1].xGrid, "0.5");
    // The grid step of 0 also has to clear the "0.5" left by the call before.
    StoreRangeText(doc, 0, 0, 1e-6, 0, 0);
    EXPECT_EQ(doc.plotRows[1].xRange, "1e-6");
    EXPECT_EQ(doc.plotRows[1].xGrid, "");
    StoreRangeText(doc, 1, 0, 9, 0, 0);   // an unlinked plot has no row
    EXPECT_EQ(doc.plotRows[0].xRange, "");
}

// A range narrower than six digits show (the automatic range of a nearly flat curve) is written
// with the digits that keep its ends apart, so that the next run reads a range of some width.
TEST(PlotRows, StoreRangeTextKeepsTheEndsOfANarrowRangeApart)
{
    CG2DDoc doc;
    doc.SetRowCount(1);
    doc.plotRowLinks = {0};
    // With six digits both ends of the first case would read 1.18719e-7. The third case lies two
    // steps of a double above 1 and needs 17 digits. The last shows that ordinary limits stay
    // short.
    const struct {
        double high, low;
        const char* text;
    } cases[] = {
        {1.1871912e-7, 1.1871905e-7, "1.1871912e-7,1.1871905e-7"},
        {2.0000000001, 2.0, "2.0000000001,2"},
        {1.0 + 4.440892098500626e-16, 1.0, "1.0000000000000004,1"},
        {5, -2, "5,-2"},
    };
    for (const auto& c : cases) {
        StoreRangeText(doc, 0, 1, c.high, c.low, 0);
        EXPECT_EQ(doc.plotRows[0].yRange, c.text) << c.text;
        // The text reads back as the range itself.
        const std::string& text = doc.plotRows[0].yRange;
        // strtod stops at the comma, so this reads the high end alone. The comparison is exact
        // because a lost last digit could make both ends equal.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.high) << c.text;
        EXPECT_EQ(std::strtod(text.c_str() + text.find(',') + 1, nullptr), c.low) << c.text;
    }
}

TEST(PlotRows, InsertingKeepsLinksAndCopiesTheRowAbove)
{
    CG2DDoc doc;
    doc.analysisKind = 0;
    doc.SetRowCount(2);
    doc.plotRows[0].yExpression = "v(1)";
    doc.plotRows[0].aliasId = 1;
    // Several flag bits are set so that the copy can be seen to keep kRowPrintOnly and drop the
    // rest.
    doc.plotRows[0].flags = 0x1F | kRowPrintOnly;
    doc.plotRows[1].yExpression = "v(2)";
    doc.plotRows[1].aliasId = 2;
    doc.plotRowLinks = {0, 1};

    // At the top the new row keeps what the move left there: a copy of the first row.
    EXPECT_EQ(InsertRow(doc, 0, false), 0);
    EXPECT_EQ(YExpressions(doc), (std::vector<std::string>{"v(1)", "v(1)", "v(2)"}));
    EXPECT_EQ(doc.plotRows[0].flags, kRowPrintOnly);
    EXPECT_EQ(doc.plotRows[0].aliasId, 3);
    EXPECT_EQ(doc.plotRows[0].xRange, "Auto");
    // The plots stay with their expressions: rows 0 and 1 moved down to 1 and 2, and no plot is
    // linked to the new row.
    EXPECT_EQ(doc.plotRowLinks, (std::vector<int32_t>{1, 2}));

    // Further down: a copy of the row above with the default style of its position.
    EXPECT_EQ(InsertRow(doc, 3, false), 3);
    // Index 3 was the row count before the call, so inserting there appends.
    EXPECT_EQ(doc.plotRows[3].yExpression, "v(2)");
    EXPECT_EQ(doc.plotRows[3].styleIndex, 3);
    EXPECT_EQ(doc.plotRows[3].aliasId, 4);
    EXPECT_GT(doc.changeMarks, 0);
}

TEST(PlotRows, DeletingAUserRowTakesItsDerivedRowsAndLinks)
{
    CG2DDoc doc;
    doc.SetRowCount(5);
    for (int i = 0; i < 3; ++i)
        doc.plotRows[static_cast<size_t>(i)].yExpression = "v(" + std::to_string(i) + ")";
    // Derived rows stand after the three user rows and name their user row by index, so that index
    // must follow when rows are deleted.
    doc.plotRows[3].parentRow = 1;
    doc.plotRows[3].yExpression = "derived of 1";
    doc.plotRows[4].parentRow = 2;
    doc.plotRows[4].yExpression = "derived of 2";
    doc.plotRowLinks = {0, 1, 2, 3, 4};
    EXPECT_EQ(UserRowCount(doc), 3);

    ASSERT_TRUE(DeleteUserRow(doc, 1));
    EXPECT_EQ(YExpressions(doc), (std::vector<std::string>{"v(0)", "v(2)", "derived of 2"}));
    EXPECT_EQ(doc.plotRows[2].parentRow, 1);
    // Old rows 1 and 3 are gone, so their plots get -1. Old row 2 is now 1 and old row 4 is now 2.
    EXPECT_EQ(doc.plotRowLinks, (std::vector<int32_t>{0, -1, 1, -1, 2}));

    ASSERT_TRUE(DeleteUserRow(doc, 0));
    EXPECT_FALSE(DeleteUserRow(doc, 0));   // the last user row stays
    EXPECT_EQ(UserRowCount(doc), 1);
    EXPECT_FALSE(CanDeleteRow(doc, 0));
}

TEST(PlotRows, SwapAndSortKeepLinksAndTheFixedRowsOfDistortion)
{
    CG2DDoc doc;
    doc.analysisKind = 3;
    // The first two rows are fixed: sorting must leave "9" and "8" in front although they are out
    // of order, and row 1 cannot be deleted.
    doc.fixedRows = 2;
    doc.SetRowCount(6);
    const char* groups[] = {"9", "8", "10", "2", "", "1"};
    for (size_t i = 0; i < 6; ++i)
        doc.plotRows[i].plotGroup = groups[i];
    doc.plotRowLinks = {0, 2, 5};
    SortRows(doc, true);
    std::vector<std::string> sorted;
    for (const CLimitRow& row : doc.plotRows)
        sorted.push_back(row.plotGroup);
    // An empty key sorts after every other; digit runs compare by value.
    EXPECT_EQ(sorted, (std::vector<std::string>{"9", "8", "1", "2", "10", ""}));
    // Old row 2 ("10") went to 4 and old row 5 ("1") to 2, so the links 0, 2, 5 become 0, 4, 2.
    EXPECT_EQ(doc.plotRowLinks, (std::vector<int32_t>{0, 4, 2}));
    EXPECT_FALSE(CanDeleteRow(doc, 1));
    EXPECT_TRUE(CanDeleteRow(doc, 2));

    SwapRows(doc, 2, 4);
    EXPECT_EQ(doc.plotRows[2].plotGroup, "10");
    EXPECT_EQ(doc.plotRowLinks, (std::vector<int32_t>{0, 2, 4}));
    SwapRows(doc, 2, 9);   // outside the user rows: nothing
    EXPECT_EQ(doc.plotRows[2].plotGroup, "10");
}

TEST(PlotRows, RangeCellsJoinAndSplitGridsAndComments)
{
    CG2DDoc doc;
    doc.SetRowCount(1);
    CLimitRow& row = doc.plotRows[0];
    // Cell 4 holds the X range and cell 5 the Y range. The text is cut at the first semicolon, and
    // the comment keeps that semicolon and the quoted one. Before it, the first two items form the
    // range, the third is the grid and the fourth the bold grid.
    SetCellText(doc, 0, 4, " 5 , -5 , 1 , 2 ;volts \"a;b\"");
    EXPECT_EQ(row.xRange, "5,-5");
    EXPECT_EQ(row.xGrid, "1");
    EXPECT_EQ(row.xBoldGrid, "2");
    EXPECT_EQ(row.xComment, ";volts \"a;b\"");
    EXPECT_EQ(GetCellText(doc, 0, 4), "5,-5,1,2;volts \"a;b\"");

    // The comma inside the parentheses does not separate items: "max(1,2)" and "0" make up the
    // range and nothing is left for the grid.
    SetCellText(doc, 0, 5, "max(1,2),0;x");
    EXPECT_EQ(row.yRange, "max(1,2),0");
    EXPECT_EQ(row.yGrid, "");

    row.yRange = "5";
    row.yGrid = "1";
    row.yComment.clear();
    // The range has no low limit, so a 0 is put in its place. Without it the grid step would be
    // read back as the low limit.
    EXPECT_EQ(GetCellText(doc, 0, 5), "5,0,1");

    SetCellText(doc, 0, 0, "  Out  ");
    SetCellText(doc, 0, 1, "12345");
    EXPECT_EQ(GetCellText(doc, 0, 0), "Out");
    // The group cell keeps only the first three characters.
    EXPECT_EQ(GetCellText(doc, 0, 1), "123");
}

TEST(DefaultLimits, AcRowsAlternateDbAndPhaseNamedNodesFirst)
{
    NodesDoc doc;
    doc.analysisKind = 1;
    // Node "0" gets no row. OUT (2) and IN (4) come before the numbered "2" and "5", and each node
    // takes two rows, so the fifth row holds only the dB half of node "2".
    doc.SetNodes({Node("0", 0), Node("2", 1), Node("OUT", 2), Node("5", 3), Node("IN", 4)});
    doc.SetRowCount(5);
    for (CLimitRow& row : doc.plotRows)
        row.plotGroup = "1";
    EXPECT_EQ(SetDefaultLimits(doc, false, false, false), 1);
    EXPECT_EQ(YExpressions(doc), (std::vector<std::string>{"dB(v(OUT))", "ph(v(OUT))", "dB(v(IN))",
                                                           "ph(v(IN))", "dB(v(2))"}));
    EXPECT_EQ(doc.plotRows[0].xExpression, "F");
    EXPECT_EQ(doc.plotRows[0].yRange, "Auto");
    EXPECT_EQ(doc.limits.Text(0), "1E8,1Meg");
}

// The rows take the first nodes of the whole order however few they are: named analog nodes by
// number (table order within one number), then numbered ones, then digital nodes.
TEST(DefaultLimits, FewRowsTakeTheFirstNodesOfTheWholeOrder)
{
    const std::vector<std::string> whole{"v(A)", "v(A2)", "v(X)", "v(B)", "v(9)", "d(D)"};
    for (const int rows : {1, 2, 4, 6}) {
        NodesDoc doc;
        doc.analysisKind = 0;
        // A and A2 share number 3 and keep their table order, ahead of X (5) and B (7). Node 9
        // follows despite its lower number 1, and digital D comes last.
        doc.SetNodes({Node("0", 0), Node("9", 1), Node("B", 7), Node("D", 2, 1), Node("A", 3), Node("X", 5),
                      Node("A2", 3)});
        doc.SetRowCount(rows);
        for (CLimitRow& row : doc.plotRows)
            row.plotGroup = "1";
        SetDefaultLimits(doc, false, false, false);
        EXPECT_EQ(YExpressions(doc), std::vector<std::string>(whole.begin(), whole.begin() + rows)) << rows << " rows";
    }
}

TEST(DefaultLimits, RowsBeyondTheNodesLoseTheirPlotGroup)
{
    NodesDoc doc;
    doc.analysisKind = 0;
    doc.SetNodes({Node("1", 1), Node("CLK", 2, 1)});
    doc.SetRowCount(4);
    for (CLimitRow& row : doc.plotRows)
        row.plotGroup = "1";
    // This row already has an expression, so it keeps both that and its group, unlike the empty
    // row 2, for which no node is left.
    doc.plotRows[3].yExpression = "i(R1)";
    SetDefaultLimits(doc, false, false, false);
    EXPECT_EQ(YExpressions(doc), (std::vector<std::string>{"v(1)", "d(CLK)", "", "i(R1)"}));
    EXPECT_EQ(doc.plotRows[2].plotGroup, "");
    EXPECT_EQ(doc.plotRows[3].plotGroup, "1");

    // With expressions kept nothing is filled from nodes; forced ranges become "Auto".
    doc.plotRows[0].xRange = "1u";
    EXPECT_EQ(SetDefaultLimits(doc, true, true, false), 1);
    EXPECT_EQ(doc.plotRows[0].xRange, "Auto");
}

} // namespace
