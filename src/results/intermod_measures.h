// Measures of an intermodulation distortion run (analysis kind 4): the flag words of
// results/distortion_measures.h with the intermodulation bits, computed for one branch (one input
// level) from the output spectrum of the case's last common period.
//
// With P(x) the squared peak amplitude of the output spectrum at |x| (divided by RL when power
// based), J = F2 and K = FL (negated with -FL):
//   H1  = P(J + K)
//   IM2 = (P(x + K) [+ (sqrt2 Vnoise)^2]) / D, x = F1+F2 or F2-F1 (the first the word names)
//   IM3 = the same with x = 2F2-F1, 2F2+F1, 2F1-F2 or 2F1+F2
//   D   = P(K + J) with the F2 denominator, 1 with the denominator 1
// a voltage-based measure is the square root; "%" multiplies by 100; dB and dBm as for harmonic
// measures. VOUT is the amplitude at F2, POUT its power; PIN = (VIN/2)^2 / RS with a source resistor,
// else the input current at F1 times VIN.
//
// The 1 dB compression point and the intercept points work on (PIN, measure) pairs of consecutive
// branches in dB or dBm: the fundamental's line of slope 1 comes from the pair whose slope is
// closest to 1 (0.9 .. 1.1); P1dB is where the measured curve falls 1 dB below it; an intercept
// is where the product's line (the pair whose slope is closest to 2 or 3) meets it.
#pragma once
#include "results/distortion_measures.h"

#include <cstdint>
#include <string>
#include <vector>

// What one branch of an intermodulation run gives its measures.
struct CIntermodBranch {
    double level = 0.0;              // VIN: the F2 level, peak
    double f1 = 0.0;
    double f2 = 0.0;
    double lo = 0.0;                 // FL, 0 without an LO source
    double loadResistance = 0.0;     // RL
    double sourceResistance = 0.0;   // RS
    bool sourceResistor = false;     // a source resistor is named (not "none")
    double binWidth = 0.0;           // 1 / the common period: spectrum[k] is at k * binWidth
    std::vector<double> spectrum;    // peak magnitudes of the output
    double inputCurrent = 0.0;       // peak of the input current at F1
    double noise = 0.0;              // RMS output noise voltage
    bool valid = false;              // the spectrum was computed
};

// The output's peak amplitude at the spectrum line nearest |x| (the lower of two as near).
double IntermodAmplitudeAt(const CIntermodBranch& branch, double x);
// The input power (peak or RMS by the word).
double IntermodInputPower(const CIntermodBranch& branch, uint32_t flags);
// The measure of a branch. 1 when the branch has no value for it (*out then 0 or 1), else 0.
int EvalIntermodMeasure(const CIntermodBranch& branch, double* out, uint32_t flags);

// The 1 dB compression point of a fundamental over consecutive (x, y) points in dB or dBm:
// "1dB compression point: P1dBm -8.9,0.1", or "Can't calculate P1dB. Never found 1dB point drop.".
std::string CompressionPointText(const std::vector<double>& x, const std::vector<double>& y, bool db);
// The intercept of the product of the order (2 or 3) with the fundamental, both over the same x:
// " IIP3=15dBm  OIP3=25dBm", " IIP3: Slope (2.5) too inaccurate to calculate OIP3.", or "" when no
// two product points differ in x.
std::string InterceptText(int order, const std::vector<double>& x, const std::vector<double>& product,
                          const std::vector<double>& fundamental, bool db);
