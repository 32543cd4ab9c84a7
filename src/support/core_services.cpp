/*
 * Keeps the installed run lookup in one slot and reports whether it is there. Start-up installs it
 * first; RunLookup aborts the program while the slot is empty.
 */
#include "support/core_services.h"

#include <cstdio>
#include <cstdlib>

namespace {

CServiceSlot<CRunLookup> g_runLookup("run lookup");

} // namespace

void StopForMissingService(const char* name)
{
    std::fprintf(stderr, "ondrix: the %s service is not installed; start-up must install it before use\n", name);
    std::abort();
}

CRunLookup* InstallRunLookup(CRunLookup* lookup)
{
    return g_runLookup.Install(lookup);
}

CRunLookup& RunLookup()
{
    return g_runLookup.Get();
}

bool MissingCoreServices(std::string* names)
{
    std::string missing;
    if (!g_runLookup.Installed())
        missing += "run lookup";
    // Overwrites the caller's string, leaving it empty when nothing is missing.
    if (names)
        *names = missing;
    return !missing.empty();
}
