#include "solver/integration.h"

#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Sets the step of a new point: the history moves back and its newest entry is the new step, as
// the time loop keeps it.
void BeginStep(CIntegrationState& s, double step)
{
    for (int i = kStepHistorySize - 1; i > 0; --i)
        s.previousSteps[i] = s.previousSteps[i - 1];
    s.previousSteps[0] = step;
    s.delta = step;
}

CIntegrationState WithSteps(int method, int order, std::initializer_list<double> stepsNewestFirst)
{
    CIntegrationState s;
    s.method = method;
    s.order = order;
    int i = 0;
    for (double step : stepsNewestFirst)
        s.previousSteps[i++] = step;
    s.delta = s.previousSteps[0];
    return s;
}

TEST(IntegrationCoefficients, MatchTheTextbookFormulas)
{
    const double h = 2e-6, h1 = 5e-6;
    CIntegrationState be = WithSteps(kIntegrationEuler, 1, {h, h1});
    be.ComputeIntegrationCoefficients();
    EXPECT_NEAR(be.ag[0], 1 / h, 1e-9 / h);
    EXPECT_NEAR(be.ag[1], -1 / h, 1e-9 / h);
    EXPECT_EQ(be.a0, be.ag[0]);
    EXPECT_EQ(be.a1, be.ag[1]);

    // Variable-step second-order backward differentiation.
    CIntegrationState gear = WithSteps(kIntegrationGear, 2, {h, h1});
    gear.ComputeIntegrationCoefficients();
    EXPECT_NEAR(gear.ag[0], (2 * h + h1) / (h * (h + h1)), 1e-9 / h);
    EXPECT_NEAR(gear.ag[1], -(h + h1) / (h * h1), 1e-9 / h);
    EXPECT_NEAR(gear.ag[2], h / (h1 * (h + h1)), 1e-9 / h);
    EXPECT_EQ(gear.ag[3], 0.0);
    // Constant step: 3/(2h), −2/h, 1/(2h).
    CIntegrationState even = WithSteps(kIntegrationGear, 2, {h, h});
    even.ComputeIntegrationCoefficients();
    EXPECT_NEAR(even.ag[0], 1.5 / h, 1e-9 / h);
    EXPECT_NEAR(even.ag[1], -2 / h, 1e-9 / h);
    EXPECT_NEAR(even.ag[2], 0.5 / h, 1e-9 / h);

    CIntegrationState trap1 = WithSteps(kIntegrationTrap, 1, {h, h1});
    trap1.ComputeIntegrationCoefficients();
    EXPECT_DOUBLE_EQ(trap1.a0, 1 / h);
    EXPECT_DOUBLE_EQ(trap1.a1, -1 / h);
    CIntegrationState trap2 = WithSteps(kIntegrationTrap, 2, {h, h1});
    trap2.ComputeIntegrationCoefficients();
    EXPECT_DOUBLE_EQ(trap2.a0, 2 / h);
    EXPECT_DOUBLE_EQ(trap2.a1, 1.0);
}

TEST(IntegrationCoefficients, GearOfOrderKDifferentiatesPolynomialsOfDegreeKExactly)
{
    // Irregular past steps; the formula of order k at t = 0 over the points 0, −s1, −s2, ... must give
    // the derivative of t^j (1 for j = 1, else 0) for j = 0..k.
    for (int order = 1; order <= kMaxGearOrder; ++order) {
        CIntegrationState s = WithSteps(kIntegrationGear, order, {1e-3, 2e-3, 0.5e-3, 1.5e-3, 1e-3, 3e-3, 1e-3});
        s.ComputeIntegrationCoefficients();
        double times[kMaxGearOrder + 1] = {0.0};
        for (int i = 1; i <= order; ++i)
            times[i] = times[i - 1] - s.previousSteps[i - 1];
        for (int degree = 0; degree <= order; ++degree) {
            double derivative = 0, scale = 0;
            for (int i = 0; i <= order; ++i) {
                derivative += s.ag[i] * std::pow(times[i] / 1e-3, degree);
                scale += std::fabs(s.ag[i]);
            }
            EXPECT_NEAR(derivative, degree == 1 ? 1 / 1e-3 : 0.0, 1e-9 * scale)
                << "order " << order << " degree " << degree;
        }
        for (int i = order + 1; i <= kMaxGearOrder; ++i)
            EXPECT_EQ(s.ag[i], 0.0) << "order " << order;
    }
}

