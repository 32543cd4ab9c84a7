/*
 * Moves bipolar model parameters to the device temperature, scales them by transistor area and
 * evaluates the epitaxial collector region. Data runs one way: BipolarAtTemperature turns the
 * parameters into per-unit-area values, and both BipolarScaled and EpiRegion take that result
 * together with the same parameters. No state is kept between calls, so a change of temperature
 * means redoing the first step and then the scaling, while a change of area needs only the
 * scaling.
 */
#include "models/bipolar_equations.h"

#include "models/diode_equations.h"
#include "solver/junction_charge.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kReferenceKelvin = 300.15;   // the band-gap rules are written around 27 °C
constexpr double kSqrt2 = 1.4142135623730951;

double ThermalVoltage(double kelvin)
{
    return kBoltzmann * kelvin / kElectronCharge;
}

double SiliconBandGap(double kelvin)
{
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
}

// The term by which a junction's built-in potential moves with temperature.
double PotentialFactor(double kelvin)
{
    // SiliconBandGap(300.15) is 1.16 − 0.0449 = 1.11509, so the two terms cancel at the reference
    // temperature and the factor is practically zero there.
    const double arg = -SiliconBandGap(kelvin) / (2.0 * kBoltzmann * kelvin) +
                       1.1150877 / (kBoltzmann * 2.0 * kReferenceKelvin);
    return -2.0 * ThermalVoltage(kelvin) * (1.5 * std::log(kelvin / kReferenceKelvin) + kElectronCharge * arg);
}

// Built-in potential and zero-bias capacitance of a junction at T, measured at Tnom.
void JunctionAtTemperature(double vj, double cj, double m, double kelvin, double nominalKelvin, double* vjT,
                           double* cjT)
{
    // Solves the vjT formula below for the potential at kReferenceKelvin, so kelvin equal to
    // nominalKelvin gives vj back.
    const double reference = (vj - PotentialFactor(nominalKelvin)) / (nominalKelvin / kReferenceKelvin);
    const double oldGamma = (vj - reference) / reference;
    // Divides out the correction at Tnom; the multiplication below applies the same expression at
    // T, so equal temperatures return cj.
    double c = cj / (1.0 + m * (4e-4 * (nominalKelvin - kReferenceKelvin) - oldGamma));
    *vjT = PotentialFactor(kelvin) + kelvin / kReferenceKelvin * reference;
    const double newGamma = (*vjT - reference) / reference;
    c *= 1.0 + m * (4e-4 * (kelvin - kReferenceKelvin) - newGamma);
    *cjT = c;
}

double Inverse(double x)
{
    return x != 0.0 ? 1.0 / x : 0.0;
}

} // namespace

CBipolarTemperatureValues BipolarAtTemperature(const CBipolarParams& p, double kelvin, double nominalKelvin)
{
    CBipolarTemperatureValues t;
    t.kelvin = kelvin;
    t.vt = ThermalVoltage(kelvin);
    const double ratio = kelvin / nominalKelvin;
    const double ratioLog = std::log(ratio);
    // Zero at T = Tnom, which leaves the currents unchanged. With EG 1.11, XTI 3 and a rise from
    // 300.15 to 310.15 K it is 1.384 + 0.098 = 1.48, so IS grows about 4.4 times.
    const double factorLog = (ratio - 1.0) * p.eg / t.vt + p.xti * ratioLog;
    const double betaFactor = SafeExp(ratioLog * p.xtb);
    t.is = p.is * SafeExp(factorLog);
    t.bf = p.bf * betaFactor;
    t.br = p.br * betaFactor;
    t.ise = p.ise * SafeExp(factorLog / p.ne) / betaFactor;
    t.isc = p.isc * SafeExp(factorLog / p.nc) / betaFactor;
    t.iss = p.iss * SafeExp(factorLog / p.ns);

    const double delta = kelvin - nominalKelvin;
    auto resistance = [delta](double r, double tc1, double tc2) { return r * (1.0 + tc1 * delta + tc2 * delta * delta); };
    t.re = resistance(p.re, p.tre1, p.tre2);
    t.rb = resistance(p.rb, p.trb1, p.trb2);
    t.rbm = resistance(p.rbm, p.trm1, p.trm2);
    t.rc = resistance(p.rc, p.trc1, p.trc2);

    JunctionAtTemperature(p.vje, p.cje, p.mje, kelvin, nominalKelvin, &t.vje, &t.cje);
    JunctionAtTemperature(p.vjc, p.cjc, p.mjc, kelvin, nominalKelvin, &t.vjc, &t.cjc);
    JunctionAtTemperature(p.vjs, p.cjs, p.mjs, kelvin, nominalKelvin, &t.vjs, &t.cjs);
    // These take the potentials already moved to T, so they must follow the three calls above.
    DepletionContinuation(t.vje, p.mje, p.fc, t.beCharge);
    DepletionContinuation(t.vjc, p.mjc, p.fc, t.bcCharge);
    DepletionContinuation(t.vjs, p.mjs, 0.0, t.csCharge);

    t.gamma = p.gamma;
    if (p.quasimod != 0.0)
        t.gamma = p.gamma * SafeExp(p.xti * ratioLog + p.vg / ThermalVoltage(nominalKelvin) - p.vg / t.vt);
    // PTF is in degrees: 30 with a TF of 1 ns gives a delay of about 0.52 ns.
    t.td = p.ptf / 180.0 * std::numbers::pi * p.tf;
    return t;
}

