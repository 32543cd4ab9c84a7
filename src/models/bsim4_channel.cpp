// BSIM4 DC equations: junction diodes (dioMod 0-2) with trap-assisted tunnelling, the channel
// current with its threshold, mobility, velocity-saturation and output-resistance terms, impact
// ionisation, GIDL/GISL, gate tunnelling and the bias-dependent resistances (see bsim4_evaluate.h).
//
// Every bias-dependent quantity is a CBiasValue against (Vgs, Vds, Vbs); the conductances are the
// exact derivatives of the currents these lines compute. Where the published model only assigns a
// value (Vdseff = 0 at Vds = 0, the Vdseff ≤ Vds clip) the derivative kept is noted.
#include "models/bsim4_evaluate.h"

#include <algorithm>
#include <cmath>

namespace {

using CB4 = CBiasValue;

// exp with the model's linear continuation above 34 and floor below −34.
CB4 LimitedExp(const CB4& x)
{
    if (x.v > kB4ExpThreshold)
        return Chain(kB4MaxExp * (1.0 + x.v - kB4ExpThreshold), x, kB4MaxExp);
    if (x.v < -kB4ExpThreshold)
        return CB4(kB4MinExp);
    return Exp(x);
}
// exp bounded to [MIN_EXP, MAX_EXP] with no slope outside (the tunnelling prefactors).
CB4 ClampedExp(const CB4& x)
{
    if (x.v > kB4ExpThreshold)
        return CB4(kB4MaxExp);
    if (x.v < -kB4ExpThreshold)
        return CB4(kB4MinExp);
    return Exp(x);
}
CB4 Pow(const CB4& x, double e) { return Exp(e * Log(x)); }

// Saturating Vdseff: Vdsat − ½(T1 + √(T1² + 4δVdsat)), T1 = Vdsat − Vds − δ.
[[gnu::always_inline]] inline CB4 EffectiveVds(const CB4& vdsat, const CB4& vds, double delta)
{
    const CB4 t1 = vdsat - vds - delta;
    const CB4 t2 = Sqrt(t1 * t1 + 4.0 * delta * vdsat);
    CB4 vdseff;
    if (t1.v >= 0.0)
        vdseff = vdsat - 0.5 * (t1 + t2);
    else
        vdseff = vdsat * (1.0 - 2.0 * delta / (t2 - t1));
    return vdseff;
}

// exp(x), with exp(0) = 1 taken without the call: a junction at zero bias (a source tied to its
// bulk) meets it at every load.
inline double ExpAtZeroBias(double x) { return x == 0.0 ? 1.0 : std::exp(x); }

// Trap-assisted tunnelling term exp(−v/(NVt)·vts/(vts − v)) − 1 and its slope against v.
void TrapTunnelling(double v, double vts, double nvtm, double& term, double& slope)
{
    double arg, dArg;
    if (vts - v < vts * 1e-3) {
        arg = -v / nvtm * 1.0e3;
        dArg = -1.0e3 / nvtm;
    } else {
        const double t9 = 1.0 / (vts - v);
        arg = -v / nvtm * vts * t9;
        dArg = -vts / nvtm * (t9 + v * t9 * t9);
    }
    double e, de;
    if (arg > kB4ExpThreshold) {
        e = kB4MaxExp * (1.0 + arg - kB4ExpThreshold);
        de = kB4MaxExp;
    } else if (arg < -kB4ExpThreshold) {
        e = kB4MinExp;
        de = 0.0;
    } else {
        e = ExpAtZeroBias(arg);
        de = e;
    }
    term = e - 1.0;
    slope = de * dArg;
}

struct CDiodeSide {
    double isat;            // saturation current of the side
    double nvtm;            // emission coefficient · Vtm
    double bv, xjbv, xExpBv;
    double vjmFwd, vjmRev, ivjmFwd, ivjmRev, slpFwd, slpRev;
};

// One junction diode by dioMod, with GMIN; returns the current, sets the conductance.
double DiodeCurrent(int dioMod, const CDiodeSide& d, double v, double gmin, double& g)
{
    if (d.isat <= 0.0) {
        g = gmin;
        return gmin * v;
    }
    const double nv = d.nvtm;
    if (dioMod == 0) {
        const double ev = ExpAtZeroBias(v / nv);
        const double t1 = d.xjbv * std::exp(-(d.bv + v) / nv);
        g = d.isat * (ev + t1) / nv + gmin;
        return d.isat * (ev + d.xExpBv - t1 - 1.0) + gmin * v;
    }
    if (dioMod == 1) {
        const double t2 = v / nv;
        if (t2 < -kB4ExpThreshold) {
            g = gmin;
            return d.isat * (kB4MinExp - 1.0) + gmin * v;
        }
        if (v <= d.vjmFwd) {
            const double ev = ExpAtZeroBias(t2);
            g = d.isat * ev / nv + gmin;
            return d.isat * (ev - 1.0) + gmin * v;
        }
        const double t0 = d.ivjmFwd / nv;
        g = t0 + gmin;
        return d.ivjmFwd - d.isat + t0 * (v - d.vjmFwd) + gmin * v;
    }
    // dioMod 2: breakdown with both linear continuations.
    auto expSlope = [&](double& e) {
        const double t0 = v / nv;
        if (t0 < -kB4ExpThreshold) {
            e = kB4MinExp;
            return 0.0;
        }
        e = ExpAtZeroBias(t0);
        return e / nv;
    };
    if (v < d.vjmRev) {
        double ev;
        const double dev = expSlope(ev);
        const double t1 = ev - 1.0;
        const double t2 = d.ivjmRev + d.slpRev * (v - d.vjmRev);
        g = dev * t2 + t1 * d.slpRev + gmin;
        return t1 * t2 + gmin * v;
    }
    if (v <= d.vjmFwd) {
        double ev;
        const double dev = expSlope(ev);
        const double t1 = (d.bv + v) / nv;
        double t2, t3;
        if (t1 > kB4ExpThreshold) {
            t2 = kB4MinExp;
            t3 = 0.0;
        } else {
            t2 = std::exp(-t1);
            t3 = -t2 / nv;
        }
        g = d.isat * (dev - d.xjbv * t3) + gmin;
        return d.isat * (ev + d.xExpBv - 1.0 - d.xjbv * t2) + gmin * v;
    }
    g = d.slpFwd + gmin;
    return d.ivjmFwd + d.slpFwd * (v - d.vjmFwd) + gmin * v;
}

// The published poly-depletion with the derivative riding on vgs.
[[gnu::always_inline]] inline CB4 PolyDepletion(double phi, double ngate, double epsgate, double coxe, const CB4& vgs)
{
    if (!(ngate > 1e18 && ngate < 1e35 && vgs.v > phi && epsgate != 0.0))
        return vgs;
    const double t1 = 1.0e6 * kB4ChargePoly * epsgate * ngate / (coxe * coxe);
    const CB4 t8 = vgs - phi;
    const CB4 t4 = Sqrt(1.0 + 2.0 * t8 / t1);
    const CB4 t2 = 2.0 * t8 / (t4 + 1.0);
    const CB4 t3 = 0.5 * t2 * t2 / t1;
    const CB4 t7 = 1.12 - t3 - 0.05;
    const CB4 t6 = Sqrt(t7 * t7 + 0.224);
    const CB4 t5 = 1.12 - 0.5 * (t7 + t6);
    return vgs - t5;
}

} // namespace

