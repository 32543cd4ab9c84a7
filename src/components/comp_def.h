// A component definition: what a component of the library, or a definition generated for netlist
// elements that have none, tells about its kind and pins.
#pragma once
#include <string>

struct CCompDef {
    std::string name;     // generated ones: the kind's SPICE prefix, a running number and "$"
    std::string memo;
    std::string link;
    int compKind = 0;
    int pinCount = 0;
    bool generated = false;
};
