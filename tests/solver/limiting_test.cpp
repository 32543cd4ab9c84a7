/*
 * Checks the functions that bound how far a junction, FET or drain-source voltage may move from
 * its previous value vold towards a requested vnew. Tables of hand-worked cases cover the
 * branches, and sweeps with vnew equal to vold check that a settled voltage is left where it is.
 * The in-place variants are held to the same results as the functions that return a value.
 */
#include "solver/limiting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At this value 1 V is 40 vt, and the 2 vt step that passes unlimited is 0.05 V.
constexpr double kVt = 0.025;
constexpr double kTol = 1e-12;

struct JunctionCase {
    const char* what;
    double vnew, vold, vcrit;
    double expected;
    // Tells whether the limiter reports a limit, not whether the value changed: the last junction
    // case returns the requested 0.0 and still expects 1.
    int limited;
};

TEST(LimitJunctionVoltage, MatchesHandCalculations)
{
    // Worked through: 0.6 to 1.6 is a step of 40 vt, so the result is 0.6 + 0.025 ln(1 + 40),
    // about 0.693. Falling from 0.9 to 0.6 gives 1 - 12 = -11, which has no logarithm, hence the
    // fallback to vcrit. Likewise ln(vnew/vt) has no finite value at vnew = 0.
    const JunctionCase cases[] = {
        {"below the critical voltage any step stands", 0.5, -3.0, 0.6, 0.5, 0},
        {"a step of at most 2 vt stands", 0.84, 0.8, 0.6, 0.84, 0},
        {"forward step compressed logarithmically", 1.6, 0.6, 0.6, 0.6 + kVt * std::log(41.0), 1},
        {"from reverse bias: vt ln(vnew/vt)", 5.0, -1.0, 0.6, kVt * std::log(200.0), 1},
        {"from zero bias: vt ln(vnew/vt)", 2.0, 0.0, 0.6, kVt * std::log(80.0), 1},
        {"falling far below vold: the critical voltage", 0.6, 0.9, 0.5, 0.5, 1},
        {"zero stays zero when vcrit is negative", 0.0, -1.0, -0.1, 0.0, 1},
    };
    for (const JunctionCase& c : cases) {
        // Neither expected flag is -1, so a call that leaves the flag unwritten fails.
        int limited = -1;
        EXPECT_NEAR(LimitJunctionVoltage(c.vnew, c.vold, kVt, c.vcrit, &limited), c.expected, kTol) << c.what;
        EXPECT_EQ(limited, c.limited) << c.what;
    }
}

TEST(LimitJunctionVoltage, EveryVoltageIsAFixedPoint)
{
    // The sweep crosses both zero and the critical voltage of 0.6.
    for (double v = -2.0; v <= 2.0; v += 0.05) {
        int limited = -1;
        EXPECT_EQ(LimitJunctionVoltage(v, v, kVt, 0.6, &limited), v);
        EXPECT_EQ(limited, 0);
    }
}

TEST(LimitJunctionVoltage, ForwardStepsAboveCriticalMoveUpButLessThanAsked)
{
    const double vold = 0.7;
    // Starting from vold makes the first pass check that the result rises above the old voltage.
    double previous = vold;
    // The first request is already 0.1 V above vold, twice the 2 vt that would pass, so each pass
    // must limit.
    for (double vnew = 0.8; vnew < 50; vnew *= 1.5) {
        int limited = 0;
        const double v = LimitJunctionVoltage(vnew, vold, kVt, 0.6, &limited);
        EXPECT_EQ(limited, 1);
        EXPECT_GT(v, previous);  // larger requests still move further
        EXPECT_LT(v, vnew);
        previous = v;
    }
    // The compressed step keeps the exponential current's growth near linear: exp((v - vold)/vt) is
    // 1 + (vnew - vold)/vt.
    int limited = 0;
    const double v = LimitJunctionVoltage(10.0, vold, kVt, 0.6, &limited);
    // Here both sides are 373, from 1 + 9.3/0.025. Dividing by vt and taking the exponential
    // magnifies rounding in v some 15,000 times, so kTol would be too tight.
    EXPECT_NEAR(std::exp((v - vold) / kVt), 1 + (10.0 - vold) / kVt, 1e-9);
}

