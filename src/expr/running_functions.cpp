// The running functions and the state passes of a compiled expression (see running_functions.h).
#include "expr/running_functions.h"

#include "expr/rpn_header.h"
#include "expr/running_state.h"
#include "expr/expr_run.h"
#include "expr/interpolate.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/safe_math.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr double kStartFactor = 0.999999999999;   // SUM counts x as before its start up to this
constexpr double kTinyDelay = 1e-50;             // GD where the frequency did not move
constexpr double kDegreesPerRadian = 57.29577951308232;
// MINR starts at +1e200 and MAXR at -1e200, so the first ordinary value beats the start and
// becomes the extreme.
constexpr double kExtremeStart = 1e200;
constexpr int32_t kDelayGrowEntries = 250;        // 4000 bytes of 16-byte entries

// sp is the index of the top value itself, not of the free slot above it.
EvalSlot& Top(EvalFrame& f)
{
    return f.stack[f.sp];
}

// Operand i of the k topmost, counted from the deepest: with sp = 7 and k = 3, i = 0 reads slot 5
// and i = 2 reads slot 7. It must be called before CollapseTo, which moves sp. The result is a
// reference into the stack, so the actions copy what they need before they write their result into
// the same slot.
const CComplex& Arg(const EvalFrame& f, int k, int i)
{
    return f.stack[f.sp - k + 1 + i].value;
}

// Drops k - 1 values; the deepest of the k receives the result.
EvalSlot& CollapseTo(EvalFrame& f, int k)
{
    // With sp = 7 and k = 3 the new top is slot 5, the one that held the first operand.
    f.sp -= k - 1;
    return f.stack[f.sp];
}

void SetReal(EvalSlot& slot, double value)
{
    slot.value = {value, 0.0};
}

// The node's record, or null when the operand is not marked as owning one; the actions answer null
// with kStatusNoAction. The cast is not checked, so State must be the type that belongs to the
// node's opcode.
template <typename State>
State* StateOf(CRPNNode& node)
{
    if (node.operand.spare != kOperandOwnsState)
        return nullptr;
    return static_cast<State*>(node.operand.address);
}

// A reset is a state pass with resetPass set as well; resetPass without statePass does not count
// as one.
bool Resetting(const EvalFrame& f)
{
    return f.statePass && f.header.resetPass;
}

// The commit pass: the current values, left by the last ordinary evaluation, become the committed
// ones. It therefore has to follow the evaluation of the accepted point, before another trial
// overwrites them.
bool Committing(const EvalFrame& f)
{
    return f.statePass && !f.header.resetPass;
}

// A breakpoint or history pass: only the operations that take part in it act.
bool PassOnly(const EvalFrame& f)
{
    return f.header.breakpointPass || f.header.historyPass;
}

// A breakpoint or history pass of a function that runs from a start: y passes through, and the
// breakpoint pass asks for the start.
int PassFromStart(EvalFrame& f, EvalSlot& result, const CComplex& y, double start)
{
    result.value = y;
    // The history pass has nothing to add for these functions, so it just reports success.
    return f.header.breakpointPass ? f.run.AddBreakpointAhead(start) : kStatusOk;
}

// The mean height of a trapezoid between two points, for the real and imaginary parts separately.
CComplex Half(const CComplex& a, const CComplex& b)
{
    return {(a.re + b.re) / 2.0, (a.im + b.im) / 2.0};
}

// ---- DELAY's histories ----

struct DelayCountWord {
    // Counts the entries in use including entry 0, which holds this word and not a point: three
    // accepted points give 4. A count of 0 means that no point has been stored yet.
    int32_t count;
    int32_t hint;
};

// The count word lies in the bytes of the time history's entry 0, which is copied out rather than
// read through a cast pointer. A node without a history reads as count 0 and hint 0.
DelayCountWord ReadCountWord(const CDelayState& state)
{
    DelayCountWord word{0, 0};
    if (state.timeHistory)
        std::memcpy(&word, static_cast<const void*>(&state.timeHistory[0]), sizeof word);
    return word;
}

// Does nothing while there is no history, so a caller that needs the word kept must grow the
// histories first.
void WriteCountWord(CDelayState& state, DelayCountWord word)
{
    if (state.timeHistory)
        std::memcpy(static_cast<void*>(&state.timeHistory[0]), &word, sizeof word);
}

} // namespace

// The capacity in entries, worked out from the size of the allocated block, as the state keeps no
// separate field for it. The time history must therefore come from the allocator that str_msize
// can measure. No block means 0.
int32_t EntryCount16(const CDelayState& state)
{
    if (!state.timeHistory)
        return 0;
    return static_cast<int32_t>(str_msize(reinterpret_cast<const char*>(state.timeHistory)) / sizeof(CComplex));
}

// The used entries with entry 0 counted in, so the points lie at 1 up to this count less one.
int32_t DelayEntryCount(const CDelayState& state)
{
    return ReadCountWord(state).count;
}

// Adds 250 entries to both histories, from none to 250, then 500 and so on. When memory runs out
// the old blocks stay as they were. On success the blocks have moved, so pointers taken into them
// before the call no longer hold.
int GrowDelayHistories(CDelayState& state)
{
    // Both blocks are made before either is replaced: the capacity is read from the time history,
    // so the value history must never be the shorter one.
    const int32_t old = EntryCount16(state);
    const auto entries = static_cast<size_t>(old + kDelayGrowEntries);
    auto* times = static_cast<CComplex*>(MyCalloc(entries * sizeof(CComplex)));
    auto* values = static_cast<CComplex*>(MyCalloc(entries * sizeof(CComplex)));
    if (!times || !values) {
        // One of the two may have been allocated, so both are released before the failure is
        // reported.
        MyFree(times);
        MyFree(values);
        return kStatusOutOfMemory;
    }
    // The copy begins at entry 0, so the count word and the value of the present point move along
    // with the stored points.
    if (old > 0) {
        std::memcpy(static_cast<void*>(times), state.timeHistory, static_cast<size_t>(old) * sizeof(CComplex));
        // The length is limited by the value block's own size, since the old capacity was measured
        // on the time block alone.
        const size_t valueBytes = std::min(static_cast<size_t>(old) * sizeof(CComplex),
                                           str_msize(reinterpret_cast<const char*>(state.valueHistory)));
        std::memcpy(static_cast<void*>(values), state.valueHistory, valueBytes);
    }
    // The old blocks are released after their contents have been copied; the state takes over the
    // new ones next.
    ClearDelayState(state);
    state.timeHistory = times;
    state.valueHistory = values;
    return kStatusOk;
}

