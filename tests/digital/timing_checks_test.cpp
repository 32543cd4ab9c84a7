// The timing checks of the edge-triggered flip-flops on hand-built devices, times in units: setup
// and hold of D (and of J and K at the falling edge of a JK flip-flop), clock widths, preset width
// and preset setup; nothing at the operating point or at time 0; a hold check needs an edge first;
// a violation of a rejected step is forgotten, and one of an accepted step is delivered once.
#include "digital/digital_simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace digital;

StateWord CheckWord(char letter)
{
    const int level = letter == '0' ? kLevel0 : letter == '1' ? kLevel1 : kLevelX;
    return MakeWord(level, kStrongest);
}

// "kind@now-earlier/required" for each violation, pin letters D J K P C (preset, clear) or -.
std::string Text(const CTimingViolation& v)
{
    static const char* const kChecks[] = {"pw", "cl", "ch", "su", "ps", "ho"};
    static const char kPins[] = "JKPCD-";
    return std::string(kChecks[static_cast<int>(v.check)]) + kPins[static_cast<int>(v.pin)] + "@" +
           std::to_string(v.now) + "-" + std::to_string(v.earlier) + "/" + std::to_string(v.required);
}

// PREB 1, CLRB 2, CLK 3, data 4 (and 5) -> Q 6, QB 7; every source pin starts at the given letter.
struct CCheckedFlipFlop {
    CDigitalSimulator sim;
    int32_t source = 0;
    std::vector<std::string> seen;
    CCheckedFlipFlop(DeviceKind kind, const CTimingLimits& limits, const std::string& start)
    {
        sim.Reset(7);
        CDigitalDeviceDesc pins;
        pins.kind = DeviceKind::kSource;
        pins.outputs = {1, 2, 3, 4, 5};
        source = sim.AddDevice(pins);
        CDigitalDeviceDesc ff;
        ff.kind = kind;
        ff.inputs = kind == DeviceKind::kJkff ? std::vector<int32_t>{1, 2, 3, 4, 5} : std::vector<int32_t>{1, 2, 3, 4};
        ff.outputs = {6, 7};
        ff.delays.clockRise = ff.delays.clockFall = 1;
        ff.limits = limits;
        sim.AddDevice(ff);
        sim.Finish();
        sim.SetTimingSink(
            [](void* context, const CTimingViolation& v) {
                static_cast<CCheckedFlipFlop*>(context)->seen.push_back(Text(v));
            },
            this);
        sim.StartRun();
        for (size_t pin = 0; pin < start.size(); ++pin)
            sim.SetSourceOutput(source, static_cast<int32_t>(pin), CheckWord(start[pin]));
        EXPECT_EQ(sim.SettleOperatingPoint(), 0);
        sim.SetJournaling(true);
    }
    void At(uint32_t t, int pin, char letter) { ASSERT_TRUE(sim.QueueSourceChange(source, pin, t, CheckWord(letter))); }
    std::vector<std::string> Run(uint32_t until)
    {
        EXPECT_EQ(sim.ProcessUntil(until), 0);
        sim.Accept();
        return seen;
    }
};

using Seen = std::vector<std::string>;

TEST(FlipFlopTiming, SetupAndHoldOfTheDInput)
{
    CTimingLimits limits;
    limits.setup = 5;
    limits.hold = 3;
    CCheckedFlipFlop ff(DeviceKind::kDff, limits, "1100");
    ff.At(2, 3, '1');    // no edge yet: no hold check
    ff.At(10, 2, '1');   // edge: D changed at 2, 8 >= 5
    ff.At(20, 2, '0');
    ff.At(28, 3, '0');   // 2 before the edge at 30: setup
    ff.At(30, 2, '1');
    ff.At(31, 3, '1');   // 1 after the edge at 30: hold
    ff.At(40, 2, '0');
    ff.At(45, 3, '0');   // 5 before the edge at 50: not less than 5
    ff.At(50, 2, '1');
    ff.At(53, 3, '1');   // 3 after it: not less than 3
    ff.At(60, 2, '0');
    ff.At(70, 3, '0');   // D and the clock together: the edge takes the old D (changed at 53,
    ff.At(70, 2, '1');   // setup 17), and the change breaks the hold (measured 0)
    EXPECT_EQ(ff.Run(100), (Seen{"suD@30-28/5", "hoD@31-30/3", "hoD@70-70/3"}));
}

TEST(FlipFlopTiming, JkInputsAreCheckedAtTheFallingEdge)
{
    CTimingLimits limits;
    limits.setup = 4;
    CCheckedFlipFlop ff(DeviceKind::kJkff, limits, "11100");
    ff.At(18, 3, '1');   // J 2 before the fall at 20
    ff.At(20, 2, '0');
    ff.At(27, 3, '0');   // J 3 before the rise at 30, which is not an active edge: nothing
    ff.At(30, 2, '1');
    ff.At(37, 4, '1');   // K 3 before the fall at 40
    ff.At(40, 2, '0');
    EXPECT_EQ(ff.Run(60), (Seen{"suJ@20-18/4", "suK@40-37/4"}));
}

TEST(FlipFlopTiming, ClockWidthsPresetWidthAndPresetSetup)
{
    CTimingLimits limits;
    limits.clockHighWidth = 6;
    limits.clockLowWidth = 8;
    limits.presetWidth = 5;
    limits.presetSetup = 5;
    CCheckedFlipFlop ff(DeviceKind::kDff, limits, "1101");
    ff.At(10, 2, '1');
    ff.At(14, 2, '0');   // high for 4
    ff.At(40, 0, '0');
    ff.At(42, 0, '1');   // preset low for 2
    ff.At(45, 2, '1');   // 3 after the preset's release
    ff.At(50, 2, '0');   // high for 5
    ff.At(55, 2, '1');   // low for 5
    EXPECT_EQ(ff.Run(80), (Seen{"ch-@14-10/6", "pwP@42-40/5", "psP@45-42/5", "ch-@50-45/6", "cl-@55-50/8"}));
}

TEST(FlipFlopTiming, NothingAtTheOperatingPointOrWithoutLimits)
{
    CTimingLimits limits;
    limits.setup = 5;
    limits.hold = 5;
    // The clock rises and D changes while the operating point settles: no check.
    CCheckedFlipFlop ff(DeviceKind::kDff, limits, "1111");
    EXPECT_TRUE(ff.Run(0).empty());
    // Limits of 0 check nothing, however close the changes.
    CCheckedFlipFlop free(DeviceKind::kDff, CTimingLimits{}, "1100");
    free.At(9, 3, '1');
    free.At(10, 2, '1');
    free.At(11, 3, '0');
    EXPECT_TRUE(free.Run(20).empty());
}

TEST(FlipFlopTiming, ARejectedStepForgetsItsViolationsAndItsTimes)
{
    CTimingLimits limits;
    limits.setup = 5;
    CCheckedFlipFlop ff(DeviceKind::kDff, limits, "1100");
    ff.At(8, 3, '1');
    ff.At(10, 2, '1');
    ff.sim.Accept();   // the queued changes stay; the step from here on is undone
    EXPECT_EQ(ff.sim.ProcessUntil(12), 0);
    EXPECT_TRUE(ff.seen.empty());   // not delivered before the point is accepted
    ff.sim.Undo();
    EXPECT_TRUE(ff.seen.empty());
    // Done again, the same violation is delivered once: the undo restored the seen levels.
    EXPECT_EQ(ff.Run(12), (Seen{"suD@10-8/5"}));
    EXPECT_EQ(ff.Run(30), (Seen{"suD@10-8/5"}));
}

} // namespace
