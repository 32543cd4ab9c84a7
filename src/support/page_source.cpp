/*
 * Holds the one process-wide pointer to the lookup, null until one is installed.
 */
#include "support/page_source.h"

namespace {

COpenCircuits* g_openCircuits = nullptr;

} // namespace

void SetOpenCircuits(COpenCircuits* circuits)
{
    g_openCircuits = circuits;
}

COpenCircuits* GetOpenCircuits()
{
    return g_openCircuits;
}
