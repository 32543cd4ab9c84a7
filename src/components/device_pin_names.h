// Component kinds by display name and the device pin names of a kind, as .TIE statements of a
// schematic name them.
#pragma once
#include "components/comp_kind_table.h"

// The index of the kind's device pin of that name (any case); -1 when the kind has no pin of that
// name (kinds without device pin names have none).
int FindDevicePin(int compKind, const char* pinName);
