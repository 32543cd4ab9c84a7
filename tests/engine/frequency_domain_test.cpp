// The transform of the frequency-domain devices: its size from RELTOL, the span and the maximum
// step, and what the Laplace sources and N-ports take of it.
#include "engine/frequency_domain.h"

#include "../support/recording_presenter.h"
#include "models/laplace_devices.h"
#include "models/nport_devices.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(FrequencyTransformSize, FollowsReltolThenTheStepCountWithinItsBounds)
{
    const struct {
        double reltol, span, maxStep;
        int size;
    } cases[] = {
        {1e-3, 1e-3, 1e-5, 8192},        // 2^(3+6) = 512, raised to the smallest size
        {1e-3, 1e-3, 0.0, 512},          // no maximum step: the RELTOL size alone
        {1e-9, 1e-3, 1e-5, 32768},       // 2^(9+6), above the 100 steps
        {1e-9, 1e-3, 2e-8, 65536},       // 50000 steps: the next power of two
        {1e-3, 1.0, 1e-6, 1048576},      // a million steps: 2^20
        {1e-3, 10.0, 1e-9, 1048576},     // ten thousand million steps: at most 2^20
        {1.0, 1e-3, 1e-5, 8192},         // 2^6, raised
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyTransformSize(c.reltol, c.span, c.maxStep), c.size)
            << c.reltol << " " << c.span << " " << c.maxStep;
}

TEST(FrequencyTransformSize, AZeroReltolStaysFinite)
{
    EXPECT_EQ(FrequencyTransformSize(0.0, 1e-3, 1e-5), 8192);
}

TEST(FrequencyDomainDevices, WithoutSuchDevicesTheSetUpSucceeds)
{
    testdoubles::MessageEnvironment messages;
    CThread run;
    run.tmax = 0.0;
    EXPECT_EQ(SetUpFrequencyDomainDevices(run), kStatusOk);
    EXPECT_TRUE(run.errorText.empty());
}

// An N-port takes the run's transform as the Laplace sources do: at least its own point count
// (NUMBER_OF_DATAPOINTS; none given: the run's size), 0.5/Tmax apart, its step limit the run's.
TEST(FrequencyDomainDevices, NPortsTakeTheTransformAndLimitTheStep)
{
    testdoubles::MessageEnvironment messages;
    CThread run;
    run.tmax = 1e-3;
    run.grid.span = 1e-3;
    run.options.reltol = 1e-3;
    run.engine.integration.maxStep = 1e-5;
    CDeviceHeader& nport = run.deviceFamilies[kFamilyNPort];
    auto* plain = new CNPortDevice;
    auto* asking = new CNPortDevice;
    asking->dataPoints = 16384;
    nport.AddDevice(plain);
    nport.AddDevice(asking);
    EXPECT_EQ(SetUpFrequencyDomainDevices(run), kStatusOk) << run.errorText;
    // Tmax 1 ms: 500 Hz apart; the transform of 8192 points.
    EXPECT_EQ(plain->transformSize, 8192);
    EXPECT_EQ(asking->transformSize, 16384);
    EXPECT_DOUBLE_EQ(plain->frequencyStep, 500.0);
    EXPECT_DOUBLE_EQ(plain->stepLimit, 1.0 / (8192 * 500.0));
    EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, 1.0 / (16384 * 500.0));
    EXPECT_TRUE(messages.presenter.boxes.empty());
    nport.DeleteDevices();
}

// A Laplace source takes the run's transform: 0.5/Tmax apart, at least its own point count, and
// the step limit 1/(size × step) lowers the run's maximum step.
TEST(FrequencyDomainDevices, LaplaceSourcesTakeTheTransformAndLimitTheStep)
{
    testdoubles::MessageEnvironment messages;
    CThread run;
    run.tmax = 1e-3;
    run.grid.span = 1e-3;
    run.options.reltol = 1e-3;
    run.engine.integration.maxStep = 1e-5;
    CDeviceHeader& laplace = run.deviceFamilies[kFamilyLaplaceSource];
    auto* small = new CLaplaceSource;
    small->dataPoints = 100;
    auto* large = new CLaplaceSource;
    large->dataPoints = 32768;
    laplace.AddDevice(small);
    laplace.AddDevice(large);
    EXPECT_EQ(SetUpFrequencyDomainDevices(run), kStatusOk) << run.errorText;
    EXPECT_EQ(small->transformSize, 8192);
    EXPECT_EQ(large->transformSize, 32768);
    EXPECT_DOUBLE_EQ(small->frequencyStep, 500.0);
    EXPECT_DOUBLE_EQ(small->stepLimit, 1.0 / (8192 * 500.0));
    EXPECT_DOUBLE_EQ(large->stepLimit, 1.0 / (32768 * 500.0));
    // The smaller limit (2 ms / 32768) is the run's maximum step now.
    EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, 1.0 / (32768 * 500.0));
    EXPECT_TRUE(messages.presenter.boxes.empty());
    laplace.DeleteDevices();
}

} // namespace
