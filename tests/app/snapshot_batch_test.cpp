// Simulation-state snapshots (the Probe/Retrieve file) through the built program: a run with "/S"
// ("Save All") or "/SVI" ("Save V and I") writes the state of its accepted points, a run with "/R"
// (Retrieve) replays them in place of simulating. The replayed values come only from the restored
// state (no operating point, no solve), so a device family whose values the record lacks prints
// zeros or stale values and fails the comparisons below. Also: the file name rule, "Reduce_Save" of
// the circuit file, the switches on the program's command line, and every failure of a Retrieve with
// its message and exit code.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

// Diodes, a bipolar transistor, a level 1 MOSFET, a BSIM3 MOSFET and a magnetic core, with the
// device currents printed in every analysis.
const char* const kFamilies =
    "Snapshot families\n"
    ".inc cmos035.lib\n"
    "V1 in 0 DC 1 AC 1 PULSE(0.5 2 1u 2u 2u 5u 20u)\n"
    "R1 in b 10k\n"
    "Q1 c b 0 QMOD\n"
    "RC vcc c 2k\n"
    "VCC vcc 0 5\n"
    "D1 c d DMOD\n"
    "RD d 0 5k\n"
    "M1 md in 0 0 NMOD\n"
    "RM1 vcc md 5k\n"
    "M2 m2 in 0 0 n35 L=0.35u W=10u\n"
    "RM2 vcc m2 10k\n"
    "RL in n1 10\n"
    "L1 n1 0 100\n"
    "K1 L1 1 IRON\n"
    ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10)\n"
    ".MODEL QMOD NPN(BF=100 CJE=1p CJC=1p)\n"
    ".MODEL DMOD D(IS=1e-14 CJO=1p)\n"
    ".MODEL NMOD NMOS(LEVEL=1 VTO=0.7 KP=1e-4 CGSO=1e-10)\n"
    ".TRAN 0.2u 20u\n"
    ".AC DEC 5 1k 10meg\n"
    ".DC V1 0 3 0.1\n"
    ".PRINT TRAN V(c) I(D1) IC(Q1) IB(Q1) ID(M1) ID(M2) BSI(L1) I(L1)\n"
    ".PRINT AC VM(c) VP(m2) IM(D1) IR(RL) II(RL)\n"
    ".PRINT DC V(c) I(D1) IC(Q1) ID(M1) ID(M2) BSI(L1) I(L1)\n"
    ".END\n";

struct AnalysisCase {
    const char* option;      // batch option
    const char* extension;   // numeric output
    const char* snapshot;    // snapshot file of fam.cir, a text circuit
    std::vector<const char*> deviceColumns;   // columns whose values come from device records only
};

const AnalysisCase kAnalyses[] = {
    {"/T", "TNO", "fam_cir.TSA", {"I(D1)", "IC(Q1)", "IB(Q1)", "ID(M1)", "ID(M2)", "BSI(L1)", "I(L1)"}},
    {"/A", "ANO", "fam_cir.ASA", {"MAG(I(D1))", "RE(I(RL))", "IM(I(RL))"}},
    {"/D", "DNO", "fam_cir.DSA", {"I(D1)", "IC(Q1)", "ID(M1)", "ID(M2)", "BSI(L1)", "I(L1)"}},
};

class SnapshotBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/bsim3/cmos035.lib", dir / "cmos035.lib");
        WriteBytes(dir / "fam.cir", kFamilies);
    }
    // One batch line; the exit code.
    int Run(const std::string& line, const std::string& programSwitches = "")
    {
        WriteBytes(dir / "runs.bat", line + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat", "", programSwitches);
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    bool ReportHas(const std::string& text) const { return Report().find(text) != std::string::npos; }
    ValueTable Table(const std::string& name) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(name));
        EXPECT_EQ(tables.size(), 1u) << Text(name) << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }
    std::string Bytes(const std::string& name) const { return ReadBytes(dir / name); }
    void Put(const std::string& name, const std::string& bytes) const { WriteBytes(dir / name, bytes); }

    TempDir dir;
};

