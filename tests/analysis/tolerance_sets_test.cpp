// Tolerance texts of model parameters (split, join, build, check, read and replaced in a .MODEL
// statement) and the tolerance sets' file "Tolerance.dat": the built-in sets of a missing file,
// a file that reads back as written, the refusals of a file that is not one, and the reader's
// rules for sections in the wrong order.
#include "analysis/tolerance_sets.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "support/res_string.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parts come back as written: letter case, inner spaces and any /number or /distribution stay,
// and only spaces around a part go. A text that starts with LOT has an empty value, and a missing
// part is an empty string.
TEST(ToleranceTexts, SplitsValueLotAndDevInEitherOrder)
{
    struct Case {
        const char* text;
        const char* value;
        const char* lot;
        const char* dev;
    };
    // In the third row DEV stands before LOT, yet each lands in its own field, so the keyword
    // decides and not the position. In the fourth the spaces in "LOT = 5 %" do not end the part.
    const Case cases[] = {
        {"1", "1", "", ""},
        {"1 LOT=5%", "1", "LOT=5%", ""},
        {"2.2k DEV/3/GAUSS=1% LOT/1=10%", "2.2k", "LOT/1=10%", "DEV/3/GAUSS=1%"},
        {"{RV*2} LOT = 5 %", "{RV*2}", "LOT = 5 %", ""},
        {"0 ", "0", "", ""},
        {"LOT=1", "", "LOT=1", ""},
        {"1e-14 lot/uniform=1e-15", "1e-14", "lot/uniform=1e-15", ""},
    };
    for (const Case& c : cases) {
        const CToleranceParts parts = SplitToleranceText(c.text);
        EXPECT_EQ(parts.value, c.value) << c.text;
        EXPECT_EQ(parts.lot, c.lot) << c.text;
        EXPECT_EQ(parts.dev, c.dev) << c.text;
    }
    // Joining puts LOT before DEV, and an empty part adds no extra space, so a text split with DEV
    // first does not come back in its old order.
    EXPECT_EQ(JoinToleranceText({"1", "LOT=5%", "DEV=1%"}), "1 LOT=5% DEV=1%");
    EXPECT_EQ(JoinToleranceText({"1", "", "DEV=1%"}), "1 DEV=1%");
    EXPECT_EQ(JoinToleranceText({"1", "", ""}), "1");
}

TEST(ToleranceTexts, BuildsTheGroupText)
{
    // "None" and "Default" are the words for no choice and leave no trace in the text; any other
    // choice is added after a slash, the number before the distribution.
    EXPECT_EQ(BuildToleranceText("LOT", "None", "Default", "5%"), "LOT=5%");
    EXPECT_EQ(BuildToleranceText("LOT", "3", "Default", "5%"), "LOT/3=5%");
    EXPECT_EQ(BuildToleranceText("DEV", "None", "GAUSS", " 1% "), "DEV/GAUSS=1%");
    // "0" is a real number here, unlike "None", so it is written as /0.
    EXPECT_EQ(BuildToleranceText("DEV", "0", "WCASE", "0.1"), "DEV/0/WCASE=0.1");
    // An empty tolerance removes the part.
    EXPECT_EQ(BuildToleranceText("LOT", "7", "UNIFORM", "  "), "");
}

TEST(ToleranceTexts, ChecksTheTypedTolerance)
{
    struct Case {
        const char* text;
        int status;
    };
    // One percent sign may follow a number or a braced expression, but not stand alone or be
    // doubled. An empty text passes, as it is the way to remove a part. A negative number gets a
    // status of its own, with or without the percent sign.
    const Case cases[] = {
        {"5%", 0},          {"0.05", 0},        {"10k", 0},        {"", 0},
        {"{TOL}", 0},       {"{TOL}%", 0},      {"10%%", kMsgToleranceNotValue},
        {"abc", kMsgToleranceNotValue},          {"%", kMsgToleranceNotValue},
        {"-5%", kMsgToleranceNegative},          {"-0.1", kMsgToleranceNegative},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckToleranceValue(c.text), c.status) << c.text;
    char text[256];
    GetResString(text, sizeof text, kMsgToleranceSetNameUsed);
    EXPECT_STREQ(text, "Name already used.");
}

