// A batch line that asks a schematic with a sine source for an intermodulation distortion run (/ID)
// runs its set-up: a circuit whose limits name no load resistor says so at its line and counts as
// a run with errors, instead of running a plain transient whose report only warns that it wrote
// nothing.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DistortionRefusalBatch : public testdoubles::AcRunFixture {};

TEST_F(DistortionRefusalBatch, ADistortionLineWithoutItsLimitsSaysWhatIsMissing)
{
    WriteBytes(dir / "sources.cir", referencedata::DataText("kinds", "sources.cir"));
    WriteBytes(dir / "runs.bat", "sources.cir /ID\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitErrors) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("Error Please select the name of the load resistor."), std::string::npos) << report;
    EXPECT_EQ(report.find("cannot be run by this program yet"), std::string::npos) << report;
    EXPECT_EQ(report.find("No .PRINT DISTO line"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 1"), std::string::npos) << report;
}

} // namespace
