// The measurement workbook of a schematic's run, written by the built program at the end of the
// run when the circuit file's "Measurements" section asks for it (GenerateMeasureExcel=True) and
// read back from the .xlsx file:
//  - the RC filter of data/cirfile/rc_filter.cir (1k, 1u, a 1 ns ramp to 1 V) stepped over R1 = 1k
//    and 2k, with three measures: one block per case on the ".Measure" sheet (label, "Name" and
//    "Value" headers, a row per measure), the values equal to the numeric output's and to the
//    closed forms (THALF = RC ln 2 within 1e-5 relative, VEND = 1 - exp(-5 ms / RC) within 1e-5);
//    a value of exactly 0 (the input's minimum) is written as its text in the set's format;
//  - without the key, or with it False, or in the section of another analysis, no workbook;
//  - a workbook whose file cannot be written ("While saving to Excel:" with the path) fails the
//    line (exit code 2), leaves no partial file and keeps what stood in its place; a spreadsheet
//    library that cannot be loaded or lacks its routines fails the line with the reason: each for
//    the .Measure, the Performance and the two-table workbook;
//  - the Performance table of the same runs (rise time RC ln 9, end value 1 - exp(-5 ms / RC), the
//    zero lows as their texts, a function that finds nothing as its text, a disabled cell empty),
//    alone in rc_Performance.xlsx or with the .Measure table on the second worksheet of
//    rc_Measurements.xlsx;
//  - the text files a section asks for: the Performance table (a rise time, RC ln 9 in each case)
//    and the .Measure table, one block per case with its label, beside the circuit; one that
//    cannot be written fails the line with its path and the other is written all the same.
#include "measure_sections.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/xlsx_reader.h"
#include "exit_codes.h"
#include "support/number_text.h"
#include "support/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using testdoubles::BatchReport;
using testdoubles::Quoted;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

// The RC filter with the measures as grid texts, stepped over R1 = 1k and 2k, and a "Measurements" section whose
// key lines are sectionKeys (CR LF line ends).
std::string RcWithMeasureWorkbook(const std::string& sectionKeys)
{
    std::string rc = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_filter.cir");
    const char* statements[] = {".MEASURE TRAN THALF WHEN V(OUT)=0.5",
                                ".MEASURE TRAN VEND MAX V(OUT)", ".MEASURE TRAN VSTART MIN V(IN)"};
    std::string texts;
    int y = 300;
    for (const char* statement : statements) {
        texts += "[Grid Text]\r\nText=\"" + std::string(statement) + "\"\r\nPx=300," + std::to_string(y) +
                 "\r\nGridSnap=True\r\n\r\n";
        y += 16;
    }
    auto replace = [&rc](const std::string& from, const std::string& to) {
        const size_t at = rc.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            rc.replace(at, from.size(), to);
    };
    replace("TXCnt=2", "TXCnt=5");
    replace("[Grid Text]\r\nText=\"IN\"", texts + "[Grid Text]\r\nText=\"IN\"");
    rc += "\r\n[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nStatus=On\r\nParameter Type=Component\r\n"
          "Name=R1\r\nParam=Resistance\r\nFrom=1K\r\nTo=2K\r\nValue=1K\r\n";
    rc += "\r\n[Measurements]\r\n" + sectionKeys;
    return rc;
}

// The Performance table of the stepped run: Rise_Time, High_Y, Low_Y and Fall_Time of V(OUT) and
// V(IN), and a disabled cell. Each case is a block of the label, the headers and the five rows, and
// every cell holds what the bar shows: the rise time RC ln 9 and the end value 1 - exp(-5 ms / RC)
// of V(OUT), the input's high of 1 V as numbers; the lows, exactly 0, as their texts in the set's
// format (right-aligned); a step that never falls its evaluator's text (left-aligned); the disabled
// cell nothing.
constexpr char kPerformanceWorkbook[] =
    "Format=3\r\nWaveform[0]=V(OUT)\r\nWidth[0]=100\r\nWaveform[1]=V(IN)\r\nWidth[1]=100\r\n"
    "PF[0]=Rise_Time\r\nparams[0]=1,1,0.1,0.9\r\nparams[1]=1,1,0.1,0.9\r\n"
    "PF[1]=High_Y\r\nparams[0]=1\r\nparams[1]=1\r\nPF[2]=Low_Y\r\nparams[0]=1\r\nparams[1]=1\r\n"
    "PF[3]=Fall_Time\r\nparams[0]=1,1,0.1,0.9\r\nparams[1]=1,1,0.1,0.9\r\n"
    "PF[4]=Average\r\nparams[0]=;1\r\nparams[1]=;1\r\n";


