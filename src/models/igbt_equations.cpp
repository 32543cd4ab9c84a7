#include "models/igbt_equations.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCharge = 1.602176634e-19;      // C
constexpr double kBoltzmann = 1.380649e-23;       // J/K
constexpr double kSilicon = 1.05e-12;             // εsi, F/cm
constexpr double kIntrinsic300 = 1.45e10;         // ni at 300 K, cm⁻³
constexpr double kBandGap = 1.12;                 // eV, for ni(T)
constexpr double kSquareMetreToCm2 = 1e4;
constexpr double kMetreToCm = 100.0;
constexpr double kBuiltIn = 0.6;                  // the junctions' built-in voltage of the model
constexpr double kLowestDepletionVoltage = 0.3;   // below it the depletion widths go on linearly
constexpr double kMostMultiplied = 0.99;          // (vbc/BVcbo)^BVN is held below it
constexpr double kNarrowestBase = 1e-3;           // W is kept above this share of WB
constexpr double kLargestExponent = 200.0;

// A depletion width depletion·√v of the voltage v across the junction (built-in included), with
// its slope; below the lowest voltage it goes on along the tangent down to 0.
struct CWidth {
    double w = 0, slope = 0;
};
CWidth DepletionWidth(double depletion, double v)
{
    const double v0 = kLowestDepletionVoltage;
    if (v >= v0) {
        const double w = depletion * std::sqrt(v);
        return {w, 0.5 * w / v};
    }
    const double w0 = depletion * std::sqrt(v0);
    const double slope = 0.5 * w0 / v0;
    const double w = w0 + slope * (v - v0);
    return w > 0 ? CWidth{w, slope} : CWidth{0.0, 0.0};
}

// The depletion charge per unit area at v (the integral of εsi/W), and its capacitance per unit
// area; below the lowest voltage the capacitance stays at its value there.
struct CChargeDensity {
    double q = 0, c = 0;
};
CChargeDensity DepletionCharge(double depletion, double v)
{
    const double v0 = std::max(v, kLowestDepletionVoltage);
    const double c = kSilicon / (depletion * std::sqrt(v0));
    double q = 2.0 * kSilicon * std::sqrt(v0) / depletion;
    if (v < v0)
        q += c * (v - v0);
    return {q, c};
}

// The avalanche factor M = 1/(1 − (vbc/BVcbo)^BVN) at vbc = vds > 0 (the power held below its
// largest), 1 otherwise.
CIgbtValue Multiplication(const CIgbtConstants& k, double vds)
{
    CIgbtValue power(0.0);
    if (vds > 0 && k.bvcbo > 0) {
        const double s = std::pow(vds / k.bvcbo, k.bvn);
        if (s < kMostMultiplied)
            power = ChainOf(s, CIgbtValue::Variable(vds, 1), k.bvn * s / vds);
        else
            power = CIgbtValue(kMostMultiplied);
    }
    return CIgbtValue(1.0) / (CIgbtValue(1.0) - power);
}

// Ccer = Q·Cbcj/(3·QB) of the base region `base` at vbc = vds.
CIgbtValue RedistributionCapacitance(const CIgbtConstants& k, const CIgbtBase& base, double vds)
{
    const CChargeDensity bc = DepletionCharge(k.depletion, vds + kBuiltIn);
    const CIgbtValue cbcj = ChainOf(k.area * bc.c, CIgbtValue::Variable(vds, 1),
                                    vds + kBuiltIn > kLowestDepletionVoltage ? -0.5 * k.area * bc.c / (vds + kBuiltIn)
                                                                             : 0.0);
    return base.excess * cbcj / (base.background * 3.0);
}

} // namespace

