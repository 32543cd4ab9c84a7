// The whole road of a transient analysis: a SPICE text is read into the analysis document (its
// .TRAN fills the limits), the document's Transient prepares and generates the run and runs the case,
// and every accepted point reaches the document through StoreAcceptedPoint. Linear circuits are
// checked against their closed-form responses, the rectifiers against reference numbers printed by
// ngspice (tests/engine/data/*_rectifier.cir), and the restarts and failures of a case by their
// status, messages and points.
#include "../common/spice_run.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/status_codes.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One accepted point as the plot side received it: its time and the voltage of every node asked for.
struct StoredPoint {
    double time;
    std::vector<double> volts;
};

// The analysis document of the tests: keeps every accepted point, counts the case restarts and
// records the edits the run makes to the circuit.
class RecordingDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        StoredPoint point{run.time, {}};
        for (const int node : nodes)
            point.volts.push_back(node > 0 ? run.realSolution[node] : 0.0);
        points.push_back(point);
        CG2DDoc::StoreAcceptedPoint(run);   // the printed rows of the document
    }
    void ResetCaseBranch(CThread& run) override
    {
        ++caseResets;
        points.clear();
        CG2DDoc::ResetCaseBranch(run);
    }
    // The operating-point methods the test gives; null: the document's own.
    COPMethodList* MethodList(CThread& run) override { return methods ? methods : CG2DDoc::MethodList(run); }
    void RecordCircuitUndo(CThread& run, const char* title) override
    {
        circuitEdits.push_back(std::string("undo ") + title);
        CG2DDoc::RecordCircuitUndo(run, title);
    }
    void MarkCircuitChanged(CThread& run) override
    {
        circuitEdits.push_back("changed");
        CG2DDoc::MarkCircuitChanged(run);
    }
    COPMethodList* methods = nullptr;
    std::vector<std::string> circuitEdits;
    std::vector<int> nodes;
    std::vector<StoredPoint> points;
    int caseResets = 0;
};

using spicerun::ReadFixture;

class TransientRunTest : public spicerun::SpiceTransientRun<RecordingDocument> {
protected:
    // Reads the text as the circuit's page: a first generation applies its analysis commands to the
    // document; the run is then released so that the analysis generates it afresh.
    void Load(const std::string& text, std::initializer_list<const char*> probes)
    {
        ASSERT_NO_FATAL_FAILURE(GenerateText(text));
        ASSERT_FALSE(analysis.limits.Text(kTranTimeRange).empty());
        for (const char* name : probes) {
            const int entry = run->nodes.FindName(name);
            ASSERT_GE(entry, 0) << name;
            analysis.nodes.push_back(run->nodes.entries[static_cast<size_t>(entry)].number);
        }
        run->ReleaseRun(1);
        ASSERT_EQ(run->realSolution, nullptr);
    }

    // Our voltage of probe k at time t, interpolated linearly between the accepted points around it.
    double At(double t, size_t k) const
    {
        const std::vector<StoredPoint>& points = analysis.points;
        const auto after = std::lower_bound(points.begin(), points.end(), t,
                                            [](const StoredPoint& p, double value) { return p.time < value; });
        if (after == points.end())
            return points.back().volts[k];
        if (after == points.begin() || after->time == t)
            return after->volts[k];
        const StoredPoint& before = *(after - 1);
        const double f = (t - before.time) / (after->time - before.time);
        return before.volts[k] + f * (after->volts[k] - before.volts[k]);
    }

    bool HasPointAt(double t, double tolerance) const
    {
        return std::any_of(analysis.points.begin(), analysis.points.end(),
                           [&](const StoredPoint& p) { return std::fabs(p.time - t) <= tolerance; });
    }
};

// ---- linear circuits against their closed forms ----

// The response of a first-order circuit to a step of height h at td from v0, time constant tau.
double FirstOrderStep(double t, double td, double v0, double h, double tau)
{
    return t <= td ? v0 : v0 + h * (1.0 - std::exp(-(t - td) / tau));
}

