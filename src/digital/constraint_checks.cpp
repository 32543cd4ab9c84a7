// The checks of the CONSTRAINT primitive and of a PINDLY's check sections, run at every
// evaluation of the device in a transient (never at an operating point or at time 0).
//
// Each clause keeps a block of timing_ (journaled, so a rejected analog step takes it back): its
// violation count first, then by kind
//  - SETUP_HOLD: the clock's last final level and the time it took it; per data pin its last level,
//    the time of its last change and of the change before;
//  - WIDTH: the node's last level, the times it last became exactly "1" and exactly "0";
//  - FREQ: the node's last level, the last edge times of the high class ("1", "F") and the low class
//    ("0", "R"), and the armed flags of the maximum- and minimum-frequency warnings.
// A clause whose count reached its ERRORLIMIT is no longer checked. A violation waits with the
// flip-flops' ones until its point is accepted.
#include "digital/digital_simulator.h"

#include <limits>

namespace digital {

namespace {

// Equals no level code it is compared with, so the first level a clause takes in differs from the
// stored one.
constexpr uint32_t kUnseenLevel = std::numeric_limits<uint32_t>::max();
// Stands for "no time yet" in SETUP_HOLD blocks; WIDTH and FREQ blocks use 0 for that.
constexpr uint32_t kNoTime = std::numeric_limits<uint32_t>::max();

// A condition holds when its final level is 1, so an unknown condition counts as false.
bool IsTrue(int level) { return FinalLevel(level) == kLevel1; }

// Whether time a lies after time b. Times are compared by their difference (modulo 2^32), so that
// the times a continued run carries from before its start (which wrap below 0) stay earlier.
bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// The number of entries must agree with the offsets used in ResetCheckClauses and RunCheckClauses,
// which both walk the blocks by this size. A SETUP_HOLD clause with two data pins takes 3 + 3 * 2
// = 9 entries, the second pin's starting at offset 6.
size_t BlockSize(const CCheckClause& clause)
{
    switch (clause.kind) {
    case CheckKind::kSetupHold: return 3 + 3 * clause.data.size();
    case CheckKind::kWidth: return 4;
    case CheckKind::kFrequency: return 6;
    case CheckKind::kGeneral: return 1;
    }
    return 1;
}

} // namespace

// Appends one block per clause to the end of timing_ and notes where the device's first block
// starts; -1 marks a device without clauses, which RunCheckClauses then skips.
void CDigitalSimulator::ResetCheckClauses(CDevice& device)
{
    device.checkStart = -1;
    if (!device.desc.expression || device.desc.expression->clauses.empty())
        return;
    device.checkStart = static_cast<int32_t>(timing_.size());
    using Entry = TimingEntry;
    for (const CCheckClause& clause : device.desc.expression->clauses) {
        const size_t base = timing_.size();
        timing_.resize(base + BlockSize(clause), 0);
        // Grows in step with timing_, so each entry has a kind. The kind tells the state file
        // whether to carry an entry as a plain value or as a time relative to the run's.
        timingKinds_.resize(timing_.size(), Entry::kValue);   // the count, levels and flags
        switch (clause.kind) {
        case CheckKind::kSetupHold:
            timing_[base + 1] = kUnseenLevel;
            timing_[base + 2] = kNoTime;
            // This kind makes the largest value travel as "none" instead of being shifted like a
            // time.
            timingKinds_[base + 2] = Entry::kTimeOrNoneMax;
            for (size_t i = 0; i < clause.data.size(); ++i) {
                timing_[base + 3 + 3 * i] = kUnseenLevel;
                timing_[base + 4 + 3 * i] = kNoTime;
                timing_[base + 5 + 3 * i] = kNoTime;
                timingKinds_[base + 4 + 3 * i] = timingKinds_[base + 5 + 3 * i] = Entry::kTimeOrNoneMax;
            }
            break;
        case CheckKind::kWidth:
            timing_[base + 1] = kUnseenLevel;
            // Both times keep the 0 from the resize, which this kind reads as "none".
            timingKinds_[base + 2] = timingKinds_[base + 3] = Entry::kTimeOrNoneZero;
            break;
        case CheckKind::kFrequency:
            timing_[base + 1] = kUnseenLevel;
            // Both warnings start armed, so the first period out of range is already reported.
            timing_[base + 4] = timing_[base + 5] = 1;
            timingKinds_[base + 2] = timingKinds_[base + 3] = Entry::kTimeOrNoneZero;
            break;
        case CheckKind::kGeneral:
            break;
        }
    }
}

// Each clause compares the present levels with its block first and updates the block afterwards,
// so the checks see the history as it stood before this evaluation.
void CDigitalSimulator::RunCheckClauses(const CDevice& device, uint32_t t, const CPinDelayInputs& inputs)
{
    // With t never 0 here, a stamped edge cannot be mistaken for the 0 that means "none" in WIDTH
    // and FREQ blocks.
    if (device.checkStart < 0 || operatingPoint_ || t == 0)
        return;
    const CExpressionDevice& program = *device.desc.expression;
    const auto index = static_cast<int32_t>(&device - devices_.data());
    const std::vector<uint8_t>& state = *inputs.state;
    const auto level = [&](int32_t name) {
        return name >= 0 && static_cast<size_t>(name) < state.size() ? int{state[static_cast<size_t>(name)]} : int{kLevelX};
    };
    // The final level of a pin's value before this time point.
    const auto previousFinal = [&](int32_t name) {
        if (name < 0 || static_cast<size_t>(name) >= device.desc.inputs.size())
            return int{kLevelX};
        const StateWord word = nodes_[static_cast<size_t>(device.desc.inputs[static_cast<size_t>(name)])].previous;
        return StrengthOf(word) == 0 ? int{kLevelX} : FinalLevel(LevelOf(word));
    };
    size_t base = static_cast<size_t>(device.checkStart);
    // The block is stepped over in the loop header, before c moves on, so a clause left by
    // continue still advances base by its own size.
    for (size_t c = 0; c < program.clauses.size(); base += BlockSize(program.clauses[c]), ++c) {
        const CCheckClause& clause = program.clauses[c];
        const auto at = [&](size_t k) { return timing_[base + k]; };
        const auto set = [&](size_t k, uint32_t value) { SetTiming(static_cast<int32_t>(base + k), value); };
        // A limit of 0 means no limit. The test is made once per clause and evaluation, so several
        // pins failing together are all counted; afterwards the block is frozen, history included.
        if (clause.errorLimit != 0 && at(0) >= clause.errorLimit)
            continue;
        // Counts the violation and hands it on. The earlier time is rebuilt from the measured
        // span, modulo 2^32, so that now - earlier gives the span back: t = 100 and measured = 3
        // give earlier = 97.
        const auto violation = [&](TimingCheck check, int32_t name, uint32_t measured, uint32_t required) {
            set(0, at(0) + 1);
            CTimingViolation v;
            v.device = index;
            v.check = check;
            v.now = t;
            v.earlier = t - measured;
            v.required = required;
            v.clause = static_cast<int32_t>(c);
            v.name = name;
            if (journaling_)
                pendingViolations_.push_back(v);
            else if (timingSink_)
                timingSink_(timingContext_, v);
        };
        switch (clause.kind) {
        case CheckKind::kSetupHold: {
            const int clockNow = FinalLevel(level(clause.clock));
            // An unknown clock is neither a change nor stored, so 1, X, 1 is no edge while 0, X, 1
            // is one.
            const bool clockChanged = clockNow != kLevelX && static_cast<uint32_t>(clockNow) != at(1);
            const bool active = clockNow == (clause.clockEdge == 1 ? kLevel1 : kLevel0);
            // At the active edge the data's setup is checked; at later evaluations with the clock
            // still at its active level, a data change is checked against hold.
            if (active && IsTrue(EvaluateCondition(clause.when, inputs))) {
                if (clockChanged) {
                    for (size_t i = 0; i < clause.data.size(); ++i) {
                        const uint32_t last = at(4 + 3 * i);
                        // A pin that has not changed since its first level has no setup time to
                        // measure.
                        if (last == kNoTime || After(last, t))
                            continue;
                        const int before = previousFinal(clause.data[i]);
                        if (before == kLevelX)
                            continue;
                        uint32_t e = t - last;
                        // Data that changed at the very time of the clock is measured from its
                        // change before when no HOLDTIME is set. With changes at 40 and 100 and
                        // the clock at 100, e is 60 instead of 0.
                        if (last == t && clause.units[kHoldTime] == 0 && at(5 + 3 * i) != kNoTime)
                            e = t - at(5 + 3 * i);
                        if (clause.units[kSetupTime] && e < clause.units[kSetupTime])
                            violation(TimingCheck::kClauseSetup, clause.data[i], e, clause.units[kSetupTime]);
                        // The low and high limits go by the level the data held before this time
                        // point, not by its new one.
                        if (before == kLevel0 && clause.units[kSetupTimeLow] && e < clause.units[kSetupTimeLow])
                            violation(TimingCheck::kClauseSetupLow, clause.data[i], e, clause.units[kSetupTimeLow]);
                        if (before == kLevel1 && clause.units[kSetupTimeHigh] && e < clause.units[kSetupTimeHigh])
                            violation(TimingCheck::kClauseSetupHigh, clause.data[i], e, clause.units[kSetupTimeHigh]);
                    }
                } else if (at(2) != kNoTime && !After(at(2), t)) {
                    for (size_t i = 0; i < clause.data.size(); ++i) {
                        const int now = level(clause.data[i]);
                        // Only a pin whose level differs from the stored one and ends at a known
                        // level can break the hold.
                        if (static_cast<uint32_t>(now) == at(3 + 3 * i) || FinalLevel(now) == kLevelX ||
                            now > kLevelX)
                            continue;
                        const uint32_t e = t - at(2);
                        const int final = FinalLevel(now);
                        if (clause.units[kHoldTime] && e < clause.units[kHoldTime])
                            violation(TimingCheck::kClauseHold, clause.data[i], e, clause.units[kHoldTime]);
                        // Data now going to 1 was being held low, so the low limit applies. A
                        // clock edge at 100, a rise at 103 and a limit of 5 give e = 3, a
                        // violation.
                        if (final == kLevel1 && clause.units[kHoldTimeLow] && e < clause.units[kHoldTimeLow])
                            violation(TimingCheck::kClauseHoldLow, clause.data[i], e, clause.units[kHoldTimeLow]);
                        if (final == kLevel0 && clause.units[kHoldTimeHigh] && e < clause.units[kHoldTimeHigh])
                            violation(TimingCheck::kClauseHoldHigh, clause.data[i], e, clause.units[kHoldTimeHigh]);
                    }
                }
            }
            // The data history is kept whatever the clock and the condition are. Unknown levels
            // are not stored, so 0, X, 0 is no change. Changes at 40 and then 100 leave 100 as the
            // last time and 40 as the one before.
            for (size_t i = 0; i < clause.data.size(); ++i) {
                const int now = level(clause.data[i]);
                if (now >= kLevelX || static_cast<uint32_t>(now) == at(3 + 3 * i))
                    continue;
                const bool first = at(3 + 3 * i) == kUnseenLevel;
                set(3 + 3 * i, static_cast<uint32_t>(now));
                if (first)
                    continue;   // the first level seen is no change
                set(5 + 3 * i, at(4 + 3 * i));
                set(4 + 3 * i, t);
            }
            // Stored only after the checks, which need the old level to recognise the edge.
            if (clockChanged) {
                const bool first = at(1) == kUnseenLevel;
                set(1, static_cast<uint32_t>(clockNow));
                // The first level seen gives no edge time, so no hold is measured from it.
                if (!first)
                    set(2, t);
            }
            break;
        }
        case CheckKind::kWidth: {
            const int now = level(clause.node);
            if (static_cast<uint32_t>(now) == at(1))
                break;
            set(1, static_cast<uint32_t>(now));
            const int final = FinalLevel(now);
            // An unknown level is stored but leaves both start times alone, so a pulse that passes
            // through X on its way to the other level is still measured from its start.
            if (final != kLevel0 && final != kLevel1)
                break;
            const bool when = IsTrue(EvaluateCondition(clause.when, inputs));
            // A level ending at 1 closes the low pulse, but only an exact "1" starts the high one.
            // A node at "0" since 50 that rises at 58 has a low width of 8, a violation if the
            // minimum is 10.
            if (final == kLevel1) {
                const uint32_t t0 = at(3);
                if (when && t0 != 0 && After(t, t0) && clause.units[kMinLow] && t - t0 < clause.units[kMinLow])
                    violation(TimingCheck::kClauseWidthLow, clause.node, t - t0, clause.units[kMinLow]);
                if (now == kLevel1)
                    set(2, t);
            } else {
                const uint32_t t1 = at(2);
                if (when && t1 != 0 && After(t, t1) && clause.units[kMinHigh] && t - t1 < clause.units[kMinHigh])
                    violation(TimingCheck::kClauseWidthHigh, clause.node, t - t1, clause.units[kMinHigh]);
                if (now == kLevel0)
                    set(3, t);
            }
            break;
        }
        case CheckKind::kFrequency: {
            const int now = level(clause.node);
            if (static_cast<uint32_t>(now) == at(1) || now >= kLevelX) {
                if (static_cast<uint32_t>(now) != at(1))
                    set(1, static_cast<uint32_t>(now));
                break;
            }
            set(1, static_cast<uint32_t>(now));
            // A period runs between two edges of the same class: "1" at 10, "0" at 15 and "1" at
            // 30 give 20.
            const size_t edge = now == kLevel1 || now == kLevelF ? 2 : 3;
            const uint32_t l = at(edge);
            // The condition gates the comparison and the flags only; the edge is stamped below in
            // either case, so the next period starts from it.
            if (IsTrue(EvaluateCondition(clause.when, inputs)) && l != 0 && After(t, l)) {
                const uint32_t d = t - l;
                // A run of bad periods is reported once and rearmed by a good one: with a minimum
                // of 20, the periods 15, 15, 25, 15 report the first and the last.
                if (clause.units[kMinPeriod] && d < clause.units[kMinPeriod]) {
                    if (at(4))
                        violation(TimingCheck::kClauseMaxFrequency, clause.node, d, clause.units[kMinPeriod]);
                    set(4, 0);
                } else {
                    set(4, 1);
                }
                if (d > clause.units[kMaxPeriod]) {
                    if (at(5))
                        violation(TimingCheck::kClauseMinFrequency, clause.node, d, clause.units[kMaxPeriod]);
                    set(5, 0);
                } else {
                    set(5, 1);
                }
            }
            set(edge, t);
            break;
        }
        case CheckKind::kGeneral:
            // Counted at every evaluation where the condition holds, not just when it becomes
            // true. It has no node and no times, hence -1 and zeros.
            if (IsTrue(EvaluateCondition(clause.when, inputs)))
                violation(TimingCheck::kClauseGeneral, -1, 0, 0);
            break;
        }
    }
}

} // namespace digital
