// The diode family: operating points against a reference simulator, the LEVEL 2 equations and the
// charge against hand calculation, limiting from bad starts, the model check and the expansion of
// netlist elements.
#include "engine/charge_integration.h"
#include "engine/matrix_setup.h"
#include "models/diode_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "solver/junction_charge.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testfamilies;

using ParamValues = std::vector<std::pair<int, double>>;

// Defaults are filled in first, so a listed parameter replaces its default and the rest keep
// theirs. Setting given marks a value as stated rather than defaulted. If an index is listed
// twice, the later value stands.
std::unique_ptr<CModel> MakeDiodeModel(const ParamValues& values)
{
    auto model = std::make_unique<CModel>(kModelDiode);
    EXPECT_EQ(model->Allocate(0, kModelDiode), kStatusOk);
    SetModelDefaults(*model, kModelDiode, true);
    for (const auto& [index, value] : values) {
        model->values[static_cast<size_t>(index)] = value;
        model->given[static_cast<size_t>(index)] = 1;
    }
    return model;
}

// The tolerance scales with the expected value, so an expected zero leaves no tolerance and only
// an exact match passes. Checks whose expected value can be zero or vanishingly small use
// EXPECT_EQ or an absolute bound instead.
void ExpectRelative(double actual, double expected, double tolerance)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << "expected " << expected;
}

// The reference numbers: case name -> (voltage, source current).
std::map<std::string, std::pair<double, double>> ReadReferenceResults()
{
    // A file that can't be opened is recorded as a failure but still gives a map, an empty one. A
    // case name that appears twice keeps its last line.
    std::map<std::string, std::pair<double, double>> results;
    std::ifstream in(std::string(ONDRIX_TEST_DATA) + "/diode_reference/results.txt");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        double voltage = 0;
        double current = 0;
        // Fields are separated by white space in the order name, voltage, current. A missing
        // number stays 0.
        fields >> name >> voltage >> current;
        results[name] = {voltage, current};
    }
    return results;
}

class DiodeRun : public ::testing::Test {
protected:
    DiodeRun()
    {
        SetPresenter(&presenter);
        ResetUserBreak();
        // The defaults are applied before the tolerances below, so that the tight values are the
        // ones the solver sees.
        run.ApplyOptionDefaults(false);
        // Tight tolerances: the operating point is then as exact as the reference simulator's.
        run.options.reltol = 1e-10;
        run.options.vntol = 1e-14;
        run.options.abstol = 1e-20;
    }
    ~DiodeRun() override
    {
        // The devices are deleted while the run and the models still exist. Diodes hold plain
        // pointers into models, and models, being declared last, is the first member destroyed
        // once this body ends.
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        Diodes().DeleteDevices();
        ResetUserBreak();
    }

    // The diode family belongs to the run itself, whereas the resistor and voltage source families
    // are members of the fixture, attached to the run through the two slots below.
    CDiodeHeader& Diodes() { return run.deviceFamilies.diode; }
    CMatrixSetUpState& State() { return run.engine.setUp; }
    // The index is an unknown of the matrix. Nodes run from 1 to n, and the branch current of the
    // single voltage source follows them at n + 1, so V can also read a current.
    double V(int node) const { return run.realSolution[node]; }

    // The fixture owns the model. Because the vector stores unique_ptr, the returned pointer stays
    // valid when later models make it grow, and deleting the devices between cases leaves the
    // models alone.
    CModel* Model(const ParamValues& values)
    {
        models.push_back(MakeDiodeModel(values));
        return models.back().get();
    }
    // An internal node below 0 means there is no separate node behind a series resistance: the
    // junction then ends directly on the cathode. A caller whose model has RS passes the number of
    // the extra node.
    CDiodeDevice* AddDiode(int anode, int cathode, CModel* model, double area = 1.0, int internal = -1)
    {
        CDiodeDevice* diode = Diodes().NewInstance();
        diode->anode = anode;
        diode->cathode = cathode;
        diode->internal = internal < 0 ? cathode : internal;
        diode->model = model;
        diode->area = area;
        return diode;
    }

    // Checks the models and brings them to the temperature, names the nodes 1..n and sets up the
    // DC matrix of an operating point.
    int SetUpMatrix(int nodes, double celsius = 27.0)
    {
        run.temperature = celsius;
        // The check comes before the temperature update, so the temperature values are computed
        // from parameters already held inside their limits. Either step ends the setup with its
        // status when it isn't 0.
        if (const int status = run.modchk(celsius))
            return status;
        if (const int status = run.tmpupd(celsius))
            return status;
        // The tables are emptied so that a test looping over several circuits on one run doesn't
        // pile up node names. Node numbers start at 1 because 0 is ground, while analogNodes holds
        // positions in nodeTable: two nodes give N1 = 1 and N2 = 2 with analogNodes {0, 1}.
        run.nameTables.nodeTable.clear();
        run.nameTables.analogNodes.clear();
        for (int i = 0; i < nodes; ++i) {
            run.nameTables.nodeTable.push_back({"N" + std::to_string(i + 1), 0, i + 1});
            run.nameTables.analogNodes.push_back(i);
        }
        // The tests add their devices before calling SetUpMatrix and read a device's stateIndex
        // only after it, when the state arrays have been laid out.
        if (const int status = run.LayoutStateArrays())
            return status;
        State().analysisMode = kAnalysisModeDc;
        State().dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        const int status = PrepareDCMatrix(run, State().dcElements, State().dcMatrix, 1);
        State().loadFlag = 1;
        return status;
    }
    // The mode chooses where the first Newton step starts. kIterateJunctionInit begins at each
    // diode's own starting voltage, and kIterateFloating begins at whatever realSolution holds, so
    // a test can write its own start there first. The return value is the status, 0 for success.
    int SolveFrom(int iterationMode)
    {
        run.iterationMode = iterationMode;
        return iter8(run, run.options.itl1, 0.0);
    }

