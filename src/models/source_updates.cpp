// The run's side of the time-domain sources: present values, breakpoints and the step limit.
#include "models/source_updates.h"

#include "cirdata/circuit_records.h"
#include "expr/analysis_kinds.h"
#include "models/device_support.h"
#include "models/pulse_sine_sources.h"
#include "models/source_waveforms.h"
#include "models/spice_sources.h"
#include "run/device_expressions.h"
#include "run/history_record.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// AC, DC sweep and stability runs keep no breakpoints.
bool KindKeepsNoBreakpoints(int kind)
{
    return kind == 1 || kind == 2 || kind == 5;
}

template <class Device = CSpiceSource, class Visit>
int ForEachSource(CDeviceHeader& header, Visit&& visit)
{
    for (CDeviceInstance* item = header.head; item; item = item->next)
        if (const int status = visit(static_cast<Device&>(*item)))
            return status;
    return kStatusOk;
}

template <class Visit>
int ForEachSource(CThread& run, Visit&& visit)
{
    return ForEachSource(run.deviceFamilies.spiceSource, visit);
}

bool HasTimeForm(int function)
{
    return function == kSourceFunctionPulse || function == kSourceFunctionSin || function == kSourceFunctionExp ||
           function == kSourceFunctionSffm || function == kSourceFunctionPwl;
}

// The points of a PWL up to the run's end (made again when Tmax changed).
int ReadyPwl(CSpiceSource& source, double tmax)
{
    CPwlWave& wave = source.waveform.pwl;
    if (wave.expandedTo == tmax)
        return kStatusOk;
    return ExpandPwl(wave, tmax);
}

// The corners of every period of a pulse timing (zero, one, four corners, period) from time 0 up to
// the run's end.
int AddEveryPeriodBreakpoints(CThread& run, const double timing[7])
{
    double periodStart = 0.0;
    for (;;) {
        uint32_t units = 0;
        const double before = periodStart;
        if (const int status = AddPeriodBreakpoints(run, &periodStart, timing, 0, 0, &units))
            return status;
        // Past the run's end, or a period that does not advance: the corners are in.
        if (units == kUnitsOverflow || units > kRunEndUnits || !(periodStart > before))
            return kStatusOk;
    }
}

int PulseBreakpoints(CThread& run, CSpiceSource& source, const CSourceTimeDefaults& defaults, int flag)
{
    double timing[7];
    PulseTiming(source.waveform, defaults, timing);
    if (flag)
        if (const int status = CheckStepCount(run, timing[6], &source.manyPeriodsWarned, source.component))
            return status;
    return AddEveryPeriodBreakpoints(run, timing);
}

// The corners of a PWL that starts at origin, from `after` (exclusive) up to Tmax.
int PwlBreakpointsFrom(CThread& run, CSpiceSource& source, double origin, double after)
{
    if (const int status = ReadyPwl(source, run.tmax))
        return status;
    const CPwlWave& wave = source.waveform.pwl;
    std::vector<double> corners;
    corners.reserve(wave.points.size());
    for (const CPwlPoint& point : wave.points) {
        const double t = origin + point.time;
        if (t > after && t <= run.tmax)
            corners.push_back(t);
    }
    return AddSourceTimeBreakpoints(run, corners.data(), static_cast<int>(corners.size()), wave.noBreakpoints);
}

int PwlBreakpoints(CThread& run, CSpiceSource& source)
{
    // A triggered waveform enters its corners when its trigger fires.
    if (source.trigger)
        return kStatusOk;
    return PwlBreakpointsFrom(run, source, 0.0, -HUGE_VAL);
}

// The corners of every period of a pulse source from time 0 up to the run's end.
int OwnPulseBreakpoints(CThread& run, CPulseSourceDevice& source, int flag)
{
    const CPulseShape& shape = source.shape;
    const double timing[7] = {shape.zero, shape.one, shape.corners[0], shape.corners[1],
                              shape.corners[2], shape.corners[3], shape.period};
    if (flag && shape.period > 0.0)
        if (const int status = CheckStepCount(run, shape.period, &source.manyPeriodsWarned, source.component))
            return status;
    return AddEveryPeriodBreakpoints(run, timing);
}

// The restarts of a damped sine's envelope (every RP) up to the run's end.
int OwnSineBreakpoints(CThread& run, CSineSourceDevice& source, int flag)
{
    const CSineShape& shape = source.shape;
    if (shape.tau == 0.0 || !(shape.repeat > 0.0))
        return kStatusOk;
    if (flag)
        if (const int status = CheckStepCount(run, shape.repeat, &source.manyPeriodsWarned, source.component))
            return status;
    std::vector<double> restarts;
    for (double k = 1.0; k * shape.repeat <= run.tmax; k += 1.0)
        restarts.push_back(k * shape.repeat);
    return AddSourceTimeBreakpoints(run, restarts.data(), static_cast<int>(restarts.size()), false);
}

