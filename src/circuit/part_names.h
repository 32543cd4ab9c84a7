// Default part names and default attributes of components.
//
// Every section of a circuit keeps 28 part-name counters, each the highest number used so far in
// its class: one per letter A to Z, one shared by the kinds whose prefix (comp_kind_table.h) is a
// word or a blank ("SW", "Switch", " "), one for buses. A kind's next default name is its prefix and
// its class's counter plus one ("R1", "SW2", "Bus3"; "Part4" for a blank prefix), and a name read or
// typed raises its class's counter to the number it ends in, so that R3 and R10 make the next
// resistor R11. A Tie is named by its letter and the counter itself (T1 while it is 0), every tie
// alike, and leaves the counter as it is.
//
// A new part gets the default attributes of its kind: one attribute per slot of the kind's row, in
// slot order, with the value that attribute takes for that kind (circuit/part_names.cpp has the
// table: I/O MODEL "IO_STD", POWER NODE "$G_DPWR", GROUND NODE "$G_DGND", a STIM's FORMAT one "1"
// per pin ...). The run object's members that use these (CThread::MakeDefaultPartName ...,
// CThread::AddDefaultAttrs ...) are declared in netlist/run_object.h and built here.
#pragma once
#include "cirdata/part_name_counters.h"

#include <string>

struct CCompDef;

// The next default part name of a component of the kind; the counter of its class goes up by one
// (not for a Tie).
std::string NextDefaultPartName(CPartNameCounters& counters, int compKind);
// "Bus%d" with the bus counter plus one; the counter goes up by one.
std::string NextBusName(CPartNameCounters& counters);
// Raises the counter of the name's class to the number the name ends in. The class of a bus's name
// is the bus class; of a component's its first character upper-cased, or the word class when that
// is a blank or the kind's prefix is longer than one character. A name without trailing digits, a
// number of more than nine digits, and a first character that names no class leave the counters.
void CountPartName(CPartNameCounters& counters, const std::string& name, int compKind, bool isBus);

// The values a new part takes over from the parts placed before it; null: none given.
struct CDefaultAttrPresets {
    const char* value = nullptr;     // the kind's value attribute (its first slot)
    const char* model = nullptr;     // MODEL or TIMING MODEL
    const char* ioModel = nullptr;   // I/O MODEL; "IO_STD" when none
    const char* power = nullptr;     // POWER NODE; "$G_DPWR" when none
    const char* ground = nullptr;    // GROUND NODE; "$G_DGND" when none
    // The definition the part is placed from: its show flags show the model and value attributes,
    // its cost and power fill COST and POWER.
    const CCompDef* preset = nullptr;
};
