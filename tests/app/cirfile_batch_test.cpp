// Schematic circuit files in batch runs of the built program ("ondrix @file"):
//  - an RC low-pass drawn as a schematic (data/cirfile/rc_filter.cir: a SPICE V source with a 1 ns
//    ramp to 1 V, R1 1k, C1 1u, ground through a wire; its Limits, WaveForm and Transient sections
//    give the range, the printed rows and the operating point) runs its transient and prints the
//    same table as the same circuit written as SPICE text: every value equal within 1e-9 relative;
//    both follow the closed form of a ramp into an RC stage within 5e-5 V (the time step's
//    integration error, TStep 10 us against RC = 1 ms);
//  - a schematic file that cannot be read stops its line with the message naming the file, the
//    section and the line, exit code 2, and the next line of the batch still runs;
//  - a file whose first line is not "[Main]" is read as SPICE text (and refused by it);
//  - a component whose definition is found nowhere is named in "Component(s) not found" and the
//    circuit is not run (exit code 2).
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr int kExitOk = 0;
constexpr int kExitErrors = 2;

std::string Fixture(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/" + name;
}

constexpr const char* kSpiceText =
    "RC filter\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1K\n"
    "C1 OUT 0 1U\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(OUT) V(IN)\n"
    ".END\n";

ValueTable OnlyTable(const TempDir& dir, const std::string& name)
{
    const std::vector<ValueTable> tables = ParseTables(ReadText(dir, name));
    EXPECT_EQ(tables.size(), 1u) << ReadText(dir, name);
    return tables.empty() ? ValueTable{} : tables[0];
}

// A unit ramp of rise tr into an RC stage: the capacitor voltage.
double RampResponse(double t, double tr, double tau)
{
    if (t <= 0.0)
        return 0.0;
    if (t <= tr)
        return (t - tau * (1.0 - std::exp(-t / tau))) / tr;
    const double atRise = (tr - tau * (1.0 - std::exp(-tr / tau))) / tr;
    return 1.0 - (1.0 - atRise) * std::exp(-(t - tr) / tau);
}

TEST(CircuitFileBatch, AnRcFilterSchematicRunsAsItsSpiceText)
{
    TempDir dir;
    WriteBytes(dir / "rc_filter.cir", ReadBytes(Fixture("rc_filter.cir")));
    WriteBytes(dir / "rc_text.cir", kSpiceText);
    WriteBytes(dir / "runs.bat", "rc_filter.cir /T\nrc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    const ValueTable schematic = OnlyTable(dir, "rc_filter.TNO");
    const ValueTable text = OnlyTable(dir, "rc_text.TNO");
    ASSERT_EQ(schematic.headers, (std::vector<std::string>{"T", "V(OUT)", "V(IN)"}));
    ASSERT_EQ(schematic.headers, text.headers);
    ASSERT_EQ(schematic.rows.size(), 51u);
    ASSERT_EQ(schematic.rows.size(), text.rows.size());
    for (size_t r = 0; r < schematic.rows.size(); ++r)
        for (size_t c = 0; c < schematic.headers.size(); ++c) {
            const double a = schematic.rows[r][c];
            const double b = text.rows[r][c];
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-12)) << "row " << r << " " << schematic.headers[c];
        }

    // Against the closed form.
    const double tau = 1e3 * 1e-6;
    const double rise = 1e-9;
    const std::vector<double> times = schematic.Values("T");
    const std::vector<double> out = schematic.Values("V(OUT)");
    const std::vector<double> in = schematic.Values("V(IN)");
    double worst = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        worst = std::max(worst, std::fabs(out[i] - RampResponse(times[i], rise, tau)));
        if (times[i] > rise)
            EXPECT_NEAR(in[i], 1.0, 1e-9) << times[i];
    }
    EXPECT_LT(worst, 5e-5);
    EXPECT_NEAR(out.back(), 1.0 - std::exp(-5.0), 5e-5);
}

TEST(CircuitFileBatch, AFileThatCannotBeReadIsNamedAndTheBatchGoesOn)
{
    TempDir dir;
    const std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    // Cut after the first component: the Main section counts seven objects.
    const size_t cut = rc.find("[Comp]", rc.find("[Comp]") + 1);
    ASSERT_NE(cut, std::string::npos);
    WriteBytes(dir / "cut.cir", rc.substr(0, cut));
    WriteBytes(dir / "rc_text.cir", kSpiceText);
    WriteBytes(dir / "runs.bat", "cut.cir /T\nrc_text.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Bad format in loading file '" + (dir / "cut.cir") + "'."), std::string::npos) << report;
    EXPECT_NE(report.find("\tSection [Main], line 9: the file ends after 1 of its 7 objects (NLCnt)."), std::string::npos)
        << report;
    // The next circuit still ran.
    EXPECT_EQ(OnlyTable(dir, "rc_text.TNO").rows.size(), 51u);
}

// A first line that is not "[Main]" makes the file no schematic circuit: it is read as SPICE text,
// which refuses the key lines, and the line ends with errors.
TEST(CircuitFileBatch, AWrongFirstHeaderIsReadAsSpiceText)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    ASSERT_EQ(rc.rfind("[Main]", 0), 0u);
    rc.replace(0, 6, "[Mian]");
    WriteBytes(dir / "mian.cir", rc);
    WriteBytes(dir / "runs.bat", "mian.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("mian.cir Error Missing nodes.\n\tPart:\tFILETYPE_CIR\n"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "mian.TNO"));
}

TEST(CircuitFileBatch, AMissingComponentIsNamed)
{
    TempDir dir;
    std::string rc = ReadBytes(Fixture("rc_filter.cir"));
    const size_t at = rc.find("Name=Capacitor");
    ASSERT_NE(at, std::string::npos);
    rc.replace(at, std::string("Name=Capacitor").size(), "Name=Flux Capacitor");
    WriteBytes(dir / "missing.cir", rc);
    WriteBytes(dir / "runs.bat", "missing.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("missing.cir Error Component(s) not found.\n\t'Flux Capacitor'\n"), std::string::npos) << report;
    // The circuit without its capacitor is not run.
    EXPECT_EQ(report.find("missing.cir   /T"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.TNO"));
}

} // namespace
