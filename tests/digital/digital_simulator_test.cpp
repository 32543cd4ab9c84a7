// The logic simulator on small hand-built circuits: each gate family's truth table over the six
// states 0 R F 1 X Z, tri-state and open-collector outputs on wired nodes, resolution by strength,
// gate delays with and without pulse rejection, a loop of gates without delay, undo of a rejected
// step, the flip-flops and the index checks.
#include "digital/digital_simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace digital;

constexpr char kStates[] = "0RF1XZ";

StateWord WordOf(char letter)
{
    if (letter == 'Z')
        return MakeWord(kLevelX, 0);
    const int level = letter == '0' ? kLevel0 : letter == 'R' ? kLevelR : letter == 'F' ? kLevelF
                    : letter == '1' ? kLevel1 : kLevelX;
    return MakeWord(level, kStrongest);
}

CDigitalDeviceDesc Source(std::vector<int32_t> outputs)
{
    CDigitalDeviceDesc desc;
    desc.kind = DeviceKind::kSource;
    desc.outputs = std::move(outputs);
    return desc;
}

CDigitalDeviceDesc Gate(DeviceKind kind, std::vector<int32_t> inputs, int32_t output, uint32_t rise = 0, uint32_t fall = 0)
{
    CDigitalDeviceDesc desc;
    desc.kind = kind;
    desc.inputs = std::move(inputs);
    desc.outputs = {output};
    desc.delays.rise = rise;
    desc.delays.fall = fall;
    return desc;
}

// The output letter of a two-input gate (one-input: b unused) at the operating point for every
// pair of input states, row by the first input.
std::string TruthTable(DeviceKind kind, bool twoInputs)
{
    std::string table;
    for (const char a : std::string(kStates))
        for (const char b : std::string(twoInputs ? kStates : "0")) {
            CDigitalSimulator sim;
            sim.Reset(3);
            const int32_t source = sim.AddDevice(Source({1, 2}));
            sim.AddDevice(twoInputs ? Gate(kind, {1, 2}, 3) : Gate(kind, {1}, 3));
            sim.Finish();
            sim.StartRun();
            sim.SetSourceOutput(source, 0, WordOf(a));
            sim.SetSourceOutput(source, 1, WordOf(b));
            EXPECT_EQ(sim.SettleOperatingPoint(), 0);
            table += StateLetter(sim.NodeState(3));
        }
    return table;
}

