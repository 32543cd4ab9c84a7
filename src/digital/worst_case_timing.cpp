// Worst-case timing: a device whose delay selector is 4 changes its output somewhere between the
// minimum and the maximum delay. The output shows the change's ambiguity state from t + minimum
// (R on the way to 1, F on the way to 0, X towards X) and its final level from t + maximum.
//
// The plan of one change, from the level m the output is at (or is going to) before it:
//  - towards 1: R at the minimum, 1 at the maximum; when m is F or X the output is already
//    ambiguous and keeps that state until the maximum (no R). Towards 0 the same with F, and R or
//    X as the ambiguous states that are kept.
//  - R or F (an ambiguous input passed on): that state at the minimum and no final level; X in
//    its place when m is the opposite transition or X. A new R while the output is going to F, 1
//    or X (a new F while going to 0, R or X) contradicts it and becomes X.
//  - X: X at the minimum.
//  - into or out of high impedance: X at the driving strength in the window, so the bus shows
//    the uncertainty instead of letting another driver win early.
//  - minimum equal to maximum: no window, the final level at once at that time.
//
// A new value for an output that still has a queued plan:
//  - pulse rejection on (not for delay lines): the queued plan is cancelled. A value with the same
//    final level refines it: the window starts at the earlier of the two starts. A reversal (the
//    final level differs, or high impedance comes or goes) that returns the output to its present
//    value is a pulse shorter than the window: it never reaches the node. Any other reversal plans
//    from the present value; X starts no later than the first queued change would have.
//  - transport (pulse rejection off, delay lines): both changes are kept unless the new window
//    starts before the last queued change lands; the two then overlap and the output is X from the
//    new minimum (the later queued changes dropped) until the new final level.
#include "digital/digital_simulator.h"

#include <algorithm>

namespace digital {

namespace {

constexpr uint64_t kLatestQueuedTime = 2000000000u;

bool Driven(StateWord word) { return StrengthOf(word) != 0; }

} // namespace

void CDigitalSimulator::QueueChange(int32_t output, StateWord value, uint64_t when, uint32_t t)
{
    COutput& out = outputs_[static_cast<size_t>(output)];
    if (when <= t) {
        SetOutputCurrent(output, value);
        SetOutputPending(output, value);
        ResolveNode(out.node);
        return;
    }
    if (when > kLatestQueuedTime)
        return;
    if (PushEvent(output, static_cast<uint32_t>(when), value) != kDigitalOk)
        return;
    SetOutputPending(output, value);
    SetOutputTime(output, static_cast<uint32_t>(when));
}

void CDigitalSimulator::ScheduleWindow(int32_t output, StateWord value, uint32_t early, uint32_t late, bool inertial,
                                       uint32_t t)
{
    if (SettleAtOperatingPoint(output, value))
        return;
    COutput& out = outputs_[static_cast<size_t>(output)];
    early = std::min(early, late);
    int level = LevelOf(value);
    {
        const int going = LevelOf(out.pending);
        if ((level == kLevelR && (going == kLevelF || going == kLevel1 || going == kLevelX)) ||
            (level == kLevelF && (going == kLevel0 || going == kLevelR || going == kLevelX))) {
            level = kLevelX;
            value = MakeWord(kLevelX, StrengthOf(value));
        }
    }
    // The loads on the node slow both ends of the window alike.
    uint64_t load = 0;
    if (Driven(value))
        load = level == kLevel1 || level == kLevelR   ? out.loadRise
               : level == kLevel0 || level == kLevelF ? out.loadFall
                                                      : std::max(out.loadRise, out.loadFall);
    uint64_t start = uint64_t{t} + early + load;
    const uint64_t end = uint64_t{t} + late + load;
    const bool queued = out.pending != out.current && out.scheduledTime > t;
    // The same value again: nothing new, unless an unknown now comes earlier than the queued one.
    if (value == out.pending && !(level == kLevelX && queued && inertial && start < out.scheduledTime))
        return;
    const bool reversal = level == kLevelX || FinalLevel(level) != FinalLevel(LevelOf(out.pending)) ||
                          Driven(value) != Driven(out.pending);
    if (queued && inertial) {
        const uint32_t first = out.windowStart > t ? out.windowStart : out.scheduledTime;
        CancelOutput(output);
        SetOutputWindow(output, 0);
        if (!reversal || level == kLevelX)
            start = std::min<uint64_t>(start, first);
        else if (value == out.current)
            return;   // the pulse is shorter than the window: it never reaches the node
    } else if (queued && start < out.scheduledTime) {
        // Transport: the new window opens before the queued change has landed.
        CancelOutputFrom(output, static_cast<uint32_t>(start));
        const int strength = std::max(StrengthOf(value), StrengthOf(out.pending));
        SetOutputWindow(output, static_cast<uint32_t>(start));
        QueueChange(output, MakeWord(kLevelX, strength), start, t);
        if (level != kLevelX)
            QueueChange(output, value, std::max(end, start), t);
        return;
    }

    // The plan from the level the output is at when the window opens.
    const StateWord from = out.pending;
    const int m = LevelOf(from);
    StateWord ambiguity = value;
    bool final = false;
    if (Driven(value) != Driven(from)) {
        ambiguity = MakeWord(kLevelX, std::max(StrengthOf(value), StrengthOf(from)));
        final = true;
    } else if (level == kLevel1 || level == kLevel0) {
        const int towards = level == kLevel1 ? kLevelR : kLevelF;
        const int opposite = level == kLevel1 ? kLevelF : kLevelR;
        ambiguity = m == opposite || m == kLevelX ? from : MakeWord(towards, StrengthOf(value));
        final = true;
    } else if (level == kLevelR || level == kLevelF) {
        const int opposite = level == kLevelR ? kLevelF : kLevelR;
        if (m == opposite || m == kLevelX)
            ambiguity = MakeWord(kLevelX, StrengthOf(value));
    }
    if (final && start >= end)
        ambiguity = from;   // no window: the final level at the maximum only
    bool planned = false;
    if (ambiguity != from) {
        SetOutputWindow(output, static_cast<uint32_t>(std::min<uint64_t>(start, kLatestQueuedTime)));
        QueueChange(output, ambiguity, start, t);
        planned = true;
    }
    if (final && value != ambiguity) {
        if (!planned)
            SetOutputWindow(output, static_cast<uint32_t>(std::min<uint64_t>(end, kLatestQueuedTime)));
        QueueChange(output, value, end, t);
    }
}

} // namespace digital