TEST(IntegrationCoefficients, UnusableMethodOrOrderChangesNothing)
{
    for (auto [method, order] : {std::pair{int{kIntegrationNone}, 1}, std::pair{3, 1},
                                 std::pair{int{kIntegrationGear}, 0}, std::pair{int{kIntegrationGear}, 7}}) {
        CIntegrationState s = WithSteps(method, order, {1e-3, 1e-3});
        s.ag[0] = 11;
        s.ag[1] = 12;
        s.a0 = 13;
        s.a1 = 14;
        s.ComputeIntegrationCoefficients();
        EXPECT_EQ(s.ag[0], 11);
        EXPECT_EQ(s.ag[1], 12);
        EXPECT_EQ(s.a0, 13);
        EXPECT_EQ(s.a1, 14);
    }
}

// Drives one charge state through a series of steps with a known current i(t), solving the
// companion relation for the new charge the way a Newton iteration would converge to it, and returns
// the largest deviation of the charge from the exact integral q(t).
struct ChargeRun {
    int method;
    int order;
    std::function<double(double)> current;
    std::function<double(double)> charge;

    double MaxError() const
    {
        CIntegrationState s;
        s.method = method;
        s.order = order;
        s.SetStateCount(2);
        const int state = 4;  // the second state: the first must stay untouched
        // Exact history at t = −h1 and 0.
        const double h1 = 0.7e-3;
        s.previousSteps[0] = h1;
        s.charges[state + 1] = charge(0);
        s.charges[state + 2] = charge(-h1);
        s.currents[state + 1] = current(0);
        double t = 0, worst = 0;
        for (double step : {1e-3, 0.3e-3, 2e-3, 0.9e-3, 1.7e-3, 0.4e-3, 1e-3, 3e-3}) {
            BeginStep(s, step);
            t += step;
            s.ComputeIntegrationCoefficients();
            // c = a0·q0 + (terms of the history): find them with q0 = 0, then solve for q0.
            s.charges[state] = 0;
            s.Integrate(state);
            s.charges[state] = (current(t) - s.currents[state]) / s.a0;
            s.Integrate(state);
            EXPECT_NEAR(s.currents[state], current(t), 1e-9 * std::fabs(current(t)));
            worst = std::max(worst, std::fabs(s.charges[state] - charge(t)));
            s.ShiftStateLevels();
        }
        for (int i = 0; i < kStateLevels; ++i) {
            EXPECT_EQ(s.charges[static_cast<size_t>(i)], 0.0);
            EXPECT_EQ(s.currents[static_cast<size_t>(i)], 0.0);
        }
        return worst;
    }
};

TEST(Integrate, ConstantCurrentIntoACapacitorIsExact)
{
    const double current = 2e-3;
    for (auto [method, order] : {std::pair{int{kIntegrationEuler}, 1}, std::pair{int{kIntegrationGear}, 1},
                                 std::pair{int{kIntegrationGear}, 2}, std::pair{int{kIntegrationTrap}, 1},
                                 std::pair{int{kIntegrationTrap}, 2}}) {
        const ChargeRun run{method, order, [=](double) { return current; }, [=](double t) { return current * t; }};
        // q grows to about 2e-5: exact to rounding.
        EXPECT_LT(run.MaxError(), 1e-16) << "method " << method << " order " << order;
    }
}

TEST(Integrate, SecondOrderMethodsAreExactForARampCurrentAndEulerIsNot)
{
    const double i0 = 1e-3, slope = 2.0;
    auto current = [=](double t) { return i0 + slope * t; };
    auto charge = [=](double t) { return i0 * t + slope * t * t / 2; };
    EXPECT_LT((ChargeRun{kIntegrationGear, 2, current, charge}.MaxError()), 1e-16);
    EXPECT_LT((ChargeRun{kIntegrationTrap, 2, current, charge}.MaxError()), 1e-16);
    EXPECT_GT((ChargeRun{kIntegrationGear, 1, current, charge}.MaxError()), 1e-7);
}

