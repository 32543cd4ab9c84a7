// The spreadsheet copy of a worst-case report ("Excel=True" in the circuit's "WorstCase" section)
// through the built program, read back from the .xlsx file written beside the report:
//  - a divider's "/WC /DCOP" line: the sheet named after the analysis, the title, date and time in
//    the first row, the counts as numbers, the tables' headings and rows (the RSS and EVA columns as
//    numbers, the names and tolerances as texts, the column blocks framed), and the summary of the
//    worst-case values as label and number: the EVA low and high of V(OUT) equal to the text
//    report's and to the divider's extremes; the columns under each group heading widened together
//    to hold it;
//  - a copy whose file cannot be written: message "Failed to run Excel." with the reason, the text
//    report written alone, and what stood at the copy's place kept.
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"
#include "../common/xlsx_reader.h"
#include "platform/xlsx_book.h"
#include "support/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

namespace worst_case_workbook_batch_test {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

// The divider's output with R1 = a and R2 = b.
double HandDivider(double a, double b)
{
    return 10.0 * b / (a + b);
}

// The schematic divider of 1k (LOT=1%) and 3k (LOT=5%) whose "WorstCase" section asks for the copy.
std::string DividerWithCopy()
{
    std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    const std::string key = "[WorstCase]\r\nAnalysis=DC OP\r\n";
    const size_t at = schematic.find(key);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        schematic.insert(at + key.size(), "Excel=True\r\n");
    return schematic;
}

class WorstCaseWorkbookBatch : public ::testing::Test {
protected:
    int Run()
    {
        WriteBytes(dir / "circuit.cir", DividerWithCopy());
        WriteBytes(dir / "runs.bat", "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_HIGH /Value=7.6 /ErrorTol=0.1\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Log() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    std::string Workbook() const { return dir / "circuit.OWC.xlsx"; }

    // The first row from `from` on whose column A holds the text; 0 when none does.
    static int RowOf(const XlsxSheetRead& sheet, const std::string& text, int from = 1)
    {
        for (int row = from; row < from + 200; ++row)
            if (sheet.At(CMSExcel::CellName(1, row)).text == text)
                return row;
        return 0;
    }

    TempDir dir;
};

TEST_F(WorstCaseWorkbookBatch, CopyHoldsTheReportsCellsWithItsValuesAsNumbers)
{
    ASSERT_EQ(Run(), kExitOk) << Log();
    const std::string report = ReadText(dir, "circuit.OWC");
    ASSERT_FALSE(report.empty()) << Log();
    const std::vector<XlsxSheetRead> sheets = ReadXlsx(Workbook());
    ASSERT_EQ(sheets.size(), 1u) << Log();
    const XlsxSheetRead& sheet = sheets[0];
    EXPECT_EQ(sheet.name, "DC OP");

    // The title line's three parts, each in its cell.
    EXPECT_EQ(sheet.At("A1").text, "DC OP Worst Case");
    EXPECT_FALSE(sheet.At("B1").text.empty());
    EXPECT_FALSE(sheet.At("C1").text.empty());
    EXPECT_EQ(report.rfind("DC OP Worst Case " + sheet.At("B1").text + " " + sheet.At("C1").text + "\n", 0), 0u)
        << report;
    EXPECT_EQ(sheet.At("A2").text, "Temperature");
    EXPECT_TRUE(sheet.At("B2").isNumber);
    EXPECT_DOUBLE_EQ(sheet.At("B2").number, 27.0);
    const struct {
        const char* address;
        const char* text;
        double count;
    } counts[] = {{"4", "Number of Input Variables", 2}, {"5", "Number of Output Variables", 1}};
    for (const auto& row : counts) {
        EXPECT_EQ(sheet.At(std::string("A") + row.address).text, row.text);
        EXPECT_TRUE(sheet.At(std::string("B") + row.address).isNumber) << row.text;
        EXPECT_EQ(sheet.At(std::string("B") + row.address).number, row.count) << row.text;
    }
    const int output = RowOf(sheet, "Output Function");
    ASSERT_GT(output, 0);
    EXPECT_EQ(sheet.At(CMSExcel::CellName(2, output)).text, "V(OUT)");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(1, output + 1)).text, "Nominal value");
    EXPECT_NEAR(sheet.At(CMSExcel::CellName(2, output + 1)).number, HandDivider(1000, 3000), 1e-9);

