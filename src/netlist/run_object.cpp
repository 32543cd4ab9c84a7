#include "netlist/run_object.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_runsLock;
std::vector<CThread*> g_runsInAnalysis;

} // namespace

int RunSlotCount()
{
    static const int count = [] {
        const unsigned processors = std::thread::hardware_concurrency();
        return processors > 0 ? static_cast<int>(2 * processors) : 2;
    }();
    return count;
}

void SetRunsInAnalysis(std::span<CThread* const> runs)
{
    std::lock_guard lock(g_runsLock);
    g_runsInAnalysis.assign(runs.begin(), runs.end());
}

CThread* FindRunOfThread(std::thread::id thread)
{
    if (thread == std::thread::id())
        return nullptr;
    std::lock_guard lock(g_runsLock);
    for (CThread* run : g_runsInAnalysis)
        if (run && run->mathErrorContext.owningThread == thread)
            return run;
    return nullptr;
}

CMathErrorContext* GetCurrentMathErrorContext()
{
    if (IsUserInterfaceThread())
        return &GlobalMathErrorContext;
    CThread* run = FindRunOfThread(std::this_thread::get_id());
    return run ? &run->mathErrorContext : nullptr;
}
