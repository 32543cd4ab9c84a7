// The exception guard around a device family's load loop: the program's own exception is traced
// under the family's routine name and reported with the device being loaded (the report's status is
// returned); any other exception gives 15111.
#pragma once
#include "models/device_instance.h"
#include "models/device_support.h"
#include "netlist/run_object.h"

// loop(current) runs the loop, keeping current at the device it is loading; its status is returned.
template <typename Loop>
int GuardedDeviceLoad(CThread& run, const char* routine, Loop loop)
{
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, routine, current, [&]() { return loop(current); });
}
