#include "models/source_waveforms.h"

#include "components/comp_kind_rows.h"
#include "models/model_params.h"
#include "models/source_updates.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"
#include "../common/circle_constants.h"
#include "solver/sparse_matrix.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A run with a transient grid from 0 to tmax and SPICE sources made by the V and I expanders.
class SourceRun : public ::testing::Test {
protected:
    SourceRun()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.analysisKind = 0;
    }
    ~SourceRun() override
    {
        ResetUserBreak();
    }

    void GridTo(double tmax)
    {
        run.tmax = tmax;
        run.tstart = 0.0;
        ASSERT_EQ(CalcTime(run, 1, 0), kStatusOk);
    }
    // Nodes 1..count, named N1...
    void Nodes(int count)
    {
        run.nodes.entries.clear();
        run.nodes.entries.resize(count + 1);
        run.nodes.entries[0] = {"0", 0, 1, 0};
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (int i = 1; i <= count; ++i) {
            const std::string name = "N" + std::to_string(i);
            run.nodes.entries[i] = {CShortText(name), i, 1, 0};
            run.nameTables.nodeTable.push_back({name, 0, 1});
            run.nameTables.analogNodes.push_back(i - 1);
        }
        run.nodes.count = count + 1;
    }
    // A V or I element; other kinds through Add.
    CSpiceSource* Source(int kind, const std::string& name, std::vector<int> pins, const std::string& value)
    {
        return Add(kind, name, std::move(pins), value) ? static_cast<CSpiceSource*>(elements.back().device) : nullptr;
    }
    bool Add(int kind, const std::string& name, std::vector<int> pins, const std::string& value)
    {
        CCirRecord& element = elements.emplace_back();
        element.compKind = kind;
        element.SetAttrValue(CirAttr(kAttrPart), name);
        element.SetAttrValue(CirAttr(FindCompKindRow(kind)->ValueAttribute()), value);
        for (const int pin : pins)
            element.pins.push_back({std::to_string(pin), pin});
        const int status = GetComponentExpander(kind)(run, element);
        EXPECT_EQ(status, kStatusOk) << value;
        return status == kStatusOk;
    }
    CSourceValue SourceValueOf(const std::string& text)
    {
        CSourceValue value;
        EXPECT_EQ(ParseSourceSpec(run, nullptr, text, 0, 1, value), kStatusOk) << text;
        return value;
    }
    // The operating point with the sources as they stand.
    int Solve()
    {
        if (const int status = run.modchk(27.0))
            return status;
        if (const int status = run.tmpupd(27.0))
            return status;
        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        if (const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run.iterationMode = kIterateFloating;
        return iter8(run, run.options.itl1, 0.0);
    }
    std::set<uint32_t> BreakpointUnits() const
    {
        std::set<uint32_t> units;
        for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
            units.insert(node->time);
        return units;
    }
    std::set<uint32_t> Units(const std::vector<double>& seconds) const
    {
        std::set<uint32_t> units;
        for (const double t : seconds)
            units.insert(SecondsToUnits(t, run.breakpointTimeUnit));
        return units;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : messages.presenter.boxes)
            texts.push_back(box.text);
        return texts;
    }

    testdoubles::MessageEnvironment messages;
    std::deque<CCirRecord> elements;
    CThread run;
};

// ---- closed formulas, written independently of the evaluation ----

double PulseWaveFormula(double t, double v1, double v2, double td, double tr, double tf, double pw, double per)
{
    if (t < td)
        return v1;
    const double k = std::floor((t - td) / per);
    const double x = t - td - k * per;
    if (x <= tr)
        return v1 + (v2 - v1) * (x / tr);
    if (x <= tr + pw)
        return v2;
    if (x <= tr + pw + tf)
        return v2 - (v2 - v1) * ((x - tr - pw) / tf);
    return v1;
}

// Linear interpolation in a table of (time, value) corners; held outside.
double TableFormula(double t, const std::vector<CPwlPoint>& table)
{
    if (t <= table.front().time)
        return table.front().value;
    for (size_t i = 1; i < table.size(); ++i)
        if (t < table[i].time)
            return table[i - 1].value +
                   (table[i].value - table[i - 1].value) / (table[i].time - table[i - 1].time) * (t - table[i - 1].time);
    return table.back().value;
}

