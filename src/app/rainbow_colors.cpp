/*
 * Holds the plot branch colours in the window settings and passes them to and from the settings
 * file. The getter, the setters and ExchangeRainbow all work on that one list through
 * RainbowColors, so a change made by one is seen by the others.
 */
#include "app/rainbow_colors.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "support/value_text.h"

#include <strings.h>

#include <stdexcept>

const std::vector<uint32_t>& DefaultRainbowColors()
{
    // Built on the first call and shared afterwards. Resetting copies it, so edits to the current
    // list never reach the defaults.
    static const std::vector<uint32_t> colors = {
        0x0000FF, 0x008000, 0xFF0000, 0xFF00FF, 0x0079FE, 0x808000, 0x800080, 0x6C133E, 0x58FF20, 0x0000FF, 0x0079FE,
        0x00FFFF, 0xFF6363, 0xFF00FF, 0xA00080, 0x585858, 0xAB915A, 0x3D6283, 0x9107B8, 0x1DC0CD, 0x4893BF, 0x0D45AC,
        0xBE0CDE, 0x9107B8, 0x8D7DFF, 0x6B39FF, 0x4F00D2, 0x6200C4, 0xF1B4DC, 0xF782F3, 0xF85CCD, 0xBF4079, 0x62FDF5,
        0x44D8FD, 0x2AADFC, 0x0079FE, 0x276CC9, 0x0061F8, 0x3D6283, 0x566189, 0xB0FFB0, 0x98F951, 0x58FF20, 0x54D180,
        0x5CC236, 0x57AE00, 0x009F00, 0x006200, 0xFFC5C5, 0xFF9B9B, 0xFF7F7F, 0xFF6363, 0xE00080, 0xC00080, 0xA00080,
        0x800080, 0xE4E4E4, 0xC8C8C8, 0xACACAC, 0x909090, 0x747474, 0x585858, 0x3C3C3C, 0x202020,
    };
    return colors;
}

std::vector<uint32_t>& RainbowColors()
{
    return WindowSettings().rainbowColors;
}

uint32_t GetRainbowColor(int index)
{
    if (index < 0)
        throw std::invalid_argument("GetRainbowColor: a negative index");
    std::vector<uint32_t>& colors = RainbowColors();
    // RainbowColors hands out a list that callers can empty, so the check is repeated here;
    // without it the modulo would divide by zero. With 64 entries, index 64 gives entry 0 again.
    if (colors.empty())
        colors.push_back(0);
    return colors[static_cast<size_t>(index) % colors.size()];
}

void ResetRainbowColors()
{
    RainbowColors() = DefaultRainbowColors();
}

void SetRainbowColors(const std::vector<uint32_t>& colors)
{
    RainbowColors() = colors;
    if (RainbowColors().empty())
        RainbowColors().push_back(0);
}

int ExchangeRainbow(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        for (uint32_t color : RainbowColors())
            file->WriteColor("Color", color);
        return file->status;
    }
    // The colours are gathered apart and replace the list in one step, so a read does not add to
    // the old entries. A section without a "Color" line leaves the single black entry.
    std::vector<uint32_t> colors;
    const int status = ReadKeyLines(file, [&](const char* key, const char* value) {
        if (strcasecmp(key, "Color") == 0)
            colors.push_back(ParseColor(value));
    });
    SetRainbowColors(colors);
    return status;
}
