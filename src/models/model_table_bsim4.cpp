// BSIM4 MOSFET records (LEVEL 14; 54 selects the same entries), shared by NMOS and PMOS. Besides the
// BSIM4 parameters the array holds the records the program adds to its MOSFET tables: LEVEL, the
// temperature references, the noise selectors NLEV and GDSNOI, and the HSPICE binning references
// and matching parameter (the records whose flags carry 0x8000). The length (L), width (W) and cross
// (P) terms of the 161 binnable parameters stand in blocks of their own after the core parameters,
// except for the parameters added later, which carry their terms beside them. Value slots 885 to 917
// belong to the BSIM4 device family. The version text is set at start-up.
#include "models/model_param_tables.h"

// A binning term of a parameter; its help names the parameter in lower case.
#define B4_LENGTH(name, lower, value) RealParam("L" name, value, 'A', 0x45, "Length dependence of " lower)
// The prefix and the name join by literal concatenation, so both name arguments must be string
// literals; a variable or a const char pointer does not compile. B4_WIDTH("VTH0", "vth0", 0)
// becomes a record named WVTH0 with the help text "Width dependence of vth0". The upper-case and
// lower-case spellings are typed separately and nothing checks that they agree, so change both
// when copying a line. The flags are 0x45 here, while the core parameters these terms belong to
// carry 0x5 without the 0x40 bit.
#define B4_WIDTH(name, lower, value) RealParam("W" name, value, 'A', 0x45, "Width dependence of " lower)
// The value argument is there because the terms do not all share one default. Most pass 0, but the
// terms of AGISL, BGISL, CGISL, EGISL, RGISL, KGISL and FGISL pass NOT_GIVEN, as the core records
// of those seven do. A NOT_GIVEN core value does not by itself call for this: DSUB, UA and UC are
// NOT_GIVEN while their terms are 0. Keep the length, width and cross terms of one parameter on
// the same default.
#define B4_CROSS(name, lower, value) RealParam("P" name, value, 'A', 0x45, "Cross-term dependence of " lower)

