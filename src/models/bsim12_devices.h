// The BSIM1 (LEVEL 4, "BSIM 1") and BSIM2 (LEVEL 5, "BSIM 2") MOSFET families: instances, the two
// family headers and the expansion of their elements. Equations in models/bsim12_equations.h.
//
// A device joins its external terminals to internal ones through the series resistances RG, RD,
// RS, RB (or RSH times the element's squares); RDS shunts drain' to source'. The bulk junctions,
// the channel and its charges sit between the internal nodes.
//
// Charge states per device (7, the last two unused): QG, QB, QD (the channel charges with the
// overlaps, which the step estimate tests), QBD, QBS (the bulk junctions). The terminal voltages of
// the last two accepted points, the nine charge derivatives and the operating point of the last
// accepted point live in the instance; ShiftHistory moves them on at every accepted point.
//
// Load of one device (both families, one routine):
//   terminal voltages by iteration mode -> bypass test (voltages and predicted currents within
//   RELTOL/1000 of the last load keep its operating point) -> limit the Newton step -> bulk junction
//   currents -> evaluation (BSIM1 or BSIM2) in normal or reversed mode -> junction charges ->
//   convergence test -> charges and their companion currents in transient work -> right-hand side
//   and 32 stamps in set-up order -> terminal currents and power.
//
// The charges and their derivatives are kept in node orientation (a device with drain and source
// exchanged has them exchanged back), so the transient companions and the AC stamps read one set.
//
// BSIM1's weak-inversion current (N0 < 200) reaches 4.5·Vt²·β within microvolts of VDS = 0 even in
// strong inversion: a conducting device held at VDS ≈ 0 (a CMOS output at its rail) has a near-step
// there that Newton iterations cannot resolve. The published model does this; give such devices
// N0 = 200, or a load that keeps their VDS off zero.
#pragma once
#include "models/bsim12_equations.h"
#include "models/device_output_names.h"
#include "models/mos_devices.h"

#include <array>
#include <span>

class CCirRecord;
class CThread;
struct CModel;

// The part both families share.
struct CBSimDevice : CMosLevelDevice {
    // The nine charge derivatives (BsimCap order) of the last load and of the last accepted point.
    std::array<double, kBsimCapCount> caps{}, lastCaps{};
    // The operating point of the last accepted point: cd, cbs, cbd, gm, gds, gmbs, gbd, gbs.
    std::array<double, 8> accepted{};
    double cox = 0;                        // F/cm²
    double phiB = 0, phiBsw = 0;           // junction potentials at the device temperature
    double leff = 0, weff = 0;             // m (weff of all M devices)
    double kelvin = 300.15;                // device temperature
    double drainVcrit = 0, sourceVcrit = 0;
    double drainSaturation = 0, sourceSaturation = 0;
    double drainBottom = 0, sourceBottom = 0, drainSidewall = 0, sourceSidewall = 0;   // zero-bias caps
    double shuntConductance = 0;           // 1/RDS
    double mj = 0.5, mjsw = 0.33, tt = 0;
    double cdrain = 0;                     // channel current of the last load (normal orientation)
    double qgate = 0, qbulk = 0, qdrain = 0;   // channel charges of the last load (node orientation)
    double iqg = 0, iqb = 0, iqd = 0;      // charge currents of the last load (device polarity)
    double region = 0;                     // operating region code of the last evaluation
    // Capacitances between terminal pairs for the capacitance functions (CGS(M1) ...): the
    // intrinsic derivatives with the overlaps, in node orientation.
    double capgs = 0, capgd = 0, capgb = 0, capsg = 0, capdg = 0, capbg = 0;
    double capdb = 0, capsb = 0;
    CMosElementValues line;

    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;
};

struct CBSim1Device : CBSimDevice {
    CBsim1Sized sized;
    CBsim1Model values;
};
struct CBSim2Device : CBSimDevice {
    CBsim2Sized sized;
    CBsim2Model values;
};

