// The exception guard around a device family's load loop: the program's own exception is traced
// under the family's routine name and reported with the device being loaded (the report's status is
// returned); any other exception gives 15111.
#pragma once
#include "run/device_instance.h"
#include "models/device_support.h"
#include "run/device_header.h"

#include <cstddef>
#include <vector>

class CThread;

// loop(current) runs the loop, keeping current at the device it is loading; its status is returned.
template <typename Loop>
int GuardedDeviceLoad(CThread& run, const char* routine, Loop loop)
{
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, routine, current, [&]() { return loop(current); });
}

// Asks the processor for a device's record while an earlier one loads. The records of a family lie
// wherever they were allocated, so the hardware cannot guess where the next one is; on a large
// circuit the loads otherwise wait on memory for much of their time.
template <class Device>
inline void PrefetchDevice(const CDeviceInstance* device)
{
    constexpr size_t kCacheLine = 64;
    const char* bytes = reinterpret_cast<const char*>(static_cast<const Device*>(device));
    for (size_t offset = 0; offset < sizeof(Device); offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}

// How many devices ahead a load loop asks for records: one load of a transistor lasts about as
// long as a fetch from memory, so two ahead arrive in time; a resistor or capacitor loads in a
// fraction of it.
inline constexpr size_t kTransistorPrefetchDistance = 2;
inline constexpr size_t kPassivePrefetchDistance = 6;

// Below this many bytes of records a family stays in the processor's cache from one load pass to the
// next, and asking for its records only costs instructions.
inline constexpr size_t kPrefetchFromBytes = 128 * 1024;

// The load loop of a family: load(device) for every instance of the header's list, in order,
// under the guard (exceptions of type Caught are reported with the instance being loaded); the
// first non-zero status ends the loop and is returned.
template <class Device, class Caught = CMathErrorStr, size_t Distance = kTransistorPrefetchDistance, class Load>
int LoadEachDevice(CThread& run, const char* routine, CDeviceHeader& header, Load load)
{
    CDeviceInstance* current = nullptr;
    const std::vector<CDeviceInstance*>& devices = header.Instances();
    return GuardedLoad<Caught>(run, routine, current, [&]() {
        const size_t count = devices.size();
        const bool prefetch = count * sizeof(Device) >= kPrefetchFromBytes;
        for (size_t i = 0; i < count; ++i) {
            current = devices[i];
            if (prefetch && i + Distance < count)
                PrefetchDevice<Device>(devices[i + Distance]);
            if (const int status = load(*static_cast<Device*>(current)))
                return status;
        }
        return 0;
    });
}