    // The EVA table: its title, group headings over the columns, headings, and a row per part with
    // the parameter values as numbers (R2 sorts first, as in the text).
    const int eva = RowOf(sheet, "Normal EVA Table", output);
    ASSERT_GT(eva, 0);
    EXPECT_EQ(sheet.At(CMSExcel::CellName(2, eva + 1)).text, "Nominal");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(1, eva + 2)).text, "Name");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(1, eva + 2)).alignment, "left");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(3, eva + 2)).text, "Tolerance");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(3, eva + 2)).alignment, "right");
    int lowColumn = 0;
    for (int column = 2; column < 12; ++column)
        if (sheet.At(CMSExcel::CellName(column, eva + 1)).text == "EVA Parameter Values") {
            lowColumn = column;
            break;
        }
    ASSERT_GT(lowColumn, 0);
    EXPECT_EQ(sheet.At(CMSExcel::CellName(lowColumn, eva + 2)).text, "Low");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(lowColumn + 1, eva + 2)).text, "High");
    // Each group heading fits its columns together and sizes none of them alone: the pair under
    // "EVA Parameter Values" (20 characters: 20 x 1.1 + 1 = 23 wide) shares the width equally,
    // 11.5 each, which the file holds as the library writes it (whole pixels of 7-pixel digits and
    // 5 pixels of margin, in 256ths).
    const auto width = [&sheet](int column) {
        const auto found = sheet.columnWidths.find(column);
        return found == sheet.columnWidths.end() ? kXlsxDefaultColumnWidth : found->second;
    };
    const double written = std::floor((std::floor(11.5 * 7 + 0.5) + 5) / 7 * 256) / 256;
    EXPECT_DOUBLE_EQ(width(lowColumn), written);
    EXPECT_DOUBLE_EQ(width(lowColumn + 1), written);
    int groupHeadings = 0;
    for (int row = 1; row < eva + 40; ++row)
        for (int column = 1; column < 30; ++column) {
            const XlsxCellRead& heading = sheet.At(CMSExcel::CellName(column, row));
            if (heading.alignment != "centerContinuous" || heading.text.empty())
                continue;
            double span = width(column);
            for (int next = column + 1; sheet.At(CMSExcel::CellName(next, row)).alignment == "centerContinuous" &&
                                        sheet.At(CMSExcel::CellName(next, row)).text.empty();
                 ++next)
                span += width(next);
            EXPECT_GE(span + 1e-9, heading.text.size() * 1.1 + 1.0) << heading.text << " in row " << row;
            ++groupHeadings;
        }
    EXPECT_GE(groupHeadings, 2);
    // The name column is framed down to the table's last row.
    EXPECT_EQ(sheet.At(CMSExcel::CellName(1, eva + 4)).bottom, "medium");
    EXPECT_EQ(sheet.At(CMSExcel::CellName(1, eva + 3)).left, "medium");
    const struct {
        const char* name;
        const char* tolerance;
        double low, high;
    } parts[] = {{"R2", "LOT=5%", 2850, 3150}, {"R1", "LOT=1%", 1010, 990}};
    for (int k = 0; k < 2; ++k) {
        const int row = eva + 3 + k;
        EXPECT_EQ(sheet.At(CMSExcel::CellName(1, row)).text, parts[k].name);
        EXPECT_EQ(sheet.At(CMSExcel::CellName(3, row)).text, parts[k].tolerance);
        const XlsxCellRead& low = sheet.At(CMSExcel::CellName(lowColumn, row));
        const XlsxCellRead& high = sheet.At(CMSExcel::CellName(lowColumn + 1, row));
        ASSERT_TRUE(low.isNumber && high.isNumber) << parts[k].name;
        EXPECT_NEAR(low.number, parts[k].low, 1e-9 * parts[k].low) << parts[k].name;
        EXPECT_NEAR(high.number, parts[k].high, 1e-9 * parts[k].high) << parts[k].name;
        EXPECT_EQ(low.alignment, "right");
    }

    // The worst-case values: label and number, the same as the text's and the divider's extremes.
    const int values = RowOf(sheet, "Worst case value of V(OUT)", eva);
    ASSERT_GT(values, 0);
    const struct {
        const char* label;
        double hand;
    } ends[] = {{"By Extreme Value Low", HandDivider(1010, 2850)}, {"By Extreme Value High", HandDivider(990, 3150)}};
    for (const auto& end : ends) {
        const int row = RowOf(sheet, end.label, values);
        ASSERT_GT(row, 0) << end.label;
        const XlsxCellRead& cell = sheet.At(CMSExcel::CellName(2, row));
        ASSERT_TRUE(cell.isNumber) << end.label;
        EXPECT_NEAR(cell.number, end.hand, 1e-9) << end.label;
        std::smatch text;
        const std::string valuesBlock = report.substr(report.find("Worst case value of V(OUT)"));
        ASSERT_TRUE(std::regex_search(valuesBlock, text, std::regex(std::string(end.label) + " +(\\S+)\n")))
            << report;
        EXPECT_NEAR(cell.number, std::stod(text[1]), 1e-9) << end.label;
    }
    // The set-up runs no Monte Carlo: no rows of it.
    EXPECT_EQ(RowOf(sheet, "By Monte Carlo Analysis Low"), 0);
}

TEST_F(WorstCaseWorkbookBatch, CopyThatCannotBeWrittenIsReportedAndTheTextReportStands)
{
    // A folder stands where the copy would go.
    std::filesystem::create_directory(Workbook());
    WriteBytes(std::filesystem::path(Workbook()) / "kept.txt", "kept");
    EXPECT_EQ(Run(), kExitErrors) << Log();
    EXPECT_NE(Log().find("Failed to run Excel."), std::string::npos) << Log();
    EXPECT_NE(Log().find("While saving to Excel:"), std::string::npos) << Log();
    const std::string report = ReadText(dir, "circuit.OWC");
    EXPECT_NE(report.find("Worst case value of V(OUT)"), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::is_directory(Workbook()));
    EXPECT_EQ(ReadText(dir, "circuit.OWC.xlsx/kept.txt"), "kept");
}

} // namespace worst_case_workbook_batch_test
