#include "models/mos_equations.h"

#include "models/bias_value.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/param_rows.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The constants of the load-time routines are written as doubles (see models/bias_value.h).

namespace {

constexpr double kIntrinsicDensity = 1.45e16;   // silicon, per m³

double Read(const CModelValues& model, int index, double fallback, bool* given = nullptr)
{
    const double value =
        static_cast<size_t>(index) < model.values.size() ? model.values[static_cast<size_t>(index)] : NOT_GIVEN;
    const bool present = value != NOT_GIVEN;
    if (given)
        *given = present;
    return present ? value : fallback;
}

double BandGap(double kelvin)
{
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
}

// The potential correction of the band-gap rules at a temperature: −2·Vt·(1.5·ln(T/Tref) + q·arg).
double PotentialFactor(double kelvin)
{
    const double vt = kelvin * kMosBoltzmann / kMosCharge;
    const double kt = kelvin * kMosBoltzmann;
    const double arg = -BandGap(kelvin) / (kt + kt) + 1.1150877 / (kMosBoltzmann * (kMosReferenceKelvin + kMosReferenceKelvin));
    return -2 * vt * (1.5 * std::log(kelvin / kMosReferenceKelvin) + kMosCharge * arg);
}

// One depletion capacitance (zero-bias cz, potential pb, grading m) at v, continued above
// limit = fc·pb. (At v = 0 below the limit the lines give no charge and cz: MosJunctionCharge
// answers that case without the call.)
// factors: those of pb and m, kept with the temperature values; forwardPower: (1 − fc)^−m, as
// ForwardPower forms it.
inline double ForwardPower(double m, double fc)
{
    return std::exp(-m * std::log(1.0 - fc));
}
inline CMosJunctionCharge DepletionPart(double cz, double pb, double m, const CDepletionFactors& factors, double fc,
                                        double limit, double forwardPower, double v)
{
    CMosJunctionCharge out;
    if (cz == 0.0)
        return out;
    if (v < limit) {
        const double arg = 1.0 - v * factors.invPb;
        const double sarg = m == 0.5 ? 1.0 / std::sqrt(arg) : std::exp(-m * std::log(arg));
        out.charge = factors.chargeFactor * cz * DepletionChargeTerm(arg, sarg, m);
        out.capacitance = cz * sarg;
        return out;
    }
    const double arg = 1.0 - fc;
    const double sarg = forwardPower;
    const double f2 = cz * (1.0 - fc * (1.0 + m)) * sarg / arg;
    const double f3 = cz * m * sarg / arg / pb;
    const double f4 =
        factors.chargeFactor * cz * DepletionChargeTerm(arg, sarg, m) - f3 / 2.0 * limit * limit - limit * f2;
    out.charge = f4 + v * (f2 + v * f3 / 2.0);
    out.capacitance = f2 + f3 * v;
    return out;
}

using Bias = CBiasValue;

// The channel's answer from a current that carries its derivatives.
CMosChannel ChannelOf(const Bias& id, const Bias& von, const Bias& vdsat)
{
    return {id.v, id.g, id.d, id.b, von.v, vdsat.v};
}

} // namespace

