// The states of the running functions of a 2D analysis's rows (SUM, AVG, RMS, DEL, LAST, DELAY, PH,
// GD, MINR, MAXR) carried from the end of one case or run to the start of the next, with the state
// variables option Leave or Retrace: the document keeps them by expression and node.
#pragma once
#include "expr/running_functions.h"

#include <cstdint>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;

struct CExpressionState {
    int32_t identity = 0;      // the expression: its row, X or Y
    std::string text;          // and its text
    CKeptRunningState state;
};

struct CExpressionStateSet {
    std::vector<CExpressionState> records;
};

// At the end of a case: with Leave or Retrace (never in a DC sweep) the set is replaced by the
// states of the rows' running functions. No memory: the set stays empty and the run goes on.
void SaveExpressionStates(CG2DDoc& doc, CThread& run);
// At the start of a case (its rows compiled): under the same condition the rows' running functions
// are reset (the run's own reset pass leaves them out then) and every record gives its state to the
// node of its expression (same identity, same text regardless of case) at its position when that
// node has its operation; other records are passed over.
void RestoreExpressionStates(CG2DDoc& doc, CThread& run);
// The analysis ends: the next one starts its running functions afresh.
void FreeExpressionStates(CG2DDoc& doc);