TEST(DigitalGates, TruthTablesOverTheSixStates)
{
    // Rows a = 0 R F 1 X Z, columns b in the same order. An input at strength 0 (Z) reads X in
    // every gate but the XOR forms, which read its level (X here).
    const struct {
        DeviceKind kind;
        bool twoInputs;
        const char* table;
    } cases[] = {
        {DeviceKind::kBuf, false, "0RF1XX"},
        {DeviceKind::kInv, false, "1FR0XX"},
        {DeviceKind::kAnd, true, "000000" "0RXRXX" "0XFFXX" "0RF1XX" "0XXXXX" "0XXXXX"},
        {DeviceKind::kNand, true, "111111" "1FXFXX" "1XRRXX" "1FR0XX" "1XXXXX" "1XXXXX"},
        {DeviceKind::kOr, true, "0RF1XX" "RRX1XX" "FXF1XX" "111111" "XXX1XX" "XXX1XX"},
        {DeviceKind::kNor, true, "1FR0XX" "FFX0XX" "RXR0XX" "000000" "XXX0XX" "XXX0XX"},
        {DeviceKind::kXor, true, "0RF1XX" "RXXFXX" "FXXRXX" "1FR0XX" "XXXXXX" "XXXXXX"},
        {DeviceKind::kNxor, true, "1FR0XX" "FXXRXX" "RXXFXX" "0RF1XX" "XXXXXX" "XXXXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(TruthTable(c.kind, c.twoInputs), c.table);
    }
}

TEST(DigitalGates, AndOrGroupsAndMultiInputScans)
{
    // AO with groups of two: (a·b) + (c·d); AOI its inverse; OA: (a+b)·(c+d).
    const struct {
        DeviceKind kind;
        const char* inputs;
        char expected;
    } cases[] = {
        {DeviceKind::kAo, "1100", '1'}, {DeviceKind::kAo, "1010", '0'}, {DeviceKind::kAo, "0011", '1'},
        {DeviceKind::kAoi, "1100", '0'}, {DeviceKind::kAoi, "X000", '1'}, {DeviceKind::kOa, "1010", '1'},
        {DeviceKind::kOa, "1100", '0'}, {DeviceKind::kOai, "0101", '0'}, {DeviceKind::kAo, "X100", 'X'},
        {DeviceKind::kAnd, "R1F1", 'X'}, {DeviceKind::kAnd, "R11R", 'R'}, {DeviceKind::kOr, "0F00", 'F'},
        {DeviceKind::kAnd, "Z000", '0'}, {DeviceKind::kAnd, "Z111", 'X'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        CDigitalSimulator sim;
        sim.Reset(5);
        const int32_t source = sim.AddDevice(Source({1, 2, 3, 4}));
        CDigitalDeviceDesc gate = Gate(c.kind, {1, 2, 3, 4}, 5);
        gate.groupSize = 2;
        sim.AddDevice(gate);
        sim.Finish();
        sim.StartRun();
        for (int k = 0; k < 4; ++k)
            sim.SetSourceOutput(source, k, WordOf(c.inputs[k]));
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        EXPECT_EQ(StateLetter(sim.NodeState(5)), c.expected);
    }
}

TEST(DigitalGates, TristateOutputsAndWiredNodes)
{
    // Two tri-state buffers on one node: the enabled one drives it; none enabled leaves Z; both
    // enabled with opposite levels and equal strengths give X.
    const struct {
        const char* inputs;   // a, enable a, b, enable b
        char expected;
    } cases[] = {
        {"1100", '1'}, {"0110", '0'}, {"1001", '0'}, {"0000", 'Z'}, {"101X", 'Z'},
        {"1101", 'X'}, {"1111", '1'}, {"1Z00", 'Z'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        CDigitalSimulator sim;
        sim.Reset(5);
        const int32_t source = sim.AddDevice(Source({1, 2, 3, 4}));
        CDigitalDeviceDesc a = Gate(DeviceKind::kBuf, {1, 2}, 5);
        a.tristate = true;
        CDigitalDeviceDesc b = Gate(DeviceKind::kBuf, {3, 4}, 5);
        b.tristate = true;
        sim.AddDevice(a);
        sim.AddDevice(b);
        sim.Finish();
        sim.StartRun();
        for (int k = 0; k < 4; ++k)
            sim.SetSourceOutput(source, k, WordOf(c.inputs[k]));
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        EXPECT_EQ(StateLetter(sim.NodeState(5)), c.expected);
    }
}

TEST(DigitalGates, OpenCollectorOutputsWithAPullUpMakeAWiredAnd)
{
    // Open-collector inverters: DRVL 50 ohm, DRVH above DIGDRVZ; a pull-up of 1K holds the node
    // high while no output pulls it low. Strengths by hand with DIGDRVF 2 and DIGDRVZ 20K:
    // trunc(trunc(ln R - ln 20K) / (ln 2 - ln 20K) * 63): 50 -> trunc(-5 / -9.2103 * 63) = 34,
    // 1K -> trunc(-2 / -9.2103 * 63) = 13, 2 -> trunc(-9 / -9.2103 * 63) = 61, 1M -> 0.
    const int strong = DriveStrength(50.0, 2.0, 20e3);
    const int off = DriveStrength(1e6, 2.0, 20e3);
    const int pull = DriveStrength(1e3, 2.0, 20e3);
    EXPECT_EQ(strong, 34);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(pull, 13);
    EXPECT_EQ(DriveStrength(2.0, 2.0, 20e3), 61);
    const struct {
        const char* inputs;
        char expected;
    } cases[] = {{"00", '1'}, {"10", '0'}, {"01", '0'}, {"11", '0'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        CDigitalSimulator sim;
        sim.Reset(3);
        const int32_t source = sim.AddDevice(Source({1, 2}));
        for (int32_t in : {1, 2}) {
            CDigitalDeviceDesc inv = Gate(DeviceKind::kInv, {in}, 3);
            inv.lowStrength = strong;
            inv.highStrength = off;
            sim.AddDevice(inv);
        }
        CDigitalDeviceDesc up;
        up.kind = DeviceKind::kPullUp;
        up.outputs = {3};
        up.lowStrength = up.highStrength = pull;
        sim.AddDevice(up);
        sim.Finish();
        sim.StartRun();
        sim.SetSourceOutput(source, 0, WordOf(c.inputs[0]));
        sim.SetSourceOutput(source, 1, WordOf(c.inputs[1]));
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        EXPECT_EQ(StateLetter(sim.NodeState(3)), c.expected);
    }
}

TEST(DigitalResolution, TheStrongerDriverWinsOnlyByMoreThanTheOverdrive)
{
    // Strengths 5 and 3 with DIGOVRDRV 3 disagree (5 - 3 is not more than 3): X; 7 and 3: the
    // stronger wins; agreeing drivers keep their level at the larger strength.
    const struct {
        int strongA, strongB;
        char a, b, expected;
    } cases[] = {{5, 3, '1', '0', 'X'}, {7, 3, '1', '0', '1'}, {3, 7, '1', '0', '0'}, {5, 3, '1', '1', '1'}};
    for (const auto& c : cases) {
        CDigitalSimulator sim;
        sim.Reset(3);
        const int32_t source = sim.AddDevice(Source({1, 2}));
        CDigitalDeviceDesc a = Gate(DeviceKind::kBuf, {1}, 3);
        a.lowStrength = a.highStrength = c.strongA;
        CDigitalDeviceDesc b = Gate(DeviceKind::kBuf, {2}, 3);
        b.lowStrength = b.highStrength = c.strongB;
        sim.AddDevice(a);
        sim.AddDevice(b);
        sim.Finish();
        sim.StartRun();
        sim.SetSourceOutput(source, 0, WordOf(c.a));
        sim.SetSourceOutput(source, 1, WordOf(c.b));
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        EXPECT_EQ(StateLetter(sim.NodeState(3)), c.expected) << c.strongA << " " << c.strongB;
        EXPECT_EQ(StrengthOf(sim.NodeState(3)), std::max(c.strongA, c.strongB));
    }
    // A node without drivers keeps X from the start.
    CDigitalSimulator sim;
    sim.Reset(2);
    sim.AddDevice(Gate(DeviceKind::kInv, {1}, 2));
    sim.Finish();
    sim.StartRun();
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    EXPECT_EQ(sim.NodeState(1), kStrongX);
}

// A buffer of rise 10 and fall 6 units fed by a source with queued changes; the times at which
// the output node changed, with their letters.
struct CChange {
    uint32_t time;
    char letter;
    bool operator==(const CChange& other) const { return time == other.time && letter == other.letter; }
};

std::vector<CChange> BufferResponse(const std::vector<std::pair<uint32_t, char>>& input, bool reject, DeviceKind kind,
                                   uint32_t rise = 10, uint32_t fall = 6)
{
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.pulseRejection = reject;
    sim.SetOptions(options);
    sim.Reset(2);
    const int32_t source = sim.AddDevice(Source({1}));
    sim.AddDevice(Gate(kind, {1}, 2, rise, fall));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    EXPECT_EQ(sim.SettleOperatingPoint(), 0);
    for (const auto& [time, letter] : input)
        EXPECT_TRUE(sim.QueueSourceChange(source, 0, time, WordOf(letter)));
    std::vector<CChange> changes;
    struct CWatch {
        std::vector<CChange>* changes;
        CDigitalSimulator* sim;
    } watch{&changes, &sim};
    sim.SetNodeObserver(
        [](void* context, int32_t node, uint32_t time) {
            auto* w = static_cast<CWatch*>(context);
            if (node == 2)
                w->changes->push_back({time, StateLetter(w->sim->NodeState(2))});
        },
        &watch);
    EXPECT_EQ(sim.ProcessUntil(1000), 0);
    return changes;
}

TEST(DigitalDelays, RiseAndFallDelaysAndPulseRejection)
{
    // A long pulse passes with its edges shifted by TPLH and TPHL.
    EXPECT_EQ(BufferResponse({{100, '1'}, {200, '0'}}, true, DeviceKind::kBuf),
              (std::vector<CChange>{{110, '1'}, {206, '0'}}));
    // A pulse of 4 units is shorter than the rise delay: with pulse rejection it never reaches the
    // output; without, both edges are queued (the fall of 6 lands at 110, with the rise).
    EXPECT_EQ(BufferResponse({{100, '1'}, {103, '0'}}, true, DeviceKind::kBuf), std::vector<CChange>{});
    EXPECT_EQ(BufferResponse({{100, '1'}, {105, '0'}}, false, DeviceKind::kBuf),
              (std::vector<CChange>{{110, '1'}, {111, '0'}}));
    // A delay line passes every pulse whatever the setting.
    EXPECT_EQ(BufferResponse({{100, '1'}, {103, '0'}}, true, DeviceKind::kDelayLine, 10, 10),
              (std::vector<CChange>{{110, '1'}, {113, '0'}}));
}

TEST(DigitalDelays, ALoopOfGatesWithoutDelayStopsAfterItl1Passes)
{
    // NAND(enable, y3) -> y1 -> INV -> y2 -> INV -> y3: stable while enable is 0; from t = 50 it
    // oscillates within one time point.
    CDigitalSimulator sim;
    CDigitalOptions options;
    options.itl1 = 40;
    sim.SetOptions(options);
    sim.Reset(4);
    const int32_t source = sim.AddDevice(Source({1}));
    sim.AddDevice(Gate(DeviceKind::kNand, {1, 4}, 2));
    sim.AddDevice(Gate(DeviceKind::kInv, {2}, 3));
    sim.AddDevice(Gate(DeviceKind::kInv, {3}, 4));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(2)), '1');
    EXPECT_EQ(StateLetter(sim.NodeState(4)), '1');
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 50, kStrong1));
    EXPECT_EQ(sim.ProcessUntil(100), kDigitalNoConvergence);
    EXPECT_EQ(sim.FailureTime(), 50u);
    // With a delay in the loop it rings instead: a period of 2 · 3 gates · 5 units.
    CDigitalSimulator ring;
    ring.Reset(4);
    const int32_t enable = ring.AddDevice(Source({1}));
    ring.AddDevice(Gate(DeviceKind::kNand, {1, 4}, 2, 5, 5));
    ring.AddDevice(Gate(DeviceKind::kInv, {2}, 3, 5, 5));
    ring.AddDevice(Gate(DeviceKind::kInv, {3}, 4, 5, 5));
    ring.Finish();
    ring.StartRun();
    ring.SetSourceOutput(enable, 0, kStrong0);
    ASSERT_EQ(ring.SettleOperatingPoint(), 0);
    ASSERT_TRUE(ring.QueueSourceChange(enable, 0, 50, kStrong1));
    std::vector<uint32_t> falls;
    ring.SetNodeObserver(
        [](void* context, int32_t node, uint32_t time) {
            if (node == 2)
                static_cast<std::vector<uint32_t>*>(context)->push_back(time);
        },
        &falls);
    EXPECT_EQ(ring.ProcessUntil(200), 0);
    ASSERT_GE(falls.size(), 4u);
    EXPECT_EQ(falls[0], 55u);
    EXPECT_EQ(falls[1] - falls[0], 15u);
    EXPECT_EQ(falls[2] - falls[1], 15u);
}

