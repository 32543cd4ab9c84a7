/*
 * Reads milliseconds from the replacement clock when one is set, else the steady clock.
 */
#include "platform/tick_count.h"

#include <chrono>

uint32_t (*TickCountSource)() = nullptr;

uint32_t TickCount()
{
    if (TickCountSource)
        return TickCountSource();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Keeping the low 32 bits makes the count wrap after about 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
