// IBIS translations of batch lines run by the built program ("ondrix @file") on buffers.ibs of
// tests/tools/data/ibis (written for these tests after the published IBIS format): a push-pull
// output, a 3-state output (inverting, enabled high) and an open-drain output with straight-line
// V-I tables (25, 50 and 12.5 ohm at the typical, minimum and maximum corners), diode-like clamps of
// 2 ohm beyond 0.6 V, and V-T waveforms into 50 ohm to ground and to the supply that follow
// 3u^2 - 2u^3 over 1 ns and end on the levels the tables reach in their fixtures.
//
// Each pin is translated at all three corners into its library; circuits of the tests then use the
// library's buffer subcircuits (".LIB") in the same batch:
//  - forcing the pin through twelve voltages once the edge has settled, the current into the pin
//    is the pull-up (output high) or pull-down (output low) table plus both clamps at the die
//    voltage, within 1e-6 relative (the package's 0.1 ohm taken off the pin voltage);
//  - into 50 ohm to ground and to the supply the rising and falling edges follow the file's V-T
//    tables within 2 % of the swing at every tabulated time, counted from the input's crossing of
//    its threshold;
//  - the package of the pin's own [Pin] row, else of the component, appears as L_PIN, R_PIN and
//    C_PIN, and delays the edge by about its sqrt(LC);
//  - the library holds the summary, the table subcircuits, the coefficient subcircuits and the test
//    circuit, which the line runs.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ibis_translate_batch {

using valuetable::ParseTables;
using valuetable::ValueTable;

std::string IbisFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/../../tools/data/ibis/" + name;
}

// The corners of buffers.ibs: supply, driver resistance of the straight-line tables.
struct Corner {
    const char* name;
    double vcc;
    double r;
};
constexpr Corner kCorners[3] = {{"TYP", 3.3, 25.0}, {"MIN", 3.0, 50.0}, {"MAX", 3.6, 12.5}};

// The buffers of buffers.ibs by pin.
struct Buffer {
    const char* pin;
    const char* model;
    bool inverting;
    bool enableHigh;
    bool pullup;  // false: open drain
};
constexpr Buffer kPushPull{"1", "PPW_OUT", false, false, true};
constexpr Buffer kThreeState{"2", "TSW_IO", true, true, true};
constexpr Buffer kOpenDrain{"3", "ODW_OUT", false, false, false};

constexpr double kPackageR = 0.1;   // R_pkg of BUF3D at every corner
constexpr double kSettle = 3e-9;    // the edge of the first time point has ended by then
constexpr double kDwell = 0.5e-9;
const double kForced[12] = {-1.2, -0.8, -0.3, 0.4, 1.0, 1.6, 2.2, 2.7, 3.15, 3.75, 4.1, 4.5};

double GndClamp(double v)
{
    return v < -0.6 ? (v + 0.6) / 2.0 : 0.0;
}

// The current into the pin at the die voltage: the driving table (pull-up of Vcc - V, or pull-down
// of V) plus the clamps and the die's 0.1/GMIN.
double PinCurrent(const Corner& corner, bool high, bool pullup, double die)
{
    const double u = corner.vcc - die;
    const double drive = high ? (pullup ? -u / corner.r : 0.0) : die / corner.r;
    return drive + GndClamp(die) - GndClamp(u) + die / 1e11;
}

// 3u^2 - 2u^3 over the first nanosecond.
double Edge(double t)
{
    const double u = std::min(std::max(t / 1e-9, 0.0), 1.0);
    return 3 * u * u - 2 * u * u * u;
}

double ValueAt(const std::vector<double>& times, const std::vector<double>& values, double t)
{
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] >= t)
            return values[i - 1] + (values[i] - values[i - 1]) * (t - times[i - 1]) / (times[i] - times[i - 1]);
    return values.empty() ? 0.0 : values.back();
}

// The PWL text that holds the pin at 1 V until the edge has settled and then steps through the
// forced voltages, each for one dwell.
std::string ForcingText()
{
    std::string text = "PWL (0 1) (3n 1)";
    double t = kSettle;
    char point[64];
    for (const double v : kForced) {
        std::snprintf(point, sizeof point, " (%gn %g)", (t + 50e-12) * 1e9, v);
        text += point;
        t += kDwell;
        std::snprintf(point, sizeof point, " (%gn %g)", t * 1e9, v);
        text += point;
    }
    return text;
}

class IbisTranslateBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdoubles::UseOwnLibraryFolder(dir);
        std::filesystem::create_directories(dir / "root/data");
    }

    // The levels of a buffer's input that make its output high and low, and its enable level.
    static double InputFor(const Buffer& buffer, bool high) { return high != buffer.inverting ? 2.2 : 0.0; }
    static double EnableLevel(const Buffer& buffer) { return buffer.enableHigh ? 2.2 : 0.0; }

    // The check circuit of one buffer at one corner: two forced pins (output high and low) and the
    // four edges, each edge on a buffer of its own whose output was at the other level since the
    // start (its input steps at kSettle).
    std::string CheckCircuit(const std::string& library, const Buffer& buffer, const Corner& corner) const
    {
        const std::string name = std::string(buffer.model) + "_" + buffer.pin + "_" + corner.name;
        char text[4096];
        const double hi = InputFor(buffer, true);
        const double lo = InputFor(buffer, false);
        std::snprintf(text, sizeof text,
                      "check of %s\n"
                      ".LIB %s\n"
                      "VCC VCC 0 %g\nVEE VEE 0 0\nVEN EN 0 %g\n"
                      "VH INH 0 %g\nXH INH EN FH VCC VEE %s\nVFH FH 0 %s\n"
                      "VL INL 0 %g\nXL INL EN FL VCC VEE %s\nVFL FL 0 %s\n"
                      "VR INR 0 PULSE (%g %g 3n 10p 10p 20n 40n)\n"
                      "XR INR EN RG VCC VEE %s\nRRG RG 0 50\nXR2 INR EN RV VCC VEE %s\nRRV RV VCC 50\n"
                      "VF INF 0 PULSE (%g %g 3n 10p 10p 20n 40n)\n"
                      "XF INF EN FG VCC VEE %s\nRFG FG 0 50\nXF2 INF EN FV VCC VEE %s\nRFV FV VCC 50\n"
                      ".OPTIONS METHOD=GEAR\n"
                      ".TRAN 5p 9.01n 0 5p\n"
                      ".PRINT TRAN V(FH) I(VFH) V(FL) I(VFL) V(RG) V(RV) V(FG) V(FV)\n"
                      ".END\n",
                      name.c_str(), library.c_str(), corner.vcc, EnableLevel(buffer), hi, name.c_str(),
                      ForcingText().c_str(), lo, name.c_str(), ForcingText().c_str(), lo, hi, name.c_str(),
                      name.c_str(), hi, lo, name.c_str(), name.c_str());
        return text;
    }

    // Translates the buffer's pin at every corner and runs the check circuits; the exit code.
    int TranslateAndCheck(const Buffer& buffer)
    {
        const std::string stem = std::string("pin") + buffer.pin;
        WriteBytes(dir / (stem + ".ibs"), ReadBytes(IbisFixture("buffers.ibs")));
        std::string batch = stem + ".ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=" + buffer.pin + "\n";
        for (const Corner& corner : kCorners) {
            const std::string circuit = stem + "_" + corner.name + ".cir";
            WriteBytes(dir / circuit, CheckCircuit(stem + ".lib", buffer, corner));
            batch += circuit + " /T\n";
        }
        WriteBytes(dir / "runs.bat", batch);
        const int code = testdoubles::RunBatchFile(dir, "runs.bat");
        report = testdoubles::ReadText(dir, "runs.DOC");
        library = testdoubles::ReadText(dir, stem + ".lib");
        for (const Corner& corner : kCorners) {
            const std::vector<ValueTable> tables =
                ParseTables(testdoubles::ReadText(dir, stem + "_" + corner.name + ".TNO"));
            checks.push_back(tables.empty() ? ValueTable{} : tables.front());
        }
        return code;
    }

    // The current into a forced pin at the end of every dwell against the tables.
    static void ExpectTableCurrents(const ValueTable& table, const Buffer& buffer, const Corner& corner, bool high)
    {
        const std::vector<double> t = table.Values("T");
        const std::vector<double> v = table.Values(high ? "V(FH)" : "V(FL)");
        const std::vector<double> i = table.Values(high ? "I(VFH)" : "I(VFL)");
        ASSERT_FALSE(t.empty());
        double end = kSettle;
        for (const double forced : kForced) {
            end += kDwell;
            // Before the dwell's last point, where the next step's corner is.
            const double at = end - 0.1 * kDwell;
            const double into = -ValueAt(t, i, at);
            EXPECT_NEAR(ValueAt(t, v, at), forced, 1e-9);
            const double die = forced - kPackageR * into;
            const double want = PinCurrent(corner, high, buffer.pullup, die);
            // An open drain's high output draws only what its clamps and die leak: nanoamperes at most.
            EXPECT_NEAR(into, want, std::max(1e-6 * std::fabs(want), 1e-9))
                << buffer.model << " " << corner.name << (high ? " high" : " low") << " at " << forced << " V";
        }
    }

    // One edge against the V-T table: every tabulated time from the input's threshold crossing.
    static void ExpectEdge(const ValueTable& table, const char* column, double start, double from, double to,
                           const std::string& what)
    {
        const std::vector<double> t = table.Values("T");
        const std::vector<double> v = table.Values(column);
        ASSERT_FALSE(v.empty()) << column;
        for (int k = 0; k <= 11; ++k) {
            const double at = k <= 10 ? k * 0.1e-9 : 2e-9;
            const double want = from + (to - from) * Edge(at);
            EXPECT_NEAR(ValueAt(t, v, start + at), want, 0.02 * std::fabs(to - from)) << what << " at " << at;
        }
    }

    // The four edges of the check circuit: into 50 ohm to ground (levels 0 and Vcc 50/(R+50)) and to
    // the supply (Vcc R/(R+50) and Vcc); an open drain only pulls the load to the supply down.
    static void ExpectEdges(const ValueTable& table, const Buffer& buffer, const Corner& corner)
    {
        const double vcc = corner.vcc;
        const double highIntoGround = vcc * 50.0 / (corner.r + 50.0);
        const double lowIntoSupply = vcc * corner.r / (corner.r + 50.0);
        // The input's crossing of the threshold that moves the output: Vinh going up, Vinl going
        // down (an inverting buffer's rising output follows its falling input).
        const double up = 3e-9 + 10e-12 * 2.0 / 2.2;
        const double down = 3e-9 + 10e-12 * (2.2 - 0.8) / 2.2;
        const double rise = buffer.inverting ? down : up;
        const double fall = buffer.inverting ? up : down;
        const std::string name = std::string(buffer.model) + " " + corner.name;
        if (buffer.pullup) {
            ExpectEdge(table, "V(RG)", rise, 0.0, highIntoGround, name + " rising into ground");
            ExpectEdge(table, "V(FG)", fall, highIntoGround, 0.0, name + " falling into ground");
        }
        ExpectEdge(table, "V(RV)", rise, lowIntoSupply, vcc, name + " rising into the supply");
        ExpectEdge(table, "V(FV)", fall, vcc, lowIntoSupply, name + " falling into the supply");
    }

    void ExpectBufferFollowsItsFile(const Buffer& buffer)
    {
        ASSERT_EQ(TranslateAndCheck(buffer), 0) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings 0\n"), std::string::npos) << report;
        ASSERT_EQ(checks.size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            ASSERT_FALSE(checks[c].rows.empty()) << kCorners[c].name << report;
            ExpectTableCurrents(checks[c], buffer, kCorners[c], true);
            ExpectTableCurrents(checks[c], buffer, kCorners[c], false);
            ExpectEdges(checks[c], buffer, kCorners[c]);
        }
    }

    bool LibraryHas(const std::string& text) const { return library.find(text) != std::string::npos; }

    TempDir dir;
    std::string report;
    std::string library;
    std::vector<ValueTable> checks;
};

