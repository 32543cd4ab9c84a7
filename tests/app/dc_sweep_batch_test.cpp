// DC sweeps run by the built program through the batch road ("/D" lines): the numeric output holds
// one table per value of variable 2, a row per point of variable 1, and the .PRINT DC values.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/wav_image.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

class DcSweepBatch : public ::testing::Test {
protected:
    // Writes the circuit, runs it with a "/D" batch line and returns the program's exit code.
    int RunText(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        return RunFile("circuit.cir");
    }
    int RunFixture(const std::string& name)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/dc_sweep/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
        return RunFile(name);
    }
    int RunFile(const std::string& name)
    {
        circuit = std::filesystem::path(name).stem().string();
        WriteBytes(dir / "runs.bat", name + " /D\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Output() const { return Text(circuit + ".DNO"); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    std::vector<ValueTable> Tables() const { return ParseTables(Output()); }

    TempDir dir;
    std::string circuit;
};

constexpr const char* kSweepDivider = "Divider\n"
                                 "V1 IN 0 DC 1\n"
                                 "R1 IN OUT 1K\n"
                                 "R2 OUT 0 3K\n"
                                 ".PRINT DC V(IN) V(OUT)\n";

TEST_F(DcSweepBatch, DividerFollowsTheSweptSourceExactly)
{
    ASSERT_EQ(RunText(std::string(kSweepDivider) + ".DC V1 0 5 0.5\n.END\n"), 0) << Report();
    // The run line counts the nodes (IN, OUT) and the accepted points.
    const std::string report = Report();
    const size_t line = report.find("\ncircuit.cir   /D");
    ASSERT_NE(line, std::string::npos) << report;
    const std::vector<std::string> words = Words(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
    ASSERT_GE(words.size(), 6u);
    EXPECT_EQ(words[2], "2");
    EXPECT_EQ(words[5], "11");
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const ValueTable& table = tables[0];
    EXPECT_EQ(table.headers, (std::vector<std::string>{"V1", "V(IN)", "V(OUT)"})) << Output();
    ASSERT_EQ(table.rows.size(), 11u) << Output();
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const double v = 0.5 * static_cast<double>(i);
        EXPECT_NEAR(table.rows[i][0], v, 1e-9);
        EXPECT_NEAR(table.rows[i][1], v, 1e-9);
        EXPECT_NEAR(table.rows[i][2], 0.75 * v, 1e-9);
    }
}

// One batch runs a transient and then a DC sweep of the same circuit: each prints the kind of its
// own analysis as ANALYSIS (0 transient, 2 DC), so the sweep never reads the transient's kind.
TEST_F(DcSweepBatch, EachRunOfABatchPrintsTheKindOfItsOwnAnalysis)
{
    WriteBytes(dir / "circuit.cir", std::string(kSweepDivider) +
                                        ".PRINT TRAN V(OUT) ANALYSIS\n"
                                        ".PRINT DC V(OUT) ANALYSIS\n"
                                        ".TRAN 1M 2M\n"
                                        ".DC V1 0 2 1\n"
                                        ".END\n");
    WriteBytes(dir / "runs.bat", "circuit.cir /T\ncircuit.cir /D\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
    const struct {
        const char* output;
        double kind;
        size_t points;
    } runs[] = {{"circuit.TNO", 0.0, 3}, {"circuit.DNO", 2.0, 3}};
    for (const auto& run : runs) {
        const std::string text = Text(run.output);
        const std::vector<ValueTable> tables = ParseTables(text);
        ASSERT_EQ(tables.size(), 1u) << run.output << "\n" << text;
        EXPECT_EQ(tables[0].Values("ANALYSIS"), std::vector<double>(run.points, run.kind)) << text;
    }
}

// The values variable 1 takes for each form of range.
TEST_F(DcSweepBatch, RangesGiveTheirValuesInOrder)
{
    const struct {
        const char* command;
        std::vector<double> values;
    } cases[] = {
        {".DC V1 5 0 1", {5, 4, 3, 2, 1, 0}},                          // a falling range
        {".DC V1 LIST 1 3 2", {1, 3, 2}},                              // the list's own order
        {".DC DEC V1 1 100 2", {1, std::sqrt(10.0), 10, std::sqrt(1000.0), 100}},
        {".DC V1 0 1 0.3", {0, 0.3, 0.6, 0.9, 1.0}},                   // the last step ends at the end
        // Points per decade or octave from a start above the stop fall towards it (the factor of
        // such a range rose away from its end: the sweep never ended).
        {".DC DEC V1 100 1 2", {100, std::sqrt(1000.0), 10, std::sqrt(10.0), 1}},
        {".DC OCT V1 8 1 1", {8, 4, 2, 1}},
        {".DC DEC V1 -100 -1 1", {-100, -10, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(RunText(std::string(kSweepDivider) + c.command + "\n.END\n"), 0) << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Output();
        const std::vector<double> swept = tables[0].Values("V1");
        ASSERT_EQ(swept.size(), c.values.size()) << Output();
        const std::vector<double> out = tables[0].Values("V(OUT)");
        for (size_t i = 0; i < swept.size(); ++i) {
            EXPECT_NEAR(swept[i], c.values[i], 1e-6 * std::fabs(c.values[i]) + 1e-12);
            // The table prints seven significant digits.
            EXPECT_NEAR(out[i], 0.75 * swept[i], 1e-6 * std::fabs(out[i]));
        }
    }
}

// DCMIN and DCMAX read the start and the end of variable 1's range at every point, whichever way
// the range runs.
TEST_F(DcSweepBatch, RowsReadTheRangeOfVariableOne)
{
    const struct {
        const char* command;
        double start, end;
    } cases[] = {{".DC V1 5 0 1", 5, 0}, {".DC DEC V1 1 100 2", 1, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(RunText(std::string(kSweepDivider) + ".PRINT DC DCMIN DCMAX\n" + c.command + "\n.END\n"), 0) << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Output();
        const size_t points = tables[0].Values("V1").size();
        ASSERT_GT(points, 2u) << Output();
        EXPECT_EQ(tables[0].Values("DCMIN"), std::vector<double>(points, c.start)) << Output();
        EXPECT_EQ(tables[0].Values("DCMAX"), std::vector<double>(points, c.end)) << Output();
    }
}

// A step of 0 takes a fiftieth of the range.
TEST_F(DcSweepBatch, ZeroStepUsesAFiftiethOfTheRange)
{
    ASSERT_EQ(RunText(std::string(kSweepDivider) + ".DC V1 0 5 0\n.END\n"), 0) << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const std::vector<double> swept = tables[0].Values("V1");
    ASSERT_EQ(swept.size(), 51u) << Output();
    EXPECT_NEAR(swept[1], 0.1, 1e-12);
    EXPECT_NEAR(swept.back(), 5.0, 1e-12);
}

// Variable 2 gives one table per value, each a full sweep of variable 1.
TEST_F(DcSweepBatch, SecondVariableGivesOneBranchPerValue)
{
    ASSERT_EQ(RunText("Two sources\n"
                      "V1 IN 0 DC 0\n"
                      "R1 IN OUT 1K\n"
                      "R2 OUT B 1K\n"
                      "V2 B 0 DC 0\n"
                      ".DC V1 0 4 1 V2 0 2 1\n"
                      ".PRINT DC V(OUT)\n"
                      ".END\n"),
              0)
        << Report();
    const std::string output = Output();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 3u) << output;
    for (size_t run = 0; run < tables.size(); ++run) {
        SCOPED_TRACE(run);
        const double v2 = static_cast<double>(run);
        EXPECT_NE(output.find("V2=" + std::to_string(run) + " "), std::string::npos) << output;
        const std::vector<double> v1 = tables[run].Values("V1");
        const std::vector<double> out = tables[run].Values("V(OUT)");
        ASSERT_EQ(v1.size(), 5u);
        for (size_t i = 0; i < v1.size(); ++i) {
            EXPECT_NEAR(v1[i], static_cast<double>(i), 1e-12);
            EXPECT_NEAR(out[i], (v1[i] + v2) / 2.0, 1e-9);
        }
    }
}

// A symbol as variable 2: each run generates the netlist anew, and variable 1 finds its source in it.
TEST_F(DcSweepBatch, ParamAsSecondVariableRegeneratesEachRun)
{
    ASSERT_EQ(RunText("Divider with a swept load\n"
                      ".PARAM RLOAD=1K\n"
                      "V1 IN 0 DC 0\n"
                      "R1 IN OUT 1K\n"
                      "R2 OUT 0 {RLOAD}\n"
                      ".DC V1 0 10 5 PARAM RLOAD 1K 3K 1K\n"
                      ".PRINT DC V(OUT)\n"
                      ".END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 3u) << Output();
    for (size_t run = 0; run < tables.size(); ++run) {
        SCOPED_TRACE(run);
        const double load = 1000.0 * static_cast<double>(run + 1);
        const std::vector<double> v1 = tables[run].Values("V1");
        const std::vector<double> out = tables[run].Values("V(OUT)");
        ASSERT_EQ(v1, (std::vector<double>{0, 5, 10}));
        for (size_t i = 0; i < v1.size(); ++i)
            EXPECT_NEAR(out[i], v1[i] * load / (1000.0 + load), 1e-6 * out[i]);
    }
}

// Diode with series resistance against the reference simulator (tests/app/data/dc_sweep).
TEST_F(DcSweepBatch, DiodeSweepAgreesWithTheReferenceSimulator)
{
    ASSERT_EQ(RunFixture("diode_sweep.cir"), 0) << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const std::vector<double> a = tables[0].Values("V(A)");
    const std::vector<double> swept = tables[0].Values("V1");
    // ngspice: V(A) and the branch current of V1.
    const double referenceA[] = {0.0,          4.999960e-01, 8.955529e-01, 9.613654e-01,
                                 9.881914e-01, 1.005731e+00, 1.019102e+00, 1.030106e+00,
                                 1.039587e+00, 1.048005e+00, 1.055640e+00};
    const double referenceI[] = {0.0,          -3.95336e-09, -1.04447e-04, -5.38635e-04,
                                 -1.01181e-03, -1.49427e-03, -1.98090e-03, -2.46989e-03,
                                 -2.96041e-03, -3.45200e-03, -3.94436e-03};
    ASSERT_EQ(a.size(), 11u) << Output();
    ASSERT_EQ(swept.size(), 11u) << Output();
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(a[i], referenceA[i], 1e-4 * std::fabs(referenceA[i]) + 1e-12);
        // The current through R1 where it is large enough to print with its digits.
        if (i >= 2) {
            EXPECT_NEAR((swept[i] - a[i]) / 1000.0, -referenceI[i], 1e-4 * std::fabs(referenceI[i]));
        }
    }
}

TEST_F(DcSweepBatch, TemperatureSweepAgreesWithTheReferenceSimulator)
{
    ASSERT_EQ(RunFixture("diode_temp.cir"), 0) << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    EXPECT_EQ(tables[0].Values("TEMP"), (std::vector<double>{0, 25, 50, 75, 100})) << Output();
    const std::vector<double> a = tables[0].Values("V(A)");
    const double reference[] = {1.005562e+00, 9.894959e-01, 9.730000e-01, 9.561154e-01, 9.388769e-01};
    ASSERT_EQ(a.size(), 5u) << Output();
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], reference[i], 1e-4 * reference[i]) << i;
}

// Output characteristics of a bipolar transistor through the batch road: VCE swept 0 to 5 V for three
// base currents (variable 2), at 27 and 100 degrees. The printed IC(Q1) is the device's collector
// current record (the opposite of the sweep source's branch current) and agrees with ngspice within
// 0.1 %; IB(Q1) is the base drive itself (the record holds the currents of the last load, within
// 0.1 % of the converged point).
TEST_F(DcSweepBatch, BipolarOutputCharacteristicsAgreeWithTheReferenceSimulator)
{
    // ngspice at 27 degrees: I(VCE) and V(B), IB = 100u, 200u, 300u, VCE = 0 to 5 V.
    const double current27[] = {9.280448e-05, -1.130930e-02, -1.150470e-02, -1.170020e-02, -1.189560e-02, -1.209110e-02, 1.770580e-04, -1.987330e-02, -2.021720e-02, -2.056110e-02, -2.090500e-02, -2.124890e-02, 2.541886e-04, -2.702080e-02, -2.748870e-02, -2.795660e-02, -2.842450e-02, -2.889240e-02};
    const double base27[] = {6.861147e-01, 7.923134e-01, 7.924107e-01, 7.925089e-01, 7.926067e-01, 7.927044e-01, 7.063258e-01, 8.166125e-01, 8.167844e-01, 8.169563e-01, 8.171283e-01, 8.173002e-01, 7.187655e-01, 8.323785e-01, 8.326125e-01, 8.328464e-01, 8.330804e-01, 8.333143e-01};
    // ngspice at 100 degrees: I(VCE) and V(B), IB = 100u, 200u, 300u, VCE = 0 to 5 V.
    const double current100[] = {9.231439e-05, -1.494040e-02, -1.519700e-02, -1.545360e-02, -1.571020e-02, -1.596680e-02, 1.754131e-04, -2.565050e-02, -2.609170e-02, -2.653300e-02, -2.697420e-02, -2.741550e-02, 2.511183e-04, -3.442450e-02, -3.501720e-02, -3.561000e-02, -3.620270e-02, -3.679540e-02};
    const double base100[] = {5.717536e-01, 7.044273e-01, 7.045551e-01, 7.046839e-01, 7.048122e-01, 7.049405e-01, 5.963225e-01, 7.341800e-01, 7.344007e-01, 7.346213e-01, 7.348419e-01, 7.350625e-01, 6.113073e-01, 7.533197e-01, 7.536161e-01, 7.539124e-01, 7.542088e-01, 7.545051e-01};
    struct Grid {
        const char* fixture;
        const double* current;
        const double* base;
    };
    const Grid grids[] = {{"bipolar_output_27.cir", current27, base27}, {"bipolar_output_100.cir", current100, base100}};
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.fixture);
        ASSERT_EQ(RunFixture(grid.fixture), 0) << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 3u) << Output();
        for (size_t t = 0; t < 3; ++t) {
            const std::vector<double> ic = tables[t].Values("IC(Q1)");
            const std::vector<double> ib = tables[t].Values("IB(Q1)");
            const std::vector<double> vb = tables[t].Values("V(B)");
            ASSERT_EQ(ic.size(), 6u) << Output();
            ASSERT_EQ(ib.size(), 6u) << Output();
            for (size_t i = 0; i < 6; ++i) {
                SCOPED_TRACE(testing::Message() << "table " << t << " point " << i);
                const double reference = -grid.current[t * 6 + i];
                EXPECT_NEAR(ic[i], reference, 1e-3 * std::fabs(reference));
                EXPECT_NEAR(vb[i], grid.base[t * 6 + i], 1e-3 * grid.base[t * 6 + i]);
                EXPECT_NEAR(ib[i], 100e-6 * static_cast<double>(t + 1), 1e-7 * static_cast<double>(t + 1));
            }
        }
    }
}

