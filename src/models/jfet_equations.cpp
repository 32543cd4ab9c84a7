#include "models/jfet_equations.h"

#include "models/diode_equations.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kBandGap = 1.11;   // eV, silicon, for the saturation currents

// exp of a junction or ionisation exponent. Deep reverse bias is held at e^−80: the current is then
// −IS to 35 digits, and products of such tiny slopes cannot underflow.
double JunctionExp(double x)
{
    return SafeExp(std::max(x, -80.0));
}

// One gate junction: diffusion and recombination currents and their slope, GMIN included.
struct CJunction {
    double current = 0;
    double conductance = 0;
};
CJunction GateJunction(const CJfetParams& p, const CJfetTemperatureValues& t, double area, double v, double gmin)
{
    const double vte = p.n * t.vt;
    const double e = JunctionExp(v / vte);
    CJunction j;
    j.current = t.is * (e - 1.0);
    j.conductance = t.is * e / vte;
    if (t.isr > 0) {
        const double vtr = p.nr * t.vt;
        const double er = JunctionExp(v / vtr);
        const double irec = t.isr * (er - 1.0);
        const double x = 1.0 - v / t.pb;
        const double u = x * x + 0.005;
        const double kgen = std::pow(u, 0.5 * p.m);
        const double dkgen = -p.m / t.pb * x * kgen / u;
        j.current += irec * kgen;
        j.conductance += t.isr * er / vtr * kgen + irec * dkgen;
    }
    j.current = j.current * area + gmin * v;
    j.conductance = j.conductance * area + gmin;
    return j;
}

} // namespace

CJfetTemperatureValues JfetAtTemperature(const CJfetParams& p, double kelvin, double nominalKelvin)
{
    // The gate junctions follow the diode's rules: a unit-capacitance junction with PB, M and FC
    // gives PB(T), the capacitance factor and the charge coefficients; IS and ISR with their
    // emission coefficients give the saturation currents.
    CDiodeParams junction;
    junction.level = 2;
    junction.is = p.is;
    junction.n = p.n;
    junction.isr = p.isr;
    junction.nr = p.nr;
    junction.eg = kBandGap;
    junction.xti = p.xti;
    junction.cjo = 1.0;
    junction.vj = p.pb;
    junction.m = p.m;
    junction.fc = p.fc;
    const CDiodeTemperatureValues d = DiodeAtTemperature(junction, kelvin, nominalKelvin, 1e-3);

    CJfetTemperatureValues t;
    t.kelvin = kelvin;
    t.vt = d.vt;
    const double delta = kelvin - nominalKelvin;
    t.vto = p.vto + p.vtotc * delta;
    t.beta = p.beta * std::pow(1.01, p.betatce * delta);
    t.is = d.is;
    t.isr = p.isr > 0 ? d.isr : 0.0;
    t.pb = d.vj;
    t.cgs = p.cgs * d.cjo;
    t.cgd = p.cgd * d.cjo;
    std::copy(std::begin(d.charge), std::end(d.charge), t.charge);
    return t;
}

CJfetChannel JfetChannelCurrent(const CJfetParams& p, const CJfetTemperatureValues& t, double area, double vgst,
                                double vds)
{
    CJfetChannel c;
    if (vgst <= 0)
        return c;
    const double beta = t.beta * area;
    const double clm = 1.0 + p.lambda * vds;
    const double b = p.b;
    const double span = t.pb - t.vto;
    const double bc = b != 1.0 && span > 0 ? (1.0 - b) / span : 0.0;
    double f = 0;
    double dfVgst = 0;
    double dfVds = 0;
    if (vds < vgst) {
        f = vds * (vds * (bc * vds - b) + vgst * (2.0 * b + 3.0 * bc * (vgst - vds)));
        dfVgst = vds * (2.0 * b + 6.0 * bc * vgst - 3.0 * bc * vds);
        dfVds = 3.0 * bc * vds * vds - 2.0 * b * vds + 2.0 * b * vgst + 3.0 * bc * vgst * vgst - 6.0 * bc * vgst * vds;
    } else {
        f = vgst * vgst * (b + bc * vgst);
        dfVgst = vgst * (2.0 * b + 3.0 * bc * vgst);
    }
    c.id = beta * clm * f;
    c.gm = beta * clm * dfVgst;
    c.gds = beta * clm * dfVds + beta * p.lambda * f;
    return c;
}

CJfetCurrents JfetIntrinsicCurrents(const CJfetParams& p, const CJfetTemperatureValues& t, double area, double vgs,
                                    double vds, double gmin)
{
    CJfetCurrents r;
    const double vgd = vgs - vds;
    const CJunction gs = GateJunction(p, t, area, vgs, gmin);
    const CJunction gd = GateJunction(p, t, area, vgd, gmin);
    r.ggs = gs.conductance;
    r.ggd = gd.conductance;
    r.igs = gs.current;
    r.igsVgs = gs.conductance;
    r.igd = gd.current;
    r.igdVgs = gd.conductance;       // ∂vgd/∂vgs = 1
    r.igdVds = -gd.conductance;      // ∂vgd/∂vds = −1

    // Channel: in inverse mode the source acts as the drain.
    const bool normal = vds >= 0;
    const double vgst = (normal ? vgs : vgd) - t.vto;
    const double vdsMode = normal ? vds : -vds;
    const CJfetChannel c = JfetChannelCurrent(p, t, area, vgst, vdsMode);
    r.gm = c.gm;
    r.gds = c.gds;
    if (normal) {
        r.id = c.id;
        r.idVgs = c.gm;
        r.idVds = c.gds;
    } else {
        // id = −I(vgd − vto, −vds): ∂/∂vgs = −gm, ∂/∂vds = gm + gds.
        r.id = -c.id;
        r.idVgs = -c.gm;
        r.idVds = c.gm + c.gds;
    }

    // Impact ionisation at the pinched-off end, from the drain-side terminal into the gate.
    if (p.alpha > 0 && vgst > 0 && vdsMode > vgst) {
        const double vdif = vdsMode - vgst;
        const double e = JunctionExp(-p.vk / vdif);
        const double k = p.alpha * vdif * e;                 // Ii = Idch·k
        const double dk = p.alpha * e * (1.0 + p.vk / vdif);  // dk/dvdif
        const double ii = c.id * k;
        // Partials in the mode's own variables (vgst, vdsMode): vdif = vdsMode − vgst.
        const double dVgst = c.gm * k - c.id * dk;
        const double dVds = c.gds * k + c.id * dk;
        r.ionisation = ii;
        if (normal) {
            // The current flows drain → gate: the gate-drain junction current falls by Ii.
            r.igd -= ii;
            r.igdVgs -= dVgst;
            r.igdVds -= dVds;
        } else {
            // Inverse: source → gate; vgst = vgs − vds − vto, vdsMode = −vds.
            r.igs -= ii;
            r.igsVgs -= dVgst;
            r.igsVds -= -dVgst - dVds;
        }
    }
    return r;
}