    testdoubles::MessageEnvironment messages;
    testdoubles::RecordingPresenter presenter;
    CThread run;
    ResistorFamily resistors;
    VoltageSourceFamily voltages;
    // Members are constructed in the order of their declaration, and these slots bind to run and
    // to the two families. They must therefore stay below all three.
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
    std::vector<std::unique_ptr<CModel>> models;
};

// ---- Operating points against the reference simulator ----

struct DiodeReferenceCase {
    // The key of the case in the results file. The test asserts that it is present before calling
    // at().
    const char* name;
    // Listing kDiodeRs here, whatever its value, makes the test add an internal node.
    ParamValues model;
    double area;
    double source;      // volts on node 1
    double resistance;  // from node 1 to the anode (node 2); 0: the diode sits on node 1
    double celsius;
};

TEST_F(DiodeRun, OperatingPointsMatchReferenceSimulator)
{
    const auto reference = ReadReferenceResults();
    const DiodeReferenceCase cases[] = {
        {"forward", {{kDiodeIs, 1e-14}}, 1.0, 5.0, 1000.0, 27.0},
        {"series_resistance", {{kDiodeIs, 2e-15}, {kDiodeN, 1.5}, {kDiodeRs, 10.0}}, 2.0, 5.0, 1000.0, 27.0},
        {"breakdown", {{kDiodeIs, 1e-14}, {kDiodeBv, 5.6}, {kDiodeIbv, 1e-3}}, 1.0, -20.0, 1000.0, 27.0},
        {"breakdown_at_bv", {{kDiodeIs, 1e-14}, {kDiodeBv, 5.6}, {kDiodeIbv, 1e-3}}, 1.0, -5.6, 0.0, 27.0},
        {"temperature_27", {{kDiodeIs, 1e-14}, {kDiodeN, 1.2}, {kDiodeEg, 1.11}, {kDiodeXti, 3}}, 1.0, 5.0, 1000.0, 27.0},
        {"temperature_100", {{kDiodeIs, 1e-14}, {kDiodeN, 1.2}, {kDiodeEg, 1.11}, {kDiodeXti, 3}}, 1.0, 5.0, 1000.0, 100.0},
    };
    for (const DiodeReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reference.count(c.name));
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        Diodes().DeleteDevices();

        // With no resistor the diode sits straight across the source, so the anode is node 1 and
        // its voltage is fixed. Only the source current is then a real result.
        const bool direct = c.resistance <= 0;
        const int anode = direct ? 1 : 2;
        const bool series = std::find_if(c.model.begin(), c.model.end(),
                                         [](const auto& p) { return p.first == kDiodeRs; }) != c.model.end();
        // The node count also locates the source current, which is the unknown after the last
        // node. In "series_resistance" the anode is node 2, the internal node is 3 and the current
        // is V(4). In "breakdown_at_bv" there is one node and the current is V(2).
        const int nodes = anode + (series ? 1 : 0);
        voltages.Add(1, 0, c.source);
        if (!direct)
            resistors.Add(1, 2, c.resistance);
        AddDiode(anode, 0, Model(c.model), c.area, series ? nodes : -1);
        ASSERT_EQ(SetUpMatrix(nodes, c.celsius), 0);
        ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);

        const auto [voltage, current] = reference.at(c.name);
        ExpectRelative(V(anode), voltage, 1e-6);
        ExpectRelative(V(nodes + 1), current, 1e-6);   // the source's branch current
    }
}

// ---- Breakdown and the current matching ----

TEST_F(DiodeRun, Level1BreakdownCurrentAtBvEqualsIbv)
{
    // At vd = −BV the matched breakdown current is IBV whatever the saturation current and area.
    for (const double is : {1e-16, 1e-14, 1e-9}) {
        for (const double area : {1.0, 3.0}) {
            CDiodeParams p;
            p.is = is;
            p.bv = 12.0;
            p.ibv = 1e-4;
            const CDiodeTemperatureValues t = DiodeAtTemperature(p, 300.15, 300.15, 1e-12);
            // Matching the current to IBV moves the effective breakdown voltage below the BV of
            // the model, since the exponential has to start earlier to have grown to IBV by the
            // time −BV is reached.
            EXPECT_LT(t.bv, p.bv);
            const CDiodeCurrent i = DiodeJunctionCurrent(p, t, area, -p.bv, 0.0);
            // The matched breakdown term carries IBV; the saturation part −IS·(1 − xbv/Vt) adds to it.
            const double expected = -area * (p.ibv + t.is * (1.0 - t.bv / t.vt));
            ExpectRelative(i.current, expected, 1e-9);
        }
    }
}

// The breakdown slope is NBV·Vt, NBV defaulting to N at LEVEL 1, and the matching keeps the linear
// term in Vt: the current at −BV is IS·(1 + IBV/IS − xbv/Vt). ngspice-39 prints 8.180561e-07 A at
// −5 V for IS=1e-9 N=1.5 BV=5 IBV=1u (GMIN 1e-12 included: 5e-12 A), and 8.215105e-07 A with N=1
// NBV=2 (tests/app/data/numbers/zener_breakdown.ref).
TEST_F(DiodeRun, Level1BreakdownSlopeIsNbvTimesVt)
{
    const struct {
        double n, nbv, ngspiceAtBv;
    } cases[] = {{1.5, 1.5, 8.180561e-07}, {1.0, 2.0, 8.215105e-07}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nbv);
        CDiodeParams p;
        p.is = 1e-9;
        p.n = c.n;
        p.nbv = c.nbv;
        p.bv = 5.0;
        p.ibv = 1e-6;
        const CDiodeTemperatureValues t = DiodeAtTemperature(p, 300.15, 300.15, 1e-3);
        EXPECT_DOUBLE_EQ(t.vtb, c.nbv * t.vt);
        // The last argument is GMIN, which adds 1e-12·(−5) = −5e-12 A here. The reference figures
        // include that term, so it must be part of this comparison.
        const CDiodeCurrent atBv = DiodeJunctionCurrent(p, t, 1.0, -p.bv, 1e-12);
        ExpectRelative(-atBv.current, c.ngspiceAtBv, 2e-6);
        // GMIN's share is added back to leave the breakdown current alone. For N = 1.5 the matched
        // voltage is close to 4.74 V, about 183 times Vt, so the formula gives 1e-9·(1 + 1000 −
        // 183), or about 8.18e-7 A. The 1e-3 tolerance corresponds to the 1e-3 passed to
        // DiodeAtTemperature.
        ExpectRelative(-atBv.current + 1e-12 * p.bv, p.is * (1 + p.ibv / p.is - t.bv / t.vt), 1e-3);
        // One NBV·Vt further into breakdown the current is e times larger; the conductance is its slope.
        const CDiodeCurrent deeper = DiodeJunctionCurrent(p, t, 1.0, -p.bv - t.vtb, 0.0);
        ExpectRelative(deeper.current / (atBv.current + 1e-12 * p.bv), std::exp(1.0), 1e-9);
        // The current is negative in breakdown, so the minus sign makes the expected conductance
        // positive.
        ExpectRelative(deeper.conductance, -deeper.current / t.vtb, 1e-12);
    }
}

