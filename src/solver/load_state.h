// The load state of a run: what the device families read and write while they reserve their
// matrix elements and load them, iteration by iteration.
//
//   analysis mode (DC, transient, AC) + DC kind + iteration mode  -> CLoadFlags (derived per load)
//   active matrix + active element list + cursor                  -> where the next stamp goes
//   right-hand side, power totals                                 -> what a load adds beside the matrix
//
// The engine's set-up state (CMatrixSetUpState, engine/matrix_setup.h) extends it with the load
// order of the families; the stamping helpers over it are in solver/stamping.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Values SetUp derives from the options for the device loads and the convergence tests.
struct CDerivedTolerances {
    double first = 0.0;        // 0.01 × 2^(log10 RELTOL)
    double bypass = 0.0;       // RELTOL × 0.001 (RELTOLb, the MOSFET bypass tolerance)
    double third = 0.0;        // RELTOL × 0.001
    double reltol = 0.0;       // copies of the options
    double abstol = 0.0;
    double vntol = 0.0;
    double quasiRelative = 0.0;  // max(RELTOL × 0.1, 0.001)
    double quasiAbsolute = 0.0;  // max(VNTOL × 0.1, 1e-6)
};

// Flags recomputed by Devices at every load for the device loads to read (0 or 1 each).
struct CLoadFlags {
    int32_t operatingPointOrPseudoTransient = 0;
    int32_t solutionVoltages = 0;     // take terminal voltages from the solution
    int32_t transientOrAc = 0;
    int32_t transientOpWithUic = 0;
    int32_t capacitanceComputation = 0;
    int32_t uicStart = 0;
    int32_t newTimePoint = 0;
    int32_t chargeNeeded = 0;
    int32_t pssCharge = 0;
};

// Analysis modes and iteration modes of a run.
enum : int32_t {
    kAnalysisModeDc = 1,
    kAnalysisModeTransient = 2,
    kAnalysisModeAc = 3,
};
// Sets a run's analysis mode for a scope and puts the mode it found back on every way out
// (returns and exceptions alike), so that a caller never sees the mode of a finished phase.
class CAnalysisModeScope {
public:
    CAnalysisModeScope(int32_t& mode, int32_t scoped) : mode_(mode), saved_(mode) { mode_ = scoped; }
    ~CAnalysisModeScope() { mode_ = saved_; }
    CAnalysisModeScope(const CAnalysisModeScope&) = delete;
    CAnalysisModeScope& operator=(const CAnalysisModeScope&) = delete;

private:
    int32_t& mode_;
    const int32_t saved_;
};

enum : int32_t {
    kDcKindOperatingPoint = 1,
    kDcKindTransientOperatingPoint = 2,
    kDcKindSweepPoint = 3,
};
enum : int32_t {
    kIterateFloating = 1,
    kIterateJunctionInit = 2,
    kIterateFixed = 3,
    kIterateSmallSignal = 4,
    kIterateInitialTransient = 5,
    kIteratePredictor = 6,
};

// The reserved elements of one matrix in reservation order, as the addresses of their values: the
// load pass walks them with one index, stamp by stamp.
// Its storage comes from the checked allocator, so a shortage shows as a failed reservation.
class CElementList {
public:
    CElementList() = default;
    CElementList(const CElementList&) = delete;
    CElementList& operator=(const CElementList&) = delete;
    ~CElementList() { RemoveAll(); }
    // Appends an element; false when memory runs out.
    bool AddNew(double* value);
    void RemoveAll();
    void Swap(CElementList& other) noexcept
    {
        std::swap(items, other.items);
        std::swap(count, other.count);
        std::swap(room, other.room);
    }
    std::span<double* const> Items() const { return {items, static_cast<size_t>(count)}; }

    double** items = nullptr;
    int32_t count = 0;
    int32_t room = 0;
};

class CSparseMatrix;

struct CLoadState {
    // Made and destroyed where the matrix is known (load_state.cpp): the header names it only.
    CLoadState();
    ~CLoadState();
    CLoadState(const CLoadState&) = delete;
    CLoadState& operator=(const CLoadState&) = delete;

    CDerivedTolerances tolerances;

    // Iteration state, set by the analyses and the Newton iteration.
    int32_t analysisMode = 0;          // kAnalysisMode*
    int32_t dcAnalysisKind = 0;        // kDcKind*
    int32_t uic = 0;                   // initial conditions in place of an operating point
    int32_t loadFlag = 0;              // 0 set-up pass, 1 load pass
    int32_t pseudoTransient = 0;       // an operating point by pseudo-transient run is in progress
    int32_t lastIterationCount = 0;
    int32_t acceptedPoints = 0;
    int32_t hasPssChargeList = 0;      // a periodic-steady-state charge list exists
    CLoadFlags flags;

    // Run-time values SetUp gives their defaults.
    int32_t digitalEventFlags[2] = {0, 0};
    double stepGrowthCaps[2] = {1.0, 1e30};
    double stepRatioCaps[2] = {1e30, 1e30};   // lowered during a load by cores and A-to-D inputs
    double transientControls[2] = {1.0, 2.0};

    // The two matrix/list pairs and the active one.
    std::unique_ptr<CSparseMatrix> dcMatrix;
    CElementList dcElements;
    std::unique_ptr<CSparseMatrix> transientMatrix;
    CElementList transientElements;
    std::unique_ptr<CSparseMatrix>* activeMatrix = nullptr;
    CElementList* activeElements = nullptr;
    int32_t matrixReady = 0;
    int32_t matrixSize = 0;            // unknowns (NumberBranchUnknowns)

    // The walk of the active list: how many elements lie before the next one.
    int32_t cursorIndex = 0;
    // A stamp found no reserved element left; it went into overrunSink.
    int32_t overrun = 0;
    double overrunSink = 0.0;

    // Vectors of one double per unknown plus ground (the present solution is the run's realSolution).
    std::vector<double> rhs;
    std::vector<double> previousSolution;
    std::vector<double> savedSolutions[2];
    std::vector<double> spareSolution;

    int32_t stateCount = 0;
    int32_t retraceCounter = 0;
};
