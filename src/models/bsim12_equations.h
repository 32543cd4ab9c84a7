// BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) MOSFET equations: drain current and terminal charges of one
// device at one bias, the size and temperature preparation of a device's parameters, and the bulk
// junctions.
//
// BSIM1: B. J. Sheu, D. L. Scharfetter, P.-K. Ko, M.-C. Jeng, "BSIM: Berkeley Short-Channel IGFET
// Model for MOS Transistors", IEEE JSSC SC-22, 1987, as released with Berkeley SPICE3. In normal mode
// (vds ≥ 0), with Vpb = PHI − vbs (PHI for vbs ≥ 0):
//     Vth  = VFB + PHI + K1·√Vpb − K2·Vpb − η·vds,   η = ETA + X2E·vbs + X3E·(vds − VDD) in [0, 1]
//     g    = 1 − 1/(1.744 + 0.8364·Vpb),  a = max(1, 1 + g·K1/(2√Vpb))
//     β0   = β(vds) / max(1, 1 + U0'·(vgs − Vth)),   U0' = U0 + X2U0·vbs (≥ 0)
//     β(vds): quadratic from MUZ' = MUZ + X2MZ·vbs at vds = 0 to MUS' = MUS + X2MS·vbs at VDD with
//             the slope X3MS at VDD, straight beyond VDD (mobilities times Cox·Weff/Leff)
//     U1'  = (U1 + X2U1·vbs + X3U1·(vds − VDD))/Leff[µm]  (≥ 0)
//     Vc   = U1'·(vgs − Vth)/a,  K = (1 + Vc + √(1 + 2Vc))/2,  Vdsat = (vgs − Vth)/(a·√K)
//     linear      Id = β0·(vgs − Vth − a·vds/2)·vds / max(1, 1 + U1'·vds)
//     saturation  Id = β0·(vgs − Vth)²/(2·a·K)
//     weak inversion (N0 < 200): Id += Iexp·Ilim/(Iexp + Ilim),
//         Iexp = 6.04965·Vt²·MUZ'·e^((vgs − Vth)/(n·Vt))·(1 − e^(−vds/Vt)),  Ilim = 4.5·Vt²·MUZ',
//         n = max(0.5, N0 + NB·vbs + ND·vds)
// and the charge model of the same paper (accumulation, depletion, linear and saturation regions;
// XPART ≥ 1 the 0/100 drain/source partition in saturation, else 40/60).
//
// BSIM2: M.-C. Jeng, "Design and Modeling of Deep-Submicrometer MOSFETs", UCB/ERL M90/90, 1990,
// as released with SPICE3, in normal mode with vbs ≥ 2·VBB, vgs ≤ 2·VGG, vds ≤ 2·VDD:
//     Vth   = VFB + PHI + K1·T1 − K2·Φ − (ETA0 + ETAB·vbs)·vds, Φ = PHI − vbs and T1 = √Φ below
//             vbs = 0, Φ = PHI²/(PHI + vbs) and T1 = PHI^1.5/(PHI + vbs/2) above; a as in BSIM1
//     Vgeff = vgs − Vth above VGHIGH; below VGLOW √(2a·(1 − e^(−vds/Vtm)))·Vtm·e^(VOF/2 + (vgs − Vth)/(2n·Vtm)),
//             n = N0 + NB/T1 + ND·vds, VOF = VOF0 + VOFB·vbs + VOFD·vds; between them the cubic
//             that joins both with their slopes
//     Uvert = max(0.2, 1 + UA·Vg + UB·Vg²), Vc = U1s·Vg/(a·Uvert), K = (1 + Vc + √(1 + 2Vc))/2,
//             Vdsat = Vgeff/(a·√K), with Vg = Vgeff (0 below VGLOW, where the drive degrades nothing),
//             UA, UB, U1s each the zero-bias value plus its vbs term
//     β     = β0 + β1·tanh(MU2·vds/Vdsat) + vds·(β3 − β4·vds), β1 = βs − β0 − VDD·(β3 − VDD·β4),
//             MU2, MU3, MU4 each with vbs and vgs terms (mobilities times Cox·Weff/Leff)
//     linear      Id = β·vds·(Vgeff − a·vds/2)/max(0.5, Uvert + U1·vds),
//                 U1 = U1s·(1 − U1D·(1 − vds/Vdsat)²)
//     saturation  Id = β·Vgeff²/(2a·K·Uvert)·(1 + AI·e^(−BI/(vds − Vdsat))) (AI, BI with vbs terms)
// The charges: accumulation as BSIM1's, depletion a cubic that takes the gate capacitance from WLCox
// at flat band to 0 at Vth, and in strong inversion BSIM1's 40/60 charges of a unit body factor with
// the drain voltage scaled by Vgst/Vdsat, so that they saturate where the current does, and the bulk
// charge (vbs − Vth + VFB)·WLCox/3, vbs continued above 0 V as the threshold's body term
// (bsim12_equations.cpp).
//
// The derivatives (gm, gds, gmbs and the nine capacitances) are those of the evaluated current and
// charges themselves: every evaluation carries its partial derivatives by vgs, vds and vbs.
//
// Units: volts, amperes, farads; lengths in metres unless named otherwise (µm where the model's
// length terms are in micrometres); all voltages in device polarity.
#pragma once
#include <array>
#include <cstdint>

