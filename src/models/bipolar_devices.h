// The bipolar transistor family (NPN, PNP and lateral PNP): instances, the family header and the
// expansion of Q elements. Equations in models/bipolar_equations.h.
//
// Nodes: the external collector, base, emitter and substrate; the internal collector C' (behind
// RC), base B' (behind RB), emitter E' (behind RE) and, with quasi-saturation (RCO > 0), the
// intrinsic collector C'' behind the epitaxial region. An internal node that a zero resistance
// does not call for is its external node. The substrate junction lies between the substrate and C'
// (NPN, PNP) or B' (lateral PNP); three-terminal parts have their substrate on ground.
//
// States (7 per instance, 4 levels each): 0 QBE, 1 QBC, 2 QCS (the three truncation tests), 3 QBX
// (the part of CJC from the external base), 4 the excess-phase transport current, 5 and 6 the
// epitaxial charges Qo and Qw.
//
// Load of one transistor:
//   junction voltages (by iteration mode) -> limit vbe, vbc, (vbn, vsub) -> transport, base
//   resistance -> [charges; companion currents in transient work] -> convergence test
//   -> every branch into a local conductance block and right-hand side -> stamps in set-up order
//   -> terminal currents and power from the voltages loaded with.
// Bypass (transient iterations after the predictor, from the third load of a solve): when the
// junction voltages, the base resistance's voltage and the predicted collector and base currents
// lie within the bypass tolerance of the last evaluation, its local system is stamped again and
// nothing is evaluated; the charges move along that evaluation's capacitances to the present
// voltages (the companion currents this changes leave the stamped equivalents as they were).
#pragma once
#include "models/device_parts.h"
#include "solver/integration.h"
#include "solver/load_helpers.h"
#include "solver/stamping.h"
#include "models/bipolar_equations.h"
#include "run/device_header.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CCirRecord;
class CThread;
struct CModel;

// The charge states of a transistor, in state units from its first state.
enum BipolarState : int {
    kStateQbe = 0, kStateQbc, kStateQcs, kStateQbx, kStateExcessPhase, kStateQo, kStateQw, kBipolarStates
};

// States per transistor; the step estimate tests QBE, QBC and QCS.
inline constexpr CFamilyTraits kBipolarTraits{.family = kFamilyBipolar, .statesPerInstance = kBipolarStates,
                                              .truncation = TruncationRule::kFirstThree, .stateRank = 50,
                                              .setUpRank = 140,
                                              .acRank = 120, .acPowerRank = 100,
                                              .noiseRank = 60, .noiseEntries = 6, .stateFileRank = 260,
                                              .noiseReportRank = 20, .reportRank = 40};

// Local node slots of a transistor.
enum BipolarSlot : int {
    kQC = 0, kQB, kQE, kQS, kQCp, kQBp, kQEp, kQCi, kBipolarSlots
};

struct CBipolarDevice : CDeviceInstance, CStateOwner {
    int TerminalNode(char pin) const override;
    CCurrentRecord* TerminalCurrent(const char* name) override;
    double* OutputValue(const char* name) override;
    int32_t ExprFamily() const override;
    int ChargeStateIndex(const char* name) const override;

    // Node numbers by slot (0 is ground).
    int32_t nodes[kBipolarSlots] = {};
    int32_t polarity = 1;        // +1 NPN, −1 PNP and LPNP
    int32_t substrateSign = 1;   // the substrate junction: +1 from S to its node, −1 the other way
    int32_t substrateSlot = kQCp;   // C' (vertical) or B' (lateral PNP)
    bool quasiSaturation = false;
    double area = 1.0;           // already multiplied by M
    double multiplier = 1.0;
    int32_t off = 0;
    int32_t icGiven = 0;
    double icVbe = 0.0, icVce = 0.0;
    CCirRecord* element = nullptr;
    // The slot pairs of the reserved matrix elements, in reservation order, and the same as
    // offsets into a row-major slot matrix (what the load adds, in the same order).
    std::vector<std::pair<uint8_t, uint8_t>> pattern;
    std::array<uint8_t, kBipolarSlots * kBipolarSlots> patternOffsets{};

    // Set by the temperature update.
    CBipolarParams params;
    CBipolarTemperatureValues atTemperature;
    CBipolarScaled scaled;   // atTemperature times the area
    double criticalVoltage = 0.0;
    double substrateCriticalVoltage = 0.0;

