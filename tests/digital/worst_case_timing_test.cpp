// Worst-case (minimum/maximum) timing of the logic simulator on hand-built circuits: a buffer's
// ambiguity window for every kind of input change, the cases without an ambiguity state, the
// reversal of a queued change (a pulse shorter than the window), transport delays whose windows
// overlap, a tri-state output going to high impedance, a chain of inverters whose windows add up,
// a D flip-flop's clock-to-Q window and the undo of a rejected step. Every expected event list is
// worked out by hand from the minimum and maximum delays in the comments.
#include "digital/digital_simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace digital;

StateWord TimingWord(char letter)
{
    if (letter == 'Z')
        return MakeWord(kLevelX, 0);
    const int level = letter == '0' ? kLevel0 : letter == 'R' ? kLevelR : letter == 'F' ? kLevelF
                    : letter == '1' ? kLevel1 : kLevelX;
    return MakeWord(level, kStrongest);
}

CDigitalDeviceDesc SourceDevice(std::vector<int32_t> outputs)
{
    CDigitalDeviceDesc desc;
    desc.kind = DeviceKind::kSource;
    desc.outputs = std::move(outputs);
    return desc;
}

// A worst-case delay pair: the minimum and maximum of one transition.
struct CWindow {
    uint32_t early, late;
};

CDigitalDeviceDesc WorstCaseGate(DeviceKind kind, std::vector<int32_t> inputs, int32_t output, CWindow rise,
                                 CWindow fall)
{
    CDigitalDeviceDesc desc;
    desc.kind = kind;
    desc.inputs = std::move(inputs);
    desc.outputs = {output};
    desc.worstCase = true;
    desc.earliest.rise = rise.early;
    desc.earliest.fall = fall.early;
    desc.delays.rise = rise.late;
    desc.delays.fall = fall.late;
    desc.earliest.first = desc.delays.first = rise.early;
    return desc;
}

// The printed changes of the watched nodes: "time:node=letter" words in the order they happened.
struct CWatch {
    CDigitalSimulator* sim = nullptr;
    std::vector<int32_t> nodes;
    std::string text;
    static void Observe(void* context, int32_t node, uint32_t time)
    {
        auto* watch = static_cast<CWatch*>(context);
        for (size_t i = 0; i < watch->nodes.size(); ++i)
            if (watch->nodes[i] == node) {
                if (!watch->text.empty())
                    watch->text += ' ';
                watch->text += std::to_string(time);
                if (watch->nodes.size() > 1)
                    watch->text += ":" + std::to_string(node);
                watch->text += StateLetter(watch->sim->NodeState(node));
            }
    }
};

// A buffer from node 1 to node 2 fed by a source that starts at `initial` and then takes the
// queued changes; the output's changes up to t = 1000.
std::string BufferWindow(char initial, const std::vector<std::pair<uint32_t, char>>& input, bool reject,
                         DeviceKind kind, CWindow rise, CWindow fall)
{
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.pulseRejection = reject;
    sim.SetOptions(options);
    sim.Reset(2);
    const int32_t source = sim.AddDevice(SourceDevice({1}));
    sim.AddDevice(WorstCaseGate(kind, {1}, 2, rise, fall));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, TimingWord(initial));
    EXPECT_EQ(sim.SettleOperatingPoint(), 0);
    for (const auto& [time, letter] : input)
        EXPECT_TRUE(sim.QueueSourceChange(source, 0, time, TimingWord(letter)));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {2};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    EXPECT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_FALSE(sim.HasEvents());
    return watch.text;
}

