// Distortion measures of a harmonic distortion run: one 32-bit flag word names a measure (a basic
// quantity F, VIN, VOUT, PIN, POUT, or a measure of the output spectrum), its unit and whether it
// is a peak or an RMS value; the harmonic measure H carries its harmonic number beside the word.
//
// For one branch (one frequency and input level) with the output harmonics H1 .. HN (peak), the
// load resistance RL and the input level VIN (peak):
//   VOUT = sqrt(H1^2 + ... + HN^2)             POUT = VOUT^2 / RL
//   THD  = 100 sqrt(H2^2 + ... + HN^2) / H1    (percent; power based: (THD/100)^2, in percent)
//   THDN = 100 sqrt(H2^2 + ... + HN^2 + (sqrt2 Vnoise)^2) / H1
//   SINAD = 100 / (THDN / 100)                 SNR = 100 H1 / (sqrt2 Vnoise)
//   Hn   = the n-th harmonic; GAIN = H1 / VIN; PHASE = the fundamental's phase in degrees
//   PIN  = (VIN/2)^2 / RS with a source resistor (the power available from the source), else
//          the input current's fundamental times VIN
// RMS measures divide amplitudes by sqrt2. Without the "%" unit a ratio (THD, THDN, SINAD, SNR) is
// a plain ratio (x 0.01); dB is 20 log10 of a voltage-based value, 10 log10 of a power-based one;
// dBm is 10 log10 (1000 x power). A value at or below 1e-50 in magnitude stays 1e-50 in dB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bits common to both distortion kinds.
constexpr uint32_t kDistF = 0x1;
constexpr uint32_t kDistVin = 0x2;
constexpr uint32_t kDistVout = 0x4;
constexpr uint32_t kDistPout = 0x8;
constexpr uint32_t kDistPin = 0x10;
constexpr uint32_t kDistQuantityMask = 0x1F;
constexpr uint32_t kDistPercent = 0x20;
constexpr uint32_t kDistDb = 0x40;
constexpr uint32_t kDistDbm = 0x80;
constexpr uint32_t kDistNoUnit = 0x100;
constexpr uint32_t kDistUnitMask = 0x1E0;
constexpr uint32_t kDistPeak = 0x200;
constexpr uint32_t kDistRms = 0x400;
constexpr uint32_t kDistVoltage = 0x2000;
constexpr uint32_t kDistPower = 0x4000;
// The measures of a harmonic distortion table (at most one set).
constexpr uint32_t kDistThd = 0x8000;
constexpr uint32_t kDistThdn = 0x10000;
constexpr uint32_t kDistSinad = 0x20000;
constexpr uint32_t kDistSnr = 0x40000;
constexpr uint32_t kDistHarmonic = 0x80000;
constexpr uint32_t kDistGain = 0x100000;
constexpr uint32_t kDistPhase = 0x200000;
constexpr uint32_t kDistHarmonicMeasures = 0x3F8000;

constexpr int kDistMaxHarmonic = 16384;
constexpr int kDistHarmonicKind = 3;
constexpr int kDistIntermodKind = 4;

// The measures of an intermodulation distortion table (results/intermod_measures.h).
constexpr uint32_t kDistCurveSlot = 0x8000;      // a column of a plot curve's measure
constexpr uint32_t kDistH1 = 0x10000;            // the output fundamental at F2
constexpr uint32_t kDistIm2 = 0x20000;
constexpr uint32_t kDistIm3 = 0x40000;
constexpr uint32_t kDistF1PlusF2 = 0x80000;
constexpr uint32_t kDistF2MinusF1 = 0x100000;
constexpr uint32_t kDist2F2MinusF1 = 0x200000;
constexpr uint32_t kDist2F2PlusF1 = 0x400000;
constexpr uint32_t kDist2F1MinusF2 = 0x800000;
constexpr uint32_t kDist2F1PlusF2 = 0x1000000;
constexpr uint32_t kDistPlusFl = 0x2000000;
constexpr uint32_t kDistMinusFl = 0x4000000;
constexpr uint32_t kDistWithNoise = 0x8000000;
constexpr uint32_t kDistOverF2 = 0x10000000;
constexpr uint32_t kDistOverOne = 0x20000000;

// What one branch of a harmonic distortion run gives its measures.
struct CDistortionBranch {
    double frequency = 0.0;          // F
    double level = 0.0;              // VIN, peak
    double loadResistance = 0.0;     // RL
    double sourceResistance = 0.0;   // RS
    bool sourceResistor = false;     // a source resistor is named (not "none")
    int harmonicCount = 0;           // N: the harmonics THD and VOUT include
    std::vector<double> harmonics;   // peak magnitudes; [0] the mean, [k] harmonic k
    double phase = 0.0;              // of the output fundamental, degrees
    double inputCurrent = 0.0;       // peak of the input current's fundamental
    double noise = 0.0;              // RMS output noise voltage
    bool valid = false;              // the spectrum was computed
};

// A basic measure: exactly one quantity bit and no measure bit.
bool IsBasicMeasure(uint32_t flags);
// Whether the unit suits the quantity: F without dB or dBm, VIN and VOUT never in dBm.
bool IsValidMeasureUnit(uint32_t flags);
// "F", "VIN" / "VIN_RMS" ... "THD", "THDN", "SINAD", "SNR", "H%d" ("H%d_RMS"), "GAIN", "PHASE"; ""
// for a word that names none. An H name is returned as its format.
std::string GetDistortionMeasureName(int kind, uint32_t flags);
// The unit text of a column: the scale text ("None": nothing), then the "%", "dB" or "dBm" of the
// word when the scale units are "Auto", "%", "dB" or "dBm", then the unit name ("Auto": the unit of
// the measure, "None": nothing, else the scale units text). Without a column: "%", "dB", "dBm" or "".
std::string GetMeasureUnitText(uint32_t flags, const std::string* scaleFactor, const std::string* scaleUnits);
std::string GetMeasureUnitText(int kind, uint32_t flags, const std::string* scaleFactor,
                               const std::string* scaleUnits);
// The unit of the measure: "Hz", "V", "W", "V/V", "W/W" or "".
std::string MeasureUnitName(int kind, uint32_t flags);
// The label: form 0 the name with its unit in parentheses, form 1 the name only; an
// intermodulation measure also in form 2 (the note: "IM3V(dB)=(2F1-F2-FL) / F2"), 3 (the note's
// left side) and 4 (every product the word names).
std::string GetDistortionLabel(int kind, uint32_t flags, int harmonic, int form, const std::string* scaleFactor,
                               const std::string* scaleUnits);
// A label back into its flag word (harmonic kind); *harmonic gets the harmonic number (1 unless H).
uint32_t ParseDistortionMeasure(int kind, const std::string& text, int* harmonic);
// The measure of a branch. 1 when the branch has no value for it (*out then 0 or 1), else 0.
int EvalDistortionMeasure(const CDistortionBranch& branch, double* out, uint32_t flags, int harmonic);
// The input power of the branch (peak or RMS by the word).
double DistortionInputPower(const CDistortionBranch& branch, uint32_t flags);
