// The diode family: instances, the family header and the expansion of diode elements.
//
// A diode joins the anode to an internal cathode node through its junction, and the internal node
// to the cathode pin through its series resistance RS/area; without RS the internal node is the
// cathode itself. Equations in models/diode_equations.h. One charge state per diode (the junction
// charge, solver/integration.h).
//
// Load of one diode:
//   junction voltage (by iteration mode) -> limit the Newton step -> current and conductance
//   -> [charge and capacitance; companion current in transient work] -> convergence test
//   -> right-hand side and stamps (series conductance, then junction), in set-up order.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/load_helpers.h"
#include "solver/stamping.h"
#include "models/diode_equations.h"
#include "run/device_header.h"

#include <cstdint>

class CCirRecord;
class CThread;
struct CModel;

// One state per diode, the junction charge, which the step estimate tests.
inline constexpr CFamilyTraits kDiodeTraits{.family = kFamilyDiode, .statesPerInstance = 1,
                                            .truncation = TruncationRule::kFirstState, .stateRank = 20,
                                            .setUpRank = 10,
                                            .acRank = 90, .acPowerRank = 70,
                                            .noiseRank = 50, .noiseEntries = 3, .stateFileRank = 230,
                                            .noiseReportRank = 10, .reportRank = 10};

struct CDiodeDevice : CDeviceInstance, CStateOwner {
    // Nodes: anode, cathode pin, and the internal node between junction and series resistance
    // (equal to the cathode when there is no series resistance). 0 is ground.
    int32_t anode = 0;
    int32_t cathode = 0;
    int32_t internal = 0;
    double area = 1.0;            // already multiplied by M
    double multiplier = 1.0;      // M
    int32_t off = 0;              // OFF: the junction starts at 0 V
    int32_t icGiven = 0;
    double ic = 0.0;              // IC: the junction voltage of a start with initial conditions
    CCirRecord* element = nullptr;   // the netlist element it was made from (null for auxiliary diodes)

    // Set by the temperature update.
    CDiodeParams params;
    CDiodeTemperatureValues atTemperature;
    double seriesConductance = 0.0;   // area / RS(T), 0 without RS
    double criticalVoltage = 0.0;

    // Operating point of the last load (the values the AC stamp, the reports and the schematic read).
    double voltage = 0.0;             // junction voltage
    CAcceptedVoltages<1> accepted;    // the junction voltage of the last two accepted time points
    double junctionCurrent = 0.0;     // DC junction current (GMIN and leakage included)
    double current = 0.0;             // terminal current, anode to cathode (charge current included)
    double conductance = 0.0;         // junction small-signal conductance
    double capacitance = 0.0;         // junction capacitance (depletion + diffusion)
    double dissipatedPower = 0.0;     // PD: junction and series resistance
    CCurrentRecord currentRecord;     // the terminal current, anode to cathode

    // '+' the anode, '-' the cathode; the current record under "I".
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    // "VD" the junction voltage, "GD" its conductance, "C" its capacitance.
    double* OutputValue(const char* name) override;
    // The junction charge, any name.
    int ChargeStateIndex(const char* name) const override;
};

class CDiodeHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    // A new diode appended to the family; null when memory runs out.
    CDiodeDevice* NewInstance();

    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    int SetupDevices() override;
    // The junction's conductance and ω × its capacitance at the operating point, the series
    // conductance when the model has RS; the powers and the junction current.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Shot noise √(2q|Id|) and flicker noise √(KF·|Id|^AF/f) across the junction, thermal noise
    // √(4kT·area/RS) of the series resistance (none without RS), T the device temperature.
    int StampNoise(CThread& run) override;
    // Defaults and limits of every diode model in use: FC ≤ 0.95, M ≤ 0.9, VJ ≥ 0.1, EG ≥ 0.1,
    // positive emission coefficients and IBV, RS ≥ 0. Changes the models' values; returns 0.
    int CheckModels(double celsius) override;
    // Temperature-dependent values of every diode at its model's device temperature; the model's
    // own slots (kDiodeSlot*) get the device temperature and the values at it. Returns 0.
    int UpdateTemperature(double celsius) override;

    // Counts the accepted point: each diode takes its voltage into its history at its next load.
    void ShiftHistory(CThread& run) override;

private:
    int LoadDiode(CThread& run, CDiodeDevice& diode);
    uint32_t acceptedPoints_ = 0;
    void UpdateDiodeTemperature(CThread& run, CDiodeDevice& diode, double celsius);
};

// What a non-convergence report line of a diode prints beside the recorded value (kind 7: the
// junction current of the last load); a NonConvergenceQuantityReader part (engine/nonconvergence.h).
void ReadDiodeNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);

// Makes the diode of a netlist element of component kind 5: model by "MODEL", value text
// "[area] [AREA=a] [M=m] [OFF] [IC=v] [TEMP=t]" (TEMP is not used: the model gives the
// temperature), the internal cathode node "<part>_Cathode_int" when RS/area is not 0. Anode and
// cathode on the same node build nothing. 0, 15002, or 15055 after a reported error.
int ExpandDiode(CThread& run, CCirRecord& element);

// Builds one diode between two nodes with a model (or, when model is null, the model the element's
// "MODEL" names); element may be null for an auxiliary diode (then it has no internal node name of
// its own and namePart names it). Returns the instance, or null with *status set (15002, 15055).
CDiodeDevice* NewDiodeDevice(CThread& run, CCirRecord* element, int anode, int cathode, const char* valueText,
                             CModel* model, int* status, const char* namePart = nullptr);

// Installs ExpandDiode for component kind 5 (the family registry calls it).
void InstallDiodeExpanders();
