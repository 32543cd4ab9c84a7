// The translated buffers' switching sources over more than one edge and at rest, run by the built
// program ("ondrix @file") on buffers.ibs of tests/tools/data/ibis (the push-pull output PPW_OUT of
// BUF3D: 25 ohm drivers at the typical corner, 3.3 V supply):
//  - a second rising edge after a falling one repeats the first, and a second falling edge the
//    first falling one, point for point (the sources start over each time their trigger fires);
//  - a pattern of three rising and three falling edges 3 to 8 ns apart (each while the
//    coefficients of the edge before still run) at the three corners, into 50 ohm to ground and to
//    the supply, for the push-pull, the 3-state (inverting, enabled high) and the open-drain output
//    (data/ibis_edges/pattern_*.cir): every later edge repeats the first of its direction
//    within 1e-6 of the swing, every edge follows the file's V-T table from the input's threshold
//    crossing within 0.5 % of the swing (the translation promises 2 %; these ideal tables are met
//    closer, the 0.1 ohm package being the rest), and the whole run follows ngspice-39 running the
//    same library (data/ibis_edges/pattern_*.ref, its triggered PWL sources rewritten in ngspice's
//    terms by ngspice_form.py) within 0.5 % of the swing, whose edges follow the tables as closely;
//  - at rest the buffer drives its table's level: a DC sweep of the input and a transient that
//    starts with the output high give 3.3 V * 50/(25 + 0.1 + 50) = 2.19707 V into 50 ohm to ground
//    (0.1 ohm of package), 0 V with the input low, and no edge at the start of the transient; a
//    DC sweep of the 3-state output (inverting) and of the open drain gives their levels too, into
//    ground and into the supply, and the disabled 3-state output drives nothing.
#include "shell_command.h"
#include "reference_data.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ibis_edges_batch {

using valuetable::ParseTables;
using valuetable::ValueTable;

std::string IbisFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/../../tools/data/ibis/" + name;
}

constexpr double kHigh = 3.3 * 50.0 / (25.0 + 0.1 + 50.0);  // into 50 ohm to ground

double ValueAt(const std::vector<double>& times, const std::vector<double>& values, double t)
{
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] >= t)
            return values[i - 1] + (values[i] - values[i - 1]) * (t - times[i - 1]) / (times[i] - times[i - 1]);
    return values.empty() ? 0.0 : values.back();
}

class IbisEdgesBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdoubles::UseOwnLibraryFolder(dir);
        std::filesystem::create_directories(dir / "root/data");
        WriteBytes(dir / "buf.ibs", ReadBytes(IbisFixture("buffers.ibs")));
    }

    // Translates a pin (pin 1 of BUF3D from buf.ibs unless told), then runs the circuits; the first
    // table of each circuit's output.
    std::vector<ValueTable> Run(const std::vector<std::pair<std::string, std::string>>& circuits,
                                const std::string& translation = "buf.ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=1")
    {
        std::string batch = translation + "\n";
        for (const auto& [name, text] : circuits) {
            WriteBytes(dir / (name + ".cir"), text);
            batch += name + ".cir " + (text.find(".DC ") != std::string::npos ? "/D" : "/T") + "\n";
        }
        WriteBytes(dir / "runs.bat", batch);
        code = testdoubles::RunBatchFile(dir, "runs.bat");
        report = testdoubles::ReadText(dir, "runs.DOC");
        std::vector<ValueTable> tables;
        for (const auto& [name, text] : circuits) {
            const bool dc = text.find(".DC ") != std::string::npos;
            const std::vector<ValueTable> found = ParseTables(testdoubles::ReadText(dir, name + (dc ? ".DNO" : ".TNO")));
            tables.push_back(found.empty() ? ValueTable{} : found.front());
        }
        return tables;
    }

    TempDir dir;
    int code = -1;
    std::string report;
};

