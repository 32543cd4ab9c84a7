// BSIM3v3.3 bias-dependent equations: bulk junctions, the DC channel, the intrinsic charges of
// CAPMOD 0 to 3, the overlap charges and the noise densities (see bsim3_equations.h).
//
// The DC channel in outline (BSIM3v3.3 manual, appendix A, normal mode):
//   Vbseff = vbsc + ½(Vbs − vbsc − δ + √((Vbs − vbsc − δ)² − 4δ·vbsc)),  δ = 0.001
//   Vth = VTH0 + K1ox·√Φs − K1·√φ − K2ox·Vbseff + K1ox(√(1 + NLX/Leff) − 1)√φ + (K3 + K3B·Vbseff)·TOX·φ/(Weff + W0)
//         − DVT0w(…) − DVT0·θth(Leff)·(Vbi − φ) − (ETA0 + ETAB·Vbseff)·θ0·Vds + (KT1 + KT1L/Leff + KT2·Vbseff)(T/Tn − 1)
//   Vgsteff = 2nVt·ln(1 + exp((Vgs_eff − Vth)/2nVt)) / (1 + 2n·Cox/Cdep0·exp(−(Vgs_eff − Vth − 2VOFF)/2nVt))
//   Ids = Idso(Vdseff)/(1 + Rds·Idso/Vdseff)·(1 + (Vds − Vdseff)/Va)·(1 + (Vds − Vdseff)/VASCBE)
//   Idso = Weff·µeff·Cox·Vgsteff(1 − Abulk·Vdseff/(2(Vgsteff + 2Vt)))·Vdseff / (Leff(1 + Vdseff/(Esat·Leff)))
// with the mobility by MOBMOD, Vdsat from the velocity saturation and Rds, Vdseff the smooth minimum
// of Vds and Vdsat (DELTA), and Va from Vasat, the channel-length modulation, DIBL and PVAG.
//
// The channel and charge equations carry each quantity with its partial derivatives against the
// gate, drain and bulk voltages (a forward-mode derivative, CB3: value, ∂/∂Vg, ∂/∂Vd, ∂/∂Vb), so
// every conductance and capacitance is the exact derivative of the current or charge returned,
// chain terms through Vbseff, Vgsteff and Vth included. Where the published model sets a value
// without its derivative (Vdseff = 0 at Vds = 0, the 1e-50 floor of Vgsteff) the code says so.
#include "models/bsim3_equations.h"

#include "models/bias_value.h"

#include "solver/noise_sources.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using CB3 = CBiasValue;
// The terms of the body bias alone (Vbseff and what follows from it before the gate and drain enter)
// carry only the bulk slope.
using CBulk = CBulkValue;

CBsim3Grad GradOf(const CB3& x) { return {x.v, x.g, x.d, x.b}; }
CBsim3Grad GradOf(const CBulk& x) { return {x.v, 0.0, 0.0, x.b}; }

} // namespace

// ---- Junction currents ----

CBsim3JunctionCurrents Bsim3JunctionCurrents(const CBsim3Model& m, const CBsim3Size& s, double vbs, double vbd,
                                             double gmin)
{
    const double nvtm = m.vtm * m.nj;
    const double inverseNvtm = 1.0 / nvtm;
    auto diode = [&](double v, double isat, double vjm, double isEvjm, double& current, double& conductance) {
        if (isat <= 0) {
            conductance = gmin;
            current = gmin * v;
        } else if (m.ijth == 0 || v < vjm) {
            // A junction at zero bias (a source tied to the bulk) takes exp(0) = 1 without the call.
            const double e = v == 0 ? 1.0 : SafeExp(v * inverseNvtm);
            conductance = isat * e * inverseNvtm + gmin;
            current = isat * (e - 1.0) + gmin * v;
        } else {
            const double t0 = isEvjm * inverseNvtm;
            conductance = t0 + gmin;
            current = isEvjm - isat + t0 * (v - vjm) + gmin * v;
        }
    };
    CBsim3JunctionCurrents j;
    diode(vbs, s.isatSource, s.vjsm, s.isEvjsm, j.cbs, j.gbs);
    diode(vbd, s.isatDrain, s.vjdm, s.isEvjdm, j.cbd, j.gbd);
    for (double* value : {&j.cbs, &j.gbs, &j.cbd, &j.gbd})
        *value *= s.m;
    return j;
}

// ---- DC channel ----