CMosModel MosModelOf(const CModelValues& values, double type, double nominalKelvin)
{
    CMosModel m;
    m.type = type < 0 ? -1.0 : 1.0;
    const double level = Read(values, kMosLevel, 1);
    m.level = level == 2 ? 2 : level == 3 ? 3 : 1;
    ReadMosParameters(m, values);
    const auto given = [&values](int index) { return ParamGiven(values, index); };
    m.cbdGiven = given(kMosCbd) && m.cbd != 0;
    m.cbsGiven = given(kMosCbs) && m.cbs != 0;
    m.cjGiven = given(kMosCj);
    m.cjswGiven = given(kMosCjsw);
    if (!given(kMosPbsw))
        m.pbsw = m.pb;
    bool toxGiven = given(kMosTox);
    const bool vtoGiven = given(kMosVto), kpGiven = given(kMosKp), gammaGiven = given(kMosGamma);
    const bool phiGiven = given(kMosPhi), nsubGiven = given(kMosNsub), nssGiven = given(kMosNss);
    if (!(m.n > 0))
        m.n = 1;
    if (m.xj != 0) {
        m.xjInverse = 1.0 / m.xj;
        m.ldOverXj = m.ld * m.xjInverse;
    }

    // Levels 2 and 3 have a default oxide; level 1 has gate capacitance only with a given TOX.
    if (!toxGiven && m.level != 1) {
        m.tox = 1e-7;
        toxGiven = true;
    }
    if (!toxGiven || m.tox <= 0)
        return m;
    m.oxideCapFactor = kMosOxidePermittivity / m.tox;
    if (!kpGiven)
        m.kp = m.uo * m.oxideCapFactor * 1e-4;
    const double vtnom = nominalKelvin * kMosBoltzmann / kMosCharge;
    const double egnom = BandGap(nominalKelvin);
    if (nsubGiven && m.nsub * 1e6 > kIntrinsicDensity) {
        if (!phiGiven)
            m.phi = std::max(0.1, 2 * vtnom * std::log(m.nsub * 1e6 / kIntrinsicDensity));
        const double fermis = m.type * 0.5 * m.phi;
        double workFunction = 3.2;
        if (m.tpg != 0) {
            const double fermig = m.type * m.tpg * 0.5 * egnom;
            workFunction = 3.25 + 0.5 * egnom - fermig;
        }
        const double workDifference = workFunction - (3.25 + 0.5 * egnom + fermis);
        if (!gammaGiven)
            m.gamma = std::sqrt(2 * kMosSiliconPermittivity * kMosCharge * m.nsub * 1e6) / m.oxideCapFactor;
        if (!vtoGiven) {
            const double vfb = workDifference - (nssGiven ? m.nss : 0.0) * 1e4 * kMosCharge / m.oxideCapFactor;
            m.vto = vfb + m.type * (m.gamma * std::sqrt(m.phi) + m.phi);
        }
        m.alpha = (kMosSiliconPermittivity + kMosSiliconPermittivity) / (kMosCharge * m.nsub * 1e6);
        m.depletionWidthCoeff = std::sqrt(m.alpha);
    }
    m.narrowFactor = m.delta * 0.5 * M_PI * kMosSiliconPermittivity / m.oxideCapFactor;
    return m;
}

CMosTemperature MosAtTemperature(const CMosModel& m, double kelvin, double nominalKelvin)
{
    CMosTemperature t;
    t.kelvin = kelvin;
    t.vt = kelvin * kMosBoltzmann / kMosCharge;
    const double vtnom = nominalKelvin * kMosBoltzmann / kMosCharge;
    const double ratio = kelvin / nominalKelvin;
    const double fact1 = nominalKelvin / kMosReferenceKelvin;
    const double fact2 = kelvin / kMosReferenceKelvin;
    const double eg = BandGap(kelvin);
    const double egnom = BandGap(nominalKelvin);
    const double pbfact = PotentialFactor(kelvin);
    const double pbfact1 = PotentialFactor(nominalKelvin);

    const double ratio4 = ratio * std::sqrt(ratio);
    t.kp = m.kp / ratio4;
    t.uo = m.uo / ratio4;
    const double phio = (m.phi - pbfact1) / fact1;
    t.phi = fact2 * phio + pbfact;
    t.sqrtPhi = std::sqrt(t.phi);
    t.vbi = m.vto - m.type * (m.gamma * std::sqrt(m.phi)) + 0.5 * (egnom - eg) + m.type * 0.5 * (t.phi - m.phi);
    t.vto = t.vbi + m.type * m.gamma * t.sqrtPhi;
    t.zeroBiasBodySlope = m.gamma / (t.sqrtPhi + t.sqrtPhi);
    t.zeroBiasVon = t.vbi * m.type + m.gamma * t.sqrtPhi;
    const double currentFactor = std::exp(-eg / t.vt + egnom / vtnom);
    t.is = m.is * currentFactor;
    t.js = m.js * currentFactor;
    t.jsw = m.jsw * currentFactor;

    // Junction potentials and capacitances: each potential through the band gap, each capacitance by
    // its grading coefficient.
    auto potentialAt = [&](double pb) { return fact2 * (pb - pbfact1) / fact1 + pbfact; };
    auto capacitanceFactor = [&](double pb, double grading) {
        const double pbo = (pb - pbfact1) / fact1;
        const double oldGap = (pb - pbo) / pbo;
        const double newGap = (potentialAt(pb) - pbo) / pbo;
        return (1 + grading * (4e-4 * (kelvin - kMosReferenceKelvin) - newGap)) /
               (1 + grading * (4e-4 * (nominalKelvin - kMosReferenceKelvin) - oldGap));
    };
    t.pb = potentialAt(m.pb);
    t.pbsw = potentialAt(m.pbsw);
    const double bottomFactor = capacitanceFactor(m.pb, m.mj);
    t.cbd = m.cbd * bottomFactor;
    t.cbs = m.cbs * bottomFactor;
    t.cj = m.cj * bottomFactor;
    t.cjsw = m.cjsw * capacitanceFactor(m.pbsw, m.mjsw);
    t.depletionLimit = m.fc * t.pb;
    t.depletionLimitSw = m.fc * t.pbsw;
    t.bottomFactors = DepletionFactors(t.pb, m.mj);
    t.sidewallFactors = DepletionFactors(t.pbsw, m.mjsw);
    t.bottomForwardPower = ForwardPower(m.mj, m.fc);
    t.sidewallForwardPower = ForwardPower(m.mjsw, m.fc);
    return t;
}