// MOSFET output characteristics through the batch road: VDS 0 to 5 V for VGS = 1, 3 and 5 V, levels 1
// and 3 at 27 and 100 degrees, against ngspice's drain current (the opposite of its VDS branch
// current): within 0.1 % for level 1 and 0.5 % for level 3, above a 1 pA floor.
TEST_F(DcSweepBatch, MosfetOutputCharacteristicsAgreeWithTheReferenceSimulator)
{
    struct Grid {
        const char* fixture;
        double tolerance;
        double current[18];
    };
    const Grid grids[] = {
        {"mos1_output_27.cir", 1e-3, {0.000000e+00, -2.415790e-05, -2.463160e-05, -2.510530e-05, -2.557900e-05, -2.605260e-05, 0.000000e+00, -9.663160e-04, -1.423160e-03, -1.475630e-03, -1.503470e-03, -1.531320e-03, 0.000000e+00, -2.040000e-03, -3.612630e-03, -4.686320e-03, -5.229470e-03, -5.352370e-03}},
        {"mos1_output_100.cir", 1e-3, {0.000000e+00, -3.226280e-05, -3.289540e-05, -3.352800e-05, -3.416060e-05, -3.479320e-05, 0.000000e+00, -7.390060e-04, -1.112120e-03, -1.167030e-03, -1.189050e-03, -1.211070e-03, 0.000000e+00, -1.513570e-03, -2.691620e-03, -3.511370e-03, -3.950040e-03, -4.057980e-03}},
        {"mos3_output_27.cir", 5e-3, {0.000000e+00, -2.385770e-05, -2.457030e-05, -2.530140e-05, -2.605140e-05, -2.682070e-05, 0.000000e+00, -6.660800e-04, -8.115880e-04, -8.409380e-04, -8.677760e-04, -8.931200e-04, 0.000000e+00, -1.298880e-03, -1.953890e-03, -2.173340e-03, -2.260960e-03, -2.337680e-03}},
        {"mos3_output_100.cir", 5e-3, {0.000000e+00, -2.777930e-05, -2.839050e-05, -2.901380e-05, -2.964960e-05, -3.029820e-05, 0.000000e+00, -5.230320e-04, -6.596180e-04, -6.755700e-04, -6.911040e-04, -7.063430e-04, 0.000000e+00, -9.915180e-04, -1.539620e-03, -1.754430e-03, -1.805330e-03, -1.852190e-03}},
    };
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.fixture);
        ASSERT_EQ(RunFixture(grid.fixture), 0) << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 3u) << Output();
        for (size_t t = 0; t < 3; ++t) {
            const std::vector<double> id = tables[t].Values("ID(M1)");
            ASSERT_EQ(id.size(), 6u) << Output();
            for (size_t i = 0; i < 6; ++i) {
                const double reference = -grid.current[t * 6 + i];
                EXPECT_NEAR(id[i], reference, grid.tolerance * std::fabs(reference) + 1e-12)
                    << "VGS table " << t << " point " << i;
            }
        }
    }
}

// BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) through the batch road: output characteristics (VDS -0.5 to 5 V
// for five gate voltages, the negative drain voltage exchanging drain and source) and transfer
// characteristics (VGS swept at VDS = 0.1 V for body biases 0 to -3 V) of a long and a short NMOS and
// PMOS each, at 27 and 100 degrees, against ngspice's drain currents (data/dc_sweep/bsim12_grid.py
// wrote the circuits and ran ngspice once for the .ref tables): within 1e-6 of each current, above
// 10 pA, the size of the bulk junctions' GMIN and saturation currents at the largest reverse biases,
// which the two programs take apart (both add 2·GMIN; ours scales IS with temperature).
TEST_F(DcSweepBatch, Bsim12CharacteristicsAgreeWithTheReferenceSimulator)
{
    const char* const fixtures[] = {"bsim1_output_27",   "bsim1_output_100",   "bsim1_transfer_27",
                                    "bsim1_transfer_100", "bsim2_output_27",    "bsim2_output_100",
                                    "bsim2_transfer_27",  "bsim2_transfer_100"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(RunFixture(std::string(fixture) + ".cir"), 0) << Report();
        const std::vector<ValueTable> tables = Tables();
        const std::vector<std::vector<double>> reference =
            referencedata::Reference("dc_sweep", std::string(fixture) + ".ref");
        ASSERT_FALSE(tables.empty()) << Output();
        const size_t points = tables[0].rows.size();
        ASSERT_EQ(reference.size(), tables.size() * points) << Output();
        for (size_t k = 0; k < reference.size(); ++k) {
            const ValueTable& table = tables[k / points];
            const std::vector<double>& row = table.rows[k % points];
            const std::vector<double>& expected = reference[k];
            ASSERT_EQ(row.size(), 5u);
            ASSERT_EQ(expected.size(), 6u);
            ASSERT_NEAR(row[0], expected[1], 1e-9) << "variable 1 of row " << k;
            for (size_t m = 0; m < 4; ++m)
                EXPECT_NEAR(row[1 + m], expected[2 + m], 1e-6 * std::fabs(expected[2 + m]) + 1e-11)
                    << "ID(M" << m + 1 << ") at " << expected[0] << ", " << expected[1];
        }
        // The N-channel devices conduct into their drains at a positive drain voltage, the P-channel
        // ones out of theirs; the short devices carry more.
        const std::vector<double>& last = tables.back().rows.back();
        EXPECT_GT(last[1], 0.0);
        EXPECT_GT(last[2], last[1]);
        EXPECT_LT(last[3], 0.0);
        EXPECT_LT(last[4], last[3]);
    }
}

