// The program's own pulse source (component kind 13, model type PUL) and sine source (kind 17,
// model type SIN): voltage sources between two nodes whose waveform comes from their model.
//
// Pulse source, model VZERO, VONE, P1..P5; the times count from the start of each period of P5
// (P5 = 0: a single period that never ends). With TR = P2 − P1, PW = max(P3 − P2, 0), TF = P4 − P3
// and x the time within the period:
//   x < P1: VZERO;  P1 ≤ x < P2: ramp to VONE;  then VONE for PW;  then ramp back over TF;
//   after that VZERO. A ramp of zero length is a jump. DC value: VZERO (a DC sweep's value in its place).
// Sine source, model F, A, DC, PH (radians), RS, RP, TAU:
//   v(t) = DC + A · e^(−t'/TAU) · sin(2π·F·t + PH),   t' = t mod RP (t when RP = 0);
//   TAU = 0 drops the envelope. DC value: DC (a DC sweep's value in its place). RS ≠ 0 is a series resistor from the first pin to an
//   internal node "_plus", which the source drives.
//
// Each source has one branch unknown: V(plus) − V(minus) = v · source factor. The corners of every
// pulse period and, for a damped sine with RP, the restarts of the envelope are breakpoints; a
// sine limits the step to a tenth of its period.
#pragma once
#include "models/device_parts.h"
#include "models/swept_dc_value.h"
#include "solver/integration.h"
#include "solver/stamping.h"
#include "run/device_header.h"

#include <cstdint>

class CCirRecord;
class CThread;
struct CResistorDevice;

// Component kinds of the two sources (rows of the component-kind table).
constexpr int kCompPulseSource = 13;
constexpr int kCompSineSource = 17;

// Model value slots.
enum : int {
    kPulseVZero = 0,
    kPulseVOne,
    kPulseP1,
    kPulseP2,
    kPulseP3,
    kPulseP4,
    kPulseP5,
    kPulseParamCount
};
enum : int {
    kSineF = 0,
    kSineA,
    kSineDc,
    kSinePh,
    kSineRs,
    kSineRp,
    kSineTau,
    kSineParamCount
};

// A pulse with its corners from the start of a period.
struct CPulseShape {
    double zero = 0.0;      // VZERO
    double one = 5.0;       // VONE
    double corners[4] = {}; // leaves zero, reaches one, leaves one, back at zero
    double period = 0.0;    // 0: not repeated
};

struct CSineShape {
    double frequency = 0.0;
    double amplitude = 0.0;
    double offset = 0.0;    // DC
    double phase = 0.0;     // radians
    double repeat = 0.0;    // RP
    double tau = 0.0;
};

// The shape of a PUL model's seven values (VZERO, VONE, P1..P5).
CPulseShape PulseShapeOf(const double values[kPulseParamCount]);
CSineShape SineShapeOf(const double values[kSineParamCount]);
double PulseShapeValue(const CPulseShape& shape, double t);
double SineShapeValue(const CSineShape& shape, double t);
// A tenth of the sine's period; 0 when it has no frequency.
double SineStepLimit(const CSineShape& shape);

struct CPulseSourceDevice : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override { return 1; }

    int32_t plus = 0;
    int32_t minus = 0;
    CCirRecord* element = nullptr;   // not owned
    CPulseShape shape;               // from the model (temperature update)
    // The value at the run's present time (UpdateSourceValues); VZERO while timeValueActive
    // is clear.
    bool timeValueActive = false;
    double timeValue = 0.0;
    double current = 0.0;            // branch current of the last load
    int32_t manyPeriodsWarned = 0;
    CSweptDcValue swept;             // a DC sweep's VZERO
    double PresentValue() const { return timeValueActive ? timeValue : swept.Or(shape.zero); }
    // The branch current into the plus pin, through the source, out of the minus pin.
    CCurrentRecord currentRecord;
    int TerminalNode(char pin) const override { return pin == '+' ? plus : pin == '-' ? minus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override
    {
        return name && name[0] == 'I' && name[1] == 0 ? &currentRecord : nullptr;
    }
};

struct CSineSourceDevice : CDeviceInstance, CBranchUnknowns {
    int BranchUnknownCount() const override { return 1; }

    int32_t plus = 0;                // the first pin
    int32_t minus = 0;
    int32_t driven = 0;              // plus, or the internal node behind RS
    CResistorDevice* rs = nullptr;   // owned by the resistor family; null without RS
    CCirRecord* element = nullptr;   // not owned
    CSineShape shape;
    bool timeValueActive = false;
    double timeValue = 0.0;
    double current = 0.0;
    int32_t manyPeriodsWarned = 0;
    CSweptDcValue swept;             // a DC sweep's DC
    double PresentValue() const { return timeValueActive ? timeValue : swept.Or(shape.offset); }
    // The branch current into the plus pin, through the source, out of the minus pin.
    CCurrentRecord currentRecord;
    int TerminalNode(char pin) const override { return pin == '+' ? plus : pin == '-' ? minus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override
    {
        return name && name[0] == 'I' && name[1] == 0 ? &currentRecord : nullptr;
    }
};

inline constexpr CFamilyTraits kPulseSourceTraits{.family = kFamilyPulseSource, .setUpRank = 340, .branchRank = 30,
                                                  .acRank = 320, .acPowerRank = 250, .stateFileRank = 290,
                                                  .reportRank = 330};

class CPulseSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    CPulseSourceDevice* NewInstance();
    int SetupDevices() override;
    int LoadDevices() override;
    // A pulse whose rise, fall or period would be negative (P2 < P1, P4 < P3, P5 < 0) is refused:
    // 10636 "%EIllegal value '%s' in spice source.\nValue must be greater than 0." about the device
    // (the last negative value) and 15055.
    int CheckModels(double celsius) override;
    // Takes the model's values into every instance. Returns 0.
    int UpdateTemperature(double celsius) override;
    // The shape at run.time and the corners of every period (models/source_updates.cpp).
    int UpdateSources(CThread& run, int flag) override;
    int EnterBreakpoints(CThread& run, int flag) override;
    // A unit AC excitation on its branch; the branch current's generated power.
    int ACLoad(CThread& run, int flag) override;
};

inline constexpr CFamilyTraits kSineSourceTraits{.family = kFamilySineSource, .setUpRank = 330, .branchRank = 20,
                                                 .acRank = 310, .acPowerRank = 240, .stateFileRank = 240,
                                                 .reportRank = 320};

class CSineSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    CSineSourceDevice* NewInstance();
    int SetupDevices() override;
    int LoadDevices() override;
    int UpdateTemperature(double celsius) override;
    // The shape at run.time, the restarts of a damped envelope and the step limit of the shape
    // (models/source_updates.cpp).
    int UpdateSources(CThread& run, int flag) override;
    int EnterBreakpoints(CThread& run, int flag) override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    // A unit AC excitation on its branch; the branch current's generated power.
    int ACLoad(CThread& run, int flag) override;
};

// Install the expanders of component kinds 13 (pulse) and 17 (sine); the family registry calls
// them. Each takes the model named by "MODEL" (a default one when the attribute is empty; a missing
// model is reported) and its two pins.
void InstallPulseSourceExpanders();
void InstallSineSourceExpanders();