TEST_F(SourceRun, EveryFormFollowsItsClosedFormula)
{
    const CSourceTimeDefaults grid{1e-6, 100e-6};
    const struct {
        const char* text;
        std::function<double(double)> formula;
    } cases[] = {
        {"PULSE(-1 3 7u 2u 5u 11u 31u)", [](double t) { return PulseWaveFormula(t, -1, 3, 7e-6, 2e-6, 5e-6, 11e-6, 31e-6); }},
        {"SIN(0.5 2 25k 10u 3k 30)",
         [](double t) {
             if (t < 10e-6)
                 return 0.5 + 2 * std::sin(kTwoPi * 30 / 360);
             return 0.5 + 2 * std::exp(-3e3 * (t - 10e-6)) * std::sin(kTwoPi * 25e3 * (t - 10e-6) + kTwoPi * 30 / 360);
         }},
        {"EXP(1 -2 5u 8u 40u 12u)",
         [](double t) {
             if (t < 5e-6)
                 return 1.0;
             const double rise = 1 + (-2 - 1) * (1 - std::exp(-(t - 5e-6) / 8e-6));
             if (t < 40e-6)
                 return rise;
             return rise + (1 - -2) * (1 - std::exp(-(t - 40e-6) / 12e-6));
         }},
        {"SFFM(0.1 1.5 50k 2.5 7k)",
         [](double t) { return 0.1 + 1.5 * std::sin(kTwoPi * 50e3 * t + 2.5 * std::sin(kTwoPi * 7e3 * t)); }},
        {"PWL(5u 1) (20u -3) (20u 2) (60u 2.5) (90u 0)",
         [](double t) { return TableFormula(t, {{5e-6, 1}, {20e-6, -3}, {20e-6, 2}, {60e-6, 2.5}, {90e-6, 0}}); }},
        {"PWL TIME_SCALE_FACTOR=1e-6 VALUE_SCALE_FACTOR=2 (0,0) (50,1) (80,-1)",
         [](double t) { return TableFormula(t, {{0, 0}, {50e-6, 2}, {80e-6, -2}}); }},
        // A body of two ramps, twice, after a lead-in point; the point after the repeats moves by
        // their 40u.
        {"PWL 0 0 10u 2 REPEAT FOR 2 (0,0) (10u,2) (20u,-1) ENDREPEAT 15u 4",
         [](double t) { return TableFormula(t, {{0, 0}, {10e-6, 2}, {10e-6, 0}, {20e-6, 2}, {30e-6, -1},
                                                   {30e-6, 0}, {40e-6, 2}, {50e-6, -1}, {55e-6, 4}}); }},
        // A sawtooth of period 13u forever.
        {"PWL REPEAT FOREVER (0 -1) (13u 3) ENDREPEAT",
         [](double t) { const double x = std::fmod(t, 13e-6); return -1 + 4 * x / 13e-6; }},
        // Nested: the inner ramp twice per outer pass, the outer pass three times.
        {"PWL REPEAT FOR 3 REPEAT FOR 2 (0 0) (5u 1) ENDREPEAT (3u 7) ENDREPEAT",
         [](double t) {
             const double x = std::fmod(t, 13e-6);   // 5u + 5u + 3u per outer pass
             if (t >= 39e-6)
                 return 7.0;
             if (x < 10e-6)
                 return std::fmod(x, 5e-6) / 5e-6;
             return 1 + (x - 10e-6) / 3e-6 * 6.0;   // from the inner passes' last point (10u, 1)
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSourceValue value = SourceValueOf(c.text);
        if (value.function == kSourceFunctionPwl) {
            ASSERT_EQ(ExpandPwl(value.pwl, grid.tstop), kStatusOk);
        }
        for (int k = 0; k < 200; ++k) {
            // Times between the corners: 0.37 of a 0.5 µs grid keeps them off every corner.
            const double t = (k + 0.37) * grid.tstop / 200;
            EXPECT_NEAR(SourceWaveValue(value, t, grid), c.formula(t), 1e-9) << "t=" << t;
        }
    }
}

TEST_F(SourceRun, EveryPulseEdgeAndPwlCornerIsABreakpoint)
{
    GridTo(100e-6);
    Nodes(4);
    Add(kCompVSpice, "V1", {1, 0}, "PULSE(0 5 1u 2u 3u 4u 20u)");
    Add(kCompISpice, "I1", {0, 2}, "PWL 0 0 5u 1 REPEAT FOR 3 (0,1) (4u,3) (10u,0) ENDREPEAT 7u 2");
    Add(kCompVSpice, "V3", {3, 0}, "PWL REPEAT FOREVER (0 0) (7u 1) ENDREPEAT");
    Add(kCompVSpice, "V4", {4, 0}, "PWL NOBRKPNTS (3u 0) (61u 1)");
    std::vector<double> expected;
    for (int k = 0; k < 5; ++k)
        for (const double corner : {1e-6, 3e-6, 7e-6, 10e-6})
            expected.push_back(corner + k * 20e-6);
    for (const double corner : {0.0, 5e-6, 9e-6, 15e-6, 19e-6, 25e-6, 29e-6, 35e-6, 37e-6})
        expected.push_back(corner);
    for (int k = 0; k * 7e-6 <= 100e-6; ++k)
        expected.push_back(k * 7e-6);
    ASSERT_EQ(SourceBreakpoints(run, 1), kStatusOk);
    std::set<uint32_t> actual = BreakpointUnits();
    actual.erase(kRunEndUnits);
    EXPECT_EQ(actual, Units(expected));

    // AC, DC sweep and stability runs keep none.
    run.breakpoints.list.RemoveAll();
    run.analysisKind = 1;
    ASSERT_EQ(SourceBreakpoints(run, 1), kStatusOk);
    EXPECT_TRUE(run.breakpoints.Empty());
}

TEST_F(SourceRun, OmittedAndZeroParametersTakeTheTimeGrid)
{
    run.Context().transient.numberOfPoints = 1001;
    GridTo(1e-3);
    const CSourceTimeDefaults grid = SourceTimeDefaults(run);
    EXPECT_DOUBLE_EQ(grid.tstep, 1e-6);
    EXPECT_EQ(grid.tstop, 1e-3);
    Nodes(6);
    CSpiceSource* pulse = Source(kCompVSpice, "V1", {1, 0}, "PULSE(0 5)");
    CSpiceSource* zeros = Source(kCompVSpice, "V2", {2, 0}, "PULSE(0 5 0 0 0 0 0)");
    CSpiceSource* sine = Source(kCompVSpice, "V3", {3, 0}, "DC 4 SIN(1 2)");
    CSpiceSource* exp = Source(kCompISpice, "I4", {0, 4}, "EXP(0 1)");
    CSpiceSource* sffm = Source(kCompVSpice, "V5", {5, 0}, "SFFM(0 1)");
    CSpiceSource* plain = Source(kCompVSpice, "V6", {6, 0}, "3");
    ASSERT_TRUE(pulse && zeros && sine && exp && sffm && plain);
    const struct {
        double t;
        CSpiceSource* source;
        double expected;
    } cases[] = {
        // TR = TF = TSTEP, PW = PER = TSTOP. At TSTOP the first period has not passed yet: V2 holds
        // there (ngspice 5 V too), and only past it the shape starts again.
        {0.5e-6, pulse, 2.5}, {500e-6, pulse, 5}, {1000e-6, pulse, 5}, {1000.5e-6, pulse, 2.5},
        {0.25e-6, zeros, 1.25}, {999e-6, zeros, 5},
        // FREQ = 1/TSTOP.
        {250e-6, sine, 3}, {750e-6, sine, -1},
        // TAU1 = TAU2 = TSTEP, TD2 = TD1 + TSTEP.
        {0.5e-6, exp, 1 - std::exp(-0.5)}, {2e-6, exp, std::exp(-1.0) - std::exp(-2.0)},
        // FC = FS = 1/TSTOP, MDI = 0.
        {250e-6, sffm, 1}, {0.5e-3 / 3, sffm, std::sin(kTwoPi / 6)},
        {123e-6, plain, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source->name + " at " + std::to_string(c.t));
        run.time = c.t;
        ASSERT_EQ(UpdateSourceValues(run, 1), kStatusOk);
        EXPECT_NEAR(c.source->PresentValue(), c.expected, 1e-9);
    }
    // Long after its time constants an EXP has settled without an underflow that the run's
    // floating-point guard would report.
    std::feclearexcept(FE_ALL_EXCEPT);
    run.time = 900e-6;
    ASSERT_EQ(UpdateSourceValues(run, 1), kStatusOk);
    EXPECT_EQ(std::fetestexcept(FE_UNDERFLOW), 0);
    EXPECT_EQ(exp->PresentValue(), 0.0);
    // Back to the DC values.
    ASSERT_EQ(UpdateSourceValues(run, 0), kStatusOk);
    EXPECT_EQ(sine->PresentValue(), 4.0);
    EXPECT_EQ(pulse->PresentValue(), 0.0);
}

TEST_F(SourceRun, TheLoadsScaleThePresentValueByTheSourceFactor)
{
    GridTo(1e-3);
    Nodes(2);
    Add(kCompVSpice, "V1", {1, 0}, "DC 7 SIN(0 2 1k)");
    Add(kCompResistor, "R1", {1, 0}, "1k");
    Add(kCompISpice, "I1", {0, 2}, "PULSE(0 1m 0 1u 1u 1 2)");
    Add(kCompResistor, "R2", {2, 0}, "2k");
    run.time = 250e-6;
    ASSERT_EQ(UpdateSourceValues(run, 1), kStatusOk);
    run.newton.sourceFactor = 0.5;
    // The solve's floating-point guard reads the flags; earlier computations of the program may
    // have left some.
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(Solve(), kStatusOk);
    run.newton.sourceFactor = 1.0;
    EXPECT_NEAR(run.realSolution[1], 0.5 * 2, 1e-9);
    EXPECT_NEAR(run.realSolution[2], 0.5 * 1e-3 * 2e3, 1e-9);
}

TEST_F(SourceRun, SinusoidalSourcesLimitTheStepToATenthOfTheirPeriod)
{
    GridTo(1e-3);
    Nodes(3);
    Add(kCompVSpice, "V1", {1, 0}, "SIN(0 1 25k)");
    Add(kCompVSpice, "V2", {2, 0}, "PULSE(0 1 0 1n 1n 1n 2n)");   // sets no limit
    double step = 1.0;
    ApplySourceStepLimit(run, &step);
    EXPECT_DOUBLE_EQ(step, 0.1 / 25e3);
    step = 1e-6;
    ApplySourceStepLimit(run, &step);
    EXPECT_EQ(step, 1e-6);
    // SFFM at its highest instantaneous frequency FC + MDI·FS.
    Add(kCompVSpice, "V3", {3, 0}, "SFFM(0 1 100k 3 10k)");
    step = 1.0;
    ApplySourceStepLimit(run, &step);
    EXPECT_DOUBLE_EQ(step, 0.1 / 130e3);
}

TEST_F(SourceRun, PwlTextsAreReadIntoEntries)
{
    CSourceValue value = SourceValueOf("PWL REPEAT FOR 3 (0,0) (1m,1) ENDREPEAT");
    ASSERT_EQ(value.pwl.entries.size(), 4u);
    EXPECT_EQ(value.pwl.entries[0].kind, kPwlRepeat);
    EXPECT_EQ(value.pwl.entries[0].count, 3);
    EXPECT_EQ(value.pwl.entries[1].kind, kPwlPoint);
    EXPECT_EQ(value.pwl.entries[2].time, 1e-3);
    EXPECT_EQ(value.pwl.entries[2].value, 1.0);
    EXPECT_EQ(value.pwl.entries[3].kind, kPwlEndRepeat);
    EXPECT_EQ(SourceValueOf("PWL REPEAT FOREVER (0 0) (1 1) ENDREPEAT").pwl.entries[0].count, -1);

    const struct {
        const char* text;
        const char* message;
    } errors[] = {
        {"PWL ENDREPEAT", "ENDREPEAT before REPEAT in PWL"},
        {"PWL REPEAT FOR 2 ENDREPEAT", "Empty REPEAT ENDREPEAT block in PWL."},
        {"PWL REPEAT FOR 2 (0 0) (1 1)", "Missing ENDREPEAT in PWL."},
        {"PWL REPEAT 2 (0 0) ENDREPEAT", "Expecting FOR or FOREVER in PWL."},
        {"PWL REPEAT FOR", "Missing FOR value in PWL."},
        {"PWL TIME_SCALE_FACTOR=0 0 0 1 1", "TIME_SCALE_FACTOR can not be zero."},
        {"PWL VALUE_SCALE_FACTOR", "Missing Value after VALUE_SCALE_FACTOR."},
        {"PWL (0 0) (1m)", "Missing vn value in PWL."},
        {"PWL (0 0) (1m FOO)", "Illegal value 'FOO'."},
        {"PWL (0 0) TRIGGER", "Expecting '<expression>' to follow 'TRIGGER'."},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.text);
        messages.presenter.boxes.clear();
        CSourceValue bad;
        EXPECT_EQ(ParseSourceSpec(run, nullptr, c.text, 0, 1, bad), kStatusAlreadyReported);
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().front().find(c.message), std::string::npos) << Messages().front();
    }
}

} // namespace

