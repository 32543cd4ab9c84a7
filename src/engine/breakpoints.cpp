// The breakpoint list of a transient run (see breakpoints.h).
#include "engine/breakpoints.h"

#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBreakPollInterval = 1000;

// Analysis kinds that keep no breakpoints: AC, DC sweep, stability.
bool KeepsNoBreakpoints(int kind)
{
    return kind == 1 || kind == 2 || kind == 5;
}

uint32_t Distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

int AddBreakpoint(CThread& run, uint32_t t, uint8_t byte1, uint8_t byte2, uint8_t kind, int32_t key1, int32_t key2,
                  int32_t payload)
{
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kBreakpoint);
    // A pseudo-transient run steps to no breakpoint, and what its stretched times would enter
    // belongs to no time of the transient that follows it.
    if (KeepsNoBreakpoints(run.analysisKind) || run.engine.setUp.pseudoTransient)
        return kStatusOk;
    if (CheckUserBreak(kBreakPollInterval) == kKeyEscape)
        return kStatusStoppedByUser;
    if (const int abort = run.Site().AbortStatus())
        return abort;

    CBreakpointList& points = run.breakpoints;
    if (t < run.grid.integerStart || t > kLargestBreakpointUnits) {
        points.cursor = nullptr;
        return kStatusOk;
    }

    // Monotone streams (sources, stimuli) start where the last insertion happened.
    Breakpoint* node = points.First();
    if (points.cursorInUse && points.cursor && points.cursor->time < t)
        node = points.cursor;
    Breakpoint* previous = node ? node->Prev() : nullptr;
    const Breakpoint* firstVisited = node;
    const bool merges = kind == kBreakpointAnalog || kind == kBreakpointForced;

    for (; node; previous = node, node = node->Next()) {
        if (merges && t != run.grid.integerStart && Distance(t, node->time) <= kBreakpointMergeUnits) {
            points.cursor = node == firstVisited ? nullptr : previous;
            return kStatusOk;
        }
        if (node->time > t)
            break;
        if (kind == kBreakpointDigital && node->time == t && node->key1 == key1 && node->key2 == key2) {
            node->payload = payload;
            points.cursor = node;
            return kStatusOk;
        }
    }

    if (kind == kBreakpointDigital) {
        // A digital event close to a stored point takes its time and makes it a digital entry, so
        // that the analog step is not cut a few units apart twice.
        if (previous && t - previous->time <= kBreakpointMergeUnits) {
            previous->kind = kBreakpointDigital;
            t = previous->time;
        } else if (node && node->time - t <= kBreakpointMergeUnits) {
            node->kind = kBreakpointDigital;
            t = node->time;
        }
        if (previous && previous->key1 == key1 && previous->key2 == key2 &&
            Distance(t, previous->time) <= kBreakpointMergeUnits) {
            previous->time = t;
            previous->byte1 = byte1;
            previous->byte2 = byte2;
            previous->payload = payload;
            points.cursor = previous;
            return kStatusOk;
        }
    }

    auto* created = reinterpret_cast<Breakpoint*>(points.list.NewNode(0));
    if (!created)
        return kStatusOutOfMemory;
    created->time = t;
    created->byte1 = byte1;
    created->byte2 = byte2;
    if (kind == kBreakpointForced) {
        created->kind = kBreakpointForced;
        ++points.forcedEntered;
    } else if (kind == kBreakpointDigital) {
        created->key1 = key1;
        created->key2 = key2;
        created->payload = payload;
        created->kind = kBreakpointDigital;
    }
    if (previous)
        points.list.InsertAfter(&previous->link, &created->link);
    else
        points.list.InsertBefore(nullptr, &created->link);
    points.cursor = previous;
    return kStatusOk;
}

int AddBreakpointAtTime(CThread& run, double seconds, uint8_t byte1, uint8_t byte2, uint8_t kind)
{
    bool fits = false;
    const uint32_t units = SecondsToUnits(seconds, run.breakpointTimeUnit, &fits);
    if (!fits)
        return kStatusOk;
    return AddBreakpoint(run, units, byte1, byte2, kind);
}

void RemoveFirstBreakpoint(CThread& run)
{
    CBreakpointList& points = run.breakpoints;
    if (Breakpoint* first = points.First()) {
        if (points.cursor == first)
            points.cursor = nullptr;
        points.list.Delete(&first->link);
    }
    points.atBreakpoint = 0;
}

