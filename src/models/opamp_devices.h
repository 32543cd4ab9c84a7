// The op-amp family (X elements that name an OPA model; pins: plus input, minus input, VEE, output,
// VCC; "Opamp" family).
//
// The model's LEVEL chooses the amplifier:
//   1  one transconductance stage: a current g·V(+,−) into Rout from the output to ground,
//      g = A / Rout, Rout = ROUTDC + ROUTAC; DC gain A.
//   2  three stages of the same transconductance g = A^(1/3) / Rout, each into Rout to ground, the
//      first two with a capacitor to ground (internal nodes _INT and _INT_1): the first pole
//      f1 = GBW / A and the second pole GBW / tan(θ), θ = π − atan(A) − PM (a phase margin of PM at
//      the unity-gain frequency GBW). The first stage's current is limited to k·SRP·C1 upwards and
//      k·SRN·C1 downwards (k = A^(−2/3)): its node then slews at k·SR, the output at SR. That
//      node is held within 5 % beyond the swing seen through the later stages (1.05·VPS·k,
//      1.05·VNS·k) by a stiff conductance beyond: an output held at its limit then recovers at
//      the slew rate rather than after discharging a first pole driven far beyond its range.
//   3  the macromodel of G. R. Boyle, B. M. Cohn, D. O. Pederson and J. E. Solomon, "Macromodeling
//      of integrated circuit operational amplifiers", IEEE J. Solid-State Circuits SC-9(6), 1974:
//      a differential pair (NPN, PNP or p-channel JFET), a gain stage with the Miller capacitor C,
//      an output stage with voltage and current limits, built of ordinary elements (sources,
//      polynomial sources, R, C, diodes, transistors) as a generated subcircuit (BoyleMacroText)
//      that a second X element, made beside the op-amp with its five nodes, calls; its values from
//      ComputeBoyleValues at 27 °C. The op-amp itself then stamps nothing: it keeps the pins for
//      the terminal voltages (VPM ...).
// At levels 1 and 2 the last stage's current is held within VNS/Rout and VPS/Rout, so that the
// open output stays within the model's voltage swing VNS ... VPS; each stage is piecewise linear,
// and its transconductance at the operating point (g, or 0 while it is held) is what the AC stamp
// uses.
#pragma once
#include "models/device_output_names.h"
#include "models/device_parts.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <span>
#include <string>

class CCirRecord;
class CThread;
struct CModel;

// Model parameter indexes of the OPA model.
enum OpampParam : int {
    kOpaLevel = 0,
    kOpaType = 1,
    kOpaC = 2,
    kOpaA = 3,
    kOpaRoutAc = 4,
    kOpaRoutDc = 5,
    kOpaVoff = 6,
    kOpaIoff = 7,
    kOpaSrp = 8,
    kOpaSrn = 9,
    kOpaIbias = 10,
    kOpaVee = 11,
    kOpaVcc = 12,
    kOpaVps = 13,
    kOpaVns = 14,
    kOpaCmrr = 15,
    kOpaGbw = 16,
    kOpaPm = 17,
    kOpaPd = 18,
    kOpaIosc = 19,
    kOpaTMeasured, kOpaTAbs, kOpaTRelGlobal, kOpaTRelLocal,
    kOpaParamCount
};

// The stages are current sources: they join no nodes at DC (their resistors do, in their own family).
inline constexpr CFamilyTraits kOpampTraits{.family = kFamilyOpamp, .setUpRank = 170,
                                            .acRank = 370, .acPowerRank = 220, .stateFileRank = 280,
                                            .reportRank = 270, .noNodePairs = true};

struct COpampDevice : CDeviceInstance {
    // Terminals by letter: 'P' plus input, 'M' minus input, 'E' VEE, 'O' output, 'C' VCC.
    int TerminalNode(char pin) const override;
    // "GM" (each stage's transconductance), "ROUT", "IOUT" (the output stage's current into the
    // output at the last load).
    double* OutputValue(const char* name) override;

    int32_t plus = 0;
    int32_t minus = 0;
    int32_t vee = 0;
    int32_t output = 0;
    int32_t vcc = 0;
    int32_t level = 1;          // the model's LEVEL; other than 1 and 2 the family stamps nothing
    int32_t internal[2] = {};   // level 2: the first and second stage's nodes
    double g = 0.0;             // the transconductance of each stage
    double rout = 0.0;
    // Current limits of the first stage (level 2) and of the last stage (both levels), in amperes
    // into the stage's node.
    double firstLow = 0.0;
    double firstHigh = 0.0;
    double lastLow = 0.0;
    double lastHigh = 0.0;
    // Level 2: the first stage's node limits and the conductance that holds it beyond them.
    double nodeLow = 0.0;
    double nodeHigh = 0.0;
    double nodeClamp = 0.0;
    // Set by the load: each stage's transconductance at the operating point and its region (−1 held
    // at the low limit, 0 linear, +1 held at the high limit).
    double stageG[3] = {};
    int8_t region[3] = {};
    double nodeG = 0.0;         // the holding conductance at the operating point (0 within limits)
    int8_t nodeRegion = 0;
    double outputCurrent = 0.0;
};

