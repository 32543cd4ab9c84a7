/*
 * Evaluates a pn junction's charge and its matching capacitance as a diffusion part plus a
 * depletion part, then stores the charge in the caller's state array and hands back the
 * capacitance.
 */
#include "solver/junction_charge.h"

#include <algorithm>
#include <cmath>

CJunctionCharge EvaluateJunctionCharge(const double* coefficients, int thresholdIndex, int coefficientIndex,
                                       double v, double pb, double m, double tt, double current,
                                       double cj0, double conductance)
{
    CJunctionCharge result;
    if (tt > 0) {
        result.charge = tt * current;
        result.capacitance = tt * conductance;
    }
    // With tt and cj0 both zero or negative, charge and capacitance stay 0.
    if (cj0 > 0) {
        if (v < coefficients[thresholdIndex]) {
            const double grading = std::min(m, kMaxJunctionGrading);
            double arg = 1 - v / pb;
            // Reached when the threshold lies above pb and v is at or past pb; a zero or negative
            // base would make the root or power infinite or NaN.
            if (arg <= 0)
                arg = 1e-100;
            double sarg;
            if (grading == 0)
                sarg = 1;
            else if (grading == 0.5)
                sarg = 1 / std::sqrt(arg);
            else
                sarg = std::pow(arg, -grading);
            // Example: pb = 1, v = 0.75, grading 0.5 give arg 0.25 and sarg 2, so charge cj0 and
            // capacitance 2·cj0 are added.
            result.charge += pb * cj0 * (1 - arg * sarg) / (1 - grading);
            result.capacitance += cj0 * sarg;
        } else {
            const double k0 = coefficients[coefficientIndex];
            const double k1 = coefficients[coefficientIndex + 1];
            const double k2 = coefficients[coefficientIndex + 2];
            result.charge += cj0 * (k2 + k0 * v + 0.5 * k1 * v * v);
            // This is the derivative in v of the charge above; change the two together.
            result.capacitance += cj0 * (k0 + k1 * v);
        }
    }
    return result;
}

double JunctionCharge(std::span<double> charges, const double* coefficients, int thresholdIndex,
                      int coefficientIndex, int stateIndex, double v, double pb, double m, double tt,
                      double current, double cj0, double conductance, double* capacitance)
{
    const CJunctionCharge junction = EvaluateJunctionCharge(coefficients, thresholdIndex, coefficientIndex, v,
                                                            pb, m, tt, current, cj0, conductance);
    // Written even when the charge is 0, so no earlier value remains; stateIndex must lie inside
    // the span.
    charges[static_cast<size_t>(stateIndex)] = junction.charge;
    if (capacitance)
        *capacitance = junction.capacitance;
    return junction.capacitance;
}
