// The optimizer's set-up and its methods without a circuit:
//  - the rows of a set-up (never fewer than 4, at most 50 parameters) and the "Optimize" section
//    read by file version: disabled rows, growing lists, goal kinds, the method list's defaults,
//    "Default", short names in any case, and a name that is no method;
//  - the quantities a parameter row may name;
//  - the Differential Evolution generator against its recurrence by hand;
//  - each method on objectives of closed form (a shifted quadratic, a least-squares line
//    fit), through a stand-in for the run that counts evaluations and keeps
//    the points inside their ranges as the run does.
#include "analysis/optimizer_methods.h"
#include "analysis/optimizer_run.h"
#include "analysis/optimizer_setup.h"
#include "netlist/analysis_limit_kinds.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// RemoveParam, InsertParam and EnsureGoal each treat the list length differently. Removing stops
// at 4 rows, inserting stops at 50, and EnsureGoal takes an index, not a count.
TEST(OptimizeData, RowListsKeepFourRowsAndParametersStopAtFifty)
{
    COptimizeData data;
    EXPECT_EQ(data.params.size(), 4u);
    EXPECT_EQ(data.goals.size(), 4u);
    EXPECT_EQ(data.goals[0].kind, kGoalNone);
    data.params[0].name = "R1";
    // The list already stands at its minimum, so both removals must leave 4 rows; otherwise
    // params[3] below would lie outside the list.
    data.RemoveParam(0);
    data.RemoveParam(0);
    ASSERT_EQ(data.params.size(), 4u);
    data.params[3].name = "last";
    // Inserting at 1 shifts the later rows up by one, which takes "last" from index 3 to index 4.
    data.InsertParam(1);
    EXPECT_EQ(data.params.size(), 5u);
    EXPECT_EQ(data.params[4].name, "last");
    // Ends only because InsertParam still grows the list below 50 rows; from 5 rows it takes 45
    // inserts. The one after the loop must change nothing.
    while (data.params.size() < 50)
        data.InsertParam(0);
    data.InsertParam(0);
    EXPECT_EQ(data.params.size(), 50u);
    // The reader grows lists without a bound; an index below 3 gives 4 rows.
    data.EnsureGoal(7);
    EXPECT_EQ(data.goals.size(), 8u);
}

TEST(OptimizeData, LeastSquaresNeedsOnlyEquatesGoalsAndAsManyAsTheRows)
{
    COptimizeData data;
    // The other three default rows stay blank and do not count, which is why a single Equates goal
    // is enough further down.
    data.params[0].name = "R1";
    EXPECT_FALSE(data.IsLeastSquares());   // no goal
    data.goals[0].kind = kGoalEquates;
    EXPECT_TRUE(data.IsLeastSquares());
    data.params[1].name = "C1";
    EXPECT_FALSE(data.IsLeastSquares());   // two rows, one goal
    // A disabled row keeps its name but drops out of the count, leaving one row against one goal.
    data.params[1].enabled = 0;
    EXPECT_TRUE(data.IsLeastSquares());
    // Two goals now face one row, so the count would do; the Minimizes kind alone rules least
    // squares out.
    data.goals[1].kind = kGoalMinimizes;
    EXPECT_FALSE(data.IsLeastSquares());
}

// The reader takes a list of sections, each a list of lines; this wraps one section's lines into
// such a list.
std::vector<std::vector<std::string>> OneSection(const std::vector<std::string>& lines)
{
    return {lines};
}

std::vector<int> MethodIds(const COptimizeData& data)
{
    std::vector<int> ids;
    for (const COptMethodRun& entry : data.settings.methods)
        ids.push_back(entry.id);
    return ids;
}

