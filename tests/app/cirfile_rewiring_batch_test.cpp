// Rewiring after reading a circuit file, in batch runs of the built program ("ondrix @file"):
//  - a release IV divider (data/cirfile/older/divider_tap_400.cir): V1 (swept 0 to 10 V) drives
//    R1 = 1k into the node MID, where R3 = 2k goes to ground. Two Shorts run from R1 to R3; a
//    third, upright, crosses the first in its middle and ends on R2 = 2k (its top is the node TAP),
//    which goes to ground. Release IV circuits connect where wires cross, so the file is rewired
//    walking along every wire on reading:
//    V(TAP) = V(MID) = V1 * (R2 || R3) / (R1 + R2 || R3) = V1 / 2;
//  - saved with /SAVE, the circuit holds the rewired wires: both wires cut at the crossing, the
//    horizontal piece past it joined with the second Short; its current-version file runs to the
//    same table;
//  - a current-version file is not rewired on reading: the same circuit with the three wires of
//    the release IV file leaves the crossing apart, V(MID) = V1 * R3 / (R1 + R3) = 2/3 V1 and
//    V(TAP) = 0.
// The table prints seven digits: the values are checked to 1e-6 relative.
//
// The fixture's positions in grid units (8 pixels): V1 at (10,10) to (10,16); R1 (10,10) to
// (16,10); Shorts (16,10) to (20,10) to (24,10), and (18,8) to (18,12); R2 turned a quarter,
// (18,12) to (18,18); R3 (24,10) to (24,16); grounds under V1, R2 and R3.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

// V(MID) and V(TAP) against V1 times their ratios, at every point of the sweep 0, 2, ... 10 V,
// within the seven digits the table prints.
void ExpectDivider(const ValueTable& table, double mid, double tap)
{
    const std::vector<double> input = table.Values("V1");
    const std::vector<double> midValues = table.Values("V(MID)");
    const std::vector<double> tapValues = table.Values("V(TAP)");
    ASSERT_EQ(input.size(), 6u);
    ASSERT_EQ(midValues.size(), input.size());
    ASSERT_EQ(tapValues.size(), input.size());
    std::vector<double> sorted = input;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_NEAR(sorted[i], 2.0 * static_cast<double>(i), 1e-12) << i;
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_NEAR(midValues[i], mid * input[i], 1e-6 * std::fabs(input[i]) + 1e-12)
            << "V1=" << input[i];
        EXPECT_NEAR(tapValues[i], tap * input[i], 1e-6 * std::fabs(input[i]) + 1e-12)
            << "V1=" << input[i];
    }
}

size_t CountOccurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The wires of the saved circuit after the rewiring, in pixels: the crossing is at (144,80).
const char* const kRewiredWires[] = {"Pxs=128,80,144,80", "Pxs=144,80,192,80", "Pxs=144,64,144,80",
                                     "Pxs=144,80,144,96"};

TEST(CircuitRewiringBatch, AReleaseIvCrossingOfWiresIsAConnection)
{
    TempDir dir;
    WriteBytes(dir / "x.cir", ReadBytes(CirfileFixture("older/divider_tap_400.cir")));
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable first = OnlyTable(dir, "x.DNO");
    ExpectDivider(first, 0.5, 0.5);

    // The saved circuit holds the rewired wires and no other; it runs to the same table.
    const std::string saved = ReadBytes(dir / "x.cir");
    EXPECT_EQ(saved.rfind("[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n", 0), 0u)
        << saved.substr(0, 200);
    EXPECT_EQ(CountOccurrences(saved, "[Wire]\r\n"), 4u) << saved;
    for (const char* wire : kRewiredWires)
        EXPECT_NE(saved.find("[Wire]\r\n" + std::string(wire) + "\r\n"), std::string::npos)
            << wire << saved;
    std::filesystem::remove(dir / "x.DNO");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    ExpectSameTables(OnlyTable(dir, "x.DNO"), first);
}

TEST(CircuitRewiringBatch, ACurrentFileConnectsAWireAtItsEndsOnly)
{
    TempDir dir;
    WriteBytes(dir / "x.cir", ReadBytes(CirfileFixture("older/divider_tap_400.cir")));
    WriteBytes(dir / "runs.bat", "x.cir\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    // The saved wires go back to the three of the release IV file: two horizontal ones, and the
    // upright one crossing the first without ending on it.
    std::string current = ReadBytes(dir / "x.cir");
    const auto replace = [&current](const std::string& from, const std::string& to) {
        const size_t at = current.find(from);
        ASSERT_NE(at, std::string::npos) << from << current;
        current.replace(at, from.size(), to);
    };
    replace("[Wire]\r\nPxs=144,80,144,96\r\n\r\n", "");
    replace("\r\nNLCnt=11\r\n", "\r\nNLCnt=10\r\n");
    replace("Pxs=144,64,144,80", "Pxs=144,64,144,96");
    replace("Pxs=128,80,144,80", "Pxs=128,80,160,80");
    replace("Pxs=144,80,192,80", "Pxs=160,80,192,80");
    WriteBytes(dir / "x.cir", current);
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    ExpectDivider(OnlyTable(dir, "x.DNO"), 2.0 / 3.0, 0.0);
    // Reading it did not touch the wires.
    WriteBytes(dir / "runs.bat", "x.cir\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const std::string again = ReadBytes(dir / "x.cir");
    EXPECT_EQ(CountOccurrences(again, "[Wire]\r\n"), 3u) << again;
    EXPECT_NE(again.find("Pxs=144,64,144,96"), std::string::npos) << again;
}

} // namespace
