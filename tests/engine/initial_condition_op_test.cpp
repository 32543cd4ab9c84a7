// An operating point with initial conditions: .IC pins its node through the engine's node-condition
// hooks, .NODESET only starts the iteration there, and each 'V' record loads the four elements it
// reserved.
#include "netlist/initial_conditions.h"

#include "netlist/line_dispatch.h"

#include "../support/recording_presenter.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "models/passive_devices.h"
#include "netlist/node_classes.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

// A capacitor with IC= across its nodes.
CCapacitorDevice* ChargedCapacitor(int a, int b, double volts)
{
    auto* device = new CCapacitorDevice;
    device->n1 = a;
    device->n2 = b;
    device->ic.Set(volts);
    return device;
}

class InitialConditionRun : public ::testing::Test {
protected:
    InitialConditionRun()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.options.reltol = 1e-6;
        // The divider: 10 V on IN, 1 kΩ from IN to OUT, 3 kΩ from OUT to ground (OUT = 7.5 V).
        EXPECT_EQ(run.InitLevels(), kStatusOk);
        for (const char* name : {"IN", "OUT"}) {
            std::string text = name;
            int entry = -1;
            EXPECT_EQ(run.AddNode(nullptr, text.data(), &entry, 1, -1, 0, 0, 0), kStatusOk);
        }
        for (int i = 0; i < run.nodes.count; ++i)
            run.nodes.entries[static_cast<size_t>(i)].nodeClass = kNodeAnalog;
        run.analogNodeTotal = 2;
        run.SyncNodeNameTables();
        voltages.Add(1, 0, 10.0);
        resistors.Add(1, 2, 1000.0);
        resistors.Add(2, 0, 3000.0);
    }
    ~InitialConditionRun() override
    {
        resistors.DeleteDevices();
        voltages.DeleteDevices();
        capacitors.DeleteDevices();
        ResetUserBreak();
    }

    int Compile(const char* statement)
    {
        CSourceOrigin origin;
        origin.Set(2, 1, 1, 0, -1);
        EXPECT_EQ(AddInitialConditionText(run, statement, origin), kStatusOk);
        return CompileInitialConditions(run);
    }
    // Sets up the DC matrix of an operating point and iterates it from junction initialisation.
    int OperatingPoint()
    {
        CMatrixSetUpState& state = run.engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run.operatingPointFlag = 1;
        if (const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run.iterationMode = kIterateJunctionInit;
        return iter8(run, run.options.itl1, 0.0);
    }
    double V(int node) const { return run.realSolution[node]; }

    testdoubles::MessageEnvironment messages;
    CThread run;
    ResistorFamily resistors;
    VoltageSourceFamily voltages;
    LoggingFamily capacitors;
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot voltageSlot{run, kFamilySineSource, voltages};
    FamilySlot capacitorSlot{run, kFamilyCapacitor, capacitors};

private:
};

// The node voltage of OUT pulled by a 1e6 S Norton source towards volts against the divider.
double PulledDivider(double volts)
{
    const double g = kConditionConductance;
    return (10.0 / 1000.0 + g * volts) / (1.0 / 1000.0 + 1.0 / 3000.0 + g);
}

TEST_F(InitialConditionRun, IcPullsTheDividerNodeToItsValue)
{
    ASSERT_EQ(Compile(".IC V(OUT)=2"), kStatusOk);
    ASSERT_EQ(OperatingPoint(), kStatusOk);
    EXPECT_NEAR(V(2), PulledDivider(2.0), 1e-9);
    EXPECT_NEAR(V(2), 2.0, 1e-5);
    EXPECT_NEAR(V(1), 10.0, 1e-9);
    // The four reserved elements follow the families' reservations.
    EXPECT_EQ(run.engine.setUp.reservedNodeConditions, 4);
}

TEST_F(InitialConditionRun, SkippedIcAndNodesetLeaveTheDividerAlone)
{
    ASSERT_EQ(Compile(".IC V(OUT)=2"), kStatusOk);
    run.initialConditions.skipInitialConditions = 1;
    ASSERT_EQ(OperatingPoint(), kStatusOk);
    EXPECT_NEAR(V(2), 7.5, 1e-5);
    EXPECT_EQ(run.engine.setUp.reservedNodeConditions, 4);   // the pattern stays

    FreeInitialConditionTexts(run);
    run.initialConditions.skipInitialConditions = 0;
    ASSERT_EQ(Compile(".NODESET V(OUT)=2"), kStatusOk);
    ASSERT_EQ(OperatingPoint(), kStatusOk);
    EXPECT_NEAR(V(2), 7.5, 1e-5);
}

