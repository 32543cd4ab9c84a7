// The path-delay list on hand-built logic: the shapes of the walk (parallel gates, a loop, a
// flip-flop and a delay line that end a path, a flip-flop as a start), the paths between two
// devices (cut, dropped, duplicates), the delays by hand (the inversion rule, tri-state gates,
// flip-flops from their clock), a list that cannot grow, and the printed pages.
#include "digital/path_delay.h"

#include "support/num_format.h"
#include "../common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace digital;

constexpr double kUnit = 1e-15;      // the list's time unit
constexpr uint32_t kNs = 1000000;    // 1 ns in units

CDigitalDeviceDesc Stim(std::string name, std::vector<int32_t> outputs)
{
    CDigitalDeviceDesc desc;
    desc.kind = DeviceKind::kSource;
    desc.stimulus = true;
    desc.outputs = std::move(outputs);
    desc.name = std::move(name);
    return desc;
}

CDigitalDeviceDesc Gate(std::string name, DeviceKind kind, std::vector<int32_t> inputs, int32_t output,
                        uint32_t rise = 0, uint32_t fall = 0)
{
    CDigitalDeviceDesc desc;
    desc.kind = kind;
    desc.inputs = std::move(inputs);
    desc.outputs = {output};
    desc.delays.rise = rise;
    desc.delays.fall = fall;
    desc.name = std::move(name);
    return desc;
}

CDigitalDeviceDesc Dff(std::string name, int32_t clock, int32_t d, int32_t q, int32_t qb)
{
    CDigitalDeviceDesc desc;
    desc.kind = DeviceKind::kDff;
    desc.inputs = {clock, clock, clock, d};   // PREB, CLRB, CLK, D (levels do not matter here)
    desc.outputs = {q, qb};
    desc.delays.clockRise = 4 * kNs;
    desc.delays.clockFall = 5 * kNs;
    desc.delays.presetRise = 7 * kNs;
    desc.name = std::move(name);
    return desc;
}

// The paths as texts, one per entry.
std::vector<std::string> Texts(const CPathDelayList& list)
{
    std::vector<std::string> texts;
    for (const CDigitalPath& path : list.Paths())
        texts.push_back(list.PathText(path));
    return texts;
}

struct Circuit {
    CDigitalSimulator sim;
    explicit Circuit(int32_t nodes) { sim.Reset(nodes); }
    int32_t Add(CDigitalDeviceDesc desc) { return sim.AddDevice(std::move(desc)); }
};

TEST(PathDelayList, WalksTheFanoutOfEveryStart)
{
    // S1 drives G1 and G2 in parallel; G1 feeds G3, whose output loops back into G1's second input;
    // G2 feeds a D flip-flop F1 (ends the path) whose Q drives G4 and QB a delay line D1 into G5.
    Circuit c(9);
    c.Add(Stim("S1", {1}));
    c.Add(Gate("G1", DeviceKind::kAnd, {1, 4}, 2));
    c.Add(Gate("G2", DeviceKind::kBuf, {1}, 3));
    c.Add(Gate("G3", DeviceKind::kBuf, {2}, 4));
    c.Add(Dff("F1", 1, 3, 5, 6));
    c.Add(Gate("G4", DeviceKind::kBuf, {5}, 7));
    CDigitalDeviceDesc line = Gate("D1", DeviceKind::kDelayLine, {6}, 8);
    c.Add(line);
    c.Add(Gate("G5", DeviceKind::kBuf, {8}, 9));
    c.sim.Finish();
    CPathDelayList list(c.sim, kUnit);
    ASSERT_EQ(list.BuildAllPaths(), 0);
    // The loop ends where it closes: back at G1, whose output's fan-out entry is being followed.
    // F1's paths come QB first, and the one through the delay line ends before it.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"S1 G1 G3 G1 ", "S1 G2 ", "F1 ", "F1 G4 "}));
}

