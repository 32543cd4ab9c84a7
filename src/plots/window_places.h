// Where the windows of an analysis stand and how its numeric output is shown: the placement of the
// analysis window, of its probe window and of the numeric-output text window, and the numeric
// output's font, as the kind's window section of a circuit file keeps them ("Window Placement",
// "Window Placement in Probe", "Num Out Window Placement", "Num Out Font"). The value texts are
// those of the sectioned files; a text that does not read as its form is refused, so that a
// damaged key leaves the default.
#pragma once
#include "platform/draw_styles.h"
#include "platform/win_geometry.h"

#include <cstdint>
#include <string>

// A text window's font as a file names it. The face is kept by its name: the program's face table
// (platform/draw_styles.h), which older circuit files write whole, gains no name until a window
// uses the font.
struct CTextFont {
    int16_t height = 10;      // points; a negative height is pixels
    uint8_t styleBits = 0;    // kFontBold ...
    uint32_t color = 0;       // kColorNone: the window's own text colour
    std::string face = "Courier New";
    bool operator==(const CTextFont&) const = default;
};

// The program's numeric-output font: "Courier New", 10 points, black.
inline CTextFont DefaultNumericOutputFont() { return CTextFont{}; }

struct CAnalysisWindowPlaces {
    WinPlacement window;           // the analysis window; length 0: none saved
    WinPlacement probe;            // the probe window
    WinPlacement numericOutput;    // the numeric-output text window
    CTextFont numericOutputFont = DefaultNumericOutputFont();
};

bool SamePlacement(const WinPlacement& a, const WinPlacement& b);

// A placement's text: ten integers "%d,%d, %d,%d, %d,%d, %d,%d,%d,%d" (flags, show command, the
// minimised and maximised corners, the normal rectangle); "" for none saved.
std::string PlacementText(const WinPlacement& placement);
// Reads such a text: true when it holds exactly ten integers and a normal rectangle that is not
// empty; otherwise false with why in *reason and the placement unchanged.
bool ReadPlacementText(const std::string& text, WinPlacement* placement, std::string* reason);

// A font's text "Height=%d,FStyle=%d,Color=%s,Name=%s", its colour written "#RRGGBB" (red first)
// or "None".
std::string FontText(const CTextFont& font);
// Reads such a text over the font: each item present is taken. False, with why in *reason and the
// font unchanged, when it names none of the items or an item's value does not read (a height or
// style that is no integer, an empty face name, a colour that is neither "None", "#RRGGBB" nor a
// palette number). A height of 0 reads only with zeroHeight: a font whose height is its face's
// own (a window font made without saved preferences) writes "Height=0".
bool ReadFontText(const std::string& text, CTextFont* font, std::string* reason, bool zeroHeight = false);
