// The services that support code needs from the layers above it. They are declared here and
// installed at start-up (netlist/support_services.h installs the run layer's); support code reaches
// them through the accessors below. A service that is missing stops the program with a message at
// its first use instead of doing nothing, and MissingCoreServices lets start-up name the missing
// ones before anything runs.
#pragma once
#include "support/fp_guard.h"

#include <string>

class CThread;
struct CMathErrorContext;

// Which run computes on a thread, as the floating-point guard and the math-error slots need it.
class CRunLookup {
public:
    virtual ~CRunLookup() = default;
    // The guard context of the run in analysis that computes on the thread; null when none does.
    virtual CMathErrorContext* ContextOfThread(CThreadToken thread) = 0;
    // The run slot of the run in analysis that computes on the thread; kNoRunSlot when none does.
    virtual int SlotOfThread(CThreadToken thread) = 0;
    // The run slot of a run.
    virtual int SlotOfRun(const CThread& run) = 0;
};
constexpr int kNoRunSlot = -1;

// Installs the run lookup (null removes it) and returns the previous one.
CRunLookup* InstallRunLookup(CRunLookup* lookup);
// The installed run lookup; stops the program with a message when none is installed.
CRunLookup& RunLookup();

// Stops the program with a message naming a service that was used before start-up installed it.
[[noreturn]] void StopForMissingService(const char* name);

// The pointer behind one installed service. Installing answers the previous service; the service is
// reached only while one is installed, otherwise the program stops naming it.
template <class Service>
class CServiceSlot {
public:
    explicit constexpr CServiceSlot(const char* name) : name_(name) {}
    Service* Install(Service* service)
    {
        Service* previous = service_;
        service_ = service;
        return previous;
    }
    Service& Get() const
    {
        if (!service_)
            StopForMissingService(name_);
        return *service_;
    }
    bool Installed() const { return service_ != nullptr; }

private:
    const char* name_;
    Service* service_ = nullptr;
};

// True when a required service is missing; names (may be null) receives their names, separated by
// ", ".
bool MissingCoreServices(std::string* names);
