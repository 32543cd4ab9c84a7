#include "components/comp_kind_table.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr uint32_t kModelOptional = kLayoutModelOptional;
constexpr uint32_t kGate1 = 0x111000;     // one input, one output
constexpr uint32_t kGateN = 0x142001;     // n inputs, one output
constexpr uint32_t kGate2 = 0x121000;     // two inputs, one output
constexpr uint32_t kArray1 = 0x10002100;
constexpr uint32_t kArrayN = 0x10004100;
constexpr uint32_t kGateAo = 0x144101;
constexpr uint32_t kTri1 = 0x191000;
constexpr uint32_t kTriN = 0x1c2001;
constexpr uint32_t kTri2 = 0x1a1000;
constexpr uint32_t kFlipFlop = 0x2100;
constexpr uint32_t kPld = 0x244003;
constexpr uint32_t kMemory = 0x2c400c;

constexpr CCompKindInfo kKindRows[kCompKindRowCount] = {
    {"NULL", " ", 2, 0, 0, 0},
    {"Battery", "V", 8, 2, 0, 0},
    {"Resistor", "R", 8, 2, kModelOptional, 0},
    {"Inductor", "L", 8, 2, kModelOptional, 0},
    {"Capacitor", "C", 8, 2, kModelOptional, 0},
    {"Diode", "D", 9, 2, 0, 0},
    {"NPN", "Q", 4, 3, 0, 0},
    {"PNP", "Q", 4, 3, 0, 0},
    {"PMOS", "M", 5, 4, 0, 0},
    {"NMOS", "M", 5, 4, 0, 0},
    {"Transformer", "K", 10, 4, 0, 0},
    {"ISpice", "I", 8, 2, 0, 0},
    {"Switch", "SW", 10, 4, 0, 0},
    {"Pulse source", "V", 8, 2, 0, 0},
    {"Short", " ", 1, 2, 0, 0},
    {"Tline", "T", 22, 4, kModelOptional, 0},
    {"User source", "U", 8, 2, 0, 0},
    {"Sine source", "V", 8, 2, 0, 0},
    {"Ground", " ", 1, 1, 0, 0},
    {"Opamp", "X", 7, 5, 0, 0},
    {"Jumper", " ", 1, 2, 0, 0},
    {"Isource", "I", 8, 2, 0, 0},
    {"Macro", "X", 12, -1, 0, 2},
    {"Tie", "T", 1, 1, 0, 0},
    {"PJFET", "J", 6, 3, 0, 0},
    {"NJFET", "J", 6, 3, 0, 0},
    {"IofV", "G", 10, 4, 0, 0},
    {"IofI", "F", 10, 4, 0, 0},
    {"VofV", "E", 10, 4, 0, 0},
    {"VofI", "H", 10, 4, 0, 0},
    {"VSpice", "V", 8, 2, 0, 0},
    {"LFIofV", "G", 10, 4, 0, 0},
    {"LFIofI", "F", 10, 4, 0, 0},
    {"LFVofV", "E", 10, 4, 0, 0},
    {"LFVofI", "H", 10, 4, 0, 0},
    {"NFI", "G", 8, 2, 0, 0},
    {"NPN4", "Q", 11, 4, 0, 0},
    {"NFV", "E", 8, 2, 0, 0},
    {"PNP4", "Q", 11, 4, 0, 0},
    {"NTIofV", "G", 10, 4, 0, 0},
    {"NTIofI", "F", 10, 4, 0, 0},
    {"NTVofV", "E", 10, 4, 0, 0},
    {"NTVofI", "H", 10, 4, 0, 0},
    {"LTIofV", "G", 10, 4, 0, 0},
    {"LTIofI", "F", 10, 4, 0, 0},
    {"LTVofV", "E", 10, 4, 0, 0},
    {"LTVofI", "H", 10, 4, 0, 0},
    {"Blank", " ", 2, 0, 0, 0},
    {"GaAsFET", "B", 6, 3, 0, 0},
    {"Subckt", "X", 12, -1, 0, 2},
    {"GIofV", "G", 8, 2, 0, 0},
    {"FIofI", "F", 8, 2, 0, 0},
    {"EVofV", "E", 8, 2, 0, 0},
    {"HVofI", "H", 8, 2, 0, 0},
    // 54..: the digital primitives.
    {"N", "N", 20, 4, 0x1000, 1},
    {"O", "O", 19, 3, 0x1000, 1},
    {"ADC", "U", 17, -1, 0x2020, 1},
    {"DAC", "U", 18, -1, 0x2020, 1},
    {"BUF", "U", 3, 2, kGate1, 1},
    {"INV", "U", 3, 2, kGate1, 1},
    {"AND", "U", 3, -1, kGateN, 1},
    {"NAND", "U", 3, -1, kGateN, 1},
    {"OR", "U", 3, -1, kGateN, 1},
    {"NOR", "U", 3, -1, kGateN, 1},
    {"XOR", "U", 3, 3, kGate2, 1},
    {"NXOR", "U", 3, 3, kGate2, 1},
    {"BUFA", "U", 58, 0, kArray1, 1},
    {"INVA", "U", 59, 0, kArray1, 1},
    {"ANDA", "U", 60, 0, kArrayN, 1},
    {"NANDA", "U", 61, 0, kArrayN, 1},
    {"ORA", "U", 62, 0, kArrayN, 1},
    {"NORA", "U", 63, 0, kArrayN, 1},
    {"XORA", "U", 64, 0, kArray1, 1},
    {"NXORA", "U", 65, 0, kArray1, 1},
    {"AO", "U", 3, -1, kGateAo, 1},
    {"OA", "U", 3, -1, kGateAo, 1},
    {"AOI", "U", 3, -1, kGateAo, 1},
    {"OAI", "U", 3, -1, kGateAo, 1},
    {"BUF3", "U", 3, 3, kTri1, 1},
    {"INV3", "U", 3, 3, kTri1, 1},
    {"AND3", "U", 3, -1, kTriN, 1},
    {"NAND3", "U", 3, -1, kTriN, 1},
    {"OR3", "U", 3, -1, kTriN, 1},
    {"NOR3", "U", 3, -1, kTriN, 1},
    {"XOR3", "U", 3, 4, kTri2, 1},
    {"NXOR3", "U", 3, 4, kTri2, 1},
    {"BUF3A", "U", 78, 0, kArray1, 1},
    {"INV3A", "U", 79, 0, kArray1, 1},
    {"AND3A", "U", 80, 0, kArrayN, 1},
    {"NAND3A", "U", 81, 0, kArrayN, 1},
    {"OR3A", "U", 82, 0, kArrayN, 1},
    {"NOR3A", "U", 83, 0, kArrayN, 1},
    {"XOR3A", "U", 84, 0, kArray1, 1},
    {"NXOR3A", "U", 85, 0, kArray1, 1},
    {"JKFF", "U", 13, 7, kFlipFlop, 1},
    {"DFF", "U", 14, 6, kFlipFlop, 1},
    {"SRFF", "U", 15, 7, kFlipFlop, 1},
    {"DLTCH", "U", 16, 6, kFlipFlop, 1},
    {"PULLUP", "U", 24, 1, 0x102100, 1},
    {"PULLDN", "U", 24, 1, 0x102100, 1},
    {"DLYLINE", "U", 3, 2, kGate1, 1},
    {"PLAND", "U", 3, -1, kPld, 1},
    {"PLOR", "U", 3, -1, kPld, 1},
    {"PLXOR", "U", 3, -1, kPld, 1},
    {"PLNAND", "U", 3, -1, kPld, 1},
    {"PLNOR", "U", 3, -1, kPld, 1},
    {"PLNXOR", "U", 3, -1, kPld, 1},
    {"PLANDC", "U", 3, -1, kPld, 1},
    {"PLORC", "U", 3, -1, kPld, 1},
    {"PLXORC", "U", 3, -1, kPld, 1},
    {"PLNANDC", "U", 3, -1, kPld, 1},
    {"PLNORC", "U", 3, -1, kPld, 1},
    {"PLNXORC", "U", 3, -1, kPld, 1},
    {"", "U", 35, -1, kMemory, 1},
    {"", "U", 36, -1, kMemory, 1},
    {"S", "S", 21, 4, 0, 0},
    {"W", "W", 23, 2, 0, 0},
    {"STIM", "U", 3, -1, 0x204010, 1},
    {"NBTG", "U", 26, 3, 0, 1},
    {"PBTG", "U", 26, 3, 0, 1},
    {"LOGICEXP", "U", 12, -1, kPld, 1},
    {"PINDLY", "U", 12, -1, 0x248003, 1},
    {"CONSTRAINT", "U", 12, -1, 0x42001, 1},
    {"K", "K", 0, 0, kModelOptional, 0},
    {"FSTIM", "U", 3, -1, 0x202002, 1},
    {"DIGITAL LED", "U", 3, 1, 0x10000, 2},
    {"", "U", 0, 0, 0, 2},
    {"SEVEN SEGMENT", "U", 25, 7, 0, 2},
    {"DIGITAL SWITCH", "U", 3, 1, 0x100000, 1},
    {"ANALOG STATE", "V", 3, 1, 0x100000, 0},
    {"DIGITAL STATE", "U", 3, 1, 0x100000, 1},
    {"ZLFIofV", "G", 10, 4, 0, 0},
    {"ZLFIofI", "F", 10, 4, 0, 0},
    {"ZLFVofV", "E", 10, 4, 0, 0},
    {"ZLFVofI", "H", 10, 4, 0, 0},
    {"SAMPLE_AND_HOLD", "S", 8, 2, 0, 0},
    {"N_PORT", "X", 30, -1, 0, 0},
    {"ANIMATED SPST SWITCH", "Switch", 25, 2, 0, 0},
    {"ANIMATED SPDT SWITCH", "Switch", 25, 3, 0, 0},
    {"ANIMATED DPST SWITCH", "Switch", 25, 4, 0, 0},
    {"ANIMATED TRAFFIC LIGHT", "Light", 27, 3, 0, 0},
    {"ANIMATED ANALOG LED", "Led", 9, 2, 0, 0},
    {"ANIMATED METER", "Meter", 8, 2, 0, 0},
    {"ANIMATED ANALOG BAR", "Bar", 8, 2, 0, 0},
    {"ANIMATED RELAY", "Relay", 10, 4, 0, 0},
    {"ANIMATED DC MOTOR", "Motor", 28, 3, 0, 0},
    {"Timer", "Timer", 29, 4, 0, 0},
    {"IGBT", "Z", 31, 3, 0, 0},
    {"NPNT", "Q", 32, 4, 0, 0},
    {"NPN4T", "Q", 33, 5, 0, 0},
    {"PNPT", "Q", 32, 4, 0, 0},
    {"PNP4T", "Q", 33, 5, 0, 0},
    {"NMOST", "M", 34, 5, 0, 0},
    {"PMOST", "M", 34, 5, 0, 0},
    {"WAV File Source", "V", 8, 2, 0, 0},
    {"Loop Gain Probe", "Probe", 8, 2, 0, 0},
};