// The value of a SPICE source's time form at time t (a triggered PWL counts from its trigger).
double SpiceSourceTimeValue(const CSpiceSource& source, double t, const CSourceTimeDefaults& defaults)
{
    if (source.trigger)
        t = source.triggered ? t - source.triggerTime : 0.0;
    return SourceWaveValue(source.waveform, t, defaults);
}

// The last point of a triggered PWL: where it stands once its waveform has run.
double SettledValue(const CSpiceSource& source)
{
    const CPwlWave& wave = source.waveform.pwl;
    return wave.points.empty() ? 0.0 : wave.points.back().value;
}

// Evaluates a trigger at the present solution: 0 and its truth, or the failure: 15055 reported, 15060
// with its text kept in the run for the end of the run to show (an evaluation fault), 15002.
int EvaluateTrigger(CThread& run, CSpiceSource& source, bool& truth)
{
    CComplex value{};
    const int status = source.trigger->gettotal(GetCurrentMathErrorContext(), &value, nullptr);
    if (status == kStatusOk) {
        truth = value.re != 0.0;
        return kStatusOk;
    }
    if (status == kStatusOutOfMemory)
        return status;
    if (status == kStatusTextStoredAside && source.trigger->errorText)
        return ReportErrorText(&run, nullptr, source.trigger->errorText, source.component);
    if (status != kStatusAlreadyReported)
        WaitDialog(&run, 0, "dNE", nullptr, source.component, status);
    return kStatusAlreadyReported;
}

// Compiles the TRIGGER expressions of the PWL sources (the expression step of the generation):
// returns 1 when some source has one; a failure becomes *status (the first failure wins).
int CompileSourceTriggers(CThread& run, int* status)
{
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    run.sourceTriggerMark = 0;
    run.sourceTriggerStatus = kStatusOk;
    ForEachSource(run, [&](CSpiceSource& source) {
        source.trigger.reset();
        const std::string& text = source.waveform.pwl.triggerText;
        if (source.waveform.function != kSourceFunctionPwl || text.empty())
            return kStatusOk;
        auto expression = std::make_unique<CRPNHeader>();
        if (source.element) {
            // The trigger of a source inside a subcircuit names the nodes of its own level.
            const int compiled = CompileElementExpression(run, source.element, text, *expression);
            if (compiled != kStatusOk && result == kStatusOk)
                result = compiled;
        } else {
            run.CompileDeviceExpression(*expression, text.c_str(), source.component, &result, nullptr);
        }
        if (expression->code.count > 0) {
            source.trigger = std::move(expression);
            run.sourceTriggerMark = 1;
        }
        return kStatusOk;
    });
    return run.sourceTriggerMark;
}

// The value of a triggered PWL at rest: its last point while the trigger holds at the present
// solution, else its first. 0 or the trigger's failure.
int RestingValue(CThread& run, CSpiceSource& source, const CSourceTimeDefaults& defaults, double* value)
{
    bool truth = false;
    if (const int status = EvaluateTrigger(run, source, truth))
        return status;
    *value = truth ? SettledValue(source) : SourceWaveValue(source.waveform, 0.0, defaults);
    return kStatusOk;
}

// At an accepted point: evaluates every trigger; one that turns non-zero starts its waveform at
// the present time and enters the corners from there on as breakpoints; one that turns zero
// re-arms its source.
void AdvanceSourceTriggers(CThread& run)
{
    // The pseudo-transient operating point runs the time loop on a time of its own.
    if (!run.sourceTriggerMark || run.engine.setUp.pseudoTransient)
        return;
    ForEachSource(run, [&](CSpiceSource& source) {
        if (!source.trigger || run.sourceTriggerStatus != kStatusOk)
            return kStatusOk;
        bool truth = false;
        if (const int status = EvaluateTrigger(run, source, truth)) {
            run.sourceTriggerStatus = status;
            return kStatusOk;
        }
        source.triggerCarried = false;
        // Where the time loop starts, a trigger that holds has fired long before.
        if (!source.triggerSeen) {
            source.triggerSeen = true;
            source.triggerTrue = source.triggerSettled = truth;
            return kStatusOk;
        }
        const bool fires = truth && !source.triggerTrue;
        if (!truth && source.triggerTrue)
            source.triggered = source.triggerSettled = false;
        source.triggerTrue = truth;
        if (!fires)
            return kStatusOk;
        source.triggered = true;
        source.triggerTime = run.time;
        run.breakpoints.cursor = nullptr;
        if (const int status = PwlBreakpointsFrom(run, source, run.time, run.time))
            run.sourceTriggerStatus = status;
        return kStatusOk;
    });
}

} // namespace

