// The DAC converter ("DAC" family): the analog output of an n-bit digital word.
//
// The inputs are read most significant bit first, each in half steps (0 → 0, X → 1, 1 → 2), so
// the code counts half steps and the output source (one branch unknown, from the output node to
// the ground node) is
//     V(out) − V(gnd) = code · (V(ref) − V(gnd)) · 0.5 / 2^n.
// A code that changes at time T is latched at the accepted point, and the output ramps linearly
// from the previous code's level to the new one over the switching time TSW (at least 1e-12 s;
// 1e-8 s without a timing model), with a breakpoint at T + TSW; a rejected step takes back the
// codes latched at its time. At the operating point the output is the present code's level; in
// AC it is the present code's gain from V(ref) − V(gnd).
//
// The input states come from the digital side of the run (CDacInputs, installed by the digital
// side when it builds the DAC of a U line); a program without a digital side refuses a DAC with a
// message that says so.
#pragma once
#include "models/device_parts.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <vector>

class CCirRecord;
class CThread;

// The states of the digital nodes a DAC reads: 0, 1, or 2 for X (unknown).
class CDacInputs {
public:
    virtual ~CDacInputs() = default;
    virtual int BitState(const CThread& run, int32_t digitalNode) const = 0;
};

struct CDacDevice : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override { return 1; }
    int TerminalNode(char pin) const override { return pin == '+' ? out : pin == '-' ? gnd : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;   // "CODE": the present code in half steps

    // The gain of a code: code · 0.5 / 2^n.
    double Gain(double code) const;
    // The gain at time t of a transient: the ramp from the previous code to the present one.
    double GainAt(double t) const;

    int32_t out = 0;
    int32_t ref = 0;
    int32_t gnd = 0;
    std::vector<int32_t> bits;      // digital input nodes, most significant first
    double switchingTime = 1e-8;
    // Codes in half steps and the times they were latched, with one step of history each.
    double code = 0.0;
    double previousCode = 0.0;
    double codeBefore = 0.0;
    double changeTime = 0.0;
    double timeBefore = 0.0;
    double gain = 0.0;               // of the last load
    // The code and its ramp came from a state-variables file (or the last case of a Leave run): the
    // loads before the first accepted point (the start's) keep them instead of taking the present
    // code at once.
    bool carried = false;
    CCurrentRecord currentRecord;    // through the output source, out to gnd
};

inline constexpr CFamilyTraits kDacTraits{.family = kFamilyDac, .setUpRank = 390, .branchRank = 160,
                                          .acRank = 460, .acPowerRank = 440, .stateFileRank = 460,
                                          .historyRecordVersion = 1};

class CDacHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // Latches code changes at an accepted point (a breakpoint at the end of each ramp).
    int AcceptPoint(CThread& run) override;
    // Takes back the codes latched at the rejected time.
    void RejectPoint(CThread& run) override;
    void ResetHistories(CThread& run) override;
    // The history record: per DAC the present code, the level its ramp started from and the time
    // the ramp started, so that a continued run finishes a ramp the split caught (with its
    // breakpoint at the ramp's end) and keeps a code whose ramp is over.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    int ACLoad(CThread& run, int flag) override;

    // The present code of a DAC from its inputs (0 without a source of states).
    double CodeOf(const CThread& run, const CDacDevice& dac) const;

    // The digital side that gives the input states; null: none (not owned).
    const CDacInputs* inputs = nullptr;
};

// A DAC between the nodes, appended to the run's DAC family.
CDacDevice* NewDacDevice(CThread& run, int out, int ref, int gnd, std::vector<int32_t> bits, double switchingTime);

// The refusal of a DAC element while no digital side gives its input states: the message names
// the element and what it lacks; 15055.
constexpr int kMsgDacNeedsDigitalStates = 29945;
int RefuseDacWithoutDigitalStates(CThread& run, CCirRecord& element);
