// A run object prepared for the transient grid, breakpoint and accepted-point tests: a recording
// presenter, no pending key, no hooks and a test analysis site; the run keeps its own run context.
#pragma once
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "test_analysis_site.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

namespace transienttest {

class TransientRun : public ::testing::Test {
protected:
    TransientRun()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.analysisKind = 0;
        site.InstallOn(run);
    }
    ~TransientRun() override
    {
        ResetUserBreak();
    }

    // A grid from 0 to tmax whose time unit is tmax × 1e-9.
    void GridTo(double tmax)
    {
        run.tmax = tmax;
        run.tstart = 0.0;
        ASSERT_EQ(CalcTime(run, 1, 0), 0);
    }

    testdoubles::MessageEnvironment messages;
    testdoubles::TestAnalysisSite site;   // what the analysis document would do; empty steps do nothing
    CThread run;
};

} // namespace transienttest
