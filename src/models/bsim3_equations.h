// BSIM3 version 3.3 MOSFET equations (Berkeley): model check and temperature update, bulk junction
// currents and charges, the DC channel model, the intrinsic charges of the four capacitance models,
// the overlap charges and the noise densities, as pure functions of the model, the instance's size
// and temperature values and the bias.
//
// Reference: the BSIM3v3.3 MOSFET Model User's Manual (University of California, Berkeley, 2005),
// appendix A (every equation with its smoothing constants) and the published Berkeley BSIM3v3.3
// model check, temperature and load routines. This system adds: the parallel-device multiplier M
// (every current, conductance, charge and capacitance of an instance is M times that of one device;
// binning and every size-dependent value use one device's L and W), the mismatch term
// VTH0M/√(Weff·Leff), HSPICE-style binning relative to LREF and WREF (BINFLAG), the temperature
// references T_MEASURED, T_ABS, T_REL_GLOBAL and T_REL_LOCAL (the caller resolves them), series
// resistances as conductances limited by RMIN, and the poly-gate depletion window 1e18 < NGATE < 1e35.
//
// Frames: every voltage is in device polarity (the type sign, +1 NMOS and −1 PMOS, times the node
// differences). The channel and charge functions work in normal mode: the caller has exchanged drain
// and source when vds < 0 and passes Vds ≥ 0 with the matching Vgs and Vbs; their derivatives are
// partials against the gate, drain and bulk voltages with the source held (the source derivative is
// minus their sum). The junction and overlap functions take the terminal voltages as they are.
//
// Files: bsim3_temperature.cpp (model check, temperature and size update, parameter check),
// bsim3_channel.cpp (junctions, channel, charges, overlaps, noise).
//
// Units: SI throughout: volts, amperes, siemens, farads, coulombs, metres (U0 in m²/V·s after the
// rule that a U0 above 1 is in cm²/V·s), temperatures in kelvin unless named celsius.
//
// The work is split as the family shares it: Bsim3ModelUpdate builds the model-level values of one
// model at one temperature (shared by all its instances through shared_ptr); Bsim3SizeUpdate builds
// the size- and temperature-dependent values of one instance from them. Both are rebuilt from the
// model's values as given on every call: nothing is updated in place, so a second update, or one at
// another temperature, starts from the same values.
#pragma once
#include "models/bias_value.h"
#include "models/mos_element_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CThread;
struct CModel;

