// Transient runs of CMOS circuits (Meyer gate capacitances, overlaps, bottom and sidewall junction
// capacitances) against ngspice: an inverter chain of level 1 MOSFETs at printed times and the
// period of ring oscillators, of 5 and 51 stages with level 1 and of 5 stages with levels 2 and 3.
// Netlists and references: tests/models/data/mos_inverter_chain.* (ngspice -b, .options interp)
// and mos_ring.py.
#include "models/device_support.h"
#include "plots/g2d_doc.h"

#include "jacobian_probe.h"
#include "mos_circuit.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mostest::ReadFixture;

// Keeps the time and the voltages of chosen nodes at every accepted point.
class MosRecordingDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        times.push_back(run.time);
        for (size_t i = 0; i < nodes.size(); ++i)
            values[i].push_back(run.realSolution[nodes[i]]);
    }
    std::vector<int> nodes;
    std::vector<double> times;
    std::vector<std::vector<double>> values;
};

class MosTransient : public spicerun::SpiceTransientRun<MosRecordingDocument> {
protected:
    // Reads the text, records the named nodes and runs the transient analysis of its .TRAN.
    void RunTransient(const std::string& text, const std::vector<std::string>& nodeNames)
    {
        ASSERT_NO_FATAL_FAILURE(GenerateText(text));
        for (const std::string& name : nodeNames) {
            const int entry = run->nodes.FindName(name.c_str());
            ASSERT_GE(entry, 0) << name;
            analysis.nodes.push_back(run->nodes.entries[static_cast<size_t>(entry)].number);
        }
        analysis.values.resize(nodeNames.size());
        run->ReleaseRun(1);
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        ASSERT_GT(analysis.times.size(), 10u);
    }

    // The recorded value of node i at time t, linear between accepted points.
    double At(size_t i, double t) const
    {
        const std::vector<double>& times = analysis.times;
        const auto after = std::lower_bound(times.begin(), times.end(), t);
        if (after == times.begin())
            return analysis.values[i].front();
        if (after == times.end())
            return analysis.values[i].back();
        const size_t k = static_cast<size_t>(after - times.begin());
        const double f = (t - times[k - 1]) / (times[k] - times[k - 1]);
        return analysis.values[i][k - 1] + f * (analysis.values[i][k] - analysis.values[i][k - 1]);
    }

    // Mean spacing of the rising crossings of level by node i in the second half of the run.
    double Period(size_t i, double level) const
    {
        const std::vector<double>& times = analysis.times;
        const std::vector<double>& v = analysis.values[i];
        std::vector<double> ups;
        for (size_t k = 1; k < times.size(); ++k)
            if (times[k] > times.back() / 2 && v[k - 1] < level && level <= v[k])
                ups.push_back(times[k - 1] + (level - v[k - 1]) / (v[k] - v[k - 1]) * (times[k] - times[k - 1]));
        EXPECT_GE(ups.size(), 3u);
        return ups.size() < 2 ? 0.0 : (ups.back() - ups.front()) / static_cast<double>(ups.size() - 1);
    }
};

