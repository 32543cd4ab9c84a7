// The window-free half of the 2D property sheet: the stepping dimensions of a document's branches,
// the matching of a branch choice against them (with and without an excluded dimension), the
// branches a plot draws, the grid of the branch panel, the pages the sheet shows, and the Plot
// page's rules for plot groups and the Analysis Limits rows.
#include "plots/g2d_doc.h"
#include "plots/plot_branch_selection.h"
#include "plots/plot_sheet_pages.h"
#include "stepped_branches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace plot_branch_selection_test {

using Entries = std::vector<std::pair<int, std::string>>;

// A document whose runs stepped the temperature (27, 50) and R1 (1K 2K 3K), R1 inside: six
// branches, branch = temperature index * 3 + R1 index.
class SteppedDoc : public ::testing::Test {
protected:
    // A fresh fixture is built for each test, so a test may add steps or rewrite branch records
    // without changing what the next one sees.
    void SetUp() override { FillSteppedBranches(doc); }
    // Sets the two stepped coordinates and leaves the others at their defaults. Both arguments are
    // zero-based indexes into a dimension's entries, not the stepped values: Choice(1, 2) is 50
    // degrees with R1 at 3K.
    static CBranchChoice Choice(int temperature, int r1)
    {
        CBranchChoice choice;
        choice.temperature = temperature;
        choice.parameters[0] = r1;
        return choice;
    }
    CG2DDoc doc;
};

TEST_F(SteppedDoc, TheDimensionsAreTheTemperaturesAndTheSteppedValuesThatOccur)
{
    const std::vector<CBranchDimension> dimensions = BranchDimensions(doc, true);
    ASSERT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[0].code, kDimensionTemperature);
    EXPECT_EQ(dimensions[0].label, "Temperature");
    EXPECT_EQ(dimensions[0].entries, (Entries{{0, "27"}, {1, "50"}}));
    // A stepped quantity's code is kDimensionStepped plus its index in the choice's parameters, so
    // the second quantity, when there is one, is kDimensionStepped + 1.
    EXPECT_EQ(dimensions[1].code, kDimensionStepped + 0);
    EXPECT_EQ(dimensions[1].label, "R1");
    EXPECT_EQ(dimensions[1].entries, (Entries{{0, "1K"}, {1, "2K"}, {2, "3K"}}));
}

TEST_F(SteppedDoc, AChoiceMatchesTheBranchesOfItsCoordinates)
{
    struct Case {
        int temperature;
        int r1;
        // -1 means that no dimension is excluded.
        int excluded;
        std::vector<int> branches;
    };
    // With both coordinates given, the branch follows from the layout: temperature 1 and R1 2 give
    // 1 * 3 + 2 = 5. Leaving out the temperature keeps R1 index 2 in both halves, 2 and 5; leaving
    // out R1 keeps the whole second half, 3 to 5. This document has no expression dimension, so
    // kDimensionExpressions removes no comparison and merely lets "All" match every value.
    const Case cases[] = {
        {1, 2, -1, {5}},
        {0, 1, -1, {1}},
        // "All" for the temperature with nothing excluded selects nothing; for a stepped quantity it
        // is its first value.
        {kChoiceAll, 1, -1, {}},
        {1, kChoiceAll, -1, {3}},
        // With a dimension excluded, "All" matches every value, and the excluded one is not compared.
        {kChoiceAll, 1, kDimensionExpressions, {1, 4}},
        {kChoiceAll, kChoiceAll, kDimensionExpressions, {0, 1, 2, 3, 4, 5}},
        {0, 2, kDimensionTemperature, {2, 5}},
        {1, 0, kDimensionStepped, {3, 4, 5}},
        // A value no branch has.
        {0, 7, -1, {}},
    };
    for (const Case& c : cases) {
        const CBranchChoice choice = Choice(c.temperature, c.r1);
        EXPECT_EQ(GetSelectedBranches(doc, choice, c.excluded), c.branches)
            << c.temperature << " " << c.r1 << " excluded " << c.excluded;
    }
}

