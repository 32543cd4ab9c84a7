// The exception guard around a device family's load loop: the program's own exception is traced
// under the family's routine name and reported with the device being loaded (the report's status is
// returned); any other exception gives 15111.
#pragma once
#include "models/device_instance.h"
#include "models/device_support.h"

class CThread;

// loop(current) runs the loop, keeping current at the device it is loading; its status is returned.
template <typename Loop>
int GuardedDeviceLoad(CThread& run, const char* routine, Loop loop)
{
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, routine, current, [&]() { return loop(current); });
}

// The load loop of a family: load(device) for every instance of the list from head, in order, under
// the guard (exceptions of type Caught are reported with the instance being loaded); the first
// non-zero status ends the loop and is returned.
template <class Device, class Caught = CMathErrorStr, class Load>
int LoadEachDevice(CThread& run, const char* routine, CDeviceInstance* head, Load load)
{
    CDeviceInstance* current = nullptr;
    return GuardedLoad<Caught>(run, routine, current, [&]() {
        for (CDeviceInstance* device = head; device; device = device->next) {
            current = device;
            if (const int status = load(*static_cast<Device*>(device)))
                return status;
        }
        return 0;
    });
}
