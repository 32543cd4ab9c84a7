// The operations that depend on the history of an analysis (SUM, AVG, RMS, DEL, LAST, DELAY, PH,
// GD, MINR, MAXR) and the stored random values. Shared by the action table (rpn_ops.cpp) and the
// run's state passes; no other code calls the actions.
//
// A normal evaluation computes from the committed state and the current point and writes only the
// "current" fields; the passes of CRPNHeader::RunStatePass do the rest:
//   reset pass (statePass and resetPass):  every record back to its start values
//   commit pass (statePass):               committed := current (MINR and MAXR: CommitExtremes)
//   breakpoint pass (breakpointPass):      SUM, AVG, RMS ask for a breakpoint at their start,
//                                          DELAY for its delayed breakpoints
//   history pass (historyPass):            DELAY records (T, value) in its histories
// In a breakpoint or history pass the operations leave their first argument and change nothing else.
#pragma once
#include "support/complex_math.h"
#include "expr/rpn_eval_frame.h"

#include <cstdint>
#include <vector>

struct CDelayState;
class CRPNHeader;

int OpSum(EvalFrame& f, CRPNNode& node);
int OpAverage(EvalFrame& f, CRPNNode& node);      // AVG and RMS
int OpDel(EvalFrame& f, CRPNNode& node);
int OpLast(EvalFrame& f, CRPNNode& node);
int OpDelay(EvalFrame& f, CRPNNode& node);
int OpPhase(EvalFrame& f, CRPNNode& node);        // PH
int OpGroupDelay(EvalFrame& f, CRPNNode& node);   // GD
int OpRunningExtreme(EvalFrame& f, CRPNNode& node);   // MINR and MAXR
int OpIntervalRandom(EvalFrame& f, CRPNNode& node);   // RNDI

// The phase of z in degrees, continued from the previous phase: once points have been plotted
// (plottedPoints not 0), a jump of more than 180 degrees is taken as a wrap and undone by the
// multiple of 360 (up to 57600) that makes it smallest.
double UnwrapPhaseDeg(const CComplex& z, double previous, int plottedPoints);

// The capacity of DELAY's histories in entries (16 bytes each); 0 without a time history.
int32_t EntryCount16(const CDelayState& state);
// The number of entries in use (entry 0 included) of DELAY's time history; 0 without one.
int32_t DelayEntryCount(const CDelayState& state);
// Grows both histories of DELAY by 250 entries (4000 bytes each). 0 or 15002 (the histories are
// then as they were).
int GrowDelayHistories(CDelayState& state);
// Frees both histories.
void ClearDelayState(CDelayState& state);

// The state of one running function kept apart from its code (between the cases and runs of an
// analysis): its operation, the node's place in the code (counting every node from the first) and
// copies of its state record and of the buffers LAST and DELAY hang on it.
struct CKeptRunningState {
    int32_t opcode = 0;
    int32_t position = 0;
    std::vector<unsigned char> record;
    std::vector<CComplex> first;    // LAST: its n values; DELAY: its time history
    std::vector<CComplex> second;   // DELAY: its value history
};
// Appends the states of the running functions of the header's code in code order. 0 or 15002 (out
// then holds the states copied so far).
int KeepRunningStates(const CRPNHeader& header, std::vector<CKeptRunningState>& out);
// Gives the kept state to the node at its position when that node has its operation (LAST only with
// as many values); false when it has not. 0 or 15002 (DELAY's histories could not be made; the
// node then starts afresh).
int GiveRunningState(CRPNHeader& header, const CKeptRunningState& kept, bool* given);

// The running states of a header in a state-variables file's history record (written by the family
// whose device expressions the header belongs to), as doubles: per stateful node its operation, its
// place in the code and what it has committed: DEL its last value, LAST its n values, MINR and MAXR
// their extremes, PH and GD their phases (and delays), DELAY its history of accepted points (times
// relative to origin, the present time of the run) and the value of its last point, SUM whether
// its x is the run's time, its last point (x, y), integral and point count and the start it
// counts from, AVG and RMS their last point (x, y), result and start (x and the start relative to
// origin when they are times). A run that reads them counts from the writing run's start in its
// own time: its SUM, AVG and RMS go on as one long run's would.
void WriteRunningStates(const CRPNHeader& header, double origin, std::vector<double>& out);
// Reads what WriteRunningStates wrote for the same code (times relative to origin, the reading
// run's present time): false for values that do not fit the code (another operation or place, a
// LAST of another length, a DELAY history that does not ascend or lies after the writing run's end,
// a SUM over another x or with a count that is no count, values left over or missing); with commit the nodes take them. 0, or 15002 when DELAY's histories
// could not be made (the node then starts afresh).
bool RunningStatesFit(CRPNHeader& header, const std::vector<double>& values);
int TakeRunningStates(CRPNHeader& header, const std::vector<double>& values, double origin);

// A recompiled expression keeps its running states: when fresh and old code have as many nodes,
// every stateful node of fresh (up to the first operation where the two differ) takes the state
// record of its old counterpart, and old gets fresh's unused record to free with its code.
void HandOverRunningStates(CRPNHeader& fresh, CRPNHeader& old);
