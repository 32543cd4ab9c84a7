#include "support/demo_player.h"

namespace {
CDemoPlayer* g_demo = nullptr;
int g_busy = 0;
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
    ++g_busy;
}

int DemoEventEnd()
{
    return --g_busy;
}

int DemoBusyCount()
{
    return g_busy;
}
