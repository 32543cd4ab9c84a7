// The main of every test program: the program's own wiring (the composition root, as at start-up),
// then the tests.
#include "app/core_install.h"
#include "netlist/path_groups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A test may put a double in place of a service; the next test starts from the program's wiring
// again.
class ReinstallBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        InstallCore();
        // A test that loaded the settings leaves no folder lists to the next one.
        PathSettings() = CPathSettings{};
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Painted text looks the same on every machine, whatever fonts it has (common/fonts.conf).
    setenv("FONTCONFIG_FILE", ONDRIX_TEST_FONTS, 1);
    std::string missing;
    if (!InstallCore(&missing)) {
        std::fprintf(stderr, "services not installed: %s\n", missing.c_str());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ReinstallBeforeEachTest);
    const int result = RUN_ALL_TESTS();
    ReleaseCore();
    return result;
}
