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
// per pin ...). MakeDefaultPartName ... and AddDefaultAttrs ... give a run's circuit its names and
// attributes.
#pragma once
#include "cirdata/part_name_counters.h"

#include <string>

struct CCompDef;
struct CCirAttrValue;
class CCirRecord;
class CThread;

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

// The run's default part names and attributes.
// The next default part name of the kind in the section (its counter goes up; an index outside
// the sections keeps nothing), and the next bus name.
std::string MakeDefaultPartName(CThread& run, int section, int compKind);
std::string MakeBusName(CThread& run, int section);
// Gives the component the PART attribute with the next default name of its kind in its section
// ("" without definition), shown by its value only. The attribute; null for no component.
CCirAttrValue* AssignDefaultPartName(CThread& run, CCirRecord* component);
// Raises the counter of its section for the part name of a component or bus.
void CountPartName(CThread& run, const CCirRecord* object);
// Clears the counters of the section (-1: of every section) and counts the part names of its
// components and buses again.
void RecountPartNames(CThread& run, int section);
void ClearPartNameCounters(CThread& run, int section);
// Gives the component the default attributes of its definition's kind: an empty PART (not a
// Ground or placeholder), then one attribute per slot of the kind's row with its default value
// (the presets where given), the states of the switches and displays. With a window, or when
// always is set, also COST and POWER from the preset definition (not a Ground, Tie, placeholder
// or loop gain probe) and SHAPEGROUP "Default". mode bit 0: keep the package as it is. A Jumper
// and a component without definition get nothing.
void AddDefaultAttrs(CThread& run, CCirRecord* component, const CDefaultAttrPresets& presets, int mode, bool always);
// No presets, mode 0, always.
void AddDefaultAttrsPlain(CThread& run, CCirRecord* component);
// No presets and not always: what a component read from a circuit file gets.
void AddDefaultAttrsForRead(CThread& run, CCirRecord* component, int mode);
// The value the reading of a circuit file gives the attribute of a part when the file gives it none
// ("" when it gets none): an empty value must be written for such an attribute, or the part would
// take this one when the file is read again.
std::string DefaultAttrValueOnRead(const CCirRecord& component, int id);
