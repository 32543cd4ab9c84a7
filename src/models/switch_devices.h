// Voltage-controlled (S, "S Device") and current-controlled (W, "W Device") switches.
//
// The control value c is V(c+) - V(c-) for S and the branch current of the controlling voltage
// source for W. Two model forms:
//  - threshold and hysteresis (VT/VH, for W IT/IH given; a model of SPICE3's keywords SW and CSW
//    always, with VT = VH = 0 and ROFF = 1/GMIN unless it gives them): on at VT + VH, off at
//    VT - VH; between them the switch keeps its last resistance, so it remembers its state;
//  - smooth (VON/VOFF): between the thresholds R = exp(Lm + 1.5·Lr·x - 2·Lr·x³) with
//    x = (c - Vm)/(on - off), Vm the middle of the thresholds, Lm = ln √(RON·ROFF) and
//    Lr = ln(RON/ROFF); R meets RON and ROFF at the thresholds with zero slope.
// With equal thresholds the switch is on at or beyond the threshold (in the direction of "on")
// and off below it, without an in-between region.
#pragma once
#include "solver/integration.h"
#include "run/device_header.h"

#include <cstdint>

class CBranchUnknowns;
class CCirObject;
class CCirRecord;

// Switch state codes.
enum : int32_t {
    kSwitchOn = 2,
    kSwitchOff = 3,
    kSwitchBetween = 8,
};

// Model parameter indexes of VSWITCH and ISWITCH models (the same places in both).
enum : int {
    kSwitchRon = 0,
    kSwitchRoff = 1,
    kSwitchOnThreshold = 2,    // VON / ION
    kSwitchOffThreshold = 3,   // VOFF / IOFF
    kSwitchThreshold = 4,      // VT / IT
    kSwitchHysteresis = 5,     // VH / IH
    kSwitchParamCount
};
constexpr int kModelTypeVSwitch = 10;
constexpr int kModelTypeISwitch = 11;

struct CSwitchDeviceBase : CDeviceInstance {
    // Takes RON, ROFF and the thresholds from the model and prepares the smoothing constants.
    void PrepareFromModel();

    int32_t nodePlus = 0;
    int32_t nodeMinus = 0;
    double ron = 1.0;
    double roff = 1e6;
    double onValue = 1.0;       // control value of the "on" state
    double offValue = 0.0;      // control value of the "off" state
    bool hysteresis = false;    // the VT/VH (IT/IH) form
    double vm = 0.0;            // smoothing constants of the VON/VOFF form
    double lr = 0.0;
    double lm = 0.0;
    double lastResistance = 0.0;
    // The state its line gives (ON: kSwitchOn, OFF: kSwitchOff; 0 none): the first iteration of an
    // operating point takes it whatever the control, so that a control inside the hysteresis band
    // keeps it.
    int32_t lineState = 0;
    int32_t lastState = 0;
    int32_t state = 0;
    uint8_t outputs = 0;        // kSourceOutput* bits (models/controlled_sources.h)
    double current = 0.0;
    double power = 0.0;
    // The current from the plus pin through the switch to the minus pin.
    CCurrentRecord currentRecord;
    int TerminalNode(char pin) const override { return pin == '+' ? nodePlus : pin == '-' ? nodeMinus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;   // "R": the present resistance
};

struct CSDevice : CSwitchDeviceBase {
    int32_t controlPlus = 0;
    int32_t controlMinus = 0;
};

struct CWDevice : CSwitchDeviceBase {
    CCirObject* controlElement = nullptr;   // the controlling voltage source (REF)
    int32_t controlBranch = 0;              // its branch, found at set-up
};

// What the S and W families share: a switch's record of the state-variables file
// (kSwitchStateRecord doubles), its resistance and state code at the last load, which a switch with
// hysteresis keeps between its thresholds.
inline constexpr int kSwitchStateRecord = 2;

class CSwitchFamilyHeader : public CDeviceHeader {
public:
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
};

inline constexpr CFamilyTraits kSDeviceTraits{.family = kFamilySDevice, .setUpRank = 410,
                                              .acRank = 70, .acPowerRank = 50,
                                              .noiseRank = 30, .noiseEntries = 1,
                                              .stateFileRank = 100, .stateRecordDoubles = kSwitchStateRecord,
                                              .noiseReportRank = 130, .reportRank = 310};

class CSHeader : public CSwitchFamilyHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int CheckModels(double celsius) override;
    // Its present resistance as a conductance, and its power.
    int ACLoad(CThread& run, int flag) override;
    // Thermal noise √(4kT/R) of its present resistance at the run's temperature.
    int StampNoise(CThread& run) override;
};

inline constexpr CFamilyTraits kWDeviceTraits{.family = kFamilyWDevice, .setUpRank = 420,
                                              .acRank = 80, .acPowerRank = 60,
                                              .noiseRank = 40, .noiseEntries = 1,
                                              .stateFileRank = 110, .stateRecordDoubles = kSwitchStateRecord,
                                              .noiseReportRank = 140, .reportRank = 300};

class CWHeader : public CSwitchFamilyHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int CheckModels(double celsius) override;
    // Its present resistance as a conductance, and its power.
    int ACLoad(CThread& run, int flag) override;
    // Thermal noise √(4kT/R) of its present resistance at the run's temperature.
    int StampNoise(CThread& run) override;
};

// The program's own switch ("Switch"): on while its control value lies between its thresholds t1
// and t2 (outside them when t1 > t2; never with equal thresholds), with a fixed on and off
// conductance. The control value is the time, the voltage between two control nodes or the current
// of an inductor's branch.
enum : int32_t {
    kSwitchByTime = 1,
    kSwitchByVoltage = 2,
    kSwitchByCurrent = 3,
};

struct CSwitch : CDeviceInstance {
    int32_t mode = kSwitchByTime;
    double t1 = 0.0;
    double t2 = 0.0;
    double onConductance = 1.0;
    double offConductance = 1e-6;
    int32_t nodeA = 0;
    int32_t nodeB = 0;
    int32_t controlPlus = 0;                  // mode 2
    int32_t controlMinus = 0;
    const CBranchUnknowns* inductor = nullptr;   // mode 3: the inductor whose current controls it
    int32_t state = 0;
    int32_t lastState = 0;
    double resistance = 0.0;                  // 1/g of the last load
    uint8_t outputs = 0;
    double current = 0.0;
    double power = 0.0;
    CCurrentRecord currentRecord;   // from node A through the switch to node B
    int TerminalNode(char pin) const override { return pin == '+' ? nodeA : pin == '-' ? nodeB : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;   // "R": the present resistance
};

inline constexpr CFamilyTraits kSwitchTraits{.family = kFamilySwitch, .setUpRank = 430,
                                             .acRank = 60, .acPowerRank = 40,
                                             .noiseRank = 20, .noiseEntries = 1, .stateFileRank = 330,
                                             .noiseReportRank = 120, .reportRank = 290};

class CSwitchHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int ACLoad(CThread& run, int flag) override;
    // Thermal noise √(4kT/R) of its present resistance at the run's temperature.
    int StampNoise(CThread& run) override;
};

// Component expanders of rows 115 (S), 116 (W) and 12 (Switch).
int ExpandSDevice(CThread& run, CCirRecord& element);
int ExpandSwitch(CThread& run, CCirRecord& element);
int ExpandWDevice(CThread& run, CCirRecord& element);
void InstallSDeviceExpanders();
void InstallSwitchExpanders();
void InstallWDeviceExpanders();
