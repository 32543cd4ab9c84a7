// The BSIM4 MOSFET family (model LEVEL 14; 54 read as 14): instances, the family header and the
// expansion of BSIM4 elements. The model's preparation is in models/bsim4_equations.h and its bias-
// dependent equations in models/bsim4_evaluate.h; this file turns them into a device of the engine:
// the terminal voltages of each iteration, bypass, limiting, the convergence test, the charge states
// and their companions, the NQS charge node, the stamps, the small-signal stamps and the noise.
//
// Nodes. A BSIM4 device has its four terminals D, G, S, B and up to eight internal nodes:
//   D' ("_DRAIN_INT") and S' ("_SOURCE_INT") behind the drain and source resistances (always with
//      RDSMOD 1, with TNOIMOD 1 when the analysis computes noise, and where RSH gives the diffusion a
//      resistance by NRD/NRS or by the layout of RGEOMOD);
//   G' ("_GATE_INT") behind the gate electrode resistance (RGATEMOD ≥ 1) and the mid gate GM
//      ("_MIDGATE_INT", RGATEMOD 3);
//   the body network DB ("_DBODY_INT"), B' ("_BODY_INT") and SB ("_SBODY_INT") (RBODYMOD 1 or 2);
//   the NQS charge node Q ("_QNODE_INT", TRNQSMOD 1), whose value scaled by 1e-9 is the channel's
//      deficit charge.
// A node that is not made is its terminal (GM and G' are G, DB, B' and SB are B); Q is then ground.
//
// Charge states per device (9): QG, QB, QD, the scaled NQS charge, the NQS channel charge, the
// source and drain junction charges (kept apart with RBODYMOD), the mid-gate charge and QS. The step
// estimate tests QB, QG and QD, the NQS charge with TRNQSMOD, the junction charges with RBODYMOD and
// the mid-gate charge with RGATEMOD 3.
//
// Load of one device:
//   terminal voltages (by iteration mode) -> predicted currents and bypass -> limiting -> junction
//   currents and the channel in normal or reversed mode -> intrinsic, NQS and junction charges ->
//   convergence test -> overlap charges, capacitive conductances, integration, equivalent charge
//   currents -> right-hand side and the stamps in set-up order (38 to 82) -> terminal currents and
//   power.
#pragma once
#include "models/bsim4_equations.h"
#include "models/bsim4_evaluate.h"
#include "models/bsim4_stamps.h"
#include "models/mos_devices.h"
#include "run/device_header.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCirRecord;
class CThread;
struct CModel;

// A BSIM4 MOSFET.
struct CBsim4Device : CMosLevelDevice {
    // The model's working values at the device temperature, one record shared by every device of the
    // same model and temperature; the instance's size and temperature values, shared by the devices of
    // one model record and element line (both set by the temperature update).
    std::shared_ptr<const CBsim4Model> params;
    std::shared_ptr<const CBsim4Size> size;
    // Internal nodes beyond the level devices' primed ones (0 or the terminal when not made).
    int32_t midGate = 0, drainBody = 0, sourceBody = 0, charge = 0;
    // Instance selectors after the checks (copied from the size values at the temperature update;
    // the node-making ones from the expansion).
    int32_t rgateMod = 0, rbodyMod = 0, trnqsMod = 0, acnqsMod = 0;
    bool noiseNodes = false;     // D' and S' were made for the TNOIMOD 1 noise
    // The initial vds, vgs, vbs of a start without an operating point: the element line's, or, where
    // it gives none, what the .IC values placed in the solution give (TakeInitialConditions).
    double icVds = 0, icVgs = 0, icVbs = 0;
    // Present voltages beyond vds, vgs, vbs; the last accepted point and the one before.
    CBsim4Voltages v, last, back;
    double vdbd = 0;             // vdbs − vds
    // What the last load stored (device polarity; the channel values in its mode's orientation).
    CBsim4Dc dc;
    CBsim4Intrinsic q;
    CBsim4JunctionCharges junctionCharges;
    CBsim4Overlap overlap;
    double idtot = 0, ibtot = 0;         // drain and bulk current totals of the convergence test
    double gdpr = 0, gspr = 0;           // drain and source conductances as the channel stamps use them
    double qg = 0, qb = 0, qd = 0, qs = 0;   // the charges of the gate, body, drain and source states
    double gtg = 0, gtd = 0, gts = 0, gtb = 0;
    // The nonlinear DC currents and derivatives of the last load (the prediction of the next step).
    CBsim4Tested lastTested;
    bool temperatureReady = false;
    CCirRecord* element = nullptr;   // the netlist element it was made from
    CBsim4InstanceParams line;   // last: what the element gives

    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;
};