void StepToBreakpoint(CThread& run)
{
    CBreakpointList& points = run.breakpoints;
    const Breakpoint* first = points.First();
    if (!first)
        return;
    if (run.Site().FixedTimeStep()) {
        // Fixed steps do not land on breakpoints: those the run has passed are dropped (the end test
        // waits for the end's breakpoint to come first), and only the end of the run cuts a step, so
        // that the run ends there instead of going on past it.
        const uint32_t now = SecondsToUnits(run.time, run.breakpointTimeUnit);
        const int kept = points.atBreakpoint;
        while ((first = points.First()) && !AtEndTime(first->time) && first->time <= now)
            RemoveFirstBreakpoint(run);
        points.atBreakpoint = kept;
        if (!first || !AtEndTime(first->time))
            return;
    }
    CIntegrationState& integration = run.engine.integration;
    const double gap = std::fabs(UnitsToSeconds(first->time, run.breakpointTimeUnit) - run.time);
    ApplyTimeSchedules(run, &integration.delta);
    if (integration.delta * 1.01 > gap && gap > run.grid.minimumStep) {
        points.nextPointUnits = first->time;
        points.atBreakpoint = 1;
        points.stepBeforeCut = integration.delta;
        integration.delta = gap;
        if (first->kind == kBreakpointAnalog)
            integration.previousSteps[0] = gap;
    }
}

int AddDelayedBreakpoints(CThread& run, double p)
{
    const double maxStep = run.engine.integration.maxStep;
    const double interval = p == 0.0 ? maxStep : std::min(p, maxStep);
    // The pass runs again before every step: times the loop has already passed are left out, as it
    // could not land on them.
    const auto addAhead = [&run](double seconds) {
        bool fits = false;
        const uint32_t units = SecondsToUnits(seconds, run.breakpointTimeUnit, &fits);
        if (!fits || units <= run.tranLoop.pointUnits)
            return kStatusOk;
        return AddBreakpoint(run, units, 0, 0, kBreakpointForced);
    };
    if (interval > 1e-9) {
        for (long k = 0;; ++k) {
            const double t = run.grid.runStart + k * interval;
            if (t > run.tmax)
                break;
            if (const int status = addAhead(t + p))
                return status;
        }
    }
    // The twins are collected first: inserting while walking would meet the new nodes.
    std::vector<double> analogTimes;
    for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
        if (node->kind == kBreakpointAnalog)
            analogTimes.push_back(UnitsToSeconds(node->time, run.breakpointTimeUnit));
    for (const double seconds : analogTimes)
        if (const int status = addAhead(seconds + p))
            return status;
    return kStatusOk;
}

int AddSourceTimeBreakpoints(CThread& run, const double* times, int count, bool skip)
{
    if (skip || KeepsNoBreakpoints(run.analysisKind))
        return kStatusOk;
    for (int i = 0; i < count; ++i)
        if (const int status = AddBreakpointAtTime(run, times[i], 0, 0, kBreakpointAnalog))
            return status;
    return kStatusOk;
}

int AddScheduleBreakpoints(CThread& run)
{
    for (const std::vector<CScheduleRecord>* schedule : {&run.relTolSchedule, &run.maxStepSchedule})
        for (const CScheduleRecord& entry : *schedule)
            if (const int status = AddBreakpointAtTime(run, entry.time, 0, 0, kBreakpointAnalog))
                return status;
    return kStatusOk;
}

void ClearTransientHistory(CThread& run)
{
    run.breakpoints.list.RemoveAll();
    run.breakpoints.cursor = nullptr;
    run.breakpoints.atBreakpoint = 0;
    run.breakpoints.forcedEntered = 0;
    FreeFamilyHistories(run);
}

void CarryOverBreakpoints(CThread& run)
{
    CBreakpointList& points = run.breakpoints;
    const int mode = run.newton.stateVariablesMode;
    const double oldTmax = run.grid.previousTmax;
    const double oldUnit = run.grid.previousTimeUnit;
    const double newUnit = run.breakpointTimeUnit;
    const bool retrace = mode == kStateVariablesRetrace && run.Context().transient.retraceCount > 0;
    const bool leave = mode == kStateVariablesLeave;
    points.cursor = nullptr;

    if ((retrace || leave) && oldUnit > 0.0 && newUnit > 0.0) {
        // Every time goes through seconds: the old units are counts of the old unit, the new ones
        // of this run's. The transform is increasing, so the list stays in order.
        Breakpoint* node = points.First();
        while (node) {
            const double oldSeconds = UnitsToSeconds(node->time, oldUnit);
            double seconds = 0.0;
            bool keep = false;
            if (retrace) {
                seconds = oldSeconds + run.grid.runStart - oldTmax;
                keep = seconds - oldTmax > 1e-14 * std::fabs(oldTmax);
            } else {
                seconds = oldSeconds - oldTmax;
                keep = true;
            }
            bool fits = false;
            const uint32_t units = SecondsToUnits(seconds, newUnit, &fits);
            if (keep && fits && units <= kLargestBreakpointUnits) {
                node->time = units;
                node = node->Next();
            } else {
                node = reinterpret_cast<Breakpoint*>(points.list.Delete(&node->link));
            }
        }
    } else {
        points.list.RemoveAll();
    }
    run.grid.previousTmax = run.tmax;
    run.grid.previousTimeUnit = newUnit;
}
