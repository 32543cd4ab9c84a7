// Independent SPICE sources: V (voltage, one branch unknown) and I (current) elements.
//
// A source's VALUE is a SPICE source value text: an optional DC value ("DC" v or a bare v), an
// optional AC magnitude and phase ("AC" m [p]) and an optional transient function with its
// parameters (PULSE, SIN, EXP, PWL, SFFM, NOISE, GAUSSIAN). The record keeps all of it; the loads
// use the DC value (0 when not given), scaled by the run's source factor (source stepping):
//   V between p and n, branch k:  V(p) − V(n) = dc · factor     (I(k) flows from p through the source)
//   I from p through the source to n:  rhs[p] −= dc · factor, rhs[n] += dc · factor
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/stamping.h"
#include "expr/rpn_header.h"
#include "models/source_waveforms.h"
#include "models/tolerance.h"
#include "run/device_header.h"

#include <memory>
#include <string>
#include <vector>

class CCirRecord;
class CThread;

// Transient function codes of a source value text.
enum : int {
    kSourceFunctionNone = 0,
    kSourceFunctionPulse = 1,
    kSourceFunctionSin = 2,
    kSourceFunctionExp = 3,
    kSourceFunctionPwl = 4,
    kSourceFunctionSffm = 5,
    kSourceFunctionNoise = 6,
    kSourceFunctionGaussian = 7,
};

constexpr int kSourceParamCount = 7;

// The values of a source value text a tolerance can follow, by index: the function's parameters
// 0 to 6, then the DC value, the AC magnitude and the AC phase.
enum : int {
    kSourceValueDc = 7,
    kSourceValueAcMagnitude = 8,
    kSourceValueAcPhase = 9,
    kSourceValueCount = 10,
};

// The values of a source value text.
struct CSourceValue {
    double dc = 0.0;
    bool dcGiven = false;
    double acMagnitude = 0.0;
    double acPhase = 0.0;          // degrees
    int function = kSourceFunctionNone;
    int paramCount = 0;
    double params[kSourceParamCount] = {};
    std::string pwlText;           // PWL: the text after the keyword
    CPwlWave pwl;                  // PWL: its entries (read with the value text) and points
    // SIN: a second tone added to the sine (an intermodulation run's F2), amplitude and frequency;
    // no value text sets it.
    double toneAmplitude = 0.0;
    double toneFrequency = 0.0;
    // The LOT and DEV tolerances written after values ("DC 5 LOT=1% AC 1 DEV/GAUSS=2%"), by value
    // index (absolute; a percentage taken of the value it follows). The Monte Carlo cases vary them.
    struct CValueTolerance {
        int index = 0;
        CTolerance tolerance;
    };
    std::vector<CValueTolerance> tolerances;
};

// The slot of a value by its index (kSourceValue*, or a parameter); null for an index that names
// none.
double* SourceValueSlot(CSourceValue& value, int index);

