// The display and numeric-output keys of an analysis window section: a document as new writes no
// key, every changed setting reads back from the lines written, a line that still holds its value
// stays as written, and the font line that shares the name "Margin Text" is left alone.
#include "circuit/window_display_keys.h"

#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/scope_options.h"
#include "support/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace window_display_keys_test {

// Reads the lines into the document as the circuit file's reader does.
void ApplyLines(CG2DDoc& doc, int kind, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const size_t equal = line.find('=');
        ASSERT_NE(equal, std::string::npos) << line;
        EXPECT_TRUE(ApplyWindowDisplayKey(doc, kind, line.substr(0, equal), line.substr(equal + 1))) << line;
    }
}

TEST(WindowDisplayKeys, ANewDocumentWritesNothingAndEveryChangeReadsBack)
{
    // The mode a run ends in is written by its command's name.
    static const CommandRow kRows[] = {{"ID_CURSOR_MODE", 17577}};
    SetCommandTable(kRows, 1);
    for (int kind : {0, 2, 5}) {
        CG2DDoc doc;
        std::vector<std::string> lines;
        StoreWindowDisplayKeys(lines, doc, kind);
        EXPECT_TRUE(lines.empty()) << kind << ": " << (lines.empty() ? "" : lines.front());

        CScopeOptions options = ScopeOptionsOf(doc);
        for (int& flag : options.flags)
            flag ^= 1;
        options.endMode = 17577;
        StoreScopeOptions(doc, options);
        doc.plotStyles.background = 0x123456;
        doc.plotStyles.grid.color = 0x00FF00;
        doc.plotStyles.grid.width = 3;
        doc.staticGrids = 1;
        doc.grid.yDivisions = 8;
        doc.numericOutput.headerTemplates[0] = "Left $NAME";
        doc.numericOutput.delimiter = ';';
        doc.numericOutput.includeAnalysisLimits = 0;
        doc.numericOutput.includeNoise = 1;
        doc.numericOutput.tableLayout = 2;
        doc.numericOutput.beginPrintingAt = "1m";
        doc.numericOutput.userFileName = "out.txt";
        StoreWindowDisplayKeys(lines, doc, kind);

        CG2DDoc read;
        ApplyLines(read, kind, lines);
        CScopeOptions expected = options;
        // Only a stability window keeps its margin displays.
        if (kind != 5)
            for (int option = kScopeMarginLine; option <= kScopeNyquistText; ++option)
                expected.flags[static_cast<size_t>(option)] = ScopeOptionsOf(CG2DDoc{}).flags[static_cast<size_t>(option)];
        EXPECT_EQ(ScopeOptionsOf(read), expected) << kind;
        EXPECT_EQ(read.plotStyles.background, 0x123456u);
        EXPECT_EQ(read.plotStyles.grid.color, 0x00FF00u);
        EXPECT_EQ(read.plotStyles.grid.width, 3);
        EXPECT_EQ(read.staticGrids, 1);
        EXPECT_EQ(read.grid.yDivisions, 8);
        EXPECT_EQ(read.numericOutput.headerTemplates[0], "Left $NAME");
        EXPECT_EQ(read.numericOutput.delimiter, ';');
        EXPECT_EQ(read.numericOutput.includeAnalysisLimits, 0);
        // Noise is a key of AC and stability windows only.
        EXPECT_EQ(read.numericOutput.includeNoise, kind == 5 ? 1 : 0) << kind;
        EXPECT_EQ(read.numericOutput.tableLayout, 2);
        EXPECT_EQ(read.numericOutput.beginPrintingAt, "1m");
        EXPECT_EQ(read.numericOutput.userFileName, "out.txt");

        // Stored again unchanged, every line stays.
        const std::vector<std::string> written = lines;
        StoreWindowDisplayKeys(lines, doc, kind);
        EXPECT_EQ(lines, written);
    }
    SetCommandTable(nullptr, 0);
}

TEST(WindowDisplayKeys, LinesThatHoldTheirValueStayAsWritten)
{
    CG2DDoc doc;
    doc.viewOptions.dataPoints = 1;
    std::vector<std::string> lines = {"DataPoints=TRUE", "Margin Text=Height=-13,Weight=400,\"Arial\"",
                                      "Num Out Header Left=\"$nameext\""};
    doc.stabilityRun.display.marginText = false;
    StoreWindowDisplayKeys(lines, doc, 5);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DataPoints=TRUE");
    EXPECT_EQ(lines[1], "Margin Text=Height=-13,Weight=400,\"Arial\"");
    EXPECT_EQ(lines[2], "Num Out Header Left=\"$nameext\"");
    // A font is no switch: the reader leaves the option.
    CG2DDoc read;
    const bool marginText = read.stabilityRun.display.marginText;
    EXPECT_TRUE(ApplyWindowDisplayKey(read, 5, "Margin Text", "Height=-13"));
    EXPECT_EQ(read.stabilityRun.display.marginText, marginText);
    EXPECT_FALSE(ApplyWindowDisplayKey(read, 0, "Unknown Key", "1"));
}

// A row's curve style: a new row's writes no key, every field of another reads back.
TEST(WindowDisplayKeys, TheCurveStyleOfARowReadsBack)
{
    std::vector<std::string> lines;
    StoreCurveStyleKeys(lines, CCurveStyle{});
    EXPECT_TRUE(lines.empty());
    CCurveStyle style;
    style.lineColor = 0x0000FF;
    style.textColor = 0x00FF00;
    style.lineWidth = 4;
    style.rainbow = 1;
    style.pointStyle = 1;
    style.curveStyle = 3;
    style.pattern = 2;
    StoreCurveStyleKeys(lines, style);
    CCurveStyle read;
    for (const std::string& line : lines) {
        const size_t equal = line.find('=');
        EXPECT_TRUE(ApplyCurveStyleKey(read, line.substr(0, equal), line.substr(equal + 1))) << line;
    }
    EXPECT_EQ(read, style);
    EXPECT_FALSE(ApplyCurveStyleKey(read, "YExp", "V(OUT)"));
}

} // namespace window_display_keys_test
