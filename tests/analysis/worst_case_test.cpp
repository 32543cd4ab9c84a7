// The worst-case options and tolerance sets with their file sections, and the calculation on a
// circuit of closed form (a divider whose two resistors are the input variables):
//  - the options' defaults, the "WorstCase" section's keys by file version, "Do EVA" winning over
//    "Do EVAO", a "SortColumn" that names nothing;
//  - the tolerance sets: names without case, "RANDOM" values in percent, a nonzero Neg emptying a
//    zero Pos, written and read back;
//  - the calculation: the runs each method makes, the Neg and Pos rule, the totals of a set, the
//    messages of bad tolerance texts (ten listed and "..."), a percentage on a zero nominal, no
//    variables, no outputs, all tolerances zero;
//  - EVA (Optimizer): the search of the tolerance box going further than the sensitivities' ends
//    where they mislead (and no further than a corner where they do not), at most 100 variables.
#include "analysis/optimizer_methods.h"
#include "analysis/worst_case.h"
#include "analysis/worst_case_circuit.h"

#include "../support/recording_presenter.h"
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

TEST(WorstCaseOptions, NewSetUpHasTheDefaultMethodsAndFormats)
{
    const CWCToleranceList options;
    EXPECT_EQ(options.sortColumn, 11);
    EXPECT_EQ(std::string(WcSortColumnText(options.sortColumn)), "RSS Variance Low");
    EXPECT_EQ(options.doSens + options.doRss + options.doEva + options.doMca, 4);
    EXPECT_EQ(options.doEvao, 0);
    const char* expected[] = {"3", "2F", "3", "3E", "3E", "3E", "3", "2F"};
    for (int i = 0; i < kWcFormatCount; ++i)
        EXPECT_EQ(std::string(options.formats[i].text), expected[i]) << i;
    CWCToleranceList edited;
    EXPECT_EQ(&edited.GetFormat(11554), &edited.formats[kWcFmtOutput]);
    EXPECT_EQ(&edited.GetFormat(1), &edited.formats[kWcFmtNominal]);
}

TEST(WorstCaseOptions, IsNonZeroTextLooksForAnyOtherCharacter)
{
    for (const char* zero : {"", " ", "0", "0.0", "-0", "+.0"})
        EXPECT_FALSE(IsNonZeroText(zero)) << zero;
    for (const char* nonzero : {"5%", "1e-3", "0.1", "x"})
        EXPECT_TRUE(IsNonZeroText(nonzero)) << nonzero;
}

CWCToleranceList* OperatingPoint(CWCToleranceList& options, const std::string& analysis)
{
    return analysis == "DC OP" ? &options : nullptr;
}

TEST(WorstCaseOptions, SectionKeysFollowTheFileVersion)
{
    CWCToleranceList options;
    options.used = 1;
    for (int i = 0; i < 12; ++i)
        options.outputs.push_back("V(" + std::to_string(i) + ")");
    options.outputs.insert(options.outputs.begin() + 1, "");
    options.doEvao = 1;   // with Do EVA set: not written
    options.sortColumn = 13;
    const std::vector<std::string> old9 = WriteWorstCaseKeys(options, 0x90000);
    EXPECT_EQ(std::count_if(old9.begin(), old9.end(), [](const std::string& l) { return l.rfind("Output=", 0) == 0; }), 10);
    const std::vector<std::string> old10 = WriteWorstCaseKeys(options, 0xA0000);
    ASSERT_EQ(old10.size(), 14u);
    EXPECT_EQ(old10[12], "Multiple=True");
    EXPECT_EQ(old10[13], "Parameter Type=Component");
    std::vector<std::string> lines = WriteWorstCaseKeys(options, 0xB0001);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Do EVAO=False"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SortColumn=Sensitivity"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FMT_SEN_PER=3E"), lines.end());
    EXPECT_TRUE(WriteWorstCaseKeys(CWCToleranceList{}, 0xB0001).empty()) << "options not marked used";

    lines.insert(lines.begin(), "Analysis=DC OP");
    CWCToleranceList read;
    read.doSens = 0;
    ReadWorstCaseSection(lines, 0xB0001, [&read](const std::string& a) { return OperatingPoint(read, a); });
    EXPECT_EQ(read.used, 1);
    EXPECT_EQ(read.outputs.size(), 12u);
    EXPECT_EQ(read.doSens, 1);
    EXPECT_EQ(read.sortColumn, 13);
}