CMosChannel MosChannelLevel1(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgs,
                             double vds, double vbs)
{
    CMosChannel c;
    // sarg and arg = −∂von/∂vbs; with the bulk forward biased the root continues along its tangent.
    // At vbs = 0 (a source at the bulk) the root is √φ and von and arg those of the temperature.
    double sarg = 0, arg = 0;
    if (vbs == 0) {
        arg = t.zeroBiasBodySlope;
        c.von = t.zeroBiasVon;
    } else {
        if (vbs <= 0) {
            sarg = std::sqrt(t.phi - vbs);
            arg = m.gamma / (sarg + sarg);
        } else {
            const double sphi = t.sqrtPhi;
            sarg = std::max(0.0, sphi - vbs / (sphi + sphi));
            arg = sarg <= 0 ? 0 : m.gamma / (sphi + sphi);
        }
        c.von = t.vbi * m.type + m.gamma * sarg;
    }
    const double vgst = vgs - c.von;
    c.vdsat = std::max(vgst, 0.0);
    if (vgst <= 0)
        return c;
    const double betap = g.beta * (1 + m.lambda * vds);
    if (vgst <= vds) {
        c.id = betap * vgst * vgst * 0.5;
        c.gm = betap * vgst;
        c.gds = m.lambda * g.beta * vgst * vgst * 0.5;
    } else {
        c.id = betap * vds * (vgst - 0.5 * vds);
        c.gm = betap * vds;
        c.gds = betap * (vgst - vds) + m.lambda * g.beta * vds * (vgst - 0.5 * vds);
    }
    c.gmbs = c.gm * arg;
    return c;
}

