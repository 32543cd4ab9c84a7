// The breakpoint list of a transient run: the future times, in run units, that the time loop must
// hit exactly (source corners, stimulus times, schedule changes, digital events, forced points).
//
//   AddBreakpoint(t, kind):  AC/DC runs keep nothing -> poll Esc, the document's abort -> drop
//       times outside [integer start, 2 000 000 000] -> walk from the head (or the insertion
//       cursor when it lies before t) -> analog and forced points within 10 units of a stored
//       one are dropped; a digital event snaps to a neighbour within 10 units and makes it a
//       digital entry -> link the new node in ascending order
//   StepToBreakpoint():  a step that ends within 1 % short of (or beyond) the first breakpoint is
//       set to land on it exactly
//
// The list is ascending and intrusive (CLinkList). Its last entry is the run's end, and the time
// loop ends when the list empties.
#pragma once
#include "support/link_list.h"

#include <cstdint>

class CThread;

// Kinds of breakpoints.
enum : uint8_t {
    kBreakpointAnalog = 0,     // cuts the analog step
    kBreakpointDigital = 1,    // a digital event; does not cut an analog step
    kBreakpointForced = 4,     // hit exactly and solved like a digital event point
};

constexpr uint32_t kBreakpointMergeUnits = 10;   // analog points this close are one

// One node of the list (allocated zeroed by the list).
struct Breakpoint {
    CLinkNode link;            // next, prev
    int32_t tag;               // 0 at allocation
    uint32_t time;             // run units
    int32_t key1;              // digital events: the event is (key1, key2)
    int32_t key2;
    int32_t payload;           // digital events: replaced when the same event is entered again
    uint8_t byte1;             // values passed by the caller
    uint8_t byte2;
    uint8_t kind;

    Breakpoint* Next() const { return reinterpret_cast<Breakpoint*>(link.next); }
    Breakpoint* Prev() const { return reinterpret_cast<Breakpoint*>(link.prev); }
};

// The run's breakpoint state (CThread::breakpoints).
class CBreakpointList {
public:
    CBreakpointList() { list.nodeSize = sizeof(Breakpoint); }
    CBreakpointList(const CBreakpointList&) = delete;
    CBreakpointList& operator=(const CBreakpointList&) = delete;

    Breakpoint* First() const { return reinterpret_cast<Breakpoint*>(list.head); }
    Breakpoint* Last() const { return reinterpret_cast<Breakpoint*>(list.tail); }
    int Count() const { return list.count; }
    bool Empty() const { return list.head == nullptr; }

    CLinkList list;
    // The node after which the last insertion happened (null: none) and whether insertions start
    // their walk there; the breakpoint set-up turns it on while the sources enter their streams.
    Breakpoint* cursor = nullptr;
    int32_t cursorInUse = 0;
    // Set when the present step was cut to end on the first breakpoint.
    int32_t atBreakpoint = 0;
    double stepBeforeCut = 0.0;    // the step before that cut
    uint32_t nextPointUnits = 0;   // integer time of the next point (set by the cut)
    // Forced points entered since the state passes last made them ordinary (each step's pass walks
    // the list only when there are some).
    int32_t forcedEntered = 0;
};

// Breakpoint list. Each entering routine returns 0, 15056 (Esc), 15002 (memory) or the analysis
// document's abort status.
int AddBreakpoint(CThread& run, uint32_t t, uint8_t byte1, uint8_t byte2, uint8_t kind, int32_t key1 = 0,
                  int32_t key2 = 0, int32_t payload = 0);

// The same for a time in seconds (times that no unit count can hold are dropped).
int AddBreakpointAtTime(CThread& run, double seconds, uint8_t byte1, uint8_t byte2, uint8_t kind);
void RemoveFirstBreakpoint(CThread& run);

// Cuts the present step to land on the first breakpoint when it ends within 1 % of it.
void StepToBreakpoint(CThread& run);

// Forced points p after every max(p, maximum step)-th time and after every analog breakpoint.
int AddDelayedBreakpoints(CThread& run, double p);

// A source's list of times (seconds) as analog breakpoints; nothing when skip is set.
int AddSourceTimeBreakpoints(CThread& run, const double* times, int count, bool skip);

// The times of the RELTOL and maximum-step schedules as analog breakpoints.
int AddScheduleBreakpoints(CThread& run);

// Deletes every breakpoint and frees the Laplace histories.
void ClearTransientHistory(CThread& run);

// Carries the breakpoints the previous run left over into this run's units (Retrace with a
// retrace count: past the old end; Leave: shifted back by the old Tmax); other modes empty the
// list. The present Tmax and time unit become the previous-run fields.
void CarryOverBreakpoints(CThread& run);