TEST_F(SteppedDoc, QuantitiesSteppedTogetherAreNotComparedWhenOneIsExcluded)
{
    CBoundStep r2 = doc.shownSteps[1];
    // The entry ties the step to slot 1 of steppedIndexes and of the choice's parameters. It has
    // to differ from R1's slot 0, or both quantities would read the same index.
    r2.entry = 1;
    r2.label = "R2";
    doc.shownSteps.push_back(r2);
    // R2 moves in step with R1, so each branch has the same index for both.
    for (int b = 0; b < 6; ++b)
        doc.waveforms.branchRecords[static_cast<size_t>(b)].steppedIndexes[1] = b % 3;
    // R1 index 2 with R2 index 0 is a pair that no branch has. The result therefore shows which of
    // the two was compared.
    CBranchChoice choice = Choice(0, 2);
    choice.parameters[1] = 0;
    // R2 excluded: R1 is still compared, unless the quantities step together.
    EXPECT_EQ(GetSelectedBranches(doc, choice, kDimensionStepped + 1), (std::vector<int>{2}));
    // Once the quantities step together, excluding R2 drops R1 as well. The temperature index 0 is
    // all that is left to compare, which gives branches 0, 1 and 2 instead of branch 2 alone.
    doc.steppingSimultaneous = 1;
    EXPECT_EQ(GetSelectedBranches(doc, choice, kDimensionStepped + 1), (std::vector<int>{0, 1, 2}));
}

