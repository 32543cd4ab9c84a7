// Runs the built program on a copy of the bundled examples: the batch report, the numeric outputs
// of the runs and the values they hold.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseWaveformValues;
using valuetable::ValueTable;
using valuetable::Words;

class ExampleBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"rc_filter.cir", "rectifier.cir", "transistor_curves.cir", "loop_gain.cir", "mixed_signal.cir",
                                 "runs.bat"})
            std::filesystem::copy_file(std::string(ONDRIX_EXAMPLES_DIR) + "/" + name, dir / name);
    }
    int Run(const std::string& batch) { return testdoubles::RunBatchFile(dir, batch); }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    TempDir dir;
};

TEST_F(ExampleBatch, TheBundledBatchRunsEveryCircuitAndPrintsTheirValues)
{
    ASSERT_EQ(Run("runs.bat"), 0) << Text("runs.DOC") << Text("stderr.txt");
    const std::string report = Text("runs.DOC");
    // The header, one line per run, the totals.
    EXPECT_EQ(report.find(dir / "runs.bat"), 0u) << report;
    EXPECT_NE(report.find("Circuit"), std::string::npos) << report;
    EXPECT_NE(report.find("Iterations"), std::string::npos) << report;
    // One run line per circuit, the names padded to the longest one, then the analysis switch.
    auto runLine = [&](const std::string& name) {
        const size_t start = report.find("\n" + name + " ");
        return start == std::string::npos ? std::string() : Words(report.substr(start + 1, report.find('\n', start + 1) - start - 1))[1];
    };
    EXPECT_EQ(runLine("rc_filter.cir"), "/T") << report;
    // (the switch column is as wide as the longest label, "/STABILITY")
    EXPECT_NE(report.find("\nrc_filter.cir           /A              2          51          0          51 "), std::string::npos)
        << report;
    EXPECT_EQ(runLine("rectifier.cir"), "/T") << report;
    EXPECT_EQ(runLine("transistor_curves.cir"), "/D") << report;
    EXPECT_EQ(runLine("loop_gain.cir"), "/STABILITY") << report;
    EXPECT_EQ(runLine("mixed_signal.cir"), "/T") << report;
    EXPECT_NE(report.find("Total Circuits\t\t\t          6\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total Simulations\t\t          6\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 0\n"), std::string::npos) << report;
    // A run line counts the circuit's nodes and the accepted points.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("rc_filter.cir", 0) != 0 || line.find(" /T ") == std::string::npos)
            continue;
        const std::vector<std::string> words = Words(line);
        ASSERT_GE(words.size(), 6u) << line;
        EXPECT_EQ(words[2], "2") << line;              // IN and OUT
        EXPECT_GE(std::atoi(words[5].c_str()), 100) << line;   // 5 ms in steps of at most 50 us
    }

    // The RC filter: V(OUT) = 1 - exp(-t/1ms) at every printed time, 0 to 5 ms by 50 us.
    ASSERT_TRUE(Exists("rc_filter.TNO")) << report;
    // The limits of the run come before the table.
    const std::string rcOutput = Text("rc_filter.TNO");
    EXPECT_LT(rcOutput.find("Limits\n======\n"), rcOutput.find("Waveform Values")) << rcOutput;
    EXPECT_NE(rcOutput.find("Number of Points         101\n"), std::string::npos) << rcOutput;
    // The case's header box names the circuit and the analysis.
    const size_t box = rcOutput.find("***                 rc_filter.cir                 ***\n");
    EXPECT_LT(rcOutput.find("Number of Points"), box) << rcOutput;
    EXPECT_LT(box, rcOutput.find("Waveform Values")) << rcOutput;
    const ValueTable rc = ParseWaveformValues(rcOutput);
    ASSERT_EQ(rc.headers, (std::vector<std::string>{"T", "V(IN)", "V(OUT)"})) << Text("rc_filter.TNO");
    ASSERT_EQ(rc.rows.size(), 101u);
    for (size_t i = 0; i < rc.rows.size(); ++i) {
        const double t = rc.rows[i][0];
        EXPECT_NEAR(t, 50e-6 * static_cast<double>(i), 1e-12);
        if (t >= 1e-8) {
            EXPECT_NEAR(rc.rows[i][1], 1.0, 1e-6) << t;
        }
        EXPECT_NEAR(rc.rows[i][2], 1.0 - std::exp(-t / 1e-3), 1e-3) << t;
    }

    // The RC filter's frequency response: 1 Hz to 100 kHz, ten points a decade, against
    // -10·log10(1 + (f/fc)²) dB and -atan(f/fc) with fc = 1/(2π·1 kΩ·1 µF).
    ASSERT_TRUE(Exists("rc_filter.ANO")) << report;
    const ValueTable response = ParseWaveformValues(Text("rc_filter.ANO"));
    ASSERT_EQ(response.headers, (std::vector<std::string>{"F", "DB(V(OUT))", "PH(V(OUT))"})) << Text("rc_filter.ANO");
    ASSERT_EQ(response.rows.size(), 51u);
    const double corner = 1.0 / (2.0 * M_PI * 1e3 * 1e-6);
    for (size_t i = 0; i < response.rows.size(); ++i) {
        const double f = response.rows[i][0];
        EXPECT_NEAR(f, std::pow(10.0, static_cast<double>(i) / 10.0), 1e-6 * f);
        const double ratio = f / corner;
        EXPECT_NEAR(response.rows[i][1], -10.0 * std::log10(1.0 + ratio * ratio), 1e-5) << f;
        EXPECT_NEAR(response.rows[i][2], -std::atan(ratio) * 180.0 / M_PI, 1e-5) << f;
    }

    // The transistor's output characteristics: one table per base current; IC(Q1) at VCE = 5 V and
    // 10 V against ngspice (its collector source's branch current) within 0.1 %.
    ASSERT_TRUE(Exists("transistor_curves.DNO")) << report;
    const std::string curves = Text("transistor_curves.DNO");
    const double kCollector[3][2] = {{2.71277e-03, 2.87375e-03}, {5.29132e-03, 5.60538e-03}, {7.69672e-03, 8.15360e-03}};
    size_t at = 0;
    for (const auto& expected : kCollector) {
        at = curves.find("Waveform Values\n", at);
        ASSERT_NE(at, std::string::npos) << curves;
        const ValueTable table = ParseWaveformValues(curves.substr(at));
        at += 1;
        const int ic = table.Column("IC(Q1)");
        ASSERT_GE(ic, 0) << curves;
        ASSERT_EQ(table.rows.size(), 21u) << curves;
        EXPECT_NEAR(table.rows[10][static_cast<size_t>(ic)], expected[0], 1e-3 * expected[0]);
        EXPECT_NEAR(table.rows[20][static_cast<size_t>(ic)], expected[1], 1e-3 * expected[1]);
    }

    // The rectifier: the output follows the input's peaks less a diode drop and never goes below 0.
    ASSERT_TRUE(Exists("rectifier.TNO")) << report;
    const ValueTable rect = ParseWaveformValues(Text("rectifier.TNO"));
    ASSERT_EQ(rect.rows.size(), 601u) << Text("rectifier.TNO");
    const int in = rect.Column("V(IN)");
    const int out = rect.Column("V(OUT)");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    double highestIn = 0.0;
    double highestOut = 0.0;
    for (const std::vector<double>& row : rect.rows) {
        EXPECT_NEAR(row[static_cast<size_t>(in)], 10.0 * std::sin(2.0 * M_PI * 50.0 * row[0]), 1e-3) << row[0];
        EXPECT_GE(row[static_cast<size_t>(out)], -1e-3) << row[0];
        highestIn = std::max(highestIn, row[static_cast<size_t>(in)]);
        highestOut = std::max(highestOut, row[static_cast<size_t>(out)]);
    }
    EXPECT_GT(highestIn - highestOut, 0.4);
    EXPECT_LT(highestIn - highestOut, 1.0);
    // V(OUT) at the peaks and troughs of the input, from the reference simulator (ngspice).
    const struct {
        double time;
        double volts;
    } kReference[] = {{5e-3, 9.252511}, {15e-3, 8.409583}, {25e-3, 9.252511}, {35e-3, 8.409583}, {60e-3, 7.999442}};
    for (const auto& reference : kReference) {
        const auto row = static_cast<size_t>(std::lround(reference.time / 0.1e-3));
        ASSERT_NEAR(rect.rows[row][0], reference.time, 1e-12);
        EXPECT_NEAR(rect.rows[row][static_cast<size_t>(out)], reference.volts, 5e-3) << reference.time;
    }

    // The loop gain of three buffered poles behind a gain of 1000 (1 kHz, 1 MHz, 10 MHz): 60 dB at
    // 10 Hz, falling through 0 dB near 784 kHz.
    ASSERT_TRUE(Exists("loop_gain.SNO")) << report;
    const ValueTable loop = ParseWaveformValues(Text("loop_gain.SNO"));
    const std::vector<double> f = loop.Values("F"), db = loop.Values("dB(LoopGain)");
    ASSERT_FALSE(f.empty()) << Text("loop_gain.SNO");
    ASSERT_EQ(db.size(), f.size());
    EXPECT_NEAR(db.front(), 20.0 * std::log10(1000.0 / std::sqrt(1.0 + 1e-4)), 1e-3);
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i - 1] < 784e3 && f[i] >= 784e3) {
            EXPECT_TRUE(db[i - 1] > 0.0 && db[i] < 0.02) << f[i];
        }

    // The logic inverter between analog nodes, through the default library's interfaces: V(OUT) is
    // 5 V · 1k / (1k + 50) while the triangle is below 0.8 V, 5 V · 500 / 1500 between 0.8 V and 2 V,
    // 5 V · (50 || 1k) / 100 MEG from 2 V on. The input is read at the run's time points, so each
    // change may come up to one step (10 ns) and the switching time (1 ns) after its crossing.
    ASSERT_TRUE(Exists("mixed_signal.TNO")) << report;
    const ValueTable mixed = ParseWaveformValues(Text("mixed_signal.TNO"));
    ASSERT_EQ(mixed.rows.size(), 401u) << Text("mixed_signal.TNO");
    const std::vector<double> time = mixed.Values("T"), vin = mixed.Values("V(IN)"), vout = mixed.Values("V(OUT)");
    ASSERT_EQ(vout.size(), time.size()) << Text("mixed_signal.TNO");
    const double high = 5.0 * 1e3 / 1050.0, unknown = 5.0 * 500.0 / 1500.0, low = 5.0 * (50.0e3 / 1050.0) / 100e6;
    size_t checked = 0;
    for (size_t i = 0; i < time.size(); ++i) {
        const double phase = std::fmod(time[i], 2e-6);
        const double expectedIn = phase <= 1e-6 ? 3.0 * phase / 1e-6 : 3.0 * (2e-6 - phase) / 1e-6;
        EXPECT_NEAR(vin[i], expectedIn, 1e-6) << time[i];
        // The crossings of 0.8 V and 2 V in this period.
        bool nearCrossing = false;
        for (double crossing : {0.8e-6 / 3.0, 2e-6 / 3.0, 1e-6 + 1e-6 / 3.0, 2e-6 - 0.8e-6 / 3.0})
            nearCrossing = nearCrossing || (phase >= crossing - 1e-12 && phase < crossing + 12e-9);
        if (nearCrossing)
            continue;
        ++checked;
        const double expected = expectedIn < 0.8 ? high : expectedIn < 2.0 ? unknown : low;
        EXPECT_NEAR(vout[i], expected, 1e-5) << time[i];
    }
    EXPECT_GT(checked, 390u);
}

