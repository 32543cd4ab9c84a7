// The performance functions on curves whose answers are known in closed form (straight pieces,
// a triangle wave, frequency responses of one and three poles), their failures, the table rules and
// the text form of a call in both directions.
#include "plots/analysis_doc.h"
#include "plots/curve_performance_engine.h"
#include "plots/performance_functions.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

// Checks the performance functions at three levels. Small curves with hand-worked answers go
// straight to EvaluatePerformanceFunction, which returns a status and fills a CPerfFound with the
// value and the points used. Table lookups and the text form of a call are then tested without
// curves. Last, a small document supplies stored columns to the engine and measure results to
// EvaluatePerformanceKind, both through a CPerfContext that selects the document and the case.
constexpr double kTolerance = 1e-9;

// Fills x and y only. The margin tests need the complex parts as well and build their data with
// Response instead.
CPerfCurveData Curve(std::vector<double> x, std::vector<double> y)
{
    CPerfCurveData data;
    data.x = std::move(x);
    data.y = std::move(y);
    return data;
}

// A trapezoid pulse: 0 until 1, up to 5 at 3, high until 6, down to 0 at 8, 0 until 10.
CPerfCurveData Trapezoid()
{
    return Curve({0, 1, 3, 6, 8, 10}, {0, 0, 5, 5, 0, 0});
}

// Peaks 4, 3, 2 at X 1, 3, 5; valleys 1 and 0.5 at X 2 and 4.
CPerfCurveData Zigzag()
{
    // The lowest Y, 0, occurs at both ends. The low X case expects 0, so the first of equal points
    // must win.
    return Curve({0, 1, 2, 3, 4, 5, 6}, {0, 4, 1, 3, 0.5, 2, 0});
}

// A triangle wave of period 2 between -1 and 1.
CPerfCurveData Triangle()
{
    // Peaks lie at 0.5, 2.5 and 4.5, which gives two full periods of 2 and a frequency of 0.5.
    return Curve({0, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5}, {0, 1, -1, 1, -1, 1, -1});
}

// One call and its answer. The curve is a builder function, so every case gets fresh data. The
// meaning of the values depends on the kind: Rise_Time reads N and two levels, while the average
// reads the two ends of an X range from the first two places.
struct Case {
    const char* what;
    int kind;
    CPerfCurveData (*curve)();
    double values[3];
    double expected;
};

