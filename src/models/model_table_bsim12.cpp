// BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) MOSFET records. Both arrays begin with the same LEVEL, device
// parasitic, junction, overlap and noise records and the temperature references (indices 0 to 31);
// the model parameters follow, each of the geometry-dependent ones with its length term (prefix or
// suffix L) and width term (W). Value slots from the record count on belong to the device families.
// Each row declares one parameter: its index and its record (see param_rows.h); the families read the
// values by index, so no row binds a field.
#include "models/bsim12_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// Builds, at compile time, the parameter records of two MOSFET levels from constexpr row lists and
// maps some alternative parameter names to their slots. Macros expand the shared block and the
// three-row groups into each list, a static_assert holds the list against its record count, and
// RecordsOf turns it into the array that is visible outside. The index constants tie these
// together: a record and its aliases use one number, so rows, constants and counts have to change
// together. The help text below serves the LEVEL row of both lists; the level 8 table spells out
// its own copy, so an edit here does not reach it.
constexpr const char* kMosfetLevelHelp =
    "To view all the available mosfet models click the '...' button to the right of the level parameter";

// Rows 3 to 31 of both tables; only LEVEL, L and W (0 to 2) default differently.
#define BSIM12_COMMON_ROWS                                                                              \
    {kB12Rd, RealParam("RD", 0, 'G', 0x12f, "Drain resistance")},                                       \
    {kB12Rs, RealParam("RS", 0, 'G', 0x12f, "Source resistance")},                                      \
    {kB12Rg, RealParam("RG", 0, 'G', 0x25, "Gate resistance")},                                         \
    {kB12Rb, RealParam("RB", 0, 'G', 0x125, "Bulk resistance")},                                        \
    {kB12Rds, RealParam("RDS", 0, 'G', 0x25, "Drain-source shunt resistance")},                         \
    {kB12Rsh, RealParam("RSH", 0, 'G', 0x2f, "Drain-source diffusion sheet resistance")},               \
    {kB12Is, RealParam("IS", 1e-14, 'G', 0xf, "Bulk bottom saturation current").GivenMatters()},        \
    {kB12Js, RealParam("JS", 0, 'G', 0xf, "Bulk bottom saturation current density").GivenMatters()},    \
    {kB12Jssw, RealParam("JSSW", 0, 'G', 0x5, "Bulk sidewall saturation current density")},             \
    {kB12N, RealParam("N", 1, 'G', 0x5, "Bulk emission coefficient")},                                  \
    {kB12Pb, RealParam("PB", 0.8, 'G', 0xf, "Bulk bottom potential")},                                  \
    {kB12Pbsw, RealParam("PBSW", 0.8, 'G', 0x5, "Bulk sidewall potential")},                            \
    {kB12Cbd, RealParam("CBD", 0, 'G', 0x20f, "Zero bias B-D junction capacitance")},                   \
    {kB12Cbs, RealParam("CBS", 0, 'G', 0x20f, "Zero bias B-S junction capacitance")},                   \
    {kB12Cj, RealParam("CJ", 0, 'G', 0x20f, "Bulk bottom zero-bias capacitance/area")},                 \
    {kB12Cjsw, RealParam("CJSW", 0, 'G', 0x20f, "Bulk sidewall zero-bias capacitance/area")},           \
    {kB12Mj, RealParam("MJ", 0.5, 'G', 0xf, "Bulk bottom grading coefficient")},                        \
    {kB12Mjsw, RealParam("MJSW", 0.33, 'G', 0xf, "Bulk sidewall grading coefficient")},                 \
    {kB12Fc, RealParam("FC", 0.5, 'G', 0x20f, "Forward bias depletion coefficient")},                   \
    {kB12Tt, RealParam("TT", 0, 'G', 0x205, "Bulk pn transit time")},                                   \
    {kB12Cgso, RealParam("CGSO", 0, 'G', 0x20f, "Gate-source overlap capacitance/area")},               \
    {kB12Cgdo, RealParam("CGDO", 0, 'G', 0x20f, "Gate-drain overlap capacitance/area")},                \
    {kB12Cgbo, RealParam("CGBO", 0, 'G', 0x20f, "Gate-bulk overlap capacitance/area")},                 \
    {kB12Kf, RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient")},                              \
    {kB12Af, RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent")},                                 \
    TEMP_REF_ROWS(kB12TMeasured, 0x205)

