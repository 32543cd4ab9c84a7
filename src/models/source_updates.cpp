// The run's side of the time-domain sources: present values, breakpoints and the step limit.
#include "engine/transient_loop.h"
#include "models/source_waveforms.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <vector>

namespace {

// AC, DC sweep and stability runs keep no breakpoints.
bool KindKeepsNoBreakpoints(int kind)
{
    return kind == 1 || kind == 2 || kind == 5;
}

template <class Visit>
int ForEachSource(CThread& run, Visit&& visit)
{
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next)
        if (const int status = visit(static_cast<CSpiceSource&>(*item)))
            return status;
    return kStatusOk;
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

int PulseBreakpoints(CThread& run, CSpiceSource& source, const CSourceTimeDefaults& defaults, int flag)
{
    double timing[7];
    PulseTiming(source.waveform, defaults, timing);
    if (flag)
        if (const int status = run.CheckStepCount(timing[6], &source.manyPeriodsWarned, source.component))
            return status;
    double periodStart = 0.0;
    for (;;) {
        uint32_t units = 0;
        const double before = periodStart;
        if (const int status = run.AddPeriodBreakpoints(&periodStart, timing, 0, 0, &units))
            return status;
        // Past the run's end, or a period that does not advance: the corners are in.
        if (units == kUnitsOverflow || units > kRunEndUnits || !(periodStart > before))
            return kStatusOk;
    }
}

int PwlBreakpoints(CThread& run, CSpiceSource& source)
{
    if (const int status = ReadyPwl(source, run.tmax))
        return status;
    const CPwlWave& wave = source.waveform.pwl;
    std::vector<double> corners;
    corners.reserve(wave.points.size());
    for (const CPwlPoint& point : wave.points)
        if (point.time <= run.tmax)
            corners.push_back(point.time);
    return run.AddSourceTimeBreakpoints(corners.data(), static_cast<int>(corners.size()), wave.noBreakpoints);
}

} // namespace

CSourceTimeDefaults CThread::SourceTimeDefaults() const
{
    return {grid.printStep, tmax};
}

int CThread::UpdateSourceValues(int flag)
{
    const CSourceTimeDefaults defaults = SourceTimeDefaults();
    return ForEachSource(*this, [&](CSpiceSource& source) {
        source.timeValueActive = flag && HasTimeForm(source.waveform.function);
        if (!source.timeValueActive)
            return kStatusOk;
        if (source.waveform.function == kSourceFunctionPwl)
            if (const int status = ReadyPwl(source, tmax))
                return status;
        source.timeValue = SourceWaveValue(source.waveform, time, defaults);
        return kStatusOk;
    });
}

int CThread::SourceBreakpoints(int flag)
{
    if (KindKeepsNoBreakpoints(analysisKind))
        return kStatusOk;
    const CSourceTimeDefaults defaults = SourceTimeDefaults();
    // The corners of one source arrive in ascending order: each insertion starts where the last one
    // happened.
    breakpoints.cursorInUse = 1;
    const int status = ForEachSource(*this, [&](CSpiceSource& source) {
        breakpoints.cursor = nullptr;
        if (source.waveform.function == kSourceFunctionPulse)
            return PulseBreakpoints(*this, source, defaults, flag);
        if (source.waveform.function == kSourceFunctionPwl)
            return PwlBreakpoints(*this, source);
        return kStatusOk;
    });
    breakpoints.cursorInUse = 0;
    breakpoints.cursor = nullptr;
    return status;
}

void CThread::ApplySourceStepLimit(double* step) const
{
    const CSourceTimeDefaults defaults = SourceTimeDefaults();
    for (CDeviceInstance* item = deviceFamilies.spiceSource.head; item; item = item->next) {
        const double limit = SourceStepLimit(static_cast<const CSpiceSource&>(*item).waveform, defaults);
        if (limit > 0.0)
            *step = std::min(*step, limit);
    }
}

void InstallSourceTimeForms()
{
    CTransientLoopHooks hooks = TransientLoopHooks();
    hooks.updateSourceValues = [](CThread* run) { return run->UpdateSourceValues(1); };
    hooks.sourceBreakpoints = [](CThread* run) { return run->SourceBreakpoints(1); };
    SetTransientLoopHooks(hooks);
}