CSourceTimeDefaults SourceTimeDefaults(const CThread& run)
{
    return {run.grid.printStep, run.tmax};
}

int UpdateSourceValues(CThread& run, int flag)
{
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kDeviceUpdate);
    return run.deviceFamilies.Walk(kWorkUpdateSources,
                                   [&](CDeviceHeader& family) { return family.UpdateSources(run, flag); });
}

int SourceBreakpoints(CThread& run, int flag)
{
    if (KindKeepsNoBreakpoints(run.analysisKind))
        return kStatusOk;
    // A trigger failure left by an earlier run is not this run's.
    run.sourceTriggerStatus = kStatusOk;
    // The corners of one source arrive in ascending order: each insertion starts where the last one
    // happened.
    run.breakpoints.cursorInUse = 1;
    const int status = run.deviceFamilies.Walk(
        kWorkEnterBreakpoints, [&](CDeviceHeader& family) { return family.EnterBreakpoints(run, flag); });
    run.breakpoints.cursorInUse = 0;
    run.breakpoints.cursor = nullptr;
    return status;
}

void ApplySourceStepLimit(const CThread& run, double* step)
{
    run.deviceFamilies.VisitAll(kWorkLimitMaximumStep,
                                [&](const CDeviceHeader& family) { family.LimitMaximumStep(run, step, true); });
}

// ---- SPICE sources ----

int CSpiceSourceHead::UpdateSources(CThread& run, int flag)
{
    // A trigger that failed at the last accepted point ends the run now.
    if (const int status = run.sourceTriggerStatus) {
        run.sourceTriggerStatus = 0;
        return status;
    }
    const CSourceTimeDefaults defaults = SourceTimeDefaults(run);
    // The operating point of a small-signal run is that of the DC values the sources give: "DC 0.7
    // AC 1 SIN(0 1 1K)" biases an AC run at 0.7, not at the sine's value at time 0. A source without
    // a DC value is taken at time 0.
    const bool smallSignal = IsAcTypeKind(run.AnalysisKindNow());
    // Operating points and DC sweeps: a triggered PWL without a DC value of its own stands at rest.
    const bool resting = !flag || run.operatingPointFlag;
    return ForEachSource(*this, [&](CSpiceSource& source) {
        const bool triggeredWave = source.trigger && source.waveform.function == kSourceFunctionPwl;
        source.timeValueActive = (flag && !(smallSignal && source.waveform.dcGiven) &&
                                  HasTimeForm(source.waveform.function)) ||
                                 (triggeredWave && !flag && !source.waveform.dcGiven);
        if (!source.timeValueActive)
            return kStatusOk;
        if (source.waveform.function == kSourceFunctionPwl)
            if (const int rc = ReadyPwl(source, run.tmax))
                return rc;
        if (triggeredWave && resting)
            return RestingValue(run, source, defaults, &source.timeValue);
        if (triggeredWave && source.triggerSettled)
            source.timeValue = SettledValue(source);
        else
            source.timeValue = SpiceSourceTimeValue(source, run.time, defaults);
        return kStatusOk;
    });
}

int UpdateTriggeredSourceValues(CThread& run)
{
    if (!run.sourceTriggerMark)
        return kStatusOk;
    const CSourceTimeDefaults defaults = SourceTimeDefaults(run);
    return ForEachSource(run, [&](CSpiceSource& source) {
        if (!source.trigger || !source.timeValueActive || source.waveform.function != kSourceFunctionPwl)
            return kStatusOk;
        return RestingValue(run, source, defaults, &source.timeValue);
    });
}

int CSpiceSourceHead::EnterBreakpoints(CThread& run, int flag)
{
    const CSourceTimeDefaults defaults = SourceTimeDefaults(run);
    return ForEachSource(*this, [&](CSpiceSource& source) {
        run.breakpoints.cursor = nullptr;
        // A trigger carried from an earlier run goes on: a fired waveform's corners still to come.
        if (source.trigger && source.triggerCarried)
            return source.triggered ? PwlBreakpointsFrom(run, source, source.triggerTime, run.time) : kStatusOk;
        // The time loop starts: triggers wait for their first turn to non-zero again.
        source.triggerTrue = false;
        source.triggered = false;
        source.triggerSettled = false;
        source.triggerSeen = false;
        source.triggerTime = 0.0;
        if (source.waveform.function == kSourceFunctionPulse)
            return PulseBreakpoints(run, source, defaults, flag);
        if (source.waveform.function == kSourceFunctionPwl)
            return PwlBreakpoints(run, source);
        double corners[2];
        const int count = SourceWaveCorners(source.waveform, defaults, corners);
        double inside[2];
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (corners[i] > 0.0 && corners[i] <= run.tmax)
                inside[kept++] = corners[i];
        return kept ? AddSourceTimeBreakpoints(run, inside, kept, false) : kStatusOk;
    });
}