struct CModel;

// Parameter indices shared by both record tables (models/model_table_bsim12.cpp).
enum Bsim12Param : int {
    kB12Level = 0, kB12L, kB12W, kB12Rd, kB12Rs, kB12Rg, kB12Rb, kB12Rds, kB12Rsh, kB12Is, kB12Js, kB12Jssw,
    kB12N, kB12Pb, kB12Pbsw, kB12Cbd, kB12Cbs, kB12Cj, kB12Cjsw, kB12Mj, kB12Mjsw, kB12Fc, kB12Tt, kB12Cgso,
    kB12Cgdo, kB12Cgbo, kB12Kf, kB12Af, kB12TMeasured, kB12TAbs, kB12TRelGlobal, kB12TRelLocal, kB12Dl,
    kB12Dw, kB12Tox,
    kB12Vfb = 35,   // VFB, VFBL, VFBW; PHI ...; K1 ...; K2 ...: each with its length and width term
    kB12Phi = 38,
    kB12K1 = 41,
    kB12K2 = 44,
};

// BSIM1 parameters after the common ones; a size-dependent one is followed by its length and width
// terms (MUZ has none).
enum Bsim1Param : int {
    kB1Eta = 47, kB1X2e = 50, kB1X3e = 53, kB1Muz = 56, kB1X2mz = 57, kB1Mus = 60, kB1X2ms = 63, kB1X3ms = 66,
    kB1U0 = 69, kB1X2u0 = 72, kB1U1 = 75, kB1X2u1 = 78, kB1X3u1 = 81, kB1N0 = 84, kB1Nb = 87, kB1Nd = 90,
    kB1Vdd = 93, kB1Xpart = 94, kB1Dell = 95, kB1Nlev = 96, kB1Gdsnoi = 97,
    kB1ParamCount = 98,
    kB1SlotType = kB1ParamCount,   // +1 N-channel, −1 P-channel (set by the expansion)
    kB1ValueCount = 100
};

// BSIM2 parameters after the common ones (MU0 has no size terms).
enum Bsim2Param : int {
    kB2Eta0 = 47, kB2Etab = 50, kB2Mu0 = 53, kB2Mu0b = 54, kB2Mus0 = 57, kB2Musb = 60, kB2Mu20 = 63, kB2Mu2b = 66,
    kB2Mu2g = 69, kB2Mu30 = 72, kB2Mu3b = 75, kB2Mu3g = 78, kB2Mu40 = 81, kB2Mu4b = 84, kB2Mu4g = 87, kB2Ua0 = 90,
    kB2Uab = 93, kB2Ub0 = 96, kB2Ubb = 99, kB2U10 = 102, kB2U1b = 105, kB2U1d = 108, kB2N0 = 111, kB2Nb = 114,
    kB2Nd = 117, kB2Vof0 = 120, kB2Vofb = 123, kB2Vofd = 126, kB2Ai0 = 129, kB2Aib = 132, kB2Bi0 = 135,
    kB2Bib = 138, kB2Vghigh = 141, kB2Vglow = 144, kB2Vdd = 147, kB2Vgg = 148, kB2Vbb = 149, kB2Xpart = 150,
    kB2Dell = 151, kB2Nlev = 152, kB2Gdsnoi = 153,
    kB2ParamCount = 154,
    // The family's working values after the parameters: the three bias clamps, Vtm, the type sign.
    kB2SlotVddClamp = kB2ParamCount, kB2SlotVggClamp, kB2SlotVbbClamp, kB2SlotVtm, kB2SlotType,
    kB2ValueCount = 160
};

// Physical constants of the band-gap rules of the junction temperature update, the oxide
// permittivity in F/cm, and the thermal voltage per kelvin (CODATA 2014, as the MOSFET levels 1 to 3
// and the reference simulator take it).
constexpr double kB12Boltzmann = 1.3806226e-23;
constexpr double kB12Charge = 1.6021918e-19;
constexpr double kB12BoltzmannOverCharge = 1.38064852e-23 / 1.6021766208e-19;
constexpr double kB12ReferenceKelvin = 300.15;
constexpr double kB12OxidePermittivity = 3.453e-13;

