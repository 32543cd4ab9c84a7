// The spreadsheet export: cell addresses, what the written workbook holds when read back from the
// .xlsx file, the error latch, and a workbook that cannot be written.
#include "support/spreadsheet_export.h"

#include "platform/xlsx_book.h"
#include "recording_presenter.h"

#include "../common/temp_dir.h"
#include "../common/xlsx_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

namespace {

TEST(SpreadsheetAddresses, ColumnCellAndRangeNames)
{
    // Letters count in base 26 with no zero digit: 52 is 1*26+26, so "AZ", 53 is 2*26+1, so "BA",
    // and 702 is 26*26+26, the last name of two letters.
    const std::pair<int, const char*> columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
    for (const auto& [column, name] : columns)
        EXPECT_EQ(CMSExcel::ColumnName(column), name) << column;
    EXPECT_EQ(CMSExcel::CellName(3, 7), "C7");
    // Column comes before row in both corners: (2, 3) is B3 and (4, 3) is D3.
    EXPECT_EQ(CMSExcel::RangeName(2, 3, 4, 3), "B3:D3");
}

TEST(SpreadsheetExport, WrittenCellsReadBackFromTheFile)
{
    TempDir dir;
    CMSExcel excel;
    ASSERT_TRUE(excel.NewExcelBook(false, 2));
    excel.SetSheetName("DC OP");
    excel.SetText(1, 1, kXlsxAlignLeft, 0, "%s", "Output");
    excel.SetText(2, 1, kXlsxAlignRight, 0, "%d%%", 5);
    excel.SetText(1, 2, kXlsxAlignLeft, 0, "%s", "a<b & \"c\" %d");    // a text, never a format
    excel.SetText(2, 2, kXlsxAlignRight, 0, 1.2345678901234567e-7);
    excel.SetText(3, 2, kXlsxAlignRight, 0, -42.0);
    // The centring starts at column 2 of row 3 and spans three cells. None of them has a text, yet
    // B3, C3 and D3 must be in the file to carry the alignment, while E3 must stay absent.
    excel.CenterAcrossSelection(2, 3, 3);
    excel.SetExcelBorderWidth(1, 1, 2, 2, kXlsxBorderMedium);
    excel.SetColumnWidth(3, 20.0);
    EXPECT_DOUBLE_EQ(excel.GetColumnWidth(3), 20.0);
    EXPECT_DOUBLE_EQ(excel.GetColumnWidth(4), kXlsxDefaultColumnWidth);
    excel.SetSheet(2);
    excel.SetSheetName(".Measure");
    excel.SetText(1, 1, kXlsxAlignLeft, 0, "%s", "a much longer text of 30 chars");
    excel.AutoFitExcelColumn(1);
    // The fitted width follows from the text length: 30 characters give 30 * 1.1 + 1 = 34.
    EXPECT_NEAR(excel.GetColumnWidth(1), 30 * 1.1 + 1.0, 1e-9);
    // A sheet the workbook does not have leaves the current one in place.
    excel.SetSheet(3);
    // Sheet 2 is still current after the refused switch, so this number lands in B1 of ".Measure",
    // where it is read back below.
    excel.SetText(2, 1, kXlsxAlignRight, 0, 7.0);
    excel.fileName = dir / "table.xlsx";
    ASSERT_TRUE(excel.Show()) << excel.errorText;

    const std::vector<XlsxSheetRead> sheets = ReadXlsx(dir / "table.xlsx");
    // Fatal on a mismatch, because the checks below index both sheets.
    ASSERT_EQ(sheets.size(), 2u);
    const XlsxSheetRead& first = sheets[0];
    EXPECT_EQ(first.name, "DC OP");
    EXPECT_EQ(first.At("A1").text, "Output");
    EXPECT_EQ(first.At("A1").alignment, "left");
    EXPECT_EQ(first.At("B1").text, "5%");
    EXPECT_EQ(first.At("B1").alignment, "right");
    EXPECT_EQ(first.At("A2").text, "a<b & \"c\" %d");
    ASSERT_TRUE(first.At("B2").isNumber);
    // The tolerance is a few units in the last place of a double. Writing only 15 significant
    // digits would be off by about 3.3e-22 and fail.
    EXPECT_NEAR(first.At("B2").number, 1.2345678901234567e-7, 1e-22);
    EXPECT_EQ(first.At("C2").number, -42.0);
    for (const char* cell : {"B3", "C3", "D3"})
        EXPECT_EQ(first.At(cell).alignment, "centerContinuous") << cell;
    EXPECT_FALSE(first.Has("E3"));
    // The frame: outer edges only.
    EXPECT_EQ(first.At("A1").left, "medium");
    EXPECT_EQ(first.At("A1").top, "medium");
    EXPECT_EQ(first.At("A1").right, "");
    EXPECT_EQ(first.At("B1").right, "medium");
    EXPECT_EQ(first.At("A2").bottom, "medium");
    EXPECT_EQ(first.At("B2").bottom, "medium");
    EXPECT_EQ(first.At("B2").left, "");
    ASSERT_TRUE(first.columnWidths.count(3));
    EXPECT_NEAR(first.columnWidths.at(3), 20.0, 1.0);    // the file stores it in its own pixel units
    const XlsxSheetRead& second = sheets[1];
    EXPECT_EQ(second.name, ".Measure");
    EXPECT_EQ(second.At("A1").text, "a much longer text of 30 chars");
    EXPECT_EQ(second.At("B1").number, 7.0);
    // The finished workbook is the only entry left, so saving leaves no temporary file beside it.
    EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"table.xlsx"});
}

