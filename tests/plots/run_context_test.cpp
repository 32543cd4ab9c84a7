// The run context an analysis owns and shares with its runs, the analysis document as the site of
// its runs, and the scope that gives a run's analysis mode back.
#include "netlist/analysis_site.h"
#include "engine/matrix_setup.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RunContext, ARunWithoutAnalysisHasItsOwnContextAndTheDefaultSite)
{
    CThread run;
    CThread other;
    EXPECT_NE(&run.Context(), &other.Context());
    EXPECT_EQ(&run.Site(), &StandaloneAnalysisSite());
    EXPECT_EQ(run.Context().operatingPoint.automaticRetry, 1);
    EXPECT_EQ(run.Context().messagesPermitted, 1);

    // The defaults: the run's own time range stands, no method list, no fixed step, no question.
    CAnalysisSite& site = run.Site();
    double tmax = 2e-3;
    double printStart = 1e-3;
    EXPECT_EQ(site.EvaluateTimeRange(&run, &tmax, &printStart), 0);
    EXPECT_EQ(tmax, 2e-3);
    EXPECT_EQ(printStart, 1e-3);
    EXPECT_EQ(site.MethodList(run), nullptr);
    EXPECT_FALSE(site.TimingMode(run));
    EXPECT_FALSE(site.FixedTimeStep());
    EXPECT_EQ(site.RunReason(), 0);
    EXPECT_EQ(site.AbortStatus(), 0);
    EXPECT_EQ(site.EvaluatePlotPoint(run), 0);
}

TEST(RunContext, TheAnalysisDocumentOwnsTheContextAndIsTheSiteOfItsRuns)
{
    CG2DDoc document;
    CThread run;
    run.analysisDocument = &document;
    EXPECT_EQ(&run.Context(), &document.runContext);
    EXPECT_EQ(&run.Site(), static_cast<CAnalysisSite*>(&document));

    // What the site answers comes from the document's own fields.
    document.fixedTimeStepOption = 1;
    document.runReason = 3;
    EXPECT_TRUE(run.Site().FixedTimeStep());
    EXPECT_EQ(run.Site().RunReason(), 3);
    document.fixedTimeStepOption = 0;
    EXPECT_FALSE(run.Site().FixedTimeStep());

    // Unbound, the run is back on its own context.
    run.analysisDocument = nullptr;
    EXPECT_NE(&run.Context(), &document.runContext);
    EXPECT_EQ(&run.Site(), &StandaloneAnalysisSite());
}

TEST(RunContext, TwoAnalysesKeepTheirRetryAndRetraceStateApart)
{
    CG2DDoc first;
    CG2DDoc second;
    CThread a;
    CThread b;
    CThread c;
    a.analysisDocument = &first;
    b.analysisDocument = &second;
    c.analysisDocument = &first;   // a second slot of the first analysis
    a.Context().operatingPoint.phase = 2;
    a.Context().transient.retraceCount = 4;
    EXPECT_EQ(b.Context().operatingPoint.phase, 0);
    EXPECT_EQ(b.Context().transient.retraceCount, 0);
    // The slots of one analysis share its context.
    EXPECT_EQ(c.Context().operatingPoint.phase, 2);
    EXPECT_EQ(c.Context().transient.retraceCount, 4);
}

TEST(AnalysisModeScope, GivesTheModeBackOnEveryWayOut)
{
    struct ExitCase {
        const char* name;
        bool throws;
    };
    for (const ExitCase& c : {ExitCase{"return", false}, ExitCase{"exception", true}}) {
        SCOPED_TRACE(c.name);
        int32_t mode = kAnalysisModeDc;
        int32_t seen = 0;
        const auto phase = [&]() {
            const CAnalysisModeScope scope(mode, kAnalysisModeTransient);
            seen = mode;
            if (c.throws)
                throw std::runtime_error("fault");
        };
        if (c.throws)
            EXPECT_THROW(phase(), std::runtime_error);
        else
            phase();
        EXPECT_EQ(seen, kAnalysisModeTransient);
        EXPECT_EQ(mode, kAnalysisModeDc);
    }
}

} // namespace
