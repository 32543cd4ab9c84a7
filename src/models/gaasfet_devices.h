// The GaAsFET family (GASFET models of LEVEL 1 Curtice, 2 Statz, 3 TriQuint): instances, the
// family header and the expansion of GaAsFET elements (B lines, and Z lines outside the PSpice
// dialects).
//
// A GaAsFET joins its internal gate G' to the internal drain D' and source S' through two Schottky
// junctions and carries the channel current from D' to S'; G', D' and S' meet the pins through RG,
// RD/area and RS/area (without a resistance the internal node is the pin itself). Equations in
// models/gaasfet_equations.h. Three charge states per GaAsFET: the gate-source and gate-drain
// charges and the fixed drain-source capacitance's charge. LEVEL 4 (Parker-Skellern) models are
// refused as not simulated yet.
//
// Load of one GaAsFET:
//   vgs, vgd (by iteration mode) -> limit the Newton steps -> junction and channel currents and
//   their partial derivatives -> [charges and capacitances; companion currents in transient work]
//   -> convergence test -> terminal currents and power -> right-hand side and stamps (RG, RD, RS,
//   then the 3×3 block of G', D', S'), in set-up order.
#pragma once
#include "models/device_parts.h"
#include "models/gaasfet_equations.h"
#include "run/device_header.h"
#include "solver/integration.h"
#include "solver/stamping.h"

#include <cstdint>

class CCirRecord;
class CThread;
struct CModel;

// Three states per GaAsFET (gate-source, gate-drain, drain-source charge); the step estimate tests
// the first.
// Doubles per device in the state-variables file (CGaasfetHeader::PutStateRecords).
inline constexpr int kGaasfetStateRecord = 2;
inline constexpr CFamilyTraits kGaasfetTraits{.family = kFamilyGaAsFet, .statesPerInstance = 3,
                                              .truncation = TruncationRule::kFirstState, .stateRank = 40,
                                              .setUpRank = 320,
                                              .acRank = 220, .acPowerRank = 120,
                                              .noiseRank = 140, .noiseEntries = 5,
                                              .stateFileRank = 80, .stateRecordDoubles = kGaasfetStateRecord,
                                              .noiseReportRank = 100, .reportRank = 210};

struct CGaasfetDevice : CDeviceInstance, CStateOwner {
    // External nodes and the internal G', D', S' nodes (equal to the pins without RG, RD, RS).
    int32_t gate = 0;
    int32_t drain = 0;
    int32_t source = 0;
    int32_t gatePrime = 0;
    int32_t drainPrime = 0;
    int32_t sourcePrime = 0;
    double area = 1.0;
    int32_t off = 0;
    int32_t icGiven = 0;
    double icVds = 0.0;   // IC=vds,vgs: the voltages of a start with initial conditions
    double icVgs = 0.0;
    CCirRecord* element = nullptr;

    // Set by the temperature update.
    CGaasfetParams params;
    CGaasfetTemperatureValues atTemperature;
    double gateConductance = 0.0;     // 1/RG(T), 0 without RG (not scaled by the area)
    double drainConductance = 0.0;    // area/RD(T), 0 without RD
    double sourceConductance = 0.0;   // area/RS(T), 0 without RS
    double criticalVoltage = 0.0;

    // Operating point of the last load.
    double vgs = 0.0;
    double vgd = 0.0;
    CGaasfetCurrents currents;   // DC currents and their derivatives (without charge currents)
    double capacitanceGs = 0.0;
    double capacitanceGd = 0.0;
    double capacitanceDs = 0.0;
    // The junction voltages of the last accepted time point, from which the Statz capacitances of
    // LEVEL 2 and 3 integrate their incremental charges (ShiftHistory moves them on).
    double acceptedVgs = 0.0;
    double acceptedVgd = 0.0;

    // Values expressions read: VGS, VGD, ID, IG, IGS, IGD, GGS, GGD, GM, GDS, CGS, CGD, CDS.
    double outVgs = 0.0, outVgd = 0.0, outId = 0.0, outIg = 0.0, outIgs = 0.0, outIgd = 0.0;
    double outGgs = 0.0, outGgd = 0.0, outGm = 0.0, outGds = 0.0, outCgs = 0.0, outCgd = 0.0, outCds = 0.0;
    // Terminal currents into the device at G, D and S (their sum is zero).
    CCurrentRecord gateRecord;
    CCurrentRecord drainRecord;
    CCurrentRecord sourceRecord;

    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;
};

class CGaasfetHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    // A new GaAsFET appended to the family; null when memory runs out.
    CGaasfetDevice* NewInstance();

    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    int SetupDevices() override;
    // The accepted point's junction voltages become the start of the next step's charges.
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file: vgs and vgd of the last accepted point, from
    // which the next step's charges grow and its limiting starts.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The small-signal model of the operating point (FetACStamp with the gate resistance); powers
    // and terminal currents.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of RG, RD and RS, channel thermal noise (8kT/3·|gm|) and flicker noise
    // (KF·|Id|^AF/f), T the device temperature.
    int StampNoise(CThread& run) override;
    // Every GaAsFET model in use: a parameter outside its record's range ("VBI=0 Value must be
    // greater than zero.", "RD=-1 Value must be greater than or equal to zero.") is reported as an
    // error of its .MODEL and gives 15055; then FC ≤ 0.95, M ≤ 0.9 and the gate, drain and source
    // conductances in the family's slots. 0 otherwise.
    int CheckModels(double celsius) override;
    // Temperature-dependent values of every GaAsFET; the model's slots get the device temperature,
    // VTO(T) and BETA(T). Returns 0.
    int UpdateTemperature(double celsius) override;

private:
    int LoadGaasfet(CThread& run, CGaasfetDevice& device);
    void UpdateGaasfetTemperature(CThread& run, CGaasfetDevice& device, double celsius);
};

// What a non-convergence line of a GaAsFET prints beside the recorded value (its gate current, its
// drain current); a NonConvergenceQuantityReader part (engine/nonconvergence.h).
void ReadGaasfetNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);

// Makes the GaAsFET of a netlist element (pins drain, gate, source): model by "MODEL" (GASFET),
// value text "[area] [AREA=a] [OFF] [IC=vds[,vgs]] [TEMP=t]" (TEMP is not used: the model gives the
// temperature), internal nodes "<part>_gate", "<part>_Drain" and "<part>Source" when RG, RD and RS
// are not 0. 0, 15002, or 15055 after a reported error.
int ExpandGaasfet(CThread& run, CCirRecord& element);

// Installs ExpandGaasfet for the GaAsFET component kind (the family registry calls it).
void InstallGaasfetExpanders();