// ---- LEVEL 2 against hand calculation ----

// The PSpice-form current written out independently (per unit area, no GMIN).
double Level2ByHand(const CDiodeParams& p, double is, double isr, double ikf, double bv, double vt, double vd)
{
    const double inrm = is * (std::exp(vd / (p.n * vt)) - 1);
    // High injection reduces the normal current once it is comparable with IKF: at inrm = IKF the
    // factor is the square root of 1/2. An IKF of 0 turns the effect off and also avoids 0/0 at
    // zero current.
    const double kinj = ikf > 0 ? std::sqrt(ikf / (ikf + inrm)) : 1.0;
    const double irec = isr * (std::exp(vd / (p.nr * vt)) - 1);
    // The 0.005 keeps the base of the power above zero at vd = VJ, where the squared term
    // vanishes. The curve test samples exactly that point, 0.8 V.
    const double kgen = std::pow((1 - vd / p.vj) * (1 - vd / p.vj) + 0.005, p.m / 2);
    // At vd = −BV the exponent is zero and this term is exactly IBV. No matching to the saturation
    // current takes place, which is why the LEVEL 2 breakdown voltage is expected to equal the
    // given one.
    const double irevh = p.ibv * std::exp(-(vd + bv) / (p.nbv * vt));
    const double irevl = p.ibvl * std::exp(-(vd + bv) / (p.nbvl * vt));
    return inrm * kinj + irec * kgen - irevh - irevl;
}

TEST(DiodeLevel2, CurrentAndConductanceMatchHandCalculation)
{
    CDiodeParams p;
    p.level = 2;
    p.is = 1e-14;
    p.n = 1.1;
    p.isr = 1e-10;
    p.nr = 2.0;
    p.ikf = 0.05;
    p.bv = 8.0;
    p.ibv = 1e-6;
    p.nbv = 1.5;
    p.ibvl = 1e-9;
    p.nbvl = 3.0;
    p.vj = 0.8;
    p.m = 0.4;
    const CDiodeTemperatureValues t = DiodeAtTemperature(p, 300.15, 300.15, 1e-9);
    EXPECT_DOUBLE_EQ(t.bv, p.bv);   // no current matching in the PSpice form
    const double area = 2.5;
    // The points cover the regions one by one: past breakdown, exactly at −BV, in reverse with
    // generation current, at zero, in moderate forward bias, at VJ = 0.8 and beyond it.
    for (const double vd : {-9.0, -8.0, -3.0, -0.2, 0.0, 0.3, 0.6, 0.8, 0.95}) {
        SCOPED_TRACE(vd);
        const double expected = area * Level2ByHand(p, t.is, t.isr, t.ikf, t.bv, t.vt, vd);
        const CDiodeCurrent i = DiodeJunctionCurrent(p, t, area, vd, 0.0);
        // The small absolute part is for vd = 0. There the normal and recombination currents are
        // zero and only vanishing breakdown tails remain, so a purely relative tolerance would
        // have practically no width.
        EXPECT_NEAR(i.current, expected, 1e-12 * std::fabs(expected) + 1e-30);
        const double h = 1e-6;
        // A central difference of the hand formula checks the conductance independently of any
        // derivative written out in the model code. Its step error is the reason for the looser
        // 1e-5.
        const double slope = area * (Level2ByHand(p, t.is, t.isr, t.ikf, t.bv, t.vt, vd + h) -
                                     Level2ByHand(p, t.is, t.isr, t.ikf, t.bv, t.vt, vd - h)) / (2 * h);
        EXPECT_NEAR(i.conductance, slope, 1e-5 * std::fabs(slope));
    }
}

TEST(DiodeLevel2, TemperatureCoefficientsFollowTheirRules)
{
    CDiodeParams p;
    p.level = 2;
    p.is = 1e-14;
    p.n = 1.2;
    p.isr = 1e-11;
    p.nr = 2.5;
    p.ikf = 0.1;
    p.tikf = 0.002;
    p.bv = 10.0;
    p.tbv1 = 1e-3;
    p.tbv2 = 1e-6;
    p.rs = 2.0;
    p.trs1 = 4e-3;
    p.trs2 = 2e-5;
    const double tnom = 300.15;
    const double t = 350.15;
    const double dt = t - tnom;
    const CDiodeTemperatureValues v = DiodeAtTemperature(p, t, tnom, 1e-9);
    // These constants have to agree with the ones used by the code under test. Vt is about 0.0302
    // V and the exponent for IS about 5.1, so a change of a few parts in 1e7 in either constant
    // would already exceed the 1e-12 tolerance below.
    const double vt = 1.38064852e-23 * t / 1.6021766208e-19;
    // With dt = 50 the expected values are IKF = 0.1·1.1 = 0.11, BV = 10·(1 + 0.05 + 0.0025) =
    // 10.525 and RS = 2·(1 + 0.2 + 0.05) = 2.5.
    ExpectRelative(v.ikf, 0.1 * (1 + 0.002 * dt), 1e-14);
    ExpectRelative(v.bv, 10.0 * (1 + 1e-3 * dt + 1e-6 * dt * dt), 1e-14);
    ExpectRelative(v.rs, 2.0 * (1 + 4e-3 * dt + 2e-5 * dt * dt), 1e-14);
    // EG and XTI are not set in p, so 1.11 and 3 are the defaults this line relies on. IS scales
    // with its own emission coefficient N, and ISR with NR.
    ExpectRelative(v.is, 1e-14 * std::exp((t / tnom - 1) * 1.11 / (1.2 * vt)) * std::pow(t / tnom, 3 / 1.2), 1e-12);
    ExpectRelative(v.isr, 1e-11 * std::exp((t / tnom - 1) * 1.11 / (2.5 * vt)) * std::pow(t / tnom, 3 / 2.5), 1e-12);

    // LEVEL 1 ignores the LEVEL 2 coefficients.
    p.level = 1;
    const CDiodeTemperatureValues v1 = DiodeAtTemperature(p, t, tnom, 1e-9);
    EXPECT_DOUBLE_EQ(v1.rs, 2.0);
    EXPECT_EQ(v1.isr, 0.0);
}

