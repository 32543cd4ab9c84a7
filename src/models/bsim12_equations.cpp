#include "models/bsim12_equations.h"

#include "models/model_record.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A value with its partial derivatives by vgs, vds and vbs: the evaluations carry them through every
// step, so that the conductances and capacitances are exactly the derivatives of what is evaluated.
struct CDual {
    double v = 0, g = 0, d = 0, b = 0;
    constexpr CDual() = default;
    constexpr CDual(double value) : v(value) {}   // a constant
    constexpr CDual(double value, double dg, double dd, double db) : v(value), g(dg), d(dd), b(db) {}
};

CDual operator+(CDual x, CDual y) { return {x.v + y.v, x.g + y.g, x.d + y.d, x.b + y.b}; }
CDual operator-(CDual x, CDual y) { return {x.v - y.v, x.g - y.g, x.d - y.d, x.b - y.b}; }
CDual operator-(CDual x) { return {-x.v, -x.g, -x.d, -x.b}; }
CDual operator*(CDual x, CDual y)
{
    return {x.v * y.v, x.g * y.v + x.v * y.g, x.d * y.v + x.v * y.d, x.b * y.v + x.v * y.b};
}
CDual operator/(CDual x, CDual y)
{
    const double q = x.v / y.v;
    return {q, (x.g - q * y.g) / y.v, (x.d - q * y.d) / y.v, (x.b - q * y.b) / y.v};
}
// f(x) with f'(x) = slope.
CDual Chain(CDual x, double value, double slope) { return {value, slope * x.g, slope * x.d, slope * x.b}; }
CDual Sqrt(CDual x)
{
    const double r = std::sqrt(x.v);
    return Chain(x, r, 0.5 / r);
}
CDual Exp(CDual x)
{
    const double e = SafeExp(x.v);
    // SafeExp continues with a straight line above its limit: the same slope there.
    return Chain(x, e, x.v > 300.0 ? std::exp(300.0) : e);
}
// max(x, bound) and min(x, bound) with the bound a constant where it wins.
CDual AtLeast(CDual x, double bound) { return x.v < bound ? CDual(bound) : x; }
CDual AtMost(CDual x, double bound) { return x.v > bound ? CDual(bound) : x; }

// Bias-point derivatives as the terminal capacitances of a charge: bulk as the reference, so
// d/dVg = ∂/∂vgs, d/dVd = ∂/∂vds, d/dVs = −(∂/∂vgs + ∂/∂vds + ∂/∂vbs).
struct CTerminalCaps {
    double g, d, s;
};
CTerminalCaps CapsOf(CDual q) { return {q.g, q.d, -(q.g + q.d + q.b)}; }

void StoreCharges(CBsimEvaluation& e, CDual qg, CDual qb, CDual qd)
{
    e.qg = qg.v;
    e.qb = qb.v;
    e.qd = qd.v;
    const CTerminalCaps g = CapsOf(qg), b = CapsOf(qb), d = CapsOf(qd);
    e.caps[kCggb] = g.g;
    e.caps[kCgdb] = g.d;
    e.caps[kCgsb] = g.s;
    e.caps[kCbgb] = b.g;
    e.caps[kCbdb] = b.d;
    e.caps[kCbsb] = b.s;
    e.caps[kCdgb] = d.g;
    e.caps[kCddb] = d.d;
    e.caps[kCdsb] = d.s;
}