TEST(OptimizeSection, ReadsRowsGoalsAndSettingsOfItsAnalysisOnly)
{
    COptimizeData data;
    // Analysis 1 is AC here. The Transient section comes first and fills the same indices, so C9
    // or Maximizes showing up in row 0 would mean that lines of another analysis were taken.
    const bool found = ReadOptimizeSections(
        {{"Analysis=Transient", "Find[0]=C9", "That[0]=Maximizes"},
         {"Analysis=AC", "Find[0]=*R1", "Low[0]=50", "High[0]=1k", "Find[7]=**X", "That[1]=Equates",
          "Function[1]=V(OUT)", "To[1]=2", "Function[2]=V(IN)", "That[3]=Sideways", "Constraint[1]=V(A)>0",
          "Constraint[4]=ignored", "UseInitialValue=True", "HOOKE_RHO=.5", "InitializeEach=True", "Method=lm",
          "Method=Simplex", "Method=de"}},
        0xB0001, 1, data);
    ASSERT_TRUE(found);
    // Find[7] is an index, so the list grows from 4 rows to 8, with blank rows between.
    ASSERT_EQ(data.params.size(), 8u);
    EXPECT_EQ(data.params[0].enabled, 0);
    EXPECT_EQ(data.params[0].name, "R1");
    EXPECT_EQ(data.params[0].low, "50");
    EXPECT_EQ(data.params[0].high, "1k");
    // Only the first '*' marks the row.
    EXPECT_EQ(data.params[7].name, "*X");
    EXPECT_EQ(data.goals[0].kind, kGoalNone);
    EXPECT_EQ(data.goals[1].kind, kGoalEquates);
    EXPECT_EQ(data.goals[1].expression, "V(OUT)");
    EXPECT_EQ(data.goals[1].to, "2");
    // A goal of kind None keeps its expression; a kind that is none leaves the kind.
    EXPECT_EQ(data.goals[2].expression, "V(IN)");
    EXPECT_EQ(data.goals[3].kind, kGoalNone);
    EXPECT_EQ(data.constraints[1], "V(A)>0");
    EXPECT_EQ(data.useInitialValue, 1);
    EXPECT_EQ(data.settings.hookeRhoText, ".5");
    EXPECT_EQ(data.settings.initializeEach, 1);
    // "lm" and "de" match in lower case, "Simplex" adds no entry, and the list keeps the order of
    // the lines.
    EXPECT_EQ(MethodIds(data), (std::vector<int>{kOptLevenbergMarquardt, kOptDifferentialEvolution}));
    // The section fills only the text fields; the numbers follow once ParseValues has run. Of the
    // three checked below, only the Hooke rho was named in the section, the other two are
    // defaults.
    data.settings.ParseValues();
    EXPECT_DOUBLE_EQ(data.settings.hookeRho, 0.5);
    EXPECT_DOUBLE_EQ(data.settings.powellPercentTol, 1e-3);   // "1m"
    EXPECT_EQ(data.settings.hookeIterMax, 1000);
}

TEST(OptimizeSection, MethodListDefaultsByFileVersion)
{
    struct Case {
        unsigned version;
        std::vector<std::string> lines;
        std::vector<int> methods;
        int initializeEach;
    };
    const std::vector<int> all = {kOptPowell, kOptHooke, kOptLevenbergMarquardt, kOptDifferentialEvolution};
    // "Default" replaces what was listed before it: Hooke followed by Default gives all four
    // methods, not five entries. At 0x90000 an empty list means Powell alone, and initializeEach
    // becomes 1 only where a Method line is present.
    const std::vector<Case> cases = {
        {0xB0001, {"Analysis=DC"}, all, 0},
        {0xB0001, {"Analysis=DC", "Method=Hooke", "Method=Default"}, all, 0},
        {0x90000, {"Analysis=DC", "Method=Standard_Powell"}, {kOptPowell}, 1},
        {0x90000, {"Analysis=DC"}, {kOptPowell}, 0},
    };
    for (const Case& test : cases) {
        COptimizeData data;
        ASSERT_TRUE(ReadOptimizeSections(OneSection(test.lines), test.version, 2, data));
        EXPECT_EQ(MethodIds(data), test.methods) << test.lines.back();
        EXPECT_EQ(data.settings.initializeEach, test.initializeEach) << test.lines.back();
    }
    COptimizeData other;
    // No analysis matches "Nowhere", so the result is false and the Find line after it must leave
    // row 0 blank.
    EXPECT_FALSE(ReadOptimizeSections(OneSection({"Analysis=Nowhere", "Find[0]=R1"}), 0xB0001, 2, other));
    EXPECT_TRUE(other.params[0].name.empty());
    // "Distortion" is the harmonic distortion's older name.
    EXPECT_TRUE(ReadOptimizeSections(OneSection({"Analysis=Distortion"}), 0x90000, 3, other));
}

