// The EKV MOSFET family (LEVEL 44, model types "NMOS LEVEL 44 (EKV)" and "PMOS LEVEL 44 (EKV)"):
// instances, the family header and the expansion of MOSFET elements whose model is EKV. Equations
// in models/ekv_equations.h; small-signal stamps and noise in models/ekv_ac.cpp.
//
// An EKV device joins its four terminals to internal nodes through series resistances (drain' and
// source' by the area calculation method's resistances, gate' by RG or RGSH·NRG, bulk' by RB or
// RBSH·NRB); a terminal without one is its own internal node. Between the internal nodes: the
// channel current (from D' to S' in normal mode), the impact-ionisation current from the drain
// side into the bulk, the two bulk junctions with their depletion and transit-time charges, and the
// gate capacitances (the intrinsic EKV capacitances, averaged over the present and the last
// accepted point in transient work, plus the overlaps CGSO·Weff, CGDO·Weff, CGBO·Leff).
//
// Charge states per device (5): QGS, QGD, QGB, QBD, QBS; the step estimate tests all five. The
// terminal voltages of the last two accepted points and the intrinsic capacitances of the last
// accepted point live in the instance; ShiftHistory moves them on.
//
// Load of one device:
//   terminal voltages (by iteration mode) -> bypass test -> limit the Newton step -> junction
//   currents -> static model in normal or reversed orientation -> [junction charges, gate charges
//   and their companions when charges are evaluated] -> convergence test -> right-hand side and the
//   28 stamps in set-up order -> terminal currents and power.
#pragma once
#include "models/ekv_equations.h"
#include "models/mos_devices.h"
#include "run/device_header.h"
#include "solver/integration.h"
#include "solver/limiting.h"

#include <cstdint>
#include <span>
#include <vector>

class CCirRecord;
class CThread;
struct CModel;

// Charge states of one EKV device, in state order.
// They are the five every MOSFET keeps first (CMosDevice::ChargeStateIndex names them).
enum EkvState : int { kEkvQgs = static_cast<int>(kMosQgs), kEkvQgd, kEkvQgb, kEkvQbd, kEkvQbs, kEkvStateCount };
static_assert(static_cast<int>(kEkvQbs) == static_cast<int>(kMosQbs));

// Doubles per device in the state-variables file (CEKVDeviceHeader::PutStateRecords).
inline constexpr int kEkvStateRecord = 10;
inline constexpr CFamilyTraits kEkvTraits{.family = kFamilyEkv, .statesPerInstance = kEkvStateCount,
                                          .truncation = TruncationRule::kFirstFive, .stateRank = 110,
                                          .setUpRank = 240,
                                          .acRank = 280, .acPowerRank = 180,
                                          .noiseRank = 120, .noiseEntries = 6,
                                          .stateFileRank = 70, .stateRecordDoubles = kEkvStateRecord,
                                          .noiseReportRank = 80, .reportRank = 130};

// What one load leaves for the next (device polarity): its voltages, the orientation, the current
// into D' (channel, impact ionisation and drain junction) and the junctions.
struct CEkvOperatingPoint {
    double vgs = 0, vds = 0, vbs = 0, vbd = 0;
    double mode = 1.0;              // +1 normal, −1 drain and source exchanged
    double cd = 0;
    double cbs = 0, cbd = 0;        // junction currents (GMIN not included)
    double gbs = 0, gbd = 0;        // junction conductances (GMIN included)
    double capbd = 0, capbs = 0;    // junction capacitances
};

// What one load reports of the static model: VON and VDSAT times the type sign; β; gm, gds and gms of
// the drain current (impact ionisation included), gmbs of the channel current.
struct CEkvReported {
    double von = 0, vdsat = 0, beta = 0, gm = 0, gds = 0, gms = 0, gmbs = 0;
};

struct CEKVDevice : CMosDevice, CEkvOperatingPoint, CEkvReported {
    int32_t ordinal = 0;            // the family's device count right after this one was added
    CEkvValues values;              // working values of the last temperature update
    bool valuesReady = false;
    double type = 1.0;              // +1 N channel, −1 P channel