TEST_F(SteppedDoc, APlotDrawsTheChosenBranchesOrAllOfThem)
{
    // A default choice is "All" in each dimension, and selecting with it leaves the choice
    // unrestricted, so Shows accepts every branch.
    CBranchChoice choice;
    SelectPlotBranches(doc, choice);
    EXPECT_FALSE(choice.restricted);
    for (int b = 0; b < 6; ++b)
        EXPECT_TRUE(choice.Shows(b));
    // The temperature is still "All" and here matches both values, unlike GetSelectedBranches with
    // nothing excluded: 0 * 3 + 1 = 1 and 1 * 3 + 1 = 4.
    choice.parameters[0] = 1;
    SelectPlotBranches(doc, choice);
    EXPECT_TRUE(choice.restricted);
    EXPECT_EQ(choice.selected, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(choice.Shows(4));
    EXPECT_FALSE(choice.Shows(0));
    // Back to "All": every branch again.
    choice.parameters[0] = kChoiceAll;
    // The same object is selected again, so the earlier restriction to 1 and 4 has to be lifted;
    // if it stayed, branch 0 would remain hidden.
    SelectPlotBranches(doc, choice);
    EXPECT_TRUE(choice.Shows(0));
}

TEST_F(SteppedDoc, ChoicesAreKeptWithinTheirDimensions)
{
    // Index 5 lies past the last temperature and is brought back to 1. "All" is a valid choice and
    // must survive the clamping. The Monte Carlo case is no dimension of this document, and its -3
    // ends at 0.
    CBranchChoice choice = Choice(5, kChoiceAll);
    choice.monteCarloCase = -3;
    ClampChoice(choice, BranchDimensions(doc, true));
    EXPECT_EQ(choice.temperature, 1);
    EXPECT_EQ(choice.parameters[0], kChoiceAll);
    EXPECT_EQ(choice.monteCarloCase, 0);
}

TEST(BranchSelection, ARunWithoutSteppingHasNoDimensionAndTheEmptyChoiceIsBranchZero)
{
    CG2DDoc doc;
    doc.waveforms.branchRecords.assign(1, CBranchRecord{});
    // Records count cases from 1 while a choice counts from 0, so this is the case that index 0
    // below asks for.
    doc.waveforms.branchRecords[0].monteCarloCase = 1;
    doc.waveforms.branchCount = 1;
    EXPECT_TRUE(BranchDimensions(doc, true).empty());
    CBranchChoice choice;
    choice.temperature = choice.monteCarloCase = choice.dcVariable2 = choice.run = 0;
    choice.parameters.fill(0);
    EXPECT_EQ(GetSelectedBranches(doc, choice, -1), (std::vector<int>{0}));
    // The default choice has "All" for the temperature too, but no temperature was stepped here,
    // so it does not empty the selection as it does in the stepped document.
    EXPECT_EQ(GetSelectedBranches(doc, CBranchChoice{}, -1), (std::vector<int>{0}));
}

TEST(BranchSelection, TheValuesOfADcSweepsSecondVariableAreADimension)
{
    CG2DDoc doc;
    doc.analysisKind = kAnalysisDc;
    doc.dcSweepMethod[1] = kSweepLinear;
    doc.waveforms.branchRecords.assign(3, CBranchRecord{});
    for (int b = 0; b < 3; ++b) {
        doc.waveforms.branchRecords[static_cast<size_t>(b)].monteCarloCase = 1;
        // The index is what a choice is matched against; the value supplies the label shown for
        // it.
        doc.waveforms.branchRecords[static_cast<size_t>(b)].dcOuterIndex = b;
        doc.waveforms.branchRecords[static_cast<size_t>(b)].dcOuterValue = 20e-6 * (b + 1);
    }
    doc.waveforms.branchCount = 3;
    const std::vector<CBranchDimension> dimensions = BranchDimensions(doc, true);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(dimensions[0].label, "DC Variable 2");
    // The labels are the plain numbers, 20e-6 as "2e-05", without the unit suffixes that R1's "1K"
    // has.
    EXPECT_EQ(dimensions[0].entries, (Entries{{0, "2e-05"}, {1, "4e-05"}, {2, "6e-05"}}));
    CBranchChoice choice;
    choice.dcVariable2 = 2;
    SelectPlotBranches(doc, choice);
    EXPECT_EQ(choice.selected, (std::vector<int32_t>{2}));
}

TEST(BranchSelection, MonteCarloCasesAndAccumulatedRunsCountFromOne)
{
    CG2DDoc doc;
    doc.waveforms.branchRecords.assign(4, CBranchRecord{});
    // Branches 0 to 3 get cases 1, 2, 1, 2 and runs 1, 1, 2, 2, so each pair occurs once.
    for (int b = 0; b < 4; ++b) {
        doc.waveforms.branchRecords[static_cast<size_t>(b)].monteCarloCase = b % 2 + 1;
        doc.waveforms.branchRecords[static_cast<size_t>(b)].accumulatedRuns = b / 2 + 1;
    }
    doc.waveforms.branchCount = 4;
    const std::vector<CBranchDimension> dimensions = BranchDimensions(doc, true);
    ASSERT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[0].label, "Run");
    // Each entry pairs the zero-based index kept in a choice with the one-based number shown to
    // the user.
    EXPECT_EQ(dimensions[0].entries, (Entries{{0, "1"}, {1, "2"}}));
    EXPECT_EQ(dimensions[1].label, "Case");
    EXPECT_EQ(BranchDimensions(doc, false).size(), 1u);
    CBranchChoice choice;
    choice.run = 1;
    choice.monteCarloCase = 0;
    // Run index 1 is the second run and case index 0 the first case. That is the record with b / 2
    // = 1 and b % 2 = 0, branch 2.
    EXPECT_EQ(GetSelectedBranches(doc, choice, -1), (std::vector<int>{2}));
}

