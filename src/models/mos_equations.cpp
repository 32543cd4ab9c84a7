#include "models/mos_equations.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/param_rows.h"

#include <algorithm>
#include <cmath>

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

// One depletion capacitance (zero-bias cz, potential pb, grading m) at v, continued above fc·pb.
CMosJunctionCharge DepletionPart(double cz, double pb, double m, double fc, double v)
{
    CMosJunctionCharge out;
    if (cz == 0)
        return out;
    const double limit = fc * pb;
    if (v < limit) {
        const double arg = 1 - v / pb;
        const double sarg = m == 0.5 ? 1 / std::sqrt(arg) : std::exp(-m * std::log(arg));
        out.charge = pb * cz * (1 - arg * sarg) / (1 - m);
        out.capacitance = cz * sarg;
        return out;
    }
    const double arg = 1 - fc;
    const double sarg = std::exp(-m * std::log(arg));
    const double f2 = cz * (1 - fc * (1 + m)) * sarg / arg;
    const double f3 = cz * m * sarg / arg / pb;
    const double f4 = cz * pb * (1 - arg * sarg) / (1 - m) - f3 / 2 * limit * limit - limit * f2;
    out.charge = f4 + v * (f2 + v * f3 / 2);
    out.capacitance = f2 + f3 * v;
    return out;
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
    t.vbi = m.vto - m.type * (m.gamma * std::sqrt(m.phi)) + 0.5 * (egnom - eg) + m.type * 0.5 * (t.phi - m.phi);
    t.vto = t.vbi + m.type * m.gamma * std::sqrt(t.phi);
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
    return t;
}

