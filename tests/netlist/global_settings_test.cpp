// The Global Settings texts copied into a run: empty texts take the Standard default, values out of
// range are clamped and their texts corrected, 0 stays off where 0 means off, and while an analysis
// window is current only the rows that may change then (and that the circuit did not set) are copied.
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GlobalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalSettings(true); }
    void TearDown() override
    {
        ResetGlobalSettings(true);
        SetGlobalSettingsDefaultSet(kGlobalDefaultStandard);
    }
    static int Row(const char* keyword)
    {
        const int row = GlobalSettingRow(keyword);
        EXPECT_GE(row, 0) << keyword;
        return row;
    }
    CThread run;
};

TEST_F(GlobalSettingsTest, EmptyTextsTakeTheStandardDefaults)
{
    for (int i = 0; i < kOptionRowCount; ++i)
        SetGlobalSettingText(i, "");
    ApplyGlobalSettings(run, true);
    EXPECT_DOUBLE_EQ(run.options.abstol, 1e-12);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-12);
    EXPECT_DOUBLE_EQ(run.options.reltol, 1e-3);
    EXPECT_EQ(run.options.itl1, 100);
    EXPECT_EQ(run.options.width, 80);
    EXPECT_EQ(GlobalSettingText(Row("ABSTOL")), "1pA");
    EXPECT_EQ(GlobalSettingText(Row("CHGTOL")), ".01pC");
}

TEST_F(GlobalSettingsTest, ValuesOutOfRangeAreClampedAndTheirTextsCorrected)
{
    struct Case {
        const char* keyword;
        const char* text;
        double stored;
        const char* correctedText;
    } cases[] = {
        {"ITL1", "0", 1, "1"},
        {"WIDTH", "5000", 1000, "1000"},
        {"WIDTH", "120.7", 120, "120.7"},   // truncated toward zero, inside the range: text kept
        {"RSHUNT", "0", 0, "0"},            // 0 switches it off
        {"RSHUNT", "1e-30", 1e-25, "1e-25"},
        {"TNOM", "100", 50, "50"},
        {"GMIN", "1n", 1e-9, "1n"},
        {"RELTOL", "2", 1, "1"},
        {"PRIVATEANALOG", "7", 1, "1"},
        {"SEED", "-5", -1, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + "=" + c.text);
        const int row = Row(c.keyword);
        SetGlobalSettingText(row, c.text);
        ApplyGlobalSettings(run, true);
        const OptionRow& option = OptionTable()[static_cast<size_t>(row)];
        const double stored = option.realSlot ? run.options.*option.realSlot : run.options.*option.intSlot;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_EQ(GlobalSettingText(row), c.correctedText);
    }
}

TEST_F(GlobalSettingsTest, AnOpenAnalysisTakesOnlyTheRowsThatMayChangeAndThatTheCircuitLeft)
{
    ApplyGlobalSettings(run, true);
    SetGlobalSettingText(Row("GMIN"), "1n");
    SetGlobalSettingText(Row("RELTOL"), "10m");
    SetGlobalSettingText(Row("TEMP"), "50");
    ApplyGlobalSettings(run, false, true);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-12);    // fixed while the analysis is open
    EXPECT_DOUBLE_EQ(run.options.reltol, 1e-2);
    EXPECT_DOUBLE_EQ(run.options.temp, 27.0);     // TEMP has no dialog control: only with all

    // The circuit's .OPTIONS gave RELTOL: the analysis keeps the circuit's value.
    run.options.reltol = 1e-4;
    MarkOptionSetByStatement(run, Row("RELTOL"));
    SetGlobalSettingText(Row("RELTOL"), "5m");
    ApplyGlobalSettings(run, false, true);
    EXPECT_DOUBLE_EQ(run.options.reltol, 1e-4);

    // Without an open analysis every row with a control is copied; with all, TEMP too.
    ApplyGlobalSettings(run, false, false);
    EXPECT_DOUBLE_EQ(run.options.gmin, 1e-9);
    EXPECT_DOUBLE_EQ(run.options.reltol, 5e-3);
    EXPECT_DOUBLE_EQ(run.options.temp, 27.0);
    ApplyGlobalSettings(run, true);
    EXPECT_DOUBLE_EQ(run.options.temp, 50.0);
    ClearOptionSetMarks(run);
}

TEST_F(GlobalSettingsTest, TextsKeepFourteenCharactersAndKeywordsAnyCase)
{
    SetGlobalSettingText(Row("abstol"), "0.0000000000011111");
    EXPECT_EQ(GlobalSettingText(Row("ABSTOL")), "0.000000000001");
    EXPECT_EQ(GlobalSettingRow("NOSUCH"), -1);
    EXPECT_EQ(IntegrationMethodName(0), std::string("EULER"));
    EXPECT_EQ(IntegrationMethodName(1), std::string("GEAR"));
    EXPECT_EQ(IntegrationMethodName(7), std::string("TRAP"));
    EXPECT_EQ(IntegrationMethodFromName("trap"), 2);
    EXPECT_EQ(IntegrationMethodFromName("BDF"), -1);
}

} // namespace