struct ClosedFormCase {
    const char* name;
    const char* text;
    const char* probe;
    double swing;
    std::function<double(double)> expected;
};

// The PULSE edges rise in 1 ns: the step is taken at the middle of the edge (the difference from the
// ramp's own response is far below the tolerance).
const ClosedFormCase kClosedForms[] = {
    {"RC step from the pulse's initial value",
     "rc step\nV1 IN 0 PULSE(1 2 1M 1N 1N 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 10U 6M\n.END\n", "OUT", 1.0,
     [](double t) { return FirstOrderStep(t, 1e-3 + 0.5e-9, 1.0, 1.0, 1e-3); }},
    {"RL step", "rl step\nV1 IN 0 PULSE(0 1 1M 1N 1N 10M 20M)\nL1 IN MID 1\nR1 MID 0 1K\n.TRAN 10U 6M\n.END\n",
     "MID", 1.0, [](double t) { return FirstOrderStep(t, 1e-3 + 0.5e-9, 0.0, 1.0, 1e-3); }},
    {"RLC underdamped step",
     "rlc step\nV1 IN 0 PULSE(0 1 0.1M 1N 1N 10M 20M)\nR1 IN A 100\nL1 A B 10M\nC1 B 0 1U\n.TRAN 2U 2M\n.END\n", "B",
     1.0,
     [](double t) {
         // α = R/2L = 5000 /s, ω0 = 1/√(LC) = 10000 rad/s, ωd = √(ω0² − α²).
         const double alpha = 5000.0;
         const double wd = std::sqrt(1e8 - alpha * alpha);
         const double s = t - 0.1e-3 - 0.5e-9;
         if (s <= 0.0)
             return 0.0;
         return 1.0 - std::exp(-alpha * s) * (std::cos(wd * s) + alpha / wd * std::sin(wd * s));
     }},
    {"RC sine with its transient term",
     "rc sine\nV1 IN 0 SIN(0 1 1K)\nR1 IN OUT 1K\nC1 OUT 0 0.1U\n.TRAN 2U 3M\n.END\n", "OUT", 2.0,
     [](double t) {
         // v' = (sin ωt − v)/τ from v(0) = 0.
         const double w = 2.0 * std::numbers::pi * 1e3;
         const double tau = 1e-4;
         const double wt = w * tau;
         return (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1.0 + wt * wt);
     }},
};

TEST_F(TransientRunTest, LinearCircuitsFollowTheirClosedForms)
{
    for (const ClosedFormCase& c : kClosedForms) {
        SCOPED_TRACE(c.name);
        TearDown();
        analysis.points.clear();
        analysis.nodes.clear();
        run->ReleaseRun(1);
        SetUp();
        Load(c.text, {c.probe});
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        ASSERT_GE(analysis.points.size(), 50u);
        // The operating point comes first, with the sources at their time-0 values.
        EXPECT_EQ(analysis.points.front().time, 0.0);
        EXPECT_DOUBLE_EQ(analysis.points.back().time, run->tmax);
        double worst = 0.0;
        double worstTime = 0.0;
        for (const StoredPoint& point : analysis.points) {
            const double error = std::fabs(point.volts[0] - c.expected(point.time));
            if (error > worst) {
                worst = error;
                worstTime = point.time;
            }
        }
        EXPECT_LE(worst, 1e-3 * c.swing) << "at T=" << worstTime;
        for (size_t i = 1; i < analysis.points.size(); ++i)
            ASSERT_GT(analysis.points[i].time, analysis.points[i - 1].time);
    }
}

