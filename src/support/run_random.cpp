#include "support/run_random.h"

#include "platform/tick_count.h"

#include <climits>
#include <mutex>

namespace {

// Shared by every run: several runs seeded within one tick must still differ. Run slots seed in
// parallel, so the pair is read and written under its lock.
std::mutex g_seedLock;
uint32_t g_lastSeedTick = 0;
int32_t g_repeatCount = 1;

} // namespace

int CRunRandom::RandomInt()
{
    if (mode == kRandomNominal)
        return kRandomMiddle;
    const uint32_t next = static_cast<uint32_t>(seed) * 214013u + 2531011u;
    seed = static_cast<int32_t>(next);
    return static_cast<int>((next >> 16) & 0x7fff);
}

double CRunRandom::Random()
{
    return RandomInt() / static_cast<double>(kRandomMax);
}

int CRunRandom::SetSeed(int newSeed)
{
    const int old = seed;
    seed = newSeed;
    return old;
}

int CRunRandom::SeedRandom(int newSeedValue, int* newSeed)
{
    return SeedRandomAt(newSeedValue, newSeed, TickCount());
}

int CRunRandom::SeedRandomAt(int seedValue, int* newSeed, uint32_t tick)
{
    const int old = seed;
    if (seedValue > 0) {
        seed = seedValue;
    } else {
        uint32_t c;
        const std::lock_guard<std::mutex> lock(g_seedLock);
        if (tick == g_lastSeedTick) {
            g_repeatCount = g_repeatCount == INT32_MAX ? INT32_MIN : g_repeatCount + 1;
            if (g_repeatCount == 0)
                g_repeatCount = 1;
            c = ~tick / static_cast<uint32_t>(g_repeatCount);
        } else {
            g_repeatCount = 1;
            c = (tick & 1) ? tick << 16 : tick;
        }
        g_lastSeedTick = tick;
        const int32_t swapped = static_cast<int32_t>((c << 16) | (c >> 16));
        // The absolute value; the one negative number without a positive counterpart gives the
        // largest seed instead of staying negative.
        seed = swapped == INT32_MIN ? INT32_MAX : (swapped < 0 ? -swapped : swapped);
    }
    if (newSeed)
        *newSeed = seed;
    return old;
}
