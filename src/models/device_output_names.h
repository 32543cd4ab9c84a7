// The names of the internal device values that expressions may read as "device.variable" (M1.GM,
// Q1.BETA_DC ...), with the descriptions the name lists show. A device binds a name to one of its
// values through CDeviceInstance::OutputValue; these tables say which names exist for which family.
#pragma once

#include <span>

struct DeviceOutputName {
    const char* name;          // upper case
    const char* description;   // "" when the list shows none
    int family;                // the DeviceFamily the entry belongs to
};

// The entries of the families other than BSIM3 and BSIM4, in table order.
std::span<const DeviceOutputName> DeviceOutputNames();
// The BSIM3 instance values, the BSIM4 output names and the BSIM4 instance parameter names.
std::span<const char* const> Bsim3OutputNames();
std::span<const char* const> Bsim4OutputNames();
std::span<const char* const> Bsim4ParameterNames();

// The entry of a family with that name (compared byte for byte, upper case), or null.
const DeviceOutputName* FindDeviceOutputName(int family, const char* name);

// The output name (for CDeviceInstance::OutputValue) under which a device family keeps a
// capacitance field of the expression rows: family an ExprDeviceFamily, field an
// ExprCapacitanceField (expr/expr_symbols.h). The field's own name ("CGS" for kCapFieldCGS) unless
// the family keeps it under another; null for a field out of range.
const char* CapacitanceFieldOutputName(int family, int field);