CMosChannel MosChannelLevel2(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgsIn,
                             double vdsIn, double vbsIn)
{
    // The terms of the bulk voltage alone carry its slope alone (CBulkValue).
    const Bias vgs(vgsIn, 1.0, 0.0, 0.0), vds(vdsIn, 0.0, 1.0, 0.0);
    const CBulkValue vbs(vbsIn, 1.0);
    const double leff = g.leff;
    const double vt = t.vt;
    const double phi = t.phi;
    const double sphi = t.sqrtPhi;
    const double sphi3 = phi * sphi;
    const CBulkValue phiMinVbs = phi - vbs;
    const double oxideCap = g.oxideCap;
    Bias xlamda = m.lambda;

    // Square roots of the surface potential at the source (sarg) and at the drain (barg), with
    // their slopes by vbs (terms of the weak-inversion slope factor).
    CBulkValue sarg, dsrgdb;
    if (vbsIn <= 0.0) {
        sarg = Sqrt(phiMinVbs);
        dsrgdb = -0.5 / sarg;
    } else {
        sarg = sphi / (1.0 + 0.5 * vbs / phi);
        dsrgdb = -0.5 * sarg * (sarg / sphi3);
    }
    Bias barg, dbrgdb;
    if (vdsIn - vbsIn >= 0.0) {
        barg = Sqrt(phiMinVbs + vds);
        dbrgdb = -0.5 / barg;
    } else {
        barg = sphi / (1.0 + 0.5 * (vbs - vds) / phi);
        dbrgdb = -0.5 * barg * (barg / sphi3);
    }
    // Threshold: narrow-channel factor, short-channel body factor and its slope by vbs.
    const double factor = oxideCap > 0.0 ? 0.125 * m.delta * 2.0 * M_PI * kMosSiliconPermittivity / oxideCap * leff : 0.0;
    const double eta = 1.0 + factor;
    const CBulkValue vbin = t.vbi * m.type + factor * phiMinVbs;
    const double xd = m.depletionWidthCoeff;
    Bias gamasd = m.gamma, dgddvb = 0.0;
    if (m.gamma > 0.0 || m.nsub > 0.0) {
        CBulkValue argss = 0.0, dbargs = 0.0;
        Bias argsd = 0.0, dbargd = 0.0;
        if (m.xj > 0.0) {
            const double tmp = 2.0 / m.xj;
            const CBulkValue args = Sqrt(1.0 + xd * sarg * tmp);
            const Bias argd = Sqrt(1.0 + xd * barg * tmp);
            const double half = 0.5 * m.xj / leff;
            argss = half * (args - 1.0);
            argsd = half * (argd - 1.0);
            const double slope = 0.5 / leff;
            dbargs = slope * (xd * dsrgdb) / args;
            dbargd = slope * (xd * dbrgdb) / argd;
        }
        gamasd = m.gamma * (1.0 - argss - argsd);
        dgddvb = -m.gamma * (dbargs + dbargd);
    }
    Bias von = vbin + gamasd * sarg;
    Bias vdsat = 0.0;
    Bias argg = 0.0;
    const bool weak = m.nfs != 0.0 && oxideCap != 0.0;
    if (weak) {
        const double cfs = kMosCharge * m.nfs * 1e4;
        const Bias cdonco = -(gamasd * dsrgdb + dgddvb * sarg) + factor;
        const Bias xn = 1.0 + cfs / oxideCap * g.multiplier * g.weff * leff + cdonco;
        const Bias tmp = vt * xn;
        von += tmp;
        argg = 1.0 / tmp;
    } else if (vgsIn <= von.v) {
        return ChannelOf(0.0, von, vdsat);
    }
    const Bias vgst = vgs - von;
    const CBulkValue sarg3 = sarg * sarg * sarg;
    const double sbiarg = std::sqrt(t.pb);
    Bias body = barg * barg * barg - sarg3;
    // Effective mobility.
    Bias ufact = 1.0, ueff = t.uo * 1e-4;
    if (oxideCap > 0.0 && m.oxideCapFactor > 0.0) {
        const double critical = m.ucrit * 100.0 * kMosSiliconPermittivity / m.oxideCapFactor;
        if (vgst.v > critical) {
            ufact = Exp(m.uexp * Log(critical / vgst));
            ueff = t.uo * 1e-4 * ufact;
        }
    }
    // Saturation voltage: Grove-Frohman.
    const Bias vgsx = weak ? Max(vgs, von) : vgs;
    Bias gammad = gamasd / eta;
    if (gammad.v > 0.0) {
        const Bias gammd2 = gammad * gammad;
        const Bias argv = (vgsx - vbin) / eta + phiMinVbs;
        if (argv.v <= 0.0) {
            vdsat = 0.0;
        } else {
            const Bias arg = Sqrt(1.0 + 4.0 * argv / gammd2);
            vdsat = Max((vgsx - vbin) / eta + gammd2 * (1.0 - arg) / 2.0, 0.0);
        }
    } else {
        vdsat = Max((vgsx - vbin) / eta, 0.0);
    }
    if (m.vmax > 0.0) {
        // Baum's velocity saturation: the smallest positive root of a quartic in √(φ − vbs + vdsat).
        const Bias v1 = (vgsx - vbin) / eta + phiMinVbs;
        const CBulkValue v2 = phiMinVbs;
        const Bias xv = m.vmax * leff / ueff;
        const Bias a1 = gammad / 0.75;
        const Bias b1 = -2.0 * (v1 + xv);
        const Bias c1 = -2.0 * gammad * xv;
        const Bias d1 = 2.0 * v1 * (v2 + xv) - v2 * v2 - 4.0 / 3.0 * gammad * sarg3;
        // The root is found on the values alone. Its slopes follow from the quartic itself: with
        // F(x) = x^4 + a1 x^3 + b1 x^2 + c1 x + d1 = 0, dx = -(x^3 da1 + x^2 db1 + x dc1 + dd1) / F'(x),
        // the derivative that the chain through the resolvent's roots, cosines and logarithms gives,
        // for a fraction of its work.
        const double qa1 = a1.v, qb1 = b1.v, qc1 = c1.v, qd1 = d1.v;
        const double a = -qb1;
        const double b = qa1 * qc1 - 4.0 * qd1;
        const double cc = -qd1 * (qa1 * qa1 - 4.0 * qb1) - qc1 * qc1;
        const double r = -a * a / 3.0 + b;
        const double s = 2.0 * a * a * a / 27.0 - a * b / 3.0 + cc;
        const double r3 = r * r * r;
        const double s2 = s * s;
        const double p = s2 / 4.0 + r3 / 27.0;
        const double p0 = std::fabs(p);
        const double p2 = std::sqrt(p0);
        double y3;
        if (p < 0.0) {
            const double ro = std::exp(std::log(std::sqrt(s2 / 4.0 + p0)) / 3.0);
            const double fi = std::atan(-2.0 * p2 / s);
            y3 = 2.0 * ro * std::cos(fi / 3.0) - a / 3.0;
        } else {
            const double p3 = std::exp(std::log(std::fabs(-s / 2.0 + p2)) / 3.0);
            const double p4 = std::exp(std::log(std::fabs(-s / 2.0 - p2)) / 3.0);
            y3 = p3 + p4 - a / 3.0;
        }
        const double sig1[4] = {1.0, -1.0, 1.0, -1.0};
        const double sig2[4] = {1.0, 1.0, -1.0, -1.0};
        // Both radicands are positive for the resolvent's root; at absurd biases (a diverging Newton
        // step, 1e30 V on a bulk) rounding can make one negative: then no root is taken and the
        // saturation voltage stays the one without velocity saturation.
        const double a3Square = qa1 * qa1 / 4.0 - qb1 + y3;
        const double b3Square = y3 * y3 / 4.0 - qd1;
        const bool rootsReal = a3Square >= 0.0 && b3Square >= 0.0;
        const double a3 = rootsReal ? std::sqrt(a3Square) : 0.0;
        const double b3 = rootsReal ? std::sqrt(b3Square) : 0.0;
        // The smallest positive root of the quadratic factors x^2 + a4 x + b4 that solves the quartic.
        bool found = false;
        double xvalid = 0.0;
        for (int i = 0; i < 4 && rootsReal; ++i) {
            const double a4 = qa1 / 2.0 + sig1[i] * a3;
            const double b4 = y3 / 2.0 + sig2[i] * b3;
            const double delta4 = a4 * a4 / 4.0 - b4;
            if (delta4 < 0.0)
                continue;
            const double root = std::sqrt(delta4);
            const double x4[2] = {-a4 / 2.0 + root, -a4 / 2.0 - root};
            for (const double xr : x4) {
                if (xr <= 0.0)
                    continue;
                const double poly = xr * xr * xr * xr + qa1 * xr * xr * xr + qb1 * xr * xr + qc1 * xr + qd1;
                if (std::fabs(poly) > 1.0e-6)
                    continue;
                if (!found || xr < xvalid) {
                    found = true;
                    xvalid = xr;
                }
            }
        }
        if (found) {
            const double x = xvalid;
            const double slope = ((4.0 * x + 3.0 * qa1) * x + 2.0 * qb1) * x + qc1;
            // The coefficients' changes at the root held; a double root (slope 0) moves with none.
            const Bias change = a1 * (x * x * x) + b1 * (x * x) + c1 * x + d1;
            const double k = slope != 0.0 ? -1.0 / slope : 0.0;
            const Bias root(x, k * change.g, k * change.d, k * change.b);
            vdsat = root * root - phiMinVbs;
        }
    }
    // Channel-length modulation: LAMBDA, else from the depletion width beyond pinch-off. At a drain
    // voltage this small the channel gives its limit at vds = 0 (below), and so does the shortening:
    // the depletion-width rules divide by vds, and their slopes overflowed there.
    constexpr double kZeroDrainVoltage = 1.0e-10;
    Bias bsarg = 0.0, bodys = 0.0;
    const bool fromDepletion = m.nsub != 0.0 && !(xlamda.v > 0.0);
    if (vdsIn > kZeroDrainVoltage) {
        if ((vbs - vdsat).v <= 0.0)
            bsarg = Sqrt(vdsat + phiMinVbs);
        else
            bsarg = sphi / (1.0 + 0.5 * (vbs - vdsat) / phi);
        bodys = bsarg * bsarg * bsarg - sarg3;
        if (fromDepletion && m.vmax <= 0.0) {
            const Bias argv = (vds - vdsat) / 4.0;
            const Bias sargv = Sqrt(1.0 + argv * argv);
            const Bias arg = Sqrt(argv + sargv);
            const Bias xlfact = xd / (leff * vds);
            xlamda = xlfact * arg;
        } else if (fromDepletion) {
            const double xdv = xd / std::sqrt(m.neff);
            const Bias xlv = m.vmax * xdv / (2.0 * ueff);
            const Bias xls = Sqrt(xlv * xlv + Max(vds - vdsat, 0.0));
            const Bias xlfact = xdv / (leff * vds);
            xlamda = xlfact * (xls - xlv);
        }
    }
    // Channel shortening limited at punch-through.
    double xwb = xd * sbiarg;
    const double xld = leff - xwb;
    // The shortening xlamda·vds; at vds = 0 the depletion-width rule without VMAX has a limit
    // other than 0, which the slope there takes (from a drain voltage this small, that limit).
    Bias shortening = xlamda * vds;
    if (vdsIn <= kZeroDrainVoltage && fromDepletion && m.vmax <= 0.0) {
        const double argv = -vdsat.v / 4.0;
        shortening = xd / leff * std::sqrt(argv + std::sqrt(1.0 + argv * argv));
    }
    Bias clfact = 1.0 - shortening;
    Bias xleff = leff * clfact;
    const Bias deltal = shortening * leff;
    if (m.nsub == 0.0)
        xwb = 0.25e-6;
    if (xleff.v < xwb) {
        xleff = xwb / (1.0 + (deltal - xld) / xwb);
        clfact = xleff / leff;
    }
    const Bias beta1 = g.beta * ufact / clfact;
    gammad = gamasd;
    if (vdsIn <= kZeroDrainVoltage) {
        // No current at vds = 0; its slope there by vds, the limit of the linear region.
        CMosChannel c = ChannelOf(0.0, von, vdsat);
        if (vgsIn > von.v)
            c.gds = (beta1 * (vgs - vbin - gammad * sarg)).v;
        else if (weak)
            c.gds = (beta1 * (von - vbin - gammad * sarg) * Exp(argg * (vgs - von))).v;
        return c;
    }
    if (weak && vgsIn <= von.v) {
        // Weak inversion: the current at von falling off exponentially below it.
        if (vdsat.v <= 0.0)
            return ChannelOf(0.0, von, vdsat);
        const Bias vdson = Min(vdsat, vds);
        if (vdsIn > vdsat.v)
            body = bodys;
        const Bias cdson = beta1 * ((von - vbin - eta * vdson * 0.5) * vdson - gammad * body / 1.5);
        return ChannelOf(cdson * Exp(argg * (vgs - von)), von, vdsat);
    }
    if (vdsIn <= vdsat.v)
        return ChannelOf(beta1 * ((vgs - vbin - eta * vds / 2.0) * vds - gammad * body / 1.5), von, vdsat);
    return ChannelOf(beta1 * ((vgs - vbin - eta * vdsat / 2.0) * vdsat - gammad * bodys / 1.5), von, vdsat);
}

