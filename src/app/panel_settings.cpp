#include "app/panel_settings.h"

#include "app/settings_file.h"
#include "app/window_settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

const std::array<CPanelType, kPanelRowCount> kPanelTypes = {{
    {2041, "Browse", "Browse"},
    {2051, "Search", "Search"},
    {2045, "Favorites", "Favorites"},
    {2039, "Model", "Model"},
}};

namespace panel_settings {

const char* const kPositionNames[] = {"Left", "Right", "Top", "Bottom"};

struct CSizeKey {
    const char* key;
    int* pair;
};

struct CIntKey {
    const char* key;
    int* value;
};

} // namespace panel_settings

int ExchangePanels(CSettingsFile* file)
{
    using namespace panel_settings;
    CPanelSettings& panels = WindowSettings().panels;
    const CSizeKey sizes[] = {{"sizeHorz", panels.sizeHorz}, {"sizeVert", panels.sizeVert},
                              {"sizeFloat", panels.sizeFloat}};
    const CIntKey splitters[] = {{"BrowseSplitter", &panels.browseSplitter},
                                 {"SearchSplitter", &panels.searchSplitter},
                                 {"FavoritesSplitter", &panels.favoritesSplitter}};
    if (file->mode == kStreamWrite) {
        file->WriteYesNo("Show", panels.show);
        for (int row = 0; row < kPanelRowCount; ++row)
            file->WriteYesNo(kPanelTypes[static_cast<size_t>(row)].settingsName, panels.showFlags[static_cast<size_t>(row)]);
        for (const CSizeKey& size : sizes) {
            char text[32];
            std::snprintf(text, sizeof text, "%d,%d", size.pair[0], size.pair[1]);
            file->WriteKey(size.key, text, 0);
        }
        for (const CIntKey& splitter : splitters)
            file->WriteInt(splitter.key, *splitter.value);
        file->WriteBool("Single Expand", panels.singleExpand);
        const int position = panels.tabPosition;
        file->WriteKey("Buttons", position >= 0 && position < 4 ? kPositionNames[position] : "", 0);
        return file->status;
    }
    int show = 0;   // read before the bar exists: a section without "Show" hides it
    const int status = ReadKeyLines(file, [&](const char* key, const char* value) {
        const int on = strcasecmp(value, "Yes") == 0 || strcasecmp(value, "True") == 0;
        if (strcasecmp(key, "Show") == 0)
            show = on;
        else if (strcasecmp(key, "Single Expand") == 0)
            panels.singleExpand = on;
        else if (strcasecmp(key, "Buttons") == 0) {
            for (int position = 0; position < 4; ++position)
                if (strcasecmp(value, kPositionNames[position]) == 0)
                    panels.tabPosition = position;
        }
        for (int row = 0; row < kPanelRowCount; ++row)
            if (strcasecmp(key, kPanelTypes[static_cast<size_t>(row)].settingsName) == 0)
                panels.showFlags[static_cast<size_t>(row)] = on;
        for (const CSizeKey& size : sizes)
            if (strcasecmp(key, size.key) == 0)
                std::sscanf(value, "%d,%d", &size.pair[0], &size.pair[1]);
        for (const CIntKey& splitter : splitters)
            if (strcasecmp(key, splitter.key) == 0)
                *splitter.value = std::atoi(value);
    });
    if (status == 0)
        panels.show = show;
    return status;
}
