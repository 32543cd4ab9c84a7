#include "models/dac_devices.h"

#include "models/device_support.h"
#include "models/device_load_guard.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/load_state.h"
#include "solver/stamping.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double kShortestSwitchingTime = 1e-12;
constexpr uint8_t kAnalogBreakpoint = 0;

} // namespace

CCurrentRecord* CDacDevice::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

double* CDacDevice::OutputValue(const char* name)
{
    return name && std::strcmp(name, "CODE") == 0 ? &code : nullptr;
}

double CDacDevice::Gain(double halfSteps) const
{
    return halfSteps * 0.5 / std::ldexp(1.0, static_cast<int>(bits.size()));
}

double CDacDevice::GainAt(double t) const
{
    const double tsw = std::max(switchingTime, kShortestSwitchingTime);
    const double share = std::clamp((t - changeTime) / tsw, 0.0, 1.0);
    return Gain(previousCode + share * (code - previousCode));
}

int CDacHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        pairs.Add(dac.out, dac.gnd, &dac, DcPath::kShort);
    }
    return kStatusOk;
}

int CDacHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        if (const int status = run.ReserveBranch(dac.branch, dac.out, dac.gnd))
            return status;
        if (const int status = run.GetMatrixElement(dac.branch, dac.ref))
            return status;
        if (const int status = run.GetMatrixElement(dac.branch, dac.gnd))
            return status;
    }
    return kStatusOk;
}

double CDacHeader::CodeOf(const CThread& run, const CDacDevice& dac) const
{
    if (!inputs)
        return 0.0;
    double halfSteps = 0.0;
    for (const int32_t node : dac.bits) {
        const int state = inputs->BitState(run, node);
        halfSteps = 2.0 * halfSteps + (state == 1 ? 2.0 : state == 0 ? 0.0 : 1.0);
    }
    return halfSteps;
}

int CDacHeader::LoadDevices()
{
    CThread& run = *owner;
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    return GuardedDeviceLoad(run, "CDACHead::LoadDevices", [&](CDeviceInstance*& current) {
        for (current = head; current; current = current->next) {
            auto& dac = static_cast<CDacDevice&>(*current);
            if (!transient && !dac.carried) {
                // The operating point takes the present code at once.
                dac.code = dac.previousCode = dac.codeBefore = CodeOf(run, dac);
                dac.changeTime = dac.timeBefore = run.time;
            }
            dac.gain = transient || dac.carried ? dac.GainAt(run.time) : dac.Gain(dac.code);
            run.AddSourceStamp(dac.branch, 0.0);
            *run.NextElement() -= dac.gain;
            *run.NextElement() += dac.gain;
            dac.currentRecord.present = {SolutionAt(run, dac.branch), 0.0};
        }
        current = nullptr;
        return kStatusOk;
    });
}

int CDacHeader::AcceptPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        dac.carried = false;
        const double now = CodeOf(run, dac);
        if (now == dac.code)
            continue;
        // The ramp starts from where the output stands now.
        const double standing = dac.GainAt(run.time) / dac.Gain(1.0);
        dac.codeBefore = dac.previousCode;
        dac.timeBefore = dac.changeTime;
        dac.previousCode = standing;
        dac.code = now;
        dac.changeTime = run.time;
        const double tsw = std::max(dac.switchingTime, kShortestSwitchingTime);
        if (run.time + tsw <= run.tmax)
            if (const int status = AddBreakpointAtTime(run, run.time + tsw, 0, 0, kAnalogBreakpoint))
                return status;
    }
    return kStatusOk;
}

void CDacHeader::RejectPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        if (dac.changeTime > run.time) {
            dac.code = dac.previousCode;
            dac.previousCode = dac.codeBefore;
            dac.changeTime = dac.timeBefore;
        }
    }
}

void CDacHeader::ResetHistories(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        dac.code = dac.previousCode = dac.codeBefore = 0.0;
        dac.changeTime = dac.timeBefore = run.tstart;
        dac.carried = false;
    }
}

void CDacHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& dac = static_cast<const CDacDevice&>(*item);
        record.Put(dac.code);
        record.Put(dac.previousCode);
        record.PutTime(dac.changeTime);
    }
}

int CDacHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    struct Taken {
        double code = 0.0;
        double previousCode = 0.0;
        double changeTime = 0.0;
    };
    std::vector<Taken> dacs;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        const auto& dac = static_cast<const CDacDevice&>(*item);
        Taken& taken = dacs.emplace_back();
        taken.code = record.Take();
        taken.previousCode = record.Take();
        // The change time relative to the writing run's end: never after it.
        const double sinceEnd = record.Take();
        taken.changeTime = sinceEnd + record.Time();
        // A code counts half steps of the DAC's bits (each 0, 1 for X, or 2); a ramp starts from
        // any level in between.
        const double highest = 2.0 * (std::ldexp(1.0, static_cast<int>(dac.bits.size())) - 1.0);
        if (taken.code < 0.0 || taken.code > highest || taken.code != std::floor(taken.code) ||
            taken.previousCode < 0.0 || taken.previousCode > highest || sinceEnd > 0.0)
            record.MarkBroken();
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        const Taken& taken = dacs[index++];
        dac.code = taken.code;
        dac.previousCode = dac.codeBefore = taken.previousCode;
        dac.changeTime = dac.timeBefore = taken.changeTime;
        dac.gain = dac.GainAt(run.time);
        dac.carried = true;
        // A ramp still on its way ends at a breakpoint, as it does in the run that started it.
        const double end = dac.changeTime + std::max(dac.switchingTime, kShortestSwitchingTime);
        if (end > run.time && end <= run.tmax)
            if (const int status = AddBreakpointAtTime(run, end, 0, 0, kAnalogBreakpoint))
                return status;
    }
    return kStatusOk;
}

int CDacHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& dac = static_cast<CDacDevice&>(*item);
        if (flag != kAcStamp) {
            dac.currentRecord.ac = ac.Value(dac.branch);
            continue;
        }
        const double gain = dac.Gain(dac.code);
        int status = ACAddIncidence(ac, dac.branch, dac.out, dac.gnd);
        if (status == kStatusOk)
            status = ACAddReal(ac, dac.branch, dac.ref, -gain);
        if (status == kStatusOk)
            status = ACAddReal(ac, dac.branch, dac.gnd, gain);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

CDacDevice* NewDacDevice(CThread& run, int out, int ref, int gnd, std::vector<int32_t> bits, double switchingTime)
{
    auto* dac = new (std::nothrow) CDacDevice;
    if (!dac)
        return nullptr;
    dac->out = out;
    dac->ref = ref;
    dac->gnd = gnd;
    dac->bits = std::move(bits);
    dac->switchingTime = switchingTime;
    dac->family = kFamilyDac;
    run.deviceFamilies[kFamilyDac].AddDevice(dac);
    return dac;
}

int RefuseDacWithoutDigitalStates(CThread& run, CCirRecord& element)
{
    return ReportElementError(&run, &element, kMsgDacNeedsDigitalStates);
}
