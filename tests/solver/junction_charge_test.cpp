#include "solver/junction_charge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The depletion limit and the quadratic continuation that a diode-like model pre-computes for a
// forward-bias coefficient fc: the capacitance continues linearly from vd = fc·pb, and the charge
// is its integral, so both join the depletion formulas at vd.
struct JunctionModel {
    double pb, m, fc;
    double coefficients[6];  // vd, k0, k1, k2, 1/pb, pb/(1 - m)

    JunctionModel(double pb_, double m_, double fc_) : pb(pb_), m(m_), fc(fc_)
    {
        const double vd = fc * pb;
        const double f1 = pb * (1 - std::pow(1 - fc, 1 - m)) / (1 - m);
        const double f2 = std::pow(1 - fc, 1 + m);
        const double f3 = 1 - fc * (1 + m);
        const double k0 = f3 / f2;
        const double k1 = m / (pb * f2);
        const double k2 = f1 - (k0 * vd + 0.5 * k1 * vd * vd);
        coefficients[0] = vd;
        coefficients[1] = k0;
        coefficients[2] = k1;
        coefficients[3] = k2;
        JunctionChargeFactors(coefficients, 1, pb, m);
    }

    CJunctionCharge At(double v, double cj0, double tt = 0, double i = 0, double g = 0) const
    {
        return EvaluateJunctionCharge(coefficients, 0, 1, v, m, tt, i, cj0, g);
    }
};

constexpr double kCj0 = 2e-12;

// Central difference of the charge; the capacitance must match it.
double ChargeSlope(const JunctionModel& model, double v)
{
    const double h = 1e-6;
    return (model.At(v + h, kCj0).charge - model.At(v - h, kCj0).charge) / (2 * h);
}

TEST(JunctionCharge, DepletionChargeMatchesClosedForms)
{
    // m = 0.5: Q = 2·pb·cj0·(1 − √(1 − v/pb)), C = cj0/√(1 − v/pb).
    const JunctionModel abrupt(0.8, 0.5, 0.5);
    for (double v : {-5.0, -0.3, 0.0, 0.3}) {
        const CJunctionCharge q = abrupt.At(v, kCj0);
        EXPECT_NEAR(q.charge, 2 * 0.8 * kCj0 * (1 - std::sqrt(1 - v / 0.8)), 1e-24) << v;
        EXPECT_NEAR(q.capacitance, kCj0 / std::sqrt(1 - v / 0.8), 1e-24) << v;
    }
    // m = 0: a linear capacitor, Q = cj0·v.
    const JunctionModel linear(0.8, 0.0, 0.5);
    EXPECT_NEAR(linear.At(-2.0, kCj0).charge, -2.0 * kCj0, 1e-24);
    EXPECT_DOUBLE_EQ(linear.At(-2.0, kCj0).capacitance, kCj0);
    // A general grading: Q = pb·cj0·(1 − (1 − v/pb)^(1−m))/(1 − m).
    const JunctionModel graded(0.75, 0.33, 0.5);
    const double v = -1.2;
    EXPECT_NEAR(graded.At(v, kCj0).charge, 0.75 * kCj0 * (1 - std::pow(1 + 1.2 / 0.75, 0.67)) / 0.67, 1e-24);
    EXPECT_NEAR(graded.At(v, kCj0).capacitance, kCj0 * std::pow(1 + 1.2 / 0.75, -0.33), 1e-24);
}

TEST(JunctionCharge, CapacitanceIsTheSlopeOfTheChargeOnBothSidesOfTheDepletionLimit)
{
    for (double m : {0.0, 0.33, 0.5, 0.8}) {
        const JunctionModel model(0.75, m, 0.5);
        for (double v : {-3.0, -0.5, 0.1, 0.5, 0.9, 1.5}) {
            const double c = model.At(v, kCj0).capacitance;
            EXPECT_NEAR(ChargeSlope(model, v), c, 1e-6 * c) << "m " << m << " v " << v;
        }
    }
}

TEST(JunctionCharge, ChargeAndCapacitanceJoinAtTheDepletionLimit)
{
    const JunctionModel model(0.75, 0.4, 0.6);
    const double vd = model.coefficients[0];
    const CJunctionCharge below = model.At(vd - 1e-12, kCj0);
    const CJunctionCharge at = model.At(vd, kCj0);  // the quadratic branch
    EXPECT_NEAR(at.charge, below.charge, 1e-9 * std::fabs(below.charge));
    EXPECT_NEAR(at.capacitance, below.capacitance, 1e-9 * below.capacitance);
}

TEST(JunctionCharge, QuadraticBranchUsesTheGivenCoefficients)
{
    // vd = 0.5, k0 = 2, k1 = 3, k2 = 0.25: at v = 1, Q = cj0·(0.25 + 2 + 1.5), C = cj0·(2 + 3).
    const double coefficients[] = {9.0, 0.5, 2.0, 3.0, 0.25};
    const CJunctionCharge q = EvaluateJunctionCharge(coefficients, 1, 2, 1.0, 0.5, 0, 0, kCj0, 0);
    EXPECT_NEAR(q.charge, kCj0 * 3.75, 1e-24);
    EXPECT_NEAR(q.capacitance, kCj0 * 5.0, 1e-24);
}

