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

enum class JunctionStart { kInitialConditions, kZero, kJunctionInit, kLastLoad, kSolution };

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
