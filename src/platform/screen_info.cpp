/*
 * Keeps one process-wide copy of the screen metrics, exchanged by value.
 */
#include "platform/screen_info.h"

namespace {
ScreenInfo g_screen;
} // namespace

ScreenInfo GetScreenInfo()
{
    return g_screen;
}

void SetScreenInfo(const ScreenInfo& info)
{
    g_screen = info;
}