TEST(PathDelayList, AGateAfterAnotherFanoutEntryCopiesThePathUpToTheNode)
{
    // The node after G1 feeds F1 first, then G2 and G3: the path ending before F1 stays, G2 and G3
    // each continue in a copy.
    Circuit c(5);
    c.Add(Stim("S1", {1}));
    c.Add(Gate("G1", DeviceKind::kBuf, {1}, 2));
    c.Add(Dff("F1", 1, 2, 3, 4));
    c.Add(Gate("G2", DeviceKind::kBuf, {2}, 5));
    c.Add(Gate("G3", DeviceKind::kInv, {2}, 5));
    c.sim.Finish();
    CPathDelayList list(c.sim, kUnit);
    ASSERT_EQ(list.BuildPathsFrom(0), 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"S1 G1 ", "S1 G1 G2 ", "S1 G1 G3 "}));
}

TEST(PathDelayList, PathsBetweenTwoDevicesAreCutAfterTheSecond)
{
    // S1 -> G1 -> G2 -> {G3, G4}, and S1 -> G5 (never reaches G2).
    Circuit c(5);
    c.Add(Stim("S1", {1}));
    c.Add(Gate("G1", DeviceKind::kBuf, {1}, 2));
    c.Add(Gate("G2", DeviceKind::kBuf, {2}, 3));
    c.Add(Gate("G3", DeviceKind::kBuf, {3}, 4));
    c.Add(Gate("G4", DeviceKind::kBuf, {3}, 5));
    c.Add(Gate("G5", DeviceKind::kBuf, {1}, 5));
    c.sim.Finish();
    CPathDelayList between(c.sim, kUnit);
    ASSERT_EQ(between.BuildPathsBetween({0}, {2}), 0);
    EXPECT_EQ(Texts(between), (std::vector<std::string>{"S1 G1 G2 "}));
    CPathDelayList none(c.sim, kUnit);
    ASSERT_EQ(none.BuildPathsBetween({4}, {2}), 0);   // G3 never reaches G2
    EXPECT_TRUE(none.Paths().empty());
}

TEST(PathDelayList, DelaysFollowTheInversionRule)
{
    // S1 -> BUF A (2 ns up, 3 ns down) -> X (7 ns up, 11 ns down), X an inverter or a buffer.
    for (const bool inverter : {false, true}) {
        Circuit c(3);
        c.Add(Stim("S1", {1}));
        c.Add(Gate("A", DeviceKind::kBuf, {1}, 2, 2 * kNs, 3 * kNs));
        c.Add(Gate("X", inverter ? DeviceKind::kInv : DeviceKind::kBuf, {2}, 3, 7 * kNs, 11 * kNs));
        c.sim.Finish();
        CPathDelayList list(c.sim, kUnit);
        ASSERT_EQ(list.BuildAllPaths(), 0);
        ASSERT_EQ(list.Paths().size(), 1u);
        const CPathRowDelays d = list.RowDelays(list.Paths()[0]);
        // Ending in 1 through the inverter: A falls (3) and X rises (7); through the buffer both
        // rise (2 + 7). Ending in 0: A rises (2) and X falls (11), or both fall (3 + 11).
        EXPECT_NEAR(d.lowToHigh, inverter ? 10e-9 : 9e-9, 1e-18) << inverter;
        EXPECT_NEAR(d.highToLow, inverter ? 13e-9 : 14e-9, 1e-18) << inverter;
        int end = -1;
        EXPECT_NEAR(list.PathDelay(list.Paths()[0], kLevel0, &end), inverter ? 10e-9 : 14e-9, 1e-18);
        EXPECT_EQ(end, inverter ? kLevel1 : kLevel0);
    }
}

TEST(PathDelayList, TriStateGatesAndFlipFlopsTakeTheirRiseAndFallDelays)
{
    // F1's Q (clock to Q: 4 ns up, 5 ns down) -> a tri-state NAND N (6 up, 8 down; enable on F1's
    // Q as well) -> nothing.
    Circuit c(4);
    c.Add(Dff("F1", 1, 1, 2, 3));
    CDigitalDeviceDesc nand = Gate("N", DeviceKind::kNand, {2, 2}, 4, 6 * kNs, 8 * kNs);
    nand.tristate = true;
    nand.delays.toZFromLow = nand.delays.fromZToHigh = 100 * kNs;
    c.Add(nand);
    c.sim.Finish();
    CPathDelayList list(c.sim, kUnit);
    ASSERT_EQ(list.BuildPathsFrom(0), 0);
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"F1 ", "F1 N "}));
    // Ending in 1: Q falls (5), N rises (6); ending in 0: Q rises (4), N falls (8).
    const CPathRowDelays d = list.RowDelays(list.Paths()[1]);
    EXPECT_NEAR(d.lowToHigh, 11e-9, 1e-18);
    EXPECT_NEAR(d.highToLow, 12e-9, 1e-18);
}