// A point made for changes whose breakpoint was merged onto it takes the changes due within the
// merge distance after it, at its own time; what they schedule within that distance, and changes
// further on, wait for the next point. Two sources into a buffer of 3 units: A changes at 100 and
// B at 105; the point at 100 with a merge of 10 sets both (B's buffer output at 103, not 108),
// without it B waits; a change at 111 is beyond the merge and waits too; a rejected step takes
// the merged change back.
TEST(DigitalDelays, APointTakesTheChangesMergedOntoIt)
{
    for (const uint32_t merged : {0u, 10u}) {
        SCOPED_TRACE(merged);
        CDigitalSimulator sim;
        sim.Reset(4);
        const int32_t a = sim.AddDevice(Source({1}));
        const int32_t b = sim.AddDevice(Source({2}));
        sim.AddDevice(Gate(DeviceKind::kBuf, {2}, 3, 3, 3));
        const int32_t c = sim.AddDevice(Source({4}));
        sim.Finish();
        sim.StartRun();
        sim.SetSourceOutput(a, 0, kStrong0);
        sim.SetSourceOutput(b, 0, kStrong0);
        sim.SetSourceOutput(c, 0, kStrong0);
        ASSERT_EQ(sim.SettleOperatingPoint(), 0);
        ASSERT_TRUE(sim.QueueSourceChange(a, 0, 100, kStrong1));
        ASSERT_TRUE(sim.QueueSourceChange(b, 0, 105, kStrong1));
        ASSERT_TRUE(sim.QueueSourceChange(c, 0, 111, kStrong1));
        sim.SetJournaling(true);
        sim.Accept();
        const std::vector<StateWord> before = sim.States();
        ASSERT_EQ(sim.ProcessUntil(100, merged), 0);
        EXPECT_EQ(StateLetter(sim.NodeState(1)), '1');
        EXPECT_EQ(StateLetter(sim.NodeState(2)), merged ? '1' : '0');
        EXPECT_EQ(StateLetter(sim.NodeState(3)), '0');   // the buffer's change is still queued
        EXPECT_EQ(StateLetter(sim.NodeState(4)), '0');
        EXPECT_EQ(sim.NextEventTime(), merged ? 103u : 105u);
        if (merged) {
            sim.Undo();
            EXPECT_EQ(sim.States(), before);
            EXPECT_EQ(sim.NextEventTime(), 100u);
        }
    }
}