TEST(Integrate, OrdersAndMethodsWithoutAFormula)
{
    CIntegrationState s;
    s.SetStateCount(1);
    s.charges = {3, 2, 1, 0};
    s.a0 = s.a1 = s.ag[2] = 1;
    // Backward differentiation above order 2: zero current.
    for (int method : {int{kIntegrationEuler}, int{kIntegrationGear}}) {
        s.method = method;
        s.order = 3;
        s.currents[0] = 99;
        s.Integrate(0);
        EXPECT_EQ(s.currents[0], 0.0);
    }
    // The trapezoidal method above order 2, and no or an unknown method: untouched.
    for (auto [method, order] : {std::pair{int{kIntegrationTrap}, 3}, std::pair{int{kIntegrationNone}, 1},
                                 std::pair{5, 1}}) {
        s.method = method;
        s.order = order;
        s.currents[0] = 99;
        s.Integrate(0);
        EXPECT_EQ(s.currents[0], 99.0);
    }
}

TEST(IntegrateKitState, InitialPointStartsFromTheChargeItselfAndFillsTheCurrents)
{
    CIntegrationState s = WithSteps(kIntegrationTrap, 2, {1e-3});
    s.ComputeIntegrationCoefficients();
    s.SetStateCount(1);
    s.charges = {5e-9, 1e-9, 0, 0};
    s.currents = {0, 4e-6, 0, 0};
    s.IntegrateKitState(0, true);
    EXPECT_EQ(s.charges[1], 5e-9);
    // 2/h·(q0 − q0) − c1.
    EXPECT_DOUBLE_EQ(s.currents[0], -4e-6);
    for (int level = 1; level < kStateLevels; ++level)
        EXPECT_EQ(s.currents[static_cast<size_t>(level)], s.currents[0]);

    s.charges = {5e-9, 1e-9, 0, 0};
    s.currents = {0, 4e-6, 7, 8};
    s.IntegrateKitState(0, false);
    EXPECT_EQ(s.charges[1], 1e-9);
    EXPECT_DOUBLE_EQ(s.currents[0], 2 / 1e-3 * 4e-9 - 4e-6);
    EXPECT_EQ(s.currents[1], 4e-6);
    EXPECT_EQ(s.currents[2], 7.0);
}

CIntegrationState EstimateState(int method, int order, std::initializer_list<double> charges,
                                std::initializer_list<double> currents, std::initializer_list<double> steps)
{
    CIntegrationState s = WithSteps(method, order, steps);
    s.tolerances = {.reltol = 1e-3, .abstol = 1e-12, .chgtol = 1e-14, .trtol = 7};
    s.maxStep = 1.0;
    s.SetStateCount(2);
    std::copy(charges.begin(), charges.end(), s.charges.begin());
    std::copy(currents.begin(), currents.end(), s.currents.begin());
    return s;
}

// The bound of one instance's tested states (first state, its number of states): the estimate of
// a layout that holds that instance alone.
double OneInstanceBound(const CIntegrationState& s, TruncationRule rule, int firstState,
                        int stateCount, double bound)
{
    CIntegrationState alone = s;
    alone.truncationSpans.clear();
    alone.AddTruncationInstance(rule, firstState, stateCount);
    return alone.SpansTruncationBound(alone.BeginTruncationPass(), bound);
}