// The workbooks a section asks for: the .Measure table, the Performance table, both.
const struct BookKind {
    std::string keys;
    const char* book;
} kBookKinds[] = {
    {"Analysis=Transient\r\nGenerateMeasureExcel=True\r\n", "rc_Measure.xlsx"},
    {std::string("Analysis=Transient\r\nGeneratePerformanceExcel=True\r\n") + kPerformanceWorkbook,
     "rc_Performance.xlsx"},
    {std::string("Analysis=Transient\r\nGeneratePerformanceExcel=True\r\nGenerateMeasureExcel=True\r\n") +
         kPerformanceWorkbook,
     "rc_Measurements.xlsx"},
};

class MeasureWorkbookBatch : public ::testing::Test {
protected:
    int Run(const std::string& sectionKeys)
    {
        WriteBytes(dir / "rc.cir", RcWithMeasureWorkbook(sectionKeys));
        WriteBytes(dir / "runs.bat", "rc.cir /T\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Report() const { return BatchReport(dir, "runs"); }
    std::string Workbook() const { return dir / "rc_Measure.xlsx"; }

    TempDir dir;
};

TEST_F(MeasureWorkbookBatch, SteppedRunsMeasuresGoIntoTheWorkbook)
{
    ASSERT_EQ(Run("Analysis=Transient\r\nGenerateMeasureExcel=True\r\n"), kExitOk) << Report();
    const std::vector<XlsxSheetRead> sheets = ReadXlsx(Workbook());
    ASSERT_EQ(sheets.size(), 2u) << Report();
    const XlsxSheetRead& sheet = sheets[0];
    EXPECT_EQ(sheet.name, ".Measure");
    EXPECT_TRUE(sheets[1].cells.empty());
    const auto numeric = measuresections::MeasureSections(ReadText(dir, "rc.TNO"));
    ASSERT_EQ(numeric.size(), 2u);
    const char* names[] = {"THALF", "VEND", "VSTART"};
    for (int e = 0; e < 2; ++e) {
        const int f = e * (3 + 3) + 1;     // a block: label, headers, three rows, one empty row
        const double rc = (e + 1) * 1e-3;
        auto cell = [&](int column, int row) { return CMSExcel::CellName(column, f + row); };
        EXPECT_EQ(sheet.At(cell(1, 0)).text, e == 0 ? "R1=1K" : "R1=2K");
        EXPECT_EQ(sheet.At(cell(1, 1)).text, "Name");
        EXPECT_EQ(sheet.At(cell(2, 1)).text, "Value");
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(sheet.At(cell(1, j + 2)).text, names[j]);
            EXPECT_EQ(sheet.At(cell(1, j + 2)).alignment, "left");
        }
        const XlsxCellRead& thalf = sheet.At(cell(2, 2));
        const XlsxCellRead& vend = sheet.At(cell(2, 3));
        ASSERT_TRUE(thalf.isNumber && vend.isNumber) << "case " << e + 1;
        EXPECT_NEAR(thalf.number, rc * std::log(2.0), 1e-5 * rc);
        EXPECT_NEAR(vend.number, 1.0 - std::exp(-5e-3 / rc), 1e-5);
        EXPECT_EQ(thalf.alignment, "right");
        // The numeric output prints the same values in its own digits.
        EXPECT_NEAR(thalf.number, std::stod(numeric[e].at("THALF")), 1e-8 * rc);
        EXPECT_NEAR(vend.number, std::stod(numeric[e].at("VEND")), 1e-8);
        const XlsxCellRead& vstart = sheet.At(cell(2, 4));
        EXPECT_FALSE(vstart.isNumber);
        EXPECT_EQ(vstart.text, "0.000");   // in the set's default format "3"
        EXPECT_EQ(vstart.alignment, "right");
    }
    EXPECT_FALSE(sheet.Has("A13"));
    EXPECT_FALSE(std::filesystem::exists(Workbook() + ".part"));
}

TEST_F(MeasureWorkbookBatch, NoWorkbookUnlessTheRunsSectionAsks)
{
    const char* sections[] = {
        "Analysis=Transient\r\nShowBar=False\r\n",
        "Analysis=Transient\r\nGenerateMeasureExcel=False\r\n",
        "Analysis=AC\r\nGenerateMeasureExcel=True\r\n",
        "GenerateMeasureExcel=True\r\nAnalysis=Transient\r\n",
    };
    for (const char* keys : sections) {
        ASSERT_EQ(Run(keys), kExitOk) << keys << Report();
        EXPECT_FALSE(std::filesystem::exists(Workbook())) << keys;
    }
}

TEST_F(MeasureWorkbookBatch, WorkbookThatCannotBeWrittenFailsTheLine)
{
    for (const BookKind& kind : kBookKinds) {
        SCOPED_TRACE(kind.book);
        // A folder stands where the workbook would go.
        const std::string book = dir / kind.book;
        std::filesystem::create_directory(book);
        WriteBytes(book + "/kept.txt", "kept");
        EXPECT_EQ(Run(kind.keys), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find("Error While saving to Excel:\n\tCannot access '" + book + "'."), std::string::npos)
            << report;
        EXPECT_EQ(ReadBytes(book + "/kept.txt"), "kept");
        EXPECT_FALSE(std::filesystem::exists(book + ".part"));
        // The run's own output is complete all the same.
        EXPECT_EQ(measuresections::MeasureSections(ReadText(dir, "rc.TNO")).size(), 2u);
    }
}

// The spreadsheet library is opened by its library name when the first book is saved. A file of
// that name found first on the library path that is no library, or a library without the routines,
// fails the line with the reason; the run's own output is complete and no book is left.
TEST_F(MeasureWorkbookBatch, SpreadsheetLibraryThatCannotServeFailsTheLine)
{
    const std::filesystem::path libraries = dir / "lib";
    std::filesystem::create_directory(libraries);
    const std::string name = ONDRIX_XLSX_LIBRARY;
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"a text file of the library's name",
         [&] { WriteBytes(libraries / name, "not a library\n"); },
         "The spreadsheet library " + name + " cannot be loaded: "},
        {"a library without the routines",
         [&] {
             std::filesystem::remove(libraries / name);
             std::filesystem::copy_file(ONDRIX_LIBRARY_WITHOUT_ROUTINES, libraries / name);
         },
         "The spreadsheet library " + name + " has no routine workbook_new_opt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        for (const BookKind& kind : kBookKinds) {
            SCOPED_TRACE(kind.book);
            WriteBytes(dir / "rc.cir", RcWithMeasureWorkbook(kind.keys));
            WriteBytes(dir / "runs.bat", "rc.cir /T\n");
            EXPECT_EQ(RunBatchFile(dir, "runs.bat", "LD_LIBRARY_PATH=" + Quoted(libraries) + " "), kExitErrors);
            const std::string report = Report();
            EXPECT_NE(report.find("Error While saving to Excel:\n\t" + c.reason), std::string::npos) << report;
            EXPECT_FALSE(std::filesystem::exists(dir / kind.book));
            EXPECT_FALSE(std::filesystem::exists(dir / (std::string(kind.book) + ".part")));
            EXPECT_EQ(measuresections::MeasureSections(ReadText(dir, "rc.TNO")).size(), 2u);
        }
    }
}

