// The look-up of a table source's rows (models/table_sources.h, CTableRows):
//  - the rounded corners join their segments with the value and the slope continuous (the quadratic
//    corner's ends meet the straight lines to 1e-12, its slope meets theirs), and the slope is the
//    derivative of the value (central differences within 1e-6 everywhere, corners included);
//  - a look-up that starts from the segment of an earlier one (the search hint) gives what a fresh
//    search gives, wherever the input jumps;
//  - a step (two rows of one input) and the ends behave as written by hand.
#include "models/table_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

CTableRows Rows(double fraction)
{
    CTableRows rows;
    rows.x = {-1.0, 0.0, 1.0, 3.0, 3.5};
    rows.y = {-2.0, 0.0, 1.0, 2.0, -1.0};
    rows.fraction = fraction;
    return rows;
}

double ValueAt(const CTableRows& rows, double u, double& slope)
{
    size_t hint = 0;
    return rows.Lookup(u, slope, hint);
}

TEST(TableRows, RoundedCornersJoinTheirSegmentsSmoothly)
{
    for (const double fraction : {0.01, 0.1, 0.5}) {
        SCOPED_TRACE(fraction);
        const CTableRows rows = Rows(fraction);
        const CTableRows sharp = Rows(0.0);
        for (size_t i = 0; i < rows.x.size(); ++i) {
            const double left = i > 0 ? rows.x[i] - rows.x[i - 1] : 1e300;
            const double right = i + 1 < rows.x.size() ? rows.x[i + 1] - rows.x[i] : 1e300;
            const double d = fraction * std::min(left, right);
            for (const double edge : {rows.x[i] - d, rows.x[i] + d}) {
                // Just inside and just outside the corner: the same value and slope as the line.
                for (const double u : {edge - 1e-9, edge + 1e-9}) {
                    double slope = 0.0, lineSlope = 0.0;
                    const double value = ValueAt(rows, u, slope);
                    const double line = ValueAt(sharp, u, lineSlope);
                    EXPECT_NEAR(value, line, 1e-8) << "at " << u;
                    EXPECT_NEAR(slope, lineSlope, 1e-6 * std::max(1.0, 1.0 / d)) << "at " << u;
                }
            }
        }
    }
}

TEST(TableRows, TheSlopeIsTheDerivativeOfTheValue)
{
    const CTableRows rows = Rows(0.2);
    const double h = 1e-7;
    for (double u = -2.0; u <= 4.5; u += 0.013) {
        double slope = 0.0, ignored = 0.0;
        ValueAt(rows, u, slope);
        const double difference = (ValueAt(rows, u + h, ignored) - ValueAt(rows, u - h, ignored)) / (2.0 * h);
        EXPECT_NEAR(slope, difference, 1e-6) << "at " << u;
    }
}

TEST(TableRows, AHintedSearchFindsWhatAFreshOneFinds)
{
    const CTableRows rows = Rows(0.1);
    const std::vector<double> inputs = {-3.0, 0.5, 0.51, 3.2, -0.95, 1.0, 1.0, 5.0, 2.9, 0.0, 3.5, -1.0, 0.05};
    size_t hint = 0;
    for (const double u : inputs) {
        double hinted = 0.0, fresh = 0.0;
        const double value = rows.Lookup(u, hinted, hint);
        EXPECT_LE(hint, rows.x.size() - 2);
        EXPECT_EQ(value, ValueAt(rows, u, fresh)) << "at " << u;
        EXPECT_EQ(hinted, fresh) << "at " << u;
    }
}

// Sharp rows by hand: the ends hold, a step at 1 takes the upper row from 1 on, and the second
// segment of the same input is never used for its zero width.
TEST(TableRows, StepsAndEndsByHand)
{
    CTableRows rows;
    rows.x = {0.0, 1.0, 1.0, 2.0};
    rows.y = {0.0, 1.0, 3.0, 4.0};
    struct Case {
        double u;
        double value;
        double slope;
    };
    const Case cases[] = {{-1.0, 0.0, 0.0}, {0.5, 0.5, 1.0}, {0.999, 0.999, 1.0},
                          {1.0, 3.0, 1.0},  {1.5, 3.5, 1.0}, {2.0, 4.0, 0.0}, {9.0, 4.0, 0.0}};
    for (const Case& c : cases) {
        double slope = -1.0;
        EXPECT_DOUBLE_EQ(ValueAt(rows, c.u, slope), c.value) << "at " << c.u;
        EXPECT_DOUBLE_EQ(slope, c.slope) << "at " << c.u;
    }
}

} // namespace
