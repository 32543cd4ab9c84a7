// .MEASURE statements run by the built program, their results read from the numeric output's
// "Measurement Values" section:
//  - transient, AC and DC runs against ngspice-39's .meas on the same netlists (data/measure/*.ref,
//    which say how they were made) and against closed forms where the two simulators' point grids
//    differ (a MIN between FROM and TO, DERIV at a time);
//  - the AC forms DERIV, AVG, RMS, PP and INTEG over a window, PARAM and an explicit CROSS, and the
//    DC forms TRIG/TARG, DERIV, PP, MIN and PARAM, against hand values on the run's points;
//  - measures named in later measures (PARAM, a WHEN right side, FROM), LAST, TD, a varying WHEN
//    right side;
//  - .BEGIN_MEASURE/.END_MEASURE blocks: defaults, shared instances, the instance's own names;
//  - device variables of the parts they name (VAM(T1), VPM(X1)) against node functions with a
//    suffix (VM(OUT)), in statements and in blocks;
//  - a measure that finds nothing: "Error" in the section, its message with file and line, exit 2;
//  - every parse error with its message, the statement's line and exit code 2.
#include "ac_run_fixture.h"
#include "measure_sections.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using measuresections::MeasureSections;

// name value rows of a reference file ('*' lines are its header), by upper-case name.
std::map<std::string, double> NamedReference(const std::string& name)
{
    std::map<std::string, double> values;
    for (const auto& [written, value] : referencedata::NamedReference("measure", name)) {
        std::string key = written;
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        values[key] = value;
    }
    return values;
}

class MeasureBatch : public testdoubles::AcRunFixture {
protected:
    // The one section of the run's output with extension.
    std::map<std::string, std::string> Section(const std::string& extension)
    {
        const auto sections = MeasureSections(Text(circuit + "." + extension));
        EXPECT_EQ(sections.size(), 1u) << Text(circuit + "." + extension) << Report();
        return sections.empty() ? std::map<std::string, std::string>{} : sections.front();
    }
    static double Number(const std::map<std::string, std::string>& section, const std::string& name)
    {
        const auto it = section.find(name);
        EXPECT_NE(it, section.end()) << name;
        return it == section.end() ? NAN : std::stod(it->second);
    }
    // Every reference value within rel of its size (and abs near zero).
    static void ExpectReference(const std::map<std::string, std::string>& section,
                                const std::map<std::string, double>& reference, double rel,
                                const std::map<std::string, double>& ownTolerance = {})
    {
        ASSERT_FALSE(reference.empty());
        for (const auto& [name, value] : reference) {
            const auto own = ownTolerance.find(name);
            const double tolerance = own != ownTolerance.end() ? own->second : rel;
            EXPECT_NEAR(Number(section, name), value, tolerance * std::max(std::fabs(value), 1e-12)) << name;
        }
    }
    int RunData(const std::string& name, const std::string& option)
    {
        return RunWith(referencedata::DataText("measure", name), option);
    }
};

