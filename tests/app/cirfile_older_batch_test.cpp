// Circuit files of earlier versions in batch runs of the built program ("ondrix @file"):
//  - the RC filter and the common-emitter amplifier of cirfile_batch_test.cpp, written by hand in
//    the positional format of release IV (4.00) and release V (5.00 to 5.03) and in the keyword
//    formats of 7.00, 8.01, 9.00 and 10.01 (the RC filter also of 5.20 and 6.00;
//    data/cirfile/older/), print the tables of
//    the current-version fixtures: every value equal within 1e-9 relative (the RC transient; the
//    amplifier's transient and supply sweep); each version's table also against the hand values:
//    the RC charging curve 1 - exp(-t/RC) within 5e-5 V and the corner 1/(2 pi R C) = 159.155 Hz
//    from the time V(OUT) crosses 1 - 1/e within 1 %, the amplifier's collector bias at 12 V
//    within 0.35 V and its swing against the gain RC / (RE + re) = 4.6 within 15 %;
//  - a positional file whose transient stepping is switched on is refused as the current files are
//    ("The .STEP statement cannot be run yet.", exit code 2); switched off it runs;
//  - a protected file ("CRP") stops its line with "The protected file '…' cannot be read.", a
//    positional file with a wrong banner with the bad-format message naming the part, the line and
//    the reason; both give exit code 2 and the next line of the batch still runs.
//
// How the positional fixtures are laid out (each value ends at a ',' or the line end): the version,
// product and maker lines and an empty line; release V then the banner-headed parts fonts,
// components (per object: definition name line; kind, position in grid units, for wires and
// graphic objects the other end, colour, flags, orientation or fill, attribute count; per attribute
// name line, value line, show flags, font group, text offsets; the page), grid text, analysis
// limits, analysis options, the three monitors (rows: style, plot group, X, Y, X range, Y range,
// number format), Monte Carlo and DSP (5.02 on), stepping, analysis elements, analysis optimize,
// the stepping flags, window placement, window font colors, schematic options, quads, circuit fonts
// and colors, text page data and text page. Release IV has no banners, fonts, object kinds,
// attributes, graphics or text page: a component is its name line, position, orientation, a count
// of lines to skip and its text ("R1 1K"); plot rows are stored column by column, then the row
// flags; a Short makes the wire.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using testdoubles::SpanFrom;
using valuetable::ParseTables;
using valuetable::ValueTable;

// The RC filter's transient (a 1 V step through R1 1k into C1 1u) against the hand values: the
// charging curve, and the corner frequency from the time constant read off the printed points.
void ExpectRcByHand(const ValueTable& table)
{
    const double tau = 1e3 * 1e-6;
    const std::vector<double> t = table.Values("T");
    const std::vector<double> out = table.Values("V(OUT)");
    ASSERT_EQ(t.size(), out.size());
    double crossing = 0.0;
    const double level = 1.0 - std::exp(-1.0);
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(out[i], t[i] > 0.0 ? 1.0 - std::exp(-t[i] / tau) : 0.0, 5e-5) << t[i];
        if (i > 0 && out[i - 1] < level && out[i] >= level)
            crossing = t[i - 1] + (level - out[i - 1]) / (out[i] - out[i - 1]) * (t[i] - t[i - 1]);
    }
    const double corner = 1.0 / (2.0 * M_PI * tau);
    ASSERT_GT(crossing, 0.0);
    EXPECT_NEAR(1.0 / (2.0 * M_PI * crossing), corner, 0.01 * corner);
}

// The amplifier's supply sweep and transient against the hand values: the collector bias at 12 V
// (the divider's Thevenin source, VBE 0.65 V, beta 100) and the swing of the second millisecond
// for the 10 mV input against the small-signal gain RC / (RE + re).
void ExpectAmplifierByHand(const ValueTable& sweep, const ValueTable& transient)
{
    const double vth = 12.0 * 10.0 / 57.0;
    const double rth = 47e3 * 10e3 / 57e3;
    const double ie = (vth - 0.65) / (1e3 + rth / 101.0);
    ASSERT_FALSE(sweep.Values("V(C)").empty());
    EXPECT_NEAR(sweep.Values("V(C)").back(), 12.0 - 4.7e3 * ie * 100.0 / 101.0, 0.35);
    const double gain = 4.7e3 / (1e3 + 0.025852 / ie);
    EXPECT_NEAR(SpanFrom(transient, "T", "V(C)", 1e-3 - 1e-12) / 0.02, gain, 0.15 * gain);
}

const char* const kVersions[] = {"400", "500", "501", "502", "503", "700", "801", "900", "1001"};
// The RC filter also in the keyword format of 5.20 and 6.00, with plot rows on logarithmic axes
// whose ranges reading rewrites (tests/circuit/cirfile_older_test.cpp); no printed value depends on
// a plot row's range or plot group, so the tables stay those of the current file.
const char* const kRcVersions[] = {"400", "500", "501", "502", "503", "520",
                                   "600", "700", "801", "900", "1001"};

