#include "app/settings_file.h"

#include "app/global_settings_section.h"
#include "app/palette_settings.h"
#include "app/path_settings.h"
#include "app/window_settings.h"
#include "support/recent_list.h"

#include <iterator>

namespace {

const SettingsSection kSections[] = {
    {"Main", ExchangeMain},
    {"Global Settings", ExchangeGlobalSettings},
    {"Preferences", ExchangePreferences},
    {"Tabs", ExchangeTabs},
    {"ErrorBar", ExchangeErrorBar},
    {kLastLoadedFilesSection, SerializeRecentFiles},
    {"Current Files", ExchangeCurrentFiles},
    {"Palettes", ExchangePalettes},
    {"Path Groups", ExchangePathGroups},
};

} // namespace

int SerializeRecentFiles(CSettingsFile* file)
{
    if (file->skipSections)
        return file->SkipSection();
    return RecentFiles().Serialize(file, 0);
}

const SettingsSection* SettingsSections(int* count)
{
    if (count)
        *count = static_cast<int>(std::size(kSections));
    return kSections;
}
