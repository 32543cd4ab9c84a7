/*
 * Counts upward crossings of an input expression during a circuit simulation and shows the count,
 * the last trigger's time and the scaled time since it as the voltages of three grounded sources.
 * ExpandTimer builds the device and its sources, and CompileExpressions then compiles the input
 * text. In a run, PrepareLoad renews the elapsed time before each load, LoadDevices only checks
 * that the input evaluates, and AcceptPoint decides on triggers and resets. The last trigger's
 * time is kept in its source alone, so SetSource and SourceValue carry state as well as output.
 */
#include "models/timer_devices.h"

#include "expr/rpn_header.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "models/spice_sources.h"
#include "cirdata/circuit_records.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "netlist/macro_expand.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kCompTimer = 146;
constexpr int kAttrInputExpr = 80;
// The two levels give the trigger hysteresis: an input of 0.5 neither triggers nor releases, so
// ripple just below 1 cannot count a second time until the input has dropped to 1e-6 or less.
constexpr double kTriggerLevel = 0.99999;
constexpr double kReleaseLevel = 1e-6;
constexpr double kResetLevel = 0.9999999;

// A family object of another type gives 0, the answer an empty timer list gives too, and leaves
// status untouched.
int CompileTimers(CThread& run, int* status)
{
    auto* header = dynamic_cast<CTimerHeader*>(&run.deviceFamilies[kFamilyTimer]);
    return header ? header->CompileExpressions(status) : 0;
}

// Both DC values are written together because SourceValue reads back dcWorking alone; a null
// source is passed over.
void SetSource(CSpiceSource* source, double value)
{
    if (source)
        source->dcWorking = source->waveform.dc = value;
}

double SourceValue(const CSpiceSource* source)
{
    return source ? source->dcWorking : 0.0;
}

// The voltage of a node the timer's source drives, in the present, the previous and the last
// accepted solution (the point a continued run starts from shows it).
void SetNodeVoltage(CThread& run, int node, double value)
{
    // Node 0 is ground and has no voltage to set, and an index above the matrix size would write
    // past the present solution.
    if (node <= 0 || node > run.engine.setUp.matrixSize)
        return;
    const auto at = static_cast<size_t>(node);
    if (run.realSolution)
        run.realSolution[at] = value;
    for (std::vector<double>* solution : {&run.engine.setUp.previousSolution, &run.engine.setUp.savedSolutions[0]})
        if (at < solution->size())
            (*solution)[at] = value;
}

} // namespace

CTimerDevice::CTimerDevice() = default;
CTimerDevice::~CTimerDevice() = default;

int CTimerDevice::TerminalNode(char pin) const
{
    switch (pin) {
    case 'E': return elapsedNode;
    case 'C': return countNode;
    case 'L': return lastNode;
    case 'R': return resetNode;
    default: return -1;
    }
}

// Returns the address of the device's own count, so a reader that keeps the pointer sees later
// triggers and resets too.
double* CTimerDevice::OutputValue(const char* name)
{
    return name && std::strcmp(name, "COUNT") == 0 ? &counted : nullptr;
}

// The earlier compiled form is dropped first, so a text that fails to compile leaves input null,
// which LoadDevices and AcceptPoint pass over with a value of 0. A bad expression does not keep
// the other timers from being compiled, but lack of memory ends the loop.
int CTimerHeader::CompileExpressions(int* status)
{
    CThread& run = *owner;
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& timer = static_cast<CTimerDevice&>(*item);
        timer.input.reset();
        if (timer.inputText.empty())
            continue;   // refused by its expansion
        timer.input.reset(new (std::nothrow) CRPNHeader);
        if (!timer.input) {
            result = kStatusOutOfMemory;
            return 1;
        }
        if (const int rc =
                CompileElementExpression(run, timer.element, timer.inputText, *timer.input)) {
            timer.input.reset();
            if (result == kStatusOk)
                result = rc;
            continue;
        }
        NoteRandomDraws(run, *timer.input);
    }
    return head ? 1 : 0;
}

// Needs the element's INITIAL to have been read. The start values agree with PrepareLoad, which at
// T = tstart also computes an elapsed time of 0.
void CTimerHeader::Reset(CThread& run, CTimerDevice& timer)
{
    SetSource(timer.last, run.tstart);
    timer.counted = timer.initial;
    SetSource(timer.count, timer.initial);
    SetSource(timer.elapsed, 0.0);
    timer.triggered = false;
}

void CTimerHeader::ResetHistories(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next)
        Reset(run, static_cast<CTimerDevice&>(*item));
}

void CTimerHeader::PrepareLoad(CThread& run)
{
    // The sources load before this family: the elapsed time is set for the load about to run.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& timer = static_cast<CTimerDevice&>(*item);
        SetSource(timer.elapsed, timer.elapsedScale * (run.time - SourceValue(timer.last)));
    }
}

// The evaluated value is thrown away: a load can belong to a trial solution that is not accepted,
// and counting here could count one crossing several times. Only the status matters, and the first
// failure ends the load.
int CTimerHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CTimerHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (current = head; current; current = current->next) {
            auto& timer = static_cast<CTimerDevice&>(*current);
            double value = 0.0;
            if (timer.input)
                if (const int status =
                        EvaluateElementExpression(run, *timer.input, timer.element, value))
                    return status;
        }
        current = nullptr;
        return kStatusOk;
    });
}

