// The measurement set of a 2D analysis document: what the measurements bar shows and its result
// files hold.
//
// The Performance table is a matrix with a row per performance function ("Rise_Time", ...) and a
// column per waveform (an expression of the document's curves). A cell holds the arguments that
// follow the waveform in its call ("1,1,0.1,0.9" for a rise time; a leading ';' disables the cell)
// and, per case of the run, the value computed and a status, so that a cell is evaluated once per
// case until the case's results change. The .Measure table is read from the document's .MEASURE
// results on demand. Both tables' options and the bar's placement are kept with the set and stored
// in the circuit file's "Measurements" section of the analysis kind (plots/measurements_section.h).
#pragma once
#include "support/num_format.h"

#include <cstdint>
#include <string>
#include <vector>

class CG2DDoc;

// A cell's status in one case.
constexpr uint8_t kCellComputed = 0;       // the value is cached
constexpr uint8_t kCellStale = 1;          // computed on the next read
constexpr uint8_t kCellFailed = 2;         // compiling or evaluating failed without a compiler text
constexpr uint8_t kCellNothing = 3;        // empty or disabled arguments: no call
constexpr uint8_t kCellCompileError = 4;   // the compiler gave an error text: computed at every read

struct CMeasurementCell {
    std::string text;                 // the arguments after the waveform; ";..." disabled
    std::vector<double> values;       // per case
    std::vector<uint8_t> statuses;    // per case
    std::vector<std::string> failures;   // per case: why a failed case has no value
};

struct MeasurementWaveform {
    std::string text;   // the column's expression
    int width = 100;    // the column's pixel width, 0 .. 800
};

// Where the bar docks or floats: a floating flag, the rectangle (left, top, right, bottom), the
// dock bar's id and the local-offset flag.
struct CMeasurementPlacement {
    bool floating = true;
    int rect[4] = {20, 20, 220, 220};
    int dockId = 59422;
    bool localOffset = false;
    bool operator==(const CMeasurementPlacement&) const = default;
};

struct CMeasurementBarSize {
    int width = -1;    // -1: not set
    int height = -1;
    bool operator==(const CMeasurementBarSize&) const = default;
};

class CMeasurementsData {
public:
    CMeasurementPlacement placement;
    std::vector<std::vector<CMeasurementCell>> cells;   // [function row][waveform column]
    std::vector<std::string> functions;
    std::vector<MeasurementWaveform> waveforms;
    int functionWidth = 100;
    int measureNameWidth = 100;
    int measureValueWidth = 100;
    int lastTab = 0;                  // 0 Performance, 1 .Measure
    CNumFormat format;                // of every shown and written value; empty until defaults fill
                                      // it, and values show in "3" meanwhile
    int textDelim = 32;               // of the text result files
    bool generatePerformanceExcel = false;
    bool generatePerformanceText = false;
    bool generateMeasureExcel = false;
    bool generateMeasureText = false;
    bool autoMeasure = false;
    std::string performanceFileName;
    std::string measureFileName;
    CMeasurementBarSize horz;
    CMeasurementBarSize vert;
    CMeasurementBarSize floatSize;
    bool showBar = false;             // the bar was open when the set was last stored
    // The section's key lines as this set wrote them when it was read: storing a set that did not
    // change leaves the file's section as it was.
    std::vector<std::string> linesAsRead;

    int Rows() const { return static_cast<int>(cells.size()); }
    int Columns() const { return cells.empty() ? 0 : static_cast<int>(cells.front().size()); }
    bool HasCell(int row, int column) const;
    // Whether the set holds anything to store (rows, functions or waveforms).
    bool HoldsAnything() const { return !cells.empty() || !functions.empty() || !waveforms.empty(); }

