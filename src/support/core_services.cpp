#include "support/core_services.h"

#include <cstdio>
#include <cstdlib>

namespace {

CRunLookup* g_runLookup = nullptr;

[[noreturn]] void StopForMissingService(const char* name)
{
    std::fprintf(stderr, "Ondrix: the %s service is not installed; start-up must install it before use\n", name);
    std::abort();
}

} // namespace

CRunLookup* InstallRunLookup(CRunLookup* lookup)
{
    CRunLookup* previous = g_runLookup;
    g_runLookup = lookup;
    return previous;
}

CRunLookup& RunLookup()
{
    if (!g_runLookup)
        StopForMissingService("run lookup");
    return *g_runLookup;
}

bool MissingCoreServices(std::string* names)
{
    std::string missing;
    if (!g_runLookup)
        missing += "run lookup";
    if (names)
        *names = missing;
    return !missing.empty();
}