TEST(WorstCaseTiming, ABufferShowsTheAmbiguityStateBetweenItsMinimumAndMaximum)
{
    // Rise 4 to 10 units, fall 2 to 6 units.
    const CWindow rise{4, 10}, fall{2, 6};
    const struct {
        const char* what;
        char initial;
        std::vector<std::pair<uint32_t, char>> input;
        const char* changes;
    } cases[] = {
        {"a rise: R from 104, 1 from 110", '0', {{100, '1'}}, "104R 1101"},
        {"a pulse: each edge with its window", '0', {{100, '1'}, {200, '0'}}, "104R 1101 202F 2060"},
        {"to X: X from the minimum", '0', {{100, 'X'}}, "104X"},
        {"an R passed on: R from the minimum, no final level", '0', {{100, 'R'}}, "104R"},
        // The output already rising keeps R until the maximum of the change to 1 (120 + 10).
        {"R, then 1: one window from 104 to 130", '0', {{100, 'R'}, {120, '1'}}, "104R 1301"},
        // F (falling, maybe already 0) then 1: the output stays F until the maximum, no R.
        {"F, then 1: no rising ambiguity after a falling one", '1', {{100, 'F'}, {120, '1'}}, "102F 1301"},
        // From X the new level comes at its maximum, with no ambiguity state before it.
        {"X, then 1: X until the maximum", '0', {{100, 'X'}, {120, '1'}}, "104X 1301"},
        // An R that contradicts the output going to 1 is unknown: X from 106 + 4 (a change from 1
        // to R has no delay of its own and takes the model's first value, the rise minimum), in
        // place of the queued 1 (110).
        {"1, then R before the output settles: X", '0', {{100, '1'}, {106, 'R'}}, "104R 110X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BufferWindow(c.initial, c.input, true, DeviceKind::kBuf, rise, fall), c.changes) << c.what;
}

TEST(WorstCaseTiming, NoAmbiguityStateWhenMinimumEqualsMaximum)
{
    // Rise 5 to 5 and fall 3 to 3: each change lands once, at its one delay.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}, {200, '0'}}, true, DeviceKind::kBuf, {5, 5}, {3, 3}), "1051 2030");
    // Zero delays: the change is applied at the time itself.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}}, true, DeviceKind::kBuf, {0, 0}, {0, 0}), "1001");
    // A zero minimum and a positive maximum: the ambiguity state at once, the level later.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}}, true, DeviceKind::kBuf, {0, 8}, {0, 8}), "100R 1081");
}

TEST(WorstCaseTiming, TheLoadDelayShiftsTheWholeWindow)
{
    // Rise 4 to 10 with a rise load delay of 3 units, fall 2 to 6 with a fall load delay of 1: the
    // rise at 100 shows R 107 and 1 113, the fall at 200 F 203 and 0 207.
    CDigitalSimulator sim;
    sim.Reset(2);
    const int32_t source = sim.AddDevice(SourceDevice({1}));
    const int32_t buffer = sim.AddDevice(WorstCaseGate(DeviceKind::kBuf, {1}, 2, {4, 10}, {2, 6}));
    sim.Finish();
    ASSERT_TRUE(sim.SetLoadDelays(buffer, 0, 3, 1));
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrong1));
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 200, kStrong0));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {2};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    ASSERT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_EQ(watch.text, "107R 1131 203F 2070");
}

TEST(WorstCaseTiming, APulseShorterThanTheWindowIsReversed)
{
    // Rise 4 to 10, fall 2 to 6, pulse rejection on.
    const CWindow rise{4, 10}, fall{2, 6};
    // The input is high from 100 to 103: the queued R (104) and 1 (110) are cancelled at 103 and the
    // fall returns the output to its present 0: the pulse never reaches the node.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}, {103, '0'}}, true, DeviceKind::kBuf, rise, fall), "");
    // High from 100 to 106: R has reached the node at 104; the fall at 106 cancels the queued 1
    // (110) and, from R, comes at its maximum 106 + 6 = 112 with no F before it.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}, {106, '0'}}, true, DeviceKind::kBuf, rise, fall), "104R 1120");
    // X at 103 while the rise is queued: X from the first queued change (104), not only from
    // 103 + 2 = 105 (1 to X takes the fall's minimum); the final 1 is cancelled.
    EXPECT_EQ(BufferWindow('0', {{100, '1'}, {103, 'X'}}, true, DeviceKind::kBuf, rise, fall), "104X");
}

TEST(WorstCaseTiming, TransportDelaysWhoseWindowsOverlapGiveX)
{
    // Rise 4 to 10, fall 2 to 6; no pulse rejection (every device) and a delay line (always).
    const CWindow rise{4, 10}, fall{2, 6};
    for (const bool reject : {false, true}) {
        const DeviceKind kind = reject ? DeviceKind::kDelayLine : DeviceKind::kBuf;
        // High from 100 to 103: the fall's window opens at 105, before the rise lands (110): the
        // queued 1 is dropped, the output is X from 105 and 0 from 103 + 6 = 109.
        EXPECT_EQ(BufferWindow('0', {{100, '1'}, {103, '0'}}, reject, kind, rise, fall), "104R 105X 1090") << reject;
        // High from 100 to 109: the fall's window opens at 111, after the rise landed (110): both
        // windows pass whole.
        EXPECT_EQ(BufferWindow('0', {{100, '1'}, {109, '0'}}, reject, kind, rise, fall), "104R 1101 111F 1150")
            << reject;
    }
}

