// The animated switches of a schematic operated by the user: a double-click on the contacts of an
// SPST, SPDT or DPST switch or of a digital switch turns it to its other state, and every other
// switch of its group follows (a GROUP text with a leading "!" or "NOT " is the group inverted).
//
//   SPST, DPST  STATE "Open" <-> "Closed"    SPDT  "Down" <-> "Up"    digital switch  "0" <-> "1"
//
// The next run uses the new states; in Dynamic AC and DC the edit runs the mode again, as any edit
// does.
#pragma once
#include "circuit/circuit_edits.h"

#include <string>

class CCTDoc;
class CCirRecord;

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

// "Switch": the switch turns to its other state (a part without STATE takes the on state) and
// every other shown switch of its group takes the group's state, one undo step. 0, or 15055 after
// its message (nothing changes): a document that is no schematic, a part that is not one of its
// animated switches.
int ToggleAnimatedSwitch(CCTDoc& document, const CCirRecord& part);
