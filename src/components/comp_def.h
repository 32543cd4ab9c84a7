// A component definition: what a component of the library, or a definition generated for netlist
// elements that have none, tells about its kind and pins.
#pragma once
#include <string>
#include <vector>

struct CCompDef {
    std::string name;     // generated ones: the kind's SPICE prefix, a running number and "$"
    std::string memo;
    std::string link;
    int compKind = 0;
    int pinCount = 0;
    bool generated = false;

    // ---- macro expansion ----
    // The pins of a macro or subcircuit definition: the default name, and for a hidden pin the name
    // of the node it joins inside the schematic ("" for a visible pin).
    struct Pin {
        std::string name;
        std::string hiddenNode;
        // Where the pin lies from the component's position, grid units, before any rotation.
        int x = 0;
        int y = 0;
    };
    std::vector<Pin> pins;
    // The pin whose default name is the name (any case); -1 when none.
    int FindPin(const char* pinName) const;
    // True for a hidden pin.
    bool IsPinClassFlagged(int pin) const;
    // The pin's default name; "" for an index outside the pins.
    std::string GetPinName(int pin) const;
    // ---- end: macro expansion ----
};