TEST_F(DiodeRun, Level2OperatingPointSatisfiesKirchhoff)
{
    CModel* model = Model({{kDiodeLevel, 2}, {kDiodeIs, 1e-14}, {kDiodeIsr, 1e-9}, {kDiodeIkf, 1e-3}});
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    AddDiode(2, 0, model);
    ASSERT_EQ(SetUpMatrix(2), 0);
    ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);
    const CDiodeParams p = DiodeParamsOf(*model);
    ASSERT_EQ(p.level, 2);
    const CDiodeTemperatureValues t = DiodeAtTemperature(p, 300.15, 300.15, 1e-9);
    // BV is passed as 0 because at this forward voltage the breakdown exponentials contribute next
    // to nothing. GMIN carries a current in parallel with the junction and is added by hand, since
    // Level2ByHand leaves it out. About 4 mA flows, well above IKF = 1 mA, so the high-injection
    // factor is really exercised.
    const double diodeCurrent = Level2ByHand(p, t.is, t.isr, t.ikf, 0.0, t.vt, V(2)) + run.options.gmin * V(2);
    // Kirchhoff's law at node 2: the resistor current must equal the diode current computed from
    // the solved voltage, so no reference simulator is needed.
    ExpectRelative((5.0 - V(2)) / 1000.0, diodeCurrent, 1e-8);
}

// ---- Temperature ----

TEST_F(DiodeRun, ModelTemperatureReferencesSetTheDeviceTemperature)
{
    // T_ABS = 100 at a run temperature of 27 gives the 100-degree operating point, and the model
    // keeps the device temperature and the values at it in its own slots.
    const auto reference = ReadReferenceResults();
    CModel* model = Model({{kDiodeIs, 1e-14}, {kDiodeN, 1.2}, {kDiodeTAbs, 100.0}});
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    AddDiode(2, 0, model);
    ASSERT_EQ(SetUpMatrix(2, 27.0), 0);
    ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);
    ExpectRelative(V(2), reference.at("temperature_100").first, 1e-6);
    EXPECT_DOUBLE_EQ(model->values[kDiodeSlotCelsius], 100.0);
    EXPECT_GT(model->values[kDiodeSlotIs], 1e-14);

    // T_REL_GLOBAL = 73 on the run's 27 degrees is the same temperature.
    model->values[kDiodeTAbs] = NOT_GIVEN;
    // T_ABS is withdrawn above so that the relative temperature decides: 27 + 73 = 100 degrees.
    // Calling tmpupd alone is enough to bring in the changed parameters.
    model->values[kDiodeTRelGlobal] = 73.0;
    ASSERT_EQ(run.tmpupd(27.0), 0);
    EXPECT_DOUBLE_EQ(model->values[kDiodeSlotCelsius], 100.0);

    // T_MEASURED = 100 as well: the device works at its measurement temperature, IS unchanged.
    model->values[kDiodeTMeasured] = 100.0;
    ASSERT_EQ(run.tmpupd(27.0), 0);
    // The slot held an IS scaled to 100 degrees from the calls before. Getting 1e-14 back shows
    // that each update starts from the given parameters and not from the previous result.
    ExpectRelative(model->values[kDiodeSlotIs], 1e-14, 1e-12);
    ExpectRelative(model->values[kDiodeSlotVj], 1.0, 1e-12);
}

TEST(DiodeTemperature, JunctionPotentialAndCapacitanceFallWithTemperature)
{
    CDiodeParams p;
    p.vj = 0.75;
    p.cjo = 1e-12;
    p.m = 0.33;
    const CDiodeTemperatureValues nominal = DiodeAtTemperature(p, 300.15, 300.15, 1e-9);
    ExpectRelative(nominal.vj, 0.75, 1e-12);
    ExpectRelative(nominal.cjo, 1e-12, 1e-12);
    const CDiodeTemperatureValues hot = DiodeAtTemperature(p, 373.15, 300.15, 1e-9);
    EXPECT_LT(hot.vj, 0.75);
    EXPECT_GT(hot.cjo, 1e-12);
}

// ---- Capacitance and charge ----

