// Curves that no simulation computes, read into plot expressions: a column of a text table
// (IMPORT(file,column)), the X or Y values of a named curve of a user waveform file, a CSV file or a
// WAV channel (WAVEFORMX/CURVEX("file","name"), WAVEFORMY/CURVEY("file","name")).
//
// When a plot expression is prepared every call is replaced by its name and the reference "[p][i]"
// (plot index, call index), and an import table is made for it; the compiler binds the reference to
// the table's value. Before the run the tables are filled from their files; at every point the
// tables are looked up at the run's sweep value (time, frequency or DC value) and the expression
// reads the interpolated value.
//
// Text files have the layout of the numeric-output tables: a block header line
// ("TEMPERATURE = 27", optionally "CASE = n" and "NAME = value" of a second DC sweep variable), a
// column heading line naming the X column (TIME or T; FREQUENCY, FREQ or F; the DC sweep variable)
// and the wanted column, an optional unit line ("(s)", "(mV)", "(MEGHz)") and data lines.
#pragma once
#include "support/complex_math.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Kind codes of the calls.
constexpr int kImportCallKind = 42;     // IMPORT(file,column)
constexpr int kCurveXCallKind = 551;    // WAVEFORMX, CURVEX
constexpr int kCurveYCallKind = 552;    // WAVEFORMY, CURVEY
constexpr int kBufferCallKind = 127;    // BUFFER("name")

// The points of one imported curve. Tables of the same file and column share one copy: the points
// are held through a shared pointer, so a table rebuilt or freed never leaves another dangling.
struct CImportPoints {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> xIm;   // empty for real data; else one per point
    std::vector<double> yIm;
    bool ascending = true;     // the X values never decrease
    size_t Count() const { return x.size(); }
    bool IsComplex() const { return !yIm.empty(); }
};

struct CImportTable {
    std::string callText;      // the call as written, from the name to its ')' (at most 299 characters)
    std::string fileName;      // as written
    std::string columnName;    // IMPORT: the compacted heading; others: the curve name
    int kind = kImportCallKind;
    std::shared_ptr<const CImportPoints> points;
    int lastIndex = 0;         // the interval the last lookup ended in
    double lastX = 0.0;
    CComplex value{0.0, 0.0};  // the current looked-up value, read by the expression
    int runIndex = -1;         // the branch the table was last filled for

    size_t Count() const { return points ? points->Count() : 0; }
};

// What went wrong, as a message id and its text arguments; line is the file's line (0: none).
struct CImportMessage {
    int id = 0;
    std::vector<std::string> args;
    int line = 0;
};

// Message ids.
constexpr int kMsgImportWhileWritten = 12001;   // "%ECan't read from import file while it is being written to."
constexpr int kMsgImportIllegal = 12003;        // "%EIllegal import expression."
constexpr int kMsgImportNeedsTOrF = 12005;      // "%EImport must have T or F in Transient."
constexpr int kMsgImportInX = 12006;
constexpr int kMsgImportMissingParen = 12007;   // "%EMissing '('."
constexpr int kMsgImportCantOpen = 12008;       // "%ECan't open import input file '%s'."
constexpr int kMsgImportNoData = 12009;
constexpr int kMsgImportNoBlock = 12010;
constexpr int kMsgImportMissingColumn = 12011;
constexpr int kMsgImportExtraValues = 12012;
constexpr int kMsgImportNotInBuffer = 12013;
constexpr int kMsgImportShortLine = 12014;      // warning: a data line that holds neither column
constexpr int kMsgImportBadValue = 12015;
constexpr int kMsgImportUnreadable = 12016;     // a CSV, user waveform or WAV file that cannot be read
constexpr int kMsgImportBufferUnavailable = 12017;
constexpr int kMsgExpectingChar = 11900;        // "%EExpecting '%s'."
constexpr int kMsgMissingCloseParen = 13582;    // "%EMissing ')'."

// The earliest data-source call of text (names matched without case, as whole words), or null.
// withParen 0: bare names, 1: names followed by '(' (after blanks). nameLength and kind receive
// the name's length and kind code.
const char* FindDataSourceCall(const char* text, int withParen, int* nameLength, int* kind);

// Replaces every data-source call of text by its name and "[plotIndex][i]", appending one table per
// call to tables. Returns the number of calls (0: none), or -1 with error set.
int RewriteDataSourceCalls(std::string& text, int plotIndex, std::vector<CImportTable>& tables,
                           CImportMessage& error);

// The scale of a unit text of a unit line (without its parentheses): a leading "MEG" in any case is
// 1e6, a unit of the unit table ("Mhos", "Amps/Meter", "F", "Secs" ...) is 1, one scale letter
// (T G K M U N P F, M and m both milli) before a unit of the table or alone gives its factor; a
// number text gives its value; anything else 1.
double ImportUnitScale(const std::string& unit);

// What a text import needs to know of the run.
struct CImportScanRun {
    std::vector<std::string> xNames;   // upper case: the names the X column may have
    double temperature = 27.0;
    int caseNumber = 1;                // the Monte Carlo case (1 without one)
    std::string dcName;                // upper case: the second DC sweep variable ("" none)
    double dcValue = 0.0;
};

// Reads the column of a text table for the run. True with points filled; false with error set.
// warnings receives the messages of lines that were skipped.
bool ScanImportText(const std::string& text, const std::string& fileName, const std::string& column,
                    const CImportScanRun& run, CImportPoints& points, CImportMessage& error,
                    std::vector<CImportMessage>& warnings);

// A point of a curve read for the optimizer's goals: its X and Y words as the file writes them,
// the scales of their unit texts, and the block header entries it was read under.
struct CImportCurvePoint {
    std::string x;
    std::string y;
    double xScale = 1.0;
    double yScale = 1.0;
    bool hasTemperature = false;   // TEMPERATURE = value
    double temperature = 0.0;
    bool hasDcValue = false;       // the second DC sweep variable's entry
    double dcValue = 0.0;
    int runNumber = 0;             // RUN = n (0: none)
};

constexpr int kMsgImportNoValidData = 1311;   // "%E%s\nNo valid data was found in the specified file."

// The words of the column heading of a text table (a line naming an X column of xNames, followed
// by its unit line or its first data line): the columns a curve may be read from. Empty when the
// text holds no table.
std::vector<std::string> ScanImportColumns(const std::string& text, const std::vector<std::string>& xNames);

// Reads the column of the first table of the text that has it for the optimizer: every block of
// the file is taken (a file without block headers is one block), its first data lines after the
// heading make the points, up to the first line that is no data line. dcName: the upper-case name
// of the second DC sweep variable ("" none), whose entries of the header lines the points record.
// False with error set: 1311 when no point was read, 12011 for a data line that holds the one
// column and not the other, 12015 for a word that is no number.
bool ScanImportCurve(const std::string& text, const std::string& fileName, const std::string& column,
                     const std::vector<std::string>& xNames, const std::string& dcName,
                     std::vector<CImportCurvePoint>& points, CImportMessage& error);

// Sets table.value to the table's curve at x (X kinds: the X column, the others the Y column):
// linear between the points around x, the end values held beyond an ascending curve, complex
// points interpolated in dB and degrees over log10 of x; no points give 0.
void LookupImportTable(CImportTable& table, double x);
