// The nine component palettes as the settings keep them: each palette's name (the settings file's
// "Component Palette" section) and whether it is shown (its bar's record in "tool.dat", ids 14950
// to 14958), and the components of the loaded libraries that belong to each (a definition names
// its palette, 1-9, in its mask). The palette bars of the main frame (gui/palette_bars.h) list them.
#pragma once
#include <array>
#include <string>
#include <vector>

class CSettingsFile;
struct CCompDef;

constexpr int kPaletteCount = 9;
constexpr int kPaletteFirstBarId = 14950;
// Options > Component Palettes > 1 ... 9: the commands that show and hide the palettes.
constexpr int kPaletteFirstCommand = 17541;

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

// One component of a palette: the definition's name and its display text (the status bar's).
struct CPaletteComponent {
    std::string name;
    std::string displayText;
};
// The components of palette number (1-9): over the libraries loaded so far in order, each
// library's definitions in order (the palettes never load them themselves).
std::vector<CPaletteComponent> PaletteComponents(int number);
// The definition of that name (exact) that belongs to palette number in the loaded libraries; null
// when the libraries no longer hold it.
const CCompDef* FindPaletteComponent(int number, const std::string& name);
