// What the dot-command handlers keep in the run object, and the small text services they share with
// the line dispatcher and the .PARAM reader.
//
// The handlers themselves are operations of CThread (netlist/run_object.h, block "Dot commands and
// statement services"); each takes the logical line as ReadSpiceLine delivers it (upper-cased, the
// dot and the keyword first) and returns 0, 15055 after a message it has shown, 15002, or a message id.
#pragma once
#include "cirdata/source_origin.h"

#include <string>
#include <vector>

class CMDIView;
class CThread;

// Messages of the dot-command handlers.
constexpr int kMsgSpiceInSubckt = 10820;        // "%E.Spice commands not allowed in a .Subckt."
constexpr int kMsgEndSpiceOtherFile = 10821;    // "%EThe .EndSpice statement must be located in the same file as the .Spice statement."
constexpr int kMsgEndSpiceInSubckt = 10822;     // "%EThe .EndSpice not allowed in a .Subckt."
constexpr int kMsgSpiceUnclosed = 10823;        // "%EThere is no corresponding .EndSpice statement for the specified .Spice statement."
constexpr int kMsgEndSpiceUnmatched = 10824;    // "%E.EndSpice found with no matching .Spice."
constexpr int kMsgSpiceNested = 10825;          // "%EA .Spice statement is not allowed to be nested within another .Spice statement."
constexpr int kMsgSecondTr = 10942;             // "%ECan't have more than one .TR statement."
constexpr int kMsgMissingValues = 10943;        // "%EMissing values."
constexpr int kMsgTimesNotIncreasing = 10944;   // "%ETime values must be in increasing order."
constexpr int kMsgStepNotPositive = 10945;      // "%EMaximum time step values must be > 0."
constexpr int kMsgTimeNegative = 10946;         // "%ETime values must be >= 0."
constexpr int kMsgSecondRelTol = 10974;         // "%ECan't have more than one .RELTOL statement."

// The two schedules a run reads from statements: .TR (maximum time step) and .RELTOL.
constexpr int kScheduleTr = 18;
constexpr int kScheduleRelTol = 34;
// Help ids that the .RELTOL reader shows with its messages (the .TR reader shows the message ids).
constexpr int kRelTolHelpBase = 7100;

// A .IC or .NODESET statement kept until the initial conditions are applied.
struct CInitialStatement {
    CSourceOrigin origin;
    std::string text;   // the whole statement, upper-cased
};

// One point of a schedule: from time on, the value holds.
struct CScheduleRecord {
    double time = 0.0;
    double value = 0.0;
};

// An analysis statement (.TRAN, .AC, .PLOT, ...) kept with its origin for the reader of the
// analysis commands, in the order read.
struct CKeptStatement {
    std::string keyword;   // the keyword without its dot, upper-cased ("TRAN")
    CSourceOrigin origin;
    std::string text;
};

// Turns single-quoted expressions of a line into braced ones, in place: outside double quotes each
// single quote becomes alternately '{' and '}'. After the word DIFD (not followed by a name
// character) parentheses are counted and quotes inside them stay.
void QuotesToBraces(char* line);
// The same on a string.
void QuotesToBracesInText(std::string& text);

// Shows message id with one text (may be null) about a statement at its origin: the view, the
// origin's file, the statement and the origin's line. Returns what the message routine returns.
int ReportStatementError(CThread* run, int flags, CMDIView* view, const CSourceOrigin& origin, const char* statement,
                         int id, const char* text);

// A parameter value text as one line: for a schematic element (origin kind 1) line breaks become
// blanks; for any other kind tabs and line ends become blanks, a '+' that continues a line too, and
// ';' comments other than ";$OXE" directives are blanked. Then the ends are trimmed.
void NormalizeParamValue(std::string& value, int originKind);

// The program-wide switch that has .PARAM values normalised as they are entered.
extern int NormalizeParamValues;

// 1 when the text begins with a run of number characters that holds a digit; else 0.
int IsNumberToken(const char* text);
