// The running functions over a hand-driven sequence of accepted points: each point is a normal
// evaluation followed by the commit pass, the history pass and the commit of the extremes, as the
// time loop does it; a reset pass starts every sequence.
#include "engine/state_passes.h"
#include "../common/compile_modes.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "expr/running_functions.h"
#include "expr/running_state.h"
#include "netlist/run_object.h"
#include "support/allocation.h"
#include "support/number_text.h"

#include "../support/recording_presenter.h"
#include "rpn_code_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace rpn_test;

namespace {

size_t g_failFrom = 0;   // allocations of this size and more fail while the injector is set

class RunningFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        run.Context().SetAnalysisKind(0);
        run.analysisKind = 0;
        run.tmax = 1.0;
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        FreeExprSlots();
    }

    void Compile(const std::string& text)
    {
        header.Clear();
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, kTransientMode, kAnalogKinds);
        expr.errorSink = 1;
        ASSERT_EQ(expr.setuprpn(), kStatusOk) << text << ": " << (header.errorText ? header.errorText : "");
        header.run = &run;
    }
    void Reset() { ASSERT_EQ(header.RunStatePass(2, nullptr), kStatusOk); }
    // A normal evaluation at time t.
    double At(double t)
    {
        run.time = t;
        CComplex value{-99.0, 0.0};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << (header.errorText ? header.errorText : "");
        return value.re;
    }
    // An accepted point at time t: its value, then the passes that commit it.
    double Accept(double t)
    {
        const double value = At(t);
        EXPECT_EQ(header.RunStatePass(3, nullptr), kStatusOk);
        EXPECT_EQ(header.RunStatePass(4, nullptr), kStatusOk);
        header.CommitExtremes();
        return value;
    }
    std::vector<double> AcceptAll(const std::vector<double>& times)
    {
        std::vector<double> values;
        for (const double t : times)
            values.push_back(Accept(t));
        return values;
    }

    testdoubles::MessageEnvironment env;
    CThread run;
    CRPNHeader header;
};