TEST(OptimizerQuantity, NamesASymbolAModelParameterOrAPartAttribute)
{
    struct Case {
        const char* text;
        bool named;
        const char* name;
        const char* parameter;
        uint32_t flags;
    };
    // A bare name is a component, and parentheses add its attribute, with a space before them
    // dropped. A type word in front makes it a model parameter, which then needs the parentheses:
    // "D DMOD(N)" is taken, "D DMOD" is not.
    const Case cases[] = {
        {"R1", true, "R1", "", kStepComponent},
        {"R1(value.tc1)", true, "R1", "value.tc1", kStepComponent},
        {"D1 (IS)", true, "D1", "IS", kStepComponent},
        {"D DMOD(N)", true, "D DMOD", "N", kStepModelParam},
        {"DEC PARAM RVAL", true, "RVAL", "", kStepSymbolic},
        {"*R1", false, "", "", 0},
        {"", false, "", "", 0},
        {"R1(IS", false, "", "", 0},
        {"D DMOD", false, "", "", 0},
    };
    for (const Case& test : cases) {
        CStepParam entry;
        ASSERT_EQ(ParseOptimizerQuantity(test.text, entry), test.named) << test.text;
        if (!test.named)
            continue;
        EXPECT_EQ(entry.name, test.name) << test.text;
        EXPECT_EQ(entry.parameter, test.parameter) << test.text;
        EXPECT_EQ(entry.flags, test.flags) << test.text;
    }
}

TEST(DifferentialEvolutionGenerator, FollowsItsRecurrenceFromTheSeed)
{
    // The overrides are stubs, as only SeedRandom and RandomUniform of the base class are
    // exercised.
    class CGenerator : public COptimizer {
    public:
        double Evaluate(double*, int&) override { return 0.0; }
        bool ClampToBounds(double*) override { return false; }
        double ShowPoint(const double*) override { return 0.0; }
    } generator;
    generator.SeedRandom();
    uint32_t state = 1111;
    for (int i = 0; i < 1000; ++i) {
        // The product may wrap at 32 bits without harm, since the mask keeps only the low 31 bits.
        state = (state * 65539u) & 0x7FFFFFFFu;
        ASSERT_DOUBLE_EQ(generator.RandomUniform(), state * 4.656613e-10) << i;
    }
    generator.SeedRandom();
    // One step from the seed: 1111 * 65539 = 72813829, which is below the mask and gives about
    // 0.0339. It also shows that seeding again restarts the sequence.
    EXPECT_DOUBLE_EQ(generator.RandomUniform(), 72813829 * 4.656613e-10);
}

// A stand-in for the run: an objective of closed form over ranges, with the run's range rule
// (a point outside costs 1e30 and is moved onto the range) and its residuals.
class CClosedForm : public COptimizer {
public:
    // The length of low sets the number of variables, so high must be at least as long. Two empty
    // lists make a problem without variables, in which no point is rejected.
    CClosedForm(std::vector<double> low, std::vector<double> high,
                std::function<double(const double*, double*)> objective)
        : low_(std::move(low)), high_(std::move(high)), objective_(std::move(objective))
    {
    }
    double Evaluate(double* x, int&) override
    {
        // Counted before the range check, so rejected points count as evaluations too.
        ++evaluations;
        for (size_t k = 0; k < low_.size(); ++k)
            if (x[k] < low_[k] || x[k] > high_[k]) {
                // Writes into the caller's array and returns at the first variable outside. With
                // ranges of -10 to 10, (12, -15) becomes (10, -15), and the objective is not
                // called.
                x[k] = std::min(std::max(x[k], low_[k]), high_[k]);
                return kOptRejected;
            }
        return objective_(x, residuals);
    }
    // Unlike Evaluate, this moves every variable in one pass and counts no evaluation; the result
    // tells whether any of them changed.
    bool ClampToBounds(double* x) override
    {
        bool moved = false;
        for (size_t k = 0; k < low_.size(); ++k) {
            const double clamped = std::min(std::max(x[k], low_[k]), high_[k]);
            moved = moved || clamped != x[k];
            x[k] = clamped;
        }
        return moved;
    }
    double ShowPoint(const double*) override { return 100.0; }

