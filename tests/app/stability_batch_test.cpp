// Stability analyses run by the built program ("ondrix @file", "/STABILITY") on schematics with a
// loop-gain probe (data/stability, made by scripts/make_schematic.py from the .net files beside them):
//  - a loop of three buffered RC poles behind a gain of 1000 (two_pole_loop.net; its input source has
//    an AC magnitude of 1, which a stability run must leave out): LOOPGAIN by Tian's and by
//    Middlebrook's method against the closed form T(f) = 1000 / ((1 + jf/f1)(1 + jf/f2)(1 + jf/f3))
//    at every printed frequency; the phase and gain margins and both crossover frequencies, read as
//    STABILITY_PH, STABILITY_GM, STABILITY_FP, STABILITY_FG and as the performance functions
//    Phase_Margin(dB(LoopGain)) and Gain_Margin(dB(LoopGain)), within 0.5 degrees and 0.1 dB of the
//    closed form's (two_pole_loop_margins.ref); the Nyquist crossings PM_RE, PM_IM on the unit circle
//    at the phase margin's angle and GM_RE where |T| is the gain margin; the same loop driven by a
//    function source whose small-signal value is V(N6)+1u (function_loop.net) gives the same loop
//    gain: its linearisation is taken at its evaluated value and its constant part excites nothing;
//  - a bipolar op-amp in a feedback loop (opamp_loop.net): its loop gain by both methods against the
//    AC analysis of the same loop broken by hand (opamp_open.cir run by ngspice-39, opamp_open.ref)
//    at every frequency, and the margins of that broken loop (opamp_margins.ref);
//  - stepping a part of the loop makes a case per value, each with its own loop gain;
//  - the loop-gain plots the circuit has no row for are made by the run, each column printed once;
//  - the failures: no probe name, a name that is no probe, a circuit without a probe, a SPICE text;
//    each with its message and exit code 2.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;

std::string StabilityFixture(const std::string& name)
{
    return referencedata::DataText("stability", name);
}

// A [WaveForm] row of the stability analysis, over F, printed.
std::string Row(const std::string& y)
{
    return "\r\n[WaveForm]\r\nAnalysis=Stability\r\nXExp=F\r\nYExp=" + y + "\r\nOptions=OUTPUT\r\n";
}

const char* const kResultRows[] = {"STABILITY_PH", "STABILITY_GM", "STABILITY_FP", "STABILITY_FG",
                                   "PM_RE",        "PM_IM",        "GM_RE"};

// Runs the schematic text (with the result rows added) under /STABILITY; its tables.
std::vector<ValueTable> RunStability(const TempDir& dir, const std::string& schematic, const std::string& extraRows = "")
{
    std::string text = schematic;
    for (const char* row : kResultRows)
        text += Row(row);
    text += extraRows;
    WriteBytes(dir / "loop.cir", text);
    WriteBytes(dir / "run.bat", "loop.cir /STABILITY\n");
    EXPECT_EQ(RunBatchFile(dir, "run.bat"), kExitOk) << ReadText(dir, "run.DOC") << ReadText(dir, "stderr.txt");
    return ParseTables(ReadText(dir, "loop.SNO"));
}

std::complex<double> ClosedFormLoopGain(double f)
{
    const std::complex<double> j(0.0, 1.0);
    return 1000.0 / ((1.0 + j * f / 1e3) * (1.0 + j * f / 1e6) * (1.0 + j * f / 1e7));
}

// The values of a column that is the same on every row (a result of the case).
double CaseValue(const ValueTable& table, const std::string& column)
{
    const std::vector<double> values = table.Values(column);
    EXPECT_FALSE(values.empty()) << column;
    if (values.empty())
        return 0.0;
    for (const double value : values)
        EXPECT_EQ(value, values.front()) << column;
    return values.front();
}

