/*
 * Turns a 32-bit flag word into a measure's name, unit text and column label, parses a
 * harmonic-kind label back into such a word, and computes the measure's value from one
 * CDistortionBranch. IsBasicMeasure splits both labelling and evaluation into basic quantities and
 * measures of the output spectrum. The same bit means different things for harmonic and
 * intermodulation words, so the kind must travel with the word wherever a name or unit is built.
 * Evaluation works on peak amplitudes, applies RMS, power and percent scaling in that order, and
 * takes decibels last. The functions keep no state between calls.
 */
#include "results/distortion_measures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Peak over RMS of a sine wave; dividing an amplitude by it halves any power computed from the
// result.
constexpr double kSqrt2 = 1.4142135623730951;

bool Rms(uint32_t flags)
{
    return (flags & kDistRms) != 0;
}

// The harmonic k of the branch; 0 beyond those computed.
double Harmonic(const CDistortionBranch& branch, int k)
{
    // The bound is the size of the vector, not harmonicCount, so a stored harmonic above N can
    // still be read by its number. Index 0 gives the mean.
    return k >= 0 && static_cast<size_t>(k) < branch.harmonics.size() ? branch.harmonics[static_cast<size_t>(k)]
                                                                       : 0.0;
}

// The sum of the squares of the harmonics from..N (terms at or below 1e-100 skipped).
double SquareSum(const CDistortionBranch& branch, int from)
{
    double sum = 0.0;
    // Callers start at 1 for VOUT and at 2 for distortion, so the mean at index 0 stays out of
    // both sums.
    for (int k = from; k <= branch.harmonicCount; ++k) {
        const double h = Harmonic(branch, k);
        if (std::fabs(h) > 1e-100)
            sum += h * h;
    }
    return sum;
}

// Power of an amplitude in a resistance, with 1e-200 standing for no signal so that a later
// quotient or logarithm does not meet an exact zero. Whether the result is peak or RMS depends on
// the amplitude passed in: 2 V in 8 ohms gives 0.5, and the same signal as 1.414 V RMS gives 0.25.
double PowerOf(double v, double resistance)
{
    return std::fabs(v) > 1e-100 ? v * v / resistance : 1e-200;
}

// Finds the word (case ignored) and overwrites it with blanks.
bool FindAndBlank(std::string& text, const char* word)
{
    const size_t length = std::char_traits<char>::length(word);
    for (size_t i = 0; i + length <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, word, length) == 0) {
            // Blanks keep the length of the text, so the positions of the remaining characters do
            // not shift and later searches cannot match the consumed word again.
            std::fill(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(i + length), ' ');
            return true;
        }
    return false;
}

// Final step of each evaluation. It expects a plain value, not one in percent; without a dB or dBm
// bit the value passes through unchanged.
double ToDecibels(double v, uint32_t flags)
{
    if (flags & kDistDb) {
        // Written as a negated comparison so that a NaN also takes the floor value instead of
        // reaching the logarithm.
        if (!(std::fabs(v) > 1e-50))
            return 1e-50;
        // VIN and VOUT count as voltages by their quantity bits alone, since the parser sets no
        // voltage bit for basic measures.
        const bool voltage = (flags & (kDistVoltage | kDistVin | kDistVout)) != 0;
        return (voltage ? 20.0 : 10.0) * std::log10(std::fabs(v));
    }
    // The factor 1000 refers the power to one milliwatt: 0.001 W gives 0 dBm and 1 W gives 30 dBm.
    if (flags & kDistDbm)
        return std::fabs(v) > 1e-50 ? 10.0 * std::log10(std::fabs(1000.0 * v)) : 1e-50;
    return v;
}

} // namespace

bool IsBasicMeasure(uint32_t flags)
{
    const uint32_t quantity = flags & kDistQuantityMask;
    // Clearing the lowest set bit leaves zero only when a single bit was set: 0x4 & 0x3 is 0, but
    // 0x6 & 0x5 is 0x4. The measure mask also covers the bits of H1, IM2 and IM3, so the test
    // serves intermodulation words too.
    return quantity != 0 && (quantity & (quantity - 1)) == 0 && (flags & kDistHarmonicMeasures) == 0;
}

bool IsValidMeasureUnit(uint32_t flags)
{
    if (flags & kDistF)
        return (flags & (kDistDb | kDistDbm)) == 0;
    return !((flags & kDistDbm) && (flags & (kDistVin | kDistVout)));
}

