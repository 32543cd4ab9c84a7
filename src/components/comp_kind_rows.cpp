/*
 * Answers what a netlist element line needs to know about a component kind: name, prefix, pin
 * count, model type and value attribute. The facts sit in one constant table sorted by kind
 * number, and a second array, filled at compile time, maps each number straight to its row.
 * FindCompKindRow is the single way in, and the pin count and name lookups put their own defaults
 * on top of its null result. The value attribute is partly borrowed from the larger kind table,
 * which is indexed by the same kind numbers.
 */
#include "components/comp_kind_rows.h"

#include "components/comp_kind_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// The id returned for lines kept whole; it has to equal the VALUE id used in the default
// attributes of the kind table.
constexpr int kValue = 2;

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

// Several kinds may share a prefix or a model type: NPN, NPN4, NPNT and NPN4T all use Q and the
// same type but have 3, 4, 4 and 5 pins. A pin count of 0 marks kinds without a fixed number here,
// the coupling and the N-port.
constexpr CCompKindRow kRows[] = {
    {kCompResistor, "Resistor", "R", 2, kTypeResistor, false, false},
    {kCompInductor, "Inductor", "L", 2, kTypeInductor, false, false},
    {kCompCapacitor, "Capacitor", "C", 2, kTypeCapacitor, false, false},
    {kCompDiode, "Diode", "D", 2, kTypeDiode, false, false},
    {kCompNpn, "NPN", "Q", 3, kTypeNpn, false, false},
    {kCompPnp, "PNP", "Q", 3, kTypePnp, false, false},
    {kCompPmos, "PMOS", "M", 4, kTypePmos, false, false},
    {kCompNmos, "NMOS", "M", 4, kTypeNmos, false, false},
    {kCompTransformer, "Transformer", "K", 4, kTypeNone, false, false},
    {kCompISpice, "ISpice", "I", 2, kTypeNone, false, false},
    {kCompTline, "Tline", "T", 4, kTypeTline, false, false},
    {kCompUserSource, "User source", "U", 2, kTypeNone, false, true},
    {kCompOpamp, "Opamp", "X", 5, kTypeOpamp, false, false},
    {kCompPjfet, "PJFET", "J", 3, kTypePjf, false, false},
    {kCompNjfet, "NJFET", "J", 3, kTypeNjf, false, false},
    {kCompVSpice, "VSpice", "V", 2, kTypeNone, false, false},
    {kCompLFIofV, "LFIofV", "G", 4, kTypeNone, false, true},
    {kCompLFVofV, "LFVofV", "E", 4, kTypeNone, false, true},
    {kCompNFI, "NFI", "G", 2, kTypeNone, false, false},
    {kCompNpn4, "NPN4", "Q", 4, kTypeNpn, false, false},
    {kCompNFV, "NFV", "E", 2, kTypeNone, false, false},
    {kCompPnp4, "PNP4", "Q", 4, kTypePnp, false, false},
    {kCompNTIofV, "NTIofV", "G", 4, kTypeNone, false, true},
    {kCompNTIofI, "NTIofI", "F", 4, kTypeNone, false, true},
    {kCompNTVofV, "NTVofV", "E", 4, kTypeNone, false, true},
    {kCompNTVofI, "NTVofI", "H", 4, kTypeNone, false, true},
    {kCompLTIofV, "LTIofV", "G", 4, kTypeNone, false, true},
    {kCompLTVofV, "LTVofV", "E", 4, kTypeNone, false, true},
    {kCompGaAsFet, "GaAsFET", "B", 3, kTypeGaAsFet, false, false},
    {kCompGIofV, "GIofV", "G", 2, kTypeNone, false, false},
    {kCompFIofI, "FIofI", "F", 2, kTypeNone, false, false},
    {kCompEVofV, "EVofV", "E", 2, kTypeNone, false, false},
    {kCompHVofI, "HVofI", "H", 2, kTypeNone, false, false},
    {kCompVSwitch, "S", "S", 4, kTypeVSwitch, false, true},
    {kCompISwitch, "W", "W", 2, kTypeISwitch, false, true},
    {kCompCoupling, "K", "K", 0, kTypeCore, true, true},
    {125, "DIGITAL LED", "U", 1, kTypeNone, false, false},
    {127, "SEVEN SEGMENT", "U", 7, kTypeNone, false, false},
    {135, "SAMPLE_AND_HOLD", "S", 2, kTypeNone, false, false},
    {kCompNPort, "N_PORT", "X", 0, kTypeNone, false, true},
    {137, "ANIMATED SPST SWITCH", "Switch", 2, kTypeNone, false, false},
    {138, "ANIMATED SPDT SWITCH", "Switch", 3, kTypeNone, false, false},
    {139, "ANIMATED DPST SWITCH", "Switch", 4, kTypeNone, false, false},
    {140, "ANIMATED TRAFFIC LIGHT", "Light", 3, kTypeNone, false, false},
    {141, "ANIMATED ANALOG LED", "Led", 2, kTypeNone, false, false},
    {142, "ANIMATED METER", "Meter", 2, kTypeNone, false, false},
    {143, "ANIMATED ANALOG BAR", "Bar", 2, kTypeNone, false, false},
    {144, "ANIMATED RELAY", "Relay", 4, kTypeNone, false, false},
    {145, "ANIMATED DC MOTOR", "Motor", 3, kTypeNone, false, false},
    {kCompIgbt, "IGBT", "Z", 3, kTypeIgbt, false, false},
    {kCompNpnT, "NPNT", "Q", 4, kTypeNpn, false, false},
    {kCompNpn4T, "NPN4T", "Q", 5, kTypeNpn, false, false},
    {kCompPnpT, "PNPT", "Q", 4, kTypePnp, false, false},
    {kCompPnp4T, "PNP4T", "Q", 5, kTypePnp, false, false},
    {kCompNmosT, "NMOST", "M", 5, kTypeNmos, false, false},
    {kCompPmosT, "PMOST", "M", 5, kTypePmos, false, false},
    {kCompWavSource, "WAV File Source", "V", 2, kTypeNone, false, true},
    {155, "Loop Gain Probe", "Probe", 2, kTypeNone, false, false},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const CCompKindRow& a, const CCompKindRow& b) { return a.kind < b.kind; }));

