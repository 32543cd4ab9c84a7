// Element lines of SPICE text: the services that turn a line into an element record of the run's
// current level (name, pins bound to scoped node names, component kind and definition, attributes),
// shared by the element handlers of every letter and by subcircuit-call lines.
//
// The handlers themselves are members of CThread (netlist/run_object.h, block "Line dispatch and
// element lines"): AddTwoTerminal (R, L, C), AddDeviceLine (D, I, J, M, Q, S, V, Z and B outside
// SPICE3/HSPICE), AddTransmissionLine (T), AddCurrentSwitchLine (W), AddCouplingLine (K),
// AddDependentSource (E, F, G, H), AddBLine (B), AddTableModelLine (A). A V line whose value
// begins with the word USER or WAV makes a user-file or WAV-file source (models/usrwav_devices.h).
#pragma once
#include "run/element_messages.h"

#include <cstddef>
#include <string>

class CCirRecord;
struct CCirAttrValue;
class CThread;

// Creates an object of the kind as CThread::CreateObjectOfSize does, with room for its first
// attributes and its pins in the record's own block (one block to make and free; the lists outgrow
// the room into blocks of their own); null when memory runs out.
CCirRecord* NewObjectWithRoom(CThread& run, int kind, size_t attributeRoom, size_t pinRoom);

// Bits of the keyword items an element handler allows after its value (ReadElementKeywordItems).
constexpr int kItemFreq = 0x01;
constexpr int kItemCharge = 0x02;
constexpr int kItemFlux = 0x04;
constexpr int kItemNoiseExpression = 0x08;
constexpr int kItemTripDv = 0x10;
constexpr int kItemTripDt = 0x20;

// Message ids of element lines.
constexpr int kMsgUnknownCommand = 10905;     // "%EUnknown command."
constexpr int kMsgNoChebyshev = 10902;        // "%EOndrix does not support CHEBYSHEV."
constexpr int kMsgMeasureBlockOnly = 11036;   // "%EOnly .Measure statements are allowed in a ..."
constexpr int kMsgPartNamesChanged = 10828;   // the driver's warning with the changed-names text
constexpr int kMsgMissingWSource = 10854;     // "%EMissing voltage source in W Switch."
constexpr int kMsgMissingModelName = 29978;   // "%EMissing model name after the nodes of %s."

// Replaces the characters of the element's PART text (part) that are not name characters by '_' and
// records the change (error window, or the changed-names text of the run,
// CThread::changedPartNames).
void CheckPartNameCharacters(CCirRecord* element, CCirAttrValue& part, CThread& run);

// The cursor must stand on '=': it is moved past it and the blanks behind it. Else 11900 with "="
// against the element, and 15055.
int ExpectEquals(CThread* run, const char** cursor, CCirRecord* element);

// Whether the dialect takes the whole rest of an R, L or C line as its value and knows B sources.
bool IsSpice3Dialect(int dialect);
