/*
 * Checks the two lookups that describe component kinds: display name to variable mask, and kind
 * number to table row. The first test pins masks to literal values, while the others walk the
 * tables themselves and so also cover rows added later. Together they hold the tables to unique
 * names, nonzero masks and rows in ascending order of kind.
 */
#include "components/comp_kinds.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(CompKinds, VariableMaskByDisplayName)
{
    // Masks are compared whole, so an extra bit fails just as a missing one does. The zero entries
    // include near misses: "Resistors" must not match on its first eight letters.
    const struct {
        const char* name;
        uint32_t mask;
    } cases[] = {
        {"Battery", 0x28000},
        {"Resistor", 0x8001},
        {"Inductor", 0x8004},
        {"Capacitor", 0x8002},
        {"Diode", 0x8008},
        {"NPN", 0x10},
        {"PNP4T", 0x10},
        {"NMOST", 0x20},
        {"PMOS", 0x20},
        {"GaAsFET", 0x40},
        {"PJFET", 0x80},
        {"Pulse source", 0x8100},
        {"Opamp", 0x200},
        {"Sine source", 0x8400},
        {"ISpice", 0x8800},
        {"VSpice", 0x8800},
        {"User source", 0x9000},
        {"Tline", 0x2000},
        {"IofV", 0x4000},
        {"ZLFVofI", 0x4000},
        {"NTVofV", 0x4000},
        {"NTIofI", 0x4000},
        {"NFV", 0xc000},
        {"HVofI", 0xc000},
        {"SAMPLE_AND_HOLD", 0xc000},
        {"S", 0x1004000},
        {"W", 0x1004000},
        {"Loop Gain Probe", 0x8000},
        {"WAV File Source", 0x8008000},
        {"IGBT", 0x2000000},
        {"ANIMATED SPST SWITCH", 0x10048000},
        {"ANIMATED ANALOG BAR", 0x10048000},
        {"ANIMATED SPDT SWITCH", 0x10400000},
        {"ANIMATED DPST SWITCH", 0x10800000},
        {"ANIMATED TRAFFIC LIGHT", 0x10080000},
        {"ANIMATED RELAY", 0x10100000},
        {"ANIMATED DC MOTOR", 0x10248000},
        {"DIGITAL LED", 0x10000000},
        {"SEVEN SEGMENT", 0x10000000},
        {"DIGITAL SWITCH", 0x10000000},
        // Names are matched without regard to case.
        {"resistor", 0x8001},
        {"nmos", 0x20},
        // Every other kind carries no device variable.
        {"Isource", 0},
        {"Transformer", 0},
        {"Macro", 0},
        {"Subckt", 0},
        {"Timer", 0},
        {"", 0},
        {"Resistors", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompKindVariableMask(c.name), c.mask) << c.name;
    // A null name is valid input and counts as an unknown kind.
    EXPECT_EQ(CompKindVariableMask(nullptr), 0u);
    EXPECT_EQ(FindCompKind(nullptr), nullptr);
}

TEST(CompKinds, EachDisplayNameOnceWithAMask)
{
    std::set<std::string> names;
    for (int i = 0; i < CompKindCount; ++i) {
        const CCompKind& kind = CompKindTable[i];
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_NE(kind.variableMask, 0u) << kind.name;
        // Comparing addresses rather than names proves that the lookup lands on this very row.
        EXPECT_EQ(FindCompKind(kind.name), &kind);
        // A name no row of the component-kind table carries gives its kind no variables.
        EXPECT_GE(FindCompKindByName(kind.name), 0) << kind.name;
    }
}

// Every kind number, those around and past the table's among them, finds its own row or none; the
// rows rise with their kinds, and the kinds of the netlist's element lines have theirs.
TEST(CompKindRows, EachKindFindsItsOwnRowOrNone)
{
    const CCompKindRow* last = nullptr;
    int found = 0;
    // Going upward through the numbers makes the found rows comparable with their predecessors;
    // numbers without a row are skipped.
    for (int kind = -300; kind < 1000; ++kind) {
        const CCompKindRow* row = FindCompKindRow(kind);
        if (!row)
            continue;
        ++found;
        EXPECT_EQ(row->kind, kind);
        if (last) {
            // Gaps between kind numbers are fine, gaps between rows are not: if 5 and 9 were
            // neighbouring kinds, their rows would still have to be adjacent in memory.
            EXPECT_EQ(row, last + 1) << kind;
        }
        last = row;
    }
    // Without this floor, a lookup that returned null for every number would pass the loop
    // unchecked.
    EXPECT_GT(found, 50);
    for (const int kind : {kCompResistor, kCompCapacitor, kCompInductor, kCompNPort, kCompIgbt, kCompWavSource})
        EXPECT_NE(FindCompKindRow(kind), nullptr) << kind;
    // The last value, 1048576, lies far beyond the range scanned above.
    for (const int kind : {0, 1, -1, 1 << 20})
        EXPECT_EQ(FindCompKindRow(kind), nullptr) << kind;
}
