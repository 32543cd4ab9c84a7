// Time integration of charge states and the truncation-error step estimate.
//
// Devices report charges; the engine turns each charge state into a companion current
//     i(t_n) = dq/dt ≈ ag0·q_n + ag1·q_{n-1} + ag2·q_{n-2}            (backward differentiation)
//     i(t_n) = 2/h·(q_n − q_{n-1}) − i_{n-1}                           (trapezoidal, order 2)
// with coefficients computed once per step from the method, the order and the step history (the
// published SPICE3 backward-differentiation and trapezoidal formulations).
//
// State arrays: every state of a device owns four consecutive doubles in the charge array and in
// the current array: level 0 the present iteration, level 1 the last accepted time point, levels 2
// and 3 the two before. A device addresses a state by the index of its level 0; the states of one
// instance follow each other four slots apart.
//
// Step estimate: for each tested state the (order+1)-th divided difference of the charge over the
// last order+2 levels gives the local truncation error; the step that keeps it within TRTOL times
// the tolerance is
//     e = TRTOL·tol / max(ABSTOL, factor·|dd|)     (order 2: its square root)
// The estimates are folded into a running bound as squares, and the step is the square root of
// the smallest, which is the smallest estimate itself.
#pragma once
#include "support/function_ref.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Integration method codes of a run.
enum : int32_t {
    kIntegrationNone = -1,
    kIntegrationEuler = 0,
    kIntegrationGear = 1,
    kIntegrationTrap = 2,
};

constexpr int kStateLevels = 4;        // doubles per state in each state array
constexpr int kMaxGearOrder = 6;       // the coefficient routine's largest order
constexpr int kStepHistorySize = 7;

// The options the step estimate reads; the run copies them from its .OPTIONS values at set-up.
struct CTruncationTolerances {
    double reltol = 0.0;
    double abstol = 0.0;
    double chgtol = 0.0;
    double trtol = 0.0;
};

// Which charge states of each instance of a family the step estimate tests.
enum class TruncationRule : int32_t {
    kNone,          // the family keeps no charge state the estimate looks at
    kFirstState,    // state 0
    kFirstThree,    // states 0, 1, 2
    kFirstFive,     // states 0 to 4
    kIgbt,          // states 0 to 3 and 5; state 4 with TRTOL taken as 1
    kEveryState,    // every state of the instance
    kOwnEstimate,   // the family makes its own estimate and lowers the bound itself
};

// What the run needs of a device family besides its loads: the states of each instance, the rule of
// the step estimate, the sizes of its noise entries and state-file records, where the family
// stands in the orders of the run and of its reports besides the load order of the families (a rank
// of 0: the family takes no part; ranks ascend, and are spaced so that a new family slots in between
// two without renumbering), and the operations its devices have nothing of their own for (in place of
// header versions that would only say so). A built family declares its row beside its instance type (e.g. kBipolarTraits in
// models/bipolar_devices.h); the family registry (netlist/family_registry.h) holds every family's
// row and derives the orders from the ranks.
struct CFamilyTraits {
    int family = -1;         // DeviceFamily index
    int statesPerInstance = 0;
    TruncationRule truncation = TruncationRule::kNone;
    int stateRank = 0;       // state layout and step-estimate order; non-zero exactly with states
    int setUpRank = 0;       // set-up and load order; 0: never set up nor loaded
    int branchRank = 0;      // branch-unknown numbering order; 0: the family owns none
    // The small-signal passes of an AC point (engine/ac_load.h): the order in which the families put
    // their stamps into the matrix, and the order of their power passes. 0: the family's ACLoad is
    // not called in that pass.
    int acRank = 0;
    int acPowerRank = 0;
    // The noise pass (engine/noise_analysis.h): the order in which the families add their entries,
    // and the entries reserved for each device (one per mechanism).
    int noiseRank = 0;
    int noiseEntries = 0;
    // The state-variables file (engine/state_variables_file.h): 0: the file cannot hold the
    // family's state, and a circuit with its devices is refused; otherwise the file carries the
    // devices, and those of a family with a record of its own (stateRecordDoubles doubles per
    // device, written by its header's PutStateRecords) write their records in ascending rank.
    // A family whose devices keep a past of a length of their own writes it in a history record
    // after those (its header's PutHistoryRecords, in ascending rank) of the layout its
    // historyRecordVersion names (0: none); a record's layout that changes takes the next version,
    // and a file with another version is refused.
    int stateFileRank = 0;
    int stateRecordDoubles = 0;
    int historyRecordVersion = 0;
    // The order of the families' tables in the noise report (results/noise_report.h) and in the
    // operating-point report (results/device_table.h); 0: the report shows no table of the family.
    int noiseReportRank = 0;
    int reportRank = 0;
    // The family's devices join no nodes at DC themselves (couplings, cores, op-amp stages, display
    // parts, timers: their windings, resistors and sources, devices of other families, state what
    // conducts), and the node-pair list is complete without them (run/node_pairs.h).
    bool noNodePairs = false;
    // The family has its places in the small-signal passes (AC stamp and power, and noise where it
    // has a noise rank) but no terms of its own there (the display parts and the timers, whose
    // sense sources and resistors belong to other families): the passes pass over its devices.
    bool noSmallSignalTerms = false;
};

