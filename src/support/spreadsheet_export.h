// Export of the program's tables into a spreadsheet workbook (.xlsx). CMSExcel builds a new
// workbook with a chosen number of worksheets, writes texts and numbers into cells addressed by
// column and row (from 1), aligns, frames and sizes cells and columns, and Show hands the
// workbook to the user by writing it to its file (platform/xlsx_book.h).
//
// Error latch: the first failure keeps its text in errorText, and from then on every operation but
// NewExcelBook returns at once (GetColumnWidth returns 0), so a caller writes a whole table and
// looks at errorText once at the end (ReportExcelError).
//
// Typical use: NewExcelBook (false, sheets); on false report errorText; SetSheetName, SetSheet,
// SetText..., set fileName, Show; when errorText is not empty, ReportExcelError (errorText).
#pragma once
#include <exception>
#include <memory>
#include <string>

class CXlsxBook;

class CMSExcel {
public:
    CMSExcel();
    ~CMSExcel();
    CMSExcel(const CMSExcel&) = delete;
    CMSExcel& operator=(const CMSExcel&) = delete;

    // "A".."Z", "AA".."ZZ" for the columns 1 to 702.
    static std::string ColumnName(int column);
    // "C7".
    static std::string CellName(int column, int row);
    // "B3:D3".
    static std::string RangeName(int column1, int row1, int column2, int row2);

    // A new workbook of sheetCount worksheets, the first one current: true when it is ready and
    // errorText is empty. Any workbook made before is dropped, and so is an earlier error.
    bool NewExcelBook(bool visible, int sheetCount);
    // Worksheet n becomes the current one when the workbook has that many; otherwise the current
    // one stays (no sheet is added).
    void SetSheet(int n);
    void SetSheetName(const char* name);
    // The text, formatted printf-style from the program's own format, into the cell, aligned
    // (kXlsxAlign... of platform/xlsx_book.h). The flag is not used.
    void SetText(int column, int row, int alignment, int flag, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    // The value as a number.
    void SetText(int column, int row, int alignment, int flag, double value);
    void AutoFitExcelColumn(int column);
    // A title over count columns of the row from column: centred across them.
    void CenterAcrossSelection(int column, int count, int row);
    // The rectangle's left, right, bottom and top edges in the weight; inner borders stay.
    void SetExcelBorderWidth(int column1, int row1, int column2, int row2, int weight);
    double GetColumnWidth(int column);
    void SetColumnWidth(int column, double width);
    // Writes the workbook to fileName (a failed write leaves no partial file and keeps whatever
    // the file held); true when written. The workbook stays, so a failed write can be tried again
    // under another name once errorText is emptied.
    bool Show();

    // The text of a caught exception (null: none) becomes errorText, without a leading "#E";
    // "Error" when nothing is left.
    void HandleException(std::exception_ptr exception);

    std::string errorText;
    // Where Show writes the workbook.
    std::string fileName;

private:
    // Runs one operation unless the latch is set; an exception goes to errorText.
    template <typename Operation>
    void Guarded(const char* routine, Operation operation);

    std::unique_ptr<CXlsxBook> workbook_;
    int worksheet_ = 0;     // the current worksheet, from 1; 0 without a workbook
};

// "While saving to Excel:" and the text, as an error through the central message routine.
void ReportExcelError(const char* text);