// ---- Parameter slots (models/model_table_bsim3.cpp, catalogue order) ----
// A binnable parameter P at index i has its length term at i+1, width term at i+2 and cross term at
// i+3; VFB keeps the order L, P, W.
enum Bsim3Param : int {
    kB3Level = 0, kB3L, kB3W, kB3Rd, kB3Rs, kB3Rg, kB3Rb, kB3Rds, kB3Rsh,
    kB3Js = 9, kB3Jsw, kB3Nj, kB3Xti, kB3Pb, kB3Tpb, kB3Pbsw, kB3Tpbsw, kB3Pbswg, kB3Tpbswg, kB3Cbd, kB3Cbs,
    kB3Cj, kB3Tcj, kB3Cjsw, kB3Tcjsw, kB3Cjswg, kB3Tcjswg, kB3Mj, kB3Mjsw, kB3Mjswg, kB3Tt, kB3Cgso, kB3Cgdo,
    kB3Cgbo, kB3Kf, kB3Af,
    kB3TMeasured = 36, kB3TAbs, kB3TRelGlobal, kB3TRelLocal,
    kB3Lmin = 40, kB3Lmax, kB3Wmin, kB3Wmax,
    kB3Binunit = 44, kB3Mobmod, kB3Capmod, kB3Nqsmod, kB3Noimod, kB3Paramchk, kB3Version,
    // Binnable (base index of the four slots).
    kB3Vth0 = 51, kB3K1 = 55, kB3K2 = 59, kB3K3 = 63, kB3K3b = 67, kB3W0 = 71, kB3Nlx = 75, kB3Dvt0 = 79,
    kB3Dvt1 = 83, kB3Dvt2 = 87, kB3Dvt0w = 91, kB3Dvt1w = 95, kB3Dvt2w = 99, kB3U0 = 103, kB3Ua = 107,
    kB3Ub = 111, kB3Uc = 115, kB3Vsat = 119, kB3A0 = 123, kB3Ags = 127, kB3B0 = 131, kB3B1 = 135,
    kB3Keta = 139, kB3A1 = 143, kB3A2 = 147, kB3Rdsw = 151, kB3Prwb = 155, kB3Prwg = 159, kB3Wr = 163,
    kB3Wint = 167, kB3Lint = 168,
    kB3Dwg = 169, kB3Dwb = 173, kB3Voff = 177, kB3Nfactor = 181, kB3Eta0 = 185, kB3Etab = 189, kB3Dsub = 193,
    kB3Cit = 197, kB3Cdsc = 201, kB3Cdscb = 205, kB3Cdscd = 209, kB3Pclm = 213, kB3Pdiblc1 = 217,
    kB3Pdiblc2 = 221, kB3Pdiblcb = 225, kB3Drout = 229, kB3Pscbe1 = 233, kB3Pscbe2 = 237, kB3Pvag = 241,
    kB3Delta = 245, kB3Ngate = 249, kB3Alpha0 = 253, kB3Alpha1 = 257,
    kB3Ijth = 261, kB3Beta0 = 262, kB3Xpart = 266,
    kB3Cgsl = 267, kB3Cgdl = 271, kB3Ckappa = 275, kB3Cf = 279, kB3Clc = 283, kB3Cle = 287,
    kB3Dlc = 291, kB3Dwc, kB3Wlc, kB3Wwc, kB3Wwlc, kB3Llc, kB3Lwc, kB3Lwlc,
    kB3Vfbcv = 299, kB3Noff = 303, kB3Moin = 307, kB3Voffcv = 311, kB3Acde = 315, kB3Elm = 319,
    kB3Wl = 323, kB3Wln, kB3Ww, kB3Wwn, kB3Wwl, kB3Ll, kB3Lln, kB3Lw, kB3Lwn, kB3Lwl,
    kB3Tnom = 333,
    kB3Ute = 334, kB3Kt1 = 338, kB3Kt1l = 342, kB3Kt2 = 346, kB3Ua1 = 350, kB3Ub1 = 354, kB3Uc1 = 358,
    kB3At = 362, kB3Prt = 366,
    kB3Noia = 370, kB3Noib, kB3Noic, kB3Em, kB3Ef, kB3Tox, kB3Toxm,
    kB3Xj = 377, kB3Gamma1 = 381, kB3Gamma2 = 385, kB3Nch = 389, kB3Nsub = 393, kB3Vbx = 397, kB3Vbm = 401,
    kB3Xt = 405,
    kB3Nlev = 409, kB3Gdsnoi = 410,
    kB3Vfb = 411,   // then LVFB 412, PVFB 413, WVFB 414
    kB3Lref = 415, kB3Wref, kB3Binflag, kB3Vth0m, kB3Lintnoi, kB3Acnqsmod,
    kB3ParamCount = 421
};

// ---- Messages of the model check and the temperature update ----
// Returned rather than reported: the family reports model-level ones once per model
// (ReportModelCheck) and instance-level ones against the element.
struct CBsim3Message {
    int id = 0;
    bool fatal = false;
    std::string text;   // the table's text without its severity prefix and trailing line end, filled in
};

// What the update needs of the run: the temperatures and the options.
struct CBsim3Conditions {
    double deviceCelsius = 27.0;    // the model's device temperature
    double nominalCelsius = 27.0;   // the measurement temperature
    double rmin = 0.0;              // .OPTIONS RMIN: the smallest series resistance (0: no limit)
    double defl = 0.0;              // .OPTIONS DEFL, DEFW: the drawn size when neither line nor model gives one
    double defw = 0.0;
};
// The conditions of the model in the run at the run temperature: the device temperature by the
// model's temperature references (ModelDeviceTemperature: T_ABS, T_REL_GLOBAL, T_REL_LOCAL); the
// measurement temperature TNOM when the model gives it (it takes precedence over T_MEASURED), else
// T_MEASURED, else the run's TNOM option; RMIN, DEFL and DEFW of the run's options.
CBsim3Conditions Bsim3RunConditions(const CThread& run, const CModel& model, double runCelsius);