// The BSIM1 charge regions shared by the BSIM2 strong-inversion charges: with the threshold
// Vth0 = VFB + PHI + K1·√Vpb (no drain or second-order terms) and the body factor a:
//   accumulation  vgs − vbs − VFB < 0:   Qg = WLCox·(vgb − VFB)
//   depletion     vgs < Vth0:            Qg = WLCox·K1²/2·(√(1 + 4(vgb − VFB)/K1²) − 1)
//   linear        vds < (vgs − Vth0)/a:  Qg = WLCox·(vgs − VFB − PHI − vds/2 + a·vds²/(12·E)),
//                                        E = vgs − Vth0 − a·vds/2 (at least 1e-8)
//                 Qb = WLCox·(VFB + PHI − Vth0 + (1 − a)·vds/2 − (1 − a)·a·vds²/(12·E))
//                 Qd (0/100) = −WLCox·(Vgst/2 − 3a·vds/4 + (a·vds)²/(8E))
//                 Qd (40/60) = −WLCox·(Vgst/2 − a·vds/2 + a·vds·(Vgst²/6 − Vgst·a·vds/8 + (a·vds)²/40)/E²)
//   saturation    Qg = WLCox·(vgs − VFB − PHI − Vgst/(3a)),  Qb = WLCox·(VFB + PHI − Vth0 + (1 − a)·Vgst/(3a)),
//                 Qd = 0 (0/100) or −4/15·WLCox·Vgst (40/60)
// Qb and Qd are zero in accumulation and depletion but for Qb = −Qg. Returns the region code.
int ChannelCharges(CDual vgs, CDual vds, CDual vbs, double vfb, double phi, double k1, CDual sqrtVpb, CDual a,
                   double wlCox, bool zeroHundred, CBsimEvaluation& e)
{
    const CDual vth0 = CDual(vfb + phi) + k1 * sqrtVpb;
    const CDual vgst = vgs - vth0;
    const CDual arg1 = a * vds;
    const CDual arg2 = vgst - 0.5 * arg1;
    const CDual arg3 = vds - arg1;
    const bool tiny = !(arg2.v > 1e-8);
    const CDual ent = tiny ? CDual(1e-8) : arg2;
    const CDual pinchoff = AtLeast(vgst / a, 0.0);
    const CDual vgbFb = vgs - vbs - vfb;
    CDual qg, qb, qd;
    int region;
    if (vgbFb.v < 0) {
        qg = wlCox * vgbFb;
        qb = -qg;
        region = 10;
    } else if (vgs.v < vth0.v) {
        const double k1Square = k1 * k1;
        qg = 0.5 * wlCox * k1Square * (Sqrt(1.0 + 4.0 * vgbFb / k1Square) - 1.0);
        qb = -qg;
        region = 9;
    } else if (vds.v < pinchoff.v) {
        const CDual argl5 = tiny ? CDual(2.0) : arg1 / ent;
        const CDual argl7 = argl5 / 12.0;
        qg = wlCox * (vgs - vfb - phi - 0.5 * vds + vds * argl7);
        qb = wlCox * (CDual(vfb + phi) - vth0 + 0.5 * arg3 - arg3 * argl7);
        if (zeroHundred) {
            qd = -wlCox * (0.5 * vgst - 0.75 * arg1 + 0.125 * arg1 * argl5);
        } else {
            const CDual vcom = vgst * vgst / 6.0 - 0.125 * vgst * arg1 + arg1 * arg1 / 40.0;
            const CDual argl6 = tiny ? CDual(4.0 / 15.0) : vcom / (ent * ent);
            qd = -wlCox * (0.5 * vgst - 0.5 * arg1 + arg1 * argl6);
        }
        region = 6;
    } else {
        const CDual args1 = 1.0 / (3.0 * a);
        qg = wlCox * (vgs - vfb - phi - vgst * args1);
        qb = wlCox * (CDual(vfb + phi) - vth0 + (1.0 - a) * vgst * args1);
        qd = zeroHundred ? CDual(0.0) : -(4.0 / 15.0) * wlCox * vgst;
        region = 1;
    }
    StoreCharges(e, qg, qb, qd);
    return region;
}