TEST(WorstCaseOptions, ReadingKeepsEvaOverEvaoAndIgnoresUnknownColumnsAndAnalyses)
{
    CWCToleranceList read;
    ReadWorstCaseSection({"Analysis=Transient", "Output=V(T)", "Analysis=DC OP", "Output=V(A)", "Do EVA=True",
                          "Do EVAO=True", "SortColumn=No Such Column", "FMT_OUTPUT=6E"},
                         0xB0001, [&read](const std::string& a) { return OperatingPoint(read, a); });
    EXPECT_EQ(read.outputs, std::vector<std::string>{"V(A)"});
    EXPECT_EQ(read.doEva, 1);
    EXPECT_EQ(read.doEvao, 0);
    EXPECT_EQ(read.sortColumn, 11);
    EXPECT_EQ(std::string(read.formats[kWcFmtOutput].text), "6E");
    // Before 11.0 the flags are no keys of the section.
    CWCToleranceList old;
    ReadWorstCaseSection({"Analysis=DC OP", "Do SENS=False"}, 0xA0000,
                         [&old](const std::string& a) { return OperatingPoint(old, a); });
    EXPECT_EQ(old.doSens, 1);
}

TEST(WorstCaseToleranceSets, NamesAreSharedWithoutCaseAndEntriesFollowThem)
{
    CWCToleranceSet sets;
    sets.AddSet();
    EXPECT_EQ(sets.AddName("R1"), 0);
    EXPECT_EQ(sets.AddName("r1"), 0);
    EXPECT_EQ(sets.AddName("R2"), 1);
    sets.AddSet();
    EXPECT_EQ(sets.columns[0].entries.size(), 2u);
    EXPECT_EQ(sets.columns[1].entries.size(), 2u);
    sets.columns[0].name = "A";
    sets.columns[1].name = "B";
    sets.InsertColumns(0, sets.columns[1], 1);
    sets.RemoveColumns(2, 1);
    EXPECT_EQ(sets.columns[0].name, "B");
    EXPECT_EQ(sets.columns[1].name, "A");
}

TEST(WorstCaseToleranceSets, SectionReadsRandomInPercentAndLetsNegWin)
{
    CWCToleranceSet sets;
    ReadToleranceSection({"Var Width=60", "Neg=9%", "Tol Name=Aging", "Col Width=90", "Input Name=R1", "Neg=5%",
                          "Pos=0", "Input Name=R2", "RANDOM=5", "Input Name=R3", "Rnd=5"},
                         sets);
    ASSERT_EQ(sets.columns.size(), 1u);
    EXPECT_EQ(sets.varWidth, 60);
    EXPECT_EQ(sets.columns[0].columnWidth, 90);
    ASSERT_EQ(sets.names.size(), 3u);
    const auto& entries = sets.columns[0].entries;
    EXPECT_EQ(entries[0].negText, "5%");
    EXPECT_EQ(entries[0].posText, "");
    EXPECT_EQ(entries[1].rndText, "5%");
    EXPECT_EQ(entries[2].rndText, "5");

    CWCToleranceSet again;
    ReadToleranceSection(WriteToleranceSection(sets), again);
    EXPECT_EQ(again.names, sets.names);
    EXPECT_EQ(again.columns[0].entries[1].rndText, "5%");
    EXPECT_EQ(again.columns[0].columnWidth, 90);
}

// A divider 10 V, R1 on top, R2 below: "OUT" is its output, "SPLIT" the output times the drop
// across R1, "ZERO" 0, anything else that is not a number fails. Counts its runs.
class DividerCircuit : public CWCCircuit {
public:
    std::vector<CWCQuantity> parts = {{"R1", "", 1000, 10, "LOT=1%"}, {"R2", "", 3000, 150, "LOT=5%"}};
    std::vector<double> values = {1000, 3000};
    int runs = 0;
    int escAtRun = 0;   // the run the user stops with Esc (1 the first); 0 none

