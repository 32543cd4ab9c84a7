// Imported curves in printed rows, run by the built program:
//  - transient: columns of a text table (block headers for two temperatures, a unit line in ms,
//    mV, uA and MEGV), a CSV column, a user waveform, channels of 16-bit and 24-bit WAV files
//    (mono and stereo, written by data/import/make_wav_fixtures.py) and an imported curve minus a
//    node voltage, every printed value against the hand interpolation of the data within
//    1e-9 of max(1, |value|). The source V1 has its corners at every millisecond, where the data
//    have theirs, so the accepted points hold every corner and the stored curves are the data's;
//  - AC and DC: a user waveform over frequency and a table over the swept source, looked up at
//    each frequency and sweep value; with a second sweep variable, each value reads its own block;
//  - the waveform store's page file: a run whose store keeps one page in memory and the rest in
//    its page file prints the same numbers as one in memory; a page file that cannot be created or
//    written fails the run with the C library's text and the file's path (exit code 2);
//  - the units "MS" (milli, then S) and "Mhos" (a unit of the table, no scale) beside "MEGV";
//  - a schematic's printed rows: IMPORT in a Y expression, and refused in an X expression;
//  - .MEASURE of imported curves (MAX, AVG over a window, WHEN, TRIG/TARG, FIND ... WHEN), each
//    looked up at the time of every accepted point, against the hand values of the data;
//  - refusals: a missing file, a missing column, a malformed line, an unsupported WAV format, a
//    file without the run's block, a call missing its comma, each with its message naming the file
//    (and line) and exit code 2; a data line that holds neither column is skipped with a warning.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

struct Point {
    double x;
    double y;
};

// Linear interpolation with the end values held.
double Interpolate(const std::vector<Point>& points, double x)
{
    if (x <= points.front().x)
        return points.front().y;
    for (size_t k = 0; k + 1 < points.size(); ++k)
        if (x <= points[k + 1].x)
            return points[k].y + (points[k + 1].y - points[k].y) * (x - points[k].x) / (points[k + 1].x - points[k].x);
    return points.back().y;
}

// One sample a millisecond, k = 0 .. 10.
std::vector<Point> Samples(const std::function<double(int)>& value)
{
    std::vector<Point> points;
    for (int k = 0; k <= 10; ++k)
        points.push_back({k * 1e-3, value(k)});
    return points;
}

// data.txt, the 27-degree block, scaled by its unit line.
const std::vector<Point> kOut = {{0, 0}, {1e-3, 0.5}, {2e-3, 0.8}, {4e-3, 0.9}};
const std::vector<Point> kCurrent = {{0, 0}, {1e-3, 1.5e-6}, {2e-3, 2e-6}, {4e-3, 1e-6}};
const std::vector<Point> kMid = {{0, 1e6}, {1e-3, 2e6}, {2e-3, 3e6}, {4e-3, 4e6}};
// V1's PWL.
const std::vector<Point> kIn = {{0, 0}, {1e-3, 1}, {2e-3, 0.5}, {3e-3, 0.75}, {4e-3, 0.25}, {5e-3, 0}};
// curves.csv and curves.usr.
const std::vector<Point> kRamp = {{0, 0}, {1e-3, 0.5}, {2e-3, 1}, {4e-3, 0}};
const std::vector<Point> kStep = {{0, 0}, {1e-3, 0}, {2e-3, 1}, {4e-3, 1}};
const std::vector<Point> kTriangle = {{0, 0}, {1e-3, 1}, {3e-3, 0}};

const char* const kCircuitHead =
    "Curve import\n"
    "V1 IN 0 PWL(0 0 1m 1 2m 0.5 3m 0.75 4m 0.25 5m 0)\n"
    "R1 IN OUT 1k\n"
    "C1 OUT 0 1u\n";