// The rule of a family (DeviceFamily index, netlist/device_family.h); kNone for a family without
// charge states.
TruncationRule TruncationRuleOf(int family);
// The families whose states the estimate tests, in the order it visits them (that of StateFamilies).
extern const std::span<const int> TruncationFamilyOrder;

class CIntegrationState {
public:
    int32_t method = kIntegrationNone;
    int32_t order = 1;                 // 1 or 2 in the devices
    double delta = 0.0;                // the present step
    // The step history, newest first: previousSteps[0] is the step being taken (the time loop sets
    // it to delta before the coefficients are computed), previousSteps[1] the one before, ...
    double previousSteps[kStepHistorySize] = {};
    double maxStep = 0.0;
    double ag[kMaxGearOrder + 1] = {};  // coefficients ag0..ag6
    double a0 = 0.0;                   // copies of ag0 and ag1, which the integration reads
    double a1 = 0.0;
    CTruncationTolerances tolerances;
    std::vector<double> charges;       // kStateLevels per state
    std::vector<double> currents;

    // Sizes both arrays for count states, all levels zero.
    void SetStateCount(int count);
    int StateCount() const { return static_cast<int>(charges.size() / kStateLevels); }

    // Writes the companion current of the state into level 0 of the current array. Orders other
    // than 1 and 2 give 0 for the backward-differentiation methods; a negative or unknown method, or
    // the trapezoidal method at another order, leaves the current as it is.
    void Integrate(int state);
    // The same for the compact-model kit's states. At the initial transient point the last accepted
    // charge is first taken to be the present one, and afterwards the current fills all levels.
    void IntegrateKitState(int state, bool initialTransientPoint);

    // The companion model of a charge (or flux) state for the device loads. The caller has written
    // the present charge q0 into level 0 of the state; both write the integrated current i0 into
    // level 0 of the current array and give the companion conductance a0·capacitance.
    // IntegrateCapacitance also gives the companion current i0 − a0·q0, the part of i0 that does
    // not follow the present charge (stamped as a current source beside the conductance).
    // IntegrateStateCurrent leaves the caller to read i0 from the current array. With no method set
    // (negative, or a code of no method) nothing is written, neither the state nor the outputs.
    void IntegrateCapacitance(double* conductance, double* current, double capacitance, int state);
    void IntegrateStateCurrent(double* conductance, double capacitance, int state);
    // Whether the method integrates (the two above write nothing without one).
    bool Integrates() const
    {
        return method == kIntegrationEuler || method == kIntegrationGear || method == kIntegrationTrap;
    }

    // ag0..ag6, a0 and a1 for the method, order, delta and step history. Backward differentiation
    // takes orders 1 to 6, the trapezoidal method 1 and 2; anything else changes nothing.
    void ComputeIntegrationCoefficients();