// The BSIM2 charges, with the threshold Vth of the current, Vgst = vgs − Vth, the body voltage
// Vb = PHI − Φ (vbs below 0 V, continued above it as the threshold's Φ is), u = vgs − Vb − VFB and
// L = Vth − Vb − VFB:
//   accumulation  u ≤ 0:    Qg = WLCox·u,  Qb = −Qg
//   depletion     vgs ≤ Vth: Qg = WLCox·L/3·(1 − (1 − u/L)³),  Qb = −Qg (the cubic takes the gate
//                            capacitance from WLCox at flat band to 0 at threshold)
//   strong inversion, a unit body factor with the drain voltage scaled by Vgst/Vdsat (x = Vgst·vds/Vdsat
//   reaches Vgst where the current saturates) and the 40/60 partition:
//     linear      Qg = WLCox·(vgs − VFB/3 − x/2 + x²/(12E) − (Vb + 2·Vth)/3),  E = Vgst − x/2
//                 Qd = −WLCox·(Vgst/2 − x/2 + x·(Vgst²/6 − Vgst·x/8 + x²/40)/E²)
//     saturation  Qg = WLCox·(vgs − VFB/3 − Vgst/3 − (Vb + 2·Vth)/3),  Qd = −4/15·WLCox·Vgst
//     both        Qb = WLCox·(Vb − Vth + VFB)/3
// Each region meets the next with its charges. Returns the region code of the strong-inversion part
// (6 linear, 1 saturation), else 0.
int Bsim2Charges(CDual vgs, CDual vds, CDual vbs, const CBsim2Sized& p, CDual phisb, CDual vth, CDual vdsat,
                 CBsimEvaluation& e)
{
    const double w = p.capacitance;
    const CDual bulk = p.phi - phisb;   // vbs, continued above 0 V as the threshold's body term
    const CDual u = vgs - bulk - p.vfb;
    CDual qg, qb, qd;
    int region = 0;
    if (u.v <= 0) {
        qg = w * u;
        qb = -qg;
    } else if (vgs.v <= vth.v) {
        const CDual l = vth - bulk - p.vfb;
        const CDual rest = 1.0 - u / l;
        qg = w * l / 3.0 * (1.0 - rest * rest * rest);
        qb = -qg;
    } else {
        const CDual vgst = vgs - vth;
        const CDual bulkShare = (bulk + 2.0 * vth) / 3.0;
        qb = w * (bulk - vth + p.vfb) / 3.0;
        if (vds.v < vdsat.v) {
            const CDual x = vgst * vds / vdsat;
            const CDual ent = AtLeast(vgst - 0.5 * x, 1e-8);
            qg = w * (vgs - p.vfb / 3.0 - 0.5 * x + x * x / (12.0 * ent) - bulkShare);
            const CDual vcom = vgst * vgst / 6.0 - 0.125 * vgst * x + x * x / 40.0;
            qd = -w * (0.5 * vgst - 0.5 * x + x * vcom / (ent * ent));
            region = 6;
        } else {
            qg = w * (vgs - p.vfb / 3.0 - vgst / 3.0 - bulkShare);
            qd = -(4.0 / 15.0) * w * vgst;
            region = 1;
        }
    }
    StoreCharges(e, qg, qb, qd);
    return region;
}

// P + PL/Leff + PW/Weff′ for the parameter at index and its two terms after it (lengths in µm).
double Sized(const CModel& model, int index, double leffMicrons, double weffMicrons)
{
    const auto value = [&](int i) { return model.values[static_cast<size_t>(i)]; };
    return value(index) + value(index + 1) / leffMicrons + value(index + 2) / weffMicrons;
}
double Value(const CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

} // namespace