// A resistor's own value, written straight into its device.
TEST_F(DcSweepBatch, ResistorValueSweep)
{
    ASSERT_EQ(RunText(std::string(kSweepDivider) + ".DC R2 1K 3K 1K\n.END\n"), 0) << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const std::vector<double> r2 = tables[0].Values("R2");
    const std::vector<double> out = tables[0].Values("V(OUT)");
    ASSERT_EQ(r2, (std::vector<double>{1000, 2000, 3000})) << Output();
    for (size_t i = 0; i < r2.size(); ++i)
        EXPECT_NEAR(out[i], r2[i] / (1000.0 + r2[i]), 1e-6 * out[i]) << i;
}

// A .PARAM symbol: every point generates the netlist with the symbol's new value.
TEST_F(DcSweepBatch, ParamSweepChangesTheValuesThatUseTheSymbol)
{
    ASSERT_EQ(RunText("Load swept by a symbol\n"
                      ".PARAM RLOAD=1K\n"
                      "V1 IN 0 DC 10\n"
                      "R1 IN OUT 1K\n"
                      "R2 OUT 0 {RLOAD}\n"
                      ".DC PARAM RLOAD 1K 4K 1K\n"
                      ".PRINT DC V(OUT)\n"
                      ".END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const std::vector<double> load = tables[0].Values("RLOAD");
    const std::vector<double> out = tables[0].Values("V(OUT)");
    ASSERT_EQ(load, (std::vector<double>{1000, 2000, 3000, 4000})) << Output();
    for (size_t i = 0; i < load.size(); ++i)
        EXPECT_NEAR(out[i], 10.0 * load[i] / (1000.0 + load[i]), 1e-6 * out[i]) << i;
}

// A model parameter: the resistor model's multiplier R scales the element's value.
TEST_F(DcSweepBatch, ModelParameterSweepRechecksTheModels)
{
    ASSERT_EQ(RunText("Load swept through its model\n"
                      "V1 IN 0 DC 10\n"
                      "R1 IN OUT 1K\n"
                      "R2 OUT 0 RLOAD 1K\n"
                      ".MODEL RLOAD RES(R=1)\n"
                      ".DC RES RLOAD(R) 1 4 1\n"
                      ".PRINT DC V(OUT)\n"
                      ".END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Output();
    const std::vector<double> factor = tables[0].Values("RLOAD(R)");
    const std::vector<double> out = tables[0].Values("V(OUT)");
    ASSERT_EQ(factor, (std::vector<double>{1, 2, 3, 4})) << Output();
    for (size_t i = 0; i < factor.size(); ++i)
        EXPECT_NEAR(out[i], 10.0 * factor[i] / (1.0 + factor[i]), 1e-6 * out[i]) << i;
}

// A diode's RS from or to 0 adds or removes its internal node: the sweep makes the netlist again
// where the value crosses 0, with the swept value, in either direction. ngspice-39 (altermod DM
// rs = 0, 10, 20, then op) gives V(A) = 0.7394436, 0.8615449, 0.9044948.
TEST_F(DcSweepBatch, AStructuralModelParameterIsSweptThroughANewNetlist)
{
    const double reference[] = {0.7394436, 0.8615449, 0.9044948};
    const struct {
        const char* nominal;
        const char* sweep;
        bool rising;
    } cases[] = {{"0", ".DC D DM(RS) 0 20 10", true}, {"20", ".DC D DM(RS) 20 0 10", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        ASSERT_EQ(RunText(std::string("Diode through its series resistance\nV1 IN 0 DC 1\nR1 IN A 10\nD1 A 0 DM\n"
                                      ".MODEL DM D(IS=1E-14 RS=") +
                              c.nominal + ")\n" + c.sweep + "\n.PRINT DC V(A)\n.END\n"),
                  0)
            << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Output();
        const std::vector<double> rs = tables[0].Values("DM(RS)");
        const std::vector<double> a = tables[0].Values("V(A)");
        ASSERT_EQ(a.size(), 3u) << Output();
        ASSERT_EQ(rs.size(), 3u) << Output();
        for (size_t i = 0; i < a.size(); ++i) {
            const size_t k = c.rising ? i : 2 - i;
            EXPECT_NEAR(rs[i], 10.0 * static_cast<double>(k), 1e-9) << i;
            EXPECT_NEAR(a[i], reference[k], 1e-6 * reference[k]) << i;
        }
    }
}

// Above its threshold the switch opens itself and the circuit has no operating point: that value is
// skipped with a warning in the numeric output and the sweep goes on.
TEST_F(DcSweepBatch, PointWithoutOperatingPointIsSkippedAndReported)
{
    ASSERT_EQ(RunFixture("self_opening_switch.cir"), 0) << Report();
    const std::string output = Output();
    EXPECT_NE(output.find("*Warning Data point skipped while doing V1=3.\n"), std::string::npos) << output;
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << output;
    EXPECT_EQ(tables[0].Values("V1"), (std::vector<double>{0.5, 0.6})) << output;
    const std::vector<double> b = tables[0].Values("V(B)");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[0], 0.5 * 1000.0 / 1001.0, 1e-6);
    EXPECT_NEAR(b[1], 0.6 * 1000.0 / 1001.0, 1e-6);
}

// Names and ranges that cannot be swept are reported before any point runs.
TEST_F(DcSweepBatch, BadVariablesAndRangesAreReported)
{
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {".DC VX 0 5 1", "Source not found."},
        {".DC PARAM NOSUCH 0 5 1", "Format error."},
        {".DC V1 0 5 1 VX 0 1 1", "Source not found."},
        {".DC RES NOMODEL(R) 1 2 1", "Format error."},
        {".DC DEC V1 0 10 5", "In log stepping, from or to can not be 0.0."},
        {".DC DEC V1 -1 10 5", "In log stepping, from and to must have the same sign."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(RunText(std::string(kSweepDivider) + c.command + "\n.END\n"), 2) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 1\n"), std::string::npos) << Report();
        EXPECT_TRUE(Tables().empty()) << Output();
    }
}

// The sources whose DC value comes from a data file sweep that value: a user source's curve (0 V at
// clock 0) and a WAV source's first sample (half of full scale times SCALE 2: 1 V) give way to the
// swept value, each into 1k, for every value of variable 2.
TEST_F(DcSweepBatch, FileSourcesSweepTheirDcValue)
{
    WriteBytes(dir / "corners.usr", referencedata::DataText("usrwav", "corners.usr"));
    WriteBytes(dir / "tone.wav", testdoubles::MonoWav16(8000, {16384, 16384, 8192, 0}));
    ASSERT_EQ(RunText("Sources from files\n"
                      "VU U 0 USER FILE=corners.usr EXPRESSION=CORNERS\n"
                      "R1 U 0 1K\n"
                      "VW W 0 WAV FILE=tone.wav CHANNEL=0 SCALE=2\n"
                      "R2 W 0 1K\n"
                      ".DC VU 0 3 1 VW LIST -1 2.5\n"
                      ".PRINT DC V(U) V(W) I(R2)\n"
                      ".END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 2u) << Output();
    const double wav[] = {-1.0, 2.5};
    for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(wav[t]);
        EXPECT_EQ(tables[t].Values("VU"), (std::vector<double>{0, 1, 2, 3})) << Output();
        EXPECT_EQ(tables[t].Values("V(U)"), (std::vector<double>{0, 1, 2, 3})) << Output();
        for (const double w : tables[t].Values("V(W)"))
            EXPECT_NEAR(w, wav[t], 1e-9);
        for (const double i : tables[t].Values("I(R2)"))
            EXPECT_NEAR(i, wav[t] / 1000.0, 1e-12);
    }
}

// A schematic's pulse source sweeps its VZERO and its sine source its DC (data/kinds/sources.cir):
// VP1 drives P5 into 1k, VS1 drives P6 through its RS of 50 ohm into 1k (V(P6) = 1000/1050 of its
// value); the current source I1 keeps 1 mA into 1k at P2.
TEST_F(DcSweepBatch, SchematicPulseAndSineSourcesSweepTheirDcValue)
{
    std::string text = referencedata::DataText("kinds", "sources.cir");
    const char* const lines[] = {"[Limits]",       "Analysis=DC",        "I2Range=3,1,2", "I2=VS1",
                                 "I1Range=4,0,1",  "I1=VP1",             "NPts=51",       "Temp=27",
                                 "Sweep1 type=Linear", "Sweep2 type=Linear", "[WaveForm]", "Analysis=DC",
                                 "XExp=DCINPUT1",  "YExp=V(P5)",         "Options=OUTPUT", "[WaveForm]",
                                 "Analysis=DC",    "XExp=DCINPUT1",      "YExp=V(P6)",    "Options=OUTPUT",
                                 "[WaveForm]",     "Analysis=DC",        "XExp=DCINPUT1", "YExp=V(P2)",
                                 "Options=OUTPUT"};
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    WriteBytes(dir / "sources.cir", text);
    circuit = "sources";
    WriteBytes(dir / "runs.bat", "sources.cir /D\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 2u) << Output();
    const double sine[] = {1.0, 3.0};
    for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(sine[t]);
        EXPECT_EQ(tables[t].Values("VP1"), (std::vector<double>{0, 1, 2, 3, 4})) << Output();
        EXPECT_EQ(tables[t].Values("V(P5)"), (std::vector<double>{0, 1, 2, 3, 4})) << Output();
        // The table prints seven significant digits.
        for (const double v : tables[t].Values("V(P6)"))
            EXPECT_NEAR(v, sine[t] * 1000.0 / 1050.0, 1e-6 * sine[t]);
        for (const double v : tables[t].Values("V(P2)"))
            EXPECT_NEAR(v, 1.0, 1e-9);
    }
}

// Parts that have no value a sweep could take (capacitors, inductors, semiconductors) stay refused
// at the field, before any point runs.
TEST_F(DcSweepBatch, PartsWithoutASweptValueAreRefused)
{
    const struct {
        const char* part;
        const char* command;
    } cases[] = {
        {"C1 OUT 0 1N\n", ".DC C1 1N 2N 1N"},
        {"L1 OUT 0 1M\n", ".DC L1 1M 2M 1M"},
        {"D1 OUT 0 DX\n.MODEL DX D\n", ".DC D1 0 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(RunText(std::string(kSweepDivider) + c.part + c.command + "\n.END\n"), 2) << Report();
        EXPECT_NE(Report().find("Source not found."), std::string::npos) << Report();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 1\n"), std::string::npos) << Report();
        EXPECT_TRUE(Tables().empty()) << Output();
    }
}

// A sweep whose values reach the circuit through a new netlist (a .PARAM symbol, a diode's RS from
// or to 0) makes it within each stepped case: the new netlist takes the case's stepped values again
// (before, it was made with the nominal ones, and every case printed the first case's values).
// By hand: a divider of RX over R2 stepped 1k and 3k, and over a resistor model's factor R stepped
// 1 and 3; the diode behind R1 stepped 10 and 20 ohm solves (1 - v)/R1 = IS (e^((v - i RS)/Vt) - 1)
// at each RS.
TEST_F(DcSweepBatch, ANetlistMadeAgainWithinACaseKeepsTheSteppedValues)
{
    const struct {
        const char* text;
        const char* swept;
        double steps[2];
        std::function<double(double swept, double step)> expected;
    } cases[] = {
        {".PARAM RX=10\nV1 IN 0 DC 1\nR1 IN A {RX}\nR2 A 0 1K\n.STEP R2 LIST 1K 3K\n.DC PARAM RX 10 20 10\n",
         "RX", {1000, 3000}, [](double rx, double r2) { return r2 / (rx + r2); }},
        {".PARAM RX=10\nV1 IN 0 DC 1\nR1 IN A {RX}\nR2 A 0 RM 1K\n.MODEL RM RES(R=1)\n"
         ".STEP RES RM(R) LIST 1 3\n.DC PARAM RX 10 20 10\n",
         "RX", {1, 3}, [](double rx, double r) { return 1000.0 * r / (rx + 1000.0 * r); }},
        {"V1 IN 0 DC 1\nR1 IN A 10\nD1 A 0 DM\n.MODEL DM D(IS=1E-14 RS=0)\n.STEP R1 LIST 10 20\n"
         ".DC D DM(RS) 0 20 10\n",
         "DM(RS)", {10, 20}, [](double rs, double r1) {
             const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
             // The current through R1 and the diode: (1 - v)/R1 with v - i RS on the junction.
             double i = 1e-3;
             for (int k = 0; k < 200; ++k) {
                 const double vj = 1.0 - i * (r1 + rs);
                 const double f = 1e-14 * (std::exp(vj / vt) - 1.0) - i;
                 const double df = -1e-14 * std::exp(vj / vt) * (r1 + rs) / vt - 1.0;
                 i -= f / df;
             }
             return 1.0 - i * r1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(RunText(std::string("Swept through new netlists\n") + c.text + ".PRINT DC V(A)\n.END\n"), 0)
            << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 2u) << Output();
        for (size_t t = 0; t < tables.size(); ++t) {
            const std::vector<double> swept = tables[t].Values(c.swept);
            const std::vector<double> a = tables[t].Values("V(A)");
            ASSERT_EQ(a.size(), swept.size()) << Output();
            ASSERT_GE(a.size(), 2u) << Output();
            for (size_t i = 0; i < a.size(); ++i) {
                const double expected = c.expected(swept[i], c.steps[t]);
                EXPECT_NEAR(a[i], expected, 1e-5 * expected) << "case " << t << " at " << swept[i];
            }
        }
    }
}

// Monte Carlo cases of such a sweep keep their drawn values in every new netlist: R2 of 1k with a
// DEV tolerance of 20 % below RX swept 1k and 2k; each case's R2 is what its first point shows,
// and its second point is the divider with that R2 (before, every case printed the nominal 1/2
// and 1/3).
TEST_F(DcSweepBatch, MonteCarloCasesKeepTheirValuesInANetlistMadeAgain)
{
    ASSERT_EQ(RunText("Varied divider\n.PARAM RX=1K\nV1 IN 0 DC 1\nR1 IN A {RX}\nR2 A 0 1K DEV=20%\n"
                      ".MC 3 DC V(A) YMAX SEED=5\n.DC PARAM RX 1K 2K 1K\n.PRINT DC V(A)\n.END\n"),
              0)
        << Report();
    std::vector<double> varied;
    for (const char* file : {"circuit.DNO1", "circuit.DNO2", "circuit.DNO3"}) {
        SCOPED_TRACE(file);
        const std::vector<ValueTable> tables = ParseTables(Text(file));
        ASSERT_EQ(tables.size(), 1u) << Text(file);
        const std::vector<double> a = tables[0].Values("V(A)");
        ASSERT_EQ(a.size(), 2u) << Text(file);
        const double r2 = 1000.0 * a[0] / (1.0 - a[0]);
        EXPECT_NEAR(a[1], r2 / (2000.0 + r2), 1e-5) << "R2 = " << r2;
        EXPECT_GT(std::fabs(r2 - 1000.0), 1.0) << "the case is the nominal circuit";
        EXPECT_LT(std::fabs(r2 - 1000.0), 200.0 + 1e-6);
        varied.push_back(r2);
    }
    EXPECT_NE(varied[0], varied[1]);
    EXPECT_NE(varied[1], varied[2]);
}

} // namespace
