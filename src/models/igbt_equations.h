// Insulated-gate bipolar transistor equations: the Hefner model, as published in
//   A. R. Hefner and D. M. Diebolt, "An experimentally verified IGBT model implemented in the
//   Saber circuit simulator", IEEE Trans. Power Electronics 9(5), 1994, and
//   A. R. Hefner, "Analytical modeling of device-circuit interactions for the power IGBT",
//   IEEE Trans. Industry Applications 26(6), 1990.
//
// The device is an n-channel MOSFET whose drain is the base of a wide-base PNP transistor: the
// collector pin is the PNP's emitter side (through the conductivity-modulated base resistance),
// the emitter pin is both the MOSFET source and the PNP collector. Five nodes:
//   A the collector pin, G the gate pin, K the emitter pin (cathode),
//   B the internal base (MOSFET drain), E the internal emitter (PNP emitter, inside Rb).
// The controlling voltages are
//   vgs = V(G) − V(K),  vds = vbc = V(B) − V(K),  veb = V(E) − V(B),  vae = V(A) − V(E).
//
// Units as the parameters give them: AREA and AGD in m² (taken in cm² below), WB in m (taken in
// cm), NB in cm⁻³, MUN and MUP in cm²/(V·s), CGS and COXD in F/cm², JSNE in A/cm², KP in A/V²,
// TAU in s. Constants: q = 1.602176634e-19 C, εsi = 1.05e-12 F/cm, ni(300 K) = 1.45e10 cm⁻³.
//
// Carrier transport (b = MUN/MUP, Dn,p = μn,p·Vt, ambipolar D = 2·Dn·Dp/(Dn + Dp), L = √(D·TAU)):
//   Wbcj = √(2εsi·(vbc + 0.6)/(q·NB))            base-collector depletion width
//   W    = WB − Wbcj                               quasi-neutral base width
//   QB   = q·A·W·NB                                background charge of the base
//   p0·(p0 + NB) = ni²·exp(veb/Vt)                hole density at the emitter edge (the junction
//                                                  law in high injection); pe the same at veb = 0
//   Q    = q·A·(p0 − pe)·L·tanh(W/2L)              excess carrier charge of the profile
//                                                  p(x) = p0·sinh((W − x)/L)/sinh(W/L) over the
//                                                  equilibrium density (0 without bias)
//   Rb   = W/(q·μeff·A·neff), μeff = μn + μp·Q/(Q + QB), neff = (Q + QB)/(q·A·W)
//   It   = vae/Rb                                  the anode current
//   Icss = It/(1 + b) + b/(1 + b)·4·Dp·Q/W²       steady-state collector current
//   Ibss = Q/TAU + (Q/QB)²·(4·NB²/ni²)·Isne       base current (recombination, emitter injection)
// MOSFET channel (vgst = vgs − VT):
//   vgst ≤ 0                 Imos = 0
//   vds ≤ vgst/KF            Imos = KF·KP·(vgst·vds − KF·vds²/2)/(1 + THETA·vgst)
//   vds > vgst/KF            Imos = KP·vgst²/(2·(1 + THETA·vgst))
// Avalanche: BVcbo = BVF·5.34e13·NB^−0.75, M = 1/(1 − (vbc/BVcbo)^BVN) (vbc > 0; the power is held
// below 0.99), Igen = q·ni·A·(Wbcj − Wbcj(vbc = 0))/TAU for vbc > 0 (0 otherwise: the published
// q·ni·A·Wbcj/TAU less its zero-bias part, so that an unbiased device carries no current),
// Imult = (M − 1)·(Imos + Icss) + M·Igen.
// Charges: Qgs = CGS·A·vgs; Qds the depletion charge of the area A − AGD at vds + 0.6; Qdg the
// gate-drain charge: the oxide COXD·AGD for vdg ≤ −VTD, in series with the overlap depletion
// Cgdj = εsi·AGD/Wgdj, Wgdj = √(2εsi·(vdg + VTD)/(q·NB)) above; the emitter-base charge Qeb
// follows Q as the emitter junction moves and holds the emitter junction's own depletion charge,
// that of the area A at 0.6 − veb (Ceb = ∂Q/∂veb + εsi·A/Webj, its current the base's): without it
// a reverse-biased emitter junction would leave the collector with no capacitance at all, and an
// inductor's current there would have nowhere to go but the GMIN conductances. What Q loses or
// gains as the base width moves with vbc is the redistribution: the collector-emitter
// redistribution capacitance Ccer = Q·Cbcj/(3·QB), Cbcj = εsi·A/Wbcj, carries Iccer = Ccer·dvbc/dt
// to the collector, and (M − 1)·Iccer is multiplied with it. The depletion widths below
// vbc + 0.6 = 0.3 V continue linearly (and the charges with the capacitance of 0.3 V), so that no
// capacitance grows without bound at forward bias.
#pragma once
#include <cmath>