    int evaluations = 0;

private:
    std::vector<double> low_, high_;
    std::function<double(const double*, double*)> objective_;
};

// (x - 3)^2 + 2 (y + 1)^2 + 1.
double Quadratic(const double* x, double*)
{
    // The minimum is 1 at (3, -1), inside the ranges of the tests below. The start (1, 2) costs 4
    // + 18 + 1 = 23. Residuals are left untouched, so this objective does not suit
    // Levenberg-Marquardt.
    return std::pow(x[0] - 3.0, 2) + 2.0 * std::pow(x[1] + 1.0, 2) + 1.0;
}

COptimizerSettings Parsed()
{
    COptimizerSettings settings;
    settings.ParseValues();
    return settings;
}

TEST(OptimizerMethods, PowellAndHookeJeevesFindTheMinimumOfAQuadratic)
{
    const COptimizerSettings settings = Parsed();
    {
        CClosedForm problem({-10, -10}, {10, 10}, Quadratic);
        double x[kOptMaxVars] = {1.0, 2.0};
        // Powell searches along directions that the caller sets beforehand: here one along each
        // variable, of lengths 1 and 2.
        problem.directions[0][0] = 1.0;
        problem.directions[1][1] = 2.0;
        int iterations = 0;
        EXPECT_EQ(problem.OptimizePowell(x, 2, settings, iterations, false), 0);
        EXPECT_NEAR(x[0], 3.0, 1e-3);
        EXPECT_NEAR(x[1], -1.0, 1e-3);
    }
    {
        CClosedForm problem({-10, -10}, {10, 10}, Quadratic);
        // Hooke-Jeeves takes the start and the result as separate arrays, where Powell works on x
        // in place.
        const double start[kOptMaxVars] = {1.0, 2.0};
        double x[kOptMaxVars] = {};
        EXPECT_EQ(problem.OptimizeHookeJeeves(2, start, x, settings, false), 0);
        EXPECT_NEAR(x[0], 3.0, 1e-2);
        EXPECT_NEAR(x[1], -1.0, 1e-2);
    }
}

TEST(OptimizerMethods, PowellWithoutVariablesEvaluatesTwice)
{
    CClosedForm problem({}, {}, [](const double*, double*) { return 5.0; });
    double x[kOptMaxVars] = {};
    int iterations = 0;
    EXPECT_EQ(problem.OptimizePowell(x, 0, Parsed(), iterations, false), 0);
    EXPECT_EQ(problem.evaluations, 2);
}

TEST(OptimizerMethods, HookeJeevesStepsByRhoOfTheStartOrRhoItself)
{
    // The first probes of a start (0.5, 0): 0.5 + 0.15 and 0 + 0.3.
    std::vector<std::vector<double>> points;
    CClosedForm problem({-10, -10}, {10, 10}, [&points](const double* x, double*) {
        points.push_back({x[0], x[1]});
        return 1.0;   // flat: every probe fails, the steps shrink
    });
    const double start[kOptMaxVars] = {0.5, 0.0};
    double x[kOptMaxVars] = {};
    problem.OptimizeHookeJeeves(2, start, x, Parsed(), false);
    ASSERT_GE(points.size(), 3u);
    // points[0] is the start itself. The step is 0.3 * 0.5 = 0.15, tried upwards first (0.65) and
    // then downwards (0.35).
    EXPECT_DOUBLE_EQ(points[1][0], 0.65);
    EXPECT_DOUBLE_EQ(points[2][0], 0.35);
    // After both probes of the first variable failed, the second is probed with rho.
    ASSERT_GE(points.size(), 4u);
    EXPECT_DOUBLE_EQ(points[3][1], 0.3);
    // Compared exactly: with no probe accepted, the result must be the start value itself, free of
    // rounding from steps added and taken back.
    EXPECT_EQ(x[0], 0.5);
}