class ImportBatch : public testdoubles::AcRunFixture {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"data.txt", "units.txt", "curves.csv", "curves.usr", "ramp16_mono.wav",
              "ramp16_stereo.wav", "ramp24_mono.wav", "ramp24_stereo.wav", "adpcm_mono.wav"})
            WriteBytes(dir / name, referencedata::DataText("import", name));
        std::filesystem::create_directories(dir / "tmp");
    }
    // Runs the circuit with the environment settings in front of the program (and a shell prefix
    // such as a ulimit); the exit code.
    int RunTransient(const std::string& text, const std::string& environment = "", const std::string& prefix = "")
    {
        circuit = "circuit";
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        const std::string program = testdoubles::Quoted(ONDRIX_EXECUTABLE) + " " +
                                    testdoubles::Quoted("@" + (dir / "runs.bat")) + " /ROOT:" +
                                    testdoubles::Quoted(dir / "root");
        const std::string command = "bash -c " + testdoubles::Quoted(prefix + "exec env " + environment + " " + program) +
                                    " >" + testdoubles::Quoted(dir / "stdout.txt") + " 2>" +
                                    testdoubles::Quoted(dir / "stderr.txt");
        return testdoubles::RunCommand(command);
    }
    std::string TranOutput() const { return Text("circuit.TNO"); }
    ValueTable TranTable() const
    {
        const std::vector<ValueTable> tables = ParseTables(TranOutput());
        EXPECT_EQ(tables.size(), 1u) << TranOutput() << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }
    bool ReportHas(const std::string& text) const { return Report().find(text) != std::string::npos; }
};

struct ImportColumn {
    const char* item;                       // the .PRINT item
    std::function<double(double)> value;    // its hand value at time t
};

TEST_F(ImportBatch, ImportedCurvesFollowTheirDataInATransient)
{
    const ImportColumn columns[] = {
        {"(V(IN)-IMPORT(data.txt,V(OUT)))", [](double t) { return Interpolate(kIn, t) - Interpolate(kOut, t); }},
        {"V(IN)", [](double t) { return Interpolate(kIn, t); }},
        {"IMPORT(data.txt,V(OUT))", [](double t) { return Interpolate(kOut, t); }},
        {"IMPORT(data.txt,I(R1))", [](double t) { return Interpolate(kCurrent, t); }},
        {"IMPORT(data.txt,V(MID))", [](double t) { return Interpolate(kMid, t); }},
        {"IMPORT(curves.csv,STEP)", [](double t) { return Interpolate(kStep, t); }},
        {"CURVEY(\"curves.csv\",\"RAMP\")", [](double t) { return Interpolate(kRamp, t); }},
        {"WAVEFORMY(\"curves.usr\",\"TRIANGLE\")", [](double t) { return Interpolate(kTriangle, t); }},
        {"CURVEX(\"curves.usr\",\"TRIANGLE\")", [](double t) { return std::clamp(t, 0.0, 3e-3); }},
        {"IMPORT(ramp16_mono.wav,0)", [](double t) { return Interpolate(Samples([](int k) { return k / 16.0; }), t); }},
        {"WAVEFORMY(\"ramp16_stereo.wav\",\"1\")",
         [](double t) { return Interpolate(Samples([](int k) { return 0.5 - k / 8.0; }), t); }},
        {"CURVEY(\"ramp24_mono.wav\",\"0\")", [](double t) { return Interpolate(Samples([](int k) { return k / 64.0; }), t); }},
        {"CURVEY(\"ramp24_stereo.wav\",\"LEFT\")",
         [](double t) { return Interpolate(Samples([](int k) { return k / 64.0; }), t); }},
        {"CURVEY(\"ramp24_stereo.wav\",\"1\")",
         [](double t) { return Interpolate(Samples([](int k) { return -k / 32.0; }), t); }},
    };
    std::string print = ".PRINT TRAN";
    for (const ImportColumn& column : columns)
        print += std::string(" ") + column.item;
    ASSERT_EQ(RunTransient(std::string(kCircuitHead) + ".TRAN 0.25m 5m\n" + print + "\n.END\n"), kExitOk) << Report();
    const ValueTable table = TranTable();
    ASSERT_EQ(table.rows.size(), 21u) << TranOutput();
    for (const std::vector<double>& row : table.rows) {
        ASSERT_EQ(row.size(), std::size(columns) + 1) << TranOutput();
        const double t = row[0];
        for (size_t c = 0; c < std::size(columns); ++c) {
            const double expected = columns[c].value(t);
            EXPECT_NEAR(row[c + 1], expected, 1e-9 * std::max(1.0, std::fabs(expected)))
                << columns[c].item << " at t = " << t;
        }
    }
}

