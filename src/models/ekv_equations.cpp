/*
 * Turns the EKV parameters as given, with one element's sizes and the run's defaults, into a
 * device's working values at its temperature, then evaluates the static model and the intrinsic
 * gate capacitances from those values and the terminal voltages. EkvValuesOf must come first,
 * because EkvStatic and EkvCapacitances only read its result and check none of it again. Both
 * refer the voltages to the bulk and share PinchOff, so current and charge start from the same
 * pinch-off voltage and normalised currents. The formulas are templates: run on Dual numbers they
 * yield the derivatives along with the values. No state is kept between calls; problems with
 * parameters leave as findings beside the returned values.
 */
#include "models/ekv_equations.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// ---- values with their derivatives by VG, VS and VD ----

// The static model and the charges are written once, for plain values and for values that carry
// their partial derivatives (forward differentiation), so that gm, gds, gms and the charge
// derivatives are exact for every branch of the model.
struct Dual {
    // The value, and below it the partial derivatives in the fixed order VG, VS, VD. EkvStatic and
    // EkvCapacitances pick derivatives by these indices, so the order must match their Seed calls.
    double v = 0;
    double d[3] = {0, 0, 0};
};

// Makes an independent variable: its derivative by itself is 1 and by the other two 0.
inline Dual Seed(double value, int index)
{
    Dual x;
    x.v = value;
    x.d[index] = 1;
    return x;
}
// The chain rule for a function of one Dual: the caller supplies f(a) and f'(a), and the partials
// of a are multiplied by the slope. The operations with a plain number and the elementary
// functions rest on it.
inline Dual Scaled(const Dual& a, double value, double slope)
{
    Dual r;
    r.v = value;
    for (int k = 0; k < 3; ++k)
        r.d[k] = slope * a.d[k];
    return r;
}
inline Dual operator+(const Dual& a, const Dual& b)
{
    Dual r;
    r.v = a.v + b.v;
    for (int k = 0; k < 3; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
inline Dual operator-(const Dual& a, const Dual& b)
{
    Dual r;
    r.v = a.v - b.v;
    for (int k = 0; k < 3; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
inline Dual operator-(const Dual& a) { return Scaled(a, -a.v, -1.0); }
inline Dual operator*(const Dual& a, const Dual& b)
{
    Dual r;
    r.v = a.v * b.v;
    for (int k = 0; k < 3; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
inline Dual operator/(const Dual& a, const Dual& b)
{
    Dual r;
    r.v = a.v / b.v;
    // The quotient rule with the quotient already formed: (a/b)' = (a' − (a/b)·b')/b, which saves
    // squaring b.
    for (int k = 0; k < 3; ++k)
        r.d[k] = (a.d[k] - r.v * b.d[k]) / b.v;
    return r;
}
inline Dual operator+(const Dual& a, double b) { return Scaled(a, a.v + b, 1.0); }
inline Dual operator+(double a, const Dual& b) { return b + a; }
inline Dual operator-(const Dual& a, double b) { return Scaled(a, a.v - b, 1.0); }
inline Dual operator-(double a, const Dual& b) { return Scaled(b, a - b.v, -1.0); }
inline Dual operator*(const Dual& a, double b) { return Scaled(a, a.v * b, b); }
inline Dual operator*(double a, const Dual& b) { return b * a; }
inline Dual operator/(const Dual& a, double b) { return Scaled(a, a.v / b, 1.0 / b); }
inline Dual operator/(double a, const Dual& b) { return Scaled(b, a / b.v, -a / (b.v * b.v)); }

// Lets the templates choose a branch by the plain number for either type. The derivatives are then
// those of the branch taken; the choice itself adds nothing to them.
inline double Value(double x) { return x; }
inline double Value(const Dual& x) { return x.v; }

inline double Sqrt(double x) { return std::sqrt(x); }
inline Dual Sqrt(const Dual& x)
{
    // At x = 0 the slope would be infinite, so the model formulas add a small positive term where
    // an argument could reach zero.
    const double r = std::sqrt(x.v);
    return Scaled(x, r, 0.5 / r);
}
inline double Log(double x) { return std::log(x); }
inline Dual Log(const Dual& x) { return Scaled(x, std::log(x.v), 1.0 / x.v); }
// The exponentials of the model go through SafeExp: e^−300 below −300 (slope 0), the tangent line
// above 300.
inline double Exp(double x) { return SafeExp(x); }
inline Dual Exp(const Dual& x)
{
    // The slope has to follow the same limits as SafeExp, or the derivatives would no longer
    // belong to the value returned.
    const double slope = x.v < -300.0 ? 0.0 : x.v > 300.0 ? SafeExp(300.0) : SafeExp(x.v);
    return Scaled(x, SafeExp(x.v), slope);
}
inline Dual Abs(const Dual& x) { return x.v < 0 ? -x : x; }
inline double Square(double x) { return x * x; }
inline Dual Square(const Dual& x) { return x * x; }

// ---- the interpolation function ----

template <class T>
struct Interpolated {
    // The normalised current F(v), its root and, in aux, its slope dF/dv. For the accurate form, v
    // = 2y + ln y gives dy/dv = y/(1 + 2y), and (1 + 2y) times that is y. For the simple form, the
    // slope of ln²(1 + e^x) with x = v/2 is s·e^x/(1 + e^x).
    T i;
    T sqrtI;
    T aux;   // y of the accurate form; s·e^x/(1 + e^x) (x, s² at the ends) of the simple one
};

// F(v) of EKVINT = 0: y solves v = 2y + ln y, i = y·(1 + y).
template <class T>
Interpolated<T> Accurate(const T& v)
{
    // There is no closed solution for y, so each range of v has its own approximation. The upper
    // two take a starting value z0 for 1/y and apply two Newton steps to 2y + ln y − v = 0; one
    // step reads y = (1 + v + ln z)/(2 + z), and the first is kept as its reciprocal z1.
    const double x = Value(v);
    T y;
    if (x > -0.35) {
        // Worked for v = 2, where y = 1 is exact: z0 = 2/(3.3 − ln 3.6) ≈ 0.9906, z1 ≈ 1.00002 and
        // y ≈ 1.0000, so i = y·(1 + y) ≈ 2.
        const T z0 = 2.0 / (1.3 + v - Log(v + 1.6));
        const T z1 = (2.0 + z0) / (1.0 + v + Log(z0));
        y = (1.0 + v + Log(z1)) / (2.0 + z1);
    } else if (x > -15.0) {
        const T z0 = 1.55 + Exp(-v);
        const T z1 = (2.0 + z0) / (1.0 + v + Log(z0));
        y = (1.0 + v + Log(z1)) / (2.0 + z1);
    } else if (x > -23.0) {
        // For small y, y = e^(v − 2y) is close to e^v·(1 − 2y), which solves to this expression
        // without any iteration.
        y = 1.0 / (2.0 + Exp(-v));
    } else {
        // The 2y term no longer counts here. The added 1e-64 keeps i above zero, so that its root
        // has a finite slope and StaticCore can take the logarithm of i.
        y = Exp(v) + 1e-64;
    }
    const T i = y * (1.0 + y);
    return {i, Sqrt(i), y};
}

// F(v) of EKVINT = 1: ln²(1 + e^(v/2)).
template <class T>
Interpolated<T> Simple(const T& v)
{
    const T x = v * 0.5;
    // Above 20, ln(1 + e^x) equals x to about 2e-9, and the exponential is not needed: v = 50
    // gives x = 25 and i = 625.
    if (Value(x) > 20.0)
        return {x * x, x, x};
    if (Value(x) > -18.0) {
        const T e = Exp(x);
        const T s = Log(1.0 + e);
        return {s * s, s, s * e / (1.0 + e)};
    }
    // Below −18, ln(1 + e^x) is e^x to first order, while forming 1 + e^x would round most digits
    // of e^x away. The 1e-32 keeps s, and with it i, above zero.
    const T s = Exp(x) + 1e-32;
    return {s * s, s, s * s};
}

template <class T>
Interpolated<T> Interpolate(const CEkvValues& p, const T& v)
{
    // Reached with Dual arguments; for a plain double, overload resolution prefers the
    // non-template function below. Both end in the same Accurate or Simple code, so values agree
    // between the two.
    return p.ekvint == 1 ? Simple(v) : Accurate(v);
}
// Plain values take the published interpolation routines.
Interpolated<double> Interpolate(const CEkvValues& p, double v)
{
    const CEkvInterpolation f = p.ekvint == 1 ? EkvInterpolateSimple(v) : EkvInterpolate(v);
    return {f.i, f.sqrtI, f.aux};
}

// ---- the static model and the charges, on bulk-referred voltages ----

template <class T>
struct Core {
    // The effective gate voltage, its smoothed positive form, the pinch-off voltage and the slope
    // factor. PinchOff fills these with forward and reverse; the remaining members are set by
    // StaticCore alone and mean nothing after a bare PinchOff.
    T vgPrime, vgSmooth, vp, n;
    Interpolated<T> forward, reverse, reversePrime;
    T vdss, beta, ids, iib;
};

// The normalised inversion and bulk charges of the charge model at if, ir.
template <class T>
struct Charges {
    T inversion, bulk;
};
template <class T>
Charges<T> NormalisedCharges(const CEkvValues& p, const T& vgPrime, const T& vp, const T& forward, const T& reverse)
{
    // PinchOff makes vp + phi a square, so it cannot be negative beyond rounding; the 1e-6 keeps
    // the root away from zero and its slope finite.
    const T root = Sqrt(vp + p.phi + 1e-6);
    const T nq = 1.0 + p.gamma / (2.0 * root);
    const T xf = Sqrt(0.25 + forward);
    const T xr = Sqrt(0.25 + reverse);
    // With both currents zero, xf = xr = 0.5 and the fraction is 0.75, so 4/3·0.75 − 1 = 0 and
    // there is no inversion charge. The charge grows more negative as either current rises.
    const T inversion = -nq * (4.0 / 3.0 * (xf * xf + xf * xr + xr * xr) / (xf + xr) - 1.0);
    T bulk;
    // With a positive effective gate voltage the bulk charge is the depletion charge, less the
    // share the inversion charge takes over. Otherwise the surface accumulates and the charge
    // follows the gate voltage directly.
    if (Value(vgPrime) > 0)
        bulk = -p.gamma * root / p.vt - (nq - 1.0) / nq * inversion;
    else
        bulk = -vgPrime / p.vt;
    return {inversion, bulk};
}

// The pinch-off voltage and the normalised currents (the part of the model the charges share).
template <class T>
void PinchOff(const CEkvValues& p, const T& vg, const T& vs, const T& vd, Core<T>& c)
{
    const double vt = p.vt;
    const double phi = p.phi;
    double rsce = 0;
    // Q0 = 0 skips the reverse short-channel term and its division by LK. The term lowers vgPrime,
    // which acts as a higher threshold, and it fades as the channel gets longer because the
    // denominator grows with xi.
    if (p.q0 != 0) {
        const double xi = 0.28 * (p.leff / (p.ns * p.lk) - 0.1);
        const double denominator = 1.0 + (xi + std::sqrt(xi * xi + 0.001936)) / 2.0;
        rsce = 2.0 * p.q0 / p.cox / (denominator * denominator);
    }
    // The terminal voltages are in device polarity, so type·vto turns a P-channel threshold of
    // −0.5 V into +0.5 V.
    c.vgPrime = vg - p.type * p.vto - rsce + phi + p.gamma * std::sqrt(phi);
    // (x + √(x² + c))/2 is a smooth max(x, 0) that stays positive. At vgPrime = 0 it gives
    // √32·Vt/2, about 73 mV at 300 K. The source and drain terms below, gammaPrime, and leq in
    // StaticCore use the same form, so their roots and divisions stay defined.
    c.vgSmooth = (c.vgPrime + Sqrt(c.vgPrime * c.vgPrime + 32.0 * vt * vt)) / 2.0;
    const T vsSmooth = (phi + vs + Sqrt(Square(phi + vs) + 16.0 * vt * vt)) / 2.0;
    const T vdSmooth = (phi + vd + Sqrt(Square(phi + vd) + 16.0 * vt * vt)) / 2.0;
    // With r = √(vgSmooth + gamma²/4), vp0 + phi equals (r − gamma/2)². That is why the root of
    // vp0 + phi + 0.1·vt in the next statement is real at any bias. The same identity holds for vp
    // with gammaPrime.
    const T vp0 = c.vgSmooth - phi - p.gamma * (Sqrt(c.vgSmooth + p.gamma * p.gamma / 4.0) - p.gamma / 2.0);
    // The charge shared with source and drain (LETA) lowers the body factor and the narrow width
    // (WETA) raises it. A first pinch-off voltage with the uncorrected gamma is needed for this,
    // and vp is then formed again with the corrected one.
    const T gamma0 = p.gamma - p.letaTerm * (Sqrt(vsSmooth) + Sqrt(vdSmooth)) + p.wetaTerm * Sqrt(vp0 + phi + 0.1 * vt);
    const T gammaPrime = (gamma0 + Sqrt(gamma0 * gamma0 + 0.1 * vt)) / 2.0;
    c.vp = c.vgSmooth - phi - gammaPrime * (Sqrt(c.vgSmooth + gammaPrime * gammaPrime / 4.0) - gammaPrime / 2.0);
    c.n = 1.0 + p.gamma / (2.0 * Sqrt(c.vp + phi + 4.0 * vt));
    // The same function F serves both ends of the channel, once with the source voltage and once
    // with the drain voltage, which keeps the model symmetric up to this point.
    c.forward = Interpolate(p, (c.vp - vs) / vt);
    c.reverse = Interpolate(p, (c.vp - vd) / vt);
}

template <class T>
Core<T> StaticCore(const CEkvValues& p, const T& vg, const T& vs, const T& vd)
{
    Core<T> c;
    PinchOff(p, vg, vs, vd, c);
    const double vt = p.vt;
    // Velocity saturation and channel-length modulation.
    const double vc = p.ucrit * p.leff;
    const double lc = std::sqrt(kEkvSiliconPermittivity * p.xj / p.cox);
    const T& sqrtF = c.forward.sqrtI;
    // vdss is on the scale of half the drain-source voltage, as is vds below; this is why the
    // impact ionisation further down subtracts twice its value.
    c.vdss = vc * (Sqrt(0.25 + vt / vc * sqrtF) - 0.5);
    // The inner root stays real: √if − 0.75·ln(if) has its minimum of about 0.89 at √if = 1.5. The
    // logarithm needs if > 0, which the interpolation functions ensure.
    const T vdssPrime = vc * (Sqrt(0.25 + vt / vc * (sqrtF - 0.75 * Log(c.forward.i))) - 0.5) +
                        vt * (std::log(vc / (2.0 * vt)) - 1.0);
    // Sets the width of the transition into saturation. vdss/vt does not exceed √if, so for LAMBDA
    // >= 0 the root is real and deltaV is at least 0.5·vt; a negative LAMBDA could break this,
    // which is why EkvValuesOf refuses it.
    const T deltaV = 4.0 * vt * Sqrt(p.lambda * (sqrtF - c.vdss / vt) + 0.015625);
    const T vds = (vd - vs) / 2.0;
    // vip steers both lengths below. Neglecting deltaV, vdss = 0.3 and vds = 1 give vip = 0.3 −
    // 0.7 = −0.4: vds − vip = 1.4 is twice the excess over vdss and drives the shortening, while
    // vds + vip = 0.6 stays at twice vdss. Below saturation vds − vip is near 0.
    const T vip = Sqrt(c.vdss * c.vdss + deltaV * deltaV) - Sqrt(Square(vds - c.vdss) + deltaV * deltaV);
    const T deltaL = p.lambda * lc * Log(1.0 + (vds - vip) / (lc * p.ucrit));
    const T lPrime = p.leff - deltaL + (vds + vip) / p.ucrit;
    // Keeps the equivalent length positive even if the shortening exceeds the channel: at lPrime =
    // 0 it is leff/20. Beta is divided by it.
    const T leq = (lPrime + Sqrt(lPrime * lPrime + Square(p.leff / 10.0))) / 2.0;
    // At vd = vs the two roots cancel and the argument equals that of the forward current, so ids
    // is exactly balanced to zero. Well below saturation the argument tends to (vp − vd)/vt; well
    // above, it no longer depends on vd.
    c.reversePrime = Interpolate(p, (c.vp - vds - vs - Sqrt(vdssPrime * vdssPrime + deltaV * deltaV) +
                                     Sqrt(Square(vds - vdssPrime) + deltaV * deltaV)) /
                                        vt);
    // Transconductance factor with the mobility reduction.
    if (p.e0 != 0) {
        // e0 is 0 only when THETA is given without E0, and then the simpler THETA law below
        // applies. Here the mobility falls with the field of the bulk charge plus the fraction eta
        // of the inversion charge. Both charges are normally negative, hence Abs, which keeps the
        // reduction at 1 or more.
        const Charges<T> q = NormalisedCharges(p, c.vgPrime, c.vp, c.forward.i, c.reverse.i);
        const double k = p.cox / (kEkvSiliconPermittivity * p.e0);
        const T reduction = 1.0 + k * vt * Abs(q.bulk + p.eta * q.inversion);
        c.beta = p.kp * p.weff * (1.0 + k * p.gamma * std::sqrt(p.phi)) / (leq * reduction);
    } else {
        c.beta = p.kp * p.weff / (leq * (1.0 + p.theta * (c.vp + Sqrt(c.vp * c.vp + 2.0 * vt * vt)) / 2.0));
    }
    c.ids = 2.0 * c.n * c.beta * vt * vt * (c.forward.i - c.reversePrime.i);
    // Impact ionisation.
    const T vib = vd - vs - 2.0 * p.ibn * c.vdss;
    if (Value(vib) > 0 && p.ibb != 0 && p.iba / p.ibb > 0)
        c.iib = c.ids * (p.iba / p.ibb) * vib * Exp(-p.ibb * lc / vib);
    else
        c.iib = 0.0 * vib;
    return c;
}

// The gate charge normalised by COX·Weff·Leff·Vt.
template <class T>
T GateCharge(const CEkvValues& p, const T& vg, const T& vs, const T& vd)
{
    // The gate balances the channel and bulk charges, so its charge is minus their sum. PinchOff
    // is enough, as velocity saturation and channel shortening do not enter the charges.
    Core<T> c;
    PinchOff(p, vg, vs, vd, c);
    const Charges<T> q = NormalisedCharges(p, c.vgPrime, c.vp, c.forward.i, c.reverse.i);
    return -q.inversion - q.bulk;
}

// The band gap of silicon at T.
double BandGap(double kelvin)
{
    // About 1.115 eV at 300 K: 1.16 − 63.18/1408.
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
}

// A potential at T from its value at Tnom: P·T/Tnom − 3·Vt·ln(T/Tnom) − Eg(Tnom)·T/Tnom + Eg(T).
double PotentialAt(double potential, double ratio, double vt, double kelvin, double nominalKelvin)
{
    // At T = Tnom the ratio is 1, the logarithm 0 and the band gaps cancel, so the potential comes
    // back unchanged.
    return potential * ratio - 3.0 * vt * std::log(ratio) - BandGap(nominalKelvin) * ratio + BandGap(kelvin);
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The parameters as given, and the checks that replace or refuse them.
class CParameterReader {
public:
    // Holds a reference to the parameters, which must outlive the reader. findings may be null;
    // the checks then still replace values, but silently.
    CParameterReader(const CEkvParameters& p, std::vector<CEkvFinding>* findings) : p_(p), findings_(findings) {}

    bool Given(int i) const { return p_.given[i]; }
    double Raw(int i) const { return p_.value[i]; }
    // The given value, or the default.
    double Or(int i, double fallback) const { return Given(i) ? Raw(i) : fallback; }
    // A given value that the check replaces, with the reason.
    void Replaced(int i, double used, const char* rule)
    {
        Note(false, Name(i) + " = " + Number(Raw(i)) + " " + rule + "; " + Number(used) + " is used.");
    }
    void Refused(int i, const char* rule) { Note(true, Name(i) + " = " + Number(Raw(i)) + " " + rule + "."); }
    void Note(bool fatal, const std::string& text)
    {
        if (findings_)
            findings_->push_back({fatal, text});
    }

private:
    static std::string Name(int i)
    {
        // The N-type list serves for both polarities, since the parameter indices are shared. An
        // index past its end prints as "?".
        const auto records = ModelParams(kModelEkvN);
        return static_cast<size_t>(i) < records.size() ? records[static_cast<size_t>(i)].name : "?";
    }
    const CEkvParameters& p_;
    std::vector<CEkvFinding>* findings_;
};

// Zero-bias capacitances, areas and saturation current of one junction by the area calculation
// method (ACM 0 SPICE, 1 ASPEC, 2 HSPICE, 3 HSPICE with stacked devices).
struct JunctionInput {
    double area, perimeter;
    bool areaGiven, perimeterGiven;
    bool bottomGiven;          // CBD (CBS) given
    double bottomAtT;          // CBD(T) (CBS(T))
};
struct JunctionTemperature {
    int acm;
    bool stacked;
    double weffJunction;       // (W·SCALE·WMLT + DW·SCALM)·NP
    double hdif, wmlt, scalm, scale, m;
    double cj, cjsw, cjgate;   // at T; cjgate the gate-edge capacitance
    bool cjGiven;
    double js, jsw, is;        // at T
};

CEkvJunction MakeJunction(const JunctionInput& in, const JunctionTemperature& t)
{
    CEkvJunction j;
    const double w = t.weffJunction;
    double sidewall = 0;
    switch (t.acm) {
    case 1:
        j.perimeter = w;
        j.area = in.areaGiven ? in.area : w * t.wmlt;
        sidewall = w * t.cjsw / t.scalm;
        break;
    case 2:
        j.perimeter = in.perimeterGiven ? in.perimeter : 2.0 * w + 4.0 * t.hdif;
        j.area = in.areaGiven ? in.area : 2.0 * t.hdif * w;
        // The side along the gate, of length w, uses cjgate and the rest cjsw: w = 10 µm and a
        // perimeter of 24 µm give 10 µm of gate edge and 14 µm of sidewall. A perimeter shorter
        // than w counts wholly as gate edge.
        sidewall = w > j.perimeter ? t.cjgate * j.perimeter / t.scalm
                                   : (j.perimeter - w) * t.cjsw / t.scalm + t.cjgate * w / t.scalm;
        break;
    case 3:
        j.perimeter = in.perimeterGiven ? in.perimeter : t.stacked ? 2.0 * t.hdif : 4.0 * t.hdif + w;
        j.area = in.areaGiven ? in.area : t.stacked ? w * t.hdif : 2.0 * t.hdif * w;
        sidewall = t.cjgate * w / t.scalm + j.perimeter * t.cjsw / t.scalm;
        break;
    default:
        // This method takes no sizes from W: area and perimeter are the drawn ones, given or from
        // the run's defaults, scaled by SCALE squared and SCALE and multiplied by the number of
        // parallel devices.
        j.area = in.area * t.m * t.wmlt * t.wmlt * t.scale * t.scale;
        j.perimeter = in.perimeter * t.m * t.wmlt * t.scale;
        sidewall = j.perimeter * t.cjsw / t.scalm;
        break;
    }
    j.sidewall = sidewall;
    // A given total capacitance takes precedence over the one per area and does not depend on the
    // junction's size.
    j.bottom = in.bottomGiven ? in.bottomAtT * t.m : t.cjGiven ? t.cj * j.area : 0.0;
    const double area = t.acm == 1 ? t.wmlt * w : j.area;
    j.saturation = t.js * area / (t.scalm * t.scalm) + t.jsw * j.perimeter / t.scalm;
    // Written as a negated test so that a NaN also falls back to IS. EkvValuesOf divides by the
    // saturation current for the critical voltage, so it must come out positive.
    if (!(j.saturation > 0))
        j.saturation = t.is * t.m;
    return j;
}

// The continuation of a junction's depletion charge above FC·PB(T) (the SPICE level-1 form).
void Linearise(CEkvJunction& j, double fc, double mj, double mjsw, double pb)
{
    // Needs fc, mj and mjsw below 1 and pb not zero. f2 + f3·V meets the depletion capacitance at
    // V = fc·pb: with fc = mj = 0.5 the bottom part gives 0.7071 + 0.7071 = 1.4142 times the
    // zero-bias value, which is (1 − 0.5)^−0.5. f4 makes the charge continuous at the same
    // voltage.
    const double arg = 1.0 - fc;
    const double sarg = std::pow(arg, -mj);
    const double sargsw = std::pow(arg, -mjsw);
    const double depletion = fc * pb;
    j.f2 = (j.bottom * (1.0 - fc * (1.0 + mj)) * sarg + j.sidewall * (1.0 - fc * (1.0 + mjsw)) * sargsw) / arg;
    j.f3 = (j.bottom * mj * sarg + j.sidewall * mjsw * sargsw) / (arg * pb);
    j.f4 = pb * j.bottom * (1.0 - arg * sarg) / (1.0 - mj) + pb * j.sidewall * (1.0 - arg * sargsw) / (1.0 - mjsw) -
           j.f3 * depletion * depletion / 2.0 - depletion * j.f2;
}

} // namespace

CEkvParameters EkvParametersOf(const CModelValues& model)
{
    CEkvParameters p;
    p.type = model.modelType == kModelEkvP ? -1.0 : 1.0;
    const auto records = ModelParams(model.modelType);
    for (int i = 0; i < kEkvParamCount; ++i) {
        const auto at = static_cast<size_t>(i);
        // A parameter list shorter than expected yields NOT_GIVEN, which can never count as given,
        // so the reader's fallback applies.
        const double fallback = at < records.size() ? records[at].defaultN : NOT_GIVEN;
        const double value = at < model.values.size() ? model.values[at] : fallback;
        // A value the statement set (its flag), or one that differs from the record's default (a
        // stepped value), is given.
        const bool flagged = at < model.given.size() && model.given[at] != 0;
        p.given[i] = value != NOT_GIVEN && (flagged || value != fallback);
        p.value[i] = value;
    }
    return p;
}

CEkvValues EkvValuesOf(const CEkvParameters& p, const CEkvElementValues& line, const CEkvRunDefaults& run,
                       double deviceCelsius, std::vector<CEkvFinding>* findings)
{
    // Everything is built anew from the values as given, so repeated temperature updates do not
    // accumulate. The order matters: the oxide capacitance comes before GAMMA, KP and UCRIT, the
    // sizes before the mismatch terms, PHI before VTO, and the nominal values before the block
    // that moves them to the device temperature. A refused parameter does not stop the
    // calculation; the caller has to look at the findings.
    CParameterReader r(p, findings);
    CEkvValues v;
    v.type = p.type;

    // The nominal temperature: TNOM, else T_MEASURED, else the run's TNOM.
    if (r.Given(kEkvTnom) && r.Given(kEkvTMeasured))
        r.Note(false, "Tnom and T_MEASURED have both been specified. Tnom takes precedence.");
    const double nominalCelsius =
        r.Given(kEkvTnom) ? r.Raw(kEkvTnom) : r.Given(kEkvTMeasured) ? r.Raw(kEkvTMeasured) : run.tnomCelsius;
    v.nominalKelvin = nominalCelsius + 273.15;
    v.kelvin = (line.Given(kEkvLineTemp) ? line.celsius : deviceCelsius) + 273.15;
    v.vt = kEkvBoltzmannOverCharge * v.kelvin;
    const double vt = v.vt;

    // Selectors.
    v.ekvint = r.Or(kEkvEkvint, 0) == 1 ? 1 : 0;
    // Leaves exactly one of 0, 0.4 or 1. EkvCapacitances compares with 1.0 exactly, so this
    // normalisation has to stay.
    v.xqc = !r.Given(kEkvXqc) ? 0.0 : r.Raw(kEkvXqc) < 0.5 ? 0.4 : 1.0;
    v.dynamic = r.Or(kEkvEkvdyn, 1) != 0;
    // A SCALM that is not positive becomes 1 without a finding, as it is a divisor in the lengths
    // and junction terms.
    const double h = r.Or(kEkvScalm, 1) > 0 ? r.Or(kEkvScalm, 1) : 1.0;
    v.scale = h;

    // Oxide capacitance and body factor.
    if (r.Given(kEkvCox)) {
        v.cox = r.Raw(kEkvCox);
        if (!(v.cox > 0)) {
            v.cox = 7e-4 * h * h;
            r.Replaced(kEkvCox, v.cox, "is not positive");
        }
    } else if (r.Given(kEkvTox)) {
        if (r.Raw(kEkvTox) > 0) {
            v.cox = kEkvOxidePermittivity * h / r.Raw(kEkvTox);
        } else {
            v.cox = 7e-4 * h * h;
            r.Note(false, "TOX = " + Number(r.Raw(kEkvTox)) + " is not positive; COX = " + Number(v.cox) + " is used.");
        }
    } else {
        v.cox = 7e-4 * h * h;
    }
    double gammaBase = 1.0;
    if (r.Given(kEkvGamma)) {
        gammaBase = r.Raw(kEkvGamma);
        if (gammaBase < 0) {
            gammaBase = 0;
            r.Replaced(kEkvGamma, 0, "is negative");
        }
    } else if (r.Given(kEkvNsub) && r.Raw(kEkvNsub) >= 0) {
        gammaBase = std::sqrt(3.319559208348504e-29 * r.Raw(kEkvNsub) * 1e6) / v.cox;
    }

    // Geometry: the element's sizes, else the model's, else the .OPTIONS defaults.
    const double scale = line.Given(kEkvLineScale) && line.scale > 0 ? line.scale : 1.0;
    const double l = line.Given(kEkvLineL) ? line.l : r.Given(kEkvL) ? r.Raw(kEkvL) : run.defl;
    const double w = line.Given(kEkvLineW) ? line.w : r.Given(kEkvW) ? r.Raw(kEkvW) : run.defw;
    v.np = line.Given(kEkvLineNp) ? line.np : 1.0;
    v.ns = line.Given(kEkvLineNs) ? line.ns : 1.0;
    v.drawn.l = l;
    v.drawn.w = w;
    const double wmlt = r.Or(kEkvWmlt, 1);
    // LD and DL describe one length: a given LD makes DL = −2·LD; a given DL alone makes LD = −DL/2;
    // with neither, LD is 0.75·XJ when XJ is given.
    double ld = 0, dl = r.Or(kEkvDl, 0);
    if (r.Given(kEkvLd)) {
        ld = r.Raw(kEkvLd);
        dl = -2.0 * ld;
    } else if (r.Given(kEkvDl)) {
        ld = -r.Raw(kEkvDl) / 2.0;
    } else if (r.Given(kEkvXj)) {
        ld = 0.75 * r.Raw(kEkvXj);
    }
    const double dw = r.Or(kEkvDw, 0);
    // W = 10 µm with NP = 2 and no corrections gives 20 µm, so parallel devices act as one wide
    // channel and devices in series as one long one. With L = 1 µm, a given LD of 0.1 µm leaves
    // 0.8 µm; an LD derived from XJ affects only the series resistances.
    v.weff = (w * scale * wmlt + dw * h) * v.np;
    v.leff = (l * scale + dl * h) * v.ns;
    v.widthPositive = v.weff > 0;
    v.lengthPositive = v.leff > 0;
    // Mismatch shrinks with the root of the gate area. For sizes that are not positive it is 0,
    // which avoids an invalid root; the two flags carry the problem to the caller.
    v.mismatch = v.widthPositive && v.lengthPositive ? 1.0 / std::sqrt(v.weff * v.leff) : 0.0;
    v.gamma = gammaBase + r.Or(kEkvAgamma, 0) * v.mismatch;

    v.xj = r.Given(kEkvXj) ? std::max(r.Raw(kEkvXj), 1e-9) / h : 1e-7 / h;
    if (r.Given(kEkvKp)) {
        v.kp = r.Raw(kEkvKp);
        if (!(v.kp > 0)) {
            v.kp = 5e-5;
            r.Replaced(kEkvKp, v.kp, "is not positive");
        }
    } else if (r.Given(kEkvUo) && r.Raw(kEkvUo) > 0) {
        v.kp = r.Raw(kEkvUo) * 1e-4 * v.cox;
    } else {
        v.kp = 5e-5;
        if (r.Given(kEkvUo))
            r.Note(false, "UO = " + Number(r.Raw(kEkvUo)) + " is not positive; KP = 5e-05 is used.");
    }
    double ucrit = 2e6 * h;
    if (r.Given(kEkvUcrit)) {
        ucrit = r.Raw(kEkvUcrit);
        if (!(ucrit > 0)) {
            ucrit = 1e8;
            r.Replaced(kEkvUcrit, ucrit, "is not positive");
        }
        ucrit *= h;
    } else if (r.Given(kEkvVmax) && r.Raw(kEkvVmax) > 0) {
        // KP/COX is the mobility, so this is the velocity limit divided by the mobility. It has to
        // use KP before the mismatch and temperature factors are applied further down.
        ucrit = r.Raw(kEkvVmax) * v.cox / v.kp;
    }

    // PHI, smoothly kept above 0.2 V.
    double phi = r.Or(kEkvPhi, 0.7);
    if (r.Given(kEkvPhi) && !(phi > 0)) {
        phi = 0.7;
        r.Replaced(kEkvPhi, phi, "is not positive");
    }
    // The smooth limit also shifts ordinary values slightly: 0.7 V at 300 K becomes about 0.7003
    // V. VTO derived from VFB below uses the shifted value.
    phi = 0.2 + ((phi - 0.2) + std::sqrt(vt * vt + (phi - 0.2) * (phi - 0.2))) / 2.0;
    // VTO: given, else from VFB (VTO = VFB + type·(PHI + GAMMA·√PHI)), else ±0.5 V.
    double vto = 0.5 * p.type;
    if (r.Given(kEkvVto))
        vto = r.Raw(kEkvVto);
    else if (r.Given(kEkvVfb))
        vto = r.Raw(kEkvVfb) + p.type * (phi + v.gamma * std::sqrt(phi));

    if (r.Given(kEkvE0)) {
        v.e0 = r.Raw(kEkvE0);
        if (!(v.e0 > 0)) {
            v.e0 = 1e12 * h;
            r.Replaced(kEkvE0, v.e0, "is not positive");
        }
    } else {
        // The zero selects the THETA mobility law in StaticCore, so giving THETA without E0
        // switches the field-dependent law off.
        v.e0 = r.Given(kEkvTheta) ? 0.0 : 1e12 * h;
    }
    // The value put in place of a negative one need not be the floor: WETA = −1 becomes 0.25, not
    // 0. A value equal to the floor is kept.
    auto notBelow = [&](int index, double fallback, double floor, double used) {
        const double value = r.Or(index, fallback);
        if (value < floor) {
            r.Replaced(index, used, "is negative");
            return used;
        }
        return value;
    };
    const double theta = notBelow(kEkvTheta, 0, 0, 0);
    const double weta = notBelow(kEkvWeta, 0.25, 0, 0.25);
    const double leta = notBelow(kEkvLeta, 0.1, 0, 0.1);
    v.wetaTerm = v.widthPositive ? 3.0 * kEkvSiliconPermittivity / v.cox * weta * v.np / v.weff : 0.0;
    v.letaTerm = v.lengthPositive ? kEkvSiliconPermittivity / v.cox * leta * v.ns / v.leff : 0.0;
    v.iba = notBelow(kEkvIba, 0, 0, 0);
    const double ibb = notBelow(kEkvIbb, 3e8, 0, 3e8 * h);
    v.q0 = notBelow(kEkvQ0, 0, 0, 0);
    v.lk = r.Or(kEkvLk, 2.9e-7);
    if (!(v.lk > 0)) {
        v.lk = 2.9e-7 / h;
        r.Replaced(kEkvLk, v.lk, "is not positive");
    }
    v.ibn = r.Or(kEkvIbn, 1);
    v.lambda = r.Or(kEkvLambda, 0.5);
    if (v.lambda < 0)
        r.Refused(kEkvLambda, "is negative: the channel-length modulation needs LAMBDA >= 0");
    v.eta = p.type > 0 ? 0.5 : 1.0 / 3.0;
    v.kf = r.Or(kEkvKf, 0);
    v.af = r.Or(kEkvAf, 1);
    v.ownNoise = r.Given(kEkvNlevel);
    v.noiseLevel = static_cast<int>(r.Or(kEkvNlevel, 1));
    v.noiseSelector = r.Given(kEkvNlev) ? static_cast<int>(r.Raw(kEkvNlev)) : 2;
    v.gdsnoi = r.Or(kEkvGdsnoi, 1);
    const double tox = r.Given(kEkvTox) ? r.Raw(kEkvTox) : 1e-7;
    v.noiseOxideCap = tox > 0 ? 3.453133e-11 / tox : 0.0;

    // Bulk junction parameters.
    v.mj = r.Or(kEkvMj, 0.5);
    v.mjsw = r.Or(kEkvMjsw, 0.33);
    if (!(v.mj < 1))
        r.Refused(kEkvMj, "is not below 1: the junction charge needs MJ < 1");
    if (!(v.mjsw < 1))
        r.Refused(kEkvMjsw, "is not below 1: the junction charge needs MJSW < 1");
    v.fc = r.Or(kEkvFc, 0.5);
    // 1 − FC is a divisor and the base of negative powers in Linearise, so FC must stay below 1.
    if (v.fc >= 1) {
        v.fc = 0.99;
        r.Replaced(kEkvFc, v.fc, "is not below 1");
    }
    double pb = r.Or(kEkvPb, 0.8);
    if (pb < 0.1) {
        r.Replaced(kEkvPb, 0.1, "is below 0.1");
        pb = 0.1;
    }
    // The sidewall shares the bottom's potential in the charge (the SPICE level-1 form); a given
    // PBSW is still held to its floor.
    if (r.Given(kEkvPbsw) && r.Raw(kEkvPbsw) < 0.1)
        r.Replaced(kEkvPbsw, 0.1, "is below 0.1");
    v.tt = r.Or(kEkvTt, 0);
    v.nvt = r.Or(kEkvN, 1) > 0 ? r.Or(kEkvN, 1) * vt : vt;
    if (r.Given(kEkvN) && !(r.Raw(kEkvN) > 0))
        r.Replaced(kEkvN, 1, "is not positive");

    // The model at the device temperature.
    const double kelvin = v.kelvin, nominal = v.nominalKelvin;
    const double ratio = kelvin / nominal;
    const double deltaT = kelvin - nominal;
    const double vtNominal = kEkvBoltzmannOverCharge * nominal;
    // The type sign lets the threshold shrink in magnitude for both polarities with a positive
    // TCV: for a P channel, −0.5 V at 50 K above nominal with TCV = 0.001 becomes −0.45 V.
    v.vto = vto + r.Or(kEkvAvto, 0) * v.mismatch - p.type * r.Or(kEkvTcv, 0.001) * deltaT;
    v.kp = (1.0 + r.Or(kEkvAkp, 0) * v.mismatch) * v.kp * std::pow(ratio, r.Or(kEkvBex, -1.5));
    v.ucrit = ucrit * std::pow(ratio, r.Or(kEkvUcex, 0.8));
    v.theta = theta * std::pow(ratio, -2.0);
    v.phi = PotentialAt(phi, ratio, vt, kelvin, nominal);
    v.ibb = ibb * (1.0 + r.Or(kEkvIbbt, 9e-4) * deltaT);
    const double saturationFactor =
        std::exp(BandGap(nominal) / vtNominal - BandGap(kelvin) / vt) * std::pow(ratio, r.Or(kEkvXti, 3));
    double is = r.Or(kEkvIs, 1e-14);
    if (!(is > 0))
        is = 1e-14;
    // JS is a current per area, JSW one per length: a sidewall that is not given adds no current.
    const double js = r.Or(kEkvJs, 1e-4);
    const double jsw = r.Or(kEkvJsw, 0);
    v.pb = PotentialAt(pb, ratio, vt, kelvin, nominal);
    // Zero at the nominal temperature, which leaves the capacitances as given there. PB was held
    // to at least 0.1 above, so the division is defined.
    const double capacitanceFactor = 1.0 + 4e-4 * deltaT - v.pb / pb;
    const double bottomFactor = 1.0 + v.mj * capacitanceFactor;
    v.depletionLimit = v.fc * v.pb;

    // Junctions by the area calculation method.
    const int acm = static_cast<int>(std::lround(r.Or(kEkvAcm, 0)));
    const double geo = std::clamp(std::round(line.geo), 0.0, 3.0);
    JunctionTemperature jt{};
    // An unknown area calculation method falls back to 0, so the switches on it deal only with 0
    // to 3.
    jt.acm = acm >= 0 && acm <= 3 ? acm : 0;
    jt.stacked = geo != 0 && geo != 2;
    jt.weffJunction = (w * scale * wmlt + dw * h) * v.np;
    jt.hdif = r.Or(kEkvHdif, 0) * wmlt * h;
    jt.wmlt = wmlt;
    jt.scalm = h;
    jt.scale = scale;
    jt.m = v.np;
    jt.cj = r.Or(kEkvCj, 0) * bottomFactor;
    jt.cjsw = r.Or(kEkvCjsw, 0) * (1.0 + v.mjsw * capacitanceFactor);
    jt.cjgate = r.Given(kEkvCjgate) ? r.Raw(kEkvCjgate) : jt.cjsw;
    jt.cjGiven = r.Given(kEkvCj);
    jt.js = js * saturationFactor;
    jt.jsw = jsw * saturationFactor;
    jt.is = is * saturationFactor;
    v.atT.is = jt.is;
    v.atT.js = jt.js;
    v.atT.jsw = jt.jsw;
    v.atT.cj = jt.cj;
    v.atT.cjsw = jt.cjsw;
    v.atT.cbd = r.Or(kEkvCbd, 0) * bottomFactor;
    v.atT.cbs = r.Or(kEkvCbs, 0) * bottomFactor;
    v.atT.pbsw = PotentialAt(std::max(r.Or(kEkvPbsw, pb), 0.1), ratio, vt, kelvin, nominal);
    // Dividing the default area by SCALE squared cancels the multiplication in MakeJunction for
    // method 0, so the default acts as a final size. Methods 1 to 3 ignore an area the element
    // does not give.
    const double ad = line.Given(kEkvLineAd) ? line.ad : run.defad / (scale * scale);
    const double as = line.Given(kEkvLineAs) ? line.as : run.defas / (scale * scale);
    const double pd = line.Given(kEkvLinePd) ? line.pd : run.defpd;
    const double ps = line.Given(kEkvLinePs) ? line.ps : run.defps;
    v.drawn.ad = ad;
    v.drawn.as = as;
    v.drawn.pd = pd;
    v.drawn.ps = ps;
    v.drain = MakeJunction({ad, pd, line.Given(kEkvLineAd), line.Given(kEkvLinePd), r.Given(kEkvCbd),
                            v.atT.cbd},
                           jt);
    v.source = MakeJunction({as, ps, line.Given(kEkvLineAs), line.Given(kEkvLinePs), r.Given(kEkvCbs),
                             v.atT.cbs},
                            jt);
    for (CEkvJunction* j : {&v.drain, &v.source}) {
        // A grading of 1 or more is refused above; its terms are not formed.
        if (v.mj < 1 && v.mjsw < 1)
            Linearise(*j, v.fc, v.mj, v.mjsw, v.pb);
        // The voltage at which junction limiting sets in: n·Vt = 0.02585 V and a saturation
        // current of 1e-14 A give about 0.73 V.
        j->vcrit = v.nvt * std::log(v.nvt / (1.4142135623730951 * j->saturation));
    }

    // Series resistances at T.
    const double b = deltaT / nominal;
    // b is the relative temperature change, so TR1 and TR2 are per unit of T/Tnom: 300 K to 330 K
    // gives b = 0.1, and TR1 = 1 alone gives a factor of 1.1.
    const double resistanceFactor = (r.Or(kEkvTr2, 0) * b + r.Or(kEkvTr1, 0)) * b + 1.0;
    auto resistance = [&](int index) {
        const double value = r.Or(index, 0);
        if (value < 0) {
            r.Replaced(index, 0, "is negative");
            return 0.0;
        }
        return value;
    };
    const double rsh = resistance(kEkvRsh) * resistanceFactor;
    const double ldif = r.Or(kEkvLdif, 0);
    const bool update = r.Or(kEkvUpdate, 0) != 0;
    const double weffJunction = jt.weffJunction;
    // Total resistance of one side. rsh already includes the temperature factor, whereas the RD or
    // RS value and the contact value get it here; applying it to either beforehand would count it
    // twice.
    auto series = [&](double resistance, double contact, double squares, bool squaresGiven) {
        const double rt = resistance * resistanceFactor, rc = contact * resistanceFactor;
        const double m = v.np;
        const double diffused = weffJunction != 0 ? (ld + ldif) * h * rt / weffJunction : 0.0;
        switch (jt.acm) {
        case 1:
            return update && ldif == 0 ? (rsh * squares + rt + rc) / m : diffused + (rsh * squares + rc) / m;
        case 2:
        case 3:
            if (squaresGiven)
                return diffused + (rsh * squares + rc) / m;
            return weffJunction != 0 ? (jt.hdif * rsh + (ld + ldif) * h * rt) / weffJunction + rc / m : 0.0;
        default:
            // A sheet resistance with squares displaces RD: RSH = 50 and NRD = 2 give 100 Ω
            // whatever RD is, plus the contact, divided by the parallel count.
            return rsh * squares > 0 ? (rsh * squares + rc) / m : (rt + rc) / m;
        }
    };
    const double nrd = line.Given(kEkvLineNrd) ? line.nrd : run.defnrd;
    const double nrs = line.Given(kEkvLineNrs) ? line.nrs : run.defnrs;
    v.drawn.nrd = nrd;
    v.drawn.nrs = nrs;
    const double rd = resistance(kEkvRd), rdc = resistance(kEkvRdc);
    const double rs = resistance(kEkvRs), rsc = resistance(kEkvRsc);
    v.atT.rsh = rsh;
    v.atT.rdc = rdc * resistanceFactor;
    v.atT.rsc = rsc * resistanceFactor;
    v.atT.rd = (rd + rdc) * resistanceFactor;
    v.atT.rs = (rs + rsc) * resistanceFactor;
    v.drainResistance = series(rd, rdc, nrd, line.Given(kEkvLineNrd));
    v.sourceResistance = series(rs, rsc, nrs, line.Given(kEkvLineNrs));
    // Gate and bulk: RG (RB), else the squares times the sheet resistance RGSH (RBSH).
    const double rg = resistance(kEkvRg), rgsh = resistance(kEkvRgsh);
    const double rb = resistance(kEkvRb), rbsh = resistance(kEkvRbsh);
    // A given RG takes precedence even when it is 0, which then leaves the gate without a series
    // resistance.
    v.gateResistance = (r.Given(kEkvRg) ? rg : r.Given(kEkvRgsh) ? line.nrg * rgsh : 0.0) * resistanceFactor;
    v.bulkResistance = (r.Given(kEkvRb) ? rb : r.Given(kEkvRbsh) ? line.nrb * rbsh : 0.0) * resistanceFactor;
    // Zero resistance maps to zero conductance instead of infinity. It means that no series
    // element exists, so it must not be read as an open circuit.
    auto conductance = [](double resistance) { return resistance > 0 ? 1.0 / resistance : 0.0; };
    v.drainConductance = conductance(v.drainResistance);
    v.sourceConductance = conductance(v.sourceResistance);
    v.gateConductance = conductance(v.gateResistance);
    v.bulkConductance = conductance(v.bulkResistance);

    v.cgso = r.Or(kEkvCgso, 0) * v.weff;
    v.cgdo = r.Or(kEkvCgdo, 0) * v.weff;
    v.cgbo = r.Or(kEkvCgbo, 0) * v.leff;
    return v;
}

CEkvInterpolation EkvInterpolate(double v)
{
    const Interpolated<double> f = Accurate(v);
    return {f.i, f.sqrtI, f.aux};
}

CEkvInterpolation EkvInterpolateSimple(double v)
{
    const Interpolated<double> f = Simple(v);
    return {f.i, f.sqrtI, f.aux};
}

CEkvStatic EkvStatic(const CEkvValues& v, double vds, double vbs, double vgs)
{
    // Bulk-referred voltages with their derivatives: VG, VS, VD.
    const Dual vg = Seed(vgs - vbs, 0);
    const Dual vs = Seed(-vbs, 1);
    const Dual vd = Seed(vds - vbs, 2);
    const Core<Dual> c = StaticCore(v, vg, vs, vd);
    CEkvStatic s;
    s.ids = c.ids.v;
    s.iib = c.iib.v;
    s.cd = s.ids + s.iib;
    // By vgs, vds, vbs: ∂/∂vgs = ∂/∂VG, ∂/∂vds = ∂/∂VD, ∂/∂vbs = −(∂/∂VG + ∂/∂VS + ∂/∂VD).
    s.idsVgs = c.ids.d[0];
    s.idsVds = c.ids.d[2];
    s.idsVbs = -(c.ids.d[0] + c.ids.d[1] + c.ids.d[2]);
    s.iibVgs = c.iib.d[0];
    s.iibVds = c.iib.d[2];
    s.iibVbs = -(c.iib.d[0] + c.iib.d[1] + c.iib.d[2]);
    s.gm = c.ids.d[0] + c.iib.d[0];
    s.gds = c.ids.d[2] + c.iib.d[2];
    // The derivative by the source voltage is negative in normal operation; the minus sign makes
    // gms positive.
    s.gms = -(c.ids.d[1] + c.iib.d[1]);
    s.gmbs = s.idsVbs;
    s.vp = c.vp.v;
    s.n = c.n.v;
    // n·(VP − VS), since VS = −vbs. Subtracting it from vgs gives the reported turn-on voltage
    // below.
    s.nVpVs = s.n * (s.vp + vbs);
    s.forward = c.forward.i.v;
    s.reverse = c.reverse.i.v;
    s.reversePrime = c.reversePrime.i.v;
    s.beta = c.beta.v;
    s.vgPrime = c.vgPrime.v;
    s.vgSmooth = c.vgSmooth.v;
    s.von = vgs - s.nVpVs;
    s.vdsat = c.vdss.v;
    return s;
}

CEkvCapacitances EkvCapacitances(const CEkvValues& v, double vds, double vbs, double vgs)
{
    CEkvCapacitances caps;
    if (!v.dynamic)
        return caps;
    const double oxide = v.cox * v.weff * v.leff;
    if (v.xqc == 1.0) {
        Core<double> c;
        PinchOff(v, vgs - vbs, -vbs, vds - vbs, c);
        const double xf = std::sqrt(0.25 + c.forward.i);
        const double xr = std::sqrt(0.25 + c.reverse.i);
        const double sum2 = (xf + xr) * (xf + xr);
        // In strong inversion at vds = 0, xf = xr and the source and drain shares tend to one half
        // of the oxide capacitance each; in saturation they tend to 2/3 and 0. With no current
        // both are 0, and the bulk takes its part of what remains.
        caps.cgs = 2.0 / 3.0 * (1.0 - (xr * xr + xr + xf / 2.0) / sum2) * oxide;
        caps.cgd = 2.0 / 3.0 * (1.0 - (xf * xf + xf + xr / 2.0) / sum2) * oxide;
        caps.cgb = v.gamma / (2.0 * std::sqrt(c.vp + v.phi + 1e-6) + v.gamma) * (1.0 - caps.cgs / oxide - caps.cgd / oxide) *
                   oxide;
        return caps;
    }
    // The capacitances are derivatives of one gate charge. Raising the bulk alone lowers VG, VS
    // and VD together, so cgb is the sum of the three partials, and cgs + cgd + cgb equals the
    // derivative by VG.
    const Dual qg = GateCharge(v, Seed(vgs - vbs, 0), Seed(-vbs, 1), Seed(vds - vbs, 2));
    const double unit = oxide * v.vt;
    caps.cgs = -qg.d[1] * unit;
    caps.cgd = -qg.d[2] * unit;
    caps.cgb = (qg.d[0] + qg.d[1] + qg.d[2]) * unit;
    return caps;
}
