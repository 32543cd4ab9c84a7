// Every test program runs with the program's own wiring: the composition root is installed once
// before the first test, exactly as the ondrix program does at start-up.
#include "app/core_install.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string missing;
        ASSERT_TRUE(InstallCore(&missing)) << "services not installed: " << missing;
    }
    void TearDown() override { ReleaseCore(); }
};

// A test may put a double in place of a service; the next test starts from the program's wiring
// again.
class ReinstallBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { InstallCore(); }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReinstallBeforeEachTest);
    return true;
}();

} // namespace
