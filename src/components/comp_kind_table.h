// The whole component-kind table: one row per kind number 0..155, the number every component
// definition stores as its kind. A row gives the kind's display name (what library files and lists
// call it), the prefix of its part names, how its pins are named and counted (pin class, fixed pin
// count or -1 when the definition decides, layout bits of the digital primitives) and whether it is
// a digital primitive, and the attributes a new part of the kind gets. comp_kind_rows.h keeps what
// the netlist front end needs of the kinds it makes.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

constexpr int kCompKindRowCount = 156;

// Pin classes: how a kind names its pins.
constexpr int kPinClassWiring = 1;
constexpr int kPinClassDigital = 3;
constexpr int kPinClassOwnNames = 12;   // Macro, Subckt, LOGICEXP, PINDLY, CONSTRAINT
constexpr int kPinClassAdc = 17;
constexpr int kPinClassDac = 18;
constexpr int kPinClassNPort = 30;

// Layout bits.
constexpr uint32_t kLayoutOneInput = 0x10000;
constexpr uint32_t kLayoutTwoInputs = 0x20000;
constexpr uint32_t kLayoutNInputs = 0x40000;
constexpr uint32_t kLayoutEnable = 0x80000;
constexpr uint32_t kLayoutOneOutput = 0x100000;
constexpr uint32_t kLayoutNOutputs = 0x200000;
constexpr uint32_t kLayoutModelOptional = 0x1000000;
constexpr uint32_t kLayoutArrayForm = 0x10000000;   // never offered in a list of kinds

// Kind numbers the library code tests directly.
constexpr int kKindRowShort = 14;
constexpr int kKindRowUserSource = 16;
constexpr int kKindRowJumper = 20;
constexpr int kKindRowMacro = 22;
constexpr int kKindRowBlank = 47;
constexpr int kKindRowSubckt = 49;
constexpr int kKindRowPlaFirst = 101;   // the PLA kinds, 101 to 112
constexpr int kKindRowPlaLast = 112;
constexpr int kKindRowStim = 117;
constexpr int kKindRowLogicExp = 120;
constexpr int kKindRowPinDelay = 121;
constexpr int kKindRowConstraint = 122;
constexpr int kKindRowFileStim = 124;
constexpr int kKindRowNPort = 136;
constexpr int kKindRowWavSource = 154;

// The attribute ids (support/attr_kinds.h) a new part of a kind gets, in the order it gets them;
// 0 is an empty slot. Slot 0 is the kind's value attribute (VALUE, RESISTANCE, LAPLACE ...), 0
// when the kind has none.
constexpr int kDefaultAttrSlots = 9;
using CDefaultAttrIds = std::array<int, kDefaultAttrSlots>;

struct CCompKindInfo {
    const char* name;      // display name; "" for the rows no list offers (113, 114, 126)
    const char* prefix;    // part-name prefix and SPICE letter; " " for the wiring kinds
    int pinClass;          // for the array forms: the row they are an array form of
    int pinCount;          // -1: the definition decides (CCompDef::GetTotalPinCount)
    uint32_t layoutBits;
    int digitalClass;      // 0 analog, 1 digital primitive, 2 both worlds
    CDefaultAttrIds defaultAttrs;
};

// True for 0..155.
bool IsCompKindRow(int row);
// What the kind's pins are: 0 all analog nodes, 1 all digital nodes, 2 decided pin by pin (the
// interface rows N and O, the converters, Macro and Subckt).
int CompKindPinDomain(int row);
// The row of that kind number; row 0 ("NULL") for a number outside the table.
const CCompKindInfo& CompKindInfo(int row);
// The help topic of the kind (Help mode on a part of it): 6000 + the row for most rows, a shared
// topic for the variants of one device (the thermal and four-pin transistors, the animated parts);
// 0 for the rows without one (0, 14, 126) and outside the table.
int CompKindHelpId(int row);
// The kind whose display name is the text (any case; "S_PORT" is the N_PORT row); -1 when none.
// An empty text finds the first row without a name (113).
int FindCompKindByName(const char* displayName);
// The pin name of a device pin class ("Collector" for class 4, pin 0); "" when the class has no
// such pin.
const char* GetDevicePinName(int pinClass, int index);
// The kind rows a list of kinds offers, in row order: a non-empty name and not an array form.
std::vector<int> OfferedCompKinds();
