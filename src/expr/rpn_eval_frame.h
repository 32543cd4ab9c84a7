// The working state of one running evaluation and the table of operation actions; shared by the
// evaluation driver (rpn_eval.cpp) and the actions (rpn_ops.cpp), not by other code.
#pragma once
#include "expr/eval_slot.h"
#include "expr/rpn_header.h"

#include <span>

class CExprRun;
class CFourierStore;

struct EvalFrame {
    CRPNHeader& header;
    CExprRun& run;
    EvalSlot* stack;              // the run's stack
    int sp;                       // top slot of this evaluation
    int base;                     // stack index at entry; this evaluation's slots lie above it
    bool complex;                 // local complex flag (starts as the header's complexMode)
    bool spice3;                  // comparisons and logic give the run's logic levels
    double logicThreshold;
    double logicOne;
    double logicZero;
    bool statePass;
    int analysisKind;
    CFourierStore* store;         // set only in store mode
    bool replay;                  // store mode: a replay pass
    int point;                    // store mode: the point index of this pass
    bool stop;                    // a replay pass reached its Fourier function
};

// One operation: its action, run on the top slots, and how many values it needs on the stack.
using EvalAction = int (*)(EvalFrame& frame, CRPNNode& node);
struct EvalOp {
    EvalAction action;
    int needs;
};

// The operation of an opcode; codes without an action end the evaluation with status 1.
const EvalOp& EvalOpOf(int opcode);

// The actions that read results kept outside the run (other plot rows, measurements, performance
// and stability results, .ARRAY variables) live with the documents, whose layer installs them at
// start-up; until then their codes have no action. A null action removes one.
void InstallEvalAction(int opcode, EvalAction action, int needs);
bool EvalActionInstalled(int opcode);
// A layer's actions as a table: the codes first to last share one action.
struct EvalActionRange {
    int first;
    int last;
    EvalAction action;
    int needs;
};
void InstallEvalActions(std::span<const EvalActionRange> rows);
// Whether every code of the rows has an action.
bool EvalActionsInstalled(std::span<const EvalActionRange> rows);

// Evaluates a sub-expression of the frame's header (DER, SERIES, PROD bodies) on the same stack,
// above the frame's slots. A failure is passed on: 15060 with the sub-expression's message copied
// into the frame's header.
int EvaluateNested(EvalFrame& frame, CRPNHeader& nested, CComplex& value);