// Drops the points and the count together, because the count lives inside the time block. Both
// pointers become null, which the other DELAY functions read as "no history", so a second call
// does no harm.
void ClearDelayState(CDelayState& state)
{
    MyFree(state.timeHistory);
    MyFree(state.valueHistory);
    state.timeHistory = nullptr;
    state.valueHistory = nullptr;
}

// Adds the whole number of turns, up to 160 either way, that brings the phase nearest to the
// previous one. With previous = 175 and a phase of -170 the jump is -345; one turn up leaves 15,
// so the result is 190.
double UnwrapPhaseDeg(const CComplex& z, double previous, int plottedPoints)
{
    const double phase = ComplexPhaseDeg(z);
    double offset = 0;
    const double jump = phase - previous;
    // The first plotted point has no predecessor to follow, and a jump of up to 180 degrees is
    // already the nearest one, so both keep the phase as it is.
    if (plottedPoints != 0 && std::fabs(jump) > 180.0) {
        double best = 1e30;
        for (double turn = 360.0; turn <= 57600.0; turn += 360.0) {
            const double down = std::fabs(jump - turn);
            const double up = std::fabs(jump + turn);
            const double bestOrUp = std::min(best, up);
            // Going down must beat both the best so far and going up by the same number of turns;
            // otherwise going up is taken if it improves on the best.
            if (down < bestOrUp) {
                offset = -turn;
                best = down;
            } else if (best > up) {
                offset = turn;
                best = bestOrUp;
            }
        }
    }
    return phase + offset;
}

// ---- the actions ----

// SUM(y, x, start): the trapezoid integral of y over x from the first point (or from the first
// point beyond a given start). The point count is that of the committed points since the reset, so
// evaluations of rejected points leave no trace in it.
int OpSum(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CSumState>(node);
    if (!state)
        return kStatusNoAction;
    // The operands are copied here because CollapseTo gives the result the slot that holds y.
    const CComplex y = Arg(f, 3, 0);
    const double x = Arg(f, 3, 1).re;
    // A run continued from a state-variables file counts from the start the writing run counted
    // from, in its own time.
    const double start = state->startCarried ? state->start : Arg(f, 3, 2).re;
    EvalSlot& result = CollapseTo(f, 3);
    // The point at the start itself is the first point of the integral (the factor alone would put
    // a start of 0 after a point at 0, and the energies would lose their first step).
    const bool beforeStart = state->startGiven && x != start && start * kStartFactor >= x;
    // This test comes before any write to the state, so breakpoint and history passes leave the
    // integral untouched.
    if (PassOnly(f))
        return PassFromStart(f, result, y, start);
    if (f.statePass) {
        // A commit before the start clears the sums just as a reset does, so pointCount stays 0
        // and the first point past the start opens the integral.
        if (f.header.resetPass || beforeStart) {
            // The code's marks stay, and so does the start before it (a carried one until the run
            // starts afresh).
            const CSumState marks = *state;
            *state = CSumState{};
            state->startGiven = marks.startGiven;
            state->overTime = marks.overTime;
            if (!f.header.resetPass) {
                state->startCarried = marks.startCarried;
                state->start = marks.start;
            }
        } else {
            // The values of the last evaluation become the base of the next trapezoid. All three
            // move together, since the next step needs x, y and the integral of the same point.
            state->committedX = state->currentX;
            state->committedY = state->currentY;
            state->committedIntegral = state->currentIntegral;
            ++state->pointCount;
        }
        result.value = state->committedIntegral;
        return kStatusOk;
    }
    CComplex integral;
    // Before the start the integral stays 0 and currentY is not updated; the commit clears the
    // record in that case anyway.
    if (!beforeStart) {
        state->currentY = y;
        // The first point has no left edge and gives 0. Later ones add a trapezoid to the
        // committed integral: from x = 1, y = 2, integral 5 to x = 3, y = 4 the step is 2 * 3 and
        // the result 11.
        if (state->pointCount >= 1) {
            const double dx = x - state->committedX.re;
            const CComplex mean = Half(state->committedY, y);
            integral = {mean.re * dx + state->committedIntegral.re, mean.im * dx + state->committedIntegral.im};
        }
    }
    // Only current values are written here. A repeated trial of the same point starts again from
    // the committed ones, so a rejected step is not added twice.
    state->currentIntegral = integral;
    state->currentX = {x, 0.0};
    state->start = start;
    result.value = integral;
    return kStatusOk;
}

// AVG(y, start) and RMS(y, start): the running trapezoid mean (of the square, then its root) of y
// over the independent variable from start.
int OpAverage(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CAverageState>(node);
    if (!state)
        return kStatusNoAction;
    const CComplex y = Arg(f, 2, 0);
    const double start = state->startCarried ? state->start : Arg(f, 2, 1).re;   // as SUM's
    EvalSlot& result = CollapseTo(f, 2);
    if (PassOnly(f))
        return PassFromStart(f, result, y, start);
    double x = 0.0;
    // The call also fills in x, the independent variable that the rest of the function works with.
    const bool past = f.run.PastRunningStart(start, &x);
    if (f.statePass) {
        if (f.header.resetPass) {
            // Nothing of the previous run may reach the first point of this one.
            *state = CAverageState{};
        } else {
            // The position advances even before the start, whereas the result and y are held at
            // zero until the start is passed.
            state->committedX = state->currentX;
            if (past) {
                state->committedResult = state->currentResult;
                state->committedY = state->currentY;
            } else {
                state->committedResult = {};
                state->committedY = {};
            }
        }
        result.value = state->committedResult;
        return kStatusOk;
    }
    state->currentY = y;
    CComplex value;
    if (past) {
        const double span = x - start;
        // Exactly at the start there is no width to average over, so y itself is the mean and the
        // division by span is avoided.
        if (span == 0.0) {
            value = y;
        } else {
            // The part of the span already covered by the committed result. If the last accepted
            // point lies before the start this is 0, and the new trapezoid is counted from the
            // start only.
            const double before = std::max(state->committedX.re - start, 0.0);
            const double width = span - before;
            if (node.opcode == kOpAvg) {
                // The old mean and the new trapezoid are weighted by their widths. With start 0, a
                // committed mean of 3 and y of 5 at x = 2, then y = 7 at x = 4: (6 * 2 + 3 * 2) /
                // 4 = 4.5.
                const CComplex mean = Half(state->committedY, y);
                value = {(mean.re * width + state->committedResult.re * before) / span,
                         (mean.im * width + state->committedResult.im * before) / span};
            } else {
                // The committed result is already a root, so it is squared again before it is
                // weighted. A committed 3 over width 2, followed by y = 1 at both ends of another
                // 2, gives (1 * 2 + 9 * 2) / 4 = 5, whose root is the result.
                const auto part = [&](double committedY, double present, double committedResult) {
                    return ((committedY * committedY + present * present) / 2.0 * width +
                            committedResult * committedResult * before) /
                           span;
                };
                const double re = part(state->committedY.re, y.re, state->committedResult.re);
                const double im = part(state->committedY.im, y.im, state->committedResult.im);
                // A part that is negative or not a number gives 0 rather than a NaN from the root.
                value = {re >= 0.0 ? std::sqrt(re) : 0.0, im > 0.0 ? std::sqrt(im) : 0.0};
            }
        }
    }
    state->currentX = {x, 0.0};
    state->currentResult = value;
    state->start = start;
    result.value = value;
    return kStatusOk;
}

