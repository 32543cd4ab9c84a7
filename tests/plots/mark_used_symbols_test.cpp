// The symbols an analysis's limits and plot rows name are marked used.
#include "plots/g2d_doc.h"

#include "../support/recording_presenter.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

namespace {

// Three symbols are each named in a different place, a range text, a setup text and a plot row;
// the fourth is named nowhere and must stay unmarked.
TEST(MarkUsedSymbols, RangeTextsSetupTextsAndPlotRowsMarkTheirSymbols)
{
    testdoubles::MessageEnvironment env;
    CThread run;
    run.defineTables.resize(1);
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    CDefineTable& table = run.defineTables[0];
    // The definitions must be in the table before marking, which looks the names up there.
    for (const char* statement : {".DEFINE TSTOP 1U", ".DEFINE GAIN 10", ".DEFINE K 2", ".DEFINE UNUSED 3"})
        ASSERT_EQ(table.AddStatement(statement, origin, kDefineKindDefine), kStatusOk) << statement;

    CG2DDoc analysis;
    analysis.limits.SetText(0, "TSTOP");
    analysis.setupTexts[1] = "GAIN*2";
    analysis.plotRows.push_back({"T", "V(1)*K"});
    MarkUsedSymbols(analysis, &run);

    // A name that isn't found also reads as not used, so the ASSERT on each added statement is
    // what gives the check of UNUSED its meaning.
    const auto used = [&](const char* name) {
        const int index = table.FindSymbolAtLevel(1, name);
        return index >= 0 && (*table.Level(1))[static_cast<size_t>(index)].used != 0;
    };
    EXPECT_TRUE(used("TSTOP"));
    EXPECT_TRUE(used("GAIN"));
    EXPECT_TRUE(used("K"));
    EXPECT_FALSE(used("UNUSED"));
    // Marking must not leave the run's messages suppressed.
    EXPECT_EQ(run.messagesSuppressed, 0);

    analysis.analysisKind = 1;
    ResetForSpiceText(analysis);
    EXPECT_TRUE(analysis.plotRows.empty());
    EXPECT_TRUE(analysis.limits.Text(0).empty());
    EXPECT_TRUE(analysis.operPointOption);
}

} // namespace
