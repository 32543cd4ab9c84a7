// The settings of the standard-value series: their defaults, the limits kept in range, and the
// "Combinations" section of ondx.dat written and read back (the fitting method by its word, in any
// letter case).
#include "app/standard_value_settings.h"
#include "app/window_settings.h"
#include "support/status_codes.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace standard_value_settings_test {

namespace fs = std::filesystem;

// Checks the process-wide settings behind the three component series by changing them through the
// references that the accessor functions return, then saving, resetting and loading them. Because
// that state outlives a test, the fixture puts the defaults back both before and after each one,
// so the tests can run in any order. Each test also gets a fresh temporary folder, and the
// settings file in it exists only once a test writes it. The round trip depends on its order:
// change, save, inspect the text, reset, load, compare.
class StandardValueSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_series_");
        // Clears what an earlier run may have left under the same name; a folder that does not
        // exist is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "ondx.dat").string();
        SetDefaultSettings();
    }
    void TearDown() override
    {
        SetDefaultSettings();
        fs::remove_all(dir_);
    }
    std::string Read() const
    {
        // Binary mode keeps the CR LF pairs as they are on disk, which the searches for "\r\n"
        // rely on. A file that cannot be opened gives an empty string.
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(StandardValueSettingsTest, TheDefaultsNameTheSeriesFilesOfEachKind)
{
    struct Case {
        // A reference, so the checks read the live shared object and not a copy.
        CStandardValueSettings& series;
        const char* file;
        const char* name;
        const char* filter;
    } cases[] = {
        {ResistorSeries(), "standard.res", "Resistor", "Resistor File (*.RES)|*.res|"},
        {InductorSeries(), "standard.ind", "Inductor", "Inductor File (*.IND)|*.ind|"},
        {CapacitorSeries(), "standard.cap", "Capacitor", "Capacitor File (*.CAP)|*.cap|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last path component is compared, so the default may carry a folder in front.
        EXPECT_EQ(fs::path(c.series.fileName).filename().string(), c.file);
        EXPECT_DOUBLE_EQ(c.series.maxError, 0.1);
        EXPECT_EQ(c.series.maxElements, 2);
        EXPECT_EQ(c.series.maxParts, 5);
        EXPECT_STREQ(c.series.KindName(), c.name);
        EXPECT_STREQ(c.series.FileFilter(), c.filter);
    }
    EXPECT_STREQ(CombinationFormat().text, "3");
    EXPECT_EQ(FitMethod(), kFitCombinations);
}

TEST_F(StandardValueSettingsTest, TheLimitsAreKeptInRange)
{
    struct Case {
        int parts, elements;
        double error;
        int partsAfter, elementsAfter;
        double errorAfter;
    } cases[] = {
        {0, 7, -3, 1, 5, 0},  {12, 0, 150, 10, 1, 100}, {-4, -1, 0.5, 1, 1, 0.5},
        {10, 5, 100, 10, 5, 100}, {1, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // A local object keeps the out-of-range values away from the shared series. The cases show
        // the ranges 1 to 10 parts, 1 to 5 elements and 0 to 100 for the error: 12, 0 and 150
        // become 10, 1 and 100, while values on a bound stay.
        CStandardValueSettings series;
        series.maxParts = c.parts;
        series.maxElements = c.elements;
        series.maxError = c.error;
        series.ClampSettings();
        EXPECT_EQ(series.maxParts, c.partsAfter) << c.parts;
        EXPECT_EQ(series.maxElements, c.elementsAfter) << c.elements;
        EXPECT_DOUBLE_EQ(series.maxError, c.errorAfter) << c.error;
    }
}

TEST_F(StandardValueSettingsTest, TheCombinationsSectionIsWrittenAndReadBack)
{
    // The numbers, the format and the method all differ from the defaults checked above (0.25
    // against 0.1, 3 against 2, 7 against 5), so a value that was not stored shows up after the
    // reset.
    ResistorSeries().maxError = 0.25;
    CapacitorSeries().maxElements = 3;
    InductorSeries().maxParts = 7;
    // The space in the path matters: the file holds the name in quotes, and loading must give it
    // back without them.
    InductorSeries().fileName = "/lib/my series.ind";
    CombinationFormat().Set("4");
    FitMethod() = kFitSinglePart;
    FitCreateReport() = 0;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    const std::string text = Read();
    const size_t section = text.find("[Combinations]\r\n");
    ASSERT_NE(section, std::string::npos) << text;
    // Each line is searched from the section header on, in any order. The closing CR LF pins the
    // end of the value, so "0.25" would not match "0.250".
    for (const char* line : {"Format=4\r\n", "Create Report=False\r\n", "Fit To Standards Method=Single Part\r\n",
                             "RES Maximum Error=0.25\r\n", "CAP Maximum Series Elements=3\r\n",
                             "IND Maximum Parts Count=7\r\n", "IND File=\"/lib/my series.ind\"\r\n"})
        EXPECT_NE(text.find(line, section), std::string::npos) << line << text.substr(section);
    // Without this reset the load could do nothing and the comparisons below would still pass on
    // the values set above.
    SetDefaultSettings();
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_DOUBLE_EQ(ResistorSeries().maxError, 0.25);
    EXPECT_EQ(CapacitorSeries().maxElements, 3);
    EXPECT_EQ(InductorSeries().maxParts, 7);
    EXPECT_EQ(InductorSeries().fileName, "/lib/my series.ind");
    EXPECT_STREQ(CombinationFormat().text, "4");
    EXPECT_EQ(FitMethod(), kFitSinglePart);
    EXPECT_EQ(FitCreateReport(), 0);

    // The method by its word: "Combinations" in any case, and every other word gives Single Part.
    for (const auto& [word, method] : {std::pair<const char*, int>{"cOMBINATIONS", kFitCombinations},
                                       std::pair<const char*, int>{"Single Part", kFitSinglePart},
                                       std::pair<const char*, int>{"other", kFitSinglePart}}) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the load, and each pass overwrites the previous file. The first pass starts from
        // the Single Part loaded above, so Combinations can only come from the word.
        std::ofstream(path_, std::ios::binary) << "[Main]\r\nFileType=ONDX.DAT\r\n[Combinations]\r\n"
                                               << "Fit To Standards Method=" << word << "\r\n";
        ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
        EXPECT_EQ(FitMethod(), method) << word;
    }
}

} // namespace standard_value_settings_test