TEST(JunctionCharge, TransitTimeAddsDiffusionCharge)
{
    const JunctionModel model(0.8, 0.5, 0.5);
    const double tt = 5e-9, i = 1e-3, g = 0.04;
    // Without a junction capacitance only the transit-time part remains.
    const CJunctionCharge diffusion = model.At(0.7, 0.0, tt, i, g);
    EXPECT_DOUBLE_EQ(diffusion.charge, tt * i);
    EXPECT_DOUBLE_EQ(diffusion.capacitance, tt * g);
    // With both, the parts add; a zero or negative transit time adds nothing.
    const CJunctionCharge both = model.At(0.3, kCj0, tt, i, g);
    const CJunctionCharge depletion = model.At(0.3, kCj0);
    EXPECT_DOUBLE_EQ(both.charge, depletion.charge + tt * i);
    EXPECT_DOUBLE_EQ(both.capacitance, depletion.capacitance + tt * g);
    EXPECT_EQ(model.At(0.3, kCj0, -1e-9, i, g).charge, depletion.charge);
}

// Gradings are used as given, 1 and above included (makers' cards write MJSW = 1.067): a grading of
// exactly 1 takes the limit of the charge, Q = pb·cj0·(−ln(1 − v/pb)), with C = cj0/(1 − v/pb); every
// grading keeps C = dQ/dv. (The gradings were held at 0.99, and the MOSFET's at 0.9.)
TEST(JunctionCharge, GradingsOfOneAndAboveAreUsedAsGivenAndStayConsistent)
{
    // Below the depletion limit (fc·pb = 0.375) only the grading and its factors count.
    const JunctionModel one(0.75, 1.0, 0.5);
    for (double v : {-2.0, -0.2, 0.3}) {
        const CJunctionCharge q = one.At(v, kCj0);
        EXPECT_NEAR(q.charge, 0.75 * kCj0 * -std::log(1 - v / 0.75), 1e-12 * 0.75 * kCj0) << v;
        EXPECT_NEAR(q.capacitance, kCj0 / (1 - v / 0.75), 1e-12 * kCj0) << v;
        EXPECT_NEAR(ChargeSlope(one, v), q.capacitance, 1e-6 * q.capacitance) << v;
    }
    for (double m : {0.98, 0.99, 1.067, 1.5}) {
        const JunctionModel graded(0.75, m, 0.5);
        for (double v : {-3.0, -0.2, 0.3}) {
            SCOPED_TRACE(m);
            const CJunctionCharge q = graded.At(v, kCj0);
            EXPECT_NEAR(q.capacitance, kCj0 * std::pow(1 - v / 0.75, -m), 1e-12 * q.capacitance) << v;
            EXPECT_NEAR(q.charge, 0.75 * kCj0 * (1 - std::pow(1 - v / 0.75, 1 - m)) / (1 - m), 1e-12 * kCj0) << v;
            EXPECT_NEAR(ChargeSlope(graded, v), q.capacitance, 1e-6 * q.capacitance) << v;
        }
    }
}

TEST(JunctionCharge, VoltageAtOrPastTheBuiltInPotentialStaysFinite)
{
    // With no depletion limit below pb (fc = 1 would be one), 1 − v/pb reaches zero.
    double coefficients[] = {10.0, 0, 0, 0, 0, 0};
    JunctionChargeFactors(coefficients, 1, 0.8, 0.5);
    for (double v : {0.8, 1.0}) {
        const CJunctionCharge q = EvaluateJunctionCharge(coefficients, 0, 1, v, 0.5, 0, 0, kCj0, 0);
        EXPECT_TRUE(std::isfinite(q.charge)) << v;
        EXPECT_TRUE(std::isfinite(q.capacitance)) << v;
    }
}

TEST(JunctionCharge, WritesLevelZeroOfTheStateAndReturnsTheCapacitance)
{
    const JunctionModel model(0.8, 0.5, 0.5);
    std::vector<double> charges(8, -1.0);
    double capacitance = 0;
    const double returned = JunctionCharge(charges, model.coefficients, 0, 1, 4, 0.3, 0.5, 1e-9, 1e-3, kCj0,
                                           0.04, &capacitance);
    const CJunctionCharge expected = model.At(0.3, kCj0, 1e-9, 1e-3, 0.04);
    EXPECT_EQ(returned, expected.capacitance);
    EXPECT_EQ(capacitance, expected.capacitance);
    EXPECT_EQ(charges[4], expected.charge);
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 7u})
        EXPECT_EQ(charges[i], -1.0) << i;
    EXPECT_EQ(JunctionCharge(charges, model.coefficients, 0, 1, 0, 0.3, 0.5, 0, 0, kCj0, 0, nullptr),
              model.At(0.3, kCj0).capacitance);
}

}  // namespace