TEST_F(RunningFunctions, SumIntegratesFromTheFirstAcceptedPoint)
{
    // Integrating 1 over T = 0, 1, 2 gives the elapsed time: no interval is skipped at T = 0.
    Compile("SUM(1,T)");
    Reset();
    EXPECT_EQ(AcceptAll({0, 1, 2}), (std::vector<double>{0, 1, 2}));

    // A rejected point leaves no trace: the next accepted point integrates from the last committed one.
    Reset();
    Accept(0);
    EXPECT_DOUBLE_EQ(At(5), 5.0);
    EXPECT_DOUBLE_EQ(Accept(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Accept(1.5), 1.5);

    // Trapezoids of a ramp are exact: the integral of T is T^2 / 2.
    Compile("SUM(T,T)");
    Reset();
    const std::vector<double> times = {0, 0.1, 0.35, 0.4, 1.0};
    const std::vector<double> values = AcceptAll(times);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(values[i], times[i] * times[i] / 2, 1e-15) << times[i];

    // A given start: 0 up to start x 0.999999999999, then integrated from the first point beyond.
    Compile("SUM(1,T,5)");
    Reset();
    EXPECT_EQ(AcceptAll({4, 5 * 0.999999999999, 6, 7}), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(RunningFunctions, AverageAndRmsOfARampAndOfASquare)
{
    // AVG(T) from 0 is T/2; RMS(T) is T/sqrt(3) in the limit, sqrt(sum of trapezoids of T^2) here.
    Compile("AVG(T)");
    Reset();
    EXPECT_EQ(AcceptAll({0, 1, 2, 4}), (std::vector<double>{0, 0.5, 1, 2}));

    Compile("RMS(T)");
    Reset();
    const std::vector<double> times = {0, 1, 2};
    const std::vector<double> values = AcceptAll(times);
    EXPECT_DOUBLE_EQ(values[0], 0.0);
    EXPECT_DOUBLE_EQ(values[1], std::sqrt(0.5));                    // (0 + 1) / 2 over 1
    EXPECT_DOUBLE_EQ(values[2], std::sqrt((0.5 + (1 + 4) / 2.0) / 2));

    // Before a given start the average is 0; at the start it is the value itself, and from there
    // the mean over the span since the start.
    Compile("AVG(2,1)");
    Reset();
    EXPECT_EQ(AcceptAll({0, 0.5, 1, 3}), (std::vector<double>{0, 0, 2, 2}));
    Compile("AVG(T,1)");
    Reset();
    EXPECT_EQ(AcceptAll({0, 1, 2, 3}), (std::vector<double>{0, 1, 1.5, 2}));
}

TEST_F(RunningFunctions, DelStartsFromZeroAndLastKeepsTheAcceptedPoints)
{
    Compile("DEL(T)");
    Reset();
    EXPECT_EQ(AcceptAll({0.25, 1, 3}), (std::vector<double>{0.25, 0.75, 2}));
    // A repeated evaluation of the same point gives the same difference.
    EXPECT_DOUBLE_EQ(At(4), 1.0);
    EXPECT_DOUBLE_EQ(At(4), 1.0);

    Compile("LAST(T,3)");
    Reset();
    EXPECT_EQ(AcceptAll({1, 2, 3, 4, 5}), (std::vector<double>{0, 0, 0, 1, 2}));
    Compile("LAST(T,0)");
    Reset();
    EXPECT_EQ(AcceptAll({1, 2}), (std::vector<double>{1, 2}));
}

TEST_F(RunningFunctions, DelayReadsTheHistoryOfAcceptedPoints)
{
    Compile("DELAY(10*T,1m)");
    Reset();
    // No history yet: y itself.
    EXPECT_DOUBLE_EQ(At(0.5e-3), 5e-3);
    Accept(1e-3);
    Accept(2e-3);
    Accept(4e-3);
    // Inside the history: interpolated; before it: the first stored value; beyond the last stored
    // time: between the last stored point and the present one.
    EXPECT_NEAR(At(4e-3), 30e-3, 1e-15);
    EXPECT_NEAR(At(3e-3), 20e-3, 1e-15);
    EXPECT_NEAR(At(1.5e-3), 10e-3, 1e-15);
    EXPECT_NEAR(At(4.5e-3), 35e-3, 1e-15);
    // A step back in time (a rejected point) still finds its interval.
    EXPECT_NEAR(At(2.5e-3), 15e-3, 1e-15);

    // The histories grow past their first block.
    Reset();
    for (int i = 0; i < 600; ++i)
        Accept(i * 1e-4);
    EXPECT_NEAR(At(0.06), 10 * (0.06 - 1e-3), 1e-12);
    const CRPNNode* node = header.code.tail;
    ASSERT_EQ(node->opcode, kOpDelay);
    const auto& state = *static_cast<const CDelayState*>(node->operand.address);
    EXPECT_EQ(DelayEntryCount(state), 601);
    EXPECT_GE(EntryCount16(state), 601);

    // Histories that cannot grow fail the evaluation with "Insufficient memory." and stay as they were.
    while (DelayEntryCount(state) < EntryCount16(state))
        Accept(0.06 + DelayEntryCount(state) * 1e-4);
    const int32_t capacity = EntryCount16(state);
    g_failFrom = static_cast<size_t>(capacity + 250) * 16;
    AllocationFailureInjector = [](size_t n) { return n >= g_failFrom; };
    run.time = 0.2;
    CComplex value;
    const int status = header.gettotal(nullptr, &value, nullptr);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(EntryCount16(state), capacity);
    EXPECT_GE(capacity, 750);

    Reset();
    EXPECT_EQ(EntryCount16(state), 0);
}

TEST_F(RunningFunctions, RunningExtremesAndTheirHold)
{
    Compile("MINR(T)");
    Reset();
    EXPECT_EQ(AcceptAll({3, 1, 5}), (std::vector<double>{3, 1, 1}));
    // A point that is not accepted does not move the committed minimum.
    EXPECT_DOUBLE_EQ(At(0.5), 0.5);
    EXPECT_DOUBLE_EQ(At(2), 1.0);
    // Held: the committed minimum.
    header.holdExtremes = 1;
    EXPECT_DOUBLE_EQ(At(-7), 1.0);
    header.holdExtremes = 0;

    Compile("MAXR(T)");
    Reset();
    EXPECT_EQ(AcceptAll({3, 1, 5, 4}), (std::vector<double>{3, 3, 5, 5}));
}

TEST_F(RunningFunctions, PhaseUnwrapsAndGroupDelayNeedsMovingFrequencies)
{
    double angle = 0;
    header.Clear();
    header.run = &run;
    header.complexMode = 1;
    header.flags = 0x200000;
    CodeBuilder code(header);
    code.Address(kOpVarRef, &angle).Op(kOpCos).Address(kOpVarRef, &angle).Op(kOpSin).Op(kOpJ).Op(kOpMul).Op(kOpAdd);
    ASSERT_EQ(code.Node(kOpPh, "PH")->AllocateState(), kStatusOk);
    Reset();
    run.plottedPointCounter = 0;
    angle = 170 * std::numbers::pi / 180;
    EXPECT_NEAR(Accept(0), 170, 1e-9);
    run.plottedPointCounter = 1;
    angle = -170 * std::numbers::pi / 180;
    EXPECT_NEAR(Accept(0), 190, 1e-9);

    // After a reset the committed phase is 0: a first phase of 300 degrees is unwrapped to -60 once
    // points have been plotted.
    Reset();
    angle = 300 * std::numbers::pi / 180;
    EXPECT_NEAR(At(0), -60, 1e-9);

    // GD: phase falling by 36 degrees over 100 Hz is a delay of 0.1 / 100 s; equal frequencies 1e-50.
    header.Clear();
    header.run = &run;
    header.complexMode = 1;
    header.flags = 0x200000;
    CodeBuilder gd(header);
    gd.Address(kOpVarRef, &angle).Op(kOpCos).Address(kOpVarRef, &angle).Op(kOpSin).Op(kOpJ).Op(kOpMul).Op(kOpAdd);
    ASSERT_EQ(gd.Node(kOpGd, "GD")->AllocateState(), kStatusOk);
    Reset();
    run.plottedPointCounter = 1;
    angle = 0;
    run.frequency = run.previousFrequency = 1000;
    EXPECT_EQ(Accept(0), 1e-50);
    run.frequency = 1100;
    angle = -36 * std::numbers::pi / 180;
    EXPECT_NEAR(Accept(0), 0.1 / 100, 1e-15);
}

TEST_F(RunningFunctions, BreakpointPassesAskForTheStartsAndTheDelays)
{
    run.breakpointTimeUnit = 1e-9;
    run.grid.integerStart = 0;
    run.tmax = 10e-6;
    run.engine.integration.maxStep = 5e-6;
    Compile("SUM(1,T,3u)+AVG(1,2u)+DELAY(T,6u)");
    Reset();
    ASSERT_EQ(header.RunStatePass(1, nullptr), kStatusOk);
    std::vector<uint32_t> times;
    for (const Breakpoint* point = run.breakpoints.First(); point; point = point->Next())
        times.push_back(point->time);
    // The starts at 2 us and 3 us; DELAY's grid 0, 5 us, 10 us (its step is the maximum step) and
    // the two starts, each shifted by 6 us.
    EXPECT_EQ(times, (std::vector<uint32_t>{2000, 3000, 6000, 8000, 9000, 11000, 16000}));
    // The delayed ones are ordinary breakpoints once the run's pass is over; only a run pass does it.
    EXPECT_EQ(run.breakpoints.First()->Next()->Next()->kind, kBreakpointForced);
    run.deviceValueLists[0].headers.push_back(&header);
    run.pointExpressionFlag = 1;
    ASSERT_EQ(RunStatePasses(run, nullptr, 1), kStatusOk);
    for (const Breakpoint* point = run.breakpoints.First(); point; point = point->Next())
        EXPECT_EQ(point->kind, kBreakpointAnalog) << point->time;
    run.deviceValueLists[0].headers.clear();

    // Past the present point nothing is added.
    ClearTransientHistory(run);
    run.tranLoop.pointUnits = 4000;
    Compile("SUM(1,T,3u)");
    ASSERT_EQ(header.RunStatePass(1, nullptr), kStatusOk);
    EXPECT_TRUE(run.breakpoints.Empty());
}

TEST_F(RunningFunctions, StepAndImpulseBreakpoints)
{
    run.breakpointTimeUnit = 1e-12;
    run.tmax = 1e-3;
    Compile("STP(2u)+IMPULSE(1MEG)+STP(T)");
    ASSERT_EQ(header.AddStepBreakpoints(), kStatusOk);
    std::vector<uint32_t> times;
    for (const Breakpoint* point = run.breakpoints.First(); point; point = point->Next())
        times.push_back(point->time);
    // IMPULSE(1MEG): w = 1 us, r = w x 1e-4 = 0.1 ns: r, r + w, 2r + w; STP at 2 us; STP(T) at the
    // value its variable holds when the breakpoints are made (the run start, 0).
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 100, 1000100, 1000200, 2000000}));

    // An argument that is no plain operand gives no breakpoint.
    ClearTransientHistory(run);
    Compile("STP(2u*T)");
    ASSERT_EQ(header.AddStepBreakpoints(), kStatusOk);
    EXPECT_TRUE(run.breakpoints.Empty());
}