CBsim3Body Bsim3BodyTerms(const CBsim3Model& m, const CBsim3Size& s, double vbsIn)
{
    const CBsim3Binned& p = s.p;
    CBsim3Body out;
    out.vbs = vbsIn;
    const CBulk Vbs(vbsIn, 1);
    const double leff = s.leff;

    // Effective body bias, clamped smoothly at vbsc.
    CBulk vbseff;
    {
        const CBulk t0 = Vbs - s.vbsc - 0.001;
        const CBulk t1 = Sqrt(t0 * t0 - 0.004 * s.vbsc);
        vbseff = s.vbsc + 0.5 * (t0 + t1);
        if (vbseff.v < Vbs.v)
            vbseff.v = Vbs.v;   // value only, as published
    }
    CBulk phis, sqrtPhis;
    if (vbseff.v > 0) {
        const CBulk t0 = s.phi / (s.phi + vbseff);
        phis = s.phi * t0;
        sqrtPhis = s.phis3 / (s.phi + 0.5 * vbseff);
    } else {
        phis = s.phi - vbseff;
        sqrtPhis = Sqrt(phis);
    }
    const CBulk xdep = DivideBy(s.xdep0 * sqrtPhis, s.sqrtPhi, s.inverseSqrtPhi);
    out.vbseff = vbseff;
    out.phis = phis;
    out.sqrtPhis = sqrtPhis;
    out.xdep = xdep;

    // Threshold voltage without the drain's DIBL term.
    const CBulk t3x = Sqrt(xdep);
    auto bodyFactor = [](const CBulk& t0) {
        if (t0.v >= -0.5)
            return 1.0 + t0;
        const CBulk t4 = 1.0 / (3.0 + 8.0 * t0);
        return (1.0 + 3.0 * t0) * t4;
    };
    // exp(t0)(1 + 2 exp(t0)), held at its value for t0 = −34 below.
    auto shortChannel = [](const CBulk& t0) {
        if (t0.v > -kB3ExpThreshold) {
            const CBulk t1 = Exp(t0);
            return t1 * (1.0 + 2.0 * t1);
        }
        return CBulk(kB3MinExp * (1.0 + 2.0 * kB3MinExp));
    };
    const CBulk lt1 = m.factor1 * t3x * bodyFactor(p.dvt2 * vbseff);
    const CBulk theta0 = shortChannel(s.lengthDvt1 / lt1);
    out.theta0 = theta0;
    out.thetavth = p.dvt0 * theta0.v;
    const CBulk deltVth = p.dvt0 * theta0 * s.vbiMinusPhi;
    // The narrow-width term is DVT0W times a finite factor: nothing without DVT0W.
    CBulk t2w(0.0);
    if (p.dvt0w != 0) {
        const CBulk ltw = m.factor1 * t3x * bodyFactor(p.dvt2w * vbseff);
        t2w = p.dvt0w * shortChannel(s.widthDvt1w / ltw) * s.vbiMinusPhi;
    }
    const CBulk tempTerm = s.nlxTerm + (s.kt1Term + p.kt2 * vbseff) * s.tempRatioMinus1;
    {
        CBulk t3 = p.eta0 + p.etab * vbseff;
        if (t3.v < 1e-4) {
            const CBulk t9 = 1.0 / (3.0 - 2e4 * t3);
            t3 = (2e-4 - t3) * t9;
        }
        out.diblFactor = t3 * s.theta0vb0;
    }
    out.vth = s.vthConstant + s.k1ox * sqrtPhis - s.k2ox * vbseff - deltVth - t2w +
              (p.k3 + p.k3b * vbseff) * s.narrow + tempTerm;

    // The body terms of the subthreshold swing factor and the effective width.
    out.nDepletion = p.nfactor * kB3EpsSi / xdep;
    out.cdsc = p.cdsc + p.cdscb * vbseff;
    out.t9w = sqrtPhis - s.sqrtPhi;

    // Bulk charge factor: Abulk0 and the gate-drive slope of Abulk, before the limits, and both
    // limited and divided by the KETA factor.
    {
        const CBulk t1 = 0.5 * s.k1ox / sqrtPhis;
        const CBulk t9 = Sqrt(p.xj * xdep);
        const CBulk tmp1 = leff + 2.0 * t9;
        const CBulk t5 = leff / tmp1;
        const CBulk tmp2 = p.a0 * t5;
        const CBulk t2 = tmp2 + s.abulkWidthTerm;
        const CBulk t7 = t5 * t5 * t5;
        CBulk abulk0 = 1.0 + t1 * t2;
        out.abulk0Unlimited = abulk0;
        out.abulkSlope = t1 * p.ags * p.a0 * t7;
        if (abulk0.v < 0.1) {
            const CBulk t = 1.0 / (3.0 - 20.0 * abulk0);
            abulk0 = (0.2 - abulk0) * t;
        }
        const CBulk t2k = p.keta * vbseff;
        CBulk t0;
        if (t2k.v >= -0.9) {
            t0 = 1.0 / (1.0 + t2k);
        } else {
            const CBulk t = 1.0 / (0.8 + t2k);
            t0 = (17.0 + 20.0 * t2k) * t;
        }
        out.ketaFactor = t0;
        out.abulk0 = abulk0 * t0;
    }
    return out;
}

CBsim3Channel Bsim3Channel(const CBsim3Model& m, const CBsim3Size& s, double vdsIn, double vgsIn, double vbsIn)
{
    return Bsim3Channel(m, s, Bsim3BodyTerms(m, s, vbsIn), vdsIn, vgsIn);
}