TEST(OptimizerMethods, LevenbergMarquardtFitsALineToThreePoints)
{
    // y = a + b t through (0, 1), (1, 3), (2, 5.5): the least-squares line a = 0.916667, b = 2.25.
    const double t[] = {0, 1, 2}, y[] = {1, 3, 5.5};
    // Fills one residual per data point, model minus data, and returns their root mean square. The
    // start (10, -5) gives 9, 2 and -5.5, so sqrt(115.25 / 3), about 6.2.
    CClosedForm problem({-100, -100}, {100, 100}, [&](const double* x, double* residuals) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double r = x[0] + x[1] * t[i] - y[i];
            if (residuals)
                residuals[i] = r;
            sum += r * r;
        }
        return std::sqrt(sum / 3);
    });
    double x[kOptMaxVars] = {10.0, -5.0};
    // The number of residuals comes first, then the number of variables.
    EXPECT_EQ(problem.OptimizeLevenbergMarquardt(3, 2, x), 0);
    EXPECT_NEAR(x[0], 11.0 / 12.0, 1e-9);
    EXPECT_NEAR(x[1], 2.25, 1e-9);
    EXPECT_LE(problem.evaluations, 300);   // maxfev = 100 (n + 1)
}

TEST(OptimizerMethods, DifferentialEvolutionFindsTheMinimumOfAQuadraticAndRepeatsItself)
{
    const auto run = [](std::vector<double>& points) {
        CClosedForm problem({-5, -5}, {5, 5}, [&points](const double* x, double* residuals) {
            // Sees only points inside the ranges, because Evaluate returns before calling the
            // objective for the others.
            points.push_back(x[0]);
            return Quadratic(x, residuals);
        });
        COptimizerSettings settings = Parsed();
        // With 2 variables, a multiplier of 10 matches the 20 members filled in below.
        settings.deMultiplier = 10;
        std::vector<double> population(static_cast<size_t>(kOptMaxVars) * 5000, 0.0);
        // Seeding must come before the filling, which draws from the same generator; otherwise the
        // two runs would not start from equal populations.
        problem.SeedRandom();
        // Members lie kOptMaxVars apart in the flat array, however few variables are used. A draw
        // maps onto -5 to 5: the first, about 0.0339, gives about -4.66.
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 2; ++k)
                population[static_cast<size_t>(i) * kOptMaxVars + static_cast<size_t>(k)] =
                    10.0 * problem.RandomUniform() - 5.0;
        double x[kOptMaxVars] = {};
        EXPECT_EQ(problem.OptimizeDifferentialEvolution(2, x, population, settings), 0);
        EXPECT_NEAR(x[0], 3.0, 1e-3);
        EXPECT_NEAR(x[1], -1.0, 1e-3);
    };
    std::vector<double> first, second;
    run(first);
    run(second);
    // Compares the whole trail of evaluated points, so a single extra draw or evaluation in one
    // run would show even if both ended at the same minimum.
    EXPECT_EQ(first, second);
}

TEST(OptimizerMethods, ABreakEndsEachSearchWithItsStatus)
{
    CClosedForm problem({-10, -10}, {10, 10}, Quadratic);
    problem.stopRequested = true;
    double x[kOptMaxVars] = {1.0, 2.0};
    problem.directions[0][0] = problem.directions[1][1] = 1.0;
    int iterations = 0;
    EXPECT_EQ(problem.OptimizePowell(x, 2, Parsed(), iterations, false), kStatusStoppedByUser);
    EXPECT_EQ(problem.abort, 1);
}

} // namespace
