#include "netlist/user_break.h"

#include "support/keys_and_sounds.h"

CUserBreakState UserBreak;

namespace {
CUserBreakHooks g_hooks;

bool Ask(bool (*hook)())
{
    return hook && hook();
}

uint8_t UpperKey(int key)
{
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    return static_cast<uint8_t>(key);
}
} // namespace

CUserBreakHooks SetUserBreakHooks(const CUserBreakHooks& hooks)
{
    CUserBreakHooks previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

int CheckUserBreak(int n)
{
    if (n < 1)
        n = 1;
    UserBreak.callCounter = (UserBreak.callCounter + 1) % n;
    if (UserBreak.callCounter != 0)
        return UserBreak.pendingKey;
    const bool script = Ask(g_hooks.scriptRunActive);
    if (Ask(g_hooks.dynamicMode) && !script && !Ask(g_hooks.optimizerDriven))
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
        if (g_hooks.pause)
            g_hooks.pause();
        return 0;
    case kKeyEscape:
        UserBreak.stopFlag1 = 1;
        UserBreak.stopFlag2 = 1;
        return kKeyEscape;
    case kKeyWatchToggle:
        // A P that is not taken is not kept pending either: a pending key is returned without
        // reading the keyboard, so it would hide a later Esc.
        UserBreak.pendingKey = 0;
        if (Ask(g_hooks.inputLocked) || !Ask(g_hooks.hasCurrentAnalysis) || script)
            return kKeyWatchToggle;
        if (g_hooks.toggleWatch)
            g_hooks.toggleWatch();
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
