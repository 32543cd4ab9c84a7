// The section "Last Used Components" of the settings file: the components placed last, newest
// first, are written as "Max" and one "COMPONENT_<n>" key each and read back into the history that
// GetHistoryComponent reads; set to the defaults, the history is empty.
#include "app/settings_file.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"
#include "support/recent_list.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecentComponentsSectionTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultSettings(); }
    void TearDown() override { SetDefaultSettings(); }
    TempDir dir;
};

TEST_F(RecentComponentsSectionTest, TheHistoryIsWrittenNewestFirstAndReadBack)
{
    for (const char* name : {"Resistor", "Capacitor", "resistor", "NPN"})
        AddRecentComponent(name);
    const std::string path = dir / "ondx.dat";
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("[Last Used Components]\r\nMax=10\r\nCOMPONENT_1=NPN\r\n"
                        "COMPONENT_2=resistor\r\nCOMPONENT_3=Capacitor\r\n\r\n"),
              std::string::npos)
        << text;

    SetDefaultSettings();
    EXPECT_EQ(RecentComponents().names[0], nullptr);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    CRecentList& history = RecentComponents();
    ASSERT_NE(history.names[0], nullptr);
    EXPECT_STREQ(history.names[0], "NPN");
    EXPECT_STREQ(history.names[1], "resistor");
    EXPECT_STREQ(history.names[2], "Capacitor");
    EXPECT_EQ(history.names[3], nullptr);
}

} // namespace
