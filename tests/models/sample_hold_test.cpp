// The sample-and-hold part in transient runs of a sine:
//  - with PERIOD: the output between two sampling instants k·T and (k+1)·T is flat and equals
//    sin(2π f k T) (hand formula, within 1e-6 V), also with the step rejections that a stiff RC
//    beside it forces (the run must have rejected points for the test to count);
//  - with SAMPLE EXPR: the output follows the input while the clock is high and holds the value of
//    the last tracking point (the clock's falling corner) while it is low;
//  - the operating point tracks the input; the failure paths of the part's attributes.
#include "schematic_parts_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using schematicparts::kSampleAndHold;
using schematicparts::PartsRun;

constexpr double kFrequency = 1e3;
constexpr double kPeriod = 0.1e-3;   // ten samples per cycle

double Sine(double t)
{
    return std::sin(2.0 * std::numbers::pi * kFrequency * t);
}

class SampleHold : public PartsRun {};

// The sine, the part and its load; extra holds further elements.
std::string SineCircuit(const std::string& extra)
{
    return "Sample and hold\nV1 IN 0 SIN(0 1 1k)\nVSH OUT 0 0\nRL OUT 0 1k\n" + extra + ".TRAN 1u 1m 0 2u\n.END\n";
}

void ExpectHeldSamples(const std::vector<double>& times, const std::vector<double>& out, double tmax)
{
    int checked = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        const double k = std::floor(t / kPeriod + 1e-6);
        if (t > tmax - 1e-9)
            break;
        EXPECT_NEAR(out[i], Sine(k * kPeriod), 1e-6) << "t = " << t << " (sample " << k << ")";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(SampleHold, PeriodicSamplesHoldTheSineAtTheSamplingInstants)
{
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)"}, {"PERIOD", "0.1m"}});
    RunTransient(SineCircuit(""), {"IN", "OUT"});
    ExpectHeldSamples(analysis.times, analysis.values[1], 1e-3);
    // Every sampling instant is an accepted point (a breakpoint), where output and input agree.
    for (int k = 1; k < 10; ++k) {
        const double t = k * kPeriod;
        const auto at = std::lower_bound(analysis.times.begin(), analysis.times.end(), t - 1e-12);
        ASSERT_NE(at, analysis.times.end());
        EXPECT_NEAR(*at, t, 1e-11) << k;
    }
}

TEST_F(SampleHold, RejectedStepsLeaveTheHeldValueAlone)
{
    // Fast edges into a small RC make the step control reject points, between the samples and
    // right after the sampling instants 0.3 ms, 0.5 ms, 0.7 ms and 0.9 ms, where the edges start.
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)"}, {"PERIOD", "0.1m"}});
    RunTransient(SineCircuit("V2 P 0 PULSE(0 5 0.234m 1n 1n 0.117m 0.31m)\nR2 P C 1k\nC2 C 0 1n\n"
                             "V3 Q 0 PULSE(0 5 0.3m 1n 1n 0.1m 0.2m)\nR3 Q D 1k\nC3 D 0 1n\n"),
                 {"IN", "OUT"});
    EXPECT_GT(run->tranLoop.rejectedCount, 0) << "the circuit was meant to reject steps";
    ExpectHeldSamples(analysis.times, analysis.values[1], 1e-3);
}

TEST_F(SampleHold, SampleExpressionTracksWhileTrueAndHoldsWhileFalse)
{
    // The clock is high for 0.2 ms of every 0.5 ms, from 0.
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)"}, {"SAMPLE EXPR", "V(CLK) > 0.5"}});
    RunTransient(SineCircuit("VCLK CLK 0 PULSE(0 1 0 1n 1n 0.2m 0.5m)\nRC CLK 0 1k\n"), {"IN", "OUT", "CLK"});
    const std::vector<double>& t = analysis.times;
    const std::vector<double>& in = analysis.values[0];
    const std::vector<double>& out = analysis.values[1];
    const std::vector<double>& clk = analysis.values[2];
    double lastTracked = 0.0;
    int tracked = 0, held = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (clk[i] > 0.5) {
            EXPECT_NEAR(out[i], in[i], 1e-9) << "tracking at " << t[i];
            lastTracked = in[i];
            ++tracked;
        } else {
            EXPECT_NEAR(out[i], lastTracked, 1e-9) << "holding at " << t[i];
            ++held;
        }
    }
    EXPECT_GT(tracked, 20);
    EXPECT_GT(held, 20);
    // The first hold starts at the clock's falling corner, 0.2 ms + 1 ns: the value held is the
    // sine there (the corner is a breakpoint; the next points lie within the 1 ns fall).
    EXPECT_NEAR(At(1, 0.3e-3), Sine(0.2e-3 + 1e-9), 1e-5);
    EXPECT_NEAR(At(1, 0.8e-3), Sine(0.7e-3 + 1e-9), 1e-5);
}