std::string GetDistortionMeasureName(int kind, uint32_t flags)
{
    // The name takes RMS from the absence of the peak bit, while evaluation looks at the RMS bit.
    // A word must therefore carry exactly one of the two, as the parser sets them, for its label
    // and value to agree.
    const bool rms = !(flags & kDistPeak);
    switch (flags & kDistQuantityMask) {
    case kDistF: return "F";
    case kDistVin: return rms ? "VIN_RMS" : "VIN";
    case kDistVout: return rms ? "VOUT_RMS" : "VOUT";
    case kDistPout: return rms ? "POUT_RMS" : "POUT";
    case kDistPin: return rms ? "PIN_RMS" : "PIN";
    default: break;
    }
    // The kind has to be tested before the measure bits because they overlap: 0x10000 is H1 here
    // and THDN in a harmonic word.
    if (kind == kDistIntermodKind) {
        if (flags & kDistH1)
            return rms ? "H1_RMS" : "H1";
        if (flags & kDistIm2)
            return rms ? "IM2_RMS" : "IM2";
        if (flags & kDistIm3)
            return rms ? "IM3_RMS" : "IM3";
        return "";
    }
    if (flags & kDistThd)
        return "THD";
    if (flags & kDistThdn)
        return "THDN";
    if (flags & kDistSinad)
        return "SINAD";
    if (flags & kDistSnr)
        return "SNR";
    if (flags & kDistHarmonic)
        return rms ? "H%d_RMS" : "H%d";
    if (flags & kDistGain)
        return "GAIN";
    if (flags & kDistPhase)
        return "PHASE";
    return "";
}

std::string MeasureUnitName(int kind, uint32_t flags)
{
    std::string unit;
    if (flags & kDistF)
        unit = "Hz";
    if (flags & (kDistVin | kDistVout | kDistVoltage))
        unit = "V";
    if (flags & (kDistPin | kDistPout | kDistPower))
        unit = "W";
    // The ratio bits are chosen by kind for the same reason: 0x40000 is IM3 in one kind and SNR in
    // the other.
    const uint32_t ratios = kind == kDistIntermodKind ? (kDistIm2 | kDistIm3) : (kDistThd | kDistThdn | kDistSinad | kDistSnr);
    const bool ratioMeasure = (flags & ratios) != 0;
    const bool percent = (flags & kDistPercent) != 0;
    if (percent && ratioMeasure && (flags & (kDistDb | kDistDbm)))
        return "";
    // A ratio is shown as V/V or W/W both in percent and as a plain number, whereas H, GAIN and
    // PHASE become a quotient only with the percent bit.
    if (percent || (ratioMeasure && (flags & kDistNoUnit))) {
        if (unit == "W")
            unit = "W/W";
        else if (unit == "V")
            unit = "V/V";
    }
    return unit;
}

std::string GetMeasureUnitText(uint32_t flags, const std::string* scaleFactor, const std::string* scaleUnits)
{
    return GetMeasureUnitText(kDistHarmonicKind, flags, scaleFactor, scaleUnits);
}

std::string GetMeasureUnitText(int kind, uint32_t flags, const std::string* scaleFactor, const std::string* scaleUnits)
{
    // At most one word is chosen, with percent taking precedence over dB and dB over dBm.
    const char* unitWord = (flags & kDistPercent) ? "%" : (flags & kDistDb) ? "dB" : (flags & kDistDbm) ? "dBm" : "";
    if (!scaleFactor || !scaleUnits)
        return unitWord;
    std::string text;
    // "None" and "Auto" are settings, not text to print; any other scale factor goes in front of
    // the unit.
    if (strcasecmp(scaleFactor->c_str(), "None") != 0 && strcasecmp(scaleFactor->c_str(), "Auto") != 0)
        text += *scaleFactor;
    const char* units = scaleUnits->c_str();
    const bool automatic = strcasecmp(units, "Auto") == 0;
    if (automatic || strcmp(units, "%") == 0 || strcasecmp(units, "dB") == 0 || strcasecmp(units, "dBm") == 0)
        text += unitWord;
    // With both scale texts "Auto", a voltage-based THD in percent reads "%V/V": the first part
    // from the word, the second from the measure.
    if (automatic)
        text += MeasureUnitName(kind, flags);
    else if (strcasecmp(units, "None") != 0)
        text += *scaleUnits;
    return text;
}

