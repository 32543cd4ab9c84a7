// The section "ToSpice" of the settings file: the translation's dialect and flags are written in
// their order and read back; set to the defaults, Transient, the PSpice dialect and Expand SUBCKT
// come back on while the other flags stay.
#include "app/tospice_section.h"
#include "app/window_settings.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ToSpiceSectionTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultSettings(); }
    void TearDown() override { SavedSpiceTranslateSettings() = SpiceTranslateSettings{}; }
    TempDir dir;
};

TEST_F(ToSpiceSectionTest, TheChoicesAreWrittenInTheirOrderAndReadBack)
{
    SpiceTranslateSettings& saved = SavedSpiceTranslateSettings();
    saved.transient = false;
    saved.ac = true;
    saved.spiceType = kSpiceHSpice;
    saved.options = false;
    saved.fullModelStatements = true;
    saved.subcktName = "KEPT";
    const std::string path = dir / "ondx.dat";
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("[ToSpice]\r\nTransient=0\r\nAC=1\r\nDC=0\r\nTF=0\r\nSpiceType=19604\r\n"
                        "Report=0\r\n.Options=0\r\nExpand SUBCKT=1\r\nMake SUBCKT=0\r\n"
                        "Add To Nom.Lib=0\r\nFull Model Statements=1\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("KEPT"), std::string::npos) << text;

    saved = SpiceTranslateSettings{};
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_FALSE(saved.transient);
    EXPECT_TRUE(saved.ac);
    EXPECT_EQ(saved.spiceType, kSpiceHSpice);
    EXPECT_FALSE(saved.options);
    EXPECT_TRUE(saved.fullModelStatements);

    SetDefaultSettings();
    EXPECT_TRUE(saved.transient);
    EXPECT_EQ(saved.spiceType, kSpicePSpice);
    EXPECT_TRUE(saved.expandSubckt);
    EXPECT_TRUE(saved.ac);   // left as it was
}

TEST_F(ToSpiceSectionTest, ADialectOfNoButtonIsPassedOver)
{
    const std::string path = dir / "ondx.dat";
    WriteBytes(path, "[Main]\r\nFileType=ONDX.DAT\r\n[ToSpice]\r\nspicetype=19606\r\nREPORT=1\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(SavedSpiceTranslateSettings().spiceType, kSpicePSpice);
    EXPECT_TRUE(SavedSpiceTranslateSettings().report);
}

} // namespace
