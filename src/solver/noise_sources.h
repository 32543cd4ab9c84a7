// The noise current sources of an AC point with noise: one entry per noise mechanism of a device, a
// node pair and an amplitude density (A/√Hz, the square root of the published power density). The
// table is sized once per AC run from the instance counts and filled anew at every frequency.
//
// Two entries may be correlated (a MOSFET's channel noise and the gate noise it induces): a
// correlation record names them and their complex coefficient C = <i1·conj(i2)>/√(S1·S2), and the
// output power gains 2·Re(a1·conj(a2)·C)·√(S1·S2) beside |a1|²·S1 + |a2|²·S2 (a1, a2 the transfers
// of the two entries to the output). |C| ≤ 1 keeps the pair's power non-negative.
#pragma once
#include "support/complex_math.h"

#include <cstdint>
#include <vector>

inline constexpr double kFourBoltzmann = 5.5224904e-23;                         // 4k, J/K
inline constexpr double kEightThirdsBoltzmann = 1.10449808e-22 * 0.3333333333333333;   // 8k/3
inline constexpr double kTwoCharge = 3.2043836e-19;                             // 2q, C
inline constexpr double kKelvinOffset = 273.15;

// Two entries of the table and their correlation coefficient.
struct CNoiseCorrelation {
    int32_t first = -1;
    int32_t second = -1;
    CComplex coefficient;
};

struct CNoiseSources {
    std::vector<double> amplitudes;
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    std::vector<CNoiseCorrelation> correlations;
    // Whose mechanism each entry is, for the noise report: the device (set by Owner before the
    // device's entries) and the mechanism's row label ("RS", "ID", "FN" ...; null for a family with
    // one mechanism, which shows its total only).
    std::vector<const void*> owners;
    std::vector<const char*> labels;
    const void* owner = nullptr;

    // The entries added next belong to this device.
    void Owner(const void* device) { owner = device; }

    int Count() const { return static_cast<int>(amplitudes.size()); }
    // Room for capacity entries and pairs correlated pairs, so that a point's build does not
    // allocate; false when memory is short.
    bool Reserve(int capacity, int pairs = 0);
    // Forgets the entries of the last point.
    void Clear();
    // An entry between a and b (0 is ground) of the amplitude and its index; -1 and nothing stored
    // when the two nodes are equal.
    int Add(int a, int b, double amplitude, const char* label = nullptr);
    // Entries i and j (indices Add returned) correlated by the coefficient; nothing when either is
    // -1 (a source whose nodes were equal has no transfer to correlate).
    void Correlate(int i, int j, const CComplex& coefficient);
    // The entries (a1, b1, amplitude1, label1) and (a2, b2, amplitude2, label2) correlated by the
    // coefficient; their indices (-1 for one whose nodes are equal) in *i and *j.
    void AddCorrelated(int a1, int b1, double amplitude1, int a2, int b2, double amplitude2,
                       const CComplex& coefficient, int* i = nullptr, int* j = nullptr,
                       const char* label1 = nullptr, const char* label2 = nullptr);
    // Drops the table and its room.
    void Free();
};

// The amplitudes of the noise sources (noise_sources.cpp, so that the run's includers need no <cmath>).
// The thermal amplitude factor a = √(max(0, 4kT)) of a temperature in kelvin.
double ThermalNoiseFactor(double kelvin);
// The thermal amplitude a·√g of a conductance g (0 for none).
double ThermalAmplitude(double factor, double conductance);
// The flicker amplitude √(KF·|I|^AF/f) of a current at a frequency (0 at f ≤ 0).
double FlickerAmplitude(double kf, double af, double current, double frequency);
