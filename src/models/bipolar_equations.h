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
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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
    // Charge coefficients for JunctionCharge: [0] depletion limit, [1..3] k0, k1, k2, [4..5] the
    // factors of JunctionChargeFactors.
    double beCharge[6] = {};
    double bcCharge[6] = {};
    double csCharge[6] = {};
};

CBipolarTemperatureValues BipolarAtTemperature(const CBipolarParams& params, double kelvin, double nominalKelvin);

// The temperature values of one transistor times its area, and the rest of what every load would
// otherwise work out again from the model, the temperature and the area alone.
struct CBipolarScaled {
    double is = 0, ise = 0, isc = 0, iss = 0;             // saturation currents times the area
    // 1/(NF·Vt), 1/(NR·Vt), 1/(NE·Vt), 1/(NC·Vt), 1/(NS·Vt), and NS·Vt: the loads multiply, a division
    // costing the processor several times as long.
    double invNfVt = 0, invNrVt = 0, invNeVt = 0, invNcVt = 0, invNsVt = 0;
    double vts = 0;
    double invVaf = 0, invVar = 0;                        // 1/VAF, 1/VAR (0 for infinity)
    double invIkf = 0, invIkr = 0;                        // 1/(IKF·area), 1/(IKR·area)
    double rbm = 0, rbi = 0;                              // RBM/area and RB/area − RBM/area
    double irb = 0;                                       // IRB·area
    double itf = 0;                                       // ITF·area
    double invVtf = 0;                                    // 1/(1.44·VTF), 0 for infinity
    double cje = 0;                                       // CJE·area
    double cjcInner = 0, cjcOuter = 0;                    // CJC·XCJC·area and CJC·(1 − XCJC)·area
    double cjs = 0;                                       // CJS·area
    double invBf = 0, invBr = 0;                          // 1/BF, 1/BR at the temperature
};

CBipolarScaled BipolarScaled(const CBipolarParams& p, const CBipolarTemperatureValues& t, double area);

// (BipolarCurrents and ForwardTransitCharge are inline: every load of every transistor calls them.)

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
    double invQb = 1, dqbdve = 0, dqbdvc = 0;   // 1/qb (what the load multiplies by) and qb's slopes
    double ib = 0;                     // base current, the IRB rule's argument (with IRB only)
    double rbb = 0;                    // base resistance at this bias, 0 without RB
    double drbbdve = 0, drbbdvc = 0;   // its derivatives by vbe and vbc
};

// saturation·(exp(v/vn) − 1) and its slope by v, given 1/vn.
struct CJunctionTerm {
    double current = 0, slope = 0;
};
// The term from its exponential e = exp(v/(n·Vt)).
inline CJunctionTerm JunctionTermOf(double saturation, double invVn, double e)
{
    return {saturation * (e - 1.0), saturation * e * invVn};
}
inline CJunctionTerm JunctionTerm(double saturation, double invVn, double v)
{
    return JunctionTermOf(saturation, invVn, SafeExp(v * invVn));
}

