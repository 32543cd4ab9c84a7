#include "solver/noise_sources.h"

#include <new>

bool CNoiseSources::Reserve(int capacity)
{
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    try {
        amplitudes.reserve(room);
        first.reserve(room);
        second.reserve(room);
        owners.reserve(room);
        labels.reserve(room);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CNoiseSources::Clear()
{
    amplitudes.clear();
    first.clear();
    second.clear();
    owners.clear();
    labels.clear();
    owner = nullptr;
}

int CNoiseSources::Add(int a, int b, double amplitude, const char* label)
{
    if (a == b)
        return -1;
    // Within the reserved room this never allocates; a count that came out short still works.
    amplitudes.push_back(amplitude);
    first.push_back(a);
    second.push_back(b);
    owners.push_back(owner);
    labels.push_back(label);
    return Count() - 1;
}

void CNoiseSources::Free()
{
    std::vector<double>().swap(amplitudes);
    std::vector<int32_t>().swap(first);
    std::vector<int32_t>().swap(second);
    std::vector<const void*>().swap(owners);
    std::vector<const char*>().swap(labels);
    owner = nullptr;
}