namespace {

// The products and the denominator of an intermodulation label: "(F2-F1-FL) / 1".
std::string IntermodProducts(uint32_t flags, int form)
{
    std::vector<const char*> products;
    // Form 4 lists the products of both orders; the other forms list only those of the order whose
    // IM2 or IM3 bit is set.
    if (form == 4 || (flags & kDistIm2)) {
        if (flags & kDistF1PlusF2)
            products.push_back("F1+F2");
        if (flags & kDistF2MinusF1)
            products.push_back("F2-F1");
    }
    if (form == 4 || (flags & kDistIm3)) {
        static const struct {
            uint32_t bit;
            const char* text;
        } kThird[] = {{kDist2F2MinusF1, "2F2-F1"}, {kDist2F2PlusF1, "2F2+F1"}, {kDist2F1MinusF2, "2F1-F2"},
                      {kDist2F1PlusF2, "2F1+F2"}};
        for (const auto& row : kThird)
            if (flags & row.bit)
                products.push_back(row.text);
    }
    std::string text = "(";
    for (size_t i = 0; i < products.size(); ++i)
        text += (i ? " + " : "") + std::string(products[i]);
    // The FL term is added once, after the last product, inside the parentheses. An IM3 word with
    // 2F1-F2, minus FL and over F2 gives "(2F1-F2-FL) / F2".
    if (flags & kDistPlusFl)
        text += "+FL";
    if (flags & kDistMinusFl)
        text += "-FL";
    text += ") / ";
    if ((flags & kDistOverF2) && (flags & kDistOverOne))
        text += "(F2 + 1)";
    else if (flags & kDistOverF2)
        text += "F2";
    else if (flags & kDistOverOne)
        text += "1";
    return text;
}

} // namespace

std::string GetDistortionLabel(int kind, uint32_t flags, int harmonic, int form, const std::string* scaleFactor,
                               const std::string* scaleUnits)
{
    // Basic quantities of an intermodulation table skip this branch and are labelled like harmonic
    // ones, where form matters only as 1 or not 1.
    if (kind == kDistIntermodKind && !IsBasicMeasure(flags)) {
        std::string label = GetDistortionMeasureName(kind, flags);
        if (flags & kDistWithNoise)
            label += "N";
        label += (flags & kDistVoltage) ? "V" : "P";
        if (form != 1) {
            const std::string unit = GetMeasureUnitText(kind, flags, scaleFactor, scaleUnits);
            if (!unit.empty())
                label += "(" + unit + ")";
        }
        if (form <= 1)
            return label;
        if (form == 2)
            label += "=";
        // H1 is a single line of the spectrum, so forms 2 and 3 end here without a product list;
        // form 4 goes on to it.
        if (flags & kDistH1) {
            if (form == 2)
                label += "Magnitude of First Harmonic (F2)";
            if (form == 2 || form == 3)
                return label;
        }
        return label + IntermodProducts(flags, form);
    }
    std::string label;
    if (IsBasicMeasure(flags)) {
        label = GetDistortionMeasureName(kind, flags);
    } else {
        const std::string name = GetDistortionMeasureName(kind, flags);
        if (flags & kDistHarmonic) {
            char text[32];
            // The harmonic number is clamped to the range the parser also enforces, so the longest
            // text, "H16384_RMS", fits the buffer easily.
            std::snprintf(text, sizeof text, (flags & kDistPeak) ? "H%d" : "H%d_RMS",
                          std::clamp(harmonic, 1, kDistMaxHarmonic));
            label = text;
        } else {
            label = name;
        }
        // The V or P mark is what the parser later reads back as voltage or power based; it is
        // added to spectral measures only.
        label += (flags & kDistVoltage) ? "V" : "P";
    }
    if (form != 1) {
        const std::string unit = GetMeasureUnitText(kind, flags, scaleFactor, scaleUnits);
        if (!unit.empty())
            label += "(" + unit + ")";
    }
    return label;
}

