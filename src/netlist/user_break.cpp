#include "netlist/user_break.h"

#include "support/core_services.h"
#include "support/keys_and_sounds.h"

CUserBreakState UserBreak;

namespace {
CServiceSlot<CUserBreakSite> g_site("user-break site");

uint8_t UpperKey(int key)
{
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    return static_cast<uint8_t>(key);
}
} // namespace

CUserBreakSite* SetUserBreakSite(CUserBreakSite* site)
{
    return g_site.Install(site);
}

bool UserBreakSiteInstalled()
{
    return g_site.Installed();
}

int CheckUserBreak(int n)
{
    if (n < 1)
        n = 1;
    UserBreak.callCounter = (UserBreak.callCounter + 1) % n;
    if (UserBreak.callCounter != 0)
        return UserBreak.pendingKey;
    CUserBreakSite& site = g_site.Get();
    const bool script = site.ScriptRunActive();
    if (site.DynamicMode() && !script && !site.OptimizerDriven())
        return UserBreak.pendingKey;
    if (UserBreak.pendingKey)
        return UserBreak.pendingKey;
    const int key = PeekKeyMessages();
    if (!key)
        return 0;
    UserBreak.pendingKey = UpperKey(key);
    switch (UserBreak.pendingKey) {
    case kKeyPause:
        UserBreak.pendingKey = 0;
        if (script)
            return kKeyPause;
        site.PauseAnalysis();
        return 0;
    case kKeyEscape:
        UserBreak.stopFlag1 = 1;
        UserBreak.stopFlag2 = 1;
        return kKeyEscape;
    case kKeyWatchToggle:
        // A P that is not taken is not kept pending either: a pending key is returned without
        // reading the keyboard, so it would hide a later Esc.
        UserBreak.pendingKey = 0;
        if (site.InputLocked() || !site.HasAnalysisView() || script)
            return kKeyWatchToggle;
        site.ToggleWatch();
        return 0;
    default:
        UserBreak.pendingKey = 0;
        return 0;
    }
}

void ResetUserBreak()
{
    UserBreak.pendingKey = 0;
    UserBreak.stopFlag1 = 0;
    UserBreak.stopFlag2 = 0;
}
