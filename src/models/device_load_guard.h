// The exception guard around a device family's load loop: the program's own exception is traced
// under the family's routine name and reported with the device being loaded (the report's status is
// returned); any other exception gives 15111.
#pragma once
#include "models/device_instance.h"
#include "models/device_support.h"

#include <cstddef>

class CThread;

// loop(current) runs the loop, keeping current at the device it is loading; its status is returned.
template <typename Loop>
int GuardedDeviceLoad(CThread& run, const char* routine, Loop loop)
{
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, routine, current, [&]() { return loop(current); });
}

// Asks the processor for the record two after device while device loads. The records of a family
// lie wherever they were allocated, so the hardware cannot guess where the next one is; on a large
// circuit the loads otherwise wait on memory for much of their time. One load does not last as long
// as a fetch from memory: the record after the next one arrives in time, the next one may not.
template <class Device>
inline void PrefetchNextDevice(const CDeviceInstance* device)
{
    const CDeviceInstance* next = device->next;
    const CDeviceInstance* target = next ? next->next : nullptr;
    if (!target)
        return;
    constexpr size_t kCacheLine = 64;
    const char* bytes = reinterpret_cast<const char*>(static_cast<const Device*>(target));
    for (size_t offset = 0; offset < sizeof(Device); offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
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
            PrefetchNextDevice<Device>(device);
            if (const int status = load(*static_cast<Device*>(device)))
                return status;
        }
        return 0;
    });
}