TEST(LimitJunctionVoltageInPlace, SameValueAndLeavesTheCallersFlagWhenItLimits)
{
    const JunctionCase cases[] = {
        {"no limit", 0.5, -3.0, 0.6, 0.5, 0},
        {"limited forward step", 1.6, 0.6, 0.6, 0.6 + kVt * std::log(41.0), 1},
        {"limited from reverse bias", 5.0, -1.0, 0.6, kVt * std::log(200.0), 1},
    };
    for (const JunctionCase& c : cases) {
        // A preset of 7 tells a flag left alone from one overwritten with 1.
        for (int preset : {1, 7}) {
            double v = c.vnew;
            int flag = preset;
            LimitJunctionVoltageInPlace(&v, &flag, c.vold, kVt, c.vcrit);
            int limited = 0;
            EXPECT_EQ(v, LimitJunctionVoltage(c.vnew, c.vold, kVt, c.vcrit, &limited)) << c.what;
            // The in-place variant only ever clears the flag, when nothing was limited; a caller
            // must set it beforehand to learn of a limit.
            EXPECT_EQ(flag, c.limited ? preset : 0) << c.what;
        }
    }
}

// Holds no flag, since these limiters report none, and no threshold, so the drain-source table can
// use it too.
struct FetCase {
    const char* what;
    double vnew, vold;
    double expected;
};

TEST(LimitFetVoltage, MatchesHandCalculations)
{
    const double vto = 1.0;
    // The region follows from vold against vto. With vold = 5 the largest rise is 2·4 + 2 = 10, so
    // a request for 20 gives 15; with vold = -1 the largest fall is 2·2 + 2 = 6, so -20 gives -7.
    const FetCase cases[] = {
        {"on, falling below vto+3.5: held at vto+2", vto - 10, vto + 5, vto + 2},
        {"on, falling to just above vto+2 stands", vto + 2.5, vto + 5, vto + 2.5},
        {"on, falling but staying on stands", vto + 4, vto + 10, vto + 4},
        {"on, rising by more than 2|vold-vto|+2", 20.0, vto + 4, vto + 4 + 10},
        {"on, rising less stands", vto + 10, vto + 4, vto + 10},
        {"near threshold, rising by more than 3 V: vto+4", vto + 1 + 3.5, vto + 1, vto + 4},
        {"near threshold, falling: vto-0.5", -5.0, vto + 1, vto - 0.5},
        {"near threshold, small fall stands", vto - 0.2, vto + 1, vto - 0.2},
        {"off, rising past vto+0.5: vto+0.5", vto + 3, vto - 1, vto + 0.5},
        {"off, rising below vto+0.5 stands", vto + 0.2, vto - 5, vto + 0.2},
        {"off, falling by more than 2|vold-vto|+2", -20.0, vto - 2, vto - 2 - 6},
        {"off, falling less stands", vto - 7, vto - 2, vto - 7},
    };
    for (const FetCase& c : cases) {
        EXPECT_NEAR(LimitFetVoltage(c.vnew, c.vold, vto), c.expected, kTol) << c.what;
        double v = c.vnew;
        LimitFetVoltageInPlace(&v, c.vold, vto);
        EXPECT_NEAR(v, c.expected, kTol) << c.what << " (in place)";
    }
}

TEST(LimitFetVoltage, EveryVoltageIsAFixedPoint)
{
    // Steps of 0.25 are exact in binary, so the sweep reaches 10.0 and lands exactly on the
    // thresholds -2 and 0.
    for (double vto : {-2.0, 0.0, 0.7})
        for (double v = -10.0; v <= 10.0; v += 0.25)
            EXPECT_EQ(LimitFetVoltage(v, v, vto), v) << "vto " << vto << " v " << v;
}

TEST(LimitDrainSourceVoltage, MatchesHandCalculations)
{
    // From 5 V the ceiling is 3·5 + 2 = 17.
    const FetCase cases[] = {
        {"high vds rising: at most 3 vold + 2", 30.0, 5.0, 17.0},
        {"high vds rising less stands", 12.0, 5.0, 12.0},
        {"high vds falling below 3.5: held at 2", 1.0, 5.0, 2.0},
        {"high vds falling to 3.5 or more stands", 4.0, 5.0, 4.0},
        {"low vds rising: at most 4", 10.0, 1.0, 4.0},
        {"low vds rising less stands", 3.0, 1.0, 3.0},
        {"low vds falling: at least -0.5", -3.0, 1.0, -0.5},
        {"low vds falling less stands", -0.2, 1.0, -0.2},
    };
    for (const FetCase& c : cases)
        EXPECT_EQ(LimitDrainSourceVoltage(c.vnew, c.vold), c.expected) << c.what;
    // The loads pass vds in the direction that makes it non-negative, so every voltage from -0.5 V up
    // is a fixed point; below that a reversed vds is pulled back to -0.5 V.
    for (double v = -0.5; v <= 20.0; v += 0.5)
        EXPECT_EQ(LimitDrainSourceVoltage(v, v), v);
    // Equal old and new voltages do not exempt a value from the lower bound, unlike in the other
    // two limiters' sweeps.
    EXPECT_EQ(LimitDrainSourceVoltage(-3.0, -3.0), -0.5);
}

}  // namespace
