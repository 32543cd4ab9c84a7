// Lists of the analysis limits that the stepping and the frequency sweep read: a frequency list or a
// temperature list without values stops the AC analysis with its message before any case runs,
// instead of running without a first value; a temperature list with values steps the cases.
#include "../common/spice_run.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SteppingLimits : public spicerun::SpiceTransientRun<CG2DDoc> {
protected:
    void SetUp() override
    {
        SpiceTransientRun::SetUp();
        analysis.analysisKind = kAnalysisAc;
        analysis.runContext.SetAnalysisKind(kAnalysisAc);
        Load("rc\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC DEC 1 10 1K\n.PRINT AC VM(OUT)\n.END\n");
    }
};

TEST_F(SteppingLimits, AnEmptyFrequencyListIsRefused)
{
    analysis.acSweepMethod = kSweepList;
    for (const char* text : {"", " , "}) {
        SCOPED_TRACE(std::string("'") + text + "'");
        analysis.limits.SetText(kAcFrequencyRange, text);
        EXPECT_EQ(analysis.AC(), kStatusAlreadyReported);
        EXPECT_NE(Messages().find("The frequency list has no values."), std::string::npos) << Messages();
        EXPECT_EQ(run->engine.acRun.analysisPoints, 0);
    }
    // With values the list runs: one point each.
    analysis.limits.SetText(kAcFrequencyRange, "100, 10");
    EXPECT_EQ(analysis.AC(), kStatusOk) << Messages();
    EXPECT_EQ(run->engine.acRun.analysisPoints, 2);
}

TEST_F(SteppingLimits, AnEmptyTemperatureListIsRefused)
{
    analysis.temperatureMethod = 1;
    analysis.limits.SetText(kAcTemperature, "");
    EXPECT_EQ(analysis.AC(), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("The temperature list has no values."), std::string::npos) << Messages();
    EXPECT_EQ(run->engine.acRun.analysisPoints, 0);

    // Two temperatures: two cases of the three frequencies (each case counts its own points).
    analysis.limits.SetText(kAcTemperature, "0, 50");
    EXPECT_EQ(analysis.AC(), kStatusOk) << Messages();
    EXPECT_EQ(run->engine.acRun.analysisPoints, 6);
    EXPECT_EQ(analysis.steppingCount, 1);   // the stepping is over: one case again
}

} // namespace