TEST(DigitalDelays, AUserBreakIsPolledOnEveryPass)
{
    // The zero-delay loop again: a break asked for on the third pass stops the point with 15056.
    CDigitalSimulator sim;
    sim.Reset(4);
    const int32_t source = sim.AddDevice(Source({1}));
    sim.AddDevice(Gate(DeviceKind::kNand, {1, 4}, 2));
    sim.AddDevice(Gate(DeviceKind::kInv, {2}, 3));
    sim.AddDevice(Gate(DeviceKind::kInv, {3}, 4));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    int polls = 0;
    sim.SetBreakPoll([](void* context) { return ++*static_cast<int*>(context) >= 3; }, &polls);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 50, kStrong1));
    EXPECT_EQ(sim.ProcessUntil(100), kDigitalStopped);
    EXPECT_EQ(polls, 3);
}

TEST(DigitalJournal, UndoTakesBackEveryChangeOfARejectedStep)
{
    CDigitalSimulator sim;
    sim.Reset(3);
    const int32_t source = sim.AddDevice(Source({1}));
    sim.AddDevice(Gate(DeviceKind::kInv, {1}, 2, 10, 10));
    sim.AddDevice(Gate(DeviceKind::kBuf, {2}, 3, 0, 0));   // zero delay: applied at once
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrong1));
    sim.SetJournaling(true);
    sim.Accept();
    const std::vector<StateWord> before = sim.States();
    ASSERT_EQ(sim.ProcessUntil(150), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(1)), '1');
    EXPECT_EQ(StateLetter(sim.NodeState(3)), '0');
    // The step is rejected: every node, output and queued event is as before it.
    sim.Undo();
    EXPECT_EQ(sim.States(), before);
    EXPECT_EQ(sim.NextEventTime(), 100u);
    // Solved again, the same changes happen (the outputs' own slots were restored too).
    ASSERT_EQ(sim.ProcessUntil(105), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(1)), '1');
    EXPECT_EQ(StateLetter(sim.NodeState(2)), '1');
    EXPECT_EQ(sim.NextEventTime(), 110u);
    sim.Accept();
    ASSERT_EQ(sim.ProcessUntil(150), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(2)), '0');
    EXPECT_EQ(StateLetter(sim.NodeState(3)), '0');
    EXPECT_FALSE(sim.HasEvents());
}