TEST_F(RunningFunctions, IntervalRandomIsAValueInPlaceOfItsArgument)
{
    Compile("2-RNDI(1u)");
    CRPNNode* random = header.code.head;
    while (random && random->opcode != kOpRndI)
        random = random->next;
    ASSERT_NE(random, nullptr);
    random->operand.value = 0.25;
    EXPECT_DOUBLE_EQ(At(0), 1.75);

    // Registered with its interval; refreshed only at multiples of it.
    std::vector<CIntervalRandom> table;
    header.RegisterIntervalRandoms(table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_DOUBLE_EQ(table[0].interval, 1e-6);
    run.intervalRandoms = table;
    run.time = 1.5e-6;
    RefreshIntervalRandoms(run);
    EXPECT_DOUBLE_EQ(random->operand.value, 0.25);
    run.time = 3e-6;
    RefreshIntervalRandoms(run);
    EXPECT_NE(random->operand.value, 0.25);
    FreeIntervalRandomTable(run);
}

TEST_F(RunningFunctions, TheIntervalRandomTableAddsBreakpointsUpToTheFirstBeyondTheEnd)
{
    Compile("RNDI(1u)");
    run.deviceValueLists[0].headers.push_back(&header);
    run.pointExpressionFlag = 1;
    run.tmax = 5e-6;
    run.breakpointTimeUnit = 5e-15;   // the run's end is 1e9 units
    ASSERT_EQ(BuildIntervalRandomTable(run), kStatusOk);
    ASSERT_EQ(run.intervalRandoms.size(), 1u);
    std::vector<double> times;
    for (const Breakpoint* point = run.breakpoints.First(); point; point = point->Next())
        times.push_back(point->time * run.breakpointTimeUnit);
    ASSERT_EQ(times.size(), 7u);
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], k * 1e-6, 1e-14) << k;

    // The scan notes the list that reads random values.
    EXPECT_EQ(ScanRandomUse(run, 1), 1);
    EXPECT_EQ(run.randomUseFlag, 1);
    EXPECT_EQ(run.deviceValueLists[0].randomUse, 1);
    run.deviceValueLists[0].headers.clear();
}

} // namespace

