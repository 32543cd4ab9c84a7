// The Monte Carlo histogram document without windows:
//  - its statistics (lowest, mean, highest, population standard deviation) and its X bins (the
//    range, bar count and counts a settling pass gives, the value on the upper end left out of
//    the drawn bars, the bar count limits), against hand values;
//  - gathering from a source of cases: only the cases stored since the last gathering, the last
//    one again after StepBack, failed and unusable cases left out, an expression that does not
//    compile refused with its reason;
//  - Monte Carlo runs of a divider (tests/gui/data/wc_divider.cir: 10 V over R1 = 1K and R2 = 3K,
//    OUT = 7.5 V) through the worst case's analysis circuit, each resistor drawn about its value
//    with a spread of 1 %: the mean and sigma of OUT against the linearised hand values (the two
//    resistors move OUT by 18.75 mV each at the ends of their bands: sigma 18.75 mV sqrt(2/3) for
//    uniform draws, 18.75 mV sqrt(2) / 2.58 for Gauss draws, 2.58 being the standard deviations of
//    the band); with 1000 cases the mean lies within 4 standard errors (sigma / sqrt(1000)) and the
//    sigma within 10 %, four times its own standard error for these distributions;
//  - the worst case's MCA on that run reading a histogram the circuit holds: its rows are the
//    histogram's mean and sigma, the bounds mean -/+ 2.58 sigma; without a histogram the batch's
//    "Histogram for V(OUT) not found"; with bias tolerances a low and a high run about the ends;
//    the histograms close with the analysis.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "analysis/worst_case.h"
#include "analysis/worst_case_circuit.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void Fill(CMCDoc& doc, const std::vector<double>& values)
{
    doc.ResetData();
    doc.values.assign(values.size() + 1, 0.0);
    doc.caseNumbers.assign(values.size() + 1, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        doc.values[i + 1] = values[i];
        doc.caseNumbers[i + 1] = static_cast<int>(i);
    }
    doc.count = static_cast<int>(values.size());
}

TEST(MCHistogram, StatisticsAreThePopulationOnes)
{
    CMCDoc doc;
    double low = 1, high = 1, mean = 1, sigma = 1;
    int count = -1;
    doc.GetStatistics(low, &mean, high, &sigma, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sigma, 0.0);
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, population sigma 2 (the sample one would be 2.138).
    Fill(doc, {2, 4, 4, 4, 5, 5, 7, 9});
    doc.GetStatistics(low, &mean, high, &sigma, count);
    EXPECT_EQ(count, 8);
    EXPECT_DOUBLE_EQ(low, 2.0);
    EXPECT_DOUBLE_EQ(high, 9.0);
    EXPECT_DOUBLE_EQ(mean, 5.0);
    EXPECT_DOUBLE_EQ(sigma, 2.0);
    // The outputs that are not asked for may be absent.
    doc.GetStatistics(low, nullptr, high, nullptr, count);
    EXPECT_DOUBLE_EQ(high, 9.0);
}

struct CBinCase {
    const char* what;
    std::vector<double> values;
    const char* grid;
    const char* low;
    const char* high;
    std::vector<int> counts;   // every slot, the undrawn last one included
    double percent;
};

TEST(MCHistogram, BinsCountTheValuesOfTheRangeTheTextsGive)
{
    const CBinCase cases[] = {
        {"one per bin", {0.5, 1.5, 2.5, 3.5}, "1", "0", "4", {1, 1, 1, 1, 0}, 100.0},
        {"the upper end is counted but not drawn", {0.5, 1.5, 4.0, 3.2}, "1", "0", "4", {1, 1, 0, 1, 1}, 75.0},
        {"values outside are left out", {-3.0, 0.2, 0.4, 9.0}, "1", "0", "4", {2, 0, 0, 0, 0}, 50.0},
        {"reversed ends are swapped", {1.2, 1.7, 2.1}, "0.5", "3", "1", {1, 1, 1, 0, 0}, 100.0},
        {"a zero bin width gives 11 bars", {1.0}, "0", "0", "11", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100.0},
    };
    for (const CBinCase& c : cases) {
        SCOPED_TRACE(c.what);
        CMCDoc doc;
        Fill(doc, c.values);
        doc.autoAxis[0] = false;
        doc.gridText[0] = c.grid;
        doc.lowText[0] = c.low;
        doc.highText[0] = c.high;
        CMCHistogramBins bins;
        ASSERT_EQ(SettleHistogramBins(doc, bins), kStatusOk);
        EXPECT_EQ(bins.counts, c.counts);
        EXPECT_EQ(bins.bars + 1, static_cast<int>(c.counts.size()));
        EXPECT_NEAR(bins.percentDisplayed, c.percent, 1e-9);
    }
}

