// The controlling sources of current-controlled sources (F and H elements): the names that the
// element line lists (one, or one per dimension of POLY), and their resolution to the branch of the
// SPICE voltage or current source of that name once the devices of a generation exist.
#pragma once
#include "models/device_instance.h"

#include <cstdint>
#include <string>
#include <vector>

class CCirObject;
class CThread;

// Component kinds the resolution works with.
constexpr int kCompKindISpice = 11;
constexpr int kCompKindVSpice = 30;
constexpr int kCompKindFIofI = 51;
constexpr int kCompKindHVofI = 53;

struct CControlSourceEntry {
    std::string name;       // upper case, as read from the element line
    int32_t branch = -1;    // the branch of the resolved source; -1 until resolved
};

// The part of an F or H device record that the references need; the device records of the two
// families derive from it.
struct CCurrentControlledSource : CDeviceInstance {
    CCirObject* element = nullptr;   // the circuit element of the device, for messages
    int32_t level = 1;               // the circuit level the names are looked up on
    bool resolved = false;
    // Entries 1 to the POLY dimension (1 without POLY), stored from index 0.
    std::vector<CControlSourceEntry> entries;
};

// What the run finds for a controlling source name on a level.
struct CControlSourceMatch {
    CCirObject* element = nullptr;
    int compKind = 0;
    int32_t branch = -1;   // the branch of the element's device
};
// Looks up the element of that name on the level; false when there is none.
using ControlSourceFinder = bool (*)(CThread* run, const char* name, int level, CControlSourceMatch& match);

// Skips " ,()", copies the following run of name characters (letters, digits and _ $ / - + * %) into
// the buffer (at most size - 1 of them; the rest of a longer name is skipped so that it is not read
// as the next name), terminates it and skips " ,()" again. An empty buffer means no name was there.
void ReadPolyName(const char** cursor, char* buffer, int size);

// Whether the text is a number: an optional '+', an optional '-', digits and points (at least one
// digit), an optional exponent (E and an optional sign), then only identifier characters (a scale
// suffix) to the end. The empty text is not a number.
bool IsNumberText(const char* text);

// Reads count controlling source names from the cursor into entries (replacing what they held).
// False, with the entries read so far, when a name is missing or is a number.
bool ReadControlSourceNames(const char** cursor, int count, std::vector<CControlSourceEntry>& entries);
