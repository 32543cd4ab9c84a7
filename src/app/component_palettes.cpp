/*
 * Exchanges the palette names held in the window settings with the settings file, and finds the
 * components of a palette. Membership is not cached: each query walks the definitions of the
 * libraries loaded at that moment and compares the palette bits of their mask.
 */
#include "app/component_palettes.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "components/comp_def.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

CComponentPalettes::CComponentPalettes()
{
    ResetPaletteNames();
}

void CComponentPalettes::ResetPaletteNames()
{
    names = {"Analog", "Analog Models", "Digital", "Digital ICs", "Palette 5",
             "Palette 6", "Palette 7", "Palette 8", "Palette 9"};
}

CComponentPalettes& ComponentPalettes()
{
    return WindowSettings().palettes;
}

int ExchangeComponentPalette(CSettingsFile* file)
{
    CComponentPalettes& palettes = ComponentPalettes();
    if (file->mode == kStreamWrite) {
        // Keys count from 0 while palettes count from 1, so "Bar 4" holds the name of palette 5.
        for (int i = 0; i < kPaletteCount; ++i)
            file->WriteKeyStr(("Bar " + std::to_string(i)).c_str(), palettes.names[static_cast<size_t>(i)]);
        return file->status;
    }
    if (file->skipSections)
        return file->SkipSection();
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        if (strncasecmp(key, "Bar ", 4) != 0 || !*value)
            return;
        const char* digits = key + 4;
        while (*digits == ' ')
            ++digits;
        // strtol would take a sign as well; asking for a digit first refuses "Bar -1" and a key
        // without a number.
        if (!std::isdigit(static_cast<unsigned char>(*digits)))
            return;
        char* end = nullptr;
        const long index = std::strtol(digits, &end, 10);
        // The number must end the key, so "Bar 3x" is ignored. A number too large for long comes
        // back as its limit and fails the range test.
        if (*end == '\0' && index >= 0 && index < kPaletteCount)
            palettes.names[static_cast<size_t>(index)] = value;
    });
}

int PaletteComponentCount(int number)
{
    // Definitions without a name are counted here but left out by PaletteComponents, so the count
    // can be larger than that list.
    int count = 0;
    for (const auto& file : ComponentFiles())
        for (const CCompDef& definition : file->definitions)
            count += (definition.mask & kCompMaskPalette) == number ? 1 : 0;
    return count;
}

std::vector<CPaletteComponent> PaletteComponents(int number)
{
    std::vector<CPaletteComponent> components;
    for (const auto& file : ComponentFiles())
        for (const CCompDef& definition : file->definitions)
            if ((definition.mask & kCompMaskPalette) == number && !definition.name.empty())
                components.push_back({definition.name, definition.GetDisplayName()});
    return components;
}

// The first match in library order wins. The pointer leads into the library's own list, so it must
// not be kept once the libraries change.
const CCompDef* FindPaletteComponent(int number, const std::string& name)
{
    for (const auto& file : ComponentFiles())
        for (const CCompDef& definition : file->definitions)
            if ((definition.mask & kCompMaskPalette) == number && definition.name == name)
                return &definition;
    return nullptr;
}