// Works by elimination on a copy of the label: each recognised word is blanked, and what remains
// is searched for the next property. The order is RMS suffix, basic quantity, measure, V or P
// mark, unit. For "H3_RMSV(%V/V)" the result holds the RMS, harmonic, voltage and percent bits,
// and *harmonic is 3.
uint32_t ParseDistortionMeasure(int kind, const std::string& text, int* harmonic)
{
    *harmonic = 1;
    std::string work = text.substr(0, 199);
    const size_t first = work.find_first_not_of(" \t");
    work = first == std::string::npos ? std::string() : work.substr(first, work.find_last_not_of(" \t") - first + 1);
    // The suffix goes first, so that the names can be matched alone and exactly one of the peak
    // and RMS bits is set.
    uint32_t flags = FindAndBlank(work, "_RMS") ? kDistRms : kDistPeak;
    bool basic = false;
    {
        std::string trimmed = work;
        trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), ' '), trimmed.end());
        if (trimmed.size() == 1 && (trimmed[0] == 'F' || trimmed[0] == 'f')) {
            // A lone F is the frequency in a harmonic table and the input level for the other
            // kind.
            flags |= kind == kDistHarmonicKind ? kDistF : kDistVin;
            basic = true;
        }
    }
    if (!basic) {
        static const struct {
            const char* word;
            uint32_t bit;
        } kBasics[] = {{"VIN", kDistVin}, {"VOUT", kDistVout}, {"POUT", kDistPout}, {"PIN", kDistPin}};
        for (const auto& row : kBasics)
            if (FindAndBlank(work, row.word)) {
                flags |= row.bit;
                basic = true;
                break;
            }
    }
    if (!basic) {
        // The digit is required so that H is taken as a harmonic only with its number; trimming
        // has already put the name at position 0.
        if (work.size() >= 2 && (work[0] == 'H' || work[0] == 'h') && std::isdigit(static_cast<unsigned char>(work[1]))) {
            size_t end = 1;
            long number = 0;
            while (end < work.size() && std::isdigit(static_cast<unsigned char>(work[end]))) {
                // Capping at each digit keeps a long run of digits from overflowing; the value is
                // then clamped to 1..16384, so "H0" yields 1.
                number = std::min<long>(number * 10 + (work[end] - '0'), 1000000);
                work[end] = ' ';
                ++end;
            }
            work[0] = ' ';
            *harmonic = static_cast<int>(std::clamp<long>(number, 1, kDistMaxHarmonic));
            flags |= kDistHarmonic;
        } else {
            // THDN must come before THD, which is a prefix of it and would otherwise match first
            // and leave the N behind.
            static const struct {
                const char* word;
                uint32_t bit;
            } kMeasures[] = {{"THDN", kDistThdn}, {"THD", kDistThd},   {"SINAD", kDistSinad},
                             {"SNR", kDistSnr},   {"GAIN", kDistGain}, {"PHASE", kDistPhase}};
            for (const auto& row : kMeasures)
                if (FindAndBlank(work, row.word)) {
                    flags |= row.bit;
                    break;
                }
        }
        // The unit's own letters are not the voltage mark.
        const size_t unit = work.find('(');
        flags |= work.substr(0, unit).find('V') != std::string::npos ? kDistVoltage : kDistPower;
    }
    std::string upper = work;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The unit is recognised directly after the opening parenthesis. DBM is tested before DB,
    // which would match it as well.
    if (work.find("(%") != std::string::npos)
        flags |= kDistPercent;
    else if (upper.find("(DBM") != std::string::npos)
        flags |= kDistDbm;
    else if (upper.find("(DB") != std::string::npos)
        flags |= kDistDb;
    else
        flags |= kDistNoUnit;
    return flags;
}

double DistortionInputPower(const CDistortionBranch& branch, uint32_t flags)
{
    // The level is a peak value, so an RMS word scales it before any power is formed.
    double a = branch.level / (Rms(flags) ? kSqrt2 : 1.0);
    if (!(std::fabs(a) > 1e-100))
        return 1e-200;
    // A source delivers its greatest power into a matched load, where half of its voltage appears.
    // With 1 V peak and 50 ohms this gives 0.25 / 50 = 0.005, or 0.0025 for an RMS word.
    if (branch.sourceResistor) {
        const double half = a * 0.5;
        return half * half / branch.sourceResistance;
    }
    // Voltage and current are both divided for RMS, so this product is halved too, consistent with
    // the resistor case.
    const double c = branch.inputCurrent / (Rms(flags) ? kSqrt2 : 1.0);
    return c * a;
}

