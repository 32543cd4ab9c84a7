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