struct CModelValues;

// Parameter indices of the IGBT model (the rows of models/model_table_igbt.cpp follow them).
enum IgbtParam : int {
    kIgbtAgd = 0, kIgbtArea, kIgbtBvf, kIgbtBvn, kIgbtCgs, kIgbtCoxd, kIgbtJsne, kIgbtKf, kIgbtKp, kIgbtMun,
    kIgbtMup, kIgbtNb, kIgbtTau, kIgbtTheta, kIgbtVt, kIgbtVtd, kIgbtWb,
    kIgbtTMeasured, kIgbtTAbs, kIgbtTRelGlobal, kIgbtTRelLocal,
    kIgbtParamCount
};
static_assert(kIgbtParamCount == 21);

// The model's parameters as the equations read them; a default-made struct holds the defaults of the
// records (the rows of models/model_table_igbt.cpp bind each field).
struct CIgbtParams {
    double agd, area, bvf, bvn, cgs, coxd, jsne;
    double kf, kp, mun, mup, nb, tau, theta, vt;
    double vtd, wb;
    CIgbtParams();
};

// Reads the parameters from an IGBT model's value slots.
CIgbtParams IgbtParamsOf(const CModelValues& model);

// The parameters at the device temperature, in the units the equations work in (cm, cm², C).
struct CIgbtConstants {
    double kelvin = 300.15;
    double vth = 0;          // k·T/q
    double ni = 0;           // intrinsic density, cm⁻³
    double area = 0;         // A, cm²
    double agd = 0;          // AGD, cm²
    double wb = 0;           // WB, cm
    double nb = 0;           // NB, cm⁻³
    double dn = 0, dp = 0;   // diffusivities, cm²/s
    double ambipolar = 0;    // D
    double ratio = 0;        // b = μn/μp
    double length = 0;       // L = √(D·TAU), cm
    double mun = 0, mup = 0;
    double tau = 0;
    double isne = 0;         // JSNE·A
    double bvcbo = 0;        // avalanche breakdown voltage
    double bvn = 0;
    double cgs = 0;          // CGS·A, F
    double coxd = 0;         // COXD·AGD, F
    double vtd = 0;
    double kp = 0, kf = 0, vt = 0, theta = 0;
    double depletion = 0;    // √(2εsi/(q·NB)): a depletion width is depletion·√v, cm
};
CIgbtConstants IgbtConstants(const CIgbtParams& params, double kelvin);