CBsimEvaluation BSim1Evaluate(const CBsim1Sized& p, const CBsim1Model& m, double vdsIn, double vbsIn,
                              double vgsIn, bool charges)
{
    CBsimEvaluation e;
    const CDual vgs(vgsIn, 1, 0, 0), vds(vdsIn, 0, 1, 0), vbs(vbsIn, 0, 0, 1);
    const double vdd = m.vdd;

    // Mobility degradation by the gate field (U0) and by the drain field (U1, per micrometre).
    CDual ugs = p.ugsB * vbs + p.ugs;
    if (ugs.v <= 0)
        ugs = 0.0;
    CDual uds = p.udsB * vbs + p.uds + p.udsD * (vds - vdd);
    uds = uds.v <= 0 ? CDual(0.0) : uds / m.leffMicrons;
    CDual eta = p.eta + p.etaB * vbs + p.etaD * (vds - vdd);
    if (eta.v <= 0)
        eta = 0.0;
    else if (eta.v > 1)
        eta = 1.0;

    // Threshold with the body effect and drain-induced barrier lowering.
    const CDual vpb = vbs.v < 0 ? p.phi - vbs : CDual(p.phi);
    const CDual sqrtVpb = Sqrt(vpb);
    const CDual vth = CDual(p.vfb + p.phi) + p.k1 * sqrtVpb - p.k2 * vpb - eta * vds;
    const CDual vgst = vgs - vth;
    const CDual g = 1.0 - 1.0 / (1.744 + 0.8364 * vpb);
    const CDual a = AtLeast(1.0 + 0.5 * g * p.k1 / sqrtVpb, 1.0);
    const CDual arg = AtLeast(1.0 + ugs * vgst, 1.0);

    CDual ids;
    double vdsat = 0;
    if (vgst.v < 0) {
        e.region = 3;
    } else {
        // β between its zero-drain value and its value at VDD: a quadratic with the slope X3MS at
        // VDD, the straight line of that slope beyond.
        const CDual betaVds0 = p.betaZero + p.betaZeroB * vbs;
        const CDual betaVdd = p.betaVdd + p.betaVddB * vbs;
        const double slope = std::max(p.betaVddD, 0.0);
        CDual beta0;
        if (vds.v > vdd) {
            beta0 = betaVdd + slope * (vds - vdd);
        } else {
            const CDual c1 = (betaVds0 - betaVdd + slope * vdd) / (vdd * vdd);
            const CDual c2 = 2.0 * (betaVdd - betaVds0) / vdd - slope;
            beta0 = (c1 * vds + c2) * vds + betaVds0;
        }
        const CDual beta = beta0 / arg;
        const CDual vc = AtLeast(uds * vgst / a, 0.0);
        const CDual term1 = Sqrt(1.0 + 2.0 * vc);
        const CDual k = 0.5 * (1.0 + vc + term1);
        const CDual sat = AtLeast(vgst / (a * Sqrt(k)), 0.0);
        vdsat = sat.v;
        if (vds.v < sat.v) {
            const CDual argl1 = AtLeast(1.0 + uds * vds, 1.0);
            ids = beta * (vgst - 0.5 * a * vds) * vds / argl1;
            e.region = 6;
        } else {
            ids = 0.5 * beta * vgst * vgst / (a * k);
            e.region = 1;
        }
    }

    // Weak inversion, bounded by Ilim so that it fades into the strong-inversion current.
    if (p.n0 < 200) {
        const CDual n = AtLeast(p.n0 + p.nB * vbs + p.nD * vds, 0.5);
        const double vt = m.vt;
        const CDual wds = 1.0 - Exp(-vds / vt);
        const CDual wgs = Exp(vgst / (n * vt));
        const double vtSquare = vt * vt;
        const CDual iexp = 6.04965 * vtSquare * p.betaZero * wgs * wds;
        const double ilimit = 4.5 * vtSquare * p.betaZero;
        ids = ids + ilimit * iexp / (ilimit + iexp);
    }
    e.cdrain = std::max(ids.v, 0.0);
    e.gm = std::max(ids.g, 0.0);
    e.gds = std::max(ids.d, 0.0);
    e.gmbs = std::max(ids.b, 0.0);
    e.von = vth.v;
    e.vdsat = vdsat;

    if (charges) {
        const CDual gq = 1.0 - 1.0 / (1.744 + 0.8364 * vpb);
        const CDual aq = AtLeast(1.0 + 0.5 * gq * p.k1 / sqrtVpb, 1.0);
        e.region = ChannelCharges(vgs, vds, vbs, p.vfb, std::max(0.1, p.phi), p.k1, sqrtVpb, aq, m.wlCox,
                                  m.xpart >= 1, e);
    }
    return e;
}

