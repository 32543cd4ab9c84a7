// Component kinds as the device references of expressions see them: the variable mask of a kind
// number (components/comp_kinds.h), including the kinds that no netlist element line names, and
// the kind groups the references choose their steps by.
#pragma once
#include <cstdint>

// The display name of a component kind number; "" for a kind the program does not know.
const char* DeviceKindName(int kind);
// The variable mask of a component kind number; 0 for an unknown kind.
uint32_t DeviceKindMask(int kind);
// Independent sources, whose conductance and impedance read with a minus sign.
bool IsSourceKind(int kind);
