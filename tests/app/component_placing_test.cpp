// The recent components as the Component menu lists them: numbered from 1 over the entries that
// are not empty, each item keeping the command of its entry's position; an entry that names no
// definition chooses nothing.
#include "app/component_placing.h"
#include "components/comp_libraries.h"
#include "support/recent_list.h"

#include <gtest/gtest.h>

namespace {

class RecentComponentMenu : public ::testing::Test {
protected:
    void SetUp() override { RecentComponents().FreeAll(); }
    void TearDown() override { RecentComponents().FreeAll(); }
};

TEST_F(RecentComponentMenu, NumbersRunOverTheEntriesThatAreNotEmpty)
{
    // The settings file's keys: the second entry is missing.
    ASSERT_EQ(RecentComponents().ReadKey("COMPONENT_1", "Ground"), 1);
    ASSERT_EQ(RecentComponents().ReadKey("COMPONENT_3", "Capacitor"), 1);
    const std::vector<CRecentComponentItem> items = RecentComponentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].command, kFirstRecentComponentCommand);
    EXPECT_EQ(items[0].text, "&1 Ground");
    EXPECT_EQ(items[1].command, kFirstRecentComponentCommand + 2);
    EXPECT_EQ(items[1].text, "&2 Capacitor");
}

TEST_F(RecentComponentMenu, ThePartPlacedAgainMovesFirstOnce)
{
    for (const char* name : {"Resistor", "Ground", "resistor", "RESISTOR"})
        AddRecentComponent(name);
    const std::vector<CRecentComponentItem> items = RecentComponentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "&1 RESISTOR");
    EXPECT_EQ(items[1].text, "&2 Ground");
}

TEST_F(RecentComponentMenu, AnEmptyEntryOrAnUnknownNameChoosesNothing)
{
    // The libraries are loaded (and the current part chosen) by the first lookup.
    ASSERT_NE(FindCompDefByName("Resistor"), nullptr);
    const CCompDef* before = PlacementPart();
    AddRecentComponent("NoSuchPartInAnyLibrary");
    EXPECT_EQ(ChooseRecentComponent(0), nullptr);
    EXPECT_EQ(ChooseRecentComponent(1), nullptr);
    EXPECT_EQ(ChooseRecentComponent(-1), nullptr);
    EXPECT_EQ(PlacementPart(), before);
}

} // namespace