TEST_F(ExampleBatch, BadLinesAreReportedAndTheGoodOneStillRuns)
{
    WriteBytes(dir / "bad.bat",
               "rc_filter.cir\n"                 // nothing to run
               "rc_filter.cir /T /FOO\n"         // a switch nobody knows
               "absent.cir /T\n"                 // no such circuit
               "rc_filter.cir /WC /OPTIMIZE\n"   // two check modes at once
               "rc_filter.cir /T\n");
    EXPECT_EQ(Run("bad.bat"), 2);
    const std::string report = Text("bad.DOC");
    EXPECT_NE(report.find("rc_filter.cir   Error Did not specify what to run.\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Error in command line '/FOO'."), std::string::npos) << report;
    EXPECT_NE(report.find("absent.cir      Error File not found 'absent.cir'.\n"), std::string::npos) << report;
    // Reported once, under the header (the count pass that comes before the header says nothing).
    const size_t both = report.find("rc_filter.cir Error Can not use /WC with /OPTIMIZE\n");
    EXPECT_NE(both, std::string::npos) << report;
    EXPECT_GT(both, report.find("Circuit")) << report;
    EXPECT_EQ(report.find("Can not use /WC", both + 30), std::string::npos) << report;
    EXPECT_NE(report.find("\nrc_filter.cir   /T"), std::string::npos) << report;
    EXPECT_NE(report.find("Total Simulations\t\t          1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 0\n"), std::string::npos) << report;
}