CBipolarScaled BipolarScaled(const CBipolarParams& p, const CBipolarTemperatureValues& t, double area)
{
    CBipolarScaled s;
    s.is = t.is * area;
    s.ise = t.ise * area;
    s.isc = t.isc * area;
    s.iss = t.iss * area;
    s.invNfVt = 1.0 / (p.nf * t.vt);
    s.invNrVt = 1.0 / (p.nr * t.vt);
    s.invNeVt = 1.0 / (p.ne * t.vt);
    s.invNcVt = 1.0 / (p.nc * t.vt);
    s.vts = p.ns * t.vt;
    s.invNsVt = 1.0 / s.vts;
    s.invVaf = Inverse(p.vaf);
    s.invVar = Inverse(p.var);
    // The knee currents scale with area as the saturation currents do, so their ratio in the base
    // charge does not depend on area.
    s.invIkf = Inverse(p.ikf * area);
    s.invIkr = Inverse(p.ikr * area);
    s.rbm = t.rbm / area;
    // Needs s.rbm set first. RB 100, RBM 10 and area 2 give rbm 5 and rbi 50 − 5 = 45.
    s.rbi = t.rb / area - s.rbm;
    s.irb = p.irb * area;
    s.itf = p.itf * area;
    s.invVtf = p.vtf != 0.0 ? 1.0 / (1.44 * p.vtf) : 0.0;
    s.cje = t.cje * area;
    s.cjcInner = t.cjc * p.xcjc * area;
    s.cjcOuter = t.cjc * (1.0 - p.xcjc) * area;
    s.cjs = t.cjs * area;
    s.invBf = 1.0 / t.bf;
    s.invBr = 1.0 / t.br;
    return s;
}

CEpiRegion EpiRegion(const CBipolarParams& p, const CBipolarTemperatureValues& t, double area, double vbc, double vbn)
{
    CEpiRegion r;
    const double vt = t.vt;
    const double ec = t.gamma * SafeExp(vbc / vt);
    const double en = t.gamma * SafeExp(vbn / vt);
    const double kbc = std::sqrt(1.0 + ec);
    const double kbn = std::sqrt(1.0 + en);
    const double dkbc = ec / (2.0 * vt * kbc);
    const double dkbn = en / (2.0 * vt * kbn);

    const double rco = p.rco / area;
    const double difference = vbc - vbn;
    const double numerator = vt * (kbc - kbn - std::log((1.0 + kbc) / (1.0 + kbn))) + difference;
    // The logarithm's slope combines with that of kbc: 1 − 1/(1 + kbc) = kbc/(1 + kbc).
    const double dndvc = vt * dkbc * kbc / (1.0 + kbc) + 1.0;
    const double dndvn = -vt * dkbn * kbn / (1.0 + kbn) - 1.0;
    // RCO and VO must be above zero: at equal voltages only their product remains here.
    const double denominator = rco * (std::fabs(difference) + p.vo);
    // Slope of the absolute value; either sign serves at zero difference, where the numerator is
    // zero too.
    const double sign = difference >= 0 ? 1.0 : -1.0;
    r.current = p.vo * numerator / denominator;
    r.dvbc = p.vo * (dndvc * denominator - numerator * rco * sign) / (denominator * denominator);
    r.dvbn = p.vo * (dndvn * denominator + numerator * rco * sign) / (denominator * denominator);

    const double qco = p.qco * area;
    // Subtracting GAMMA/2 brings the charge close to zero at vbc = 0 when GAMMA is small, and
    // leaves the derivative untouched.
    r.qo = qco * (kbc - 1.0 - 0.5 * t.gamma);
    r.dqo = qco * dkbc;
    r.qw = qco * (kbn - 1.0 - 0.5 * t.gamma);
    r.dqw = qco * dkbn;
    return r;
}

double BipolarCriticalVoltage(double vt, double is)
{
    // Needs a positive is; a larger one lowers the threshold. Vt 0.02585 V and is 1e-16 A give
    // about 0.85 V.
    return vt * std::log(vt / (kSqrt2 * is));
}