// ---- Model-level working values (one model at one device temperature) ----
struct CBsim3Model {
    // The working parameter values (the model's values with the model-check defaults and the
    // settled values of NCH, VTH0, GAMMA1, ... applied), indexed by Bsim3Param, and the given flags.
    std::vector<double> values;
    std::vector<uint8_t> given;
    bool Given(int index) const { return static_cast<size_t>(index) < given.size() && given[index] != 0; }
    double V(int index) const { return values[static_cast<size_t>(index)]; }

    std::string name;          // the model's name (messages)
    double type = 1.0;         // +1 NMOS, −1 PMOS
    // Selectors.
    int mobMod = 1, capMod = 3, nqsMod = 0, acnqsMod = 0, noiMod = 1, binUnit = 1, paramChk = 0;
    double xpart = 0.0;
    bool nlevGiven = false;    // the model gives NLEV: the family uses the NLEV noise equations instead
    // Oxide.
    double tox = 1.5e-8, toxm = 1.5e-8;
    double cox = 0.0;          // 3.453133e-11/TOX, F/m²
    double factor1 = 0.0;      // √(εsi/εox·TOX), εox = 3.453133e-11
    // Temperatures (kelvin) and thermal voltages.
    double celsius = 27.0;     // device temperature, °C
    double kelvin = 300.15;    // T
    double tnomKelvin = 300.15;// Tn (T_MEASURED or TNOM)
    double tRatio = 1.0;       // T/Tn
    double vtm = 0.0;          // 8.617087e-5·T
    double vtm0 = 0.0;         // 8.617087e-5·Tn
    double vt = 0.0;           // junction thermal voltage at T, 8.617086918058125e-5·T
    double eg0 = 0.0;          // band gap at Tn, eV
    double ni = 0.0;           // intrinsic carrier density at Tn, cm⁻³
    // Junctions at T.
    double js = 0.0, jsw = 0.0;               // saturation current densities at T
    double pb = 1.0, pbsw = 1.0, pbswg = 1.0; // built-in potentials at T
    double cj = 0.0, cjsw = 0.0, cjswg = 0.0; // capacitances per area or length at T
    double mj = 0.5, mjsw = 0.33, mjswg = 0.33, nj = 1.0, ijth = 0.1, tt = 0.0;
    // The junction charges' divisors as reciprocals: 1/PB, 1/PBSW, 1/PBSWG at T and 1/(1 − MJ),
    // 1/(1 − MJSW), 1/(1 − MJSWG).
    double inversePb = 1.0, inversePbsw = 1.0, inversePbswg = 1.0;
    double inverseMjComplement = 2.0, inverseMjswComplement = 1.0 / 0.67, inverseMjswgComplement = 1.0 / 0.67;
    double cbd = 0.0, cbs = 0.0;              // given zero-bias bottom capacitances (0: from AD/AS·CJ)
    // Parasitics as conductances, each 1/max(R, RMIN) of the value as given, 0 = none.
    double gshunt = 0.0;                      // drain-source shunt 1/RDS
    double gd = 0.0, gs = 0.0, gg = 0.0, gb = 0.0;   // 1/RD, 1/RS, 1/RG, 1/RB
    double rsh = 0.0, rmin = 0.0;             // sheet resistance as given and the RMIN limit
    // Noise.
    double noia = 0, noib = 0, noic = 0, em = 0, ef = 1, kf = 0, af = 1, lintnoi = 0;
};