// The row of each kind number below kKindLimit, -1 for a number without one: a kind's row is asked
// for every element a netlist makes.
constexpr int kKindLimit = 256;
// As the rows are sorted, checking the first and last kind bounds them all, so the fill below
// cannot index outside the array.
static_assert(std::end(kRows)[-1].kind < kKindLimit && kRows[0].kind >= 0);
constexpr auto kRowOfKind = [] {
    std::array<int16_t, kKindLimit> rows{};
    // The array starts zeroed, and 0 is a valid position (the resistor), so the gaps need -1 to
    // read as absent.
    rows.fill(-1);
    // Kind 2 maps to position 0 and kind 15 to position 10, while 12 to 14 stay at -1. If two rows
    // had one number, the later would win.
    for (size_t at = 0; at < std::size(kRows); ++at)
        rows[static_cast<size_t>(kRows[at].kind)] = static_cast<int16_t>(at);
    return rows;
}();

} // namespace

// A resistor line, kind 2, takes the first default attribute of its kind row, RESISTANCE (101).
// The S switch, kind 115, has 0 in that place, but its line is kept whole and so gives VALUE.
int CCompKindRow::ValueAttribute() const
{
    return lineTextInValue ? kValue : CompKindInfo(kind).defaultAttrs[0];
}

// Any int may be passed. Numbers outside the index and gaps inside it both give null; a row that
// is found lives for the whole program.
const CCompKindRow* FindCompKindRow(int kind)
{
    if (kind < 0 || kind >= kKindLimit)
        return nullptr;
    const int at = kRowOfKind[static_cast<size_t>(kind)];
    return at >= 0 ? &kRows[at] : nullptr;
}

// A result of 0 does not prove the kind unknown, since the coupling and the N-port hold 0 too. Use
// FindCompKindRow to tell them apart.
int CompKindPinCount(int kind)
{
    const CCompKindRow* row = FindCompKindRow(kind);
    return row ? row->pinCount : 0;
}

// Never null, so the result can be compared or printed without a check.
const char* CompKindName(int kind)
{
    const CCompKindRow* row = FindCompKindRow(kind);
    return row ? row->name : "";
}