int EvalDistortionMeasure(const CDistortionBranch& branch, double* out, uint32_t flags, int harmonic)
{
    const double divisor = Rms(flags) ? kSqrt2 : 1.0;
    double v = 0.0;
    int result = 0;
    if (IsBasicMeasure(flags)) {
        switch (flags & kDistQuantityMask) {
        case kDistF:
            v = branch.frequency;
            break;
        case kDistVin:
            v = branch.level / divisor;
            break;
        case kDistVout:
        case kDistPout:
            // Only the output quantities need the spectrum. F, VIN and PIN are still computed for
            // a branch that is not valid, and return 0.
            if (!branch.valid) {
                v = 1.0;
                result = 1;
                break;
            }
            // Root of the summed squares of harmonics 1 to N, scaled to RMS before squaring again
            // for power.
            v = std::sqrt(SquareSum(branch, 1)) / divisor;
            if (flags & kDistPout)
                v = PowerOf(v, branch.loadResistance);
            break;
        case kDistPin:
            v = DistortionInputPower(branch, flags);
            break;
        default:
            break;
        }
        *out = ToDecibels(v, flags);
        return result;
    }
    if (!branch.valid) {
        *out = ToDecibels(0.0, flags);
        return 1;
    }
    const bool spectral = (flags & (kDistHarmonic | kDistGain | kDistPhase)) != 0;
    const double h1 = Harmonic(branch, 1);
    // The noise is an RMS voltage while the harmonics are peaks; the factor puts both on the same
    // scale.
    const double noise = branch.noise * kSqrt2;
    if (flags & kDistHarmonic) {
        v = Harmonic(branch, std::clamp(harmonic, 1, kDistMaxHarmonic)) / divisor;
    } else if (flags & kDistGain) {
        v = h1 / branch.level / divisor;
    } else if (flags & kDistPhase) {
        v = branch.phase / divisor;
    } else if (flags & kDistSnr) {
        // The floor keeps a noiseless branch from dividing by zero; its SNR becomes very large but
        // finite.
        const double n = std::fabs(noise) > 1e-50 ? noise : kSqrt2 * 1e-50;
        v = h1 / n * 100.0;
    } else {
        // THD, THDN and SINAD from the harmonics up to N, in percent of the fundamental.
        double sum = SquareSum(branch, 2);
        if (flags & (kDistThdn | kDistSinad))
            sum += noise * noise;
        // With H1 = 1, H2 = 0.03 and H3 = 0.04 the root is 0.05 and THD is 5 percent. SINAD is the
        // inverse of the same ratio including noise: 5 percent becomes 100 / 0.05 = 2000 percent.
        v = h1 != 0.0 ? 100.0 * std::sqrt(sum) / h1 : 0.0;
        if (flags & kDistSinad)
            v = 100.0 / (v * 0.01);
    }
    // The voltage bit wins when both are set.
    const bool power = (flags & kDistPower) && !(flags & kDistVoltage);
    if (power) {
        if (flags & kDistHarmonic) {
            v = PowerOf(v, branch.loadResistance);
        } else if (flags & (kDistGain | kDistPhase)) {
            // Multiplying the gain by the level restores the output amplitude, so power gain is
            // output power over input power. With H1 = 2, RL = 8, a level of 1 and a 50 ohm source
            // resistor it is 0.5 / 0.005 = 100; for RMS both powers halve and the quotient stays.
            const double x = v * branch.level;
            const double pin = DistortionInputPower(branch, flags);
            v = pin == 0.0 ? 1e200 : std::fabs(x) > 1e-100 ? x * x / branch.loadResistance / pin : 1e-200;
        } else {
            // The ratio is squared as a plain number and returned to percent: 5 percent becomes
            // 0.05 squared times 100, or 0.25 percent.
            const double e = v * 0.01;
            v = std::fabs(e) > 1e-100 ? e * e * 100.0 : 1e-198;
        }
    }
    // H, GAIN and PHASE are not in percent up to here, so the percent bit refers them to the
    // fundamental: with H1 = 2, an H2 of 0.1 V gives 5.
    if (spectral && (flags & kDistPercent)) {
        const double fundamental = power ? PowerOf(h1, branch.loadResistance) : h1;
        v = fundamental != 0.0 ? v / fundamental * 100.0 : 0.0;
    }
    // The ratios have been in percent so far and must be plain before decibels are taken. A THD of
    // 5 percent gives 20 log10(0.05), about -26 dB, and its power form gives 10 log10(0.0025), the
    // same figure.
    if (!spectral && !(flags & kDistPercent))
        v *= 0.01;
    *out = ToDecibels(v, flags);
    return 0;
}