CBsim3Channel Bsim3Channel(const CBsim3Model& m, const CBsim3Size& s, const CBsim3Body& body, double vdsIn,
                           double vgsIn)
{
    const CBsim3Binned& p = s.p;
    CBsim3Channel out;
    out.vds = vdsIn;
    out.vgs = vgsIn;
    out.vbs = body.vbs;
    out.thetavth = body.thetavth;
    const CB3 Vgs(vgsIn, 1, 0, 0), Vds(vdsIn, 0, 1, 0);
    const double vtm = m.vtm, cox = m.cox, leff = s.leff;
    const CBulk& vbseff = body.vbseff;

    const CB3 vth = body.vth - body.diblFactor * Vds;
    out.von = vth.v;

    // Subthreshold swing factor.
    CB3 n;
    {
        const CB3 tmp3 = body.cdsc + p.cdscd * Vds;
        const CB3 tmp4 = DivideBy(body.nDepletion + tmp3 * body.theta0 + p.cit, cox, s.inverseCox);
        if (tmp4.v >= -0.5) {
            n = 1.0 + tmp4;
        } else {
            const CB3 t0 = 1.0 / (3.0 + 8.0 * tmp4);
            n = (1.0 + 3.0 * tmp4) * t0;
        }
    }

    // Poly-gate depletion.
    CB3 vgsEff = Vgs;
    {
        const double t0 = p.vfb + s.phi;
        if (p.ngate > 1e18 && p.ngate < 1e35 && Vgs.v > t0) {
            const double t1 = 1.6597727086e-23 * p.ngate / (cox * cox);
            const CB3 t4 = Sqrt(1.0 + 2.0 * (Vgs - t0) / t1);
            const CB3 t2 = t1 * (t4 - 1.0);
            const CB3 t3 = 0.5 * t2 * t2 / t1;
            const CB3 t7 = 1.12 - t3 - 0.05;
            const CB3 t6 = Sqrt(t7 * t7 + 0.224);
            const CB3 t5 = 1.12 - 0.5 * (t7 + t6);
            vgsEff = Vgs - t5;
        }
    }

    // Effective gate drive.
    const CB3 vgst = vgsEff - vth;
    CB3 vgsteff;
    {
        const CB3 t10 = 2.0 * n * vtm;
        const CB3 vgstNVt = vgst / t10;
        const CB3 expArg = (2.0 * p.voff - vgst) / t10;
        if (vgstNVt.v > kB3ExpThreshold) {
            vgsteff = vgst;
        } else if (expArg.v > kB3ExpThreshold) {
            const CB3 t0 = (vgst - p.voff) / (n * vtm);
            vgsteff = vtm * s.cdep0 / cox * Exp(t0);
            if (vgsteff.v >= 0 && vgsteff.v < 1e-50)
                vgsteff.v = 1e-50;   // value only
            else if (vgsteff.v < 0 && vgsteff.v > -1e-50)
                vgsteff.v = -1e-50;
        } else {
            const CB3 t1 = t10 * Log(1.0 + Exp(vgstNVt));
            const CB3 t2 = 1.0 + DivideBy(t10 * cox, s.vtmCdep0, s.inverseVtmCdep0) * Exp(expArg);
            vgsteff = t1 / t2;
        }
    }
    out.vgsteff = vgsteff.v;

    // Effective width and the source-drain resistance.
    const CBulk& t9w = body.t9w;
    CB3 weff = s.weff - 2.0 * (p.dwg * vgsteff + p.dwb * t9w);
    if (weff.v < 2e-8) {
        const double t0 = 1.0 / (6e-8 - 2.0 * weff.v);
        weff = ScaledSlope(weff, 2e-8 * (4e-8 - weff.v) * t0, t0 * t0 * 4e-16);
    }
    CB3 rds;
    {
        const CB3 t0 = p.prwg * vgsteff + p.prwb * t9w;
        if (t0.v >= -0.9) {
            rds = s.rds0 * (1.0 + t0);
        } else {
            const CB3 t1 = 1.0 / (17.0 + 20.0 * t0);
            rds = s.rds0 * (0.8 + t0) * t1;
        }
    }
    out.rds = rds.v;

    // Bulk charge factor.
    CB3 abulk = body.abulk0Unlimited - body.abulkSlope * vgsteff;
    if (abulk.v < 0.1) {
        const CB3 t = 1.0 / (3.0 - 20.0 * abulk);
        abulk = (0.2 - abulk) * t;
    }
    out.abulk = abulk.v;
    abulk = abulk * body.ketaFactor;

    // Mobility.
    CB3 denomi;
    {
        CB3 t5;
        if (m.mobMod == 1) {
            const CB3 t3 = DivideBy(vgsteff + vth + vth, m.tox, s.inverseTox);
            t5 = t3 * (p.ua + p.uc * vbseff + p.ub * t3);
        } else if (m.mobMod == 2) {
            t5 = DivideBy(vgsteff, m.tox, s.inverseTox) *
                 (p.ua + p.uc * vbseff + DivideBy(p.ub * vgsteff, m.tox, s.inverseTox));
        } else {
            const CB3 t3 = DivideBy(vgsteff + vth + vth, m.tox, s.inverseTox);
            t5 = t3 * (p.ua + p.ub * t3) * (1.0 + p.uc * vbseff);
        }
        if (t5.v >= -0.8) {
            denomi = 1.0 + t5;
        } else {
            const CB3 t9 = 1.0 / (7.0 + 10.0 * t5);
            denomi = (0.6 + t5) * t9;
        }
    }
    const CB3 ueff = s.u0temp / denomi;
    out.ueff = ueff.v;

    // Saturation voltage.
    const CB3 wvcox = weff * s.vsattemp * cox;
    const CB3 wvcoxRds = wvcox * rds;
    const CB3 esat = 2.0 * s.vsattemp / ueff;
    const CB3 esatL = esat * leff;
    out.esat = esat.v;
    out.esatL = esatL.v;
    CB3 lambda;
    if (p.a1 == 0) {
        lambda = CB3(p.a2);
    } else if (p.a1 > 0) {
        const double t0 = 1.0 - p.a2;
        const CB3 t1 = t0 - p.a1 * vgsteff - 0.0001;
        const CB3 t2 = Sqrt(t1 * t1 + 0.0004 * t0);
        lambda = p.a2 + t0 - 0.5 * (t1 + t2);
    } else {
        const CB3 t1 = p.a2 + p.a1 * vgsteff - 0.0001;
        const CB3 t2 = Sqrt(t1 * t1 + 0.0004 * p.a2);
        lambda = 0.5 * (t1 + t2);
    }
    const CB3 vgst2Vtm = vgsteff + 2.0 * vtm;
    CB3 vdsat;
    // 1/λ and 2/λ (twice 1/λ: the same values, doubling being exact).
    const CB3 inverseLambda = 1.0 / lambda;
    const CB3 twoOverLambda = 2.0 * inverseLambda;
    if (rds.v == 0 && lambda.v == 1) {
        vdsat = esatL * vgst2Vtm / (abulk * esatL + vgst2Vtm);
    } else {
        const CB3 t9 = abulk * wvcoxRds;
        const CB3 t7 = vgst2Vtm * t9;
        const CB3 t6 = vgst2Vtm * wvcoxRds;
        const CB3 t0 = 2.0 * abulk * (t9 - 1.0 + inverseLambda);
        const CB3 t1 = vgst2Vtm * (twoOverLambda - 1.0) + abulk * esatL + 3.0 * t7;
        const CB3 t2 = vgst2Vtm * (esatL + 2.0 * t6);
        const CB3 t3 = Sqrt(t1 * t1 - 2.0 * t0 * t2);
        vdsat = (t1 - t3) / t0;
    }
    out.vdsat = vdsat.v;

    // Effective drain voltage.
    CB3 vdseff;
    {
        const CB3 t1 = vdsat - Vds - p.delta;
        const CB3 t2 = Sqrt(t1 * t1 + 4.0 * p.delta * vdsat);
        vdseff = vdsat - 0.5 * (t1 + t2);
        if (Vds.v == 0.0)
            vdseff = CB3(0.0, 0.0, vdseff.d, 0.0);   // the drain slope stays, as published
        if (vdseff.v > Vds.v)
            vdseff.v = Vds.v;
    }
    const CB3 diffVds = Vds - vdseff;
    out.vdseff = vdseff.v;

    // Early voltage at saturation.
    CB3 vasat;
    {
        const CB3 tmp4 = 1.0 - 0.5 * abulk * vdsat / vgst2Vtm;
        const CB3 t9 = wvcoxRds * vgsteff;
        const CB3 t0 = esatL + vdsat + 2.0 * t9 * tmp4;
        const CB3 t1 = twoOverLambda - 1.0 + wvcoxRds * abulk;
        vasat = t0 / t1;
    }
    // Channel-length modulation.
    CB3 vaclm(kB3MaxExp);
    if (p.pclm > 0 && diffVds.v > 1e-10) {
        const CB3 t0 = 1.0 / (p.pclm * abulk * s.litl);
        const CB3 t1 = leff * (abulk + vgsteff / esatL);
        vaclm = t0 * t1 * diffVds;
    }
    // Drain-induced barrier lowering of the output resistance.
    CB3 vadibl(kB3MaxExp);
    if (s.thetaRout > 0) {
        const CB3 t8 = abulk * vdsat;
        const CB3 t0 = vgst2Vtm * t8;
        const CB3 t1 = vgst2Vtm + t8;
        vadibl = DivideBy(vgst2Vtm - t0 / t1, s.thetaRout, s.inverseThetaRout);
        const CBulk t7 = p.pdiblcb * vbseff;
        if (t7.v >= -0.9) {
            vadibl = vadibl / (1.0 + t7);
        } else {
            const CBulk t4 = 1.0 / (0.8 + t7);
            vadibl = vadibl * ((17.0 + 20.0 * t7) * t4);
        }
    }
    // Gate-bias dependence of the Early voltage.
    CB3 pvagFactor;
    {
        const CB3 t9 = p.pvag / esatL * vgsteff;
        if (t9.v > -0.9) {
            pvagFactor = 1.0 + t9;
        } else {
            const CB3 t1 = 1.0 / (17.0 + 20.0 * t9);
            pvagFactor = (0.8 + t9) * t1;
        }
    }
    const CB3 va = vasat + pvagFactor * (vaclm * vadibl / (vaclm + vadibl));
    // Substrate-current-induced body effect.
    CB3 vascbe(kB3MaxExp);
    if (p.pscbe2 > 0) {
        if (diffVds.v > s.pscbeLimit)
            vascbe = DivideBy(leff * Exp(s.pscbe1Litl / diffVds), p.pscbe2, s.inversePscbe2);
        else
            vascbe = CB3(kB3MaxExp * leff / p.pscbe2);
    }

    // Drain current.
    const CB3 beta = DivideBy(ueff * cox * weff, leff, s.inverseLeff);
    const CB3 fgche1 = vgsteff * (1.0 - 0.5 * abulk * vdseff / vgst2Vtm);
    const CB3 fgche2 = 1.0 + vdseff / esatL;
    const CB3 gche = beta * fgche1 / fgche2;
    const CB3 idl = gche * vdseff / (1.0 + gche * rds);
    const CB3 idsa = idl * (1.0 + diffVds / va);
    const CB3 ids = idsa * (1.0 + diffVds / vascbe);
    out.ids = ids.v * s.m;
    out.gm = ids.g * s.m;
    out.gds = ids.d * s.m;
    out.gmbs = ids.b * s.m;

    // Substrate current.
    if (s.substrateCurrent) {
        const double t2 = s.alphaOverLeff;
        CB3 t1;
        if (diffVds.v > s.beta0Limit)
            t1 = t2 * diffVds * Exp(-p.beta0 / diffVds);
        else
            t1 = t2 * kB3MinExp * diffVds;
        const CB3 isub = t1 * idsa;
        out.csub = isub.v * s.m;
        out.gbgs = isub.g * s.m;
        out.gbds = isub.d * s.m;
        out.gbbs = isub.b * s.m;
    }

    out.abovVgst2Vtm = out.abulk / (vgsteff.v + 2.0 * vtm);
    out.vbseff = GradOf(vbseff);
    out.phis = GradOf(body.phis);
    out.sqrtPhis = GradOf(body.sqrtPhis);
    out.xdep = GradOf(body.xdep);
    out.vth = GradOf(vth);
    out.n = GradOf(n);
    out.vgsEff = GradOf(vgsEff);
    out.vgsteffDc = GradOf(vgsteff);
    out.abulk0 = GradOf(body.abulk0);
    out.abulkDc = GradOf(abulk);
    return out;
}

