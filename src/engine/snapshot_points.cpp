/*
 * Picks the points to store, derives the step between them, and replays a stored transient run by
 * reading one record per pass, then accepting and committing it until the site reports no more.
 */
#include "engine/snapshot_points.h"

#include "engine/state_passes.h"
#include "netlist/analysis_site.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

namespace {

constexpr int kUserBreakPeriod = 6;

} // namespace

bool SnapshotPointDue(int count, int every, int interleave)
{
    // Testing every <= 1 first keeps a zero period out of the modulo; with every = 5, counts 5 and
    // 10 are due.
    return interleave != 0 || every <= 1 || count % every == 0;
}

double SnapshotStep(double value, double previous, int ratio)
{
    if (!ratio)
        return value - previous;
    return previous != 0.0 ? value / previous : 0.0;
}

int ReplayTransientSnapshots(CThread& run)
{
    CAnalysisSite& site = run.Site();
    run.engine.setUp.analysisMode = kAnalysisModeTransient;
    run.operatingPointFlag = 0;
    run.iterationMode = kIterateSmallSignal;
    bool more = true;
    // The flag is tested only between passes, so the record that clears it is still accepted and
    // committed.
    for (int point = 0; more; ++point) {
        double value = run.time;
        double step = 0.0;
        if (const int status = site.ReadSnapshot(run, 0, &value, &step, &more))
            return status;
        run.time = value;
        if (point == 0)
            site.WriteNumericOutput(run, 1);
        if (const int status = AcceptTimePoint(run))
            return status;
        if (const int status = CommitStatePasses(run))
            return status;
        if (CheckUserBreak(kUserBreakPeriod) == kKeyEscape)
            return kStatusStoppedByUser;
    }
    return kStatusOk;
}
