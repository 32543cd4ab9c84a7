// Device families of a run.
//
// Every device of a netlist is an instance record (models/device_instance.h) of one of 67 device
// families. Each family has one header inside the run object; the header keeps the family's devices
// in an intrusive list and offers the four operations through which the engine drives the family,
// in this order: SaveStates, AddNodePairs, LoadDevices, SetupDevices. The engine and every run-level
// visit walk the families in one fixed load order, the order of DeviceFamilyTable.
#pragma once
#include "models/device_instance.h"

#include <cstdint>

class CThread;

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

struct DeviceFamilyEntry {
    const char* name;   // the family name as lists and messages show it
    int32_t flags;
};

// The 67 families in load order.
extern const DeviceFamilyEntry DeviceFamilyTable[kDeviceFamilyCount];

// The header of one device family. A family class derives from it and overrides the operations it
// needs; the base operations do nothing and return 0.
class CDeviceHeader {
public:
    CDeviceHeader() = default;
    CDeviceHeader(const CDeviceHeader&) = delete;
    CDeviceHeader& operator=(const CDeviceHeader&) = delete;
    // Destroys the devices still in the list.
    virtual ~CDeviceHeader();

    // Engine operations, in slot order. Each returns 0 or a status.
    // Saves the family's device states for the simulation-state snapshot.
    virtual int SaveStates() { return 0; }
    // Reserves the family's matrix elements in pairs: a counting pass and a filling pass.
    virtual int AddNodePairs(int pass) { return 0; }
    // Loads the devices into the matrix and right-hand side. The families computed by the
    // compact-model kit share the base load and set-up routines; the adapter supplies them.
    virtual int LoadDevices() { return 0; }
    // Reserves the family's matrix elements.
    virtual int SetupDevices() { return 0; }
    // Model check and temperature update of the family's devices (CThread::modchk and tmpupd walk
    // the families in load order): 0 or a status.
    virtual int CheckModels(double celsius) { return 0; }
    virtual int UpdateTemperature(double celsius) { return 0; }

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
    uint8_t markA = 0;               // set and cleared together with the marks of the devices
    uint8_t markB = 0;
    // Where the family's charge and current states start (in states) and how many each device
    // has; written by CThread::LayoutStateArrays.
    int32_t stateStart = 0;
    int32_t statesPerInstance = 0;
};

// The sample-and-hold family keeps a per-point expression flag of its own besides the header's.
class CSAndHHeader : public CDeviceHeader {
public:
    int32_t ownPointExpressionFlag = 0;
};
