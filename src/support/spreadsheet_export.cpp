/*
 * Builds a workbook through CXlsxBook and turns failures into errorText. Cell, column and sheet
 * operations hand a lambda to Guarded, which runs it only while errorText is empty and a workbook
 * exists. NewExcelBook has to come first, as it creates the book and resets the error; later calls
 * work on worksheet_ until Show saves the file. The naming helpers are static and use none of this
 * state.
 */
#include "support/spreadsheet_export.h"

#include "platform/xlsx_book.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/temp_file_cleanup.h"
#include "support/wait_dialog.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <vector>

CMSExcel::CMSExcel() = default;
CMSExcel::~CMSExcel() = default;

std::string CMSExcel::ColumnName(int column)
{
    // Counting from column - 1 makes 26 "Z" (q = 0, r = 25) and 28 "AB" (q = 1, r = 1). At 702 q
    // reaches 26, the last value that still gives a letter.
    const int q = (column - 1) / 26, r = (column - 1) % 26;
    std::string name;
    if (q != 0)
        name += static_cast<char>('A' + q - 1);
    name += static_cast<char>('A' + r);
    return name;
}

std::string CMSExcel::CellName(int column, int row)
{
    return ColumnName(column) + std::to_string(row);
}

std::string CMSExcel::RangeName(int column1, int row1, int column2, int row2)
{
    return CellName(column1, row1) + ":" + CellName(column2, row2);
}

// A missing workbook is thrown inside the try block, so it ends in errorText like a failure of the
// book itself. Exceptions not derived from std::exception are stored without a trace, as there is
// no such object to pass on.
template <typename Operation>
void CMSExcel::Guarded(const char* routine, Operation operation)
{
    if (!errorText.empty())
        return;
    try {
        if (!workbook_)
            throw std::runtime_error("No workbook is open.");
        operation(*workbook_);
    } catch (std::exception& e) {
        TraceException(e, routine);
        HandleException(std::current_exception());
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void CMSExcel::HandleException(std::exception_ptr exception)
{
    if (!exception) {
        errorText = "Error";
        return;
    }
    GetExceptionText(errorText, exception);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (errorText.rfind("#E", 0) == 0)
        errorText.erase(0, 2);
    // An empty errorText means success to Guarded and to the callers, so a failure must leave some
    // text.
    if (errorText.empty())
        errorText = "Error";
}

bool CMSExcel::NewExcelBook(bool, int sheetCount)
{
    // The old error has to go first, or SetSheet below would return at once and worksheet_ would
    // stay 0. Dropping the old book before making the new one means that a failed construction
    // leaves none.
    errorText.clear();
    workbook_.reset();
    worksheet_ = 0;
    try {
        workbook_ = std::make_unique<CXlsxBook>(sheetCount);
    } catch (std::exception& e) {
        TraceException(e, "CMSExcel::NewExcelBook");
        HandleException(std::current_exception());
        return false;
    }
    SetSheet(1);
    return errorText.empty();
}

void CMSExcel::SetSheet(int n)
{
    Guarded("CMSExcel::SetSheet", [&](CXlsxBook& book) {
        // A number out of range is not an error: errorText stays empty and later writes go to the
        // sheet that was current.
        if (n >= 1 && book.SheetCount() >= n)
            worksheet_ = n;
    });
}

void CMSExcel::SetSheetName(const char* name)
{
    Guarded("CMSExcel::SetSheetName", [&](CXlsxBook& book) { book.SetSheetName(worksheet_, name ? name : ""); });
}

void CMSExcel::SetText(int column, int row, int alignment, int, const char* format, ...)
{
    if (!errorText.empty())
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The measuring call uses up the first argument list, so the second pass needs its own copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // "R%d" with 12 measures 3 and gets 4 characters, one for the terminator. A negative length,
    // which reports a formatting error, counts as 0.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    Guarded("CMSExcel::SetText", [&](CXlsxBook& book) {
        book.SetText(worksheet_, column, row, text.data());
        book.SetAlignment(worksheet_, column, row, column, row, alignment);
    });
}

void CMSExcel::SetText(int column, int row, int alignment, int, double value)
{
    Guarded("CMSExcel::SetText", [&](CXlsxBook& book) {
        book.SetNumber(worksheet_, column, row, value);
        book.SetAlignment(worksheet_, column, row, column, row, alignment);
    });
}

void CMSExcel::AutoFitExcelColumn(int column)
{
    Guarded("CMSExcel::AutoFitExcelColumn", [&](CXlsxBook& book) { book.AutoFitColumn(worksheet_, column); });
}

void CMSExcel::CenterAcrossSelection(int column, int count, int row)
{
    Guarded("CMSExcel::CenterAcrossSelection", [&](CXlsxBook& book) {
        // The last column is included: column 2 with a count of 3 covers 2 to 4.
        book.SetAlignment(worksheet_, column, row, column + count - 1, row, kXlsxAlignCenterAcross);
    });
}

void CMSExcel::SetExcelBorderWidth(int column1, int row1, int column2, int row2, int weight)
{
    Guarded("CMSExcel::SetExcelBorderWidth", [&](CXlsxBook& book) {
        for (const int edge : {kXlsxEdgeLeft, kXlsxEdgeRight, kXlsxEdgeBottom, kXlsxEdgeTop})
            book.SetBorder(worksheet_, column1, row1, column2, row2, edge, weight);
    });
}

double CMSExcel::GetColumnWidth(int column)
{
    double width = 0.0;
    Guarded("CMSExcel::GetColumnWidth", [&](CXlsxBook& book) { width = book.ColumnWidth(worksheet_, column); });
    // The width is 0 as well when an earlier error kept the lambda from running.
    return errorText.empty() ? width : 0.0;
}

void CMSExcel::SetColumnWidth(int column, double width)
{
    Guarded("CMSExcel::SetColumnWidth", [&](CXlsxBook& book) { book.SetColumnWidth(worksheet_, column, width); });
}

bool CMSExcel::Show()
{
    Guarded("CMSExcel::Show", [&](CXlsxBook& book) {
        if (fileName.empty())
            throw std::runtime_error("Missing file name.");
        // The partial book is listed while it exists: an interrupt removes it too.
        const int listed = ListTemporaryFile(CXlsxBook::PartialPath(fileName).c_str());
        // Save reports failure by a non-empty reason. The file is taken off the list before that
        // is looked at, so a reported failure does not leave it listed; the throw then carries the
        // reason into errorText.
        const std::string reason = book.Save(fileName);
        ForgetTemporaryFile(listed);
        if (!reason.empty())
            throw std::runtime_error(reason);
    });
    // Also false, with nothing written, when an earlier operation had already failed.
    return errorText.empty();
}

void ReportExcelError(const char* text)
{
    // HandleException strips a leading "#E" from the text, so the mark stands only once, at the
    // front of the whole message.
    MessagePrintf(nullptr, 0, "#EWhile saving to Excel:\n%s", text ? text : "");
}
