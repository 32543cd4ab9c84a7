// The grid unit and the component kinds of the schematics that tests draw part by part.
#pragma once
#include "netlist/node_numbering.h"

inline constexpr int kG = kSchematicGridUnit;
inline constexpr int kResistor = 2;
inline constexpr int kVoltage = 30;
inline constexpr int kGround = 18;
