#include "components/comp_kind_rows.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kNoValue = 0;     // the kinds whose first attribute slot is empty
constexpr int kValue = 2;
constexpr int kInputExpr = 38;
constexpr int kResistance = 101;
constexpr int kInductance = 102;
constexpr int kCapacitance = 103;

// Model types by their code in the model-type table.
constexpr int kTypeNone = -1;
constexpr int kTypeOpamp = 0;
constexpr int kTypeDiode = 1;
constexpr int kTypeNpn = 2;
constexpr int kTypeNmos = 3;
constexpr int kTypeNjf = 4;
constexpr int kTypeTline = 7;
constexpr int kTypeCore = 8;
constexpr int kTypeGaAsFet = 9;
constexpr int kTypeVSwitch = 10;
constexpr int kTypeISwitch = 11;
constexpr int kTypeCapacitor = 12;
constexpr int kTypeInductor = 13;
constexpr int kTypeResistor = 14;
constexpr int kTypePnp = 15;
constexpr int kTypePmos = 16;
constexpr int kTypePjf = 17;
constexpr int kTypeIgbt = 43;

constexpr CCompKindRow kRows[] = {
    {kCompResistor, "Resistor", "R", 2, kTypeResistor, false, kResistance},
    {kCompInductor, "Inductor", "L", 2, kTypeInductor, false, kInductance},
    {kCompCapacitor, "Capacitor", "C", 2, kTypeCapacitor, false, kCapacitance},
    {kCompDiode, "Diode", "D", 2, kTypeDiode, false, kValue},
    {kCompNpn, "NPN", "Q", 3, kTypeNpn, false, kValue},
    {kCompPnp, "PNP", "Q", 3, kTypePnp, false, kValue},
    {kCompPmos, "PMOS", "M", 4, kTypePmos, false, kValue},
    {kCompNmos, "NMOS", "M", 4, kTypeNmos, false, kValue},
    {kCompTransformer, "Transformer", "K", 4, kTypeNone, false, kValue},
    {kCompISpice, "ISpice", "I", 2, kTypeNone, false, kValue},
    {kCompTline, "Tline", "T", 4, kTypeTline, false, kValue},
    {kCompUserSource, "User source", "U", 2, kTypeNone, false, kValue},
    {kCompOpamp, "Opamp", "X", 5, kTypeOpamp, false, kNoValue},
    {kCompPjfet, "PJFET", "J", 3, kTypePjf, false, kValue},
    {kCompNjfet, "NJFET", "J", 3, kTypeNjf, false, kValue},
    {kCompVSpice, "VSpice", "V", 2, kTypeNone, false, kValue},
    {kCompLFIofV, "LFIofV", "G", 4, kTypeNone, false, kValue},
    {kCompLFVofV, "LFVofV", "E", 4, kTypeNone, false, kValue},
    {kCompNFI, "NFI", "G", 2, kTypeNone, false, kValue},
    {kCompNpn4, "NPN4", "Q", 4, kTypeNpn, false, kValue},
    {kCompNFV, "NFV", "E", 2, kTypeNone, false, kValue},
    {kCompPnp4, "PNP4", "Q", 4, kTypePnp, false, kValue},
    {kCompNTIofV, "NTIofV", "G", 4, kTypeNone, false, kValue},
    {kCompNTIofI, "NTIofI", "F", 4, kTypeNone, false, kValue},
    {kCompNTVofV, "NTVofV", "E", 4, kTypeNone, false, kValue},
    {kCompNTVofI, "NTVofI", "H", 4, kTypeNone, false, kValue},
    {kCompLTIofV, "LTIofV", "G", 4, kTypeNone, false, kValue},
    {kCompLTVofV, "LTVofV", "E", 4, kTypeNone, false, kValue},
    {kCompGaAsFet, "GaAsFET", "B", 3, kTypeGaAsFet, false, kValue},
    {kCompGIofV, "GIofV", "G", 2, kTypeNone, false, kValue},
    {kCompFIofI, "FIofI", "F", 2, kTypeNone, false, kValue},
    {kCompEVofV, "EVofV", "E", 2, kTypeNone, false, kValue},
    {kCompHVofI, "HVofI", "H", 2, kTypeNone, false, kValue},
    {kCompVSwitch, "S", "S", 4, kTypeVSwitch, false, kValue},
    {kCompISwitch, "W", "W", 2, kTypeISwitch, false, kValue},
    {kCompCoupling, "K", "K", 0, kTypeCore, true, kValue},
    {125, "DIGITAL LED", "U", 1, kTypeNone, false, kNoValue},
    {127, "SEVEN SEGMENT", "U", 7, kTypeNone, false, kNoValue},
    {135, "SAMPLE_AND_HOLD", "S", 2, kTypeNone, false, kInputExpr},
    {kCompNPort, "N_PORT", "X", 0, kTypeNone, false, kValue},
    {137, "ANIMATED SPST SWITCH", "Switch", 2, kTypeNone, false, kNoValue},
    {138, "ANIMATED SPDT SWITCH", "Switch", 3, kTypeNone, false, kNoValue},
    {139, "ANIMATED DPST SWITCH", "Switch", 4, kTypeNone, false, kNoValue},
    {140, "ANIMATED TRAFFIC LIGHT", "Light", 3, kTypeNone, false, kNoValue},
    {141, "ANIMATED ANALOG LED", "Led", 2, kTypeNone, false, kNoValue},
    {142, "ANIMATED METER", "Meter", 2, kTypeNone, false, kNoValue},
    {143, "ANIMATED ANALOG BAR", "Bar", 2, kTypeNone, false, kNoValue},
    {144, "ANIMATED RELAY", "Relay", 4, kTypeNone, false, kNoValue},
    {145, "ANIMATED DC MOTOR", "Motor", 3, kTypeNone, false, kNoValue},
    {kCompIgbt, "IGBT", "Z", 3, kTypeIgbt, false, kValue},
    {kCompNpnT, "NPNT", "Q", 3, kTypeNpn, false, kValue},
    {kCompNpn4T, "NPN4T", "Q", 5, kTypeNpn, false, kValue},
    {kCompPnpT, "PNPT", "Q", 3, kTypePnp, false, kValue},
    {kCompPnp4T, "PNP4T", "Q", 5, kTypePnp, false, kValue},
    {kCompNmosT, "NMOST", "M", 5, kTypeNmos, false, kValue},
    {kCompPmosT, "PMOST", "M", 5, kTypePmos, false, kValue},
    {kCompWavSource, "WAV File Source", "V", 2, kTypeNone, false, kValue},
    {155, "Loop Gain Probe", "Probe", 2, kTypeNone, false, kNoValue},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const CCompKindRow& a, const CCompKindRow& b) { return a.kind < b.kind; }));

} // namespace

const CCompKindRow* FindCompKindRow(int kind)
{
    const auto* row = std::lower_bound(std::begin(kRows), std::end(kRows), kind,
                                       [](const CCompKindRow& entry, int wanted) { return entry.kind < wanted; });
    return row != std::end(kRows) && row->kind == kind ? row : nullptr;
}

int CompKindPinCount(int kind)
{
    const CCompKindRow* row = FindCompKindRow(kind);
    return row ? row->pinCount : 0;
}

const char* CompKindName(int kind)
{
    const CCompKindRow* row = FindCompKindRow(kind);
    return row ? row->name : "";
}