// The family's device.variable list.
std::span<const DeviceOutputName> OpampOutputNames();

class COpampHeader : public CDeviceHeader {
public:
    int SetupDevices() override;
    int LoadDevices() override;
    // The stages' transadmittances −g from their controlling pair into their node; the power each
    // stage generates.
    int ACLoad(CThread& run, int flag) override;
};

// The element values of the level-3 macromodel.
struct CBoyleValues {
    int type = 1;          // 1 NPN, 2 PNP, 3 JFET input pair
    double c2 = 0.0;       // the Miller capacitor (the model's C)
    double ic = 0.0;       // collector (drain) current of each input device
    double iee = 0.0;      // tail current (negative for TYPE 2 and 3: it flows from VCC)
    double rc = 0.0;       // RC1 = RC2
    double re = 0.0;       // RE1 = RE2
    double ree = 0.0;      // tail resistor
    double c1 = 0.0;       // between the collectors: the second pole
    double ce = 0.0;       // tail capacitor: the slew-rate asymmetry
    double ga = 0.0;       // gain-stage transconductance
    double gcm = 0.0;      // common-mode transconductance
    double r2 = 100000.0;  // gain-stage resistor
    double gb = 0.0;       // output-stage current gain (per ampere of the controlling currents)
    double ro2 = 0.0;      // ROUTDC − ROUTAC
    double routac = 0.0;
    double rp = 0.0;       // supply resistor for the quiescent dissipation
    double vc = 0.0;       // VCC − VPS
    double ve = 0.0;       // VNS − VEE
    double vlp = 0.0;      // 1000·IOSC: the output current limits, as volts of the 1 kΩ sense
    double vln = 0.0;
    double beta1 = 0.0;    // BF of Q1 and Q2, or BETA of J1 and J2
    double beta2 = 0.0;
    double is1 = 0.0;      // the first input device's saturation current
    double is2 = 0.0;      // the second's (the offset voltage for bipolar pairs)
    double vto2 = 0.0;     // J2's pinch-off voltage (JFET pairs)
};

// Message ids of the level-3 value checks (each names the part; 15055 after any of them).
enum : int {
    kMsgOpampIbias = 15016,
    kMsgOpampSrp = 15017,
    kMsgOpampZo = 15018,
    kMsgOpampNpnSlew = 15019,
    kMsgOpampPnpSlew = 15020,
    kMsgOpampSrn = 15027,
    kMsgOpampVcc = 15028,
    kMsgOpampVee = 15029,
    kMsgOpampPd = 15050,
    kMsgOpampType = 29987,   // a TYPE other than 1, 2 and 3 at level 3
    kMsgOpampPhaseMargin = 31463,     // level 2: PM outside 0 < PM < 90 (the second pole would not be one)
    kMsgOpampGainBandwidth = 31464,   // A (levels 1, 2) or GBW (level 2) not above 0
    kMsgOpampOutputResistance = 31468,   // levels 1, 2: ROUTDC + ROUTAC not above 0
};

// The checks of the values levels 1 and 2 divide by: A > 0, ROUTDC + ROUTAC > 0, and at level 2
// GBW > 0 and 0 < PM < 90 degrees. 0, or 15055 after reporting the first failed check against the
// part.
int CheckOpampStageValues(CThread& run, CCirRecord* element, const CModel& model);

// The level-3 values of the model at the temperature (°C). 0, or 15055 after reporting the first
// failed check against the part (partName in the message).
int ComputeBoyleValues(CThread& run, CCirRecord* element, const CModel& model, double celsius,
                       CBoyleValues& values);

// The subcircuit text of the level-3 macromodel: ".SUBCKT name 1 2 3 4 5" (pins +, −, VEE, out,
// VCC) ... ".ENDS", each number written with "%.16g".
std::string BoyleMacroText(const std::string& name, const CBoyleValues& values);

// Called for every X element before its subcircuit is looked up: when its name is no subcircuit
// but an OPA model and the element has five nodes, the element becomes an op-amp (component kind
// 19, its MODEL the name) and, at level 3, gets the generated macromodel's call beside it. Returns
// -1 when the element stays a subcircuit call, else 0, 15002, or 15055 after a reported error.
int TakeOpampCall(CThread& run, CCirRecord& element);

// Called for every op-amp component of a schematic at the same place: at level 3 it gets the
// generated macromodel's call beside it, as an X element does. 0, 15002, or 15055 after a reported
// error.
int TakeSchematicOpamp(CThread& run, CCirRecord& element);

// The text of the generated definition an X element made by TakeOpampCall calls; null for any
// other element.
const char* GeneratedDefinitionText(const CCirRecord& element);

// The expander of row 19 and its installer.
int ExpandOpamp(CThread& run, CCirRecord& element);
void InstallOpampExpanders();
