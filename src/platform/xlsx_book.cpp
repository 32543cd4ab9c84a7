/*
 * Keeps a workbook in memory as maps of cells and column widths, and turns it into an .xlsx file
 * only when Save runs. The setters check their arguments, throw through Refuse, and record values,
 * alignment and borders under addresses that count from 1. Save obtains the libxlsxwriter
 * routines, which are loaded with dlopen on first use, and WriteSheets replays the maps into a
 * library workbook, with CFormatCache supplying the shared formats. Trouble with the library or
 * the file comes back from Save as text, and the finished file gets its real name only after
 * writing and closing have both succeeded.
 */
#include "platform/xlsx_book.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifndef ONDRIX_XLSX_LIBRARY
#error "ONDRIX_XLSX_LIBRARY names the spreadsheet library the build found (CMakeLists.txt)"
#endif

namespace {

// The file name the spreadsheet library is opened by (its shared-object name).
constexpr const char* kXlsxLibraryName = ONDRIX_XLSX_LIBRARY;
// Both limits are compared with std::string::size(), so they count the bytes of the stored text.
constexpr size_t kMaxSheetName = 31;
constexpr size_t kMaxCellText = 32767;

// Because it is [[noreturn]], callers can carry on below a failed check without an else or a
// return.
[[noreturn]] void Refuse(const std::string& reason)
{
    throw std::runtime_error(reason);
}

// The library's routines. The library (and the compression and crypto libraries it brings) is
// opened when the first book is saved, never at start-up: a program that saves no book, every
// simulation run among them, maps none of it (their relocated data alone is about 1.5 MB of every
// run's memory).
struct CXlsxRoutines {
    // decltype does not evaluate its operand, so naming the function here gives the pointer its
    // exact signature without making a link-time reference to the library.
    decltype(&workbook_new_opt) workbookNew = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_blank) writeBlank = nullptr;
    decltype(&format_set_align) setAlign = nullptr;
    decltype(&format_set_left) setLeft = nullptr;
    decltype(&format_set_top) setTop = nullptr;
    decltype(&format_set_bottom) setBottom = nullptr;
    decltype(&format_set_right) setRight = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
};

// The cast type is deduced from the member passed in, so pointer and signature cannot drift apart.
// Only the first name that fails is kept in missing, so the message names one routine however many
// are absent.
template <class Routine>
bool Find(void* library, const char* name, Routine& routine, std::string& missing)
{
    routine = reinterpret_cast<Routine>(dlsym(library, name));
    if (!routine && missing.empty())
        missing = name;
    return routine != nullptr;
}

// The library's routines, or the reason it cannot serve ("" when it can).
struct CXlsxLibrary {
    CXlsxRoutines routines;
    std::string reason;
};

// On success the handle is not kept and the library stays loaded, since the routine pointers are
// used until the program ends.
CXlsxLibrary OpenXlsxLibrary()
{
    CXlsxLibrary opened;
    // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails at
    // loading and not in the middle of a save. RTLD_LOCAL keeps its symbols out of the lookups of
    // objects loaded later.
    void* library = dlopen(kXlsxLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so the result is kept; a second call would give
        // null.
        const char* why = dlerror();
        opened.reason = std::string("The spreadsheet library ") + kXlsxLibraryName + " cannot be loaded" +
                        (why ? std::string(": ") + why : std::string()) + ".";
        return opened;
    }
    std::string missing;
    CXlsxRoutines& made = opened.routines;
    Find(library, "workbook_new_opt", made.workbookNew, missing);
    Find(library, "workbook_add_worksheet", made.addWorksheet, missing);
    Find(library, "workbook_add_format", made.addFormat, missing);
    Find(library, "workbook_close", made.close, missing);
    Find(library, "worksheet_set_column", made.setColumn, missing);
    Find(library, "worksheet_write_number", made.writeNumber, missing);
    Find(library, "worksheet_write_string", made.writeString, missing);
    Find(library, "worksheet_write_blank", made.writeBlank, missing);
    Find(library, "format_set_align", made.setAlign, missing);
    Find(library, "format_set_left", made.setLeft, missing);
    Find(library, "format_set_top", made.setTop, missing);
    Find(library, "format_set_bottom", made.setBottom, missing);
    Find(library, "format_set_right", made.setRight, missing);
    Find(library, "lxw_strerror", made.errorText, missing);
    // One absent routine rejects the whole library, so users of the table need not test single
    // pointers. After dlclose the pointers already found are dangling, and the non-empty reason is
    // what stops XlsxRoutines from handing them out.
    if (!missing.empty()) {
        dlclose(library);
        opened.reason = std::string("The spreadsheet library ") + kXlsxLibraryName + " has no routine " + missing + ".";
    }
    return opened;
}