// A model parameter, and a geometry-dependent one at index with its length and width terms.
#define BSIM12_PARAM(name, value, check, help) RealParam(name, value, check, 0x5, help)
// Spends three consecutive slots on one parameter: index for the value itself, index + 1 for its
// length term and index + 2 for its width term. VFB thus fills kB12Vfb, with VFBL and VFBW in the
// two slots after it. Both terms default to 0 with check 'A', whatever value and check the
// parameter itself takes. Their names are arguments because the lists mix two styles, VFBL beside
// LETA. Pass name as a string literal, since it is joined to the help text by literal
// concatenation. The comma after the group comes from the place of use.
#define BSIM12_SIZED(index, name, value, check, help, lengthName, widthName)           \
    {index, BSIM12_PARAM(name, value, check, help)},                                  \
    {index + 1, RealParam(lengthName, 0, 'A', 0x5, "Length dependence of " name)},    \
    {index + 2, RealParam(widthName, 0, 'A', 0x5, "Width dependence of " name)}

// The array length follows from the rows: 32 shared slots, nine single parameters and 19 sized
// ones of three slots give 32 + 9 + 57 = 98. MUZ is a single row without length and width terms,
// unlike its neighbours, so X2MZ follows it directly. PHI and NLEV start as NOT_GIVEN, and a
// reader has to allow for that before using them as a voltage or a selector. The slots from DL to
// K2 use kB12 constants that the level 5 list uses too, so a row added before ETA moves both
// lists; from ETA on the kB1 constants are free to differ.
constexpr CParamRow<CIndexedParams> kBsim1Rows[] = {
    {kB12Level, RealParam("LEVEL", 4, 'A', 0x161f, kMosfetLevelHelp)},
    {kB12L, RealParam("L", 5e-6, 'G', 0x105, "Channel length in meters")},
    {kB12W, RealParam("W", 5e-6, 'G', 0x105, "Channel width in meters")},
    BSIM12_COMMON_ROWS,
    {kB12Dl, BSIM12_PARAM("DL", 0, 'A', "Channel length reduction in um")},
    {kB12Dw, BSIM12_PARAM("DW", 0, 'A', "Channel width reduction in um")},
    {kB12Tox, BSIM12_PARAM("TOX", 1e-7, '+', "Gate oxide thickness in um").GivenMatters()},
    BSIM12_SIZED(kB12Vfb, "VFB", 0, 'A', "Flat-band voltage", "VFBL", "VFBW"),
    BSIM12_SIZED(kB12Phi, "PHI", NOT_GIVEN, '+', "Surface inversion potential", "PHIL", "PHIW"),
    BSIM12_SIZED(kB12K1, "K1", 0.5, '+', "Body effect coefficient", "K1L", "K1W"),
    BSIM12_SIZED(kB12K2, "K2", 0, 'A', "Drain and source depletion charge sharing coefficient", "K2L", "K2W"),
    BSIM12_SIZED(kB1Eta, "ETA", 0, 'A', "Zero-bias drain-induced barrier lowering coefficient", "LETA", "WETA"),
    BSIM12_SIZED(kB1X2e, "X2E", 0, 'A', "Sensitivity of drain-induced barrier lowering to substrate bias", "LX2E", "WX2E"),
    BSIM12_SIZED(kB1X3e, "X3E", 0, 'A', "Sensitivity of drain-induced barrier lowering to drain bias at VDS=VDD", "LX3E", "WX3E"),
    {kB1Muz, BSIM12_PARAM("MUZ", 600, '+', "Zero-bias mobility")},
    BSIM12_SIZED(kB1X2mz, "X2MZ", 0, 'A', "Sensitivity of mobility to substrate bias at VDS=0", "LX2MZ", "WX2MZ"),
    BSIM12_SIZED(kB1Mus, "MUS", 1082, '+', "Mobility at zero substrate bias and VDS=VDD", "LMUS", "WMUS"),
    BSIM12_SIZED(kB1X2ms, "X2MS", 0, 'A', "Sensitivity of mobility to substrate bias at VDS=VDD", "LX2MS", "WX2MS"),
    BSIM12_SIZED(kB1X3ms, "X3MS", 0, 'A', "Sensitivity of mobility to drain bias at VDS=VDD", "LX3MS", "WX3MS"),
    BSIM12_SIZED(kB1U0, "U0", 670, '+', "Zero-bias transverse-field mobility degradation coefficient", "LU0", "WU0"),
    BSIM12_SIZED(kB1X2u0, "X2U0", 0, 'A', "Sensitivity of transverse-field mobility degradation to substrate bias", "LX2U0", "WX2U0"),
    BSIM12_SIZED(kB1U1, "U1", 0, 'A', "Zero-bias velocity saturation coefficient", "LU1", "WU1"),
    BSIM12_SIZED(kB1X2u1, "X2U1", 0, 'A', "Sensitivity of velocity saturation to substrate bias", "LX2U1", "WX2U1"),
    BSIM12_SIZED(kB1X3u1, "X3U1", 0, 'A', "Sensitivity of velocity saturation to drain bias at VDS=VDD", "LX3U1", "WX3U1"),
    BSIM12_SIZED(kB1N0, "N0", 0, 'A', "Zero-bias subthreshold slope coefficient", "LN0", "WN0"),
    BSIM12_SIZED(kB1Nb, "NB", 0, 'A', "Sensitivity of subthreshold slope to substrate bias", "LNB", "WNB"),
    BSIM12_SIZED(kB1Nd, "ND", 0, 'A', "Sensitivity of subthreshold slope to drain bias", "LND", "WND"),
    {kB1Vdd, BSIM12_PARAM("VDD", 5, '+', "Drain supply voltage of the measurement range")},
    {kB1Xpart, RealParam("XPART", 0, 'A', 0x205, "Channel charge partitioning flag")},
    {kB1Dell, BSIM12_PARAM("DELL", 0, 'A', "(Unused) Length reduction of S-D diffusion")},
    {kB1Nlev, RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector")},
    {kB1Gdsnoi, RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient")},
};
// Runs while compiling, which is possible because the rows are constexpr, and stops the build when
// the list and kB1ParamCount do not pass the check. This matters because values are found by
// number and not by name: a row in the wrong place would give a reader the value of another
// parameter without any error at run time. A new sized parameter raises the count by three, a
// single one by one.
static_assert(RowsAreSound(kBsim1Rows, kB1ParamCount));

constexpr CParamRow<CIndexedParams> kBsim2Rows[] = {
    {kB12Level, RealParam("LEVEL", 5, 'A', 0x161f, kMosfetLevelHelp)},
    {kB12L, RealParam("L", 0, 'G', 0x105, "Channel length in meters")},
    {kB12W, RealParam("W", 0, 'G', 0x105, "Channel width in meters")},
    BSIM12_COMMON_ROWS,
    {kB12Dl, BSIM12_PARAM("DL", 0, 'A', "Channel length reduction in um")},
    {kB12Dw, BSIM12_PARAM("DW", 0, 'A', "Channel width reduction in um")},
    {kB12Tox, BSIM12_PARAM("TOX", 0.03, 'A', "Gate oxide thickness in um").GivenMatters()},
    BSIM12_SIZED(kB12Vfb, "VFB", -1, 'A', "Flat-band voltage", "VFBL", "VFBW"),
    BSIM12_SIZED(kB12Phi, "PHI", 0.75, '+', "Surface inversion potential", "PHIL", "PHIW"),
    BSIM12_SIZED(kB12K1, "K1", 0.8, 'A', "Body effect coefficient", "K1L", "K1W"),
    BSIM12_SIZED(kB12K2, "K2", 0, 'A', "Drain and source depletion charge sharing coefficient", "K2L", "K2W"),
    BSIM12_SIZED(kB2Eta0, "ETA0", 0, 'A', "Zero-bias drain-induced barrier lowering coefficient", "LETA", "WETA"),
    BSIM12_SIZED(kB2Etab, "ETAB", 0, 'A', "Sensitivity of drain-induced barrier lowering to substrate bias", "LETAB", "WETAB"),
    {kB2Mu0, BSIM12_PARAM("MU0", 400, 'A', "Low-field mobility at zero bias")},
    BSIM12_SIZED(kB2Mu0b, "MU0B", 0, 'A', "Sensitivity of low-field mobility to substrate bias", "LMU0B", "WMU0B"),
    BSIM12_SIZED(kB2Mus0, "MUS0", 500, 'A', "Mobility at zero substrate bias and VDS=VDD", "LMUS0", "WMUS0"),
    BSIM12_SIZED(kB2Musb, "MUSB", 0, 'A', "Sensitivity of the VDS=VDD mobility to substrate bias", "LMUSB", "WMUSB"),
    BSIM12_SIZED(kB2Mu20, "MU20", 1.5, 'A', "Empirical output resistance parameter at zero bias", "LMU20", "WMU20"),
    BSIM12_SIZED(kB2Mu2b, "MU2B", 0, 'A', "Sensitivity of the output resistance parameter to substrate bias", "LMU2B", "WMU2B"),
    BSIM12_SIZED(kB2Mu2g, "MU2G", 0, 'A', "Sensitivity of the output resistance parameter to gate bias", "LMU2G", "WMU2G"),
    BSIM12_SIZED(kB2Mu30, "MU30", 10, 'A', "Linear empirical mobility parameter at zero bias", "LMU30", "WMU30"),
    BSIM12_SIZED(kB2Mu3b, "MU3B", 0, 'A', "Sensitivity of the linear mobility parameter to substrate bias", "LMU3B", "WMU3B"),
    BSIM12_SIZED(kB2Mu3g, "MU3G", 0, 'A', "Sensitivity of the linear mobility parameter to gate bias", "LMU3G", "WMU3G"),
    BSIM12_SIZED(kB2Mu40, "MU40", 0, 'A', "Quadratic empirical mobility parameter at zero bias", "LMU40", "WMU40"),
    BSIM12_SIZED(kB2Mu4b, "MU4B", 0, 'A', "Sensitivity of the quadratic mobility parameter to substrate bias", "LMU4B", "WMU4B"),
    BSIM12_SIZED(kB2Mu4g, "MU4G", 0, 'A', "Sensitivity of the quadratic mobility parameter to gate bias", "LMU4G", "WMU4G"),
    BSIM12_SIZED(kB2Ua0, "UA0", 0.2, 'A', "Linear gate-field mobility degradation coefficient at zero bias", "LUA0", "WUA0"),
    BSIM12_SIZED(kB2Uab, "UAB", 0, 'A', "Sensitivity of the linear gate-field degradation to substrate bias", "LUAB", "WUAB"),
    BSIM12_SIZED(kB2Ub0, "UB0", 0, 'A', "Quadratic gate-field mobility degradation coefficient at zero bias", "LUB0", "WUB0"),
    BSIM12_SIZED(kB2Ubb, "UBB", 0, 'A', "Sensitivity of the quadratic gate-field degradation to substrate bias", "LUBB", "WUBB"),
    BSIM12_SIZED(kB2U10, "U10", 0.1, 'A', "Drain-field mobility degradation coefficient at zero bias", "LU10", "WU10"),
    BSIM12_SIZED(kB2U1b, "U1B", 0, 'A', "Sensitivity of the drain-field degradation to substrate bias", "LU1B", "WU1B"),
    BSIM12_SIZED(kB2U1d, "U1D", 0, 'A', "Sensitivity of the drain-field degradation to drain bias at VDS=VDD", "LU1D", "WU1D"),
    BSIM12_SIZED(kB2N0, "N0", 1.4, 'A', "Zero-bias subthreshold slope coefficient", "LN0", "WN0"),
    BSIM12_SIZED(kB2Nb, "NB", 0.5, 'A', "Sensitivity of subthreshold slope to substrate bias", "LNB", "WNB"),
    BSIM12_SIZED(kB2Nd, "ND", 0, 'A', "Sensitivity of subthreshold slope to drain bias", "LND", "WND"),
    BSIM12_SIZED(kB2Vof0, "VOF0", 1.8, 'A', "Subthreshold threshold voltage offset at zero bias", "LVOF0", "WVOF0"),
    BSIM12_SIZED(kB2Vofb, "VOFB", 0, 'A', "Sensitivity of the subthreshold offset to substrate bias", "LVOFB", "WVOFB"),
    BSIM12_SIZED(kB2Vofd, "VOFD", 0, 'A', "Sensitivity of the subthreshold offset to drain bias", "LVOFD", "WVOFD"),
    BSIM12_SIZED(kB2Ai0, "AI0", 0, 'A', "Impact ionization coefficient at zero bias", "LAI0", "WAI0"),
    BSIM12_SIZED(kB2Aib, "AIB", 0, 'A', "Sensitivity of the impact ionization coefficient to substrate bias", "LAIB", "WAIB"),
    BSIM12_SIZED(kB2Bi0, "BI0", 0, 'A', "Impact ionization exponent at zero bias", "LBI0", "WBI0"),
    BSIM12_SIZED(kB2Bib, "BIB", 0, 'A', "Sensitivity of the impact ionization exponent to substrate bias", "LBIB", "WBIB"),
    BSIM12_SIZED(kB2Vghigh, "VGHIGH", 0.2, 'A', "Upper bound of the weak to strong inversion transition", "LVGHIGH", "WVGHIGH"),
    BSIM12_SIZED(kB2Vglow, "VGLOW", -0.15, 'A', "Lower bound of the weak to strong inversion transition", "LVGLOW", "WVGLOW"),
    {kB2Vdd, BSIM12_PARAM("VDD", 5, 'A', "Maximum drain-source voltage of the measurement range")},
    {kB2Vgg, BSIM12_PARAM("VGG", 5, 'A', "Maximum gate-source voltage of the measurement range")},
    {kB2Vbb, BSIM12_PARAM("VBB", 5, 'A', "Maximum substrate bias of the measurement range")},
    {kB2Xpart, RealParam("XPART", 0, 'A', 0x205, "Channel charge partitioning flag")},
    {kB2Dell, BSIM12_PARAM("DELL", 0, 'A', "(Unused) Length reduction of S-D diffusion")},
    {kB2Nlev, RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector")},
    {kB2Gdsnoi, RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient")},
};
// Checks the second list against its own count. A row added to BSIM12_COMMON_ROWS lands in both
// lists, so kB1ParamCount and kB2ParamCount both have to grow by one, and each assertion guards
// its own half of that change. The macros can be undefined right after this line because both
// lists are already expanded; a further list that needs them has to stand above the #undef lines.
static_assert(RowsAreSound(kBsim2Rows, kB2ParamCount));

#undef BSIM12_COMMON_ROWS
#undef BSIM12_PARAM
#undef BSIM12_SIZED

} // namespace

// Here constinit makes the compiler reject the definition unless RecordsOf can be evaluated at
// compile time, so the records are ready before any dynamic initialiser runs, in this or another
// translation unit. It does not make the array const: the records stay writable while the program
// runs, and a write changes this array alone, not the constexpr rows it came from. The rows'
// indices are used up here, and from now on a record is known by its position.
constinit std::array<ModelParamRecord, kB1ParamCount> Bsim1Records = RecordsOf(kBsim1Rows);
// Holds its own copy of the 32 shared records, since the common block was expanded once for each
// list. Changing the RD record of one level at run time therefore leaves the RD record of the
// other as it was. The length comes from kB2ParamCount and not from the rows, which is why the
// assertion on the list has to hold first.
constinit std::array<ModelParamRecord, kB2ParamCount> Bsim2Records = RecordsOf(kBsim2Rows);

// Names of other dialects for the geometry terms (and, in BSIM1, the width and temperature).
const ModelParamAlias Bsim1Aliases[] = {
    {"WDF", kB12W},        {"TEMP", kB12TAbs},    {"LVFB", kB12Vfb + 1}, {"WVFB", kB12Vfb + 2}, {"LPHI", kB12Phi + 1},
    {"WPHI", kB12Phi + 2}, {"LK1", kB12K1 + 1},   {"WK1", kB12K1 + 2},   {"LK2", kB12K2 + 1},   {"WK2", kB12K2 + 2},
};
// Each entry leads a second spelling to an existing slot and adds no record: LVFB goes to kB12Vfb
// + 1, the record named VFBL, and WETA0 to kB2Eta0 + 2, the record named WETA. The offsets repeat
// the order fixed in BSIM12_SIZED, length at 1 and width at 2; swapping the two there would make
// these names point at the wrong term while everything still compiles. Terms such as LMU20 need no
// entry because their records already carry the prefix. WDF and TEMP are accepted by the BSIM1
// list only.
const ModelParamAlias Bsim2Aliases[] = {
    {"LVFB", kB12Vfb + 1}, {"WVFB", kB12Vfb + 2}, {"LPHI", kB12Phi + 1}, {"WPHI", kB12Phi + 2}, {"LK1", kB12K1 + 1},
    {"WK1", kB12K1 + 2},   {"LK2", kB12K2 + 1},   {"WK2", kB12K2 + 2},   {"LETA0", kB2Eta0 + 1}, {"WETA0", kB2Eta0 + 2},
};
