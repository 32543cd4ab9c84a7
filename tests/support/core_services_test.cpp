#include "support/core_services.h"

#include "support/fp_guard.h"
#include "support/math_error.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Answers every thread with one context and one slot.
class FixedLookup : public CRunLookup {
public:
    CMathErrorContext* ContextOfThread(CThreadToken) override { return &context; }
    int SlotOfThread(CThreadToken) override { return slot; }
    int SlotOfRun(const CThread&) override { return slot; }

    CMathErrorContext context;
    int slot = 1;
};

// Installs a lookup for one test and puts the program's back afterwards.
class ServiceSwap {
public:
    explicit ServiceSwap(CRunLookup* lookup) : previous_(InstallRunLookup(lookup)) {}
    ~ServiceSwap() { InstallRunLookup(previous_); }
    ServiceSwap(const ServiceSwap&) = delete;
    ServiceSwap& operator=(const ServiceSwap&) = delete;

private:
    CRunLookup* previous_;
};

} // namespace

TEST(CoreServices, StartUpNamesTheMissingServices)
{
    std::string names = "stale";
    EXPECT_FALSE(MissingCoreServices(&names));   // the test main installed them, as start-up does
    EXPECT_EQ(names, "");
    ServiceSwap none(nullptr);
    EXPECT_TRUE(MissingCoreServices(&names));
    EXPECT_EQ(names, "run lookup");
    EXPECT_TRUE(MissingCoreServices(nullptr));
}

TEST(CoreServicesDeathTest, AMissingRunLookupStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServiceSwap none(nullptr);
    EXPECT_DEATH(RunLookup(), "the run lookup service is not installed");
    // A worker thread asks for its run on its first guarded computation.
    EXPECT_DEATH(std::thread([] { GetCurrentMathErrorContext(); }).join(), "run lookup service");
}

TEST(CoreServices, AWorkerThreadComputesUnderItsRunsContextAndSlot)
{
    InitError();
    FixedLookup lookup;
    ServiceSwap swap(&lookup);
    CMathErrorContext* context = nullptr;
    CMathErrorSlot* slot = nullptr;
    std::thread([&] {
        context = GetCurrentMathErrorContext();
        slot = GetMathErrorSlot();
    }).join();
    EXPECT_EQ(context, &lookup.context);
    EXPECT_EQ(slot, GetMathErrorSlotAt(1));
    // The user-interface thread keeps the global context and slot 0 whatever the lookup says.
    EXPECT_EQ(GetCurrentMathErrorContext(), &GlobalMathErrorContext);
    EXPECT_EQ(GetMathErrorSlot(), GetMathErrorSlotAt(0));

    lookup.slot = kNoRunSlot;
    std::thread([&] { slot = GetMathErrorSlot(); }).join();
    EXPECT_EQ(slot, nullptr);
}