// The library's routines, opened once, on the first save (whether or not it is found; the
// initialisation is the language's thread-safe one); null with the reason when it cannot serve.
const CXlsxRoutines* XlsxRoutines(std::string& reason)
{
    static const CXlsxLibrary library = OpenXlsxLibrary();
    if (!library.reason.empty()) {
        reason = library.reason;
        return nullptr;
    }
    return &library.routines;
}

// WriteSheets subtracts 1 from both numbers and casts them to the library's index types; the lower
// bound of 1 keeps that from wrapping. Column 16384 and row 1048576 are still accepted.
void CheckCell(int column, int row)
{
    if (column < 1 || column > kXlsxMaxColumn || row < 1 || row > kXlsxMaxRow)
        Refuse("Cell (" + std::to_string(column) + ", " + std::to_string(row) + ") lies outside the worksheet.");
}

// An unknown value gives LXW_ALIGN_NONE, which is 0, and SetAlignment uses that as its validity
// test. A new alignment must therefore be added here before it is accepted.
uint8_t LxwAlignment(int alignment)
{
    switch (alignment) {
    case kXlsxAlignLeft: return LXW_ALIGN_LEFT;
    case kXlsxAlignRight: return LXW_ALIGN_RIGHT;
    case kXlsxAlignCenter: return LXW_ALIGN_CENTER;
    case kXlsxAlignCenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    default: return LXW_ALIGN_NONE;
    }
}

// SetBorder tests for 0 here in the same way, so weight 0 is refused too and a border once set can
// be replaced but not taken away.
uint8_t LxwBorder(int weight)
{
    switch (weight) {
    case kXlsxBorderHairline: return LXW_BORDER_HAIR;
    case kXlsxBorderThin: return LXW_BORDER_THIN;
    case kXlsxBorderMedium: return LXW_BORDER_MEDIUM;
    case kXlsxBorderThick: return LXW_BORDER_THICK;
    default: return LXW_BORDER_NONE;
    }
}

// The sizes are compared first, so std::equal cannot run past the end of b. The casts matter
// because tolower is undefined for negative values such as a plain char may hold for bytes above
// 127.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The format of a cell's alignment and borders, one per combination used in the book.
class CFormatCache {
public:
    // Holds a reference and a bare pointer, so the cache must not outlive the table or the book.
    // The formats belong to the workbook and go when it is closed, so nothing is freed here.
    CFormatCache(const CXlsxRoutines& library, lxw_workbook* book) : library_(library), book_(book) {}
    // A cell with thin left and right borders and general alignment has the key {0, 2, 0, 0, 2},
    // so a thousand such cells share one format.
    lxw_format* For(const CXlsxCell& cell)
    {
        const Key key{cell.alignment, cell.borders[0], cell.borders[1], cell.borders[2], cell.borders[3]};
        // An all-zero key means general alignment and no borders. The null result makes the
        // library use its default format and tells WriteSheets that a cell without a value needs
        // no record.
        if (key == Key{})
            return nullptr;
        auto found = formats_.find(key);
        if (found != formats_.end())
            return found->second;
        lxw_format* format = library_.addFormat(book_);
        if (!format)
            Refuse("Out of memory.");
        // The key holds this program's constants, and they are translated only when a format is
        // made. Parts that are 0 are skipped and keep the new format's defaults.
        if (cell.alignment)
            library_.setAlign(format, LxwAlignment(cell.alignment));
        if (cell.borders[0])
            library_.setLeft(format, LxwBorder(cell.borders[0]));
        if (cell.borders[1])
            library_.setTop(format, LxwBorder(cell.borders[1]));
        if (cell.borders[2])
            library_.setBottom(format, LxwBorder(cell.borders[2]));
        if (cell.borders[3])
            library_.setRight(format, LxwBorder(cell.borders[3]));
        formats_.emplace(key, format);
        return format;
    }

private:
    using Key = std::array<int, 5>;
    const CXlsxRoutines& library_;
    lxw_workbook* book_;
    std::map<Key, lxw_format*> formats_;
};