// Device currents and powers in .PRINT: a 2 V source across 1k and 3k in series gives 0.5 mA through
// R1, -0.5 mA through V1 (it delivers power), 0.25 mW dissipated in R1 and 1 mW generated by V1.
TEST_F(ExampleBatch, PrintedDeviceCurrentsAndPowersTakeTheirHandValues)
{
    WriteBytes(dir / "divider.cir", "* divider\nV1 IN 0 DC 2\nR1 IN OUT 1K\nR2 OUT 0 3K\n.TRAN 1M 10M\n"
                                    ".PRINT TRAN V(OUT) I(R1) I(V1) PD(R1) PG(V1)\n.END\n");
    WriteBytes(dir / "divider.bat", "divider.cir /T\n");
    EXPECT_EQ(Run("divider.bat"), 0) << Text("divider.DOC");
    ASSERT_TRUE(Exists("divider.TNO")) << Text("divider.DOC");
    const ValueTable table = ParseWaveformValues(Text("divider.TNO"));
    ASSERT_FALSE(table.rows.empty()) << Text("divider.TNO");
    const struct {
        const char* header;
        double expected;
    } columns[] = {{"V(OUT)", 1.5}, {"I(R1)", 0.5e-3}, {"I(V1)", -0.5e-3}, {"PD(R1)", 0.25e-3}, {"PG(V1)", 1e-3}};
    for (const auto& column : columns) {
        const int index = table.Column(column.header);
        ASSERT_GE(index, 0) << column.header << "\n" << Text("divider.TNO");
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[static_cast<size_t>(index)], column.expected, 1e-3 * std::fabs(column.expected))
                << column.header << " at " << row[0];
    }
}