// Charge states of one BSIM4 device, in state order.
enum Bsim4State : int {
    kBsim4Qg = 0, kBsim4Qb, kBsim4Qd, kBsim4Qdef, kBsim4Qcheq, kBsim4Qbs, kBsim4Qbd, kBsim4Qgmid, kBsim4Qs,
    kBsim4StateCount
};

// Doubles per device in the state-variables file (CBsim4Header::PutStateRecords): the voltage
// history and kBsim4VoltageCount voltages at two points.
inline constexpr int kBsim4VoltageCount = 7;
inline constexpr int kBsim4StateRecord = CMosLevelDevice::kMosHistoryDoubles + 2 * kBsim4VoltageCount;
inline constexpr CFamilyTraits kBsim4Traits{.family = kFamilyBsim4, .statesPerInstance = kBsim4StateCount,
                                            .truncation = TruncationRule::kOwnEstimate, .stateRank = 100,
                                            .setUpRank = 230,
                                            .acRank = 270, .acPowerRank = 170,
                                            .noiseRank = 110, .noiseEntries = 14,
                                            .stateFileRank = 60, .stateRecordDoubles = kBsim4StateRecord,
                                            .noiseReportRank = 70, .reportRank = 120};

class CBsim4Header : public CDeviceHeader {
public:
    // A new BSIM4 device appended to the family; null when memory runs out.
    CBsim4Device* NewInstance();

    // The pairs the channel, junctions, resistances and networks join: (G, G'), (D, D'), (D', S'),
    // (S, S'), (D', B'), (S', B'), (B, B'), (Q, S'), (G', GM), (DB, D'), (SB, S').
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // Checks, defaults and prepares every model in use at its device temperature, and every device's
    // size values, reporting the findings (a model's once per model, at its .MODEL statement; an
    // instance's against its element); 15055 after a fatal one.
    int UpdateTemperature(double celsius) override;
    // QB, QG, QD, and the NQS, junction and mid-gate charges where the device keeps them.
    double TruncationBound(CThread& run, double bound) override;
    // Every device takes the accepted point into its history.
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kBsim4StateRecord doubles): its terminal
    // voltage history (CMosLevelDevice::PutHistory), then the seven voltages of CBsim4Voltages at
    // the last accepted point and at the one before, which the predictor extrapolates.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The initial voltages the element line does not give come from the solution, at the terminals.
    void TakeInitialConditions(const double* solution) override;
    // The small-signal stamps at the operating point the last load stored (models/bsim4_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of the resistances, channel thermal and flicker noise by TNOIMOD and FNOIMOD
    // (TNOIMOD 2: the drain noise and the induced gate noise as a correlated pair), gate-current
    // shot noise (or the MOSFETs' NLEV forms when the model gives NLEV) (models/bsim4_ac.cpp).
    int StampNoise(CThread& run) override;
    // A device of a TNOIMOD 1 model made while the analysis did not ask for noise lacks the drain and
    // source nodes its noise sits on.
    bool LacksNoiseNodes() const override;

private:
    int LoadDevice(CThread& run, CBsim4Device& device);
    int UpdateDeviceTemperature(CThread& run, CBsim4Device& device, double celsius);
    struct CSharedModel {
        const CModel* model;
        double type;
        double deviceCelsius;
        double nominalCelsius;
        std::shared_ptr<CBsim4Model> values;
        std::string selectorWarnings;   // the model's selector resets, shown with each instance's
    };
    struct CSharedSize {
        std::shared_ptr<CBsim4Model> values;
        CBsim4InstanceParams line;
        std::shared_ptr<const CBsim4Size> size;
    };
    std::vector<CSharedModel> sharedModels_;
    std::vector<CSharedSize> sharedSizes_;
    // The findings reported in this generation (model, text).
    std::vector<std::pair<const void*, std::string>> reported_;
};

// Makes the BSIM4 device of a MOSFET element whose resolved model is of a BSIM4 type: pins drain,
// gate, source, bulk (ExpandMosfet gives them). 0, 15002, or 15055 after a reported error.
int ExpandBsim4(CThread& run, CCirRecord& element, CModel& model, const int pins[4]);