TEST_F(InitialConditionRun, NodesetHoldsOnlyDuringJunctionInitialisation)
{
    ASSERT_EQ(Compile(".NODESET V(OUT)=2"), kStatusOk);
    CMatrixSetUpState& state = run.engine.setUp;
    state.analysisMode = kAnalysisModeDc;
    state.dcAnalysisKind = kDcKindOperatingPoint;
    run.operatingPointFlag = 1;
    ASSERT_EQ(PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1), kStatusOk);
    state.loadFlag = 1;
    for (const int mode : {kIterateJunctionInit, kIterateFixed, kIterateFloating}) {
        run.iterationMode = mode;
        ASSERT_EQ(Devices(run), kStatusOk);
        const double expected = mode == kIterateFloating ? 0.0 : 2.0 * kConditionConductance;
        EXPECT_DOUBLE_EQ(state.rhs[2], expected) << mode;
    }
}

TEST_F(InitialConditionRun, DeviceInitialValuesBecomeIcRecords)
{
    capacitors.AddDevice(ChargedCapacitor(2, 0, 3.0));
    ASSERT_EQ(CompileInitialConditions(run), kStatusOk);
    ASSERT_EQ(run.initialConditions.records.size(), 1u);
    const CInitialCondition& record = run.initialConditions.records[0];
    EXPECT_EQ(record.letter, 'V');
    EXPECT_EQ(record.node, 2);
    EXPECT_EQ(record.node2, 0);
    EXPECT_EQ(run.newton.hasInitialConditions, 1);
    capacitors.DeleteDevices();
    ASSERT_EQ(OperatingPoint(), kStatusOk);
    EXPECT_NEAR(V(2), PulledDivider(3.0), 1e-9);
}

} // namespace

namespace {

TEST_F(InitialConditionRun, InductorCurrentAndDigitalStateAreWrittenBeforeATransientStart)
{
    std::string line = "L1 OUT 0 1U";
    ASSERT_EQ(run.ProcessSpiceLine(line.data()), kStatusOk);
    CCirRecord* inductor = run.FindComponent("L1", 1);
    ASSERT_NE(inductor, nullptr);
    TestVoltageSource* branchOwner = voltages.Add(2, 0, 0.0);
    branchOwner->branch = 3;
    branchOwner->component = inductor;
    inductor->device = branchOwner;
    // One digital node.
    std::string digital = "DIG";
    int entry = -1;
    ASSERT_EQ(run.AddNode(nullptr, digital.data(), &entry, 1, -1, 0, 0, 0), kStatusOk);
    run.nodes.entries[static_cast<size_t>(entry)].nodeClass = kNodeDigital;
    run.nodes.entries[static_cast<size_t>(entry)].number = 1;
    run.digitalNodeTotal = 1;
    run.SyncNodeNameTables();
    int16_t states[2] = {0, 0};
    run.digitalStates = states;

    ASSERT_EQ(Compile(".IC I(L1)=0.25 D(DIG)=1"), kStatusOk);
    ASSERT_EQ(run.initialConditions.records.size(), 2u);
    ASSERT_EQ(run.AllocSolutionVectors(3, 0), kStatusOk);
    run.realSolution[0] = 5.0;

    // An operating point with .IC only writes nothing; a transient start does.
    run.analysisKind = 2;
    ASSERT_EQ(ApplyInitialConditionsToSolution(run), kStatusOk);
    EXPECT_EQ(run.realSolution[3], 0.0);
    EXPECT_EQ(states[1], 0);

    run.analysisKind = 0;
    ASSERT_EQ(ApplyInitialConditionsToSolution(run), kStatusOk);
    EXPECT_EQ(run.realSolution[3], 0.25);
    EXPECT_EQ(run.realSolution[0], 0.0);
    EXPECT_EQ(states[1], 3 | kForcedStateBits);
    EXPECT_EQ(run.initialConditions.forcedDigitalNodes.at(1), 1);
    run.digitalStates = nullptr;
}

} // namespace