CMosChannel MosChannelLevel1(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgs,
                             double vds, double vbs)
{
    CMosChannel c;
    double sarg = 0;
    if (vbs <= 0) {
        sarg = std::sqrt(t.phi - vbs);
    } else {
        sarg = std::sqrt(t.phi);
        sarg = std::max(0.0, sarg - vbs / (sarg + sarg));
    }
    c.von = t.vbi * m.type + m.gamma * sarg;
    const double vgst = vgs - c.von;
    c.vdsat = std::max(vgst, 0.0);
    const double arg = sarg <= 0 ? 0 : m.gamma / (sarg + sarg);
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

CMosChannel MosChannelLevel2(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgs,
                             double vds, double vbs)
{
    CMosChannel c;
    const double leff = g.leff;
    const double vt = t.vt;
    const double phi = t.phi;
    const double phiMinVbs = phi - vbs;
    const double oxideCap = g.oxideCap;
    double xlamda = m.lambda;

    // Square roots of the surface potential at the source (sarg) and at the drain (barg).
    double sarg, dsrgdb, d2sdb2;
    if (vbs <= 0) {
        sarg = std::sqrt(phiMinVbs);
        dsrgdb = -0.5 / sarg;
        d2sdb2 = 0.5 * dsrgdb / phiMinVbs;
    } else {
        const double sphi = std::sqrt(phi);
        const double sphi3 = phi * sphi;
        sarg = sphi / (1.0 + 0.5 * vbs / phi);
        const double tmp = sarg / sphi3;
        dsrgdb = -0.5 * sarg * tmp;
        d2sdb2 = -dsrgdb * tmp;
    }
    double barg, dbrgdb, d2bdb2;
    if (vds - vbs >= 0) {
        barg = std::sqrt(phiMinVbs + vds);
        dbrgdb = -0.5 / barg;
        d2bdb2 = 0.5 * dbrgdb / (phiMinVbs + vds);
    } else {
        const double sphi = std::sqrt(phi);
        const double sphi3 = phi * sphi;
        barg = sphi / (1.0 + 0.5 * (vbs - vds) / phi);
        const double tmp = barg / sphi3;
        dbrgdb = -0.5 * barg * tmp;
        d2bdb2 = -dbrgdb * tmp;
    }
    // Threshold: narrow-channel factor, short-channel body factor.
    const double factor = oxideCap > 0 ? 0.125 * m.delta * 2.0 * M_PI * kMosSiliconPermittivity / oxideCap * leff : 0.0;
    const double eta = 1.0 + factor;
    const double vbin = t.vbi * m.type + factor * phiMinVbs;
    const double xd = m.depletionWidthCoeff;
    double gamasd = m.gamma, dgddvb = 0, dgdvds = 0, dgddb2 = 0;
    if (m.gamma > 0 || m.nsub > 0) {
        const double xwd = xd * barg;
        const double xws = xd * sarg;
        double argss = 0, argsd = 0, dbargs = 0, dbargd = 0, args = 0, argd = 0, argxs = 0, argxd = 0;
        if (m.xj > 0) {
            const double tmp = 2.0 / m.xj;
            argxs = 1.0 + xws * tmp;
            argxd = 1.0 + xwd * tmp;
            args = std::sqrt(argxs);
            argd = std::sqrt(argxd);
            const double half = 0.5 * m.xj / leff;
            argss = half * (args - 1.0);
            argsd = half * (argd - 1.0);
        }
        gamasd = m.gamma * (1.0 - argss - argsd);
        const double dbxwd = xd * dbrgdb;
        const double dbxws = xd * dsrgdb;
        if (m.xj > 0) {
            const double tmp = 0.5 / leff;
            dbargs = tmp * dbxws / args;
            dbargd = tmp * dbxwd / argd;
            const double dasdb2 =
                -xd * (d2sdb2 + dsrgdb * dsrgdb * xd / (m.xj * argxs)) / (leff * args);
            const double daddb2 =
                -xd * (d2bdb2 + dbrgdb * dbrgdb * xd / (m.xj * argxd)) / (leff * argd);
            dgddb2 = -0.5 * m.gamma * (dasdb2 + daddb2);
        }
        dgddvb = -m.gamma * (dbargs + dbargd);
        if (m.xj > 0) {
            const double ddxwd = -dbxwd;
            dgdvds = -m.gamma * 0.5 * ddxwd / (leff * argd);
        }
    }
    double von = vbin + gamasd * sarg;
    double vdsat = 0.0;
    double xn = 1.0, argg = 0.0;
    const bool weak = m.nfs != 0.0 && oxideCap != 0.0;
    auto finish = [&](double id, double gm, double gds, double gmbs) {
        c.id = id;
        c.gm = gm;
        c.gds = gds;
        c.gmbs = gmbs;
        c.von = von;
        c.vdsat = vdsat;
        return c;
    };
    if (weak) {
        const double cfs = kMosCharge * m.nfs * 1e4;
        const double cdonco = -(gamasd * dsrgdb + dgddvb * sarg) + factor;
        xn = 1.0 + cfs / oxideCap * g.multiplier * g.weff * leff + cdonco;
        const double tmp = vt * xn;
        von += tmp;
        argg = 1.0 / tmp;
    } else if (vgs <= von) {
        return finish(0, 0, 0, 0);
    }
    const double vgst = vgs - von;
    const double sarg3 = sarg * sarg * sarg;
    const double sbiarg = std::sqrt(t.pb);
    double gammad = gamasd;
    double dgdvbs = dgddvb;
    double body = barg * barg * barg - sarg3;
    double gdbdv = 2.0 * gammad * (barg * barg * dbrgdb - sarg * sarg * dsrgdb);
    double dodvbs = -factor + dgdvbs * sarg + gammad * dsrgdb;
    double dxndvb = 0, dxndvd = 0, dodvds = 0;
    if (weak) {
        dxndvb = 2.0 * dgdvbs * dsrgdb + gammad * d2sdb2 + dgddb2 * sarg;
        dodvbs += vt * dxndvb;
        dxndvd = dgdvds * dsrgdb;
        dodvds = dgdvds * sarg + vt * dxndvd;
    }
    // Effective mobility.
    double ufact = 1.0, ueff = t.uo * 1e-4, dudvgs = 0, dudvds = 0, dudvbs = 0;
    if (oxideCap > 0 && m.oxideCapFactor > 0) {
        const double udenom = vgst;
        const double critical = m.ucrit * 100 * kMosSiliconPermittivity / m.oxideCapFactor;
        if (udenom > critical) {
            ufact = std::exp(m.uexp * std::log(critical / udenom));
            ueff = t.uo * 1e-4 * ufact;
            dudvgs = -ufact * m.uexp / udenom;
            dudvbs = m.uexp * ufact * dodvbs / vgst;
        }
    }
    // Saturation voltage: Grove-Frohman.
    double vgsx = vgs;
    gammad = gamasd / eta;
    dgdvbs = dgddvb;
    if (weak)
        vgsx = std::max(vgs, von);
    double dsdvgs = 0, dsdvbs = 0;
    if (gammad > 0) {
        const double gammd2 = gammad * gammad;
        const double argv = (vgsx - vbin) / eta + phiMinVbs;
        if (argv <= 0.0) {
            vdsat = 0.0;
        } else {
            const double arg = std::sqrt(1.0 + 4.0 * argv / gammd2);
            vdsat = std::max((vgsx - vbin) / eta + gammd2 * (1.0 - arg) / 2.0, 0.0);
            dsdvgs = (1.0 - 1.0 / arg) / eta;
            dsdvbs = (gammad * (1.0 - arg) + 2.0 * argv / (gammad * arg)) / eta * dgdvbs + 1.0 / arg +
                     factor * dsdvgs;
        }
    } else {
        vdsat = std::max((vgsx - vbin) / eta, 0.0);
        dsdvgs = 1.0;
    }
    if (m.vmax > 0) {
        // Baum's velocity saturation: the smallest positive root of a quartic in √(φ − vbs + vdsat).
        const double v1 = (vgsx - vbin) / eta + phiMinVbs;
        const double v2 = phiMinVbs;
        const double xv = m.vmax * leff / ueff;
        const double a1 = gammad / 0.75;
        const double b1 = -2.0 * (v1 + xv);
        const double c1 = -2.0 * gammad * xv;
        const double d1 = 2.0 * v1 * (v2 + xv) - v2 * v2 - 4.0 / 3.0 * gammad * sarg3;
        const double a = -b1;
        const double b = a1 * c1 - 4.0 * d1;
        const double cc = -d1 * (a1 * a1 - 4.0 * b1) - c1 * c1;
        const double r = -a * a / 3.0 + b;
        const double s = 2.0 * a * a * a / 27.0 - a * b / 3.0 + cc;
        const double r3 = r * r * r;
        const double s2 = s * s;
        const double p = s2 / 4.0 + r3 / 27.0;
        const double p0 = std::fabs(p);
        const double p2 = std::sqrt(p0);
        double y3;
        if (p < 0) {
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
        double x4[8] = {};
        int iknt = 0;
        const double a3 = std::sqrt(a1 * a1 / 4.0 - b1 + y3);
        const double b3 = std::sqrt(y3 * y3 / 4.0 - d1);
        for (int i = 0; i < 4; ++i) {
            const double a4 = a1 / 2.0 + sig1[i] * a3;
            const double b4 = y3 / 2.0 + sig2[i] * b3;
            const double delta4 = a4 * a4 / 4.0 - b4;
            if (delta4 < 0)
                continue;
            const double root = std::sqrt(delta4);
            x4[iknt++] = -a4 / 2.0 + root;
            x4[iknt++] = -a4 / 2.0 - root;
        }
        int jknt = 0;
        double xvalid = 0;
        for (int j = 0; j < iknt; ++j) {
            const double xr = x4[j];
            if (xr <= 0)
                continue;
            const double poly = xr * xr * xr * xr + a1 * xr * xr * xr + b1 * xr * xr + c1 * xr + d1;
            if (std::fabs(poly) > 1.0e-6)
                continue;
            ++jknt;
            if (jknt <= 1 || xr < xvalid)
                xvalid = xr;
        }
        if (jknt > 0)
            vdsat = xvalid * xvalid - phiMinVbs;
    }
    // Effective channel length.
    double bsarg = 0, dbsrdb = 0, bodys = 0, gdbdvs = 0;
    double dldvgs = 0, dldvds = 0, dldvbs = 0;
    if (vds != 0.0) {
        gammad = gamasd;
        if (vbs - vdsat <= 0) {
            bsarg = std::sqrt(vdsat + phiMinVbs);
            dbsrdb = -0.5 / bsarg;
        } else {
            const double sphi = std::sqrt(phi);
            const double sphi3 = phi * sphi;
            bsarg = sphi / (1.0 + 0.5 * (vbs - vdsat) / phi);
            dbsrdb = -0.5 * bsarg * bsarg / sphi3;
        }
        bodys = bsarg * bsarg * bsarg - sarg3;
        gdbdvs = 2.0 * gammad * (bsarg * bsarg * dbsrdb - sarg * sarg * dsrgdb);
        bool fromDepletion = m.nsub != 0.0 && !(xlamda > 0.0);
        double dldsat = 0;
        if (m.vmax <= 0) {
            if (fromDepletion) {
                const double argv = (vds - vdsat) / 4.0;
                const double sargv = std::sqrt(1.0 + argv * argv);
                const double arg = std::sqrt(argv + sargv);
                const double xlfact = xd / (leff * vds);
                xlamda = xlfact * arg;
                dldsat = vds * xlamda / (8.0 * sargv);
            }
        } else {
            const double argv = (vgsx - vbin) / eta - vdsat;
            const double xdv = xd / std::sqrt(m.neff);
            const double xlv = m.vmax * xdv / (2.0 * ueff);
            const double vqchan = argv - gammad * bsarg;
            const double dqdsat = -1.0 + gammad * dbsrdb;
            const double vl = m.vmax * leff;
            const double dfunds = vl * dqdsat - ueff * vqchan;
            const double dfundg = (vl - ueff * vdsat) / eta;
            const double dfundb = -vl * (1.0 + dqdsat - factor / eta) + ueff * (gdbdvs - dgdvbs * bodys / 1.5) / eta;
            dsdvgs = -dfundg / dfunds;
            dsdvbs = -dfundb / dfunds;
            if (fromDepletion) {
                const double over = std::max(vds - vdsat, 0.0);
                const double xls = std::sqrt(xlv * xlv + over);
                dldsat = xdv / (2.0 * xls);
                const double xlfact = xdv / (leff * vds);
                xlamda = xlfact * (xls - xlv);
                dldsat /= leff;
            }
        }
        if (fromDepletion) {
            dldvgs = dldsat * dsdvgs;
            dldvds = -xlamda + dldsat;
            dldvbs = dldsat * dsdvbs;
        }
    }
    // Channel shortening limited at punch-through.
    double xwb = xd * sbiarg;
    const double xld = leff - xwb;
    double clfact = 1.0 - xlamda * vds;
    dldvds = -xlamda - dldvds;
    double xleff = leff * clfact;
    const double deltal = xlamda * vds * leff;
    if (m.nsub == 0.0)
        xwb = 0.25e-6;
    if (xleff < xwb) {
        xleff = xwb / (1.0 + (deltal - xld) / xwb);
        clfact = xleff / leff;
        const double dfact = xleff * xleff / (xwb * xwb);
        dldvgs *= dfact;
        dldvds *= dfact;
        dldvbs *= dfact;
    }
    const double beta1 = g.beta * ufact / clfact;
    gammad = gamasd;
    dgdvbs = dgddvb;
    if (vds <= 1.0e-10) {
        if (vgs <= von) {
            if (!weak)
                return finish(0, 0, 0, 0);
            return finish(0, 0, beta1 * (von - vbin - gammad * sarg) * std::exp(argg * (vgs - von)), 0);
        }
        return finish(0, 0, beta1 * (vgs - vbin - gammad * sarg), 0);
    }
    if (weak && vgs <= von) {
        // Weak inversion.
        if (vdsat <= 0)
            return finish(0, 0, 0, 0);
        const double vdson = std::min(vdsat, vds);
        if (vds > vdsat) {
            barg = bsarg;
            dbrgdb = dbsrdb;
            body = bodys;
            gdbdv = gdbdvs;
        }
        const double cdson = beta1 * ((von - vbin - eta * vdson * 0.5) * vdson - gammad * body / 1.5);
        const double didvds = beta1 * (von - vbin - eta * vdson - gammad * barg);
        double gdson = -cdson * dldvds / clfact - beta1 * dgdvds * body / 1.5;
        if (vds < vdsat)
            gdson += didvds;
        double gbson = -cdson * dldvbs / clfact +
                       beta1 * (dodvbs * vdson + factor * vdson - dgdvbs * body / 1.5 - gdbdv);
        if (vds > vdsat)
            gbson += didvds * dsdvbs;
        const double expg = std::exp(argg * (vgs - von));
        const double cdrain = cdson * expg;
        const double gmw = cdrain * argg;
        double gm = gmw;
        if (vds > vdsat)
            gm = gmw + didvds * dsdvgs * expg;
        const double tmp = gmw * (vgs - von) / xn;
        return finish(cdrain, gm, gdson * expg - gm * dodvds - tmp * dxndvd, gbson * expg - gm * dodvbs - tmp * dxndvb);
    }
    if (vds <= vdsat) {
        const double cdrain = beta1 * ((vgs - vbin - eta * vds / 2.0) * vds - gammad * body / 1.5);
        const double gm = cdrain * (dudvgs / ufact - dldvgs / clfact) + beta1 * vds;
        const double gds = cdrain * (dudvds / ufact - dldvds / clfact) +
                           beta1 * (vgs - vbin - eta * vds - gammad * barg - dgdvds * body / 1.5);
        const double gmbs = cdrain * (dudvbs / ufact - dldvbs / clfact) - beta1 * (gdbdv + dgdvbs * body / 1.5 - factor * vds);
        return finish(cdrain, gm, gds, gmbs);
    }
    const double cdrain = beta1 * ((vgs - vbin - eta * vdsat / 2.0) * vdsat - gammad * bodys / 1.5);
    const double gm = cdrain * (dudvgs / ufact - dldvgs / clfact) + beta1 * vdsat +
                      beta1 * (vgs - vbin - eta * vdsat - gammad * bsarg) * dsdvgs;
    const double gds = -cdrain * dldvds / clfact - beta1 * dgdvds * bodys / 1.5;
    const double gmbs = cdrain * (dudvbs / ufact - dldvbs / clfact) -
                        beta1 * (gdbdvs + dgdvbs * bodys / 1.5 - factor * vdsat) +
                        beta1 * (vgs - vbin - eta * vdsat - gammad * bsarg) * dsdvbs;
    return finish(cdrain, gm, gds, gmbs);
}

CMosChannel MosChannelLevel3(const CMosModel& m, const CMosTemperature& t, const CMosGeometry& g, double vgs,
                             double vds, double vbs)
{
    constexpr double coeff0 = 0.0631353, coeff1 = 0.8013292, coeff2 = -0.01110777;
    CMosChannel c;
    const double leff = g.leff;
    const double weff = g.weff;
    const double vt = t.vt;
    const double oneoverxl = 1.0 / leff;
    const double eta = m.oxideCapFactor > 0 ? m.eta * 8.15e-22 / (m.oxideCapFactor * leff * leff * leff) : 0.0;

    // Square-root term of the body effect.
    double phibs = 0, sqphbs = 0, dsqdvb = 0;
    if (vbs <= 0) {
        phibs = t.phi - vbs;
        sqphbs = std::sqrt(phibs);
        dsqdvb = -0.5 / sqphbs;
    } else {
        const double sqphis = std::sqrt(t.phi);
        const double sqphs3 = t.phi * sqphis;
        sqphbs = sqphis / (1.0 + vbs / (t.phi + t.phi));
        phibs = sqphbs * sqphbs;
        dsqdvb = -phibs / (sqphs3 + sqphs3);
    }
    // Short-channel factor.
    double fshort = 1.0, dfsdvb = 0.0;
    if (m.xj != 0 && m.depletionWidthCoeff != 0) {
        const double wps = m.depletionWidthCoeff * sqphbs;
        const double oneoverxj = 1.0 / m.xj;
        const double xjonxl = m.xj * oneoverxl;
        const double djonxj = m.ld * oneoverxj;
        const double wponxj = wps * oneoverxj;
        const double wconxj = coeff0 + coeff1 * wponxj + coeff2 * wponxj * wponxj;
        const double arga = wconxj + djonxj;
        const double argc = wponxj / (1.0 + wponxj);
        const double argb = std::sqrt(1.0 - argc * argc);
        fshort = 1.0 - xjonxl * (arga * argb - djonxj);
        const double dwpdvb = m.depletionWidthCoeff * dsqdvb;
        const double dadvb = (coeff1 + coeff2 * (wponxj + wponxj)) * dwpdvb * oneoverxj;
        const double dbdvb = -argc * argc * (1.0 - argc) * dwpdvb / (argb * wps);
        dfsdvb = -xjonxl * (dadvb * argb + dbdvb * arga);
    }
    // Body effect.
    const double gammas = m.gamma * fshort;
    const double fbodys = 0.5 * gammas / (sqphbs + sqphbs);
    const double fbody = fbodys + m.narrowFactor / weff;
    const double onfbdy = 1.0 / (1.0 + fbody);
    const double dfbdvb = -fbodys * dsqdvb / sqphbs + fbodys * dfsdvb / fshort;
    const double qbonco = gammas * sqphbs + m.narrowFactor * phibs / weff;
    const double dqbdvb = gammas * dsqdvb + m.gamma * dfsdvb * sqphbs - m.narrowFactor / weff;
    // Static feedback and threshold.
    const double vbix = t.vbi * m.type - eta * vds;
    const double vth = vbix + qbonco;
    const double dvtdvd = -eta;
    const double dvtdvb = dqbdvb;
    // Weak and strong inversion joined.
    double von = vth, xn = 1.0, dxndvb = 0, dvodvd = 0, dvodvb = 0;
    c.von = von;
    if (m.nfs != 0 && g.oxideCap > 0) {
        const double csonco = kMosCharge * m.nfs * 1e4 * leff * weff * g.multiplier / g.oxideCap;
        const double cdonco = qbonco / (phibs + phibs);
        xn = 1.0 + csonco + cdonco;
        von = vth + vt * xn;
        dxndvb = dqbdvb / (phibs + phibs) - qbonco * dsqdvb / (phibs * sqphbs);
        dvodvd = dvtdvd;
        dvodvb = dvtdvb + vt * dxndvb;
        c.von = von;
    } else if (vgs <= von) {
        c.vdsat = 0;
        return c;
    }
    const double vgsx = std::max(vgs, von);
    // Mobility modulation by the gate.
    const double onfg = 1.0 + m.theta * (vgsx - vth);
    const double fgate = 1.0 / onfg;
    const double us = t.uo * 1e-4 * fgate;
    const double dfgdvg = -m.theta * fgate * fgate;
    const double dfgdvd = -dfgdvg * dvtdvd;
    const double dfgdvb = -dfgdvg * dvtdvb;
    // Saturation voltage.
    double vdsat = (vgsx - vth) * onfbdy;
    double dvsdvg = 0, dvsdvd = 0, dvsdvb = 0, vdsc = 0, onvdsc = 0;
    if (m.vmax <= 0) {
        dvsdvg = onfbdy;
        dvsdvd = -dvsdvg * dvtdvd;
        dvsdvb = -dvsdvg * dvtdvb - vdsat * dfbdvb * onfbdy;
    } else {
        vdsc = leff * m.vmax / us;
        onvdsc = 1.0 / vdsc;
        const double arga = (vgsx - vth) * onfbdy;
        const double argb = std::sqrt(arga * arga + vdsc * vdsc);
        vdsat = arga + vdsc - argb;
        const double dvsdga = (1.0 - arga / argb) * onfbdy;
        dvsdvg = dvsdga - (1.0 - vdsc / argb) * vdsc * dfgdvg * onfg;
        dvsdvd = -dvsdvg * dvtdvd;
        dvsdvb = -dvsdvg * dvtdvb - arga * dvsdga * dfbdvb;
    }
    c.vdsat = vdsat;
    double beta = g.beta;
    const double vdsx = std::min(vds, vdsat);
    if (vdsx == 0.0) {
        beta *= fgate;
        c.gds = beta * (vgsx - vth);
        if (m.nfs != 0 && vgs < von)
            c.gds *= std::exp((vgs - von) / (vt * xn));
        return c;
    }
    // Linear-region current factors.
    const double cdo = vgsx - vth - 0.5 * (1.0 + fbody) * vdsx;
    const double dcodvb = -dvtdvb - 0.5 * dfbdvb * vdsx;
    const double cdnorm = cdo * vdsx;
    double gm = vdsx;
    double gds = vds > vdsat ? -dvtdvd * vdsx : vgsx - vth - (1.0 + fbody + dvtdvd) * vdsx;
    double gmbs = dcodvb * vdsx;
    const double cd1 = beta * cdnorm;
    beta *= fgate;
    double cdrain = beta * cdnorm;
    gm = beta * gm + dfgdvg * cd1;
    gds = beta * gds + dfgdvd * cd1;
    gmbs = beta * gmbs + dfgdvb * cd1;
    // Velocity saturation.
    double fdrain = 0, dfddvg = 0, dfddvd = 0, dfddvb = 0;
    if (m.vmax > 0) {
        fdrain = 1.0 / (1.0 + vdsx * onvdsc);
        const double fd2 = fdrain * fdrain;
        const double arga = fd2 * vdsx * onvdsc * onfg;
        dfddvg = -dfgdvg * arga;
        dfddvd = vds > vdsat ? -dfgdvd * arga : -dfgdvd * arga - fd2 * onvdsc;
        dfddvb = -dfgdvb * arga;
        gm = fdrain * gm + dfddvg * cdrain;
        gds = fdrain * gds + dfddvd * cdrain;
        gmbs = fdrain * gmbs + dfddvb * cdrain;
        cdrain *= fdrain;
        beta *= fdrain;
    }
    // Channel-length modulation in saturation.
    double gds0 = 0;
    bool modulate = vds > vdsat;
    double delxl = 0, dldvd = 0, ddldvg = 0, ddldvd = 0, ddldvb = 0;
    if (modulate) {
        if (m.vmax <= 0) {
            delxl = std::sqrt(m.kappa * (vds - vdsat) * m.alpha);
            dldvd = 0.5 * delxl / (vds - vdsat);
            ddldvd = -dldvd;
        } else if (m.alpha == 0.0) {
            modulate = false;
        } else {
            const double cdsat = cdrain;
            const double gdsat = std::max(1.0e-12, cdsat * (1.0 - fdrain) * onvdsc);
            const double gdoncd = gdsat / cdsat;
            const double gdonfd = gdsat / (1.0 - fdrain);
            const double gdonfg = gdsat * onfg;
            const double dgdvg = gdoncd * gm - gdonfd * dfddvg + gdonfg * dfgdvg;
            const double dgdvd = gdoncd * gds - gdonfd * dfddvd + gdonfg * dfgdvd;
            const double dgdvb = gdoncd * gmbs - gdonfd * dfddvb + gdonfg * dfgdvb;
            const double emax = m.kappa * cdsat * oneoverxl / gdsat;
            const double emoncd = emax / cdsat;
            const double emongd = emax / gdsat;
            const double demdvg = emoncd * gm - emongd * dgdvg;
            const double demdvd = emoncd * gds - emongd * dgdvd;
            const double demdvb = emoncd * gmbs - emongd * dgdvb;
            const double arga = 0.5 * emax * m.alpha;
            const double argc = m.kappa * m.alpha;
            const double argb = std::sqrt(arga * arga + argc * (vds - vdsat));
            delxl = argb - arga;
            dldvd = argc / (argb + argb);
            const double dldem = 0.5 * (arga / argb - 1.0) * m.alpha;
            ddldvg = dldem * demdvg;
            ddldvd = dldem * demdvd - dldvd;
            ddldvb = dldem * demdvb;
        }
    }
    if (modulate) {
        // Punch-through approximation.
        if (delxl > 0.5 * leff) {
            delxl = leff - leff * leff / (4.0 * delxl);
            const double arga = 4.0 * (leff - delxl) * (leff - delxl) / (leff * leff);
            ddldvg *= arga;
            ddldvd *= arga;
            ddldvb *= arga;
            dldvd *= arga;
        }
        const double dlonxl = delxl * oneoverxl;
        const double xlfact = 1.0 / (1.0 - dlonxl);
        cdrain *= xlfact;
        const double diddl = cdrain / (leff - delxl);
        gm = gm * xlfact + diddl * ddldvg;
        gds0 = gds * xlfact + diddl * ddldvd;
        gmbs = gmbs * xlfact + diddl * ddldvb;
        gm += gds0 * dvsdvg;
        gmbs += gds0 * dvsdvb;
        gds = gds0 * dvsdvd + diddl * dldvd;
    }
    // Weak inversion below von.
    if (vgs < von) {
        const double onxn = 1.0 / xn;
        const double ondvt = onxn / vt;
        const double wfact = std::exp((vgs - von) * ondvt);
        cdrain *= wfact;
        const double gms = gm * wfact;
        const double gmw = cdrain * ondvt;
        gm = gmw;
        if (vds > vdsat)
            gm += gds0 * dvsdvg * wfact;
        gds = gds * wfact + (gms - gmw) * dvodvd;
        gmbs = gmbs * wfact + (gms - gmw) * dvodvb - gmw * (vgs - von) * onxn * dxndvb;
    }
    c.id = cdrain;
    c.gm = gm;
    c.gds = gds;
    c.gmbs = gmbs;
    return c;
}

CMeyerCaps MeyerCapacitances(double vgs, double vgd, double von, double vdsat, double phi, double oxideCap)
{
    CMeyerCaps caps;
    const double vgst = vgs - von;
    // A saturation voltage of at least 25 mV keeps the split between source and drain smooth where
    // the channel barely conducts.
    vdsat = std::max(vdsat, 0.025);
    if (vgst <= -phi) {
        caps.gb = oxideCap / 2;
    } else if (vgst <= -phi / 2) {
        caps.gb = -vgst * oxideCap / (2 * phi);
    } else if (vgst <= 0) {
        caps.gb = -vgst * oxideCap / (2 * phi);
        const double gs = vgst * oxideCap / (1.5 * phi) + oxideCap / 3;
        const double vds = vgs - vgd;
        caps.gs = gs;
        if (vds < vdsat) {
            const double vddif = 2.0 * vdsat - vds;
            const double vddif1 = vdsat - vds;
            const double vddif2 = vddif * vddif;
            caps.gd = gs * (1.0 - vdsat * vdsat / vddif2);
            caps.gs = gs * (1.0 - vddif1 * vddif1 / vddif2);
        }
    } else {
        const double vds = vgs - vgd;
        if (vdsat <= vds) {
            caps.gs = oxideCap / 3;
        } else {
            const double vddif = 2.0 * vdsat - vds;
            const double vddif1 = vdsat - vds;
            const double vddif2 = vddif * vddif;
            caps.gd = oxideCap * (1.0 - vdsat * vdsat / vddif2) / 3;
            caps.gs = oxideCap * (1.0 - vddif1 * vddif1 / vddif2) / 3;
        }
    }
    return caps;
}

CMosJunctionCharge MosJunctionCharge(const CMosModel& m, const CMosTemperature& t, const CMosJunction& j, double v)
{
    const CMosJunctionCharge bottom = DepletionPart(j.bottom, t.pb, m.mj, m.fc, v);
    const CMosJunctionCharge side = DepletionPart(j.sidewall, t.pbsw, m.mjsw, m.fc, v);
    return {bottom.charge + side.charge, bottom.capacitance + side.capacitance};
}
