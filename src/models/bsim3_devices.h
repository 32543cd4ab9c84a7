// The BSIM3 MOSFET family (model LEVEL 8; 49 and 53 read as 8): instances, the family header and the
// expansion of BSIM3 elements. The model equations (BSIM3 version 3.3, Berkeley) are in
// models/bsim3_equations.h; this file holds what turns them into a device of the engine: the
// terminal voltages of each iteration, bypass, limiting, the convergence test, the charge states and
// their companions, the non-quasi-static charge node, the stamps and the small-signal stamps.
//
// A BSIM3 device joins its external terminals to internal ones through series resistances (drain'
// by RD or RSH·NRD, source' by RS or RSH·NRS, gate' by RG or RSH·NRG, bulk' by RB or RSH·NRB); the
// channel, the junctions and the charges sit between the internal nodes; RDS shunts drain' to
// source'. With NQSMOD on (the element's NQSMOD when it gives one, else the model's) the device has
// a charge node Q ("<part>_QNODE_INT") whose value, scaled by 1e-9, is the channel charge that
// relaxes towards its quasi-static value with the time constant of the Elmore model.
//
// Charge states per device (7, the last two unused): QG, QB, QD (gate, bulk and drain charges, the
// ones the truncation error tests), the scaled charge-node charge and the charge-node balance.
//
// Load of one device:
//   terminal voltages (by iteration mode) -> predicted currents and bypass -> limiting
//   -> junction currents -> channel in normal or reversed mode -> charges (by CAPMOD) and junction
//   charges -> convergence test -> charge node, capacitive conductances, integration, equivalent
//   charge currents -> right-hand side and the 32 (40 with Q) stamps in set-up order -> terminal
//   currents and power.
#pragma once
#include "models/bsim3_equations.h"
#include "models/mos_devices.h"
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

// A BSIM3 MOSFET.
struct CBsim3Device : CMosLevelDevice {
    // The model's working values at the device temperature, one record shared by every device of
    // the same model and temperature; the size- and temperature-dependent values, shared by the
    // devices of the same model, temperature and element geometry (both set by the temperature
    // update).
    std::shared_ptr<const CBsim3Model> params;
    std::shared_ptr<const CBsim3Size> size;
    int32_t charge = 0;                   // the charge node Q (0: none)
    int32_t nqsMod = 0, acnqsMod = 0;     // 0 or 1
    // What the load of the operating point stores (device polarity, the mode's orientation for the
    // channel values).
    double ids = 0;                       // channel current of the mode (cdrain)
    double csub = 0, gbbs = 0, gbgs = 0, gbds = 0;   // substrate current and its conductances
    double qgate = 0, qbulk = 0, qdrn = 0, qinv = 0, qbs = 0, qbd = 0;
    double qdef = 0;                      // charge-node value
    double qdefLast = 0, qdefBack = 0;    // at the last and the second-last accepted point
    double thetavth = 0, ueff = 0, rds = 0, vdseff = 0, vgsteff = 0, abulk = 0, abovVgst2Vtm = 0, esat = 0;
    double gtau = 0, taunet = 0;
    double gtg = 0, gtd = 0, gtb = 0, gts = 0;
    // The nine intrinsic charge derivatives (the mode's orientation) and those of the charge node.
    double cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0, cdgb = 0, cddb = 0, cdsb = 0;
    double cqgb = 0, cqdb = 0, cqsb = 0, cqbb = 0;
    // The overlap capacitances at the bias of the last load that evaluated charges (they follow the
    // bias with CAPMOD 1 to 3) and the gate capacitances with them, to the terminals as they stand:
    // CGS = COVLGS − ∂Qg/∂Vs of the channel, CGD likewise, CGB = COVLGB + the channel's gate-bulk part.
    double covlgs = 0, covlgd = 0, covlgb = 0;
    double capgs = 0, capgd = 0, capgb = 0;
    double idtot = 0;                     // the drain-current sum of the convergence test
    // The channel's body terms at the body bias of the last evaluation (reused while the bias stays
    // exactly the same: a source tied to the bulk keeps it at 0).
    CBsim3Body body;
    bool bodyReady = false;
    // The overlap charges at the gate biases (vgd, vgs, vgb) of the last load that evaluated charges,
    // reused at the same biases.
    CBsim3Overlap overlap;
    double overlapBias[3] = {};
    bool overlapReady = false;
    bool noSeriesResistance = false;      // every terminal is its internal node (set-up)
    bool temperatureReady = false;
    CMosElementValues line;               // last: what the element gives

    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;
};

