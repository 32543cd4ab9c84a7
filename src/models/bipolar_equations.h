// Bipolar transistor equations: the Gummel-Poon transport model with high injection, base-width
// modulation, current-dependent base resistance, junction and diffusion charges, and the Kull
// quasi-saturation extension (after Gummel and Poon, "An integral charge control model of bipolar
// transistors", BSTJ 1970; Nagel, SPICE2, 1975; Kull et al., "A unified circuit model for bipolar
// transistors including quasi-saturation effects", IEEE TED 1985).
//
// Device polarity: every voltage and current here is of an NPN; a PNP enters with its terminal
// voltages negated and leaves with its currents negated (the device code does that).
//
// Transport (vbe, vbc the intrinsic junction voltages, Vt = k·T/q, all currents times the area):
//     Ibf = IS·(exp(vbe/(NF·Vt)) − 1)       Ibr = IS·(exp(vbc/(NR·Vt)) − 1)
//     Ile = ISE·(exp(vbe/(NE·Vt)) − 1)      Ilc = ISC·(exp(vbc/(NC·Vt)) − 1)
//     q1 = 1/(1 − vbc/VAF − vbe/VAR)        q2 = Ibf/IKF + Ibr/IKR
//     qb = q1·(1 + (1 + 4·q2)^NK)/2         (NK = 0.5: the published square root)
//     Ic = (Ibf − Ibr)/qb − Ibr/BR − Ilc    Ib = Ibf/BF + Ile + Ibr/BR + Ilc
// A zero VAF, VAR, IKF or IKR stands for infinity. GMIN is a conductance across each junction.
//
// Base resistance: RBM + (RB − RBM)/qb, or with IRB
//     rbb = RBM + 3·(RB − RBM)·(tan z − z)/(z·tan² z),
//     z = (√(1 + 144/π²·Ib/IRB) − 1)/((24/π²)·√(Ib/IRB))
//
// Charges: the base-emitter charge TF·Ibf·(1 + XTF·(Ibf/(Ibf + ITF))²·exp(vbc/(1.44·VTF)))/qb plus
// the depletion charge of CJE; the base-collector charge TR·Ibr plus XCJC·CJC's depletion charge; the
// rest of CJC from the external base to the internal collector; CJS on the substrate junction (no
// forward-bias coefficient there: beyond 0 V its capacitance grows linearly).
//
// Excess phase: the forward transport current passes a second-order delay of TD = PTF/180·π·TF in
// transient work.
//
// Quasi-saturation (RCO > 0): an epitaxial collector region between the internal collector C' and
// the intrinsic collector node C'', with vbn = V(B') − V(C'):
//     Kbc = √(1 + GAMMA·exp(vbc/Vt))       Kbn = √(1 + GAMMA·exp(vbn/Vt))
//     Iepi = VO·(Vt·(Kbc − Kbn − ln((1 + Kbc)/(1 + Kbn))) + vbc − vbn) / (RCO·(|vbc − vbn| + VO))
//     Qo = QCO·(Kbc − 1 − GAMMA/2) between B' and C'',  Qw = QCO·(Kbn − 1 − GAMMA/2) between B' and C'.
//
// Temperature (T device, Tnom reference, kelvin):
//     IS(T) = IS·exp((T/Tnom − 1)·EG/Vt + XTI·ln(T/Tnom)),   BF, BR times (T/Tnom)^XTB,
//     ISE(T) = ISE·exp(((T/Tnom − 1)·EG/Vt + XTI·ln(T/Tnom))/NE)/(T/Tnom)^XTB (ISC with NC, ISS with NS),
//     VJx(T), CJx(T): the junction rules through the silicon band gap (as the diode),
//     resistances R·(1 + TR1·ΔT + TR2·ΔT²),
//     QUASIMOD ≠ 0: GAMMA·(T/Tnom)^XTI·exp(VG/Vt(Tnom) − VG/Vt(T)).
#pragma once
#include <cstdint>

struct CModelValues;

// Parameter indices of the bipolar model (the rows of models/model_table_bipolar.cpp follow them).
enum BipolarParam : int {
    kBjtLevel = 0, kBjtIs, kBjtBf, kBjtNf, kBjtVaf, kBjtIkf, kBjtIse, kBjtNe, kBjtBr, kBjtNr, kBjtVar,
    kBjtIkr, kBjtIsc, kBjtNc, kBjtNk, kBjtIss, kBjtNs, kBjtRe, kBjtRb, kBjtRbm, kBjtIrb, kBjtRc,
    kBjtCje, kBjtVje, kBjtMje, kBjtCjc, kBjtVjc, kBjtMjc, kBjtXcjc, kBjtCjs, kBjtVjs, kBjtMjs, kBjtFc,
    kBjtTf, kBjtXtf, kBjtVtf, kBjtItf, kBjtPtf, kBjtTr, kBjtEg, kBjtXtb, kBjtXti, kBjtTre1, kBjtTre2,
    kBjtTrb1, kBjtTrb2, kBjtTrm1, kBjtTrm2, kBjtTrc1, kBjtTrc2, kBjtKf, kBjtAf, kBjtTMeasured,
    kBjtTAbs, kBjtTRelGlobal, kBjtTRelLocal, kBjtRco, kBjtQco, kBjtGamma, kBjtVo, kBjtQuasimod, kBjtVg,
    kBjtParamCount,
    // The family's own value slots, written by the temperature update.
    kBjtSlotCelsius = kBjtParamCount,   // device temperature, °C
    kBjtSlotIs,                          // IS(T)
    kBjtSlotBf,                          // BF(T)
    kBjtSlotBr,                          // BR(T)
    kBjtSlotIse,                         // ISE(T)
    kBjtSlotIsc,                         // ISC(T)
    kBjtSlotVje,                         // VJE(T)
    kBjtSlotVjc,                         // VJC(T)
    kBjtSlotVjs,                         // VJS(T)
    kBjtSlotGc,                          // 1/RC(T) per unit area, 0 without RC
    kBjtSlotGe,                          // 1/RE(T) per unit area, 0 without RE
    kBjtSlotTd,                          // excess-phase delay PTF/180·π·TF
    kBjtValueCount
};
static_assert(kBjtParamCount == 62 && kBjtValueCount == 74);

