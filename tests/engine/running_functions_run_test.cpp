// Running functions in a real transient run: a SPICE text with a ramp (PWL) and a sine source and
// .PRINT TRAN rows of running functions goes through the analysis document's Transient; the values
// the rows stored at every accepted point are compared with their closed forms (computed from the
// stored time points where the running function itself depends on them).
#include "../common/spice_run.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "expr/expr_symbols.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kSlope = 2000.0;          // the ramp: 2 V in 1 ms
constexpr double kOmega = 2.0 * std::numbers::pi * 1e3;
constexpr double kDelay = 0.2e-3;

class RunningFunctionsRun : public spicerun::SpiceTransientRun<> {
protected:
    void SetUp() override
    {
        SpiceTransientRun::SetUp();
    }

    // Reads the text as the circuit's page and runs its transient analysis.
    void Run(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(Load(text));
        ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
        analysis.CloseNumericOutput();
    }

    // The stored values of a printed row (by its expression) at every accepted point.
    std::vector<double> Column(const std::string& expression, bool x = false)
    {
        std::vector<double> values;
        for (const CPrintedRow& row : analysis.printedRows) {
            if (row.curve.yExpression != expression)
                continue;
            const CPlot& plot = analysis.waveforms.plots.at(static_cast<size_t>(row.plot));
            for (int i = plot.branchFirst.at(0); i <= plot.branchLast.at(0); ++i)
                values.push_back(*analysis.waveforms.GetValue(nullptr, plot.column[x ? kPlotX : kPlotY], i));
            return values;
        }
        ADD_FAILURE() << "no printed row " << expression;
        return values;
    }
};

// |a - b| within 1e-6 of the larger magnitude (with a floor for values that pass through 0).
void ExpectClose(const std::vector<double>& got, const std::vector<double>& expected, double floor,
                 const char* name, size_t first = 0)
{
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t i = first; i < got.size(); ++i) {
        const double scale = std::max({std::fabs(expected[i]), std::fabs(got[i]), floor});
        EXPECT_LE(std::fabs(got[i] - expected[i]), 1e-6 * scale) << name << " at point " << i;
    }
}

TEST_F(RunningFunctionsRun, RunningFunctionsOfARampAndASineFollowTheirClosedForms)
{
    Run("running functions\n"
        "V1 A 0 PWL(0 0 1M 2)\nR1 A 0 1K\n"
        "V2 S 0 SIN(0 1 1K)\nR2 S 0 1K\n"
        ".TRAN 10U 1M\n"
        ".PRINT TRAN V(A) V(S) SUM(V(A),T) AVG(V(A)) RMS(V(A)) DEL(V(A)) LAST(V(A),2)\n"
        ".PRINT TRAN DELAY(V(A),0.2M) MINR(V(S)) MAXR(V(S)) DDT(V(A)) SUM(V(S),T)\n"
        ".PRINT TRAN AVG(V(S)) DER(SIN(2*PI*1K*T),T)\n"
        ".END\n");
    ASSERT_GE(analysis.printedRows.size(), 14u) << Messages();
    const std::vector<double> t = Column("V(A)", true);
    ASSERT_GE(t.size(), 50u);
    EXPECT_EQ(t.front(), 0.0);
    const size_t n = t.size();

    // The sources themselves.
    std::vector<double> ramp(n), sine(n);
    for (size_t i = 0; i < n; ++i) {
        ramp[i] = kSlope * t[i];
        sine[i] = std::sin(kOmega * t[i]);
    }
    ExpectClose(Column("V(A)"), ramp, 1e-3, "V(A)");
    ExpectClose(Column("V(S)"), sine, 1.0, "V(S)");

    // Analytic: the trapezoids of a ramp and the linear interpolation in a ramp's history are exact.
    std::vector<double> sum(n), avg(n), del(n), last(n), delayed(n), ddt(n, kSlope), der(n);
    for (size_t i = 0; i < n; ++i) {
        sum[i] = kSlope * t[i] * t[i] / 2;
        avg[i] = kSlope * t[i] / 2;
        del[i] = i == 0 ? ramp[0] : ramp[i] - ramp[i - 1];
        last[i] = i < 2 ? 0.0 : ramp[i - 2];
        delayed[i] = t[i] <= kDelay ? 0.0 : kSlope * (t[i] - kDelay);
        der[i] = kOmega * std::cos(kOmega * t[i]);
    }
    ExpectClose(Column("SUM(V(A),T)"), sum, 1e-6, "SUM");
    ExpectClose(Column("AVG(V(A))"), avg, 1e-3, "AVG");
    ExpectClose(Column("DEL(V(A))"), del, 1e-3, "DEL");
    ExpectClose(Column("LAST(V(A),2)"), last, 1e-3, "LAST");
    ExpectClose(Column("DELAY(V(A),0.2M)"), delayed, 1e-3, "DELAY");
    ExpectClose(Column("DDT(V(A))"), ddt, 1.0, "DDT", 1);   // no difference quotient at the first point
    ExpectClose(Column("DER(SIN(2*PI*1K*T),T)"), der, kOmega, "DER");

    // Over the stored points: the trapezoid RMS of the ramp and integral and mean of the sine, and
    // the running extremes of the sine's samples.
    std::vector<double> rms(n, 0.0), sineSum(n, 0.0), sineAvg(n, 0.0), minimum(n), maximum(n);
    double squares = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const double dt = t[i] - t[i - 1];
            squares += (ramp[i - 1] * ramp[i - 1] + ramp[i] * ramp[i]) / 2 * dt;
            sineSum[i] = sineSum[i - 1] + (sine[i - 1] + sine[i]) / 2 * dt;
            rms[i] = std::sqrt(squares / t[i]);
            sineAvg[i] = sineSum[i] / t[i];
        }
        minimum[i] = i == 0 ? sine[0] : std::min(minimum[i - 1], sine[i]);
        maximum[i] = i == 0 ? sine[0] : std::max(maximum[i - 1], sine[i]);
    }
    ExpectClose(Column("RMS(V(A))"), rms, 1e-3, "RMS");
    ExpectClose(Column("SUM(V(S),T)"), sineSum, 1e-4, "SUM of the sine");
    ExpectClose(Column("AVG(V(S))"), sineAvg, 1e-3, "AVG of the sine");
    ExpectClose(Column("MINR(V(S))"), minimum, 1e-3, "MINR");
    ExpectClose(Column("MAXR(V(S))"), maximum, 1e-3, "MAXR");
    EXPECT_NEAR(maximum.back(), 1.0, 1e-3);
    EXPECT_NEAR(minimum.back(), -1.0, 1e-3);
}