// Charge states of one BSIM3 device, in state order.
enum Bsim3State : int {
    kBsim3Qg = 0, kBsim3Qb, kBsim3Qd, kBsim3Qdef, kBsim3Qcheq, kBsim3StateCount = 7
};

// The step estimate tests QG, QB and QD.
// Doubles per device in the state-variables file (CBsim3Header::PutStateRecords).
inline constexpr int kBsim3StateRecord = CMosLevelDevice::kMosHistoryDoubles + 2;
inline constexpr CFamilyTraits kBsim3Traits{.family = kFamilyBsim3, .statesPerInstance = kBsim3StateCount,
                                            .truncation = TruncationRule::kFirstThree, .stateRank = 90,
                                            .setUpRank = 220,
                                            .acRank = 260, .acPowerRank = 160,
                                            .noiseRank = 100, .noiseEntries = 6,
                                            .stateFileRank = 50, .stateRecordDoubles = kBsim3StateRecord,
                                            .noiseReportRank = 60, .reportRank = 110};

class CBsim3Header : public CDeviceHeader {
public:
    // A new BSIM3 device appended to the family; null when memory runs out.
    CBsim3Device* NewInstance();

    // The pairs the channel, junctions and series resistances join: (G, G'), (D, D'), (D', S'),
    // (S, S'), (D', B'), (S', B'), (B, B'), (Q, S').
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    // The working values of each device's model at its temperature and its size-dependent values;
    // 15055 after a reported finding that stops the run. The model check belongs here too (the
    // family keeps the base CheckModels): a model's working values are rebuilt from what it gives at
    // every call, and its findings are reported then, once per model at its .MODEL statement.
    int UpdateTemperature(double celsius) override;
    // Every device takes the accepted point into its history (terminal voltages, charge node).
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kBsim3StateRecord doubles): its terminal
    // voltage history (CMosLevelDevice::PutHistory), then the charge node at the last accepted
    // point and at the one before, which the predictor extrapolates.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The small-signal stamps at the operating point the last load stored, and the AC currents and
    // powers (models/bsim3_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of the series resistances, channel thermal and flicker noise by NOIMOD (or by
    // the MOSFETs' NLEV forms when the model gives NLEV) (models/bsim3_ac.cpp).
    int StampNoise(CThread& run) override;

private:
    int LoadDevice(CThread& run, CBsim3Device& device);
    int UpdateDeviceTemperature(CThread& run, CBsim3Device& device, double celsius);
    // The working values of a model for one type and temperature pair, shared by its devices; and
    // the size values of the devices of one model values record and element geometry. Emptied by
    // every temperature update, so that a model record of a new generation is never matched with the
    // values of an old one at the same address.
    struct CSharedModel {
        const CModel* model;
        double type;
        double deviceCelsius;
        double nominalCelsius;
        std::shared_ptr<const CBsim3Model> values;
    };
    struct CSharedSize {
        std::shared_ptr<const CBsim3Model> values;
        CMosElementValues line;
        std::shared_ptr<const CBsim3Size> size;
    };
    std::vector<CSharedModel> sharedModels_;
    std::vector<CSharedSize> sharedSizes_;
    // The model findings reported in this generation.
    std::vector<std::pair<const CModel*, std::string>> reported_;
};

// The shares of the channel charge that the drain and the source take under the non-quasi-static
// model, with their derivatives against the drain, gate, source and bulk voltages (in that order,
// the device's terminals, whatever its mode): by XPART while the charge is near zero, else the
// drain charge over the channel charge qcheq of the load.
struct CBsim3Partition {
    double dxpart = 0.4, sxpart = 0.6;
    double ddxpart[4] = {}, dsxpart[4] = {};
};
CBsim3Partition Bsim3ChargePartition(const CBsim3Device& device, const CBsim3Model& model, const CBsim3Size& size,
                                     double qcheq, double qdrn);

// Makes the BSIM3 device of a MOSFET element whose resolved model is of a BSIM3 type: pins drain,
// gate, source, bulk (ExpandMosfet gives them). 0, 15002, or 15055 after a reported error.
int ExpandBsim3(CThread& run, CCirRecord& element, CModel& model, const int pins[4]);