// The model parameters by name; a default-made struct holds every parameter's default (the rows of
// models/model_table_bipolar.cpp fill it).
struct CBipolarParams {
    double is, bf, nf, vaf, ikf, ise, ne, br, nr, var;
    double ikr, isc, nc, nk, iss, ns, re, rb, rbm, irb, rc;
    double cje, vje, mje, cjc, vjc, mjc, xcjc, cjs, vjs, mjs, fc;
    double tf, xtf, vtf, itf, ptf, tr, eg, xtb, xti;
    double tre1, tre2, trb1, trb2, trm1, trm2, trc1, trc2, kf, af;
    double rco, qco, gamma, vo, quasimod, vg;

    CBipolarParams();
};

// Reads the parameters from a bipolar model's value slots.
CBipolarParams BipolarParamsOf(const CModelValues& model);

// The model at the device temperature, per unit area.
struct CBipolarTemperatureValues {
    double kelvin = 0, vt = 0;
    double is = 0, bf = 0, br = 0, ise = 0, isc = 0, iss = 0;
    double re = 0, rb = 0, rbm = 0, rc = 0;
    double vje = 0, cje = 0, vjc = 0, cjc = 0, vjs = 0, cjs = 0;
    double gamma = 0;
    double td = 0;   // excess-phase delay
    // Charge coefficients for JunctionCharge: [0] depletion limit, [1..3] k0, k1, k2.
    double beCharge[4] = {};
    double bcCharge[4] = {};
    double csCharge[4] = {};
};

CBipolarTemperatureValues BipolarAtTemperature(const CBipolarParams& params, double kelvin, double nominalKelvin);

// The temperature values of one transistor times its area, and the rest of what every load would
// otherwise work out again from the model, the temperature and the area alone.
struct CBipolarScaled {
    double is = 0, ise = 0, isc = 0, iss = 0;       // saturation currents times the area
    double vtf = 0, vtr = 0, vte = 0, vtc = 0, vts = 0;   // NF·Vt, NR·Vt, NE·Vt, NC·Vt, NS·Vt
    double invVaf = 0, invVar = 0;                   // 1/VAF, 1/VAR (0 for infinity)
    double invIkf = 0, invIkr = 0;                   // 1/(IKF·area), 1/(IKR·area)
    double rbm = 0, rbi = 0;                         // RBM/area and RB/area − RBM/area
    double irb = 0;                                  // IRB·area
    double itf = 0;                                  // ITF·area
    double invVtf = 0;                               // 1/(1.44·VTF), 0 for infinity
    double cje = 0;                                  // CJE·area
    double cjcInner = 0, cjcOuter = 0;               // CJC·XCJC·area and CJC·(1 − XCJC)·area
    double cjs = 0;                                  // CJS·area
};

CBipolarScaled BipolarScaled(const CBipolarParams& p, const CBipolarTemperatureValues& t, double area);

// Intrinsic junction voltages of one evaluation (device polarity).
struct CBipolarVoltages {
    double vbe = 0, vbc = 0;   // B'−E', B'−C'' (C'' is C' without quasi-saturation)
    double vbn = 0;            // B'−C' (quasi-saturation only)
};

// The intrinsic transistor at one bias: currents into the collector and base, their derivatives,
// and the quantities the charges and the base resistance need.
struct CBipolarCurrents {
    double ibf = 0, gbf = 0;   // IS·(exp(vbe/(NF·Vt)) − 1) and its derivative (times the area)
    double ibr = 0, gbr = 0;
    double ibeLeak = 0, gbeLeak = 0;   // ISE term plus GMIN·vbe
    double ibcLeak = 0, gbcLeak = 0;   // ISC term plus GMIN·vbc
    double qb = 1, dqbdve = 0, dqbdvc = 0;
    double ib = 0;                     // base current, the IRB rule's argument
    double rbb = 0;                    // base resistance at this bias, 0 without RB
    double drbbdve = 0, drbbdvc = 0;   // its derivatives by vbe and vbc
};

CBipolarCurrents BipolarCurrents(const CBipolarParams& p, const CBipolarTemperatureValues& t,
                                 const CBipolarScaled& s, double vbe, double vbc, double gmin);

// Transit-time charge of the base-emitter junction: charge and its derivatives by vbe and vbc.
struct CTransitCharge {
    double charge = 0, dvbe = 0, dvbc = 0;
};
CTransitCharge ForwardTransitCharge(const CBipolarParams& p, const CBipolarScaled& s, const CBipolarCurrents& c,
                                    double vbe, double vbc);

// Quasi-saturation epi current (C' to C'') and charges, with derivatives.
struct CEpiRegion {
    double current = 0, dvbc = 0, dvbn = 0;
    double qo = 0, dqo = 0;   // Qo and dQo/dvbc
    double qw = 0, dqw = 0;   // Qw and dQw/dvbn
};
CEpiRegion EpiRegion(const CBipolarParams& p, const CBipolarTemperatureValues& t, double area, double vbc,
                     double vbn);

// The critical voltage of a junction of saturation current is (limiting threshold).
double BipolarCriticalVoltage(double vt, double is);
