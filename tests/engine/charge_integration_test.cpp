#include "solver/integration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectClose(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::fabs(expected) + 1e-18);
}

struct CompanionCase {
    const char* name;
    int method;
    int order;
    double a0;          // hand-computed coefficients for h = 1 ms after a 2 ms step
    double i0;          // integrated current
};

// One step of a charge state q0 = 3 µC with the history q1 = 2 µC, q2 = 1.5 µC, i1 = 0.4 mA.
//   Euler/Gear 1, trapezoidal 1: a0 = 1/h;  i0 = (q0 − q1)/h
//   Gear 2 over h, h1:  a0 = (2h + h1)/(h(h + h1)) = 4000/3, a1 = −(h + h1)/(h·h1) = −1500,
//                       a2 = h/(h1(h + h1)) = 500/3;  i0 = 4e-3 − 3e-3 + 0.25e-3
//   trapezoidal 2:      a0 = 2/h, a1 = 1;  i0 = 2/h·(q0 − q1) − i1
TEST(ChargeStateCompanion, OneStepOfEachMethodAndOrder)
{
    const CompanionCase cases[] = {
        {"Euler 1", kIntegrationEuler, 1, 1000.0, 1e-3},
        {"Gear 1", kIntegrationGear, 1, 1000.0, 1e-3},
        {"Gear 2", kIntegrationGear, 2, 4000.0 / 3, 1.25e-3},
        {"trapezoidal 1", kIntegrationTrap, 1, 1000.0, 1e-3},
        {"trapezoidal 2", kIntegrationTrap, 2, 2000.0, 1.6e-3},
    };
    const double capacitance = 2e-6;
    for (const CompanionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIntegrationState s;
        s.method = c.method;
        s.order = c.order;
        s.delta = s.previousSteps[0] = 1e-3;
        s.previousSteps[1] = 2e-3;
        s.ComputeIntegrationCoefficients();
        s.SetStateCount(3);
        const int state = 4;   // the middle state: its neighbours must stay untouched
        const double levels[] = {3e-6, 2e-6, 1.5e-6, 1e-6};
        for (int i = 0; i < kStateLevels; ++i) {
            s.charges[static_cast<size_t>(state + i)] = levels[i];
            s.currents[static_cast<size_t>(state + i)] = i == 1 ? 4e-4 : 99.0;
        }

        double conductance = -1, current = -1;
        s.IntegrateCapacitance(&conductance, &current, capacitance, state);
        ExpectClose(s.currents[static_cast<size_t>(state)], c.i0);
        ExpectClose(conductance, c.a0 * capacitance);
        ExpectClose(current, c.i0 - c.a0 * 3e-6);

        // The state-current form: the same current left in the array, the same conductance.
        s.currents[static_cast<size_t>(state)] = 99.0;
        double stateConductance = -1;
        s.IntegrateStateCurrent(&stateConductance, capacitance, state);
        ExpectClose(s.currents[static_cast<size_t>(state)], c.i0);
        EXPECT_EQ(stateConductance, conductance);

        for (int i = 1; i < kStateLevels; ++i) {
            EXPECT_EQ(s.charges[static_cast<size_t>(state + i)], levels[i]);
            EXPECT_EQ(s.currents[static_cast<size_t>(state + i)], i == 1 ? 4e-4 : 99.0);
        }
        for (size_t i = 0; i < kStateLevels; ++i) {
            EXPECT_EQ(s.charges[i], 0.0);
            EXPECT_EQ(s.currents[i], 0.0);
            EXPECT_EQ(s.charges[i + 8], 0.0);
            EXPECT_EQ(s.currents[i + 8], 0.0);
        }
    }
}

TEST(ChargeStateCompanion, EdgeCases)
{
    CIntegrationState s;
    s.SetStateCount(1);
    s.delta = s.previousSteps[0] = 1e-3;

    // Trapezoidal order 2 with an unchanged charge carries the previous current over: i0 = −a1·i1.
    s.method = kIntegrationTrap;
    s.order = 2;
    s.ComputeIntegrationCoefficients();
    s.charges[0] = s.charges[1] = 5e-6;
    s.currents[1] = 2e-3;
    double g = -1, i = -1;
    s.IntegrateCapacitance(&g, &i, 1e-6, 0);
    EXPECT_EQ(s.currents[0], -2e-3);
    ExpectClose(i, -2e-3 - 2000 * 5e-6);

    // A capacitance of 0: no conductance, while the current still follows the charges.
    s.method = kIntegrationEuler;
    s.order = 1;
    s.ComputeIntegrationCoefficients();
    s.charges[0] = 7e-6;
    s.IntegrateStateCurrent(&g, 0.0, 0);
    EXPECT_EQ(g, 0.0);
    ExpectClose(s.currents[0], 2e-3);

    // No method: neither the state nor the outputs are written.
    for (const int method : {int{kIntegrationNone}, 3}) {
        s.method = method;
        s.currents[0] = 42;
        g = i = 17;
        s.IntegrateCapacitance(&g, &i, 1e-6, 0);
        s.IntegrateStateCurrent(&g, 1e-6, 0);
        EXPECT_EQ(s.currents[0], 42);
        EXPECT_EQ(g, 17);
        EXPECT_EQ(i, 17);
    }

    // Backward differentiation of another order integrates to zero.
    s.method = kIntegrationGear;
    s.order = 3;
    s.IntegrateCapacitance(&g, &i, 1e-6, 0);
    EXPECT_EQ(s.currents[0], 0.0);
}

}  // namespace