void ExpectPerformanceSheet(const XlsxSheetRead& sheet)
{
    EXPECT_EQ(sheet.name, "Performance");
    const char* functions[] = {"Rise_Time", "High_Y", "Low_Y", "Fall_Time", "Average"};
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const int f = e * (5 + 3) + 1;
        const double rc = (e + 1) * 1e-3;
        auto at = [&](int column, int row) { return sheet.At(CMSExcel::CellName(column, f + row)); };
        EXPECT_EQ(at(1, 0).text, e == 0 ? "R1=1K" : "R1=2K");
        EXPECT_EQ(at(1, 1).text, "Function");
        EXPECT_EQ(at(2, 1).text, "V(OUT)");
        EXPECT_EQ(at(3, 1).text, "V(IN)");
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(at(1, j + 2).text, functions[j]);
            EXPECT_EQ(at(1, j + 2).alignment, "left");
        }
        const XlsxCellRead& rise = at(2, 2);
        ASSERT_TRUE(rise.isNumber) << rise.text;
        EXPECT_NEAR(rise.number, rc * std::log(9.0), 2e-3 * rc * std::log(9.0));
        EXPECT_EQ(rise.alignment, "right");
        ASSERT_TRUE(at(2, 3).isNumber) << at(2, 3).text;
        EXPECT_NEAR(at(2, 3).number, 1.0 - std::exp(-5e-3 / rc), 1e-4);
        ASSERT_TRUE(at(3, 3).isNumber) << at(3, 3).text;
        EXPECT_NEAR(at(3, 3).number, 1.0, 1e-9);
        for (int column : {2, 3}) {
            SCOPED_TRACE(column);
            EXPECT_FALSE(at(column, 4).isNumber);
            EXPECT_EQ(at(column, 4).text, "0.000");
            EXPECT_EQ(at(column, 4).alignment, "right");
            EXPECT_FALSE(at(column, 5).isNumber);
            EXPECT_EQ(at(column, 5).text, "Not found");
            EXPECT_EQ(at(column, 5).alignment, "left");
            EXPECT_FALSE(at(column, 6).isNumber);
            EXPECT_EQ(at(column, 6).text, "");
        }
    }
    EXPECT_FALSE(sheet.Has("A17"));
    // The columns fitted to their longest texts.
    for (int column = 1; column <= 3; ++column)
        EXPECT_GT(sheet.columnWidths.count(column), 0u) << column;
}