TEST_F(IbisEdgesBatch, LaterEdgesRepeatTheFirstOnes)
{
    // Rising at 3 ns and 23 ns, falling at 13 ns and 33 ns.
    const std::vector<ValueTable> tables = Run({{"edges", "edges\n.LIB buf.lib\nVCC VCC 0 3.3\nVEE VEE 0 0\nVEN EN 0 0\n"
                                                          "VIN IN 0 PULSE (0 2.2 3n 10p 10p 10n 20n)\n"
                                                          "X1 IN EN OUT VCC VEE PPW_OUT_1_TYP\nRL OUT 0 50\n"
                                                          ".TRAN 5p 40n 0 5p\n.PRINT TRAN V(OUT)\n.END\n"}});
    ASSERT_EQ(code, 0) << report;
    const std::vector<double> t = tables[0].Values("T");
    const std::vector<double> v = tables[0].Values("V(OUT)");
    ASSERT_FALSE(v.empty()) << report;
    double worst = 0.0;
    for (const double start : {3e-9, 13e-9}) {
        for (int k = 0; k <= 600; ++k) {
            const double at = start + k * 5e-12;
            worst = std::max(worst, std::fabs(ValueAt(t, v, at + 20e-9) - ValueAt(t, v, at)));
        }
    }
    // The first edges themselves happen (the comparison is not between two flat lines).
    EXPECT_NEAR(ValueAt(t, v, 5e-9), kHigh, 0.01 * kHigh);
    EXPECT_NEAR(ValueAt(t, v, 15e-9), 0.0, 0.01 * kHigh);
    EXPECT_LE(worst, 1e-6 * kHigh);
}

TEST_F(IbisEdgesBatch, AtRestTheBufferDrivesItsTableLevel)
{
    const std::string head = "\n.LIB buf.lib\nVCC VCC 0 3.3\nVEE VEE 0 0\nVEN EN 0 0\n";
    const std::vector<ValueTable> tables =
        Run({{"sweep", "sweep" + head + "VIN IN 0 0\nX1 IN EN OUT VCC VEE PPW_OUT_1_TYP\nRL OUT 0 50\n"
                       ".DC VIN 0 2.2 2.2\n.PRINT DC V(OUT)\n.END\n"},
             {"high", "high" + head + "VIN IN 0 2.2\nX1 IN EN OUT VCC VEE PPW_OUT_1_TYP\nRL OUT 0 50\n"
                      ".TRAN 5p 3n 0 5p\n.PRINT TRAN V(OUT)\n.END\n"},
             {"low", "low" + head + "VIN IN 0 0\nX1 IN EN OUT VCC VEE PPW_OUT_1_TYP\nRL OUT 0 50\n"
                     ".TRAN 5p 3n 0 5p\n.PRINT TRAN V(OUT)\n.END\n"}});
    ASSERT_EQ(code, 0) << report;
    const std::vector<double> sweep = tables[0].Values("V(OUT)");
    ASSERT_EQ(sweep.size(), 2u) << report;
    EXPECT_NEAR(sweep[0], 0.0, 1e-6 * kHigh);
    EXPECT_NEAR(sweep[1], kHigh, 1e-6 * kHigh);
    for (size_t c = 1; c < 3; ++c) {
        const double level = c == 1 ? kHigh : 0.0;
        const std::vector<double> v = tables[c].Values("V(OUT)");
        ASSERT_FALSE(v.empty()) << report;
        for (const double value : v)
            EXPECT_NEAR(value, level, 1e-6 * kHigh) << (c == 1 ? "high" : "low");
    }
}

// The DC sweeps of the other two outputs: each case's circuit, its translation and the levels its
// columns must show with the input low (first row) and high (second row).
struct RestCase {
    const char* name;
    const char* ibis;         // the copy of buffers.ibs the line translates
    const char* translation;
    const char* circuit;
    std::vector<std::pair<std::string, std::pair<double, double>>> levels;
};

