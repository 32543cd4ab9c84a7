// Charge and incremental capacitance of a pn junction: the depletion charge of a graded junction
// plus the transit-time (diffusion) charge tt·i.
//
// Below the depletion limit vd (usually FC·pb):
//     Q = pb·cj0·(1 − (1 − v/pb)^(1−m)) / (1 − m)        C = cj0·(1 − v/pb)^(−m)
// At and above it the depletion charge continues as a quadratic whose coefficients k0, k1, k2 the
// model pre-computes (so that charge and capacitance join continuously at vd):
//     Q = cj0·(k2 + k0·v + ½·k1·v²)                      C = cj0·(k0 + k1·v)
// The transit-time part adds tt·i to the charge and tt·g to the capacitance (i and g the junction's
// current and conductance).
#pragma once
#include <algorithm>
#include <cmath>
#include <span>

// A grading coefficient of exactly 1 would divide the depletion charge by zero: the charge then
// takes the limit of (1 − arg^(1−m)) / (1 − m), −ln(arg), and DepletionFactors keeps pb alone.
// Any other grading, below or above 1, is used as given.
inline double DepletionChargeTerm(double arg, double sarg, double m)
{
    return m == 1 ? -std::log(arg) : 1 - arg * sarg;
}

struct CJunctionCharge {
    double charge = 0.0;
    double capacitance = 0.0;
};

// coefficients[thresholdIndex] is the depletion limit vd; coefficients[coefficientIndex .. +2] are
// k0, k1, k2, and coefficients[coefficientIndex + 3, + 4] the factors 1/pb and pb/(1 − m) of the
// built-in potential pb that JunctionChargeFactors writes (the loads multiply where the formula
// divides). v, m: junction voltage, grading coefficient (the factors' own); tt, current,
// conductance: transit time and the junction's current and conductance; cj0: zero-bias capacitance.
// (Inline: the device loads call it for every junction of every load, most often with no
// capacitance at all.)
inline CJunctionCharge EvaluateJunctionCharge(const double* coefficients, int thresholdIndex,
                                              int coefficientIndex, double v, double m, double tt, double current,
                                              double cj0, double conductance)
{
    CJunctionCharge result;
    if (tt > 0) {
        result.charge = tt * current;
        result.capacitance = tt * conductance;
    }
    if (cj0 > 0) {
        if (v < coefficients[thresholdIndex]) {
            const double grading = m;
            double arg = 1 - v * coefficients[coefficientIndex + 3];
            if (arg <= 0)
                arg = 1e-100;
            double sarg;
            if (grading == 0)
                sarg = 1;
            else if (grading == 0.5)
                sarg = 1 / std::sqrt(arg);
            else
                sarg = std::pow(arg, -grading);
            result.charge += coefficients[coefficientIndex + 4] * cj0 * DepletionChargeTerm(arg, sarg, grading);
            result.capacitance += cj0 * sarg;
        } else {
            const double k0 = coefficients[coefficientIndex];
            const double k1 = coefficients[coefficientIndex + 1];
            const double k2 = coefficients[coefficientIndex + 2];
            result.charge += cj0 * (k2 + k0 * v + 0.5 * k1 * v * v);
            result.capacitance += cj0 * (k0 + k1 * v);
        }
    }
    return result;
}

// What a depletion charge below its limit divides by, as factors: 1/pb and pb/(1 − m) (pb for
// m = 1, whose charge term is a logarithm). Made once at the temperature update.
struct CDepletionFactors {
    double invPb = 0.0;
    double chargeFactor = 0.0;
};
inline CDepletionFactors DepletionFactors(double pb, double m)
{
    return {1 / pb, m == 1 ? pb : pb / (1 - m)};
}

// The entries coefficientIndex + 3 and + 4 of a junction's coefficients: its DepletionFactors.
inline void JunctionChargeFactors(double* coefficients, int coefficientIndex, double pb, double m)
{
    const CDepletionFactors factors = DepletionFactors(pb, m);
    coefficients[coefficientIndex + 3] = factors.invPb;
    coefficients[coefficientIndex + 4] = factors.chargeFactor;
}

// The coefficients of a junction whose depletion charge continues beyond vd = fc·pb: vd, k0, k1, k2
// (the quadratic that joins the depletion charge and capacitance at vd) and the DepletionFactors.
// m = 1 takes the limit of the integral, −pb·ln(1 − fc).
inline void DepletionContinuation(double pb, double m, double fc, double out[6])
{
    const double limit = fc * pb;
    const double f1 = m == 1.0 ? -pb * std::log(1.0 - fc) : pb * (1.0 - std::pow(1.0 - fc, 1.0 - m)) / (1.0 - m);
    const double f2 = std::pow(1.0 - fc, 1.0 + m);
    const double f3 = 1.0 - fc * (1.0 + m);
    out[0] = limit;
    out[1] = f3 / f2;
    out[2] = m / (pb * f2);
    out[3] = f1 - f3 * limit / f2 - 0.5 * out[2] * limit * limit;
    JunctionChargeFactors(out, 1, pb, m);
}

// Writes the junction charge into level 0 of the state (charges[stateIndex]) and returns the
// capacitance, which also goes to *capacitance when that is not null.
inline double JunctionCharge(std::span<double> charges, const double* coefficients, int thresholdIndex,
                             int coefficientIndex, int stateIndex, double v, double m, double tt, double current,
                             double cj0, double conductance, double* capacitance)
{
    const CJunctionCharge junction =
        EvaluateJunctionCharge(coefficients, thresholdIndex, coefficientIndex, v, m, tt, current, cj0, conductance);
    charges[static_cast<size_t>(stateIndex)] = junction.charge;
    if (capacitance)
        *capacitance = junction.capacitance;
    return junction.capacitance;
}