    // The call of one cell: "NAME(waveform)" for a function of the waveform alone, else
    // "NAME(waveform,arguments)". With document, a waveform that is a plot's Y expression (exactly)
    // is written "WaveIndex[plot]". False, out unchanged, when the cell makes no call (empty
    // arguments of a function that needs them; disabled arguments unless includeDisabled).
    bool BuildCallText(std::string& out, int row, int column, bool includeDisabled, const CG2DDoc* document) const;
    // The value of a cell in one case, through its per-case cache (see the statuses above). text
    // gets what the cell shows: the value in the set's format, the compiler's or the evaluator's
    // text, "No Value", or nothing for a cell without a call and for later reads of a failed one.
    double PerformanceValue(CG2DDoc& document, std::string& text, int run, int row, int column, bool& failed);
    // The value of the shown .MEASURE block row in one case: "Must Re-run" when the block holds no
    // result for it, "Error" when the case failed, else the value in the set's format.
    double MeasureValue(const CG2DDoc& document, std::string& text, int run, int row, bool& failed) const;

    // Makes the matrix rows x columns, keeping the texts of cells that stay.
    void SetDimensions(int rows, int columns);
    // Sets a cell's arguments; every case of it is computed again.
    void SetCellText(int row, int column, const std::string& text);
    // Removes a function row from the list and the matrix.
    void DeleteFunction(int row);
    // Inserts the plot's Y expression as the waveform column at position (held to 0 .. the column
    // count), width 100, its cells given the default arguments of their rows' functions for that
    // plot and arrays for every case. False, nothing changed, for a plot that does not exist or
    // whose expression is a column already.
    bool InsertWaveform(CG2DDoc& document, int position, int plot);

    // The text files that the end of the last run wrote (paths), for the window program to show.
    std::vector<std::string> filesWritten;
};

// What the Measurement Settings dialog chose: the waveforms and functions in their new order and,
// for each, the index it had in the set before (-1 for one added), and whether its Default was used.
struct CMeasurementChoice {
    std::vector<MeasurementWaveform> waveforms;
    std::vector<std::string> functions;
    std::vector<int> columnMap;
    std::vector<int> rowMap;
    bool useDefaults = false;
};
// The set takes the chosen lists, its matrix made functions x waveforms: a cell whose row and
// column both existed keeps its arguments; a new one (and every cell after Default) gets the
// default arguments of its row's function for the first plot whose Y expression is its waveform,
// or none when no plot has it. Every cell gets arrays for every case.
void ApplyMeasurementChoice(CG2DDoc& document, CMeasurementsData& set, const CMeasurementChoice& choice);
// The first plot whose Y expression is exactly text (case counts); -1 none.
int PlotOfWaveform(const CG2DDoc& document, const std::string& text);

// The document's measurement set, read from its circuit's "Measurements" section of the
// document's analysis kind the first time it is asked for.
CMeasurementsData& MeasurementsOf(CG2DDoc& document);
// The analysis kind (0 to 5) the document is in its circuit document; -1 none.
int MeasurementKindOf(const CG2DDoc& document);

// Replaces both lists (and, with set, the set's matrix) by the defaults of the document's analysis
// kind: the waveforms are the Y expressions of the plots ("dB(LoopGain)" for a stability
// analysis), the functions those of the kind.
void SetDefaultMeasurements(CG2DDoc& document, CMeasurementsData* set, std::vector<std::string>& functions,
                            std::vector<MeasurementWaveform>& waveforms);
// The default arguments of a function kind for a plot: the condition "1" (for functions that take
// more than the waveform) and the numeric arguments the plot's ranges give.
std::string DefaultPerformanceArguments(CG2DDoc& document, int function, int plot);

// The .MEASURE results the .Measure table shows: their count and the record index of the n'th.
int CountMeasureBlocks(const CG2DDoc& document);
int GetMeasureBlock(const CG2DDoc& document, int n);
// The n'th shown measure's text as the .Measure table names it; empty when there is none.
std::string MeasureBlockText(const CG2DDoc& document, int n);

// Gives every cell arrays for the document's case count, every case stale.
void AllocMeasurementRuns(const CG2DDoc& document, CMeasurementsData& set);
// Every case of every cell is computed again on its next read.
void MarkMeasurementsStale(CMeasurementsData& set);
// The case the document shows: that of the cursor that moved last, else the first.
int MeasurementRunOf(const CG2DDoc& document);
// The cases (runs) the document's tables hold: one per branch of its curves, at least one.
int MeasurementRunCount(const CG2DDoc& document);