// DEL(y): y less its value at the last accepted point (0 before the first).
int OpDel(EvalFrame& f, CRPNNode& node)
{
    // In the passes the slot keeps y as it came in; the difference is formed in an ordinary
    // evaluation alone.
    auto* state = StateOf<CDelState>(node);
    if (!state)
        return kStatusNoAction;
    EvalSlot& slot = Top(f);
    if (PassOnly(f))
        return kStatusOk;
    if (Resetting(f)) {
        *state = CDelState{};
        return kStatusOk;
    }
    if (Committing(f)) {
        state->committedY = state->currentY;
        return kStatusOk;
    }
    const CComplex y = slot.value;
    // The difference is taken against the committed value, not the previous trial: with 3
    // committed, trials of 5 and then 4 give 2 and then 1.
    state->currentY = y;
    slot.value = {y.re - state->committedY.re, y.im - state->committedY.im};
    return kStatusOk;
}

// LAST(y, n): y as it was n accepted points back (0 until there were n); n = 0 gives y.
int OpLast(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CLastState>(node);
    if (!state)
        return kStatusNoAction;
    const CComplex y = Arg(f, 2, 0);
    const double count = Arg(f, 2, 1).re;
    // The count is cut to a whole number, so 2.9 means 2. A count below 1, one that is not a
    // number, or a node without a ring gives 0, and then y passes through.
    const int n = count >= 1 && state->ring ? static_cast<int>(count) : 0;
    EvalSlot& result = CollapseTo(f, 2);
    result.value = y;
    if (PassOnly(f))
        return kStatusOk;
    if (Resetting(f)) {
        state->current = {};
        // Zeros in the whole ring are what makes the result 0 until n points have been accepted.
        if (n > 0)
            std::fill(state->ring, state->ring + n, CComplex{});
        return kStatusOk;
    }
    if (Committing(f)) {
        if (n > 0) {
            // The oldest value sits at index 0 and the newest at n - 1. With n = 3, after commits
            // of a, b and c the ring holds a, b, c, and the next evaluation returns a, three
            // points back. With n = 1 nothing is shifted and the one entry is replaced.
            std::copy(state->ring + 1, state->ring + n, state->ring);
            state->ring[n - 1] = state->current;
        }
        return kStatusOk;
    }
    state->current = y;
    if (n > 0)
        result.value = state->ring[0];
    return kStatusOk;
}

// DELAY(y, d): y at T - d, interpolated in the history of accepted points; before the history the
// first stored value, without any history y itself.
int OpDelay(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CDelayState>(node);
    if (!state)
        return kStatusNoAction;
    const CComplex y = Arg(f, 2, 0);
    // A negative delay counts as 0, so DELAY does not look ahead of the present time.
    const double delay = std::max(Arg(f, 2, 1).re, 0.0);
    EvalSlot& result = CollapseTo(f, 2);
    result.value = y;
    CExprRun& run = f.run;
    const double now = run.time;

    // Answered from the delay alone; the histories are neither read nor changed.
    if (f.header.breakpointPass)
        return run.AddDelayBreakpoints(delay);
    if (f.header.historyPass) {
        // The blocks are made by the first ordinary evaluation, so a history pass that comes
        // before one has no value to store and does nothing.
        if (!state->timeHistory)
            return kStatusOk;
        DelayCountWord word = ReadCountWord(*state);
        // Entry 0 is reserved, so the first point goes to entry 1 and the count becomes 2.
        const int32_t k = word.count == 0 ? 1 : word.count;
        // Growing comes before the write, as k may be one past the last entry. The word read above
        // remains right because growing copies entry 0.
        if (k >= EntryCount16(*state))
            if (const int status = GrowDelayHistories(*state))
                return status;
        state->timeHistory[k] = {now, 0.0};
        // The stored value is the one the last ordinary evaluation left in entry 0, not the y of
        // this pass. That evaluation must therefore be the one of the accepted point.
        state->valueHistory[k] = state->valueHistory[0];
        word.count = k + 1;
        WriteCountWord(*state, word);
        return kStatusOk;
    }
    if (Resetting(f)) {
        // The next evaluation starts with a fresh, zeroed pair of blocks.
        ClearDelayState(*state);
        return kStatusOk;
    }

    DelayCountWord word = ReadCountWord(*state);
    const int32_t c = word.count;
    const double t = now - delay;
    int32_t hint = std::max(word.hint, 1);
    double value = y.re;
    // c > 1 means that at least one point is stored. The points occupy entries 1 to c - 1, so
    // these are the first and the last time.
    if (c > 1 && t >= state->timeHistory[1].re && t <= state->timeHistory[c - 1].re) {
        // The stored times ascend: the entry pair that brackets t.
        const CComplex* first = state->timeHistory + 1;
        const CComplex* last = state->timeHistory + c;
        // Finds the first stored time later than t; the entry before it is the left end of the
        // pair. With times 0, 1, 2, 3 in entries 1 to 4 and t = 1.5 this is entry 3, so h = 2.
        const CComplex* after =
            std::upper_bound(first, last, t, [](double v, const CComplex& entry) { return v < entry.re; });
        int32_t h = static_cast<int32_t>(after - state->timeHistory) - 1;
        // When t equals the last time the search runs to the end, and h would have no right
        // neighbour. The limit c - 2 moves it back one: for c = 5, from 4 to 3.
        h = std::clamp(h, int32_t{1}, c - 2 >= 1 ? c - 2 : int32_t{1});
        // A single stored point has no pair to interpolate between, and t can only be equal to its
        // time here.
        if (c == 2) {
            value = state->valueHistory[1].re;
        } else {
            value = LinearInterpolate(state->valueHistory[h].re, state->valueHistory[h + 1].re, t,
                                      state->timeHistory[h].re, state->timeHistory[h + 1].re);
        }
        hint = h;
    } else if (c > 1 && t >= 0.0 && t > state->timeHistory[c - 1].re) {
        // t lies between the last accepted point and the present one, which is not in the history
        // yet, so y itself serves as the right end. With 10 stored at time 2, y = 20 at time 3 and
        // a delay of 0.5, the result is 15.
        value = LinearInterpolate(state->valueHistory[c - 1].re, y.re, t, state->timeHistory[c - 1].re, now);
        hint = 1;
    } else {
        value = c > 1 ? state->valueHistory[1].re : y.re;
        hint = 1;
    }
    // The result is real: the imaginary part of y is stored in the history but not returned.
    result.value = {value, 0.0};
    // On the first evaluation both sides are 0, so this is also where the blocks are created. It
    // must come before the write to entry 0 below.
    if (c >= EntryCount16(*state))
        if (const int status = GrowDelayHistories(*state))
            return status;
    // Keeps y for the history pass, which appends it if the point is accepted. A further trial
    // simply overwrites it.
    state->valueHistory[0] = y;
    word = ReadCountWord(*state);
    word.hint = std::max(hint, 1);
    WriteCountWord(*state, word);
    return kStatusOk;
}

