// The printer settings and the "Printer" section, the print titles of text pages (their three parts
// and page macros), how text lines fall on pages, and the layout of windows on one sheet.
#include "app/print_layout.h"
#include "app/printer_settings.h"
#include "app/window_settings.h"
#include "platform/draw_styles.h"
#include "support/user_identity.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace printer_settings_test {

// The tests share the one settings object that PrinterSettings() hands out by reference, so what a
// test changes there would still hold in the next one. The fixture therefore puts the defaults
// back at the end of each test.
class PrinterSettingsTest : public ::testing::Test {
protected:
    // Done in the destructor, since a failed ASSERT leaves the test body early and would skip a
    // reset placed at its end.
    ~PrinterSettingsTest() override { SetDefaultSettings(); }
    TempDir dir;
};

TEST_F(PrinterSettingsTest, TheDefaultsAreLandscapeColourThePrintersPaperAndTheUsualTitles)
{
    SetDefaultSettings();
    const CPrinterSettings& settings = PrinterSettings();
    EXPECT_EQ(settings.orientation, kOrientationLandscape);
    EXPECT_FALSE(settings.forceBlackAndWhite);
    EXPECT_EQ(settings.paperSize, -1);
    EXPECT_EQ(settings.header, "$<$user\\n$company");
    EXPECT_EQ(settings.footer, "$|Page $Page");
    const CPrinterTitleBlock& block = settings.titleBlock;
    EXPECT_EQ(block.placement, 3);
    EXPECT_TRUE(block.keepAspectRatio);
    EXPECT_FALSE(block.oneTitle);
    EXPECT_FALSE(block.shown);
    EXPECT_EQ(block.borderMode, kTitleBorderNone);
    EXPECT_EQ(block.lineColor, kColorDefault);
    EXPECT_EQ(block.fillColor, kColorNone);
    // An ASSERT, because the lines below index the first field and take the last one, which needs
    // a filled vector.
    ASSERT_EQ(block.fields.size(), 18u);
    EXPECT_EQ(block.fields[0].name, "NAME");
    EXPECT_EQ(block.fields[0].text, "Default");
    EXPECT_EQ(block.fields.back().text, "Page $page of $maxpage");
}

TEST_F(PrinterSettingsTest, TheSectionKeepsEverySettingAcrossAWriteAndARead)
{
    SetDefaultSettings();
    CPrinterSettings& settings = PrinterSettings();
    // Each value set from here on differs from its default (the two colours simply swap theirs),
    // so a setting lost by the writer or the reader comes back as its default and fails the
    // comparison.
    settings.orientation = kOrientationPortrait;
    settings.forceBlackAndWhite = true;
    settings.paperSize = 9;
    // The "\\n" is a backslash and an n, not a line break, so a title of two lines still fits on
    // one line of the file.
    settings.header = "$<left$|middle$>$date\\nsecond line";
    settings.footer = "";
    settings.titleBlock.borderMode = kTitleBorderOne;
    settings.titleBlock.shown = true;
    settings.titleBlock.oneTitle = true;
    settings.titleBlock.placement = 0;
    settings.titleBlock.keepAspectRatio = false;
    settings.titleBlock.lineColor = kColorNone;
    settings.titleBlock.fillColor = kColorDefault;
    // The text has a comma of its own: the reader must split "Field=#TITLE,Amplifier, rev B" at
    // the first comma only.
    settings.titleBlock.SetField("#TITLE", "Amplifier, rev B");
    settings.titleBlock.SetField("#Field9", "mine");
    // A copy, not a reference: the shared object is reset and read again below, and a reference
    // would then compare it with itself.
    const CPrinterSettings written = settings;
    const std::string path = dir / "ondx.dat";
    ASSERT_EQ(WriteSettingsFile(path), 0);
    const std::string text = ReadBytes(path);
    const size_t section = text.find("[Printer]\r\nField=NAME,Default\r\nField=#TITLE,Amplifier, rev B\r\n");
    ASSERT_NE(section, std::string::npos) << text;
    // This search and the next start at the offset of the section, so equal keys in an earlier
    // section can't satisfy them.
    EXPECT_NE(text.find("One Title=Yes\r\nTitle_Block_Border=One\r\nTitle_Block=Yes\r\nPlacement=TopLeft\r\n"
                        "KeepAspectRatio=No\r\nTBK Color=None\r\n",
                        section),
              std::string::npos);
    // The empty footer is written as the bare key "Footer", without an equals sign. It must be
    // read back as empty and not leave the default "$|Page $Page" in place.
    EXPECT_NE(text.find("Orientation=1\r\nForceBlackandWhite=Yes\r\nPrinterPaperSize=9\r\n"
                        "Header=$<left$|middle$>$date\\nsecond line\r\nFooter\r\n",
                        section),
              std::string::npos);

    // Without this reset the values would still be in memory, and the comparisons would pass even
    // if the load changed nothing.
    SetDefaultSettings();
    ASSERT_EQ(LoadSettingsFile(path), 0);
    const CPrinterSettings& read = PrinterSettings();
    EXPECT_EQ(read.orientation, written.orientation);
    EXPECT_EQ(read.forceBlackAndWhite, written.forceBlackAndWhite);
    EXPECT_EQ(read.paperSize, written.paperSize);
    EXPECT_EQ(read.header, written.header);
    EXPECT_EQ(read.footer, written.footer);
    EXPECT_EQ(read.titleBlock.borderMode, kTitleBorderOne);
    EXPECT_TRUE(read.titleBlock.shown);
    EXPECT_TRUE(read.titleBlock.oneTitle);
    EXPECT_EQ(read.titleBlock.placement, 0);
    EXPECT_FALSE(read.titleBlock.keepAspectRatio);
    EXPECT_EQ(read.titleBlock.lineColor, kColorNone);
    EXPECT_EQ(read.titleBlock.fillColor, kColorDefault);
    ASSERT_EQ(read.titleBlock.fields.size(), written.titleBlock.fields.size());
    for (size_t i = 0; i < read.titleBlock.fields.size(); ++i) {
        EXPECT_EQ(read.titleBlock.fields[i].name, written.titleBlock.fields[i].name);
        EXPECT_EQ(read.titleBlock.fields[i].text, written.titleBlock.fields[i].text);
    }
}

