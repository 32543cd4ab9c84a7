// The transient set-up of the frequency-domain devices (see frequency_domain.h).
#include "engine/frequency_domain.h"

#include "engine/newton.h"
#include "models/freq_convolution.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLargestTransform = 1048576.0;
constexpr double kSmallestTransform = 8192.0;
constexpr double kDefaultTmax = 1e-6;

// The families whose devices are sampled through the transform.
constexpr int kFrequencyDomainFamilies[] = {kFamilyLaplaceSource, kFamilyTable3Source, kFamilyNPort};

} // namespace

int FrequencyTransformSize(double reltol, double span, double maxStep)
{
    const double inverse = reltol > 0.0 ? 1.0 / reltol : 0.0;
    const double exponent = inverse > 0.0 ? std::log10(inverse) + 6.0 : -50.0 + 6.0;
    // Above 2^20 the clamp below wins anyway; the cap keeps the power finite.
    double n = std::trunc(std::exp2(std::min(exponent, 21.0)) + 0.01);
    if (maxStep > 0.0) {
        const double k = std::min(std::trunc(span / maxStep), kLargestTransform);
        if (k > n)
            n = std::max(n, std::exp2(std::ceil(std::log2(k))));
        n = std::min(std::max(n, kSmallestTransform), kLargestTransform);
    }
    return static_cast<int>(n);
}

int SetUpFrequencyDomainDevices(CThread& run)
{
    const double tmax = run.tmax == 0.0 ? kDefaultTmax : run.tmax;
    const double frequencyStep = 0.5 / tmax;
    const int size = FrequencyTransformSize(run.options.reltol, run.grid.span, run.engine.integration.maxStep);
    double& maxStep = run.engine.integration.maxStep;
    for (const int family : kFrequencyDomainFamilies) {
        CDeviceHeader& header = run.deviceFamilies[family];
        if (header.count == 0)
            continue;
        if (auto* transformed = dynamic_cast<CFrequencyDomainFamily*>(&header)) {
            const double limit = transformed->SetUpTransform(size, frequencyStep);
            if (limit > 0.0 && (maxStep <= 0.0 || limit < maxStep))
                maxStep = limit;
            continue;
        }
        // A family that does not sample its response yet: its devices would run as nothing.
        char what[200];
        std::snprintf(what, sizeof what, "A transient with %s devices (%d-point transform, %g Hz apart)",
                      header.name ? header.name : "frequency-domain", size, frequencyStep);
        StepNotAvailable(run, what);
        MessagePrintf(&run, 0, "%s", run.errorText.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}