// Position matters: Bsim4Aliases refers to records by index, so inserting, removing or moving one
// shifts those after it and leaves the aliases on other parameters. A record appended at the end
// would take index 885, where the device family's slots begin. The first three term blocks hold
// 133 entries each in one shared order, so a term's place is block start plus offset: VTH0 has
// offset 43, giving 269, 402 and 535. That order is not the core order, since EU and UCS follow U0
// in the blocks but precede UA in the core records.
ModelParamRecord Bsim4Records[] = {
    // 0: level
    RealParam("LEVEL", 14, 'A', 0x961f,
              "To view all the available mosfet models click the '...' button to the right of the level parameter"),  // 0
    // 1 to 4: temperature references
    TempRef(0, 0x8205),  // 1
    TempRef(1, 0x8005),  // 2
    TempRef(2, 0x8005),  // 3
    TempRef(3, 0x8005),  // 4
    // 5 to 8: noise
    RealParam("NLEV", NOT_GIVEN, '3', 0x8205, "Noise equation selector").GivenMatters(),  // 5
    RealParam("GDSNOI", 1, 'G', 0x8205, "Channel shot noise coefficient"),  // 6
    RealParam("EM", 41000000, 'A', 0x5, "Flicker noise parameter"),  // 7
    RealParam("EF", 1, 'A', 0x5, "Flicker noise frequency exponent"),  // 8
    // 9 to 27: model selectors and the version text
    RealParam("MOBMOD", 0, 'A', 0x5, "Mobility model selector"),  // 9
    RealParam("CVCHARGEMOD", 0, 'A', 0x5, "Charge model selector of the C-V calculation"),  // 10
    RealParam("CAPMOD", 2, 'A', 0x5, "Capacitance model selector"),  // 11
    RealParam("DIOMOD", 1, 'A', 0x5, "Diode I-V model selector"),  // 12
    RealParam("TRNQSMOD", 0, 'A', 0x5, "Transient non-quasi-static model selector"),  // 13
    RealParam("ACNQSMOD", 0, 'A', 0x5, "AC small-signal non-quasi-static model selector"),  // 14
    RealParam("FNOIMOD", 1, 'A', 0x5, "Flicker noise model selector"),  // 15
    RealParam("TNOIMOD", 0, 'A', 0x5, "Thermal noise model selector"),  // 16
    RealParam("MTRLMOD", 0, 'A', 0x5, "Material model selector"),  // 17
    RealParam("RDSMOD", 0, 'A', 0x5, "Bias-dependent source and drain resistance model selector"),  // 18
    RealParam("RBODYMOD", 0, 'A', 0x5, "Substrate resistance network model selector"),  // 19
    RealParam("RGATEMOD", 0, 'A', 0x5, "Gate resistance model selector"),  // 20
    RealParam("PERMOD", 1, 'A', 0x5, "Selector of whether the junction perimeters include the gate edge"),  // 21
    RealParam("GEOMOD", 0, 'A', 0x5, "Geometry-dependent parasitics model selector"),  // 22
    RealParam("IGCMOD", 0, 'A', 0x5, "Gate-to-channel tunneling current model selector"),  // 23
    RealParam("IGBMOD", 0, 'A', 0x5, "Gate-to-substrate tunneling current model selector"),  // 24
    RealParam("BINUNIT", 1, 'A', 0x5, "Bin units selector"),  // 25
    RealParam("PARAMCHK", 1, 'A', 0x5, "Controls whether checking is on or off"),  // 26
    TextParam("VERSION", nullptr, 'A', 0x5, "parameter for model version"),  // 27
    // 28 to 225: core parameters
    RealParam("EOT", 1.5e-09, 'A', 0x5, "Equivalent SiO2 oxide thickness").GivenMatters(),  // 28
    RealParam("VDDEOT", 1.5, 'A', 0x5, "Gate voltage at which EOT is measured").P(-1.5),  // 29
    RealParam("TEMPEOT", 300.15, 'A', 0x5, "Temperature at which EOT is measured"),  // 30
    RealParam("LEFFEOT", 1, 'A', 0x5, "Effective channel length at which EOT is measured"),  // 31
    RealParam("WEFFEOT", 10, 'A', 0x5, "Effective channel width at which EOT is measured"),  // 32
    RealParam("ADOS", 1, 'A', 0x5, "Density-of-states quantum mechanical parameter"),  // 33
    RealParam("BDOS", 1, 'A', 0x5, "Charge centroid quantum mechanical parameter"),  // 34
    RealParam("TOXE", 3e-09, 'A', 0x5, "Electrical gate oxide thickness").GivenMatters(),  // 35
    RealParam("TOXP", NOT_GIVEN, 'A', 0x5, "Physical gate oxide thickness").GivenMatters(),  // 36
    RealParam("TOXM", NOT_GIVEN, 'A', 0x5, "Gate oxide thickness at which parameters are extracted").GivenMatters(),  // 37
    RealParam("DTOX", 0, 'A', 0x5, "Difference between electrical and physical oxide thickness").GivenMatters(),  // 38
    RealParam("EPSROX", 3.9, 'A', 0x5, "Relative dielectric constant of the gate insulator"),  // 39
    RealParam("CDSC", 0.00024, 'A', 0x5, "Drain and source to channel coupling capacitance (Binnable)"),  // 40
    RealParam("CDSCB", 0, 'A', 0x5, "Body-bias sensitivity of CDSC (Binnable)"),  // 41
    RealParam("CDSCD", 0, 'A', 0x5, "Drain-bias sensitivity of CDSC (Binnable)"),  // 42
    RealParam("CIT", 0, 'A', 0x5, "Interface trap capacitance (Binnable)"),  // 43
    RealParam("NFACTOR", 1, 'A', 0x5, "Subthreshold swing factor (Binnable)"),  // 44
    RealParam("XJ", 1.5e-07, 'A', 0x5, "Source and drain junction depth (Binnable)"),  // 45
    RealParam("VSAT", 80000, 'A', 0x5, "Saturation velocity (Binnable)"),  // 46
    RealParam("AT", 33000, 'A', 0x5, "Temperature coefficient of the saturation velocity (Binnable)"),  // 47
    RealParam("A0", 1, 'A', 0x5, "Bulk charge effect coefficient for channel length (Binnable)"),  // 48
    RealParam("AGS", 0, 'A', 0x5, "Gate-bias coefficient of the bulk charge effect (Binnable)"),  // 49
    RealParam("A1", 0, 'A', 0x5, "First non-saturation effect parameter (Binnable)"),  // 50
    RealParam("A2", 1, 'A', 0x5, "Second non-saturation effect parameter (Binnable)"),  // 51
    RealParam("KETA", -0.047, 'A', 0x5, "Body-bias coefficient of the bulk charge effect (Binnable)"),  // 52
    RealParam("PHIG", 4.05, 'A', 0x5, "Gate work function").GivenMatters(),  // 53
    RealParam("EPSRGATE", 11.7, 'A', 0x5, "Relative dielectric constant of the gate material"),  // 54
    RealParam("EASUB", 4.05, 'A', 0x5, "Electron affinity of the substrate"),  // 55
    RealParam("EPSRSUB", 11.7, 'A', 0x5, "Relative dielectric constant of the channel material"),  // 56
    RealParam("NI0SUB", 1.45e+10, 'A', 0x5, "Intrinsic carrier concentration of the substrate at 300.15 K"),  // 57
    RealParam("BG0SUB", 1.16, 'A', 0x5, "Band gap of the substrate at 0 K"),  // 58
    RealParam("TBGASUB", 0.000702, 'A', 0x5, "First temperature coefficient of the substrate band gap"),  // 59
    RealParam("TBGBSUB", 1108, 'A', 0x5, "Second temperature coefficient of the substrate band gap"),  // 60
    RealParam("NSUB", 6e+16, 'A', 0x5, "Substrate doping concentration (Binnable)").GivenMatters(),  // 61
    RealParam("NDEP", 1.7e+17, 'A', 0x5, "Channel doping concentration at the depletion edge (Binnable)").GivenMatters(),  // 62
    RealParam("NSD", 1e+20, 'A', 0x5, "Source and drain doping concentration (Binnable)"),  // 63
    RealParam("PHIN", 0, 'A', 0x5, "Non-uniform vertical doping effect on the surface potential (Binnable)"),  // 64
    RealParam("NGATE", 0, 'A', 0x5, "Poly gate doping concentration (Binnable)"),  // 65
    RealParam("GAMMA1", 0, 'A', 0x5, "Body effect coefficient near the surface (Binnable)").GivenMatters(),  // 66
    RealParam("GAMMA2", 0, 'A', 0x5, "Body effect coefficient in the bulk (Binnable)").GivenMatters(),  // 67
    RealParam("VBX", 0, 'A', 0x5, "Body bias at which the depletion width equals XT (Binnable)").GivenMatters(),  // 68
    RealParam("VBM", -3, 'A', 0x5, "Maximum body bias of the threshold voltage calculation (Binnable)"),  // 69
    RealParam("XT", 1.55e-07, 'A', 0x5, "Doping depth (Binnable)"),  // 70
    RealParam("K1", 0, 'A', 0x5, "First-order body bias coefficient (Binnable)").GivenMatters(),  // 71
    RealParam("KT1", -0.11, 'A', 0x5, "Temperature coefficient of the threshold voltage (Binnable)"),  // 72
    RealParam("KT1L", 0, 'A', 0x5,
              "Channel length dependence of the threshold voltage temperature coefficient (Binnable)"),  // 73
    RealParam("KT2", 0.022, 'A', 0x5,
              "Body-bias coefficient of the threshold voltage temperature effect (Binnable)"),  // 74
    RealParam("K2", 0, 'A', 0x5, "Second-order body bias coefficient (Binnable)").GivenMatters(),  // 75
    RealParam("K3", 80, 'A', 0x5, "Narrow width effect coefficient (Binnable)"),  // 76
    RealParam("K3B", 0, 'A', 0x5, "Body effect coefficient of K3 (Binnable)"),  // 77
    RealParam("W0", 2.5e-06, 'A', 0x5, "Narrow width effect parameter (Binnable)"),  // 78
    RealParam("DVTP0", 0, 'A', 0x5, "First parameter of the drain-induced threshold shift (Binnable)"),  // 79
    RealParam("DVTP1", 0, 'A', 0x5, "Drain-bias parameter of the drain-induced threshold shift (Binnable)"),  // 80
    RealParam("LPE0", 1.74e-07, 'A', 0x5, "Equivalent length of the pocket region at zero body bias (Binnable)"),  // 81
    RealParam("LPEB", 0, 'A', 0x5, "Equivalent length of the pocket region, body-bias term (Binnable)"),  // 82
    RealParam("DVT0", 2.2, 'A', 0x5,
              "First coefficient of the short-channel effect on threshold voltage (Binnable)"),  // 83
    RealParam("DVT1", 0.53, 'A', 0x5,
              "Second coefficient of the short-channel effect on threshold voltage (Binnable)"),  // 84
    RealParam("DVT2", -0.032, 'A', 0x5,
              "Body-bias coefficient of the short-channel effect on threshold voltage (Binnable)"),  // 85
    RealParam("DVT0W", 0, 'A', 0x5,
              "First coefficient of the narrow width effect on threshold voltage at small length (Binnable)"),  // 86
    RealParam("DVT1W", 5300000, 'A', 0x5,
              "Second coefficient of the narrow width effect on threshold voltage at small length (Binnable)"),  // 87
    RealParam("DVT2W", -0.032, 'A', 0x5,
              "Body-bias coefficient of the narrow width effect at small length (Binnable)"),  // 88
    RealParam("DROUT", 0.56, 'A', 0x5,
              "Channel length dependence of the DIBL effect on the output resistance (Binnable)"),  // 89
    RealParam("DSUB", NOT_GIVEN, 'A', 0x5, "DIBL coefficient exponent in the subthreshold region (Binnable)"),  // 90
    RealParam("VTH0", 0.7, 'A', 0xf0005,
              "Threshold voltage (Binnable)").GivenMatters().Refs(0, 0.7, 10).RefsP(-10, -0.7, 0).P(-0.7),  // 91
    RealParam("EU", 1.67, 'A', 0x5, "Exponent of the mobility degradation of MOBMOD=2 (Binnable)").P(1),  // 92
    RealParam("UCS", 1.67, 'A', 0x5, "Coulomb scattering exponent of the mobility (Binnable)").P(1),  // 93
    RealParam("UA", NOT_GIVEN, 'A', 0x5, "First-order mobility degradation coefficient (Binnable)"),  // 94
    RealParam("UA1", 1e-09, 'A', 0x5, "Temperature coefficient of UA (Binnable)"),  // 95
    RealParam("UB", 1e-19, 'A', 0x5, "Second-order mobility degradation coefficient (Binnable)"),  // 96
    RealParam("UB1", -1e-18, 'A', 0x5, "Temperature coefficient of UB (Binnable)"),  // 97
    RealParam("UC", NOT_GIVEN, 'A', 0x5, "Body-effect coefficient of mobility degradation (Binnable)"),  // 98
    RealParam("UC1", NOT_GIVEN, 'A', 0x5, "Temperature coefficient of UC (Binnable)"),  // 99
    RealParam("U0", 0.067, 'A', 0x5, "Low-field mobility (Binnable)").P(0.025),  // 100
    RealParam("UTE", -1.5, 'A', 0x5, "Temperature exponent of the mobility (Binnable)"),  // 101
    RealParam("UCSTE", -0.004775, 'A', 0x5,
              "Temperature coefficient of the Coulomb scattering exponent (Binnable)"),  // 102
    RealParam("VOFF", -0.08, 'A', 0x5, "Offset voltage in the subthreshold region (Binnable)"),  // 103
    RealParam("MINV", 0, 'A', 0x5, "Fitting parameter of the moderate inversion in Vgsteff (Binnable)"),  // 104
    RealParam("MINVCV", 0, 'A', 0x5,
              "Fitting parameter of the moderate inversion in the C-V Vgsteff (Binnable)"),  // 105
    RealParam("VOFFL", 0, 'A', 0x5, "Channel length dependence of VOFF"),  // 106
    RealParam("VOFFCVL", 0, 'A', 0x5, "Channel length dependence of VOFFCV"),  // 107
    RealParam("DELTA", 0.01, 'A', 0x5, "Effective drain-source voltage smoothing parameter (Binnable)"),  // 108
    RealParam("RDSW", 200, 'A', 0x5,
              "Zero-bias source and drain resistance per unit width (RDSMOD=0) (Binnable)"),  // 109
    RealParam("RDSWMIN", 0, 'A', 0x5,
              "Source and drain resistance per unit width at high gate bias (RDSMOD=0)"),  // 110
    RealParam("RDWMIN", 0, 'A', 0x5, "Drain resistance per unit width at high gate bias (RDSMOD=1)"),  // 111
    RealParam("RSWMIN", 0, 'A', 0x5, "Source resistance per unit width at high gate bias (RDSMOD=1)"),  // 112
    RealParam("RSW", 100, 'A', 0x5, "Zero-bias source resistance per unit width (RDSMOD=1) (Binnable)"),  // 113
    RealParam("RDW", 100, 'A', 0x5, "Zero-bias drain resistance per unit width (RDSMOD=1) (Binnable)"),  // 114
    RealParam("PRWG", 1, 'A', 0x5, "Gate-bias dependence of the source and drain resistance (Binnable)"),  // 115
    RealParam("PRWB", 0, 'A', 0x5, "Body-bias dependence of the source and drain resistance (Binnable)"),  // 116
    RealParam("PRT", 0, 'A', 0x5, "Temperature coefficient of the source and drain resistance (Binnable)"),  // 117
    RealParam("ETA0", 0.08, 'A', 0x5, "DIBL coefficient in the subthreshold region (Binnable)"),  // 118
    RealParam("ETAB", -0.07, 'A', 0x5, "Body-bias coefficient of the subthreshold DIBL effect (Binnable)"),  // 119
    RealParam("PCLM", 1.3, 'A', 0x5, "Channel length modulation parameter (Binnable)"),  // 120
    RealParam("PDIBLC1", 0.39, 'A', 0x5, "First output resistance DIBL effect correction parameter (Binnable)"),  // 121
    RealParam("PDIBLC2", 0.0086, 'A', 0x5,
              "Second output resistance DIBL effect correction parameter (Binnable)"),  // 122
    RealParam("PDIBLCB", 0, 'A', 0x5, "Body effect coefficient of the DIBL correction parameters (Binnable)"),  // 123
    RealParam("FPROUT", 0, 'A', 0x5, "Effect of the pocket implant on the output resistance (Binnable)"),  // 124
    RealParam("PDITS", 0, 'A', 0x5, "Drain-induced threshold shift effect on the output resistance (Binnable)"),  // 125
    RealParam("PDITSD", 0, 'A', 0x5, "Drain-bias dependence of the drain-induced threshold shift (Binnable)"),  // 126
    RealParam("PDITSL", 0, 'A', 0x5, "Channel length dependence of the drain-induced threshold shift"),  // 127
    RealParam("PSCBE1", 424000000, 'A', 0x5,
              "First substrate current induced body effect parameter (Binnable)"),  // 128
    RealParam("PSCBE2", 1e-05, 'A', 0x5, "Second substrate current induced body effect parameter (Binnable)"),  // 129
    RealParam("PVAG", 0, 'A', 0x5, "Gate-bias dependence of the Early voltage (Binnable)"),  // 130
    RealParam("WR", 1, 'A', 0x5, "Width offset from Weff for the Rds calculation (Binnable)"),  // 131
    RealParam("DWG", 0, 'A', 0x5, "Gate-bias dependence of the effective width (Binnable)"),  // 132
    RealParam("DWB", 0, 'A', 0x5, "Body-bias dependence of the effective width (Binnable)"),  // 133
    RealParam("B0", 0, 'A', 0x5, "Bulk charge effect coefficient for channel width (Binnable)"),  // 134
    RealParam("B1", 0, 'A', 0x5, "Bulk charge effect width offset (Binnable)"),  // 135
    RealParam("ALPHA0", 0, 'A', 0x5, "First parameter of the impact ionization current (Binnable)"),  // 136
    RealParam("ALPHA1", 0, 'A', 0x5, "Length-scaled parameter of the impact ionization current (Binnable)"),  // 137
    RealParam("BETA0", 0, 'A', 0x5, "Exponent of the impact ionization current (Binnable)"),  // 138
    RealParam("AGIDL", 0, 'A', 0x5, "Pre-exponential coefficient of the gate-induced drain leakage (Binnable)"),  // 139
    RealParam("BGIDL", 2300000000, 'A', 0x5,
              "Exponential coefficient of the gate-induced drain leakage (Binnable)"),  // 140
    RealParam("CGIDL", 0.5, 'A', 0x5, "Body-bias parameter of the gate-induced drain leakage (Binnable)"),  // 141
    RealParam("EGIDL", 0.8, 'A', 0x5, "Band bending parameter of the gate-induced drain leakage (Binnable)"),  // 142
    RealParam("AGISL", NOT_GIVEN, 'A', 0x5,
              "Pre-exponential coefficient of the gate-induced source leakage (Binnable)"),  // 143
    RealParam("BGISL", NOT_GIVEN, 'A', 0x5,
              "Exponential coefficient of the gate-induced source leakage (Binnable)"),  // 144
    RealParam("CGISL", NOT_GIVEN, 'A', 0x5,
              "Body-bias parameter of the gate-induced source leakage (Binnable)"),  // 145
    RealParam("EGISL", NOT_GIVEN, 'A', 0x5,
              "Band bending parameter of the gate-induced source leakage (Binnable)"),  // 146
    RealParam("AIGC", 0.0136, 'A', 0x5,
              "First parameter of the gate-to-channel tunneling current (Binnable)").P(0.0098),  // 147
    RealParam("BIGC", 0.00171, 'A', 0x5,
              "Second parameter of the gate-to-channel tunneling current (Binnable)").P(0.000759),  // 148
    RealParam("CIGC", 0.075, 'A', 0x5,
              "Third parameter of the gate-to-channel tunneling current (Binnable)").P(0.03),  // 149
    RealParam("AIGSD", 0.0136, 'A', 0x5,
              "First parameter of the gate-to-source and drain overlap tunneling current (Binnable)").P(0.0098),  // 150
    RealParam("BIGSD", 0.00171, 'A', 0x5,
              "Second parameter of the gate-to-source and drain overlap tunneling current (Binnable)").P(0.000759),  // 151
    RealParam("CIGSD", 0.075, 'A', 0x5,
              "Third parameter of the gate-to-source and drain overlap tunneling current (Binnable)").P(0.03),  // 152
    RealParam("AIGS", NOT_GIVEN, 'A', 0x5,
              "First parameter of the gate-to-source overlap tunneling current (Binnable)"),  // 153
    RealParam("BIGS", NOT_GIVEN, 'A', 0x5,
              "Second parameter of the gate-to-source overlap tunneling current (Binnable)"),  // 154
    RealParam("CIGS", NOT_GIVEN, 'A', 0x5,
              "Third parameter of the gate-to-source overlap tunneling current (Binnable)"),  // 155
    RealParam("AIGD", 0.0136, 'A', 0x5,
              "First parameter of the gate-to-drain overlap tunneling current (Binnable)").P(0.0098),  // 156
    RealParam("BIGD", 0.00171, 'A', 0x5,
              "Second parameter of the gate-to-drain overlap tunneling current (Binnable)").P(0.000759),  // 157
    RealParam("CIGD", 0.075, 'A', 0x5,
              "Third parameter of the gate-to-drain overlap tunneling current (Binnable)").P(0.03),  // 158
    RealParam("AIGBACC", 0.0136, 'A', 0x5,
              "First parameter of the gate-to-substrate tunneling current in accumulation (Binnable)"),  // 159
    RealParam("BIGBACC", 0.00171, 'A', 0x5,
              "Second parameter of the gate-to-substrate tunneling current in accumulation (Binnable)"),  // 160
    RealParam("CIGBACC", 0.075, 'A', 0x5,
              "Third parameter of the gate-to-substrate tunneling current in accumulation (Binnable)"),  // 161
    RealParam("AIGBINV", 0.0111, 'A', 0x5,
              "First parameter of the gate-to-substrate tunneling current in inversion (Binnable)"),  // 162
    RealParam("BIGBINV", 0.000949, 'A', 0x5,
              "Second parameter of the gate-to-substrate tunneling current in inversion (Binnable)"),  // 163
    RealParam("CIGBINV", 0.006, 'A', 0x5,
              "Third parameter of the gate-to-substrate tunneling current in inversion (Binnable)"),  // 164
    RealParam("NIGC", 1, 'A', 0x5, "Slope parameter of the gate-to-channel tunneling current (Binnable)"),  // 165
    RealParam("NIGBACC", 1, 'A', 0x5,
              "Slope parameter of the gate-to-substrate tunneling current in accumulation (Binnable)"),  // 166
    RealParam("NIGBINV", 3, 'A', 0x5,
              "Slope parameter of the gate-to-substrate tunneling current in inversion (Binnable)"),  // 167
    RealParam("NTOX", 1, 'A', 0x5,
              "Exponent of the oxide thickness ratio of the gate tunneling current (Binnable)"),  // 168
    RealParam("EIGBINV", 1.1, 'A', 0x5,
              "Band gap parameter of the gate-to-substrate tunneling current in inversion (Binnable)"),  // 169
    RealParam("PIGCD", 1, 'A', 0x5,
              "Drain-bias dependence of the gate-to-channel tunneling partition (Binnable)").GivenMatters(),  // 170
    RealParam("POXEDGE", 1, 'A', 0x5,
              "Factor of the gate oxide thickness at the source and drain edges (Binnable)"),  // 171
    RealParam("TOXREF", 3e-09, 'A', 0x5, "Reference oxide thickness of the gate tunneling current"),  // 172
    RealParam("IJTHDFWD", NOT_GIVEN, 'A', 0x5, "Forward limiting current of the drain diode"),  // 173
    RealParam("IJTHSFWD", 0.1, 'A', 0x5, "Forward limiting current of the source diode"),  // 174
    RealParam("IJTHDREV", NOT_GIVEN, 'A', 0x5, "Reverse limiting current of the drain diode"),  // 175
    RealParam("IJTHSREV", 0.1, 'A', 0x5, "Reverse limiting current of the source diode"),  // 176
    RealParam("XJBVD", NOT_GIVEN, 'A', 0x5, "Fitting parameter of the drain diode breakdown current"),  // 177
    RealParam("XJBVS", 1, 'A', 0x5, "Fitting parameter of the source diode breakdown current"),  // 178
    RealParam("BVD", NOT_GIVEN, 'A', 0x5, "Breakdown voltage of the drain diode"),  // 179
    RealParam("BVS", 10, 'A', 0x5, "Breakdown voltage of the source diode"),  // 180
    RealParam("XRCRG1", 12, 'A', 0x5,
              "First fitting parameter of the bias-dependent gate resistance (Binnable)"),  // 181
    RealParam("XRCRG2", 1, 'A', 0x5,
              "Second fitting parameter of the bias-dependent gate resistance (Binnable)"),  // 182
    RealParam("VFB", -1, 'A', 0x5, "Flat-band voltage (Binnable)").GivenMatters(),  // 183
    RealParam("GBMIN", 1e-12, 'A', 0x5, "Minimum conductance across the substrate resistors"),  // 184
    RealParam("RBDB", 50, 'A', 0x5, "Resistance between the body and the drain junction node"),  // 185
    RealParam("RBSB", 50, 'A', 0x5, "Resistance between the body and the source junction node"),  // 186
    RealParam("RBPB", 50, 'A', 0x5, "Resistance between the body node and the substrate contact"),  // 187
    RealParam("RBPS", 50, 'A', 0x5, "Resistance between the substrate contact and the source junction node"),  // 188
    RealParam("RBPD", 50, 'A', 0x5, "Resistance between the substrate contact and the drain junction node"),  // 189
    RealParam("TNOIA", 1.5, 'A', 0x5, "Channel length coefficient of the channel thermal noise"),  // 190
    RealParam("TNOIB", 3.5, 'A', 0x5, "Channel length coefficient of the channel thermal noise partition"),  // 191
    RealParam("NTNOI", 1, 'A', 0x5, "Noise factor of the short-channel thermal noise"),  // 192
    RealParam("CGSL", 0, 'A', 0x5, "Gate to lightly doped source overlap capacitance (Binnable)"),  // 193
    RealParam("CGDL", 0, 'A', 0x5, "Gate to lightly doped drain overlap capacitance (Binnable)"),  // 194
    RealParam("CKAPPAS", 0.6, 'A', 0x5,
              "Coefficient of the bias-dependent source overlap capacitance (Binnable)"),  // 195
    RealParam("CKAPPAD", NOT_GIVEN, 'A', 0x5,
              "Coefficient of the bias-dependent drain overlap capacitance (Binnable)"),  // 196
    RealParam("CF", NOT_GIVEN, 'A', 0x5, "Fringing field capacitance (Binnable)"),  // 197
    RealParam("VFBCV", -1, 'A', 0x5, "Flat-band voltage of the capacitance model (CAPMOD=0) (Binnable)"),  // 198
    RealParam("CLC", 1e-07, 'A', 0x5, "Constant term of the short-channel capacitance model (Binnable)"),  // 199
    RealParam("CLE", 0.6, 'A', 0x5, "Exponential term of the short-channel capacitance model (Binnable)"),  // 200
    RealParam("DWC", NOT_GIVEN, 'A', 0x5, "Width offset fitting parameter from C-V"),  // 201
    RealParam("DLC", NOT_GIVEN, 'A', 0x5, "Length offset fitting parameter from C-V").GivenMatters(),  // 202
    RealParam("XW", 0, 'A', 0x5, "Channel width offset from masking and etching"),  // 203
    RealParam("XL", 0, 'A', 0x5, "Channel length offset from masking and etching"),  // 204
    RealParam("DLCIG", NOT_GIVEN, 'A', 0x5, "Source-side length offset of the gate tunneling current").GivenMatters(),  // 205
    RealParam("DLCIGD", NOT_GIVEN, 'A', 0x5, "Drain-side length offset of the gate tunneling current"),  // 206
    RealParam("DWJ", NOT_GIVEN, 'A', 0x5, "Width offset of the source and drain junctions"),  // 207
    RealParam("NOFF", 1, 'A', 0x5, "C-V parameter of the weak to strong inversion transition (Binnable)"),  // 208
    RealParam("VOFFCV", 0, 'A', 0x5, "C-V lateral-shift parameter (Binnable)"),  // 209
    RealParam("ACDE", 1, 'A', 0x5, "Exponential coefficient of the charge thickness (Binnable)"),  // 210
    RealParam("MOIN", 15, 'A', 0x5, "Coefficient of the gate-bias dependent surface potential (Binnable)"),  // 211
    RealParam("TCJ", 0, 'A', 0x5, "Temperature coefficient of CJS and CJD"),  // 212
    RealParam("TCJSW", 0, 'A', 0x5, "Temperature coefficient of CJSWS and CJSWD"),  // 213
    RealParam("TCJSWG", 0, 'A', 0x5, "Temperature coefficient of CJSWGS and CJSWGD"),  // 214
    RealParam("TPB", 0, 'A', 0x5, "Temperature coefficient of PBS and PBD"),  // 215
    RealParam("TPBSW", 0, 'A', 0x5, "Temperature coefficient of PBSWS and PBSWD"),  // 216
    RealParam("TPBSWG", 0, 'A', 0x5, "Temperature coefficient of PBSWGS and PBSWGD"),  // 217
    RealParam("DMCG", 0, 'A', 0x5, "Distance from the contact center to the gate edge"),  // 218
    RealParam("DMCI", NOT_GIVEN, 'A', 0x5,
              "Distance from the contact center to the isolation edge along the channel length"),  // 219
    RealParam("DMDG", 0, 'A', 0x5, "Distance from the contact center to the gate edge of a merged diffusion"),  // 220
    RealParam("DMCGT", 0, 'A', 0x5, "Distance from the contact center to the gate edge in the test structures"),  // 221
    RealParam("XGW", 0, 'A', 0x5, "Distance from the gate contact center to the device edge"),  // 222
    RealParam("XGL", 0, 'A', 0x5, "Gate length offset from masking and etching"),  // 223
    RealParam("RSHG", 0.1, 'A', 0x5, "Gate electrode sheet resistance"),  // 224
    RealParam("NGCON", 1, 'A', 0x5, "Number of gate contacts"),  // 225
    // 226 to 358: length terms of the binning
    B4_LENGTH("CDSC", "cdsc", 0),  // 226
    B4_LENGTH("CDSCB", "cdscb", 0),  // 227
    B4_LENGTH("CDSCD", "cdscd", 0),  // 228
    B4_LENGTH("CIT", "cit", 0),  // 229
    B4_LENGTH("NFACTOR", "nfactor", 0),  // 230
    B4_LENGTH("XJ", "xj", 0),  // 231
    B4_LENGTH("VSAT", "vsat", 0),  // 232
    B4_LENGTH("AT", "at", 0),  // 233
    B4_LENGTH("A0", "a0", 0),  // 234
    B4_LENGTH("AGS", "ags", 0),  // 235
    B4_LENGTH("A1", "a1", 0),  // 236
    B4_LENGTH("A2", "a2", 0),  // 237
    B4_LENGTH("KETA", "keta", 0),  // 238
    B4_LENGTH("NSUB", "nsub", 0),  // 239
    B4_LENGTH("NDEP", "ndep", 0),  // 240
    B4_LENGTH("NSD", "nsd", 0),  // 241
    B4_LENGTH("PHIN", "phin", 0),  // 242
    B4_LENGTH("NGATE", "ngate", 0),  // 243
    B4_LENGTH("GAMMA1", "gamma1", 0),  // 244
    B4_LENGTH("GAMMA2", "gamma2", 0),  // 245
    B4_LENGTH("VBX", "vbx", 0),  // 246
    B4_LENGTH("VBM", "vbm", 0),  // 247
    B4_LENGTH("XT", "xt", 0),  // 248
    B4_LENGTH("K1", "k1", 0),  // 249
    B4_LENGTH("KT1", "kt1", 0),  // 250
    B4_LENGTH("KT1L", "kt1l", 0),  // 251
    B4_LENGTH("KT2", "kt2", 0),  // 252
    B4_LENGTH("K2", "k2", 0),  // 253
    B4_LENGTH("K3", "k3", 0),  // 254
    B4_LENGTH("K3B", "k3b", 0),  // 255
    B4_LENGTH("W0", "w0", 0),  // 256
    B4_LENGTH("DVTP0", "dvtp0", 0),  // 257
    B4_LENGTH("DVTP1", "dvtp1", 0),  // 258
    B4_LENGTH("LPE0", "lpe0", 0),  // 259
    B4_LENGTH("LPEB", "lpeb", 0),  // 260
    B4_LENGTH("DVT0", "dvt0", 0),  // 261
    B4_LENGTH("DVT1", "dvt1", 0),  // 262
    B4_LENGTH("DVT2", "dvt2", 0),  // 263
    B4_LENGTH("DVT0W", "dvt0w", 0),  // 264
    B4_LENGTH("DVT1W", "dvt1w", 0),  // 265
    B4_LENGTH("DVT2W", "dvt2w", 0),  // 266
    B4_LENGTH("DROUT", "drout", 0),  // 267
    B4_LENGTH("DSUB", "dsub", 0),  // 268
    B4_LENGTH("VTH0", "vth0", 0),  // 269
    B4_LENGTH("UA", "ua", 0),  // 270
    B4_LENGTH("UA1", "ua1", 0),  // 271
    B4_LENGTH("UB", "ub", 0),  // 272
    B4_LENGTH("UB1", "ub1", 0),  // 273
    B4_LENGTH("UC", "uc", 0),  // 274
    B4_LENGTH("UC1", "uc1", 0),  // 275
    B4_LENGTH("U0", "u0", 0),  // 276
    B4_LENGTH("EU", "eu", 0),  // 277
    B4_LENGTH("UCS", "ucs", 0),  // 278
    B4_LENGTH("UTE", "ute", 0),  // 279
    B4_LENGTH("UCSTE", "ucste", 0),  // 280
    B4_LENGTH("VOFF", "voff", 0),  // 281
    B4_LENGTH("MINV", "minv", 0),  // 282
    B4_LENGTH("MINVCV", "minvcv", 0),  // 283
    B4_LENGTH("DELTA", "delta", 0),  // 284
    B4_LENGTH("RDSW", "rdsw", 0),  // 285
    B4_LENGTH("RSW", "rsw", 0),  // 286
    B4_LENGTH("RDW", "rdw", 0),  // 287
    B4_LENGTH("PRWG", "prwg", 0),  // 288
    B4_LENGTH("PRWB", "prwb", 0),  // 289
    B4_LENGTH("PRT", "prt", 0),  // 290
    B4_LENGTH("ETA0", "eta0", 0),  // 291
    B4_LENGTH("ETAB", "etab", 0),  // 292
    B4_LENGTH("PCLM", "pclm", 0),  // 293
    B4_LENGTH("PDIBLC1", "pdiblc1", 0),  // 294
    B4_LENGTH("PDIBLC2", "pdiblc2", 0),  // 295
    B4_LENGTH("PDIBLCB", "pdiblcb", 0),  // 296
    B4_LENGTH("FPROUT", "fprout", 0),  // 297
    B4_LENGTH("PDITS", "pdits", 0),  // 298
    B4_LENGTH("PDITSD", "pditsd", 0),  // 299
    B4_LENGTH("PSCBE1", "pscbe1", 0),  // 300
    B4_LENGTH("PSCBE2", "pscbe2", 0),  // 301
    B4_LENGTH("PVAG", "pvag", 0),  // 302
    B4_LENGTH("WR", "wr", 0),  // 303
    B4_LENGTH("DWG", "dwg", 0),  // 304
    B4_LENGTH("DWB", "dwb", 0),  // 305
    B4_LENGTH("B0", "b0", 0),  // 306
    B4_LENGTH("B1", "b1", 0),  // 307
    B4_LENGTH("ALPHA0", "alpha0", 0),  // 308
    B4_LENGTH("ALPHA1", "alpha1", 0),  // 309
    B4_LENGTH("BETA0", "beta0", 0),  // 310
    B4_LENGTH("VFB", "vfb", 0),  // 311
    B4_LENGTH("AGIDL", "agidl", 0),  // 312
    B4_LENGTH("BGIDL", "bgidl", 0),  // 313
    B4_LENGTH("CGIDL", "cgidl", 0),  // 314
    B4_LENGTH("EGIDL", "egidl", 0),  // 315
    B4_LENGTH("AGISL", "agisl", NOT_GIVEN),  // 316
    B4_LENGTH("BGISL", "bgisl", NOT_GIVEN),  // 317
    B4_LENGTH("CGISL", "cgisl", NOT_GIVEN),  // 318
    B4_LENGTH("EGISL", "egisl", NOT_GIVEN),  // 319
    B4_LENGTH("AIGC", "aigc", 0),  // 320
    B4_LENGTH("BIGC", "bigc", 0),  // 321
    B4_LENGTH("CIGC", "cigc", 0),  // 322
    B4_LENGTH("AIGSD", "aigsd", 0),  // 323
    B4_LENGTH("BIGSD", "bigsd", 0),  // 324
    B4_LENGTH("CIGSD", "cigsd", 0),  // 325
    B4_LENGTH("AIGS", "aigs", 0),  // 326
    B4_LENGTH("BIGS", "bigs", 0),  // 327
    B4_LENGTH("CIGS", "cigs", 0),  // 328
    B4_LENGTH("AIGD", "aigd", 0),  // 329
    B4_LENGTH("BIGD", "bigd", 0),  // 330
    B4_LENGTH("CIGD", "cigd", 0),  // 331
    B4_LENGTH("AIGBACC", "aigbacc", 0),  // 332
    B4_LENGTH("BIGBACC", "bigbacc", 0),  // 333
    B4_LENGTH("CIGBACC", "cigbacc", 0),  // 334
    B4_LENGTH("AIGBINV", "aigbinv", 0),  // 335
    B4_LENGTH("BIGBINV", "bigbinv", 0),  // 336
    B4_LENGTH("CIGBINV", "cigbinv", 0),  // 337
    B4_LENGTH("NIGC", "nigc", 0),  // 338
    B4_LENGTH("NIGBACC", "nigbacc", 0),  // 339
    B4_LENGTH("NIGBINV", "nigbinv", 0),  // 340
    B4_LENGTH("NTOX", "ntox", 0),  // 341
    B4_LENGTH("EIGBINV", "eigbinv", 0),  // 342
    B4_LENGTH("PIGCD", "pigcd", 0),  // 343
    B4_LENGTH("POXEDGE", "poxedge", 0),  // 344
    B4_LENGTH("XRCRG1", "xrcrg1", 0),  // 345
    B4_LENGTH("XRCRG2", "xrcrg2", 0),  // 346
    B4_LENGTH("CGSL", "cgsl", 0),  // 347
    B4_LENGTH("CGDL", "cgdl", 0),  // 348
    B4_LENGTH("CKAPPAS", "ckappas", 0),  // 349
    B4_LENGTH("CKAPPAD", "ckappad", 0),  // 350
    B4_LENGTH("CF", "cf", 0),  // 351
    B4_LENGTH("CLC", "clc", 0),  // 352
    B4_LENGTH("CLE", "cle", 0),  // 353
    B4_LENGTH("VFBCV", "vfbcv", 0),  // 354
    B4_LENGTH("NOFF", "noff", 0),  // 355
    B4_LENGTH("VOFFCV", "voffcv", 0),  // 356
    B4_LENGTH("ACDE", "acde", 0),  // 357
    B4_LENGTH("MOIN", "moin", 0),  // 358
    // 359 to 491: width terms of the binning
    B4_WIDTH("CDSC", "cdsc", 0),  // 359
    B4_WIDTH("CDSCB", "cdscb", 0),  // 360
    B4_WIDTH("CDSCD", "cdscd", 0),  // 361
    B4_WIDTH("CIT", "cit", 0),  // 362
    B4_WIDTH("NFACTOR", "nfactor", 0),  // 363
    B4_WIDTH("XJ", "xj", 0),  // 364
    B4_WIDTH("VSAT", "vsat", 0),  // 365
    B4_WIDTH("AT", "at", 0),  // 366
    B4_WIDTH("A0", "a0", 0),  // 367
    B4_WIDTH("AGS", "ags", 0),  // 368
    B4_WIDTH("A1", "a1", 0),  // 369
    B4_WIDTH("A2", "a2", 0),  // 370
    B4_WIDTH("KETA", "keta", 0),  // 371
    B4_WIDTH("NSUB", "nsub", 0),  // 372
    B4_WIDTH("NDEP", "ndep", 0),  // 373
    B4_WIDTH("NSD", "nsd", 0),  // 374
    B4_WIDTH("PHIN", "phin", 0),  // 375
    B4_WIDTH("NGATE", "ngate", 0),  // 376
    B4_WIDTH("GAMMA1", "gamma1", 0),  // 377
    B4_WIDTH("GAMMA2", "gamma2", 0),  // 378
    B4_WIDTH("VBX", "vbx", 0),  // 379
    B4_WIDTH("VBM", "vbm", 0),  // 380
    B4_WIDTH("XT", "xt", 0),  // 381
    B4_WIDTH("K1", "k1", 0),  // 382
    B4_WIDTH("KT1", "kt1", 0),  // 383
    B4_WIDTH("KT1L", "kt1l", 0),  // 384
    B4_WIDTH("KT2", "kt2", 0),  // 385
    B4_WIDTH("K2", "k2", 0),  // 386
    B4_WIDTH("K3", "k3", 0),  // 387
    B4_WIDTH("K3B", "k3b", 0),  // 388
    B4_WIDTH("W0", "w0", 0),  // 389
    B4_WIDTH("DVTP0", "dvtp0", 0),  // 390
    B4_WIDTH("DVTP1", "dvtp1", 0),  // 391
    B4_WIDTH("LPE0", "lpe0", 0),  // 392
    B4_WIDTH("LPEB", "lpeb", 0),  // 393
    B4_WIDTH("DVT0", "dvt0", 0),  // 394
    B4_WIDTH("DVT1", "dvt1", 0),  // 395
    B4_WIDTH("DVT2", "dvt2", 0),  // 396
    B4_WIDTH("DVT0W", "dvt0w", 0),  // 397
    B4_WIDTH("DVT1W", "dvt1w", 0),  // 398
    B4_WIDTH("DVT2W", "dvt2w", 0),  // 399
    B4_WIDTH("DROUT", "drout", 0),  // 400
    B4_WIDTH("DSUB", "dsub", 0),  // 401
    B4_WIDTH("VTH0", "vth0", 0),  // 402
    B4_WIDTH("UA", "ua", 0),  // 403
    B4_WIDTH("UA1", "ua1", 0),  // 404
    B4_WIDTH("UB", "ub", 0),  // 405
    B4_WIDTH("UB1", "ub1", 0),  // 406
    B4_WIDTH("UC", "uc", 0),  // 407
    B4_WIDTH("UC1", "uc1", 0),  // 408
    B4_WIDTH("U0", "u0", 0),  // 409
    B4_WIDTH("EU", "eu", 0),  // 410
    B4_WIDTH("UCS", "ucs", 0),  // 411
    B4_WIDTH("UTE", "ute", 0),  // 412
    B4_WIDTH("UCSTE", "ucste", 0),  // 413
    B4_WIDTH("VOFF", "voff", 0),  // 414
    B4_WIDTH("MINV", "minv", 0),  // 415
    B4_WIDTH("MINVCV", "minvcv", 0),  // 416
    B4_WIDTH("DELTA", "delta", 0),  // 417
    B4_WIDTH("RDSW", "rdsw", 0),  // 418
    B4_WIDTH("RSW", "rsw", 0),  // 419
    B4_WIDTH("RDW", "rdw", 0),  // 420
    B4_WIDTH("PRWG", "prwg", 0),  // 421
    B4_WIDTH("PRWB", "prwb", 0),  // 422
    B4_WIDTH("PRT", "prt", 0),  // 423
    B4_WIDTH("ETA0", "eta0", 0),  // 424
    B4_WIDTH("ETAB", "etab", 0),  // 425
    B4_WIDTH("PCLM", "pclm", 0),  // 426
    B4_WIDTH("PDIBLC1", "pdiblc1", 0),  // 427
    B4_WIDTH("PDIBLC2", "pdiblc2", 0),  // 428
    B4_WIDTH("PDIBLCB", "pdiblcb", 0),  // 429
    B4_WIDTH("FPROUT", "fprout", 0),  // 430
    B4_WIDTH("PDITS", "pdits", 0),  // 431
    B4_WIDTH("PDITSD", "pditsd", 0),  // 432
    B4_WIDTH("PSCBE1", "pscbe1", 0),  // 433
    B4_WIDTH("PSCBE2", "pscbe2", 0),  // 434
    B4_WIDTH("PVAG", "pvag", 0),  // 435
    B4_WIDTH("WR", "wr", 0),  // 436
    B4_WIDTH("DWG", "dwg", 0),  // 437
    B4_WIDTH("DWB", "dwb", 0),  // 438
    B4_WIDTH("B0", "b0", 0),  // 439
    B4_WIDTH("B1", "b1", 0),  // 440
    B4_WIDTH("ALPHA0", "alpha0", 0),  // 441
    B4_WIDTH("ALPHA1", "alpha1", 0),  // 442
    B4_WIDTH("BETA0", "beta0", 0),  // 443
    B4_WIDTH("VFB", "vfb", 0),  // 444
    B4_WIDTH("AGIDL", "agidl", 0),  // 445
    B4_WIDTH("BGIDL", "bgidl", 0),  // 446
    B4_WIDTH("CGIDL", "cgidl", 0),  // 447
    B4_WIDTH("EGIDL", "egidl", 0),  // 448
    B4_WIDTH("AGISL", "agisl", NOT_GIVEN),  // 449
    B4_WIDTH("BGISL", "bgisl", NOT_GIVEN),  // 450
    B4_WIDTH("CGISL", "cgisl", NOT_GIVEN),  // 451
    B4_WIDTH("EGISL", "egisl", NOT_GIVEN),  // 452
    B4_WIDTH("AIGC", "aigc", 0),  // 453
    B4_WIDTH("BIGC", "bigc", 0),  // 454
    B4_WIDTH("CIGC", "cigc", 0),  // 455
    B4_WIDTH("AIGSD", "aigsd", 0),  // 456
    B4_WIDTH("BIGSD", "bigsd", 0),  // 457
    B4_WIDTH("CIGSD", "cigsd", 0),  // 458
    B4_WIDTH("AIGS", "aigs", 0),  // 459
    B4_WIDTH("BIGS", "bigs", 0),  // 460
    B4_WIDTH("CIGS", "cigs", 0),  // 461
    B4_WIDTH("AIGD", "aigd", 0),  // 462
    B4_WIDTH("BIGD", "bigd", 0),  // 463
    B4_WIDTH("CIGD", "cigd", 0),  // 464
    B4_WIDTH("AIGBACC", "aigbacc", 0),  // 465
    B4_WIDTH("BIGBACC", "bigbacc", 0),  // 466
    B4_WIDTH("CIGBACC", "cigbacc", 0),  // 467
    B4_WIDTH("AIGBINV", "aigbinv", 0),  // 468
    B4_WIDTH("BIGBINV", "bigbinv", 0),  // 469
    B4_WIDTH("CIGBINV", "cigbinv", 0),  // 470
    B4_WIDTH("NIGC", "nigc", 0),  // 471
    B4_WIDTH("NIGBACC", "nigbacc", 0),  // 472
    B4_WIDTH("NIGBINV", "nigbinv", 0),  // 473
    B4_WIDTH("NTOX", "ntox", 0),  // 474
    B4_WIDTH("EIGBINV", "eigbinv", 0),  // 475
    B4_WIDTH("PIGCD", "pigcd", 0),  // 476
    B4_WIDTH("POXEDGE", "poxedge", 0),  // 477
    B4_WIDTH("XRCRG1", "xrcrg1", 0),  // 478
    B4_WIDTH("XRCRG2", "xrcrg2", 0),  // 479
    B4_WIDTH("CGSL", "cgsl", 0),  // 480
    B4_WIDTH("CGDL", "cgdl", 0),  // 481
    B4_WIDTH("CKAPPAS", "ckappas", 0),  // 482
    B4_WIDTH("CKAPPAD", "ckappad", 0),  // 483
    B4_WIDTH("CF", "cf", 0),  // 484
    B4_WIDTH("CLC", "clc", 0),  // 485
    B4_WIDTH("CLE", "cle", 0),  // 486
    B4_WIDTH("VFBCV", "vfbcv", 0),  // 487
    B4_WIDTH("NOFF", "noff", 0),  // 488
    B4_WIDTH("VOFFCV", "voffcv", 0),  // 489
    B4_WIDTH("ACDE", "acde", 0),  // 490
    B4_WIDTH("MOIN", "moin", 0),  // 491
    // 492 to 624: cross terms of the binning
    B4_CROSS("CDSC", "cdsc", 0),  // 492
    B4_CROSS("CDSCB", "cdscb", 0),  // 493
    B4_CROSS("CDSCD", "cdscd", 0),  // 494
    B4_CROSS("CIT", "cit", 0),  // 495
    B4_CROSS("NFACTOR", "nfactor", 0),  // 496
    B4_CROSS("XJ", "xj", 0),  // 497
    B4_CROSS("VSAT", "vsat", 0),  // 498
    B4_CROSS("AT", "at", 0),  // 499
    B4_CROSS("A0", "a0", 0),  // 500
    B4_CROSS("AGS", "ags", 0),  // 501
    B4_CROSS("A1", "a1", 0),  // 502
    B4_CROSS("A2", "a2", 0),  // 503
    B4_CROSS("KETA", "keta", 0),  // 504
    B4_CROSS("NSUB", "nsub", 0),  // 505
    B4_CROSS("NDEP", "ndep", 0),  // 506
    B4_CROSS("NSD", "nsd", 0),  // 507
    B4_CROSS("PHIN", "phin", 0),  // 508
    B4_CROSS("NGATE", "ngate", 0),  // 509
    B4_CROSS("GAMMA1", "gamma1", 0),  // 510
    B4_CROSS("GAMMA2", "gamma2", 0),  // 511
    B4_CROSS("VBX", "vbx", 0),  // 512
    B4_CROSS("VBM", "vbm", 0),  // 513
    B4_CROSS("XT", "xt", 0),  // 514
    B4_CROSS("K1", "k1", 0),  // 515
    B4_CROSS("KT1", "kt1", 0),  // 516
    B4_CROSS("KT1L", "kt1l", 0),  // 517
    B4_CROSS("KT2", "kt2", 0),  // 518
    B4_CROSS("K2", "k2", 0),  // 519
    B4_CROSS("K3", "k3", 0),  // 520
    B4_CROSS("K3B", "k3b", 0),  // 521
    B4_CROSS("W0", "w0", 0),  // 522
    B4_CROSS("DVTP0", "dvtp0", 0),  // 523
    B4_CROSS("DVTP1", "dvtp1", 0),  // 524
    B4_CROSS("LPE0", "lpe0", 0),  // 525
    B4_CROSS("LPEB", "lpeb", 0),  // 526
    B4_CROSS("DVT0", "dvt0", 0),  // 527
    B4_CROSS("DVT1", "dvt1", 0),  // 528
    B4_CROSS("DVT2", "dvt2", 0),  // 529
    B4_CROSS("DVT0W", "dvt0w", 0),  // 530
    B4_CROSS("DVT1W", "dvt1w", 0),  // 531
    B4_CROSS("DVT2W", "dvt2w", 0),  // 532
    B4_CROSS("DROUT", "drout", 0),  // 533
    B4_CROSS("DSUB", "dsub", 0),  // 534
    B4_CROSS("VTH0", "vth0", 0),  // 535
    B4_CROSS("UA", "ua", 0),  // 536
    B4_CROSS("UA1", "ua1", 0),  // 537
    B4_CROSS("UB", "ub", 0),  // 538
    B4_CROSS("UB1", "ub1", 0),  // 539
    B4_CROSS("UC", "uc", 0),  // 540
    B4_CROSS("UC1", "uc1", 0),  // 541
    B4_CROSS("U0", "u0", 0),  // 542
    B4_CROSS("EU", "eu", 0),  // 543
    B4_CROSS("UCS", "ucs", 0),  // 544
    B4_CROSS("UTE", "ute", 0),  // 545
    B4_CROSS("UCSTE", "ucste", 0),  // 546
    B4_CROSS("VOFF", "voff", 0),  // 547
    B4_CROSS("MINV", "minv", 0),  // 548
    B4_CROSS("MINVCV", "minvcv", 0),  // 549
    B4_CROSS("DELTA", "delta", 0),  // 550
    B4_CROSS("RDSW", "rdsw", 0),  // 551
    B4_CROSS("RSW", "rsw", 0),  // 552
    B4_CROSS("RDW", "rdw", 0),  // 553
    B4_CROSS("PRWG", "prwg", 0),  // 554
    B4_CROSS("PRWB", "prwb", 0),  // 555
    B4_CROSS("PRT", "prt", 0),  // 556
    B4_CROSS("ETA0", "eta0", 0),  // 557
    B4_CROSS("ETAB", "etab", 0),  // 558
    B4_CROSS("PCLM", "pclm", 0),  // 559
    B4_CROSS("PDIBLC1", "pdiblc1", 0),  // 560
    B4_CROSS("PDIBLC2", "pdiblc2", 0),  // 561
    B4_CROSS("PDIBLCB", "pdiblcb", 0),  // 562
    B4_CROSS("FPROUT", "fprout", 0),  // 563
    B4_CROSS("PDITS", "pdits", 0),  // 564
    B4_CROSS("PDITSD", "pditsd", 0),  // 565
    B4_CROSS("PSCBE1", "pscbe1", 0),  // 566
    B4_CROSS("PSCBE2", "pscbe2", 0),  // 567
    B4_CROSS("PVAG", "pvag", 0),  // 568
    B4_CROSS("WR", "wr", 0),  // 569
    B4_CROSS("DWG", "dwg", 0),  // 570
    B4_CROSS("DWB", "dwb", 0),  // 571
    B4_CROSS("B0", "b0", 0),  // 572
    B4_CROSS("B1", "b1", 0),  // 573
    B4_CROSS("ALPHA0", "alpha0", 0),  // 574
    B4_CROSS("ALPHA1", "alpha1", 0),  // 575
    B4_CROSS("BETA0", "beta0", 0),  // 576
    B4_CROSS("VFB", "vfb", 0),  // 577
    B4_CROSS("AGIDL", "agidl", 0),  // 578
    B4_CROSS("BGIDL", "bgidl", 0),  // 579
    B4_CROSS("CGIDL", "cgidl", 0),  // 580
    B4_CROSS("EGIDL", "egidl", 0),  // 581
    B4_CROSS("AGISL", "agisl", NOT_GIVEN),  // 582
    B4_CROSS("BGISL", "bgisl", NOT_GIVEN),  // 583
    B4_CROSS("CGISL", "cgisl", NOT_GIVEN),  // 584
    B4_CROSS("EGISL", "egisl", NOT_GIVEN),  // 585
    B4_CROSS("AIGC", "aigc", 0),  // 586
    B4_CROSS("BIGC", "bigc", 0),  // 587
    B4_CROSS("CIGC", "cigc", 0),  // 588
    B4_CROSS("AIGSD", "aigsd", 0),  // 589
    B4_CROSS("BIGSD", "bigsd", 0),  // 590
    B4_CROSS("CIGSD", "cigsd", 0),  // 591
    B4_CROSS("AIGS", "aigs", 0),  // 592
    B4_CROSS("BIGS", "bigs", 0),  // 593
    B4_CROSS("CIGS", "cigs", 0),  // 594
    B4_CROSS("AIGD", "aigd", 0),  // 595
    B4_CROSS("BIGD", "bigd", 0),  // 596
    B4_CROSS("CIGD", "cigd", 0),  // 597
    B4_CROSS("AIGBACC", "aigbacc", 0),  // 598
    B4_CROSS("BIGBACC", "bigbacc", 0),  // 599
    B4_CROSS("CIGBACC", "cigbacc", 0),  // 600
    B4_CROSS("AIGBINV", "aigbinv", 0),  // 601
    B4_CROSS("BIGBINV", "bigbinv", 0),  // 602
    B4_CROSS("CIGBINV", "cigbinv", 0),  // 603
    B4_CROSS("NIGC", "nigc", 0),  // 604
    B4_CROSS("NIGBACC", "nigbacc", 0),  // 605
    B4_CROSS("NIGBINV", "nigbinv", 0),  // 606
    B4_CROSS("NTOX", "ntox", 0),  // 607
    B4_CROSS("EIGBINV", "eigbinv", 0),  // 608
    B4_CROSS("PIGCD", "pigcd", 0),  // 609
    B4_CROSS("POXEDGE", "poxedge", 0),  // 610
    B4_CROSS("XRCRG1", "xrcrg1", 0),  // 611
    B4_CROSS("XRCRG2", "xrcrg2", 0),  // 612
    B4_CROSS("CGSL", "cgsl", 0),  // 613
    B4_CROSS("CGDL", "cgdl", 0),  // 614
    B4_CROSS("CKAPPAS", "ckappas", 0),  // 615
    B4_CROSS("CKAPPAD", "ckappad", 0),  // 616
    B4_CROSS("CF", "cf", 0),  // 617
    B4_CROSS("CLC", "clc", 0),  // 618
    B4_CROSS("CLE", "cle", 0),  // 619
    B4_CROSS("VFBCV", "vfbcv", 0),  // 620
    B4_CROSS("NOFF", "noff", 0),  // 621
    B4_CROSS("VOFFCV", "voffcv", 0),  // 622
    B4_CROSS("ACDE", "acde", 0),  // 623
    B4_CROSS("MOIN", "moin", 0),  // 624
    // 625 to 685: overlap, noise, junction and geometry parameters
    RealParam("TNOM", NOT_GIVEN, 'A', 0x5, "Temperature at which parameters are extracted").GivenMatters(),  // 625
    RealParam("CGSO", 0, 'A', 0x5, "Gate-source overlap capacitance per unit width").GivenMatters(),  // 626
    RealParam("CGDO", 0, 'A', 0x5, "Gate-drain overlap capacitance per unit width").GivenMatters(),  // 627
    RealParam("CGBO", 0, 'A', 0x5, "Gate-bulk overlap capacitance per unit length").GivenMatters(),  // 628
    RealParam("XPART", 0, 'A', 0x5, "Channel charge partitioning flag"),  // 629
    RealParam("AF", 1, 'A', 0x5, "Flicker noise exponent"),  // 630
    RealParam("KF", 0, 'A', 0x5, "Flicker noise coefficient"),  // 631
    RealParam("RSH", 0, 'A', 0x5, "Source and drain diffusion sheet resistance"),  // 632
    RealParam("JSS", 0.0001, 'A', 0x5, "Bottom saturation current density of the source junction"),  // 633
    RealParam("JSD", NOT_GIVEN, 'A', 0x5, "Bottom saturation current density of the drain junction"),  // 634
    RealParam("JSWS", 0, 'A', 0x5, "Isolation-edge sidewall saturation current density of the source junction"),  // 635
    RealParam("JSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall saturation current density of the drain junction"),  // 636
    RealParam("JSWGS", 0, 'A', 0x5, "Gate-edge sidewall saturation current density of the source junction"),  // 637
    RealParam("JSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall saturation current density of the drain junction"),  // 638
    RealParam("PBS", 1, 'A', 0x5, "Bottom built-in potential of the source junction"),  // 639
    RealParam("PBD", NOT_GIVEN, 'A', 0x5, "Bottom built-in potential of the drain junction"),  // 640
    RealParam("MJS", 0.5, 'A', 0x5, "Bottom grading coefficient of the source junction"),  // 641
    RealParam("MJD", NOT_GIVEN, 'A', 0x5, "Bottom grading coefficient of the drain junction"),  // 642
    RealParam("MJSWS", 0.33, 'A', 0x5, "Isolation-edge sidewall grading coefficient of the source junction"),  // 643
    RealParam("MJSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall grading coefficient of the drain junction"),  // 644
    RealParam("MJSWGS", NOT_GIVEN, 'A', 0x5, "Gate-edge sidewall grading coefficient of the source junction"),  // 645
    RealParam("MJSWGD", NOT_GIVEN, 'A', 0x5, "Gate-edge sidewall grading coefficient of the drain junction"),  // 646
    RealParam("PBSWS", 1, 'A', 0x5, "Isolation-edge sidewall built-in potential of the source junction"),  // 647
    RealParam("PBSWD", NOT_GIVEN, 'A', 0x5, "Isolation-edge sidewall built-in potential of the drain junction"),  // 648
    RealParam("PBSWGS", NOT_GIVEN, 'A', 0x5, "Gate-edge sidewall built-in potential of the source junction"),  // 649
    RealParam("PBSWGD", NOT_GIVEN, 'A', 0x5, "Gate-edge sidewall built-in potential of the drain junction"),  // 650
    RealParam("CJS", 0.0005, 'A', 0x5, "Bottom capacitance per unit area of the source junction"),  // 651
    RealParam("CJD", NOT_GIVEN, 'A', 0x5, "Bottom capacitance per unit area of the drain junction"),  // 652
    RealParam("CJSWS", 5e-10, 'A', 0x5,
              "Isolation-edge sidewall capacitance per unit length of the source junction"),  // 653
    RealParam("CJSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall capacitance per unit length of the drain junction"),  // 654
    RealParam("CJSWGS", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall capacitance per unit length of the source junction"),  // 655
    RealParam("CJSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall capacitance per unit length of the drain junction"),  // 656
    RealParam("NJS", 1, 'A', 0x5, "Emission coefficient of the source junction"),  // 657
    RealParam("NJD", NOT_GIVEN, 'A', 0x5, "Emission coefficient of the drain junction"),  // 658
    RealParam("XTIS", 3, 'A', 0x5, "Junction current temperature exponent of the source junction"),  // 659
    RealParam("XTID", NOT_GIVEN, 'A', 0x5, "Junction current temperature exponent of the drain junction"),  // 660
    RealParam("LINT", 0, 'A', 0x45, "Length offset fitting parameter from I-V without bias"),  // 661
    RealParam("LL", 0, 'A', 0x45, "Coefficient of length dependence of the length offset"),  // 662
    RealParam("LLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V length offset"),  // 663
    RealParam("LLN", 1, 'A', 0x45, "Power of length dependence of the length offset"),  // 664
    RealParam("LW", 0, 'A', 0x45, "Coefficient of width dependence of the length offset"),  // 665
    RealParam("LWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V length offset"),  // 666
    RealParam("LWN", 1, 'A', 0x45, "Power of width dependence of the length offset"),  // 667
    RealParam("LWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the length offset"),  // 668
    RealParam("LWLC", NOT_GIVEN, 'A', 0x45,
              "Coefficient of the length and width cross term of the C-V length offset"),  // 669
    RealParam("LMIN", NOT_GIVEN, 'A', 0x45, "Minimum channel length of the binning range"),  // 670
    RealParam("LMAX", NOT_GIVEN, 'A', 0x45, "Maximum channel length of the binning range"),  // 671
    RealParam("WINT", 0, 'A', 0x45, "Width offset fitting parameter from I-V without bias"),  // 672
    RealParam("WL", 0, 'A', 0x45, "Coefficient of length dependence of the width offset"),  // 673
    RealParam("WLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V width offset"),  // 674
    RealParam("WLN", 1, 'A', 0x45, "Power of length dependence of the width offset"),  // 675
    RealParam("WW", 0, 'A', 0x45, "Coefficient of width dependence of the width offset"),  // 676
    RealParam("WWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V width offset"),  // 677
    RealParam("WWN", 1, 'A', 0x45, "Power of width dependence of the width offset"),  // 678
    RealParam("WWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the width offset"),  // 679
    RealParam("WWLC", NOT_GIVEN, 'A', 0x45,
              "Coefficient of the length and width cross term of the C-V width offset"),  // 680
    RealParam("WMIN", NOT_GIVEN, 'A', 0x45, "Minimum channel width of the binning range"),  // 681
    RealParam("WMAX", NOT_GIVEN, 'A', 0x45, "Maximum channel width of the binning range"),  // 682
    RealParam("NOIA", 6.25e+41, 'A', 0x5, "Flicker noise parameter A").P(6.188e+40),  // 683
    RealParam("NOIB", 3.125e+26, 'A', 0x5, "Flicker noise parameter B").P(1.5e+25),  // 684
    RealParam("NOIC", 8750000000, 'A', 0x5, "Flicker noise parameter C"),  // 685
    // 686 to 689: binning reference and matching
    RealParam("LREF", NOT_GIVEN, '+', 0x8045, "Length reference for HSpice binning calculations.").GivenMatters(),  // 686
    RealParam("WREF", NOT_GIVEN, '+', 0x8045, "Width reference for HSpice binning calculations.").GivenMatters(),  // 687
    RealParam("BINFLAG", 0, 'A', 0x8045,
              "Determines binning method: 1=HSpice binning, 0=Berkeley SPICE binning."),  // 688
    RealParam("VTH0M", 0, 'A', 0x8045, "VT short-distance matching parameter"),  // 689
    // 690 to 884: later parameters, each binnable one with its terms
    RealParam("TEMPMOD", 0, 'A', 0x5, "Temperature model selector"),  // 690
    RealParam("RNOIA", 0.577, 'A', 0x5, "First coefficient of the thermal noise partition (TNOIMOD=1)"),  // 691
    RealParam("RNOIB", 0.5164, 'A', 0x5, "Second coefficient of the thermal noise partition (TNOIMOD=1)"),  // 692
    RealParam("LINTNOI", 0, 'A', 0x5, "Length offset of the flicker noise calculation"),  // 693
    RealParam("LAMBDA", 0, 'A', 0x5, "Velocity overshoot coefficient (Binnable)").GivenMatters(),  // 694
    B4_LENGTH("LAMBDA", "lambda", 0),  // 695
    B4_WIDTH("LAMBDA", "lambda", 0),  // 696
    B4_CROSS("LAMBDA", "lambda", 0),  // 697
    RealParam("VTL", 200000, 'A', 0x5, "Thermal velocity of the carriers (Binnable)").GivenMatters(),  // 698
    B4_LENGTH("VTL", "vtl", 0),  // 699
    B4_WIDTH("VTL", "vtl", 0),  // 700
    B4_CROSS("VTL", "vtl", 0),  // 701
    RealParam("XN", 3, 'A', 0x5, "Velocity back-scattering coefficient (Binnable)"),  // 702
    B4_LENGTH("XN", "xn", 0),  // 703
    B4_WIDTH("XN", "xn", 0),  // 704
    B4_CROSS("XN", "xn", 0),  // 705
    RealParam("LC", 5e-09, 'A', 0x5, "Velocity back-scattering critical length"),  // 706
    RealParam("SAREF", 1e-06, 'A', 0x5, "Reference distance between the gate and one diffusion edge"),  // 707
    RealParam("SBREF", 1e-06, 'A', 0x5, "Reference distance between the gate and the other diffusion edge"),  // 708
    RealParam("WLOD", 0, 'A', 0x5, "Width parameter of the stress effect"),  // 709
    RealParam("KU0", 0, 'A', 0x5,
              "Mobility degradation and enhancement coefficient of the stress effect (Binnable)"),  // 710
    RealParam("TKU0", 0, 'A', 0x5, "Temperature coefficient of KU0"),  // 711
    B4_LENGTH("KU0", "ku0", 0),  // 712
    B4_WIDTH("KU0", "ku0", 0),  // 713
    B4_CROSS("KU0", "ku0", 0),  // 714
    RealParam("KVSAT", 0, 'A', 0x5,
              "Saturation velocity degradation and enhancement coefficient of the stress effect"),  // 715
    RealParam("LLODKU0", 0, 'A', 0x5, "Length dependence of the stress effect on the mobility"),  // 716
    RealParam("WLODKU0", 0, 'A', 0x5, "Width dependence of the stress effect on the mobility"),  // 717
    RealParam("KVTH0", 0, 'A', 0x5, "Threshold shift coefficient of the stress effect (Binnable)"),  // 718
    B4_LENGTH("KVTH0", "kvth0", 0),  // 719
    B4_WIDTH("KVTH0", "kvth0", 0),  // 720
    B4_CROSS("KVTH0", "kvth0", 0),  // 721
    RealParam("LLODVTH", 0, 'A', 0x5, "Length dependence of the stress effect on the threshold voltage"),  // 722
    RealParam("WLODVTH", 0, 'A', 0x5, "Width dependence of the stress effect on the threshold voltage"),  // 723
    RealParam("STK2", 0, 'A', 0x5, "K2 shift factor of the stress effect"),  // 724
    RealParam("LODK2", 1, 'A', 0x5, "K2 shift modification factor of the stress effect"),  // 725
    RealParam("STETA0", 0, 'A', 0x5, "ETA0 shift factor of the stress effect"),  // 726
    RealParam("LODETA0", 1, 'A', 0x5, "ETA0 shift modification factor of the stress effect"),  // 727
    RealParam("VFBSDOFF", 0, 'A', 0x5,
              "Flat-band voltage offset of the source and drain diffusions (Binnable)"),  // 728
    B4_LENGTH("VFBSDOFF", "vfbsdoff", 0),  // 729
    B4_WIDTH("VFBSDOFF", "vfbsdoff", 0),  // 730
    B4_CROSS("VFBSDOFF", "vfbsdoff", 0),  // 731
    RealParam("JTSS", 0, 'A', 0x5, "Bottom trap-assisted saturation current density of the source junction"),  // 732
    RealParam("JTSD", NOT_GIVEN, 'A', 0x5,
              "Bottom trap-assisted saturation current density of the drain junction"),  // 733
    RealParam("JTSSWS", 0, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted saturation current density of the source junction"),  // 734
    RealParam("JTSSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted saturation current density of the drain junction"),  // 735
    RealParam("JTSSWGS", 0, 'A', 0x5,
              "Gate-edge sidewall trap-assisted saturation current density of the source junction"),  // 736
    RealParam("JTSSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall trap-assisted saturation current density of the drain junction"),  // 737
    RealParam("JTWEFF", 0, 'A', 0x5, "Width dependence of the trap-assisted tunneling current"),  // 738
    RealParam("NJTS", 20, 'A', 0x5, "Bottom trap-assisted emission coefficient of the source junction"),  // 739
    RealParam("NJTSSW", 20, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted emission coefficient of the source junction"),  // 740
    RealParam("NJTSSWG", 20, 'A', 0x5,
              "Gate-edge sidewall trap-assisted emission coefficient of the source junction"),  // 741
    RealParam("NJTSD", NOT_GIVEN, 'A', 0x5, "Bottom trap-assisted emission coefficient of the drain junction").GivenMatters(),  // 742
    RealParam("NJTSSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted emission coefficient of the drain junction").GivenMatters(),  // 743
    RealParam("NJTSSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall trap-assisted emission coefficient of the drain junction").GivenMatters(),  // 744
    RealParam("XTSS", 0.02, 'A', 0x5,
              "Bottom trap-assisted current temperature exponent of the source junction"),  // 745
    RealParam("XTSD", NOT_GIVEN, 'A', 0x5,
              "Bottom trap-assisted current temperature exponent of the drain junction"),  // 746
    RealParam("XTSSWS", 0.02, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted current temperature exponent of the source junction"),  // 747
    RealParam("XTSSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted current temperature exponent of the drain junction"),  // 748
    RealParam("XTSSWGS", 0.02, 'A', 0x5,
              "Gate-edge sidewall trap-assisted current temperature exponent of the source junction"),  // 749
    RealParam("XTSSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall trap-assisted current temperature exponent of the drain junction"),  // 750
    RealParam("VTSS", 10, 'A', 0x5, "Bottom trap-assisted voltage parameter of the source junction"),  // 751
    RealParam("VTSD", NOT_GIVEN, 'A', 0x5, "Bottom trap-assisted voltage parameter of the drain junction"),  // 752
    RealParam("VTSSWS", 10, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted voltage parameter of the source junction"),  // 753
    RealParam("VTSSWD", NOT_GIVEN, 'A', 0x5,
              "Isolation-edge sidewall trap-assisted voltage parameter of the drain junction"),  // 754
    RealParam("VTSSWGS", 10, 'A', 0x5,
              "Gate-edge sidewall trap-assisted voltage parameter of the source junction"),  // 755
    RealParam("VTSSWGD", NOT_GIVEN, 'A', 0x5,
              "Gate-edge sidewall trap-assisted voltage parameter of the drain junction"),  // 756
    RealParam("TNJTS", 0, 'A', 0x5, "Temperature coefficient of NJTS"),  // 757
    RealParam("TNJTSSW", 0, 'A', 0x5, "Temperature coefficient of NJTSSW"),  // 758
    RealParam("TNJTSSWG", 0, 'A', 0x5, "Temperature coefficient of NJTSSWG"),  // 759
    RealParam("TNJTSD", NOT_GIVEN, 'A', 0x5, "Temperature coefficient of NJTSD"),  // 760
    RealParam("TNJTSSWD", NOT_GIVEN, 'A', 0x5, "Temperature coefficient of NJTSSWD"),  // 761
    RealParam("TNJTSSWGD", NOT_GIVEN, 'A', 0x5, "Temperature coefficient of NJTSSWGD"),  // 762
    RealParam("UD", 0, 'A', 0x5, "Coulomb scattering factor of the mobility (Binnable)"),  // 763
    RealParam("UD1", 0, 'A', 0x5, "Temperature coefficient of UD (Binnable)"),  // 764
    RealParam("UP", 0, 'A', 0x5, "Channel length dependence of the mobility (Binnable)"),  // 765
    RealParam("LP", 1e-08, 'A', 0x5, "Characteristic length of the mobility length dependence (Binnable)"),  // 766
    RealParam("TVOFF", 0, 'A', 0x5, "Temperature coefficient of VOFF (Binnable)"),  // 767
    RealParam("TVFBSDOFF", 0, 'A', 0x5, "Temperature coefficient of VFBSDOFF (Binnable)"),  // 768
    B4_LENGTH("UD", "ud", 0),  // 769
    B4_LENGTH("UD1", "ud1", 0),  // 770
    B4_LENGTH("UP", "up", 0),  // 771
    B4_LENGTH("LP", "lp", 0),  // 772
    B4_WIDTH("UD", "ud", 0),  // 773
    B4_WIDTH("UD1", "ud1", 0),  // 774
    B4_WIDTH("UP", "up", 0),  // 775
    B4_WIDTH("LP", "lp", 0),  // 776
    RealParam("WEB", 0, 'A', 0x5, "Coefficient of the well proximity effect, first well edge"),  // 777
    RealParam("WEC", 0, 'A', 0x5, "Coefficient of the well proximity effect, second well edge"),  // 778
    RealParam("KVTH0WE", 0, 'A', 0x5, "Threshold shift factor of the well proximity effect (Binnable)"),  // 779
    RealParam("K2WE", 0, 'A', 0x5, "K2 shift factor of the well proximity effect (Binnable)"),  // 780
    RealParam("KU0WE", 0, 'A', 0x5, "Mobility degradation factor of the well proximity effect (Binnable)"),  // 781
    RealParam("SCREF", 1e-06, 'A', 0x5, "Reference distance to the well edge"),  // 782
    RealParam("WPEMOD", 0, 'A', 0x5, "Well proximity effect model selector"),  // 783
    B4_CROSS("UD", "ud", 0),  // 784
    B4_CROSS("UD1", "ud1", 0),  // 785
    B4_CROSS("UP", "up", 0),  // 786
    B4_CROSS("LP", "lp", 0),  // 787
    B4_LENGTH("TVOFF", "tvoff", 0),  // 788
    B4_LENGTH("TVFBSDOFF", "tvfbsdoff", 0),  // 789
    B4_WIDTH("TVOFF", "tvoff", 0),  // 790
    B4_WIDTH("TVFBSDOFF", "tvfbsdoff", 0),  // 791
    B4_CROSS("TVOFF", "tvoff", 0),  // 792
    B4_CROSS("TVFBSDOFF", "tvfbsdoff", 0),  // 793
    B4_LENGTH("KVTH0WE", "kvth0we", 0),  // 794
    B4_LENGTH("K2WE", "k2we", 0),  // 795
    B4_LENGTH("KU0WE", "ku0we", 0),  // 796
    B4_WIDTH("KVTH0WE", "kvth0we", 0),  // 797
    B4_WIDTH("K2WE", "k2we", 0),  // 798
    B4_WIDTH("KU0WE", "ku0we", 0),  // 799
    B4_CROSS("KVTH0WE", "kvth0we", 0),  // 800
    B4_CROSS("K2WE", "k2we", 0),  // 801
    B4_CROSS("KU0WE", "ku0we", 0),  // 802
    RealParam("RBPS0", 50, 'A', 0x5, "Scaling prefactor of RBPS").GivenMatters(),  // 803
    RealParam("RBPSL", 0, 'A', 0x5, "Length scaling exponent of RBPS"),  // 804
    RealParam("RBPSW", 0, 'A', 0x5, "Width scaling exponent of RBPS"),  // 805
    RealParam("RBPSNF", 0, 'A', 0x5, "Finger number scaling exponent of RBPS"),  // 806
    RealParam("RBPD0", 50, 'A', 0x5, "Scaling prefactor of RBPD").GivenMatters(),  // 807
    RealParam("RBPDL", 0, 'A', 0x5, "Length scaling exponent of RBPD"),  // 808
    RealParam("RBPDW", 0, 'A', 0x5, "Width scaling exponent of RBPD"),  // 809
    RealParam("RBPDNF", 0, 'A', 0x5, "Finger number scaling exponent of RBPD"),  // 810
    RealParam("RBPBX0", 100, 'A', 0x5, "Scaling prefactor of the body resistance in the x direction"),  // 811
    RealParam("RBPBXL", 0, 'A', 0x5, "Length scaling exponent of the body resistance in the x direction"),  // 812
    RealParam("RBPBXW", 0, 'A', 0x5, "Width scaling exponent of the body resistance in the x direction"),  // 813
    RealParam("RBPBXNF", 0, 'A', 0x5,
              "Finger number scaling exponent of the body resistance in the x direction"),  // 814
    RealParam("RBPBY0", 100, 'A', 0x5, "Scaling prefactor of the body resistance in the y direction"),  // 815
    RealParam("RBPBYL", 0, 'A', 0x5, "Length scaling exponent of the body resistance in the y direction"),  // 816
    RealParam("RBPBYW", 0, 'A', 0x5, "Width scaling exponent of the body resistance in the y direction"),  // 817
    RealParam("RBPBYNF", 0, 'A', 0x5,
              "Finger number scaling exponent of the body resistance in the y direction"),  // 818
    RealParam("RBSBX0", 100, 'A', 0x5,
              "Scaling prefactor of the source-side body resistance in the x direction").GivenMatters(),  // 819
    RealParam("RBSBY0", 100, 'A', 0x5,
              "Scaling prefactor of the source-side body resistance in the y direction").GivenMatters(),  // 820
    RealParam("RBDBX0", 100, 'A', 0x5,
              "Scaling prefactor of the drain-side body resistance in the x direction").GivenMatters(),  // 821
    RealParam("RBDBY0", 100, 'A', 0x5,
              "Scaling prefactor of the drain-side body resistance in the y direction").GivenMatters(),  // 822
    RealParam("RBSDBXL", 0, 'A', 0x5,
              "Length scaling exponent of the source and drain body resistance in the x direction"),  // 823
    RealParam("RBSDBXW", 0, 'A', 0x5,
              "Width scaling exponent of the source and drain body resistance in the x direction"),  // 824
    RealParam("RBSDBXNF", 0, 'A', 0x5,
              "Finger number scaling exponent of the source and drain body resistance in the x direction"),  // 825
    RealParam("RBSDBYL", 0, 'A', 0x5,
              "Length scaling exponent of the source and drain body resistance in the y direction"),  // 826
    RealParam("RBSDBYW", 0, 'A', 0x5,
              "Width scaling exponent of the source and drain body resistance in the y direction"),  // 827
    RealParam("RBSDBYNF", 0, 'A', 0x5,
              "Finger number scaling exponent of the source and drain body resistance in the y direction"),  // 828
    RealParam("MTRLCOMPATMOD", 0, 'A', 0x5, "Compatibility selector of the material model"),  // 829
    RealParam("GIDLMOD", 0, 'A', 0x5, "Gate-induced drain and source leakage model selector"),  // 830
    RealParam("DVTP2", 0, 'A', 0x5, "Second parameter of the drain-induced threshold shift (Binnable)"),  // 831
    RealParam("DVTP3", 0, 'A', 0x5, "Third parameter of the drain-induced threshold shift (Binnable)"),  // 832
    RealParam("DVTP4", 0, 'A', 0x5, "Fourth parameter of the drain-induced threshold shift (Binnable)"),  // 833
    RealParam("DVTP5", 0, 'A', 0x5, "Fifth parameter of the drain-induced threshold shift (Binnable)"),  // 834
    RealParam("TNFACTOR", 0, 'A', 0x5, "Temperature coefficient of NFACTOR (Binnable)"),  // 835
    RealParam("TETA0", 0, 'A', 0x5, "Temperature coefficient of ETA0 (Binnable)"),  // 836
    RealParam("TVOFFCV", 0, 'A', 0x5, "Temperature coefficient of VOFFCV (Binnable)"),  // 837
    RealParam("RGIDL", 1, 'A', 0x5,
              "Gate-bias parameter of the gate-induced drain leakage (GIDLMOD=1) (Binnable)"),  // 838
    RealParam("KGIDL", 0, 'A', 0x5,
              "Body-bias parameter of the gate-induced drain leakage (GIDLMOD=1) (Binnable)"),  // 839
    RealParam("FGIDL", 0, 'A', 0x5,
              "Body-bias exponent of the gate-induced drain leakage (GIDLMOD=1) (Binnable)"),  // 840
    RealParam("RGISL", NOT_GIVEN, 'A', 0x5,
              "Gate-bias parameter of the gate-induced source leakage (GIDLMOD=1) (Binnable)"),  // 841
    RealParam("KGISL", NOT_GIVEN, 'A', 0x5,
              "Body-bias parameter of the gate-induced source leakage (GIDLMOD=1) (Binnable)"),  // 842
    RealParam("FGISL", NOT_GIVEN, 'A', 0x5,
              "Body-bias exponent of the gate-induced source leakage (GIDLMOD=1) (Binnable)"),  // 843
    B4_LENGTH("DVTP2", "dvtp2", 0),  // 844
    B4_LENGTH("DVTP3", "dvtp3", 0),  // 845
    B4_LENGTH("DVTP4", "dvtp4", 0),  // 846
    B4_LENGTH("DVTP5", "dvtp5", 0),  // 847
    B4_LENGTH("RGIDL", "rgidl", 0),  // 848
    B4_LENGTH("KGIDL", "kgidl", 0),  // 849
    B4_LENGTH("FGIDL", "fgidl", 0),  // 850
    B4_LENGTH("RGISL", "rgisl", NOT_GIVEN),  // 851
    B4_LENGTH("KGISL", "kgisl", NOT_GIVEN),  // 852
    B4_LENGTH("FGISL", "fgisl", NOT_GIVEN),  // 853
    B4_LENGTH("TNFACTOR", "tnfactor", 0),  // 854
    B4_LENGTH("TETA0", "teta0", 0),  // 855
    B4_LENGTH("TVOFFCV", "tvoffcv", 0),  // 856
    B4_WIDTH("DVTP2", "dvtp2", 0),  // 857
    B4_WIDTH("DVTP3", "dvtp3", 0),  // 858
    B4_WIDTH("DVTP4", "dvtp4", 0),  // 859
    B4_WIDTH("DVTP5", "dvtp5", 0),  // 860
    B4_WIDTH("RGIDL", "rgidl", 0),  // 861
    B4_WIDTH("KGIDL", "kgidl", 0),  // 862
    B4_WIDTH("FGIDL", "fgidl", 0),  // 863
    B4_WIDTH("RGISL", "rgisl", NOT_GIVEN),  // 864
    B4_WIDTH("KGISL", "kgisl", NOT_GIVEN),  // 865
    B4_WIDTH("FGISL", "fgisl", NOT_GIVEN),  // 866
    B4_WIDTH("TNFACTOR", "tnfactor", 0),  // 867
    B4_WIDTH("TETA0", "teta0", 0),  // 868
    B4_WIDTH("TVOFFCV", "tvoffcv", 0),  // 869
    B4_CROSS("DVTP2", "dvtp2", 0),  // 870
    B4_CROSS("DVTP3", "dvtp3", 0),  // 871
    B4_CROSS("DVTP4", "dvtp4", 0),  // 872
    B4_CROSS("DVTP5", "dvtp5", 0),  // 873
    B4_CROSS("RGIDL", "rgidl", 0),  // 874
    B4_CROSS("KGIDL", "kgidl", 0),  // 875
    B4_CROSS("FGIDL", "fgidl", 0),  // 876
    B4_CROSS("RGISL", "rgisl", NOT_GIVEN),  // 877
    B4_CROSS("KGISL", "kgisl", NOT_GIVEN),  // 878
    B4_CROSS("FGISL", "fgisl", NOT_GIVEN),  // 879
    B4_CROSS("TNFACTOR", "tnfactor", 0),  // 880
    B4_CROSS("TETA0", "teta0", 0),  // 881
    B4_CROSS("TVOFFCV", "tvoffcv", 0),  // 882
    RealParam("TNOIC", 0, 'A', 0x5, "Drain-bias coefficient of the channel thermal noise"),  // 883
    RealParam("RNOIC", 0.395, 'A', 0x5, "Third coefficient of the thermal noise partition (TNOIMOD=1)"),  // 884
};

#undef B4_LENGTH
#undef B4_WIDTH
#undef B4_CROSS

// The threshold records written with the letter O.
const ModelParamAlias Bsim4Aliases[] = {
    {"VTHO", 91},
    {"LVTHO", 269},
    {"WVTHO", 402},
    {"PVTHO", 535},
};
