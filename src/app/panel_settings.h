// The component panel's settings (the "Panels" section of the settings file): where its tabs
// stand, whether the bar is shown, whether the Browse tree keeps one branch open, which of the four
// browser panels have a tab, the heights of their previews and the bar's three sizes. The fixed
// table of the panel rows gives their titles and settings names in tab order.
#pragma once
#include <array>

class CSettingsFile;

enum : int { kPanelBrowse, kPanelSearch, kPanelFavorites, kPanelModel, kPanelRowCount };

struct CPanelType {
    int titleId;
    const char* title;
    const char* settingsName;
};
extern const std::array<CPanelType, kPanelRowCount> kPanelTypes;

// The tab positions, in the order of the Panel page's radio buttons and of the "Buttons" values.
enum : int { kPanelTabsLeft, kPanelTabsRight, kPanelTabsTop, kPanelTabsBottom };

struct CPanelSettings {
    int tabPosition = kPanelTabsTop;
    int show = 1;   // a first start shows the panel
    int singleExpand = 1;
    std::array<int, kPanelRowCount> showFlags{1, 1, 1, 1};
    int browseSplitter = 180;
    int searchSplitter = 180;
    int favoritesSplitter = 180;
    // Docked at the top or bottom, docked left or right, floating: width and height (0 none yet).
    int sizeHorz[2] = {0, 0};
    int sizeVert[2] = {0, 0};
    int sizeFloat[2] = {0, 0};
};

// The section routine. Writing gives "Show", the four show flags, the sizes, the splitter heights,
// "Single Expand" and "Buttons"; reading takes the keys in any case, "Yes" and "True" as on and
// anything else as off, a "Buttons" word other than the four positions as no change, and a
// section without "Show" as a hidden bar.
int ExchangePanels(CSettingsFile* file);