TEST(MCHistogram, AutomaticBinsCoverTheDataAndLimitTheBarCount)
{
    CMCDoc doc;
    Fill(doc, {7.41, 7.45, 7.5, 7.52, 7.55, 7.58});
    CMCHistogramBins bins;
    ASSERT_EQ(SettleHistogramBins(doc, bins), kStatusOk);
    EXPECT_LE(bins.low, 7.41);
    EXPECT_GE(bins.high, 7.58);
    EXPECT_GT(bins.width, 0.0);
    int counted = 0;
    for (int k = 0; k < bins.bars; ++k)
        counted += bins.counts[static_cast<size_t>(k)];
    EXPECT_EQ(counted, 6);
    EXPECT_NEAR(bins.percentDisplayed, 100.0, 1e-9);
    // The automatic texts are written back.
    EXPECT_EQ(doc.lowText[0], doc.FormatValue(0, bins.low));
    EXPECT_EQ(doc.gridText[0], doc.FormatValue(0, bins.width));
    // A bar count text outside 2 ... 1000 is written back limited.
    for (const auto& [typed, written] : std::map<std::string, std::string>{{"1", "2"}, {"5000", "1000"}, {"25", "25"}}) {
        doc.barCountText = typed;
        ASSERT_EQ(SettleHistogramBins(doc, bins), kStatusOk);
        EXPECT_EQ(doc.barCountText, written) << typed;
    }
    // With Auto off and equal range ends the high end is raised by 1.
    CMCDoc fixed;
    Fill(fixed, {3.5, 3.5});
    fixed.autoAxis[0] = false;
    fixed.gridText[0] = "0.25";
    fixed.lowText[0] = fixed.highText[0] = "3";
    ASSERT_EQ(SettleHistogramBins(fixed, bins), kStatusOk);
    EXPECT_EQ(bins.low, 3.0);
    EXPECT_EQ(bins.high, 4.0);
    EXPECT_EQ(bins.bars, 4);
    EXPECT_EQ(bins.counts[2], 2);
    // 5000 bin widths are limited to 1000 bars with a new width.
    fixed.gridText[0] = "0.0002";
    ASSERT_EQ(SettleHistogramBins(fixed, bins), kStatusOk);
    EXPECT_EQ(bins.bars, 1000);
    EXPECT_DOUBLE_EQ(bins.width, 0.001);
}

// Cases of a made-up run: branch b's value is values[b]; a NaN fails to evaluate.
class CListedCases : public CMCCaseSource {
public:
    bool RanMonteCarlo() const override { return monteCarlo; }
    int CaseBranchCount() const override { return static_cast<int>(values.size()); }
    bool BranchUsable(int branch) const override { return branch != skipped; }
    int CompileExpression(const std::string& expression, std::string& error) override
    {
        if (expression == "V(OUT)")
            return kStatusOk;
        error = "The name NOWHERE is not defined";
        return kStatusAlreadyReported;
    }
    int EvaluateOnBranch(const std::string&, int branch, double& value, double& firstX, double& secondX) override
    {
        evaluated.push_back(branch);
        value = values[static_cast<size_t>(branch)];
        firstX = branch;
        secondX = branch + 0.5;
        return std::isnan(value) ? kStatusNotFound : kStatusOk;
    }

    bool monteCarlo = true;
    int skipped = -1;
    std::vector<double> values;
    std::vector<int> evaluated;
};

