// Records of the pulse source (the five times count from the start of each period: the pulse leaves
// the zero level at P1, reaches the one level at P2, leaves it at P3, is back at P4 and repeats every
// P5), the sine source and the transmission line (lossless form ZO with TD or F with NL; lossy form
// R, L, G, C, LEN). Value slots 9 to 51 of the transmission line belong to its device family. Each
// row declares one parameter: its index, its record and the name another dialect gives it (see
// param_rows.h); the sources and the line read the values by index, so no row binds a field.
#include "models/model_param_tables.h"
#include "models/param_rows.h"
#include "models/pulse_sine_sources.h"
#include "models/tline_devices.h"

namespace {

constexpr CParamRow<CIndexedParams> kPulseRows[] = {
    {kPulseVZero, RealParam("VZERO", 0, 'A', 0x101, "Zero level")},
    {kPulseVOne, RealParam("VONE", 5, 'A', 0x201, "One level")},
    {kPulseP1, RealParam("P1", 1e-7, 'G', 0x201, "Time Delay to leading edge")},
    {kPulseP2, RealParam("P2", 1.1e-7, 'A', 0x201, "Time Delay to one level")},
    {kPulseP3, RealParam("P3", 5e-7, 'G', 0x201, "Time Delay to trailing edge")},
    {kPulseP4, RealParam("P4", 5.1e-7, 'A', 0x201, "Time Delay to zero level")},
    {kPulseP5, RealParam("P5", 1e-6, 'G', 0x201, "Repetition period")},
};
static_assert(RowsAreSound(kPulseRows, kPulseParamCount));

constexpr CParamRow<CIndexedParams> kSineRows[] = {
    {kSineF, RealParam("F", 1000000, 'G', 0x201, "Frequency")},
    {kSineA, RealParam("A", 1, 'G', 0x201, "Amplitude")},
    {kSineDc, RealParam("DC", 0, 'A', 0x101, "DC level")},
    {kSinePh, RealParam("PH", 0, 'A', 0x201, "Phase shift in radians")},
    {kSineRs, RealParam("RS", 0.001, 'G', 0x1, "Source resistance")},
    {kSineRp, RealParam("RP", 0, 'G', 0x201, "Repetition period of exponential")},
    {kSineTau, RealParam("TAU", 0, 'A', 0x201, "Exponential time constant")},
};
static_assert(RowsAreSound(kSineRows, kSineParamCount));

constexpr CParamRow<CIndexedParams> kTlineRows[] = {
    {kTlineZ0, RealParam("ZO", NOT_GIVEN, 'A', 0x205, "Characteristic impedance"), nullptr, "Z0"},
    {kTlineTd, RealParam("TD", NOT_GIVEN, 'A', 0x205, "Transmission delay")},
    {kTlineF, RealParam("F", NOT_GIVEN, 'A', 0x205, "Frequency for NL")},
    {kTlineNl, RealParam("NL", 0.25, 'A', 0x205, "Relative wavelength").GivenMatters()},
    {kTlineR, RealParam("R", NOT_GIVEN, 'A', 0x5, "Per unit length resistance")},
    {kTlineL, RealParam("L", NOT_GIVEN, 'A', 0x205, "Per unit length inductance")},
    {kTlineG, RealParam("G", NOT_GIVEN, 'A', 0x205, "Per unit length conductance")},
    {kTlineC, RealParam("C", NOT_GIVEN, 'A', 0x205, "Per unit length capacitance")},
    {kTlineLen, RealParam("LEN", NOT_GIVEN, 'A', 0x205, "Electrical length")},
};
static_assert(RowsAreSound(kTlineRows, kTlineParamCount));

} // namespace

constinit std::array<ModelParamRecord, kPulseParamCount> PulseRecords = RecordsOf(kPulseRows);
constinit std::array<ModelParamRecord, kSineParamCount> SineRecords = RecordsOf(kSineRows);
constinit std::array<ModelParamRecord, kTlineParamCount> TlineRecords = RecordsOf(kTlineRows);
constinit const std::array<ModelParamAlias, AliasCount(kTlineRows)> TlineAliases =
    AliasesOf<AliasCount(kTlineRows)>(kTlineRows);
