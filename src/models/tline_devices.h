// The lossless transmission line (the T element, pins A+ A- B+ B-; "Transmission Line" family).
//
// Each port is its characteristic impedance Z0 in series with a controlled voltage source:
//     port A:  A+ --Z0-- L_INT, source L_INT -> A-  with value  WB(t - TD)
//     port B:  B+ --Z0-- R_INT, source R_INT -> B-  with value  WA(t - TD)
// where the incident wave of a port is its voltage plus Z0 times the current entering it:
//     WA = V(A+) - V(A-) + Z0·I_A = 2·V(A+) - V(A-) - V(L_INT),  and WB likewise.
// At DC (and at the operating point of a transient) the delay is taken as zero, which makes the
// line transparent: V_A = V_B and the current entering A leaves at B. In the transient the waves
// are recorded at every accepted point and read back TD later, linearly interpolated; the step is
// at most TD/2 so that a delayed value always lies in the recorded past. In AC the delay is the
// phase factor e^(-jωTD).
//
// Values: Z0 (or ZO) with TD, or with F and NL (TD = NL/F, NL 0.25 when not given), from the
// element's value text or its TRN model. A T element whose values give none of TD, F and NL is a
// lossy line instead (models/ltra_devices.h).
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "run/device_header.h"

#include <cstdint>
#include <vector>

class CCirRecord;

// Model parameter indexes of the TRN model.
enum : int {
    kTlineZ0 = 0,
    kTlineTd = 1,
    kTlineF = 2,
    kTlineNl = 3,
    kTlineR, kTlineL, kTlineG, kTlineC, kTlineLen,
    kTlineParamCount
};

// What every transmission line has: port A between plusA and minusA, port B between plusB and
// minusB, two branch unknowns, and the currents into A+ and B+ (IA, also I, and IB).
struct CTwoPortLine : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override { return 2; }
    // '+' and '-' port A; '1' to '4' the pins in their order A+, A-, B+, B-.
    int TerminalNode(char pin) const override
    {
        switch (pin) {
        case '+':
        case '1':
            return plusA;
        case '-':
        case '2':
            return minusA;
        case '3':
            return plusB;
        case '4':
            return minusB;
        default:
            return -1;
        }
    }
    CCurrentRecord* TerminalCurrent(const char* name) override;

    int32_t plusA = 0;
    int32_t minusA = 0;
    int32_t plusB = 0;
    int32_t minusB = 0;
    CCurrentRecord currentA;   // into A+
    CCurrentRecord currentB;   // into B+
};
// The pairs a line joins for the DC-path checks: (A+, B+) and (A−, B−) of every line from head on.
void AddLinePortPairs(CDeviceInstance* head, CNodePairs& pairs);

struct CLosslessLine : CTwoPortLine {
    // One accepted point of the waves travelling towards port A (from B) and towards port B.
    struct Sample {
        double time = 0.0;
        double towardA = 0.0;
        double towardB = 0.0;
    };
    // The waves at time t (before the first sample: the first sample).
    Sample WavesAt(double t) const;

    int32_t innerA = 0;   // "_L_INT"
    int32_t innerB = 0;   // "_R_INT"
    double z0 = 50.0;
    double td = 0.0;
    // The frequency and normalised length the line was given (NL 0.25 when not given); a line given
    // by TD alone has the frequency at which it is NL wavelengths long, NL/TD (0 for TD = 0).
    double f = 0.0;
    double nl = 0.25;
    bool delayFromFrequency = false;   // TD is NL/F (no TD was given)
    std::vector<Sample> history;   // ascending in time
};

inline constexpr CFamilyTraits kTransmissionLineTraits{.family = kFamilyTransmissionLine, .setUpRank = 380,
                                                       .branchRank = 140,
                                                       .acRank = 380, .acPowerRank = 330, .stateFileRank = 120,
                                                       .historyRecordVersion = 1, .reportRank = 250};

class CTransmissionLineHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    int AcceptPoint(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    void ResetHistories(CThread& run) override;
    void FreeHistories(CThread& run) override;
    // An operating point stands for the time before the transient: the line's past is that state
    // (a history read from a state-variables file gives way to it).
    void ShiftHistory(CThread& run) override;
    // The history record: per line the count of its samples, then each sample's time, wave towards
    // A and wave towards B. A line takes the record back with the corners of its waves that reach
    // a port after the run's start as breakpoints.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    // The stamps with the delay as e^(-jωTD); the power entering both ports.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }

private:
    void ClearLineHistories();
};

// The component expander of row 15 (T) and its installer.
int ExpandTransmissionLine(CThread& run, CCirRecord& element);
void InstallTransmissionLineExpanders();
