// The section "ComponentSearch" of the settings file: the Find Component dialog's "Beginning of
// line" and search field are written and read back; a field word the dialog does not know leaves
// the field as it was; the defaults search the names from anywhere and remember no text.
#include "app/component_search.h"
#include "app/settings_file.h"
#include "app/window_settings.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ComponentSearchSectionTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultSettings(); }
    void TearDown() override { SetDefaultSettings(); }
    TempDir dir;
};

TEST_F(ComponentSearchSectionTest, TheChoicesAreWrittenAndReadBack)
{
    CCompSearchSettings& settings = ComponentSearchSettings();
    settings.beginningOfLine = true;
    settings.field = CCompSearchField::Memo;
    settings.lastText = "2N";
    const std::string path = dir / "ondx.dat";
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("[ComponentSearch]\r\nBeginning_of_Line=True\r\nSearch_Field=Memo\r\n\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("2N"), std::string::npos) << "the text is kept in memory only";

    SetDefaultSettings();
    EXPECT_FALSE(settings.beginningOfLine);
    EXPECT_EQ(settings.field, CCompSearchField::Name);
    EXPECT_TRUE(settings.lastText.empty());
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_TRUE(settings.beginningOfLine);
    EXPECT_EQ(settings.field, CCompSearchField::Memo);
}

// Each field word in any case; a word of no field leaves the field as the lines before it set it
// (the defaults first: the name); "Beginning_of_Line" is on only for "True".
TEST_F(ComponentSearchSectionTest, AFieldWordOfNoFieldLeavesTheField)
{
    struct Case {
        const char* lines;
        bool beginning;
        CCompSearchField field;
    };
    const Case cases[] = {
        {"Beginning_of_Line=true\r\nSearch_Field=shape\r\n", true, CCompSearchField::Shape},
        {"Search_Field=Definition\r\n", false, CCompSearchField::Definition},
        {"Search_Field=ALL\r\nBeginning_of_Line=Yes\r\n", false, CCompSearchField::All},
        {"Search_Field=Shape\r\nSearch_Field=Value\r\n", false, CCompSearchField::Shape},
        {"Search_Field=Memo\r\nSearch_Field=\r\nBeginning_of_Line=False\r\n", false, CCompSearchField::Memo},
        {"Search_Field=Bogus\r\n", false, CCompSearchField::Name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string path = dir / "ondx.dat";
        WriteBytes(path, std::string("[ComponentSearch]\r\n") + c.lines);
        ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
        EXPECT_EQ(ComponentSearchSettings().beginningOfLine, c.beginning);
        EXPECT_EQ(ComponentSearchSettings().field, c.field);
    }
}

} // namespace
