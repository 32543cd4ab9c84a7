// The run object: one simulation run of a circuit. Only what the floating-point guard and name patterns
// need exists yet.
#pragma once
#include "netlist/run_names.h"
#include "support/fp_guard.h"

#include <span>
#include <string>
#include <thread>

class CNameArray;

class CThread {
public:
    CMathErrorContext mathErrorContext;  // the run's own guard state; names the thread that computes it
    int slotIndex = 0;                   // run slot of the circuit document (0 = main run); selects the math-error slot
    CRunNameTables nameTables;           // elements, nodes, sections and levels as name patterns see them

    // Adds the names that match a pattern ending in '@': "P@" the elements that take part in the run,
    // "@@" every node (analog, then digital, by number, without scope prefix), "P@@" the nodes of the
    // node table. Names of hidden sections are left out.
    void CollectMatchingNames(const char* pattern, CNameArray& names) const;
    // A node name without the scope prefix of its circuit level; "0" stays "0".
    std::string StripScopePrefix(const std::string& name, int level) const;
};

// Number of run slots of a circuit document: twice the logical processors.
int RunSlotCount();

// The run slots of the circuit document in analysis, set by the analysis while it runs (empty: none).
void SetRunsInAnalysis(std::span<CThread* const> runs);
// The first run in analysis whose math-error context names the thread; null when none.
CThread* FindRunOfThread(std::thread::id thread);

// The context under which the calling thread computes: the global one on the user-interface thread,
// else the context of its run in analysis; null when there is none.
CMathErrorContext* GetCurrentMathErrorContext();
