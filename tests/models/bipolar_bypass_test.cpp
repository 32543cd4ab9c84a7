// The bipolar bypass: a transient iteration from the third load of a time point on stamps the last
// evaluation's local system again when the junction voltages, the base resistance's voltage and
// the predicted collector and base currents stayed within RELTOL/1000 of that evaluation. On ECL
// chains of four stages, with the bench's card and with a card that has every branch of the load
// (a base resistance that varies with the base charge, the external part of CJC, a substrate
// junction with its current, excess phase, quasi-saturation):
//  - at the third accepted point after time 0 the run is loaded twice at the accepted solution,
//    evaluated and then with the bypass allowed: every transistor is bypassed (none writes its
//    values again) and counts as converged, and the matrix and right-hand side are those of the
//    evaluation (1e-12 relative); 10 mV more on one base evaluates that transistor again, and so
//    does a load of a transistor whose terminal currents are read, at the same voltages;
//  - a whole run follows the same run without the bypass (every transistor marked for its terminal
//    currents from the first accepted point on) within 1e-7 of the swing at every node: a bypassed
//    load moves the charges along the capacitances of the last evaluation to the present voltages
//    (2e-10 V apart here); charges kept as that evaluation left them put the accepted points'
//    charges up to the bypass tolerance off their solutions (1.2e-5 V apart).
#include "models/bipolar_devices.h"
#include "models/device_support.h"
#include "plots/g2d_doc.h"

#include "../common/spice_run.h"
#include "jacobian_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct CardCase {
    const char* name;
    bool substrate;     // four-terminal transistors, the substrate on VEE
    const char* card;   // the .MODEL line of QN
};
void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

const CardCase kCards[] = {
    {"BenchCard", false,
     ".MODEL QN NPN (IS=1E-16 BF=100 BR=1 VAF=50 RB=100 RC=10 TF=20P TR=1N CJE=0.5P VJE=0.8 MJE=0.4"
     " CJC=0.3P VJC=0.7 MJC=0.33)"},
    {"EveryBranch", true,
     ".MODEL QN NPN (IS=1E-16 BF=100 BR=1 VAF=50 IKF=20M RB=200 IRB=1M RBM=20 RC=10 RE=2 TF=20P"
     " XTF=2 VTF=2 ITF=10M PTF=30 TR=1N CJE=0.5P VJE=0.8 MJE=0.4 CJC=0.3P VJC=0.7 MJC=0.33"
     " XCJC=0.6 CJS=0.2P VJS=0.6 MJS=0.4 ISS=1E-17 NS=1.1 RCO=50 VO=5 GAMMA=1E-11 QCO=1E-13)"},
};

// Four inverting ECL stages (a differential pair against VREF and an emitter follower), the
// input edge at 1 ns.
std::string EclChain(const CardCase& c)
{
    std::string text = "ECL chain\nVEE VEE 0 DC -5.2\nVREF VR 0 DC -1.3\n"
                       "VIN O0 0 PULSE(-1.7 -0.9 1N 0.2N 0.2N 3N 8N)\n";
    const std::string s = c.substrate ? " VEE" : "";
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k), previous = std::to_string(k - 1);
        text += "QA" + n + " CA" + n + " O" + previous + " E" + n + s + " QN\n";
        text += "QB" + n + " CB" + n + " VR E" + n + s + " QN\n";
        text += "RCA" + n + " 0 CA" + n + " 300\nRCB" + n + " 0 CB" + n + " 300\n";
        text += "RE" + n + " E" + n + " VEE 1.2K\n";
        text += "QF" + n + " 0 CA" + n + " O" + n + s + " QN\n";
        text += "RF" + n + " O" + n + " VEE 2K\n";
    }
    return text + c.card + "\n.TRAN 10P 8N\n.END\n";
}

std::vector<CBipolarDevice*> Transistors(CThread& run)
{
    std::vector<CBipolarDevice*> all;
    for (CDeviceInstance* item = run.deviceFamilies.bipolar.head; item; item = item->next)
        all.push_back(static_cast<CBipolarDevice*>(item));
    return all;
}

// The loads at the third accepted point after time 0 (see the head of the file). BETA_DC, which
// every evaluation writes, carries a mark that only an evaluation overwrites.
class BypassDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        if (!point.Reached(run.time))
            return;
        const std::vector<CBipolarDevice*> devices = Transistors(run);
        jacobian::CJacobianProbe probe(run);
        const int n = probe.Unknowns();
        const std::vector<double> x(run.realSolution, run.realSolution + n + 1);
        const jacobian::CIterationSettingsKept kept(run);
        run.iterationMode = kIterateFloating;
        run.newton.bypass = 0;
        loaded = probe.Load(x, evaluated) == kStatusOk;
        constexpr double kMark = 12345.0;
        auto markAll = [&] {
            for (CBipolarDevice* q : devices)
                q->betaDc = kMark;
        };
        markAll();
        run.newton.bypass = 1;
        run.newton.nonConvergenceCount = 0;
        loaded = loaded && probe.Load(x, bypassed) == kStatusOk;
        notConverged = run.newton.nonConvergenceCount;
        for (const CBipolarDevice* q : devices)
            allBypassed = allBypassed && q->betaDc == kMark;
        // The first stage's input transistor with its base 10 mV up: evaluated, the others not.
        CBipolarDevice* first = devices.front();
        std::vector<double> moved = x;
        moved[static_cast<size_t>(first->nodes[kQB])] += 0.01;
        loaded = loaded && probe.Load(moved, away) == kStatusOk;
        movedEvaluated = first->betaDc != kMark;
        othersKept = std::count_if(devices.begin(), devices.end(),
                                   [&](const CBipolarDevice* q) { return q->betaDc == kMark; }) > 0;
        // Back at the solution (the moved device evaluated there again) with the last transistor's
        // terminal currents read.
        run.newton.bypass = 0;
        loaded = loaded && probe.Load(x, evaluated) == kStatusOk;
        markAll();
        run.MarkDevice(devices.back(), kMarkTerminalCurrents);
        run.newton.bypass = 1;
        loaded = loaded && probe.Load(x, bypassed) == kStatusOk;
        readEvaluated = devices.back()->betaDc != kMark;
        run.newton.bypass = 0;
        // The devices' records as they were.
        loaded = loaded && probe.Load(x, evaluated) == kStatusOk;
    }
    jacobian::CThirdPointAfterStart point;
    bool loaded = false;
    bool allBypassed = true;
    bool movedEvaluated = false;
    bool othersKept = false;
    bool readEvaluated = false;
    int notConverged = -1;
    jacobian::CLinearised evaluated, bypassed, away;
};