// ---- Intrinsic charges ----

namespace {

CB3 FromGrad(const CBsim3Grad& x) { return {x.v, x.dg, x.dd, x.db}; }
// A term of the body bias alone (its gate and drain slopes are 0).
CBulk BulkOf(const CBsim3Grad& x) { return {x.v, x.db}; }

// The derivatives of the three charges into the result (source derivatives from the sum).
void StoreCharges(CBsim3Charges& c, const CB3& qg, const CB3& qb, const CB3& qd, double m)
{
    c.qgate = qg.v * m;
    c.qbulk = qb.v * m;
    c.qdrn = qd.v * m;
    c.qinv = -(qg.v + qb.v) * m;
    c.cggb = qg.g * m;
    c.cgdb = qg.d * m;
    c.cgsb = -(qg.g + qg.d + qg.b) * m;
    c.cbgb = qb.g * m;
    c.cbdb = qb.d * m;
    c.cbsb = -(qb.g + qb.d + qb.b) * m;
    c.cdgb = qd.g * m;
    c.cddb = qd.d * m;
    c.cdsb = -(qd.g + qd.d + qd.b) * m;
}

// CAPMOD 0: the long-channel charge model with VFBCV.
//
// The published CAPMOD 0 takes its derivatives against Vgs_eff and Vbseff and multiplies the gate
// ones by dVgs_eff/dVg at the end, its saturation voltage's gate slope already holding that factor
// (so it enters squared), and leaves the bulk ones against Vbseff. The capacitances here follow it
// exactly (they differ from the exact derivatives only where the poly depletion or the Vbseff clamp
// bends the bias): the inputs are taken against Vgs_eff and Vbseff, and the factors are applied as
// published.
CB3 AgainstEffective(const CBsim3Grad& x, double dVgsEffdVg, double dVbseffdVb)
{
    return {x.v, x.dg / dVgsEffdVg, x.dd, x.db / dVbseffdVb};
}

CBsim3Charges Capmod0(const CBsim3Model& m, const CBsim3Size& s, const CBsim3Channel& dc)
{
    const double dVgsEff = dc.vgsEff.dg, dVbseff = dc.vbseff.db;
    const CB3 Vds(dc.vds, 0, 1, 0);
    const CB3 vbseffDc = AgainstEffective(dc.vbseff, dVgsEff, dVbseff);
    // The body bias of the charges: Vbs itself where Vbseff is negative (as published), else φ − Φs.
    const CB3 vbseff = vbseffDc.v < 0 ? CB3(dc.vbs, 0, 0, 1) : s.phi - AgainstEffective(dc.phis, dVgsEff, dVbseff);
    const CB3 vgsEff = AgainstEffective(dc.vgsEff, dVgsEff, dVbseff);
    const double vfb = s.p.vfbcv;
    const CB3 vth = vfb + s.phi + s.k1ox * AgainstEffective(dc.sqrtPhis, dVgsEff, dVbseff);
    const CB3 vgst = vgsEff - vth;
    const double coxWL = m.cox * s.weffCV * s.leffCV;
    const CB3 arg1 = vgsEff - vbseff - vfb;
    CB3 qg, qb, qd;
    double qbGateExtra = 0;
    if (arg1.v <= 0) {
        qg = coxWL * arg1;
        qb = -qg;
        qd = CB3(0.0);
    } else if (vgst.v <= 0) {
        const double t1 = 0.5 * s.k1ox;
        const CB3 t2 = Sqrt(t1 * t1 + arg1);
        qg = coxWL * s.k1ox * (t2 - t1);
        qb = -qg;
        qd = CB3(0.0);
    } else {
        const CB3 abulkCV = AgainstEffective(dc.abulk0, dVgsEff, dVbseff) * s.abulkCVfactor;
        CB3 vdsat = vgst / abulkCV;
        vdsat.g *= dVgsEff;
        const double twoThird = 2.0 / 3.0 * coxWL;
        if (vdsat.v <= Vds.v) {
            // Saturation.
            qg = coxWL * (vgsEff - vfb - s.phi - vdsat / 3.0);
            const CB3 t2 = -twoThird * vgst;
            qb = -(qg + t2);
            if (m.xpart > 0.5)
                qd = CB3(0.0);
            else if (m.xpart < 0.5)
                qd = 0.4 * t2;
            else
                qd = 0.5 * t2;
        } else {
            // Linear region.
            const CB3 alphaz = vgst / vdsat;
            const CB3 t1 = 2.0 * vdsat - Vds;
            const CB3 t2 = Vds / (3.0 * t1);
            const CB3 t3 = t2 * Vds;
            const double t9 = 0.25 * coxWL;
            const CB3 t4 = t9 * alphaz;
            qg = coxWL * (vgsEff - vfb - s.phi - 0.5 * (Vds - t3));
            if (m.xpart > 0.5) {
                const CB3 t7 = 2.0 * Vds - t1 - 3.0 * t3;
                const CB3 t8 = t3 - t1 - 2.0 * Vds;
                qd = t4 * t7;
                qb = -(qg + qd + t4 * t8);
            } else if (m.xpart < 0.5) {
                const CB3 t6 = 8.0 * vdsat * vdsat - 6.0 * vdsat * Vds + 1.2 * Vds * Vds;
                const CB3 t8 = t2 / t1;
                const CB3 t7 = Vds - t1 - t8 * t6;
                qd = t4 * t7;
                qb = -(qg - t4 * (2.0 * (t1 + t3)));
                // The published bulk gate capacitance of this partition takes the drain one with its
                // dVgs_eff/dVg factor once more.
                qbGateExtra = -qd.g * dVgsEff * (1.0 - dVgsEff);
            } else {
                qd = -t4 * (t1 + t3);
                qb = -(qg + 2.0 * qd);
            }
        }
    }
    qg.g *= dVgsEff;
    qb.g *= dVgsEff;
    qd.g *= dVgsEff;
    CBsim3Charges c;
    StoreCharges(c, qg, qb, qd, s.m);
    c.cbgb += qbGateExtra * s.m;
    c.cbsb -= qbGateExtra * s.m;
    return c;
}

// The effective gate drive of the capacitance models (NOFF, VOFFCV).
CB3 VgsteffCV(const CBsim3Size& s, const CBsim3Model& m, const CBsim3Channel& dc)
{
    const CB3 n = FromGrad(dc.n);
    const CB3 vgst = FromGrad(dc.vgsEff) - FromGrad(dc.vth);
    const CB3 noff = n * s.p.noff;
    const CB3 t0 = m.vtm * noff;
    const CB3 vgstNVt = (vgst - s.p.voffcv) / t0;
    if (vgstNVt.v > kB3ExpThreshold)
        return vgst - s.p.voffcv;
    if (vgstNVt.v < -kB3ExpThreshold)
        return t0 * std::log(1.0 + kB3MinExp);
    return t0 * Log(1.0 + Exp(vgstNVt));
}

// The source charge of the 0/100, 40/60 and 50/50 partitions of CAPMOD 1 to 3 (inversion part): t1
// the effective drive (Vgsteff or Vgsteff − ΔΦ), t0 = AbulkCV·Vdseff, coxWL the oxide capacitance.
CB3 SourceCharge(double xpart, const CB3& t1, const CB3& t0, double coxWL, const CB3& qgInv, const CB3& qbInv)
{
    if (xpart > 0.5) {
        const CB3 d = 24.0 * (t1 - 0.5 * t0 + 1e-20);
        return -coxWL * (0.5 * t1 + 0.25 * t0 - t0 * t0 / d);
    }
    if (xpart < 0.5) {
        const CB3 d = t1 - 0.5 * t0 + 1e-20;
        const CB3 t2 = 0.5 * coxWL / (d * d);
        const CB3 t3 = t1 * (2.0 * t0 * t0 / 3.0 + t1 * (t1 - 4.0 * t0 / 3.0)) - 2.0 * t0 * t0 * t0 / 15.0;
        return -t2 * t3;
    }
    return -0.5 * (qgInv + qbInv);
}

// CAPMOD 1: the piece-wise charge model with VFBZB.
CBsim3Charges Capmod1(const CBsim3Model& m, const CBsim3Size& s, const CBsim3Channel& dc)
{
    const CB3 Vds(dc.vds, 0, 1, 0);
    const CB3 vbseffDc = FromGrad(dc.vbseff);
    const CB3 vbseffCV = vbseffDc.v < 0 ? vbseffDc : s.phi - FromGrad(dc.phis);
    const CB3 vgsEff = FromGrad(dc.vgsEff);
    const CB3 vgsteff = VgsteffCV(s, m, dc);
    const double coxWL = m.cox * s.weffCV * s.leffCV;
    const double vfb = s.vfbzb;
    const CB3 arg1 = vgsEff - vbseffCV - vfb - vgsteff;
    CB3 qg;
    if (arg1.v <= 0) {
        qg = coxWL * arg1;
    } else {
        const double t0 = 0.5 * s.k1ox;
        const CB3 t1 = Sqrt(t0 * t0 + arg1);
        qg = coxWL * s.k1ox * (t1 - t0);
    }
    CB3 qb = -qg;
    const CB3 abulkCV = FromGrad(dc.abulk0) * s.abulkCVfactor;
    const CB3 vdsatCV = vgsteff / abulkCV;
    CB3 qgInv, qbInv, qs;
    if (vdsatCV.v < Vds.v) {
        qgInv = coxWL * (vgsteff - vdsatCV / 3.0);
        qbInv = coxWL / 3.0 * (vdsatCV - vgsteff);
        const double t0 = m.xpart > 0.5 ? -2.0 / 3.0 * coxWL : m.xpart < 0.5 ? -0.4 * coxWL : -coxWL / 3.0;
        qs = t0 * vgsteff;
    } else {
        const CB3 t0 = abulkCV * Vds;
        const CB3 t1 = 12.0 * (vgsteff - 0.5 * t0 + 1e-20);
        const CB3 t2 = Vds / t1;
        const CB3 t3 = t0 * t2;
        qgInv = coxWL * (vgsteff - 0.5 * Vds + t3);
        qbInv = coxWL * (1.0 - abulkCV) * (0.5 * Vds - t3);
        qs = SourceCharge(m.xpart, vgsteff, t0, coxWL, qgInv, qbInv);
    }
    qg = qg + qgInv;
    qb = qb + qbInv;
    const CB3 qd = -(qg + qb + qs);
    CBsim3Charges c;
    StoreCharges(c, qg, qb, qd, s.m);
    return c;
}

// CAPMOD 2 and 3: the smooth charge models; 3 adds the charge thickness (charge centroid) and the
// gate-bias dependent surface potential ΔΦ.
CBsim3Charges Capmod23(const CBsim3Model& m, const CBsim3Size& s, const CBsim3Channel& dc, bool thickness)
{
    constexpr double kDelta3 = 0.02, kDelta4 = 0.02;
    const CB3 Vds(dc.vds, 0, 1, 0);
    const CBulk vbseffDc = BulkOf(dc.vbseff);
    const CBulk vbseffCV = vbseffDc.v < 0 ? vbseffDc : s.phi - BulkOf(dc.phis);
    const CB3 vgsEff = FromGrad(dc.vgsEff);
    const CB3 vgsteff = VgsteffCV(s, m, dc);
    const double cox = m.cox;
    const double coxWL = cox * s.weffCV * s.leffCV;
    const double vfbzb = s.vfbzb;

    // Flat-band smoothing.
    const CB3 v3 = vfbzb - vgsEff + vbseffCV - kDelta3;
    const CB3 t0f = vfbzb <= 0 ? Sqrt(v3 * v3 - 4.0 * kDelta3 * vfbzb) : Sqrt(v3 * v3 + 4.0 * kDelta3 * vfbzb);
    const CB3 vfbeff = vfbzb - 0.5 * (v3 + t0f);

    // The oxide capacitance of the accumulation and depletion charges.
    CB3 coxWLacc(coxWL);
    if (thickness) {
        const double tox = 1e8 * m.tox;
        const CB3 t0 = DivideBy(vgsEff - vbseffCV - vfbzb, tox, s.inverseCentroidTox);
        const CB3 tmp = t0 * s.p.acde;
        CB3 tcen;
        if (-kB3ExpThreshold < tmp.v && tmp.v < kB3ExpThreshold)
            tcen = s.ldeb * Exp(tmp);
        else if (tmp.v <= -kB3ExpThreshold)
            tcen = CB3(s.ldeb * kB3MinExp);
        else
            tcen = CB3(s.ldeb * kB3MaxExp);
        const double link = 1e-3 * m.tox;
        const CB3 v3t = s.ldeb - tcen - link;
        const CB3 v4 = Sqrt(v3t * v3t + 4.0 * link * s.ldeb);
        tcen = s.ldeb - 0.5 * (v3t + v4);
        const CB3 ccen = kB3EpsSi / tcen;
        const CB3 coxeff = cox * ccen / (cox + ccen);
        coxWLacc = DivideBy(coxWL * coxeff, cox, s.inverseCox);
    }
    const CB3 qac0 = coxWLacc * (vfbeff - vfbzb);
    CB3 qsub0;
    {
        const double t0 = 0.5 * s.k1ox;
        const CB3 t3 = vgsEff - vfbeff - vbseffCV - vgsteff;
        CB3 t1;
        if (s.k1ox == 0)
            t1 = CB3(0.0);
        else if (t3.v < 0)
            t1 = t0 + DivideBy(t3, s.k1ox, s.inverseK1ox);
        else
            t1 = Sqrt(t0 * t0 + t3);
        qsub0 = s.k1ox == 0 ? CB3(0.0) : coxWLacc * s.k1ox * (t1 - t0);
    }

    const CBulk abulkCV = BulkOf(dc.abulk0) * s.abulkCVfactor;
    CB3 drive = vgsteff;        // Vgsteff, or Vgsteff − ΔΦ with the charge thickness

    CB3 coxWLinv(coxWL);
    if (thickness) {
        const CB3 t1 = 2.0 * s.deltaPhiT0 + vgsteff;
        const CB3 deltaPhi = m.vtm * Log(1.0 + DivideBy(t1 * vgsteff, s.deltaPhiDenominator, s.inverseDeltaPhiDenominator));
        // VgDP: Vgsteff − ΔΦ kept positive by a smooth limit.
        const CB3 t0p = vgsteff - deltaPhi - 0.001;
        drive = 0.5 * (t0p + Sqrt(t0p * t0p + vgsteff * 0.004));
        // Charge centroid of the inversion layer.
        const double tox2 = 2e8 * m.tox;
        const CB3 vth = FromGrad(dc.vth);
        const CB3 t3 = 4.0 * (vth - vfbzb - s.phi);
        const CB3 tc0 = t3.v >= 0 ? DivideBy(vgsteff + t3, tox2, s.inverseInversionTox)
                                  : DivideBy(vgsteff + 1e-20, tox2, s.inverseInversionTox);
        const CB3 tmp = Exp(0.7 * Log(tc0));
        const CB3 tcen = 1.9e-9 / (1.0 + tmp);
        const CB3 ccen = kB3EpsSi / tcen;
        const CB3 coxeff = cox * ccen / (cox + ccen);
        coxWLinv = DivideBy(coxWL * coxeff, cox, s.inverseCox);
    }
    const CB3 vdsatCV = drive / abulkCV;
    const CB3 v4 = vdsatCV - Vds - kDelta4;
    const CB3 t0v = Sqrt(v4 * v4 + 4.0 * kDelta4 * vdsatCV);
    CB3 vdseffCV = vdsatCV - 0.5 * (v4 + t0v);
    if (Vds.v == 0.0)
        vdseffCV = CB3(0.0, 0.0, vdseffCV.d, 0.0);   // the drain slope stays, as published
    if (thickness && Vds.v != 0.0 && v4.v < 0) {
        // Beyond the saturation point the published charge-thickness model takes the bulk slope of
        // Vdseff,CV through AbulkCV with the factor 1 − T1 − T2 + T2/(1 − T1) (T1 = (1 + V4/T0)/2,
        // T2 = δ4/T0) in place of the exact 1 − T1 − T2; the capacitances follow it.
        const double t1 = 0.5 * (1.0 + v4.v / t0v.v);
        const double t2 = kDelta4 / t0v.v;
        vdseffCV.b += t2 / (1.0 - t1) * (-vdsatCV.v * abulkCV.b / abulkCV.v);
    }

    const CB3 t0 = abulkCV * vdseffCV;
    const CB3 t1 = 12.0 * (drive - 0.5 * t0 + 1e-20);
    const CB3 t3 = t0 * vdseffCV / t1;
    CB3 qgInv, qbInv;
    if (thickness) {
        qgInv = coxWLinv * (drive - t0 * (0.5 - t0 / t1));
        qbInv = coxWLinv * (1.0 - abulkCV) * (0.5 * vdseffCV - t0 * vdseffCV / t1);
    } else {
        qgInv = coxWL * (vgsteff - 0.5 * vdseffCV + t3);
        qbInv = coxWL * (1.0 - abulkCV) * (0.5 * vdseffCV - t3);
    }
    CB3 qs;
    const double part = m.xpart;
    if (thickness) {
        if (part > 0.5)
            qs = -coxWLinv * (drive / 2.0 + t0 / 4.0 - 0.5 * t0 * t0 / (t1));
        else if (part < 0.5)
            qs = SourceCharge(part, drive, t0, 1.0, qgInv, qbInv) * coxWLinv;
        else
            qs = -0.5 * qgInv;
    } else {
        qs = SourceCharge(part, vgsteff, t0, coxWL, qgInv, qbInv);
    }
    CB3 qg, qb;
    if (thickness) {
        qg = qgInv + qac0 + qsub0 - qbInv;
        qb = qbInv - (qac0 + qsub0);
    } else {
        qg = qgInv + qac0 + qsub0;
        qb = qbInv - (qac0 + qsub0);
    }
    const CB3 qd = -(qg + qb + qs);
    CBsim3Charges c;
    StoreCharges(c, qg, qb, qd, s.m);
    return c;
}

} // namespace