TEST(ChargeTruncationStep, OrderOneMatchesAHandCalculation)
{
    // q = t² at t = 2h, h, 0 with h = 1e-3: the second divided difference is 1.
    // volttol = 1e-12 + 1e-3·4e-3, chargetol = 1e-3·4e-6/1e-3: tol = 4.000001e-6.
    // e = 7·tol/(0.5·1) = 5.6000014e-5, returned squared.
    const CIntegrationState s = EstimateState(kIntegrationGear, 1, {4e-6, 1e-6, 0, 0}, {4e-3, 2e-3}, {1e-3, 1e-3});
    const double e = 7 * 4.000001e-6 / 0.5;
    EXPECT_NEAR(s.ChargeTruncationStep(0, 1e20), e * e, 1e-9 * e * e);
    EXPECT_EQ(s.ChargeTruncationStep(0, 1e-12), 1e-12);  // the bound is smaller
    // The trapezoidal method has the same order-1 error constant.
    const CIntegrationState trap = EstimateState(kIntegrationTrap, 1, {4e-6, 1e-6, 0, 0}, {4e-3, 2e-3}, {1e-3, 1e-3});
    EXPECT_EQ(trap.ChargeTruncationStep(0, 1e20), s.ChargeTruncationStep(0, 1e20));
}

TEST(ChargeTruncationStep, OrderTwoUsesTheThirdDividedDifferenceOverUnequalSteps)
{
    // q = t³ at t = 0, −1, −3, −4 (ms): the third divided difference is 1 for any spacing.
    const double ms = 1e-3;
    auto cube = [](double t) { return t * t * t; };
    const std::initializer_list<double> charges = {cube(0), cube(-ms), cube(-3 * ms), cube(-4 * ms)};
    // Currents keep volttol at abstol + reltol·3e-6; chargetol = 1e-3·1e-9/1e-3 is smaller.
    const double tol = 1e-12 + 1e-3 * 3e-6;
    for (auto [method, factor] : {std::pair{int{kIntegrationGear}, 0.2222222222},
                                  std::pair{int{kIntegrationTrap}, 0.08333333333}}) {
        const CIntegrationState s = EstimateState(method, 2, charges, {3e-6, 0}, {ms, 2 * ms, ms});
        // e = √(7·tol/(factor·1)), returned squared.
        EXPECT_NEAR(s.ChargeTruncationStep(0, 1e20), 7 * tol / factor, 1e-9 * 7 * tol / factor) << method;
    }
}

TEST(ChargeTruncationStep, LinearChargeIsBoundedByAbstolAndUnusableOrdersKeepTheBound)
{
    // A straight line has no second difference: the divisor becomes ABSTOL.
    const CIntegrationState s = EstimateState(kIntegrationGear, 1, {2e-6, 1e-6, 0, 0}, {3e-3, 3e-3}, {1e-3, 1e-3});
    const double tol = 1e-12 + 1e-3 * 3e-3;
    const double e = 7 * tol / 1e-12;
    EXPECT_NEAR(s.ChargeTruncationStep(0, 1e20), e * e, 1e-9 * e * e);

    for (auto [method, order] : {std::pair{int{kIntegrationGear}, 3}, std::pair{int{kIntegrationGear}, 0},
                                 std::pair{int{kIntegrationNone}, 1}}) {
        const CIntegrationState other = EstimateState(method, order, {4e-6, 1e-6, 0, 0}, {4e-3, 2e-3}, {1e-3, 1e-3});
        EXPECT_EQ(other.ChargeTruncationStep(0, 123.0), 123.0) << method << " " << order;
    }
}

TEST(TruncationTimeStep, IsTheSmallestPublishedEstimateCappedByTheMaximumAndTwiceTheStep)
{
    // Two states: q = t² with large currents (a loose tolerance) and q = 4t² without (the smaller
    // step).
    CIntegrationState s =
        EstimateState(kIntegrationGear, 1, {4e-6, 1e-6, 0, 0, 16e-6, 4e-6, 0, 0}, {1e-2, 1e-2}, {1e-3, 1e-3});
    auto published = [&](int state) { return std::sqrt(s.ChargeTruncationStep(state, 1e20)); };
    auto both = [&](double bound) {
        return OneInstanceBound(s, TruncationRule::kEveryState, 0, 2, bound);
    };
    const double smallest = std::min(published(0), published(4));
    EXPECT_EQ(smallest, published(4));
    EXPECT_NEAR(s.TruncationTimeStep(both, false), smallest, 1e-12 * smallest);

    s.maxStep = smallest / 3;
    EXPECT_EQ(s.TruncationTimeStep(both, false), smallest / 3);
    s.maxStep = 1.0;
    s.delta = smallest / 5;
    EXPECT_EQ(s.TruncationTimeStep(both, true), 2 * s.delta);
    // Without states only the caps remain.
    EXPECT_EQ(s.TruncationTimeStep(nullptr, false), 1.0);
    EXPECT_EQ(s.TruncationTimeStep([](double bound) { return bound; }, true), 2 * s.delta);
}