// The square integral of the trapezoid is 50/3 for each ramp plus 75 for the top, which makes
// 325/3. The integral from 2 to 7 is 3.75 + 15 + 3.75 = 22.5, and the Y delta from 1.5 to 4 is 5 -
// 1.25 = 3.75. Range ends that fall between samples therefore have to be interpolated.
TEST(PerformanceFunctions, EveryCurveFunctionMatchesItsClosedForm)
{
    // Hand values of the pieces: the rise passes 1 at 1.4 and 4 at 2.6, the fall 4 at 6.4 and 1 at
    // 7.6; the area of the trapezoid is 25 and the integral of its square 325/3.
    const Case cases[] = {
        {"rise 1..4", kPerfRiseTime, Trapezoid, {1, 1, 4}, 1.2},
        {"rise, levels swapped", kPerfRiseTime, Trapezoid, {1, 4, 1}, 1.2},
        {"fall 4..1", kPerfFallTime, Trapezoid, {1, 1, 4}, 1.2},
        {"peak X of a plateau", kPerfPeakX, Trapezoid, {1, 0, 0}, 3.0},
        {"peak Y", kPerfPeakY, Trapezoid, {1, 0, 0}, 5.0},
        {"second peak X", kPerfPeakX, Zigzag, {2, 0, 0}, 3.0},
        {"third peak Y", kPerfPeakY, Zigzag, {3, 0, 0}, 2.0},
        {"first valley X", kPerfValleyX, Zigzag, {1, 0, 0}, 2.0},
        {"second valley Y", kPerfValleyY, Zigzag, {2, 0, 0}, 0.5},
        {"peak to valley 1", kPerfPeakValley, Zigzag, {1, 0, 0}, 3.0},
        {"peak to valley 2", kPerfPeakValley, Zigzag, {2, 0, 0}, 2.5},
        {"period of the triangle", kPerfPeriod, Triangle, {1, 0, 0}, 2.0},
        {"second period", kPerfPeriod, Triangle, {2, 0, 0}, 2.0},
        {"frequency", kPerfFrequency, Triangle, {1, 0, 0}, 0.5},
        {"width at 2.5", kPerfWidth, Trapezoid, {1, 2.5, 0}, 5.0},
        {"high X", kPerfHighX, Zigzag, {0, 0, 0}, 1.0},
        {"high Y", kPerfHighY, Zigzag, {0, 0, 0}, 4.0},
        {"low X", kPerfLowX, Zigzag, {0, 0, 0}, 0.0},
        {"low Y", kPerfLowY, Triangle, {0, 0, 0}, -1.0},
        {"X at the first 2.5", kPerfXLevel, Trapezoid, {1, 2.5, 0}, 2.0},
        {"X at the second 2.5", kPerfXLevel, Trapezoid, {2, 2.5, 0}, 7.0},
        {"Y at X 2", kPerfYLevel, Trapezoid, {1, 2, 0}, 2.5},
        {"Y at the last point", kPerfYLevel, Trapezoid, {1, 10, 0}, 0.0},
        {"X delta of the rise", kPerfXDelta, Trapezoid, {1, 1, 4}, 1.2},
        {"X delta of the fall", kPerfXDelta, Trapezoid, {2, 1, 4}, 1.2},
        {"Y delta 1.5 to 4", kPerfYDelta, Trapezoid, {1, 1.5, 4}, 3.75},
        {"X range of the rise", kPerfXRange, Trapezoid, {1, 1, 4}, 1.2},
        {"X range of the fall", kPerfXRange, Trapezoid, {2, 1, 4}, 1.2},
        {"X range of the whole top", kPerfXRange, Trapezoid, {1, 4, 6}, 6.4 - 2.6},
        {"Y range 2..7", kPerfYRange, Trapezoid, {1, 2, 7}, 2.5},
        {"slope of the rise", kPerfSlope, Trapezoid, {1, 2, 0}, 2.5},
        {"slope of the fall", kPerfSlope, Trapezoid, {1, 7, 0}, -2.5},
        {"RMS of the whole curve", kPerfRms, Trapezoid, {0, 10, 0}, std::sqrt(325.0 / 3.0 / 10.0)},
        {"RMS, XMin = XMax: whole curve", kPerfRms, Trapezoid, {0, 0, 0}, std::sqrt(325.0 / 3.0 / 10.0)},
        {"average", kPerfAverage, Trapezoid, {0, 10, 0}, 2.5},
        {"average of the top", kPerfAverage, Trapezoid, {3, 6, 0}, 5.0},
        {"integral", kPerfIntegral, Trapezoid, {0, 10, 0}, 25.0},
        {"integral 2..7", kPerfIntegral, Trapezoid, {2, 7, 0}, 22.5},
        {"peak to peak", kPerfPP, Trapezoid, {0, 10, 0}, 5.0},
        {"peak to peak 0..2", kPerfPP, Trapezoid, {0, 2, 0}, 2.5},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message, since the assertions below are the same for
        // every case.
        SCOPED_TRACE(c.what);
        CPerfFound found;
        // A wrong status ends the whole test here, so the value is compared only after a
        // successful call.
        ASSERT_EQ(EvaluatePerformanceFunction(c.kind, c.curve(), c.values, found), kStatusOk);
        EXPECT_NEAR(found.value, c.expected, kTolerance);
    }
}

TEST(PerformanceFunctions, TheFoundPointsAreWhereTheFunctionLooked)
{
    CPerfFound found;
    const double rise[3] = {1, 1, 4};
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfRiseTime, Trapezoid(), rise, found), kStatusOk);
    // The rise climbs 2.5 per unit of X from X = 1, so level 1 is met at 1 + 1/2.5 = 1.4 and level
    // 4 at 1 + 4/2.5 = 2.6.
    EXPECT_NEAR(found.leftX, 1.4, kTolerance);
    EXPECT_NEAR(found.rightX, 2.6, kTolerance);
    EXPECT_EQ(found.leftY, 1.0);
    EXPECT_EQ(found.rightY, 4.0);
    // N is 1 and the X range runs from 2 to 7. Neither end is a sample, and the curve interpolated
    // there is 2.5 at both, which is the smallest Y in the range.
    const double range[3] = {1, 2, 7};
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfYRange, Trapezoid(), range, found), kStatusOk);
    EXPECT_EQ(found.leftY, 5.0);    // the largest Y
    EXPECT_EQ(found.rightY, 2.5);   // the smallest
    // For a Y range the first pair of points holds the extremes, and the second pair holds the
    // ends of the range searched.
    EXPECT_EQ(found.secondLeftX, 2.0);
    EXPECT_EQ(found.secondRightX, 7.0);
}

