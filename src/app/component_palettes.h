// The nine component palettes as the settings keep them: each palette's name (the settings file's
// "Component Palette" section) and whether it is shown (its bar's record in "tool.dat", ids 14950
// to 14958), and how many components of the loaded libraries belong to each. The palette bars
// themselves are not built yet: the Preferences' "Component Palettes" page edits these values.
#pragma once
#include <array>
#include <string>

class CSettingsFile;

constexpr int kPaletteCount = 9;
constexpr int kPaletteFirstBarId = 14950;

struct CComponentPalettes {
    std::array<std::string, kPaletteCount> names;
    std::array<bool, kPaletteCount> shown{};

    CComponentPalettes();
    // "Analog", "Analog Models", "Digital", "Digital ICs", "Palette 5" ... "Palette 9".
    void ResetPaletteNames();
};

// The program's palettes (kept with the window settings: reset with them).
CComponentPalettes& ComponentPalettes();

// "Component Palette": one key "Bar <n>" (n 0-8) per palette with its name as value (the key alone
// for an empty name). Reading: a key "Bar " (any case) and a number 0-8 with a non-empty value sets
// that palette's name; other keys are ignored.
int ExchangeComponentPalette(CSettingsFile* file);

// The definitions of the loaded component libraries that belong to palette number (1-9).
int PaletteComponentCount(int number);