TEST(BranchSelection, TheLargestScrollPositionOfTheGrid)
{
    // The largest position is the number of rows, rounded up, less the visible rows, and never
    // below 0. For 13 items in 6 columns there are 3 rows, 2 of them visible, so the grid scrolls
    // by 1; 52 items make 9 rows and scroll by 7.
    const int cases[][4] = {
        // items, columns, visible rows, largest position
        {0, 6, 2, 0}, {12, 6, 2, 0}, {13, 6, 2, 1}, {18, 6, 2, 1}, {19, 6, 2, 2}, {52, 6, 2, 7}, {29, 7, 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargestScrollPosition(c[0], c[1], c[2]), c[3]) << c[0] << " items";
}

TEST(G2DSheetPages, ThePagesFollowTheDocumentTheAnalysisAndTheCurves)
{
    using P = G2DSheetPage;
    struct Case {
        const char* what;
        // The rows below fill this by position, so a field added or moved in the structure changes
        // what they mean.
        CG2DSheetPageInput input;
        std::vector<P> pages;
    };
    // The vectors are compared element by element, so the order of the pages is checked as well as
    // their presence.
    const std::vector<P> all{P::kPlot,   P::kScalesAndFormats, P::kColors,     P::kScope,  P::kFourier,
                             P::kHeader, P::kNumericOutput,    P::kSaveCurves, P::kToolBar};
    // The last two numbers act separately: with the fourth at 0 the plot, scale, colour and scope
    // pages go, while a 0 in the fifth alone removes just Save Curves.
    const Case cases[] = {
        {"transient with curves", {5, 0, false, 2, 2}, all},
        {"no curves", {5, 0, false, 0, 0}, {P::kFourier, P::kHeader, P::kNumericOutput, P::kToolBar}},
        {"DC: no Fourier page",
         {5, 2, false, 2, 2},
         {P::kPlot, P::kScalesAndFormats, P::kColors, P::kScope, P::kHeader, P::kNumericOutput, P::kSaveCurves,
          P::kToolBar}},
        {"plots prepared for the sheet: nothing to save",
         {5, 1, false, 2, 0},
         {P::kPlot, P::kScalesAndFormats, P::kColors, P::kScope, P::kFourier, P::kHeader, P::kNumericOutput,
          P::kToolBar}},
        {"probe", {5, 0, true, 1, 1}, {P::kPlot, P::kScalesAndFormats, P::kColors, P::kScope, P::kSaveCurves, P::kToolBar}},
        {"distortion in a performance document", {12, 3, false, 0, 0}, {}},
        {"AC in a performance document", {12, 1, false, 0, 0}, {P::kNumericOutput, P::kToolBar}},
        {"Fourier document in probe mode", {13, 1, true, 0, 0}, {P::kFourier, P::kNumericOutput, P::kToolBar}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G2DSheetPages(c.input), c.pages) << c.what;
}

// Three curves on page 0: curve 0 in group 1, curve 1 in group 2, curve 2 in group 3.
std::vector<CPlot> ThreeCurves()
{
    // The curves agree in all but their group, so each case can upset one setting and see its
    // effect alone.
    std::vector<CPlot> plots(3);
    for (int i = 0; i < 3; ++i) {
        plots[static_cast<size_t>(i)].plotGroup = i + 1;
        plots[static_cast<size_t>(i)].xExpression = "T";
    }
    return plots;
}

TEST(PlotPageRules, ACurveJoinsAGroupOnlyWhenItFitsItsCurves)
{
    struct Case {
        const char* what;
        void (*change)(std::vector<CPlot>&);
        bool typesEnabled;
        int result;   // the group curve 0 ends in when it asks for group 2
    };
    // Curve 1 is the sole member of group 2. A result of 2 means that curve 0 was let in, and 1
    // that it kept its own group. In the last case the X axes differ as well, which shows that a
    // curve on another page is not compared at all.
    const Case cases[] = {
        {"same settings", [](std::vector<CPlot>&) {}, true, 2},
        {"another X expression", [](std::vector<CPlot>& p) { p[1].xExpression = "V(IN)"; }, true, 1},
        {"the X expression in another case", [](std::vector<CPlot>& p) { p[1].xExpression = "t"; }, true, 2},
        {"a logarithmic X axis", [](std::vector<CPlot>& p) { p[1].linearX = false; }, true, 1},
        {"a logarithmic Y axis", [](std::vector<CPlot>& p) { p[0].linearY = false; }, true, 1},
        {"another plot type", [](std::vector<CPlot>& p) { p[1].chartType = kChartPolar; }, true, 1},
        {"another plot type, types not offered", [](std::vector<CPlot>& p) { p[1].chartType = kChartPolar; }, false, 2},
        {"the other curve is on another page", [](std::vector<CPlot>& p) { p[1].page = 1; p[1].linearX = false; }, true, 2},
    };
    for (const Case& c : cases) {
        // The curves are made anew for each case because the change is written into them.
        std::vector<CPlot> plots = ThreeCurves();
        c.change(plots);
        EXPECT_EQ(AcceptedPlotGroup(plots, 3, 0, 2, c.typesEnabled), c.result) << c.what;
    }
    // A group no curve has yet is always free.
    std::vector<CPlot> plots = ThreeCurves();
    // This difference would bar curve 0 from group 2, but it has no bearing on group 7, which is
    // empty.
    plots[1].linearX = false;
    EXPECT_EQ(AcceptedPlotGroup(plots, 3, 0, 7, true), 7);
    // Curves beyond the count are not compared.
    EXPECT_EQ(AcceptedPlotGroup(plots, 1, 0, 2, true), 2);
}

TEST(PlotPageRules, ThePlotPageStoresItsFieldsAndTheRowsKeepGroupAndType)
{
    CPlot source;
    source.plotGroup = 4;
    source.hidden = true;
    source.chartType = kChartSmith;
    source.yExpression = "V(OUT)";
    source.branchChoice.dcVariable2 = 1;
    source.minimum[0] = 5.0;   // not a field of the page
    // When types are not offered, the target must keep the type it had, here the rectangular
    // default of a new plot.
    for (bool typesEnabled : {false, true}) {
        CPlot target;
        StorePlotPageFields(target, source, typesEnabled);
        EXPECT_EQ(target.plotGroup, 4);
        EXPECT_TRUE(target.hidden);
        EXPECT_EQ(target.chartType, typesEnabled ? kChartSmith : kChartRectangular);
        EXPECT_EQ(target.yExpression, "V(OUT)");
        EXPECT_EQ(target.branchChoice.dcVariable2, 1);
        EXPECT_EQ(target.minimum[0], 0.0);
    }

    CG2DDoc doc;
    doc.plotRows = {CLimitRow("T", "V(IN)"), CLimitRow("T", "V(OUT)")};
    doc.plotRows[0].plotGroup = "1";
    doc.plotRows[1].plotGroup = "1";
    doc.waveforms.plots.resize(3);
    doc.waveforms.plots[0].plotGroup = 3;
    doc.waveforms.plots[0].chartType = kChartPolar;
    doc.waveforms.plots[1].plotGroup = 2;
    doc.waveforms.plots[2].plotGroup = 9;
    doc.waveforms.plots[2].hidden = true;
    // The links run from plot to row: plot 0 writes to row 1 and plot 2 to row 0. The order is
    // crossed so that writing by plot number would fail the checks below.
    doc.plotRowLinks = {1, -1, 0};   // plot 1 comes from no row
    // The types are not offered in this call, so row 1 takes group 3 from plot 0 but not its polar
    // type.
    WritePlotChoicesToRows(doc, 3, false);
    EXPECT_EQ(doc.plotRows[0].plotGroup, "9");
    EXPECT_EQ(doc.plotRows[0].hidden, 1);
    EXPECT_EQ(doc.plotRows[1].hidden, 0);
    EXPECT_EQ(doc.plotRows[1].plotGroup, "3");
    EXPECT_EQ(doc.plotRows[1].chartType, kChartRectangular);
    // A count of 1 covers plot 0 alone, which is enough to reach row 1 through its link; now the
    // type is written too.
    WritePlotChoicesToRows(doc, 1, true);
    EXPECT_EQ(doc.plotRows[1].chartType, kChartPolar);
}

} // namespace plot_branch_selection_test