TEST(PerformanceFunctions, AnInstanceThatIsNotThereIsNotFound)
{
    // Only the status is checked, so the expected value of 0 in each row is not read. An N of 0
    // counts as not found rather than as an invalid argument. The last peak of the zigzag runs
    // down to the end of the curve, so no valley follows it.
    const Case cases[] = {
        {"no third rise", kPerfRiseTime, Trapezoid, {2, 1, 4}, 0},
        {"levels never reached", kPerfRiseTime, Trapezoid, {1, 1, 9}, 0},
        {"N below 1", kPerfXLevel, Trapezoid, {0, 2.5, 0}, 0},
        {"no valley in the pulse", kPerfValleyY, Trapezoid, {1, 0, 0}, 0},
        {"no valley after the last peak", kPerfPeakValley, Zigzag, {3, 0, 0}, 0},
        {"a pulse has no period", kPerfPeriod, Trapezoid, {1, 0, 0}, 0},
        {"X outside the curve", kPerfYLevel, Trapezoid, {1, 11, 0}, 0},
        {"a level never crossed", kPerfXLevel, Trapezoid, {1, 7, 0}, 0},
        {"a range outside the curve", kPerfAverage, Trapezoid, {20, 30, 0}, 0},
        {"a band never entered", kPerfXRange, Trapezoid, {1, 6, 7}, 0},
        {"a second X range", kPerfYRange, Trapezoid, {2, 2, 7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPerfFound found;
        EXPECT_EQ(EvaluatePerformanceFunction(c.kind, c.curve(), c.values, found), kStatusNotFound);
    }
    // The first peak of a curve without one is its highest point.
    CPerfFound found;
    const double first[3] = {1, 0, 0};
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfPeakY, Curve({0, 1, 2}, {1, 2, 3}), first, found), kStatusOk);
    EXPECT_EQ(found.value, 3.0);
    // The fallback to the highest point serves the first instance only. The same rising line has
    // no second peak.
    const double second[3] = {2, 0, 0};
    EXPECT_EQ(EvaluatePerformanceFunction(kPerfPeakY, Curve({0, 1, 2}, {1, 2, 3}), second, found), kStatusNotFound);
    // A kind outside the table.
    EXPECT_EQ(EvaluatePerformanceFunction(27, Trapezoid(), first, found), kStatusInvalidArgument);
}

// A frequency response sampled on a logarithmic grid of `perDecade` points a decade.
CPerfCurveData Response(double from, double to, int perDecade, std::complex<double> (*h)(double))
{
    // Samples a transfer function into both forms a curve can carry: y in decibels for level
    // searches, and the linear real and imaginary parts from which gain and phase can be taken.
    CPerfCurveData data;
    data.logX = true;
    // Counts intervals, not points: 10 Hz to 1 MHz at 200 a decade gives 1000 intervals and 1001
    // points. Rounding keeps the last point when the logarithm comes out just below a whole
    // number.
    const int n = static_cast<int>(std::round(std::log10(to / from) * perDecade));
    for (int i = 0; i <= n; ++i) {
        // Each frequency is computed from its index, so rounding errors do not build up along the
        // grid.
        const double f = from * std::pow(10.0, static_cast<double>(i) / perDecade);
        const std::complex<double> v = h(f);
        data.x.push_back(f);
        data.re.push_back(v.real());
        data.im.push_back(v.imag());
        data.y.push_back(20.0 * std::log10(std::abs(v)));
    }
    return data;
}

constexpr double kGain = 100.0;   // three equal poles at 1 kHz behind a gain of 100
std::complex<double> ThreePoles(double f)
{
    // At 1 kHz each factor is 1 + j, which adds 45 degrees of lag, so the three together give -135
    // degrees.
    const std::complex<double> pole(1.0, f / 1e3);
    return kGain / (pole * pole * pole);
}

