// The animated switches and meters of a schematic operated by the user: a double-click on the contacts of an
// SPST, SPDT or DPST switch or of a digital switch turns it to its other state, and every other
// switch of its group follows (a GROUP text with a leading "!" or "NOT " is the group inverted).
//
//   SPST, DPST  STATE "Open" <-> "Closed"    SPDT  "Down" <-> "Up"    digital switch  "0" <-> "1"
//
// The next run uses the new states; a run that waits at a point when a switch turns solves its next
// point with the switch's new resistances. In Dynamic AC and DC the edit runs the mode again, as
// any edit does.
//
// A meter's choices under its dial are clicked the same way: "Digital" or "Analog" sets its
// display, "Volts" or "Amps" what it measures (its INPUT_RESISTANCE cleared: the run gives each
// its own), "Autoscale" turns its automatic range on or off.
#pragma once
#include "circuit/circuit_edits.h"

#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CCircuit;
class CCirRecord;
class CThread;

constexpr int kKindDigitalSwitch = 128;
constexpr int kKindAnimatedSpst = 137;
constexpr int kKindAnimatedSpdt = 138;
constexpr int kKindAnimatedDpst = 139;

bool IsAnimatedSwitch(const CCirRecord& part);

// A switch's group: its GROUP text trimmed, without the mark of inversion (a leading "!", or a
// leading "NOT " of a text with a blank, in any letter case), and whether it carried one.
struct CSwitchGroup {
    std::string name;
    bool inverted = false;
};
CSwitchGroup ParseSwitchGroup(const CCirRecord& part);

// Whether a switch's STATE text is an on state ("Closed", "Up", "1"; any letter case); the STATE
// text of the on or off state of a switch of the kind.
bool SwitchIsOn(const std::string& state);
const char* SwitchStateText(int kind, bool on);

// The switch takes the on or off state of its kind; a run that holds it (waiting at a point) has
// its contact resistors changed to match, or for a digital switch its stimulus's event from the
// point's time (run: the circuit's run, or null). Whether the STATE text changed.
bool SetSwitchState(CCircuit& circuit, CCirRecord& part, bool on, CThread* run);
// Every other shown switch of the source's group takes the group's state: the source's state,
// inverted for a source whose group is inverted and again for a member whose own group is. The ids
// of the switches that changed (none for a source without a group). No undo step: the caller's.
std::vector<int32_t> PropagateSwitchGroup(CCircuit& circuit, const CCirRecord& source, CThread* run);

// "Switch": the switch turns to its other state (a part without STATE takes the on state) and
// every other shown switch of its group takes the group's state, one undo step. 0, or 15055 after
// its message (nothing changes): a document that is no schematic, a part that is not one of its
// animated switches.
int ToggleAnimatedSwitch(CCTDoc& document, const CCirRecord& part);

// A meter's choices under its dial.
enum class CMeterChoice { kDigital, kAnalog, kVolts, kAmps, kAutoscale };

// "Meter": the meter takes the choice ("ANALOG OR DIGITAL" the word; "AMPS OR VOLTS" the word and
// "INPUT_RESISTANCE" empty, unless it says the word already; "AUTOSCALE" "On" <-> "Off", a meter
// without one taking "On"), one undo step; *changed tells whether anything changed (nothing is
// saved when not). 0, or 15055 after its message (nothing changes): a document that is no
// schematic, a part that is no animated meter.
int SetMeterChoice(CCTDoc& document, const CCirRecord& part, CMeterChoice choice, bool* changed);
