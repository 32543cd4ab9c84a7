// Nonlinear magnetic cores: a K element with a CORE model winds its inductors on one core
// ("Core" family). Each inductor's value is its number of turns N (at least 1).
//
//   applied field   H = Σ N·I / PATH                    (A/m; PATH and GAP in cm, AREA in cm²)
//   core            M, HI, B by the Jiles-Atherton model (models/core_equations.h)
//   winding flux    λ = N·AREA·B                        (the inductor's flux state)
//   Jacobian        ∂λi/∂Ij = Ni·Nj·AREA·(dB/dH)/PATH
//
// The inductors keep their branch unknowns and flux states: the inductor family's load first has
// every core compute its windings' fluxes, their own incremental inductances ∂λi/∂Ii and the
// flux of the linearised branch equation Σj ∂λi/∂Ij·Ij, and stamps −a0·∂λi/∂Ij between the
// windings' branches in a transient. At DC the windings are shorts, and every operating point
// (every point of a DC sweep too) follows the initial magnetisation curve from the demagnetised
// core. In a transient the state moves from the last accepted point only: every output point
// stores it (it becomes the history when the point is accepted), a rejected point drops what the
// attempt computed, and during the load the core lowers the first step-ratio cap so that M
// changes by at most 2 % of MS within a step. The AC stamps are the incremental inductances at
// the operating point (CMutualInductorHeader::UpdateCoreMutuals), the slope in the direction the
// field last moved.
// PATH is the whole magnetic path with the gap in it; the gap's share of M is taken off the
// core's own field (models/core_equations.h).
//
// The windings share the core's flux whole: the K element's coupling value is read and checked
// (it must lie in [−1, 1]) but leaks no flux.
#pragma once
#include "models/core_equations.h"
#include "models/core_state.h"
#include "models/coupling_device.h"
#include "solver/integration.h"
#include "run/device_header.h"

#include <string>
#include <vector>

class CCirRecord;
class CThread;
struct CInductorDevice;

// Model parameter indexes of the CORE model.
enum : int {
    kCoreArea = 0,
    kCorePath = 1,
    kCoreGap = 2,
    kCoreMs = 3,
    kCoreA = 4,
    kCoreC = 5,
    kCoreK = 6,
    kCoreParamCount
};

struct CCoreWinding {
    CInductorDevice* inductor = nullptr;
    double turns = 1.0;
};

// The core of a K device with a core model. K devices that name a common inductor under the same
// model wind one core: the earliest device's (CThread::SetUpCouplings). The windings are on that
// core; every other device's core is shared (it winds nothing and reads as the shared core).
struct CCoreDevice : CCouplingDevice {
    std::vector<CCoreWinding> windings;     // every winding of the core, in the order bound
    CCoreDevice* shared = nullptr;          // the core that winds this device's inductors; null: itself
    double coupling = 1.0;

    // From the model (SI): the Jiles-Atherton values, the area (m²) and the path (m).
    CJilesAthertonParams params;
    double area = 1e-4;
    double path = 1e-2;

    CCoreHistory accepted;                  // the last accepted point
    CCorePoint present;                     // the last load's point
    CCorePoint stored;                      // the output point, history once the point is accepted
    bool storedPending = false;
    bool checked = false;                   // the model check has run once
    CCoreState state{};                     // what expressions read (B(L1), M(L1) ...)

    // The applied field of the windings' currents in the present solution.
    double AppliedField(const CThread& run) const;
    // ∂λi/∂Ij of two windings at the present point.
    double Inductance(size_t i, size_t j) const;
    // present becomes the point at field h; the expression state follows.
    void MoveTo(double h);
    void Commit();
    void Demagnetise();
};

// Cores have no place in the set-up and load order: the inductor family reserves and loads their
// windings (ReserveCoreWindings, EvaluateCores, StampCoreWindings).
// Doubles per core in the state-variables file.
inline constexpr int kCoreStateRecord = 6;

// The windings are the inductors' node pairs; the core adds none.
inline constexpr CFamilyTraits kCoreTraits{.family = kFamilyCore,
                                           .acRank = 40,
                                           .stateFileRank = 10, .stateRecordDoubles = kCoreStateRecord,
                                           .noNodePairs = true};

class CCoreHeader : public CDeviceHeader {
public:
    // At the "Save All" level every core keeps the state expressions read of it (B, H, M ...) and
    // its accepted history.
    int SaveStates(CSnapshotWalk& walk, int full) override;
    // Checks every core model (AREA, PATH, MS, A, K greater than zero; GAP at least zero and below
    // PATH; C in [0, 1]) and the coupling value.
    int CheckModels(double celsius) override;
    // The output point's state (from the accepted solution) becomes the history when the point
    // is accepted, after the document has read it: until then the core stands where the
    // iterations of the step saw it.
    void StoreOutputPoint(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void ResetHistories(CThread& run) override;
    // A core's record of the state-variables file (its section of core states, kCoreStateRecord
    // doubles): the applied field, the magnetisation and the direction of the last motion at the
    // last accepted point (an output point not yet accepted counts as accepted); the last three
    // doubles stay zero. The rest of the core's state follows from these.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The mutual terms −ω·∂λi/∂Ij between the windings (their own terms are the inductors').
    int ACLoad(CThread& run, int flag) override;
};

// What the inductor family's set-up and load do for the windings of the cores: reserve (ki, kj)
// and (kj, ki) between every two windings of a core; before the fluxes are integrated, move every
// core to its windings' present currents and give each winding its flux, incremental inductance
// and linearised flux (and lower the step-ratio cap in a transient); after the inductors' own
// stamps, stamp −a0·∂λi/∂Ij between the windings (a0 = 0 outside a transient).
int ReserveCoreWindings(CThread& run);
void EvaluateCores(CThread& run);
void StampCoreWindings(CThread& run, double a0);

// The K element with a core model (its MODEL attribute given); the inductors are bound later.
int ExpandCore(CThread& run, CCirRecord& element);

// The Transformer component (pins Plus Output, Minus Output, Plus Input, Minus Input; VALUE
// "primary inductance, secondary inductance, coupling", commas inside parentheses or braces do not
// separate): the inductors "<part>.LP" on the input pins and "<part>.LS" on the output pins, coupled
// by a K device of the part with the third field as its coupling, and a resistor "<part>.R" of
// 1/GMIN from Plus Input to Plus Output. A missing field is 15040 "%EMissing parameter.".
int ExpandTransformer(CThread& run, CCirRecord& element);

// Installs the Transformer component's expander (the family registry calls it).
void InstallCoreExpanders();