TEST_F(MeasureBatch, TransientMeasuresFollowNgspiceAndTheClosedForms)
{
    ASSERT_EQ(RunData("tran.cir", "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    std::map<std::string, double> reference = NamedReference("tran_ngspice.ref");
    reference.erase("VMIN");
    // ngspice prints seven digits; both integrate on their own steps (10 us at most here).
    ExpectReference(section, reference, 2e-5, {{"TRISE", 2e-5}, {"THALF", 2e-5}, {"VAT", 2e-5}});
    // The pulse reaches 1 V at 1.001 ms: V(OUT) = 1 - exp(-(t - 1.0005 ms) / 1 ms) on the ramp's
    // middle line. At 2 ms (a breakpoint of the FROM): 1 - exp(-0.9995); its slope there exp(-0.9995)/1 ms.
    const double at2 = 1.0 - std::exp(-0.9995);
    EXPECT_NEAR(Number(section, "VMIN"), at2, 2e-5);
    EXPECT_NEAR(Number(section, "VAT"), at2, 2e-5);
    // DERIV is the slope of the stored segment that ends at 2 ms: within 0.5 % at 10 us steps.
    EXPECT_NEAR(Number(section, "DAT"), std::exp(-0.9995) / 1e-3, 0.005 * 368.0);
    // 10 % to 90 %: 1 ms × ln 9.
    EXPECT_NEAR(Number(section, "TRISE"), 1e-3 * std::log(9.0), 3e-8);
}

TEST_F(MeasureBatch, AcMeasuresFollowNgspice)
{
    ASSERT_EQ(RunData("ac.cir", "/A"), kExitOk) << Report();
    const auto section = Section("ANO");
    // Crossing frequencies are interpolated on the log axis between points 20 per decade apart:
    // within 0.02 % of ngspice's and of the closed form fc·sqrt(10^0.3 - 1) = 158.78 Hz.
    ExpectReference(section, NamedReference("ac_ngspice.ref"), 1e-6, {{"F3DB", 2e-4}, {"FDEC", 2e-4}});
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    EXPECT_NEAR(Number(section, "F3DB"), fc * std::sqrt(std::pow(10.0, 0.3) - 1.0), 0.03);
    EXPECT_NEAR(Number(section, "G1K"), -10.0 * std::log10(1.0 + std::pow(1e3 / fc, 2.0)), 1e-5);
}

TEST_F(MeasureBatch, DcMeasuresFollowNgspiceAndTheClosedForms)
{
    ASSERT_EQ(RunData("dc.cir", "/D"), kExitOk) << Report();
    const auto section = Section("DNO");
    // V(OUT) = V(IN)/2 on 0 .. 5 V: a line, so every trapezoid and interpolation is exact except
    // RMS, whose square is a parabola (trapezoids on 0.1 V steps: within 2e-4 of sqrt(26/24)).
    ExpectReference(section, NamedReference("dc_ngspice.ref"), 1e-6, {{"VRMS", 3e-4}});
    EXPECT_NEAR(Number(section, "VINT"), 6.25, 1e-9);
    EXPECT_NEAR(Number(section, "VRMS"), std::sqrt(26.0 / 24.0), 2e-4 * 1.04);
}

// The RC low-pass's gain in dB at the points of .AC DEC 20 10 100k, by its closed form.
struct AcGrid {
    std::vector<double> f;
    std::vector<double> db;
};

AcGrid RcLowPassGrid()
{
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    AcGrid grid;
    for (int k = 0; k <= 80; ++k) {
        const double f = 10.0 * std::pow(10.0, k / 20.0);
        grid.f.push_back(f);
        grid.db.push_back(-10.0 * std::log10(1.0 + (f / fc) * (f / fc)));
    }
    return grid;
}

// The AC forms the ngspice comparison leaves out, against the closed form at the points of the run:
// DERIV at a frequency between two points (the slope of that segment, per Hz); AVG, RMS, PP and
// INTEG between 90 Hz and 9.5 kHz (the points from 100 Hz to 8.9125 kHz pass; AVG and RMS run from
// the FROM value, taking the first passing value back to it, INTEG from the first passing point,
// trapezoids on the frequency); a PARAM of the slope; the first -3 dB crossing with an explicit
// CROSS, interpolated on log f.
TEST_F(MeasureBatch, AcWindowsDerivativeAndCrossingByHand)
{
    const std::string text =
        "RC low-pass AC\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 20 10 100k\n"
        ".PRINT AC VDB(OUT)\n"
        ".MEASURE AC dslope DERIV VDB(OUT) AT=9.5k\n"
        ".MEASURE AC avgdb AVG VDB(OUT) FROM=90 TO=9.5k\n"
        ".MEASURE AC rmsdb RMS VDB(OUT) FROM=90 TO=9.5k\n"
        ".MEASURE AC ppdb PP VDB(OUT) FROM=90 TO=9.5k\n"
        ".MEASURE AC intdb INTEG VDB(OUT) FROM=90 TO=9.5k\n"
        ".MEASURE AC twice PARAM 'dslope*2'\n"
        ".MEASURE AC fc WHEN VDB(OUT)=-3 CROSS=1\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const auto section = Section("ANO");
    const AcGrid grid = RcLowPassGrid();
    const auto& f = grid.f;
    const auto& y = grid.db;
    // 8912.5 Hz and 10 kHz are points 59 and 60.
    const double slope = (y[60] - y[59]) / (f[60] - f[59]);
    double integral = 0.0, squares = 0.0;
    for (int k = 21; k <= 59; ++k) {
        integral += (y[k] + y[k - 1]) / 2.0 * (f[k] - f[k - 1]);
        squares += (y[k] * y[k] + y[k - 1] * y[k - 1]) / 2.0 * (f[k] - f[k - 1]);
    }
    const double front = 100.0 - 90.0;   // the first passing value held back to FROM
    const double span = f[59] - 90.0;
    const double average = (y[20] * front + integral) / span;
    const double rms = std::sqrt((y[20] * y[20] * front + squares) / span);
    int k = 0;
    while (y[k + 1] > -3.0)
        ++k;
    const double lf = std::log10(f[k]) +
                      (std::log10(f[k + 1]) - std::log10(f[k])) * (-3.0 - y[k]) / (y[k + 1] - y[k]);
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"DSLOPE", slope},          {"AVGDB", average},  {"RMSDB", rms},
        {"PPDB", y[20] - y[59]},    {"INTDB", integral}, {"TWICE", 2.0 * slope},
        {"FC", std::pow(10.0, lf)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Number(section, c.name), c.value, 1e-6 * std::fabs(c.value)) << c.name;
}

// The DC forms the ngspice comparison leaves out, by hand on the divider's line V(OUT) = V1/2
// (0 to 5 V in 0.1 V steps): TRIG at 0.5 V (V1 = 1 V) to TARG at 2 V (V1 = 4 V) is 3 V of the
// sweep; the slope is 0.5 at 2 V and where V(OUT) is 1 V; PP and MIN from 1 V to 3 V are 1 and 0.5;
// a PARAM of the first.
TEST_F(MeasureBatch, DcTriggersDerivativesAndWindowsByHand)
{
    const std::string text =
        "Divider DC\nV1 IN 0 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.DC V1 0 5 0.1\n.PRINT DC V(OUT)\n"
        ".MEASURE DC tt TRIG V(OUT) VAL=0.5 RISE=1 TARG V(OUT) VAL=2 RISE=1\n"
        ".MEASURE DC dd DERIV V(OUT) AT=2\n"
        ".MEASURE DC dw DERIV V(OUT) WHEN V(OUT)=1\n"
        ".MEASURE DC vpp PP V(OUT) FROM=1 TO=3\n"
        ".MEASURE DC vmin MIN V(OUT) FROM=1 TO=3\n"
        ".MEASURE DC pr PARAM 'tt+1'\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const auto section = Section("DNO");
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"TT", 3.0}, {"DD", 0.5}, {"DW", 0.5}, {"VPP", 1.0}, {"VMIN", 0.5}, {"PR", 4.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Number(section, c.name), c.value, 1e-9) << c.name;
}