CBiasValue Bsim4PolyDepletion(double phi, double ngate, double epsgate, double coxe, const CBiasValue& vgs)
{
    return PolyDepletion(phi, ngate, epsgate, coxe, vgs);
}

int Bsim4PolyDepletion(double phi, double ngate, double epsgate, double coxe, double vgs, double& vgsEff,
                       double& dvgsEffDvg)
{
    const CB4 r = PolyDepletion(phi, ngate, epsgate, coxe, CB4(vgs, 1, 0, 0));
    vgsEff = r.v;
    dvgsEffDvg = r.g;
    return 0;
}

CBsim4Bias Bsim4BiasFromTerminals(double vds, double vgs, double vbs, double gmin)
{
    CBsim4Bias b;
    b.vbsJct = vbs;
    b.vbdJct = vbs - vds;
    b.gmin = gmin;
    b.vges = b.vgms = vgs;
    if (vds >= 0.0) {
        b.mode = 1;
        b.vds = vds;
        b.vgs = vgs;
        b.vbs = vbs;
    } else {
        b.mode = -1;
        b.vds = -vds;
        b.vgs = vgs - vds;
        b.vbs = vbs - vds;
    }
    b.vdes = vds;
    return b;
}

// ---- Junction currents ----

CBsim4Junctions Bsim4JunctionCurrents(const CBsim4Model& m, const CBsim4Size& s, double vbsJct, double vbdJct,
                                      double gmin)
{
    CBsim4Junctions j;
    CDiodeSide src{};
    src.isat = (s.aseff <= 0.0 && s.pseff <= 0.0)
                   ? 0.0
                   : s.aseff * m.sjctTempSatCurDensity + s.pseff * m.sjctSidewallTempSatCurDensity +
                         s.p.weffCJ * s.nf * m.sjctGateSidewallTempSatCurDensity;
    src.nvtm = m.vtm * m.V(kB4Njs);
    src.bv = m.V(kB4Bvs);
    src.xjbv = m.V(kB4Xjbvs);
    src.xExpBv = s.xExpBVS;
    src.vjmFwd = s.vjsmFwd;
    src.vjmRev = s.vjsmRev;
    src.ivjmFwd = s.iVjsmFwd;
    src.ivjmRev = s.iVjsmRev;
    src.slpFwd = s.sslpFwd;
    src.slpRev = s.sslpRev;
    CDiodeSide drn{};
    drn.isat = (s.adeff <= 0.0 && s.pdeff <= 0.0)
                   ? 0.0
                   : s.adeff * m.djctTempSatCurDensity + s.pdeff * m.djctSidewallTempSatCurDensity +
                         s.p.weffCJ * s.nf * m.djctGateSidewallTempSatCurDensity;
    drn.nvtm = m.vtm * m.V(kB4Njd);
    drn.bv = m.V(kB4Bvd);
    drn.xjbv = m.V(kB4Xjbvd);
    drn.xExpBv = s.xExpBVD;
    drn.vjmFwd = s.vjdmFwd;
    drn.vjmRev = s.vjdmRev;
    drn.ivjmFwd = s.iVjdmFwd;
    drn.ivjmRev = s.iVjdmRev;
    drn.slpFwd = s.dslpFwd;
    drn.slpRev = s.dslpRev;
    j.cbs = DiodeCurrent(m.dioMod, src, vbsJct, gmin, j.gbs);
    j.cbd = DiodeCurrent(m.dioMod, drn, vbdJct, gmin, j.gbd);

    // Trap-assisted tunnelling and recombination (reverse bias) of the bottom, sidewall and
    // gate-edge parts of each junction, with the thermal voltage at the nominal temperature.
    struct CTrap {
        double revSat, vts, njts;
    };
    const CTrap sourceTraps[] = {{s.sjctTempRevSatCur, m.V(kB4Vtss), m.njtsstemp},
                                 {s.sswTempRevSatCur, m.V(kB4Vtssws), m.njtsswstemp},
                                 {s.sswgTempRevSatCur, m.V(kB4Vtsswgs), m.njtsswgstemp}};
    const CTrap drainTraps[] = {{s.djctTempRevSatCur, m.V(kB4Vtsd), m.njtsdtemp},
                                {s.dswTempRevSatCur, m.V(kB4Vtsswd), m.njtsswdtemp},
                                {s.dswgTempRevSatCur, m.V(kB4Vtsswgd), m.njtsswgdtemp}};
    for (const CTrap& t : sourceTraps) {
        double term, slope;
        TrapTunnelling(vbsJct, t.vts, m.vtm0 * t.njts, term, slope);
        j.cbs -= t.revSat * term;
        j.gbs -= t.revSat * slope;
    }
    for (const CTrap& t : drainTraps) {
        double term, slope;
        TrapTunnelling(vbdJct, t.vts, m.vtm0 * t.njts, term, slope);
        j.cbd -= t.revSat * term;
        j.gbd -= t.revSat * slope;
    }
    return j;
}

// ---- DC channel ----