TEST(DigitalJournal, UndoBringsBackAChangeThatPulseRejectionCancelled)
{
    // A buffer (rise 10, fall 6): the input rises at 100 (the output is to rise at 110) and falls at
    // 103, which cancels the rise. Undoing the step of 103 brings the queued rise back beside the
    // input's fall.
    CDigitalSimulator sim;
    sim.Reset(2);
    const int32_t source = sim.AddDevice(Source({1}));
    sim.AddDevice(Gate(DeviceKind::kBuf, {1}, 2, 10, 6));
    sim.Finish();
    sim.StartRun();
    sim.SetSourceOutput(source, 0, kStrong0);
    ASSERT_EQ(sim.SettleOperatingPoint(), 0);
    sim.SetJournaling(true);
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 100, kStrong1));
    ASSERT_TRUE(sim.QueueSourceChange(source, 0, 103, kStrong0));
    ASSERT_EQ(sim.ProcessUntil(101), 0);
    EXPECT_EQ(sim.LiveEventCount(), 2);   // the input's fall, the output's rise
    sim.Accept();
    ASSERT_EQ(sim.ProcessUntil(104), 0);
    EXPECT_EQ(sim.LiveEventCount(), 0);   // the rise at 110 is cancelled
    sim.Undo();
    EXPECT_EQ(sim.LiveEventCount(), 2);
    EXPECT_EQ(sim.NextEventTime(), 103u);
    ASSERT_EQ(sim.ProcessUntil(120), 0);
    EXPECT_EQ(StateLetter(sim.NodeState(2)), '0');
}

