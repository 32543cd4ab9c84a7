// The animated and display parts, the relay, the DC motor and the loop-gain probe.
//
// Each part is one instance of its own family, which holds the part's pins, settings and the
// small circuit its expansion makes of ordinary devices (0 V sense sources, resistors, an
// inductor, a diode, a current-controlled switch, a function source); the families themselves
// stamp nothing: the run's electrical behaviour is that of those devices, and the part reads its
// sense sources' currents for expressions (I(METER1), IIN(RELAY1) ...) and for its display.
//
//   SPST switch   A --V1-- _S_INT --R1 (RON when STATE is Closed, else ROFF)-- B; R2 R_NODE_GND to ground
//   SPDT switch   A --V1-- _R1_INT --R1-- _R3_INT --V3-- C,  B --V2-- _R2_INT --R2-- _R3_INT
//                 (STATE Up: R1 = RON, R2 = ROFF; otherwise the other way round)
//   DPST switch   A --V-- _R1_INT --R1-- B,  C --V-- _R2_INT --R2-- D (both the switch resistance)
//   meter         Plus --V-- _NodeM --R (0.001 ohm for Amps, else 1/GMIN; INPUT_RESISTANCE)-- Minus
//   bar           Plus --V-- _BAR_INT (no other connection: the bar reads the current of nothing)
//   analog LED    Anode --V-- _PLUS_INT --D-- Cathode, the diode made to carry IF at VF
//   traffic light Red/Yellow/Green --Vn-- _NodeR/_NodeY/_NodeG --Rn R_NODE_GND-- ground
//   relay         Plus Input --V1-- _R_INT --L LIN-- _L_INT --R RIN-- Minus Input;
//                 Plus Output --V2-- _V_INT --W-- Minus Output, W switched by the current of V1
//                 (RON when the coil current has reached ION, ROFF below IOFF, a smooth
//                 change between them; its ISWITCH model "$$$_$$$_WW_$_$_$<n>" is the relay's
//                 own, n its place in the relay family)
//   DC motor      Plus --V1-- _R_INT --R RMOTOR-- _L_INT --L LMOTOR-- Minus;
//                 Velocity: 1/GMIN to ground and the function source V(Plus,Minus)*RPSPV
//   loop-gain probe  named by the stability settings: _ol --Vol (0 V)-- Minus, _ol --Vinj-- Plus,
//                 Iinj from ground into _ol (the tests drive Vinj or Iinj);
//                 any other: Vol, a 0 V source from Plus to Minus
//   digital LED, seven segment: their pins only (no analog circuit).
#pragma once
#include "run/component_expand.h"
#include "run/device_header.h"

#include <cstdint>
#include <string>
#include <vector>

class CCirRecord;
class CThread;
struct CResistorDevice;
struct CSpiceSource;

struct CDisplayPart : CDeviceInstance {
    CDisplayPart();
    ~CDisplayPart() override;

    // By pin letter: 'A' to 'G' of the switches and the seven segment, 'R', 'Y', 'G' of the traffic
    // light, '1' to '4' of the relay's pins; '+' and '-' the two terminals of the others (the
    // relay's output pair).
    int TerminalNode(char pin) const override;
    // "I" (the first sense source), and per kind: "IAB", "ICD" (DPST), "IA", "IB", "IC" (SPDT),
    // "IR", "IY", "IG" (traffic light), "IIN", "IOUT" (relay).
    CCurrentRecord* TerminalCurrent(const char* name) override;
    // "LOW", "HIGH" (meter, bar), "VF", "IF" (LED), "TURNON" (traffic light), "RPSPV" (motor),
    // "RON", "ROFF" (switches, relay), "ION", "IOFF", "LIN", "RIN" (relay).
    double* OutputValue(const char* name) override;

    int32_t kind = 0;                    // the component kind
    std::vector<int32_t> pins;           // in pin order
    std::vector<CSpiceSource*> senses;   // the 0 V sense sources, in the order they were made
    CCirRecord* element = nullptr;
    double low = 0.0, high = 0.0;
    double ron = 0.0, roff = 0.0;
    double lin = 0.0, ion = 0.0, ioff = 0.0, rin = 0.0;
    bool bidirectional = false;
    bool amps = false;                   // a meter that measures current
    std::string scale;                   // a meter's SCALE text
    bool autoScale = false;
    double onThreshold = 0.0;            // LED: VF x 1.001; traffic light: its turn-on voltage
    double forwardCurrent = 0.0;         // LED: IF
    double rpspv = 0.0;                  // motor: revolutions per second per volt
    std::string velocityExpression;      // motor
    bool selected = false;               // loop-gain probe named by the stability settings
    int probeNode = 0;                   // the selected probe's injection node "_ol"
    CSpiceSource* probeCurrent = nullptr;    // its injection current source Iinj
    // The relay's switch control: a record standing for its sense source V1, which the switch
    // finds its controlling branch through.
    CCirRecord* controlRecord = nullptr;
    // The switches' contact resistors (SPST R1; SPDT R1 and R2; DPST R1 and R2), which a switch
    // turned while its run waits takes its new state through.
    std::vector<CResistorDevice*> switchResistors;
};

// A switch turned while a run holds it: its contact resistors take the resistances of the state
// text (SPST, DPST: RON when "Closed", else ROFF; SPDT "Up": R1 RON and R2 ROFF, otherwise the other
// way round), so that the run's next solution uses them. False for a part that is no switch of a run.
bool SetSwitchResistances(CDisplayPart& part, const std::string& state);

// The display parts' header: the parts join nothing themselves (their devices state the pairs) and
// have nothing of their own in the small-signal passes; their registry rows say so
// (CFamilyTraits::noNodePairs, noSmallSignalTerms).
class CDisplayPartHeader : public CDeviceHeader {};

// The expander of the kinds 125, 127, 137 to 145 and 155.
int ExpandDisplayPart(CThread& run, CCirRecord& element);
// The installer of a family's kinds (each family row installs its own).
template <int... Kinds>
void InstallDisplayPartKinds()
{
    (SetComponentExpander(Kinds, &ExpandDisplayPart), ...);
}