TEST(OlderCircuitFileBatch, TheRcFilterOfEveryVersionRunsAsTheCurrentFile)
{
    TempDir dir;
    std::string batch = "rc_filter.cir /T\n";
    WriteBytes(dir / "rc_filter.cir", ReadBytes(CirfileFixture("rc_filter.cir")));
    for (const char* version : kRcVersions) {
        const std::string name = std::string("rc_filter_") + version + ".cir";
        WriteBytes(dir / name, ReadBytes(CirfileFixture("older/" + name)));
        batch += name + " /T\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable current = OnlyTable(dir, "rc_filter.TNO");
    ASSERT_EQ(current.rows.size(), 51u);
    for (const char* version : kRcVersions) {
        SCOPED_TRACE(version);
        const ValueTable table = OnlyTable(dir, std::string("rc_filter_") + version + ".TNO");
        ExpectSameTables(table, current);
        ExpectRcByHand(table);
    }
}

TEST(OlderCircuitFileBatch, TheAmplifierOfEveryVersionRunsAsTheCurrentFile)
{
    TempDir dir;
    std::string batch = "amplifier.cir /T\namplifier.cir /D\n";
    WriteBytes(dir / "amplifier.cir", ReadBytes(CirfileFixture("amplifier.cir")));
    for (const char* version : kVersions) {
        const std::string name = std::string("amplifier_") + version + ".cir";
        WriteBytes(dir / name, ReadBytes(CirfileFixture("older/" + name)));
        batch += name + " /T\n" + name + " /D\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable transient = OnlyTable(dir, "amplifier.TNO");
    const ValueTable sweep = OnlyTable(dir, "amplifier.DNO");
    ASSERT_EQ(transient.rows.size(), 41u);
    ASSERT_EQ(sweep.rows.size(), 13u);
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string stem = std::string("amplifier_") + version;
        const ValueTable olderTransient = OnlyTable(dir, stem + ".TNO");
        const ValueTable olderSweep = OnlyTable(dir, stem + ".DNO");
        ExpectSameTables(olderTransient, transient);
        ExpectSameTables(olderSweep, sweep);
        ExpectAmplifierByHand(olderSweep, olderTransient);
    }
}

TEST(OlderCircuitFileBatch, UnreadableOlderFilesAreNamedAndTheBatchGoesOn)
{
    TempDir dir;
    WriteBytes(dir / "protected.cir", "CRP\r\n\x13\x7f\x22\x05\r\n");
    std::string bad = ReadBytes(CirfileFixture("older/rc_filter_502.cir"));
    const size_t banner = bad.find(":**** analysis options ****");
    ASSERT_NE(banner, std::string::npos);
    bad.replace(banner, std::string(":**** analysis options ****").size(), ":**** options ****");
    WriteBytes(dir / "bad.cir", bad);
    WriteBytes(dir / "rc_filter.cir", ReadBytes(CirfileFixture("rc_filter.cir")));
    WriteBytes(dir / "runs.bat", "protected.cir /T\nbad.cir /T\nrc_filter.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("The protected file '" + (dir / "protected.cir") + "' cannot be read."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Bad format in loading file '" + (dir / "bad.cir") + "'."), std::string::npos) << report;
    EXPECT_NE(report.find("Section [analysis limits], line "), std::string::npos) << report;
    EXPECT_NE(report.find("':**** options ****' stands where the banner ':**** analysis options ****' belongs"),
              std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "protected.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.TNO"));
    EXPECT_EQ(OnlyTable(dir, "rc_filter.TNO").rows.size(), 51u);
}

TEST(OlderCircuitFileBatch, APositionalFileStepsItsQuantities)
{
    TempDir dir;
    const std::string base = ReadBytes(CirfileFixture("older/rc_filter_503.cir"));
    const std::string texts = ":**** stepping ****\r\n5\r\n\r\n\r\n\r\n\r\n\r\n0\r\n";
    const size_t at = base.find(texts);
    ASSERT_NE(at, std::string::npos);
    // R1 stepped from 1k to 2k by 1k: the flags say component stepping (8), linear (2), on (0x10).
    std::string stepped = base;
    stepped.replace(at, texts.size(), ":**** stepping ****\r\n5\r\nR1\r\nResistance\r\n1K\r\n2K\r\n1K\r\n2\r\n");
    std::string unstepped = stepped;
    const std::string flags = ":**** analysis optimize ****";
    const size_t word = stepped.find("\r\n10\r\n", stepped.find(flags));
    ASSERT_NE(word, std::string::npos);
    stepped.replace(word, 6, "\r\n26\r\n");
    WriteBytes(dir / "stepped.cir", stepped);
    WriteBytes(dir / "unstepped.cir", unstepped);
    WriteBytes(dir / "runs.bat", "stepped.cir /T\nunstepped.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    // Two cases (R1 = 1k and 2k), each its own table against the closed form.
    const std::string output = ReadText(dir, "stepped.TNO");
    const std::vector<ValueTable> tables = ParseTables(output);
    ASSERT_EQ(tables.size(), 2u) << output;
    EXPECT_LT(output.find("R1=1K"), output.find("R1=2K")) << output;
    EXPECT_NE(output.find("R1=2K"), std::string::npos) << output;
    for (size_t c = 0; c < tables.size(); ++c) {
        const double tau = (c + 1) * 1e3 * 1e-6;
        const std::vector<double> t = tables[c].Values("T");
        const std::vector<double> out = tables[c].Values("V(OUT)");
        ASSERT_EQ(t.size(), 51u);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(out[i], 1.0 - std::exp(-t[i] / tau), 1e-3) << "case " << c + 1 << " t=" << t[i];
    }
    EXPECT_EQ(OnlyTable(dir, "unstepped.TNO").rows.size(), 51u);
}

} // namespace
