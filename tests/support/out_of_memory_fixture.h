// Makes the checked allocator fail on request and reads back the trace log it writes.
#pragma once
#include "platform/folders.h"
#include "support/allocation.h"
#include "support/verbose_log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// Which run-time allocations fail: after `pass` allocations have succeeded, the next `fail` ones fail.
struct FailurePlan {
    int pass = 0;
    int fail = INT_MAX;
    int calls = 0;
};

inline FailurePlan& CurrentPlan()
{
    static FailurePlan plan;
    return plan;
}

inline bool FailAsPlanned(size_t)
{
    FailurePlan& plan = CurrentPlan();
    const int call = plan.calls++;
    return call >= plan.pass && call - plan.pass < plan.fail;
}

class OutOfMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoot_ = RootFolder();
        savedLevel_ = LogLevel;
        std::string pattern = (std::filesystem::temp_directory_path() / "ondrix-oom-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        SetRootFolder(folder_);
        LogLevel = 1;
        AllocReserve();
    }

    void TearDown() override
    {
        AllocationFailureInjector = nullptr;
        FreeReserve();
        LogLevel = savedLevel_;
        SetRootFolder(savedRoot_);
        std::filesystem::remove_all(folder_);
    }

    // From now on the run-time allocations fail as planned.
    void FailAllocations(int pass = 0, int fail = INT_MAX)
    {
        CurrentPlan() = FailurePlan{pass, fail, 0};
        AllocationFailureInjector = FailAsPlanned;
    }
    void StopFailing() { AllocationFailureInjector = nullptr; }

    // The routine names of the "out of mem in" lines written so far, oldest first.
    std::vector<std::string> LoggedRoutines() const
    {
        std::vector<std::string> routines;
        std::ifstream log(folder_ + "/Verbose.Doc");
        static const std::regex line(R"(^\S+ out of mem in (.*) \S+ \d+$)");
        std::string text;
        std::smatch match;
        while (std::getline(log, text))
            if (std::regex_match(text, match, line))
                routines.push_back(match[1]);
        return routines;
    }
    void ClearLog() const { std::filesystem::remove(folder_ + "/Verbose.Doc"); }
    bool LogExists() const { return std::filesystem::exists(folder_ + "/Verbose.Doc"); }

private:
    std::string folder_;
    std::string savedRoot_;
    int savedLevel_ = 0;
};
