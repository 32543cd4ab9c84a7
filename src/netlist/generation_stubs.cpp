// Stand-ins for the generation steps whose areas are not built yet: each does nothing and succeeds.
// An area that builds its step removes the stand-in here.
#include "netlist/run_object.h"

// ---- macro and subcircuit expansion ----
int CThread::ExpandMacros(int /*flags*/, CCirRecord* /*only*/)
{
    return 0;
}

// ---- analysis commands ----
int CThread::ApplyPlotStatements()
{
    return 0;
}

// ---- circuit information listing ----
void CThread::ListCircuitInfo(int /*status*/)
{
}

// ---- driver ----
int CThread::generate(int /*section*/, int /*flags*/)
{
    return 0;
}

int CThread::generate2(int /*flags*/)
{
    return 0;
}

int CThread::MainGenLoop()
{
    return 0;
}
