#include "solver/integration.h"

#include <algorithm>
#include <cmath>

void CIntegrationState::SetStateCount(int count)
{
    const size_t size = static_cast<size_t>(std::max(count, 0)) * kStateLevels;
    charges.assign(size, 0.0);
    currents.assign(size, 0.0);
}

void CIntegrationState::Integrate(int state)
{
    const double* q = charges.data() + state;
    double* c = currents.data() + state;
    switch (method) {
    case kIntegrationEuler:
    case kIntegrationGear:
        if (order == 1)
            c[0] = a0 * q[0] + a1 * q[1];
        else if (order == 2)
            c[0] = a0 * q[0] + a1 * q[1] + ag[2] * q[2];
        else
            c[0] = 0;
        break;
    case kIntegrationTrap:
        if (order == 1)
            c[0] = a0 * q[0] + a1 * q[1];
        else if (order == 2)
            c[0] = a0 * (q[0] - q[1]) - a1 * c[1];
        break;
    default:
        break;
    }
}

void CIntegrationState::IntegrateKitState(int state, bool initialTransientPoint)
{
    const size_t at = static_cast<size_t>(state);
    if (initialTransientPoint)
        charges[at + 1] = charges[at];
    Integrate(state);
    if (initialTransientPoint)
        currents[at + 1] = currents[at + 2] = currents[at + 3] = currents[at];
}

void CIntegrationState::ComputeIntegrationCoefficients()
{
    if (method == kIntegrationTrap) {
        if (order == 1) {
            ag[0] = 1 / delta;
            ag[1] = -1 / delta;
        } else if (order == 2) {
            ag[0] = 2 / delta;
            ag[1] = 1;
        }
    } else if (method == kIntegrationEuler || method == kIntegrationGear) {
        if (order < 1 || order > kMaxGearOrder)
            return;
        // Solve M·ag = (0, −1/delta, 0, ...) where row 0 says the coefficients sum to zero and row
        // j says the formula differentiates t^j exactly; the past points enter as their distance
        // from the new point in units of delta.
        constexpr int kMax = kMaxGearOrder + 1;
        const int n = order + 1;
        double m[kMax][kMax] = {};
        std::fill(std::begin(ag), std::end(ag), 0.0);
        ag[1] = -1 / delta;
        for (int i = 0; i < n; ++i)
            m[0][i] = 1;
        double distance = 0;
        for (int i = 1; i < n; ++i) {
            distance += previousSteps[i - 1];
            double power = 1;
            for (int j = 1; j < n; ++j) {
                power *= distance / delta;
                m[j][i] = power;
            }
        }
        // Elimination without pivoting: column 0 is already eliminated below row 0, and the rest
        // is a Vandermonde matrix of distinct positive distances, whose pivots are not zero.
        for (int p = 0; p < n; ++p)
            for (int r = p + 1; r < n; ++r) {
                const double factor = m[r][p] / m[p][p];
                if (factor == 0)
                    continue;
                for (int k = p; k < n; ++k)
                    m[r][k] -= factor * m[p][k];
                ag[r] -= factor * ag[p];
            }
        for (int r = n - 1; r >= 0; --r) {
            double sum = ag[r];
            for (int k = r + 1; k < n; ++k)
                sum -= m[r][k] * ag[k];
            ag[r] = sum / m[r][r];
        }
    } else {
        return;
    }
    a0 = ag[0];
    a1 = ag[1];
}

