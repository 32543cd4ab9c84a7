// The MOSFET family of levels 1 to 3: instances, the family header and the expansion of MOSFET
// elements. Equations in models/mos_equations.h.
//
// A MOSFET joins its external terminals to internal ones through series resistances: drain' by RD
// (or RSH·NRD), source' by RS (or RSH·NRS), gate' by RG and bulk' by RB; a terminal without its
// resistance is its own internal node. The channel, the bulk junctions and the gate capacitances sit
// between the internal nodes; RDS shunts drain' to source'.
//
// Charge states per device (7, the last two unused): QGS, QGD, QGB (Meyer gate charges, the ones
// the truncation error tests), QBD, QBS (bulk junctions). The terminal voltages of the last two
// accepted points and the Meyer half-capacitances of the last accepted point live in the instance;
// ShiftMosHistory moves them on at every accepted point.
//
// Load of one MOSFET:
//   terminal voltages (by iteration mode) -> bypass test (in transient iterations from the third
//   on: voltages and predicted currents within RELTOL/1000 of the last load keep its operating
//   point, charges and terminal currents) -> limit the Newton step -> bulk junction currents
//   -> channel current in normal or reversed mode -> [junction charges, Meyer charges and their
//   companion models in transient work] -> convergence test -> right-hand side and stamps in
//   set-up order -> terminal currents and power.
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/stamping.h"
#include "models/mos_element_line.h"
#include "models/mos_equations.h"
#include "run/device_header.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class CCirRecord;
class CThread;
struct CModel;

// The common part of every MOSFET instance: terminal currents and nodes.
struct CMosDevice : CDeviceInstance, CStateOwner {
    // Terminal currents into the device at gate, drain, source, bulk (written by the load).
    CCurrentRecord terminalCurrents[4];
    // Nodes: external gate, drain, source, bulk, then internal gate', drain', source', bulk' (an
    // internal node equals its external node when it has no series resistance). 0 is ground.
    int32_t gate = 0, drain = 0, source = 0, bulk = 0;
    int32_t gatePrime = 0, drainPrime = 0, sourcePrime = 0, bulkPrime = 0;
    int32_t off = 0;                       // OFF: starts with every terminal voltage at 0

    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    // The charge states every MOSFET family keeps first, in this order: QGS, QGD, QGB, QBD, QBS
    // (also named QSG, QDG, QBG, QDB, QSB).
    int ChargeStateIndex(const char* name) const override;
};

// The convergence test of one MOSFET load of the levels 1 to 3, BSIM1 and BSIM2: not converged
// when the junction limiting acted (check), else, for voltages from the solution, when the drain
// current (cd) or the bulk current lies off what the last load's linearisation predicted by more
// than RELTOL of the larger plus ABSTOL. Each finding is counted and recorded with the device.
void TestMosConvergence(CThread& run, CDeviceInstance& device, int check, bool fromSolution, double predictedDrain,
                        double cd, double predictedBulk, double bulk);

// The part shared by the MOSFET levels 1 to 3 (and the first BSIM levels): the operating point and
// its history and the series conductances.
struct CMosLevelDevice : CMosDevice {
    int32_t level = 1;
    double type = 1.0;                    // +1 N-channel, −1 P-channel
    double drainConductance = 0, sourceConductance = 0, gateConductance = 0, bulkConductance = 0;
    double vdsat = 0, von = 0;            // times the type sign
    double mode = 1.0;                    // +1 normal, −1 drain and source exchanged
    double vt0 = 0;                       // zero-bias threshold (device polarity times type)
    // Present terminal voltages (device polarity), the last accepted and two accepted points back.
    double vbs = 0, vgs = 0, vds = 0, vbd = 0;
    double lastVgs = 0, lastVbs = 0, lastVds = 0;
    double backVgs = 0, backVbs = 0, backVds = 0;
    double cd = 0, cbs = 0, cbd = 0, gm = 0, gds = 0, gmbs = 0, gbd = 0, gbs = 0;
    double cgso = 0, cgdo = 0, cgbo = 0;  // overlap capacitances
    double capbd = 0, capbs = 0;          // junction capacitances of the last load
    double nvt = 0;                       // N·Vt

