/*
 * Finds the current run and its message site through installed routines, so this code needs no
 * knowledge of the run class. Each pointer starts null, and lookups then answer null.
 */
#include "support/current_run.h"

CurrentRunErrorTextHook g_currentRunErrorTextHook = nullptr;

namespace {
RunMessageSiteRoutine g_siteOf = nullptr;
CurrentRunRoutine g_currentRun = nullptr;
} // namespace

void SetRunMessageSiteRoutine(RunMessageSiteRoutine routine)
{
    g_siteOf = routine;
}

void SetCurrentRunRoutine(CurrentRunRoutine routine)
{
    g_currentRun = routine;
}

bool CurrentRunRoutineInstalled()
{
    return g_currentRun != nullptr;
}

CRunMessageSite* RunMessageSite(CThread* run)
{
    return run && g_siteOf ? g_siteOf(run) : nullptr;
}

CThread* GetCurrentRunThread()
{
    return g_currentRun ? g_currentRun() : nullptr;
}

std::string* GetCurrentRunErrorText()
{
    // The hook's answer is final, even when null; the site is not tried afterwards.
    if (g_currentRunErrorTextHook)
        return g_currentRunErrorTextHook();
    // A null run passes through RunMessageSite as a null site.
    CRunMessageSite* site = RunMessageSite(GetCurrentRunThread());
    return site ? &site->ErrorText() : nullptr;
}
