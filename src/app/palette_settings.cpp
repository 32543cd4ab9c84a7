#include "app/palette_settings.h"

#include "app/settings_file.h"
#include "platform/draw_styles.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr uint32_t kHtmlColorVersion = 9u << 16;   // 9.0: colours as "#RRGGBB"
constexpr const char kKeyPrefix[] = "PALETTE_";
constexpr size_t kKeyPrefixLength = sizeof kKeyPrefix - 1;

} // namespace

int ExchangePalettes(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        for (int i = 0; i < kPaletteSize && file->status == 0; ++i) {
            char key[20];
            std::snprintf(key, sizeof key, "PALETTE_%d", i);
            file->WriteColor(key, PaletteColor(i));
        }
        return file->status;
    }
    if (file->skipSections)
        return file->SkipSection();
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        if (!*value || strncasecmp(key, kKeyPrefix, kKeyPrefixLength) != 0)
            return;
        char* end = nullptr;
        const long index = std::strtol(key + kKeyPrefixLength, &end, 10);
        if (end == key + kKeyPrefixLength || index < kPaletteSmallSize || index >= kPaletteSize)
            return;
        const uint32_t color = file->version >= kHtmlColorVersion
                                   ? ParseHtmlColor(value)
                                   : static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        SetPaletteColor(static_cast<int>(index), color);
    });
}