// PH(z): the unwrapped phase in degrees against the phase the last accepted point committed.
int OpPhase(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CPhaseState>(node);
    if (!state)
        return kStatusNoAction;
    // The passes return the phase of the last evaluation and do not unwrap z anew.
    if (PassOnly(f)) {
        SetReal(Top(f), state->currentPhase.re);
        return kStatusOk;
    }
    if (f.statePass) {
        state->committedPhase = f.header.resetPass ? CComplex{} : state->currentPhase;
        SetReal(Top(f), state->currentPhase.re);
        return kStatusOk;
    }
    // Each trial is unwrapped against the committed phase, so a rejected point cannot shift the
    // following ones by a turn.
    const double phase = UnwrapPhaseDeg(Top(f).value, state->committedPhase.re, f.run.plottedPointCounter);
    state->currentPhase = {phase, 0.0};
    SetReal(Top(f), phase);
    return kStatusOk;
}

// GD(z): the group delay -dφ/dω in seconds from the committed phase and the previous frequency; a
// value more than five times off its neighbour is taken as a wrap artefact and extrapolated.
int OpGroupDelay(EvalFrame& f, CRPNNode& node)
{
    auto* state = StateOf<CGroupDelayState>(node);
    if (!state)
        return kStatusNoAction;
    EvalSlot& slot = Top(f);
    if (PassOnly(f)) {
        SetReal(slot, state->currentDelay);
        return kStatusOk;
    }
    if (Resetting(f)) {
        // The two earlier delays restart at 1.0, not at 0.
        state->previousDelay = 1.0;
        state->delayBefore = 1.0;
        state->committedPhase = {};
        SetReal(slot, state->currentDelay);
        return kStatusOk;
    }
    if (Committing(f)) {
        state->committedPhase = state->currentPhase;
        // The order matters: delayBefore has to take the old previousDelay before that is
        // overwritten with the current delay.
        state->delayBefore = state->previousDelay;
        state->previousDelay = state->currentDelay;
        SetReal(slot, state->currentDelay);
        return kStatusOk;
    }
    const CExprRun& run = f.run;
    const double step = run.frequency - run.previousFrequency;
    const double phase = UnwrapPhaseDeg(slot.value, state->committedPhase.re, run.plottedPointCounter);
    double delay = kTinyDelay;
    // Without a frequency step the slope cannot be formed, and the tiny constant stands in for it.
    if (step != 0.0) {
        // Degrees become radians and the frequency step becomes an angular one. A phase that falls
        // by 36 degrees, a tenth of a turn, over 100 Hz gives 0.1 / 100 = 0.001 s.
        delay = -((phase - state->committedPhase.re) / kDegreesPerRadian) * (1.0 / (2.0 * std::numbers::pi)) / step;
        // Dividing by the smaller magnitude means that only growth can exceed the limit: from
        // 0.001 to 0.006 the ratio is 6, while a delay smaller than the previous one gives 1 and
        // is kept.
        const double smaller = std::min(std::fabs(state->previousDelay), std::fabs(delay));
        const double previousStep = run.previousFrequency - run.frequencyBefore;
        // The replacement needs two earlier delays and a nonzero step between them. It continues
        // their line: with 2 and then 3 at equal steps the new delay becomes 4.
        if (smaller != 0.0 && run.plottedPointCounter > 2 && std::fabs(delay) / smaller > 5.0 && previousStep != 0.0)
            delay = state->previousDelay + (state->previousDelay - state->delayBefore) * step / previousStep;
    }
    state->currentDelay = delay;
    state->currentPhase = {phase, 0.0};
    SetReal(slot, delay);
    return kStatusOk;
}

// MINR(x), MAXR(x): the running extreme of x (its magnitude when complex). The commit is
// CRPNHeader::CommitExtremes, not the commit pass.
int OpRunningExtreme(EvalFrame& f, CRPNNode& node)
{
    // In the passes the slot receives the current extreme, not x.
    auto* state = StateOf<CExtremeState>(node);
    if (!state)
        return kStatusNoAction;
    const bool minimum = node.opcode == kOpMinR;
    EvalSlot& slot = Top(f);
    if (PassOnly(f)) {
        SetReal(slot, state->current.re);
        return kStatusOk;
    }
    if (f.statePass) {
        if (f.header.resetPass) {
            // Both values are set, so the pass itself already returns the start value.
            const double start = minimum ? kExtremeStart : -kExtremeStart;
            state->committed = {start, 0.0};
            state->current = {start, 0.0};
        }
        SetReal(slot, state->current.re);
        return kStatusOk;
    }
    // The comparison is with the committed extreme, so a rejected trial's peak is forgotten. A
    // value that is not a number loses either comparison and leaves the extreme as it was.
    const double v = slot.value.RealOrAbs();
    const double committed = state->committed.re;
    double value = committed;
    // While extremes are held, x is ignored and the committed value is returned.
    if (!f.header.holdExtremes)
        value = minimum ? (v < committed ? v : committed) : (v > committed ? v : committed);
    state->current = {value, 0.0};
    SetReal(slot, value);
    return kStatusOk;
}

// RNDI(a): the value the run drew for the node at the last multiple of a (in place of a).
int OpIntervalRandom(EvalFrame& f, CRPNNode& node)
{
    // There is no state record and no test for a pass: every kind of evaluation returns the number
    // stored in the node.
    SetReal(Top(f), node.operand.value);
    return kStatusOk;
}

// ---- the passes of a header ----

