// The entries of a level's pin map as a vector, for the tests that compare them.
#pragma once
#include "netlist/level_table.h"

#include <cstdint>
#include <vector>

inline std::vector<int32_t> PinMapOf(const CLevelPinMap& map)
{
    std::vector<int32_t> values;
    for (size_t pin = 0; pin < map.size(); ++pin)
        values.push_back(map[pin]);
    return values;
}
