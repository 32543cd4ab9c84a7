// The Global Settings of the settings file reach every run, a circuit's .OPTIONS still win, and the
// section is written and read back whole.
//
// The batch circuits are the divider V1 = 10 V, R1 = 1k over R2 = 1k of the model RM (TC1 = 0.01),
// run at 27 degrees: R2 = 1k (1 + 0.01 (27 - TNOM)), so V(OUT) = 10 R2 / (1k + R2) shows the TNOM
// the run used (27: 5 V; 50: R2 = 770, 4.350282 V; 37: R2 = 900, 4.736842 V).
#include "ac_run_fixture.h"
#include "reference_data.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "engine/transient_run.h"
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kSettingsPrinted = 1e-6;

double DividerVolts(double tnom)
{
    const double r2 = 1000.0 * (1.0 + 0.01 * (27.0 - tnom));
    return 10.0 * r2 / (1000.0 + r2);
}

class GlobalSettingsBatch : public testdoubles::AcRunFixture {
protected:
    void Settings(const std::string& sections)
    {
        const fs::path path = fs::path(dir.Path()) / "root/ondx.dat";
        fs::create_directories(path.parent_path());
        WriteBytes(path.string(), "[Main]\r\nFileType=ONDX.DAT\r\n" + sections);
    }
    double RunDivider(const std::string& statements)
    {
        const std::string text = "Divider\n" + statements +
                                 ".MODEL RM RES(R=1 TC1=0.01)\nV1 IN 0 DC 10\nR1 IN OUT 1K\nR2 OUT 0 RM 1K\n"
                                 ".DC V1 10 10 1\n.PRINT DC V(OUT)\n.END\n";
        EXPECT_EQ(RunWith(text, "/D"), 0) << Report();
        const valuetable::ValueTable table = TableOf("DNO");
        return table.rows.empty() || table.rows[0].size() < 2 ? 0.0 : table.rows[0][1];
    }
};

TEST_F(GlobalSettingsBatch, TheSettingsFileGivesEveryRunItsOptions)
{
    EXPECT_NEAR(RunDivider(""), DividerVolts(27.0), kSettingsPrinted);
    Settings("[Global Settings]\r\nDefault=Standard\r\nTNOM=50\r\n");
    EXPECT_NEAR(RunDivider(""), DividerVolts(50.0), kSettingsPrinted);
    // Out of its range (0 to 50) the value is clamped.
    Settings("[Global Settings]\r\ntnom=100\r\n");
    EXPECT_NEAR(RunDivider(""), DividerVolts(50.0), kSettingsPrinted);
    // The circuit's own .OPTIONS win for its run.
    Settings("[Global Settings]\r\nTNOM=50\r\n");
    EXPECT_NEAR(RunDivider(".OPTIONS TNOM=37\n"), DividerVolts(37.0), kSettingsPrinted);
}

class GlobalSettingsSection : public ::testing::Test {
protected:
    void TearDown() override { SetDefaultSettings(); }
    TempDir dir;
};

TEST_F(GlobalSettingsSection, IsWrittenAndReadBack)
{
    const std::string path = dir / "ondx.dat";
    SetDefaultSettings();
    SetGlobalSettingText(GlobalSettingRow("RELTOL"), "1e-4");
    SetGlobalSettingText(GlobalSettingRow("ITL1"), "0");
    SetGlobalSettingsDefaultSet(kGlobalDefaultPower);
    TransientSettings.integrationMethod = 1;
    ASSERT_EQ(SaveSettingsFile(path), 0);
    const std::string text = ReadBytes(path);
    // The section follows "Main"; its rows in the table's order, the method last. Writing copies
    // the settings into the default run, which corrects ITL1.
    const size_t section = text.find("[Global Settings]\r\nDefault=Power\r\nABSTOL=1pA\r\nCHGTOL=.01pC\r\n");
    ASSERT_NE(section, std::string::npos) << text;
    EXPECT_LT(text.find("[Main]"), section);
    EXPECT_NE(text.find("\r\nRELTOL=1e-4\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nRP_FOR_ISOURCE=0\r\nMETHOD=GEAR\r\n"), std::string::npos) << text;
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("ITL1")), "1");

    SetDefaultSettings();
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("RELTOL")), "1m");
    EXPECT_EQ(TransientSettings.integrationMethod, 2);
    ASSERT_EQ(LoadSettingsFile(path), 0);
    EXPECT_EQ(GlobalSettingText(GlobalSettingRow("RELTOL")), "1e-4");
    EXPECT_EQ(GlobalSettingsDefaultSet(), kGlobalDefaultPower);
    EXPECT_EQ(TransientSettings.integrationMethod, 1);
    EXPECT_DOUBLE_EQ(GetDefaultThread()->options.reltol, 1e-4);
}

TEST_F(GlobalSettingsSection, ReadsKeysInAnyCaseAndKeepsTheMethodOnAnUnknownName)
{
    const std::string path = dir / "ondx.dat";
    struct Case {
        const char* lines;
        int method;
        int set;
    } cases[] = {
        {"method=trap\r\ndefault=Standard\r\n", 2, kGlobalDefaultStandard},
        {"METHOD=Euler\r\nDEFAULT=power\r\n", 0, kGlobalDefaultPower},
        {"METHOD=BDF\r\nDEFAULT=anything\r\n", 2, kGlobalDefaultPower},   // the default TRAP stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteBytes(path, std::string("[Main]\r\nFileType=ONDX.DAT\r\n[Global Settings]\r\n") + c.lines +
                             "NoSuchKey=3\r\nGmin=1n\r\n");
        TransientSettings.integrationMethod = 1;
        // A load starts from the defaults (TRAP) and takes the file's method when it names one.
        ASSERT_EQ(LoadSettingsFile(path), 0);
        EXPECT_EQ(TransientSettings.integrationMethod, c.method);
        EXPECT_EQ(GlobalSettingsDefaultSet(), c.set);
        EXPECT_EQ(GlobalSettingText(GlobalSettingRow("GMIN")), "1n");
        EXPECT_DOUBLE_EQ(GetDefaultThread()->options.gmin, 1e-9);
    }
}

} // namespace