TEST_F(MeasureWorkbookBatch, SteppedRunsPerformanceTableGoesIntoTheWorkbook)
{
    ASSERT_EQ(Run(kBookKinds[1].keys), kExitOk) << Report();
    const std::string book = dir / "rc_Performance.xlsx";
    const std::vector<XlsxSheetRead> sheets = ReadXlsx(book);
    ASSERT_EQ(sheets.size(), 2u) << Report();
    ExpectPerformanceSheet(sheets[0]);
    EXPECT_TRUE(sheets[1].cells.empty());
    EXPECT_FALSE(std::filesystem::exists(Workbook()));
    EXPECT_FALSE(std::filesystem::exists(book + ".part"));
}

// Both tables asked for: one workbook, Performance on the first worksheet and .Measure on the second.
TEST_F(MeasureWorkbookBatch, BothTablesGoIntoOneWorkbook)
{
    ASSERT_EQ(Run(kBookKinds[2].keys), kExitOk) << Report();
    const std::vector<XlsxSheetRead> sheets = ReadXlsx(dir / "rc_Measurements.xlsx");
    ASSERT_EQ(sheets.size(), 2u) << Report();
    ExpectPerformanceSheet(sheets[0]);
    const XlsxSheetRead& measure = sheets[1];
    EXPECT_EQ(measure.name, ".Measure");
    for (int e = 0; e < 2; ++e) {
        const int f = e * (3 + 3) + 1;
        const double rc = (e + 1) * 1e-3;
        EXPECT_EQ(measure.At(CMSExcel::CellName(1, f)).text, e == 0 ? "R1=1K" : "R1=2K");
        EXPECT_EQ(measure.At(CMSExcel::CellName(1, f + 2)).text, "THALF");
        const XlsxCellRead& thalf = measure.At(CMSExcel::CellName(2, f + 2));
        ASSERT_TRUE(thalf.isNumber);
        EXPECT_NEAR(thalf.number, rc * std::log(2.0), 1e-5 * rc);
    }
    for (const char* single : {"rc_Performance.xlsx", "rc_Measure.xlsx"})
        EXPECT_FALSE(std::filesystem::exists(dir / single)) << single;
}

} // namespace

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text ends with a line end";
    return lines;
}

// The fields of a line set apart by the delimiter, blanks trimmed.
std::vector<std::string> Fields(const std::string& line, char delimiter)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(delimiter, start);
        std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        field.erase(0, field.find_first_not_of(' ') == std::string::npos ? field.size() : field.find_first_not_of(' '));
        field.erase(field.find_last_not_of(' ') + 1);
        fields.push_back(field);
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

double Number(const std::string& text)
{
    int error = 0;
    const double value = StrToValue(text.c_str(), &error, nullptr, nullptr);
    EXPECT_EQ(error, 0) << text;
    return value;
}

constexpr char kTextFiles[] = "Analysis=Transient\r\nFormat=5\r\nTextDelim=59\r\nGeneratePerformanceTex=True\r\n"
                              "GenerateMeasureText=True\r\nWaveform[0]=V(OUT)\r\nWidth[0]=100\r\nPF[0]=Rise_Time\r\n"
                              "params[0]=1,1,0.1,0.9\r\nPF[1]=High_Y\r\nparams[0]=1\r\n";

} // namespace

