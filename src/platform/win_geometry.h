// Plain geometry records with the layout the settings and circuit files were designed around: a
// rectangle, a point and a saved window placement. The window layer converts them to its own types.
#pragma once
#include <cstdint>

struct WinPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct WinRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A window's saved placement. length is kPlacementLength for a valid record, 0 for "none saved".
struct WinPlacement {
    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    WinPoint ptMinPosition;
    WinPoint ptMaxPosition;
    WinRect rcNormalPosition;
};

constexpr uint32_t kPlacementLength = 44;
static_assert(sizeof(WinPlacement) == kPlacementLength);
