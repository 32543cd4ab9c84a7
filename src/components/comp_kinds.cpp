/*
 * Turns a component kind's display name into the set of variable-mask bits that decides which
 * device variables apply to it. The data is one constant table of names and masks. FindCompKind
 * walks it from the top and compares names without regard to case, and CompKindVariableMask
 * reduces the row it finds to its mask. Nothing is built at run time and nothing changes
 * afterwards, so calls need no set-up and no order.
 */
#include "components/comp_kinds.h"

#include "support/char_class.h"

#include <iterator>

namespace {

// Shorthands for bit sets that several rows share. A row may add to them: the DC motor's mask is
// 0x10000000 + 0x40000 + 0x8000 + 0x200000 = 0x10248000.
constexpr uint32_t kControlledTwoTerminal = kKindControlled | kKindTwoTerminal;
constexpr uint32_t kAnimatedTwoTerminal = kKindDisplay | kKindAnimatedSpst | kKindTwoTerminal;

} // namespace

// The lookup stops at the first match, so a name that differs from an earlier one only in case
// would never be reached. A kind left out here gets mask 0 from CompKindVariableMask.
const CCompKind CompKindTable[] = {
    {"Battery", kKindBattery | kKindTwoTerminal},
    {"Resistor", kKindTwoTerminal | kKindResistor},
    {"Inductor", kKindTwoTerminal | kKindInductor},
    {"Capacitor", kKindTwoTerminal | kKindCapacitor},
    {"Diode", kKindTwoTerminal | kKindDiode},
    {"NPN", kKindBipolar},
    {"PNP", kKindBipolar},
    {"NPN4", kKindBipolar},
    {"PNP4", kKindBipolar},
    {"NPNT", kKindBipolar},
    {"NPN4T", kKindBipolar},
    {"PNPT", kKindBipolar},
    {"PNP4T", kKindBipolar},
    {"PMOS", kKindMosfet},
    {"NMOS", kKindMosfet},
    {"NMOST", kKindMosfet},
    {"PMOST", kKindMosfet},
    {"GaAsFET", kKindGaAsFet},
    {"PJFET", kKindJfet},
    {"NJFET", kKindJfet},
    {"Pulse source", kKindTwoTerminal | kKindPulseSource},
    {"Opamp", kKindOpamp},
    {"Sine source", kKindTwoTerminal | kKindSineSource},
    {"ISpice", kKindTwoTerminal | kKindSpiceSource},
    {"VSpice", kKindTwoTerminal | kKindSpiceSource},
    {"User source", kKindTwoTerminal | kKindUserSource},
    {"Tline", kKindTline},
    {"IofV", kKindControlled},
    {"IofI", kKindControlled},
    {"VofV", kKindControlled},
    {"VofI", kKindControlled},
    // The TABLE, LAPLACE, FREQ and z-domain rows by the display names of their element lines.
    {"NTIofV", kKindControlled},
    {"NTIofI", kKindControlled},
    {"NTVofV", kKindControlled},
    {"NTVofI", kKindControlled},
    {"LFIofV", kKindControlled},
    {"LFIofI", kKindControlled},
    {"LFVofV", kKindControlled},
    {"LFVofI", kKindControlled},
    {"LTIofV", kKindControlled},
    {"LTIofI", kKindControlled},
    {"LTVofV", kKindControlled},
    {"LTVofI", kKindControlled},
    {"ZLFIofV", kKindControlled},
    {"ZLFIofI", kKindControlled},
    {"ZLFVofV", kKindControlled},
    {"ZLFVofI", kKindControlled},
    {"NFI", kControlledTwoTerminal},
    {"NFV", kControlledTwoTerminal},
    {"GIofV", kControlledTwoTerminal},
    {"FIofI", kControlledTwoTerminal},
    {"EVofV", kControlledTwoTerminal},
    {"HVofI", kControlledTwoTerminal},
    {"SAMPLE_AND_HOLD", kControlledTwoTerminal},
    {"S", kKindSwitchSW | kKindControlled},
    {"W", kKindSwitchSW | kKindControlled},
    {"Loop Gain Probe", kKindTwoTerminal},
    {"WAV File Source", kKindWavSource | kKindTwoTerminal},
    {"IGBT", kKindIgbt},
    {"ANIMATED SPST SWITCH", kAnimatedTwoTerminal},
    {"ANIMATED ANALOG LED", kAnimatedTwoTerminal},
    {"ANIMATED METER", kAnimatedTwoTerminal},
    {"ANIMATED ANALOG BAR", kAnimatedTwoTerminal},
    {"ANIMATED SPDT SWITCH", kKindDisplay | kKindSpdt},
    {"ANIMATED DPST SWITCH", kKindDisplay | kKindDpst},
    {"ANIMATED TRAFFIC LIGHT", kKindDisplay | kKindTrafficLight},
    {"ANIMATED RELAY", kKindDisplay | kKindRelay},
    {"ANIMATED DC MOTOR", kAnimatedTwoTerminal | kKindDcMotor},
    {"DIGITAL LED", kKindDisplay},
    {"SEVEN SEGMENT", kKindDisplay},
    {"DIGITAL SWITCH", kKindDisplay},
};

// Taken from the array itself, so it follows when rows are added or removed.
const int CompKindCount = static_cast<int>(std::size(CompKindTable));

namespace {

// Equal only when both texts end together.
bool SameName(const char* a, const char* b)
{
    // The loop stops at the end of the shorter text or at the first difference.
    for (; *a && *b; ++a, ++b)
        if (ToUpperMap(*a) != ToUpperMap(*b))
            return false;
    // At least one side is at its terminator here. "NPN" against "NPN4" compares '\0' with '4' and
    // fails, so a prefix is no match.
    return *a == *b;
}

} // namespace

// The result points into the constant table: it stays valid for the whole run and the caller must
// not free it.
const CCompKind* FindCompKind(const char* name)
{
    if (!name)
        return nullptr;
    for (const CCompKind& kind : CompKindTable)
        if (SameName(kind.name, name))
            return &kind;
    return nullptr;
}

uint32_t CompKindVariableMask(const char* name)
{
    const CCompKind* kind = FindCompKind(name);
    // A null name takes this path too, because FindCompKind answers it with null.
    return kind ? kind->variableMask : 0;
}
