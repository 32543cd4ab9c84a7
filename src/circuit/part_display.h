// What a placed part shows of itself beside its symbol: markers at its pins, the names of its
// pins, the pin numbers of its package, and the current, power and condition of the last run.
// The circuit file keeps them as keys of the part's "Comp" section: "Style=ShowPinText",
// "ShowPinMarkers=True", "ShowPackagePins=True" when on (off when absent), "ShowCurrent=False",
// "ShowPower=False", "ShowCondition=False" when off (on when absent).
#pragma once

class CCirRecord;

enum class CPartDisplay { kPinMarkers, kPinNames, kPinNumbers, kCurrent, kPower, kCondition };
constexpr int kPartDisplayCount = 6;

// Whether the part shows it, as its file keys say.
bool PartDisplays(const CCirRecord& part, CPartDisplay display);
// Writes the key that makes the part show it or not. A key that already says so is left as it
// stands; a new key goes where the section writes it (after "Name", or after "Enable" for the
// package pins).
void SetPartDisplay(CCirRecord& part, CPartDisplay display, bool on);
