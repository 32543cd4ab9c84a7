// BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) MOSFET records. Both arrays begin with the same LEVEL, device
// parasitic, junction, overlap and noise records and the temperature references (indices 0 to 31);
// the model parameters follow, each of the geometry-dependent ones with its length term (prefix or
// suffix L) and width term (W). Value slots from the record count on belong to the device families.
#include "models/model_param_tables.h"

namespace {

constexpr const char* kMosfetLevelHelp =
    "To view all the available mosfet models click the '...' button to the right of the level parameter";

} // namespace

// Records 3 to 31 of both arrays; only LEVEL, L and W (0 to 2) default differently.
#define BSIM12_COMMON_ROWS                                                                          \
    RealParam("RD", 0, 'G', 0x12f, "Drain resistance"),                             /* 3 */        \
    RealParam("RS", 0, 'G', 0x12f, "Source resistance"),                            /* 4 */        \
    RealParam("RG", 0, 'G', 0x25, "Gate resistance"),                               /* 5 */        \
    RealParam("RB", 0, 'G', 0x125, "Bulk resistance"),                              /* 6 */        \
    RealParam("RDS", 0, 'G', 0x25, "Drain-source shunt resistance"),                /* 7 */        \
    RealParam("RSH", 0, 'G', 0x2f, "Drain-source diffusion sheet resistance"),      /* 8 */        \
    RealParam("IS", 1e-14, 'G', 0xf, "Bulk bottom saturation current").GivenMatters(),             /* 9 */        \
    RealParam("JS", 0, 'G', 0xf, "Bulk bottom saturation current density").GivenMatters(),        /* 10 */       \
    RealParam("JSSW", 0, 'G', 0x5, "Bulk sidewall saturation current density"),     /* 11 */       \
    RealParam("N", 1, 'G', 0x5, "Bulk emission coefficient"),                      /* 12 */       \
    RealParam("PB", 0.8, 'G', 0xf, "Bulk bottom potential"),                        /* 13 */       \
    RealParam("PBSW", 0.8, 'G', 0x5, "Bulk sidewall potential"),                    /* 14 */       \
    RealParam("CBD", 0, 'G', 0x20f, "Zero bias B-D junction capacitance"),          /* 15 */       \
    RealParam("CBS", 0, 'G', 0x20f, "Zero bias B-S junction capacitance"),          /* 16 */       \
    RealParam("CJ", 0, 'G', 0x20f, "Bulk bottom zero-bias capacitance/area"),       /* 17 */       \
    RealParam("CJSW", 0, 'G', 0x20f, "Bulk sidewall zero-bias capacitance/area"),   /* 18 */       \
    RealParam("MJ", 0.5, 'G', 0xf, "Bulk bottom grading coefficient"),             /* 19 */       \
    RealParam("MJSW", 0.33, 'G', 0xf, "Bulk sidewall grading coefficient"),         /* 20 */       \
    RealParam("FC", 0.5, 'G', 0x20f, "Forward bias depletion coefficient"),         /* 21 */       \
    RealParam("TT", 0, 'G', 0x205, "Bulk pn transit time"),                         /* 22 */       \
    RealParam("CGSO", 0, 'G', 0x20f, "Gate-source overlap capacitance/area"),       /* 23 */       \
    RealParam("CGDO", 0, 'G', 0x20f, "Gate-drain overlap capacitance/area"),        /* 24 */       \
    RealParam("CGBO", 0, 'G', 0x20f, "Gate-bulk overlap capacitance/area"),         /* 25 */       \
    RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"),                    /* 26 */       \
    RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"),                       /* 27 */       \
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205)     /* 28 to 31 */

// A model parameter, and the length and width terms of a geometry-dependent one.
#define BSIM12_PARAM(name, value, check, help) RealParam(name, value, check, 0x5, help)
#define BSIM12_LENGTH(name, param) RealParam(name, 0, 'A', 0x5, "Length dependence of " param)
#define BSIM12_WIDTH(name, param) RealParam(name, 0, 'A', 0x5, "Width dependence of " param)