TEST(DigitalDelays, WithoutPulseRejectionAnOlderChangeNeverArrivesAfterANewerOne)
{
    // Rise 10, fall 6: a pulse of 3 units (100 to 103) would queue the fall at 109 before the rise
    // at 110; the rise is dropped and the output stays low. A pulse of 5 units passes whole.
    EXPECT_EQ(BufferResponse({{100, '1'}, {103, '0'}}, false, DeviceKind::kBuf), std::vector<CChange>{});
    EXPECT_EQ(BufferResponse({{100, '1'}, {105, '0'}}, false, DeviceKind::kBuf),
              (std::vector<CChange>{{110, '1'}, {111, '0'}}));
}

// A D flip-flop: PREB, CLRB, CLK, D -> Q, QB with clock-to-Q delays of 3 units.
struct CFlipFlop {
    CDigitalSimulator sim;
    int32_t source = 0;
    explicit CFlipFlop(DeviceKind kind, int initial = 2)
    {
        CDigitalOptions options;
        options.initialFlipFlopState = initial;
        sim.SetOptions(options);
        sim.Reset(7);
        source = sim.AddDevice(Source({1, 2, 3, 4, 5}));
        CDigitalDeviceDesc ff;
        ff.kind = kind;
        ff.inputs = kind == DeviceKind::kJkff ? std::vector<int32_t>{1, 2, 3, 4, 5} : std::vector<int32_t>{1, 2, 3, 4};
        ff.outputs = {6, 7};
        ff.delays.clockRise = ff.delays.clockFall = 3;
        ff.delays.presetRise = ff.delays.presetFall = 2;
        ff.delays.dataRise = ff.delays.dataFall = 1;
        sim.AddDevice(ff);
        sim.Finish();
        sim.StartRun();
    }
    void Set(int pin, char letter) { sim.SetSourceOutput(source, pin, WordOf(letter)); }
    void At(uint32_t t, int pin, char letter) { ASSERT_TRUE(sim.QueueSourceChange(source, pin, t, WordOf(letter))); }
    std::string Q() const { return {StateLetter(sim.NodeState(6)), StateLetter(sim.NodeState(7))}; }
};

TEST(DigitalFlipFlops, DFlipFlopTakesDAtTheRisingClockEdge)
{
    CFlipFlop ff(DeviceKind::kDff);
    EXPECT_EQ(ff.Q(), "XX");
    for (int pin : {0, 1})
        ff.Set(pin, '1');
    ff.Set(2, '0');
    ff.Set(3, '1');
    ASSERT_EQ(ff.sim.SettleOperatingPoint(), 0);
    EXPECT_EQ(ff.Q(), "XX");   // at the operating point only preset and clear act
    ff.At(10, 2, '1');         // rising edge: Q := D = 1 after 3 units
    ff.At(20, 3, '0');         // D changes while the clock is high: nothing
    ff.At(30, 2, '0');
    ff.At(40, 2, '1');         // edge: Q := 0
    ff.At(50, 3, '1');
    ff.At(50, 2, '0');
    ff.At(60, 2, '1');         // edge with D changed at 50: Q := 1
    ff.At(70, 3, '0');
    ff.At(70, 2, '0');
    ff.At(80, 3, '1');
    ff.At(80, 2, '1');         // D and the clock change together: the old D (0) is taken
    ff.At(90, 1, '0');         // clear: Q := 0, QB := 1 after 2 units
    const struct {
        uint32_t until;
        const char* q;
    } steps[] = {{12, "XX"}, {13, "10"}, {25, "10"}, {43, "01"}, {63, "10"}, {83, "01"}, {91, "01"}, {95, "01"}};
    for (const auto& step : steps) {
        ASSERT_EQ(ff.sim.ProcessUntil(step.until), 0);
        EXPECT_EQ(ff.Q(), step.q) << step.until;
    }
    CFlipFlop preset(DeviceKind::kDff);
    preset.Set(0, '0');
    preset.Set(1, '1');
    ASSERT_EQ(preset.sim.SettleOperatingPoint(), 0);
    EXPECT_EQ(preset.Q(), "10");
    CFlipFlop initial(DeviceKind::kDff, 0);
    EXPECT_EQ(initial.Q(), "01");   // DIGINITSTATE 0
}

