// The saved buttons of the SPICE sources' pages in the section "AttSettings": what is written, and
// what reading takes.
#include "app/component_params.h"
#include "app/source_button_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace source_button_settings_test {

namespace fs = std::filesystem;

class SourceButtonSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("ondrix_source_buttons_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        ResetSourcePresets(false, -1);
        ResetSourcePresets(true, -1);
        fs::remove_all(dir_);
    }
    std::string Written()
    {
        const std::string path = (dir_ / "out.dat").string();
        CSettingsFile file;
        EXPECT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection("AttSettings");
        EXPECT_EQ(ExchangeSourceButtons(&file), 0);
        file.Close();
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Read(const std::string& text)
    {
        const std::string path = (dir_ / "in.dat").string();
        std::ofstream(path, std::ios::binary) << text;
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(path.c_str()), 0);
        file.ReadLine();
        EXPECT_EQ(ExchangeSourceButtons(&file), 0);
        file.Close();
    }
    fs::path dir_;
};

// The keys V.Pulse.Btn.3 and V.Pulse.Setting.3 make button 3 of the Pulse page read Fast for
// voltage sources only; a setting on two lines is one text with a CR LF; a button number outside 1
// to 5 and a page without buttons are passed over; every other saved button is emptied, the
// "Default" button stays.
TEST_F(SourceButtonSettingsTest, ReadingTakesTheKeysOfTheSectionAndEmptiesTheRest)
{
    Read("[AttSettings]\nV.Pulse.Btn.3=Fast\nV.Pulse.Setting.3=DC 0 AC 1 0 Pulse 0 5 0 1n 1n 50n 100n\n"
         "I.Sin.Btn.1=Two\nI.Sin.Setting.1=DC 0 AC 1 0\nI.Sin.Setting.1=Sin 0 1m 1k\n"
         "V.Pulse.Btn.6=Six\nV.Define.Btn.1=Define\n[Other]\n");
    EXPECT_EQ(SourcePreset(false, kPagePulse, 3).name, "Fast");
    EXPECT_EQ(SourcePreset(false, kPagePulse, 3).text, "DC 0 AC 1 0 Pulse 0 5 0 1n 1n 50n 100n");
    EXPECT_EQ(SourcePreset(true, kPagePulse, 3).name, "");
    EXPECT_EQ(SourcePreset(true, kPageSin, 1).text, "DC 0 AC 1 0\r\nSin 0 1m 1k");
    EXPECT_EQ(SourcePreset(false, kPagePulse, 1).name, "");
    EXPECT_EQ(SourcePreset(false, kPagePulse, 0).name, "Default");
    EXPECT_EQ(SourcePreset(false, kPageDefine, 1).name, "");
}

// Written back: only the buttons with a label or text, their texts of several lines as one key line
// each; read again they are the same.
TEST_F(SourceButtonSettingsTest, WritingKeepsTheLabelledButtonsAndReadsBackTheSame)
{
    Read("[AttSettings]\n");
    SourcePreset(false, kPageExp, 2) = {"Slow", "DC 0 AC 1 0\r\nExp 0 1 100n 100n 500n 100n"};
    SourcePreset(true, kPageGaussian, 5) = {"Wide", "DC 0 AC 1 0 Gaussian 1 500N 400N 1U"};
    const std::string text = Written();
    EXPECT_EQ(text, "[AttSettings]\r\nV.Exp.Btn.2=Slow\r\nV.Exp.Setting.2=DC 0 AC 1 0\r\nV.Exp.Setting.2=Exp 0 1 100n "
                    "100n 500n 100n\r\nI.Gaussian.Btn.5=Wide\r\nI.Gaussian.Setting.5=DC 0 AC 1 0 Gaussian 1 500N 400N 1U\r\n");
    SourcePreset(false, kPageExp, 2) = {};
    Read(text);
    EXPECT_EQ(SourcePreset(false, kPageExp, 2).text, "DC 0 AC 1 0\r\nExp 0 1 100n 100n 500n 100n");
    EXPECT_EQ(SourcePreset(true, kPageGaussian, 5).name, "Wide");
}

} // namespace source_button_settings_test
