// The run driver: how an analysis prepares the run objects of its slots and runs one case on a run.
//
//   GenerateThreads (plots/g2d_runs.h): for every slot the analysis uses (slot 0 first)
//       make the slot (a copy of slot 0), bind it to the analysis, regenerate it when asked,
//       allocate its value store, generate it when it has no solution vector
//     then call the per-slot routine on every prepared slot
//   per run sequence: PrepareRunCase (seed, stepping, plot rows) -> RunCase per case
//       (set up the case, then RunRoutine) -> CollectRunResults
//   GenerateRun: netlist -> model check and update at 27 degrees -> matrix set-up (transient)
//
// The generation's steps are the netlist's and the engine's own routines, called directly
// (CRunGenerationSteps); what the driver asks of the analysis goes through the run's analysis site
// (netlist/analysis_site.h: the regeneration check, stepping, plot rows, the optimizer).
#pragma once
#include "netlist/generation_steps.h"

class CThread;

// A run routine of an analysis: runs one case on the run object; 0 or a status.
using RunRoutineFn = int (*)(CThread* run, void* argument);
// A per-slot routine of GenerateThreads (plots/g2d_runs.h).
using SlotRoutineFn = int (*)(CThread* run, void* argument);

// The temperature at which a generation checks and updates the models.
constexpr double kGenerationTemperature = 27.0;

// The steps of one generation of a run. Each calls the run's own routine; the driver's tests derive
// from it to see the order in which GenerateRun takes them.
class CRunGenerationSteps {
public:
    virtual ~CRunGenerationSteps() = default;
    virtual int Generate(CThread& run, int section, int flags);        // the netlist of a section
    virtual int CheckModels(CThread& run, double celsius);             // model check
    virtual int UpdateTemperature(CThread& run, double celsius);       // models updated to it
    virtual int SetUpMatrix(CThread& run, int mode);                   // DC matrix set-up
};

// Generates the run: netlist of the main section (analysis commands ignored, plot expressions
// dropped), then under the floating-point guard the model check and temperature update at 27
// degrees, and in a transient analysis the matrix set-up (not when the optimizer drives the runs).
// An exception becomes the run's error text (kStatusTextStoredAside). CThread::GenerateThread takes
// the run's own steps.
int GenerateRun(CThread& run, CRunGenerationSteps& steps);

// The seed of a case: the seed itself for case 0, else ((seed * case * 248273) >> 16) & 0x7fff in
// unsigned 32-bit arithmetic.
int CaseSeed(int seed, int caseIndex);

int PrepareRunCase(CThread& run);
int RunRoutine(CThread& run, int (*routine)(CThread* run, void* argument), void* argument);
int RegenerateIfNeeded(CThread& run);
void SeedForCase(CThread& run, int seed, int caseIndex);
