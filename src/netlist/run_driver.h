// The run driver: how an analysis prepares the run objects of its slots and runs one case on a run.
//
//   GenerateThreads: for every slot the analysis uses (slot 0 first)
//       make the slot (a copy of slot 0), bind it to the analysis, regenerate it when asked,
//       allocate its value store, generate it when it has no solution vector
//     then call the per-slot routine on every prepared slot
//   per run sequence: PrepareRunCase (seed, stepping, plot rows) -> RunCase per case
//       (set up the case, then RunRoutine) -> CollectRunResults
//   GenerateThread: netlist -> model check and update at 27 degrees -> matrix set-up (transient)
//
// The steps that belong to other subsystems (netlist generation, the model check and temperature
// update, the matrix set-up, plot expressions) are reached through CRunEngineHooks; the analysis's
// own steps are virtual operations of CG2DDoc (plots/g2d_doc.h).
#pragma once

class CThread;

// A run routine of an analysis: runs one case on the run object; 0 or a status.
using RunRoutineFn = int (*)(CThread* run, void* argument);
// A per-slot routine of CG2DDoc::GenerateThreads.
using SlotRoutineFn = int (*)(CThread* run, void* argument);

// The temperature at which a generation checks and updates the models.
constexpr double kGenerationTemperature = 27.0;
// The flags of the netlist generation a run driver asks for.
constexpr int kGenerateForAnalysis = 0x04;

// The steps of other subsystems. A hook left null stands for a step that does not exist yet: it does
// nothing, and the hooks that return a status give 0 (the netlist generator too: until it exists a
// generation builds nothing).
struct CRunEngineHooks {
    int (*generate)(CThread* run, int section, int flags) = nullptr;     // the netlist of a section
    int (*checkModels)(CThread* run, double temperature) = nullptr;      // model check
    int (*updateTemperature)(CThread* run, double temperature) = nullptr;// models updated to it
    int (*setUpMatrix)(CThread* run, int mode) = nullptr;                // matrix set-up
    void (*freeDeviceTexts)(CThread* run) = nullptr;
};
// Installs the hooks (a copy) and returns the previous ones.
CRunEngineHooks SetRunEngineHooks(const CRunEngineHooks& hooks);
const CRunEngineHooks& RunEngineHooks();

// The context of a command-script run: its output mode and plot-request word. Null when no script
// runs.
struct CScriptRunContext {
    int outputMode = 0;
    int plotRequest = 0;
};
extern CScriptRunContext* ActiveScriptRun;

// The seed of a case: the seed itself for case 0, else ((seed * case * 248273) >> 16) & 0x7fff in
// unsigned 32-bit arithmetic.
int CaseSeed(int seed, int caseIndex);
