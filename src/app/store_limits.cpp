/*
 * Turns one environment variable into the page limit of the waveform stores; text that is not
 * wholly a number from 0 to INT_MAX gives -1.
 */
#include "app/store_limits.h"

#include "results/waveform_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int ApplyStoreMemoryLimitFromEnvironment()
{
    const char* text = std::getenv("ONDRIX_STORE_MEMORY_PAGES");
    int limit = -1;
    if (text && *text) {
        char* end = nullptr;
        // strtol reports overflow through errno but never clears it, so an old value must go
        // first.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (errno == 0 && end != text && *end == '\0' && value >= 0 && value <= INT_MAX)
            limit = static_cast<int>(value);
    }
    SetStoreMemoryPageLimit(limit);
    return limit;
}