TEST(ToleranceTexts, ReadsAndReplacesParameterTextsOfAStatement)
{
    // R's text holds equals signs of its own: it runs on through LOT and DEV and ends only where
    // TC1 begins.
    const std::string statement = ".MODEL RM RES (R=1 LOT/1=5% DEV=1% TC1=0.001)";
    EXPECT_EQ(ModelParamText(statement, "r"), "1 LOT/1=5% DEV=1%");
    EXPECT_EQ(ModelParamText(statement, "TC1"), "0.001");
    // A parameter the statement does not have reads as an empty text, not as an error.
    EXPECT_EQ(ModelParamText(statement, "TC2"), "");
    // The whole text is replaced, tolerances included: DEV=1% is gone because the new text does
    // not repeat it.
    EXPECT_EQ(SetModelParamText(statement, "R", "1 LOT=2%"), ".MODEL RM RES (R=1 LOT=2% TC1=0.001)");
    // A parameter not yet in the list is added at its end, inside the closing parenthesis.
    EXPECT_EQ(SetModelParamText(statement, "TC2", "0 LOT=1u"),
              ".MODEL RM RES (R=1 LOT/1=5% DEV=1% TC1=0.001 TC2=0 LOT=1u)");
    // Without parentheses, over continuation lines, and an empty list.
    EXPECT_EQ(SetModelParamText(".model D1 D IS=1e-14\r\n+ N=1.2", "N", "1.2 DEV=1%"),
              ".model D1 D IS=1e-14\r\n+ N=1.2 DEV=1%");
    EXPECT_EQ(SetModelParamText(".MODEL RM RES ()", "R", "1 LOT=5%"), ".MODEL RM RES (R=1 LOT=5%)");
    EXPECT_EQ(SetModelParamText(".MODEL RM RES", "R", "1 LOT=5%"), ".MODEL RM RES R=1 LOT=5%");
}

TEST(ToleranceTexts, TellsTheParametersThatTakeTolerances)
{
    // Parameters are passed by their index within the model type, so an index is only meaningful
    // together with the type it was looked up in.
    EXPECT_TRUE(ParameterTakesTolerance(kModelResistor, FindModelParameterExact(kModelResistor, "R")));
    EXPECT_FALSE(ParameterTakesTolerance(kModelDiode, FindModelParameterExact(kModelDiode, "LEVEL")));
    // An index or a type out of range answers false, so callers need no range check first.
    EXPECT_FALSE(ParameterTakesTolerance(kModelResistor, 999));
    EXPECT_FALSE(ParameterTakesTolerance(-1, 0));
}

TEST(ToleranceSetsFile, MissingFileGivesTheFourResistorSeries)
{
    TempDir dir;
    CToleranceSets sets;
    // The new folder holds no such file, and that counts as success: the built-in sets take its
    // place.
    ASSERT_EQ(sets.Load(dir / "Tolerance.dat"), kStatusOk);
    // This has to stop the test on failure, since the loop below indexes four sets.
    ASSERT_EQ(sets.sets.size(), 4u);
    const int r = FindModelParameterExact(kModelResistor, "R");
    const char* names[] = {"E12", "E24", "E48", "E96"};
    const char* texts[] = {"LOT=10%", "LOT=5%", "LOT=2%", "LOT=1%"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sets.sets[i].name, names[i]);
        EXPECT_EQ(sets.sets[i].modelType, kModelResistor);
        // A set's texts are indexed by the model type's parameter index, so the same position
        // means another parameter in a set of another type.
        EXPECT_EQ(sets.sets[i].texts[static_cast<size_t>(r)], texts[i]);
    }
    EXPECT_STREQ(sets.format.text, "3");
}

TEST(ToleranceSetsFile, WritesTheSectionsAndReadsThemBack)
{
    TempDir dir;
    CToleranceSets sets;
    sets.AddDefaultTemplates();
    // A format other than the "3" a missing file gives, so that reading it back shows it came from
    // the file.
    sets.format.Set("4E");
    const int diode = sets.AddTemplate(kModelDiode, "Diodes");
    // The result is used as an index next, so a negative one must end the test here.
    ASSERT_GE(diode, 0);
    sets.sets[static_cast<size_t>(diode)].texts[static_cast<size_t>(FindModelParameterExact(kModelDiode, "IS"))] =
        "LOT/1/GAUSS=10% DEV=1%";
    sets.AddTemplate(kModelResistor, "Empty");
    const std::string path = dir / "Tolerance.dat";
    ASSERT_EQ(sets.Save(path), kStatusOk);
    const std::string text = ReadBytes(path);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with exactly these sections in this order.
    EXPECT_EQ(text.rfind("[Main]\r\nFileType=Tolerance.dat\r\nVersion=1.00\r\nProgram=Ondrix\r\n\r\n"
                        "[Format]\r\nFormat=4E\r\n\r\n[Template]\r\n", 0),
              0u) << text;
    // The key ends at the first equals sign; the rest of the line, "LOT=5%", is the text.
    EXPECT_NE(text.find("[Template]\r\nDevice=RESISTOR\r\nName=E24\r\nR=LOT=5%\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Device=DIODE\r\nName=Diodes\r\nIS=LOT/1/GAUSS=10% DEV=1%\r\n"), std::string::npos) << text;
    // A set without texts is written with its Device and Name only.
    EXPECT_NE(text.find("Device=RESISTOR\r\nName=Empty\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Name=Empty\r\nR="), std::string::npos);

    CToleranceSets read;
    ASSERT_EQ(read.Load(path), kStatusOk);
    ASSERT_EQ(read.sets.size(), sets.sets.size());
    for (size_t i = 0; i < sets.sets.size(); ++i) {
        EXPECT_EQ(read.sets[i].name, sets.sets[i].name);
        EXPECT_EQ(read.sets[i].modelType, sets.sets[i].modelType);
        // Whole text lists are compared, so parameters without a tolerance must read back empty
        // too.
        EXPECT_EQ(read.sets[i].texts, sets.sets[i].texts);
    }
    EXPECT_STREQ(read.format.text, "4E");
}

