// The lossy transmission line (the T element given by its length and R, L, G, C per unit length;
// "Lossy Transmission Line" family). Pins A+ A- B+ B-; two branch unknowns, the currents flowing
// into the line at A+ and at B+.
//
// Equations (models/ltra_kernels.h): at every port the wave form Y0·v1 - i1 = P·(Y0·v2 + i2) and
// the same with the ports exchanged, for the four lines we handle: RLC (G = 0), RC, RG and LC.
//  - DC, the operating point and the RG line at every time: the exact resistive two-port of the
//    line with its R and G (series R·LEN and shunt G·LEN in the limits);
//  - transient: each product becomes a convolution over the accepted points, the port quantities
//    taken linear between them and constant (their operating-point values) before the first one;
//    the part that depends on the new point is stamped, the rest is the history term, renewed
//    once per time point. The delayed lines enter the corners of their waves as breakpoints one
//    delay later, keep the step within one delay, and the lines limit the step to what linear
//    interpolation of their port quantities allows (LTRAtrunc);
//  - AC: the exact two-port at jω.
// Values: LEN, R, L, G, C from the element's value text ("[length] [LEN=..] [R=..] [L=..] [G=..]
// [C=..]") or its TRN model; a value not given anywhere is 0. Lines outside the four cases are
// refused (14181), and so is a line without a positive LEN.
#pragma once
#include "expr/rpn_header.h"
#include "models/device_parts.h"
#include "models/ltra_kernels.h"
#include "models/tline_devices.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirRecord;
struct CModel;

// Model parameter indexes of the lossy form of the TRN model.
enum : int {
    kLtraR = 4,
    kLtraL = 5,
    kLtraG = 6,
    kLtraC = 7,
    kLtraLen = 8,
};

struct CLossyLine : CTwoPortLine {
    // One accepted point of the port quantities.
    struct Point {
        double time = 0.0;
        double v1 = 0.0;
        double v2 = 0.0;
        double i1 = 0.0;
        double i2 = 0.0;
        bool atBreakpoint = false;   // the step was cut to end on a breakpoint
    };
    // The present point's stamp: the coefficients of the new values and the history terms of the
    // two branch rows.
    struct Step {
        double time = -1.0;
        size_t points = 0;
        double admittance = 0.0;    // of the own port's voltage
        double transfer = 0.0;      // of the far port's voltage
        double propagation = 0.0;   // of the far port's current
        double rhs1 = 0.0;
        double rhs2 = 0.0;
    };

    CCirRecord* element = nullptr;   // the T element the line was made from
    LtraLineValues values;
    // Value texts of R, L, G, C given as braced expressions (empty: a number or not given), and
    // their compiled forms (made at the end of the generation; evaluated again by CalcRPN, in AC
    // at every frequency: they may follow F).
    std::string expressions[4];
    std::unique_ptr<CRPNHeader> code[4];
    LtraCase lineCase = LtraCase::kUnsupported;
    LtraRgTwoPort dc;
    LtraResponses responses;
    std::vector<Point> history;   // ascending in time
    // The accepted points taken out of the history since its point before last (each lies within
    // the tolerance of the straight line through its neighbours that stayed), and the largest
    // size of each port quantity so far.
    std::vector<Point> dropped;
    double largest[4] = {0.0, 0.0, 0.0, 0.0};
    Step step;
};

inline constexpr CFamilyTraits kLossyLineTraits{.family = kFamilyLossyLine, .setUpRank = 40, .branchRank = 150,
                                                .acRank = 390, .acPowerRank = 340, .stateFileRank = 130,
                                                .historyRecordVersion = 1, .reportRank = 260};

class CltraHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    // The step the lines allow (LTRAtrunc) as a bound on the squared step.
    double TruncationBound(CThread& run, double bound) override;
    void ShiftHistory(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    void ResetHistories(CThread& run) override;
    void FreeHistories(CThread& run) override;
    // The history record: per line the largest size of each port quantity, the counts of its
    // accepted points and of the points taken out since its point before last, then those points
    // (time, v1, v2, i1, i2 and whether the step ended on a breakpoint). The convolutions go on
    // over the carried points, and the corners still to reach a port enter as breakpoints.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    // The exact two-port at the present omega; the power entering both ports (ltra_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }

    // Compiles the lines' expression-valued R, L, G, C (the family's device-expression compiler)
    // and evaluates them; status as for the device-expression compilers.
    int CompileLineExpressions(int* status);
    // Evaluates the lines' expression-valued R, L, G, C again and renews what depends on them;
    // 0 or the status of the message given.
    int CalcRPN();
    // Frees the lines' point histories and response tables.
    void FreeLtraArrays();

private:
    int EvaluateLineValues(CThread& run, CDeviceInstance*& current);

public:
    // The step the lines allow after the point just solved (run.time, the present solution):
    // linear interpolation of each port quantity between the points within the tolerances.
    double LTRAtrunc(const CThread& run) const;
};

// Builds the lossy line of a T element whose values name no lossless line (called by the T
// element's expander with the element's four pin nodes and its TRN model).
int ExpandLossyLine(CThread& run, CCirRecord& element, CModel& model, const int pins[4]);
// The line's case, its two-port at DC and its responses again from its values (after a stepped
// value changed them): 0, or 15055 after the refusal of a value (negative R, L, G, C, a LEN that
// is not positive, a line of no case) reported at the element.
int PrepareLossyLine(CThread& run, CLossyLine& line);
// Installs the family's device-expression compiler.
void InstallLossyLineCompiler();