// units.txt: G(A) 1 to 2 mS, G(X) 1 to 2 mhos, V(B) 1 to 2 MEGV over 0 to 4 ms.
TEST_F(ImportBatch, UnitsOfTheTableScaleTheirColumns)
{
    ASSERT_EQ(RunTransient(std::string(kCircuitHead) +
                           ".TRAN 1m 4m\n.PRINT TRAN IMPORT(units.txt,G(A)) IMPORT(units.txt,G(X)) "
                           "IMPORT(units.txt,V(B))\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = TranTable();
    ASSERT_EQ(table.rows.size(), 5u) << TranOutput();
    for (const std::vector<double>& row : table.rows) {
        ASSERT_EQ(row.size(), 4u) << TranOutput();
        const double ramp = 1.0 + row[0] / 4e-3;
        EXPECT_NEAR(row[1], 1e-3 * ramp, 1e-15) << row[0];
        EXPECT_NEAR(row[2], ramp, 1e-12) << row[0];
        EXPECT_NEAR(row[3], 1e6 * ramp, 1e-6) << row[0];
    }
}

// A performance function of an imported curve that no row prints: V(B) of units.txt peaks at 2e6
// and starts from 1e6, G(A) passes 1.5 mS at 2 ms.
TEST_F(ImportBatch, PerformanceFunctionsReadImportedCurves)
{
    ASSERT_EQ(
        RunTransient(
            std::string(kCircuitHead) +
            ".TRAN 0.5m 4m\n.PRINT TRAN V(IN) HIGH_Y(IMPORT(units.txt,V(B)),1) "
            "LOW_Y(IMPORT(units.txt,V(B)),1) X_LEVEL(IMPORT(units.txt,G(A)),1,1,1.5m)\n.END\n"),
        kExitOk)
        << Report();
    const ValueTable table = TranTable();
    ASSERT_FALSE(table.rows.empty()) << TranOutput();
    ASSERT_EQ(table.rows.front().size(), 5u) << TranOutput();
    EXPECT_NEAR(table.rows.front()[2], 2e6, 1e-3);
    EXPECT_NEAR(table.rows.front()[3], 1e6, 1e-3);
    EXPECT_NEAR(table.rows.front()[4], 2e-3, 1e-12);
}

// The measures of imported curves, by hand from the data: V(B) rises from 1e6 to 2e6 and G(A) from
// 1 mS to 2 mS over 4 ms; data.txt's V(OUT) (27 degrees) is 0, 0.5, 0.8, 0.9 at 0, 1, 2, 4 ms.
TEST_F(ImportBatch, MeasuresReadImportedCurves)
{
    const std::string measures =
        ".MEASURE TRAN mx MAX IMPORT(units.txt,V(B))\n"
        ".MEASURE TRAN av AVG IMPORT(units.txt,G(A)) FROM=1m TO=3m\n"
        ".MEASURE TRAN wa WHEN IMPORT(units.txt,G(A))=1.5m\n"
        ".MEASURE TRAN tt TRIG IMPORT(data.txt,V(OUT)) VAL=0.25 RISE=1 TARG "
        "IMPORT(data.txt,V(OUT)) VAL=0.85 RISE=1\n"
        ".MEASURE TRAN fw FIND IMPORT(units.txt,V(B)) WHEN IMPORT(data.txt,V(OUT))=0.65\n"
        ".MEASURE TRAN dif PARAM='mx-2*fw'\n";
    ASSERT_EQ(RunTransient(std::string(kCircuitHead) + ".TRAN 0.25m 4m\n.PRINT TRAN V(IN)\n" +
                           measures + ".END\n"),
              kExitOk)
        << Report();
    const std::string output = TranOutput();
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"MX", 2e6},
        {"AV", 1.5e-3},
        {"WA", 2e-3},
        {"TT", 3e-3 - 0.5e-3},   // 0.25 at 0.5 ms, 0.85 at 3 ms
        {"FW", 1.375e6},         // 0.65 at 1.5 ms
        {"DIF", 2e6 - 2 * 1.375e6},
    };
    for (const auto& c : cases) {
        const size_t at = output.find("\n" + std::string(c.name) + " ");
        ASSERT_NE(at, std::string::npos) << c.name << output;
        const double value =
            std::strtod(output.c_str() + at + std::string(c.name).size() + 2, nullptr);
        EXPECT_NEAR(value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.name;
    }
}

// A measure whose imported curve cannot be read stops the run at the measure's line, as a printed
// row does; no numeric output is written.
TEST_F(ImportBatch, AMeasureOfAMissingImportStopsTheRun)
{
    ASSERT_EQ(
        RunTransient(std::string(kCircuitHead) + ".TRAN 0.5m 5m\n.PRINT TRAN V(OUT)\n.MEASURE TRAN "
                                                 "mx MAX IMPORT(nofile.txt,V(OUT))\n.END\n"),
        kExitErrors)
        << Report();
    EXPECT_TRUE(ReportHas("circuit.cir Error Can't open import input file 'NOFILE.TXT'."))
        << Report();
    EXPECT_TRUE(ReportHas("\tLine:\t7")) << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.TNO"));
}

// A schematic's printed rows (data/kinds/sources.cir, whose I1 puts 1 V on P2): IMPORT in a Y
// expression is looked up at the time, G(A) of units.txt plus V(P2); IMPORT as a row's X
// expression has no X of its own to be looked up at and stops the run (exit 2).
TEST_F(ImportBatch, ASchematicRowReadsImportsInYAndRefusesThemInX)
{
    const std::string circuit = referencedata::DataText("kinds", "sources.cir");
    const std::string row = "XExp=T\r\nYExp=V(P2)\r\n";
    ASSERT_NE(circuit.find(row), std::string::npos);
    const auto run = [&](const std::string& replacement) {
        std::string text = circuit;
        text.replace(text.find(row), row.size(), replacement);
        WriteBytes(dir / "sources.cir", text);
        WriteBytes(dir / "runs.bat", "sources.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    };
    ASSERT_EQ(run("XExp=T\r\nYExp=IMPORT(units.txt,G(A))+V(P2)\r\n"), kExitOk) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("sources.TNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("sources.TNO");
    const std::vector<double> t = tables[0].Values("T");
    const std::vector<double> sum = tables[0].Values("IMPORT(units.txt,G(A))+V(P2)");
    ASSERT_EQ(sum.size(), t.size()) << Text("sources.TNO");
    ASSERT_FALSE(t.empty());
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(sum[i], 1e-3 * (1.0 + t[i] / 4e-3) + 1.0, 6e-7)
            << t[i];   // printed with 7 digits

    std::filesystem::remove(dir / "sources.TNO");
    ASSERT_EQ(run("XExp=IMPORT(units.txt,G(A))\r\nYExp=V(P2)\r\n"), kExitErrors) << Report();
    EXPECT_TRUE(
        ReportHas("sources.cir   Error An X expression can't read 'IMPORT(units.txt,G(A))': IMPORT "
                  "gives Y values only."))
        << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "sources.TNO"));
}

TEST_F(ImportBatch, ImportedCurvesAreLookedUpAtTheFrequencyAndTheSweptValue)
{
    // A user waveform over frequency with complex points: the AC run reads it at each frequency, in
    // dB and degrees over log10 f between its points (here both points are real: linear).
    WriteBytes(dir / "gain.usr",
               "[Main]\nWaveformMenu=GAIN\n[Waveform]\nName=GAIN\nX=F\n100 1\n1000 10\n");
    ASSERT_EQ(RunWith("AC import\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC LIN 4 100 1000\n"
                      ".PRINT AC CURVEY(\"gain.usr\",\"GAIN\")\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable ac = TableOf("ANO");
    ASSERT_EQ(ac.rows.size(), 4u);
    for (const std::vector<double>& row : ac.rows)
        EXPECT_NEAR(row[1], 1.0 + (row[0] - 100.0) / 100.0, 1e-9) << row[0];

    // Complex points: 0 dB at 0 degrees at 100 Hz, -20 dB at 90 degrees at 1 kHz; between them dB
    // and degrees are linear in log10 f, so the magnitude the row prints is 100 / f (within the
    // printed digits, 1e-6 relative).
    WriteBytes(dir / "complex.usr",
               "[Main]\nWaveformMenu=H\n[Waveform]\nName=H\nX=F\n100 1 0\n1000 0 0.1\n");
    ASSERT_EQ(RunWith("AC complex import\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC LIN 10 100 1000\n"
                      ".PRINT AC WAVEFORMY(\"complex.usr\",\"H\")\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable complexAc = TableOf("ANO");
    ASSERT_EQ(complexAc.rows.size(), 10u);
    for (const std::vector<double>& row : complexAc.rows)
        EXPECT_NEAR(row[1], 100.0 / row[0], 1e-6 * 100.0 / row[0]) << row[0];

    // A table over the swept source, its X column named as the sweep variable.
    WriteBytes(dir / "sweep.txt", "TEMPERATURE=27\nV1 V(OUT)\n0 0\n2 1\n4 5\n");
    ASSERT_EQ(RunWith("DC import\nV1 IN 0 1\nR1 IN 0 1k\n.DC V1 0 4 1\n.PRINT DC IMPORT(sweep.txt,V(OUT))\n.END\n", "/D"),
              kExitOk)
        << Report();
    const ValueTable dc = TableOf("DNO");
    const double expected[] = {0.0, 0.5, 1.0, 3.0, 5.0};
    ASSERT_EQ(dc.rows.size(), 5u) << Text("circuit.DNO");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(dc.rows[i][1], expected[i], 1e-9) << dc.rows[i][0];

    // With a second sweep variable each of its values reads its own block.
    WriteBytes(dir / "blocks.txt", "TEMPERATURE=27 V2=1\nV1 V(OUT)\n0 0\n4 4\n\n"
                                   "TEMPERATURE=27 V2=2\nV1 V(OUT)\n0 0\n4 8\n");
    ASSERT_EQ(RunWith("DC blocks\nV1 IN 0 1\nV2 B 0 1\nR1 IN 0 1k\nR2 B 0 1k\n.DC V1 0 4 1 V2 1 2 1\n"
                      ".PRINT DC IMPORT(blocks.txt,V(OUT))\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("circuit.DNO"));
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.DNO");
    for (size_t v2 = 0; v2 < 2; ++v2) {
        ASSERT_EQ(tables[v2].rows.size(), 5u);
        for (const std::vector<double>& row : tables[v2].rows)
            EXPECT_NEAR(row[1], row[0] * (v2 + 1.0), 1e-9) << "V2 = " << v2 + 1 << ", V1 = " << row[0];
    }
}

// A run long enough for seven pages of 4096 points (the maximum step 0.2u over 5 ms).
const std::string kLongRun = std::string(kCircuitHead) +
                             ".TRAN 0.25m 5m 0 0.2u\n"
                             ".PRINT TRAN (V(OUT)-IMPORT(data.txt,V(OUT))) V(OUT) IMPORT(curves.csv,STEP)\n.END\n";

TEST_F(ImportBatch, AStoreInItsPageFileGivesTheNumbersOfOneInMemory)
{
    ASSERT_EQ(RunTransient(kLongRun, "TMPDIR=" + testdoubles::Quoted(dir / "tmp")), kExitOk) << Report();
    const ValueTable inMemory = TranTable();
    ASSERT_EQ(inMemory.rows.size(), 21u);

    ASSERT_EQ(RunTransient(kLongRun, "ONDRIX_STORE_MEMORY_PAGES=1 TMPDIR=" + testdoubles::Quoted(dir / "tmp")), kExitOk)
        << Report();
    const ValueTable paged = TranTable();
    ASSERT_EQ(paged.rows.size(), inMemory.rows.size());
    for (size_t i = 0; i < paged.rows.size(); ++i)
        EXPECT_EQ(paged.rows[i], inMemory.rows[i]) << "row " << i;
    // The difference row against the node and the hand interpolation.
    for (const std::vector<double>& row : paged.rows)
        EXPECT_NEAR(row[1], row[2] - Interpolate(kOut, row[0]), 2e-6) << row[0];
    // The page file is gone with the run.
    EXPECT_TRUE(std::filesystem::is_empty(dir / ("tmp/ondrix-" + std::to_string(getuid())))) << "page file left behind";
}

TEST_F(ImportBatch, APageFileThatCannotBeWrittenFailsTheRun)
{
    // The temporary folder cannot be made: the page file cannot be created.
    ASSERT_EQ(RunTransient(kLongRun, "ONDRIX_STORE_MEMORY_PAGES=1 TMPDIR=" + testdoubles::Quoted(dir / "circuit.cir")),
              kExitErrors)
        << Report();
    EXPECT_TRUE(ReportHas("Not a directory '" + dir / ("circuit.cir/ondrix-" + std::to_string(getuid()) + "/"))) << Report();
    EXPECT_TRUE(ReportHas("_graph11.tmp'")) << Report();

    // The temporary folder's name is a link to a folder elsewhere (another user could have made it):
    // no file is written through it.
    const std::string folder = "ondrix-" + std::to_string(getuid());
    std::filesystem::create_directories(dir / "linked");
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / ("linked/" + folder));
    ASSERT_EQ(RunTransient(kLongRun, "ONDRIX_STORE_MEMORY_PAGES=1 TMPDIR=" + testdoubles::Quoted(dir / "linked")),
              kExitErrors)
        << Report();
    EXPECT_TRUE(ReportHas("Permission denied '" + dir / ("linked/" + folder + "/"))) << Report();
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));

    // The file takes no more than 64 KiB: the first page (several columns of 32 KiB) cannot be written.
    ASSERT_EQ(RunTransient(kLongRun, "ONDRIX_STORE_MEMORY_PAGES=1 TMPDIR=" + testdoubles::Quoted(dir / "tmp"),
                           "trap '' XFSZ; ulimit -f 64; "),
              kExitErrors)
        << Report();
    EXPECT_TRUE(ReportHas("File too large '" + dir / ("tmp/ondrix-" + std::to_string(getuid()) + "/"))) << Report();
    // Reported once.
    const std::string report = Report();
    size_t count = 0;
    for (size_t at = report.find("File too large"); at != std::string::npos; at = report.find("File too large", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << report;
}

struct ImportRefusal {
    const char* what;
    const char* extraFile;   // name and text of a file written beside the circuit ("" none)
    const char* extraText;
    const char* print;
    std::vector<std::string> texts;   // in the report
};

TEST_F(ImportBatch, ImportsThatCannotBeReadStopTheRunWithTheirMessage)
{
    const ImportRefusal refusals[] = {
        {"a missing file", "", "", "IMPORT(nofile.txt,V(OUT))", {"Can't open import input file 'NOFILE.TXT'.", "Searched:"}},
        {"a missing column", "", "", "IMPORT(data.txt,V(NOPE))",
         {"Couldn't find import waveform 'V(NOPE)' vs. 'TIME' or bad data in file '", "data.txt'."}},
        {"a malformed line", "bad.txt", "TEMPERATURE=27\nT V(OUT)\n0 1\n1m 2q!\n", "IMPORT(bad.txt,V(OUT))",
         {"Bad value '2q!' in import file '", "bad.txt'.", "Import file line:", "4"}},
        {"a line missing its Y value", "gap.txt", "TEMPERATURE=27\nT V(OUT)\n0 1\n1m\n", "IMPORT(gap.txt,V(OUT))",
         {"Missing data for column V(OUT) in import waveform 'V(OUT)'", "gap.txt'.", "Import file line:"}},
        {"an unsupported WAV format", "", "", "CURVEY(\"adpcm_mono.wav\",\"0\")",
         {"The import file '", "adpcm_mono.wav' cannot be read:"}},
        {"a WAV channel that is not there", "", "", "CURVEY(\"ramp16_mono.wav\",\"1\")",
         {"The import file '", "ramp16_mono.wav' cannot be read:"}},
        {"no block of the run", "hot.txt", "TEMPERATURE=50\nT V(OUT)\n0 1\n", "IMPORT(hot.txt,V(OUT))",
         {"Couldn't find TEMPERATURE=27 in import waveform 'V(OUT)'", "hot.txt'."}},
        {"a curve call missing its comma", "", "", "CURVEY(\"curves.csv\" \"RAMP\")", {"Expecting ','."}},
        {"the waveform buffer", "", "", "BUFFER(\"saved\")", {"BUFFER curves are not available yet"}},
        {"the program's own numeric output", "circuit.TNO", "TEMPERATURE=27\nT V(OUT)\n0 1\n",
         "IMPORT(circuit.TNO,V(OUT))", {"Can't read from import file while it is being written to."}},
    };
    for (const ImportRefusal& r : refusals) {
        SCOPED_TRACE(r.what);
        if (*r.extraFile)
            WriteBytes(dir / r.extraFile, r.extraText);
        ASSERT_EQ(RunTransient(std::string(kCircuitHead) + ".TRAN 0.5m 5m\n.PRINT TRAN V(OUT) " + r.print + "\n.END\n"),
                  kExitErrors)
            << Report();
        for (const std::string& text : r.texts)
            EXPECT_TRUE(ReportHas(text)) << text << "\n" << Report();
        EXPECT_TRUE(ReportHas("circuit.cir")) << Report();
    }
}

TEST_F(ImportBatch, ADataLineWithNeitherColumnIsSkippedWithAWarning)
{
    WriteBytes(dir / "short.txt", "TEMPERATURE=27\nX T V(OUT)\n0 0 0\n7\n0 2m 1\n");
    RunTransient(std::string(kCircuitHead) + ".TRAN 0.5m 2m\n.PRINT TRAN IMPORT(short.txt,V(OUT))\n.END\n");
    EXPECT_TRUE(ReportHas("A data line of import file '")) << Report();
    EXPECT_TRUE(ReportHas("short.txt' holds neither column; it was skipped.")) << Report();
    const ValueTable table = TranTable();
    ASSERT_EQ(table.rows.size(), 5u) << TranOutput();
    // The points before and after the short line both stay: 0 at t = 0, 1 at 2 ms.
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[1], row[0] / 2e-3, 1e-9) << row[0];
}

} // namespace
