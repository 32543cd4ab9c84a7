// The "Preferences" section of the settings file: the plot default records, the named colours and
// fonts, the circuit defaults and the custom colours written and read back; what is read is
// checked (grid counts, the displayed measure's names, the custom colour numbers); what only old
// files have is never written; a quiet batch run shows no status bar.
#include "../common/temp_dir.h"
#include "app/startup_switches.h"
#include "app/window_settings.h"
#include "plots/curve_style.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PreferencesSectionTest : public ::testing::Test {
protected:
    PreferencesSectionTest() { SetDefaultSettings(); }
    ~PreferencesSectionTest() override
    {
        Startup() = CStartupState{};
        SetDefaultSettings();
    }
    // Loads a file of the Main header and these Preferences lines.
    int Load(const std::string& lines, const char* version = "10.00")
    {
        WriteBytes(path, std::string("[Main]\r\nFileType=ONDX.DAT\r\nVersion=") + version + "\r\n[Preferences]\r\n" + lines);
        return LoadSettingsFile(path);
    }
    TempDir dir;
    std::string path = dir / "ondx.dat";
};

TEST_F(PreferencesSectionTest, TheRecordsAreWrittenAndReadBack)
{
    CPreferenceRecords& records = PreferenceRecords();
    records.analysis.options.gridsX = 7;
    records.analysis.displayFlags[0] = 1;   // data points
    records.analysis.axes.scaleUnit[1] = "mV";
    records.analysisNumOut.models = 1;
    records.performance.formats.extra = 0x123456;
    records.fourierFft.points = "4096";
    records.fourierFft.method = kFourierMethodFourier;
    records.fourier.curves[2].lineColor = 0x00ff00;
    records.circuit.displayMeasure = 2;
    records.patchColor = 2;
    records.customColors[3] = 0x0000ff;   // red
    records.value3D[2].Set("5");
    FindNamedItem("Wire")->font.color = 0x345678;
    FindNamedItem("MDL Curve")->font.height = 17;
    PlotDefaults().curveStyles[4].lineWidth = 3;
    PlotDefaults().slopeCalculation = 2;
    records.defaultObject.style.fillColor = 0x00ff00;
    records.defaultObject.style.penWidth = 4;
    records.defaultObject.applyBorder = 1;
    records.defaultObject.font.height = 19;
    ASSERT_EQ(SaveSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    for (const char* line : {"\r\nDefault Object=Color=#000080,Fill=#00FF00,Width=4\r\n",
                             "\r\nDefault Object Apply Border To Text=Yes\r\n", "\r\n;Analysis\r\n", "\r\nG2D Number of Grids X=7\r\n", "\r\nG2D DataPoints=True\r\n",
                             "\r\nCIR DisplayMeasure=Average\r\n", "\r\nG3D PatchColor=Gray\r\n",
                             "\r\nCUSTOM_COLOR_3=#FF0000\r\n", "\r\nFTT FFT_NPts=4096\r\n", "\r\nFTT Fouriers_Method=Fourier\r\n",
                             "\r\nDIST Label Color Background=#563412\r\n", "\r\nG2D Slope Calculation=dB/Decade\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Keys only old files have, the unnamed entry and the grid text's font are never written.
    for (const char* key : {"\r\nOperational Options=", "\r\nTagFormat=", "\r\nFormulaFormat=", "\r\nConvergance Asset=",
                            "\r\nAlignZ=", "\r\nAlign Cursors=", "\r\nGrid Text=", "\r\n="})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The section's headings stand in their order.
    EXPECT_LT(text.find(";Analysis"), text.find(";Performance"));
    EXPECT_LT(text.find(";Performance"), text.find(";3D"));
    EXPECT_LT(text.find(";3D"), text.find(";FFT"));
    EXPECT_LT(text.find("G3D Select Box="), text.find(";FFT"));   // a 3D named item with the 3D rows

    SetDefaultSettings();
    ASSERT_EQ(PreferenceRecords().analysis.options.gridsX, 5);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    const CPreferenceRecords& read = PreferenceRecords();
    EXPECT_EQ(read.analysis.options.gridsX, 7);
    EXPECT_EQ(read.analysis.displayFlags[0], 1);
    EXPECT_EQ(read.analysis.axes.scaleUnit[1], "mV");
    EXPECT_EQ(read.analysisNumOut.models, 1);
    EXPECT_EQ(read.performance.formats.extra, 0x123456u);
    EXPECT_EQ(read.fourierFft.points, "4096");
    EXPECT_EQ(read.fourierFft.method, kFourierMethodFourier);
    EXPECT_EQ(read.fourier.curves[2].lineColor, 0x00ff00u);
    EXPECT_EQ(read.circuit.displayMeasure, 2);
    EXPECT_EQ(read.patchColor, 2);
    EXPECT_EQ(read.customColors[3], 0x0000ffu);
    EXPECT_STREQ(read.value3D[2].text, "5");
    EXPECT_EQ(FindNamedItem("wire")->font.color, 0x345678u);
    EXPECT_EQ(FindNamedItem("MDL Curve")->font.height, 17);
    EXPECT_EQ(PlotDefaults().curveStyles[4].lineWidth, 3);
    EXPECT_EQ(PlotDefaults().slopeCalculation, 2u);
    EXPECT_EQ(read.defaultObject.style.color, 0x800000u);
    EXPECT_EQ(read.defaultObject.style.fillColor, 0x00ff00u);
    EXPECT_EQ(read.defaultObject.style.penWidth, 4);
    EXPECT_EQ(read.defaultObject.applyBorder, 1);
    EXPECT_EQ(read.defaultObject.applyFill, 0);
    EXPECT_EQ(read.defaultObject.font.height, 19);
}

TEST_F(PreferencesSectionTest, ValuesReadAreChecked)
{
    ASSERT_EQ(Load("G2D Number of Grids X=1\r\nPFM Static Grids=True\r\nCUSTOM_COLOR_16=#00FF00\r\nCUSTOM_COLOR_2=#00FF00\r\n"
                   "G3D PatchColor=Purple\r\nCIR DisplayMeasure=Median\r\nFTT FFT_NPts=\r\nG2D AutoScale Harmonics=\r\n"),
              kStatusOk);
    const CPreferenceRecords& read = PreferenceRecords();
    EXPECT_EQ(read.analysis.options.gridsX, 2);   // below 2 reads as 2
    EXPECT_EQ(read.performance.options.staticGrids, 1);
    EXPECT_EQ(read.customColors[2], 0x00ff00u);
    EXPECT_EQ(read.customColors[15], 0xffffffu);   // number 16 names no custom colour
    EXPECT_EQ(read.patchColor, 1);                  // an unknown name changes nothing
    EXPECT_EQ(read.circuit.displayMeasure, 0);      // nor does an unknown measure
    EXPECT_EQ(read.fourierFft.points, "8192");      // empty counts take their defaults
    EXPECT_EQ(read.analysisFft.harmonics, "10");
    ASSERT_EQ(Load("CIR DisplayMeasure=peak\r\n"), kStatusOk);
    EXPECT_EQ(PreferenceRecords().circuit.displayMeasure, 3);
    ASSERT_EQ(Load("CIR DisplayMeasure=last\r\n"), kStatusOk);
    EXPECT_EQ(PreferenceRecords().circuit.displayMeasure, 0);
    // The default graphic object: a weight beyond 10 is held to 10, one of 0 to 1.
    ASSERT_EQ(Load("Default Object=Color=#0000FF,Width=99\r\nDefault Object Apply Fill To Text=Yes\r\n"), kStatusOk);
    EXPECT_EQ(PreferenceRecords().defaultObject.style.color, 0xff0000u);
    EXPECT_EQ(PreferenceRecords().defaultObject.style.penWidth, 10);
    EXPECT_EQ(PreferenceRecords().defaultObject.applyFill, 1);
    ASSERT_EQ(Load("Default Object=Color=#0000FF,Width=0\r\n"), kStatusOk);
    EXPECT_EQ(PreferenceRecords().defaultObject.style.penWidth, 1);
    // Files before 9.00 give custom colours as decimal numbers.
    ASSERT_EQ(Load("CUSTOM_COLOR_1=255\r\n", "8.00"), kStatusOk);
    EXPECT_EQ(PreferenceRecords().customColors[1], 255u);
}

TEST_F(PreferencesSectionTest, AnOldOptionWordSetsTheWarnings)
{
    // Version 7: bit 0 alone turns both warnings off; bits 1 and 2 turn them on.
    ASSERT_EQ(Load("Operational Options=1\r\n", "7.00"), kStatusOk);
    EXPECT_EQ(WindowSettings().fileWarning, 0);
    EXPECT_EQ(WindowSettings().quitWarning, 0);
    ASSERT_EQ(Load("Operational Options=6\r\n", "7.00"), kStatusOk);
    EXPECT_EQ(WindowSettings().fileWarning, 1);
    EXPECT_EQ(WindowSettings().quitWarning, 1);
    // A newer file's word is passed over.
    ASSERT_EQ(Load("Operational Options=1\r\n", "9.00"), kStatusOk);
    EXPECT_EQ(WindowSettings().fileWarning, 1);
    EXPECT_EQ(WindowSettings().quitWarning, 1);
}

TEST_F(PreferencesSectionTest, AQuietBatchRunShowsNoStatusBar)
{
    Startup().quiet = true;
    ASSERT_EQ(Load("Status Bar=Yes\r\n"), kStatusOk);
    EXPECT_EQ(WindowSettings().statusBar, 0);
    Startup().quiet = false;
    ASSERT_EQ(Load("Status Bar=Yes\r\n"), kStatusOk);
    EXPECT_EQ(WindowSettings().statusBar, 1);
}

TEST_F(PreferencesSectionTest, TheDefaultsAreTheBuiltInValues)
{
    const CPreferenceRecords& records = PreferenceRecords();
    EXPECT_EQ(records.analysis.options.gridsX, 5);
    EXPECT_EQ(records.analysis.options.keepXScalesSame, 1);
    EXPECT_STREQ(records.analysis.axes.numOut[0].text, "3E");
    EXPECT_STREQ(records.performance.axes.numOut[0].text, "3");
    EXPECT_EQ(records.analysis.axes.scaleFactor[0], "None");
    EXPECT_EQ(records.analysis.displayFlags[kFlagMarginText], 1);
    EXPECT_EQ(records.analysisExtras.marginText.height, 26);
    EXPECT_EQ(records.analysisExtras.marginText.color, 0x008000u);
    EXPECT_EQ(records.fourier.curves[0].curveStyle, 0);
    EXPECT_EQ(records.performance.curves[0].curveStyle, -1);
    EXPECT_EQ(records.performance.curves[6].lineColor, 0x0000ffu);   // the five colours again
    EXPECT_EQ(FindNamedItem("Component")->font.color, 0xff0000u);
    EXPECT_EQ(FindNamedItem("Text Encrypt")->font.color, 0x800080u);
    EXPECT_EQ(records.circuit.calcVoltage, 1);
    EXPECT_EQ(records.patchColor, 1);
    EXPECT_EQ(FindNamedItem(nullptr), nullptr);
    NumOutDefaults out;
    SetNumOutRange(out, 2);
    EXPECT_EQ(out.rangeStart, "DCMIN");
    SetNumOutRange(out, 5);
    EXPECT_EQ(out.rangeEnd, "FMAX");
    SetNumOutRange(out, 9);
    EXPECT_EQ(out.rangeEnd, "FMAX");
}

} // namespace