TEST(SpreadsheetExport, FirstErrorStopsEveryLaterWrite)
{
    TempDir dir;
    CMSExcel excel;
    ASSERT_TRUE(excel.NewExcelBook(false, 1));
    excel.SetText(1, 1, kXlsxAlignLeft, 0, "%s", "kept");
    // The colon makes this name invalid and sets the first error, which the calls below must
    // neither replace nor clear.
    excel.SetSheetName("bad:name");
    const std::string first = excel.errorText;
    EXPECT_EQ(first, "'bad:name' is not a worksheet name.");
    excel.SetText(0, 1, kXlsxAlignLeft, 0, 1.0);     // would fail on its own
    excel.SetText(2, 1, kXlsxAlignLeft, 0, "%s", "skipped");
    EXPECT_EQ(excel.errorText, first);
    // Once an error is held, the width query gives 0 instead of the default column width.
    EXPECT_EQ(excel.GetColumnWidth(1), 0.0);
    excel.fileName = dir / "latched.xlsx";
    EXPECT_FALSE(excel.Show());
    EXPECT_FALSE(std::filesystem::exists(dir / "latched.xlsx"));
    // What the spreadsheet refuses, each a first error of its own.
    const struct {
        const char* what;
        // Lambdas without captures convert to this plain function pointer; each works on the fresh
        // workbook passed to it.
        void (*write)(CMSExcel&);
        const char* error;
    } refusals[] = {
        {"column 0", [](CMSExcel& x) { x.SetText(0, 1, kXlsxAlignLeft, 0, 1.0); },
         "Cell (0, 1) lies outside the worksheet."},
        {"unknown alignment", [](CMSExcel& x) { x.SetText(1, 1, 3, 0, "%s", "x"); }, "Alignment 3 is not known."},
        {"unknown border", [](CMSExcel& x) { x.SetExcelBorderWidth(1, 1, 2, 2, 99); }, "Border weight 99 is not known."},
        {"infinite number", [](CMSExcel& x) { x.SetText(1, 1, kXlsxAlignRight, 0, std::numeric_limits<double>::infinity()); },
         "A cell holds no infinite number."},
        {"same sheet name", [](CMSExcel& x) { x.SetSheet(2); x.SetSheetName("ONE"); },
         "The workbook has a worksheet named 'ONE' already."},
        {"no file name", [](CMSExcel& x) { x.Show(); }, "Missing file name."},
    };
    for (const auto& refusal : refusals) {
        CMSExcel book;
        // Each case needs its own workbook, since an error held from the previous one would hide
        // the next. Two sheets are made because the duplicate name case switches to sheet 2.
        ASSERT_TRUE(book.NewExcelBook(false, 2));
        // The duplicate case then tries "ONE" on the second sheet, so names must be compared
        // without regard to case.
        book.SetSheetName("one");
        refusal.write(book);
        EXPECT_EQ(book.errorText, refusal.error) << refusal.what;
    }
    // A new workbook starts without the old error; an impossible one reports why.
    EXPECT_TRUE(excel.NewExcelBook(false, 1));
    EXPECT_EQ(excel.errorText, "");
    EXPECT_FALSE(excel.NewExcelBook(false, 0));
    EXPECT_EQ(excel.errorText, "A workbook has 1 to 255 worksheets, not 0.");
    // With no NewExcelBook call before it, a write records an error of its own.
    CMSExcel none;
    none.SetText(1, 1, kXlsxAlignLeft, 0, 1.0);
    EXPECT_EQ(none.errorText, "No workbook is open.");
}

