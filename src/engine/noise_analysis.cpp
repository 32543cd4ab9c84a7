#include "engine/noise_analysis.h"

#include "engine/newton.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMsgIllegalNoiseNode = 13561;
constexpr size_t kMostOutputText = 90;
constexpr double kNoNoisePower = 1e-50;
constexpr double kNoGain = 1e-30;

bool IsIndependentSource(int family)
{
    return family == kFamilySpiceSource || family == kFamilySineSource || family == kFamilyPulseSource ||
           family == kFamilyUserSource || family == kFamilyWavFileSource;
}

// The node of a name seen from the circuit level, or -1.
int OutputNode(CThread& run, const std::string& name)
{
    const int node = run.FindNodeNumber(name.c_str(), 1, 0);
    return node >= 0 && node <= run.AnalogNodeCount() ? node : -1;
}

} // namespace

double NoiseContribution(const CThread& run, int index)
{
    const CAcLoadState& ac = run.engine.ac;
    const CNoiseSources& table = ac.noise;
    const auto i = static_cast<size_t>(index);
    const CComplex transfer = ac.Voltage(table.first[i], table.second[i]);
    const double re = transfer.re * table.amplitudes[i];
    const double im = transfer.im * table.amplitudes[i];
    return re * re + im * im;
}

// The power at the output that a correlated pair adds to its two entries' own:
// 2·Re(a1·conj(a2)·C)·A1·A2, a1 and a2 the entries' transfers, A1 and A2 their amplitudes.
double CorrelatedContribution(const CThread& run, const CNoiseCorrelation& pair)
{
    const CAcLoadState& ac = run.engine.ac;
    const CNoiseSources& table = ac.noise;
    const auto i = static_cast<size_t>(pair.first);
    const auto j = static_cast<size_t>(pair.second);
    const CComplex a = ac.Voltage(table.first[i], table.second[i]);
    const CComplex b = ac.Voltage(table.first[j], table.second[j]);
    // a·conj(b), then its product with C, real part only.
    const double pr = a.re * b.re + a.im * b.im;
    const double pi = a.im * b.re - a.re * b.im;
    const double real = pr * pair.coefficient.re - pi * pair.coefficient.im;
    return 2.0 * real * table.amplitudes[i] * table.amplitudes[j];
}

int ResolveNoiseInputSource(CThread& run, const std::string& name)
{
    CAcLoadState& ac = run.engine.ac;
    CDeviceInstance* device = name.empty() ? nullptr : run.FindPartDevice(name.c_str(), 1);
    if (!device || !IsIndependentSource(device->family))
        return kMsgSourceNotFound;
    ac.inputSource[0] = device->TerminalNode('+');
    ac.inputSource[1] = device->TerminalNode('-');
    ac.inputMagnitude = 1.0;
    return kStatusOk;
}

int ResolveNoiseOutputNodes(CThread& run, const std::string& text, std::string* bad)
{
    CAcLoadState& ac = run.engine.ac;
    std::string names = text.substr(0, kMostOutputText);
    const size_t comma = names.find(',');
    const std::string first = TrimmedCopy(names.substr(0, comma));
    const std::string second = comma == std::string::npos ? std::string() : TrimmedCopy(names.substr(comma + 1));
    const int a = OutputNode(run, first);
    if (a < 0) {
        *bad = first;
        return kMsgIllegalNoiseNode;
    }
    int b = 0;
    if (comma != std::string::npos && (b = OutputNode(run, second)) < 0) {
        *bad = second;
        return kMsgIllegalNoiseNode;
    }
    ac.outputNodes[0] = a;
    ac.outputNodes[1] = a == b ? 0 : b;
    return kStatusOk;
}

int AllocNoiseSources(CThread& run)
{
    int capacity = 0;
    for (const int family : NoiseFamilies)
        capacity += DeviceFamilyTable[family].traits.noiseEntries * run.deviceFamilies[family].count;
    CNoiseSources& table = run.engine.ac.noise;
    table.Clear();
    // One correlated pair per BSIM4 device (its channel and induced gate noise).
    const int pairs = run.deviceFamilies[kFamilyBsim4].count;
    return table.Reserve(capacity, pairs) ? kStatusOk : kStatusOutOfMemory;
}

int BuildNoiseSources(CThread& run)
{
    run.engine.ac.noise.Clear();
    for (const int family : NoiseFamilies) {
        CDeviceHeader& header = run.deviceFamilies[family];
        if (header.count == 0 || DeviceFamilyTable[family].traits.noSmallSignalTerms)
            continue;
        const int status = header.StampNoise(run);
        if (status == kStatusNotAvailableYet)
            return FamilyWorkNotAvailable(run, "A noise analysis", header);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

void TotalNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    double power = 0.0;
    for (int i = 0; i < ac.noise.Count(); ++i)
        power += NoiseContribution(run, i);
    for (const CNoiseCorrelation& pair : ac.noise.correlations)
        power += CorrelatedContribution(run, pair);
    const double outputNoise = std::sqrt(power > 0.0 ? power : kNoNoisePower);
    // The output's response to the circuit's excitation: the excitation e (the sources' AC values,
    // kept aside by the pass) against the transfers x, summed as complex values before the
    // magnitude is taken, so that a floating (differential) input adds its two ends with their signs.
    double re = 0.0, im = 0.0;
    const size_t unknowns = std::min(ac.savedExcitation.size(), ac.solution.size()) / 2;
    for (size_t k = 1; k < unknowns; ++k) {
        const double er = ac.savedExcitation[2 * k], ei = ac.savedExcitation[2 * k + 1];
        const double xr = ac.solution[2 * k], xi = ac.solution[2 * k + 1];
        re += er * xr - ei * xi;
        im += er * xi + ei * xr;
    }
    const double divisor = ac.inputMagnitude != 0.0 ? ac.inputMagnitude : 1.0;
    ac.noiseGain = std::hypot(re, im) / divisor;
    run.outputNoise = outputNoise;
    run.inputNoise = outputNoise / (ac.noiseGain != 0.0 ? ac.noiseGain : kNoGain);
}