TEST_F(PrinterSettingsTest, TheReaderTakesKeysInAnyCaseAndOrderAndPassesOverFieldUnderscoreKeys)
{
    // The lines end in a bare \n, where the writer ends them with \r\n, so this covers the other
    // line ending as well.
    WriteBytes(dir / "ondx.dat", "[Printer]\nfooter=$>right\nORIENTATION=1\nField_1=#TITLE,skipped\n"
                                 "field=#title,Taken\ntitle_block_border=TRUE\nplacement=user\norientation=7\n");
    ASSERT_EQ(LoadSettingsFile(dir / "ondx.dat"), 0);
    const CPrinterSettings& read = PrinterSettings();
    EXPECT_EQ(read.footer, "$>right");
    EXPECT_EQ(read.orientation, kOrientationPortrait);   // 7 is no orientation: the 1 stays
    EXPECT_EQ(read.titleBlock.borderMode, kTitleBorderEveryPage);
    EXPECT_EQ(read.titleBlock.placement, 4);
    // "field=#title" finds the existing field whatever its case: the stored name keeps its
    // spelling, the text is replaced, and the count stays at 18 because nothing is appended.
    EXPECT_EQ(read.titleBlock.fields[1].name, "#TITLE");
    EXPECT_EQ(read.titleBlock.fields[1].text, "Taken");
    EXPECT_EQ(read.titleBlock.fields.size(), 18u);
}

