/*
 * Checks pulse and sine voltage sources from .MODEL text to solved node voltages. Each test lays
 * out numbered nodes, adds model statements, then adds elements whose expanders attach devices to
 * the stored records. Where device values matter, the model check and temperature update follow,
 * and after them come waveform values, breakpoints, step limits or a DC solution. Expected values
 * come from formulas or hand-picked numbers that do not call the source code under test. All steps
 * of a test work on one shared run object, so a model must be added before the element that names
 * it.
 */
#include "models/pulse_sine_sources.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/model_params.h"
#include "models/passive_devices.h"
#include "models/source_updates.h"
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

// Pulse and sine sources made by their expanders from element records with .MODEL statements, on a
// transient grid from 0 to tmax.
class OwnSources : public ::testing::Test {
protected:
    OwnSources()
    {
        // The break state belongs to no run object, so it would carry over between tests; it is
        // cleared here and again in the destructor.
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.analysisKind = 0;
    }
    ~OwnSources() override
    {
        ResetUserBreak();
    }

    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
    // carries on.
    void GridTo(double tmax)
    {
        run.tmax = tmax;
        run.tstart = 0.0;
        ASSERT_EQ(CalcTime(run, 1, 0), kStatusOk);
    }
    // Replaces the node list, so it goes before the elements. Entry 0 is ground and entry i is
    // node i, named N<i>. The count includes ground while the name tables leave it out: Nodes(2)
    // gives a count of 3, two names, and analog indexes 0 and 1.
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
    int Model(const char* statement)
    {
        CModelOrigin origin;
        return run.AddModelStatement(0, statement, origin, 0);
    }
    // An element of the kind on the pins; returns the expander's status.
    int Add(int kind, const std::string& name, std::vector<int> pins, const std::string& model,
            const std::string& value = "")
    {
        CCirRecord& element = elements.emplace_back();
        element.compKind = kind;
        element.SetAttrValue(CirAttr(kAttrPart), name);
        if (!model.empty())
            element.SetAttrValue(CirAttr(kAttrModel), model);
        // The attribute that holds a value depends on the element kind, so it is looked up in the
        // kind's row. Sources here pass no value and take everything from their model.
        if (!value.empty())
            element.SetAttrValue(CirAttr(FindCompKindRow(kind)->ValueAttribute()), value);
        for (const int pin : pins)
            element.pins.push_back({std::to_string(pin), pin});
        return GetComponentExpander(kind)(run, element);
    }
    // The cast is unchecked: the caller must name the device type of the element added last, and
    // at least one element must exist.
    template <class Device>
    Device* Last()
    {
        return static_cast<Device*>(elements.back().device);
    }
    // The temperature update runs only when the model check returns zero, so a refused model gives
    // back the status of the check.
    int CheckAndUpdate()
    {
        if (const int status = run.modchk(27.0))
            return status;
        return run.tmpupd(27.0);
    }
    // Solves with the source values as they stand; it does not refresh them, so callers run
    // UpdateSourceValues first. The matrix must be prepared before the iteration that loads and
    // solves it.
    int Solve()
    {
        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        if (const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run.iterationMode = kIterateFloating;
        // Floating-point exception flags are sticky, so any left by earlier arithmetic are cleared
        // before the iteration starts.
        std::feclearexcept(FE_ALL_EXCEPT);
        return iter8(run, run.options.itl1, 0.0);
    }
    std::set<uint32_t> BreakpointUnits() const
    {
        std::set<uint32_t> units;
        for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
            units.insert(node->time);
        // The end mark of the run is no source event. Erasing it does nothing when it is absent,
        // so tests list source times only.
        units.erase(kRunEndUnits);
        return units;
    }
    // Converts with the run's own time unit, so expected and actual breakpoints compare as
    // integers without a tolerance. Times that fall on the same unit merge into one.
    std::set<uint32_t> Units(const std::vector<double>& seconds) const
    {
        std::set<uint32_t> units;
        for (const double t : seconds)
            units.insert(SecondsToUnits(t, run.breakpointTimeUnit));
        return units;
    }
    std::string FirstMessage() const
    {
        return messages.presenter.boxes.empty() ? std::string() : messages.presenter.boxes.front().text;
    }

    testdoubles::MessageEnvironment messages;
    // A deque does not move its records when more are appended, so references to earlier ones stay
    // valid; a vector could relocate them.
    std::deque<CCirRecord> elements;
    // Declared last and therefore destroyed first, while the records and the message environment
    // still exist.
    CThread run;
};

// ---- closed forms, written from the model parameters directly ----

double PulseFormula(double t, double v0, double v1, double p1, double p2, double p3, double p4, double p5)
{
    // A positive period folds the time back into the first one: with p5 = 10 µs, 12 µs becomes 2
    // µs. A period of 0 gives a single pulse.
    const double x = p5 > 0 ? t - std::floor(t / p5) * p5 : t;
    if (x < p1)
        return v0;
    // Reached only with p1 <= x < p2, so the divisor is above zero even for models with p1 = p2.
    // For PSET at 8 µs: -1 + 4 * 1/2 = 1 V.
    if (x < p2)
        return v0 + (v1 - v0) * (x - p1) / (p2 - p1);
    if (x < p3)
        return v1;
    if (x < p4)
        return v1 - (v1 - v0) * (x - p3) / (p4 - p3);
    return v0;
}

double SineFormula(double t, double f, double a, double dc, double ph, double rp, double tau)
{
    // The repeat time restarts only the envelope; the sine below runs on with the full time. For
    // SREP at 20 µs the envelope is exp(-3/8), but the angle still uses 20 µs. A negative tau
    // makes the envelope grow.
    const double local = rp > 0 ? t - std::floor(t / rp) * rp : t;
    const double envelope = tau != 0 ? std::exp(-local / tau) : 1.0;
    return dc + a * envelope * std::sin(kTwoPi * f * t + ph);
}

TEST_F(OwnSources, BothSourcesFollowTheirClosedFormsAtManyTimes)
{
    GridTo(100e-6);
    Nodes(8);
    ASSERT_EQ(Model(".MODEL PDEF PUL"), kStatusOk);
    ASSERT_EQ(Model(".MODEL PSET PUL(VZERO=-1 VONE=3 P1=7u P2=9u P3=20u P4=25u P5=31u)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL PONCE PUL(VZERO=2 VONE=-2 P1=10u P2=30u P3=50u P4=51u P5=0)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SDEF SIN"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SSET SIN(F=25k A=2 DC=0.5 PH=0.7 RS=0)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SDAMP SIN(F=40k A=1.5 DC=-0.2 PH=-1 TAU=30u)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SREP SIN(F=60k A=1 TAU=8u RP=17u)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SGROW SIN(F=10k A=0.1 TAU=-40u)"), kStatusOk);
    const struct {
        int kind;
        const char* model;
        std::function<double(double)> formula;
    } cases[] = {
        // The model defaults: 0 to 5 V, edges at 0.1, 0.11, 0.5, 0.51 µs, period 1 µs.
        {kCompPulseSource, "PDEF", [](double t) { return PulseFormula(t, 0, 5, 1e-7, 1.1e-7, 5e-7, 5.1e-7, 1e-6); }},
        {kCompPulseSource, "PSET", [](double t) { return PulseFormula(t, -1, 3, 7e-6, 9e-6, 20e-6, 25e-6, 31e-6); }},
        {kCompPulseSource, "PONCE", [](double t) { return PulseFormula(t, 2, -2, 10e-6, 30e-6, 50e-6, 51e-6, 0); }},
        {kCompSineSource, "SDEF", [](double t) { return SineFormula(t, 1e6, 1, 0, 0, 0, 0); }},
        {kCompSineSource, "SSET", [](double t) { return SineFormula(t, 25e3, 2, 0.5, 0.7, 0, 0); }},
        {kCompSineSource, "SDAMP", [](double t) { return SineFormula(t, 40e3, 1.5, -0.2, -1, 0, 30e-6); }},
        {kCompSineSource, "SREP", [](double t) { return SineFormula(t, 60e3, 1, 0, 0, 17e-6, 8e-6); }},
        {kCompSineSource, "SGROW", [](double t) { return SineFormula(t, 10e3, 0.1, 0, 0, 0, -40e-6); }},
    };
    int node = 0;
    // Each source gets its own node, 1 to 8, and elements[i] lines up with cases[i], which the
    // loop below relies on.
    for (const auto& c : cases)
        ASSERT_EQ(Add(c.kind, std::string("V") + c.model, {++node, 0}, c.model), kStatusOk) << c.model;
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    // The last time is 399.37 * 0.25 µs, about 99.84 µs, just inside the 100 µs grid.
    for (int k = 0; k < 400; ++k) {
        // 0.37 of a 0.25 µs grid keeps the times off the corners.
        run.time = (k + 0.37) * 0.25e-6;
        ASSERT_EQ(UpdateSourceValues(run, 1), kStatusOk);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const CDeviceInstance* device = elements[i].device;
            const double value = cases[i].kind == kCompPulseSource
                                     ? static_cast<const CPulseSourceDevice*>(device)->PresentValue()
                                     : static_cast<const CSineSourceDevice*>(device)->PresentValue();
            EXPECT_NEAR(value, cases[i].formula(run.time), 1e-9) << cases[i].model << " t=" << run.time;
        }
    }
    // Outside the transient the sources stand at their DC values: VZERO and DC.
    ASSERT_EQ(UpdateSourceValues(run, 0), kStatusOk);
    EXPECT_EQ(static_cast<const CPulseSourceDevice*>(elements[1].device)->PresentValue(), -1.0);
    EXPECT_EQ(static_cast<const CSineSourceDevice*>(elements[4].device)->PresentValue(), 0.5);
}

// Needs no time grid, since the shape is evaluated directly at given times. The corner itself
// already has the new level, also after folding: 12 µs becomes 2 µs and gives 1, 15.5 µs becomes
// 5.5 µs and gives 0.
TEST_F(OwnSources, ARampOfZeroLengthIsAJumpAtItsCorner)
{
    Nodes(1);
    ASSERT_EQ(Model(".MODEL STEP PUL(VZERO=0 VONE=1 P1=2u P2=2u P3=5u P4=5u P5=10u)"), kStatusOk);
    ASSERT_EQ(Add(kCompPulseSource, "V1", {1, 0}, "STEP"), kStatusOk);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    const CPulseShape& shape = Last<CPulseSourceDevice>()->shape;
    const struct {
        double t;
        double value;
    } cases[] = {{1.999999e-6, 0}, {2e-6, 1}, {4.999999e-6, 1}, {5e-6, 0}, {12e-6, 1}, {15.5e-6, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PulseShapeValue(shape, c.t), c.value) << c.t;
}

TEST_F(OwnSources, EveryPulseEdgeAndEveryRestartOfADampedSineIsABreakpoint)
{
    GridTo(100e-6);
    Nodes(3);
    ASSERT_EQ(Model(".MODEL P PUL(VZERO=0 VONE=1 P1=1u P2=3u P3=7u P4=10u P5=20u)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SR SIN(F=100k TAU=5u RP=30u RS=0)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL SU SIN(F=100k RS=0)"), kStatusOk);   // sets none
    ASSERT_EQ(Add(kCompPulseSource, "V1", {1, 0}, "P"), kStatusOk);
    ASSERT_EQ(Add(kCompSineSource, "V2", {2, 0}, "SR"), kStatusOk);
    ASSERT_EQ(Add(kCompSineSource, "V3", {3, 0}, "SU"), kStatusOk);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    std::vector<double> expected;
    // Five periods of 20 µs cover the run. The period ends are not expected, because the level
    // stays at VZERO from P4 to the next P1. The restarts at 30 and 90 µs coincide with fall ends
    // (10 + 20 and 10 + 80 µs), and the set merges them.
    for (int k = 0; k < 5; ++k)
        for (const double corner : {1e-6, 3e-6, 7e-6, 10e-6})
            expected.push_back(corner + k * 20e-6);
    for (const double restart : {30e-6, 60e-6, 90e-6})
        expected.push_back(restart);
    ASSERT_EQ(SourceBreakpoints(run, 1), kStatusOk);
    EXPECT_EQ(BreakpointUnits(), Units(expected));
}

TEST_F(OwnSources, ASineLimitsTheStepToATenthOfItsPeriod)
{
    GridTo(1e-3);
    Nodes(2);
    ASSERT_EQ(Model(".MODEL P PUL"), kStatusOk);
    ASSERT_EQ(Add(kCompPulseSource, "V1", {1, 0}, "P"), kStatusOk);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    double step = 1.0;
    ApplySourceStepLimit(run, &step);
    EXPECT_EQ(step, 1.0);   // a pulse sets no limit
    ASSERT_EQ(Model(".MODEL S SIN(F=40k)"), kStatusOk);
    ASSERT_EQ(Add(kCompSineSource, "V2", {2, 0}, "S"), kStatusOk);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    // The step is passed in and out and is only ever lowered: 1 s drops to 0.1 / 40 kHz = 2.5 µs,
    // while the shorter 0.1 µs below stays.
    ApplySourceStepLimit(run, &step);
    EXPECT_DOUBLE_EQ(step, 0.1 / 40e3);
    step = 1e-7;
    ApplySourceStepLimit(run, &step);
    EXPECT_EQ(step, 1e-7);
}

TEST_F(OwnSources, TheSineDrivesItsLoadThroughItsSourceResistance)
{
    GridTo(1e-3);
    Nodes(2);
    ASSERT_EQ(Model(".MODEL S50 SIN(F=1k A=2 DC=1 PH=0.3 RS=50)"), kStatusOk);
    ASSERT_EQ(Model(".MODEL P PUL(VZERO=-1 VONE=4 P1=0.1m P2=0.2m P3=0.6m P4=0.7m P5=1m)"), kStatusOk);
    ASSERT_EQ(Add(kCompSineSource, "V1", {1, 0}, "S50"), kStatusOk);
    // Taken now, because Last() follows the newest element and R1 comes next.
    CSineSourceDevice* sine = Last<CSineSourceDevice>();
    ASSERT_EQ(Add(kCompResistor, "R1", {1, 0}, "", "150"), kStatusOk);
    ASSERT_EQ(Add(kCompPulseSource, "V2", {2, 0}, "P"), kStatusOk);
    ASSERT_EQ(Add(kCompResistor, "R2", {2, 0}, "", "1k"), kStatusOk);
    // RS sits between the first pin and an internal node that the source drives.
    ASSERT_NE(sine->rs, nullptr);
    EXPECT_EQ(sine->rs->n1, 1);
    EXPECT_EQ(sine->rs->n2, sine->driven);
    EXPECT_EQ(sine->rs->nominal, 50.0);
    EXPECT_FALSE(sine->rs->noise);
    // Nodes 1 and 2 are the circuit's own, so a higher number shows that the driven node was added
    // by the expander.
    EXPECT_GT(sine->driven, 2);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);

    // The DC operating point: DC and VZERO.
    ASSERT_EQ(UpdateSourceValues(run, 0), kStatusOk);
    ASSERT_EQ(Solve(), kStatusOk);
    // RS and R1 divide the voltage: 1 V * 150 / (50 + 150) = 0.75 V. The pulse model has no series
    // resistance set, and node 2 takes the full VZERO.
    EXPECT_NEAR(run.realSolution[1], 1.0 * 150 / 200, 1e-9);
    EXPECT_NEAR(run.realSolution[2], -1.0, 1e-9);
    // At a time of the transient, scaled by the source factor.
    run.time = 0.15e-3;
    ASSERT_EQ(UpdateSourceValues(run, 1), kStatusOk);
    run.newton.sourceFactor = 0.5;
    ASSERT_EQ(Solve(), kStatusOk);
    run.newton.sourceFactor = 1.0;
    const double v = 1 + 2 * std::sin(kTwoPi * 1e3 * 0.15e-3 + 0.3);
    EXPECT_NEAR(run.realSolution[1], 0.5 * v * 150 / 200, 1e-9);
    // 0.15 ms is halfway up the rise from 0.1 to 0.2 ms: -1 + 5 * 0.5 = 1.5 V, then halved by the
    // source factor.
    EXPECT_NEAR(run.realSolution[2], 0.5 * 1.5, 1e-9);
    // The branch current flows from the driven node through the source.
    EXPECT_NEAR(sine->current, -0.5 * v / 200, 1e-12);
}

// Expansion accepts these models; the refusal comes from modchk. The message quotes the ramp
// length, not a corner: P2 - P1 = 2u - 3u = -1e-06, and P4 - P3 = 4.5u - 5u = -5e-07.
TEST_F(OwnSources, APulseThatRunsBackwardsIsRefusedAtTheModelCheck)
{
    Nodes(1);
    const struct {
        const char* model;
        const char* value;
    } cases[] = {
        {".MODEL B1 PUL(P1=3u P2=2u P3=5u P4=6u P5=10u)", "-1e-06"},     // rise
        {".MODEL B2 PUL(P1=1u P2=2u P3=5u P4=4.5u P5=10u)", "-5e-07"},   // fall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(Model(c.model), kStatusOk);
        // The model name follows the seven characters of ".MODEL ", so substr(7, 2) yields B1 or
        // B2.
        ASSERT_EQ(Add(kCompPulseSource, "V1", {1, 0}, std::string(c.model).substr(7, 2)), kStatusOk);
        messages.presenter.boxes.clear();
        EXPECT_EQ(run.modchk(27.0), kStatusAlreadyReported);
        EXPECT_NE(FirstMessage().find(std::string("Illegal value '") + c.value + "' in spice source."),
                  std::string::npos)
            << FirstMessage();
        // Takes the refused device out of the family, so that the next check meets only the device
        // of its own case.
        run.deviceFamilies.pulseSource.DeleteDevices();
    }
    // A pulse width below zero is no fault: the pulse leaves its one level as soon as it has it.
    ASSERT_EQ(Model(".MODEL W0 PUL(VZERO=0 VONE=1 P1=1u P2=3u P3=2u P4=4u P5=10u)"), kStatusOk);
    ASSERT_EQ(Add(kCompPulseSource, "V1", {1, 0}, "W0"), kStatusOk);
    ASSERT_EQ(CheckAndUpdate(), kStatusOk);
    const CPulseShape& shape = Last<CPulseSourceDevice>()->shape;
    EXPECT_NEAR(PulseShapeValue(shape, 2e-6), 0.5, 1e-12);
    // The fall keeps its length P4 - P3 = 2 µs but starts when the rise ends at 3 µs: 1 - 0.5/2 =
    // 0.75. PulseFormula counts the fall from P3 and would give 0.25 here, so it cannot serve as
    // the reference.
    EXPECT_NEAR(PulseShapeValue(shape, 3.5e-6), 0.75, 1e-12);
}

// Both faults surface in the expander itself, so no model check is run. The boxes are cleared in
// between, because FirstMessage would otherwise return the text about the first element again.
TEST_F(OwnSources, AMissingModelOrPinIsReportedAboutTheElement)
{
    Nodes(1);
    EXPECT_EQ(Add(kCompSineSource, "V1", {1, 0}, "NOSUCH"), kStatusAlreadyReported);
    EXPECT_NE(FirstMessage().find("NOSUCH"), std::string::npos) << FirstMessage();
    messages.presenter.boxes.clear();
    EXPECT_EQ(Add(kCompPulseSource, "V2", {1}, ""), kStatusAlreadyReported);
    EXPECT_NE(FirstMessage().find("Missing nodes."), std::string::npos) << FirstMessage();
}

} // namespace