TEST(MCHistogram, GatheringReadsOnlyTheNewCases)
{
    CListedCases cases;
    cases.values = {1.0, 2.0, 3.0};
    CMCDoc doc;
    doc.expression = "V(OUT)";
    doc.source = &cases;
    ASSERT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(doc.count, 3);
    EXPECT_EQ(cases.evaluated, (std::vector<int>{0, 1, 2}));
    // Two more cases: only they are evaluated.
    cases.values.push_back(4.0);
    cases.values.push_back(5.0);
    cases.evaluated.clear();
    ASSERT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(cases.evaluated, (std::vector<int>{3, 4}));
    ASSERT_EQ(doc.count, 5);
    EXPECT_EQ(doc.Value(5), 5.0);
    EXPECT_EQ(doc.CaseOf(5), 4);
    EXPECT_EQ(doc.firstCursor[5], 4.0);
    EXPECT_EQ(doc.secondCursor[5], 4.5);
    // After a step back the last case is evaluated again (its value changed meanwhile).
    doc.StepBack();
    cases.values.back() = 6.0;
    cases.evaluated.clear();
    ASSERT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(cases.evaluated, (std::vector<int>{4}));
    EXPECT_EQ(doc.count, 5);
    EXPECT_EQ(doc.Value(5), 6.0);
    // Reset: every case again.
    doc.ResetData();
    cases.evaluated.clear();
    ASSERT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(cases.evaluated.size(), 5u);
}

TEST(MCHistogram, FailedAndSkippedCasesAreLeftOutAndABadExpressionIsRefused)
{
    CListedCases cases;
    cases.values = {1.0, NAN, 3.0, 4.0};
    cases.skipped = 3;
    CMCDoc doc;
    doc.expression = " V(OUT) ";
    doc.source = &cases;
    ASSERT_EQ(doc.GetDocData(), kStatusOk);
    ASSERT_EQ(doc.count, 2);
    EXPECT_EQ(doc.CaseOf(1), 0);
    EXPECT_EQ(doc.CaseOf(2), 2);
    EXPECT_TRUE(doc.errorText.empty());
    // An expression that names nothing: its reason is kept, nothing is gathered.
    doc.ResetData();
    doc.expression = "V(NOWHERE)";
    EXPECT_EQ(doc.GetDocData(), kStatusAlreadyReported);
    EXPECT_EQ(doc.errorText, "The name NOWHERE is not defined");
    EXPECT_EQ(doc.count, 0);
    // A parent that ran no Monte Carlo cases gives nothing, and no expression gives nothing.
    doc.expression = "V(OUT)";
    cases.monteCarlo = false;
    EXPECT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(doc.count, 0);
    cases.monteCarlo = true;
    doc.expression = "  ";
    EXPECT_EQ(doc.GetDocData(), kStatusOk);
    EXPECT_EQ(doc.count, 0);
}

