// The main of the window tests: the program's wiring (as at start-up), one QApplication on the
// platform the environment names (ctest sets QT_QPA_PLATFORM=offscreen), then the tests, each
// from the default settings.
#include "app/core_install.h"
#include "app/window_settings.h"
#include "support/date_time_text.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ReinstallBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        InstallCore();
        SetDefaultSettings();
        // Dates and times in the windows do not follow the machine's language.
        LanguageSetting() = "eng";
        ChooseStartLanguage();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Run by hand, the tests need no display either.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Painted text looks the same on every machine, whatever fonts it has (common/fonts.conf).
    setenv("FONTCONFIG_FILE", ONDRIX_TEST_FONTS, 1);
    std::string missing;
    if (!InstallCore(&missing)) {
        std::fprintf(stderr, "services not installed: %s\n", missing.c_str());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        testing::UnitTest::GetInstance()->listeners().Append(new ReinstallBeforeEachTest);
        result = RUN_ALL_TESTS();
    }
    ReleaseCore();
    return result;
}
