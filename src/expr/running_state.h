// State records of the operations that depend on the history of an analysis. A code node of such an
// operation owns one record, zeroed when the code is built and freed with the node; the values
// separate what the current point computed from what the last accepted point committed.
#pragma once
#include "support/complex_math.h"

#include <cstddef>
#include <cstdint>

// Size of the state record of a stateful operation; 0 for every other operation.
size_t StateRecordSize(int opcode);

struct CPhaseState {          // PH, PHASE, P
    CComplex currentPhase;
    CComplex committedPhase;
};

struct CGroupDelayState {     // GD
    CComplex currentPhase;
    CComplex committedPhase;
    double currentDelay;
    double previousDelay;
    double delayBefore;
};

struct CSumState {            // SUM
    CComplex currentX;
    CComplex committedX;
    CComplex currentY;
    CComplex committedY;
    CComplex currentIntegral;
    CComplex committedIntegral;
    uint8_t startGiven;       // the start was given (the code builder's mark in the operand, bit 0)
    uint8_t overTime;         // x is the run's time itself (bit 1 of that mark)
    uint8_t startCarried;     // start stands for the start argument (a run continued from a file)
    int32_t pointCount;
    double start;             // the start counted from: the argument's, or the carried one
};

struct CDelState {            // DEL
    CComplex currentY;
    CComplex committedY;
};

struct CAverageState {        // RMS and AVG
    CComplex committedX;
    CComplex currentResult;
    CComplex committedResult;
    CComplex committedY;
    CComplex currentY;
    CComplex currentX;
    double start;             // the start counted from: the argument's, or the carried one
    uint8_t startCarried;     // start stands for the start argument (a run continued from a file)
};

struct CLastState {           // LAST
    CComplex* ring;           // n values, oldest first
    CComplex current;
};

struct CDelayState {          // analog DELAY: two histories of 16-byte entries
    CComplex* timeHistory;
    CComplex* valueHistory;
};

struct CExtremeState {        // MINR and MAXR
    CComplex committed;
    CComplex current;
};

struct CAddState {            // ADD of two stored curves
    int32_t rowA;
    int32_t rowB;
    double xA;
    double xB;
    int32_t hintA;
    int32_t hintB;
    int32_t active;
};