template <bool SecondOrder>
inline double CIntegrationState::TruncationStepOf(int state, double bound, double trtol, double factor,
                                                  const CDifferenceWeights& weighting) const
{
    const double* q = charges.data() + state;
    const double* c = currents.data() + state;
    const double reltol = tolerances.reltol;
    const double volttol = tolerances.abstol + reltol * std::max(std::fabs(c[0]), std::fabs(c[1]));
    const double chargetol =
        reltol * std::max(std::max(std::fabs(q[0]), std::fabs(q[1])), tolerances.chgtol) / delta;
    const double tol = std::max(volttol, chargetol);

    // The divided difference over levels 0 to order + 1.
    const double* w = weighting.weights;
    double difference = w[0] * q[0] + w[1] * q[1] + w[2] * q[2];
    if constexpr (SecondOrder)
        difference += w[3] * q[3];

    // e = limit / denominator, its square root at order 2. Most states are far above the bound:
    // compared by products (with a margin far beyond their rounding), they need no division and no
    // square root; the others give min(bound, e²) as written.
    const double limit = trtol * tol;
    const double denominator = std::max(tolerances.abstol, factor * std::fabs(difference));
    constexpr double kMargin = 1.0 + 1e-9;
    if constexpr (SecondOrder) {
        if (limit > kMargin * (bound * denominator))
            return bound;
    } else {
        if (limit * limit > kMargin * (bound * (denominator * denominator)))
            return bound;
    }
    double estimate = limit / denominator;
    if constexpr (SecondOrder)
        estimate = std::sqrt(estimate);
    return std::min(bound, estimate * estimate);
}

double CIntegrationState::ChargeTruncationStep(int state, double bound) const
{
    return ChargeTruncationStep(state, bound, tolerances.trtol);
}

double CIntegrationState::ErrorConstant() const
{
    // Error constants of the methods at orders 1 and 2.
    static constexpr double kGearFactor[2] = {0.5, 0.2222222222};
    static constexpr double kTrapFactor[2] = {0.5, 0.08333333333};
    if (order < 1 || order > 2)
        return 0.0;
    if (method == kIntegrationEuler || method == kIntegrationGear)
        return kGearFactor[order - 1];
    if (method == kIntegrationTrap)
        return kTrapFactor[order - 1];
    return 0.0;
}

double CIntegrationState::ChargeTruncationStep(int state, double bound, double trtol) const
{
    const double factor = ErrorConstant();
    if (factor == 0.0)
        return bound;
    // A factor exists only at orders 1 and 2.
    return order == 2 ? TruncationStepOf<true>(state, bound, trtol, factor, DifferenceWeights())
                      : TruncationStepOf<false>(state, bound, trtol, factor, DifferenceWeights());
}

const CIntegrationState::CDifferenceWeights& CIntegrationState::DifferenceWeights() const
{
    CDifferenceWeights& cached = differenceWeights;
    bool same = cached.order == order;
    for (int j = 0; same && j <= order; ++j)
        same = cached.steps[j] == previousSteps[j];
    if (same)
        return cached;
    cached = {};
    cached.order = order;
    for (int j = 0; j <= order; ++j)
        cached.steps[j] = previousSteps[j];
    // The divided-difference recursion over levels 0..order+1 (the divisors grow by one past step
    // per round), run on each unit level: it is linear, so its result for level k is that level's
    // weight.
    for (int k = 0; k <= order + 1; ++k) {
        double diff[kStateLevels] = {};
        double span[kStateLevels] = {};
        diff[k] = 1.0;
        for (int j = 0; j <= order; ++j)
            span[j] = previousSteps[j];
        for (int j = order;;) {
            for (int i = 0; i <= j; ++i)
                diff[i] = (diff[i] - diff[i + 1]) / span[i];
            if (--j < 0)
                break;
            for (int i = 0; i <= j; ++i)
                span[i] = span[i + 1] + previousSteps[i];
        }
        cached.weights[k] = diff[0];
    }
    return cached;
}

CIntegrationState::CTruncationPass CIntegrationState::BeginTruncationPass() const
{
    CTruncationPass pass;
    pass.factor = ErrorConstant();
    if (pass.factor != 0.0)
        pass.weights = &DifferenceWeights();
    return pass;
}

namespace {

// How many of an instance's states (from its first) a rule tests; 0 for the rules that test none.
int TestedStates(TruncationRule rule, int stateCount)
{
    switch (rule) {
    case TruncationRule::kFirstState:
        return 1;
    case TruncationRule::kFirstThree:
        return 3;
    case TruncationRule::kFirstFive:
        return 5;
    case TruncationRule::kIgbt:
        return 6;
    case TruncationRule::kEveryState:
        return stateCount;
    case TruncationRule::kNone:
    case TruncationRule::kOwnEstimate:
        break;
    }
    return 0;
}

// The IGBT's fifth state is its own kind of charge: it is held to a truncation tolerance of 1.
constexpr int kIgbtLooseState = 4;

} // namespace

