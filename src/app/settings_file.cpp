#include "app/settings_file.h"

#include "support/recent_list.h"

#include <iterator>

namespace {

const SettingsSection kSections[] = {
    {kLastLoadedFilesSection, SerializeRecentFiles},
};

} // namespace

const SettingsSection* SettingsSections(int* count)
{
    if (count)
        *count = static_cast<int>(std::size(kSections));
    return kSections;
}