    CEkvStatic channel;             // the static model in the orientation it was evaluated in
    CMosTerminalVoltages last, back;   // the last accepted point and the one before
    // Intrinsic gate capacitances (to S', D', B' as the terminals stand) of the present load and
    // of the last accepted point; the gate capacitances of the last load with the overlaps.
    CEkvCapacitances intrinsic, lastIntrinsic;
    double capgs = 0, capgd = 0, capgb = 0;
    double czbd = 0, czbdsw = 0, czbs = 0, czbssw = 0;   // zero-bias junction capacitances

    CEkvElementValues line;         // last: what the element gives
    CCirRecord* element = nullptr;

    // The values of the last load by name (VON, GM, CAPBD ...; CGS, CGD, CGB for the capacitance
    // functions).
    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
};

// The family's operations over its device list; each walks the list in order.
class CEKVDeviceHeader : public CDeviceHeader {
public:
    // Appends a device (null when memory runs out); a new generation's devices forget the models
    // the last one checked.
    CEKVDevice* NewInstance();
    // Reports each model in use once at its .MODEL statement (the values the check replaces, and
    // those it refuses), and each device whose effective length or width is not positive at its
    // element: 15055 when anything was refused, else 0.
    int CheckModels(double celsius) override;
    // Rebuilds every device's working values from the model's values as given, at its temperature;
    // 15055 for a device whose effective size is not positive.
    int UpdateTemperature(double celsius) override;
    int AddNodePairs(CNodePairs& pairs) override;
    // 28 elements per device, in the order of the load's stamps.
    int SetupDevices() override;
    // AC stamps of the operating point with the impact ionisation, or the AC powers and terminal
    // currents (models/ekv_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // The noise sources of every device: by NLEVEL when the model gives it, else by NLEV
    // (models/ekv_ac.cpp).
    int StampNoise(CThread& run) override;
    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    // At an accepted point the voltages move into the history (before ← last ← present) and the
    // intrinsic capacitances become those of the last accepted point.
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kEkvStateRecord doubles): vgs, vds and vbs of
    // the last accepted point and of the one before, the intrinsic gate capacitances of the last
    // accepted point (cgs, cgd, cgb) and von of the last load. The gate charges of the next step grow
    // from the last point by the mean of its capacitances and the present ones.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;

private:
    int LoadEkv(CThread& run, CEKVDevice& device);
    // The working values of a device at the run temperature (°C); findings collects the checks.
    void Prepare(CThread& run, CEKVDevice& device, double celsius, std::vector<CEkvFinding>* findings);
    // Reports a device whose effective length or width is not positive; 15055 then, else 0.
    int CheckSize(CThread& run, CEKVDevice& device);
    struct CCheckedModel {
        const CModel* model;
        bool fatal;
    };
    std::vector<CCheckedModel> checkedModels_;
};

// Whether a model type is one of the EKV types.
bool IsEkvModelType(int modelType);

// Makes the EKV device of a MOSFET element with its resolved model and its pins (drain, gate,
// source, bulk): value text "[L=l] [W=w] [AD=a] [AS=a] [PD=p] [PS=p] [NRD=n] [NRS=n] [NRB=n] [NRG=n]
// [NP=m | M=m] [NS=n | N=n] [SCALE=s] [GEO=g] [TEMP=t] [IC=vds[,vgs[,vbs]]] [OFF]", internal nodes
// "<part>_DRAIN_INT", "_GATE_INT", "_BODY_INT", "_SOURCE_INT" where the series resistance is not 0.
// 0, 15002, or 15055 after a reported error.
int ExpandEkv(CThread& run, CCirRecord& element, CModel& model, const int pins[4]);

// What a non-convergence line of an EKV device prints: vbs, vbd and the source and drain critical
// voltages (a NonConvergenceQuantityReader part, engine/nonconvergence.h).
void ReadEkvNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);