TEST_F(MeasureBatch, CrossingsOfASineFollowNgspice)
{
    // LAST, TD, FALL=2, FIND ... WHEN, TRIG/TARG with delays and a WHEN whose right side varies.
    ASSERT_EQ(RunData("sine.cir", "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    ExpectReference(section, NamedReference("sine_ngspice.ref"), 2e-5, {{"VFOUND", 2e-4}});
    // The rising zeros of the 1 kHz sine: at whole milliseconds.
    EXPECT_NEAR(Number(section, "TLAST"), 4e-3, 1e-9);
    EXPECT_NEAR(Number(section, "PER"), 1e-3, 1e-9);
    // Above 0.5 V from 1/12 to 5/12 of a period.
    EXPECT_NEAR(Number(section, "WIDE"), 1e-3 / 3.0, 3e-8);
}

TEST_F(MeasureBatch, MeasuresNameEarlierResults)
{
    // Measures that read other measures by name, in whatever order they are written: a PARAM, a
    // FROM and a WHEN right side.
    const std::string text =
        "Sine\nV1 IN 0 SIN(0 1 1k)\nR1 IN OUT 1k\nC1 OUT 0 1u\n.TRAN 5u 4.5m\n.PRINT TRAN V(IN)\n"
        ".MEASURE TRAN twice PARAM top*2\n"
        ".MEASURE TRAN top MAX V(IN) FROM=start\n"
        ".MEASURE TRAN start PARAM 1.3m\n"
        ".MEASURE TRAN thalf WHEN V(IN)=top/2 CROSS=1\n"
        ".MEASURE TRAN vstart FIND V(IN) AT=start\n"
        ".MEASURE TRAN tolast TRIG V(IN) VAL=0 RISE=4\n"
        ".MEASURE TRAN fromfirst TARG V(IN) VAL=0 RISE=3\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    EXPECT_NEAR(Number(section, "START"), 1.3e-3, 1e-15);
    // From 1.3 ms on the sine still reaches its peak of 1 V (at 2.25 ms), on 5 us steps.
    EXPECT_NEAR(Number(section, "TOP"), 1.0, 2e-4);
    EXPECT_NEAR(Number(section, "TWICE"), 2.0 * Number(section, "TOP"), 1e-9);
    EXPECT_NEAR(Number(section, "THALF"), std::asin(0.5) / (2.0 * M_PI * 1e3), 1e-7);
    EXPECT_NEAR(Number(section, "VSTART"), std::sin(2.0 * M_PI * 1.3), 1e-4);
    // A TRIG without TARG runs to the last point, a TARG without TRIG from the first. The rising
    // zeros are at 0 (the first point's segment starts on 0 V), 1, 2, 3 and 4 ms.
    EXPECT_NEAR(Number(section, "TOLAST"), 4.5e-3 - 3e-3, 1e-8);
    EXPECT_NEAR(Number(section, "FROMFIRST"), 2e-3, 1e-8);
}

TEST_F(MeasureBatch, BlocksMakeOneInstancePerDistinctCall)
{
    const std::string text =
        "Blocks\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n.TRAN 10u 8m\n.PRINT TRAN V(OUT)\n"
        ".BEGIN_MEASURE risetime(sig, lo=0.1, hi=0.9)\n"
        ".MEASURE TRAN risetime TRIG sig VAL=lo RISE=1 TARG sig VAL=hi RISE=1\n"
        ".END_MEASURE\n"
        ".BEGIN_MEASURE span(sig)\n"
        ".MEASURE TRAN top MAX sig\n"
        ".MEASURE TRAN bottom MIN sig\n"
        ".MEASURE TRAN span PARAM top-bottom\n"
        ".END_MEASURE\n"
        ".MEASURE TRAN r1 PARAM risetime(V(OUT))\n"
        ".MEASURE TRAN r2 PARAM risetime(V(OUT), 0.2, 0.8)\n"
        ".MEASURE TRAN r3 PARAM risetime(V(OUT), 0.1)\n"
        ".MEASURE TRAN s1 PARAM span(V(IN))*2\n"
        ".MEASURE TRAN top PARAM 7\n"
        ".MEASURE TRAN vfirst PARAM V(OUT)+1\n"
        ".END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    EXPECT_NEAR(Number(section, "R1"), 1e-3 * std::log(9.0), 3e-8);
    EXPECT_NEAR(Number(section, "R2"), 1e-3 * std::log(4.0), 3e-8);
    EXPECT_EQ(section.at("R3"), section.at("R1"));
    // The block's TOP is its own: the statement TOP outside it stays 7.
    EXPECT_NEAR(Number(section, "S1"), 2.0, 1e-9);
    EXPECT_NEAR(Number(section, "TOP"), 7.0, 1e-12);
    // Each instance's main record is listed with its call; r1 and r3 share one.
    EXPECT_EQ(section.count("RISETIME(V(OUT),0.1,0.9)"), 1u) << Text("circuit.TNO");
    EXPECT_EQ(section.count("RISETIME(V(OUT),0.2,0.8)"), 1u);
    EXPECT_EQ(section.count("SPAN(V(IN))"), 1u);
    // A PARAM that reads the circuit takes the branch's first point (the operating point: 0 V),
    // not its last (0.13 V).
    EXPECT_NEAR(Number(section, "VFIRST"), 1.0, 1e-12);
    EXPECT_EQ(section.size(), 9u) << Text("circuit.TNO");
}

// A line's pins and an op-amp's inputs are its own variables, not the magnitude or phase of a
// voltage (VAM is no MAG(VA), VPM no MAG(PH(V))): a lossless line at DC, 10 V through 100 + 200 +
// 300 ohm, port B's minus pin at 2 V; a level-1 inverting amplifier (A = 1000, Rout = 200) from 1 V,
// whose V(M) and V(OUT) follow from the nodal equations of M and OUT. VM(OUT) of a node is |V(OUT)|.
TEST_F(MeasureBatch, DeviceVariablesOfTheirPartsAreNoSuffixedFunctions)
{
    const std::string text =
        "Pins\nVL LIN 0 DC 10\nT1 TA TAM TB TBM Z0=50 TD=1u\nRTS LIN TA 100\nRTM TAM 0 200\nRTL TB TBM 300\n"
        "VTB TBM 0 DC 2\nVCC VP 0 15\nVEE VN 0 -15\nVIN IN 0 DC 1\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\n"
        ".MODEL AMP OPA(LEVEL=1 A=1000)\n.TRAN 10u 100u\n.PRINT TRAN V(OUT)\n"
        ".BEGIN_MEASURE pin(tm)\n.MEASURE TRAN pin FIND VBP(T1) AT=tm\n.END_MEASURE\n"
        ".MEASURE TRAN vam FIND VAM(T1) AT=50u\n.MEASURE TRAN vap FIND VAP(T1) AT=50u\n"
        ".MEASURE TRAN vbm FIND VBM(T1) AT=50u\n.MEASURE TRAN vbp PARAM pin(50u)\n"
        ".MEASURE TRAN vpm FIND VPM(X1) AT=50u\n.MEASURE TRAN mag FIND VM(OUT) AT=50u\n"
        ".MEASURE TRAN vpm2 FIND '2*VPM(X1)' AT=50u\n.MEASURE TRAN mag2 FIND {VM(OUT)*2} AT=50u\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    EXPECT_NEAR(Number(section, "VAM"), 200.0 / 60.0, 1e-6);
    EXPECT_NEAR(Number(section, "VAP"), 10.0 - 100.0 / 60.0, 1e-6);
    EXPECT_NEAR(Number(section, "VBM"), 2.0, 1e-6);
    EXPECT_NEAR(Number(section, "VBP"), 7.0, 1e-6);
    const double g1 = 1e-3, g2 = 1e-4, go = 1.0 / 200, gm = 1000.0 / 200;
    const double det = (g1 + g2) * (g2 + go) + g2 * (gm - g2);
    const double vm = g1 * (g2 + go) / det, vout = -(gm - g2) * g1 / det;
    EXPECT_NEAR(Number(section, "VPM"), -vm, 1e-5 * vm);
    EXPECT_NEAR(Number(section, "MAG"), -vout, 1e-5 * -vout);
    // The same names inside an expression, glued to an operator or a quote.
    EXPECT_NEAR(Number(section, "VPM2"), -2.0 * vm, 2e-5 * vm);
    EXPECT_NEAR(Number(section, "MAG2"), -2.0 * vout, 2e-5 * -vout);
}

TEST_F(MeasureBatch, AMeasureThatFindsNothingFailsLoudly)
{
    const std::string text =
        "Nothing\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n.TRAN 10u 8m\n.PRINT TRAN V(OUT)\n"
        ".MEASURE TRAN never WHEN V(OUT)=2\n"
        ".MEASURE TRAN third TRIG V(OUT) VAL=0.5 CROSS=3 TARG V(OUT) VAL=0.2 CROSS=1\n"
        ".MEASURE TRAN fine MAX V(OUT)\n"
        ".END\n";
    EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
    const auto section = Section("TNO");
    EXPECT_EQ(section.at("NEVER"), "Error");
    EXPECT_EQ(section.at("THIRD"), "Error");
    EXPECT_NEAR(Number(section, "FINE"), 1.0 - std::exp(-5.0), 1e-5);
    const std::string report = Report();
    EXPECT_NE(report.find("Error Could not find a value."), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t7"), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t8"), std::string::npos) << report;
}

TEST_F(MeasureBatch, StatementsOfAnotherAnalysisAreLeftOut)
{
    const std::string text = "Other\nV1 IN 0 DC 1 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.TRAN 10u 1m\n.PRINT TRAN V(OUT)\n"
                             ".MEAS AC gmax MAX VDB(OUT)\n.MEAS DC dmax MAX V(OUT)\n.MEAS TRAN tmax MAX V(OUT)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const auto section = Section("TNO");
    EXPECT_EQ(section.size(), 1u);
    EXPECT_NEAR(Number(section, "TMAX"), 1.0, 1e-9);
}

struct ErrorCase {
    const char* lines;    // the statements (line 7 on)
    const char* message;  // the report's text
    int line = 7;         // the line the message names
};

TEST_F(MeasureBatch, MalformedStatementsStopTheRunWithTheirMessage)
{
    const ErrorCase cases[] = {
        {".MEASURE TRAN p PARAM =2*V(OUT) FROM=1", "Error A Param measure can not use the From or To keywords."},
        {".MEASURE TRAN a TRIG AT=1m VAL=2 TARG V(OUT) VAL=0.5 CROSS=1", "Error Can't have 'VAL' with an AT."},
        {".MEASURE TRAN d DERIV V(OUT) FIND V(IN) AT=1m",
         "Error The .Measure statement can not have a FIND with a DERIVATIVE function."},
        {".MEASURE TRAN x FIND V(OUT)", "Error Missing 'WHEN or AT' for 'FIND' in the .Measure statement."},
        {".MEASURE TRAN x FOO V(OUT)", "Error The .Measure statement does not have a function assigned."},
        {".MEASURE TRAN x MAX V(OUT) FROM=1m FROM=2m", "Error Can only have one 'FROM' in a .Measure statement."},
        {".MEASURE TRAN x MAX V(OUT) BETWEEN 1m", "Error Extra text 'BETWEEN 1M' found in a .Measure statement."},
        {".MEASURE TRAN x TRIG V(OUT) VAL=0.5 VAL=0.6 RISE=1",
         "Error The .Measure statement can only have one 'VAL' for a TRIG or a TARG keyword."},
        {".MEASURE TRAN x TRIG V(OUT) VAL=0.5 RISE=1 FALL=1",
         "Error A .Measure can only have a single CROSS, RISE, FALL, or AT keyword for a TRIG or TARG measure "
         "function."},
        {".MEASURE TRAN x TRIG V(OUT) RISE=1", "Error Missing 'VAL' for 'TRIG' in the .Measure statement."},
        {".MEASURE TRAN x WHEN V(OUT)=0.5 RISE=1 FALL=2",
         "Error A .Measure using a FIND/WHEN function can only have a single CROSS, RISE, or FALL keyword."},
        {".MEASURE TRAN x WHEN V(OUT)=0.5 TD=1m TD=2m",
         "Error The .Measure statement can only have one 'TD' for a FIND/WHEN function."},
        {".MEASURE TRAN x FIND V(OUT) WHEN V(IN)=0.5 FIND V(IN)",
         "Error The .Measure statement can not have a FIND after a WHEN."},
        {".MEASURE TRAN x FIND V(OUT) AT=1m TD=1m", "Error Can't have 'TD' with an AT."},
        {".MEASURE TRAN x WHEN V(OUT) 0.5", "Error Missing '=' for 'WHEN' in the .Measure statement."},
        {".MEASURE TRAN Period MAX V(OUT)", "Error Illegal use of reserved variable or symbol, 'PERIOD'."},
        {".MEASURE TRAN x MAX V(OUT)\n.MEASURE TRAN X MIN V(OUT)",
         "Error The NAME in a .MEASURE statement is already used in another statement.", 8},
        {".MEASURE TRAN a PARAM b\n.MEASURE TRAN b PARAM a", "is recursive."},
        {".MEASURE TRAN x AVG V(OUT)-y\n.MEASURE TRAN y MAX V(OUT)",
         "reads another measure in an expression it samples at every point"},
        // A quantity the circuit does not have.
        {".MEASURE TRAN x MAX V(NOPE)", "Error Can't find label 'NOPE'"},
        {".MEASURE TRAN x MAX NOSUCH", "NOSUCH"},
        {".BEGIN_MEASURE 1abc\n.END_MEASURE", "Error Illegal identifier in .BEGIN_MEASURE statement."},
        {".BEGIN_MEASURE\n.END_MEASURE", "Error Missing identifier in .BEGIN_MEASURE."},
        {".BEGIN_MEASURE bl(a\n.END_MEASURE", "Error Expecting ')'."},
        {".BEGIN_MEASURE bl(a) junk\n.END_MEASURE", "Error Extra text 'JUNK' found."},
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN other MAX a\n.END_MEASURE\n.MEASURE TRAN z PARAM bl(V(OUT))",
         "Error The name specified in the .BEGIN_MEASURE line must be present in the block."},
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN bl MAX a\n.END_MEASURE\n.MEASURE TRAN z PARAM bl()",
         "Error The wrong number of parameters are specified in the measurement call.", 10},
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN bl MAX a",
         "Error The .BEGIN_MEASURE is missing the corresponding .END_MEASURE."},
        {".MEASURE TRAN bl MAX V(OUT)\n.END_MEASURE", "Error The .END_MEASURE is missing the corresponding .BEGIN_MEASURE.", 8},
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN bl MAX a\n.DEFINE X 1\n.END_MEASURE",
         "Error Only .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block.", 9},
        {".BEGIN_MEASURE bl(a)\n.OPTIONS GMIN=1e-12\n.END_MEASURE",
         "Error Only .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block.", 8},
        // A block that calls itself: with the same values, and with new values at every call.
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN bl PARAM bl(a)\n.END_MEASURE\n.MEASURE TRAN z PARAM bl(1)",
         "from Block BL' is recursive.", 10},
        {".BEGIN_MEASURE bl(a)\n.MEASURE TRAN bl PARAM bl(a+1)\n.END_MEASURE\n.MEASURE TRAN z PARAM bl(1)",
         "is recursive.", 8},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string text = std::string("E\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n"
                                             ".TRAN 10u 8m\n.PRINT TRAN V(OUT)\n") +
                                 c.lines + "\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t" + std::to_string(c.line)), std::string::npos) << report;
    }
}

} // namespace