struct CSpiceSource : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override { return voltage ? 1 : 0; }

    bool voltage = true;         // V element; false: I element
    int n1 = 0;                  // positive and negative node
    int n2 = 0;
    std::string name;
    CCirRecord* element = nullptr;   // not owned; null for sources the program adds
    CSourceValue waveform;
    // The values a Monte Carlo case varied: the value before and the varied one, so that the next
    // case and the end of the run put the value back (unless something else, a stepped value, has
    // written the slot since).
    struct CCaseValue {
        int index = 0;
        double prior = 0.0;
        double varied = 0.0;
    };
    std::vector<CCaseValue> caseValues;
    double dcWorking = 0.0;      // the DC value the loads use
    double current = 0.0;        // of the last load (a current source: its value)
    // The value of the transient function at the run's present time (UpdateSourceValues);
    // while timeValueActive is clear the loads use dcWorking.
    bool timeValueActive = false;
    double timeValue = 0.0;
    int32_t manyPeriodsWarned = 0;   // the many-periods question was asked for this PULSE
    // A PWL's TRIGGER (source_waveforms.h): the compiled expression (null: none), whether it was
    // non-zero at the last accepted point, and the time its waveform counts from once it has fired.
    // A trigger that turns zero again re-arms the source: it waits at its first point for the next
    // firing, so that every firing gives the same waveform. At rest (operating points, DC sweeps)
    // the source stands at its last point while its trigger holds, else at its first; a trigger
    // that already holds where the time loop starts has fired long before (settled: the last
    // point until it turns zero).
    std::unique_ptr<CRPNHeader> trigger;
    bool triggerTrue = false;
    bool triggered = false;
    bool triggerSettled = false, triggerSeen = false;   // seen: evaluated once by the time loop
    double triggerTime = 0.0;
    // The trigger's state came from a state-variables file (or the last case of a Leave run): the
    // time loop's start keeps it, and the corners still to come of a fired waveform become
    // breakpoints, until the first accepted point evaluates the trigger.
    bool triggerCarried = false;
    // The value the loads use before the source factor.
    double PresentValue() const { return timeValueActive ? timeValue : dcWorking; }

    // The current into the positive terminal, through the source, out of the negative one (a
    // source that delivers power has a negative current), as the last load saw it.
    CCurrentRecord currentRecord;
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
};

inline constexpr CFamilyTraits kSpiceSourceTraits{.family = kFamilySpiceSource, .setUpRank = 350, .branchRank = 60,
                                                  .acRank = 350, .acPowerRank = 280, .stateFileRank = 350,
                                                  .historyRecordVersion = 1, .reportRank = 400};

class CSpiceSourceHead : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // The time forms at run.time, the PULSE and PWL corners, the step limit of the waveforms, and
    // the PWL triggers that look at each accepted point (models/source_updates.cpp).
    int UpdateSources(CThread& run, int flag) override;
    int EnterBreakpoints(CThread& run, int flag) override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    int AcceptPoint(CThread& run) override;
    // The history record, written by a circuit with a triggered PWL (run.sourceTriggerMark; the
    // files of circuits without one stay those of earlier builds): per source with a trigger
    // whether the time loop has evaluated it, whether it held at the last accepted point, whether
    // its waveform runs (fired) or stands at its last point (settled), and the time it fired, so
    // that a continued run goes on along a waveform the split caught and re-arms and fires as the
    // writing run would have.
    // A fresh start: no trigger goes on from an earlier run.
    void ResetHistories(CThread& run) override;
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    // The AC excitation magnitude·e^(j·phase) (a voltage source: into its branch row, with its
    // incidence; a current source: from p through the source to n) and the generated powers.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // A source between two nodes with a DC value, owned by this family; null when memory runs out.
    CSpiceSource* NewDevice(int n1, int n2, bool voltage, double dc, const std::string& name);
};

// Reads a source value text into value. section and level look up the text's symbols; the
// element (may be null) is named in the messages. 0, or 15055 after the message: 10839 "%EAlready
// have a DC value.", 11901 "%EExpecting '%s' to follow '%s'.", 11903 "%EExtra text '%.200s'
// found.", 10622 "%ENeed at least two values for '%s'.", 11852 "%EIllegal use of '%s'." (a LOT or
// DEV item before any value), 31700 "%EThe tolerance '%s' cannot be read: %s".
// A LOT or DEV item ("LOT/1/GAUSS=1%", the keyword part one token) after a value is that value's
// tolerance: the DC value, the AC magnitude or phase, or a parameter of the function.
int ParseSourceSpec(CThread& run, CCirRecord* element, const std::string& text, int section, int level,
                    CSourceValue& value);

// The component kinds whose VALUE is a source value text: Battery, Isource, ISpice, VSpice and
// ANALOG STATE.
bool IsSpiceSourceKind(int compKind);

// Registers the compiler of the PWL triggers (the device expressions of the SPICE source family).
// Called once at start-up (the tests call it themselves).
void InstallSourceTimeForms();
// Installs the expanders of the VSpice and ISpice component kinds.
void InstallSpiceSourceExpanders();
