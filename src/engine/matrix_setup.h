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
//
// What a family calls or reads while it reserves and loads is below the families: the load state
// (solver/load_state.h), the reservation and stamping helpers (solver/stamping.h), the shared load
// steps (solver/load_helpers.h) and the instance parts the set-up reads (models/device_parts.h).
// This header keeps what the engine does to set up a run's matrix.
#pragma once
#include "models/device_parts.h"
#include "run/device_header.h"
#include "solver/integration.h"
#include "solver/load_state.h"
#include "solver/stamping.h"
#include "netlist/family_registry.h"
#include "support/link_list.h"

#include <array>
#include <cstdint>

class CThread;

// What SetUp and Devices keep in the run (CEngineRunState::setUp): the load state of the families
// and the load order of the present set-up.
struct CMatrixSetUpState : CLoadState {
    CMatrixSetUpState() = default;

    // Load-order table, rebuilt at every set-up pass; reservedFrom[i] is the number of list nodes
    // that lay before the reservations of loadOrder[i], reservedFrom[loadOrderCount] the total.
    CDeviceHeader* loadOrder[kDeviceFamilyCount] = {};
    int32_t loadOrderCount = 0;
    int32_t reservedFrom[kDeviceFamilyCount + 1] = {};
    int32_t reservedNodeConditions = 0;
};

// The run's matrix set-up and device load; their state is engine.setUp.

// Numbers the unknowns, makes (matrix, elements) the active pair, creates the matrix when the
// holder has none, lets every family reserve its elements, loads once and preorders. With
// zeroSolution the solution vectors are zeroed first. 0 or a status.
int SetUp(CThread& run, int zeroSolution, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements);

// Nodes plus branch unknowns; writes each device's branch index.
int NumberBranchUnknowns(CThread& run);

// The set-up pass: the families of the load order reserve their elements. 0 or a status.
int SetupAllDevices(CThread& run);
void BuildLoadOrder(CThread& run);
void EvaluatePassiveValues(CThread& run);

// Loads every family once (the set-up pass reserves first). 0 or a status.
int Devices(CThread& run);

// The totals of the last load's real powers into generatedTotal, dissipatedTotal and
// storedTotal (an AC point sums its own).
int SumPowerTotals(CThread& run);

// The active matrix, or null.
CSparseMatrix* ActiveMatrix(const CThread& run);
