// Node classes: mixed analog/digital nodes are split by interface instances, then every node is
// given its class (0 analog, 1 digital) and a compact number within its class.
//
//   CreateInterfaceElements:  node-use table (pins per node number) -> class mask per node (1
//       analog pin, 2 digital pin) and direction (an output pin makes it D-to-A) -> per mixed node:
//       the digital pins move to "<node>$ATOD" / "<node>$DTOA" and one interface subcircuit
//       instance (named by the digital part's I/O model) joins the two nodes.
//   RemapDigitalNodes:  node groups (entries per number) -> each group takes the class of the
//       first pin on it -> analog 1, 2, ... (ground 0) and digital 1, 2, ... in node-table order
//       -> pins take their node's new number (-1 for a pin of the other class).
#pragma once
#include "netlist/subckt_lookup.h"

#include <cstdint>
#include <string>
#include <vector>

class CCirRecord;
class CThread;

// Interface directions.
constexpr int kInterfaceAtoD = 1;   // the digital pins on the node are inputs
constexpr int kInterfaceDtoA = 2;   // at least one digital pin on the node is an output

// Node classes of the node table.
constexpr int32_t kNodeUnclassified = -1;
constexpr int32_t kNodeAnalog = 0;
constexpr int32_t kNodeDigital = 1;

// Component kinds the interface code makes.
constexpr int kCompKindMacro = 22;   // subcircuit instances are kCompKindSubckt (netlist/subckt_lookup.h)

// For every node number, the pins on it: the elements and each element's pin index.
class CNodeUseTable {
public:
    struct CUse {
        CCirRecord* element;
        int32_t pin;
    };
    // Counts and fills the pins of the devices (the run's active elements but its macro and
    // subcircuit instances) by node number. 0, or 15002 when memory runs out.
    int Build(CThread& run, const std::vector<CCirRecord*>& devices);
    void Free() { uses.clear(); }
    std::vector<std::vector<CUse>> uses;   // indexed by node number
};

// What an interface instance takes from the digital part's I/O model at the part's I/O level.
struct CInterfaceModel {
    std::string atod;        // interface subcircuit of an A-to-D node (ATODn)
    std::string dtoa;        // interface subcircuit of a D-to-A node (DTOAn)
    double inputLoad = 0.0;  // INLD
    double outputLoad = 0.0; // OUTLD
    double drvh = 0.0;
    double drvl = 0.0;
    std::string digpower;    // power-supply subcircuit; empty: none
};
// Resolves the I/O model of a digital part at its I/O level (1 to 4). 0, or 15055 after the
// failure was reported.
using InterfaceModelResolver = int (*)(CThread* run, CCirRecord* part, int ioLevel, CInterfaceModel& model);
// Replaces the resolver (null restores the one that reads the run's "UIO" models); returns the
// previous one.
InterfaceModelResolver SetInterfaceModelResolver(InterfaceModelResolver resolver);

// 1 when the element's pin is digital (by the pin class of its kind; interface lines decide per
// pin), else 0.
int IsDigitalPin(const CThread& run, const CCirRecord* element, int pin);
// The number of input pins of a digital element: a digital pin at or above it is an output.
int DigitalInputPinCount(const CThread& run, const CCirRecord* element);
// 1 when name stands in the list as a whole word: after a blank or ':' and before a blank, '=' or
// ';' (or the end of the list).
int ParamListHasName(const char* list, const char* name);
