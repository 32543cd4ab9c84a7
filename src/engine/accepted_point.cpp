// Accepted time points and the step schedules (see accepted_point.h).
#include "engine/accepted_point.h"

#include "models/device_support.h"
#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kCaptureFraction = 0.97;

// The value in force at time t: the first entry at or after t; nullptr past the last entry.
const CScheduleRecord* EntryInForce(const std::vector<CScheduleRecord>& schedule, double t)
{
    for (const CScheduleRecord& entry : schedule)
        if (entry.time >= t)
            return &entry;
    return nullptr;
}

} // namespace

int AcceptTimePoint(CThread& run)
{
    CAnalysisSite& site = run.Site();
    const int64_t started = SectionClockTicks(run.runTimes.cycleClock);
    const double span = run.grid.span;

    if (!(run.deviceMarkSummary & kMarkCapture) && site.LiveValuesShown(run) && span > 0.0) {
        const double progress = (run.time - run.grid.runStart + run.accepted.caseIndex * span) /
                                (std::max(run.accepted.caseCount, 1) * span);
        if (progress > kCaptureFraction) {
            // Near the end the devices capture their values for the schematic display.
            run.SetDeviceFlags(kMarkCapture);
            site.LiveValuesReady(run);
        }
    }

    if (const int status = site.EvaluatePlotPoint(run))
        return status;
    const int snapshotStatus = site.SaveSnapshot(run);
    StoreFamilyOutputPoint(run);
    site.ShowRunProgress(run);
    site.StoreAcceptedPoint(run);
    // A point whose values could not be kept (the store's page file failed, a printed row's
    // expression failed; both reported) ends the run with that status, not as a stopped run.
    if (run.errorStatus != kStatusOk)
        return run.errorStatus;
    if (span != 0.0)
        site.UpdateRunValueDisplay(run, (run.time - run.grid.runStart) / span);

    run.accepted.outputTicks += SectionClockTicks(run.runTimes.cycleClock) - started;
    return snapshotStatus;
}

void UpdateMaximumStep(CThread& run)
{
    CIntegrationState& integration = run.engine.integration;
    const CScheduleRecord* entry = EntryInForce(run.maxStepSchedule, run.time);
    if (!entry || entry->value == integration.maxStep)
        return;
    integration.maxStep = entry->value;
    // A new schedule value may exceed what the lines and frequency-domain devices allow.
    run.deviceFamilies.VisitAll(kWorkLimitMaximumStep, [&](const CDeviceHeader& family) {
        family.LimitMaximumStep(run, &integration.maxStep, false);
    });
}

void ApplyTimeSchedules(CThread& run, double* step)
{
    UpdateMaximumStep(run);
    if (const CScheduleRecord* entry = EntryInForce(run.relTolSchedule, run.time)) {
        run.options.reltol = entry->value;
        // The truncation estimate keeps its own copy of RELTOL.
        run.engine.integration.tolerances.reltol = entry->value;
    }
    *step = std::min(*step, run.engine.integration.maxStep);
}

void RestoreAcceptedSolution(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    const std::vector<double>& kept = state.savedSolutions[0];
    if (run.realSolution) {
        const size_t size = std::min(kept.size(), static_cast<size_t>(state.matrixSize) + 1);
        std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size), run.realSolution);
        if (state.previousSolution.size() < size)
            state.previousSolution.resize(size, 0.0);
        std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size), state.previousSolution.begin());
    }
}

bool AtEndTime(uint32_t t)
{
    const int64_t distance = static_cast<int64_t>(kRunEndUnits) - static_cast<int64_t>(t);
    return (distance < 2 && distance > -2) || t > kRunEndUnits - 1;
}

double RunProgressFraction(const CRunProgress& progress)
{
    const int cases = progress.caseCount - progress.firstCase;
    if (cases <= 0)
        return 0.0;
    double fraction = static_cast<double>(progress.caseInUse - progress.firstCase) / cases;
    if (!progress.periodicSteadyState) {
        if (progress.span > 0.0 && progress.slotTimes)
            for (int i = 0; i < progress.slotsInFlight; ++i)
                fraction += (progress.slotTimes[i] - progress.tstart) / (progress.span * cases);
    } else if (progress.slotsInFlight == 0) {
        fraction = 1.0;
    }
    return fraction;
}

int RunProgressPercent(double fraction)
{
    return static_cast<int>(std::trunc(std::clamp(fraction, 0.0, 1.0) * 100.0));
}
