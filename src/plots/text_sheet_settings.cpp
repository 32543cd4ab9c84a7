/*
 * Moves the settings of a text object between the edited block and the plot object, and normalises
 * values typed into text controls. The functions keep no state, and load and store mirror each
 * other field by field except where storing adjusts a value.
 */
#include "plots/text_sheet_settings.h"

#include <cstdlib>

int normalize_angle_text(const char* text)
{
    // Parsing stops at the first character that is not part of a number, so "45deg" gives 45. The
    // sign is dropped before the modulo, so "-90" gives 90 and not 270.
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return static_cast<int>(std::labs(value) % 360);
}

std::string DelimitersFromBox(const std::string& box)
{
    return box.empty() ? std::string("[]") : box.substr(0, 2);
}

std::string WithoutTrailingLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

void LoadTextSettings(CTextSettings& settings, const CPlotObject& object)
{
    settings.font = object.font;
    settings.borderWeight = object.style.width;
    settings.borderColor = object.style.border;
    settings.backgroundColor = object.style.fill;
    settings.angle = object.angle;
    settings.text = object.text;
    settings.rtfText = object.rtfText;
    settings.delimiters = object.delimiters;
    settings.formula = object.formula != 0;
    settings.anchorH = object.anchorH;
    settings.anchorV = object.anchorV;
}

void StoreTextSettings(const CTextSettings& settings, CPlotObject& object)
{
    object.font = settings.font;
    // Must follow the font copy, which would otherwise bring the block's line height back.
    object.font.lineHeight = 0;
    // A stored weight of 0 therefore loads back as 1.
    object.style.width = settings.borderWeight == 0 ? 1 : settings.borderWeight;
    object.style.border = settings.borderColor;
    object.style.fill = settings.backgroundColor;
    object.SetAngle(settings.angle);
    object.text = settings.text;
    object.rtfText = settings.rtfText;
    object.delimiters = settings.delimiters;
    object.formula = settings.formula ? 1 : 0;
    object.anchorH = settings.anchorH;
    object.anchorV = settings.anchorV;
}
