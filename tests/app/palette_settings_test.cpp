// The settings file's "Palettes" section: all 64 colours written as "#RRGGBB", only the user's 48
// read back, in the form of the file's version.
#include "app/window_settings.h"
#include "platform/draw_styles.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PaletteSettingsTest : public ::testing::Test {
protected:
    PaletteSettingsTest() { SetDefaultSettings(); }
    ~PaletteSettingsTest() override { SetDefaultSettings(); }
    void WriteSettings(const std::string& text) { WriteBytes(path_, text); }
    std::string ReadSettings() const { return ReadBytes(path_); }

    TempDir dir_;
    std::string path_ = dir_ / "ondx.dat";
};

TEST_F(PaletteSettingsTest, TheColoursAreWrittenAndTheUsersOnesReadBack)
{
    SetPaletteColor(20, 0x123456);   // #563412
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    const std::string text = ReadSettings();
    EXPECT_NE(text.find("[Palettes]\r\nPALETTE_0=#000000\r\nPALETTE_1=#800000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PALETTE_20=#563412\r\n"), std::string::npos);
    EXPECT_NE(text.find("PALETTE_63=#202020\r\n"), std::string::npos);
    // The defaults come back with the defaults of every setting, the user's colour with the file.
    SetDefaultSettings();
    EXPECT_EQ(PaletteColor(20), DefaultPaletteColor(20));
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(PaletteColor(20), 0x123456u);
    EXPECT_EQ(PaletteColor(19), DefaultPaletteColor(19));
}

TEST_F(PaletteSettingsTest, OnlyEntries16To63AreReadAndOlderFilesHoldNumbers)
{
    struct Case {
        const char* version;
        const char* lines;
        int index;
        uint32_t color;
    };
    const Case cases[] = {
        // A fixed entry stays; keys in any case; #RRGGBB from version 9.0 on.
        {"10.00", "PALETTE_5=#FFFF00\r\n", 5, DefaultPaletteColor(5)},
        {"10.00", "palette_20=#0080FF\r\n", 20, 0xFF8000},
        {"9.00", "PALETTE_63=#010203\r\n", 63, 0x030201},
        // Before 9.0 the value is the colour's number (red in the low byte).
        {"8.00", "PALETTE_16=255\r\n", 16, 0x0000FF},
        // Other keys and indices are passed over.
        {"10.00", "PALETTE_64=#FFFFFF\r\nPALETTE_x=#FFFFFF\r\nColour_17=#FFFFFF\r\n", 17, DefaultPaletteColor(17)},
    };
    for (const Case& c : cases) {
        SetDefaultSettings();
        WriteSettings(std::string("[Main]\r\nFileType=ONDX.DAT\r\nVersion=") + c.version + "\r\n[Palettes]\r\n" + c.lines +
                      "[Tabs]\r\nShow=No\r\n");
        ASSERT_EQ(LoadSettingsFile(path_), kStatusOk) << c.lines;
        EXPECT_EQ(PaletteColor(c.index), c.color) << c.lines;
        // The sections after it are still read.
        EXPECT_EQ(WindowSettings().tabs.show, 0) << c.lines;
    }
}

} // namespace