TEST(TruncationRules, StatesTestedPerFamily)
{
    EXPECT_EQ(TruncationRuleOf(kFamilyCapacitor), TruncationRule::kFirstState);
    EXPECT_EQ(TruncationRuleOf(kFamilyGaAsFet), TruncationRule::kFirstState);
    EXPECT_EQ(TruncationRuleOf(kFamilyBsim3), TruncationRule::kFirstThree);
    EXPECT_EQ(TruncationRuleOf(kFamilyBsim4), TruncationRule::kOwnEstimate);
    EXPECT_EQ(TruncationRuleOf(kFamilyEkv), TruncationRule::kFirstFive);
    EXPECT_EQ(TruncationRuleOf(kFamilyIgbt), TruncationRule::kIgbt);
    EXPECT_EQ(TruncationRuleOf(kFamilyJuncap200), TruncationRule::kEveryState);
    EXPECT_EQ(TruncationRuleOf(kFamilyResistor), TruncationRule::kNone);
    for (int family : TruncationFamilyOrder)
        EXPECT_NE(TruncationRuleOf(family), TruncationRule::kNone) << family;

    // Each rule reaches exactly its states: give one state at a time a steep charge and see which
    // ones lower the bound.
    CIntegrationState s = EstimateState(kIntegrationGear, 1, {}, {}, {1e-3, 1e-3});
    s.SetStateCount(8);
    auto lowers = [&](TruncationRule rule, int state) {
        s.ClearStateArrays();
        const double flat = OneInstanceBound(s, rule, 0, 7, 1e20);
        s.charges[static_cast<size_t>(state * kStateLevels)] = 1e-6;
        return OneInstanceBound(s, rule, 0, 7, 1e20) < flat;
    };
    const struct {
        TruncationRule rule;
        bool states[8];
    } expected[] = {
        {TruncationRule::kFirstState, {1, 0, 0, 0, 0, 0, 0, 0}},
        {TruncationRule::kFirstThree, {1, 1, 1, 0, 0, 0, 0, 0}},
        {TruncationRule::kFirstFive, {1, 1, 1, 1, 1, 0, 0, 0}},
        {TruncationRule::kIgbt, {1, 1, 1, 1, 1, 1, 0, 0}},
        {TruncationRule::kEveryState, {1, 1, 1, 1, 1, 1, 1, 0}},
        {TruncationRule::kOwnEstimate, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& e : expected)
        for (int state = 0; state < 8; ++state)
            EXPECT_EQ(lowers(e.rule, state), e.states[state]) << static_cast<int>(e.rule) << " state " << state;
}

TEST(TruncationRules, IgbtStateFourUsesATrtolOfOne)
{
    CIntegrationState s = EstimateState(kIntegrationGear, 1, {}, {}, {1e-3, 1e-3});
    s.SetStateCount(6);
    s.charges[4 * kStateLevels] = 1e-6;
    const double viaRule = OneInstanceBound(s, TruncationRule::kIgbt, 0, 6, 1e20);
    EXPECT_EQ(viaRule, s.ChargeTruncationStep(4 * kStateLevels, 1e20, 1.0));
    EXPECT_LT(viaRule, s.ChargeTruncationStep(4 * kStateLevels, 1e20));
}

// The estimate walks the layout's spans instead of the instances: instances that follow each other
// share a span, and the fold over the spans is the fold over the instances one by one.
TEST(TruncationRules, SpansFoldEveryInstanceOnce)
{
    CIntegrationState s = EstimateState(kIntegrationGear, 1, {}, {}, {1e-3, 1e-3});
    s.SetStateCount(12);
    // Two instances of two states, a gap of two states, then two instances of three, the second
    // of which would reach past the arrays (a rule that tests nothing adds no instance).
    s.AddTruncationInstance(TruncationRule::kFirstState, 0, 2);
    s.AddTruncationInstance(TruncationRule::kFirstState, 2 * kStateLevels, 2);
    s.AddTruncationInstance(TruncationRule::kFirstState, 6 * kStateLevels, 2);
    s.AddTruncationInstance(TruncationRule::kFirstThree, 8 * kStateLevels, 3);
    s.AddTruncationInstance(TruncationRule::kOwnEstimate, 11 * kStateLevels, 1);
    s.AddTruncationInstance(TruncationRule::kFirstThree, 11 * kStateLevels, 3);
    ASSERT_EQ(s.truncationSpans.size(), 3u);
    EXPECT_EQ(s.truncationSpans[0].instances, 2);
    EXPECT_EQ(s.truncationSpans[1].firstState, 6 * kStateLevels);
    EXPECT_EQ(s.truncationSpans[2].instances, 2);

    const auto byInstance = [&] {
        double bound = 1e20;
        for (const int first : {0, 2, 6})
            bound =
                OneInstanceBound(s, TruncationRule::kFirstState, first * kStateLevels, 2, bound);
        return OneInstanceBound(s, TruncationRule::kFirstThree, 8 * kStateLevels, 3, bound);
    };
    // Each tested state in turn the steepest, and a state no rule tests (the second of the first
    // instances, the one past the arrays' end) that must not count.
    for (const int steep : {0, 2, 6, 8, 9, 10, 1, 11}) {
        s.ClearStateArrays();
        for (int state = 0; state < 12; ++state)
            s.charges[static_cast<size_t>(state * kStateLevels)] = 1e-9 * (state + 1);
        s.charges[static_cast<size_t>(steep * kStateLevels)] = 1e-5;
        EXPECT_EQ(s.SpansTruncationBound(s.BeginTruncationPass(), 1e20), byInstance()) << steep;
    }
    s.ClearStateArrays();
    s.charges[1 * kStateLevels] = 1e-5;
    const double untested = s.SpansTruncationBound(s.BeginTruncationPass(), 1e20);
    s.charges[1 * kStateLevels] = 0;
    EXPECT_EQ(untested, s.SpansTruncationBound(s.BeginTruncationPass(), 1e20));
    s.charges[0] = 1e-5;
    EXPECT_LT(s.SpansTruncationBound(s.BeginTruncationPass(), 1e20), untested);
}

TEST(StateLevels, ShiftSpreadAndClear)
{
    CIntegrationState s;
    s.SetStateCount(2);
    EXPECT_EQ(s.StateCount(), 2);
    s.charges = {1, 2, 3, 4, 5, 6, 7, 8};
    s.currents = {-1, -2, -3, -4, -5, -6, -7, -8};
    s.ShiftStateLevels();
    EXPECT_EQ(s.charges, (std::vector<double>{1, 1, 2, 3, 5, 5, 6, 7}));
    EXPECT_EQ(s.currents, (std::vector<double>{-1, -1, -2, -3, -5, -5, -6, -7}));
    // Slots past the last whole state keep their values; empty arrays are left alone.
    s.charges = {1, 2, 3, 4, 5, 6};
    s.currents.clear();
    s.ShiftStateLevels();
    EXPECT_EQ(s.charges, (std::vector<double>{1, 1, 2, 3, 5, 6}));
    EXPECT_TRUE(s.currents.empty());
    s.currents = {-1, -1, -2, -3, -5, -5, -6, -7};
    s.charges = {1, 2, 3, 4, 5, 6, 7, 8};
    s.SpreadStateLevels();
    EXPECT_EQ(s.charges, (std::vector<double>{1, 2, 2, 2, 5, 6, 6, 6}));
    EXPECT_EQ(s.currents, (std::vector<double>{-1, -1, -1, -1, -5, -5, -5, -5}));
    s.ClearStateArrays();
    EXPECT_EQ(s.charges, std::vector<double>(8, 0.0));
    EXPECT_EQ(s.currents, std::vector<double>(8, 0.0));
}

}  // namespace
