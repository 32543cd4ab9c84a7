// Display names of nodes: the "$ATOD" and "$DTOA" suffixes of analog-digital interface nodes. The
// node lookups themselves are operations of CThread (netlist/run_object.h, block "Node lookups,
// initial conditions and node classes").
#pragma once
#include <cstddef>
#include <string>

// Appends "$DTOA" for direction 2, else "$ATOD", when it fits in the buffer (size bytes).
void AppendInterfaceSuffix(char* buffer, size_t size, int direction);
// The display name of an interface node record: the decimal node number and its suffix.
std::string MakeInterfaceNodeName(int nodeNumber, int direction);