// Writes the sheets into the open book; the first refusal of the library as its text.
std::string WriteSheets(const CXlsxRoutines& library, lxw_workbook* book, const std::vector<CXlsxSheet>& sheets)
{
    // One cache serves all sheets, because a format belongs to the workbook and not to a
    // worksheet.
    CFormatCache formats(library, book);
    for (const CXlsxSheet& sheet : sheets) {
        lxw_worksheet* worksheet = library.addWorksheet(book, sheet.name.c_str());
        if (!worksheet)
            return "Worksheet '" + sheet.name + "' could not be made.";
        // Each width belongs to a single column, so the first and last index are the same: column
        // 1 is passed as 0 to 0.
        for (const auto& [column, width] : sheet.columnWidths)
            if (lxw_error error = library.setColumn(worksheet, static_cast<lxw_col_t>(column - 1),
                                                       static_cast<lxw_col_t>(column - 1), width, nullptr))
                return library.errorText(error);
        // The map is ordered by (row, column), so the cells arrive row by row: row 1, column 3
        // comes before row 2, column 1.
        for (const auto& [at, cell] : sheet.cells) {
            const auto row = static_cast<lxw_row_t>(at.first - 1);
            const auto column = static_cast<lxw_col_t>(at.second - 1);
            lxw_format* format = formats.For(cell);
            lxw_error error = LXW_NO_ERROR;
            // An empty text falls through to the last branch and is written as a blank cell only
            // if it has a format. A cell with neither content nor format is left out, and error
            // stays LXW_NO_ERROR.
            if (cell.hasValue && cell.isNumber)
                error = library.writeNumber(worksheet, row, column, cell.number, format);
            else if (cell.hasValue && !cell.text.empty())
                error = library.writeString(worksheet, row, column, cell.text.c_str(), format);
            else if (format)
                error = library.writeBlank(worksheet, row, column, format);
            if (error)
                return library.errorText(error);
        }
    }
    return {};
}

} // namespace

// 0.5 gives "0.5" and 1234567890123 gives "1.2345678901E+12". The longest result, with sign,
// point, 11 digits and a three-digit exponent, takes 18 characters, so the buffer suffices.
std::string XlsxGeneralText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.11G", value);
    return text;
}

CXlsxBook::CXlsxBook(int sheetCount)
{
    // Checked before the cast below, which would turn a negative count into a huge size. No later
    // method resizes the vector, so references from SheetAt stay valid while setters run.
    if (sheetCount < 1 || sheetCount > 255)
        Refuse("A workbook has 1 to 255 worksheets, not " + std::to_string(sheetCount) + ".");
    sheets_.resize(static_cast<size_t>(sheetCount));
    for (int i = 0; i < sheetCount; ++i)
        sheets_[static_cast<size_t>(i)].name = "Sheet" + std::to_string(i + 1);
}

// Borrows the range check of SheetAt, which modifies nothing; the result goes out as const again.
const CXlsxSheet& CXlsxBook::Sheet(int sheet) const
{
    return const_cast<CXlsxBook*>(this)->SheetAt(sheet);
}