template <bool SecondOrder>
double CIntegrationState::FoldInstances(const CTruncationPass& pass, TruncationRule rule,
                                        int firstState, int stride, size_t instances, int tested,
                                        double bound) const
{
    const double factor = pass.factor;
    const CDifferenceWeights& weighting = *pass.weights;
    const double trtol = tolerances.trtol;
    const int loose = rule == TruncationRule::kIgbt ? kIgbtLooseState : -1;
    for (size_t i = 0; i < instances; ++i, firstState += stride)
        for (int k = 0; k < tested; ++k)
            bound = TruncationStepOf<SecondOrder>(firstState + k * kStateLevels, bound,
                                                  k == loose ? 1.0 : trtol, factor, weighting);
    return bound;
}

void CIntegrationState::AddTruncationInstance(TruncationRule rule, int firstState, int statesPerInstance)
{
    if (statesPerInstance <= 0 || TestedStates(rule, statesPerInstance) <= 0)
        return;
    if (!truncationSpans.empty()) {
        CTruncationSpan& last = truncationSpans.back();
        if (last.rule == rule && last.statesPerInstance == statesPerInstance &&
            last.firstState + last.instances * statesPerInstance * kStateLevels == firstState) {
            ++last.instances;
            return;
        }
    }
    truncationSpans.push_back({firstState, 1, statesPerInstance, rule});
}

double CIntegrationState::SpansTruncationBound(const CTruncationPass& pass, double bound) const
{
    if (pass.factor == 0.0)
        return bound;
    const size_t size = std::min(charges.size(), currents.size());
    for (const CTruncationSpan& span : truncationSpans) {
        const size_t tested = static_cast<size_t>(TestedStates(span.rule, span.statesPerInstance)) * kStateLevels;
        const size_t stride = static_cast<size_t>(span.statesPerInstance) * kStateLevels;
        if (span.firstState < 0 || span.instances <= 0 || span.firstState + tested > size)
            continue;
        // The instances whose tested states lie inside the arrays.
        const size_t inside =
            std::min(static_cast<size_t>(span.instances), (size - span.firstState - tested) / stride + 1);
        // Every instance of the span in one loop, its order tested once.
        const int states = TestedStates(span.rule, span.statesPerInstance);
        const int step = static_cast<int>(stride);
        const int first = span.firstState;
        const TruncationRule rule = span.rule;
        bound = order == 2 ? FoldInstances<true>(pass, rule, first, step, inside, states, bound)
                           : FoldInstances<false>(pass, rule, first, step, inside, states, bound);
    }
    return bound;
}

double CIntegrationState::TruncationTimeStep(CFunctionRef<double(double)> foldStates, bool capAtTwice)
{
    double bound = 1e20;
    if (foldStates)
        bound = foldStates(bound);
    double step = std::min(std::sqrt(bound), maxStep);
    if (capAtTwice)
        step = std::min(step, 2 * delta);
    return step;
}

void CIntegrationState::ShiftStateLevels()
{
    // State by state, the older levels first (unrolled: the loop's own steps were a third of it).
    for (std::vector<double>* levels : {&charges, &currents}) {
        const size_t used = levels->size() / kStateLevels * kStateLevels;
        double* const s = levels->data();
#pragma GCC unroll 4
        for (size_t at = 0; at < used; at += kStateLevels) {
            double* const state = s + at;
            state[3] = state[2];
            state[2] = state[1];
            state[1] = state[0];
        }
    }
}

void CIntegrationState::SpreadStateLevels()
{
    for (std::vector<double>* levels : {&charges, &currents})
        for (size_t at = 0; at + kStateLevels <= levels->size(); at += kStateLevels) {
            double* s = levels->data() + at;
            s[2] = s[3] = s[1];
        }
}

void CIntegrationState::ClearStateArrays()
{
    std::fill(charges.begin(), charges.end(), 0.0);
    std::fill(currents.begin(), currents.end(), 0.0);
}