CBsimEvaluation BSim2Evaluate(const CBsim2Sized& p, const CBsim2Model& m, double vdsIn, double vbsIn,
                              double vgsIn, bool charges)
{
    CBsimEvaluation e;
    // The measured range bounds the biases: beyond a clamp the device is evaluated at the clamp.
    const CDual vbs = vbsIn < m.vbbClamp ? CDual(m.vbbClamp) : CDual(vbsIn, 0, 0, 1);
    const CDual vgs = vgsIn > m.vggClamp ? CDual(m.vggClamp) : CDual(vgsIn, 1, 0, 0);
    const CDual vds = vdsIn > m.vddClamp ? CDual(m.vddClamp) : CDual(vdsIn, 0, 1, 0);
    const double vtm = m.vtm;

    // Threshold: the square-root body effect below vbs = 0, its rational continuation above.
    CDual phisb, t1s;
    if (vbs.v <= 0) {
        phisb = p.phi - vbs;
        t1s = Sqrt(phisb);
    } else {
        const CDual ratio = p.phi / (p.phi + vbs);
        phisb = p.phi * ratio;
        t1s = p.phis3 / (p.phi + 0.5 * vbs);
    }
    const CDual eta = p.eta0 + p.etaB * vbs;
    const CDual ua = p.ua0 + p.uaB * vbs;
    const CDual ub = p.ub0 + p.ubB * vbs;
    const CDual u1s = p.u10 + p.u1B * vbs;
    const CDual vth = CDual(p.vfb + p.phi) + p.k1 * t1s - p.k2 * phisb - eta * vds;
    const CDual vgst = vgs - vth;
    const CDual gg = 1.0 - 1.0 / (1.744 + 0.8364 * phisb);
    const CDual aa = 1.0 + 0.5 * gg * p.k1 / t1s;

    // Effective gate drive: weak inversion below VGLOW, a cubic spline up to VGHIGH.
    const double vghigh = p.vghigh, vglow = p.vglow;
    CDual vgeff;
    bool weak = false;   // below VGLOW the gate drive degrades no mobility
    if (vgst.v >= vghigh || p.n0 == 0.0) {
        vgeff = vgst;
    } else {
        const CDual vof = p.vof0 + p.vofB * vbs + p.vofD * vds;
        const CDual n = p.n0 + p.nB / t1s + p.nD * vds;
        const CDual rate = 0.5 / (n * vtm);
        const CDual exp1 = Exp(AtLeast(-vds / vtm, -30.0));
        const CDual drain = AtLeast(1.0 - exp1, 1e-18);
        const CDual root = Sqrt(2.0 * aa * drain) * vtm;
        if (vgst.v <= vglow) {
            vgeff = root * Exp(0.5 * vof + AtLeast(vgst * rate, -30.0));
            weak = true;
        } else {
            // The cubic through (VGLOW, weak-inversion value, slope) and (VGHIGH, VGHIGH, slope 1).
            const CDual low = root * Exp(0.5 * vof + AtLeast(vglow * rate, -30.0));
            const CDual lowSlope = low * rate;
            const double h = vghigh - vglow;
            const CDual t = (vgst - vglow) / h;
            const CDual t2 = t * t, t3 = t2 * t;
            const CDual h00 = 2.0 * t3 - 3.0 * t2 + 1.0, h10 = t3 - 2.0 * t2 + t;
            const CDual h01 = -2.0 * t3 + 3.0 * t2, h11 = t3 - t2;
            vgeff = h00 * low + h10 * h * lowSlope + h01 * vghigh + h11 * h;
        }
    }

    // Gate-field mobility degradation, velocity saturation and the saturation voltage.
    const CDual drive = weak ? CDual(0.0) : vgeff;
    const CDual uvert = AtLeast(1.0 + drive * (ua + drive * ub), 0.2);
    const CDual vc = u1s / (aa * uvert) * drive;
    const CDual kk = 0.5 * (1.0 + vc + Sqrt(1.0 + 2.0 * vc));
    const CDual vdsat = AtLeast(vgeff / (aa * Sqrt(kk)), 1e-18);

    // β with the MU2 (tanh), MU3 and MU4 output terms; equal to MUS at VDD in saturation.
    const CDual beta0 = p.beta0 + p.beta0B * vbs;
    const CDual betas = p.betas0 + p.betasB * vbs;
    const CDual beta2 = p.beta20 + p.beta2B * vbs + p.beta2G * vgs;
    const CDual beta3 = p.beta30 + p.beta3B * vbs + p.beta3G * vgs;
    const CDual beta4 = p.beta40 + p.beta4B * vbs + p.beta4G * vgs;
    const CDual beta1 = betas - (beta0 + m.vdd * (beta3 - m.vdd * beta4));
    const CDual x = AtMost(beta2 * vds / vdsat, 30.0);
    const CDual e2 = Exp(2.0 * x);
    const CDual tanhX = (e2 - 1.0) / (e2 + 1.0);
    const CDual beta = beta0 + beta1 * tanhX + vds * (beta3 - beta4 * vds);

    CDual ids;
    if (vds.v <= vdsat.v) {
        // U1D lowers the velocity saturation below Vdsat: U1 = U1s·(1 − U1D·(1 − vds/Vdsat)²).
        const CDual below = 1.0 - vds / vdsat;
        const CDual u1 = u1s * (1.0 - p.u1D * below * below);
        const CDual utot = AtLeast(uvert + u1 * vds, 0.5);
        ids = beta * vds * (vgeff - 0.5 * aa * vds) / utot;
        e.region = 6;
    } else {
        ids = beta * vgeff * vgeff / (2.0 * aa * kk * uvert);
        if (p.ai0 != 0.0) {
            const CDual ai = p.ai0 + p.aiB * vbs;
            const CDual bi = p.bi0 + p.biB * vbs;
            ids = ids * (1.0 + ai * Exp(-bi / (vds - vdsat)));
        }
    }
    e.cdrain = ids.v;
    e.gm = ids.g;
    e.gds = std::max(ids.d, 1e-20);
    e.gmbs = ids.b;
    e.von = vth.v;
    e.vdsat = vdsat.v;

    // Charges (XPART > 1: none; without the charge flag none unless a charge output is selected).
    const int xpart = static_cast<int>(m.xpart);
    const bool chargeModel = xpart <= 1 && (charges || xpart < -4);
    if (chargeModel) {
        const int region = Bsim2Charges(vgs, vds, vbs, p, phisb, vth, vdsat, e);
        if (region != 0)
            e.region = region;
    }

    // Output selector: an internal quantity in place of the drain current.
    const double sumCharges = -(e.qg + e.qb + e.qd);
    const double selected[] = {
        e.gm, e.gds, 1.0 / e.gds, e.gmbs, e.qg * 1e12, e.qb * 1e12, e.qd * 1e12, sumCharges * 1e12,
        e.caps[kCggb] * 1e12, e.caps[kCgdb] * 1e12, e.caps[kCgsb] * 1e12,
        -(e.caps[kCggb] + e.caps[kCgdb] + e.caps[kCgsb]) * 1e12, e.caps[kCbgb] * 1e12, e.caps[kCbdb] * 1e12,
        e.caps[kCbsb] * 1e12, -(e.caps[kCbgb] + e.caps[kCbdb] + e.caps[kCbsb]) * 1e12, e.caps[kCdgb] * 1e12,
        e.caps[kCddb] * 1e12, e.caps[kCdsb] * 1e12, -(e.caps[kCdgb] + e.caps[kCddb] + e.caps[kCdsb]) * 1e12,
        -(e.caps[kCggb] + e.caps[kCbgb] + e.caps[kCdgb]) * 1e12,
        -(e.caps[kCgdb] + e.caps[kCbdb] + e.caps[kCddb]) * 1e12,
        -(e.caps[kCgsb] + e.caps[kCbsb] + e.caps[kCdsb]) * 1e12,
    };
    if (xpart <= -2 && xpart >= -24)
        e.cdrain = selected[-xpart - 2];
    else
        e.cdrain = std::max(e.cdrain, 1e-50);
    return e;
}

