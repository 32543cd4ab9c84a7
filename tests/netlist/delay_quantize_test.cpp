/*
 * Checks how delays in seconds become whole steps of the run's time grid. The fixture sets the
 * step length and two scale factors on a run, and its two helpers pass a minimum, typical and
 * maximum through either the scaling or the averaging function. The tests pin down how absent
 * values are filled in, how single delays round and saturate, and how a table of delay entries
 * receives its steps.
 */
#include "engine/delay_quantize.h"
#include "expr/delay_table.h"
#include "expr/rpn_opcodes.h"
#include "netlist/run_object.h"
#include "support/allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kNs = 1e-9;
constexpr double kMissing = -1.0;

class DelayQuantize : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a step of 1 ns the expected step counts read as the nanoseconds passed in.
        run.breakpointTimeUnit = 1 * kNs;
        run.options.digmntyscale = 0.4;
        run.options.digtymxscale = 1.6;
    }

    struct Steps {
        // No expected result is -7, so an output that the function leaves unwritten shows up as a
        // mismatch.
        int32_t min = -7, typ = -7, max = -7;
        bool operator==(const Steps&) const = default;
    };
    Steps Scaled(double minimum, double typical, double maximum)
    {
        Steps s;
        QuantizeDelays(run, s.min, s.typ, s.max, minimum, typical, maximum);
        return s;
    }
    Steps Averaged(double minimum, double typical, double maximum)
    {
        Steps s;
        QuantizeDelaysAveraged(run, s.min, s.typ, s.max, minimum, typical, maximum);
        return s;
    }

    CThread run;
};

TEST_F(DelayQuantize, TriplesAreCompletedWithTheScaleFactors)
{
    struct Case {
        const char* what;
        double minimum, typical, maximum;
        Steps expected;
    };
    // With factors 0.4 and 1.6 a typical 10 gives 10 * 0.4 = 4 and 10 * 1.6 = 16. A lone maximum
    // of 16 first gives 16 / 1.6 = 10, a lone minimum of 4 gives 4 / 0.4 = 10. With both ends
    // given the typical value is their mean, (2 + 6) / 2 = 4. A given value wins over a derived
    // one, so maximum 12 stays 12.
    const Case cases[] = {
        {"typical only", kMissing, 10 * kNs, kMissing, {4, 10, 16}},
        {"minimum and maximum", 2 * kNs, kMissing, 6 * kNs, {2, 4, 6}},
        {"maximum only", kMissing, kMissing, 16 * kNs, {4, 10, 16}},
        {"minimum only", 4 * kNs, kMissing, kMissing, {4, 10, 16}},
        {"all given", 1 * kNs, 5 * kNs, 7 * kNs, {1, 5, 7}},
        {"typical and maximum", kMissing, 10 * kNs, 12 * kNs, {4, 10, 12}},
        {"nothing", kMissing, kMissing, kMissing, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scaled(c.minimum, c.typical, c.maximum), c.expected) << c.what;
}

TEST_F(DelayQuantize, AveragedTriplesUseNoFactors)
{
    // The mean fills the gap here too, but a missing minimum below stays 0 where the scaled
    // version gives 4.
    EXPECT_EQ(Averaged(2 * kNs, kMissing, 6 * kNs), (Steps{2, 4, 6}));
    EXPECT_EQ(Averaged(kMissing, 10 * kNs, kMissing), (Steps{0, 10, 10}));   // maximum = typical
    EXPECT_EQ(Averaged(3 * kNs, kMissing, kMissing), (Steps{3, 3, 3}));      // maximum = minimum
    EXPECT_EQ(Averaged(kMissing, kMissing, kMissing), (Steps{0, 0, 0}));
}

TEST_F(DelayQuantize, StepsRoundToTheNearestWholeStep)
{
    EXPECT_EQ(DelaySteps(run, 2.4 * kNs), 2);
    EXPECT_EQ(DelaySteps(run, 2.6 * kNs), 3);
    EXPECT_EQ(DelaySteps(run, 0.0), 0);
    EXPECT_EQ(DelaySteps(run, -5 * kNs), 0);
    EXPECT_EQ(DelaySteps(run, std::numeric_limits<double>::quiet_NaN()), 0);
    // A delay beyond every count keeps the largest count instead of wrapping.
    EXPECT_EQ(DelaySteps(run, 3.0), std::numeric_limits<int32_t>::max());
    // At 1 ns a step, 3 s is 3e9 steps and 10 s is 1e10, both above the int32_t limit of
    // 2147483647.
    EXPECT_EQ(DelaySteps(run, 10.0), std::numeric_limits<int32_t>::max());
}

TEST_F(DelayQuantize, NoDivisionByAZeroResolutionOrFactor)
{
    run.breakpointTimeUnit = 0.0;   // no time grid yet
    // The result is 0 and not the largest count, although 10 ns over a zero step would be
    // infinite.
    EXPECT_EQ(Scaled(kMissing, 10 * kNs, kMissing), (Steps{0, 0, 0}));
    EXPECT_EQ(DelaySteps(run, 5 * kNs), 0);

    run.breakpointTimeUnit = 1 * kNs;
    run.options.digmntyscale = 0.0;
    run.options.digtymxscale = 0.0;
    // Only the minimum, or only the maximum: the typical value cannot be derived and stays 0.
    EXPECT_EQ(Scaled(4 * kNs, kMissing, kMissing), (Steps{4, 0, 0}));
    EXPECT_EQ(Scaled(kMissing, kMissing, 16 * kNs), (Steps{0, 0, 16}));
}

TEST_F(DelayQuantize, TablesGetStepsForTriplesAndConstants)
{
    CDigitalDelayTable table;
    table.count = 7;
    table.entries = static_cast<CDigitalDelayEntry*>(MyCalloc(sizeof(CDigitalDelayEntry) * 7));
    ASSERT_NE(table.entries, nullptr);
    CDigitalDelayEntry* e = table.entries;
    // Three entries in a row form one triple: minimum, typical, maximum. The 10 ns in the middle
    // yields 4, 10 and 16 steps.
    e[0].opcode = kOpDigitalDelay;   // a triple with only its typical value
    e[0].value = kMissing;
    e[1].opcode = kOpDigitalDelay;
    e[1].value = 10 * kNs;
    e[2].opcode = kOpDigitalDelay;
    e[2].value = kMissing;
    e[3].opcode = kOpDigitalConst;
    e[3].value = 2.4 * kNs;
    e[4].opcode = kOpDigitalConst;
    e[4].value = 2.6 * kNs;
    e[5].opcode = 112;               // other entries are left alone
    e[5].spare = 99;
    // This is the last of 7 entries, so the other two of its triple would lie outside the
    // allocation.
    e[6].opcode = kOpDigitalDelay;   // a triple cut short by the table's end is left alone
    e[6].value = 3 * kNs;
    e[6].spare = 55;

    QuantizeDelayTable(run, table);
    EXPECT_EQ(e[0].spare, 4);
    EXPECT_EQ(e[1].spare, 10);
    EXPECT_EQ(e[2].spare, 16);
    EXPECT_EQ(e[3].spare, 2);
    EXPECT_EQ(e[4].spare, 3);
    EXPECT_EQ(e[5].spare, 99);
    EXPECT_EQ(e[6].spare, 55);
    // The seconds stay beside the steps.
    EXPECT_DOUBLE_EQ(e[1].value, 10 * kNs);

    CDigitalDelayTable empty;
    QuantizeDelayTable(run, empty);   // nothing to do, nothing read
}

} // namespace
