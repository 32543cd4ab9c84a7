// BSIM3 version 3.3 MOSFET records (LEVEL 8; 7, 49 and 53 select the same entries), shared by NMOS
// and PMOS. Besides the BSIM3 parameters the array holds the parasitic and junction records of the
// level 1 to 3 MOSFET, the temperature references, the noise selectors NLEV and GDSNOI, the HSPICE
// binning references and a matching parameter. Each binnable parameter is followed by its length (L),
// width (W) and cross (P) term; VFB, added later, keeps the order L, P, W. Value slots 421 to 425
// belong to the BSIM3 device family. Each row declares one parameter: its index, its record and, for a
// binnable parameter, the field of CBsim3Binned its binned value fills (see param_rows.h).
#include "models/bsim3_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// The length, width and cross term of the binnable parameter at index, in that order.
#define BSIM3_TERMS(index, name, flags)                                                \
    {index + 1, RealParam("L" name, 0, 'A', flags, "Length dependence of " name)},     \
    {index + 2, RealParam("W" name, 0, 'A', flags, "Width dependence of " name)},      \
    {index + 3, RealParam("P" name, 0, 'A', flags, "Cross-term dependence of " name)}

// A binnable parameter with its three terms.
#define BSIM3_BINNED(index, field, name, value, help)                                        \
    {index, RealParam(name, value, 'A', 0x5, help " (Binnable)"), &CBsim3Binned::field},     \
    BSIM3_TERMS(index, name, 0x45)
// The same for a parameter whose given state the model check consults.
#define BSIM3_BINNED_GIVEN(index, field, name, value, help)                                                \
    {index, RealParam(name, value, 'A', 0x5, help " (Binnable)").GivenMatters(), &CBsim3Binned::field},    \
    BSIM3_TERMS(index, name, 0x45)