TEST_F(DiodeRun, CapacitanceAtBiasFollowsDepletionAndTransitTimeFormulas)
{
    const double cjo = 2e-12, vj = 0.7, m = 0.4, fc = 0.5, tt = 5e-9, area = 1.5;
    struct Case {
        double source;   // through 1 kΩ
        const char* region;
    };
    // The limit FC·VJ is 0.35 V. The −3 V source leaves the junction far in reverse, 0.2 V stays
    // just under the limit, and 5 V through 1 kΩ forward-biases it well past the limit.
    for (const Case c : {Case{-3.0, "reverse"}, Case{0.2, "below FC·VJ"}, Case{5.0, "forward, beyond FC·VJ"}}) {
        SCOPED_TRACE(c.region);
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        Diodes().DeleteDevices();
        voltages.Add(1, 0, c.source);
        resistors.Add(1, 2, 1000.0);
        CDiodeDevice* diode = AddDiode(2, 0,
                                       Model({{kDiodeCjo, cjo}, {kDiodeVj, vj}, {kDiodeM, m}, {kDiodeFc, fc},
                                              {kDiodeTt, tt}}),
                                       area);
        ASSERT_EQ(SetUpMatrix(2), 0);
        ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);
        // The small-signal capture computes the capacitance at the operating point.
        run.iterationMode = kIterateSmallSignal;
        // One more load at the solved voltages, without another solve, is enough: the diode
        // records its capacitance and charge during the load.
        ASSERT_EQ(Devices(run), 0);
        const double vd = diode->voltage;
        ExpectRelative(vd, V(2), 1e-12);
        double depletion;
        if (vd < fc * vj) {
            depletion = cjo * area * std::pow(1 - vd / vj, -m);
        } else {
            // Beyond FC·VJ the depletion capacitance continues along its tangent, because the
            // power law diverges at VJ. Here f2 = 0.5^1.4 = 0.379 and f3 = 0.3. At 0.35 V the line
            // gives (0.3 + 0.4·0.5)/0.379 = 1.32, the same as 0.5^−0.4, so the two branches meet.
            const double f2 = std::pow(1 - fc, 1 + m);
            const double f3 = 1 - fc * (1 + m);
            depletion = cjo * area / f2 * (f3 + m * vd / vj);
        }
        // The conductance is that of the whole device, area included, so the transit time term
        // takes no area factor of its own, unlike the depletion term.
        const double diffusion = tt * diode->conductance;
        ExpectRelative(diode->capacitance, depletion + diffusion, 1e-9);
        // The charge went into the diode's state.
        const double charge = run.engine.integration.charges[static_cast<size_t>(diode->stateIndex)];
        EXPECT_NE(charge, 0.0);
        // The stored charge takes the sign of the junction voltage, negative in reverse and
        // positive in forward bias.
        EXPECT_EQ(c.source < 0, charge < 0);
    }
}

TEST(DiodeCharge, ChargeIsContinuousAndCapacitanceIsItsSlope)
{
    CDiodeParams p;
    p.cjo = 1e-12;
    p.vj = 0.8;
    p.m = 0.45;
    p.fc = 0.6;
    const CDiodeTemperatureValues t = DiodeAtTemperature(p, 300.15, 300.15, 1e-9);
    // The first charge coefficient is the voltage where the depletion formula changes form, FC·VJ
    // = 0.6·0.8 = 0.48 V.
    const double limit = t.charge[0];
    ExpectRelative(limit, 0.48, 1e-12);
    auto at = [&](double v) { return EvaluateJunctionCharge(t.charge, 0, 1, v, p.m, 0, 0, t.cjo, 0); };
    const double h = 1e-7;
    // Value and slope join at the depletion limit.
    EXPECT_NEAR(at(limit - 1e-12).charge, at(limit).charge, 1e-22);
    EXPECT_NEAR(at(limit - 1e-12).capacitance, at(limit).capacitance, 1e-20);
    // The points lie on both sides of 0.48 V but none within h of it, so each difference stays
    // inside one formula.
    for (const double v : {-2.0, 0.0, 0.3, 0.6, 1.2}) {
        SCOPED_TRACE(v);
        const double slope = (at(v + h).charge - at(v - h).charge) / (2 * h);
        ExpectRelative(at(v).capacitance, slope, 1e-6);
    }
}

TEST_F(DiodeRun, TransientLoadAddsTheChargeCompanionCurrent)
{
    const double cjo = 1e-12, tt = 1e-9, h = 1e-9;
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    CDiodeDevice* diode = AddDiode(2, 0, Model({{kDiodeCjo, cjo}, {kDiodeTt, tt}}));
    ASSERT_EQ(SetUpMatrix(2), 0);
    ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);
    const double operatingPoint = V(2);

    // First transient load: the accepted charge is the present one, no companion current.
    CIntegrationState& integration = run.engine.integration;
    integration.method = kIntegrationEuler;
    integration.order = 1;
    integration.delta = h;
    integration.previousSteps[0] = h;
    // The coefficients follow from the method, the order and the steps, so this call has to come
    // after all of them are set.
    integration.ComputeIntegrationCoefficients();
    State().analysisMode = kAnalysisModeTransient;
    run.iterationMode = kIterateInitialTransient;
    ASSERT_EQ(Devices(run), 0);
    const size_t state = static_cast<size_t>(diode->stateIndex);
    const double accepted = integration.charges[state];
    // A state's history lies at consecutive indices: state is the present charge and state + 1 the
    // last accepted one. The initial transient load makes them equal, so their difference, and
    // with it the companion current, is zero.
    EXPECT_EQ(integration.charges[state + 1], accepted);
    EXPECT_DOUBLE_EQ(diode->current, diode->junctionCurrent);

    // A step of 10 mV: the terminal current carries (q − q_accepted)/h besides the junction current.
    run.realSolution[2] = operatingPoint + 0.01;
    run.iterationMode = kIterateFloating;
    ASSERT_EQ(Devices(run), 0);
    // The 10 mV step is small enough to pass the junction limiting unchanged. A limited voltage
    // would make the charge difference below belong to another bias.
    EXPECT_DOUBLE_EQ(diode->voltage, operatingPoint + 0.01);
    const double charge = integration.charges[state];
    EXPECT_GT(charge, accepted);
    ExpectRelative(diode->current, diode->junctionCurrent + (charge - accepted) / h, 1e-12);
    ExpectRelative(integration.currents[state], (charge - accepted) / h, 1e-12);
}