ModelParamRecord Bsim1Records[] = {
    RealParam("LEVEL", 4, 'A', 0x161f, kMosfetLevelHelp),  // 0
    RealParam("L", 5e-6, 'G', 0x105, "Channel length in meters"),  // 1
    RealParam("W", 5e-6, 'G', 0x105, "Channel width in meters"),  // 2
    BSIM12_COMMON_ROWS,
    BSIM12_PARAM("DL", 0, 'A', "Channel length reduction in um"),  // 32
    BSIM12_PARAM("DW", 0, 'A', "Channel width reduction in um"),  // 33
    BSIM12_PARAM("TOX", 1e-7, '+', "Gate oxide thickness in um").GivenMatters(),  // 34
    BSIM12_PARAM("VFB", 0, 'A', "Flat-band voltage"),  // 35
    BSIM12_LENGTH("VFBL", "VFB"), BSIM12_WIDTH("VFBW", "VFB"),  // 36, 37
    BSIM12_PARAM("PHI", NOT_GIVEN, '+', "Surface inversion potential"),  // 38
    BSIM12_LENGTH("PHIL", "PHI"), BSIM12_WIDTH("PHIW", "PHI"),  // 39, 40
    BSIM12_PARAM("K1", 0.5, '+', "Body effect coefficient"),  // 41
    BSIM12_LENGTH("K1L", "K1"), BSIM12_WIDTH("K1W", "K1"),  // 42, 43
    BSIM12_PARAM("K2", 0, 'A', "Drain and source depletion charge sharing coefficient"),  // 44
    BSIM12_LENGTH("K2L", "K2"), BSIM12_WIDTH("K2W", "K2"),  // 45, 46
    BSIM12_PARAM("ETA", 0, 'A', "Zero-bias drain-induced barrier lowering coefficient"),  // 47
    BSIM12_LENGTH("LETA", "ETA"), BSIM12_WIDTH("WETA", "ETA"),  // 48, 49
    BSIM12_PARAM("X2E", 0, 'A', "Sensitivity of drain-induced barrier lowering to substrate bias"),  // 50
    BSIM12_LENGTH("LX2E", "X2E"), BSIM12_WIDTH("WX2E", "X2E"),  // 51, 52
    BSIM12_PARAM("X3E", 0, 'A', "Sensitivity of drain-induced barrier lowering to drain bias at VDS=VDD"),  // 53
    BSIM12_LENGTH("LX3E", "X3E"), BSIM12_WIDTH("WX3E", "X3E"),  // 54, 55
    BSIM12_PARAM("MUZ", 600, '+', "Zero-bias mobility"),  // 56
    BSIM12_PARAM("X2MZ", 0, 'A', "Sensitivity of mobility to substrate bias at VDS=0"),  // 57
    BSIM12_LENGTH("LX2MZ", "X2MZ"), BSIM12_WIDTH("WX2MZ", "X2MZ"),  // 58, 59
    BSIM12_PARAM("MUS", 1082, '+', "Mobility at zero substrate bias and VDS=VDD"),  // 60
    BSIM12_LENGTH("LMUS", "MUS"), BSIM12_WIDTH("WMUS", "MUS"),  // 61, 62
    BSIM12_PARAM("X2MS", 0, 'A', "Sensitivity of mobility to substrate bias at VDS=VDD"),  // 63
    BSIM12_LENGTH("LX2MS", "X2MS"), BSIM12_WIDTH("WX2MS", "X2MS"),  // 64, 65
    BSIM12_PARAM("X3MS", 0, 'A', "Sensitivity of mobility to drain bias at VDS=VDD"),  // 66
    BSIM12_LENGTH("LX3MS", "X3MS"), BSIM12_WIDTH("WX3MS", "X3MS"),  // 67, 68
    BSIM12_PARAM("U0", 670, '+', "Zero-bias transverse-field mobility degradation coefficient"),  // 69
    BSIM12_LENGTH("LU0", "U0"), BSIM12_WIDTH("WU0", "U0"),  // 70, 71
    BSIM12_PARAM("X2U0", 0, 'A', "Sensitivity of transverse-field mobility degradation to substrate bias"),  // 72
    BSIM12_LENGTH("LX2U0", "X2U0"), BSIM12_WIDTH("WX2U0", "X2U0"),  // 73, 74
    BSIM12_PARAM("U1", 0, 'A', "Zero-bias velocity saturation coefficient"),  // 75
    BSIM12_LENGTH("LU1", "U1"), BSIM12_WIDTH("WU1", "U1"),  // 76, 77
    BSIM12_PARAM("X2U1", 0, 'A', "Sensitivity of velocity saturation to substrate bias"),  // 78
    BSIM12_LENGTH("LX2U1", "X2U1"), BSIM12_WIDTH("WX2U1", "X2U1"),  // 79, 80
    BSIM12_PARAM("X3U1", 0, 'A', "Sensitivity of velocity saturation to drain bias at VDS=VDD"),  // 81
    BSIM12_LENGTH("LX3U1", "X3U1"), BSIM12_WIDTH("WX3U1", "X3U1"),  // 82, 83
    BSIM12_PARAM("N0", 0, 'A', "Zero-bias subthreshold slope coefficient"),  // 84
    BSIM12_LENGTH("LN0", "N0"), BSIM12_WIDTH("WN0", "N0"),  // 85, 86
    BSIM12_PARAM("NB", 0, 'A', "Sensitivity of subthreshold slope to substrate bias"),  // 87
    BSIM12_LENGTH("LNB", "NB"), BSIM12_WIDTH("WNB", "NB"),  // 88, 89
    BSIM12_PARAM("ND", 0, 'A', "Sensitivity of subthreshold slope to drain bias"),  // 90
    BSIM12_LENGTH("LND", "ND"), BSIM12_WIDTH("WND", "ND"),  // 91, 92
    BSIM12_PARAM("VDD", 5, '+', "Drain supply voltage of the measurement range"),  // 93
    RealParam("XPART", 0, 'A', 0x205, "Channel charge partitioning flag"),  // 94
    BSIM12_PARAM("DELL", 0, 'A', "(Unused) Length reduction of S-D diffusion"),  // 95
    RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector"),  // 96
    RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient"),  // 97
};