// The divider's transient, run by the worst case's analysis circuit.
class DividerMonteCarlo : public ::testing::Test {
protected:
    void Open()
    {
        const std::string path = dir / "divider.cir";
        // The window tests' divider, beside this program's own data folder.
        const std::filesystem::path tests = std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path();
        WriteBytes(path, ReadBytes((tests / "gui" / "data" / "wc_divider.cir").string()));
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
        circuit = std::make_unique<CWCAnalysisCircuit>(*doc, 0, std::vector<std::string>{"V(OUT)"});
        ASSERT_EQ(circuit->Begin(), kStatusOk) << Messages();
        analysis = doc->AnalysisDoc(0);
        ASSERT_NE(analysis, nullptr);
    }
    // Monte Carlo options of the analysis: cases, distribution (1 Gauss, 2 Uniform), a fixed seed.
    void Options(int runs, uint32_t distribution)
    {
        analysis->monteCarloRuns = std::to_string(runs);
        analysis->monteCarloSeed = "12345";
        analysis->optionBits = (analysis->optionBits & ~3u) | distribution;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }
    void TearDown() override
    {
        circuit.reset();
        doc.reset();
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
    std::unique_ptr<CWCAnalysisCircuit> circuit;
    CG2DDoc* analysis = nullptr;
};

constexpr double kBandEffect = 0.01875;   // OUT's change with one resistor at the end of its band

TEST_F(DividerMonteCarlo, TheHistogramsMeanAndSigmaAreTheDistributionsHandValues)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<CWCQuantity> quantities = circuit->Quantities();
    ASSERT_EQ(quantities.size(), 2u);
    std::vector<std::pair<size_t, double>> centres, spreads;
    for (size_t i = 0; i < quantities.size(); ++i) {
        centres.emplace_back(i, quantities[i].nominal);
        spreads.emplace_back(i, quantities[i].nominal * 0.01);
    }
    const int runs = 1000;
    struct {
        const char* what;
        uint32_t distribution;
        double sigma;
        double reach;   // the farthest draw in bands: the normal table ends 5 standard deviations out
    } const kinds[] = {{"uniform", 2, kBandEffect * std::sqrt(2.0 / 3.0), 1.0},
                       {"Gauss", 1, kBandEffect * std::sqrt(2.0) / 2.58, 5.0 / 2.58}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        Options(runs, kind.distribution);
        CMCDoc histogram;
        histogram.expression = "V(OUT)";
        ASSERT_EQ(circuit->RunMonteCarlo(centres, spreads, {&histogram}), kStatusOk) << Messages();
        double low = 0, high = 0, mean = 0, sigma = 0;
        int count = 0;
        histogram.GetStatistics(low, &mean, high, &sigma, count);
        EXPECT_EQ(count, runs);
        EXPECT_NEAR(mean, 7.5, 4.0 * kind.sigma / std::sqrt(double(runs)));
        EXPECT_NEAR(sigma, kind.sigma, 0.1 * kind.sigma);
        // Every value within the bands' reach, and the histogram counts every one.
        EXPECT_GE(low, 7.5 - 2.0 * kind.reach * kBandEffect - 1e-9);
        EXPECT_LE(high, 7.5 + 2.0 * kind.reach * kBandEffect + 1e-9);
        CMCHistogramBins bins;
        ASSERT_EQ(SettleHistogramBins(histogram, bins), kStatusOk);
        int counted = 0;
        for (int k = 0; k < bins.bars; ++k)
            counted += bins.counts[static_cast<size_t>(k)];
        EXPECT_EQ(counted, runs);
        // The case numbers are the run's branches, one per case.
        EXPECT_EQ(histogram.CaseOf(1), 0);
        EXPECT_EQ(histogram.CaseOf(runs), runs - 1);
    }
    // The analysis's own options are as they were: Monte Carlo off again.
    EXPECT_EQ(analysis->optionBits & kOptionMonteCarlo, 0u);
    EXPECT_TRUE(Messages().empty()) << Messages();
}

TEST_F(DividerMonteCarlo, AHistogramOfAnExpressionThatNamesNothingGivesItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Options(3, 2);
    (void)circuit->Quantities();
    CMCDoc histogram;
    histogram.expression = "V(NOWHERE)";
    EXPECT_NE(circuit->RunMonteCarlo({}, {}, {&histogram}), kStatusOk);
    EXPECT_NE(histogram.errorText.find("NOWHERE"), std::string::npos) << histogram.errorText;
    EXPECT_EQ(histogram.count, 0);
    EXPECT_NE(Messages().find("The Monte Carlo histogram of 'V(NOWHERE)' cannot be gathered: "), std::string::npos)
        << Messages();
    // The same histogram of the output gathers its three cases.
    histogram.expression = "v(out)";
    EXPECT_EQ(circuit->RunMonteCarlo({}, {}, {&histogram}), kStatusOk) << Messages();
    EXPECT_TRUE(histogram.errorText.empty()) << histogram.errorText;
    EXPECT_EQ(histogram.count, 3);
}