std::complex<double> OnePole(double f)
{
    return 1.0 / std::complex<double>(1.0, f / 1e3);
}

TEST(PerformanceFunctions, MarginsAndBandwidthOfFrequencyResponses)
{
    // |H| = 1 where (1 + x^2)^(3/2) = 100, x = f/1 kHz: the phase there is -3 atan(x).
    const double x = std::sqrt(std::pow(kGain, 2.0 / 3.0) - 1.0);
    // Here x is about 4.53 and the phase about -232.7 degrees, so the margin is about -52.7. The
    // phase must be followed past -180 degrees: wrapped to +127.3 it would give a margin of about
    // 307.
    const double phaseMargin = 180.0 - 3.0 * std::atan(x) * 180.0 / M_PI;
    // The phase is -180 degrees at x = sqrt(3), where |H| = 100 / 8.
    const double gainMargin = -20.0 * std::log10(kGain / 8.0);
    // The two crossings, near 4533 Hz and 1732 Hz, fall between grid points, so the result depends
    // on interpolation as well as on the grid.
    const CPerfCurveData loop = Response(10.0, 1e6, 200, ThreePoles);
    // The margins take no arguments; the array only fills the parameter.
    const double none[3] = {0, 0, 0};
    CPerfFound found;
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfPhaseMargin, loop, none, found), kStatusOk);
    EXPECT_NEAR(found.value, phaseMargin, 1e-6);
    EXPECT_NEAR(found.leftX, 1e3 * x, 1e-6 * 1e3 * x);
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfGainMargin, loop, none, found), kStatusOk);
    // At 1.732 kHz the gain is 12.5, about 21.9 dB above 0 dB, so the margin is negative.
    EXPECT_NEAR(found.value, gainMargin, 1e-6);
    EXPECT_NEAR(found.leftX, 1e3 * std::sqrt(3.0), 1e-6 * 1e3 * std::sqrt(3.0));

    // The -3 dB bandwidth of one pole: 20 log10 |H| = L at f = fc sqrt(10^(-L/10) - 1).
    const CPerfCurveData lowPass = Response(1.0, 1e6, 100, OnePole);
    const double level = -3.0;
    const double bandwidth[3] = {1, level, 0};
    ASSERT_EQ(EvaluatePerformanceFunction(kPerfXLevel, lowPass, bandwidth, found), kStatusOk);
    // With a level of -3 the root is about 0.9976, which gives 997.6 Hz rather than 1 kHz, because
    // the half-power point lies at -3.0103 dB.
    const double expected = 1e3 * std::sqrt(std::pow(10.0, -level / 10.0) - 1.0);
    // The tolerance is relative, since the answer is a frequency near 1000.
    EXPECT_NEAR(found.value, expected, 1e-6 * expected);

    // A response that never falls to 0 dB has no phase margin; one that never turns -180 degrees no
    // gain margin.
    EXPECT_EQ(EvaluatePerformanceFunction(kPerfPhaseMargin, Response(1.0, 10.0, 10, ThreePoles), none, found),
              kStatusNotFound);
    // One pole turns the phase by less than 90 degrees, so -180 is out of reach at any frequency.
    EXPECT_EQ(EvaluatePerformanceFunction(kPerfGainMargin, lowPass, none, found), kStatusNotFound);
}