CBsim3Charges Bsim3IntrinsicCharges(const CBsim3Model& m, const CBsim3Size& s, const CBsim3Channel& dc)
{
    switch (m.capMod) {
    case 0:
        return Capmod0(m, s, dc);
    case 1:
        return Capmod1(m, s, dc);
    case 2:
        return Capmod23(m, s, dc, false);
    case 3:
        return Capmod23(m, s, dc, true);
    default:
        return {};
    }
}

// ---- Junction charges ----

CBsim3JunctionCharges Bsim3JunctionCharges(const CBsim3Model& m, const CBsim3Size& s, double vbs, double vbd,
                                           const CBsim3JunctionCurrents& currents)
{
    auto junction = [&m](double v, double cz, double czsw, double czswg, double& q, double& cap) {
        if (v == 0) {
            q = 0;
            cap = cz + czsw + czswg;
        } else if (v < 0) {
            q = 0;
            cap = 0;
            // The sidewall and the gate edge often share their potential and grading (PBSWG and
            // MJSWG default to PBSW and MJSW): the power is then taken once. Parts of one
            // potential share log(arg) even where their gradings differ (PB = PBSW is common).
            bool taken = false, logged = false;
            double lastPot = 0, lastGrading = 0, lastSarg = 0, loggedPot = 0, logArg = 0;
            auto part = [&](double c0, double pot, double inversePot, double grading, double inverseComplement) {
                if (!(c0 > 0))
                    return;
                const double arg = 1.0 - v * inversePot;
                if (!(taken && lastPot == pot && lastGrading == grading)) {
                    if (grading == 0.5) {
                        lastSarg = 1.0 / std::sqrt(arg);
                    } else {
                        if (!(logged && loggedPot == pot)) {
                            logArg = std::log(arg);
                            logged = true;
                            loggedPot = pot;
                        }
                        lastSarg = SafeExp(-grading * logArg);
                    }
                    taken = true;
                    lastPot = pot;
                    lastGrading = grading;
                }
                const double sarg = lastSarg;
                q += pot * c0 * (1.0 - arg * sarg) * inverseComplement;
                cap += c0 * sarg;
            };
            part(cz, m.pb, m.inversePb, m.mj, m.inverseMjComplement);
            part(czsw, m.pbsw, m.inversePbsw, m.mjsw, m.inverseMjswComplement);
            part(czswg, m.pbswg, m.inversePbswg, m.mjswg, m.inverseMjswgComplement);
        } else {
            const double t0 = cz + czsw + czswg;
            const double t1 = v * (cz * m.mj * m.inversePb + czsw * m.mjsw * m.inversePbsw + czswg * m.mjswg * m.inversePbswg);
            q = v * (t0 + t1 * 0.5);
            cap = t0 + t1;
        }
    };
    CBsim3JunctionCharges j;
    junction(vbs, s.czbs, s.czbssw, s.czbsswg, j.qbs, j.capbs);
    junction(vbd, s.czbd, s.czbdsw, s.czbdswg, j.qbd, j.capbd);
    for (double* value : {&j.qbs, &j.capbs, &j.qbd, &j.capbd})
        *value *= s.m;
    if (m.tt > 0) {
        j.qbs += m.tt * currents.cbs;
        j.capbs += m.tt * currents.gbs;
        j.qbd += m.tt * currents.cbd;
        j.capbd += m.tt * currents.gbd;
    }
    return j;
}

