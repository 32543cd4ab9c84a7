// Coupled inductors of release IV files in batch runs of the built program ("ondrix @file"): the
// release IV circuit couples its two inductors by the grid text ".MUTUAL L1 SEC @KC" (SEC is renamed
// L2 on opening, KC a define of 0.9); opened, the text is a K part and the run prints the table of
// the current-version circuit written with the K part (data/cirfile/mutual/coupled.cir, made by
// scripts/make_schematic.py from coupled.txt), every value within 1e-9 relative.
//
// Both follow the closed form: a 1 V step through R1 = 1k into L1 = 1 H, coupled by k = 0.9 to
// L2 = 1 H loaded by R2 = 1k. With equal inductors and resistors the two modes are the sum and the
// difference of the loop currents, with time constants (L + M)/R = 1.9 ms and (L - M)/R = 0.1 ms,
// so V(OUT) = 0.5 (exp(-t/1.9ms) - exp(-t/0.1ms)); within 2e-3 V (the integration error of the
// fast mode at the printed step of 100 us is well below it).
//
// A coupling text naming an inductor the circuit lacks stops its line with the K part's message
// (exit code 2); the next line of the batch still runs.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using testdoubles::OnlyTable;

std::string MutualFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/mutual/" + name;
}

TEST(MutualTextBatch, AReleaseFourCouplingRunsAsTheKPart)
{
    TempDir dir;
    WriteBytes(dir / "coupled.cir", ReadBytes(MutualFixture("coupled.cir")));
    WriteBytes(dir / "coupled_400.cir", ReadBytes(MutualFixture("coupled_400.cir")));
    WriteBytes(dir / "runs.bat", "coupled.cir /T\ncoupled_400.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable current = OnlyTable(dir, "coupled.TNO");
    const ValueTable older = OnlyTable(dir, "coupled_400.TNO");
    ASSERT_EQ(current.rows.size(), 51u);
    ASSERT_EQ(older.headers, current.headers);
    ASSERT_EQ(older.rows.size(), current.rows.size());
    for (size_t r = 0; r < older.rows.size(); ++r)
        for (size_t c = 0; c < older.headers.size(); ++c) {
            const double a = older.rows[r][c];
            const double b = current.rows[r][c];
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-15)) << "row " << r << " " << older.headers[c];
        }
    const std::vector<double> t = current.Values("T");
    const std::vector<double> out = current.Values("V(OUT)");
    ASSERT_EQ(out.size(), t.size());
    double peak = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(out[i], 0.5 * (std::exp(-t[i] / 1.9e-3) - std::exp(-t[i] / 0.1e-3)), 2e-3) << "t=" << t[i];
        peak = std::max(peak, out[i]);
    }
    // The coupling is there: an uncoupled secondary would stay at 0.
    EXPECT_GT(peak, 0.3);
}

TEST(MutualTextBatch, ACouplingOfAnInductorThatIsNotThereStopsItsLine)
{
    TempDir dir;
    std::string file = ReadBytes(MutualFixture("coupled_400.cir"));
    const std::string text = ".MUTUAL L1 SEC @KC";
    const size_t at = file.find(text);
    ASSERT_NE(at, std::string::npos);
    file.replace(at, text.size(), ".MUTUAL L1 LNONE @KC");
    WriteBytes(dir / "bad.cir", file);
    WriteBytes(dir / "coupled.cir", ReadBytes(MutualFixture("coupled.cir")));
    WriteBytes(dir / "runs.bat", "bad.cir /T\ncoupled.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("Error in coupling device. Inductor LNONE not found."), std::string::npos) << report;
    EXPECT_EQ(OnlyTable(dir, "coupled.TNO").rows.size(), 51u);
}

} // namespace