// Device pin names by pin class.
struct CDevicePins {
    int pinClass;
    std::array<const char*, 7> names;
};

constexpr CDevicePins kDevicePins[] = {
    {4, {"Collector", "Base", "Emitter"}},
    {5, {"Drain", "Gate", "Source", "Body"}},
    {6, {"Drain", "Gate", "Source"}},
    {7, {"Plus input", "Minus input", "VEE", "Output", "VCC"}},
    {8, {"Plus", "Minus"}},
    {9, {"Anode", "Cathode"}},
    {10, {"Plus Output", "Minus Output", "Plus Input", "Minus Input"}},
    {11, {"Collector", "Base", "Emitter", "Substrate"}},
    {13, {"PREB", "CLRB", "CLKB", "J", "K", "Q", "QB"}},
    {14, {"PREB", "CLRB", "CLK", "D", "Q", "QB"}},
    {15, {"PREB", "CLRB", "GATE", "S", "R", "Q", "QB"}},
    {16, {"PREB", "CLRB", "GATE", "D", "Q", "QB"}},
    {17, {"In", "Ref", "Gnd", "Convert", "Status", "Over-range"}},
    {18, {"Out", "Ref", "Gnd"}},
    {19, {"Analog", "Reference", "Digital"}},
    {20, {"Analog", "Low-level", "High-level", "Digital"}},
    {21, {"Plus Output", "Minus Output", "Plus Control", "Minus Control"}},
    {22, {"A+", "A-", "B+", "B-"}},
    {23, {"Plus Output", "Minus Output"}},
    {24, {"Digital"}},
    {25, {"A", "B", "C", "D", "E", "F", "G"}},
    {26, {"Gate Node", "Channel Node 1", "Channel Node 2"}},
    {27, {"Red", "Yellow", "Green"}},
    {28, {"Plus", "Minus", "Velocity"}},
    {29, {"ELAPSED", "COUNT", "LAST", "RESET"}},
    {31, {"Collector", "Gate", "Emitter"}},
    {32, {"Collector", "Base", "Emitter", "Thermal"}},
    {33, {"Collector", "Base", "Emitter", "Substrate", "Thermal"}},
    {34, {"Drain", "Gate", "Source", "Body", "Thermal"}},
};

