#include "models/tolerance.h"

#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseToleranceTest, ReadsKeywordNumberAndDistribution)
{
    const struct {
        const char* text;
        int length;
        int kind;
        int number;
        int distribution;
    } cases[] = {
        {"LOT=5%", 3, kToleranceLot, -1, kDistributionDefault},
        {"DEV=1%", 3, kToleranceDev, -1, kDistributionDefault},
        {"dev/2/gauss=1%", 11, kToleranceDev, 2, kDistributionGauss},
        {"LOT/UNIFORM=3", 11, kToleranceLot, -1, kDistributionUniform},
        {"LOT/7/WCASE", 11, kToleranceLot, 7, kDistributionWorstCase},
        {"DEV/0", 5, kToleranceDev, 0, kDistributionDefault},
        {"DEV/100=1", 7, kToleranceDev, 100, kDistributionDefault},  // range checked by CTolerance::Parse
        // A '/' followed by neither a number nor a distribution is not read.
        {"DEV/FOO=1", 3, kToleranceDev, -1, kDistributionDefault},
        {"LOT/3/FOO", 5, kToleranceLot, 3, kDistributionDefault},
        {"LOT/GAUSSIAN", 3, kToleranceLot, -1, kDistributionDefault},
        {"DEV/12X", 3, kToleranceDev, -1, kDistributionDefault},
        // No tolerance item at all.
        {"LOTS=5%", 0, kToleranceNone, -1, kDistributionDefault},
        {"DEVICE", 0, kToleranceNone, -1, kDistributionDefault},
        {" LOT=5%", 0, kToleranceNone, -1, kDistributionDefault},
        {"", 0, kToleranceNone, -1, kDistributionDefault},
    };
    for (const auto& c : cases) {
        CToleranceItem toleranceItem;
        toleranceItem.kind = 99;
        EXPECT_EQ(c.length, ParseTolerance(c.text, toleranceItem)) << c.text;
        EXPECT_EQ(c.kind, toleranceItem.kind) << c.text;
        EXPECT_EQ(c.number, toleranceItem.number) << c.text;
        EXPECT_EQ(c.distribution, toleranceItem.distribution) << c.text;
    }
    CToleranceItem toleranceItem;
    EXPECT_EQ(0, ParseTolerance(nullptr, toleranceItem));
}

TEST(CToleranceTest, ParseFillsTheLotOrDevicePart)
{
    const struct {
        const char* toleranceItem;
        double nominal;
        const char* value;
        double lot;
        double dev;
        int lotNumber;
        int devNumber;
    } cases[] = {
        {"LOT", 1000, "5%", 50, -1, -1, -1},
        {"LOT/3/GAUSS", 1000, "0.1", 0.1, -1, 3, -1},
        {"DEV/99", 2e-6, "10%", 0, 2e-7, -1, 99},
        // A percentage is of the nominal value's magnitude: the tolerance is never negative.
        {"DEV", -200, "5%", 0, 10, -1, -1},
        {"DEV", 5, "1m", 0, 1e-3, -1, -1},
        {"LOT", 5, "2*3 %", 0.3, -1, -1, -1},
    };
    for (const auto& c : cases) {
        CToleranceItem toleranceItem;
        ParseTolerance(c.toleranceItem, toleranceItem);
        CTolerance tolerance;
        EXPECT_EQ(std::nullopt, tolerance.Parse(GetDefaultThread(), c.nominal, c.value, toleranceItem)) << c.toleranceItem;
        EXPECT_NEAR(c.lot, tolerance.lot, 1e-12 * (1 + c.lot)) << c.toleranceItem;
        EXPECT_NEAR(c.dev, tolerance.dev, 1e-12 * (1 + c.dev)) << c.toleranceItem;
        EXPECT_EQ(c.lotNumber, tolerance.lotNumber) << c.toleranceItem;
        EXPECT_EQ(c.devNumber, tolerance.devNumber) << c.toleranceItem;
    }
}

TEST(CToleranceTest, ParseKeepsTheDistributionOfItsPart)
{
    CToleranceItem lotSpec;
    ParseTolerance("LOT/1/UNIFORM", lotSpec);
    CToleranceItem devSpec;
    ParseTolerance("DEV/2/WCASE", devSpec);
    CTolerance tolerance;
    ASSERT_EQ(std::nullopt, tolerance.Parse(GetDefaultThread(), 100, "10%", lotSpec));
    ASSERT_EQ(std::nullopt, tolerance.Parse(GetDefaultThread(), 100, "1%", devSpec));
    EXPECT_DOUBLE_EQ(10, tolerance.lot);
    EXPECT_DOUBLE_EQ(1, tolerance.dev);
    EXPECT_EQ(kDistributionUniform, tolerance.lotDistribution);
    EXPECT_EQ(kDistributionWorstCase, tolerance.devDistribution);
    EXPECT_EQ(1, tolerance.lotNumber);
    EXPECT_EQ(2, tolerance.devNumber);
}

TEST(CToleranceTest, ParseRefusesBadNumbersAndValuesWithoutChangingTheRecord)
{
    const struct {
        const char* toleranceItem;
        const char* value;
        const char* error;  // null: any evaluator text
    } cases[] = {
        {"LOT/100", "5%", "%E<LOT #> must be in range of 0 to 99."},
        {"DEV/250/GAUSS", "1", "%E<DEV #> must be in range of 0 to 99."},
        {"DEV", "", "%EMissing parameter."},
        {"LOT", " % ", "%EMissing parameter."},
        {"LOT", nullptr, "%EMissing parameter."},
        {"DEV", "5*(", nullptr},
        {"LOT", "10%%", "%EA percentage takes one '%' after its value."},
    };
    for (const auto& c : cases) {
        CToleranceItem toleranceItem;
        ParseTolerance(c.toleranceItem, toleranceItem);
        CTolerance tolerance;
        const std::optional<std::string> error = tolerance.Parse(GetDefaultThread(), 10, c.value, toleranceItem);
        ASSERT_TRUE(error.has_value()) << c.toleranceItem;
        if (c.error)
            EXPECT_EQ(c.error, *error) << c.toleranceItem;
        else
            EXPECT_FALSE(error->empty()) << c.toleranceItem;
        EXPECT_EQ(0, tolerance.lot);
        EXPECT_EQ(-1, tolerance.dev);
        EXPECT_EQ(-1, tolerance.lotNumber);
        EXPECT_EQ(-1, tolerance.devNumber);
    }
}

TEST(CToleranceTest, ASpecificationWithoutKeywordChangesNothing)
{
    CToleranceItem toleranceItem;
    ParseTolerance("TOL=5%", toleranceItem);
    CTolerance tolerance;
    EXPECT_EQ(std::nullopt, tolerance.Parse(GetDefaultThread(), 10, "5%", toleranceItem));
    EXPECT_EQ(0, tolerance.lot);
    EXPECT_EQ(-1, tolerance.dev);
}

} // namespace