CXlsxSheet& CXlsxBook::SheetAt(int sheet)
{
    if (sheet < 1 || sheet > SheetCount())
        Refuse("The workbook has no worksheet " + std::to_string(sheet) + ".");
    return sheets_[static_cast<size_t>(sheet - 1)];
}

// Creates the cell if it is absent, so only setters use it. Both checks precede the map access, so
// a refused address leaves no empty cell behind. The arguments are column then row, but the key is
// row then column.
CXlsxCell& CXlsxBook::CellAt(int sheet, int column, int row)
{
    CXlsxSheet& target = SheetAt(sheet);
    CheckCell(column, row);
    return target.cells[{row, column}];
}

void CXlsxBook::SetSheetName(int sheet, const std::string& name)
{
    CXlsxSheet& target = SheetAt(sheet);
    // The empty test must stay first, because front() and back() need a character. An apostrophe
    // is refused only at either end: "It's" passes.
    if (name.empty() || name.size() > kMaxSheetName || name.find_first_of("[]:*?/\\") != std::string::npos ||
        name.front() == '\'' || name.back() == '\'')
        Refuse("'" + name + "' is not a worksheet name.");
    // The sheet itself is left out of the comparison, so "Data" can become "DATA", while another
    // sheet called "data" blocks it.
    for (const CXlsxSheet& other : sheets_)
        if (&other != &target && SameIgnoringCase(other.name, name))
            Refuse("The workbook has a worksheet named '" + name + "' already.");
    target.name = name;
}

void CXlsxBook::SetText(int sheet, int column, int row, const std::string& text)
{
    // Tested before CellAt, so a refused text does not create a cell.
    if (text.size() > kMaxCellText)
        Refuse("A cell holds at most 32767 characters.");
    CXlsxCell& cell = CellAt(sheet, column, row);
    cell.hasValue = true;
    // An old number may remain in the cell; isNumber decides which of the two is read. Alignment
    // and borders are kept.
    cell.isNumber = false;
    cell.text = text;
}

void CXlsxBook::SetNumber(int sheet, int column, int row, double value)
{
    // isfinite is false for NaN as well, so that is refused too.
    if (!std::isfinite(value))
        Refuse("A cell holds no infinite number.");
    CXlsxCell& cell = CellAt(sheet, column, row);
    cell.hasValue = true;
    cell.isNumber = true;
    cell.number = value;
    cell.text.clear();
}

void CXlsxBook::SetAlignment(int sheet, int column1, int row1, int column2, int row2, int alignment)
{
    if (!LxwAlignment(alignment))
        Refuse("Alignment " + std::to_string(alignment) + " is not known.");
    // Called for its check alone. With both corners inside the sheet every cell between them is
    // too, so the loop cannot stop halfway on a bad address.
    SheetAt(sheet);
    CheckCell(column1, row1);
    CheckCell(column2, row2);
    // The corners may come in either order. Each cell of the rectangle is created if absent, so
    // aligning one entire column stores 1048576 cells.
    for (int row = std::min(row1, row2); row <= std::max(row1, row2); ++row)
        for (int column = std::min(column1, column2); column <= std::max(column1, column2); ++column)
            CellAt(sheet, column, row).alignment = alignment;
}