// Kind rows sorted by display name without case, for the lookup by name.
struct CKindNameIndex {
    std::array<int, kCompKindRowCount> rows{};
};

const CKindNameIndex& KindNameIndex()
{
    static const CKindNameIndex index = [] {
        CKindNameIndex made;
        for (int row = 0; row < kCompKindRowCount; ++row)
            made.rows[static_cast<size_t>(row)] = row;
        std::stable_sort(made.rows.begin(), made.rows.end(),
                         [](int a, int b) { return strcasecmp(kKindRows[a].name, kKindRows[b].name) < 0; });
        return made;
    }();
    return index;
}

} // namespace

bool IsCompKindRow(int row)
{
    return row >= 0 && row < kCompKindRowCount;
}

int CompKindPinDomain(int row)
{
    if ((row >= 54 && row <= 57) || row == kKindRowMacro || row == kKindRowSubckt)
        return 2;
    // The digital LED, row 126 and the seven-segment display show digital nodes.
    if (row == 125 || row == 126 || row == 127)
        return 1;
    return CompKindInfo(row).digitalClass == 1 ? 1 : 0;
}

const CCompKindInfo& CompKindInfo(int row)
{
    return kKindRows[IsCompKindRow(row) ? row : 0];
}

int FindCompKindByName(const char* displayName)
{
    if (!displayName)
        return -1;
    if (strcasecmp(displayName, "S_PORT") == 0)
        return kKindRowNPort;
    const auto& rows = KindNameIndex().rows;
    const auto* hit = std::lower_bound(rows.begin(), rows.end(), displayName, [](int row, const char* name) {
        return strcasecmp(kKindRows[row].name, name) < 0;
    });
    return hit != rows.end() && strcasecmp(kKindRows[*hit].name, displayName) == 0 ? *hit : -1;
}

const char* GetDevicePinName(int pinClass, int index)
{
    for (const CDevicePins& pins : kDevicePins)
        if (pins.pinClass == pinClass)
            return index >= 0 && static_cast<size_t>(index) < pins.names.size() && pins.names[static_cast<size_t>(index)]
                       ? pins.names[static_cast<size_t>(index)]
                       : "";
    return "";
}

std::vector<int> OfferedCompKinds()
{
    std::vector<int> rows;
    for (int row = 0; row < kCompKindRowCount; ++row)
        if (*kKindRows[row].name && !(kKindRows[row].layoutBits & kLayoutArrayForm))
            rows.push_back(row);
    return rows;
}