CBiasValue Bsim4GateDrive(const CBiasValue& vgst, const CBiasValue& n, double vtm, double mstar, double voffcbn,
                          double coxe, double cdep0)
{
    const CB4 t0 = n * vtm;
    const CB4 t1 = mstar * vgst;
    const CB4 t2 = t1 / t0;
    CB4 t10;
    if (t2.v > kB4ExpThreshold)
        t10 = t1;
    else if (t2.v < -kB4ExpThreshold)
        t10 = vtm * std::log(1.0 + kB4MinExp) * n;
    else
        t10 = n * (vtm * Log(1.0 + Exp(t2)));
    const CB4 u1 = voffcbn - (1.0 - mstar) * vgst;
    const CB4 u2 = u1 / t0;
    CB4 t9;
    if (u2.v < -kB4ExpThreshold)
        t9 = mstar + coxe * kB4MinExp / cdep0 * n;
    else if (u2.v > kB4ExpThreshold)
        t9 = mstar + coxe * kB4MaxExp / cdep0 * n;
    else
        t9 = mstar + n * (coxe / cdep0 * Exp(u2));
    return t10 / t9;
}

CBsim4Dc Bsim4Channel(const CBsim4Model& m, const CBsim4Size& s, const CBsim4Bias& bias)
{
    CBsim4Dc out;
    Bsim4Channel(m, s, bias, out);
    return out;
}