namespace {

// The pass selectors of a header and of the sub-expressions it evaluates (DER operands, SERIES
// bodies, preludes), which run their own code and would otherwise see a normal evaluation.
void SetPassBytes(CRPNHeader& header, uint8_t reset, uint8_t state, uint8_t breakpoint, uint8_t history)
{
    header.resetPass = reset;
    header.statePass = state;
    header.breakpointPass = breakpoint;
    header.historyPass = history;
    for (auto& nested : header.nested)
        SetPassBytes(*nested, reset, state, breakpoint, history);
    for (auto& prelude : header.preludes)
        SetPassBytes(*prelude, reset, state, breakpoint, history);
}

// Sets the selectors for one evaluation and clears them on the way out, also when the evaluation
// returns an error. The destructor writes zeros and does not restore earlier values, so scopes
// must not be nested over the same header.
class PassScope {
public:
    PassScope(CRPNHeader& header, uint8_t reset, uint8_t state, uint8_t breakpoint, uint8_t history)
        : header_(header)
    {
        SetPassBytes(header_, reset, state, breakpoint, history);
    }
    ~PassScope() { SetPassBytes(header_, 0, 0, 0, 0); }
    // A copy would clear the selectors at its own end, while the first scope's pass might still be
    // going on.
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    CRPNHeader& header_;
};

// Visits the header's own nodes first, then the nested expressions and the preludes at every
// depth. The visitor is passed by value, so results have to leave it through captured references,
// and it cannot end the walk early.
template <typename Visit>
void ForEachCode(CRPNHeader& header, Visit visit)
{
    for (CRPNNode* node = header.code.head; node; node = node->next)
        visit(*node);
    for (auto& nested : header.nested)
        ForEachCode(*nested, visit);
    for (auto& prelude : header.preludes)
        ForEachCode(*prelude, visit);
}

// The value of a plain operand (a constant, a double, an integer or a stored state); false for
// other nodes.
bool PlainOperandValue(const CRPNNode& node, const CExprRun* run, double& value)
{
    switch (node.opcode) {
    case kOpConst:
        value = node.operand.value;
        return true;
    case kOpVarRef:
        if (!node.operand.address)
            return false;
        // The variable is read at the moment of the call; a later change of it is not seen by
        // whoever kept the value.
        value = *static_cast<const double*>(node.operand.address);
        return true;
    case kOpIVarRef:
        if (!node.operand.address)
            return false;
        value = *static_cast<const int32_t*>(node.operand.address);
        return true;
    case kOpQState:
        // A stored state can be read only with a run whose state vector covers the index;
        // otherwise the operand counts as not plain.
        if (!run || !run->stateVector || node.operand.index < 0 || node.operand.index >= run->stateCount)
            return false;
        value = run->stateVector[node.operand.index];
        return true;
    default:
        return false;
    }
}

// Tells whether the header's flags announce random nodes of this opcode, so that the others need
// not be walked. Opcodes without a case of their own share the last flag.
bool RefreshFlagsMatch(const CRPNHeader& header, int opcode)
{
    switch (opcode) {
    case kOpRnd:
        return (header.flags2 & 0x8) != 0;
    case kOpRndR:
        return (header.flags2 & 0x2000) != 0;
    default:
        return (header.flags2 & 0x4) != 0;
    }
}

} // namespace

// Runs one pass by evaluating the whole expression with the selectors set: kind 4 is the history
// pass, 1 the breakpoint pass, 2 the reset, and other kinds commit. The flag tests skip headers
// that have nothing to do in the pass. The Fourier store is handed on only for reset and commit.
int CRPNHeader::RunStatePass(int kind, CFourierStore* store)
{
    if (kind == 4) {
        if (!(flags2 & 0x100))
            return kStatusOk;
        PassScope scope(*this, 0, 0, 0, 1);
        return gettotal(nullptr, nullptr, nullptr);
    }
    if (kind == 1) {
        if (!(flags2 & 0x100) && !(flags & 0x200000))
            return kStatusOk;
        PassScope scope(*this, 0, 0, 1, 0);
        return gettotal(nullptr, nullptr, nullptr);
    }
    if (!(flags & 0x200000) && !(flags & 0x80000) && !(flags2 & 0x40))
        return kStatusOk;
    // Reset and commit are both state passes; resetPass alone tells them apart.
    PassScope scope(*this, kind == 2 ? 1 : 0, 1, 0, 0);
    return gettotal(nullptr, nullptr, store);
}

// Works on the code without evaluating it, so it finds only arguments that stand as a plain
// operand directly before the node. Computed arguments add no breakpoint.
int CRPNHeader::AddStepBreakpoints()
{
    if (!run || !(flags & (0x20000000 | 0x40000000)))
        return kStatusOk;
    int status = kStatusOk;
    ForEachCode(*this, [&](CRPNNode& node) {
        // The walk cannot be broken off, so after a failure the remaining nodes are passed over
        // and the first error is what returns.
        if (status != kStatusOk || (node.opcode != kOpStp && node.opcode != kOpImpulse) || !node.prev)
            return;
        double argument = 0.0;
        if (!PlainOperandValue(*node.prev, run, argument))
            return;
        if (node.opcode == kOpStp) {
            status = run->AddAnalogBreakpointAt(argument);
            return;
        }
        // The argument is the reciprocal of the width, with 1e-9 in place of a division by 0. An
        // argument of 1e6 gives a width of 1e-6 and a ramp of 1e-10, hence breakpoints at 1e-10,
        // 1.0001e-6 and 1.0002e-6.
        const double width = argument == 0.0 ? 1e-9 : 1.0 / argument;
        const double ramp = width * 1e-4;
        for (const double t : {ramp, ramp + width, 2.0 * ramp + width})
            if (status == kStatusOk)
                status = run->AddAnalogBreakpointAt(t);
    });
    return status;
}

void CRPNHeader::RefreshRandomNodes(int opcode)
{
    if (!run || !RefreshFlagsMatch(*this, opcode))
        return;
    // The sub-expressions draw from this header's run too, whatever run they carry themselves.
    CExprRun* owner = run;
    const auto refresh = [owner, opcode](CRPNHeader& header) {
        for (CRPNNode* node = header.code.head; node; node = node->next) {
            if (node->opcode != opcode)
                continue;
            CRPNNode* partner = node->next;
            // Two operands followed directly by a Gauss function form a pair, and their numbers
            // have to be drawn together.
            const bool gaussPair = partner && partner->next &&
                                   (partner->next->opcode == kOpGauss || partner->next->opcode == kOpAGauss);
            if (gaussPair) {
                double u1 = 0.5;
                double u2 = 0.5;
                DrawGaussPair([owner] { return owner->Random(); }, u1, u2);
                node->operand.value = u1;
                partner->operand.value = u2;
                // Steps over the partner; otherwise the loop could draw it again and break the
                // pair.
                node = partner;
            } else {
                node->operand.value = owner->Random();
            }
        }
    };
    refresh(*this);
    for (auto& nested : nested)
        refresh(*nested);
    for (auto& prelude : preludes)
        refresh(*prelude);
}

