// SourceStepping (see engine/newton.h).
#include "engine/newton.h"

#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStartFactor = 0.0625;
constexpr double kSmallestFactor = 1.0 / 512.0;
constexpr double kFullSourcesDistance = 0.001;
constexpr double kSmallestMultiplier = 1.0001;

// How many raises by multiplier take factor to full sources. More than the raises allowed at one
// multiplier, and the stepping cannot succeed: it fails at once instead of trying them.
double RaisesToFullSources(double factor, double multiplier)
{
    return std::ceil(std::log((1.0 - kFullSourcesDistance) / factor) / std::log(multiplier));
}

} // namespace

int SourceStepping(CThread& run, int limit)
{
    CMatrixSetUpState& state = run.engine.setUp;
    double& factor = run.newton.sourceFactor;
    const double gmin = run.options.gmin;
    std::vector<double>& kept = state.savedSolutions[1];
    const size_t size = std::min(kept.size(), static_cast<size_t>(state.matrixSize) + 1);
    int status = kStatusOk;

    auto end = [&run, &factor](int result) {
        run.iterationMode = kIterateJunctionInit;
        factor = 1.0;
        return result;
    };
    auto fail = [&run, &end] {
        run.newton.iterationStop = 1;
        return end(kStatusFailedToConverge);
    };
    auto attempt = [&run, &factor, limit, gmin] {
        run.StatusMessage(2, "Sources at %g%%.", 100.0 * factor);
        return iter8(run, limit, gmin);
    };

    run.iterationMode = kIterateJunctionInit;
    run.newton.iterationText = 1;
    factor = kStartFactor;

    // A level that converges at all, halving from the start factor.
    int halvings = 0;
    while (run.newton.iterationStop) {
        factor *= 0.5;
        if (factor <= kSmallestFactor || factor > 1.0)
            return fail();
        if (run.iterationMode == kIterateJunctionInit) {
            status = attempt();
            if (status != kStatusFailedToConverge)
                break;
            run.newton.totalIterations += state.lastIterationCount;
            if (++halvings > run.options.itl1)
                break;
        }
    }

    // Raise the sources towards full strength from the last level that converged.
    double multiplier = 2.0;
    double keptFactor = kStartFactor;
    int raises = 0;
    bool raiseFailed = run.newton.iterationStop != 0;
    for (;;) {
        if (!raiseFailed) {
            keptFactor = factor;
            std::copy(run.realSolution, run.realSolution + size, kept.begin());
            factor = std::min(multiplier * factor, 1.0);
            run.iterationMode = kIterateFixed;
            status = attempt();
            if (status == kStatusOutOfMemory)
                return end(status);
            run.newton.totalIterations += state.lastIterationCount;
            if (++raises > run.options.itl1 || run.newton.iterationStop) {
                raiseFailed = true;
            } else if (std::fabs(factor - 1.0) > kFullSourcesDistance) {
                continue;
            } else {
                factor = 1.0;
                for (int repeat = 1; run.options.itl1 > 0 && run.newton.iterationStop && repeat < run.options.itl1; ++repeat)
                    status = iter8(run, limit, gmin);
                return end(status);
            }
        }
        // Back to the last level that converged, with a smaller step.
        factor = keptFactor;
        std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size), run.realSolution);
        // The previous solution may not be made yet (no iteration reached its matrix).
        if (state.previousSolution.size() < size)
            state.previousSolution.resize(size, 0.0);
        std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size), state.previousSolution.begin());
        multiplier = std::sqrt(multiplier);
        if (multiplier <= kSmallestMultiplier || RaisesToFullSources(factor, multiplier) > run.options.itl1 + 1.0)
            return fail();
        run.newton.iterationStop = 0;
        raises = 0;
        raiseFailed = false;
    }
}
