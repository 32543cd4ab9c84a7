// Definitions of a circuit section: clearing them, the numbers of the symbols, the tie pairs of
// macro expansion and the part-name text of an element.
#include "netlist/section_definitions.h"

#include "../support/recording_presenter.h"
#include "support/main_frame.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "support/number_text.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::FakePart;
using testdoubles::MessageEnvironment;

namespace {

class SectionDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        FreeExprSlots();  // empties the scratch slots, giving back what earlier tests left in them
        run.defineTables.resize(2);
        origin.Set(2, 1, 1, 0, -1);
    }
    void TearDown() override
    {
        run.Context().analysisRunning = 0;
        run.Context().monteCarloSetup = 0;
        FreeExprSlots();
    }

    void Define(int section, const char* statement, int level = 1)
    {
        CSourceOrigin at = origin;
        at.level = level;
        const int saved = run.currentSection;
        run.currentSection = section;
        ASSERT_EQ(run.defineTables[static_cast<size_t>(section)].AddStatement(statement, at, 3), kStatusOk)
            << statement;
        run.currentSection = saved;
    }
    double NumberOf(const char* name, int level = 1)
    {
        const int index = run.defineTables[0].FindSymbolAtLevel(level, name);
        return index < 0 ? -1 : (*run.defineTables[0].Level(level))[static_cast<size_t>(index)].numericValue;
    }

    MessageEnvironment env;
    CThread run;
    CSourceOrigin origin;
};

TEST_F(SectionDefinitionsTest, ClearingOneSectionLeavesTheOthers)
{
    Define(0, ".DEFINE A 1");
    Define(1, ".DEFINE B 2");
    run.currentSection = 1;
    ASSERT_EQ(run.AddArrayStatement(".VAR V=1", origin, nullptr), kStatusOk);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    run.defineTables[0].libraryDefinitionsLoaded = 1;

    run.ClearDefinitions(1);
    EXPECT_EQ(run.defineTables[1].symbolCount, 0);
    EXPECT_EQ(run.FindArrayItems(1)->Count(), 0);
    EXPECT_EQ(run.defineTables[0].symbolCount, 1);
    // The levels and the loaded-library marks belong to the whole run.
    EXPECT_EQ(run.highestLevel, -1);
    EXPECT_EQ(run.defineTables[0].libraryDefinitionsLoaded, 0);

    run.ClearDefinitions(-1);
    EXPECT_EQ(run.defineTables[0].symbolCount, 0);
}

TEST_F(SectionDefinitionsTest, SymbolsGetTheNumbersOfTheirValues)
{
    Define(0, ".DEFINE A 2");
    Define(0, ".DEFINE B A*3");
    Define(0, ".DEFINE F(X) X*2");
    Define(0, ".DEFINE G 5", 0);
    run.EvaluateDefineValues();
    EXPECT_DOUBLE_EQ(NumberOf("A"), 2);
    EXPECT_DOUBLE_EQ(NumberOf("B"), 6);
    EXPECT_DOUBLE_EQ(NumberOf("F"), 0);  // a symbol with parameters has no number
    EXPECT_DOUBLE_EQ(NumberOf("G", 0), 5);
}

// While an analysis runs, the numbers fixed for its cases are taken over by name and level.
TEST_F(SectionDefinitionsTest, RunningAnalysisTakesTheSavedNumbers)
{
    Define(0, ".DEFINE A 2");
    Define(0, ".DEFINE B 3");
    Define(0, ".DEFINE G 5", 0);
    CSourceOrigin at = origin;
    ASSERT_EQ(run.savedDefineTable.AddStatement(".DEFINE a 2", at, 3), kStatusOk);
    (*run.savedDefineTable.Level(1))[0].numericValue = 2.2;

    run.Context().analysisRunning = 1;
    run.EvaluateDefineValues();
    EXPECT_DOUBLE_EQ(NumberOf("A"), 2.2);
    EXPECT_DOUBLE_EQ(NumberOf("B"), 0);     // not saved: left alone
    EXPECT_DOUBLE_EQ(NumberOf("G", 0), 0);  // the saved table has no level 0 symbols

    // Setting up a Monte Carlo case computes them from the values again.
    run.Context().monteCarloSetup = 1;
    run.EvaluateDefineValues();
    EXPECT_DOUBLE_EQ(NumberOf("A"), 2);
    EXPECT_DOUBLE_EQ(NumberOf("B"), 3);
}

TEST_F(SectionDefinitionsTest, TiePairs)
{
    EXPECT_EQ(run.AddTiePair(3, 3), kStatusOk);   // an entry tied to itself adds nothing
    EXPECT_EQ(run.AddTiePair(-1, 4), kStatusOk);  // turned round
    EXPECT_EQ(run.AddTiePair(1, 2), kStatusOk);
    EXPECT_EQ(run.AddTiePair(5, -1), kStatusOk);
    ASSERT_EQ(run.tiePairs.size(), 3u);
    EXPECT_EQ(run.tiePairs[0].first, 4);
    EXPECT_EQ(run.tiePairs[0].second, -1);
    EXPECT_EQ(run.tiePairs[1].first, 1);
    EXPECT_EQ(run.tiePairs[1].second, 2);
    EXPECT_EQ(run.tiePairs[2].first, 5);
    run.FreeTiePairs();
    EXPECT_TRUE(run.tiePairs.empty());
}

TEST_F(SectionDefinitionsTest, PartNameUpperUsesTheBufferWhenItFits)
{
    FakePart part("r12");
    char buffer[4];
    char* text = GetPartNameUpper(buffer, sizeof buffer, &part);
    EXPECT_EQ(text, buffer);
    EXPECT_STREQ(text, "R12");
    FreeStringUnless(&text, buffer);

    part.attrs[kAttrPart] = "rload";
    text = GetPartNameUpper(buffer, sizeof buffer, &part);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, buffer);
    EXPECT_STREQ(text, "RLOAD");
    FreeStringUnless(&text, buffer);  // the new string is freed
    EXPECT_EQ(text, nullptr);

    text = GetPartNameUpper(buffer, sizeof buffer, nullptr);
    EXPECT_EQ(text, buffer);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetPartNameUpper(nullptr, 0, nullptr), EmptyString);
}

} // namespace