// The binned (size-adjusted) parameters of one instance: P + LP·Inv_L + WP·Inv_W + PP·Inv_LW, in the
// catalogue order. Some are adjusted further by the temperature update (noted).
struct CBsim3Binned {
    double vth0;      // at T, VTH0M/√(Weff·Leff) added; type sign not applied (model polarity)
    double k1, k2;    // as binned; the equations use CBsim3Size::k1 and k2 (derived when not given)
    double k3, k3b, w0, nlx, dvt0, dvt1, dvt2, dvt0w, dvt1w, dvt2w;
    double u0;        // m²/V·s (a binned value above 1 divided by 1e4)
    double ua, ub, uc;// at T (UA1, UB1, UC1 times T/Tn − 1 added)
    double vsat, a0, ags, b0, b1, keta, a1, a2, rdsw, prwb, prwg, wr;
    double dwg, dwb, voff, nfactor, eta0, etab, dsub, cit, cdsc, cdscb, cdscd, pclm, pdiblc1, pdiblc2,
        pdiblcb, drout, pscbe1, pscbe2, pvag, delta, ngate, alpha0, alpha1;
    double beta0;
    double cgsl, cgdl, ckappa, cf, clc, cle;
    double vfbcv, noff, moin, voffcv;
    double acde;      // times (npeak/2e16)^−0.25
    double elm;
    double ute, kt1, kt1l, kt2, ua1, ub1, uc1, at, prt;
    double xj, gamma1, gamma2;
    double nch;       // npeak: NCH, or from GAMMA1 when only GAMMA1 is given
    double nsub, vbx, vbm, xt;
    double vfb;       // flat-band voltage of the DC model (derived when not given)
};

// A binnable parameter: the slots of its value and of its length, width and cross terms, and the
// field of the binned set it fills; one row for every field, in the catalogue order (derived from the
// parameter rows, model_table_bsim3.cpp).
struct CBsim3BinRow {
    int base, length, width, cross;
    double CBsim3Binned::*field;
};
inline constexpr size_t kB3BinnedCount = 83;
extern const std::array<CBsim3BinRow, kB3BinnedCount> Bsim3BinRows;