TEST(PrintTitles, TheBorderModesHaveTheirNames)
{
    // Names and modes don't map one to one: "TRUE" reads as 1, which is written back as "Mult".
    // Unknown or empty names read as 0, just as a number without a name, such as 5, is written as
    // "None".
    const struct {
        const char* text;
        int mode;
    } cases[] = {{"TRUE", 1}, {"FALSE", 0}, {"None", 0}, {"one", 2}, {"Mult", 1}, {"MULT", 1}, {"other", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TitleBlockBorderFromName(c.text), c.mode) << c.text;
    EXPECT_STREQ(TitleBlockBorderName(1), "Mult");
    EXPECT_STREQ(TitleBlockBorderName(2), "One");
    EXPECT_STREQ(TitleBlockBorderName(0), "None");
    EXPECT_STREQ(TitleBlockBorderName(5), "None");
}

TEST(PrintTitles, ATitleSplitsIntoLinesOfALeftACentreAndARightPart)
{
    // Text before the first mark goes to the left part, and marks may come in any order: "$>r$<l"
    // gives left "l" and right "r". A "$" that starts no mark stays as text. An empty title has no
    // lines, but a trailing "\\n" opens a second, empty one.
    const struct {
        const char* text;
        int lines;
        std::vector<std::vector<std::string>> parts;
    } cases[] = {
        {"", 0, {}},
        {"plain", 1, {{"plain", "", ""}}},
        {"$<$user\\n$company", 2, {{"$user", "", ""}, {"$company", "", ""}}},
        {"$|Page $Page", 1, {{"", "Page $Page", ""}}},
        {"a$|b$>c\\n$>r$<l", 2, {{"a", "b", "c"}, {"l", "", "r"}}},
        {"one\\n", 2, {{"one", "", ""}, {"", "", ""}}},
        {"cost $5 $", 1, {{"cost $5 $", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The count and the split are separate functions and must agree, so both are held against
        // the same row.
        EXPECT_EQ(TitleLineCount(c.text), c.lines);
        const std::vector<CTitleLine> lines = SplitTitleLines(c.text);
        ASSERT_EQ(lines.size(), c.parts.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ((std::vector<std::string>{lines[i].left, lines[i].centre, lines[i].right}), c.parts[i]);
    }
}

TEST(PrintTitles, PageMacrosCountFromOneAndTheDocumentMacrosFollow)
{
    // $user and $company take their text from this shared identity.
    UserIdentity().userName = "Ada";
    UserIdentity().companyName = "Engines Ltd";
    // The page argument counts from zero while the printed number counts from one: index 0 of 3
    // pages gives "Page 1 of 3".
    EXPECT_EQ(ExpandPageMacros("Page $page of $maxpage", nullptr, 0, 3), "Page 1 of 3");
    EXPECT_EQ(ExpandPageMacros("$PAGE/$MaxPage", nullptr, 1, 5), "2/5");
    // The "$<" and "\\n" marks pass through expansion untouched, which leaves them for
    // SplitTitleLines. With no document, $datesaved becomes "NA".
    EXPECT_EQ(ExpandPageMacros("$<$user\\n$company $datesaved", nullptr, 0, 1), "$<Ada\\nEngines Ltd NA");
    // This test has no fixture to clean up after it, so it clears the shared identity itself.
    UserIdentity() = CUserIdentity{};
}

TEST(PrintTitles, TextLinesFillThePagesLeftByTheHeaderAndFooter)
{
    // A page holds the rows less both titles: 60 - 1 - 1 = 58. So 116 lines fill exactly two pages
    // and one line more opens a third. In the last row 2 - 2 - 1 = -1 is raised to 1, as otherwise
    // no line would ever fit.
    const struct {
        int lines, rows, header, footer;
        int linesPerPage, pages;
    } cases[] = {
        {120, 60, 1, 1, 58, 3},   // the last page holds 4
        {116, 60, 1, 1, 58, 2},
        {117, 60, 1, 1, 58, 3},
        {10, 60, 0, 0, 60, 1},
        {0, 60, 2, 1, 57, 0},     // nothing to print
        {5, 2, 2, 1, 1, 5},       // titles fill the page: one line a page all the same
    };
    for (const auto& c : cases) {
        const CTextPageLayout layout = LayoutTextPages(c.lines, c.rows, c.header, c.footer);
        EXPECT_EQ(layout.linesPerPage, c.linesPerPage) << c.lines << " " << c.rows;
        EXPECT_EQ(layout.pageCount, c.pages) << c.lines << " " << c.rows;
    }
}

} // namespace printer_settings_test

namespace print_layout_test {

TEST(PrintLayout, TileFillsColumnsFromTheTopAndGivesTheLastColumnsOneMore)
{
    using P = CLayoutPlacement;
    // Places are left, top, right and bottom as fractions of the sheet. In the counts tested here
    // the number of columns is the whole part of the square root: 3 items take one column, 4 and 5
    // take two.
    const struct {
        int count;
        std::vector<P> places;
    } cases[] = {
        {0, {}},
        {1, {{0, 0, 1, 1}}},
        {3, {{0, 0, 1, 1.0 / 3}, {0, 1.0 / 3, 1, 2.0 / 3}, {0, 2.0 / 3, 1, 1}}},
        {4, {{0, 0, 0.5, 0.5}, {0, 0.5, 0.5, 1}, {0.5, 0, 1, 0.5}, {0.5, 0.5, 1, 1}}},
        {5, {{0, 0, 0.5, 0.5}, {0, 0.5, 0.5, 1}, {0.5, 0, 1, 1.0 / 3}, {0.5, 1.0 / 3, 1, 2.0 / 3}, {0.5, 2.0 / 3, 1, 1}}},
    };
    for (const auto& c : cases) {
        const std::vector<P> places = TileLayout(c.count);
        ASSERT_EQ(places.size(), c.places.size()) << c.count;
        for (size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(std::to_string(c.count) + " item " + std::to_string(i));
            EXPECT_DOUBLE_EQ(places[i].left, c.places[i].left);
            EXPECT_DOUBLE_EQ(places[i].top, c.places[i].top);
            EXPECT_DOUBLE_EQ(places[i].right, c.places[i].right);
            EXPECT_DOUBLE_EQ(places[i].bottom, c.places[i].bottom);
        }
    }
    // 7: two columns of 3 and 4; 10: three columns of 3, 3 and 4.
    const std::vector<P> seven = TileLayout(7);
    // Items 0 to 2 fill the first column of seven, so item 2 ends at the sheet's bottom, and item
    // 3 starts the second column, whose four items are each a quarter high.
    EXPECT_DOUBLE_EQ(seven[2].bottom, 1.0);
    EXPECT_DOUBLE_EQ(seven[3].bottom, 0.25);
    const std::vector<P> ten = TileLayout(10);
    // Two columns of three come first, so item 6 heads the third column, at two thirds of the
    // width.
    EXPECT_DOUBLE_EQ(ten[6].left, 2.0 / 3);
    EXPECT_DOUBLE_EQ(ten[6].bottom, 0.25);
}

TEST(PrintLayout, DraggedEdgesStayOnTheSheetAndLeaveTheItemAtLeastTwoHundredthsWide)
{
    const CLayoutPlacement item{0.2, 0.2, 0.6, 0.6};
    const struct {
        // A mask of grabbed edges: x counts only for left and right, y only for top and bottom. In
        // the first case y = 0.9 therefore changes nothing.
        int edges;
        double x, y;
        CLayoutPlacement expected;
    } cases[] = {
        {kGrabLeft, 0.1, 0.9, {0.1, 0.2, 0.6, 0.6}},
        {kGrabLeft, 0.59, 0.0, {0.2, 0.2, 0.6, 0.6}},    // would leave 0.01: the edge stays
        {kGrabLeft, 0.57, 0.0, {0.57, 0.2, 0.6, 0.6}},
        {kGrabRight, 0.21, 0.0, {0.2, 0.2, 0.6, 0.6}},
        {kGrabRight, 1.5, 0.0, {0.2, 0.2, 1.0, 0.6}},    // kept on the sheet
        {kGrabTop | kGrabLeft, -0.3, -0.3, {0.0, 0.0, 0.6, 0.6}},
        {kGrabBottom | kGrabRight, 0.3, 0.21, {0.2, 0.2, 0.3, 0.6}},
    };
    for (const auto& c : cases) {
        // An edge that would come too close to its opposite keeps its old place instead of
        // stopping at the limit, and each edge is judged by itself. In the last case the right
        // edge moves to 0.3, while the bottom at 0.21 would leave a height of 0.01 and stays at
        // 0.6.
        const CLayoutPlacement dragged = DragLayoutEdges(item, c.edges, c.x, c.y);
        SCOPED_TRACE(std::to_string(c.edges) + " to " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_DOUBLE_EQ(dragged.left, c.expected.left);
        EXPECT_DOUBLE_EQ(dragged.top, c.expected.top);
        EXPECT_DOUBLE_EQ(dragged.right, c.expected.right);
        EXPECT_DOUBLE_EQ(dragged.bottom, c.expected.bottom);
    }
    // Moved, an item shifts each way only while it stays on the sheet.
    const CLayoutPlacement moved = MoveLayoutItem(item, 0.5, -0.1);
    // A shift of 0.5 would put the right edge at 1.1, so the horizontal move is dropped whole, not
    // cut to the 0.4 that would fit. The vertical shift of -0.1 still applies, and the height
    // stays 0.4.
    EXPECT_DOUBLE_EQ(moved.left, 0.2);
    EXPECT_DOUBLE_EQ(moved.right, 0.6);
    EXPECT_DOUBLE_EQ(moved.top, 0.1);
    EXPECT_DOUBLE_EQ(moved.bottom, 0.5);
}

} // namespace print_layout_test
