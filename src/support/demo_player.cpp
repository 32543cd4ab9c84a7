/*
 * Keeps the pointer to the current demonstration player, without owning it, and forwards the busy
 * count to it, giving 0 without one.
 */
#include "support/demo_player.h"

namespace {
CDemoPlayer* g_demo = nullptr;
} // namespace

CDemoPlayer* GetDemoPlayer()
{
    return g_demo;
}

void SetDemoPlayer(CDemoPlayer* player)
{
    g_demo = player;
}

void DemoEventBegin()
{
    if (g_demo)
        g_demo->EventBegin();
}

int DemoEventEnd()
{
    return g_demo ? g_demo->EventEnd() : 0;
}

int DemoBusyCount()
{
    return g_demo ? g_demo->BusyCount() : 0;
}