TEST_F(MeasureWorkbookBatch, TextFilesAtTheEndOfTheRun)
{
    ASSERT_EQ(Run(kTextFiles), kExitOk) << Report();
    const std::vector<std::string> performance = Lines(ReadBytes(dir / "rc_Performance.txt"));
    const std::vector<std::string> measure = Lines(ReadBytes(dir / "rc_Measure.txt"));
    // Per case: the label, the header, the rows, an empty line.
    ASSERT_EQ(performance.size(), 2u * 5u);
    ASSERT_EQ(measure.size(), 2u * 6u);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const double rc = (e + 1) * 1e-3;
        const char* label = e == 0 ? "R1=1K" : "R1=2K";
        const std::string* p = &performance[static_cast<size_t>(5 * e)];
        EXPECT_EQ(p[0], label);
        EXPECT_EQ(Fields(p[1], ';'), (std::vector<std::string>{"Function", "V(OUT)"}));
        // Every block has the same column widths.
        EXPECT_EQ(p[1].size(), performance[1].size());
        EXPECT_EQ(p[2].size(), p[1].size());
        const std::vector<std::string> rise = Fields(p[2], ';');
        ASSERT_EQ(rise.size(), 2u);
        EXPECT_EQ(rise[0], "Rise_Time");
        EXPECT_NEAR(Number(rise[1]), rc * std::log(9.0), 2e-3 * rc * std::log(9.0));
        const std::vector<std::string> high = Fields(p[3], ';');
        ASSERT_EQ(high.size(), 2u);
        EXPECT_EQ(high[0], "High_Y");
        EXPECT_NEAR(Number(high[1]), 1.0 - std::exp(-5e-3 / rc), 1e-4);
        EXPECT_EQ(p[4], "");

        const std::string* m = &measure[static_cast<size_t>(6 * e)];
        EXPECT_EQ(m[0], label);
        EXPECT_EQ(Fields(m[1], ';'), (std::vector<std::string>{"Name", "Value"}));
        const std::vector<std::string> thalf = Fields(m[2], ';');
        ASSERT_EQ(thalf.size(), 2u);
        EXPECT_EQ(thalf[0], "THALF");
        EXPECT_NEAR(Number(thalf[1]), rc * std::log(2.0), 1e-4 * rc);
        EXPECT_EQ(Fields(m[4], ';').front(), "VSTART");
        EXPECT_EQ(m[5], "");
    }
    EXPECT_FALSE(std::filesystem::exists(Workbook()));
}

TEST_F(MeasureWorkbookBatch, TextFileThatCannotBeWrittenFailsTheLine)
{
    // A folder stands where the Performance file would go.
    const std::filesystem::path blocked = dir / "rc_Performance.txt";
    std::filesystem::create_directory(blocked);
    EXPECT_EQ(Run(kTextFiles), kExitErrors);
    const std::string report = Report();
    EXPECT_NE(report.find("Cannot write the Performance table to '" + blocked.string() + "'."), std::string::npos)
        << report;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(Lines(ReadBytes(dir / "rc_Measure.txt")).size(), 12u);
}

// A file name whose "<name>" prefix names no folder list fails the line with the name as written;
// the other table's file is written all the same.
TEST_F(MeasureWorkbookBatch, TextFileWhosePrefixNamesNoFolderFailsTheLine)
{
    EXPECT_EQ(Run(std::string(kTextFiles) + "PerformanceFileName=\"<Nowhere>p.txt\"\r\n"), kExitErrors);
    const std::string report = Report();
    EXPECT_NE(report.find("Cannot write the Performance table to '<Nowhere>p.txt'."), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "<Nowhere>p.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rc_Performance.txt"));
    EXPECT_EQ(Lines(ReadBytes(dir / "rc_Measure.txt")).size(), 12u);
}

// The text file and the workbook of the same table at the end of the run: a case that failed says
// why in both (the second reader gets the failure's text too, not an empty field).
TEST_F(MeasureWorkbookBatch, AFailedCellSaysWhyInTheTextFileAndTheWorkbookAlike)
{
    ASSERT_EQ(Run(std::string("Analysis=Transient\r\nGeneratePerformanceExcel=True\r\nGeneratePerformanceTex=True\r\n"
                              "TextDelim=59\r\n") +
                  kPerformanceWorkbook),
              kExitOk)
        << Report();
    const std::vector<XlsxSheetRead> sheets = ReadXlsx(dir / "rc_Performance.xlsx");
    ASSERT_EQ(sheets.size(), 2u) << Report();
    ExpectPerformanceSheet(sheets[0]);
    const std::vector<std::string> text = Lines(ReadBytes(dir / "rc_Performance.txt"));
    int fallRows = 0;
    for (const std::string& line : text) {
        const std::vector<std::string> fields = Fields(line, ';');
        if (fields.front() != "Fall_Time")
            continue;
        ++fallRows;
        EXPECT_EQ(fields, (std::vector<std::string>{"Fall_Time", "Not found", "Not found"})) << line;
    }
    EXPECT_EQ(fallRows, 2) << "one row per case";
}