CBsim1Sized Bsim1SizedOf(const CModel& model, double leff, double weff, double weffOne, double cox)
{
    const double l = leff * 1e6, w = weffOne * 1e6;
    auto sized = [&](int index) { return Sized(model, index, l, w); };
    CBsim1Sized p;
    p.vfb = sized(kB12Vfb);
    p.phi = std::max(sized(kB12Phi), 0.1);
    p.k1 = sized(kB12K1);
    p.k2 = sized(kB12K2);
    if (p.k1 < 0)
        p.k1 = 1e-50;
    if (p.k2 < 0)
        p.k2 = 1e-50;
    p.eta = sized(kB1Eta);
    p.etaB = sized(kB1X2e);
    p.etaD = sized(kB1X3e);
    const double z = weff * cox / leff;   // the mobilities to β values
    p.betaZero = Value(model, kB1Muz) * z;
    p.betaZeroB = sized(kB1X2mz) * z;
    p.betaVdd = sized(kB1Mus) * z;
    p.betaVddB = sized(kB1X2ms) * z;
    p.betaVddD = std::max(sized(kB1X3ms) * z, 0.0);
    p.ugs = sized(kB1U0);
    p.ugsB = sized(kB1X2u0);
    p.uds = sized(kB1U1);
    p.udsB = sized(kB1X2u1);
    p.udsD = sized(kB1X3u1);
    p.n0 = sized(kB1N0);
    p.nB = sized(kB1Nb);
    p.nD = sized(kB1Nd);
    return p;
}