TEST(PathDelayList, AListThatCannotGrowFails)
{
    // Stages of two buffers in parallel onto one node: the path count doubles at every stage.
    constexpr int kStages = 12;
    Circuit c(kStages + 1);
    c.Add(Stim("S1", {1}));
    for (int s = 1; s <= kStages; ++s) {
        c.Add(Gate("A" + std::to_string(s), DeviceKind::kBuf, {s}, s + 1));
        c.Add(Gate("B" + std::to_string(s), DeviceKind::kBuf, {s}, s + 1));
    }
    c.sim.Finish();
    CPathDelayList all(c.sim, kUnit);
    ASSERT_EQ(all.BuildAllPaths(), 0);
    EXPECT_EQ(all.Paths().size(), 1u << kStages);
    CPathDelayList small(c.sim, kUnit, 1000);
    EXPECT_EQ(small.BuildAllPaths(), kPathListFull);
}

TEST(PathDelayReport, PagesOfSixtyLinesWithTheirHeaders)
{
    // One stimulus with 70 pins, each into its own buffer (1 ns up, 2 ns down).
    constexpr int kPins = 70;
    Circuit c(2 * kPins);
    std::vector<int32_t> pins;
    for (int p = 1; p <= kPins; ++p)
        pins.push_back(p);
    c.Add(Stim("S1", pins));
    for (int p = 1; p <= kPins; ++p)
        c.Add(Gate("B" + std::to_string(p), DeviceKind::kBuf, {p}, kPins + p, kNs, 2 * kNs));
    c.sim.Finish();
    CPathDelayList list(c.sim, kUnit);
    ASSERT_EQ(list.BuildAllPaths(), 0);
    CNumFormat format;
    format.Set("3");
    const std::vector<std::string> lines = TextLines(PathReportText(list, format, "fan.cir"));
    // 58 rows on the first page, 12 on the second.
    ASSERT_EQ(lines.size(), 60u + 14u);
    EXPECT_EQ(lines[0], "Page 1   fan.cir");
    // "Path" at 9, the path column as wide as "S1 B70 " plus a blank, the delays 9 apart.
    EXPECT_EQ(lines[1], "No.      Path    LH-Delay HL-Delay");
    EXPECT_EQ(lines[2].substr(0, 17), "0001     S1 B1   ");
    EXPECT_EQ(lines[59].substr(0, 16), "0058     S1 B58 ");
    EXPECT_EQ(lines[60], "\fPage 2   fan.cir");
    EXPECT_EQ(lines[61], lines[1]);
    EXPECT_EQ(lines[62].substr(0, 16), "0059     S1 B59 ");
    EXPECT_EQ(lines[73].substr(0, 16), "0070     S1 B70 ");
}

TEST(PathDelayReport, LongPathsBreakAtTheLastBlankThatFits)
{
    // A chain of 12 buffers with six-letter names, then one with a name longer than the column.
    Circuit c(14);
    c.Add(Stim("S1", {1}));
    for (int g = 1; g <= 12; ++g)
        c.Add(Gate("GATE" + std::to_string(10 + g), DeviceKind::kBuf, {g}, g + 1));
    c.Add(Gate(std::string(60, 'L'), DeviceKind::kBuf, {13}, 14));
    c.sim.Finish();
    CPathDelayList list(c.sim, kUnit);
    ASSERT_EQ(list.BuildAllPaths(), 0);
    CNumFormat format;
    format.Set("3");
    const std::vector<std::string> lines = TextLines(PathReportText(list, format, "chain"));
    // The path column is 80 - 27 = 53 wide: 52 characters and the blank before the delays.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "No.      Path" + std::string(49, ' ') + "LH-Delay HL-Delay");
    EXPECT_EQ(lines[2].substr(0, 62), "0001     S1 GATE11 GATE12 GATE13 GATE14 GATE15 GATE16 GATE17  ");
    EXPECT_EQ(lines[3], "         GATE18 GATE19 GATE20 GATE21 GATE22");
    EXPECT_EQ(lines[4], "         " + std::string(52, 'L'));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "         " + std::string(8, 'L'));
}

} // namespace