class BipolarBypass : public spicerun::SpiceTransientRun<BypassDocument>,
                      public ::testing::WithParamInterface<CardCase> {};

TEST_P(BipolarBypass, ABypassedLoadStampsWhatTheEvaluationStamped)
{
    ASSERT_NO_FATAL_FAILURE(Load(EclChain(GetParam())));
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_TRUE(analysis.point.checked);
    ASSERT_TRUE(analysis.loaded);
    EXPECT_TRUE(analysis.allBypassed) << "a transistor at its last voltages was evaluated again";
    EXPECT_EQ(analysis.notConverged, 0);
    EXPECT_EQ(jacobian::SystemDifference(analysis.evaluated, analysis.bypassed, 1e-12), "");
    EXPECT_TRUE(analysis.movedEvaluated) << "a transistor whose base moved by 10 mV was bypassed";
    EXPECT_TRUE(analysis.othersKept) << "no transistor was bypassed beside the moved one";
    EXPECT_TRUE(analysis.readEvaluated) << "a transistor whose currents are read was bypassed";
}

// The time and every node voltage at each accepted point of a run.
struct CRecord {
    std::vector<double> times;
    std::vector<std::vector<double>> values;

    // Node i (from 0) at time t, linear between accepted points.
    double At(size_t i, double t) const
    {
        const auto after = std::lower_bound(times.begin(), times.end(), t);
        if (after == times.begin())
            return values.front()[i];
        if (after == times.end())
            return values.back()[i];
        const size_t k = static_cast<size_t>(after - times.begin());
        const double f = (t - times[k - 1]) / (times[k] - times[k - 1]);
        return values[k - 1][i] + f * (values[k][i] - values[k - 1][i]);
    }
};

// Records the run; with withoutBypass, marks every transistor for its terminal currents at the
// first accepted point (a transistor whose currents are read is never bypassed).
class RecordingDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        if (withoutBypass && record.times.empty())
            for (CBipolarDevice* q : Transistors(run))
                run.MarkDevice(q, kMarkTerminalCurrents);
        record.times.push_back(run.time);
        const int nodes = run.AnalogNodeCount();
        record.values.emplace_back(run.realSolution + 1, run.realSolution + nodes + 1);
    }
    bool withoutBypass = false;
    CRecord record;
};

class BipolarBypassedRun : public spicerun::SpiceTransientRun<RecordingDocument>,
                           public ::testing::WithParamInterface<CardCase> {
protected:
    // Runs the chain; the document's record of the run.
    CRecord Run(bool withoutBypass)
    {
        analysis.withoutBypass = withoutBypass;
        analysis.record = {};
        Load(EclChain(GetParam()));
        EXPECT_EQ(analysis.Transient(), kStatusOk) << Messages();
        EXPECT_GT(analysis.record.times.size(), 100u);
        return analysis.record;
    }
};

TEST_P(BipolarBypassedRun, FollowsTheRunWithoutBypass)
{
    const CRecord b = Run(true);
    const CRecord a = Run(false);
    ASSERT_FALSE(a.values.empty());
    ASSERT_FALSE(b.values.empty());
    ASSERT_EQ(a.values.front().size(), b.values.front().size());
    const size_t nodes = a.values.front().size();
    for (size_t i = 0; i < nodes; ++i) {
        double low = b.values.front()[i], high = low;
        for (const std::vector<double>& row : b.values) {
            low = std::min(low, row[i]);
            high = std::max(high, row[i]);
        }
        const double tolerance = 1e-7 * std::max(high - low, 0.1);
        double worst = 0.0;
        for (int k = 0; k <= 800; ++k) {
            const double t = 8e-9 * k / 800;
            worst = std::max(worst, std::fabs(a.At(i, t) - b.At(i, t)));
        }
        EXPECT_LE(worst, tolerance) << "node " << i + 1;
    }
}

std::string CardName(const ::testing::TestParamInfo<CardCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cards, BipolarBypass, ::testing::ValuesIn(kCards), CardName);
INSTANTIATE_TEST_SUITE_P(Cards, BipolarBypassedRun, ::testing::ValuesIn(kCards), CardName);

} // namespace
