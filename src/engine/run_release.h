// The release of a run (CThread::ReleaseRun) and the values it leaves on the schematic.
//
//   ReleaseRun(full):  animated parts of a schematic main run -> "Clearing arrays." -> load order,
//       model lists -> DC and transient matrix with their element lists -> [full: library index
//       cache] -> schematic values kept (full, with a solution) and generated data freed
//       -> every vector of the run freed, sizes 0 -> the families free their histories
//
// The steps that belong to other subsystems (generated netlist data, display objects, the
// schematic's value records) are reached through CRunReleaseHooks.
#pragma once
#include <cstdint>
#include <vector>

class CThread;

// Bits of the generated data that a release frees: everything, or everything but the node table.
constexpr int kFreeAllGenerated = 2047;
constexpr int kFreeAllButNodeTable = 2039;

// One value shown on the schematic: a probe point's node and the run's value there.
struct CNodeValueRecord {
    int32_t node = 0;        // node index (analog or digital)
    int32_t digital = 0;     // 1: a digital node
    double values[2] = {};   // real value, or complex pair; a digital record holds the state in [0]
};

// A null hook is a step that does not exist yet. freeGenerated defaults to deleting the run's
// devices (CThread::DeleteAllDevices).
struct CRunReleaseHooks {
    bool (*mainFrameBusy)() = nullptr;
    // The application holds a pending analysis document (values are then not taken).
    bool (*pendingAnalysisDocument)() = nullptr;
    // The value records of the run's main section; null when it has none.
    std::vector<CNodeValueRecord>* (*mainSectionValues)(CThread* run) = nullptr;
    void (*freeGenerated)(CThread* run, int bits) = nullptr;
    void (*updateAnimatedParts)(CThread* run) = nullptr;
    // The run's random-value array, the temporary generation buffer, the display records of the
    // run's objects and the analysis document's reference to the run's values.
    void (*releaseGenerationData)(CThread* run) = nullptr;
};
CRunReleaseHooks SetRunReleaseHooks(const CRunReleaseHooks& hooks);
const CRunReleaseHooks& RunReleaseHooks();
