// The component definitions the program knows before any component library is loaded: the parts a
// schematic needs to be netlisted (resistor, capacitor, inductor, diode, the SPICE V and I sources,
// ground) with their kinds and pin geometry, and the placeholder that stands in for a definition
// that is found nowhere.
//
// Pin geometry, grid units from the component's position (orientation 0): the two-pin passive parts
// and the diode lie horizontally, pin 1 at (0, 0) and pin 2 at (6, 0); the sources stand upright with
// the plus pin at (0, 0) and the minus pin at (0, 6); ground has its one pin at (0, 0).
#pragma once
#include "components/comp_def.h"

constexpr int kCompGround = 18;
constexpr int kCompNotFound = 47;           // the placeholder's kind
constexpr const char* kNotFoundDefinitionName = "Component Not Found";

// The definition of that name (any case); null when the starter set has none.
const CCompDef* FindStarterCompDef(const char* name);
// The placeholder definition (no pins).
const CCompDef* NotFoundCompDef();
