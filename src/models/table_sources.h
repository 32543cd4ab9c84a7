// Table sources: E and G elements written with TABLE {input} = (x1,y1) (x2,y2) ... (component kinds
// NTVofV, NTIofV); the family stamps the current-controlled kinds NTIofI and NTVofI too. The
// table-model A lines, which name their table by a model, are refused until a reader takes it.
//
// The input u is the voltage between the controlling pins (a controlling expression that is not a
// plain node voltage reaches them through the auxiliary source the netlist reader adds), or, for the
// current-controlled kinds, the current of a sense branch between them. The output y(u) is looked up
// in the rows, sorted by input:
//   - between two rows, linear interpolation;
//   - beyond the first or the last row, the output of that row (slope 0);
//   - unless the line gives SMOOTHING=0 (or no, false), each corner of the piecewise-linear curve
//     at a row x_i is rounded over [x_i − d, x_i + d], d = f · the shorter of the two segments that
//     meet there (the one segment inside the table at the first and the last row), by the quadratic
//     Bézier through (x_i − d, y_i − s_L·d), (x_i, y_i), (x_i + d, y_i + s_R·d): with
//     t = (u − x_i + d)/(2d),
//         y = (1 − t)²·(y_i − s_L·d) + 2(1 − t)t·y_i + t²·(y_i + s_R·d),
//         dy/du = (1 − t)·s_L + t·s_R,
//     so that the value and the slope are continuous; on the row itself the curve passes at
//     y_i + (s_R − s_L)·d/4. f is the line's FRACTION=f (f% a percentage), else 0.1, the fraction
//     ngspice's TABLE rounds by too; 0.01 ≤ f ≤ 0.5.
// Each load linearises y around the present input (value y0 and slope s at u0) and stamps the output
// as the controlled source of slope s plus the constant y0 − s·u0; the AC stamp is the controlled
// source of the slope at the operating point.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "run/device_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCirRecord;
class CThread;

// The rows of a table, sorted by input, with the corner rounding. Value and slope at u.
struct CTableRows {
    std::vector<double> x;
    std::vector<double> y;
    double fraction = 0.0;   // 0: no smoothing
    // The value at u and its slope; hint is the segment of an earlier look-up (a search start) and
    // takes the segment of this one.
    double Lookup(double u, double& slope, size_t& hint) const;
};

struct CTableSourceDevice : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override;
    int DisplayComponentKind() const override { return kind; }
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;   // "VALUE": the output of the last load
    bool VoltageOutput() const;
    bool CurrentControlled() const;

    int32_t kind = 0;   // kCompNTIofV, kCompNTIofI, kCompNTVofV or kCompNTVofI
    int32_t controlPlus = 0;
    int32_t controlMinus = 0;
    int32_t outputPlus = 0;
    int32_t outputMinus = 0;
    CCirRecord* element = nullptr;
    CTableRows rows;

    // The last load: the input, the output and its slope there.
    double input = 0.0;
    double value = 0.0;
    double slope = 0.0;
    bool loaded = false;
    size_t segment = 0;          // the segment of the last look-up
    // The input and output at the last accepted time point (the operating point before the first).
    double acceptedInput = 0.0;
    double acceptedValue = 0.0;
    size_t acceptedSegment = 0;
    CCurrentRecord currentRecord;   // the output current, into the plus output, through the source
};

inline constexpr CFamilyTraits kTableSourceTraits{.family = kFamilyTableSource, .setUpRank = 130, .branchRank = 110,
                                                  .acRank = 440, .acPowerRank = 320, .stateFileRank = 320,
                                                  .reportRank = 410};

class CTableSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // Records the accepted input and output of every source; the next point's look-ups start from
    // the segment found there.
    int AcceptPoint(CThread& run) override;
    // The slope at the operating point as a small-signal controlled source; its generated power.
    int ACLoad(CThread& run, int flag) override;
};

// Reads the rows of a table text: values separated by blanks, commas and parentheses (a value may be
// a braced expression or a parameter), taken two by two as (input, output); the keyword items
// SMOOTHING=yes|no|true|false|n and FRACTION=f[%] may follow. Errors: "%ESyntax in table source." (an odd
// number of values, a value that does not evaluate), "%EMissing Data in Table Source." (fewer than two
// rows), a row whose input is below the one before, a fraction that does not evaluate; each is
// reported against the element and gives 15055. A fraction outside 0.01 .. 0.5 is warned about and
// clamped; equal inputs with different outputs are warned about (a step in the output).
int ReadTableRows(CThread& run, CCirRecord& element, const std::string& text, CTableRows& rows);

// A behavioural source (NFI, NFV) whose whole expression is one TABLE(V(a[,b]), x1, y1, x2, y2 ...)
// call with numeric rows in rising order becomes a table source of the same output (NTIofV, NTVofV)
// on the element's pins, with its rounded corners and exact slopes; *made tells whether it did.
// Not in AC and stability runs for an element with a FREQ expression, nor for an NFI element with a
// NOISE_EXPRESSION, which the table source would not keep. Any other expression stays with the
// evaluator's TABLE function. 0, 15002, or 15055 after a reported error.
int ExpandTableCall(CThread& run, CCirRecord& element, const std::string& text, bool* made);

// The component expander of the four table kinds and its installer (the family registry calls it).
int ExpandTableSource(CThread& run, CCirRecord& element);
void InstallTableSourceExpanders();