// The circuit's totals PGT, PDT and PST sum the powers of every device, in each analysis, whether
// or not an expression also reads a device's own power or an energy.
TEST_F(ExampleBatch, PowerTotalsSumEveryDevice)
{
    // A 2 V source charging 1 nF through 1k from 0 V (UIC): I = 2 mA·exp(−t/1 µs); the source
    // generates 2 V·I, the resistor dissipates R·I² and the capacitor stores V(C)·I.
    WriteBytes(dir / "charge.cir", "* charging RC\nV1 1 0 DC 2\nR1 1 2 1K\nC1 2 0 1N IC=0\n"
                                   ".TRAN 0.5U 3U UIC\n.PRINT TRAN PGT PDT PST V(2)\n.END\n");
    // The divider swept: PDT = PGT = V1² / 4k.
    WriteBytes(dir / "swept.cir", "* divider swept\nV1 IN 0 DC 2\nR1 IN OUT 1K\nR2 OUT 0 3K\n"
                                  ".DC V1 0 2 1\n.PRINT DC PDT PGT\n.END\n");
    // 1 V (peak) across 1k: half of |V|²/R, 0.5 mW, dissipated and generated.
    WriteBytes(dir / "small.cir", "* ac totals\nV1 IN 0 AC 1\nR1 IN 0 1K\n.AC LIN 1 1K 1K\n"
                                  ".PRINT AC RE(PDT) RE(PGT)\n.END\n");
    WriteBytes(dir / "totals.bat", "charge.cir /T\nswept.cir /D\nsmall.cir /A\n");
    ASSERT_EQ(Run("totals.bat"), 0) << Text("totals.DOC");

    const ValueTable charge = ParseWaveformValues(Text("charge.TNO"));
    const std::vector<double> t = charge.Values("T"), pgt = charge.Values("PGT"), pdt = charge.Values("PDT"),
                              pst = charge.Values("PST"), vc = charge.Values("V(2)");
    ASSERT_GE(t.size(), 6u) << Text("charge.TNO");
    ASSERT_TRUE(pgt.size() == t.size() && pdt.size() == t.size() && pst.size() == t.size() && vc.size() == t.size())
        << Text("charge.TNO");
    // The printed rows lie between time points, where every column is interpolated: the totals
    // balance to the printed digits and the generated one follows the voltage closely, while the
    // products R·I² and V(C)·I of interpolated values agree to 1 %.
    for (size_t i = 1; i < t.size(); ++i) {   // the first point's current is that of the first tiny step
        const double current = (2.0 - vc[i]) / 1e3;
        EXPECT_NEAR(pgt[i], pdt[i] + pst[i], 1e-6 * pgt[i]) << t[i];
        EXPECT_NEAR(pgt[i], 2.0 * current, 1e-4 * pgt[i]) << t[i];
        EXPECT_NEAR(pdt[i], 1e3 * current * current, 0.01 * pgt[i]) << t[i];
        EXPECT_NEAR(pst[i], vc[i] * current, 0.01 * pgt[i]) << t[i];
        EXPECT_NEAR(pgt[i], 4e-3 * std::exp(-t[i] / 1e-6), 0.01 * pgt[i]) << t[i];
    }

    const ValueTable swept = ParseWaveformValues(Text("swept.DNO"));
    const std::vector<double> v1 = swept.Values("V1"), sweptPdt = swept.Values("PDT"), sweptPgt = swept.Values("PGT");
    ASSERT_EQ(v1.size(), 3u) << Text("swept.DNO");
    ASSERT_TRUE(sweptPdt.size() == 3 && sweptPgt.size() == 3) << Text("swept.DNO");
    for (size_t i = 0; i < v1.size(); ++i) {
        EXPECT_NEAR(sweptPdt[i], v1[i] * v1[i] / 4e3, 1e-9) << v1[i];
        EXPECT_NEAR(sweptPgt[i], v1[i] * v1[i] / 4e3, 1e-9) << v1[i];
    }

    const ValueTable small = ParseWaveformValues(Text("small.ANO"));
    ASSERT_EQ(small.Values("RE(PDT)").size(), 1u) << Text("small.ANO");
    EXPECT_NEAR(small.Values("RE(PDT)")[0], 0.5e-3, 1e-9);
    EXPECT_NEAR(small.Values("RE(PGT)")[0], 0.5e-3, 1e-9);
}

} // namespace
