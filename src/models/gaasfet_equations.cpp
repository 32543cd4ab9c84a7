#include "models/gaasfet_equations.h"

#include "models/diode_equations.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// exp of a junction exponent; deep reverse bias is held at e^−80 so that products of the slopes
// cannot underflow.
double JunctionExp(double x)
{
    return SafeExp(std::max(x, -80.0));
}

// The saturation factor of Statz and TriQuint: K = 1 − (1 − ALPHA·vds/3)³ below vds = 3/ALPHA.
struct CKnee {
    double k = 1.0, dk = 0.0;
};
CKnee Knee(double alpha, double vds)
{
    CKnee f;
    if (alpha > 0 && vds < 3.0 / alpha) {
        const double u = 1.0 - alpha * vds / 3.0;
        f.k = 1.0 - u * u * u;
        f.dk = alpha * u * u;
    }
    return f;
}

} // namespace

CGaasfetTemperatureValues GaasfetAtTemperature(const CGaasfetParams& p, double kelvin, double nominalKelvin)
{
    // The gate junctions follow the diode's rules: a unit-capacitance junction with VBI, M and FC
    // gives VBI(T), the capacitance factor and the charge coefficients; IS with N and EG gives IS(T).
    CDiodeParams junction;
    junction.level = 2;
    junction.is = p.is;
    junction.n = p.n;
    junction.isr = 0;
    junction.eg = p.eg;
    junction.xti = p.xti;
    junction.cjo = 1.0;
    junction.vj = p.vbi;
    junction.m = p.m;
    junction.fc = p.fc;
    const CDiodeTemperatureValues d = DiodeAtTemperature(junction, kelvin, nominalKelvin, 1e-3);

    CGaasfetTemperatureValues t;
    t.kelvin = kelvin;
    t.vt = d.vt;
    const double dt = kelvin - nominalKelvin;
    t.vto = p.vto + p.vtotc * dt;
    t.beta = p.beta * std::pow(1.01, p.betatce * dt);
    t.is = d.is;
    t.vbi = d.vj;
    t.cgs = p.cgs * d.cjo;
    t.cgd = p.cgd * d.cjo;
    t.rg = p.rg * (1.0 + p.trg1 * dt);
    t.rd = p.rd * (1.0 + p.trd1 * dt);
    t.rs = p.rs * (1.0 + p.trs1 * dt);
    std::copy(std::begin(d.charge), std::end(d.charge), t.charge);
    return t;
}

CGaasfetChannel GaasfetChannelCurrent(const CGaasfetParams& p, const CGaasfetTemperatureValues& t, double area,
                                      double vgs, double vds)
{
    // The area scales the current of a unit device: a device of area A is A unit devices in
    // parallel, each reduced by its own power (DELTA) at LEVEL 3.
    CGaasfetChannel c = GaasfetUnitChannel(p, t, vgs, vds);
    c.id *= area;
    c.gm *= area;
    c.gds *= area;
    return c;
}

CGaasfetChannel GaasfetUnitChannel(const CGaasfetParams& p, const CGaasfetTemperatureValues& t, double vgs, double vds)
{
    CGaasfetChannel c;
    const double beta = t.beta;
    if (p.level == 3) {
        // TriQuint: u = vgs − VTO + GAMMA·vds, Id0 = β·u^Q·K, Id = Id0/(1 + DELTA·vds·Id0).
        const double u = vgs - t.vto + p.gamma * vds;
        if (u <= 0)
            return c;
        const double power = beta * std::pow(u, p.q);
        const double dpower = p.q * power / u;
        const CKnee knee = Knee(p.alpha, vds);
        const double id0 = power * knee.k;
        const double id0Vgs = dpower * knee.k;
        const double id0Vds = dpower * p.gamma * knee.k + power * knee.dk;
        const double den = 1.0 + p.delta * vds * id0;
        const double den2 = den * den;
        c.id = id0 / den;
        c.gm = id0Vgs / den2;
        c.gds = (id0Vds - p.delta * id0 * id0) / den2;
        return c;
    }
    const double vgst = vgs - t.vto;
    if (vgst <= 0)
        return c;
    const double clm = 1.0 + p.lambda * vds;
    if (p.level == 2) {
        // Statz: β·vgst²/(1 + B·vgst)·(1 + LAMBDA·vds)·K.
        const double den = 1.0 + p.b * vgst;
        const double f = beta * vgst * vgst / den;
        const double df = beta * vgst * (2.0 + p.b * vgst) / (den * den);
        const CKnee knee = Knee(p.alpha, vds);
        c.id = f * clm * knee.k;
        c.gm = df * clm * knee.k;
        c.gds = f * (p.lambda * knee.k + clm * knee.dk);
        return c;
    }
    // Curtice: β·vgst²·(1 + LAMBDA·vds)·tanh(ALPHA·vds).
    const double th = std::tanh(p.alpha * vds);
    const double f = beta * vgst * vgst;
    c.id = f * clm * th;
    c.gm = 2.0 * beta * vgst * clm * th;
    c.gds = f * (p.lambda * th + clm * p.alpha * (1.0 - th * th));
    return c;
}