// The margins of a case against the reference row {PM, FP, GM, FG}: 0.5 degrees, 0.1 dB, the
// frequencies within 1 %; the Nyquist curve's crossing of the unit circle. GM_RE is the curve's
// last crossing of the real axis: for a loop whose phase falls once through -180 degrees
// (singleCrossing) it is where |T| is the gain margin.
void ExpectMargins(const ValueTable& table, const std::vector<double>& reference, bool singleCrossing)
{
    ASSERT_EQ(reference.size(), 4u);
    const double phaseMargin = CaseValue(table, "STABILITY_PH");
    const double gainMargin = CaseValue(table, "STABILITY_GM");
    EXPECT_NEAR(phaseMargin, reference[0], 0.5);
    EXPECT_NEAR(CaseValue(table, "STABILITY_FP"), reference[1], 0.01 * reference[1]);
    EXPECT_NEAR(gainMargin, reference[2], 0.1);
    EXPECT_NEAR(CaseValue(table, "STABILITY_FG"), reference[3], 0.01 * reference[3]);
    // The unit circle is crossed at the angle -180 + PM; the real axis at -1 / 10^(GM/20).
    const double re = CaseValue(table, "PM_RE");
    const double im = CaseValue(table, "PM_IM");
    EXPECT_NEAR(std::hypot(re, im), 1.0, 1e-6);
    EXPECT_NEAR(std::atan2(im, re) * 180.0 / M_PI + 180.0, phaseMargin, 0.5);
    if (singleCrossing) {
        EXPECT_NEAR(CaseValue(table, "GM_RE"), -std::pow(10.0, -gainMargin / 20.0),
                    0.02 * std::pow(10.0, -gainMargin / 20.0));
    }
}

