// Component kinds as the expression language sees them: each kind's variable mask, which a device
// variable's deviceMask is matched against (the variable applies to a device of the kind when the
// two share a bit, or when the variable's mask is -1).
#pragma once
#include <cstdint>

// Variable-mask bits of the component kinds.
constexpr uint32_t kKindResistor = 0x1;
constexpr uint32_t kKindCapacitor = 0x2;
constexpr uint32_t kKindInductor = 0x4;
constexpr uint32_t kKindDiode = 0x8;
constexpr uint32_t kKindBipolar = 0x10;
constexpr uint32_t kKindMosfet = 0x20;
constexpr uint32_t kKindGaAsFet = 0x40;
constexpr uint32_t kKindJfet = 0x80;
constexpr uint32_t kKindPulseSource = 0x100;
constexpr uint32_t kKindOpamp = 0x200;
constexpr uint32_t kKindSineSource = 0x400;
constexpr uint32_t kKindSpiceSource = 0x800;
constexpr uint32_t kKindUserSource = 0x1000;
constexpr uint32_t kKindTline = 0x2000;
constexpr uint32_t kKindControlled = 0x4000;     // controlled sources and switches
constexpr uint32_t kKindTwoTerminal = 0x8000;
constexpr uint32_t kKindBattery = 0x20000;
constexpr uint32_t kKindAnimatedSpst = 0x40000;  // animated SPST switch, LED, meter, bar and DC motor
constexpr uint32_t kKindTrafficLight = 0x80000;
constexpr uint32_t kKindRelay = 0x100000;
constexpr uint32_t kKindDcMotor = 0x200000;
constexpr uint32_t kKindSpdt = 0x400000;
constexpr uint32_t kKindDpst = 0x800000;
constexpr uint32_t kKindSwitchSW = 0x1000000;     // S and W switches
constexpr uint32_t kKindIgbt = 0x2000000;
constexpr uint32_t kKindWavSource = 0x8000000;
constexpr uint32_t kKindDisplay = 0x10000000;    // animated and digital display parts

struct CCompKind {
    const char* name;        // display name
    uint32_t variableMask;
};

// The kinds whose variable mask is not 0.
extern const CCompKind CompKindTable[];
extern const int CompKindCount;

// The kind of that display name (any case), null when the table has none.
const CCompKind* FindCompKind(const char* name);
// The variable mask of the kind of that display name; 0 for every kind the table does not hold.
uint32_t CompKindVariableMask(const char* name);
