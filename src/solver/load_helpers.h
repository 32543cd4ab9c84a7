// Steps that every device family's load shares: where the junction voltages of an iteration come
// from, whether the charges are evaluated and integrated, and the companion of one charge state.
//
//   switch (JunctionStartOf(setUp, iterationMode, off))
//     kInitialConditions: the IC= voltages (transient start with UIC)
//     kZero:              every junction at 0 V (OFF at the junction initialisation or a fixed pass)
//     kJunctionInit:      the family's starting voltages (critical voltage, reverse bias ...)
//     kLastLoad:          the voltages of the last load (small-signal pass)
//     kSolution:          from the solution, then limited against the last load
//   if (EvaluatesCharges(setUp)) { charges and capacitances into level 0 of the states;
//       if (IntegratesCharges(setUp)) companion = ChargeCompanion(integration, state, C, initialPoint) }
#pragma once
#include "solver/integration.h"
#include "solver/load_state.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

enum class JunctionStart { kInitialConditions, kZero, kJunctionInit, kLastLoad, kSolution };

// A device's voltages at its last two accepted time points, from which the first load of a new
// point (the predictor) extrapolates instead of starting again from the last solution: on a moving
// waveform the first Newton step then starts close to the new point. The family's header counts its
// accepted points (ShiftHistory); at the first load after one, the voltages of the device's last
// load, those of the accepted point, move into the history. The history starts anew at the first
// point of a transient run and when a device missed an accepted point. Values is a fixed array for
// the families with named junctions, a vector for the devices whose terminal count varies.
template <typename Values>
struct CAcceptedHistory {
    Values last{};
    Values back{};
    int32_t points = 0;   // accepted points held: 0, 1 or 2
    uint32_t stamp = 0;   // the header's count of accepted points when the history was brought up to date

    void Follow(uint32_t acceptedCount, bool firstPoint, const Values& present)
    {
        if (firstPoint) {
            points = 0;
        } else if (stamp != acceptedCount) {
            points = stamp + 1 == acceptedCount ? std::min(points + 1, 2) : 1;
            back = last;
            last = present;
        }
        stamp = acceptedCount;
    }
    // With two points held: the voltages extrapolated to a step ratio x (present step over the
    // previous one), into out (of the size of the voltages).
    bool Predict(double x, Values& out) const
    {
        if (points < 2 || out.size() != last.size())
            return false;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (1 + x) * last[i] - x * back[i];
        return true;
    }
};
template <size_t N>
using CAcceptedVoltages = CAcceptedHistory<std::array<double, N>>;

// The step ratio of the predictor: the present step over the previous one (0 when there is none).
// The steps of a DC sweep carry the sweep's direction: a falling sweep predicts as a rising one.
inline double PredictorStepRatio(const CIntegrationState& integration)
{
    const double* steps = integration.previousSteps;
    return steps[1] != 0.0 ? steps[0] / steps[1] : 0.0;
}

inline JunctionStart JunctionStartOf(const CLoadState& state, int iterationMode, bool off)
{
    if (!state.flags.solutionVoltages) {
        if (iterationMode == kIterateInitialTransient && state.uic)
            return JunctionStart::kInitialConditions;
        return off ? JunctionStart::kZero : JunctionStart::kJunctionInit;
    }
    if (iterationMode == kIterateFixed && off)
        return JunctionStart::kZero;
    if (iterationMode == kIterateSmallSignal)
        return JunctionStart::kLastLoad;
    return JunctionStart::kSolution;
}

// Charges are evaluated for transient work and for the capacitances the small-signal work reads.
inline bool EvaluatesCharges(const CLoadState& state)
{
    return state.flags.chargeNeeded || state.flags.capacitanceComputation;
}

// Charges are integrated in transient work. (The operating point of a start with UIC is a DC load:
// the flag of that start stays set through the time loop, so it must not stop the integration.)
inline bool IntegratesCharges(const CLoadState& state)
{
    return state.analysisMode == kAnalysisModeTransient;
}

// The companion of one charge state: the integrated current i0 and the conductance a0·capacitance.
// The present charge is in level 0; at the first time point the charge has no history yet, so
// level 1 takes the present charge before integrating and the present current after it.
struct CChargeCompanion {
    double current = 0.0;
    double conductance = 0.0;
};

inline CChargeCompanion ChargeCompanion(CIntegrationState& integration, int state, double capacitance,
                                        bool initialPoint)
{
    const size_t index = static_cast<size_t>(state);
    if (initialPoint)
        integration.charges[index + 1] = integration.charges[index];
    CChargeCompanion c;
    integration.IntegrateStateCurrent(&c.conductance, capacitance, state);
    if (initialPoint)
        integration.currents[index + 1] = integration.currents[index];
    c.current = integration.currents[index];
    return c;
}

// The companion of a charge state that a load of this Newton solve has integrated already and whose
// charge has not moved since (a bypassed device): within one solve the coefficients stay, so
// integrating again would write the same current. That current and the conductance
// a0·capacitance, with nothing written.
inline CChargeCompanion KeptChargeCompanion(const CIntegrationState& integration, int state, double capacitance)
{
    CChargeCompanion c;
    if (integration.Integrates())
        c.conductance = integration.a0 * capacitance;
    c.current = integration.currents[static_cast<size_t>(state)];
    return c;
}
