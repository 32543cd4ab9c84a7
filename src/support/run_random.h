// The random numbers of a simulation run (Monte Carlo cases, the random functions of expressions).
// Every run object owns one generator; a run seeded with the same seed draws the same sequence.
//
// Draw: seed := seed * 214013 + 2531011 (32-bit wrap-around); the raw value is bits 16 to 30 of the
// new seed (0 to 32767); Random() divides it by 32767. In nominal mode every draw gives the middle
// value 16383 and the seed stays.
#pragma once
#include <cstdint>

constexpr uint32_t kRandomNominal = 1;   // random mode: no randomness
constexpr int kRandomMiddle = 16383;
constexpr int kRandomMax = 32767;

class CRunRandom {
public:
    int RandomInt();
    // In [0, 1], both ends included.
    double Random();
    // Stores the seed; returns the old one.
    int SetSeed(int newSeed);
    // A seed above 0 is stored as it is; otherwise a seed is made from the tick count, different
    // for runs seeded within the same tick. The stored seed goes to newSeed (may be null); the old
    // seed is returned.
    int SeedRandom(int seed, int* newSeed);
    // The same with a given tick count.
    int SeedRandomAt(int seed, int* newSeed, uint32_t tick);

    int seed = 0;
    uint32_t mode = 0;
};

// The system tick count in milliseconds (wraps around after about 49 days; platform/tick_count.cpp).
uint32_t TickCount();
