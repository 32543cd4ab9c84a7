// The IGBT family (NIGBT models, Hefner's model): instances, the family header and the expansion of
// IGBT elements.
//
// An IGBT has the pins collector, gate and emitter and always two internal nodes, "<part>_BASE_INT"
// (the base of its PNP transistor, the drain of its MOSFET) and "<part>_EMIT_INT" (the PNP's
// emitter, inside the conductivity-modulated base resistance); a 1e15-ohm resistance joins the
// internal base to the emitter pin so that the base never floats. Equations in
// models/igbt_equations.h. Six charge states per IGBT: gate-source, drain-source, drain-gate,
// emitter-base, collector-emitter redistribution and multiplication charge; the step estimate
// tests all six, the redistribution charge with a truncation tolerance of 1.
//
// Load of one IGBT:
//   vgs, vds, veb, vae (by iteration mode) -> limit veb as a junction -> the model's currents and
//   charges with their derivatives -> [companion currents of the six charges in transient work]
//   -> convergence test -> currents, conductances and powers for the reports -> right-hand side and
//   the 5×5 block of collector, gate, base, emitter and internal emitter.
#pragma once
#include "models/device_parts.h"
#include "models/igbt_equations.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <span>

class CCirRecord;
class CThread;
struct DeviceOutputName;

// Doubles per device in the state-variables file (CIgbtHeader::PutStateRecords).
inline constexpr int kIgbtStateRecord = 4;
inline constexpr CFamilyTraits kIgbtTraits{.family = kFamilyIgbt, .statesPerInstance = 6,
                                           .truncation = TruncationRule::kIgbt, .stateRank = 120,
                                           .setUpRank = 180,
                                           .acRank = 290, .acPowerRank = 190,
                                           .stateFileRank = 90, .stateRecordDoubles = kIgbtStateRecord,
                                           .reportRank = 200};

// The charge states of an IGBT, in their order in the state arrays.
enum IgbtState : int { kIgbtQgs = 0, kIgbtQds, kIgbtQdg, kIgbtQeb, kIgbtQcer, kIgbtQmult, kIgbtStateCount };

// The five nodes of the small-signal block, in the order of the stamps.
enum IgbtNode : int { kIgbtNodeCollector = 0, kIgbtNodeGate, kIgbtNodeBase, kIgbtNodeEmitter, kIgbtNodeInternal };

struct CIgbtDevice : CDeviceInstance, CStateOwner {
    int32_t collector = 0;
    int32_t gate = 0;
    int32_t emitter = 0;
    int32_t base = 0;              // "_BASE_INT"
    int32_t internalEmitter = 0;   // "_EMIT_INT"
    int32_t off = 0;
    CCirRecord* element = nullptr;

    // Instance values of the element line that override the model's (bit k of `given` for AREA,
    // WB, AGD, KP, TAU in that order).
    double area = 0, wb = 0, agd = 0, kp = 0, tau = 0;
    uint32_t given = 0;
    // IC=vgs,vae,vds,veb; icGiven counts the values given.
    double icVgs = 0, icVae = 0, icVds = 0, icVeb = 0;
    int32_t icGiven = 0;

    // Set by the temperature update.
    CIgbtConstants constants;
    double criticalVoltage = 0;
    double celsius = 27;

    // The controlling voltages of the last load and the base-collector and emitter-base voltages
    // of the last accepted point (the emitter-base, redistribution and multiplication charges grow
    // from them).
    double vgs = 0, vds = 0, veb = 0, vae = 0;
    double acceptedVds = 0, acceptedVeb = 0;
    // The anode current and the PNP's base current of the last load and their derivatives by vgs,
    // vds, veb, vae: the convergence test's linear prediction.
    double lastAnode = 0, lastBase = 0;
    double anodeSlope[4] = {}, baseSlope[4] = {};

    // The small-signal values of the operating point: g1 to g14 (∂Imos/∂vgs, ∂Imos/∂vds,
    // ∂Ibss/∂veb, ∂Ibss/∂vbc, ∂Icss/∂veb, ∂Icss/∂vbc, ∂Icss/∂vae, ∂Imult/∂vgs, ∂Imult/∂vds,
    // ∂Imult/∂vae, ∂Imult/∂veb, ∂It/∂veb, ∂It/∂vbc, ∂It/∂vae) and C1 to C5 (Cgs, Cds, Cgd, Ceb,
    // Ccer), with Cmult, (M − 1)·Ccer.
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0, g5 = 0, g6 = 0, g7 = 0, g8 = 0, g9 = 0, g10 = 0, g11 = 0, g12 = 0;
    double g13 = 0, g14 = 0;
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
    double cmult = 0;

    // Values for expressions and reports.
    double outVgs = 0, outVds = 0, outVeb = 0, outVbc = 0, outVdg = 0, outVae = 0, outVes = 0;
    double outCgs = 0, outCds = 0, outCdg = 0, outCeb = 0, outCcer = 0, outCmult = 0;
    double outQgs = 0, outQds = 0, outQdg = 0, outQeb = 0, outQcer = 0, outQmult = 0;
    // The charge terms' companion conductances (a0 × capacitance; 0 outside transient work).
    double outGcgs = 0, outGcds = 0, outGcdg = 0, outGceb = 0, outGccer = 0, outGcmult = 0;
    // Currents of the model and the terminal currents into the device (collector, gate, emitter).
    CCurrentRecord iqgs, iqds, iqdg, iqeb, iqcer, iqmult, ibss, icss, imult, imos, it;
    CCurrentRecord collectorRecord, gateRecord, emitterRecord;

    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;
};

class CIgbtHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    CIgbtDevice* NewInstance();

    int SetupDevices() override;
    int LoadDevices() override;
    // Devices without IC= on their element line take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    // The accepted point's base-collector and emitter-base voltages become the start of the next
    // point's charges that grow by steps.
    void ShiftHistory(CThread& run) override;
    // A device's record of the state-variables file (kIgbtStateRecord doubles): vds and veb of the
    // last accepted point, from which the next point's charges grow, and vgs and vae of the last
    // load; the next load's limiting starts from the four.
    void PutStateRecords(double* records) const override;
    void TakeStateRecords(CThread& run, const double* records) override;
    // Refuses a model in use whose value would leave the equations without meaning: a parameter of
    // the catalogue that must be positive (AGD, AREA, BVF, BVN, CGS, COXD, JSNE, KF, KP, MUN, MUP,
    // WB) given as 0 or below, or a base doping or lifetime that is not positive. 0, or 15055 after
    // the reported errors.
    int CheckModels(double celsius) override;
    int UpdateTemperature(double celsius) override;
    // The small-signal block of the operating point (fourteen conductances and ω × five
    // capacitances), or the powers and terminal currents of the solution.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }

private:
    int LoadIgbt(CThread& run, CIgbtDevice& igbt);
    void UpdateIgbtTemperature(CThread& run, CIgbtDevice& igbt, double celsius);
};

// Makes the IGBT of a netlist element (pins collector, gate, emitter): model by "MODEL" (NIGBT),
// value text "[AREA=a] [WB=w] [AGD=a] [KP=k] [TAU=t] [OFF] [TEMP=t] [IC=vgs[,vae[,vds[,veb]]]]"
// (TEMP is not used: the model gives the temperature), the internal nodes "_BASE_INT" and
// "_EMIT_INT". 0, 15002, or 15055 after a reported error.
int ExpandIgbt(CThread& run, CCirRecord& element);

// Installs ExpandIgbt for the IGBT component kind (the family registry calls it).
void InstallIgbtExpanders();

std::span<const DeviceOutputName> IgbtOutputNames();
