// The device families computed by the compact-model kit (models/compact_model_kit.h): "Juncap 4",
// "Juncap 200", "Mextram", "Modella", "MOS 11", "MOS 20", "MOS 31", "MOS 40", "Mosfet PSP" and
// "Mosfet PSP NQS" share one header class and one instance record; the kit's model type does the
// rest.
//
// A kit device has n nodes (its terminals from the element's pins, then the internal nodes the
// kit asks for) and m charge branches (m at most the family's states per device). Load of one device:
//   voltages by iteration mode (KitStart) -> kit evaluation (currents I, conductances G, charges q,
//   capacitances C = dq/dv) -> [transient: each charge's companion current i_k and a0·C_k into the
//   rows of its branch] -> right-hand side −(I − J·v) at every node -> the n × n stamps, row-major,
//   in the order SetupDevices reserved them.
// The AC admittance is G + jω·C (C in node form); the noise entries are the kit's sources; a
// snapshot copies the kit's state values (CopyKitInstanceState).
//
// Without a kit that computes the model, the element still becomes a device of its family (so the
// rest of the circuit is read and checked), and the model check then ends the run with one message
// naming the model: no compact-model kit is installed (29956), or the installed kit does not
// compute that model type (29957).
#pragma once
#include "models/compact_model_kit.h"
#include "solver/load_helpers.h"
#include "models/device_parts.h"
#include "run/device_header.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CCirRecord;
class CThread;
struct CModel;

constexpr int kMsgNoKitInstalled = 29956;   // "%EThe model '%s' is of type %s, which is computed by a compact-model kit: no compact-model kit is installed."
constexpr int kMsgKitLacksModelType = 29957;   // "%EThe model '%s' is of type %s, which the installed compact-model kit does not compute."
constexpr int kMsgKitRefused = 29959;   // "%EThe compact-model kit refuses %s: %s"

struct CKitDevice : CDeviceInstance, CStateOwner {
    const CKitModelType* type = nullptr;   // null: no installed kit computes the model
    std::unique_ptr<CKitInstance> instance;
    CCirRecord* element = nullptr;
    int32_t terminalCount = 0;
    std::vector<int32_t> nodes;            // terminals, then internal nodes; 0 is ground
    int32_t off = 0;
    std::vector<std::pair<std::string, double>> instanceValues;   // the element line's parameters
    std::vector<CKitNodePair> charges; // the kit's charge branches

    // The last evaluation.
    std::vector<double> voltages;
    CAcceptedHistory<std::vector<double>> accepted;   // the voltages of the last two accepted time points
    std::vector<double> currents;       // resistive currents into the device at each node
    std::vector<double> conductances;   // n × n
    std::vector<double> chargeValues;   // m
    std::vector<double> capacitances;   // m × n
    std::vector<double> initialVoltages;   // the voltages of a start with initial conditions
    std::vector<CCurrentRecord> terminalCurrents;   // charge currents included
    std::vector<double> outputs;        // the kit's named values

    int NodeCount() const { return static_cast<int>(nodes.size()); }
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    // The kit's named values of the last evaluation (any case).
    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    // The first charge state, any name.
    int ChargeStateIndex(const char* name) const override;
};

class CKitFamilyHeader : public CDeviceHeader {
public:
    CKitDevice* NewInstance();

    // The family's row of run/family_snapshot.h, then at the "Save All" level each device's
    // kit state (CopyKitInstanceState).
    int SaveStates(CSnapshotWalk& walk, int full) override;

    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // The one message of a device whose model no installed kit computes (see above); 15055.
    int CheckModels(double celsius) override;
    int UpdateTemperature(double celsius) override;
    void TakeInitialConditions(const double* solution) override;
    int ACLoad(CThread& run, int flag) override;
    int StampNoise(CThread& run) override;
    // Counts the accepted point: each device takes its voltages into its history at its next load.
    void ShiftHistory(CThread& run) override;
    // The history record of the state-variables file: per device its node count n, the accepted
    // points it holds, the voltages of the last two (n each), then the count k of the kit's state
    // values and the k values, so that a continued run's devices predict and limit from the
    // writing run's points.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;

private:
    int LoadKitDevice(CThread& run, CKitDevice& device);
    uint32_t acceptedPoints_ = 0;
    // The linear model of the device in load (its currents and Jacobian with the charges'
    // companions), kept so that a load does not allocate.
    std::vector<double> scratchCurrents;
    std::vector<double> scratchJacobian;
};

// True for the model types the compact-model kit computes; the family of such a type (-1 for other
// types).
bool IsKitModelType(int modelType);
int KitFamilyOf(int modelType);
bool IsKitFamily(int family);

// Makes the kit device of an element whose model is of a kit type, on the element's pins (in pin
// order; the kit takes the first TerminalCount of them). The element's value items are the kit's
// instance parameters (NAME=value) and OFF. 0, 15002, or 15055 after a reported error.
int ExpandKitDevice(CThread& run, CCirRecord& element, CModel& model, std::span<const int> pins);

// The instance parameter names the installed kit takes for a model type (the names a stepped or
// listed attribute of such a part may use); empty when no installed kit computes the type.
std::vector<std::string> KitInstanceParameterNames(int modelType);

// The kit state values of one device for a simulation-state snapshot, one slot each from *slot on:
// mode 1 copies them into record, mode 0 back from it, mode 2 only counts; *slot advances by one per
// value in every mode.
enum : int { kKitStateRestore = 0, kKitStateSave = 1, kKitStateCount = 2 };
void CopyKitInstanceState(CKitDevice& device, int mode, double* record, int* slot);

// Hands the model's present values to every kit device of the run that uses it (after a change of
// its parameters); 0, or 15055 after the kit's refusal was reported.
int UpdateKitDevicesOfModel(CThread& run, const CModel& model);
