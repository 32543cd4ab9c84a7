// Timing checks of the edge-triggered flip-flops: preset/clear low width, clock low and high width,
// data and preset/clear setup before the active clock edge, data hold after it.
//
// Each checked flip-flop keeps a block of timing_ (journaled, so a rejected analog step takes its
// changes back): the times the clock last rose and fell, the last active edge, the times preset and
// clear last fell and were released, and per watched pin the final level last seen (to tell a
// change once, however many passes evaluate the device at one time) and, for data pins, the time
// of the last change. A violation waits in pendingViolations_ until its point is accepted.
#include "digital/digital_simulator.h"

#include <algorithm>
#include <limits>

namespace digital {

namespace {

constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();   // no time recorded yet
constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();  // no level seen yet

// The block's layout.
enum : size_t {
    kClockRise, kClockFall, kActiveEdge, kPresetFall, kClearFall, kPresetRelease, kClearRelease,
    kSeenPreset, kSeenClear, kSeenClock, kFixedEntries
};
// Data input i (from input 3 on) has its seen level at kFixedEntries + 2i and its last change after.

bool Checked(const CDigitalDeviceDesc& desc)
{
    return desc.kind >= DeviceKind::kDff && desc.kind <= DeviceKind::kDltch && desc.inputs.size() >= 4 &&
           desc.limits.Any();
}

} // namespace

void CDigitalSimulator::ResetTiming()
{
    timing_.clear();
    timingKinds_.clear();
    pendingViolations_.clear();
    for (CDevice& device : devices_) {
        device.timingStart = -1;
        ResetCheckClauses(device);
        if ((device.desc.kind == DeviceKind::kPinDelay || device.desc.kind == DeviceKind::kConstraint) &&
            device.desc.expression) {
            // Per input-side pin: the level last seen, the time of its last change, that change's code.
            device.timingStart = static_cast<int32_t>(timing_.size());
            const auto pins = static_cast<size_t>(std::max(device.desc.expression->inputSide, 0));
            timing_.resize(timing_.size() + 3 * pins, 0);
            for (size_t i = 0; i < pins; ++i) {
                timing_[static_cast<size_t>(device.timingStart) + 3 * i] = kUnseen;
                timing_[static_cast<size_t>(device.timingStart) + 3 * i + 1] = kNever;
                timing_[static_cast<size_t>(device.timingStart) + 3 * i + 2] = 4;
                timingKinds_.insert(timingKinds_.end(),
                                    {TimingEntry::kValue, TimingEntry::kTimeOrNoneMax, TimingEntry::kValue});
            }
            continue;
        }
        if (!Checked(device.desc))
            continue;
        device.timingStart = static_cast<int32_t>(timing_.size());
        const size_t data = device.desc.inputs.size() - 3;
        timing_.resize(timing_.size() + kFixedEntries + 2 * data, 0);
        uint32_t* block = &timing_[static_cast<size_t>(device.timingStart)];
        block[kActiveEdge] = kNever;
        block[kSeenPreset] = block[kSeenClear] = block[kSeenClock] = kUnseen;
        for (size_t i = 0; i < data; ++i)
            block[kFixedEntries + 2 * i] = kUnseen;
        // The clock's and the controls' times start at 0, a time like any other.
        timingKinds_.insert(timingKinds_.end(), kFixedEntries, TimingEntry::kTime);
        timingKinds_[timingKinds_.size() - kFixedEntries + kActiveEdge] = TimingEntry::kTimeOrNoneMax;
        for (const size_t seen : {kSeenPreset, kSeenClear, kSeenClock})
            timingKinds_[timingKinds_.size() - kFixedEntries + seen] = TimingEntry::kValue;
        for (size_t i = 0; i < data; ++i)
            timingKinds_.insert(timingKinds_.end(), {TimingEntry::kValue, TimingEntry::kTime});
    }
}

void CDigitalSimulator::SetTiming(int32_t index, uint32_t value)
{
    uint32_t& entry = timing_[static_cast<size_t>(index)];
    if (entry == value)
        return;
    Note(JournalKind::kTimingTime, index, entry);
    entry = value;
}

void CDigitalSimulator::Violation(int32_t device, TimingCheck check, TimingPin pin, uint32_t now, uint32_t earlier,
                                  uint32_t required)
{
    CTimingViolation violation;
    violation.device = device;
    violation.check = check;
    violation.pin = pin;
    violation.now = now;
    violation.earlier = earlier;
    violation.required = required;
    if (journaling_) {
        pendingViolations_.push_back(violation);
    } else if (timingSink_) {
        timingSink_(timingContext_, violation);
    }
}

void CDigitalSimulator::CheckFlipFlopTiming(const CDevice& device, uint32_t t)
{
    // Nothing is checked at an operating point or at the start of the run.
    if (device.timingStart < 0 || operatingPoint_ || t == 0)
        return;
    const CDigitalDeviceDesc& desc = device.desc;
    const CTimingLimits& limits = desc.limits;
    const int32_t base = device.timingStart;
    const auto at = [&](size_t entry) { return timing_[static_cast<size_t>(base) + entry]; };
    const auto set = [&](size_t entry, uint32_t value) { SetTiming(base + static_cast<int32_t>(entry), value); };
    const auto finalLevel = [&](size_t input, bool before) {
        const CNode& node = nodes_[static_cast<size_t>(desc.inputs[input])];
        const StateWord word = before ? node.previous : node.current;
        return static_cast<uint32_t>(StrengthOf(word) == 0 ? int{kLevelX} : FinalLevel(LevelOf(word)));
    };
    // The level last seen on a pin (the level before this time point when none was seen yet) and
    // the level now; true when the pin changed since it was last seen.
    const auto changed = [&](size_t input, size_t seenEntry, uint32_t& was, uint32_t& is) {
        was = at(seenEntry) == kUnseen ? finalLevel(input, true) : at(seenEntry);
        is = finalLevel(input, false);
        set(seenEntry, is);
        return was != is;
    };
    const int32_t index = static_cast<int32_t>(&device - devices_.data());
    uint32_t was = 0, is = 0;

    // Preset and clear: the time each falls; at the release the low width.
    const struct {
        size_t input, seen, fall, release;
        TimingPin pin;
    } controls[] = {{0, kSeenPreset, kPresetFall, kPresetRelease, TimingPin::kPreset},
                    {1, kSeenClear, kClearFall, kClearRelease, TimingPin::kClear}};
    for (const auto& control : controls) {
        if (!changed(control.input, control.seen, was, is))
            continue;
        if (is == kLevel0) {
            set(control.fall, t);
        } else if (is == kLevel1 && was == kLevel0) {
            const uint32_t fell = at(control.fall);
            if (limits.presetWidth && t - fell < limits.presetWidth)
                Violation(index, TimingCheck::kPresetWidth, control.pin, t, fell, limits.presetWidth);
            set(control.release, t);
        }
    }

    // The clock: widths at each edge; at the active edge the setup checks.
    const size_t dataCount = desc.inputs.size() - 3;
    const auto dataPin = [&](size_t i) {
        if (desc.kind == DeviceKind::kDff || desc.kind == DeviceKind::kDltch)
            return TimingPin::kD;
        if (desc.kind == DeviceKind::kSrff)
            return i == 0 ? TimingPin::kS : TimingPin::kR;
        return i == 0 ? TimingPin::kJ : TimingPin::kK;
    };
    // Flip-flops are clocked by the rising (D) or falling (JK) clock; latches hold at the fall of
    // their gate, and their gate has no low width.
    const bool latch = desc.kind == DeviceKind::kSrff || desc.kind == DeviceKind::kDltch;
    if (changed(2, kSeenClock, was, is)) {
        bool active = false;
        if (is == kLevel1 && was != kLevel1) {
            const uint32_t fell = at(kClockFall);
            if (!latch && was == kLevel0 && limits.clockLowWidth && t - fell < limits.clockLowWidth)
                Violation(index, TimingCheck::kClockLowWidth, TimingPin::kNone, t, fell, limits.clockLowWidth);
            set(kClockRise, t);
            active = desc.kind == DeviceKind::kDff;
        } else if (is == kLevel0 && was != kLevel0) {
            const uint32_t rose = at(kClockRise);
            if (was == kLevel1 && limits.clockHighWidth && t - rose < limits.clockHighWidth)
                Violation(index, TimingCheck::kClockHighWidth, TimingPin::kNone, t, rose, limits.clockHighWidth);
            set(kClockFall, t);
            active = desc.kind != DeviceKind::kDff;
        }
        // Only an edge that clocks data in (preset and clear both high) has setup times.
        const bool armed = finalLevel(0, false) == kLevel1 && finalLevel(1, false) == kLevel1;
        if (active && armed) {
            for (size_t i = 0; i < dataCount; ++i) {
                const uint32_t change = at(kFixedEntries + 2 * i + 1);
                if (limits.setup && t - change < limits.setup)
                    Violation(index, TimingCheck::kSetup, dataPin(i), t, change, limits.setup);
            }
            for (const auto& control : controls) {
                const uint32_t release = at(control.release);
                if (limits.presetSetup && t - release < limits.presetSetup)
                    Violation(index, TimingCheck::kPresetSetup, control.pin, t, release, limits.presetSetup);
            }
        }
        if (active)
            set(kActiveEdge, t);
    }

    // Data: the time of every change; a change too soon after the last active edge breaks the hold.
    for (size_t i = 0; i < dataCount; ++i) {
        if (!changed(3 + i, kFixedEntries + 2 * i, was, is))
            continue;
        set(kFixedEntries + 2 * i + 1, t);
        const uint32_t edge = at(kActiveEdge);
        // A latch's data is held only while its gate is low.
        if (latch && finalLevel(2, false) != kLevel0)
            continue;
        if (limits.hold && edge != kNever && t - edge < limits.hold)
            Violation(index, TimingCheck::kHold, dataPin(i), t, edge, limits.hold);
    }
}

} // namespace digital