TEST(ToleranceSetsFile, ReadsSectionsByItsRules)
{
    TempDir dir;
    const std::string path = dir / "Tolerance.dat";
    WriteBytes(path,
               "[Main]\r\nFileType=tolerance.DAT\r\nVersion=1.00\r\nProgram=Ondrix\r\n"
               "[Template]\r\nR=LOT=1%\r\nDevice=RESISTOR\r\nName=Early\r\n"   // R before the set exists
               "[Template]\r\nDevice=NO SUCH TYPE\r\nName=Lost\r\nR=LOT=1%\r\n"
               "[Template]\r\nName=Twice\r\nDevice=RESISTOR\r\nName=Other\r\nTC1=LOT=1m\r\nXX=LOT=1\r\n"
               "[Template]\r\nDevice=RESISTOR\r\nName=Twice\r\n");
    CToleranceSets sets;
    ASSERT_EQ(sets.Load(path), kStatusOk);
    // Four sections give three sets, as the one with an unknown Device is dropped together with
    // its Name and texts.
    ASSERT_EQ(sets.sets.size(), 3u);
    const size_t r = static_cast<size_t>(FindModelParameterExact(kModelResistor, "R"));
    const size_t tc1 = static_cast<size_t>(FindModelParameterExact(kModelResistor, "TC1"));
    EXPECT_EQ(sets.sets[0].name, "Early");
    // A set exists only once its section has given both Device and Name; the R line came before
    // them and is lost, while the set itself stays.
    EXPECT_EQ(sets.sets[0].texts[r], "");
    // Name may come before Device. The later "Name=Other" does not rename the set, and the unknown
    // key XX is skipped without ending the load.
    EXPECT_EQ(sets.sets[1].name, "Twice");
    EXPECT_EQ(sets.sets[1].texts[tc1], "LOT=1m");
    // Two sets of one name can come from the file.
    EXPECT_EQ(sets.sets[2].name, "Twice");
    // The second argument is the index of a set left out of the search. Set 1 is skipped, but set
    // 2 has the same name, compared without case; "Early" below is found only at the skipped index
    // 0, so it counts as free.
    EXPECT_TRUE(sets.NameUsed("twice", 1));
    EXPECT_FALSE(sets.NameUsed("Early", 0));
}

TEST(ToleranceSetsFile, RefusesAFileOfAnotherType)
{
    TempDir dir;
    // Three ways to fail: another FileType, no [Main] before the first template, and a [Main] that
    // ends without a FileType.
    const char* const files[] = {
        "[Main]\r\nFileType=ondx.dat\r\nVersion=1.00\r\n[Template]\r\nDevice=RESISTOR\r\nName=A\r\n",
        "[Template]\r\nDevice=RESISTOR\r\nName=A\r\n",
        "[Main]\r\nVersion=1.00\r\n",
    };
    for (const char* bytes : files) {
        const std::string path = dir / "Tolerance.dat";
        WriteBytes(path, bytes);
        CToleranceSets sets;
        EXPECT_EQ(sets.Load(path), kStatusBadFormat) << bytes;
        EXPECT_TRUE(sets.sets.empty()) << bytes;
    }
    // Sets read before the fault stay.
    const std::string path = dir / "Tolerance.dat";
    // The second [Main] names another type, which ends the load there: A is already in the list
    // and B is never reached.
    WriteBytes(path, "[Main]\r\nFileType=Tolerance.dat\r\n[Template]\r\nDevice=RESISTOR\r\nName=A\r\n"
                     "[Main]\r\nFileType=Other\r\n[Template]\r\nDevice=RESISTOR\r\nName=B\r\n");
    CToleranceSets sets;
    EXPECT_EQ(sets.Load(path), kStatusBadFormat);
    ASSERT_EQ(sets.sets.size(), 1u);
    EXPECT_EQ(sets.sets[0].name, "A");
    // A folder that cannot take the file: nothing is written and nothing is said.
    WriteBytes(dir / "plain", "a file, not a folder");
    // "plain" is an ordinary file, so no path below it can be created. The status is still
    // kStatusOk, so it does not tell a caller that the file was written.
    EXPECT_EQ(sets.Save(dir / "plain/Tolerance.dat"), kStatusOk);
}

} // namespace