CBsim2Sized Bsim2SizedOf(const CModel& model, double leff, double weff, double weffOne, double cox)
{
    const double l = leff * 1e6, w = weffOne * 1e6;
    auto sized = [&](int index) { return Sized(model, index, l, w); };
    CBsim2Sized p;
    p.vfb = sized(kB12Vfb);
    p.phi = sized(kB12Phi);
    p.k1 = sized(kB12K1);
    p.k2 = sized(kB12K2);
    p.eta0 = sized(kB2Eta0);
    p.etaB = sized(kB2Etab);
    const double mu0 = Value(model, kB2Mu0);
    double mu0b = sized(kB2Mu0b);
    double mus0 = std::max(sized(kB2Mus0), 1.01 * mu0);
    double musb = sized(kB2Musb);
    const double vbb = Value(model, kB2Vbb) < 0 ? Value(model, kB2Vbb) : -Value(model, kB2Vbb);
    if (vbb != 0 && -musb * vbb > mus0 - mu0 - mu0b * vbb)
        musb = -(mus0 - mu0 - mu0b * vbb) / vbb;
    const double z = weff * cox / leff;
    p.beta0 = mu0 * z;
    p.beta0B = mu0b * z;
    p.betas0 = mus0 * z;
    p.betasB = musb * z;
    p.beta20 = sized(kB2Mu20);
    p.beta2B = sized(kB2Mu2b);
    p.beta2G = sized(kB2Mu2g);
    p.beta30 = sized(kB2Mu30) * z;
    p.beta3B = sized(kB2Mu3b) * z;
    p.beta3G = sized(kB2Mu3g) * z;
    p.beta40 = sized(kB2Mu40) * z;
    p.beta4B = sized(kB2Mu4b) * z;
    p.beta4G = sized(kB2Mu4g) * z;
    p.ua0 = sized(kB2Ua0);
    p.uaB = sized(kB2Uab);
    p.ub0 = sized(kB2Ub0);
    p.ubB = sized(kB2Ubb);
    p.u10 = sized(kB2U10);
    p.u1B = sized(kB2U1b);
    p.u1D = sized(kB2U1d);
    p.n0 = std::max(sized(kB2N0), 0.0);
    p.nB = sized(kB2Nb);
    p.nD = sized(kB2Nd);
    p.vof0 = sized(kB2Vof0);
    p.vofB = sized(kB2Vofb);
    p.vofD = sized(kB2Vofd);
    p.ai0 = sized(kB2Ai0);
    p.aiB = sized(kB2Aib);
    p.bi0 = sized(kB2Bi0);
    p.biB = sized(kB2Bib);
    p.vghigh = sized(kB2Vghigh);
    p.vglow = sized(kB2Vglow);
    p.sqrtPhi = p.phi > 0 ? std::sqrt(p.phi) : 0.001;
    p.phis3 = p.sqrtPhi * p.phi;
    p.capacitance = cox * leff * weff * 1e4;
    p.oneThird = p.capacitance / 3.0;
    p.twoThirds = 2.0 * p.capacitance / 3.0;
    const double vdd = Value(model, kB2Vdd);
    p.beta1B = p.betasB - p.beta0B - vdd * (p.beta3B - vdd * p.beta4B);
    return p;
}