TEST(StabilityBatch, ThreePoleLoopByBothMethods)
{
    const std::vector<std::vector<double>> margins = referencedata::Reference("stability", "two_pole_loop_margins.ref");
    ASSERT_EQ(margins.size(), 1u);
    for (const char* file : {"two_pole_loop.cir", "two_pole_loop_middlebrook.cir", "function_loop.cir"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        const std::vector<ValueTable> tables = RunStability(
            dir, StabilityFixture(file), Row("Phase_Margin(dB(LoopGain))") + Row("Gain_Margin(dB(LoopGain))"));
        ASSERT_EQ(tables.size(), 1u) << ReadText(dir, "loop.SNO");
        const ValueTable& table = tables[0];
        const std::vector<double> f = table.Values("F");
        const std::vector<double> re = table.Values("Re(LoopGain)");
        const std::vector<double> im = table.Values("Im(LoopGain)");
        const std::vector<double> db = table.Values("dB(LoopGain)");
        ASSERT_GT(f.size(), 100u);
        ASSERT_EQ(re.size(), f.size());
        ASSERT_EQ(im.size(), f.size());
        for (size_t i = 0; i < f.size(); ++i) {
            const std::complex<double> expected = ClosedFormLoopGain(f[i]);
            // The capacitors are given to 1e-10 and the table to 7 digits: 2e-6 of the loop gain's size.
            EXPECT_LE(std::abs(std::complex<double>(re[i], im[i]) - expected), 2e-6 * std::abs(expected)) << f[i];
            const double expectedDb = 20.0 * std::log10(std::abs(expected));
            EXPECT_NEAR(db[i], expectedDb, 1e-6 * std::fabs(expectedDb) + 1e-5) << f[i];
        }
        ExpectMargins(table, margins[0], true);
        EXPECT_NEAR(CaseValue(table, "Phase_Margin(dB(LoopGain))"), CaseValue(table, "STABILITY_PH"), 1e-6);
        EXPECT_NEAR(CaseValue(table, "Gain_Margin(dB(LoopGain))"), CaseValue(table, "STABILITY_GM"), 1e-6);
    }
}

// The worst distance of the printed loop gain from a reference table's (F, Re, Im, ...) over the
// frequencies where the reference's |T| is at least floor, relative to |T|.
double WorstDistance(const ValueTable& table, const std::vector<std::vector<double>>& reference, double floor)
{
    const std::vector<double> f = table.Values("F");
    const std::vector<double> re = table.Values("Re(LoopGain)");
    const std::vector<double> im = table.Values("Im(LoopGain)");
    EXPECT_EQ(f.size(), reference.size());
    double worst = 0.0;
    for (size_t i = 0; i < f.size() && i < reference.size(); ++i) {
        EXPECT_NEAR(f[i], reference[i][0], 1e-6 * reference[i][0]);
        const std::complex<double> expected(reference[i][1], reference[i][2]);
        if (std::abs(expected) >= floor)
            worst = std::max(worst, std::abs(std::complex<double>(re[i], im[i]) - expected) / std::abs(expected));
    }
    return worst;
}

TEST(StabilityBatch, OpAmpLoopAgreesWithTheLoopBrokenByHand)
{
    const std::vector<std::vector<double>> open = referencedata::Reference("stability", "opamp_open.ref");
    const std::vector<std::vector<double>> margins = referencedata::Reference("stability", "opamp_margins.ref");
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(margins.empty());
    const struct {
        const char* file;
        const char* sameMethod;   // ngspice-39 running the method's two tests on the closed loop
    } cases[] = {{"opamp_loop.cir", "opamp_tian.ref"}, {"opamp_loop_middlebrook.cir", "opamp_middlebrook.ref"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::vector<ValueTable> tables = RunStability(dir, StabilityFixture(c.file));
        ASSERT_EQ(tables.size(), 1u) << ReadText(dir, "loop.SNO");
        const ValueTable& table = tables[0];
        // The method's own tests in ngspice: the printed digits at every frequency.
        EXPECT_LT(WorstDistance(table, referencedata::Reference("stability", c.sameMethod), 0.0), 2e-6);
        // The loop broken by hand: its replica of the load follows the loop's impedances up to where
        // signal through the op-amp's capacitances runs backwards (|T| below 0.1).
        EXPECT_LT(WorstDistance(table, open, 0.1), 2e-3);
        // Far above the crossover the curve winds round the origin, crossing the real axis again.
        ExpectMargins(table, margins[0], false);
    }
}

TEST(StabilityBatch, EachSteppedCaseHasItsOwnLoopGain)
{
    // The driver's resistance RO in series with the load RL = 10K: T(0) = 1010 RL / (RL + RO).
    std::string text = StabilityFixture("two_pole_loop.cir");
    text += "\r\n[Stepping]\r\nAnalysis=Stability\r\nIndex=1\r\nStatus=On\r\nParameter Type=Component\r\n"
            "Name=RO\r\nParam=Resistance\r\nFrom=100\r\nTo=10K\r\nValue=9900\r\n";
    TempDir dir;
    const std::vector<ValueTable> tables = RunStability(dir, text);
    ASSERT_EQ(tables.size(), 2u) << ReadText(dir, "loop.SNO");
    const double resistances[] = {100.0, 10e3};
    for (size_t c = 0; c < 2; ++c) {
        const double dc = 1010.0 * 10e3 / (10e3 + resistances[c]);
        const std::vector<double> re = tables[c].Values("Re(LoopGain)");
        ASSERT_FALSE(re.empty());
        EXPECT_NEAR(re.front(), dc, 1e-3 * dc) << c;
    }
    // The smaller loop gain crosses 0 dB lower, with the larger phase margin.
    EXPECT_LT(CaseValue(tables[1], "STABILITY_FP"), CaseValue(tables[0], "STABILITY_FP"));
    EXPECT_GT(CaseValue(tables[1], "STABILITY_PH"), CaseValue(tables[0], "STABILITY_PH"));
}

// The fixture without the loop-gain rows it holds (dB, ph, Re and Im of LoopGain over F) that the
// case leaves out.
std::string WithoutLoopGainRows(const std::string& schematic, const std::vector<std::string>& dropped)
{
    std::string text = schematic;
    for (const std::string& y : dropped) {
        // The whole [WaveForm] section of the row, whatever other keys it holds.
        const size_t expression = text.find("\r\nYExp=" + y + "\r\n");
        const size_t at = expression == std::string::npos ? expression : text.rfind("[WaveForm]\r\n", expression);
        EXPECT_NE(at, std::string::npos) << y;
        if (at == std::string::npos)
            continue;
        EXPECT_NE(text.find("Analysis=Stability\r\n", at), std::string::npos) << y;
        const size_t end = text.find("\r\n\r\n", expression);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 4 - at);
    }
    return text;
}

// The run makes the loop-gain plots that no row draws (magnitude and phase over F, the Nyquist curve
// Im over Re) and keeps the rows the circuit has: whatever rows the window section lacks, no column
// is printed twice. A made row prints unless a printed row has one of its columns already (with Re
// or Im printed over F, the Nyquist row only plots); every column printed holds the closed form.
TEST(StabilityBatch, EachLoopGainColumnIsPrintedOnceWhateverRowsTheCircuitHas)
{
    const std::vector<std::string> every = {"F", "dB(LoopGain)", "ph(LoopGain)", "Re(LoopGain)", "Im(LoopGain)"};
    const struct {
        const char* what;
        std::vector<std::string> dropped;
        std::vector<std::string> columns;   // in the order printed
    } cases[] = {
        {"every row", {}, every},
        {"no phase row", {"ph(LoopGain)"}, {"F", "dB(LoopGain)", "Re(LoopGain)", "Im(LoopGain)", "ph(LoopGain)"}},
        {"no magnitude row", {"dB(LoopGain)"}, {"F", "ph(LoopGain)", "Re(LoopGain)", "Im(LoopGain)", "dB(LoopGain)"}},
        {"no real part", {"Re(LoopGain)"}, {"F", "dB(LoopGain)", "ph(LoopGain)", "Im(LoopGain)"}},
        {"no imaginary part", {"Im(LoopGain)"}, {"F", "dB(LoopGain)", "ph(LoopGain)", "Re(LoopGain)"}},
        {"neither part", {"Re(LoopGain)", "Im(LoopGain)"}, every},
        {"the magnitude alone", {"ph(LoopGain)", "Re(LoopGain)", "Im(LoopGain)"}, every},
        {"the phase alone", {"dB(LoopGain)", "Re(LoopGain)", "Im(LoopGain)"},
         {"F", "ph(LoopGain)", "dB(LoopGain)", "Re(LoopGain)", "Im(LoopGain)"}},
        {"no loop-gain row", {"dB(LoopGain)", "ph(LoopGain)", "Re(LoopGain)", "Im(LoopGain)"}, every},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::vector<ValueTable> tables =
            RunStability(dir, WithoutLoopGainRows(StabilityFixture("two_pole_loop.cir"), c.dropped));
        ASSERT_EQ(tables.size(), 1u) << ReadText(dir, "loop.SNO");
        const ValueTable& table = tables[0];
        // The loop-gain columns in the order printed: the circuit's rows, then the made ones (after
        // the result rows the test adds).
        std::vector<std::string> columns;
        std::copy_if(table.headers.begin(), table.headers.end(), std::back_inserter(columns),
                     [&](const std::string& header) { return std::find(every.begin(), every.end(), header) != every.end(); });
        EXPECT_EQ(columns, c.columns);
        const std::vector<double> f = table.Values("F");
        ASSERT_GT(f.size(), 100u);
        for (size_t i = 0; i < f.size(); i += 10) {
            const std::complex<double> expected = ClosedFormLoopGain(f[i]);
            const auto value = [&](const std::string& column) { return table.rows[i][static_cast<size_t>(table.Column(column))]; };
            if (table.Column("dB(LoopGain)") >= 0) {
                EXPECT_NEAR(value("dB(LoopGain)"), 20.0 * std::log10(std::abs(expected)), 1e-4) << f[i];
            }
            if (table.Column("ph(LoopGain)") >= 0) {
                // The phase is unwrapped below -180 degrees: compare it as an angle.
                const double turn = std::remainder(value("ph(LoopGain)") - std::arg(expected) * 180.0 / M_PI, 360.0);
                EXPECT_NEAR(turn, 0.0, 1e-3) << f[i];
            }
            if (table.Column("Re(LoopGain)") >= 0) {
                EXPECT_NEAR(value("Re(LoopGain)"), expected.real(), 2e-6 * std::abs(expected)) << f[i];
            }
            if (table.Column("Im(LoopGain)") >= 0) {
                EXPECT_NEAR(value("Im(LoopGain)"), expected.imag(), 2e-6 * std::abs(expected)) << f[i];
            }
        }
        // The margins are found from the made rows as from the circuit's own.
        EXPECT_NEAR(CaseValue(table, "STABILITY_PH"), referencedata::Reference("stability", "two_pole_loop_margins.ref")[0][0],
                    0.5);
    }
}

TEST(StabilityBatch, FailuresNameWhatIsMissing)
{
    const std::string loop = StabilityFixture("two_pole_loop.cir");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = loop;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    // A schematic without a probe: the RC filter of the circuit-file tests with stability limits.
    std::string noProbe = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_limits.cir");
    noProbe += "\r\n[Limits]\r\nAnalysis=Stability\r\nFRange=1Meg,1\r\nNPts=11\r\nProbeName=P1\r\n";
    const struct {
        const char* what;
        std::string text;
        const char* extension;
        const char* message;
    } cases[] = {
        {"no probe name", replaced("ProbeName=P1", "ProbeName="), "cir", "Please select the name of the loop gain probe."},
        {"a name that is no probe", replaced("ProbeName=P1", "ProbeName=RL"), "cir",
         "Can't find the specified loop gain probe."},
        {"no probe in the circuit", noProbe, "cir", "Circuit must have a Loop Gain Probe component."},
        {"a SPICE text", "Loop\nV1 IN 0 AC 1\nR1 IN 0 1K\n.AC DEC 10 1 1K\n.END\n", "cir",
         "Can't run a Spice netlist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "loop.cir", c.text);
        WriteBytes(dir / "run.bat", "loop.cir /STABILITY\n");
        EXPECT_EQ(RunBatchFile(dir, "run.bat"), kExitErrors);
        const std::string report = ReadText(dir, "run.DOC");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_TRUE(ParseTables(ReadText(dir, "loop.SNO")).empty());
    }
}

} // namespace