// Whether this process can write into a folder whose write bits are off (root can).
bool WritesIntoReadOnlyFolders()
{
    return geteuid() == 0;
}

TEST(SpreadsheetExport, WorkbookThatCannotBeWrittenLeavesNoFile)
{
    TempDir dir;
    WriteBytes(dir / "plain.txt", "not a folder");
    std::filesystem::create_directory(dir / "folder.xlsx");
    std::filesystem::create_directory(dir / "locked");
    // The old workbook has to be in place before the folder is locked, as no entry can be added
    // afterwards.
    WriteBytes(dir / "locked/old.xlsx", "the old workbook");
    // The folder's write bits govern creating, renaming and removing its entries; the mode of
    // old.xlsx itself is not changed here.
    chmod((dir / "locked").c_str(), 0555);
    const struct {
        std::string path;
        bool needsLockedFolder;
    } targets[] = {
        {dir / "missing/table.xlsx", false},
        {dir / "plain.txt/table.xlsx", false},
        {dir / "folder.xlsx", false},
        {dir / "locked/table.xlsx", true},
        {dir / "locked/old.xlsx", true},
    };
    for (const auto& target : targets) {
        if (target.needsLockedFolder && WritesIntoReadOnlyFolders()) {
            std::printf("skipped %s: this user writes into read-only folders\n", target.path.c_str());
            // Only this target is passed over; GTEST_SKIP would leave the whole test, including
            // the targets that fail for any user.
            continue;
        }
        CMSExcel excel;
        ASSERT_TRUE(excel.NewExcelBook(false, 1));
        excel.SetText(1, 1, kXlsxAlignRight, 0, 3.5);
        excel.fileName = target.path;
        EXPECT_FALSE(excel.Show()) << target.path;
        EXPECT_EQ(excel.errorText, "Cannot access '" + target.path + "'.");
        // The name with ".part" added is where a half-written workbook would be left next to its
        // target.
        EXPECT_FALSE(std::filesystem::exists(target.path + ".part"));
    }
    // A failed save over an existing workbook must keep its old content.
    EXPECT_EQ(ReadBytes(dir / "locked/old.xlsx"), "the old workbook");
    EXPECT_EQ(FilesIn(dir / "locked"), std::set<std::string>{"old.xlsx"});
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.xlsx"));
    // Folders are listed along with files, but not what they contain: old.xlsx appears only as
    // part of "locked".
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"folder.xlsx", "locked", "plain.txt"}));
    // Write permission is given back so that old.xlsx can be removed from the folder again.
    chmod((dir / "locked").c_str(), 0755);
}

TEST(SpreadsheetExport, ReportedErrorSaysWhileSaving)
{
    // Set up before the report, so that the message box is recorded by its presenter.
    testdoubles::MessageEnvironment env;
    ReportExcelError("Cannot access '/x/t.xlsx'.");
    // Fatal, because the next line reads the first box.
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "While saving to Excel:\nCannot access '/x/t.xlsx'.");
}

} // namespace