CBsimJunctionValues BsimJunctionsAt(const CModel& model, double kelvin, double nominalKelvin)
{
    constexpr double kq = kB12BoltzmannOverCharge;
    constexpr double gapRatio = 1.3454442908342264e20;   // Eg(300.15 K)/(2k·300.15 K)
    const auto eg = [](double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108.0); };
    const auto pbfact = [&](double t) {
        const double vt = kq * t;
        return -2.0 * vt * (1.5 * std::log(t / kB12ReferenceKelvin) + kB12Charge * (gapRatio - eg(t) / (2.0 * kB12Boltzmann * t)));
    };
    CBsimJunctionValues j;
    const double t = kelvin, tn = nominalKelvin;
    j.vt = kq * t;
    const double n = Value(model, kB12N);
    j.nvt = (n > 0 ? n : 1.0) * j.vt;
    const double factor = std::exp(eg(tn) / (kq * tn) - eg(t) / (kq * t));
    // IS and JS not given, or not positive, are 1e-15 A and 1e-4 A/m².
    const auto given = [&](int index) {
        return static_cast<size_t>(index) < model.given.size() && model.given[static_cast<size_t>(index)] != 0;
    };
    const double isGiven = given(kB12Is) ? Value(model, kB12Is) : 0.0;
    const double jsGiven = given(kB12Js) ? Value(model, kB12Js) : 0.0;
    j.is = (isGiven > 0 ? isGiven : 1e-15) * factor;
    j.js = (jsGiven > 0 ? jsGiven : 1e-4) * factor;
    auto potential = [&](double given) {
        const double pb = std::max(given, 0.1);
        const double pbo = (pb - pbfact(tn)) / (tn / kB12ReferenceKelvin);
        return std::pair{pb, (t / kB12ReferenceKelvin) * pbo + pbfact(t)};
    };
    const auto [pb, phiB] = potential(Value(model, kB12Pb));
    const auto [pbsw, phiBsw] = potential(Value(model, kB12Pbsw));
    j.phiB = phiB;
    j.phiBsw = phiBsw;
    auto capacitanceFactor = [&](double grading, double given, double atT) {
        const double pbo = (given - pbfact(tn)) / (tn / kB12ReferenceKelvin);
        return (1.0 + grading * (4e-4 * (t - kB12ReferenceKelvin) - (atT - pbo) / pbo)) /
               (1.0 + grading * (4e-4 * (tn - kB12ReferenceKelvin) - (given - pbo) / pbo));
    };
    const double bottom = capacitanceFactor(Value(model, kB12Mj), pb, phiB);
    const double sidewall = capacitanceFactor(Value(model, kB12Mjsw), pbsw, phiBsw);
    j.cbd = Value(model, kB12Cbd) * bottom;
    j.cbs = Value(model, kB12Cbs) * bottom;
    j.cj = Value(model, kB12Cj) * bottom;
    j.cjsw = Value(model, kB12Cjsw) * sidewall;
    return j;
}

CBsimJunctionCharge BsimJunctionCharge(double v, double cz, double czsw, double phiB, double phiBsw, double mj,
                                       double mjsw)
{
    CBsimJunctionCharge j;
    if (v < 0) {
        const double arg = 1.0 - v / phiB, argsw = 1.0 - v / phiBsw;
        const double sarg = SafeExp(-mj * std::log(arg)), sargsw = SafeExp(-mjsw * std::log(argsw));
        j.charge = phiB * cz * (1.0 - arg * sarg) / (1.0 - mj) + phiBsw * czsw * (1.0 - argsw * sargsw) / (1.0 - mjsw);
        j.capacitance = cz * sarg + czsw * sargsw;
    } else {
        j.charge = v * (cz + czsw) + v * v * (cz * mj * 0.5 / phiB + czsw * mjsw * 0.5 / phiBsw);
        j.capacitance = cz + czsw + v * (cz * mj / phiB + czsw * mjsw / phiBsw);
    }
    return j;
}