// A BSIM1 device's parameters at its effective size: the geometry terms folded in (P + PL/Leff +
// PW/Weff′, lengths in µm), the mobilities as β values (times Cox·Weff/Leff).
struct CBsim1Sized {
    double vfb = 0, phi = 0, k1 = 0, k2 = 0;
    double eta = 0, etaB = 0, etaD = 0;                 // ETA, X2E, X3E
    double betaZero = 0, betaZeroB = 0;                 // MUZ, X2MZ
    double betaVdd = 0, betaVddB = 0, betaVddD = 0;     // MUS, X2MS, X3MS (≥ 0)
    double ugs = 0, ugsB = 0;                           // U0, X2U0
    double uds = 0, udsB = 0, udsD = 0;                 // U1, X2U1, X3U1
    double n0 = 0, nB = 0, nD = 0;                      // N0, NB, ND
};
// What the BSIM1 evaluation reads of the model.
struct CBsim1Model {
    double vdd = 5, xpart = 0;
    double vt = 0.025864186;   // thermal voltage of the weak-inversion current
    double leffMicrons = 1;    // Leff in µm (the U1 term is per micrometre)
    double wlCox = 0;          // Cox·Leff·Weff in farads
};

// A BSIM2 device's parameters at its effective size (mobilities MU0 ... MU4 as β values, MU2 as
// given), and the derived values the evaluation reads.
struct CBsim2Sized {
    double vfb = 0, phi = 0, k1 = 0, k2 = 0, eta0 = 0, etaB = 0;
    double beta0 = 0, beta0B = 0, betas0 = 0, betasB = 0;
    double beta20 = 0, beta2B = 0, beta2G = 0;
    double beta30 = 0, beta3B = 0, beta3G = 0, beta40 = 0, beta4B = 0, beta4G = 0;
    double ua0 = 0, uaB = 0, ub0 = 0, ubB = 0, u10 = 0, u1B = 0, u1D = 0;
    double n0 = 0, nB = 0, nD = 0, vof0 = 0, vofB = 0, vofD = 0;
    double ai0 = 0, aiB = 0, bi0 = 0, biB = 0, vghigh = 0, vglow = 0;
    double sqrtPhi = 0, phis3 = 0;                       // √PHI, PHI·√PHI
    double capacitance = 0, oneThird = 0, twoThirds = 0; // Cox·Leff·Weff and its thirds
    double beta1B = 0;                                   // (MUSB − MU0B) − VDD·(MU3B − VDD·MU4B) in β
};
struct CBsim2Model {
    double vdd = 5, vddClamp = 10, vggClamp = 10, vbbClamp = -10, vtm = 0.025875, xpart = 0;
};

// The result of one evaluation (normal orientation): the channel current and its derivatives, the
// gate, bulk and drain charges and their derivatives, the threshold and saturation voltages and the
// region code (1 saturation, 3 cut-off, 6 linear, 9 depletion, 10 accumulation; 0: not written).
struct CBsimEvaluation {
    double cdrain = 0, gm = 0, gds = 0, gmbs = 0;
    double qg = 0, qb = 0, qd = 0;
    // cggb, cbgb, cbsb, cgdb, cgsb, cbdb, cdgb, cddb, cdsb: d(charge)/d(terminal voltage), bulk
    // as the reference.
    std::array<double, 9> caps{};
    double von = 0, vdsat = 0;
    int region = 0;
};
enum BsimCap : int { kCggb = 0, kCbgb, kCbsb, kCgdb, kCgsb, kCbdb, kCdgb, kCddb, kCdsb, kBsimCapCount };

CBsimEvaluation BSim1Evaluate(const CBsim1Sized& p, const CBsim1Model& m, double vds, double vbs, double vgs,
                              bool charges);
CBsimEvaluation BSim2Evaluate(const CBsim2Sized& p, const CBsim2Model& m, double vds, double vbs, double vgs,
                              bool charges);

// The size-adjusted parameters of a device of effective length leff and width weff (metres, the width
// of all its parallel devices; weffOne that of one, which the width terms read) with the oxide
// capacitance cox (F/cm²).
CBsim1Sized Bsim1SizedOf(const CModel& model, double leff, double weff, double weffOne, double cox);
CBsim2Sized Bsim2SizedOf(const CModel& model, double leff, double weff, double weffOne, double cox);

// The bulk junction of one side at the device temperature, SPICE3 level 1 rules: the junction
// potentials through the band gap, the capacitances by the grading coefficients, the saturation
// currents by exp(Eg(Tn)/Vt(Tn) − Eg(T)/Vt(T)).
struct CBsimJunctionValues {
    double nvt = 0;                    // N·Vt(T)
    double phiB = 0, phiBsw = 0;       // bottom and sidewall potentials at T
    double cj = 0, cjsw = 0, cbd = 0, cbs = 0;   // per-area, per-perimeter and given capacitances at T
    double is = 0, js = 0;             // IS(T), JS(T)
    double vt = 0;                     // Vt(T)
};
CBsimJunctionValues BsimJunctionsAt(const CModel& model, double kelvin, double nominalKelvin);

// The charge and capacitance of a junction (bottom Cz with PhiB, MJ; sidewall Czsw with PhiBSW, MJSW)
// at bias v: depletion charge below 0 V, its quadratic continuation above.
struct CBsimJunctionCharge {
    double charge = 0, capacitance = 0;
};
CBsimJunctionCharge BsimJunctionCharge(double v, double cz, double czsw, double phiB, double phiBsw, double mj,
                                       double mjsw);