// The two tables hold the same values, cell by cell (relative 1e-12).
void ExpectSameReplayedValues(const ValueTable& saved, const ValueTable& replayed)
{
    ASSERT_EQ(saved.headers, replayed.headers);
    ASSERT_EQ(saved.rows.size(), replayed.rows.size());
    ASSERT_GT(saved.rows.size(), 10u);
    for (size_t r = 0; r < saved.rows.size(); ++r)
        for (size_t c = 0; c < saved.rows[r].size(); ++c)
            EXPECT_NEAR(replayed.rows[r][c], saved.rows[r][c], 1e-12 * std::fabs(saved.rows[r][c]))
                << saved.headers[c] << " row " << r;
}

// A column that only device records give is not zero everywhere (a family whose values the record
// lost would replay as zeros).
void ExpectNonZero(const ValueTable& table, const char* column)
{
    const std::vector<double> values = table.Values(column);
    ASSERT_FALSE(values.empty()) << column;
    bool any = false;
    for (double value : values)
        any = any || value != 0.0;
    EXPECT_TRUE(any) << column;
}

// The record's slots of one snapshot file: the int32 lengths of its records after the 36-byte head.
std::vector<int32_t> RecordLengths(const std::string& bytes)
{
    std::vector<int32_t> lengths;
    for (size_t at = 36; at + 4 <= bytes.size();) {
        int32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        lengths.push_back(length);
        at += 4 + static_cast<size_t>(length);
    }
    return lengths;
}

