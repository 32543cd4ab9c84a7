// Golden mode of the IBIS translation, run by the built program ("ondrix @file"): a line with
// "/GOLDEN" translates the push-pull output PPW_OUT of buffers.ibs (tests/tools/data/ibis) once per
// fixture voltage and corner, and its test circuit drives each translated buffer beside a replay
// of the file's golden waveforms, comparing the two with DIFA at every point within "/ERRORTOL".
//  - The good file passes: no DIFA row fails, and the printed harnesses (the fourth and later,
//    which ".PRINT") show the buffer within the tolerance of the replay at every point, resting on
//    the golden waveforms' end levels (minimum corner into 3.0 V: 3.0 high, 1.5 low; maximum corner
//    into 0 V: 2.88 high, 0 low).
//  - A damaged golden waveform (its fixture voltage moved from 0 to 1 V, so the coefficients made
//    from it no longer drive the 0 V fixture of its partner) fails with the report's line of the
//    first failing point, and the run counts as a run with DIFA errors.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ibis_golden_batch {

using valuetable::ParseTables;
using valuetable::ValueTable;

std::string IbisFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/../../tools/data/ibis/" + name;
}

class IbisGoldenBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdoubles::UseOwnLibraryFolder(dir);
        std::filesystem::create_directories(dir / "root/data");
    }

    int Run(const std::string& stem, const std::string& ibis, const std::string& switches)
    {
        WriteBytes(dir / (stem + ".ibs"), ibis);
        WriteBytes(dir / "runs.bat", stem + ".ibs /TYP /GOLDEN /COMPONENT=BUF3D /PIN=1" + switches + "\n");
        const int code = testdoubles::RunBatchFile(dir, "runs.bat");
        report = testdoubles::ReadText(dir, "runs.DOC");
        library = testdoubles::ReadText(dir, stem + ".lib");
        const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, stem + ".TNO"));
        printed = tables.empty() ? ValueTable{} : tables.front();
        return code;
    }

    bool LibraryHas(const std::string& text) const { return library.find(text) != std::string::npos; }

    TempDir dir;
    std::string report;
    std::string library;
    ValueTable printed;
};

// One printed harness: the buffer's output, the replay and their comparison.
struct Harness {
    const char* name;
    double high;   // the rising waveform's end level
    double low;    // the falling waveform's end level
};

TEST_F(IbisGoldenBatch, TranslatedBuffersFollowTheGoldenWaveformsWithinTheTolerance)
{
    const std::string ibis(ReadBytes(IbisFixture("buffers.ibs")));
    ASSERT_EQ(Run("gold", ibis, " /ERRORTOL=.15"), 0) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Difa Errors    0\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("generated an error"), std::string::npos) << report;
    // The golden subcircuits and the harnesses with their comparisons.
    for (const char* text :
         {"\n.SUBCKT PWL_PPW_OUT_TYP_LOWVFIX TRIG IN OUT;Golden waveform check\n",
          "\n.SUBCKT PWL_PPW_OUT_MAX_HIGHVFIX TRIG IN OUT;Golden waveform check\n",
          "\nX0 TRIG0 IN0 EN0 PPW_OUT_TYP_LOWVFIX VCC0 VEE0 PPW_OUT_TYP_LOWVFIX\n",
          "\nXP0 TRIG0 IN0 PPW_OUT_TYP_LOWVFIXS PWL_PPW_OUT_TYP_LOWVFIX\n",
          "\n.PLOT TRAN V([IN0]) V([PPW_OUT_TYP_LOWVFIX]) V([PPW_OUT_TYP_LOWVFIXS]) "
          "DIFA(V([PPW_OUT_TYP_LOWVFIX]),V([PPW_OUT_TYP_LOWVFIXS]),.15)\n",
          "\n.PRINT TRAN V([IN5]) V([PPW_OUT_MAX_HIGHVFIX]) V([PPW_OUT_MAX_HIGHVFIXS]) "
          "DIFA(V([PPW_OUT_MAX_HIGHVFIX]),V([PPW_OUT_MAX_HIGHVFIXS]),.15)\n"})
        EXPECT_TRUE(LibraryHas(text)) << text;

    const std::vector<double> t = printed.Values("T");
    ASSERT_GT(t.size(), 100u) << report;
    const Harness harnesses[3] = {{"PPW_OUT_MIN_HIGHVFIX", 3.0, 1.5},
                                  {"PPW_OUT_MAX_LOWVFIX", 2.88, 0.0},
                                  {"PPW_OUT_MAX_HIGHVFIX", 3.6, 0.72}};
    for (const Harness& harness : harnesses) {
        const std::string buffer = harness.name;
        const std::vector<double> out = printed.Values("V(" + buffer + ")");
        const std::vector<double> replay = printed.Values("V(" + buffer + "S)");
        const std::vector<double> difa = printed.Values("DIFA(V(" + buffer + "),V(" + buffer + "S),.15)");
        ASSERT_EQ(out.size(), t.size()) << buffer;
        ASSERT_EQ(replay.size(), t.size()) << buffer;
        ASSERT_EQ(difa.size(), t.size()) << buffer;
        double worst = 0.0;
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(difa[i], 0.0) << buffer << " at " << t[i];
            worst = std::max(worst, std::fabs(out[i] - replay[i]));
        }
        EXPECT_LE(worst, 0.15) << buffer;
        // The pulse (period 8 ns, 4 ns wide, its rise 80 ps in) holds each level long after the
        // 1 ns edges: at rest before the first edge, high at 3 ns, low again at 7.9 ns.
        for (const auto& [at, level] : {std::pair{0.0, harness.low}, {3e-9, harness.high}, {7.9e-9, harness.low}}) {
            size_t i = 0;
            while (i + 1 < t.size() && t[i] < at)
                ++i;
            EXPECT_NEAR(replay[i], level, 1e-6) << buffer << " replay at " << at;
            EXPECT_NEAR(out[i], level, 2e-3) << buffer << " buffer at " << at;
        }
    }
}

TEST_F(IbisGoldenBatch, DamagedGoldenWaveformFailsWithItsReportLine)
{
    std::string ibis(ReadBytes(IbisFixture("buffers.ibs")));
    // The first [Falling Waveform] of PPW_OUT: its V_fixture 0.0 becomes 1.0.
    const size_t falling = ibis.find("[Falling Waveform]\nR_fixture = 50\nV_fixture = 0.0\n");
    ASSERT_NE(falling, std::string::npos);
    ibis.replace(ibis.find("V_fixture = 0.0", falling), 15, "V_fixture = 1.0");
    EXPECT_NE(Run("bad", ibis, ""), 0) << report;
    EXPECT_NE(report.find("\nbad.ibs     At T = 0, DIFA(V(PPW_OUT_TYP_LOWVFIX),V(PPW_OUT_TYP_LOWVFIXS),.2) "
                          "generated an error.\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Total runs with Difa Errors    1\n"), std::string::npos) << report;
}

}  // namespace ibis_golden_batch
