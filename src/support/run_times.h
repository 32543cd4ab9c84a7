// Elapsed-time accumulators of one run (milliseconds of tick-count differences). Every run object
// holds one; a circuit document holds the sum of its runs' blocks.
#pragma once
#include "support/virtual_object.h"

#include <cstdint>

class CRunTimes : public CVirtualObject {
public:
    enum Slot {
        kSolve = 0,          // matrix solution: "Solve Time"
        kAnalysisLoop = 1,   // the transient and AC loops
        kAcceptPoint = 2,    // accepting a time point
        kTimeStep = 3,       // time steps from truncation errors
        kLoad = 4,           // device load: "Load Time"
        kTransientPhase = 5, // a further transient phase
        kNumericOutput = 6,  // "Numeric Output Time"
        kSlotCount = 7
    };

    CRunTimes() = default;
    void Reset()
    {
        for (uint32_t& t : ms)
            t = 0;
    }

    uint32_t ms[kSlotCount] = {};
};
