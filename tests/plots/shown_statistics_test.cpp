// The RMS, average and peak values the schematic's main run collects over a transient, without
// windows, on the circuit of the window tests (tests/gui/data/measures.cir: a 1 V, 1 kHz sine across
// R1 = 1K and, through a switch closed while the sine is positive, across RL = 1K; three whole
// periods). Hand values within 1e-4 relative: the RMS of I(R1) 1 mA / sqrt(2), its peak 1 mA, the
// average of R1's power 0.5 mW and of the rectified I(RL) 1 mA / pi, and of the node IN the RMS
// 1 V / sqrt(2). A circuit that computes no statistics, or another analysis, collects nothing;
// the layout takes the values into the parts' records.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_session.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "cirdata/shown_value.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/shown_statistics.h"
#include "plots/shown_values.h"
#include "run/device_values.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

class ShownStatistics : public ::testing::Test {
protected:
    void SetUp() override { ResetUserBreak(); }
    void Open()
    {
        const std::string path = dir / "measures.cir";
        WriteBytes(path, ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../gui/data/measures.cir"));
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    CCirRecord& Part(const std::string& name) const
    {
        for (CLinkNode* link = doc->circuit.objectList.head; link; link = link->next)
            if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return *part;
        ADD_FAILURE() << name;
        static CCirRecord none;
        return none;
    }
    const CValueRecord* Statistic(const std::string& part, const char* name) const
    {
        return FindShownStatistic(*doc->GetThread(), Part(part).device, name);
    }
    // The run's index of the net at a part's pin (the run names a schematic's nets by their
    // numbers).
    int NodeAt(const std::string& part, size_t pin) const
    {
        CThread& run = *doc->GetThread();
        const std::string name = std::to_string(Part(part).NodeArray()[pin]);
        for (int node = 1; node <= run.AnalogNodeCount(); ++node)
            if (run.GetNodeName(node, -1, 0) == name)
                return node;
        ADD_FAILURE() << part << " pin " << pin;
        return -1;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
};

void ExpectRelative(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-4 * std::fabs(expected)) << what;
}

TEST_F(ShownStatistics, ATransientCollectsTheRmsAverageAndPeakOfWhatThePageShows)
{
    Open();
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    CThread& run = *doc->GetThread();
    for (int which = 0; which < 3; ++which)
        EXPECT_TRUE(ShownStatisticCollected(run, which)) << which;

    const CValueRecord* r1 = Statistic("R1", "I");
    const CValueRecord* r1Power = Statistic("R1", "PD");
    const CValueRecord* rl = Statistic("RL", "I");
    ASSERT_TRUE(r1 && r1Power && rl);
    const double amplitude = 1e-3;
    const double rectified = 1.0 / (1e3 + 1e-3);
    ExpectRelative(r1->rms, amplitude / std::sqrt(2.0), "RMS I(R1)");
    ExpectRelative(std::fabs(r1->peak), amplitude, "peak I(R1)");
    EXPECT_LT(std::fabs(r1->average), 1e-4 * amplitude) << "average I(R1)";
    // A resistor's power: the average integrated, the RMS the product of voltage and current RMS.
    ExpectRelative(r1Power->average, amplitude / 2.0, "average PD(R1)");
    ExpectRelative(r1Power->rms, amplitude / 2.0, "RMS PD(R1)");
    ExpectRelative(r1Power->peak, amplitude, "peak PD(R1)");
    ExpectRelative(std::fabs(rl->average), rectified / std::numbers::pi, "average I(RL)");
    ExpectRelative(rl->rms, rectified / 2.0, "RMS I(RL)");
    ExpectRelative(std::fabs(rl->peak), rectified, "peak I(RL)");
    const CValueRecord* in = FindShownStatistic(run, nullptr, std::to_string(NodeAt("R1", 0)).c_str());
    ASSERT_NE(in, nullptr);
    ExpectRelative(in->rms, 1.0 / std::sqrt(2.0), "RMS V(IN)");

    // The layout takes them into the records: R1's current record holds its RMS.
    BuildShownValues(*doc);
    bool found = false;
    for (const CShownValue& value : ShownValuesOf(Part("R1")))
        if (value.flags & kShownCurrent) {
            EXPECT_EQ(value.blocks[0].rms, r1->rms);
            EXPECT_EQ(value.blocks[0].peak, r1->peak);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(doc->shownRun.collected[0] && doc->shownRun.collected[1] && doc->shownRun.collected[2]);
    session.Close();
}

TEST_F(ShownStatistics, NothingIsCollectedWithTheOptionsOffOrInAnotherAnalysis)
{
    Open();
    doc->valueDisplay.calcRms = doc->valueDisplay.calcAvg = doc->valueDisplay.calcPeak = 0;
    {
        CAnalysisSession session(*doc);
        ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
        ASSERT_EQ(session.Run(), kStatusOk) << Messages();
        CThread& run = *doc->GetThread();
        EXPECT_EQ(Statistic("R1", "I"), nullptr);
        for (int which = 0; which < 3; ++which)
            EXPECT_FALSE(ShownStatisticCollected(run, which)) << which;
        session.Close();
    }
    // The options on, an AC analysis: no table either.
    doc->valueDisplay.calcRms = doc->valueDisplay.calcAvg = doc->valueDisplay.calcPeak = 1;
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(1), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    EXPECT_EQ(Statistic("R1", "I"), nullptr);
    EXPECT_FALSE(ShownStatisticCollected(*doc->GetThread(), 0));
    session.Close();
}

} // namespace