TEST(PerformanceFunctions, TableRules)
{
    // The bare names peak, valley, high and low stand for the Y kinds, and case is ignored.
    EXPECT_EQ(GetPerformanceFunctionKind("peak"), kPerfPeakY);
    EXPECT_EQ(GetPerformanceFunctionKind("LOW"), kPerfLowY);
    EXPECT_EQ(GetPerformanceFunctionKind("High"), kPerfHighY);
    EXPECT_EQ(GetPerformanceFunctionKind("valley"), kPerfValleyY);
    EXPECT_EQ(GetPerformanceFunctionKind("rise_time"), kPerfRiseTime);
    EXPECT_EQ(GetPerformanceFunctionKind("pp"), kPerfPP);
    EXPECT_EQ(GetPerformanceFunctionKind("Bandwidth"), -1);
    // Each table name must find its own row, so two rows may not share a name, and no short name
    // may take over another row's.
    for (int k = 0; k < kPerfTableRows; ++k)
        EXPECT_EQ(GetPerformanceFunctionKind(PerformanceFunctionTable[k].name), k);
    // analysis kinds: 0 transient, 1 AC, 2 DC, 3 and 4 distortion, 5 stability
    for (int analysis = 0; analysis <= 5; ++analysis) {
        // The margins are allowed for AC and stability only. Period and frequency are refused
        // there and for DC too, which leaves kinds 0, 3 and 4.
        const bool ac = analysis == 1 || analysis == 5;
        EXPECT_EQ(IsPerformanceFunctionAllowed(kPerfPhaseMargin, analysis), ac) << analysis;
        EXPECT_EQ(IsPerformanceFunctionAllowed(kPerfGainMargin, analysis), ac) << analysis;
        EXPECT_EQ(IsPerformanceFunctionAllowed(kPerfPeriod, analysis), !ac && analysis != 2) << analysis;
        EXPECT_EQ(IsPerformanceFunctionAllowed(kPerfFrequency, analysis), !ac && analysis != 2) << analysis;
        EXPECT_TRUE(IsPerformanceFunctionAllowed(kPerfRiseTime, analysis));
    }
    EXPECT_FALSE(PerformanceFunctionHasBoolean(kPerfPhaseMargin));
    EXPECT_FALSE(PerformanceFunctionHasBoolean(kPerfGainMargin));
    // Kinds beyond the table are accepted as arguments here and answer with no Boolean and, below,
    // no fields.
    EXPECT_FALSE(PerformanceFunctionHasBoolean(1003));
    EXPECT_TRUE(PerformanceFunctionHasBoolean(kPerfPP));
    // Rise_Time has the expression, the Boolean, N and two levels, which makes five fields. A
    // margin has the expression alone.
    EXPECT_EQ(PerformanceFunctionFieldCount(kPerfRiseTime), 5);
    EXPECT_EQ(PerformanceFunctionFieldCount(kPerfHighX), 2);
    EXPECT_EQ(PerformanceFunctionFieldCount(kPerfPhaseMargin), 1);
    EXPECT_EQ(PerformanceFunctionFieldCount(1000), 0);
    // Fields: the expression, the Boolean when there is one, the arguments.
    for (int k = 0; k < kPerfTableRows; ++k) {
        // Ties three functions together: a row whose argument list changes must keep its field
        // count in step.
        const int fields = 1 + (PerformanceFunctionHasBoolean(k) ? 1 : 0) + PerformanceArgumentCount(k);
        EXPECT_EQ(PerformanceFunctionFieldCount(k), fields) << PerformanceFunctionTable[k].name;
    }
}

TEST(PerformanceFunctions, WithoutACurveATableKindComputesNothing)
{
    CPerfContext context;
    const double values[3] = {1, 0, 0};
    // A missing curve is not an error: the status is OK and the value 0, unlike a search that
    // fails on a curve.
    EXPECT_EQ(EvaluatePerformanceKind(context, kPerfPeakY, values, true), kStatusOk);
    EXPECT_EQ(context.value, 0.0);
}

// ---- text form ----

TEST(PerformanceText, EveryRowWithItsDefaultsReadsBackTheSame)
{
    // Writes each row as text, parses it and writes it again, so a change to the writer or the
    // parser alone shows up here.
    for (int k = 0; k < kPerfTableRows; ++k) {
        SCOPED_TRACE(PerformanceFunctionTable[k].name);
        CPerformanceSpec call;
        call.kind = k;
        call.expression = "V(OUT)";
        call.hasExpression = true;
        for (int i = 0; i < 3; ++i)
            call.values[i] = PerformanceFunctionTable[k].defaults[i];
        const std::string text = call.GetText(nullptr);
        CPerformanceSpec back;
        // The 1 is needed for the margin rows. With 0 the parser turns Phase_Margin into
        // kPerfHighX, as the next test shows, and the kinds would differ.
        ParsePerformanceFunction(back, text.c_str(), 1, nullptr, nullptr);
        EXPECT_EQ(back.kind, k);
        EXPECT_EQ(back.expression, "V(OUT)");
        // Values past the row's argument count are not written to the text, so they cannot be read
        // back.
        for (int i = 0; i < PerformanceArgumentCount(k); ++i)
            EXPECT_EQ(back.values[i], PerformanceFunctionTable[k].defaults[i]) << i;
        EXPECT_EQ(back.GetText(nullptr), text);
        std::string checked;
        ASSERT_TRUE(back.GetCheckedText(nullptr, checked));
        EXPECT_EQ(checked, text);
    }
    CPerformanceSpec rise;
    rise.kind = kPerfRiseTime;
    rise.expression = "V(OUT)";
    rise.hasExpression = true;
    rise.values[0] = 1;
    rise.values[1] = 0.1;
    rise.values[2] = 0.9;
    // The first 1 is the Boolean, which was not set here and so keeps its default; the second is
    // N.
    EXPECT_EQ(rise.GetText(nullptr), "Rise_Time(V(OUT),1,1,0.1,0.9)");
    CPerformanceSpec margin;
    margin.kind = kPerfPhaseMargin;
    // A missing expression is written as a question mark, and a margin has no Boolean to follow
    // it.
    EXPECT_EQ(margin.GetText(nullptr), "Phase_Margin(?)");
}