namespace {

// A LOT or DEV item after a value is that value's tolerance: the DC value (index 7), the AC
// magnitude (8) and phase (9), a function's parameter (its index); a percentage is one of that value.
TEST_F(SourceRun, TolerancesBelongToTheValueBeforeThem)
{
    struct Expected {
        int index;
        double lot, dev;
        int lotNumber;
        uint8_t lotDistribution, devDistribution;
    };
    struct Case {
        const char* text;
        std::vector<Expected> tolerances;
    };
    const Case cases[] = {
        {"DC 5 LOT=1%", {{kSourceValueDc, 0.05, -1.0, -1, kDistributionDefault, kDistributionDefault}}},
        {"5 LOT/2/UNIFORM=2 DEV/GAUSS=10%",
         {{kSourceValueDc, 2.0, 0.5, 2, kDistributionUniform, kDistributionGauss}}},
        {"AC 2 DEV/WCASE=10% 45 LOT=3",
         {{kSourceValueAcMagnitude, 0.0, 0.2, -1, kDistributionDefault, kDistributionWorstCase},
          {kSourceValueAcPhase, 3.0, -1.0, -1, kDistributionDefault, kDistributionDefault}}},
        {"SIN(0 1 1K LOT/3=5%) DC 1", {{2, 50.0, -1.0, 3, kDistributionDefault, kDistributionDefault}}},
        {"PULSE(0 1 0 1N 1N 1U 2U LOT=10%)", {{6, 0.2e-6, -1.0, -1, kDistributionDefault, kDistributionDefault}}},
        {"DC -4 LOT=25% PWL (0 0) (1 1)", {{kSourceValueDc, 1.0, -1.0, -1, kDistributionDefault, kDistributionDefault}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CSourceValue value = SourceValueOf(c.text);
        ASSERT_EQ(value.tolerances.size(), c.tolerances.size());
        for (size_t i = 0; i < c.tolerances.size(); ++i) {
            const Expected& expected = c.tolerances[i];
            const CSourceValue::CValueTolerance& read = value.tolerances[i];
            EXPECT_EQ(read.index, expected.index);
            EXPECT_NEAR(read.tolerance.lot, expected.lot, 1e-12 * std::fabs(expected.lot) + 1e-18);
            EXPECT_NEAR(read.tolerance.dev, expected.dev, 1e-12 * std::fabs(expected.dev) + 1e-18);
            EXPECT_EQ(read.tolerance.lotNumber, expected.lotNumber);
            EXPECT_EQ(read.tolerance.lotDistribution, expected.lotDistribution);
            EXPECT_EQ(read.tolerance.devDistribution, expected.devDistribution);
        }
    }
    // The values themselves are read as before.
    const CSourceValue sine = SourceValueOf("SIN(0 1 1K LOT/3=5%) DC 1");
    EXPECT_EQ(sine.paramCount, 3);
    EXPECT_EQ(sine.params[2], 1e3);
    EXPECT_TRUE(sine.dcGiven);
    EXPECT_EQ(sine.dc, 1.0);
}

} // namespace