// ---- Overlap charges ----

CBsim3Overlap Bsim3OverlapCharges(const CBsim3Model& m, const CBsim3Size& s, double vgd, double vgs, double vgb)
{
    CBsim3Overlap o;
    const CBsim3Binned& p = s.p;
    auto side = [&](double v, double c0, double cl, double& q, double& c) {
        if (m.capMod == 0) {
            q = c0 * v;
            c = c0;
        } else if (m.capMod == 1) {
            if (v < 0) {
                const double t1 = std::sqrt(1.0 - 4.0 * v / p.ckappa);
                c = c0 + s.weffCV * cl / t1;
                q = c0 * v - s.weffCV * 0.5 * cl * p.ckappa * (t1 - 1.0);
            } else {
                c = c0 + s.weffCV * cl;
                q = (s.weffCV * cl + c0) * v;
            }
        } else {
            constexpr double kDelta1 = 0.02;
            const double t0 = v + kDelta1;
            const double t1 = std::sqrt(t0 * t0 + 4.0 * kDelta1);
            const double t2 = 0.5 * (t0 - t1);
            const double t3 = s.weffCV * cl;
            const double t4 = std::sqrt(1.0 - 4.0 * t2 / p.ckappa);
            c = c0 + t3 - t3 * (1.0 - 1.0 / t4) * (0.5 - 0.5 * t0 / t1);
            q = (c0 + t3) * v - t3 * (t2 + 0.5 * p.ckappa * (t4 - 1.0));
        }
    };
    side(vgd, s.cgdo, p.cgdl, o.qgdo, o.cgdo);
    side(vgs, s.cgso, p.cgsl, o.qgso, o.cgso);
    o.cgbo = s.cgbo;
    o.qgbo = s.cgbo * vgb;
    for (double* value : {&o.qgdo, &o.cgdo, &o.qgso, &o.cgso, &o.qgbo, &o.cgbo})
        *value *= s.m;
    return o;
}

