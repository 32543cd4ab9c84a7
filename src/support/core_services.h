// The services that support code needs from the layers above it. They are declared here and
// installed at start-up (netlist/support_services.h installs the run layer's); support code reaches
// them through the accessors below. A service that is missing stops the program with a message at
// its first use instead of doing nothing, and MissingCoreServices lets start-up name the missing
// ones before anything runs.
#pragma once
#include <string>
#include <thread>

class CThread;
struct CMathErrorContext;

// Which run computes on a thread, as the floating-point guard and the math-error slots need it.
class CRunLookup {
public:
    virtual ~CRunLookup() = default;
    // The guard context of the run in analysis that computes on the thread; null when none does.
    virtual CMathErrorContext* ContextOfThread(std::thread::id thread) = 0;
    // The run slot of the run in analysis that computes on the thread; kNoRunSlot when none does.
    virtual int SlotOfThread(std::thread::id thread) = 0;
    // The run slot of a run.
    virtual int SlotOfRun(const CThread& run) = 0;
};
constexpr int kNoRunSlot = -1;

// Installs the run lookup (null removes it) and returns the previous one.
CRunLookup* InstallRunLookup(CRunLookup* lookup);
// The installed run lookup; stops the program with a message when none is installed.
CRunLookup& RunLookup();

// True when a required service is missing; names (may be null) receives their names, separated by
// ", ".
bool MissingCoreServices(std::string* names);