// Charge states of one device, in state order.
enum BsimState : int { kBsimQg = 0, kBsimQb, kBsimQd, kBsimQbd, kBsimQbs, kBsimStateCount = 7 };

// Doubles per device in the state-variables file (CBSimDeviceHeader::PutStateRecords).
inline constexpr int kBsimStateRecord = CMosLevelDevice::kMosHistoryDoubles + kBsimCapCount +
                                        static_cast<int>(std::tuple_size_v<decltype(CBSimDevice::accepted)>);
inline constexpr CFamilyTraits kBsim1Traits{.family = kFamilyBsim1, .statesPerInstance = kBsimStateCount,
                                            .truncation = TruncationRule::kFirstThree, .stateRank = 70,
                                            .setUpRank = 200,
                                            .acRank = 240, .acPowerRank = 140,
                                            .noiseRank = 80, .noiseEntries = 6,
                                            .stateFileRank = 30, .stateRecordDoubles = kBsimStateRecord,
                                            .noiseReportRank = 40, .reportRank = 90};
inline constexpr CFamilyTraits kBsim2Traits{.family = kFamilyBsim2, .statesPerInstance = kBsimStateCount,
                                            .truncation = TruncationRule::kFirstThree, .stateRank = 80,
                                            .setUpRank = 210,
                                            .acRank = 250, .acPowerRank = 150,
                                            .noiseRank = 90, .noiseEntries = 6,
                                            .stateFileRank = 40, .stateRecordDoubles = kBsimStateRecord,
                                            .noiseReportRank = 50, .reportRank = 100};

// The header both families share; the level (4 or 5) picks the records and the evaluation.
class CBSimDeviceHeader : public CDeviceHeader {
public:
    explicit CBSimDeviceHeader(int level) : level_(level) {}
    int Level() const { return level_; }

    int AddNodePairs(CNodePairs& pairs) override;
    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    // 32 elements per device, in the order of the load's stamps.
    int SetupDevices() override;
    // Checks every model in use once: MJ and MJSW below 1 (the junction charges divide by 1 − MJ),
    // VDD positive. A failed check is reported at the model's statement and gives 15055.
    int CheckModels(double celsius) override;
    // Effective size, junction values at the device temperature, series conductances and the
    // size-adjusted parameters of every device, from the model's values as given (nothing of the
    // model is rewritten, so repeated updates do not compound). 15055 after reporting a device whose
    // effective width (14549) or length (14548) is not positive.
    int UpdateTemperature(double celsius) override;
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kBsimStateRecord doubles): its terminal voltage
    // history (CMosLevelDevice::PutHistory), the nine charge derivatives and the eight operating
    // point values of the last accepted point, from which the predictor's load starts.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The small-signal stamps at the stored operating point, and the AC powers and terminal currents
    // (models/bsim12_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // The MOSFET noise sources of every device (models/mos_ac.cpp's shared routine).
    int StampNoise(CThread& run) override;

private:
    int LoadBSim(CThread& run, CBSimDevice& device);
    int UpdateDevice(CThread& run, CBSimDevice& device, double celsius);
    int level_;
};

class CBSim1DeviceHeader final : public CBSimDeviceHeader {
public:
    CBSim1DeviceHeader() : CBSimDeviceHeader(4) {}
};
class CBSim2DeviceHeader final : public CBSimDeviceHeader {
public:
    CBSim2DeviceHeader() : CBSimDeviceHeader(5) {}
};

// Makes the BSIM1 or BSIM2 device of a MOSFET element whose resolved model is of a BSIM1 or BSIM2
// type (ExpandMosfet hands it over with the pins drain, gate, source, bulk). Value text as for every
// MOSFET (models/mos_element_line.h), read with any enclosing parentheses kept. 0, 15002, or 15055
// after a reported error.
int ExpandBsim12Mosfet(CThread& run, CCirRecord& element, CModel& model, const int (&pins)[4]);
bool IsBsim12ModelType(int type);

// The device.variable lists of the two families.
std::span<const DeviceOutputName> Bsim1OutputNames();
std::span<const DeviceOutputName> Bsim2OutputNames();