[[gnu::always_inline]] inline CBipolarCurrents
BipolarCurrents(const CBipolarParams& p, const CBipolarTemperatureValues& t, const CBipolarScaled& s, double vbe,
                double vbc, double gmin)
{
    CBipolarCurrents c;
    // (Both exponentials first: less lives across the second call.)
    const double forwardExp = SafeExp(vbe * s.invNfVt);
    const double reverseExp = SafeExp(vbc * s.invNrVt);
    const CJunctionTerm forward = JunctionTermOf(s.is, s.invNfVt, forwardExp);
    c.ibf = forward.current;
    c.gbf = forward.slope;
    const CJunctionTerm reverse = JunctionTermOf(s.is, s.invNrVt, reverseExp);
    c.ibr = reverse.current;
    c.gbr = reverse.slope;

    // GMIN and the recombination term (ISE, ISC) across each junction.
    auto leak = [gmin](bool present, double saturation, double invVn, double v, double& current, double& slope) {
        current = gmin * v;
        slope = gmin;
        if (present) {
            const CJunctionTerm term = JunctionTerm(saturation, invVn, v);
            current += term.current;
            slope += term.slope;
        }
    };
    leak(t.ise > 0, s.ise, s.invNeVt, vbe, c.ibeLeak, c.gbeLeak);
    leak(t.isc > 0, s.isc, s.invNcVt, vbc, c.ibcLeak, c.gbcLeak);

    // Normalised base charge.
    const double invVaf = s.invVaf;
    const double invVar = s.invVar;
    const double invIkf = s.invIkf;
    const double invIkr = s.invIkr;
    const double early = 1.0 - vbc * invVaf - vbe * invVar;
    const double q1 = early > 1e-10 ? 1.0 / early : 1e10;   // far beyond punch-through the charge stays finite
    const double dq1dve = early > 1e-10 ? q1 * q1 * invVar : 0.0;
    const double dq1dvc = early > 1e-10 ? q1 * q1 * invVaf : 0.0;
    const double q2 = c.ibf * invIkf + c.ibr * invIkr;
    if (q2 == 0.0) {
        c.invQb = early > 1e-10 ? early : 1e-10;
        c.dqbdve = dq1dve;
        c.dqbdvc = dq1dvc;
    } else {
        const double arg = std::max(0.0, 1.0 + 4.0 * q2);
        const double root = arg > 0 ? std::pow(arg, p.nk) : 0.0;
        const double droot = arg > 0 ? 4.0 * p.nk * root / arg : 0.0;   // d(arg^NK)/dq2
        c.invQb = 1.0 / (0.5 * q1 * (1.0 + root));
        c.dqbdve = 0.5 * (dq1dve * (1.0 + root) + q1 * droot * invIkf * c.gbf);
        c.dqbdvc = 0.5 * (dq1dvc * (1.0 + root) + q1 * droot * invIkr * c.gbr);
    }

    // Base resistance.
    if (t.rb > 0) {
        const double rbm = s.rbm;
        const double rbi = s.rbi;
        // The base resistance follows the bias: its derivatives belong in the Jacobian too.
        const double dibdve = c.gbf * s.invBf + c.gbeLeak;
        const double dibdvc = c.gbr * s.invBr + c.gbcLeak;
        if (p.irb > 0) {
            c.ib = c.ibf * s.invBf + c.ibeLeak + c.ibr * s.invBr + c.ibcLeak;
            const double k1 = 144.0 / (std::numbers::pi * std::numbers::pi);
            const double k2 = 24.0 / (std::numbers::pi * std::numbers::pi);
            const double raw = c.ib / s.irb;
            const double x = std::max(raw, 1e-9);
            const double w = std::sqrt(1.0 + k1 * x);
            const double r = std::sqrt(x);
            const double z = (w - 1.0) / (k2 * r);
            const double tz = std::tan(z);
            c.rbb = rbm + 3.0 * rbi * (tz - z) / (z * tz * tz);
            const double dzdx = raw > 1e-9 ? (k1 / (2.0 * w * r) - (w - 1.0) / (2.0 * r * r * r)) / k2 : 0.0;
            const double n = tz - z;
            const double d = z * tz * tz;
            const double dfdz = (tz * tz * d - n * (tz * tz + 2.0 * z * tz * (1.0 + tz * tz))) / (d * d);
            const double drbbdib = 3.0 * rbi * dfdz * dzdx / s.irb;
            c.drbbdve = drbbdib * dibdve;
            c.drbbdvc = drbbdib * dibdvc;
        } else {
            c.rbb = rbm + rbi * c.invQb;
            c.drbbdve = -rbi * c.invQb * c.invQb * c.dqbdve;
            c.drbbdvc = -rbi * c.invQb * c.invQb * c.dqbdvc;
        }
    }
    return c;
}

// Transit-time charge of the base-emitter junction: charge and its derivatives by vbe and vbc.
struct CTransitCharge {
    double charge = 0, dvbe = 0, dvbc = 0;
};
inline CTransitCharge ForwardTransitCharge(const CBipolarParams& p, const CBipolarScaled& s,
                                           const CBipolarCurrents& c, double vbe, double vbc)
{
    CTransitCharge q;
    if (p.tf == 0.0)
        return q;
    if (vbe <= 0.0) {
        q.charge = p.tf * c.ibf;
        q.dvbe = p.tf * c.gbf;
        return q;
    }
    // Ibf·(1 + f)/qb with f = XTF·(Ibf/(Ibf + ITF))²·exp(vbc/(1.44·VTF)).
    const double invVtf = s.invVtf;
    double f = 0.0;
    double dfdi = 0.0;   // df/dIbf
    double dfdvc = 0.0;
    if (p.xtf != 0.0) {
        const double e = p.xtf * SafeExp(vbc * invVtf);
        f = e;
        if (p.itf > 0) {
            const double itf = s.itf;
            const double ratio = c.ibf / (c.ibf + itf);
            f = e * ratio * ratio;
            dfdi = 2.0 * e * ratio * itf / ((c.ibf + itf) * (c.ibf + itf));
        }
        dfdvc = f * invVtf;
    }
    const double numerator = c.ibf * (1.0 + f);
    const double value = numerator * c.invQb;
    q.charge = p.tf * value;
    q.dvbe = p.tf * ((c.gbf * (1.0 + f) + c.ibf * dfdi * c.gbf) * c.invQb - value * c.dqbdve * c.invQb);
    q.dvbc = p.tf * (c.ibf * dfdvc * c.invQb - value * c.dqbdvc * c.invQb);
    return q;
}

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