    // Junction voltages of the last load (device polarity) and what the convergence test predicts from.
    double vbe = 0, vbc = 0, vbx = 0, vsub = 0, vbn = 0;
    CAcceptedVoltages<2> accepted;   // vbe and vbc of the last two accepted time points
    double cc = 0, cb = 0, isub = 0;                 // intrinsic collector and base, substrate current
    double iepi = 0, diepidvbc = 0, diepidvbn = 0;   // epitaxial current (quasi-saturation)
    double dccdvbe = 0, dccdvbc = 0, dcbdvbe = 0, dcbdvbc = 0, dcbdvbn = 0, dccdvbn = 0;
    double vx = 0;   // vB − vB' of the last evaluation (the base resistance's slopes follow it)

    // The local system the last evaluation stamped: the conductances in the pattern's order and the
    // right-hand side by slot. A bypassed load stamps it again.
    std::array<double, kBipolarSlots * kBipolarSlots> keptStamps{};
    std::array<double, kBipolarSlots> keptRhs{};
    bool systemKept = false;
    // The voltages vbe, vbc, vbx, vsub and vbn the charge states stand at: those of the last
    // evaluation, or of the last bypassed load, which moves the charges along the capacitances of
    // that evaluation.
    std::array<double, 5> chargesAt{};

    // Small-signal values at the last load (what the AC and noise work read).
    double gpi = 0, gmu = 0, gm = 0, go = 0, gx = 0, gsub = 0;
    double gc = 0, ge = 0;               // area/RC, area/RE
    double geqcb = 0;                    // d(QBE)/d(vbc), farads
    double gccs = 0, geqbx = 0;          // companion conductances of the substrate and QBX charges
    double cbe = 0, cbc = 0, cbx = 0, ccs = 0;
    double betaDc = 0, betaAc = 0, rpi = 0, rx = 0, ro = 0, ft = 0;
    double qbs = 0;                      // the substrate charge
    // The forward transport's slopes (a bypassed load moves the excess-phase state along them) and
    // the epitaxial charges' capacitances.
    double forwardDvbe = 0, forwardDvbc = 0;
    double dqo = 0, dqw = 0;

    // Terminal currents (into the device) and power.
    CCurrentRecord ib, ic, ie, is;
};

class CBipolarHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    CBipolarDevice* NewInstance();

    // Devices whose element line gives no IC= take their initial voltages from the solution.
    void TakeInitialConditions(const double* solution) override;
    int LoadDevices() override;
    int SetupDevices() override;
    // The small-signal stamp of the operating point: the stored gpi, gmu, gm, go, gx, gsub, the series
    // conductances and ω × the capacitances, with the excess phase turning gm + go by −ω·TD (the
    // base resistance enters as its conductance gx alone); the powers by element and the terminal
    // currents.
    int ACLoad(CThread& run, int flag) override;
    bool KeepsACFixedPart() const override { return true; }
    // Thermal noise of the base, collector and emitter resistances (4kT times area/RB, area/RC,
    // area/RE), shot noise of the collector and base currents (2q|Ic|, 2q|Ib|) and flicker noise of
    // the base current (KF·|Ib|^AF/f), T the device temperature.
    int StampNoise(CThread& run) override;
    // Defaults and limits of every bipolar model in use: RBM not given takes RB; FC ≤ 0.9999,
    // grading coefficients ≤ 0.9, potentials ≥ 0.1, positive emission coefficients and betas.
    int CheckModels(double celsius) override;
    int UpdateTemperature(double celsius) override;
    // Counts the accepted point: each device takes its voltages into its history at its next load.
    void ShiftHistory(CThread& run) override;

private:
    int LoadBipolar(CThread& run, CBipolarDevice& q);
    // A bypassed load at the junction voltages given: the charge states follow the capacitances of
    // the last evaluation to them (their companion currents anew), and the local system of that
    // evaluation is stamped again.
    int RestampBipolar(CThread& run, CBipolarDevice& q, const std::array<double, 5>& voltages);
    uint32_t acceptedPoints_ = 0;
    void UpdateBipolarTemperature(CThread& run, CBipolarDevice& q, double celsius);
};

// What a non-convergence report line of a transistor prints beside the value (kinds 15 to 17: its
// collector, base or substrate current).
void ReadBipolarNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);

// Makes the transistor of a netlist element of kind 6, 7 (three pins), 36 or 38 (with substrate):
// pins C B E [S], model by "MODEL", value text "[area] [AREA=a] [M=m] [OFF] [IC=vbe[,vce]]
// [TEMP=t]". 0, 15002, or 15055 after a reported error.
int ExpandBipolar(CThread& run, CCirRecord& element);

void InstallBipolarExpanders();
