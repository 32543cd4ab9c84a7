// The messages a device family reports against the element it expands: the element's file and line
// go with the message. The element-line readers (netlist/element_lines.h) report through the same
// routine.
#pragma once

class CCirRecord;
class CThread;

constexpr int kMsgMissingNodes = 10908;       // "%EMissing nodes."
constexpr int kMsgNameTooLong = 29954;        // "%EThe name '%s' has %s characters, more than the 99 a name may have."
// The message of a component kind that no device family can expand yet.
constexpr int kMsgKindNotSimulated = 29990;   // "%EThis kind of part cannot be simulated yet."

// Reports the message about an element with the file and line it was read from; returns 15055.
int ReportElementError(CThread* run, CCirRecord* element, int id, const char* argument = "");
// Refuses a name of an element line that is longer than a name may be (kMsgNameTooLong): the whole
// name, its length and the limit; returns 15055.
int ReportNameTooLong(CThread* run, CCirRecord* element, const char* name);