TEST_F(IbisTranslateBatch, PushPullOutputFollowsItsTablesAndWaveformsAtEveryCorner)
{
    ExpectBufferFollowsItsFile(kPushPull);
    // The library: summary, shared subcircuits per corner, the test circuit the line ran.
    for (const char* text :
         {"* Output Buffer Models:\n*    PPW_OUT_1_TYP\n*    PPW_OUT_1_MIN\n*    PPW_OUT_1_MAX\n",
          "* Total: 3 Pin Models Created\n", ".SUBCKT PPW_OUT_TYP_PULLUP 1 2 3 4\n",
          ".SUBCKT PPW_OUT_MAX_GND_CLAMP 1 2 3 4\n", ".SUBCKT PPW_OUT_MIN_VKDF TRIG 15 IN EN\n",
          ".SUBCKT PPW_OUT_1_TYP IN EN OUT VCC VEE\n", "*** TEST CIRCUIT FOR DRIVING THE BUFFER.\n",
          "V0 IN0 0 PULSE (0 2.2 8e-11 2e-10 2e-10 4e-09 8e-09)\n", "X0 IN0 EN0 PPW_OUT_1_TYP VCC0 VEE0 PPW_OUT_1_TYP\n",
          ".PLOT TRAN V([IN0]) V([PPW_OUT_1_TYP])\n", ".PLOT TRAN V([IN2]) V([PPW_OUT_1_MAX])\n"})
        EXPECT_TRUE(LibraryHas(text)) << text;
    EXPECT_TRUE(report.find("pin1.ibs") != std::string::npos && report.find("/T") != std::string::npos) << report;
}

