// The part-name counters of a circuit section (circuit/part_names.h names parts with them): the
// highest number used so far in each name class, one class per letter A to Z, one for the prefixes
// of several characters and the blank prefix, one for buses.
#pragma once
#include <array>

constexpr int kPartNameClasses = 28;
constexpr int kPartNameClassWord = 26;   // prefixes of several characters, and the blank prefix
constexpr int kPartNameClassBus = 27;

struct CPartNameCounters {
    std::array<int, kPartNameClasses> highest{};
    void Clear() { highest.fill(0); }
};