CIgbtConstants IgbtConstants(const CIgbtParams& p, double kelvin)
{
    CIgbtConstants k;
    k.kelvin = kelvin;
    k.vth = kBoltzmann * kelvin / kCharge;
    const double t300 = 300.0;
    const double eVperKelvin = kBoltzmann / kCharge;
    k.ni = kIntrinsic300 * std::pow(kelvin / t300, 1.5) *
           std::exp(kBandGap / (2.0 * eVperKelvin) * (1.0 / t300 - 1.0 / kelvin));
    k.area = p.area * kSquareMetreToCm2;
    k.agd = p.agd * kSquareMetreToCm2;
    k.wb = p.wb * kMetreToCm;
    k.nb = std::fabs(p.nb);
    k.mun = p.mun;
    k.mup = p.mup;
    k.dn = p.mun * k.vth;
    k.dp = p.mup * k.vth;
    k.ambipolar = 2.0 * k.dn * k.dp / (k.dn + k.dp);
    k.ratio = p.mun / p.mup;
    k.tau = std::fabs(p.tau);
    k.length = std::sqrt(k.ambipolar * k.tau);
    k.isne = p.jsne * k.area;
    k.bvcbo = p.bvf * 5.34e13 * std::pow(k.nb, -0.75);
    k.bvn = p.bvn;
    k.cgs = p.cgs * k.area;
    k.coxd = p.coxd * k.agd;
    k.vtd = p.vtd;
    k.kp = p.kp;
    k.kf = p.kf;
    k.vt = p.vt;
    k.theta = p.theta;
    k.depletion = std::sqrt(2.0 * kSilicon / (kCharge * k.nb));
    return k;
}

CIgbtChannel IgbtChannelCurrent(const CIgbtConstants& k, double vgs, double vds)
{
    CIgbtChannel c;
    const double vgst = vgs - k.vt;
    if (vgst <= 0)
        return c;
    const double denominator = 1.0 + k.theta * vgst;
    const double dDenominator = k.theta;
    if (vds <= vgst / k.kf) {
        const double n = k.kf * k.kp * (vgst * vds - 0.5 * k.kf * vds * vds);
        c.imos = n / denominator;
        c.gm = (k.kf * k.kp * vds - c.imos * dDenominator) / denominator;
        c.gds = k.kf * k.kp * (vgst - k.kf * vds) / denominator;
    } else {
        const double n = 0.5 * k.kp * vgst * vgst;
        c.imos = n / denominator;
        c.gm = (k.kp * vgst - c.imos * dDenominator) / denominator;
    }
    return c;
}

double IgbtCriticalVoltage(const CIgbtConstants& k)
{
    const double saturation = kCharge * k.area * k.ni * k.ni / k.nb * k.length *
                              std::tanh(k.wb / (2.0 * k.length)) / k.tau;
    return k.vth * std::log(k.vth / (std::sqrt(2.0) * saturation));
}

CIgbtBase IgbtBaseAt(const CIgbtConstants& k, double vds, double veb)
{
    const CIgbtValue Vds = CIgbtValue::Variable(vds, 1);
    const CIgbtValue Veb = CIgbtValue::Variable(veb, 2);
    CIgbtBase base;
    const CWidth depleted = DepletionWidth(k.depletion, vds + kBuiltIn);
    base.depletion = ChainOf(depleted.w, Vds, depleted.slope);
    base.width = CIgbtValue(k.wb) - base.depletion;
    if (base.width.v < kNarrowestBase * k.wb)
        base.width = CIgbtValue(kNarrowestBase * k.wb);
    base.background = kCharge * k.area * k.nb * base.width;
    // The excess of the emitter-edge density over its equilibrium value pe (pe·(pe + NB) = ni²):
    // p0 − pe = 2·ni²·(exp(veb/Vt) − 1)/(√(NB² + 4·ni²·exp(veb/Vt)) + √(NB² + 4·ni²)), which is 0
    // without bias. Beyond the largest exponent the exponential goes on along its tangent.
    const double exponent = veb / k.vth;
    const double ni2 = k.ni * k.ni;
    const double e = std::exp(std::min(exponent, kLargestExponent));
    const double grown = exponent > kLargestExponent ? e * (1.0 + exponent - kLargestExponent) : e;
    const double less = exponent > kLargestExponent ? grown - 1.0 : std::expm1(exponent);
    const CIgbtValue n2 = ChainOf(ni2 * grown, Veb, ni2 * e / k.vth);
    const CIgbtValue added = ChainOf(ni2 * less, Veb, ni2 * e / k.vth);
    const CIgbtValue root = SqrtOf(n2 * 4.0 + k.nb * k.nb);
    const double rootAtRest = std::sqrt(k.nb * k.nb + 4.0 * ni2);
    const CIgbtValue p0 = (added * 2.0) / (root + rootAtRest);
    base.excess = kCharge * k.area * k.length * p0 * TanhOf(base.width / (2.0 * k.length));
    return base;
}