TEST(DigitalFlipFlops, JkFlipFlopTogglesOnTheFallingClockEdge)
{
    CFlipFlop ff(DeviceKind::kJkff, 0);
    for (int pin : {0, 1, 2, 3, 4})
        ff.Set(pin, '1');   // PREB, CLRB, CLKB high; J = K = 1: toggle
    ASSERT_EQ(ff.sim.SettleOperatingPoint(), 0);
    EXPECT_EQ(ff.Q(), "01");
    ff.At(10, 2, '0');
    ff.At(20, 2, '1');
    ff.At(30, 2, '0');
    ff.At(35, 4, '0');   // K = 0: set
    ff.At(40, 2, '1');
    ff.At(50, 2, '0');
    ASSERT_EQ(ff.sim.ProcessUntil(15), 0);
    EXPECT_EQ(ff.Q(), "10");
    ASSERT_EQ(ff.sim.ProcessUntil(35), 0);
    EXPECT_EQ(ff.Q(), "01");
    ASSERT_EQ(ff.sim.ProcessUntil(55), 0);
    EXPECT_EQ(ff.Q(), "10");
}

TEST(DigitalFlipFlops, DLatchIsTransparentWhileTheGateIsHigh)
{
    CFlipFlop latch(DeviceKind::kDltch, 0);
    for (int pin : {0, 1})
        latch.Set(pin, '1');
    latch.Set(2, '0');
    latch.Set(3, '1');
    ASSERT_EQ(latch.sim.SettleOperatingPoint(), 0);
    latch.At(10, 2, '1');   // opens: Q follows D
    latch.At(20, 3, '0');
    latch.At(30, 2, '0');   // closes: Q holds
    latch.At(40, 3, '1');
    ASSERT_EQ(latch.sim.ProcessUntil(15), 0);
    EXPECT_EQ(latch.Q(), "10");
    ASSERT_EQ(latch.sim.ProcessUntil(25), 0);
    EXPECT_EQ(latch.Q(), "01");
    ASSERT_EQ(latch.sim.ProcessUntil(45), 0);
    EXPECT_EQ(latch.Q(), "01");
}

TEST(DigitalTables, IndicesOutsideTheirTablesAreRefused)
{
    CDigitalSimulator sim;
    sim.Reset(2);
    EXPECT_EQ(sim.AddDevice(Gate(DeviceKind::kInv, {0}, 2)), -1);
    EXPECT_EQ(sim.AddDevice(Gate(DeviceKind::kInv, {1}, 3)), -1);
    const int32_t source = sim.AddDevice(Source({1}));
    ASSERT_EQ(source, 0);
    sim.Finish();
    sim.StartRun();
    EXPECT_FALSE(sim.SetSourceOutput(source, 1, kStrong1));
    EXPECT_FALSE(sim.SetSourceOutput(7, 0, kStrong1));
    EXPECT_FALSE(sim.QueueSourceChange(source, 0, 2100000000u, kStrong1));   // beyond the queue's range
    EXPECT_TRUE(sim.QueueSourceChange(source, 0, 1000000000u, kStrong1));
    // Every count is 32-bit: a node count beyond 16 bits is an ordinary table.
    CDigitalSimulator large;
    large.Reset(70000);
    EXPECT_EQ(large.AddDevice(Gate(DeviceKind::kInv, {69999}, 70000)), 0);
    large.Finish();
    large.StartRun();
    EXPECT_EQ(large.NodeCount(), 70000);
}

} // namespace