// The integration method: the circuit's METHOD where its .OPTIONS gave one, else the Global Settings
// method; a new generation of the run forgets a METHOD its text no longer gives.
TEST_F(TransientRunTest, TheCircuitsMethodOverridesTheGlobalSettingsOnlyWhereItIsGiven)
{
    const int32_t savedMethod = TransientSettings.integrationMethod;
    TransientSettings.integrationMethod = kIntegrationGear;
    const char* const circuit = "rc step\nV1 IN 0 PULSE(1 2 1M 1N 1N 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n";
    Load(std::string(circuit) + ".OPTIONS METHOD=EULER\n.TRAN 10U 2M\n.END\n", {"OUT"});
    EXPECT_EQ(run->methodGiven, 1);
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    EXPECT_EQ(run->engine.integration.method, kIntegrationEuler);

    TearDown();
    analysis.points.clear();
    analysis.nodes.clear();
    run->ReleaseRun(1);
    SetUp();
    Load(std::string(circuit) + ".TRAN 10U 2M\n.END\n", {"OUT"});
    EXPECT_EQ(run->methodGiven, 0);
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    EXPECT_EQ(run->engine.integration.method, kIntegrationGear);
    TransientSettings.integrationMethod = savedMethod;
}

TEST_F(TransientRunTest, TheOperatingPointTakesThePulseInitialValue)
{
    // PULSE(3 -2 ...): the source is 3 V until its delay, so the capacitor starts charged to 3 V.
    Load("op\nV1 IN 0 PULSE(3 -2 1M 1U 1U 1M 4M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 10U 1.5M\n.END\n", {"OUT"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_FALSE(analysis.points.empty());
    EXPECT_EQ(analysis.points.front().time, 0.0);
    EXPECT_NEAR(analysis.points.front().volts[0], 3.0, 1e-9);
    EXPECT_NEAR(At(0.9e-3, 0), 3.0, 1e-9);
}

// Every corner of a PULSE and of a PWL is an accepted time point (to the run's time unit).
TEST_F(TransientRunTest, PulseEdgesAndPwlCornersAreAcceptedPoints)
{
    Load("corners\n"
         "V1 P 0 PULSE(0 1 0.2M 0.1M 0.3M 0.5M 1.5M)\nR1 P 0 1K\n"
         "V2 W 0 PWL(0 0 0.3M 1 1.1M 1 1.7M -0.5 2.9M 0)\nR2 W X 1K\nC2 X 0 0.1U\n"
         ".TRAN 20U 4M\n.END\n",
         {"P", "W"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    const double unit = run->tmax * 1e-9;
    // PULSE(V1 V2 TD TR TF PW PER): corners at TD, TD+TR, TD+TR+PW, TD+TR+PW+TF of every period.
    const double pulseCorners[] = {0.2e-3, 0.3e-3, 0.8e-3, 1.1e-3, 1.7e-3, 1.8e-3,
                                   2.3e-3, 2.6e-3, 3.2e-3, 3.3e-3, 3.8e-3};
    const double pwlCorners[] = {0.3e-3, 1.1e-3, 1.7e-3, 2.9e-3};
    for (const double t : pulseCorners)
        EXPECT_TRUE(HasPointAt(t, unit)) << "pulse corner " << t;
    for (const double t : pwlCorners)
        EXPECT_TRUE(HasPointAt(t, unit)) << "pwl corner " << t;
    // At the corners the sources hold their corner values exactly.
    EXPECT_NEAR(At(0.3e-3, 0), 1.0, 1e-9);
    EXPECT_NEAR(At(0.8e-3, 0), 1.0, 1e-9);
    EXPECT_NEAR(At(1.1e-3, 0), 0.0, 1e-9);
    EXPECT_NEAR(At(1.7e-3, 1), -0.5, 1e-9);
}

// ---- rectifiers against the reference simulator ----

struct ReferencePoint {
    double time;
    double volts;
};

// ngspice -b on the fixture with its .OPTIONS (RELTOL=1E-6, VNTOL=1E-9, ABSTOL=1E-12), then
// "linearize v(out)" and "wrdata" in a .control block; every 7th line of the 10 µs grid is kept
// (times 0, 70 µs, 140 µs, ...).
const ReferencePoint kHalfWave[] = {
#include "data/half_wave_rectifier.ref"
};
const ReferencePoint kBridge[] = {
#include "data/bridge_rectifier.ref"
};

struct RectifierCase {
    const char* fixture;
    const ReferencePoint* reference;
    size_t count;
};

TEST_F(TransientRunTest, RectifiersAgreeWithTheReferenceSimulator)
{
    const RectifierCase cases[] = {
        {"half_wave_rectifier.cir", kHalfWave, std::size(kHalfWave)},
        {"bridge_rectifier.cir", kBridge, std::size(kBridge)},
    };
    for (const RectifierCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        TearDown();
        analysis.points.clear();
        analysis.nodes.clear();
        run->ReleaseRun(1);
        SetUp();
        Load(ReadFixture(c.fixture), {"OUT"});
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        double peak = 0.0;
        for (size_t i = 0; i < c.count; ++i)
            peak = std::max(peak, std::fabs(c.reference[i].volts));
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_NEAR(At(c.reference[i].time, 0), c.reference[i].volts, 0.005 * peak) << "T=" << c.reference[i].time;
    }
}

// A JFET common-source stage with gate capacitances CGS and CGD (and the Miller effect through
// CGD) driven through 100 kΩ by a slow pulse: ngspice -b on the fixture, "linearize v(d) v(g)" and
// "wrdata", every 5th line of the 0.2 µs grid kept (time, drain, gate).
struct TwoProbePoint {
    double time;
    double first;    // the first probe (the drain, V(N))
    double second;   // the second probe (the gate, V(P))
};
const TwoProbePoint kJfetStage[] = {
#include "data/jfet_common_source.ref"
};

TEST_F(TransientRunTest, JfetStageAgreesWithTheReferenceSimulator)
{
    Load(ReadFixture("jfet_common_source.cir"), {"D", "G"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    // Swings: the drain moves about 7.4 V, the gate 1 V.
    for (const TwoProbePoint& p : kJfetStage) {
        SCOPED_TRACE(testing::Message() << "T=" << p.time);
        EXPECT_NEAR(At(p.time, 0), p.first, 0.001 * 7.4);
        EXPECT_NEAR(At(p.time, 1), p.second, 0.001 * 1.0);
    }
}

// Behavioural sources in a transient run: without storage their outputs follow their expressions at
// every accepted point, so each point checks against the expression of the input voltage stored
// with it and of the time (B with I= through tanh, B with V= reading T, E with a product).
TEST_F(TransientRunTest, FunctionSourcesFollowTheirExpressionsAtEveryPoint)
{
    Load("behavioural\nV1 IN 0 SIN(0 2 1K)\n"
         "B1 0 N I=1M*TANH(V(IN))\nR1 N 0 1K\n"
         "B2 M 0 V=V(IN)*T*1000\nR2 M 0 1K\n"
         "E1 P 0 VALUE={2*V(IN)*V(N)}\nR3 P 0 1K\n"
         ".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-15\n.TRAN 10U 2M\n.END\n",
         {"IN", "N", "M", "P"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_GE(analysis.points.size(), 100u);
    for (const StoredPoint& point : analysis.points) {
        SCOPED_TRACE(testing::Message() << "T=" << point.time);
        const double in = point.volts[0];
        const double n = std::tanh(in);   // 1 mA·tanh into 1 kΩ
        EXPECT_NEAR(point.volts[1], n, 1e-6 * std::fabs(n) + 1e-12);
        const double m = in * point.time * 1000.0;
        EXPECT_NEAR(point.volts[2], m, 1e-6 * std::fabs(m) + 1e-12);
        const double p = 2.0 * in * point.volts[1];
        EXPECT_NEAR(point.volts[3], p, 1e-6 * std::fabs(p) + 1e-12);
    }
    // The sine was followed, not held: the input reached its peaks.
    double peak = 0.0;
    for (const StoredPoint& point : analysis.points)
        peak = std::max(peak, std::fabs(point.volts[0]));
    EXPECT_GT(peak, 1.9);
}

// A behavioural current source charging a capacitor (I = 1 mA·tanh(V(IN) − V(N)), so the source
// reads its own output node) and a product of its output: ngspice -b on the fixture, "linearize
// v(n) v(p)" and "wrdata", every 5th line of the 5 µs grid kept (time, V(N), V(P)).
const TwoProbePoint kBehaviouralCharge[] = {
#include "data/behavioural_charge.ref"
};

TEST_F(TransientRunTest, BehaviouralChargingAgreesWithTheReferenceSimulator)
{
    Load(ReadFixture("behavioural_charge.cir"), {"N", "P"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    // Swings: V(N) about 1.4 V, V(P) about 0.95 V.
    for (const TwoProbePoint& p : kBehaviouralCharge) {
        SCOPED_TRACE(testing::Message() << "T=" << p.time);
        EXPECT_NEAR(At(p.time, 0), p.first, 1e-3 * 1.4);
        EXPECT_NEAR(At(p.time, 1), p.second, 1e-3 * 0.95);
    }
}

// Bipolar circuits: the swing of each probe against the reference at every printed time (the same
// procedure as the rectifiers; every 8th, 6th and 4th line of the printed grids is kept).
const ReferencePoint kRtlInverter[] = {
#include "data/rtl_inverter.ref"
};
const ReferencePoint kDiffPair[] = {
#include "data/diff_pair.ref"
};
const ReferencePoint kCeAmplifier[] = {
#include "data/ce_amplifier.ref"
};
// A stage whose model delays the transport current (PTF); every 25th line of its 20 ps grid.
const ReferencePoint kExcessPhase[] = {
#include "data/excess_phase.ref"
};

struct BipolarCase {
    const char* fixture;
    const char* probe;
    const ReferencePoint* reference;
    size_t count;
};

TEST_F(TransientRunTest, BipolarCircuitsAgreeWithTheReferenceSimulator)
{
    const BipolarCase cases[] = {
        {"rtl_inverter.cir", "OUT", kRtlInverter, std::size(kRtlInverter)},
        {"diff_pair.cir", "OUTP", kDiffPair, std::size(kDiffPair)},
        {"ce_amplifier.cir", "OUT", kCeAmplifier, std::size(kCeAmplifier)},
        {"excess_phase.cir", "OUT", kExcessPhase, std::size(kExcessPhase)},
    };
    for (const BipolarCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        TearDown();
        analysis.points.clear();
        analysis.nodes.clear();
        run->ReleaseRun(1);
        SetUp();
        Load(ReadFixture(c.fixture), {c.probe});
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        double low = c.reference[0].volts;
        double high = low;
        for (size_t i = 0; i < c.count; ++i) {
            low = std::min(low, c.reference[i].volts);
            high = std::max(high, c.reference[i].volts);
        }
        const double swing = high - low;
        ASSERT_GT(swing, 0.05);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_NEAR(At(c.reference[i].time, 0), c.reference[i].volts, 0.005 * swing) << "T=" << c.reference[i].time;
    }
}

// ---- failures and restarts ----

// One Newton iteration per time point cannot converge: every step is cut until it is too small.
const char* const kNoConvergence = "stuck\nV1 IN 0 SIN(0 10 1K)\nD1 IN OUT DMOD\nC1 OUT 0 10U\nR1 OUT 0 1K\n"
                                   ".MODEL DMOD D(IS=1E-14)\n.OPTIONS ITL4=1\n.TRAN 10U 2M\n.END\n";

TEST_F(TransientRunTest, AStepTooSmallFailsTheAnalysisWithItsMessage)
{
    analysis.runContext.operatingPoint.automaticRetry = 0;
    Load(kNoConvergence, {"OUT"});
    const int status = analysis.Transient();
    EXPECT_NE(status, kStatusOk);
    EXPECT_NE(run->infoText.find("Transient analysis failed with a time step too small error at T="),
              std::string::npos)
        << Messages();
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes[0].text.find("Internal time step too small in transient analysis."),
              std::string::npos);
    EXPECT_EQ(run->tranRun.runFailed, 1);
    EXPECT_LT(analysis.points.back().time, run->tmax);
}

TEST_F(TransientRunTest, AStepTooSmallRestartsOnceWithTheRaisedIterationLimit)
{
    analysis.runContext.operatingPoint.automaticRetry = 1;
    Load(kNoConvergence, {"OUT"});
    const int status = analysis.Transient();
    ASSERT_EQ(status, kStatusOk) << Messages();
    // The raised ITL4 goes back into the circuit as one undoable change.
    EXPECT_EQ(analysis.circuitEdits, (std::vector<std::string>{"undo .OPTIONS change", "changed"}));
    EXPECT_NE(run->infoText.find("Restarting at T=0."), std::string::npos) << run->infoText;
    EXPECT_EQ(run->options.itl4, 50);
    EXPECT_EQ(run->tranRun.retryRestart, 1);
    EXPECT_GE(analysis.caseResets, 1);
    // The restarted case covers the whole range from T=0.
    ASSERT_FALSE(analysis.points.empty());
    EXPECT_EQ(analysis.points.front().time, 0.0);
    EXPECT_DOUBLE_EQ(analysis.points.back().time, run->tmax);
}

// A circuit whose operating-point methods all fail: the method list holds no method at all, so
// every entry fails with 14190. The source holds 1 V over the whole run.
const char* const kNoOperatingPoint = "rc\nV1 IN 0 PULSE(1 2 10M 1U 1U 1M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                                      ".TRAN 10U 3M\n.END\n";

COPMethodList g_noMethod{{-1, -1, -1, -1, -1}, {}, {}};

// From zero initial conditions the capacitor charges towards the source: 1 − exp(−t/τ), τ = 1 ms.
double ChargingFromZero(double t)
{
    return 1.0 - std::exp(-t / 1e-3);
}

TEST_F(TransientRunTest, WithoutAutomaticRetryAFailedOperatingPointFallsBackToZeroConditions)
{
    analysis.runContext.operatingPoint.automaticRetry = 0;
    analysis.methods = &g_noMethod;
    Load(kNoOperatingPoint, {"OUT"});
    const int itl1 = 100;
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    const std::string& info = run->infoText;
    EXPECT_NE(info.find("Phase 0: Operating point failed. Trying transient analysis with zero initial conditions."),
              std::string::npos)
        << info;
    EXPECT_EQ(info.find("Phase 1:"), std::string::npos) << info;
    EXPECT_EQ(run->options.itl1, itl1);
    EXPECT_EQ(analysis.runContext.operatingPoint.appliedRetryPhase, 0);
    ASSERT_FALSE(analysis.points.empty());
    EXPECT_DOUBLE_EQ(analysis.points.back().time, run->tmax);
    for (const StoredPoint& point : analysis.points)
        EXPECT_NEAR(point.volts[0], ChargingFromZero(point.time), 1e-3) << point.time;
}

TEST_F(TransientRunTest, WithAutomaticRetryTheRetryPhasesComeBeforeTheFallback)
{
    analysis.runContext.operatingPoint.automaticRetry = 1;
    // An unattended run writes nothing back into the circuit.
    analysis.runContext.unattended = 1;
    analysis.methods = &g_noMethod;
    Load(kNoOperatingPoint, {"OUT"});
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    const std::string& info = run->infoText;
    const size_t phase1 = info.find("Phase 1: Solving for the operating point");
    const size_t phase2 = info.find("Phase 2: Solving for the operating point");
    const size_t fallback = info.find("Trying transient analysis with zero initial conditions.");
    ASSERT_NE(phase1, std::string::npos) << info;
    ASSERT_NE(phase2, std::string::npos) << info;
    ASSERT_NE(fallback, std::string::npos) << info;
    EXPECT_LT(phase1, phase2);
    EXPECT_LT(phase2, fallback);
    // The fallback gives ITL1 and PIVREL back their values of the run start.
    EXPECT_EQ(run->options.itl1, 100);
    EXPECT_EQ(run->options.pivrel, analysis.savedRunOptions.pivrel);
    EXPECT_NEAR(At(2e-3, 0), ChargingFromZero(2e-3), 1e-3);
    // Nothing raised is left after the fallback, and an unattended run would not write it anyway.
    EXPECT_EQ(analysis.runContext.operatingPoint.appliedRetryPhase, 0);
    EXPECT_TRUE(analysis.circuitEdits.empty());
}

TEST_F(TransientRunTest, OperatingPointOnlyWithAFailedOperatingPointEndsWithoutFallback)
{
    analysis.runContext.operatingPoint.automaticRetry = 0;
    analysis.methods = &g_noMethod;
    Load(kNoOperatingPoint, {"OUT"});
    analysis.operPointOnlyOption = true;
    // The failure is shown once with its time and reported as shown.
    EXPECT_EQ(analysis.Transient(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_NE(env.presenter.boxes[0].text.find("Failed to converge in specified number of iterations at time=0"),
              std::string::npos)
        << Messages();
    EXPECT_EQ(run->infoText.find("Trying transient analysis"), std::string::npos) << run->infoText;
    EXPECT_EQ(run->infoText.find("Starting transient analysis."), std::string::npos) << run->infoText;
    EXPECT_TRUE(analysis.points.empty());
}

// ---- a floating-point fault in the transient phase ----

// How many loads of the transient phase from 1 ms on fail with a floating-point fault (the fault
// stands in for a device whose evaluation overflows).
int g_loadFaultsLeft = 0;

int LoadFaultAfterOneMillisecond(CThread* run)
{
    if (g_loadFaultsLeft > 0 && run->engine.setUp.analysisMode == kAnalysisModeTransient && run->time > 1e-3) {
        --g_loadFaultsLeft;
        return kStatusFpZeroDivide;
    }
    return kStatusOk;
}

// A family whose inputs read the load's results fails there (LoadFaultAfterOneMillisecond).
struct FaultingFamily {
    explicit FaultingFamily(CThread& run) : slot(run, kFamilyAToD, family)
    {
        family.finishLoad = [](CThread& r) { return LoadFaultAfterOneMillisecond(&r); };
    }
    testfamilies::WorkFamily family;
    testfamilies::FamilySlot slot;
};

TEST_F(TransientRunTest, AFloatingPointFaultReordersOnceAndRestartsAtZero)
{
    g_loadFaultsLeft = 1;
    Load("rc\nV1 IN 0 PULSE(1 2 0.5M 1U 1U 1M 4M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 10U 2M\n.END\n", {"OUT"});
    FaultingFamily faulting(*run);
    const int status = analysis.Transient();
    ASSERT_EQ(status, kStatusOk) << Messages();
    const std::string& info = run->infoText;
    EXPECT_NE(info.find("Reordering AC matrix and restarting at T=0."), std::string::npos) << info;
    EXPECT_EQ(analysis.caseResets, 1);
    // The case ran again from the operating point, through the pulse edge it had passed already.
    ASSERT_FALSE(analysis.points.empty());
    EXPECT_EQ(analysis.points.front().time, 0.0);
    EXPECT_NEAR(analysis.points.front().volts[0], 1.0, 1e-9);
    EXPECT_TRUE(HasPointAt(0.5e-3, run->tmax * 1e-9));
    EXPECT_DOUBLE_EQ(analysis.points.back().time, run->tmax);
    EXPECT_NEAR(At(1.5e-3, 0), 2.0 - std::exp(-(1.5e-3 - 0.5e-3 - 0.5e-6) / 1e-3), 1e-3);

    // A second fault ends the case with its status, which the analysis shows (the run keeps it).
    analysis.points.clear();
    g_loadFaultsLeft = 2;
    const int second = analysis.Transient();
    g_loadFaultsLeft = 0;
    EXPECT_EQ(second, kStatusAlreadyReported);
    EXPECT_EQ(run->errorStatus, kStatusFpZeroDivide);
    EXPECT_NE(Messages().find("Floating point 'division by zero'"), std::string::npos) << Messages();
    EXPECT_EQ(run->tranRun.runFailed, 1);
    EXPECT_LT(analysis.points.back().time, run->tmax);
}

// The printed rows of a case that restarts at T=0 keep only the restarted case's points, and the
// numeric output prints them at the print step.
TEST_F(TransientRunTest, PrintedRowsKeepOnlyThePointsOfTheRestartedCase)
{
    g_loadFaultsLeft = 1;
    Load("rc\nV1 IN 0 PULSE(1 2 0.5M 1U 1U 1M 4M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 0.1M 2M\n"
         ".PRINT TRAN V(OUT)\n.END\n",
         {"OUT"});
    FaultingFamily faulting(*run);
    const int status = analysis.Transient();
    g_loadFaultsLeft = 0;
    ASSERT_EQ(status, kStatusOk) << Messages();
    EXPECT_EQ(analysis.CloseNumericOutput(), kStatusOk);
    ASSERT_EQ(analysis.caseResets, 1);

    ASSERT_EQ(analysis.printedRows.size(), 1u);
    ASSERT_EQ(analysis.waveforms.branchCount, 1);
    const CPlot& plot = analysis.waveforms.plots.at(0);
    ASSERT_EQ(plot.branchFirst.at(0), 0);
    ASSERT_EQ(plot.branchLast.at(0) + 1, static_cast<int>(analysis.points.size()));
    for (int i = 0; i <= plot.branchLast[0]; ++i) {
        EXPECT_EQ(*analysis.waveforms.GetValue(nullptr, plot.column[kPlotX], i), analysis.points[static_cast<size_t>(i)].time);
        EXPECT_EQ(*analysis.waveforms.GetValue(nullptr, plot.column[kPlotY], i),
                  analysis.points[static_cast<size_t>(i)].volts[0]);
    }

    // The table: T and V(OUT) at 0, 0.1 ms ... 2 ms.
    std::ifstream file(analysis.GetNumericOutputName(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t table = text.find("Waveform Values");
    ASSERT_NE(table, std::string::npos) << text;
    std::istringstream lines(text.substr(table));
    std::string line;
    for (int skip = 0; skip < 4; ++skip)
        std::getline(lines, line);
    int rows = 0;
    while (std::getline(lines, line) && line.find_first_not_of(" \r") != std::string::npos) {
        std::istringstream values(line);
        double t = 0.0;
        double v = 0.0;
        ASSERT_TRUE(values >> t >> v) << line;
        EXPECT_NEAR(t, 0.1e-3 * rows, 1e-12);
        // The pulse rises at 0.5 ms and falls 1 ms later (edges taken at their middles).
        const double rise = 0.5e-3 + 0.5e-6;
        const double fall = rise + 1e-3 + 0.5e-6;
        const double expected = t <= rise   ? 1.0
                                : t <= fall ? 2.0 - std::exp(-(t - rise) / 1e-3)
                                            : 1.0 + (1.0 - std::exp(-(fall - rise) / 1e-3)) * std::exp(-(t - fall) / 1e-3);
        EXPECT_NEAR(v, expected, 1e-3) << t;
        ++rows;
    }
    EXPECT_EQ(rows, 21);
}

} // namespace
