// The run's side of the running functions: the state passes of its expressions and the services
// the running functions call (expr/running_functions.h says what each pass does).
#pragma once
#include "expr/run_header_lists.h"

#include <vector>

struct CMathErrorContext;
class CThread;

// The headers of the groups (RunHeaderGroup bits): the X headers of the document's rows, then
// their Y headers, the measurement headers, the device-value lists' headers.
void CollectRunHeaders(const CThread& run, int groups, std::vector<CRunHeaderRef>& out);

// Runs CRPNHeader::RunStatePass(kind) on every header: kind 2 reset, 0 and 3 commit, 1
// breakpoints, 4 history. guard: the context the passes run inside (null: none of their own).
// A breakpoint pass ends with the run's delay breakpoints made ordinary. The status of the last
// header that ran (a breakpoint pass stops at its first failure). groups: the RunHeaderGroup bits
// of the headers that take part.
int RunStatePasses(CThread& run, CMathErrorContext* guard, int kind, int groups = kRunHeaderAll);

// Commits the running minima and maxima of every header that holds them (after an accepted point).
void CommitExtremes(CThread& run);

// Breakpoints of STP and IMPULSE calls with constant arguments (transient runs). 0 or the
// first failing status of the breakpoint list.
int AddStepBreakpoints(CThread& run);

// New values for the random nodes of the opcode (RND 99, RNDR 179, RNDC 180, RNDI 181) in the
// rows' headers and the device-value lists; a run outside slot 0 takes the RNDR values of its
// device-value lists from slot 0.
void RefreshRandomValues(CThread& run, int opcode);
void RefreshRandomNodesOfList(CThread& run, int list, int opcode);

// Copies the RNDR values of the device-value lists from the run of slot 0, pairing lists whose
// header counts agree, header by header.
void CopyRandomValues(CThread& run, const CThread& source);

// Rebuilds the RNDI table from every header and, in transient runs, adds the breakpoints of
// every positive interval a: start + k a up to the first one beyond TMAX. 0 or a status.
int BuildIntervalRandomTable(CThread& run);

// New values for the RNDI nodes whose interval divides the present time (within 1e-14 s).
void RefreshIntervalRandoms(CThread& run);
void FreeIntervalRandomTable(CThread& run);

// flag 0: notes the device-value lists that read random values, refreshes RNDR and RND, and
// returns whether a list reads RND or RNDC/RNDI values. flag 1: the same note, or any row header
// reading them, without refreshing.
int ScanRandomUse(CThread& run, int flag);

// The sweep's start and end by analysis kind (frequency, DC value or time); 0 for other kinds.
double GetSweepStart(const CThread& run);
double GetSweepEnd(const CThread& run);

// Points the start values SUM, AVG and RMS read (startTime, avgStartTime) at the sweep start.
void SetRunningStarts(CThread& run);

// The run start of the passes: start values, random values, the reset pass (which leaves out the
// rows of transient and AC runs with the state variables Leave or Retrace), then (transient runs)
// the step and RNDI breakpoints. 0 or the first failing status.
int StartStatePasses(CThread& run);

// An accepted point: the commit pass, the history pass, then the running extremes. 0 or the
// first failing status.
int CommitStatePasses(CThread& run);