TEST(WorstCaseTiming, AnUnknownThatComesSoonerMovesTheQueuedUnknownForward)
{
    // A pin delay Y = A whose delay is 1 unit while B is high and 5 units otherwise. A goes X at 100
    // with B low: Y is to be X from 105. B rises at 101: the device gives X again, now from 102,
    // and the queued X moves forward.
    CExpressionDevice compiled;
    CExprError error;
    ASSERT_EQ(CompilePinDelay("BOOLEAN: FAST = {B} PINDLY: Y Z = {CASE(FAST, DELAY(1,1,1), DELAY(5,5,5))}",
                              {"A", "B", "Y", "Z"}, 2, 0, 0, compiled, error),
              0)
        << error.message;
    ConvertExpressionTimes(compiled, 1.0, 0.4, 1.6);
    CDigitalSimulator sim;
    sim.Reset(4);
    const int32_t source = sim.AddDevice(SourceDevice({1, 2}));
    CDigitalDeviceDesc pins;
    pins.kind = DeviceKind::kPinDelay;
    pins.inputs = {1, 2};
    pins.outputs = {3, 4};
    pins.worstCase = true;
    pins.expression = std::make_shared<CExpressionDevice>(compiled);
    sim.AddDevice(pins);
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    sim.SetSourceOutput(source, 1, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrongX));
    ASSERT_TRUE(sim.QueueSourceChange(source, 1, 101, kStrong1));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {3};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    ASSERT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_EQ(watch.text, "102X");
}

TEST(WorstCaseTiming, ATristateOutputIsUnknownWhileItGoesToHighImpedance)
{
    // BUF3 with the input at 1: the enable falls at 100 (TPHZ 3 to 7) and rises at 200 (TPZH 2 to
    // 5). In each window the output is X at the driving strength; then Z, then 1.
    CDigitalSimulator sim;
    sim.Reset(3);
    const int32_t source = sim.AddDevice(SourceDevice({1, 2}));
    CDigitalDeviceDesc buffer = WorstCaseGate(DeviceKind::kBuf, {1, 2}, 3, {1, 1}, {1, 1});
    buffer.tristate = true;
    buffer.earliest.toZFromHigh = 3;
    buffer.delays.toZFromHigh = 7;
    buffer.earliest.fromZToHigh = 2;
    buffer.delays.fromZToHigh = 5;
    sim.AddDevice(buffer);
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong1);
    sim.SetSourceOutput(source, 1, kStrong1);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 1, 100, kStrong0));
    ASSERT_TRUE(sim.QueueSourceChange(source, 1, 200, kStrong1));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {3};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    ASSERT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_EQ(watch.text, "103X 107Z 202X 2051");
}

TEST(WorstCaseTiming, AChainOfInvertersAddsTheWindows)
{
    // A -> INV1 -> B -> INV2 -> C. A rises at 100.
    const struct {
        const char* what;
        CWindow rise1, fall1, rise2, fall2;
        const char* changes;
    } cases[] = {
        // B falls in 103..106 (F at 103, 0 at 106); C rises in 103 + 2 .. 106 + 5 = 105..111.
        {"windows that overlap", {2, 5}, {3, 6}, {2, 5}, {3, 6}, "103:2F 105:3R 106:20 111:31"},
        // B falls in 103..104; INV2's R would come at 103 + 5 = 108, after B settled at 104: the
        // window of C is still 108..104 + 8 = 112.
        {"a second minimum beyond the first window", {1, 1}, {3, 4}, {5, 8}, {1, 1}, "103:2F 104:20 108:3R 112:31"},
    };
    for (const auto& c : cases) {
        CDigitalSimulator sim;
        sim.Reset(3);
        const int32_t source = sim.AddDevice(SourceDevice({1}));
        sim.AddDevice(WorstCaseGate(DeviceKind::kInv, {1}, 2, c.rise1, c.fall1));
        sim.AddDevice(WorstCaseGate(DeviceKind::kInv, {2}, 3, c.rise2, c.fall2));
        sim.Finish();
        sim.StartRun();
        sim.SetSourceOutput(source, 0, kStrong0);
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrong1));
        CWatch watch;
        watch.sim = &sim;
        watch.nodes = {2, 3};
        sim.SetNodeObserver(&CWatch::Observe, &watch);
        ASSERT_EQ(sim.ProcessUntil(1000), 0);
        EXPECT_EQ(watch.text, c.changes) << c.what;
    }
}

