#include "netlist/circuit_run.h"

namespace {
CircuitRunRoutine g_circuitRun = nullptr;
} // namespace

void SetCircuitRunRoutine(CircuitRunRoutine routine)
{
    g_circuitRun = routine;
}

bool CircuitRunRoutineInstalled()
{
    return g_circuitRun != nullptr;
}

CThread* GetCircuitDocThread(CCTDoc* document)
{
    return document && g_circuitRun ? g_circuitRun(document) : nullptr;
}