    std::vector<CWCQuantity> Quantities() override { return parts; }
    int Run(const std::vector<std::pair<size_t, double>>& moved) override
    {
        ++runs;
        if (runs == escAtRun)
            return kStatusStoppedByUser;
        values.resize(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            values[i] = parts[i].nominal;
        for (const auto& [index, value] : moved)
            values[index] = value;
        return 0;
    }
    int Evaluate(const std::string& expression, double& value, std::string& error) override
    {
        if (expression == "OUT") {
            value = 10 * values[1] / (values[0] + values[1]);
            return 0;
        }
        if (expression == "SPLIT") {
            // The output times the drop across R1: largest where the two resistors are equal.
            const double out = 10 * values[1] / (values[0] + values[1]);
            value = out * (10 - out);
            return 0;
        }
        if (expression == "ZERO") {
            value = 0;
            return 0;
        }
        char* end = nullptr;
        value = std::strtod(expression.c_str(), &end);
        if (!expression.empty() && *end == '\0')
            return 0;
        error = "#EUnknown identifier '" + expression + "'.";
        return 15055;
    }
    double Temperature() const override { return 27; }
    // The set-up's methods, each point one run with the enabled rows' values in place of their
    // variables' (rows in the variables' order), the first goal measured on it.
    int Optimize(COptimizeData& setUp) override
    {
        ++optimizations;
        lastSetUp = setUp;
        if (optimizeStatus)
            return optimizeStatus;
        Search search(*this, setUp);
        return search.Run();
    }
    int optimizations = 0;
    int optimizeStatus = 0;   // what Optimize gives without searching; 0: it searches
    COptimizeData lastSetUp;  // as the last optimization was given it

private:
    class Search final : public COptimizer {
    public:
        Search(DividerCircuit& circuit, COptimizeData& setUp) : circuit_(circuit), setUp_(setUp)
        {
            for (size_t i = 0; i < setUp.params.size(); ++i)
                if (setUp.params[i].enabled && !setUp.params[i].name.empty()) {
                    rows_.push_back(i);
                    low_.push_back(std::strtod(setUp.params[i].low.c_str(), nullptr));
                    high_.push_back(std::strtod(setUp.params[i].high.c_str(), nullptr));
                }
        }
        int Run()
        {
            setUp_.settings.ParseValues();
            std::vector<double> start, x(rows_.size());
            for (size_t row : rows_)
                start.push_back(circuit_.parts[row].nominal);
            for (const COptMethodRun& method : setUp_.settings.methods)
                if (method.id == kOptHooke)
                    OptimizeHookeJeeves(static_cast<int>(rows_.size()), start.data(), x.data(), setUp_.settings, false);
            int status = 0;
            const double objective = Evaluate(x.data(), status);
            for (size_t k = 0; k < rows_.size(); ++k)
                setUp_.params[rows_[k]].optimizedValue = x[k];
            setUp_.goals[0].optimizedValue = setUp_.goals[0].kind == kGoalMaximizes ? -objective : objective;
            return status;
        }
        double Evaluate(double* x, int&) override
        {
            if (ClampToBounds(x))
                return kOptRejected;
            std::vector<std::pair<size_t, double>> moved;
            for (size_t k = 0; k < rows_.size(); ++k)
                moved.emplace_back(rows_[k], x[k]);
            circuit_.Run(moved);
            double value = 0;
            std::string error;
            circuit_.Evaluate(setUp_.goals[0].expression, value, error);
            return setUp_.goals[0].kind == kGoalMaximizes ? -value : value;
        }
        bool ClampToBounds(double* x) override
        {
            bool moved = false;
            for (size_t k = 0; k < rows_.size(); ++k) {
                const double clamped = std::clamp(x[k], low_[k], high_[k]);
                moved = moved || clamped != x[k];
                x[k] = clamped;
            }
            return moved;
        }
        double ShowPoint(const double*) override { return 0; }

    private:
        DividerCircuit& circuit_;
        COptimizeData& setUp_;
        std::vector<size_t> rows_;
        std::vector<double> low_, high_;
    };
};

class WorstCaseCalculation : public ::testing::Test {
protected:
    WorstCaseCalculation() { SetPresenter(&presenter); }
    ~WorstCaseCalculation() override { SetPresenter(nullptr); }

