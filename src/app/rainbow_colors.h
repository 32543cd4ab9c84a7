// The rainbow colours: the ordered colours that plots give to the branches of a stepped run when a
// curve asks for one colour per branch. The list is the program's for the whole run, kept in the
// "Rainbow" section of the settings file and edited on the Rainbow page of the Preferences dialog.
// It is never left empty: an empty list gets one black entry.
#pragma once
#include <cstdint>
#include <vector>

class CSettingsFile;

// The list (colours with red in the low byte).
std::vector<uint32_t>& RainbowColors();
// The 64 colours of a new installation, repeats included.
const std::vector<uint32_t>& DefaultRainbowColors();
// The colour of entry index modulo the list's length (an empty list gets one black entry first).
// A negative index is an invalid argument (std::invalid_argument).
uint32_t GetRainbowColor(int index);
// The list becomes the 64 default colours.
void ResetRainbowColors();
// Sets the list, one black entry for an empty one.
void SetRainbowColors(const std::vector<uint32_t>& colors);

// The "Rainbow" section: one key "Color" per entry, in list order. Reading empties the list and
// appends every "Color" line's colour; other keys are passed over.
int ExchangeRainbow(CSettingsFile* file);
