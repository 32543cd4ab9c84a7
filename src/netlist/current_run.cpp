/*
 * Fetches the error text through a hook, null until one is set.
 */
#include "netlist/current_run.h"

CurrentRunErrorTextHook g_currentRunErrorTextHook = nullptr;

std::string* GetCurrentRunErrorText()
{
    return g_currentRunErrorTextHook ? g_currentRunErrorTextHook() : nullptr;
}
