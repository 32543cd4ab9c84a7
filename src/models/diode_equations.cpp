#include "models/diode_equations.h"

#include "solver/junction_charge.h"
#include "solver/limiting.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReferenceKelvin = 300.15;   // the band-gap rules are written around 27 °C
constexpr double kSqrt2 = 1.4142135623730951;
constexpr int kMatchingIterations = 25;

double ThermalVoltage(double kelvin)
{
    return kBoltzmann * kelvin / kElectronCharge;
}

// Band gap of silicon at T (eV).
double SiliconBandGap(double kelvin)
{
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
}

// The potential term by which the built-in potential of a junction moves with temperature.
double PotentialFactor(double kelvin)
{
    const double vt = ThermalVoltage(kelvin);
    const double arg = -SiliconBandGap(kelvin) / (2.0 * kBoltzmann * kelvin) +
                       1.1150877 / (kBoltzmann * 2.0 * kReferenceKelvin);
    return -2.0 * vt * (1.5 * std::log(kelvin / kReferenceKelvin) + kElectronCharge * arg);
}

// A saturation current with emission coefficient n at T, measured at Tnom.
double SaturationCurrentAt(double is, double n, double eg, double xti, double kelvin, double nominalKelvin)
{
    const double ratio = kelvin / nominalKelvin;
    const double vte = n * ThermalVoltage(kelvin);
    return is * SafeExp((ratio - 1.0) * eg / vte + xti / n * std::log(ratio));
}

// The voltage beyond which a LEVEL 1 diode is in breakdown, such that its breakdown current at −bv
// equals ibv (the SPICE2G current matching, with the breakdown slope vtb = NBV·Vt):
//     xbv = bv − vtb·ln(1 + ibv/is − xbv/Vt), iterated until is·(exp((bv − xbv)/vtb) − 1 + xbv/Vt)
//     is within reltol of ibv.
// The linear term keeps Vt whatever the slope: the breakdown current at −bv is
// is·(1 + ibv/is − xbv/Vt), ibv less a small part when NBV·N differs from 1.
double MatchedBreakdownVoltage(double bv, double ibv, double is, double vt, double vtb, double reltol)
{
    const double current = ibv;
    if (current < is * bv / vt)
        return bv;   // the reverse current at −bv already exceeds IBV: break down there
    const double tolerance = reltol * current;
    double xbv = bv - vtb * std::log(1.0 + current / is);
    for (int i = 0; i < kMatchingIterations; ++i) {
        xbv = bv - vtb * std::log(current / is + 1.0 - xbv / vt);
        const double matched = is * (SafeExp((bv - xbv) / vtb) - 1.0 + xbv / vt);
        if (std::fabs(matched - current) <= tolerance)
            break;
    }
    return xbv;
}

} // namespace

CDiodeTemperatureValues DiodeAtTemperature(const CDiodeParams& p, double kelvin, double nominalKelvin,
                                           double reltol)
{
    CDiodeTemperatureValues t;
    t.kelvin = kelvin;
    t.vt = ThermalVoltage(kelvin);
    t.vte = p.n * t.vt;
    const double delta = kelvin - nominalKelvin;

    // Built-in potential and zero-bias capacitance: back to the reference temperature through the
    // band gap at Tnom, then forward to T.
    const double nominalRatio = nominalKelvin / kReferenceKelvin;
    const double referencePotential = (p.vj - PotentialFactor(nominalKelvin)) / nominalRatio;
    const double oldGamma = (p.vj - referencePotential) / referencePotential;
    double cjo = p.cjo / (1.0 + p.m * (4e-4 * (nominalKelvin - kReferenceKelvin) - oldGamma));
    t.vj = PotentialFactor(kelvin) + kelvin / kReferenceKelvin * referencePotential;
    const double newGamma = (t.vj - referencePotential) / referencePotential;
    cjo *= 1.0 + p.m * (4e-4 * (kelvin - kReferenceKelvin) - newGamma);
    t.cjo = cjo;

    t.is = SaturationCurrentAt(p.is, p.n, p.eg, p.xti, kelvin, nominalKelvin);
    if (p.level == 2) {
        t.isr = SaturationCurrentAt(p.isr, p.nr, p.eg, p.xti, kelvin, nominalKelvin);
        t.ikf = p.ikf * (1.0 + p.tikf * delta);
        t.rs = p.rs * (1.0 + p.trs1 * delta + p.trs2 * delta * delta);
        t.bv = p.bv > 0 ? p.bv * (1.0 + p.tbv1 * delta + p.tbv2 * delta * delta) : 0.0;
    } else {
        t.rs = p.rs;
        t.vtb = p.nbv * t.vt;
        t.bv = p.bv > 0 ? MatchedBreakdownVoltage(p.bv, p.ibv, t.is, t.vt, t.vtb, reltol) : 0.0;
    }

    // Depletion charge beyond FC·VJ: Q = cj0·(k2 + k0·v + ½·k1·v²), continuing value and slope.
    DepletionContinuation(t.vj, p.m, p.fc, t.charge);
    return t;
}