ModelParamRecord Bsim2Records[] = {
    RealParam("LEVEL", 5, 'A', 0x161f, kMosfetLevelHelp),  // 0
    RealParam("L", 0, 'G', 0x105, "Channel length in meters"),  // 1
    RealParam("W", 0, 'G', 0x105, "Channel width in meters"),  // 2
    BSIM12_COMMON_ROWS,
    BSIM12_PARAM("DL", 0, 'A', "Channel length reduction in um"),  // 32
    BSIM12_PARAM("DW", 0, 'A', "Channel width reduction in um"),  // 33
    BSIM12_PARAM("TOX", 0.03, 'A', "Gate oxide thickness in um").GivenMatters(),  // 34
    BSIM12_PARAM("VFB", -1, 'A', "Flat-band voltage"),  // 35
    BSIM12_LENGTH("VFBL", "VFB"), BSIM12_WIDTH("VFBW", "VFB"),  // 36, 37
    BSIM12_PARAM("PHI", 0.75, '+', "Surface inversion potential"),  // 38
    BSIM12_LENGTH("PHIL", "PHI"), BSIM12_WIDTH("PHIW", "PHI"),  // 39, 40
    BSIM12_PARAM("K1", 0.8, 'A', "Body effect coefficient"),  // 41
    BSIM12_LENGTH("K1L", "K1"), BSIM12_WIDTH("K1W", "K1"),  // 42, 43
    BSIM12_PARAM("K2", 0, 'A', "Drain and source depletion charge sharing coefficient"),  // 44
    BSIM12_LENGTH("K2L", "K2"), BSIM12_WIDTH("K2W", "K2"),  // 45, 46
    BSIM12_PARAM("ETA0", 0, 'A', "Zero-bias drain-induced barrier lowering coefficient"),  // 47
    BSIM12_LENGTH("LETA", "ETA0"), BSIM12_WIDTH("WETA", "ETA0"),  // 48, 49
    BSIM12_PARAM("ETAB", 0, 'A', "Sensitivity of drain-induced barrier lowering to substrate bias"),  // 50
    BSIM12_LENGTH("LETAB", "ETAB"), BSIM12_WIDTH("WETAB", "ETAB"),  // 51, 52
    BSIM12_PARAM("MU0", 400, 'A', "Low-field mobility at zero bias"),  // 53
    BSIM12_PARAM("MU0B", 0, 'A', "Sensitivity of low-field mobility to substrate bias"),  // 54
    BSIM12_LENGTH("LMU0B", "MU0B"), BSIM12_WIDTH("WMU0B", "MU0B"),  // 55, 56
    BSIM12_PARAM("MUS0", 500, 'A', "Mobility at zero substrate bias and VDS=VDD"),  // 57
    BSIM12_LENGTH("LMUS0", "MUS0"), BSIM12_WIDTH("WMUS0", "MUS0"),  // 58, 59
    BSIM12_PARAM("MUSB", 0, 'A', "Sensitivity of the VDS=VDD mobility to substrate bias"),  // 60
    BSIM12_LENGTH("LMUSB", "MUSB"), BSIM12_WIDTH("WMUSB", "MUSB"),  // 61, 62
    BSIM12_PARAM("MU20", 1.5, 'A', "Empirical output resistance parameter at zero bias"),  // 63
    BSIM12_LENGTH("LMU20", "MU20"), BSIM12_WIDTH("WMU20", "MU20"),  // 64, 65
    BSIM12_PARAM("MU2B", 0, 'A', "Sensitivity of the output resistance parameter to substrate bias"),  // 66
    BSIM12_LENGTH("LMU2B", "MU2B"), BSIM12_WIDTH("WMU2B", "MU2B"),  // 67, 68
    BSIM12_PARAM("MU2G", 0, 'A', "Sensitivity of the output resistance parameter to gate bias"),  // 69
    BSIM12_LENGTH("LMU2G", "MU2G"), BSIM12_WIDTH("WMU2G", "MU2G"),  // 70, 71
    BSIM12_PARAM("MU30", 10, 'A', "Linear empirical mobility parameter at zero bias"),  // 72
    BSIM12_LENGTH("LMU30", "MU30"), BSIM12_WIDTH("WMU30", "MU30"),  // 73, 74
    BSIM12_PARAM("MU3B", 0, 'A', "Sensitivity of the linear mobility parameter to substrate bias"),  // 75
    BSIM12_LENGTH("LMU3B", "MU3B"), BSIM12_WIDTH("WMU3B", "MU3B"),  // 76, 77
    BSIM12_PARAM("MU3G", 0, 'A', "Sensitivity of the linear mobility parameter to gate bias"),  // 78
    BSIM12_LENGTH("LMU3G", "MU3G"), BSIM12_WIDTH("WMU3G", "MU3G"),  // 79, 80
    BSIM12_PARAM("MU40", 0, 'A', "Quadratic empirical mobility parameter at zero bias"),  // 81
    BSIM12_LENGTH("LMU40", "MU40"), BSIM12_WIDTH("WMU40", "MU40"),  // 82, 83
    BSIM12_PARAM("MU4B", 0, 'A', "Sensitivity of the quadratic mobility parameter to substrate bias"),  // 84
    BSIM12_LENGTH("LMU4B", "MU4B"), BSIM12_WIDTH("WMU4B", "MU4B"),  // 85, 86
    BSIM12_PARAM("MU4G", 0, 'A', "Sensitivity of the quadratic mobility parameter to gate bias"),  // 87
    BSIM12_LENGTH("LMU4G", "MU4G"), BSIM12_WIDTH("WMU4G", "MU4G"),  // 88, 89
    BSIM12_PARAM("UA0", 0.2, 'A', "Linear gate-field mobility degradation coefficient at zero bias"),  // 90
    BSIM12_LENGTH("LUA0", "UA0"), BSIM12_WIDTH("WUA0", "UA0"),  // 91, 92
    BSIM12_PARAM("UAB", 0, 'A', "Sensitivity of the linear gate-field degradation to substrate bias"),  // 93
    BSIM12_LENGTH("LUAB", "UAB"), BSIM12_WIDTH("WUAB", "UAB"),  // 94, 95
    BSIM12_PARAM("UB0", 0, 'A', "Quadratic gate-field mobility degradation coefficient at zero bias"),  // 96
    BSIM12_LENGTH("LUB0", "UB0"), BSIM12_WIDTH("WUB0", "UB0"),  // 97, 98
    BSIM12_PARAM("UBB", 0, 'A', "Sensitivity of the quadratic gate-field degradation to substrate bias"),  // 99
    BSIM12_LENGTH("LUBB", "UBB"), BSIM12_WIDTH("WUBB", "UBB"),  // 100, 101
    BSIM12_PARAM("U10", 0.1, 'A', "Drain-field mobility degradation coefficient at zero bias"),  // 102
    BSIM12_LENGTH("LU10", "U10"), BSIM12_WIDTH("WU10", "U10"),  // 103, 104
    BSIM12_PARAM("U1B", 0, 'A', "Sensitivity of the drain-field degradation to substrate bias"),  // 105
    BSIM12_LENGTH("LU1B", "U1B"), BSIM12_WIDTH("WU1B", "U1B"),  // 106, 107
    BSIM12_PARAM("U1D", 0, 'A', "Sensitivity of the drain-field degradation to drain bias at VDS=VDD"),  // 108
    BSIM12_LENGTH("LU1D", "U1D"), BSIM12_WIDTH("WU1D", "U1D"),  // 109, 110
    BSIM12_PARAM("N0", 1.4, 'A', "Zero-bias subthreshold slope coefficient"),  // 111
    BSIM12_LENGTH("LN0", "N0"), BSIM12_WIDTH("WN0", "N0"),  // 112, 113
    BSIM12_PARAM("NB", 0.5, 'A', "Sensitivity of subthreshold slope to substrate bias"),  // 114
    BSIM12_LENGTH("LNB", "NB"), BSIM12_WIDTH("WNB", "NB"),  // 115, 116
    BSIM12_PARAM("ND", 0, 'A', "Sensitivity of subthreshold slope to drain bias"),  // 117
    BSIM12_LENGTH("LND", "ND"), BSIM12_WIDTH("WND", "ND"),  // 118, 119
    BSIM12_PARAM("VOF0", 1.8, 'A', "Subthreshold threshold voltage offset at zero bias"),  // 120
    BSIM12_LENGTH("LVOF0", "VOF0"), BSIM12_WIDTH("WVOF0", "VOF0"),  // 121, 122
    BSIM12_PARAM("VOFB", 0, 'A', "Sensitivity of the subthreshold offset to substrate bias"),  // 123
    BSIM12_LENGTH("LVOFB", "VOFB"), BSIM12_WIDTH("WVOFB", "VOFB"),  // 124, 125
    BSIM12_PARAM("VOFD", 0, 'A', "Sensitivity of the subthreshold offset to drain bias"),  // 126
    BSIM12_LENGTH("LVOFD", "VOFD"), BSIM12_WIDTH("WVOFD", "VOFD"),  // 127, 128
    BSIM12_PARAM("AI0", 0, 'A', "Impact ionization coefficient at zero bias"),  // 129
    BSIM12_LENGTH("LAI0", "AI0"), BSIM12_WIDTH("WAI0", "AI0"),  // 130, 131
    BSIM12_PARAM("AIB", 0, 'A', "Sensitivity of the impact ionization coefficient to substrate bias"),  // 132
    BSIM12_LENGTH("LAIB", "AIB"), BSIM12_WIDTH("WAIB", "AIB"),  // 133, 134
    BSIM12_PARAM("BI0", 0, 'A', "Impact ionization exponent at zero bias"),  // 135
    BSIM12_LENGTH("LBI0", "BI0"), BSIM12_WIDTH("WBI0", "BI0"),  // 136, 137
    BSIM12_PARAM("BIB", 0, 'A', "Sensitivity of the impact ionization exponent to substrate bias"),  // 138
    BSIM12_LENGTH("LBIB", "BIB"), BSIM12_WIDTH("WBIB", "BIB"),  // 139, 140
    BSIM12_PARAM("VGHIGH", 0.2, 'A', "Upper bound of the weak to strong inversion transition"),  // 141
    BSIM12_LENGTH("LVGHIGH", "VGHIGH"), BSIM12_WIDTH("WVGHIGH", "VGHIGH"),  // 142, 143
    BSIM12_PARAM("VGLOW", -0.15, 'A', "Lower bound of the weak to strong inversion transition"),  // 144
    BSIM12_LENGTH("LVGLOW", "VGLOW"), BSIM12_WIDTH("WVGLOW", "VGLOW"),  // 145, 146
    BSIM12_PARAM("VDD", 5, 'A', "Maximum drain-source voltage of the measurement range"),  // 147
    BSIM12_PARAM("VGG", 5, 'A', "Maximum gate-source voltage of the measurement range"),  // 148
    BSIM12_PARAM("VBB", 5, 'A', "Maximum substrate bias of the measurement range"),  // 149
    RealParam("XPART", 0, 'A', 0x205, "Channel charge partitioning flag"),  // 150
    BSIM12_PARAM("DELL", 0, 'A', "(Unused) Length reduction of S-D diffusion"),  // 151
    RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector"),  // 152
    RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient"),  // 153
};

#undef BSIM12_COMMON_ROWS
#undef BSIM12_PARAM
#undef BSIM12_LENGTH
#undef BSIM12_WIDTH

// Names of other dialects for the geometry terms (and, in BSIM1, the width and temperature).
const ModelParamAlias Bsim1Aliases[] = {
    {"WDF", 2},  {"TEMP", 29}, {"LVFB", 36}, {"WVFB", 37}, {"LPHI", 39},
    {"WPHI", 40}, {"LK1", 42},  {"WK1", 43},  {"LK2", 45},  {"WK2", 46},
};
const ModelParamAlias Bsim2Aliases[] = {
    {"LVFB", 36}, {"WVFB", 37}, {"LPHI", 39}, {"WPHI", 40}, {"LK1", 42},
    {"WK1", 43},  {"LK2", 45},  {"WK2", 46},  {"LETA0", 48}, {"WETA0", 49},
};