TEST_F(RunningFunctionsRun, IntervalRandomsGetTheirBreakpoints)
{
    // RNDI(1u) in a 5 us run: points at 0, 1u ... 5u; the value changes only at those points.
    Run("rndi\nV1 A 0 PWL(0 0 5U 1)\nR1 A 0 1K\n.TRAN 0.1U 5U\n.PRINT TRAN RNDI(1U)\n.END\n");
    const std::vector<double> t = Column("RNDI(1U)", true);
    const std::vector<double> values = Column("RNDI(1U)");
    ASSERT_GE(t.size(), 6u);
    for (int k = 0; k <= 5; ++k)
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [k](double time) { return std::fabs(time - k * 1e-6) < 1e-14; }))
            << k << " us";
    for (size_t i = 1; i < t.size(); ++i) {
        const bool boundary = std::fabs(t[i] * 1e6 - std::round(t[i] * 1e6)) < 1e-8;
        if (!boundary) {
            EXPECT_EQ(values[i], values[i - 1]) << "at " << t[i];
        }
    }
    // Five new draws of a 32768-level generator: at least one of them differs from the first value.
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [&](double v) { return v != values.front(); }));
}

} // namespace

namespace {

TEST_F(RunningFunctionsRun, RandomValuesAreNewAtEveryTimeStep)
{
    // RND is drawn when the case starts (its operating point sees that value) and again before each
    // time step's solve; the loads themselves never draw. So every stored point holds its own value.
    // The generator has 32768 levels and the run is seeded from the clock, so two neighbours may
    // draw the same level by chance (about once in 600 runs of this length); a value that was not
    // drawn again repeats at every point.
    Run("rnd\nV1 A 0 PWL(0 0 5U 1)\nR1 A 0 1K\n.TRAN 0.1U 5U\n.PRINT TRAN RND\n.END\n");
    const std::vector<double> values = Column("RND");
    ASSERT_GE(values.size(), 10u);
    int repeats = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0.0) << i;
        EXPECT_LE(values[i], 1.0) << i;
        if (i > 0 && values[i] == values[i - 1])
            ++repeats;
    }
    EXPECT_LE(repeats, 1) << "of " << values.size() << " points";
}

} // namespace