// A value with its partial derivatives by vgs, vds (= vbc), veb and vae.
struct CIgbtValue {
    double v = 0;
    double d[4] = {0, 0, 0, 0};
    constexpr CIgbtValue() = default;
    constexpr CIgbtValue(double value) : v(value) {}
    // The controlling voltage of index k (0 vgs, 1 vds, 2 veb, 3 vae) at the value.
    static CIgbtValue Variable(double value, int k)
    {
        CIgbtValue x(value);
        x.d[k] = 1.0;
        return x;
    }
};
inline CIgbtValue ChainOf(double value, const CIgbtValue& a, double slope)
{
    CIgbtValue r(value);
    for (int k = 0; k < 4; ++k)
        r.d[k] = a.d[k] * slope;
    return r;
}
inline CIgbtValue operator+(const CIgbtValue& a, const CIgbtValue& b)
{
    CIgbtValue r(a.v + b.v);
    for (int k = 0; k < 4; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
inline CIgbtValue operator-(const CIgbtValue& a, const CIgbtValue& b)
{
    CIgbtValue r(a.v - b.v);
    for (int k = 0; k < 4; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
inline CIgbtValue operator-(const CIgbtValue& a) { return ChainOf(-a.v, a, -1.0); }
inline CIgbtValue operator*(const CIgbtValue& a, const CIgbtValue& b)
{
    CIgbtValue r(a.v * b.v);
    for (int k = 0; k < 4; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
inline CIgbtValue operator/(const CIgbtValue& a, const CIgbtValue& b)
{
    const double q = a.v / b.v;
    CIgbtValue r(q);
    for (int k = 0; k < 4; ++k)
        r.d[k] = (a.d[k] - q * b.d[k]) / b.v;
    return r;
}
inline CIgbtValue operator*(const CIgbtValue& a, double k) { return ChainOf(a.v * k, a, k); }
inline CIgbtValue operator*(double k, const CIgbtValue& a) { return ChainOf(a.v * k, a, k); }
inline CIgbtValue operator/(const CIgbtValue& a, double k) { return ChainOf(a.v / k, a, 1.0 / k); }
inline CIgbtValue operator+(const CIgbtValue& a, double k) { return ChainOf(a.v + k, a, 1.0); }
inline CIgbtValue operator-(const CIgbtValue& a, double k) { return ChainOf(a.v - k, a, 1.0); }
inline CIgbtValue SqrtOf(const CIgbtValue& a)
{
    const double r = std::sqrt(a.v);
    return ChainOf(r, a, 0.5 / r);
}
inline CIgbtValue TanhOf(const CIgbtValue& a)
{
    const double t = std::tanh(a.v);
    return ChainOf(t, a, 1.0 - t * t);
}

// Everything the load needs at one bias: the five currents of the model (without the charge
// currents), the four charges that are functions of the bias, the redistribution capacitance and
// the multiplication factor, each with its derivatives.
struct CIgbtPoint {
    CIgbtValue imos;    // drain B to source K
    CIgbtValue it;      // anode A to internal emitter E
    CIgbtValue icss;    // internal emitter E to K
    CIgbtValue ibss;    // internal emitter E to base B
    CIgbtValue imult;   // base B to K
    CIgbtValue qgs, qds, qdg, qeb;
    CIgbtValue ccer;          // Q·Cbcj/(3·QB)
    CIgbtValue multiplied;    // M − 1
    double width = 0;         // W
    double depletionWidth = 0;   // Wbcj
    double background = 0;    // QB
    double excess = 0;        // Q
    double multiplication = 1;   // M
};
CIgbtPoint IgbtEvaluate(const CIgbtConstants& k, double vgs, double vds, double veb, double vae);

// The base region at (vds, veb): depletion width Wbcj, quasi-neutral width W, background charge QB
// and excess carrier charge Q, with their derivatives.
struct CIgbtBase {
    CIgbtValue depletion, width, background, excess;
};
CIgbtBase IgbtBaseAt(const CIgbtConstants& k, double vds, double veb);

// The redistribution capacitance Ccer and the multiplied one, (M − 1)·Ccer, at (vds, veb).
struct CIgbtRedistribution {
    double ccer = 0, multiplied = 0;
};
CIgbtRedistribution IgbtRedistributionAt(const CIgbtConstants& k, double vds, double veb);

// The emitter-base charge at veb of the base region `base` (found at the same veb): the excess
// carrier charge Q and the emitter junction's depletion charge, with their derivatives.
CIgbtValue IgbtEmitterBaseCharge(const CIgbtConstants& k, const CIgbtBase& base, double veb);

// The MOSFET channel current alone and its partial derivatives (for the tests and the reports).
struct CIgbtChannel {
    double imos = 0, gm = 0, gds = 0;
};
CIgbtChannel IgbtChannelCurrent(const CIgbtConstants& k, double vgs, double vds);

// The emitter-base voltage below which the junction law's exponential is handled by the step
// limiting as a diode's of the saturation current q·A·ni²/NB·L·tanh(WB/2L)/TAU.
double IgbtCriticalVoltage(const CIgbtConstants& k);
