// Node numbering of a schematic: connectivity follows from geometry.
//
// Pins and wire ends connect only when they lie in the same grid cell (8 pixels) of the same page; a
// wire connects its two ends and nothing in between. Jumpers join their two pins, ground symbols make
// their net node 0 (ground wins over any net it is joined to), ties of equal PART join across the
// pages of the section, and node-name texts of equal text (any case) that stand on a net join theirs.
// Node numbers are then given from 1 in the order in which component pins first meet a net (object
// list order, pin order); wires take the node of their first end, and the section keeps one node
// record per net with the position of the pin that defined it.
//
// Buses: each bus anchor starts a bus group that spreads along the wires joined end to end from it
// (those wires are bus wires and carry no net) to the other buses anchored on them; members of equal
// name of one group's buses are one net. ".TIE kind pin [part ...]" texts join that pin of the listed
// parts (every part of the kind without a list). A hidden pin of a macro or subcircuit instance joins
// the net of the node-name text its definition names.
#pragma once
#include <cstdint>

class CLinkList;
struct CCirSection;

constexpr int kSchematicGridUnit = 8;   // pixels per grid cell

// The grid cell of a pin or wire end coordinate (pixels divided by 8), and of a node-name text's,
// which stands on the cell its position rounds to.
constexpr int32_t GridCellOf(int32_t pixels) { return pixels / kSchematicGridUnit; }
constexpr int32_t TextGridCellOf(int32_t pixels)
{
    return pixels / kSchematicGridUnit + (pixels % kSchematicGridUnit > 3 ? 1 : 0);
}

// Component kinds the numbering treats on their own.
constexpr int kCompKindGround = 18;
constexpr int kCompKindJumper = 20;
constexpr int kCompKindTie = 23;
constexpr int kCompKindBlank = 47;

// Text flag of a node-name text (CCirText::flags).
constexpr int kTextNamesNode = 2;
// Node-record flag: the net is named by a node-name text.
constexpr int16_t kNodeNamedByText = 0x800;

// Numbers one section of one level: the objects and grid texts of the lists that lie on that level
// and section (on a page of the section that exists and is not switched off, not disabled or hidden)
// take part. Fills the components' and wires' node arrays, the texts' node numbers and the section's
// node records and pin-defined node count. 0, or 15002 when memory runs out (the section's node
// records are then cleared).
int NumberSectionNodes(CLinkList& objects, CLinkList& texts, CCirSection& section, int sectionIndex, int level);

// Numbers the bus groups of one section of one level as NumberSectionNodes does first: the wires
// reached from a bus end, on along wires joined end to end, become bus wires of that group
// (BusData().number); every other wire and bus of the section loses its number.
void NumberBusWires(CLinkList& objects, CCirSection& section, int sectionIndex, int level);