TEST_F(SampleHold, TheStepIsCutWhereTheSampleExpressionTurns)
{
    // A control of its own (no breakpoints): high for the first 0.2 ms of every 0.4 ms. With
    // PRECISION 1e-5 of the 1 ms run, the hold starts within 10 ns of 0.2 ms, where the sine's slope
    // is 2π·1k·cos(0.4π) V/ms: the held value is sin(0.4π) within 2e-5.
    Place("VSH", kSampleAndHold,
          {{"INPUT EXPR", "V(IN)"}, {"SAMPLE EXPR", "sin(2*pi*2.5k*time) >= 0"}, {"PRECISION", "1e-5"}});
    RunTransient(SineCircuit(""), {"IN", "OUT"});
    EXPECT_NEAR(At(1, 0.3e-3), Sine(0.2e-3), 2e-5);
    EXPECT_NEAR(At(1, 0.7e-3), Sine(0.6e-3), 2e-5);
    // While tracking the output is the input.
    EXPECT_NEAR(At(1, 0.5e-3), At(0, 0.5e-3), 1e-9);
}

TEST_F(SampleHold, OperatingPointTracksTheInput)
{
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "2*V(IN)+1"}, {"PERIOD", "1m"}});
    ASSERT_EQ(Solve("Sample and hold at DC\nV1 IN 0 0.75\nVSH OUT 0 0\nRL OUT 0 1k\n.END\n"), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 2.5, 1e-12);
    // A held output with SAMPLE EXPR false at the operating point: the initial held value, 0.
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)"}, {"SAMPLE EXPR", "0"}});
    ASSERT_EQ(Solve("Sample and hold at DC\nV1 IN 0 0.75\nVSH OUT 0 0\nRL OUT 0 1k\n.END\n"), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 0.0, 1e-12);
}

struct FailureCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> attributes;
    const char* message;
};

TEST_F(SampleHold, AttributesThatCannotBeRunAreRefused)
{
    const FailureCase cases[] = {
        {"neither", {{"INPUT EXPR", "V(IN)"}}, "Either SAMPLE EXPR or PERIOD must be specified."},
        {"bad period", {{"INPUT EXPR", "V(IN)"}, {"PERIOD", "1m+"}}, "Bad 'PERIOD'."},
        {"zero period", {{"INPUT EXPR", "V(IN)"}, {"PERIOD", "0"}}, "Bad 'PERIOD'."},
        {"no input", {{"PERIOD", "1m"}}, "Missing value for 'INPUT EXPR'."},
        {"bad precision", {{"INPUT EXPR", "V(IN)"}, {"PERIOD", "1m"}, {"PRECISION", "2"}}, "Bad 'PRECISION'."},
        {"input names no node", {{"INPUT EXPR", "V(NOWHERE)"}, {"PERIOD", "1m"}}, "NOWHERE"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        Place("VSH", kSampleAndHold, c.attributes);
        SetText("Refused sample and hold\nV1 IN 0 1\nVSH OUT 0 0\nRL OUT 0 1k\n.END\n");
        EXPECT_NE(run->generate(0, kGenerateForAnalysis), kStatusOk);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
    }
}

} // namespace

namespace {

// In AC the part is the small-signal of its input where it tracked at the operating point, and a
// 0 V source where it held.
class SampleHoldAc : public PartsRun {
protected:
    void SetUp() override
    {
        PartsRun::SetUp();
        analysis.analysisKind = kAnalysisAc;
        analysis.runContext.SetAnalysisKind(kAnalysisAc);
    }
    CComplex Ac(const std::string& name) const
    {
        const int entry = run->nodes.FindName(name.c_str());
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? CComplex{} : run->engine.ac.Value(run->nodes.entries[static_cast<size_t>(entry)].number);
    }
};

TEST_F(SampleHoldAc, TrackingPassesTheInputsSmallSignalAndHoldingPassesNothing)
{
    const char* text = "Sample and hold in AC\nV1 IN 0 DC 0.5 AC 1\nVSH OUT 0 0\nRL OUT 0 1k\n"
                       ".AC LIN 2 1k 2k\n.PRINT AC VM(OUT)\n.END\n";
    // d(V(IN)^2 + 3·V(IN))/dV(IN) at 0.5 V: 2·0.5 + 3 = 4.
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)*V(IN)+3*V(IN)"}, {"PERIOD", "1m"}});
    Load(text);
    ASSERT_EQ(analysis.AC(), kStatusOk) << Messages();
    EXPECT_NEAR(Ac("IN").re, 1.0, 1e-12);
    EXPECT_NEAR(Ac("OUT").re, 4.0, 1e-9);
    EXPECT_NEAR(Ac("OUT").im, 0.0, 1e-12);
    Place("VSH", kSampleAndHold, {{"INPUT EXPR", "V(IN)*V(IN)+3*V(IN)"}, {"SAMPLE EXPR", "V(IN) > 1"}});
    Load(text);
    ASSERT_EQ(analysis.AC(), kStatusOk) << Messages();
    EXPECT_NEAR(Ac("OUT").re, 0.0, 1e-12);
    EXPECT_NEAR(Ac("OUT").im, 0.0, 1e-12);
}

} // namespace