CIgbtRedistribution IgbtRedistributionAt(const CIgbtConstants& k, double vds, double veb)
{
    const CIgbtValue ccer = RedistributionCapacitance(k, IgbtBaseAt(k, vds, veb), vds);
    return {ccer.v, (Multiplication(k, vds).v - 1.0) * ccer.v};
}

CIgbtValue IgbtEmitterBaseCharge(const CIgbtConstants& k, const CIgbtBase& base, double veb)
{
    // The emitter junction's depletion charge grows with veb as its reverse voltage, the built-in
    // less veb, falls.
    const CChargeDensity eb = DepletionCharge(k.depletion, kBuiltIn - veb);
    return base.excess + ChainOf(-k.area * eb.q, CIgbtValue::Variable(veb, 2), k.area * eb.c);
}

CIgbtPoint IgbtEvaluate(const CIgbtConstants& k, double vgs, double vds, double veb, double vae)
{
    CIgbtPoint p;
    const CIgbtValue Vgs = CIgbtValue::Variable(vgs, 0);
    const CIgbtValue Vds = CIgbtValue::Variable(vds, 1);
    const CIgbtValue Vae = CIgbtValue::Variable(vae, 3);

    // MOSFET channel.
    const CIgbtChannel channel = IgbtChannelCurrent(k, vgs, vds);
    p.imos.v = channel.imos;
    p.imos.d[0] = channel.gm;
    p.imos.d[1] = channel.gds;

    // Base widths, the background charge and the excess carrier charge.
    const CIgbtBase base = IgbtBaseAt(k, vds, veb);
    const CIgbtValue& wbcj = base.depletion;
    const CIgbtValue& w = base.width;
    const CIgbtValue& qb = base.background;
    const CIgbtValue& q = base.excess;

    // Conductivity-modulated base resistance and the anode current.
    const CIgbtValue conductance = (kCharge * k.mun * k.area * k.nb) / w + (k.mun + k.mup) * q / (w * w);
    p.it = Vae * conductance;

    // Collector and base currents.
    const double b = k.ratio;
    p.icss = p.it / (1.0 + b) + (b / (1.0 + b) * 4.0 * k.dp) * q / (w * w);
    const CIgbtValue share = q / qb;
    p.ibss = q / k.tau + share * share * (4.0 * k.nb * k.nb / (k.ni * k.ni) * k.isne);

    // Avalanche multiplication and thermal generation in the base-collector depletion region.
    const CIgbtValue m = Multiplication(k, vds);
    // Thermal generation in the part of the depletion region that reverse bias has added: at zero
    // bias generation and recombination balance, so that no current flows without a bias.
    CIgbtValue generation(0.0);
    if (vds > 0) {
        const double zeroBias = DepletionWidth(k.depletion, kBuiltIn).w;
        generation = (wbcj - zeroBias) * (kCharge * k.ni * k.area / k.tau);
    }
    p.multiplied = m - 1.0;
    p.imult = p.multiplied * (p.imos + p.icss) + m * generation;

    // Charges.
    p.qgs = Vgs * k.cgs;
    const CChargeDensity ds = DepletionCharge(k.depletion, vds + kBuiltIn);
    p.qds = ChainOf((k.area - k.agd) * ds.q, Vds, (k.area - k.agd) * ds.c);
    const CIgbtValue vdg = Vds - Vgs;
    const double x = vdg.v + k.vtd;
    if (x <= 0 || k.agd <= 0) {
        p.qdg = vdg * k.coxd;
    } else {
        // ∫ dx/(1/Coxd + c·√x), c = depletion/(εsi·AGD), with u = √x.
        const double a = 1.0 / k.coxd;
        const double c = k.depletion / (kSilicon * k.agd);
        const double u = std::sqrt(x);
        const double cu = c * u / a;
        const double charge = -k.coxd * k.vtd + (2.0 / c) * (u - (a / c) * std::log1p(cu));
        p.qdg = ChainOf(charge, vdg, 1.0 / (a + c * u));
    }
    p.qeb = IgbtEmitterBaseCharge(k, base, veb);
    p.ccer = RedistributionCapacitance(k, base, vds);

    p.width = w.v;
    p.depletionWidth = wbcj.v;
    p.background = qb.v;
    p.excess = q.v;
    p.multiplication = m.v;
    return p;
}
