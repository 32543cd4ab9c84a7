// The controlling sources of current-controlled sources (F and H elements): the names that the
// element line lists (one, or one per dimension of POLY). The device family finds each source's
// element when the line is expanded, once every element of the circuit is read
// (models/controlled_sources.h), and its branch at set-up.
#pragma once
#include "run/device_instance.h"

#include <string>
#include <vector>

struct CControlSourceEntry {
    std::string name;       // upper case, as read from the element line
};

// The part of an F or H device record that the references need; the device records of the two
// families derive from it.
struct CCurrentControlledSource : CDeviceInstance {
    // Entries 1 to the POLY dimension (1 without POLY), stored from index 0.
    std::vector<CControlSourceEntry> entries;
};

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
