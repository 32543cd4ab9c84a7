// The set-up of a programmable logic array of a run: its fuse map, from the DATA text of its U
// line or from the JEDEC file its FILE names (looked for beside the netlist, then in the circuit's
// data folders), and the fused terms of each of its outputs. Every fault is reported against the
// array's U line; a fault of a JEDEC file names the file and the line of the failing field.
#pragma once
#include "digital/pla.h"

#include <vector>

class CThread;
class CCirRecord;
struct CDigitalDef;

namespace digital {

struct CPlaArray {
    const CPlaKind* kind = nullptr;
    int inputs = 0;    // the pins of the array: its inputs, then its outputs
    int outputs = 0;
    CFuseMap map;
    std::vector<std::vector<CPlaTerm>> terms;   // per output, its terms in input order
};

// The model-type code of the timing model of arrays ("UPLD").
constexpr int kModelUPld = 27;

// 0, or 15055 after the message, or 15002 when memory runs out.
int ReadPlaArray(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CPlaKind& kind,
                 CPlaArray& array);

} // namespace digital
