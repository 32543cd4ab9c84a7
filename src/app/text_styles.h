// Named text styles: font descriptions with a name ("Normal", "Big", "Blue Courier" ...) that a
// text can take in one step. The program keeps one list for the whole run, in the "Master Style"
// section of the settings file, edited on the Style page of the Preferences dialog.
#pragma once
#include "platform/draw_styles.h"

#include <string>
#include <vector>

class CSettingsFile;

struct CTextStyle {
    FontSpec font;
    std::string name;
};

// The list, in the order of the section and of the lists that offer it.
std::vector<CTextStyle>& TextStyles();
// The nine styles of a new installation.
std::vector<CTextStyle> DefaultTextStyles();
// The list becomes the nine default styles.
void ResetTextStylesToDefault();

// The "Master Style" section: one key "Style" per style, its name, height, style bits, colour and
// face as fields. Reading empties the list first; a section without "Style" lines leaves it empty.
int ExchangeMasterStyle(CSettingsFile* file);
