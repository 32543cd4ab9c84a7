// The translated buffers' switching sources over more than one edge and at rest, run by the built
// program ("ondrix @file") on buffers.ibs of tests/tools/data/ibis (the push-pull output PPW_OUT of
// BUF3D: 25 ohm drivers at the typical corner, 3.3 V supply):
//  - a second rising edge after a falling one repeats the first, and a second falling edge the
//    first falling one, point for point (the sources start over each time their trigger fires);
//  - at rest the buffer drives its table's level: a DC sweep of the input and a transient that
//    starts with the output high give 3.3 V * 50/(25 + 0.1 + 50) = 2.19707 V into 50 ohm to ground
//    (0.1 ohm of package), 0 V with the input low, and no edge at the start of the transient.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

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

    // Translates pin 1 of BUF3D, then runs the circuits; the first table of each circuit's output.
    std::vector<ValueTable> Run(const std::vector<std::pair<std::string, std::string>>& circuits)
    {
        std::string batch = "buf.ibs /TYP /STANDARD /COMPONENT=BUF3D /PIN=1\n";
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

}  // namespace ibis_edges_batch