void MosSizeTerms(const CMosModel& m, CMosGeometry& g)
{
    if (m.level != 3)
        return;
    const double leff = g.leff;
    g.inverseLeff = 1.0 / leff;
    g.staticFeedback =
        m.oxideCapFactor > 0.0 ? m.eta * 8.15e-22 / (m.oxideCapFactor * leff * leff * leff) : 0.0;
    g.narrowBody = m.narrowFactor / g.weff;
    g.velocityLength = leff * m.vmax;
}

CMosChannel MosChannelLevel3(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgsIn,
                             double vdsIn, double vbsIn)
{
    constexpr double coeff0 = 0.0631353, coeff1 = 0.8013292, coeff2 = -0.01110777;
    const Bias vgs(vgsIn, 1.0, 0.0, 0.0), vds(vdsIn, 0.0, 1.0, 0.0);
    const double leff = g.leff;
    const double weff = g.weff;
    const double vt = t.vt;
    const double oneoverxl = g.inverseLeff;
    const double eta = g.staticFeedback;

    // The body effect depends on the bulk voltage alone: its terms carry that one slope, and below
    // threshold (without NFS) only their values count.
    const CBulkValue vb(vbsIn, 1.0);
    // Square-root term of the body effect.
    CBulkValue phibs, sqphbs;
    if (vbsIn <= 0.0) {
        phibs = t.phi - vb;
        sqphbs = Sqrt(phibs);
    } else {
        sqphbs = t.sqrtPhi / (1.0 + vb / (t.phi + t.phi));
        phibs = sqphbs * sqphbs;
    }
    // Short-channel factor.
    CBulkValue fshort = 1.0;
    if (m.xj != 0.0 && m.depletionWidthCoeff != 0.0) {
        const CBulkValue wps = m.depletionWidthCoeff * sqphbs;
        const double xjonxl = m.xj * oneoverxl;
        const double djonxj = m.ldOverXj;
        const CBulkValue wponxj = wps * m.xjInverse;
        const CBulkValue wconxj = coeff0 + coeff1 * wponxj + coeff2 * wponxj * wponxj;
        const CBulkValue arga = wconxj + djonxj;
        // sqrt(1 - argc²) with argc = wponxj / (1 + wponxj), formed as (1 + 2 wponxj) / (1 + wponxj)²:
        // under a large reverse bulk bias argc rounds to 1 and the square root of 0 would have an
        // infinite slope.
        const CBulkValue onePlus = 1.0 + wponxj;
        const CBulkValue argb = Sqrt((1.0 + 2.0 * wponxj) / (onePlus * onePlus));
        fshort = 1.0 - xjonxl * (arga * argb - djonxj);
    }
    // Body effect.
    const CBulkValue gammas = m.gamma * fshort;
    const CBulkValue fbodys = 0.5 * gammas / (sqphbs + sqphbs);
    const CBulkValue fbody = fbodys + g.narrowBody;
    const CBulkValue onfbdy = 1.0 / (1.0 + fbody);
    const CBulkValue qbonco = gammas * sqphbs + m.narrowFactor * phibs / weff;
    // Static feedback and threshold.
    const Bias vbix = t.vbi * m.type - eta * vds;
    const Bias vth = vbix + qbonco;
    // Weak and strong inversion joined.
    Bias von = vth;
    CBulkValue xn = 1.0;
    if (m.nfs != 0.0 && g.oxideCap > 0.0) {
        const double csonco = kMosCharge * m.nfs * 1e4 * leff * weff * g.multiplier / g.oxideCap;
        const CBulkValue cdonco = qbonco / (phibs + phibs);
        xn = 1.0 + csonco + cdonco;
        von = vth + vt * xn;
    } else if (vgsIn <= von.v) {
        return {0.0, 0.0, 0.0, 0.0, von.v, 0.0};
    }
    const Bias vgsx = Max(vgs, von);
    const Bias vgst = vgsx - vth;
    // Mobility modulation by the gate.
    const Bias onfg = 1.0 + m.theta * vgst;
    const Bias fgate = 1.0 / onfg;
    const Bias us = t.uo * 1e-4 * fgate;
    // Saturation voltage.
    Bias vdsat = vgst * onfbdy;
    Bias onvdsc = 0.0;
    if (m.vmax > 0.0) {
        const Bias vdsc = g.velocityLength / us;
        onvdsc = 1.0 / vdsc;
        const Bias arga = vgst * onfbdy;
        const Bias argb = Sqrt(arga * arga + vdsc * vdsc);
        vdsat = arga + vdsc - argb;
    }
    const Bias vdsx = Min(vds, vdsat);
    if (vdsx.v == 0.0) {
        // No current at vds = 0; its slope there by vds.
        CMosChannel c = ChannelOf(0.0, von, vdsat);
        c.gds = g.beta * fgate.v * vgst.v;
        if (m.nfs != 0.0 && vgsIn < von.v)
            c.gds *= std::exp((vgsIn - von.v) / (vt * xn.v));
        return c;
    }
    // Linear-region current.
    const Bias cdo = vgst - 0.5 * (1.0 + fbody) * vdsx;
    Bias cdrain = g.beta * fgate * (cdo * vdsx);
    // Velocity saturation.
    Bias fdrain = 0.0;
    if (m.vmax > 0.0) {
        fdrain = 1.0 / (1.0 + vdsx * onvdsc);
        cdrain *= fdrain;
    }
    // Channel-length modulation in saturation.
    bool modulate = vdsIn > vdsat.v;
    Bias delxl = 0.0;
    if (modulate) {
        if (m.alpha == 0.0 || m.kappa == 0.0) {
            // Without NSUB there is no depletion width to shorten the channel by, and KAPPA 0 asks
            // for no shortening (the square root of zero would give every derivative an infinite
            // slope times zero).
            modulate = false;
        } else if (m.vmax <= 0.0) {
            delxl = Sqrt(m.kappa * (vds - vdsat) * m.alpha);
        } else {
            // The drain field at pinch-off from the saturation current and its slope.
            const Bias gdsat = Max(1.0e-12, cdrain * (1.0 - fdrain) * onvdsc);
            const Bias emax = m.kappa * cdrain * oneoverxl / gdsat;
            const Bias arga = 0.5 * emax * m.alpha;
            const Bias argb = Sqrt(arga * arga + m.kappa * m.alpha * (vds - vdsat));
            delxl = argb - arga;
        }
    }
    if (modulate) {
        // Punch-through approximation.
        if (delxl.v > 0.5 * leff)
            delxl = leff - leff * leff / (4.0 * delxl);
        cdrain *= 1.0 / (1.0 - delxl * oneoverxl);
    }
    // Weak inversion below von.
    if (vgsIn < von.v)
        cdrain *= Exp((vgs - von) * ((1.0 / xn) / vt));
    return ChannelOf(cdrain, von, vdsat);
}

CMosJunctionCharge MosBiasedJunctionCharge(const CMosModel& m, const CMosTemperature& t, const CMosJunction& j, double v)
{
    const CMosJunctionCharge bottom =
        DepletionPart(j.bottom, t.pb, m.mj, t.bottomFactors, m.fc, t.depletionLimit, t.bottomForwardPower, v);
    const CMosJunctionCharge side = DepletionPart(j.sidewall, t.pbsw, m.mjsw, t.sidewallFactors, m.fc,
                                                  t.depletionLimitSw, t.sidewallForwardPower, v);
    return {bottom.charge + side.charge, bottom.capacitance + side.capacitance};
}