    // The predictor's voltages of a new time point: the present values go back to those of the
    // last accepted point (the linearisation the convergence test compares with), and the result
    // extrapolates the last two accepted points by x = the present step over the one before.
    CMosTerminalVoltages PredictVoltages(const CIntegrationState& integration)
    {
        const double x = PredictorStepRatio(integration);
        vbs = lastVbs;
        vgs = lastVgs;
        vds = lastVds;
        vbd = lastVbs - lastVds;
        return {(1 + x) * lastVgs - x * backVgs, (1 + x) * lastVds - x * backVds, (1 + x) * lastVbs - x * backVbs};
    }
    // vgs, vds, vbs of the solution at the internal nodes (device polarity).
    CMosTerminalVoltages SolutionVoltages(const double* solution) const
    {
        const double vsp = solution[sourcePrime];
        return {type * (solution[gatePrime] - vsp), type * (solution[drainPrime] - vsp),
                type * (solution[bulkPrime] - vsp)};
    }

    // At an accepted point: two points back ← last ← present, for vgs, vbs and vds.
    void ShiftVoltages()
    {
        backVgs = lastVgs;
        backVbs = lastVbs;
        backVds = lastVds;
        lastVgs = vgs;
        lastVbs = vbs;
        lastVds = vds;
    }

    // The history the state-variables file keeps of a device (kMosHistoryDoubles doubles): the
    // vgs, vds and vbs of the last accepted point and of the point before, then von and vdsat of the
    // last load. The predictor extrapolates the two points, the limiting of the next load starts
    // from the last one and its threshold.
    static constexpr int kMosHistoryDoubles = 8;
    void PutHistory(double* record) const
    {
        const double values[kMosHistoryDoubles] = {lastVgs, lastVds, lastVbs, backVgs, backVds, backVbs, von, vdsat};
        std::copy(std::begin(values), std::end(values), record);
    }
    // The history back: the present voltages become the last accepted point's, as after the shift
    // of an accepted point.
    void TakeHistory(const double* record)
    {
        lastVgs = vgs = record[0];
        lastVds = vds = record[1];
        lastVbs = vbs = record[2];
        vbd = vbs - vds;
        backVgs = record[3];
        backVds = record[4];
        backVbs = record[5];
        von = record[6];
        vdsat = record[7];
        mode = vds >= 0 ? 1.0 : -1.0;
    }
};

// The terminal voltages of a load of the levels 1 to 3, BSIM1 or BSIM2 that does not read them
// from the solution, by iteration mode: the last load's (small-signal capture), the last accepted
// point's (the first time point without UIC), 0 for an OFF device (junction initialisation, a fixed
// pass), else the element's IC= values, or, when all three are 0 outside a start with UIC, the
// junction start vbs = −1, vgs = type·vto, vds = 0. False (v untouched) when the voltages come from
// the solution or the predictor.
// A start from initial conditions: unless the element line gives IC=, vds, vgs and vbs come from
// the solution the .IC values were placed in (0 without one), at the terminals: an internal node
// has no initial condition of its own.
template <class Voltages>
void TakeTerminalInitialConditions(const CMosDevice& d, bool given, Voltages& ic, const double* solution)
{
    if (given)
        return;
    if (!solution) {
        ic.icVds = ic.icVgs = ic.icVbs = 0;
        return;
    }
    const double vs = solution[d.source];
    ic.icVds = solution[d.drain] - vs;
    ic.icVgs = solution[d.gate] - vs;
    ic.icVbs = solution[d.bulk] - vs;
}

bool MosStartVoltages(const CMosLevelDevice& device, const CMosElementValues& line, const CLoadState& state,
                      int iteration, double vto, CMosTerminalVoltages& v);

// A MOSFET of levels 1 to 3.
struct CMosfetDevice : CMosLevelDevice {
    // The model's values, one record shared by every device of the same model, type and nominal
    // temperature (CMosfetHeader::SharedModel); set by the temperature update.
    std::shared_ptr<const CMosModel> params;
    // The model's values at the device's temperature, shared in the same way.
    std::shared_ptr<const CMosTemperature> atTemperature;
    CMosGeometry geometry;
    CMosJunction drainJunction, sourceJunction;   // at the device's temperature
    double shuntConductance = 0;          // 1/RDS
    // Meyer half-capacitances of the present and the last accepted point.
    CMeyerCaps meyer, lastMeyer;
    // Gate capacitances of the last load (overlap included, both halves summed).
    double capgs = 0, capgd = 0, capgb = 0;
    double id1 = 0;                       // channel current (device polarity, normal orientation)
    // The family's count of accepted points when this device last took one into its history.
    uint32_t historyStamp = 0;
    bool temperatureReady = false;
    CMosElementValues line;               // last: what the element gives

    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
};

// Charge states of one MOSFET, in state order (two more states are laid out than the load uses).
enum MosState : int { kMosQgs = 0, kMosQgd, kMosQgb, kMosQbd, kMosQbs, kMosStateCount = 7 };

