// Matrix set-up, element reservation and the per-iteration device load.
//
//   SetUp(zero, matrix, list):  derived tolerances -> run-time defaults -> number the unknowns
//       -> active pair := (matrix, list) -> create the matrix when missing -> [zero the solutions]
//       -> set-up pass: Devices() with the load flag clear (every family reserves its elements in
//          load order, then loads once) -> PreorderMNA
//   Devices():  derived load flags -> [set-up pass: SetupAllDevices] -> ClearForLoad
//       -> PrepareLoad of every family -> LoadDevices of every family in load order
//       -> FinishLoad of every family -> node conditions
//
// Reserve equals load: a family's SetupDevices appends one list node per element it reserves
// (pointing at the element's value); every later load walks the same list with one cursor, one
// node per element it writes. The load pass checks after each family that it consumed exactly the
// nodes it reserved, so a family that loads an element it never reserved is caught at once instead
// of shifting every later stamp into the wrong element.
#pragma once
#include "solver/integration.h"
#include "solver/sparse_matrix.h"
#include "netlist/family_registry.h"
#include "support/link_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CThread;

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

// Stamp types of ReserveStamp and AddStamp.
enum : int {
    kStampConductance = 0,   // conductance or transconductance block
    kStampCccs = 1,          // current-controlled current source (controlling branch k)
    kStampVcvs = 2,          // voltage-controlled voltage source (branch k)
    kStampCcvs = 3,          // current-controlled voltage source (controlling k, output k + 1)
};

// What SetUp and Devices keep in the run (CEngineRunState::setUp).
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
    std::span<double* const> Items() const { return {items, static_cast<size_t>(count)}; }

    double** items = nullptr;
    int32_t count = 0;
    int32_t room = 0;
};

struct CMatrixSetUpState {
    CMatrixSetUpState();
    CMatrixSetUpState(const CMatrixSetUpState&) = delete;
    CMatrixSetUpState& operator=(const CMatrixSetUpState&) = delete;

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

    // Load-order table, rebuilt at every set-up pass; reservedFrom[i] is the number of list nodes
    // that lay before the reservations of loadOrder[i], reservedFrom[loadOrderCount] the total.
    CDeviceHeader* loadOrder[kDeviceFamilyCount] = {};
    int32_t loadOrderCount = 0;
    int32_t reservedFrom[kDeviceFamilyCount + 1] = {};
    int32_t reservedNodeConditions = 0;

    // Vectors of one double per unknown plus ground (the present solution is the run's realSolution).
    std::vector<double> rhs;
    std::vector<double> previousSolution;
    std::vector<double> savedSolutions[2];
    std::vector<double> spareSolution;

    // Power totals of one load: generated, dissipated, stored and their companions.
    double powerTotals[6] = {};

    int32_t stateCount = 0;
    int32_t retraceCounter = 0;
};

// Per-instance parts the set-up reads. A family's instance record derives from the ones it needs
// beside CDeviceInstance; instances without them are left alone by the walks that read them.

// A device that owns branch unknowns (sources, inductors, controlled sources, lines).
class CBranchUnknowns {
public:
    virtual ~CBranchUnknowns() = default;
    // How many unknowns the device adds (its kind decides: 0, 1 or 2).
    virtual int BranchUnknownCount() const = 0;
    // The element whose branch an inductor shares; null when the device has its own.
    virtual const CBranchUnknowns* TiedBranchOwner() const { return nullptr; }
    // Called after the family is numbered: a polynomial source copies the branches of its
    // controlling sources into its control table.
    virtual void ResolveControlBranches() {}

    int32_t branch = 0;   // first branch unknown; the second (if any) is branch + 1
};

// A device with charge and current states.
class CStateOwner {
public:
    virtual ~CStateOwner() = default;
    int32_t stateIndex = 0;   // index of slot 0 of the first state in the charge and current arrays
};

// A resistor, capacitor or inductor with an evaluated value.
class CPassiveValue {
public:
    virtual ~CPassiveValue() = default;
    // Evaluates the device's value text (stepping included) into value.
    virtual void EvaluateValue(CThread& run) {}
    // An inductor given by another element's branch is not evaluated.
    virtual bool GivenByOtherElement() const { return false; }
    // A mutual inductor evaluates its coupling here.
    double value = 0.0;
    double keptValue = 0.0;
};

// 0 becomes rmin; a magnitude below rmin becomes ±rmin with the value's sign.
double FloorResistance(double value, double rmin);
// The same with 1e-100 (capacitors and inductors).
double FloorCapacitance(double value);

// The random-value refresh of Devices (at the first load of an operating point and at the first load
// of a time step). A null hook does nothing: the time loop refreshes the random values itself before
// each step's solve. The node conditions are the run's own step (netlist/initial_conditions.h) and
// the families' steps around the load (digital interfaces, sample and hold, relays) are their
// PrepareLoad and FinishLoad operations.
struct CDeviceLoadHooks {
    void (*refreshRandomValues)(CThread* run) = nullptr;
};
CDeviceLoadHooks SetDeviceLoadHooks(const CDeviceLoadHooks& hooks);
const CDeviceLoadHooks& DeviceLoadHooks();

// Installs CThread::SetUp as the run driver's matrix set-up (netlist/run_driver.h), on the DC pair
// with the solution zeroed. Returns nothing; call once at start-up (the tests call it themselves).
void InstallMatrixSetUp();