TEST_F(SnapshotBatch, RetrieveReplaysTheSavedValuesOfEveryAnalysis)
{
    for (const AnalysisCase& analysis : kAnalyses) {
        SCOPED_TRACE(analysis.option);
        ASSERT_EQ(Run(std::string("fam.cir ") + analysis.option + " /S"), kExitOk) << Report();
        ASSERT_TRUE(std::filesystem::exists(dir / analysis.snapshot)) << Report();
        const std::string savedText = Text(std::string("fam.") + analysis.extension);
        EXPECT_NE(savedText.find("Run Options              Save All"), std::string::npos) << savedText;
        const ValueTable saved = Table(std::string("fam.") + analysis.extension);
        for (const char* column : analysis.deviceColumns)
            ExpectNonZero(saved, column);

        ASSERT_EQ(Run(std::string("fam.cir ") + analysis.option + " /R"), kExitOk) << Report();
        const std::string replayedText = Text(std::string("fam.") + analysis.extension);
        EXPECT_NE(replayedText.find("Run Options              Retrieve"), std::string::npos) << replayedText;
        ExpectSameReplayedValues(saved, Table(std::string("fam.") + analysis.extension));
        // Nothing was solved: the report's line of the replayed run counts no iterations.
        const std::string report = Text("runs.DOC");
        const size_t line = report.find("\nfam.cir   " + std::string(analysis.option) + " ");
        ASSERT_NE(line, std::string::npos) << report;
        std::istringstream fields(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
        std::string name, option, nodes, iterations;
        fields >> name >> option >> nodes >> iterations;
        EXPECT_EQ(iterations, "0") << report;
    }
}

// "Save V and I" keeps voltages and currents (a shorter record than "Save All"); Retrieve reads the
// file at its own level.
TEST_F(SnapshotBatch, SaveVAndIKeepsVoltagesAndCurrentsInShorterRecords)
{
    std::string circuit = kFamilies;
    const std::string print = ".PRINT TRAN V(c) I(D1) IC(Q1) IB(Q1) ID(M1) ID(M2) BSI(L1) I(L1)\n";
    circuit.replace(circuit.find(print), print.size(), ".PRINT TRAN V(c) I(D1) IC(Q1) IB(Q1) ID(M1) ID(M2) I(L1)\n");
    WriteBytes(dir / "fam.cir", circuit);
    ASSERT_EQ(Run("fam.cir /T /S"), kExitOk) << Report();
    const std::vector<int32_t> all = RecordLengths(Bytes("fam_cir.TSA"));
    ASSERT_EQ(Run("fam.cir /T /SVI"), kExitOk) << Report();
    const ValueTable saved = Table("fam.TNO");
    EXPECT_NE(Text("fam.TNO").find("Run Options              Save V and I"), std::string::npos);
    const std::vector<int32_t> vi = RecordLengths(Bytes("fam_cir.TSA"));
    ASSERT_FALSE(all.empty());
    ASSERT_EQ(all.size(), vi.size());
    EXPECT_LT(vi[0], all[0]);
    ASSERT_EQ(Run("fam.cir /T /R"), kExitOk) << Report();
    ExpectSameReplayedValues(saved, Table("fam.TNO"));
}

// The switches on the program's own command line hold for every line of the batch file.
TEST_F(SnapshotBatch, ProgramCommandLineSwitchesSaveAndRetrieve)
{
    ASSERT_EQ(Run("fam.cir /T", "/S"), kExitOk) << Report();
    const ValueTable saved = Table("fam.TNO");
    ASSERT_TRUE(std::filesystem::exists(dir / "fam_cir.TSA"));
    ASSERT_EQ(Run("fam.cir /T", "/R"), kExitOk) << Report();
    EXPECT_NE(Text("fam.TNO").find("Run Options              Retrieve"), std::string::npos);
    ExpectSameReplayedValues(saved, Table("fam.TNO"));
}

// "Reduce_Save=3" of a schematic circuit's transient window: every third accepted point and the last
// one are written (the file of a schematic circuit is named with its extension replaced: rc.TSA).
TEST_F(SnapshotBatch, ReduceSaveKeepsEveryNthPointAndTheLast)
{
    std::string circuit = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_limits.cir");
    const std::string window = "[Transient]\r\n";
    ASSERT_NE(circuit.find(window), std::string::npos);
    WriteBytes(dir / "rc.cir", circuit);
    ASSERT_EQ(Run("rc.cir /T /S"), kExitOk) << Report();
    const size_t every = RecordLengths(Bytes("rc.TSA")).size();
    circuit.replace(circuit.find(window), window.size(), window + "Reduce_Save=3\r\n");
    WriteBytes(dir / "rc.cir", circuit);
    ASSERT_EQ(Run("rc.cir /T /S"), kExitOk) << Report();
    const size_t reduced = RecordLengths(Bytes("rc.TSA")).size();
    ASSERT_GT(every, 10u);
    EXPECT_EQ(reduced, every / 3 + (every % 3 != 0 ? 1 : 0)) << every;
}

// Every failure of a Retrieve: its message with the file, exit code 2, nothing hangs.
TEST_F(SnapshotBatch, RetrieveFailuresAreReported)
{
    const std::string path = dir / "fam_cir.TSA";
    ASSERT_EQ(Run("fam.cir /T /S"), kExitOk) << Report();
    const std::string good = Bytes("fam_cir.TSA");
    ASSERT_GT(good.size(), 200u);

    struct FailureCase {
        const char* name;
        std::string file;   // empty: no file
        std::string message;
    };
    const std::string truncated = good.substr(0, good.size() - 100);
    std::string badLength = good;
    badLength[36] = static_cast<char>(badLength[36] ^ 0x08);   // the first record's length
    const std::string foreign(good.size(), 'x');
    const FailureCase cases[] = {
        {"truncated", truncated, "Error Tried reading past the end of the file '" + path + "'."},
        {"record length", badLength,
         "Error The data within the Probe/Retrieve file does not match the format expected '" + path + "'."},
        {"foreign", foreign, "Error This File is not a recognizable format."},
        {"missing", {}, "Error No such file or directory '" + path + "'"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        std::filesystem::remove(dir / "fam_cir.TSA");
        if (!failure.file.empty())
            Put("fam_cir.TSA", failure.file);
        EXPECT_EQ(Run("fam.cir /T /R"), kExitErrors) << Report();
        EXPECT_TRUE(ReportHas(failure.message)) << Report();
    }

    // A file written for a circuit with another number of unknowns.
    Put("fam_cir.TSA", good);
    std::string other = kFamilies;
    other.replace(other.find("RD d 0 5k\n"), 10, "RD d e 2k\nRE e 0 3k\n");
    WriteBytes(dir / "fam.cir", other);
    EXPECT_EQ(Run("fam.cir /T /R"), kExitErrors) << Report();
    EXPECT_TRUE(ReportHas("Error Obsolete data file, please rerun the simulation.")) << Report();
    EXPECT_TRUE(ReportHas("File\t" + path)) << Report();
}

// A record does not say which case a point belongs to: a Retrieve of several cases (a stepped
// transient, a DC sweep with a second variable) is refused.
TEST_F(SnapshotBatch, RetrieveOfSeveralCasesIsRefused)
{
    struct SeveralCases {
        const char* option;
        const char* from;
        const char* to;
    };
    const SeveralCases cases[] = {
        {"/T", ".TRAN", ".STEP RC LIST 2K 3K\n.TRAN"},
        {"/D", ".DC V1 0 3 0.1", ".DC V1 0 3 0.1 VCC 4 5 1"},
    };
    for (const SeveralCases& several : cases) {
        SCOPED_TRACE(several.to);
        std::string circuit = kFamilies;
        circuit.replace(circuit.find(several.from), std::strlen(several.from), several.to);
        WriteBytes(dir / "fam.cir", circuit);
        ASSERT_EQ(Run(std::string("fam.cir ") + several.option + " /S"), kExitOk) << Report();
        EXPECT_EQ(Run(std::string("fam.cir ") + several.option + " /R"), kExitErrors) << Report();
        EXPECT_TRUE(ReportHas("Error Retrieve replays a run of one case: this analysis runs several")) << Report();
    }
}

// An AC case's file begins with its operating point: a Retrieve of a run with .OP reports the saved
// operating point (before, the replay had none and reported 0 V at every node), and the whole report
// is the saved run's. By hand: 2 V over a divider of 1k and 1k, and the resistors' V, Ir and PD.
TEST_F(SnapshotBatch, RetrieveOfAnAcRunReportsTheSavedOperatingPoint)
{
    WriteBytes(dir / "rc.cir", "Divider\nV1 IN 0 DC 2 AC 1\nR1 IN A 1K\nR2 A 0 1K\nC1 A 0 1U\n.OP\n"
                               ".AC DEC 5 10 10K\n.PRINT AC VM(A) VP(A)\n.END\n");
    ASSERT_EQ(Run("rc.cir /A /S"), kExitOk) << Report();
    const std::string saved = Text("rc.ANO");
    const size_t points = Table("rc.ANO").rows.size();
    // One record more than the points: the operating point's, of the same length.
    const std::vector<int32_t> lengths = RecordLengths(Bytes("rc_cir.ASA"));
    ASSERT_EQ(lengths.size(), points + 1) << Report();
    EXPECT_EQ(lengths.front(), lengths.back());

    ASSERT_EQ(Run("rc.cir /A /R"), kExitOk) << Report();
    const std::string replayed = Text("rc.ANO");
    EXPECT_NE(replayed.find("Run Options              Retrieve"), std::string::npos) << replayed;
    const auto body = [](const std::string& text) {
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("***", 0) != 0 && line.rfind("Run Options", 0) != 0)
                kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(body(replayed), body(saved));
    const std::string nodes = "Node            Voltage  Node            Voltage \n"
                              "IN       2.000000000E00  A        1.000000000E00 \n";
    EXPECT_NE(replayed.find("DC Operating Point Voltages\n===========================\n" + nodes),
              std::string::npos)
        << replayed;
    const size_t resistors = replayed.find("Operating Point for Devices of Type Resistor");
    ASSERT_NE(resistors, std::string::npos) << replayed;
    // The row of the label in the resistor table: R1 and R2 each carry half the source.
    const auto row = [&](const std::string& label) {
        std::istringstream lines(replayed.substr(resistors));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> cells;
            for (std::string word; words >> word;)
                cells.push_back(word);
            if (!cells.empty() && cells[0] == label)
                return std::vector<std::string>(cells.begin() + 1, cells.end());
        }
        return std::vector<std::string>{};
    };
    EXPECT_EQ(row("V"), (std::vector<std::string>{"1.000000000E00", "1.000000000E00"})) << replayed;
    EXPECT_EQ(row("PD"), (std::vector<std::string>{"1.000000000E-03", "1.000000000E-03"})) << replayed;
    EXPECT_EQ(row("Ir"), (std::vector<std::string>{"1.000000000E-03", "1.000000000E-03"})) << replayed;

    // A file that ends after the operating point has no first frequency: the Retrieve says so.
    const std::string bytes = Bytes("rc_cir.ASA");
    Put("rc_cir.ASA", bytes.substr(0, 36 + 4 + static_cast<size_t>(lengths.front())));
    EXPECT_EQ(Run("rc.cir /A /R"), kExitErrors) << Report();
    EXPECT_TRUE(ReportHas("Error Tried reading past the end of the file '" + (dir / "rc_cir.ASA") + "'."))
        << Report();
}

} // namespace
