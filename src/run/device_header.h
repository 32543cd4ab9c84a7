// Device families of a run.
//
// Every device of a netlist is an instance record (run/device_instance.h) of one of 67 device
// families. Each family has one header inside the run object; the header keeps the family's devices
// in an intrusive list and offers the four operations through which the engine drives the family,
// in this order: SaveStates, AddNodePairs, LoadDevices, SetupDevices. The engine and every run-level
// visit walk the families in one fixed load order, the order of DeviceFamilyTable
// (netlist/family_registry.h).
#pragma once
#include "run/device_instance.h"

#include <cstdint>
#include <vector>

class CThread;
class CNodePairs;
class CSnapshotWalk;
class CHistoryRecord;

// Load-order index of each family: its row in DeviceFamilyTable and its place in the run's
// load-order table.
enum DeviceFamily : int {
    kFamilyResistor,
    kFamilyCapacitor,
    kFamilyInductor,
    kFamilyDiode,
    kFamilyJuncap4,
    kFamilyJuncap200,
    kFamilySineSource,
    kFamilyMutualInductor,
    kFamilyBipolar,
    kFamilyMextram,
    kFamilyModella,
    kFamilyMos11,
    kFamilyMos20,
    kFamilyMos31,
    kFamilyMos40,
    kFamilyPsp,
    kFamilyPspNqs,
    kFamilyMosfet,
    kFamilyBsim1,
    kFamilyBsim2,
    kFamilyBsim3,
    kFamilyBsim4,
    kFamilyEkv,
    kFamilyJfet,
    kFamilyOpamp,
    kFamilyNPort,
    kFamilyPulseSource,
    kFamilyDependentSource,
    kFamilyLaplaceSource,
    kFamilyFunctionSource,
    kFamilyTableSource,
    kFamilyTable3Source,
    kFamilySwitch,
    kFamilyTransmissionLine,
    kFamilyUserSource,
    kFamilyWavFileSource,
    kFamilyCore,
    kFamilyGaAsFet,
    kFamilySDevice,
    kFamilyWDevice,
    kFamilySpicePoly,
    kFamilySpiceSource,
    kFamilyAToD,
    kFamilyDToA,
    kFamilyLogic,
    kFamilyPinDelay,
    kFamilyLossyLine,
    kFamilyFlipFlop,
    kFamilyConstraint,
    kFamilySevenSeg,
    kFamilyLed,
    kFamilySampleAndHold,
    kFamilyProgrammableLogic,
    kFamilyAdc,
    kFamilyDac,
    kFamilyTrafficLight,
    kFamilyAnimatedMeter,
    kFamilyAnalogBar,
    kFamilyRelay,
    kFamilyAnalogLed,
    kFamilyMotor,
    kFamilySpstSwitch,
    kFamilySpdtSwitch,
    kFamilyDpstSwitch,
    kFamilyTimer,
    kFamilyIgbt,
    kFamilyLoopGainProbe,
    kDeviceFamilyCount
};
static_assert(kDeviceFamilyCount == 67);

// Family flags. Bits 1 and 2 are fixed per family by the table and read by the device families and
// the expression code; bit 4 is a temporary mark that the analysis-limits dialog sets on the
// families whose devices it has listed.
enum : int32_t {
    kFamilyFlag1 = 0x1,
    kFamilyFlag2 = 0x2,
    kFamilyListed = 0x4,
};

// The run's work besides the load, one bit per operation of CDeviceHeader. The base version of an
// operation marks its bit in the header's idleWork: the family has no such work, and the walks
// (CDeviceFamilies) pass over it from then on. An override therefore never calls the base version.
enum FamilyWork : uint32_t {
    kWorkUpdateSources = 1u << 0,
    kWorkEnterBreakpoints = 1u << 1,
    kWorkLimitMaximumStep = 1u << 2,
    kWorkNextStepLimit = 1u << 3,
    kWorkTruncationBound = 1u << 4,
    kWorkShiftHistory = 1u << 5,
    kWorkAcceptPoint = 1u << 6,
    kWorkRejectPoint = 1u << 7,
    kWorkStoreOutputPoint = 1u << 8,
    kWorkPrepareRun = 1u << 9,
    kWorkPrepareTimeGrid = 1u << 10,
    kWorkPrepareTransient = 1u << 11,
    kWorkResetHistories = 1u << 12,
    kWorkFreeHistories = 1u << 13,
    kWorkPrepareLoad = 1u << 14,
    kWorkFinishLoad = 1u << 15,
    kWorkRunEvents = 1u << 16,
    kWorkNoiseNodes = 1u << 17,
    kWorkTakeInitialConditions = 1u << 18,
};

// The header of one device family. A family class derives from it and overrides the operations it
// needs; the base operations do nothing and return 0.
class CDeviceHeader {
    // The base operations' common part: the operation is idle for this family; gives 0.
    int Idle(FamilyWork work) const
    {
        idleWork |= work;
        return 0;
    }

public:
    CDeviceHeader() = default;
    CDeviceHeader(const CDeviceHeader&) = delete;
    CDeviceHeader& operator=(const CDeviceHeader&) = delete;
    // Destroys the devices still in the list.
    virtual ~CDeviceHeader();