// Feeds two results: the records of all parameters and, from the rows that name a field, the slot
// table of the binnable ones. There are 83 binnable parameters of four slots and 89 single rows,
// 332 + 89 = 421. Rows have to stand in index order, because BinRowOf uses an index as a position
// in this array. VTH0 and U0 are written out since their records carry extra calls the macros have
// no place for, VFBCV since its flags are 0x9 and 0x49 instead of 0x5 and 0x45, and VFB for the
// different order of its terms.
constexpr CParamRow<CBsim3Binned> kBsim3Rows[] = {
    {kB3Level, RealParam("LEVEL", 8, 'A', 0x961f,
                  "To view all the available mosfet models click the '...' button to the right of the level parameter")},
    // device parasitics
    {kB3L, RealParam("L", 0, 'G', 0x8105, "Channel length in meters").GivenMatters()},
    {kB3W, RealParam("W", 0, 'G', 0x8105, "Channel width in meters").GivenMatters()},
    {kB3Rd, RealParam("RD", 0, 'G', 0x812f, "Drain ohmic resistance")},
    {kB3Rs, RealParam("RS", 0, 'G', 0x812f, "Source ohmic resistance")},
    {kB3Rg, RealParam("RG", 0, 'G', 0x8025, "Gate ohmic resistance")},
    {kB3Rb, RealParam("RB", 0, 'G', 0x8125, "Bulk ohmic resistance")},
    {kB3Rds, RealParam("RDS", 0, 'G', 0x8025, "Drain-source shunt resistance")},
    {kB3Rsh, RealParam("RSH", 0, 'G', 0x2f, "Drain and source diffusion sheet resistance")},
    // junctions, overlaps and noise
    {kB3Js, RealParam("JS", 0.0001, 'G', 0xf, "Bottom junction saturation current density")},
    {kB3Jsw, RealParam("JSW", 0, 'G', 0x5, "Sidewall junction saturation current per unit length")},
    {kB3Nj, RealParam("NJ", 1, 'G', 0x9, "Emission coefficient (takes priority over N)")},
    {kB3Xti, RealParam("XTI", 3, 'G', 0x9, "Junction current temperature exponent")},
    {kB3Pb, RealParam("PB", 1, 'G', 0xf, "Bottom junction built-in potential")},
    {kB3Tpb, RealParam("TPB", 0, 'A', 0x5, "Temperature coefficient of PB")},
    {kB3Pbsw, RealParam("PBSW", 1, 'G', 0x5, "Sidewall junction built-in potential")},
    {kB3Tpbsw, RealParam("TPBSW", 0, 'A', 0x5, "Temperature coefficient of PBSW")},
    {kB3Pbswg, RealParam("PBSWG", NOT_GIVEN, 'G', 0x9, "Gate-edge sidewall junction built-in potential").GivenMatters()},
    {kB3Tpbswg, RealParam("TPBSWG", 0, 'A', 0x5, "Temperature coefficient of PBSWG")},
    {kB3Cbd, RealParam("CBD", 0, 'G', 0x820f, "Zero-bias bulk-drain junction capacitance")},
    {kB3Cbs, RealParam("CBS", 0, 'G', 0x820f, "Zero-bias bulk-source junction capacitance")},
    {kB3Cj, RealParam("CJ", 0.0005, 'G', 0x20f, "Bottom junction capacitance per unit area")},
    {kB3Tcj, RealParam("TCJ", 0, 'A', 0x205, "Temperature coefficient of CJ")},
    {kB3Cjsw, RealParam("CJSW", 5e-10, 'G', 0x20f, "Sidewall junction capacitance per unit length")},
    {kB3Tcjsw, RealParam("TCJSW", 0, 'A', 0x205, "Temperature coefficient of CJSW")},
    {kB3Cjswg, RealParam("CJSWG", NOT_GIVEN, 'G', 0x209, "Gate-edge sidewall junction capacitance per unit length").GivenMatters()},
    {kB3Tcjswg, RealParam("TCJSWG", 0, 'A', 0x205, "Temperature coefficient of CJSWG")},
    {kB3Mj, RealParam("MJ", 0.5, 'G', 0xf, "Bottom junction grading coefficient")},
    {kB3Mjsw, RealParam("MJSW", 0.33, 'G', 0xf, "Sidewall junction grading coefficient")},
    {kB3Mjswg, RealParam("MJSWG", NOT_GIVEN, 'G', 0x9, "Gate-edge sidewall junction grading coefficient").GivenMatters()},
    {kB3Tt, RealParam("TT", 0, 'G', 0x8205, "Bulk pn transit time")},
    {kB3Cgso, RealParam("CGSO", NOT_GIVEN, 'G', 0x20f, "Gate-source overlap capacitance per unit width").GivenMatters()},
    {kB3Cgdo, RealParam("CGDO", NOT_GIVEN, 'G', 0x20f, "Gate-drain overlap capacitance per unit width").GivenMatters()},
    {kB3Cgbo, RealParam("CGBO", NOT_GIVEN, 'G', 0x20f, "Gate-bulk overlap capacitance per unit length").GivenMatters()},
    {kB3Kf, RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient")},
    {kB3Af, RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent")},
    // temperature references
    TEMP_REF_ROWS(kB3TMeasured, 0x8205),
    // binning range
    {kB3Lmin, RealParam("LMIN", NOT_GIVEN, 'A', 0x5, "Minimum channel length of the binning range")},
    {kB3Lmax, RealParam("LMAX", NOT_GIVEN, 'A', 0x5, "Maximum channel length of the binning range")},
    {kB3Wmin, RealParam("WMIN", NOT_GIVEN, 'A', 0x5, "Minimum channel width of the binning range")},
    {kB3Wmax, RealParam("WMAX", NOT_GIVEN, 'A', 0x5, "Maximum channel width of the binning range")},
    // selectors
    {kB3Binunit, RealParam("BINUNIT", 1, 'A', 0x205, "Bin units selector")},
    {kB3Mobmod, RealParam("MOBMOD", 1, 'A', 0x205, "Mobility model selector")},
    {kB3Capmod, RealParam("CAPMOD", 3, 'A', 0x205, "Capacitance model selector")},
    {kB3Nqsmod, RealParam("NQSMOD", 0, 'A', 0x8205, "Non-quasi-static model selector").GivenMatters()},
    {kB3Noimod, RealParam("NOIMOD", 1, 'A', 0x205, "Noise model selector")},
    {kB3Paramchk, RealParam("PARAMCHK", 0, 'G', 0x209, "Controls whether checking is on or off")},
    {kB3Version, RealParam("VERSION", 3.3, 'G', 0x209, "Model version number, must be 3.3")},
    // threshold, mobility, saturation and parasitic resistance
    {kB3Vth0, RealParam("VTH0", 0.7, 'A', 0xf0005, "Threshold voltage at zero body bias for long channels (Binnable)").GivenMatters()
        .Refs(0, 0.7, 10)
        .RefsP(-10, -0.7, 0)
        .P(-0.7), &CBsim3Binned::vth0},
    BSIM3_TERMS(kB3Vth0, "VTH0", 0x45),
    BSIM3_BINNED_GIVEN(kB3K1, k1, "K1", 0, "First-order body effect coefficient"),
    BSIM3_BINNED_GIVEN(kB3K2, k2, "K2", 0, "Second-order body effect coefficient"),
    BSIM3_BINNED(kB3K3, k3, "K3", 80, "Narrow width effect coefficient"),
    BSIM3_BINNED(kB3K3b, k3b, "K3B", 0, "Body effect coefficient of K3"),
    BSIM3_BINNED(kB3W0, w0, "W0", 2.5e-6, "Narrow width effect parameter"),
    BSIM3_BINNED(kB3Nlx, nlx, "NLX", 1.74e-7, "Lateral non-uniform doping parameter"),
    BSIM3_BINNED(kB3Dvt0, dvt0, "DVT0", 2.2, "First coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED(kB3Dvt1, dvt1, "DVT1", 0.53, "Second coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED(kB3Dvt2, dvt2, "DVT2", -0.032, "Body-bias coefficient of the short-channel effect on threshold voltage"),
    BSIM3_BINNED(kB3Dvt0w, dvt0w, "DVT0W", 0, "First coefficient of the narrow width effect on threshold voltage at small length"),
    BSIM3_BINNED(kB3Dvt1w, dvt1w, "DVT1W", 5300000, "Second coefficient of the narrow width effect on threshold voltage at small length"),
    BSIM3_BINNED(kB3Dvt2w, dvt2w, "DVT2W", -0.032, "Body-bias coefficient of the narrow width effect at small length"),
    {kB3U0, RealParam("U0", 0.067, 'A', 0x5, "Low-field mobility (Binnable)").P(0.025), &CBsim3Binned::u0},
    BSIM3_TERMS(kB3U0, "U0", 0x45),
    BSIM3_BINNED(kB3Ua, ua, "UA", 2.25e-9, "First-order mobility degradation coefficient"),
    BSIM3_BINNED(kB3Ub, ub, "UB", 5.87e-19, "Second-order mobility degradation coefficient"),
    BSIM3_BINNED_GIVEN(kB3Uc, uc, "UC", NOT_GIVEN, "Body-effect coefficient of mobility degradation"),
    BSIM3_BINNED(kB3Vsat, vsat, "VSAT", 80000, "Saturation velocity"),
    BSIM3_BINNED(kB3A0, a0, "A0", 1, "Bulk charge effect coefficient for channel length"),
    BSIM3_BINNED(kB3Ags, ags, "AGS", 0, "Gate-bias coefficient of the bulk charge effect"),
    BSIM3_BINNED(kB3B0, b0, "B0", 0, "Bulk charge effect coefficient for channel width"),
    BSIM3_BINNED(kB3B1, b1, "B1", 0, "Bulk charge effect width offset"),
    BSIM3_BINNED(kB3Keta, keta, "KETA", -0.047, "Body-bias coefficient of the bulk charge effect"),
    BSIM3_BINNED(kB3A1, a1, "A1", 0, "First non-saturation effect parameter"),
    BSIM3_BINNED(kB3A2, a2, "A2", 1, "Second non-saturation effect parameter"),
    BSIM3_BINNED(kB3Rdsw, rdsw, "RDSW", 0, "Parasitic source and drain resistance per unit width"),
    BSIM3_BINNED(kB3Prwb, prwb, "PRWB", 0, "Body effect coefficient of RDSW"),
    BSIM3_BINNED(kB3Prwg, prwg, "PRWG", 0, "Gate-bias effect coefficient of RDSW"),
    BSIM3_BINNED(kB3Wr, wr, "WR", 1, "Width offset from Weff for the Rds calculation"),
    {kB3Wint, RealParam("WINT", 0, 'A', 0x45, "Width offset fitting parameter from I-V without bias")},
    {kB3Lint, RealParam("LINT", 0, 'A', 0x45, "Length offset fitting parameter from I-V without bias")},
    // geometry bias dependence, subthreshold, output resistance and impact ionization
    BSIM3_BINNED(kB3Dwg, dwg, "DWG", 0, "Gate-bias dependence of the effective width"),
    BSIM3_BINNED(kB3Dwb, dwb, "DWB", 0, "Body-bias dependence of the effective width"),
    BSIM3_BINNED(kB3Voff, voff, "VOFF", -0.08, "Offset voltage in the subthreshold region"),
    BSIM3_BINNED(kB3Nfactor, nfactor, "NFACTOR", 1, "Subthreshold swing factor"),
    BSIM3_BINNED(kB3Eta0, eta0, "ETA0", 0.08, "DIBL coefficient in the subthreshold region"),
    BSIM3_BINNED(kB3Etab, etab, "ETAB", -0.07, "Body-bias coefficient of the subthreshold DIBL effect"),
    BSIM3_BINNED_GIVEN(kB3Dsub, dsub, "DSUB", NOT_GIVEN, "DIBL coefficient exponent in the subthreshold region"),
    BSIM3_BINNED(kB3Cit, cit, "CIT", 0, "Interface trap capacitance"),
    BSIM3_BINNED(kB3Cdsc, cdsc, "CDSC", 0.00024, "Drain and source to channel coupling capacitance"),
    BSIM3_BINNED(kB3Cdscb, cdscb, "CDSCB", 0, "Body-bias sensitivity of CDSC"),
    BSIM3_BINNED(kB3Cdscd, cdscd, "CDSCD", 0, "Drain-bias sensitivity of CDSC"),
    BSIM3_BINNED(kB3Pclm, pclm, "PCLM", 1.3, "Channel length modulation parameter"),
    BSIM3_BINNED(kB3Pdiblc1, pdiblc1, "PDIBLC1", 0.39, "First output resistance DIBL effect correction parameter"),
    BSIM3_BINNED(kB3Pdiblc2, pdiblc2, "PDIBLC2", 0.0086, "Second output resistance DIBL effect correction parameter"),
    BSIM3_BINNED(kB3Pdiblcb, pdiblcb, "PDIBLCB", 0, "Body effect coefficient of the DIBL correction parameters"),
    BSIM3_BINNED(kB3Drout, drout, "DROUT", 0.56, "Length dependence coefficient of the DIBL correction in Rout"),
    BSIM3_BINNED(kB3Pscbe1, pscbe1, "PSCBE1", 424000000, "First substrate current induced body effect parameter"),
    BSIM3_BINNED(kB3Pscbe2, pscbe2, "PSCBE2", 1e-5, "Second substrate current induced body effect parameter"),
    BSIM3_BINNED(kB3Pvag, pvag, "PVAG", 0, "Gate-bias dependence of the Early voltage"),
    BSIM3_BINNED(kB3Delta, delta, "DELTA", 0.01, "Effective drain-source voltage smoothing parameter"),
    BSIM3_BINNED_GIVEN(kB3Ngate, ngate, "NGATE", NOT_GIVEN, "Poly gate doping concentration"),
    BSIM3_BINNED(kB3Alpha0, alpha0, "ALPHA0", 0, "First parameter of the impact ionization current"),
    BSIM3_BINNED(kB3Alpha1, alpha1, "ALPHA1", 0, "Length-scaled parameter of the impact ionization current"),
    {kB3Ijth, RealParam("IJTH", 0.1, 'A', 0x5, "Diode limiting current")},
    BSIM3_BINNED(kB3Beta0, beta0, "BETA0", 30, "Second parameter of the impact ionization current"),
    {kB3Xpart, RealParam("XPART", 0, 'A', 0x5, "Channel charge partitioning flag (None=<0 40/60=0.0 50/50=0.5 0/100=1.0)")},
    // overlap and fringing capacitances
    BSIM3_BINNED(kB3Cgsl, cgsl, "CGSL", 0, "Gate to lightly doped source overlap capacitance"),
    BSIM3_BINNED(kB3Cgdl, cgdl, "CGDL", 0, "Gate to lightly doped drain overlap capacitance"),
    BSIM3_BINNED(kB3Ckappa, ckappa, "CKAPPA", 0.6, "Coefficient of the lightly doped region overlap capacitance"),
    BSIM3_BINNED_GIVEN(kB3Cf, cf, "CF", NOT_GIVEN, "Fringing field capacitance"),
    BSIM3_BINNED(kB3Clc, clc, "CLC", 1e-7, "Constant term of the short-channel capacitance model"),
    BSIM3_BINNED(kB3Cle, cle, "CLE", 0.6, "Exponential term of the short-channel capacitance model"),
    // capacitance geometry
    {kB3Dlc, RealParam("DLC", NOT_GIVEN, 'A', 0x45, "Length offset fitting parameter from C-V").GivenMatters()},
    {kB3Dwc, RealParam("DWC", NOT_GIVEN, 'A', 0x45, "Width offset fitting parameter from C-V").GivenMatters()},
    {kB3Wlc, RealParam("WLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V width offset").GivenMatters()},
    {kB3Wwc, RealParam("WWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V width offset").GivenMatters()},
    {kB3Wwlc, RealParam("WWLC", NOT_GIVEN, 'A', 0x45, "Coefficient of the length and width cross term of the C-V width offset").GivenMatters()},
    {kB3Llc, RealParam("LLC", NOT_GIVEN, 'A', 0x45, "Coefficient of length dependence of the C-V length offset").GivenMatters()},
    {kB3Lwc, RealParam("LWC", NOT_GIVEN, 'A', 0x45, "Coefficient of width dependence of the C-V length offset").GivenMatters()},
    {kB3Lwlc, RealParam("LWLC", NOT_GIVEN, 'A', 0x45, "Coefficient of the length and width cross term of the C-V length offset").GivenMatters()},
    // capacitance model
    {kB3Vfbcv, RealParam("VFBCV", -1, 'A', 0x9, "Flat-band voltage of the capacitance model (Binnable)"), &CBsim3Binned::vfbcv},
    BSIM3_TERMS(kB3Vfbcv, "VFBCV", 0x49),
    BSIM3_BINNED(kB3Noff, noff, "NOFF", 1, "C-V parameter of the weak to strong inversion transition"),
    BSIM3_BINNED(kB3Moin, moin, "MOIN", 15, "Coefficient of the gate-bias dependent surface potential"),
    {kB3Voffcv, RealParam("VOFFCV", 0, 'A', 0x5, "C-V lateral-shift parameter (Binnable)"), &CBsim3Binned::voffcv},
    BSIM3_TERMS(kB3Voffcv, "VOFFCV", 0x45),
    BSIM3_BINNED(kB3Acde, acde, "ACDE", 1, "Exponential coefficient of the charge thickness"),
    BSIM3_BINNED(kB3Elm, elm, "ELM", 5, "Elmore constant of the channel"),
    // width and length offsets
    {kB3Wl, RealParam("WL", 0, 'A', 0x45, "Coefficient of length dependence of the width offset")},
    {kB3Wln, RealParam("WLN", 1, 'A', 0x45, "Power of length dependence of the width offset")},
    {kB3Ww, RealParam("WW", 0, 'A', 0x45, "Coefficient of width dependence of the width offset")},
    {kB3Wwn, RealParam("WWN", 1, 'A', 0x45, "Power of width dependence of the width offset")},
    {kB3Wwl, RealParam("WWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the width offset")},
    {kB3Ll, RealParam("LL", 0, 'A', 0x45, "Coefficient of length dependence of the length offset")},
    {kB3Lln, RealParam("LLN", 1, 'A', 0x45, "Power of length dependence of the length offset")},
    {kB3Lw, RealParam("LW", 0, 'A', 0x45, "Coefficient of width dependence of the length offset")},
    {kB3Lwn, RealParam("LWN", 1, 'A', 0x45, "Power of width dependence of the length offset")},
    {kB3Lwl, RealParam("LWL", 0, 'A', 0x45, "Coefficient of the length and width cross term of the length offset")},
    {kB3Tnom, RealParam("TNOM", NOT_GIVEN, 'A', 0x5, "Temperature at which parameters are extracted").GivenMatters()},
    // temperature dependence
    BSIM3_BINNED(kB3Ute, ute, "UTE", -1.5, "Temperature exponent of the mobility"),
    BSIM3_BINNED(kB3Kt1, kt1, "KT1", -0.11, "Temperature coefficient of the threshold voltage"),
    BSIM3_BINNED(kB3Kt1l, kt1l, "KT1L", 0, "Channel length dependence of the threshold voltage temperature coefficient"),
    BSIM3_BINNED(kB3Kt2, kt2, "KT2", 0.022, "Body-bias coefficient of the threshold voltage temperature effect"),
    BSIM3_BINNED(kB3Ua1, ua1, "UA1", 4.31e-9, "Temperature coefficient of UA"),
    BSIM3_BINNED(kB3Ub1, ub1, "UB1", -7.61e-18, "Temperature coefficient of UB"),
    BSIM3_BINNED_GIVEN(kB3Uc1, uc1, "UC1", NOT_GIVEN, "Temperature coefficient of UC"),
    BSIM3_BINNED(kB3At, at, "AT", 33000, "Temperature coefficient of the saturation velocity"),
    BSIM3_BINNED(kB3Prt, prt, "PRT", 0, "Temperature coefficient of RDSW"),
    // noise and oxide
    {kB3Noia, RealParam("NOIA", 1e20, 'A', 0x5, "Flicker noise parameter A").P(9.9e18)},
    {kB3Noib, RealParam("NOIB", 50000, 'A', 0x5, "Flicker noise parameter B").P(2400)},
    {kB3Noic, RealParam("NOIC", -1.4e-12, 'A', 0x5, "Flicker noise parameter C").P(1.4e-12)},
    {kB3Em, RealParam("EM", 41000000, 'A', 0x5, "Saturation field of the flicker noise model")},
    {kB3Ef, RealParam("EF", 1, 'A', 0x5, "Flicker noise frequency exponent")},
    {kB3Tox, RealParam("TOX", 1.5e-8, 'A', 0x5, "Gate oxide thickness").GivenMatters()},
    {kB3Toxm, RealParam("TOXM", NOT_GIVEN, 'A', 0x5, "Gate oxide thickness at which parameters are extracted").GivenMatters()},
    // process parameters
    BSIM3_BINNED(kB3Xj, xj, "XJ", 1.5e-7, "Junction depth"),
    BSIM3_BINNED_GIVEN(kB3Gamma1, gamma1, "GAMMA1", 0, "Body effect coefficient near the surface"),
    BSIM3_BINNED_GIVEN(kB3Gamma2, gamma2, "GAMMA2", 0, "Body effect coefficient in the bulk"),
    BSIM3_BINNED_GIVEN(kB3Nch, nch, "NCH", 1.7e17, "Channel doping concentration"),
    BSIM3_BINNED_GIVEN(kB3Nsub, nsub, "NSUB", 6e16, "Substrate doping concentration"),
    BSIM3_BINNED_GIVEN(kB3Vbx, vbx, "VBX", 0, "Body bias at which the depletion width equals XT"),
    BSIM3_BINNED_GIVEN(kB3Vbm, vbm, "VBM", -3, "Maximum body bias of the threshold voltage calculation"),
    BSIM3_BINNED_GIVEN(kB3Xt, xt, "XT", 1.55e-7, "Doping depth"),
    // noise selectors
    {kB3Nlev, RealParam("NLEV", NOT_GIVEN, '3', 0x8205, "Noise equation selector").GivenMatters()},
    {kB3Gdsnoi, RealParam("GDSNOI", 1, 'G', 0x8205, "Channel shot noise coefficient")},
    {kB3Vfb, RealParam("VFB", 0, 'A', 0x5, "Flatband voltage for DC I-V calculation (Binnable)").GivenMatters(), &CBsim3Binned::vfb},
    {kB3Vfb + 1, RealParam("LVFB", 0, 'A', 0x45, "Length dependence of VFB")},
    {kB3Vfb + 2, RealParam("PVFB", 0, 'A', 0x45, "Cross-term dependence of VFB")},
    {kB3Vfb + 3, RealParam("WVFB", 0, 'A', 0x45, "Width dependence of VFB")},
    // HSPICE binning and matching
    {kB3Lref, RealParam("LREF", NOT_GIVEN, '+', 0x8045, "Length reference for HSpice binning calculations.").GivenMatters()},
    {kB3Wref, RealParam("WREF", NOT_GIVEN, '+', 0x8045, "Width reference for HSpice binning calculations.").GivenMatters()},
    {kB3Binflag, RealParam("BINFLAG", 0, 'A', 0x8045, "Determines binning method: 1=HSpice binning, 0=Berkeley SPICE binning.")},
    {kB3Vth0m, RealParam("VTH0M", 0, 'A', 0x8045, "VT short-distance matching parameter")},
    {kB3Lintnoi, RealParam("LINTNOI", 0, 'A', 0x5, "lint offset for noise calculation")},
    {kB3Acnqsmod, RealParam("ACNQSMOD", 0, 'A', 0x5, "AC NQS model selector").GivenMatters()},
};
// Has to hold before BinRowOf may be trusted with the list, as that function steps from a row to
// its neighbours by number. A new binnable parameter raises kB3ParamCount by four and a single one
// by one. Rows put in the middle shift the later slots, among them those the aliases reach through
// constants such as kB3Vth0, so the constants have to move along with the rows.
static_assert(RowsAreSound(kBsim3Rows, kB3ParamCount));
// Every field of the binned set has its row.
static_assert(BoundRowCount(kBsim3Rows) == kB3BinnedCount);
// Ties the count to the struct itself: with doubles of 8 bytes, 83 fields make 83 * 8 = 664 bytes.
// Together with the assertion above it links three things that are edited apart, the struct, the
// rows that bind a field and kB3BinnedCount. A field added to CBsim3Binned without a row, or a row
// without a raised count, stops the build. The comparison relies on the struct holding doubles and
// nothing else; a member of another type or a virtual function would upset it.
static_assert(kB3BinnedCount * sizeof(double) == sizeof(CBsim3Binned));

#undef BSIM3_TERMS
#undef BSIM3_BINNED
#undef BSIM3_BINNED_GIVEN

// The slots of a binnable parameter: its own, then the three rows after it, each term known by the
// first letter of its name (L, W or P).
constexpr CBsim3BinRow BinRowOf(const CParamRow<CBsim3Binned>& row)
{
    // Starts with the parameter's own slot and carries its field pointer along, so a user of the
    // result knows both where the values lie and which member of CBsim3Binned receives the
    // outcome. The three zeros are placeholders for the term slots, and the loop below replaces
    // them. Slot 0 is the LEVEL record and never a term, so a zero that survived would mean that
    // one of the three letters was not found among the rows.
    CBsim3BinRow bin{row.index, 0, 0, 0, row.field};
    // Starts at 1 because offset 0 is the parameter itself, and stops at 3 because a binnable
    // parameter has exactly three terms. A binnable row therefore needs three more rows behind it
    // even at the end of the list. Since the table below is computed during compilation, where
    // reading past an array is an error, a group cut short at the very end fails to compile
    // instead of reading foreign memory.
    for (int k = 1; k <= 3; ++k) {
        // The same number serves twice, as the position read from kBsim3Rows and as the slot
        // stored in the result, which is right only while each row stands at the position its
        // index names. VTH0 stands at 51, so k runs over 52, 53 and 54, the rows LVTH0, WVTH0 and
        // PVTH0; K1 follows at 55. With a row out of place, the letter would be taken from one
        // parameter and the slot from another.
        const int slot = row.index + k;
        // Decides by the term's name and not by k, because the order is not the same everywhere:
        // the macro groups run L, W, P, while VFB runs L, P, W. Taking k = 2 for the width would
        // swap the width and cross terms of VFB. Only the first letter counts, and it is always
        // the prefix, since the loop skips the parameter's own row. Names that begin with such a
        // letter themselves cause no mix-up: W0 has the terms LW0, WW0 and PW0, which give L, W
        // and P.
        switch (kBsim3Rows[slot].record.name[0]) {
        // The length term comes first in both orders, so this case is met at k = 1: slot 52 for
        // VTH0 and slot 412 for VFB, whose own row stands at 411.
        case 'L': bin.length = slot; break;
        // The width term is met at k = 2 in a group made by the macro, slot 53 for VTH0, but at k
        // = 3 for VFB, where WVFB stands at 414. This is the case that makes the test on the
        // letter necessary.
        case 'W': bin.width = slot; break;
        // Takes the P rows, slot 54 for VTH0 and slot 413 for VFB. Because this is the default
        // branch, every first letter other than L and W counts as a cross term. A term row
        // therefore has to keep its one-letter prefix: under another name a length or width slot
        // would be stored as the cross term, and its own member would stay 0.
        default: bin.cross = slot; break;
        }
    }
    // By now each of the three members has been set once, provided the rows are named L, W and P
    // in any order. For VFB the result holds index 411, length 412, width 414 and cross 413; for
    // VTH0 it holds 51, 52, 53 and 54. The slots are plain numbers that refer to no row, so the
    // result can be used without kBsim3Rows.
    return bin;
}
// Picks the rows that start a binnable group. A row written without a third value has a null
// field, and this covers both the single parameters, such as TOX, and the term rows, such as LK1.
// The terms must not pass, or BinRowOf would take LK1 for a parameter and read the three rows
// after it as its terms. Of the 421 rows 83 pass, the number that the assertion on BoundRowCount
// requires. Binding a field is thus all it takes to mark a parameter as binnable; the word in its
// help text plays no part.
constexpr auto IsBinned = [](const CParamRow<CBsim3Binned>& row) { return row.field != nullptr; };

} // namespace

// Keeps the record of every row, terms included, and drops the field pointers, which live on in
// the table below. The array is constant-initialised but writable, so a record may change at run
// time, while the slot numbers taken from the rows stay fixed. Positions carry the meaning here as
// well: the alias LVTHO leads to kB3Vth0 + 1, which is slot 52 and the record LVTH0. The aliases
// of VTH0 rely on the macro's order L, W, P; the same offsets applied to VFB would confuse its
// width and cross terms.
constinit std::array<ModelParamRecord, kB3ParamCount> Bsim3Records = RecordsOf(kBsim3Rows);

// Joins the two helpers: rows are chosen by IsBinned and each chosen one is converted by BinRowOf,
// giving one entry for each field of CBsim3Binned. Because of constinit the letters are compared
// during compilation, so no parameter name has to be searched at run time to find a term. Unlike
// the records, this table is const, as the slots depend on the layout of the list and not on
// anything a program run can change. The rows and both helpers have to be defined above this line,
// and a new binnable parameter appears here by itself once its row binds a field and the counts
// are raised.
constinit const std::array<CBsim3BinRow, kB3BinnedCount> Bsim3BinRows =
    CollectRows<CBsim3BinRow, kB3BinnedCount>(kBsim3Rows, IsBinned, BinRowOf);

// Names of other dialects: the sidewall current, the threshold records written with the letter O
// and the emission coefficient of the level 1 to 3 MOSFET.
const ModelParamAlias Bsim3Aliases[] = {
    {"JSSW", kB3Jsw}, {"VTHO", kB3Vth0}, {"LVTHO", kB3Vth0 + 1}, {"WVTHO", kB3Vth0 + 2}, {"PVTHO", kB3Vth0 + 3},
    {"N", kB3Nj},
};
