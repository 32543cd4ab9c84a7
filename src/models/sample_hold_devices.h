// The sample-and-hold part (component kind 135, "Sample and Hold" family).
//
// Its output is a voltage source between its first (+) and second (−) pin, one branch unknown:
//   tracking:  V(+) − V(−) = f(x)       f = the INPUT EXPR at the present iterate (linearised)
//   holding:   V(+) − V(−) = held       the value kept at the last sample
// When it samples:
//   - with PERIOD T: at the instants k·T (k = 0, 1, ...; the time loop gets a breakpoint at each),
//     a point counting as an instant when it lies within PRECISION·T of it, and only the first
//     accepted point of an instant sampling (each accepted instant enters the next one as a
//     breakpoint); the held value is the input at that instant;
//   - with SAMPLE EXPR: while the expression is not 0 the output tracks the input, and it holds
//     the input of the last accepted tracking point once the expression is 0; a step within which
//     the expression turns is cut until it is no longer than PRECISION times the run's span;
//   - with both: at the instants of the period at which the expression is not 0.
// The held value changes only at an accepted point; a rejected point takes back the value kept at
// the last accepted one. The operating point (time 0) is an instant of a period; with SAMPLE EXPR
// alone it tracks when the expression is not 0 there and holds 0 otherwise.
// In AC the output is the small-signal of the input when the part tracked at the operating point,
// otherwise a 0 V source.
#pragma once
#include "models/device_parts.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCirRecord;
class CRPNHeader;
class CThread;

struct CSampleHoldDevice : CDeviceInstance, CBranchUnknowns {
    CSampleHoldDevice();
    ~CSampleHoldDevice() override;

    int BranchUnknownCount() const override { return 1; }
    int TerminalNode(char pin) const override { return pin == '+' ? plus : pin == '-' ? minus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;   // "HELD": the value held

    int32_t plus = 0;
    int32_t minus = 0;
    CCirRecord* element = nullptr;
    std::string inputText;
    std::string sampleText;          // empty: no SAMPLE EXPR
    bool sampleGiven = false;
    bool periodGiven = false;
    double period = 0.0;
    double precision = 1e-4;

    // One solution entry the input expression reads and its slope there.
    struct Input {
        int32_t entry = 0;
        std::unique_ptr<CRPNHeader> derivative;   // null: a difference quotient
        double slope = 0.0;
        double at = 0.0;
    };
    std::unique_ptr<CRPNHeader> input;
    std::unique_ptr<CRPNHeader> sample;
    std::vector<Input> inputs;

    // State: the value held since the last accepted sample, the value of the point being solved
    // (the held value or the tracked input), and whether that point samples.
    double held = 0.0;
    double present = 0.0;
    bool tracking = false;
    bool acceptedTracking = false;   // the mode of the last accepted point
    bool loaded = false;             // loaded since the last accepted (or rejected) point
    double nextInstant = 0.0;        // the sampling instant in the breakpoint list (PERIOD)
    double instant = 0.0;            // k of the instant k·T the present point lies at (PERIOD)
    double sampledInstant = -1.0;    // k of the last instant sampled at an accepted point
    // The run time of the instant 0 of the PERIOD clock: 0, or where a run continued from a
    // state-variables file has it (the writing run's clock goes on).
    double clockOrigin = 0.0;
    bool clockCarried = false;       // the clock goes on from such a file (its start is no instant)
    int32_t manyPeriodsWarned = 0;   // the many-periods question was asked
    double current = 0.0;
    CCurrentRecord currentRecord;
};

inline constexpr CFamilyTraits kSampleHoldTraits{.family = kFamilySampleAndHold, .setUpRank = 120, .branchRank = 100,
                                                 .acRank = 450, .acPowerRank = 430, .stateFileRank = 140,
                                                 .historyRecordVersion = 1, .reportRank = 280};

class CSampleHoldHeader : public CSAndHHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int EnterBreakpoints(CThread& run, int flag) override;
    // A SAMPLE EXPR that turned within the step cuts the step down to PRECISION × the run's span.
    double TruncationBound(CThread& run, double bound) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void ResetHistories(CThread& run) override;
    // The clock of a run that went on from a state-variables file ends with the run.
    void FreeHistories(CThread& run) override;
    // The history record: per part the value held, whether the last accepted point tracked, the
    // count of the last instant sampled (-1: none yet) and the time of the clock's instant 0, so
    // that a continued run holds the value and samples on at the instants of the writing run's
    // clock.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    int ACLoad(CThread& run, int flag) override;

    // Compiles the input and sample expressions of every part; status: the first failure. Returns
    // 1 when an expression must be evaluated at every accepted point.
    int CompileExpressions(int* status);

private:
    int LoadPart(CThread& run, CSampleHoldDevice& part);
    // Whether the part samples at the present time and iterate; 0 or a status.
    int Samples(CThread& run, CSampleHoldDevice& part, bool& samples);
    // The part's next sampling instant as a breakpoint (none beyond the end time).
    static int EnterNextInstant(CThread& run, CSampleHoldDevice& part);
};

// The expander of component kind 135 and the installer of the family's expander and expression
// compiler.
int ExpandSampleAndHold(CThread& run, CCirRecord& element);
void InstallSampleHoldExpanders();