    // min(bound, e²) for the state's estimate e (see the top of this file), with the run's TRTOL or
    // the one given. Orders other than 1 and 2 return the bound: the four levels of a state hold the
    // history of at most an order-2 estimate.
    double ChargeTruncationStep(int state, double bound) const;
    double ChargeTruncationStep(int state, double bound, double trtol) const;
    // The weights that turn a state's charge levels 0..order+1 into its highest divided difference.
    // They depend only on the order and the step history, so one time point computes them once for
    // all its states instead of dividing again for every state.
    struct CDifferenceWeights {
        int32_t order = 0;
        double steps[kStateLevels - 1] = {};
        double weights[kStateLevels] = {};
    };
    // What every instance's estimate of one time point shares: the error constant of the method at
    // its order (0 where no estimate is made) and the difference weights of the step history. A
    // walk over many instances finds it once and folds each instance with it.
    struct CTruncationPass {
        double factor = 0.0;
        const CDifferenceWeights* weights = nullptr;
    };
    CTruncationPass BeginTruncationPass() const;
    // Instances of one family whose states lie one after another in the arrays (the layout gives
    // each instance of a family the next statesPerInstance states): the walk over them reads the
    // arrays in order and no instance record.
    struct CTruncationSpan {
        int32_t firstState = 0;  // slot 0 of the first instance's first state
        int32_t instances = 0;
        int32_t statesPerInstance = 0;
        TruncationRule rule = TruncationRule::kNone;
    };
    // The spans of the present layout, in the order of the step estimate (that of
    // TruncationFamilyOrder); the layout of the state arrays fills it.
    std::vector<CTruncationSpan> truncationSpans;
    // Appends an instance at firstState to the spans, extending the last one when the instance
    // follows it directly.
    void AddTruncationInstance(TruncationRule rule, int firstState, int statesPerInstance);
    // Folds every instance of the spans into the bound (a span whose tested states do not all lie
    // inside the arrays, as of an instance laid out for a larger run, is passed over).
    double SpansTruncationBound(const CTruncationPass& pass, double bound) const;
    // The next step allowed by truncation error: foldStates lowers the bound (starting at 1e20) by
    // the instances of the run, family by family; the step is min(√bound, maxStep), and with
    // capAtTwice at most 2·delta.
    double TruncationTimeStep(CFunctionRef<double(double)> foldStates, bool capAtTwice);

    // At an accepted point: level 3 ← 2 ← 1 ← 0 in both arrays (level 0 keeps its value as the
    // start of the next point).
    void ShiftStateLevels();
    // After the first accepted point: levels 2 and 3 ← level 1 in both arrays.
    void SpreadStateLevels();
    void ClearStateArrays();

private:
    const CDifferenceWeights& DifferenceWeights() const;
    mutable CDifferenceWeights differenceWeights;
    // The error constant of the method at its order (1 or 2); 0 where no estimate is made.
    double ErrorConstant() const;
    // ChargeTruncationStep with the error constant and weights already found; SecondOrder tells
    // the order (2, else 1) so that a walk over many states tests it once.
    template <bool SecondOrder>
    double TruncationStepOf(int state, double bound, double trtol, double factor,
                            const CDifferenceWeights& weighting) const;
    // Folds the tested states of instances one after another (stride slots apart) into the bound,
    // instance by instance and state by state.
    template <bool SecondOrder>
    double FoldInstances(const CTruncationPass& pass, TruncationRule rule, int firstState,
                         int stride, size_t instances, int tested, double bound) const;

    // i0 of a charge state into level 0 of the current array; false (nothing written) without a
    // method. Backward differentiation at an order other than 1 or 2 gives 0.
    bool IntegrateChargeState(int state);
};

// The device loads call these for every charge state in every iteration: they are inline.
inline bool CIntegrationState::IntegrateChargeState(int state)
{
    const double* q = charges.data() + state;
    double* c = currents.data() + state;
    switch (method) {
    case kIntegrationEuler:
    case kIntegrationGear:
        // Older terms first, so that the sum rounds the same way for every device.
        c[0] = 0;
        if (order == 2)
            c[0] += ag[2] * q[2];
        if (order == 1 || order == 2)
            c[0] += a1 * q[1] + a0 * q[0];
        return true;
    case kIntegrationTrap:
        if (order == 1)
            c[0] = a0 * q[0] + a1 * q[1];
        else if (order == 2)
            c[0] = a0 * (q[0] - q[1]) - a1 * c[1];
        return true;
    default:
        return false;
    }
}

inline void CIntegrationState::IntegrateCapacitance(double* conductance, double* current, double capacitance, int state)
{
    if (!IntegrateChargeState(state))
        return;
    const auto at = static_cast<size_t>(state);
    *conductance = a0 * capacitance;
    *current = currents[at] - a0 * charges[at];
}

inline void CIntegrationState::IntegrateStateCurrent(double* conductance, double capacitance, int state)
{
    if (!IntegrateChargeState(state))
        return;
    *conductance = a0 * capacitance;
}