TEST_F(DiodeRun, ChargeStateCurrentAtASecondOrderStep)
{
    // With the accepted charges q1, q2 and current i1 known, a step of h = 1 ns adds to the junction
    // current i0 = (1.5·q0 − 2·q1 + 0.5·q2)/h (Gear 2) or 2/h·(q0 − q1) − i1 (trapezoidal 2), and
    // the conductance a0·C: the stamped equivalent current is i − (g + a0·C)·v.
    const double h = 1e-9, q1 = 2e-12, q2 = 1.5e-12, i1 = 1e-4;
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    CDiodeDevice* diode = AddDiode(2, 0, Model({{kDiodeCjo, 1e-12}, {kDiodeTt, 1e-9}}));
    ASSERT_EQ(SetUpMatrix(2), 0);
    ASSERT_EQ(SolveFrom(kIterateJunctionInit), 0);
    const double v = V(2);
    struct Case {
        int method;
        // The factor of the present charge in the integration formula. Multiplied by the
        // capacitance it becomes the companion conductance.
        double a0;
        double (*current)(double q0, double h, double q1, double q2, double i1);
    };
    const Case cases[] = {
        {kIntegrationGear, 1.5 / h,
         [](double q0, double step, double c1, double c2, double) { return (1.5 * q0 - 2 * c1 + 0.5 * c2) / step; }},
        {kIntegrationTrap, 2 / h,
         [](double q0, double step, double c1, double, double d1) { return 2 / step * (q0 - c1) - d1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        CIntegrationState& integration = run.engine.integration;
        integration.method = c.method;
        integration.order = 2;
        integration.delta = h;
        // Equal previous steps give the second-order Gear formula its constant-step factors 1.5,
        // −2 and 0.5, which the expected currents assume.
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), h);
        integration.ComputeIntegrationCoefficients();
        const size_t state = static_cast<size_t>(diode->stateIndex);
        // The history is written by hand before the load. Both cases write it again, together with
        // the node voltage, so the second doesn't depend on what the first left behind.
        integration.charges[state + 1] = q1;
        integration.charges[state + 2] = q2;
        integration.currents[state + 1] = i1;
        State().analysisMode = kAnalysisModeTransient;
        run.iterationMode = kIterateFloating;
        run.realSolution[2] = v;
        ASSERT_EQ(Devices(run), 0);
        const double q0 = integration.charges[state];
        const double expected = c.current(q0, h, q1, q2, i1);
        ExpectRelative(integration.currents[state], expected, 1e-9);
        ExpectRelative(diode->current, diode->junctionCurrent + expected, 1e-9);
        // The equivalent current the load put on the anode row: the part not carried by the stamps.
        const double conductance = diode->conductance + c.a0 * diode->capacitance;
        const double equivalent = diode->current - conductance * v;
        // The load subtracts the equivalent current from the anode's right-hand side, hence the
        // minus sign. The resistor on this row contributes only to the matrix.
        ExpectRelative(-State().rhs[2], equivalent, 1e-9);
    }
}

TEST_F(DiodeRun, TruncationStepTestsTheChargeStateOfDiodesCapacitorsAndInductors)
{
    // Backward Euler over two steps of 1 µs; the tested state holds q = 3, 2, 1.5 nC (newest first)
    // and currents 1 mA, 0.5 mA; the others hold nothing. With RELTOL 1e-3, ABSTOL 1e-12,
    // CHGTOL 1e-14, TRTOL 7: tol = max(1e-12 + 1e-3·1e-3, 1e-3·3e-9/1e-6) = 3e-6, the second divided
    // difference is (1e-3 − 5e-4)/2e-6 = 250, and the step is 7·3e-6/(0.5·250) = 1.68e-7.
    run.options.reltol = 1e-3;
    run.options.abstol = 1e-12;
    run.options.chgtol = 1e-14;
    run.options.trtol = 7;
    voltages.Add(1, 0, 1.0);
    resistors.Add(1, 2, 1000.0);
    CDiodeDevice* diode = AddDiode(2, 0, Model({{kDiodeCjo, 1e-12}}));
    CCapacitorDevice* capacitor = run.deviceFamilies.capacitor.NewDevice(2, 0, 1e-9, "C1");
    CInductorDevice* inductor = run.deviceFamilies.inductor.NewDevice(2, 0, 1e-3, "L1");
    ASSERT_TRUE(capacitor && inductor);
    ASSERT_EQ(SetUpMatrix(2), 0);
    CIntegrationState& integration = run.engine.integration;
    integration.method = kIntegrationEuler;
    integration.order = 1;
    integration.delta = 1e-6;
    std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), 1e-6);
    // A maximum step this large can't be the limit, so the result comes from the charge history
    // alone.
    integration.maxStep = 1.0;
    const std::pair<const char*, int> owners[] = {
        {"diode", diode->stateIndex}, {"capacitor", capacitor->stateIndex}, {"inductor", inductor->stateIndex}};
    for (const auto& [name, stateIndex] : owners) {
        SCOPED_TRACE(name);
        // Clearing leaves the tested device as the only one with a history. Otherwise the values
        // written for the previous owner could set the step and hide a device that isn't tested at
        // all.
        integration.ClearStateArrays();
        const auto s = static_cast<size_t>(stateIndex);
        integration.charges[s] = 3e-9;
        integration.charges[s + 1] = 2e-9;
        integration.charges[s + 2] = 1.5e-9;
        integration.currents[s] = 1e-3;
        integration.currents[s + 1] = 5e-4;
        ExpectRelative(TruncationTimeStep(run, false), 1.68e-7, 1e-9);
        EXPECT_EQ(TruncationTimeStep(run, true), TruncationTimeStep(run, false));   // below 2·delta
        // This function works with the square of the step, so the expected value is 1.68e-7² =
        // 2.82e-14. The 1e20 passed in is too large a bound to take effect.
        ExpectRelative(ChargeTruncationStep(run, stateIndex, 1e20), 1.68e-7 * 1.68e-7, 1e-9);
    }
    // Flat histories: the step is the maximum step, and twice the present step with the cap.
    integration.ClearStateArrays();
    integration.maxStep = 1e-5;
    EXPECT_EQ(TruncationTimeStep(run, false), 1e-5);
    EXPECT_EQ(TruncationTimeStep(run, true), 2e-6);
}