CGaasfetCurrents GaasfetIntrinsicCurrents(const CGaasfetParams& p, const CGaasfetTemperatureValues& t, double area,
                                          double vgs, double vds, double gmin)
{
    CGaasfetCurrents r;
    const double vgd = vgs - vds;
    const double vte = p.n * t.vt;
    const double isa = t.is * area;
    const double egs = JunctionExp(vgs / vte);
    const double egd = JunctionExp(vgd / vte);
    r.igs = isa * (egs - 1.0) + gmin * vgs;
    r.ggs = isa * egs / vte + gmin;
    r.igd = isa * (egd - 1.0) + gmin * vgd;
    r.ggd = isa * egd / vte + gmin;

    if (vds >= 0) {
        const CGaasfetChannel c = GaasfetChannelCurrent(p, t, area, vgs, vds);
        r.id = c.id;
        r.idVgs = c.gm;
        r.idVds = c.gds;
        r.gm = c.gm;
        r.gds = c.gds;
    } else {
        // Drain and source exchanged: id = −I(vgd, −vds); ∂/∂vgs = −gm, ∂/∂vds = gm + gds.
        const CGaasfetChannel c = GaasfetChannelCurrent(p, t, area, vgd, -vds);
        r.id = -c.id;
        r.idVgs = -c.gm;
        r.idVds = c.gm + c.gds;
        r.gm = c.gm;
        r.gds = c.gds;
    }
    return r;
}

CStatzCapacitances StatzCapacitances(const CGaasfetParams& p, const CGaasfetTemperatureValues& t, double area,
                                     double vgs, double vgd)
{
    CStatzCapacitances c;
    const double cgs0 = t.cgs * area;
    const double cgd0 = t.cgd * area;
    if (cgs0 == 0 && cgd0 == 0)
        return c;
    const double inverseAlpha = p.alpha > 0 ? 1.0 / p.alpha : 0.0;
    const double diff = vgs - vgd;
    const double s = std::sqrt(diff * diff + inverseAlpha * inverseAlpha);
    const double k2 = s > 0 ? 0.5 * (1.0 + diff / s) : (diff >= 0 ? 1.0 : 0.0);
    const double k3 = 1.0 - k2;
    const double ve = 0.5 * (vgs + vgd + s);
    const double above = ve - p.vto;
    const double r = std::sqrt(above * above + p.vdelta * p.vdelta);
    double vn = 0.5 * (ve + p.vto + r);
    double k1 = r > 0 ? 0.5 * (1.0 + above / r) : (above >= 0 ? 1.0 : 0.0);
    if (vn > p.vmax) {
        vn = p.vmax;
        k1 = 0.0;
    }
    // VMAX below VBI keeps the root real; a VMAX at or above VBI is held just below it.
    const double x = std::max(1.0 - vn / t.vbi, 1e-6);
    const double junction = cgs0 * k1 / std::sqrt(x);
    c.cgs = junction * k2 + cgd0 * k3;
    c.cgd = junction * k3 + cgd0 * k2;
    return c;
}
