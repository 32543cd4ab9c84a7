// The noise current sources of an AC point with noise: one entry per noise mechanism of a device, a
// node pair and an amplitude density (A/√Hz, the square root of the published power density). The
// table is sized once per AC run from the instance counts and filled anew at every frequency.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

inline constexpr double kFourBoltzmann = 5.5224904e-23;                         // 4k, J/K
inline constexpr double kEightThirdsBoltzmann = 1.10449808e-22 * 0.3333333333333333;   // 8k/3
inline constexpr double kTwoCharge = 3.2043836e-19;                             // 2q, C
inline constexpr double kKelvinOffset = 273.15;

struct CNoiseSources {
    std::vector<double> amplitudes;
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    // Whose mechanism each entry is, for the noise report: the device (set by Owner before the
    // device's entries) and the mechanism's row label ("RS", "ID", "FN" ...; null for a family with
    // one mechanism, which shows its total only).
    std::vector<const void*> owners;
    std::vector<const char*> labels;
    const void* owner = nullptr;

    // The entries added next belong to this device.
    void Owner(const void* device) { owner = device; }

    int Count() const { return static_cast<int>(amplitudes.size()); }
    // Room for capacity entries, so that a point's build does not allocate; false when memory is
    // short.
    bool Reserve(int capacity);
    // Forgets the entries of the last point.
    void Clear();
    // An entry between a and b (0 is ground) of the amplitude and its index; -1 and nothing stored
    // when the two nodes are equal.
    int Add(int a, int b, double amplitude, const char* label = nullptr);
    // Drops the table and its room.
    void Free();
};

// The thermal amplitude factor a = √(max(0, 4kT)) of a temperature in kelvin.
inline double ThermalNoiseFactor(double kelvin)
{
    const double power = kFourBoltzmann * kelvin;
    return power > 0.0 ? std::sqrt(power) : 0.0;
}

// The thermal amplitude a·√g of a conductance g (0 for none).
inline double ThermalAmplitude(double factor, double conductance)
{
    return conductance > 0.0 ? factor * std::sqrt(conductance) : 0.0;
}

// The flicker amplitude √(KF·|I|^AF/f) of a current at a frequency (0 at f ≤ 0).
inline double FlickerAmplitude(double kf, double af, double current, double frequency)
{
    const double power = frequency > 0.0 ? kf * std::pow(std::fabs(current), af) / frequency : 0.0;
    return power > 0.0 ? std::sqrt(power) : 0.0;
}