// Reads the intervals once, at registration. The table keeps plain pointers to the nodes, so its
// entries must not outlive the header's code.
void CRPNHeader::RegisterIntervalRandoms(std::vector<CIntervalRandom>& table)
{
    ForEachCode(*this, [&](CRPNNode& node) {
        if (node.opcode != kOpRndI)
            return;
        double interval = 0.0;
        // An interval that cannot be read is entered as 0; the node is registered all the same.
        if (!node.prev || !PlainOperandValue(*node.prev, run, interval))
            interval = 0.0;
        table.push_back(CIntervalRandom{&node, interval});
    });
}

// Moves the current extremes into the committed ones, in the sub-expressions too. It should follow
// the evaluation of the point that is to count, since it takes whatever that left behind.
void CRPNHeader::CommitExtremes()
{
    if (!(flags2 & 0x80))
        return;
    ForEachCode(*this, [](CRPNNode& node) {
        if (node.opcode != kOpMinR && node.opcode != kOpMaxR)
            return;
        auto* state = StateOf<CExtremeState>(node);
        if (!state)
            return;
        // Committed values move in one direction only: for MINR with 4 committed, a current 3 is
        // taken and a current 5 is not.
        const bool lower = state->current.re < state->committed.re;
        if ((node.opcode == kOpMinR && lower) || (node.opcode == kOpMaxR && state->current.re > state->committed.re))
            state->committed = state->current;
    });
}

namespace {

// The opcodes whose operand can own a state record. An opcode added here also needs its cases in
// WriteRunningStates and TakeNodeState, as the latter rejects any it does not know.
bool IsStatefulOpcode(int opcode)
{
    switch (opcode) {
    case kOpPh:
    case kOpGd:
    case kOpSum:
    case kOpDel:
    case kOpRms:
    case kOpAvg:
    case kOpLast:
    case kOpMinR:
    case kOpMaxR:
    case kOpDelay:
        return true;
    default:
        return false;
    }
}

} // namespace

// Lets a newly compiled expression carry on with the states of the one it replaces. The operands
// are swapped, not copied, so each record still has exactly one owner.
void HandOverRunningStates(CRPNHeader& fresh, CRPNHeader& old)
{
    // A different number of nodes means different code, and nothing is handed over. If the opcodes
    // part later on, the loop stops there and the nodes before that place keep the swapped states.
    if (fresh.code.count != old.code.count)
        return;
    CRPNNode* a = fresh.code.head;
    CRPNNode* b = old.code.head;
    for (; a && b && a->opcode == b->opcode; a = a->next, b = b->next)
        if (IsStatefulOpcode(a->opcode))
            std::swap(a->operand, b->operand);
}