// A stepped run measures every case: an RC step with R1 = 1k and 2k crosses half its swing at
// RC·ln 2 and reaches 1 - exp(-5 ms / RC) at the end; each case has its own section.
TEST_F(MeasureBatch, EverySteppedCaseHasItsOwnMeasurements)
{
    ASSERT_EQ(RunWith("Stepped RC with measures\n"
                      "V1 IN 0 PULSE(0 1 0 1N 1N 10M 20M)\n"
                      "R1 IN OUT 1K\n"
                      "C1 OUT 0 1U\n"
                      ".STEP R1 LIST 1K 2K\n"
                      ".TRAN 10U 5M\n"
                      ".MEASURE TRAN THALF WHEN V(OUT)=0.5\n"
                      ".MEASURE TRAN VEND MAX V(OUT)\n"
                      ".PRINT TRAN V(OUT)\n"
                      ".END\n",
                      "/T"),
              kExitOk)
        << Report();
    const auto sections = MeasureSections(Text(circuit + ".TNO"));
    ASSERT_EQ(sections.size(), 2u) << Text(circuit + ".TNO");
    for (size_t c = 0; c < sections.size(); ++c) {
        const double rc = (c + 1) * 1e-3;
        // The pulse's 1 ns edge delays the response by 0.5 ns; 10 us steps: within 1e-5 relative.
        EXPECT_NEAR(Number(sections[c], "THALF"), rc * std::log(2.0), 1e-5 * rc) << "case " << c + 1;
        EXPECT_NEAR(Number(sections[c], "VEND"), 1.0 - std::exp(-5e-3 / rc), 1e-5) << "case " << c + 1;
    }
}