// Size- and temperature-dependent values of one instance (one device: the multiplier m scales the
// outputs of the functions below, never these values).
struct CBsim3Size {
    // Drawn size (element line, else model, else 5e-6 or DEFL/DEFW) and multiplier (≤ 0 becomes 1).
    double l = 0, w = 0, m = 1;
    int nqsMod = 0, acnqsMod = 0;   // the instance's charge-model selectors (line, else model)
    // Effective geometry of one device.
    double dl = 0, dw = 0, dlc = 0, dwc = 0;
    double leff = 0, weff = 0, leffCV = 0, weffCV = 0;
    CBsim3Binned p{};
    // Derived values.
    double abulkCVfactor = 0;   // 1 + (CLC/LeffCV)^CLE
    double u0temp = 0;          // U0·(T/Tn)^UTE
    double vsattemp = 0;        // VSAT − AT·(T/Tn − 1)
    double rds0 = 0;            // (RDSW + PRT·(T/Tn − 1))/(Weff·1e6)^WR
    double phi = 0, sqrtPhi = 0, phis3 = 0, xdep0 = 0, litl = 0, vbi = 0, cdep0 = 0, ldeb = 0;
    double k1 = 0, k2 = 0;      // body-effect coefficients (binned, or from GAMMA1/GAMMA2, VBX, VBM)
    double k1ox = 0, k2ox = 0;  // K1, K2 times TOX/TOXM
    double vbsc = 0;            // body-bias clamp
    double theta0vb0 = 0, thetaRout = 0;
    double vfbzb = 0;           // flat-band voltage of the capacitance model
    double tconst = 0;          // u0temp·ELM/(Cox·WeffCV·LeffCV³) (NQS relaxation)
    double cgdo = 0, cgso = 0, cgbo = 0;   // overlap capacitances of one device
    // Bulk junctions of one device.
    double nvt = 0;                        // NJ·Vt
    double vcritSource = 0, vcritDrain = 0;// critical voltages of the step limiting
    double isatSource = 0, isatDrain = 0;  // saturation currents
    double vjsm = 0, vjdm = 0, isEvjsm = 0, isEvjdm = 0;   // IJTH linearisation points
    double czbs = 0, czbssw = 0, czbsswg = 0;   // source: bottom, sidewall, gate-edge zero-bias caps
    double czbd = 0, czbdsw = 0, czbdswg = 0;   // drain
    // Series conductances of the instance (M devices), 0 = none. A terminal gets an internal node
    // exactly when its conductance is not 0: drain 1/max(RD, RMIN), or when RD is 0
    // 1/max(RSH·NRD, RMIN) when RSH·NRD > 0; source the same with RS and NRS; gate RG or RSH·NRG;
    // bulk RB or RSH·NRB; each times M.
    double gdpr = 0, gspr = 0, ggpr = 0, gbpr = 0;
    double gshunt = 0;                     // drain-source shunt of the instance, M/max(RDS, RMIN)
    // The terms of the channel equations that depend on the model and the size alone, each the same
    // expression the equations would evaluate at every load (so the same value), and reciprocals of
    // the divisors the equations divide bias-dependent values by.
    double vthConstant = 0;       // type·VTH0 − K1·√φ
    double lengthDvt1 = 0;        // −½·DVT1·Leff
    double widthDvt1w = 0;        // −½·DVT1W·Weff·Leff
    double vbiMinusPhi = 0;       // Vbi − φ
    double nlxTerm = 0;           // K1ox(√(1 + NLX/Leff) − 1)√φ
    double kt1Term = 0;           // KT1 + KT1L/Leff
    double tempRatioMinus1 = 0;   // T/Tn − 1
    double narrow = 0;            // TOX·φ/(Weff + W0)
    double abulkWidthTerm = 0;    // B0/(Weff + B1)
    double vtmCdep0 = 0;          // Vtm·cdep0
    bool substrateCurrent = false;// α = ALPHA0 + ALPHA1·Leff > 0 and BETA0 > 0
    double alphaOverLeff = 0;     // α/Leff
    double beta0Limit = 0;        // BETA0/34
    double pscbe1Litl = 0;        // PSCBE1·litl
    double pscbeLimit = 0;        // PSCBE1·litl/34
    // CAPMOD 3: ΔΦ = Vtm·ln(1 + (2·t0 + Vgsteff)·Vgsteff/denominator), t0 = K1ox·√φ and the
    // denominator MOIN·Vtm·K1ox² (for K1ox ≤ 0: ½√φ and ¼·MOIN·Vtm).
    double deltaPhiT0 = 0, deltaPhiDenominator = 0;
    double inverseSqrtPhi = 0, inverseCox = 0, inverseTox = 0, inverseVtmCdep0 = 0, inverseThetaRout = 0,
           inversePscbe2 = 0, inverseLeff = 0, inverseK1ox = 0, inverseDeltaPhiDenominator = 0;
    double inverseCentroidTox = 0, inverseInversionTox = 0;   // 1/(1e8·TOX), 1/(2e8·TOX)
};

struct CBsim3ModelUpdate {
    std::shared_ptr<const CBsim3Model> model;   // always made: the model check has no fatal finding
    std::vector<CBsim3Message> messages;        // K1/K2 warnings (13680 to 13687), none fatal
};
struct CBsim3SizeUpdate {
    CBsim3Size size;
    std::vector<CBsim3Message> messages;   // 14548 to 14551, 14562, the parameter check 14500 to 14547
    bool fatal = false;                    // a fatal message: the run must not start (15055)
};

// The model check and the model part of the temperature update of one model. type is +1 or −1.
CBsim3ModelUpdate Bsim3ModelUpdate(const CModel& model, double type, const CBsim3Conditions& conditions);
// The size and temperature values of one instance of the model.
CBsim3SizeUpdate Bsim3SizeUpdate(const CBsim3Model& model, const CMosElementValues& line,
                                 const CBsim3Conditions& conditions);

// ---- Bias-dependent evaluation ----

// A value and its partial derivatives against the gate, drain and bulk voltages (source held).
struct CBsim3Grad {
    double v = 0, dg = 0, dd = 0, db = 0;
};

