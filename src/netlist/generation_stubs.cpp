// Stand-ins for the generation steps whose areas are not built yet: each does nothing and succeeds.
// An area that builds its step removes the stand-in here.
#include "netlist/run_object.h"

// ---- analog-digital interfaces ----
int CThread::CreateInterfaceElements()
{
    return 0;
}

// ---- node classes ----
int CThread::RemapDigitalNodes()
{
    return 0;
}

// ---- initial conditions ----
int CThread::CompileInitialConditions()
{
    return 0;
}
