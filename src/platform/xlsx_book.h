// A spreadsheet workbook kept in memory and written as an .xlsx file (Office Open XML) through
// libxlsxwriter. It stands where the program once drove a running spreadsheet program: the
// workbook is built cell by cell in any order, cells and columns can be read back while it is
// built (a column's width, after fitting it to its contents), and Save writes the whole book in one
// go. Columns and rows count from 1, as the spreadsheet's own addresses do.
//
// Every operation that the spreadsheet would refuse (a column or row outside the sheet, a sheet
// name it does not take, an unknown alignment or border weight) throws std::runtime_error with the
// reason; nothing is changed then.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// The spreadsheet's own alignment and border constants, as the export's callers pass them.
constexpr int kXlsxAlignLeft = -4131;
constexpr int kXlsxAlignRight = -4152;
constexpr int kXlsxAlignCenter = -4108;
constexpr int kXlsxAlignCenterAcross = 7;
constexpr int kXlsxBorderHairline = 1;
constexpr int kXlsxBorderThin = 2;
constexpr int kXlsxBorderMedium = -4138;
constexpr int kXlsxBorderThick = 4;
// Edges of a range's borders.
constexpr int kXlsxEdgeLeft = 7;
constexpr int kXlsxEdgeTop = 8;
constexpr int kXlsxEdgeBottom = 9;
constexpr int kXlsxEdgeRight = 10;
// The width of a column nobody sized, in characters of the default font.
constexpr double kXlsxDefaultColumnWidth = 8.43;
// The last column and row of a worksheet.
constexpr int kXlsxMaxColumn = 16384;
constexpr int kXlsxMaxRow = 1048576;

// The width of a column that fits a text of the length: a character's width of the default font
// for each, plus the cell's margins (as the spreadsheet fits a column; at most 255).
double XlsxFitWidth(size_t length);

struct CXlsxCell {
    bool hasValue = false;
    bool isNumber = false;
    double number = 0.0;
    std::string text;
    int alignment = 0;          // 0 the general alignment, else one of kXlsxAlign...
    int borders[4] = {};        // left, top, bottom, right: 0 none, else a kXlsxBorder... weight
};

struct CXlsxSheet {
    std::string name;
    std::map<std::pair<int, int>, CXlsxCell> cells;     // by (row, column)
    std::map<int, double> columnWidths;                  // columns given a width
};

class CXlsxBook {
public:
    // A book of sheetCount worksheets named "Sheet1", "Sheet2" ... (1 to 255).
    explicit CXlsxBook(int sheetCount);

    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    const CXlsxSheet& Sheet(int sheet) const;
    void SetSheetName(int sheet, const std::string& name);
    void SetText(int sheet, int column, int row, const std::string& text);
    void SetNumber(int sheet, int column, int row, double value);
    // The alignment of every cell of the rectangle.
    void SetAlignment(int sheet, int column1, int row1, int column2, int row2, int alignment);
    // The rectangle's outer edge (kXlsxEdge...) in the weight; its inner borders stay as they are.
    void SetBorder(int sheet, int column1, int row1, int column2, int row2, int edge, int weight);
    double ColumnWidth(int sheet, int column) const;
    void SetColumnWidth(int sheet, int column, double width);
    // The column as wide as its longest text or number (an empty column keeps its width). A text
    // centred across several columns (kXlsxAlignCenterAcross) sizes none of them: its columns are
    // widened together where it does not fit (XlsxFitWidth).
    void AutoFitColumn(int sheet, int column);

    // Writes the book to path: into a file beside it first, which takes path's place only once it
    // is complete, so a failed save leaves whatever path held before and no partial file. Empty
    // when saved, else the reason.
    std::string Save(const std::string& path) const;
    // The name Save writes under before it renames the book into place.
    static std::string PartialPath(const std::string& path) { return path + ".part"; }

private:
    CXlsxSheet& SheetAt(int sheet);
    CXlsxCell& CellAt(int sheet, int column, int row);

    std::vector<CXlsxSheet> sheets_;
};

// The text a number shows in a cell of the general format (up to 11 significant digits).
std::string XlsxGeneralText(double value);