// Bulk junction currents of the instance (M devices): vbs and vbd in device polarity; GMIN in
// parallel with each junction; above vjsm (vjdm) with IJTH > 0 the diode current continues linearly.
struct CBsim3JunctionCurrents {
    double cbs = 0, gbs = 0, cbd = 0, gbd = 0;
};
CBsim3JunctionCurrents Bsim3JunctionCurrents(const CBsim3Model& model, const CBsim3Size& size, double vbs,
                                             double vbd, double gmin);

// The terms of the DC channel that depend on the body bias alone (device polarity, normal mode: the
// bias the channel is evaluated at), each with its slope by that bias: the effective body bias and
// the surface potential, the depletion width, the threshold voltage without its DIBL term, and the
// bulk-charge factors. A device keeps those of its last evaluation and evaluates them again when its
// body bias changes.
struct CBsim3Body {
    double vbs = 0;           // the bias they belong to
    CBulkValue vbseff, phis, sqrtPhis, xdep;
    CBulkValue theta0;        // the short-channel factor θth(Leff)
    double thetavth = 0;      // DVT0·θth, its value
    CBulkValue vth;           // Vth + the DIBL term (ETA0 + ETAB·Vbseff)·θ0·Vds
    CBulkValue diblFactor;    // (ETA0 + ETAB·Vbseff)·θ0, limited as published
    CBulkValue nDepletion;    // NFACTOR·εsi/Xdep
    CBulkValue cdsc;          // CDSC + CDSCB·Vbseff
    CBulkValue t9w;           // √Φs − √φ
    CBulkValue abulk0Unlimited, abulkSlope;   // Abulk = Abulk0 − slope·Vgsteff, before limits and KETA
    CBulkValue ketaFactor;    // 1/(1 + KETA·Vbseff), limited as published
    CBulkValue abulk0;        // Abulk0, limited, times the KETA factor
};
CBsim3Body Bsim3BodyTerms(const CBsim3Model& model, const CBsim3Size& size, double vbs);

// The DC channel of the instance in normal mode (vds ≥ 0). Currents and conductances are of the
// instance (M devices); the other values are of one device.
struct CBsim3Channel {
    double ids = 0;                    // drain current (cdrain), drain to source
    double gm = 0, gds = 0, gmbs = 0;  // ∂ids/∂Vgs, ∂ids/∂Vds, ∂ids/∂Vbs, chain terms included
    double csub = 0;                   // substrate current, drain to bulk
    double gbgs = 0, gbds = 0, gbbs = 0;
    double von = 0;                    // = Vth
    double vdsat = 0, vdseff = 0, vgsteff = 0;
    double abulk = 0;                  // before the KETA factor (noise input)
    double rds = 0;                    // source-drain resistance of one device
    double ueff = 0, thetavth = 0, abovVgst2Vtm = 0;
    double esat = 0, esatL = 0;
    // Intermediates of the charge model, with their derivatives.
    CBsim3Grad vbseff, phis, sqrtPhis, xdep, vth, n, vgsEff, vgsteffDc, abulk0, abulkDc;
    double vds = 0, vgs = 0, vbs = 0;  // the bias it was evaluated at
};
CBsim3Channel Bsim3Channel(const CBsim3Model& model, const CBsim3Size& size, double vds, double vgs,
                           double vbs);
// The same with the body terms of vbs given.
CBsim3Channel Bsim3Channel(const CBsim3Model& model, const CBsim3Size& size, const CBsim3Body& body, double vds,
                           double vgs);

