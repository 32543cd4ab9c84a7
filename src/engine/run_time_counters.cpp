#include "engine/run_time_counters.h"

#include <chrono>

namespace {

int64_t ClockTicks()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

double Milliseconds(int64_t ticks)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::duration(ticks)).count();
}

}  // namespace

CRunSectionTimer::CRunSectionTimer(CRunTimeCounters& statistics, CRunTimeCounters::Counter counter)
    : statistics_(statistics), outer_(statistics.activeCounter)
{
    const int64_t now = ClockTicks();
    if (outer_ >= 0)
        statistics_.ms[outer_] += Milliseconds(now - statistics_.activeSince);
    statistics_.activeCounter = counter;
    statistics_.activeSince = now;
}

CRunSectionTimer::~CRunSectionTimer()
{
    const int64_t now = ClockTicks();
    if (statistics_.activeCounter >= 0)
        statistics_.ms[statistics_.activeCounter] += Milliseconds(now - statistics_.activeSince);
    statistics_.activeCounter = outer_;
    statistics_.activeSince = now;
}