int CTimerHeader::AcceptPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& timer = static_cast<CTimerDevice&>(*item);
        double v = 0.0;
        if (timer.input)
            if (const int status = EvaluateElementExpression(run, *timer.input, timer.element, v))
                return status;
        // The flag makes this an edge test: an input that stays at 1 over many accepted points
        // counts at the first of them only.
        if (!timer.triggered && v >= kTriggerLevel) {
            timer.triggered = true;
            SetSource(timer.last, run.time);
            double count = timer.counted + timer.increment;
            // With a count of 9, INCREMENT 2 and MAX 10 the sum 11 is held at 10. MIN is applied
            // second, so it wins if MAX lies below it.
            if (count > timer.maximum)
                count = timer.maximum;
            if (count < timer.minimum)
                count = timer.minimum;
            timer.counted = count;
            SetSource(timer.count, count);
        }
        if (v <= kReleaseLevel)
            timer.triggered = false;
        // Tested after the trigger, so a point that triggers and resets ends at INITIAL. The
        // trigger flag is left alone, so an input that is still high does not count again after
        // the reset.
        if (SolutionAt(run, timer.resetNode) >= kResetLevel) {
            timer.counted = timer.initial;
            SetSource(timer.count, timer.initial);
            SetSource(timer.elapsed, 0.0);
        }
    }
    return kStatusOk;
}

void CTimerHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& timer = static_cast<const CTimerDevice&>(*item);
        record.Put(timer.counted);
        record.PutFlag(timer.triggered);
        record.PutTime(SourceValue(timer.last));
    }
}

// Works in two passes: the record is first read into temporaries and checked, and the timers
// change only if all of it fits and commit is set. A call without commit is therefore a pure test
// of the record.
int CTimerHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    struct Taken {
        double counted = 0.0;
        bool triggered = false;
        double last = 0.0;
    };
    std::vector<Taken> timers;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        const auto& timer = static_cast<const CTimerDevice&>(*item);
        Taken& taken = timers.emplace_back();
        taken.counted = record.Take();
        taken.triggered = record.TakeFlag();
        // The last trigger's time relative to the writing run's end: never after it.
        const double sinceEnd = record.Take();
        taken.last = sinceEnd + record.Time();
        // A count is INITIAL (the start's, or a reset's) or what a trigger leaves: held at most
        // MAX, then at least MIN.
        const bool reached = taken.counted >= timer.minimum && taken.counted <= std::max(timer.maximum, timer.minimum);
        // With MIN 0, MAX 10 and INITIAL 20, counts of 20 and 7 fit, while 15 marks the record
        // broken. The upper bound is the larger of MAX and MIN because a trigger leaves MIN when
        // MAX lies below it.
        if ((taken.counted != timer.initial && !reached) || sinceEnd > 0.0)
            record.MarkBroken();
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& timer = static_cast<CTimerDevice&>(*item);
        // Both passes walk the list in the same order, so the entry at index belongs to this
        // timer.
        const Taken& taken = timers[index++];
        timer.counted = taken.counted;
        timer.triggered = taken.triggered;
        SetSource(timer.count, taken.counted);
        SetSource(timer.last, taken.last);
        SetSource(timer.elapsed, timer.elapsedScale * (run.time - taken.last));
        // The solution the run goes on from shows LastTime in the writing run's time.
        SetNodeVoltage(run, timer.lastNode, taken.last);
    }
    return kStatusOk;
}

int ExpandTimer(CThread& run, CCirRecord& element)
{
    int pins[4];
    for (int i = 0; i < 4; ++i)
        if ((pins[i] = ElementPinNode(run, element, i)) < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    auto timer = std::unique_ptr<CTimerDevice>(new (std::nothrow) CTimerDevice);
    if (!timer)
        return kStatusOutOfMemory;
    timer->elapsedNode = pins[0];
    timer->countNode = pins[1];
    timer->lastNode = pins[2];
    timer->resetNode = pins[3];
    timer->element = &element;
    timer->component = &element;
    timer->family = kFamilyTimer;
    // Ownership passes to the family here, before the remaining checks. A failure further down
    // leaves the device in the list, which is why CompileExpressions has to cope with an empty
    // input text.
    CTimerDevice* device = timer.release();
    run.deviceFamilies[kFamilyTimer].AddDevice(device);
    element.device = device;
    const std::string name = element.GetAttrValue(CirAttr(kAttrPart));
    CSpiceSourceHead& sources = run.deviceFamilies.spiceSource;
    device->elapsed = sources.NewDevice(device->elapsedNode, 0, true, 0.0, name + ".ElapsedTime");
    device->count = sources.NewDevice(device->countNode, 0, true, 0.0, name + ".Cnt");
    device->last = sources.NewDevice(device->lastNode, 0, true, 0.0, name + ".LastTime");
    if (!device->elapsed || !device->count || !device->last)
        return kStatusOutOfMemory;
    device->inputText = ElementAttributeExpression(run, element, kAttrInputExpr);
    if (device->inputText.empty())
        return ReportElementError(&run, &element, kMsgMissingParamValue, "INPUTEXPR");
    const struct {
        int attribute;
        const char* name;
        double* value;
    } numbers[] = {{81, "ELAPSED_SCALE", &device->elapsedScale},
                   {82, "INCREMENT", &device->increment},
                   {83, "INITIAL", &device->initial},
                   {84, "MIN", &device->minimum},
                   {85, "MAX", &device->maximum}};
    for (const auto& number : numbers) {
        bool given = false;
        if (const int status = ElementAttributeNumber(run, element, number.attribute, number.name,
                                                      given, *number.value))
            return status;
    }
    // Comes last because it copies INITIAL, read just above, into the count and its source, which
    // was created at 0.
    CTimerHeader::Reset(run, *device);
    return kStatusOk;
}

void InstallTimerExpanders()
{
    SetComponentExpander(kCompTimer, &ExpandTimer);
    SetDeviceExpressionCompiler(kFamilyTimer, CompileTimers);
}