    // Engine operations, in slot order. Each returns 0 or a status.
    // Moves the family's device values through a simulation-state snapshot walk (save, restore or
    // size; full: the "Save All" level, else "Save V and I"). The base walks every device with the
    // family's row of run/family_snapshot.h; families that keep more add their own.
    virtual int SaveStates(CSnapshotWalk& walk, int full);
    // States the node pairs the family's devices join at DC (run/node_pairs.h), in the list's
    // counting or filling pass. The base does not know them and marks the list incomplete; a family
    // whose devices join none says so in its traits row (noNodePairs) and is not asked.
    virtual int AddNodePairs(CNodePairs& pairs);
    // Loads the devices into the matrix and right-hand side. The families computed by the
    // compact-model kit share the base load and set-up routines; the adapter supplies them.
    virtual int LoadDevices() { return 0; }
    // Reserves the family's matrix elements.
    virtual int SetupDevices() { return 0; }
    // Model check and temperature update of the family's devices (CThread::modchk and tmpupd walk
    // the families in load order): 0 or a status.
    virtual int CheckModels(double celsius) { return 0; }
    virtual int UpdateTemperature(double celsius) { return 0; }

    // Work of a run besides the load. The engine walks the families in the order of
    // DeviceFamilyTable (CDeviceFamilies) and calls the operation on each; a family with no such
    // work keeps the base version, which does nothing and gives 0 (or hands back the value it got)
    // and marks the operation idle for the family (FamilyWork).
    // A status other than 0 ends the walk and is the caller's status.
    //
    // Values of the family's time-domain sources at run.time; flag 0 leaves every source at its
    // DC value (DC sweeps), 1 makes the time forms active.
    virtual int UpdateSources(CThread& run, int flag) { return Idle(kWorkUpdateSources); }
    // Enters the family's breakpoints for the time loop; flag 1 also checks that a period is not
    // too short for the run (the "many periods" question).
    virtual int EnterBreakpoints(CThread& run, int flag) { return Idle(kWorkEnterBreakpoints); }
    // Lowers the run's maximum step (*step) to what the family's waveforms, delays or transforms
    // need: at the start of a case (caseStart), and again whenever a schedule changes the maximum
    // step (the waveform limits of the sources hold only at the start of a case).
    virtual void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const
    {
        Idle(kWorkLimitMaximumStep);
    }
    // A limit > 0 caps the next step of the time loop (digital-to-analog bridges).
    virtual double NextStepLimit(CThread& run) { return Idle(kWorkNextStepLimit); }
    // Lowers the truncation bound (a squared step) by an estimate of the family's own. The charge
    // states the engine's truncation rules cover are folded by the engine, not here.
    virtual double TruncationBound(CThread& run, double bound)
    {
        Idle(kWorkTruncationBound);
        return bound;
    }
    // The point just solved becomes the history of the next step (after the operating point, at
    // every accepted analog point and after every DC sweep point).
    virtual void ShiftHistory(CThread& run) { Idle(kWorkShiftHistory); }
    // An accepted time point: histories record it, triggers look at it.
    virtual int AcceptPoint(CThread& run) { return Idle(kWorkAcceptPoint); }
    // A rejected time point: run.time and the solution are back at the last accepted point; the
    // family drops what it kept of the rejected attempt.
    virtual void RejectPoint(CThread& run) { Idle(kWorkRejectPoint); }
    // An output point of the time loop (the point is also handed to the plots and snapshots).
    virtual void StoreOutputPoint(CThread& run) { Idle(kWorkStoreOutputPoint); }
    // Once per transient or DC sweep run, before its cases: histories are sized, files are read.
    virtual int PrepareRun(CThread& run) { return Idle(kWorkPrepareRun); }
    // A case's time grid is known (and its maximum step): the family sets up what depends on it.
    virtual int PrepareTimeGrid(CThread& run) { return Idle(kWorkPrepareTimeGrid); }
    // Before the initial point of a transient case: the family prepares its transient values.
    virtual int PrepareTransient(CThread& run) { return Idle(kWorkPrepareTransient); }
    // A fresh start from zero (operating point not continued from kept values): histories and
    // internal states go back to their initial values.
    virtual void ResetHistories(CThread& run) { Idle(kWorkResetHistories); }
    // Frees what the family kept for the last run's time grid.
    virtual void FreeHistories(CThread& run) { Idle(kWorkFreeHistories); }
    // Before the families load (every load): values that other families read during the load.
    virtual void PrepareLoad(CThread& run) { Idle(kWorkPrepareLoad); }
    // After every family has loaded: inputs that read the load's results.
    virtual int FinishLoad(CThread& run) { return Idle(kWorkFinishLoad); }
    // Runs the family's events at run.time (an operating point: until they settle). Sets
    // run.newton.digitalEventFlags when something changed.
    virtual int RunEvents(CThread& run) { return Idle(kWorkRunEvents); }
    // At the start of a run: the devices take the initial terminal voltages their element lines
    // do not give from the solution the .IC values were placed in (null: the run places none, and
    // those voltages are 0).
    virtual void TakeInitialConditions(const double* solution) { Idle(kWorkTakeInitialConditions); }
    // The family's per-device record of the state-variables file (engine/state_variables_file.h):
    // the doubles each device keeps of its history besides the solution and its charge states, in
    // list order, as many per device as its traits row's stateRecordDoubles. A family without one
    // keeps all of its state in those. TakeStateRecords puts the records of a file back and makes
    // what the devices derive from them agree.
    // A family whose devices keep a past of a length of their own (a line's travelling waves, a
    // file source's place in its curve) writes it in its history record instead (run/history_record.h
    // says how it is written, checked and taken); the base takes none (a traits row without a
    // history version).
    virtual void PutStateRecords(double* records) const {}
    virtual void TakeStateRecords(CThread& run, const double* records) {}
    virtual void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const {}
    virtual int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit);
    // The small-signal pass of an AC point (engine/ac_load.h): flag kAcStamp puts the family's
    // admittances and excitations at the run's present omega into the complex matrix and
    // right-hand side (solver/ac_stamping.h), in the same order at every pass; flag kAcPower
    // computes its devices' AC currents and powers from the solution. The noise sources of a noise
    // point. A family without them answers that they are not available, never a silent 0; one with
    // nothing of its own in these passes says so in its traits row (noSmallSignalTerms).
    virtual int ACLoad(CThread& run, int flag);
    virtual int StampNoise(CThread& run);
    // Whether the family's kAcStamp pass splits its stamps by the AC state's terms: those that do not
    // depend on the frequency once per operating point, the rest at every point. A family that
    // does not stamps everything at every point.
    virtual bool KeepsACFixedPart() const { return false; }
    // Whether the devices were made without nodes that the analysis's noise needs (families whose
    // noise sources sit on nodes made only for a noise analysis): the netlist is then made again.
    virtual bool LacksNoiseNodes() const
    {
        Idle(kWorkNoiseNodes);
        return false;
    }

    // Appends the device at the tail and makes this header its owner. Null, and a device already
    // in a list, are ignored (linking it twice would corrupt both lists).
    void AddDevice(CDeviceInstance* device);
    // Unlinks the device and returns the one that followed it. Null, and a device that is not in
    // this list, give null and change nothing.
    CDeviceInstance* RemoveDevice(CDeviceInstance* device);
    // True when the device is in this header's list.
    bool ContainsDevice(const CDeviceInstance* device) const;
    // Unlinks and destroys every device; the list is empty afterwards.
    void DeleteDevices();
    // Takes over the other header's devices (appended after any of its own) and makes this header
    // their owner; the other header is left empty. Used to park and restore device lists.
    void MoveDevicesFrom(CDeviceHeader& other);
    // The devices in list order as an array, made again after any change of the list: a load that
    // walks it asks for the records several devices ahead without waiting on their links.
    const std::vector<CDeviceInstance*>& Instances();

    CDeviceInstance* head = nullptr;
    CDeviceInstance* tail = nullptr;
    int32_t count = 0;
    int32_t flags = 0;               // kFamily* bits
    CThread* owner = nullptr;        // the run object that holds the header
    // Set when some device of the family carries an expression that must be evaluated at every
    // accepted point.
    int32_t pointExpressionFlag = 0;
    double noiseTotal = 0.0;         // summed by the noise analysis
    const char* name = nullptr;      // the family name (DeviceFamilyTable); null until the run sets it
    int32_t familyIndex = -1;        // the DeviceFamily of the header; -1 until the run sets it
    // The run's walks pass over a family without devices unless this is set (a family with work
    // of its own besides its devices); set before the header is placed in a run.
    bool visitWithoutDevices = false;
    // The FamilyWork operations whose base version ran: the walks pass over them.
    mutable uint32_t idleWork = 0;
    // Where the family's devices without a power record of their own write their powers; never
    // read.
    CPowerValues scratchPowers;
    uint8_t markA = 0;               // set and cleared together with the marks of the devices
    uint8_t markB = 0;
    // Where the family's charge and current states start (in states) and how many each device
    // has; written by CThread::LayoutStateArrays.
    int32_t stateStart = 0;
    int32_t statesPerInstance = 0;

private:
    std::vector<CDeviceInstance*> instances_;   // Instances(), valid while instancesValid_
    bool instancesValid_ = false;
};

// Tells the run that a family's device list turned empty or non-empty: its walks find the families
// they visit anew (CDeviceFamilies, netlist/device_family.h). A header without an owner tells no one.
void NoteFamilyListChange(CThread& run);

// The sample-and-hold family keeps a per-point expression flag of its own besides the header's.
class CSAndHHeader : public CDeviceHeader {
public:
    int32_t ownPointExpressionFlag = 0;
};