    int Calculate()
    {
        CWorstCaseCalculation calculation(circuit, options, sets);
        calculation.CollectInputVars();
        const int status = calculation.Calculate(report);
        results = calculation.Results();
        inputs = calculation.Inputs();
        return status;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    testdoubles::RecordingPresenter presenter;
    DividerCircuit circuit;
    CWCToleranceList options;
    CWCToleranceSet sets;
    std::string report;
    std::vector<CWCOutputResult> results;
    std::vector<CWCInputVar> inputs;
};

double Divider(double a, double b)
{
    return 10 * b / (a + b);
}

TEST_F(WorstCaseCalculation, EachMethodMakesItsRuns)
{
    options.outputs = {"OUT", "", "ZERO"};
    options.doMca = 0;
    ASSERT_EQ(Calculate(), 0) << Messages();
    // nominal 1, SENS 2, RSS (no bias) 2 ends x 2 variables x 2 outputs, EVA 2 ends x 2 outputs
    EXPECT_EQ(circuit.runs, 1 + 2 + 8 + 4);
    EXPECT_NEAR(results[0].evaLow, Divider(1010, 2850), 1e-12);
    EXPECT_NEAR(results[0].evaHigh, Divider(990, 3150), 1e-12);
    // A zero output: its %/% Ratio cells are "*" with the warning at the end.
    EXPECT_NE(report.find("* Can't compute sensitivity because output variable value is zero.\n"), std::string::npos)
        << report;
    // Estimate with SENS: the random ends come from the sensitivities, without runs.
    circuit.runs = 0;
    options.estimate = 1;
    ASSERT_EQ(Calculate(), 0);
    EXPECT_EQ(circuit.runs, 1 + 2 + 4);
    const double s1 = (Divider(1000, 3000) - Divider(1010, 3000)) / (1000.0 - 1010.0);
    EXPECT_NEAR(inputs[0].sens[0].rssLowOutput, 7.5 - (990.0 - 1000.0) * s1, 1e-12);
}

TEST_F(WorstCaseCalculation, ToleranceSetsAddBiasAndRandomTolerances)
{
    // R1: Neg 2 % and, in a second set, Rnd 3 (ohms, absolute); R2: Pos 1 %.
    sets.AddSet();
    sets.AddSet();
    sets.columns[0].name = "Aging";
    sets.columns[1].name = "Noise";
    const int r1 = sets.AddName("R1");
    const int r2 = sets.AddName("r2");
    sets.columns[0].entries[static_cast<size_t>(r1)].negText = "2%";
    sets.columns[0].entries[static_cast<size_t>(r1)].posText = "4%";   // Neg wins
    sets.columns[1].entries[static_cast<size_t>(r1)].rndText = "3";
    sets.columns[0].entries[static_cast<size_t>(r2)].posText = "1%";
    options.outputs = {"OUT"};
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_EQ(sets.columns[0].entries[static_cast<size_t>(r1)].posText, "");
    const CWCInputVar& a = inputs[0];
    EXPECT_NEAR(a.randomPercent, std::sqrt(1.0 + 0.09), 1e-12);
    EXPECT_NEAR(a.rssMin, 2 + std::sqrt(1.09), 1e-12);
    EXPECT_NEAR(a.evaMin, -2 - 1.3, 1e-12);
    EXPECT_NEAR(a.evaMax, 1.3, 1e-12);
    const CWCInputVar& b = inputs[1];
    EXPECT_NEAR(b.evaMax, 6, 1e-12);
    // Bias corners: the output falls with R1 and rises with R2.
    EXPECT_NEAR(results[0].biasLow, Divider(1000, 3000), 1e-12);
    EXPECT_NEAR(results[0].biasHigh, Divider(980, 3030), 1e-12);
    EXPECT_NEAR(results[0].evaLow, Divider(1013, 2850), 1e-12);
    EXPECT_NEAR(results[0].evaHigh, Divider(967, 3180), 1e-12);
}

TEST_F(WorstCaseCalculation, BadToleranceTextsAreListedTenAtMost)
{
    sets.AddName("R1");
    sets.AddName("R2");
    for (int s = 0; s < 4; ++s) {
        sets.AddSet();
        sets.columns.back().name = "S" + std::to_string(s);
        for (auto& entry : sets.columns.back().entries)
            entry.negText = entry.rndText = "bad";
    }
    options.outputs = {"OUT"};
    EXPECT_EQ(Calculate(), 15055);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // Ten lines, then "..." (the box ends the text with a line end of its own).
    std::string text = presenter.boxes[0].text;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    EXPECT_NE(text.find("S0 R1 Neg bad=Unknown identifier 'bad'.\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\n...");
    EXPECT_EQ(circuit.runs, 0);
}

TEST_F(WorstCaseCalculation, PercentOfAZeroNominalIsRefused)
{
    circuit.parts[0].nominal = 0;
    circuit.parts[0].tolerance = 1e-3;
    sets.AddSet();
    sets.columns[0].name = "Aging";
    sets.columns[0].entries[static_cast<size_t>(sets.AddName("R1"))].negText = "2%";
    options.outputs = {"OUT"};
    EXPECT_EQ(Calculate(), 0);
    EXPECT_NE(Messages().find("If the main parameter is zero, then all tolerances must be absolute."), std::string::npos)
        << Messages();
    // The calculation stops at the nominal values: the report holds the run time alone.
    EXPECT_EQ(report.find("Number of Input Variables"), std::string::npos) << report;
    // An absolute value is accepted.
    presenter.boxes.clear();
    sets.columns[0].entries[0].negText = "0.002";
    EXPECT_EQ(Calculate(), 0);
    EXPECT_EQ(Messages(), "");
}

TEST_F(WorstCaseCalculation, NothingToCalculateIsRefused)
{
    options.outputs = {"", " "};
    EXPECT_EQ(Calculate(), 15055);
    EXPECT_NE(Messages().find("Need to enter an output expression."), std::string::npos) << Messages();
    presenter.boxes.clear();
    circuit.parts.clear();
    options.outputs = {"OUT"};
    EXPECT_EQ(Calculate(), 15055);
    EXPECT_NE(Messages().find("Must have at least one component with initial LOT tolerances"), std::string::npos);
    EXPECT_EQ(circuit.runs, 0);
}

TEST_F(WorstCaseCalculation, AllTolerancesZeroSuspendTheMethods)
{
    for (CWCQuantity& part : circuit.parts)
        part.tolerance = 0;
    options.outputs = {"OUT"};
    ASSERT_EQ(Calculate(), 0);
    EXPECT_EQ(circuit.runs, 1);
    EXPECT_NE(report.find("All tolerances are zero so worst case output suspended.\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Nominal value = 7.500\n\nRun time="), std::string::npos) << report;
}

// EVA (Optimizer) on two 10 % resistors of 1k: the corners of the tolerance box, where no search
// can go further, are the extremes of the divider's output, and EVA's ends stay; the split
// 10 (1 - r) r (r = R2 / (R1 + R2)) is largest at r = 1/2, where both resistors at the same end
// put it, so EVA's two ends are both that maximum, 25; the search finds the lowest corner
// (r = 0.45 or 0.55, 24.75, within the search's relative tolerance of 1u) and its point replaces
// EVA's low end.
TEST_F(WorstCaseCalculation, OptimizerGoesFurtherThanTheSensitivitiesWhereTheyMislead)
{
    circuit.parts = {{"R1", "", 1000, 100, "LOT=10%"}, {"R2", "", 1000, 100, "LOT=10%"}};
    options.doEva = 0;
    options.doEvao = 1;
    options.doMca = 0;
    options.outputs = {"SPLIT", "OUT"};
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_EQ(Messages(), "");
    // The search stops when a step gains less than its tolerance, 1u relative: it ends within 2u.
    EXPECT_NEAR(results[0].evaHigh, 25, 1e-9);
    EXPECT_NEAR(results[0].evaLow, 24.75, 2 * 24.75e-6);
    EXPECT_EQ(results[0].evaLow, results[0].optLow);
    EXPECT_GE(results[0].optLow, 24.75 - 1e-12);
    // The low end's values are near a corner of the box: one resistor at 900, the other at 1100.
    ASSERT_EQ(inputs.size(), 2u);
    const double r1 = inputs[0].sens[0].evaLow, r2 = inputs[1].sens[0].evaLow;
    EXPECT_NEAR(std::min(r1, r2), 900, 900e-5);
    EXPECT_NEAR(std::max(r1, r2), 1100, 1100e-5);
    // The divider's extremes are EVA's corners; the search comes near them and goes no further.
    // Its result is the point the method ends on, the one before its last step, which gained less
    // than 1u relative: within a few u of the corner.
    EXPECT_NEAR(results[1].evaLow, Divider(1100, 900), 1e-12);
    EXPECT_NEAR(results[1].evaHigh, Divider(900, 1100), 1e-12);
    EXPECT_NEAR(results[1].optLow, Divider(1100, 900), 3 * 4.5e-6);
    EXPECT_GE(results[1].optLow, Divider(1100, 900) - 1e-12);
    EXPECT_NEAR(results[1].optHigh, Divider(900, 1100), 3 * 5.5e-6);
    EXPECT_LE(results[1].optHigh, Divider(900, 1100) + 1e-12);
    EXPECT_NEAR(inputs[0].sens[1].evaLow, 1100, 1e-9);
    EXPECT_NE(report.find("Optimized EVA Table\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Normal EVA Table"), std::string::npos) << report;
    // With EVA alone the low end stays at the misleading 25.
    options.doEva = 1;
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_NEAR(results[0].evaLow, 25, 1e-9);
    EXPECT_NE(report.find("Normal EVA Table\n"), std::string::npos) << report;
}

// Each output's optimizations are the circuit's Optimize on a set-up built for them: a row per
// variable, named by its quantity, the box between its EVA ends its range, Hooke-Jeeves alone with
// the tolerances "1u", from the circuit's values; a variable whose ends are equal (no tolerance) is
// disabled. An optimization that fails leaves EVA's ends as they are.
TEST_F(WorstCaseCalculation, OptimizerSetUpLeavesOutEqualEndsAndAFailureKeepsEva)
{
    circuit.parts = {{"R1", "", 1000, 100, "LOT=10%"}, {"R2", "", 1000, 100, "LOT=10%"}, {"R3", "", 5000, 0, "DEV=0%"}};
    options.doEva = 0;
    options.doEvao = 1;
    options.doMca = 0;
    options.outputs = {"SPLIT"};
    CWorstCaseCalculation calculation(circuit, options, sets);
    calculation.CollectInputVars();
    ASSERT_EQ(calculation.Calculate(report), 0) << Messages();
    EXPECT_EQ(circuit.optimizations, 2);
    const COptimizeData& setUp = circuit.lastSetUp;
    ASSERT_EQ(setUp.params.size(), 4u);
    EXPECT_EQ(setUp.params[0].name, "R1");
    EXPECT_EQ(setUp.params[0].low, "900");
    EXPECT_EQ(setUp.params[0].high, "1100");
    EXPECT_EQ(setUp.params[0].enabled, 1);
    EXPECT_EQ(setUp.params[2].name, "R3");
    EXPECT_EQ(setUp.params[2].enabled, 0);
    EXPECT_EQ(setUp.params[3].name, "");
    EXPECT_EQ(setUp.useInitialValue, 0);
    ASSERT_EQ(setUp.settings.methods.size(), 1u);
    EXPECT_EQ(setUp.settings.methods[0].id, kOptHooke);
    EXPECT_EQ(setUp.settings.hookeTolText, "1u");
    EXPECT_EQ(setUp.settings.hookePercentTolText, "1u");
    EXPECT_EQ(setUp.goals[0].expression, "SPLIT");
    EXPECT_EQ(setUp.goals[0].kind, kGoalMaximizes);
    EXPECT_NEAR(calculation.Results()[0].evaLow, 24.75, 2 * 24.75e-6);
    // R3 kept its value at both ends.
    EXPECT_EQ(calculation.Inputs()[2].sens[0].evaLow, 5000);
    EXPECT_EQ(calculation.Inputs()[2].sens[0].optLow, 5000);

    // A failing optimization: EVA's misleading 25 stays at both ends.
    circuit.optimizeStatus = 15055;
    ASSERT_EQ(calculation.Calculate(report), 0) << Messages();
    EXPECT_NEAR(calculation.Results()[0].evaLow, 25, 1e-9);
    EXPECT_NEAR(calculation.Results()[0].evaHigh, 25, 1e-9);
}

// Esc ends the whole calculation, not only the run it stopped: no run is made after it, the
// statuses of what was left are "User hit Esc", and the report is written.
TEST_F(WorstCaseCalculation, EscEndsTheCalculationAtTheRunItStopped)
{
    options.outputs = {"OUT"};
    options.doMca = 1;
    options.doEva = 0;
    options.doEvao = 1;
    // nominal 1, SENS 2 and 3, RSS 4 to 7, (MCA makes none), EVA 8 and 9, the optimizations'
    // start 10.
    const struct {
        int escAtRun;
        bool sens, rss, mca, evaHigh;   // the second variable's statuses stopped
    } cases[] = {{2, true, true, true, true},
                 {3, true, true, true, true},
                 {5, false, true, true, true},
                 {9, false, false, false, true},
                 {10, false, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escAtRun);
        circuit = DividerCircuit{};
        circuit.escAtRun = c.escAtRun;
        ASSERT_EQ(Calculate(), 0) << Messages();
        EXPECT_EQ(circuit.runs, c.escAtRun);
        EXPECT_EQ(circuit.optimizations, 0);
        const auto stopped = [this](int method) { return inputs[1].status[method][0] == kStatusStoppedByUser; };
        EXPECT_EQ(stopped(kWcMethodSens), c.sens);
        EXPECT_EQ(stopped(kWcMethodRss), c.rss);
        EXPECT_EQ(stopped(kWcMethodMcaLow), c.mca);
        EXPECT_EQ(stopped(kWcMethodMcaHigh), c.mca);
        EXPECT_EQ(stopped(kWcMethodEvaHigh), c.evaHigh);
        EXPECT_EQ(report.find("User hit Esc") != std::string::npos, c.evaHigh) << report;
    }
    // Stop in the first optimization's dialog: the second is not opened, EVA's ends stay.
    circuit = DividerCircuit{};
    circuit.optimizeStatus = kStatusStoppedByUser;
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_EQ(circuit.optimizations, 1);
    EXPECT_NEAR(results[0].evaLow, Divider(1010, 2850), 1e-12);
    EXPECT_NEAR(results[0].evaHigh, Divider(990, 3150), 1e-12);
    // The next calculation runs whole again.
    circuit = DividerCircuit{};
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_EQ(circuit.optimizations, 2);
}

// At most 100 variables take part in the search: 100 run, 101 are refused before any run.
TEST_F(WorstCaseCalculation, OptimizerTakesAtMostAHundredVariables)
{
    options.doEva = 0;
    options.doEvao = 1;
    options.doMca = 0;
    options.doRss = 0;
    options.outputs = {"OUT"};
    for (int i = 3; i <= 100; ++i)
        circuit.parts.push_back({"R" + std::to_string(i), "", 1000, 10, "LOT=1%"});
    ASSERT_EQ(Calculate(), 0) << Messages();
    EXPECT_NEAR(results[0].evaLow, Divider(1010, 2850), 1e-9);
    EXPECT_NEAR(results[0].evaHigh, Divider(990, 3150), 1e-9);
    circuit.parts.push_back({"R101", "", 1000, 10, "LOT=1%"});
    circuit.runs = 0;
    EXPECT_EQ(Calculate(), 15055);
    EXPECT_NE(Messages().find("Maximum number of optimizable variables is 100"), std::string::npos) << Messages();
    EXPECT_EQ(circuit.runs, 0);
}

TEST_F(WorstCaseCalculation, PlainTableSortsNamesByTheirNumbers)
{
    // Neither table asked for: one plain table of names, values and sensitivities, without the
    // tolerance columns (no Monte Carlo ran); sorted by name, R2 before R10.
    circuit.parts[0].part = "R10";
    circuit.parts[1].part = "R2";
    options.outputs = {"OUT"};
    options.printRssTable = options.printEvaTable = 0;
    options.doMca = 0;
    options.sortColumn = 0;
    ASSERT_EQ(Calculate(), 0);
    const size_t table = report.find("Name    Value");
    ASSERT_NE(table, std::string::npos) << report;
    EXPECT_EQ(report.find("RSS Table"), std::string::npos);
    EXPECT_EQ(report.find("Tolerance", table), std::string::npos) << report;
    const size_t r2 = report.find("\nR2 ", table);
    const size_t r10 = report.find("\nR10 ", table);
    ASSERT_NE(r2, std::string::npos);
    ASSERT_NE(r10, std::string::npos);
    EXPECT_LT(r2, r10) << report;
}

TEST(WorstCaseReportPathTest, EachAnalysisTakesItsExtensionUnlessTheCircuitHasIt)
{
    const struct {
        int analysis;
        const char* circuit;
        const char* report;
    } cases[] = {
        {0, "/d/a.cir", "/d/a.TWC"}, {1, "/d/a.cir", "/d/a.AWC"}, {2, "/d/a.cir", "/d/a.DWC"},
        {9, "/d/a.cir", "/d/a.OWC"}, {0, "/d/a.twc", "/d/a.OUT"}, {1, "/d/a.AWC", "/d/a.OUT"},
        {1, "/d/a.TWC", "/d/a.AWC"}, {9, "/d/a.owc", "/d/a.OUT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorstCaseReportPath(c.circuit, WorstCaseReportExtension(c.analysis)), c.report)
            << c.analysis << " " << c.circuit;
}

} // namespace