TEST_F(MosTransient, InverterChainFollowsTheReferenceWaveforms)
{
    RunTransient(ReadFixture("mos_inverter_chain.cir"), {"N1", "N2", "OUT"});
    std::istringstream reference(ReadFixture("mos_inverter_chain.ref"));
    std::string line;
    int rows = 0;
    constexpr double swing = 5.0;
    while (std::getline(reference, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        double t = 0, expected[3] = {};
        row >> t >> expected[0] >> expected[1] >> expected[2];
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(At(i, t), expected[i], 0.005 * swing) << "node " << i << " at " << t;
        ++rows;
    }
    EXPECT_EQ(rows, 101);
}

// A ring, its reference file and its row there (the ring's stages, or the level of its transistors).
struct RingCase {
    const char* name;
    const char* circuit;
    const char* reference;
    int row;
};
void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

// Level 1 rings of 5 and 51 stages, and the five-stage ring with the transistors of levels 2 and 3
// (weak inversion, mobility degradation and modulation, velocity saturation, static feedback, both
// channel-length modulations), whose fast edges sweep every region of the channel equations.
const RingCase kRings[] = {
    {"Stages5", "mos_ring5.cir", "mos_ring.ref", 5},
    {"Stages51", "mos_ring51.cir", "mos_ring.ref", 51},
    {"Stages5Level2", "mos_ring5_l2.cir", "mos_ring_levels.ref", 2},
    {"Stages5Level3", "mos_ring5_l3.cir", "mos_ring_levels.ref", 3},
};

class MosRingOscillator : public MosTransient, public ::testing::WithParamInterface<RingCase> {};

TEST_P(MosRingOscillator, PeriodAgreesWithTheReference)
{
    const RingCase& c = GetParam();
    std::istringstream reference(ReadFixture(c.reference));
    int row = 0;
    double expected = 0;
    while (reference >> row >> expected && row != c.row) {
    }
    ASSERT_EQ(row, c.row);
    RunTransient(ReadFixture(c.circuit), {"N1"});
    EXPECT_NEAR(Period(0, 2.5), expected, 0.01 * expected);
}

INSTANTIATE_TEST_SUITE_P(Rings, MosRingOscillator, ::testing::ValuesIn(kRings),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// At the third accepted point after time 0 the document loads the run twice at the accepted
// solution: evaluated, then with the bypass allowed (as from the third iteration of a time point
// on). The second load finds every MOSFET at the voltages of its last one, bypasses it, and must
// stamp the same linearisation: the stored operating point, the companion models of its charges.
// A third load 10 mV away on one gate evaluates the devices of that gate again.
class MosBypassDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        if (!point.Reached(run.time))
            return;
        for (CDeviceInstance* item = run.deviceFamilies.mosfet.head; item; item = item->next)
            run.MarkDevice(item, kMarkTerminalCurrents);   // the test reads them, as an expression would
        jacobian::CJacobianProbe probe(run);
        const int n = probe.Unknowns();
        const std::vector<double> x(run.realSolution, run.realSolution + n + 1);
        const jacobian::CIterationSettingsKept kept(run);
        run.iterationMode = kIterateFloating;
        run.newton.bypass = 0;
        loaded = probe.Load(x, evaluated) == kStatusOk;
        CMosfetDevice* first = static_cast<CMosfetDevice*>(run.deviceFamilies.mosfet.head);
        constexpr double kMark = 12345.0;
        for (CDeviceInstance* item = run.deviceFamilies.mosfet.head; item; item = item->next)
            static_cast<CMosfetDevice*>(item)->terminalCurrents[1].present = CComplex{kMark, 0.0};
        run.newton.bypass = 1;
        run.newton.nonConvergenceCount = 0;
        loaded = loaded && probe.Load(x, bypassed) == kStatusOk;
        notConverged = run.newton.nonConvergenceCount;
        for (CDeviceInstance* item = run.deviceFamilies.mosfet.head; item; item = item->next)
            allKeptCurrents = allKeptCurrents &&
                              static_cast<CMosfetDevice*>(item)->terminalCurrents[1].present.re == kMark;
        std::vector<double> moved = x;
        moved[static_cast<size_t>(first->gate)] += 0.01;
        loaded = loaded && probe.Load(moved, away) == kStatusOk;
        firstEvaluated = first->terminalCurrents[1].present.re != kMark;
        run.newton.bypass = 0;
        loaded = loaded && probe.Load(x, evaluated) == kStatusOk;   // the devices' records as they were
    }
    jacobian::CThirdPointAfterStart point;
    bool loaded = false;
    bool allKeptCurrents = true;
    bool firstEvaluated = false;
    int notConverged = -1;
    jacobian::CLinearised evaluated, bypassed, away;
};

class MosBypass : public spicerun::SpiceTransientRun<MosBypassDocument> {};

TEST_F(MosBypass, ABypassedLoadStampsWhatTheEvaluationStamped)
{
    ASSERT_NO_FATAL_FAILURE(Load(ReadFixture("mos_inverter_chain.cir")));
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_TRUE(analysis.point.checked);
    ASSERT_TRUE(analysis.loaded);
    EXPECT_TRUE(analysis.allKeptCurrents) << "a device at its last voltages was evaluated again";
    EXPECT_EQ(analysis.notConverged, 0);
    EXPECT_EQ(jacobian::SystemDifference(analysis.evaluated, analysis.bypassed, 1e-12), "");
    EXPECT_TRUE(analysis.firstEvaluated) << "a device whose gate moved by 10 mV was bypassed";
}

} // namespace