TEST(WorstCaseTiming, AFlipFlopOutputHasItsClockToQWindow)
{
    // DFF (PREB, CLRB high), Q starting at 0, D = 1; clock-to-Q 3 to 8 units (both directions). The
    // clock rises at 100: Q is R from 103 and 1 from 108, QB F from 103 and 0 from 108. D falls at
    // 150 and the clock rises again at 200: Q F 203, 0 208.
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.initialFlipFlopState = 0;
    sim.SetOptions(options);
    sim.Reset(6);
    const int32_t source = sim.AddDevice(SourceDevice({1, 2, 3, 4}));
    CDigitalDeviceDesc ff;
    ff.kind = DeviceKind::kDff;
    ff.inputs = {1, 2, 3, 4};
    ff.outputs = {5, 6};
    ff.worstCase = true;
    ff.earliest.clockRise = ff.earliest.clockFall = 3;
    ff.delays.clockRise = ff.delays.clockFall = 8;
    sim.AddDevice(ff);
    sim.Finish();
    sim.StartRun();
    for (int pin = 0; pin < 4; ++pin)
        sim.SetSourceOutput(source, pin, pin == 2 ? kStrong0 : kStrong1);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 2, 100, kStrong1));
    ASSERT_TRUE(sim.QueueSourceChange(source, 3, 150, kStrong0));
    ASSERT_TRUE(sim.QueueSourceChange(source, 2, 180, kStrong0));
    ASSERT_TRUE(sim.QueueSourceChange(source, 2, 200, kStrong1));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {5, 6};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    ASSERT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_EQ(watch.text, "103:5R 103:6F 108:51 108:60 203:5F 203:6R 208:50 208:61");
}

TEST(WorstCaseTiming, AFlipFlopThatGoesUnknownStaysUnknownUntilANewLevel)
{
    // DFF with Q at 0 and D unknown; clock to Q 3 to 8 units, preset to Q 2 to 5 units. The clock
    // rises at 100: Q and QB are X from 103 (no level after the window: the result is unknown).
    // PREB falls at 200: from X the new levels come at the preset maximum, 205, with no ambiguity
    // state before them.
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.initialFlipFlopState = 0;
    sim.SetOptions(options);
    sim.Reset(6);
    const int32_t source = sim.AddDevice(SourceDevice({1, 2, 3, 4}));
    CDigitalDeviceDesc ff;
    ff.kind = DeviceKind::kDff;
    ff.inputs = {1, 2, 3, 4};
    ff.outputs = {5, 6};
    ff.worstCase = true;
    ff.earliest.clockRise = ff.earliest.clockFall = 3;
    ff.delays.clockRise = ff.delays.clockFall = 8;
    ff.earliest.presetRise = ff.earliest.presetFall = 2;
    ff.delays.presetRise = ff.delays.presetFall = 5;
    sim.AddDevice(ff);
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong1);
    sim.SetSourceOutput(source, 1, kStrong1);
    sim.SetSourceOutput(source, 2, kStrong0);
    sim.SetSourceOutput(source, 3, kStrongX);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 2, 100, kStrong1));
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 200, kStrong0));
    CWatch watch;
    watch.sim = &sim;
    watch.nodes = {5, 6};
    sim.SetNodeObserver(&CWatch::Observe, &watch);
    ASSERT_EQ(sim.ProcessUntil(1000), 0);
    EXPECT_EQ(watch.text, "103:5X 103:6X 205:51 205:60");
}

TEST(WorstCaseTiming, UndoBringsBackTheChangesAnOverlapDropped)
{
    // A buffer without pulse rejection (rise 4 to 10, fall 2 to 6): the input rises at 100 and
    // falls at 103, which drops the queued 1 (110) for X at 105. Undoing the step of 103 brings the
    // queued 1 back; solved again, the same X and 0 follow.
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.pulseRejection = false;
    sim.SetOptions(options);
    sim.Reset(2);
    const int32_t source = sim.AddDevice(SourceDevice({1}));
    sim.AddDevice(WorstCaseGate(DeviceKind::kBuf, {1}, 2, {4, 10}, {2, 6}));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    sim.SetJournaling(true);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrong1));
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 103, kStrong0));
    ASSERT_EQ(sim.ProcessUntil(101), 0);
    EXPECT_EQ(sim.LiveEventCount(), 3);   // the input's fall, the output's R and 1
    sim.Accept();
    ASSERT_EQ(sim.ProcessUntil(103), 0);
    EXPECT_EQ(sim.LiveEventCount(), 3);   // R at 104, X at 105, 0 at 109
    sim.Undo();
    EXPECT_EQ(sim.LiveEventCount(), 3);   // the input's fall, R at 104 and 1 at 110 again
    EXPECT_EQ(sim.NextEventTime(), 103u);
    ASSERT_EQ(sim.ProcessUntil(106), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(2)), 'X');
    ASSERT_EQ(sim.ProcessUntil(120), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(2)), '0');
    EXPECT_FALSE(sim.HasEvents());
}

} // namespace
