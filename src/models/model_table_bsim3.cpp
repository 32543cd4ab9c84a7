// BSIM3 version 3.3 MOSFET records (LEVEL 8; 7, 49 and 53 select the same entries), shared by NMOS
// and PMOS. Besides the BSIM3 parameters the array holds the parasitic and junction records of the
// level 1 to 3 MOSFET, the temperature references, the noise selectors NLEV and GDSNOI, the HSPICE
// binning references and a matching parameter. Each binnable parameter is followed by its length (L),
// width (W) and cross (P) term; VFB, added later, keeps the order L, P, W. Value slots 421 to 425
// belong to the BSIM3 device family.
#include "models/model_param_tables.h"

// The length, width and cross term of a binnable parameter, in that order.
#define BSIM3_TERMS(name, flags)                                                   \
    RealParam("L" name, 0, 'A', flags, "Length dependence of " name),             \
    RealParam("W" name, 0, 'A', flags, "Width dependence of " name),              \
    RealParam("P" name, 0, 'A', flags, "Cross-term dependence of " name)

// A binnable parameter with its three terms.
#define BSIM3_BINNED(name, value, help) \
    RealParam(name, value, 'A', 0x5, help " (Binnable)"), BSIM3_TERMS(name, 0x45)
// The same for a parameter whose given state the model check consults.
#define BSIM3_BINNED_GIVEN(name, value, help) \
    RealParam(name, value, 'A', 0x5, help " (Binnable)").GivenMatters(), BSIM3_TERMS(name, 0x45)