// ---- Noise ----

CBsim3Noise Bsim3NoiseDensities(const CBsim3Model& m, const CBsim3Size& s, const CBsim3NoisePoint& op,
                                double kelvin, double frequency)
{
    constexpr double kMinLog = 1e-38;
    const double mult = s.m;
    // One device's operating point.
    const double id = op.id / mult;
    const double gsum = std::fabs(op.gm + op.gds + op.gmbs) / mult;
    const double qinv = std::fabs(op.qinv) / mult;
    CBsim3Noise noise;

    double c = 0;
    switch (m.noiMod) {
    case 2:
    case 4:
        c = std::fabs(op.ueff) * qinv / (s.leff * s.leff + std::fabs(op.ueff) * qinv * op.rds);
        break;
    case 5:
    case 6:
        c = op.vdsat != 0 ? gsum * (3.0 - std::min(op.vds, op.vdsat) / op.vdsat) / 3.0 : 0.0;
        break;
    case 1:
    case 3:
        c = gsum * 2.0 / 3.0;
        break;
    default:
        c = 0;
    }
    noise.thermal = kFourBoltzmann * kelvin * c * mult;

    double f = 0;
    const double effFreq = std::pow(frequency, m.ef);
    if (m.noiMod == 2 || m.noiMod == 3 || m.noiMod == 6) {
        const double cd = std::fabs(id);
        const double leff = s.leff - 2.0 * m.lintnoi;
        const double leffsq = leff * leff;
        const double esat = 2.0 * s.vsattemp / op.ueff;
        double delClm = 0;
        if (m.em > 0) {
            const double t0 = ((op.vds - op.vdseff) / s.litl + m.em) / esat;
            delClm = s.litl * std::log(std::max(t0, kMinLog));
            if (delClm < 0)
                delClm = 0;
        }
        const double n0 = m.cox * op.vgsteff * 6.241449993689894e18;
        const double nl = m.cox * op.vgsteff * (1.0 - op.abovVgst2Vtm * op.vdseff) * 6.241449993689894e18;
        const double t1 = 2.212770002157001e-42 * cd * kelvin * op.ueff;
        const double t2 = 1e8 * effFreq * op.abulk * m.cox * leffsq;
        const double t3 = m.noia * std::log(std::max((n0 + 2e14) / (nl + 2e14), kMinLog));
        const double t4 = m.noib * (n0 - nl);
        const double t5 = m.noic * 0.5 * (n0 * n0 - nl * nl);
        const double t6 = 8.62e-5 * kelvin * cd * cd;
        const double t7 = 1e8 * effFreq * leffsq * s.weff;
        const double t8 = m.noia + m.noib * nl + m.noic * nl * nl;
        const double t9 = (nl + 2e14) * (nl + 2e14);
        const double ssi = t1 / t2 * (t3 + t4 + t5) + t6 / t7 * delClm * t8 / t9;
        const double swi = m.noia * 8.62e-5 * kelvin / (s.weff * s.leff * effFreq * 4e36) * id * id;
        const double sum = ssi + swi;
        f = sum > 0 ? ssi * swi / sum : 0.0;
    } else if (m.noiMod == 1 || m.noiMod == 4 || m.noiMod == 5) {
        f = m.kf * std::pow(std::max(std::fabs(id), kMinLog), m.af) / (effFreq * s.leff * s.leff * m.cox);
    }
    noise.flicker = std::max(f, 0.0) * mult;
    return noise;
}