TEST_F(DividerMonteCarlo, TheWorstCasesMcaRowsAreTheHistogramsStatistics)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Options(200, 2);
    CWCToleranceList options;
    options.outputs = {"V(OUT)"};
    options.doSens = options.doRss = options.doEva = 0;
    options.doMca = 1;
    options.printMcDetail = 1;
    CWCToleranceSet sets;
    // Without a histogram (no window made one) the rows say so, as the batch's do.
    {
        CWorstCaseCalculation calculation(*circuit, options, sets);
        calculation.CollectInputVars();
        std::string report;
        ASSERT_EQ(calculation.Calculate(report), kStatusOk) << Messages();
        EXPECT_NE(report.find("By Monte Carlo Analysis Low  Histogram for V(OUT) not found"), std::string::npos)
            << report;
    }
    // A histogram of the output that the circuit holds is the one MCA fills.
    auto made = std::make_unique<CMCDoc>();
    made->expression = "v(out)";
    CMCDoc& histogram = *made;
    doc->histograms[0].push_back(std::move(made));
    {
        CWorstCaseCalculation calculation(*circuit, options, sets);
        calculation.CollectInputVars();
        std::string report;
        ASSERT_EQ(calculation.Calculate(report), kStatusOk) << Messages();
        double low = 0, high = 0, mean = 0, sigma = 0;
        int count = 0;
        histogram.GetStatistics(low, &mean, high, &sigma, count);
        EXPECT_EQ(count, 200);
        // The resistors' own LOT of 1 % is their random spread: the uniform sigma of the divider.
        EXPECT_NEAR(sigma, kBandEffect * std::sqrt(2.0 / 3.0), 0.2 * kBandEffect);
        const CWCOutputResult& result = calculation.Results()[0];
        EXPECT_DOUBLE_EQ(result.meanLow, mean);
        EXPECT_DOUBLE_EQ(result.sigmaLow, sigma);
        // No bias tolerances: one run gives both ends.
        EXPECT_DOUBLE_EQ(result.meanHigh, mean);
        EXPECT_DOUBLE_EQ(result.sigmaHigh, sigma);
        EXPECT_DOUBLE_EQ(calculation.Measure(0, 4), mean - 2.58 * sigma);
        EXPECT_DOUBLE_EQ(calculation.Measure(0, 5), mean + 2.58 * sigma);
        EXPECT_EQ(report.find("not found"), std::string::npos) << report;
        EXPECT_NE(report.find("Monte Carlo low run mean"), std::string::npos) << report;
        EXPECT_NE(report.find(calculation.FormatOutput(mean - 2.58 * sigma)), std::string::npos) << report;
    }
    // The histograms close with the analysis, when the circuit returns to editing.
    circuit.reset();
    EXPECT_TRUE(doc->histograms[0].empty());
}

// With bias tolerances MCA makes two runs, each variable centred on its Neg end and then on its Pos
// end (R1 = 0.98K, then R2 = 3.06K): the low and high means are the divider's at those values
// (within 4 standard errors of 200 cases), each spread by the resistors' own 1 %.
TEST_F(DividerMonteCarlo, BiasTolerancesGiveMcaALowAndAHighRun)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Options(200, 2);
    CWCToleranceList options;
    options.outputs = {"V(OUT)"};
    options.doSens = options.doRss = options.doEva = 0;
    options.doMca = 1;
    CWCToleranceSet sets;
    sets.AddSet();
    sets.columns[0].name = "Aging";
    // An entry moves one way (its Neg wins over its Pos): R1 down by 2 %, R2 up by 2 %.
    CWCToleranceEntry& r1 = sets.columns[0].entries[static_cast<size_t>(sets.AddName("R1"))];
    r1.negText = "2%";
    CWCToleranceEntry& r2 = sets.columns[0].entries[static_cast<size_t>(sets.AddName("R2"))];
    r2.posText = "2%";
    auto made = std::make_unique<CMCDoc>();
    made->expression = "V(OUT)";
    const CMCDoc& histogram = *made;
    doc->histograms[0].push_back(std::move(made));
    CWorstCaseCalculation calculation(*circuit, options, sets);
    calculation.CollectInputVars();
    std::string report;
    ASSERT_EQ(calculation.Calculate(report), kStatusOk) << Messages();
    const CWCOutputResult& result = calculation.Results()[0];
    const double sigma = kBandEffect * std::sqrt(2.0 / 3.0);
    const double error = 4.0 * sigma / std::sqrt(200.0);
    EXPECT_NEAR(result.meanLow, 10.0 * 3000.0 / 3980.0, error) << report;
    EXPECT_NEAR(result.meanHigh, 10.0 * 3060.0 / 4060.0, error) << report;
    EXPECT_NEAR(result.sigmaLow, sigma, 0.2 * sigma);
    EXPECT_NEAR(result.sigmaHigh, sigma, 0.2 * sigma);
    // The histogram holds the last (high) run's cases.
    double low = 0, high = 0, mean = 0;
    int count = 0;
    histogram.GetStatistics(low, &mean, high, nullptr, count);
    EXPECT_EQ(count, 200);
    EXPECT_DOUBLE_EQ(mean, result.meanHigh);
    EXPECT_DOUBLE_EQ(calculation.Measure(0, 4), result.meanLow - 2.58 * result.sigmaLow);
    EXPECT_DOUBLE_EQ(calculation.Measure(0, 5), result.meanHigh + 2.58 * result.sigmaHigh);
}

} // namespace