namespace {

TEST_F(RunningFunctions, TheRunPassesWalkItsListsAndCommitItsExtremes)
{
    // A device-value list takes part while the run computes device expressions at every point; a
    // disabled measurement does not.
    Compile("MAXR(T)+SUM(1,T)");
    CRPNHeader measured;
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, "DEL(T)", &measured, kTransientMode, kAnalogKinds);
        expr.errorSink = 1;
        ASSERT_EQ(expr.setuprpn(), kStatusOk);
    }
    run.deviceValueLists[2].headers.push_back(&header);
    run.measureHeaders.push_back(CRunMeasureHeaders{false, {&measured, nullptr}});
    run.pointExpressionFlag = 1;
    ASSERT_EQ(RunStatePasses(run, nullptr, 2), kStatusOk);
    const std::vector<double> times = {2, 1, 3};
    std::vector<double> values;
    for (const double t : times) {
        values.push_back(At(t));
        ASSERT_EQ(CommitStatePasses(run), kStatusOk);
    }
    // MAXR: 2, 2, 3; SUM of 1: 0, -1, 1.
    EXPECT_EQ(values, (std::vector<double>{2, 1, 4}));
    // The disabled measurement saw no commit: DEL(T) still subtracts the 0 of its zeroed record.
    run.time = 3;
    CComplex del;
    ASSERT_EQ(measured.gettotal(nullptr, &del, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(del.re, 3.0);

    // Without per-point device expressions the list is left alone.
    run.pointExpressionFlag = 0;
    ASSERT_EQ(RunStatePasses(run, nullptr, 2), kStatusOk);
    // The extreme and the integral go on from what they committed (a reset would give 5 + 0).
    EXPECT_DOUBLE_EQ(At(5), 5.0 + 3.0);
    run.deviceValueLists[2].headers.clear();
    run.measureHeaders.clear();
}

TEST_F(RunningFunctions, AFailingPassLeavesItsTextWithTheRun)
{
    header.Clear();
    header.run = &run;
    header.flags = 0x200000;
    CodeBuilder(header).Address(kOpVarRef, nullptr).Const(1).Op(kOpAdd);
    run.deviceValueLists[1].headers.push_back(&header);
    run.pointExpressionFlag = 1;
    EXPECT_EQ(RunStatePasses(run, nullptr, 3), kStatusTextStoredAside);
    ASSERT_NE(header.errorText, nullptr);
    EXPECT_EQ(run.errorText, header.errorText);
    EXPECT_NE(run.errorText.find("cannot be evaluated"), std::string::npos) << run.errorText;
    run.deviceValueLists[1].headers.clear();
}

TEST_F(RunningFunctions, SweepDirectionAndStarts)
{
    run.tmax = 1.0;
    run.grid.runStart = 0.0;
    run.time = 0.5;
    double x = 0;
    EXPECT_TRUE(run.IsPastStart(0.5, &x));
    EXPECT_EQ(x, 0.5);
    EXPECT_FALSE(run.IsPastStart(0.6, nullptr));
    EXPECT_EQ(GetSweepEnd(run), 1.0);

    // A descending DC sweep: past the start means below it.
    run.Context().SetAnalysisKind(2);
    run.dcSweepStart = 5.0;
    run.dcSweepEnd = -5.0;
    run.dcInput1 = 4.0;
    EXPECT_TRUE(run.IsPastStart(4.5, &x));
    EXPECT_EQ(x, 4.0);
    EXPECT_FALSE(run.IsPastStart(3.0, nullptr));
    SetRunningStarts(run);
    EXPECT_EQ(*run.GetStartVarAddress(), 5.0);
    EXPECT_EQ(*run.GetAvgStartVarAddress(), 5.0);
}

TEST_F(RunningFunctions, RandomNodesBeforeAGaussDrawAPair)
{
    header.Clear();
    header.run = &run;
    header.flags2 = 0x4;
    CodeBuilder code(header);
    code.Const(1).Const(0.1).Const(3).Value(kOpRndC, 0.5).Value(kOpRndC, 0.5).Op(kOpGauss).Value(kOpRndC, 0.5).Op(kOpAdd);
    header.RefreshRandomNodes(kOpRndC);
    const CRPNNode* first = header.code.head->next->next->next;
    const CRPNNode* second = first->next;
    const CRPNNode* single = second->next->next;
    // The pair lies inside the unit circle as the polar method needs it; the single node is uniform.
    const double a = 2 * first->operand.value - 1;
    const double b = 2 * second->operand.value - 1;
    EXPECT_LT(a * a + b * b, 1.0);
    EXPECT_NE(single->operand.value, 0.5);
    EXPECT_GE(single->operand.value, 0.0);
    EXPECT_LT(single->operand.value, 1.0);

    // Headers that do not read the kind are not touched.
    header.flags2 = 0;
    const double kept = single->operand.value;
    header.RefreshRandomNodes(kOpRndC);
    EXPECT_EQ(single->operand.value, kept);
}

} // namespace
