// The intermodulation distortion is not built yet: a batch line that asks a schematic with a sine
// source for it (/ID) says so at its line and counts as a run with errors, instead of running a
// plain transient whose report only warns that it wrote nothing.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DistortionRefusalBatch : public testdoubles::AcRunFixture {};

TEST_F(DistortionRefusalBatch, ADistortionLineSaysTheAnalysisCannotRunYet)
{
    WriteBytes(dir / "sources.cir", referencedata::DataText("kinds", "sources.cir"));
    const struct {
        const char* option;
        const char* name;
    } cases[] = {{"/ID", "Intermodulation Distortion"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        WriteBytes(dir / "runs.bat", std::string("sources.cir ") + c.option + "\n");
        ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(std::string("sources.cir   Error The ") + c.name +
                              " analysis cannot be run by this program yet.\n"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("No .PRINT DISTO line"), std::string::npos) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings 1"), std::string::npos) << report;
    }
}

} // namespace