TEST(PerformanceText, ParsingKeepsPiecesWholeAndFollowsTheRules)
{
    CPerformanceSpec call;
    // Outer spaces are dropped, the short name becomes Peak_Y and the expression is put in upper
    // case.
    ParsePerformanceFunction(call, "  peak(v(out))  ", 0, nullptr, nullptr);
    EXPECT_EQ(call.kind, kPerfPeakY);
    EXPECT_EQ(call.expression, "V(OUT)");
    EXPECT_EQ(call.boolean, "1");   // kept
    // An omitted N gets an empty text and the value 0, not the table's default, so the text
    // written back ends in 0.
    EXPECT_EQ(call.valueTexts[0], "");
    EXPECT_EQ(call.values[0], 0.0);
    EXPECT_EQ(call.GetText(nullptr), "Peak_Y(V(OUT),1,0)");

    CPerformanceSpec rise;
    // Only commas outside the inner brackets separate fields, so V(A,B) stays one expression and
    // the call has five fields.
    ParsePerformanceFunction(rise, "Rise_Time(V(A,B),{X>1},1,0.1,0.9)", 0, nullptr, nullptr);
    EXPECT_EQ(rise.kind, kPerfRiseTime);
    EXPECT_EQ(rise.expression, "V(A,B)");
    EXPECT_EQ(rise.boolean, "{X>1}");
    EXPECT_EQ(rise.values[1], 0.1);
    EXPECT_EQ(rise.values[2], 0.9);
    EXPECT_EQ(rise.valueTexts[2], "0.9");

    CPerformanceSpec untouched;
    untouched.kind = kPerfWidth;
    // Without an opening parenthesis the text is not a call, and the spec keeps the kind it had.
    ParsePerformanceFunction(untouched, "Rise_Time V_OUT", 0, nullptr, nullptr);
    EXPECT_EQ(untouched.kind, kPerfWidth);
    EXPECT_FALSE(untouched.hasExpression);

    CPerformanceSpec margin;
    ParsePerformanceFunction(margin, "Phase_Margin(V(OUT))", 0, nullptr, nullptr);
    EXPECT_EQ(margin.kind, kPerfHighX);
    EXPECT_EQ(margin.expression, "V(OUT)");
    // The same text into the same spec, now with 1, gives the margin kind.
    ParsePerformanceFunction(margin, "Phase_Margin(V(OUT))", 1, nullptr, nullptr);
    EXPECT_EQ(margin.kind, kPerfPhaseMargin);

    CPerformanceSpec unknown;
    // Unlike text that is no call, a call with an unknown name does change the spec: its kind
    // becomes -1.
    ParsePerformanceFunction(unknown, "Bandwidth(V(OUT),1)", 0, nullptr, nullptr);
    EXPECT_EQ(unknown.kind, -1);
    EXPECT_FALSE(unknown.hasExpression);

    CPerformanceSpec longBoolean;
    // A Boolean of 60 characters is cut to kPerfBooleanMax, and the call is still parsed.
    ParsePerformanceFunction(longBoolean, ("Peak_Y(V(OUT)," + std::string(60, 'B') + ",1)").c_str(), 0, nullptr,
                             nullptr);
    EXPECT_EQ(longBoolean.boolean.size(), kPerfBooleanMax);

    // A .MEASURE kind outside the document's list.
    CPerformanceSpec measure;
    measure.kind = 1003;
    EXPECT_EQ(measure.GetText(nullptr), "");
    std::string out;
    // GetText answers an unlisted kind with an empty string, while the checked form reports it by
    // returning false.
    EXPECT_FALSE(measure.GetCheckedText(nullptr, out));
}

