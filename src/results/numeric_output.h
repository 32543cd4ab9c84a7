// The numeric-output report of an analysis run: its file (name, one file per Monte Carlo case,
// opening and closing), the once-per-file part ("Limits", "Alias:"), the branch header box and the
// "Waveform Values" tables. The document's routines are declared in plots/g2d_doc.h; this header
// holds the curve source the tables read and the free helpers.
#pragma once
#include "results/numeric_output_settings.h"
#include "support/num_format.h"

#include <string>

class CG2DDoc;
class CThread;
class CTextFile;

constexpr int kMessageIllegalNumericOutputName = 12531;
constexpr int kMessageWritingNumericOutput = 20900;

// One curve as the numeric output prints it, in the report's plot order.
struct CPrintedCurve {
    std::string xExpression;
    std::string yExpression;
    std::string alias;        // the Y column's header when not empty
    std::string xUnit;        // unit texts of the column headers ("" none)
    std::string yUnit;
    bool printX = true;       // the column goes to the report
    bool printY = true;
    CNumFormat xFormat;       // how the column's numbers are written
    CNumFormat yFormat;
    int leadingMissing = 0;   // rows before the curve's first value print "NA"
    bool digitalY = false;    // the Y values are digital state words, printed as their letters
};

// Where the report's tables read their curves: the waveform store of the run supplies the values
// of each printed curve at the output points of the case.
class CCurveSource {
public:
    virtual ~CCurveSource() = default;
    virtual int CurveCount() const = 0;
    virtual const CPrintedCurve& Curve(int index) const = 0;
    // The output points of the case (the rows of the tables).
    virtual int PointCount() const = 0;
    virtual double XValue(int curve, int point) const = 0;
    virtual double YValue(int curve, int point) const = 0;
};

// Whether a user's report name may be written: not a circuit, library, program or picture file
// (by its extension), not the settings file nor any file in the program's own folders.
bool IsAllowedNumericOutputName(const std::string& resolvedPath);
// The branch header box of a case's branch text: at least two thirds of the line width minus 8 wide.
std::string FormatBranchHeaderBox(const std::string& branchText, int lineWidth);
// Appends "*   %-*s   *\r\n" with the formatted arguments padded to width.
void PrintBoxedLine(std::string& text, int width, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The end of a failed run: the texts of the failures that ended it and the non-convergence records of
// the circuit's runs go into the report (opened for them when the run failed before writing
// anything); the records also go into the batch report, which has the failure texts already.
void WriteRunFailures(CG2DDoc& document);
// The analysis name of "$analysis": "Transient Analysis" ... "Stability Analysis" for kinds 0 to 5,
// "Dynamic AC" or "Dynamic DC" in those modes (6, 7), "" for others.
std::string AnalysisTitleName(int kind, int dynamicMode);
// Writes the three templates (Left, Center, Right; "\n" breaks lines) as title lines of the run's
// line width: "$analysis" and the document macros expanded, the left text from column 0, the centre
// centred, the right ending at the width; with banner each line is framed "*** %-*s ***" between
// rows of '*' as wide as the line width.
void BuildPrintTitle(const std::string (&templates)[3], CTextFile& stream, const CThread& run,
                     const CG2DDoc& document, bool monteCarlo, bool banner);
// The same title lines as a text for a line width (each line ends in "\n").
std::string FormatPrintTitle(const std::string (&templates)[3], int lineWidth, const CG2DDoc& document,
                             bool monteCarlo, bool banner);
// The "Warnings" section: one line per warning of the document's runs (unknown .OPTIONS keywords,
// duplicated model parameters, values beyond their limits), each also handed to the error window and, in a batch run, to its report. Nothing without warnings.
void PrintWarnings(const CG2DDoc& document, CTextFile& stream);
// The "Warnings" line of a warning record (no line end); "" for a record the section does not list
// (kind 3 goes to the temperature warnings at the end of the run).
std::string WarningLine(const struct CAnalysisWarning& warning);
// Deletes the report file of the document when it holds at most 2 bytes.
void RemoveEmptyNumericOutput(CG2DDoc& document);

// In a batch run, the numeric-output name given with "/NOF" ("" none).
extern std::string BatchNumericOutputName;

// Detaches the shared report stream, or closes and frees the run's own (a close failure is
// reported with name, or the source-file name); 0 or the close status.
int CloseNumericOutput(CThread& run, const char* name);

// Whether the report holds the noise report: the settings ask for it, or a SPICE text's .NOISE.
bool NoiseReportWanted(const CG2DDoc& doc);
void DetachNumericOutput(CG2DDoc& doc);
void CloseCaseOutputs(CG2DDoc& doc);
// At the end of the run, while the shared output is open: the junction potentials that went
// negative with temperature.
void PrintTemperatureWarnings(const CG2DDoc& doc, CTextFile& stream);
void PrintLimits(const CG2DDoc& doc, CTextFile& stream);
std::string PrintRunOptions(const CG2DDoc& doc);
void PrintAliases(const CG2DDoc& doc, CTextFile& stream, const class CCurveSource& curves);
void WriteBranchHeader(CG2DDoc& doc, CThread* run, bool withOperatingPoint, const std::string& branchText);
