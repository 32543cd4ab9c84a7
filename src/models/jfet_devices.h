// The junction FET family (NJF and PJF models): instances, the family header and the expansion of
// JFET elements.
//
// A JFET joins its gate to internal drain and source nodes through two gate junctions and carries
// the channel current between them; the internal nodes meet the drain and source pins through
// RD/area and RS/area (without a resistance the internal node is the pin itself). Equations in
// models/jfet_equations.h. Two charge states per JFET: the gate-source and the gate-drain junction
// charge.
//
// Load of one JFET:
//   vgs, vgd (by iteration mode) -> limit the Newton steps -> junction and channel currents and
//   their partial derivatives -> [charges and capacitances; companion currents in transient work]
//   -> convergence test -> terminal currents and power -> right-hand side and stamps (RD, RS, then
//   the 3×3 block of gate, drain' and source'), in set-up order.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/load_helpers.h"
#include "solver/stamping.h"
#include "models/jfet_equations.h"
#include "run/device_header.h"

#include <cstdint>
#include <string>

class CCirRecord;
class CThread;
struct CModel;

// Two states per JFET (gate-source, then gate-drain charge); the step estimate tests the first.
inline constexpr CFamilyTraits kJfetTraits{.family = kFamilyJfet, .statesPerInstance = 2,
                                           .truncation = TruncationRule::kFirstState, .stateRank = 30,
                                           .setUpRank = 310,
                                           .acRank = 210, .acPowerRank = 110,
                                           .noiseRank = 130, .noiseEntries = 4, .stateFileRank = 270,
                                           .noiseReportRank = 90, .reportRank = 70};

struct CJfetDevice : CDeviceInstance, CStateOwner {
    // External nodes and the internal drain' and source' nodes (equal to the pins without RD, RS).
    int32_t gate = 0;
    int32_t drain = 0;
    int32_t source = 0;
    int32_t drainPrime = 0;
    int32_t sourcePrime = 0;
    double area = 1.0;        // already multiplied by M
    int32_t off = 0;
    int32_t icGiven = 0;
    double icVds = 0.0;       // IC=vds,vgs: the voltages of a start with initial conditions
    double icVgs = 0.0;
    CCirRecord* element = nullptr;

    // Set by the temperature update.
    double type = 1.0;        // +1 N channel, −1 P channel
    CJfetParams params;
    CJfetTemperatureValues atTemperature;
    double drainConductance = 0.0;    // area/RD, 0 without RD
    double sourceConductance = 0.0;   // area/RS, 0 without RS
    double criticalVoltage = 0.0;

    // Operating point of the last load, in the device's own polarity (times type for N channel
    // voltages as they are; P channel voltages are negated).
    double vgs = 0.0;
    double vgd = 0.0;
    CAcceptedVoltages<2> accepted;    // vgs and vgd of the last two accepted time points
    CJfetCurrents currents;           // DC currents and their derivatives (without charge currents)
    double gateCurrent = 0.0;         // into the gate, charge currents included (device polarity)
    double drainCurrent = 0.0;        // into drain'
    double capacitanceGs = 0.0;
    double capacitanceGd = 0.0;

    // Values expressions read (real polarity): VGS, VGD, ID, IG, IGS, IGD, GGS, GGD, GM, GDS, CGS, CGD.
    double outVgs = 0.0, outVgd = 0.0, outId = 0.0, outIg = 0.0, outIgs = 0.0, outIgd = 0.0;
    double outGgs = 0.0, outGgd = 0.0, outGm = 0.0, outGds = 0.0, outCgs = 0.0, outCgd = 0.0;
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

class CJfetHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    // A new JFET appended to the family; null when memory runs out.
    CJfetDevice* NewInstance();

    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    int SetupDevices() override;
    // The small-signal two-port of the operating point (gate junctions, transconductance, output
    // conductance, ω × the gate capacitances) with the series conductances; powers and terminal
    // currents.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of the drain and source resistances (4kT·area/RD, 4kT·area/RS), channel thermal
    // noise (8kT/3·|gm|) and flicker noise (KF·|Id|^AF/f), T the device temperature.
    int StampNoise(CThread& run) override;
    // Defaults and limits of every JFET model in use: FC ≤ 0.95, M ≤ 0.9, PB ≥ 0.1, RD, RS ≥ 0,
    // positive emission coefficients; the type sign and the drain and source conductances go to
    // the family's slots. Returns 0.
    int CheckModels(double celsius) override;
    // Temperature-dependent values of every JFET; the model's slots get the device temperature,
    // VTO(T) and BETA(T). Returns 0.
    int UpdateTemperature(double celsius) override;

    // Counts the accepted point: each JFET takes its voltages into its history at its next load.
    void ShiftHistory(CThread& run) override;

private:
    int LoadJfet(CThread& run, CJfetDevice& jfet);
    uint32_t acceptedPoints_ = 0;
    void UpdateJfetTemperature(CThread& run, CJfetDevice& jfet, double celsius);
};

// What a non-convergence line of a JFET prints beside the recorded value (kind 9 its gate current,
// kind 10 its drain current); a NonConvergenceQuantityReader part (engine/nonconvergence.h).
void ReadJfetNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);

// Makes the JFET of a netlist element (pins drain, gate, source): model by "MODEL" (NJF or PJF),
// value text "[area] [AREA=a] [M=m] [OFF] [IC=vds[,vgs]] [TEMP=t]" (TEMP is not used: the model gives
// the temperature), internal nodes "<part>_Drain" and "<part>_Source" when RD/area and
// RS/area are not 0. 0, 15002, or 15055 after a reported error.
int ExpandJfet(CThread& run, CCirRecord& element);

// Reads a field-effect transistor's value text "[area] [AREA=a] [M=m] [OFF] [IC=vds[,vgs]] [TEMP=t]"
// (M= only where multiplier is set; TEMP is read past) into items; 0, or 15055 after the reported
// error.
struct CDeviceValueItems;
int ReadFetValueItems(CThread& run, CCirRecord* element, const std::string& source, CDeviceValueItems& items,
                      bool multiplier);

// Installs ExpandJfet for the N- and P-channel component kinds (the family registry calls it).
void InstallJfetExpanders();

struct CAcLoadState;
// The small-signal values of a field-effect transistor's stamp (FetACStamp): gate resistance gg,
// series gdpr and gspr, transconductance gm, output conductance gds, gate junctions ggs and ggd,
// ω × the gate-source, gate-drain and drain-source capacitances, and the imaginary part of gm.
struct CFetAcValues {
    double gg, gdpr, gspr, gm, gds, ggs, ggd, xgs, xgd, xds, xgm;
};
// The stamp of a JFET or GaAsFET with internal gate a, drain b and source c and external gate d,
// source e and drain f (a JFET passes its gate as both).
int FetACStamp(CAcLoadState& ac, int a, int b, int c, int d, int e, int f, const CFetAcValues& v);