// Only cells along the chosen edge are touched. For columns 2 to 4 and rows 3 to 10, the top edge
// sets borders[1] in three cells of row 3, and the right edge sets borders[3] in eight cells of
// column 4.
void CXlsxBook::SetBorder(int sheet, int column1, int row1, int column2, int row2, int edge, int weight)
{
    if (!LxwBorder(weight))
        Refuse("Border weight " + std::to_string(weight) + " is not known.");
    if (edge < kXlsxEdgeLeft || edge > kXlsxEdgeRight)
        Refuse("Border edge " + std::to_string(edge) + " is not known.");
    SheetAt(sheet);
    CheckCell(column1, row1);
    CheckCell(column2, row2);
    const int left = std::min(column1, column2), right = std::max(column1, column2);
    const int top = std::min(row1, row2), bottom = std::max(row1, row2);
    if (edge == kXlsxEdgeLeft || edge == kXlsxEdgeRight)
        for (int row = top; row <= bottom; ++row) {
            if (edge == kXlsxEdgeLeft)
                CellAt(sheet, left, row).borders[0] = weight;
            else
                CellAt(sheet, right, row).borders[3] = weight;
        }
    else
        for (int column = left; column <= right; ++column) {
            if (edge == kXlsxEdgeTop)
                CellAt(sheet, column, top).borders[1] = weight;
            else
                CellAt(sheet, column, bottom).borders[2] = weight;
        }
}

double CXlsxBook::ColumnWidth(int sheet, int column) const
{
    const CXlsxSheet& target = Sheet(sheet);
    CheckCell(column, 1);
    // Uses find so that asking for a width does not record one.
    const auto found = target.columnWidths.find(column);
    return found == target.columnWidths.end() ? kXlsxDefaultColumnWidth : found->second;
}

void CXlsxBook::SetColumnWidth(int sheet, int column, double width)
{
    CXlsxSheet& target = SheetAt(sheet);
    CheckCell(column, 1);
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (!(width >= 0.0 && width <= 255.0))
        Refuse("A column is 0 to 255 characters wide.");
    target.columnWidths[column] = width;
}

void CXlsxBook::AutoFitColumn(int sheet, int column)
{
    CXlsxSheet& target = SheetAt(sheet);
    CheckCell(column, 1);
    size_t longest = 0;
    // The map is sorted by row first, so a column's cells are scattered and the whole sheet is
    // scanned.
    for (const auto& [at, cell] : target.cells)
        if (at.second == column && cell.hasValue && cell.alignment != kXlsxAlignCenterAcross)
            longest = std::max(longest, cell.isNumber ? XlsxGeneralText(cell.number).size() : cell.text.size());
    // Replaces any width set before, so fitting can also narrow a column.
    if (longest > 0)
        target.columnWidths[column] = XlsxFitWidth(longest);
}

// A length of 10 gives 12, and 230 gives 254; from 231 on the cap of 255 applies.
double XlsxFitWidth(size_t length)
{
    return std::min(255.0, static_cast<double>(length) * 1.1 + 1.0);
}

std::string CXlsxBook::Save(const std::string& path) const
{
    std::string missing;
    const CXlsxRoutines* library = XlsxRoutines(missing);
    if (!library)
        return missing;
    // The partial file lies in the same directory as path, which keeps the rename within one
    // directory.
    const std::string partial = PartialPath(path);
    const std::string refused = "Cannot access '" + path + "'.";
    // The library says on stderr what it cannot create: a file that cannot be made is found here.
    if (std::FILE* probe = std::fopen(partial.c_str(), "wb"))
        std::fclose(probe);
    else
        return refused;
    lxw_workbook_options options = {};
    lxw_workbook* book = library->workbookNew(partial.c_str(), &options);
    // The probe above has already created the partial file, so it is removed here as well.
    if (!book) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return refused;
    }
    std::string reason;
    // CFormatCache throws when a format cannot be made. Catching that here lets close still run,
    // which is what frees the book.
    try {
        reason = WriteSheets(*library, book, sheets_);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Closing is also the step that assembles the file, so its result counts as much as that of
    // the writing.
    const lxw_error closed = library->close(book);
    std::error_code error;
    if (reason.empty() && closed == LXW_NO_ERROR) {
        std::filesystem::rename(partial, path, error);
        if (!error)
            return {};
    }
    // Reached when writing, closing or renaming failed. A reason from WriteSheets is preferred to
    // the general access message.
    std::filesystem::remove(partial, error);
    if (!reason.empty())
        return reason;
    return refused;
}