// Doubles per device in the state-variables file.
inline constexpr int kMosStateRecord = CMosLevelDevice::kMosHistoryDoubles;

// The step estimate tests QGS, QGD and QGB.
inline constexpr CFamilyTraits kMosfetTraits{.family = kFamilyMosfet, .statesPerInstance = kMosStateCount,
                                             .truncation = TruncationRule::kFirstThree, .stateRank = 60,
                                             .setUpRank = 190,
                                             .acRank = 230, .acPowerRank = 130,
                                             .noiseRank = 70, .noiseEntries = 6,
                                             .stateFileRank = 20, .stateRecordDoubles = kMosStateRecord,
                                             .noiseReportRank = 30, .reportRank = 80};

class CMosfetHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    // A new MOSFET appended to the family; null when memory runs out.
    CMosfetDevice* NewInstance();

    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    int SetupDevices() override;
    // Defaults and limits of the models in use: FC ≤ 0.95, MJ and MJSW ≤ 0.9, PB and PBSW ≥ 0.1,
    // TOX, NSUB, UO, N positive or their defaults, non-negative resistances. Returns 0.
    int CheckModels(double celsius) override;
    // The model's values at each device's temperature, the series conductances and the junction
    // values of every device. Returns 0.
    int UpdateTemperature(double celsius) override;

    // Every device takes the accepted point into its history: two points back ← last ← present for
    // the terminal voltages; in transient work also the Meyer capacitances. A device does so at its
    // next load (nothing else reads its history in between), so that an accepted point costs no
    // walk over every record of a large circuit: here the family only counts the point.
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kMosStateRecord doubles): the last accepted
    // point's vgs, vds, vbs, those of the point before, and the threshold and saturation voltage of
    // the last accepted point (times the type sign), from which its Meyer capacitances follow.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // The small-signal stamps of every level at the operating point the last load stored, and the
    // devices' AC powers and terminal currents (models/mos_ac.cpp).
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of the four series resistances, channel thermal noise and flicker noise of
    // every device by the model's noise-equation selector NLEV (2 when not given), T the device
    // temperature (models/mos_ac.cpp).
    int StampNoise(CThread& run) override;

private:
    // freshTransient: OpensFreshTransient(run), the same for every device of one pass.
    int LoadMosfet(CThread& run, CMosfetDevice& device, bool freshTransient);
    void UpdateDeviceTemperature(CThread& run, CMosfetDevice& device, double celsius);
    struct CSharedModel {
        const CModel* model;
        double type;
        double nominalKelvin;
        std::shared_ptr<const CMosModel> values;
        std::vector<std::pair<double, std::shared_ptr<const CMosTemperature>>> atTemperatures;   // by kelvin
    };
    // Emptied by every temperature update and by every new device, so that a model record of a new
    // generation is never matched with the values of an old one at the same address.
    std::vector<CSharedModel> sharedModels_;
    // Accepted points counted by ShiftHistory; a device whose stamp differs owes its history one shift.
    uint32_t historyStamp_ = 0;
    // The values of a model (none: the defaults) for a device type at a nominal temperature, and
    // those values at a device temperature: made once per temperature update and shared by the
    // devices that use them.
    CSharedModel& SharedModel(const CModel* model, double type, double nominalKelvin);
    static std::shared_ptr<const CMosTemperature> SharedTemperature(CSharedModel& shared, double kelvin);
};

// Makes the MOSFET of a netlist element of component kind 8, 9, 152 or 153 (the thermal rows take a
// kit model only) whose model is of level 1 to 3: nodes drain, gate, source, bulk; value text "[L=l]
// [W=w] [AD=a] [AS=a] [PD=p] [PS=p] [NRD=n] [NRS=n] [M=m] [OFF] [IC=vds[,vgs[,vbs]]] [TEMP=t]".
// Internal nodes "<part>_GATE_INT", "_DRAIN_INT", "_SOURCE_INT", "_BODY_INT" where the terminal has
// a series resistance (RG, RD, RS, RB, or the sheet resistance times its squares). 0, 15002, or
// 15055 after a reported error.
int ExpandMosfet(CThread& run, CCirRecord& element);

// The node pairs of every MOSFET of a family of levels 1 to 3, BSIM1 or BSIM2: the channel and the
// bulk junctions join drain, source, bulk and their internal nodes; the gate only its own internal
// node.
int AddMosNodePairs(CDeviceHeader& header, CNodePairs& pairs);

// Installs ExpandMosfet for the MOSFET component kinds and the accepted-point history shift
// (the family registry calls it).
void InstallMosfetExpanders();
