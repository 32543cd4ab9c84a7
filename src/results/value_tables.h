// The "Waveform Values" section of the numeric-output report: tables of the values of every plot
// marked for numeric output, at evenly spaced X values of the run's range (or at the stored points),
// with column headers, unit texts and four table layouts.
//
// Two passes make every table: a measure pass writes nothing and widens the plots' column widths,
// the print pass writes the cells right-aligned to those widths. Widths only grow while a report
// file is open, so the columns of one file line up from one case to the next.
#pragma once
#include "results/branch_records.h"

#include <cstdint>
#include <string>

class CSectionFile;
class CTextFile;
class CThread;

// Table layouts.
constexpr int kTableHorizontal = 0;         // one table per group, every printed column side by side
constexpr int kTableVertical = 1;           // per plot its X column table, then its Y column table
constexpr int kTableVerticalAlternate = 2;  // the same as Vertical
constexpr int kTableVerticalPairs = 3;      // per plot one table with its X and Y columns

// The layout of a settings value: "Vertical" 1, "Vertical X,Y Alternate" 2, "Vertical X,Y Pairs" 3
// (without case, one pair of enclosing quotes removed), anything else 0.
int ParseTableLayout(const char* text);
// Writes key=keyword for layouts 1 to 3; nothing for Horizontal.
void GetTableLayoutName(CSectionFile& writer, const char* key, int value);
// The text of a layout in the layout list ("Horizontal", "Vertical", ...).
const char* TableLayoutListText(int value);

// ---- Unit texts of column headers ----
constexpr int kUnitTableRows = 23;
// The unit-table row whose two dimension masks equal the arguments, -1 when none.
int FindUnitIndex(uint32_t mask, uint32_t secondMask);
// The scale text of a column: "" for "None" (and for a digital plot's Y column), the automatic
// scale letter for "Auto" ("MEG" for "M"), else the chosen text.
std::string FormatScaleText(const CPlotUnitChoice& choice, bool digitalY);
// The unit name of a column: "" for "None"; for "Auto" the unit table's name (none: ""); else the
// chosen text.
std::string FormatUnitName(const CPlotUnitChoice& choice, int unitIndex);
// Scale text followed by unit text (at most 49 characters of it).
std::string GetUnitText(const CPlot& plot, int column);
// The same with a scale and unit choice in place of the column's own.
std::string GetUnitText(const CPlot& plot, int column, const CPlotUnitChoice& choice);
// A value in the plot's numeric-output format of the column; "-INF" for the log floor values on a
// logarithmic axis.
std::string FormatAxisValue(const CPlot& plot, double value, int column);

// DC sweep variable kinds whose header names are taken from the variable's text.
constexpr int kDcSweepParam = 1;           // "PARAM <symbol>"
constexpr int kDcSweepModelParameter = 3;  // "<model> <parameter>"
// The name a DC table's X header shows: the text after a leading "PARAM " (.PARAM symbol), or after
// the first blank (model parameter), trimmed; "" for other kinds.
std::string DcSweptHeaderName(int kind, const std::string& text);

// What the tables read of the numeric-output settings.
struct CWaveformTableSettings {
    bool includeNumericOutput = true;
    bool includeWaveformValues = true;
    bool includeWaveformHeaders = true;
    bool suppressed = false;          // a tool's DC run, the optimizer or a suppress flag of the document
    int tableLayout = kTableHorizontal;
    char delimiter = ' ';
    std::string beginPrintingAt;      // "Begin Printing At", an expression of the run
    std::string endPrintingAt;        // "End Printing At"
};

// What the tables read of the run.
struct CWaveformTableRun {
    CTextFile* stream = nullptr;      // the report stream; nothing is written without one
    CThread* run = nullptr;           // context of the range expressions (may be null)
    int analysisKind = kAnalysisTransient;
    int frequencyMethod = 0;          // AC and stability: 2 logarithmic, 3 a list of frequencies
    double rangeStart = 0.0;          // the swept variable's range (start and end time ...)
    double rangeEnd = 0.0;
    int caseIndex = 0;                // the branch whose values are printed
    // DC runs: how the sweep set-up found variable 1 (kDcSweepParam, kDcSweepModelParameter or
    // another kind) and its text; the X header "DCINPUT1" shows the swept name made of them.
    int dcVariableKind = 0;
    std::string dcVariableText;
    bool stopped = false;             // set when a user break ended a table
};

class CWaveformTables {
public:
    CWaveformTables(CPlottedData& data, const CWaveformTableSettings& settings, CWaveformTableRun& run)
        : data_(data), settings_(settings), run_(run)
    {
    }

    // Set while tables are to be written; cleared by a failed write.
    bool waveformOutput = true;

    // The section: title lines, then per group or plot (by the layout) a measure and a print pass.
    // ownCount and transformedCount are the rows of the own and the transformed group.
    void PrintWaveformValues(int ownCount, int transformedCount);
    // One table of a group (0 own, 1 transformed) with count rows; plot -1 every plot of the group,
    // column -1 X and Y, 0 only X, 1 only Y.
    void no_printloop(int group, int count, bool measure, int plot, int column);
    void PrintWaveformHeaders(int group, bool measure, int plot, int column);
    void PrintWaveformHeaderCell(CPlot& plot, int column, int row, bool measure, bool first);
    // The plot with the smallest order number not yet taken (marking it); -1 when all are taken.
    // restart clears every mark first.
    int NextPlotInOrder(bool restart);

private:
    bool InGroup(const CPlot& plot, int group) const;
    bool HasPoints(const CPlot& plot) const;
    int BranchFirst(const CPlot& plot) const;
    int BranchLast(const CPlot& plot) const;
    void Table(int group, int count, bool measure, int plot, int column);
    void WriteCell(CPlot& plot, int column, const std::string& text, bool measure, bool& firstCell);

    CPlottedData& data_;
    const CWaveformTableSettings& settings_;
    CWaveformTableRun& run_;
    std::vector<int> order_;   // plot indexes in report order
    std::vector<int> searchStart_;
    std::vector<int> lowerBound_;
};
