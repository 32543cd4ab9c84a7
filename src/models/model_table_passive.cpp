// Records of the resistor, capacitor and inductor (the first record multiplies the part's own value;
// a parasitic that is not given is absent), the voltage- and current-controlled switches and the
// magnetic core (units as its help texts say). Each row declares one parameter: its index and its
// record (see param_rows.h); the families read the values by index, so no row binds a field.
#include "models/core_devices.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"
#include "models/passive_devices.h"
#include "models/switch_devices.h"

namespace {

// R is a multiplier whose given state counts. GivenMatters makes WriteModelParameters leave it out
// while nobody gave it, even when all parameters are asked for, since a written R=1 would be read
// back as given. CP and LS start as NOT_GIVEN and not as 0, so a missing parasitic can be told
// from one of zero size; ModelParameterText shows such a slot as UNDEFINED.
constexpr CParamRow<CIndexedParams> kResistorRows[] = {
    {kResR, RealParam("R", 1, 'A', 0x10f, "Resistance multiplier").GivenMatters()},
    {kResTc1, RealParam("TC1", 0, 'A', 0x20f, "Linear temperature coefficient")},
    {kResTc2, RealParam("TC2", 0, 'A', 0x20f, "Quadratic temperature coefficient")},
    {kResTce, RealParam("TCE", 0, 'A', 0x20f, "Exponential temperature coefficient")},
    {kResNm, RealParam("NM", 1, 'A', 0x201, "Noise multiplier")},
    // temperature references
    TEMP_REF_ROWS(kResTMeasured, 0x205),
    {kResCp, RealParam("CP", NOT_GIVEN, 'A', 0x201, "Parallel capacitance")},
    {kResLs, RealParam("LS", NOT_GIVEN, 'A', 0x201, "Series inductance")},
};
static_assert(RowsAreSound(kResistorRows, kResParamCount));

// RP has to start as NOT_GIVEN: a parallel resistance of 0 would be a short circuit across the
// capacitor, while LS and RS in series would have no effect at 0. The VC and TC coefficients can
// start at 0, which means no dependence on voltage or temperature.
constexpr CParamRow<CIndexedParams> kCapacitorRows[] = {
    {kCapC, RealParam("C", 1, 'A', 0x205, "Capacitance multiplier").GivenMatters()},
    {kCapVc1, RealParam("VC1", 0, 'A', 0x205, "Linear voltage coefficient")},
    {kCapVc2, RealParam("VC2", 0, 'A', 0x205, "Quadratic voltage coefficient")},
    {kCapTc1, RealParam("TC1", 0, 'A', 0x205, "Linear temperature coefficient")},
    {kCapTc2, RealParam("TC2", 0, 'A', 0x205, "Quadratic temperature coefficient")},
    // temperature references
    TEMP_REF_ROWS(kCapTMeasured, 0x205),
    {kCapLs, RealParam("LS", NOT_GIVEN, 'A', 0x205, "Series inductance")},
    {kCapRp, RealParam("RP", NOT_GIVEN, 'A', 0x205, "Parallel resistance")},
    {kCapRs, RealParam("RS", NOT_GIVEN, 'A', 0x205, "Series resistance")},
};
static_assert(RowsAreSound(kCapacitorRows, kCapParamCount));

// IL1 and IL2 stand where the capacitor has VC1 and VC2, because an inductor's value depends on
// its current and not on its voltage.
constexpr CParamRow<CIndexedParams> kInductorRows[] = {
    {kIndL, RealParam("L", 1, 'A', 0x205, "Inductance multiplier").GivenMatters()},
    {kIndIl1, RealParam("IL1", 0, 'A', 0x205, "Linear current coefficient")},
    {kIndIl2, RealParam("IL2", 0, 'A', 0x205, "Quadratic current coefficient")},
    {kIndTc1, RealParam("TC1", 0, 'A', 0x205, "Linear temperature coefficient")},
    {kIndTc2, RealParam("TC2", 0, 'A', 0x205, "Quadratic temperature coefficient")},
    // temperature references
    TEMP_REF_ROWS(kIndTMeasured, 0x205),
    {kIndCp, RealParam("CP", NOT_GIVEN, 'A', 0x20f, "Parallel capacitance")},
    {kIndRs, RealParam("RS", NOT_GIVEN, 'A', 0x20f, "Series resistance")},
};
static_assert(RowsAreSound(kInductorRows, kIndParamCount));

// A switch can be described by its on and off levels or by a threshold with a hysteresis. VON and
// VOFF have usable defaults; VT and VH start as NOT_GIVEN, so it stays visible that nobody used
// the second form, and WriteModelParameters leaves it out when writing with defaults.
constexpr CParamRow<CIndexedParams> kVSwitchRows[] = {
    {kSwitchRon, RealParam("RON", 1, 'A', 0x105, "\"On\" resistance")},
    {kSwitchRoff, RealParam("ROFF", 1000000, 'A', 0x105, "\"Off\" resistance")},
    {kSwitchOnThreshold, RealParam("VON", 1, 'A', 0x5, "Control voltage for \"on\" state")},
    {kSwitchOffThreshold, RealParam("VOFF", 0, 'A', 0x5, "Control voltage for \"off\" state")},
    {kSwitchThreshold, RealParam("VT", NOT_GIVEN, 'A', 0x5, "Threshold voltage")},
    {kSwitchHysteresis, RealParam("VH", NOT_GIVEN, 'A', 0x5, "Hysteresis voltage")},
};
static_assert(RowsAreSound(kVSwitchRows, kSwitchParamCount));

// These rows use the same kSwitch indices as the voltage switch, so a slot means the same for
// either control quantity; the on level differs in its default (0.001 A against 1 V). Change both
// tables together, as they share kSwitchParamCount.
constexpr CParamRow<CIndexedParams> kISwitchRows[] = {
    {kSwitchRon, RealParam("RON", 1, 'A', 0x105, "\"On\" resistance")},
    {kSwitchRoff, RealParam("ROFF", 1000000, 'A', 0x105, "\"Off\" resistance")},
    {kSwitchOnThreshold, RealParam("ION", 0.001, 'A', 0x5, "Control current for \"on\" state")},
    {kSwitchOffThreshold, RealParam("IOFF", 0, 'A', 0x5, "Control current for \"off\" state")},
    {kSwitchThreshold, RealParam("IT", NOT_GIVEN, 'A', 0x5, "Threshold current")},
    {kSwitchHysteresis, RealParam("IH", NOT_GIVEN, 'A', 0x5, "Hysteresis current")},
};
static_assert(RowsAreSound(kISwitchRows, kSwitchParamCount));

// The second number in each Refs repeats the row's default, as with MS (1, 400000, 10000000000),
// so a changed default needs it changed too. PATH is in centimetres while MS and A are per metre:
// one ampere-turn over a PATH of 1 is 100 A/m, not 1.
constexpr CParamRow<CIndexedParams> kCoreRows[] = {
    {kCoreArea, RealParam("AREA", 1, 'A', 0x205, "Cross-sectional core area (cm^2)")},
    {kCorePath, RealParam("PATH", 1, 'A', 0x205, "Mean magnetic path length (cm)")},
    {kCoreGap, RealParam("GAP", 0, 'A', 0x205, "Length of the air gap (cm)")},
    {kCoreMs, RealParam("MS", 400000, 'A', 0xf0205, "Saturation magnetization (A/m)").Refs(1, 400000, 10000000000)},
    {kCoreA, RealParam("A", 25, 'A', 0xf0205, "Shape parameter (A/m)").Refs(0.001, 25, 100000)},
    {kCoreC, RealParam("C", 0.001, 'A', 0xf0205, "Domain wall flexing constant").Refs(0.001, 0.001, 2)},
    {kCoreK, RealParam("K", 25, 'A', 0xf0205, "Domain wall pinning constant").Refs(0.001, 25, 100000)},
};
static_assert(RowsAreSound(kCoreRows, kCoreParamCount));

} // namespace

constinit std::array<ModelParamRecord, kResParamCount> ResistorRecords = RecordsOf(kResistorRows);
constinit std::array<ModelParamRecord, kCapParamCount> CapacitorRecords = RecordsOf(kCapacitorRows);
constinit std::array<ModelParamRecord, kIndParamCount> InductorRecords = RecordsOf(kInductorRows);
constinit std::array<ModelParamRecord, kSwitchParamCount> VSwitchRecords = RecordsOf(kVSwitchRows);
constinit std::array<ModelParamRecord, kSwitchParamCount> ISwitchRecords = RecordsOf(kISwitchRows);
constinit std::array<ModelParamRecord, kCoreParamCount> CoreRecords = RecordsOf(kCoreRows);
