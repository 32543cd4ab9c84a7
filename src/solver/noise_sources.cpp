/*
 * Computes noise amplitudes as square roots of power densities and keeps the source table as
 * parallel vectors, in which one index describes one entry. Reserve makes room, Add appends under
 * the current owner, and Correlate links two entries by the indices Add returned. Clear empties
 * the table for refilling, while Free also gives up its storage.
 */
#include "solver/noise_sources.h"

#include <cmath>
#include <new>

double ThermalNoiseFactor(double kelvin)
{
    const double power = kFourBoltzmann * kelvin;
    return power > 0.0 ? std::sqrt(power) : 0.0;
}

double ThermalAmplitude(double factor, double conductance)
{
    return conductance > 0.0 ? factor * std::sqrt(conductance) : 0.0;
}

double FlickerAmplitude(double kf, double af, double current, double frequency)
{
    // Without KF there is no flicker noise (and no power to raise).
    const double power = frequency > 0.0 && kf != 0.0 ? kf * std::pow(std::fabs(current), af) / frequency : 0.0;
    // For example, KF = 1e-24, AF = 1 and 1 mA at 1 kHz give a power of 1e-30 and an amplitude of
    // 1e-15.
    return power > 0.0 ? std::sqrt(power) : 0.0;
}

bool CNoiseSources::Reserve(int capacity, int pairs)
{
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    try {
        amplitudes.reserve(room);
        first.reserve(room);
        second.reserve(room);
        correlations.reserve(pairs > 0 ? static_cast<size_t>(pairs) : 0);
        owners.reserve(room);
        labels.reserve(room);
    } catch (const std::bad_alloc&) {
        // A failure part way may leave some vectors with more room, but the entries are unchanged.
        return false;
    }
    return true;
}

void CNoiseSources::Clear()
{
    amplitudes.clear();
    first.clear();
    second.clear();
    correlations.clear();
    owners.clear();
    labels.clear();
    // Entries added before the next Owner call then carry a null device.
    owner = nullptr;
}

int CNoiseSources::Add(int a, int b, double amplitude, const char* label)
{
    if (a == b)
        return -1;
    // Within the reserved room this never allocates; a count that came out short still works.
    amplitudes.push_back(amplitude);
    first.push_back(a);
    second.push_back(b);
    owners.push_back(owner);
    labels.push_back(label);
    return Count() - 1;
}

void CNoiseSources::Correlate(int i, int j, const CComplex& coefficient)
{
    if (i < 0 || j < 0 || i == j)
        return;
    CNoiseCorrelation pair;
    pair.first = i;
    pair.second = j;
    pair.coefficient = coefficient;
    correlations.push_back(pair);
}

void CNoiseSources::AddCorrelated(int a1, int b1, double amplitude1, int a2, int b2, double amplitude2,
                                  const CComplex& coefficient, int* i, int* j, const char* label1,
                                  const char* label2)
{
    const int one = Add(a1, b1, amplitude1, label1);
    const int two = Add(a2, b2, amplitude2, label2);
    // If either Add returned -1, the other entry still stands, without a correlation.
    Correlate(one, two, coefficient);
    if (i)
        *i = one;
    if (j)
        *j = two;
}

void CNoiseSources::Free()
{
    // Swapping with an empty temporary releases the storage, which clear would keep.
    std::vector<double>().swap(amplitudes);
    std::vector<int32_t>().swap(first);
    std::vector<int32_t>().swap(second);
    std::vector<CNoiseCorrelation>().swap(correlations);
    std::vector<const void*>().swap(owners);
    std::vector<const char*>().swap(labels);
    owner = nullptr;
}
