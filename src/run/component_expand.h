// Expanding the netlist's elements into device instances.
//
// After the subcircuits are expanded and the nodes numbered, every component element of the run
// becomes one or more device instances in its family's list. Each device family installs the
// expander of the component kinds it builds; the generation loop looks the expander up by the
// element's component kind.
#pragma once

class CCirRecord;
class CThread;

// Makes the device instances of one element: 0, 15002 when memory runs out, or 15055 after a
// reported error.
using ComponentExpander = int (*)(CThread& run, CCirRecord& element);

// Installs the expander of a component kind (null removes it) and returns the one it replaces.
ComponentExpander SetComponentExpander(int compKind, ComponentExpander expander);
// The expander of the kind; null when no family builds that kind.
ComponentExpander GetComponentExpander(int compKind);

// The node number of an element's pin (0 is ground); -1 when the pin is not bound to a node of the
// run's node table.
int ElementPinNode(const CThread& run, const CCirRecord& element, int pin);

// Installs the expanders of every device family the program has, and the generation steps the
// families carry out after the walk (the couplings of K devices, the shunt elements of the
// options). Called once at start-up (the tests call it themselves); calling it again changes nothing.
void InstallDeviceExpanders();
