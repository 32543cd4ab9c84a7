// The logic simulator on a 16-bit ripple-carry adder of gates (five gates a bit: two XORs, two
// ANDs and an OR) over random input vectors: each vector is queued 200 time units after the last,
// every gate has a delay of 2 (rising) or 3 (falling) units, so the carry ripples through the 16
// stages before the next vector arrives. Reports the applied events per second; every sum is
// checked against A + B and a wrong one stops the benchmark with an error.
#include "digital/digital_simulator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace digital;

constexpr int kBits = 16;
constexpr uint32_t kVectorSpacing = 200;

struct CAdder {
    CDigitalSimulator sim;
    int32_t source = -1;   // outputs: A0..A15, B0..B15, carry in
    std::vector<int32_t> sum;
    int32_t carryOut = 0;

    CAdder()
    {
        // Nodes: A (16), B (16), carry in, then per bit x = a^b, s, p = a·b, q = x·c, carry.
        const int32_t perBit = 5;
        sim.Reset(2 * kBits + 1 + perBit * kBits);
        std::vector<int32_t> inputs;
        for (int32_t n = 1; n <= 2 * kBits + 1; ++n)
            inputs.push_back(n);
        CDigitalDeviceDesc stimulus;
        stimulus.kind = DeviceKind::kSource;
        stimulus.outputs = inputs;
        source = sim.AddDevice(stimulus);
        int32_t carry = 2 * kBits + 1;
        int32_t next = 2 * kBits + 2;
        const auto gate = [&](DeviceKind kind, int32_t a, int32_t b) {
            CDigitalDeviceDesc desc;
            desc.kind = kind;
            desc.inputs = {a, b};
            desc.outputs = {next};
            desc.delays.rise = 2;
            desc.delays.fall = 3;
            sim.AddDevice(desc);
            return next++;
        };
        for (int32_t bit = 0; bit < kBits; ++bit) {
            const int32_t a = 1 + bit, b = 1 + kBits + bit;
            const int32_t x = gate(DeviceKind::kXor, a, b);
            sum.push_back(gate(DeviceKind::kXor, x, carry));
            const int32_t p = gate(DeviceKind::kAnd, a, b);
            const int32_t q = gate(DeviceKind::kAnd, x, carry);
            carry = gate(DeviceKind::kOr, p, q);
        }
        carryOut = carry;
        sim.Finish();
    }

    uint32_t Sum() const
    {
        uint32_t value = 0;
        for (int bit = 0; bit < kBits; ++bit)
            if (LevelOf(sim.NodeState(sum[static_cast<size_t>(bit)])) == kLevel1)
                value |= 1u << bit;
        if (LevelOf(sim.NodeState(carryOut)) == kLevel1)
            value |= 1u << kBits;
        return value;
    }
};

void RippleCarryAdder(benchmark::State& state)
{
    const int vectors = static_cast<int>(state.range(0));
    CAdder adder;
    std::mt19937 random(12345);
    std::vector<uint32_t> a(static_cast<size_t>(vectors)), b(static_cast<size_t>(vectors));
    for (int v = 0; v < vectors; ++v) {
        a[static_cast<size_t>(v)] = random() & 0xffffu;
        b[static_cast<size_t>(v)] = random() & 0xffffu;
    }
    uint64_t events = 0;
    for (auto _ : state) {
        adder.sim.StartRun();
        for (int32_t k = 0; k <= 2 * kBits; ++k)
            adder.sim.SetSourceOutput(adder.source, k, kStrong0);
        if (adder.sim.SettleOperatingPoint() != 0) {
            state.SkipWithError("the operating point did not settle");
            return;
        }
        uint32_t t = 0;
        for (int v = 0; v < vectors; ++v) {
            t += kVectorSpacing;
            for (int bit = 0; bit < kBits; ++bit) {
                const StateWord av = (a[static_cast<size_t>(v)] >> bit) & 1 ? kStrong1 : kStrong0;
                const StateWord bv = (b[static_cast<size_t>(v)] >> bit) & 1 ? kStrong1 : kStrong0;
                adder.sim.QueueSourceChange(adder.source, bit, t, av);
                adder.sim.QueueSourceChange(adder.source, kBits + bit, t, bv);
            }
            if (adder.sim.ProcessUntil(t + kVectorSpacing - 1) != 0) {
                state.SkipWithError("a time point failed");
                return;
            }
            if (adder.Sum() != a[static_cast<size_t>(v)] + b[static_cast<size_t>(v)]) {
                state.SkipWithError("a sum differs from A + B");
                return;
            }
        }
        events += adder.sim.EventCount();
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["events/vector"] =
        benchmark::Counter(static_cast<double>(events) / (static_cast<double>(vectors) * state.iterations()));
}

BENCHMARK(RippleCarryAdder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