TEST_F(IbisEdgesBatch, AtRestTheThreeStateAndOpenDrainOutputsDriveTheirTableLevels)
{
    const double lowIntoSupply = 3.3 * 25.1 / 75.1;  // 25 ohm and the package's 0.1 ohm against 50
    const RestCase cases[] = {
        {"rest_ts", "ts.ibs", "ts.ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=2",
         "rest_ts\n.LIB ts.lib\nVCC VCC 0 3.3\nVEE VEE 0 0\nVEN EN 0 2.2\nVIN IN 0 0\n"
         "X1 IN EN G VCC VEE TSW_IO_2_TYP\nRG G 0 50\nX2 IN EN V VCC VEE TSW_IO_2_TYP\nRV V VCC 50\n"
         "X3 IN 0 Z VCC VEE TSW_IO_2_TYP\nRZ Z 0 50\n.DC VIN 0 2.2 2.2\n.PRINT DC V(G) V(V) V(Z)\n.END\n",
         {{"V(G)", {kHigh, 0.0}}, {"V(V)", {3.3, lowIntoSupply}}, {"V(Z)", {0.0, 0.0}}}},
        {"rest_od", "od.ibs", "od.ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=3",
         "rest_od\n.LIB od.lib\nVCC VCC 0 3.3\nVEE VEE 0 0\nVEN EN 0 0\nVIN IN 0 0\n"
         "X1 IN EN V VCC VEE ODW_OUT_3_TYP\nRV V VCC 50\n.DC VIN 0 2.2 2.2\n.PRINT DC V(V)\n.END\n",
         {{"V(V)", {lowIntoSupply, 3.3}}}},
    };
    for (const RestCase& rest : cases) {
        SCOPED_TRACE(rest.name);
        WriteBytes(dir / rest.ibis, ReadBytes(IbisFixture("buffers.ibs")));
        const std::vector<ValueTable> tables = Run({{rest.name, rest.circuit}}, rest.translation);
        ASSERT_EQ(code, 0) << report;
        for (const auto& [column, level] : rest.levels) {
            const std::vector<double> v = tables[0].Values(column);
            ASSERT_EQ(v.size(), 2u) << column << report;
            EXPECT_NEAR(v[0], level.first, 1e-6 * 3.3) << column << " with the input low";
            EXPECT_NEAR(v[1], level.second, 1e-6 * 3.3) << column << " with the input high";
        }
    }
}

// The buffers of the edge patterns (data/ibis_edges/pattern_*.cir): the pin of BUF3D, the file the
// translation is made from (the library takes its name), and the circuit's columns, each with its
// corner's supply and driver resistance (the straight-line tables) and its load to ground or to the
// supply.
struct PatternColumn {
    const char* name;
    double vcc;
    double r;
    bool toGround;
};
struct PatternCase {
    const char* stem;     // data/ibis_edges/<stem>.cir and .ref
    const char* ibis;     // the copy of buffers.ibs it is translated from
    const char* pin;
    bool inverting;
    std::vector<PatternColumn> columns;
};
const std::vector<PatternColumn> kBothLoads = {{"V(TG)", 3.3, 25.0, true},  {"V(TV)", 3.3, 25.0, false},
                                               {"V(NG)", 3.0, 50.0, true},  {"V(NV)", 3.0, 50.0, false},
                                               {"V(XG)", 3.6, 12.5, true},  {"V(XV)", 3.6, 12.5, false}};
const PatternCase kPatterns[] = {
    {"pattern_pp", "buf", "1", false, kBothLoads},
    {"pattern_ts", "ts", "2", true, kBothLoads},
    // An open drain only pulls a load to the supply down.
    {"pattern_od", "od", "3", false,
     {{"V(TV)", 3.3, 25.0, false}, {"V(NV)", 3.0, 50.0, false}, {"V(XV)", 3.6, 12.5, false}}},
};
constexpr double kRisingInputs[3] = {3e-9, 11e-9, 24e-9};
constexpr double kFallingInputs[3] = {8e-9, 19e-9, 30e-9};

// 3u^2 - 2u^3 over the first nanosecond: the V-T tables of buffers.ibs.
double Edge(double t)
{
    const double u = std::min(std::max(t / 1e-9, 0.0), 1.0);
    return 3 * u * u - 2 * u * u * u;
}