// Copies the states out, so that they outlast the header. If memory runs out, out may already hold
// the records of the first nodes.
int KeepRunningStates(const CRPNHeader& header, std::vector<CKeptRunningState>& out)
{
    int32_t position = 0;
    try {
        // The position counts all nodes, not just the stateful ones, and advances on continue as
        // well, so GiveRunningState can find the node by stepping along the code.
        for (const CRPNNode* node = header.code.head; node; node = node->next, ++position) {
            if (!IsStatefulOpcode(node->opcode) || node->operand.spare != kOperandOwnsState || !node->operand.address)
                continue;
            CKeptRunningState kept;
            kept.opcode = node->opcode;
            kept.position = position;
            const auto* bytes = static_cast<const unsigned char*>(node->operand.address);
            // The raw bytes of LAST and DELAY include pointers to blocks the node still owns.
            // Those must not be used from the copy, which is why the contents are copied
            // separately below.
            kept.record.assign(bytes, bytes + StateRecordSize(node->opcode));
            if (node->opcode == kOpLast) {
                const auto* state = static_cast<const CLastState*>(node->operand.address);
                const double n = node->prev && node->prev->opcode == kOpConst ? node->prev->operand.value : 0.0;
                if (state->ring && n >= 1)
                    kept.first.assign(state->ring, state->ring + static_cast<size_t>(n));
            } else if (node->opcode == kOpDelay) {
                const auto* state = static_cast<const CDelayState*>(node->operand.address);
                // The whole capacity is copied, entry 0 included, so the count word needs no field
                // of its own.
                const auto entries = static_cast<size_t>(EntryCount16(*state));
                if (entries > 0) {
                    kept.first.assign(state->timeHistory, state->timeHistory + entries);
                    kept.second.assign(state->valueHistory, state->valueHistory + entries);
                }
            }
            out.push_back(std::move(kept));
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Puts one kept state into the node at the same position. A node that does not match is no error:
// the status is still kStatusOk, and given stays false.
int GiveRunningState(CRPNHeader& header, const CKeptRunningState& kept, bool* given)
{
    *given = false;
    CRPNNode* node = header.code.head;
    for (int32_t position = 0; node && position < kept.position; ++position)
        node = node->next;
    if (!node || node->opcode != kept.opcode || node->operand.spare != kOperandOwnsState || !node->operand.address ||
        kept.record.size() != StateRecordSize(node->opcode))
        return kStatusOk;
    void* record = node->operand.address;
    switch (node->opcode) {
    case kOpLast: {
        // The values go into the node's own ring; its length is the count the code gives.
        auto* state = static_cast<CLastState*>(record);
        const double n = node->prev && node->prev->opcode == kOpConst ? node->prev->operand.value : 0.0;
        const size_t count = state->ring && n >= 1 ? static_cast<size_t>(n) : 0;
        // A ring of another length cannot take the values, so the node keeps its own state.
        if (count != kept.first.size())
            return kStatusOk;
        std::copy(kept.first.begin(), kept.first.end(), state->ring);
        // Only current is taken from the saved record; copying all of it would replace the node's
        // ring pointer with that of the old header.
        CLastState saved;
        std::memcpy(&saved, kept.record.data(), sizeof saved);
        state->current = saved.current;
        break;
    }
    case kOpDelay: {
        auto* state = static_cast<CDelayState*>(record);
        ClearDelayState(*state);
        // An empty copy leaves the node without a history, the same as after a reset.
        if (!kept.first.empty()) {
            const size_t bytes = kept.first.size() * sizeof(CComplex);
            state->timeHistory = static_cast<CComplex*>(MyCalloc(bytes));
            state->valueHistory = static_cast<CComplex*>(MyCalloc(bytes));
            if (!state->timeHistory || !state->valueHistory) {
                ClearDelayState(*state);
                return kStatusOutOfMemory;
            }
            // Entry 0 brings the count word along, so the points are in use at once.
            std::copy(kept.first.begin(), kept.first.end(), state->timeHistory);
            std::copy(kept.second.begin(), kept.second.end(), state->valueHistory);
        }
        break;
    }
    case kOpSum: {
        // The marks are the code's own.
        auto* state = static_cast<CSumState*>(record);
        // Saved first, because the copy below overwrites the whole record.
        const uint8_t startGiven = state->startGiven;
        const uint8_t overTime = state->overTime;
        std::memcpy(record, kept.record.data(), kept.record.size());
        state->startGiven = startGiven;
        state->overTime = overTime;
        break;
    }
    default:
        // A plain copy of the bytes does for records that own no memory; a state type with a
        // pointer of its own would need a separate case.
        std::memcpy(record, kept.record.data(), kept.record.size());
        break;
    }
    *given = true;
    return kStatusOk;
}

namespace {

// The stateful nodes of a header that own their records, with their places in the code.
template <class Node, class Visit>
void ForEachOwnedState(Node* head, Visit visit)
{
    // Writing and reading both go through this walk and so agree on order and positions. It covers
    // the list it is given, not the nested expressions.
    int32_t position = 0;
    for (Node* node = head; node; node = node->next, ++position)
        if (IsStatefulOpcode(node->opcode) && node->operand.spare == kOperandOwnsState && node->operand.address)
            visit(*node, position);
}

// LAST's length: the constant before it (0: none, the node gives y itself).
size_t LastLength(const CRPNNode& node)
{
    const double n = node.prev && node.prev->opcode == kOpConst ? node.prev->operand.value : 0.0;
    const auto* state = static_cast<const CLastState*>(node.operand.address);
    return state->ring && n >= 1 ? static_cast<size_t>(n) : 0;
}

void PutComplex(std::vector<double>& out, const CComplex& z)
{
    out.push_back(z.re);
    out.push_back(z.im);
}

// Reads the values WriteRunningStates wrote, in order; any read past the end or of a value that is
// no number marks them as not fitting.
class CStateValues {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit CStateValues(const std::vector<double>& values) : values_(values) {}
    double Take()
    {
        if (at_ >= values_.size() || !std::isfinite(values_[at_])) {
            fits_ = false;
            // Moving to the end makes all later reads fail too, so a caller may read on and test
            // Fits once afterwards.
            at_ = values_.size();
            return 0.0;
        }
        return values_[at_++];
    }
    CComplex TakeComplex()
    {
        const double re = Take();
        return {re, Take()};
    }
    // A count that the rest can hold with entrySize values each.
    size_t TakeCount(size_t entrySize)
    {
        const double value = Take();
        // Refuses negative and fractional counts and those the rest cannot hold, before anyone
        // allocates by them. With 10 values left and 3 per entry, 3 passes and 4 fails.
        if (!(value >= 0.0) || value != std::floor(value) ||
            value * static_cast<double>(entrySize) > static_cast<double>(values_.size() - at_)) {
            fits_ = false;
            return 0;
        }
        return static_cast<size_t>(value);
    }
    void Fail() { fits_ = false; }
    bool Fits() const { return fits_; }
    // Leftover values are a misfit as well, since they belong to other code.
    bool Complete() const { return fits_ && at_ == values_.size(); }

private:
    const std::vector<double>& values_;
    size_t at_ = 0;
    bool fits_ = true;
};

// One node's values: checked against the node, and with commit taken into it. 0 or 15002.
int TakeNodeState(CRPNNode& node, CStateValues& in, double origin, bool commit)
{
    void* record = node.operand.address;
    switch (node.opcode) {
    case kOpDel: {
        // Values are read before commit is tested, so a mere check moves through the list exactly
        // as a real read does.
        const CComplex y = in.TakeComplex();
        if (commit)
            static_cast<CDelState*>(record)->committedY = static_cast<CDelState*>(record)->currentY = y;
        return kStatusOk;
    }
    case kOpLast: {
        auto* state = static_cast<CLastState*>(record);
        const size_t n = LastLength(node);
        if (in.TakeCount(2) != n) {
            // A misfit is recorded in the reader and not in the status, which is left for running
            // out of memory.
            in.Fail();
            return kStatusOk;
        }
        for (size_t i = 0; i < n; ++i) {
            const CComplex value = in.TakeComplex();
            if (commit)
                state->ring[i] = value;
        }
        return kStatusOk;
    }
    case kOpMinR:
    case kOpMaxR: {
        const CComplex extreme = in.TakeComplex();
        if (commit)
            static_cast<CExtremeState*>(record)->committed = static_cast<CExtremeState*>(record)->current = extreme;
        return kStatusOk;
    }
    case kOpPh: {
        const CComplex phase = in.TakeComplex();
        if (commit)
            static_cast<CPhaseState*>(record)->committedPhase = static_cast<CPhaseState*>(record)->currentPhase = phase;
        return kStatusOk;
    }
    case kOpGd: {
        auto* state = static_cast<CGroupDelayState*>(record);
        const CComplex phase = in.TakeComplex();
        const double previous = in.Take();
        const double before = in.Take();
        if (commit) {
            // Committed and current are set alike, so a pass that comes before the next evaluation
            // finds matching values.
            state->committedPhase = state->currentPhase = phase;
            state->currentDelay = state->previousDelay = previous;
            state->delayBefore = before;
        }
        return kStatusOk;
    }
    case kOpDelay: {
        auto* state = static_cast<CDelayState*>(record);
        const size_t n = in.TakeCount(3);
        std::vector<double> times(n);
        std::vector<CComplex> values(n);
        for (size_t i = 0; i < n; ++i) {
            // Times are stored relative to the end of the writing run and so are at most 0. A
            // point at 4 in a run that ended at 5 is stored as -1, and with an origin of 0 it lies
            // at -1 in the new run.
            const double since = in.Take();
            times[i] = since + origin;
            values[i] = in.TakeComplex();
            // The accepted points ascend, up to the writing run's end.
            if (since > 0.0 || (i > 0 && times[i] < times[i - 1]))
                in.Fail();
        }
        // Read even when there are no points, because it is written in every case.
        const CComplex last = in.TakeComplex();
        // The old history is dropped only once everything read so far has proved to fit.
        if (!commit || !in.Fits())
            return kStatusOk;
        ClearDelayState(*state);
        if (n == 0)
            return kStatusOk;
        // Entry 0 holds the count word and the value of the present point.
        while (static_cast<size_t>(EntryCount16(*state)) < n + 1)
            if (const int status = GrowDelayHistories(*state)) {
                ClearDelayState(*state);
                return status;
            }
        for (size_t i = 0; i < n; ++i) {
            // Shifted by one to leave entry 0 free.
            state->timeHistory[i + 1] = {times[i], 0.0};
            state->valueHistory[i + 1] = values[i];
        }
        state->valueHistory[0] = last;
        WriteCountWord(*state, DelayCountWord{static_cast<int32_t>(n + 1), 1});
        return kStatusOk;
    }
    case kOpSum: {
        auto* state = static_cast<CSumState*>(record);
        const double overTime = in.Take();
        // The mark decides whether the times are shifted, so values written for the other kind of
        // x cannot be used.
        if (overTime != static_cast<double>(state->overTime))
            in.Fail();
        const double shift = state->overTime ? origin : 0.0;
        const double x = in.Take() + shift;
        const CComplex y = in.TakeComplex();
        const CComplex integral = in.TakeComplex();
        const double count = in.Take();
        const double start = in.Take() + shift;
        // The count must be a whole number within the range of int32_t, or the conversion below
        // would be undefined.
        if (!(count >= 0.0 && count == std::floor(count) && count <= 2147483647.0))
            in.Fail();
        if (!commit || !in.Fits())
            return kStatusOk;
        state->committedX = state->currentX = {x, 0.0};
        state->committedY = state->currentY = y;
        state->committedIntegral = state->currentIntegral = integral;
        state->pointCount = static_cast<int32_t>(count);
        // Over the run's time a given start is the writing run's, counted from its end; over any
        // other x the start argument stands.
        state->startCarried = state->overTime && state->startGiven ? 1 : 0;
        state->start = start;
        return kStatusOk;
    }
    case kOpAvg:
    case kOpRms: {
        auto* state = static_cast<CAverageState*>(record);
        // AVG and RMS run over the run's own variable, so x and start are always shifted, unlike
        // those of SUM.
        const double x = in.Take() + origin;
        const CComplex y = in.TakeComplex();
        const CComplex mean = in.TakeComplex();
        const double start = in.Take() + origin;
        if (!commit || !in.Fits())
            return kStatusOk;
        state->committedX = state->currentX = {x, 0.0};
        state->committedY = state->currentY = y;
        state->committedResult = state->currentResult = mean;
        state->start = start;
        // From now on OpAverage uses this start instead of its argument, until a reset clears the
        // record.
        state->startCarried = 1;
        return kStatusOk;
    }
    default:
        in.Fail();
        return kStatusOk;
    }
}

// Walks the stateful nodes and the values side by side. With commit the nodes are filled as they
// are read, so a misfit further on leaves the earlier ones changed; fits tells the caller.
int ReadRunningStates(CRPNHeader& header, const std::vector<double>& values, double origin, bool commit, bool& fits)
{
    CStateValues in(values);
    int status = kStatusOk;
    ForEachOwnedState(header.code.head, [&](CRPNNode& node, int32_t position) {
        if (!in.Fits() || status != kStatusOk)
            return;
        const double opcode = in.Take();
        const double place = in.Take();
        // Opcode and position stand before every node's values, so code that differs in either is
        // noticed before its values are read.
        if (opcode != node.opcode || place != position) {
            in.Fail();
            return;
        }
        status = TakeNodeState(node, in, origin, commit);
    });
    fits = in.Complete();
    return status;
}

} // namespace

// Appends the committed values, so a rejected trial leaves no trace. The order within each case
// must stay the same as in TakeNodeState, which reads the values back without any names.
void WriteRunningStates(const CRPNHeader& header, double origin, std::vector<double>& out)
{
    ForEachOwnedState(header.code.head, [&](const CRPNNode& node, int32_t position) {
        const void* record = node.operand.address;
        out.push_back(node.opcode);
        out.push_back(position);
        switch (node.opcode) {
        case kOpDel:
            PutComplex(out, static_cast<const CDelState*>(record)->committedY);
            break;
        case kOpLast: {
            const size_t n = LastLength(node);
            out.push_back(static_cast<double>(n));
            for (size_t i = 0; i < n; ++i)
                PutComplex(out, static_cast<const CLastState*>(record)->ring[i]);
            break;
        }
        case kOpMinR:
        case kOpMaxR:
            PutComplex(out, static_cast<const CExtremeState*>(record)->committed);
            break;
        case kOpPh:
            PutComplex(out, static_cast<const CPhaseState*>(record)->committedPhase);
            break;
        case kOpGd: {
            const auto* state = static_cast<const CGroupDelayState*>(record);
            PutComplex(out, state->committedPhase);
            out.push_back(state->previousDelay);
            out.push_back(state->delayBefore);
            break;
        }
        case kOpDelay: {
            const auto* state = static_cast<const CDelayState*>(record);
            const int32_t count = DelayEntryCount(*state);
            // Entry 0 is no point, so a count of 4 is written as 3, and counts of 0 and 1 both as
            // 0.
            out.push_back(count > 1 ? count - 1 : 0);
            for (int32_t i = 1; i < count; ++i) {
                out.push_back(state->timeHistory[i].re - origin);
                PutComplex(out, state->valueHistory[i]);
            }
            PutComplex(out, state->timeHistory ? state->valueHistory[0] : CComplex{});
            break;
        }
        case kOpSum: {
            // x and the start counted from the run's end when x is the run's time.
            const auto* state = static_cast<const CSumState*>(record);
            const double shift = state->overTime ? origin : 0.0;
            out.push_back(state->overTime);
            out.push_back(state->committedX.re - shift);
            PutComplex(out, state->committedY);
            PutComplex(out, state->committedIntegral);
            out.push_back(state->pointCount);
            out.push_back(state->start - shift);
            break;
        }
        case kOpAvg:
        case kOpRms: {
            // The independent variable (the run's time) and the start counted from the run's end.
            const auto* state = static_cast<const CAverageState*>(record);
            out.push_back(state->committedX.re - origin);
            PutComplex(out, state->committedY);
            PutComplex(out, state->committedResult);
            out.push_back(state->start - origin);
            break;
        }
        default:
            break;
        }
    });
}

// Checks opcodes, positions, lengths and ranges without changing the header. The origin only
// shifts times, so 0 serves here.
bool RunningStatesFit(CRPNHeader& header, const std::vector<double>& values)
{
    bool fits = false;
    (void)ReadRunningStates(header, values, 0.0, false, fits);   // nothing is made without commit
    return fits;
}

// The status does not tell a misfit, and the nodes before one have been filled by then, so
// RunningStatesFit should have accepted the values for this header first.
int TakeRunningStates(CRPNHeader& header, const std::vector<double>& values, double origin)
{
    bool fits = false;
    return ReadRunningStates(header, values, origin, true, fits);
}