TEST(PerformanceText, DefaultArguments)
{
    // X from 0 to 10 and Y from 0 to 5 are the extent behind the numeric defaults below.
    CPerfDataExtent extent;
    extent.valid = true;
    extent.xMin = 0.0;
    extent.xMax = 10.0;
    extent.yMin = 0.0;
    extent.yMax = 5.0;
    std::string boolean;
    std::string args[3];
    // The levels 1 and 4 are one fifth and four fifths of the Y range, and the N before them is 1.
    BuildPerformanceFunctionText(0, extent, kPerfRiseTime, boolean, args);
    EXPECT_EQ(boolean, "1");
    EXPECT_EQ(args[0], "1");
    EXPECT_EQ(args[1], "1");
    EXPECT_EQ(args[2], "4");
    std::string level[3];
    BuildPerformanceFunctionText(0, extent, kPerfXLevel, boolean, level);
    // The level is the middle of the Y range; for the slope below, X = 5 is the middle of the X
    // range.
    EXPECT_EQ(level[1], "2.5");
    std::string slope[3];
    BuildPerformanceFunctionText(0, extent, kPerfSlope, boolean, slope);
    EXPECT_EQ(slope[1], "5");
    std::string rms[3];
    // The first argument is the analysis kind. For RMS the limits are names that follow it, FMIN
    // and FMAX for AC, even though the extent is valid.
    BuildPerformanceFunctionText(1, extent, kPerfRms, boolean, rms);
    EXPECT_EQ(rms[0], "FMIN");
    EXPECT_EQ(rms[1], "FMAX");
    std::string yLevel[3];
    BuildPerformanceFunctionText(2, extent, kPerfYLevel, boolean, yLevel);
    EXPECT_EQ(yLevel[0], "1");
    EXPECT_EQ(yLevel[1], "DCMAX");

    CPerformanceArgTexts remembered;
    // Init is given no extent, so the upper level of Rise_Time is 2 here and not the 4 worked out
    // from the data above.
    remembered.Init(0);
    EXPECT_EQ(remembered.texts[kPerfRms][0], "TSTART");
    EXPECT_EQ(remembered.texts[kPerfRms][1], "TMAX");
    EXPECT_EQ(remembered.texts[kPerfYLevel][1], "TMAX");
    EXPECT_EQ(remembered.texts[kPerfRiseTime][2], "2");
    // A row without arguments has a null first name, which must be tested before a string is built
    // from it.
    for (int k = 0; k < kPerfTableRows; ++k)
        if (PerformanceFunctionTable[k].arguments[0] && std::string(PerformanceFunctionTable[k].arguments[0]) == "N") {
            EXPECT_EQ(remembered.texts[k][0], "1") << PerformanceFunctionTable[k].name;
        }
}

} // namespace

// ---- the engine on a document's stored curves ----

namespace {

// A document with one row: columns 0 (X), 1 (real part) and 2 (imaginary part, when complex).
class CurveDocument : public CANDoc {
public:
    bool GetRowCurve(int row, int caseIndex, CRowCurve& curve) override
    {
        // A false return means that there is no curve. The engine test uses this with case 3.
        if (row != 0 || caseIndex != 0)
            return false;
        curve = CRowCurve{};
        curve.xColumn = 0;
        curve.yColumn = 1;
        // An imaginary column of -1 marks a real row.
        curve.yImagColumn = complex ? 2 : -1;
        curve.first = 0;
        // The last index is inclusive and comes from the X column, so the other columns in use
        // must be at least as long.
        curve.last = static_cast<int>(columns[0].size()) - 1;
        return true;
    }
    const double* GetValue(CThread*, int column, int pointIndex) override
    {
        // The pointer leads into the vector and is valid only until that column is replaced.
        return &columns[static_cast<size_t>(column)][static_cast<size_t>(pointIndex)];
    }
    std::vector<double> columns[3];
    bool complex = false;
};

} // namespace