// The worst distance of an edge from the V-T table from `from` to `to`, at every tabulated time
// (0 to 1 ns by 0.1 ns, and 2 ns) after the input's crossing at `start`.
double WorstFromTable(const std::vector<double>& t, const std::vector<double>& v, double start, double from,
                      double to)
{
    double worst = 0.0;
    for (int k = 0; k <= 11; ++k) {
        const double at = k <= 10 ? k * 0.1e-9 : 2e-9;
        worst = std::max(worst, std::fabs(ValueAt(t, v, start + at) - (from + (to - from) * Edge(at))));
    }
    return worst;
}

TEST_F(IbisEdgesBatch, PatternsOfEdgesRepeatTheirFirstEdgesAndFollowTheTablesAndNgspice)
{
    for (const PatternCase& pattern : kPatterns) {
        SCOPED_TRACE(pattern.stem);
        const std::string ibis = std::string(pattern.ibis) + ".ibs";
        WriteBytes(dir / ibis, ReadBytes(IbisFixture("buffers.ibs")));
        const std::vector<ValueTable> tables =
            Run({{pattern.stem, referencedata::DataText("ibis_edges", std::string(pattern.stem) + ".cir")}},
                ibis + " /TYP /STANDARD /COMPONENT=BUF3D /PIN=" + pattern.pin);
        ASSERT_EQ(code, 0) << report;
        const std::vector<std::vector<double>> reference =
            referencedata::Reference("ibis_edges", std::string(pattern.stem) + ".ref");
        ASSERT_EQ(reference.size(), 421u);
        std::vector<double> referenceTimes;
        for (const std::vector<double>& row : reference)
            referenceTimes.push_back(row[0]);
        const std::vector<double> t = tables[0].Values("T");
        ASSERT_FALSE(t.empty()) << report;
        // The input's 10 ps steps from 0 to 2.2 V cross Vinh (2.0 V) going up, Vinl (0.8 V) going
        // down; an inverting buffer's output rises on the falling input.
        const double up = 10e-12 * 2.0 / 2.2;
        const double down = 10e-12 * (2.2 - 0.8) / 2.2;
        for (size_t c = 0; c < pattern.columns.size(); ++c) {
            const PatternColumn& column = pattern.columns[c];
            const std::vector<double> v = tables[0].Values(column.name);
            ASSERT_EQ(v.size(), t.size()) << column.name;
            std::vector<double> theirs;
            for (const std::vector<double>& row : reference)
                theirs.push_back(row[c + 1]);
            const double high = column.toGround ? column.vcc * 50.0 / (column.r + 50.0) : column.vcc;
            const double low = column.toGround ? 0.0 : column.vcc * column.r / (column.r + 50.0);
            const double swing = high - low;
            for (const bool rising : {true, false}) {
                const bool inputRising = rising != pattern.inverting;
                const double* inputs = inputRising ? kRisingInputs : kFallingInputs;
                const double from = rising ? low : high;
                const double to = rising ? high : low;
                const std::string what = std::string(column.name) + (rising ? " rising" : " falling") + " edge ";
                for (int e = 0; e < 3; ++e) {
                    const double start = inputs[e] + (inputRising ? up : down);
                    EXPECT_LE(WorstFromTable(t, v, start, from, to), 0.005 * swing) << what << e;
                    EXPECT_LE(WorstFromTable(referenceTimes, theirs, start, from, to), 0.005 * swing)
                        << "ngspice " << what << e;
                    // Later edges against the first one of their direction, on the printed 5 ps grid.
                    double worst = 0.0;
                    for (int k = 0; e > 0 && k <= 400; ++k)
                        worst = std::max(worst, std::fabs(ValueAt(t, v, inputs[e] + k * 5e-12) -
                                                           ValueAt(t, v, inputs[0] + k * 5e-12)));
                    EXPECT_LE(worst, 1e-6 * swing) << what << e;
                }
            }
            double worst = 0.0;
            double worstAt = 0.0;
            for (size_t i = 0; i < reference.size(); ++i) {
                const double distance = std::fabs(ValueAt(t, v, referenceTimes[i]) - theirs[i]);
                if (distance > worst) {
                    worst = distance;
                    worstAt = referenceTimes[i];
                }
            }
            EXPECT_LE(worst, 0.005 * swing) << column.name << " against ngspice at " << worstAt;
        }
    }
}

}  // namespace ibis_edges_batch
