/*
 * Sets the thread count at start-up; hardware_concurrency may return 0, hence the 1.
 */
#include "engine/thread_count.h"

#include <thread>

int ThreadCountSetting = [] {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? static_cast<int>(processors) : 1;
}();

void ResetThreadCount()
{
    ThreadCountSetting = 1;
}