// ---- Limiting ----

TEST_F(DiodeRun, LimitingConvergesFromBadStarts)
{
    const auto reference = ReadReferenceResults();
    struct Case {
        const char* name;
        ParamValues model;
        double source;
        double start;   // the anode voltage the first Newton step starts from
    };
    // Without limiting, 60 V forward means an exponent of about 2300 and −400 V in breakdown one
    // above 15000, while a double overflows near 709. The other two starts lie on the wrong side,
    // so the iteration has to cross the whole off region.
    const Case cases[] = {
        {"forward", {{kDiodeIs, 1e-14}}, 5.0, 60.0},
        {"forward", {{kDiodeIs, 1e-14}}, 5.0, -60.0},
        {"breakdown", {{kDiodeIs, 1e-14}, {kDiodeBv, 5.6}, {kDiodeIbv, 1e-3}}, -20.0, -400.0},
        {"breakdown", {{kDiodeIs, 1e-14}, {kDiodeBv, 5.6}, {kDiodeIbv, 1e-3}}, -20.0, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from " << c.start);
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        Diodes().DeleteDevices();
        voltages.Add(1, 0, c.source);
        resistors.Add(1, 2, 1000.0);
        AddDiode(2, 0, Model(c.model));
        ASSERT_EQ(SetUpMatrix(2), 0);
        run.realSolution[1] = c.source;
        run.realSolution[2] = c.start;
        // The floating mode makes the first load read the voltages written above.
        // kIterateJunctionInit would replace the bad start with the diode's own starting voltage.
        ASSERT_EQ(SolveFrom(kIterateFloating), 0);
        EXPECT_TRUE(std::isfinite(V(2)));
        ExpectRelative(V(2), reference.at(c.name).first, 1e-6);
        EXPECT_LT(State().lastIterationCount, 60);
    }
}

TEST_F(DiodeRun, LimitedStepCountsAsNotConverged)
{
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    CDiodeDevice* diode = AddDiode(2, 0, Model({{kDiodeIs, 1e-14}}));
    ASSERT_EQ(SetUpMatrix(2), 0);
    run.realSolution[2] = 3.0;
    run.iterationMode = kIterateFloating;
    // The count is cleared so that the 1 expected below comes from this single load.
    run.newton.nonConvergenceCount = 0;
    ASSERT_EQ(Devices(run), 0);
    EXPECT_LT(diode->voltage, 1.0);   // compressed logarithmically
    EXPECT_EQ(run.newton.nonConvergenceCount, 1);
    // This is an ASSERT because the next lines read records[0], which must exist.
    ASSERT_EQ(run.engine.nonConvergence.count, 1);
    EXPECT_EQ(run.engine.nonConvergence.records[0].kind, kNcDiodePnJunction);
    EXPECT_EQ(run.engine.nonConvergence.records[0].device, diode);

    // The report line of a current failure prints the junction current of the last load.
    double quantities[4] = {};
    ReadDiodeNonConvergence(*diode, kNcDiodePnJunction, quantities);
    EXPECT_EQ(quantities[0], 0.0);
    ReadDiodeNonConvergence(*diode, kNcDiodeCurrent, quantities);
    EXPECT_EQ(quantities[0], diode->junctionCurrent);
}

TEST_F(DiodeRun, OffDiodeStartsAtZeroAndOthersAtCriticalVoltage)
{
    voltages.Add(1, 0, 5.0);
    resistors.Add(1, 2, 1000.0);
    resistors.Add(1, 3, 1000.0);
    CDiodeDevice* on = AddDiode(2, 0, Model({{kDiodeIs, 1e-14}}));
    CDiodeDevice* off = AddDiode(3, 0, Model({{kDiodeIs, 1e-14}}));
    off->off = 1;
    ASSERT_EQ(SetUpMatrix(3), 0);
    run.iterationMode = kIterateJunctionInit;
    // One load without a solve shows the starting voltages themselves, before any Newton step has
    // moved them. The 5 V source has no part in them.
    ASSERT_EQ(Devices(run), 0);
    EXPECT_DOUBLE_EQ(on->voltage, on->criticalVoltage);
    EXPECT_GT(on->criticalVoltage, 0.5);
    EXPECT_DOUBLE_EQ(off->voltage, 0.0);
}

// ---- Model check ----
// (The grading M is used as given: a grading of 0.95 was held at 0.9.)

TEST_F(DiodeRun, ModelCheckHoldsParametersInsideTheirLimits)
{
    struct Case {
        int index;
        double given;
        double checked;
    };
    // Values outside a range move to its bound, such as FC from 0.99 to 0.95, while others are
    // replaced outright, such as N from 0 to 1 and NR from 0 to 2. The FC of 0.5 and both M values
    // must come through unchanged.
    const Case cases[] = {
        {kDiodeFc, 0.99, 0.95}, {kDiodeFc, 0.5, 0.5},   {kDiodeM, 0.95, 0.95},   {kDiodeM, 0.3, 0.3},
        {kDiodeVj, 0.01, 0.1},  {kDiodeEg, 0.0, 0.1},   {kDiodeN, 0.0, 1.0},     {kDiodeIbv, -1.0, 1e-10},
        {kDiodeRs, -5.0, 0.0},  {kDiodeIs, 0.0, 1e-14}, {kDiodeNr, 0.0, 2.0},    {kDiodeNbv, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index << " = " << c.given);
        Diodes().DeleteDevices();
        CModel* model = Model({{c.index, c.given}});
        AddDiode(1, 0, model);
        AddDiode(2, 0, model);   // a shared model is checked once
        // A corrected parameter isn't an error: the check still returns 0.
        EXPECT_EQ(run.modchk(27.0), 0);
        EXPECT_DOUBLE_EQ(model->values[static_cast<size_t>(c.index)], c.checked);
    }
}

// ---- Expansion of netlist elements ----

class DiodeExpansion : public DiodeRun {
protected:
    // The expanders have to be installed first, because Expand looks up the diode's through
    // GetComponentExpander.
    DiodeExpansion() { InstallDeviceExpanders(); }

    int Node(const char* name)
    {
        // AddNode takes a writable character pointer, so the name is copied into a string of its
        // own.
        std::string text = name;
        int index = -1;
        EXPECT_EQ(run.AddNode(nullptr, text.data(), &index, 1, -1, 0, 0, 0), kStatusOk);
        return index;
    }
    // Pins are appended anode first and cathode second, the order in which the expansion reads
    // them. The fixture keeps the record through a unique_ptr, so the returned reference survives
    // later additions.
    CCirRecord& Element(const char* part, const char* anode, const char* cathode, const char* model, const char* value)
    {
        auto element = std::make_unique<CCirRecord>();
        element->compKind = kCompDiode;
        element->SetAttrValue(CirAttr(kAttrPart), part);
        element->SetAttrValue(CirAttr(kAttrModel), model);
        element->SetAttrValue(CirAttr(kAttrValue), value);
        for (const char* pin : {anode, cathode}) {
            CElementPin bound;
            bound.node = pin;
            bound.nodeIndex = Node(pin);
            element->pins.push_back(bound);
        }
        elements.push_back(std::move(element));
        return *elements.back();
    }
    int AddModel(const char* statement)
    {
        CModelOrigin origin;
        return run.AddModelStatement(0, statement, origin, 0);
    }
    int Expand(CCirRecord& element)
    {
        ComponentExpander expander = GetComponentExpander(kCompDiode);
        EXPECT_NE(expander, nullptr);
        return expander ? expander(run, element) : -1;
    }
    // The family's tail is the device added last. When an expansion adds nothing, as with anode
    // and cathode on one node, this still returns the previous diode, so the count is what has to
    // be checked there.
    CDiodeDevice* Last() { return static_cast<CDiodeDevice*>(Diodes().tail); }
    // The name leads to an entry of the node table, and the entry to the number that devices
    // store. An unknown name gives −1.
    int NodeNumber(const char* name) const
    {
        const int index = run.nodes.FindName(name);
        return index < 0 ? -1 : run.nodes.entries[static_cast<size_t>(index)].number;
    }

    std::vector<std::unique_ptr<CCirRecord>> elements;
};

TEST_F(DiodeExpansion, ValueItemsAndInternalCathodeNode)
{
    ASSERT_EQ(AddModel(".MODEL DSER D(RS=10 IS=1e-15)"), kStatusOk);
    ASSERT_EQ(AddModel(".MODEL DPLAIN D"), kStatusOk);
    // The bare leading 2 is the area. With M=3 the device gets 2·3 = 6 and also keeps the
    // multiplier by itself. OFF and IC only set their flags and value.
    CCirRecord& first = Element("D1", "A", "K", "DSER", "2 M=3 OFF IC=0.25");
    ASSERT_EQ(Expand(first), kStatusOk);
    ASSERT_EQ(Diodes().count, 1);
    CDiodeDevice* diode = Last();
    EXPECT_DOUBLE_EQ(diode->area, 6.0);   // area × M
    EXPECT_DOUBLE_EQ(diode->multiplier, 3.0);
    EXPECT_EQ(diode->off, 1);
    EXPECT_EQ(diode->icGiven, 1);
    EXPECT_DOUBLE_EQ(diode->ic, 0.25);
    EXPECT_EQ(diode->anode, NodeNumber("A"));
    EXPECT_EQ(diode->cathode, NodeNumber("K"));
    EXPECT_EQ(diode->internal, NodeNumber("D1_CATHODE_INT"));
    EXPECT_NE(diode->internal, diode->cathode);
    ASSERT_NE(diode->model, nullptr);
    EXPECT_DOUBLE_EQ(diode->model->values[kDiodeRs], 10.0);

    // A second part of the same name gets the next free internal name.
    ASSERT_EQ(Expand(Element("D1", "A", "K2", "DSER", "AREA=1")), kStatusOk);
    EXPECT_EQ(Last()->internal, NodeNumber("D1_CATHODE_INT_1"));

    // Without RS the junction ends on the cathode pin.
    ASSERT_EQ(Expand(Element("D3", "A", "K", "DPLAIN", "")), kStatusOk);
    EXPECT_EQ(Last()->internal, Last()->cathode);
    EXPECT_DOUBLE_EQ(Last()->area, 1.0);
    EXPECT_EQ(Diodes().count, 3);

    // Anode and cathode on one node build nothing.
    ASSERT_EQ(Expand(Element("D4", "A", "A", "DPLAIN", "")), kStatusOk);
    EXPECT_EQ(Diodes().count, 3);
    // None of the expansions above, including the one that built nothing, showed a message.
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(DiodeExpansion, FaultsAreReportedAgainstThePart)
{
    ASSERT_EQ(AddModel(".MODEL DPLAIN D"), kStatusOk);
    struct Case {
        const char* model;
        const char* value;
        const char* text;   // the start of the message shown
    };
    const Case cases[] = {
        {"DPLAIN", "0", "Area must be positive."},
        {"DPLAIN", "AREA=-1", "Area must be positive."},
        {"DPLAIN", "1 BOGUS", "Extra text 'BOGUS' found."},
        {"DPLAIN", "IC=", "Extra text 'IC=' found."},
        {"DPLAIN", "AREA={1+}", "Bad value following AREA."},
        {"DNONE", "", "Missing model statement 'DNONE'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Messages gather in the presenter, so the list is emptied for each case and the size
        // check below counts only the present one.
        presenter.boxes.clear();
        // The status says that the message has already been shown, so a caller needn't report the
        // failure a second time.
        EXPECT_EQ(Expand(Element("D9", "A", "K", c.model, c.value)), kStatusAlreadyReported);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        // rfind with start 0 can match only at the beginning, so this compares the start of the
        // message and leaves the text after it open.
        EXPECT_EQ(presenter.boxes[0].text.rfind(c.text, 0), 0u) << presenter.boxes[0].text;
    }
}

}  // namespace