double DiodeCriticalVoltage(double vte, double is)
{
    return vte * std::log(vte / (kSqrt2 * is));
}

namespace {

CDiodeCurrent Level1Current(const CDiodeTemperatureValues& t, double area, double vd)
{
    const double is = t.is * area;
    const double vte = t.vte;
    CDiodeCurrent r;
    if (vd >= -3.0 * vte) {
        const double e = SafeExp(vd / vte);
        r.current = is * (e - 1.0);
        r.conductance = is * e / vte;
    } else if (t.bv <= 0 || vd >= -t.bv) {
        double arg = 3.0 * vte / (vd * 2.718281828459045);
        arg = arg * arg * arg;
        r.current = -is * (1.0 + arg);
        r.conductance = is * 3.0 * arg / vd;
    } else {
        const double e = SafeExp(-(t.bv + vd) / t.vtb);
        r.current = -is * e;
        r.conductance = is * e / t.vtb;
    }
    return r;
}

CDiodeCurrent Level2Current(const CDiodeParams& p, const CDiodeTemperatureValues& t, double area, double vd)
{
    const double vt = t.vt;
    // Normal current with high injection.
    const double en = SafeExp(vd / (p.n * vt));
    const double inrm = t.is * (en - 1.0);
    const double dinrm = t.is * en / (p.n * vt);
    double forward = inrm;
    double dforward = dinrm;
    if (t.ikf > 0) {
        const double sum = t.ikf + inrm;
        if (sum > 0) {
            const double kinj = std::sqrt(t.ikf / sum);
            forward = inrm * kinj;
            dforward = dinrm * kinj * (1.0 - 0.5 * inrm / sum);
        }
    }
    // Recombination current with its generation factor.
    if (t.isr > 0) {
        const double er = SafeExp(vd / (p.nr * vt));
        const double irec = t.isr * (er - 1.0);
        const double direc = t.isr * er / (p.nr * vt);
        const double x = 1.0 - vd / t.vj;
        const double u = x * x + 0.005;
        const double kgen = std::pow(u, 0.5 * p.m);
        const double dkgen = -p.m / t.vj * x * kgen / u;
        forward += irec * kgen;
        dforward += direc * kgen + irec * dkgen;
    }
    // Breakdown, high and low level.
    double reverse = 0;
    double dreverse = 0;
    if (t.bv > 0) {
        const double high = p.ibv * SafeExp(-(vd + t.bv) / (p.nbv * vt));
        reverse += high;
        dreverse -= high / (p.nbv * vt);
        if (p.ibvl > 0) {
            const double low = p.ibvl * SafeExp(-(vd + t.bv) / (p.nbvl * vt));
            reverse += low;
            dreverse -= low / (p.nbvl * vt);
        }
    }
    return {area * (forward - reverse), area * (dforward - dreverse)};
}

} // namespace

CDiodeCurrent DiodeJunctionCurrent(const CDiodeParams& params, const CDiodeTemperatureValues& values,
                                   double area, double vd, double gmin)
{
    CDiodeCurrent r = params.level == 2 ? Level2Current(params, values, area, vd) : Level1Current(values, area, vd);
    double leakage = gmin;
    if (params.rl > 0)
        leakage += 1.0 / params.rl;
    r.current += leakage * vd;
    r.conductance += leakage;
    return r;
}

double LimitDiodeVoltage(double vnew, double vold, double vte, double vcrit, double bv, int* limited)
{
    if (bv > 0 && vnew < std::min(0.0, -bv + 10.0 * vte)) {
        const double mirrored = LimitJunctionVoltage(-(vnew + bv), -(vold + bv), vte, vcrit, limited);
        return -(mirrored + bv);
    }
    return LimitJunctionVoltage(vnew, vold, vte, vcrit, limited);
}