void CSpiceSourceHead::LimitMaximumStep(const CThread& run, double* step, bool caseStart) const
{
    if (!caseStart)
        return;
    const CSourceTimeDefaults defaults = SourceTimeDefaults(run);
    for (CDeviceInstance* item = head; item; item = item->next) {
        const double limit = SourceStepLimit(static_cast<const CSpiceSource&>(*item).waveform, defaults);
        if (limit > 0.0)
            *step = std::min(*step, limit);
    }
}

int CSpiceSourceHead::AcceptPoint(CThread& run)
{
    AdvanceSourceTriggers(run);
    return kStatusOk;
}

void CSpiceSourceHead::ResetHistories(CThread&)
{
    ForEachSource(*this, [](CSpiceSource& source) {
        source.triggerCarried = false;
        return kStatusOk;
    });
}

void CSpiceSourceHead::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& source = static_cast<const CSpiceSource&>(*item);
        if (!source.trigger)
            continue;
        record.PutFlag(source.triggerSeen);
        record.PutFlag(source.triggerTrue);
        record.PutFlag(source.triggered);
        record.PutFlag(source.triggerSettled);
        record.PutTime(source.triggerTime);
    }
}

int CSpiceSourceHead::TakeHistoryRecords(CThread&, CHistoryRecord& record, bool commit)
{
    struct Taken {
        bool seen = false;
        bool holds = false;
        bool fired = false;
        bool settled = false;
        double time = 0.0;
    };
    std::vector<Taken> taken;
    ForEachSource(*this, [&](CSpiceSource& source) {
        if (!source.trigger || record.Broken())
            return kStatusOk;
        Taken& one = taken.emplace_back();
        one.seen = record.TakeFlag();
        one.holds = record.TakeFlag();
        one.fired = record.TakeFlag();
        one.settled = record.TakeFlag();
        const double sinceEnd = record.Take();
        one.time = sinceEnd + record.Time();
        // A waveform runs or stands at its last point only while its trigger holds, and never
        // both; a trigger not yet evaluated has neither; it fired no later than the run's end.
        if ((one.fired || one.settled) && !one.holds)
            record.MarkBroken();
        if ((one.fired && one.settled) || (!one.seen && one.holds) || sinceEnd > 0.0)
            record.MarkBroken();
        return kStatusOk;
    });
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    ForEachSource(*this, [&](CSpiceSource& source) {
        if (!source.trigger)
            return kStatusOk;
        const Taken& one = taken[index++];
        source.triggerSeen = one.seen;
        source.triggerTrue = one.holds;
        source.triggered = one.fired;
        source.triggerSettled = one.settled;
        source.triggerTime = one.fired ? one.time : 0.0;
        source.triggerCarried = true;
        return kStatusOk;
    });
    return kStatusOk;
}

// ---- pulse and sine sources ----

int CPulseSourceHeader::UpdateSources(CThread& run, int flag)
{
    return ForEachSource<CPulseSourceDevice>(*this, [&](CPulseSourceDevice& source) {
        source.timeValueActive = flag != 0;
        source.timeValue = PulseShapeValue(source.shape, run.time);
        return kStatusOk;
    });
}

int CPulseSourceHeader::EnterBreakpoints(CThread& run, int flag)
{
    return ForEachSource<CPulseSourceDevice>(*this, [&](CPulseSourceDevice& source) {
        run.breakpoints.cursor = nullptr;
        return OwnPulseBreakpoints(run, source, flag);
    });
}

int CSineSourceHeader::UpdateSources(CThread& run, int flag)
{
    return ForEachSource<CSineSourceDevice>(*this, [&](CSineSourceDevice& source) {
        source.timeValueActive = flag != 0;
        source.timeValue = SineShapeValue(source.shape, run.time);
        return kStatusOk;
    });
}

int CSineSourceHeader::EnterBreakpoints(CThread& run, int flag)
{
    return ForEachSource<CSineSourceDevice>(*this, [&](CSineSourceDevice& source) {
        run.breakpoints.cursor = nullptr;
        return OwnSineBreakpoints(run, source, flag);
    });
}

void CSineSourceHeader::LimitMaximumStep(const CThread&, double* step, bool caseStart) const
{
    if (!caseStart)
        return;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const double limit = SineStepLimit(static_cast<const CSineSourceDevice&>(*item).shape);
        if (limit > 0.0)
            *step = std::min(*step, limit);
    }
}

void InstallSourceTimeForms()
{
    SetDeviceExpressionCompiler(kFamilySpiceSource, CompileSourceTriggers);
}