TEST_F(IbisTranslateBatch, ThreeStateOutputFollowsItsTablesAndWaveformsAtEveryCorner)
{
    ExpectBufferFollowsItsFile(kThreeState);
    EXPECT_TRUE(LibraryHas("* Polarity = Inverting\n"));
    EXPECT_TRUE(LibraryHas("* Enable = ACTIVE-HIGH\n"));
    EXPECT_TRUE(LibraryHas("VV0 EN0 0 2.2\n"));
}

TEST_F(IbisTranslateBatch, OpenDrainOutputFollowsItsTablesAndWaveformsAtEveryCorner)
{
    ExpectBufferFollowsItsFile(kOpenDrain);
    // Only what an open drain drives: no pull-up table, no G2, no pull-up coefficients.
    EXPECT_FALSE(LibraryHas("ODW_OUT_TYP_PULLUP"));
    EXPECT_FALSE(LibraryHas("\nG2 "));
    EXPECT_FALSE(LibraryHas("VKUR"));
    EXPECT_TRUE(LibraryHas(".SUBCKT ODW_OUT_TYP_VKDR TRIG 14 IN EN\n"));
}

// The time the output first reaches the level after the input's step at kSettle.
double Crossing(const ValueTable& table, const char* column, double level)
{
    const std::vector<double> t = table.Values("T");
    const std::vector<double> v = table.Values(column);
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i - 1] > kSettle && v[i - 1] < level && v[i] >= level)
            return t[i - 1] + (level - v[i - 1]) * (t[i] - t[i - 1]) / (v[i] - v[i - 1]);
    return 0.0;
}

TEST_F(IbisTranslateBatch, PackageRlcIsInTheSubcircuitAndDelaysTheEdge)
{
    // BUF3's pin 1 has its own R_pin, L_pin and C_pin; pin 2 the component's [Package] by corner.
    // The rising edge into 50 ohm through pin 1's 3 nH and 1 pF comes about sqrt(LC) = 54.8 ps later
    // than the same buffer of BUF3D, whose package does next to nothing.
    const char* edge = "edge\n.LIB %s\nVCC VCC 0 3.3\nVEE VEE 0 0\nVEN EN 0 0\n"
                       "VR INR 0 PULSE (0 2.2 3n 10p 10p 20n 40n)\nXR INR EN RG VCC VEE PPW_OUT_1_TYP\nRRG RG 0 50\n"
                       ".OPTIONS METHOD=GEAR\n.TRAN 5p 5n 0 5p\n.PRINT TRAN V(RG)\n.END\n";
    char text[512];
    for (const char* name : {"pkg", "bare"}) {
        WriteBytes(dir / (std::string(name) + ".ibs"), ReadBytes(IbisFixture("buffers.ibs")));
        std::snprintf(text, sizeof text, edge, (std::string(name) + ".lib").c_str());
        WriteBytes(dir / (std::string("edge_") + name + ".cir"), text);
    }
    WriteBytes(dir / "pin2.ibs", ReadBytes(IbisFixture("buffers.ibs")));
    WriteBytes(dir / "runs.bat", "pkg.ibs /TYP /STANDARD /COMPONENT=BUF3 /PIN=1\n"
                                 "bare.ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=1\n"
                                 "pin2.ibs /TYP /STANDARD /COMPONENT=BUF3 /PIN=2\n"
                                 "edge_pkg.cir /T\nedge_bare.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << testdoubles::ReadText(dir, "runs.DOC");
    const std::string own = testdoubles::ReadText(dir, "pkg.lib");
    for (const char* line : {"L_PIN DIE 12 3e-09\n", "R_PIN OUT 12 0.25\n", "C_PIN 0 OUT 1e-12\n"})
        EXPECT_NE(own.find(line), std::string::npos) << line;
    const std::string shared = testdoubles::ReadText(dir, "pin2.lib");
    for (const char* line : {"L_PIN DIE 12 2e-09\nR_PIN OUT 12 0.2\nC_PIN 0 OUT 5e-13\n",
                             "L_PIN DIE 12 1.5e-09\nR_PIN OUT 12 0.1\nC_PIN 0 OUT 4e-13\n",
                             "L_PIN DIE 12 2.5e-09\nR_PIN OUT 12 0.3\nC_PIN 0 OUT 6e-13\n"})
        EXPECT_NE(shared.find(line), std::string::npos) << line;
    const auto crossing = [&](const char* name) {
        const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, name));
        return tables.empty() ? 0.0 : Crossing(tables.front(), "V(RG)", 1.1);
    };
    const double packaged = crossing("edge_pkg.TNO");
    const double bare = crossing("edge_bare.TNO");
    ASSERT_GT(bare, kSettle);
    EXPECT_NEAR(packaged - bare, std::sqrt(3e-9 * 1e-12), 0.2 * std::sqrt(3e-9 * 1e-12));
}

}  // namespace ibis_translate_batch
