// The settings a text sheet edits, window-free: one block for every free text (analysis-window
// Text objects now, schematic grid texts with the same block), the rules its pages apply when they
// read their controls, and the transfer between the block and an analysis Text object.
#pragma once
#include "platform/draw_styles.h"
#include "plots/plot_object.h"

#include <cstdint>
#include <string>

struct CTextSettings {
    bool flagMode = false;          // a schematic flag: no formula, pin or enable controls
    FontSpec font{};
    uint8_t borderWeight = 1;       // 1 .. 10; 0 counts as 1
    std::string text;               // the plain text (also the plain form of rich text)
    std::string rtfText;            // present only for rich text
    uint32_t borderColor = 0;
    uint32_t backgroundColor = 0xFFFFFF;   // kColorNone: none
    int32_t angle = 0;
    bool enabled = false;
    bool formula = false;
    uint8_t anchorV = kAnchorTop;
    uint8_t anchorH = kAnchorLeft;
    bool gridSnap = true;
    bool pin = false;
    std::string delimiters;         // two characters at most
};

// The magnitude of the text's integer value modulo 360 ("-450" 90, "720" 0; no number 0).
int normalize_angle_text(const char* text);
// The delimiters a delimiter box stores: its first two characters, "[]" for an empty box.
std::string DelimitersFromBox(const std::string& box);
// The text without the line ends (CR, LF) at its end.
std::string WithoutTrailingLineEnds(std::string text);
// An analysis Text object into the block and back (font, border weight and colour, fill, angle,
// text, RTF text, delimiters, formula flag, both anchors). Storing sets the font's fixed line height
// to 0 and recomputes the rotation.
void LoadTextSettings(CTextSettings& settings, const CPlotObject& object);
void StoreTextSettings(const CTextSettings& settings, CPlotObject& object);