ModelParamRecord Bsim3Records[] = {
    RealParam("LEVEL", 8, 'A', 0x961f,
              "To view all the available mosfet models click the '...' button to the right of the level parameter"),  // 0
    // 1 to 8: device parasitics
    RealParam("L", 0, 'G', 0x8105, "Channel length in meters").GivenMatters(),
    RealParam("W", 0, 'G', 0x8105, "Channel width in meters").GivenMatters(),
    RealParam("RD", 0, 'G', 0x812f, "Drain ohmic resistance"),
    RealParam("RS", 0, 'G', 0x812f, "Source ohmic resistance"),
    RealParam("RG", 0, 'G', 0x8025, "Gate ohmic resistance"),
    RealParam("RB", 0, 'G', 0x8125, "Bulk ohmic resistance"),
    RealParam("RDS", 0, 'G', 0x8025, "Drain-source shunt resistance"),
    RealParam("RSH", 0, 'G', 0x2f, "Drain and source diffusion sheet resistance"),
    // 9 to 35: junctions, overlaps and noise
    RealParam("JS", 0.0001, 'G', 0xf, "Bottom junction saturation current density"),
    RealParam("JSW", 0, 'G', 0x5, "Sidewall junction saturation current per unit length"),
    RealParam("NJ", 1, 'G', 0x9, "Emission coefficient (takes priority over N)"),
    RealParam("XTI", 3, 'G', 0x9, "Junction current temperature exponent"),
    RealParam("PB", 1, 'G', 0xf, "Bottom junction built-in potential"),
    RealParam("TPB", 0, 'A', 0x5, "Temperature coefficient of PB"),
    RealParam("PBSW", 1, 'G', 0x5, "Sidewall junction built-in potential"),
    RealParam("TPBSW", 0, 'A', 0x5, "Temperature coefficient of PBSW"),
    RealParam("PBSWG", NOT_GIVEN, 'G', 0x9, "Gate-edge sidewall junction built-in potential").GivenMatters(),
    RealParam("TPBSWG", 0, 'A', 0x5, "Temperature coefficient of PBSWG"),
    RealParam("CBD", 0, 'G', 0x820f, "Zero-bias bulk-drain junction capacitance"),
    RealParam("CBS", 0, 'G', 0x820f, "Zero-bias bulk-source junction capacitance"),
    RealParam("CJ", 0.0005, 'G', 0x20f, "Bottom junction capacitance per unit area"),
    RealParam("TCJ", 0, 'A', 0x205, "Temperature coefficient of CJ"),
    RealParam("CJSW", 5e-10, 'G', 0x20f, "Sidewall junction capacitance per unit length"),
    RealParam("TCJSW", 0, 'A', 0x205, "Temperature coefficient of CJSW"),
    RealParam("CJSWG", NOT_GIVEN, 'G', 0x209, "Gate-edge sidewall junction capacitance per unit length").GivenMatters(),
    RealParam("TCJSWG", 0, 'A', 0x205, "Temperature coefficient of CJSWG"),
    RealParam("MJ", 0.5, 'G', 0xf, "Bottom junction grading coefficient"),
    RealParam("MJSW", 0.33, 'G', 0xf, "Sidewall junction grading coefficient"),
    RealParam("MJSWG", NOT_GIVEN, 'G', 0x9, "Gate-edge sidewall junction grading coefficient").GivenMatters(),
    RealParam("TT", 0, 'G', 0x8205, "Bulk pn transit time"),
    RealParam("CGSO", NOT_GIVEN, 'G', 0x20f, "Gate-source overlap capacitance per unit width").GivenMatters(),
    RealParam("CGDO", NOT_GIVEN, 'G', 0x20f, "Gate-drain overlap capacitance per unit width").GivenMatters(),
    RealParam("CGBO", NOT_GIVEN, 'G', 0x20f, "Gate-bulk overlap capacitance per unit length").GivenMatters(),
    RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"),
    RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"),
    // 36 to 39: temperature references
    TempRef(0, 0x8205), TempRef(1, 0x8205), TempRef(2, 0x8205), TempRef(3, 0x8205),
    // 40 to 43: binning range
    RealParam("LMIN", NOT_GIVEN, 'A', 0x5, "Minimum channel length of the binning range"),
    RealParam("LMAX", NOT_GIVEN, 'A', 0x5, "Maximum channel length of the binning range"),
    RealParam("WMIN", NOT_GIVEN, 'A', 0x5, "Minimum channel width of the binning range"),
    RealParam("WMAX", NOT_GIVEN, 'A', 0x5, "Maximum channel width of the binning range"),
    // 44 to 50: selectors
    RealParam("BINUNIT", 1, 'A', 0x205, "Bin units selector"),
    RealParam("MOBMOD", 1, 'A', 0x205, "Mobility model selector"),
    RealParam("CAPMOD", 3, 'A', 0x205, "Capacitance model selector"),
    RealParam("NQSMOD", 0, 'A', 0x8205, "Non-quasi-static model selector").GivenMatters(),
    RealParam("NOIMOD", 1, 'A', 0x205, "Noise model selector"),
    RealParam("PARAMCHK", 0, 'G', 0x209, "Controls whether checking is on or off"),
    RealParam("VERSION", 3.3, 'G', 0x209, "Model version number, must be 3.3"),
    // 51 to 166: threshold, mobility, saturation and parasitic resistance
    RealParam("VTH0", 0.7, 'A', 0xf0005, "Threshold voltage at zero body bias for long channels (Binnable)").GivenMatters()
        .Refs(0, 0.7, 10)
        .RefsP(-10, -0.7, 0)
        .P(-0.7),
    BSIM3_TERMS("VTH0", 0x45),
    BSIM3_BINNED_GIVEN("K1", 0, "First-order body effect coefficient"),
    BSIM3_BINNED_GIVEN("K2", 0, "Second-order body effect coefficient"),
    BSIM3_BINNED("K3", 80, "Narrow width effect coefficient"),
    BSIM3_BINNED("K3B", 0, "Body effect coefficient of K3"),
    BSIM3_BINNED("W0", 2.5e-6, "Narrow width effect parameter"),
    BSIM3_BINNED("NLX", 1.74e-7, "Lateral non-uniform doping parameter"),
    BSIM3_BINNED("DVT0", 2.2, "First coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED("DVT1", 0.53, "Second coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED("DVT2", -0.032, "Body-bias coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED("DVT0W", 0, "First coefficient of the narrow width effect on threshold voltage at small length"),
    BSIM3_BINNED("DVT1W", 5300000, "Second coefficient of the narrow width effect on threshold voltage at small length"),
    BSIM3_BINNED("DVT2W", -0.032, "Body-bias coefficient of the narrow width effect at small length"),
    RealParam("U0", 0.067, 'A', 0x5, "Low-field mobility (Binnable)").P(0.025), BSIM3_TERMS("U0", 0x45),
    BSIM3_BINNED("UA", 2.25e-9, "First-order mobility degradation coefficient"),
    BSIM3_BINNED("UB", 5.87e-19, "Second-order mobility degradation coefficient"),
    BSIM3_BINNED_GIVEN("UC", NOT_GIVEN, "Body-effect coefficient of mobility degradation"),
    BSIM3_BINNED("VSAT", 80000, "Saturation velocity"),
    BSIM3_BINNED("A0", 1, "Bulk charge effect coefficient for channel length"),
    BSIM3_BINNED("AGS", 0, "Gate-bias coefficient of the bulk charge effect"),
    BSIM3_BINNED("B0", 0, "Bulk charge effect coefficient for channel width"),
    BSIM3_BINNED("B1", 0, "Bulk charge effect width offset"),
    BSIM3_BINNED("KETA", -0.047, "Body-bias coefficient of the bulk charge effect"),
    BSIM3_BINNED("A1", 0, "First non-saturation effect parameter"),
    BSIM3_BINNED("A2", 1, "Second non-saturation effect parameter"),
    BSIM3_BINNED("RDSW", 0, "Parasitic source and drain resistance per unit width"),
    BSIM3_BINNED("PRWB", 0, "Body effect coefficient of RDSW"),
    BSIM3_BINNED("PRWG", 0, "Gate-bias effect coefficient of RDSW"),
    BSIM3_BINNED("WR", 1, "Width offset from Weff for the Rds calculation"),
    // 167, 168
    RealParam("WINT", 0, 'A', 0x45, "Width offset fitting parameter from I-V without bias"),
    RealParam("LINT", 0, 'A', 0x45, "Length offset fitting parameter from I-V without bias"),
    // 169 to 260: geometry bias dependence, subthreshold, output resistance and impact ionization
    BSIM3_BINNED("DWG", 0, "Gate-bias dependence of the effective width"),
    BSIM3_BINNED("DWB", 0, "Body-bias dependence of the effective width"),
    BSIM3_BINNED("VOFF", -0.08, "Offset voltage in the subthreshold region"),
    BSIM3_BINNED("NFACTOR", 1, "Subthreshold swing factor"),
    BSIM3_BINNED("ETA0", 0.08, "DIBL coefficient in the subthreshold region"),
    BSIM3_BINNED("ETAB", -0.07, "Body-bias coefficient of the subthreshold DIBL effect"),
    BSIM3_BINNED_GIVEN("DSUB", NOT_GIVEN, "DIBL coefficient exponent in the subthreshold region"),
    BSIM3_BINNED("CIT", 0, "Interface trap capacitance"),
    BSIM3_BINNED("CDSC", 0.00024, "Drain and source to channel coupling capacitance"),
    BSIM3_BINNED("CDSCB", 0, "Body-bias sensitivity of CDSC"),
    BSIM3_BINNED("CDSCD", 0, "Drain-bias sensitivity of CDSC"),
    BSIM3_BINNED("PCLM", 1.3, "Channel length modulation parameter"),
    BSIM3_BINNED("PDIBLC1", 0.39, "First output resistance DIBL effect correction parameter"),
    BSIM3_BINNED("PDIBLC2", 0.0086, "Second output resistance DIBL effect correction parameter"),
    BSIM3_BINNED("PDIBLCB", 0, "Body effect coefficient of the DIBL correction parameters"),
    BSIM3_BINNED("DROUT", 0.56, "Length dependence coefficient of the DIBL correction in Rout"),
    BSIM3_BINNED("PSCBE1", 424000000, "First substrate current induced body effect parameter"),
    BSIM3_BINNED("PSCBE2", 1e-5, "Second substrate current induced body effect parameter"),
    BSIM3_BINNED("PVAG", 0, "Gate-bias dependence of the Early voltage"),
    BSIM3_BINNED("DELTA", 0.01, "Effective drain-source voltage smoothing parameter"),
    BSIM3_BINNED_GIVEN("NGATE", NOT_GIVEN, "Poly gate doping concentration"),
    BSIM3_BINNED("ALPHA0", 0, "First parameter of the impact ionization current"),
    BSIM3_BINNED("ALPHA1", 0, "Length-scaled parameter of the impact ionization current"),
    // 261
    RealParam("IJTH", 0.1, 'A', 0x5, "Diode limiting current"),
    // 262 to 265
    BSIM3_BINNED("BETA0", 30, "Second parameter of the impact ionization current"),
    // 266
    RealParam("XPART", 0, 'A', 0x5, "Channel charge partitioning flag (None=<0 40/60=0.0 50/50=0.5 0/100=1.0)"),
    // 267 to 290: overlap and fringing capacitances
    BSIM3_BINNED("CGSL", 0, "Gate to lightly doped source overlap capacitance"),
    BSIM3_BINNED("CGDL", 0, "Gate to lightly doped drain overlap capacitance"),
    BSIM3_BINNED("CKAPPA", 0.6, "Coefficient of the lightly doped region overlap capacitance"),
    BSIM3_BINNED_GIVEN("CF", NOT_GIVEN, "Fringing field capacitance"),
    BSIM3_BINNED("CLC", 1e-7, "Constant term of the short-channel capacitance model"),
    BSIM3_BINNED("CLE", 0.6, "Exponential term of the short-channel capacitance model"),
    // 291 to 298: capacitance geometry
    RealParam("DLC", NOT_GIVEN, 'A', 0x45, "Length offset fitting parameter from C-V").GivenMatters(),
    RealParam("DWC", NOT_GIVEN, 'A', 0x45, "Width offset fitting parameter from C-V").GivenMatters(),
    RealParam("WLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V width offset").GivenMatters(),
    RealParam("WWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V width offset").GivenMatters(),
    RealParam("WWLC", NOT_GIVEN, 'A', 0x45, "Coefficient of the length and width cross term of the C-V width offset").GivenMatters(),
    RealParam("LLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V length offset").GivenMatters(),
    RealParam("LWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V length offset").GivenMatters(),
    RealParam("LWLC", NOT_GIVEN, 'A', 0x45, "Coefficient of the length and width cross term of the C-V length offset").GivenMatters(),
    // 299 to 322: capacitance model
    RealParam("VFBCV", -1, 'A', 0x9, "Flat-band voltage of the capacitance model (Binnable)"),
    BSIM3_TERMS("VFBCV", 0x49),
    BSIM3_BINNED("NOFF", 1, "C-V parameter of the weak to strong inversion transition"),
    BSIM3_BINNED("MOIN", 15, "Coefficient of the gate-bias dependent surface potential"),
    RealParam("VOFFCV", 0, 'A', 0x5, "C-V lateral-shift parameter (Binnable)"), BSIM3_TERMS("VOFFCV", 0x45),
    BSIM3_BINNED("ACDE", 1, "Exponential coefficient of the charge thickness"),
    BSIM3_BINNED("ELM", 5, "Elmore constant of the channel"),
    // 323 to 332: width and length offsets
    RealParam("WL", 0, 'A', 0x45, "Coefficient of length dependence of the width offset"),
    RealParam("WLN", 1, 'A', 0x45, "Power of length dependence of the width offset"),
    RealParam("WW", 0, 'A', 0x45, "Coefficient of width dependence of the width offset"),
    RealParam("WWN", 1, 'A', 0x45, "Power of width dependence of the width offset"),
    RealParam("WWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the width offset"),
    RealParam("LL", 0, 'A', 0x45, "Coefficient of length dependence of the length offset"),
    RealParam("LLN", 1, 'A', 0x45, "Power of length dependence of the length offset"),
    RealParam("LW", 0, 'A', 0x45, "Coefficient of width dependence of the length offset"),
    RealParam("LWN", 1, 'A', 0x45, "Power of width dependence of the length offset"),
    RealParam("LWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the length offset"),
    // 333
    RealParam("TNOM", NOT_GIVEN, 'A', 0x5, "Temperature at which parameters are extracted").GivenMatters(),
    // 334 to 369: temperature dependence
    BSIM3_BINNED("UTE", -1.5, "Temperature exponent of the mobility"),
    BSIM3_BINNED("KT1", -0.11, "Temperature coefficient of the threshold voltage"),
    BSIM3_BINNED("KT1L", 0, "Channel length dependence of the threshold voltage temperature coefficient"),
    BSIM3_BINNED("KT2", 0.022, "Body-bias coefficient of the threshold voltage temperature effect"),
    BSIM3_BINNED("UA1", 4.31e-9, "Temperature coefficient of UA"),
    BSIM3_BINNED("UB1", -7.61e-18, "Temperature coefficient of UB"),
    BSIM3_BINNED_GIVEN("UC1", NOT_GIVEN, "Temperature coefficient of UC"),
    BSIM3_BINNED("AT", 33000, "Temperature coefficient of the saturation velocity"),
    BSIM3_BINNED("PRT", 0, "Temperature coefficient of RDSW"),
    // 370 to 376: noise and oxide
    RealParam("NOIA", 1e20, 'A', 0x5, "Flicker noise parameter A").P(9.9e18),
    RealParam("NOIB", 50000, 'A', 0x5, "Flicker noise parameter B").P(2400),
    RealParam("NOIC", -1.4e-12, 'A', 0x5, "Flicker noise parameter C").P(1.4e-12),
    RealParam("EM", 41000000, 'A', 0x5, "Saturation field of the flicker noise model"),
    RealParam("EF", 1, 'A', 0x5, "Flicker noise frequency exponent"),
    RealParam("TOX", 1.5e-8, 'A', 0x5, "Gate oxide thickness").GivenMatters(),
    RealParam("TOXM", NOT_GIVEN, 'A', 0x5, "Gate oxide thickness at which parameters are extracted").GivenMatters(),
    // 377 to 408: process parameters
    BSIM3_BINNED("XJ", 1.5e-7, "Junction depth"),
    BSIM3_BINNED_GIVEN("GAMMA1", 0, "Body effect coefficient near the surface"),
    BSIM3_BINNED_GIVEN("GAMMA2", 0, "Body effect coefficient in the bulk"),
    BSIM3_BINNED_GIVEN("NCH", 1.7e17, "Channel doping concentration"),
    BSIM3_BINNED_GIVEN("NSUB", 6e16, "Substrate doping concentration"),
    BSIM3_BINNED_GIVEN("VBX", 0, "Body bias at which the depletion width equals XT"),
    BSIM3_BINNED_GIVEN("VBM", -3, "Maximum body bias of the threshold voltage calculation"),
    BSIM3_BINNED_GIVEN("XT", 1.55e-7, "Doping depth"),
    // 409, 410: noise selectors
    RealParam("NLEV", NOT_GIVEN, '3', 0x8205, "Noise equation selector").GivenMatters(),
    RealParam("GDSNOI", 1, 'G', 0x8205, "Channel shot noise coefficient"),
    // 411 to 414
    RealParam("VFB", 0, 'A', 0x5, "Flatband voltage for DC I-V calculation (Binnable)").GivenMatters(),
    RealParam("LVFB", 0, 'A', 0x45, "Length dependence of VFB"),
    RealParam("PVFB", 0, 'A', 0x45, "Cross-term dependence of VFB"),
    RealParam("WVFB", 0, 'A', 0x45, "Width dependence of VFB"),
    // 415 to 418: HSPICE binning and matching
    RealParam("LREF", NOT_GIVEN, '+', 0x8045, "Length reference for HSpice binning calculations.").GivenMatters(),
    RealParam("WREF", NOT_GIVEN, '+', 0x8045, "Width reference for HSpice binning calculations.").GivenMatters(),
    RealParam("BINFLAG", 0, 'A', 0x8045, "Determines binning method: 1=HSpice binning, 0=Berkeley SPICE binning."),
    RealParam("VTH0M", 0, 'A', 0x8045, "VT short-distance matching parameter"),
    // 419, 420
    RealParam("LINTNOI", 0, 'A', 0x5, "lint offset for noise calculation"),
    RealParam("ACNQSMOD", 0, 'A', 0x5, "AC NQS model selector").GivenMatters(),
};

#undef BSIM3_TERMS
#undef BSIM3_BINNED

// Names of other dialects: the sidewall current, the threshold records written with the letter O
// and the emission coefficient of the level 1 to 3 MOSFET.
const ModelParamAlias Bsim3Aliases[] = {
    {"JSSW", 10}, {"VTHO", 51}, {"LVTHO", 52}, {"WVTHO", 53}, {"PVTHO", 54}, {"N", 11},
};