TEST(PerformanceFunctions, AMeasureEntryReadsItsResultForTheCase)
{
    CurveDocument document;
    document.measureResults.resize(3);
    // Both vectors are indexed by case: case 0 succeeded with 4.5, and case 1 failed, so its 7.25
    // must not be reported.
    document.measureResults[2].values = {4.5, 7.25};
    document.measureResults[2].errorCodes = {0, kStatusNotFound};
    CPerfContext context;
    context.document = &document;
    const double values[3] = {1, 0, 0};
    // A measure is addressed as kPerfMeasureBase plus its index in measureResults, here 2.
    EXPECT_EQ(EvaluatePerformanceKind(context, kPerfMeasureBase + 2, values, true), kStatusOk);
    EXPECT_EQ(context.value, 4.5);
    // A case whose measure failed gives that measure's status.
    context.caseIndex = 1;
    EXPECT_EQ(EvaluatePerformanceKind(context, kPerfMeasureBase + 2, values, true), kStatusNotFound);
    // No such entry, no such case.
    EXPECT_EQ(EvaluatePerformanceKind(context, kPerfMeasureBase + 3, values, true), kStatusInvalidArgument);
    context.caseIndex = 2;
    EXPECT_EQ(EvaluatePerformanceKind(context, kPerfMeasureBase + 2, values, true), kStatusInvalidArgument);
}

TEST(PerformanceEngine, ReadsTheRowsCurveWithTheBooleanFirst)
{
    CurveDocument document;
    document.columns[0] = {0, 1, 3, 6, 8, 10};
    document.columns[1] = {0, 0, 5, 5, 0, 0};
    CPerfContext context;
    context.document = &document;
    context.curveRow = 0;
    context.caseIndex = 0;
    CCurvePerformanceEngine engine;
    // Rise_Time(curve, 1, 1, 1, 4): the evaluator hands the Boolean and the three arguments.
    const double rise[4] = {1, 1, 1, 4};
    ASSERT_EQ(engine.Compute(context, kPerfRiseTime, rise, 4), kStatusOk);
    EXPECT_NEAR(context.value, 1.2, kTolerance);
    // The found X is the left point of the rise, where level 1 is met.
    EXPECT_NEAR(context.foundX, 1.4, kTolerance);
    // A Boolean of 0 takes no point.
    const double none[4] = {0, 1, 1, 4};
    EXPECT_EQ(engine.Compute(context, kPerfRiseTime, none, 4), kStatusNotFound);
    // Another case has no curve: nothing to compute, value 0.
    context.caseIndex = 3;
    // No curve gives OK and 0, while the Boolean of 0 above gives not found. Callers can tell the
    // two apart by the status.
    EXPECT_EQ(engine.Compute(context, kPerfRiseTime, rise, 4), kStatusOk);
    EXPECT_EQ(context.value, 0.0);
    // Back to the case that has a curve, which the checks below need.
    context.caseIndex = 0;

    // A complex row: the real values keep their sign (a row in dB), complex ones are magnitudes,
    // and the margins read gain and phase from the parts.
    document.complex = true;
    document.columns[1] = {-1, -2, -3, -4, -5, -6};
    // With imaginary parts of 0 the values count as real, so the highest is -1. Magnitudes would
    // have given 6.
    document.columns[2] = {0, 0, 0, 0, 0, 0};
    // High_Y takes no arguments, so the Boolean is the only value passed.
    const double high[1] = {1};
    ASSERT_EQ(engine.Compute(context, kPerfHighY, high, 1), kStatusOk);
    EXPECT_EQ(context.value, -1.0);
    document.columns[1] = {3, 3, 3, 3, 3, 3};
    document.columns[2] = {4, 4, 4, 4, 4, 4};
    ASSERT_EQ(engine.Compute(context, kPerfHighY, high, 1), kStatusOk);
    // The magnitude of 3 + 4j is 5 at every point, a constant gain of about 14 dB.
    EXPECT_EQ(context.value, 5.0);
    // Margins take no Boolean; this response never falls to 0 dB.
    EXPECT_EQ(engine.Compute(context, kPerfPhaseMargin, nullptr, 0), kStatusNotFound);
}