void Bsim4Channel(const CBsim4Model& m, const CBsim4Size& s, const CBsim4Bias& bias, CBsim4Dc& out)
{
    out = CBsim4Dc{};
    out.junction = Bsim4JunctionCurrents(m, s, bias.vbsJct, bias.vbdJct, bias.gmin);
    out.Vds = bias.vds;
    out.Vgs = bias.vgs;
    out.Vbs = bias.vbs;
    out.mode = bias.mode;
    const CB4 Vgs(bias.vgs, 1, 0, 0), Vds(bias.vds, 0, 1, 0), Vbs(bias.vbs, 0, 0, 1);
    // The terminal voltages in the same variables (for the terminal-frame quantities).
    const CB4 vdsT = bias.mode > 0 ? Vds : -Vds;
    const CB4 vgsT = bias.mode > 0 ? Vgs : Vgs - Vds;
    const CB4 vbsT = bias.mode > 0 ? Vbs : Vbs - Vds;
    const CB4 vgdT = vgsT - vdsT, vbdT = vbsT - vdsT;

    const double vtm = m.vtm, vtm0 = m.vtm0;
    const double leff = s.p.leff, nf = s.nf;
    const double coxe = m.coxe;
    const bool mtrl = m.mtrlMod != 0;
    const double toxel = m.toxe;       // EOT with mtrlMod
    const double epsroxl = m.epsrox;   // 3.9 with mtrlMod
    const double epssubl = m.epssub;   // EPSRSUB·ε0 with mtrlMod

    // Effective body bias: the smooth clamp at vbsc, then the forward-bias bound at 0.95·φs.
    CB4 vbseff;
    {
        const CB4 t0 = Vbs - s.vbsc - 0.001;
        const CB4 t1 = Sqrt(t0 * t0 - 0.004 * s.vbsc);
        if (t0.v >= 0.0)
            vbseff = s.vbsc + 0.5 * (t0 + t1);
        else
            vbseff = s.vbsc * (1.0 + (-0.002) / (t1 - t0));
        const double t9 = 0.95 * s.p.phi;
        const CB4 u0 = t9 - vbseff - 0.001;
        const CB4 u1 = Sqrt(u0 * u0 + 0.004 * t9);
        vbseff = t9 - 0.5 * (u0 + u1);
    }
    const CB4 phis = s.p.phi - vbseff;
    const CB4 sqrtPhis = Sqrt(phis);
    const CB4 xdep = s.p.xdep0 * sqrtPhis / s.p.sqrtPhi;

    // Threshold voltage.
    const CB4 sqrtXdep = Sqrt(xdep);
    const double v0 = s.p.vbi - s.p.phi;
    auto bodyFactor = [](const CB4& t0) {
        if (t0.v >= -0.5)
            return 1.0 + t0;
        return (1.0 + 3.0 * t0) / (3.0 + 8.0 * t0);
    };
    const CB4 lt1 = m.factor1 * sqrtXdep * bodyFactor(s.p.dvt2 * vbseff);
    const CB4 ltw = m.factor1 * sqrtXdep * bodyFactor(s.p.dvt2w * vbseff);
    auto shortChannel = [](const CB4& t0) {
        if (t0.v < kB4ExpThreshold) {
            const CB4 t1 = Exp(t0);
            const CB4 t2 = t1 - 1.0;
            return t1 / (t2 * t2 + 2.0 * t1 * kB4MinExp);
        }
        return CB4(1.0 / (kB4MaxExp - 2.0));
    };
    const CB4 theta0 = shortChannel(s.p.dvt1 * leff / lt1);
    const CB4 thetavth = s.p.dvt0 * theta0;
    out.thetavth = thetavth.v;
    const CB4 deltVth = thetavth * v0;
    // (With DVT0W = 0 the term is zero: its exponential is not worked out.)
    const CB4 narrowTerm =
        s.p.dvt0w == 0.0 ? CB4(0.0) : s.p.dvt0w * shortChannel(s.p.dvt1w * s.p.weff * leff / ltw) * v0;
    const double tempRatio = m.temp / m.tnom - 1.0;
    const double lpe = std::sqrt(1.0 + s.p.lpe0 / leff);
    const CB4 tempTerm = s.p.k1ox * (lpe - 1.0) * s.p.sqrtPhi + (s.p.kt1 + s.p.kt1l / leff + s.p.kt2 * vbseff) * tempRatio;
    const double vthNarrowW = toxel * s.p.phi / (s.p.weff + s.p.w0);
    CB4 eta = s.eta0 + s.p.etab * vbseff;
    if (eta.v < 1.0e-4)
        eta = (2.0e-4 - eta) / (3.0 - 2.0e4 * eta);
    const CB4 diblSft = eta * s.p.theta0vb0 * Vds;
    const double lpeVb = std::sqrt(1.0 + s.p.lpeb / leff);
    CB4 vth = m.type * s.vth0 + (s.p.k1ox * sqrtPhis - s.p.k1 * s.p.sqrtPhi) * lpeVb - s.k2ox * vbseff - deltVth -
              narrowTerm + (s.p.k3 + s.p.k3b * vbseff) * vthNarrowW + tempTerm - diblSft;

    // Subthreshold swing factor; its depletion term takes the substrate permittivity of the material
    // row (EPSRSUB·ε0 with MTRLMOD 1), as the reference simulator does.
    const CB4 epsOverXdep = epssubl / xdep;
    out.nstar = (vtm * kB4InvChargeDc * (coxe + epsOverXdep + s.p.cit)).v;
    CB4 n;
    {
        const CB4 tmp3 = s.p.cdsc + s.p.cdscb * vbseff + s.p.cdscd * Vds;
        const CB4 tmp4 = (s.p.nfactor * epsOverXdep + tmp3 * theta0 + s.p.cit) / coxe;
        n = tmp4.v >= -0.5 ? 1.0 + tmp4 : (1.0 + 3.0 * tmp4) / (3.0 + 8.0 * tmp4);
    }
    // Drain-induced threshold shift of the pocket implant (DITS) and its second-order form.
    if (s.p.dvtp0 > 0.0) {
        const CB4 t0 = -s.p.dvtp1 * Vds;
        const CB4 t2 = t0.v < -kB4ExpThreshold ? CB4(kB4MinExp) : Exp(t0);
        const CB4 t3 = leff + s.p.dvtp0 * (1.0 + t2);
        const double vtmDits = m.tempMod < 2 ? vtm : vtm0;
        vth = vth - n * (vtmDits * Log(leff / t3));
    }
    if (s.p.dvtp4 != 0.0 && s.p.dvtp2factor != 0.0) {
        const CB4 e = LimitedExp(2.0 * s.p.dvtp4 * Vds);
        vth = vth - s.p.dvtp2factor * (e - 1.0) / (e + 1.0);
    }
    out.von = vth.v;

    // Poly depletion of the terminal gate-source and gate-drain voltages.
    const double epsgate = mtrl ? m.V(kB4Epsrgate) * kB4Eps0Device : kB4EpsSi;
    const double polyPhi = s.vfb + s.p.phi;
    // Each against its own voltage first (the slopes stored, and GIDL/GISL read them so); the
    // terminal voltages' derivatives are ±1 or 0 in every variable, so the chain rule applied to
    // these slopes gives exactly what the same lines would give on the terminal voltages.
    const CB4 ownVgsEff = PolyDepletion(polyPhi, s.p.ngate, epsgate, coxe, CB4(vgsT.v, 1, 0, 0));
    const CB4 ownVgdEff = PolyDepletion(polyPhi, s.p.ngate, epsgate, coxe, CB4(vgdT.v, 1, 0, 0));
    const CB4 vgsEffT = Chain(ownVgsEff.v, vgsT, ownVgsEff.g);
    const CB4 vgdEffT = Chain(ownVgdEff.v, vgdT, ownVgdEff.g);
    out.vgs_eff = ownVgsEff.v;
    out.dvgs_eff_dvg = ownVgsEff.g;
    out.vgd_eff = ownVgdEff.v;
    out.dvgd_eff_dvg = ownVgdEff.g;
    const CB4 vgsEff = bias.mode > 0 ? vgsEffT : vgdEffT;   // the channel's gate-source voltage
    const CB4 vgst = vgsEff - vth;

    // Effective gate drive.
    const CB4 vgsteff = Bsim4GateDrive(vgst, n, vtm, s.p.mstar, s.p.voffcbn, coxe, s.p.cdep0);
    out.Vgsteff = vgsteff.v;

    // Effective width and the source-drain resistance of rdsMod 0.
    const CB4 sqrtPhisShift = sqrtPhis - s.p.sqrtPhi;
    CB4 weff = s.p.weff - 2.0 * (s.p.dwg * vgsteff + s.p.dwb * sqrtPhisShift);
    if (weff.v < 2.0e-8) {
        const CB4 t0 = 1.0 / (6.0e-8 - 2.0 * weff);
        weff = 2.0e-8 * (4.0e-8 - weff) * t0;
    }
    CB4 rds(0.0);
    if (m.rdsMod != 1) {
        const CB4 t0 = 1.0 + s.p.prwg * vgsteff;
        const CB4 t2 = 1.0 / t0 + s.p.prwb * sqrtPhisShift;
        const CB4 t3 = t2 + Sqrt(t2 * t2 + 0.01);
        rds = s.p.rdswmin + t3 * (s.p.rds0 * 0.5);
        out.grdsw = rds.v > 0.0 ? nf / rds.v : 0.0;
    }
    out.rds = rds.v;

    // Bulk-charge factor.
    CB4 abulk0, abulk;
    {
        const CB4 t1 = 0.5 * s.p.k1ox * lpeVb / sqrtPhis + s.k2ox - s.p.k3b * vthNarrowW;
        const CB4 t9 = Sqrt(s.p.xj * xdep);
        const CB4 t5 = leff / (leff + 2.0 * t9);
        const CB4 t2 = s.p.a0 * t5 + s.p.b0 / (s.p.weff + s.p.b1);
        abulk0 = 1.0 + t1 * t2;
        abulk = abulk0 - t1 * (s.p.ags * s.p.a0 * t5 * t5 * t5) * vgsteff;
        if (abulk0.v < 0.1)
            abulk0 = (0.2 - abulk0) / (3.0 - 20.0 * abulk0);
        if (abulk.v < 0.1)
            abulk = (0.2 - abulk) / (3.0 - 20.0 * abulk);
        out.Abulk = abulk.v;
        const CB4 k = s.p.keta * vbseff;
        const CB4 ketaFactor = k.v >= -0.9 ? 1.0 / (1.0 + k) : (17.0 + 20.0 * k) / (0.8 + k);
        abulk = abulk * ketaFactor;
        abulk0 = abulk0 * ketaFactor;
    }

    // Mobility.
    CB4 ueff;
    {
        const double fieldShift =
            (mtrl && m.mtrlCompatMod == 0) ? 2.0 * m.type * (m.V(kB4Phig) - m.V(kB4Easub) - 0.5 * m.eg0 + 0.45) : 0.0;
        CB4 t5;
        if (m.mobMod == 0 || m.mobMod == 1 || m.mobMod == 2) {
            const CB4 t12 = Sqrt(vth * vth + 0.0001);
            const CB4 t10 = toxel / (vgsteff + 2.0 * t12);
            const CB4 coulomb = s.p.ud * t10 * t10 * vth * vth;
            if (m.mobMod == 0) {
                const CB4 t3 = (vgsteff + vth + vth - fieldShift) / toxel;
                t5 = t3 * (s.p.ua + s.p.uc * vbseff + s.p.ub * t3) + coulomb;
            } else if (m.mobMod == 1) {
                const CB4 t3 = (vgsteff + vth + vth - fieldShift) / toxel;
                t5 = t3 * (s.p.ua + s.p.ub * t3) * (1.0 + s.p.uc * vbseff) + coulomb;
            } else {
                const CB4 t1 = Pow((vgsteff + s.vtfbphi1) / toxel, s.p.eu);
                t5 = t1 * (s.p.ua + s.p.uc * vbseff) + coulomb;
            }
        } else {
            const CB4 t1 = Pow((vgsteff + s.vtfbphi1) * 1.0e-8 / toxel / 6.0, s.p.eu);
            const CB4 t10 = Pow(0.5 + 0.5 * vgsteff / s.p.vgsteffVth, s.p.ucs);
            t5 = t1 * (s.p.ua + s.p.uc * vbseff) + s.p.ud / t10;
        }
        const CB4 denomi = t5.v >= -0.8 ? 1.0 + t5 : (0.6 + t5) / (7.0 + 10.0 * t5);
        ueff = s.u0temp / denomi;
    }
    out.ueff = ueff.v;

    // Saturation voltage.
    const CB4 wvcox = weff * s.vsattemp * coxe;
    const CB4 wvcoxRds = wvcox * rds;
    CB4 esat = 2.0 * s.vsattemp / ueff;
    CB4 esatL = esat * leff;
    CB4 lambda;
    if (s.p.a1 == 0.0) {
        lambda = CB4(s.p.a2);
    } else if (s.p.a1 > 0.0) {
        const double t0 = 1.0 - s.p.a2;
        const CB4 t1 = t0 - s.p.a1 * vgsteff - 0.0001;
        lambda = s.p.a2 + t0 - 0.5 * (t1 + Sqrt(t1 * t1 + 0.0004 * t0));
    } else {
        const CB4 t1 = s.p.a2 + s.p.a1 * vgsteff - 0.0001;
        lambda = 0.5 * (t1 + Sqrt(t1 * t1 + 0.0004 * s.p.a2));
    }
    const CB4 vgst2Vtm = vgsteff + 2.0 * vtm;
    CB4 vdsat;
    if (rds.v == 0.0 && lambda.v == 1.0) {
        vdsat = esatL * vgst2Vtm / (abulk * esatL + vgst2Vtm);
    } else {
        const CB4 t9 = abulk * wvcoxRds;
        const CB4 t7 = vgst2Vtm * t9;
        const CB4 t6 = vgst2Vtm * wvcoxRds;
        const CB4 t0 = 2.0 * abulk * (t9 - 1.0 + 1.0 / lambda);
        const CB4 t1 = vgst2Vtm * (2.0 / lambda - 1.0) + abulk * esatL + 3.0 * t7;
        const CB4 t2 = vgst2Vtm * (esatL + 2.0 * t6);
        const CB4 t3 = Sqrt(t1 * t1 - 2.0 * t0 * t2);
        vdsat = (t1 - t3) / t0;
    }
    out.vdsat = vdsat.v;

    // Effective drain voltage.
    CB4 vdseff = EffectiveVds(vdsat, Vds, s.p.delta);
    if (Vds.v == 0.0)
        vdseff = CB4(0.0, 0.0, vdseff.d, 0.0);   // the drain slope stays, as published
    if (vdseff.v > Vds.v)
        vdseff.v = Vds.v;                        // value only, as published
    const CB4 diffVds = Vds - vdseff;
    out.Vdseff = vdseff.v;

    // Velocity overshoot.
    if (m.Given(kB4Lambda) && s.p.lambda > 0.0) {
        const CB4 t1 = leff * ueff;
        const CB4 t2 = s.p.lambda / t1;
        const CB4 t6 = 1.0 + diffVds / (esat * s.p.litl);
        const CB4 t8 = 1.0 - 2.0 / (t6 * t6 + 1.0);
        esatL = esatL * (1.0 + t2 * t8);
        esat = esatL / leff;
    }
    out.EsatL = esatL.v;

    // Early voltage at saturation.
    const CB4 vasat = (esatL + vdsat + 2.0 * (wvcoxRds * vgsteff) * (1.0 - 0.5 * abulk * vdsat / vgst2Vtm)) /
                      (2.0 / lambda - 1.0 + wvcoxRds * abulk);

    // Linear current with the charge-centroid oxide capacitance.
    CB4 coxeff, beta, gche, idl;
    {
        const CB4 t0 = (vgsteff + s.vtfbphi2) / (2.0e8 * s.toxp);
        const CB4 tcen = m.V(kB4Ados) * 1.9e-9 / (1.0 + Pow(t0, m.V(kB4Bdos) * 0.7));
        coxeff = epssubl * s.coxp / (epssubl + s.coxp * tcen);
        const CB4 coxeffWovL = coxeff * weff / leff;
        beta = ueff * coxeffWovL;
        const CB4 abovVgst2Vtm = abulk / vgst2Vtm;
        out.AbovVgst2Vtm = abovVgst2Vtm.v;
        const CB4 fgche1 = vgsteff * (1.0 - 0.5 * vdseff * abovVgst2Vtm);
        const CB4 fgche2 = 1.0 + vdseff / esatL;
        gche = beta * fgche1 / fgche2;
        idl = gche / (1.0 + gche * rds);
    }
    out.Coxeff = coxeff.v;
    out.beta = beta.v;
    out.gche = gche.v;

    // Output resistance: pocket-implant degradation, PVAG, CLM, DIBL, DITS and SCBE.
    const CB4 fp = s.p.fprout <= 0.0 ? CB4(1.0) : 1.0 / (1.0 + s.p.fprout * std::sqrt(leff) / vgst2Vtm);
    CB4 pvagTerm;
    {
        const CB4 t9 = s.p.pvag / esatL * vgsteff;
        pvagTerm = t9.v > -0.9 ? 1.0 + t9 : (0.8 + t9) / (17.0 + 20.0 * t9);
    }
    CB4 vaclm(kB4MaxExp), cclm(kB4MaxExp);
    if (s.p.pclm > kB4MinExp && diffVds.v > 1.0e-10) {
        const CB4 t0 = 1.0 + rds * idl;
        const CB4 t1 = leff + vdsat / esat;
        cclm = fp * pvagTerm * t0 * t1 / (s.p.pclm * s.p.litl);
        vaclm = cclm * diffVds;
    }
    CB4 vadibl(kB4MaxExp);
    if (s.p.thetaRout > kB4MinExp) {
        const CB4 t8 = abulk * vdsat;
        const CB4 t0 = vgst2Vtm * t8;
        const CB4 t1 = vgst2Vtm + t8;
        vadibl = (vgst2Vtm - t0 / t1) / s.p.thetaRout;
        const CB4 t7 = s.p.pdiblcb * vbseff;
        if (t7.v >= -0.9)
            vadibl = vadibl / (1.0 + t7);
        else
            vadibl = vadibl * ((17.0 + 20.0 * t7) / (0.8 + t7));
        vadibl = vadibl * pvagTerm;
    }
    const CB4 va = vasat + vaclm;
    CB4 vadits(kB4MaxExp);
    if (s.p.pdits > kB4MinExp) {
        const CB4 t0 = s.p.pditsd * Vds;
        const CB4 t1 = t0.v > kB4ExpThreshold ? CB4(kB4MaxExp) : Exp(t0);
        vadits = (1.0 + (1.0 + m.V(kB4Pditsl) * leff) * t1) / s.p.pdits * fp;
    }
    CB4 vascbe(kB4MaxExp);
    if (s.p.pscbe2 > 0.0 && s.p.pscbe1 >= 0.0) {
        if (diffVds.v > s.p.pscbe1 * s.p.litl / kB4ExpThreshold)
            vascbe = leff * Exp(s.p.pscbe1 * s.p.litl / diffVds) / s.p.pscbe2;
        else
            vascbe = CB4(kB4MaxExp * leff / s.p.pscbe2);
    }
    CB4 idsa = idl * (1.0 + diffVds / vadibl);
    idsa = idsa * (1.0 + diffVds / vadits);
    idsa = idsa * (1.0 + Log(va / vasat) / cclm);

    // Impact ionisation.
    CB4 isub(0.0);
    {
        const double alpha = s.p.alpha0 + s.p.alpha1 * leff;
        if (alpha > 0.0 && s.p.beta0 > 0.0) {
            const double t2 = alpha / leff;
            CB4 t1;
            if (diffVds.v > s.p.beta0 / kB4ExpThreshold)
                t1 = t2 * diffVds * Exp(-s.p.beta0 / diffVds);
            else
                t1 = t2 * kB4MinExp * diffVds;
            isub = t1 * idsa * vdseff;
        }
    }
    const CB4 ids = idsa * (1.0 + diffVds / vascbe);
    CB4 cdrain = ids * vdseff;

    // Source-end velocity limit.
    if (m.Given(kB4Vtl) && s.p.vtl > 0.0) {
        const CB4 vs = cdrain / (leff * coxeff * weff / leff) / vgsteff;
        const CB4 t1 = vs / (s.p.vtl * s.p.tfactor);
        if (t1.v > 0.0) {
            constexpr double kPower = 2.0 * 3.0;
            const CB4 fsevl = 1.0 / Pow(1.0 + Pow(t1, kPower), 1.0 / kPower);
            cdrain = cdrain * fsevl;
        }
    }
    out.IdovVds = std::max(ids.v, 1.0e-9) * nf;

    // Gate-charge response conductance.
    if (s.rgateMod > 1 || s.trnqsMod != 0 || s.acnqsMod != 0) {
        CB4 gcrg = s.p.xrcrg1 * (s.p.xrcrg2 * vtm * beta + ids) * nf;
        if (s.rgateMod == 2)
            gcrg = s.grgeltd * gcrg / (s.grgeltd + gcrg);
        out.gcrg = gcrg.v;
        out.gcrgg = gcrg.g;
        out.gcrgd = gcrg.d;
        out.gcrgb = gcrg.b;
        out.gcrgs = -(gcrg.g + gcrg.d + gcrg.b);
    }

    // Bias-dependent external source and drain resistances (terminal frame).
    if (m.rdsMod == 1) {
        const CB4 vgsL(vgsT.v, 1, 0, 0), vbsL(vbsT.v, 0, 0, 1);   // (vgs, ·, vbs) of the source side
        const CB4 vgdL(vgdT.v, 1, 0, 0), vbdL(vbdT.v, 0, 0, 1);   // (vgd, ·, vbd) of the drain side
        auto seriesR = [&](const CB4& vg, const CB4& vb, double r0, double rmin) {
            const CB4 t0 = vg - s.p.vfbsd;
            const CB4 smooth = 0.5 * (t0 + Sqrt(t0 * t0 + 1.0e-4));
            const CB4 t2 = 1.0 / (1.0 + s.p.prwg * smooth) - s.p.prwb * vb;
            const CB4 t3 = t2 + Sqrt(t2 * t2 + 0.01);
            return rmin + t3 * (r0 * 0.5);
        };
        const CB4 rs = seriesR(vgsL, vbsL, s.p.rs0, s.p.rswmin);
        const CB4 rd = seriesR(vgdL, vbdL, s.p.rd0, s.p.rdwmin);
        const CB4 gstot = s.sourceConductance / (1.0 + s.sourceConductance * rs);
        const CB4 gdtot = s.drainConductance / (1.0 + s.drainConductance * rd);
        const double vded = bias.vdes - vdsT.v;
        out.gstot = gstot.v;
        out.gstotg = bias.vses * gstot.g;
        out.gstotd = 0.0;
        out.gstotb = bias.vses * gstot.b;
        out.gstots = -(out.gstotg + out.gstotd + out.gstotb);
        out.gdtot = gdtot.v;
        out.gdtotg = vded * gdtot.g;
        out.gdtotb = vded * gdtot.b;
        out.gdtots = 0.0;
        out.gdtotd = -(out.gdtotg + out.gdtotb + out.gdtots);
    }

    // GIDL (terminal drain, against vds, vgs, vbs) and GISL (terminal source, against vsd, vgd, vbd).
    {
        const double toxTerm = mtrl ? m.V(kB4Epsrsub) * toxel / epsroxl : 3.0 * toxel;
        const double vfbsdTerm = mtrl ? s.p.vfbsd : 0.0;
        // Terminal-frame variables of their own: GIDL source referenced, GISL drain referenced.
        const double vdsv = vdsT.v, vgsv = vgsT.v, vbsv = vbsT.v;
        const CB4 gVds(vdsv, 0, 1, 0), gVgs(vgsv, 1, 0, 0), gVbs(vbsv, 0, 0, 1);
        const CB4 gVbd = gVbs - gVds;
        // The effective gate voltages as functions of their own terminal voltage.
        // With rdsMod 1 the published load reads the gate voltages smoothed by the series-resistance
        // block here, not the poly-depleted ones.
        // (Without rdsMod 1 they are the poly-depleted voltages found above, each against its own.)
        auto gateEff = [&](const CB4& own, const CB4& depleted) {
            if (m.rdsMod == 1) {
                const CB4 t0 = own - s.p.vfbsd;
                return 0.5 * (t0 + Sqrt(t0 * t0 + 1.0e-4));
            }
            return depleted;
        };
        const CB4 vgsE = gateEff(gVgs, ownVgsEff);
        const CB4 hVsd(-vdsv, 0, 1, 0), hVgd(vgsv - vdsv, 1, 0, 0), hVbd(vbsv - vdsv, 0, 0, 1);
        const CB4 hVbs = hVbd - hVsd;
        const CB4 vgdE = gateEff(hVgd, ownVgdEff);
        CB4 igidl(0.0), igisl(0.0);
        if (m.gidlMod == 0) {
            const CB4 t1d = (gVds - vgsE - s.p.egidl + vfbsdTerm) / toxTerm;
            if (!(s.p.agidl <= 0.0 || s.p.bgidl <= 0.0 || t1d.v <= 0.0 || s.p.cgidl <= 0.0 || gVbd.v > 0.0)) {
                const CB4 t2 = s.p.bgidl / t1d;
                igidl = t2.v < 100.0 ? s.p.agidl * s.p.weffCJ * t1d * Exp(-t2) : s.p.agidl * s.p.weffCJ * kB4MinExpl * t1d;
                const CB4 t5 = -gVbd * gVbd * gVbd;
                igidl = igidl * (t5 / (s.p.cgidl + t5));
            }
            const CB4 t1s = (hVsd - vgdE - s.p.egisl + vfbsdTerm) / toxTerm;
            if (!(s.p.agisl <= 0.0 || s.p.bgisl <= 0.0 || t1s.v <= 0.0 || s.p.cgisl <= 0.0 || hVbs.v > 0.0)) {
                const CB4 t2 = s.p.bgisl / t1s;
                igisl = t2.v < 100.0 ? s.p.agisl * s.p.weffCJ * t1s * Exp(-t2) : s.p.agisl * s.p.weffCJ * kB4MinExpl * t1s;
                const CB4 t5 = -hVbs * hVbs * hVbs;
                igisl = igisl * (t5 / (s.p.cgisl + t5));
            }
        } else {
            auto bodyFactorK = [](const CB4& vb, double f, double k) {
                const CB4 t4 = vb - f;
                const CB4 t5 = t4.v == 0.0 ? CB4(kB4ExplThreshold) : k / t4;
                return t5.v < kB4ExplThreshold ? Exp(t5) : CB4(kB4MaxExpl);
            };
            const CB4 t1s = (hVsd - s.p.rgisl * vgdE - s.p.egisl + vfbsdTerm) / toxTerm;
            if (!(s.p.agisl <= 0.0 || s.p.bgisl <= 0.0 || t1s.v <= 0.0 || s.p.cgisl < 0.0)) {
                const CB4 t2 = s.p.bgisl / t1s;
                igisl = t2.v < kB4ExplThreshold ? s.p.weffCJ * s.p.agisl * t1s * Exp(-t2)
                                                : s.p.weffCJ * s.p.agisl * kB4MinExpl * t1s;
                igisl = igisl * bodyFactorK(hVbs, s.p.fgisl, s.p.kgisl);
            }
            const CB4 t1d = (gVds - s.p.rgidl * vgsE - s.p.egidl + vfbsdTerm) / toxTerm;
            if (!(s.p.agidl <= 0.0 || s.p.bgidl <= 0.0 || t1d.v <= 0.0 || s.p.cgidl < 0.0)) {
                const CB4 t2 = s.p.bgidl / t1d;
                igidl = t2.v < kB4ExplThreshold ? s.p.weffCJ * s.p.agidl * t1d * Exp(-t2)
                                                : s.p.weffCJ * s.p.agidl * kB4MinExpl * t1d;
                igidl = igidl * bodyFactorK(gVbd, s.p.fgidl, s.p.kgidl);
            }
        }
        igidl = igidl * nf;
        igisl = igisl * nf;
        out.Igidl = igidl.v;
        out.ggidld = igidl.d;
        out.ggidlg = igidl.g;
        out.ggidlb = igidl.b;
        out.ggidls = -(igidl.d + igidl.g + igidl.b);
        out.Igisl = igisl.v;
        out.ggisls = igisl.d;
        out.ggislg = igisl.g;
        out.ggislb = igisl.b;
        out.ggisld = -(igisl.d + igisl.g + igisl.b);
    }

    // Gate tunnelling.
    if (m.igcMod != 0 || m.igbMod != 0) {
        const double vfb = s.vfbzb;
        const CB4 v3 = vfb - vgsEff + vbseff - kB4Delta3;
        const CB4 t0 = vfb <= 0.0 ? Sqrt(v3 * v3 - 4.0 * kB4Delta3 * vfb) : Sqrt(v3 * v3 + 4.0 * kB4Delta3 * vfb);
        const CB4 vfbeff = vfb - 0.5 * (v3 + t0);
        CB4 voxacc = vfb - vfbeff;
        if (voxacc.v < 0.0)
            voxacc = CB4(0.0);
        CB4 voxdepinv;
        {
            const double k = 0.5 * s.p.k1ox;
            const CB4 t3 = vgsEff - vfbeff - vbseff - vgsteff;
            if (s.p.k1ox == 0.0)
                voxdepinv = CB4(0.0);
            else if (t3.v < 0.0)
                voxdepinv = -t3;
            else
                voxdepinv = s.p.k1ox * (Sqrt(k * k + t3) - k);
            voxdepinv = voxdepinv + vgsteff;
        }
        const double vtmTunnel = m.tempMod < 2 ? vtm : vtm0;
        // Softplus T0·ln(1 + exp(x/T0)) with the model's bounds.
        auto softplus = [](const CB4& x, double t0) {
            const CB4 r = x / t0;
            if (r.v > kB4ExpThreshold)
                return x;
            if (r.v < -kB4ExpThreshold)
                return CB4(t0 * std::log(1.0 + kB4MinExp));
            return t0 * Log(1.0 + Exp(r));
        };
        if (m.igcMod != 0) {
            const double t0 = vtmTunnel * s.p.nigc;
            const CB4 vx = m.igcMod == 1 ? vgsEff - m.type * s.vth0 : vgsEff - vth;
            const CB4 vaux = softplus(vx, t0);
            const CB4 t2 = vgsEff * vaux;
            const double t3 = s.p.aigc * s.p.cigc - s.p.bigc;
            const double t4 = s.p.bigc * s.p.cigc;
            const CB4 t6 = ClampedExp(s.p.bechvb * (s.p.aigc + t3 * voxdepinv - t4 * voxdepinv * voxdepinv));
            const CB4 igc = s.p.aechvb * t2 * t6;
            CB4 pigcd;
            if (m.Given(kB4Pigcd)) {
                pigcd = CB4(s.p.pigcd);
            } else {
                const CB4 t12 = vgsteff + 1.0e-20;
                const CB4 t13 = -s.p.bechvb / t12 / t12;
                pigcd = t13 * (1.0 - 0.5 * vdseff / t12);
            }
            const CB4 t7 = -pigcd * vdseff;
            const CB4 t8 = t7 * t7 + 2.0e-4;
            const CB4 t9 = ClampedExp(t7);
            const CB4 igcs = nf * igc * ((t9 - 1.0 + 1.0e-4 - t7) / t8);
            const CB4 igcd = nf * igc * ((t7 * t9 - (t9 - 1.0 - 1.0e-4)) / t8);
            out.Igcs = igcs.v;
            out.gIgcsg = igcs.g;
            out.gIgcsd = igcs.d;
            out.gIgcsb = igcs.b;
            out.gIgcss = -(igcs.g + igcs.d + igcs.b);
            out.Igcd = igcd.v;
            out.gIgcdg = igcd.g;
            out.gIgcdd = igcd.d;
            out.gIgcdb = igcd.b;
            out.gIgcds = -(igcd.g + igcd.d + igcd.b);
            // Overlap tunnelling at the terminal vgs and vgd, each against its own voltage.
            auto overlap = [&](double v, double a, double b, double c,
                               double prefactor) __attribute__((always_inline)) {
                const CB4 vg(v, 1, 0, 0);
                const CB4 d0 = vg - (s.p.vfbsd + s.p.vfbsdoff);
                const CB4 veff = Sqrt(d0 * d0 + 1.0e-4);
                const double u3 = a * c - b;
                const double u4 = b * c;
                const CB4 e = ClampedExp(s.p.bechvbEdge * (a + u3 * veff - u4 * veff * veff));
                return nf * prefactor * (vg * veff) * e;
            };
            const CB4 igs = overlap(vgsT.v, s.p.aigs, s.p.bigs, s.p.cigs, s.p.aechvbEdgeS);
            const CB4 igd = overlap(vgdT.v, s.p.aigd, s.p.bigd, s.p.cigd, s.p.aechvbEdgeD);
            out.Igs = igs.v;
            out.gIgsg = igs.g;
            out.gIgss = -igs.g;
            out.Igd = igd.v;
            out.gIgdg = igd.g;
            out.gIgdd = -igd.g;
        }
        if (m.igbMod != 0) {
            const CB4 vaccAux = softplus(-vgsEff + vbseff + vfb, vtmTunnel * s.p.nigbacc);
            const double t11 = 4.97232e-7 * s.p.weff * s.p.leff * s.p.toxRatio;
            const double t12 = -7.45669e11 * toxel;
            const CB4 igbacc =
                t11 * ((vgsEff - vbseff) * vaccAux) *
                ClampedExp(t12 * (s.p.aigbacc + (s.p.aigbacc * s.p.cigbacc - s.p.bigbacc) * voxacc -
                                  s.p.bigbacc * s.p.cigbacc * voxacc * voxacc));
            const CB4 vinvAux = softplus(voxdepinv - s.p.eigbinv, vtmTunnel * s.p.nigbinv);
            const CB4 igbinv =
                t11 * 0.75610 * ((vgsEff - vbseff) * vinvAux) *
                ClampedExp(t12 * 1.31724 *
                           (s.p.aigbinv + (s.p.aigbinv * s.p.cigbinv - s.p.bigbinv) * voxdepinv -
                            s.p.bigbinv * s.p.cigbinv * voxdepinv * voxdepinv));
            const CB4 igb = nf * (igbinv + igbacc);
            out.Igb = igb.v;
            out.gIgbg = igb.g;
            out.gIgbd = igb.d;
            out.gIgbb = igb.b;
            out.gIgbs = -(igb.g + igb.d + igb.b);
        }
    }

    // Finger scaling of the channel currents.
    cdrain = cdrain * nf;
    isub = isub * nf;
    out.cd = cdrain.v;
    out.gm = cdrain.g;
    out.gds = cdrain.d;
    out.gmbs = cdrain.b;
    out.csub = isub.v;
    out.gbgs = isub.g;
    out.gbds = isub.d;
    out.gbbs = isub.b;

    // Noise values.
    if (m.tnoiMod == 0) {
        const CB4 abulkCV = abulk0 * s.p.abulkCVfactor;
        const CB4 vdsatCV = vgsteff / abulkCV;
        CB4 vdseffCV = EffectiveVds(vdsatCV, Vds, kB4Delta4);
        if (Vds.v == 0.0)
            vdseffCV = CB4(0.0);
        const CB4 t0 = abulkCV * vdseffCV;
        const CB4 t1 = 12.0 * (vgsteff - 0.5 * t0 + 1.0e-20);
        const CB4 t3 = t0 * (vdseffCV / t1);
        out.qinv = (coxeff * s.p.weffCV * nf * s.p.leffCV * (vgsteff - 0.5 * t0 + abulkCV * t3)).v;
    } else if (m.tnoiMod == 2) {
        out.noiGd0 = nf * beta.v * vgsteff.v / (1.0 + gche.v * rds.v);
    }

    out.vbseff = vbseff;
    out.phis = phis;
    out.sqrtPhis = sqrtPhis;
    out.nFactor = n;
    out.vgsEff = vgsEff;
    out.vgst = vgst;
    out.abulk0 = abulk0;
    out.vth = vth;
}