// Intrinsic charges of the instance in normal mode by CAPMOD 0 to 3 (another CAPMOD gives zeros):
// gate, bulk and drain charges, the inversion charge −(qgate + qbulk) (the channel charge, device
// polarity), and the nine derivatives c<x><y>b = ∂q<x>/∂V<y> (x, y of gate, bulk, drain; the source
// derivatives are minus the sum of the other three), from the channel evaluated at the same bias.
// The capacitances are the derivatives of the charges returned, except where the published model's
// own differ and this follows it: CAPMOD 0 (gate derivatives through Vgs_eff, bulk ones through
// Vbseff, see bsim3_channel.cpp) and CAPMOD 3 beyond the saturation point (the bulk slope of
// Vdseff,CV). Reverse mode (vds < 0): evaluate the channel at (−vds, vgd, vbd); these charges and
// capacitances are then those of the exchanged device (its drain the terminal source): the terminal
// drain charge is −(qgate + qbulk + qdrn), and the stamps map the derivatives.
struct CBsim3Charges {
    double qgate = 0, qbulk = 0, qdrn = 0, qinv = 0;
    double cggb = 0, cgdb = 0, cgsb = 0;
    double cbgb = 0, cbdb = 0, cbsb = 0;
    double cdgb = 0, cddb = 0, cdsb = 0;
};
CBsim3Charges Bsim3IntrinsicCharges(const CBsim3Model& model, const CBsim3Size& size, const CBsim3Channel& dc);

// Bulk junction charges and capacitances of the instance (depletion and, with TT > 0, the transit-time
// terms TT·cbs, TT·gbs, TT·cbd, TT·gbd of the given currents, which are the instance's).
struct CBsim3JunctionCharges {
    double qbs = 0, capbs = 0, qbd = 0, capbd = 0;
};
CBsim3JunctionCharges Bsim3JunctionCharges(const CBsim3Model& model, const CBsim3Size& size, double vbs,
                                           double vbd, const CBsim3JunctionCurrents& currents);

// Overlap charges and capacitances of the instance at the terminal vgd and vgs (by CAPMOD: 0 linear,
// 1 the lightly-doped-drain square-root form, 2 and 3 the smoothed form) and the constant gate-bulk
// overlap at vgb.
struct CBsim3Overlap {
    double qgdo = 0, qgso = 0, qgbo = 0;
    double cgdo = 0, cgso = 0, cgbo = 0;
};
CBsim3Overlap Bsim3OverlapCharges(const CBsim3Model& model, const CBsim3Size& size, double vgd, double vgs,
                                  double vgb);

// ---- Noise ----
// The stored operating point of the instance, as the family keeps it (currents, conductances and the
// inversion charge of the M devices; the others of one device).
struct CBsim3NoisePoint {
    double ueff = 0, qinv = 0, rds = 0;
    double gm = 0, gds = 0, gmbs = 0;
    double vds = 0;          // |Vds| in normal mode
    double vdsat = 0, vdseff = 0, vgsteff = 0, abulk = 0, abovVgst2Vtm = 0;
    double id = 0;           // drain current
};
// Channel thermal and flicker noise POWER densities (A²/Hz) of the instance between drain' and
// source', by NOIMOD (1 to 6; another value gives zero), at the device temperature kelvin and
// frequency f. The family adds the series-resistance entries 4kT·g itself.
struct CBsim3Noise {
    double thermal = 0;
    double flicker = 0;
};
CBsim3Noise Bsim3NoiseDensities(const CBsim3Model& model, const CBsim3Size& size, const CBsim3NoisePoint& op,
                                double kelvin, double frequency);

// ---- Constants of the published model ----
// The permittivity of the oxide is 3.453133e-11 F/m in Cox, factor1 and the short-channel terms
// (3.45314379969e-11 only in the default CF) and the electron charge 1.60219e-19 C in Xdep0, cdep0,
// ldeb and the poly depletion, as in the published model: reference results agree only with these.
constexpr double kB3ExpThreshold = 34.0;
constexpr double kB3MinExp = 1.713908431e-15;
constexpr double kB3MaxExp = 5.834617425e14;
constexpr double kB3EpsSi = 1.03594e-10;          // F/m
constexpr double kB3EpsOx = 3.45314379969e-11;    // F/m (the default CF)
constexpr double kB3EpsOxCox = 3.453133e-11;      // F/m (Cox, factor1, the short-channel terms)
constexpr double kB3Charge = 1.60219e-19;         // C
constexpr double kB3KboQ = 8.617087e-5;           // V/K (Vtm, Vtm0)
constexpr double kB3KboQJunction = 8.617086918058125e-5;   // V/K (junction thermal voltage)
