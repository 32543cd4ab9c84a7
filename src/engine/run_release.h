// The release of a run (CThread::ReleaseRun) and the values it leaves on the schematic.
//
//   ReleaseRun(full):  animated parts of a schematic main run -> "Clearing arrays." -> load order,
//       model lists -> DC and transient matrix with their element lists -> [full: library index
//       cache] -> schematic values kept (full, with a solution) and generated data freed
//       -> every vector of the run freed, sizes 0 -> the families free their histories
//
// The devices, matrices and vectors are freed here directly; what the application and the documents
// keep of a run (the main frame, the schematic's value records and animated parts, the node table
// and display records of the generation) is reached through the installed CRunReleaseSite.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CThread;
class CElementList;
class CSparseMatrix;

// Bits of the generated data that a release frees: everything, or everything but the node table.
constexpr int kFreeAllGenerated = 2047;
constexpr int kFreeAllButNodeTable = 2039;

// One value shown on the schematic: a probe point's node and the run's value there.
struct CNodeValueRecord {
    int32_t node = 0;        // node index (analog or digital)
    int32_t digital = 0;     // 1: a digital node
    double values[2] = {};   // real value, or complex pair; a digital record holds the state in [0]
};

// What the release of a run asks of the application and the documents above the engine. The
// defaults are those of a program without windows, and each is a true "nothing to do" there: no main
// frame is busy, no analysis document is pending, no schematic shows values or animated parts, and
// no document keeps records of the generation beside the run's devices. The windows install their
// site (SetRunReleaseSite) when they exist.
class CRunReleaseSite {
public:
    virtual ~CRunReleaseSite() = default;
    // The main frame is busy (values are then not taken, the node table stays).
    virtual bool MainFrameBusy() const;
    // The application holds a pending analysis document (values are then not taken).
    virtual bool PendingAnalysisDocument() const;
    // The value records of the run's main section; null when it has none.
    virtual std::vector<CNodeValueRecord>* MainSectionValues(CThread& run);
    // The generated data the documents keep of the run, by bits (kFreeAllGenerated,
    // kFreeAllButNodeTable); the run's own devices are freed by the release itself.
    virtual void FreeGeneratedRecords(CThread& run, int bits);
    virtual void UpdateAnimatedParts(CThread& run);
    // The display records of the run's objects and the analysis document's reference to the
    // run's values.
    virtual void ReleaseGenerationData(CThread& run);
};
// Installs the site (null: the defaults) and returns the previous one (null when none was).
CRunReleaseSite* SetRunReleaseSite(CRunReleaseSite* site);
CRunReleaseSite& RunReleaseSite();

void DestroyMatrixAndList(CThread& run, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements);

// Hands a matrix and its element list to the other slot (emptied first); the active pointers
// follow them.
void MoveMatrixAndList(CThread& run, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements,
                       std::unique_ptr<CSparseMatrix>& toMatrix, CElementList& toElements);

// The DC pair, the transient pair and the AC matrix with its list.
void DestroyMatrixAndList(CThread& run);
void UpdateSchematicValues(CThread& run, int releasing);
