/*
 * Writes or reads the Info-page switches of new schematic and new text circuits through one shared
 * routine, whose direction file->mode decides. It works directly on the sets that
 * InfoPageDefaults() gives out, so what is read becomes the default at once.
 */
#include "app/info_page_sections.h"

#include "app/settings_file.h"
#include "circuit/listing_settings.h"
#include "cirdata/circuit.h"

#include <strings.h>

#include <iterator>

namespace {

int ExchangeInfoSwitches(CSettingsFile* file, CInfoPageSettings& settings)
{
    if (file->mode == kStreamWrite) {
        for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
            file->WriteBool(kInfoPageSettingKeys[i], settings.*kInfoPageSettingFields[i]);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // Keys and fields are parallel arrays: index i must mean the same switch in both. An
        // unknown key matches nothing and is ignored.
        for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
            if (strcasecmp(key, kInfoPageSettingKeys[i]) == 0)
                settings.*kInfoPageSettingFields[i] = strcasecmp(value, "True") == 0 ? 1 : 0;
    });
}

} // namespace

int ExchangeCirInfoPage(CSettingsFile* file)
{
    return ExchangeInfoSwitches(file, InfoPageDefaults(kDocSchematic));
}

int ExchangeTxtrInfoPage(CSettingsFile* file)
{
    return ExchangeInfoSwitches(file, InfoPageDefaults(kDocText));
}

void ResetInfoPageDefaults()
{
    InfoPageDefaults(kDocSchematic) = CInfoPageSettings{};
    InfoPageDefaults(kDocText) = CInfoPageSettings{};
}
