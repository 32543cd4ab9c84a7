#include "netlist/support_services.h"

#include "netlist/run_object.h"
#include "support/core_services.h"

namespace {

// Answers from the runs in analysis (FindRunOfThread).
class CRunObjectLookup : public CRunLookup {
public:
    CMathErrorContext* ContextOfThread(CThreadToken thread) override
    {
        CThread* run = FindRunOfThread(thread);
        return run ? &run->mathErrorContext : nullptr;
    }
    int SlotOfThread(CThreadToken thread) override
    {
        const CThread* run = FindRunOfThread(thread);
        return run ? run->slotIndex : kNoRunSlot;
    }
    int SlotOfRun(const CThread& run) override { return run.slotIndex; }
};

CRunObjectLookup g_runLookup;

} // namespace

void InstallSupportServices()
{
    InstallRunLookup(&g_runLookup);
}
